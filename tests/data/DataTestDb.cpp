/*
 * Wraps one extra database on the shared MariaDB test instance. It keeps an open connection, runs
 * statements through it and drops the database when destroyed.
 */
#include "DataTestDb.h"

#include "support/TestDatabase.h"

namespace zedmar::test {

ScratchDatabase::ScratchDatabase(const QString& suffix)
    : name_(TestDatabase::instance().createExtraDatabase(suffix)), connection_(std::make_unique<TADOConnection>())
{
    connection_->setConnectionString(connectionString());
    connection_->Open();
}

ScratchDatabase::~ScratchDatabase()
{
    // The connection goes before DROP DATABASE. Errors are swallowed so the destructor never
    // throws.
    connection_.reset();
    try {
        TestDatabase::instance().executeAdmin(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name_));
    } catch (...) {
    }
}

QString ScratchDatabase::connectionString() const { return TestDatabase::instance().connectionString(name_); }

QString ScratchDatabase::text(const QString& sql)
{
    TADOQuery q(nullptr, connection_.get());
    q.setParamCheck(false);
    q.SQL.Add(sql);
    q.Open();
    return q.Eof() ? QString() : q.Fields(0)->AsString();
}

} // namespace zedmar::test
