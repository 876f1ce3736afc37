/*
 * Runs a MariaDB server out of one base folder. Every file path is derived from that folder, and
 * an option file is written there. The installer runs once to build the data folder. After that
 * the daemon is launched detached and polled over the Unix socket until a root login succeeds. The
 * server counts as alive when its pid file names a process whose command line carries this
 * folder's option file, so a stale pid that points at another process reads as no server. Account
 * statements go through a scoped root session that quotes passwords with the client library and
 * admits only plain identifiers. The ServiceControl functions map the service name "mysql5" onto
 * an instance built from the program-home settings.
 */
#include "platform/server/EmbeddedServer.h"

#include "platform/core/DatabaseSettings.h"
#include "platform/core/ProgramHome.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextStream>
#include <QThread>

#include <mysql.h>
#include <signal.h>
#include <unistd.h>

namespace zedmar {

namespace {

// Tries each name in order, searching PATH first and then the fixed sbin/bin folders. An earlier
// name found anywhere therefore beats a later one found in PATH. For example, if
// mariadb-install-db is only in /usr/local/bin and mysql_install_db is in PATH, the former is
// returned. Returns empty when no name is found.
QString findProgram(const QStringList& names)
{
    const QStringList dirs = {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"), QStringLiteral("/usr/local/sbin"), QStringLiteral("/usr/local/bin")};
    for (const QString& n : names) {
        const QString p = QStandardPaths::findExecutable(n);
        if (!p.isEmpty())
            return p;
        const QString q = QStandardPaths::findExecutable(n, dirs);
        if (!q.isEmpty())
            return q;
    }
    return {};
}

// Signal 0 delivers nothing; it only reports whether the process exists and may be signalled. A
// pid of 0 or below is refused first, because kill with 0 or -1 addresses process groups rather
// than one process.
bool processAlive(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

} // namespace

ServerSettings ServerSettings::forProgramHome()
{
    ServerSettings s;
    // baseDir comes from ProgramHome::resolve of this path, and the constructor then makes it
    // absolute.
    s.baseDir = ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\mysql5"));
    s.port = DatabaseSettings::DefaultPort;
    return s;
}

EmbeddedServer::EmbeddedServer(ServerSettings settings)
    : s_(std::move(settings))
{
    // An absolute, cleaned path makes the hash in socketPath() and the --defaults-file text
    // matched in pid() identical for "a/../b" and "b". It also keeps them independent of later
    // changes to the working directory.
    s_.baseDir = QDir::cleanPath(QDir(s_.baseDir).absolutePath());
}

QString EmbeddedServer::dataDir() const { return s_.baseDir + QStringLiteral("/data"); }
QString EmbeddedServer::configFile() const { return s_.baseDir + QStringLiteral("/my5.ini"); }
QString EmbeddedServer::pidFile() const { return s_.baseDir + QStringLiteral("/mysqld.pid"); }
QString EmbeddedServer::errorLog() const { return s_.baseDir + QStringLiteral("/mysqld.err"); }
QString EmbeddedServer::tempDir() const { return s_.baseDir + QStringLiteral("/tmp"); }

QString EmbeddedServer::socketPath() const
{
    if (!s_.socketPath.isEmpty())
        return s_.socketPath;
    const QString p = s_.baseDir + QStringLiteral("/mysqld.sock");
    // Unix socket paths are limited to about 100 bytes.
    if (p.toLocal8Bit().size() < 100)
        return p;
    // The default path is too long here. The first 12 hex characters of the SHA-1 of baseDir give
    // a short /tmp path that stays the same for this folder across runs and differs from folder to
    // folder.
    const QByteArray h = QCryptographicHash::hash(s_.baseDir.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return QStringLiteral("/tmp/zedmar-%1.sock").arg(QString::fromLatin1(h));
}

bool EmbeddedServer::isCreated() const
{
    // mysql/ is the system-schema folder the installer builds under data/. An empty data/
    // therefore still counts as not created.
    return QFileInfo::exists(dataDir() + QStringLiteral("/mysql"));
}

QString EmbeddedServer::configText() const
{
    QString t;
    QTextStream o(&t);
    o << "[mysqld]\n";
    o << "datadir=" << dataDir() << "\n";
    o << "port=" << s_.port << "\n";
    o << "bind-address=" << s_.bindAddress << "\n";
    // The socket and port are written in both [mysqld] and [client], so any tool run with this
    // --defaults-file reaches this instance.
    o << "socket=" << socketPath() << "\n";
    o << "pid-file=" << pidFile() << "\n";
    o << "log-error=" << errorLog() << "\n";
    // Temporary tables in a folder of this instance: a shared /tmp may be cleaned under a
    // running server or filled by another instance.
    o << "tmpdir=" << tempDir() << "\n";
    // When this process runs as root, the server is told to keep running as root rather than
    // switch to another user; create() passes the same choice to the installer.
    if (::geteuid() == 0)
        o << "user=root\n";
    // What the system's SQL relies on: table names in any case, double-quoted strings,
    // GROUP BY with plain columns, over-long text cut instead of refused.
    o << "lower_case_table_names=1\n";
    o << "sql_mode=NO_ENGINE_SUBSTITUTION\n";
    o << "character-set-server=utf8mb4\n";
    o << "collation-server=utf8mb4_general_ci\n";
    o << "default-storage-engine=InnoDB\n";
    // bufferPool is written verbatim, so it must already be in the server's size syntax, e.g.
    // "128M".
    o << "innodb_buffer_pool_size=" << s_.bufferPool << "\n";
    o << "innodb_log_file_size=48M\n";
    o << "skip-name-resolve\n";
    o << "max_allowed_packet=64M\n";
    o << "\n[client]\n";
    o << "port=" << s_.port << "\n";
    o << "socket=" << socketPath() << "\n";
    o << "default-character-set=utf8mb4\n";
    return t;
}

void EmbeddedServer::writeConfig() const
{
    // Both folders are made first because the option file's tmpdir must exist before the server
    // starts. Truncation keeps no lines of an older option file.
    QDir().mkpath(s_.baseDir);
    QDir().mkpath(tempDir());
    QFile f(configFile());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ServerError(QStringLiteral("Não foi possível gravar %1").arg(configFile()));
    f.write(configText().toUtf8());
}

QString EmbeddedServer::tailOfLog() const
{
    QFile f(errorLog());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromLocal8Bit(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    return lines.mid(qMax(0, lines.size() - 8)).join(u'\n');
}

void EmbeddedServer::create()
{
    // The option file is rewritten even when the instance already exists, so an existing data
    // folder picks up the current port, socket and buffer settings on its next launch.
    writeConfig();
    if (isCreated())
        return;
    const QString installer = findProgram({QStringLiteral("mariadb-install-db"), QStringLiteral("mysql_install_db")});
    if (installer.isEmpty())
        throw ServerError(QStringLiteral("O servidor MariaDB não está instalado (mariadb-install-db)."));
    QDir().mkpath(dataDir());
    QStringList args = {QStringLiteral("--defaults-file=") + configFile(),
                        QStringLiteral("--auth-root-authentication-method=normal"),
                        QStringLiteral("--skip-test-db"),
                        QStringLiteral("--datadir=") + dataDir()};
    if (::geteuid() == 0)
        args << QStringLiteral("--user=root");
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(installer, args);
    // The process gets 30 s to start and 5 min to finish; a timeout, a crash or a nonzero exit all
    // land here. Output was merged, so the last 2000 characters hold both streams. The half-built
    // data folder is removed so that isCreated() stays false and the next create() starts over.
    if (!p.waitForStarted(30000) || !p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString out = QString::fromLocal8Bit(p.readAll()).right(2000);
        QDir(dataDir()).removeRecursively();
        throw ServerError(QStringLiteral("Falha ao criar a base de dados em %1:\n%2").arg(dataDir(), out));
    }
}

qint64 EmbeddedServer::pid() const
{
    QFile f(pidFile());
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // A missing file, unparsable text (toLongLong gives 0) and a process that has ended all yield
    // 0.
    const qint64 p = f.readAll().trimmed().toLongLong();
    if (!processAlive(p))
        return 0;
    // A pid file left by a server that ended may name an unrelated process by now: only a
    // server started with this folder's option file counts.
    QFile cmd(QStringLiteral("/proc/%1/cmdline").arg(p));
    // cmdline holds the arguments separated by NUL bytes, so a contains match finds the exact
    // option wherever it appears. If /proc cannot be opened, the live pid is accepted without this
    // check.
    if (cmd.open(QIODevice::ReadOnly) && !cmd.readAll().contains(QStringLiteral("--defaults-file=%1").arg(configFile()).toLocal8Bit()))
        return 0;
    return p;
}

namespace {

MYSQL* connectRoot(const QString& socket, const QString& password, bool withPassword)
{
    MYSQL* m = mysql_init(nullptr);
    unsigned timeout = 5;
    mysql_optionsv(m, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    const QByteArray sock = socket.toLocal8Bit();
    const QByteArray pw = password.toUtf8();
    // Host "localhost" together with a socket path makes the client use the Unix socket instead of
    // TCP. The 5 s connect timeout bounds each attempt, which keeps the polling loops in start()
    // moving. On success the caller owns the handle and must close it.
    if (!mysql_real_connect(m, "localhost", "root", withPassword ? pw.constData() : "", nullptr, 0, sock.constData(), 0)) {
        mysql_close(m);
        return nullptr;
    }
    return m;
}

} // namespace

bool EmbeddedServer::ping() const
{
    // The configured password is tried first, then an empty one. That way a fresh instance whose
    // root has no password answers just as an instance that already has one.
    const QString pw = currentRootPassword();
    MYSQL* m = connectRoot(socketPath(), pw, true);
    if (!m)
        m = connectRoot(socketPath(), pw, false);
    if (!m)
        return false;
    mysql_close(m);
    return true;
}

EmbeddedServer::Status EmbeddedServer::status() const
{
    if (!isCreated())
        return Status::NotCreated;
    // NotCreated takes precedence. A live pid that refuses both logins reads as Stopped.
    return pid() > 0 && ping() ? Status::Running : Status::Stopped;
}

namespace {

// A root session over this instance's socket, for the account statements.
class RootSession {
public:
    // Owns the handle from connectRoot and closes it once in the destructor; copying is deleted so
    // it cannot be closed twice. Callers test the bool conversion before using any other member.
    RootSession(const QString& socket, const QString& password, bool withPassword)
        : m_(connectRoot(socket, password, withPassword)) {}
    ~RootSession()
    {
        if (m_)
            mysql_close(m_);
    }
    RootSession(const RootSession&) = delete;
    RootSession& operator=(const RootSession&) = delete;
    explicit operator bool() const { return m_ != nullptr; }

    /// `text` as a quoted SQL literal, through the client's own quoting.
    QByteArray literal(const QString& text) const
    {
        const QByteArray raw = text.toUtf8();
        // 2n+1 bytes is the client's worst case: every byte escaped, plus the terminator. The
        // return value is the escaped length, and the array is shrunk to it. For example, "a'b"
        // gets a 7-byte buffer and escapes to the 4 bytes a\'b, which are then wrapped in quotes.
        QByteArray esc(raw.size() * 2 + 1, '\0');
        esc.resize(int(mysql_real_escape_string(m_, esc.data(), raw.constData(), (unsigned long)raw.size())));
        return '\'' + esc + '\'';
    }
    void run(const QByteArray& sql) const
    {
        // Any failure throws with the server's message. A result set, if one comes back, is freed
        // so the connection can take the next statement.
        if (mysql_real_query(m_, sql.constData(), (unsigned long)sql.size()) != 0)
            throw ServerError(QStringLiteral("Falha ao configurar as contas do servidor: %1").arg(QString::fromUtf8(mysql_error(m_))));
        if (MYSQL_RES* r = mysql_store_result(m_))
            mysql_free_result(r);
    }
    qint64 count(const QByteArray& sql) const
    {
        // A failed query, no result set, no row or a NULL value all give 0, so callers cannot tell
        // an error from a true zero.
        if (mysql_real_query(m_, sql.constData(), (unsigned long)sql.size()) != 0)
            return 0;
        MYSQL_RES* r = mysql_store_result(m_);
        qint64 n = 0;
        if (r) {
            if (MYSQL_ROW row = mysql_fetch_row(r); row && row[0])
                n = QByteArray(row[0]).toLongLong();
            mysql_free_result(r);
        }
        return n;
    }

private:
    MYSQL* m_;
};

// The hosts root may log in from: this computer only (the socket, IPv4 and IPv6 loopback).
const QList<QByteArray> kLocalHosts = {"localhost", "127.0.0.1", "::1"};

// Account and database names go into statements as identifiers: only plain names are taken.
QByteArray plainName(const QString& name)
{
    // Accepts 1 to 32 ASCII letters, digits or underscores, so the name can be spliced between
    // quotes or backticks as it is. "app_1" passes; "a-b" and "" throw. Latin-1 conversion loses
    // nothing for these characters.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]{1,32}$"));
    if (!plain.match(name).hasMatch())
        throw ServerError(QStringLiteral("Nome inválido para conta ou base de dados: %1").arg(name));
    return name.toLatin1();
}

// Root's accounts become the three local ones with `password`; root from any other host and
// the anonymous accounts the installer makes go, so that nothing but the program's own
// accounts can be reached from the network.
void restrictRootTo(const RootSession& s, const QString& password)
{
    const QByteArray pw = s.literal(password);
    for (const QByteArray& host : kLocalHosts) {
        // CREATE IF NOT EXISTS leaves an existing account's password unchanged, so the ALTER that
        // follows is what sets the password in both cases.
        s.run("CREATE USER IF NOT EXISTS 'root'@'" + host + "' IDENTIFIED BY " + pw);
        s.run("ALTER USER 'root'@'" + host + "' IDENTIFIED BY " + pw);
        s.run("GRANT ALL PRIVILEGES ON *.* TO 'root'@'" + host + "' WITH GRANT OPTION");
    }
    // Rows are deleted straight from the grant tables, so the FLUSH PRIVILEGES below is what makes
    // the running server drop them.
    s.run("DELETE FROM mysql.global_priv WHERE (User = 'root' AND Host NOT IN ('localhost', '127.0.0.1', '::1')) OR User = ''");
    s.run("DELETE FROM mysql.db WHERE User = ''");
    s.run("FLUSH PRIVILEGES");
}

} // namespace

QString EmbeddedServer::currentRootPassword() const
{
    return s_.rootPassword.isEmpty() ? DatabaseSettings::rootPassword() : s_.rootPassword;
}

void EmbeddedServer::setRootPassword() const
{
    // A new instance's root has no password yet; one that has it was done before.
    RootSession s(socketPath(), currentRootPassword(), false);
    if (!s)
        return;
    restrictRootTo(s, currentRootPassword());
}

void EmbeddedServer::restrictRoot() const
{
    RootSession s(socketPath(), currentRootPassword(), true);
    if (!s)
        throw ServerError(QStringLiteral("Não foi possível entrar como administrador no servidor da pasta %1.").arg(s_.baseDir));
    restrictRootTo(s, currentRootPassword());
}

void EmbeddedServer::changeRootPassword(const QString& password)
{
    if (password.isEmpty())
        throw ServerError(QStringLiteral("A senha do administrador do servidor não pode ficar em branco."));
    {
        RootSession s(socketPath(), currentRootPassword(), true);
        if (!s)
            throw ServerError(QStringLiteral("Não foi possível entrar como administrador no servidor da pasta %1.").arg(s_.baseDir));
        restrictRootTo(s, password);
    }
    s_.rootPassword = password;
}

void EmbeddedServer::setProgramAccount(const QString& user, const QString& password, const QString& database) const
{
    const QByteArray name = plainName(user);
    // The database name is lowercased before the check, matching lower_case_table_names=1 in the
    // option file. The account's host '%' admits any address.
    const QByteArray db = plainName(database.toLower());
    if (password.isEmpty())
        throw ServerError(QStringLiteral("A senha da conta %1 não pode ficar em branco.").arg(user));
    RootSession s(socketPath(), currentRootPassword(), true);
    if (!s)
        throw ServerError(QStringLiteral("Não foi possível entrar como administrador no servidor da pasta %1.").arg(s_.baseDir));
    const QByteArray account = "'" + name + "'@'%'";
    const QByteArray pw = s.literal(password);
    s.run("CREATE USER IF NOT EXISTS " + account + " IDENTIFIED BY " + pw);
    s.run("ALTER USER " + account + " IDENTIFIED BY " + pw);
    // Whatever it held before goes: only the program's work on its own database stays.
    s.run("REVOKE ALL PRIVILEGES, GRANT OPTION FROM " + account);
    s.run("GRANT SELECT, INSERT, UPDATE, DELETE, CREATE, ALTER, INDEX, CREATE TEMPORARY TABLES, LOCK TABLES ON `" + db
          + "`.* TO " + account);
    s.run("FLUSH PRIVILEGES");
}

bool EmbeddedServer::hasAccount(const QString& user) const
{
    RootSession s(socketPath(), currentRootPassword(), true);
    if (!s)
        return false;
    // Counts rows for every host of that name. A failed root login gives false rather than an
    // error.
    return s.count("SELECT COUNT(*) FROM mysql.global_priv WHERE User = " + s.literal(user)) > 0;
}

void EmbeddedServer::start(int timeoutMs)
{
    // A server that already answers is left alone: no rewrite of the option file and no account
    // statements.
    if (pid() > 0 && ping())
        return;
    create();
    writeConfig();
    const QString daemon = findProgram({QStringLiteral("mariadbd"), QStringLiteral("mysqld")});
    if (daemon.isEmpty())
        throw ServerError(QStringLiteral("O servidor MariaDB não está instalado (mariadbd)."));
    // A live process of this folder that does not answer ping is stopped first. The wait is
    // bounded at 30 s, and the launch goes ahead even if the process is still alive.
    if (qint64 old = pid(); old > 0) {
        // A server of this folder that does not answer: let it finish before starting again.
        ::kill(pid_t(old), SIGTERM);
        QElapsedTimer t;
        t.start();
        while (processAlive(old) && t.elapsed() < 30000)
            QThread::msleep(100);
    }
    // With the old pid file gone, the loop below can tell a daemon that died (no live pid) from
    // one that is still starting.
    QFile::remove(pidFile());
    qint64 started = 0;
    const QStringList args = {QStringLiteral("--defaults-file=") + configFile()};
    // The server must not hold the caller's output open (ctest waits for it to close).
    QProcess launcher;
    launcher.setProgram(daemon);
    launcher.setArguments(args);
    launcher.setWorkingDirectory(s_.baseDir);
    launcher.setStandardInputFile(QProcess::nullDevice());
    launcher.setStandardOutputFile(QProcess::nullDevice());
    launcher.setStandardErrorFile(QProcess::nullDevice());
    // startDetached stores the launched pid in started, and the server outlives this process.
    if (!launcher.startDetached(&started))
        throw ServerError(QStringLiteral("Não foi possível iniciar %1").arg(daemon));
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        if (ping()) {
            // setRootPassword() must come first: on first start it logs in with an empty password
            // and sets the password. restrictRoot() then logs in with that password.
            setRootPassword();
            // An instance made by an older version may still let root in from the network.
            restrictRoot();
            return;
        }
        // The launched process has ended and no live pid file names a server of this folder. After
        // 200 ms one last ping is tried before the failure is reported with the log's tail.
        if (!processAlive(started) && pid() == 0) {
            QThread::msleep(200);
            if (!ping())
                throw ServerError(QStringLiteral("O servidor MariaDB parou ao iniciar:\n%1").arg(tailOfLog()));
        }
        QThread::msleep(100);
    }
    // Seconds come from integer division: the default 120000 ms shows as 120 s.
    throw ServerError(QStringLiteral("O servidor MariaDB não respondeu em %1 s:\n%2").arg(timeoutMs / 1000).arg(tailOfLog()));
}

void EmbeddedServer::stop(int timeoutMs)
{
    const qint64 p = pid();
    if (p <= 0)
        return;
    ::kill(pid_t(p), SIGTERM);
    QElapsedTimer t;
    t.start();
    while (processAlive(p)) {
        if (t.elapsed() > timeoutMs) {
            ::kill(pid_t(p), SIGKILL);
            break;
        }
        QThread::msleep(100);
    }
}

namespace ServiceControl {

namespace {
bool isOurService(const QString& service)
{
    // The comparison ignores case, so "MySQL5" matches as well.
    return service.compare(QLatin1String("mysql5"), Qt::CaseInsensitive) == 0;
}
} // namespace

bool NetStart(const QString& service)
{
    if (!isOurService(service))
        return false;
    // Each call builds a fresh instance from the program-home settings, and a ServerError from
    // start() reaches the caller.
    EmbeddedServer(ServerSettings::forProgramHome()).start();
    return true;
}

bool NetStop(const QString& service)
{
    if (!isOurService(service))
        return false;
    EmbeddedServer(ServerSettings::forProgramHome()).stop();
    return true;
}

QString Query(const QString& service)
{
    if (!isOurService(service))
        return QStringLiteral("NOT INSTALLED");
    // NotCreated falls to the default branch and reports like an unknown service.
    switch (EmbeddedServer(ServerSettings::forProgramHome()).status()) {
    case EmbeddedServer::Status::Running:
        return QStringLiteral("RUNNING");
    case EmbeddedServer::Status::Stopped:
        return QStringLiteral("STOPPED");
    default:
        return QStringLiteral("NOT INSTALLED");
    }
}

bool Install(const QString& service)
{
    if (!isOurService(service))
        return false;
    EmbeddedServer(ServerSettings::forProgramHome()).create();
    return true;
}

} // namespace ServiceControl

} // namespace zedmar
