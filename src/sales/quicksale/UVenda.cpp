/*
 * Runs the quick-sale (PDV) window, which has a data tab and a list tab. The data tab holds the
 * current sale's header, its item grid with a product search grid and photo laid over it in the
 * same cell, and a footer with quantity, price and totals; the list tab lists sales. Every read
 * and write goes through the shared data module's datasets: QuVenda holds the sale, QuVendaProd
 * its items, QuProduto the product search list and QuVendaVenc the instalments. Saving or deleting
 * an item moves product stock, batch quantities and production components in the same transaction,
 * then recomputes the sale's totals and, for a closed sale, splits its instalments again. A
 * process-wide Estado carries flags between window instances and other forms, and FormActivate and
 * FormDeactivate use them to decide which sale to reopen and when totals are written back. The
 * file also holds the batch picker that tomaProduto shows modally, and the registration of the
 * form.
 */
#include "sales/quicksale/UVenda.h"

#include "app/Funcoes.h"
#include "sales/quicksale/QuickSaleForms.h"

#include "app/FrmLogin.h"
#include "app/FrmPrincipal.h"
#include "products/register/ProdutoArquivos.h"
#include "registers/UCliente.h"
#include "sales/quicksale/UAlteraFonte.h"
#include "sales/quicksale/UVendaConfig.h"
#include "sales/quicksale/UVendaConfigImp.h"
#include "data/DM.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/core/IniFile.h"
#include "platform/core/RoundABNT.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/data/NextNumber.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBCheckBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/os/SystemServices.h"
#include "platform/services/Session.h"
#include "platform/core/ProgramHome.h"
#include "products/lookup/PickerResults.h"
#include "products/register/UProduto.h"
#include "sales/shared/ConfigVendas.h"
#include "sales/shared/ControlesTela.h"
#include "sales/shared/FinalizaVendas.h"
#include "sales/shared/TelaDocumento.h"
#include "sales/quicksale/VendaDocumentos.h"
#include "sales/quicksale/VendaImpressao.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QUrl>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace zedmar {

namespace {

// Messages shown just before Abort() stops the caller; kParcelaRecebida is used both by the
// whole-sale delete and by the item checks on closed sales.
const QString kFechada = QStringLiteral("Esta venda já encontra-se fechada.");
const QString kSemExclusao = QStringLiteral("Usuário sem permissão para exclusão.");
const QString kErroItem = QStringLiteral("Algo deu errado ao tentar gravar este item, repita a operação.");
const QString kErroAlteracao = QStringLiteral("Algo deu errado ao tentar gravar esta alteração, repita a operação.");
const QString kParcelaRecebida =
    QStringLiteral("Esta venda possui parcelas já recebidas.\r\nEstorne os recebimentos antes de alterar ou excluir a venda.");
// The per-workstation settings file; it is read at creation and at each activation, and for writes
// it passes through ProgramHome::resolveForWrite first.
const QString kIni = QStringLiteral("c:\\Zedmar\\config.ini");
// A second file that keeps only the sales list grid's column widths, in section GRIDCONSULTAVEN.
const QString kConfigGrid = QStringLiteral("c:\\Zedmar\\ConfigGrid.ini");
// The keys that keep each grid's column widths, column by column.
const QStringList kChavesItens = {QStringLiteral("IDEPRO"), QStringLiteral("DESPRO"), QStringLiteral("QTDPRO"), QStringLiteral("PREPRO"),
                                  QStringLiteral("TOTPRO")};
// Eight keys, one per RxDBGridProduto column in the same order, so the key at index i holds the
// width of column i.
const QStringList kChavesProdutos = {QStringLiteral("IDEPRO"), QStringLiteral("DESPRO"), QStringLiteral("UNPRO"),
                                     QStringLiteral("QTDPRO"), QStringLiteral("PREPRO"), QStringLiteral("ATAPRO"),
                                     QStringLiteral("MARPRO"), QStringLiteral("PARTILEIRA")};
// Ten keys read and written against RxDBGrid2 by column index, the first key at column 0.
const QStringList kChavesLista = {QStringLiteral("CODIGO"), QStringLiteral("EMISSAO"), QStringLiteral("VENDEDOR"), QStringLiteral("CLIENTE"),
                                  QStringLiteral("CEL"),    QStringLiteral("QTD"),     QStringLiteral("TOTAL"),    QStringLiteral("FORMAPAG"),
                                  QStringLiteral("ABERTO"), QStringLiteral("NFE")};
// Pairs of customer field and the edit mask put back on it; entry i also pairs with the closing
// dialog's RadioButton(i+3) in mascarasCliente, so the order here must match those radio buttons.
const QList<QPair<const char*, const char*>> kMascarasCliente = {
    {"CPFCLI", "999999999-99;0;"}, {"CNPCLI", "99.999.999/9999-99;0;"}, {"TELCLI", "(99)9999-9999;0;"}, {"CELCLI", "(99)99999-9999;0;"}};

// The index of QTDPRO among RxDBGridProduto's columns; it is the only column the delegate below
// colours.
constexpr int kColunaQtd = 3;

// One set per process, as the sale's state outlives its window (other forms ask for it).
struct Estado {
    // Every flag is kept as the text "S" or "N". vendaFechada mirrors the current sale's FECHADA
    // after activation and after entraDados, and vendaFechada() also reads it, so an "S" here
    // counts as closed even before the sale row is refreshed.
    QString vendaFechada = QStringLiteral("N");
    // Set to "S" by Procurar just before the product lookup opens, so the activation that follows
    // keeps the item being entered instead of reopening the sale, and FormDeactivate skips writing
    // totals; every FormActivate puts it back to "N" at its end.
    QString consultaProdutoAberta = QStringLiteral("N");
    // The CODVEN text saved on deactivation and reopened on activation; it is cleared when a
    // window is built or closed and whenever a TFrmOrcamento form is found open.
    QString ultimaVendaAtiva;
    // A sale code another form asks to open; FormActivate reads it once and clears it, even when
    // it is not a number.
    QString vendaAbrir;
    // Set through the receptor registered with TFrmFinalizaVendas and read back by PegaAcaoFinal.
    QString acaoFinal;
    QString consultaParcelas = QStringLiteral("N");
    QString pedidoWhatsApp = QStringLiteral("N");
    QString imprimeCompleto = QStringLiteral("N");
};

// A function-local static: built on the first call and shared by every TFrmVenda, so it outlives
// each window.
Estado& estado()
{
    static Estado e;
    return e;
}

using telas::botao;
using telas::mostrador;

// The workstation name, stored in venda.NOMEPC by insereVenda and compared without case when
// picking this workstation's sales.
QString host()
{
    return SystemServices::instance().hostName();
}

// Only the exact text "S" counts as yes; "s", "SIM" and the empty string all count as no.
bool sim(const QString& v) { return v == QLatin1String("S"); }

// Stock in red bold below zero, maroon bold under the minimum; odd rows in the chosen colour.
class GradeProdutoDelegate : public QStyledItemDelegate {
public:
    // The delegate reads stock from lista_ by field name rather than from the model, so lista_
    // must be the same query the grid shows.
    GradeProdutoDelegate(TDBGrid* grid, TADOQuery* lista) : QStyledItemDelegate(grid), lista_(lista) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Other columns, a closed query or a row past the record count keep the default style.
        if (index.column() != kColunaQtd || !lista_->Active() || index.row() >= lista_->RecordCount())
            return;
        // The reads below take QTDPRO and QTMPRO by field name from lista_ while linha is alive
        // for this row.
        const RowReader linha(*lista_, index.row());
        const double qtd = lista_->FieldByName(QStringLiteral("QTDPRO"))->AsFloat();
        const double minimo = lista_->FieldByName(QStringLiteral("QTMPRO"))->AsFloat();
        // The colour starts invalid and stays so when neither rule matches. Example: stock -1
        // gives red; stock 3 with minimum 5 gives maroon; stock 0 with minimum 5 is not coloured,
        // as the second rule needs stock above zero.
        QColor cor;
        if (qtd < 0)
            cor = QColor(255, 0, 0);
        else if (qtd > 0 && minimo > 0 && qtd < minimo)
            cor = QColor(128, 0, 0);
        if (!cor.isValid())
            return;
        // HighlightedText gets the colour too, so a selected row keeps it.
        option->font.setBold(true);
        option->palette.setColor(QPalette::Text, cor);
        option->palette.setColor(QPalette::HighlightedText, cor);
    }

private:
    TADOQuery* lista_;
};

} // namespace

// Waits in milliseconds used by MostraStatus and FechaVenda; a value of 0 or less skips the wait
// entirely.
int TFrmVenda::EsperaStatusMs = 1300;
int TFrmVenda::EsperaFechamentoMs = 1000;

// The default closing step: hands this form to the closing dialog, shows it modally and reports
// whether it came back closed. FechaVenda treats an empty function as not closed.
std::function<bool(TFrmVenda&)> TFrmVenda::Fechamento = [](TFrmVenda& venda) {
    TFrmVendaFecha::DefineFormularioVenda(&venda);
    TFrmVendaFecha* fecha = TFrmVendaFecha::instance();
    fecha->ShowModal();
    return fecha->PegaVendaFechada() == QLatin1String("S");
};
// Product count read once at construction; when the function is empty the count is taken as 0,
// which leaves minimoDescricao_ at 0 and listaCurta_ at "S".
std::function<int()> TFrmVenda::TotalProdutos = [] { return TFrmLogin::TotalProdutos(); };

// ---------------------------------------------------------------- what other forms ask

void TFrmVenda::DefineVendaAbrir(const QString& codigo) { estado().vendaAbrir = codigo; }
void TFrmVenda::DefineAcaoFinal(const QString& acao) { estado().acaoFinal = acao; }
QString TFrmVenda::PegaAcaoFinal() { return estado().acaoFinal; }
void TFrmVenda::DefineConsultaParcelas(const QString& flag) { estado().consultaParcelas = flag; }
QString TFrmVenda::PegaConsultaParcelas() { return estado().consultaParcelas; }
void TFrmVenda::DefineWhatsApp(const QString& flag) { estado().pedidoWhatsApp = flag; }
QString TFrmVenda::PegaWhatsApp() { return estado().pedidoWhatsApp; }
void TFrmVenda::DefineImprimeCompleto(const QString& flag) { estado().imprimeCompleto = flag; }
QString TFrmVenda::PegaImprimeCompleto() { return estado().imprimeCompleto; }

QString TFrmVenda::PegaVendaFechada() const { return estado().vendaFechada; }
void TFrmVenda::DefineVendaFechada(const QString& valor) { estado().vendaFechada = valor; }

// Unlike the one-argument form, this one also keeps the return target in this window's
// retornoParcelas_.
void TFrmVenda::DefineConsultaParcelas(const QString& consulta, const QString& retorno)
{
    estado().consultaParcelas = consulta;
    retornoParcelas_ = retorno;
}

// The list tab is TabSheet2; the data tab is TabSheet1.
bool TFrmVenda::ListaVisivel() const { return PageControl1->currentWidget() == TabSheet2; }
// Text form of vendaFechada() for other forms, which may count as closed through the process flag
// alone.
QString TFrmVenda::VendaFechada() const { return vendaFechada() ? QStringLiteral("S") : QStringLiteral("N"); }
QString TFrmVenda::LegendaFechar() const { return cxButton7->text(); }
QString TFrmVenda::TransmiteNFCe() const { return transmiteNFCe_; }

// The status window lives on the stack and disappears when the method returns. processEvents
// paints it, then a local event loop that takes no user input keeps it up for EsperaStatusMs (1300
// by default) while timers and painting still run.
void TFrmVenda::MostraStatus(const QString& titulo, const QString& mensagem)
{
    QWidget janela(this, Qt::Tool | Qt::FramelessWindowHint);
    janela.setObjectName(QStringLiteral("FrmStatus"));
    auto* v = new QVBoxLayout(&janela);
    auto* t = new QLabel(titulo, &janela);
    t->setObjectName(QStringLiteral("LblTitulo"));
    QFont f = t->font();
    f.setBold(true);
    t->setFont(f);
    auto* m = new QLabel(mensagem, &janela);
    m->setObjectName(QStringLiteral("LblStatus"));
    v->addWidget(t);
    v->addWidget(m);
    janela.show();
    janela.raise();
    QCoreApplication::processEvents();
    if (EsperaStatusMs > 0) {
        QEventLoop espera;
        QTimer::singleShot(EsperaStatusMs, &espera, &QEventLoop::quit);
        espera.exec(QEventLoop::ExcludeUserInputEvents);
    }
}

void TFrmVenda::AtualizaLista()
{
    // The sales list is refreshed only while it is the tab showing and its query is open.
    if (ListaVisivel() && DM()->QuVenda->Active())
        DM()->QuVenda->Refresh();
}

QString TFrmVenda::PegaCodVendedor()
{
    TADOQuery* v = DM()->QuVenda;
    // An empty string when no sale is open or the dataset has no row.
    return v->Active() && !v->IsEmpty() ? v->FieldByName(QStringLiteral("CODVENDEDOR"))->AsString() : QString();
}

QString TFrmVenda::PegaCodCliente()
{
    TADOQuery* v = DM()->QuVenda;
    return v->Active() && !v->IsEmpty() ? v->FieldByName(QStringLiteral("CODCLI"))->AsString() : QString();
}

// ---------------------------------------------------------------- creation

TFrmVenda::TFrmVenda(QWidget* owner) : TForm(owner, QStringLiteral("FrmVenda"))
{
    // Builds the tabs and widgets, then reads the settings that stay fixed for the window's life.
    // Impressao and Documentos are created before buildItens because that method hands them to the
    // navigator and the footer.
    setFormStyle(fsMDIChild);
    setWindowState(wsMaximized);
    setWindowTitle(QStringLiteral("Venda Rápida - PDV"));
    KeyPreview = true;
    // A new window starts without a remembered sale, so its first activation opens this
    // workstation's newest one.
    estado().ultimaVendaAtiva.clear();

    // A zero-interval single-shot timer fires only once the events already waiting have been
    // handled, so several keystrokes typed in a burst lead to one search through BuscaPendente.
    busca_ = new QTimer(this);
    busca_->setSingleShot(true);
    busca_->setInterval(0);
    bind(busca_, &QTimer::timeout, this, [this] { BuscaPendente(); });

    auto* root = new QVBoxLayout(this);
    QHBoxLayout* titulo = telas::faixaTitulo(this, QStringLiteral("Venda Rápida - PDV"));
    cxButton18 = botao(this, "cxButton18", QStringLiteral("Impressão"), QStringLiteral("Configurações de Impressão"));
    cxButton3 = botao(this, "cxButton3", QStringLiteral("Configurações"), QStringLiteral("Configurações"));
    titulo->addWidget(cxButton18);
    titulo->addWidget(cxButton3);
    bind(cxButton3, &QPushButton::clicked, this, [this] { abreConfiguracoes(); });
    bind(cxButton18, &QPushButton::clicked, this, [this] {
        TFrmVendaConfigImp dialogo(this);
        dialogo.ShowModal();
    });
    cxButton11 = botao(this, "cxButton11", QStringLiteral("Editar Relatório"), QStringLiteral("Editar Relatório"));
    titulo->addWidget(cxButton11);
    // The callbacks shared with the print and document helpers: cancel the item, tell whether the
    // sale may still change (open and cxButton7 not reading "Fechada"), switch to the data tab, an
    // empty slot, and set the instalment query with its return target.
    const venda::TelaVenda tela{this,
                                [this] { CancelaItem(); },
                                [this] { return !vendaFechada() && cxButton7->text() != QLatin1String("Fechada"); },
                                [this] { PageControl1->setCurrentWidget(TabSheet1); },
                                {},
                                [this](const QString& c, const QString& r) { DefineConsultaParcelas(c, r); }};
    Impressao = new venda::ImpressaoVenda(tela, cxButton11, this);
    Documentos = new venda::DocumentosVenda(tela, this);
    bind(cxButton11, &QPushButton::clicked, this, [this] { Impressao->EditarRelatorio(); });
    cxButton13 = botao(this, "cxButton13", QStringLiteral("?"), QStringLiteral("Ajuda"));
    cxButton9 = botao(this, "cxButton9", QStringLiteral("X"), QStringLiteral("Fechar"));
    titulo->addWidget(cxButton13);
    titulo->addWidget(cxButton9);
    root->addLayout(titulo);
    bind(cxButton13, &QPushButton::clicked, this, [] { AbreVideo(QStringLiteral("venda-rapida")); });
    bind(cxButton9, &QPushButton::clicked, this, [this] {
        CancelaItem();
        Close();
    });

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    root->addWidget(PageControl1, 1);
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    // The {F9} in the caption matches the F9 handling in FormKeyDown.
    PageControl1->addTab(TabSheet1, QStringLiteral("D&ados {F9}"));
    auto* dados = new QVBoxLayout(TabSheet1);
    // buildCabecalho and buildItens add to TabSheet1 through pai->layout(), so the QVBoxLayout
    // created just above must already be set; the variable itself is not used again.
    buildCabecalho(TabSheet1);
    buildItens(TabSheet1);
    Q_UNUSED(dados);
    // TabSheet2 and its layout are used right after buildLista returns.
    buildLista();
    // currentChanged reports only the new index, so the previous tab is tracked here by hand.
    abaAnterior_ = TabSheet1;
    TabSheet2->layout()->addWidget(Documentos->PainelLista(TabSheet2));
    bind(PageControl1, &QTabWidget::currentChanged, this, [this](int) {
        QWidget* agora = PageControl1->currentWidget();
        QWidget* antes = abaAnterior_;
        abaAnterior_ = agora;
        // Any item being entered or edited is dropped on every tab change.
        CancelaItem();
        if (agora == TabSheet1) {
            // Leaving the list opens the sale chosen there, or stays on the list.
            if (antes == TabSheet2) {
                bool ok = false;
                try {
                    // saiLista tells whether a sale was taken from the list; when it throws or
                    // returns false the list tab is put back with the tab widget's signals
                    // blocked, so this handler does not run again for that switch.
                    ok = saiLista();
                } catch (...) {
                    abaAnterior_ = TabSheet2;
                    const QSignalBlocker b(PageControl1);
                    PageControl1->setCurrentWidget(TabSheet2);
                    // The exception, an Abort included, still leaves this handler after the tab is
                    // restored.
                    throw;
                }
                if (!ok) {
                    abaAnterior_ = TabSheet2;
                    const QSignalBlocker b(PageControl1);
                    PageControl1->setCurrentWidget(TabSheet2);
                    return;
                }
            }
            entraDados();
        } else {
            // An open sale has its totals written (errors ignored) before the list takes over.
            if (!vendaFechada())
                religa(true, true);
            entraLista();
        }
    });

    // Creation: the settings fixed for the life of the window.
    ScaleToUser(this);
    TDM* dm = DM();
    // QuConfig is reopened so cfg() reads the current configuration row for the settings below.
    dm->QuConfig->Close();
    dm->QuConfig->Open();
    const QString transmite = TIniFile(kIni).ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("VENDATRANSNFC"), QString());
    // Any non-empty VENDATRANSNFC other than "S" turns NFC-e off; empty or "S" leaves it to
    // whether NSERIE is filled. Example: "N" gives "N"; no key and NSERIE "1" gives "S".
    if (!transmite.isEmpty() && transmite != QLatin1String("S"))
        transmiteNFCe_ = QStringLiteral("N");
    else
        transmiteNFCe_ = cfg(QStringLiteral("NSERIE")).isEmpty() ? QStringLiteral("N") : QStringLiteral("S");
    // The "%" prefix turns approximate search on; BuscaPendente and DescricaoEnter test only
    // whether it is empty.
    prefixoAproximado_ = sim(cfg(QStringLiteral("VENDAAPROX"))) ? QStringLiteral("%") : QString();
    // When LISTAVEN is "S" only products with stock above zero are listed; other code tests this
    // field's emptiness or appends it to SQL.
    filtroEstoque_ = sim(cfg(QStringLiteral("LISTAVEN"))) ? QStringLiteral(" and qtdpro > 0") : QString();
    const int total = TotalProdutos ? TotalProdutos() : 0;
    // Example: with 1000 products a description search waits for a third character, as the text
    // size must exceed 2; with 999 or fewer one character is enough.
    minimoDescricao_ = total > 999 ? 2 : 0;
    // "S" for 299 products or fewer; GravaItem then reloads a product list of at most 300 after
    // each saved item.
    listaCurta_ = total > 299 ? QStringLiteral("N") : QStringLiteral("S");
    const bool podePreco = Session::current().granted(QStringLiteral("ALTERAPRECOVENDA"));
    // The item price is editable only with ALTERAPRECOVENDA; GravaItem may still raise a lowered
    // price to the discount floor.
    fcCalcEdit1->setReadOnly(!podePreco);
    cxAtacado->setVisible(sim(cfg(QStringLiteral("ATACADO"))));
    // Column 5 of the product grid is ATAPRO, the wholesale price, shown only when ATACADO is on.
    RxDBGridProduto->setColumnHidden(5, !sim(cfg(QStringLiteral("ATACADO"))));
    const bool lote = sim(cfg(QStringLiteral("CONTROLELOTE")));
    // Columns 5 and 6 of the item grid are NUMLOT and VALLOT, shown only under batch control.
    RxDBGrid55->setColumnHidden(5, !lote);
    RxDBGrid55->setColumnHidden(6, !lote);
    // Only the exact "NFE" chooses NF-e for the grid's document; any other value, empty included,
    // gives NFC.
    documentoGrade_ = TIniFile(kIni).ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("GERANFEGRID")) == QLatin1String("NFE")
                          ? QStringLiteral("NFE")
                          : QStringLiteral("NFC");
    // Fonts and widths go on widgets buildItens already created, so these calls must follow it.
    aplicaFontes();
    leLarguras();
    // Applied again after leLarguras, which sets widths on columns 5 and 6 as well.
    RxDBGrid55->setColumnHidden(5, !lote);
    RxDBGrid55->setColumnHidden(6, !lote);
    // The product list is opened now so the search grid has rows before the first search.
    restauraListaProdutos();
    memoria_.Limpa();
    // The window starts showing the item's read-only fields, not the search edits.
    modoBusca(false);
    AtualizaSituacao();
}

