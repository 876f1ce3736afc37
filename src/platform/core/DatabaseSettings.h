#pragma once
// The database accounts a workstation uses. The password of the local server's root account
// used to be built into the program, the same on every installation; it is a setting now,
// whose default is that same value so that an installation made before keeps working until
// its set-up gives it a password of its own.
//
// - The server workstation connects as root, which only this computer may use; the set-up
//   gives root a random password.
// - Terminals connect with an account of their own (`terminal` by default) that has only the
//   rights the program needs on its own database; the server's set-up makes it and shows its
//   password, and each terminal's set-up asks for it.
// - Another server the workstation talks to (the second company's) may have an account of
//   its own, stored for its address.
// Users' names are kept in the home's banco.ini, passwords in the protected SecretStore
// (a password an older version left in banco.ini moves there when it is first read).

#include <QString>

namespace zedmar {

struct DatabaseAccount {
    QString user;
    QString password;
    bool operator==(const DatabaseAccount&) const = default;
};

class DatabaseSettings {
public:
    static constexpr int DefaultPort = 3307;
    /// The name of the database of the installation.
    static QString databaseName() { return QStringLiteral("zedmar"); }
    /// The account terminals connect with, made by the server's set-up.
    static QString terminalUser() { return QStringLiteral("terminal"); }

    static QString defaultRootPassword();
    /// The password of root on this workstation's own server: the value set in this process,
    /// else $ZEDMAR_DB_PASSWORD, else the stored one, else the default.
    static QString rootPassword();
    /// True when a root password was stored (a set-up gave the server one of its own).
    static bool hasStoredRootPassword();
    /// Stores root's password in the protected store (SecretStore).
    static void storeRootPassword(const QString& password);
    /// Overrides root's password for this process only (empty: back to the stored value).
    static void setRootPassword(const QString& password);

    /// The account this workstation connects with: a terminal's own account once its set-up
    /// stored one, else root with rootPassword().
    static DatabaseAccount account();
    /// Stores this terminal's account; an empty user goes back to root (the server workstation).
    static void storeAccount(const DatabaseAccount& account);

    /// True for the addresses of this computer ("localhost", "127.0.0.1", "::1").
    static bool isLocalAddress(const QString& server);
    /// The account for `server`: root for this computer's own server, else the one stored
    /// for that address, else account().
    static DatabaseAccount accountFor(const QString& server);
    /// Stores the account of another server (by its address, without case); an empty user
    /// removes it.
    static void storeAccountFor(const QString& server, const DatabaseAccount& account);

    /// On the server workstation: the terminals' password, as the set-up made it (empty when
    /// none was made here).
    static QString terminalPassword();
    static void storeTerminalPassword(const QString& password);

    /// A new random password: letters and digits only (it travels inside connection texts and
    /// is typed at the terminals), from the system's secure random source.
    static QString randomPassword(int length = 20);
};

} // namespace zedmar
