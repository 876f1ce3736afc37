#pragma once
// The MariaDB instance that the server workstation runs from the program's home folder
// (mysql5/): created on first start, started, stopped and asked for its status by the
// program itself. It also stands in for the Windows service control that the system
// calls ("net start mysql5", "net stop mysql5", "sc query", "mysqld --install").

#include <QString>
#include <stdexcept>

namespace zedmar {

class ServerError : public std::runtime_error {
public:
    explicit ServerError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    QString message() const { return message_; }

private:
    QString message_;
};

struct ServerSettings {
    QString baseDir; ///< folder of the instance (data/, my5.ini, socket, log)
    int port = 3307;
    QString bindAddress = QStringLiteral("0.0.0.0"); ///< terminals connect by address (root only from here)
    QString socketPath;                              ///< empty: <baseDir>/mysqld.sock (or a short path in /tmp)
    QString rootPassword;                            ///< empty: DatabaseSettings::rootPassword()
    QString bufferPool = QStringLiteral("128M");

    /// The instance of the program's home folder: <home>/mysql5, port 3307.
    static ServerSettings forProgramHome();
};

class EmbeddedServer {
public:
    enum class Status { NotCreated,
                        Stopped,
                        Running };

    explicit EmbeddedServer(ServerSettings settings);

    const ServerSettings& settings() const { return s_; }
    QString dataDir() const;
    QString configFile() const;
    QString socketPath() const;
    QString pidFile() const;
    QString errorLog() const;
    QString tempDir() const;

    bool isCreated() const;
    /// Writes the option file and creates the data folder with mariadb-install-db when it is
    /// not there yet ("mysqld --install"). Throws ServerError.
    void create();
    /// Creates the instance on first use, starts the server and waits until it answers; on
    /// first start gives root its password; then root is restricted to this computer
    /// (restrictRoot). An instance that already runs is left as it is. Throws ServerError
    /// with the log's last lines.
    void start(int timeoutMs = 120000);
    /// Stops the server this folder runs and waits for it to end.
    void stop(int timeoutMs = 60000);
    Status status() const;
    /// True when the server answers a login as root.
    bool ping() const;

    /// Root may log in from this computer only (socket, 127.0.0.1, ::1), with the root
    /// password of the settings; root from other hosts and anonymous accounts are removed.
    /// start() does it every time. Throws ServerError.
    void restrictRoot() const;
    /// Gives root `password` (logged in with the current one); settings() keep the new one.
    void changeRootPassword(const QString& password);
    /// The account `user`@'%' (any host) with `password` and only the rights the program needs
    /// on `database`: read and write rows, create and alter its tables and indexes, temporary
    /// tables, table locks. Created when missing; rights it held before are taken away.
    void setProgramAccount(const QString& user, const QString& password, const QString& database) const;
    /// True when an account named `user` exists (on any host).
    bool hasAccount(const QString& user) const;
    /// Process id from the pid file, 0 when there is none or it has ended.
    qint64 pid() const;

    /// The option file's text (the settings the system's SQL relies on).
    QString configText() const;

private:
    void writeConfig() const;
    void setRootPassword() const;
    QString currentRootPassword() const;
    QString tailOfLog() const;
    ServerSettings s_;
};

/// The stand-ins for the service control commands the system runs. The only service the
/// system names is "mysql5", the instance of the program's home folder; another name fails.
namespace ServiceControl {
bool NetStart(const QString& service);
bool NetStop(const QString& service);
/// "RUNNING", "STOPPED" or "NOT INSTALLED".
QString Query(const QString& service);
bool Install(const QString& service);
} // namespace ServiceControl

} // namespace zedmar
