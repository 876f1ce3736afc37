/*
 * Keeps one shared registry of form entries and commands, both keyed by menu item name, and a map
 * from form name to the last form created for it. open() uses both maps: it finds the item's entry
 * and reuses the slot's form when TForm::exists confirms it is still alive. Otherwise it calls the
 * entry's factory and records the result in the slot. openItem and editReport only forward to
 * functions the main window installs, and do nothing while those are empty.
 */
#include "platform/forms/FormCatalog.h"

#include "platform/forms/TForm.h"

#include <algorithm>

namespace zedmar {

FormCatalog& FormCatalog::instance()
{
    // A function-local static is built on the first call and shared by every caller; the
    // constructor is private, so this is the only instance.
    static FormCatalog catalog;
    return catalog;
}

void FormCatalog::add(const QString& menuItemName, const QString& formName, Factory factory)
{
    // QHash::insert replaces an existing entry for the same menu item, so registering it twice
    // keeps the last factory.
    entries_.insert(menuItemName, Entry{menuItemName, formName, std::move(factory)});
}

void FormCatalog::remove(const QString& menuItemName)
{
    entries_.remove(menuItemName);
}

bool FormCatalog::contains(const QString& menuItemName) const
{
    return entries_.contains(menuItemName);
}

const FormCatalog::Entry* FormCatalog::find(const QString& menuItemName) const
{
    auto it = entries_.constFind(menuItemName);
    // The pointer points into the hash, so a later add, remove or clear can invalidate it.
    return it == entries_.constEnd() ? nullptr : &it.value();
}

QStringList FormCatalog::menuItems() const
{
    QStringList names = entries_.keys();
    // keys() comes in hash order; sorting gives a stable alphabetical list, e.g. "Cidades1" before
    // "Clientes1".
    std::sort(names.begin(), names.end());
    return names;
}

void FormCatalog::addCommand(const QString& menuItemName, Command command)
{
    commands_.insert(menuItemName, std::move(command));
}

const FormCatalog::Command* FormCatalog::command(const QString& menuItemName) const
{
    auto it = commands_.constFind(menuItemName);
    return it == commands_.constEnd() ? nullptr : &it.value();
}

TForm* FormCatalog::slot(const QString& formName) const
{
    return slots_.value(formName, nullptr);
}

void FormCatalog::setSlot(const QString& formName, TForm* form)
{
    slots_.insert(formName, form);
}

TForm* FormCatalog::openForm(const QString& formName) const
{
    TForm* form = slot(formName);
    // The slot may hold a pointer to a freed form, so exists is checked before the pointer is
    // used.
    return form && TForm::exists(form) ? form : nullptr;
}

void FormCatalog::openItem(const QString& menuItemName)
{
    // A copy: the item may open a form that replaces the runner.
    if (const ItemRunner run = itemRunner_)
        run(menuItemName);
}

void FormCatalog::editReport(const QString& templateName)
{
    if (const ItemRunner edit = reportEditor_)
        edit(templateName);
}

TForm* FormCatalog::open(const QString& menuItemName, QWidget* owner)
{
    const Entry* entry = find(menuItemName);
    if (!entry)
        return nullptr;
    if (TForm* form = openForm(entry->formName)) {
        // A minimized or maximized form is restored to normal before it is raised.
        form->setWindowState(wsNormal);
        form->BringToFront();
        return form;
    }
    // Copy the factory: a form's constructor may register or replace entries.
    const QString formName = entry->formName;
    Factory factory = entry->factory;
    TForm* form = factory(owner);
    if (!form)
        return nullptr;
    // The slot is set only after the factory returns, so a throwing factory leaves the previous
    // slot in place.
    setSlot(formName, form);
    // A form that never showed itself is shown here; one that showed and hid itself is left.
    if (TForm::exists(form) && !form->testAttribute(Qt::WA_WState_ExplicitShowHide))
        form->Show();
    return form;
}

void FormCatalog::clear()
{
    // The installed item runner and report editor are kept.
    entries_.clear();
    commands_.clear();
    slots_.clear();
}

} // namespace zedmar
