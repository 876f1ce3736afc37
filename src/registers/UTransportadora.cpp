/*
 * Registers carriers and their vehicles on the shared QuTransportadora and QuVeiculo queries.
 * There is a Cadastrar tab with the carrier's fields, a Veículos tab inserted after it with its
 * own navigator, keys and grid, and the Consultar search list from TRegisterForm. The person-kind
 * check box decides which identity rows show through AjustaTipoPessoa, which runs after cursor
 * moves outside edit, cancels, inserts and tab changes. Vehicles take the current carrier's CODTRA
 * when inserted or saved, and are deleted with it in one transaction. flagCidade_ marks a trip to
 * the city register, during which deactivation and closing leave the carrier query alone.
 */
#include "registers/UTransportadora.h"

#include "registers/CidadeUF.h"
#include "registers/PessoaRows.h"

#include "platform/forms/FormCatalog.h"
#include "platform/services/AddressLookup.h"
#include "app/Funcoes.h"
#include "data/Cidades.h"
#include "data/DM.h"
#include "platform/core/Clock.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/data/Parameters.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/KeyNavigation.h"
#include "platform/forms/TDBCheckBox.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TDBMemo.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/net/HttpClient.h"
#include "platform/services/Session.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QThread>
#include <QValidator>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

namespace zedmar {

namespace {

const QString kGravarAntes = QStringLiteral("É necessário Gravar{F6} os dados da Transportadora!");
const QString kConfirmaExclusao = QStringLiteral("Confirma exclusão ?");
// Set on the shared data source once a carrier window has closed: from then on it keeps its
// automatic edit switched on, as the window leaves it.
const char* const kAutoEditLigado = "transportadoraAutoEditLigado";

TADOQuery* transportadora() { return DM()->QuTransportadora; }
TADOQuery* veiculo() { return DM()->QuVeiculo; }
TField* campo(const char* name) { return transportadora()->FieldByName(QString::fromLatin1(name)); }

RegisterSettings transportadoraSettings()
{
    RegisterSettings s;
    s.caption = QStringLiteral("Transportadoras");
    s.query = DM()->QuTransportadora;
    s.source = DM()->DsTransportadora;
    s.table = QStringLiteral("transportadora");
    s.variant = RegisterVariant::Description;
    s.keyColumn = QStringLiteral("CODTRA");
    s.searchColumns = {{QStringLiteral("cxRadioButton1"), QStringLiteral("Códig&o"), QStringLiteral("codtra")},
                       {QStringLiteral("cxRadioButton2"), QStringLiteral("&Nome"), QStringLiteral("nomtra")},
                       {QStringLiteral("cxRadioButton3"), QStringLiteral("&Razão"), QStringLiteral("raztra")}};
    s.defaultSearch = 1;
    s.searchOrderLine = QStringLiteral("order by transportadora.nomtra");
    s.restoreOrderLine = QStringLiteral("order by nomtra");
    s.deleteText = kConfirmaExclusao;
    s.deleteCaption = QStringLiteral("Atenção");
    s.gridColumns = {{QStringLiteral("CODTRA"), QStringLiteral("Cód."), .06},
                     {QStringLiteral("NOMTRA"), QStringLiteral("Nome"), .35},
                     {QStringLiteral("RAZTRA"), QStringLiteral("Razão"), .35},
                     {QStringLiteral("TELTRA"), QStringLiteral("Telefone"), .1},
                     {QStringLiteral("CELTRA"), QStringLiteral("Celular"), .11}};
    s.helpPage = QStringLiteral("transportadora.mp4");
    // Editing and deleting are checked against the same right name.
    s.rights = {.edit = "TRANSPORTADORA2", .remove = "TRANSPORTADORA2"};
    return s;
}

void aoSair(QWidget* widget, std::function<void()> handler)
{
    // Kept as a local name for onExit; the handler runs when the widget loses focus.
    onExit(widget, std::move(handler));
}

/// Plates are typed in capitals, seven characters at most (the edit's own length follows the
/// column's, which is longer).
class Placa : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        // Nothing is ever refused: the text is upper-cased and cut to seven characters, so pasted
        // longer text loses its tail.
        input = input.toUpper().left(7);
        return Acceptable;
    }
};

