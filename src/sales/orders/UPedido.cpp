/*
 * Builds and runs the sales-order window, a maximised MDI child with four tabs: header data,
 * items, instalments and the order list. The constructor lays out each tab, reads workstation
 * settings from ini files and configuration, then opens the shared data-module queries (QuPedido
 * for headers, QuPedidoProd for items, QuPedidoVenc for instalments) that every tab edits. A click
 * on a tab passes through the tab-bar event filter, where mudandoAba saves or drops pending rows
 * and may refuse the change. An accepted change reaches trocaAba, which runs the leave handler of
 * the old tab and the enter handler of the new one. F9–F12 move between tabs with the same
 * save-or-drop rules, and state shared with other windows travels through estado() keys. Closing
 * stores the list count, grid widths and filter, and destroying the window restores the SQL of the
 * shared queries it replaced.
 */
#include "sales/orders/UPedido.h"

#include "sales/orders/PedidoEstado.h"
#include "sales/orders/UPedidoConfig.h"
#include "sales/orders/UPedidoConfigImp.h"
#include "sales/orders/URomaneio.h"

#include "app/FrmPrincipal.h"
#include "app/Funcoes.h"
#include "data/DM.h"
#include "platform/core/Format.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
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
#include <QCheckBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace zedmar {

using namespace pedido_estado;

namespace {

// Ini keys for the list grid's column widths, in column order: the entry at index i names column i
// of RxDBGrid2. There are 13 names, matching the 13 fractions aplicaLarguras gives that grid.
const char* const kColunasLista[] = {"CODIGO", "VENDEDOR", "CLIENTE", "CONTATO", "TELEFONE", "CELULAR", "EMISSAO",
                                     "VALOR",  "NFE",      "ABERTO",  "ENTREGUE", "PREVISTO", "FORMAPAG"};

using telas::botao;
using telas::campo;
using telas::mostrador;
using telas::navegador;

// Odd rows of a grid in one colour; the list paints open orders instead.
void cores(TDBGrid* g, const QColor& impar) { g->OddRowColor = impar; }

// Ini file that leConfiguracoes reads its CONFIGURACOES section from.
QString ini() { return QStringLiteral("c:\\Zedmar\\config.ini"); }

} // namespace

int TFrmPedido::EsperaFinalizaMs = 1000;

// These hooks are static std::function values, so one assignment changes them for every order
// window. The defaults open the instalment dialog modally, answer "N" for any PIX amount and show
// a credit-limit warning box.
std::function<void()> TFrmPedido::MostraVencimentos = [] { TFrmVencimentoPED::instance()->ShowModal(); };
std::function<QString(double)> TFrmPedido::PagaPIX = [](double) { return QStringLiteral("N"); };
std::function<void(const QString&)> TFrmPedido::MostraLimiteCredito = [](const QString& texto) {
    MessageBox(texto, QStringLiteral("Limite de Crédito"), mb::OK + mb::IconWarning);
};

// ---------------------------------------------------------------- what other forms ask

void TFrmPedido::DefinePedidoAbrir(const QString& codigo) { estado(QStringLiteral("PedidoAbrir")) = codigo; }

// ---------------------------------------------------------------- creation

TFrmPedido::TFrmPedido(QWidget* owner) : TForm(owner, QStringLiteral("FrmPedido"))
{
    // The window is an MDI child opened maximised inside the main window.
    setFormStyle(fsMDIChild);
    setWindowState(wsMaximized);
    setWindowTitle(QStringLiteral("Pedido de Venda"));
    // With key preview on, FormKeyDown sees the F-keys before the focused widget does, so the tab
    // and record shortcuts work from any field.
    KeyPreview = true;

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 4, 6, 4);
    QHBoxLayout* titulo = telas::faixaTitulo(this, QStringLiteral("Pedido de Venda"));
    cxButton8 = botao(this, "cxButton8", QStringLiteral("Relatório"), QStringLiteral("Editar Relatório"));
    titulo->addWidget(cxButton8);
    // The report button opens the report editor for the order layouts; see EditarRelatorio.
    bind(cxButton8, &QPushButton::clicked, this, [this] { EditarRelatorio(); });
    // The button blinks until users noticed it a few times; blinking keeps its place.
    QSizePolicy fixo = cxButton8->sizePolicy();
    fixo.setRetainSizeWhenHidden(true);
    cxButton8->setSizePolicy(fixo);
    cxButton8->setMouseTracking(true);
    auto* cxButton17 = botao(this, "cxButton17", QStringLiteral("Config."), QStringLiteral("Configurações"));
    titulo->addWidget(cxButton17);
    // The permission check runs before the configuration dialog is shown.
    bind(cxButton17, &QPushButton::clicked, this, [] {
        FrmPrincipal()->ChecaPermissao(QStringLiteral("ConfGeral"));
        TFrmPedidoConfig::instance()->ShowModal();
    });
    auto* cxButton22 = botao(this, "cxButton22", QStringLiteral("Impressão"), QStringLiteral("Configurações de Impressão"));
    titulo->addWidget(cxButton22);
    bind(cxButton22, &QPushButton::clicked, this, [] { TFrmPedidoConfigImp::instance()->ShowModal(); });
    cxButton9 = botao(this, "cxButton9", QStringLiteral("?"), QStringLiteral("Ajuda"));
    cxButton6 = botao(this, "cxButton6", QStringLiteral("X"), QStringLiteral("Fechar"));
    titulo->addWidget(cxButton9);
    titulo->addWidget(cxButton6);
    root->addLayout(titulo);
    bind(cxButton9, &QPushButton::clicked, this, [] { AbreVideo(QStringLiteral("pedido-de-venda")); });
    // The close button drops pending header, item and instalment edits before closing. When
    // LISTAPED is set and the product list was narrowed to in-stock products, it also restores
    // that list, as FormClose does.
    bind(cxButton6, &QPushButton::clicked, this, [this] {
        CancelaCabecalho();
        CancelaItem();
        CancelaVencimento();
        if (sim(cfg(QStringLiteral("LISTAPED"))) && sim(estado(QStringLiteral("ProdutosSoComEstoque"))))
            RestauraListaProdutos();
        Close();
    });

    // Tab indexes 0–3 are TabSheet1–TabSheet4. The F9–F12 in the captions are handled in
    // FormKeyDown, not by the tab widget.
    PageControl1 = telas::paginas(this, {&TabSheet1, &TabSheet2, &TabSheet3, &TabSheet4},
                                  {QStringLiteral("&Dados {F9}"), QStringLiteral("&Itens {F10}"), QStringLiteral("&Vencimentos {F11}"),
                                   QStringLiteral("&Consultar {F12}")});
    root->addWidget(PageControl1, 1);
    buildDados();
    buildItens();
    buildVencimentos();
    buildLista();
    // Filtering the tab bar lets mudandoAba run on the mouse press, before the tab changes, and
    // swallow the press when it refuses.
    PageControl1->tabBar()->installEventFilter(this);
    // abaAtual_ keeps the previous index so trocaAba knows which tab was left. It is updated
    // before the call, so a re-entrant change sees the new tab as current.
    bind(PageControl1, &QTabWidget::currentChanged, this, [this](int para) {
        const int de = abaAtual_;
        abaAtual_ = para;
        trocaAba(de, para);
    });

    // 1. Creation, in the order the settings build on each other.
    estado(QStringLiteral("PedidoCopiado")) = QStringLiteral("N");
    estado(QStringLiteral("ManterLista")) = QStringLiteral("N");
    // The ini settings come first: they set the visibility of the delivery widgets, which
    // aplicaLarguras reads further down to size the item grid.
    leConfiguracoes();
    TDM* dm = DM();
    // QuConfig is closed and opened again so the configuration values read below come from a fresh
    // read of its rows.
    dm->QuConfig->Close();
    dm->QuConfig->Open();
    const Session& s = Session::current();
    // Session rights shape the header. SALDODEV shows the debt button and ALTERAPRECOVENDA unlocks
    // the price field. Any ORDEMDESERVICO value other than "N", including an empty one, shows the
    // service-order button.
    cxLimitCre->setVisible(s.granted(QStringLiteral("SALDODEV")));
    fcCalcEdit1->setReadOnly(!s.granted(QStringLiteral("ALTERAPRECOVENDA")));
    cxButton18->setVisible(s.value(QStringLiteral("ORDEMDESERVICO")) != QLatin1String("N"));
    // A session tied to a seller locks the seller lookup: read-only, disabled, greyed and skipped
    // by Tab, so orders keep that session's seller.
    if (!s.value(QStringLiteral("CODVEN")).isEmpty()) {
        dxDBLookupEdit2->ReadOnly = true;
        dxDBLookupEdit2->setEnabled(false);
        dxDBLookupEdit2->setStyleSheet(QStringLiteral("background-color: rgb(224, 226, 235);"));
        dxDBLookupEdit2->setFocusPolicy(Qt::NoFocus);
    }
    // The blinking reminder takes cxButton8 as parent and supplies the timer; Timer1 only keeps a
    // named handle to it.
    Timer1 = (new telas::LembreteRelatorio(cxButton8))->Temporizador();
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The wholesale check box and the wholesale price display show only when ATACADO is set.
    const bool atacado = sim(cfg(QStringLiteral("ATACADO")));
    cxAtacado->setVisible(atacado);
    fcCalcAtacado->setVisible(atacado);
    // Proportional widths come first; leLarguraLista then lays any widths saved for the list grid
    // over them.
    aplicaLarguras();
    leLarguraLista();

    // The first list: the newest orders, as many as the workstation last asked for (400 at
    // most at opening).
    const QString guardado = TIniFile(QStringLiteral("c:\\Zedmar\\Filtro.ini")).ReadString(QStringLiteral("FILTROS"), QStringLiteral("PEDIDO"));
    bool ok = false;
    const int n = guardado.trimmed().toInt(&ok);
    // The stored count is used when it is a positive number, capped at 400. For example "250"
    // gives 250 and "900" gives 400, while "abc" or "0" leave the spin box at its current value.
    if (ok && n > 0)
        dxUltimos->setValue(qMin(n, 400));
    CxFiltroTodos->setChecked(false);
    // With a count of 250 the query becomes "select * from pedido order by codped desc limit 250".
    abrePedido(QStringLiteral("order by codped desc limit %1").arg(dxUltimos->value()));
    bool aberto = false;
    // PedidoAbrir is read once and cleared at once, so a later opening does not jump to the same
    // order. An empty or non-numeric value leaves aberto false and opens nothing.
    const qint64 pedir = estado(QStringLiteral("PedidoAbrir")).toLongLong(&aberto);
    estado(QStringLiteral("PedidoAbrir")).clear();
    if (aberto)
        abrePedidoPorCodigo(pedir);
    // Each lookup data set is opened only when closed, so a set another window already opened is
    // not reset under it.
    if (dm->QuProduto->Active() == false)
        dm->QuProduto->Open();
    if (!dm->QuFluxoVenda->Active())
        dm->QuFluxoVenda->Open();
    if (!dm->QuBanco->Active())
        dm->QuBanco->Open();
    if (!dm->QuVendedorAtivo->Active())
        dm->QuVendedorAtivo->Open();
    if (!dm->QuCliente->Active())
        dm->QuCliente->Open();
    // The lookups read their lists again now that their data sets are open.
    for (TDBLookupComboBox* c : {dxDBLookupEdit1, dxDBLookupEdit2, dxDBLookupEdit3, dxDBLookupEdit4, dxDBLookupEdit5, dxDBLookupEdit6})
        c->RefreshList();
    AtualizaAbas();
}

