/*
 * Maps the system's paths onto local ones. root picks the home folder from the setRoot value, then
 * ZEDMAR_HOME, then ~/Zedmar. resolve splits a path into a base and components, folds . and ..
 * away, then walks the components on disk, taking each existing entry's own spelling.
 */
#include "platform/core/ProgramHome.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace zedmar {

namespace {

QString& overrideRoot()
{
    static QString value;
    return value;
}

// The entry of `dir` named `name` without regard to case; an exact match wins, then the
// first in sorted order so the choice does not depend on the file system's listing order.
QString matchEntry(const QString& dir, const QString& name)
{
    QDir d(dir);
    // In a folder that does not exist yet, each remaining component keeps the spelling it was
    // given.
    if (!d.exists())
        return name;
    if (QFileInfo::exists(d.filePath(name)))
        return name;
    const QStringList entries = d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return e;
    return name;
}

} // namespace

QString ProgramHome::root()
{
    QString r = overrideRoot();
    if (r.isEmpty())
        r = qEnvironmentVariable("ZEDMAR_HOME");
    if (r.isEmpty())
        r = QDir::homePath() + QStringLiteral("/Zedmar");
    return QDir::cleanPath(QDir(r).absolutePath());
}

void ProgramHome::setRoot(const QString& path)
{
    overrideRoot() = path;
}

QString ProgramHome::resolve(const QString& systemPath)
{
    QString p = systemPath.trimmed();
    p.replace(u'\\', u'/');
    QString base;
    QStringList parts;
    // Example: C:\zedmar\Fotos\x.jpg gives root()/ followed by the disk's spelling of Fotos and
    // x.jpg, while d:\backup gives root()/drives/d/backup.
    if (p.size() >= 2 && p[0].isLetter() && p[1] == u':') {
        const QChar drive = p[0].toLower();
        parts = p.mid(2).split(u'/', Qt::SkipEmptyParts);
        if (drive == u'c' && !parts.isEmpty() && parts.first().compare(QLatin1String("zedmar"), Qt::CaseInsensitive) == 0) {
            parts.removeFirst();
            base = root();
        } else {
            base = root() + QStringLiteral("/drives/") + drive;
        }
    } else if (p.startsWith(u'/')) {
        base = QStringLiteral("/");
        parts = p.split(u'/', Qt::SkipEmptyParts);
    } else {
        base = root();
        parts = p.split(u'/', Qt::SkipEmptyParts);
    }

    QStringList kept;
    for (const QString& part : parts) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            // A .. with nothing left to drop is ignored, so ../x resolves to root()/x.
            if (!kept.isEmpty())
                kept.removeLast();
            continue;
        }
        kept.append(part);
    }
    QString current = base;
    for (const QString& part : kept) {
        const QString name = matchEntry(current, part);
        // Avoids a doubled slash after the base "/".
        current = current.endsWith(u'/') ? current + name : current + u'/' + name;
    }
    return current;
}

QString ProgramHome::resolveForWrite(const QString& systemPath)
{
    const QString path = resolve(systemPath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

} // namespace zedmar
