/*
 * Implements the base window of the simple registers. It has a header with the title and the close
 * and optional help buttons, and an edit tab whose fields scroll above a record navigator. An
 * optional search tab holds a search edit, optional column radios and a read-only grid. Navigator
 * buttons and function keys go to the form's operations (Inserir, Gravar, Alterar, Excluir,
 * Cancelar, Navegar), which check rights, required fields and duplicates before posting to the
 * settings' query. Key bindings and page hooks that a subclass registers run before the built-in
 * keys. The chosen search column is kept per window name for the session and in an ini file.
 */
#include "registers/RegisterForm.h"

#include "app/Funcoes.h"
#include "data/DM.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/data/Parameters.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/services/Session.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace zedmar {

namespace {

const QString kFiltroIni = QStringLiteral("c:\\Zedmar\\Filtro.ini");

} // namespace

// One table for the whole process, keyed by the window's object name, so a register closed and
// opened again starts with the column last chosen in this session. The function-local static is
// built on first use.
QHash<QString, QString>& TRegisterForm::rememberedSearchColumns()
{
    static QHash<QString, QString> columns;
    return columns;
}

// The order matters: the tab widget must exist before createEditTab and createSearchTab add their
// pages, and the radios that loadSearchColumn checks are built only by createSearchTab.
TRegisterForm::TRegisterForm(QWidget* owner, const QString& name, const RegisterSettings& settings)
    : TForm(owner, name), s_(settings)
{
    setFormStyle(fsMDIChild);
    setWindowState(wsMaximized);
    KeyPreview = true;
    setCaption(s_.caption);
    resize(1000, 640);

    auto* root = new QVBoxLayout(this);
    root->addWidget(createHeader());
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    root->addWidget(PageControl1, 1);
    createEditTab();
    if (s_.hasSearchTab)
        createSearchTab();
    // Starting at the edit page lets pageChanged know which page is being left on the first
    // switch.
    currentPage_ = TabSheet1;
    bind(PageControl1, &QTabWidget::currentChanged, this, [this] { pageChanged(PageControl1->currentWidget()); });

    loadSearchColumn();
}

QWidget* TRegisterForm::createHeader()
{
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("Panel1"));
    auto* headerLayout = new QHBoxLayout(header);
    LabelTitulo = new QLabel(s_.caption, header);
    LabelTitulo->setObjectName(QStringLiteral("Label1"));
    QFont f = LabelTitulo->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    LabelTitulo->setFont(f);
    headerLayout->addWidget(LabelTitulo, 1);
    // The help button exists only when a help page is set, so cxButton4 stays null otherwise.
    if (!s_.helpPage.isEmpty()) {
        cxButton4 = new QPushButton(QStringLiteral("Ajuda"), header);
        cxButton4->setObjectName(QStringLiteral("cxButton4"));
        cxButton4->setToolTip(QStringLiteral("Ajuda"));
        headerLayout->addWidget(cxButton4);
        bind(cxButton4, &QPushButton::clicked, this, [this] { AbreVideo(s_.helpPage); });
    }
    cxButton5 = new QPushButton(QStringLiteral("Fechar"), header);
    cxButton5->setObjectName(QStringLiteral("cxButton5"));
    cxButton5->setToolTip(QStringLiteral("Fechar"));
    headerLayout->addWidget(cxButton5);
    bind(cxButton5, &QPushButton::clicked, this, [this] { cxButton5Click(); });
    return header;
}

// With keyHints, the editing buttons' hints carry their key in braces, so "Novo" becomes "Novo
// {F5}". Without it, only the word is shown. The four moving buttons never show a key.
TDBNavigator* TRegisterForm::recordNavigator(QWidget* parent, const QString& name, TDataSource* source, bool keyHints)
{
    auto* nav = new TDBNavigator(parent, name);
    nav->setDataSource(source);
    nav->setVisibleButtons({TDBNavigator::nbFirst, TDBNavigator::nbPrior, TDBNavigator::nbNext, TDBNavigator::nbLast,
                            TDBNavigator::nbInsert, TDBNavigator::nbDelete, TDBNavigator::nbEdit, TDBNavigator::nbPost,
                            TDBNavigator::nbCancel});
    const auto key = [keyHints](const char* hint, const char* k) {
        return keyHints ? QStringLiteral("%1 {%2}").arg(QString::fromUtf8(hint), QString::fromUtf8(k)) : QString::fromUtf8(hint);
    };
    nav->setHint(TDBNavigator::nbFirst, QStringLiteral("Primeiro"));
    nav->setHint(TDBNavigator::nbPrior, QStringLiteral("Anterior"));
    nav->setHint(TDBNavigator::nbNext, QStringLiteral("Próximo"));
    nav->setHint(TDBNavigator::nbLast, QStringLiteral("Último"));
    nav->setHint(TDBNavigator::nbInsert, key("Novo", "F5"));
    nav->setHint(TDBNavigator::nbDelete, key("Excluir", "F8"));
    nav->setHint(TDBNavigator::nbEdit, key("Alterar", "F7"));
    nav->setHint(TDBNavigator::nbPost, key("Gravar", "F6"));
    nav->setHint(TDBNavigator::nbCancel, key("Cancelar", "Esc"));
    return nav;
}