TFrmPedido::~TFrmPedido()
{
    // DM() is checked because the data module may already be gone when the window is destroyed
    // during shutdown.
    if (TDM* dm = DM()) {
        // Pending edits are cancelled with instalments first, then items, then the header.
        for (TADOQuery* q : {dm->QuPedidoVenc, dm->QuPedidoProd, dm->QuPedido})
            if (q->State() == dsInsert || q->State() == dsEdit)
                q->Cancel();
        // Both detail data sources are left enabled for the other windows that share the data
        // module.
        dm->DsPedidoProd->setEnabled(true);
        dm->DsPedidoVenc->setEnabled(true);
        // These queries get back the SQL they had at design time: abrePedido rewrites QuPedido's
        // and saiVencimentos rewrites QuFluxoVenda's.
        dm->RestoreDesignSQL(QStringLiteral("QuPedido"));
        // QuPedidoProd's SQL is restored only when itensOrdenados_ is set.
        if (itensOrdenados_)
            dm->RestoreDesignSQL(QStringLiteral("QuPedidoProd"));
        dm->RestoreDesignSQL(QStringLiteral("QuProduto"));
        dm->RestoreDesignSQL(QStringLiteral("QuFluxoVenda"));
        dm->RestoreDesignSQL(QStringLiteral("QuLimiteCredito"));
    }
}