TFrmVenda::~TFrmVenda()
{
    // The closing dialog is given this form in Fechamento; here it is told there is none.
    TFrmVendaFecha::DefineFormularioVenda(nullptr);
    // DM() may give null, so the cleanup runs only when the data module exists.
    if (TDM* dm = DM()) {
        // Pending edits are cancelled on the items first, then on the sale.
        for (TADOQuery* q : {dm->QuVendaProd, dm->QuVenda})
            if (q->State() == dsInsert || q->State() == dsEdit)
                q->Cancel();
        // This form rewrites the SQL of QuVenda and QuProduto, so their design SQL is put back for
        // other forms.
        dm->RestoreDesignSQL(QStringLiteral("QuVenda"));
        dm->RestoreDesignSQL(QStringLiteral("QuProduto"));
    }
}

void TFrmVenda::buildCabecalho(QWidget* pai)
{
    // Labels go in row 0 and their fields in row 1; DBEditVDESCVEN, cxAtacado and the buttons
    // follow in row 1 with no label of their own.
    TDataSource* ds = DM()->DsVenda;
    auto* cab = new QWidget(pai);
    cab->setObjectName(QStringLiteral("PanelCabecalho"));
    auto* g = new QGridLayout(cab);
    g->setContentsMargins(0, 0, 0, 0);
    DBEdit1 = new TDBEdit(cab, QStringLiteral("DBEdit1"), ds, QStringLiteral("CODVEN"));
    DBEdit1->setReadOnly(true);
    DBEdit3 = new TDBEdit(cab, QStringLiteral("DBEdit3"), ds, QStringLiteral("DATVEN"));
    DBEdit3->setReadOnly(true);
    EditQtdTotal = mostrador(cab, "EditQtdTotal");
    EditNItens = mostrador(cab, "EditNItens");
    EditTotalBruto = mostrador(cab, "EditTotalBruto");
    DBEditDESVEN = new TDBEdit(cab, QStringLiteral("DBEditDESVEN"), ds, QStringLiteral("DESVEN"));
    DBEditDESVEN->setReadOnly(true);
    DBEditVDESCVEN = new TDBEdit(cab, QStringLiteral("DBEditVDESCVEN"), ds, QStringLiteral("VDESCVEN"));
    DBEditVDESCVEN->setReadOnly(true);
    cxAtacado = new TDBCheckBox(cab, QStringLiteral("cxAtacado"));
    cxAtacado->setText(QStringLiteral("Atacado"));
    cxAtacado->setDataSource(ds);
    cxAtacado->setDataField(QStringLiteral("ATACADO"));
    // The checkbox only shows the sale's ATACADO; insereVenda is what sets it, through its
    // question.
    cxAtacado->setEnabled(false);
    const QList<QPair<QString, QWidget*>> campos = {
        {QStringLiteral("Venda"), DBEdit1},         {QStringLiteral("Emissão"), DBEdit3},
        {QStringLiteral("Qtd. Total"), EditQtdTotal}, {QStringLiteral("Nº Itens"), EditNItens},
        {QStringLiteral("Total Bruto"), EditTotalBruto}, {QStringLiteral("Acréscimo/Desconto"), DBEditDESVEN},
    };
    int col = 0;
    for (const auto& [rotulo, w] : campos) {
        g->addWidget(new QLabel(rotulo, cab), 0, col);
        g->addWidget(w, 1, col);
        ++col;
    }
    g->addWidget(DBEditVDESCVEN, 1, col++);
    g->addWidget(cxAtacado, 1, col++);
    cxNFC = botao(cab, "cxNFC", QStringLiteral("NFC-e"));
    cxNFe = botao(cab, "cxNFe", QStringLiteral("NF-e"));
    cxButton1 = botao(cab, "cxButton1", QStringLiteral("Excluir"), QStringLiteral("Excluir Venda"));
    cxSelecionar = botao(cab, "cxSelecionar", QStringLiteral("&Abrir (F1)"));
    cxButton7 = botao(cab, "cxButton7", QStringLiteral("&Fechar (F2)"), QStringLiteral("&Fechar (F2)"));
    for (QPushButton* b : {cxNFC, cxNFe, cxButton1, cxSelecionar, cxButton7})
        g->addWidget(b, 1, col++);
    // The parent's layout must be a QVBoxLayout; the cast does not check it.
    static_cast<QVBoxLayout*>(pai->layout())->addWidget(cab);
    bind(cxButton1, &QPushButton::clicked, this, [this] { ExcluiVenda(); });
    bind(cxNFe, &QPushButton::clicked, this, [this] {
        CancelaItem();
        repasse::GeraNFe(*this);
    });
    bind(cxNFC, &QPushButton::clicked, this, [this] {
        CancelaItem();
        repasse::GeraNFCe(*this);
    });
    bind(cxSelecionar, &QPushButton::clicked, this, [this] { NovaVenda(); });
    bind(cxButton7, &QPushButton::clicked, this, [this] { FechaVenda(); });
    // The date field's focus in and out drive its editing in eventFilter.
    DBEdit3->installEventFilter(this);
}

bool TFrmVenda::podeRedatar() const
{
    const Session& s = Session::current();
    // Both permissions are needed to change the sale date: VENDARAPIDA2, which also governs
    // deleting a sale, and FATURADO.
    return s.granted(QStringLiteral("VENDARAPIDA2")) && s.granted(QStringLiteral("FATURADO"));
}

void TFrmVenda::MostraFotoDoMenu(bool sistema)
{
    TADOQuery* p = DM()->QuProduto;
    // With the product grid hidden and items present, the full product list is reloaded and moved
    // to the current item's product, so the photo is that item's rather than the grid's last row.
    if (!RxDBGridProduto->isVisible() && DM()->QuVendaProd->Active() && !DM()->QuVendaProd->IsEmpty()) {
        restauraListaProdutos();
        p->Locate(QStringLiteral("CODPRO"), itf(QStringLiteral("CODPRO"))->AsInteger());
    }
    const QString fotpro = p->Active() && !p->IsEmpty() ? pf(QStringLiteral("FOTPRO"))->AsString().trimmed() : QString();
    // FOTPRO is turned into a file path by ProgramHome::resolve; an empty FOTPRO or a missing file
    // gives the message and nothing else.
    const QString arquivo = fotpro.isEmpty() ? QString() : ProgramHome::resolve(fotpro);
    if (arquivo.isEmpty() || !QFileInfo::exists(arquivo)) {
        MessageBox(QStringLiteral("Foto não encontrada."), QStringLiteral("Informação"), mb::OK + mb::IconInformation);
        return;
    }
    // The system viewer is used when asked for or when the product's FOTCONFPRO is "S"; otherwise
    // the photo opens in a modal viewer.
    if (sistema || sim(pf(QStringLiteral("FOTCONFPRO"))->AsString())) {
        SystemServices::instance().openUrl(QUrl::fromLocalFile(arquivo));
        return;
    }
    TFrmFotoProduto visor(this);
    visor.Arquivo = arquivo;
    visor.ShowModal();
}

// ---------------------------------------------------------------- photo over the item grid

