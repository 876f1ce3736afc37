#pragma once

namespace zedmar {

/// Puts the quote under its menu item (Oramentos1, slot "TFrmOrcamento").
void registerQuoteForms();

} // namespace zedmar