// ChecaDireito runs first, so a user without the right to remove has any edit on h cancelled and
// the operation stopped before any question. A closed or empty detail does nothing. A row being
// inserted is only cancelled, never deleted, and a row being edited loses its changes before the
// saved row is deleted.
void TRegisterForm::excluiLinhaDetalhe(TADOQuery* h)
{
    ChecaDireito(rights().remove, h);
    if (!h->Active() || h->IsEmpty())
        return;
    if (MessageBox(QStringLiteral("Confirma exclusão ?"), QStringLiteral("Atenção"), mb::OKCancel + mb::IconQuestion) != MsgResult::OK)
        return;
    if (h->State() == dsInsert) {
        h->Cancel();
        return;
    }
    if (h->State() == dsEdit)
        h->Cancel();
    h->Delete();
}

// Unlike the main navigator, this one moves by itself once any pending edit is dropped, and Edit
// and Cancel act directly on the dataset. Only insert, delete and post go to the caller's
// operations, which the lambda keeps by moving them into its capture.
TDBNavigator* TRegisterForm::detailNavigator(QWidget* parent, const QString& name, TDataSource* source,
                                             DetailOperations operations)
{
    TDBNavigator* nav = recordNavigator(parent, name, source);
    nav->OnButtonClick = [source, ops = std::move(operations)](int button, bool& handled) {
        handled = true;
        TDataSet* d = source->DataSet();
        const bool editing = d->Editing();
        switch (button) {
        case TDBNavigator::nbFirst:
        case TDBNavigator::nbPrior:
        case TDBNavigator::nbNext:
        case TDBNavigator::nbLast:
            // A pending edit is dropped; the navigator itself then moves.
            if (editing)
                d->Cancel();
            handled = false;
            break;
        case TDBNavigator::nbInsert: ops.inserir(); break;
        case TDBNavigator::nbDelete: ops.excluir(); break;
        case TDBNavigator::nbEdit:
            if (d->Active() && !d->IsEmpty() && !editing)
                d->Edit();
            break;
        case TDBNavigator::nbPost: ops.gravar(); break;
        case TDBNavigator::nbCancel:
            if (editing)
                d->Cancel();
            break;
        default: break;
        }
    };
    return nav;
}

void TRegisterForm::createEditTab()
{
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    auto* editLayout = new QVBoxLayout(TabSheet1);
    // The fields scroll when the window is shorter than they are (a small screen, a large
    // font); the navigator's frame below them stays in sight.
    editArea_ = new QWidget(TabSheet1);
    editArea_->setObjectName(QStringLiteral("Panel2"));
    editForm_ = new QFormLayout(editArea_);
    editLayout->addWidget(scrollArea(editArea_, QStringLiteral("ScrollBox1")), 1);
    GroupBox5 = new QGroupBox(TabSheet1);
    GroupBox5->setObjectName(QStringLiteral("GroupBox5"));
    auto* navLayout = new QHBoxLayout(GroupBox5);
    // The navigator follows s_.source, so its buttons reflect the state of the register's query.
    cxDBNavigator1 = recordNavigator(GroupBox5, QStringLiteral("cxDBNavigator1"), s_.source);
    // Every button runs the form's own operation; the navigator never acts by itself.
    cxDBNavigator1->OnButtonClick = [this](int button, bool& handled) {
        handled = true;
        switch (button) {
        case TDBNavigator::nbFirst:
        case TDBNavigator::nbPrior:
        case TDBNavigator::nbNext:
        case TDBNavigator::nbLast: Navegar(button); break;
        case TDBNavigator::nbInsert: Inserir(Origem::Navegador); break;
        case TDBNavigator::nbDelete: Excluir(Origem::Navegador); break;
        case TDBNavigator::nbEdit: Alterar(Origem::Navegador); break;
        case TDBNavigator::nbPost: Gravar(Origem::Navegador); break;
        case TDBNavigator::nbCancel: Cancelar(Origem::Navegador); break;
        default: break;
        }
    };
    navLayout->addWidget(cxDBNavigator1);
    navLayout->addStretch(1);
    editLayout->addWidget(GroupBox5);
    PageControl1->addTab(TabSheet1, QStringLiteral("C&adastrar"));
}

