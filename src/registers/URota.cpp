/*
 * The route register window: a route's code and name on the left, a searchable list of all cities,
 * ">>" and "<<" buttons, and the route's cities on the right. Adding a city inserts a rotacidade
 * row that copies the city's name and state; removing deletes the current rotacidade row. Two
 * buttons print the route's cities or the customers living in them, from the installation's
 * template when present and otherwise from the designs built here. The city, route and route-city
 * queries come from the data module; the search edit rewrites the city query, and deactivating or
 * closing the window puts it back to the full list.
 */
#include "registers/URota.h"

#include "platform/forms/FormCatalog.h"
#include "data/DM.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/data/Parameters.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormRows.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/forms/TDBText.h"
#include "platform/print/Report.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace zedmar {

using namespace print;

namespace {

// Installation templates; when a file is missing, imprime builds the built-in design instead.
const QString kModeloRotas = QStringLiteral("c:\\Zedmar\\relatorios\\Rotas.rtm");
const QString kModeloRotasCli = QStringLiteral("c:\\Zedmar\\relatorios\\RotasCli.rtm");

// Settings for the register template: the route table keyed by CODROT through the data module's
// query and source, no search tab or search edit, and a Yes/No delete prompt warning that the
// route's cities go with it.
RegisterSettings rotaSettings()
{
    RegisterSettings s;
    s.caption = QStringLiteral("Rotas");
    s.query = DM()->QuRota;
    s.source = DM()->DsRota;
    s.table = QStringLiteral("rota");
    s.keyColumn = QStringLiteral("CODROT");
    // Moving away from a pending edit drops it, and there is no duplicate test.
    s.variant = RegisterVariant::Code;
    s.hasSearchTab = false;
    s.hasSearchEdit = false;
    s.deleteText = QStringLiteral("A exclusão afetará seus relacionados(Cidades da Rota)     Confirma Exclusão ?");
    s.deleteCaption = QStringLiteral("Atenção");
    s.deleteYesNo = true;
    return s;
}

// Read-only two-column list (city name, state) with whole-row, multi-row selection, used for both
// the city list and the route's cities so layoutGrids can size them alike.
TDBGrid* cityGrid(QWidget* parent, const QString& name, TDataSource* source)
{
    auto* grid = new TDBGrid(parent, name);
    grid->setReadOnly(true);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->setDataSource(source);
    grid->setColumns({TColumn{QStringLiteral("NOMCID"), QStringLiteral("Cidade"), 0, true},
                      TColumn{QStringLiteral("UFCID"), QStringLiteral("UF"), 0, true}});
    return grid;
}

// ---- the built-in report designs

QList<DataViewField> campos(std::initializer_list<const char*> names)
{
    // Fields are appended in the order given with no alias; empresaView depends on this order when
    // it aliases positions 8 and 9.
    QList<DataViewField> list;
    for (const char* n : names) {
        DataViewField f;
        f.field = QString::fromLatin1(n);
        list.append(f);
    }
    return list;
}

QList<OrderItem> ordem(std::initializer_list<const char*> names)
{
    // Sort items in the order given: the first name is the main key.
    QList<OrderItem> list;
    for (const char* n : names) {
        OrderItem o;
        o.field = QString::fromLatin1(n);
        list.append(o);
    }
    return list;
}

DataViewJoin juncao(DataViewJoin::Type type, const QString& table, const QString& field, const QString& other)
{
    // A join on a single condition, `field` equal to `other`.
    DataViewJoin j;
    j.type = type;
    j.table = table;
    j.on = {{field, other}};
    return j;
}

DataView empresaView()
{
    // The left join keeps the company row even when its city is not found, so the heading still
    // prints.
    DataView v;
    v.name = QStringLiteral("empresa");
    v.table = QStringLiteral("empresa");
    v.joins = {juncao(DataViewJoin::Type::Left, QStringLiteral("cidade"), QStringLiteral("cidade.CODCID"),
                      QStringLiteral("empresa.CODCID"))};
    v.fields = campos({"empresa.NOMEMP", "empresa.ENDEMP", "empresa.NUMEMP", "empresa.TELEMP", "empresa.EMAEMP",
                       "empresa.CEPEMP", "empresa.CNPEMP", "empresa.IEEMP", "cidade.NOMCID", "cidade.UFCID"});
    // The listed rows carry a city of their own under the same column names: the company's
    // city is read under names no other view has, so the heading never shows a listed city.
    v.fields[8].alias = QStringLiteral("CIDADEEMP");
    v.fields[9].alias = QStringLiteral("UFEMP");
    return v;
}

/// The route's cities.
DataView cidadesView()
{
    DataView v;
    v.name = QStringLiteral("rota");
    v.table = QStringLiteral("rota");
    // An inner join: a route with no cities yields no rows, and `rota` is the main pipeline that
    // the route search is bound to.
    v.joins = {juncao(DataViewJoin::Type::Inner, QStringLiteral("rotacidade"), QStringLiteral("rotacidade.CODROT"),
                      QStringLiteral("rota.CODROT"))};
    v.fields = campos({"rota.CODROT", "rota.DESROT", "rotacidade.NOMCID", "rotacidade.UFCID"});
    v.orderBy = ordem({"rotacidade.NOMCID"});
    return v;
}

/// The customers whose city is one of the route's cities.
DataView clientesView()
{
    DataView v;
    v.name = QStringLiteral("cliente");
    v.table = QStringLiteral("cliente");
    const auto inner = DataViewJoin::Type::Inner;
    // The chain runs customer to city, customer's city code to rotacidade, rotacidade to route.
    // Customers whose city is on no route drop out, and each customer appears once for each
    // matching rotacidade row; the CODROT search later keeps only the current route's rows.
    v.joins = {juncao(inner, QStringLiteral("cidade"), QStringLiteral("cidade.CODCID"), QStringLiteral("cliente.CODCID")),
               juncao(inner, QStringLiteral("rotacidade"), QStringLiteral("rotacidade.CODCID"), QStringLiteral("cliente.CODCID")),
               juncao(inner, QStringLiteral("rota"), QStringLiteral("rota.CODROT"), QStringLiteral("rotacidade.CODROT"))};
    v.fields = campos({"cliente.CODCLI", "cliente.NOMCLI", "cliente.RAZCLI", "cliente.ENDCLI", "cliente.NUMCLI", "cliente.BAICLI",
                       "cliente.CEPCLI", "cliente.TELCLI", "cliente.CELCLI", "cliente.CPFCLI", "cliente.CNPCLI", "cidade.NOMCID",
                       "cidade.UFCID", "rota.CODROT", "rota.DESROT"});
    v.orderBy = ordem({"cidade.NOMCID", "cliente.NOMCLI", "cliente.RAZCLI"});
    return v;
}

SearchField codrotSearch(const QString& pipeline)
{
    // An equality search on rota.CODROT in the given pipeline; imprime fills in its expression
    // with the current route's code.
    SearchField s;
    s.pipeline = pipeline;
    s.field = QStringLiteral("rota.CODROT");
    s.caption = QStringLiteral("Rota");
    s.op = SearchOperator::Equal;
    return s;
}

/// The company heading and "Rota:" with the route's name, across `width` mm.
void cabecalho(ReportLayout& layout, const QString& main, double width)
{
    // The 34 mm title band: the company's name in 12-point bold across the full width, address,
    // contact and CNPJ/IE lines at 7, 12 and 17 mm, a rule at 23 mm, then "Rota:" and the route
    // name at 25 mm. With width 190 the name and rule span 190 mm.
    FontSpec nome;
    nome.pointSize = 12;
    nome.bold = true;
    FontSpec negrito;
    negrito.bold = true;
    Band& title = layout.addBand(BandKind::Title, 34, QStringLiteral("Cabecalho"));
    // Each company field reads the empresa pipeline; a pointer is returned so the caller can set a
    // font, as the name line does.
    auto empresa = [&title](const QString& name, const QRectF& rect, const QString& field, const QString& mask = {}) {
        Component& c = title.add(makeDataText(name, rect, field));
        c.pipeline = QStringLiteral("empresa");
        c.mask = mask;
        return &c;
    };
    empresa(QStringLiteral("ppDBNome"), QRectF(0, 0, width, 6), QStringLiteral("NOMEMP"))->font = nome;
    empresa(QStringLiteral("ppDBEndereco"), QRectF(0, 7, 100, 5), QStringLiteral("ENDEMP"));
    empresa(QStringLiteral("ppDBNumero"), QRectF(101, 7, 15, 5), QStringLiteral("NUMEMP"));
    // CIDADEEMP and UFEMP are the aliases set in empresaView, so the listed rows' own city never
    // shows here.
    empresa(QStringLiteral("ppDBCidade"), QRectF(117, 7, 55, 5), QStringLiteral("CIDADEEMP"));
    empresa(QStringLiteral("ppDBUF"), QRectF(173, 7, 10, 5), QStringLiteral("UFEMP"));
    empresa(QStringLiteral("ppDBCep"), QRectF(0, 12, 25, 5), QStringLiteral("CEPEMP"), QStringLiteral("99999-999"));
    empresa(QStringLiteral("ppDBTelefone"), QRectF(26, 12, 35, 5), QStringLiteral("TELEMP"));
    empresa(QStringLiteral("ppDBEmail"), QRectF(62, 12, 80, 5), QStringLiteral("EMAEMP"));
    empresa(QStringLiteral("ppDBCnpj"), QRectF(0, 17, 45, 5), QStringLiteral("CNPEMP"), QStringLiteral("99.999.999/9999-99"));
    empresa(QStringLiteral("ppDBIE"), QRectF(46, 17, 45, 5), QStringLiteral("IEEMP"));
    title.add(makeShape(ComponentKind::Line, QStringLiteral("ppLine1"), QRectF(0, 23, width, 0)));
    title.add(makeLabel(QStringLiteral("ppLabelRota"), QRectF(0, 25, 14, 6), QStringLiteral("Rota:"), negrito));
    // The route name comes from the main pipeline, and both built-in views list rota.DESROT.
    Component& rota = title.add(makeDataText(QStringLiteral("ppDBRota"), QRectF(15, 25, 120, 6), QStringLiteral("DESROT")));
    rota.pipeline = main;
    rota.font = negrito;
}

void rodape(ReportLayout& layout, const QString& countField)
{
    // A 7 mm summary band whose variable counts the records through countField.
    FontSpec negrito;
    negrito.bold = true;
    Band& summary = layout.addBand(BandKind::Summary, 7, QStringLiteral("Rodape"));
    summary.add(makeLabel(QStringLiteral("ppLabelRegistros"), QRectF(0, 1, 20, 5), QStringLiteral("Registros:"), negrito));
    summary.add(makeVariable(QStringLiteral("ppVariableRegistros"), QRectF(21, 1, 20, 5), countField, CalcType::Count));
}

} // namespace

