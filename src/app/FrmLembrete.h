#pragma once

namespace zedmar {

/// Adds the reminder and the About window to the main window's form catalogue.
void registerLembreteForms();

} // namespace zedmar
