/*
 * Exercises the embedded database server wrapper against a real server process, each test in its
 * own directory under ZEDMAR_TEST_WORK. The tests build a ServerSettings, pick a port with
 * freePort, and start the server through EmbeddedServer. They then log in through TADOConnection
 * to check server variables, data kept across a stop and start, pid-file handling and the login
 * accounts. A local StopAtEnd guard stops the server when the test body ends, even when an
 * expectation throws half-way. Because of that guard, stop must be harmless on a server that is
 * already stopped.
 */
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DB.h"
#include "platform/server/EmbeddedServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkInterface>
#include <QTcpServer>
#include <gtest/gtest.h>

using zedmar::EmbeddedServer;

namespace {

// Tries ports 3340 to 3439 in turn and returns the first one that can be bound on the loopback
// address, closing the listener at once so the server can take it. Returns 0 when none binds,
// which callers reject with ASSERT_GT before building the server.
int freePort()
{
    QTcpServer s;
    for (int port = 3340; port < 3440; ++port)
        if (s.listen(QHostAddress::LocalHost, quint16(port))) {
            s.close();
            return port;
        }
    return 0;
}

// Runs a statement and returns the last column of the row the query stands on after Open. For
// "show variables like" that column holds the value, so lower_case_table_names gives "1". The
// statement must return at least one column.
QString value(TADOConnection& c, const QString& sql)
{
    TADOQuery q(nullptr, &c);
    q.SQL.Add(sql);
    q.Open();
    return q.Fields(q.FieldCount() - 1)->AsString();
}

} // namespace

TEST(EmbeddedServerTest, CreatedOnFirstStartWithTheSettingsTheSystemNeeds)
{
    const QString base = qEnvironmentVariable("ZEDMAR_TEST_WORK") + QStringLiteral("/home/mysql5");
    zedmar::ServerSettings s;
    s.baseDir = base;
    // The stop runs before the directory is removed, so a server still running on that data is
    // down before its files are deleted. The fresh server then reports NotCreated.
    EmbeddedServer(s).stop(); // a server left by an interrupted run
    QDir(base).removeRecursively();
    // The port is chosen only after the cleanup, so a port held by a leftover server can be found
    // free again.
    s.port = freePort();
    s.bindAddress = QStringLiteral("127.0.0.1");
    s.bufferPool = QStringLiteral("16M");
    ASSERT_GT(s.port, 0);
    EmbeddedServer server(s);
    // The server goes down with the test, also when an expectation throws half-way.
    struct StopAtEnd {
        EmbeddedServer& server;
        ~StopAtEnd() { server.stop(); }
    } stopAtEnd{server};
    // With the data directory gone the status is NotCreated. The first start must both create the
    // server and leave it Running with a positive pid.
    EXPECT_EQ(server.status(), EmbeddedServer::Status::NotCreated);
    server.start();
    EXPECT_TRUE(server.isCreated());
    EXPECT_EQ(server.status(), EmbeddedServer::Status::Running);
    EXPECT_GT(server.pid(), 0);

    // Root logs in over TCP with the password setting, as every workstation does.
    TADOConnection c;
    c.setConnectionString(TADOConnection::StandardConnectionString(QStringLiteral("localhost"), s.port, QString()));
    c.Open();
    // Case-insensitive table names are what let the table created as Zedmar.Boleto3 be read later
    // as zedmar.boleto3 and Zedmar.BOLETO3.
    EXPECT_EQ(value(c, QStringLiteral("show variables like 'lower_case_table_names'")), QStringLiteral("1"));
    EXPECT_EQ(value(c, QStringLiteral("show variables like 'character_set_server'")), QStringLiteral("utf8mb4"));
    EXPECT_EQ(value(c, QStringLiteral("show variables like 'default_storage_engine'")), QStringLiteral("InnoDB"));
    // The program's statements elsewhere quote string literals with double quotes, as in
    // invisivel="N", which ANSI_QUOTES would turn into identifiers. The failure message prints the
    // whole mode.
    const QString mode = value(c, QStringLiteral("select @@GLOBAL.sql_mode"));
    EXPECT_FALSE(mode.contains(QStringLiteral("STRICT"))) << qPrintable(mode);
    EXPECT_FALSE(mode.contains(QStringLiteral("ONLY_FULL_GROUP_BY")));
    EXPECT_FALSE(mode.contains(QStringLiteral("ANSI_QUOTES")));
    c.Execute(QStringLiteral("create database Zedmar"));
    c.Execute(QStringLiteral("create table Zedmar.Boleto3 (a int)"));
    EXPECT_EQ(value(c, QStringLiteral("select count(*) from zedmar.boleto3")), QStringLiteral("0"));
    c.Close();

    // A second start must change nothing. After stop, status is Stopped and opening the connection
    // throws EADOError, which proves the process really went down.
    server.start(); // already running: nothing happens
    server.stop();
    EXPECT_EQ(server.status(), EmbeddedServer::Status::Stopped);
    EXPECT_THROW(c.Open(), EADOError);

    // Started again, the data is still there.
    server.start();
    c.Open();
    EXPECT_EQ(value(c, QStringLiteral("select count(*) from Zedmar.BOLETO3")), QStringLiteral("0"));
    c.Close();
    server.stop();
}

