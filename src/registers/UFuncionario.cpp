/*
 * Builds and runs the employee register form on top of TRegisterForm. The constructor lays out the
 * edit tab, a working-hours tab and the search tab. It then wires the keys, the field-exit checks,
 * the postal-code lookup and a data-source state hook, and ends with finishCreate and the column
 * alignment. All reads and writes go through DM()->QuFuncionario, and the weekday time columns are
 * built from kDias plus the suffix in kHorarios. DoInsert and leaving the hours tab run the name,
 * CPF and duplicate checks themselves before posting. The search rewrites the query's SQL with a
 * bound filter, and the card print pairs the employees two to a row in memory for the report.
 */
#include "registers/UFuncionario.h"

#include "registers/CidadeUF.h"
#include "registers/PessoaRows.h"

#include "platform/forms/FormCatalog.h"
#include "platform/services/AddressLookup.h"
#include "app/Funcoes.h"
#include "data/Cidades.h"
#include "data/DM.h"
#include "platform/core/Clock.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Parameters.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBCheckBox.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/net/HttpClient.h"
#include "platform/print/DataSetRowSource.h"
#include "platform/print/Report.h"
#include "platform/services/Session.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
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
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zedmar {

namespace {

// Used by CheckRequired and TabSheet3Exit; DoInsert passes its own wording, which ends in a
// period.
const QString kNome = QStringLiteral("Informe o Nome do Funcionário!");
// The template ImprimeCartao tries first; defineLayoutCartao builds the card only when this file
// cannot be loaded.
const QString kCartao = QStringLiteral("c:\\Zedmar\\relatorios\\FuncionarioCartao.rtm");

// The four kinds of time: the daily default column, the weekday suffix, the prompt's word.
struct Horario {
    const char* diario;
    // The entry kind's suffix is empty, so Monday's four columns are "SEG", "SEGI", "SEGF" and
    // "SEGS".
    const char* sufixo;
    const char* nome;
};
// The index into this array is the `kind` of CopiaHorario, and index k is placed in grid column k
// + 1 of both groups.
const Horario kHorarios[4] = {{"HORAENTRADA", "", "ENTRADA"},
                              {"INTERVALOENTRADA", "I", "INÍCIO DE INTERVALO"},
                              {"INTERVALOSAIDA", "F", "FIM DE INTERVALO"},
                              {"HORASAIDA", "S", "SAÍDA"}};
// Index d is grid row d + 1 and the `row` of LimpaHorario; CopiaHorario sets days 5 and 6 to
// midnight instead of copying to them.
const char* const kDias[7] = {"SEG", "TER", "QUA", "QUI", "SEX", "SAB", "DOM"};
const char* const kDiasCaption[7] = {"Segunda:", "Terça:", "Quarta:", "Quinta:", "Sexta:", "Sábado:", "Domingo:"};
// One clear button per day, in kDias order; the names are used as they stand.
const char* const kLimpar[7] = {"cxButton2", "cxButton3", "cxButton6", "cxButton7", "cxButton8", "cxButton9", "cxButton10"};

// The base form reads these settings in its constructor: query, table, search radios, order lines,
// duplicate check and grid.
RegisterSettings funcionarioSettings()
{
    RegisterSettings s;
    s.caption = QStringLiteral("Funcionário");
    s.query = DM()->QuFuncionario;
    s.source = DM()->DsFuncionario;
    s.table = QStringLiteral("funcionario");
    s.variant = RegisterVariant::Description;
    s.searchColumns = {{QStringLiteral("RadioButton1"), QStringLiteral("Códig&o"), QStringLiteral("codfun")},
                       {QStringLiteral("RadioButton2"), QStringLiteral("&Nome"), QStringLiteral("nomfun")},
                       {QStringLiteral("RadioButton3"), QStringLiteral("CPF"), QStringLiteral("cpffun")}};
    // Index 1 is "nomfun", which matches the initial campoBusca_ and the radio that criaConsulta
    // checks.
    s.defaultSearch = 1;
    s.searchOrderLine = QStringLiteral("order by funcionario.nomfun");
    s.restoreOrderLine = QStringLiteral("order by funcionario.nomfun");
    s.restoreOnDeactivate = false;
    s.deleteText = QStringLiteral("Confirma exclusão ?");
    s.deleteCaption = QStringLiteral("Atenção");
    s.duplicateColumn = QStringLiteral("nomfun");
    s.keyColumn = QStringLiteral("CODFUN");
    s.duplicateMessage = QStringLiteral("Nome já existente!");
    // OrdenaLista maps grid columns 0 to 2 to codfun, nomfun and telfun, so this order must stay
    // in step with it.
    s.gridColumns = {{QStringLiteral("CODFUN"), QStringLiteral("Código"), .06},
                     {QStringLiteral("NOMFUN"), QStringLiteral("Nome"), .5},
                     {QStringLiteral("TELFUN"), QStringLiteral("Telefone"), .11},
                     {QStringLiteral("CELFUN"), QStringLiteral("Celular"), .11}};
    s.helpPage = QStringLiteral("funcionario.mp4");
    // Both rights name FUNCIONARIO2, the same session key that permissao() reads; ChecaPermissao
    // checks rights().edit.
    s.rights = {.edit = "FUNCIONARIO2", .remove = "FUNCIONARIO2"};
    // The employees' group of forms reads a reference width of 1024 as 1280 x 720.
    s.scaleRule = ScaleRule::Wide1024;
    return s;
}

// Every call returns the data module's shared query, so the form's editing state is that query's
// state.
TADOQuery* q() { return DM()->QuFuncionario; }
// Field names are converted from Latin-1; all the names passed in here are plain ASCII.
TField* campo(const char* name) { return q()->FieldByName(QString::fromLatin1(name)); }

TDBEdit* dbEdit(QWidget* parent, const QString& name, const QString& field)
{
    return new TDBEdit(parent, name, DM()->DsFuncionario, field);
}

void aoSair(QWidget* widget, std::function<void()> handler)
{
    onExit(widget, std::move(handler));
}

} // namespace

TFrmFuncionario::TFrmFuncionario(QWidget* owner)
    : TRegisterForm(owner, QStringLiteral("FrmFuncionario"), funcionarioSettings()),
      FuncionarioCartao(std::make_unique<print::Report>())
{
    // Auto-edit is turned off here, and TabSheet3Exit and FormClose set it back to false, because
    // the data source is shared beyond this form.
    TDM* dm = DM();
    // The edit tab edits explicitly (F7); only the working-hours tab lets typing start an edit.
    dm->DsFuncionario->setAutoEdit(false);
    // The city query is opened only when it is closed; an active one is left as it is.
    if (!dm->QuCidade->Active())
        dm->QuCidade->Open();
    // The display formats are set on the shared query's fields, so they stay on those fields after
    // this form closes.
    q()->FieldByName(QStringLiteral("COMISSAOFUN"))->setDisplayFormat(QStringLiteral("% 0.0"));
    q()->FieldByName(QStringLiteral("DESFUN"))->setDisplayFormat(QStringLiteral("% 0.00"));
    q()->FieldByName(QStringLiteral("PERCENTUALHORA"))->setDisplayFormat(QStringLiteral("% 0.0"));
    PageControl1->setTabText(0, QStringLiteral("C&adastrar {F9}"));
    // The search tab's index is looked up because criaHorarios inserts its tab at index 1
    // afterwards. Tab 0 stays the edit tab.
    PageControl1->setTabText(PageControl1->indexOf(TabSheet2), QStringLiteral("&Consultar {F12}"));

    criaCadastro();
    criaHorarios();
    criaConsulta();
    bind(cxButton1, &QPushButton::clicked, this, [] { FormCatalog::instance().openItem(QStringLiteral("Cidades1")); });
    aoSair(DBEdit19, [this] { ValidaCPF(); });
    // The first column is the postal code. The others are the columns the lookup writes, ending
    // with the city code.
    cep_ = new AddressLookup(this, q(), {"CEPFUN", "ENDFUN", "BAIFUN", "COMFUN", "CODCID"});
    // The lookup runs ReleCidades before it handles the city.
    cep_->beforeCity = [] { ReleCidades(); };
    aoSair(DBEdit12, [this] { DBEdit12Exit(); });
    // The enter and exit handlers of the hours tab: enter may turn on auto-edit, and exit saves.
    onPage(
        TabSheet3, [this] { TabSheet3Enter(); }, [this] { TabSheet3Exit(); });
    // An empty admission date shows today as soon as the employee is edited or inserted.
    bind(dm->DsFuncionario, &TDataSource::stateChanged, this, [this] { dataAdmissao(); });
    criaTeclas();

    finishCreate();
    // Runs after finishCreate, because the day labels' widths are read from their final fonts.
    alinhaHorarios();
}

void TFrmFuncionario::criaCadastro()
{
    // The masks keep the digits only in the row.
    QWidget* area = editArea();
    TDataSource* ds = DM()->DsFuncionario;
    // Each row binds its edit to DsFuncionario and stores the new edit through the pointer given
    // last.
    FormRows rows(area, editForm(), ds);
    rows.add({
        {"DBEditDATFUN", "Admissão:", "DATFUN", {}, &DBEditDATFUN},
        {"DBEditNOMFUN", "Nome:", "NOMFUN", {}, &DBEditNOMFUN},
        {"DBEditNATUFUN", "Natural:", "NATUFUN", {}, &DBEditNATUFUN},
        {"DBEditRGFUN", "RG:", "RGFUN", {}, &DBEditRGFUN},
        {"DBEdit19", "CPF:", "CPFFUN", masked("999999999-99;0;"), &DBEdit19},
        {"DBEditESTAFUN", "Civil:", "ESTAFUN", {}, &DBEditESTAFUN},
        {"DBEditDATNFUN", "Nasc.:", "DATNFUN", {}, &DBEditDATNFUN},
        {"DBEditFILIPFUN", "Pai:", "FILIPFUN", {}, &DBEditFILIPFUN},
        {"DBEditFILIMFUN", "Mãe:", "FILIMFUN", {}, &DBEditFILIMFUN},
        {"DBEditCODFUN", "Código:", "CODFUN", readOnly(), &DBEditCODFUN},
    });
    DBCheckBox1 = new TDBCheckBox(area, QStringLiteral("DBCheckBox1"));
    DBCheckBox1->setText(QStringLiteral("Inativo"));
    DBCheckBox1->setDataSource(ds);
    DBCheckBox1->setDataField(QStringLiteral("INATIVO"));
    // The check box goes between the code row and the postal-code block, so the edit tab's order
    // follows the calls.
    addRow(QString(), DBCheckBox1);
    rows.add({
        {"DBEdit12", "CEP:", "CEPFUN", masked("99999-999;0;"), &DBEdit12},
        {"DBEditENDFUN", "Endereço:", "ENDFUN", {}, &DBEditENDFUN},
        {"DBEditNUMFUN", "Número:", "NUMFUN", {}, &DBEditNUMFUN},
        {"DBEditCOMFUN", "Compl.:", "COMFUN", {}, &DBEditCOMFUN},
        {"DBEditBAIFUN", "Bairro:", "BAIFUN", {}, &DBEditBAIFUN},
    });
    // The city lookup, the state display and the button, created under the first three names and
    // stored through the matching pointers, all bound to CODCID.
    addCidade(rows, {"DBLookupComboBox1", "DBLookupComboBox2", "cxButton1"}, "CODCID",
              {&DBLookupComboBox1, &DBLookupComboBox2, &cxButton1});
    rows.add({
        {"DBEditTELFUN", "Telefone:", "TELFUN", masked("(99)9999-9999;0;"), &DBEditTELFUN},
        {"DBEditFAXFUN", "Fax:", "FAXFUN", masked("(99)9999-9999;0;"), &DBEditFAXFUN},
        {"DBEditCELFUN", "Celular:", "CELFUN", masked("(999)9999-9999;0;"), &DBEditCELFUN},
        {"DBEditEMAIL", "E-Mail:", "EMAIL", {}, &DBEditEMAIL},
        {"DBEditNUMPISFUN", "PIS Nº:", "NUMPISFUN", {}, &DBEditNUMPISFUN},
        {"DBEditBANPISFUN", "Banco:", "BANPISFUN", {}, &DBEditBANPISFUN},
        {"DBEditDATPISFUN", "Cadastro:", "DATPISFUN", {}, &DBEditDATPISFUN},
        {"DBEditFUNCAOFUN", "Função:", "FUNCAOFUN", {}, &DBEditFUNCAOFUN},
        {"DBEditCPPSFUN", "Nº CPPS:", "CPPSFUN", {}, &DBEditCPPSFUN},
        {"DBEditSERIEFUN", "Série:", "SERIEFUN", {}, &DBEditSERIEFUN},
        {"DBEditNACIFUN", "Nacionalidade:", "NACIFUN", {}, &DBEditNACIFUN},
        {"DBEditTITUFUN", "Título de Eleitor:", "TITUFUN", {}, &DBEditTITUFUN},
        {"DBEditCOMISSAOFUN", "Comissão (O.S):", "COMISSAOFUN", {}, &DBEditCOMISSAOFUN},
        {"DBEditDESFUN", "INSS:", "DESFUN", {}, &DBEditDESFUN},
        {"DBEditSALAFAMIFUN", "Salário Família:", "SALAFAMIFUN", {}, &DBEditSALAFAMIFUN},
        {"DBEditSALFUN", "Salário:", "SALFUN", {}, &DBEditSALFUN},
    });
    setFirstEdit(DBEditNOMFUN);
    setDescriptionEdit(DBEditNOMFUN);

    // The card button sits beside the navigator, in its frame.
    cxDBNavigator1Cartao = new QToolButton(GroupBox5);
    cxDBNavigator1Cartao->setObjectName(QStringLiteral("cxDBNavigator1Cartao"));
    cxDBNavigator1Cartao->setText(QStringLiteral("Cartão"));
    cxDBNavigator1Cartao->setToolTip(QStringLiteral("Imprimir Cartão {F1}"));
    // The card button is inserted only when the navigator frame uses a horizontal layout, at
    // position 1, right after its first item; otherwise it is only a child of the frame.
    if (auto* nav = qobject_cast<QHBoxLayout*>(GroupBox5->layout()))
        nav->insertWidget(1, cxDBNavigator1Cartao);
    bind(cxDBNavigator1Cartao, &QToolButton::clicked, this, [this] { ImprimeCartao(); });
}

namespace {

// The daily hours and the seven weekdays share one set of columns (entry, interval start,
// interval end, exit, the clear button), aligned under their titles; the time edits keep the
// width of a time and the tab's free space stays below.
QGridLayout* gradeHorarios(QGroupBox* box)
{
    // The titles fill row 0, columns 1 to 4. Column 0 holds the day labels, column 5 the clear
    // button, and the stretch in column 6 takes the spare width.
    const char* rotulos[4] = {"Entrada", "Início de Intervalo", "Fim de Intervalo", "Horário de Saída"};
    auto* grade = new QGridLayout(box);
    for (int k = 0; k < 4; ++k)
        grade->addWidget(new QLabel(QString::fromUtf8(rotulos[k]), box), 0, k + 1);
    grade->setColumnStretch(6, 1);
    return grade;
}

TDBEdit* horario(QWidget* parent, const QString& name, const QString& column)
{
    TDBEdit* e = dbEdit(parent, name, column);
    e->setAlignment(Qt::AlignCenter);
    // Twice the width of "00:00:00" in the edit's own font, so the edit follows the font's
    // scaling.
    e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) * 2);
    return e;
}

