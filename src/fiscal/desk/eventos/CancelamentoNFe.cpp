/*
 * Writes an NF-e cancellation into the database, and tells whether any receivable of the invoice
 * was already received. RegistraCancelamento reads the invoice row, marks it cancelled, gives back
 * stock unless the config forbids it, deletes the receivables and then commits, all inside one
 * TransactionGuard. ParcelaRecebida is checked before anything is sent, because the cancellation
 * deletes every receivable. MarcaCancelada only sets the flag.
 */
#include "fiscal/desk/eventos/CancelamentoNFe.h"

#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/Field.h"

namespace zedmar::nfeeventos {

QString ParcelaRecebida(TADOConnection& conn, qint64 codnfs)
{
    TADOQuery q(nullptr, &conn);
    // Looks only for a receivable marked received (conrec 'S'); the lowest codrec is enough,
    // because the caller needs only one number to refuse.
    q.SQL.Add(QStringLiteral("select NUMREC from receber where codnfs = :c and conrec = 'S' order by codrec limit 1"));
    q.ParamByName(QStringLiteral("c")).setValue(codnfs);
    q.Open();
    if (q.IsEmpty())
        return {};
    const QString numero = q.Fields(0)->AsString().trimmed();
    // A received row with a blank NUMREC still returns something non-empty ("?"), so the caller
    // refuses anyway.
    return numero.isEmpty() ? QStringLiteral("?") : numero;
}

void RegistraCancelamento(TADOConnection& conn, const Cancelamento& c)
{
    TransactionGuard transacao(conn);
    TADOQuery nota(nullptr, &conn);
    nota.SQL.Add(QStringLiteral("select RECIBONFE, TIPODOC, TIPONFS from nfsaida where codnfs = :c"));
    nota.ParamByName(QStringLiteral("c")).setValue(c.codnfs);
    nota.Open();
    // With no invoice row the function returns before any write and before commit.
    if (nota.IsEmpty())
        return;
    // RECIBONFE "123" and the justification "erro" give "123 erro". The result is then cut to the
    // column's 100 characters.
    const QString recibo = (nota.FieldByName(QStringLiteral("RECIBONFE"))->AsString() + QLatin1Char(' ') + c.justificativa).left(100);
    const QString tipodoc = nota.FieldByName(QStringLiteral("TIPODOC"))->AsString().trimmed().toUpper();
    // A TIPONFS of "E" marks an incoming invoice; this turns the stock direction around below.
    const bool entrada = nota.FieldByName(QStringLiteral("TIPONFS"))->AsString().trimmed().toUpper() == QLatin1String("E");
    conn.Execute(QStringLiteral("update nfsaida set RECIBONFE = :r, PROTOCOLOCANCNFE = :p, CANCELADA = 'S' where codnfs = :c"),
                 {{QStringLiteral("r"), recibo}, {QStringLiteral("p"), c.protocolo}, {QStringLiteral("c"), c.codnfs}});

    TADOQuery config(nullptr, &conn);
    config.SQL.Add(QStringLiteral("select NAOMOVESTNFS from config limit 1"));
    config.Open();
    // Stock moves when there is no config row; only NAOMOVESTNFS "S" stops it, in any case and
    // with blanks trimmed.
    const bool moveEstoque = config.IsEmpty() || config.Fields(0)->AsString().trimmed().toUpper() != QLatin1String("S");
    if (moveEstoque) {
        // Items of a hand-over moved their stock with the origin document, which keeps it.
        TADOQuery itens(nullptr, &conn);
        // Rows with no product, or with zero or negative quantity, are filtered out in SQL.
        itens.SQL.Add(QStringLiteral("select CODPRO, QTDPRO, TIPOINSERCAO from nfsaidaprod where codnfs = :c and codpro > 0 and qtdpro > 0"));
        itens.ParamByName(QStringLiteral("c")).setValue(c.codnfs);
        itens.Open();
        // The sign is part of the SQL text because it is an operator. An outgoing invoice adds the
        // quantity back, an incoming one takes it out, and the quantity itself stays a bound
        // parameter.
        const QString sinal = entrada ? QStringLiteral("-") : QStringLiteral("+");
        for (itens.First(); !itens.Eof(); itens.Next()) {
            const bool manual = itens.FieldByName(QStringLiteral("TIPOINSERCAO"))->AsString().trimmed().toUpper() == QLatin1String("MANUAL");
            // Only "MANUAL" items are skipped past this check, unless TIPODOC is "DEV"; a return
            // moves every item.
            if (!manual && tipodoc != QLatin1String("DEV"))
                continue;
            conn.Execute(QStringLiteral("update produto set qtdpro = qtdpro ") + sinal
                             + QStringLiteral(" :q, MOBILEATUALIZA = 'S' where codpro = :p"),
                         {{QStringLiteral("q"), itens.FieldByName(QStringLiteral("QTDPRO"))->AsFloat()},
                          {QStringLiteral("p"), itens.FieldByName(QStringLiteral("CODPRO"))->AsInteger()}});
        }
    }
    // Deletes every receivable of the invoice, whether received or not.
    conn.Execute(QStringLiteral("delete from receber where codnfs = :c"), {{QStringLiteral("c"), c.codnfs}});
    transacao.commit();
}

void MarcaCancelada(TADOConnection& conn, qint64 codnfs)
{
    // Runs outside any transaction and leaves stock and receivables untouched.
    conn.Execute(QStringLiteral("update nfsaida set CANCELADA = 'S' where codnfs = :c"), {{QStringLiteral("c"), codnfs}});
}

} // namespace zedmar::nfeeventos