void TFrmVenda::MostraFoto()
{
    // The photo overlays the item grid only while an item is pending and QuProduto's current row
    // is that item's product; in every other case it is hidden. A product with FOTCONFPRO "S"
    // never shows here.
    if (!itemEditando()) {
        Image1->hide();
        RxDBGrid55->show();
        return;
    }
    TADOQuery* p = DM()->QuProduto;
    const int codpro = itf(QStringLiteral("CODPRO"))->AsInteger();
    // Without the code match another product's photo could show, as QuProduto's row can move
    // independently of the item.
    if (codpro <= 0 || !p->Active() || p->IsEmpty() || pf(QStringLiteral("CODPRO"))->AsInteger() != codpro) {
        Image1->hide();
        return;
    }
    // telas::ArquivoFotoDoProduto picks the file from the code, FOTPRO and ATUALIZAFOTOREDE; an
    // empty result hides the photo.
    const QString arquivo = telas::ArquivoFotoDoProduto(codpro, pf(QStringLiteral("FOTPRO"))->AsString().trimmed(),
                                                        pf(QStringLiteral("ATUALIZAFOTOREDE"))->AsString().trimmed());
    QPixmap imagem;
    if (!arquivo.isEmpty() && QFileInfo::exists(arquivo) && !sim(pf(QStringLiteral("FOTCONFPRO"))->AsString()) && imagem.load(arquivo)) {
        // The picture is scaled to the item grid's size with its proportions kept.
        Image1->setPixmap(imagem.scaled(RxDBGrid55->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        Image1->show();
        Image1->raise();
    } else {
        Image1->hide();
    }
}

// ---------------------------------------------------------------- the data tab entered

void TFrmVenda::entraDados()
{
    // Items stored with a product code but no description are filled from the product list when
    // the data tab is entered.
    TADOQuery* itens = DM()->QuVendaProd;
    if (itens->Active() && !itens->IsEmpty() && !itemEditando() && itf(QStringLiteral("CODPRO"))->AsInteger() > 0
        && itf(QStringLiteral("DESPRO"))->AsString().isEmpty()) {
        // Items stored without the product's data (another program wrote them) take it now.
        restauraListaProdutos();
        TADOQuery* p = DM()->QuProduto;
        // The record number is kept because the loop walks every row; it is restored only while it
        // is still within the record count.
        const int atual = itens->RecNo();
        for (itens->First(); !itens->Eof(); itens->Next()) {
            const int codpro = itf(QStringLiteral("CODPRO"))->AsInteger();
            if (codpro <= 0 || !p->Locate(QStringLiteral("CODPRO"), codpro))
                continue;
            itens->Edit();
            // Each text is cut to a fixed length (18, 120, 12, 14, 14, 100 and 5) before it is
            // stored, the same cuts tomaProduto and FormActivate use.
            itf(QStringLiteral("IDENPRO"))->setAsString(pf(QStringLiteral("IDEPRO"))->AsString().left(18));
            itf(QStringLiteral("DESPRO"))->setAsString(pf(QStringLiteral("DESPRO"))->AsString().left(120));
            itf(QStringLiteral("CODIGONCM"))->setAsString(pf(QStringLiteral("CODIGONCM"))->AsString().left(12));
            itf(QStringLiteral("EANTRIB"))->setAsString(pf(QStringLiteral("cEANTRIB"))->AsString().left(14));
            itf(QStringLiteral("EAN"))->setAsString(pf(QStringLiteral("cEAN"))->AsString().left(14));
            itf(QStringLiteral("INFORMACAO"))->setAsString(pf(QStringLiteral("INFORMACAO"))->AsString().left(100));
            const QString unidade = pf(QStringLiteral("Unidade"))->AsString().trimmed().left(5);
            // An empty unit is stored as "UN".
            itf(QStringLiteral("UN"))->setAsString(unidade.isEmpty() ? QStringLiteral("UN") : unidade);
            itens->Post();
        }
        if (atual > 0 && atual <= itens->RecordCount())
            itens->setRecNo(atual);
    }
    contaItens();
    // The process flag follows the sale's own FECHADA, "N" when no sale is open.
    estado().vendaFechada = temVenda() && sim(vf(QStringLiteral("FECHADA"))->AsString()) ? QStringLiteral("S") : QStringLiteral("N");
    AtualizaSituacao();
}

// ---------------------------------------------------------------- this workstation's look

void TFrmVenda::aplicaFontes()
{
    // Nothing is applied unless FONTEVEN exists, so FONTEVENGRID and VENDACORGRID are ignored too
    // when it is absent.
    const TIniFile ini(kIni);
    const QString s = QStringLiteral("CONFIGURACOES");
    if (!ini.ValueExists(s, QStringLiteral("FONTEVEN")))
        return;
    bool ok = false;
    const int fonte = ini.ReadString(s, QStringLiteral("FONTEVEN")).toInt(&ok);
    // A FONTEVEN that is not a number or is 0 or below leaves the entry fields' fonts as
    // buildItens set them.
    if (ok && fonte > 0)
        for (QWidget* w : std::initializer_list<QWidget*>{EditIDEPRO, EditDESPRO, DbIDEPRO, DbDESPRO}) {
            QFont f = w->font();
            f.setPointSize(fonte);
            w->setFont(f);
        }
    // The same ok flag is reused; a non-numeric or non-positive FONTEVENGRID leaves the grid font
    // alone.
    const int grade = ini.ReadString(s, QStringLiteral("FONTEVENGRID")).toInt(&ok);
    if (ok && grade > 0) {
        QFont f = RxDBGridProduto->font();
        f.setPointSize(grade);
        RxDBGridProduto->setFont(f);
    }
    // Only the exact "AZUL" turns the list blue.
    RxDBGridProduto->OddRowColor =
        ini.ReadString(s, QStringLiteral("VENDACORGRID")) == QLatin1String("AZUL") ? QColor(192, 222, 250) : QColor(255, 217, 217);
}

namespace {

// Widths kept under `chaves` of `secao`, read when the first key is there; a key that is not
// a number ends the reading.
QList<int> leSecao(const TIniFile& ini, const QString& secao, const QStringList& chaves)
{
    // An empty first key returns an empty list, and callers then fall back to proportional shares.
    // A key whose value is not a number is kept as 0 and the reading goes on, so the list always
    // has one entry per key.
    QList<int> larguras;
    if (ini.ReadString(secao, chaves.first()).isEmpty())
        return larguras;
    for (const QString& chave : chaves) {
        bool ok = false;
        const int n = ini.ReadString(secao, chave).toInt(&ok);
        larguras << (ok ? n : 0);
    }
    return larguras;
}

// The proportions of the columns, filling the grid's width less a hair, so rounding never
// brings the sideways scroll bar.
QList<double> partes(std::initializer_list<double> proporcoes)
{
    // Each share is p × 0.985 / total, so the shares add up to 0.985. Example: {8, 29, 5, 6, 6, 0,
    // 0} totals 54, so the first column gets 8 × 0.985 / 54 ≈ 0.146 of the width and the last two
    // get none.
    double total = 0;
    for (double p : proporcoes)
        total += p;
    QList<double> r;
    for (double p : proporcoes)
        r << p * 0.985 / total;
    return r;
}

// Writes the widths that differ from what the file holds; with `lidas` the section is
// written only when some width changed since it was read.
void gravaSecao(TIniFile& ini, const QString& secao, const QStringList& chaves, const TDBGrid* grade, const QList<int>& lidas)
{
    // Current widths are read from the first chaves.size() columns, in key order.
    QList<int> atuais;
    for (int i = 0; i < chaves.size(); ++i)
        atuais << grade->columnWidth(i);
    // Example: widths read as 150, 760, 80, 95, 95 and unchanged since give no write at all; an
    // empty `lidas`, as for the list grid, always goes on to the key-by-key check.
    if (!lidas.isEmpty() && lidas == atuais)
        return;
    for (int i = 0; i < chaves.size(); ++i) {
        const QString texto = QString::number(atuais.at(i));
        // Each key is written only when its stored text differs, so equal values are not
        // rewritten.
        if (ini.ReadString(secao, chaves.at(i)) != texto)
            ini.WriteString(secao, chaves.at(i), texto);
    }
}

} // namespace

void TFrmVenda::leLarguras()
{
    // Saved widths are used when the section's first key exists; otherwise the grids share their
    // width through partes().
    const bool lote = sim(cfg(QStringLiteral("CONTROLELOTE")));
    const TIniFile ini(kIni);
    medida_ = leSecao(ini, QStringLiteral("MEDIDA"), kChavesItens);
    if (!medida_.isEmpty()) {
        for (int i = 0; i < medida_.size(); ++i)
            RxDBGrid55->setColumnWidth(i, medida_.at(i));
        if (lote) {
            // With batch control the two batch columns, which have no keys of their own, take the
            // first key's width, the code column's.
            RxDBGrid55->setColumnWidth(5, medida_.first());
            RxDBGrid55->setColumnWidth(6, medida_.first());
        }
    } else {
        // The columns share the grid's width in the proportions the item grid always had.
        RxDBGrid55->setColumnShares(lote ? partes({8, 29, 5, 6, 6, 8, 8}) : partes({8, 29, 5, 6, 6, 0, 0}));
    }
    medidaProd_ = leSecao(ini, QStringLiteral("MEDIDAProd"), kChavesProdutos);
    if (!medidaProd_.isEmpty()) {
        for (int i = 0; i < medidaProd_.size(); ++i)
            RxDBGridProduto->setColumnWidth(i, medidaProd_.at(i));
    } else {
        // The code's share holds its heading "Cód. Fáb/Barras" whole at 1366 pixels.
        RxDBGridProduto->setColumnShares(partes({16, sim(cfg(QStringLiteral("ATACADO"))) ? 47.0 : 58.0, 3, 8, 11, 11, 13, 13}));
    }
    // The list grid's widths come from the second file; any std::exception while reading it is
    // dropped and the grid keeps its current widths.
    try {
        const QList<int> lista = leSecao(TIniFile(kConfigGrid), QStringLiteral("GRIDCONSULTAVEN"), kChavesLista);
        if (!lista.isEmpty()) {
            for (int i = 0; i < lista.size(); ++i)
                if (lista.at(i) > 3)
                    RxDBGrid2->setColumnWidth(i, lista.at(i));
        } else {
            // A date and the one-letter columns need more than their old shares at today's fonts.
            RxDBGrid2->setColumnShares(partes({6, 8, 11, 33, 10, 6, 9, 10, 3, 3}));
        }
    } catch (const std::exception&) {
    }
}

void TFrmVenda::gravaLarguras()
{
    // Each file is written under its own try, so a failure on the first does not stop the second;
    // failures are dropped silently.
    try {
        TIniFile ini(ProgramHome::resolveForWrite(kIni));
        // Items and products compare against the widths read at creation, so an untouched section
        // is not rewritten.
        gravaSecao(ini, QStringLiteral("MEDIDA"), kChavesItens, RxDBGrid55, medida_);
        gravaSecao(ini, QStringLiteral("MEDIDAProd"), kChavesProdutos, RxDBGridProduto, medidaProd_);
    } catch (const std::exception&) {
    }
    try {
        TIniFile grid(ProgramHome::resolveForWrite(kConfigGrid));
        // The list grid passes no read widths, so each of its keys is checked one by one on every
        // close.
        gravaSecao(grid, QStringLiteral("GRIDCONSULTAVEN"), kChavesLista, RxDBGrid2, {});
    } catch (const std::exception&) {
    }
}

// The closing dialog searches customers by CPF, CNPJ or telephone on the raw digits while its
// option is chosen; the masks come back when the sale form is left.
void TFrmVenda::mascarasCliente(bool tira)
{
    // With `tira` false all four masks are put back; with it true only the mask of the field whose
    // radio button is checked in an open closing dialog is removed. Activation removes and
    // deactivation restores.
    TADOQuery* cliente = DM()->QuCliente;
    if (!tira) {
        for (const auto& m : kMascarasCliente)
            if (TField* f = cliente->FindField(QLatin1String(m.first)))
                f->setEditMask(QLatin1String(m.second));
        return;
    }
    QWidget* fecha = nullptr;
    // If several forms share the name, the last one found is used.
    for (TForm* f : TForm::forms())
        if (f->objectName() == QLatin1String("FrmVendaFecha"))
            fecha = f;
    if (!fecha)
        return;
    for (int i = 0; i < kMascarasCliente.size(); ++i) {
        // RadioButton3 to RadioButton6 pair with CPFCLI, CNPCLI, TELCLI and CELCLI in that order.
        auto* r = fecha->findChild<QRadioButton*>(QStringLiteral("RadioButton%1").arg(i + 3));
        if (r && r->isChecked())
            if (TField* f = cliente->FindField(QLatin1String(kMascarasCliente.at(i).first)))
                f->setEditMask(QString());
    }
}

void TFrmVenda::abreConfiguracoes()
{
    // The dialog opens after ChecaPermissao whatever it returns; only an exception from it would
    // stop the dialog.
    if (TFrmPrincipal* principal = FrmPrincipal())
        principal->ChecaPermissao(QStringLiteral("ConfGeral"));
    TFrmVendaConfig dialogo(this);
    dialogo.ShowModal();
}

void TFrmVenda::buildItens(QWidget* pai)
{
    // The item grid, the product grid and the photo share grid cell (0, 0); modoBusca shows the
    // product grid over the items, and the photo is added last so it can cover both.
    TDM* dm = DM();
    auto* v = static_cast<QVBoxLayout*>(pai->layout());

    auto* meio = new QWidget(pai);
    auto* mg = new QGridLayout(meio);
    mg->setContentsMargins(0, 0, 0, 0);
    RxDBGrid55 = new TDBGrid(meio, QStringLiteral("RxDBGrid55"));
    RxDBGrid55->setDataSource(dm->DsVendaProd);
    RxDBGrid55->setReadOnly(true);
    // The first five columns follow kChavesItens' order; 5 and 6 are the batch columns.
    RxDBGrid55->setColumns({{QStringLiteral("IDENPRO"), QStringLiteral("Cód. Fábrica"), 150},
                            {QStringLiteral("DESPRO"), QStringLiteral("Descrição  « Clique »"), 760},
                            {QStringLiteral("QTDPRO"), QStringLiteral("Qtd."), 80},
                            {QStringLiteral("PREPRO"), QStringLiteral("Preço"), 95},
                            {QStringLiteral("TOTPRO"), QStringLiteral("Total"), 95},
                            {QStringLiteral("NUMLOT"), QStringLiteral("Nº Lote"), 110},
                            {QStringLiteral("VALLOT"), QStringLiteral("Validade"), 95}});
    RxDBGrid55->installEventFilter(this);
    RxDBGrid55->horizontalHeader()->setSectionsClickable(true);
    // A header click reorders the items through OrdenaItens, which ignores the batch columns.
    bind(RxDBGrid55->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { OrdenaItens(c); });
    mg->addWidget(RxDBGrid55, 0, 0);
    RxDBGridProduto = new TDBGrid(meio, QStringLiteral("RxDBGridProduto"));
    RxDBGridProduto->setDataSource(dm->DsProduto);
    RxDBGridProduto->setReadOnly(true);
    RxDBGridProduto->setSelectionBehavior(QAbstractItemView::SelectRows);
    RxDBGridProduto->setColumns({{QStringLiteral("IDEPRO"), QStringLiteral("Cód. Fáb/Barras"), 150},
                                 {QStringLiteral("DESPRO"), QStringLiteral("Descrição"), 560},
                                 {QStringLiteral("Unidade"), QStringLiteral("UN"), 45},
                                 {QStringLiteral("QTDPRO"), QStringLiteral("Qtd."), 80},
                                 {QStringLiteral("PREPRO"), QStringLiteral("Preço"), 95},
                                 {QStringLiteral("ATAPRO"), QStringLiteral("P. Atacado"), 95},
                                 {QStringLiteral("MARPRO"), QStringLiteral("Marca"), 110},
                                 {QStringLiteral("PARTILEIRA"), QStringLiteral("Localização"), 110}});
    RxDBGridProduto->OddRowColor = QColor(255, 217, 217);
    // The delegate reads stock from dm->QuProduto, the query behind DsProduto.
    RxDBGridProduto->setItemDelegate(new GradeProdutoDelegate(RxDBGridProduto, dm->QuProduto));
    RxDBGridProduto->installEventFilter(this);
    // A double-click takes the product and moves focus to the quantity; Enter in the grid moves it
    // to the description instead.
    bind(RxDBGridProduto, &TDBGrid::cellDoubleClicked, this, [this](int, int) { ProdutoEscolhido(true); });
    mg->addWidget(RxDBGridProduto, 0, 0);
    // Both grids get the same three context-menu actions, so the font dialog and photos work from
    // either.
    for (TDBGrid* grade : {RxDBGrid55, RxDBGridProduto}) {
        grade->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto* mostrar = new QAction(QStringLiteral("Mostrar Foto"), grade);
        mostrar->setObjectName(QStringLiteral("MostrarFoto1"));
        auto* sistema = new QAction(QStringLiteral("Mostrar Foto no Windows"), grade);
        sistema->setObjectName(QStringLiteral("MostrarFotonoWindows1"));
        auto* fonte = new QAction(QStringLiteral("Configurar Fonte"), grade);
        fonte->setObjectName(QStringLiteral("ConfigurarFonte1"));
        grade->addAction(mostrar);
        grade->addAction(sistema);
        grade->addAction(fonte);
        bind(fonte, &QAction::triggered, this, [this] {
            TFrmAlteraFonte dialogo(this);
            dialogo.ShowModal();
        });
        bind(mostrar, &QAction::triggered, this, [this] { MostraFotoDoMenu(false); });
        bind(sistema, &QAction::triggered, this, [this] { MostraFotoDoMenu(true); });
    }
    Image1 = new QLabel(meio);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->hide();
    mg->addWidget(Image1, 0, 0);
    v->addWidget(meio, 1);

    cxDBNavigator2 = new TDBNavigator(pai, QStringLiteral("cxDBNavigator2"));
    cxDBNavigator2->setDataSource(dm->DsVendaProd);
    cxDBNavigator2->setVisibleButtons({TDBNavigator::nbInsert, TDBNavigator::nbDelete, TDBNavigator::nbEdit, TDBNavigator::nbPost,
                                       TDBNavigator::nbCancel, TDBNavigator::nbRefresh});
    // The Refresh button is used for the A4 print; its hint is set before BotoesDoNavegador and
    // the others after.
    cxDBNavigator2->setHint(TDBNavigator::nbRefresh, QStringLiteral("Imprime Folha A4"));
    venda::BotoesDoNavegador(cxDBNavigator2, Impressao);
    cxDBNavigator2->setHint(TDBNavigator::nbInsert, QStringLiteral("Novo Item {F5}"));
    cxDBNavigator2->setHint(TDBNavigator::nbDelete, QStringLiteral("Excluir Item {F8}"));
    cxDBNavigator2->setHint(TDBNavigator::nbEdit, QStringLiteral("Alterar {F7}"));
    cxDBNavigator2->setHint(TDBNavigator::nbPost, QStringLiteral("Gravar Item {F6}"));
    cxDBNavigator2->setHint(TDBNavigator::nbCancel, QStringLiteral("Cancelar Item {Esc}"));
    // Every button is handled here and `handled` is set first, so the navigator's own dataset
    // action never runs; saving, deleting and cancelling all go through this form's checks.
    cxDBNavigator2->OnButtonClick = [this](int button, bool& handled) {
        handled = true;
        switch (button) {
        case TDBNavigator::nbInsert: NovoItem(); break;
        case TDBNavigator::nbDelete: ExcluiItem(); break;
        case TDBNavigator::nbEdit: AlteraItem(); break;
        case TDBNavigator::nbPost: GravaItem(); break;
        case TDBNavigator::nbCancel: CancelaItem(); break;
        case TDBNavigator::nbRefresh: Impressao->ImprimeA4(); break;
        default: break;
        }
    };

    auto* entrada = new QWidget(pai);
    entrada->setObjectName(QStringLiteral("PanelEntrada"));
    auto* eg = new QGridLayout(entrada);
    eg->setContentsMargins(0, 0, 0, 0);
    eg->addWidget(new QLabel(QStringLiteral("Cód.Fab/Barras"), entrada), 0, 0);
    eg->addWidget(new QLabel(QStringLiteral("Descrição"), entrada), 0, 1);
    EditIDEPRO = new QLineEdit(entrada);
    EditIDEPRO->setObjectName(QStringLiteral("EditIDEPRO"));
    EditDESPRO = new QLineEdit(entrada);
    EditDESPRO->setObjectName(QStringLiteral("EditDESPRO"));
    EditDESPRO->setToolTip(QStringLiteral("Descrição Produto"));
    DbIDEPRO = new TDBEdit(entrada, QStringLiteral("DbIDEPRO"), dm->DsVendaProd, QStringLiteral("IDENPRO"));
    DbIDEPRO->setReadOnly(true);
    DbDESPRO = new TDBEdit(entrada, QStringLiteral("DbDESPRO"), dm->DsVendaProd, QStringLiteral("DESPRO"));
    DbDESPRO->setReadOnly(true);
    // The entry fields get a font 1.3 times larger and bold; a FONTEVEN setting later replaces
    // only the point size.
    QFont grande = EditIDEPRO->font();
    grande.setPointSizeF(grande.pointSizeF() * 1.3);
    grande.setBold(true);
    for (QWidget* w : std::initializer_list<QWidget*>{EditIDEPRO, EditDESPRO, DbIDEPRO, DbDESPRO}) {
        w->setFont(grande);
        w->installEventFilter(this);
    }
    // Each edit shares its cell with a read-only field; modoBusca shows one of each pair.
    eg->addWidget(EditIDEPRO, 1, 0);
    eg->addWidget(DbIDEPRO, 1, 0);
    eg->addWidget(EditDESPRO, 1, 1);
    eg->addWidget(DbDESPRO, 1, 1);
    eg->setColumnStretch(0, 1);
    eg->setColumnStretch(1, 3);
    cxButton10 = botao(entrada, "cxButton10", QStringLiteral("Procurar"), QStringLiteral("Procurar {F3}"));
    cxButton2 = botao(entrada, "cxButton2", QStringLiteral("Produto"), QStringLiteral("Consulta Produto"));
    cxButtonProduto = botao(entrada, "cxButtonProduto", QStringLiteral("Listar"), QStringLiteral("Listar Produtos"));
    cxButtonSetaBaixo = botao(entrada, "cxButtonSetaBaixo", QStringLiteral("Todos"));
    eg->addWidget(cxButton10, 1, 2);
    eg->addWidget(cxButton2, 1, 3);
    eg->addWidget(cxButtonProduto, 1, 4);
    eg->addWidget(cxButtonSetaBaixo, 1, 5);
    bind(cxButton10, &QPushButton::clicked, this, [this] { Procurar(); });
    bind(cxButton2, &QPushButton::clicked, this, [this] {
        // Only an edit of an existing item is cancelled before the product register opens; a new
        // row in insert stays.
        if (DM()->QuVendaProd->State() == dsEdit)
            CancelaItem();
        FormCatalog::instance().openItem(QStringLiteral("Produtos1"));
    });
    // The Listar button toggles: during an edit it cancels; with the product grid showing it
    // cancels and returns to the read-only fields; otherwise it enters search mode.
    bind(cxButtonProduto, &QPushButton::clicked, this, [this] {
        if (vendaFechada())
            return;
        if (DM()->QuVendaProd->State() == dsEdit) {
            CancelaItem();
            return;
        }
        if (RxDBGridProduto->isVisible()) {
            CancelaItem();
            DbIDEPRO->setFocus();
        } else {
            modoBusca(true);
            EditIDEPRO->setFocus();
        }
    });
    bind(cxButtonSetaBaixo, &QPushButton::clicked, this, [this] { ListaCompleta(); });
    bind(EditIDEPRO, &QLineEdit::textChanged, this, [this] {
        // The search field is recorded only when the user types; text set by code, with no focus,
        // leaves it alone.
        if (EditIDEPRO->hasFocus())
            campoBusca_ = QStringLiteral("IDEPRO");
        // With VENDACONFBUSCA "S" nothing searches while typing; the search runs on Enter in
        // CodigoEnter or DescricaoEnter.
        if (!sim(cfg(QStringLiteral("VENDACONFBUSCA"))) && !EditIDEPRO->text().isEmpty()) {
            if (!RxDBGridProduto->isVisible() && DM()->QuVendaProd->State() == dsInsert) {
                RxDBGridProduto->show();
                cxButtonSetaBaixo->show();
            }
            agendaBusca(true);
        }
    });
    bind(EditDESPRO, &QLineEdit::textChanged, this, [this] {
        if (EditDESPRO->hasFocus())
            campoBusca_ = QStringLiteral("DESPRO");
        // Example: with minimoDescricao_ 2, "ab" has size 2 and starts no search, while "abc"
        // does.
        if (!sim(cfg(QStringLiteral("VENDACONFBUSCA"))) && EditDESPRO->text().size() > minimoDescricao_) {
            if (!RxDBGridProduto->isVisible() && DM()->QuVendaProd->State() == dsInsert) {
                RxDBGridProduto->show();
                cxButtonSetaBaixo->show();
            }
            agendaBusca(false);
        }
    });

    auto* rodape = new QWidget(pai);
    rodape->setObjectName(QStringLiteral("PanelRodape"));
    auto* rg = new QGridLayout(rodape);
    rg->setContentsMargins(0, 0, 0, 0);
    dxDBSpinEdit1 = new TDBEdit(rodape, QStringLiteral("dxDBSpinEdit1"), dm->DsVendaProd, QStringLiteral("QTDPRO"));
    fcCalcEdit1 = new TDBEdit(rodape, QStringLiteral("fcCalcEdit1"), dm->DsVendaProd, QStringLiteral("PREPRO"));
    fcCalcEdit2 = new TDBEdit(rodape, QStringLiteral("fcCalcEdit2"), dm->DsVendaProd, QStringLiteral("TOTPRO"));
    fcCalcEdit2->setReadOnly(true);
    EditTotalGeral = mostrador(rodape, "EditTotalGeral");
    DBEditUnidade = new TDBEdit(rodape, QStringLiteral("DBEditUnidade"), dm->DsVendaProd, QStringLiteral("UN"));
    DBEditUnidade->setReadOnly(true);
    DBEditLocal = new TDBEdit(rodape, QStringLiteral("DBEditLocal"), dm->DsProduto, QStringLiteral("PARTILEIRA"));
    DBEditLocal->setReadOnly(true);
    DBEditEstoque = new TDBEdit(rodape, QStringLiteral("DBEditEstoque"), dm->DsProduto, QStringLiteral("QTDPRO"));
    DBEditEstoque->setReadOnly(true);
    QFont total = EditTotalGeral->font();
    total.setPointSizeF(total.pointSizeF() * 1.8);
    total.setBold(true);
    for (QWidget* w : std::initializer_list<QWidget*>{dxDBSpinEdit1, fcCalcEdit1, fcCalcEdit2, EditTotalGeral})
        w->setFont(total);
    const QList<QPair<QString, QWidget*>> campos = {
        {QStringLiteral("Quantidade"), dxDBSpinEdit1}, {QStringLiteral("Preço Unit."), fcCalcEdit1},
        {QStringLiteral("Total"), fcCalcEdit2},        {QStringLiteral("Total Geral"), EditTotalGeral},
        {QStringLiteral("UN"), DBEditUnidade},         {QStringLiteral("Localização"), DBEditLocal},
        {QStringLiteral("Estoque"), DBEditEstoque},
    };
    int col = 0;
    for (const auto& [rotulo, w] : campos) {
        auto* l = new QLabel(rotulo, rodape);
        if (w == DBEditEstoque)
            lblEstoque_ = l;
        rg->addWidget(l, 0, col);
        rg->addWidget(w, 1, col);
        // The first four fields (quantity, price, total, grand total) stretch three times as much
        // as the rest.
        rg->setColumnStretch(col, col < 4 ? 3 : 1);
        ++col;
    }
    rg->addWidget(cxDBNavigator2, 1, col);
    rg->addWidget(Documentos->PainelDados(rodape), 1, col + 1);
    dxDBSpinEdit1->installEventFilter(this);
    fcCalcEdit1->installEventFilter(this);
    // The item total follows the price and quantity while an item is pending. Writing TOTPRO
    // raises this signal again with TOTPRO, which stops at the name check, and the inequality test
    // avoids needless writes. Example: price 2.50 and quantity 3 give 7.50; no rounding is applied
    // here, while FechaVenda rounds to the cent.
    bind(dm->DsVendaProd, &TDataSource::recordChanged, this, [this](TField* field) {
        if (!field || !itemEditando())
            return;
        const QString n = field->FieldName().toUpper();
        if (n != QLatin1String("QTDPRO") && n != QLatin1String("PREPRO"))
            return;
        const Currency total = itf(QStringLiteral("PREPRO"))->AsCurrency() * Currency::fromDouble(itf(QStringLiteral("QTDPRO"))->AsFloat());
        if (itf(QStringLiteral("TOTPRO"))->AsCurrency() != total)
            itf(QStringLiteral("TOTPRO"))->setAsCurrency(total);
    });
    v->addWidget(entrada);
    v->addWidget(rodape);
}

// ---------------------------------------------------------------- small helpers

QString TFrmVenda::cfg(const QString& coluna) const { return ConfigTexto(coluna); }

// FieldByName is used without checks, so the field names passed in must exist on the sale, item
// and product queries.
TField* TFrmVenda::vf(const QString& nome) const { return DM()->QuVenda->FieldByName(nome); }
TField* TFrmVenda::itf(const QString& nome) const { return DM()->QuVendaProd->FieldByName(nome); }
TField* TFrmVenda::pf(const QString& nome) const { return DM()->QuProduto->FieldByName(nome); }

bool TFrmVenda::temVenda() const { return telas::temDocumento(DM()->QuVenda, QStringLiteral("CODVEN")); }

bool TFrmVenda::itemEditando() const { return telas::pendente(DM()->QuVendaProd); }

bool TFrmVenda::vendaFechada() const
{
    // Closed when the sale row says "S" or when the process flag does, which FechaVenda sets as
    // soon as the dialog reports closing.
    return (temVenda() && sim(vf(QStringLiteral("FECHADA"))->AsString())) || sim(estado().vendaFechada);
}

bool TFrmVenda::AlteracaoPendente() const
{
    return itemEditando();
}

void TFrmVenda::exigeAberta()
{
    // FATURADO users may change closed sales; anyone else gets the message and Abort() stops the
    // calling method.
    if (!Session::current().granted(QStringLiteral("FATURADO")) && vendaFechada()) {
        ShowMessage(kFechada);
        Abort();
    }
}

void TFrmVenda::abreVenda(const QString& where, const QVariant& valor)
{
    // QuVenda's SQL is rewritten each time; the :valor parameter is bound only when a valid value
    // is given, so a clause without it passes none.
    TADOQuery* v = DM()->QuVenda;
    v->Close();
    v->SQL.Clear();
    v->SQL.Add(QStringLiteral("select * from venda"));
    v->SQL.Add(where);
    if (valor.isValid())
        v->ParamByName(QStringLiteral("valor")).setValue(valor);
    v->Open();
    // The items and instalments are only opened if closed, never reopened here.
    if (!DM()->QuVendaProd->Active())
        DM()->QuVendaProd->Open();
    if (!DM()->QuVendaVenc->Active())
        DM()->QuVendaVenc->Open();
}

void TFrmVenda::abreVendaPorCodigo(qint64 codven)
{
    // Example: code 120 opens "select * from venda where codven = :valor" with 120 bound.
    abreVenda(QStringLiteral("where codven = :valor"), codven);
}

void TFrmVenda::contaItens()
{
    // Counts the loaded item rows, 0 when the items query is closed.
    EditNItens->setText(QString::number(DM()->QuVendaProd->Active() ? DM()->QuVendaProd->RecordCount() : 0));
}

void TFrmVenda::restauraListaProdutos()
{
    // The full list of visible products by description, narrowed to stock above zero when LISTAVEN
    // is on.
    TADOQuery* p = DM()->QuProduto;
    p->Close();
    p->SQL.Clear();
    p->SQL.Add(QStringLiteral("select * from produto"));
    p->SQL.Add(filtroEstoque_.isEmpty() ? QStringLiteral("where invisivel = \"N\"") : QStringLiteral("where invisivel = \"N\" and qtdpro > 0"));
    p->SQL.Add(QStringLiteral("order by produto.despro"));
    p->Open();
}

void TFrmVenda::leConfiguracoes()
{
    // Read on every activation, so changes made in the settings dialogs apply the next time the
    // window is activated.
    TIniFile ini(kIni);
    const QString s = QStringLiteral("CONFIGURACOES");
    estado().imprimeCompleto = sim(ini.ReadString(s, QStringLiteral("IMPRIMECOMPLETO"), QString())) ? QStringLiteral("S") : QStringLiteral("N");
    // Only the exact "PRECO" chooses price mode for scale labels; anything else means quantity.
    modoBalanca_ = ini.ReadString(s, QStringLiteral("CONFIGBALANCA"), QString()) == QLatin1String("PRECO") ? QStringLiteral("PRECO") : QStringLiteral("QTD");
    balancaAtiva_ = sim(ini.ReadString(s, QStringLiteral("ATIVABALANCA"), QString())) ? QStringLiteral("S") : QStringLiteral("N");
}

// ---------------------------------------------------------------- look and modes

void TFrmVenda::AtualizaSituacao()
{
    const bool aberta = !vendaFechada();
    // The sale row goes into edit by itself on open sales, or on closed ones for FATURADO users.
    DM()->DsVenda->setAutoEdit(aberta || Session::current().granted(QStringLiteral("FATURADO")));
    // The text's colour through the palette: a style sheet would give the fields the program's
    // base font back and undo the larger screen's scaling.
    const QColor cor = aberta ? QColor(0, 128, 0) : QColor(255, 0, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{DBEdit1, DBEdit3, EditQtdTotal, EditNItens, EditTotalBruto, EditTotalGeral, DBEditDESVEN,
                                                      DBEditVDESCVEN}) {
        QPalette paleta = w->palette();
        paleta.setColor(QPalette::Text, cor);
        w->setPalette(paleta);
    }
    // The "Fechada" caption is also what the callback given to the print and document helpers
    // tests.
    cxButton7->setText(aberta ? QStringLiteral("&Fechar (F2)") : QStringLiteral("Fechada"));
    cxButton7->setToolTip(cxButton7->text());
    cxButton7->setIcon(aberta ? QIcon() : GlifoDaAjuda(QStringLiteral("Check4.bmp")));
    mostraTotais();
}

void TFrmVenda::modoBusca(bool busca)
{
    // Search mode shows the editable edits and the product grid; otherwise the item's read-only
    // fields. The stock field shows in search mode and while a new item is being inserted.
    EditIDEPRO->setVisible(busca);
    EditDESPRO->setVisible(busca);
    DbIDEPRO->setVisible(!busca);
    DbDESPRO->setVisible(!busca);
    RxDBGridProduto->setVisible(busca);
    cxButtonSetaBaixo->setVisible(busca);
    DBEditEstoque->setVisible(busca || DM()->QuVendaProd->State() == dsInsert);
    // isVisibleTo the parent stays true even while the window itself is hidden, so the label
    // follows the field's own setting.
    lblEstoque_->setVisible(DBEditEstoque->isVisibleTo(DBEditEstoque->parentWidget()));
    if (busca) {
        // Signals are blocked while clearing, so clearing neither schedules a search nor changes
        // the search field.
        const QSignalBlocker b1(EditIDEPRO);
        const QSignalBlocker b2(EditDESPRO);
        EditIDEPRO->clear();
        EditDESPRO->clear();
        Image1->hide();
    }
}

void TFrmVenda::mostraTotais()
{
    // With no sale the totals read 0.
    if (!temVenda()) {
        for (QLineEdit* e : {EditQtdTotal, EditTotalBruto, EditTotalGeral})
            e->setText(QStringLiteral("0"));
        contaItens();
        return;
    }
    // While soltos_ is set the stored totals may lag behind the items; totais() writes the
    // on-screen values directly then.
    if (soltos_)
        return;
    EditQtdTotal->setText(FormatFloat(QStringLiteral("#0.000"), vf(QStringLiteral("QTDVEN"))->AsFloat()));
    EditTotalBruto->setText(FormatFloat(QStringLiteral("#,##0.00"), vf(QStringLiteral("VBRUTOVEN"))->AsCurrency()));
    EditTotalGeral->setText(FormatFloat(QStringLiteral("#,##0.00"), vf(QStringLiteral("VLRVEN"))->AsCurrency()));
    contaItens();
}

// The item sums of the current sale.
struct Somas {
    // Sums read straight from the database for one sale: total quantity, total value and the
    // number of items.
    double qtd = 0;
    Currency vlr;
    int itens = 0;
};

static Somas somasDaVenda(qint64 codven)
{
    TADOQuery soma(nullptr, DM()->Connect);
    // coalesce makes a sale without items sum to 0 instead of null.
    soma.SQL.Add(QStringLiteral("select coalesce(sum(qtdpro), 0) as SomaQtd, coalesce(sum(totpro), 0) as SomaVlr, count(*) as n from vendaprod where codven = :c"));
    soma.ParamByName(QStringLiteral("c")).setValue(codven);
    soma.Open();
    return {soma.FieldByName(QStringLiteral("SomaQtd"))->AsFloat(), Currency::fromDouble(soma.FieldByName(QStringLiteral("SomaVlr"))->AsFloat()),
            soma.FieldByName(QStringLiteral("n"))->AsInteger()};
}

void TFrmVenda::religa(bool gravar, bool ignoraErro)
{
    // Leaves soltos_ mode. The sale row gets the item sums only when `gravar` is set, a sale is
    // open and soltos_ was on; otherwise only the display is refreshed.
    if (itemEditando())
        DM()->QuVendaProd->Cancel();
    modoBusca(false);
    const bool estavamSoltos = soltos_;
    soltos_ = false;
    if (!gravar || !temVenda() || !estavamSoltos) {
        mostraTotais();
        return;
    }
    TADOQuery* v = DM()->QuVenda;
    const Somas s = somasDaVenda(vf(QStringLiteral("CODVEN"))->AsLargeInt());
    try {
        if (v->State() == dsBrowse)
            v->Edit();
        vf(QStringLiteral("VBRUTOVEN"))->setAsCurrency(s.vlr);
        // VLRVEN is the item sum plus the stored adjustment. Example: items 100.00 and VDESCVEN
        // -5.00 give 95.00.
        vf(QStringLiteral("VLRVEN"))->setAsCurrency(s.vlr + vf(QStringLiteral("VDESCVEN"))->AsCurrency());
        vf(QStringLiteral("QTDVEN"))->setAsFloat(s.qtd);
        v->Post();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception&) {
        // Any error other than Abort cancels the row; with ignoraErro it is swallowed, otherwise
        // it reaches the caller.
        if (v->State() != dsBrowse)
            v->Cancel();
        if (!ignoraErro)
            throw;
    }
    mostraTotais();
}

void TFrmVenda::totais()
{
    // Recomputes after each item change: the adjustment is the item sum times DESVEN percent,
    // rounded to the cent. Example: sum 200.00 and DESVEN -10 give VDESCVEN -20.00 and VLRVEN
    // 180.00.
    const qint64 codven = vf(QStringLiteral("CODVEN"))->AsLargeInt();
    const Somas s = somasDaVenda(codven);
    const double desven = vf(QStringLiteral("DESVEN"))->AsFloat();
    const Currency ajuste = round2(Currency::fromDouble(s.vlr.toDouble() * desven / 100.0));
    EditNItens->setText(QString::number(s.itens));
    // In soltos_ mode the figures are only shown; nothing is written to the sale.
    if (soltos_) {
        EditTotalGeral->setText(FormatFloat(QStringLiteral("#,##0.00"), s.vlr + ajuste));
        EditTotalBruto->setText(FormatFloat(QStringLiteral("#,##0.00"), s.vlr));
        EditQtdTotal->setText(FormatFloat(QStringLiteral("#0.000"), s.qtd));
        return;
    }
    TADOQuery* v = DM()->QuVenda;
    try {
        if (v->State() == dsBrowse)
            v->Edit();
        vf(QStringLiteral("QTDVEN"))->setAsFloat(s.qtd);
        vf(QStringLiteral("VDESCVEN"))->setAsCurrency(ajuste);
        vf(QStringLiteral("VLRVEN"))->setAsCurrency(s.vlr + ajuste);
        vf(QStringLiteral("VBRUTOVEN"))->setAsCurrency(s.vlr);
        v->Post();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception&) {
        if (v->State() != dsBrowse)
            v->Cancel();
        // On failure the sale is reopened so the screen drops the unsaved row, then Abort ends the
        // caller after the message.
        abreVendaPorCodigo(codven);
        MessageBox(kErroAlteracao, QStringLiteral("Informação"), mb::OK + mb::IconInformation);
        Abort();
    }
    mostraTotais();
}

// ---------------------------------------------------------------- life of the window

qint64 TFrmVenda::vendaDoHistorico() const
{
    // While a customer picked in the customer register is pending, the sale chosen in a purchase
    // history: the current row of the shared sales history when it lists sales, else the sale
    // the customer's history left in the sale dataset (one of that customer's).
    const QString cliente = TFrmCliente::ClienteSelecionado();
    if (cliente.isEmpty())
        return 0;
    TDM* dm = DM();
    TADOQuery* historico = dm->QuProdutoDetalheVEN;
    // The history query counts only while it has rows and a non-null CODVEN field.
    if (historico->Active() && !historico->IsEmpty())
        if (TField* f = historico->FindField(QStringLiteral("CODVEN")); f && !f->IsNull())
            return f->AsLargeInt();
    TADOQuery* v = dm->QuVenda;
    // Otherwise the sale already loaded counts only when its customer is the one picked and it is
    // not being edited.
    if (v->Active() && !v->IsEmpty() && v->State() == dsBrowse && v->FindField(QStringLiteral("CODCLI"))
        && vf(QStringLiteral("CODCLI"))->AsString() == cliente)
        return vf(QStringLiteral("CODVEN"))->AsLargeInt();
    return 0;
}

void TFrmVenda::FormActivate()
{
    // While the batch picker is open this form's activation is ignored, so closing the picker does
    // not reload the sale under the item being entered.
    if (modal_)
        return;
    TDM* dm = DM();
    dm->DsVendaProd->setEnabled(true);
    dm->DsVendaVenc->setEnabled(true);
    // A TFrmNFSaida form returned by FormCatalog is closed.
    if (TForm* nf = FormCatalog::instance().openForm(QStringLiteral("TFrmNFSaida")))
        nf->Close();
    leConfiguracoes();

    // A product picked in the lookup is applied only while an item row is being inserted.
    if (dm->QuVendaProd->State() == dsInsert)
        if (auto escolhido = products::PickerResults::of(products::Picker::QuickSale).take(this)) {
            // Turns Brazilian number text into a double. Example: " 1.234,56 " becomes "1234.56",
            // then 1234.56.
            auto numero = [](const QString& t) { return t.trimmed().replace(u'.', QString()).replace(u',', u'.').toDouble(); };
            itf(QStringLiteral("CODPRO"))->setAsInteger(escolhido->CodPro.toInt());
            itf(QStringLiteral("IDENPRO"))->setAsString(escolhido->IdePro.left(18));
            itf(QStringLiteral("DESPRO"))->setAsString(escolhido->DesPro.left(120));
            itf(QStringLiteral("CODIGONCM"))->setAsString(escolhido->CodigoNCM.left(12));
            itf(QStringLiteral("EANTRIB"))->setAsString(escolhido->EANTrib.left(14));
            itf(QStringLiteral("EAN"))->setAsString(escolhido->EAN.left(14));
            itf(QStringLiteral("INFORMACAO"))->setAsString(escolhido->Informacao.left(100));
            itf(QStringLiteral("UN"))->setAsString(escolhido->Unidade.left(5));
            itf(QStringLiteral("CUSTOPRO"))->setAsFloat(numero(escolhido->Custo));
            itf(QStringLiteral("MARGEMPRO"))->setAsFloat(numero(escolhido->Margem));
            itf(QStringLiteral("PREPRO"))->setAsFloat(numero(escolhido->Preco));
            dm->QuProduto->Locate(QStringLiteral("CODPRO"), escolhido->CodPro.toInt());
            dxDBSpinEdit1->setFocus();
        }

    // When returning from the product lookup the item being entered stays and no sale is reopened.
    if (!sim(estado().consultaProdutoAberta)) {
        if (soltos_)
            religa(true, true);
        if (itemEditando())
            dm->QuVendaProd->Cancel();
        modoBusca(false);
        // When FormCatalog gives back a TFrmOrcamento form the remembered sale is forgotten, so
        // this workstation's newest sale opens instead.
        if (FormCatalog::instance().openForm(QStringLiteral("TFrmOrcamento")))
            estado().ultimaVendaAtiva.clear();
        // The purchase-history sale is looked for only on the data tab.
        const qint64 doHistorico = PageControl1->currentWidget() == TabSheet1 ? vendaDoHistorico() : 0;
        if (doHistorico > 0) {
            // A sale picked in the customer's purchase history.
            abreVendaPorCodigo(doHistorico);
        } else if (PageControl1->currentWidget() == TabSheet1) {
            bool ok = false;
            // An empty or non-numeric remembered code fails the conversion and falls through to
            // the newest sale.
            const qint64 ultima = estado().ultimaVendaAtiva.toLongLong(&ok);
            if (ok) {
                abreVendaPorCodigo(ultima);
            } else {
                // This workstation's newest sale; the newest of all when it has none.
                abreVenda(QStringLiteral("where upper(nomepc) = upper(:valor) order by codven desc limit 1"), host());
                if (!temVenda())
                    abreVenda(QStringLiteral("order by codven desc limit 1"));
            }
        } else {
            // The list keeps its own query; the details stay off while it shows.
            ligaDetalhes(false);
            // An empty list filter reopens the default list; otherwise the filter text is searched
            // again.
            if (Edit1->text().isEmpty())
                abreLista(venda::ListaPadrao(filtroLista()));
            else
                BuscaLista();
        }
    }
    if (!estado().vendaAbrir.isEmpty()) {
        bool ok = false;
        const qint64 codigo = estado().vendaAbrir.toLongLong(&ok);
        // The request is cleared before opening, so it is used once.
        estado().vendaAbrir.clear();
        if (ok)
            abreVendaPorCodigo(codigo);
    }
    // The instalments of a closed sale are refreshed, as the closing dialog may have changed them.
    if (vendaFechada() && dm->QuVendaVenc->Active())
        dm->QuVendaVenc->Refresh();
    mascarasCliente(true);
    estado().consultaProdutoAberta = QStringLiteral("N");
    // The process flag is set again from the sale finally shown.
    estado().vendaFechada = temVenda() && sim(vf(QStringLiteral("FECHADA"))->AsString()) ? QStringLiteral("S") : QStringLiteral("N");
    AtualizaSituacao();
}

void TFrmVenda::FormDeactivate()
{
    if (modal_)
        return;
    // The sale shown is remembered for the next activation, empty when none is open.
    estado().ultimaVendaAtiva = temVenda() ? vf(QStringLiteral("CODVEN"))->AsString() : QString();
    mascarasCliente(false);
    // Totals of an open sale are written on the data tab, except while the product lookup is out,
    // as the item being entered must survive it.
    if (!sim(estado().vendaFechada) && !sim(estado().consultaProdutoAberta) && PageControl1->currentWidget() == TabSheet1)
        religa(true, true);
}

void TFrmVenda::FormClose(TCloseAction& action)
{
    // The pending search is stopped first, so it cannot run while the window is closing.
    busca_->stop();
    buscaAgendada_ = false;
    GravaFiltro();
    DM()->DsVendaProd->setEnabled(true);
    DM()->DsVendaVenc->setEnabled(true);
    // The item edit is cancelled before totals are written.
    if (itemEditando())
        DM()->QuVendaProd->Cancel();
    if (!sim(estado().vendaFechada) && PageControl1->currentWidget() == TabSheet1)
        religa(true, true);
    gravaLarguras();
    TADOQuery* p = DM()->QuProduto;
    p->Close();
    // QuProduto goes back to its design SQL and is reopened for other forms before the window is
    // freed.
    DM()->RestoreDesignSQL(QStringLiteral("QuProduto"));
    p->Open();
    estado().ultimaVendaAtiva.clear();
    textoConsulta_.clear();
    vendaConsulta_.clear();
    action = caFree;
}

void TFrmVenda::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // F9, F12 and Alt+F4 work on either tab; the other keys only on the data tab. Setting key to 0
    // marks it as used.
    if (key == Qt::Key_F9) {
        PageControl1->setCurrentWidget(TabSheet1);
        key = 0;
        return;
    }
    if (key == Qt::Key_F12) {
        CancelaItem();
        PageControl1->setCurrentWidget(TabSheet2);
        key = 0;
        return;
    }
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
        return;
    }
    if (PageControl1->currentWidget() != TabSheet1)
        return;
    const int k = key;
    switch (k) {
    case Qt::Key_F1: key = 0; NovaVenda(); break;
    case Qt::Key_F2: key = 0; FechaVenda(); break;
    case Qt::Key_F3: key = 0; Procurar(); break;
    case Qt::Key_F4:
        key = 0;
        // F4 without Alt prints: A4 when this workstation's VENDARAPIDAFORMATO is "A4", the
        // receipt otherwise.
        venda::ConfigLocal(QStringLiteral("VENDARAPIDAFORMATO")) == QLatin1String("A4") ? Impressao->ImprimeA4() : Impressao->ImprimeCupom();
        break;
    case Qt::Key_F5: key = 0; NovoItem(); break;
    case Qt::Key_F6: key = 0; GravaItem(); break;
    case Qt::Key_F7: key = 0; AlteraItem(); break;
    case Qt::Key_F8: key = 0; ExcluiItem(); break;
    case Qt::Key_Escape: {
        QWidget* foco = QApplication::focusWidget();
        // Esc on the product grid, quantity or price is left to eventFilter, which takes those
        // widgets back to the search edit.
        if (foco == RxDBGridProduto || foco == dxDBSpinEdit1 || foco == fcCalcEdit1)
            break;
        key = 0;
        CancelaItem();
        break;
    }
    default: break;
    }
}