const QStringList& colunasOrdem()
{
    // Indexed by the header section clicked in OrdenaLista, in the same order as the grid columns
    // of transportadoraSettings, so section 2 sorts by raztra.
    static const QStringList list = {QStringLiteral("codtra"), QStringLiteral("nomtra"), QStringLiteral("raztra"),
                                     QStringLiteral("teltra"), QStringLiteral("celtra")};
    return list;
}

} // namespace

const QStringList& TFrmTransportadora::UFsVeiculo()
{
    // PR comes first and the rest follow alphabetically, so PR is the first choice offered in the
    // UF combo.
    static const QStringList list = {
        QStringLiteral("PR"), QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AM"), QStringLiteral("AP"),
        QStringLiteral("BA"), QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"), QStringLiteral("GO"),
        QStringLiteral("MA"), QStringLiteral("MG"), QStringLiteral("MS"), QStringLiteral("MT"), QStringLiteral("PA"),
        QStringLiteral("PB"), QStringLiteral("PE"), QStringLiteral("PI"), QStringLiteral("RJ"), QStringLiteral("RN"),
        QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("RS"), QStringLiteral("SC"), QStringLiteral("SE"),
        QStringLiteral("SP"), QStringLiteral("TO")};
    return list;
}

TFrmTransportadora::TFrmTransportadora(QWidget* owner)
    : TRegisterForm(owner, QStringLiteral("FrmTransportadora"), transportadoraSettings())
{
    TDataSource* ds = DM()->DsTransportadora;
    // Until a carrier window has closed, a browsed carrier goes into edit only by F7 or "Alterar".
    if (!ds->property(kAutoEditLigado).toBool())
        ds->setAutoEdit(false);
    if (!transportadora()->Active())
        transportadora()->Open();
    if (!veiculo()->Active())
        veiculo()->Open();
    DM()->DsVeiculo->setAutoEdit(true);

    // The base widgets are reached under the names this form uses; after renaming, a lookup by the
    // old object name no longer finds them.
    cxButton9 = cxButton5;
    cxButton9->setObjectName(QStringLiteral("cxButton9"));
    Edit2 = Edit1;
    Edit2->setObjectName(QStringLiteral("Edit2"));
    PageControl1->setTabText(0, QStringLiteral("C&adastrar {F9}"));
    // The tab index is taken before criaVeiculos inserts the vehicles tab at index 1, which would
    // shift it.
    PageControl1->setTabText(PageControl1->indexOf(TabSheet2), QStringLiteral("&Consultar {F12}"));
    cxDBNavigator1->setToolTip(QStringLiteral("(+ Novo) (- Excluir) (Alterar) (Gravar) (Cancelar) "));

    criaCadastro();
    criaVeiculos();
    // Search tab: the caption, the "anywhere" box and the sorting titles.
    cxCheckBox1 = addSearchAnywhereBox(QStringLiteral("Descrição:"));
    bind(RxDBGrid2->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { OrdenaLista(c); });
    // Leaving the list shows the identity fields of the kind of the carrier picked there.
    onPage(TabSheet2, {}, [this] { AjustaTipoPessoa(); });
    criaTeclas();

    setFirstEdit(DBEdit2);
    setDescriptionEdit(DBEdit2);
    finishCreate();
    // Run once more after finishCreate, so the rows shown match the carrier that is current when
    // the window opens.
    AjustaTipoPessoa();
}