void TRegisterForm::createSearchTab()
{
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    auto* searchLayout = new QVBoxLayout(TabSheet2);
    if (s_.hasSearchEdit)
        searchLayout->addWidget(createSearchRow());
    RxDBGrid2 = new TDBGrid(TabSheet2, QStringLiteral("RxDBGrid2"));
    RxDBGrid2->setReadOnly(true);
    RxDBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    RxDBGrid2->setDataSource(s_.source);
    QList<TColumn> cols;
    // Widths start at zero; layoutGrid sets them from each column's fraction once the window has a
    // width.
    for (const GridColumn& g : s_.gridColumns)
        cols.append(TColumn{g.field, g.title, 0, true});
    RxDBGrid2->setColumns(cols);
    bind(RxDBGrid2, &TDBGrid::cellDoubleClicked, this, [this](int r, int c) { RxDBGrid2DblClick(r, c); });
    searchLayout->addWidget(RxDBGrid2, 1);
    auto* bottom = new QWidget(TabSheet2);
    bottom->setObjectName(QStringLiteral("Panel4"));
    auto* bottomRow = new QHBoxLayout(bottom);
    bottomRow->addStretch(1);
    cxSelecionar = new QPushButton(QStringLiteral("&Selecionar"), bottom);
    cxSelecionar->setObjectName(QStringLiteral("cxSelecionar"));
    bottomRow->addWidget(cxSelecionar);
    bind(cxSelecionar, &QPushButton::clicked, this, [this] { cxSelecionarClick(); });
    searchLayout->addWidget(bottom);
    PageControl1->addTab(TabSheet2, QStringLiteral("&Consultar"));
}

QWidget* TRegisterForm::createSearchRow()
{
    auto* searchPanel = new QWidget(TabSheet2);
    searchPanel->setObjectName(QStringLiteral("Panel3"));
    auto* row = new QHBoxLayout(searchPanel);
    Edit1 = new QLineEdit(searchPanel);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    row->addWidget(Edit1, 1);
    bind(Edit1, &QLineEdit::textEdited, this, [this] { Edit1Change(); });
    // The radio group is built only when at least one search column names a radio. Columns without
    // a radio still count in the index i given to chooseSearchColumn, so that index always points
    // into s_.searchColumns, not into radios.
    const bool withRadio = std::any_of(s_.searchColumns.cbegin(), s_.searchColumns.cend(),
                                       [](const SearchColumn& c) { return !c.radioName.isEmpty(); });
    if (!withRadio)
        return searchPanel;
    GroupBoxPor = new QGroupBox(QStringLiteral("Por"), searchPanel);
    GroupBoxPor->setObjectName(QStringLiteral("GroupBox1"));
    auto* radioRow = new QHBoxLayout(GroupBoxPor);
    for (int i = 0; i < s_.searchColumns.size(); ++i) {
        const SearchColumn& c = s_.searchColumns.at(i);
        if (c.radioName.isEmpty())
            continue;
        auto* r = new QRadioButton(c.caption, GroupBoxPor);
        r->setObjectName(c.radioName);
        radioRow->addWidget(r);
        radios.append(r);
        bind(r, &QRadioButton::clicked, this, [this, i] { chooseSearchColumn(i); });
    }
    row->addWidget(GroupBoxPor);
    return searchPanel;
}

// Needs the search row (Edit1 non-null, which requires hasSearchEdit). The optional label goes
// first in the row and the box right after the edit. Clicking the box puts the focus back in the
// edit so typing can go on.
QCheckBox* TRegisterForm::addSearchAnywhereBox(const QString& label)
{
    QWidget* panel = Edit1->parentWidget();
    auto* row = qobject_cast<QHBoxLayout*>(panel->layout());
    if (!label.isEmpty())
        row->insertWidget(0, new QLabel(label, panel));
    auto* box = new QCheckBox(QStringLiteral("Consulta Apro&ximada"), panel);
    box->setObjectName(QStringLiteral("cxCheckBox1"));
    row->insertWidget(row->indexOf(Edit1) + 1, box);
    bind(box, &QCheckBox::clicked, this, [this] { Edit1->setFocus(); });
    return box;
}

TRegisterForm::~TRegisterForm() = default;

