#pragma once
// Puts every register of this area into the form catalogue under its main-menu item, so the
// main window opens them with its open-or-focus rule. main() calls it once at start.

namespace zedmar {

void registerRegisterForms();

} // namespace zedmar
