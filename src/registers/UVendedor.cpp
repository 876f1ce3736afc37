/*
 * Builds the salesperson register on the shared register template: vendedorSettings gives the
 * template its query, grid and rights, and the constructor adds the header buttons, the edit
 * fields, the label print button and the keys, and keeps the "Inativo" box in step with the
 * current row. The one list query is rebuilt in place by the search tab, the name filter and the
 * title sort. RestauraVendedores gives the list back and reopens the active-salespeople query when
 * the window is left without an edit or is closed, unless the city register was opened from it;
 * the close button restores it in every case. The mailing label is a print::Report with a built-in
 * design that a template file can replace.
 */
#include "registers/UVendedor.h"

#include "registers/CidadeUF.h"
#include "registers/PessoaRows.h"

#include "platform/forms/FormCatalog.h"
#include "platform/services/AddressLookup.h"
#include "app/Funcoes.h"
#include "data/Cidades.h"
#include "data/DM.h"
#include "platform/core/Clock.h"
#include "platform/core/ProgramHome.h"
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
#include "platform/print/Report.h"
#include "platform/services/Session.h"

#include <QApplication>
#include <QDir>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <functional>

namespace zedmar {

namespace {

// The installation's own label template; when this file exists it replaces the built-in design at
// print time.
const QString kEtiqueta = QStringLiteral("c:\\Zedmar\\relatorios\\EtiquetaVendedor.rtm");

RegisterSettings vendedorSettings()
{
    RegisterSettings s;
    s.caption = QStringLiteral("Vendedor");
    s.query = DM()->QuVendedor;
    s.source = DM()->DsVendedor;
    s.table = QStringLiteral("vendedor");
    s.keyColumn = QStringLiteral("CODVEN");
    // No duplicate test; navigation drops a pending edit.
    s.variant = RegisterVariant::Code;
    s.keysOnEditTabOnly = true;
    s.searchColumns = {{QString(), QString(), QStringLiteral("vendedor.nomven")}};
    s.searchOrderLine = QStringLiteral("order by vendedor.nomven");
    s.restoreOrderLine = QStringLiteral("order by vendedor.codven");
    s.deleteText = QStringLiteral("Confirma Exclusão?");
    s.deleteCaption = QStringLiteral("Aviso");
    // Each fraction is the share of the grid width layoutColunas gives that column. The titles are
    // also the keys OrdenaLista compares, so renaming "Vendedor", "Telefone" or "Celular" here
    // stops that column from sorting.
    s.gridColumns = {{QStringLiteral("CODVEN"), QStringLiteral("Cód."), .05},
                     {QStringLiteral("NOMVEN"), QStringLiteral("Vendedor"), .6},
                     {QStringLiteral("TELVEN"), QStringLiteral("Telefone"), .12},
                     {QStringLiteral("CELVEN"), QStringLiteral("Celular"), .12},
                     {QStringLiteral("INATIVO"), QStringLiteral("Inativo"), .05}};
    s.helpPage = QStringLiteral("vendedor.htm");
    // Both changing and deleting are tied to the VENDEDOR2 right.
    s.rights = {.edit = "VENDEDOR2", .remove = "VENDEDOR2"};
    return s;
}

TADOQuery* vendedor()
{
    return DM()->QuVendedor;
}

/// The built-in design of the mailing label: one label 210 mm by 45.72 mm.
void etiquetaPadrao(print::Report& r)
{
    using namespace print;
    r.name = QStringLiteral("EtiquetaVendedor");
    r.title = QStringLiteral("Etiqueta de Envio");
    // The data view left-joins cidade on CODCID, so a salesperson with no city still prints, with
    // empty city and UF.
    DataView view;
    view.name = QStringLiteral("DBVendedor");
    view.table = QStringLiteral("vendedor");
    DataViewJoin join;
    join.type = DataViewJoin::Type::Left;
    join.table = QStringLiteral("cidade");
    join.on = {{QStringLiteral("vendedor.CODCID"), QStringLiteral("cidade.CODCID")}};
    view.joins = {join};
    view.fields = {{QStringLiteral("vendedor.*"), {}, DataViewField::Aggregate::None},
                   {QStringLiteral("cidade.NOMCID"), {}, DataViewField::Aggregate::None},
                   {QStringLiteral("cidade.UFCID"), {}, DataViewField::Aggregate::None}};
    r.dataViews = {view};
    // One search field on the code; ImprimeEtiqueta fills its expression with the current CODVEN,
    // so each print covers one salesperson.
    SearchField codven;
    codven.pipeline = view.name;
    codven.field = QStringLiteral("vendedor.CODVEN");
    codven.caption = QStringLiteral("Código");
    codven.dataType = SearchDataType::Number;
    r.searchFields = {codven};

    ReportLayout layout;
    layout.name = r.name;
    layout.pipeline = view.name;
    layout.page = PageSetup::custom(210, 45.72);
    layout.page.setMarginsMm(1.27, 5.207, 1.27, 1.27);
    FontSpec negrito;
    negrito.bold = true;
    negrito.pointSize = 9;
    FontSpec normal;
    normal.pointSize = 9;
    Band& detail = layout.addBand(BandKind::Detail, 39, QStringLiteral("Detalhe"));
    struct Linha {
        const char* caption;
        const char* field;
        double x, y, w;
        const char* mask;
    };
    // Each row puts a bold 20-wide caption at x and the value 21 further right, with a width of w
    // less 21. Example: "Endereço:" at x 0 with w 110 gives a value box from 21 that is 89 wide,
    // ending at 110. The rows are 6 apart.
    const Linha linhas[] = {
        {"Nome:", "NOMVEN", 0, 0, 150, ""},
        {"Endereço:", "ENDVEN", 0, 6, 110, ""},
        {"Nº:", "NUMVEN", 135, 6, 20, ""},
        {"Compl.:", "COMVEN", 0, 12, 110, ""},
        {"Bairro:", "BAIVEN", 0, 18, 90, ""},
        {"CEP:", "CEPVEN", 115, 18, 30, "99999-999"},
        {"Cidade:", "NOMCID", 0, 24, 110, ""},
        {"UF:", "UFCID", 135, 24, 10, ""},
    };
    for (const Linha& l : linhas) {
        const QString field = QString::fromLatin1(l.field);
        detail.add(makeLabel(QStringLiteral("ppLabel") + field, QRectF(l.x, l.y, 20, 5), QString::fromUtf8(l.caption),
                             negrito));
        Component& value = detail.add(
            makeDataText(QStringLiteral("ppDB") + field, QRectF(l.x + 21, l.y, l.w - 21, 5), field, QString()));
        value.pipeline = view.name;
        // Only the postal code carries a mask; the other values print as stored.
        value.mask = QString::fromLatin1(l.mask);
        value.font = normal;
    }
    r.layout = layout;
}

} // namespace

TFrmVendedor::TFrmVendedor(QWidget* owner)
    : TRegisterForm(owner, QStringLiteral("FrmVendedor"), vendedorSettings()),
      etiqueta_(std::make_unique<print::Report>())
{
    TADOQuery* q = vendedor();
    LabelTitulo->setText(QStringLiteral("Vendedores"));
    PageControl1->setTabText(0, QStringLiteral("C&adastrar {F9}"));
    PageControl1->setTabText(1, QStringLiteral("&Consultar {F12}"));
    Edit1->setObjectName(QStringLiteral("Edit2"));
    Edit1->setToolTip(QStringLiteral("Nome do Vendedor"));
    if (auto* row = qobject_cast<QHBoxLayout*>(Edit1->parentWidget()->layout()))
        row->insertWidget(0, new QLabel(QStringLiteral("Nome:"), Edit1->parentWidget()));
    criaCabecalho();
    // Commissions show as percentages with one decimal, and the salary with thousands separators
    // and two decimals.
    q->FieldByName(QStringLiteral("CUMVEN"))->setDisplayFormat(QStringLiteral("% 0.0"));
    q->FieldByName(QStringLiteral("COMATAVEN"))->setDisplayFormat(QStringLiteral("% 0.0"));
    q->FieldByName(QStringLiteral("SALVEN"))->setDisplayFormat(QStringLiteral("#,0.00"));
    criaCadastro();
    mostraAtacado();
    criaEtiqueta();

    // During an edit, F12 is refused with a request to save with F6 instead of moving to the
    // search tab.
    onKey(Qt::Key_F12, [this] {
        if (Editando())
            Refuse(QStringLiteral("É necessário Gravar{F6} os dados do Vendedor!"));
        PageControl1->setCurrentWidget(TabSheet2);
    });
    onKey(Qt::Key_F9, [this] { PageControl1->setCurrentWidget(TabSheet1); });
    // Enter in the notes jumps to the salary, and Enter in the salary saves.
    onKey(
        Qt::Key_Return, [this] { fcCalcEdit3->setFocus(); }, nullptr, DBMemo1);
    onKey(
        Qt::Key_Return, [this] {
            // The salary's typed text is written to the record first, so the save sees it.
            fcCalcEdit3->UpdateRecord();
            Gravar(Origem::Tecla);
        },
        nullptr, fcCalcEdit3);

    // A title click sorts by that column; the bounds test ignores sections beyond the configured
    // columns.
    bind(RxDBGrid2->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section >= 0 && section < s_.gridColumns.size())
            OrdenaLista(s_.gridColumns.at(section).title);
    });
    // Salesperson 1 keeps its box disabled in every state and on every row.
    TDataSource* ds = DM()->DsVendedor;
    // Moves, edits, state changes and record changes all re-evaluate the box, so no path leaves it
    // out of step with the current row.
    bind(ds, &TDataSource::recordMoved, this, [this] { AtualizaInativo(); });
    bind(ds, &TDataSource::dataChanged, this, [this] { AtualizaInativo(); });
    bind(ds, &TDataSource::stateChanged, this, [this] { AtualizaInativo(); });
    bind(ds, &TDataSource::recordChanged, this, [this] { AtualizaInativo(); });

    // The built-in design is in place before any print; ImprimeEtiqueta may load a file over it.
    etiquetaPadrao(*etiqueta_);
    setFirstEdit(DBEdit2);
    finishCreate();
    // Run once after finishCreate so the first row shown already has the right box state.
    AtualizaInativo();
    layoutColunas();
    flagCidade_ = QStringLiteral("N");
}

