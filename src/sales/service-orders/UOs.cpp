/*
 * Builds and runs the maximized MDI service-order window. It has four tabs: a header tab bound to
 * DM()->QuOS, an items tab bound to QuOsProd, an instalments tab bound to QuOsVenc, and a list tab
 * over the same QuOS. Navigator buttons, function keys and an event filter route every user action
 * to the form's methods. A mouse press on a tab goes through mudandoAba, which validates and saves
 * the header; trocaAba then runs the leave step of the old tab and the enter step of the new one.
 * State that must outlive a call or a window lives in the shared string table behind
 * os_estado::estado, for example OSAbrir, ClienteChamado and the cash register code. FormClose and
 * the destructor cancel pending edits and restore the shared queries this form rewrites.
 */
#include "sales/service-orders/UOs.h"

#include "sales/service-orders/OsBanco.h"
#include "sales/service-orders/OsConfig.h"
#include "sales/service-orders/OsEstado.h"
#include "sales/documents/TelaListaDocumentos.h"

#include "app/FrmPrincipal.h"
#include "app/Funcoes.h"
#include "data/DM.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/core/IniFile.h"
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
#include "platform/services/Session.h"
#include "products/lookup/PickerResults.h"
#include "registers/UCliente.h"
#include "sales/shared/ConfigVendas.h"
#include "sales/shared/ControlesTela.h"
#include "sales/shared/FinalizaVendas.h"
#include "sales/shared/TelaDocumento.h"
#include "sales/shared/Vencimento.h"

#include <QApplication>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QHash>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zedmar {

namespace os_estado {
// Returns a reference into one hash that every caller in the process shares. Callers can assign
// through it directly, and a name read before it was ever set is inserted with an empty value.
QString& estado(const QString& nome)
{
    // The function-local static is built on the first call and lives until the program ends. Flags
    // therefore carry over from one window of this form to the next, which is why the constructor
    // resets some of them.
    static QHash<QString, QString> valores;
    return valores[nome];
}
} // namespace os_estado

using namespace os_estado;
using telas::botao;
using telas::campo;
using telas::mostrador;
using telas::pendente;

namespace {

// Builds a navigator bound to ds with ten visible buttons. cabecalho only changes the wording of
// the refresh hint. Each caller then replaces OnButtonClick, and the refresh button is used for A4
// printing instead of reloading.
TDBNavigator* navegador(QWidget* parent, const char* name, TDataSource* ds, bool cabecalho)
{
    auto* n = new TDBNavigator(parent, QLatin1String(name));
    n->setDataSource(ds);
    n->ShowFormButtons();
    // The button set is the same on all three tabs; the handlers installed by the build methods
    // decide what each button does.
    n->setVisibleButtons({TDBNavigator::nbFirst, TDBNavigator::nbPrior, TDBNavigator::nbNext, TDBNavigator::nbLast, TDBNavigator::nbInsert,
                          TDBNavigator::nbDelete, TDBNavigator::nbEdit, TDBNavigator::nbPost, TDBNavigator::nbCancel, TDBNavigator::nbRefresh});
    // The hint points to F1 because FormKeyDown maps F1 to the same ImprimeA4 that the refresh
    // button triggers.
    n->setHint(TDBNavigator::nbRefresh, cabecalho ? QStringLiteral("Imprimir Folha A4 {F1}") : QStringLiteral("Imprime Folha A4 {F1}"));
    n->setToolTip(QStringLiteral("(+ Novo) (- Excluir) (Alterar) (Gravar) (Cancelar) "));
    return n;
}


// Each pair is a customer column and the edit mask FormDeactivate puts back on it. The customer
// search radio buttons clear the mask of the chosen column while this window is active.
const char* const kMascaras[][2] = {{"CPFCLI", "999999999-99;0;"}, {"CNPCLI", "99.999.999/9999-99;0;"}, {"TELCLI", "(99)9999-9999;0;"}, {"CELCLI", "(99)99999-9999;0;"}};

} // namespace

int TFrmos::EsperaFinalizaMs = 1000;
// The dialog openers are assignable static function objects shared by every instance. Each default
// shows a singleton form modally.
std::function<void()> TFrmos::MostraVencimentos = [] { TFrmVencimentoOS::instance()->ShowModal(); };
// The warning icon flag is added to the OK button flag to form the message box style.
std::function<void(const QString&)> TFrmos::MostraLimiteCredito = [](const QString& texto) {
    MessageBox(texto, QStringLiteral("Limite de Crédito"), mb::OK + mb::IconWarning);
};
std::function<void()> TFrmos::MostraTermos = [] { TFrmOsLabel::instance()->ShowModal(); };
std::function<void()> TFrmos::MostraMargens = [] { TFrmOSConfigImp::instance()->ShowModal(); };

// ---------------------------------------------------------------- what other forms ask

void TFrmos::DefineOSAbrir(const QString& codigo) { estado(QStringLiteral("OSAbrir")) = codigo; }
// Returns an empty string when the order query is closed or has no rows; otherwise it returns the
// current order's CODCLI as text.
QString TFrmos::PegaCodCliente()
{
    TADOQuery* q = DM()->QuOS;
    return q->Active() && !q->IsEmpty() ? q->FieldByName(QStringLiteral("CODCLI"))->AsString() : QString();
}

// ---------------------------------------------------------------- creation

TFrmos::TFrmos(QWidget* owner) : TForm(owner, QStringLiteral("Frmos"))
{
    // The window is an MDI child of the main form and opens maximized.
    setFormStyle(fsMDIChild);
    setWindowState(wsMaximized);
    setWindowTitle(QStringLiteral("Ordem de Serviço"));
    // FormKeyDown handles the F keys for the whole window, so key preview is switched on here.
    KeyPreview = true;

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 4, 6, 4);
    root->addLayout(buildTopo());
    // telas::paginas fills the four TabSheet pointers. The build methods below lay widgets out on
    // those pages, so this call must come first.
    PageControl1 = telas::paginas(this, {&TabSheet1, &TabSheet2, &TabSheet3, &TabSheet4},
                                  {QStringLiteral("&Dados {F9}"), QStringLiteral("&Itens Utlizados{F10}"), QStringLiteral("&Vencimentos {F11}"),
                                   QStringLiteral("&Consulta {F12}")});
    PageControl1->setIconSize(QSize(20, 20));
    root->addWidget(PageControl1, 1);
    buildDados();
    buildItens();
    buildVencimentos();
    buildLista();
    // The tab bar is filtered so eventFilter can veto a mouse press through mudandoAba before
    // QTabWidget switches pages.
    PageControl1->tabBar()->installEventFilter(this);
    // currentChanged reports only the new index. The previous one is kept in abaAtual_ so trocaAba
    // knows which tab is being left, for example de=2 (instalments) and para=0 (header).
    bind(PageControl1, &QTabWidget::currentChanged, this, [this](int para) {
        const int de = abaAtual_;
        abaAtual_ = para;
        trocaAba(de, para);
    });

    // Creation, in the order the settings build on each other.
    ScaleToUser(this);
    TDM* dm = DM();
    TADOConnection& conn = *dm->Connect;
    const Session& s = Session::current();
    // The credit-limit button is shown only to sessions granted SALDODEV.
    cxLimitCre->setVisible(s.granted(QStringLiteral("SALDODEV")));
    dm->QuConfig->Close();
    // The configuration query is reopened before the ConfigTexto read below, so this window starts
    // from the stored rows.
    dm->QuConfig->Open();
    // termosNovos is remembered until the end of the constructor, where it decides whether the
    // first-time settings prompt is shown.
    const bool termosNovos = os::GaranteTermos(conn);
    os::GaranteSituacoes(conn);
    // Both quantity editors get the dynamic property "inteiros", set to true when CONFIGQTD is
    // "N".
    const bool inteiros = ConfigTexto(QStringLiteral("CONFIGQTD")) == QLatin1String("N");
    dxDBSpinEdit1->setProperty("inteiros", inteiros);
    DBEditQtd->setProperty("inteiros", inteiros);
    // The ini value is reduced to "S" or "N" before it is stored in the shared TransNFCAtiva flag.
    const QString trans = TIniFile(QStringLiteral("c:\\Zedmar\\config.ini")).ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("OSTRANSNFC"));
    estado(QStringLiteral("TransNFCAtiva")) = sim(trans) ? QStringLiteral("S") : QStringLiteral("N");
    // These flags persist across windows, so a new window starts with OSCopiada and ClienteChamado
    // set to "N".
    estado(QStringLiteral("OSCopiada")) = QStringLiteral("N");
    estado(QStringLiteral("ClienteChamado")) = QStringLiteral("N");

    // The product list shows the stock and prices of now, the customers and employees those
    // registered since the lists were first opened.
    for (TADOQuery* q : {dm->QuProduto, dm->QuCliente, dm->QuFuncionario})
        if (q->Active())
            q->Requery();
        else
            q->Open();
    // The first list: the newest orders, as many as the workstation last asked for; opened
    // from a customer's history, the order chosen there.
    Lista->AbreInicial();
    // A non-empty customer selection means the window was opened from a customer's history. The
    // list jumps to that order only when the history query is active and not empty, and its
    // current row has a non-null CODOS.
    if (!TFrmCliente::ClienteSelecionado().isEmpty()) {
        TADOQuery* historico = dm->QuProdutoDetalheOS;
        if (historico->Active() && !historico->IsEmpty())
            if (TField* c = historico->FindField(QStringLiteral("CODOS")); c && !c->IsNull())
                Lista->Abre(documentos::Documento(Lista->Tipo(), c->AsLargeInt()));
    }
    // The detail queries are reopened after the list has positioned QuOS, so items, instalments
    // and item sums belong to the order that is now current.
    reabreDetalhes();

    // These queries are opened only if they are closed. The situation query below is always
    // reopened, so situations added since the last open appear in its lookup.
    for (TADOQuery* q : {dm->QuFluxoVenda, dm->QuBanco, dm->QuFuncionario, dm->QuCliente, dm->QuOSLabel})
        if (!q->Active())
            q->Open();
    dm->QuOSSituacao->Close();
    dm->QuOSSituacao->Open();
    // Each of the seven lookup combos reloads its list from the queries just opened.
    for (TDBLookupComboBox* c : {dxDBLookupEdit1, dxDBLookupEdit2, dxDBLookupEdit3, dxDBLookupEdit4, dxDBLookupEdit5, dxDBLookupEdit6, dxDBLookupEdit7})
        c->RefreshList();
    // Without ALTERAPRECOVENDA the item price can be viewed but not edited.
    fcCalcEdit1->setReadOnly(!s.granted(QStringLiteral("ALTERAPRECOVENDA")));
    // Message boxes raised from now on read large: bold, 26 pixels.
    QFont mensagens = QApplication::font();
    mensagens.setBold(true);
    mensagens.setPixelSize(26);
    // The font applies application-wide to every QMessageBox created after this point, and it
    // stays in force after this window closes.
    QApplication::setFont(mensagens, "QMessageBox");

    // The report button blinks until the user has noticed it three times.
    lembrete_ = new telas::LembreteRelatorio(cxButton8);
    // leTermos needs the labels and the list widget built above, and AtualizaIconesAbas needs the
    // tab pages.
    leTermos();
    AtualizaIconesAbas();
    if (termosNovos)
        QTimer::singleShot(0, this, [this] {
            guarded([this] {
                ShowMessage(QStringLiteral("É possível alterar os termos usados na O.S de acordo com a sua necessidade, no canto superior direito ao passar "
                                           "o mouse sobre o botão estará escrito CONFIGURAÇÕES.\r\nVamos abri-lo para vc pela primeira vez."));
                cxButton17->click();
            });
        });
}

