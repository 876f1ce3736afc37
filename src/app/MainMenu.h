#pragma once
// The main window's menu as data: one line per item with its parent, component name,
// caption, shortcut, permission column and the form class it opens ("submenu" for an item
// that holds others, "-" for a separator, "TDMRel.<report>" for a report printed straight
// from the menu by a command of the reports area, empty for an item whose handler is written
// out in TFrmPrincipal).

#include <QList>
#include <QString>

namespace zedmar {

struct MenuDef {
    const char* parent;
    const char* name;
    const char* caption;
    const char* shortcut;
    const char* permission;
    const char* form;
    bool hidden;
};

struct TopMenuDef {
    const char* name;
    const char* caption;
    bool hidden;
};

/// The top-level menus in order.
const QList<TopMenuDef>& topMenus();
/// Every item below them, in menu order.
const QList<MenuDef>& menuItems();
/// The definition of an item by component name, or nullptr.
const MenuDef* findMenuDef(const QString& name);

} // namespace zedmar
