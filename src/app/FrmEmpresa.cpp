#include "app/FrmEmpresa.h"

#include "platform/forms/FormCatalog.h"
#include "app/FrmPrincipal.h"
#include "app/Funcoes.h"
#include "data/Cidades.h"
#include "data/DM.h"
#include "platform/core/IniFile.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/forms/TMenuItem.h"
#include "platform/services/AddressLookup.h"
#include "platform/services/Session.h"
#include "platform/os/SystemServices.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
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

bool g_primeiroAcesso = false;

const QString SimplesNacional = QStringLiteral("Simples Nacional");
const QColor AmareloClaro(255, 255, 225);
const QColor Cinza(224, 224, 224);

// Default of config.ini [CONFIGURACOES] ENDERECOCEP: a public postal-code service that answers
// one JSON object per code ({"logradouro", "bairro", "complemento", "ibge", ...} or
// {"erro": true} for an unknown code).
const QString EnderecoCEPPadrao = QStringLiteral("https://viacep.com.br/ws/%1/json/");
// The public pages of the NFS-e group: the federal list of services and the CNAE search.
const QString PaginaListaServicos = QStringLiteral("https://www.gov.br/nfse/pt-br/biblioteca/documentacao-tecnica");
const QString PaginaCNAE = QStringLiteral("https://concla.ibge.gov.br/busca-online-cnae.html");

const QStringList& itensCSTICMS()
{
    static const QStringList items = {
        QStringLiteral("00 - Tributada integralmente;"),
        QStringLiteral("10 - Tributada e com cobrança do ICMS por substituição tributária;"),
        QStringLiteral("20 - Com redução de base de cálculo;"),
        QStringLiteral("30 - Isenta ou não tributada e com cobrança do ICMS por substituição tributária;"),
        QStringLiteral("40 - Isenta;"),
        QStringLiteral("41 - Não tributada;"),
        QStringLiteral("50 - Suspensão;"),
        QStringLiteral("51 - Diferimento;"),
        QStringLiteral("60 - ICMS cobrado anteriormente por substituição tributária;"),
        QStringLiteral("61 - Tributação monofásica sobre combustíveis com ICMS cobrado anteriormente;"),
        QStringLiteral("70 - Com redução de base de cálculo e cobrança do ICMS por substituição tributária;"),
        QStringLiteral("90 - Outros.")};
    return items;
}

const QStringList& itensCSTPIS()
{
    static const QStringList items = {
        QStringLiteral("01 Op.Trib. (BC = valor da op. alíq. normal (cumulativo/não cumulativo)"),
        QStringLiteral("02 Op.Trib. (BC = valor da op. (alíq. diferenciada))."),
        QStringLiteral("03 Op.Trib. (BC = quantidade vendida x alíq. por unidade de produto)."),
        QStringLiteral("04 Op.Trib. (tributação monofásica (alíquota zero))."),
        QStringLiteral("06 Op.Trib. (alíquota zero)."),
        QStringLiteral("07 Op. Isenta da Contribuição."),
        QStringLiteral("08 Op. Sem Incidência da Contribuição."),
        QStringLiteral("09 Op. com Suspensão da Contribuição."),
        QStringLiteral("49 Transferência de mercadorias ou remessas para depósito."),
        QStringLiteral("99 Outras Operações")};
    return items;
}

const QStringList& itensCSTCOFINS()
{
    static const QStringList items = {
        QStringLiteral("01 Op. Trib. (BC = valor da op. (alíq. normal (cumulativo/não cumulativo)"),
        QStringLiteral("02 Op. Trib. (BC = valor da operação (alíquota diferenciada))."),
        QStringLiteral("03 Op. Trib. (BC = quantidade vendida (alíq. por unidade de produto))."),
        QStringLiteral("04 Op. Trib. (tributação monofásica (alíquota zero))."),
        QStringLiteral("06 Operação Tributável (alíquota zero)."),
        QStringLiteral("07 Operação Isenta da Contribuição."),
        QStringLiteral("08 Operação Sem Incidência da Contribuição."),
        QStringLiteral("09 Operação com Suspensão da Contribuição."),
        QStringLiteral("49 Transferência de mercadorias ou remessas para depósito."),
        QStringLiteral("99 Outras Operações")};
    return items;
}