void TFrmTransportadora::criaCadastro()
{
    // The masks keep the digits only in the row.
    TDataSource* ds = DM()->DsTransportadora;
    FormRows rows(editArea(), editForm(), ds);
    cxDBCheckBox1 = new TDBCheckBox(editArea(), QStringLiteral("cxDBCheckBox1"));
    cxDBCheckBox1->setText(QStringLiteral("P. &Jurídica"));
    // The check box stores the words Jurídica or Física in TIPTRA rather than a boolean.
    cxDBCheckBox1->ValueChecked = QStringLiteral("Jurídica");
    cxDBCheckBox1->ValueUnchecked = QStringLiteral("Física");
    cxDBCheckBox1->setDataSource(ds);
    cxDBCheckBox1->setDataField(QStringLiteral("TIPTRA"));
    addRow(QString(), cxDBCheckBox1);
    rows.add({
        {"DBEdit2", "Nome:", "NOMTRA", {}, &DBEdit2},
        {"DBEdit3", "Razão Social:", "RAZTRA", {}, &DBEdit3},
        {"DBEdit4", "Naturalidade:", "NATTRA", {}, &DBEdit4},
        {"DBEdit5", "RG:", "RGTRA", upTo(12), &DBEdit5},
        {"DBEdit19", "CPF:", "CPFTRA", masked("999999999-99;0;"), &DBEdit19},
        {"DBEdit1", "Código:", "CODTRA", readOnly(), &DBEdit1},
        {"DBEdit6", "IE:", "IEFOR", {}, &DBEdit6},
        {"DBEdit20", "CNPJ:", "CNPTRA", masked("99.999.999/9999-99;0;_"), &DBEdit20},
        {"cxDBDateEdit1", "Data de Admissão:", "ADMTRA", readOnly(), &cxDBDateEdit1},
    });
    cep_ = addEndereco(rows, this, transportadora(),
                       {{"DBEdit12", "CEPTRA", &DBEdit12}, {"DBEdit7", "ENDTRA", &DBEdit7}, {"DBEdit8", "NUMTRA", &DBEdit8}, {"DBEdit9", "COMTRA", &DBEdit9}, {"DBEdit10", "BAITRA", &DBEdit10}, "CODCID"});
    addCidade(rows, {"DBLookupComboBox1", "ComboBoxUF", "cxButton1", "PanelCidade"}, "CODCID",
              {&DBLookupComboBox1, &ComboBoxUF, &cxButton1});
    rows.add({
        {"DBEdit11", "Email:", "EMATRA", {}, &DBEdit11},
        {"DBEdit13", "Telefone:", "TELTRA", telefone("(99)9999-9999;0;"), &DBEdit13},
        {"DBEdit14", "Fax:", "FAXTRA", telefone("(99)9999-9999;0;"), &DBEdit14},
        {"DBEdit15", "Celular:", "CELTRA", celular("(999)9999-9999;0;"), &DBEdit15},
        {"DBMemo1", "Observação:", "OBSTRA", multiline(), nullptr, &DBMemo1},
    });
    // The memo's Enter goes back to the mobile number (a key of the form), not on to the next field.
    DBMemo1->setProperty(KeyNavigation::KeepsEnter, true);

    bind(cxDBCheckBox1, &QCheckBox::clicked, this, [this] { AjustaTipoPessoa(); });
    // Leaving the box while editing writes the kind explicitly, so TIPTRA holds one of the two
    // words even if the box was never toggled.
    aoSair(cxDBCheckBox1, [this] {
        if (Editando())
            escreveTipo();
    });
    // The CPF and CNPJ checks on leaving run only in edit; browsing past the fields checks
    // nothing.
    aoSair(DBEdit19, [this] {
        if (Editando())
            ValidaCPF(DBEdit19->UnmaskedText(), DBEdit19);
    });
    aoSair(DBEdit20, [this] {
        if (Editando())
            ValidaCNPJ(DBEdit20->UnmaskedText(), DBEdit20);
    });
    bind(cxButton1, &QPushButton::clicked, this, [this] {
        // Set before the city register opens; FormDeactivate and FormClose hold back while it is
        // not N, and FormShow sets it back to N.
        flagCidade_ = QStringLiteral("S");
        FormCatalog::instance().openItem(QStringLiteral("Cidades1"));
    });
    // Whatever moved the cursor (a deletion, a search, another window), the carrier shows the
    // identity fields of its own kind.
    for (auto sinal : {&TDataSource::recordMoved, &TDataSource::dataChanged})
        bind(ds, sinal, this, [this] {
            if (!Editando())
                AjustaTipoPessoa();
        });
}

