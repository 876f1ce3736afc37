#pragma once
// Icons of the desktop's icon theme, asked for by their freedesktop names ("go-first",
// "document-save", "system-users"...), so buttons show the pictures a user knows from the
// rest of the desktop.
//
// Where no desktop sets a theme (offscreen runs, a bare X session, Xvfb) or its theme is the
// bare "hicolor", the Adwaita theme the set-up installs is used; a desktop's own theme falls
// back to it for the names it lacks. With neither installed the icon is null and the caller
// keeps its own drawn look.

#include <QIcon>
#include <QStringList>

namespace zedmar {

/// The icon of the first of `names` that the theme has; null when it has none of them.
QIcon themeIcon(const QStringList& names);

} // namespace zedmar
