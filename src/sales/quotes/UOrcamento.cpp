/*
 * Runs the quote screen: a maximized MDI child with four tabs for the header, the items, the
 * instalments and a searchable document list. All four tabs work on the data module's QuOrcamento,
 * QuOrcamentoProd and QuOrcamentoVenc queries, so the row chosen in the list is the quote the
 * other tabs edit. Saving an item recomputes the header totals through the orcamento helpers and
 * respreads any instalments. Finishing an instalment writes the whole plan, updates the totals and
 * then runs the action picked in the finishing chooser. Every tab change goes through trocaAba and
 * confereSaida, which post or drop the pending row and switch back if the user may not leave. The
 * after-save action and the WhatsApp flag are process-wide statics that the chooser's receiver,
 * registered under "Orcamento", writes into.
 */
#include "sales/quotes/UOrcamento.h"

#include "app/ContasPendentes.h"
#include "app/FrmPrincipal.h"
#include "app/FrmStatusNFe.h"
#include "app/Funcoes.h"
#include "data/DM.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/core/IniFile.h"
#include "platform/core/RoundABNT.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBCheckBox.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TDBMemo.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/os/SystemServices.h"
#include "platform/core/ProgramHome.h"
#include "platform/print/Report.h"
#include "platform/services/Session.h"
#include "products/lookup/PickerResults.h"
#include "registers/UCliente.h"
#include "sales/documents/SaidasDocumento.h"
#include "sales/documents/TelaListaDocumentos.h"
#include "sales/quotes/OrcamentoBanco.h"
#include "sales/quotes/UOrcamentoConfig.h"
#include "sales/shared/ConfigVendas.h"
#include "sales/shared/ControlesTela.h"
#include "sales/shared/FinalizaVendas.h"
#include "sales/shared/TelaDocumento.h"
#include "sales/shared/Vencimento.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

namespace zedmar {

namespace {

using telas::botao;
using telas::campo;
using telas::mostrador;
using telas::navegador;
using telas::pendente;

// Function-local static shared by every instance of the form. It holds the action the finishing
// chooser reported. ExecutaAcaoFinal empties it before opening the chooser, so an empty value
// afterwards means nothing was chosen.
QString& acaoFinal()
{
    static QString acao;
    return acao;
}

// Process-wide flag that starts as "N". The cxWhats handler sets it to "S" before opening the
// WhatsApp window and puts it back to "N" when no window hook is installed.
QString& whatsApp()
{
    static QString flag = QStringLiteral("N");
    return flag;
}

// Only the exact text "S" counts as yes. Lower case "s", " S" with a space, or an empty setting
// all read as no.
bool sim(const QString& v) { return v == QLatin1String("S"); }

/// The navigator's output buttons: the A4 and half prints and the after-save chooser (whose
/// choices include the e-mail). The header's navigator words its hints "Imprimir".
void botoesSaida(TDBNavigator* n, TFrmOrcamento* form, bool cabecalho)
{
    // One row per output button: object name, caption, hint and the member to call. This lets the
    // three navigators share a single loop instead of three hand-built sets.
    struct Botao {
        const char* nome;
        const char* glifo;
        QString dica;
        void (TFrmOrcamento::*acao)();
    };
    const QString verbo = cabecalho ? QStringLiteral("Imprimir") : QStringLiteral("Imprime");
    const Botao botoes[] = {{"BtnA4", "A4", verbo + QStringLiteral(" Folha A4 {F1}"), &TFrmOrcamento::ImprimeA4},
                            {"BtnMeia", "½", verbo + QStringLiteral(" Meia Folha {F2}"), &TFrmOrcamento::ImprimeMeiaFolha},
                            {"BtnEmail", "E-mail", QStringLiteral("Enviar por E-Mail"), &TFrmOrcamento::ExecutaAcaoFinal}};
    for (const Botao& b : botoes) {
        // Parented to the navigator and appended to its layout, so each button lives and dies with
        // that navigator.
        auto* botao = new QToolButton(n);
        botao->setObjectName(QLatin1String(b.nome));
        botao->setText(QString::fromUtf8(b.glifo));
        botao->setToolTip(b.dica);
        // The button takes no keyboard focus, so a click leaves focus in the editor being typed.
        // The form's eventFilter reacts to focus moving in and out of several editors.
        botao->setFocusPolicy(Qt::NoFocus);
        n->layout()->addWidget(botao);
        // The member pointer is captured by value. Each click calls it on form inside guarded, the
        // same wrapper the form uses around its other keyboard and mouse actions.
        bind(botao, &QToolButton::clicked, form, [form, acao = b.acao] { guarded([&] { (form->*acao)(); }); });
    }
}


// Close followed by Open runs the query's current SQL again and loses the cursor position. Callers
// that need a particular row afterwards Locate it again, as reposiciona does.
void reabre(TADOQuery* q)
{
    q->Close();
    q->Open();
}

// Text that TryStrToFloat cannot parse gives a default-constructed Currency, not an error. Typing
// "abc" in the price therefore makes recalcula multiply that default value by the quantity.
Currency dinheiroDe(const QString& texto)
{
    double v = 0;
    return TryStrToFloat(texto, v) ? Currency::fromDouble(v) : Currency();
}

// The pattern gives two decimals with thousands grouping. The result is used only for display in
// the read-only totals and price fields.
QString valorTexto(Currency v) { return FormatFloat(QStringLiteral("#,##0.00"), v); }

// Rewrites QuFluxoVenda's SQL, which is why the destructor restores its design SQL. With soAtivos,
// only plans marked ativo = 'S' are offered for a new instalment. Without it, every plan is
// listed, so the lookup can still name the plan of instalments saved under a plan that is no
// longer active.
void abrePlanos(bool soAtivos)
{
    TADOQuery* q = DM()->QuFluxoVenda;
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(QStringLiteral("select * from fluxovenda"));
    if (soAtivos)
        q->SQL.Add(QStringLiteral("where ativo = 'S'"));
    q->SQL.Add(QStringLiteral("order by desven"));
    q->Open();
}

} // namespace

// Pause in milliseconds between writing the instalments and running the after-save action in
// FinalizaOrcamento. A value of 0 or less skips the pause.
int TFrmOrcamento::EsperaFinalizaMs = 1000;
// Empty unless set from outside. The cxWhats handler checks it and shows a "not available" message
// when it is empty.
std::function<void()> TFrmOrcamento::JanelaWhatsApp;
// Optional hook for the default e-mail route. EnviaPorEmail falls back to the MandaEmailInv1 menu
// item when the hook is empty or the EMAILPADRAO setting is off.
std::function<void(const QString&)> TFrmOrcamento::EmailPadrao;
// Shows the instalment dialog modally. Being a std::function, it can be replaced without touching
// the callers in the instalment tab.
std::function<void()> TFrmOrcamento::MostraVencimentos = [] { TFrmVencimentoORC::instance()->ShowModal(); };
// Opens the finishing chooser marked with origin "Orcamento". The chooser reports its choice
// through the receiver registered under that same name, and that receiver writes acaoFinal.
std::function<void()> TFrmOrcamento::EscolheAcaoFinal = [] {
    TFrmFinalizaVendas* escolha = TFrmFinalizaVendas::instance();
    escolha->DefineOrigem(QStringLiteral("Orcamento"));
    escolha->ShowModal();
};

// These accessors are static so the receiver lambdas can reach the shared state without holding a
// form instance.
void TFrmOrcamento::DefineAcaoFinal(const QString& acao) { acaoFinal() = acao; }
QString TFrmOrcamento::PegaAcaoFinal() { return acaoFinal(); }
void TFrmOrcamento::DefineWhatsApp(const QString& flag) { whatsApp() = flag; }
QString TFrmOrcamento::PegaWhatsApp() { return whatsApp(); }
// Returns an empty string when no quote is open, instead of reading a field of an empty or closed
// dataset.
QString TFrmOrcamento::PegaCodVendedor() const { return temOrcamento() ? hf(QStringLiteral("CODVEN"))->AsString() : QString(); }
QString TFrmOrcamento::PegaCodCliente() const { return temOrcamento() ? hf(QStringLiteral("CODCLI"))->AsString() : QString(); }

TFrmOrcamento::TFrmOrcamento(QWidget* owner) : TForm(owner, QStringLiteral("FrmOrcamento"))
{
    // The form is an MDI child, so it opens inside the main window and is freed on close
    // (FormClose sets caFree).
    setFormStyle(fsMDIChild);
    setWindowState(wsMaximized);
    setWindowTitle(QStringLiteral("Orçamento"));
    KeyPreview = true;

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 4, 6, 4);
    QHBoxLayout* titulo = telas::faixaTitulo(this, QStringLiteral("Orçamento"));
    // From the right edge: close, help, report designer, settings, print settings.
    auto* cxButton22 = botao(this, "cxButton22", QStringLiteral("Impressão"), QStringLiteral("Configurações de Impressão"));
    titulo->addWidget(cxButton22);
    bind(cxButton22, &QPushButton::clicked, this, [] { TFrmOrcamentoConfigImp::instance()->ShowModal(); });
    auto* cxButton12 = botao(this, "cxButton12", QStringLiteral("Config."), QStringLiteral("Configurações"));
    titulo->addWidget(cxButton12);
    bind(cxButton12, &QPushButton::clicked, this, [] { TFrmOrcamentoConfig::instance()->ShowModal(); });
    cxButton8 = botao(this, "cxButton8", QStringLiteral("Relatório"), QStringLiteral("Editar Relatório"));
    titulo->addWidget(cxButton8);
    bind(cxButton8, &QPushButton::clicked, this, [this] { EditarRelatorio(); });
    auto* cxButton9 = botao(this, "cxButton9", QStringLiteral("?"), QStringLiteral("Ajuda"));
    cxButton6 = botao(this, "cxButton6", QStringLiteral("X"), QStringLiteral("Fechar"));
    titulo->addWidget(cxButton9);
    titulo->addWidget(cxButton6);
    // A blinking button keeps its place in the row.
    QSizePolicy fixo = cxButton8->sizePolicy();
    fixo.setRetainSizeWhenHidden(true);
    cxButton8->setSizePolicy(fixo);
    root->addLayout(titulo);
    bind(cxButton9, &QPushButton::clicked, this, [] { AbreVideo(QStringLiteral("orcamento.mp4")); });
    // Drops unsaved header, item and instalment edits before closing, so pressing the close button
    // never posts them.
    bind(cxButton6, &QPushButton::clicked, this, [this] {
        CancelaCabecalho();
        CancelaItem();
        CancelaVencimento();
        Close();
    });

    // The captions name F9 to F12, which FormKeyDown handles. confereSaida and trocaAba identify
    // the tabs by their indices in this order through indexOf.
    PageControl1 = telas::paginas(this, {&TabSheet1, &TabSheet2, &TabSheet3, &TabSheet4},
                                  {QStringLiteral("&Dados {F9}"), QStringLiteral("&Itens {F10}"), QStringLiteral("&Vencimentos {F11}"),
                                   QStringLiteral("&Consulta {F12}")});
    root->addWidget(PageControl1, 1);
    // The three builders must run before the settings block further down, which shows, hides or
    // locks widgets they create: fcCalcEdit1, cxButton7, cxButton11, cxLimitCre, dxDBLookupEdit2
    // and cxAtacado.
    buildDados();
    buildItens();
    buildVencimentos();
    auto* v4 = new QVBoxLayout(TabSheet4);
    // The list uses the same query and data source as the header. Selecting a row in the list
    // therefore makes it the current quote for every tab.
    Lista = new TListaDocumentos(TabSheet4, documentos::Orcamentos(), DM()->QuOrcamento, DM()->DsOrcamento);
    v4->addWidget(Lista);
    // Leaving the list asks the other-workstation question (confereSaida).
    Lista->OnSeleciona = [this] { PageControl1->setCurrentWidget(TabSheet1); };
    // Deletes every selected quote after one confirmation, then clears the copy marker and runs
    // the search again so the deleted rows leave the list.
    Lista->OnExclui = [this] {
        if (MessageBox(QStringLiteral("Confirma Exclusão?"), QStringLiteral("Aviso"), mb::OKCancel) != MsgResult::OK)
            return;
        for (qint64 c : Lista->Selecionados())
            orcamento::ExcluiOrcamento(*DM()->Connect, c);
        copiaPendente_ = false;
        Lista->Pesquisa();
    };
    // currentChanged reports only the new index, so abaAtual_ remembers the tab being left.
    // voltando_ silences the handler while trocaAba switches back after a refused exit; without it
    // that switch would itself start another exit check.
    bind(PageControl1, &QTabWidget::currentChanged, this, [this](int para) {
        if (voltando_)
            return;
        const int de = abaAtual_;
        abaAtual_ = para;
        trocaAba(de, para);
    });

    // Creation, in the order the settings build on each other.
    TDM* dm = DM();
    // The configuration query is reopened before any setting is read in the rest of the
    // constructor.
    dm->QuConfig->Close();
    dm->QuConfig->Open();
    leConfiguracoes();
    // The reminder attaches to the report-designer button. LembretePiscando reports whether it is
    // currently blinking.
    lembrete_ = new telas::LembreteRelatorio(cxButton8);
    const Session& s = Session::current();
    // Without ALTERAPRECOVENDA the price field is read-only. The price textEdited handler in
    // buildItens checks the same permission again before recalculating.
    fcCalcEdit1->setReadOnly(!s.granted(QStringLiteral("ALTERAPRECOVENDA")));
    // Any value other than "N", including an empty one, shows the conversion buttons.
    cxButton11->setVisible(s.value(QStringLiteral("VENDARAPIDA")) != QLatin1String("N"));
    cxButton7->setVisible(s.value(QStringLiteral("PEDIDODEVENDA")) != QLatin1String("N"));
    cxLimitCre->setVisible(s.granted(QStringLiteral("SALDODEV")));
    // A session tied to a seller locks the seller lookup. NovoOrcamento and the customer handler
    // then take CODVEN from the session instead of from the customer.
    if (!s.value(QStringLiteral("CODVEN")).isEmpty()) {
        dxDBLookupEdit2->ReadOnly = true;
        dxDBLookupEdit2->setEnabled(false);
        dxDBLookupEdit2->setStyleSheet(QStringLiteral("background-color: rgb(224, 226, 235);"));
        dxDBLookupEdit2->setFocusPolicy(Qt::NoFocus);
    }
    // One switch shows or hides the header's wholesale check box and the items tab's wholesale
    // price.
    const bool atacado = sim(ConfigTexto(QStringLiteral("ATACADO")));
    cxAtacado->setVisible(atacado);
    fcCalcAtacado->setVisible(atacado);
    // Found by the object name buildItens gives the caption, so the caption and the price show
    // together.
    if (auto* rotuloAtacado = TabSheet2->findChild<QLabel*>(QStringLiteral("LblAtacado")))
        rotuloAtacado->setVisible(atacado);