TFrmRota::TFrmRota(QWidget* owner) : TRegisterForm(owner, QStringLiteral("FrmRota"), rotaSettings())
{
    // Order matters: the panels are built first, then the event filters and keys that need the
    // grids, then the reports, then the queries are opened, and only after that finishCreate and
    // the first column sizing.
    TDM* dm = DM();
    // One page: the template's tab strip has nothing to choose between.
    PageControl1->setTabBarAutoHide(true);
    PageControl1->setDocumentMode(true);
    // The navigator's hints name no keys here.
    cxDBNavigator1->setHint(TDBNavigator::nbInsert, QStringLiteral("Novo"));
    cxDBNavigator1->setHint(TDBNavigator::nbDelete, QStringLiteral("Excluir"));
    cxDBNavigator1->setHint(TDBNavigator::nbEdit, QStringLiteral("Alterar"));
    cxDBNavigator1->setHint(TDBNavigator::nbPost, QStringLiteral("Gravar"));
    cxDBNavigator1->setHint(TDBNavigator::nbCancel, QStringLiteral("Cancelar"));
    // Header band: "Editar Relatório" before the close button.
    if (auto* headerLayout = qobject_cast<QHBoxLayout*>(cxButton5->parentWidget()->layout())) {
        cxButton8 = new QPushButton(QStringLiteral("Editar Relatório"), cxButton5->parentWidget());
        cxButton8->setObjectName(QStringLiteral("cxButton8"));
        cxButton8->setToolTip(QStringLiteral("Editar Relatório"));
        // Inserting at the close button's index places the new button just to its left.
        headerLayout->insertWidget(headerLayout->indexOf(cxButton5), cxButton8);
        bind(cxButton8, &QPushButton::clicked, this, [this] { cxButton8Click(); });
    }

    auto* panels = new QWidget(editArea());
    panels->setObjectName(QStringLiteral("Panel5"));
    auto* row = new QHBoxLayout(panels);
    row->setContentsMargins(0, 0, 0, 0);
    editForm()->addRow(panels);
    // Stretch factors 3, 4 and 4 share the spare width among the route panel and the two lists,
    // while the button column keeps only the width it needs.
    row->addWidget(criaRota(panels), 3);
    row->addWidget(criaCidades(panels), 4);
    row->addWidget(criaBotoes(panels));
    row->addWidget(criaCidadesDaRota(panels), 4);
    // Resizes of the two list panels reach eventFilter, which re-sizes the grids' columns.
    GroupBox2->installEventFilter(this);
    GroupBox3->installEventFilter(this);
    setFirstEdit(DBEdit2);
    setDescriptionEdit(DBEdit2);
    // The keys are tied to RxDBGrid1 and RxDBGrid2, so this must come after the panels that create
    // them.
    criaTeclas();

    Rotas = std::make_unique<print::Report>();
    Rotas->name = QStringLiteral("Rotas");
    RotasCli = std::make_unique<print::Report>();
    RotasCli->name = QStringLiteral("RotasCli");

    // Queries already open are left as they are, keeping their current rows.
    for (TADOQuery* query : {dm->QuCidade, dm->QuRota, dm->QuRotaCidade})
        if (!query->Active())
            query->Open();
    finishCreate();
    // Sizes the columns for the initial widths; later resizes come through eventFilter.
    layoutGrids();
}

