/*
 * Runs the custom price-list screen: the inherited product grid, a combo of lists read from
 * QuListagem, and a grid of the chosen list's items bound to DsListagemProd. Its buttons create a
 * list, add items through InsereItemLista, reprice them through ReajustaItensLista, delete through
 * ExcluiLista and print. After each change, listas or itens reopens the queries so both grids show
 * what the database holds. TFrmListagemAcrDes is a modal percentage dialog whose value comes back
 * through a static. TFrmListagemImprime saves the list's observation and fills the Listagem.rtm
 * report.
 */
#include "products/prices/UListagem.h"

#include "data/DM.h"
#include "platform/core/Clock.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBGrid.h"
#include "platform/os/SystemServices.h"
#include "platform/print/Report.h"
#include "app/FrmPrincipal.h"
#include "reports/ReportMenus.h"
#include "reports/UDmRel.h"
#include "platform/services/Session.h"
#include "products/prices/ListaPrecos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zedmar {

using namespace products;

namespace {

const QString kConfirmacao = QStringLiteral("Confirmação");

OpcoesLista opcoesListagem()
{
    OpcoesLista o;
    o.colunas = ColunasConsulta();
    o.radios = RadiosComuns();
    // The column widths and search state are saved and restored by FormClose and FormShow below.
    o.foto = FotoLista::Caixa;
    o.largurasGuardadas = true;
    return o;
}

TADOQuery* quListagem()
{
    return DM()->Query(QStringLiteral("QuListagem"));
}

TADOQuery* quListagemProd()
{
    return DM()->Query(QStringLiteral("QuListagemProd"));
}

} // namespace

// ---------------------------------------------------------------- percentage dialog

double& TFrmListagemAcrDes::porcentagem()
{
    // Shared by every instance and read after the modal dialog closes. It keeps the last value
    // written until the next Gravar, Fechar or zero close.
    static double p = 0;
    return p;
}

double TFrmListagemAcrDes::PegaPorcentagem()
{
    // Callers read this after ShowModal returns. Before any dialog has run it is 0.
    return porcentagem();
}

TFrmListagemAcrDes::TFrmListagemAcrDes(QWidget* owner) : TForm(owner, QStringLiteral("FrmListagemAcrDes"))
{
    setCaption(QStringLiteral("Acréscimo ou Desconto"));
    auto* raiz = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Acréscimo(+) ou Desconto(-)"), this);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    titulo->setFont(f);
    raiz->addWidget(titulo);
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Porcentagem(%)"), this));
    cxSpinEdit4 = new QDoubleSpinBox(this);
    cxSpinEdit4->setObjectName(QStringLiteral("cxSpinEdit4"));
    // The lower bound −100 takes a price down to zero at most.
    cxSpinEdit4->setRange(-100, 10000);
    cxSpinEdit4->setDecimals(2);
    linha->addWidget(cxSpinEdit4);
    raiz->addLayout(linha);
    auto* botoes = new QHBoxLayout;
    cxNovaLista = new QPushButton(QStringLiteral("Gravar"), this);
    cxNovaLista->setObjectName(QStringLiteral("cxNovaLista"));
    cxButton6 = new QPushButton(QStringLiteral("Fechar"), this);
    cxButton6->setObjectName(QStringLiteral("cxButton6"));
    cxButton6->setToolTip(QStringLiteral("Fechar"));
    botoes->addStretch(1);
    botoes->addWidget(cxNovaLista);
    botoes->addWidget(cxButton6);
    raiz->addLayout(botoes);
    bind(cxNovaLista, &QPushButton::clicked, this, [this] {
        // Gravar stores the box's value, and Fechar stores 0 so that closing means no change.
        porcentagem() = cxSpinEdit4->value();
        Close();
    });
    bind(cxButton6, &QPushButton::clicked, this, [this] {
        porcentagem() = 0;
        Close();
    });
}

void TFrmListagemAcrDes::FormClose(TCloseAction& action)
{
    // A zero in the box always leaves the percentage at 0, whichever way the window was closed.
    if (cxSpinEdit4->value() == 0)
        porcentagem() = 0;
    // Hides rather than frees the form. The dialog in InserirItens is a stack object that ends
    // with its scope.
    action = caHide;
}

