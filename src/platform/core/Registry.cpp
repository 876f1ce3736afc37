/*
 * Keeps the registry in one JSON file. Every operation reloads the whole document, changes copies
 * of the objects it needs and writes all of it back, so nothing is cached between calls. A
 * TRegistry holds only RootKey and current_, the stored spelling of the opened key. Value
 * functions look values up under current_, so OpenKey must succeed first. Key paths and value
 * names are stored lower-cased, and each entry keeps the spelling it was created with.
 */
#include "platform/core/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include "platform/core/ProgramHome.h"
#include "platform/core/SecretStore.h"

namespace {

QString& storageOverride()
{
    static QString value;
    return value;
}

QString rootName(TRootKey root)
{
    return root == HKEY_LOCAL_MACHINE ? QStringLiteral("HKEY_LOCAL_MACHINE") : QStringLiteral("HKEY_CURRENT_USER");
}

// Layout: { root: { lower-case key path: { "path": spelling, "values": { lower-case name:
// { "name": spelling, "type": "sz"|"dword", "data": ... } } } } }
QJsonObject loadAll()
{
    // A missing or unreadable file, or text that is not a JSON object, loads as an empty object,
    // so everything reads as absent and the next write replaces the file.
    QFile f(TRegistry::storageFile());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

void saveAll(const QJsonObject& all)
{
    const QString path = TRegistry::storageFile();
    if (!zedmar::writeOwnerOnlyFile(path, QJsonDocument(all).toJson()))
        throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(path));
}

// Older versions kept the file in the user's configuration folder, whatever the home. An
// installation already in the home (its database, settings or INI files are there) takes it
// over once; a new, empty home does not, so that it runs its own set-up.
void adoptLegacyFile(const QString& file)
{
    // Runs only while the home has no settings file of its own; a failed copy leaves none, so the
    // next call to storageFile tries again.
    if (QFileInfo::exists(file))
        return;
    const QString legacy =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Zedmar/registro.json");
    if (!QFileInfo::exists(legacy))
        return;
    const QDir home(QFileInfo(file).absolutePath());
    const bool installed = home.exists(QStringLiteral("mysql5")) || home.exists(QStringLiteral("config.ini"))
                           || home.exists(QStringLiteral("banco.ini"));
    if (installed && QFile::copy(legacy, file))
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString normalise(QString key)
{
    // Example: "\Software//Zedmar\" becomes "Software\Zedmar", as doubled, leading and trailing
    // separators drop out.
    key.replace(u'/', u'\\');
    QStringList parts = key.split(u'\\', Qt::SkipEmptyParts);
    return parts.join(u'\\');
}

} // namespace

QString TRegistry::storageFile()
{
    // An explicit or environment path is used as given, without adopting the legacy file.
    if (!storageOverride().isEmpty())
        return storageOverride();
    const QString env = qEnvironmentVariable("ZEDMAR_REGISTRY");
    if (!env.isEmpty())
        return env;
    // Every setting of an installation lives under its home: another home is another
    // installation, with its own set-up, never the settings of the last one used.
    const QString file = zedmar::ProgramHome::root() + QStringLiteral("/registro.json");
    adoptLegacyFile(file);
    return file;
}

void TRegistry::setStorageFile(const QString& path)
{
    storageOverride() = path;
}

QString TRegistry::absoluteKey(const QString& key) const
{
    QString k = key;
    k.replace(u'/', u'\\');
    // With no key open, a relative key is taken from the top; current_ Software\Zedmar and key
    // Caixa give Software\Zedmar\Caixa.
    if (k.startsWith(u'\\') || current_.isEmpty())
        return normalise(k);
    return normalise(current_ + u'\\' + k);
}

bool TRegistry::OpenKey(const QString& key, bool canCreate)
{
    const QString path = absoluteKey(key);
    QJsonObject all = loadAll();
    QJsonObject root = all.value(rootName(RootKey)).toObject();
    const QString id = path.toLower();
    if (!root.contains(id)) {
        if (!canCreate)
            return false;
        // Creating a key creates its parents, as the registry does.
        const QStringList parts = path.split(u'\\');
        QString p;
        for (const QString& part : parts) {
            p = p.isEmpty() ? part : p + u'\\' + part;
            if (!root.contains(p.toLower()))
                root.insert(p.toLower(), QJsonObject{{QStringLiteral("path"), p}, {QStringLiteral("values"), QJsonObject()}});
        }
        all.insert(rootName(RootKey), root);
        saveAll(all);
    }
    // The stored spelling wins over the one just asked for, so opening "software\zedmar" after
    // creating "Software\Zedmar" keeps the latter.
    current_ = root.value(id).toObject().value(QStringLiteral("path")).toString();
    if (current_.isEmpty())
        current_ = path;
    return true;
}

bool TRegistry::KeyExists(const QString& key) const
{
    return loadAll().value(rootName(RootKey)).toObject().contains(absoluteKey(key).toLower());
}

bool TRegistry::DeleteKey(const QString& key)
{
    const QString id = absoluteKey(key).toLower();
    QJsonObject all = loadAll();
    QJsonObject root = all.value(rootName(RootKey)).toObject();
    if (!root.contains(id))
        return false;
    // The loop runs over a copy of the keys, and the backslash in the prefix test keeps a sibling
    // such as software\zedmarx from going with software\zedmar.
    for (const QString& k : root.keys())
        if (k == id || k.startsWith(id + u'\\'))
            root.remove(k);
    all.insert(rootName(RootKey), root);
    saveAll(all);
    return true;
}

namespace {

QJsonObject findValue(const TRegistry& reg, const QString& name)
{
    // Gives an empty object when the key or the value is absent, including when no key is open.
    const QJsonObject key = loadAll().value(rootName(reg.RootKey)).toObject().value(reg.CurrentPath().toLower()).toObject();
    return key.value(QStringLiteral("values")).toObject().value(name.toLower()).toObject();
}

void storeValue(const TRegistry& reg, const QString& name, const QString& type, const QJsonValue& data)
{
    if (reg.CurrentPath().isEmpty())
        throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(name));
    QJsonObject all = loadAll();
    QJsonObject root = all.value(rootName(reg.RootKey)).toObject();
    const QString id = reg.CurrentPath().toLower();
    QJsonObject key = root.value(id).toObject();
    // A key deleted after it was opened is created again here under the open spelling.
    if (key.isEmpty())
        key.insert(QStringLiteral("path"), reg.CurrentPath());
    QJsonObject values = key.value(QStringLiteral("values")).toObject();
    const QString existing = values.value(name.toLower()).toObject().value(QStringLiteral("name")).toString();
    // A value rewritten under another case keeps its first spelling but takes the new type, so
    // WriteInteger over a string makes it a dword.
    values.insert(name.toLower(), QJsonObject{{QStringLiteral("name"), existing.isEmpty() ? name : existing},
                                              {QStringLiteral("type"), type},
                                              {QStringLiteral("data"), data}});
    key.insert(QStringLiteral("values"), values);
    root.insert(id, key);
    all.insert(rootName(reg.RootKey), root);
    saveAll(all);
}

} // namespace

