#pragma once
// Statements run with every value bound by name, for the routines that read or write rows
// outside the data module's shared queries.
//
//   const QVariantHash nota = zedmar::data::firstRow(conn,
//       QStringLiteral("select NUMENFS, VLRNFS from nfsaida where CODNFS = :c"), {{QStringLiteral("c"), codnfs}});
//
// Writes with a literal list of values can go through `TADOConnection::Execute(sql, {{name,
// value}…})`; `execBound` takes a list built at run time.
//
// Column names in the rows come in upper case, whatever case the statement used.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantHash>

#include <memory>
#include <utility>
#include <vector>

class TADOConnection;
class TADOQuery;

namespace zedmar::data {

/// Values bound by name: {{QStringLiteral("c"), codven}, {QStringLiteral("n"), numero}}.
using BoundValues = std::vector<std::pair<QString, QVariant>>;

/// A read of `sql` with `values` bound, open on its first row.
std::unique_ptr<TADOQuery> openBound(TADOConnection& connection, const QString& sql, const BoundValues& values = {});

/// A write of `sql` with `values` bound; the number of rows it touched.
qint64 execBound(TADOConnection& connection, const QString& sql, const BoundValues& values);

/// The first row of a bound read, column (upper case) → value; empty when it finds none.
QVariantHash firstRow(TADOConnection& connection, const QString& sql, const BoundValues& values = {});

/// Every row of a bound read, named as `firstRow` names them.
QList<QVariantHash> allRows(TADOConnection& connection, const QString& sql, const BoundValues& values = {});

/// Gives `query` (often a shared query a grid shows) the statement `lines` with `values`
/// bound, and opens it.
void reopenBound(TADOQuery& query, const QStringList& lines, const BoundValues& values = {});

} // namespace zedmar::data
