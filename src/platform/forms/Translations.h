#pragma once
// The program speaks Brazilian Portuguese: the regional formats (decimal comma, dd/mm/yyyy)
// and the texts of Qt's own dialogs and widgets (file dialogs, context menus, the buttons of
// the standard boxes), read from the Qt translations the system has installed
// (Debian: qt6-translations-l10n).

class QCoreApplication;
class QString;

namespace zedmar {

/// Sets the Brazilian locale as the default and installs Qt's Portuguese translations found
/// in `folder` (empty: Qt's own translations folder). Returns false when no translation was
/// found; the program then runs with Qt's English texts.
bool InstalaTraducoes(QCoreApplication& app, const QString& folder = {});

} // namespace zedmar