    // The three default situations of an empty register.
    TADOQuery situacoes(nullptr, dm->Connect);
    situacoes.SQL.Add(QStringLiteral("select count(*) as n from orcsituacao"));
    situacoes.Open();
    // Seeds the situations only when the table is empty. NovoOrcamento takes the first row of
    // QuOrcSituacao as the default situation of a new quote.
    if (situacoes.FieldByName(QStringLiteral("n"))->AsInteger() == 0)
        for (const char* d : {"1-Aberto", "2-Aguardando", "3-Fechado"})
            dm->Connect->Execute(QStringLiteral("insert into orcsituacao (DESSIT) values (:d)"), {{QStringLiteral("d"), QString::fromUtf8(d)}});
    reabre(dm->QuOrcSituacao);

    // The first list: this workstation's newest quotes, else everybody's.
    Lista->AbreInicial(nomePc());
    // Each lookup query is opened only if it is not already active. One that is already open is
    // left as it is, with its current row.
    for (TADOQuery* q : {dm->QuProduto, dm->QuVendedorAtivo, dm->QuCliente, dm->QuVendedor})
        if (!q->Active())
            q->Open();
    // Every plan, active or not, so instalment rows can still show their plan's description.
    abrePlanos(false);
    // Called after the queries above are open, so each combo lists the rows they now hold.
    for (TDBLookupComboBox* c : {dxDBLookupEdit1, dxDBLookupEdit2, dxDBLookupEdit3, dxDBLookupEdit4, dxDBLookupEdit5, dxDBLookupEditSituacao})
        c->RefreshList();
    // The same receiver that registerQuoteForms installs: the chooser's answer goes into the
    // shared acaoFinal.
    TFrmFinalizaVendas::DefineReceptor(QStringLiteral("Orcamento"), [](const QString& acao) { DefineAcaoFinal(acao); });
    AtualizaSituacao();
}

TFrmOrcamento::~TFrmOrcamento()
{
    // DM() is checked because it may be gone when the form is destroyed late. Pending rows are
    // cancelled children first, then the header.
    if (TDM* dm = DM()) {
        for (TADOQuery* q : {dm->QuOrcamentoVenc, dm->QuOrcamentoProd, dm->QuOrcamento})
            if (pendente(q))
                q->Cancel();
        // Turns back on the sources trocaAba disables while the list tab is shown, so other
        // screens using them are not left without data.
        dm->DsOrcamentoProd->setEnabled(true);
        dm->DsOrcamentoVenc->setEnabled(true);
        // Restores the SQL of the three queries this form rewrites: QuOrcamento in abreLista,
        // QuOrcamentoProd in OrdenaItens and QuFluxoVenda in abrePlanos.
        dm->RestoreDesignSQL(QStringLiteral("QuOrcamento"));
        dm->RestoreDesignSQL(QStringLiteral("QuOrcamentoProd"));
        dm->RestoreDesignSQL(QStringLiteral("QuFluxoVenda"));
    }
}

void TFrmOrcamento::leConfiguracoes()
{
    // Reads three flags from the fixed ini path. naoFecha_ goes to conversions, separacao_ to
    // printing and voltaLista_ to listaAberta.
    TIniFile conf(QStringLiteral("c:\\Zedmar\\config.ini"));
    naoFecha_ = sim(conf.ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("NAOFECHAVENDAORC")));
    separacao_ = sim(conf.ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("SEPARACAOORC")));
    const QString volta = conf.ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("VOLTALISTAORC"));
    // A missing or empty VOLTALISTAORC counts as on. So "" turns it on, "S" turns it on, and "N"
    // or any other text turns it off.
    voltaLista_ = volta.isEmpty() || sim(volta);
}

