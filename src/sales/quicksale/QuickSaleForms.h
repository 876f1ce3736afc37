#pragma once

namespace zedmar {

/// Puts the quick sale under its menu item (VendaRpida1, slot "TFrmVenda").
void registerQuickSaleForms();

} // namespace zedmar
