/*
 * Reads a quote into plain structs through le (header, item lines joined with product and unit,
 * instalments) and then writes from them. TransformaOrcamento turns the quote into a sales order
 * or a quick sale through inserePedido or insereVenda. CopiaOrcamento writes a new quote from it,
 * and the other functions rewrite instalments or header totals in place. Each writer with several
 * statements opens a TransactionGuard first and calls commit only as its last step, so an early
 * return or a thrown exception leaves before commit. Every value is bound except the column name
 * that configSim splices into its SQL.
 */
#include "sales/quotes/OrcamentoBanco.h"

#include "app/Funcoes.h"
#include "platform/core/RoundABNT.h"
#include "platform/data/BoundSql.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/NextNumber.h"

#include <QVariant>
#include <memory>

namespace zedmar::orcamento {
namespace {

using Valores = std::initializer_list<std::pair<QString, QVariant>>;


// dinheiro keeps the amount as it is; r2 first rounds it to cents with round2 before wrapping it.
QVariant dinheiro(Currency v) { return QVariant::fromValue(v); }
QVariant r2(Currency v) { return QVariant::fromValue(round2(v)); }

// One quote line with the product's columns joined in. temProduto is false when the left join
// found no produto row, and TransformaOrcamento then passes the line as allowing negative stock,
// so such a line is never weighed against stock.
struct Item {
    int codpro = 0;
    double quantidade = 0;
    Currency preco, total;
    bool temProduto = false;
    double estoque = 0, lucro = 0, pesoB = 0, pesoL = 0;
    Currency custo;
    QString ide, descricao, ncm, eanTrib, ean, informacao, unidade;
    bool negativo = false;
};

// One stored instalment. plano holds orcamentovenc.CODVEN as read, so it stays null when that
// column is null; inserePedido's fechado test looks at the first one.
struct Parc {
    int numero = 0;
    QVariant plano;
    QDate vencimento;
    Currency valor;
};

// achado is false when no header row exists, and every other field then keeps its default.
// vendedor and cliente are kept as the raw column values and are bound as such into the new rows.
struct Orcamento {
    bool achado = false;
    int codven = 0, codcli = 0;
    QVariant vendedor, cliente;
    double percentual = 0, quantidade = 0;
    Currency total, bruto, ajuste;
    QString obs, atacado;
    QList<Item> itens;
    QList<Parc> parcelas;
};

/// The quote as the database holds it now, its items newest first (`descendente`) or in entry
/// order, with their products (locked while the conversion runs).
Orcamento le(TADOConnection& conn, qint64 codorc, bool descendente, bool trava)
{
    Orcamento o;
    auto h = data::openBound(conn, QStringLiteral("select * from orcamento where codorc = :c"), {{QStringLiteral("c"), codorc}});
    // No header: return with achado false, without reading items or instalments.
    if (h->IsEmpty())
        return o;
    o.achado = true;
    o.vendedor = h->FieldByName(QStringLiteral("CODVEN"))->Value();
    o.cliente = h->FieldByName(QStringLiteral("CODCLI"))->Value();
    o.percentual = h->FieldByName(QStringLiteral("DESORC"))->AsFloat();
    o.quantidade = h->FieldByName(QStringLiteral("QTDORC"))->AsFloat();
    o.total = h->FieldByName(QStringLiteral("VLRORC"))->AsCurrency();
    o.bruto = h->FieldByName(QStringLiteral("VBRUTOORC"))->AsCurrency();
    o.ajuste = h->FieldByName(QStringLiteral("VDESCORC"))->AsCurrency();
    o.obs = h->FieldByName(QStringLiteral("OBSORC"))->AsString();
    o.atacado = h->FieldByName(QStringLiteral("ATACADO"))->AsString();

    auto i = data::openBound(conn,
                      QStringLiteral("select orcamentoprod.codpro, orcamentoprod.qtdpro, orcamentoprod.prepro, orcamentoprod.totpro, "
                                     "produto.codpro as produto, produto.qtdpro as estoque, produto.lucpro, produto.cuspro, "
                                     "produto.pesob, produto.pesol, produto.idepro, produto.despro, produto.codigoncm, "
                                     "produto.ceantrib, produto.cean, produto.informacao, produto.estnegativo, unidade.desuni "
                                     "from orcamentoprod left join produto on (produto.codpro = orcamentoprod.codpro) "
                                     "left join unidade on (unidade.coduni = produto.coduni) "
                                     "where orcamentoprod.codorc = :c order by orcamentoprod.codor")
                          + (descendente ? QStringLiteral(" desc") : QString())
                          + (trava ? QStringLiteral(" for update") : QString()),
                      {{QStringLiteral("c"), codorc}});
    for (; !i->Eof(); i->Next()) {
        Item it;
        it.codpro = i->FieldByName(QStringLiteral("codpro"))->AsInteger();
        it.quantidade = i->FieldByName(QStringLiteral("qtdpro"))->AsFloat();
        it.preco = i->FieldByName(QStringLiteral("prepro"))->AsCurrency();
        it.total = i->FieldByName(QStringLiteral("totpro"))->AsCurrency();
        // The produto.codpro alias is null only when the left join matched no product.
        it.temProduto = !i->FieldByName(QStringLiteral("produto"))->IsNull();
        it.estoque = i->FieldByName(QStringLiteral("estoque"))->AsFloat();
        it.lucro = i->FieldByName(QStringLiteral("lucpro"))->AsFloat();
        it.custo = i->FieldByName(QStringLiteral("cuspro"))->AsCurrency();
        it.pesoB = i->FieldByName(QStringLiteral("pesob"))->AsFloat();
        it.pesoL = i->FieldByName(QStringLiteral("pesol"))->AsFloat();
        it.ide = i->FieldByName(QStringLiteral("idepro"))->AsString();
        it.descricao = i->FieldByName(QStringLiteral("despro"))->AsString();
        it.ncm = i->FieldByName(QStringLiteral("codigoncm"))->AsString();
        it.eanTrib = i->FieldByName(QStringLiteral("ceantrib"))->AsString();
        it.ean = i->FieldByName(QStringLiteral("cean"))->AsString();
        it.informacao = i->FieldByName(QStringLiteral("informacao"))->AsString();
        it.unidade = i->FieldByName(QStringLiteral("desuni"))->AsString().trimmed();
        // Only the exact text "S" allows negative stock.
        it.negativo = i->FieldByName(QStringLiteral("estnegativo"))->AsString() == QLatin1String("S");
        o.itens << it;
    }

    // Instalments come in number order; inserePedido and insereVenda rely on this when they take
    // the first one's plan.
    auto v = data::openBound(conn, QStringLiteral("select * from orcamentovenc where codorc = :c order by numven"),
                      {{QStringLiteral("c"), codorc}});
    for (; !v->Eof(); v->Next())
        o.parcelas << Parc{v->FieldByName(QStringLiteral("NUMVEN"))->AsInteger(), v->FieldByName(QStringLiteral("CODVEN"))->Value(),
                           v->FieldByName(QStringLiteral("DATVEN"))->AsDate(), v->FieldByName(QStringLiteral("VLRVEN"))->AsCurrency()};
    return o;
}

// True only when config has a row and its value in `coluna` is exactly "S". The column name is
// spliced into the SQL text rather than bound, so only fixed column names may be passed, like the
// two TransformaOrcamento uses.
bool configSim(TADOConnection& conn, const QString& coluna)
{
    auto q = data::openBound(conn, QStringLiteral("select %1 as valor from config limit 1").arg(coluna));
    return !q->IsEmpty() && q->FieldByName(QStringLiteral("valor"))->AsString() == QLatin1String("S");
}

/// Text the shared sale rows keep without commas (their lists are written as comma texts).
QString semVirgula(const QString& texto) { return QString(texto).replace(u',', u'.'); }
// Quotes are stripped with TiraAspas before commas become points; used for the free texts bound
// into vendaprod.
QString semAspasNemVirgula(const QString& texto)
{
    return semVirgula(TiraAspas(texto));
}

// Writes the order header, one pedidoprod row per item and, unless the conversion keeps the order
// open, one pedidovenc row per instalment. It then writes the summed weights.
void inserePedido(TADOConnection& conn, qint64 codorc, qint64 codigo, const Orcamento& o, const Conversao& c)
{
    // The order closes only when the conversion may close it and the first instalment has a plan.
    // A quote without instalments, or whose first instalment has a null plan, gives an open order:
    // SITUACAO A and FATPED null.
    const bool fechado = !c.naoFecha && !o.parcelas.isEmpty() && !o.parcelas.first().plano.isNull();
    conn.Execute(QStringLiteral("insert into pedido (CODPED, DATPED, CODVEN, CODCLI, DESPED, QTDPED, VLRPED, OBSPED, FATPED, "
                                "VBRUTOPED, VDESCPED, SITUACAO, HORAPED, CONFNFE, CODCAI, FRETE, ATACADO) values (:cod, :dat, "
                                ":ven, :cli, :des, :qtd, :vlr, :obs, :fat, :bruto, :desc, :sit, :hora, 'N', :cai, 0, :ata)"),
                 {{QStringLiteral("cod"), codigo},
                  {QStringLiteral("dat"), c.agora.date()},
                  {QStringLiteral("ven"), o.vendedor},
                  {QStringLiteral("cli"), o.cliente},
                  {QStringLiteral("des"), round2(o.percentual)},
                  {QStringLiteral("qtd"), o.quantidade},
                  {QStringLiteral("vlr"), r2(o.total)},
                  {QStringLiteral("obs"), ObservacaoPedido(codorc, o.obs, fechado)},
                  {QStringLiteral("fat"), fechado ? QVariant(QStringLiteral("S")) : QVariant()},
                  {QStringLiteral("bruto"), r2(o.bruto)},
                  {QStringLiteral("desc"), r2(o.ajuste)},
                  {QStringLiteral("sit"), fechado ? QStringLiteral("F") : QStringLiteral("A")},
                  {QStringLiteral("hora"), c.agora.time()},
                  {QStringLiteral("cai"), c.caixa.toInt()},
                  {QStringLiteral("ata"), o.atacado}});
    // Weights are summed once per line, not multiplied by quantity: two lines of 1.5 gross give
    // PESOB 3.0 whatever their quantities.
    double pesoB = 0, pesoL = 0;
    for (const Item& it : o.itens) {
        // QTDESTOQUE is the product's stock as read before the conversion, less this line only.
        // With stock 10 and two lines of one product for 2 and 3, it records 8 and 7. CUSTOTOTAL
        // is unit cost times quantity to the cent, 4.25 × 3 giving 12.75. The unit price keeps
        // four decimals.
        conn.Execute(QStringLiteral("insert into pedidoprod (CODPRO, CODPED, QTDPRO, PREPRO, TOTPRO, MARGEMPRO, CUSTOPRO, "
                                    "QTDESTOQUE, PESOB, PESOL, CUSTOTOTAL) values (:pro, :cod, :qtd, :pre, :tot, :mar, :cus, "
                                    ":est, :pb, :pl, :ct)"),
                     {{QStringLiteral("pro"), it.codpro},
                      {QStringLiteral("cod"), codigo},
                      {QStringLiteral("qtd"), it.quantidade},
                      {QStringLiteral("pre"), dinheiro(abntRound(it.preco, 4))},
                      {QStringLiteral("tot"), r2(it.total)},
                      {QStringLiteral("mar"), round2(it.lucro)},
                      {QStringLiteral("cus"), r2(it.custo)},
                      {QStringLiteral("est"), it.estoque - it.quantidade},
                      {QStringLiteral("pb"), round3(it.pesoB)},
                      {QStringLiteral("pl"), round3(it.pesoL)},
                      {QStringLiteral("ct"), r2(it.custo * Currency::fromDouble(it.quantidade))}});
        pesoB += it.pesoB;
        pesoL += it.pesoL;
    }
    // With naoFecha the order gets no instalment rows even when the quote has them; each row that
    // is written gets CODBAN 1.
    if (!c.naoFecha)
        for (const Parc& p : o.parcelas)
            conn.Execute(QStringLiteral("insert into pedidovenc (CODPED, NUMVEN, CODVEN, DATVEN, VLRVEN, CODBAN) values (:cod, "
                                        ":num, :pla, :dat, :vlr, 1)"),
                         {{QStringLiteral("cod"), codigo},
                          {QStringLiteral("num"), p.numero},
                          {QStringLiteral("pla"), p.plano},
                          {QStringLiteral("dat"), p.vencimento},
                          {QStringLiteral("vlr"), r2(p.valor)}});
    // The header's weights are set only when some line weighs something; otherwise PESOB and PESOL
    // are not written at all.
    if (pesoB > 0 || pesoL > 0)
        conn.Execute(QStringLiteral("update pedido set PESOB = :pb, PESOL = :pl where CODPED = :cod"),
                     {{QStringLiteral("pb"), pesoB}, {QStringLiteral("pl"), pesoL}, {QStringLiteral("cod"), codigo}});
}

// Same shape as inserePedido, for venda, vendaprod and vendavenc. It has no stock or weight
// columns, but it copies the product's texts into each line.
void insereVenda(TADOConnection& conn, qint64 codigo, const Orcamento& o, const Conversao& c)
{
    // Unlike the order, a sale closes as soon as there is any instalment, whatever its plan. An
    // open sale records PARCELA 1 and CODFLU 1.
    const bool fechado = !c.naoFecha && !o.parcelas.isEmpty();
    // DATVENC reuses :dat, so the sale's due date is its own date.
    conn.Execute(QStringLiteral("insert into venda (CODVEN, DATVEN, CODVENDEDOR, CODCLI, DESVEN, QTDVEN, VLRVEN, FECHADA, "
                                "VBRUTOVEN, VDESCVEN, HORAVEN, PARCELA, CODFLU, NOMEPC, CONFNFE, CODCAI, DATVENC, ATACADO, OBSVEN) "
                                "values (:cod, :dat, :ven, :cli, :des, :qtd, :vlr, :fec, :bruto, :desc, :hora, :parc, :flu, :pc, "
                                "'N', :cai, :dat, :ata, :obs)"),
                 {{QStringLiteral("cod"), codigo},
                  {QStringLiteral("dat"), c.agora.date()},
                  {QStringLiteral("ven"), o.vendedor},
                  {QStringLiteral("cli"), o.cliente},
                  {QStringLiteral("des"), round2(o.percentual)},
                  {QStringLiteral("qtd"), o.quantidade},
                  {QStringLiteral("vlr"), r2(o.total)},
                  {QStringLiteral("fec"), fechado ? QStringLiteral("S") : QStringLiteral("N")},
                  {QStringLiteral("bruto"), r2(o.bruto)},
                  {QStringLiteral("desc"), r2(o.ajuste)},
                  {QStringLiteral("hora"), c.agora.time()},
                  {QStringLiteral("parc"), fechado ? int(o.parcelas.size()) : 1},
                  {QStringLiteral("flu"), fechado ? o.parcelas.first().plano : QVariant(1)},
                  {QStringLiteral("pc"), c.nomePc},
                  {QStringLiteral("cai"), c.caixa.toInt()},
                  {QStringLiteral("ata"), o.atacado},
                  {QStringLiteral("obs"), ObservacaoVenda(o.obs)}});
    // Text columns lose their commas (points replace them). The identifier, description and
    // information also lose their quotes.
    for (const Item& it : o.itens)
        conn.Execute(QStringLiteral("insert into vendaprod (CODPRO, CODVEN, QTDPRO, PREPRO, TOTPRO, MARGEMPRO, CUSTOPRO, CUSTOTOTAL, "
                                    "IDENPRO, DESPRO, CODIGONCM, EANTRIB, EAN, INFORMACAO, UN) values (:pro, :cod, :qtd, :pre, "
                                    ":tot, :mar, :cus, :ct, :ide, :desc, :ncm, :eant, :ean, :inf, :un)"),
                     {{QStringLiteral("pro"), it.codpro},
                      {QStringLiteral("cod"), codigo},
                      {QStringLiteral("qtd"), it.quantidade},
                      {QStringLiteral("pre"), dinheiro(abntRound(it.preco, 4))},
                      {QStringLiteral("tot"), r2(it.total)},
                      {QStringLiteral("mar"), round2(it.lucro)},
                      {QStringLiteral("cus"), r2(it.custo)},
                      {QStringLiteral("ct"), r2(it.custo * Currency::fromDouble(it.quantidade))},
                      {QStringLiteral("ide"), semAspasNemVirgula(it.ide)},
                      {QStringLiteral("desc"), semAspasNemVirgula(it.descricao)},
                      {QStringLiteral("ncm"), semVirgula(it.ncm)},
                      {QStringLiteral("eant"), semVirgula(it.eanTrib)},
                      {QStringLiteral("ean"), semVirgula(it.ean)},
                      {QStringLiteral("inf"), semAspasNemVirgula(it.informacao)},
                      {QStringLiteral("un"), semVirgula(it.unidade)}});
    // Instalment rows follow the same naoFecha rule as the order's, with CODFLU taking each
    // instalment's plan.
    if (!c.naoFecha)
        for (const Parc& p : o.parcelas)
            conn.Execute(QStringLiteral("insert into vendavenc (CODVEN, NUMVEN, CODFLU, DATVEN, VLRVEN, CODBAN) values (:cod, "
                                        ":num, :pla, :dat, :vlr, 1)"),
                         {{QStringLiteral("cod"), codigo},
                          {QStringLiteral("num"), p.numero},
                          {QStringLiteral("pla"), p.plano},
                          {QStringLiteral("dat"), p.vencimento},
                          {QStringLiteral("vlr"), r2(p.valor)}});
}

} // namespace

// Rows that reference codorc go before the header row itself, and commit is called only after all
// three statements ran. An unknown codorc deletes nothing.
void ExcluiOrcamento(TADOConnection& conn, qint64 codorc)
{
    TransactionGuard t(conn);
    const Valores v = {{QStringLiteral("c"), codorc}};
    conn.Execute(QStringLiteral("delete from orcamentovenc where codorc = :c"), v);
    conn.Execute(QStringLiteral("delete from orcamentoprod where codorc = :c"), v);
    conn.Execute(QStringLiteral("delete from orcamento where codorc = :c"), v);
    t.commit();
}

// Replaces rather than merges: every old instalment row is deleted, then each of `parcelas` is
// inserted with the same plan and its amount unrounded. An empty list leaves the quote with no
// instalments.
void GravaParcelas(TADOConnection& conn, qint64 codorc, int plano, const QList<Parcela>& parcelas)
{
    TransactionGuard t(conn);
    conn.Execute(QStringLiteral("delete from orcamentovenc where codorc = :c"), {{QStringLiteral("c"), codorc}});
    for (const Parcela& p : parcelas)
        conn.Execute(QStringLiteral("insert into orcamentovenc (CODORC, NUMVEN, CODVEN, DATVEN, VLRVEN) values (:c, :n, :p, :d, :v)"),
                     {{QStringLiteral("c"), codorc},
                      {QStringLiteral("n"), p.numero},
                      {QStringLiteral("p"), plano},
                      {QStringLiteral("d"), p.vencimento},
                      {QStringLiteral("v"), dinheiro(p.valor)}});
    t.commit();
}

// Keeps the instalment numbers, plans and due dates, and rewrites only the amounts.
void RespalhaParcelas(TADOConnection& conn, qint64 codorc, Currency total)
{
    TransactionGuard t(conn);
    QList<int> numeros;
    {
        // The numbers are read in ascending order and locked with for update before the new
        // amounts are computed, so valores[i] lands on the i-th lowest number. The inner block
        // ends the query before the updates run.
        auto q = data::openBound(conn, QStringLiteral("select numven from orcamentovenc where codorc = :c order by numven for update"),
                          {{QStringLiteral("c"), codorc}});
        for (; !q->Eof(); q->Next())
            numeros << q->FieldByName(QStringLiteral("numven"))->AsInteger();
    }
    const QList<Currency> valores = Respalha(total, int(numeros.size()));
    // valores.at(i) needs Respalha to return at least one amount per number; with no instalment
    // the loop writes nothing.
    for (int i = 0; i < numeros.size(); ++i)
        conn.Execute(QStringLiteral("update orcamentovenc set vlrven = :v where codorc = :c and numven = :n"),
                     {{QStringLiteral("v"), dinheiro(valores.at(i))}, {QStringLiteral("c"), codorc}, {QStringLiteral("n"), numeros.at(i)}});
    t.commit();
}

// A single update with no transaction of its own. Amounts are stored as given, not rounded to
// cents, and the percentage comes separately because Totais does not carry it.
void GravaTotais(TADOConnection& conn, qint64 codorc, const Totais& t, double percentual)
{
    conn.Execute(QStringLiteral("update orcamento set qtdorc = :q, vlrorc = :v, desorc = :p, vdescorc = :a, vbrutoorc = :b "
                                "where codorc = :c"),
                 {{QStringLiteral("q"), t.quantidade},
                  {QStringLiteral("v"), dinheiro(t.total)},
                  {QStringLiteral("p"), percentual},
                  {QStringLiteral("a"), dinheiro(t.ajuste)},
                  {QStringLiteral("b"), dinheiro(t.bruto)},
                  {QStringLiteral("c"), codorc}});
}

// One aggregate row; count(*) gives 0 items for a quote without lines.
Somas SomaItens(TADOConnection& conn, qint64 codorc)
{
    auto q = data::openBound(conn, QStringLiteral("select sum(qtdpro) as q, sum(totpro) as v, count(*) as n from orcamentoprod where codorc = :c"),
                      {{QStringLiteral("c"), codorc}});
    return {q->FieldByName(QStringLiteral("q"))->AsFloat(), q->FieldByName(QStringLiteral("v"))->AsCurrency(),
            q->FieldByName(QStringLiteral("n"))->AsInteger()};
}

qint64 TransformaOrcamento(TADOConnection& conn, qint64 codorc, const Conversao& c)
{
    TransactionGuard t(conn);
    const bool pedido = c.destino == Destino::Pedido;
    // NAOMOVESTPED or NAOMOVESTVEN set to "S" turns off the stock check, the stock update and the
    // row locks le would take.
    const bool moveEstoque = !configSim(conn, pedido ? QStringLiteral("NAOMOVESTPED") : QStringLiteral("NAOMOVESTVEN"));
    // Items are read newest first, so the shortage reported is the first failing product in that
    // order.
    const Orcamento o = le(conn, codorc, true, moveEstoque);
    // A missing or empty quote returns 0 before any write and without reaching commit.
    if (!o.achado || o.itens.isEmpty())
        return 0;
    // The check runs on the values just read under lock, before any key is taken or any row
    // written.
    if (moveEstoque) {
        QList<ItemEstoque> estoque;
        for (const Item& it : o.itens)
            estoque << ItemEstoque{it.codpro, it.descricao, it.estoque, it.quantidade, it.negativo || !it.temProduto};
        if (const std::optional<Falta> falta = FaltaEstoque(estoque))
            throw EstoqueInsuficiente(*falta);
    }
    // The key is taken inside the same transaction as the inserts that use it.
    const qint64 codigo = pedido ? data::nextKey(conn, QStringLiteral("pedido"), QStringLiteral("CODPED"))
                                 : data::nextKey(conn, QStringLiteral("venda"), QStringLiteral("CODVEN"));
    if (pedido)
        inserePedido(conn, codorc, codigo, o, c);
    else
        insereVenda(conn, codigo, o, c);
    // Each line subtracts its own quantity, so repeated lines of one product add up to the total
    // that FaltaEstoque checked.
    if (moveEstoque)
        for (const Item& it : o.itens)
            conn.Execute(QStringLiteral("update produto set qtdpro = qtdpro - :q where codpro = :p"),
                         {{QStringLiteral("q"), it.quantidade}, {QStringLiteral("p"), it.codpro}});
    // CONFPED records the destination: S for an order, V for a sale.
    conn.Execute(QStringLiteral("update orcamento set confped = :m where codorc = :c"),
                 {{QStringLiteral("m"), pedido ? QStringLiteral("S") : QStringLiteral("V")}, {QStringLiteral("c"), codorc}});
    t.commit();
    return codigo;
}

qint64 CopiaOrcamento(TADOConnection& conn, qint64 codorc, bool configAtacado, const QString& nomePc, const QDateTime& agora)
{
    TransactionGuard t(conn);
    // Entry order and no locks, since the source is only read.
    const Orcamento o = le(conn, codorc, false, false);
    if (!o.achado || o.itens.isEmpty())
        return 0;
    // The workstation name loses its commas first and then its quotes.
    const QString pc = TiraAspas(semVirgula(nomePc));
    // The copy starts unconverted (CONFPED N). The percentage is copied as read, the notes are
    // cleaned as ObservacaoPedido cleans them, and the wholesale flag becomes N unless
    // configAtacado.
    conn.Execute(QStringLiteral("insert into orcamento (DATORC, CODVEN, CODCLI, DESORC, QTDORC, VLRORC, OBSORC, CONFPED, VBRUTOORC, "
                                "VDESCORC, ATACADO, NOMEPC, HORAORC) values (:dat, :ven, :cli, :des, :qtd, :vlr, :obs, 'N', :bruto, "
                                ":desc, :ata, :pc, :hora)"),
                 {{QStringLiteral("dat"), agora.date()},
                  {QStringLiteral("ven"), o.vendedor},
                  {QStringLiteral("cli"), o.cliente},
                  {QStringLiteral("des"), o.percentual},
                  {QStringLiteral("qtd"), o.quantidade},
                  {QStringLiteral("vlr"), r2(o.total)},
                  {QStringLiteral("obs"), TiraPontuacao(TiraAspas(o.obs))},
                  {QStringLiteral("bruto"), r2(o.bruto)},
                  {QStringLiteral("desc"), r2(o.ajuste)},
                  {QStringLiteral("ata"), configAtacado ? o.atacado : QStringLiteral("N")},
                  {QStringLiteral("pc"), pc},
                  {QStringLiteral("hora"), agora.time()}});
    // The new quote's number is the auto-increment value last generated on this connection. It is
    // read in a block that closes the query before the item inserts.
    qint64 novo = 0;
    {
        auto q = data::openBound(conn, QStringLiteral("select last_insert_id() as novo"));
        novo = q->FieldByName(QStringLiteral("novo"))->AsLargeInt();
    }
    // Items keep only product, quantity, price and total: the price rounded to four decimals, the
    // total to cents.
    for (const Item& it : o.itens)
        conn.Execute(QStringLiteral("insert into orcamentoprod (CODPRO, CODORC, QTDPRO, PREPRO, TOTPRO) values (:pro, :c, :qtd, :pre, :tot)"),
                     {{QStringLiteral("pro"), it.codpro},
                      {QStringLiteral("c"), novo},
                      {QStringLiteral("qtd"), it.quantidade},
                      {QStringLiteral("pre"), dinheiro(abntRound(it.preco, 4))},
                      {QStringLiteral("tot"), r2(it.total)}});
    // Instalments keep their numbers, plans and due dates, with amounts rounded to cents.
    for (const Parc& p : o.parcelas)
        conn.Execute(QStringLiteral("insert into orcamentovenc (CODORC, NUMVEN, CODVEN, DATVEN, VLRVEN) values (:c, :n, :p, :d, :v)"),
                     {{QStringLiteral("c"), novo},
                      {QStringLiteral("n"), p.numero},
                      {QStringLiteral("p"), p.plano},
                      {QStringLiteral("d"), p.vencimento},
                      {QStringLiteral("v"), r2(p.valor)}});
    t.commit();
    return novo;
}

} // namespace zedmar::orcamento
