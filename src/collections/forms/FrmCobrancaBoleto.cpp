/*
 * Edits the firm's two boleto bank profiles in the company row through an MDI form with one tab
 * per profile, each widget bound to DsEmpresa through that profile's column name
 * (perfil(n).coluna). Bank radio buttons write the chosen code and collection type into the row,
 * but only on a user change; marcando_ silences the toggles the code sets itself. Showing a tab
 * fills default payment texts into an empty profile and marks its stored bank. The navigator's
 * post, F6 and Fechar copy pending widget text into the record and post; F7 edits and Esc cancels.
 * Closing cancels whatever edit is still pending and frees the form.
 */
#include "collections/forms/FrmCobrancaBoleto.h"

#include "collections/forms/BoletoPerfil.h"
#include "data/DM.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/Binding.h"
#include "platform/forms/KeyNavigation.h"
#include "platform/forms/TDBCheckBox.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBMemo.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/services/Session.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zedmar {

using boletoforms::escolhasBanco;
using boletoforms::perfil;

TFrmCobrancaBoleto::TFrmCobrancaBoleto(QWidget* owner) : TForm(owner, QStringLiteral("FrmCobrancaBoleto"))
{
    setCaption(QStringLiteral("Boleto - Configurações"));
    setFormStyle(fsMDIChild);
    KeyPreview = true;
    // The shared company query from the data module; the constructor closes and reopens it just
    // before Show so the tabs start from fresh data.
    empresa_ = DM()->QuEmpresa;

    auto* main = new QVBoxLayout(this);
    auto* cabecalho = new QHBoxLayout();
    auto* titulo = new QLabel(QStringLiteral("Boleto - Configurações"), this);
    titulo->setObjectName(QStringLiteral("LabelTitulo"));
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    titulo->setFont(f);
    cabecalho->addWidget(titulo, 1);
    cxButton5 = new QPushButton(QStringLiteral("Fechar"), this);
    cxButton5->setObjectName(QStringLiteral("cxButton5"));
    cabecalho->addWidget(cxButton5);
    main->addLayout(cabecalho);
    bind(cxButton5, &QPushButton::clicked, this, [this] { cxButton5Click(); });

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(criaAba(1), QStringLiteral("Dados - Boleto (1)"));
    PageControl1->addTab(criaAba(2), QStringLiteral("Dados - Boleto (2)"));
    main->addWidget(PageControl1, 1);
    bind(PageControl1, &QTabWidget::currentChanged, this, [this](int i) { mostraAba(i); });

    resize(900, 640);
    ScaleToUser(this);
    empresa_->Close();
    empresa_->Open();
    Show();
}