// ---------------------------------------------------------------- print settings

namespace {

// "Imprimir Qtd." keeps its choice for the run, as the dialog lives as long as the program.
bool& imprimeQuantidade()
{
    static bool imprime = false;
    return imprime;
}

QPushButton* botao(QWidget* pai, const char* nome, const QString& legenda, const QString& dica = {})
{
    auto* b = new QPushButton(legenda, pai);
    b->setObjectName(QLatin1String(nome));
    // An empty tip leaves the button without one.
    if (!dica.isEmpty())
        b->setToolTip(dica);
    return b;
}

} // namespace

TFrmListagemImprime::TFrmListagemImprime(QWidget* owner, int codlis)
    : TForm(owner, QStringLiteral("FrmListagemImprime")), codlis_(codlis)
{
    setCaption(QStringLiteral("Configurações de Impressão"));
    setFixedSize(560, 330);
    auto* raiz = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Configurações de Impressão"), this);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    titulo->setFont(f);
    raiz->addWidget(titulo);
    raiz->addWidget(new QLabel(QStringLiteral("Título:"), this));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    raiz->addWidget(Edit1);
    raiz->addWidget(new QLabel(QStringLiteral("Observação:"), this));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->installEventFilter(this);
    raiz->addWidget(Memo1, 1);
    cxCheckBox3 = new QCheckBox(QStringLiteral("Imprimir Qtd."), this);
    cxCheckBox3->setObjectName(QStringLiteral("cxCheckBox3"));
    cxCheckBox3->setChecked(imprimeQuantidade());
    raiz->addWidget(cxCheckBox3);
    auto* botoes = new QHBoxLayout;
    cxNovaLista = botao(this, "cxNovaLista", QStringLiteral("Imprimir"));
    cxButton8 = botao(this, "cxButton8", QStringLiteral("Editar Relatório"), QStringLiteral("Editar Relatório"));
    cxButton6 = botao(this, "cxButton6", QStringLiteral("Fechar"), QStringLiteral("Fechar"));
    botoes->addWidget(cxNovaLista);
    botoes->addStretch(1);
    botoes->addWidget(cxButton8);
    botoes->addWidget(cxButton6);
    raiz->addLayout(botoes);

    TADOQuery cab(nullptr, DM()->Connect);
    // Loads the list's saved title and observation. When no header row matches, both fields stay
    // empty.
    cab.SQL.Add(QStringLiteral("select DESCRICAO, OBS from listagem where CODLIS = :codlis"));
    cab.ParamByName(QStringLiteral("codlis")).setValue(codlis_);
    cab.Open();
    if (!cab.IsEmpty()) {
        Edit1->setText(cab.FieldByName(QStringLiteral("DESCRICAO"))->AsString().toUpper());
        Memo1->setPlainText(cab.FieldByName(QStringLiteral("OBS"))->AsString());
    }
    // The observation prints centred, so it is typed centred.
    QTextOption centro = Memo1->document()->defaultTextOption();
    centro.setAlignment(Qt::AlignHCenter);
    Memo1->document()->setDefaultTextOption(centro);

    // textEdited fires only on typing, not on setText, so uppercasing here does not call itself
    // again. The cursor is put back where it was.
    bind(Edit1, &QLineEdit::textEdited, this, [this](const QString& texto) {
        const int posicao = Edit1->cursorPosition();
        Edit1->setText(texto.toUpper());
        Edit1->setCursorPosition(posicao);
    });
    // Each toggle updates the run-wide choice, so the next dialog opens with it.
    bind(cxCheckBox3, &QCheckBox::toggled, this, [](bool on) { imprimeQuantidade() = on; });
    bind(cxNovaLista, &QPushButton::clicked, this, [this] { Imprimir(); });
    bind(cxButton8, &QPushButton::clicked, this, [this] { EditarRelatorio(); });
    bind(cxButton6, &QPushButton::clicked, this, [this] { Close(); });
}