QGroupBox* TFrmRota::criaRota(QWidget* parent)
{
    GroupBox1 = new QGroupBox(QStringLiteral("1 - Rotas"), parent);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* rotaLayout = new QVBoxLayout(GroupBox1);
    auto* fields = new QFormLayout;
    FormRows(GroupBox1, fields, DM()->DsRota).add({
        {"DBEdit1", "Código:", "CODROT", readOnly().withHint("Código da Rota"), &DBEdit1},
        {"DBEdit2", "Descrição:", "DESROT", FieldOptions{}.withHint("Nome da Rota"), &DBEdit2},
    });
    rotaLayout->addLayout(fields);
    // GroupBox5 is not created here; it is moved into the route panel beneath the code and name
    // fields.
    GroupBox5->setParent(GroupBox1);
    rotaLayout->addWidget(GroupBox5);
    cxButton17 = new QPushButton(QStringLiteral("Imprimir Cidades da Rota"), GroupBox1);
    cxButton17->setObjectName(QStringLiteral("cxButton17"));
    cxButton17->setToolTip(QStringLiteral("Imprimir"));
    bind(cxButton17, &QPushButton::clicked, this, [this] { cxButton17Click(); });
    rotaLayout->addWidget(cxButton17);
    cxButton3 = new QPushButton(QStringLiteral("Imprimir Clientes da Rota"), GroupBox1);
    cxButton3->setObjectName(QStringLiteral("cxButton3"));
    bind(cxButton3, &QPushButton::clicked, this, [this] { cxButton3Click(); });
    rotaLayout->addWidget(cxButton3);
    rotaLayout->addStretch(1);
    return GroupBox1;
}

