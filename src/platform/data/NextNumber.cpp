#include "platform/data/NextNumber.h"

#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"

#include <QRegularExpression>

namespace zedmar::data {

namespace {

// Table and column names are the program's own, never a user's; they still go into the
// statement text, so anything but a plain name is refused.
void checkName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,63}$"));
    if (!plain.match(name).hasMatch())
        throw EDatabaseError(QStringLiteral("Nome inválido para numeração: '%1'").arg(name));
}

void checkTransaction(const TADOConnection& connection, const QString& what)
{
    if (!connection.InTransaction())
        throw EDatabaseError(QStringLiteral("A numeração de %1 precisa ser tomada dentro da transação que grava o documento.").arg(what));
}

qint64 single(TADOConnection& connection, const QString& sql)
{
    TADOQuery q(nullptr, &connection);
    q.setParamCheck(false);
    q.SQL.Add(sql);
    q.Open();
    return q.Fields(0)->IsNull() ? 0 : q.Fields(0)->AsLargeInt();
}

} // namespace

qint64 nextKey(TADOConnection& connection, const QString& table, const QString& column, int timeoutSeconds)
{
    checkName(table);
    checkName(column);
    const QString what = table.toLower() + u'.' + column.toUpper();
    checkTransaction(connection, what);
    // One terminal at a time per column, until its save ends: two terminals reading the
    // same highest key would both take the next one.
    connection.lockUntilTransactionEnds(QStringLiteral("numeracao/") + what, timeoutSeconds,
                                        QStringLiteral("Outro terminal está gravando um registro de %1. Tente novamente em instantes.").arg(table.toLower()));
    // A locking read sees the rows committed by the terminal that numbered before, whatever
    // this transaction read earlier.
    return single(connection, QStringLiteral("select coalesce(max(%1), 0) + 1 from %2 lock in share mode").arg(column, table));
}

qint64 nextCounter(TADOConnection& connection, const QString& column, const QString& table)
{
    checkName(table);
    checkName(column);
    checkTransaction(connection, table.toLower() + u'.' + column.toUpper());
    // The update holds the settings row until the save ends: the next terminal's update
    // waits for it, and a rollback puts the counter back.
    const qint64 rows = connection.Execute(QStringLiteral("update %1 set %2 = last_insert_id(coalesce(%2, 0) + 1)").arg(table, column));
    if (rows == 0)
        throw EDatabaseError(QStringLiteral("A tabela %1 não tem o registro de configuração para numerar %2.").arg(table.toLower(), column.toUpper()));
    return single(connection, QStringLiteral("select last_insert_id()"));
}

} // namespace zedmar::data
