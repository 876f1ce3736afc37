/*
 * Runs one requisition screen: a "Dados" tab to edit a requisition header and its items, and a
 * "Consulta" tab to search and pick requisitions. Widgets are not bound to data; mostraCabecalho
 * and mostraItem copy the current rows of DM()->QuRequisicao and DM()->QuRequisicaoProd into them.
 * Writes go through the requisicao:: functions, and abreRequisicoes then reopens the list and
 * positions on the saved code. Four members track what is being typed: editando_ and inserindo_
 * for the header, itemPendente_ and itemEditado_ for an item. Validation failures raise Abort(),
 * and the event filter wraps its calls in guarded so the abort ends only that action.
 */
#include "fiscal/desk/entrada/URequisicao.h"

#include "fiscal/desk/entrada/Requisicao.h"
#include "fiscal/desk/entrada/TelaEntrada.h"

#include "app/FrmPrincipal.h"
#include "app/Funcoes.h"
#include "data/DM.h"
#include "platform/core/Clock.h"
#include "platform/core/ProgramHome.h"
#include "platform/core/RoundABNT.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/data/Parameters.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBGrid.h"
#include "fiscal/desk/entrada/Navegador.h"
#include "platform/print/Report.h"
#include "platform/services/Session.h"
#include "reports/UDmRel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zedmar {

using namespace telaentrada;

namespace {

// Shows a warning box with a single OK button; validations here call it just before Abort() so the
// user sees why the action stopped.
void aviso(const QString& mensagem) { MessageBox(mensagem, QStringLiteral("Aviso"), mb::OK + mb::IconWarning); }

// Every combo on this form is filled through this wrapper, so all of them get the same two
// trailing arguments; each row of the SQL supplies the item data from its first column and the
// text from its second.
void preencheCombo(QComboBox* combo, const QString& sql) { telaentrada::preencheCombo(combo, sql, 12, false); }

/// A grid that only shows `ds`, odd rows tinted.
TDBGrid* gradeLeitura(QWidget* pai, const char* nome, TDataSource* ds, const QList<TColumn>& colunas, const QList<double>& partes)
{
    // Shares pair with columns by position; both grids built here pass shares that add up to 1.0
    // (0.15+0.45+0.1+0.06+0.12+0.12).
    auto* g = new TDBGrid(pai, QLatin1String(nome));
    g->setDataSource(ds);
    g->setColumns(colunas);
    g->setColumnShares(partes);
    g->setReadOnly(true);
    g->setOddRowTint(true);
    return g;
}

// Checks a named right of the current session; the form uses REQUISICAO2 to delete a requisition
// and REQUISICAO3 to delete an item.
bool permite(const char* coluna) { return Session::current().allows(QLatin1String(coluna)); }

// The search columns of the radio buttons, in their order.
const char* const kColunaBusca[] = {"requisicao.codreq", "fornecedor.fanfor", "requisicao.baixa"};

} // namespace

// Optional hook, empty unless set elsewhere; imprime calls it after the template, paper and search
// field are set and just before printing, so it sees and can change the finished report.
std::function<void(print::Report&)> TFrmRequisicao::AjustaRelatorio;

// Order matters: the tabs and both builders must create every widget before the tab handler,
// carregaListas and abreRequisicoes touch them, and the "producao" property must be set before
// carregaListas reads it to choose the product filter.
TFrmRequisicao::TFrmRequisicao(QWidget* owner) : TForm(owner, QStringLiteral("FrmRequisicao"))
{
    setWindowTitle(QStringLiteral("Requisição"));
    setFormStyle(fsMDIChild);
    setWindowState(wsMaximized);
    // Lets FormKeyDown see the function keys before the focused child widget does.
    KeyPreview = true;

    auto* root = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    root->addWidget(PageControl1, 1);
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Dados {F9}"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Consulta {F12}"));

    auto* barra = new QHBoxLayout;
    root->addLayout(barra);
    // Creates a button in the bottom bar and stores it through the reference, so member pointers
    // such as cxButton11 are assigned by this call.
    auto botao = [this, barra](QPushButton*& b, const char* nome, const QString& legenda) {
        b = new QPushButton(legenda, this);
        b->setObjectName(QLatin1String(nome));
        barra->addWidget(b);
    };
    QPushButton *produtos = nullptr, *vendedores = nullptr, *fornecedores = nullptr;
    botao(produtos, "cxButton3", QStringLiteral("Consulta Produto"));
    botao(vendedores, "cxButton4", QStringLiteral("Consulta Vendedor"));
    botao(fornecedores, "cxButton5", QStringLiteral("Consulta Cliente"));
    barra->addStretch(1);
    botao(cxButton11, "cxButton11", QStringLiteral("Editar Relatório"));
    botao(cxButton9, "cxButton9", QStringLiteral("Ajuda"));
    botao(cxButton2, "cxButton2", QStringLiteral("Fechar"));
    bind(produtos, &QPushButton::clicked, this, [] { FormCatalog::instance().openItem(QStringLiteral("Produtos1")); });
    // The seller code is read before opening the catalog item, then QuVendedor is narrowed to that
    // one seller; with no selection or a code of 0 or below the query is left as it was.
    bind(vendedores, &QPushButton::clicked, this, [this] {
        const QVariant codven = dxDBLookupEdit2->currentData();
        FormCatalog::instance().openItem(QStringLiteral("Vendedores1"));
        if (codven.isValid() && codven.toInt() > 0) {
            TADOQuery* q = DM()->QuVendedor;
            q->Close();
            q->SQL.Clear();
            q->SQL.Add(QStringLiteral("select * from vendedor where codven = :c"));
            q->ParamByName(QStringLiteral("c")).setValue(codven);
            q->Open();
        }
    });
    // Same as the seller button, narrowing QuFornecedor to the supplier chosen in the header.
    bind(fornecedores, &QPushButton::clicked, this, [this] {
        const QVariant codfor = dxDBLookupEdit1->currentData();
        FormCatalog::instance().openItem(QStringLiteral("Fornecedores1"));
        if (codfor.isValid() && codfor.toInt() > 0) {
            TADOQuery* q = DM()->QuFornecedor;
            q->Close();
            q->SQL.Clear();
            q->SQL.Add(QStringLiteral("select * from fornecedor where codfor = :c"));
            q->ParamByName(QStringLiteral("c")).setValue(codfor);
            q->Open();
        }
    });
    // Abort() leaves the handler for non-administrators, so only an administrator reaches the hint
    // and the report editor.
    bind(cxButton11, &QPushButton::clicked, this, [] {
        if (!Session::current().administrator()) {
            ShowMessage(QStringLiteral("Somente o Administrador tem acesso a este recurso."));
            Abort();
        }
        ShowMessage(QStringLiteral("Após as alterações é necessário \"Salvar\" o relatório para que obtenha êxito, em caso de erro é possível "
                                   "adquirir os relatórios padrões do sistema que encontram-se dentro da pasta \\Zedmar\\Relatorios arquivo "
                                   "Relatorios.zip"));
        FrmPrincipal()->EditaRelatorio(QStringLiteral("requisicao.rtm"));
    });
    bind(cxButton9, &QPushButton::clicked, this, [] { AbreVideo(QStringLiteral("requisicao.mp4")); });
    // Discards an item being typed before closing; a header being edited is not saved.
    bind(cxButton2, &QPushButton::clicked, this, [this] {
        CancelaItemRequisicao();
        Close();
    });

    buildDados();
    buildConsulta();
    // Tab clicks go through eventFilter first, where mudandoAba can refuse the change.
    PageControl1->tabBar()->installEventFilter(this);
    // Entering the search tab clears the search text with signals blocked, so textChanged does not
    // run Consulta, then reloads the full list ordered by code; any tab change refreshes the
    // header.
    bind(PageControl1, &QTabWidget::currentChanged, this, [this](int para) {
        if (PageControl1->widget(para) == TabSheet2) {
            Edit1->blockSignals(true);
            Edit1->clear();
            Edit1->blockSignals(false);
            Edit1->setFocus();
            abreRequisicoes(0);
        }
        mostraCabecalho();
    });

    // With production on, the product list also holds the hidden products (recipe parts).
    TADOQuery c(nullptr, DM()->Connect);
    // Reads only the first config row; PRODUCAO must be exactly "S" after trimming for the
    // unfiltered product list to be loaded.
    c.SQL.Add(QStringLiteral("select PRODUCAO from config limit 1"));
    c.Open();
    if (!c.Eof() && c.Fields(0)->AsString().trimmed() == QLatin1String("S")) {
        setProperty("producao", true);
        TADOQuery* p = DM()->QuProduto;
        p->Close();
        p->SQL.Clear();
        p->SQL.Add(QStringLiteral("select * from produto order by despro"));
        p->Open();
    }
    // Opens the supplier and seller queries only when closed, so the lookup buttons can reuse and
    // narrow them.
    for (TADOQuery* q : {DM()->QuFornecedor, DM()->QuVendedor})
        if (!q->Active())
            q->Open();
    carregaListas();
    abreRequisicoes(0);
    ScaleToUser(this);
    Show();
}