void TFrmTransportadora::criaVeiculos()
{
    TDataSource* ds = DM()->DsVeiculo;
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    auto* vLayout = new QVBoxLayout(TabSheet3);
    auto* vForm = new QFormLayout;
    vLayout->addLayout(vForm);
    FormRows(TabSheet3, vForm, ds).add({
        {"DBEdit16", "Placa:", "PLACAVEI", upTo(7), &DBEdit16},
        {"DBComboBox1", "UF:", "UFVEI", choices(UFsVeiculo()), nullptr, nullptr, &DBComboBox1},
        {"DBEdit17", "RNTC:", "ANTTVEI", FieldOptions{}.withHint("Registro Nacional de Transporte de Carga"), &DBEdit17},
    });
    // The validator comes after FormRows so that typing is upper-cased and held to seven
    // characters on top of the column's length.
    DBEdit16->setValidator(new Placa(DBEdit16));
    GroupBox6 = new QGroupBox(TabSheet3);
    GroupBox6->setObjectName(QStringLiteral("GroupBox6"));
    auto* nav2Layout = new QHBoxLayout(GroupBox6);
    // The vehicle navigator's new, delete and save buttons run this form's vehicle methods, so the
    // rights check and the carrier code are applied.
    cxDBNavigator2 = detailNavigator(GroupBox6, QStringLiteral("cxDBNavigator2"), ds,
                                     {[this] { InsereVeiculo(); }, [this] { ExcluiVeiculo(); }, [this] { GravaVeiculo(); }});
    nav2Layout->addWidget(cxDBNavigator2);
    nav2Layout->addStretch(1);
    vLayout->addWidget(GroupBox6);
    RxDBGrid1 = new TDBGrid(TabSheet3, QStringLiteral("RxDBGrid1"));
    RxDBGrid1->setReadOnly(true);
    RxDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    RxDBGrid1->setDataSource(ds);
    RxDBGrid1->setColumns({TColumn{QStringLiteral("PLACAVEI"), QStringLiteral("Placa"), 0, true},
                           TColumn{QStringLiteral("UFVEI"), QStringLiteral("UF"), 0, true},
                           TColumn{QStringLiteral("ANTTVEI"), QStringLiteral("RNTC"), 0, true}});
    vLayout->addWidget(RxDBGrid1, 1);
    // Inserted at index 1: Cadastrar stays first and Veículos comes before the search tab.
    PageControl1->insertTab(1, TabSheet3, QStringLiteral("&Veículos {F11}"));
}

void TFrmTransportadora::criaTeclas()
{
    // F12 and F11 call Refuse with kGravarAntes while the carrier is in edit, before the tab
    // switch.
    onKey(Qt::Key_F12, [this] {
        if (Editando())
            Refuse(kGravarAntes);
        mostraAba(TabSheet2);
    });
    onKey(Qt::Key_F9, [this] { mostraAba(TabSheet1); });
    onKey(Qt::Key_F11, [this] {
        if (Editando())
            Refuse(kGravarAntes);
        mostraAba(TabSheet3);
    });
    // F5 to F8 and Escape are bound to the vehicles tab only, so on the other tabs the same keys
    // act on the carrier.
    onKey(
        Qt::Key_F5, [this] { InsereVeiculo(); }, TabSheet3);
    onKey(
        Qt::Key_F6, [this] {
            if (veiculoEditando())
                GravaVeiculo();
        },
        TabSheet3);
    onKey(
        Qt::Key_F7, [this] {
            if (!veiculo()->IsEmpty() && !veiculoEditando())
                veiculo()->Edit();
        },
        TabSheet3);
    onKey(
        Qt::Key_F8, [this] { ExcluiVeiculo(); }, TabSheet3);
    onKey(
        Qt::Key_Escape, [this] {
            if (veiculoEditando())
                veiculo()->Cancel();
        },
        TabSheet3);
    // Enter in the mobile number saves a new carrier; in the notes it goes back there.
    onKeyWhen(
        Qt::Key_Return, [this] { return transportadora()->State() == dsInsert; }, [this] {
        // UpdateRecord writes the mobile number just typed into its field before the save, so the
        // new carrier is stored with it.
        DBEdit15->UpdateRecord();
        GravaRegistro(); }, TabSheet1, DBEdit15);
    onKey(
        Qt::Key_Return, [this] { DBEdit15->setFocus(); }, TabSheet1, DBMemo1);
}

