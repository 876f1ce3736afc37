#include "support/TestSql.h"

#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"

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
    if (q.IsEmpty())
        return none;
    return q.Fields(0)->IsNull() ? null : q.Fields(0)->AsString();
}

} // namespace zedmar::test