void TFrmPedido::leConfiguracoes()
{
    TIniFile conf(ini());
    const QString sec = QStringLiteral("CONFIGURACOES");
    // The barcode return box and its labels show only when PEDIDOLEITOR reads as yes.
    const bool leitor = sim(conf.ReadString(sec, QStringLiteral("PEDIDOLEITOR")));
    Edit2->setVisible(leitor);
    LblDevolucao->setVisible(leitor);
    LblEnter->setVisible(leitor);
    const QString trans = conf.ReadString(sec, QStringLiteral("PEDIDOTRANSNFC"));
    // TransNFCAtiva is "S" only when PEDIDOTRANSNFC is empty or yes and the NSERIE configuration
    // is not empty. Any other PEDIDOTRANSNFC value gives "N".
    if (trans.isEmpty() || sim(trans))
        estado(QStringLiteral("TransNFCAtiva")) = cfg(QStringLiteral("NSERIE")).isEmpty() ? QStringLiteral("N") : QStringLiteral("S");
    else
        estado(QStringLiteral("TransNFCAtiva")) = QStringLiteral("N");
    const QString volta = conf.ReadString(sec, QStringLiteral("VOLTALISTAPED"));
    // VoltaListaPedido defaults to "S" when the key is missing; PERMIMPFECHAR below defaults to
    // "N".
    estado(QStringLiteral("VoltaListaPedido")) = volta.isEmpty() || sim(volta) ? QStringLiteral("S") : QStringLiteral("N");
    estado(QStringLiteral("ImprimeSoFechado")) = sim(conf.ReadString(sec, QStringLiteral("PERMIMPFECHAR"))) ? QStringLiteral("S") : QStringLiteral("N");
    const QString frete = conf.ReadString(sec, QStringLiteral("PEDIDOFRETE"));
    // The freight field shows unless PEDIDOFRETE holds a value other than yes. When it is hidden,
    // the contact field takes its room, 412 wide instead of 216.
    const bool comFrete = frete.isEmpty() || sim(frete);
    LBPedidoFrete->setVisible(comFrete);
    FCPedidoFrete->setVisible(comFrete);
    DBEdit5->setMinimumWidth(comFrete ? 216 : 412);
    // Delivery tracking is off unless PEDIDOENTREGUE reads as yes; it hides the check box, its
    // labels, the expected date and the item note.
    const bool entrega = sim(conf.ReadString(sec, QStringLiteral("PEDIDOENTREGUE")));
    for (QWidget* w : std::initializer_list<QWidget*>{CXEntregue, LblEntregue, LblPrevisto, DBDATEPREVI, DBMemo2})
        w->setVisible(entrega);
    // entrega_ keeps the setting for aplicaColunas, which runs again each time the grids rebuild
    // their columns.
    entrega_ = entrega;
    if (sim(cfg(QStringLiteral("DEPCONFIG")))) {
        DBEdit3->setToolTip(QStringLiteral("Qtd Atual | Estoque do Depósito"));
        QFont negrito = DBEdit3->font();
        negrito.setBold(true);
        DBEdit3->setFont(negrito);
    }
    aplicaColunas();
    // With delivery tracking the item grid becomes editable cell by cell, typing starts an edit
    // and it takes focus. Without it, the grid selects whole rows and never takes focus.
    RxDBGrid55->setReadOnly(!entrega);
    if (entrega)
        RxDBGrid55->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    RxDBGrid55->setSelectionBehavior(entrega ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    RxDBGrid55->setFocusPolicy(entrega ? Qt::StrongFocus : Qt::NoFocus);
}

void TFrmPedido::aplicaColunas()
{
    // The grids make their columns again when their data set opens: the delivery columns
    // are hidden again each time.
    for (int c : {3, 4, 7})
        if (RxDBGrid55->isColumnHidden(c) == entrega_)
            RxDBGrid55->setColumnHidden(c, !entrega_);
    // Column 10 stands for all three list columns: delivery tracking shows ENTREGUE (10) and
    // PREVISTO (11) and hides TELEFONE (4). Without it, the reverse applies.
    if (RxDBGrid2->isColumnHidden(10) == entrega_) {
        RxDBGrid2->setColumnHidden(10, !entrega_);
        RxDBGrid2->setColumnHidden(11, !entrega_);
        RxDBGrid2->setColumnHidden(4, entrega_);
    }
}

void TFrmPedido::aplicaLarguras()
{
    // isHidden reads the setting leConfiguracoes made; isVisible would be false for every widget
    // while the window is not yet shown.
    const bool entrega = !CXEntregue->isHidden();
    // The width is the screen's less 70, never under 600. On a 1366-pixel screen that gives 1296,
    // and a 0.11 share becomes int(1296 × 0.11 + 0.5) = 143.
    const int largura = qMax(600, TForm::screenSize().width() - 70);
    auto fracoes = [largura](TDBGrid* g, std::initializer_list<double> partes) {
        int i = 0;
        for (double p : partes)
            g->setColumnWidth(i++, int(largura * p + 0.5));
    };
    // The item grid shares the width with the product photo. With a 1296 width and the 160-wide
    // photo, it gets 1296 − 160 − 30 = 1106.
    const int itens = largura - Image1->width() - 30;
    {
        int i = 0;
        // Without delivery tracking, the description takes the 0.52 share (about 575 of 1106)
        // because the two delivered-quantity columns are hidden. With tracking it takes 0.36.
        for (double p : {0.11, entrega ? 0.36 : 0.52, 0.08, 0.08, 0.08, 0.11, 0.11, 0.03})
            RxDBGrid55->setColumnWidth(i++, int(itens * p + 0.5));
    }
    fracoes(RxDBGrid3, {0.11, 0.45, 0.1, 0.09, 0.11});
    fracoes(RxDBGrid1, {0.08, 0.3, 0.3, 0.11, 0.11});
    fracoes(RxDBGrid4, {0.08, 0.35, 0.2, 0.11});
    fracoes(RxDBGrid2, {0.06, 0.1, 0.31, 0.09, 0.1, 0.1, 0.08, 0.09, 0.03, 0.03, 0.03, 0.08, 0.1});
}

void TFrmPedido::leLarguraLista()
{
    TIniFile grid(QStringLiteral("c:\\Zedmar\\ConfigGrid.ini"));
    const QString sec = QStringLiteral("GRIDCONSULTAPED");
    // Without a saved CODIGO width, the list keeps the proportional widths from aplicaLarguras.
    if (grid.ReadString(sec, QStringLiteral("CODIGO")).trimmed().isEmpty())
        return;
    // The grid's column shares are emptied before the saved widths are set.
    RxDBGrid2->setColumnShares({});
    int i = 0;
    for (const char* chave : kColunasLista) {
        bool ok = false;
        const int w = grid.ReadString(sec, QLatin1String(chave)).trimmed().toInt(&ok);
        // A width that is not a number, or is 3 or less, leaves that column's width as it is.
        if (ok && w > 3)
            RxDBGrid2->setColumnWidth(i, w);
        ++i;
    }
}

void TFrmPedido::gravaLarguraLista()
{
    try {
        TIniFile grid(ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\ConfigGrid.ini")));
        const QString sec = QStringLiteral("GRIDCONSULTAPED");
        int i = 0;
        for (const char* chave : kColunasLista) {
            const QString largura = QString::number(RxDBGrid2->columnWidth(i++));
            // A key is written only when its stored text differs, so an unchanged grid does not
            // rewrite the file.
            if (grid.ReadString(sec, QLatin1String(chave)) != largura)
                grid.WriteString(sec, QLatin1String(chave), largura);
        }
    } catch (const std::exception&) {
        // The widths are a convenience; a folder that cannot be written keeps the old ones.
    }
}

void TFrmPedido::buildDados()
{
    TDM* dm = DM();
    TDataSource* ds = dm->DsPedido;
    auto* v = new QVBoxLayout(TabSheet1);
    auto* cab = new QWidget(TabSheet1);
    cab->setObjectName(QStringLiteral("PanelCabecalho"));
    auto* g = new QGridLayout(cab);
    g->setContentsMargins(0, 0, 0, 0);
    auto rotulo = [cab](const QString& t) { return new QLabel(t, cab); };
    DBEdit1 = campo(cab, "DBEdit1", ds, "CODPED", true);
    DBDateEdit2 = campo(cab, "DBDateEdit2", ds, "DATPED");
    DBEdit2 = campo(cab, "DBEdit2", ds, "HORAPED");
    // The seller lookup edits the order's CODVEN from the active sellers, showing nomven; the
    // customer lookup below works the same way over DsCliente.
    dxDBLookupEdit2 = new TDBLookupComboBox(cab, QStringLiteral("dxDBLookupEdit2"), ds, QStringLiteral("CODVEN"), dm->DsVendedorAtivo,
        QStringLiteral("codven"), QStringLiteral("nomven"));
    dxDBLookupEdit1 = new TDBLookupComboBox(cab, QStringLiteral("dxDBLookupEdit1"), ds, QStringLiteral("CODCLI"), dm->DsCliente,
        QStringLiteral("CODCLI"), QStringLiteral("NOMCLI"));
    cxButton1 = botao(cab, "cxButton1", QStringLiteral("..."), QStringLiteral("Consulta Vendedor"));
    cxButton2 = botao(cab, "cxButton2", QStringLiteral("..."), QStringLiteral("Consulta Cliente"));
    cxLimitCre = botao(cab, "cxLimitCre", QStringLiteral("$"), QStringLiteral("Consulta Saldo Devedor"));
    DBEdit5 = campo(cab, "DBEdit5", ds, "CONTPED");
    LBPedidoFrete = rotulo(QStringLiteral("Frete:"));
    LBPedidoFrete->setObjectName(QStringLiteral("LBPedidoFrete"));
    FCPedidoFrete = campo(cab, "FCPedidoFrete", ds, "FRETE");
    LblEntregue = rotulo(QStringLiteral("Entregue"));
    LblEntregue->setObjectName(QStringLiteral("LblEntregue"));
    LblPrevisto = rotulo(QStringLiteral("Previsto /p"));
    LblPrevisto->setObjectName(QStringLiteral("LblPrevisto"));
    // The delivered box stores "X" when checked and a single space when not; AtualizaAbas colours
    // the delivery labels from that same "X".
    CXEntregue = new TDBCheckBox(cab, QStringLiteral("CXEntregue"));
    CXEntregue->setDataSource(ds);
    CXEntregue->setDataField(QStringLiteral("ENTREGUE"));
    CXEntregue->ValueChecked = QStringLiteral("X");
    CXEntregue->ValueUnchecked = QStringLiteral(" ");
    DBDATEPREVI = campo(cab, "DBDATEPREVI", ds, "DATAPREVIS");
    // The wholesale box stores "S" or "N" in the order's ATACADO field.
    cxAtacado = new TDBCheckBox(cab, QStringLiteral("cxAtacado"));
    cxAtacado->setText(QStringLiteral("Atacado"));
    cxAtacado->setDataSource(ds);
    cxAtacado->setDataField(QStringLiteral("ATACADO"));
    cxAtacado->ValueChecked = QStringLiteral("S");
    cxAtacado->ValueUnchecked = QStringLiteral("N");
    DBMemo1 = new TDBMemo(cab, QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(ds);
    DBMemo1->setDataField(QStringLiteral("OBSPED"));
    DBMemo1->setMaximumHeight(56);
    // The filter turns Enter in the observation memo into a quick save (GravaRapida) instead of a
    // new line.
    DBMemo1->installEventFilter(this);
    DBEditBruto = campo(cab, "DBEditBruto", ds, "VBRUTOPED", true);
    DBEditDesc = campo(cab, "DBEditDesc", ds, "DESPED", true);
    DBEditVDesc = campo(cab, "DBEditVDesc", ds, "VDESCPED", true);
    DBEditQtd = campo(cab, "DBEditQtd", ds, "QTDPED", true);
    DBEditPesoB = campo(cab, "DBEditPesoB", ds, "PESOB", true);
    DBEditPesoL = campo(cab, "DBEditPesoL", ds, "PESOL", true);
    DBEditLiquido = campo(cab, "DBEditLiquido", ds, "VLRPED", true);
    cxButton18 = botao(cab, "cxButton18", QStringLiteral("Gerar O.S"));

    int r = 0;
    g->addWidget(rotulo(QStringLiteral("Código")), r, 0);
    g->addWidget(DBEdit1, r, 1);
    g->addWidget(rotulo(QStringLiteral("Data de Emissão")), r, 2);
    g->addWidget(DBDateEdit2, r, 3);
    g->addWidget(rotulo(QStringLiteral("Hora")), r, 4);
    g->addWidget(DBEdit2, r, 5);
    g->addWidget(cxAtacado, r, 6);
    g->addWidget(CXEntregue, r, 7);
    g->addWidget(LblEntregue, r, 8);
    ++r;
    g->addWidget(rotulo(QStringLiteral("Vendedor")), r, 0);
    g->addWidget(dxDBLookupEdit2, r, 1, 1, 4);
    g->addWidget(cxButton1, r, 5);
    g->addWidget(LblPrevisto, r, 6);
    g->addWidget(DBDATEPREVI, r, 7, 1, 2);
    ++r;
    g->addWidget(rotulo(QStringLiteral("Cliente")), r, 0);
    g->addWidget(dxDBLookupEdit1, r, 1, 1, 4);
    g->addWidget(cxButton2, r, 5);
    g->addWidget(cxLimitCre, r, 6);
    g->addWidget(cxButton18, r, 7, 1, 2);
    ++r;
    auto* modos = new QWidget(cab);
    modos->setObjectName(QStringLiteral("PanelModosCliente"));
    auto* hm = new QHBoxLayout(modos);
    hm->setContentsMargins(0, 0, 0, 0);
    // Each radio button chooses how ModoCliente makes the customer lookup search: name, company
    // name, CPF, CNPJ, phone or mobile.
    auto modo = [modos, hm](QRadioButton*& b, const char* nome, const QString& texto) {
        b = new QRadioButton(texto, modos);
        b->setObjectName(QLatin1String(nome));
        hm->addWidget(b);
    };
    modo(cxRadioNome, "cxRadioNome", QStringLiteral("&Nome"));
    modo(cxRadioRazao, "cxRadioRazao", QStringLiteral("&Razão"));
    modo(cxRadioCPF, "cxRadioCPF", QStringLiteral("C&PF"));
    modo(cxRadioCNPJ, "cxRadioCNPJ", QStringLiteral("CNP&J"));
    modo(cxRadioTel, "cxRadioTel", QStringLiteral("&Tel."));
    modo(cxRadioCel, "cxRadioCel", QStringLiteral("Ce&l."));
    hm->addStretch(1);
    cxRadioNome->setChecked(true);
    for (QRadioButton* b : {cxRadioNome, cxRadioRazao, cxRadioCPF, cxRadioCNPJ, cxRadioTel, cxRadioCel})
        bind(b, &QRadioButton::clicked, this, [this, b] { ModoCliente(b); });
    g->addWidget(modos, r, 1, 1, 4);
    // The customer lookup's focus events run EntraCliente and SaiCliente from the event filter;
    // choosing an entry runs ClienteEscolhido.
    dxDBLookupEdit1->installEventFilter(this);
    bind(dxDBLookupEdit1, &QComboBox::activated, this, [this](int) { ClienteEscolhido(); });
    ++r;
    g->addWidget(rotulo(QStringLiteral("Contato")), r, 0);
    g->addWidget(DBEdit5, r, 1, 1, 2);
    g->addWidget(LBPedidoFrete, r, 3);
    g->addWidget(FCPedidoFrete, r, 4);
    ++r;
    g->addWidget(rotulo(QStringLiteral("Obs.:")), r, 0);
    g->addWidget(DBMemo1, r, 1, 1, 8);
    ++r;
    auto* totais = new QHBoxLayout;
    auto par = [&](const QString& t, QWidget* w) {
        totais->addWidget(rotulo(t));
        totais->addWidget(w, 1);
    };
    par(QStringLiteral("Valor Total Bruto"), DBEditBruto);
    par(QStringLiteral("Desconto %"), DBEditDesc);
    par(QStringLiteral("Acrés./Desc."), DBEditVDesc);
    par(QStringLiteral("Quantidade"), DBEditQtd);
    par(QStringLiteral("Peso B."), DBEditPesoB);
    par(QStringLiteral("Peso L."), DBEditPesoL);
    par(QStringLiteral("Valor Total Líquido"), DBEditLiquido);
    g->addLayout(totais, r, 0, 1, 9);
    // Only the field columns stretch, so the labels keep their natural width.
    for (int c : {1, 3, 4, 7})
        g->setColumnStretch(c, 1);
    v->addWidget(cab);

    // Read-only summaries of the current order's items and instalments on the header tab.
    RxDBGrid3 = new TDBGrid(TabSheet1, QStringLiteral("RxDBGrid3"));
    RxDBGrid3->setDataSource(dm->DsPedidoProd);
    RxDBGrid3->setReadOnly(true);
    RxDBGrid3->setColumns({{QStringLiteral("Ide"), QStringLiteral("Cód. Fáb"), 100},
                           {QStringLiteral("Des"), QStringLiteral("Descrição"), 300},
                           {QStringLiteral("qtdpro"), QStringLiteral("Quantidade"), 80},
                           {QStringLiteral("PREPRO"), QStringLiteral("Preço"), 80},
                           {QStringLiteral("TOTPRO"), QStringLiteral("Total"), 80}});
    cores(RxDBGrid3, QColor(192, 222, 250));
    RxDBGrid4 = new TDBGrid(TabSheet1, QStringLiteral("RxDBGrid4"));
    RxDBGrid4->setDataSource(dm->DsPedidoVenc);
    RxDBGrid4->setReadOnly(true);
    RxDBGrid4->setColumns({{QStringLiteral("NUMVEN"), QStringLiteral("Parcela"), 60},
                           {QStringLiteral("Venc"), QStringLiteral("Tipo de Venda"), 200},
                           {QStringLiteral("DATVEN"), QStringLiteral("Vencimento"), 100},
                           {QStringLiteral("VLRVEN"), QStringLiteral("Valor"), 80}});
    cores(RxDBGrid4, QColor(255, 224, 224));
    v->addWidget(RxDBGrid3, 3);
    v->addWidget(RxDBGrid4, 2);
    // A double click on the header's item or instalment list goes to that tab.
    bind(RxDBGrid3, &TDBGrid::cellDoubleClicked, this, [this](int, int) {
        // While the header has unsaved changes, the double click leaves the tab as it is.
        if (!cabecalhoPendente())
            PageControl1->setCurrentWidget(TabSheet2);
    });
    bind(RxDBGrid4, &TDBGrid::cellDoubleClicked, this, [this](int, int) {
        if (!cabecalhoPendente())
            PageControl1->setCurrentWidget(TabSheet3);
    });

    v->addWidget(painelDocumentos(TabSheet1));
    cxDBNavigator1 = navegador(TabSheet1, "cxDBNavigator1", ds, QStringLiteral("Ultimo"));
    // handled is set on every button, so the navigator never acts on its own: each button goes to
    // the form's routine. A move first cancels the pending header, then moves QuPedido and
    // repaints the tabs.
    cxDBNavigator1->OnButtonClick = [this](int b, bool& handled) {
        handled = true;
        switch (b) {
        case TDBNavigator::nbInsert: NovoPedido(); break;
        case TDBNavigator::nbDelete: ExcluiPedido(); break;
        case TDBNavigator::nbEdit: AlteraCabecalho(); break;
        case TDBNavigator::nbPost: GravaCabecalho(); break;
        case TDBNavigator::nbCancel: CancelaCabecalho(); AtualizaAbas(); break;
        default: CancelaCabecalho(); TDBNavigator::Move(DM()->QuPedido, b); AtualizaAbas(); break;
        }
    };
    v->addWidget(cxDBNavigator1);
    bind(cxButton1, &QPushButton::clicked, this, [this] {
        // With an order and a seller, QuVendedor is narrowed to that seller before the sellers
        // register opens. Otherwise the register opens on QuVendedor as it stands.
        if (temPedido() && !hf(QStringLiteral("CODVEN"))->IsNull()) {
            TADOQuery* q = DM()->QuVendedor;
            q->Close();
            q->SQL.Clear();
            q->SQL.Add(QStringLiteral("select * from vendedor"));
            q->SQL.Add(QStringLiteral("where codven = :c"));
            q->ParamByName(QStringLiteral("c")).setValue(hf(QStringLiteral("CODVEN"))->AsInteger());
            q->Open();
        }
        FormCatalog::instance().openItem(QStringLiteral("Vendedores1"));
    });
    bind(cxButton2, &QPushButton::clicked, this, [] {
        // ClienteChamado makes FormActivate, when this window is active again, put the customer
        // from the closed register into the pending order.
        estado(QStringLiteral("ClienteChamado")) = QStringLiteral("S");
        FormCatalog::instance().openItem(QStringLiteral("Clientes1"));
    });
}

void TFrmPedido::buildItens()
{
    TDM* dm = DM();
    TDataSource* ds = dm->DsPedidoProd;
    auto* v = new QVBoxLayout(TabSheet2);
    GroupItens = telas::rotuloGrupo(TabSheet2, v, "GroupItens");
    auto* entrada = new QWidget(TabSheet2);
    auto* g = new QGridLayout(entrada);
    g->setContentsMargins(0, 0, 0, 0);
    auto rotulo = [entrada](const QString& t) { return new QLabel(t, entrada); };
    // The helper makes two product lookups over the item's product field, code first and
    // description second; choosing a product runs PrecoDoItem.
    const auto produtos = telas::produtosDoItem(entrada, ds, dm->DsProduto, this, [this] { PrecoDoItem(); });
    dxDBLookupEdit4 = produtos[0];
    dxDBLookupEdit3 = produtos[1];
    // The editors inside the lookups are filtered as well, because focus and mouse events reach
    // them, not the combo boxes.
    dxDBLookupEdit4->lineEdit()->installEventFilter(this);
    dxDBLookupEdit3->lineEdit()->installEventFilter(this);
    dxDBSpinEdit1 = campo(entrada, "dxDBSpinEdit1", ds, "qtdpro");
    fcCalcEdit1 = campo(entrada, "fcCalcEdit1", ds, "PREPRO");
    fcCalcEdit1->installEventFilter(this);
    // Only a typed price runs PrecoDigitado; values the program sets do not emit textEdited.
    bind(fcCalcEdit1, &QLineEdit::textEdited, this, [this](const QString&) { PrecoDigitado(); });
    fcCalcEdit2 = campo(entrada, "fcCalcEdit2", ds, "TOTPRO", true);
    fcCalcEdit8 = mostrador(entrada, "fcCalcEdit8");
    fcCalcEdit8->setToolTip(QStringLiteral("Preço de Venda"));
    fcCalcAtacado = mostrador(entrada, "fcCalcAtacado");
    DBEdit3 = mostrador(entrada, "DBEdit3");
    cxButton21 = botao(entrada, "cxButton21", QStringLiteral("Estoque"), QStringLiteral("Atualizar Estoque"));
    bind(cxButton21, &QPushButton::clicked, this, [this] { EstoqueDeposito(); });
    // Barcode entry for returning items: Enter, or leaving the box with text in it, runs
    // DevolveItem.
    Edit2 = new QLineEdit(entrada);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setToolTip(QStringLiteral("Passe o Leitor ou informe o Cód. Barras para Devolução dos Itens"));
    Edit2->installEventFilter(this);
    LblDevolucao = rotulo(QStringLiteral("Devolução:"));
    LblEnter = rotulo(QStringLiteral("\"Enter\""));
    cxButton3 = botao(entrada, "cxButton3", QStringLiteral("+"), QStringLiteral("Adicionar/Alterar - Produto"));
    cxButton7 = botao(entrada, "cxButton7", QStringLiteral("Procurar"), QStringLiteral("Procurar {F3}"));
    bind(cxButton7, &QPushButton::clicked, this, [this] { Procurar(); });
    bind(cxButton3, &QPushButton::clicked, this, [] { FormCatalog::instance().openItem(QStringLiteral("Produtos1")); });
    g->addWidget(rotulo(QStringLiteral("Cód. Fábrica")), 0, 0);
    g->addWidget(rotulo(QStringLiteral("Descrição")), 0, 1);
    g->addWidget(rotulo(QStringLiteral("Quantidade")), 0, 3);
    g->addWidget(rotulo(QStringLiteral("Preço")), 0, 4);
    g->addWidget(rotulo(QStringLiteral("Total")), 0, 5);
    g->addWidget(rotulo(QStringLiteral("Preço de Venda")), 0, 6);
    g->addWidget(rotulo(QStringLiteral("Localização")), 0, 7);
    g->addWidget(dxDBLookupEdit4, 1, 0);
    g->addWidget(dxDBLookupEdit3, 1, 1);
    g->addWidget(cxButton7, 1, 2);
    g->addWidget(dxDBSpinEdit1, 1, 3);
    g->addWidget(fcCalcEdit1, 1, 4);
    g->addWidget(fcCalcEdit2, 1, 5);
    g->addWidget(fcCalcEdit8, 1, 6);
    g->addWidget(DBEdit3, 1, 7);
    g->addWidget(cxButton3, 1, 8);
    g->addWidget(cxButton21, 2, 7);
    g->addWidget(fcCalcAtacado, 2, 6);
    g->addWidget(LblDevolucao, 2, 0);
    g->addWidget(Edit2, 2, 1);
    g->addWidget(LblEnter, 2, 2);
    g->setColumnStretch(0, 2);
    g->setColumnStretch(1, 5);
    for (int c : {3, 4, 5, 6, 7})
        g->setColumnStretch(c, 1);
    v->addWidget(entrada);

    auto* meio = new QHBoxLayout;
    RxDBGrid55 = new TDBGrid(TabSheet2, QStringLiteral("RxDBGrid55"));
    RxDBGrid55->setDataSource(ds);
    // Columns 0–7 here are the indexes aplicaColunas hides (3, 4, 7) and the eight fractions
    // aplicaLarguras sizes.
    RxDBGrid55->setColumns({{QStringLiteral("Ide"), QStringLiteral("Cód. Fábrica"), 100},
                            {QStringLiteral("Des"), QStringLiteral("Descrição  « Clique »"), 400},
                            {QStringLiteral("qtdpro"), QStringLiteral("Qtd."), 70},
                            {QStringLiteral("QTDENTR"), QStringLiteral("Qtd. Entregue"), 70},
                            {QStringLiteral("QTDREST"), QStringLiteral("Qtd. Rest"), 70},
                            {QStringLiteral("PREPRO"), QStringLiteral("Preço"), 90},
                            {QStringLiteral("TOTPRO"), QStringLiteral("Total"), 90},
                            {QStringLiteral("ENTREGUE"), QStringLiteral("Entr."), 30}});
    cores(RxDBGrid55, QColor(192, 222, 250));
    meio->addWidget(RxDBGrid55, 5);
    // A double click marks the item's delivery; a header click sorts the items by that column.
    bind(RxDBGrid55, &TDBGrid::cellDoubleClicked, this, [this](int, int) { MarcaEntregaItem(); });
    bind(RxDBGrid55->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { OrdenaItens(c); });
    bind(RxDBGrid55, &QAbstractItemView::clicked, this, [this](const QModelIndex&) {
        // The photo follows a click only when the grid has focus, which it has only with delivery
        // tracking on.
        if (RxDBGrid55->hasFocus())
            mostraFotoProduto();
    });
    // Focus entering any item field runs EntraCampoItem from the event filter.
    for (QWidget* w : std::initializer_list<QWidget*>{dxDBLookupEdit4, dxDBLookupEdit3, dxDBSpinEdit1, fcCalcEdit1})
        w->installEventFilter(this);
    bind(dxDBSpinEdit1, &QLineEdit::textEdited, this, [this](const QString& texto) {
        // The item's total follows the quantity as it is typed.
        if (!itemPendente())
            return;
        double quantidade = 0;
        // Dots are removed as thousands separators before parsing: "1.250" becomes 1250. The total
        // is price × quantity in Currency, for example 2.50 × 4 = 10.00. Text that does not parse
        // leaves the total as it was.
        if (TryStrToFloat(texto.trimmed().remove(u'.'), quantidade))
            itf(QStringLiteral("TOTPRO"))->setAsCurrency(Currency::fromDouble(itf(QStringLiteral("PREPRO"))->AsFloat()) * Currency::fromDouble(quantidade));
    });
    // The product photo keeps a fixed 160-pixel width, which aplicaLarguras takes off the item
    // grid.
    Image1 = new QLabel(TabSheet2);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setFixedWidth(160);
    meio->addWidget(Image1);
    v->addLayout(meio, 1);
    DBMemo2 = new TDBMemo(TabSheet2, QStringLiteral("DBMemo2"));
    DBMemo2->setDataSource(ds);
    DBMemo2->setDataField(QStringLiteral("OBSPRO"));
    DBMemo2->setMaximumHeight(48);
    // Enter in the item note moves focus to the item grid, not to a new line.
    DBMemo2->installEventFilter(this);
    v->addWidget(DBMemo2);
    auto* base = new QHBoxLayout;
    cxDBNavigator2 = navegador(TabSheet2, "cxDBNavigator2", ds, QStringLiteral("Último"));
    // The item navigator follows the header's rule: save only a pending item, and cancel the
    // pending item before any move.
    cxDBNavigator2->OnButtonClick = [this](int b, bool& handled) {
        handled = true;
        switch (b) {
        case TDBNavigator::nbInsert: NovoItem(); break;
        case TDBNavigator::nbDelete: ExcluiItem(); break;
        case TDBNavigator::nbEdit: AlteraItem(false); break;
        case TDBNavigator::nbPost: if (itemPendente()) GravaItem(); break;
        case TDBNavigator::nbCancel: CancelaItem(); break;
        default: CancelaItem(); TDBNavigator::Move(DM()->QuPedidoProd, b); break;
        }
    };
    base->addWidget(cxDBNavigator2);
    base->addStretch(1);
    fcCalcEdit6 = mostrador(TabSheet2, "fcCalcEdit6");
    fcCalcEdit12 = mostrador(TabSheet2, "fcCalcEdit12");
    base->addWidget(new QLabel(QStringLiteral("Nº Itens"), TabSheet2));
    base->addWidget(fcCalcEdit12);
    base->addWidget(new QLabel(QStringLiteral("Total Geral"), TabSheet2));
    base->addWidget(fcCalcEdit6);
    v->addLayout(base);
}

void TFrmPedido::buildVencimentos()
{
    TDM* dm = DM();
    TDataSource* ds = dm->DsPedidoVenc;
    auto* v = new QVBoxLayout(TabSheet3);
    GroupVencimentos = telas::rotuloGrupo(TabSheet3, v, "GroupVencimentos");
    auto* entrada = new QWidget(TabSheet3);
    auto* g = new QGridLayout(entrada);
    g->setContentsMargins(0, 0, 0, 0);
    auto rotulo = [entrada](const QString& t) { return new QLabel(t, entrada); };
    // Choosing a payment plan runs PlanoEscolhido.
    dxDBLookupEdit5 = new TDBLookupComboBox(entrada, QStringLiteral("dxDBLookupEdit5"), ds, QStringLiteral("CODVEN"), dm->DsFluxoVenda,
        QStringLiteral("CODVEN"), QStringLiteral("DESVEN"));
    bind(dxDBLookupEdit5, &QComboBox::activated, this, [this](int) { PlanoEscolhido(); });
    dxDBLookupEdit6 = new TDBLookupComboBox(entrada, QStringLiteral("dxDBLookupEdit6"), ds, QStringLiteral("CODBAN"), dm->DsBanco,
        QStringLiteral("CODBAN"), QStringLiteral("NOMBAN"));
    const auto ajustes = telas::ajustesDaParcela(entrada, this);
    dxSpinEdit1 = ajustes[0];
    dxSpinEdit3 = ajustes[1];
    dxSpinEdit1->setToolTip(QStringLiteral("Acréscimo / Desconto"));
    // Both adjustment boxes react on every keystroke (…Alterado) and once more when editing ends
    // (…Confirmado).
    bind(dxSpinEdit1, &QDoubleSpinBox::textChanged, this, [this](const QString&) { PercentualAlterado(); });
    bind(dxSpinEdit1, &QDoubleSpinBox::editingFinished, this, [this] { PercentualConfirmado(); });
    bind(dxSpinEdit3, &QDoubleSpinBox::textChanged, this, [this](const QString&) { ValorAlterado(); });
    bind(dxSpinEdit3, &QDoubleSpinBox::editingFinished, this, [this] { ValorConfirmado(); });
    // This date editor is a plain QDateEdit, not bound to any field.
    DBDateEdit1 = new QDateEdit(entrada);
    DBDateEdit1->setObjectName(QStringLiteral("DBDateEdit1"));
    DBDateEdit1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    fcCalcEdit4 = campo(entrada, "fcCalcEdit4", ds, "VLRVEN");
    fcCalcEdit4->setToolTip(QStringLiteral("Valor da Parcela"));
    dxSpinEdit2 = new QSpinBox(entrada);
    dxSpinEdit2->setObjectName(QStringLiteral("dxSpinEdit2"));
    // Number of instalments, 0 to 999, starting at 1. Enter in it while an instalment is pending
    // runs FinalizaPedido through the event filter.
    dxSpinEdit2->setRange(0, 999);
    dxSpinEdit2->setValue(1);
    dxSpinEdit2->installEventFilter(this);
    cxButton4 = botao(entrada, "cxButton4", QStringLiteral("Parcelas"), QStringLiteral("Consulta Parcela"));
    cxButton5 = botao(entrada, "cxButton5", QStringLiteral("Fluxo"), QStringLiteral("Consulta Fluxo de Venda"));
    bind(cxButton5, &QPushButton::clicked, this, [] { FormCatalog::instance().openItem(QStringLiteral("Vencimentos1")); });
    bind(cxButton4, &QPushButton::clicked, this, [this] {
        // With no instalments, or with one still being edited, the message shows and Abort ends
        // the click, so the receipts window does not open.
        if (!temParcelas() || parcelaPendente()) {
            ShowMessage(QStringLiteral("Não existe parcelas a consultar."));
            Abort();
        }
        DefineConsultaParcelas(QStringLiteral("S"));
        FormCatalog::instance().openItem(QStringLiteral("RecebimentosdeContas1"));
    });
    g->addWidget(rotulo(QStringLiteral("Tipo de Venda")), 0, 0);
    g->addWidget(rotulo(QStringLiteral("Caixa/Banco")), 0, 1);
    g->addWidget(rotulo(QStringLiteral("Vencimento")), 0, 2);
    g->addWidget(rotulo(QStringLiteral("Acrés(+%) | Desc(-%):")), 0, 3);
    g->addWidget(rotulo(QStringLiteral("Valor Acréscido ou Descontado")), 0, 4);
    g->addWidget(rotulo(QStringLiteral("Valor Total:")), 0, 5);
    g->addWidget(rotulo(QStringLiteral("Nº de Parcelas:")), 0, 6);
    g->addWidget(dxDBLookupEdit5, 1, 0);
    g->addWidget(dxDBLookupEdit6, 1, 1);
    g->addWidget(DBDateEdit1, 1, 2);
    g->addWidget(dxSpinEdit1, 1, 3);
    g->addWidget(dxSpinEdit3, 1, 4);
    g->addWidget(fcCalcEdit4, 1, 5);
    g->addWidget(dxSpinEdit2, 1, 6);
    g->addWidget(cxButton4, 1, 7);
    g->addWidget(cxButton5, 1, 8);
    g->setColumnStretch(0, 3);
    g->setColumnStretch(1, 3);
    for (int c : {2, 3, 4, 5})
        g->setColumnStretch(c, 1);
    v->addWidget(entrada);
    RxDBGrid1 = new TDBGrid(TabSheet3, QStringLiteral("RxDBGrid1"));
    RxDBGrid1->setDataSource(ds);
    RxDBGrid1->setReadOnly(true);
    RxDBGrid1->setColumns({{QStringLiteral("NUMVEN"), QStringLiteral("Parcelas"), 60},
                           {QStringLiteral("Venc"), QStringLiteral("Tipo de Venda"), 250},
                           {QStringLiteral("banco"), QStringLiteral("Caixa/Banco"), 250},
                           {QStringLiteral("DATVEN"), QStringLiteral("Vencimento"), 100},
                           {QStringLiteral("VLRVEN"), QStringLiteral("Valor"), 100}});
    cores(RxDBGrid1, QColor(255, 224, 224));
    bind(RxDBGrid1, &TDBGrid::cellDoubleClicked, this, [this](int, int) {
        // ChecaFinalizado runs first. The instalment dialog opens only when instalments exist and
        // none is being edited.
        ChecaFinalizado();
        if (temParcelas()) {
            dxSpinEdit1->setFocus();
            if (!parcelaPendente())
                MostraVencimentos();
        }
    });
    v->addWidget(RxDBGrid1, 1);
    auto* base = new QHBoxLayout;
    cxDBNavigator3 = navegador(TabSheet3, "cxDBNavigator3", ds, QStringLiteral("Último"));
    cxDBNavigator3->OnButtonClick = [this](int b, bool& handled) {
        handled = true;
        switch (b) {
        case TDBNavigator::nbInsert:
            // Insert means: finish the pending instalment, refuse when instalments already exist,
            // or generate them. F5 on this tab does the same.
            if (parcelaPendente())
                FinalizaPedido();
            else if (temParcelas())
                ShowMessage(QStringLiteral("Parcela já existente!!! Redigite-a!!!"));
            else
                GeraParcelas();
            break;
        case TDBNavigator::nbDelete: ExcluiVencimentos(); break;
        case TDBNavigator::nbEdit: AlteraVencimentos(false); break;
        case TDBNavigator::nbPost: if (parcelaPendente()) FinalizaPedido(); break;
        case TDBNavigator::nbCancel: CancelaVencimento(); break;
        default: CancelaVencimento(); TDBNavigator::Move(DM()->QuPedidoVenc, b); break;
        }
    };
    base->addWidget(cxDBNavigator3);
    base->addStretch(1);
    PainelTOTAL = new QLabel(TabSheet3);
    PainelTOTAL->setObjectName(QStringLiteral("PainelTOTAL"));
    QFont grande = PainelTOTAL->font();
    grande.setBold(true);
    // The total is shown 1.6 times the normal size: 9 points become 14.4.
    grande.setPointSizeF(grande.pointSizeF() * 1.6);
    PainelTOTAL->setFont(grande);
    base->addWidget(PainelTOTAL);
    v->addLayout(base);
}

// ---------------------------------------------------------------- life of the window

void TFrmPedido::FormShow()
{
    // The quick sale narrows the shared product list: the order lists every visible product.
    if (FormCatalog::instance().openForm(QStringLiteral("TFrmVenda"))) {
        RestauraListaProdutos();
        if (DM()->QuPedidoProd->Active())
            DM()->QuPedidoProd->Refresh();
    }
}

// Leaving the window puts back the customer lookup's masks.
void TFrmPedido::FormDeactivate() { RestauraMascarasCliente(); }

void TFrmPedido::FormActivate()
{
    TDM* dm = DM();
    // Both detail data sources are enabled again on every activation.
    dm->DsPedidoProd->setEnabled(true);
    dm->DsPedidoVenc->setEnabled(true);
    // An open outgoing-invoice window is closed whenever this window is activated; the quick-sale
    // window is closed the same way below.
    if (TForm* nf = FormCatalog::instance().openForm(QStringLiteral("TFrmNFSaida")))
        nf->Close();
    if (PageControl1->currentWidget() == TabSheet2)
        dxDBLookupEdit3->setFocus();
    // The product chosen in the picker that F3 opened for this item; taken once, so a later
    // item never receives it.
    if (itemPendente())
        if (auto escolhido = products::PickerResults::of(products::Picker::Plain).take(this)) {
            // The code is trimmed and converted; text that is not a number gives product 0.
            // PrecoDoItem then fills the price.
            itf(QStringLiteral("CODPRO"))->setAsInteger(escolhido->CodPro.trimmed().toInt());
            PrecoDoItem();
        }
    // The customer current when the register opened by "Consulta Cliente" closed.
    if (sim(estado(QStringLiteral("ClienteChamado"))) && cabecalhoPendente()) {
        // The flag is cleared first, so the customer is applied only once per call of the
        // register.
        estado(QStringLiteral("ClienteChamado")) = QStringLiteral("N");
        // The customer list is read again so a customer just added appears in the lookup.
        dm->QuCliente->Refresh();
        dxDBLookupEdit1->RefreshList();
        bool ok = false;
        const int cliente = TFrmCliente::ClienteAoFechar().trimmed().toInt(&ok);
        // Only a positive customer code is put into the order.
        if (ok && cliente > 0)
            hf(QStringLiteral("CODCLI"))->setAsInteger(cliente);
    }
    // The cash register open now decides which register the finished orders take.
    if (!sim(cfg(QStringLiteral("CAIXA")))) {
        // Without the CAIXA setting, both register codes are "0".
        estado(QStringLiteral("CodigoCaixaAberto")) = QStringLiteral("0");
        estado(QStringLiteral("CodigoCaixa")) = QStringLiteral("0");
    } else {
        TADOQuery caixa(nullptr, dm->Connect);
        // Only the newest cash register counts: it is open when CONFIRMACAI is "A". For example,
        // if the latest row is closed, both codes become "0" even when an older register is still
        // open.
        caixa.SQL.Add(QStringLiteral("select CODCAI, CONFIRMACAI from caixa order by codcai desc limit 1"));
        caixa.Open();
        const bool aberto = !caixa.Eof() && caixa.FieldByName(QStringLiteral("CONFIRMACAI"))->AsString() == QLatin1String("A");
        estado(QStringLiteral("CaixaAberto")) = aberto ? QStringLiteral("S") : QStringLiteral("N");
        const QString cod = aberto ? caixa.FieldByName(QStringLiteral("CODCAI"))->AsString() : QStringLiteral("0");
        estado(QStringLiteral("CodigoCaixaAberto")) = cod;
        estado(QStringLiteral("CodigoCaixa")) = cod;
    }
    if (TForm* venda = FormCatalog::instance().openForm(QStringLiteral("TFrmVenda")))
        venda->Close();
    AtualizaAbas();
}

void TFrmPedido::FormClose(TCloseAction& action)
{
    TDM* dm = DM();
    // The list count is kept for the next opening, where the constructor caps it at 400.
    TIniFile(ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\Filtro.ini")))
        .WriteString(QStringLiteral("FILTROS"), QStringLiteral("PEDIDO"), QString::number(dxUltimos->value()));
    dm->DsPedidoProd->setEnabled(true);
    dm->DsPedidoVenc->setEnabled(true);
    CancelaCabecalho();
    CancelaItem();
    CancelaVencimento();
    // An order with instalments whose FATPED is still empty gets FATPED 'S' as the window closes;
    // saiVencimentos does the same when leaving the instalment tab.
    if (temPedido() && hf(QStringLiteral("FATPED"))->AsString().isEmpty() && temParcelas()) {
        dm->Connect->Execute(QStringLiteral("update pedido set fatped = 'S' where codped = :c"), {{QStringLiteral("c"), codigo()}});
        dm->QuPedido->Refresh();
    }
    if (sim(cfg(QStringLiteral("LISTAPED"))) && sim(estado(QStringLiteral("ProdutosSoComEstoque"))))
        RestauraListaProdutos();
    // Column widths, then the list filter, are stored for the next opening.
    gravaLarguraLista();
    GravaFiltro();
    estado(QStringLiteral("ManterLista")).clear();
    // caFree makes the close destroy the window, which runs the destructor's restores.
    action = caFree;
}

bool TFrmPedido::mudandoAba(int para)
{
    // A click on another tab: the pending rows are saved or dropped first. The header save
    // always ends the action, so the click does not change the tab.
    if (trocando_)
        return true;
    // A header without a seller is dropped, not saved; one with a seller is saved.
    if (cabecalhoPendente() && hf(QStringLiteral("CODVEN"))->IsNull())
        CancelaCabecalho();
    if (cabecalhoPendente())
        GravaCabecalho();
    if (itemPendente()) {
        // An item without a product is dropped; any other pending item is saved.
        if (itf(QStringLiteral("CODPRO"))->AsInteger() == 0)
            CancelaItem();
        else
            GravaItem();
    }
    // Leaving the list tab needs a current order; without one the message shows and the click is
    // refused.
    if (PageControl1->currentWidget() == TabSheet4 && !temPedido()) {
        ShowMessage(QStringLiteral("Pedido não encontrado."));
        return false;
    }
    Q_UNUSED(para);
    AtualizaAbas();
    return true;
}

void TFrmPedido::trocaAba(int de, int para)
{
    if (trocando_)
        return;
    trocando_ = true;
    // The scope guard clears trocando_ even when a step throws, so later tab changes are not
    // blocked.
    const auto fim = qScopeGuard([this] { trocando_ = false; });
    // The steps run inside guarded, as the other event handlers here do.
    guarded([&] {
        // The tab being left is handled first, then the tab being entered.
        if (de == PageControl1->indexOf(TabSheet2))
            saiItens();
        if (de == PageControl1->indexOf(TabSheet3))
            saiVencimentos();
        if (de == PageControl1->indexOf(TabSheet4))
            saiLista();
        QWidget* w = PageControl1->widget(para);
        if (w == TabSheet2)
            entraItens();
        else if (w == TabSheet3)
            entraVencimentos();
        else if (w == TabSheet4) {
            entraLista();
        } else {
            // The header tab needs no preparation beyond enabling both detail data sources.
            DM()->DsPedidoProd->setEnabled(true);
            DM()->DsPedidoVenc->setEnabled(true);
        }
        AtualizaAbas();
    });
}

void TFrmPedido::entraItens()
{
    DM()->DsPedidoProd->setEnabled(true);
    DM()->DsPedidoVenc->setEnabled(true);
    mostraTotaisItens();
    // An order whose header is saved but which has no items opens the tab with a new item ready
    // and the code box focused; otherwise the current item's location and photo show.
    if (temPedido() && DM()->QuPedidoProd->IsEmpty() && !cabecalhoPendente()) {
        insereItem();
        dxDBLookupEdit4->setFocus();
        Image1->clear();
    } else {
        mostraLocalizacao();
        mostraFotoProduto();
    }
    // FormatFloat with "000000" pads the code to six digits: order 123 shows "Código: 000123 |
    // Cliente: " followed by the customer's name.
    GroupItens->setText(QStringLiteral("Código: ") + FormatFloat(QStringLiteral("000000"), double(codigo())) + QStringLiteral(" | Cliente: ")
                        + hf(QStringLiteral("nomecli"))->AsString());
}

void TFrmPedido::entraVencimentos()
{
    TDM* dm = DM();
    dm->DsPedidoProd->setEnabled(true);
    dm->DsPedidoVenc->setEnabled(true);
    // More than 50 instalment rows make the query close and open again before the tab is shown.
    if (dm->QuPedidoVenc->RecordCount() > 50) {
        dm->QuPedidoVenc->Close();
        dm->QuPedidoVenc->Open();
    }
    {
        // The signal blockers keep the loaded discount and value from running PercentualAlterado
        // and ValorAlterado as if they had been typed.
        const QSignalBlocker b1(dxSpinEdit1);
        const QSignalBlocker b3(dxSpinEdit3);
        dxSpinEdit1->setValue(temPedido() ? hf(QStringLiteral("DESPED"))->AsFloat() : 0);
        dxSpinEdit3->setValue(temPedido() ? hf(QStringLiteral("VDESCPED"))->AsFloat() : 0);
    }
    // The instalment count shows at least 1: no rows give 1, three rows give 3.
    dxSpinEdit2->setValue(qMax(1, dm->QuPedidoVenc->Active() ? dm->QuPedidoVenc->RecordCount() : 0));
    CancelaItem();
    // Without an order or its items, the tab shows no generated instalments and no totals.
    if (!temPedido() || dm->QuPedidoProd->IsEmpty())
        return;
    if (!temParcelas())
        GeraParcelas();
    // The order total is shown with grouping and two decimals, for example 1234.5 shows as
    // 1,234.50.
    PainelTOTAL->setText(QStringLiteral("TOTAL: ") + FormatFloat(QStringLiteral("#,##0.00"), hf(QStringLiteral("VLRPED"))->AsCurrency()));
    GroupVencimentos->setText(QStringLiteral("Código: ") + FormatFloat(QStringLiteral("000000"), double(codigo())) + QStringLiteral(" | Cliente: ")
                              + hf(QStringLiteral("nomecli"))->AsString());
}

void TFrmPedido::saiVencimentos()
{
    TDM* dm = DM();
    TADOQuery* planos = dm->QuFluxoVenda;
    // The plan list is reset to every plan, ordered by description.
    planos->Close();
    planos->SQL.Clear();
    planos->SQL.Add(QStringLiteral("select * from fluxovenda"));
    planos->SQL.Add(QStringLiteral("order by desven"));
    planos->Open();
    CancelaVencimento();
    // The order is marked FATPED 'S' when it has instalments and its FATPED is blank after
    // trimming.
    if (temPedido() && hf(QStringLiteral("FATPED"))->AsString().trimmed().isEmpty() && temParcelas()) {
        dm->Connect->Execute(QStringLiteral("update pedido set fatped = 'S' where codped = :c"), {{QStringLiteral("c"), codigo()}});
        dm->QuPedido->Refresh();
    }
}

void TFrmPedido::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    QWidget* aba = PageControl1->currentWidget();
    auto mostra = [this](QWidget* w) {
        if (PageControl1->currentWidget() != w)
            PageControl1->setCurrentWidget(w);
    };
    // Alt+F4 closes through Close, so FormClose still stores the settings.
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
        return;
    }
    // The key is copied because each handled case sets key to 0 to stop it going further.
    const int k = key;
    switch (k) {
    case Qt::Key_F1:
        key = 0;
        ImprimeA4();
        return;
    case Qt::Key_F2:
        key = 0;
        ImprimeMeiaFolha();
        return;
    // F9 saves the pending item, or drops it when it has no product, before showing the header
    // tab.
    case Qt::Key_F9:
        key = 0;
        if (itemPendente()) {
            if (itf(QStringLiteral("CODPRO"))->AsInteger() == 0)
                CancelaItem();
            else
                GravaItem();
        }
        mostra(TabSheet1);
        return;
    case Qt::Key_F10:
        // F10 saves a pending header as the save key does (with its checks and numbering); a
        // refused save stops here.
        key = 0;
        // Only a header that already has a seller and a customer is saved; a refused save ends the
        // key before the tab changes.
        if (cabecalhoPendente() && !hf(QStringLiteral("CODVEN"))->IsNull() && !hf(QStringLiteral("CODCLI"))->IsNull())
            gravaCabecalho(false);
        mostra(TabSheet2);
        return;
    // F11 drops a pending header; a pending item is saved or dropped as with F9.
    case Qt::Key_F11:
        key = 0;
        CancelaCabecalho();
        if (itemPendente()) {
            if (itf(QStringLiteral("CODPRO"))->AsInteger() == 0)
                CancelaItem();
            else
                GravaItem();
        }
        mostra(TabSheet3);
        return;
    // F12 drops every pending edit before showing the list.
    case Qt::Key_F12:
        key = 0;
        CancelaCabecalho();
        CancelaItem();
        CancelaVencimento();
        mostra(TabSheet4);
        return;
    default: break;
    }
    // Moving the factory-code box's list by the arrows picks a product without typing its code.
    if ((k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_Left || k == Qt::Key_Right) && focoNoCodigo())
        navegacaoManual_ = true;
    // On the header tab: F5 new, F6 save, F7 edit, F8 delete, Esc cancel. The item and instalment
    // tabs use the same keys for their own rows.
    if (aba == TabSheet1) {
        switch (k) {
        case Qt::Key_F5: key = 0; NovoPedido(); break;
        case Qt::Key_F6: key = 0; if (cabecalhoPendente()) GravaCabecalho(); break;
        case Qt::Key_F7: key = 0; AlteraCabecalho(); break;
        case Qt::Key_F8: key = 0; ExcluiPedido(); break;
        case Qt::Key_Escape: key = 0; CancelaCabecalho(); AtualizaAbas(); break;
        default: break;
        }
    } else if (aba == TabSheet2) {
        switch (k) {
        // F3 makes sure an item is in edit (a new one when there are none, else the current one),
        // then opens the product picker, whose choice FormActivate takes.
        case Qt::Key_F3:
            key = 0;
            if (!itemPendente()) {
                if (DM()->QuPedidoProd->IsEmpty())
                    insereItem();
                else
                    AlteraItem(false);
            }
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
                FinalizaPedido();
            else if (temParcelas())
                ShowMessage(QStringLiteral("Parcela já existente!!! Redigite-a!!!"));
            else
                GeraParcelas();
            break;
        case Qt::Key_F6: key = 0; if (parcelaPendente()) FinalizaPedido(); break;
        // F8 deletes instalments only when there are some.
        case Qt::Key_F8: key = 0; if (temParcelas()) ExcluiVencimentos(); break;
        case Qt::Key_F7: key = 0; AlteraVencimentos(); break;
        case Qt::Key_Escape: key = 0; CancelaVencimento(); break;
        default: break;
        }
    } else if (aba == TabSheet4 && k == Qt::Key_Escape) {
        key = 0;
        Edit1->setFocus();
    }
}

bool TFrmPedido::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == PageControl1->tabBar() && event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        const int para = PageControl1->tabBar()->tabAt(me->position().toPoint());
        // A press outside the tabs, or on the tab already shown, passes through.
        if (para < 0 || para == PageControl1->currentIndex())
            return false;
        // segue starts false, so unless mudandoAba returns true the press is consumed and the tab
        // stays.
        bool segue = false;
        guarded([&] { segue = mudandoAba(para); });
        return !segue;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        const bool enter = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
        if (enter && watched == DBMemo1) {
            guarded([this] { GravaRapida(); });
            return true;
        }
        // Enter on the price pushes the typed text into the record and saves the item. Without
        // instalments yet, a new item starts and focus passes through the code box before landing
        // on the price.
        if (enter && watched == fcCalcEdit1 && itemPendente()) {
            guarded([this] {
                fcCalcEdit1->UpdateRecord();
                GravaItem();
                if (!temParcelas()) {
                    insereItem();
                    dxDBLookupEdit4->setFocus();
                    fcCalcEdit1->setFocus();
                }
            });
            return true;
        }
        if (enter && watched == Edit2) {
            guarded([this] { DevolveItem(); });
            return true;
        }
        if (enter && watched == dxUltimos) {
            guarded([this] { Listar(); });
            return true;
        }
        // Delete on the list grid deletes the current order.
        if (ke->key() == Qt::Key_Delete && watched == RxDBGrid2) {
            guarded([this] {
                if (temPedido())
                    ExcluiPedido();
            });
            return true;
        }
        if (enter && watched == dxSpinEdit2 && parcelaPendente()) {
            guarded([this] { FinalizaPedido(); });
            return true;
        }
    }
    const QEvent::Type tipo = event->type();
    if (tipo == QEvent::FocusIn || tipo == QEvent::FocusOut) {
        // Focus changes caused by a popup, such as a combo's own list opening, are ignored, so
        // opening a list does not count as leaving the field.
        const bool popup = static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason;
        if (!popup && watched == dxDBLookupEdit1)
            guarded([&] {
                if (tipo == QEvent::FocusIn)
                    EntraCliente();
                else
                    SaiCliente();
            });
        const bool codigo = watched == dxDBLookupEdit4 || watched == dxDBLookupEdit4->lineEdit();
        if (!popup && tipo == QEvent::FocusIn
            && (codigo || watched == dxDBLookupEdit3 || watched == dxDBLookupEdit3->lineEdit() || watched == dxDBSpinEdit1 || watched == fcCalcEdit1))
            guarded([this] { EntraCampoItem(); });
        // Leaving the code box ends manual list navigation; a mouse press on it, or an arrow key
        // with focus there, starts it again.
        if (!popup && tipo == QEvent::FocusOut && codigo)
            navegacaoManual_ = false;
    }
    if (tipo == QEvent::MouseButtonPress && (watched == dxDBLookupEdit4 || watched == dxDBLookupEdit4->lineEdit()))
        navegacaoManual_ = true;
    if (tipo == QEvent::KeyPress && watched == DBMemo2) {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            RxDBGrid55->setFocus();
            return true;
        }
    }
    // Leaving the return box with text in it returns the item, as Enter does.
    if (event->type() == QEvent::FocusOut && watched == Edit2 && !Edit2->text().trimmed().isEmpty())
        guarded([this] { DevolveItem(); });
    // Entering either adjustment box generates instalments when the order has items and none exist
    // or are being edited.
    if (event->type() == QEvent::FocusIn && (watched == dxSpinEdit1 || watched == dxSpinEdit3) && temPedido() && !temParcelas()
        && !parcelaPendente() && !DM()->QuPedidoProd->IsEmpty())
        guarded([this] { GeraParcelas(); });
    return TForm::eventFilter(watched, event);
}

