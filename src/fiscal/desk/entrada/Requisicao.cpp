/*
 * Writes purchase requisitions and their items to the requisicao and requisicaoprod tables with
 * bound parameters. The header's QTDREQ and VLRREQ are kept equal to the sums of its items.
 * gravaItem and excluiItem recompute those sums through atualizaTotais inside their own
 * transaction, so the item and the header sums commit together. gravaCabecalho returns the code
 * that later item writes pass as codreq. geraContaPagar reads the stored header, so the payable
 * uses the totals the item writes left.
 */
#include "fiscal/desk/entrada/Requisicao.h"

#include "finance/Financeiro.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"

namespace zedmar::requisicao {

// A plain Currency product with no rounding here: 2.5 × 4.20 gives 10.50.
Currency totalDoItem(Currency custo, Currency quantidade) { return custo * quantidade; }

qint64 gravaCabecalho(TADOConnection& conn, const Cabecalho& c)
{
    // One parameter set serves both statements; :r is used only by the update.
    TParameters p;
    p.CreateParameter(QStringLiteral("d")).setValue(c.data);
    p.CreateParameter(QStringLiteral("v")).setValue(c.vendedor);
    p.CreateParameter(QStringLiteral("f")).setValue(c.fornecedor);
    p.CreateParameter(QStringLiteral("o")).setValue(c.observacao);
    p.CreateParameter(QStringLiteral("b")).setValue(c.baixa ? QStringLiteral("S") : QStringLiteral("N"));
    p.CreateParameter(QStringLiteral("r")).setValue(c.codreq);
    // A nonzero code updates in place and is returned unchanged; the sums are left as they are.
    if (c.codreq != 0) {
        conn.Execute(QStringLiteral("update requisicao set DATREQ = :d, CODVEN = :v, CODFOR = :f, OBSREQ = :o, BAIXA = :b where codreq = :r"), p);
        return c.codreq;
    }
    // A new header starts with both sums at 0. last_insert_id is read on the same connection
    // inside the transaction, so it is this insert's key.
    TransactionGuard guard(conn);
    conn.Execute(QStringLiteral("insert into requisicao (DATREQ, CODVEN, CODFOR, OBSREQ, BAIXA, QTDREQ, VLRREQ) values (:d, :v, :f, :o, :b, 0, 0)"),
                 p);
    TADOQuery id(nullptr, &conn);
    id.SQL.Add(QStringLiteral("select last_insert_id()"));
    id.Open();
    const qint64 codreq = id.Fields(0)->AsInteger();
    guard.commit();
    return codreq;
}

void excluiRequisicao(TADOConnection& conn, qint64 codreq)
{
    // Items go before the header, and both deletes are committed together.
    TransactionGuard guard(conn);
    conn.Execute(QStringLiteral("delete from requisicaoprod where codreq = :r"), {{QStringLiteral("r"), codreq}});
    conn.Execute(QStringLiteral("delete from requisicao where codreq = :r"), {{QStringLiteral("r"), codreq}});
    guard.commit();
}

void atualizaTotais(TADOConnection& conn, qint64 codreq)
{
    // coalesce makes both sums 0 when no item remains, as after deleting the last one.
    conn.Execute(QStringLiteral("update requisicao set qtdreq = (select coalesce(sum(qtdpro), 0) from requisicaoprod where codreq = :r), "
                                "vlrreq = (select coalesce(sum(totpro), 0) from requisicaoprod where codreq = :r) where codreq = :r"),
                 {{QStringLiteral("r"), codreq}});
}

qint64 gravaItem(TADOConnection& conn, const ItemRequisicao& item)
{
    TransactionGuard guard(conn);
    TParameters p;
    p.CreateParameter(QStringLiteral("r")).setValue(item.codreq);
    p.CreateParameter(QStringLiteral("i")).setValue(item.idepro);
    p.CreateParameter(QStringLiteral("d")).setValue(item.despro);
    p.CreateParameter(QStringLiteral("u")).setValue(item.unidade);
    // Quantity and cost are bound as double. The total is computed here from cost × quantity, so
    // no caller-supplied total can disagree with them.
    p.CreateParameter(QStringLiteral("q")).setValue(item.quantidade.toDouble());
    p.CreateParameter(QStringLiteral("c")).setValue(item.custo.toDouble());
    p.CreateParameter(QStringLiteral("t")).setValue(totalDoItem(item.custo, item.quantidade).toDouble());
    p.CreateParameter(QStringLiteral("a")).setValue(item.codaut);
    qint64 codaut = item.codaut;
    // codaut 0 inserts and takes the new key. Otherwise the update matches both codaut and codreq,
    // so an item of another requisition is never changed.
    if (codaut == 0) {
        conn.Execute(QStringLiteral("insert into requisicaoprod (CODREQ, IDEPRO, DESPRO, UNPRO, QTDPRO, PREPRO, TOTPRO) "
                                    "values (:r, :i, :d, :u, :q, :c, :t)"),
                     p);
        TADOQuery id(nullptr, &conn);
        id.SQL.Add(QStringLiteral("select last_insert_id()"));
        id.Open();
        codaut = id.Fields(0)->AsInteger();
    } else {
        conn.Execute(QStringLiteral("update requisicaoprod set IDEPRO = :i, DESPRO = :d, UNPRO = :u, QTDPRO = :q, PREPRO = :c, TOTPRO = :t "
                                    "where codaut = :a and codreq = :r"),
                     p);
    }
    // The sums are recomputed before the commit, so they never lag behind the item just written.
    atualizaTotais(conn, item.codreq);
    guard.commit();
    return codaut;
}

void excluiItem(TADOConnection& conn, qint64 codaut)
{
    TransactionGuard guard(conn);
    TADOQuery q(nullptr, &conn);
    // The row is locked and its requisition read first, because atualizaTotais needs codreq after
    // the row is gone.
    q.SQL.Add(QStringLiteral("select CODREQ from requisicaoprod where codaut = :a for update"));
    q.ParamByName(QStringLiteral("a")).setValue(codaut);
    q.Open();
    // An unknown codaut returns without deleting anything or committing.
    if (q.Eof())
        return;
    const qint64 codreq = q.Fields(0)->AsInteger();
    conn.Execute(QStringLiteral("delete from requisicaoprod where codaut = :a"), {{QStringLiteral("a"), codaut}});
    atualizaTotais(conn, codreq);
    guard.commit();
}

qint64 geraContaPagar(TADOConnection& conn, qint64 codreq)
{
    TADOQuery q(nullptr, &conn);
    q.SQL.Add(QStringLiteral("select CODFOR, DATREQ, VLRREQ, OBSREQ from requisicao where codreq = :r"));
    q.ParamByName(QStringLiteral("r")).setValue(codreq);
    q.Open();
    // A requisition that does not exist yields 0 and no payable.
    if (q.Eof())
        return 0;
    financeiro::NovoPagar p;
    p.numero = QStringLiteral("Cód.=%1").arg(codreq);
    p.tipo = QStringLiteral("Requisição");
    p.fornecedor = q.FieldByName(QStringLiteral("CODFOR"))->Value();
    // Plan 6 and account 1 are fixed. The due date equals the issue date, so the payable is due at
    // once.
    p.plano = 6;
    p.emissao = q.FieldByName(QStringLiteral("DATREQ"))->AsDate();
    p.vencimento = p.emissao;
    p.valor = q.FieldByName(QStringLiteral("VLRREQ"))->AsFloat();
    p.banco = 1;
    p.observacao = q.FieldByName(QStringLiteral("OBSREQ"))->AsString();
    return financeiro::inserePagar(conn, p);
}

} // namespace zedmar::requisicao