void TFrmOrcamento::buildDados()
{
    TDM* dm = DM();
    TDataSource* ds = dm->DsOrcamento;
    auto* v = new QVBoxLayout(TabSheet1);
    auto* cab = new QWidget(TabSheet1);
    cab->setObjectName(QStringLiteral("PanelCabecalho"));
    auto* g = new QGridLayout(cab);
    g->setContentsMargins(0, 0, 0, 0);
    auto rotulo = [cab](const QString& t) { return new QLabel(t, cab); };
    DBEdit1 = campo(cab, "DBEdit1", ds, "CODORC", true);
    DBDateEdit2 = campo(cab, "DBDateEdit2", ds, "DATORC");
    DBEditHora = campo(cab, "DBEditHora", ds, "HORAORC", true);
    dxDBLookupEdit2 = new TDBLookupComboBox(cab, QStringLiteral("dxDBLookupEdit2"), ds, QStringLiteral("CODVEN"), dm->DsVendedorAtivo,
        QStringLiteral("codven"), QStringLiteral("nomven"));
    dxDBLookupEdit1 = new TDBLookupComboBox(cab, QStringLiteral("dxDBLookupEdit1"), ds, QStringLiteral("CODCLI"), dm->DsCliente,
        QStringLiteral("CODCLI"), QStringLiteral("NOMCLI"));
    dxDBLookupEditSituacao = new TDBLookupComboBox(cab, QStringLiteral("dxDBLookupEditSituacao"), ds, QStringLiteral("SITUACAO"), dm->DsOrcSituacao,
        QStringLiteral("DESSIT"), QStringLiteral("DESSIT"));
    DBMemo1 = new TDBMemo(cab, QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(ds);
    DBMemo1->setDataField(QStringLiteral("OBSORC"));
    DBMemo1->setMaximumHeight(56);
    // The memo is watched so Enter saves the header (eventFilter) instead of adding a line.
    DBMemo1->installEventFilter(this);
    cxAtacado = new TDBCheckBox(cab, QStringLiteral("cxAtacado"));
    cxAtacado->setText(QStringLiteral("Atacado"));
    cxAtacado->setDataSource(ds);
    cxAtacado->setDataField(QStringLiteral("ATACADO"));
    // The check box writes "S" or "N" into ATACADO. PreencheItemProduto and GravaItem read that
    // field to choose the wholesale price.
    cxAtacado->ValueChecked = QStringLiteral("S");
    cxAtacado->ValueUnchecked = QStringLiteral("N");
    DBEditQtd = campo(cab, "DBEditQtd", ds, "QTDORC", true);
    DBEditDesc = campo(cab, "DBEditDesc", ds, "DESORC", true);
    DBEditVDesc = campo(cab, "DBEditVDesc", ds, "VDESCORC", true);
    DBEditBruto = campo(cab, "DBEditBruto", ds, "VBRUTOORC", true);
    DBEditTotal = campo(cab, "DBEditTotal", ds, "VLRORC", true);
    LblMobile = new QLabel(cab);
    LblMobile->setObjectName(QStringLiteral("LblMobile"));
    auto* cxButton1 = botao(cab, "cxButton1", QStringLiteral("..."), QStringLiteral("Consulta Vendedor"));
    auto* cxButton2 = botao(cab, "cxButton2", QStringLiteral("..."), QStringLiteral("Consulta Cliente"));
    auto* cxButtonSit = botao(cab, "cxButtonSit", QStringLiteral("..."), QStringLiteral("Consulta Situações"));
    cxButton7 = botao(cab, "cxButton7", QStringLiteral("Transf. Pedido"));
    cxButton11 = botao(cab, "cxButton11", QStringLiteral("Transf. Venda Ráp."));
    cxButton10 = botao(cab, "cxButton10", QStringLiteral("Copiar"));
    cxWhats = botao(cab, "cxWhats", QStringLiteral("WhatsApp"));
    cxWhats->setVisible(false);
    cxLimitCre = botao(cab, "cxLimitCre", QStringLiteral("Saldo Devedor"), QStringLiteral("Consulta Saldo Devedor"));

    DBEdit1->setFixedWidth(120);
    DBDateEdit2->setFixedWidth(120);
    DBEditHora->setFixedWidth(90);
    for (QPushButton* b : {cxButton1, cxButton2, cxButtonSit})
        b->setFixedWidth(32);
    for (QPushButton* b : {cxButton7, cxButton11, cxButton10, cxWhats})
        b->setMinimumWidth(170);
    int r = 0;
    auto* linha = new QHBoxLayout;
    linha->addWidget(DBEdit1);
    linha->addSpacing(16);
    linha->addWidget(rotulo(QStringLiteral("Emissão:")));
    linha->addWidget(DBDateEdit2);
    linha->addWidget(DBEditHora);
    linha->addSpacing(16);
    linha->addWidget(cxAtacado);
    linha->addStretch(1);
    g->addWidget(rotulo(QStringLiteral("Código:")), r, 0);
    g->addLayout(linha, r, 1, 1, 4);
    ++r;
    g->addWidget(rotulo(QStringLiteral("Vendedor:")), r, 0);
    g->addWidget(dxDBLookupEdit2, r, 1, 1, 4);
    g->addWidget(cxButton1, r, 5);
    g->addWidget(cxButton7, r, 6);
    ++r;
    g->addWidget(rotulo(QStringLiteral("Cliente:")), r, 0);
    g->addWidget(dxDBLookupEdit1, r, 1, 1, 4);
    g->addWidget(cxButton2, r, 5);
    g->addWidget(cxButton11, r, 6);
    ++r;
    auto* opcoes = new QHBoxLayout;
    // The customer column options go in their own row under the customer lookup.
    colunasCliente_ = new telas::ColunasCliente(cab, opcoes, dxDBLookupEdit1);
    // Watched so that gaining focus remembers the current seller in vendedorLembrado_. The
    // customer handler falls back to it when the chosen customer has no seller.
    dxDBLookupEdit1->installEventFilter(this);
    opcoes->addStretch(1);
    g->addLayout(opcoes, r, 1, 1, 4);
    ++r;
    g->addWidget(rotulo(QStringLiteral("Situação:")), r, 0);
    g->addWidget(dxDBLookupEditSituacao, r, 1, 1, 4);
    g->addWidget(cxButtonSit, r, 5);
    g->addWidget(cxButton10, r, 6);
    ++r;
    g->addWidget(rotulo(QStringLiteral("Obs.:")), r, 0);
    g->addWidget(DBMemo1, r, 1, 1, 5);
    auto* botoesObs = new QVBoxLayout;
    botoesObs->addWidget(cxLimitCre);
    botoesObs->addWidget(cxWhats);
    botoesObs->addStretch(1);
    g->addLayout(botoesObs, r, 6);
    ++r;
    auto* totais = new QHBoxLayout;
    auto par = [&](const QString& t, QWidget* w) {
        totais->addWidget(rotulo(t));
        totais->addWidget(w, 1);
    };
    par(QStringLiteral("Quantidade Total:"), DBEditQtd);
    par(QStringLiteral("Total Bruto:"), DBEditBruto);
    par(QStringLiteral("Acrés/Desc (%):"), DBEditDesc);
    par(QStringLiteral("Acrés./Desc.:"), DBEditVDesc);
    par(QStringLiteral("Valor Total:"), DBEditTotal);
    g->addLayout(totais, r, 0, 1, 7);
    ++r;
    g->addWidget(LblMobile, r, 0, 1, 7);
    g->setColumnStretch(1, 1);
    v->addWidget(cab);

    RxDBGrid3 = new TDBGrid(TabSheet1, QStringLiteral("RxDBGrid3"));
    RxDBGrid3->setDataSource(dm->DsOrcamentoProd);
    RxDBGrid3->setReadOnly(true);
    // The fourth value of each column spec is left at 0 throughout this form. Widths come from
    // setColumnShares right after, whose shares follow the column order.
    RxDBGrid3->setColumns({{QStringLiteral("ide"), QStringLiteral("Cód. Fábrica"), 0},
                           {QStringLiteral("des"), QStringLiteral("Descrição"), 0},
                           {QStringLiteral("qtdpro"), QStringLiteral("Quantidade"), 0},
                           {QStringLiteral("PREPRO"), QStringLiteral("Preço"), 0},
                           {QStringLiteral("TOTPRO"), QStringLiteral("Total"), 0}});
    RxDBGrid3->setColumnShares({0.11, 0.45, 0.10, 0.09, 0.11});
    RxDBGrid4 = new TDBGrid(TabSheet1, QStringLiteral("RxDBGrid4"));
    RxDBGrid4->setDataSource(dm->DsOrcamentoVenc);
    RxDBGrid4->setReadOnly(true);
    RxDBGrid4->OddRowColor = QColor(255, 224, 224);
    RxDBGrid4->setColumns({{QStringLiteral("NUMVEN"), QStringLiteral("Parcela"), 0},
                           {QStringLiteral("venc"), QStringLiteral("Tipo de Venda"), 0},
                           {QStringLiteral("DATVEN"), QStringLiteral("Vencimento"), 0},
                           {QStringLiteral("VLRVEN"), QStringLiteral("Valor"), 0}});
    RxDBGrid4->setColumnShares({0.08, 0.35, 0.20, 0.11});
    v->addWidget(RxDBGrid3, 3);
    v->addWidget(RxDBGrid4, 2);
    // Double-clicking an item opens the items tab only while the header is not being typed. A
    // pending header would otherwise have to pass confereSaida on the way out.
    bind(RxDBGrid3, &TDBGrid::cellDoubleClicked, this, [this] {
        if (!cabecalhoPendente())
            PageControl1->setCurrentWidget(TabSheet2);
    });
    bind(RxDBGrid4, &TDBGrid::cellDoubleClicked, this, [this] {
        if (!cabecalhoPendente())
            PageControl1->setCurrentWidget(TabSheet3);
    });

    cxDBNavigator1 = navegador(TabSheet1, "cxDBNavigator1", ds, QStringLiteral("Ultimo"));
    // Setting handled to true replaces the navigator's own action for every button. Insert,
    // delete, edit, post and cancel go to the form's methods. Any other button is a move, which
    // first cancels the pending header and then refreshes the situation display.
    cxDBNavigator1->OnButtonClick = [this](int b, bool& handled) {
        handled = true;
        switch (b) {
        case TDBNavigator::nbInsert: NovoOrcamento(); break;
        case TDBNavigator::nbDelete: ExcluiOrcamento(); break;
        case TDBNavigator::nbEdit: AlteraCabecalho(); break;
        case TDBNavigator::nbPost: GravaCabecalho(); break;
        case TDBNavigator::nbCancel: CancelaCabecalho(); AtualizaSituacao(); break;
        default: CancelaCabecalho(); TDBNavigator::Move(DM()->QuOrcamento, b); AtualizaSituacao(); break;
        }
    };
    // True selects the "Imprimir" wording used on the header tab.
    botoesSaida(cxDBNavigator1, this, true);
    v->addWidget(cxDBNavigator1);

    bind(cxButton1, &QPushButton::clicked, this, [this] {
        // The register opens on the quote's seller (the list is positioned, not narrowed, so
        // the other quotes keep their sellers' names).
        if (temOrcamento() && hf(QStringLiteral("CODVEN"))->AsInteger() > 0 && DM()->QuVendedor->Active())
            DM()->QuVendedor->Locate(QStringLiteral("CODVEN"), hf(QStringLiteral("CODVEN"))->Value());
        FormCatalog::instance().openItem(QStringLiteral("Vendedores1"));
    });
    bind(cxButton2, &QPushButton::clicked, this, [this] {
        // Marks that the customer register was opened from here. FormActivate, on return, copies
        // the customer left selected there into the pending header and clears this mark.
        setProperty("clienteChamado", true);
        // The register opens on the quote's customer.
        if (temOrcamento() && !hf(QStringLiteral("CODCLI"))->IsNull())
            DM()->QuCliente->Locate(QStringLiteral("CODCLI"), hf(QStringLiteral("CODCLI"))->Value());
        FormCatalog::instance().openItem(QStringLiteral("Clientes1"));
    });
    bind(cxButtonSit, &QPushButton::clicked, this, [] { FormCatalog::instance().openItem(QStringLiteral("SituaesdoOramento1")); });
    bind(cxButton7, &QPushButton::clicked, this, [this] { cxButton7Click(); });
    bind(cxButton11, &QPushButton::clicked, this, [this] { cxButton11Click(); });
    bind(cxButton10, &QPushButton::clicked, this, [this] { cxButton10Click(); });
    bind(cxLimitCre, &QPushButton::clicked, this, [this] { cxLimitCreClick(); });
    // Cancels any pending item first. The flag is set before the window opens so that window can
    // read it through PegaWhatsApp.
    bind(cxWhats, &QPushButton::clicked, this, [this] {
        CancelaItem();
        DefineWhatsApp(QStringLiteral("S"));
        if (JanelaWhatsApp) {
            JanelaWhatsApp();
        } else {
            DefineWhatsApp(QStringLiteral("N"));
            ShowMessage(QStringLiteral("O envio de mensagens pelo WhatsApp não está disponível nesta versão."));
        }
    });
    // The customer chosen while the header is typed brings its wholesale flag and seller.
    bind(dxDBLookupEdit1, &QComboBox::activated, this, [this] {
        if (!cabecalhoPendente())
            return;
        TADOQuery* c = DM()->QuCliente;
        if (!c->Locate(QStringLiteral("CODCLI"), hf(QStringLiteral("CODCLI"))->Value()))
            return;
        // Only while the header is pending and the customer is found does its wholesale flag
        // replace the quote's. copiaPendente_ keeps a copied quote's own flag while its new
        // customer is chosen.
        if (sim(ConfigTexto(QStringLiteral("ATACADO"))) && !copiaPendente_)
            hf(QStringLiteral("ATACADO"))->setAsString(sim(c->FieldByName(QStringLiteral("ATACADO"))->AsString()) ? QStringLiteral("S") : QStringLiteral("N"));
        if (Session::current().value(QStringLiteral("CODVEN")).isEmpty()) {
            const int vendedor = c->FieldByName(QStringLiteral("CODVEN"))->AsInteger();
            // A customer whose seller code is below 1 falls back to vendedorLembrado_, the seller
            // that was set when the customer field gained focus.
            hf(QStringLiteral("CODVEN"))->setAsInteger(vendedor >= 1 ? vendedor : vendedorLembrado_);
        }
    });
}

void TFrmOrcamento::buildItens()
{
    TDM* dm = DM();
    TDataSource* ds = dm->DsOrcamentoProd;
    auto* v = new QVBoxLayout(TabSheet2);
    GroupItens = new QLabel(QStringLiteral("Itens do Orçamento"), TabSheet2);
    GroupItens->setObjectName(QStringLiteral("GroupItens"));
    v->addWidget(GroupItens);
    auto* g = new QGridLayout;
    v->addLayout(g);
    dxDBLookupEdit4 = new TDBLookupComboBox(TabSheet2, QStringLiteral("dxDBLookupEdit4"), ds, QStringLiteral("CODPRO"), dm->DsProduto,
        QStringLiteral("CODPRO"), QStringLiteral("IDEPRO"));
    dxDBLookupEdit4->setMaxVisibleItems(17);
    dxDBLookupEdit3 = new TDBLookupComboBox(TabSheet2, QStringLiteral("dxDBLookupEdit3"), ds, QStringLiteral("CODPRO"), dm->DsProduto,
        QStringLiteral("CODPRO"), QStringLiteral("DESPRO"));
    dxDBLookupEdit3->setMaxVisibleItems(17);
    // Both product combos take typed text but never add it as a new entry. Unknown codes are
    // handled by CodigoDigitado.
    for (TDBLookupComboBox* c : {dxDBLookupEdit4, dxDBLookupEdit3}) {
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
    }
    // The code field's line edit is watched for Enter and arrow keys, and its popup viewport for
    // mouse presses. Both set setas_, which marks a pick from the list rather than a typed code.
    dxDBLookupEdit4->lineEdit()->installEventFilter(this);
    dxDBLookupEdit4->view()->viewport()->installEventFilter(this);
    for (TDBLookupComboBox* c : {dxDBLookupEdit4, dxDBLookupEdit3})
        c->view()->installEventFilter(this);
    dxDBSpinEdit1 = campo(TabSheet2, "dxDBSpinEdit1", ds, "qtdpro");
    fcCalcEdit1 = campo(TabSheet2, "fcCalcEdit1", ds, "PREPRO");
    fcCalcEdit2 = campo(TabSheet2, "fcCalcEdit2", ds, "TOTPRO", true);
    fcCalcEdit8 = mostrador(TabSheet2, "fcCalcEdit8");
    fcCalcEdit8->setToolTip(QStringLiteral("Preço de Venda"));
    fcCalcAtacado = mostrador(TabSheet2, "fcCalcAtacado");
    fcCalcAtacado->setToolTip(QStringLiteral("Preço de Atacado"));
    fcCalcEdit6 = mostrador(TabSheet2, "fcCalcEdit6");
    fcCalcEdit12 = mostrador(TabSheet2, "fcCalcEdit12");
    auto* cxButton3 = botao(TabSheet2, "cxButton3", QStringLiteral("Adicionar/Alterar - Produto"));
    auto* cxButton4 = botao(TabSheet2, "cxButton4", QStringLiteral("Procurar {F3}"));
    auto rotulo = [this](const QString& t) { return new QLabel(t, TabSheet2); };
    g->addWidget(rotulo(QStringLiteral("Cód. Fáb:")), 0, 0);
    g->addWidget(dxDBLookupEdit4, 0, 1);
    g->addWidget(rotulo(QStringLiteral("Desc.:")), 0, 2);
    g->addWidget(dxDBLookupEdit3, 0, 3, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Qtd.:")), 1, 0);
    g->addWidget(dxDBSpinEdit1, 1, 1);
    g->addWidget(rotulo(QStringLiteral("Preço:")), 1, 2);
    g->addWidget(fcCalcEdit1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Total:")), 1, 4);
    g->addWidget(fcCalcEdit2, 1, 5);
    DBEdit2 = mostrador(TabSheet2, "DBEdit2");
    DBEdit4 = mostrador(TabSheet2, "DBEdit4");
    DBEdit4->setToolTip(QStringLiteral("Qtd. em Estoque"));
    DBEdit3 = mostrador(TabSheet2, "DBEdit3");
    DBEdit3->setToolTip(QStringLiteral("Localização"));
    DBEdit3->setAlignment(Qt::AlignLeft);
    DBEdit2->setAlignment(Qt::AlignLeft);
    Image1 = new QLabel(TabSheet2);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(180, 135);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setFrameShape(QFrame::StyledPanel);
    g->addWidget(rotulo(QStringLiteral("Preço de Venda:")), 2, 0);
    g->addWidget(fcCalcEdit8, 2, 1);
    auto* rotuloAtacado = rotulo(QStringLiteral("Preço de Atacado:"));
    g->addWidget(rotuloAtacado, 2, 2);
    g->addWidget(fcCalcAtacado, 2, 3);
    g->addWidget(cxButton3, 2, 4);
    g->addWidget(cxButton4, 2, 5);
    g->addWidget(rotulo(QStringLiteral("Unidade:")), 3, 0);
    g->addWidget(DBEdit2, 3, 1);
    g->addWidget(rotulo(QStringLiteral("Qtd. em Estoque:")), 3, 2);
    g->addWidget(DBEdit4, 3, 3);
    g->addWidget(rotulo(QStringLiteral("Localização:")), 3, 4);
    g->addWidget(DBEdit3, 3, 5);
    g->addWidget(Image1, 0, 6, 4, 1);
    // Caps the width of the numeric and short text editors, while column 3 takes the spare space
    // (setColumnStretch below).
    for (QWidget* w : std::initializer_list<QWidget*>{dxDBSpinEdit1, fcCalcEdit1, fcCalcEdit2, fcCalcEdit8, fcCalcAtacado, dxDBLookupEdit4, DBEdit2, DBEdit4})
        w->setMaximumWidth(180);
    g->setColumnStretch(3, 1);
    // The wholesale price and its caption show together (config.ATACADO).
    rotuloAtacado->setObjectName(QStringLiteral("LblAtacado"));
    RxDBGrid2 = new TDBGrid(TabSheet2, QStringLiteral("RxDBGrid2"));
    RxDBGrid2->setDataSource(ds);
    RxDBGrid2->setReadOnly(true);
    RxDBGrid2->setColumns({{QStringLiteral("ide"), QStringLiteral("Cód. Fáb"), 0},
                           {QStringLiteral("des"), QStringLiteral("Descrição  « Clique »"), 0},
                           {QStringLiteral("qtdpro"), QStringLiteral("Qtd."), 0},
                           {QStringLiteral("PREPRO"), QStringLiteral("Preço"), 0},
                           {QStringLiteral("TOTPRO"), QStringLiteral("Total"), 0}});
    RxDBGrid2->setColumnShares({0.13, 0.45, 0.08, 0.11, 0.11});
    RxDBGrid2->OddRowColor = QColor(192, 222, 250);
    RxDBGrid2->installEventFilter(this);
    RxDBGrid2->viewport()->installEventFilter(this);
    // Clicking a column title sorts the items by that column. Each click flips the direction
    // (OrdenaItens).
    bind(RxDBGrid2->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { guarded([&] { OrdenaItens(c); }); });
    // A click shows the photo only when the grid already has focus. The first click into the grid
    // moves focus, and FocusIn then drops a pending line.
    bind(RxDBGrid2, &QAbstractItemView::clicked, this, [this] {
        if (RxDBGrid2->hasFocus())
            MostraFotoProduto();
    });
    v->addWidget(RxDBGrid2, 1);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(rotulo(QStringLiteral("Total:")));
    rodape->addWidget(fcCalcEdit6);
    rodape->addWidget(rotulo(QStringLiteral("Nº Itens:")));
    rodape->addWidget(fcCalcEdit12);
    rodape->addStretch(1);
    v->addLayout(rodape);
    cxDBNavigator2 = navegador(TabSheet2, "cxDBNavigator2", ds, QStringLiteral("Último"));
    // Insert and delete go to the item methods. Edit first runs ReleItens and then edits the
    // current line only if it has a row and none is pending. Post saves only a pending line. Moves
    // cancel the line first.
    cxDBNavigator2->OnButtonClick = [this](int b, bool& handled) {
        handled = true;
        switch (b) {
        case TDBNavigator::nbInsert: NovoItem(); break;
        case TDBNavigator::nbDelete: ExcluiItem(); break;
        case TDBNavigator::nbEdit:
            ReleItens();
            if (DM()->QuOrcamentoProd->Active() && !DM()->QuOrcamentoProd->IsEmpty() && !itemPendente())
                DM()->QuOrcamentoProd->Edit();
            break;
        case TDBNavigator::nbPost:
            if (itemPendente())
                GravaItem();
            break;
        case TDBNavigator::nbCancel: CancelaItem(); break;
        default: CancelaItem(); TDBNavigator::Move(DM()->QuOrcamentoProd, b); break;
        }
    };
    botoesSaida(cxDBNavigator2, this, false);
    v->addWidget(cxDBNavigator2);
    // Shared by both product combos: a choice fills price and total only while a line is being
    // typed, so browsing the combos never changes a saved item.
    auto escolheu = [this] {
        if (!itemPendente())
            return;
        PreencheItemProduto();
        MostraFotoProduto();
    };
    bind(dxDBLookupEdit4, &QComboBox::activated, this, escolheu);
    bind(dxDBLookupEdit3, &QComboBox::activated, this, escolheu);
    // The quantity comes from the editor's text, or from the field when the text does not parse.
    // Example: quantity "3" and price "2,50" give TOTPRO 3 × 2,50 = 7,50, written while the user
    // is still typing.
    auto recalcula = [this] {
        if (!itemPendente())
            return;
        double q = 0;
        if (!TryStrToFloat(dxDBSpinEdit1->text(), q))
            q = itf(QStringLiteral("qtdpro"))->AsFloat();
        const Currency preco = dinheiroDe(fcCalcEdit1->text());
        itf(QStringLiteral("TOTPRO"))->setAsCurrency(preco * Currency::fromDouble(q));
    };
    bind(dxDBSpinEdit1, &QLineEdit::textEdited, this, recalcula);
    // A typed price recalculates the total only for users allowed to change sale prices, matching
    // the read-only setting in the constructor.
    bind(fcCalcEdit1, &QLineEdit::textEdited, this, [recalcula] {
        if (Session::current().granted(QStringLiteral("ALTERAPRECOVENDA")))
            recalcula();
    });
    // Enter in the price saves the line and starts the next one (eventFilter).
    fcCalcEdit1->installEventFilter(this);
    // The item fields start a line when the list has none being typed.
    for (QWidget* w : std::initializer_list<QWidget*>{dxDBLookupEdit4, dxDBLookupEdit3, dxDBSpinEdit1, fcCalcEdit1})
        w->installEventFilter(this);
    bind(cxButton3, &QPushButton::clicked, this, [this] {
        // The register opens on the item's product.
        TADOQuery* i = DM()->QuOrcamentoProd;
        if (i->Active() && !i->IsEmpty() && itf(QStringLiteral("CODPRO"))->AsInteger() > 0)
            DM()->QuProduto->Locate(QStringLiteral("CODPRO"), itf(QStringLiteral("CODPRO"))->Value());
        FormCatalog::instance().openItem(QStringLiteral("Produtos1"));
    });
    // The search goes through guarded, like the keyboard F3, so a failure there does not leave the
    // click handler.
    bind(cxButton4, &QPushButton::clicked, this, [this] { guarded([this] { Procurar(); }); });
}

void TFrmOrcamento::buildVencimentos()
{
    TDM* dm = DM();
    TDataSource* ds = dm->DsOrcamentoVenc;
    auto* v = new QVBoxLayout(TabSheet3);
    GroupVencimentos = new QLabel(TabSheet3);
    GroupVencimentos->setObjectName(QStringLiteral("GroupVencimentos"));
    v->addWidget(GroupVencimentos);
    auto* g = new QGridLayout;
    v->addLayout(g);
    dxDBLookupEdit5 = new TDBLookupComboBox(TabSheet3, QStringLiteral("dxDBLookupEdit5"), ds, QStringLiteral("CODVEN"), dm->DsFluxoVenda,
        QStringLiteral("CODVEN"), QStringLiteral("DESVEN"));
    // A plain date editor not bound to any field. mostraVencimento, planoEscolhido and
    // GeraParcelas set it, and FinalizaOrcamento reads it as the first due date.
    DBDateEdit1 = new QDateEdit(TabSheet3);
    DBDateEdit1->setObjectName(QStringLiteral("DBDateEdit1"));
    DBDateEdit1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DBDateEdit1->setCalendarPopup(true);
    fcCalcEdit4 = campo(TabSheet3, "fcCalcEdit4", ds, "VLRVEN");
    fcCalcEdit4->setToolTip(QStringLiteral("Valor da Parcela"));
    dxSpinEdit2 = new QSpinBox(TabSheet3);
    dxSpinEdit2->setObjectName(QStringLiteral("dxSpinEdit2"));
    // From 1 to 999 instalments. Enter here finishes the plan (eventFilter).
    dxSpinEdit2->setRange(1, 999);
    dxSpinEdit2->installEventFilter(this);
    dxSpinEdit1 = new QDoubleSpinBox(TabSheet3);
    dxSpinEdit1->setObjectName(QStringLiteral("dxSpinEdit1"));
    // Percentage from -100 to 1000 with three decimals, negative for a discount.
    // percentualAlterado applies the discount limits when editing ends.
    dxSpinEdit1->setRange(-100, 1000);
    dxSpinEdit1->setDecimals(3);
    dxSpinEdit1->setToolTip(QStringLiteral("Acréscimo / Desconto"));
    dxSpinEdit3 = new QDoubleSpinBox(TabSheet3);
    dxSpinEdit3->setObjectName(QStringLiteral("dxSpinEdit3"));
    // Adjustment as a value rather than a percentage. valorAlterado turns it into a percentage
    // when pedido::PercentualDoValor can.
    dxSpinEdit3->setRange(-99999999, 99999999);
    dxSpinEdit3->setDecimals(2);
    dxSpinEdit3->setToolTip(QStringLiteral("Valor Acréscido ou Descontado"));
    PainelTOTAL = new QLabel(TabSheet3);
    PainelTOTAL->setObjectName(QStringLiteral("PainelTOTAL"));
    QFont f = PainelTOTAL->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    PainelTOTAL->setFont(f);
    auto* cxButton5 = botao(TabSheet3, "cxButton5", QStringLiteral("..."), QStringLiteral("Consulta Fluxo de Venda"));
    auto rotulo = [this](const QString& t) { return new QLabel(t, TabSheet3); };
    g->addWidget(rotulo(QStringLiteral("Tipo de Venda:")), 0, 0);
    g->addWidget(dxDBLookupEdit5, 0, 1);
    g->addWidget(cxButton5, 0, 2);
    g->addWidget(rotulo(QStringLiteral("Vencimento:")), 0, 3);
    g->addWidget(DBDateEdit1, 0, 4);
    g->addWidget(rotulo(QStringLiteral("Valor Total:")), 1, 0);
    g->addWidget(fcCalcEdit4, 1, 1);
    g->addWidget(rotulo(QStringLiteral("Nº Parcelas:")), 1, 3);
    g->addWidget(dxSpinEdit2, 1, 4);
    g->addWidget(rotulo(QStringLiteral("Acrés(+%) | Desc(-%):")), 2, 0);
    g->addWidget(dxSpinEdit1, 2, 1);
    g->addWidget(rotulo(QStringLiteral("Valor Acrésc./Desc.:")), 2, 3);
    g->addWidget(dxSpinEdit3, 2, 4);
    g->addWidget(PainelTOTAL, 3, 0, 1, 5);
    // Decimal commas whatever the machine's locale.
    for (QDoubleSpinBox* e : {dxSpinEdit1, dxSpinEdit3})
        e->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    dxDBLookupEdit5->setMinimumWidth(300);
    dxDBLookupEdit5->setMaximumWidth(420);
    cxButton5->setFixedWidth(32);
    for (QWidget* w : std::initializer_list<QWidget*>{fcCalcEdit4, dxSpinEdit1, dxSpinEdit3, dxSpinEdit2, DBDateEdit1})
        w->setMaximumWidth(180);
    g->setColumnStretch(1, 1);
    RxDBGrid1 = new TDBGrid(TabSheet3, QStringLiteral("RxDBGrid1"));
    RxDBGrid1->setDataSource(ds);
    RxDBGrid1->setReadOnly(true);
    RxDBGrid1->OddRowColor = QColor(255, 224, 224);
    RxDBGrid1->setColumns({{QStringLiteral("NUMVEN"), QStringLiteral("Parcelas"), 0},
                           {QStringLiteral("venc"), QStringLiteral("Tipo de Venda"), 0},
                           {QStringLiteral("DATVEN"), QStringLiteral("Vencimento"), 0},
                           {QStringLiteral("VLRVEN"), QStringLiteral("Valor"), 0}});
    RxDBGrid1->setColumnShares({0.08, 0.35, 0.20, 0.11});
    RxDBGrid1->installEventFilter(this);
    // Double-click opens the instalment dialog only for stored instalments, never while a draft
    // instalment is pending.
    bind(RxDBGrid1, &TDBGrid::cellDoubleClicked, this, [this] {
        if (temParcelas() && !parcelaPendente()) {
            dxSpinEdit1->setFocus();
            MostraVencimentos();
        }
    });
    // Entering an editor of the tab prepares the plan of a quote that has none.
    for (QWidget* w : std::initializer_list<QWidget*>{dxDBLookupEdit5, DBDateEdit1, fcCalcEdit4, dxSpinEdit2, dxSpinEdit1, dxSpinEdit3})
        w->installEventFilter(this);
    v->addWidget(RxDBGrid1, 1);
    cxDBNavigator3 = navegador(TabSheet3, "cxDBNavigator3", ds, QStringLiteral("Último"));
    // Insert finishes a pending draft. When stored instalments exist it asks for them to be typed
    // again, and otherwise it prepares a new draft. Cancel also zeroes both adjustment editors so
    // a later draft starts without them.
    cxDBNavigator3->OnButtonClick = [this](int b, bool& handled) {
        handled = true;
        switch (b) {
        case TDBNavigator::nbInsert:
            if (parcelaPendente())
                FinalizaOrcamento();
            else if (temParcelas())
                ShowMessage(QStringLiteral("Parcela já existente!!! Redigite-a!!!"));
            else
                GeraParcelas();
            break;
        case TDBNavigator::nbDelete: ExcluiVencimentos(); break;
        case TDBNavigator::nbEdit:
            if (temParcelas() && !parcelaPendente())
                MostraVencimentos();
            break;
        case TDBNavigator::nbPost:
            if (parcelaPendente())
                FinalizaOrcamento();
            break;
        case TDBNavigator::nbCancel:
            dxSpinEdit1->setValue(0);
            dxSpinEdit3->setValue(0);
            CancelaVencimento();
            break;
        default: CancelaVencimento(); TDBNavigator::Move(DM()->QuOrcamentoVenc, b); break;
        }
    };
    botoesSaida(cxDBNavigator3, this, false);
    v->addWidget(cxDBNavigator3);
    bind(cxButton5, &QPushButton::clicked, this, [] { FormCatalog::instance().openItem(QStringLiteral("Vencimentos1")); });
    // The due date shows the current instalment's while the list is browsed (today when empty).
    auto mostraVencimento = [this] {
        if (parcelaPendente())
            return;
        TADOQuery* q = DM()->QuOrcamentoVenc;
        const QDate d = q->Active() && !q->IsEmpty() ? vf(QStringLiteral("DATVEN"))->AsDate() : QDate();
        DBDateEdit1->setDate(d.isValid() ? d : Clock::today());
    };
    // Runs on row moves and on data changes, so the date editor follows the current instalment
    // whenever no draft is pending.
    bind(ds, &TDataSource::recordMoved, this, mostraVencimento);
    bind(ds, &TDataSource::dataChanged, this, mostraVencimento);
    // Choosing a plan sets the first due date and the number of instalments from it
    // (planoEscolhido).
    bind(dxDBLookupEdit5, &QComboBox::activated, this, [this] { planoEscolhido(); });
    bind(dxSpinEdit1, &QDoubleSpinBox::editingFinished, this, [this] { percentualAlterado(); });
    bind(dxSpinEdit3, &QDoubleSpinBox::editingFinished, this, [this] { valorAlterado(); });
}

// ---------------------------------------------------------------- state

bool TFrmOrcamento::cabecalhoPendente() const { return pendente(DM()->QuOrcamento); }
// Each of these means the matching query is in an edit or insert state, as telas::pendente
// reports.
bool TFrmOrcamento::itemPendente() const { return pendente(DM()->QuOrcamentoProd); }
bool TFrmOrcamento::parcelaPendente() const { return pendente(DM()->QuOrcamentoVenc); }
bool TFrmOrcamento::AlteracaoPendente() const { return cabecalhoPendente() || itemPendente() || parcelaPendente(); }
bool TFrmOrcamento::temOrcamento() const { return DM()->QuOrcamento->Active() && !DM()->QuOrcamento->IsEmpty(); }
// A single row in insert state is the unsaved draft, not a stored instalment. Right after
// GeraParcelas appends to an empty list, RecordCount is 1 and the state is dsInsert, so the result
// is false.
bool TFrmOrcamento::temParcelas() const
{
    TADOQuery* v = DM()->QuOrcamentoVenc;
    return temOrcamento() && v->Active() && v->RecordCount() > 0 && !(v->State() == dsInsert && v->RecordCount() == 1);
}
// 0 when no quote is open. Callers pass it to the orcamento helpers and Locate.
qint64 TFrmOrcamento::codigo() const { return temOrcamento() ? hf(QStringLiteral("CODORC"))->AsLargeInt() : 0; }
TField* TFrmOrcamento::hf(const QString& nome) const { return DM()->QuOrcamento->FieldByName(nome); }
TField* TFrmOrcamento::itf(const QString& nome) const { return DM()->QuOrcamentoProd->FieldByName(nome); }
TField* TFrmOrcamento::vf(const QString& nome) const { return DM()->QuOrcamentoVenc->FieldByName(nome); }
QString TFrmOrcamento::nomePc() const { return SystemServices::instance().hostName(); }

// Replaces QuOrcamento's SQL. The destructor restores the design SQL.
void TFrmOrcamento::abreLista(const QString& sql)
{
    TADOQuery* q = DM()->QuOrcamento;
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(sql);
    q->Open();
}

// Reopening loses the cursor, so the quote is found again by its code. If it is not found, the
// cursor stays where the reopened query left it.
void TFrmOrcamento::reposiciona(qint64 codorc)
{
    TADOQuery* q = DM()->QuOrcamento;
    reabre(q);
    q->Locate(QStringLiteral("CODORC"), codorc);
}

// ---------------------------------------------------------------- activation, keys, tabs

void TFrmOrcamento::FormShow()
{
    // The quick sale may have narrowed the product list: the visible products again.
    if (FormCatalog::instance().openForm(QStringLiteral("TFrmVenda"))) {
        TDM* dm = DM();
        dm->RestoreDesignSQL(QStringLiteral("QuProduto"));
        reabre(dm->QuProduto);
        dxDBLookupEdit3->RefreshList();
        dxDBLookupEdit4->RefreshList();
    }
}

void TFrmOrcamento::FormDeactivate() { telas::ColunasCliente::RestauraMascaras(); }

// Runs on every activation, including the explicit call from converte. It re-enables the detail
// sources, takes back results from other screens and refreshes the cash-register state.
void TFrmOrcamento::FormActivate()
{
    TDM* dm = DM();
    dm->DsOrcamentoProd->setEnabled(true);
    dm->DsOrcamentoVenc->setEnabled(true);
    if (PageControl1->currentWidget() == TabSheet2)
        dxDBLookupEdit3->setFocus();
    // The product chosen in the picker that F3 opened for this item; taken once, so a later
    // item never receives it.
    if (itemPendente())
        if (auto escolhido = products::PickerResults::of(products::Picker::Plain).take(this)) {
            bool ok = false;
            // The picked code is trimmed and must be a positive integer. Anything else is ignored,
            // leaving the pending line unchanged.
            const int produto = escolhido->CodPro.trimmed().toInt(&ok);
            if (ok && produto > 0) {
                itf(QStringLiteral("CODPRO"))->setAsInteger(produto);
                PreencheItemProduto();
                MostraFotoProduto();
            }
        }
    // Activation starts with no arrow-key pick recorded.
    setas_ = false;
    if (cabecalhoPendente() && property("clienteChamado").toBool()) {
        setProperty("clienteChamado", false);
        bool ok = false;
        // Same rule as the picker: only a positive integer replaces the header's customer.
        const int cliente = TFrmCliente::ClienteAoFechar().trimmed().toInt(&ok);
        if (ok && cliente > 0)
            hf(QStringLiteral("CODCLI"))->setAsInteger(cliente);
    }
    // Starts as "0" and closed. The cash-register query runs only when CAIXA is on: it takes the
    // newest register of codban 1 and counts it open only when CONFIRMACAI is "A". converte
    // refuses to run when CAIXA is on and no register is open.
    caixa_ = QStringLiteral("0");
    caixaAberto_ = false;
    if (sim(ConfigTexto(QStringLiteral("CAIXA")))) {
        TADOQuery caixa(nullptr, dm->Connect);
        caixa.SQL.Add(QStringLiteral("select CODCAI, CONFIRMACAI from caixa where codban = 1 order by codcai desc limit 1"));
        caixa.Open();
        caixaAberto_ = !caixa.Eof() && caixa.FieldByName(QStringLiteral("CONFIRMACAI"))->AsString() == QLatin1String("A");
        if (caixaAberto_)
            caixa_ = caixa.FieldByName(QStringLiteral("CODCAI"))->AsString();
    }
    // Closes the quick sale screen if it is open whenever this form becomes active.
    if (TForm* venda = FormCatalog::instance().openForm(QStringLiteral("TFrmVenda")))
        venda->Close();
    AtualizaIconesAbas();
}

void TFrmOrcamento::FormClose(TCloseAction& action)
{
    // The list saves its own state before the edits are cancelled. It is then marked as not loaded
    // so the next entry reloads it.
    Lista->GravaAoFechar();
    CancelaCabecalho();
    CancelaItem();
    CancelaVencimento();
    DM()->DsOrcamentoProd->setEnabled(true);
    DM()->DsOrcamentoVenc->setEnabled(true);
    Lista->MarcaNaoCarregada();
    action = caFree;
}

void TFrmOrcamento::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    QWidget* aba = PageControl1->currentWidget();
    auto mostra = [this](QWidget* w) {
        if (PageControl1->currentWidget() != w)
            PageControl1->setCurrentWidget(w);
    };
    // Alt+F4 is taken here and closes the form through the normal close path.
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
        return;
    }
    const int k = key;
    // Used by F9 and F11: a line without a product is dropped, and a line with one is saved.
    auto itemSaiOuGrava = [this] {
        if (itemPendente()) {
            if (itf(QStringLiteral("CODPRO"))->AsInteger() == 0)
                CancelaItem();
            else
                GravaItem();
        }
    };
    switch (k) {
    case Qt::Key_F1: key = 0; ImprimeA4(); return;
    case Qt::Key_F2: key = 0; ImprimeMeiaFolha(); return;
    case Qt::Key_F9: key = 0; itemSaiOuGrava(); mostra(TabSheet1); return;
    case Qt::Key_F10:
        key = 0;
        // F10 posts the header only when seller and customer are both set. Otherwise the tab
        // change goes to confereSaida, which shows the missing-field message and keeps the header
        // tab.
        if (cabecalhoPendente() && !hf(QStringLiteral("CODVEN"))->IsNull() && !hf(QStringLiteral("CODCLI"))->IsNull())
            DM()->QuOrcamento->Post();
        AtualizaIconesAbas();
        mostra(TabSheet2);
        return;
    // F11 drops a pending header instead of saving it before showing the instalments.
    case Qt::Key_F11: key = 0; CancelaCabecalho(); itemSaiOuGrava(); mostra(TabSheet3); return;
    case Qt::Key_F12: key = 0; CancelaCabecalho(); CancelaItem(); CancelaVencimento(); mostra(TabSheet4); return;
    default: break;
    }
    // F5 to F8 and Escape act on the tab in front. Keys not handled here keep their value and
    // reach the focused widget.
    if (aba == TabSheet1) {
        switch (k) {
        case Qt::Key_F5: key = 0; NovoOrcamento(); return;
        case Qt::Key_F6: key = 0; if (cabecalhoPendente()) GravaCabecalho(); return;
        case Qt::Key_F7: key = 0; AlteraCabecalho(); return;
        case Qt::Key_F8: key = 0; ExcluiOrcamento(); return;
        case Qt::Key_Escape: key = 0; CancelaCabecalho(); AtualizaSituacao(); return;
        default: return;
        }
    }
    if (aba == TabSheet2) {
        switch (k) {
        case Qt::Key_F3: key = 0; Procurar(); return;
        case Qt::Key_F5: key = 0; NovoItem(); return;
        case Qt::Key_F6: key = 0; if (itemPendente()) GravaItem(); return;
        case Qt::Key_F7: {
            key = 0;
            // When focus was in either product combo, F7 moves it to the quantity after reloading
            // the items.
            QWidget* foco = QApplication::focusWidget();
            const bool noProduto = foco && (dxDBLookupEdit4->isAncestorOf(foco) || foco == dxDBLookupEdit4 || dxDBLookupEdit3->isAncestorOf(foco)
                                            || foco == dxDBLookupEdit3);
            ReleItens();
            if (noProduto)
                dxDBSpinEdit1->setFocus();
            return;
        }
        case Qt::Key_F8: key = 0; ExcluiItem(); return;
        case Qt::Key_Escape: key = 0; CancelaItem(); return;
        default: return;
        }
    }
    if (aba == TabSheet3) {
        switch (k) {
        // The same three-way rule as the navigator's insert button.
        case Qt::Key_F5:
            key = 0;
            if (parcelaPendente())
                FinalizaOrcamento();
            else if (temParcelas())
                ShowMessage(QStringLiteral("Parcela já existente!!! Redigite-a!!!"));
            else
                GeraParcelas();
            return;
        case Qt::Key_F6: key = 0; if (parcelaPendente()) FinalizaOrcamento(); return;
        case Qt::Key_F7:
            key = 0;
            if (temParcelas()) {
                dxSpinEdit1->setFocus();
                if (!parcelaPendente())
                    MostraVencimentos();
            }
            return;
        // F8 deletes only when stored instalments exist.
        case Qt::Key_F8: key = 0; if (temParcelas()) ExcluiVencimentos(); return;
        case Qt::Key_Escape:
            key = 0;
            if (parcelaPendente()) {
                dxSpinEdit1->setValue(0);
                dxSpinEdit3->setValue(0);
                CancelaVencimento();
            }
            return;
        default: return;
        }
    }
    if (aba == TabSheet4 && k == Qt::Key_Escape) {
        key = 0;
        Lista->Edit1->setFocus();
    }
}

bool TFrmOrcamento::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
        // Enter in the memo saves the header instead of adding a line. Returning true stops the
        // key from reaching the memo.
        if (enter && watched == DBMemo1 && cabecalhoPendente()) {
            guarded([this] { GravaCabecalho(); });
            return true;
        }
        // Enter in the price saves the line and starts a new one. Focus then goes back to the
        // price, which runs entraCampoItem through FocusIn.
        if (enter && watched == fcCalcEdit1 && itemPendente()) {
            guarded([this] {
                GravaItem();
                NovoItem();
                fcCalcEdit1->setFocus();
            });
            return true;
        }
        // Arrow keys in the code field mean the user is moving through the list. CodigoDigitado
        // then does not treat the text as an unknown typed code, so there is no beep or message.
        if (watched == dxDBLookupEdit4->lineEdit()) {
            if (k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_Left || k == Qt::Key_Right)
                setas_ = true;
            if (enter && itemPendente()) {
                guarded([this] { CodigoDigitado(); });
                return true;
            }
        }
        if (enter && watched == dxSpinEdit2 && parcelaPendente()) {
            guarded([this] { FinalizaOrcamento(); });
            return true;
        }
        // Delete in the item grid removes the current saved line after confirmation. The key is
        // consumed even when there is nothing to delete.
        if (k == Qt::Key_Delete && watched == RxDBGrid2 && !itemPendente()) {
            TADOQuery* i = DM()->QuOrcamentoProd;
            if (i->Active() && !i->IsEmpty() && itf(QStringLiteral("CODPRO"))->AsInteger() > 0)
                guarded([this] { ExcluiItem(); });
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn) {
        // Entering the item list drops a line being typed; entering an item field starts one.
        if (watched == RxDBGrid2 && itemPendente())
            CancelaItem();
        else if (watched == dxDBLookupEdit4 || watched == dxDBLookupEdit3 || watched == dxDBSpinEdit1 || watched == fcCalcEdit1)
            guarded([this] { entraCampoItem(); });
        else if (watched == RxDBGrid1 && parcelaPendente())
            dxSpinEdit1->setFocus();
        else if ((watched == dxDBLookupEdit5 || watched == DBDateEdit1 || watched == fcCalcEdit4 || watched == dxSpinEdit2 || watched == dxSpinEdit1
                  || watched == dxSpinEdit3)
                 && PageControl1->currentWidget() == TabSheet3 && temOrcamento() && !cabecalhoPendente() && !parcelaPendente() && !temParcelas()
                 && orcamento::SomaItens(*DM()->Connect, codigo()).itens > 0)
            guarded([this] { GeraParcelas(); });
        else if (watched == dxDBLookupEdit1 && temOrcamento() && !dxDBLookupEdit2->currentText().trimmed().isEmpty()
                 && Session::current().value(QStringLiteral("CODVEN")).isEmpty())
            vendedorLembrado_ = hf(QStringLiteral("CODVEN"))->AsInteger();
    }
    // A mouse press in the code list marks a pick from the list, like the arrow keys.
    if (event->type() == QEvent::MouseButtonPress && watched == dxDBLookupEdit4->view()->viewport())
        setas_ = true;
    if (event->type() == QEvent::Show && (watched == dxDBLookupEdit4->view() || watched == dxDBLookupEdit3->view()))
        guarded([this] { listaAberta(); });
    // Leaving the code field clears the list-pick mark.
    if (event->type() == QEvent::FocusOut && watched == dxDBLookupEdit4->lineEdit())
        setas_ = false;
    return TForm::eventFilter(watched, event);
}

