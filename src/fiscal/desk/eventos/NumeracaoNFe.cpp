/*
 * Reads and changes the number of an outgoing invoice in `nfsaida`. One helper runs a single-value
 * parameterized query; another picks the `config` counter column for the document kind. Each
 * changing function runs inside its own TransactionGuard, so the invoice's number and the counter
 * are committed together.
 */
#include "fiscal/desk/eventos/NumeracaoNFe.h"

#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/Field.h"

namespace zedmar::nfeeventos {

namespace {

QString contador(const QString& tipodoc)
{
    // " nfc " and "NFC" both pick numenfc; any other kind, an empty one included, picks numenfs.
    return tipodoc.trimmed().toUpper() == QLatin1String("NFC") ? QStringLiteral("numenfc") : QStringLiteral("numenfs");
}

// The default `numero` of -1 leaves ":n" unbound for statements that have no such parameter; an
// empty result gives 0.
qint64 valor(TADOConnection& conn, const QString& sql, const QString& tipodoc, qint64 numero = -1)
{
    TADOQuery q(nullptr, &conn);
    q.SQL.Add(sql);
    q.ParamByName(QStringLiteral("t")).setValue(tipodoc);
    if (numero >= 0)
        q.ParamByName(QStringLiteral("n")).setValue(numero);
    q.Open();
    return q.IsEmpty() ? 0 : q.Fields(0)->AsLargeInt();
}

} // namespace

bool NumeroEmUso(TADOConnection& conn, const QString& tipodoc, qint64 numero)
{
    return valor(conn, QStringLiteral("select count(*) from nfsaida where TIPODOC = :t and numenfs = :n"), tipodoc, numero) > 0;
}

qint64 MaiorNumero(TADOConnection& conn, const QString& tipodoc)
{
    return valor(conn, QStringLiteral("select coalesce(max(numenfs), 0) from nfsaida where TIPODOC = :t"), tipodoc);
}

qint64 TrocaPeloProximo(TADOConnection& conn, qint64 codnfs, const QString& tipodoc)
{
    TransactionGuard transacao(conn);
    // Example: with numbers 103 and 105 in use for the kind, the invoice gets 106.
    const qint64 proximo = MaiorNumero(conn, tipodoc) + 1;
    conn.Execute(QStringLiteral("update nfsaida set numenfs = :n where codnfs = :c"), {{QStringLiteral("n"), proximo}, {QStringLiteral("c"), codnfs}});
    // Here the counter is set to the new number unconditionally.
    conn.Execute(QStringLiteral("update config set %1 = :n").arg(contador(tipodoc)), {{QStringLiteral("n"), proximo}});
    transacao.commit();
    return proximo;
}

void TrocaNumero(TADOConnection& conn, qint64 codnfs, const QString& tipodoc, qint64 numero)
{
    TransactionGuard transacao(conn);
    conn.Execute(QStringLiteral("update nfsaida set numenfs = :n where codnfs = :c"), {{QStringLiteral("n"), numero}, {QStringLiteral("c"), codnfs}});
    // The counter moves only when it is one below the new number: counter 104 with numero 105
    // becomes 105, while counter 110 stays 110.
    conn.Execute(QStringLiteral("update config set %1 = :n where %1 + 1 = :m").arg(contador(tipodoc)),
                 {{QStringLiteral("n"), numero}, {QStringLiteral("m"), numero}});
    transacao.commit();
}

} // namespace zedmar::nfeeventos
