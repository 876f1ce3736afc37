#pragma once
// The database of one test program. The test run starts one MariaDB instance (ctest
// fixture zedmar_db, through zedmar-dbctl); each test program that asks for it gets a
// fresh database of its own, test_<program>, created when the program starts.
//
//   zedmar::test::TestDatabase& db = zedmar::test::TestDatabase::instance();
//   TADOConnection conn;
//   conn.setConnectionString(db.connectionString());
//   conn.Open();

#include <QString>

class TADOConnection;

namespace zedmar::test {

class TestDatabase {
public:
    /// The program's database, created (dropped first when it exists) on the first call.
    static TestDatabase& instance();

    QString name() const { return name_; }
    QString host() const { return host_; }
    int port() const { return port_; }
    QString socket() const { return socket_; }
    /// The system's connection text pointing at the test instance and this database.
    QString connectionString() const;
    /// Same instance, another database (created fresh): the depot or a second company.
    QString createExtraDatabase(const QString& suffix) const;
    QString connectionString(const QString& database) const;
    /// Runs statements as root without a database selected (set-up of fixtures).
    void executeAdmin(const QString& sql) const;

private:
    TestDatabase();
    QString name_;
    QString host_ = QStringLiteral("127.0.0.1");
    int port_ = 0;
    QString socket_;
};

} // namespace zedmar::test
