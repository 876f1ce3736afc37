#pragma once
// The frame every register window shares: header band with title and close button, an edit
// tab ("C&adastrar") holding the member's data-aware edits above the navigator's frame, a
// search tab ("&Consultar") with the search edit, the optional "Por" radio buttons, the list
// grid and "&Selecionar"; the keys F5 new, F6 save, F7 edit, F8 delete, Esc cancel; the
// record counter "Registro n de m" as the caption of the navigator's frame; the duplicate test
// of the description registers; the search that rewrites the member's shared query as the user
// types (the typed text is a bound parameter with its LIKE wildcards escaped).
//
// A member fills a RegisterSettings, places its edits on TabSheet1 (editArea()) and overrides
// the hooks it needs (required fields, its own checks, defaults of a new record, deletion
// guards). Everything else comes from here.

#include "platform/forms/TForm.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

class TADOQuery;
class TDataSource;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QVBoxLayout;
class QFormLayout;

namespace zedmar {

class TDBGrid;
class TDBNavigator;

/// How a register saves, searches and navigates.
enum class RegisterVariant {
    Description, ///< one required description, duplicate test before each save, prefix search
    Code,        ///< two required fields, no duplicate test, contains search, navigation drops an edit
};

struct SearchColumn {
    QString radioName; ///< component name of its "Por" radio button (empty: no radio button)
    QString caption;
    QString column;    ///< the column written into the search statement (fixed by the form)
};

struct GridColumn {
    QString field;
    QString title;
    double fraction = 0; ///< share of the grid's width
    bool readOnly = true;
};

struct RegisterSettings {
    QString caption;                 ///< window caption and title of the header band
    TADOQuery* query = nullptr;      ///< the member's shared query of TDM
    TDataSource* source = nullptr;
    QString table;                   ///< table of the search statements ("cidade")
    RegisterVariant variant = RegisterVariant::Description;
    bool hasSearchTab = true;
    bool hasSearchEdit = true;       ///< false: the search tab is the grid alone
    QList<SearchColumn> searchColumns;
    int defaultSearch = 0;           ///< index into searchColumns checked at first use
    bool containsSearch = false;     ///< % text % instead of text %
    QString searchOrderLine;         ///< appended on entering the search tab
    QString restoreOrderLine;        ///< SQL given back on deactivation and closing (empty: none)
    bool restoreOnDeactivate = true; ///< false: only closing gives the SQL back
    QString deleteText;
    QString deleteCaption = QStringLiteral("Atenção");
    bool deleteYesNo = false;        ///< Yes/No instead of OK/Cancel
    QString gridDeleteText;          ///< text of the grid's Delete key (empty: deleteText)
    QString duplicateColumn;         ///< description registers
    QString duplicateTable;
    QString duplicateMessage = QStringLiteral("Descrição já existente!");
    QString keyColumn;               ///< the table's key: the record being changed is no duplicate of itself
    QList<GridColumn> gridColumns;
    bool goLastAtCreate = false;
    QString helpPage;                ///< AbreVideo page of the help button (empty: no button)
    QString filtroIniSection;        ///< remembers the search column in Filtro.ini (empty: not)
    bool keysOnEditTabOnly = false;  ///< code registers whose F6-F8 and Esc act only on the edit tab
    ScaleRule scaleRule = ScaleRule::Standard; ///< how the user's screen size scales the form
};

class TRegisterForm : public TForm {
    Q_OBJECT
public:
    /// Builds the frame; the member then adds its edits and calls finishCreate().
    TRegisterForm(QWidget* owner, const QString& name, const RegisterSettings& settings);
    ~TRegisterForm() override;

    // ---- the operations of every register (public: the menu and tests run them as keys do)
    void AtualizaStatus();
    void GravaRegistro();
    /// The duplicate test, run on the record being edited before it is written: a value that
    /// another row already holds is refused with the member's message, the record stays in
    /// edit and the field gets the focus. Members with several tests override it.
    virtual void VerificaDuplicidade();
    void CancelaEdicao();
    void Inserir();
    void Alterar();
    void Excluir(bool fromGrid = false);
    void Cancelar();
    void Navegar(int button);
    bool Editando() const;

    QString statusText() const;
    QString searchColumn() const;
    TADOQuery* query() const { return s_.query; }

