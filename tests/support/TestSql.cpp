/*
 * Small helpers that run SQL on a connection the caller owns. exec issues statements, while scalar
 * and rows open a query and flatten the results to text for comparisons.
 */
#include "support/TestSql.h"

#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/Field.h"

namespace zedmar::test {

void exec(TADOConnection& connection, const QString& sql)
{
    if (!connection.Connected())
        connection.Open();
    connection.Execute(sql);
}

QString scalar(TADOConnection& connection, const QString& sql, const QString& none, const QString& null)
{
    TADOQuery q(nullptr, &connection);
    // Named, so that a failing statement says which query it was.
    q.setObjectName(QStringLiteral("QuAux"));
    q.SQL.Add(sql);
    q.Open();
    // With the defaults, both none and null are empty strings, so callers pass distinct values to
    // tell them apart.
    if (q.IsEmpty())
        return none;
    return q.Fields(0)->IsNull() ? null : q.Fields(0)->AsString();
}

QStringList rows(TADOConnection& connection, const QString& sql)
{
    TADOQuery q(nullptr, &connection);
    q.setObjectName(QStringLiteral("QuAux"));
    q.SQL.Add(sql);
    q.Open();
    QStringList out;
    for (q.First(); !q.Eof(); q.Next()) {
        QStringList columns;
        for (TField* f : q.FieldList())
            columns << (f->IsNull() ? QStringLiteral("-") : f->AsString());
        out << columns.join(u'|');
    }
    return out;
}

} // namespace zedmar::test
