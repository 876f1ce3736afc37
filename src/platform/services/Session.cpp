/*
 * Keeps one process-wide session of the logged-in user and reads that user's `usuario` row on
 * demand through the connection stored at login. begin stores the connection, user code, mode and
 * company, and end resets them. value and row each run a fresh query keyed by CODUSU, so every
 * read reflects the row as it is stored at that moment and nothing is cached between calls.
 */
#include "platform/services/Session.h"

#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"

namespace zedmar {

namespace {

/// Reads the user's row; `fill` gets the open query when the row exists.
template <typename Fill>
void readRow(TADOConnection* connection, int user, Fill fill)
{
    // Nothing is queried without a connected connection and a positive user code, so before
    // begin() or after end() `fill` never runs and callers get their empty result.
    if (!connection || user <= 0 || !connection->Connected())
        return;
    TADOQuery q(nullptr, connection);
    q.SQL.Add(QStringLiteral("select * from usuario where CODUSU = :codusu"));
    q.ParamByName(QStringLiteral("codusu")).setValue(user);
    q.Open();
    if (!q.IsEmpty())
        fill(q);
}

} // namespace

Session& Session::current()
{
    // A function-local static, created on the first call and shared by every caller.
    static Session session;
    return session;
}

void Session::begin(TADOConnection* connection, int user, const QString& mode, int company)
{
    connection_ = connection;
    user_ = user;
    mode_ = mode;
    company_ = company;
}

void Session::end()
{
    connection_ = nullptr;
    user_ = 0;
    mode_.clear();
    // Company goes back to 1, the same default begin() uses.
    company_ = 1;
}

QString Session::value(const QString& column) const
{
    QString result;
    readRow(connection_, user_, [&](TADOQuery& q) {
        if (TField* f = q.FindField(column))
            result = f->AsString();
    });
    return result;
}

QHash<QString, QString> Session::row() const
{
    QHash<QString, QString> result;
    readRow(connection_, user_, [&](TADOQuery& q) {
        for (int i = 0; i < q.FieldCount(); ++i) {
            TField* f = q.Fields(i);
            result.insert(f->FieldName().toUpper(), f->AsString());
        }
    });
    return result;
}

void ScaleToUser(TForm* form, ScaleRule rule)
{
    const QString resolution = Session::current().value(QStringLiteral("RESOLUCAO"));
    if (!resolution.trimmed().isEmpty())
        form->ScaleFromReference(resolution, rule);
}

} // namespace zedmar