bool TFrmListagemImprime::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Memo1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter moves to the title and is consumed, so the observation never gets a line break
        // from Enter.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Edit1->setFocus();
            return true;
        }
    }
    return TForm::eventFilter(watched, event);
}

void TFrmListagemImprime::Imprimir()
{
    const QString obs = Memo1->toPlainText();
    // The observation is stored before printing, so the report and the next opening of this dialog
    // see it.
    DM()->Connect->Execute(QStringLiteral("update listagem set OBS = :obs where CODLIS = :codlis"),
                           {{QStringLiteral("obs"), obs}, {QStringLiteral("codlis"), codlis_}});
    TDMRel::installSeedTemplates();
    print::Report r;
    r.name = QStringLiteral("Listagem");
    if (PreviewLista)
        r.preview = PreviewLista;
    const bool quantidade = cxCheckBox3->isChecked();
    DMRel()->printTemplate(
        r, QStringLiteral("Listagem.rtm"),
        [&](print::Report& carregado) {
            // The report is limited to this list's code without asking the user, and takes the
            // title and observation as typed.
            carregado.showAutoSearchDialog = false;
            carregado.autoSearchField(QStringLiteral("codlis")).searchExpression = QString::number(codlis_);
            carregado.component(QStringLiteral("ppMemo1")).text = obs;
            carregado.component(QStringLiteral("ppLabel2")).text = Edit1->text();
            // Without quantities, the two labels and two data fields of the quantity columns are
            // hidden.
            if (!quantidade)
                for (const char* nome : {"ppLabel13", "ppDBText137", "ppLabel14", "ppDBText138"})
                    carregado.component(QLatin1String(nome)).visible = false;
        },
        this);
}

void TFrmListagemImprime::EditarRelatorio()
{
    if (MessageBox(QStringLiteral("Gostaria de personalizar este relatório agora ?"), QStringLiteral("Aviso"), mb::YesNo)
        != MsgResult::Yes)
        return;
    // Nothing happens when there is no main form.
    if (TFrmPrincipal* principal = FrmPrincipal())
        principal->EditaRelatorio(QStringLiteral("Listagem.rtm"));
}

void TFrmListagemImprime::FormClose(TCloseAction& action)
{
    action = caHide;
}

// ---------------------------------------------------------------- the lists

