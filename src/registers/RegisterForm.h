#pragma once
// The frame every register window shares: header band with title and close button, an edit
// tab ("C&adastrar") holding the member's data-aware edits above the navigator's frame, a
// search tab ("&Consultar") with the search edit, the optional "Por" radio buttons, the list
// grid and "&Selecionar"; the keys F5 new, F6 save, F7 edit, F8 delete, Esc cancel; the
// record counter "Registro n de m" as the caption of the navigator's frame; the duplicate test
// of the description registers; the search that rewrites the member's shared query as the user
// types (the typed text is a bound parameter with its LIKE wildcards escaped).
//
// A member fills a RegisterSettings, places its edits on TabSheet1 (editArea()) and extends
// what it needs:
// - the operations (Inserir, Gravar, Alterar, Cancelar, Excluir, Navegar) are virtual and both
//   the keys and the navigator's buttons call them, with where the user asked from (Origem);
// - the hooks (required fields, own checks, defaults of a new record, deletion guards);
// - the rights the operations need, declared in the settings:
//       s.rights = {.edit = "FORNECEDOR2", .remove = {"FORNECEDOR3", RightRule::GrantedByS}};
// - pages of its own with onPage(page, shown, left), keyed by the page, not its position;
// - keys of its own with onKey(key, action, page, focus), found before the template's keys.
// Everything else comes from here.

#include "platform/forms/TForm.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <functional>

class TADOQuery;
class TDataSet;
class TDataSource;
class QCheckBox;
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
    QString column; ///< the column written into the search statement (fixed by the form)
};

struct GridColumn {
    QString field;
    QString title;
    double fraction = 0; ///< share of the grid's width
    bool readOnly = true;
};

/// How a right column of the user's row is read.
enum class RightRule {
    RefusedByN, ///< only "N" refuses (empty and null pass, as older rows leave them empty)
    GrantedByS, ///< only "S" allows
};

/// A right of the logged-in user that an operation needs (an empty column: none).
struct Right {
    QString column;
    RightRule rule = RightRule::RefusedByN;
    Right() = default;
    Right(const char* c, RightRule r = RightRule::RefusedByN) : column(QString::fromLatin1(c)), rule(r) {}
    bool declared() const { return !column.isEmpty(); }
};

/// The rights of a register's operations.
struct RegisterRights {
    Right edit;   ///< saving a change to a saved record
    Right remove; ///< deleting a record
};

/// Where an operation was asked from: some refusals and rights differ by it.
enum class Origem {
    Tecla,     ///< a key of the edit tab (F5, F6, F7, F8, Esc, Enter)
    Navegador, ///< a button of the navigator
    Grade,     ///< the Delete key in the search list
};

struct RegisterSettings {
    QString caption;            ///< window caption and title of the header band
    TADOQuery* query = nullptr; ///< the member's shared query of TDM
    TDataSource* source = nullptr;
    QString table; ///< table of the search statements ("cidade")
    RegisterVariant variant = RegisterVariant::Description;
    bool hasSearchTab = true;
    bool hasSearchEdit = true; ///< false: the search tab is the grid alone
    QList<SearchColumn> searchColumns;
    int defaultSearch = 0;           ///< index into searchColumns checked at first use
    QString searchOrderLine;         ///< appended on entering the search tab
    QString restoreOrderLine;        ///< SQL given back on deactivation and closing (empty: none)
    bool restoreOnDeactivate = true; ///< false: only closing gives the SQL back
    QString deleteText;
    QString deleteCaption = QStringLiteral("Atenção");
    bool deleteYesNo = false; ///< Yes/No instead of OK/Cancel
    int deleteAsks = 1;       ///< times the box asks (twice where related rows go with the record)
    QString gridDeleteText;   ///< text of the grid's Delete key (empty: deleteText)
    QString duplicateColumn;  ///< description registers (tested in `table`)
    QString duplicateMessage = QStringLiteral("Descrição já existente!");
    QString keyColumn; ///< the table's key: the record being changed is no duplicate of itself
    QList<GridColumn> gridColumns;
    bool goLastAtCreate = false;
    QString helpPage;                          ///< AbreVideo page of the help button (empty: no button)
    QString filtroIniSection;                  ///< remembers the search column in Filtro.ini (empty: not)
    bool keysOnEditTabOnly = false;            ///< code registers whose F6-F8 and Esc act only on the edit tab
    ScaleRule scaleRule = ScaleRule::Standard; ///< how the user's screen size scales the form
    RegisterRights rights;                     ///< the rights its saves and deletions need
};