// ---------------------------------------------------------------- helpers

QString TFrmPedido::cfg(const QString& coluna) const { return ConfigTexto(coluna); }

// Shorthands for a field of the current header, item or instalment row.
TField* TFrmPedido::hf(const QString& nome) const { return DM()->QuPedido->FieldByName(nome); }
TField* TFrmPedido::itf(const QString& nome) const { return DM()->QuPedidoProd->FieldByName(nome); }
TField* TFrmPedido::vf(const QString& nome) const { return DM()->QuPedidoVenc->FieldByName(nome); }

bool TFrmPedido::temPedido() const { return telas::temDocumento(DM()->QuPedido, QStringLiteral("CODPED")); }

// Without a current order the code is 0.
qint64 TFrmPedido::codigo() const { return temPedido() ? hf(QStringLiteral("CODPED"))->AsLargeInt() : 0; }

using telas::pendente;

bool TFrmPedido::cabecalhoPendente() const { return pendente(DM()->QuPedido); }
bool TFrmPedido::itemPendente() const { return pendente(DM()->QuPedidoProd); }
bool TFrmPedido::parcelaPendente() const { return pendente(DM()->QuPedidoVenc); }
// True while any of the three data sets has an unsaved change.
bool TFrmPedido::AlteracaoPendente() const { return cabecalhoPendente() || itemPendente() || parcelaPendente(); }