bool TFrmTransportadora::veiculoEditando() const
{
    // Both insert and edit count as pending, so a vehicle that was never saved is also saved or
    // cancelled.
    const TDataSetState st = veiculo()->State();
    return st == dsEdit || st == dsInsert;
}

void TFrmTransportadora::resizeEvent(QResizeEvent* event)
{
    TRegisterForm::resizeEvent(event);
    if (!RxDBGrid1)
        return;
    // Width minus 70 is split 20%, 10% and 40% across plate, UF and RNTC; at width 800 that is
    // 730, giving 146, 73 and 292 pixels.
    const int gridWidth = width() - 70;
    const double fractions[] = {.2, .1, .4};
    for (int i = 0; i < 3; ++i)
        RxDBGrid1->setColumnWidth(i, int(std::lround(gridWidth * fractions[i])));
}

void TFrmTransportadora::AjustaTipoPessoa()
{
    // Only the rows' visibility changes; values already stored for the hidden kind stay in the
    // record.
    const bool juridica = cxDBCheckBox1->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(DBEdit3), static_cast<QWidget*>(DBEdit6), static_cast<QWidget*>(DBEdit20)})
        editForm()->setRowVisible(w, juridica);
    for (QWidget* w : {static_cast<QWidget*>(DBEdit5), static_cast<QWidget*>(DBEdit19), static_cast<QWidget*>(DBEdit4)})
        editForm()->setRowVisible(w, !juridica);
}

void TFrmTransportadora::CheckRequired()
{
    if (campo("NOMTRA")->AsString().trimmed().isEmpty())
        Refuse(QStringLiteral("Informe o Nome da Transportadora!"), DBEdit2);
}

void TFrmTransportadora::escreveTipo()
{
    campo("TIPTRA")->setAsString(cxDBCheckBox1->isChecked() ? QStringLiteral("Jurídica") : QStringLiteral("Física"));
}

void TFrmTransportadora::CheckBeforePost()
{
    escreveTipo();
    // The save runs the checks of leaving the fields: a number refused there is never stored.
    // Only the number of the carrier's own kind is shown, and only that one is checked.
    if (cxDBCheckBox1->isChecked())
        ValidaCNPJ(DBEdit20->UnmaskedText(), DBEdit20);
    else
        ValidaCPF(DBEdit19->UnmaskedText(), DBEdit19);
}

void TFrmTransportadora::VerificaDuplicidade()
{
    // Name, CNPJ and CPF are checked in this order.
    RecusaDuplicado(QStringLiteral("NOMTRA"), QStringLiteral("Nome já existente!"), DBEdit2);
    RecusaDuplicado(QStringLiteral("CNPTRA"), QStringLiteral("CNPJ já existente!"), DBEdit20);
    RecusaDuplicado(QStringLiteral("CPFTRA"), QStringLiteral("CPF já existente!"), DBEdit19);
}

void TFrmTransportadora::DoInsert()
{
    // Called before the append and again after it, because the new record's empty TIPTRA changes
    // the check box.
    AjustaTipoPessoa();
    // A pending carrier is saved first, so a new insert never discards typed data.
    if (Editando())
        GravaRegistro();
    transportadora()->Append();
    // The admission date is read-only on screen and is filled only here, with today's date.
    campo("ADMTRA")->setValue(Clock::today());
    AjustaTipoPessoa();
    cxDBCheckBox1->setFocus();
    AtualizaStatus();
}

void TFrmTransportadora::DoDelete()
{
    // The vehicles belong to their carrier: they go with it, in one transaction, so that no
    // vehicle is left pointing at a carrier that no longer exists.
    TADOQuery* q = transportadora();
    // The code is read before the delete, which moves the cursor off the record.
    const QVariant codigo = campo("CODTRA")->Value();
    if (veiculoEditando())
        veiculo()->Cancel();
    {
        TransactionGuard transacao(*DM()->Connect);
        DM()->Connect->Execute(QStringLiteral("delete from veiculo where codtra = :codtra"),
                               {{QStringLiteral("codtra"), codigo}});
        q->Delete();
        transacao.commit();
    }
    // The vehicles are refreshed so the list no longer shows rows removed by the SQL delete.
    if (veiculo()->Active())
        veiculo()->Refresh();
}