TFrmListagem::TFrmListagem(QWidget* owner)
    : TFrmListaProdutosBase(owner, QStringLiteral("FrmListagem"), QStringLiteral("Criar Lista de Preço"), opcoesListagem())
{
    auto* linha = new QHBoxLayout;
    cxNovaLista = new QPushButton(QStringLiteral("Nova Lista"), this);
    cxNovaLista->setObjectName(QStringLiteral("cxNovaLista"));
    cxInserir = new QPushButton(QStringLiteral("Inserir Itens"), this);
    cxInserir->setObjectName(QStringLiteral("cxInserir"));
    dxDBLookupEdit3 = new QComboBox(this);
    dxDBLookupEdit3->setObjectName(QStringLiteral("dxDBLookupEdit3"));
    dxDBLookupEdit3->setToolTip(QStringLiteral("Descrição"));
    dxDBLookupEdit3->setMaxVisibleItems(10);
    dxDBLookupEdit3->setMinimumWidth(220);
    cxButton22 = new QPushButton(QStringLiteral("Excluir"), this);
    cxButton22->setObjectName(QStringLiteral("cxButton22"));
    cxButton22->setToolTip(QStringLiteral("Excluir Lista"));
    cxSpinEdit4 = new QDoubleSpinBox(this);
    cxSpinEdit4->setObjectName(QStringLiteral("cxSpinEdit4"));
    cxSpinEdit4->setRange(-100, 10000);
    cxSpinEdit4->setDecimals(2);
    cxButton2 = new QPushButton(QStringLiteral("Reajustar Preço"), this);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    cxButton1 = botao(this, "cxButton1", QStringLiteral("Imprimir"), QStringLiteral("Imprimir a lista"));
    cxButton3 = botao(this, "cxButton3", QStringLiteral("Imprimir Produtos"), QStringLiteral("Imprimir os produtos listados"));
    linha->addWidget(cxNovaLista);
    linha->addWidget(cxInserir);
    linha->addSpacing(12);
    linha->addWidget(new QLabel(QStringLiteral("Selecione a Lista:"), this));
    linha->addWidget(dxDBLookupEdit3, 1);
    linha->addWidget(cxButton22);
    linha->addSpacing(12);
    linha->addWidget(new QLabel(QStringLiteral("Acré./Desc.:"), this));
    linha->addWidget(cxSpinEdit4);
    linha->addWidget(cxButton2);
    linha->addWidget(cxButton1);
    linha->addSpacing(12);
    linha->addWidget(cxButton3);
    Rodape->addLayout(linha);

    dxDBGrid1 = new TDBGrid(this, QStringLiteral("dxDBGrid1"));
    dxDBGrid1->setMaximumHeight(200);
    dxDBGrid1->setDataSource(DM()->DataSource(QStringLiteral("DsListagemProd")));
    // Each item column takes the width of a product grid column. Price, margin and reajusted price
    // all copy column 8.
    const auto largura = [this](int coluna) { return RxDBGrid2->columnWidth(coluna); };
    dxDBGrid1->setColumns({{QStringLiteral("IDEPRO"), QStringLiteral("Cód. Barras"), largura(2), true},
                           {QStringLiteral("CODIGO"), QStringLiteral("Cód. Interno"), largura(3), true},
                           {QStringLiteral("DESPRO"), QStringLiteral("Descrição"), largura(4), true},
                           {QStringLiteral("UN"), QStringLiteral("UN"), largura(6), true},
                           {QStringLiteral("QTDPRO"), QStringLiteral("Qtd."), largura(7), true},
                           {QStringLiteral("PRECODODIA"), QStringLiteral("Preço"), largura(8), true},
                           {QStringLiteral("MARGEM"), QStringLiteral("Acré./Desc."), largura(8), true},
                           {QStringLiteral("PRECOALTERADO"), QStringLiteral("P. Reajustado"), largura(8), false}});
    // The items' columns keep the product grid's proportions and fill their own grid.
    QList<double> partes{.10, .08, .38, .03, .08, .08, .08, .08};
    double soma = 0;
    for (double p : partes)
        soma += p;
    // The shares sum to 0.93, so each is divided by that to make them sum to 1. For example, the
    // description's 0.38 becomes about 0.409.
    for (double& p : partes)
        p /= soma;
    dxDBGrid1->setColumnShares(partes);
    Rodape->addWidget(dxDBGrid1);

    bind(cxNovaLista, &QPushButton::clicked, this, [this] { NovaLista(); });
    bind(cxInserir, &QPushButton::clicked, this, [this] { InserirItens(); });
    bind(cxButton22, &QPushButton::clicked, this, [this] { ExcluirLista(); });
    bind(cxButton2, &QPushButton::clicked, this, [this] { ReajustarPreco(); });
    bind(cxButton1, &QPushButton::clicked, this, [this] { ImprimirLista(); });
    bind(cxButton3, &QPushButton::clicked, this, [this] { ImprimirProdutos(); });
    // A double-click on a product adds it to the chosen list.
    bind(RxDBGrid2, &TDBGrid::cellDoubleClicked, this, [this] { InsereProduto(); });
    // activated fires only on the user's choice, not when listas fills the combo.
    bind(dxDBLookupEdit3, &QComboBox::activated, this, [this] { itens(); });
    bind(dxDBGrid1, &TDBGrid::cellDoubleClicked, this, [this] {
        TADOQuery* q = quListagemProd();
        // A double-click on an item deletes it straight through the dataset, without confirmation.
        if (q->Active() && !q->IsEmpty())
            q->Delete();
    });
    // Fills the combo and the items grid before the window first shows.
    listas();
    Show();
}

EstadoBusca TFrmListagem::estado() const
{
    EstadoBusca e = TFrmListaProdutosBase::estado();
    // This screen never asks for the full product list.
    e.listaCompleta = false;
    return e;
}

std::optional<Instrucao> TFrmListagem::ordenada(int column, bool desc) const
{
    return OrdenadaPorTitulo(estado(), column, desc);
}