class TRegisterForm : public TForm {
    Q_OBJECT
public:
    /// Builds the frame; the member then adds its edits and calls finishCreate().
    TRegisterForm(QWidget* owner, const QString& name, const RegisterSettings& settings);
    ~TRegisterForm() override;

    /// A navigator with the register's nine buttons and hints over `source` (no actions); the
    /// hints name the keys unless the window has none.
    static TDBNavigator* recordNavigator(QWidget* parent, const QString& name, TDataSource* source, bool keyHints = true);

    // ---- the operations of every register: the keys and the navigator's buttons call them
    // (public: the menu and tests run them as keys do); members extend them.
    /// F5, "Novo": a pending edit is saved first (its checks apply), then a new record.
    virtual void Inserir(Origem origem = Origem::Tecla);
    /// F6, "Gravar", Enter in a saveOnEnter() widget: saves a pending edit (nothing without one).
    virtual void Gravar(Origem origem = Origem::Tecla);
    /// F7, "Alterar".
    virtual void Alterar(Origem origem = Origem::Tecla);
    /// Esc, "Cancelar".
    virtual void Cancelar(Origem origem = Origem::Tecla);
    /// F8, "Excluir", Delete in the list: rights, guards, the box, then the record asked about.
    virtual void Excluir(Origem origem = Origem::Tecla);
    /// The navigator's first, prior, next and last buttons.
    virtual void Navegar(int button);