bool TFrmPedido::temParcelas() const
{
    TADOQuery* v = DM()->QuPedidoVenc;
    // Instalments count only when their query is open, an order is current and it has at least one
    // row.
    return v->Active() && temPedido() && v->RecordCount() > 0;
}

// isHidden reads the setting made in leConfiguracoes, so the answer holds even before the window
// is shown.
bool TFrmPedido::freteVisivel() const { return !FCPedidoFrete->isHidden(); }

void TFrmPedido::abrePedido(const QString& condicao, const QVariant& valor)
{
    TDM* dm = DM();
    TADOQuery* p = dm->QuPedido;
    p->Close();
    p->SQL.Clear();
    p->SQL.Add(QStringLiteral("select * from pedido"));
    p->SQL.Add(condicao);
    // :valor is bound only when a value is given; abrePedidoPorCodigo passes the order code for
    // "where codped = :valor".
    if (valor.isValid())
        p->ParamByName(QStringLiteral("valor")).setValue(valor);
    p->Open();
    // The item query is opened only when closed; the instalment query is always closed and opened
    // again.
    if (!dm->QuPedidoProd->Active())
        dm->QuPedidoProd->Open();
    dm->QuPedidoVenc->Close();
    dm->QuPedidoVenc->Open();
}

void TFrmPedido::abrePedidoPorCodigo(qint64 codped) { abrePedido(QStringLiteral("where codped = :valor"), codped); }