// DM() is checked because the data module may be gone at shutdown. Pending instalment, item and
// header edits are cancelled in that order, details before their master. The data sources disabled
// on the list tab are re-enabled, and the SQL the form rewrote is restored to its design text.
TFrmos::~TFrmos()
{
    if (TDM* dm = DM()) {
        for (TADOQuery* q : {dm->QuOsVenc, dm->QuOsProd, dm->QuOS})
            if (pendente(q))
                q->Cancel();
        dm->DsOSProd->setEnabled(true);
        dm->DsOsVenc->setEnabled(true);
        dm->DsOS->setAutoEdit(false);
        dm->RestoreDesignSQL(QStringLiteral("QuOS"));
        dm->RestoreDesignSQL(QStringLiteral("QuOsProd"));
        dm->RestoreDesignSQL(QStringLiteral("QuProduto"));
        dm->RestoreDesignSQL(QStringLiteral("QuFluxoVenda"));
        dm->RestoreDesignSQL(QStringLiteral("QuCliente"));
        dm->RestoreDesignSQL(QStringLiteral("QuFuncionario"));
    }
}

// Builds the title strip with five buttons: print settings, settings, report, help and close. The
// settings button runs ChecaPermissao with ConfGeral before it calls MostraTermos.
QLayout* TFrmos::buildTopo()
{
    QHBoxLayout* titulo = telas::faixaTitulo(this, QStringLiteral("Ordem de Serviço"));
    cxButton22 = botao(this, "cxButton22", QStringLiteral("Impressão"), QStringLiteral("Configurações de Impressão"));
    cxButton17 = botao(this, "cxButton17", QStringLiteral("Config."), QStringLiteral("Configurações"));
    cxButton8 = botao(this, "cxButton8", QStringLiteral("Relatório"), QStringLiteral("Editar Relatório"));
    cxButton9 = botao(this, "cxButton9", QStringLiteral("?"), QStringLiteral("Ajuda"));
    cxButton6 = botao(this, "cxButton6", QStringLiteral("X"), QStringLiteral("Fechar"));
    for (QPushButton* b : {cxButton22, cxButton17, cxButton8, cxButton9, cxButton6})
        titulo->addWidget(b);
    bind(cxButton9, &QPushButton::clicked, this, [] { AbreVideo(QStringLiteral("ordem-de-servico")); });
    bind(cxButton6, &QPushButton::clicked, this, [this] { Close(); });
    bind(cxButton8, &QPushButton::clicked, this, [this] { EditarRelatorio(); });
    // MostraTermos runs after the permission call, so it is reached only if ChecaPermissao returns
    // normally.
    bind(cxButton17, &QPushButton::clicked, this, [] {
        FrmPrincipal()->ChecaPermissao(QStringLiteral("ConfGeral"));
        MostraTermos();
    });
    bind(cxButton22, &QPushButton::clicked, this, [] { MostraMargens(); });
    return titulo;
}