void TRegisterForm::onKey(int key, std::function<void()> action, QWidget* page, QWidget* focus, bool thenTemplate)
{
    // A keypad Enter is stored as Return, and runMemberKey normalises the pressed key the same
    // way, so one binding answers both keys.
    keys_.append(KeyBinding{key == Qt::Key_Enter ? int(Qt::Key_Return) : key, page, focus, thenTemplate, std::move(action), {}});
}

void TRegisterForm::onKeyWhen(int key, std::function<bool()> when, std::function<void()> action, QWidget* page,
                              QWidget* focus, bool thenTemplate)
{
    // The condition is attached to the binding onKey has just appended.
    onKey(key, std::move(action), page, focus, thenTemplate);
    keys_.last().when = std::move(when);
}

void TRegisterForm::onPage(QWidget* page, std::function<void()> shown, std::function<void()> left)
{
    pages_.append(PageHooks{page, std::move(shown), std::move(left)});
}

// The current page is updated before any hook runs, and a repeated signal for the same page does
// nothing. Then the left page's hooks run, then the built-in TabSheet1Show or TabSheet2Enter, then
// the shown page's hooks, so a subclass's hook on the search tab runs after the query was
// reopened.
void TRegisterForm::pageChanged(QWidget* shown)
{
    QWidget* previous = currentPage_;
    currentPage_ = shown;
    if (previous == shown)
        return;
    for (const PageHooks& h : pages_)
        if (h.page == previous && h.left)
            h.left();
    if (shown == TabSheet1)
        TabSheet1Show();
    else if (shown && shown == TabSheet2)
        TabSheet2Enter();
    for (const PageHooks& h : pages_)
        if (h.page == shown && h.shown)
            h.shown();
}

// Among the bindings matching the key, the current page, the focused widget and their condition,
// the most specific wins. A focus binding scores 2 and a page binding 1, so both together (3) beat
// focus only (2), which beats page only (1) and a bare binding (0). On a tie the later
// registration wins because of >=. A thenTemplate binding runs its action and leaves the key for
// the built-in handling.
bool TRegisterForm::runMemberKey(int& key)
{
    const int wanted = key == Qt::Key_Enter ? int(Qt::Key_Return) : key;
    QWidget* page = PageControl1->currentWidget();
    QWidget* focus = QApplication::focusWidget();
    const KeyBinding* found = nullptr;
    int best = -1;
    for (const KeyBinding& b : keys_) {
        if (b.key != wanted || (b.page && b.page != page) || (b.focus && b.focus != focus) || (b.when && !b.when()))
            continue;
        const int specific = (b.focus ? 2 : 0) + (b.page ? 1 : 0);
        if (specific >= best) {
            best = specific;
            found = &b;
        }
    }
    if (!found)
        return false;
    if (found->thenTemplate) {
        found->action();
        return false;
    }
    // The key is taken: the focused widget never sees it, whether the action ends or stops.
    key = 0;
    found->action();
    return true;
}

// An undeclared right always passes. GrantedByS rights are asked of Session::granted and the
// others of Session::allows. On refusal, the given dataset (or the register's query when none is
// given) has its edit cancelled and the status is refreshed. Refuse then stops the calling
// operation.
void TRegisterForm::ChecaDireito(const Right& right, TDataSet* dataSet)
{
    if (!right.declared())
        return;
    const Session& session = Session::current();
    const bool allowed =
        right.rule == RightRule::GrantedByS ? session.granted(right.column) : session.allows(right.column);
    if (allowed)
        return;
    TDataSet* ds = dataSet ? dataSet : s_.query;
    if (ds->Editing())
        ds->Cancel();
    AtualizaStatus();
    Refuse(QStringLiteral("Usuário sem permissão."));
}

void TRegisterForm::addRow(const QString& label, QWidget* field)
{
    editForm_->addRow(label, field);
}

// Order: scale, open the query if it is closed, optionally move to the last record, show the
// window, then size the grid columns and refresh the status.
void TRegisterForm::finishCreate()
{
    ScaleToUser(this, s_.scaleRule);
    if (!s_.query->Active())
        s_.query->Open();
    if (s_.goLastAtCreate)
        s_.query->Last();
    Show();
    layoutGrid();
    AtualizaStatus();
}

void TRegisterForm::resizeEvent(QResizeEvent* event)
{
    TForm::resizeEvent(event);
    layoutGrid();
}

// Each column gets its fraction of the window width less 70 pixels, rounded. With a 1000-pixel
// window and a fraction of 0.25, the column is lround(930 × 0.25) = lround(232.5) = 233.
void TRegisterForm::layoutGrid()
{
    if (!RxDBGrid2)
        return;
    const int gridWidth = width() - 70;
    for (int i = 0; i < s_.gridColumns.size(); ++i)
        RxDBGrid2->setColumnWidth(i, int(std::lround(gridWidth * s_.gridColumns.at(i).fraction)));
}

