#pragma once
// A database of its own for each test of this program, on the test MariaDB instance.

#include <QSqlDatabase>
#include <QString>

namespace zedmar::test {

/// Creates (dropping a leftover) the database `name` and opens a connection to it under the
/// connection name `name`. The database is dropped when the object goes away.
class ScratchDatabase {
public:
    explicit ScratchDatabase(const QString& name);
    ~ScratchDatabase();
    QSqlDatabase& db() { return db_; }
    QString name() const { return name_; }
    QString host() const;
    int port() const;
    QString user() const;
    QString password() const;
    /// Runs one statement; fails the current test with the server's text when it fails.
    void exec(const QString& sql);
    /// First column of the first row of a query.
    QVariant value(const QString& sql);

private:
    QString name_;
    QSqlDatabase db_;
};

} // namespace zedmar::test