QWidget* TFrmCobrancaBoleto::criaAba(int numero)
{
    const auto& p = perfil(numero);
    // Profile numbers run from 1 and tabs from 0, so profile 1 fills abas[0] and profile 2 fills
    // abas[1].
    Aba& aba = abas[numero - 1];
    TDataSource* ds = DM()->DsEmpresa;
    const QString n = QString::number(numero);

    auto* pagina = new QWidget(this);
    // The page is named with the number plus one, so profile 1's page is "TabSheet2" and profile
    // 2's is "TabSheet3".
    pagina->setObjectName(QStringLiteral("TabSheet") + QString::number(numero + 1));
    aba.pagina = pagina;
    auto* paginaLayout = new QVBoxLayout(pagina);
    auto* conteudo = new QWidget(pagina);
    conteudo->setObjectName(QStringLiteral("Conteudo") + n);
    paginaLayout->addWidget(scrollArea(conteudo, QStringLiteral("Rolagem") + n), 1);
    auto* layout = new QHBoxLayout(conteudo);

    // Fields first: they come first in the keyboard order, the banks after them.
    auto* campos = new QWidget(conteudo);
    auto* grid = new QGridLayout(campos);
    int row = 0;
    // Captures row by reference and advances it. With a note, the edit takes column 1 and the note
    // column 2; without one, the edit spans both columns.
    auto edit = [&](const QString& base, const QString& rotulo, const QString& nota = {}) {
        auto* e = new TDBEdit(campos, QStringLiteral("DBEdit") + p.coluna(base), ds, p.coluna(base));
        auto* l = new QLabel(rotulo, campos);
        l->setBuddy(e);
        grid->addWidget(l, row, 0);
        if (nota.isEmpty()) {
            grid->addWidget(e, row, 1, 1, 2);
        } else {
            grid->addWidget(e, row, 1);
            auto* n = new QLabel(nota, campos);
            n->setWordWrap(true);
            grid->addWidget(n, row, 2);
        }
        ++row;
        return e;
    };
    // The number and its check digit share one grid row; only the main edit is returned and is the
    // label's buddy.
    auto comDigito = [&](const QString& base, const QString& digito, const QString& rotulo) {
        auto* e = new TDBEdit(campos, QStringLiteral("DBEdit") + p.coluna(base), ds, p.coluna(base));
        auto* d = new TDBEdit(campos, QStringLiteral("DBEdit") + p.coluna(digito), ds, p.coluna(digito));
        d->setMaximumWidth(60);
        auto* l = new QLabel(rotulo, campos);
        l->setBuddy(e);
        auto* box = new QHBoxLayout();
        box->addWidget(e, 1);
        box->addWidget(new QLabel(QStringLiteral("-"), campos));
        box->addWidget(d);
        grid->addWidget(l, row, 0);
        grid->addLayout(box, row, 1);
        ++row;
        return e;
    };
    // Every column is reached through p.coluna, so the same construction serves both profiles.
    aba.ativo = new TDBCheckBox(campos, QStringLiteral("DBCheckBoxAtivo") + n);
    aba.ativo->setText(QStringLiteral("Ativo"));
    aba.ativo->setDataSource(ds);
    aba.ativo->setDataField(p.coluna(QStringLiteral("BOLETOATIVO")));
    grid->addWidget(aba.ativo, row++, 1);
    aba.agencia = comDigito(QStringLiteral("BancoCodigoAge"), QStringLiteral("BancoDigitoAge"), QStringLiteral("Agência:"));
    comDigito(QStringLiteral("BancoNumeroConta"), QStringLiteral("BancoDigitoConta"), QStringLiteral("Nº da Conta:"));
    edit(QStringLiteral("BancoCedenteCodigo"), QStringLiteral("Cód. Conta:"), QStringLiteral("Se requerido pelo banco."));
    edit(QStringLiteral("BANCOCONVENIO"), QStringLiteral("Convênio:"), QStringLiteral("Se requerido pelo banco."));
    edit(QStringLiteral("BANCOESPECIE"), QStringLiteral("Espécie:"),
         QStringLiteral("Padrão \"DM\", caso tenha prazo de Baixa ou Protesto usar \"DMI\""));
    edit(QStringLiteral("BancoCarteira"), QStringLiteral("Carteira:"));
    {
        auto* aceite = new TDBComboBox(campos, QStringLiteral("DBComboBox") + p.coluna(QStringLiteral("ACEITE")));
        aceite->setItems({QStringLiteral("SIM"), QStringLiteral("NÃO")});
        aceite->setDataSource(ds);
        aceite->setDataField(p.coluna(QStringLiteral("ACEITE")));
        auto* l = new QLabel(QStringLiteral("Aceite:"), campos);
        l->setBuddy(aceite);
        grid->addWidget(l, row, 0);
        grid->addWidget(aceite, row++, 1);
    }
    // Kept so the instructions memo's Enter can send focus here.
    aba.localPagamento = edit(QStringLiteral("BancoDescricaoPag"), QStringLiteral("Local de Pag.:"));
    {
        aba.instrucoes = new TDBMemo(campos, QStringLiteral("DBMemo") + n);
        aba.instrucoes->setDataSource(ds);
        aba.instrucoes->setDataField(p.coluna(QStringLiteral("BancoInstrucoes")));
        aba.instrucoes->setMaximumHeight(70);
        // Enter leaves the instructions for the payment place, never starting a new line.
        aba.instrucoes->setProperty(KeyNavigation::KeepsEnter, true);
        aba.instrucoes->installEventFilter(this);
        auto* l = new QLabel(QStringLiteral("Instruções:"), campos);
        l->setBuddy(aba.instrucoes);
        grid->addWidget(l, row, 0);
        grid->addWidget(aba.instrucoes, row++, 1, 1, 2);
    }
    edit(QStringLiteral("BOLETOABATER"), QStringLiteral("Abater R$:"), QStringLiteral("/p pag. até o venc."));
    edit(QStringLiteral("BOLETODESC"), QStringLiteral("Desconto R$:"), QStringLiteral("por dia de antecipação."));
    edit(QStringLiteral("BOLETOJUROS"), QStringLiteral("Juros de %:"), QStringLiteral("por dia de atraso."));
    edit(QStringLiteral("BOLETOJUROSPORC"), QStringLiteral("Juros de %:"), QStringLiteral("após o vencimento."));
    aba.transmissao = edit(QStringLiteral("BANCOCODTRANSM"), QStringLiteral("Cód. de Transmissão:"));
    aba.transmissao->setToolTip(QStringLiteral("Código de Transmissão para emitir Remessa"));
    // The edit lambda does not return its label, so the label is taken back from the grid at row -
    // 1, column 0; this must stay directly after the edit call, before row moves on.
    aba.rotuloTransmissao = qobject_cast<QLabel*>(grid->itemAtPosition(row - 1, 0)->widget());
    aba.rotuloTransmissao->setObjectName(QStringLiteral("LabelTransmissao") + n);
    // The transmission code stays hidden until mostraTransmissao shows it for the bank choice
    // whose code is "033".
    aba.transmissao->setVisible(false);
    aba.rotuloTransmissao->setVisible(false);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(2, 1);
    layout->addWidget(campos, 1);

    auto* bancos = new QGroupBox(QStringLiteral("Banco"), conteudo);
    bancos->setObjectName(QStringLiteral("GroupBoxBanco") + n);
    auto* bancosLayout = new QGridLayout(bancos);
    auto* grupo = new QButtonGroup(bancos);
    const auto& escolhas = escolhasBanco();
    for (int i = 0; i < int(escolhas.size()); ++i) {
        auto* r = new QRadioButton(escolhas[i].legenda, bancos);
        // Buttons are named by profile and bank code, e.g. "RadioBanco2_033"; the cobCaixaSicob
        // choice takes the suffix "104S" in place of its code.
        r->setObjectName(QStringLiteral("RadioBanco%1_%2").arg(numero).arg(escolhas[i].cobranca == QLatin1String("cobCaixaSicob") ? QStringLiteral("104S") : escolhas[i].codigo));
        grupo->addButton(r, i);
        // The first seven choices fill column 0, rows 0 to 6; the rest restart at row 0 in column
        // 1, so choice 9 sits at row 2, column 1.
        bancosLayout->addWidget(r, i < 7 ? i : i - 7, i < 7 ? 0 : 1);
        aba.bancos << r;
        // toggled fires both for the button being unchecked and for the one being checked; only
        // the newly checked button writes, and only when the check did not come from code.
        bind(r, &QRadioButton::toggled, this, [this, numero, i](bool marcado) {
            if (marcado && !marcando_)
                escolheBanco(numero, i);
        });
    }
    // The first button is marked so the group never shows empty; marcando_ keeps this from writing
    // a bank into the row.
    marcando_ = true;
    aba.bancos.first()->setChecked(true);
    marcando_ = false;
    bancosLayout->setRowStretch(8, 1);
    layout->addWidget(bancos, 1);

    aba.navegador = new TDBNavigator(pagina, QStringLiteral("cxDBNavigator") + QString::number(numero + 1));
    aba.navegador->setDataSource(ds);
    aba.navegador->setVisibleButtons({TDBNavigator::nbFirst, TDBNavigator::nbPrior, TDBNavigator::nbNext,
                                      TDBNavigator::nbLast, TDBNavigator::nbEdit, TDBNavigator::nbPost,
                                      TDBNavigator::nbCancel});
    aba.navegador->setHint(TDBNavigator::nbEdit, QStringLiteral("Alterar {F7}"));
    aba.navegador->setHint(TDBNavigator::nbPost, QStringLiteral("Gravar {F6}"));
    aba.navegador->setHint(TDBNavigator::nbCancel, QStringLiteral("Cancelar {Esc}"));
    // Only Post is intercepted: handled = true replaces the navigator's own post with
    // Salvar(true), which fills defaults for both profiles; every other button keeps its normal
    // action.
    aba.navegador->OnButtonClick = [this](int button, bool& handled) {
        if (button != TDBNavigator::nbPost)
            return;
        handled = true;
        Salvar(true);
    };
    paginaLayout->addWidget(aba.navegador, 0, Qt::AlignLeft);
    return pagina;
}

