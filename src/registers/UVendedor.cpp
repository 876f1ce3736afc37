#include "registers/UVendedor.h"

#include "registers/CidadeUF.h"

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

const QString kEtiqueta = QStringLiteral("c:\\Zedmar\\relatorios\\EtiquetaVendedor.rtm");
const QString kSemPermissao = QStringLiteral("Usuário sem permissão.");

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
    s.gridColumns = {{QStringLiteral("CODVEN"), QStringLiteral("Cód."), .05},
                     {QStringLiteral("NOMVEN"), QStringLiteral("Vendedor"), .6},
                     {QStringLiteral("TELVEN"), QStringLiteral("Telefone"), .12},
                     {QStringLiteral("CELVEN"), QStringLiteral("Celular"), .12},
                     {QStringLiteral("INATIVO"), QStringLiteral("Inativo"), .05}};
    s.helpPage = QStringLiteral("vendedor.htm");
    return s;
}

TDBEdit* edit(QWidget* parent, const QString& name, const QString& field)
{
    return new TDBEdit(parent, name, DM()->DsVendedor, field);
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
    const Linha linhas[] = {
        {"Nome:", "NOMVEN", 0, 0, 150, ""},          {"Endereço:", "ENDVEN", 0, 6, 110, ""},
        {"Nº:", "NUMVEN", 135, 6, 20, ""},           {"Compl.:", "COMVEN", 0, 12, 110, ""},
        {"Bairro:", "BAIVEN", 0, 18, 90, ""},        {"CEP:", "CEPVEN", 115, 18, 30, "99999-999"},
        {"Cidade:", "NOMCID", 0, 24, 110, ""},       {"UF:", "UFCID", 135, 24, 10, ""},
    };
    for (const Linha& l : linhas) {
        const QString field = QString::fromLatin1(l.field);
        detail.add(makeLabel(QStringLiteral("ppLabel") + field, QRectF(l.x, l.y, 20, 5), QString::fromUtf8(l.caption),
                             negrito));
        Component& value = detail.add(
            makeDataText(QStringLiteral("ppDB") + field, QRectF(l.x + 21, l.y, l.w - 21, 5), field, QString()));
        value.pipeline = view.name;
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
    TDM* dm = DM();
    TADOQuery* q = vendedor();
    LabelTitulo->setText(QStringLiteral("Vendedores"));
    cxButton5->setObjectName(QStringLiteral("cxButton9"));
    if (cxButton4)
        cxButton4->setObjectName(QStringLiteral("cxButton13"));
    PageControl1->setTabText(0, QStringLiteral("C&adastrar {F9}"));
    PageControl1->setTabText(1, QStringLiteral("&Consultar {F12}"));
    Edit1->setObjectName(QStringLiteral("Edit2"));
    Edit1->setToolTip(QStringLiteral("Nome do Vendedor"));
    if (auto* row = qobject_cast<QHBoxLayout*>(Edit1->parentWidget()->layout()))
        row->insertWidget(0, new QLabel(QStringLiteral("Nome:"), Edit1->parentWidget()));

    // Report-design button in the header band, before the help button.
    cxButton8 = new QPushButton(QStringLiteral("Editar Relatório"), cxButton5->parentWidget());
    cxButton8->setObjectName(QStringLiteral("cxButton8"));
    cxButton8->setToolTip(QStringLiteral("Editar Relatório"));
    if (auto* band = qobject_cast<QHBoxLayout*>(cxButton5->parentWidget()->layout()))
        band->insertWidget(band->indexOf(cxButton4 ? static_cast<QWidget*>(cxButton4) : cxButton5), cxButton8);
    bind(cxButton8, &QPushButton::clicked, this, [this] { cxButton8Click(); });
    // The close button restores the lists whatever the city flag says.
    QObject::disconnect(cxButton5, &QPushButton::clicked, nullptr, nullptr);
    bind(cxButton5, &QPushButton::clicked, this, [this] { cxButton9Click(); });

    // The masks the numbers are typed through: the postal code keeps its digits only, the
    // phones keep the mask's characters (their columns are sized for them).
    q->FieldByName(QStringLiteral("CEPVEN"))->setEditMask(QStringLiteral("99999-999;0;_"));
    q->FieldByName(QStringLiteral("TELVEN"))->setEditMask(QStringLiteral("(99)9999-9999;1;_"));
    q->FieldByName(QStringLiteral("FAXVEN"))->setEditMask(QStringLiteral("(99)9999-9999;1;_"));
    q->FieldByName(QStringLiteral("CELVEN"))->setEditMask(QStringLiteral("(99)99999-9999;1;_"));
    q->FieldByName(QStringLiteral("CUMVEN"))->setDisplayFormat(QStringLiteral("% 0.0"));
    q->FieldByName(QStringLiteral("COMATAVEN"))->setDisplayFormat(QStringLiteral("% 0.0"));
    q->FieldByName(QStringLiteral("SALVEN"))->setDisplayFormat(QStringLiteral("#,0.00"));

    QWidget* area = editArea();
    DBEdit1 = edit(area, QStringLiteral("DBEdit1"), QStringLiteral("CODVEN"));
    DBEdit1->setReadOnly(true);
    DBEdit1->setFocusPolicy(Qt::NoFocus);
    addRow(QStringLiteral("Código:"), DBEdit1);
    DBDateEdit1 = edit(area, QStringLiteral("DBDateEdit1"), QStringLiteral("ADMVEN"));
    DBDateEdit1->setReadOnly(true);
    DBDateEdit1->setFocusPolicy(Qt::NoFocus);
    addRow(QStringLiteral("Data de Admissão:"), DBDateEdit1);
    DBEdit2 = edit(area, QStringLiteral("DBEdit2"), QStringLiteral("NOMVEN"));
    addRow(QStringLiteral("Nome:"), DBEdit2);
    DBEdit7 = edit(area, QStringLiteral("DBEdit7"), QStringLiteral("CEPVEN"));
    addRow(QStringLiteral("CEP:"), DBEdit7);
    DBEdit3 = edit(area, QStringLiteral("DBEdit3"), QStringLiteral("ENDVEN"));
    addRow(QStringLiteral("Endereço:"), DBEdit3);
    DBEdit4 = edit(area, QStringLiteral("DBEdit4"), QStringLiteral("NUMVEN"));
    addRow(QStringLiteral("Número:"), DBEdit4);
    DBEdit5 = edit(area, QStringLiteral("DBEdit5"), QStringLiteral("COMVEN"));
    addRow(QStringLiteral("Complemento:"), DBEdit5);
    DBEdit6 = edit(area, QStringLiteral("DBEdit6"), QStringLiteral("BAIVEN"));
    addRow(QStringLiteral("Bairro:"), DBEdit6);

    auto* cidade = new QWidget(area);
    auto* cidadeRow = new QHBoxLayout(cidade);
    cidadeRow->setContentsMargins(0, 0, 0, 0);
    DBLookupComboBox1 = new TDBLookupComboBox(cidade, QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setListSource(dm->DsCidade);
    DBLookupComboBox1->setKeyField(QStringLiteral("CODCID"));
    DBLookupComboBox1->setListField(QStringLiteral("NOMCID"));
    DBLookupComboBox1->setDataSource(dm->DsVendedor);
    DBLookupComboBox1->setDataField(QStringLiteral("CODCID"));
    cidadeRow->addWidget(DBLookupComboBox1, 1);
    DBComboBox1 = new TCidadeUF(cidade, QStringLiteral("DBComboBox1"), dm->DsVendedor, QStringLiteral("CODCID"));
    cidadeRow->addWidget(DBComboBox1);
    cxButton2 = new QPushButton(QStringLiteral("..."), cidade);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    cxButton2->setToolTip(QStringLiteral("Consulta Cidade"));
    cxButton2->setFocusPolicy(Qt::NoFocus);
    cidadeRow->addWidget(cxButton2);
    bind(cxButton2, &QPushButton::clicked, this, [this] { cxButton2Click(); });
    addRow(QStringLiteral("Cidade:"), cidade);

    DBEdit8 = edit(area, QStringLiteral("DBEdit8"), QStringLiteral("EMAVEN"));
    addRow(QStringLiteral("Email:"), DBEdit8);
    DBEdit9 = edit(area, QStringLiteral("DBEdit9"), QStringLiteral("TELVEN"));
    addRow(QStringLiteral("Telefone:"), DBEdit9);
    DBEdit10 = edit(area, QStringLiteral("DBEdit10"), QStringLiteral("FAXVEN"));
    addRow(QStringLiteral("Fax:"), DBEdit10);
    DBEdit11 = edit(area, QStringLiteral("DBEdit11"), QStringLiteral("CELVEN"));
    addRow(QStringLiteral("Celular:"), DBEdit11);
    fcCalcEdit1 = edit(area, QStringLiteral("fcCalcEdit1"), QStringLiteral("CUMVEN"));
    addRow(QStringLiteral("Comissão:"), fcCalcEdit1);
    fcCalcEdit2 = edit(area, QStringLiteral("fcCalcEdit2"), QStringLiteral("COMATAVEN"));
    LabelAtacado = new QLabel(QStringLiteral("Comissão /p Atacado:"), area);
    LabelAtacado->setObjectName(QStringLiteral("LabelAtacado"));
    editForm()->addRow(LabelAtacado, fcCalcEdit2);
    fcCalcEdit3 = edit(area, QStringLiteral("fcCalcEdit3"), QStringLiteral("SALVEN"));
    addRow(QStringLiteral("Salário:"), fcCalcEdit3);
    DBCheckBox1 = new TDBCheckBox(area, QStringLiteral("DBCheckBox1"));
    DBCheckBox1->setText(QStringLiteral("Inativo"));
    DBCheckBox1->setDataSource(dm->DsVendedor);
    DBCheckBox1->setDataField(QStringLiteral("INATIVO"));
    addRow(QString(), DBCheckBox1);
    auto* obs = new QGroupBox(QStringLiteral("Observação"), area);
    obs->setObjectName(QStringLiteral("GroupBox2"));
    auto* obsLayout = new QVBoxLayout(obs);
    DBMemo1 = new TDBMemo(obs, QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(dm->DsVendedor);
    DBMemo1->setDataField(QStringLiteral("OBSVEN"));
    // Enter in the notes goes to the salary, not to the next field in tab order.
    DBMemo1->setProperty(KeyNavigation::KeepsEnter, true);
    obsLayout->addWidget(DBMemo1);
    editForm()->addRow(obs);

    // The wholesale commission exists only for wholesale installations.
    TADOQuery* config = dm->QuConfig;
    if (!config->Active())
        config->Open();
    const bool atacado = !config->IsEmpty() &&
                         config->FieldByName(QStringLiteral("ATACADO"))->AsString() == QLatin1String("S");
    LabelAtacado->setVisible(atacado);
    fcCalcEdit2->setVisible(atacado);
    fcCalcEdit2->setEnabled(atacado);

    cep_ = new AddressLookup(this, q, {"CEPVEN", "ENDVEN", "BAIVEN", "COMVEN", "CODCID"});
    cep_->beforeCity = [] { ReleCidades(); };
    onExit(DBEdit7, [this] { DBEdit7Exit(); });

    // The navigator: the template's buttons plus the label's print button (number 12), which
    // sits at the navigator's end.
    BotaoEtiqueta = new QToolButton(GroupBox5);
    BotaoEtiqueta->setObjectName(QStringLiteral("cxDBNavigator1Button12"));
    BotaoEtiqueta->setText(QStringLiteral("Etiqueta"));
    BotaoEtiqueta->setToolTip(QStringLiteral("Imprimir Etiqueta de Envio"));
    if (auto* navLayout = qobject_cast<QHBoxLayout*>(GroupBox5->layout()))
        navLayout->insertWidget(navLayout->indexOf(cxDBNavigator1) + 1, BotaoEtiqueta);
    bind(BotaoEtiqueta, &QToolButton::clicked, this, [this] { ImprimeEtiqueta(); });
    auto templateButtons = cxDBNavigator1->OnButtonClick;
    cxDBNavigator1->OnButtonClick = [this, templateButtons](int button, bool& handled) {
        handled = true;
        if (button == TDBNavigator::nbPost) {
            Gravar();
            return;
        }
        if (button == TDBNavigator::nbDelete) {
            ExcluiVendedor(false);
            return;
        }
        templateButtons(button, handled);
    };

    bind(RxDBGrid2->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section >= 0 && section < s_.gridColumns.size())
            OrdenaLista(s_.gridColumns.at(section).title);
    });
    // Salesperson 1 keeps its box disabled in every state and on every row.
    connect(dm->DsVendedor, &TDataSource::recordMoved, this, [this] { AtualizaInativo(); });
    connect(dm->DsVendedor, &TDataSource::dataChanged, this, [this] { AtualizaInativo(); });
    connect(dm->DsVendedor, &TDataSource::stateChanged, this, [this] { AtualizaInativo(); });
    connect(dm->DsVendedor, &TDataSource::recordChanged, this, [this] { AtualizaInativo(); });

    etiquetaPadrao(*etiqueta_);
    setFirstEdit(DBEdit2);
    finishCreate();
    AtualizaInativo();
    layoutColunas();
    flagCidade_ = QStringLiteral("N");
}

TFrmVendedor::~TFrmVendedor() = default;

void TFrmVendedor::layoutColunas()
{
    const int gridWidth = width() - 70;
    for (int i = 0; i < s_.gridColumns.size(); ++i)
        RxDBGrid2->setColumnWidth(i, int(std::lround(gridWidth * s_.gridColumns.at(i).fraction)));
}

void TFrmVendedor::AtualizaInativo()
{
    TADOQuery* q = vendedor();
    const bool primeiro = q->Active() && !q->IsEmpty() && q->FieldByName(QStringLiteral("CODVEN"))->AsInteger() == 1;
    DBCheckBox1->setEnabled(!primeiro);
}

void TFrmVendedor::ChecaPermissao()
{
    if (!Session::current().allows(QStringLiteral("VENDEDOR2"))) {
        CancelaEdicao();
        AtualizaStatus();
        Refuse(kSemPermissao);
    }
}

void TFrmVendedor::Gravar()
{
    ChecaPermissao();
    if (Editando())
        GravaRegistro();
}

void TFrmVendedor::CheckRequired()
{
    if (vendedor()->FieldByName(QStringLiteral("NOMVEN"))->AsString().trimmed().isEmpty())
        Refuse(QStringLiteral("Informe o Nome do Vendedor!"), DBEdit2);
}

void TFrmVendedor::DoInsert()
{
    // A salesperson being changed needs the right to change; a new one is saved regardless.
    if (vendedor()->State() == dsEdit)
        ChecaPermissao();
    if (Editando())
        GravaRegistro();
    vendedor()->Append();
    vendedor()->FieldByName(QStringLiteral("ADMVEN"))->setValue(Clock::today());
    vendedor()->FieldByName(QStringLiteral("INATIVO"))->setAsString(QStringLiteral("N"));
    DBEdit2->setFocus();
    AtualizaStatus();
}

void TFrmVendedor::ExcluiVendedor(bool fromGrid)
{
    TADOQuery* q = vendedor();
    if (!q->Active() || q->IsEmpty()) {
        AtualizaStatus();
        return;
    }
    ChecaPermissao();
    if (q->FieldByName(QStringLiteral("CODVEN"))->AsInteger() == 1)
        Refuse(QStringLiteral("Não é possível excluir o primeiro vendedor cadastrado, pois este é o primeiro "
                              "Vendedor que aparecerá quando for iniciado uma Venda"));
    if (fromGrid && q->FieldByName(QStringLiteral("CODVEN"))->IsNull())
        return;
    const QVariant chave = ChaveAtual();
    const bool inserindo = q->State() == dsInsert;
    if (MessageBox(QStringLiteral("Confirma Exclusão?"), QStringLiteral("Aviso"), mb::OKCancel + mb::IconQuestion) !=
            MsgResult::OK ||
        !VoltaAoRegistro(chave, inserindo)) {
        AtualizaStatus();
        return;
    }
    // A salesperson that was never saved is only dropped.
    if (q->State() == dsInsert || q->FieldByName(QStringLiteral("CODVEN"))->IsNull()) {
        CancelaEdicao();
        AtualizaStatus();
        return;
    }
    const QVariant codigo = q->FieldByName(QStringLiteral("CODVEN"))->Value();
    CancelaEdicao();
    // The links and the row go together: a refused delete leaves every customer and user
    // still pointing to the salesperson.
    {
        TransactionGuard transacao(*DM()->Connect);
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
        const QVariant atual = usuario->FieldByName(QStringLiteral("CODUSU"))->Value();
        usuario->Refresh();
        usuario->Locate(QStringLiteral("CODUSU"), atual);
    }
    AtualizaStatus();
}

void TFrmVendedor::TabSheet1Show()
{
    AtualizaInativo();
    TRegisterForm::TabSheet1Show();
}

void TFrmVendedor::TabSheet2Enter()
{
    // The search edit keeps its text and the focus stays where it is.
    TADOQuery* q = vendedor();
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
    q->SQL.Add(QStringLiteral("where vendedor.nomven like :filtro"));
    q->SQL.Add(QStringLiteral("order by vendedor.codven"));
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
    const QString direcao = ordem_;
    ordem_ = ordem_.isEmpty() ? QStringLiteral("desc") : QString();
    TADOQuery* q = vendedor();
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(QStringLiteral("select * from vendedor"));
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
    Edit1->setText(RxDBGrid2->CellText(row, column));
    Edit1Change();
    ShowEditTab();
}

void TFrmVendedor::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    QWidget* focus = QApplication::focusWidget();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (key == Qt::Key_F12) {
        if (Editando())
            Refuse(QStringLiteral("É necessário Gravar{F6} os dados do Vendedor!"));
        PageControl1->setCurrentIndex(1);
        key = 0;
        return;
    }
    if (key == Qt::Key_F9) {
        PageControl1->setCurrentIndex(0);
        key = 0;
        return;
    }
    if (enter && focus == DBMemo1) {
        fcCalcEdit3->setFocus();
        key = 0;
        return;
    }
    if (enter && focus == fcCalcEdit3) {
        fcCalcEdit3->UpdateRecord();
        key = 0;
        Gravar();
        return;
    }
    if (key == Qt::Key_F6 && EditTabShowing()) {
        Gravar();
        return;
    }
    if (key == Qt::Key_F8 && EditTabShowing()) {
        ExcluiVendedor(false);
        return;
    }
    if (key == Qt::Key_Delete && focus == RxDBGrid2) {
        ExcluiVendedor(true);
        return;
    }
    TRegisterForm::FormKeyDown(key, shift);
}