bool TFrmVenda::eventFilter(QObject* watched, QEvent* event)
{
    // Focus events always return false, so the widgets still receive them after the handling here.
    const auto tipo = event->type();
    if (watched == DBEdit3 && (tipo == QEvent::FocusIn || tipo == QEvent::FocusOut)) {
        // The sale date changes only for users who may delete and change closed sales.
        guarded([this, tipo] {
            if (tipo == QEvent::FocusIn) {
                if (itemEditando())
                    CancelaItem();
                // The date field opens only for users allowed to change the date and only with a
                // sale open.
                if (podeRedatar() && temVenda()) {
                    DBEdit3->setReadOnly(false);
                    if (DM()->QuVenda->State() == dsBrowse)
                        DM()->QuVenda->Edit();
                }
            } else if (podeRedatar() && !DBEdit3->ReadOnly()) {
                // UpdateRecord moves the typed date into the field before the row is posted.
                DBEdit3->UpdateRecord();
                if (DM()->QuVenda->State() == dsEdit)
                    DM()->QuVenda->Post();
                DBEdit3->setReadOnly(true);
            }
        });
        return false;
    }
    if (tipo == QEvent::FocusIn) {
        if (watched == EditIDEPRO || watched == EditDESPRO) {
            // Entering either search edit resets the full-list toggle, so ListaCompleta starts
            // again from a text search.
            listaCompleta_ = false;
            // Entering a search edit on a sale without items starts the first item and dates
            // the sale by it.
            if (!itemEditando() && DM()->QuVendaProd->Active() && DM()->QuVendaProd->IsEmpty() && !vendaFechada())
                guarded([this, watched] {
                    // Example: focus on a search edit with no sale starts a new sale; with a sale
                    // that has no items it dates the sale, appends the first item, and for the
                    // code edit enters search mode.
                    if (!temVenda()) {
                        NovaVenda();
                        return;
                    }
                    dataPeloPrimeiroItem();
                    insereItem();
                    if (watched == EditIDEPRO)
                        modoBusca(true);
                });
        } else if (watched == RxDBGrid55 && itemEditando()) {
            guarded([this] { CancelaItem(); });
        }
        return false;
    }
    if (tipo != QEvent::KeyPress)
        return false;
    auto* k = static_cast<QKeyEvent*>(event);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (watched == EditIDEPRO || watched == EditDESPRO) {
        auto* edit = static_cast<QLineEdit*>(watched);
        // Backspace on an empty edit opens the short product list, by code or by description
        // depending on the edit.
        if (k->key() == Qt::Key_Backspace && edit->text().isEmpty()) {
            guarded([this, edit] { abreProdutos(venda::ListaCurta(edit == EditIDEPRO)); });
            return true;
        }
        if (k->key() == Qt::Key_Down) {
            guarded([this] {
                // Any scheduled search runs at once, so the grid gets focus with results for the
                // latest text.
                BuscaPendente();
                RxDBGridProduto->show();
                cxButtonSetaBaixo->show();
                RxDBGridProduto->setFocus();
            });
            return true;
        }
        if (enter) {
            guarded([this, edit] {
                // Enter also forces the scheduled search first, so it acts on the text as typed.
                BuscaPendente();
                if (edit == EditIDEPRO)
                    CodigoEnter();
                else
                    DescricaoEnter();
            });
            return true;
        }
        return false;
    }
    if (watched == RxDBGridProduto) {
        if (enter) {
            guarded([this] { ProdutoEscolhido(false); });
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            QLineEdit* e = campoBusca_ == QLatin1String("DESPRO") ? EditDESPRO : EditIDEPRO;
            e->setFocus();
            e->selectAll();
            return true;
        }
        if (k->key() == Qt::Key_Down) {
            TADOQuery* p = DM()->QuProduto;
            // Down on the last row reloads the whole list for the current text, once per product,
            // then returns to it; ultimoExpandido_ stops the same last row from reloading again.
            if (p->Active() && !p->IsEmpty() && p->RecNo() == p->RecordCount()
                && pf(QStringLiteral("CODPRO"))->AsInteger() != ultimoExpandido_) {
                guarded([this] {
                    ultimoExpandido_ = pf(QStringLiteral("CODPRO"))->AsInteger();
                    const bool porCodigo = campoBusca_ == QLatin1String("IDEPRO");
                    abreProdutos(venda::MontaBusca(porCodigo ? venda::TipoBusca::ListaCodigo : venda::TipoBusca::ListaDescricao,
                                                   porCodigo ? EditIDEPRO->text() : EditDESPRO->text(), true, !filtroEstoque_.isEmpty()));
                    DM()->QuProduto->Locate(QStringLiteral("CODPRO"), ultimoExpandido_);
                });
                return true;
            }
        }
        return false;
    }
    if (watched == fcCalcEdit1 && enter) {
        // The typed price reaches the field before EnterNoPreco saves it.
        fcCalcEdit1->UpdateRecord();
        guarded([this] { EnterNoPreco(); });
        return true;
    }
    // Esc in quantity or price while inserting returns to the search edit and clears the product's
    // texts; CODPRO, quantity and price keep their values.
    if ((watched == dxDBSpinEdit1 || watched == fcCalcEdit1) && k->key() == Qt::Key_Escape && DM()->QuVendaProd->State() == dsInsert) {
        guarded([this] {
            RxDBGridProduto->show();
            cxButtonSetaBaixo->show();
            QLineEdit* e = campoBusca_ == QLatin1String("DESPRO") ? EditDESPRO : EditIDEPRO;
            e->setVisible(true);
            e->setFocus();
            e->selectAll();
            for (const char* campo : {"IDENPRO", "DESPRO", "CODIGONCM", "EANTRIB", "EAN", "INFORMACAO", "UN"})
                itf(QLatin1String(campo))->Clear();
        });
        return true;
    }
    // Delete on the sales list deletes the sale.
    if (watched == RxDBGrid2 && k->key() == Qt::Key_Delete) {
        guarded([this] { ExcluiVenda(); });
        return true;
    }
    if (watched == dxUltimos && enter) {
        guarded([this] { Listar(); });
        return true;
    }
    if (watched == RxDBGrid55 && k->key() == Qt::Key_Delete) {
        guarded([this] { ExcluiItem(); });
        return true;
    }
    if ((watched == DbIDEPRO || watched == DbDESPRO) && !vendaFechada()) {
        const int key = k->key();
        // Navigation keys, Ctrl chords, F keys, or an item already pending leave the read-only
        // fields alone.
        static const QList<int> ignoradas = {Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Shift, Qt::Key_End, Qt::Key_Control, Qt::Key_Alt,
                                             Qt::Key_CapsLock, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
        if (ignoradas.contains(key) || (k->modifiers() & Qt::ControlModifier) || (key >= Qt::Key_F1 && key <= Qt::Key_F35) || itemEditando())
            return false;
        // Any other key starts a new item in search mode and moves focus to the matching edit;
        // returning false sends that key to the read-only field, not to the edit.
        guarded([this, watched] {
            if (!temVenda()) {
                NovaVenda();
                return;
            }
            if (DM()->QuVendaProd->IsEmpty())
                dataPeloPrimeiroItem();
            insereItem();
            modoBusca(true);
            (watched == DbDESPRO ? EditDESPRO : EditIDEPRO)->setFocus();
        });
        return false;
    }
    return false;
}

// ---------------------------------------------------------------- the sale

void TFrmVenda::insereVenda()
{
    // With ATACADO on, the user is asked whether the customer is wholesale; otherwise atacadoValor
    // is left unset.
    const bool atacado = sim(cfg(QStringLiteral("ATACADO")));
    QVariant atacadoValor;
    if (atacado)
        atacadoValor = MessageBox(QStringLiteral("Cliente Atacadista ?"), QStringLiteral("Confirmação"), mb::YesNo) == MsgResult::Yes
                           ? QStringLiteral("S")
                           : QStringLiteral("N");
    // The salesperson: the user's own; else the current customer's when above 0; else 1.
    int vendedor = 1;
    // Example: a user whose CODVEN is "7" gives salesperson 7; with none and a customer whose
    // CODVEN is 0, the value stays 1.
    const QString doUsuario = Session::current().value(QStringLiteral("CODVEN"));
    if (!doUsuario.isEmpty() && doUsuario.toInt() > 0) {
        vendedor = doUsuario.toInt();
    } else if (DM()->QuCliente->Active() && !DM()->QuCliente->IsEmpty()) {
        const int doCliente = DM()->QuCliente->FieldByName(QStringLiteral("CODVEN"))->AsInteger();
        if (doCliente > 0)
            vendedor = doCliente;
    }
    TADOConnection& conn = *DM()->Connect;
    qint64 codven = 0;
    {
        // Two terminals opening a sale at once: the second waits for the first's insert and
        // then takes the number above it.
        TransactionGuard guard(conn);
        codven = data::nextKey(conn, QStringLiteral("venda"), QStringLiteral("CODVEN"));
        // The new sale starts open with customer, instalments and CODFLU at 1, every amount 0, and
        // this workstation's name.
        conn.Execute(QStringLiteral("insert into venda (CODVEN, DATVEN, HORAVEN, FECHADA, CODCLI, PARCELA, CODFLU, VBRUTOVEN, DESVEN, VDESCVEN, "
                                    "VLRVEN, QTDVEN, CODVENDEDOR, NOMEPC, ATACADO) values (:c, :d, :h, 'N', 1, 1, 1, 0, 0, 0, 0, 0, :v, :pc, :a)"),
                     {{QStringLiteral("c"), codven},
                      {QStringLiteral("d"), Clock::today()},
                      {QStringLiteral("h"), Clock::time()},
                      {QStringLiteral("v"), vendedor},
                      {QStringLiteral("pc"), host().left(50)},
                      {QStringLiteral("a"), atacadoValor}});
        guard.commit();
    }
    // The process flag is reset before reopening, so the new sale never counts as closed through
    // it.
    estado().vendaFechada = QStringLiteral("N");
    abreVendaPorCodigo(codven);
}

void TFrmVenda::NovaVenda()
{
    // Writes any pending totals and drops a pending item before deciding whether a new sale is
    // needed.
    EditNItens->setText(QStringLiteral("0"));
    if (soltos_)
        religa(true, true);
    if (itemEditando())
        DM()->QuVendaProd->Cancel();
    if (DM()->QuVendaProd->Active())
        DM()->QuVendaProd->Refresh();
    memoria_.Limpa();
    // This workstation's empty newest sale is reused: F1 twice leaves one sale.
    TADOQuery ultima(nullptr, DM()->Connect);
    ultima.SQL.Add(QStringLiteral("select nomepc FROM venda ORDER BY codven desc LIMIT 1"));
    ultima.Open();
    // Only when the newest sale in the table belongs to this workstation, the one loaded has no
    // items, and it is the highest code, is it reused. Example: sale 500 empty on this workstation
    // and F1 again stays on 500; if another workstation inserted 501, a new sale is made.
    const bool nossa = !ultima.Eof() && ultima.Fields(0)->AsString().compare(host(), Qt::CaseInsensitive) == 0;
    if (temVenda() && nossa && DM()->QuVendaProd->IsEmpty()) {
        TADOQuery maior(nullptr, DM()->Connect);
        maior.SQL.Add(QStringLiteral("select max(codven) from venda"));
        maior.Open();
        if (maior.Fields(0)->AsLargeInt() == vf(QStringLiteral("CODVEN"))->AsLargeInt()) {
            modoBusca(true);
            EditIDEPRO->setFocus();
            return;
        }
    }
    insereVenda();
    textoConsulta_.clear();
    vendaConsulta_.clear();
    modoBusca(true);
    EditIDEPRO->setFocus();
    // A fresh sale enters soltos_ mode: its totals show on screen and are written later by religa.
    soltos_ = true;
    for (QLineEdit* e : {EditQtdTotal, EditTotalBruto, EditTotalGeral})
        e->setText(QStringLiteral("0"));
    AtualizaSituacao();
}

void TFrmVenda::dataPeloPrimeiroItem()
{
    // Dates the sale by its first item with today's date and the current time; the time is stored
    // on a fixed date so only its time part varies.
    TADOQuery* v = DM()->QuVenda;
    if (v->State() == dsBrowse)
        v->Edit();
    vf(QStringLiteral("DATVEN"))->setAsDate(Clock::today());
    vf(QStringLiteral("HORAVEN"))->setAsDateTime(QDateTime(QDate(1899, 12, 30), Clock::time()));
    // A sale row without a customer gets the same defaults insereVenda writes.
    if (vf(QStringLiteral("CODCLI"))->IsNull()) {
        vf(QStringLiteral("FECHADA"))->setAsString(QStringLiteral("N"));
        for (const char* campo : {"CODCLI", "PARCELA", "CODFLU", "CODVENDEDOR"})
            vf(QLatin1String(campo))->setAsInteger(1);
        for (const char* campo : {"VBRUTOVEN", "DESVEN", "VDESCVEN", "VLRVEN"})
            vf(QLatin1String(campo))->setAsFloat(0);
    }
    v->Post();
}

void TFrmVenda::insereItem()
{
    // The Enter counter and previous quantity restart for each item; qtdAnterior_ 0 means
    // GravaItem moves the whole quantity.
    contadorEnter_ = 0;
    TADOQuery* it = DM()->QuVendaProd;
    it->Append();
    itf(QStringLiteral("QTDPRO"))->setAsFloat(1);
    qtdAnterior_ = 0;
}

void TFrmVenda::ExcluiVenda()
{
    // Leaves soltos_ mode without writing totals, as the sale may be about to go.
    if (soltos_)
        religa(false, true);
    exigeAberta();
    // Only the exact value "N" refuses; any other value, empty included, allows the delete.
    if (Session::current().value(QStringLiteral("VENDARAPIDA2")) == QLatin1String("N")) {
        ShowMessage(kSemExclusao);
        Abort();
    }
    if (!temVenda())
        return;
    // The question is asked twice; answering anything but Yes to either stops.
    for (int i = 0; i < 2; ++i)
        if (MessageBox(QStringLiteral("Confirma exclusão da venda?"), QStringLiteral("Aviso"), mb::YesNo) != MsgResult::Yes)
            return;
    if (itemEditando())
        DM()->QuVendaProd->Cancel();
    const qint64 codven = vf(QStringLiteral("CODVEN"))->AsLargeInt();
    const bool lote = sim(cfg(QStringLiteral("CONTROLELOTE")));
    const bool componentes = sim(cfg(QStringLiteral("PRODUCAO"))) && sim(cfg(QStringLiteral("PRODUCAOMOVVEN")));
    const bool moveEstoque = !sim(cfg(QStringLiteral("NAOMOVESTVEN")));
    TADOConnection& conn = *DM()->Connect;
    {
        // The sale goes whole or not at all: its items give their stock back, and its items,
        // instalments and open receivables leave with it. A settled receivable stops it first.
        TransactionGuard guard(conn);
        TADOQuery recebida(nullptr, &conn);
        // "for update" locks the receivables while they are checked; Abort inside the block leaves
        // without commit.
        recebida.SQL.Add(QStringLiteral("select count(*) from receber where codven = :c and conrec = 'S' for update"));
        recebida.ParamByName(QStringLiteral("c")).setValue(codven);
        recebida.Open();
        if (recebida.Fields(0)->AsInteger() > 0) {
            ShowMessage(kParcelaRecebida);
            Abort();
        }
        TADOQuery itens(nullptr, &conn);
        itens.SQL.Add(QStringLiteral("select CODPRO, QTDPRO, CODLOT, QTDLOT from vendaprod where codven = :c order by codaut desc for update"));
        itens.ParamByName(QStringLiteral("c")).setValue(codven);
        itens.Open();
        for (itens.First(); !itens.Eof(); itens.Next()) {
            const int codpro = itens.FieldByName(QStringLiteral("CODPRO"))->AsInteger();
            const double q = itens.FieldByName(QStringLiteral("QTDPRO"))->AsFloat();
            // Batch quantity goes back only for items that took it from a batch.
            if (lote && itens.FieldByName(QStringLiteral("QTDLOT"))->AsFloat() > 0)
                conn.Execute(QStringLiteral("UPDATE produtolote SET produtolote.qtdlot = produtolote.qtdlot + :q WHERE produtolote.codlot = :l"),
                             {{QStringLiteral("q"), q}, {QStringLiteral("l"), itens.FieldByName(QStringLiteral("CODLOT"))->AsInteger()}});
            if (componentes)
                movimentaComponentes(codpro, q, +1, QString());
            if (moveEstoque)
                conn.Execute(QStringLiteral("UPDATE produto SET produto.qtdpro = produto.qtdpro + :q, produto.MOBILEATUALIZA = 'S' WHERE produto.codpro = :p"),
                             {{QStringLiteral("q"), q}, {QStringLiteral("p"), codpro}});
        }
        // Rows go in this order: items, instalments, receivables, then the sale.
        for (const char* tabela : {"vendaprod", "vendavenc", "receber", "venda"})
            conn.Execute(QStringLiteral("delete from %1 where codven = :c").arg(QLatin1String(tabela)), {{QStringLiteral("c"), codven}});
        guard.commit();
    }
    if (lote && DM()->QuProdutoLote->Active())
        DM()->QuProdutoLote->Refresh();
    memoria_.Limpa();
    // After the delete the list tab reopens its list without a limit, while the data tab opens the
    // newest sale of any workstation.
    if (ListaVisivel()) {
        // The list stays a list, and a user tied to a salesperson keeps seeing only theirs.
        venda::FiltroLista f = filtroLista();
        f.limite = 0;
        abreLista(venda::ListaPadrao(f));
    } else {
        abreVenda(QStringLiteral("order by codven desc"));
    }
    textoConsulta_.clear();
    vendaConsulta_.clear();
    if (ListaVisivel()) {
        const QSignalBlocker b(Edit1);
        Edit1->clear();
    }
    contaItens();
    modoBusca(false);
    AtualizaSituacao();
}

void TFrmVenda::FechaVenda()
{
    // A pending item with a product is saved first; one without a product is left to CancelaItem
    // below.
    if (itemEditando() && itf(QStringLiteral("CODPRO"))->AsInteger() > 0)
        GravaItem();
    if (!temVenda())
        return;
    const Somas s = somasDaVenda(vf(QStringLiteral("CODVEN"))->AsLargeInt());
    // In soltos_ mode the stored VLRVEN may lag behind, so the item sum is used. A value of zero
    // or below refuses the closing.
    const Currency geral = soltos_ ? s.vlr : vf(QStringLiteral("VLRVEN"))->AsCurrency();
    if (!(geral > Currency())) {
        ShowMessage(QStringLiteral("Venda sem qualquer valor informado."));
        Abort();
    }
    // An empty GERATROCO is asked once and stored for all; QuConfig is reopened so cfg() sees the
    // answer.
    if (cfg(QStringLiteral("GERATROCO")).isEmpty()) {
        const bool troco = MessageBox(QStringLiteral("Gostaria que o sistema calcule e informe o troco ao usuário ?\r\n"
                                                     "(Está opção poderá ser alterada no menu Configuração/Geral)"),
                                      QStringLiteral("Aviso"), mb::YesNo)
                           == MsgResult::Yes;
        DM()->Connect->Execute(QStringLiteral("update config set geratroco = :g"), {{QStringLiteral("g"), troco ? QStringLiteral("S") : QStringLiteral("N")}});
        DM()->QuConfig->Close();
        DM()->QuConfig->Open();
    }
    exigeAberta();
    CancelaItem();
    // Every item total is the price times the quantity to the cent before the sale is closed.
    const qint64 codven = vf(QStringLiteral("CODVEN"))->AsLargeInt();
    {
        TADOConnection& conn = *DM()->Connect;
        TransactionGuard guard(conn);
        TADOQuery itens(nullptr, &conn);
        itens.SQL.Add(QStringLiteral("select CODAUT, PREPRO, QTDPRO, TOTPRO from vendaprod where codven = :c"));
        itens.ParamByName(QStringLiteral("c")).setValue(codven);
        itens.Open();
        for (itens.First(); !itens.Eof(); itens.Next()) {
            // Example: price 3.33 and quantity 3 give 9.99; a stored 9.989 rounds to 9.99 and is
            // left alone, while a stored 10.00 is rewritten.
            const Currency certo = round2(itens.FieldByName(QStringLiteral("PREPRO"))->AsCurrency()
                                          * Currency::fromDouble(itens.FieldByName(QStringLiteral("QTDPRO"))->AsFloat()));
            if (round2(itens.FieldByName(QStringLiteral("TOTPRO"))->AsCurrency()) != certo)
                conn.Execute(QStringLiteral("update vendaprod set totpro = :t where codaut = :k"),
                             {{QStringLiteral("t"), QVariant::fromValue(certo)}, {QStringLiteral("k"), itens.FieldByName(QStringLiteral("CODAUT"))->AsInteger()}});
        }
        guard.commit();
    }
    // Items are refreshed so the grid shows any corrected totals.
    DM()->QuVendaProd->Refresh();
    soltos_ = true;
    // soltos_ is forced on so religa writes the sums, and with ignoraErro off a failure to post
    // them stops the closing here.
    religa(true, false);
    // The closing dialog finds the sale in edit, as it posts the row itself.
    TADOQuery* v = DM()->QuVenda;
    if (v->State() == dsBrowse)
        v->Edit();
    const bool fechou = Fechamento ? Fechamento(*this) : false;
    // Whatever edit the dialog left is posted; a failure other than Abort cancels it.
    if (v->State() == dsEdit || v->State() == dsInsert) {
        try {
            v->Post();
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception&) {
            v->Cancel();
        }
    }
    if (temVenda())
        v->Refresh();
    // The flag follows the dialog's answer straight away, before the sale row is read again.
    if (fechou)
        estado().vendaFechada = QStringLiteral("S");
    AtualizaSituacao();
    // What follows the closing dialog, however it ended: the print or the NFC-e this workstation
    // is set to, else the after-save chooser for a finished sale.
    const bool emiteNFCe = sim(venda::ConfigLocal(QStringLiteral("VENDARAPIDAEMITENFC")));
    const bool imprime = sim(venda::ConfigLocal(QStringLiteral("VENDARAPIDASEMPREIMP"))) && !emiteNFCe;
    // NFC-e follows only when the workstation is set to emit it and the sale is not marked
    // CONFNFE; setting NFC-e also turns the automatic print off.
    const bool nfce = emiteNFCe && temVenda() && !sim(vf(QStringLiteral("CONFNFE"))->AsString());
    if (imprime)
        venda::ConfigLocal(QStringLiteral("VENDARAPIDAFORMATO")) == QLatin1String("A4") ? Impressao->ImprimeA4() : Impressao->ImprimeCupom();
    if (nfce)
        cxNFC->click();
    // A moment for what the print or the NFC-e started before the sale's state is shown again.
    if (EsperaFechamentoMs > 0) {
        QEventLoop espera;
        QTimer::singleShot(EsperaFechamentoMs, &espera, &QEventLoop::quit);
        espera.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (temVenda())
        AtualizaSituacao();
    // The final action runs only when the dialog closed the sale and neither a print nor an NFC-e
    // followed.
    if (!imprime && !nfce && fechou)
        Impressao->ExecutaAcaoFinal();
}

void TFrmVenda::Procurar()
{
    // During an edit the button acts as cancel.
    TADOQuery* it = DM()->QuVendaProd;
    if (it->State() == dsEdit) {
        it->Cancel();
        return;
    }
    if (!itemEditando()) {
        // Without a pending item a sale is ensured, dated and given a new row before the lookup
        // opens.
        if (!temVenda()) {
            NovaVenda();
            return;
        }
        exigeAberta();
        dataPeloPrimeiroItem();
        insereItem();
    }
    // Marks the lookup as open, so the next activation applies the product picked there to this
    // row instead of reopening the sale.
    estado().consultaProdutoAberta = QStringLiteral("S");
    modoBusca(false);
    DBEditEstoque->setVisible(it->State() == dsInsert);
    products::AbreConsultaProduto(this, products::Picker::QuickSale);
}

// ---------------------------------------------------------------- items

void TFrmVenda::NovoItem()
{
    // A new row nobody chose a product for (entering the code edit starts one) gives way to
    // the next; one with a product is saved first.
    if (DM()->QuVendaProd->State() == dsInsert && itf(QStringLiteral("CODPRO"))->AsInteger() < 1)
        DM()->QuVendaProd->Cancel();
    // A row that already has a product is saved before the next one.
    if (itemEditando())
        GravaItem();
    // With no sale, or one without a customer, a new sale is made outside soltos_ mode, so each
    // saved item writes the totals through totais().
    if (!temVenda() || vf(QStringLiteral("CODCLI"))->IsNull()) {
        insereVenda();
        soltos_ = false;
    }
    exigeAberta();
    if (DM()->QuVendaProd->IsEmpty())
        dataPeloPrimeiroItem();
    // An empty or closed product list is filled with the short list before searching.
    if (!DM()->QuProduto->Active() || DM()->QuProduto->IsEmpty())
        abreProdutos(venda::ListaCurta(false));
    insereItem();
    modoBusca(true);
    EditIDEPRO->setFocus();
}

void TFrmVenda::CancelaItem()
{
    // Drops any pending item, returns to the read-only fields and hides or updates the photo.
    if (itemEditando())
        DM()->QuVendaProd->Cancel();
    modoBusca(false);
    if (DbIDEPRO->isVisible())
        DbIDEPRO->setFocus();
    MostraFoto();
}

void TFrmVenda::AlteraItem()
{
    exigeAberta();
    TADOQuery* it = DM()->QuVendaProd;
    // An empty sale or an item already pending leaves AlteraItem without change.
    if (it->IsEmpty() || itemEditando())
        return;
    it->Edit();
    // The quantity before the edit is kept so GravaItem moves only the difference. Example: 5
    // changed to 8 takes 3 more from stock.
    qtdAnterior_ = itf(QStringLiteral("QTDPRO"))->AsFloat();
    const int codpro = itf(QStringLiteral("CODPRO"))->AsInteger();
    TADOQuery* p = DM()->QuProduto;
    // When the item's product is not in the list, it is loaded alone.
    if (!p->Active() || !p->Locate(QStringLiteral("CODPRO"), codpro)) {
        p->Close();
        p->SQL.Clear();
        p->SQL.Add(QStringLiteral("select * FROM produto"));
        p->SQL.Add(QStringLiteral("where invisivel = \"N\" and codpro = :b1"));
        p->SQL.Add(QStringLiteral("order by produto.despro limit 1"));
        p->ParamByName(QStringLiteral("b1")).setValue(codpro);
        p->Open();
    }
    // The stock memory is cleared for products that may not go negative, so the edit is checked
    // against fresh stock.
    if (!p->IsEmpty() && !sim(pf(QStringLiteral("ESTNEGATIVO"))->AsString()))
        memoria_.Limpa();
    if (!dxDBSpinEdit1->hasFocus() && !fcCalcEdit1->hasFocus())
        dxDBSpinEdit1->setFocus();
}

void TFrmVenda::exigeParcelasAbertas()
{
    // A closed sale's instalments are split again when its items change; a receivable already
    // settled would be rewritten under the customer's payment, so the change is refused first.
    if (!vendaFechada())
        return;
    // A closed sale with any settled receivable refuses item changes before they are made.
    TADOQuery recebida(nullptr, DM()->Connect);
    recebida.SQL.Add(QStringLiteral("select count(*) from receber where codven = :c and conrec = 'S'"));
    recebida.ParamByName(QStringLiteral("c")).setValue(vf(QStringLiteral("CODVEN"))->AsLargeInt());
    recebida.Open();
    if (recebida.Fields(0)->AsInteger() > 0) {
        ShowMessage(kParcelaRecebida);
        Abort();
    }
}

void TFrmVenda::redivideParcelas()
{
    // Only closed sales have their instalments split again; open ones are left alone.
    if (!vendaFechada())
        return;
    const qint64 codven = vf(QStringLiteral("CODVEN"))->AsLargeInt();
    TADOConnection& conn = *DM()->Connect;
    TransactionGuard guard(conn);
    TADOQuery parcelas(nullptr, &conn);
    parcelas.SQL.Add(QStringLiteral("select NUMVEN from vendavenc where codven = :c order by numven for update"));
    parcelas.ParamByName(QStringLiteral("c")).setValue(codven);
    parcelas.Open();
    // A sale with no instalments leaves before any update.
    if (parcelas.IsEmpty())
        return;
    const QList<Currency> valores = venda::DivideParcelas(vf(QStringLiteral("VLRVEN"))->AsCurrency(), parcelas.RecordCount());
    int i = 0;
    for (parcelas.First(); !parcelas.Eof(); parcelas.Next(), ++i) {
        const QVariant valor = QVariant::fromValue(valores.at(i));
        conn.Execute(QStringLiteral("update vendavenc set vlrven = :v where codven = :c and numven = :n"),
                     {{QStringLiteral("v"), valor}, {QStringLiteral("c"), codven}, {QStringLiteral("n"), parcelas.Fields(0)->AsInteger()}});
        // Receivable numbers are "sale/position". Example: sale 120 with three instalments gives
        // "120/1", "120/2" and "120/3"; only those not yet settled take the new value.
        conn.Execute(QStringLiteral("update receber set vlrmen = :v, vlrrec = :v where codven = :c and numrec = :n and conrec = 'N'"),
                     {{QStringLiteral("v"), valor}, {QStringLiteral("c"), codven}, {QStringLiteral("n"), QStringLiteral("%1/%2").arg(codven).arg(i + 1)}});
    }
    guard.commit();
    if (DM()->QuVendaVenc->Active())
        DM()->QuVendaVenc->Refresh();
}

void TFrmVenda::movimentaComponentes(int codpro, double q, int sinal, const QString& data)
{
    TADOConnection& conn = *DM()->Connect;
    TADOQuery comp(nullptr, &conn);
    // Each component's stock changes by its quantity times q, rounded to three decimals, with sign
    // `sinal`. Example: 0.25 per unit, q 3 and sinal -1 take 0.75 from the component.
    comp.SQL.Add(QStringLiteral("select CODPRODUCAO, QTDPRO from producao where codpro = :p and CODPRODUCAO is not null"));
    comp.ParamByName(QStringLiteral("p")).setValue(codpro);
    comp.Open();
    for (comp.First(); !comp.Eof(); comp.Next()) {
        const double cq = round3(comp.FieldByName(QStringLiteral("QTDPRO"))->AsFloat() * q) * sinal;
        const int c = comp.FieldByName(QStringLiteral("CODPRODUCAO"))->AsInteger();
        // With a date the component's last-sale date is set too; an empty date leaves it
        // unchanged.
        if (data.isEmpty())
            conn.Execute(QStringLiteral("UPDATE produto SET produto.qtdpro = produto.qtdpro + :q, produto.MOBILEATUALIZA = 'S' WHERE produto.codpro = :c"),
                         {{QStringLiteral("q"), cq}, {QStringLiteral("c"), c}});
        else
            conn.Execute(QStringLiteral("UPDATE produto SET produto.qtdpro = produto.qtdpro + :q, ultimavenda = :d, produto.MOBILEATUALIZA = 'S' WHERE produto.codpro = :c"),
                         {{QStringLiteral("q"), cq}, {QStringLiteral("d"), data}, {QStringLiteral("c"), c}});
    }
}

void TFrmVenda::GravaItem()
{
    TADOQuery* it = DM()->QuVendaProd;
    if (!itemEditando())
        return;
    // The typed quantity and price reach the fields before any check reads them.
    for (TDBEdit* e : {dxDBSpinEdit1, fcCalcEdit1})
        e->UpdateRecord();
    const bool edicao = it->State() == dsEdit;
    Session& s = Session::current();
    // Only the exact "N" refuses changing a saved item; a new item is not checked here.
    if (edicao && s.value(QStringLiteral("VENDARAPIDA3")) == QLatin1String("N")) {
        ShowMessage(QStringLiteral("Usuário sem permissão para alteração."));
        Abort();
    }
    const int codpro = itf(QStringLiteral("CODPRO"))->AsInteger();
    // Abort here and below ends GravaItem with the row still pending, so the user can correct it.
    if (codpro < 1) {
        MessageBox(QStringLiteral("É necessário selecionar um produto."), QStringLiteral("Informação"), mb::OK + mb::IconInformation);
        Abort();
    }
    const bool naoMove = sim(cfg(QStringLiteral("NAOMOVESTVEN")));
    TADOQuery prod(nullptr, DM()->Connect);
    prod.SQL.Add(QStringLiteral("select QTDPRO, QTMPRO, ESTNEGATIVO, PREPRO, ATAPRO, CUSPRO from produto where codpro = :p"));
    prod.ParamByName(QStringLiteral("p")).setValue(codpro);
    prod.Open();
    const double estoque = prod.FieldByName(QStringLiteral("QTDPRO"))->AsFloat();
    const double q = itf(QStringLiteral("QTDPRO"))->AsFloat();
    const int minimo = int(prod.FieldByName(QStringLiteral("QTMPRO"))->AsFloat());
    // The warning is only a message and saving goes on. Example: stock 10, quantity 5 and minimum
    // 5 leave 5, which is not above 5, so it shows.
    if (minimo != 0 && !(estoque - q > minimo) && !naoMove)
        MessageBox(QStringLiteral("Atenção! Quantidade mínima alcançada!"), QStringLiteral("Informação"), mb::OK + mb::IconInformation);
    // A null or non-positive quantity is refused and focus returns to the quantity.
    if (itf(QStringLiteral("QTDPRO"))->IsNull() || !(q > 0)) {
        ShowMessage(QStringLiteral("É necessário informar uma Quantidade!"));
        dxDBSpinEdit1->setFocus();
        Abort();
    }
    // Stock is checked only for products that may not go negative and when sales move stock.
    const bool confereEstoque = !sim(prod.FieldByName(QStringLiteral("ESTNEGATIVO"))->AsString()) && !naoMove;
    if (confereEstoque) {
        // For an edit the previous quantity is passed along; the same call is made again with true
        // after the commit.
        const auto r = memoria_.Confere(QString::number(codpro), q, estoque, edicao ? qtdAnterior_ : 0, false);
        if (r != venda::MemoriaEstoque::Resultado::Disponivel) {
            if (estoque > 0 && DM()->QuProduto->Active())
                DM()->QuProduto->Refresh();
            MessageBox(QStringLiteral("ESTOQUE NÃO DISPONÍVEL."), QStringLiteral("Informação"), mb::OK + mb::IconInformation);
            modoBusca(true);
            RxDBGridProduto->setFocus();
            Abort();
        }
    }
    // The stock movement. Example: a new item of 4 moves 4; an edit from 5 to 3 moves -2, so the
    // product gains 2.
    const double movida = edicao ? q - qtdAnterior_ : q;

    // Scale label still in the code edit: the label's weight or price decides the item.
    const QString codigo = EditIDEPRO->text().trimmed();
    // A scale label still in the code edit sets quantity and total when the scale is on. In price
    // mode the label is read with the item's price, in quantity mode with the product's stored
    // price.
    if (venda::EhEtiquetaBalanca(codigo) && sim(balancaAtiva_)) {
        const bool modoPreco = modoBalanca_ == QLatin1String("PRECO");
        const Currency preco = modoPreco ? itf(QStringLiteral("PREPRO"))->AsCurrency()
                                         : Currency::fromDouble(prod.FieldByName(QStringLiteral("PREPRO"))->AsFloat());
        const venda::ItemDaEtiqueta lido = venda::LeEtiqueta(codigo, modoPreco, preco);
        itf(QStringLiteral("QTDPRO"))->setAsFloat(lido.quantidade);
        itf(QStringLiteral("TOTPRO"))->setAsCurrency(lido.total);
    }
    const double qtd = itf(QStringLiteral("QTDPRO"))->AsFloat();
    // Item cost is unit cost times the final quantity, rounded to the cent.
    itf(QStringLiteral("CUSTOTOTAL"))->setAsCurrency(round2(Currency::fromDouble(itf(QStringLiteral("CUSTOPRO"))->AsFloat() * qtd)));

    // The discount floor applies only with both permissions and a positive limit. Example: a
    // LIMDESCPRODVALOR of "10,5" is read as 10.5.
    if (s.granted(QStringLiteral("ALTERAPRECOVENDA")) && s.granted(QStringLiteral("LIMDESCPROD"))
        && s.value(QStringLiteral("LIMDESCPRODVALOR")).replace(u',', u'.').toDouble() > 0) {
        const double limite = s.value(QStringLiteral("LIMDESCPRODVALOR")).replace(u',', u'.').toDouble();
        const Currency p = itf(QStringLiteral("PREPRO"))->AsCurrency();
        const bool atacado = sim(vf(QStringLiteral("ATACADO"))->AsString());
        Currency piso;
        // A retail sale's floor comes from the list price and the limit; a wholesale sale's floor
        // is ATAPRO rounded to the cent.
        if (!atacado)
            piso = venda::PrecoMinimo(Currency::fromDouble(prod.FieldByName(QStringLiteral("PREPRO"))->AsFloat()), limite);
        else
            piso = round2(Currency::fromDouble(prod.FieldByName(QStringLiteral("ATAPRO"))->AsFloat()));
        if (p < piso) {
            MessageBox(QStringLiteral("Limite de desconto atingido.\r\nValor mínimo permitido RS ") + FormatFloat(QStringLiteral("#,##0.00;(#,##0.00)"), piso),
                       QStringLiteral("Informação"), mb::OK + mb::IconInformation);
            itf(QStringLiteral("PREPRO"))->setAsCurrency(piso);
            itf(QStringLiteral("TOTPRO"))->setAsCurrency(piso * Currency::fromDouble(qtd));
            fcCalcEdit1->setText(itf(QStringLiteral("PREPRO"))->Text());
            fcCalcEdit1->setFocus();
            // The item is set to the floor and stopped, so the user confirms the new price with
            // another save.
            Abort();
        }
    }

    const bool lote = sim(cfg(QStringLiteral("CONTROLELOTE")));
    const double qtdLote = itf(QStringLiteral("QTDLOT"))->AsFloat();
    // A quantity above the chosen batch's: a saved item is refused and cancelled, a new one is cut
    // to the batch. Example: batch 4 and quantity 6 become 4 and the save stops.
    if (lote && qtdLote > 0 && qtdLote < qtd) {
        if (edicao) {
            MessageBox(QStringLiteral("A venda deste item já foi registrada em um lote, não sendo possível alteração."), QStringLiteral("Informação"),
                       mb::OK + mb::IconInformation);
            it->Cancel();
            Abort();
        }
        MessageBox(QStringLiteral("A Quantidade escolhida para venda, ultrapassa a Quantidade máxima disponível neste Lote ( ") + FloatToStr(qtdLote)
                       + QStringLiteral(" ).\r\nGrave seu item com a quantidade disponível e então acrescente o mesmo produto novamente informando a quantidade restante em um novo lote."),
                   QStringLiteral("Informação"), mb::OK + mb::IconInformation);
        itf(QStringLiteral("QTDPRO"))->setAsFloat(qtdLote);
        dxDBSpinEdit1->setText(itf(QStringLiteral("QTDPRO"))->Text());
        dxDBSpinEdit1->setFocus();
        Abort();
    }
    // A closed sale with settled instalments refuses the change before anything is written.
    exigeParcelasAbertas();

    // The item, its product, components and batch move together or not at all. An edit
    // moves each of them by the change of quantity only.
    const QString data = vf(QStringLiteral("DATVEN"))->AsDate().toString(QStringLiteral("yyyy-MM-dd"));
    const bool componentes = sim(cfg(QStringLiteral("PRODUCAO"))) && sim(cfg(QStringLiteral("PRODUCAOMOVVEN")));
    TADOConnection& conn = *DM()->Connect;
    try {
        TransactionGuard guard(conn);
        // Posting the row and moving stock share one transaction, so they happen together or not
        // at all.
        it->Post();
        if (!naoMove && componentes && movida != 0)
            movimentaComponentes(codpro, movida, -1, data);
        if (!naoMove && lote && qtdLote > 0 && movida != 0)
            conn.Execute(QStringLiteral("UPDATE produtolote SET produtolote.qtdlot = produtolote.qtdlot - :q WHERE produtolote.codlot = :l"),
                         {{QStringLiteral("q"), movida}, {QStringLiteral("l"), itf(QStringLiteral("CODLOT"))->AsInteger()}});
        if (!naoMove)
            conn.Execute(QStringLiteral("UPDATE produto SET produto.qtdpro = produto.qtdpro - :q, ultimavenda = :d, produto.MOBILEATUALIZA = 'S' WHERE produto.codpro = :p"),
                         {{QStringLiteral("q"), movida}, {QStringLiteral("d"), data}, {QStringLiteral("p"), codpro}});
        guard.commit();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception&) {
        if (itemEditando())
            it->Cancel();
        abreVendaPorCodigo(vf(QStringLiteral("CODVEN"))->AsLargeInt());
        it->Requery();
        MessageBox(kErroItem, QStringLiteral("Informação"), mb::OK + mb::IconInformation);
        Abort();
    }
    // The stock memory is told of the saved quantity only after the commit.
    if (confereEstoque)
        memoria_.Confere(QString::number(codpro), q, estoque, edicao ? qtdAnterior_ : 0, true);
    if (lote && DM()->QuProdutoLote->Active())
        DM()->QuProdutoLote->Refresh();
    contaItens();
    modoBusca(false);
    MostraFoto();
    qtdAnterior_ = 0;
    // With a short product list, the list is reloaded (at most 300 rows) to show the new stock and
    // is placed back on the product.
    if (listaCurta_ == QLatin1String("S")) {
        TADOQuery* p = DM()->QuProduto;
        p->Close();
        p->SQL.Clear();
        p->SQL.Add(QStringLiteral("select * FROM produto"));
        p->SQL.Add(filtroEstoque_.isEmpty() ? QStringLiteral("where invisivel = \"N\"") : QStringLiteral("where invisivel = \"N\" and qtdpro > 0"));
        p->SQL.Add(QStringLiteral("order by produto.despro limit 300"));
        p->Open();
        p->Locate(QStringLiteral("CODPRO"), codpro);
    }
    // Totals are recomputed, then the grid returns to the item and a closed sale's instalments are
    // split again.
    totais();
    it->Locate(QStringLiteral("CODPRO"), codpro);
    redivideParcelas();
}

void TFrmVenda::ExcluiItem()
{
    // With the product grid showing, Delete or F8 only hides it and deletes nothing.
    if (RxDBGridProduto->isVisible()) {
        RxDBGridProduto->hide();
        cxButtonSetaBaixo->hide();
        DBEditEstoque->hide();
        return;
    }
    exigeAberta();
    // Only the exact "N" in VENDARAPIDA3 refuses.
    if (Session::current().value(QStringLiteral("VENDARAPIDA3")) == QLatin1String("N")) {
        ShowMessage(kSemExclusao);
        Abort();
    }
    TADOQuery* it = DM()->QuVendaProd;
    if (itemEditando())
        it->Cancel();
    modoBusca(false);
    // An empty grid or a row without a sale code leaves without asking.
    if (it->IsEmpty() || itf(QStringLiteral("CODVEN"))->IsNull())
        return;
    if (MessageBox(QStringLiteral("Confirma Exclusão?"), QStringLiteral("Aviso"), mb::YesNo) != MsgResult::Yes)
        return;
    exigeParcelasAbertas();
    const int codaut = itf(QStringLiteral("CODAUT"))->AsInteger();
    const qint64 codven = itf(QStringLiteral("CODVEN"))->AsLargeInt();
    const bool lote = sim(cfg(QStringLiteral("CONTROLELOTE")));
    const bool componentes = sim(cfg(QStringLiteral("PRODUCAO"))) && sim(cfg(QStringLiteral("PRODUCAOMOVVEN")));
    const bool moveEstoque = !sim(cfg(QStringLiteral("NAOMOVESTVEN")));
    bool semNegativo = false;
    TADOConnection& conn = *DM()->Connect;
    {
        TransactionGuard guard(conn);
        // The stored row, locked, decides what goes back: a second delete of the same item
        // finds nothing and moves nothing.
        TADOQuery item(nullptr, &conn);
        item.SQL.Add(QStringLiteral("select vendaprod.CODPRO, vendaprod.QTDPRO, CODLOT, QTDLOT, produto.ESTNEGATIVO from vendaprod "
                                    "left join produto on produto.codpro = vendaprod.codpro where codaut = :k and codven = :c for update"));
        item.ParamByName(QStringLiteral("k")).setValue(codaut);
        item.ParamByName(QStringLiteral("c")).setValue(codven);
        item.Open();
        // A row already deleted elsewhere finds nothing, so nothing moves and the commit is empty.
        if (!item.Eof()) {
            const int codpro = item.FieldByName(QStringLiteral("CODPRO"))->AsInteger();
            const double q = item.FieldByName(QStringLiteral("QTDPRO"))->AsFloat();
            semNegativo = !sim(item.FieldByName(QStringLiteral("ESTNEGATIVO"))->AsString());
            if (lote && item.FieldByName(QStringLiteral("QTDLOT"))->AsFloat() > 0)
                conn.Execute(QStringLiteral("UPDATE produtolote SET produtolote.qtdlot = produtolote.qtdlot + :q WHERE produtolote.codlot = :l"),
                             {{QStringLiteral("q"), q}, {QStringLiteral("l"), item.FieldByName(QStringLiteral("CODLOT"))->AsInteger()}});
            if (componentes)
                movimentaComponentes(codpro, q, +1, QString());
            if (moveEstoque)
                conn.Execute(QStringLiteral("UPDATE produto SET produto.qtdpro = produto.qtdpro + :q, produto.MOBILEATUALIZA = 'S' WHERE produto.codpro = :p"),
                             {{QStringLiteral("q"), q}, {QStringLiteral("p"), codpro}});
            conn.Execute(QStringLiteral("DELETE FROM vendaprod WHERE vendaprod.codaut = :k and codven = :c"),
                         {{QStringLiteral("k"), codaut}, {QStringLiteral("c"), codven}});
        }
        guard.commit();
    }
    // The stock memory is cleared only for products that may not go negative.
    if (semNegativo)
        memoria_.Limpa();
    if (lote && DM()->QuProdutoLote->Active())
        DM()->QuProdutoLote->Refresh();
    // Requery drops the deleted row from the grid before the totals are recomputed.
    it->Requery();
    contaItens();
    totais();
    redivideParcelas();
}

void TFrmVenda::EnterNoPreco()
{
    // Example: the first Enter on a new item's price saves it and the counter reads 1; a second
    // Enter, with no item pending, starts the next item with focus in the product grid. insereItem
    // resets the counter.
    ++contadorEnter_;
    const bool estavaEmEdicao = DM()->QuVendaProd->State() == dsEdit;
    if (itemEditando()) {
        GravaItem();
        dxDBSpinEdit1->setFocus();
    }
    // A closed sale stops here for users without FATURADO.
    if (temVenda() && sim(vf(QStringLiteral("FECHADA"))->AsString()) && !Session::current().granted(QStringLiteral("FATURADO")))
        return;
    // After saving an edit focus stays on the quantity and no new item starts.
    if (estavaEmEdicao) {
        dxDBSpinEdit1->setFocus();
        return;
    }
    if (contadorEnter_ > 1) {
        if (!DM()->QuProduto->Active() || DM()->QuProduto->IsEmpty())
            abreProdutos(venda::ListaCurta(false));
        insereItem();
        modoBusca(true);
        RxDBGridProduto->setFocus();
    }
}

void TFrmVenda::OrdenaItens(int coluna)
{
    // Ascending on the first click, then alternating; only the sale's own items, whatever
    // the order.
    static const char* const ordens[] = {
        "order by (select produto.idepro from produto where produto.codpro = vendaprod.codpro)",
        "order by (select produto.despro from produto where produto.codpro = vendaprod.codpro)",
        "order by vendaprod.qtdpro", "order by vendaprod.prepro", "order by vendaprod.totpro"};
    // Only the first five columns sort; the batch columns are ignored.
    if (coluna < 0 || coluna > 4)
        return;
    if (itemEditando())
        CancelaItem();
    // The direction flips on every click and is shared by all columns, so clicking another column
    // keeps alternating.
    ordemDescendente_ = !ordemDescendente_;
    TADOQuery* it = DM()->QuVendaProd;
    it->Close();
    it->SQL.Clear();
    it->SQL.Add(QStringLiteral("select vendaprod.* from vendaprod"));
    it->SQL.Add(QStringLiteral("where vendaprod.codven = :codven"));
    it->SQL.Add(QLatin1String(ordens[coluna]) + (ordemDescendente_ ? QStringLiteral(" desc") : QString()));
    it->Open();
}

// ---------------------------------------------------------------- product entry

void TFrmVenda::abreProdutos(const venda::Busca& busca)
{
    // The search's SQL is split on newlines, and its values bind to b1, b2 and so on in order.
    TADOQuery* p = DM()->QuProduto;
    p->Close();
    p->SQL.Clear();
    for (const QString& linha : busca.sql.split(u'\n'))
        p->SQL.Add(linha);
    for (int i = 0; i < busca.valores.size(); ++i)
        p->ParamByName(QStringLiteral("b%1").arg(i + 1)).setValue(busca.valores.at(i));
    p->Open();
    // buscas_ counts every query this method opens.
    ++buscas_;
}

void TFrmVenda::agendaBusca(bool codigo)
{
    // A search overtaken by further typing is dropped: the timer fires once the keys already
    // waiting have been taken.
    buscaPorCodigo_ = codigo;
    buscaAgendada_ = true;
    busca_->start();
}

void TFrmVenda::BuscaPendente()
{
    // Runs only when a search is waiting; the flag is cleared first so a second call does nothing.
    if (!buscaAgendada_)
        return;
    buscaAgendada_ = false;
    busca_->stop();
    const bool estoque = !filtroEstoque_.isEmpty();
    const bool aproximada = !prefixoAproximado_.isEmpty();
    if (buscaPorCodigo_) {
        // An empty code edit runs no search.
        if (EditIDEPRO->text().isEmpty())
            return;
        // VENDACONFLEITOR "S" chooses the reader-style code search over the typing one.
        const auto tipo = sim(cfg(QStringLiteral("VENDACONFLEITOR"))) ? venda::TipoBusca::CodigoLeitor : venda::TipoBusca::CodigoDigitando;
        abreProdutos(venda::MontaBusca(tipo, EditIDEPRO->text(), aproximada, estoque));
    } else {
        abreProdutos(venda::MontaBusca(venda::TipoBusca::Descricao, EditDESPRO->text(), aproximada, estoque));
    }
}

void TFrmVenda::produtoNaoEncontrado(const QString& codigo, QLineEdit* volta)
{
    SystemServices& os = SystemServices::instance();
    // Three beeps, the message, the short list by code, and the edit cleared with signals blocked
    // so clearing starts no search.
    os.beep(1000, 120);
    os.beep(1200, 60);
    os.beep(1500, 180);
    ShowMessage(QStringLiteral("Produto não encontrado.\r\nCódigo: ") + codigo);
    abreProdutos(venda::ListaCurta(true));
    RxDBGridProduto->show();
    cxButtonSetaBaixo->show();
    {
        const QSignalBlocker b(volta);
        volta->clear();
    }
    volta->setFocus();
    if (itemEditando())
        itf(QStringLiteral("CODPRO"))->Clear();
    // Abort always ends the caller, so callers rely on this never returning normally.
    Abort();
}

void TFrmVenda::CodigoEnter()
{
    // Runs only with an item pending; a closed sale is refused by exigeAberta.
    if (!itemEditando())
        return;
    exigeAberta();
    const QString texto = EditIDEPRO->text().trimmed();
    if (texto.isEmpty()) {
        EditIDEPRO->setFocus();
        return;
    }
    // A scale label searches exactly by the label's code; with VENDACONFBUSCA "S" the text is
    // searched exactly; otherwise the search already run while typing is used.
    const bool etiqueta = venda::EhEtiquetaBalanca(texto);
    if (etiqueta)
        abreProdutos(venda::BuscaExata(venda::CodigoDaEtiqueta(texto)));
    else if (sim(cfg(QStringLiteral("VENDACONFBUSCA"))))
        abreProdutos(venda::BuscaExata(texto));
    TADOQuery* p = DM()->QuProduto;
    if (!p->Active() || p->IsEmpty() || pf(QStringLiteral("CODPRO"))->AsInteger() < 1)
        produtoNaoEncontrado(etiqueta ? venda::CodigoDaEtiqueta(texto) : texto, EditIDEPRO);
    const bool leitor = sim(cfg(QStringLiteral("VENDACONFLEITOR")));
    // The grid shows unless a reader is set or the text starts with the character 2.
    if (!leitor && !texto.startsWith(u'2')) {
        RxDBGridProduto->show();
        cxButtonSetaBaixo->show();
    }
    // Only an insert with a reader or a scale label takes the product at once; any other case
    // moves to the price.
    if (DM()->QuVendaProd->State() != dsInsert || !(leitor || etiqueta)) {
        fcCalcEdit1->setFocus();
        return;
    }
    tomaProduto();
    RxDBGridProduto->hide();
    cxButtonSetaBaixo->hide();
    // Saves the item and starts the next one, so a reader can scan item after item.
    GravaItem();
    insereItem();
    modoBusca(true);
    DBEditEstoque->show();
    EditIDEPRO->setFocus();
}

void TFrmVenda::DescricaoEnter()
{
    const QString texto = EditDESPRO->text().trimmed();
    // Without VENDACONFBUSCA the list already follows typing, so Enter only moves to the price
    // when there is text.
    if (!sim(cfg(QStringLiteral("VENDACONFBUSCA")))) {
        if (!texto.isEmpty())
            fcCalcEdit1->setFocus();
        return;
    }
    RxDBGridProduto->show();
    cxButtonSetaBaixo->show();
    abreProdutos(venda::MontaBusca(venda::TipoBusca::Descricao, EditDESPRO->text(), !prefixoAproximado_.isEmpty(), !filtroEstoque_.isEmpty()));
    if (DM()->QuProduto->IsEmpty())
        produtoNaoEncontrado(texto, EditDESPRO);
    if (texto.isEmpty())
        EditIDEPRO->setFocus();
}

void TFrmVenda::ProdutoEscolhido(bool duplo)
{
    TADOQuery* p = DM()->QuProduto;
    // With no item pending, one is started only on an open sale that exists.
    if (!itemEditando()) {
        if (!temVenda() || vendaFechada())
            return;
        if (DM()->QuVendaProd->IsEmpty())
            dataPeloPrimeiroItem();
        insereItem();
    }
    if (!p->Active() || p->IsEmpty() || pf(QStringLiteral("CODPRO"))->AsInteger() <= 0)
        return;
    {
        // The edits show the product's code and description with signals blocked, so no new search
        // starts.
        const QSignalBlocker b1(EditIDEPRO);
        const QSignalBlocker b2(EditDESPRO);
        EditIDEPRO->setText(pf(QStringLiteral("IDEPRO"))->AsString());
        EditDESPRO->setText(pf(QStringLiteral("DESPRO"))->AsString());
    }
    tomaProduto();
    RxDBGridProduto->hide();
    cxButtonSetaBaixo->hide();
    DBEditEstoque->show();
    // A double-click goes to the quantity; Enter goes back to the description.
    if (duplo)
        dxDBSpinEdit1->setFocus();
    else
        EditDESPRO->setFocus();
    MostraFoto();
}

void TFrmVenda::ListaCompleta()
{
    const bool porCodigo = campoBusca_ == QLatin1String("IDEPRO");
    TADOQuery* p = DM()->QuProduto;
    // The current product is kept so the list returns to it after reloading.
    ultimoExpandido_ = p->Active() && !p->IsEmpty() ? pf(QStringLiteral("CODPRO"))->AsInteger() : 0;
    // The first press lists by the current text; the second lists every visible product by code or
    // description. Example: with the stock filter, the second press queries "where
    // invisivel=\"N\"  and qtdpro > 0".
    if (!listaCompleta_) {
        listaCompleta_ = true;
        abreProdutos(venda::MontaBusca(porCodigo ? venda::TipoBusca::ListaCodigo : venda::TipoBusca::ListaDescricao,
                                       porCodigo ? EditIDEPRO->text() : EditDESPRO->text(), true, !filtroEstoque_.isEmpty()));
    } else {
        abreProdutos({QStringLiteral("select * from produto\nwhere  invisivel=\"N\" %1\norder by produto.%2")
                          .arg(filtroEstoque_, porCodigo ? QStringLiteral("idepro") : QStringLiteral("despro")),
                      {}});
    }
    p->Locate(QStringLiteral("CODPRO"), ultimoExpandido_);
}

void TFrmVenda::tomaProduto()
{
    TDM* dm = DM();
    const bool lote = sim(cfg(QStringLiteral("CONTROLELOTE")));
    bool comLote = false;
    // With batch control and batches for this product the picker opens modally.
    if (lote) {
        TADOQuery* l = dm->QuProdutoLote;
        l->Close();
        l->Open();
        if (!l->IsEmpty()) {
            // The picker over the form is no leaving of the sale: the item being entered stays.
            modal_ = true;
            struct Fim {
                bool& b;
                ~Fim() { b = false; }
            } fim{modal_};
            TFrmVendaTelaLote::instance()->ShowModal();
            // The batch counts as chosen when the batch query still has rows after the picker
            // closes.
            comLote = !l->IsEmpty();
        }
    }
    itf(QStringLiteral("CODPRO"))->setAsInteger(pf(QStringLiteral("CODPRO"))->AsInteger());
    itf(QStringLiteral("IDENPRO"))->setAsString(pf(QStringLiteral("IDEPRO"))->AsString().left(18));
    itf(QStringLiteral("DESPRO"))->setAsString(pf(QStringLiteral("DESPRO"))->AsString().left(120));
    itf(QStringLiteral("CODIGONCM"))->setAsString(pf(QStringLiteral("CODIGONCM"))->AsString().left(12));
    itf(QStringLiteral("EANTRIB"))->setAsString(pf(QStringLiteral("cEANTRIB"))->AsString().left(14));
    itf(QStringLiteral("EAN"))->setAsString(pf(QStringLiteral("cEAN"))->AsString().left(14));
    itf(QStringLiteral("INFORMACAO"))->setAsString(pf(QStringLiteral("INFORMACAO"))->AsString().left(100));
    const QString unidade = pf(QStringLiteral("Unidade"))->AsString().trimmed().left(5);
    itf(QStringLiteral("UN"))->setAsString(unidade.isEmpty() ? QStringLiteral("UN") : unidade);
    // A null quantity becomes 1.
    if (itf(QStringLiteral("QTDPRO"))->IsNull())
        itf(QStringLiteral("QTDPRO"))->setAsFloat(1);
    const double q = itf(QStringLiteral("QTDPRO"))->AsFloat();
    const bool atacado = temVenda() && sim(vf(QStringLiteral("ATACADO"))->AsString());
    const Currency atapro = pf(QStringLiteral("ATAPRO"))->AsCurrency();
    // The wholesale price is used only on a wholesale sale with ATAPRO above zero. Example: ATAPRO
    // 0 falls back to PREPRO.
    const Currency preco = atacado && atapro > Currency() ? atapro : pf(QStringLiteral("PREPRO"))->AsCurrency();
    itf(QStringLiteral("PREPRO"))->setAsCurrency(preco);
    // The total is not rounded here; FechaVenda rounds every total to the cent.
    itf(QStringLiteral("TOTPRO"))->setAsCurrency(preco * Currency::fromDouble(q));
    itf(QStringLiteral("MARGEMPRO"))->setAsFloat(round2(pf(QStringLiteral("LUCPRO"))->AsFloat()));
    // A chosen batch gives cost, PMC, dates, number, code and quantity; otherwise the product's
    // cost is used.
    if (comLote) {
        TADOQuery* l = dm->QuProdutoLote;
        auto lf = [l](const char* n) { return l->FieldByName(QLatin1String(n)); };
        itf(QStringLiteral("CUSTOPRO"))->setAsFloat(lf("CUSLOT")->AsFloat());
        itf(QStringLiteral("PMCLOT"))->setAsCurrency(round2(Currency::fromDouble(lf("PMC")->AsFloat())));
        itf(QStringLiteral("DATAFABLOT"))->setValue(lf("DATAFAB")->Value());
        itf(QStringLiteral("NUMLOT"))->setAsString(lf("NUMLOT")->AsString());
        itf(QStringLiteral("VALLOT"))->setValue(lf("VALLOT")->Value());
        itf(QStringLiteral("CODLOT"))->setAsInteger(lf("CODLOT")->AsInteger());
        itf(QStringLiteral("QTDLOT"))->setAsFloat(lf("QTDLOT")->AsFloat());
    } else {
        itf(QStringLiteral("CUSTOPRO"))->setAsFloat(pf(QStringLiteral("CUSPRO"))->AsFloat());
    }
    itf(QStringLiteral("CUSTOTOTAL"))->setAsCurrency(round2(Currency::fromDouble(itf(QStringLiteral("CUSTOPRO"))->AsFloat() * q)));
}

// ---------------------------------------------------------------- batch picker

TFrmVendaTelaLote* TFrmVendaTelaLote::instance()
{
    // QPointer goes back to null when the picker is deleted, so the next call builds a new one;
    // the form has no owner.
    static QPointer<TFrmVendaTelaLote> unico;
    if (!unico)
        unico = new TFrmVendaTelaLote(nullptr);
    return unico;
}

TFrmVendaTelaLote::TFrmVendaTelaLote(QWidget* owner) : TForm(owner, QStringLiteral("FrmVendaTelaLote"))
{
    setWindowTitle(QStringLiteral("Selecione o Lote Disponível"));
    resize(960, 400);
    auto* v = new QVBoxLayout(this);
    LblTitulo = new QLabel(this);
    LblTitulo->setObjectName(QStringLiteral("LblTitulo"));
    QFont f = LblTitulo->font();
    f.setBold(true);
    LblTitulo->setFont(f);
    v->addWidget(LblTitulo);
    RxDBGrid2 = new TDBGrid(this, QStringLiteral("RxDBGrid2"));
    RxDBGrid2->setDataSource(DM()->DsProdutoLote);
    RxDBGrid2->setReadOnly(true);
    RxDBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    RxDBGrid2->OddRowColor = QColor(255, 217, 217);
    RxDBGrid2->setColumns({{QStringLiteral("CODLOT"), QStringLiteral("Cód.")},
                           {QStringLiteral("NUMLOT"), QStringLiteral("Nº Lote")},
                           {QStringLiteral("QTDLOT"), QStringLiteral("Qtd.Lote")},
                           {QStringLiteral("CUSLOT"), QStringLiteral("Custo")},
                           {QStringLiteral("DATAFAB"), QStringLiteral("Data Fab.")},
                           {QStringLiteral("VALLOT"), QStringLiteral("Validade")}});
    // The batch number takes the width the other columns leave, so the grid has no empty band.
    RxDBGrid2->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    v->addWidget(RxDBGrid2, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    cxNovaLista = new QPushButton(QStringLiteral("Selecionar"), this);
    cxNovaLista->setObjectName(QStringLiteral("cxNovaLista"));
    cxButton6 = new QPushButton(QStringLiteral("Fechar"), this);
    cxButton6->setObjectName(QStringLiteral("cxButton6"));
    cxButton6->setToolTip(QStringLiteral("Fechar"));
    botoes->addWidget(cxNovaLista);
    botoes->addWidget(cxButton6);
    v->addLayout(botoes);
    // Selecionar ends with mrOk and Fechar with mrCancel; a double-click acts as Selecionar.
    bind(cxNovaLista, &QPushButton::clicked, this, [this] { setModalResult(mrOk); });
    bind(cxButton6, &QPushButton::clicked, this, [this] { setModalResult(mrCancel); });
    bind(RxDBGrid2, &TDBGrid::cellDoubleClicked, this, [this](int, int) { cxNovaLista->click(); });
}

void TFrmVendaTelaLote::FormShow()
{
    TADOQuery* p = DM()->QuProduto;
    // The title names the current product, with nothing after the bar when the product list is
    // empty.
    LblTitulo->setText(QStringLiteral("Selecione o Lote | ") + (p->Active() && !p->IsEmpty() ? p->FieldByName(QStringLiteral("DESPRO"))->AsString() : QString()));
    // Widths are set once per picker as percentages of the width less 70. Example: width 960
    // leaves 890, so the columns get 44, 267, 89, 89, 89 and 89.
    if (!escalado_) {
        escalado_ = true;
        const int largura = width() - 70;
        const int partes[] = {5, 30, 10, 10, 10, 10};
        for (int i = 0; i < 6; ++i)
            RxDBGrid2->setColumnWidth(i, largura * partes[i] / 100);
    }
    // The batch list starts at its first row so the picker always opens on the top batch.
    if (DM()->QuProdutoLote->Active())
        DM()->QuProdutoLote->First();
    RxDBGrid2->setFocus();
}

// ---------------------------------------------------------------- registration

void registerQuickSaleForms()
{
    // Registers the form under the catalog key "VendaRpida1", and routes codes TFrmFinalizaVendas
    // sends under "Venda" to DefineAcaoFinal.
    FormCatalog::instance().add<TFrmVenda>(QStringLiteral("VendaRpida1"), QStringLiteral("TFrmVenda"));
    TFrmFinalizaVendas::DefineReceptor(QStringLiteral("Venda"), [](const QString& codigo) { TFrmVenda::DefineAcaoFinal(codigo); });
}

} // namespace zedmar
