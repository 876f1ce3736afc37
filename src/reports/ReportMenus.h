#pragma once
// The main menu's report items that print a template straight away, without a form
// ("Ped. de Venda &Diário", "&Lista de Preço", ...). The shell knows them only as menu items
// whose form column reads "TDMRel.<report>"; registerReportMenus() gives each one a command
// of the form catalogue that prints through the main window's report data module.

#include <QStringList>

class TDMRel;

namespace zedmar {

/// The main window's report data module, created on the shared connection (TDM's Connect)
/// the first time it is needed, with the seed templates a new installation lacks. It lives
/// as long as that data module.
TDMRel* DMRel();

/// The menu items printed straight from the menu, in menu order.
QStringList reportMenuItems();

/// Registers the command of every such item (called by the program at start).
void registerReportMenus();

} // namespace zedmar