void TFrmVendedor::criaCabecalho()
{
    // The close and optional buttons take the object names this window is known by.
    cxButton5->setObjectName(QStringLiteral("cxButton9"));
    if (cxButton4)
        cxButton4->setObjectName(QStringLiteral("cxButton13"));
    // Report-design button in the header band, before the help button.
    cxButton8 = new QPushButton(QStringLiteral("Editar Relatório"), cxButton5->parentWidget());
    cxButton8->setObjectName(QStringLiteral("cxButton8"));
    cxButton8->setToolTip(QStringLiteral("Editar Relatório"));
    // The new button goes before cxButton4 when it exists, otherwise before the close button.
    if (auto* band = qobject_cast<QHBoxLayout*>(cxButton5->parentWidget()->layout()))
        band->insertWidget(band->indexOf(cxButton4 ? static_cast<QWidget*>(cxButton4) : cxButton5), cxButton8);
    bind(cxButton8, &QPushButton::clicked, this, [this] { cxButton8Click(); });
    // The close button restores the lists whatever the city flag says.
    QObject::disconnect(cxButton5, &QPushButton::clicked, nullptr, nullptr);
    bind(cxButton5, &QPushButton::clicked, this, [this] { cxButton9Click(); });
}

void TFrmVendedor::criaCadastro()
{
    // The postal code keeps its digits only, the phones keep the mask's characters (their
    // columns are sized for them).
    QWidget* area = editArea();
    TDataSource* ds = DM()->DsVendedor;
    FormRows rows(area, editForm(), ds);
    rows.add({
        {"DBEdit1", "Código:", "CODVEN", readOnly(), &DBEdit1},
        {"DBDateEdit1", "Data de Admissão:", "ADMVEN", readOnly(), &DBDateEdit1},
        {"DBEdit2", "Nome:", "NOMVEN", {}, &DBEdit2},
    });
    // addEndereco returns the lookup kept in cep_, which ConsultandoCEP and ZERuCEP1BuscaEfetuada
    // use.
    cep_ = addEndereco(rows, this, vendedor(),
                       {{"DBEdit7", "CEPVEN", &DBEdit7}, {"DBEdit3", "ENDVEN", &DBEdit3}, {"DBEdit4", "NUMVEN", &DBEdit4}, {"DBEdit5", "COMVEN", &DBEdit5}, {"DBEdit6", "BAIVEN", &DBEdit6}, "CODCID"});
    addCidade(rows, {"DBLookupComboBox1", "DBComboBox1", "cxButton2"}, "CODCID",
              {&DBLookupComboBox1, &DBComboBox1, &cxButton2});
    cxButton2->setFocusPolicy(Qt::NoFocus);
    bind(cxButton2, &QPushButton::clicked, this, [this] { cxButton2Click(); });
    rows.add({
        {"DBEdit8", "Email:", "EMAVEN", {}, &DBEdit8},
        {"DBEdit9", "Telefone:", "TELVEN", telefone("(99)9999-9999;1;_"), &DBEdit9},
        {"DBEdit10", "Fax:", "FAXVEN", telefone("(99)9999-9999;1;_"), &DBEdit10},
        {"DBEdit11", "Celular:", "CELVEN", celular("(99)99999-9999;1;_"), &DBEdit11},
        {"fcCalcEdit1", "Comissão:", "CUMVEN", {}, &fcCalcEdit1},
        {"fcCalcEdit2", "Comissão /p Atacado:", "COMATAVEN", {}, &fcCalcEdit2},
        {"fcCalcEdit3", "Salário:", "SALVEN", {}, &fcCalcEdit3},
    });
    // The label is kept so mostraAtacado can hide it together with its edit.
    LabelAtacado = rows.label(fcCalcEdit2);
    LabelAtacado->setObjectName(QStringLiteral("LabelAtacado"));
    DBCheckBox1 = new TDBCheckBox(area, QStringLiteral("DBCheckBox1"));
    DBCheckBox1->setText(QStringLiteral("Inativo"));
    DBCheckBox1->setDataSource(ds);
    DBCheckBox1->setDataField(QStringLiteral("INATIVO"));
    addRow(QString(), DBCheckBox1);
    auto* obs = new QGroupBox(QStringLiteral("Observação"), area);
    obs->setObjectName(QStringLiteral("GroupBox2"));
    auto* obsLayout = new QVBoxLayout(obs);
    DBMemo1 = new TDBMemo(obs, QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(ds);
    DBMemo1->setDataField(QStringLiteral("OBSVEN"));
    // Enter in the notes goes to the salary, not to the next field in tab order.
    DBMemo1->setProperty(KeyNavigation::KeepsEnter, true);
    obsLayout->addWidget(DBMemo1);
    editForm()->addRow(obs);
}

void TFrmVendedor::mostraAtacado()
{
    // The wholesale commission exists only for wholesale installations.
    TADOQuery* config = DM()->QuConfig;
    // The configuration query is opened on demand when it is closed.
    if (!config->Active())
        config->Open();
    // An empty configuration or any ATACADO value other than "S" hides the wholesale commission
    // and disables it.
    const bool atacado = !config->IsEmpty() && config->FieldByName(QStringLiteral("ATACADO"))->AsString() == QLatin1String("S");
    LabelAtacado->setVisible(atacado);
    fcCalcEdit2->setVisible(atacado);
    fcCalcEdit2->setEnabled(atacado);
}

void TFrmVendedor::criaEtiqueta()
{
    // The navigator: the template's buttons plus the label's print button (number 12), which
    // sits at the navigator's end.
    BotaoEtiqueta = new QToolButton(GroupBox5);
    BotaoEtiqueta->setObjectName(QStringLiteral("cxDBNavigator1Button12"));
    BotaoEtiqueta->setText(QStringLiteral("Etiqueta"));
    BotaoEtiqueta->setToolTip(QStringLiteral("Imprimir Etiqueta de Envio"));
    // The button is placed right after the navigator only when GroupBox5 has a horizontal layout.
    if (auto* navLayout = qobject_cast<QHBoxLayout*>(GroupBox5->layout()))
        navLayout->insertWidget(navLayout->indexOf(cxDBNavigator1) + 1, BotaoEtiqueta);
    bind(BotaoEtiqueta, &QToolButton::clicked, this, [this] { ImprimeEtiqueta(); });
}

TFrmVendedor::~TFrmVendedor() = default;

void TFrmVendedor::layoutColunas()
{
    // Each column gets its fraction of the window width less 70, rounded: a 1070-pixel window
    // gives 1000, so "Vendedor" (.6) is 600 wide and "Cód." (.05) is 50.
    const int gridWidth = width() - 70;
    for (int i = 0; i < s_.gridColumns.size(); ++i)
        RxDBGrid2->setColumnWidth(i, int(std::lround(gridWidth * s_.gridColumns.at(i).fraction)));
}

void TFrmVendedor::AtualizaInativo()
{
    TADOQuery* q = vendedor();
    // The box stays enabled when the query is closed or empty, and is disabled only when the
    // current CODVEN is 1.
    const bool primeiro = q->Active() && !q->IsEmpty() && q->FieldByName(QStringLiteral("CODVEN"))->AsInteger() == 1;
    DBCheckBox1->setEnabled(!primeiro);
}

void TFrmVendedor::Gravar(Origem origem)
{
    // Even with nothing to save, as the key and the button always answered.
    ChecaDireito(rights().edit);
    TRegisterForm::Gravar(origem);
}

void TFrmVendedor::CheckRequired()
{
    // A name that is blank after trimming is refused and the focus goes to the name edit.
    if (vendedor()->FieldByName(QStringLiteral("NOMVEN"))->AsString().trimmed().isEmpty())
        Refuse(QStringLiteral("Informe o Nome do Vendedor!"), DBEdit2);
}

void TFrmVendedor::DoInsert()
{
    // A salesperson being changed needs the right to change (the save checks it); a new one
    // is saved regardless.
    if (Editando())
        GravaRegistro();
    // A new row starts with today as the admission date and INATIVO set to "N".
    vendedor()->Append();
    vendedor()->FieldByName(QStringLiteral("ADMVEN"))->setValue(Clock::today());
    vendedor()->FieldByName(QStringLiteral("INATIVO"))->setAsString(QStringLiteral("N"));
    DBEdit2->setFocus();
    AtualizaStatus();
}

void TFrmVendedor::GuardDeleteBefore(Origem)
{
    // Salesperson 1 is refused before any delete work starts.
    if (vendedor()->FieldByName(QStringLiteral("CODVEN"))->AsInteger() == 1)
        Refuse(QStringLiteral("Não é possível excluir o primeiro vendedor cadastrado, pois este é o primeiro "
                              "Vendedor que aparecerá quando for iniciado uma Venda"));
}

void TFrmVendedor::DoDelete()
{
    TADOQuery* q = vendedor();
    // The code is taken before Delete, so the three updates and the delete all use the same
    // salesperson.
    const QVariant codigo = q->FieldByName(QStringLiteral("CODVEN"))->Value();
    // The links and the row go together: a refused delete leaves every customer and user
    // still pointing to the salesperson.
    {
        TransactionGuard transacao(*DM()->Connect);
        // Customers' salesperson, users' salesperson and users' mobile salesperson are set to null
        // before the row itself is deleted.
        for (const char* sql : {"update cliente set codven=null where codven=:codven",
                                "update usuario set CODVEN=null  where codven=:codven",
                                "update usuario set CODVENMOBILE=null  where CODVENMOBILE=:codven"})
            DM()->Connect->Execute(QString::fromLatin1(sql), {{QStringLiteral("codven"), codigo}});
        q->Delete();
        transacao.commit();
    }
    // The logged-in user's row may have lost its salesperson.
    if (TADOQuery* clientes = DM()->QuCliente; clientes->Active() && clientes->State() == dsBrowse)
        clientes->Refresh();
    if (TADOQuery* usuario = DM()->QuUsuario; usuario->Active() && usuario->State() == dsBrowse && !usuario->IsEmpty()) {
        // The current user's code is kept so that Locate puts the cursor back on that user after
        // the refresh.
        const QVariant atual = usuario->FieldByName(QStringLiteral("CODUSU"))->Value();
        usuario->Refresh();
        usuario->Locate(QStringLiteral("CODUSU"), atual);
    }
}

void TFrmVendedor::TabSheet1Show()
{
    // The box is set for the current row before the template shows the tab.
    AtualizaInativo();
    TRegisterForm::TabSheet1Show();
}

void TFrmVendedor::TabSheet2Enter()
{
    // The search edit keeps its text and the focus stays where it is.
    TADOQuery* q = vendedor();
    // The list is reopened in full and ordered by name, dropping any filter or sort it had.
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(QStringLiteral("select * from vendedor"));
    q->SQL.Add(QStringLiteral("order by vendedor.nomven"));
    q->Open();
    layoutColunas();
}

void TFrmVendedor::Edit1Change()
{
    TADOQuery* q = vendedor();
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(QStringLiteral("select * from vendedor"));
    // The name filter orders by code, not by name as the search tab does.
    q->SQL.Add(QStringLiteral("where vendedor.nomven like :filtro"));
    q->SQL.Add(QStringLiteral("order by vendedor.codven"));
    // likePrefix builds the LIKE pattern from the typed text.
    q->ParamByName(QStringLiteral("filtro")).setValue(data::likePrefix(Edit1->text()));
    q->Open();
    layoutColunas();
}

void TFrmVendedor::OrdenaLista(const QString& title)
{
    QString coluna;
    if (title == QLatin1String("Vendedor"))
        coluna = QStringLiteral("nomven");
    else if (title == QLatin1String("Telefone"))
        coluna = QStringLiteral("telven");
    else if (title == QLatin1String("Celular"))
        coluna = QStringLiteral("celven");
    else
        return;
    // The direction used is the one stored before the toggle, and ordem_ is shared by every
    // column. Example: clicking "Telefone" sorts by telven ascending, and then clicking "Celular"
    // sorts by celven desc.
    const QString direcao = ordem_;
    ordem_ = ordem_.isEmpty() ? QStringLiteral("desc") : QString();
    TADOQuery* q = vendedor();
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(QStringLiteral("select * from vendedor"));
    // The typed name filter still applies to the sorted list.
    q->SQL.Add(QStringLiteral("where nomven like :filtro"));
    q->SQL.Add(QStringLiteral("order by ") + coluna + QStringLiteral(" ") + direcao);
    q->ParamByName(QStringLiteral("filtro")).setValue(data::likePrefix(Edit1->text()));
    q->Open();
    layoutColunas();
}

void TFrmVendedor::cxSelecionarClick()
{
    ShowEditTab();
    AtualizaStatus();
}

void TFrmVendedor::RxDBGrid2DblClick(int row, int column)
{
    // A double click copies the clicked cell into the search text, filters with it and opens the
    // edit tab on the resulting current row.
    Edit1->setText(RxDBGrid2->CellText(row, column));
    Edit1Change();
    ShowEditTab();
}

void TFrmVendedor::FormShow()
{
    TRegisterForm::FormShow();
    // Each showing starts with the city flag cleared.
    flagCidade_ = QStringLiteral("N");
}

void TFrmVendedor::RestauraVendedores()
{
    RestoreQuery();
    // The active-salespeople query is reopened so it reflects what was changed here.
    TADOQuery* ativos = DM()->QuVendedorAtivo;
    ativos->Close();
    ativos->Open();
}

void TFrmVendedor::FormDeactivate()
{
    // What is being typed stays: the list is given back when the window is left unedited.
    if (fechado_ || flagCidade_ != QLatin1String("N") || Editando())
        return;
    RestauraVendedores();
}

void TFrmVendedor::FormClose(TCloseAction& action)
{
    // fechado_ makes the cancel and the restore run once, whether FormClose or cxButton9Click
    // comes first. The action is always caFree.
    if (!fechado_) {
        fechado_ = true;
        CancelaEdicao();
        if (flagCidade_ == QLatin1String("N"))
            RestauraVendedores();
    }
    action = caFree;
}

void TFrmVendedor::cxButton9Click()
{
    if (!fechado_) {
        fechado_ = true;
        CancelaEdicao();
        // The lists are restored here even when the city flag is "S".
        RestauraVendedores();
    }
    // Close then reaches FormClose, which finds fechado_ set and only sets the action.
    Close();
}

void TFrmVendedor::cxButton2Click()
{
    // While the flag is "S", FormDeactivate and FormClose leave the list as it is; FormShow sets
    // it back to "N".
    flagCidade_ = QStringLiteral("S");
    FormCatalog::instance().openItem(QStringLiteral("Cidades1"));
}

void TFrmVendedor::ImprimeEtiqueta()
{
    TADOQuery* q = vendedor();
    // With no current salesperson, nothing prints and no message is shown.
    if (!q->Active() || q->IsEmpty() || q->FieldByName(QStringLiteral("CODVEN"))->IsNull())
        return;
    print::Report& r = *etiqueta_;
    // An installation without its own template prints the label's built-in design.
    r.loadFromFileIfPresent(kEtiqueta);
    r.setConnection(DM()->Connect);
    // The search dialog is skipped and the label opens in preview.
    r.showAutoSearchDialog = false;
    r.output.device = print::OutputSettings::Device::Preview;
    r.autoSearchField(QStringLiteral("codven")).searchExpression = q->FieldByName(QStringLiteral("CODVEN"))->AsString();
    r.print(this);
}

void TFrmVendedor::cxButton8Click()
{
    PersonalizaRelatorio(QStringLiteral("EtiquetaVendedor.rtm"));
}

void TFrmVendedor::ZERuCEP1BuscaEfetuada(bool encontrado, const QString& logradouro, const QString& bairro,
                                         const QString& complemento, const QString& ibge)
{
    // The service's flag becomes an AddressLookup answer, and the four address parts go to cep_ in
    // this order.
    cep_->apply(encontrado ? AddressLookup::Answer::Found : AddressLookup::Answer::NotFound,
                {logradouro, bairro, complemento, ibge});
}

void registerVendedorForm()
{
    // Opened under "Vendedores1", through the same catalogue that cxButton2Click uses to open
    // "Cidades1".
    FormCatalog::instance().add<TFrmVendedor>(QStringLiteral("Vendedores1"), QStringLiteral("TFrmVendedor"));
}

} // namespace zedmar