QPushButton* botaoLimpar(QWidget* parent, const QString& name)
{
    auto* b = new QPushButton(QStringLiteral("X"), parent);
    b->setObjectName(name);
    b->setToolTip(QStringLiteral("Excluir Horário"));
    return b;
}

} // namespace

void TFrmFuncionario::criaHorarios()
{
    // Created without a parent; insertTab at the end of this method gives it the tab widget.
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    auto* horas = new QVBoxLayout(TabSheet3);
    GroupBox7 = new QGroupBox(TabSheet3);
    GroupBox7->setObjectName(QStringLiteral("GroupBox7"));
    QGridLayout* diario = gradeHorarios(GroupBox7);
    diario->addWidget(new QLabel(QStringLiteral("Diário:"), GroupBox7), 1, 0);
    // The addresses of the four members, so the loop can fill them; their names run dxDBTimeEdit2
    // to dxDBTimeEdit5 from k + 2.
    TDBEdit** diarios[4] = {&dxDBTimeEdit2, &dxDBTimeEdit3, &dxDBTimeEdit4, &dxDBTimeEdit5};
    for (int k = 0; k < 4; ++k) {
        *diarios[k] = horario(GroupBox7, QStringLiteral("dxDBTimeEdit%1").arg(k + 2), QString::fromLatin1(kHorarios[k].diario));
        diario->addWidget(*diarios[k], 1, k + 1);
        // Leaving a daily time offers to copy it to the weekdays; k is captured by value as the
        // kind.
        aoSair(*diarios[k], [this, k] { CopiaHorario(k); });
    }
    cxButton11 = botaoLimpar(GroupBox7, QStringLiteral("cxButton11"));
    diario->addWidget(cxButton11, 1, 5);
    // Row 7 is the daily row in LimpaHorario.
    bind(cxButton11, &QPushButton::clicked, this, [this] { LimpaHorario(7); });
    horas->addWidget(GroupBox7);

    GroupBox8 = new QGroupBox(QStringLiteral("Horário de Trabalho Diário"), TabSheet3);
    GroupBox8->setObjectName(QStringLiteral("GroupBox8"));
    QGridLayout* semana = gradeHorarios(GroupBox8);
    for (int d = 0; d < 7; ++d) {
        semana->addWidget(new QLabel(QString::fromUtf8(kDiasCaption[d]), GroupBox8), d + 1, 0);
        for (int k = 0; k < 4; ++k) {
            // For example, d = 0 and k = 1 give "SEG" + "I" = "SEGI"; the edit is named
            // "dxDBTimeEditSEGI" and is stored in horarios under "SEGI".
            const QString column = QString::fromLatin1(kDias[d]) + QString::fromLatin1(kHorarios[k].sufixo);
            TDBEdit* e = horario(GroupBox8, QStringLiteral("dxDBTimeEdit") + column, column);
            horarios.insert(column, e);
            semana->addWidget(e, d + 1, k + 1);
        }
        QPushButton* b = botaoLimpar(GroupBox8, QString::fromLatin1(kLimpar[d]));
        semana->addWidget(b, d + 1, 5);
        limpar.append(b);
        bind(b, &QPushButton::clicked, this, [this, d] { LimpaHorario(d); });
    }
    horas->addWidget(GroupBox8);
    auto* extrasBox = new QWidget(TabSheet3);
    extrasBox->setObjectName(QStringLiteral("PanelHoraExtra"));
    auto* extras = new QFormLayout(extrasBox);
    // Keeps the two overtime edits at their hint size instead of stretching across the tab.
    extras->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    FormRows(extrasBox, extras, DM()->DsFuncionario).add({
        {"DBEditVALORHORA", "Valor Hora Extra:", "VALORHORA", FieldOptions{}.withHint("Valor adicional sobre hora extra"), &DBEditVALORHORA},
        {"DBEditPERCENTUALHORA", "Valor Percentual H.Extra:", "PERCENTUALHORA", FieldOptions{}.withHint("Calculo percentual sobre o salário."), &DBEditPERCENTUALHORA},
    });
    horas->addWidget(extrasBox);
    horas->addStretch(1);
    // Index 1 places the hours tab right after the edit tab.
    PageControl1->insertTab(1, TabSheet3, QStringLiteral("Horário de Trab."));
}