int TFrmListagem::ListaAtual() const
{
    // 0 means no list is chosen, and every caller treats it that way.
    return dxDBLookupEdit3->currentIndex() < 0 ? 0 : dxDBLookupEdit3->currentData().toInt();
}

void TFrmListagem::listas(int escolher)
{
    TADOQuery* q = quListagem();
    q->Close();
    q->Open();
    dxDBLookupEdit3->clear();
    // Each row is read through RowReader at its index, and the combo keeps CODLIS as each entry's
    // data.
    for (int row = 0; row < q->RecordCount(); ++row) {
        RowReader leitor(*q, row);
        dxDBLookupEdit3->addItem(q->FieldByName(QStringLiteral("DESCRICAO"))->AsString(), q->FieldByName(QStringLiteral("CODLIS"))->AsInteger());
    }
    const int i = escolher ? dxDBLookupEdit3->findData(escolher) : 0;
    // A code not found (findData gives −1) or no code falls back to the first list. An empty combo
    // gets no selection. For example, escolher = 7 with no list 7 selects the first entry.
    dxDBLookupEdit3->setCurrentIndex(dxDBLookupEdit3->count() ? qMax(i, 0) : -1);
    itens();
}

void TFrmListagem::itens()
{
    // The items grid follows the chosen list.
    TADOQuery* cab = quListagem();
    // The header query is placed on the chosen list before the items query reopens.
    if (ListaAtual())
        cab->Locate(QStringLiteral("CODLIS"), ListaAtual());
    TADOQuery* q = quListagemProd();
    q->Close();
    q->Open();
}

void TFrmListagem::NovaLista()
{
    TADOQuery* cab = quListagem();
    cab->Close();
    cab->Open();
    // The number is the CODLIS of the row the reopened header stands on, plus one, or 1 when there
    // are no lists. The observation of that same row is carried into the new list.
    const int n = cab->IsEmpty() ? 1 : cab->FieldByName(QStringLiteral("CODLIS"))->AsInteger() + 1;
    const QString obs = cab->IsEmpty() ? QString() : cab->FieldByName(QStringLiteral("OBS"))->AsString();
    QString nome = QStringLiteral("Lista ( %1 )").arg(n);
    // Cancelling creates nothing, and a name of blanks only is refused.
    if (!InputQuery(QStringLiteral("Informação"), QStringLiteral("Insira um NOME para a lista"), nome))
        return;
    if (nome.trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("É necessário informar um NOME para a lista."));
        return;
    }
    const QDateTime agora = Clock::now();
    const QString login = Session::current().value(QStringLiteral("LOGUSU"));
    // Date and time go to separate columns, with the session's LOGUSU as the creator.
    DM()->Connect->Execute(QStringLiteral("insert into listagem (DESCRICAO, DATACRIACAO, HORACRIACAO, OBS, NOMUSU) values (:descricao, "
                                          ":data, :hora, :obs, :nomusu)"),
                           {{QStringLiteral("descricao"), NomeDaLista(n, agora, nome)},
                            {QStringLiteral("data"), agora.date()},
                            {QStringLiteral("hora"), agora.time()},
                            {QStringLiteral("obs"), obs},
                            {QStringLiteral("nomusu"), login}});
    listas();
    ShowMessage(QStringLiteral("Escolha seus itens << 2 cliques >> ou clique em << Inserir Itens >>."));
}

void TFrmListagem::InsereProduto()
{
    TADOQuery* produtos = Lista();
    if (!produtos->Active() || produtos->IsEmpty())
        return;
    SystemServices& s = SystemServices::instance();
    QString linha = LinhaCopia();
    // Swaps the first label characters for the label without a space. For example, "Código: 123 |
    // …" becomes "Código:123 | …".
    linha.replace(0, QStringLiteral("Código: ").size(), QStringLiteral("Código:"));
    s.setClipboardText(s.clipboardText() + linha + QStringLiteral("\r\n"));
    // With no list chosen, the click creates a list instead, and this product is not added.
    if (!ListaAtual()) {
        NovaLista();
        return;
    }
    // A percentage of 0 keeps the stored price. A product already in the list is not added twice.
    InsereItemLista(*DM()->Connect, ListaAtual(), produtos->FieldByName(QStringLiteral("CODPRO"))->AsInteger(), 0);
    itens();
}