// Lays out the header tab on a grid. Every bound field uses DsOS, the header's data source, and
// the radio row changes which customer column the customer lookup searches.
void TFrmos::buildDados()
{
    TDM* dm = DM();
    TDataSource* ds = dm->DsOS;
    auto* v = new QVBoxLayout(TabSheet1);
    auto* cab = new QWidget(TabSheet1);
    cab->setObjectName(QStringLiteral("PanelCabecalho"));
    auto* g = new QGridLayout(cab);
    g->setContentsMargins(0, 0, 0, 0);
    auto rotulo = [cab](const QString& t) { return new QLabel(t, cab); };
    DBEdit1 = campo(cab, "DBEdit1", ds, "CODOS", true);
    DBDateEdit1 = campo(cab, "DBDateEdit1", ds, "EMIOS");
    DBEdit2 = campo(cab, "DBEdit2", ds, "HORAOS");
    // The employee lookup stores CODFUN in the order and lists NOMFUN from the employee query.
    dxDBLookupEdit1 = new TDBLookupComboBox(cab, QStringLiteral("dxDBLookupEdit1"), ds, QStringLiteral("CODFUN"), dm->DsFuncionario,
        QStringLiteral("CODFUN"), QStringLiteral("NOMFUN"));
    dxDBLookupEdit2 = new TDBLookupComboBox(cab, QStringLiteral("dxDBLookupEdit2"), ds, QStringLiteral("CODCLI"), dm->DsCliente,
        QStringLiteral("CODCLI"), QStringLiteral("NOMCLI"));
    // The customer lookup is filtered so that leaving it resets a non-name search back to NOMCLI.
    dxDBLookupEdit2->installEventFilter(this);
    cxButton1 = botao(cab, "cxButton1", QStringLiteral("..."), QStringLiteral("Consulta Funcionário"));
    cxButton2 = botao(cab, "cxButton2", QStringLiteral("..."), QStringLiteral("Consulta Cliente"));
    cxLimitCre = botao(cab, "cxLimitCre", QStringLiteral("$"), QStringLiteral("Consulta Saldo Devedor"));
    cxNFe = botao(cab, "cxNFe", QStringLiteral("NF-e"), QStringLiteral("Gerar Nota Fiscal Eletrônica"));
    cxNFC = botao(cab, "cxNFC", QStringLiteral("NFC-e"), QStringLiteral("Gerar Nota Fiscal Eletrônica para Consumidor (NFC-e)"));
    bind(cxNFe, &QPushButton::clicked, this, [this] { cxNFeClick(); });
    bind(cxNFC, &QPushButton::clicked, this, [this] { cxNFCClick(); });
    cxButton13 = botao(cab, "cxButton13", QStringLiteral("Copiar"), QStringLiteral("Copiar O.S"));
    cxButton18 = botao(cab, "cxButton18", QStringLiteral("Anexar Doc."), QStringLiteral("Anexar arquivo"));
    cxButton19 = botao(cab, "cxButton19", QStringLiteral("X"), QStringLiteral("Remover Anexo"));
    bind(cxButton13, &QPushButton::clicked, this, [this] { cxButton13Click(); });
    bind(cxButton18, &QPushButton::clicked, this, [this] { cxButton18Click(); });
    bind(cxButton19, &QPushButton::clicked, this, [this] { cxButton19Click(); });
    cxWhats = botao(cab, "cxWhats", QStringLiteral("WhatsApp"), QStringLiteral("Enviar Mensagem WhatsApp"));
    // The WhatsApp button is created hidden; the code shown here never makes it visible.
    cxWhats->setVisible(false);
    bind(cxWhats, &QPushButton::clicked, this, [this] { cxWhatsClick(); });
    bind(cxLimitCre, &QPushButton::clicked, this, [this] { cxLimitCreClick(); });
    auto* opcoes = new QHBoxLayout;
    // r is a reference to the member pointer, so each call assigns the member, such as RbCPF. The
    // click handler captures the pointer's value after it is set. The column name rides along as
    // the dynamic property "coluna".
    auto opcao = [&](QRadioButton*& r, const char* nome, const QString& t, const char* coluna) {
        r = new QRadioButton(t, cab);
        r->setObjectName(QLatin1String(nome));
        r->setProperty("coluna", QLatin1String(coluna));
        opcoes->addWidget(r);
        bind(r, &QRadioButton::clicked, this, [this, r] {
            const QString coluna = r->property("coluna").toString();
            // For the CPF, CNPJ and phone columns, the customer field's edit mask is cleared
            // before that column becomes the lookup's list field. The two name columns are left as
            // they are.
            if (coluna != QLatin1String("NOMCLI") && coluna != QLatin1String("RAZCLI"))
                if (TField* f = DM()->QuCliente->FindField(coluna))
                    f->setEditMask(QString());
            dxDBLookupEdit2->setListField(coluna);
            dxDBLookupEdit2->RefreshList();
            dxDBLookupEdit2->setFocus();
        });
    };
    opcao(RbNome, "RbNome", QStringLiteral("&Nome"), "NOMCLI");
    opcao(RbRazao, "RbRazao", QStringLiteral("&Razão"), "RAZCLI");
    opcao(RbCPF, "RbCPF", QStringLiteral("C&PF"), "CPFCLI");
    opcao(RbCNPJ, "RbCNPJ", QStringLiteral("CNP&J"), "CNPCLI");
    opcao(RbTel, "RbTel", QStringLiteral("&Tel."), "TELCLI");
    opcao(RbCel, "RbCel", QStringLiteral("Ce&l."), "CELCLI");
    // Name is the default search, the same state eventFilter restores when focus leaves the
    // customer lookup.
    RbNome->setChecked(true);
    opcoes->addStretch(1);
    // The four caption labels start empty; leTermos fills them from the user-defined terms in
    // QuOSLabel.
    LblLabel1 = rotulo(QString());
    LblLabel2 = rotulo(QString());
    LblLabel3 = rotulo(QString());
    LblLabel4 = rotulo(QString());
    DBEdit3 = campo(cab, "DBEdit3", ds, "EQUIOS");
    DBEdit4 = campo(cab, "DBEdit4", ds, "NUMOS");
    DBEdit5 = campo(cab, "DBEdit5", ds, "ALTERNATIVO1");
    DBEdit6 = campo(cab, "DBEdit6", ds, "ALTERNATIVO2");
    // These editors get Enter handling in eventFilter: DBEdit3 saves a pending header and DBEdit6
    // jumps to the name radio button.
    for (TDBEdit* e : {DBEdit3, DBEdit4, DBEdit6})
        e->installEventFilter(this);
    DBCheckBox1 = new TDBCheckBox(cab, QStringLiteral("DBCheckBox1"));
    DBCheckBox1->setText(QStringLiteral("Baixa"));
    DBCheckBox1->setDataSource(ds);
    DBCheckBox1->setDataField(QStringLiteral("BAIXAOS"));
    // BAIXAOS is stored as "S" when checked and "N" when unchecked; the locked-order tests
    // elsewhere read this field.
    DBCheckBox1->ValueChecked = QStringLiteral("S");
    DBCheckBox1->ValueUnchecked = QStringLiteral("N");
    // Mouse presses on the checkbox pass through ChecaFinalizado in eventFilter first, and leaving
    // it saves a pending header.
    DBCheckBox1->installEventFilter(this);
    DBEditValor = campo(cab, "DBEditValor", ds, "VLROS", true);
    DBEditQtd = campo(cab, "DBEditQtd", ds, "QTDOS", true);
    DBEditDesc = campo(cab, "DBEditDesc", ds, "DESOS", true);
    DBEditBruto = campo(cab, "DBEditBruto", ds, "VBRUTOOS", true);
    DBEditVDesc = campo(cab, "DBEditVDesc", ds, "VDESCOS", true);
    // The situation lookup stores the description itself (DESSIT) in SITUACAO rather than a code.
    dxDBLookupEdit7 = new TDBLookupComboBox(cab, QStringLiteral("dxDBLookupEdit7"), ds, QStringLiteral("SITUACAO"), dm->DsOSSituacao,
        QStringLiteral("DESSIT"), QStringLiteral("DESSIT"));
    cxButton10 = botao(cab, "cxButton10", QStringLiteral("..."), QStringLiteral("Consulta Situações"));
    for (QPushButton* b : {cxButton1, cxButton2, cxButton10, cxLimitCre})
        b->setMaximumWidth(40);
    GroupDefeito = rotulo(QString());
    GroupDefeito->setObjectName(QStringLiteral("GroupDefeito"));
    DBMemo1 = new TDBMemo(cab, QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(ds);
    DBMemo1->setDataField(QStringLiteral("DEFEITO"));
    DBMemo1->installEventFilter(this);
    DBDateEdit2 = campo(cab, "DBDateEdit2", ds, "DATOS");
    DBDateEdit2->installEventFilter(this);

    // r counts grid rows. Columns 0 to 7 hold labels and editors, and wide rows such as the memo
    // span all eight.
    int r = 0;
    g->addWidget(rotulo(QStringLiteral("Código:")), r, 0);
    g->addWidget(DBEdit1, r, 1);
    g->addWidget(rotulo(QStringLiteral("Emissão:")), r, 2);
    g->addWidget(DBDateEdit1, r, 3);
    g->addWidget(DBEdit2, r, 4);
    g->addWidget(rotulo(QStringLiteral("Data Prevista:")), r, 5);
    g->addWidget(DBDateEdit2, r, 6);
    g->addWidget(DBCheckBox1, r, 7);
    ++r;
    g->addWidget(rotulo(QStringLiteral("Funcionário:")), r, 0);
    g->addWidget(dxDBLookupEdit1, r, 1, 1, 5);
    g->addWidget(cxButton1, r, 6);
    ++r;
    g->addWidget(rotulo(QStringLiteral("Cliente:")), r, 0);
    g->addWidget(dxDBLookupEdit2, r, 1, 1, 5);
    g->addWidget(cxButton2, r, 6);
    g->addWidget(cxLimitCre, r, 7);
    ++r;
    g->addLayout(opcoes, r, 1, 1, 7);
    ++r;
    g->addWidget(LblLabel1, r, 0);
    g->addWidget(DBEdit3, r, 1, 1, 3);
    g->addWidget(LblLabel2, r, 4);
    g->addWidget(DBEdit4, r, 5, 1, 3);
    ++r;
    g->addWidget(LblLabel3, r, 0);
    g->addWidget(DBEdit5, r, 1, 1, 3);
    g->addWidget(LblLabel4, r, 4);
    g->addWidget(DBEdit6, r, 5, 1, 3);
    ++r;
    g->addWidget(rotulo(QStringLiteral("Situação:")), r, 0);
    g->addWidget(dxDBLookupEdit7, r, 1, 1, 3);
    g->addWidget(cxButton10, r, 4);
    g->addWidget(cxNFe, r, 5);
    g->addWidget(cxNFC, r, 6);
    ++r;
    {
        auto* acoes = new QHBoxLayout;
        for (QPushButton* b : {cxButton13, cxButton18, cxButton19, cxWhats})
            acoes->addWidget(b);
        acoes->addStretch(1);
        g->addLayout(acoes, r, 1, 1, 7);
    }
    ++r;
    g->addWidget(GroupDefeito, r, 0, 1, 8);
    ++r;
    g->addWidget(DBMemo1, r, 0, 1, 8);
    ++r;
    auto* totais = new QHBoxLayout;
    auto par = [&](const QString& t, QWidget* w) {
        totais->addWidget(rotulo(t));
        totais->addWidget(w, 1);
    };
    par(QStringLiteral("Total Bruto:"), DBEditBruto);
    par(QStringLiteral("Desconto (%):"), DBEditDesc);
    par(QStringLiteral("Acrés./Desc.:"), DBEditVDesc);
    par(QStringLiteral("Quantidade Total:"), DBEditQtd);
    par(QStringLiteral("Valor Total:"), DBEditValor);
    g->addLayout(totais, r, 0, 1, 8);
    // Only the three editor columns grow with the window; the label and button columns keep their
    // natural width.
    for (int c : {1, 3, 5})
        g->setColumnStretch(c, 1);
    v->addWidget(cab, 1);

    // The header navigator's handler sets handled to true, so none of the navigator's built-in
    // actions run. Each button is mapped to a form method instead.
    cxDBNavigator1 = navegador(TabSheet1, "cxDBNavigator1", ds, true);
    cxDBNavigator1->OnButtonClick = [this](int b, bool& handled) {
        handled = true;
        switch (b) {
        case TDBNavigator::nbInsert: NovaOS(); break;
        case TDBNavigator::nbDelete: ExcluiOS(); break;
        case TDBNavigator::nbEdit: AlteraCabecalho(); break;
        case TDBNavigator::nbPost: GravaCabecalho(); break;
        case TDBNavigator::nbCancel: CancelaCabecalho(); AtualizaIconesAbas(); break;
        case TDBNavigator::nbRefresh: ImprimeA4(); break;
        // A pending header edit is cancelled before moving, so navigating away discards unsaved
        // header changes rather than keeping them on the next record.
        default: CancelaCabecalho(); TDBNavigator::Move(DM()->QuOS, b); AtualizaIconesAbas(); break;
        }
    };
    // The half-sheet and after-save buttons are appended after the standard ones.
    botoesImpressao(cxDBNavigator1, true);
    v->addWidget(cxDBNavigator1);

    // The employee register opens first. If the order already has an employee, QuFuncionario is
    // then narrowed to that single employee and the lookup reloaded. The destructor restores the
    // query's design SQL.
    bind(cxButton1, &QPushButton::clicked, this, [this] {
        FormCatalog::instance().openItem(QStringLiteral("Funcionrio1"));
        if (temOS() && !hf(QStringLiteral("CODFUN"))->IsNull()) {
            TADOQuery* q = DM()->QuFuncionario;
            q->Close();
            q->SQL.Clear();
            q->SQL.Add(QStringLiteral("select * from funcionario"));
            q->SQL.Add(QStringLiteral("where codfun = :c"));
            q->ParamByName(QStringLiteral("c")).setValue(hf(QStringLiteral("CODFUN"))->AsInteger());
            q->Open();
            dxDBLookupEdit1->RefreshList();
        }
    });
    // ClienteChamado tells FormActivate to pick up the customer chosen in the register when this
    // window is activated again.
    bind(cxButton2, &QPushButton::clicked, this, [] {
        estado(QStringLiteral("ClienteChamado")) = QStringLiteral("S");
        FormCatalog::instance().openItem(QStringLiteral("Clientes1"));
    });
    bind(cxButton10, &QPushButton::clicked, this, [] { FormCatalog::instance().openItem(QStringLiteral("SituaesdaOrdemdeServio1")); });
}

// Lays out the items tab: an entry row bound to DsOSProd, the read-only item grid with a photo
// beside it, the work-done memo and totals, and the item navigator.
void TFrmos::buildItens()
{
    TDM* dm = DM();
    TDataSource* ds = dm->DsOSProd;
    auto* v = new QVBoxLayout(TabSheet2);
    GroupItens = telas::rotuloGrupo(TabSheet2, v, "GroupItens");
    auto* entrada = new QWidget(TabSheet2);
    auto* g = new QGridLayout(entrada);
    g->setContentsMargins(0, 0, 0, 0);
    auto rotulo = [entrada](const QString& t) { return new QLabel(t, entrada); };
    // telas::produtosDoItem returns the code lookup first and the description lookup second. Both
    // call PrecoDoItem when a product is chosen.
    const auto produtos = telas::produtosDoItem(entrada, ds, dm->DsProduto, this, [this] { PrecoDoItem(); });
    dxDBLookupEdit4 = produtos[0];
    dxDBLookupEdit3 = produtos[1];
    // The code lookup's line edit is filtered so Enter there runs CodigoConfirmado while an item
    // is pending.
    dxDBLookupEdit4->lineEdit()->installEventFilter(this);
    dxDBSpinEdit1 = campo(entrada, "dxDBSpinEdit1", ds, "QTDPRO");
    fcCalcEdit1 = campo(entrada, "fcCalcEdit1", ds, "PREPRO");
    fcCalcEdit1->installEventFilter(this);
    // textEdited fires only on user typing, not on programmatic changes, so the item total is
    // recomputed as the user changes price or quantity.
    bind(fcCalcEdit1, &QLineEdit::textEdited, this, [this](const QString&) { TotalDoItem(); });
    bind(dxDBSpinEdit1, &QLineEdit::textEdited, this, [this](const QString&) { TotalDoItem(); });
    fcCalcEdit2 = campo(entrada, "fcCalcEdit2", ds, "TOTPRO", true);
    fcCalcEdit8 = mostrador(entrada, "fcCalcEdit8");
    EdUnidade = mostrador(entrada, "EdUnidade");
    EdEstoque = mostrador(entrada, "EdEstoque");
    EdLocal = mostrador(entrada, "EdLocal");
    cxButton7 = botao(entrada, "cxButton7", QStringLiteral("Procurar {F3}"), QStringLiteral("Procurar {F3}"));
    cxButton3 = botao(entrada, "cxButton3", QStringLiteral("+"), QStringLiteral("Consulta Produto"));
    cxButton11 = botao(entrada, "cxButton11", QStringLiteral("Estoque"), QStringLiteral("Atualizar Estoque"));
    // Same as F3: the current item is put into edit mode first, so FormActivate can write the
    // product the picker returns into it.
    bind(cxButton7, &QPushButton::clicked, this, [this] {
        if (!itemPendente())
            AlteraItem();
        products::AbreConsultaProduto(this, products::Picker::Plain);
    });
    bind(cxButton3, &QPushButton::clicked, this, [] { FormCatalog::instance().openItem(QStringLiteral("Produtos1")); });
    bind(cxButton11, &QPushButton::clicked, this, [] {
        if (DM()->QuProduto->Active())
            DM()->QuProduto->Requery();
    });
    int c = 0;
    // Row 0 has ten captions over the first ten columns; the last two buttons in row 1 have no
    // caption.
    for (const QString& t : {QStringLiteral("Cód. Fáb:"), QStringLiteral("Desc.:"), QString(), QStringLiteral("Qtd.:"), QStringLiteral("Preço:"),
                             QStringLiteral("Total:"), QStringLiteral("Preço de Venda"), QStringLiteral("Unid."), QStringLiteral("Estoque"),
                             QStringLiteral("Local")})
        g->addWidget(rotulo(t), 0, c++);
    c = 0;
    // Row 1 holds twelve widgets, one per column starting at column 0.
    for (QWidget* w : std::initializer_list<QWidget*>{dxDBLookupEdit4, dxDBLookupEdit3, cxButton7, dxDBSpinEdit1, fcCalcEdit1, fcCalcEdit2, fcCalcEdit8,
                                                      EdUnidade, EdEstoque, EdLocal, cxButton3, cxButton11})
        g->addWidget(w, 1, c++);
    g->setColumnStretch(0, 2);
    g->setColumnStretch(1, 5);
    for (int k : {3, 4, 5, 6, 7, 8, 9})
        g->setColumnStretch(k, 1);
    v->addWidget(entrada);

    RxDBGrid55 = new TDBGrid(TabSheet2, QStringLiteral("RxDBGrid55"));
    RxDBGrid55->setDataSource(ds);
    // The grid is read-only; items are edited through the entry row above, and Delete in the grid
    // removes the current item via eventFilter.
    RxDBGrid55->setReadOnly(true);
    RxDBGrid55->setSelectionBehavior(QAbstractItemView::SelectRows);
    RxDBGrid55->setColumns({{QStringLiteral("ide"), QStringLiteral("Cód. Fáb."), 100},
                            {QStringLiteral("des"), QStringLiteral("Descrição  « Clique »"), 400},
                            {QStringLiteral("QTDPRO"), QStringLiteral("Qtd."), 70},
                            {QStringLiteral("PREPRO"), QStringLiteral("Preço"), 90},
                            {QStringLiteral("TOTPRO"), QStringLiteral("Total"), 90}});
    RxDBGrid55->OddRowColor = QColor(192, 222, 250);
    // The five shares add up to 0.88, so each one is divided by 0.88 to make them sum to 1. For
    // example, the description gets 0.45 / 0.88, about 51% of the width.
    RxDBGrid55->setColumnShares({0.13 / 0.88, 0.45 / 0.88, 0.08 / 0.88, 0.11 / 0.88, 0.11 / 0.88});
    RxDBGrid55->installEventFilter(this);
    RxDBGrid55->horizontalHeader()->setSectionsClickable(true);
    // A header click passes the clicked column index to OrdenaItens.
    bind(RxDBGrid55->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { OrdenaItens(c); });
    bind(RxDBGrid55, &QAbstractItemView::clicked, this, [this](const QModelIndex&) { MostraFoto(); });
    Image1 = new QLabel(TabSheet2);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setFixedWidth(220);
    Image1->setFrameShape(QFrame::StyledPanel);
    auto* meio = new QHBoxLayout;
    meio->addWidget(RxDBGrid55, 1);
    meio->addWidget(Image1);
    v->addLayout(meio, 1);

    auto* baixo = new QGridLayout;
    GroupEfetuado = new QLabel(TabSheet2);
    GroupEfetuado->setObjectName(QStringLiteral("GroupEfetuado"));
    DBMemo2 = new TDBMemo(TabSheet2, QStringLiteral("DBMemo2"));
    // The work-done memo and the order total below are header fields on the items tab. eventFilter
    // saves the header when focus leaves them.
    DBMemo2->setDataSource(dm->DsOS);
    DBMemo2->setDataField(QStringLiteral("EFETUADO"));
    DBMemo2->setMaximumHeight(70);
    DBMemo2->installEventFilter(this);
    // fcCalcEdit3 edits the order's VLROS, the same field as DBEditValor on the header tab.
    fcCalcEdit3 = campo(TabSheet2, "fcCalcEdit3", dm->DsOS, "VLROS");
    fcCalcEdit3->installEventFilter(this);
    fcCalcEdit6 = mostrador(TabSheet2, "fcCalcEdit6");
    fcCalcEdit12 = mostrador(TabSheet2, "fcCalcEdit12");
    baixo->addWidget(GroupEfetuado, 0, 0);
    baixo->addWidget(DBMemo2, 1, 0, 3, 1);
    baixo->addWidget(new QLabel(QStringLiteral("Nº Itens:"), TabSheet2), 1, 1);
    baixo->addWidget(fcCalcEdit12, 1, 2);
    baixo->addWidget(new QLabel(QStringLiteral("Total:"), TabSheet2), 2, 1);
    baixo->addWidget(fcCalcEdit6, 2, 2);
    baixo->addWidget(new QLabel(QStringLiteral("Total da OS:"), TabSheet2), 3, 1);
    baixo->addWidget(fcCalcEdit3, 3, 2);
    baixo->setColumnStretch(0, 4);
    baixo->setColumnStretch(2, 1);
    v->addLayout(baixo);

    // The items navigator saves only when an item is pending. Movement buttons cancel a pending
    // item before moving.
    cxDBNavigator2 = navegador(TabSheet2, "cxDBNavigator2", ds, false);
    cxDBNavigator2->OnButtonClick = [this](int b, bool& handled) {
        handled = true;
        switch (b) {
        case TDBNavigator::nbInsert: NovoItem(); break;
        case TDBNavigator::nbDelete: ExcluiItem(); break;
        case TDBNavigator::nbEdit: AlteraItem(); break;
        case TDBNavigator::nbPost: if (itemPendente()) GravaItem(); break;
        case TDBNavigator::nbCancel: CancelaItem(); break;
        case TDBNavigator::nbRefresh: ImprimeA4(); break;
        default: CancelaItem(); TDBNavigator::Move(DM()->QuOsProd, b); break;
        }
    };
    botoesImpressao(cxDBNavigator2, false);
    v->addWidget(cxDBNavigator2);
}

// Lays out the instalments tab: plan and bank lookups bound to DsOsVenc, adjustment spin boxes,
// the first due date and the instalment count, then the instalment grid, its navigator and a large
// total label.
void TFrmos::buildVencimentos()
{
    TDM* dm = DM();
    TDataSource* ds = dm->DsOsVenc;
    auto* v = new QVBoxLayout(TabSheet3);
    GroupVencimentos = telas::rotuloGrupo(TabSheet3, v, "GroupVencimentos");
    auto* entrada = new QWidget(TabSheet3);
    auto* g = new QGridLayout(entrada);
    g->setContentsMargins(0, 0, 0, 0);
    auto rotulo = [entrada](const QString& t) { return new QLabel(t, entrada); };
    dxDBLookupEdit5 = new TDBLookupComboBox(entrada, QStringLiteral("dxDBLookupEdit5"), ds, QStringLiteral("CODVEN"), dm->DsFluxoVenda,
        QStringLiteral("CODVEN"), QStringLiteral("DESVEN"));
    // activated fires only on a user choice, so picking a sales plan runs PlanoEscolhido without
    // reacting to programmatic index changes.
    bind(dxDBLookupEdit5, &QComboBox::activated, this, [this](int) { PlanoEscolhido(); });
    dxDBLookupEdit6 = new TDBLookupComboBox(entrada, QStringLiteral("dxDBLookupEdit6"), ds, QStringLiteral("CODBAN"), dm->DsBanco,
        QStringLiteral("CODBAN"), QStringLiteral("NOMBAN"));
    const auto ajustes = telas::ajustesDaParcela(entrada, this);
    dxSpinEdit1 = ajustes[0];
    dxSpinEdit3 = ajustes[1];
    // textChanged runs on every keystroke and editingFinished once on leaving or Enter.
    // entraVencimentos blocks both boxes while it loads the stored values, so loading does not
    // count as an edit.
    bind(dxSpinEdit1, &QDoubleSpinBox::textChanged, this, [this](const QString&) { PercentualAlterado(); });
    bind(dxSpinEdit1, &QDoubleSpinBox::editingFinished, this, [this] { PercentualConfirmado(); });
    bind(dxSpinEdit3, &QDoubleSpinBox::textChanged, this, [this](const QString&) { ValorAlterado(); });
    bind(dxSpinEdit3, &QDoubleSpinBox::editingFinished, this, [this] { ValorConfirmado(); });
    // The due date editor is not bound to any field. It starts at today's date for each new
    // window.
    DBDateEdit3 = new QDateEdit(entrada);
    DBDateEdit3->setObjectName(QStringLiteral("DBDateEdit3"));
    DBDateEdit3->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DBDateEdit3->setDate(Clock::today());
    fcCalcEdit4 = campo(entrada, "fcCalcEdit4", ds, "VLRVEN");
    dxSpinEdit2 = new QSpinBox(entrada);
    dxSpinEdit2->setObjectName(QStringLiteral("dxSpinEdit2"));
    // The instalment count ranges from 1 to 999; entraVencimentos sets it to the existing row
    // count, with a minimum of 1.
    dxSpinEdit2->setRange(1, 999);
    dxSpinEdit2->setValue(1);
    dxSpinEdit2->installEventFilter(this);
    cxButton4 = botao(entrada, "cxButton4", QStringLiteral("Parcelas"), QStringLiteral("Consulta Parcela"));
    cxButton5 = botao(entrada, "cxButton5", QStringLiteral("Fluxo"), QStringLiteral("Consulta Fluxo de Venda"));
    bind(cxButton5, &QPushButton::clicked, this, [] { FormCatalog::instance().openItem(QStringLiteral("Vencimentos1")); });
    bind(cxButton4, &QPushButton::clicked, this, [this] { ConsultaParcela(); });
    cxBoleto = botao(entrada, "cxBoleto", QStringLiteral("Gerar Boleto"));
    cxPromissoria = botao(entrada, "cxPromissoria", QStringLiteral("Nota Promissória"));
    bind(cxBoleto, &QPushButton::clicked, this, [this] { cxBoletoClick(); });
    bind(cxPromissoria, &QPushButton::clicked, this, [this] { cxPromissoriaClick(); });
    int c = 0;
    for (const QString& t : {QStringLiteral("Tipo de Venda:"), QStringLiteral("Caixa/Banco:"), QStringLiteral("Vencimento:"),
                             QStringLiteral("Acrés(+%) | Desc(-%):"), QStringLiteral("Acrés./Desc. R$"), QStringLiteral("Valor Total:"),
                             QStringLiteral("Nº Parcelas:")})
        g->addWidget(rotulo(t), 0, c++);
    c = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{dxDBLookupEdit5, dxDBLookupEdit6, DBDateEdit3, dxSpinEdit1, dxSpinEdit3, fcCalcEdit4, dxSpinEdit2,
                                                      cxButton4, cxButton5})
        g->addWidget(w, 1, c++);
    g->addWidget(cxBoleto, 2, 7);
    g->addWidget(cxPromissoria, 2, 8);
    g->setColumnStretch(0, 3);
    g->setColumnStretch(1, 3);
    for (int k : {2, 3, 4, 5})
        g->setColumnStretch(k, 1);
    v->addWidget(entrada);
    RxDBGrid1 = new TDBGrid(TabSheet3, QStringLiteral("RxDBGrid1"));
    RxDBGrid1->setDataSource(ds);
    RxDBGrid1->setReadOnly(true);
    RxDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    RxDBGrid1->setColumns({{QStringLiteral("NUMVEN"), QStringLiteral("Parcelas"), 60},
                           {QStringLiteral("venc"), QStringLiteral("Tipo de Venda"), 250},
                           {QStringLiteral("banco"), QStringLiteral("Caixa/Banco"), 250},
                           {QStringLiteral("DATVEN"), QStringLiteral("Vencimento"), 100},
                           {QStringLiteral("VLRVEN"), QStringLiteral("Valor"), 100}});
    RxDBGrid1->OddRowColor = QColor(255, 224, 224);
    // The shares add up to 0.9 and are divided by 0.9, so the two name columns each get 0.3 / 0.9,
    // one third of the width.
    RxDBGrid1->setColumnShares({0.08 / 0.9, 0.3 / 0.9, 0.3 / 0.9, 0.11 / 0.9, 0.11 / 0.9});
    // A double click passes false to AlteraVencimentos, while the navigator's Edit button and F7
    // pass true.
    bind(RxDBGrid1, &TDBGrid::cellDoubleClicked, this, [this](int, int) { AlteraVencimentos(false); });
    v->addWidget(RxDBGrid1, 1);
    auto* base = new QHBoxLayout;
    cxDBNavigator3 = navegador(TabSheet3, "cxDBNavigator3", ds, false);
    cxDBNavigator3->OnButtonClick = [this](int b, bool& handled) {
        handled = true;
        switch (b) {
        // Insert saves a pending instalment, refuses when instalments already exist, and otherwise
        // generates them. F5 on this tab follows the same three branches.
        case TDBNavigator::nbInsert:
            if (parcelaPendente())
                FinalizaOS();
            else if (temParcelas())
                ShowMessage(QStringLiteral("Parcela já existente!!! Redigite-a!!!"));
            else
                GeraParcelas();
            break;
        case TDBNavigator::nbDelete: ExcluiVencimentos(); break;
        case TDBNavigator::nbEdit: AlteraVencimentos(true); break;
        case TDBNavigator::nbPost: if (parcelaPendente()) FinalizaOS(); break;
        case TDBNavigator::nbCancel: CancelaVencimento(); break;
        case TDBNavigator::nbRefresh: ImprimeA4(); break;
        default: CancelaVencimento(); TDBNavigator::Move(DM()->QuOsVenc, b); break;
        }
    };
    botoesImpressao(cxDBNavigator3, false);
    base->addWidget(cxDBNavigator3);
    base->addStretch(1);
    PainelTOTAL = new QLabel(TabSheet3);
    PainelTOTAL->setObjectName(QStringLiteral("PainelTOTAL"));
    QFont grande = PainelTOTAL->font();
    grande.setBold(true);
    // The total label is drawn bold at 1.6 times the default point size, for example 9 pt becomes
    // 14.4 pt.
    grande.setPointSizeF(grande.pointSizeF() * 1.6);
    PainelTOTAL->setFont(grande);
    base->addWidget(PainelTOTAL);
    v->addLayout(base);
}

