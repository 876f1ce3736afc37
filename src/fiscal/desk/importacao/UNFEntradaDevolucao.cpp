/*
 * Builds the dialogs of a purchase return from an incoming invoice: the item grid where the user
 * sets quantities and ticks lines, the CFOP choice and the success notice. Carrega titles the grid
 * and opens the invoice's nfentradaprod rows through abre; the first tick change asks whether to
 * give every line the same tick. Gerar Devolução posts the line, checks the confirmation and the
 * NFSAIDA permission, closes the outgoing invoice form, takes the CFOP from
 * TFrmNFEntradaDevolucaoCFOP prepared for the supplier's state, passes it to geraDevolucao and
 * keeps the new outgoing invoice's code in codnfsGerado. carregando_ silences the field handlers
 * during reloads.
 */
#include "fiscal/desk/importacao/UNFEntradaDevolucao.h"

#include "app/FrmPrincipal.h"
#include "app/Funcoes.h"
#include "data/DM.h"
#include "fiscal/desk/importacao/DevolucaoCompra.h"
#include "platform/core/Clock.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBGrid.h"
#include "platform/services/Session.h"

#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace zedmar {

// The dialog closes as soon as a visible choice is ticked or a typed CFOP is saved; CFOPEscolhido
// holds the result, and the default set by Prepara stays when the window is closed without either.
TFrmNFEntradaDevolucaoCFOP::TFrmNFEntradaDevolucaoCFOP(QWidget* owner) : TForm(owner, QStringLiteral("FrmNFEntradaDevolucaoCFOP"))
{
    setWindowTitle(QStringLiteral("CFOP | Finalidade"));
    setFixedSize(276, 235);
    auto* v = new QVBoxLayout(this);
    RadioButton1 = new QRadioButton(this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    // Never shown: Prepara ticks it so both visible choices start unticked, and a click on either
    // one fires toggled.
    RadioButton3 = new QRadioButton(this);
    RadioButton3->setVisible(false);
    v->addWidget(RadioButton1);
    v->addWidget(RadioButton2);
    v->addWidget(new QLabel(QStringLiteral("CFOP de sua escolha:"), this));
    auto* linha = new QHBoxLayout;
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    // 1000 is the starting value; any change shows Gravar, so a typed CFOP counts only once it is
    // saved.
    SpinEdit1->setRange(0, 9999);
    SpinEdit1->setValue(1000);
    cxGravar = new QPushButton(QStringLiteral("Gravar"), this);
    cxGravar->setObjectName(QStringLiteral("cxGravar"));
    cxGravar->setVisible(false);
    linha->addWidget(SpinEdit1);
    linha->addWidget(cxGravar);
    v->addLayout(linha);
    v->addStretch(1);
    // toggled fires for the choice losing its tick too; only the one becoming ticked counts. The
    // CFOP is the first four characters of its text, e.g. "6202" from "6202 - Devolução de
    // Compra.".
    auto escolhe = [this](QRadioButton* b) {
        if (!b->isChecked())
            return;
        CFOPEscolhido = b->text().left(4);
        Close();
    };
    bind(RadioButton1, &QRadioButton::toggled, this, [escolhe, this] { escolhe(RadioButton1); });
    bind(RadioButton2, &QRadioButton::toggled, this, [escolhe, this] { escolhe(RadioButton2); });
    bind(SpinEdit1, &QSpinBox::valueChanged, this, [this] { cxGravar->setVisible(true); });
    // A finish while the box still has focus, as with Enter, saves the typed CFOP, but only after
    // a change has shown Gravar.
    bind(SpinEdit1, &QSpinBox::editingFinished, this, [this] {
        if (cxGravar->isVisible() && SpinEdit1->hasFocus())
            cxGravarClick();
    });
    bind(cxGravar, &QPushButton::clicked, this, [this] { cxGravarClick(); });
}

void TFrmNFEntradaDevolucaoCFOP::Prepara(bool outroEstado)
{
    outroEstado_ = outroEstado;
    // Signals are blocked so the new texts, the hidden tick and the reset value neither choose a
    // CFOP nor show Gravar.
    const QSignalBlocker b1(RadioButton1), b2(RadioButton2);
    RadioButton1->setText(outroEstado ? QStringLiteral("6202 - Devolução de Compra.") : QStringLiteral("5202 - Devolução de Compra."));
    RadioButton2->setText(outroEstado ? QStringLiteral("6949 - Outras saídas.") : QStringLiteral("5949 - Outras saídas."));
    RadioButton3->setChecked(true);
    // This default stays in CFOPEscolhido when the dialog closes with no choice.
    CFOPEscolhido = importacao::cfopPadraoDaDevolucao(outroEstado);
    const QSignalBlocker b3(SpinEdit1);
    SpinEdit1->setValue(1000);
    cxGravar->setVisible(false);
}

void TFrmNFEntradaDevolucaoCFOP::cxGravarClick()
{
    const QString texto = SpinEdit1->text().trimmed();
    // Example: 999 gives "999", three characters, and is refused; Abort ends the click with the
    // dialog still open.
    if (texto.size() < 4) {
        ShowMessage(QStringLiteral("CFOP inválido."));
        Abort();
    }
    // cfopDaDevolucao receives the typed text and whether the supplier is in another state.
    CFOPEscolhido = importacao::cfopDaDevolucao(texto, outroEstado_);
    Close();
}

const QString TFrmAvisoDevolucao::kTexto = QStringLiteral(
    "Operação efetuada com sucesso.\r\n\r\nAcesse o módulo de Nota Fiscal Eletrônica (NF-e / NFC-e) para Gerar e Transmitir.");

TFrmAvisoDevolucao::TFrmAvisoDevolucao(QWidget* owner) : TForm(owner, QStringLiteral("FrmAvisoDevolucao"))
{
    setCaption(QStringLiteral("Aviso"));
    setFixedSize(550, 190);
    auto* v = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont fonte(QStringLiteral("Verdana"));
    fonte.setPointSize(12);
    Label1->setFont(fonte);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setWordWrap(true);
    // An empty first line above the text, as the notice is laid out.
    Label1->setText(QLatin1Char('\n') + QString(kTexto).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    v->addWidget(Label1, 1);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    v->addWidget(btnOK, 0, Qt::AlignHCenter);
    bind(btnOK, &QPushButton::clicked, this, [this] { setModalResult(mrOk); });
}

namespace {

// One column of the return grid: field, caption, share of the width, read-only flag, and whether
// it is a tick box.
struct ColunaDev {
    const char* campo;
    const char* titulo;
    double parte;
    bool somenteLeitura;
    bool caixa = false;
};
// Shares of the grid's width, in the columns' order.
const ColunaDev kColunasDev[] = {{"CODPRO", "Cód. Interno", .10, true}, {"ide", "Cód. Barras", .10, true},
                                 {"Des", "Descrição", .45, true},        {"QTDDEVOLUCAO", "Qtd.", .07, false},
                                 {"CUSPRO", "Custo Un.", .07, true},     {"TOTPRO", "Custo Total", .08, true},
                                 {"CONFIRMADEVOLUCAO", "Devolver", .06, false, true}};

} // namespace

TFrmNFEntradaDevolucao::TFrmNFEntradaDevolucao(QWidget* owner) : TForm(owner, QStringLiteral("FrmNFEntradaDevolucao"))
{
    setWindowTitle(QStringLiteral("Selecione os itens a serem devolvidos"));
    resize(1000, 520);
    KeyPreview = true;
    QuProdutos = new TADOQuery(this, DM()->Connect);
    // Only the products this invoice's lines point to, the source of the two lookup columns.
    QuProdutos->SQL.Add(QStringLiteral("select produto.CODPRO, produto.IDEPRO, produto.DESPRO from produto where produto.codpro in "
                                       "(select codpro from nfentradaprod where codnfe = :codnfe)"));
    QuItens = new TADOQuery(this, DM()->Connect);
    // QTDDEVOLUCAO and CONFIRMADEVOLUCAO are the editable fields; qtdpro is the bought quantity a
    // return is checked against.
    QuItens->SQL.Add(QStringLiteral("select CODAUT, CODNFE, CODPRO, qtdpro, QTDDEVOLUCAO, CONFIRMADEVOLUCAO, CUSPRO, TOTPRO from nfentradaprod "
                                    "where codnfe = :codnfe order by codaut"));
    (new TAutoIncField(QuItens, QStringLiteral("CODAUT")))->setReadOnly(true);
    new TIntegerField(QuItens, QStringLiteral("CODNFE"));
    new TIntegerField(QuItens, QStringLiteral("CODPRO"));
    new TFloatField(QuItens, QStringLiteral("qtdpro"));
    new TFloatField(QuItens, QStringLiteral("QTDDEVOLUCAO"));
    new TStringField(QuItens, QStringLiteral("CONFIRMADEVOLUCAO"), 1);
    new TCurrencyField(QuItens, QStringLiteral("CUSPRO"));
    new TCurrencyField(QuItens, QStringLiteral("TOTPRO"));
    // Barcode and description come from QuProdutos by the line's CODPRO and cannot be edited.
    for (const auto& [nome, resultado] : {std::pair{"ide", "IDEPRO"}, std::pair{"Des", "DESPRO"}}) {
        auto* f = new TStringField(QuItens, QLatin1String(nome), 120);
        f->setFieldKind(fkLookup);
        f->setLookup(QStringLiteral("CODPRO"), QuProdutos, QStringLiteral("CODPRO"), QLatin1String(resultado));
        f->setReadOnly(true);
    }
    DsItens = new TDataSource(this, QuItens);

    auto* v = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    v->addWidget(Label1);
    dxDBGrid1 = new TDBGrid(this, QStringLiteral("dxDBGrid1"));
    dxDBGrid1->setOddRowTint(false);
    dxDBGrid1->setDataSource(DsItens);
    QList<TColumn> colunas;
    QList<double> partes;
    // The shares fill the grid in their proportions, with no empty band at the right.
    double soma = 0;
    // The shares sum to 0.93; each is divided by that sum, so Descrição's 0.45 becomes about 0.484
    // of the grid.
    for (const ColunaDev& c : kColunasDev)
        soma += c.parte;
    for (const ColunaDev& c : kColunasDev) {
        colunas.append(c.caixa ? TColumn::checkBox(QLatin1String(c.campo), QString::fromUtf8(c.titulo))
                               : TColumn{QLatin1String(c.campo), QString::fromUtf8(c.titulo), 0, c.somenteLeitura});
        partes.append(c.parte / soma);
    }
    dxDBGrid1->setColumns(colunas);
    dxDBGrid1->setColumnShares(partes);
    v->addWidget(dxDBGrid1, 1);
    // The shares keep their proportions; the dialog is as wide as a 13-digit barcode and every
    // caption need at the grid's fonts (the designed 1000 pixels at least), within the screen.
    {
        const QFontMetrics celula(dxDBGrid1->font());
        QFont cabecalho = dxDBGrid1->horizontalHeader()->font();
        cabecalho.setBold(true);
        const QFontMetrics titulo(cabecalho);
        double grade = 0;
        for (const ColunaDev& c : kColunasDev) {
            int precisa = titulo.horizontalAdvance(QString::fromUtf8(c.titulo)) + 16;
            if (QLatin1String(c.campo) == QLatin1String("ide"))
                precisa = std::max(precisa, celula.horizontalAdvance(QStringLiteral("7891000315507")) + 12);
            // Need divided by normalized share is the grid width at which this column gets its
            // need; the widest such grid serves every column. Example: a caption needing 120
            // pixels at 0.10/0.93 asks for about 1116 pixels, so the dialog gets 1191.
            grade = std::max(grade, precisa / (c.parte / soma));
        }
        const int largura = std::max(1000, int(std::ceil(grade)) + 75);
        resize(std::min(largura, TForm::screenSize().width()), 520);
    }
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    cxSelecionar = new QPushButton(QStringLiteral(" &Gerar Devolução"), this);
    cxSelecionar->setObjectName(QStringLiteral("cxSelecionar"));
    cxFechar = new QPushButton(QStringLiteral("Fechar"), this);
    cxFechar->setObjectName(QStringLiteral("cxFechar"));
    cxFechar->setToolTip(QStringLiteral("Fechar"));
    cxAjuda = new QPushButton(QStringLiteral("Ajuda"), this);
    cxAjuda->setObjectName(QStringLiteral("cxAjuda"));
    cxAjuda->setToolTip(QStringLiteral("Ajuda"));
    botoes->addWidget(cxSelecionar);
    botoes->addWidget(cxAjuda);
    botoes->addWidget(cxFechar);
    v->addLayout(botoes);
    // One CFOP dialog, prepared again by Prepara for each return.
    DialogoCFOP = new TFrmNFEntradaDevolucaoCFOP(this);

    bind(cxSelecionar, &QPushButton::clicked, this, [this] { cxSelecionarClick(); });
    bind(cxFechar, &QPushButton::clicked, this, [this] { Close(); });
    bind(cxAjuda, &QPushButton::clicked, this, [] { AbreVideo(QStringLiteral("devolucao-de-compra")); });
    // More than was bought is refused: the message, and the line's edit is cancelled.
    QuItens->FieldByName(QStringLiteral("QTDDEVOLUCAO"))->OnChange = [this](TField* f) {
        // A quantity equal to the bought one is accepted; only more is refused, after the change
        // has returned.
        if (carregando_ || f->AsFloat() <= QuItens->FieldByName(QStringLiteral("qtdpro"))->AsFloat())
            return;
        QTimer::singleShot(0, this, [this] {
            guarded([this] {
                if (QuItens->State() == dsEdit)
                    QuItens->Cancel();
                ShowMessage(importacao::kQuantidadeMaior);
            });
        });
    };
    // Each tick change outside a reload queues marcaAlterada to run after the change returns.
    QuItens->FieldByName(QStringLiteral("CONFIRMADEVOLUCAO"))->OnChange = [this](TField*) {
        if (!carregando_)
            QTimer::singleShot(0, this, [this] { guarded([this] { marcaAlterada(); }); });
    };
}

void TFrmNFEntradaDevolucao::Carrega(qint64 codnfe)
{
    codnfe_ = codnfe;
    // Stays 0 unless a return is written during this load.
    codnfsGerado = 0;
    // A new invoice asks the tick-all question again.
    perguntouTodos_ = selecionarTodos_ = todosAplicado_ = false;
    TADOQuery nota(nullptr, DM()->Connect);
    nota.SQL.Add(QStringLiteral("select nfentrada.NUMENFE, fornecedor.FANFOR from nfentrada left join fornecedor on "
                                "fornecedor.codfor = nfentrada.codfor where nfentrada.codnfe = :n"));
    nota.ParamByName(QStringLiteral("n")).setValue(codnfe);
    nota.Open();
    Label1->setText(QStringLiteral("Nota Nº: %1 - %2").arg(nota.FieldByName(QStringLiteral("NUMENFE"))->AsString(),
                                                          nota.FieldByName(QStringLiteral("FANFOR"))->AsString()));
    abre();
}

void TFrmNFEntradaDevolucao::abre()
{
    carregando_ = true;
    // Products are reopened before the items so the lookup columns find this invoice's products.
    QuProdutos->Close();
    QuProdutos->ParamByName(QStringLiteral("codnfe")).setValue(codnfe_);
    QuProdutos->Open();
    QuItens->Close();
    QuItens->ParamByName(QStringLiteral("codnfe")).setValue(codnfe_);
    QuItens->Open();
    QuItens->First();
    carregando_ = false;
}

void TFrmNFEntradaDevolucao::postaPendente()
{
    if (QuItens->State() == dsEdit || QuItens->State() == dsInsert)
        QuItens->Post();
}

// The question comes once per Carrega; a Yes gives every line of the invoice the tick of the line
// just changed, one time only, then reloads. Example: ticking the first line and answering Yes
// ticks them all; later ticks change one line each.
void TFrmNFEntradaDevolucao::marcaAlterada()
{
    if (!perguntouTodos_) {
        selecionarTodos_ = MessageBox(QStringLiteral("Gostaria de selecionar TODOS para devolução ?"), QStringLiteral("Aviso"),
                                      mb::YesNo + mb::IconQuestion)
                           == MsgResult::Yes;
        perguntouTodos_ = true;
    }
    // Posted before the update and the reload so the changed line is written first.
    postaPendente();
    if (selecionarTodos_ && !todosAplicado_) {
        // Any value other than "S" is written as "N".
        const QString marca = QuItens->FieldByName(QStringLiteral("CONFIRMADEVOLUCAO"))->AsString() == QLatin1String("S") ? QStringLiteral("S")
                                                                                                                        : QStringLiteral("N");
        DM()->Connect->Execute(QStringLiteral("update nfentradaprod set CONFIRMADEVOLUCAO = :m where codnfe = :n"),
                               {{QStringLiteral("m"), marca}, {QStringLiteral("n"), codnfe_}});
        todosAplicado_ = true;
        abre();
    }
}

void TFrmNFEntradaDevolucao::cxSelecionarClick()
{
    postaPendente();
    // A No, or a session without NFSAIDA permission, ends the click with the grid open.
    if (MessageBox(QStringLiteral("Confirma devolução ?"), QStringLiteral("Aviso"), mb::YesNo + mb::IconQuestion) != MsgResult::Yes)
        Abort();
    if (!Session::current().allows(QStringLiteral("NFSAIDA"))) {
        MessageBox(QStringLiteral("Usuário sem permissão!"), QStringLiteral("Aviso"), mb::OK + mb::IconWarning);
        Abort();
    }
    // The outgoing invoice form reads the new invoice when it opens again.
    if (TFrmPrincipal* principal = FrmPrincipal())
        principal->FechaNFSaida();
    TADOConnection& conn = *DM()->Connect;
    // The supplier's state picks the 6xxx texts (other state) or the 5xxx texts the dialog offers.
    DialogoCFOP->Prepara(importacao::fornecedorDeOutroEstado(conn, codnfe_));
    // The dialog always leaves a CFOP, its default when nothing was chosen.
    DialogoCFOP->ShowModal();
    importacao::Devolucao d;
    try {
        d = importacao::geraDevolucao(conn, codnfe_, DialogoCFOP->CFOPEscolhido, Clock::today(), Clock::now().time());
    } catch (const nfentrada::Recusa& r) {
        ShowMessage(r.texto);
        Abort();
    }
    // The new outgoing invoice's code stays in the member after the form hides.
    codnfsGerado = d.codnfs;
    TFrmAvisoDevolucao aviso(this);
    aviso.ShowModal();
    Close();
}

void TFrmNFEntradaDevolucao::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // Alt+F4 closes through Close, and the key is consumed here.
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
    }
}

void TFrmNFEntradaDevolucao::FormClose(TCloseAction& action)
{
    // The pending post runs through guarded; hiding instead of freeing lets the form be loaded
    // again with Carrega.
    guarded([this] { postaPendente(); });
    action = caHide;
}

} // namespace zedmar