TEST(EmbeddedServerTest, ServiceCommandsKnowOnlyTheProgramsInstance)
{
    // Points the program home at a test directory and resets it to empty at the end, so later
    // tests do not inherit it. Both service names report "NOT INSTALLED", and NetStart on the
    // other name fails.
    zedmar::ProgramHome::setRoot(qEnvironmentVariable("ZEDMAR_TEST_WORK") + QStringLiteral("/servicehome"));
    EXPECT_FALSE(zedmar::ServiceControl::NetStart(QStringLiteral("outro")));
    EXPECT_EQ(zedmar::ServiceControl::Query(QStringLiteral("outro")), QStringLiteral("NOT INSTALLED"));
    EXPECT_EQ(zedmar::ServiceControl::Query(QStringLiteral("mysql5")), QStringLiteral("NOT INSTALLED"));
    // Settings derived from the program home use port 3307 and the "mysql5" folder under the home
    // root. The generated configuration text carries that port as its own line.
    const zedmar::ServerSettings s = zedmar::ServerSettings::forProgramHome();
    EXPECT_EQ(s.port, 3307);
    EXPECT_EQ(s.baseDir, zedmar::ProgramHome::root() + QStringLiteral("/mysql5"));
    EXPECT_TRUE(EmbeddedServer(s).configText().contains(QStringLiteral("port=3307\n")));
    zedmar::ProgramHome::setRoot({});
}

// The pid file names this test's own process. pid() must therefore return 0, showing it checks the
// process rather than trusting the file. stop() must leave the process alone, and SUCCEED records
// that the test lived to reach the end.
TEST(EmbeddedServerTest, AStalePidFileNeverStopsAnotherProcess)
{
    zedmar::ServerSettings s;
    s.baseDir = qEnvironmentVariable("ZEDMAR_TEST_WORK") + QStringLiteral("/stale");
    QDir().mkpath(s.baseDir);
    EmbeddedServer server(s);
    QFile f(server.pidFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::number(QCoreApplication::applicationPid())); // this test program
    f.close();
    EXPECT_EQ(server.pid(), 0);
    server.stop(); // must not signal this process
    SUCCEED();
}

namespace {

/// This computer's first address outside the loopback range: a login from it is a login from
/// the network, as a terminal's would be. Empty when the machine has none.
QString networkAddress()
{
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            return a.toString();
    return {};
}

QString connectionText(const QString& host, int port, const QString& user, const QString& password,
                       const QString& database = QString())
{
    return QStringLiteral("DATABASE=%1;SERVER=%2;UID=%3;PASSWORD=%4;PORT=%5").arg(database, host, user, password).arg(port);
}

/// The server's error number for a login, 0 when it was let in.
int loginError(const QString& text)
{
    // The 5-second timeout keeps refused network logins from stalling the test. Only EADOError is
    // caught, so any other exception still fails the test.
    TADOConnection c;
    c.setConnectionString(text);
    c.ConnectionTimeout = 5;
    try {
        c.Open();
        return 0;
    } catch (const EADOError& e) {
        return e.ErrorCode;
    }
}

} // namespace

