#pragma once

namespace zedmar {

/// Puts the service order under its menu item (OrdemdeServio1, slot "TFrmos").
void registerServiceOrderForms();

} // namespace zedmar
