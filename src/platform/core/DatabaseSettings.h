#pragma once
// Settings of the database account every workstation uses. The password of the local
// server's root account used to be built into the program; it is a setting now, whose
// default is that same value so existing installations keep working.

#include <QString>

namespace zedmar {

class DatabaseSettings {
public:
    static constexpr int DefaultPort = 3307;
    static QString defaultRootPassword();
    /// The value set in this process, else $ZEDMAR_DB_PASSWORD, else the key Senha of the
    /// section [MySQL] of banco.ini in the program's home folder, else the default.
    static QString rootPassword();
    /// Stores the password in banco.ini (readable by the owner only).
    static void storeRootPassword(const QString& password);
    /// Overrides the password for this process only (empty: back to the stored value).
    static void setRootPassword(const QString& password);
};

} // namespace zedmar