void TFrmFuncionario::alinhaHorarios()
{
    // The day names' column is as wide in both groups, so that their times line up (the
    // fonts are final only after the scaling).
    const QList<QGridLayout*> grades = {qobject_cast<QGridLayout*>(GroupBox7->layout()),
                                        qobject_cast<QGridLayout*>(GroupBox8->layout())};
    int dias = 0;
    // Row 0 holds the titles, so only rows 1 and up are measured. Column 0 holds "Diário:" in one
    // group and the seven day names in the other.
    for (QGridLayout* grade : grades)
        for (int r = 1; r < grade->rowCount(); ++r)
            if (QLayoutItem* item = grade->itemAtPosition(r, 0); item && item->widget())
                dias = qMax(dias, item->widget()->sizeHint().width());
    for (QGridLayout* grade : grades)
        grade->setColumnMinimumWidth(0, dias);
}

void TFrmFuncionario::criaConsulta()
{
    // Edit2 is the base form's Edit1 under a new object name, not a second widget.
    Edit2 = Edit1;
    Edit2->setObjectName(QStringLiteral("Edit2"));
    cxCheckBox1 = addSearchAnywhereBox(QStringLiteral("Descrição:"));
    // The search column lives as long as the window: "Nome" at every opening.
    for (int i = 0; i < radios.size(); ++i) {
        QRadioButton* r = radios.at(i);
        r->setChecked(r->objectName() == QLatin1String("RadioButton2"));
        const QString column = s_.searchColumns.at(i).column;
        bind(r, &QRadioButton::clicked, this, [this, column] { campoBusca_ = column; });
    }
    // Records the starting column under this form's object name; at this point that column is
    // "nomfun".
    rememberedSearchColumns().insert(objectName(), campoBusca_);
    RxDBGrid2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The header section index goes to OrdenaLista, which ignores anything past column 2.
    bind(RxDBGrid2->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { OrdenaLista(c); });
}

