#pragma once
// The protected store for the secrets the program must read back: the database passwords,
// and for the engines the certificate and proxy passwords, the mail password, the NFC-e CSC
// and the PIX client secrets. A secret is never written to an INI file or a table, never
// logged and never shown in full.
//
// Where the desktop's keyring answers (the Secret Service of GNOME or KDE, reached through
// D-Bus), secrets live there, encrypted by the keyring and unlocked with the user's session.
// Otherwise (no desktop session: a server under a service manager, xvfb, a terminal login)
// they live in one file of the program's home, "segredos.json", that only its owner may read.
// Each home is an installation of its own: its secrets are kept apart from another home's.
//
// Names are short paths of the area that owns the secret: "banco/root", "certificado/senha",
// "pix/<provedor>/client_secret".

#include <QString>
#include <QStringList>

namespace zedmar {

class SecretStore {
public:
    enum class Backend { Keyring,
                         File };

    /// The secret `name` of this installation; empty when none is stored.
    static QString value(const QString& name);
    static bool contains(const QString& name);
    /// Stores `secret` under `name`; an empty secret removes it. Throws std::runtime_error
    /// (with a Portuguese text) when it cannot be kept.
    static void setValue(const QString& name, const QString& secret);
    static void remove(const QString& name) { setValue(name, {}); }

    /// Where this process keeps the secrets (decided once: whether a keyring answered).
    static Backend backend();
    /// The owner-only file of the home, used when no keyring answers.
    static QString fileName();

    /// What the program may show in place of a secret: "••••••••" (empty for no secret),
    /// with the last `visibleTail` characters when the secret is long enough that they give
    /// nothing away (at least 12 characters).
    static QString masked(const QString& secret, int visibleTail = 0);
    /// `text` with every secret this process has read or stored replaced by "********":
    /// for texts that go to a log or a message.
    static QString redacted(QString text);

    /// Tests: choose the backend for this process (File, or back to detection with
    /// resetForTesting), and forget what was read.
    static void useBackendForTesting(Backend backend);
    static void resetForTesting();
};

/// Writes `bytes` to `path` as a whole (a new file takes the old one's place), readable and
/// writable by its owner only from its first byte; the folder is made when missing. False
/// when it could not be written.
bool writeOwnerOnlyFile(const QString& path, const QByteArray& bytes);

} // namespace zedmar