void TFrmPedido::AtualizaAbas()
{
    aplicaColunas();
    const bool parcelas = temParcelas();
    const bool parcelaEditando = parcelaPendente();
    TADOQuery* p = DM()->QuPedido;
    // The tab images come from the current tab and from whether the header is inserting, the
    // header is pending, instalments exist and one is being edited.
    imagens_.PelaAba(PageControl1->currentIndex(), p->Active() && p->State() == dsInsert, cabecalhoPendente(), parcelas, parcelaEditando);
    // An order with an item is saved whatever tab shows; its instalments decide the rest.
    TADOQuery* it = DM()->QuPedidoProd;
    // comItem needs a current order with at least one item whose product is set.
    const bool comItem = temPedido() && it->Active() && !it->IsEmpty() && !itf(QStringLiteral("CODPRO"))->IsNull();
    // With instalments and none in edit, the order shows as kept; with items but no instalments,
    // as not kept. In any other case PelaAba's choice stands.
    if (comItem && parcelas && !parcelaEditando)
        imagens_.Guardado(true);
    else if (comItem && !parcelas)
        imagens_.Guardado(false);
    imagens_.Pinta(PageControl1, {TabSheet1, TabSheet2, TabSheet3});
    // With delivery tracking, the delivery labels turn red when ENTREGUE holds "X" and green
    // otherwise, including when there is no order.
    if (!CXEntregue->isHidden()) {
        const bool naoEntregue = temPedido() && hf(QStringLiteral("ENTREGUE"))->AsString() == QLatin1String("X");
        const QString cor = naoEntregue ? QStringLiteral("color: rgb(255, 0, 0);") : QStringLiteral("color: rgb(0, 128, 0);");
        LblEntregue->setStyleSheet(cor);
        LblPrevisto->setStyleSheet(cor);
    }
}

// Gives the image currently set for one of the first three tabs.
int TFrmPedido::ImagemAba(QWidget* aba) const { return imagens_.Imagem({TabSheet1, TabSheet2, TabSheet3}, aba); }

void TFrmPedido::EditarRelatorio()
{
    // Opens the report editor for the PEDIDO reports over the two order layouts.
    telas::EditaRelatorio(QStringLiteral("PEDIDO"), QStringLiteral("PedidoVenda.rtm"), QStringLiteral("PedidoVenda4.rtm"));
}

// ---------------------------------------------------------------- registration

void registerOrderForms()
{
    // The menu item PedidosdeVenda1 opens TFrmPedido. The manifest forms are registered with it,
    // and the "Pedido" receiver of the finishing window passes its code to DefineAcaoFinal.
    FormCatalog::instance().add<TFrmPedido>(QStringLiteral("PedidosdeVenda1"), QStringLiteral("TFrmPedido"));
    registerManifestForms();
    TFrmFinalizaVendas::DefineReceptor(QStringLiteral("Pedido"), [](const QString& codigo) { TFrmPedido::DefineAcaoFinal(codigo); });
}

} // namespace zedmar