void TFrmFuncionario::criaTeclas()
{
    // F12 goes to the search tab; with a pending edit the user is told to save first.
    onKey(Qt::Key_F12, [this] {
        if (Editando())
            Refuse(QStringLiteral("É necessário Gravar{F6} os dados do Funcionário!"));
        PageControl1->setCurrentWidget(TabSheet2);
    });
    onKey(Qt::Key_F9, [this] { PageControl1->setCurrentWidget(TabSheet1); });
    onKey(
        Qt::Key_F1, [this] { ImprimeCartao(); }, TabSheet1);
    // The save keeps the user on the salary, and a refused one on the field it names: the
    // focus is put back after the application's Enter has moved it on.
    onKeyWhen(
        Qt::Key_Return, [this] { return Editando(); }, [this] {
        // Pushes the salary edit's text into its field before the save reads the record.
        DBEditSALFUN->UpdateRecord();
        // QPointer skips a widget destroyed before the zero-delay timer fires.
        auto mantemFoco = [this](QWidget* w) {
            QPointer<QWidget> alvo(w);
            QTimer::singleShot(0, this, [alvo] {
                if (alvo)
                    alvo->setFocus();
            });
        };
        try {
            GravaRegistro();
        } catch (const EAbort&) {
            // On a refusal, the focus is taken where the refusal left it. The exception is
            // rethrown so the key handling still sees the abort.
            mantemFoco(QApplication::focusWidget());
            throw;
        }
        mantemFoco(DBEditSALFUN); }, TabSheet1, DBEditSALFUN);
}

