/*
 * Builds and runs the company register window, which edits the single row of the data module's
 * QuEmpresa through DsEmpresa on two tabs. One tab holds registration data with a city lookup and
 * a postal-code fill; the other holds fiscal defaults for NFS-e and NF-e. The constructor builds
 * both tabs, wires their events, opens the city list, reopens the company query unless an edit is
 * pending, and then locks any CNPJ or CPF already stored. The tax regime decides which rate fields
 * are writable and which defaults get written. Salvar fills the bank defaults and posts, and
 * closing cancels any edit left open. A process-wide first-access flag makes the window open
 * straight into editing and open the product register when it closes.
 */
#include "app/FrmEmpresa.h"
#include "app/ListasFiscais.h"

#include "platform/forms/FormCatalog.h"
#include "app/Funcoes.h"
#include "data/Cidades.h"
#include "data/DM.h"
#include "platform/core/IniFile.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormRows.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/services/AddressLookup.h"
#include "platform/services/Session.h"
#include "platform/os/SystemServices.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>

namespace zedmar {

namespace {

// Read by each new window when it is constructed. The window keeps its own copy, and clearing that
// copy on close leaves this flag as it was.
bool g_primeiroAcesso = false;

// REGIMEEMP is compared with this text exactly, case and spacing included.
const QString SimplesNacional = QStringLiteral("Simples Nacional");
// Light yellow marks a writable field and grey marks a locked one (see liberaEdit).
const QColor AmareloClaro(255, 255, 225);
const QColor Cinza(224, 224, 224);

// Default of config.ini [CONFIGURACOES] ENDERECOCEP: a public postal-code service that answers
// one JSON object per code ({"logradouro", "bairro", "complemento", "ibge", ...} or
// {"erro": true} for an unknown code).
const QString EnderecoCEPPadrao = QStringLiteral("https://viacep.com.br/ws/%1/json/");
// The public pages of the NFS-e group: the federal list of services and the CNAE search.
const QString PaginaListaServicos = QStringLiteral("https://www.gov.br/nfse/pt-br/biblioteca/documentacao-tecnica");
const QString PaginaCNAE = QStringLiteral("https://concla.ibge.gov.br/busca-online-cnae.html");

void pinta(QWidget* widget, const QColor& color)
{
    // Only the Base role changes, which is the background behind the text.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, color);
    widget->setPalette(palette);
}

void liberaEdit(TDBEdit* edit, bool writable)
{
    // The read-only state and the colour change together, so a field locked through here always
    // looks locked.
    edit->setReadOnly(!writable);
    pinta(edit, writable ? AmareloClaro : Cinza);
}

} // namespace

// The flag must be set before the window is created; a window that is already open keeps the value
// it copied.
void TFrmEmpresa::setPrimeiroAcesso(bool primeiro) { g_primeiroAcesso = primeiro; }
bool TFrmEmpresa::primeiroAcessoPendente() { return g_primeiroAcesso; }

TFrmEmpresa::TFrmEmpresa(QWidget* owner) : TForm(owner, QStringLiteral("FrmEmpresa"))
{
    primeiroAcesso_ = g_primeiroAcesso;
    setCaption(QStringLiteral("Empresa"));
    setFormStyle(fsMDIChild);
    KeyPreview = true;
    // Not owned by the window: it edits the data module's query in place.
    empresa_ = DM()->QuEmpresa;

    auto* main = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    main->addWidget(PageControl1);
    criaCadastro();
    criaFiscal();
    cxFechar = new QPushButton(QStringLiteral("Fechar"), this);
    cxFechar->setObjectName(QStringLiteral("cxFechar"));
    cxFechar->setToolTip(QStringLiteral("Fechar"));
    main->addWidget(cxFechar, 0, Qt::AlignRight);
    ligaEventos();

    ScaleToUser(this, ScaleRule::Wide1024);
    // The city combo lists from QuCidade, so that query is opened here if it is still closed.
    if (!DM()->QuCidade->Active())
        DM()->QuCidade->Open();
    // A pending edit of the row (the first run's) is kept; otherwise the row is read again.
    if (empresa_->State() == dsBrowse || !empresa_->Active()) {
        empresa_->Close();
        empresa_->Open();
    }
    // Runs after the reopen so it sees the stored numbers. A stored CNPJ or CPF becomes read-only
    // and grey, and Shift+F3 in FormKeyDown unlocks it again.
    travaDocumentos();
    setWindowState(wsMaximized);
    Show();
}

TDBNavigator* TFrmEmpresa::navegador(QWidget* parent, const QString& name)
{
    auto* n = new TDBNavigator(parent, name);
    n->setDataSource(DM()->DsEmpresa);
    n->setVisibleButtons({TDBNavigator::nbEdit, TDBNavigator::nbPost, TDBNavigator::nbCancel});
    n->setHint(TDBNavigator::nbEdit, QStringLiteral("Alterar"));
    n->setHint(TDBNavigator::nbPost, QStringLiteral("Gravar"));
    n->setHint(TDBNavigator::nbCancel, QStringLiteral("Cancelar"));
    // Only the post button is taken over. Setting handled = true replaces the plain post with
    // Salvar, so the bank defaults and document checks run first. Edit and cancel keep their
    // normal behaviour.
    n->OnButtonClick = [this](int button, bool& handled) {
        if (button != TDBNavigator::nbPost)
            return;
        handled = true;
        Salvar(true);
    };
    return n;
}

// nav receives the new navigator so the caller's member is set. The returned widget is the
// scrolled content, which gets the caller's layout.
QWidget* TFrmEmpresa::pagina(const QString& name, const QString& caption, TDBNavigator*& nav, const QString& navName)
{
    // Each tab: its navigator, then its fields, which scroll on a short screen.
    auto* page = new QWidget(PageControl1);
    page->setObjectName(name + QStringLiteral("Pagina"));
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    nav = navegador(page, navName);
    pageLayout->addWidget(nav, 0, Qt::AlignLeft);
    auto* content = new QWidget(page);
    content->setObjectName(name);
    pageLayout->addWidget(scrollArea(content, name + QStringLiteral("Rolagem")), 1);
    PageControl1->addTab(page, caption);
    return content;
}

void TFrmEmpresa::criaCadastro()
{
    auto* cadastro = pagina(QStringLiteral("TabCadastrar"), QStringLiteral("C&adastrar"), DBNavigator1,
                            QStringLiteral("DBNavigator1"));
    auto* layout = new QVBoxLayout(cadastro);
    auto* nota = new QLabel(
        QStringLiteral("As informações aqui inseridas, serão as mesmas impressas nos comprovantes /p seus clientes."),
        cadastro);
    nota->setObjectName(QStringLiteral("LabelNota"));
    layout->addWidget(nota);
    auto* campos = new QFormLayout();
    layout->addLayout(campos);
    layout->addStretch(1);
    // The masks the window types the numbers through; the row keeps the digits only.
    FormRows rows(cadastro, campos, DM()->DsEmpresa);
    rows.add({
        {"DBEditNOMEMP", "Nome:", "NOMEMP", {}, &DBEditNOMEMP},
        {"DBEditRAZEMP", "Razão:", "RAZEMP", {}, &DBEditRAZEMP},
        {"DBEditCNPEMP", "CNPJ:", "CNPEMP", masked("99.999.999/9999-99;0;_"), &DBEditCNPEMP},
        {"DBEditIEEMP", "IE:", "IEEMP", {}, &DBEditIEEMP},
        {"DBEditCPFEMP", "CPF:", "CPFEMP", masked("999999999-99;0;"), &DBEditCPFEMP},
        {"DBEditENDEMP", "Endereço:", "ENDEMP", {}, &DBEditENDEMP},
        {"DBEditCOMEMP", "Complento:", "COMEMP", {}, &DBEditCOMEMP},
        {"DBEditNUMEMP", "Número:", "NUMEMP", {}, &DBEditNUMEMP},
        {"DBEditBAIEMP", "Bairro:", "BAIEMP", {}, &DBEditBAIEMP},
    });
    // The city row is added through the same FormRows, so it appears between the Bairro and CEP
    // rows.
    criaCidade(rows);
    rows.add({
        {"DBEditCEPEMP", "CEP:", "CEPEMP", masked("99999-999;0;_"), &DBEditCEPEMP},
        {"DBEditRESEMP", "Responsável:", "RESEMP", {}, &DBEditRESEMP},
        {"DBEditTELEMP", "Telefone:", "TELEMP", masked("(99)99999-9999;0;"), &DBEditTELEMP},
        {"DBEditFAXEMP", "Celular:", "FAXEMP", masked("(99)99999-9999;0;"), &DBEditFAXEMP},
        {"DBEditEMAEMP", "Email:", "EMAEMP", {}, &DBEditEMAEMP},
        {"DBEditCNPJCPFCONTADOR", "CNPJ/CPF Contador:", "CNPJCPFCONTADOR", {}, &DBEditCNPJCPFCONTADOR},
    });
    // Kept so MostraContador can hide the label together with its edit.
    LabelContador = rows.label(DBEditCNPJCPFCONTADOR);
    LabelContador->setObjectName(QStringLiteral("LabelContador"));
}

void TFrmEmpresa::criaCidade(FormRows& rows)
{
    // The company's state is a column of its own query (looked up through CODCID), not the
    // city register's state list the people registers show.
    DBLookupComboBoxCODCID = new TDBLookupComboBox(rows.parent(), QStringLiteral("DBLookupComboBoxCODCID"));
    DBLookupComboBoxCODCID->setListSource(DM()->DsCidade);
    DBLookupComboBoxCODCID->setKeyField(QStringLiteral("CODCID"));
    DBLookupComboBoxCODCID->setListField(QStringLiteral("NOMCID"));
    DBLookupComboBoxCODCID->setDataSource(rows.source());
    DBLookupComboBoxCODCID->setDataField(QStringLiteral("CODCID"));
    // ufempresa arrives through CODCID. The edit only shows it: it is read-only and takes no
    // focus.
    DBEditUFCID = new TDBEdit(rows.parent(), QStringLiteral("DBEditUFCID"), rows.source(), QStringLiteral("ufempresa"));
    DBEditUFCID->setReadOnly(true);
    DBEditUFCID->setFocusPolicy(Qt::NoFocus);
    DBEditUFCID->setMaximumWidth(40);
    cxConsultaCidade = new QPushButton(QStringLiteral("..."), rows.parent());
    cxConsultaCidade->setObjectName(QStringLiteral("cxConsultaCidade"));
    cxConsultaCidade->setToolTip(QStringLiteral("Consulta Cidade"));
    rows.addWidgets(QStringLiteral("Cidade:"), {DBLookupComboBoxCODCID, DBEditUFCID, cxConsultaCidade});
    // The row's label is looked up through the combo's parent container. When it is found, its
    // buddy links the label's mnemonic to the combo.
    if (auto* label = rows.label(DBLookupComboBoxCODCID->parentWidget()))
        label->setBuddy(DBLookupComboBoxCODCID);
}

QFormLayout* TFrmEmpresa::grupo(QWidget* parent, const QString& name, const QString& caption)
{
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    // The parent must already have a layout; criaFiscal creates one before its first call here.
    parent->layout()->addWidget(box);
    return new QFormLayout(box);
}

void TFrmEmpresa::criaFiscal()
{
    auto* fiscal = pagina(QStringLiteral("TabConfiguracaoFiscal"), QStringLiteral("&Configuração Fiscal"), DBNavigator2,
                          QStringLiteral("DBNavigator2"));
    auto* layout = new QVBoxLayout(fiscal);
    TDataSource* ds = DM()->DsEmpresa;

    QFormLayout* servico = grupo(fiscal, QStringLiteral("GroupServico"), QStringLiteral("Dados de Prestação de Serviço (NFS-e)"));
    FormRows(servico->parentWidget(), servico, ds).add({
        {"DBEditcListServ", "Cód. Atividade \"cListServ\":", "cListServ", FieldOptions{}.withHint("Código de Atividade - ISS"), &DBEditcListServ},
        {"DBEditIMEMP", "IM:", "IMEMP", {}, &DBEditIMEMP},
        {"DBEditCNAEEMP", "CNAE:", "CNAEEMP", FieldOptions{}.withHint("Código IBGE- CNAE"), &DBEditCNAEEMP},
        {"DBEditALISERVEMP", "Alíq. ISS:", "ALISERVEMP", {}, &DBEditALISERVEMP},
    });
    cxListaServicos = new QPushButton(QStringLiteral("Lista de Serviços"), servico->parentWidget());
    cxListaServicos->setObjectName(QStringLiteral("cxListaServicos"));
    cxConsultaCNAE = new QPushButton(QStringLiteral("Consulta CNAE"), servico->parentWidget());
    cxConsultaCNAE->setObjectName(QStringLiteral("cxConsultaCNAE"));
    // The two public-page buttons share one form row.
    servico->addRow(cxListaServicos, cxConsultaCNAE);

    QFormLayout* nfe = grupo(fiscal, QStringLiteral("GroupNFe"), QStringLiteral("Dados da NF-e"));
    FormRows(nfe->parentWidget(), nfe, ds).add({
        {"DBComboBoxTIPEMP", "Tipo:", "TIPEMP", choices({QStringLiteral("Comércio"), QStringLiteral("Industria")}), nullptr, nullptr, &DBComboBoxTIPEMP},
        {"DBComboBoxREGIMEEMP", "Regime (CRT):", "REGIMEEMP", choices({SimplesNacional, QStringLiteral("Simples Nacional Com Excesso"), QStringLiteral("Regime Normal")}), nullptr, nullptr, &DBComboBoxREGIMEEMP},
    });

    QFormLayout* padrao = grupo(fiscal, QStringLiteral("GroupPadrao"), QStringLiteral("Configuração Padrão para NF-e"));
    FormRows rows(padrao->parentWidget(), padrao, ds);
    rows.add({
        {"DBComboBoxCSTICMS", "CST ICMS:", "CSTICMS", choices(itensCSTICMS()), nullptr, nullptr, &DBComboBoxCSTICMS},
        {"DBComboBoxCSTPIS", "CST PIS:", "CSTPIS", choices(itensCSTPIS()), nullptr, nullptr, &DBComboBoxCSTPIS},
        {"DBEditALIPISEMP", "Alíq.:", "ALIPISEMP", {}, &DBEditALIPISEMP},
        {"DBComboBoxCSTCOFINS", "CST COFINS:", "CSTCOFINS", choices(itensCSTCOFINS()), nullptr, nullptr, &DBComboBoxCSTCOFINS},
        {"DBEditALICOFINSEMP", "Alíq.:", "ALICOFINSEMP", {}, &DBEditALICOFINSEMP},
        {"DBEditALISNEMP", "A.SN:", "ALISNEMP", FieldOptions{}.withHint("Alíquota do SIMPLES NACIONAL com direito a crédito de ICMS."), &DBEditALISNEMP},
        {"DBEditIESTEMP", "IE ST:", "IESTEMP", {}, &DBEditIESTEMP},
        {"DBComboBoxCSOSN", "CSOSN:", "CSOSN", choices(itensCSOSN()), nullptr, nullptr, &DBComboBoxCSOSN},
    });
    // Kept so aplicaRegime and RegimeExit can show or hide this label together with the A.SN
    // field.
    LabelALISNEMP = rows.label(DBEditALISNEMP);
    LabelALISNEMP->setObjectName(QStringLiteral("LabelALISNEMP"));
    layout->addStretch(1);
}

void TFrmEmpresa::ligaEventos()
{
    bind(cxFechar, &QPushButton::clicked, this, [this] { cxFecharClick(); });
    bind(cxConsultaCidade, &QPushButton::clicked, this,
         [] { FormCatalog::instance().openItem(QStringLiteral("Cidades1")); });
    bind(cxListaServicos, &QPushButton::clicked, this,
         [] { SystemServices::instance().openUrl(QUrl(PaginaListaServicos)); });
    bind(cxConsultaCNAE, &QPushButton::clicked, this, [] { SystemServices::instance().openUrl(QUrl(PaginaCNAE)); });
    // Activating any of these five combos runs RegimeChange, which reads REGIMEEMP from the row.
    // So under Simples Nacional, choosing a CST also zeroes the rates again.
    for (TDBComboBox* c : {DBComboBoxREGIMEEMP, DBComboBoxCSTICMS, DBComboBoxCSTPIS, DBComboBoxCSTCOFINS, DBComboBoxCSOSN})
        bind(c, &QComboBox::activated, this, [this] { RegimeChange(); });
    // Leaving the regime or CSOSN combo runs the fuller RegimeExit, which also rewrites the CST
    // fields.
    aoSair(DBComboBoxREGIMEEMP, [this] { RegimeExit(); });
    aoSair(DBComboBoxCSOSN, [this] { RegimeExit(); });
    aoSair(DBEditCNPEMP, [this] { validaCNPJ(); });
    aoSair(DBEditCPFEMP, [this] { validaCPF(); });
    cep_ = new AddressLookup(this, empresa_, {"CEPEMP", "ENDEMP", "BAIEMP", "COMEMP", "CODCID"});
    // ReleCidades runs before the lookup sets the city, and MostraContador runs after the fill, so
    // the accountant field follows the state of the city the postal code gave.
    cep_->beforeCity = [] { ReleCidades(); };
    cep_->afterFill = [this] { MostraContador(); };
    aoSair(DBEditCEPEMP, [this] { cep_->postalCodeLeft(); });
    aoSair(DBLookupComboBoxCODCID, [this] { MostraContador(); });
    bind(DBLookupComboBoxCODCID, &QComboBox::activated, this, [this] { MostraContador(); });
    // The state beside the city is looked up through CODCID: a new city shows its own state at
    // once (setting the edit read-only again reads its field anew).
    bind(DM()->DsEmpresa, &TDataSource::recordChanged, this, [this](TField* f) {
        if (f && f->FieldName().compare(QLatin1String("CODCID"), Qt::CaseInsensitive) == 0)
            DBEditUFCID->setReadOnly(true);
    });
    aoSair(DBEditALISERVEMP, [this] {
        TField* f = empresa_->FieldByName(QStringLiteral("ALISERVEMP"));
        // The rate is rounded to two places only while editing, and only when it is not null;
        // Salvar later turns a null rate into 0.
        if (editando() && !f->IsNull())
            f->setAsFloat(Arredonda(f->AsFloat(), 2));
    });
    aoSair(DBEditIESTEMP, [this] {
        // The notice appears only when something was typed, and it does not clear the field.
        if (editando() && !DBEditIESTEMP->text().trimmed().isEmpty())
            ShowMessage(QStringLiteral("Caso não tenha INSCRIÇÃO ESTADUAL SUBSTITUIÇÃO TRIBUTÁRIA (Auxiliar) deixar "
                                       "esta campo em branco."));
    });
    bind(DBEditFAXEMP, &QLineEdit::returnPressed, this, [this] {
        if (!editando())
            return;
        // Enter in the Celular field pushes its text into the row and saves with peloNavegador
        // false, so BancoDigitoAge3 and BANCOESPECIE3 are left as they are.
        DBEditFAXEMP->UpdateRecord();
        Salvar(false);
    });
}

TFrmEmpresa::~TFrmEmpresa() = default;

void TFrmEmpresa::aoSair(QWidget* widget, std::function<void()> handler)
{
    onExit(widget, std::move(handler));
}

bool TFrmEmpresa::ConsultandoCEP() const
{
    return cep_->pending();
}

void TFrmEmpresa::validaCNPJ()
{
    // A locked field is skipped, so a stored number is not checked again. The check receives the
    // digits without the mask.
    if (!DBEditCNPEMP->ReadOnly())
        ValidaCNPJ(DBEditCNPEMP->UnmaskedText(), DBEditCNPEMP);
}

void TFrmEmpresa::validaCPF()
{
    if (!DBEditCPFEMP->ReadOnly())
        ValidaCPF(DBEditCPFEMP->UnmaskedText(), DBEditCPFEMP);
}

bool TFrmEmpresa::editando() const
{
    return empresa_->Editing();
}

void TFrmEmpresa::travaDocumentos()
{
    // Whitespace-only text counts as empty and leaves the field writable.
    const bool cnpj = !empresa_->FieldByName(QStringLiteral("CNPEMP"))->AsString().trimmed().isEmpty();
    const bool cpf = !empresa_->FieldByName(QStringLiteral("CPFEMP"))->AsString().trimmed().isEmpty();
    if (cnpj)
        liberaEdit(DBEditCNPEMP, false);
    if (cpf)
        liberaEdit(DBEditCPFEMP, false);
}

void TFrmEmpresa::FormShow()
{
    // Applies the stored regime's locks and the accountant field's visibility. On a first access
    // with the row idle, it starts an insert when the table is empty and an edit otherwise.
    aplicaRegime(empresa_->FieldByName(QStringLiteral("REGIMEEMP"))->AsString() == SimplesNacional);
    MostraContador();
    if (primeiroAcesso_ && empresa_->State() == dsBrowse) {
        if (empresa_->IsEmpty())
            empresa_->Append();
        else
            empresa_->Edit();
        DBEditNOMEMP->setFocus();
    }
}

void TFrmEmpresa::aplicaRegime(bool simples)
{
    // Simples Nacional locks PIS and COFINS and shows A.SN as writable and yellow. Any other
    // regime unlocks PIS and COFINS and hides A.SN read-only, leaving its colour unchanged.
    liberaEdit(DBEditALIPISEMP, !simples);
    liberaEdit(DBEditALICOFINSEMP, !simples);
    DBEditALISNEMP->setReadOnly(!simples);
    if (simples)
        pinta(DBEditALISNEMP, AmareloClaro);
    DBEditALISNEMP->setVisible(simples);
    LabelALISNEMP->setVisible(simples);
}

void TFrmEmpresa::MostraContador()
{
    // Shown only for BA, compared trimmed and in upper case, so " ba " also counts. A closed query
    // hides the field.
    const bool ba = empresa_->Active()
                    && empresa_->FieldByName(QStringLiteral("ufempresa"))->AsString().trimmed().toUpper()
                           == QLatin1String("BA");
    DBEditCNPJCPFCONTADOR->setVisible(ba);
    LabelContador->setVisible(ba);
}

void TFrmEmpresa::RegimeChange()
{
    // The colours follow the regime at once, even outside editing; the values below change only
    // while editing.
    const bool simples = empresa_->FieldByName(QStringLiteral("REGIMEEMP"))->AsString() == SimplesNacional;
    liberaEdit(DBEditALIPISEMP, !simples);
    liberaEdit(DBEditALICOFINSEMP, !simples);
    if (!simples || !editando())
        return;
    empresa_->FieldByName(QStringLiteral("ALIPISEMP"))->setAsFloat(0);
    empresa_->FieldByName(QStringLiteral("ALICOFINSEMP"))->setAsFloat(0);
    empresa_->FieldByName(QStringLiteral("ALISERVEMP"))->setAsFloat(0);
    TField* csosn = empresa_->FieldByName(QStringLiteral("CSOSN"));
    // An empty CSOSN becomes 102, and a CSOSN already chosen is kept.
    if (csosn->IsNull())
        csosn->setAsString(QStringLiteral("102"));
}

void TFrmEmpresa::RegimeExit()
{
    if (!editando())
        return;
    const QString regime = empresa_->FieldByName(QStringLiteral("REGIMEEMP"))->AsString();
    // Simples Nacional overwrites the PIS and COFINS rates and the CST fields with fixed values,
    // even when others were chosen. The other two regimes only hide A.SN. Any other text,
    // including empty, changes nothing.
    if (regime == SimplesNacional) {
        empresa_->FieldByName(QStringLiteral("ALIPISEMP"))->setAsFloat(0);
        empresa_->FieldByName(QStringLiteral("ALICOFINSEMP"))->setAsFloat(0);
        empresa_->FieldByName(QStringLiteral("CSTPIS"))->setAsString(QStringLiteral("99 Outras Operações"));
        empresa_->FieldByName(QStringLiteral("CSTCOFINS"))->setAsString(QStringLiteral("99 Outras Operações"));
        empresa_->FieldByName(QStringLiteral("CSTICMS"))->setAsString(QStringLiteral("41 - Não tributada;"));
        empresa_->FieldByName(QStringLiteral("STISS"))->setAsString(QStringLiteral("4-Isenta"));
        aplicaRegime(true);
        TField* sn = empresa_->FieldByName(QStringLiteral("ALISNEMP"));
        if (sn->IsNull())
            sn->setAsFloat(0);
    } else if (regime == QLatin1String("Simples Nacional Com Excesso") || regime == QLatin1String("Regime Normal")) {
        DBEditALISNEMP->setReadOnly(true);
        DBEditALISNEMP->setVisible(false);
        LabelALISNEMP->setVisible(false);
    }
}

void TFrmEmpresa::Salvar(bool peloNavegador)
{
    if (!editando())
        return;
    // vazio treats null and empty text alike, while nulo checks only for null, so an empty string
    // in BANCOESPECIE is kept.
    auto vazio = [this](const char* column) {
        TField* f = empresa_->FieldByName(QString::fromLatin1(column));
        return f->IsNull() || f->AsString().isEmpty();
    };
    auto nulo = [this](const char* column) { return empresa_->FieldByName(QString::fromLatin1(column))->IsNull(); };
    auto poe = [this](const char* column, const QString& value) {
        empresa_->FieldByName(QString::fromLatin1(column))->setAsString(value);
    };
    // What the controls hold reaches the row before the defaults are decided.
    for (TDBEdit* e : findChildren<TDBEdit*>())
        e->UpdateRecord();
    // The checks of leaving the fields run again: a number refused there is never stored.
    validaCNPJ();
    validaCPF();
    // The first bank set always gets its defaults. The set with suffix 3 gets them only from the
    // navigator or Fechar, not from Enter in Celular or from F6.
    if (vazio("BancoDigitoAge"))
        poe("BancoDigitoAge", QStringLiteral("0"));
    if (peloNavegador && vazio("BancoDigitoAge3"))
        poe("BancoDigitoAge3", QStringLiteral("0"));
    if (nulo("ALISERVEMP"))
        empresa_->FieldByName(QStringLiteral("ALISERVEMP"))->setAsFloat(0);
    if (nulo("BANCOESPECIE"))
        poe("BANCOESPECIE", QStringLiteral("DM"));
    if (peloNavegador && nulo("BANCOESPECIE3"))
        poe("BANCOESPECIE3", QStringLiteral("DM"));
    // Post is the only write; every step above only fills fields of the pending row.
    empresa_->Post();
}

void TFrmEmpresa::cxFecharClick()
{
    // Outside editing Salvar returns at once, so the window still closes.
    Salvar(true);
    Close();
}

void TFrmEmpresa::FormClose(TCloseAction& action)
{
    // "Fechar" has saved already; any other way out drops the pending edit.
    if (editando())
        empresa_->Cancel();
    action = caFree;
    // The copy is cleared first, so the product register opens once per window; guarded wraps that
    // opening.
    if (primeiroAcesso_) {
        primeiroAcesso_ = false;
        guarded([] { FormCatalog::instance().openItem(QStringLiteral("Produtos1")); });
    }
}

void TFrmEmpresa::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    QWidget* focus = QApplication::focusWidget();
    // Alt+F4 is consumed and closes through Close, so FormClose still cancels and frees the
    // window.
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
        return;
    }
    // Shift+F3 returns even when the focus is elsewhere, so it never reaches the switch below. It
    // unlocks only the CNPJ or CPF field that has the focus.
    if (key == Qt::Key_F3 && (shift & Qt::ShiftModifier)) {
        if (focus == DBEditCNPEMP || focus == DBEditCPFEMP) {
            liberaEdit(static_cast<TDBEdit*>(focus), true);
            key = 0;
        }
        return;
    }
    switch (key) {
    case Qt::Key_Escape:
        // Escape is consumed only when it cancels an edit; in browse mode it is left to the form.
        if (editando()) {
            empresa_->Cancel();
            key = 0;
        }
        break;
    case Qt::Key_F6:
        key = 0;
        if (auto* e = qobject_cast<TDBEdit*>(focus))
            e->UpdateRecord();
        Salvar(false);
        break;
    case Qt::Key_F7:
        key = 0;
        // Nothing happens when an edit or insert is already under way.
        if (empresa_->State() == dsBrowse) {
            // The table holds one row; a database without it gets it here.
            if (empresa_->IsEmpty())
                empresa_->Append();
            else
                empresa_->Edit();
        }
        break;
    default: break;
    }
}

void registerEmpresaForm()
{
    // Registers the window under the item name "Empresa1", the name openItem uses for it.
    FormCatalog::instance().add<TFrmEmpresa>(QStringLiteral("Empresa1"), QStringLiteral("TFrmEmpresa"));
}

} // namespace zedmar