void TFrmos::botoesImpressao(TDBNavigator* n, bool cabecalho)
{
    // After the navigator's own: the half sheet or roll and the after-save chooser; its refresh
    // button prints on A4. They act on the whole order from every tab.
    const struct {
        const char* nome;
        const char* glifo;
        QString dica;
        void (TFrmos::*acao)();
    } botoes[] = {
        {"nbSaveBookmark", "½", cabecalho ? QStringLiteral("Imprimir Meia Folha {F2}") : QStringLiteral("Imprime Meia Folha {F2}"), &TFrmos::ImprimeMeiaFolha},
        {"nbFilter", "@", QStringLiteral("Enviar por E-Mail"), &TFrmos::ExecutaAcaoFinal},
    };
    // Each button is appended to the navigator's layout. The lambda captures the member pointer by
    // value because the table b points into ends with this function.
    for (const auto& b : botoes) {
        auto* botao = new QToolButton(n);
        botao->setObjectName(QLatin1String(b.nome));
        botao->setText(QString::fromUtf8(b.glifo));
        botao->setToolTip(b.dica);
        // With no focus policy, clicking these buttons leaves focus in the editor, so the FocusOut
        // saves in eventFilter are not triggered.
        botao->setFocusPolicy(Qt::NoFocus);
        n->layout()->addWidget(botao);
        bind(botao, &QToolButton::clicked, this, [this, acao = b.acao] { (this->*acao)(); });
    }
}

