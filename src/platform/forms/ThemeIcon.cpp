/*
 * Looks up icons by freedesktop name after a one-time set-up that adds each XDG data folder's
 * icons directory to Qt's theme search paths. When Adwaita's index.theme is found in any of those
 * paths, Adwaita becomes the theme or the fallback theme. themeIcon reaches the set-up on every
 * call, but a function-local static does the work only on the first.
 */
#include "platform/forms/ThemeIcon.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace zedmar {

namespace {

constexpr auto kInstalledTheme = "Adwaita";

// The icons folders of the XDG data folders (~/.local/share/icons, /usr/share/icons...): Qt
// reads them only through a desktop's platform theme, which offscreen and bare X runs lack.
void addSystemSearchPaths()
{
    QStringList paths = QIcon::themeSearchPaths();
    QStringList dataDirs = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    if (dataDirs.isEmpty())
        dataDirs << QStringLiteral("/usr/share");
    for (const QString& data : dataDirs) {
        const QString icons = QDir(data).filePath(QStringLiteral("icons"));
        if (!paths.contains(icons) && QFileInfo(icons).isDir())
            paths << icons;
    }
    QIcon::setThemeSearchPaths(paths);
}

bool installedThemeFound()
{
    const QString index = QStringLiteral("%1/index.theme").arg(QLatin1String(kInstalledTheme));
    for (const QString& path : QIcon::themeSearchPaths())
        if (QFileInfo::exists(QDir(path).filePath(index)))
            return true;
    return false;
}

void setUpThemeOnce()
{
    static const bool done = [] {
        addSystemSearchPaths();
        if (installedThemeFound()) {
            const QString current = QIcon::themeName();
            // An unset or hicolor theme is replaced; another desktop theme keeps priority and
            // falls back to Adwaita.
            if (current.isEmpty() || current == QLatin1String("hicolor"))
                QIcon::setThemeName(QLatin1String(kInstalledTheme));
            else
                QIcon::setFallbackThemeName(QLatin1String(kInstalledTheme));
        }
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace

QIcon themeIcon(const QStringList& names)
{
    setUpThemeOnce();
    // Earlier names win; when the theme has none of them the icon is null.
    for (const QString& name : names)
        if (QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    return {};
}

} // namespace zedmar