// The choice made in this session wins; the ini file is read only when none is remembered and the
// settings name a section. A remembered name matching no column leaves defaultSearch. The result
// goes back into the session table, and the radio named for it is checked; when that column has no
// radio, no radio is checked.
void TRegisterForm::loadSearchColumn()
{
    if (s_.searchColumns.isEmpty())
        return;
    int chosen = s_.defaultSearch;
    QString remembered = rememberedSearchColumns().value(objectName());
    if (remembered.isEmpty() && !s_.filtroIniSection.isEmpty()) {
        TIniFile ini(ProgramHome::resolve(kFiltroIni));
        remembered = ini.ReadString(s_.filtroIniSection, QStringLiteral("Filtro"));
    }
    // Only a column of the form's own list is ever taken, whatever the file says.
    for (int i = 0; i < s_.searchColumns.size(); ++i)
        if (s_.searchColumns.at(i).column.compare(remembered, Qt::CaseInsensitive) == 0)
            chosen = i;
    rememberedSearchColumns().insert(objectName(), s_.searchColumns.at(chosen).column);
    for (QRadioButton* r : radios)
        r->setChecked(r->objectName() == s_.searchColumns.at(chosen).radioName);
}

// The choice is saved at once to the session table and, when a section is set, to the ini file.
// The focus goes back to the search edit; the search itself is not run again here.
void TRegisterForm::chooseSearchColumn(int index)
{
    const QString column = s_.searchColumns.at(index).column;
    rememberedSearchColumns().insert(objectName(), column);
    if (!s_.filtroIniSection.isEmpty()) {
        TIniFile ini(ProgramHome::resolveForWrite(kFiltroIni));
        ini.WriteString(s_.filtroIniSection, QStringLiteral("Filtro"), column);
    }
    if (Edit1)
        Edit1->setFocus();
}

// Falls back to the default column when nothing is remembered for this window name. The result is
// empty when the register has no search columns, which makes Edit1Change do nothing.
QString TRegisterForm::searchColumn() const
{
    if (s_.searchColumns.isEmpty())
        return {};
    const QString c = rememberedSearchColumns().value(objectName());
    return c.isEmpty() ? s_.searchColumns.at(s_.defaultSearch).column : c;
}

bool TRegisterForm::Editando() const
{
    const TDataSetState st = s_.query->State();
    return st == dsEdit || st == dsInsert;
}

// The navigator frame's title doubles as the record status; this reads back what AtualizaStatus
// last wrote there.
QString TRegisterForm::statusText() const
{
    return GroupBox5->title();
}

void TRegisterForm::AtualizaStatus()
{
    GroupBox5->setTitle(TDBNavigator::TextoRegistro(s_.query));
}

// Abort raises EAbort (FormKeyDown catches it), so nothing after a Refuse call runs; the message
// and focus come before it.
void TRegisterForm::Refuse(const QString& text, QWidget* focus)
{
    ShowMessage(text);
    if (focus)
        focus->setFocus();
    Abort();
}

// Flushes what the bound controls hold into the fields right before Post.
void TRegisterForm::DoPost()
{
    s_.source->notifyUpdateData();
    s_.query->Post();
}

void TRegisterForm::DoDelete()
{
    s_.query->Delete();
}

// Nothing happens outside edit or insert. The steps run in order, and any of them may abort: the
// change right (only for a saved record, never for an insert), the field flush, required fields,
// the subclass's checks, the duplicate check, then Post, AfterPost and the status. An abort leaves
// the record in edit with the user's values.
void TRegisterForm::GravaRegistro()
{
    if (!Editando())
        return;
    // A change to a saved record needs the right to change.
    if (s_.query->State() == dsEdit)
        ChecaDireito(s_.rights.edit);
    // What the user typed reaches the fields before the checks read them.
    s_.source->notifyUpdateData();
    CheckRequired();
    CheckBeforePost();
    // A duplicate is refused before anything is written: the record stays in edit.
    VerificaDuplicidade();
    DoPost();
    AfterPost();
    AtualizaStatus();
}

// Only the Description variant with a duplicate column is checked here; RecusaDuplicado also takes
// any other column and message.
void TRegisterForm::VerificaDuplicidade()
{
    if (s_.variant == RegisterVariant::Description && !s_.duplicateColumn.isEmpty())
        RecusaDuplicado(s_.duplicateColumn, s_.duplicateMessage, DescriptionEdit());
}

