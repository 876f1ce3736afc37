/*
 * Gives each test program its own empty database on a shared server instance. The constructor
 * reads the instance's host, port and socket from connection.ini in ZEDMAR_TEST_DB_DIR. It then
 * drops and recreates a database named after the program. Every statement issued from here goes
 * through a fresh connection with no database selected.
 */
#include "support/TestDatabase.h"

#include "platform/data/ADOConnection.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <stdexcept>

namespace zedmar::test {

TestDatabase::TestDatabase()
{
    const QString dir = qEnvironmentVariable("ZEDMAR_TEST_DB_DIR");
    if (dir.isEmpty())
        throw std::runtime_error("ZEDMAR_TEST_DB_DIR is not set: run this program through ctest (fixture zedmar_db)");
    QFile f(dir + QStringLiteral("/connection.ini"));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("no test database instance in " + dir + " (run: zedmar-dbctl start --dir " + dir + ")").toStdString());
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("port="))
            port_ = line.mid(5).trimmed().toInt();
        else if (line.startsWith("socket="))
            socket_ = QString::fromLocal8Bit(line.mid(7).trimmed());
        else if (line.startsWith("host="))
            host_ = QString::fromLatin1(line.mid(5).trimmed());
    }
    QString program = QFileInfo(QCoreApplication::applicationFilePath()).baseName();
    if (program.isEmpty())
        program = QStringLiteral("program");
    // Keeps the name usable inside backquotes. For example, ".../tst-Caixa.exe" has baseName
    // "tst-Caixa", which becomes "test_tst_caixa".
    program.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")), QStringLiteral("_"));
    name_ = QStringLiteral("test_") + program.toLower();
    // Dropping first ensures the run starts from an empty database even if a previous run left one
    // behind.
    executeAdmin(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name_));
    executeAdmin(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(name_));
}

TestDatabase& TestDatabase::instance()
{
    // Constructed on the first call. If the constructor throws, the exception reaches the caller,
    // and the next call tries again.
    static TestDatabase db;
    return db;
}

QString TestDatabase::connectionString(const QString& database) const
{
    return TADOConnection::StandardConnectionString(host_, port_, database);
}

QString TestDatabase::connectionString() const
{
    return connectionString(name_);
}

QString TestDatabase::createExtraDatabase(const QString& suffix) const
{
    const QString db = name_ + u'_' + suffix;
    executeAdmin(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(db));
    executeAdmin(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(db));
    return db;
}

void TestDatabase::executeAdmin(const QString& sql) const
{
    TADOConnection c;
    // No database is named, so the statement can create or drop databases.
    c.setConnectionString(TADOConnection::StandardConnectionString(host_, port_, QString()));
    c.Open();
    c.Execute(sql);
}

} // namespace zedmar::test