// The list shares QuOS and DsOS with the header tab, so choosing an order makes it current for
// every tab. Selecting switches to the header tab, and deleting goes through ExcluiOS.
void TFrmos::buildLista()
{
    auto* v = new QVBoxLayout(TabSheet4);
    Lista = new TListaDocumentos(TabSheet4, documentos::OrdensServico(), DM()->QuOS, DM()->DsOS);
    v->addWidget(Lista);
    Lista->OnSeleciona = [this] { PageControl1->setCurrentWidget(TabSheet1); };
    Lista->OnExclui = [this] { ExcluiOS(); };
}

// Closes and reopens the items, instalments and item-sum queries in that order so they reflect the
// current QuOS row.
void TFrmos::reabreDetalhes()
{
    TDM* dm = DM();
    for (TADOQuery* d : {dm->QuOsProd, dm->QuOsVenc, dm->QuOsSomaProd}) {
        d->Close();
        d->Open();
    }
}

// Counts stored instalments with a separate query on the connection, so a row still being inserted
// in QuOsVenc is not counted. Returns 0 when there is no positive order code.
int TFrmos::parcelasDaOS() const
{
    if (codigo() <= 0)
        return 0;
    TADOQuery n(nullptr, DM()->Connect);
    n.SQL.Add(QStringLiteral("select count(*) from osvenc where codos = :c"));
    n.ParamByName(QStringLiteral("c")).setValue(codigo());
    n.Open();
    return n.Fields(0)->AsInteger();
}

// Reopens the terms query on each call. When it has no row, every caption and legend becomes
// empty. The four captions are also passed to the list as its legends.
void TFrmos::leTermos()
{
    TADOQuery* l = DM()->QuOSLabel;
    l->Close();
    l->Open();
    auto termo = [l](const char* c) { return l->IsEmpty() ? QString() : l->FieldByName(QLatin1String(c))->AsString(); };
    LblLabel1->setText(termo("LABEL1"));
    LblLabel2->setText(termo("LABEL2"));
    LblLabel3->setText(termo("LABEL3"));
    LblLabel4->setText(termo("LABEL4"));
    GroupDefeito->setText(termo("LABELGRUPO1"));
    GroupEfetuado->setText(termo("LABELGRUPO2"));
    Lista->DefineLegendas({termo("LABEL1"), termo("LABEL2"), termo("LABEL3"), termo("LABEL4")});
}

// ---------------------------------------------------------------- life of the window