// Counts the rows holding the same trimmed value; a blank value is never a duplicate. When a saved
// row with a non-null key is being changed, that row is left out, so saving it unchanged passes;
// in insert, every match counts. Example: changing row 7 to "X" counts rows where the column is
// "X" and the key is not 7.
void TRegisterForm::RecusaDuplicado(const QString& column, const QString& message, QWidget* focus)
{
    if (!Editando())
        return;
    const QString value = s_.query->FieldByName(column)->AsString().trimmed();
    if (value.isEmpty())
        return;
    const QString& table = s_.table;
    TADOQuery dup(nullptr, DM()->Connect);
    dup.SQL.Add(QStringLiteral("select count(*) as total from ") + table + QStringLiteral(" where ") + column + QStringLiteral(" = :valor"));
    // The row being changed keeps its own value.
    TField* key = s_.keyColumn.isEmpty() ? nullptr : s_.query->FieldByName(s_.keyColumn);
    const bool own = key && s_.query->State() == dsEdit && !key->IsNull();
    if (own)
        dup.SQL.Add(QStringLiteral("and ") + s_.keyColumn + QStringLiteral(" <> :chave"));
    dup.ParamByName(QStringLiteral("valor")).setValue(value);
    if (own)
        dup.ParamByName(QStringLiteral("chave")).setValue(key->Value());
    dup.Open();
    if (dup.FieldByName(QStringLiteral("total"))->AsInteger() == 0)
        return;
    AtualizaStatus();
    Refuse(message, focus);
}

void TRegisterForm::CancelaEdicao()
{
    if (Editando())
        s_.query->Cancel();
}

void TRegisterForm::DoInsert()
{
    if (Editando())
        GravaRegistro();
    s_.query->Append();
    SetDefaults();
    if (QWidget* w = FirstEdit())
        w->setFocus();
    AtualizaStatus();
}

void TRegisterForm::Inserir(Origem)
{
    DoInsert();
}

void TRegisterForm::Gravar(Origem)
{
    if (Editando())
        GravaRegistro();
}

void TRegisterForm::Alterar(Origem)
{
    if (!s_.query->IsEmpty() && !Editando()) {
        BeforeEdit();
        s_.query->Edit();
    }
}

// There is no key for a closed or empty query or for a row being inserted. Without a key column,
// the first field is used.
QVariant TRegisterForm::ChaveAtual() const
{
    if (!s_.query->Active() || s_.query->IsEmpty() || s_.query->State() == dsInsert)
        return {};
    TField* key = s_.keyColumn.isEmpty() ? (s_.query->FieldCount() > 0 ? s_.query->Fields(0) : nullptr)
                                         : s_.query->FieldByName(s_.keyColumn);
    return key ? key->Value() : QVariant();
}

// Runs after the confirmation dialog, when the list may have moved. An insert is still valid only
// if the query is still inserting. A saved row is valid if it is still current, or if it can be
// located by its key after any edit is cancelled. A null key gives nothing to return to.
bool TRegisterForm::VoltaAoRegistro(const QVariant& key, bool inserting)
{
    if (inserting)
        return s_.query->State() == dsInsert;
    if (key.isNull() || !s_.query->Active())
        return false;
    if (ChaveAtual() == key)
        return true;
    // The list was read again meanwhile (another window, a deactivation): the record the user
    // answered about is found again by its key, or nothing is done.
    CancelaEdicao();
    const QString column = s_.keyColumn.isEmpty() ? s_.query->Fields(0)->FieldName() : s_.keyColumn;
    return s_.query->Locate(column, key);
}

// Asks deleteAsks times, at least once, and stops at any answer other than OK or Yes; with
// deleteAsks 2 the user must confirm twice. A delete from the grid uses its own text when one is
// set.
bool TRegisterForm::ConfirmaExclusao(Origem origem)
{
    const QString text = origem == Origem::Grade && !s_.gridDeleteText.isEmpty() ? s_.gridDeleteText : s_.deleteText;
    for (int vez = 0; vez < std::max(1, s_.deleteAsks); ++vez) {
        const MsgResult answer =
            MessageBox(text, s_.deleteCaption, (s_.deleteYesNo ? mb::YesNo : mb::OKCancel) + mb::IconQuestion);
        if (answer != MsgResult::OK && answer != MsgResult::Yes)
            return false;
    }
    return true;
}

