/*
 * Writes service orders to the database: items, the closing into instalments and receivables, and
 * the removal of instalments or of the whole order. Each public writer opens a TransactionGuard
 * and commits at its end, locking rows it depends on with "for update". Stock moves only while the
 * config's NAOMOVESTOS is not "S". Saving or deleting an item recomputes the header totals and
 * shares the new net total over the existing instalments, unless some receivable is already
 * received. Closing, deleting instalments and deleting the order throw ParcelaRecebida when any
 * receivable of the order was received.
 */
#include "sales/service-orders/OsBanco.h"

#include "finance/Financeiro.h"
#include "platform/core/RoundABNT.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "sales/service-orders/OsRegras.h"

namespace zedmar::os {

const QString kParcelaRecebida =
    QStringLiteral("Esta O.S possui parcelas já recebidas.\r\nEstorne os recebimentos antes de alterar ou excluir a O.S.");
const QString kParcelasBaixadas =
    QStringLiteral("Esta OS já contém parcelas baixadas, verifique as Contas Recebidas ou refaça o Vencimento.");

namespace {

const QString kC = QStringLiteral("c");

// Only an exact "S" is true; an empty value or "s" is false.
bool sim(const QString& v) { return v == QLatin1String("S"); }

// The order's received receivables, locked until the caller's transaction ends, so a receipt
// on another workstation waits for the change (or the change sees the receipt).
bool temRecebidaTravada(TADOConnection& conn, qint64 codos)
{
    TADOQuery q(nullptr, &conn);
    q.SQL.Add(QStringLiteral("select count(*) from receber where codos = :c and conrec = 'S' for update"));
    q.ParamByName(kC).setValue(codos);
    q.Open();
    return q.Fields(0)->AsInteger() > 0;
}

// Throwing here leaves the caller's transaction before guard.commit() is reached.
void exigeNenhumaRecebida(TADOConnection& conn, qint64 codos)
{
    if (temRecebidaTravada(conn, codos))
        throw ParcelaRecebida();
}

// Deletes the order's boletos from both boleto tables unless ENVIADO marks them sent. A null,
// empty or 'N' value counts as not sent, so sent boletos remain.
void excluiBoletosNaoEnviados(TADOConnection& conn, qint64 codos)
{
    for (const char* tabela : {"boleto", "boleto3"})
        conn.Execute(QStringLiteral("DELETE FROM %1 WHERE MODCOD = :c and MODTIP = 'OS' and (ENVIADO is null or ENVIADO = '' or ENVIADO = 'N')")
                         .arg(QLatin1String(tabela)),
                     {{kC, codos}});
}

// The numbers come in ascending order and locked. The i-th share computed by totaisEParcelas goes
// to the i-th number.
QList<int> numerosDasParcelas(TADOConnection& conn, qint64 codos)
{
    TADOQuery q(nullptr, &conn);
    q.SQL.Add(QStringLiteral("select NUMVEN from osvenc where codos = :c order by numven for update"));
    q.ParamByName(kC).setValue(codos);
    q.Open();
    QList<int> numeros;
    for (q.First(); !q.Eof(); q.Next())
        numeros << q.Fields(0)->AsInteger();
    return numeros;
}

// The header totals from the items and the order's percentage; then a closed order's
// instalments share the new total, the last one taking what the rounding left.
bool totaisEParcelas(TADOConnection& conn, qint64 codos)
{
    TADOQuery s(nullptr, &conn);
    // The coalesces give an order without items a quantity and total of 0, and an order without a
    // percentage a percentage of 0.
    s.SQL.Add(QStringLiteral("select coalesce(sum(qtdpro), 0) as q, coalesce(sum(totpro), 0) as t, "
                             "(select coalesce(desos, 0) from os where codos = :c) as d from osprod where codos = :c"));
    s.ParamByName(kC).setValue(codos);
    s.Open();
    const Totais t = CalculaTotais(s.FieldByName(QStringLiteral("t"))->AsCurrency(), s.FieldByName(QStringLiteral("d"))->AsFloat());
    conn.Execute(QStringLiteral("update os set qtdos = :q, vbrutoos = :b, vlros = :v, vdescos = :a where codos = :c"),
                 {{QStringLiteral("q"), s.FieldByName(QStringLiteral("q"))->AsFloat()},
                  {QStringLiteral("b"), QVariant::fromValue(t.bruto)},
                  {QStringLiteral("v"), QVariant::fromValue(t.liquido)},
                  {QStringLiteral("a"), QVariant::fromValue(t.ajuste)},
                  {kC, codos}});
    // No instalments returns false, as there is nothing to share. Received instalments return true
    // with every instalment left as it was, which callers read as parcelasBaixadas.
    const QList<int> numeros = numerosDasParcelas(conn, codos);
    if (numeros.isEmpty())
        return false;
    if (temRecebidaTravada(conn, codos))
        return true;
    // Only the values are used; the dates are ignored. By the rule above, 100.00 over three
    // instalments would give 33.33, 33.33 and 33.34.
    const QList<vendas::Parcela> valores = vendas::ExpandeParcelas(t.liquido, int(numeros.size()), QDate(), {});
    for (int i = 0; i < numeros.size(); ++i) {
        const QVariant valor = QVariant::fromValue(valores.at(i).valor);
        conn.Execute(QStringLiteral("update osvenc set vlrven = :v where codos = :c and numven = :n"),
                     {{QStringLiteral("v"), valor}, {kC, codos}, {QStringLiteral("n"), numeros.at(i)}});
        // The receivable is found through NumeroReceber, and both its monthly and receivable
        // values take the new share.
        conn.Execute(QStringLiteral("update receber set vlrmen = :v, vlrrec = :v where codos = :c and numrec = :n"),
                     {{QStringLiteral("v"), valor}, {kC, codos}, {QStringLiteral("n"), NumeroReceber(codos, numeros.at(i))}});
    }
    return false;
}

} // namespace

// Stock moves when config has no row or when NAOMOVESTOS holds anything but "S".
bool MoveEstoque(TADOConnection& conn)
{
    TADOQuery c(nullptr, &conn);
    c.SQL.Add(QStringLiteral("select NAOMOVESTOS from config limit 1"));
    c.Open();
    return c.Eof() || !sim(c.Fields(0)->AsString());
}

// Runs the same count as temRecebidaTravada, but without locking and outside any transaction.
bool TemParcelaRecebida(TADOConnection& conn, qint64 codos)
{
    TADOQuery q(nullptr, &conn);
    q.SQL.Add(QStringLiteral("select count(*) from receber where codos = :c and conrec = 'S'"));
    q.ParamByName(kC).setValue(codos);
    q.Open();
    return q.Fields(0)->AsInteger() > 0;
}

// Returns true only when it wrote the default labels. When LABEL1 is filled, only a blank TITULO
// is filled and false is returned. An existing row with a blank LABEL1 is overwritten, and a
// missing row is inserted with MySQL's "insert ... set" form.
bool GaranteTermos(TADOConnection& conn)
{
    TADOQuery q(nullptr, &conn);
    q.SQL.Add(QStringLiteral("select LABEL1, TITULO from oslabel limit 1"));
    q.Open();
    if (!q.Eof() && !q.Fields(0)->AsString().isEmpty()) {
        if (q.Fields(1)->AsString().isEmpty())
            conn.Execute(QStringLiteral("update oslabel set TITULO = :t"), {{QStringLiteral("t"), QStringLiteral("Ordem de Serviço")}});
        return false;
    }
    const bool existe = !q.Eof();
    TransactionGuard guard(conn);
    const QString campos = QStringLiteral("LABEL1 = :l1, LABEL2 = :l2, LABEL3 = :l3, LABEL4 = :l4, LABELGRUPO1 = :g1, LABELGRUPO2 = :g2, "
                                          "IMPRIMEVALOR = 'S', TITULO = :t");
    conn.Execute(existe ? QStringLiteral("update oslabel set ") + campos : QStringLiteral("insert into oslabel set ") + campos,
                 {{QStringLiteral("l1"), QStringLiteral("Equipamento:")},
                  {QStringLiteral("l2"), QStringLiteral("Nº de Série:")},
                  {QStringLiteral("l3"), QStringLiteral("Marca:")},
                  {QStringLiteral("l4"), QStringLiteral("Modelo:")},
                  {QStringLiteral("g1"), QStringLiteral("Produto/Defeito Constatado")},
                  {QStringLiteral("g2"), QStringLiteral("Serviço Efetuado")},
                  {QStringLiteral("t"), QStringLiteral("Ordem de Serviço")}});
    guard.commit();
    return true;
}

// Seeds the three default situations only when the table is empty. The count is read with "for
// update" inside the transaction, and a table with any rows is left untouched.
void GaranteSituacoes(TADOConnection& conn)
{
    TransactionGuard guard(conn);
    TADOQuery q(nullptr, &conn);
    q.SQL.Add(QStringLiteral("select count(*) from ossituacao for update"));
    q.Open();
    if (q.Fields(0)->AsInteger() == 0)
        for (const char* s : {"1-Aberta", "2-Aguardando", "3-Fechada"})
            conn.Execute(QStringLiteral("insert into ossituacao (DESSIT) values (:s)"), {{QStringLiteral("s"), QString::fromUtf8(s)}});
    guard.commit();
}

// Inserts the item when codo is null and returns the new id, otherwise updates the row that
// matches both codo and codos. The total is price times quantity, for example 12.50 × 2 = 25.00,
// and is not rounded, while the total cost goes through round2.
ResultadoItem GravaItem(TADOConnection& conn, const Item& item)
{
    TransactionGuard guard(conn);
    const Currency total = item.preco * Currency::fromDouble(item.quantidade);
    const Currency custoTotal = round2(item.custo * Currency::fromDouble(item.quantidade));
    ResultadoItem r;
    if (item.codo.isNull()) {
        conn.Execute(QStringLiteral("insert into osprod (CODOS, CODPRO, QTDPRO, PREPRO, TOTPRO, MARGEMPRO, CUSTOPRO, CUSTOTOTAL) "
                                    "values (:c, :p, :q, :v, :t, :m, :cu, :ct)"),
                     {{kC, item.codos},
                      {QStringLiteral("p"), item.codpro},
                      {QStringLiteral("q"), item.quantidade},
                      {QStringLiteral("v"), QVariant::fromValue(item.preco)},
                      {QStringLiteral("t"), QVariant::fromValue(total)},
                      {QStringLiteral("m"), round2(item.margem)},
                      {QStringLiteral("cu"), QVariant::fromValue(item.custo)},
                      {QStringLiteral("ct"), QVariant::fromValue(custoTotal)}});
        r.codo = conn.lastInsertId();
    } else {
        r.codo = item.codo.toLongLong();
        conn.Execute(QStringLiteral("update osprod set QTDPRO = :q, PREPRO = :v, TOTPRO = :t, MARGEMPRO = :m, CUSTOPRO = :cu, CUSTOTOTAL = :ct "
                                    "where codo = :k and codos = :c"),
                     {{kC, item.codos},
                      {QStringLiteral("k"), r.codo},
                      {QStringLiteral("q"), item.quantidade},
                      {QStringLiteral("v"), QVariant::fromValue(item.preco)},
                      {QStringLiteral("t"), QVariant::fromValue(total)},
                      {QStringLiteral("m"), round2(item.margem)},
                      {QStringLiteral("cu"), QVariant::fromValue(item.custo)},
                      {QStringLiteral("ct"), QVariant::fromValue(custoTotal)}});
    }
    // Stock moves by the caller's item.movimento, not by a difference computed here.
    if (MoveEstoque(conn))
        vendas::MoveEstoque(conn, item.codpro, item.movimento, item.previsao, false);
    // This is true when received instalments kept the new total from being shared.
    r.parcelasBaixadas = totaisEParcelas(conn, item.codos);
    guard.commit();
    return r;
}

// Deletes an item, returning its stored quantity to stock and recomputing totals and instalments.
ResultadoItem ExcluiItem(TADOConnection& conn, qint64 codos, qint64 codo)
{
    TransactionGuard guard(conn);
    ResultadoItem r;
    r.codo = codo;
    // The stored row, locked, decides what goes back: a second delete finds nothing.
    TADOQuery item(nullptr, &conn);
    item.SQL.Add(QStringLiteral("select CODPRO, QTDPRO from osprod where codo = :k and codos = :c for update"));
    item.ParamByName(QStringLiteral("k")).setValue(codo);
    item.ParamByName(kC).setValue(codos);
    item.Open();
    // A missing row returns before anything is written and before commit.
    if (item.Eof())
        return r;
    // Stock moves by the stored quantity negated; for example, QTDPRO 3 moves -3.
    if (MoveEstoque(conn))
        vendas::MoveEstoque(conn, item.FieldByName(QStringLiteral("CODPRO"))->AsInteger(), -item.FieldByName(QStringLiteral("QTDPRO"))->AsFloat(), {},
                            false);
    conn.Execute(QStringLiteral("DELETE FROM osprod WHERE osprod.codo = :k and codos = :c"), {{QStringLiteral("k"), codo}, {kC, codos}});
    r.parcelasBaixadas = totaisEParcelas(conn, codos);
    guard.commit();
    return r;
}

// Deletes an order without received receivables: each item's stock is returned, unsent boletos are
// removed, then items, instalments, receivables and finally the header row.
void ExcluiOS(TADOConnection& conn, qint64 codos)
{
    TransactionGuard guard(conn);
    exigeNenhumaRecebida(conn, codos);
    if (MoveEstoque(conn)) {
        TADOQuery itens(nullptr, &conn);
        itens.SQL.Add(QStringLiteral("select CODPRO, QTDPRO from osprod where codos = :c order by codo for update"));
        itens.ParamByName(kC).setValue(codos);
        itens.Open();
        for (itens.First(); !itens.Eof(); itens.Next())
            vendas::MoveEstoque(conn, itens.FieldByName(QStringLiteral("CODPRO"))->AsInteger(), -itens.FieldByName(QStringLiteral("QTDPRO"))->AsFloat(),
                                {}, false);
    }
    excluiBoletosNaoEnviados(conn, codos);
    for (const char* tabela : {"osprod", "osvenc", "receber", "os"})
        conn.Execute(QStringLiteral("delete from %1 where codos = :c").arg(QLatin1String(tabela)), {{kC, codos}});
    guard.commit();
}

void GravaFechamento(TADOConnection& conn, const Fechamento& f)
{
    TransactionGuard guard(conn);
    exigeNenhumaRecebida(conn, f.codos);
    TADOQuery h(nullptr, &conn);
    h.SQL.Add(QStringLiteral("select coalesce(vlros, 0) as v, coalesce(desos, 0) as d, "
                             "(select count(*) from osvenc where osvenc.codos = os.codos) as n, "
                             "(select coalesce(sum(qtdpro), 0) from osprod where osprod.codos = os.codos) as q from os where codos = :c for update"));
    h.ParamByName(kC).setValue(f.codos);
    h.Open();
    // A closing again replaces the earlier one: its instalments and open receivables go and the
    // percentage applies to the total without the earlier one.
    Currency total = h.FieldByName(QStringLiteral("v"))->AsCurrency();
    // Existing instalments mean an earlier closing. Its percentage is taken out of vlros so that
    // the new percentage applies to the bare total.
    if (h.FieldByName(QStringLiteral("n"))->AsInteger() > 0)
        total = TotalSemAjuste(total, h.FieldByName(QStringLiteral("d"))->AsFloat());
    conn.Execute(QStringLiteral("delete from osvenc where codos = :c"), {{kC, f.codos}});
    // Only receivables not received are deleted here.
    conn.Execute(QStringLiteral("delete from receber where codos = :c and (conrec is null or conrec <> 'S')"), {{kC, f.codos}});
    // The rows are written by vendas::GravaParcelas to osvenc, keyed by CODOS, with origin OS.
    vendas::GravaParcelas(conn, f, QStringLiteral("osvenc"), QStringLiteral("CODOS"), f.codos, financeiro::Origem::OS, 4);
    const double quantidade = h.FieldByName(QStringLiteral("q"))->AsFloat();
    const Totais t = CalculaTotais(total, f.percentual);
    // The quantity is compared as an int, so a total quantity of 0.5 truncates to 0 and keeps the
    // stored qtdos. BAIXAOS becomes 'S' only when there are instalments; otherwise it keeps its
    // value. vbrutoos takes the total before the percentage, vlros the net.
    conn.Execute(QStringLiteral("update os set codcai = :cai, qtdos = if(:qi = 0, qtdos, :q), vlros = :v, desos = :d, VDESCOS = :a, VBRUTOOS = :b, "
                                "BAIXAOS = if(:n > 0, 'S', BAIXAOS) where codos = :c"),
                 {{QStringLiteral("cai"), f.caixa},
                  {QStringLiteral("qi"), int(quantidade)},
                  {QStringLiteral("q"), quantidade},
                  {QStringLiteral("v"), QVariant::fromValue(t.liquido)},
                  {QStringLiteral("d"), f.percentual},
                  {QStringLiteral("a"), QVariant::fromValue(t.ajuste)},
                  {QStringLiteral("b"), QVariant::fromValue(total)},
                  {QStringLiteral("n"), int(f.parcelas.size())},
                  {kC, f.codos}});
    guard.commit();
}

// Removes the order's unsent boletos, instalments and every receivable, then restores vlros
// without the caller's percentual, clears percentage and discount, and sets BAIXAOS to 'N'. The
// percentage comes from the caller, not from the stored desos. Without a header row nothing is
// updated.
void ExcluiVencimentos(TADOConnection& conn, qint64 codos, double percentual)
{
    TransactionGuard guard(conn);
    exigeNenhumaRecebida(conn, codos);
    excluiBoletosNaoEnviados(conn, codos);
    conn.Execute(QStringLiteral("delete from osvenc where codos = :c"), {{kC, codos}});
    conn.Execute(QStringLiteral("delete from receber where codos = :c"), {{kC, codos}});
    TADOQuery h(nullptr, &conn);
    h.SQL.Add(QStringLiteral("select coalesce(vlros, 0) from os where codos = :c for update"));
    h.ParamByName(kC).setValue(codos);
    h.Open();
    if (!h.Eof())
        conn.Execute(QStringLiteral("update os set vlros = :v, desos = 0, vdescos = 0, BAIXAOS = 'N' where codos = :c"),
                     {{QStringLiteral("v"), QVariant::fromValue(TotalSemAjuste(h.Fields(0)->AsCurrency(), percentual))}, {kC, codos}});
    guard.commit();
}

} // namespace zedmar::os
