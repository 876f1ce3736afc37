#include "registers/UTransportadora.h"

#include "registers/CidadeUF.h"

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

const QString kSemPermissao = QStringLiteral("Usuário sem permissão.");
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
    return s;
}

void aoSair(QWidget* widget, std::function<void()> handler)
{
    onExit(widget, std::move(handler));
}

/// Plates are typed in capitals, seven characters at most (the edit's own length follows the
/// column's, which is longer).
class Placa : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        input = input.toUpper().left(7);
        return Acceptable;
    }
};

const QStringList& colunasOrdem()
{
    static const QStringList list = {QStringLiteral("codtra"), QStringLiteral("nomtra"), QStringLiteral("raztra"),
                                     QStringLiteral("teltra"), QStringLiteral("celtra")};
    return list;
}

} // namespace

const QStringList& TFrmTransportadora::UFsVeiculo()
{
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
    TDM* dm = DM();
    TDataSource* ds = dm->DsTransportadora;
    // Until a carrier window has closed, a browsed carrier goes into edit only by F7 or "Alterar".
    if (!ds->property(kAutoEditLigado).toBool())
        ds->setAutoEdit(false);
    if (!transportadora()->Active())
        transportadora()->Open();
    if (!veiculo()->Active())
        veiculo()->Open();
    dm->DsVeiculo->setAutoEdit(true);

    // The masks the numbers are typed through; the row keeps the digits only.
    campo("CPFTRA")->setEditMask(QStringLiteral("999999999-99;0;"));
    campo("CNPTRA")->setEditMask(QStringLiteral("99.999.999/9999-99;0;_"));
    campo("CEPTRA")->setEditMask(QStringLiteral("99999-999;0;_"));
    campo("TELTRA")->setEditMask(QStringLiteral("(99)9999-9999;0;"));
    campo("FAXTRA")->setEditMask(QStringLiteral("(99)9999-9999;0;"));
    campo("CELTRA")->setEditMask(QStringLiteral("(999)9999-9999;0;"));

    cxButton9 = cxButton5;
    cxButton9->setObjectName(QStringLiteral("cxButton9"));
    Edit2 = Edit1;
    Edit2->setObjectName(QStringLiteral("Edit2"));
    PageControl1->setTabText(0, QStringLiteral("C&adastrar {F9}"));
    PageControl1->setTabText(PageControl1->indexOf(TabSheet2), QStringLiteral("&Consultar {F12}"));
    cxDBNavigator1->setToolTip(QStringLiteral("(+ Novo) (- Excluir) (Alterar) (Gravar) (Cancelar) "));

    auto edit = [this, ds](const QString& name, const QString& field, const QString& label) {
        auto* e = new TDBEdit(editArea(), name);
        e->setDataSource(ds);
        e->setDataField(field);
        addRow(label, e);
        return e;
    };

    // Identity
    cxDBCheckBox1 = new TDBCheckBox(editArea(), QStringLiteral("cxDBCheckBox1"));
    cxDBCheckBox1->setText(QStringLiteral("P. &Jurídica"));
    cxDBCheckBox1->ValueChecked = QStringLiteral("Jurídica");
    cxDBCheckBox1->ValueUnchecked = QStringLiteral("Física");
    cxDBCheckBox1->setDataSource(ds);
    cxDBCheckBox1->setDataField(QStringLiteral("TIPTRA"));
    addRow(QString(), cxDBCheckBox1);
    bind(cxDBCheckBox1, &QCheckBox::clicked, this, [this] { AjustaTipoPessoa(); });
    aoSair(cxDBCheckBox1, [this] {
        if (Editando())
            escreveTipo();
    });
    DBEdit2 = edit(QStringLiteral("DBEdit2"), QStringLiteral("NOMTRA"), QStringLiteral("Nome:"));
    DBEdit3 = edit(QStringLiteral("DBEdit3"), QStringLiteral("RAZTRA"), QStringLiteral("Razão Social:"));
    DBEdit4 = edit(QStringLiteral("DBEdit4"), QStringLiteral("NATTRA"), QStringLiteral("Naturalidade:"));
    DBEdit5 = edit(QStringLiteral("DBEdit5"), QStringLiteral("RGTRA"), QStringLiteral("RG:"));
    DBEdit5->setMaxLength(12);
    DBEdit19 = edit(QStringLiteral("DBEdit19"), QStringLiteral("CPFTRA"), QStringLiteral("CPF:"));
    DBEdit1 = edit(QStringLiteral("DBEdit1"), QStringLiteral("CODTRA"), QStringLiteral("Código:"));
    DBEdit1->setReadOnly(true);
    DBEdit1->setFocusPolicy(Qt::NoFocus);
    DBEdit6 = edit(QStringLiteral("DBEdit6"), QStringLiteral("IEFOR"), QStringLiteral("IE:"));
    DBEdit20 = edit(QStringLiteral("DBEdit20"), QStringLiteral("CNPTRA"), QStringLiteral("CNPJ:"));
    cxDBDateEdit1 = edit(QStringLiteral("cxDBDateEdit1"), QStringLiteral("ADMTRA"), QStringLiteral("Data de Admissão:"));
    cxDBDateEdit1->setReadOnly(true);
    cxDBDateEdit1->setFocusPolicy(Qt::NoFocus);
    aoSair(DBEdit19, [this] {
        if (Editando())
            ValidaCPF(DBEdit19->UnmaskedText(), DBEdit19);
    });
    aoSair(DBEdit20, [this] {
        if (Editando())
            ValidaCNPJ(DBEdit20->UnmaskedText(), DBEdit20);
    });

    // Address
    DBEdit12 = edit(QStringLiteral("DBEdit12"), QStringLiteral("CEPTRA"), QStringLiteral("CEP:"));
    cep_ = new AddressLookup(this, transportadora(), {"CEPTRA", "ENDTRA", "BAITRA", "COMTRA", "CODCID"});
    cep_->beforeCity = [] { ReleCidades(); };
    aoSair(DBEdit12, [this] { cep_->postalCodeLeft(); });
    DBEdit7 = edit(QStringLiteral("DBEdit7"), QStringLiteral("ENDTRA"), QStringLiteral("Endereço:"));
    DBEdit8 = edit(QStringLiteral("DBEdit8"), QStringLiteral("NUMTRA"), QStringLiteral("Número:"));
    DBEdit9 = edit(QStringLiteral("DBEdit9"), QStringLiteral("COMTRA"), QStringLiteral("Complemento:"));
    DBEdit10 = edit(QStringLiteral("DBEdit10"), QStringLiteral("BAITRA"), QStringLiteral("Bairro:"));
    auto* cidadeRow = new QWidget(editArea());
    cidadeRow->setObjectName(QStringLiteral("PanelCidade"));
    auto* cidadeLayout = new QHBoxLayout(cidadeRow);
    cidadeLayout->setContentsMargins(0, 0, 0, 0);
    DBLookupComboBox1 = new TDBLookupComboBox(cidadeRow, QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setListSource(dm->DsCidade);
    DBLookupComboBox1->setKeyField(QStringLiteral("CODCID"));
    DBLookupComboBox1->setListField(QStringLiteral("NOMCID"));
    DBLookupComboBox1->setDataSource(ds);
    DBLookupComboBox1->setDataField(QStringLiteral("CODCID"));
    cidadeLayout->addWidget(DBLookupComboBox1, 1);
    ComboBoxUF = new TCidadeUF(cidadeRow, QStringLiteral("ComboBoxUF"), ds, QStringLiteral("CODCID"));
    cidadeLayout->addWidget(ComboBoxUF);
    cxButton1 = new QPushButton(QStringLiteral("..."), cidadeRow);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton1->setToolTip(QStringLiteral("Consulta Cidade"));
    cidadeLayout->addWidget(cxButton1);
    bind(cxButton1, &QPushButton::clicked, this, [this] {
        flagCidade_ = QStringLiteral("S");
        FormCatalog::instance().openItem(QStringLiteral("Cidades1"));
    });
    addRow(QStringLiteral("Cidade:"), cidadeRow);
    DBEdit11 = edit(QStringLiteral("DBEdit11"), QStringLiteral("EMATRA"), QStringLiteral("Email:"));
    DBEdit13 = edit(QStringLiteral("DBEdit13"), QStringLiteral("TELTRA"), QStringLiteral("Telefone:"));
    DBEdit14 = edit(QStringLiteral("DBEdit14"), QStringLiteral("FAXTRA"), QStringLiteral("Fax:"));
    DBEdit15 = edit(QStringLiteral("DBEdit15"), QStringLiteral("CELTRA"), QStringLiteral("Celular:"));
    DBMemo1 = new TDBMemo(editArea(), QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(ds);
    DBMemo1->setDataField(QStringLiteral("OBSTRA"));
    DBMemo1->setMaximumHeight(80);
    // Its Enter goes back to the mobile number (FormKeyDown), not on to the next field.
    DBMemo1->setProperty(KeyNavigation::KeepsEnter, true);
    addRow(QStringLiteral("Observação:"), DBMemo1);

    // Whatever moved the cursor (a deletion, a search, another window), the carrier shows the
    // identity fields of its own kind.
    for (auto sinal : {&TDataSource::recordMoved, &TDataSource::dataChanged})
        connect(ds, sinal, this, [this] {
            if (!Editando())
                AjustaTipoPessoa();
        });

    // The carrier's navigator buttons with operations of this form run them; the others the template's.
    auto templateButtons = cxDBNavigator1->OnButtonClick;
    cxDBNavigator1->OnButtonClick = [this, templateButtons](int button, bool& handled) {
        handled = true;
        switch (button) {
        case TDBNavigator::nbFirst:
        case TDBNavigator::nbPrior:
        case TDBNavigator::nbNext:
        case TDBNavigator::nbLast: NavegaTransportadora(button); break;
        case TDBNavigator::nbCancel: CancelaTransportadora(); break;
        default: templateButtons(button, handled); break;
        }
    };

    // Vehicles tab
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    auto* vLayout = new QVBoxLayout(TabSheet3);
    auto* vForm = new QFormLayout;
    DBEdit16 = new TDBEdit(TabSheet3, QStringLiteral("DBEdit16"));
    DBEdit16->setDataSource(dm->DsVeiculo);
    DBEdit16->setDataField(QStringLiteral("PLACAVEI"));
    DBEdit16->setMaxLength(7);
    DBEdit16->setValidator(new Placa(DBEdit16));
    vForm->addRow(QStringLiteral("Placa:"), DBEdit16);
    DBComboBox1 = new TDBComboBox(TabSheet3, QStringLiteral("DBComboBox1"));
    DBComboBox1->setItems(UFsVeiculo());
    DBComboBox1->setDataSource(dm->DsVeiculo);
    DBComboBox1->setDataField(QStringLiteral("UFVEI"));
    vForm->addRow(QStringLiteral("UF:"), DBComboBox1);
    DBEdit17 = new TDBEdit(TabSheet3, QStringLiteral("DBEdit17"));
    DBEdit17->setDataSource(dm->DsVeiculo);
    DBEdit17->setDataField(QStringLiteral("ANTTVEI"));
    DBEdit17->setToolTip(QStringLiteral("Registro Nacional de Transporte de Carga"));
    vForm->addRow(QStringLiteral("RNTC:"), DBEdit17);
    vLayout->addLayout(vForm);
    GroupBox6 = new QGroupBox(TabSheet3);
    GroupBox6->setObjectName(QStringLiteral("GroupBox6"));
    auto* nav2Layout = new QHBoxLayout(GroupBox6);
    cxDBNavigator2 = new TDBNavigator(GroupBox6, QStringLiteral("cxDBNavigator2"));
    cxDBNavigator2->setDataSource(dm->DsVeiculo);
    cxDBNavigator2->setVisibleButtons({TDBNavigator::nbFirst, TDBNavigator::nbPrior, TDBNavigator::nbNext,
                                       TDBNavigator::nbLast, TDBNavigator::nbInsert, TDBNavigator::nbDelete,
                                       TDBNavigator::nbEdit, TDBNavigator::nbPost, TDBNavigator::nbCancel});
    cxDBNavigator2->setHint(TDBNavigator::nbFirst, QStringLiteral("Primeiro"));
    cxDBNavigator2->setHint(TDBNavigator::nbPrior, QStringLiteral("Anterior"));
    cxDBNavigator2->setHint(TDBNavigator::nbNext, QStringLiteral("Próximo"));
    cxDBNavigator2->setHint(TDBNavigator::nbLast, QStringLiteral("Último"));
    cxDBNavigator2->setHint(TDBNavigator::nbInsert, QStringLiteral("Novo {F5}"));
    cxDBNavigator2->setHint(TDBNavigator::nbDelete, QStringLiteral("Excluir {F8}"));
    cxDBNavigator2->setHint(TDBNavigator::nbEdit, QStringLiteral("Alterar {F7}"));
    cxDBNavigator2->setHint(TDBNavigator::nbPost, QStringLiteral("Gravar {F6}"));
    cxDBNavigator2->setHint(TDBNavigator::nbCancel, QStringLiteral("Cancelar {Esc}"));
    cxDBNavigator2->OnButtonClick = [this](int button, bool& handled) {
        handled = true;
        TADOQuery* v = veiculo();
        switch (button) {
        case TDBNavigator::nbFirst:
        case TDBNavigator::nbPrior:
        case TDBNavigator::nbNext:
        case TDBNavigator::nbLast:
            // A pending edit is dropped; the navigator itself then moves.
            if (veiculoEditando())
                v->Cancel();
            handled = false;
            break;
        case TDBNavigator::nbInsert: InsereVeiculo(); break;
        case TDBNavigator::nbDelete: ExcluiVeiculo(); break;
        case TDBNavigator::nbEdit:
            if (!v->IsEmpty() && !veiculoEditando())
                v->Edit();
            break;
        case TDBNavigator::nbPost: GravaVeiculo(); break;
        case TDBNavigator::nbCancel:
            if (veiculoEditando())
                v->Cancel();
            break;
        default: break;
        }
    };
    nav2Layout->addWidget(cxDBNavigator2);
    nav2Layout->addStretch(1);
    vLayout->addWidget(GroupBox6);
    RxDBGrid1 = new TDBGrid(TabSheet3, QStringLiteral("RxDBGrid1"));
    RxDBGrid1->setReadOnly(true);
    RxDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    RxDBGrid1->setDataSource(dm->DsVeiculo);
    RxDBGrid1->setColumns({TColumn{QStringLiteral("PLACAVEI"), QStringLiteral("Placa"), 0, true},
                           TColumn{QStringLiteral("UFVEI"), QStringLiteral("UF"), 0, true},
                           TColumn{QStringLiteral("ANTTVEI"), QStringLiteral("RNTC"), 0, true}});
    vLayout->addWidget(RxDBGrid1, 1);
    PageControl1->insertTab(1, TabSheet3, QStringLiteral("&Veículos {F11}"));

    // Search tab: the caption, the "anywhere" box and the sorting titles.
    if (auto* row = qobject_cast<QHBoxLayout*>(Edit2->parentWidget()->layout())) {
        auto* label = new QLabel(QStringLiteral("Descrição:"), Edit2->parentWidget());
        row->insertWidget(0, label);
        cxCheckBox1 = new QCheckBox(QStringLiteral("Consulta Apro&ximada"), Edit2->parentWidget());
        cxCheckBox1->setObjectName(QStringLiteral("cxCheckBox1"));
        row->insertWidget(2, cxCheckBox1);
        bind(cxCheckBox1, &QCheckBox::clicked, this, [this] { Edit2->setFocus(); });
    }
    bind(RxDBGrid2->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { OrdenaLista(c); });

    abaAnterior_ = PageControl1->currentIndex();
    bind(PageControl1, &QTabWidget::currentChanged, this, [this](int index) { tabChanged(index); });

    setFirstEdit(DBEdit2);
    setDescriptionEdit(DBEdit2);
    finishCreate();
    AjustaTipoPessoa();
}

bool TFrmTransportadora::semPermissao() const
{
    return !Session::current().allows(QStringLiteral("TRANSPORTADORA2"));
}

bool TFrmTransportadora::veiculoEditando() const
{
    const TDataSetState st = veiculo()->State();
    return st == dsEdit || st == dsInsert;
}

void TFrmTransportadora::resizeEvent(QResizeEvent* event)
{
    TRegisterForm::resizeEvent(event);
    if (!RxDBGrid1)
        return;
    const int gridWidth = width() - 70;
    const double fractions[] = {.2, .1, .4};
    for (int i = 0; i < 3; ++i)
        RxDBGrid1->setColumnWidth(i, int(std::lround(gridWidth * fractions[i])));
}

void TFrmTransportadora::AjustaTipoPessoa()
{
    const bool juridica = cxDBCheckBox1->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(DBEdit3), static_cast<QWidget*>(DBEdit6), static_cast<QWidget*>(DBEdit20)})
        editForm()->setRowVisible(w, juridica);
    for (QWidget* w : {static_cast<QWidget*>(DBEdit5), static_cast<QWidget*>(DBEdit19), static_cast<QWidget*>(DBEdit4)})
        editForm()->setRowVisible(w, !juridica);
}