// Radios and search columns are paired by index, and only a case-sensitive exact match is taken.
// The approximate box is ticked only for the text "Sim", and anywhere must not be null.
void TRegisterForm::LeFiltroBusca(const QString& section, QCheckBox* anywhere)
{
    TIniFile ini(kFiltroIni);
    const QString filtro = ini.ReadString(section, QStringLiteral("FILTRO"));
    // Only a column of the form's own list is ever taken, whatever the file says.
    for (int i = 0; i < s_.searchColumns.size() && i < radios.size(); ++i)
        if (s_.searchColumns.at(i).column == filtro) {
            for (int j = 0; j < radios.size(); ++j)
                radios.at(j)->setChecked(j == i);
            rememberedSearchColumns().insert(objectName(), filtro);
        }
    anywhere->setChecked(ini.ReadString(section, QStringLiteral("APROXIMADA")) == QLatin1String("Sim"));
}

void TRegisterForm::GravaFiltroBusca(const QString& section, const QString& column, QCheckBox* anywhere)
{
    TIniFile ini(ProgramHome::resolveForWrite(kFiltroIni));
    ini.WriteString(section, QStringLiteral("FILTRO"), column);
    ini.WriteString(section, QStringLiteral("APROXIMADA"), anywhere->isChecked() ? QStringLiteral("Sim") : QStringLiteral("Nao"));
}

// Nothing is done on a closed or empty query, or from the grid when the row's first field is null.
// The key and insert state are taken before the dialog. After confirmation, the record is found
// again by VoltaAoRegistro; if it cannot be found, nothing is deleted. Once the dialog is reached,
// AfterDeleteBox and the status run whether the user confirmed or not.
void TRegisterForm::Excluir(Origem origem)
{
    if (!s_.query->Active() || s_.query->IsEmpty() || (origem == Origem::Grade && s_.query->FieldCount() > 0 && s_.query->Fields(0)->IsNull())) {
        AtualizaStatus();
        return;
    }
    ChecaDireito(s_.rights.remove);
    GuardDeleteBefore(origem);
    const QVariant key = ChaveAtual();
    const bool inserting = s_.query->State() == dsInsert;
    if (ConfirmaExclusao(origem) && VoltaAoRegistro(key, inserting)) {
        GuardDeleteAfter();
        // A record that was never saved is only dropped: cancelling it moves the cursor back
        // onto a saved row, which must not be the one deleted.
        const bool unsaved = s_.query->State() == dsInsert;
        CancelaEdicao();
        if (!unsaved)
            DoDelete();
    }
    AfterDeleteBox(origem);
    AtualizaStatus();
}

void TRegisterForm::Cancelar(Origem)
{
    CancelaEdicao();
    AtualizaStatus();
}

// Other variants lose a pending edit to CancelaEdicao. If the save aborts, the cursor does not
// move.
void TRegisterForm::Navegar(int button)
{
    // A pending edit is saved through the same checks as F6 before the cursor moves.
    if (s_.variant == RegisterVariant::Description && Editando())
        GravaRegistro();
    CancelaEdicao();
    switch (button) {
    case TDBNavigator::nbFirst: s_.query->First(); break;
    case TDBNavigator::nbPrior: s_.query->Prior(); break;
    case TDBNavigator::nbNext: s_.query->Next(); break;
    case TDBNavigator::nbLast: s_.query->Last(); break;
    default: break;
    }
    AtualizaStatus();
}

bool TRegisterForm::EditTabShowing() const
{
    return PageControl1->currentWidget() == TabSheet1;
}

// Switching tabs runs TabSheet1Show through pageChanged. When the tab is already shown no signal
// comes, so it is called directly.
void TRegisterForm::ShowEditTab()
{
    if (EditTabShowing())
        TabSheet1Show();
    else
        PageControl1->setCurrentWidget(TabSheet1);
}

void TRegisterForm::TabSheet1Show()
{
    if (QWidget* w = FirstEdit())
        w->setFocus();
    AtualizaStatus();
}

// The search text is always cleared. Only registers with a search edit reopen the whole table in
// the search order; the others keep the query as it is.
void TRegisterForm::TabSheet2Enter()
{
    if (Edit1) {
        Edit1->setFocus();
        Edit1->clear();
    }
    if (!s_.hasSearchEdit)
        return;
    s_.query->Close();
    s_.query->SQL.Clear();
    s_.query->SQL.Add(QStringLiteral("select * from ") + s_.table);
    if (!s_.searchOrderLine.isEmpty())
        s_.query->SQL.Add(s_.searchOrderLine);
    s_.query->Open();
    layoutGrid();
}

