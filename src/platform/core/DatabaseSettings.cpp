#include "platform/core/DatabaseSettings.h"

#include "platform/core/IniFile.h"

#include <QFile>

namespace zedmar {

namespace {
QString& overridePassword()
{
    static QString value;
    return value;
}
const QString kIni = QStringLiteral("banco.ini");
} // namespace

QString DatabaseSettings::defaultRootPassword()
{
    return QStringLiteral("qwp8362");
}

QString DatabaseSettings::rootPassword()
{
    if (!overridePassword().isEmpty())
        return overridePassword();
    const QString env = qEnvironmentVariable("ZEDMAR_DB_PASSWORD");
    if (!env.isEmpty())
        return env;
    const QString stored = TIniFile(kIni).ReadString(QStringLiteral("MySQL"), QStringLiteral("Senha"));
    return stored.isEmpty() ? defaultRootPassword() : stored;
}

void DatabaseSettings::storeRootPassword(const QString& password)
{
    TIniFile ini(kIni);
    ini.WriteString(QStringLiteral("MySQL"), QStringLiteral("Senha"), password);
    QFile::setPermissions(ini.FileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void DatabaseSettings::setRootPassword(const QString& password)
{
    overridePassword() = password;
}

} // namespace zedmar