// Returns false when there is no quote. Otherwise it counts the stored instalments and passes the
// quote's workstation, its date, today and whether instalments exist to
// orcamento::PerguntaOutroTerminal. A confirmation is asked only when that returns true.
bool TFrmOrcamento::perguntaOutroTerminal()
{
    if (!temOrcamento()) {
        ShowMessage(QStringLiteral("Orçamento não encontrado."));
        return false;
    }
    TADOQuery parcelas(nullptr, DM()->Connect);
    parcelas.SQL.Add(QStringLiteral("select count(*) as n from orcamentovenc where codorc = :c"));
    parcelas.ParamByName(QStringLiteral("c")).setValue(codigo());
    parcelas.Open();
    if (orcamento::PerguntaOutroTerminal(hf(QStringLiteral("NOMEPC"))->AsString(), nomePc(), hf(QStringLiteral("DATORC"))->AsDate(),
                                         Clock::today(), parcelas.FieldByName(QStringLiteral("n"))->AsInteger() > 0))
        return MessageBox(orcamento::MensagemOutroTerminal(), QStringLiteral("Aviso"), mb::YesNo) == MsgResult::Yes;
    return true;
}

// Decides whether the user may leave tab de. It posts or validates the header, saves or drops a
// pending item, and on leaving the list re-enables the detail sources. It returns false to keep
// the user on the tab.
bool TFrmOrcamento::confereSaida(int de)
{
    if (cabecalhoPendente()) {
        const bool semVendedor = dxDBLookupEdit2->currentText().trimmed().isEmpty();
        const bool semCliente = hf(QStringLiteral("CODCLI"))->IsNull();
        // The header is posted whenever CODVEN and CODCLI are set. The seller message below
        // depends on the lookup's displayed text, which may be empty even when CODVEN holds a
        // value.
        if (!hf(QStringLiteral("CODVEN"))->IsNull() && !semCliente)
            DM()->QuOrcamento->Post();
        if (semVendedor) {
            ShowMessage(QStringLiteral("É necessário informar o Vendedor!"));
            dxDBLookupEdit2->setFocus();
            return false;
        }
        if (semCliente) {
            ShowMessage(QStringLiteral("É necessário informar o Cliente!"));
            dxDBLookupEdit1->setFocus();
            return false;
        }
    }
    if (itemPendente()) {
        if (itf(QStringLiteral("CODPRO"))->AsInteger() == 0) {
            CancelaItem();
        } else {
            bool gravou = false;
            // GravaItem can stop part way (Abort or an error). gravou then stays false and the
            // user stays on the tab to correct the line.
            guarded([&] {
                GravaItem();
                gravou = true;
            });
            if (!gravou)
                return false;
        }
    }
    // Leaving the list tab hands the current quote's instalment count to the list, and then asks
    // the other-workstation question.
    if (de == PageControl1->indexOf(TabSheet4)) {
        const bool reduziu = Lista->Sai(temOrcamento() ? DM()->QuOrcamentoVenc->RecordCount() : 0);
        Q_UNUSED(reduziu);
        DM()->DsOrcamentoProd->setEnabled(true);
        DM()->DsOrcamentoVenc->setEnabled(true);
        return perguntaOutroTerminal();
    }
    return true;
}