void TFrmTransportadora::CheckRequired()
{
    if (transportadora()->State() == dsEdit && semPermissao()) {
        CancelaEdicao();
        AtualizaStatus();
        Refuse(kSemPermissao);
    }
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
    RecusaDuplicado(QStringLiteral("NOMTRA"), QStringLiteral("Nome já existente!"), DBEdit2);
    RecusaDuplicado(QStringLiteral("CNPTRA"), QStringLiteral("CNPJ já existente!"), DBEdit20);
    RecusaDuplicado(QStringLiteral("CPFTRA"), QStringLiteral("CPF já existente!"), DBEdit19);
}

void TFrmTransportadora::DoInsert()
{
    AjustaTipoPessoa();
    if (Editando())
        GravaRegistro();
    transportadora()->Append();
    campo("ADMTRA")->setValue(Clock::today());
    AjustaTipoPessoa();
    cxDBCheckBox1->setFocus();
    AtualizaStatus();
}

void TFrmTransportadora::GuardDeleteBefore()
{
    if (semPermissao()) {
        CancelaEdicao();
        AtualizaStatus();
        Refuse(kSemPermissao);
    }
}

void TFrmTransportadora::DoDelete()
{
    // The vehicles belong to their carrier: they go with it, in one transaction, so that no
    // vehicle is left pointing at a carrier that no longer exists.
    TADOQuery* q = transportadora();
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
    if (veiculo()->Active())
        veiculo()->Refresh();
}