QGroupBox* TFrmRota::criaCidades(QWidget* parent)
{
    GroupBox2 = new QGroupBox(QStringLiteral("2 - Selecione a Cidade"), parent);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* cidadeLayout = new QVBoxLayout(GroupBox2);
    auto* busca = new QHBoxLayout;
    Edit1 = new QLineEdit(GroupBox2);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    bind(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    busca->addWidget(Edit1, 1);
    cxCheckBox2 = new QCheckBox(QStringLiteral("Consulta &Aproximada"), GroupBox2);
    cxCheckBox2->setObjectName(QStringLiteral("cxCheckBox2"));
    cxCheckBox2->setToolTip(QStringLiteral("Todos Clientes"));
    busca->addWidget(cxCheckBox2);
    cidadeLayout->addLayout(busca);
    RxDBGrid2 = cityGrid(GroupBox2, QStringLiteral("RxDBGrid2"), DM()->DsCidade);
    // A double click adds the city as ">>" does and leaves the focus where it is.
    bind(RxDBGrid2, &TDBGrid::cellDoubleClicked, this, [this] { AdicionaCidade(false); });
    cidadeLayout->addWidget(RxDBGrid2, 1);
    return GroupBox2;
}

QWidget* TFrmRota::criaBotoes(QWidget* parent)
{
    // ">>" and "<<" between the two lists
    auto* buttons = new QWidget(parent);
    buttons->setObjectName(QStringLiteral("Panel6"));
    auto* buttonsLayout = new QVBoxLayout(buttons);
    buttonsLayout->addStretch(1);
    cxButton1 = new QPushButton(QStringLiteral(">>"), buttons);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton1->setToolTip(QStringLiteral("Inserir"));
    bind(cxButton1, &QPushButton::clicked, this, [this] { cxButton1Click(); });
    buttonsLayout->addWidget(cxButton1);
    cxButton2 = new QPushButton(QStringLiteral("<<"), buttons);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    cxButton2->setToolTip(QStringLiteral("Excluir"));
    bind(cxButton2, &QPushButton::clicked, this, [this] { cxButton2Click(); });
    buttonsLayout->addWidget(cxButton2);
    buttonsLayout->addStretch(1);
    return buttons;
}

QGroupBox* TFrmRota::criaCidadesDaRota(QWidget* parent)
{
    GroupBox3 = new QGroupBox(QStringLiteral("3 - Cidades da Rota"), parent);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    auto* rotaCidadeLayout = new QVBoxLayout(GroupBox3);
    DBText1 = new TDBText(GroupBox3, QStringLiteral("DBText1"));
    DBText1->setDataSource(DM()->DsRota);
    DBText1->setDataField(QStringLiteral("DESROT"));
    QFont bold = DBText1->font();
    bold.setBold(true);
    DBText1->setFont(bold);
    rotaCidadeLayout->addWidget(DBText1);
    RxDBGrid1 = cityGrid(GroupBox3, QStringLiteral("RxDBGrid1"), DM()->DsRotaCidade);
    // A double click removes the current city from the route.
    bind(RxDBGrid1, &TDBGrid::cellDoubleClicked, this, [this] { cxButton2Click(); });
    rotaCidadeLayout->addWidget(RxDBGrid1, 1);
    return GroupBox3;
}

void TFrmRota::criaTeclas()
{
    // Enter with Alt or Ctrl is not the lists' Enter.
    const auto enterSimples = [] {
        // Reads the modifier state at the moment the key is handled.
        return !(QApplication::keyboardModifiers() & (Qt::AltModifier | Qt::ControlModifier));
    };
    onKeyWhen(
        Qt::Key_Return, enterSimples, [this] { AdicionaCidade(true); }, nullptr, RxDBGrid2);
    // The city list deletes nothing: its Delete key is not the route's.
    onKey(
        Qt::Key_Delete, [] {}, nullptr, RxDBGrid2);
    // Escape cancels any pending route edit and returns to the search text.
    onKey(
        Qt::Key_Escape, [this] {
            Cancelar(Origem::Tecla);
            Edit1->setFocus();
        },
        nullptr, RxDBGrid2);
    onKeyWhen(
        Qt::Key_Return, enterSimples, [this] { cxButton2Click(); }, nullptr, RxDBGrid1);
}

TFrmRota::~TFrmRota() = default;

bool TFrmRota::eventFilter(QObject* watched, QEvent* event)
{
    // Only resizes of the two list panels re-lay the grids; every event then still goes to the
    // template's filter.
    if (event->type() == QEvent::Resize && (watched == GroupBox2 || watched == GroupBox3))
        layoutGrids();
    return TRegisterForm::eventFilter(watched, event);
}

void TFrmRota::layoutGrids()
{
    // Each list fills its panel but 20 pixels; the city column takes .7 of the panel, the
    // state .08.
    for (auto [panel, grid] : {std::pair<QGroupBox*, TDBGrid*>{GroupBox2, RxDBGrid2}, {GroupBox3, RxDBGrid1}}) {
        if (!panel || !grid)
            continue;
        // Example: a 400-pixel panel gives a grid at most 380 pixels wide, a 280-pixel city column
        // and a 32-pixel state column.
        const int w = panel->width();
        grid->setMaximumWidth(std::max(0, w - 20));
        grid->setColumnWidth(0, int(std::lround(w * .7)));
        grid->setColumnWidth(1, int(std::lround(w * .08)));
    }
}

void TFrmRota::CheckRequired()
{
    // A name of nothing but spaces counts as empty; the refusal points the user at the name edit.
    if (DM()->QuRota->FieldByName(QStringLiteral("DESROT"))->AsString().trimmed().isEmpty())
        Refuse(QStringLiteral("Informe o nome da Rota"), DBEdit2);
}

void TFrmRota::cxButton1Click()
{
    AdicionaCidade(false);
}

void TFrmRota::AdicionaCidade(bool fromEnter)
{
    TDM* dm = DM();
    // A route being typed is dropped: a city is only ever added to a saved route.
    if (Editando()) {
        CancelaEdicao();
        AtualizaStatus();
        // Abort ends the click here, so the user must press again to add the city to the saved
        // route.
        Abort();
    }
    TADOQuery* rota = dm->QuRota;
    // Without a current saved route nothing is inserted and the user is told to register one.
    if (!rota->Active() || rota->IsEmpty() || rota->FieldByName(QStringLiteral("CODROT"))->IsNull())
        Refuse(QStringLiteral("É necessário cadastrar uma rota antes de prosseguir."));
    // An empty city list has no city to add: nothing is written.
    TADOQuery* cidade = dm->QuCidade;
    if (!cidade->Active() || cidade->IsEmpty() || cidade->FieldByName(QStringLiteral("CODCID"))->IsNull())
        Abort();

    const QVariant codcid = cidade->FieldByName(QStringLiteral("CODCID"))->Value();
    TADOQuery* lista = dm->QuRotaCidade;
    if (!lista->Active())
        lista->Open();
    // A linear scan that compares integer city codes; it moves the current row of the route's
    // list, which the reload below replaces anyway.
    lista->First();
    while (!lista->Eof()) {
        if (lista->FieldByName(QStringLiteral("CODCID"))->AsInteger() == codcid.toInt())
            Refuse(QStringLiteral("Esta Cidade já está inserida."));
        lista->Next();
    }

    // The city's name and state are copied as they are now; the values are bound, so any
    // character of a name is kept as typed.
    TADOCommand insert(nullptr, dm->Connect);
    insert.setCommandText(QStringLiteral("INSERT INTO rotacidade(codcod,nomcid,codrot,codcid,ufcid)"
                                         "VALUES(null,:nomcid,:codrot,:codcid,:ufcid)"));
    insert.Parameters.ParamByName(QStringLiteral("nomcid")).setValue(cidade->FieldByName(QStringLiteral("NOMCID"))->Value());
    insert.Parameters.ParamByName(QStringLiteral("codrot")).setValue(rota->FieldByName(QStringLiteral("CODROT"))->Value());
    insert.Parameters.ParamByName(QStringLiteral("codcid")).setValue(codcid);
    insert.Parameters.ParamByName(QStringLiteral("ufcid")).setValue(cidade->FieldByName(QStringLiteral("UFCID"))->Value());
    insert.Execute();

    // Close and Open reload the route's list so the new row shows.
    lista->Close();
    lista->Open();
    if (fromEnter)
        Edit1->setFocus();
}

void TFrmRota::cxButton2Click()
{
    TADOQuery* lista = DM()->QuRotaCidade;
    // Only a row with a key is deleted: an empty list or a row with no CODCOD does nothing, and
    // the focus goes back to the city list either way.
    if (lista->Active() && !lista->IsEmpty() && !lista->FieldByName(QStringLiteral("CODCOD"))->IsNull())
        lista->Delete();
    RxDBGrid2->setFocus();
}

void TFrmRota::Edit1Change()
{
    // The query is rebuilt on every change of the text: with approximate search checked the text
    // may appear anywhere in the name, otherwise the name must begin with it.
    TADOQuery* q = DM()->QuCidade;
    const QString typed = Edit1->text();
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(QStringLiteral("select * from cidade"));
    q->SQL.Add(QStringLiteral("where nomcid like :filtro"));
    q->SQL.Add(QStringLiteral("order by nomcid"));
    q->ParamByName(QStringLiteral("filtro"))
        .setValue(cxCheckBox2->isChecked() ? data::likeAnywhere(typed) : data::likePrefix(typed));
    q->Open();
}

void TFrmRota::RestauraCidades()
{
    // Back to every city ordered by name, so the data module's query is left unfiltered once this
    // window is no longer active.
    TADOQuery* q = DM()->QuCidade;
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(QStringLiteral("select * from cidade"));
    q->SQL.Add(QStringLiteral("order by nomcid"));
    q->Open();
}

void TFrmRota::FormDeactivate()
{
    TRegisterForm::FormDeactivate();
    RestauraCidades();
}

void TFrmRota::FormClose(TCloseAction& action)
{
    TRegisterForm::FormClose(action);
    RestauraCidades();
}

void TFrmRota::imprime(print::Report& report, const QString& templateFile)
{
    // The reports are told apart by address, so only RotasCli gets the customers' design and
    // title.
    const bool clientes = &report == RotasCli.get();
    // An installation without its own template prints the report's built-in design.
    if (!report.loadFromFileIfPresent(templateFile)) {
        report.layout = clientes ? LayoutRotasCli() : LayoutRotas();
        const DataView main = clientes ? clientesView() : cidadesView();
        report.dataViews = {main, empresaView()};
        report.searchFields = {codrotSearch(main.name)};
        report.output = OutputSettings{};
    }
    report.title = clientes ? QStringLiteral("Clientes da Rota") : QStringLiteral("Cidades da Rota");
    report.setConnection(DM()->Connect);
    // No search dialog is shown: the route key is supplied by code.
    report.showAutoSearchDialog = false;
    // No current route (a new one being typed, an empty table): the route key matches nothing.
    TADOQuery* rota = DM()->QuRota;
    report.autoSearchField(QStringLiteral("codrot")).searchExpression =
        rota->Active() && !rota->IsEmpty() ? rota->FieldByName(QStringLiteral("CODROT"))->AsString() : QString();
    report.print(this);
}

void TFrmRota::cxButton17Click()
{
    imprime(*Rotas, kModeloRotas);
}

void TFrmRota::cxButton3Click()
{
    imprime(*RotasCli, kModeloRotasCli);
}

// Opens only the customers' template for editing, by its file name.
void TFrmRota::cxButton8Click()
{
    FormCatalog::instance().editReport(QStringLiteral("RotasCli.rtm"));
}

print::ReportLayout TFrmRota::LayoutRotas()
{
    // Portrait A4 with a 190 mm heading, a city column 120 mm wide, a 15 mm state column, and a
    // summary that counts NOMCID.
    ReportLayout layout;
    layout.name = QStringLiteral("Rotas");
    layout.pipeline = QStringLiteral("rota");
    layout.page = PageSetup::a4(PageSetup::Orientation::Portrait);
    cabecalho(layout, layout.pipeline, 190);
    FontSpec negrito;
    negrito.bold = true;
    Band& header = layout.addBand(BandKind::ColumnHeader, 6, QStringLiteral("Colunas"));
    header.add(makeLabel(QStringLiteral("ppLabelCidade"), QRectF(0, 0, 120, 5), QStringLiteral("Cidade"), negrito));
    header.add(makeLabel(QStringLiteral("ppLabelUF"), QRectF(121, 0, 15, 5), QStringLiteral("UF"), negrito));
    Band& detail = layout.addBand(BandKind::Detail, 5, QStringLiteral("Detalhe"));
    detail.add(makeDataText(QStringLiteral("ppDBNOMCID"), QRectF(0, 0, 120, 5), QStringLiteral("NOMCID")));
    detail.add(makeDataText(QStringLiteral("ppDBUFCID"), QRectF(121, 0, 15, 5), QStringLiteral("UFCID")));
    rodape(layout, QStringLiteral("NOMCID"));
    return layout;
}

print::ReportLayout TFrmRota::LayoutRotasCli()
{
    // Landscape A4, so the heading and columns span 277 mm; everything is set in 8-point type.
    ReportLayout layout;
    layout.name = QStringLiteral("RotasCli");
    layout.pipeline = QStringLiteral("cliente");
    layout.page = PageSetup::a4(PageSetup::Orientation::Landscape);
    cabecalho(layout, layout.pipeline, 277);
    FontSpec negrito;
    negrito.bold = true;
    negrito.pointSize = 8;
    FontSpec linha;
    linha.pointSize = 8;
    struct Coluna {
        const char* caption;
        const char* field;
        double width;
        const char* mask;
    };
    // Widths are in mm and laid out from x = 0: 35+8+50+50+45+10+17+20+20 = 255, so the document
    // column starts at 255 and takes the remaining 277 - 255 = 22 mm.
    const Coluna colunas[] = {
        {"Cidade", "NOMCID", 35, ""},
        {"UF", "UFCID", 8, ""},
        {"Nome", "NOMCLI", 50, ""},
        {"Razão Social", "RAZCLI", 50, ""},
        {"Endereço", "ENDCLI", 45, ""},
        {"Nº", "NUMCLI", 10, ""},
        {"CEP", "CEPCLI", 17, "99999-999"},
        {"Telefone", "TELCLI", 20, ""},
        {"Celular", "CELCLI", 20, ""},
    };
    Band& header = layout.addBand(BandKind::ColumnHeader, 6, QStringLiteral("Colunas"));
    Band& detail = layout.addBand(BandKind::Detail, 5, QStringLiteral("Detalhe"));
    double x = 0;
    for (const Coluna& c : colunas) {
        const QString field = QString::fromLatin1(c.field);
        header.add(makeLabel(QStringLiteral("ppLabel") + field, QRectF(x, 0, c.width, 5), QString::fromUtf8(c.caption), negrito));
        // Each value is 1 mm narrower than its column, leaving a gap before the next one.
        Component& value = detail.add(makeDataText(QStringLiteral("ppDB") + field, QRectF(x, 0, c.width - 1, 5), field));
        value.mask = QString::fromLatin1(c.mask);
        value.font = linha;
        x += c.width;
    }
    // A company carries its CNPJ, a person the CPF.
    header.add(makeLabel(QStringLiteral("ppLabelDocumento"), QRectF(x, 0, 277 - x, 5), QStringLiteral("CPF/CNPJ"), negrito));
    // A blank or null CNPJ prints the CPF with its mask, with a null CPF read as empty text;
    // otherwise the CNPJ is printed with its mask.
    Component& documento = detail.add(makeVariable(
        QStringLiteral("ppVariableDocumento"), QRectF(x, 0, 277 - x, 5),
        QStringLiteral("if(isempty(trim(coalesce(CNPCLI, ''))), formatmask('999.999.999-99', coalesce(CPFCLI, '')), "
                       "formatmask('99.999.999/9999-99', CNPCLI))")));
    documento.font = linha;
    rodape(layout, QStringLiteral("NOMCLI"));
    return layout;
}

void registerRotaForm()
{
    // Registers the window in the main window's catalogue under "Rotas1" with the class name
    // TFrmRota.
    FormCatalog::instance().add<TFrmRota>(QStringLiteral("Rotas1"), QStringLiteral("TFrmRota"));
}

} // namespace zedmar