void TFrmListagem::InserirItens()
{
    if (!ListaAtual()) {
        NovaLista();
        return;
    }
    if (MessageBox(QStringLiteral("Gostaria de inserir todos os itens listados ?"), kConfirmacao, mb::YesNo) != MsgResult::Yes)
        return;
    // The products as listed now: the percentage dialog takes the focus from this window.
    TADOQuery* produtos = Lista();
    // The codes are gathered before the dialog because FormDeactivate reopens the product query
    // when the dialog takes focus.
    QList<int> codigos;
    for (int row = 0; row < produtos->RecordCount(); ++row) {
        RowReader leitor(*produtos, row);
        codigos << produtos->FieldByName(QStringLiteral("CODPRO"))->AsInteger();
    }
    // Answering No, or closing the dialog with 0, inserts at the stored price.
    double p = 0;
    if (MessageBox(QStringLiteral("Gostaria de inserir ACRÉSCIMO ou DESCONTO no preço dos itens?"), kConfirmacao, mb::YesNo)
        == MsgResult::Yes) {
        TFrmListagemAcrDes dialogo(this);
        dialogo.ShowModal();
        p = TFrmListagemAcrDes::PegaPorcentagem();
    }
    // Each product is inserted on its own, and those already in the list are skipped by
    // InsereItemLista.
    for (int codpro : codigos)
        InsereItemLista(*DM()->Connect, ListaAtual(), codpro, p);
    itens();
}

void TFrmListagem::ReajustarPreco()
{
    // The question comes before the list check, so with no list a Yes does nothing.
    if (MessageBox(QStringLiteral("Deseja reajusstar o preço ?"), kConfirmacao, mb::YesNo) != MsgResult::Yes || !ListaAtual())
        return;
    // The items are repriced from their stored prices, so applying the same percentage twice gives
    // the same result.
    ReajustaItensLista(*DM()->Connect, ListaAtual(), cxSpinEdit4->value());
    itens();
}

void TFrmListagem::ExcluirLista()
{
    if (MessageBox(QStringLiteral("Deseja excluir esta lista ?"), kConfirmacao, mb::YesNo) != MsgResult::Yes || !ListaAtual())
        return;
    ExcluiLista(*DM()->Connect, ListaAtual());
    // After deleting, the combo is refilled and falls back to the first remaining list.
    listas();
}

void TFrmListagem::ImprimirLista()
{
    // With no list chosen, the Imprimir button creates one instead of printing.
    if (!ListaAtual()) {
        NovaLista();
        return;
    }
    TFrmListagemImprime dialogo(this, ListaAtual());
    dialogo.ShowModal();
}

void TFrmListagem::ImprimirProdutos()
{
    // Prints the products as currently listed, not the list's items.
    ImprimeLista(QStringLiteral("ListaPreco"), QStringLiteral("ListaPreco.rtm"), QStringLiteral("DBProduto"), Lista(), this);
}

void TFrmListagem::FormShow()
{
    TFrmListaProdutosBase::FormShow();
    // Restores the saved settings after the base show.
    restauraConfiguracao();
}

void TFrmListagem::FormClose(TCloseAction& action)
{
    // Saves the settings and column widths before the base close runs.
    gravaConfiguracao();
    gravaLarguras();
    TFrmListaProdutosBase::FormClose(action);
}

void TFrmListagem::FormDeactivate()
{
    // Other windows share the product list.
    Instrucao{{QStringLiteral("select * from produto"), QStringLiteral("where invisivel = \"N\""), QStringLiteral("order by despro")}, {}}
        .abre(Lista());
}

void registerPriceListForms()
{
    // Opened from the menu item of that name.
    FormCatalog::instance().add<TFrmListagem>(QStringLiteral("NovoCriarListadePreoPersonalizada1"), QStringLiteral("TFrmListagem"));
}

} // namespace zedmar
