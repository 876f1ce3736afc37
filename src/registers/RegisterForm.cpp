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
#include <cmath>

namespace zedmar {

namespace {

const QString kFiltroIni = QStringLiteral("c:\\Zedmar\\Filtro.ini");

} // namespace

QHash<QString, QString>& TRegisterForm::rememberedSearchColumns()
{
    static QHash<QString, QString> columns;
    return columns;
}

TRegisterForm::TRegisterForm(QWidget* owner, const QString& name, const RegisterSettings& settings)
    : TForm(owner, name), s_(settings)
{
    setFormStyle(fsMDIChild);
    setWindowState(wsMaximized);
    KeyPreview = true;
    setCaption(s_.caption);
    resize(1000, 640);

    auto* root = new QVBoxLayout(this);

    // Header band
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
    root->addWidget(header);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    root->addWidget(PageControl1, 1);

    // Edit tab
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
    cxDBNavigator1 = new TDBNavigator(GroupBox5, QStringLiteral("cxDBNavigator1"));
    cxDBNavigator1->setDataSource(s_.source);
    cxDBNavigator1->setVisibleButtons({TDBNavigator::nbFirst, TDBNavigator::nbPrior, TDBNavigator::nbNext,
                                       TDBNavigator::nbLast, TDBNavigator::nbInsert, TDBNavigator::nbDelete,
                                       TDBNavigator::nbEdit, TDBNavigator::nbPost, TDBNavigator::nbCancel});
    cxDBNavigator1->setHint(TDBNavigator::nbFirst, QStringLiteral("Primeiro"));
    cxDBNavigator1->setHint(TDBNavigator::nbPrior, QStringLiteral("Anterior"));
    cxDBNavigator1->setHint(TDBNavigator::nbNext, QStringLiteral("Próximo"));
    cxDBNavigator1->setHint(TDBNavigator::nbLast, QStringLiteral("Último"));
    cxDBNavigator1->setHint(TDBNavigator::nbInsert, QStringLiteral("Novo {F5}"));
    cxDBNavigator1->setHint(TDBNavigator::nbDelete, QStringLiteral("Excluir {F8}"));
    cxDBNavigator1->setHint(TDBNavigator::nbEdit, QStringLiteral("Alterar {F7}"));
    cxDBNavigator1->setHint(TDBNavigator::nbPost, QStringLiteral("Gravar {F6}"));
    cxDBNavigator1->setHint(TDBNavigator::nbCancel, QStringLiteral("Cancelar {Esc}"));
    // Every button runs the form's own operation; the navigator never acts by itself.
    cxDBNavigator1->OnButtonClick = [this](int button, bool& handled) {
        handled = true;
        switch (button) {
        case TDBNavigator::nbFirst:
        case TDBNavigator::nbPrior:
        case TDBNavigator::nbNext:
        case TDBNavigator::nbLast: Navegar(button); break;
        case TDBNavigator::nbInsert: Inserir(); break;
        case TDBNavigator::nbDelete: Excluir(); break;
        case TDBNavigator::nbEdit: Alterar(); break;
        case TDBNavigator::nbPost:
            if (Editando())
                GravaRegistro();
            break;
        case TDBNavigator::nbCancel: Cancelar(); break;
        default: break;
        }
    };
    navLayout->addWidget(cxDBNavigator1);
    navLayout->addStretch(1);
    editLayout->addWidget(GroupBox5);
    PageControl1->addTab(TabSheet1, QStringLiteral("C&adastrar"));

    // Search tab
    if (s_.hasSearchTab) {
        TabSheet2 = new QWidget;
        TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
        auto* searchLayout = new QVBoxLayout(TabSheet2);
        if (s_.hasSearchEdit) {
            auto* searchPanel = new QWidget(TabSheet2);
            searchPanel->setObjectName(QStringLiteral("Panel3"));
            auto* row = new QHBoxLayout(searchPanel);
            Edit1 = new QLineEdit(searchPanel);
            Edit1->setObjectName(QStringLiteral("Edit1"));
            row->addWidget(Edit1, 1);
            bind(Edit1, &QLineEdit::textEdited, this, [this] { Edit1Change(); });
            int withRadio = 0;
            for (const SearchColumn& c : s_.searchColumns)
                withRadio += c.radioName.isEmpty() ? 0 : 1;
            if (withRadio > 0) {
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
            }
            searchLayout->addWidget(searchPanel);
        }
        RxDBGrid2 = new TDBGrid(TabSheet2, QStringLiteral("RxDBGrid2"));
        RxDBGrid2->setReadOnly(true);
        RxDBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
        RxDBGrid2->setDataSource(s_.source);
        QList<TColumn> cols;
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
    bind(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        const int previous = currentTab_;
        currentTab_ = index;
        if (index == 0 && previous != 0)
            TabSheet1Show();
        else if (index == 1 && previous != 1)
            TabSheet2Enter();
    });

    loadSearchColumn();
}

TRegisterForm::~TRegisterForm() = default;

void TRegisterForm::addRow(const QString& label, QWidget* field)
{
    editForm_->addRow(label, field);
}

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

void TRegisterForm::layoutGrid()
{
    if (!RxDBGrid2)
        return;
    const int gridWidth = width() - 70;
    for (int i = 0; i < s_.gridColumns.size(); ++i)
        RxDBGrid2->setColumnWidth(i, int(std::lround(gridWidth * s_.gridColumns.at(i).fraction)));
}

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

QString TRegisterForm::statusText() const
{
    return GroupBox5->title();
}

void TRegisterForm::AtualizaStatus()
{
    GroupBox5->setTitle(TDBNavigator::TextoRegistro(s_.query));
}

void TRegisterForm::Refuse(const QString& text, QWidget* focus)
{
    ShowMessage(text);
    if (focus)
        focus->setFocus();
    Abort();
}

void TRegisterForm::DoPost()
{
    s_.source->notifyUpdateData();
    s_.query->Post();
}

void TRegisterForm::DoDelete()
{
    s_.query->Delete();
}

void TRegisterForm::GravaRegistro()
{
    if (!Editando())
        return;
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

void TRegisterForm::VerificaDuplicidade()
{
    if (s_.variant == RegisterVariant::Description && !s_.duplicateColumn.isEmpty())
        RecusaDuplicado(s_.duplicateColumn, s_.duplicateMessage, DescriptionEdit());
}

void TRegisterForm::RecusaDuplicado(const QString& column, const QString& message, QWidget* focus)
{
    if (!Editando())
        return;
    const QString value = s_.query->FieldByName(column)->AsString().trimmed();
    if (value.isEmpty())
        return;
    const QString table = s_.duplicateTable.isEmpty() ? s_.table : s_.duplicateTable;
    TADOQuery dup(nullptr, DM()->Connect);
    dup.SQL.Add(QStringLiteral("select count(*) as total from ") + table + QStringLiteral(" where ") + column +
                QStringLiteral(" = :valor"));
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

void TRegisterForm::Inserir()
{
    DoInsert();
}

void TRegisterForm::Alterar()
{
    if (!s_.query->IsEmpty() && !Editando()) {
        BeforeEdit();
        s_.query->Edit();
    }
}

QVariant TRegisterForm::ChaveAtual() const
{
    if (!s_.query->Active() || s_.query->IsEmpty() || s_.query->State() == dsInsert)
        return {};
    TField* key = s_.keyColumn.isEmpty() ? (s_.query->FieldCount() > 0 ? s_.query->Fields(0) : nullptr)
                                         : s_.query->FieldByName(s_.keyColumn);
    return key ? key->Value() : QVariant();
}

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

void TRegisterForm::Excluir(bool fromGrid)
{
    if (s_.query->IsEmpty() || (fromGrid && s_.query->FieldCount() > 0 && s_.query->Fields(0)->IsNull())) {
        AtualizaStatus();
        return;
    }
    GuardDeleteBefore();
    const QString text = fromGrid && !s_.gridDeleteText.isEmpty() ? s_.gridDeleteText : s_.deleteText;
    const QVariant key = ChaveAtual();
    const bool inserting = s_.query->State() == dsInsert;
    const MsgResult answer =
        MessageBox(text, s_.deleteCaption, (s_.deleteYesNo ? mb::YesNo : mb::OKCancel) + mb::IconQuestion);
    if ((answer == MsgResult::OK || answer == MsgResult::Yes) && VoltaAoRegistro(key, inserting)) {
        GuardDeleteAfter();
        // A record that was never saved is only dropped: cancelling it moves the cursor back
        // onto a saved row, which must not be the one deleted.
        const bool unsaved = s_.query->State() == dsInsert;
        CancelaEdicao();
        if (!unsaved)
            DoDelete();
    }
    AfterDeleteBox(fromGrid);
    AtualizaStatus();
}

void TRegisterForm::Cancelar()
{
    CancelaEdicao();
    AtualizaStatus();
}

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
    return PageControl1->currentIndex() == 0;
}

void TRegisterForm::ShowEditTab()
{
    if (PageControl1->currentIndex() == 0)
        TabSheet1Show();
    else
        PageControl1->setCurrentIndex(0);
}

void TRegisterForm::TabSheet1Show()
{
    if (QWidget* w = FirstEdit())
        w->setFocus();
    AtualizaStatus();
}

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
    action = caFree;
}

void TRegisterForm::cxButton5Click()
{
    restoreAtClose();
    Close();
}

void TRegisterForm::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
        return;
    }
    const bool editTab = EditTabShowing();
    const bool code = s_.variant == RegisterVariant::Code;
    QWidget* focus = QApplication::focusWidget();

    if (RxDBGrid2 && focus == RxDBGrid2 && key == Qt::Key_Delete) {
        Excluir(true);
        return;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && focus && saveOnEnter_.contains(focus) && Editando()) {
        if (auto* edit = qobject_cast<TDBEdit*>(focus))
            edit->UpdateRecord();
        try {
            GravaRegistro();
        } catch (const EAbort&) {
            key = 0;
            throw;
        }
        return;
    }
    if (!editTab && key == Qt::Key_Escape && Edit1) {
        Edit1->setFocus();
        if (!code)
            return;
    }
    if (!editTab && (!code || s_.keysOnEditTabOnly))
        return;
    switch (key) {
    case Qt::Key_F5:
        if (editTab)
            Inserir();
        break;
    case Qt::Key_F6:
        if (Editando())
            GravaRegistro();
        break;
    case Qt::Key_F7: Alterar(); break;
    case Qt::Key_F8: Excluir(); break;
    case Qt::Key_Escape: Cancelar(); break;
    default: return;
    }
}

} // namespace zedmar
