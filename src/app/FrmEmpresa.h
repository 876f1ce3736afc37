#pragma once

namespace zedmar {

/// Adds the company data window to the main window's form catalogue.
void registerEmpresaForm();

} // namespace zedmar