// Each edit reopens the query with the typed text as the parameter of a like on the chosen column;
// searchContains picks a match anywhere or a prefix match.
void TRegisterForm::Edit1Change()
{
    const QString column = searchColumn();
    if (column.isEmpty())
        return;
    const QString typed = Edit1->text();
    s_.query->Close();
    s_.query->SQL.Clear();
    s_.query->SQL.Add(QStringLiteral("select * from ") + s_.table);
    s_.query->SQL.Add(QStringLiteral("where ") + column + QStringLiteral(" like :filtro"));
    s_.query->ParamByName(QStringLiteral("filtro"))
        .setValue(searchContains() ? data::likeAnywhere(typed) : data::likePrefix(typed));
    s_.query->Open();
    layoutGrid();
}

void TRegisterForm::cxSelecionarClick()
{
    ShowEditTab();
}

void TRegisterForm::RxDBGrid2DblClick(int, int)
{
    ShowEditTab();
}

void TRegisterForm::RestoreQuery()
{
    // Reopening would drop what is being typed: the list is given back once the record is
    // saved or cancelled (closing cancels first).
    if (s_.restoreOrderLine.isEmpty() || Editando())
        return;
    // This must equal what SQL.Text gives for the two lines added below, hence the CR LF join.
    const QString normal = QStringLiteral("select * from ") + s_.table + QStringLiteral("\r\n") + s_.restoreOrderLine;
    // Reopening an unchanged query would only lose the user's place.
    if (s_.query->Active() && s_.query->SQL.Text().trimmed() == normal)
        return;
    s_.query->Close();
    s_.query->SQL.Clear();
    s_.query->SQL.Add(QStringLiteral("select * from ") + s_.table);
    s_.query->SQL.Add(s_.restoreOrderLine);
    s_.query->Open();
}

void TRegisterForm::FormDeactivate()
{
    // Another window taking the focus never drops what is being typed here.
    if (closingDone_ || !s_.restoreOnDeactivate || s_.restoreOrderLine.isEmpty())
        return;
    RestoreQuery();
}

// closingDone_ makes this run once, whether the close comes from the button, Alt+F4 or the window
// itself, and stops FormDeactivate from reopening the query afterwards. The edit is cancelled
// first because RestoreQuery skips while editing.
void TRegisterForm::restoreAtClose()
{
    if (closingDone_)
        return;
    closingDone_ = true;
    CancelaEdicao();
    RestoreQuery();
}

void TRegisterForm::FormClose(TCloseAction& action)
{
    restoreAtClose();
    // The window is freed once closed.
    action = caFree;
}

void TRegisterForm::cxButton5Click()
{
    restoreAtClose();
    Close();
}

// Alt+F4 closes before any binding sees it. Member bindings come next, then Delete on the grid,
// Enter in a save-on-Enter field, Esc on the search tab, and finally the function keys. Off the
// edit tab, function keys work only for the Code variant without keysOnEditTabOnly, and even then
// F5 does nothing there.
void TRegisterForm::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
        return;
    }
    if (runMemberKey(key))
        return;
    const bool editTab = EditTabShowing();
    const bool code = s_.variant == RegisterVariant::Code;
    QWidget* focus = QApplication::focusWidget();

    if (RxDBGrid2 && focus == RxDBGrid2 && key == Qt::Key_Delete) {
        Excluir(Origem::Grade);
        return;
    }
    // The focused edit's text is written into its field first so the save sees it. If the save
    // aborts, the key is swallowed before the abort passes on.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && focus && saveOnEnter_.contains(focus) && Editando()) {
        if (auto* edit = qobject_cast<TDBEdit*>(focus))
            edit->UpdateRecord();
        try {
            Gravar(Origem::Tecla);
        } catch (const EAbort&) {
            key = 0;
            throw;
        }
        return;
    }
    // Esc in the list goes back to the search edit (another page of the member keeps it).
    if (TabSheet2 && PageControl1->currentWidget() == TabSheet2 && key == Qt::Key_Escape && Edit1) {
        Edit1->setFocus();
        // For the Code variant, Esc may go on to Cancelar below.
        if (!code)
            return;
    }
    if (!editTab && (!code || s_.keysOnEditTabOnly))
        return;
    switch (key) {
    case Qt::Key_F5:
        if (editTab)
            Inserir(Origem::Tecla);
        break;
    case Qt::Key_F6: Gravar(Origem::Tecla); break;
    case Qt::Key_F7: Alterar(Origem::Tecla); break;
    case Qt::Key_F8: Excluir(Origem::Tecla); break;
    case Qt::Key_Escape: Cancelar(Origem::Tecla); break;
    default: return;
    }
}

} // namespace zedmar