TFrmFuncionario::~TFrmFuncionario() = default;

// ---------------------------------------------------------------- permissions and checks

QString TFrmFuncionario::permissao() const
{
    // Callers compare the value with "S" and "N"; any other value matches neither branch.
    return Session::current().value(QStringLiteral("FUNCIONARIO2"));
}

void TFrmFuncionario::checaNome(const QString& message)
{
    // Trimming makes a name of only spaces count as empty.
    if (campo("NOMFUN")->AsString().trimmed().isEmpty())
        Refuse(message, DBEditNOMFUN);
}

void TFrmFuncionario::dataAdmissao()
{
    // Fills the date only while editing and only when it is null, so an existing admission date is
    // never replaced.
    if (Editando() && campo("DATFUN")->IsNull())
        campo("DATFUN")->setAsDate(Clock::today());
}

void TFrmFuncionario::CheckRequired()
{
    // The right is checked before the name.
    ChecaPermissao();
    checaNome(kNome);
}

void TFrmFuncionario::CheckBeforePost()
{
    dataAdmissao();
    // The save runs the check of leaving the field: a refused CPF is never stored.
    ValidaCPF();
}

void TFrmFuncionario::ValidaCPF()
{
    // Nothing is checked outside editing; the global ::ValidaCPF gets the digits without the mask,
    // together with the edit.
    if (Editando())
        ::ValidaCPF(DBEdit19->UnmaskedText(), DBEdit19);
}

QWidget* TFrmFuncionario::FirstEdit() const
{
    return DBEditNOMFUN;
}

// ---------------------------------------------------------------- save, insert, delete

void TFrmFuncionario::Gravar(Origem origem)
{
    // With no pending edit, F6 only checks the right and does not call the base save.
    if (!Editando()) {
        ChecaPermissao();
        return;
    }
    TRegisterForm::Gravar(origem);
}

