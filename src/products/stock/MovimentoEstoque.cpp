/*
 * Runs the two stock-movement windows, entry and exit, from one class driven by a MovimentoDef
 * that names the tables, columns, captions and permission keys of each. Both share the header,
 * item and product queries of DM(), so what one tab moves, the others see. A document flows
 * through three tabs: the header is saved first, then items are added, each save or delete
 * changing produto.qtdpro (and batches and component stock, by configuration) inside a
 * transaction, and the header totals are rewritten from the stored items. The list tab searches
 * headers, and the window's own flags keep tab changes, focus events and field recalculations from
 * re-entering one another.
 */
#include "products/stock/MovimentoEstoque.h"

#include "app/Funcoes.h"
#include "data/DM.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/data/Parameters.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TDBMemo.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/forms/ThemeIcon.h"
#include "platform/os/SystemServices.h"
#include "platform/services/Session.h"
#include "products/history/UProdutoDetalhe.h"
#include "products/lookup/PickerResults.h"
#include "platform/print/Report.h"
#include "reports/ReportMenus.h"
#include "reports/UDmRel.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

namespace zedmar {

namespace {

// Path of the ini file holding, per permission key, the list size, the "Todas" check and the
// search column; resolved through ProgramHome before each read or write.
const QString kFiltroIni = QStringLiteral("c:\\Zedmar\\Filtro.ini");
const QString kNaoEncontrado = QStringLiteral("Movimento não encontrado.");
const QString kConfirma = QStringLiteral("Confirma Exclusão?");
const QString kSemAlteracao = QStringLiteral("Usuário sem permissão para alteração.");
const QString kSemExclusao = QStringLiteral("Usuário sem permissão para exclusão.");
// Pesquisa turns at most this many space-separated words into patterns; later words are dropped.
constexpr int kMaxPalavras = 5;
// Default size of the "Listar últimas" list when the ini value is absent, unreadable or below 1.
constexpr int kUltimosPadrao = 100;
// Upper bound applied only to the ini value read when the window opens: a stored 900 opens the
// list with 400.
constexpr int kUltimosAbertura = 400;

// Pending document code for the entry window, set through DefineEntradaAbrir and consumed (then
// cleared) by FormActivate.
QString g_entradaAbrir;
// Same as g_entradaAbrir, for the exit window, set through DefineSaidaAbrir.
QString g_saidaAbrir;
int g_ultimoProduto = 0; // the product lists open on the last saved item's product

} // namespace

// Optional hook for the production report: when set, ImprimeProducao passes it the loaded report
// and replaces the preview with a no-op.
std::function<void(print::Report&)> TFrmMovimentoEstoque::Imprime;

namespace {

// Creates a push button with an object name and caption; the tooltip is set only when a hint is
// given.
QPushButton* botao(QWidget* parent, const char* name, const QString& caption, const QString& hint = {})
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

} // namespace

// Reopens the shared product query as "select * from produto", adding the invisivel = "N" filter
// when soVisiveis is true, then the given order clause.
void listaProdutos(bool soVisiveis, const QString& ordem)
{
    TADOQuery* p = DM()->QuProduto;
    p->Close();
    p->SQL.Clear();
    p->SQL.Add(QStringLiteral("select * from produto"));
    if (soVisiveis)
        p->SQL.Add(QStringLiteral("where invisivel = \"N\""));
    p->SQL.Add(ordem);
    p->Open();
}

// Builds a window for one MovimentoDef; every data pointer is chosen from the shared DM() queries
// by d_.entrada, so the entry and exit windows never share a header query.
TFrmMovimentoEstoque::TFrmMovimentoEstoque(QWidget* owner, const MovimentoDef& def)
    : TForm(owner, def.formName), d_(def)
{
    TDM* dm = DM();
    cab_ = d_.entrada ? dm->QuEntEstoque : dm->QuSaiEstoque;
    itens_ = d_.entrada ? dm->QuEntEstoqueProd : dm->QuSaiEstoqueProd;
    dsCab_ = d_.entrada ? dm->DsEntEstoque : dm->DsSaiEstoque;
    dsItens_ = d_.entrada ? dm->DsEntEstoqueProd : dm->DsSaiEstoqueProd;

    setFormStyle(fsMDIChild);
    setWindowState(wsMaximized);
    setWindowTitle(d_.caption);
    KeyPreview = true;

    auto* root = new QVBoxLayout(this);
    auto* titulo = new QHBoxLayout;
    auto* lbl = new QLabel(d_.caption, this);
    lbl->setObjectName(QStringLiteral("LblTitulo"));
    QFont f = lbl->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    lbl->setFont(f);
    titulo->addWidget(lbl, 1);
    // Object names of the help and close buttons come from the definition, so each window keeps
    // its own names.
    auto* ajuda = botao(this, d_.botaoAjuda.toLatin1().constData(), QStringLiteral("?"), QStringLiteral("Ajuda"));
    auto* fechar = botao(this, d_.botaoFechar.toLatin1().constData(), QStringLiteral("X"), QStringLiteral("Fechar"));
    if (d_.entrada) {
        cxButton8 = botao(this, "cxButton8", QStringLiteral("Editar Relatório"), QStringLiteral("Editar Relatório"));
        titulo->addWidget(cxButton8);
        bind(cxButton8, &QPushButton::clicked, this,
             [] { FormCatalog::instance().editReport(QStringLiteral("EntEstoqueProducao.rtm")); });
    }
    titulo->addWidget(ajuda);
    titulo->addWidget(fechar);
    root->addLayout(titulo);
    bind(ajuda, &QPushButton::clicked, this, [this] { AbreVideo(d_.ajuda); });
    // Closing by the button discards any typed item first, then the typed header, so neither is
    // posted on the way out.
    bind(fechar, &QPushButton::clicked, this, [this] {
        CancelaItem();
        CancelaDocumento();
        Close();
    });

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    root->addWidget(PageControl1, 1);
    buildCabecalho();
    buildItens();
    buildLista();
    // Tab changes go through trocaAba, which may save, refuse or put the previous tab back.
    bind(PageControl1, &QTabWidget::currentChanged, this, [this](int nova) { trocaAba(nova); });

    // Recalculates an item while it is typed: a new product brings its cost, and a quantity or
    // cost change rewrites the total. calculando_ stops the writes to TOTPRO and CUSPRO from
    // running this handler again, and the Fim guard clears it on every exit, including an Abort.
    bind(dsItens_, &TDataSource::recordChanged, this, [this](TField* field) {
        if (!field || calculando_ || !itemEditando())
            return;
        const QString n = field->FieldName().toUpper();
        calculando_ = true;
        struct Fim {
            bool& b;
            ~Fim() { b = false; }
        } fim{calculando_};
        // produtoDoItem must run before custoDoProduto, which reads the cost only when QuProduto
        // already stands on the item's product.
        if (n == QLatin1String("CODPRO")) {
            produtoDoItem();
            custoDoProduto();
        } else if (n == QLatin1String("QTDPRO")) {
            itf("TOTPRO")->setAsFloat(itf("QTDPRO")->AsFloat() * itf("CUSPRO")->AsFloat());
        } else if (n == QLatin1String("CUSPRO")) {
            // Example: cost 2.5 and quantity 3 store a total of 7.5, rounded to four decimals.
            itf("TOTPRO")->setAsFloat(Arredonda(itf("CUSPRO")->AsFloat() * itf("QTDPRO")->AsFloat(), 4));
        }
    });
    // Moving between items keeps QuProduto on the current item's product, so the stock and
    // location boxes follow the row.
    bind(dsItens_, &TDataSource::recordMoved, this, [this] { produtoDoItem(); });
    bind(dsCab_, &TDataSource::stateChanged, this, [this] { AtualizaAbas(); });
    bind(dsItens_, &TDataSource::stateChanged, this, [this] { AtualizaAbas(); });

    ScaleToUser(this);

    // Opening: the product list, the last N documents and a new document.
    if (BotaoImprimeProducao1)
        BotaoImprimeProducao1->setVisible(config(QStringLiteral("PRODUCAO")) == QLatin1String("S"));
    // With production on, the product list is reopened by description; the exit window lists only
    // visible products, the entry window lists all.
    if (config(QStringLiteral("PRODUCAO")) == QLatin1String("S")) {
        listaProdutos(!d_.entrada, QStringLiteral("order by despro"));
    } else if (!dm->QuProduto->Active()) {
        dm->QuProduto->Open();
    }
    for (TADOQuery* q : {dm->QuFornecedor, dm->QuCliente, dm->QuConfig})
        if (!q->Active())
            q->Open();
    // List size from the ini file, e.g. "250" gives 250, "900" gives 400 (kUltimosAbertura), while
    // "", "abc" or "0" give 100.
    TIniFile ini(ProgramHome::resolve(kFiltroIni));
    const QString lido = ini.ReadString(QStringLiteral("FILTROS"), d_.permissao);
    bool ok = false;
    const int n = lido.trimmed().toInt(&ok);
    dxUltimos->setValue(lido.isEmpty() || !ok || n < 1 ? kUltimosPadrao : std::min(n, kUltimosAbertura));
    // limpandoTodas_ keeps TodasMudou from running a search and writing the ini file while the
    // check is cleared here.
    limpandoTodas_ = true;
    CxFiltroTodos->setChecked(false);
    limpandoTodas_ = false;
    if (!d_.entrada)
        abreCab(QStringLiteral("select * from saiestoque\norder by codsai desc limit 1"));
    // Opens the latest documents, then NovoDocumento reopens the header query with only the last
    // one and appends a blank document to type.
    abreCab(QStringLiteral("select * from %1\norder by %2 desc limit %3").arg(d_.tabela, d_.chave.toLower()).arg(Ultimos()));
    MostraRegistro();
    NovoDocumento();
    Show();
}

// Re-enables the item source, which the list tab disables, before cancelling, and cancels a typed
// item before the typed header.
TFrmMovimentoEstoque::~TFrmMovimentoEstoque()
{
    // Rows being typed die with the window however it goes (the shell may delete it): left in
    // the shared queries, the next window's first move would post them.
    dsItens_->setEnabled(true);
    if (itemEditando())
        itens_->Cancel();
    if (cabEditando())
        cab_->Cancel();
}

// ---------------------------------------------------------------- building

void TFrmMovimentoEstoque::buildCabecalho()
{
    // Header tab: code, date, supplier or client, notes, read-only totals, the read-only item grid
    // and the header navigator.
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(TabSheet1, d_.aba1);
    auto* v = new QVBoxLayout(TabSheet1);
    auto* form = new QFormLayout;
    v->addLayout(form);
    DBEdit1 = new TDBEdit(TabSheet1, QStringLiteral("DBEdit1"));
    DBEdit1->setDataSource(dsCab_);
    DBEdit1->setDataField(d_.chave);
    DBEdit1->setReadOnly(true);
    DBEdit1->setMaximumWidth(120);
    form->addRow(QStringLiteral("Código:"), DBEdit1);
    DBDateEdit3 = new TDBEdit(TabSheet1, QStringLiteral("DBDateEdit3"));
    DBDateEdit3->setDataSource(dsCab_);
    DBDateEdit3->setDataField(d_.data);
    DBDateEdit3->setMaximumWidth(120);
    DBDateEdit3->setFocusPolicy(Qt::ClickFocus);
    form->addRow(QStringLiteral("Emissão:"), DBDateEdit3);
    auto* parte = new QHBoxLayout;
    // The party lookup writes d_.parteChave into the header and lists fornecedor or cliente by
    // name, depending on the window.
    dxDBLookupEdit1 = new TDBLookupComboBox(TabSheet1, QStringLiteral("dxDBLookupEdit1"), dsCab_, d_.parteChave, d_.entrada ? DM()->DsFornecedor : DM()->DsCliente,
        d_.parteChave, d_.parteNome);
    dxDBLookupEdit1->setMaxVisibleItems(17);
    parte->addWidget(dxDBLookupEdit1, 1);
    auto* consulta = botao(TabSheet1, d_.entrada ? "cxButton2" : "cxButton1", QStringLiteral("..."),
                           d_.entrada ? QStringLiteral("Consulta Fornecedor") : QStringLiteral("Consulta Cliente"));
    parte->addWidget(consulta);
    form->addRow(d_.parteRotulo, parte);
    bind(consulta, &QPushButton::clicked, this, [this] {
        FormCatalog::instance().openItem(d_.entrada ? QStringLiteral("Fornecedores1") : QStringLiteral("Clientes1"));
    });
    DBMemo1 = new TDBMemo(TabSheet1, QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(dsCab_);
    DBMemo1->setDataField(d_.obs);
    DBMemo1->setMaximumHeight(80);
    // The notes memo is filtered so that Enter saves the header instead of adding a line.
    DBMemo1->installEventFilter(this);
    form->addRow(QStringLiteral("Observação:"), DBMemo1);
    auto* tot = new QHBoxLayout;
    dxDBSpinEdit2 = new TDBEdit(TabSheet1, QStringLiteral("dxDBSpinEdit2"));
    dxDBSpinEdit2->setDataSource(dsCab_);
    dxDBSpinEdit2->setDataField(d_.qtd);
    dxDBSpinEdit2->setReadOnly(true);
    fcCalcEdit5 = new TDBEdit(TabSheet1, QStringLiteral("fcCalcEdit5"));
    fcCalcEdit5->setDataSource(dsCab_);
    fcCalcEdit5->setDataField(d_.vlr);
    fcCalcEdit5->setReadOnly(true);
    tot->addWidget(new QLabel(QStringLiteral("Qtd. Total:"), TabSheet1));
    tot->addWidget(dxDBSpinEdit2);
    tot->addWidget(new QLabel(QStringLiteral("Valor Total:"), TabSheet1));
    tot->addWidget(fcCalcEdit5);
    tot->addStretch(1);
    v->addLayout(tot);
    RxDBGrid3 = new TDBGrid(TabSheet1, QStringLiteral("RxDBGrid3"));
    RxDBGrid3->setDataSource(dsItens_);
    RxDBGrid3->setReadOnly(true);
    RxDBGrid3->setColumns({{QStringLiteral("CODPRO"), QStringLiteral("Código"), 80},
                           {QStringLiteral("ide"), QStringLiteral("Cod. Fábrica"), 140},
                           {QStringLiteral("des"), QStringLiteral("Descrição"), 380},
                           {QStringLiteral("QTDPRO"), QStringLiteral("Quantidade"), 90},
                           {QStringLiteral("CUSPRO"), d_.entrada ? QStringLiteral("Unitário") : QStringLiteral("Custo"), 110},
                           {QStringLiteral("TOTPRO"), QStringLiteral("Total"), 110}});
    RxDBGrid3->setColumnShares(d_.entrada ? QList<double>{0.09, 0.15, 0.40, 0.08, 0.12} : QList<double>{0.09, 0.15, 0.40, 0.08, 0.12, 0.12});
    v->addWidget(RxDBGrid3, 1);
    GroupBoxNavegador = new QGroupBox(TabSheet1);
    GroupBoxNavegador->setObjectName(QStringLiteral("GroupBoxNavegador"));
    auto* nh = new QHBoxLayout(GroupBoxNavegador);
    cxDBNavigator1 = new TDBNavigator(GroupBoxNavegador, QStringLiteral("cxDBNavigator1"));
    cxDBNavigator1->setDataSource(dsCab_);
    // Only the listed navigator buttons are shown; their clicks are all handled below rather than
    // by the navigator.
    cxDBNavigator1->setVisibleButtons({0, 2, 3, 5, 6, 7, 8, 9, 10});
    nh->addWidget(cxDBNavigator1);
    if (d_.entrada) {
        BotaoImprimeProducao1 = botao(GroupBoxNavegador, "cxDBNavigator1ImprimeProducao", QStringLiteral("Imprime Produção"),
                                      QStringLiteral("Imprime Produção"));
        nh->addWidget(BotaoImprimeProducao1);
        bind(BotaoImprimeProducao1, &QPushButton::clicked, this, [this] { ImprimeProducao(); });
    }
    nh->addStretch(1);
    v->addWidget(GroupBoxNavegador);
    // Every click runs inside guarded, so an Abort from a save or delete ends the click without
    // escaping. Button 10 and all moves cancel a typed header first, then refresh the record count
    // in the group title.
    cxDBNavigator1->OnButtonClick = [this](int b, bool& handled) {
        handled = true;
        guarded([&] {
            switch (b) {
            case 6: NovoDocumento(); break;
            case 7: ExcluiDocumento(); break;
            case 8: cab_->Edit(); break;
            case 9: GravaDocumento(); break;
            case 10: CancelaDocumento(); MostraRegistro(); break;
            default:
                CancelaDocumento();
                if (b == 0) cab_->First();
                if (b == 2) cab_->Prior();
                if (b == 3) cab_->Next();
                if (b == 5) cab_->Last();
                MostraRegistro();
            }
        });
    };
}

// Items tab: the code and description lookups, batch row, quantity with stock and location of the
// product, cost, total, item grid and item navigator.
void TFrmMovimentoEstoque::buildItens()
{
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet2, d_.aba2);
    auto* v = new QVBoxLayout(TabSheet2);
    GroupBox1 = new QGroupBox(d_.grupoItens, TabSheet2);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    v->addWidget(GroupBox1);
    auto* form = new QFormLayout(GroupBox1);
    TDataSource* dsProduto = DM()->DsProduto;
    // Editable with no insert and no completer: the typed text is gathered by eventFilter into
    // digitado_ and looked up by code on Enter, rather than chosen from the list.
    dxDBLookupEdit4 = new TDBLookupComboBox(GroupBox1, QStringLiteral("dxDBLookupEdit4"));
    dxDBLookupEdit4->setEditable(true);
    dxDBLookupEdit4->setInsertPolicy(QComboBox::NoInsert);
    dxDBLookupEdit4->setCompleter(nullptr);
    dxDBLookupEdit4->setDataSource(dsItens_);
    dxDBLookupEdit4->setDataField(QStringLiteral("CODPRO"));
    dxDBLookupEdit4->setListSource(dsProduto);
    dxDBLookupEdit4->setKeyField(QStringLiteral("CODPRO"));
    dxDBLookupEdit4->setListField(QStringLiteral("IDEPRO"));
    dxDBLookupEdit4->setMaxVisibleItems(17);
    dxDBLookupEdit4->lineEdit()->installEventFilter(this);
    dxDBLookupEdit4->installEventFilter(this);
    form->addRow(QStringLiteral("Cod. Fábrica:"), dxDBLookupEdit4);
    auto* desc = new QHBoxLayout;
    dxDBLookupEdit3 = new TDBLookupComboBox(GroupBox1, QStringLiteral("dxDBLookupEdit3"), dsItens_, QStringLiteral("CODPRO"), dsProduto,
        QStringLiteral("CODPRO"), QStringLiteral("DESPRO"));
    dxDBLookupEdit3->setMaxVisibleItems(17);
    desc->addWidget(dxDBLookupEdit3, 1);
    BotaoProcurar = botao(GroupBox1, "cxButton7", QStringLiteral("Procurar"), QStringLiteral("Procurar {F3}"));
    auto* consulta = botao(GroupBox1, d_.entrada ? "cxButton1" : "cxButton2", QStringLiteral("..."), QStringLiteral("Consulta Produto"));
    desc->addWidget(BotaoProcurar);
    desc->addWidget(consulta);
    form->addRow(QStringLiteral("Desc.:"), desc);
    bind(BotaoProcurar, &QPushButton::clicked, this, [this] { Procurar(); });
    bind(consulta, &QPushButton::clicked, this, [this] { FormCatalog::instance().openItem(QStringLiteral("Produtos1")); });
    if (d_.entrada) {
        auto* linhaLote = new QWidget(GroupBox1);
        auto* lote = new QHBoxLayout(linhaLote);
        lote->setContentsMargins(0, 0, 0, 0);
        DBEdit8 = new TDBEdit(linhaLote, QStringLiteral("DBEdit8"));
        DBEdit8->setDataSource(dsItens_);
        DBEdit8->setDataField(QStringLiteral("NUMLOT"));
        DBDateEdit2 = new TDBEdit(linhaLote, QStringLiteral("DBDateEdit2"));
        DBDateEdit2->setDataSource(dsItens_);
        DBDateEdit2->setDataField(QStringLiteral("VALLOT"));
        lote->addWidget(DBEdit8, 1);
        lote->addWidget(DBDateEdit2);
        form->addRow(QStringLiteral("Lote/Val.:"), linhaLote);
        // The batch and validity row is shown only when batch control is on, which lote() allows
        // only in the entry window.
        form->setRowVisible(linhaLote, this->lote());
        DBEdit8->installEventFilter(this);
        // Forces the batch number to upper case as it is typed, keeping the cursor where it was.
        connect(DBEdit8, &QLineEdit::textEdited, DBEdit8, [e = DBEdit8](const QString& t) {
            if (t != t.toUpper()) {
                const int pos = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(pos);
            }
        });
    }
    auto* qtd = new QHBoxLayout;
    dxDBSpinEdit1 = new TDBEdit(GroupBox1, QStringLiteral("dxDBSpinEdit1"));
    dxDBSpinEdit1->setDataSource(dsItens_);
    dxDBSpinEdit1->setDataField(QStringLiteral("QTDPRO"));
    // DBEdit4 and DBEdit2 read from the product source, so they show the current QuProduto row,
    // which produtoDoItem keeps on the item's product.
    DBEdit4 = new TDBEdit(GroupBox1, QStringLiteral("DBEdit4"));
    DBEdit4->setDataSource(dsProduto);
    DBEdit4->setDataField(QStringLiteral("QTDPRO"));
    DBEdit4->setReadOnly(true);
    DBEdit4->setToolTip(QStringLiteral("Qtd. em Estoque"));
    DBEdit2 = new TDBEdit(GroupBox1, QStringLiteral("DBEdit2"));
    DBEdit2->setDataSource(dsProduto);
    DBEdit2->setDataField(QStringLiteral("PARTILEIRA"));
    DBEdit2->setReadOnly(true);
    DBEdit2->setToolTip(QStringLiteral("Localização"));
    auto* atualiza = botao(GroupBox1, "cxButton16", QStringLiteral("Atualizar"), QStringLiteral("Atualizar Estoque"));
    // Refresh re-reads the product's stock without moving the item.
    bind(atualiza, &QPushButton::clicked, this, [] { DM()->QuProduto->Refresh(); });
    qtd->addWidget(dxDBSpinEdit1);
    qtd->addWidget(DBEdit4);
    qtd->addWidget(DBEdit2);
    qtd->addWidget(atualiza);
    form->addRow(QStringLiteral("Quantidade:"), qtd);
    fcCalcEdit1 = new TDBEdit(GroupBox1, QStringLiteral("fcCalcEdit1"));
    fcCalcEdit1->setDataSource(dsItens_);
    fcCalcEdit1->setDataField(QStringLiteral("CUSPRO"));
    fcCalcEdit1->installEventFilter(this);
    form->addRow(d_.entrada ? QStringLiteral("Unitário:") : QStringLiteral("Custo:"), fcCalcEdit1);
    fcCalcEdit2 = new TDBEdit(GroupBox1, QStringLiteral("fcCalcEdit2"));
    fcCalcEdit2->setDataSource(dsItens_);
    fcCalcEdit2->setDataField(QStringLiteral("TOTPRO"));
    fcCalcEdit2->setReadOnly(true);
    form->addRow(QStringLiteral("Total:"), fcCalcEdit2);
    // These editors take part in the focus handling of eventFilter, where voltaCodigo_ can send
    // focus back to the code box.
    for (QWidget* w : std::initializer_list<QWidget*>{dxDBLookupEdit3, dxDBSpinEdit1, fcCalcEdit1, fcCalcEdit2})
        w->installEventFilter(this);

    RxDBGrid2 = new TDBGrid(TabSheet2, QStringLiteral("RxDBGrid2"));
    RxDBGrid2->setDataSource(dsItens_);
    RxDBGrid2->setReadOnly(true);
    QList<TColumn> cols{{QStringLiteral("ide"), QStringLiteral("Cod. Fábrica"), 150},
                        {QStringLiteral("des"), QStringLiteral("Descrição  « Clique »"), 420},
                        {QStringLiteral("QTDPRO"), QStringLiteral("Quantidade"), 90},
                        {QStringLiteral("CUSPRO"), d_.entrada ? QStringLiteral("Unitário") : QStringLiteral("Custo"), 110},
                        {QStringLiteral("TOTPRO"), QStringLiteral("Total"), 110}};
    // Batch number and validity columns are added only in the entry window with batch control on;
    // the share list grows to seven to match.
    if (d_.entrada && lote())
        cols << TColumn{QStringLiteral("NUMLOT"), QStringLiteral("Nº Lote"), 100} << TColumn{QStringLiteral("VALLOT"), QStringLiteral("Validade"), 90};
    RxDBGrid2->setColumns(cols);
    RxDBGrid2->setColumnShares(d_.entrada && lote() ? QList<double>{0.15, 0.48, 0.08, 0.12, 0.12, 0.10, 0.09}
                                                    : QList<double>{0.15, 0.48, 0.08, 0.12, 0.12});
    RxDBGrid2->installEventFilter(this);
    v->addWidget(RxDBGrid2, 1);
    auto* baixo = new QHBoxLayout;
    cxDBNavigator2 = new TDBNavigator(TabSheet2, QStringLiteral("cxDBNavigator2"));
    cxDBNavigator2->setDataSource(dsItens_);
    cxDBNavigator2->setVisibleButtons({0, 2, 3, 5, 6, 7, 8, 9, 10});
    baixo->addWidget(cxDBNavigator2);
    if (d_.entrada) {
        BotaoImprimeProducao2 = botao(TabSheet2, "cxDBNavigator2ImprimeProducao", QStringLiteral("Imprime Produção"),
                                      QStringLiteral("Imprime Produção"));
        baixo->addWidget(BotaoImprimeProducao2);
        bind(BotaoImprimeProducao2, &QPushButton::clicked, this, [this] { ImprimeProducao(); });
    }
    baixo->addStretch(1);
    fcCalcEdit12 = new QLineEdit(TabSheet2);
    fcCalcEdit12->setObjectName(QStringLiteral("fcCalcEdit12"));
    fcCalcEdit12->setReadOnly(true);
    fcCalcEdit12->setMaximumWidth(80);
    fcCalcEdit6 = new QLineEdit(TabSheet2);
    fcCalcEdit6->setObjectName(QStringLiteral("fcCalcEdit6"));
    fcCalcEdit6->setReadOnly(true);
    fcCalcEdit6->setMaximumWidth(140);
    baixo->addWidget(new QLabel(QStringLiteral("Nº Itens:"), TabSheet2));
    baixo->addWidget(fcCalcEdit12);
    baixo->addWidget(new QLabel(QStringLiteral("Total:"), TabSheet2));
    baixo->addWidget(fcCalcEdit6);
    v->addLayout(baixo);
    // Button 6 saves an item being typed before appending the next one, so new rows can be
    // chained; moves discard a typed item first.
    cxDBNavigator2->OnButtonClick = [this](int b, bool& handled) {
        handled = true;
        guarded([&] {
            switch (b) {
            case 6:
                if (itemEditando())
                    GravaItem();
                NovoItem();
                break;
            case 7: ExcluiItem(); break;
            case 8: AlteraItem(); break;
            case 9: GravaItem(); break;
            case 10: CancelaItem(); break;
            default:
                CancelaItem();
                if (b == 0) itens_->First();
                if (b == 2) itens_->Prior();
                if (b == 3) itens_->Next();
                if (b == 5) itens_->Last();
            }
        });
    };
}

// List tab: a search box, the column choice, the "Listar últimas" size with its button and "Todas"
// check, the header grid and the selection buttons.
void TFrmMovimentoEstoque::buildLista()
{
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    PageControl1->addTab(TabSheet3, QStringLiteral("&Consultar {F12}"));
    auto* v = new QVBoxLayout(TabSheet3);
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Descrição:"), TabSheet3));
    Edit1 = new QLineEdit(TabSheet3);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    topo->addWidget(Edit1, 1);
    auto* por = new QGroupBox(QStringLiteral("Por"), TabSheet3);
    auto* ph = new QHBoxLayout(por);
    cxRadioButton1 = new QRadioButton(QStringLiteral("Códig&o"), por);
    cxRadioButton1->setObjectName(QStringLiteral("cxRadioButton1"));
    cxRadioButton2 = new QRadioButton(d_.radioNome, por);
    cxRadioButton2->setObjectName(QStringLiteral("cxRadioButton2"));
    cxRadioButton2->setChecked(true);
    ph->addWidget(cxRadioButton1);
    ph->addWidget(cxRadioButton2);
    topo->addWidget(por);
    auto* acelera = new QGroupBox(QStringLiteral("Acelera Consulta"), TabSheet3);
    auto* ah = new QHBoxLayout(acelera);
    ah->addWidget(new QLabel(QStringLiteral("Listar últimas"), acelera));
    dxUltimos = new QSpinBox(acelera);
    dxUltimos->setObjectName(QStringLiteral("dxUltimos"));
    dxUltimos->setRange(1, 9999);
    dxUltimos->setValue(kUltimosPadrao);
    dxUltimos->installEventFilter(this);
    ah->addWidget(dxUltimos);
    ah->addWidget(new QLabel(QStringLiteral("movimentações"), acelera));
    cxFiltro = botao(acelera, "cxFiltro", QStringLiteral("Listar"), QStringLiteral("Listar"));
    ah->addWidget(cxFiltro);
    CxFiltroTodos = new QCheckBox(QStringLiteral("Todas"), acelera);
    CxFiltroTodos->setObjectName(QStringLiteral("CxFiltroTodos"));
    // Checked here, then cleared by the constructor under limpandoTodas_ so the opening list is
    // limited.
    CxFiltroTodos->setChecked(true);
    ah->addWidget(CxFiltroTodos);
    topo->addWidget(acelera);
    v->addLayout(topo);
    RxDBGrid1 = new TDBGrid(TabSheet3, QStringLiteral("RxDBGrid1"));
    RxDBGrid1->setDataSource(dsCab_);
    RxDBGrid1->setReadOnly(true);
    const QString nome = d_.entrada ? QStringLiteral("fanfor") : QStringLiteral("nomcli");
    RxDBGrid1->setColumns({{d_.chave, QStringLiteral("Cód."), 70},
                           {nome, d_.gradeNome, 420},
                           {QStringLiteral("telefone"), QStringLiteral("Telefone"), 120},
                           {QStringLiteral("celular"), QStringLiteral("Celular"), 120},
                           {d_.data, QStringLiteral("Emissão"), 100},
                           {d_.vlr, QStringLiteral("Valor"), 120}});
    RxDBGrid1->setColumnShares({0.07, 0.40, 0.12, 0.12, 0.11, 0.13});
    RxDBGrid1->installEventFilter(this);
    v->addWidget(RxDBGrid1, 1);
    auto* baixo = new QHBoxLayout;
    cxSelecionar = botao(TabSheet3, "cxSelecionar", QStringLiteral("&Selecionar"));
    baixo->addWidget(cxSelecionar);
    if (d_.entrada) {
        cxButton23 = botao(TabSheet3, "cxButton23", QStringLiteral("Gerar Etiquetas"));
        baixo->addWidget(cxButton23);
        bind(cxButton23, &QPushButton::clicked, this, [this] { GeraEtiquetas(); });
    }
    baixo->addStretch(1);
    v->addLayout(baixo);

    // Searches only while the box has focus, so clearing it in code (as entraLista does before
    // focusing it) runs no query.
    bind(Edit1, &QLineEdit::textChanged, this, [this] {
        if (Edit1->hasFocus())
            Pesquisa();
    });
    bind(cxRadioButton1, &QRadioButton::clicked, this, [this] { Edit1->setFocus(); });
    bind(cxRadioButton2, &QRadioButton::clicked, this, [this] { Edit1->setFocus(); });
    bind(cxFiltro, &QPushButton::clicked, this, [this] { Listar(); });
    bind(CxFiltroTodos, &QCheckBox::toggled, this, [this] { TodasMudou(); });
    bind(cxSelecionar, &QPushButton::clicked, this, [this] { Selecionar(); });
    // A double click on a row selects that document, as the button does.
    bind(RxDBGrid1, &TDBGrid::cellDoubleClicked, this, [this] { Selecionar(); });
}

// ---------------------------------------------------------------- helpers

QString TFrmMovimentoEstoque::perm(int nivel) const
{
    // Level 1 or below reads the bare permission key; higher levels append the number, e.g.
    // "ENTESTOQUE2" or "SAIESTOQUE3". The callers treat "N" as refused.
    return Session::current().value(nivel <= 1 ? d_.permissao : d_.permissao + QString::number(nivel));
}

// Reads a column of the current row of QuConfig, opening it if needed; an empty table or a missing
// column gives an empty string.
QString TFrmMovimentoEstoque::config(const QString& column) const
{
    TADOQuery* c = DM()->QuConfig;
    if (!c->Active())
        c->Open();
    if (c->IsEmpty())
        return {};
    TField* f = c->FindField(column);
    return f ? f->AsString() : QString();
}

bool TFrmMovimentoEstoque::lote() const
{
    // Batch control only applies to entries: the exit window is never batch-controlled, whatever
    // the setting.
    return d_.entrada && config(QStringLiteral("CONTROLELOTE")) == QLatin1String("S");
}

bool TFrmMovimentoEstoque::cabEditando() const
{
    return cab_->Editing();
}

bool TFrmMovimentoEstoque::itemEditando() const
{
    return itens_->Editing();
}

TField* TFrmMovimentoEstoque::cf(const QString& name) const { return cab_->FieldByName(name); }
TField* TFrmMovimentoEstoque::itf(const QString& name) const { return itens_->FieldByName(name); }

// Shows the message and then aborts, so nothing after the call runs in the calling action.
void TFrmMovimentoEstoque::semPermissao(const QString& texto)
{
    ShowMessage(texto);
    Abort();
}

// A pending change is a header being edited, a new header with data, an item being edited, or a
// new item with a product chosen; a blank appended item alone does not count.
bool TFrmMovimentoEstoque::AlteracaoPendente() const
{
    if (cab_->State() == dsEdit)
        return true;
    if (cab_->State() == dsInsert && cab_->Modified())
        return true;
    if (itens_->State() == dsEdit)
        return true;
    return itens_->State() == dsInsert && itf(QStringLiteral("CODPRO"))->AsInteger() > 0;
}

int TFrmMovimentoEstoque::Ultimos() const { return dxUltimos->value(); }

QString TFrmMovimentoEstoque::colunaBusca() const
{
    return cxRadioButton1->isChecked() ? d_.colunaCodigo : d_.colunaNome;
}

// Replaces the header query's SQL line by line, splitting on "\n", and reopens it.
void TFrmMovimentoEstoque::abreCab(const QString& sql)
{
    cab_->Close();
    cab_->SQL.Clear();
    for (const QString& l : sql.split(u'\n'))
        cab_->SQL.Add(l);
    cab_->Open();
}

// Items are re-read only when the header is saved and browsed; while it is being typed the item
// query is left alone.
void TFrmMovimentoEstoque::reabreItens()
{
    if (cab_->State() == dsBrowse)
        itens_->Requery();
}

void TFrmMovimentoEstoque::MostraRegistro()
{
    GroupBoxNavegador->setTitle(TDBNavigator::TextoRegistro(cab_));
}

void TFrmMovimentoEstoque::AtualizaAbas()
{
    // Each icon is looked up from a list of theme names, tried in order.
    const QIcon editando = themeIcon({QStringLiteral("document-edit-symbolic"), QStringLiteral("document-edit")});
    const QIcon pronto = themeIcon({QStringLiteral("emblem-ok-symbolic"), QStringLiteral("object-select-symbolic")});
    PageControl1->setTabIcon(0, cabEditando() ? editando : pronto);
    // The items tab shows "ready" only when stored items exist and none is being typed.
    const bool temItens = itens_->Active() && !itens_->IsEmpty() && !itemEditando();
    PageControl1->setTabIcon(1, temItens ? pronto : editando);
}

// ---------------------------------------------------------------- header

void TFrmMovimentoEstoque::NovoDocumento()
{
    // F5 or button 6 on a header being typed saves it instead of starting another one.
    if (cabEditando()) {
        GravaDocumento();
        return;
    }
    // Reopens the header query with only the latest document, then appends a row with today's date
    // and the party key preset to 1, so the party check in GravaDocumento passes unless the user
    // sets it to zero.
    abreCab(QStringLiteral("select * from %1\norder by %2 desc limit 1").arg(d_.tabela, d_.chave.toLower()));
    cab_->Append();
    cf(d_.data)->setAsDate(Clock::today());
    cf(d_.parteChave)->setAsInteger(1);
    // A new document makes the list tab rebuild its list the next time it opens.
    listaMantida_ = false;
    AtualizaAbas();
    MostraRegistro();
}

// peloEnter is true only from Enter in the notes memo; it then sends focus to the cost field when
// a new header moves to the items tab.
void TFrmMovimentoEstoque::GravaDocumento(bool peloEnter)
{
    // Every path that saves a changed header (F6, tab change, Enter in the notes) needs the
    // right to alter documents: a refused user never changes one through a side door.
    if (cab_->State() == dsEdit && perm(2) == QLatin1String("N")) {
        ShowMessage(kSemAlteracao);
        Abort();
    }
    // Nothing is typed: the call does nothing, so tab changes and keys may call it freely.
    if (!cabEditando())
        return;
    // A party key that is null or zero refuses the save and sends focus to the party lookup.
    if (cf(d_.parteChave)->IsNull() || cf(d_.parteChave)->AsInteger() == 0) {
        ShowMessage(d_.parteMensagem);
        dxDBLookupEdit1->setFocus();
        Abort();
    }
    // Whether this was a new header must be read before Post, which leaves the query in browse
    // state.
    const bool novo = cab_->State() == dsInsert;
    if (cf(d_.data)->IsNull())
        cf(d_.data)->setAsDate(Clock::today());
    cab_->Post();
    AtualizaAbas();
    if (novo) {
        // Only a new header moves to the items tab; when called from trocaAba this tab change is
        // overridden by the tab the user picked.
        PageControl1->setCurrentWidget(TabSheet2);
        if (peloEnter)
            fcCalcEdit1->setFocus();
    }
    MostraRegistro();
}

void TFrmMovimentoEstoque::CancelaDocumento()
{
    if (cabEditando())
        cab_->Cancel();
    AtualizaAbas();
}

// Deletes a stored document with all its items, giving each item's stock back in one transaction,
// after the level-2 permission check and a confirmation.
void TFrmMovimentoEstoque::ExcluiDocumento()
{
    if (perm(2) == QLatin1String("N"))
        semPermissao(kSemExclusao);
    if (cabEditando())
        CancelaItem();
    // A document never saved has nothing in the database: deleting it is discarding it.
    if (cab_->State() == dsInsert) {
        cab_->Cancel();
        MostraRegistro();
        return;
    }
    // An empty list or a header without a code has nothing to delete.
    if (cab_->IsEmpty() || cf(d_.chave)->IsNull()) {
        MostraRegistro();
        return;
    }
    if (MessageBox(kConfirma, QStringLiteral("Aviso"), mb::OKCancel) != MsgResult::OK) {
        MostraRegistro();
        return;
    }
    CancelaItem();
    CancelaDocumento();
    // The code is read after the cancels, from the browsed row that stays current.
    const int n = cf(d_.chave)->AsInteger();
    const bool producao = config(QStringLiteral("PRODUCAO")) == QLatin1String("S");
    const bool comLote = lote();
    // Example: deleting an entry of 3 units subtracts 3 from the product; deleting an exit of 3
    // adds them back.
    const double sinal = d_.entrada ? -1 : 1; // what undoing each item does to its product
    TADOConnection& conn = *DM()->Connect;
    {
        TransactionGuard guard(conn);
        // The items as stored, locked: another workstation deleting the same document waits and
        // then finds nothing to give back, so the stock moves once.
        TADOQuery itens(nullptr, &conn);
        // Items are read from the table rather than from the grid, newest first, and locked until
        // the commit.
        itens.SQL.Add(QStringLiteral("select CODAUT, CODPRO, QTDPRO from %1 where %2 = :n order by CODAUT desc for update").arg(d_.tabelaItens, d_.chave));
        itens.ParamByName(QStringLiteral("n")).setValue(n);
        itens.Open();
        for (itens.First(); !itens.Eof(); itens.Next()) {
            const int k = itens.FieldByName(QStringLiteral("CODAUT"))->AsInteger();
            const int p = itens.FieldByName(QStringLiteral("CODPRO"))->AsInteger();
            const double q = itens.FieldByName(QStringLiteral("QTDPRO"))->AsFloat();
            // In batch mode the batch row each item created (keyed by its CODAUT in codautent)
            // goes with it.
            if (comLote)
                conn.Execute(QStringLiteral("DELETE FROM produtolote WHERE codautent = :k"), {{QStringLiteral("k"), k}});
            // Production components get back what the item took, without touching their last-sale
            // date.
            if (producao)
                movimentaComponentes(p, q, +1, false, {});
            conn.Execute(QStringLiteral("UPDATE produto SET produto.qtdpro = produto.qtdpro + :q, produto.MOBILEATUALIZA = 'S' WHERE produto.codpro = :p"),
                         {{QStringLiteral("q"), sinal * q}, {QStringLiteral("p"), p}});
        }
        // Items are deleted before their header; all five kinds of change are committed together
        // or not at all.
        conn.Execute(QStringLiteral("delete from %1 where %2 = :n").arg(d_.tabelaItens, d_.chave), {{QStringLiteral("n"), n}});
        conn.Execute(QStringLiteral("delete from %1 where %1.%2 = :n").arg(d_.tabela, d_.chave.toLower()), {{QStringLiteral("n"), n}});
        guard.commit();
    }
    // After the commit the product query shows the new stock and the header query is reopened on
    // its current SQL.
    DM()->QuProduto->Refresh();
    cab_->Close();
    cab_->Open();
    MostraRegistro();
}

// ---------------------------------------------------------------- items

void TFrmMovimentoEstoque::NovoItem()
{
    // Items are added only to a saved, non-empty header; the new row starts with quantity 1 and an
    // empty typed code.
    if (cab_->State() != dsBrowse || cab_->IsEmpty())
        return;
    itens_->Append();
    itf(QStringLiteral("QTDPRO"))->setAsFloat(1);
    digitado_.clear();
    if (dxDBLookupEdit4->isVisible())
        dxDBLookupEdit4->setFocus();
}

void TFrmMovimentoEstoque::CancelaItem()
{
    if (itemEditando())
        itens_->Cancel();
    AtualizaAbas();
}

void TFrmMovimentoEstoque::AlteraItem()
{
    if (itens_->IsEmpty() || itemEditando())
        return;
    // With batch control, items of a document dated before today can no longer be edited.
    if (lote() && cf(d_.data)->AsDate() != Clock::today()) {
        ShowMessage(QStringLiteral("Não é mais possível fazer alterações nestes itens."));
        Abort();
    }
    // Another workstation may have changed the item since it was listed: the edit starts
    // from what is stored.
    const QVariant k = itf(QStringLiteral("CODAUT"))->Value();
    // Requery then Locate by CODAUT puts the same item back under the cursor with its stored
    // values.
    itens_->Requery();
    itens_->Locate(QStringLiteral("CODAUT"), k);
    DM()->QuProduto->Refresh();
    // Focus leaves the product boxes before Edit, since the product of a stored item cannot be
    // changed.
    if (dxDBLookupEdit4->hasFocus() || dxDBLookupEdit3->hasFocus())
        dxDBSpinEdit1->setFocus();
    itens_->Edit();
    // The stored quantity and product are kept for GravaItem, which moves stock by the difference
    // and refuses a product change.
    qtdAntes_ = itf(QStringLiteral("QTDPRO"))->AsFloat();
    produtoAntes_ = itf(QStringLiteral("CODPRO"))->AsInteger();
    if (!dxDBSpinEdit1->hasFocus() && !fcCalcEdit1->hasFocus())
        dxDBSpinEdit1->setFocus();
}

void TFrmMovimentoEstoque::produtoDoItem()
{
    if (!itens_->Active() || itens_->IsEmpty())
        return;
    const int p = itf(QStringLiteral("CODPRO"))->AsInteger();
    // Only a positive code moves the product query; an item without a product leaves it where it
    // is.
    if (p > 0)
        DM()->QuProduto->Locate(QStringLiteral("CODPRO"), p);
}

// Copies the product's cost into the item being typed and recomputes the total; it needs QuProduto
// already on the item's product and does nothing otherwise.
void TFrmMovimentoEstoque::custoDoProduto()
{
    if (!itemEditando())
        return;
    TADOQuery* p = DM()->QuProduto;
    const int cod = itf(QStringLiteral("CODPRO"))->AsInteger();
    if (cod <= 0 || !p->Active() || p->FieldByName(QStringLiteral("CODPRO"))->AsInteger() != cod)
        return;
    itf(QStringLiteral("CUSPRO"))->setAsFloat(p->FieldByName(QStringLiteral("CUSPRO"))->AsFloat());
    // A blank quantity becomes 1, so the total is never left as a product with null.
    if (itf(QStringLiteral("QTDPRO"))->IsNull())
        itf(QStringLiteral("QTDPRO"))->setAsFloat(1);
    itf(QStringLiteral("TOTPRO"))->setAsFloat(Arredonda(itf(QStringLiteral("CUSPRO"))->AsFloat() * itf(QStringLiteral("QTDPRO"))->AsFloat(), 4));
}

// Moves the stock of every component of product codpro listed in producao by sinal times its
// quantity per unit times q; comData also stamps ultimavenda with the document date.
void TFrmMovimentoEstoque::movimentaComponentes(int codpro, double q, double sinal, bool comData, const QString& dataDoc)
{
    TADOConnection& conn = *DM()->Connect;
    TADOQuery comp(nullptr, &conn);
    comp.SQL.Add(QStringLiteral("select CODPRODUCAO, QTDPRO from producao where codpro = :p"));
    comp.ParamByName(QStringLiteral("p")).setValue(codpro);
    comp.Open();
    for (comp.First(); !comp.Eof(); comp.Next()) {
        const int c = comp.FieldByName(QStringLiteral("CODPRODUCAO"))->AsInteger();
        // Rows without a positive component code are skipped.
        if (c <= 0)
            continue;
        // Example: a component used 0.25 per unit with q = 3 gives 0.75, rounded to three
        // decimals; with sinal -1 the component loses 0.75.
        const double cq = Arredonda(comp.FieldByName(QStringLiteral("QTDPRO"))->AsFloat() * q, 3);
        if (comData)
            conn.Execute(QStringLiteral("UPDATE produto SET produto.qtdpro = produto.qtdpro + :cq, ultimavenda = :d, produto.MOBILEATUALIZA = 'S' WHERE produto.codpro = :c"),
                         {{QStringLiteral("cq"), sinal * cq}, {QStringLiteral("d"), dataDoc}, {QStringLiteral("c"), c}});
        else
            conn.Execute(QStringLiteral("UPDATE produto SET produto.qtdpro = produto.qtdpro + :cq, produto.MOBILEATUALIZA = 'S' WHERE produto.codpro = :c"),
                         {{QStringLiteral("cq"), sinal * cq}, {QStringLiteral("c"), c}});
    }
}

// Saves the item being typed and moves stock by what the save changes: the whole quantity for a
// new item, the difference for an edited one. Checks run before the transaction and each refusal
// aborts.
void TFrmMovimentoEstoque::GravaItem()
{
    if (!itemEditando())
        return;
    const bool novo = itens_->State() == dsInsert;
    // Editing a stored item needs the level-3 permission; new items do not.
    if (!novo && perm(3) == QLatin1String("N"))
        semPermissao(kSemAlteracao);
    // UpdateRecord writes text still in the editors into the record before it is read; the batch
    // editors exist only in the entry window, and qobject_cast of a null pointer gives null, so
    // they are skipped in the exit window.
    for (QWidget* w : std::initializer_list<QWidget*>{dxDBSpinEdit1, fcCalcEdit1, DBEdit8, DBDateEdit2})
        if (auto* e = qobject_cast<TDBEdit*>(w))
            e->UpdateRecord();
    const int p = itf(QStringLiteral("CODPRO"))->AsInteger();
    if (p <= 0) {
        dxDBLookupEdit4->setFocus();
        Abort();
    }
    const double qtd = itf(QStringLiteral("QTDPRO"))->AsFloat();
    // Example: an item edited from 5 to 6 gives q = 1, and from 5 to 2 gives q = -3.
    const double q = novo ? qtd : qtd - qtdAntes_;
    if (!d_.entrada) {
        // The stock check weighs what this save moves: raising an item from 5 to 6 takes one
        // more unit, not six.
        TADOQuery prod(nullptr, DM()->Connect);
        prod.SQL.Add(QStringLiteral("select QTDPRO, ESTNEGATIVO from produto where codpro = :p"));
        prod.ParamByName(QStringLiteral("p")).setValue(p);
        prod.Open();
        // A product with ESTNEGATIVO "S" may go below zero; for the others, the stock left after
        // the move must not be negative beyond a tolerance of 1e-9.
        const bool negativo = prod.FieldByName(QStringLiteral("ESTNEGATIVO"))->AsString() == QLatin1String("S");
        // An edit that leaves the quantity unchanged at three decimals skips the stock check.
        const bool mudou = novo || Arredonda(qtd, 3) != Arredonda(qtdAntes_, 3);
        if (!negativo && mudou && prod.FieldByName(QStringLiteral("QTDPRO"))->AsFloat() - q < -1e-9) {
            ShowMessage(QStringLiteral("Estoque não disponível."));
            dxDBSpinEdit1->setFocus();
            Abort();
        }
    }
    // Only quantity and price of a stored item may change: another product discards the edit.
    if (!novo && p != produtoAntes_) {
        ShowMessage(QStringLiteral("A alteração é válida apenas para a quantidade e/ou preço do produto, e não de produto."));
        itens_->Cancel();
        Abort();
    }
    const bool comLote = lote();
    const QString numLote = comLote ? itf(QStringLiteral("NUMLOT"))->AsString().trimmed() : QString();
    // A blank batch number is asked about once: after the first warning avisoLote_ stays set and
    // later blank batches pass without the question; the field is marked red while the question is
    // open.
    if (comLote && numLote.isEmpty() && !avisoLote_) {
        DBEdit8->setStyleSheet(QStringLiteral("background-color: rgb(255, 0, 0);"));
        avisoLote_ = true;
        if (MessageBox(QStringLiteral("Ao deixar o Nº do Lote em branco, o lote não será registrado, porém a entrada no estoque será efetuada mesmo assim.\nDeseja continuar ?"),
                       QStringLiteral("Aviso"), mb::YesNo)
            != MsgResult::Yes) {
            DBEdit8->setFocus();
            DBEdit8->setStyleSheet(QString());
            Abort();
        }
    }
    if (DBEdit8)
        DBEdit8->setStyleSheet(QString());

    const QString dataDoc = cf(d_.data)->AsDate().toString(QStringLiteral("yyyy-MM-dd"));
    const double custo = itf(QStringLiteral("CUSPRO"))->AsFloat();
    // Validity is the typed date when batch control is on and a date is given, and today
    // otherwise.
    const QDate validade = !comLote || itf(QStringLiteral("VALLOT"))->IsNull() ? Clock::today() : itf(QStringLiteral("VALLOT"))->AsDate();
    TADOConnection& conn = *DM()->Connect;
    try {
        TransactionGuard guard(conn);
        // The item is posted inside the transaction, so a failure in any later statement rolls
        // back the item with the stock moves.
        itens_->Post();
        // CODAUT is read after Post because a new item has its key only once stored; it links the
        // batch row to the item.
        const int k = itf(QStringLiteral("CODAUT"))->AsInteger();
        // Component stock moves only when production is on and the window's own setting
        // (PRODUCAOMOVENT or PRODUCAOMOVSAI) is "S".
        if (config(QStringLiteral("PRODUCAO")) == QLatin1String("S") && config(d_.producaoMov) == QLatin1String("S"))
            movimentaComponentes(p, q, -1, true, dataDoc);
        const QString coluna = d_.entrada ? QStringLiteral("ultimacompra") : QStringLiteral("ultimavenda");
        const double sinal = d_.entrada ? 1 : -1;
        // The product's cost is replaced by the item's only when a batch is recorded; otherwise
        // only stock and the last-purchase or last-sale date change.
        if (comLote && !numLote.isEmpty())
            conn.Execute(QStringLiteral("UPDATE produto SET produto.cuspro = :u, produto.qtdpro = produto.qtdpro + :q, %1 = :d, produto.MOBILEATUALIZA = 'S' WHERE produto.codpro = :p").arg(coluna),
                         {{QStringLiteral("u"), custo}, {QStringLiteral("q"), sinal * q}, {QStringLiteral("d"), dataDoc}, {QStringLiteral("p"), p}});
        else
            conn.Execute(QStringLiteral("UPDATE produto SET produto.qtdpro = produto.qtdpro + :q, %1 = :d, produto.MOBILEATUALIZA = 'S' WHERE produto.codpro = :p").arg(coluna),
                         {{QStringLiteral("q"), sinal * q}, {QStringLiteral("d"), dataDoc}, {QStringLiteral("p"), p}});
        if (comLote && !numLote.isEmpty()) {
            // An edited item's batch is the one it created (CODAUTENT), whatever is left of it:
            // it moves by the change, so what was already sold from it stays sold.
            qint64 achou = 0;
            // Execute returns the number of rows changed, so 0 here means the edited item had no
            // batch row.
            if (!novo)
                achou = conn.Execute(QStringLiteral("UPDATE produtolote SET DATAFAB = :f, VALLOT = :v, NUMLOT = :n, CUSLOT = :u, QTDLOT = QTDLOT + :q WHERE CODAUTENT = :k"),
                                     {{QStringLiteral("f"), Clock::today()}, {QStringLiteral("v"), validade}, {QStringLiteral("n"), numLote},
                                      {QStringLiteral("u"), Arredonda(custo, 4)}, {QStringLiteral("q"), q}, {QStringLiteral("k"), k}});
            // A new item, or an edited one without a batch row, gets a new batch with the item's
            // whole quantity; DIASLOT is copied from the product's batch with stock and latest
            // validity, or 0 if none.
            if (achou == 0) {
                TADOQuery dias(nullptr, &conn);
                dias.SQL.Add(QStringLiteral("select DIASLOT from produtolote where codpro = :p and qtdlot > 0 order by vallot desc, codlot desc limit 1"));
                dias.ParamByName(QStringLiteral("p")).setValue(p);
                dias.Open();
                conn.Execute(QStringLiteral("INSERT INTO produtolote (CODPRO, NUMLOT, VALLOT, DATAFAB, QTDLOT, CUSLOT, DIASLOT, CODAUTENT) "
                                            "VALUES (:p, :n, :v, :f, :q, :u, :dias, :k)"),
                             {{QStringLiteral("p"), p}, {QStringLiteral("n"), numLote}, {QStringLiteral("v"), validade}, {QStringLiteral("f"), Clock::today()},
                              {QStringLiteral("q"), qtd}, {QStringLiteral("u"), Arredonda(custo, 4)}, {QStringLiteral("dias"), dias.Eof() ? 0 : dias.Fields(0)->AsInteger()},
                              {QStringLiteral("k"), k}});
            }
        }
        guard.commit();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception&) {
        if (itemEditando())
            itens_->Cancel();
        cab_->Refresh();
        reabreItens();
        MessageBox(QStringLiteral("Algo deu errado ao tentar gravar este item, repita a operação."), QStringLiteral("Informação"), mb::OK + mb::IconInformation);
        Abort();
    }
    digitado_.clear();
    // Remembered for the product lists, which open on the last saved item's product.
    g_ultimoProduto = p;
    DM()->QuProduto->Refresh();
    // The header totals are rewritten from the stored items after the commit.
    totais(true);
    // Re-reading the items and locating by product leaves the cursor on the saved item's product.
    itens_->Requery();
    itens_->Locate(QStringLiteral("CODPRO"), p);
}

// Deletes the current stored item and gives its stock back, after the level-3 permission check and
// a confirmation; a row still being typed is discarded instead.
void TFrmMovimentoEstoque::ExcluiItem()
{
    if (perm(3) == QLatin1String("N"))
        semPermissao(kSemExclusao);
    if (itemEditando()) {
        itens_->Cancel();
        return;
    }
    if (itens_->IsEmpty() || itf(QStringLiteral("CODPRO"))->AsInteger() <= 0)
        return;
    if (MessageBox(kConfirma, QStringLiteral("Aviso"), mb::OKCancel) != MsgResult::OK)
        return;
    const int k = itf(QStringLiteral("CODAUT"))->AsInteger();
    const int n = cf(d_.chave)->AsInteger();
    const QString dataDoc = cf(d_.data)->AsDate().toString(QStringLiteral("yyyy-MM-dd"));
    TADOConnection& conn = *DM()->Connect;
    {
        TransactionGuard guard(conn);
        // The stored row, locked, decides what is given back: a second delete of the same item
        // (another workstation, a list not yet re-read) finds nothing and moves nothing.
        TADOQuery item(nullptr, &conn);
        // The stored, locked row decides the product and quantity, not the values in the grid.
        item.SQL.Add(QStringLiteral("select CODPRO, QTDPRO from %1 where codaut = :k and %2 = :n for update").arg(d_.tabelaItens, d_.chave));
        item.ParamByName(QStringLiteral("k")).setValue(k);
        item.ParamByName(QStringLiteral("n")).setValue(n);
        item.Open();
        if (!item.Eof()) {
            const int p = item.FieldByName(QStringLiteral("CODPRO"))->AsInteger();
            const double q = item.FieldByName(QStringLiteral("QTDPRO"))->AsFloat();
            if (lote())
                conn.Execute(QStringLiteral("DELETE FROM produtolote WHERE codautent = :k"), {{QStringLiteral("k"), k}});
            if (config(QStringLiteral("PRODUCAO")) == QLatin1String("S") && config(d_.producaoMov) == QLatin1String("S"))
                movimentaComponentes(p, q, +1, d_.entrada, dataDoc);
            conn.Execute(QStringLiteral("UPDATE produto SET produto.qtdpro = produto.qtdpro + :q, produto.MOBILEATUALIZA = 'S' WHERE produto.codpro = :p"),
                         {{QStringLiteral("q"), d_.entrada ? -q : q}, {QStringLiteral("p"), p}});
            conn.Execute(QStringLiteral("DELETE FROM %1 WHERE %1.codaut = :k and %2 = :n").arg(d_.tabelaItens, d_.chave),
                         {{QStringLiteral("k"), k}, {QStringLiteral("n"), n}});
        }
        guard.commit();
    }
    itens_->Requery();
    DM()->QuProduto->Refresh();
    totais(true);
}

// Sums the stored items of the current header and shows the total and item count on the items tab;
// with gravar set and the header browsed, it also writes the quantity and value into the header.
void TFrmMovimentoEstoque::totais(bool gravar)
{
    TADOQuery soma(nullptr, DM()->Connect);
    // coalesce gives 0 for a document without items, so the sums never come back null; e.g. items
    // of 2 × 10.00 and 1 × 5.50 give SomaQtd 3, SomaVlr 25.5 and n 2.
    soma.SQL.Add(QStringLiteral("select coalesce(sum(qtdpro), 0) as SomaQtd, coalesce(sum(totpro), 0) as SomaVlr, count(*) as n from %1 where %2 = :n").arg(d_.tabelaItens, d_.chave));
    soma.ParamByName(QStringLiteral("n")).setValue(cf(d_.chave)->AsInteger());
    soma.Open();
    const double somaQtd = soma.FieldByName(QStringLiteral("SomaQtd"))->AsFloat();
    const double somaVlr = soma.FieldByName(QStringLiteral("SomaVlr"))->AsFloat();
    fcCalcEdit6->setText(FormatFloat(QStringLiteral("R$ #,##0.00"), somaVlr));
    fcCalcEdit12->setText(QString::number(soma.FieldByName(QStringLiteral("n"))->AsInteger()));
    if (!gravar || cab_->State() != dsBrowse)
        return;
    try {
        cab_->Edit();
        cf(d_.qtd)->setAsFloat(somaQtd);
        // The header's value is rounded to two decimals while the items' totals keep four.
        cf(d_.vlr)->setAsFloat(Arredonda(somaVlr, 2));
        cab_->Post();
    } catch (const std::exception&) {
        if (cabEditando())
            cab_->Cancel();
        cab_->Refresh();
        MessageBox(QStringLiteral("Algo deu errado ao tentar gravar esta alteração, repita a operação."), QStringLiteral("Informação"), mb::OK + mb::IconInformation);
        Abort();
    }
}

// ---------------------------------------------------------------- product entry

void TFrmMovimentoEstoque::CodigoDigitado()
{
    if (!itemEditando())
        return;
    const QString typed = digitado_.trimmed().toUpper();
    // When the user moved through the list with arrows or the mouse, the chosen row is kept and
    // the typed text is ignored.
    if (!typed.isEmpty() && !navegou_) {
        TADOQuery* prod = DM()->QuProduto;
        // The typed text, trimmed and upper-cased, is looked up in IDEPRO without regard to case.
        if (prod->Locate(QStringLiteral("IDEPRO"), typed, loCaseInsensitive)) {
            itf(QStringLiteral("CODPRO"))->setAsInteger(prod->FieldByName(QStringLiteral("CODPRO"))->AsInteger());
        } else {
            // Not found: three beeps, a message with the code as typed, the product cleared and
            // focus back to the code box; voltaCodigo_ brings it back there again if focus moves
            // to another item field.
            SystemServices& os = SystemServices::instance();
            os.beep(1000, 120);
            os.beep(1200, 60);
            os.beep(1500, 180);
            ShowMessage(QStringLiteral("Produto não encontrado.\nCódigo: ") + digitado_);
            digitado_.clear();
            voltaCodigo_ = true;
            itf(QStringLiteral("CODPRO"))->Clear();
            dxDBLookupEdit4->setFocus();
            Abort();
        }
    }
    digitado_.clear();
    // With CODIGOBARRA "S", each recognised code on a new item saves it and opens the next, so a
    // scanner can read items in a row.
    if (itens_->State() == dsInsert && config(QStringLiteral("CODIGOBARRA")) == QLatin1String("S")) {
        GravaItem();
        NovoItem();
        voltaCodigo_ = true;
        navegou_ = false;
    }
}

// The product picker is for new items only; its choice is taken back in FormActivate.
void TFrmMovimentoEstoque::Procurar()
{
    if (itens_->State() != dsInsert) {
        ShowMessage(QStringLiteral("O Procurar{F3} não pode ser usado para alterar o item."));
        return;
    }
    // Opens the plain product picker; FormActivate reads its result when this window is active
    // again.
    products::AbreConsultaProduto(this, products::Picker::Plain);
}

// ---------------------------------------------------------------- labels

void TFrmMovimentoEstoque::GeraEtiquetas()
{
    if (!d_.entrada || cab_->IsEmpty() || cf(d_.chave)->IsNull())
        return;
    const int n = cf(d_.chave)->AsInteger();
    if (MessageBox(QStringLiteral("Gostaria de gerar etiqueta da Mov. de Entrada Nº: %1 agora ?").arg(n), QStringLiteral("Aviso"), mb::YesNo) != MsgResult::Yes)
        return;
    TADOConnection& conn = *DM()->Connect;
    {
        TransactionGuard guard(conn);
        // The whole etiqueta table is emptied first, so only this document's items are left for
        // printing.
        conn.Execute(QStringLiteral("delete from etiqueta"));
        TADOQuery itens(nullptr, &conn);
        itens.SQL.Add(QStringLiteral("select i.CODPRO, i.QTDPRO, p.IDEPRO, p.DESPRO, p.CUSPRO from entestoqueprod i join produto p on p.codpro = i.codpro "
                                     "where i.codent = :n order by i.codaut desc"));
        itens.ParamByName(QStringLiteral("n")).setValue(n);
        itens.Open();
        for (itens.First(); !itens.Eof(); itens.Next())
            conn.Execute(QStringLiteral("INSERT INTO etiqueta (CODETI, CODPRO, IDEPRO, DESPRO, PREPRO, QTDPRO) VALUES (null, :p, :i, :s, :c, :q)"),
                         {{QStringLiteral("p"), itens.FieldByName(QStringLiteral("CODPRO"))->AsInteger()},
                          {QStringLiteral("i"), TiraAspas(VirgulaParaPonto(itens.FieldByName(QStringLiteral("IDEPRO"))->AsString()))},
                          {QStringLiteral("s"), TiraAspas(VirgulaParaPonto(itens.FieldByName(QStringLiteral("DESPRO"))->AsString()))},
                          {QStringLiteral("c"), QString::number(Arredonda(itens.FieldByName(QStringLiteral("CUSPRO"))->AsFloat(), 2), 'f', 2)},
                          {QStringLiteral("q"), itens.FieldByName(QStringLiteral("QTDPRO"))->AsFloat()}});
        guard.commit();
    }
    // The label query is re-read only if it is already open.
    if (DM()->QuEtiqueta->Active())
        DM()->QuEtiqueta->Requery();
    FormCatalog::instance().openItem(QStringLiteral("GerarEtiquetasdePreo1"));
}

// ---------------------------------------------------------------- list

void TFrmMovimentoEstoque::abreBusca(const QStringList& padroes, bool limita)
{
    // The column comes from the window's two fixed names; every typed pattern is bound.
    QStringList cond;
    for (int i = 0; i < padroes.size(); ++i)
        cond << QStringLiteral("%1 like :w%2").arg(colunaBusca()).arg(i + 1);
    const QString parte = d_.entrada ? QStringLiteral("fornecedor") : QStringLiteral("cliente");
    cab_->Close();
    cab_->SQL.Clear();
    cab_->SQL.Add(d_.entrada ? QStringLiteral("select entestoque.*, fornecedor.codfor,fornecedor.fanfor from entestoque, fornecedor")
                             : QStringLiteral("select saiestoque.*, cliente.codcli,cliente.nomcli from saiestoque, cliente"));
    cab_->SQL.Add(QStringLiteral("where %1.%2=%3.%2 and ").arg(d_.tabela, d_.parteChave.toLower(), parte) + cond.join(QStringLiteral(" and ")));
    cab_->SQL.Add(QStringLiteral("order by %1.%2 desc").arg(d_.tabela, d_.chave.toLower()) + (limita ? QStringLiteral(" limit %1").arg(Ultimos()) : QString()));
    // Each pattern is bound as :w1, :w2, and so on, in the order given.
    for (int i = 0; i < padroes.size(); ++i)
        cab_->ParamByName(QStringLiteral("w%1").arg(i + 1)).setValue(padroes.at(i));
    cab_->Open();
}

// Writes the list size under the permission key and the "Todas" state under that key plus "CHECK".
void TFrmMovimentoEstoque::gravaUltimos(bool todas)
{
    TIniFile ini(ProgramHome::resolveForWrite(kFiltroIni));
    ini.WriteString(QStringLiteral("FILTROS"), d_.permissao, QString::number(Ultimos()));
    ini.WriteBool(QStringLiteral("FILTROS"), d_.permissao + QStringLiteral("CHECK"), todas);
}

// Example: "parafuso inox 10" gives three patterns, all required; text starting with a space, or
// without one, is a single pattern for the whole text.
void TFrmMovimentoEstoque::Pesquisa()
{
    const QString t = Edit1->text();
    QStringList padroes;
    if (t.contains(u' ') && !t.startsWith(u' ')) {
        for (const QString& w : t.split(u' ', Qt::SkipEmptyParts).mid(0, kMaxPalavras))
            padroes << data::likeAnywhere(w);
    } else {
        padroes << data::likeAnywhere(t);
    }
    abreBusca(padroes, !CxFiltroTodos->isChecked());
}

// Runs when "Todas" is toggled, only on the list tab and not while limpandoTodas_ is set; searches
// by the typed prefix, unlimited when checked, and stores the choice.
void TFrmMovimentoEstoque::TodasMudou()
{
    if (limpandoTodas_ || PageControl1->currentWidget() != TabSheet3)
        return;
    abreBusca({data::likePrefix(Edit1->text())}, !CxFiltroTodos->isChecked());
    gravaUltimos(CxFiltroTodos->isChecked());
}

// Lists the latest documents by the typed prefix, then clears "Todas" under limpandoTodas_ so the
// toggle handler runs no second search.
void TFrmMovimentoEstoque::Listar()
{
    abreBusca({data::likePrefix(Edit1->text())}, true);
    limpandoTodas_ = true;
    CxFiltroTodos->setChecked(false);
    limpandoTodas_ = false;
    gravaUltimos(false);
}

// Selecting shows the current list row on the header tab; the header query stays as the search
// left it.
void TFrmMovimentoEstoque::Selecionar()
{
    if (!cab_->Active() || cab_->IsEmpty()) {
        ShowMessage(kNaoEncontrado);
        return;
    }
    PageControl1->setCurrentWidget(TabSheet1);
    MostraRegistro();
}

// Reads the saved search column; a value matching neither column leaves the radio buttons as they
// are. Runs once per window, from entraLista.
void TFrmMovimentoEstoque::LeFiltro()
{
    TIniFile ini(ProgramHome::resolve(kFiltroIni));
    const QString coluna = ini.ReadString(d_.permissao, QStringLiteral("FILTRO"));
    if (coluna == d_.colunaCodigo)
        cxRadioButton1->setChecked(true);
    else if (coluna == d_.colunaNome)
        cxRadioButton2->setChecked(true);
    filtroLido_ = true;
}

void TFrmMovimentoEstoque::GravaFiltro()
{
    TIniFile ini(ProgramHome::resolveForWrite(kFiltroIni));
    ini.WriteString(d_.permissao, QStringLiteral("FILTRO"), colunaBusca());
}

// ---------------------------------------------------------------- tabs

void TFrmMovimentoEstoque::trocaAba(int nova)
{
    if (trocando_)
        return;
    const int antiga = aba_;
    const auto volta = [&] {
        trocando_ = true;
        PageControl1->setCurrentIndex(antiga);
        trocando_ = false;
    };
    trocando_ = true;
    const auto r = guarded([&] {
        // Leaving the list with no document found refuses the change.
        if (antiga == 2 && (!cab_->Active() || cab_->IsEmpty())) {
            ShowMessage(kNaoEncontrado);
            Abort();
        }
        // A typed header without a party is discarded; otherwise it is saved, which may refuse and
        // so keep the tab.
        if (cabEditando()) {
            if (cf(d_.parteChave)->IsNull() || cf(d_.parteChave)->AsInteger() == 0)
                cab_->Cancel();
            else
                GravaDocumento();
        }
        // A typed item without a product is discarded; otherwise it is saved.
        if (itemEditando()) {
            if (itf(QStringLiteral("CODPRO"))->AsInteger() <= 0)
                itens_->Cancel();
            else
                GravaItem();
        }
    });
    trocando_ = false;
    if (r != HandlerOutcome::Completed) {
        volta();
        return;
    }
    if (PageControl1->currentIndex() != nova) {
        // A header saved on the way asks for the items tab: the user's choice wins.
        trocando_ = true;
        PageControl1->setCurrentIndex(nova);
        trocando_ = false;
    }
    // Coming back from the list keeps it for next time and turns the item source on again.
    if (antiga == 2) {
        listaMantida_ = true;
        dsItens_->setEnabled(true);
    }
    // aba_ records the tab now shown, which is the old tab on the next change.
    aba_ = PageControl1->currentIndex();
    if (nova == 0)
        MostraRegistro();
    else if (nova == 1)
        guarded([this] { entraItens(); });
    else if (nova == 2)
        guarded([this] { entraLista(); });
    AtualizaAbas();
}

// Entering the items tab of a saved header shows the totals, starts an item when there are none,
// and titles the group with the code padded to six digits (42 gives "000042") and the party name.
void TFrmMovimentoEstoque::entraItens()
{
    if (cab_->State() == dsInsert || cab_->IsEmpty())
        return;
    totais(false);
    if (itens_->IsEmpty())
        NovoItem();
    const QString nome = d_.entrada ? cf(QStringLiteral("fanfor"))->AsString() : cf(QStringLiteral("nomcli"))->AsString();
    GroupBox1->setTitle(d_.entrada ? QStringLiteral("Código: %1 %2").arg(cf(d_.chave)->AsInteger(), 6, 10, QChar(u'0')).arg(nome)
                                   : QStringLiteral("Código: %1 | Cliente: %2").arg(cf(d_.chave)->AsInteger(), 6, 10, QChar(u'0')).arg(nome));
}

// Entering the list reads the search column once, discards a typed item and deletes the current
// saved header if it has no items left. The item source stays off while the list is shown.
void TFrmMovimentoEstoque::entraLista()
{
    if (!filtroLido_)
        LeFiltro();
    CancelaItem();
    if (cab_->Active() && !cab_->IsEmpty() && cab_->State() == dsBrowse && !cf(d_.chave)->IsNull() && cf(d_.chave)->AsInteger() > 0 && itens_->IsEmpty())
        DM()->Connect->Execute(QStringLiteral("delete from %1 where %1.%2 = :n").arg(d_.tabela, d_.chave.toLower()),
                               {{QStringLiteral("n"), cf(d_.chave)->AsInteger()}});
    dsItens_->setEnabled(false);
    // When the list was not kept, the search is cleared and the header query shows all documents,
    // or the latest ones when "Todas" is unchecked; a kept list is re-read with its own SQL.
    if (!listaMantida_)
        Edit1->clear();
    Edit1->setFocus();
    if (!listaMantida_) {
        abreCab(QStringLiteral("select * from %1\norder by %1.%2 desc").arg(d_.tabela, d_.chave.toLower())
                + (CxFiltroTodos->isChecked() ? QString() : QStringLiteral(" limit %1").arg(Ultimos())));
    } else if (cab_->Active()) {
        cab_->Requery();
    }
}

// ---------------------------------------------------------------- window

void TFrmMovimentoEstoque::FormShow()
{
    if (FormCatalog::instance().openForm(QStringLiteral("TFrmVenda"))) {
        listaProdutos(true, QStringLiteral("order by produto.despro"));
        reabreItens();
    }
}

// On each activation: turns the item source back on, applies a product picked in the picker to the
// item being typed, closes the sale window and opens a document requested from the product detail
// window.
void TFrmMovimentoEstoque::FormActivate()
{
    dsItens_->setEnabled(true);
    if (PageControl1->currentWidget() == TabSheet2)
        dxDBLookupEdit3->setFocus();
    // A picker result is taken only while an item is being typed; otherwise it stays unread.
    if (auto escolhido = itemEditando() ? products::PickerResults::of(products::Picker::Plain).take(this) : std::nullopt) {
        bool ok = false;
        const int codigo = escolhido->CodPro.toInt(&ok);
        if (ok && codigo > 0) {
            itf(QStringLiteral("CODPRO"))->setAsInteger(codigo);
            produtoDoItem();
            custoDoProduto();
        }
    }
    digitado_.clear();
    navegou_ = false;
    if (TForm* venda = FormCatalog::instance().openForm(QStringLiteral("TFrmVenda")))
        venda->Close();
    // d_.abrir points to this window's pending code; it is cleared as soon as it is read, so a
    // code opens once, and a code that is not a number is dropped.
    QString& abrir = *d_.abrir;
    if (!abrir.isEmpty()) {
        bool ok = false;
        const int codigo = abrir.toInt(&ok);
        abrir.clear();
        if (ok) {
            CancelaItem();
            CancelaDocumento();
            cab_->Close();
            cab_->SQL.Clear();
            cab_->SQL.Add(QStringLiteral("select * from %1").arg(d_.tabela));
            cab_->SQL.Add(QStringLiteral("where %1 = :codigo").arg(d_.chave.toLower()));
            cab_->ParamByName(QStringLiteral("codigo")).setValue(codigo);
            cab_->Open();
            MostraRegistro();
        }
    }
    AtualizaAbas();
}

// Closing stores the search column, discards anything typed and, in the entry window with
// production on, reopens the product list with visible products; caFree deletes the window.
void TFrmMovimentoEstoque::FormClose(TCloseAction& action)
{
    GravaFiltro();
    dsItens_->setEnabled(true);
    CancelaItem();
    CancelaDocumento();
    if (config(QStringLiteral("PRODUCAO")) == QLatin1String("S") && d_.entrada) {
        listaProdutos(true, QStringLiteral("order by despro"));
    }
    listaMantida_ = false;
    action = caFree;
}

// Routes keys, clicks and focus of the product code box and several editors and grids; most
// branches return false so the widget still gets the event.
bool TFrmMovimentoEstoque::eventFilter(QObject* watched, QEvent* event)
{
    const auto tipo = event->type();
    if (watched == dxDBLookupEdit4->lineEdit() || watched == dxDBLookupEdit4) {
        if (tipo == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                guarded([this] { CodigoDigitado(); });
                return false;
            }
            // Arrow keys and clicks mean the user browses the list, so CodigoDigitado keeps the
            // chosen row; printable keys add to digitado_.
            if (k->key() >= Qt::Key_Left && k->key() <= Qt::Key_Down) {
                navegou_ = true;
            } else if (itemEditando() && !k->text().isEmpty() && k->text().at(0).isPrint()) {
                digitado_ += k->text();
            }
        } else if (tipo == QEvent::MouseButtonPress) {
            navegou_ = true;
        } else if (tipo == QEvent::FocusIn) {
            digitado_.clear();
            if (itens_->Active() && !itemEditando() && itf(QStringLiteral("CODPRO"))->AsInteger() <= 0)
                guarded([this] { NovoItem(); });
        } else if (tipo == QEvent::FocusOut) {
            navegou_ = false;
        }
        return false;
    }
    if (tipo == QEvent::FocusIn && (watched == dxDBLookupEdit3 || watched == dxDBSpinEdit1 || watched == fcCalcEdit1 || watched == fcCalcEdit2)) {
        digitado_.clear();
        // voltaCodigo_ sends focus from the other item fields back to the code box once, after a
        // code not found or a barcode save.
        if (voltaCodigo_) {
            voltaCodigo_ = false;
            dxDBLookupEdit4->setFocus();
        }
        return false;
    }
    // Focusing the item grid discards an item being typed.
    if (tipo == QEvent::FocusIn && watched == RxDBGrid2) {
        CancelaItem();
        return false;
    }
    if (tipo == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // Enter in the cost field saves the item and starts the next; focus stays on the cost
        // field only when both succeed.
        if (enter && watched == fcCalcEdit1 && itemEditando()) {
            if (guarded([this] {
                    GravaItem();
                    NovoItem();
                }) == HandlerOutcome::Completed)
                fcCalcEdit1->setFocus();
            return false;
        }
        // In the notes memo Enter is consumed, saving a header being typed and never inserting a
        // new line.
        if (enter && watched == DBMemo1) {
            if (cabEditando())
                guarded([this] { GravaDocumento(true); });
            return true;
        }
        if (enter && watched == dxUltimos) {
            guarded([this] { Listar(); });
            return true;
        }
        if (k->key() == Qt::Key_Delete && watched == RxDBGrid2) {
            guarded([this] { ExcluiItem(); });
            return true;
        }
        if (k->key() == Qt::Key_Delete && watched == RxDBGrid1) {
            guarded([this] {
                if (!cab_->IsEmpty())
                    ExcluiDocumento();
            });
            return true;
        }
    }
    return TForm::eventFilter(watched, event);
}

