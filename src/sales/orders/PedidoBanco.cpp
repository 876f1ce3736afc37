/*
 * Writes a sales order's changes to the database. ExcluiPedido, ExcluiParcelas, RespalhaParcelas
 * and GravaFinalizacao each open a TransactionGuard and call commit only after every step has run.
 * Apart from ExcluiParcelas after a fresh write, each of them first calls exigeNenhumaRecebida,
 * which throws ParcelaRecebida while any of the order's receivables is received and locks those
 * rows for the transaction. MovimentoDoConfig reads from config whether orders move stock and
 * components; the caller passes that Movimento to BaixaEstoque and ExcluiPedido.
 */
#include "sales/orders/PedidoBanco.h"

#include "finance/Financeiro.h"
#include "platform/core/RoundABNT.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"

namespace zedmar::pedido {

const QString kParcelaRecebida =
    QStringLiteral("Este pedido possui parcelas já recebidas.\r\nEstorne os recebimentos antes de alterar ou excluir o pedido.");

namespace {

// Only an exact "S" is true; "s", an empty value or anything else is false.
bool sim(const QString& v) { return v == QLatin1String("S"); }

// The order's received receivables, locked until the caller's transaction ends, so a receipt
// on another workstation waits for the change (or the change sees the receipt).
void exigeNenhumaRecebida(TADOConnection& conn, qint64 codped)
{
    TADOQuery q(nullptr, &conn);
    q.SQL.Add(QStringLiteral("select count(*) from receber where codped = :c and conrec = 'S' for update"));
    q.ParamByName(QStringLiteral("c")).setValue(codped);
    q.Open();
    if (q.Fields(0)->AsInteger() > 0)
        throw ParcelaRecebida();
}

// In both slip tables, only the order's slips that are not yet sent (ENVIADO null or 'N') are
// deleted; sent slips stay.
void excluiBoletosNaoEnviados(TADOConnection& conn, qint64 codped)
{
    for (const char* tabela : {"boleto", "boleto3"})
        conn.Execute(QStringLiteral("DELETE FROM %1 WHERE MODCOD = :c and MODTIP = 'PED' and (ENVIADO is null or ENVIADO = 'N')").arg(QLatin1String(tabela)),
                     {{QStringLiteral("c"), QString::number(codped)}});
}

} // namespace

Movimento MovimentoDoConfig(TADOConnection& conn)
{
    TADOQuery c(nullptr, &conn);
    c.SQL.Add(QStringLiteral("select NAOMOVESTPED, PRODUCAO, PRODUCAOMOVPED from config limit 1"));
    c.Open();
    Movimento m;
    // Without a config row the default-constructed Movimento is returned.
    if (c.Eof())
        return m;
    // Stock moves unless NAOMOVESTPED is "S". Components move only when stock moves and both
    // PRODUCAO and PRODUCAOMOVPED are "S".
    m.estoque = !sim(c.FieldByName(QStringLiteral("NAOMOVESTPED"))->AsString());
    m.componentes = m.estoque && sim(c.FieldByName(QStringLiteral("PRODUCAO"))->AsString())
                    && sim(c.FieldByName(QStringLiteral("PRODUCAOMOVPED"))->AsString());
    return m;
}

bool TemParcelaRecebida(TADOConnection& conn, qint64 codped)
{
    // This is the same count without the lock, for checks made outside a transaction.
    TADOQuery q(nullptr, &conn);
    q.SQL.Add(QStringLiteral("select count(*) from receber where codped = :c and conrec = 'S'"));
    q.ParamByName(QStringLiteral("c")).setValue(codped);
    q.Open();
    return q.Fields(0)->AsInteger() > 0;
}

void BaixaEstoque(TADOConnection& conn, int codpro, double quantidade, const QDate& data, const Movimento& mov)
{
    // When orders do not move stock, nothing happens.
    if (mov.estoque)
        vendas::MoveEstoque(conn, codpro, quantidade, data, mov.componentes);
}

void ExcluiPedido(TADOConnection& conn, qint64 codped, const Movimento& mov)
{
    TransactionGuard guard(conn);
    // The check runs before anything is read or changed, so an order with a received instalment is
    // left whole.
    exigeNenhumaRecebida(conn, codped);
    TADOQuery itens(nullptr, &conn);
    itens.SQL.Add(QStringLiteral("select CODPRO, QTDPRO from pedidoprod where codped = :c order by codaut for update"));
    itens.ParamByName(QStringLiteral("c")).setValue(codped);
    itens.Open();
    // Each item's quantity is passed negated with an empty date; e.g. QTDPRO 3 moves -3.
    for (itens.First(); !itens.Eof(); itens.Next())
        BaixaEstoque(conn, itens.FieldByName(QStringLiteral("CODPRO"))->AsInteger(), -itens.FieldByName(QStringLiteral("QTDPRO"))->AsFloat(), {},
                     mov);
    excluiBoletosNaoEnviados(conn, codped);
    // Child rows are deleted first and the order row last.
    for (const char* tabela : {"pedidoprod", "pedidovenc", "receber", "pedido"})
        conn.Execute(QStringLiteral("delete from %1 where codped = :c").arg(QLatin1String(tabela)), {{QStringLiteral("c"), codped}});
    guard.commit();
}

void ExcluiParcelas(TADOConnection& conn, qint64 codped, bool recemGravadas)
{
    TransactionGuard guard(conn);
    // recemGravadas skips the received check for instalments that were just written.
    if (!recemGravadas)
        exigeNenhumaRecebida(conn, codped);
    excluiBoletosNaoEnviados(conn, codped);
    for (const char* tabela : {"pedidovenc", "receber"})
        conn.Execute(QStringLiteral("delete from %1 where codped = :c").arg(QLatin1String(tabela)), {{QStringLiteral("c"), codped}});
    // The order goes back to open. Its value becomes the items' total plus freight, with coalesce
    // turning a missing sum or freight into 0; e.g. items of 150.00 and freight of 10.00 give
    // 160.00. Discounts are zeroed and the payment form is cleared.
    conn.Execute(QStringLiteral("update pedido set vlrped = (select coalesce(sum(totpro), 0) from pedidoprod where pedidoprod.codped = :c) + "
                                "coalesce(frete, 0), desped = 0, vdescped = 0, formapag = '', situacao = 'A' where codped = :c"),
                 {{QStringLiteral("c"), codped}});
    guard.commit();
}

void RespalhaParcelas(TADOConnection& conn, qint64 codped, Currency total)
{
    TransactionGuard guard(conn);
    exigeNenhumaRecebida(conn, codped);
    TADOQuery parcelas(nullptr, &conn);
    parcelas.SQL.Add(QStringLiteral("select NUMVEN from pedidovenc where codped = :c order by numven for update"));
    parcelas.ParamByName(QStringLiteral("c")).setValue(codped);
    parcelas.Open();
    // With no instalments the function returns before commit, having changed nothing.
    if (parcelas.IsEmpty())
        return;
    QList<int> numeros;
    for (parcelas.First(); !parcelas.Eof(); parcelas.Next())
        numeros << parcelas.Fields(0)->AsInteger();
    // The total is spread over the existing number of instalments, and their numbers are kept:
    // instalments 1, 2 and 3 get the three values in order.
    const QList<Parcela> valores = ExpandeParcelas(total, int(numeros.size()), QDate(), {});
    for (int i = 0; i < numeros.size(); ++i) {
        const QVariant valor = QVariant::fromValue(valores.at(i).valor);
        conn.Execute(QStringLiteral("update pedidovenc set vlrven = :v where codped = :c and numven = :n"),
                     {{QStringLiteral("v"), valor}, {QStringLiteral("c"), codped}, {QStringLiteral("n"), numeros.at(i)}});
        // The receivable's number is "codped/numven", e.g. order 55 instalment 2 is "55/2"; both
        // its due and received amounts get the value.
        conn.Execute(QStringLiteral("update receber set vlrmen = :v, vlrrec = :v where codped = :c and numrec = :n"),
                     {{QStringLiteral("v"), valor}, {QStringLiteral("c"), codped}, {QStringLiteral("n"), QStringLiteral("%1/%2").arg(codped).arg(numeros.at(i))}});
    }
    guard.commit();
}

void GravaFinalizacao(TADOConnection& conn, const Finalizacao& f)
{
    TransactionGuard guard(conn);
    exigeNenhumaRecebida(conn, f.codped);
    // Every instalment and receivable of the order is deleted and then written again from f.
    for (const char* tabela : {"pedidovenc", "receber"})
        conn.Execute(QStringLiteral("delete from %1 where codped = :c").arg(QLatin1String(tabela)), {{QStringLiteral("c"), f.codped}});
    vendas::GravaParcelas(conn, f, QStringLiteral("pedidovenc"), QStringLiteral("CODPED"), f.codped, financeiro::Origem::Pedido, 1);
    const Totais t = CalculaTotais(f.bruto, f.percentual, f.frete);
    // The copy is needed because QString::replace changes the string in place, and f is const.
    QString nome = f.nomePlano;
    // The situation is 'F' when there are instalments and 'A' when there are none. In the plan
    // name, commas become points and it is cut to 40 characters.
    conn.Execute(QStringLiteral("update pedido set codcai = :cai, pesob = :pb, pesol = :pl, situacao = :s, qtdped = :q, vlrped = :v, desped = :d, "
                                "VDESCPED = :vd, VBRUTOPED = :vb, FORMAPAG = :fp where codped = :c"),
                 {{QStringLiteral("cai"), f.caixa},
                  {QStringLiteral("pb"), f.pesoB},
                  {QStringLiteral("pl"), f.pesoL},
                  {QStringLiteral("s"), f.parcelas.isEmpty() ? QStringLiteral("A") : QStringLiteral("F")},
                  {QStringLiteral("q"), f.quantidade},
                  {QStringLiteral("v"), QVariant::fromValue(t.liquido)},
                  {QStringLiteral("d"), f.percentual},
                  {QStringLiteral("vd"), QVariant::fromValue(t.ajuste)},
                  {QStringLiteral("vb"), QVariant::fromValue(t.bruto)},
                  {QStringLiteral("fp"), nome.replace(u',', u'.').left(40)},
                  {QStringLiteral("c"), f.codped}});
    guard.commit();
}

} // namespace zedmar::pedido