void TFrmFuncionario::Navegar(int button)
{
    // Navigating drops a pending change instead of saving it.
    CancelaEdicao();
    TRegisterForm::Navegar(button);
}

void TFrmFuncionario::DoInsert()
{
    // A pending record is saved, with the same checks, before the new one is appended; a record
    // still being inserted skips the permission check.
    if (Editando()) {
        // The pending save: only a change of an existing employee needs the permission.
        if (q()->State() == dsEdit)
            ChecaPermissao();
        // Pushes the edits' texts into the fields so that the checks below read what was typed.
        DM()->DsFuncionario->notifyUpdateData();
        dataAdmissao();
        checaNome(QStringLiteral("Informe o Nome do Funcionário."));
        ValidaCPF();
        VerificaDuplicidade();
        DoPost();
    }
    // The new record starts with daily hours of 08:00, 12:00, 13:30 and 17:30, active, and empty
    // weekday columns.
    q()->Append();
    campo("HORAENTRADA")->setAsString(QStringLiteral("08:00:00"));
    campo("INTERVALOENTRADA")->setAsString(QStringLiteral("12:00:00"));
    campo("INTERVALOSAIDA")->setAsString(QStringLiteral("13:30:00"));
    campo("HORASAIDA")->setAsString(QStringLiteral("17:30:00"));
    campo("INATIVO")->setAsString(QStringLiteral("N"));
    // Runs again after Append, so DATFUN gets today when Editando reports the new record.
    dataAdmissao();
    DBEditDATFUN->setFocus();
    AtualizaStatus();
}

void TFrmFuncionario::GuardDeleteBefore(Origem)
{
    // Only the employee with code 1 is protected; any other code may be deleted.
    if (campo("CODFUN")->AsInteger() == 1)
        Refuse(QStringLiteral("Não é possível excluir o primeiro funcionário cadastrado, pois este é o primeiro "
                              "Funcionário que aparecerá quando for iniciado uma Ordem de Serviço."));
}

// ---------------------------------------------------------------- keys, tabs, closing

void TFrmFuncionario::TabSheet2Enter()
{
    TRegisterForm::TabSheet2Enter();
    // Falls back to "nomfun" when no radio is checked; otherwise the checked radio's column wins.
    campoBusca_ = QStringLiteral("nomfun");
    for (int i = 0; i < radios.size(); ++i)
        if (radios.at(i)->isChecked())
            campoBusca_ = s_.searchColumns.at(i).column;
    q()->Last();
}

void TFrmFuncionario::TabSheet3Enter()
{
    // Only a user with "S" can start an edit by typing on this tab.
    if (permissao() == QLatin1String("S"))
        DM()->DsFuncionario->setAutoEdit(true);
    // The group title shows the current employee's name as the tab is entered.
    GroupBox7->setTitle(QStringLiteral("Funcionário: ") + campo("NOMFUN")->AsString());
}

void TFrmFuncionario::TabSheet3Exit()
{
    // With "N", the pending change is dropped before the save block below.
    if (permissao() == QLatin1String("N"))
        CancelaEdicao();
    if (Editando()) {
        DM()->DsFuncionario->notifyUpdateData();
        checaNome(kNome);
        ValidaCPF();
        VerificaDuplicidade();
        q()->Post();
    }
    // Auto-edit returns to false whichever branch ran, matching the constructor.
    DM()->DsFuncionario->setAutoEdit(false);
    AtualizaStatus();
}

void TFrmFuncionario::FormClose(TCloseAction& action)
{
    TRegisterForm::FormClose(action);
    // Runs after the base close so that the shared data source is left without auto-edit.
    DM()->DsFuncionario->setAutoEdit(false);
}

// ---------------------------------------------------------------- working hours

void TFrmFuncionario::CopiaHorario(int kind)
{
    // Kinds outside 0 to 3 and an empty query do nothing.
    if (kind < 0 || kind > 3 || q()->IsEmpty())
        return;
    const Horario& h = kHorarios[kind];
    const QString sufixo = QString::fromLatin1(h.sufixo);
    // Outside editing, the offer appears only while Monday's column of this kind is empty, so
    // filled weekdays do not bring the question back.
    if (!Editando() && !q()->FieldByName(QStringLiteral("SEG") + sufixo)->IsNull())
        return;
    if (MessageBox(QStringLiteral("Gostaria de registrar este mesmo horário de ") + QString::fromUtf8(h.nome) + QStringLiteral(" para os demais dias de semana abaixo ?"),
                   QStringLiteral("Atenção"), mb::YesNo + mb::IconQuestion)
        != MsgResult::Yes)
        return;
    q()->Edit();
    TField* diario = campo(h.diario);
    for (int d = 0; d < 7; ++d) {
        TField* f = q()->FieldByName(QString::fromLatin1(kDias[d]) + sufixo);
        // For example, with kind 3 and HORASAIDA 17:30, SEGS to SEXS get 17:30 while SABS and DOMS
        // get 00:00:00; a null daily time clears Monday to Friday. Nothing is posted here.
        if (d >= 5)
            f->setAsString(QStringLiteral("00:00:00"));
        else if (diario->IsNull())
            f->Clear();
        else
            f->setAsDateTime(diario->AsDateTime());
    }
}