bool TFrmCobrancaBoleto::editando() const
{
    return empresa_->State() == dsEdit || empresa_->State() == dsInsert;
}

void TFrmCobrancaBoleto::FormShow()
{
    mostraAba(PageControl1->currentIndex());
}

void TFrmCobrancaBoleto::mostraAba(int indice)
{
    // Only tabs 0 and 1 exist, and there must be an open, non-empty row to read or fill.
    if (indice < 0 || indice > 1 || !empresa_->Active() || empresa_->IsEmpty())
        return;
    const auto& p = perfil(indice + 1);
    // A null payment place means the profile was never filled in. The defaults are written and
    // posted, and the row is put back into edit, so the tab opens in edit mode; any edit already
    // pending is posted along with them.
    if (empresa_->FieldByName(p.coluna(QStringLiteral("BancoDescricaoPag")))->IsNull()) {
        if (!editando())
            empresa_->Edit();
        empresa_->FieldByName(p.coluna(QStringLiteral("BancoDescricaoPag")))
            ->setAsString(QStringLiteral("Pagável em qualquer banco até o vencimento."));
        empresa_->FieldByName(p.coluna(QStringLiteral("BancoInstrucoes")))
            ->setAsString(QStringLiteral("NÃO RECEBER APÓS 30 DIAS DE ATRASO"));
        empresa_->Post();
        empresa_->Edit();
    }
    // Maps the stored code and collection type to an index into escolhasBanco; a negative result
    // means no match, and then no button is marked.
    const int escolha = boletoforms::escolhaDoPerfil(empresa_->FieldByName(p.coluna(QStringLiteral("BancoCodigo")))->AsString(),
                                                     empresa_->FieldByName(p.coluna(QStringLiteral("BancoNome")))->AsString());
    if (escolha < 0)
        return;
    // Marking under marcando_ leaves the row untouched, so merely viewing a tab never rewrites its
    // bank.
    marcando_ = true;
    abas[indice].bancos[escolha]->setChecked(true);
    marcando_ = false;
    // Once shown, the transmission code is never hidden again while the form is open.
    if (escolhasBanco()[escolha].codigo == QLatin1String("033"))
        mostraTransmissao(indice + 1);
}