    void AtualizaStatus();
    /// The save itself: rights, required fields, checks, duplicate test, post.
    void GravaRegistro();
    /// The duplicate test, run on the record being edited before it is written: a value that
    /// another row already holds is refused with the member's message, the record stays in
    /// edit and the field gets the focus. Members with several tests override it.
    virtual void VerificaDuplicidade();
    void CancelaEdicao();
    bool Editando() const;
    /// Refuses with "Usuário sem permissão." when the logged-in user lacks `right`, after
    /// dropping the pending change of `dataSet` (default: the register's query).
    void ChecaDireito(const Right& right, TDataSet* dataSet = nullptr);
    const RegisterRights& rights() const { return s_.rights; }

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
    virtual void GuardDeleteBefore(Origem origem) { Q_UNUSED(origem); }
    virtual void GuardDeleteAfter() {}
    /// The confirmation of a deletion: the settings' box once (members ask more).
    virtual bool ConfirmaExclusao(Origem origem);
    /// Runs after the confirmation box, whatever the answer.
    virtual void AfterDeleteBox(Origem origem) { Q_UNUSED(origem); }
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
    /// The operations a detail page's navigator runs for its own records (insert, delete,
    /// save); moving drops a pending edit, "Alterar" and "Cancelar" act on the data set.
    struct DetailOperations {
        std::function<void()> inserir;
        std::function<void()> excluir;
        std::function<void()> gravar;
    };
    /// "Excluir" of a detail page: with the delete right and after "Confirma exclusão ?", drops a
    /// row never saved or deletes the current one (a pending edit of it is dropped first).
    void excluiLinhaDetalhe(TADOQuery* detalhe);
    /// The navigator of a detail page (a supplier's history, a carrier's vehicles).
    static TDBNavigator* detailNavigator(QWidget* parent, const QString& name, TDataSource* source,
                                         DetailOperations operations);
    /// The search row's "Consulta Apro&ximada" box (cxCheckBox1) right after the search edit,
    /// giving the focus back to it when clicked; `label` (when given) goes before the edit.
    QCheckBox* addSearchAnywhereBox(const QString& label = {});
    QWidget* editArea() const { return editArea_; }
    QFormLayout* editForm() const { return editForm_; }
    /// Adds a labelled row to the edit tab.
    void addRow(const QString& label, QWidget* field);
    void setFirstEdit(QWidget* w) { firstEdit_ = w; }
    void setDescriptionEdit(QWidget* w) { descriptionEdit_ = w; }
    /// Enter in this widget while editing saves (the last edit field).
    void saveOnEnter(QWidget* w) { saveOnEnter_.insert(w); }
    /// A key of the member: `action` runs for `key` (Enter: either Enter key) while `page`
    /// shows and `focus` has the focus (null: any). The most specific entry wins, a later one
    /// over an earlier one; the template's own keys run only when no entry matches, or after
    /// the action when `thenTemplate` is set.
    void onKey(int key, std::function<void()> action, QWidget* page = nullptr, QWidget* focus = nullptr,
               bool thenTemplate = false);
    /// As onKey, for an entry that applies only while `when` holds (else the key goes on as if
    /// the entry were not there).
    void onKeyWhen(int key, std::function<bool()> when, std::function<void()> action, QWidget* page = nullptr,
                   QWidget* focus = nullptr, bool thenTemplate = false);
    /// A page of the member: `shown` runs when it becomes the current page, `left` when another
    /// one does. The edit and search tabs run TabSheet1Show() and TabSheet2Enter() wherever
    /// the member put its pages.
    void onPage(QWidget* page, std::function<void()> shown, std::function<void()> left = {});
    /// Scaling by the settings' rule (the one place a register scales), grid layout, last
    /// record, counter. Members call it at the end of their constructor.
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
    /// The search choice kept in the workstation's "Filtro.ini" under `section`: the column
    /// ("FILTRO", taken only when it is one of the form's own) and the approximate search
    /// ("APROXIMADA" "Sim"/"Nao", in `anywhere`).
    void LeFiltroBusca(const QString& section, QCheckBox* anywhere);
    void GravaFiltroBusca(const QString& section, const QString& column, QCheckBox* anywhere);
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
    /// Whether the search matches the typed text anywhere (else from the start, the default).
    virtual bool searchContains() const { return false; }
    virtual void cxSelecionarClick();
    virtual void RxDBGrid2DblClick(int row, int column);
    void cxButton5Click();
    void resizeEvent(QResizeEvent* event) override;

    RegisterSettings s_;

public:
    // Components (named as the forms name them).
    QLabel* LabelTitulo = nullptr;
    QPushButton* cxButton5 = nullptr; ///< "Fechar"
    QPushButton* cxButton4 = nullptr; ///< "Ajuda" (members with a help page)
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
    struct KeyBinding {
        int key;
        QWidget* page;
        QWidget* focus;
        bool thenTemplate;
        std::function<void()> action;
        std::function<bool()> when;
    };
    struct PageHooks {
        QWidget* page;
        std::function<void()> shown;
        std::function<void()> left;
    };
    /// Runs the member's entry for `key`; true when the template's keys are not to run.
    bool runMemberKey(int& key);
    QWidget* createHeader();
    void createEditTab();
    void createSearchTab();
    QWidget* createSearchRow();
    void pageChanged(QWidget* shown);
    void layoutGrid();
    void loadSearchColumn();
    void chooseSearchColumn(int index);
    void restoreAtClose();

    QWidget* editArea_ = nullptr;
    QFormLayout* editForm_ = nullptr;
    QWidget* firstEdit_ = nullptr;
    QWidget* descriptionEdit_ = nullptr;
    QSet<QWidget*> saveOnEnter_;
    QList<KeyBinding> keys_;
    QList<PageHooks> pages_;
    QWidget* currentPage_ = nullptr;
    bool closingDone_ = false;
};

} // namespace zedmar