// Shows a tab without trocaAba's saves: the keys cancel first, and aba_ is set here since trocaAba
// is bypassed.
void TFrmMovimentoEstoque::mostraAba(int indice)
{
    // The keys change tabs after their own cancelling, without the tab change's saves.
    trocando_ = true;
    PageControl1->setCurrentIndex(indice);
    aba_ = indice;
    trocando_ = false;
}

// Window keys: Alt+F4 closes, F9, F10 and F12 move to the header, items and list tabs; other keys
// act on the current tab, and key = 0 marks each as handled.
void TFrmMovimentoEstoque::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    QWidget* aba = PageControl1->currentWidget();
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
        return;
    }
    // F9 discards a typed item before showing the header tab.
    if (key == Qt::Key_F9) {
        key = 0;
        CancelaItem();
        mostraAba(0);
        MostraRegistro();
        return;
    }
    // F10 discards a typed header before showing the items of the current document.
    if (key == Qt::Key_F10) {
        key = 0;
        CancelaDocumento();
        mostraAba(1);
        entraItens();
        return;
    }
    if (key == Qt::Key_F12) {
        key = 0;
        CancelaItem();
        CancelaDocumento();
        mostraAba(2);
        entraLista();
        return;
    }
    // On the list tab only Escape is handled, returning focus to the search box.
    if (aba == TabSheet3) {
        if (key == Qt::Key_Escape) {
            key = 0;
            Edit1->setFocus();
        }
        return;
    }
    if (aba == TabSheet1) {
        switch (key) {
        case Qt::Key_F5: key = 0; NovoDocumento(); break;
        case Qt::Key_F6: key = 0; if (cabEditando()) GravaDocumento(); break;
        // F7 edits the header only when a stored document is browsed.
        case Qt::Key_F7: key = 0; if (!cab_->IsEmpty() && cab_->State() == dsBrowse) cab_->Edit(); break;
        case Qt::Key_F8: key = 0; ExcluiDocumento(); break;
        case Qt::Key_Escape: key = 0; CancelaDocumento(); MostraRegistro(); break;
        default: break;
        }
        return;
    }
    switch (key) {
    case Qt::Key_F3: key = 0; Procurar(); break;
    // F5 on the items tab saves an item being typed before appending the next one.
    case Qt::Key_F5:
        key = 0;
        if (itemEditando())
            GravaItem();
        NovoItem();
        break;
    case Qt::Key_F6: key = 0; GravaItem(); break;
    case Qt::Key_F7: key = 0; AlteraItem(); break;
    case Qt::Key_F8: key = 0; ExcluiItem(); break;
    case Qt::Key_Escape: key = 0; CancelaItem(); break;
    default: break;
    }
}