void TFrmTransportadora::AfterDeleteBox(bool)
{
    AjustaTipoPessoa();
}

void TFrmTransportadora::CancelaTransportadora()
{
    CancelaEdicao();
    AjustaTipoPessoa();
    AtualizaStatus();
}

void TFrmTransportadora::NavegaTransportadora(int button)
{
    CancelaEdicao();
    TADOQuery* q = transportadora();
    switch (button) {
    case TDBNavigator::nbFirst: q->First(); break;
    case TDBNavigator::nbPrior: q->Prior(); break;
    case TDBNavigator::nbNext: q->Next(); break;
    case TDBNavigator::nbLast: q->Last(); break;
    default: break;
    }
    AjustaTipoPessoa();
    AtualizaStatus();
}

void TFrmTransportadora::GravaVeiculo()
{
    TADOQuery* v = veiculo();
    if (v->State() == dsEdit && semPermissao()) {
        v->Cancel();
        Refuse(kSemPermissao);
    }
    if (!veiculoEditando())
        return;
    TADOQuery* q = transportadora();
    if (!q->Active() || q->IsEmpty() || campo("CODTRA")->IsNull())
        Refuse(QStringLiteral("É necessário ter uma transportadora cadastrada."));
    DM()->DsVeiculo->notifyUpdateData();
    if (v->FieldByName(QStringLiteral("CODTRA"))->IsNull())
        v->FieldByName(QStringLiteral("CODTRA"))->setAsInteger(campo("CODTRA")->AsInteger());
    v->Post();
}