void TFrmTransportadora::AfterDeleteBox(Origem)
{
    AjustaTipoPessoa();
}

void TFrmTransportadora::Cancelar(Origem)
{
    CancelaEdicao();
    AjustaTipoPessoa();
    AtualizaStatus();
}

void TFrmTransportadora::Navegar(int button)
{
    // Pending carrier edits are dropped before the base navigation moves the cursor.
    CancelaEdicao();
    TRegisterForm::Navegar(button);
    AjustaTipoPessoa();
}

void TFrmTransportadora::GravaVeiculo()
{
    TADOQuery* v = veiculo();
    // The edit right is checked only for changes to a saved vehicle; a new one in insert needs
    // none here.
    if (v->State() == dsEdit)
        ChecaDireito(rights().edit, v);
    if (!veiculoEditando())
        return;
    TADOQuery* q = transportadora();
    if (!q->Active() || q->IsEmpty() || campo("CODTRA")->IsNull())
        Refuse(QStringLiteral("É necessário ter uma transportadora cadastrada."));
    // Pushes what the vehicle edits hold into their fields before CODTRA is read and the row is
    // posted.
    DM()->DsVeiculo->notifyUpdateData();
    // InsereVeiculo fills CODTRA only when a carrier was current; otherwise it is filled here from
    // the carrier shown when saving.
    if (v->FieldByName(QStringLiteral("CODTRA"))->IsNull())
        v->FieldByName(QStringLiteral("CODTRA"))->setAsInteger(campo("CODTRA")->AsInteger());
    v->Post();
}

void TFrmTransportadora::InsereVeiculo()
{
    // A vehicle being edited is saved before the next one is appended.
    if (veiculoEditando())
        GravaVeiculo();
    veiculo()->Append();
    TADOQuery* q = transportadora();
    if (q->Active() && !q->IsEmpty() && !campo("CODTRA")->IsNull())
        veiculo()->FieldByName(QStringLiteral("CODTRA"))->setAsInteger(campo("CODTRA")->AsInteger());
    DBEdit16->setFocus();
}

void TFrmTransportadora::ExcluiVeiculo()
{
    TADOQuery* v = veiculo();
    ChecaDireito(rights().remove, v);
    // Nothing to delete: no saved vehicles and none being typed.
    if (v->IsEmpty() && v->State() != dsInsert)
        return;
    if (MessageBox(kConfirmaExclusao, QStringLiteral("Atenção"), mb::OKCancel + mb::IconQuestion) != MsgResult::OK)
        return;
    // A vehicle never saved is only dropped: cancelling it moves onto a saved one.
    const bool novo = v->State() == dsInsert;
    if (veiculoEditando())
        v->Cancel();
    if (!novo && !v->IsEmpty())
        v->Delete();
}

void TFrmTransportadora::mostraAba(QWidget* tab)
{
    if (tab == TabSheet1)
        ShowEditTab();
    else
        PageControl1->setCurrentWidget(tab);
}

void TFrmTransportadora::TabSheet1Show()
{
    AjustaTipoPessoa();
    TRegisterForm::TabSheet1Show();
}

void TFrmTransportadora::TabSheet2Enter()
{
    // The column of the checked search radio is remembered under this form's object name before
    // the base tab entry runs.
    for (int i = 0; i < radios.size(); ++i)
        if (radios.at(i)->isChecked())
            for (const SearchColumn& c : s_.searchColumns)
                if (c.radioName == radios.at(i)->objectName())
                    rememberedSearchColumns().insert(objectName(), c.column);
    TRegisterForm::TabSheet2Enter();
}

bool TFrmTransportadora::searchContains() const
{
    // False until the anywhere box exists, so a search during construction matches by prefix.
    return cxCheckBox1 && cxCheckBox1->isChecked();
}