void TFrmOrcamento::trocaAba(int de, int para)
{
    AtualizaIconesAbas();
    // A refused exit switches straight back. voltando_ keeps the currentChanged handler from
    // checking again, and abaAtual_ goes back to the old tab.
    if (!confereSaida(de)) {
        voltando_ = true;
        PageControl1->setCurrentIndex(de);
        abaAtual_ = de;
        voltando_ = false;
        return;
    }
    QWidget* aba = PageControl1->widget(para);
    // Leaving the instalment tab drops its draft and reloads every plan, undoing the active-only
    // list GeraParcelas opened.
    if (de == PageControl1->indexOf(TabSheet3)) {
        CancelaVencimento();
        abrePlanos(false);
        dxDBLookupEdit5->RefreshList();
    }
    if (aba == TabSheet1)
        AtualizaSituacao();
    else if (aba == TabSheet2)
        entraItens();
    else if (aba == TabSheet3)
        entraVencimentos();
    // The list tab drops pending items and instalments and disables both detail sources while it
    // is shown. FormActivate, confereSaida, FormClose and the destructor turn them back on.
    if (aba != TabSheet4)
        AtualizaIconesAbas();
    else if (aba == TabSheet4) {
        CancelaItem();
        CancelaVencimento();
        DM()->DsOrcamentoProd->setEnabled(false);
        DM()->DsOrcamentoVenc->setEnabled(false);
        Lista->Entra();
    }
}

// ---------------------------------------------------------------- header

void TFrmOrcamento::AtualizaSituacao()
{
    // CONFPED "S" marks a quote turned into an order and "V" one turned into a quick sale. The
    // matching button then shows "Transformado".
    const QString marca = temOrcamento() ? hf(QStringLiteral("CONFPED"))->AsString() : QString();
    cxButton7->setText(marca == QLatin1String("S") ? QStringLiteral("Transformado") : QStringLiteral("Transf. Pedido"));
    cxButton11->setText(marca == QLatin1String("V") ? QStringLiteral("Transformado") : QStringLiteral("Transf. Venda Ráp."));
    LblMobile->setText(temOrcamento() ? hf(QStringLiteral("MOBILEINF"))->AsString() : QString());
    AtualizaIconesAbas();
}

void TFrmOrcamento::AtualizaIconesAbas()
{
    const bool parcelas = temParcelas();
    const bool parcelaEditando = parcelaPendente();
    TADOQuery* q = DM()->QuOrcamento;
    // The current tab, whether the header is an insert, whether it is pending, and the instalment
    // state decide which tab icons to paint.
    imagens_.PelaAba(PageControl1->currentIndex(), q->Active() && q->State() == dsInsert, cabecalhoPendente(), parcelas, parcelaEditando);
    // A stored quote with items: its instalments decide the rest.
    TADOQuery* it = DM()->QuOrcamentoProd;
    // A stored quote counts as having items when it holds rows other than a lone draft line, using
    // the same rule as temParcelas.
    const bool comItem = temOrcamento() && !cabecalhoPendente() && it->Active() && it->RecordCount() > 0
                         && !(it->State() == dsInsert && it->RecordCount() == 1);
    // With items, stored instalments mark the quote as saved and no instalments mark it not saved.
    // In any other case the saved mark keeps its previous value.
    if (comItem && parcelas && !parcelaEditando)
        imagens_.Guardado(true);
    else if (comItem && !parcelas)
        imagens_.Guardado(false);
    imagens_.Pinta(PageControl1, {TabSheet1, TabSheet2, TabSheet3});
}

// Returns the image index of a header, item or instalment tab.
int TFrmOrcamento::ImagemAba(QWidget* aba) const { return imagens_.Imagem({TabSheet1, TabSheet2, TabSheet3}, aba); }

void TFrmOrcamento::EditarRelatorio()
{
    telas::EditaRelatorio(QStringLiteral("ORCAMENTO"), QStringLiteral("orcamento.rtm"), QStringLiteral("orcamento3.rtm"));
}

bool TFrmOrcamento::LembretePiscando() const { return lembrete_ && lembrete_->Piscando(); }

void TFrmOrcamento::CancelaCabecalho() { telas::cancela(DM()->QuOrcamento); }

void TFrmOrcamento::CancelaItem() { telas::cancela(DM()->QuOrcamentoProd); }

void TFrmOrcamento::CancelaVencimento() { telas::cancela(DM()->QuOrcamentoVenc); }