// abreRequisicoes, Consulta and OrdenaLista replace QuRequisicao's SQL, so its design SQL is
// restored here; QuProduto is restored and reopened only when this form replaced it. Nothing is
// done when DM() returns null.
TFrmRequisicao::~TFrmRequisicao()
{
    if (TDM* dm = DM()) {
        dm->RestoreDesignSQL(QStringLiteral("QuRequisicao"));
        if (property("producao").toBool()) {
            dm->RestoreDesignSQL(QStringLiteral("QuProduto"));
            dm->QuProduto->Open();
        }
    }
}

void TFrmRequisicao::buildDados()
{
    auto* v = new QVBoxLayout(TabSheet1);
    // The predicate tells the navigator whether a header is being edited; OnButtonClick sets
    // handled so every button runs this form's methods instead of the default dataset action.
    cxDBNavigator1 = entrada::navegador(TabSheet1, "cxDBNavigator1", DM()->DsRequisicao, this, [this] { return editando_; });
    cxDBNavigator1->OnButtonClick = [this](int b, bool& handled) {
        handled = true;
        switch (b) {
        // While editing, the insert button saves instead of starting another requisition.
        case TDBNavigator::nbInsert: editando_ ? GravaRequisicao() : NovaRequisicao(); break;
        case TDBNavigator::nbDelete: ExcluiRequisicao(); break;
        case TDBNavigator::nbEdit: AlteraRequisicao(); break;
        case TDBNavigator::nbPost: GravaRequisicao(); break;
        case TDBNavigator::nbCancel: CancelaRequisicao(); break;
        // Movement buttons: a pending item is discarded, header edits are dropped without saving,
        // then the cursor moves and the header is redrawn from the new row.
        default:
            CancelaItemRequisicao();
            editando_ = inserindo_ = false;
            TDBNavigator::Move(DM()->QuRequisicao, b);
            mostraCabecalho();
            break;
        }
        // Runs after every button so the enabled buttons match the new editing state.
        atualizaNavegadores();
    };
    auto* topo = new QHBoxLayout;
    topo->addWidget(cxDBNavigator1);
    cxButton15 = new QPushButton(QStringLiteral("Gerar - Conta a Pagar"), TabSheet1);
    cxButton15->setObjectName(QStringLiteral("cxButton15"));
    topo->addWidget(cxButton15);
    topo->addStretch(1);
    v->addLayout(topo);
    bind(cxButton15, &QPushButton::clicked, this, [this] { GeraContaPagar(); });

    GroupBox2 = new QGroupBox(TabSheet1);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    v->addWidget(GroupBox2);
    auto* g = new QGridLayout(GroupBox2);
    DBEdit3 = campo(g, 0, 0, "DBEdit3", QStringLiteral("Código:"), GroupBox2, true);
    g->addWidget(new QLabel(QStringLiteral("Data de Emissão:"), GroupBox2), 0, 2);
    DBDateEdit1 = new QDateEdit(GroupBox2);
    DBDateEdit1->setObjectName(QStringLiteral("DBDateEdit1"));
    DBDateEdit1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DBDateEdit1->setCalendarPopup(true);
    g->addWidget(DBDateEdit1, 0, 3);
    DBCheckBox1 = new QCheckBox(QStringLiteral("Baixa"), GroupBox2);
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));
    g->addWidget(DBCheckBox1, 0, 4);
    g->addWidget(new QLabel(QStringLiteral("Vendedor:"), GroupBox2), 1, 0);
    dxDBLookupEdit2 = new QComboBox(GroupBox2);
    dxDBLookupEdit2->setObjectName(QStringLiteral("dxDBLookupEdit2"));
    g->addWidget(dxDBLookupEdit2, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Fornecedor:"), GroupBox2), 1, 2);
    dxDBLookupEdit1 = new QComboBox(GroupBox2);
    dxDBLookupEdit1->setObjectName(QStringLiteral("dxDBLookupEdit1"));
    g->addWidget(dxDBLookupEdit1, 1, 3, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Observação:"), GroupBox2), 2, 0, Qt::AlignTop);
    DBMemo1 = new QPlainTextEdit(GroupBox2);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setMaximumHeight(70);
    // Filtered so Enter in the observation saves the header (see eventFilter).
    DBMemo1->installEventFilter(this);
    g->addWidget(DBMemo1, 2, 1, 1, 4);
    dxDBSpinEdit3 = campo(g, 3, 0, "dxDBSpinEdit3", QStringLiteral("Quantidade Total:"), GroupBox2, true);
    fcCalcEdit3 = campo(g, 3, 2, "fcCalcEdit3", QStringLiteral("Valor Total:"), GroupBox2, true);
    dxDBSpinEdit3->setAlignment(Qt::AlignRight);
    fcCalcEdit3->setAlignment(Qt::AlignRight);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    GroupBox1 = new QGroupBox(QStringLiteral("Itens"), TabSheet1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    v->addWidget(GroupBox1);
    auto* gi = new QGridLayout(GroupBox1);
    gi->addWidget(new QLabel(QStringLiteral("Código/Barras:"), GroupBox1), 0, 0);
    cxDBLookupComboBox2 = new QComboBox(GroupBox1);
    cxDBLookupComboBox2->setObjectName(QStringLiteral("cxDBLookupComboBox2"));
    // NoInsert keeps typed text out of the list, which holds only the products loaded by
    // carregaListas.
    cxDBLookupComboBox2->setEditable(true);
    cxDBLookupComboBox2->setInsertPolicy(QComboBox::NoInsert);
    gi->addWidget(cxDBLookupComboBox2, 0, 1);
    gi->addWidget(new QLabel(QStringLiteral("Descrição:"), GroupBox1), 0, 2);
    cxDBLookupComboBox1 = new QComboBox(GroupBox1);
    cxDBLookupComboBox1->setObjectName(QStringLiteral("cxDBLookupComboBox1"));
    cxDBLookupComboBox1->setEditable(true);
    cxDBLookupComboBox1->setInsertPolicy(QComboBox::NoInsert);
    gi->addWidget(cxDBLookupComboBox1, 0, 3, 1, 5);
    gi->addWidget(new QLabel(QStringLiteral("UN:"), GroupBox1), 1, 0);
    DBComboBox1 = new QComboBox(GroupBox1);
    DBComboBox1->setObjectName(QStringLiteral("DBComboBox1"));
    DBComboBox1->setEditable(true);
    // Free text is accepted, but saving keeps only the first two characters in upper case.
    DBComboBox1->addItems({QStringLiteral("UN"), QStringLiteral("CX"), QStringLiteral("M")});
    gi->addWidget(DBComboBox1, 1, 1);
    dxDBSpinEdit1 = campo(gi, 1, 2, "dxDBSpinEdit1", QStringLiteral("Qtd.:"), GroupBox1);
    fcCalcEdit1 = campo(gi, 1, 4, "fcCalcEdit1", QStringLiteral("Custo:"), GroupBox1);
    fcCalcEdit2 = campo(gi, 1, 6, "fcCalcEdit2", QStringLiteral("Total:"), GroupBox1, true);
    for (QLineEdit* e : {dxDBSpinEdit1, fcCalcEdit1, fcCalcEdit2})
        e->setAlignment(Qt::AlignRight);
    // Stretches columns 1, 3, 5 and 7, the input columns, while the label columns keep their
    // natural width.
    for (int c = 1; c < 8; c += 2)
        gi->setColumnStretch(c, 1);
    // Both the combo and its line edit are filtered because focus can leave from either; losing
    // focus runs the product lookup.
    cxDBLookupComboBox2->installEventFilter(this);
    cxDBLookupComboBox1->installEventFilter(this);
    cxDBLookupComboBox2->lineEdit()->installEventFilter(this);
    cxDBLookupComboBox1->lineEdit()->installEventFilter(this);
    // Enter in the cost box saves the item and starts the next one.
    fcCalcEdit1->installEventFilter(this);
    // The item total follows both quantity and cost as they are typed.
    bind(dxDBSpinEdit1, &QLineEdit::textChanged, this, [this] { atualizaTotalItem(); });
    bind(fcCalcEdit1, &QLineEdit::textChanged, this, [this] { atualizaTotalItem(); });
    // A product chosen from a list fills the other box and the cost at once.
    bind(cxDBLookupComboBox2, &QComboBox::activated, this, [this] { produtoPor(false); });
    bind(cxDBLookupComboBox1, &QComboBox::activated, this, [this] { produtoPor(true); });

    // The item navigator's state follows itemPendente_, the flag for an item being typed.
    cxDBNavigator2 = entrada::navegador(GroupBox1, "cxDBNavigator2", DM()->DsRequisicaoProd, this, [this] { return itemPendente_; });
    cxDBNavigator2->OnButtonClick = [this](int b, bool& handled) {
        handled = true;
        switch (b) {
        case TDBNavigator::nbInsert: NovoItem(); break;
        case TDBNavigator::nbDelete: ExcluiItemRequisicao(); break;
        case TDBNavigator::nbEdit: AlteraItem(); break;
        case TDBNavigator::nbPost: GravaItemRequisicao(); break;
        case TDBNavigator::nbCancel: CancelaItemRequisicao(); break;
        // Movement discards a pending item before moving the item cursor.
        default:
            CancelaItemRequisicao();
            TDBNavigator::Move(DM()->QuRequisicaoProd, b);
            break;
        }
        atualizaNavegadores();
    };
    auto* barraItens = new QHBoxLayout;
    barraItens->addWidget(cxDBNavigator2);
    cxButton16 = new QPushButton(QStringLiteral("Imprime Folha A4 {F1}"), GroupBox1);
    cxButton16->setObjectName(QStringLiteral("cxButton16"));
    cxButton13 = new QPushButton(QStringLiteral("Imprime Meia Folha {F2}"), GroupBox1);
    cxButton13->setObjectName(QStringLiteral("cxButton13"));
    barraItens->addWidget(cxButton16);
    barraItens->addWidget(cxButton13);
    barraItens->addStretch(1);
    gi->addLayout(barraItens, 2, 0, 1, 8);
    bind(cxButton16, &QPushButton::clicked, this, [this] { ImprimeFolhaA4(); });
    bind(cxButton13, &QPushButton::clicked, this, [this] { ImprimeMeiaFolha(); });

    // Read-only item list of the current requisition; the shares give the description 45% of the
    // width.
    RxDBGrid55 = gradeLeitura(TabSheet1, "RxDBGrid55", DM()->DsRequisicaoProd,
                              {{QStringLiteral("IDEPRO"), QStringLiteral("Código/Barras")},
                               {QStringLiteral("DESPRO"), QStringLiteral("Descrição")},
                               {QStringLiteral("QTDPRO"), QStringLiteral("Qtd.")},
                               {QStringLiteral("UNPRO"), QStringLiteral("UN")},
                               {QStringLiteral("PREPRO"), QStringLiteral("Custo")},
                               {QStringLiteral("TOTPRO"), QStringLiteral("Total")}},
                              {0.15, 0.45, 0.1, 0.06, 0.12, 0.12});
    // Filtered so focus entering the grid discards a pending item and Delete removes the current
    // item.
    RxDBGrid55->installEventFilter(this);
    v->addWidget(RxDBGrid55, 1);
}

void TFrmRequisicao::buildConsulta()
{
    auto* v = new QVBoxLayout(TabSheet2);
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Consulta:"), TabSheet2));
    Edit1 = new QLineEdit(TabSheet2);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    linha->addWidget(Edit1, 1);
    cxCheckBox1 = new QCheckBox(QStringLiteral("Consulta Apro&ximada"), TabSheet2);
    cxCheckBox1->setObjectName(QStringLiteral("cxCheckBox1"));
    linha->addWidget(cxCheckBox1);
    cxRadioButton1 = new QRadioButton(QStringLiteral("&Cód. Requisição"), TabSheet2);
    cxRadioButton1->setObjectName(QStringLiteral("cxRadioButton1"));
    cxRadioButton1->setChecked(true);
    cxRadioButton2 = new QRadioButton(QStringLiteral("&Fornecedor"), TabSheet2);
    cxRadioButton2->setObjectName(QStringLiteral("cxRadioButton2"));
    cxRadioButton3 = new QRadioButton(QStringLiteral("&Baixa"), TabSheet2);
    cxRadioButton3->setObjectName(QStringLiteral("cxRadioButton3"));
    for (QRadioButton* r : {cxRadioButton1, cxRadioButton2, cxRadioButton3}) {
        linha->addWidget(r);
        // Changing the search column only returns focus to the text box; the query reruns when the
        // text changes.
        bind(r, &QRadioButton::toggled, this, [this] { Edit1->setFocus(); });
    }
    cxSelecionar = new QPushButton(QStringLiteral("&Selecionar"), TabSheet2);
    cxSelecionar->setObjectName(QStringLiteral("cxSelecionar"));
    linha->addWidget(cxSelecionar);
    v->addLayout(linha);
    bind(cxCheckBox1, &QCheckBox::toggled, this, [this] { Edit1->setFocus(); });
    // Each edit of the search text reruns the query.
    bind(Edit1, &QLineEdit::textChanged, this, [this] { Consulta(); });
    // Returns to the data tab only when mudandoAba allows it, that is when the search list has a
    // current requisition.
    auto seleciona = [this] {
        if (mudandoAba(0))
            PageControl1->setCurrentWidget(TabSheet1);
    };
    bind(cxSelecionar, &QPushButton::clicked, this, seleciona);

    RxDBGrid2 = gradeLeitura(TabSheet2, "RxDBGrid2", DM()->DsRequisicao,
                             {{QStringLiteral("CODREQ"), QStringLiteral("Cód.")},
                              {QStringLiteral("fanfor"), QStringLiteral("Fornecedor")},
                              {QStringLiteral("DATREQ"), QStringLiteral("Emissão")},
                              {QStringLiteral("QTDREQ"), QStringLiteral("Qtd.")},
                              {QStringLiteral("VLRREQ"), QStringLiteral("Valor")},
                              {QStringLiteral("BAIXA"), QStringLiteral("B")}},
                             {0.1, 0.44, 0.13, 0.12, 0.14, 0.07});
    RxDBGrid2->installEventFilter(this);
    v->addWidget(RxDBGrid2, 1);
    bind(RxDBGrid2, &TDBGrid::doubleClicked, this, seleciona);
    // The header click passes the column index, which OrdenaLista maps to a sort column.
    bind(RxDBGrid2->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { OrdenaLista(c); });
}

void TFrmRequisicao::carregaListas()
{
    // Supplier and seller combos hold the code as item data, which mostraCabecalho finds with
    // findData and GravaRequisicao saves.
    preencheCombo(dxDBLookupEdit1, QStringLiteral("select codfor, fanfor from fornecedor order by fanfor"));
    preencheCombo(dxDBLookupEdit2, QStringLiteral("select codven, nomven from vendedor order by nomven"));
    // Unless production is on, products marked invisivel = 'S' are left out; rows with a null
    // invisivel stay in.
    const QString filtro = property("producao").toBool() ? QString() : QStringLiteral("where invisivel is null or invisivel <> 'S' ");
    for (QComboBox* c : {cxDBLookupComboBox2, cxDBLookupComboBox1}) {
        const bool codigo = c == cxDBLookupComboBox2;
        const QString t = c->currentText();
        c->blockSignals(true);
        // The filter ends with a space so it joins "order by" cleanly: "from produto where
        // invisivel is null or invisivel <> 'S' order by idepro", or "from produto order by
        // idepro" with production on.
        preencheCombo(c, QStringLiteral("select codpro, %1 from produto %2order by %1").arg(codigo ? QStringLiteral("idepro") : QStringLiteral("despro"), filtro));
        // Refilling would replace what the user typed, so the selection is cleared and the
        // previous text put back, with signals blocked so no lookup fires.
        c->setCurrentIndex(-1);
        c->setEditText(t);
        c->blockSignals(false);
    }
}

// Reloads every requisition by code, dropping any search filter, and moves to the given code; 0,
// or a code not found, lands on the last row, the highest code.
void TFrmRequisicao::abreRequisicoes(qint64 posicionaEm)
{
    TADOQuery* q = DM()->QuRequisicao;
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(QStringLiteral("select * from requisicao order by codreq"));
    q->Open();
    if (posicionaEm == 0 || !q->Locate(QStringLiteral("CODREQ"), posicionaEm))
        q->Last();
    mostraCabecalho();
}

// 0 means "no requisition": while inserting, or when the list is closed, empty or past its end;
// most actions return early on 0.
qint64 TFrmRequisicao::codigoAtual() const
{
    TADOQuery* q = DM()->QuRequisicao;
    if (inserindo_ || !q->Active() || q->Eof() || q->IsEmpty())
        return 0;
    return q->FieldByName(QStringLiteral("CODREQ"))->AsInteger();
}

// Copies the current requisition into the header widgets, or clears them when codigoAtual() is 0,
// and enables them only while editing.
void TFrmRequisicao::mostraCabecalho()
{
    TADOQuery* q = DM()->QuRequisicao;
    const bool tem = codigoAtual() != 0;
    DBEdit3->setText(tem ? q->FieldByName(QStringLiteral("CODREQ"))->AsString() : QString());
    // The date falls back to today both with no current row and when DATREQ is null.
    DBDateEdit1->setDate(tem && !q->FieldByName(QStringLiteral("DATREQ"))->IsNull() ? q->FieldByName(QStringLiteral("DATREQ"))->AsDate()
                                                                                    : Clock::today());
    // findData gives -1 when the stored code is not in the list, leaving the combo empty.
    dxDBLookupEdit2->setCurrentIndex(tem ? dxDBLookupEdit2->findData(q->FieldByName(QStringLiteral("CODVEN"))->Value()) : -1);
    dxDBLookupEdit1->setCurrentIndex(tem ? dxDBLookupEdit1->findData(q->FieldByName(QStringLiteral("CODFOR"))->Value()) : -1);
    DBMemo1->setPlainText(tem ? q->FieldByName(QStringLiteral("OBSREQ"))->AsString() : QString());
    DBCheckBox1->setChecked(tem && q->FieldByName(QStringLiteral("BAIXA"))->AsString() == QLatin1String("S"));
    // Quantity shows three decimals; the value uses texto's default precision.
    dxDBSpinEdit3->setText(tem ? texto(Currency::fromDouble(q->FieldByName(QStringLiteral("QTDREQ"))->AsFloat()), 3) : QString());
    fcCalcEdit3->setText(tem ? texto(Currency::fromDouble(q->FieldByName(QStringLiteral("VLRREQ"))->AsFloat())) : QString());
    for (QWidget* w : std::initializer_list<QWidget*>{DBDateEdit1, dxDBLookupEdit2, dxDBLookupEdit1, DBMemo1, DBCheckBox1})
        w->setEnabled(editando_);
    // Title like "Registro 3 de 10" from the cursor position and row count.
    GroupBox2->setTitle(q->Active() && q->RecordCount() ? QStringLiteral("Registro %1 de %2").arg(q->RecNo()).arg(q->RecordCount())
                                                       : QStringLiteral("Registro 0 de 0"));
    // A pending item keeps what the user typed; otherwise the item panel follows the current item
    // row.
    if (!itemPendente_)
        mostraItem();
    atualizaNavegadores();
}

// The item panel shows the current item (or stays empty) while no item is being typed.
void TFrmRequisicao::mostraItem()
{
    TADOQuery* i = DM()->QuRequisicaoProd;
    // Requires a current requisition, so while inserting a header the item panel is empty even if
    // the item query still holds rows.
    const bool tem = codigoAtual() != 0 && i->Active() && !i->IsEmpty() && !i->Eof();
    // Clearing the selection first keeps the product combos from holding the previous item's data;
    // only the text is shown.
    cxDBLookupComboBox2->setCurrentIndex(-1);
    cxDBLookupComboBox1->setCurrentIndex(-1);
    cxDBLookupComboBox2->setEditText(tem ? i->FieldByName(QStringLiteral("IDEPRO"))->AsString() : QString());
    cxDBLookupComboBox1->setEditText(tem ? i->FieldByName(QStringLiteral("DESPRO"))->AsString() : QString());
    DBComboBox1->setEditText(tem ? i->FieldByName(QStringLiteral("UNPRO"))->AsString() : QStringLiteral("UN"));
    dxDBSpinEdit1->setText(tem ? texto(Currency::fromDouble(i->FieldByName(QStringLiteral("QTDPRO"))->AsFloat()), 3) : QString());
    fcCalcEdit1->setText(tem ? texto(Currency::fromDouble(i->FieldByName(QStringLiteral("PREPRO"))->AsFloat())) : QString());
    atualizaTotalItem();
    // The item inputs are editable only while an item is pending.
    for (QWidget* w : std::initializer_list<QWidget*>{cxDBLookupComboBox2, cxDBLookupComboBox1, DBComboBox1, dxDBSpinEdit1, fcCalcEdit1})
        w->setEnabled(itemPendente_);
}

void TFrmRequisicao::atualizaTotalItem()
{
    // The total comes from requisicao::totalDoItem with the cost and quantity, shown with two
    // decimals.
    fcCalcEdit2->setText(texto(requisicao::totalDoItem(valor(fcCalcEdit1), valor(dxDBSpinEdit1)), 2));
}

void TFrmRequisicao::atualizaNavegadores()
{
    entrada::ajustaNavegador(cxDBNavigator1, [this] { return editando_; });
    entrada::ajustaNavegador(cxDBNavigator2, [this] { return itemPendente_; });
}

// Looks the product up by the code or the description typed (bound) and fills the other box and,
// unless the user may not see costs, the cost and total.
void TFrmRequisicao::produtoPor(bool pelaDescricao)
{
    // Lookup happens only while an item is being typed and only for non-empty text.
    if (!itemPendente_)
        return;
    QComboBox* origem = pelaDescricao ? cxDBLookupComboBox1 : cxDBLookupComboBox2;
    const QString digitado = origem->currentText().trimmed();
    if (digitado.isEmpty())
        return;
    // An empty quantity becomes 1 as soon as a product is looked up.
    if (dxDBSpinEdit1->text().trimmed().isEmpty())
        dxDBSpinEdit1->setText(QStringLiteral("1"));
    TADOQuery q(nullptr, DM()->Connect);
    // Exact match on the typed text, not a pattern; with several matches the first in sort order
    // is used.
    q.SQL.Add(pelaDescricao ? QStringLiteral("select codpro, idepro, despro, cuspro from produto where despro = :t order by despro")
                            : QStringLiteral("select codpro, idepro, despro, cuspro from produto where idepro = :t order by idepro"));
    q.ParamByName(QStringLiteral("t")).setValue(digitado);
    q.Open();
    // With no match the typed text and cost stay as they are, so an item can be saved with a
    // description that is not in the product table.
    if (q.Eof())
        return;
    QComboBox* outro = pelaDescricao ? cxDBLookupComboBox2 : cxDBLookupComboBox1;
    const QString valorOutro = q.FieldByName(pelaDescricao ? QStringLiteral("idepro") : QStringLiteral("despro"))->AsString();
    // The other box is rewritten only when it differs, with signals blocked so its activated
    // handler does not start a second lookup.
    if (outro->currentText() != valorOutro) {
        outro->blockSignals(true);
        outro->setCurrentIndex(outro->findData(q.FieldByName(QStringLiteral("codpro"))->Value()));
        outro->setEditText(valorOutro);
        outro->blockSignals(false);
    }
    // The product's cost is copied into the cost box only when the session is not granted
    // PRODUTO4; otherwise the typed cost stays.
    if (!Session::current().granted(QStringLiteral("PRODUTO4")))
        fcCalcEdit1->setText(texto(Currency::fromDouble(q.FieldByName(QStringLiteral("cuspro"))->AsFloat())));
}

// Setting inserindo_ makes codigoAtual() return 0, so mostraCabecalho clears and enables the
// header before the defaults are filled in.
void TFrmRequisicao::NovaRequisicao()
{
    CancelaItemRequisicao();
    editando_ = inserindo_ = true;
    mostraCabecalho();
    DBDateEdit1->setDate(Clock::today());
    // Seller and supplier default to code 1; if that code is not listed the combo stays at -1 and
    // saving asks for it.
    dxDBLookupEdit2->setCurrentIndex(dxDBLookupEdit2->findData(1));
    dxDBLookupEdit1->setCurrentIndex(dxDBLookupEdit1->findData(1));
    DBCheckBox1->setChecked(false);
    DBDateEdit1->setFocus();
}

void TFrmRequisicao::AlteraRequisicao()
{
    if (codigoAtual() == 0)
        return;
    editando_ = true;
    mostraCabecalho();
    DBDateEdit1->setFocus();
}

void TFrmRequisicao::CancelaRequisicao()
{
    editando_ = inserindo_ = false;
    mostraCabecalho();
}

// A header is saved only while editing; a missing seller or supplier aborts with a warning before
// anything is written.
void TFrmRequisicao::GravaRequisicao()
{
    if (!editando_)
        return;
    if (dxDBLookupEdit2->currentIndex() < 0) {
        aviso(QStringLiteral("É necessário informar o Vendedor."));
        dxDBLookupEdit2->setFocus();
        Abort();
    }
    if (dxDBLookupEdit1->currentIndex() < 0) {
        aviso(QStringLiteral("É necessário informar o Fornecedor."));
        dxDBLookupEdit1->setFocus();
        Abort();
    }
    requisicao::Cabecalho c;
    // 0 while inserting; the returned code is used to reopen the list on the saved requisition.
    c.codreq = codigoAtual();
    c.data = DBDateEdit1->date();
    c.vendedor = dxDBLookupEdit2->currentData().toInt();
    c.fornecedor = dxDBLookupEdit1->currentData().toInt();
    c.observacao = DBMemo1->toPlainText();
    c.baixa = DBCheckBox1->isChecked();
    const qint64 codreq = requisicao::gravaCabecalho(*DM()->Connect, c);
    editando_ = inserindo_ = false;
    abreRequisicoes(codreq);
    // A requisition with no items goes straight into typing its first item.
    if (DM()->QuRequisicaoProd->IsEmpty())
        NovoItem();
    cxDBLookupComboBox2->setFocus();
}

// Needs a current requisition and the REQUISICAO2 right, then confirmation; afterwards the list
// reopens on its last row.
void TFrmRequisicao::ExcluiRequisicao()
{
    const qint64 codreq = codigoAtual();
    if (codreq == 0)
        return;
    if (!permite("REQUISICAO2")) {
        aviso(QStringLiteral("Usuário sem permissão para exclusão."));
        Abort();
    }
    if (MessageBox(QStringLiteral("Confirma Exclusão?"), QStringLiteral("Aviso"), mb::OKCancel + mb::IconQuestion) != MsgResult::OK)
        return;
    CancelaItemRequisicao();
    requisicao::excluiRequisicao(*DM()->Connect, codreq);
    abreRequisicoes(0);
}

// Asks Yes/No for the current requisition; the success message appears only after geraContaPagar
// returns.
void TFrmRequisicao::GeraContaPagar()
{
    const qint64 codreq = codigoAtual();
    if (codreq == 0)
        return;
    if (MessageBox(QStringLiteral("Gerar - Conta a pagar desta requisição?"), QStringLiteral("Confirmação"), mb::YesNo + mb::IconQuestion)
        != MsgResult::Yes)
        return;
    requisicao::geraContaPagar(*DM()->Connect, codreq);
    ShowMessage(QStringLiteral("Operação efetuada com sucesso."));
}

// A pending item and an edited header are saved first; if either aborts, no new item is started.
void TFrmRequisicao::NovoItem()
{
    if (itemPendente_)
        GravaItemRequisicao();
    if (editando_)
        GravaRequisicao();
    // With no current requisition a header is saved from the date, seller and supplier shown, so
    // the item has a requisition to belong to.
    if (codigoAtual() == 0) {
        // Items need a requisition: one is started for them with the date shown.
        requisicao::Cabecalho c;
        c.data = DBDateEdit1->date().isValid() ? DBDateEdit1->date() : Clock::today();
        c.vendedor = dxDBLookupEdit2->currentData().toInt();
        c.fornecedor = dxDBLookupEdit1->currentData().toInt();
        abreRequisicoes(requisicao::gravaCabecalho(*DM()->Connect, c));
    }
    itemPendente_ = true;
    // 0 marks a new item; GravaItemRequisicao passes it as codaut.
    itemEditado_ = 0;
    mostraItem();
    cxDBLookupComboBox2->setEditText(QString());
    cxDBLookupComboBox1->setEditText(QString());
    DBComboBox1->setEditText(QStringLiteral("UN"));
    dxDBSpinEdit1->setText(QStringLiteral("1"));
    // The cost starts at a default-constructed Currency.
    fcCalcEdit1->setText(texto(Currency()));
    cxDBLookupComboBox2->setFocus();
    atualizaNavegadores();
}

// Loads the current item row into the panel, enables it and keeps its CODAUT so saving updates
// that row; returns with no requisition or no items.
void TFrmRequisicao::AlteraItem()
{
    TADOQuery* i = DM()->QuRequisicaoProd;
    if (codigoAtual() == 0 || !i->Active() || i->IsEmpty())
        return;
    itemPendente_ = false;
    mostraItem();
    itemPendente_ = true;
    itemEditado_ = i->FieldByName(QStringLiteral("CODAUT"))->AsInteger();
    mostraItem();
    dxDBSpinEdit1->setFocus();
    atualizaNavegadores();
}

// No-op when nothing is pending; otherwise the typed values are dropped and the panel shows the
// current item row again.
void TFrmRequisicao::CancelaItemRequisicao()
{
    if (!itemPendente_)
        return;
    itemPendente_ = false;
    itemEditado_ = 0;
    mostraItem();
    atualizaNavegadores();
}

// Needs a description and a quantity; the code may be empty.
void TFrmRequisicao::GravaItemRequisicao()
{
    if (!itemPendente_)
        return;
    if (cxDBLookupComboBox1->currentText().trimmed().isEmpty()) {
        aviso(QStringLiteral("É necessário informar o \"Produto\"."));
        cxDBLookupComboBox1->setFocus();
        Abort();
    }
    if (dxDBSpinEdit1->text().trimmed().isEmpty()) {
        aviso(QStringLiteral("É necessário informar a \"Quantidade\"."));
        dxDBSpinEdit1->setFocus();
        Abort();
    }
    requisicao::ItemRequisicao item;
    item.codreq = codigoAtual();
    item.codaut = itemEditado_;
    // Lengths are cut before saving: code to 18 characters, description to 200, unit to two
    // upper-case letters, e.g. "cxa" becomes "CX".
    item.idepro = cxDBLookupComboBox2->currentText().trimmed().left(18);
    item.despro = cxDBLookupComboBox1->currentText().trimmed().left(200);
    item.unidade = DBComboBox1->currentText().trimmed().toUpper().left(2);
    item.quantidade = valor(dxDBSpinEdit1);
    item.custo = valor(fcCalcEdit1);
    const qint64 codaut = requisicao::gravaItem(*DM()->Connect, item);
    itemPendente_ = false;
    itemEditado_ = 0;
    // Reopening the list moves the item query too, so the saved item is found again by the CODAUT
    // returned from gravaItem.
    abreRequisicoes(item.codreq);
    DM()->QuRequisicaoProd->Locate(QStringLiteral("CODAUT"), codaut);
    mostraItem();
}

// The right and the confirmation come first; a pending item is then only discarded, and a saved
// item is deleted by CODAUT and the list reopened on the same requisition.
void TFrmRequisicao::ExcluiItemRequisicao()
{
    if (!permite("REQUISICAO3")) {
        aviso(QStringLiteral("Usuário sem permissão para exclusão."));
        Abort();
    }
    if (MessageBox(QStringLiteral("Confirma Exclusão do Produto?"), QStringLiteral("Aviso"), mb::OKCancel + mb::IconQuestion) != MsgResult::OK)
        return;
    if (itemPendente_) {
        CancelaItemRequisicao();
        return;
    }
    TADOQuery* i = DM()->QuRequisicaoProd;
    if (!i->Active() || i->IsEmpty())
        return;
    const qint64 codreq = codigoAtual();
    requisicao::excluiItem(*DM()->Connect, i->FieldByName(QStringLiteral("CODAUT"))->AsInteger());
    abreRequisicoes(codreq);
}

// Prints the current requisition from Requisicao.rtm, filtered to its code with no search dialog;
// the output file name carries the code.
void TFrmRequisicao::imprime(bool meiaFolha)
{
    const qint64 codreq = codigoAtual();
    if (codreq == 0)
        return;
    TDMRel::installSeedTemplates();
    print::Report r;
    r.loadFromFile(TDMRel::templatePath(QStringLiteral("Requisicao.rtm")));
    r.setConnection(DM()->Connect);
    r.output.fileName = ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\Exportado\\Requisicao_%1").arg(codreq));
    constexpr double mm = 25.4;
    // Sizes are inches times 25.4: A4 is 8.2677 × 11.6929 in, about 210 × 297 mm; the half sheet
    // is 8.2708 × 5.6979 in, about 210 × 144.7 mm.
    r.layout.page.paper = meiaFolha ? QSizeF(8.2708 * mm, 5.6979 * mm) : QSizeF(8.2677 * mm, 11.6929 * mm);
    r.showAutoSearchDialog = false;
    r.autoSearchField(QStringLiteral("codreq")).searchExpression = QString::number(codreq);
    if (AjustaRelatorio)
        AjustaRelatorio(r);
    r.print(this);
}

void TFrmRequisicao::ImprimeFolhaA4() { imprime(false); }
void TFrmRequisicao::ImprimeMeiaFolha() { imprime(true); }

// The search: the column of the checked button, the typed text bound as a prefix (or anywhere
// with the approximate box).
void TFrmRequisicao::Consulta()
{
    // 0, 1 or 2 picks the column from kColunaBusca; with no button checked the code column is
    // used. Results come newest first.
    const int por = cxRadioButton2->isChecked() ? 1 : cxRadioButton3->isChecked() ? 2 : 0;
    const QString busca = Edit1->text().trimmed();
    TADOQuery* q = DM()->QuRequisicao;
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(QStringLiteral("select requisicao.* from requisicao inner join fornecedor on requisicao.codfor = fornecedor.codfor"));
    q->SQL.Add(QStringLiteral("where %1 like :t order by codreq desc").arg(QLatin1String(kColunaBusca[por])));
    // likePrefix or likeAnywhere builds the bound pattern, so the typed text is never pasted into
    // the SQL.
    q->ParamByName(QStringLiteral("t")).setValue(cxCheckBox1->isChecked() ? data::likeAnywhere(busca) : data::likePrefix(busca));
    q->Open();
}

// A title click sorts the search list by that column, ascending first and flipping each time.
void TFrmRequisicao::OrdenaLista(int coluna)
{
    // Index matches the search grid's columns; the last column has no sort column, so its clicks
    // do nothing.
    static const char* const ordens[] = {"requisicao.codreq", "fornecedor.fanfor", "requisicao.datreq", "requisicao.qtdreq",
                                         "requisicao.vlrreq", nullptr};
    if (coluna < 0 || coluna > 5 || !ordens[coluna])
        return;
    const int por = cxRadioButton2->isChecked() ? 1 : cxRadioButton3->isChecked() ? 2 : 0;
    const QString busca = Edit1->text().trimmed();
    TADOQuery* q = DM()->QuRequisicao;
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(QStringLiteral("select requisicao.* from requisicao inner join fornecedor on requisicao.codfor = fornecedor.codfor"));
    q->SQL.Add(QStringLiteral("where %1 like :t").arg(QLatin1String(kColunaBusca[por])));
    // ordemDescendente_ flips after every sort whatever the column: the first click sorts
    // ascending, the next one, even on another column, descending.
    q->SQL.Add(QStringLiteral("order by %1 %2").arg(QLatin1String(ordens[coluna]), ordemDescendente_ ? QStringLiteral("desc") : QString()));
    q->ParamByName(QStringLiteral("t")).setValue(cxCheckBox1->isChecked() ? data::likeAnywhere(busca) : data::likePrefix(busca));
    q->Open();
    ordemDescendente_ = !ordemDescendente_;
}

// Called before a tab change with the target index; false keeps the current tab.
bool TFrmRequisicao::mudandoAba(int para)
{
    // Leaving the search tab needs a current requisition to show.
    if (PageControl1->currentWidget() == TabSheet2 && PageControl1->widget(para) != TabSheet2 && codigoAtual() == 0) {
        aviso(QStringLiteral("Requisição não encontrada."));
        return false;
    }
    // Leaving the data tab discards an item with no description; going to the search tab discards
    // any pending item.
    if (PageControl1->currentWidget() == TabSheet1 && itemPendente_ && cxDBLookupComboBox1->currentText().trimmed().isEmpty())
        CancelaItemRequisicao();
    if (PageControl1->widget(para) == TabSheet2)
        CancelaItemRequisicao();
    return true;
}

// If the catalog's openForm returns a TFrmVenda form, it is closed whenever this form is
// activated.
void TFrmRequisicao::FormActivate()
{
    // The quick sale shares the product list: it closes while this form works.
    if (TForm* venda = FormCatalog::instance().openForm(QStringLiteral("TFrmVenda")))
        venda->Close();
    atualizaNavegadores();
}

bool TFrmRequisicao::eventFilter(QObject* watched, QEvent* event)
{
    // Clicks outside a tab or on the current tab pass through; otherwise mudandoAba decides, and
    // returning true swallows the click so the tab stays.
    if (watched == PageControl1->tabBar() && event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        const int para = PageControl1->tabBar()->tabAt(me->position().toPoint());
        if (para < 0 || para == PageControl1->currentIndex())
            return false;
        bool segue = false;
        guarded([&] { segue = mudandoAba(para); });
        return !segue;
    }
    // Leaving the code box looks the product up by code; leaving the description box looks it up
    // by description.
    if (event->type() == QEvent::FocusOut && (watched == cxDBLookupComboBox2 || watched == cxDBLookupComboBox2->lineEdit()))
        guarded([this] { produtoPor(false); });
    if (event->type() == QEvent::FocusOut && (watched == cxDBLookupComboBox1 || watched == cxDBLookupComboBox1->lineEdit()))
        guarded([this] { produtoPor(true); });
    // Focus moving into the item grid discards a pending item.
    if (event->type() == QEvent::FocusIn && watched == RxDBGrid55)
        CancelaItemRequisicao();
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // Enter in the cost saves the item and starts the next one.
        if (watched == fcCalcEdit1 && enter) {
            // Both steps run in one guarded call, so if saving aborts the next item is not
            // started.
            guarded([this] {
                GravaItemRequisicao();
                NovoItem();
            });
            return true;
        }
        // Enter in the observation saves the header.
        if (watched == DBMemo1 && enter && editando_) {
            guarded([this] { GravaRequisicao(); });
            return true;
        }
        // Delete in the item grid runs the same right, confirmation and delete steps as
        // ExcluiItemRequisicao.
        if (key == Qt::Key_Delete && watched == RxDBGrid55) {
            guarded([this] {
                if (!permite("REQUISICAO3")) {
                    aviso(QStringLiteral("Usuário sem permissão para exclusão."));
                    Abort();
                }
                if (MessageBox(QStringLiteral("Confirma Exclusão?"), QStringLiteral("Aviso"), mb::OKCancel + mb::IconQuestion) != MsgResult::OK)
                    return;
                TADOQuery* i = DM()->QuRequisicaoProd;
                if (itemPendente_ || !i->Active() || i->IsEmpty())
                    return CancelaItemRequisicao();
                const qint64 codreq = codigoAtual();
                requisicao::excluiItem(*DM()->Connect, i->FieldByName(QStringLiteral("CODAUT"))->AsInteger());
                abreRequisicoes(codreq);
            });
            return true;
        }
        // Deleting from the search grid reopens the full list, so the search is rerun to keep the
        // current filter.
        if (key == Qt::Key_Delete && watched == RxDBGrid2) {
            guarded([this] {
                ExcluiRequisicao();
                Consulta();
            });
            return true;
        }
    }
    return TForm::eventFilter(watched, event);
}

// Setting key to 0 consumes the key. F9 and F12 switch tabs through mudandoAba, F5 to F8 act on
// items, F1 and F2 print, Escape discards a pending item.
void TFrmRequisicao::FormKeyDown(int& key, Qt::KeyboardModifiers)
{
    const int k = key;
    switch (k) {
    case Qt::Key_F9:
        key = 0;
        if (mudandoAba(0))
            PageControl1->setCurrentWidget(TabSheet1);
        return;
    case Qt::Key_F12:
        key = 0;
        // F12 discards a pending item before asking whether the tab may change.
        CancelaItemRequisicao();
        if (mudandoAba(1))
            PageControl1->setCurrentWidget(TabSheet2);
        return;
    case Qt::Key_F5: key = 0; return NovoItem();
    case Qt::Key_F6: key = 0; return GravaItemRequisicao();
    case Qt::Key_F7: key = 0; return AlteraItem();
    case Qt::Key_F8: key = 0; return ExcluiItemRequisicao();
    case Qt::Key_F1: key = 0; return ImprimeFolhaA4();
    case Qt::Key_F2: key = 0; return ImprimeMeiaFolha();
    case Qt::Key_Escape:
        key = 0;
        CancelaItemRequisicao();
        if (PageControl1->currentWidget() == TabSheet2)
            Edit1->setFocus();
        return;
    default: break;
    }
}

// Clears every editing flag without saving, and caFree frees the form on close, which runs the
// destructor that restores the query SQL.
void TFrmRequisicao::FormClose(TCloseAction& action)
{
    itemPendente_ = false;
    editando_ = inserindo_ = false;
    action = caFree;
}

// Registers the form with the catalog under "Requisio1" and its class name.
void registerRequisicaoForms()
{
    FormCatalog::instance().add<TFrmRequisicao>(QStringLiteral("Requisio1"), QStringLiteral("TFrmRequisicao"));
}

} // namespace zedmar