void TFrmTransportadora::filtra(const QString& orderLine)
{
    TADOQuery* q = transportadora();
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(QStringLiteral("select * from transportadora"));
    // The typed text goes in as a parameter. The anywhere box picks data::likeAnywhere or
    // data::likePrefix for it.
    q->SQL.Add(QStringLiteral("where ") + searchColumn() + QStringLiteral(" like :filtro"));
    if (!orderLine.isEmpty())
        q->SQL.Add(orderLine);
    const QString typed = Edit2->text();
    q->ParamByName(QStringLiteral("filtro")).setValue(searchContains() ? data::likeAnywhere(typed) : data::likePrefix(typed));
    q->Open();
}

void TFrmTransportadora::OrdenaLista(int column)
{
    if (column < 0 || column >= colunasOrdem().size())
        return;
    // Direction alternates on every click, whatever the column: the first click sorts ascending,
    // the next descending, the third ascending again.
    direcao_ = direcao_ == QLatin1String("desc") || colunaOrdem_.isEmpty() ? QString() : QStringLiteral("desc");
    colunaOrdem_ = colunasOrdem().at(column);
    filtra(QStringLiteral("order by ") + colunaOrdem_ + QLatin1Char(' ') + direcao_);
}

void TFrmTransportadora::cxSelecionarClick()
{
    ShowEditTab();
    AjustaTipoPessoa();
}

void TFrmTransportadora::RxDBGrid2DblClick(int, int column)
{
    TADOQuery* q = transportadora();
    if (column < 0 || column >= s_.gridColumns.size() || !q->Active() || q->IsEmpty())
        return;
    // The clicked column becomes the remembered search column, its text the search text, and
    // Edit1Change refilters the list with it.
    const QString field = s_.gridColumns.at(column).field;
    // The code is taken before Edit1Change refilters and moves the cursor.
    const QVariant codigo = campo("CODTRA")->Value();
    rememberedSearchColumns().insert(objectName(), field.toLower());
    Edit2->setText(q->FieldByName(field)->AsString());
    Edit1Change();
    // The filtered list may hold other carriers starting with the same text: the one picked
    // stays the current one.
    q->Locate(QStringLiteral("CODTRA"), codigo);
    ShowEditTab();
    AtualizaStatus();
}

void TFrmTransportadora::FormShow()
{
    // Every show starts outside a city-register trip, so deactivation behaves normally again.
    flagCidade_ = QStringLiteral("N");
}

void TFrmTransportadora::reabre(const QString& orderLine)
{
    TADOQuery* q = transportadora();
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(QStringLiteral("select * from transportadora"));
    // Reopens the full unfiltered list in the given order.
    q->SQL.Add(orderLine);
    q->Open();
}

void TFrmTransportadora::FormDeactivate()
{
    // Skipped while closing and while the city register is open, so the base deactivation does not
    // act on the carrier meanwhile.
    if (fechando_ || flagCidade_ != QLatin1String("N"))
        return;
    TRegisterForm::FormDeactivate();
}

void TFrmTransportadora::FormClose(TCloseAction& action)
{
    // Set first so that the deactivation fired while the window closes does nothing.
    fechando_ = true;
    DM()->DsTransportadora->setAutoEdit(true);
    DM()->DsTransportadora->setProperty(kAutoEditLigado, true);
    // Nothing half-typed stays pending in the shared queries once the window is gone.
    if (veiculoEditando())
        veiculo()->Cancel();
    CancelaEdicao();
    // The shared query is left as it is while the city register is in use; otherwise it is
    // reopened with every carrier ordered by name.
    if (flagCidade_ == QLatin1String("N"))
        reabre(QStringLiteral("order by transportadora.nomtra"));
    // The window is freed on close.
    action = caFree;
}

void registerTransportadoraForm()
{
    // Makes the form openable from the catalogue under the key given here.
    FormCatalog::instance().add<TFrmTransportadora>(QStringLiteral("ransportadora1"), QStringLiteral("TFrmTransportadora"));
}

} // namespace zedmar