// Saves a pending header first. It then opens this workstation's most recent quote in the list and
// appends a new row there, with defaults: today, seller 1, customer 1, a not-converted mark,
// zeroed totals, this workstation and the current time.
void TFrmOrcamento::NovoOrcamento()
{
    if (cabecalhoPendente())
        GravaCabecalho();
    TDM* dm = DM();
    documentos::Busca b = documentos::Recentes(documentos::Orcamentos(), 1, nomePc());
    Lista->Abre(b);
    TADOQuery* q = dm->QuOrcamento;
    q->Append();
    hf(QStringLiteral("DATORC"))->setValue(Clock::today());
    hf(QStringLiteral("CODVEN"))->setAsInteger(1);
    hf(QStringLiteral("CODCLI"))->setAsInteger(1);
    hf(QStringLiteral("CONFPED"))->setAsString(QStringLiteral("N"));
    for (const char* c : {"DESORC", "VDESCORC", "VBRUTOORC", "VLRORC", "QTDORC"})
        hf(QLatin1String(c))->setAsFloat(0);
    hf(QStringLiteral("NOMEPC"))->setAsString(nomePc());
    hf(QStringLiteral("HORAORC"))->setValue(Clock::time());
    TADOQuery* cli = dm->QuCliente;
    // The seller comes from QuCliente's current row, which need not be customer 1. Whatever
    // customer was last selected there supplies it when that customer has a seller.
    if (cli->Active() && !cli->IsEmpty() && cli->FieldByName(QStringLiteral("CODVEN"))->AsInteger() > 0)
        hf(QStringLiteral("CODVEN"))->setAsInteger(cli->FieldByName(QStringLiteral("CODVEN"))->AsInteger());
    if (dm->QuOrcSituacao->Active() && !dm->QuOrcSituacao->IsEmpty()) {
        dm->QuOrcSituacao->First();
        hf(QStringLiteral("SITUACAO"))->setAsString(dm->QuOrcSituacao->FieldByName(QStringLiteral("DESSIT"))->AsString());
    }
    // With ATACADO on, the wholesale flag also comes from QuCliente's current row. It is "N" when
    // that query is closed or empty.
    if (sim(ConfigTexto(QStringLiteral("ATACADO"))))
        hf(QStringLiteral("ATACADO"))->setAsString(cli->Active() && !cli->IsEmpty() && sim(cli->FieldByName(QStringLiteral("ATACADO"))->AsString())
                                                       ? QStringLiteral("S")
                                                       : QStringLiteral("N"));
    const QString proprio = Session::current().value(QStringLiteral("CODVEN"));
    // A session tied to a seller overrides every seller set above.
    if (!proprio.isEmpty())
        hf(QStringLiteral("CODVEN"))->setAsInteger(proprio.toInt());
    Lista->MarcaNaoCarregada();
    DBDateEdit2->setFocus();
    AtualizaSituacao();
}

void TFrmOrcamento::AlteraCabecalho()
{
    if (temOrcamento() && !cabecalhoPendente())
        DM()->QuOrcamento->Edit();
    AtualizaIconesAbas();
}

void TFrmOrcamento::GravaCabecalho()
{
    // The seller check reads the lookup's displayed text, not the CODVEN field. Each failed check
    // focuses the missing field and stops there.
    if (dxDBLookupEdit2->currentText().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("É necessário informar o Vendedor!"));
        dxDBLookupEdit2->setFocus();
        Abort();
    }
    if (hf(QStringLiteral("CODCLI"))->IsNull()) {
        ShowMessage(QStringLiteral("É necessário informar o Cliente!"));
        dxDBLookupEdit1->setFocus();
        Abort();
    }
    const bool novo = DM()->QuOrcamento->State() == dsInsert;
    DM()->QuOrcamento->Post();
    copiaPendente_ = false;
    // Only a newly inserted quote moves on to the items tab. Saving an edit stays on the header.
    if (novo)
        PageControl1->setCurrentWidget(TabSheet2);
    AtualizaSituacao();
    Abort();
}

void TFrmOrcamento::ExcluiOrcamento()
{
    // Nothing happens without a stored quote or while its header is being typed.
    if (!temOrcamento() || cabecalhoPendente())
        return;
    if (MessageBox(QStringLiteral("Confirma Exclusão?"), QStringLiteral("Aviso"), mb::OKCancel) != MsgResult::OK)
        return;
    copiaPendente_ = false;
    orcamento::ExcluiOrcamento(*DM()->Connect, codigo());
    // The whole list is reopened in code order and placed on its last row, the highest code,
    // because the deleted row's position is gone.
    abreLista(QStringLiteral("select * from orcamento order by codorc"));
    DM()->QuOrcamento->Last();
    Lista->MarcaNaoCarregada();
    AtualizaSituacao();
}

// ---------------------------------------------------------------- items

void TFrmOrcamento::mostraSomas()
{
    // Both totals come from the database through SomaItens, not from the rows loaded in the grid.
    const orcamento::Somas s = orcamento::SomaItens(*DM()->Connect, codigo());
    fcCalcEdit6->setText(valorTexto(s.valor));
    fcCalcEdit12->setText(QString::number(s.itens));
}