bool TRegistry::ValueExists(const QString& name) const
{
    return !findValue(*this, name).isEmpty();
}

QStringList TRegistry::GetValueNames() const
{
    QStringList out;
    const QJsonObject key = loadAll().value(rootName(RootKey)).toObject().value(current_.toLower()).toObject();
    const QJsonObject values = key.value(QStringLiteral("values")).toObject();
    // QJsonObject keeps its members sorted, so names come in the order of their lower-cased form,
    // not in the order they were written.
    for (auto it = values.begin(); it != values.end(); ++it)
        out.append(it.value().toObject().value(QStringLiteral("name")).toString());
    return out;
}

bool TRegistry::DeleteValue(const QString& name)
{
    QJsonObject all = loadAll();
    QJsonObject root = all.value(rootName(RootKey)).toObject();
    QJsonObject key = root.value(current_.toLower()).toObject();
    QJsonObject values = key.value(QStringLiteral("values")).toObject();
    // No write happens when the value or the open key is absent.
    if (!values.contains(name.toLower()))
        return false;
    values.remove(name.toLower());
    key.insert(QStringLiteral("values"), values);
    root.insert(current_.toLower(), key);
    all.insert(rootName(RootKey), root);
    saveAll(all);
    return true;
}

QString TRegistry::ReadString(const QString& name) const
{
    const QJsonObject v = findValue(*this, name);
    if (v.isEmpty())
        return {};
    // A stored value of any type other than sz throws.
    if (v.value(QStringLiteral("type")).toString() != QLatin1String("sz"))
        throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
    return v.value(QStringLiteral("data")).toString();
}

void TRegistry::WriteString(const QString& name, const QString& value)
{
    storeValue(*this, name, QStringLiteral("sz"), value);
}

int TRegistry::ReadInteger(const QString& name) const
{
    const QJsonObject v = findValue(*this, name);
    if (v.isEmpty() || v.value(QStringLiteral("type")).toString() != QLatin1String("dword"))
        throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
    return v.value(QStringLiteral("data")).toInt();
}

void TRegistry::WriteInteger(const QString& name, int value)
{
    storeValue(*this, name, QStringLiteral("dword"), value);
}
