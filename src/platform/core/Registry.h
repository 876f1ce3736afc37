#pragma once
// The per-user registry of the system (HKEY_CURRENT_USER\Software\Zedmar and the few
// other keys it touches), kept in one settings file per user. Key paths and value names
// are compared without regard to case and keep the spelling they were created with
// ("EndereçoIP").

#include <QString>
#include <QStringList>
#include <stdexcept>

enum class TRootKey { HKEY_CURRENT_USER,
                      HKEY_LOCAL_MACHINE };
constexpr TRootKey HKEY_CURRENT_USER = TRootKey::HKEY_CURRENT_USER;
constexpr TRootKey HKEY_LOCAL_MACHINE = TRootKey::HKEY_LOCAL_MACHINE;

class ERegistryException : public std::runtime_error {
public:
    explicit ERegistryException(const QString& message)
        : std::runtime_error(message.toStdString()), Message(message) {}
    QString Message;
};

class TRegistry {
public:
    TRegistry() = default;

    TRootKey RootKey = HKEY_CURRENT_USER;

    /// Opens `key` (relative to the open key unless it starts with '\'); with `canCreate`
    /// a missing key is created, otherwise a missing key gives false.
    bool OpenKey(const QString& key, bool canCreate);
    bool OpenKeyReadOnly(const QString& key) { return OpenKey(key, false); }
    void CloseKey() { current_.clear(); }
    QString CurrentPath() const { return current_; }
    bool KeyExists(const QString& key) const;
    bool DeleteKey(const QString& key);

    bool ValueExists(const QString& name) const;
    QStringList GetValueNames() const;
    bool DeleteValue(const QString& name);
    /// A missing value reads as an empty text.
    QString ReadString(const QString& name) const;
    void WriteString(const QString& name, const QString& value);
    /// A missing value or one of another type throws ERegistryException.
    int ReadInteger(const QString& name) const;
    void WriteInteger(const QString& name, int value);
    bool ReadBool(const QString& name) const { return ReadInteger(name) != 0; }
    void WriteBool(const QString& name, bool value) { WriteInteger(name, value ? 1 : 0); }

    /// The settings file: set here, else $ZEDMAR_REGISTRY, else registro.json in the program's
    /// home folder (ProgramHome), so that each home is an installation of its own.
    static QString storageFile();
    static void setStorageFile(const QString& path);

private:
    QString absoluteKey(const QString& key) const;
    QString current_;
};
