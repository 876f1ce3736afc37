/*
 * Resolves the user and password each database connection uses, and stores them. Users' names go
 * to banco.ini, and passwords go through secretName into SecretStore. A password still found in
 * clear in the ini moves into the store the first time it is read. Root's password is taken from a
 * process-wide override, then an environment variable, then the store, then a built-in default, in
 * that order. Each other server has an ini section named after its trimmed, lowercased address,
 * and falls back to this workstation's own account.
 */
#include "platform/core/DatabaseSettings.h"

#include "platform/core/IniFile.h"
#include "platform/core/SecretStore.h"

#include <QRandomGenerator>

namespace zedmar {

namespace {

// A function-local static, so one override is shared by the whole process and lasts until it ends;
// an empty value means no override is set.
QString& overridePassword()
{
    static QString value;
    return value;
}

const QString kIni = QStringLiteral("banco.ini");
const QString kSection = QStringLiteral("MySQL");

// Trims and lowercases the address so that " Host " and "host" share the section "Servidor host".
QString serverSection(const QString& server)
{
    return QStringLiteral("Servidor ") + server.trimmed().toLower();
}

// The passwords live in the protected store; banco.ini keeps only the users' names.
QString secretName(const QString& section, const QString& key)
{
    // In the MySQL section the key picks the name, and any key other than the two passwords falls
    // to "banco/terminais". In a server section the key is ignored, so "Servidor host" becomes
    // "banco/servidor/host".
    if (section == kSection)
        return key == QLatin1String("Senha")          ? QStringLiteral("banco/root")
               : key == QLatin1String("SenhaUsuario") ? QStringLiteral("banco/conta")
                                                      : QStringLiteral("banco/terminais");
    return QStringLiteral("banco/") + section.toLower().replace(u' ', u'/');
}

QString storedSecret(const QString& section, const QString& key)
{
    const QString name = secretName(section, key);
    const QString secret = SecretStore::value(name);
    if (!secret.isEmpty())
        return secret;
    // An older version kept it in clear in banco.ini: it moves into the store.
    TIniFile ini(kIni);
    const QString old = ini.ReadString(section, key);
    // The clear copy is deleted only after it has been written to the store; the old value is
    // still returned, and an empty result means it was found in neither place.
    if (!old.isEmpty()) {
        SecretStore::setValue(name, old);
        ini.DeleteKey(section, key);
    }
    return old;
}

void storeSecret(const QString& section, const QString& key, const QString& value)
{
    SecretStore::setValue(secretName(section, key), value);
    TIniFile ini(kIni);
    // Every write removes any clear copy left in the ini, so after a write the ini holds no
    // password for that key.
    if (ini.ValueExists(section, key))
        ini.DeleteKey(section, key);
}

} // namespace

QString DatabaseSettings::defaultRootPassword()
{
    return QStringLiteral("qwp8362");
}

QString DatabaseSettings::rootPassword()
{
    // The override wins over everything else; setRootPassword with an empty text brings back the
    // lookup below.
    if (!overridePassword().isEmpty())
        return overridePassword();
    const QString env = qEnvironmentVariable("ZEDMAR_DB_PASSWORD");
    if (!env.isEmpty())
        return env;
    const QString stored = storedSecret(kSection, QStringLiteral("Senha"));
    return stored.isEmpty() ? defaultRootPassword() : stored;
}

bool DatabaseSettings::hasStoredRootPassword()
{
    return !storedSecret(kSection, QStringLiteral("Senha")).isEmpty();
}

void DatabaseSettings::storeRootPassword(const QString& password)
{
    storeSecret(kSection, QStringLiteral("Senha"), password);
}

void DatabaseSettings::setRootPassword(const QString& password)
{
    overridePassword() = password;
}

DatabaseAccount DatabaseSettings::account()
{
    const QString user = TIniFile(kIni).ReadString(kSection, QStringLiteral("Usuario")).trimmed();
    // An empty or "root" user means the server workstation, whose password comes from rootPassword
    // rather than the account's own key.
    if (user.isEmpty() || user == QLatin1String("root"))
        return {QStringLiteral("root"), rootPassword()};
    return {user, storedSecret(kSection, QStringLiteral("SenhaUsuario"))};
}

void DatabaseSettings::storeAccount(const DatabaseAccount& account)
{
    const QString user = account.user.trimmed();
    TIniFile ini(kIni);
    // Going back to root removes the user's name and writes an empty password over the account's
    // stored one.
    if (user.isEmpty() || user == QLatin1String("root")) {
        ini.DeleteKey(kSection, QStringLiteral("Usuario"));
        storeSecret(kSection, QStringLiteral("SenhaUsuario"), {});
        return;
    }
    ini.WriteString(kSection, QStringLiteral("Usuario"), user);
    storeSecret(kSection, QStringLiteral("SenhaUsuario"), account.password);
}

bool DatabaseSettings::isLocalAddress(const QString& server)
{
    const QString s = server.trimmed().toLower();
    return s.isEmpty() || s == QLatin1String("localhost") || s == QLatin1String("127.0.0.1") || s == QLatin1String("::1");
}

DatabaseAccount DatabaseSettings::accountFor(const QString& server)
{
    // This computer's own server is reached as root, which may log in from here only.
    if (isLocalAddress(server))
        return {QStringLiteral("root"), rootPassword()};
    const QString section = serverSection(server);
    const QString user = TIniFile(kIni).ReadString(section, QStringLiteral("Usuario")).trimmed();
    if (user.isEmpty())
        return account();
    return {user, storedSecret(section, QStringLiteral("Senha"))};
}

void DatabaseSettings::storeAccountFor(const QString& server, const DatabaseAccount& account)
{
    const QString section = serverSection(server);
    TIniFile ini(kIni);
    // An empty user erases the whole server section from the ini, user name and any clear password
    // alike.
    if (account.user.trimmed().isEmpty()) {
        ini.EraseSection(section);
        return;
    }
    ini.WriteString(section, QStringLiteral("Usuario"), account.user.trimmed());
    storeSecret(section, QStringLiteral("Senha"), account.password);
}

QString DatabaseSettings::terminalPassword()
{
    return storedSecret(kSection, QStringLiteral("SenhaTerminais"));
}

void DatabaseSettings::storeTerminalPassword(const QString& password)
{
    storeSecret(kSection, QStringLiteral("SenhaTerminais"), password);
}

QString DatabaseSettings::randomPassword(int length)
{
    static const QLatin1String alphabet("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789");
    QString out;
    out.reserve(length);
    QRandomGenerator* random = QRandomGenerator::system();
    // Each character is drawn with bounded(57), giving an index from 0 to 56 into the 57-character
    // alphabet; a length of zero gives an empty text.
    for (int i = 0; i < length; ++i)
        out += QChar(alphabet[int(random->bounded(quint32(alphabet.size())))]);
    return out;
}

} // namespace zedmar