void TFrmos::FormShow()
{
    // When the sales form is open, QuProduto is rewritten to list only visible products, ordered
    // by description, and the items query is refreshed.
    if (FormCatalog::instance().openForm(QStringLiteral("TFrmVenda"))) {
        TADOQuery* p = DM()->QuProduto;
        p->Close();
        p->SQL.Clear();
        p->SQL.Add(QStringLiteral("select * from produto"));
        p->SQL.Add(QStringLiteral("where invisivel = \"N\""));
        p->SQL.Add(QStringLiteral("order by produto.despro"));
        p->Open();
        if (DM()->QuOsProd->Active())
            DM()->QuOsProd->Refresh();
    }
}

// Runs on every activation. It re-enables the detail sources, closes the outgoing invoice and
// sales forms if open, and takes back a picked product. It then rereads the terms, applies a
// customer chosen in the register, refreshes the cash register flags and opens an order another
// form asked for.
void TFrmos::FormActivate()
{
    TDM* dm = DM();
    dm->DsOSProd->setEnabled(true);
    dm->DsOsVenc->setEnabled(true);
    if (TForm* nf = FormCatalog::instance().openForm(QStringLiteral("TFrmNFSaida")))
        nf->Close();
    if (TForm* venda = FormCatalog::instance().openForm(QStringLiteral("TFrmVenda")))
        venda->Close();
    if (PageControl1->currentWidget() == TabSheet2)
        dxDBLookupEdit3->setFocus();
    // The product chosen in the picker that F3 opened for this item; taken once.
    if (itemPendente())
        if (auto escolhido = products::PickerResults::of(products::Picker::Plain).take(this)) {
            // A code that does not parse as an integer becomes 0 and is ignored. Only a positive
            // code is written to the item and priced.
            const int codpro = escolhido->CodPro.trimmed().toInt();
            if (codpro > 0) {
                itf(QStringLiteral("CODPRO"))->setAsInteger(codpro);
                PrecoDoItem();
            }
        }
    leTermos();
    // The customer current when the register opened by "Consulta Cliente" closed.
    if (sim(estado(QStringLiteral("ClienteChamado"))) && cabecalhoPendente()) {
        estado(QStringLiteral("ClienteChamado")) = QStringLiteral("N");
        dm->QuCliente->Refresh();
        dxDBLookupEdit2->RefreshList();
        bool ok = false;
        // The customer code is applied only if it parses and is positive. The flag is cleared
        // before that check, so a failed pickup is not retried.
        const int cliente = TFrmCliente::ClienteAoFechar().trimmed().toInt(&ok);
        if (ok && cliente > 0)
            hf(QStringLiteral("CODCLI"))->setAsInteger(cliente);
    }
    // The cash register open now decides which register the closings take.
    if (!sim(ConfigTexto(QStringLiteral("CAIXA")))) {
        estado(QStringLiteral("CodigoCaixa")) = QStringLiteral("0");
        estado(QStringLiteral("CodigoCaixaLembrado")) = QStringLiteral("0");
    } else {
        // Reads the newest cash register row for bank code 1. If no row exists, or CONFIRMACAI is
        // not "A", the register counts as closed and both codes become "0".
        TADOQuery caixa(nullptr, dm->Connect);
        caixa.SQL.Add(QStringLiteral("select CODCAI, CONFIRMACAI from caixa where codban = 1 order by codcai desc limit 1"));
        caixa.Open();
        const bool aberto = !caixa.Eof() && caixa.FieldByName(QStringLiteral("CONFIRMACAI"))->AsString() == QLatin1String("A");
        estado(QStringLiteral("CaixaAberto")) = aberto ? QStringLiteral("S") : QStringLiteral("N");
        const QString cod = aberto ? caixa.FieldByName(QStringLiteral("CODCAI"))->AsString() : QStringLiteral("0");
        estado(QStringLiteral("CodigoCaixa")) = cod;
        estado(QStringLiteral("CodigoCaixaLembrado")) = cod;
    }
    // OSAbrir is cleared before the order opens, so a request made through DefineOSAbrir is acted
    // on once. A value that is empty or not positive opens nothing.
    bool ok = false;
    const qint64 abrir = estado(QStringLiteral("OSAbrir")).toLongLong(&ok);
    estado(QStringLiteral("OSAbrir")).clear();
    if (ok && abrir > 0)
        abreOSPorCodigo(abrir);
    AtualizaIconesAbas();
}

// Puts the edit masks back on each listed customer field that exists in the customer query.
void TFrmos::FormDeactivate()
{
    if (TDM* dm = DM())
        for (const auto& m : kMascaras)
            if (TField* f = dm->QuCliente->FindField(QLatin1String(m[0])))
                f->setEditMask(QLatin1String(m[1]));
}

// Before anything is cancelled, a pending header on a locked order (BAIXAOS or FATOS) is saved
// without checks. Any other pending header, item or instalment edit is discarded. The blink timer
// is stopped, the list stores its settings, and caFree frees the window.
void TFrmos::FormClose(TCloseAction& action)
{
    TDM* dm = DM();
    dm->DsOSProd->setEnabled(true);
    dm->DsOsVenc->setEnabled(true);
    // trancada is true when an order is present and sim holds for its BAIXAOS or FATOS value.
    const bool trancada = temOS() && (sim(hf(QStringLiteral("BAIXAOS"))->AsString()) || sim(hf(QStringLiteral("FATOS"))->AsString()));
    if (trancada && cabecalhoPendente())
        guarded([this] { gravaCabecalhoSemChecagem(); });
    CancelaCabecalho();
    CancelaItem();
    CancelaVencimento();
    dm->DsOS->setAutoEdit(false);
    lembrete_->Temporizador()->stop();
    Lista->GravaAoFechar();
    action = caFree;
}

// ---------------------------------------------------------------- tabs

bool TFrmos::mudandoAba()
{
    // While trocaAba is running, a nested tab change is let through without checks.
    if (trocando_)
        return true;
    TADOQuery* q = DM()->QuOS;
    // Runs only while the header is being inserted or edited; the current tab is still the old one
    // because the mouse press has not been handled yet.
    if (cabecalhoPendente()) {
        TADOQuery cli(nullptr, DM()->Connect);
        cli.SQL.Add(QStringLiteral("select PERMISVENDA, OBSCLIAVISO, OBSCLI from cliente where codcli = :c"));
        cli.ParamByName(QStringLiteral("c")).setValue(hf(QStringLiteral("CODCLI"))->Value());
        cli.Open();
        // A blocked customer's code is cleared, so the required-customer check below stops the tab
        // change. For example, choosing a customer whose PERMISVENDA is "S" shows two messages,
        // and the tab stays where it is.
        if (!cli.Eof() && sim(cli.FieldByName(QStringLiteral("PERMISVENDA"))->AsString())) {
            ShowMessage(QStringLiteral("Não é possível abrir O.S para este cliente, cliente bloqueado."));
            hf(QStringLiteral("CODCLI"))->Clear();
        }
        // For a new order only, a customer note flagged OBSCLIAVISO is shown with a yes/no
        // question. Anything but Yes cancels the insert and keeps the tab.
        if (q->State() == dsInsert && !cli.Eof() && sim(cli.FieldByName(QStringLiteral("OBSCLIAVISO"))->AsString())
            && !cli.FieldByName(QStringLiteral("OBSCLI"))->AsString().trimmed().isEmpty()
            && MessageBox(cli.FieldByName(QStringLiteral("OBSCLI"))->AsString() + QStringLiteral("\r\n\r\nGostaria de prosseguir com a O.S mesmo assim ?"),
                          QStringLiteral("Confirmação"), mb::YesNo)
                   != MsgResult::Yes) {
            q->Cancel();
            AtualizaIconesAbas();
            return false;
        }
        if (hf(QStringLiteral("CODFUN"))->IsNull()) {
            ShowMessage(QStringLiteral("É necessário informar o Funcionário!"));
            dxDBLookupEdit1->setFocus();
            return false;
        }
        if (hf(QStringLiteral("CODCLI"))->IsNull()) {
            ShowMessage(QStringLiteral("É necessário informar o Cliente!"));
            dxDBLookupEdit2->setFocus();
            return false;
        }
        // Editing an existing order requires ORDEMDESERVICO2 to be other than "N", unless the
        // order was just copied. Without that, the edit is cancelled.
        if (q->State() == dsEdit && Session::current().value(QStringLiteral("ORDEMDESERVICO2")) == QLatin1String("N")
            && !sim(estado(QStringLiteral("OSCopiada")))) {
            ShowMessage(QStringLiteral("Usuário sem permissão para alteração."));
            q->Cancel();
            AtualizaIconesAbas();
            return false;
        }
        // Reached only when every check above has passed.
        gravaCabecalhoSemChecagem();
    }
    // A pending item is saved or dropped before any tab change.
    salvaOuCancelaItem();
    // Leaving the list tab needs a current order.
    if (PageControl1->currentWidget() == TabSheet4 && !temOS()) {
        ShowMessage(QStringLiteral("OS não encontrada."));
        return false;
    }
    AtualizaIconesAbas();
    return true;
}

void TFrmos::trocaAba(int de, int para)
{
    // trocando_ blocks re-entry if this code itself changes the current tab. The scope guard
    // resets the flag on every exit from this function.
    if (trocando_)
        return;
    trocando_ = true;
    const auto fim = qScopeGuard([this] { trocando_ = false; });
    guarded([&] {
        TDM* dm = DM();
        // The old tab's leave step runs before the new tab's enter step, so instalment edits are
        // settled before the list or items load.
        if (de == PageControl1->indexOf(TabSheet3))
            saiVencimentos();
        if (de == PageControl1->indexOf(TabSheet2))
            dm->DsOS->setAutoEdit(false);
        QWidget* w = PageControl1->widget(para);
        const bool lista = w == TabSheet4;
        if (de == PageControl1->indexOf(TabSheet4)) {
            // The list narrows to the order shown when it was searched by the responsible or
            // the order has a long instalment set.
            Lista->Sai(parcelasDaOS());
            reabreDetalhes();
        }
        // While the list is shown, the item and instalment data sources are disabled.
        // FormActivate, FormClose and the destructor re-enable them.
        dm->DsOSProd->setEnabled(!lista);
        dm->DsOsVenc->setEnabled(!lista);
        if (w == TabSheet2)
            entraItens();
        else if (w == TabSheet3)
            entraVencimentos();
        else if (lista)
            Lista->Entra();
        AtualizaIconesAbas();
    });
}

