#include "DataTestDb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace zedmar::test {

namespace {
QString env(const char* name, const char* fallback)
{
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? QString::fromLatin1(fallback) : v;
}
QSqlDatabase openServer(const QString& connection, const QString& database)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), connection);
    db.setHostName(env("ZEDMAR_DATA_TEST_HOST", "127.0.0.1"));
    db.setPort(env("ZEDMAR_DATA_TEST_PORT", "3391").toInt());
    db.setUserName(env("ZEDMAR_DATA_TEST_USER", "root"));
    db.setPassword(env("ZEDMAR_DATA_TEST_PASSWORD", "qwp8362"));
    if (!database.isEmpty())
        db.setDatabaseName(database);
    if (!db.open())
        ADD_FAILURE() << "cannot reach the test database server: " << db.lastError().text().toStdString();
    return db;
}
} // namespace

ScratchDatabase::ScratchDatabase(const QString& name) : name_(name.toLower())
{
    {
        QSqlDatabase admin = openServer(name_ + QStringLiteral("_admin"), {});
        QSqlQuery q(admin);
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name_));
        if (!q.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(name_)))
            ADD_FAILURE() << q.lastError().text().toStdString();
        admin.close();
    }
    QSqlDatabase::removeDatabase(name_ + QStringLiteral("_admin"));
    db_ = openServer(name_, name_);
}

ScratchDatabase::~ScratchDatabase()
{
    {
        QSqlQuery q(db_);
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name_));
    }
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
}

QString ScratchDatabase::host() const { return db_.hostName(); }
int ScratchDatabase::port() const { return db_.port(); }
QString ScratchDatabase::user() const { return db_.userName(); }
QString ScratchDatabase::password() const { return db_.password(); }

void ScratchDatabase::exec(const QString& sql)
{
    QSqlQuery q(db_);
    if (!q.exec(sql))
        ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
}

QVariant ScratchDatabase::value(const QString& sql)
{
    QSqlQuery q(db_);
    if (!q.exec(sql)) {
        ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return {};
    }
    return q.next() ? q.value(0) : QVariant();
}

} // namespace zedmar::test
