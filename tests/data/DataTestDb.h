#pragma once
// A database of its own for each test of this program, on the test run's MariaDB instance.

#include "platform/data/ADOQuery.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <ostream>

// Readable failure messages for Qt's text types.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << l.join(u',').toStdString(); }

namespace zedmar::test {

/// Creates (fresh) the database <program database>_<suffix> and a connection to it; the
/// database is dropped when the object goes away.
class ScratchDatabase {
public:
    explicit ScratchDatabase(const QString& suffix);
    ~ScratchDatabase();
    TADOConnection& connection() { return *connection_; }
    QString name() const { return name_; }
    QString connectionString() const;
    /// Runs one statement (a failure throws the connection's error).
    void exec(const QString& sql) { connection_->Execute(sql); }
    /// First column of the first row of a query, as text ("" for null or no row).
    QString text(const QString& sql);
    qint64 number(const QString& sql) { return text(sql).toLongLong(); }

private:
    QString name_;
    std::unique_ptr<TADOConnection> connection_;
};

} // namespace zedmar::test