// On a locked order, the header's AutoEdit is off unless FATURADO is granted. A stored order with
// no items and a settled header gets its first item inserted and focused straight away.
void TFrmos::entraItens()
{
    const Session& s = Session::current();
    const bool trancada = temOS() && (sim(hf(QStringLiteral("BAIXAOS"))->AsString()) || sim(hf(QStringLiteral("FATOS"))->AsString()));
    DM()->DsOS->setAutoEdit(!trancada || s.granted(QStringLiteral("FATURADO")));
    mostraTotaisItens();
    if (temOS() && !temItens() && !cabecalhoPendente() && (!trancada || s.granted(QStringLiteral("FATURADO")))) {
        insereItem();
        dxDBLookupEdit4->setFocus();
    } else if (temItens()) {
        // With items present, the current item's product details are shown.
        mostraProduto(itf(QStringLiteral("CODPRO"))->AsInteger());
    }
    MostraFoto();
    // FormatFloat with "000000" pads the code to six digits, so order 42 shows as 000042.
    GroupItens->setText(QStringLiteral("Código: ") + FormatFloat(QStringLiteral("000000"), double(codigo())) + QStringLiteral(" | Cliente: ")
                        + (temOS() ? hf(QStringLiteral("nomecli"))->AsString() : QString()));
}

// Fills the caption, the adjustment spin boxes and the total from the header. It sets the
// instalment count and cancels any pending item. When an order has items but no instalments, they
// are generated at once.
void TFrmos::entraVencimentos()
{
    TDM* dm = DM();
    GroupVencimentos->setText(QStringLiteral("Código: ") + FormatFloat(QStringLiteral("000000"), double(codigo())) + QStringLiteral(" | Cliente: ")
                              + (temOS() ? hf(QStringLiteral("nomecli"))->AsString() : QString()));
    {
        // The blockers stop PercentualAlterado and ValorAlterado from firing while the stored
        // values load; they are lifted when the braces close.
        const QSignalBlocker b1(dxSpinEdit1);
        const QSignalBlocker b3(dxSpinEdit3);
        dxSpinEdit1->setValue(temOS() ? hf(QStringLiteral("DESOS"))->AsFloat() : 0);
        dxSpinEdit3->setValue(temOS() ? hf(QStringLiteral("VDESCOS"))->AsFloat() : 0);
    }
    PainelTOTAL->setText(QStringLiteral("TOTAL: ") + FormatFloat(QStringLiteral("#,##0.00"), temOS() ? hf(QStringLiteral("VLROS"))->AsCurrency() : Currency()));
    // Three instalment rows show 3; a closed or empty query shows 1, the spin box minimum.
    dxSpinEdit2->setValue(qMax(1, dm->QuOsVenc->Active() ? dm->QuOsVenc->RecordCount() : 0));
    CancelaItem();
    if (!temOS() || !temItens())
        return;
    if (!temParcelas())
        GeraParcelas();
}

// Reloads the full sales-plan list ordered by description and cancels a pending instalment. If the
// order has instalments and an empty FATOS, FATOS is set to 'S' in the database and the header is
// refreshed to show it.
void TFrmos::saiVencimentos()
{
    TDM* dm = DM();
    TADOQuery* planos = dm->QuFluxoVenda;
    planos->Close();
    planos->SQL.Clear();
    planos->SQL.Add(QStringLiteral("select * from fluxovenda"));
    planos->SQL.Add(QStringLiteral("order by desven"));
    planos->Open();
    dxDBLookupEdit5->RefreshList();
    CancelaVencimento();
    if (temOS() && hf(QStringLiteral("FATOS"))->AsString().trimmed().isEmpty() && temParcelas()) {
        // The update runs directly on the connection with the order code bound to :c, outside the
        // QuOS edit state.
        dm->Connect->Execute(QStringLiteral("update os set FATOS = 'S' where codos = :c"), {{QStringLiteral("c"), codigo()}});
        dm->QuOS->Refresh();
    }
}

void TFrmos::salvaOuCancelaItem()
{
    // When no item is pending, nothing is done.
    if (!itemPendente())
        return;
    // An item without a product (CODPRO 0) is cancelled instead of saved.
    if (itf(QStringLiteral("CODPRO"))->AsInteger() == 0)
        CancelaItem();
    else
        GravaItem();
}

// ---------------------------------------------------------------- keys

void TFrmos::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    QWidget* aba = PageControl1->currentWidget();
    auto mostra = [this](QWidget* w) {
        if (PageControl1->currentWidget() != w)
            PageControl1->setCurrentWidget(w);
    };
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
        return;
    }
    const int k = key;
    switch (k) {
    case Qt::Key_F1:
        key = 0;
        ImprimeA4();
        return;
    case Qt::Key_F2:
        key = 0;
        // After printing from the items tab, the pending item is dropped and focus moves to the
        // work-done memo.
        ImprimeMeiaFolha();
        if (aba == TabSheet2) {
            CancelaItem();
            DBMemo2->setFocus();
        }
        return;
    case Qt::Key_F9:
        key = 0;
        salvaOuCancelaItem();
        mostra(TabSheet1);
        return;
    case Qt::Key_F10:
        key = 0;
        // F10 saves the header without checks, but only when both the employee and the customer
        // are set. Otherwise the header stays pending while the items tab opens.
        if (cabecalhoPendente() && !hf(QStringLiteral("CODFUN"))->IsNull() && !hf(QStringLiteral("CODCLI"))->IsNull())
            gravaCabecalhoSemChecagem();
        AtualizaIconesAbas();
        mostra(TabSheet2);
        return;
    case Qt::Key_F11:
        key = 0;
        // F11 discards header changes but keeps or drops the item through salvaOuCancelaItem.
        CancelaCabecalho();
        salvaOuCancelaItem();
        AtualizaIconesAbas();
        mostra(TabSheet3);
        return;
    case Qt::Key_F12:
        key = 0;
        // F12 discards every pending edit before showing the list.
        CancelaCabecalho();
        CancelaItem();
        CancelaVencimento();
        mostra(TabSheet4);
        return;
    default: break;
    }
    if (aba == TabSheet1) {
        switch (k) {
        case Qt::Key_F5: key = 0; NovaOS(); break;
        case Qt::Key_F6: key = 0; if (cabecalhoPendente()) GravaCabecalho(); break;
        case Qt::Key_F7: key = 0; AlteraCabecalho(); break;
        case Qt::Key_F8: key = 0; ExcluiOS(); break;
        case Qt::Key_Escape: key = 0; CancelaCabecalho(); AtualizaIconesAbas(); break;
        default: break;
        }
    } else if (aba == TabSheet2) {
        switch (k) {
        case Qt::Key_F3:
            key = 0;
            // Same as the Procurar button: the item enters edit mode so the picker's result can be
            // written into it on the next activation.
            if (!itemPendente())
                AlteraItem();
            products::AbreConsultaProduto(this, products::Picker::Plain);
            break;
        case Qt::Key_F5: key = 0; NovoItem(); break;
        case Qt::Key_F6: key = 0; if (itemPendente()) GravaItem(); break;
        case Qt::Key_F7: key = 0; AlteraItem(); break;
        case Qt::Key_F8: key = 0; ExcluiItem(); break;
        case Qt::Key_Escape: key = 0; CancelaItem(); break;
        default: break;
        }
    } else if (aba == TabSheet3) {
        switch (k) {
        case Qt::Key_F5:
            key = 0;
            if (parcelaPendente())
                FinalizaOS();
            else if (temParcelas())
                ShowMessage(QStringLiteral("Parcela já existente!!! Redigite-a!!!"));
            else
                GeraParcelas();
            break;
        case Qt::Key_F6: key = 0; if (parcelaPendente()) FinalizaOS(); break;
        case Qt::Key_F7: key = 0; AlteraVencimentos(true); break;
        case Qt::Key_F8:
            key = 0;
            // With no instalments, Abort() stops here, so ExcluiVencimentos is not reached.
            if (!temParcelas())
                Abort();
            ExcluiVencimentos();
            break;
        case Qt::Key_Escape: key = 0; CancelaVencimento(); break;
        default: break;
        }
    } else if (aba == TabSheet4 && k == Qt::Key_Escape) {
        key = 0;
        // Escape on the list moves focus to its search field.
        Lista->Edit1->setFocus();
    }
}

