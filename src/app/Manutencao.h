#pragma once
// The administration and maintenance windows and commands of the main menu: backup and
// restore, updater, SQL editor and console, data purge, stock reprocessing and movement by
// period, the second company's import and the photo synchronisation.

namespace zedmar {

/// Puts them under their menu items; main.cpp calls it before the start.
void registerManutencaoForms();

} // namespace zedmar