void TFrmFuncionario::LimpaHorario(int row)
{
    // The right is checked before the range and before the question.
    ChecaPermissao();
    if (row < 0 || row > 7 || q()->IsEmpty())
        return;
    if (MessageBox(QStringLiteral("Excluir horário ?"), QStringLiteral("Atenção"), mb::YesNo + mb::IconQuestion) != MsgResult::Yes)
        return;
    q()->Edit();
    for (int k = 0; k < 4; ++k) {
        // For example, row 2 clears QUA, QUAI, QUAF and QUAS; row 7 clears the four daily columns.
        const QString column = row == 7 ? QString::fromLatin1(kHorarios[k].diario)
                                        : QString::fromLatin1(kDias[row]) + QString::fromLatin1(kHorarios[k].sufixo);
        q()->FieldByName(column)->Clear();
    }
    // The clearing is saved at once. A user with "S" is then put back into editing, as the hours
    // tab's auto-edit would do.
    DoPost();
    if (permissao() == QLatin1String("S"))
        q()->Edit();
    AtualizaStatus();
}

// ---------------------------------------------------------------- search

void TFrmFuncionario::abreSelecao(const QString& orderLine)
{
    QString typed = Edit2->text();
    // The CPF is compared without punctuation, because the masks keep only its digits in the row.
    if (campoBusca_ == QLatin1String("cpffun"))
        typed = TiraPontuacao(typed);
    // The query is closed before its SQL is replaced.
    q()->Close();
    q()->SQL.Clear();
    q()->SQL.Add(QStringLiteral("select * from funcionario"));
    // The column comes from the form's own fixed lists; the typed text is bound.
    q()->SQL.Add(QStringLiteral("where funcionario.") + campoBusca_ + QStringLiteral(" like :filtro"));
    if (!orderLine.isEmpty())
        q()->SQL.Add(orderLine);
    // The check box chooses a match anywhere in the column or only at its start.
    q()->ParamByName(QStringLiteral("filtro"))
        .setValue(cxCheckBox1->isChecked() ? data::likeAnywhere(typed) : data::likePrefix(typed));
    q()->Open();
}

void TFrmFuncionario::Edit1Change()
{
    // Typing reopens the query without an order line, so the select has no "order by".
    abreSelecao({});
}

void TFrmFuncionario::OrdenaLista(int gridColumn)
{
    // Grid columns 0 to 2 only; for example, clicking Celular (column 3) changes nothing.
    static const char* const colunas[3] = {"codfun", "nomfun", "telfun"};
    if (gridColumn < 0 || gridColumn > 2)
        return;
    // One direction is shared by all columns and flips on each click. Nome gives "order by nomfun
    // ", Nome again gives "order by nomfun desc", and Código then gives "order by codfun " again.
    const QString direcao = direcao_;
    direcao_ = direcao_.isEmpty() ? QStringLiteral("desc") : QString();
    abreSelecao(QStringLiteral("order by ") + QString::fromLatin1(colunas[gridColumn]) + QLatin1Char(' ') + direcao);
}

void TFrmFuncionario::RxDBGrid2DblClick(int, int column)
{
    const QList<TColumn> cols = RxDBGrid2->Columns();
    // The clicked column's field, lowercased, becomes the search column, which can be one no radio
    // offers, such as "telfun". The current value becomes the filter text.
    if (column >= 0 && column < cols.size() && q()->Active() && !q()->IsEmpty()) {
        const QString field = cols.at(column).FieldName;
        campoBusca_ = field.toLower();
        Edit2->setText(q()->FieldByName(field)->AsString());
        abreSelecao({});
    }
    // The edit tab is shown even when the click was outside the columns or the query was empty.
    ShowEditTab();
    AtualizaStatus();
}

// ---------------------------------------------------------------- city and postal code

void TFrmFuncionario::DBEdit12Exit()
{
    cep_->postalCodeLeft();
}

// ---------------------------------------------------------------- card