// Prints the production report of the current document, with the codent search fixed to its code
// and the search dialog hidden.
void TFrmMovimentoEstoque::ImprimeProducao()
{
    if (!cab_->Active() || cab_->IsEmpty())
        return;
    const QString codigo = cab_->FieldByName(d_.chave)->AsString();
    print::Report r;
    r.name = QStringLiteral("EntEstoqueProducao");
    DMRel()->printTemplate(
        r, QStringLiteral("EntEstoqueProducao.rtm"),
        [&codigo](print::Report& carregado) {
            carregado.showAutoSearchDialog = false;
            print::SearchField& busca = carregado.autoSearchField(QStringLiteral("codent"));
            busca.searchExpression = codigo;
            busca.showAllValues = false;
            if (Imprime) {
                Imprime(carregado);
                carregado.preview = [](print::RenderedDocument&, QWidget*) {};
            }
        },
        this);
}

// ---------------------------------------------------------------- the two windows

MovimentoDef TFrmEntEstoque::Definicao()
{
    MovimentoDef d;
    d.entrada = true;
    d.formName = QStringLiteral("FrmEntEstoque");
    d.caption = QStringLiteral("Movimentação de Entrada");
    d.tabela = QStringLiteral("entestoque");
    d.tabelaItens = QStringLiteral("entestoqueprod");
    d.chave = QStringLiteral("CODENT");
    d.data = QStringLiteral("DATENT");
    d.obs = QStringLiteral("OBSENT");
    d.qtd = QStringLiteral("QTDENT");
    d.vlr = QStringLiteral("VLRENT");
    d.parteChave = QStringLiteral("CODFOR");
    d.parteTabela = QStringLiteral("fornecedor");
    d.parteNome = QStringLiteral("FANFOR");
    d.parteRotulo = QStringLiteral("Fornecedor:");
    d.parteMensagem = QStringLiteral("É necessário informar o Fornecedor!");
    d.permissao = QStringLiteral("ENTESTOQUE");
    d.producaoMov = QStringLiteral("PRODUCAOMOVENT");
    d.aba1 = QStringLiteral("&Entrada {F9}");
    d.aba2 = QStringLiteral("&Itens de Entrada {F10}");
    d.grupoItens = QStringLiteral("Itens de Entrada");
    d.ajuda = QStringLiteral("entestoque.mp4");
    d.colunaCodigo = QStringLiteral("entestoque.codent");
    d.colunaNome = QStringLiteral("fornecedor.fanfor");
    d.radioNome = QStringLiteral("&Nome Fantasia");
    d.gradeNome = QStringLiteral("Nome Fantasia");
    d.botaoFechar = QStringLiteral("cxButton5");
    d.botaoAjuda = QStringLiteral("cxButton4");
    // The entry window reads its pending document code from g_entradaAbrir.
    d.abrir = &g_entradaAbrir;
    return d;
}