void TFrmCobrancaBoleto::escolheBanco(int numero, int escolha)
{
    const auto& p = perfil(numero);
    const auto& e = escolhasBanco()[escolha];
    // The choice stays pending in edit mode until it is saved, or discarded by Esc or by closing.
    if (!editando())
        empresa_->Edit();
    empresa_->FieldByName(p.coluna(QStringLiteral("BancoCodigo")))->setAsString(e.codigo);
    empresa_->FieldByName(p.coluna(QStringLiteral("BancoNome")))->setAsString(e.cobranca);
    if (e.codigo == QLatin1String("033"))
        mostraTransmissao(numero);
}

void TFrmCobrancaBoleto::mostraTransmissao(int numero)
{
    abas[numero - 1].rotuloTransmissao->setVisible(true);
    abas[numero - 1].transmissao->setVisible(true);
}

void TFrmCobrancaBoleto::Salvar(bool peloNavegador)
{
    if (!editando())
        return;
    // Pushes text still held in the widgets of both tabs into the record before the defaults are
    // checked.
    for (TDBEdit* e : findChildren<TDBEdit*>())
        e->UpdateRecord();
    for (TDBMemo* m : findChildren<TDBMemo*>())
        m->UpdateRecord();
    // vazio treats an empty string like null; nulo accepts only a true null, so an empty species
    // is kept as it is.
    auto vazio = [this](const QString& coluna) {
        TField* f = empresa_->FieldByName(coluna);
        return f->IsNull() || f->AsString().isEmpty();
    };
    auto nulo = [this](const QString& coluna) { return empresa_->FieldByName(coluna)->IsNull(); };
    // Profile 1's agency digit and species, and ALISERVEMP, are defaulted on every save; the
    // columns ending in 3 are defaulted only through the navigator's post, as the header's Salvar
    // note describes.
    if (vazio(QStringLiteral("BancoDigitoAge")))
        empresa_->FieldByName(QStringLiteral("BancoDigitoAge"))->setAsString(QStringLiteral("0"));
    if (peloNavegador && vazio(QStringLiteral("BancoDigitoAge3")))
        empresa_->FieldByName(QStringLiteral("BancoDigitoAge3"))->setAsString(QStringLiteral("0"));
    if (nulo(QStringLiteral("ALISERVEMP")))
        empresa_->FieldByName(QStringLiteral("ALISERVEMP"))->setAsFloat(0);
    if (nulo(QStringLiteral("BANCOESPECIE")))
        empresa_->FieldByName(QStringLiteral("BANCOESPECIE"))->setAsString(QStringLiteral("DM"));
    if (peloNavegador && nulo(QStringLiteral("BANCOESPECIE3")))
        empresa_->FieldByName(QStringLiteral("BANCOESPECIE3"))->setAsString(QStringLiteral("DM"));
    empresa_->Post();
}

