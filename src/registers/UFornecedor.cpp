/*
 * The supplier register window, built on TRegisterForm from the settings below. The constructor
 * builds three areas: the edit tab, a history tab placed between the edit and search tabs, and the
 * search tab. It then binds buttons and keys. Suppliers live in DM()->QuFornecedor and their
 * history rows in DM()->QuHistoricoFor; searches rewrite the SQL of QuFornecedor with bound
 * parameters, and entering the search tab resets it to the full list. Two string flags carry state
 * between calls: flagFiltro_ lets GravaFiltro write only after LeFiltro has read the stored
 * choice, and flagCidade_ decides whether deactivating or closing restores the query.
 */
#include "registers/UFornecedor.h"

#include "registers/CidadeUF.h"
#include "registers/PessoaRows.h"

#include "platform/forms/FormCatalog.h"
#include "app/Funcoes.h"
#include "data/Cidades.h"
#include "data/DM.h"
#include "platform/core/Clock.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/data/Parameters.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TDBMemo.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/net/HttpClient.h"
#include "platform/services/Session.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFormLayout>
#include <QResizeEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

namespace zedmar {

namespace {

// Section under which LeFiltro and GravaFiltro keep this window's search choice.
const QString kSecaoFiltro = QStringLiteral("FORNECEDOR");
// Qualified with its table because the city search joins cidade; MontaConsulta compares the chosen
// column with this value to pick the join.
const QString kColunaCidade = QStringLiteral("cidade.nomcid");
const QString kConfirmaExclusao =
    QStringLiteral("A exclusão excluirá seus relacionados(Contas a Pagar/Pagas e Mensalidades)    Confirma exclusão ?");
// Refusal text for a deletion of supplier 1 or 2 asked from anywhere but the navigator.
const QString kPrimeiroFornecedor = QStringLiteral(
    "Não é possível excluir o primeiro fornecedor cadastrado, pois este é o primeiro Fornecedor que aparecerá "
    "quando for iniciado uma Compra");
// Refusal text for the same deletion asked from the navigator.
const QString kPrimeiroFornecedorNavegador = QStringLiteral(
    "Não é possível excluir o primeiro fornecedor cadastrado apenas ALTERA-LO, pois este é o primeiro Fornecedor "
    "que aparecerá quando for iniciado uma Compra");
// The search words taken when the text is searched anywhere (later words are ignored).
constexpr int kMaxPalavras = 5;

// Settings handed to the base constructor. TabSheet2Enter pairs radios.at(i) with
// searchColumns.at(i), so the order of this list must match the order of the radio buttons.
RegisterSettings fornecedorSettings()
{
    RegisterSettings s;
    s.caption = QStringLiteral("Fornecedor");
    s.query = DM()->QuFornecedor;
    s.source = DM()->DsFornecedor;
    s.table = QStringLiteral("fornecedor");
    // Saves run the duplicate test on the CNPJ.
    s.variant = RegisterVariant::Description;
    s.searchColumns = {
        {QStringLiteral("cxRadioButton1"), QStringLiteral("&Fantasia"), QStringLiteral("fanfor")},
        {QStringLiteral("cxRadioButton2"), QStringLiteral("&Razão"), QStringLiteral("razfor")},
        {QStringLiteral("cxRadioButton3"), QStringLiteral("Cód."), QStringLiteral("codfor")},
        {QStringLiteral("cxRadioButton4"), QStringLiteral("CNPJ"), QStringLiteral("cnpfor")},
        {QStringLiteral("cxRadioButton5"), QStringLiteral("Cidade"), kColunaCidade},
        {QStringLiteral("cxRadioButton6"), QStringLiteral("End."), QStringLiteral("endfor")},
        {QStringLiteral("cxRadioButton7"), QStringLiteral("Tel."), QStringLiteral("telfor")},
        {QStringLiteral("cxRadioButton8"), QStringLiteral("Cel."), QStringLiteral("celfor")},
        {QStringLiteral("cxRadioButton9"), QStringLiteral("Email"), QStringLiteral("emafor")},
        {QStringLiteral("cxRadioButton10"), QStringLiteral("CEP"), QStringLiteral("cepfor")},
        {QStringLiteral("cxRadioButton11"), QStringLiteral("Compl."), QStringLiteral("comfor")},
        {QStringLiteral("cxRadioButton12"), QStringLiteral("Bairro"), QStringLiteral("baifor")},
    };
    // Index 0 is the "&Fantasia" entry, searching fanfor.
    s.defaultSearch = 0;
    // The search order line qualifies the column with the table name; the restore line does not.
    s.searchOrderLine = QStringLiteral("order by fornecedor.fanfor");
    s.restoreOrderLine = QStringLiteral("order by fanfor");
    s.deleteText = kConfirmaExclusao;
    s.deleteAsks = 2;
    s.duplicateColumn = QStringLiteral("cnpfor");
    s.keyColumn = QStringLiteral("CODFOR");
    s.duplicateMessage = QStringLiteral("CNPJ já existente!");
    // The third value of each entry is that column's share of the grid width.
    s.gridColumns = {{QStringLiteral("CODFOR"), QStringLiteral("Cód."), .05},
                     {QStringLiteral("RAZFOR"), QStringLiteral("Razão social"), .3},
                     {QStringLiteral("FANFOR"), QStringLiteral("Nome Fantasia"), .3},
                     {QStringLiteral("TELFOR"), QStringLiteral("Telefone"), .11},
                     {QStringLiteral("CELFOR"), QStringLiteral("Celular"), .11},
                     {QStringLiteral("CNPFOR"), QStringLiteral("CNPJ"), .16},
                     {QStringLiteral("CEPFOR"), QStringLiteral("CEP"), .09},
                     {QStringLiteral("ENDFOR"), QStringLiteral("Endereço"), .3},
                     {QStringLiteral("NUMFOR"), QStringLiteral("Nº"), .05},
                     {QStringLiteral("COMFOR"), QStringLiteral("Compl."), .17},
                     {QStringLiteral("BAIFOR"), QStringLiteral("Bairro"), .18},
                     {QStringLiteral("cidade"), QStringLiteral("Cidade"), .35},
                     {QStringLiteral("EMAFOR"), QStringLiteral("E-mail"), .2}};
    s.helpPage = QStringLiteral("fornecedor.mp4");
    // rights().edit is read by Inserir, GravaHistorico and TabSheet3Exit; the removal right
    // carries its own rule.
    s.rights = {.edit = "FORNECEDOR2", .remove = {"FORNECEDOR3", RightRule::GrantedByS}};
    return s;
}

// Thin wrapper that hands the handler to onExit.
void aoSair(QWidget* w, std::function<void()> handler)
{
    onExit(w, std::move(handler));
}

/// Enter moves the focus to the next field once it has been handled; a memo that sends the
/// focus elsewhere does so after that move.
void focoDepoisDoEnter(QWidget* alvo)
{
    // The QPointer becomes null if the field is destroyed before the deferred call runs, so the
    // call never touches a dead widget.
    QPointer<QWidget> w(alvo);
    // A zero delay runs the lambda on a later pass of the event loop, after the current key has
    // been handled. Because alvo is the context object, the call is also dropped if alvo is gone.
    QTimer::singleShot(0, alvo, [w] {
        if (w)
            w->setFocus();
    });
}


} // namespace

// The order of steps matters. The cria* methods create DBEdit15, cxButton1, cxButton2 and
// TabSheet3 before the bind, aoSair and onPage calls use them, and finishCreate runs only once
// every widget exists.
TFrmFornecedor::TFrmFornecedor(QWidget* owner)
    : TRegisterForm(owner, QStringLiteral("FrmFornecedor"), fornecedorSettings())
{
    LabelTitulo->setText(QStringLiteral("Fornecedores"));
    // The data module keeps typing from starting an edit of a supplier until the first
    // supplier window closes, which switches it on for the rest of the run.
    static bool primeiraJanela = true;
    // The flag is a function-local static, so every supplier window in the process shares it;
    // FormClose turns autoEdit back on.
    if (primeiraJanela) {
        DM()->DsFornecedor->setAutoEdit(false);
        primeiraJanela = false;
    }
    // These indexes are the tabs before criaHistorico inserts the history tab at index 1, which
    // moves the search tab to index 2.
    PageControl1->setTabText(0, QStringLiteral("C&adastrar {F9]"));
    PageControl1->setTabText(1, QStringLiteral("&Consultar {F12}"));

    criaCadastro();
    criaHistorico();
    criaConsulta();
    bind(cxButton1, &QPushButton::clicked, this, [this] { cxButton1Click(); });
    bind(cxButton2, &QPushButton::clicked, this, [this] { cxButton2Click(); });
    aoSair(DBEdit15, [this] { DBEdit15Exit(); });
    onPage(
        TabSheet3, [this] { TabSheet3Enter(); }, [this] { TabSheet3Exit(); });
    criaTeclas();

    finishCreate();
    // Gives the history grid its column widths from the window's width as built.
    larguraHistorico();
}

void TFrmFornecedor::criaCadastro()
{
    // The masks keep the digits only in the row.
    TDataSource* ds = DM()->DsFornecedor;
    FormRows rows(editArea(), editForm(), ds);
    FieldOptions codigo = readOnly();
    codigo.width = 9;
    FieldOptions data = readOnly();
    data.width = 11;
    FieldOptions ie;
    ie.width = 18;
    FieldOptions cnpj = masked("99.999.999/9999-99;0;_", 18);
    cnpj.width = 20;
    rows.addSideBySide({
        {"DBEdit1", "Código:", "CODFOR", codigo, &DBEdit1},
        {"DBDateEdit1", "Admissão:", "ADMFOR", data, &DBDateEdit1},
    });
    rows.add({
        {"DBEdit2", "Razão Social:", "RAZFOR", {}, &DBEdit2},
        {"DBEdit3", "Nome Fantasia:", "FANFOR", {}, &DBEdit3},
    });
    rows.addSideBySide({
        {"DBEdit4", "IE:", "IEFOR", ie, &DBEdit4},
        {"DBEdit15", "CNPJ:", "CNPFOR", cnpj, &DBEdit15},
    });
    // The lookup object returned here is kept in cep_, which ConsultandoCEP and
    // ZERuCEP1BuscaEfetuada use.
    cep_ = addEndereco(rows, this, DM()->QuFornecedor,
                       {{"DBEdit9", "CEPFOR", &DBEdit9}, {"DBEdit5", "ENDFOR", &DBEdit5}, {"DBEdit6", "NUMFOR", &DBEdit6}, {"DBEdit7", "COMFOR", &DBEdit7}, {"DBEdit8", "BAIFOR", &DBEdit8}, "CIDFOR"});
    addCidade(rows, {"DBLookupComboBox1", "DBComboBox1", "cxButton2"}, "CIDFOR",
              {&DBLookupComboBox1, &DBComboBox1, &cxButton2});
    rows.add({{"DBEdit10", "Email:", "EMAFOR", {}, &DBEdit10}});
    FieldOptions fone = telefone();
    fone.width = 16;
    FieldOptions cel = celular();
    cel.width = 16;
    rows.addSideBySide({
        {"DBEdit11", "Telefone:", "TELFOR", fone, &DBEdit11},
        {"DBEdit13", "Fax:", "FAXFOR", fone, &DBEdit13},
        {"DBEdit12", "Celular:", "CELFOR", cel, &DBEdit12},
    });
    auto* obs = new QGroupBox(QStringLiteral("Observação"), editArea());
    obs->setObjectName(QStringLiteral("GroupBox2"));
    auto* obsLayout = new QVBoxLayout(obs);
    DBMemo1 = new TDBMemo(obs, QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(ds);
    DBMemo1->setDataField(QStringLiteral("OBSFOR"));
    DBMemo1->setMinimumHeight(80);
    obsLayout->addWidget(DBMemo1);
    editForm()->addRow(obs);
    // Beside the navigator, in sight however far the fields scroll.
    cxButton1 = new QPushButton(QStringLiteral("Cadastrar este Fornecedor como Cliente"), GroupBox5);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    // If GroupBox5's layout is not a QHBoxLayout, the button gets a parent but is left out of any
    // layout.
    if (auto* navLayout = qobject_cast<QHBoxLayout*>(GroupBox5->layout()))
        navLayout->addWidget(cxButton1);
    cxDBNavigator1->setToolTip(QStringLiteral("(+ Novo) (- Excluir) (Alterar) (Gravar) (Cancelar) "));
    // FirstEdit returns the same field, DBEdit2.
    setFirstEdit(DBEdit2);
    setDescriptionEdit(DBEdit15);
}

void TFrmFornecedor::criaHistorico()
{
    // Between the edit and the search tabs.
    TDataSource* ds = DM()->DsHistoricoFor;
    // The tab is created without a parent; the insertTab call at the end of this method hands it
    // to the tab widget.
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    auto* histLayout = new QVBoxLayout(TabSheet3);
    dxDBGrid1 = new TDBGrid(TabSheet3, QStringLiteral("dxDBGrid1"));
    dxDBGrid1->setReadOnly(true);
    dxDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    dxDBGrid1->setDataSource(ds);
    // The widths are 0 here; larguraHistorico sets the real widths later.
    dxDBGrid1->setColumns({TColumn{QStringLiteral("DATHIS"), QStringLiteral("Data"), 0, true},
                           TColumn{QStringLiteral("OBSHIS"), QStringLiteral("Observação"), 0, true},
                           TColumn{QStringLiteral("VLRHIS"), QStringLiteral("Valor"), 0, true}});
    histLayout->addWidget(dxDBGrid1, 1);
    auto* nav2Frame = new QWidget(TabSheet3);
    auto* nav2Layout = new QHBoxLayout(nav2Frame);
    // The three callbacks give the navigator its insert, delete and save actions on the history
    // rows.
    cxDBNavigator2 = detailNavigator(nav2Frame, QStringLiteral("cxDBNavigator2"), ds,
                                     {[this] { InsereHistorico(); }, [this] { ExcluiHistorico(); },
                                      [this] { GravaHistorico(); }});
    cxDBNavigator2->setToolTip(QStringLiteral("(+ Novo) (- Excluir) (Alterar) (Gravar) (Cancelar) "));
    nav2Layout->addWidget(cxDBNavigator2);
    nav2Layout->addStretch(1);
    histLayout->addWidget(nav2Frame);
    GroupBox12 = new QGroupBox(TabSheet3);
    GroupBox12->setObjectName(QStringLiteral("GroupBox12"));
    // A temporary FormRows is used only to add these three rows to GroupBox12's own form layout.
    FormRows(GroupBox12, new QFormLayout(GroupBox12), ds).add({
        {"DBMemo3", "Observação:", "OBSHIS", multiline(), nullptr, &DBMemo3},
        {"fcCalcEdit1", "Valor:", "VLRHIS", {}, &fcCalcEdit1},
        {"DBDateEdit3", "Data:", "DATHIS", readOnly(), &DBDateEdit3},
    });
    histLayout->addWidget(GroupBox12);
    // Typing into an entry starts editing it.
    ds->setAutoEdit(true);
    // Inserted at index 1, so the history tab sits between the edit tab and the search tab.
    PageControl1->insertTab(1, TabSheet3, QStringLiteral("Histórico {F11}"));
}

void TFrmFornecedor::criaConsulta()
{
    // Edit2 is not a new widget. It points at the base's Edit1 and renames it, so Edit2->text() in
    // MontaConsulta reads the base's search edit.
    Edit2 = Edit1;
    Edit2->setObjectName(QStringLiteral("Edit2"));
    cxCheckBox1 = addSearchAnywhereBox();
    RxDBGrid2->setOddRowTint(false);
    RxDBGrid2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    RxDBGrid2->horizontalHeader()->setSectionsClickable(true);
    // Each header click reorders the filtered list through OrdenaLista.
    bind(RxDBGrid2->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { OrdenaLista(c); });
    // The window starts with "&Fantasia" whatever another supplier window chose.
    rememberedSearchColumns().insert(objectName(), QStringLiteral("fanfor"));
    // Only the first radio button, Fantasia, starts checked, which matches the column stored just
    // above.
    for (QRadioButton* r : radios)
        r->setChecked(r->objectName() == QLatin1String("cxRadioButton1"));
}

void TFrmFornecedor::criaTeclas()
{
    // F12 opens the search tab, with a refusal first if the supplier is being edited.
    onKey(Qt::Key_F12, [this] {
        if (Editando())
            Refuse(QStringLiteral("É necessário Gravar{F6} os dados do Fornecedor!"));
        PageControl1->setCurrentWidget(TabSheet2);
    });
    onKey(Qt::Key_F9, [this] { ShowEditTab(); });
    onKey(Qt::Key_F11, [this] { mostraHistorico(); });
    // Escape on the history tab cancels only a pending history row; the supplier row is left
    // alone.
    onKey(
        Qt::Key_Escape, [this] {
            if (historicoEditando())
                DM()->QuHistoricoFor->Cancel();
        },
        TabSheet3);
    onKey(
        Qt::Key_F5, [this] { InsereHistorico(); }, TabSheet3);
    onKey(
        Qt::Key_F6, [this] { GravaHistorico(); }, TabSheet3);
    onKey(
        Qt::Key_F8, [this] { ExcluiHistorico(); }, TabSheet3);
    // Enter leaves a memo for the field after it once the memo has handled it.
    onKey(
        Qt::Key_Return, [this] { focoDepoisDoEnter(fcCalcEdit1); }, TabSheet3, DBMemo3);
    onKey(
        Qt::Key_Return, [this] { focoDepoisDoEnter(DBEdit12); }, TabSheet1, DBMemo1);
    // Enter in the mobile field, the last field of the edit tab, saves the supplier.
    saveOnEnter(DBEdit12);
}

// ---- save, insert, navigation, delete

void TFrmFornecedor::CheckRequired()
{
    // A field holding only spaces counts as empty, because it is trimmed before the test.
    TADOQuery* q = DM()->QuFornecedor;
    if (q->FieldByName(QStringLiteral("RAZFOR"))->AsString().trimmed().isEmpty())
        Refuse(QStringLiteral("Informe a Razão Social do Fornecedor!"), DBEdit2);
    if (q->FieldByName(QStringLiteral("FANFOR"))->AsString().trimmed().isEmpty())
        Refuse(QStringLiteral("Informe o Nome Fantasia do Fornecedor!"), DBEdit3);
}

void TFrmFornecedor::CheckBeforePost()
{
    // Fills what the user left blank before saving: ADMFOR gets today's date and NUMFOR gets 0.
    TADOQuery* q = DM()->QuFornecedor;
    TField* adm = q->FieldByName(QStringLiteral("ADMFOR"));
    if (adm->IsNull())
        adm->setAsDate(Clock::today());
    TField* num = q->FieldByName(QStringLiteral("NUMFOR"));
    if (num->IsNull())
        num->setAsInteger(0);
    // The save runs the check of leaving the field: a refused CNPJ is never stored.
    ValidaCNPJ(DBEdit15->UnmaskedText(), DBEdit15);
}

void TFrmFornecedor::SetDefaults()
{
    // A new supplier starts with today's date as ADMFOR.
    DM()->QuFornecedor->FieldByName(QStringLiteral("ADMFOR"))->setAsDate(Clock::today());
}

QWidget* TFrmFornecedor::FirstEdit() const
{
    return DBEdit2;
}

void TFrmFornecedor::Inserir(Origem origem)
{
    // Only the key path checks the right to change; any other origin goes straight to the base.
    if (origem == Origem::Tecla)
        ChecaDireito(rights().edit);
    TRegisterForm::Inserir(origem);
}

void TFrmFornecedor::Navegar(int button)
{
    // A pending edit is cancelled before the base moves the cursor.
    CancelaEdicao();
    TRegisterForm::Navegar(button);
}

void TFrmFornecedor::GuardDeleteBefore(Origem origem)
{
    const int codigo = DM()->QuFornecedor->FieldByName(QStringLiteral("CODFOR"))->AsInteger();
    // Both code 1 and code 2 are protected, though the texts speak only of the first supplier.
    if (codigo == 1 || codigo == 2)
        Refuse(origem == Origem::Navegador ? kPrimeiroFornecedorNavegador : kPrimeiroFornecedor);
}

// Deletes by key through a separate query on the same connection, with the code bound as a
// parameter. It then closes and reopens the browse query so the list no longer shows the removed
// row.
void TFrmFornecedor::DoDelete()
{
    TADOQuery* q = DM()->QuFornecedor;
    TADOQuery apaga(nullptr, DM()->Connect);
    apaga.SQL.Add(QStringLiteral("delete from fornecedor where codfor = :codfor"));
    apaga.ParamByName(QStringLiteral("codfor")).setValue(q->FieldByName(QStringLiteral("CODFOR"))->Value());
    apaga.ExecSQL();
    q->Close();
    q->Open();
}

// ---- history

bool TFrmFornecedor::historicoEditando() const
{
    return DM()->QuHistoricoFor->Editing();
}

// The steps run in this order: the right check, then a quiet return when no history row is being
// edited, then the refusal when no supplier is selected. A blank DATHIS becomes today and a blank
// CODFOR becomes the current supplier's code.
void TFrmFornecedor::GravaHistorico()
{
    TADOQuery* h = DM()->QuHistoricoFor;
    ChecaDireito(rights().edit, h);
    if (!h->Editing())
        return;
    if (DM()->QuFornecedor->IsEmpty() || DM()->QuFornecedor->FieldByName(QStringLiteral("CODFOR"))->IsNull())
        Refuse(QStringLiteral("É necessário selecionar um fornecedor!"));
    DM()->DsHistoricoFor->notifyUpdateData();
    // The state is read before Post because Post ends the insert; only a newly inserted row makes
    // the query close and reopen.
    const bool novo = h->State() == dsInsert;
    TField* data = h->FieldByName(QStringLiteral("DATHIS"));
    if (data->IsNull())
        data->setAsDate(Clock::today());
    if (h->FieldByName(QStringLiteral("CODFOR"))->IsNull())
        h->FieldByName(QStringLiteral("CODFOR"))
            ->setAsInteger(DM()->QuFornecedor->FieldByName(QStringLiteral("CODFOR"))->AsInteger());
    h->Post();
    if (novo) {
        h->Close();
        h->Open();
    }
}

void TFrmFornecedor::InsereHistorico()
{
    // Saves any pending history row first; GravaHistorico returns at once when nothing is being
    // edited.
    GravaHistorico();
    TADOQuery* h = DM()->QuHistoricoFor;
    if (!h->Active())
        h->Open();
    h->Append();
    // With no supplier in the list, CODFOR stays blank, and GravaHistorico later refuses the save.
    if (!DM()->QuFornecedor->IsEmpty())
        h->FieldByName(QStringLiteral("CODFOR"))
            ->setValue(DM()->QuFornecedor->FieldByName(QStringLiteral("CODFOR"))->Value());
    h->FieldByName(QStringLiteral("DATHIS"))->setAsDate(Clock::today());
    DBMemo3->setFocus();
}

void TFrmFornecedor::ExcluiHistorico()
{
    excluiLinhaDetalhe(DM()->QuHistoricoFor);
}

// F11 refuses to open the history tab while the supplier is being edited.
void TFrmFornecedor::mostraHistorico()
{
    if (Editando())
        Refuse(QStringLiteral("É necessário Gravar{F6} os dados do fornecedor!"));
    PageControl1->setCurrentWidget(TabSheet3);
}

void TFrmFornecedor::TabSheet3Enter()
{
    TADOQuery* q = DM()->QuFornecedor;
    // The code is padded with zeros to six digits, so 42 gives "Código: 000042 | Fornecedor: "
    // followed by the trade name. An empty list leaves both parts blank.
    const QString codigo = q->IsEmpty() ? QString()
                                        : QStringLiteral("%1").arg(q->FieldByName(QStringLiteral("CODFOR"))->AsInteger(),
                                                                   6, 10, QLatin1Char('0'));
    GroupBox12->setTitle(QStringLiteral("Código: ") + codigo + QStringLiteral(" | Fornecedor: ") + (q->IsEmpty() ? QString() : q->FieldByName(QStringLiteral("FANFOR"))->AsString()));
    larguraHistorico();
}

void TFrmFornecedor::TabSheet3Exit()
{
    // A pending history row is cancelled on leaving the tab only when the session lacks the edit
    // right; otherwise it stays pending.
    if (historicoEditando() && !Session::current().allows(rights().edit.column))
        DM()->QuHistoricoFor->Cancel();
}

// ---- tabs and search

void TFrmFornecedor::TabSheet2Enter()
{
    // flagFiltro_ starts as "N", so the stored choice is read only on the first visit. After that
    // it is "S", which also lets GravaFiltro write.
    if (flagFiltro_ == QLatin1String("N")) {
        LeFiltro();
        flagFiltro_ = QStringLiteral("S");
    }
    Edit2->setFocus();
    Edit2->clear();
    // The checked radio at index i gives searchColumns.at(i).column, which is remembered under
    // this window's object name.
    for (int i = 0; i < radios.size(); ++i)
        if (radios.at(i)->isChecked())
            rememberedSearchColumns().insert(objectName(), s_.searchColumns.at(i).column);
    // Drops any earlier filter or order: the list shows every supplier ordered by trade name,
    // matching the search edit cleared above.
    TADOQuery* q = DM()->QuFornecedor;
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(QStringLiteral("select * from fornecedor"));
    q->SQL.Add(QStringLiteral("order by fornecedor.fanfor"));
    q->Open();
    // A null event makes resizeEvent build one from the current size, so the freshly read list
    // gets its column widths.
    resizeEvent(nullptr);
}

bool TFrmFornecedor::searchContains() const
{
    return cxCheckBox1 && cxCheckBox1->isChecked();
}

// There are four branches. The city column joins cidade. CNPJ and city strip punctuation from the
// text first. A prefix search uses one pattern. A search anywhere gives one condition per word,
// joined with "and".
void TFrmFornecedor::MontaConsulta(const QString& ordem)
{
    const QString coluna = searchColumn();
    const QString texto = Edit2->text();
    const bool contem = searchContains();
    auto padrao = [contem](const QString& x) { return contem ? data::likeAnywhere(x) : data::likePrefix(x); };
    TADOQuery* q = DM()->QuFornecedor;
    q->Close();
    q->SQL.Clear();
    QStringList valores;
    if (coluna == kColunaCidade) {
        q->SQL.Add(QStringLiteral("select fornecedor.*, cidade.codcid,cidade.nomcid from fornecedor, cidade"));
        q->SQL.Add(QStringLiteral("where fornecedor.cidfor=cidade.codcid and ") + coluna + QStringLiteral(" like :p0"));
        // The city branch puts its order line here, using razfor when none is given; the general
        // order line below skips the city column for this reason.
        q->SQL.Add(ordem.isEmpty() ? QStringLiteral("order by fornecedor.razfor") : ordem);
        valores << padrao(TiraPontuacao(texto));
    } else if (coluna == QLatin1String("cnpfor")) {
        q->SQL.Add(QStringLiteral("select * from fornecedor"));
        q->SQL.Add(QStringLiteral("where fornecedor.") + coluna + QStringLiteral(" like :p0"));
        valores << padrao(TiraPontuacao(texto));
    } else if (!contem) {
        q->SQL.Add(QStringLiteral("select * from fornecedor"));
        q->SQL.Add(QStringLiteral("where fornecedor.") + coluna + QStringLiteral(" like :p0"));
        valores << padrao(texto);
    } else {
        q->SQL.Add(QStringLiteral("select * from fornecedor"));
        QStringList palavras;
        // A text that starts with a space is not split. It is searched as one pattern, spaces
        // included.
        if (texto.contains(QLatin1Char(' ')) && !texto.startsWith(QLatin1Char(' '))) {
            aStrings partes;
            int ultimo = 0;
            SeparaTexto(texto, QLatin1Char(' '), partes, ultimo);
            // Only the first kMaxPalavras words are kept. For example, "ana maria" on fanfor gives
            // "fanfor like :p0 and fanfor like :p1", with the values likeAnywhere("ana") and
            // likeAnywhere("maria").
            palavras = partes.mid(0, kMaxPalavras);
        } else {
            palavras << texto;
        }
        QStringList condicoes;
        for (int i = 0; i < palavras.size(); ++i) {
            condicoes << coluna + QStringLiteral(" like :p") + QString::number(i);
            valores << padrao(palavras.at(i));
        }
        q->SQL.Add(QStringLiteral("where ") + condicoes.join(QStringLiteral(" and ")));
    }
    // Apart from the city branch, a statement gets an order line only when one is passed in;
    // otherwise it keeps the database's order.
    if (coluna != kColunaCidade && !ordem.isEmpty())
        q->SQL.Add(ordem);
    // The values are bound in order to p0, p1 and so on, matching the names the branches wrote.
    for (int i = 0; i < valores.size(); ++i)
        q->ParamByName(QStringLiteral("p") + QString::number(i)).setValue(valores.at(i));
    q->Open();
}

void TFrmFornecedor::Edit1Change()
{
    MontaConsulta();
    resizeEvent(nullptr);
}

void TFrmFornecedor::OrdenaLista(int column)
{
    // These are the first five grid columns; a click on any later column is ignored.
    static const QStringList colunas = {QStringLiteral("codfor"), QStringLiteral("razfor"), QStringLiteral("fanfor"),
                                        QStringLiteral("telfor"), QStringLiteral("celfor")};
    if (column < 0 || column >= colunas.size())
        return;
    // The direction alternates on every click, whichever column is clicked: the first click sorts
    // ascending, the next descending, and so on.
    const QString direcao = ordemDesc_ ? QStringLiteral("desc") : QStringLiteral(" ");
    ordemDesc_ = !ordemDesc_;
    MontaConsulta(QStringLiteral("order by ") + colunas.at(column) + QLatin1Char(' ') + direcao);
}

void TFrmFornecedor::LeFiltro()
{
    LeFiltroBusca(kSecaoFiltro, cxCheckBox1);
}

void TFrmFornecedor::GravaFiltro()
{
    // A window whose search tab was never shown has not read the stored choice: writing its
    // start-up choice would throw the user's away.
    if (flagFiltro_ != QLatin1String("S"))
        return;
    GravaFiltroBusca(kSecaoFiltro, searchColumn(), cxCheckBox1);
}

void TFrmFornecedor::resizeEvent(QResizeEvent* event)
{
    // A real event goes straight to the base. A null event, sent after the list is read again, is
    // replaced by one carrying the current size.
    if (event) {
        TRegisterForm::resizeEvent(event);
    } else {
        // The list was read again: its columns take their shares of the width anew.
        QResizeEvent again(size(), size());
        TRegisterForm::resizeEvent(&again);
    }
    larguraHistorico();
}

void TFrmFornecedor::larguraHistorico()
{
    if (!dxDBGrid1)
        return;
    // 70 pixels are kept back, and the three shares add up to 0.94 of the rest. A width of 1070
    // gives w = 1000, so the columns get 90, 700 and 150.
    const int w = width() - 70;
    const double fracoes[] = {.09, .7, .15};
    for (int i = 0; i < 3; ++i)
        dxDBGrid1->setColumnWidth(i, int(std::lround(w * fracoes[i])));
}

// ---- checks on leaving fields

void TFrmFornecedor::DBEdit15Exit()
{
    // Runs the same CNPJ check that CheckBeforePost runs when saving.
    ValidaCNPJ(DBEdit15->UnmaskedText(), DBEdit15);
}

void TFrmFornecedor::ZERuCEP1BuscaEfetuada(AddressLookup::Answer resultado, const AddressLookup::Address& endereco)
{
    // The address lookup object fills the address fields from the answer.
    cep_->apply(resultado, endereco);
}

// ---- buttons

void TFrmFornecedor::cxButton1Click()
{
    // Asks first. A CNPJ that a customer already has (CODCLI > 0) stops the copy with that
    // customer's name shown. Otherwise a new customer is appended from the supplier's fields and
    // posted.
    if (MessageBox(QStringLiteral("Deseja cadastrar este Fornecedor como Cliente ?"), QStringLiteral("Confirmação"),
                   mb::YesNo + mb::IconQuestion)
        != MsgResult::Yes)
        return;
    TADOQuery* f = DM()->QuFornecedor;
    TADOQuery* c = DM()->QuCliente;
    auto restauraClientes = [c] {
        c->Close();
        c->SQL.Clear();
        c->SQL.Add(QStringLiteral("select * from cliente"));
        c->SQL.Add(QStringLiteral("order by cliente.nomcli"));
        c->Open();
    };
    const QString cnpj = f->FieldByName(QStringLiteral("CNPFOR"))->AsString();
    // A supplier without a CNPJ matches no customer: customers without one are not it.
    if (!cnpj.trimmed().isEmpty()) {
        c->Close();
        c->SQL.Clear();
        c->SQL.Add(QStringLiteral("select * from cliente"));
        c->SQL.Add(QStringLiteral("where CNPCLI = :cnpj"));
        c->ParamByName(QStringLiteral("cnpj")).setValue(cnpj);
        c->Open();
        if (!c->IsEmpty() && c->FieldByName(QStringLiteral("CODCLI"))->AsInteger() > 0) {
            const QString nome = c->FieldByName(QStringLiteral("NOMCLI"))->AsString();
            // The customer query is put back to its full list before the message, so no exit path
            // leaves it filtered by CNPJ.
            restauraClientes();
            ShowMessage(QStringLiteral("Este fornecedor já encontra-se cadastrado.") + QLatin1Char('\n') + QStringLiteral("Cliente: ") + nome);
            Abort();
        }
    }
    // The append runs on the restored full customer list, never on the CNPJ-filtered one.
    restauraClientes();
    c->Append();
    auto copia = [f, c](const char* destino, const char* origem) {
        c->FieldByName(QString::fromLatin1(destino))->setValue(f->FieldByName(QString::fromLatin1(origem))->Value());
    };
    c->FieldByName(QStringLiteral("ADMCLI"))->setAsDate(Clock::today());
    c->FieldByName(QStringLiteral("TIPCLI"))->setAsString(QStringLiteral("Jurídica"));
    c->FieldByName(QStringLiteral("PERMISVENDA"))->setAsString(QStringLiteral("N"));
    copia("NOMCLI", "FANFOR");
    copia("RAZCLI", "RAZFOR");
    copia("CNPCLI", "CNPFOR");
    copia("IEFOR", "IEFOR");
    copia("CEPCLI", "CEPFOR");
    copia("ENDCLI", "ENDFOR");
    copia("NUMCLI", "NUMFOR");
    copia("COMCLI", "COMFOR");
    copia("BAICLI", "BAIFOR");
    copia("CODCID", "CIDFOR");
    copia("TELCLI", "TELFOR");
    copia("CELCLI", "CELFOR");
    c->FieldByName(QStringLiteral("CODPAIS"))->setAsInteger(55);
    const QString celular = f->FieldByName(QStringLiteral("CELFOR"))->AsString();
    // The mobile number is copied to FAXCLI only when it is exactly 11 characters, for example
    // "11987654321".
    if (celular.size() == 11)
        c->FieldByName(QStringLiteral("FAXCLI"))->setAsString(celular);
    copia("EMACLI", "EMAFOR");
    c->FieldByName(QStringLiteral("MOBILEENVIA"))->setAsString(QStringLiteral("S"));
    c->FieldByName(QStringLiteral("MOBILEATUALIZA"))->setAsString(QStringLiteral("S"));
    TADOQuery* config = DM()->QuConfig;
    // The configured credit limit applies only when the config query is open and not empty, its
    // flag is "S" and its value is above 0.
    if (config->Active() && !config->IsEmpty() && config->FieldByName(QStringLiteral("LIMITECREDITOCONF"))->AsString() == QLatin1String("S") && config->FieldByName(QStringLiteral("LIMITECREDITOCONFVALOR"))->AsFloat() > 0)
        c->FieldByName(QStringLiteral("LIMITECREDITO"))
            ->setValue(config->FieldByName(QStringLiteral("LIMITECREDITOCONFVALOR"))->Value());
    c->Post();
    ShowMessage(QStringLiteral("Operação Efetuada com Sucesso."));
}

void TFrmFornecedor::cxButton2Click()
{
    // Marks that the city register was opened from here, so FormDeactivate does not restore the
    // query when focus moves to it.
    flagCidade_ = QStringLiteral("S");
    FormCatalog::instance().openItem(QStringLiteral("Cidades1"));
}

// ---- window

void TFrmFornecedor::FormShow()
{
    // Each showing resets the mark, so a later deactivation restores the query again.
    flagCidade_ = QStringLiteral("N");
}

void TFrmFornecedor::FormDeactivate()
{
    // The query is restored unless the deactivation came from opening the city register.
    if (flagCidade_ == QLatin1String("N"))
        RestoreQuery();
}

void TFrmFornecedor::FormClose(TCloseAction& action)
{
    // The search choice is written first. Edits are then cancelled, typing is allowed to start
    // edits again, the query is restored unless the city register is open, and the window is freed
    // on close.
    GravaFiltro();
    CancelaEdicao();
    if (DM()->QuHistoricoFor->Editing())
        DM()->QuHistoricoFor->Cancel();
    DM()->DsFornecedor->setAutoEdit(true);
    if (flagCidade_ == QLatin1String("N"))
        RestoreQuery();
    action = caFree;
}

void registerFornecedorForm()
{
    // The form is listed under its menu item name and its class name; cxButton2Click opens cities
    // the same way, by the item name "Cidades1".
    FormCatalog::instance().add<TFrmFornecedor>(QStringLiteral("Fornecedores1"), QStringLiteral("TFrmFornecedor"));
}

} // namespace zedmar
