#include "platform/core/ProgramHome.h"
#include "platform/data/ADOQuery.h"
#include "platform/server/EmbeddedServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <gtest/gtest.h>

using zedmar::EmbeddedServer;

namespace {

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
    EmbeddedServer(s).stop(); // a server left by an interrupted run
    QDir(base).removeRecursively();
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
    EXPECT_EQ(server.status(), EmbeddedServer::Status::NotCreated);
    server.start();
    EXPECT_TRUE(server.isCreated());
    EXPECT_EQ(server.status(), EmbeddedServer::Status::Running);
    EXPECT_GT(server.pid(), 0);

    // Root logs in over TCP with the password setting, as every workstation does.
    TADOConnection c;
    c.setConnectionString(TADOConnection::StandardConnectionString(QStringLiteral("localhost"), s.port, QString()));
    c.Open();
    EXPECT_EQ(value(c, QStringLiteral("show variables like 'lower_case_table_names'")), QStringLiteral("1"));
    EXPECT_EQ(value(c, QStringLiteral("show variables like 'character_set_server'")), QStringLiteral("utf8mb4"));
    EXPECT_EQ(value(c, QStringLiteral("show variables like 'default_storage_engine'")), QStringLiteral("InnoDB"));
    const QString mode = value(c, QStringLiteral("select @@GLOBAL.sql_mode"));
    EXPECT_FALSE(mode.contains(QStringLiteral("STRICT"))) << qPrintable(mode);
    EXPECT_FALSE(mode.contains(QStringLiteral("ONLY_FULL_GROUP_BY")));
    EXPECT_FALSE(mode.contains(QStringLiteral("ANSI_QUOTES")));
    c.Execute(QStringLiteral("create database Zedmar"));
    c.Execute(QStringLiteral("create table Zedmar.Boleto3 (a int)"));
    EXPECT_EQ(value(c, QStringLiteral("select count(*) from zedmar.boleto3")), QStringLiteral("0"));
    c.Close();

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
    zedmar::ProgramHome::setRoot(qEnvironmentVariable("ZEDMAR_TEST_WORK") + QStringLiteral("/servicehome"));
    EXPECT_FALSE(zedmar::ServiceControl::NetStart(QStringLiteral("outro")));
    EXPECT_EQ(zedmar::ServiceControl::Query(QStringLiteral("outro")), QStringLiteral("NOT INSTALLED"));
    EXPECT_EQ(zedmar::ServiceControl::Query(QStringLiteral("mysql5")), QStringLiteral("NOT INSTALLED"));
    const zedmar::ServerSettings s = zedmar::ServerSettings::forProgramHome();
    EXPECT_EQ(s.port, 3307);
    EXPECT_EQ(s.baseDir, zedmar::ProgramHome::root() + QStringLiteral("/mysql5"));
    EXPECT_TRUE(EmbeddedServer(s).configText().contains(QStringLiteral("port=3307\n")));
    zedmar::ProgramHome::setRoot({});
}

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
