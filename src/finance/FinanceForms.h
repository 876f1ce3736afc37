#pragma once
// The finance windows plugged into the main window's menu (FormCatalog).

namespace zedmar {

/// Registers the receivables, payables and cash-register windows under their menu items.
void registerFinanceForms();

} // namespace zedmar