void TFrmTransportadora::InsereVeiculo()
{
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
    if (semPermissao()) {
        if (veiculoEditando())
            v->Cancel();
        Refuse(kSemPermissao);
    }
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

void TFrmTransportadora::tabChanged(int index)
{
    QWidget* anterior = PageControl1->widget(abaAnterior_);
    QWidget* atual = PageControl1->widget(index);
    abaAnterior_ = index;
    if (anterior == TabSheet2 && atual != TabSheet2)
        AjustaTipoPessoa();
    if (atual == TabSheet2 && anterior != TabSheet2)
        TabSheet2Enter();
}

void TFrmTransportadora::TabSheet1Show()
{
    AjustaTipoPessoa();
    TRegisterForm::TabSheet1Show();
}

void TFrmTransportadora::TabSheet2Enter()
{
    // The template calls this for the second tab, which here is the vehicles' one.
    if (PageControl1->currentWidget() != TabSheet2)
        return;
    for (int i = 0; i < radios.size(); ++i)
        if (radios.at(i)->isChecked())
            for (const SearchColumn& c : s_.searchColumns)
                if (c.radioName == radios.at(i)->objectName())
                    rememberedSearchColumns().insert(objectName(), c.column);
    TRegisterForm::TabSheet2Enter();
}

bool TFrmTransportadora::searchContains() const
{
    return cxCheckBox1 && cxCheckBox1->isChecked();
}

void TFrmTransportadora::filtra(const QString& orderLine)
{
    TADOQuery* q = transportadora();
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(QStringLiteral("select * from transportadora"));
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
    const QString field = s_.gridColumns.at(column).field;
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
    flagCidade_ = QStringLiteral("N");
}

void TFrmTransportadora::reabre(const QString& orderLine)
{
    TADOQuery* q = transportadora();
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(QStringLiteral("select * from transportadora"));
    q->SQL.Add(orderLine);
    q->Open();
}

void TFrmTransportadora::FormDeactivate()
{
    if (fechando_ || flagCidade_ != QLatin1String("N"))
        return;
    TRegisterForm::FormDeactivate();
}

void TFrmTransportadora::FormClose(TCloseAction& action)
{
    fechando_ = true;
    DM()->DsTransportadora->setAutoEdit(true);
    DM()->DsTransportadora->setProperty(kAutoEditLigado, true);
    // Nothing half-typed stays pending in the shared queries once the window is gone.
    if (veiculoEditando())
        veiculo()->Cancel();
    CancelaEdicao();
    if (flagCidade_ == QLatin1String("N"))
        reabre(QStringLiteral("order by transportadora.nomtra"));
    action = caFree;
}

void TFrmTransportadora::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
        return;
    }
    QWidget* focus = QApplication::focusWidget();
    QWidget* aba = PageControl1->currentWidget();
    if (focus == RxDBGrid2 && key == Qt::Key_Delete) {
        Excluir(true);
        return;
    }
    switch (key) {
    case Qt::Key_F12:
        if (Editando())
            Refuse(kGravarAntes);
        mostraAba(TabSheet2);
        return;
    case Qt::Key_F9: mostraAba(TabSheet1); return;
    case Qt::Key_F11:
        if (Editando())
            Refuse(kGravarAntes);
        mostraAba(TabSheet3);
        return;
    default: break;
    }
    if (aba == TabSheet2) {
        if (key == Qt::Key_Escape)
            Edit2->setFocus();
        return;
    }
    if (aba == TabSheet3) {
        TADOQuery* v = veiculo();
        switch (key) {
        case Qt::Key_F5: InsereVeiculo(); break;
        case Qt::Key_F6:
            if (veiculoEditando())
                GravaVeiculo();
            break;
        case Qt::Key_F7:
            if (!v->IsEmpty() && !veiculoEditando())
                v->Edit();
            break;
        case Qt::Key_F8: ExcluiVeiculo(); break;
        case Qt::Key_Escape:
            if (veiculoEditando())
                v->Cancel();
            break;
        default: break;
        }
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter in the mobile number saves a new carrier; in the notes it goes back there.
        if (focus == DBEdit15 && transportadora()->State() == dsInsert) {
            DBEdit15->UpdateRecord();
            key = 0;
            GravaRegistro();
            return;
        }
        if (focus == DBMemo1) {
            key = 0;
            DBEdit15->setFocus();
        }
        return;
    }
    switch (key) {
    case Qt::Key_F5: Inserir(); break;
    case Qt::Key_F6:
        if (Editando())
            GravaRegistro();
        break;
    case Qt::Key_F7: Alterar(); break;
    case Qt::Key_F8: Excluir(); break;
    case Qt::Key_Escape: CancelaTransportadora(); break;
    default: break;
    }
}

void registerTransportadoraForm()
{
    FormCatalog::instance().add<TFrmTransportadora>(QStringLiteral("ransportadora1"), QStringLiteral("TFrmTransportadora"));
}

} // namespace zedmar