    /// The search column of a form class for the run of the program (formName → column).
    static QHash<QString, QString>& rememberedSearchColumns();

protected:
    // ---- hooks of the members
    /// The required fields, in the member's order: show the message, focus the field, Abort().
    virtual void CheckRequired() {}
    /// The member's own checks before posting (city change confirmation, plan 1 active...).
    virtual void CheckBeforePost() {}
    virtual void AfterPost() {}
    /// Runs before the record goes into edit (F7, "Alterar").
    virtual void BeforeEdit() {}
    /// Defaults of a new record.
    virtual void SetDefaults() {}
    /// Guards of a deletion before and after the confirmation box.
    virtual void GuardDeleteBefore() {}
    virtual void GuardDeleteAfter() {}
    /// Runs after the confirmation box, whatever the answer.
    virtual void AfterDeleteBox(bool fromGrid) { Q_UNUSED(fromGrid); }
    /// The edit that receives the focus when the edit tab shows and after an insert.
    virtual QWidget* FirstEdit() const { return firstEdit_; }
    /// The edit holding the description (duplicate test: focus).
    virtual QWidget* DescriptionEdit() const { return descriptionEdit_; }

    /// The insert of the template; members that depart override it.
    virtual void DoInsert();
    /// The post itself (members reopen or locate afterwards).
    virtual void DoPost();
    /// Deletes the current (saved) record once the deletion is confirmed; members whose rows
    /// own detail rows delete them with it.
    virtual void DoDelete();

    // ---- building
    QWidget* editArea() const { return editArea_; }
    QFormLayout* editForm() const { return editForm_; }
    /// Adds a labelled row to the edit tab.
    void addRow(const QString& label, QWidget* field);
    void setFirstEdit(QWidget* w) { firstEdit_ = w; }
    void setDescriptionEdit(QWidget* w) { descriptionEdit_ = w; }
    /// Enter in this widget while editing saves (the last edit field).
    void saveOnEnter(QWidget* w) { saveOnEnter_.insert(w); }
    /// Scaling, grid layout, last record, counter. Members call it at the end of their constructor.
    void finishCreate();
    /// The key of the current saved record (null while inserting or without a record).
    QVariant ChaveAtual() const;
    /// After a question: makes the record that was current when it was asked (its key, or
    /// the record being inserted) current again. False when it is gone: the answer then
    /// applies to nothing.
    bool VoltaAoRegistro(const QVariant& key, bool inserting);
    /// Refuses with a message: shows it, focuses `focus`, stops the action.
    [[noreturn]] static void Refuse(const QString& text, QWidget* focus = nullptr);
    /// One duplicate test: when another row of the member's duplicate table holds the value
    /// `column` has in the record being edited (bound; an empty value never matches),
    /// refuses with `message` and the focus on `focus`.
    void RecusaDuplicado(const QString& column, const QString& message, QWidget* focus);
    /// Gives the query its normal SQL back ("select * from table" + restore order line).
    void RestoreQuery();
    void ShowEditTab();
    bool EditTabShowing() const;

    // ---- handlers
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void FormDeactivate() override;
    void FormClose(TCloseAction& action) override;
    virtual void TabSheet1Show();
    virtual void TabSheet2Enter();
    virtual void Edit1Change();
    /// Whether the search matches the typed text anywhere (else from the start).
    virtual bool searchContains() const { return s_.containsSearch; }
    virtual void cxSelecionarClick();
    virtual void RxDBGrid2DblClick(int row, int column);
    void cxButton5Click();
    void resizeEvent(QResizeEvent* event) override;

    RegisterSettings s_;

public:
    // Components (named as the forms name them).
    QLabel* LabelTitulo = nullptr;
    QPushButton* cxButton5 = nullptr;  ///< "Fechar"
    QPushButton* cxButton4 = nullptr;  ///< "Ajuda" (members with a help page)
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QGroupBox* GroupBox5 = nullptr;
    TDBNavigator* cxDBNavigator1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QGroupBox* GroupBoxPor = nullptr;
    QList<QRadioButton*> radios;
    TDBGrid* RxDBGrid2 = nullptr;
    QPushButton* cxSelecionar = nullptr;

private:
    void layoutGrid();
    void loadSearchColumn();
    void chooseSearchColumn(int index);
    void restoreAtClose();

    QWidget* editArea_ = nullptr;
    QFormLayout* editForm_ = nullptr;
    QWidget* firstEdit_ = nullptr;
    QWidget* descriptionEdit_ = nullptr;
    QSet<QWidget*> saveOnEnter_;
    int currentTab_ = 0;
    bool closingDone_ = false;
};

} // namespace zedmar
