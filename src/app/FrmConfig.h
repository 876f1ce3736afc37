#pragma once

namespace zedmar {

/// Adds the installation settings window to the main window's form catalogue.
void registerConfigForm();

} // namespace zedmar
