#pragma once
// The catalogue through which every area plugs its forms into the main window. A menu item of
// the main window looks itself up here by its component name ("Clientes1"); the entry names the
// form's slot ("TFrmCliente") and the factory that creates the form.
//
//   // src/registers/RegisterForms.cpp
//   void registerRegisterForms() {
//       FormCatalog::instance().add<TFrmCliente>("Clientes1", "TFrmCliente");
//   }
//
// The main window's handler checks the item's permission column first (ChecaPermissao), then
// calls open(), which applies the open-or-focus rule: a form of that slot that still exists is
// restored and brought to the front; otherwise the factory creates a new one, which shows itself
// (as the system's child forms do; open() shows it when the factory did not).
//
// A slot keeps the last form created for it even after that form was freed: only
// TForm::exists() (FormAberto) tells whether it is alive, so a freed form is never used. Two
// menu items may share one slot by naming the same form.
//
// An item that opens no form (a report printed straight from the menu) registers a command
// instead; the main window runs it after the item's permission check:
//
//   FormCatalog::instance().addCommand("VendasDirias1", [] { DMRel()->printMenuItem(...); });
//
// A form opens another form by its menu item, as choosing the item in the main menu does (the
// item's permission check, its own rules, then open-or-focus), without knowing the main window:
//
//   FormCatalog::instance().openItem("Cidades1");
//
// The main window installs what running an item means (setItemRunner) while it exists; with no
// main window (a form tested alone) openItem does nothing.

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace zedmar {
class TForm;
}

namespace zedmar {

class FormCatalog {
public:
    /// Creates the form with `owner` (the main window) as its owner.
    using Factory = std::function<TForm*(QWidget* owner)>;

    struct Entry {
        QString menuItemName;
        QString formName;
        Factory factory;
    };

    static FormCatalog& instance();

    /// Registers (or replaces) the form opened by the menu item `menuItemName`.
    void add(const QString& menuItemName, const QString& formName, Factory factory);
    /// The same, for a form created with the main window as its owner.
    template <typename Form>
    void add(const QString& menuItemName, const QString& formName)
    {
        add(menuItemName, formName, [](QWidget* owner) -> TForm* { return new Form(owner); });
    }
    /// Removes the entry of a menu item (the item falls back to "not available").
    void remove(const QString& menuItemName);
    bool contains(const QString& menuItemName) const;
    /// The entry of a menu item, or nullptr.
    const Entry* find(const QString& menuItemName) const;
    /// The menu item names registered, sorted.
    QStringList menuItems() const;

    /// What a menu item without a form does when clicked.
    using Command = std::function<void()>;
    /// Registers (or replaces) the command of the menu item `menuItemName`.
    void addCommand(const QString& menuItemName, Command command);
    /// The command of a menu item, or nullptr.
    const Command* command(const QString& menuItemName) const;

    /// The last form created for `formName` (it may have been freed: test with exists()).
    TForm* slot(const QString& formName) const;
    void setSlot(const QString& formName, TForm* form);
    /// The form of the slot when it still exists (FormAberto), else nullptr.
    TForm* openForm(const QString& formName) const;

    /// The open-or-focus rule for the menu item: restores and brings to the front the slot's
    /// form when it exists, else creates it with `owner`. Returns the form, or nullptr when
    /// the item is not registered. A factory's exception reaches the caller and leaves the
    /// slot unchanged.
    TForm* open(const QString& menuItemName, QWidget* owner);

    /// Runs the main menu's item `menuItemName` as its click does (see the header's note).
    void openItem(const QString& menuItemName);
    /// Opens the report designer on the template file `templateName` (the administrator only).
    void editReport(const QString& templateName);
    using ItemRunner = std::function<void(const QString& name)>;
    /// The main window's item handler and report designer; empty functions remove them.
    void setItemRunner(ItemRunner runner) { itemRunner_ = std::move(runner); }
    void setReportEditor(ItemRunner editor) { reportEditor_ = std::move(editor); }

    /// Forgets every entry, command and slot (tests).
    void clear();

private:
    FormCatalog() = default;
    QHash<QString, Entry> entries_;
    QHash<QString, Command> commands_;
    QHash<QString, TForm*> slots_;
    ItemRunner itemRunner_;
    ItemRunner reportEditor_;
};

} // namespace zedmar