// Posts the pending edit without Salvar's defaults; after a successful Post, FormClose finds no
// edit left to cancel.
void TFrmCobrancaBoleto::cxButton5Click()
{
    if (editando()) {
        for (TDBEdit* e : findChildren<TDBEdit*>())
            e->UpdateRecord();
        for (TDBMemo* m : findChildren<TDBMemo*>())
            m->UpdateRecord();
        empresa_->Post();
    }
    Close();
}

void TFrmCobrancaBoleto::FormClose(TCloseAction& action)
{
    if (editando())
        empresa_->Cancel();
    // caFree frees the form on close, so opening it again builds a new one.
    action = caFree;
}

void TFrmCobrancaBoleto::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // Alt+F4 closes through Close, so FormClose still cancels a pending edit.
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
        return;
    }
    switch (key) {
    case Qt::Key_Escape:
        if (editando())
            empresa_->Cancel();
        // Esc is consumed whether or not anything was cancelled.
        key = 0;
        break;
    case Qt::Key_F6:
        key = 0;
        Salvar(false);
        break;
    case Qt::Key_F7:
        key = 0;
        // F7 enters edit only from browse, leaving an edit or insert that is already pending
        // alone.
        if (empresa_->State() == dsBrowse)
            empresa_->Edit();
        break;
    default: break;
    }
}

// Installed on both instruction memos, which keep Enter from the form's key navigation. Enter or
// Return in a memo moves focus to the payment place of the same tab and is consumed, so no new
// line is typed.
bool TFrmCobrancaBoleto::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            for (Aba& aba : abas)
                if (watched == aba.instrucoes) {
                    aba.localPagamento->setFocus();
                    return true;
                }
        }
    }
    return TForm::eventFilter(watched, event);
}

} // namespace zedmar
