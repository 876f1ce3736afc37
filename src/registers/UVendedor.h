#pragma once

namespace zedmar {

/// Adds this unit's form to the main window's form catalogue.
void registerVendedorForm();

} // namespace zedmar