void TFrmFuncionario::defineLayoutCartao(print::Report& r) const
{
    using namespace print;
    r.name = QStringLiteral("FuncionarioCartao");
    r.title = QStringLiteral("Cartão do Funcionário");
    DataView view;
    view.name = QStringLiteral("funcionario");
    view.table = QStringLiteral("funcionario");
    // The card reads only the CPF and the name from funcionario.
    view.fields = {DataViewField{QStringLiteral("funcionario.CPFFUN"), {}, DataViewField::Aggregate::None},
                   DataViewField{QStringLiteral("funcionario.NOMFUN"), {}, DataViewField::Aggregate::None}};
    r.dataViews = {view};
    SearchField codfun;
    codfun.pipeline = QStringLiteral("funcionario");
    codfun.field = QStringLiteral("funcionario.CODFUN");
    codfun.caption = QStringLiteral("Código");
    // The code is a numeric search field; ImprimeCartao sets it to one employee or to all.
    codfun.dataType = SearchDataType::Number;
    r.searchFields = {codfun};
    // DBCartao is filled in memory by ImprimeCartao rather than read through a data view.
    r.externalPipelines = {QStringLiteral("DBCartao")};
    r.output = OutputSettings{};

    ReportLayout layout;
    layout.name = QStringLiteral("FuncionarioCartao");
    // Two cards a row: the rows come in pairs (NOMFUN/CPFFUN left, NOMFUN2/CPFFUN2 right).
    layout.pipeline = QStringLiteral("DBCartao");
    layout.page = PageSetup::a4();
    layout.page.setMarginsMm(8.89, 8.89, 8.89, 8.89);
    Band& detail = layout.addBand(BandKind::Detail, 30, QStringLiteral("Detalhe"));
    FontSpec nome;
    nome.pointSize = 10;
    nome.bold = true;
    for (int c = 0; c < 2; ++c) {
        // The right card starts at 102.87 - 8.89 = 93.98. Each name sits 2 to the right of its
        // card's start, with a width of 89.98.
        const double x = c == 0 ? 0.0 : 102.87 - 8.89;
        const QString sufixo = c == 0 ? QString() : QStringLiteral("2");
        Component& n = detail.add(makeDataText(QStringLiteral("ppDBNome") + sufixo, QRectF(x + 2, 3, 89.98, 5),
                                               QStringLiteral("NOMFUN") + sufixo));
        n.font = nome;
        // The barcode's data is the CPF column of the same side, CPFFUN or CPFFUN2.
        Component b = makeBarcode(QStringLiteral("ppDBBarCode") + sufixo, QRectF(x + 2, 10, 80, 15), BarcodeType::Code39);
        b.dataField = QStringLiteral("CPFFUN") + sufixo;
        detail.add(b);
    }
    r.layout = layout;
}

void TFrmFuncionario::ImprimeCartao()
{
    // Refused when the query is closed or empty, or when the current employee has no CPF.
    if (!q()->Active() || q()->IsEmpty() || campo("CPFFUN")->AsString().trimmed().isEmpty())
        Refuse(QStringLiteral("É necessário cadastrar o CPF do funcionário antes de prosseguir."), DBEdit19);
    print::Report& r = *FuncionarioCartao;
    // An installation without its own template prints the built-in card.
    if (!r.loadFromFileIfPresent(kCartao))
        defineLayoutCartao(r);
    r.setConnection(DM()->Connect);
    r.showAutoSearchDialog = false;
    print::SearchField& codfun = r.autoSearchField(QStringLiteral("codfun"));
    const bool todos = MessageBox(QStringLiteral("Gostaria de imprimir o cartão de todos os funcionários ?"),
                                  QStringLiteral("Atenção"), mb::YesNo + mb::IconQuestion)
                       == MsgResult::Yes;
    // "Yes" shows all values and leaves the expression empty; "No" filters on the current CODFUN.
    codfun.showAllValues = todos;
    codfun.searchExpression = todos ? QString() : campo("CODFUN")->AsString();
    // Only the first view named "funcionario" (in any case) is paired; the loop ends after it.
    for (const print::DataView& view : r.dataViews) {
        if (view.name.compare(QLatin1String("funcionario"), Qt::CaseInsensitive) != 0)
            continue;
        QList<print::SearchField> ativos;
        // A field showing all values is left out, so answering "Yes" fetches every employee. The
        // other fields apply when they have no pipeline or name this view.
        for (const print::SearchField& s : r.searchFields)
            if (!s.showAllValues && (s.pipeline.isEmpty() || s.pipeline.compare(view.name, Qt::CaseInsensitive) == 0))
                ativos << s;
        print::ConnectionRowSource linhas(DM()->Connect, view, ativos);
        const int iNome = linhas.fieldIndex(QStringLiteral("NOMFUN"));
        const int iCpf = linhas.fieldIndex(QStringLiteral("CPFFUN"));
        auto pares = std::make_shared<print::MemoryRowSource>(
            QStringList{QStringLiteral("NOMFUN"), QStringLiteral("CPFFUN"), QStringLiteral("NOMFUN2"), QStringLiteral("CPFFUN2")});
        QVector<QVariant> row;
        QVector<QVariant> par;
        linhas.rewind();
        while (linhas.fetch(row)) {
            // Employees are paired in fetch order: with 5 rows, the pairs are (1, 2), (3, 4) and
            // (5, empty).
            par << row.value(iNome) << row.value(iCpf);
            if (par.size() == 4) {
                pares->addRow(par);
                par.clear();
            }
        }
        // An odd last employee gets null name and CPF on the right side.
        if (!par.isEmpty()) {
            par << QVariant() << QVariant();
            pares->addRow(par);
        }
        r.setPipeline(QStringLiteral("DBCartao"), pares);
        break;
    }
    // The card always opens in the preview, whether or not a template was loaded.
    r.output.device = print::OutputSettings::Device::Preview;
    r.print(this);
}

void registerFuncionarioForm()
{
    // The form is registered under the key and class name shown here.
    FormCatalog::instance().add<TFrmFuncionario>(QStringLiteral("Funcionrio1"), QStringLiteral("TFrmFuncionario"));
}

} // namespace zedmar
