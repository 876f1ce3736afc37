/*
 * Keeps the dispatch list of orders. The `romaneio` table holds the current list, `romaneiolog` a
 * copy of each added row, and `romaneioprod` the items. ValoresDoPedido draws an order's value,
 * volume, weights and freight from its earliest invoice and falls back to the order itself, and
 * AdicionaPedido writes those values to both tables under a transaction. The removals delete
 * matching rows from all three tables. NovoRomaneio empties only the current list before taking
 * the next number, and the updates set freight or carrier across the rows.
 */
#include "sales/orders/Romaneio.h"

#include "platform/core/RoundABNT.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/NextNumber.h"

namespace zedmar::romaneio {

namespace {

// Turns negative and zero weights into 0.
double positivo(double v) { return v > 0 ? v : 0.0; }

} // namespace

Valores ValoresDoPedido(TADOConnection& conn, qint64 codped)
{
    TADOQuery pedido(nullptr, &conn);
    pedido.SQL.Add(QStringLiteral("select CODCLI, VLRPED, PESOB, PESOL, FORMAPAG from pedido where codped = :c"));
    pedido.ParamByName(QStringLiteral("c")).setValue(codped);
    pedido.Open();
    TADOQuery nota(nullptr, &conn);
    // Uses the order's earliest invoice by key.
    nota.SQL.Add(QStringLiteral("select NUMENFS, TOTNFS, QTDVOL, PESOLIQUIDO, PESOBRUTO, FRETNFS from nfsaida where numeroped = :c order by codnfs limit 1"));
    nota.ParamByName(QStringLiteral("c")).setValue(codped);
    nota.Open();
    // A missing order or invoice reads as 0 here, so an order with no invoice still gives values.
    const auto n = [&](const char* c) { return nota.IsEmpty() ? 0.0 : nota.FieldByName(QLatin1String(c))->AsFloat(); };
    const auto p = [&](const char* c) { return pedido.IsEmpty() ? 0.0 : pedido.FieldByName(QLatin1String(c))->AsFloat(); };
    Valores v;
    v.codcli = pedido.IsEmpty() ? 0 : pedido.FieldByName(QStringLiteral("CODCLI"))->AsLargeInt();
    v.numeroNF = nota.IsEmpty() ? 0 : nota.FieldByName(QStringLiteral("NUMENFS"))->AsLargeInt();
    // An invoice total of 0 or no invoice falls back to VLRPED.
    v.valor = n("TOTNFS") > 0 ? n("TOTNFS") : p("VLRPED");
    // A volume below 1, such as 0.5, is stored as 0.
    v.volume = n("QTDVOL") >= 1 ? n("QTDVOL") : 0.0;
    // The invoice weight wins when positive; otherwise the order's weight is used, with a negative
    // one turned into 0.
    v.pesoLiquido = round3(n("PESOLIQUIDO") > 0 ? n("PESOLIQUIDO") : positivo(p("PESOL")));
    v.pesoBruto = round3(n("PESOBRUTO") > 0 ? n("PESOBRUTO") : positivo(p("PESOB")));
    // Freight comes only from the invoice, never from the order.
    v.frete = positivo(n("FRETNFS"));
    v.formaPag = pedido.IsEmpty() ? QString() : pedido.FieldByName(QStringLiteral("FORMAPAG"))->AsString().replace(u',', u'.');
    return v;
}

void AdicionaPedido(TADOConnection& conn, int numero, qint64 codped, const QDate& hoje)
{
    TransactionGuard guard(conn);
    TADOQuery existe(nullptr, &conn);
    existe.SQL.Add(QStringLiteral("select count(*) as N from romaneio where codped = :c"));
    existe.ParamByName(QStringLiteral("c")).setValue(codped);
    existe.Open();
    // Checks only `romaneio`, so an order already on the current list under any number is refused,
    // while one in the log alone is not.
    if (existe.FieldByName(QStringLiteral("N"))->AsInteger() > 0)
        throw PedidoJaInserido();
    const Valores v = ValoresDoPedido(conn, codped);
    // The same values go to both tables.
    for (const QString& tabela : {QStringLiteral("romaneio"), QStringLiteral("romaneiolog")})
        conn.Execute(QStringLiteral("INSERT INTO %1 (CODROM, NROMANEIO, CODPED, CODCLI, NUMERONF, EMISSAO, VALOR, VOLUME, PESOLIQUIDO, PESOBRUTO, FRETE, "
                                    "FORMAPAG) VALUES (null, :n, :p, :cli, :nf, :emissao, :valor, :volume, :pl, :pb, :frete, :forma)")
                         .arg(tabela),
                     {{QStringLiteral("n"), numero},
                      {QStringLiteral("p"), codped},
                      {QStringLiteral("cli"), v.codcli},
                      {QStringLiteral("nf"), v.numeroNF},
                      {QStringLiteral("emissao"), hoje},
                      {QStringLiteral("valor"), v.valor},
                      {QStringLiteral("volume"), v.volume},
                      {QStringLiteral("pl"), v.pesoLiquido},
                      {QStringLiteral("pb"), v.pesoBruto},
                      {QStringLiteral("frete"), v.frete},
                      {QStringLiteral("forma"), v.formaPag}});
    // Copies the order's items newest first.
    conn.Execute(QStringLiteral("INSERT INTO romaneioprod (CODROM, NROMANEIO, CODPED, CODPRO, QTDPRO) "
                                "select null, :n, codped, codpro, qtdpro from pedidoprod where codped = :p order by codaut desc"),
                 {{QStringLiteral("n"), numero}, {QStringLiteral("p"), codped}});
    guard.commit();
}

void RemovePedido(TADOConnection& conn, qint64 codrom)
{
    TransactionGuard guard(conn);
    TADOQuery linha(nullptr, &conn);
    linha.SQL.Add(QStringLiteral("select NROMANEIO, CODPED from romaneio where codrom = :r"));
    linha.ParamByName(QStringLiteral("r")).setValue(codrom);
    linha.Open();
    // An unknown row returns without a commit, and nothing has been changed.
    if (linha.IsEmpty())
        return;
    const QVariant numero = linha.FieldByName(QStringLiteral("NROMANEIO"))->Value();
    const QVariant codped = linha.FieldByName(QStringLiteral("CODPED"))->Value();
    // Log and item rows are matched by list number and order, and the main row then by its key.
    for (const QString& tabela : {QStringLiteral("romaneiolog"), QStringLiteral("romaneioprod")})
        conn.Execute(QStringLiteral("delete from %1 where NROMANEIO = :n and codped = :p").arg(tabela),
                     {{QStringLiteral("n"), numero}, {QStringLiteral("p"), codped}});
    conn.Execute(QStringLiteral("delete from romaneio where codrom = :r"), {{QStringLiteral("r"), codrom}});
    guard.commit();
}

void RemoveTodos(TADOConnection& conn, int numero)
{
    TransactionGuard guard(conn);
    for (const QString& tabela : {QStringLiteral("romaneiolog"), QStringLiteral("romaneioprod"), QStringLiteral("romaneio")})
        conn.Execute(QStringLiteral("delete from %1 where NROMANEIO = :n").arg(tabela), {{QStringLiteral("n"), numero}});
    guard.commit();
}

int NovoRomaneio(TADOConnection& conn)
{
    TransactionGuard guard(conn);
    // Empties the whole current list whatever its number, while the log and item rows stay. The
    // counter then gives the new number.
    conn.Execute(QStringLiteral("delete from romaneio"));
    const qint64 numero = data::nextCounter(conn, QStringLiteral("NUMEROROMANEIO"));
    guard.commit();
    return int(numero);
}

void DefineNumero(TADOConnection& conn, int numero)
{
    // Outside any transaction, this sets the value in every config row.
    conn.Execute(QStringLiteral("UPDATE config set numeroromaneio = :n"), {{QStringLiteral("n"), numero}});
}

void FreteParaTodos(TADOConnection& conn, const QString& frete)
{
    bool ok = false;
    // "12,50" becomes 12.5, and text that does not parse sends 0. The value is applied to every
    // row of the current list.
    const double valor = QString(frete).replace(u',', u'.').trimmed().toDouble(&ok);
    conn.Execute(QStringLiteral("update romaneio set frete = :f"), {{QStringLiteral("f"), ok ? valor : 0.0}});
}

void RegistraTransportadora(TADOConnection& conn, int numero, int codtra)
{
    // Only log rows with no carrier yet are filled, so carriers set earlier are kept.
    conn.Execute(QStringLiteral("update romaneiolog set CODTRA = :t where nromaneio = :n and codtra is null"),
                 {{QStringLiteral("t"), codtra}, {QStringLiteral("n"), numero}});
}

} // namespace zedmar::romaneio