void TFrmOrcamento::entraItens()
{
    if (!temOrcamento())
        return;
    mostraSomas();
    // A stored quote with no items starts its first line straight away and shows the default
    // picture.
    if (DM()->QuOrcamentoProd->IsEmpty() && !cabecalhoPendente()) {
        NovoItem();
        Image1->setPixmap(telas::FotoPadrao().scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        MostraFotoProduto();
    }
    // The quote code is zero-padded to six digits; for example quote 42 shows as "000042".
    GroupItens->setText(QStringLiteral("Código: %1 | Cliente: %2")
                            .arg(codigo(), 6, 10, QLatin1Char('0'))
                            .arg(hf(QStringLiteral("nomecli"))->AsString()));
}

void TFrmOrcamento::entraCampoItem()
{
    TADOQuery* i = DM()->QuOrcamentoProd;
    if (!temOrcamento() || cabecalhoPendente() || !i->Active())
        return;
    // A line is started only when there is no product on the current row and no line is pending.
    // Clicking into an item field of a saved item therefore does not append.
    const bool semProduto = i->IsEmpty() || itf(QStringLiteral("CODPRO"))->AsInteger() <= 0;
    if (semProduto && !itemPendente()) {
        i->Append();
        itf(QStringLiteral("CODORC"))->setAsLargeInt(codigo());
        itf(QStringLiteral("qtdpro"))->setAsFloat(1);
        fcCalcEdit8->setText(valorTexto(Currency()));
    }
    // refoca_ is set by CodigoDigitado after a not-found code or a barcode save. It sends focus
    // back to the code field on the next field entry.
    if (refoca_) {
        refoca_ = false;
        dxDBLookupEdit4->setFocus();
    }
}

void TFrmOrcamento::listaAberta()
{
    // The product lists open on the last product saved in this run; an item being typed takes it.
    if (!voltaLista_ || ultimoProduto_ <= 0 || !DM()->QuProduto->Locate(QStringLiteral("CODPRO"), ultimoProduto_))
        return;
    if (itemPendente()) {
        itf(QStringLiteral("CODPRO"))->setAsInteger(ultimoProduto_);
        PreencheItemProduto();
    }
}

void TFrmOrcamento::Procurar()
{
    if (!temOrcamento() || cabecalhoPendente())
        return;
    TADOQuery* i = DM()->QuOrcamentoProd;
    // The picker's result is taken in FormActivate only while an item is pending. A line is
    // therefore started, or the current one edited, before the picker opens.
    if (!itemPendente()) {
        if (i->IsEmpty())
            NovoItem();
        else
            i->Edit();
    }
    products::AbreConsultaProduto(this, products::Picker::Plain);
}

void TFrmOrcamento::ReleItens()
{
    if (!temOrcamento() || cabecalhoPendente() || itemPendente())
        return;
    const qint64 cod = codigo();
    // Reloads at most once per quote. GravaItem also records the code, so saving items does not
    // trigger a reload.
    if (cod == releuOrcamento_)
        return;
    releuOrcamento_ = cod;
    TADOQuery* i = DM()->QuOrcamentoProd;
    // The current item is remembered by CODOR and found again after the header query is reopened.
    // An empty list leaves no item to find.
    const QVariant item = i->IsEmpty() ? QVariant() : itf(QStringLiteral("CODOR"))->Value();
    reposiciona(cod);
    if (item.isValid())
        i->Locate(QStringLiteral("CODOR"), item);
}

void TFrmOrcamento::mostraProduto(int codpro)
{
    // Everything is cleared first, so a code of 0 or a product not found leaves the fields blank.
    DBEdit2->clear();
    DBEdit4->clear();
    DBEdit3->clear();
    fcCalcEdit8->setText(valorTexto(Currency()));
    fcCalcAtacado->setText(valorTexto(Currency()));
    if (codpro <= 0)
        return;
    TADOQuery p(nullptr, DM()->Connect);
    p.SQL.Add(QStringLiteral("select p.QTDPRO, p.PARTILEIRA, p.PREPRO, p.ATAPRO, u.DESUNI from produto p left join unidade u on u.CODUNI = p.CODUNI "
                             "where p.CODPRO = :c"));
    p.ParamByName(QStringLiteral("c")).setValue(codpro);
    p.Open();
    if (p.Eof())
        return;
    fcCalcEdit8->setText(valorTexto(p.FieldByName(QStringLiteral("PREPRO"))->AsCurrency()));
    fcCalcAtacado->setText(valorTexto(p.FieldByName(QStringLiteral("ATAPRO"))->AsCurrency()));
    // Stock shows three decimals unless CONFIGQTD is "N"; for example 12.5 shows as "12,500" or as
    // "13" depending on that setting.
    const bool decimais = ConfigTexto(QStringLiteral("CONFIGQTD")) != QLatin1String("N");
    DBEdit4->setText(FormatFloat(decimais ? QStringLiteral("#,##0.000") : QStringLiteral("#,##0"), p.FieldByName(QStringLiteral("QTDPRO"))->AsFloat()));
    DBEdit3->setText(p.FieldByName(QStringLiteral("PARTILEIRA"))->AsString());
    DBEdit2->setText(p.FieldByName(QStringLiteral("DESUNI"))->AsString().trimmed());
}

void TFrmOrcamento::MostraFotoProduto()
{
    TADOQuery* i = DM()->QuOrcamentoProd;
    const int codpro = i->Active() && !i->IsEmpty() ? itf(QStringLiteral("CODPRO"))->AsInteger() : 0;
    mostraProduto(codpro);
    if (codpro <= 0)
        return;
    const QPixmap foto = telas::FotoDoProduto(codpro);
    if (foto.isNull())
        Image1->clear();
    else
        Image1->setPixmap(foto.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TFrmOrcamento::OrdenaItens(int coluna)
{
    // Joined with the product for its code and description; only this quote's items.
    static const char* const ordens[] = {
        "order by (select produto.idepro from produto where produto.codpro = orcamentoprod.codpro)",
        "order by (select produto.despro from produto where produto.codpro = orcamentoprod.codpro)", "order by orcamentoprod.qtdpro",
        "order by orcamentoprod.prepro", "order by orcamentoprod.totpro"};
    if (coluna < 0 || coluna > 4 || !temOrcamento())
        return;
    CancelaItem();
    // Every click flips the direction, even on a different column. CODOR breaks ties in the same
    // direction, so lines with equal keys keep a fixed order.
    ordemAscendente_ = !ordemAscendente_;
    TADOQuery* i = DM()->QuOrcamentoProd;
    i->Close();
    i->SQL.Clear();
    i->SQL.Add(QStringLiteral("select orcamentoprod.* from orcamentoprod"));
    i->SQL.Add(QStringLiteral("where orcamentoprod.codorc =:codorc"));
    i->SQL.Add(QLatin1String(ordens[coluna]) + (ordemAscendente_ ? QStringLiteral(", orcamentoprod.codor") : QStringLiteral(" desc, orcamentoprod.codor desc")));
    i->Open();
}

void TFrmOrcamento::NovoItem()
{
    if (!temOrcamento())
        return;
    // A pending line is saved before a new one starts. If saving stops, the new line is not
    // appended.
    if (itemPendente())
        GravaItem();
    TADOQuery* i = DM()->QuOrcamentoProd;
    i->Append();
    itf(QStringLiteral("CODORC"))->setAsLargeInt(codigo());
    itf(QStringLiteral("qtdpro"))->setAsFloat(1);
    mostraProduto(0);
    dxDBLookupEdit4->setFocus();
}

void TFrmOrcamento::CodigoDigitado()
{
    const QString codigo = dxDBLookupEdit4->lineEdit()->text().trimmed();
    TADOQuery* p = DM()->QuProduto;
    // The typed code is matched against IDEPRO without regard to case.
    const bool achou = !codigo.isEmpty() && p->Locate(QStringLiteral("IDEPRO"), codigo, loCaseInsensitive);
    // Only a code that was typed (no arrow or mouse pick) and not found beeps and clears the line
    // for another try.
    if (!achou && !codigo.isEmpty() && !setas_) {
        SystemServices& sistema = SystemServices::instance();
        sistema.beep(1000, 120);
        sistema.beep(1200, 60);
        sistema.beep(1500, 180);
        ShowMessage(QStringLiteral("Produto não encontrado.\nCódigo: ") + codigo);
        refoca_ = true;
        itf(QStringLiteral("CODPRO"))->Clear();
        dxDBLookupEdit4->lineEdit()->clear();
        dxDBLookupEdit3->setCurrentIndex(-1);
        dxDBLookupEdit4->setFocus();
        return;
    }
    if (achou) {
        itf(QStringLiteral("CODPRO"))->setAsInteger(p->FieldByName(QStringLiteral("CODPRO"))->AsInteger());
        PreencheItemProduto();
        MostraFotoProduto();
    }
    // With CODIGOBARRA on, a new line is saved and the next one started immediately, so scanning
    // one code after another adds a line each time.
    if (DM()->QuOrcamentoProd->State() == dsInsert && sim(ConfigTexto(QStringLiteral("CODIGOBARRA")))) {
        GravaItem();
        NovoItem();
        dxDBLookupEdit4->lineEdit()->clear();
        refoca_ = true;
        setas_ = false;
    }
}

void TFrmOrcamento::PreencheItemProduto()
{
    TADOQuery* p = DM()->QuProduto;
    if (!p->Locate(QStringLiteral("CODPRO"), itf(QStringLiteral("CODPRO"))->Value()))
        return;
    const Currency lista = p->FieldByName(QStringLiteral("PREPRO"))->AsCurrency();
    const Currency atacado = p->FieldByName(QStringLiteral("ATAPRO"))->AsCurrency();
    // orcamento::PrecoDoItem picks the price from the header's wholesale flag and the product's
    // list and wholesale prices. A missing quantity becomes 1 first, so a new line with price
    // 10,00 gets a total of 10,00.
    const Currency preco = orcamento::PrecoDoItem(sim(hf(QStringLiteral("ATACADO"))->AsString()), lista, atacado);
    if (itf(QStringLiteral("qtdpro"))->IsNull())
        itf(QStringLiteral("qtdpro"))->setAsFloat(1);
    itf(QStringLiteral("PREPRO"))->setAsCurrency(preco);
    itf(QStringLiteral("TOTPRO"))->setAsCurrency(preco * Currency::fromDouble(itf(QStringLiteral("qtdpro"))->AsFloat()));
    mostraProduto(itf(QStringLiteral("CODPRO"))->AsInteger());
}

void TFrmOrcamento::GravaItem()
{
    if (!itemPendente())
        return;
    // A line without a product focuses the code field and stops the save.
    if (itf(QStringLiteral("CODPRO"))->AsInteger() <= 0) {
        dxDBLookupEdit4->setFocus();
        Abort();
    }
    const Session& s = Session::current();
    TADOQuery* p = DM()->QuProduto;
    const double quantidade = itf(QStringLiteral("qtdpro"))->AsFloat();
    const Currency preco = itf(QStringLiteral("PREPRO"))->AsCurrency();
    // The minimum price applies only when the product is found. orcamento::PrecoMinimo builds it
    // from the user's permissions and discount limit, and returns nothing when no minimum applies.
    if (p->Locate(QStringLiteral("CODPRO"), itf(QStringLiteral("CODPRO"))->Value())) {
        const orcamento::LimiteItem limite{s.granted(QStringLiteral("ALTERAPRECOVENDA")), s.granted(QStringLiteral("LIMDESCPROD")),
                                           s.value(QStringLiteral("LIMDESCPRODVALOR")).toDouble()};
        const std::optional<Currency> minimo =
            orcamento::PrecoMinimo(limite, sim(hf(QStringLiteral("ATACADO"))->AsString()), p->FieldByName(QStringLiteral("PREPRO"))->AsCurrency(),
                                   p->FieldByName(QStringLiteral("ATAPRO"))->AsCurrency());
        // A price below the minimum is raised to it and the save stops so the user sees the
        // change. For example, with a minimum of 9,00 and 8,00 typed for 3 units, the price
        // becomes 9,00 and the total 27,00.
        if (minimo && preco < *minimo) {
            ShowMessage(orcamento::MensagemLimite(*minimo));
            itf(QStringLiteral("PREPRO"))->setAsCurrency(*minimo);
            itf(QStringLiteral("TOTPRO"))->setAsCurrency(*minimo * Currency::fromDouble(quantidade));
            Abort();
        }
    }
    itf(QStringLiteral("TOTPRO"))->setAsCurrency(preco * Currency::fromDouble(quantidade));
    const int produto = itf(QStringLiteral("CODPRO"))->AsInteger();
    try {
        DM()->QuOrcamentoProd->Post();
    } catch (const EDatabaseError&) {
        DM()->QuOrcamentoProd->Cancel();
        const qint64 cod = codigo();
        reposiciona(cod);
        ShowMessage(QStringLiteral("Algo deu errado ao tentar gravar este item, repita a operação."));
        Abort();
    }
    // Records the product for listaAberta and marks this quote as reloaded for ReleItens. The
    // header totals are then recalculated.
    ultimoProduto_ = produto;
    releuOrcamento_ = codigo();
    RecalculaCabecalho();
    // The cursor returns to a line of the saved product. If that product appears on several lines,
    // Locate stops on the first match.
    DM()->QuOrcamentoProd->Locate(QStringLiteral("CODPRO"), produto);
}

void TFrmOrcamento::RecalculaCabecalho()
{
    const qint64 cod = codigo();
    const orcamento::Somas s = orcamento::SomaItens(*DM()->Connect, cod);
    fcCalcEdit6->setText(valorTexto(s.valor));
    fcCalcEdit12->setText(QString::number(s.itens));
    // The totals come from the item sums and the header's DESORC percentage. The header is edited
    // and posted here even if it was not in edit mode.
    const orcamento::Totais t = orcamento::CalculaTotais(s.quantidade, s.valor, hf(QStringLiteral("DESORC"))->AsFloat());
    TADOQuery* q = DM()->QuOrcamento;
    q->Edit();
    hf(QStringLiteral("QTDORC"))->setAsFloat(t.quantidade);
    hf(QStringLiteral("VLRORC"))->setAsCurrency(t.total);
    hf(QStringLiteral("VBRUTOORC"))->setAsCurrency(t.bruto);
    hf(QStringLiteral("VDESCORC"))->setAsCurrency(t.ajuste);
    q->Post();
    // After the header total changes, stored instalments are redistributed over the new VLRORC.
    espalhaParcelas();
    AtualizaIconesAbas();
}

void TFrmOrcamento::espalhaParcelas()
{
    // Nothing to spread when the quote has no instalment rows.
    if (DM()->QuOrcamentoVenc->RecordCount() == 0)
        return;
    orcamento::RespalhaParcelas(*DM()->Connect, codigo(), hf(QStringLiteral("VLRORC"))->AsCurrency());
    reabre(DM()->QuOrcamentoVenc);
}

void TFrmOrcamento::ExcluiItem()
{
    // Delete on a pending line only drops it; nothing is deleted in the database.
    if (itemPendente()) {
        CancelaItem();
        return;
    }
    TADOQuery* i = DM()->QuOrcamentoProd;
    if (!i->Active() || i->IsEmpty())
        return;
    if (MessageBox(QStringLiteral("Confirma Exclusão?"), QStringLiteral("Aviso"), mb::OKCancel) != MsgResult::OK)
        return;
    // The delete is limited to both the line code and the quote code, so a stale CODOR cannot
    // remove another quote's line.
    DM()->Connect->Execute(QStringLiteral("delete from orcamentoprod where codor = :i and codorc = :c"),
                           {{QStringLiteral("i"), itf(QStringLiteral("CODOR"))->Value()}, {QStringLiteral("c"), codigo()}});
    reabre(i);
    if (i->IsEmpty()) {
        mostraProduto(0);
        Image1->setPixmap(telas::FotoPadrao().scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        MostraFotoProduto();
    }
    RecalculaCabecalho();
}

// ---------------------------------------------------------------- instalments

void TFrmOrcamento::entraVencimentos()
{
    if (!temOrcamento())
        return;
    // The adjustment editors show the stored percentage and value, and the panel shows the stored
    // total.
    dxSpinEdit1->setValue(hf(QStringLiteral("DESORC"))->AsFloat());
    dxSpinEdit3->setValue(hf(QStringLiteral("VDESCORC"))->AsFloat());
    PainelTOTAL->setText(QStringLiteral("TOTAL: ") + valorTexto(hf(QStringLiteral("VLRORC"))->AsCurrency()));
    // Shows the stored instalment count, and 1 when there are none.
    dxSpinEdit2->setValue(std::max(1, DM()->QuOrcamentoVenc->RecordCount()));
    CancelaItem();
    GroupVencimentos->setText(QStringLiteral("Código: %1 | Cliente: %2")
                                  .arg(codigo(), 6, 10, QLatin1Char('0'))
                                  .arg(hf(QStringLiteral("nomecli"))->AsString()));
    // A quote without items gets no automatic draft. One with items but no instalments gets one.
    if (orcamento::SomaItens(*DM()->Connect, codigo()).itens == 0)
        return;
    if (DM()->QuOrcamentoVenc->RecordCount() == 0)
        GeraParcelas();
}

// Only appends a draft instalment in memory. Nothing is written until FinalizaOrcamento runs.
void TFrmOrcamento::GeraParcelas()
{
    if (!temOrcamento())
        return;
    abrePlanos(true);
    dxDBLookupEdit5->RefreshList();
    TADOQuery* v = DM()->QuOrcamentoVenc;
    v->Append();
    dxSpinEdit1->setValue(0);
    dxSpinEdit1->setFocus();
    const orcamento::Somas s = orcamento::SomaItens(*DM()->Connect, codigo());
    vf(QStringLiteral("CODORC"))->setAsLargeInt(codigo());
    vf(QStringLiteral("NUMVEN"))->setAsInteger(1);
    // The draft starts as one instalment of the whole item sum, due on the issue date, under plan
    // 1.
    vf(QStringLiteral("VLRVEN"))->setAsCurrency(s.valor);
    vf(QStringLiteral("CODVEN"))->setAsInteger(1);
    vf(QStringLiteral("DATVEN"))->setValue(hf(QStringLiteral("DATORC"))->AsDate());
    DBDateEdit1->setDate(hf(QStringLiteral("DATORC"))->AsDate());
    dxSpinEdit2->setValue(1);
    dxSpinEdit3->setValue(0);
    planoEscolhido();
    // When the quote carries NPARCELA, its payment plan and instalment count replace the defaults.
    // A count below 2 counts as 1, and its first date is used only when it is later than the issue
    // date. A non-zero VDESCPEDMOB also brings in its percentage, value and total.
    if (!hf(QStringLiteral("NPARCELA"))->IsNull()) {
        vf(QStringLiteral("CODVEN"))->setValue(hf(QStringLiteral("CD_FORMAPAG"))->Value());
        const int n = hf(QStringLiteral("NPARCELA"))->AsInteger();
        dxSpinEdit2->setValue(n >= 2 ? n : 1);
        const QDate primeira = hf(QStringLiteral("DT_PARCELA"))->AsDate();
        if (primeira.isValid() && hf(QStringLiteral("DATORC"))->AsDate() < primeira)
            DBDateEdit1->setDate(primeira);
        if (hf(QStringLiteral("VDESCPEDMOB"))->AsFloat() != 0) {
            dxSpinEdit1->setValue(hf(QStringLiteral("DESPEDMOB"))->AsFloat());
            dxSpinEdit3->setValue(hf(QStringLiteral("VDESCPEDMOB"))->AsFloat());
            vf(QStringLiteral("VLRVEN"))->setValue(hf(QStringLiteral("VLRPEDMOB"))->Value());
        }
    }
    AtualizaIconesAbas();
}

void TFrmOrcamento::planoEscolhido()
{
    // Only a pending draft is changed by choosing a plan.
    if (!parcelaPendente())
        return;
    TADOQuery* f = DM()->QuFluxoVenda;
    if (!f->Locate(QStringLiteral("CODVEN"), vf(QStringLiteral("CODVEN"))->Value()))
        return;
    const int prazo = f->FieldByName(QStringLiteral("PRAVEN"))->AsInteger();
    // A positive PRAVEN sets the first due date that many days after the issue date; for example,
    // issued on the 1st with a 30-day term, it is due 30 days later. A positive NUMVEN sets the
    // count.
    if (prazo > 0)
        DBDateEdit1->setDate(hf(QStringLiteral("DATORC"))->AsDate().addDays(prazo));
    const int n = f->FieldByName(QStringLiteral("NUMVEN"))->AsInteger();
    if (n > 0)
        dxSpinEdit2->setValue(n);
}

void TFrmOrcamento::percentualAlterado()
{
    // Does nothing without a draft, or when the quote carries a VDESCPEDMOB adjustment that must
    // stay as brought in.
    if (!parcelaPendente() || hf(QStringLiteral("VDESCPEDMOB"))->AsFloat() != 0)
        return;
    const Currency soma = orcamento::SomaItens(*DM()->Connect, codigo()).valor;
    double p = dxSpinEdit1->value();
    TADOQuery* c = DM()->QuCliente;
    const double limiteCliente = c->Locate(QStringLiteral("CODCLI"), hf(QStringLiteral("CODCLI"))->Value())
                                     ? c->FieldByName(QStringLiteral("LIMITEDESC"))->AsFloat()
                                     : 0;
    const Session& s = Session::current();
    // The customer's LIMITEDESC (0 when the customer is not found) and the session's
    // total-discount permission and value give the limit. pedido::AplicaLimite holds the typed
    // percentage to it.
    const std::optional<double> limite = pedido::LimiteDesconto(limiteCliente, s.granted(QStringLiteral("LIMDESCTOTVEN")),
                                                                s.value(QStringLiteral("LIMDESCTOTVENVALOR")).toDouble());
    p = pedido::AplicaLimite(p, limite);
    dxSpinEdit1->setValue(p);
    const orcamento::Totais t = orcamento::CalculaTotais(0, soma, p);
    // Both the adjustment value and the instalment total are rounded with round2 before being
    // shown and written.
    dxSpinEdit3->setValue(round2(t.ajuste).toDouble());
    vf(QStringLiteral("VLRVEN"))->setAsCurrency(round2(t.total));
}

void TFrmOrcamento::valorAlterado()
{
    if (!parcelaPendente() || hf(QStringLiteral("VDESCPEDMOB"))->AsFloat() != 0)
        return;
    const Currency soma = orcamento::SomaItens(*DM()->Connect, codigo()).valor;
    const Currency valor = Currency::fromDouble(dxSpinEdit3->value());
    // When the value converts to a percentage, the percentage path does the work so the same
    // limits apply. Otherwise the instalment total becomes the item sum plus the value.
    if (const std::optional<double> p = pedido::PercentualDoValor(valor, soma)) {
        dxSpinEdit1->setValue(*p);
        percentualAlterado();
        return;
    }
    vf(QStringLiteral("VLRVEN"))->setAsCurrency(soma + valor);
}

void TFrmOrcamento::FinalizaOrcamento()
{
    if (!parcelaPendente())
        return;
    const qint64 cod = codigo();
    const Currency soma = orcamento::SomaItens(*DM()->Connect, cod).valor;
    // A quote whose items sum to zero cannot be finished. Its draft is dropped.
    if (soma.isZero()) {
        ShowMessage(QStringLiteral("Não é possível finalizar o orçamento sem qualquer valor."));
        CancelaVencimento();
        Abort();
    }
    const QDate emissao = hf(QStringLiteral("DATORC"))->AsDate();
    // A first due date before the issue date is reset to the issue date and the save stops.
    if (DBDateEdit1->date() < emissao) {
        ShowMessage(QStringLiteral("Data inválida, o vencimento informado é menor que a data de emissão."));
        DBDateEdit1->setDate(emissao);
        DBDateEdit1->setFocus();
        Abort();
    }
    const double percentual = dxSpinEdit1->value();
    const Currency informado = vf(QStringLiteral("VLRVEN"))->AsCurrency();
    // The instalment total must match the item sum adjusted by the percentage. On a mismatch the
    // adjustments are zeroed, the total goes back to VLRORC and the save stops.
    const orcamento::Conferencia c = orcamento::ConfereValor(soma, percentual, informado);
    if (c != orcamento::Conferencia::Confere) {
        ShowMessage(orcamento::MensagemConferencia(c));
        dxSpinEdit1->setValue(0);
        dxSpinEdit3->setValue(0);
        fcCalcEdit4->setFocus();
        vf(QStringLiteral("VLRVEN"))->setAsCurrency(hf(QStringLiteral("VLRORC"))->AsCurrency());
        Abort();
    }
    const int n = dxSpinEdit2->value();
    const int plano = vf(QStringLiteral("CODVEN"))->AsInteger();
    const QDate primeira = DBDateEdit1->date();
    bool gerou = false;
    QList<orcamento::Parcela> parcelas;
    if (n > 1 && MessageBox(QStringLiteral(" Gerar Parcelas ? "), QStringLiteral("Aviso"), mb::YesNo) == MsgResult::Yes) {
        // Terms are value-initialised. Index 0 takes PRAVEN and indexes 1 to 6 take PRAVEN2 to
        // PRAVEN7. A plan that is not found leaves them as they are.
        orcamento::Prazos prazos{};
        TADOQuery* f = DM()->QuFluxoVenda;
        if (f->Locate(QStringLiteral("CODVEN"), plano)) {
            prazos[0] = f->FieldByName(QStringLiteral("PRAVEN"))->AsInteger();
            for (int k = 2; k <= 7; ++k)
                prazos[k - 1] = f->FieldByName(QStringLiteral("PRAVEN%1").arg(k))->AsInteger();
        }
        parcelas = orcamento::GeraParcelas(informado, n, primeira, prazos);
        gerou = true;
    } else {
        // A single instalment when the count is 1 or the user declines to split. It holds the
        // whole total on the first date.
        parcelas << orcamento::Parcela{1, primeira, informado};
    }
    // The draft is dropped before the plan is written. orcamento::GravaParcelas receives the full
    // list; an empty list is how ExcluiVencimentos clears them.
    CancelaVencimento();
    orcamento::GravaParcelas(*DM()->Connect, cod, plano, parcelas);
    reabre(DM()->QuOrcamentoVenc);
    // After writing, the header totals are saved with the final percentage. The instalment dialog
    // opens only for a generated split, and the after-save action runs last.
    AtualizaTotais();
    if (gerou)
        MostraVencimentos();
    AtualizaIconesAbas();
    if (EsperaFinalizaMs > 0)
        QThread::msleep(static_cast<unsigned long>(EsperaFinalizaMs));
    ExecutaAcaoFinal();
}

void TFrmOrcamento::AtualizaTotais()
{
    const qint64 cod = codigo();
    const orcamento::Somas s = orcamento::SomaItens(*DM()->Connect, cod);
    const double p = dxSpinEdit1->value();
    // The percentage comes from the adjustment editor, so it must hold the final value before this
    // is called. The header is then reloaded on the same quote.
    orcamento::GravaTotais(*DM()->Connect, cod, orcamento::CalculaTotais(s.quantidade, s.valor, p), p);
    reposiciona(cod);
}

void TFrmOrcamento::ExcluiVencimentos()
{
    if (!temOrcamento())
        return;
    const qint64 cod = codigo();
    dxSpinEdit1->setFocus();
    if (MessageBox(QStringLiteral("Confirma Exclusão?"), QStringLiteral("Aviso"), mb::OKCancel) != MsgResult::OK)
        return;
    CancelaVencimento();
    // Writes an empty list under plan 0, then zeroes the adjustments and saves the totals without
    // them.
    orcamento::GravaParcelas(*DM()->Connect, cod, 0, {});
    dxSpinEdit1->setValue(0);
    dxSpinEdit3->setValue(0);
    AtualizaTotais();
    AtualizaIconesAbas();
}

// ---------------------------------------------------------------- conversion and copy

void TFrmOrcamento::cxLimitCreClick()
{
    if (!temOrcamento())
        return;
    const QVariant codcli = hf(QStringLiteral("CODCLI"))->Value();
    TADOQuery soma(nullptr, DM()->Connect);
    // Sums the customer's receivables with conrec 'N' and reads its credit limit in the same
    // query.
    soma.SQL.Add(QStringLiteral("select sum(receber.vlrrec) as SomaCrediario, (select LIMITECREDITO from cliente where codcli = :c) as limite "
                                "from receber where conrec = 'N' and codcli = :c"));
    soma.ParamByName(QStringLiteral("c")).setValue(codcli);
    soma.Open();
    const Currency aberto = soma.FieldByName(QStringLiteral("SomaCrediario"))->AsCurrency();
    // An open amount at or below zero reports no debt. Otherwise pedido::TextoSaldoDevedor words
    // the limit and the open amount.
    if (aberto <= Currency()) {
        MessageBox(QStringLiteral("Não há Saldo Devedor."), QStringLiteral("Informação"), mb::OK + mb::IconInformation);
        return;
    }
    MessageBox(pedido::TextoSaldoDevedor(soma.FieldByName(QStringLiteral("limite"))->AsCurrency(), aberto), QStringLiteral("Informação"),
               mb::OK + mb::IconInformation);
}

void TFrmOrcamento::cxButton7Click() { converte(true); }
void TFrmOrcamento::cxButton11Click() { converte(false); }

// Both destinations run the same pending-receivables routine on the data module.
void TFrmOrcamento::GeraReceberPedidos() { GeraContasReceberPendentes(DM()); }
void TFrmOrcamento::GeraReceberVendas() { GeraContasReceberPendentes(DM()); }

void TFrmOrcamento::converte(bool pedido)
{
    if (!temOrcamento())
        return;
    CancelaCabecalho();
    TDM* dm = DM();
    TADOQuery* c = dm->QuCliente;
    // A customer whose PERMISVENDA is "S" is treated as blocked, and nothing is converted.
    if (c->Locate(QStringLiteral("CODCLI"), hf(QStringLiteral("CODCLI"))->Value()) && sim(c->FieldByName(QStringLiteral("PERMISVENDA"))->AsString())) {
        ShowMessage(QStringLiteral("Não é possível efetuar vendas para este cliente, cliente bloqueado."));
        return;
    }
    // Activation is run again here to refresh the cash-register state before it is checked.
    FormActivate();
    if (sim(ConfigTexto(QStringLiteral("CAIXA"))) && !caixaAberto_) {
        ShowMessage(QStringLiteral("É necessário abrir o caixa antes de prosseguir."));
        if (MessageBox(QStringLiteral("Gostaria de Abrir o Caixa agora ?"), QStringLiteral("Aviso"), mb::YesNo) == MsgResult::Yes)
            FormCatalog::instance().openItem(QStringLiteral("AbreCaixa1"));
        return;
    }
    // Only the order path asks again for a quote already marked "S".
    if (pedido && hf(QStringLiteral("CONFPED"))->AsString() == QLatin1String("S")
        && MessageBox(QStringLiteral("Este Orçamento já foi transformado em Venda. Deseja transformar novamente ?"), QStringLiteral("Confirmação"),
                      mb::YesNo)
               != MsgResult::Yes)
        return;
    if (MessageBox(pedido ? QStringLiteral("Transformar este orçamento em Pedido de Venda ?")
                          : QStringLiteral("Transformar este orçamento em Venda Rápida ?"),
                   QStringLiteral("Confirmação"), mb::YesNo)
        != MsgResult::Yes)
        return;
    const qint64 cod = codigo();
    qint64 novo = 0;
    {
        // The progress window is scoped to this block, so it closes before the final questions.
        // Each early return hides it first.
        ProgressoAguarde progresso(this, pedido ? QStringLiteral("Transformando em Pedido") : QStringLiteral("Transformando em Venda Rápida"));
        FrmPrincipal()->ChecaPermissao(pedido ? QStringLiteral("PedidoDeVenda") : QStringLiteral("VendaRapida"));
        if (orcamento::SomaItens(*dm->Connect, cod).itens == 0) {
            progresso.Esconde();
            ShowMessage(QStringLiteral("Orçamento sem ITENS informados."));
            return;
        }
        orcamento::Conversao conv;
        conv.destino = pedido ? orcamento::Destino::Pedido : orcamento::Destino::Venda;
        conv.naoFecha = naoFecha_;
        conv.caixa = caixa_;
        conv.nomePc = nomePc();
        conv.agora = Clock::now();
        try {
            // Insufficient stock is reported with the shortage, and nothing else runs. A result of
            // 0 returns without a message.
            novo = orcamento::TransformaOrcamento(*dm->Connect, cod, conv);
        } catch (const orcamento::EstoqueInsuficiente& e) {
            progresso.Esconde();
            ShowMessage(orcamento::MensagemFalta(e.falta));
            return;
        }
        if (novo == 0)
            return;
        // Products are reloaded because the conversion changes stock.
        for (TADOQuery* q : {dm->QuProduto})
            if (q->Active())
                reabre(q);
        if (pedido)
            GeraReceberPedidos();
        else
            GeraReceberVendas();
    }
    // The header is reloaded so the conversion mark and button captions show the new state.
    reposiciona(cod);
    AtualizaSituacao();
    if (pedido) {
        if (MessageBox(QStringLiteral("Gostaria de acessar o Pedido agora ?"), QStringLiteral("Confirmação"), mb::YesNo) == MsgResult::Yes)
            FormCatalog::instance().openItem(QStringLiteral("PedidosdeVenda1"));
    } else if (MessageBox(QStringLiteral("Gostaria de acessar a Venda agora ?"), QStringLiteral("Aviso"), mb::YesNo) == MsgResult::Yes) {
        FormCatalog::instance().openItem(QStringLiteral("VendaRpida1"));
    }
}

void TFrmOrcamento::cxButton10Click()
{
    if (!temOrcamento())
        return;
    if (MessageBox(QStringLiteral("Deseja fazer uma cópia deste orçamento ?"), QStringLiteral("Confirmação"), mb::YesNo) != MsgResult::Yes)
        return;
    CancelaCabecalho();
    // Marks the copy so the customer handler keeps its wholesale flag. It stays set until a header
    // save or a quote deletion clears it.
    copiaPendente_ = true;
    const qint64 cod = codigo();
    qint64 novo = 0;
    {
        ProgressoAguarde progresso(this, QStringLiteral("Copiando Orçamento"));
        // A result of 0 means the source quote has no items, and nothing is opened.
        novo = orcamento::CopiaOrcamento(*DM()->Connect, cod, sim(ConfigTexto(QStringLiteral("ATACADO"))), nomePc(), Clock::now());
        if (novo == 0) {
            progresso.Esconde();
            ShowMessage(QStringLiteral("Orçamento sem ITENS informados."));
            return;
        }
    }
    abreLista(QStringLiteral("select * from orcamento order by codorc"));
    DM()->QuOrcamento->Locate(QStringLiteral("CODORC"), novo);
    ShowMessage(QStringLiteral("Operação efetuada com sucesso.\nEscolha o Cliente:"));
    PageControl1->setCurrentWidget(TabSheet1);
    // The copy opens in edit mode with its customer cleared and the customer list dropped down, so
    // a customer has to be chosen.
    DM()->QuOrcamento->Edit();
    hf(QStringLiteral("CODCLI"))->Clear();
    dxDBLookupEdit1->setFocus();
    dxDBLookupEdit1->showPopup();
    AtualizaSituacao();
}

// ---------------------------------------------------------------- output

std::function<void(print::RenderedDocument&, QWidget*)> TFrmOrcamento::PreviewRelatorio;

void TFrmOrcamento::imprime(const QString& modelo, const QString& separacao, std::optional<QSizeF> papel, const QString& margens)
{
    if (!temOrcamento())
        return;
    QString escolhido = modelo;
    // With separation printing on and the user agreeing, the separation model is printed instead.
    if (separacao_
        && MessageBox(QStringLiteral("Gostaria de imprimir o pedido de separação das peças ?"), QStringLiteral("Aviso"), mb::YesNo) == MsgResult::Yes)
        escolhido = separacao;
    documentos::Impressao i;
    i.modelo = escolhido;
    i.codigo = codigo();
    i.ordemAlfabetica = sim(ConfigTexto(QStringLiteral("IMPORDEMALFORC")));
    i.papel = papel;
    i.margens = margens;
    print::Report r;
    if (PreviewRelatorio)
        r.preview = PreviewRelatorio;
    documentos::Prepara(r, documentos::ImpressosOrcamento(), i, DM()->Connect);
    r.print(this);
    // After printing, the header tab is shown. Pending item and instalment edits are dropped only
    // when the quote has a customer.
    PageControl1->setCurrentWidget(TabSheet1);
    if (!hf(QStringLiteral("CODCLI"))->IsNull()) {
        CancelaItem();
        CancelaVencimento();
    }
}

void TFrmOrcamento::ImprimeA4()
{
    imprime(QStringLiteral("Orcamento.rtm"), QStringLiteral("Orcamento4.rtm"), documentos::kA4Polegadas, QStringLiteral("ORCAMENTOA4"));
}

void TFrmOrcamento::ImprimeMeiaFolha()
{
    // CUPOMORC is read from the ini file on every call. When it is on, the receipt model prints
    // with no paper size given; otherwise the A4 model prints on half-sheet size.
    const bool cupom = sim(TIniFile(QStringLiteral("c:\\Zedmar\\config.ini")).ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("CUPOMORC")));
    if (cupom)
        imprime(QStringLiteral("Orcamento3.rtm"), QStringLiteral("Orcamento5.rtm"), std::nullopt, QStringLiteral("ORCAMENTOCUP"));
    else
        imprime(QStringLiteral("Orcamento.rtm"), QStringLiteral("Orcamento4.rtm"), documentos::kMeiaFolhaPolegadas, QStringLiteral("ORCAMENTOA4"));
}

void TFrmOrcamento::EnviaPorEmail()
{
    if (!temOrcamento())
        return;
    documentos::Impressao i;
    i.modelo = QStringLiteral("Orcamento.rtm");
    i.codigo = codigo();
    i.ordemAlfabetica = sim(ConfigTexto(QStringLiteral("IMPORDEMALFORC")));
    // The PDF is exported first. The e-mail then goes through the EmailPadrao hook when that
    // setting is on and the hook is set, and otherwise through the generic menu item.
    documentos::ExportaPdf(documentos::ImpressosOrcamento(), i, DM()->Connect, this);
    if (sim(ConfigTexto(QStringLiteral("EMAILPADRAO"))) && EmailPadrao)
        EmailPadrao(QStringLiteral("Orcamento"));
    else
        FormCatalog::instance().openItem(QStringLiteral("MandaEmailInv1"));
}

void TFrmOrcamento::ExecutaAcaoFinal()
{
    // Emptied before the chooser opens, so an old choice cannot run again. An unknown or empty
    // answer does nothing, and any non-empty answer returns to the header tab.
    DefineAcaoFinal(QString());
    EscolheAcaoFinal();
    const QString acao = PegaAcaoFinal();
    if (acao == QLatin1String("ImpA4"))
        ImprimeA4();
    else if (acao == QLatin1String("ImpMeia"))
        ImprimeMeiaFolha();
    else if (acao == QLatin1String("Email"))
        EnviaPorEmail();
    else if (acao == QLatin1String("Whats"))
        cxWhats->click();
    if (!acao.isEmpty())
        PageControl1->setCurrentWidget(TabSheet1);
}

void registerQuoteForms()
{
    // Makes the form openable from its menu item, and installs the chooser's receiver before any
    // instance exists.
    FormCatalog::instance().add<TFrmOrcamento>(QStringLiteral("Oramentos1"), QStringLiteral("TFrmOrcamento"));
    TFrmFinalizaVendas::DefineReceptor(QStringLiteral("Orcamento"), [](const QString& acao) { TFrmOrcamento::DefineAcaoFinal(acao); });
}

} // namespace zedmar