void TFrmVendedor::FormShow()
{
    TRegisterForm::FormShow();
    flagCidade_ = QStringLiteral("N");
}

void TFrmVendedor::RestauraVendedores()
{
    RestoreQuery();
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
        RestauraVendedores();
    }
    Close();
}

void TFrmVendedor::cxButton2Click()
{
    flagCidade_ = QStringLiteral("S");
    FormCatalog::instance().openItem(QStringLiteral("Cidades1"));
}

void TFrmVendedor::ImprimeEtiqueta()
{
    TADOQuery* q = vendedor();
    if (!q->Active() || q->IsEmpty() || q->FieldByName(QStringLiteral("CODVEN"))->IsNull())
        return;
    print::Report& r = *etiqueta_;
    // An installation without its own template prints the label's built-in design.
    r.loadFromFileIfPresent(kEtiqueta);
    r.setConnection(DM()->Connect);
    r.showAutoSearchDialog = false;
    r.output.device = print::OutputSettings::Device::Preview;
    r.autoSearchField(QStringLiteral("codven")).searchExpression = q->FieldByName(QStringLiteral("CODVEN"))->AsString();
    r.print(this);
}

void TFrmVendedor::cxButton8Click()
{
    if (MessageBox(QStringLiteral("Gostaria de personalizar este relatório agora ?"), QStringLiteral("Aviso"),
                   mb::YesNo + mb::IconQuestion) != MsgResult::Yes)
        return;
    if (!Session::current().administrator()) {
        ShowMessage(QStringLiteral("Somente o Administrador tem acesso a este recurso."));
        return;
    }
    // The seed templates ship in the program's folder, not in a zip of a Windows path.
    ShowMessage(QStringLiteral("Após as alterações é necessário \"Salvar\" o relatório para que obtenha êxito, em caso "
                               "de erro é possível adquirir os relatórios padrões do sistema que encontram-se dentro da "
                               "pasta ") +
                QDir::toNativeSeparators(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\Relatorios_Padrao"))));
    FormCatalog::instance().editReport(QStringLiteral("EtiquetaVendedor.rtm"));
}

void TFrmVendedor::DBEdit7Exit()
{
    if (!Editando())
        return;
    DBEdit7->UpdateRecord();
    cep_->postalCodeLeft();
}

void TFrmVendedor::ZERuCEP1BuscaEfetuada(bool encontrado, const QString& logradouro, const QString& bairro,
                                         const QString& complemento, const QString& ibge)
{
    cep_->apply(encontrado ? AddressLookup::Answer::Found : AddressLookup::Answer::NotFound,
                {logradouro, bairro, complemento, ibge});
}

void registerVendedorForm()
{
    FormCatalog::instance().add<TFrmVendedor>(QStringLiteral("Vendedores1"), QStringLiteral("TFrmVendedor"));
}

} // namespace zedmar
