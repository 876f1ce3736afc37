/*
 * Opens or runs single statements with named values bound. openBound builds a query the caller
 * owns, and firstRow and allRows copy its rows into hashes keyed by upper-case field name.
 * execBound runs a write through the connection with a parameter list built from the pairs.
 * reopenBound reloads an existing query in place.
 */
#include "platform/data/BoundSql.h"

#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/Parameters.h"
#include "platform/data/Field.h"

namespace zedmar::data {

namespace {

void bind(TADOQuery& q, const BoundValues& values)
{
    for (const auto& [name, value] : values)
        q.ParamByName(name).setValue(value);
}

QVariantHash current(TADOQuery& q)
{
    QVariantHash row;
    for (int i = 0; i < q.FieldCount(); ++i)
        row.insert(q.Fields(i)->FieldName().toUpper(), q.Fields(i)->Value());
    return row;
}

} // namespace

std::unique_ptr<TADOQuery> openBound(TADOConnection& connection, const QString& sql, const BoundValues& values)
{
    // The query has no QObject owner, so the returned unique_ptr alone decides its lifetime.
    auto q = std::make_unique<TADOQuery>(nullptr, &connection);
    q->SQL.Add(sql);
    bind(*q, values);
    q->Open();
    return q;
}

qint64 execBound(TADOConnection& connection, const QString& sql, const BoundValues& values)
{
    TParameters params;
    for (const auto& [name, value] : values)
        params.CreateParameter(name).setValue(value);
    return connection.Execute(sql, params);
}

QVariantHash firstRow(TADOConnection& connection, const QString& sql, const BoundValues& values)
{
    const auto q = openBound(connection, sql, values);
    return q->IsEmpty() ? QVariantHash() : current(*q);
}

QList<QVariantHash> allRows(TADOConnection& connection, const QString& sql, const BoundValues& values)
{
    const auto q = openBound(connection, sql, values);
    QList<QVariantHash> rows;
    for (q->First(); !q->Eof(); q->Next())
        rows.append(current(*q));
    return rows;
}

void reopenBound(TADOQuery& query, const QStringList& lines, const BoundValues& values)
{
    // Closes before rewriting SQL. Each SQL change also reparses the parameters, so values are
    // bound only after the last line is added.
    query.Close();
    query.SQL.Clear();
    for (const QString& line : lines)
        query.SQL.Add(line);
    bind(query, values);
    query.Open();
}

} // namespace zedmar::data