TFrmEntEstoque::TFrmEntEstoque(QWidget* owner) : TFrmMovimentoEstoque(owner, Definicao()) {}

void TFrmEntEstoque::DefineEntradaAbrir(const QString& codigo) { g_entradaAbrir = codigo; }


// Exit window: saiestoque with its items in saiestoqueprod, keyed by CODSAI, with the client as
// party.
MovimentoDef TFrmSaiEstoque::Definicao()
{
    MovimentoDef d;
    d.entrada = false;
    d.formName = QStringLiteral("FrmSaiEstoque");
    d.caption = QStringLiteral("Movimentação de Saída");
    d.tabela = QStringLiteral("saiestoque");
    d.tabelaItens = QStringLiteral("saiestoqueprod");
    d.chave = QStringLiteral("CODSAI");
    d.data = QStringLiteral("DATSAI");
    d.obs = QStringLiteral("OBSSAI");
    d.qtd = QStringLiteral("QTDSAI");
    d.vlr = QStringLiteral("VLRSAI");
    d.parteChave = QStringLiteral("CODCLI");
    d.parteTabela = QStringLiteral("cliente");
    d.parteNome = QStringLiteral("NOMCLI");
    d.parteRotulo = QStringLiteral("Cliente:");
    d.parteMensagem = QStringLiteral("É necessário informar o Cliente!");
    d.permissao = QStringLiteral("SAIESTOQUE");
    d.producaoMov = QStringLiteral("PRODUCAOMOVSAI");
    d.aba1 = QStringLiteral("&Saída {F9}");
    d.aba2 = QStringLiteral("&Itens de Saída {F10}");
    d.grupoItens = QStringLiteral("Itens de Saída");
    d.ajuda = QStringLiteral("saiestoque.mp4");
    d.colunaCodigo = QStringLiteral("saiestoque.codsai");
    d.colunaNome = QStringLiteral("cliente.nomcli");
    d.radioNome = QStringLiteral("&Nome");
    d.gradeNome = QStringLiteral("Nome");
    d.botaoFechar = QStringLiteral("cxButton6");
    d.botaoAjuda = QStringLiteral("cxButton3");
    d.abrir = &g_saidaAbrir;
    return d;
}

TFrmSaiEstoque::TFrmSaiEstoque(QWidget* owner) : TFrmMovimentoEstoque(owner, Definicao()) {}

void TFrmSaiEstoque::DefineSaidaAbrir(const QString& codigo) { g_saidaAbrir = codigo; }


// Registers both windows in the form catalog and lets the product detail window open a given
// document in either, through DefineEntradaAbrir and DefineSaidaAbrir.
void registerStockForms()
{
    FormCatalog::instance().add<TFrmEntEstoque>(QStringLiteral("Movimentaodeentrada1"), QStringLiteral("TFrmEntEstoque"));
    FormCatalog::instance().add<TFrmSaiEstoque>(QStringLiteral("MovimentaodeSada1"), QStringLiteral("TFrmSaiEstoque"));
    TFrmProdutoDetalhe::abridores().insert(QStringLiteral("Movimentaodeentrada1"), &TFrmEntEstoque::DefineEntradaAbrir);
    TFrmProdutoDetalhe::abridores().insert(QStringLiteral("MovimentaodeSada1"), &TFrmSaiEstoque::DefineSaidaAbrir);
}

} // namespace zedmar
