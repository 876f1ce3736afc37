#pragma once

namespace zedmar {

/// Adds the users and permissions window to the main window's form catalogue.
void registerUsuarioForm();

} // namespace zedmar