bool TFrmos::eventFilter(QObject* watched, QEvent* event)
{
    // The press is checked against the tab under the cursor. A press on no tab or on the current
    // tab passes through unchanged.
    if (watched == PageControl1->tabBar() && event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        const int para = PageControl1->tabBar()->tabAt(me->position().toPoint());
        if (para < 0 || para == PageControl1->currentIndex())
            return false;
        bool segue = false;
        // segue stays false if the checks inside guarded do not finish, and returning true
        // swallows the press, so the tab does not change.
        guarded([&] { segue = mudandoAba(); });
        return !segue;
    }
    if (watched == DBCheckBox1 && event->type() == QEvent::MouseButtonPress) {
        bool passa = false;
        // The checkbox toggles only if ChecaFinalizado runs through. A stored order not yet being
        // edited is put into edit mode first, so the toggle lands in an edit.
        guarded([&] {
            ChecaFinalizado();
            if (temOS() && !cabecalhoPendente())
                DM()->QuOS->Edit();
            passa = true;
        });
        if (!passa)
            return true;
    }
    if (event->type() == QEvent::FocusOut) {
        // Leaving the checkbox saves the pending header without checks, keeping the new BAIXAOS
        // value.
        if (watched == DBCheckBox1 && cabecalhoPendente())
            guarded([this] { gravaCabecalhoSemChecagem(); });
        // Leaving the work-done memo or the order total saves an edited header, after
        // ChecaFinalizado.
        if ((watched == DBMemo2 || watched == fcCalcEdit3) && DM()->QuOS->Active() && DM()->QuOS->State() == dsEdit)
            guarded([this] {
                ChecaFinalizado();
                gravaCabecalhoSemChecagem();
            });
        // Leaving the customer lookup after a CPF, phone or similar search returns it to name
        // search and rechecks the name button.
        if (watched == dxDBLookupEdit2 && !RbNome->isChecked()) {
            dxDBLookupEdit2->setListField(QStringLiteral("NOMCLI"));
            dxDBLookupEdit2->RefreshList();
            RbNome->setChecked(true);
        }
    }
    // Entering the memo, the order total or the item grid drops a pending item.
    if (event->type() == QEvent::FocusIn && (watched == DBMemo2 || watched == fcCalcEdit3 || watched == RxDBGrid55))
        guarded([this] { CancelaItem(); });
    if (event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        const bool enter = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
        // Enter moves through the form in a fixed chain. Examples: the last header fields go to
        // the name button; the order total goes to the memo; the memo goes to the price.
        if (enter && (watched == DBMemo1 || watched == DBEdit6)) {
            RbNome->setFocus();
            return true;
        }
        if (enter && watched == DBEdit3 && cabecalhoPendente()) {
            guarded([this] { GravaCabecalho(); });
            return true;
        }
        if (enter && watched == DBDateEdit2 && cabecalhoPendente()) {
            guarded([this] {
                // UpdateRecord moves the typed date into the field before saving. insercao is read
                // before the save because saving ends the insert state. Only a new order moves on
                // to the items tab.
                DBDateEdit2->UpdateRecord();
                const bool insercao = DM()->QuOS->State() == dsInsert;
                gravaCabecalhoSemChecagem();
                if (insercao) {
                    PageControl1->setCurrentWidget(TabSheet2);
                    fcCalcEdit3->setFocus();
                }
            });
            return true;
        }
        if (enter && watched == fcCalcEdit3) {
            DBMemo2->setFocus();
            return true;
        }
        if (enter && watched == DBMemo2) {
            fcCalcEdit1->setFocus();
            return true;
        }
        // Enter on the price saves the item, moves focus to the order total and inserts the next
        // item, so items can be keyed one after another.
        if (enter && watched == fcCalcEdit1 && itemPendente()) {
            guarded([this] {
                fcCalcEdit1->UpdateRecord();
                GravaItem();
                fcCalcEdit3->setFocus();
                insereItem();
            });
            return true;
        }
        if (enter && dxDBLookupEdit4->lineEdit() && watched == dxDBLookupEdit4->lineEdit() && itemPendente()) {
            guarded([this] { CodigoConfirmado(); });
            return true;
        }
        // Enter on the instalment count finalizes the order when an instalment is pending.
        if (enter && watched == dxSpinEdit2 && parcelaPendente()) {
            guarded([this] { FinalizaOS(); });
            return true;
        }
        // Delete in the item grid removes the current item only when it has a product code above
        // 0.
        if (ke->key() == Qt::Key_Delete && watched == RxDBGrid55 && temItens() && itf(QStringLiteral("CODPRO"))->AsInteger() > 0) {
            guarded([this] { ExcluiItem(); });
            return true;
        }
    }
    // Focusing either adjustment box generates instalments when a stored order has items but no
    // instalments and none is pending.
    if (event->type() == QEvent::FocusIn && (watched == dxSpinEdit1 || watched == dxSpinEdit3) && temOS() && !temParcelas() && !parcelaPendente()
        && temItens())
        guarded([this] { GeraParcelas(); });
    // Every event not swallowed above continues to the base form's filter.
    return TForm::eventFilter(watched, event);
}

// ---------------------------------------------------------------- helpers

TField* TFrmos::hf(const QString& nome) const { return DM()->QuOS->FieldByName(nome); }
// itf and vf read fields of the current item and current instalment, as hf does for the header.
TField* TFrmos::itf(const QString& nome) const { return DM()->QuOsProd->FieldByName(nome); }
TField* TFrmos::vf(const QString& nome) const { return DM()->QuOsVenc->FieldByName(nome); }

// A header being inserted counts as an order even though its CODOS is still null; otherwise the
// current row needs a CODOS.
bool TFrmos::temOS() const
{
    TADOQuery* q = DM()->QuOS;
    return q->Active() && !q->IsEmpty() && (q->State() == dsInsert || !q->FieldByName(QStringLiteral("CODOS"))->IsNull());
}

// Returns 0 when the header query is closed or empty, so code tests such as codigo() > 0 also
// cover those cases.
qint64 TFrmos::codigo() const
{
    TADOQuery* q = DM()->QuOS;
    return q->Active() && !q->IsEmpty() ? q->FieldByName(QStringLiteral("CODOS"))->AsLargeInt() : 0;
}

bool TFrmos::cabecalhoPendente() const { return pendente(DM()->QuOS); }
bool TFrmos::itemPendente() const { return pendente(DM()->QuOsProd); }
bool TFrmos::parcelaPendente() const { return pendente(DM()->QuOsVenc); }

bool TFrmos::temParcelas() const
{
    TADOQuery* v = DM()->QuOsVenc;
    // A row being inserted is not counted. For example, with one row while inserting, 1 > 1 is
    // false; with two rows, 2 > 1 is true.
    return v->Active() && codigo() > 0 && v->RecordCount() > (parcelaPendente() && v->State() == dsInsert ? 1 : 0);
}

// Items count only for a positive order code, so a new, unsaved header never reports items.
bool TFrmos::temItens() const
{
    TADOQuery* it = DM()->QuOsProd;
    return it->Active() && codigo() > 0 && !it->IsEmpty();
}

// The header query becomes "select * from os" followed by condicao. The :valor parameter is bound
// only when valor is valid, so a condition without a parameter can be passed with an empty
// QVariant. The detail queries are then reopened.
void TFrmos::abreOS(const QString& condicao, const QVariant& valor)
{
    TDM* dm = DM();
    TADOQuery* q = dm->QuOS;
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(QStringLiteral("select * from os"));
    q->SQL.Add(condicao);
    if (valor.isValid())
        q->ParamByName(QStringLiteral("valor")).setValue(valor);
    q->Open();
    for (TADOQuery* d : {dm->QuOsProd, dm->QuOsVenc, dm->QuOsSomaProd}) {
        d->Close();
        d->Open();
    }
}

// Opens exactly the order whose codos matches.
void TFrmos::abreOSPorCodigo(qint64 codos) { abreOS(QStringLiteral("where codos = :valor"), codos); }

// Reopens the order by code, refreshes product stock and prices if that query is open, and redraws
// the item totals.
void TFrmos::recarregaTudo(qint64 codos)
{
    abreOSPorCodigo(codos);
    if (DM()->QuProduto->Active())
        DM()->QuProduto->Requery();
    mostraTotaisItens();
}

// Works out each tab's icon from the edit states. An item that is pending, or whose CODPRO is
// null, counts as lacking a product.
void TFrmos::AtualizaIconesAbas()
{
    TADOQuery* q = DM()->QuOS;
    QWidget* aba = PageControl1->currentWidget();
    const bool semProduto = itemPendente() || (temItens() && itf(QStringLiteral("CODPRO"))->IsNull());
    imagens_.PelaAba(PageControl1->currentIndex(), q->Active() && q->State() == dsInsert, cabecalhoPendente(), temParcelas(), parcelaPendente(),
                     !semProduto);
    // A closed order is complete whatever tab shows; an open stored one still has its items
    // and instalments to do.
    if (temOS() && sim(hf(QStringLiteral("BAIXAOS"))->AsString()))
        imagens_.Guardado(true);
    else if (temOS() && q->State() != dsInsert && hf(QStringLiteral("BAIXAOS"))->AsString() == QLatin1String("N"))
        imagens_.Guardado(false);
    imagens_.Pinta(PageControl1, {TabSheet1, TabSheet2, TabSheet3});
    // The attachment display is refreshed only while the header tab is shown.
    if (aba == TabSheet1)
        mostraAnexo();
}

// Looks up the icon of one of the first three tabs; the list tab is not in the set passed in.
int TFrmos::ImagemAba(QWidget* aba) const { return imagens_.Imagem({TabSheet1, TabSheet2, TabSheet3}, aba); }

bool TFrmos::LembretePiscando() const { return lembrete_->Piscando(); }

// Stops early when TrocaLogo returns true. Otherwise it offers the A4 layout first and, only if
// that is declined, the receipt layout when OSIMPCUPOM is set. editaModelo returns true whenever
// the user answered Yes, even if editing was refused, so a Yes to A4 skips the receipt question.
void TFrmos::EditarRelatorio()
{
    if (telas::TrocaLogo(QStringLiteral("OS")))
        return;
    const QString aviso = QStringLiteral("Aviso");
    const QString notaModelo = QStringLiteral("Após as alterações é necessário \"Salvar\" o relatório para que obtenha êxito, em caso de erro é possível "
                                              "adquirir os relatórios padrões do sistema que encontram-se dentro da pasta \\Zedmar\\Relatorios arquivo "
                                              "Relatorios.zip");
    auto editaModelo = [&](const QString& pergunta, const QString& modelo) {
        if (MessageBox(pergunta, aviso, mb::YesNo) != MsgResult::Yes)
            return false;
        // Only session user 1 may open the report editor; anyone else gets the administrator
        // message.
        if (Session::current().user() != 1) {
            ShowMessage(QStringLiteral("Somente o Administrador tem acesso a este recurso."));
            return true;
        }
        ShowMessage(notaModelo);
        FrmPrincipal()->EditaRelatorio(modelo);
        return true;
    };
    if (editaModelo(QStringLiteral("Gostaria de personalizar este relatório Formato A4 agora ?"), QStringLiteral("os.rtm")))
        return;
    TADOQuery* l = DM()->QuOSLabel;
    if (l->Active() && !l->IsEmpty() && sim(l->FieldByName(QStringLiteral("OSIMPCUPOM"))->AsString()))
        editaModelo(QStringLiteral("Gostaria de personalizar este relatório Formato CUPOM agora ?"), QStringLiteral("os3.rtm"));
}

// ---------------------------------------------------------------- registration

void registerServiceOrderForms()
{
    // Registers the form under its menu item. The finalize screen's "OS" receiver then passes its
    // code to TFrmos::DefineAcaoFinal.
    FormCatalog::instance().add<TFrmos>(QStringLiteral("OrdemdeServio1"), QStringLiteral("TFrmos"));
    TFrmFinalizaVendas::DefineReceptor(QStringLiteral("OS"), [](const QString& codigo) { TFrmos::DefineAcaoFinal(codigo); });
}

} // namespace zedmar