TEST(EmbeddedServerTest, RootStaysOnThisComputerAndTerminalsHaveAnAccountOfTheirOwn)
{
    // Logins "from the network" need a non-loopback address, so without one the test is skipped
    // rather than failed.
    const QString lan = networkAddress();
    if (lan.isEmpty())
        GTEST_SKIP() << "no address outside the loopback range";
    zedmar::ServerSettings s;
    s.baseDir = qEnvironmentVariable("ZEDMAR_TEST_WORK") + QStringLiteral("/accounts/mysql5");
    EmbeddedServer(s).stop();
    QDir(s.baseDir).removeRecursively();
    s.port = freePort();
    s.bindAddress = QStringLiteral("0.0.0.0"); // as the server workstation listens, for its terminals
    s.bufferPool = QStringLiteral("16M");
    s.rootPassword = QStringLiteral("qwp8362"); // an installation of an older version
    EmbeddedServer server(s);
    struct StopAtEnd {
        EmbeddedServer& server;
        ~StopAtEnd() { server.stop(); }
    } stopAtEnd{server};
    server.start();

    // An older version let root in from anywhere: the next start takes that away.
    {
        TADOConnection c;
        c.setConnectionString(connectionText(QStringLiteral("127.0.0.1"), s.port, QStringLiteral("root"), s.rootPassword));
        c.Open();
        // Over loopback, root recreates the older setup: a root account for any host with every
        // privilege, two databases and a table that the terminal account uses later.
        c.Execute(QStringLiteral("create user 'root'@'%' identified by 'qwp8362'"));
        c.Execute(QStringLiteral("grant all privileges on *.* to 'root'@'%' with grant option"));
        c.Execute(QStringLiteral("create database zedmar"));
        c.Execute(QStringLiteral("create database outra"));
        c.Execute(QStringLiteral("create table zedmar.cliente (codcli int)"));
    }
    // Before the restart, root from the network address still gets in, so the refusals below come
    // from the start that follows.
    EXPECT_EQ(loginError(connectionText(lan, s.port, QStringLiteral("root"), QStringLiteral("qwp8362"))), 0);
    server.stop();
    server.start();
    // The root password changes first, then the terminal account is created for the database named
    // "Zedmar". hasAccount must know only that account, and ping must answer.
    server.changeRootPassword(QStringLiteral("Raiz9dA"));
    server.setProgramAccount(QStringLiteral("terminal"), QStringLiteral("Term4xQ"), QStringLiteral("Zedmar"));
    EXPECT_TRUE(server.hasAccount(QStringLiteral("terminal")));
    EXPECT_FALSE(server.hasAccount(QStringLiteral("outro")));
    EXPECT_TRUE(server.ping());

    // From the network no account takes the built-in password, and root is refused whatever
    // its password; from this computer root comes in with its own.
    for (const char* user : {"root", "terminal", "", "mysql"})
        EXPECT_NE(loginError(connectionText(lan, s.port, QLatin1String(user), QStringLiteral("qwp8362"))), 0) << user;
    EXPECT_NE(loginError(connectionText(lan, s.port, QStringLiteral("root"), QStringLiteral("Raiz9dA"))), 0);
    EXPECT_NE(loginError(connectionText(QStringLiteral("127.0.0.1"), s.port, QStringLiteral("root"), QStringLiteral("qwp8362"))), 0);
    EXPECT_EQ(loginError(connectionText(QStringLiteral("127.0.0.1"), s.port, QStringLiteral("root"), QStringLiteral("Raiz9dA"))), 0);

    // The terminal works on the program's database and nowhere else.
    TADOConnection t;
    // Table names ignore case, so the account limited to "Zedmar" can work on the table created in
    // zedmar. It may insert, alter, create tables and create indexes there.
    t.setConnectionString(connectionText(lan, s.port, QStringLiteral("terminal"), QStringLiteral("Term4xQ"), QStringLiteral("Zedmar")));
    t.Open();
    t.Execute(QStringLiteral("insert into cliente values (1)"));
    t.Execute(QStringLiteral("alter table cliente add column nomcli varchar(40)"));
    t.Execute(QStringLiteral("create table produto (codpro int)"));
    t.Execute(QStringLiteral("create index ix on produto (codpro)"));
    EXPECT_EQ(value(t, QStringLiteral("select count(*) from cliente")), QStringLiteral("1"));
    // Each statement must throw: reading the privilege table, creating a database, writing to or
    // reading another database, dropping a table even in its own database, granting, and creating
    // users.
    for (const char* refused : {"select * from mysql.global_priv", "create database terceira", "create table outra.x (a int)",
                                "drop table zedmar.produto", "grant select on zedmar.* to 'terminal'@'%'",
                                "create user 'novo'@'%' identified by 'x'", "select * from outra.x"})
        EXPECT_THROW(t.Execute(QLatin1String(refused)), EADOError) << refused;
    t.Close();

    // Giving the account again takes away what it was given beyond the program's rights.
    {
        // Root grants the terminal every privilege on every database, the excess that the next
        // setProgramAccount must strip.
        TADOConnection c;
        c.setConnectionString(connectionText(QStringLiteral("127.0.0.1"), s.port, QStringLiteral("root"), QStringLiteral("Raiz9dA")));
        c.Open();
        c.Execute(QStringLiteral("grant all privileges on *.* to 'terminal'@'%'"));
    }
    // Giving the account again also replaces its password. The old password is refused from the
    // network, the new one gets in, and creating a database is refused again.
    server.setProgramAccount(QStringLiteral("terminal"), QStringLiteral("Novo7pW"), QStringLiteral("zedmar"));
    EXPECT_NE(loginError(connectionText(lan, s.port, QStringLiteral("terminal"), QStringLiteral("Term4xQ"))), 0);
    t.setConnectionString(connectionText(lan, s.port, QStringLiteral("terminal"), QStringLiteral("Novo7pW"), QStringLiteral("zedmar")));
    t.Open();
    EXPECT_THROW(t.Execute(QStringLiteral("create database terceira")), EADOError);
    // A user name containing a quote must raise ServerError rather than reach the server as part
    // of a statement.
    EXPECT_THROW(server.setProgramAccount(QStringLiteral("x'; drop"), QStringLiteral("p"), QStringLiteral("zedmar")), zedmar::ServerError);
}