void pinta(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, color);
    widget->setPalette(palette);
}

void liberaEdit(TDBEdit* edit, bool writable)
{
    edit->setReadOnly(!writable);
    pinta(edit, writable ? AmareloClaro : Cinza);
}

} // namespace

void TFrmEmpresa::setPrimeiroAcesso(bool primeiro) { g_primeiroAcesso = primeiro; }
bool TFrmEmpresa::primeiroAcessoPendente() { return g_primeiroAcesso; }

TFrmEmpresa::TFrmEmpresa(QWidget* owner) : TForm(owner, QStringLiteral("FrmEmpresa"))
{
    primeiroAcesso_ = g_primeiroAcesso;
    setCaption(QStringLiteral("Empresa"));
    setFormStyle(fsMDIChild);
    KeyPreview = true;
    TDM* dm = DM();
    empresa_ = dm->QuEmpresa;
    TDataSource* ds = dm->DsEmpresa;

    // The masks the window types the numbers through; the row keeps the digits only.
    empresa_->FieldByName(QStringLiteral("CNPEMP"))->setEditMask(QStringLiteral("99.999.999/9999-99;0;_"));
    empresa_->FieldByName(QStringLiteral("CPFEMP"))->setEditMask(QStringLiteral("999999999-99;0;"));
    empresa_->FieldByName(QStringLiteral("CEPEMP"))->setEditMask(QStringLiteral("99999-999;0;_"));
    empresa_->FieldByName(QStringLiteral("TELEMP"))->setEditMask(QStringLiteral("(99)99999-9999;0;"));
    empresa_->FieldByName(QStringLiteral("FAXEMP"))->setEditMask(QStringLiteral("(99)99999-9999;0;"));

    auto* main = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    main->addWidget(PageControl1);

    auto edit = [&](QWidget* parent, const QString& field) {
        auto* e = new TDBEdit(parent, QStringLiteral("DBEdit") + field);
        e->setDataSource(ds);
        e->setDataField(field);
        return e;
    };
    auto combo = [&](QWidget* parent, const QString& field, const QStringList& items) {
        auto* c = new TDBComboBox(parent, QStringLiteral("DBComboBox") + field);
        c->setItems(items);
        c->setDataSource(ds);
        c->setDataField(field);
        return c;
    };
    auto navigator = [&](QWidget* parent, const QString& name) {
        auto* n = new TDBNavigator(parent, name);
        n->setDataSource(ds);
        n->setVisibleButtons({TDBNavigator::nbEdit, TDBNavigator::nbPost, TDBNavigator::nbCancel});
        n->setHint(TDBNavigator::nbEdit, QStringLiteral("Alterar"));
        n->setHint(TDBNavigator::nbPost, QStringLiteral("Gravar"));
        n->setHint(TDBNavigator::nbCancel, QStringLiteral("Cancelar"));
        n->OnButtonClick = [this](int button, bool& handled) {
            if (button != TDBNavigator::nbPost)
                return;
            handled = true;
            Salvar(true);
        };
        return n;
    };

    // ---- tab "Cadastrar"
    // Each tab: its navigator, then its fields, which scroll on a short screen.
    auto pagina = [&](const QString& name, const QString& caption, TDBNavigator*& nav, const QString& navName) {
        auto* page = new QWidget(PageControl1);
        page->setObjectName(name + QStringLiteral("Pagina"));
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        nav = navigator(page, navName);
        pageLayout->addWidget(nav, 0, Qt::AlignLeft);
        auto* content = new QWidget(page);
        content->setObjectName(name);
        pageLayout->addWidget(scrollArea(content, name + QStringLiteral("Rolagem")), 1);
        PageControl1->addTab(page, caption);
        return content;
    };
    auto* cadastro = pagina(QStringLiteral("TabCadastrar"), QStringLiteral("C&adastrar"), DBNavigator1,
                            QStringLiteral("DBNavigator1"));
    auto* cadLayout = new QVBoxLayout(cadastro);
    auto* nota = new QLabel(
        QStringLiteral("As informações aqui inseridas, serão as mesmas impressas nos comprovantes /p seus clientes."),
        cadastro);
    nota->setObjectName(QStringLiteral("LabelNota"));
    cadLayout->addWidget(nota);
    auto* grid = new QGridLayout();
    cadLayout->addLayout(grid);
    int row = 0;
    auto addRow = [&](QGridLayout* g, int& r, const QString& caption, QWidget* w, const QString& name = {}) {
        auto* label = new QLabel(caption, w->parentWidget());
        if (!name.isEmpty())
            label->setObjectName(name);
        label->setBuddy(w);
        g->addWidget(label, r, 0);
        g->addWidget(w, r, 1);
        ++r;
        return label;
    };
    DBEditNOMEMP = edit(cadastro, QStringLiteral("NOMEMP"));
    addRow(grid, row, QStringLiteral("Nome:"), DBEditNOMEMP);
    DBEditRAZEMP = edit(cadastro, QStringLiteral("RAZEMP"));
    addRow(grid, row, QStringLiteral("Razão:"), DBEditRAZEMP);
    DBEditCNPEMP = edit(cadastro, QStringLiteral("CNPEMP"));
    addRow(grid, row, QStringLiteral("CNPJ:"), DBEditCNPEMP);
    DBEditIEEMP = edit(cadastro, QStringLiteral("IEEMP"));
    addRow(grid, row, QStringLiteral("IE:"), DBEditIEEMP);
    DBEditCPFEMP = edit(cadastro, QStringLiteral("CPFEMP"));
    addRow(grid, row, QStringLiteral("CPF:"), DBEditCPFEMP);
    DBEditENDEMP = edit(cadastro, QStringLiteral("ENDEMP"));
    addRow(grid, row, QStringLiteral("Endereço:"), DBEditENDEMP);
    DBEditCOMEMP = edit(cadastro, QStringLiteral("COMEMP"));
    addRow(grid, row, QStringLiteral("Complento:"), DBEditCOMEMP);
    DBEditNUMEMP = edit(cadastro, QStringLiteral("NUMEMP"));
    addRow(grid, row, QStringLiteral("Número:"), DBEditNUMEMP);
    DBEditBAIEMP = edit(cadastro, QStringLiteral("BAIEMP"));
    addRow(grid, row, QStringLiteral("Bairro:"), DBEditBAIEMP);

    auto* cidade = new QWidget(cadastro);
    auto* cidadeLayout = new QHBoxLayout(cidade);
    cidadeLayout->setContentsMargins(0, 0, 0, 0);
    DBLookupComboBoxCODCID = new TDBLookupComboBox(cidade, QStringLiteral("DBLookupComboBoxCODCID"));
    DBLookupComboBoxCODCID->setListSource(dm->DsCidade);
    DBLookupComboBoxCODCID->setKeyField(QStringLiteral("CODCID"));
    DBLookupComboBoxCODCID->setListField(QStringLiteral("NOMCID"));
    DBLookupComboBoxCODCID->setDataSource(ds);
    DBLookupComboBoxCODCID->setDataField(QStringLiteral("CODCID"));
    cidadeLayout->addWidget(DBLookupComboBoxCODCID, 1);
    DBEditUFCID = new TDBEdit(cidade, QStringLiteral("DBEditUFCID"));
    DBEditUFCID->setDataSource(ds);
    DBEditUFCID->setDataField(QStringLiteral("ufempresa"));
    DBEditUFCID->setReadOnly(true);
    DBEditUFCID->setFocusPolicy(Qt::NoFocus);
    DBEditUFCID->setMaximumWidth(40);
    cidadeLayout->addWidget(DBEditUFCID);
    cxConsultaCidade = new QPushButton(QStringLiteral("..."), cidade);
    cxConsultaCidade->setObjectName(QStringLiteral("cxConsultaCidade"));
    cxConsultaCidade->setToolTip(QStringLiteral("Consulta Cidade"));
    cidadeLayout->addWidget(cxConsultaCidade);
    {
        auto* label = new QLabel(QStringLiteral("Cidade:"), cadastro);
        label->setBuddy(DBLookupComboBoxCODCID);
        grid->addWidget(label, row, 0);
        grid->addWidget(cidade, row, 1);
        ++row;
    }

    DBEditCEPEMP = edit(cadastro, QStringLiteral("CEPEMP"));
    addRow(grid, row, QStringLiteral("CEP:"), DBEditCEPEMP);
    DBEditRESEMP = edit(cadastro, QStringLiteral("RESEMP"));
    addRow(grid, row, QStringLiteral("Responsável:"), DBEditRESEMP);
    DBEditTELEMP = edit(cadastro, QStringLiteral("TELEMP"));
    addRow(grid, row, QStringLiteral("Telefone:"), DBEditTELEMP);
    DBEditFAXEMP = edit(cadastro, QStringLiteral("FAXEMP"));
    addRow(grid, row, QStringLiteral("Celular:"), DBEditFAXEMP);
    DBEditEMAEMP = edit(cadastro, QStringLiteral("EMAEMP"));
    addRow(grid, row, QStringLiteral("Email:"), DBEditEMAEMP);
    DBEditCNPJCPFCONTADOR = edit(cadastro, QStringLiteral("CNPJCPFCONTADOR"));
    LabelContador = addRow(grid, row, QStringLiteral("CNPJ/CPF Contador:"), DBEditCNPJCPFCONTADOR,
                           QStringLiteral("LabelContador"));
    cadLayout->addStretch(1);

    // ---- tab "Configuração Fiscal"
    auto* fiscal = pagina(QStringLiteral("TabConfiguracaoFiscal"), QStringLiteral("&Configuração Fiscal"), DBNavigator2,
                          QStringLiteral("DBNavigator2"));
    auto* fisLayout = new QVBoxLayout(fiscal);

    auto* servico = new QGroupBox(QStringLiteral("Dados de Prestação de Serviço (NFS-e)"), fiscal);
    servico->setObjectName(QStringLiteral("GroupServico"));
    fisLayout->addWidget(servico);
    auto* servGrid = new QGridLayout(servico);
    int servRow = 0;
    DBEditcListServ = edit(servico, QStringLiteral("cListServ"));
    DBEditcListServ->setToolTip(QStringLiteral("Código de Atividade - ISS"));
    addRow(servGrid, servRow, QStringLiteral("Cód. Atividade \"cListServ\":"), DBEditcListServ);
    DBEditIMEMP = edit(servico, QStringLiteral("IMEMP"));
    addRow(servGrid, servRow, QStringLiteral("IM:"), DBEditIMEMP);
    DBEditCNAEEMP = edit(servico, QStringLiteral("CNAEEMP"));
    DBEditCNAEEMP->setToolTip(QStringLiteral("Código IBGE- CNAE"));
    addRow(servGrid, servRow, QStringLiteral("CNAE:"), DBEditCNAEEMP);
    DBEditALISERVEMP = edit(servico, QStringLiteral("ALISERVEMP"));
    addRow(servGrid, servRow, QStringLiteral("Alíq. ISS:"), DBEditALISERVEMP);
    cxListaServicos = new QPushButton(QStringLiteral("Lista de Serviços"), servico);
    cxListaServicos->setObjectName(QStringLiteral("cxListaServicos"));
    cxConsultaCNAE = new QPushButton(QStringLiteral("Consulta CNAE"), servico);
    cxConsultaCNAE->setObjectName(QStringLiteral("cxConsultaCNAE"));
    servGrid->addWidget(cxListaServicos, servRow, 0);
    servGrid->addWidget(cxConsultaCNAE, servRow, 1);

    auto* nfe = new QGroupBox(QStringLiteral("Dados da NF-e"), fiscal);
    nfe->setObjectName(QStringLiteral("GroupNFe"));
    fisLayout->addWidget(nfe);
    auto* nfeGrid = new QGridLayout(nfe);
    int nfeRow = 0;
    DBComboBoxTIPEMP = combo(nfe, QStringLiteral("TIPEMP"), {QStringLiteral("Comércio"), QStringLiteral("Industria")});
    addRow(nfeGrid, nfeRow, QStringLiteral("Tipo:"), DBComboBoxTIPEMP);
    DBComboBoxREGIMEEMP = combo(nfe, QStringLiteral("REGIMEEMP"),
                                {SimplesNacional, QStringLiteral("Simples Nacional Com Excesso"),
                                 QStringLiteral("Regime Normal")});
    addRow(nfeGrid, nfeRow, QStringLiteral("Regime (CRT):"), DBComboBoxREGIMEEMP);

    auto* padrao = new QGroupBox(QStringLiteral("Configuração Padrão para NF-e"), fiscal);
    padrao->setObjectName(QStringLiteral("GroupPadrao"));
    fisLayout->addWidget(padrao);
    auto* padGrid = new QGridLayout(padrao);
    int padRow = 0;
    DBComboBoxCSTICMS = combo(padrao, QStringLiteral("CSTICMS"), itensCSTICMS());
    addRow(padGrid, padRow, QStringLiteral("CST ICMS:"), DBComboBoxCSTICMS);
    DBComboBoxCSTPIS = combo(padrao, QStringLiteral("CSTPIS"), itensCSTPIS());
    addRow(padGrid, padRow, QStringLiteral("CST PIS:"), DBComboBoxCSTPIS);
    DBEditALIPISEMP = edit(padrao, QStringLiteral("ALIPISEMP"));
    addRow(padGrid, padRow, QStringLiteral("Alíq.:"), DBEditALIPISEMP);
    DBComboBoxCSTCOFINS = combo(padrao, QStringLiteral("CSTCOFINS"), itensCSTCOFINS());
    addRow(padGrid, padRow, QStringLiteral("CST COFINS:"), DBComboBoxCSTCOFINS);
    DBEditALICOFINSEMP = edit(padrao, QStringLiteral("ALICOFINSEMP"));
    addRow(padGrid, padRow, QStringLiteral("Alíq.:"), DBEditALICOFINSEMP);
    DBEditALISNEMP = edit(padrao, QStringLiteral("ALISNEMP"));
    DBEditALISNEMP->setToolTip(QStringLiteral("Alíquota do SIMPLES NACIONAL com direito a crédito de ICMS."));
    LabelALISNEMP = addRow(padGrid, padRow, QStringLiteral("A.SN:"), DBEditALISNEMP, QStringLiteral("LabelALISNEMP"));
    DBEditIESTEMP = edit(padrao, QStringLiteral("IESTEMP"));
    addRow(padGrid, padRow, QStringLiteral("IE ST:"), DBEditIESTEMP);
    DBComboBoxCSOSN = combo(padrao, QStringLiteral("CSOSN"),
                            {QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103"), QStringLiteral("201"),
                             QStringLiteral("202"), QStringLiteral("203"), QStringLiteral("300"), QStringLiteral("400"),
                             QStringLiteral("500"), QStringLiteral("900")});
    addRow(padGrid, padRow, QStringLiteral("CSOSN:"), DBComboBoxCSOSN);
    fisLayout->addStretch(1);

    cxFechar = new QPushButton(QStringLiteral("Fechar"), this);
    cxFechar->setObjectName(QStringLiteral("cxFechar"));
    cxFechar->setToolTip(QStringLiteral("Fechar"));
    main->addWidget(cxFechar, 0, Qt::AlignRight);

    // ---- handlers
    bind(cxFechar, &QPushButton::clicked, this, [this] { cxFecharClick(); });
    bind(cxConsultaCidade, &QPushButton::clicked, this, [] {
        if (TFrmPrincipal* principal = FrmPrincipal())
            if (TMenuItem* item = principal->MenuItem(QStringLiteral("Cidades1")))
                item->Click();
    });
    bind(cxListaServicos, &QPushButton::clicked, this,
         [] { SystemServices::instance().openUrl(QUrl(PaginaListaServicos)); });
    bind(cxConsultaCNAE, &QPushButton::clicked, this, [] { SystemServices::instance().openUrl(QUrl(PaginaCNAE)); });
    for (TDBComboBox* c : {DBComboBoxREGIMEEMP, DBComboBoxCSTICMS, DBComboBoxCSTPIS, DBComboBoxCSTCOFINS, DBComboBoxCSOSN})
        bind(c, &QComboBox::activated, this, [this] { RegimeChange(); });
    aoSair(DBComboBoxREGIMEEMP, [this] { RegimeExit(); });
    aoSair(DBComboBoxCSOSN, [this] { RegimeExit(); });
    aoSair(DBEditCNPEMP, [this] {
        if (!DBEditCNPEMP->ReadOnly())
            ValidaCNPJ(DBEditCNPEMP->UnmaskedText(), DBEditCNPEMP);
    });
    aoSair(DBEditCPFEMP, [this] {
        if (!DBEditCPFEMP->ReadOnly())
            ValidaCPF(DBEditCPFEMP->UnmaskedText(), DBEditCPFEMP);
    });
    cep_ = new AddressLookup(this, empresa_, {"CEPEMP", "ENDEMP", "BAIEMP", "COMEMP", "CODCID"});
    cep_->beforeCity = [] { ReleCidades(); };
    cep_->afterFill = [this] { MostraContador(); };
    aoSair(DBEditCEPEMP, [this] { cep_->postalCodeLeft(); });
    aoSair(DBLookupComboBoxCODCID, [this] { MostraContador(); });
    bind(DBLookupComboBoxCODCID, &QComboBox::activated, this, [this] { MostraContador(); });
    // The state beside the city is looked up through CODCID: a new city shows its own state at
    // once (setting the edit read-only again reads its field anew).
    connect(ds, &TDataSource::recordChanged, this, [this](TField* f) {
        if (f && f->FieldName().compare(QLatin1String("CODCID"), Qt::CaseInsensitive) == 0)
            DBEditUFCID->setReadOnly(true);
    });
    aoSair(DBEditALISERVEMP, [this] {
        TField* f = empresa_->FieldByName(QStringLiteral("ALISERVEMP"));
        if (editando() && !f->IsNull())
            f->setAsFloat(Arredonda(f->AsFloat(), 2));
    });
    aoSair(DBEditIESTEMP, [this] {
        if (editando() && !DBEditIESTEMP->text().trimmed().isEmpty())
            ShowMessage(QStringLiteral("Caso não tenha INSCRIÇÃO ESTADUAL SUBSTITUIÇÃO TRIBUTÁRIA (Auxiliar) deixar "
                                       "esta campo em branco."));
    });
    bind(DBEditFAXEMP, &QLineEdit::returnPressed, this, [this] {
        if (!editando())
            return;
        DBEditFAXEMP->UpdateRecord();
        Salvar(false);
    });

    // ---- creation
    ScaleToUser(this, ScaleRule::Wide1024);
    if (!dm->QuCidade->Active())
        dm->QuCidade->Open();
    // A pending edit of the row (the first run's) is kept; otherwise the row is read again.
    if (empresa_->State() == dsBrowse || !empresa_->Active()) {
        empresa_->Close();
        empresa_->Open();
    }
    travaDocumentos();
    setWindowState(wsMaximized);
    Show();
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


bool TFrmEmpresa::editando() const
{
    return empresa_->State() == dsEdit || empresa_->State() == dsInsert;
}

void TFrmEmpresa::travaDocumentos()
{
    const bool cnpj = !empresa_->FieldByName(QStringLiteral("CNPEMP"))->AsString().trimmed().isEmpty();
    const bool cpf = !empresa_->FieldByName(QStringLiteral("CPFEMP"))->AsString().trimmed().isEmpty();
    if (cnpj)
        liberaEdit(DBEditCNPEMP, false);
    if (cpf)
        liberaEdit(DBEditCPFEMP, false);
}

void TFrmEmpresa::FormShow()
{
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
    const bool ba = empresa_->Active()
                    && empresa_->FieldByName(QStringLiteral("ufempresa"))->AsString().trimmed().toUpper()
                           == QLatin1String("BA");
    DBEditCNPJCPFCONTADOR->setVisible(ba);
    LabelContador->setVisible(ba);
}

void TFrmEmpresa::RegimeChange()
{
    const bool simples = empresa_->FieldByName(QStringLiteral("REGIMEEMP"))->AsString() == SimplesNacional;
    liberaEdit(DBEditALIPISEMP, !simples);
    liberaEdit(DBEditALICOFINSEMP, !simples);
    if (!simples || !editando())
        return;
    empresa_->FieldByName(QStringLiteral("ALIPISEMP"))->setAsFloat(0);
    empresa_->FieldByName(QStringLiteral("ALICOFINSEMP"))->setAsFloat(0);
    empresa_->FieldByName(QStringLiteral("ALISERVEMP"))->setAsFloat(0);
    TField* csosn = empresa_->FieldByName(QStringLiteral("CSOSN"));
    if (csosn->IsNull())
        csosn->setAsString(QStringLiteral("102"));
}

void TFrmEmpresa::RegimeExit()
{
    if (!editando())
        return;
    const QString regime = empresa_->FieldByName(QStringLiteral("REGIMEEMP"))->AsString();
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
    if (!DBEditCNPEMP->ReadOnly())
        ValidaCNPJ(DBEditCNPEMP->UnmaskedText(), DBEditCNPEMP);
    if (!DBEditCPFEMP->ReadOnly())
        ValidaCPF(DBEditCPFEMP->UnmaskedText(), DBEditCPFEMP);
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
    empresa_->Post();
}

void TFrmEmpresa::cxFecharClick()
{
    Salvar(true);
    Close();
}

void TFrmEmpresa::FormClose(TCloseAction& action)
{
    // "Fechar" has saved already; any other way out drops the pending edit.
    if (editando())
        empresa_->Cancel();
    action = caFree;
    if (primeiroAcesso_) {
        primeiroAcesso_ = false;
        guarded([] {
            if (TFrmPrincipal* principal = FrmPrincipal())
                if (TMenuItem* item = principal->MenuItem(QStringLiteral("Produtos1")))
                    item->Click();
        });
    }
}

void TFrmEmpresa::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    QWidget* focus = QApplication::focusWidget();
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
        return;
    }
    if (key == Qt::Key_F3 && (shift & Qt::ShiftModifier)) {
        if (focus == DBEditCNPEMP || focus == DBEditCPFEMP) {
            liberaEdit(static_cast<TDBEdit*>(focus), true);
            key = 0;
        }
        return;
    }
    switch (key) {
    case Qt::Key_Escape:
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
    FormCatalog::instance().add<TFrmEmpresa>(QStringLiteral("Empresa1"), QStringLiteral("TFrmEmpresa"));
}

} // namespace zedmar
