/*
 * Writes the parts of an incoming invoice that span several rows: the header, one item with its
 * product's stock, cost and price, the instalments with their payables, and the deletion of each.
 * Each writing function opens a TransactionGuard and commits only as its last statement; the rows
 * it depends on are read with "for update", so they stay locked until then. A refusal is thrown as
 * Recusa carrying the text the form shows, often before any row is written. Stock always moves by
 * relative updates (qtdpro = qtdpro ± :d), and a deleted line or invoice gives its quantity back
 * through devolveEstoque.
 */
#include "fiscal/desk/entrada/NFEntradaBanco.h"

#include "finance/Financeiro.h"
#include "platform/core/ProgramHome.h"
#include "platform/core/RoundABNT.h"
#include "platform/data/BoundSql.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <memory>
#include <utility>
#include <vector>

namespace zedmar::nfentrada {

// Texts of the refusals other modules compare against, exported through the header.
const QString kNotaJaCadastrada = QStringLiteral("Nota já cadastrada.");
const QString kParcelaPaga =
    QStringLiteral("Esta Nota de Entrada possui parcelas já pagas.\r\nEstorne os pagamentos antes de alterar ou excluir a nota.");
const QString kAbraOCaixa = QStringLiteral("É necessário abrir o caixa antes de prosseguir.");
const QString kTrocaDeProduto =
    QStringLiteral("A alteração é válida apenas para a quantidade e/ou preço do produto, e não de produto.");

namespace {

using Params = data::BoundValues;



// Money is bound as a double and read back with Currency::fromDouble, so every Currency column
// crosses the driver as floating point.
QVariant v(Currency c) { return c.toDouble(); }
Currency cur(TADOQuery& q, const char* coluna) { return Currency::fromDouble(q.FieldByName(QLatin1String(coluna))->AsFloat()); }
// Only "S" counts as true, in any case and with surrounding blanks; empty, null and any other text
// give false.
bool sim(const QString& s) { return s.trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0; }

// Counts the invoice's paid payables inside the caller's transaction and throws kParcelaPaga on
// any. Callers run it before their deletes, so a paid invoice is refused before a row changes.
void exigeNenhumaPaga(TADOConnection& conn, qint64 codnfe)
{
    auto q = data::openBound(conn, QStringLiteral("select count(*) from pagar where codnfe = :n and conpag = 'S' for update"), {{QStringLiteral("n"), codnfe}});
    if (q->Fields(0)->AsInteger() > 0)
        throw Recusa(kParcelaPaga);
}

/// The product row the item rules read, locked until the save ends.
struct Produto {
    Currency estoque, custo, preco, embalagem, custoAntigo, precoAntigo;
    QDate cadastro;
    QList<ParFornecedor> pares;
};

// Builds the column list with DESCRICAO1/CODIGO1 up to kParesPorProduto, then locks the product
// row. Returns nullopt when no product has that code, so callers decide between skipping and
// refusing.
std::optional<Produto> leProduto(TADOConnection& conn, int codpro)
{
    QString colunas = QStringLiteral("QTDPRO, CUSPRO, PREPRO, QTDEMBALAGEM, CUSTOANTIGO, PRECOANTIGO, ADMPRO");
    for (int i = 1; i <= kParesPorProduto; ++i)
        colunas += QStringLiteral(", DESCRICAO%1, CODIGO%1").arg(i);
    auto q = data::openBound(conn, QStringLiteral("select %1 from produto where codpro = :p for update").arg(colunas), {{QStringLiteral("p"), codpro}});
    if (q->Eof())
        return std::nullopt;
    Produto p;
    p.estoque = cur(*q, "QTDPRO");
    p.custo = cur(*q, "CUSPRO");
    p.preco = cur(*q, "PREPRO");
    p.embalagem = cur(*q, "QTDEMBALAGEM");
    p.custoAntigo = cur(*q, "CUSTOANTIGO");
    p.precoAntigo = cur(*q, "PRECOANTIGO");
    p.cadastro = q->FieldByName(QStringLiteral("ADMPRO"))->AsDate();
    for (int i = 1; i <= kParesPorProduto; ++i)
        p.pares.append({q->FieldByName(QStringLiteral("DESCRICAO%1").arg(i))->AsString(),
                        q->FieldByName(QStringLiteral("CODIGO%1").arg(i))->AsString()});
    return p;
}

/// Stock (and, with weighted average and a kept old cost and price, those) given back for a line.
void devolveEstoque(TADOConnection& conn, int codpro, Currency quantidade, const Configuracao& cfg)
{
    const auto p = leProduto(conn, codpro);
    if (!p)
        return;
    const Currency d = quantidadeEmEstoque(quantidade, p->embalagem);
    // Cost and price are restored only when weighted average is on and both kept values are above
    // zero; otherwise only the stock goes back.
    if (cfg.mediaPonderada && p->custoAntigo > Currency() && p->precoAntigo > Currency())
        data::execBound(conn, QStringLiteral("UPDATE produto SET qtdpro = qtdpro - :d, cuspro = :c, prepro = :v, MOBILEATUALIZA = 'S' WHERE codpro = :p"),
                {{QStringLiteral("d"), v(d)}, {QStringLiteral("c"), v(p->custoAntigo)}, {QStringLiteral("v"), v(p->precoAntigo)},
                 {QStringLiteral("p"), codpro}});
    else
        data::execBound(conn, QStringLiteral("UPDATE produto SET qtdpro = qtdpro - :d, MOBILEATUALIZA = 'S' WHERE codpro = :p"),
                {{QStringLiteral("d"), v(d)}, {QStringLiteral("p"), codpro}});
}

} // namespace

// Reads only the first config row. With no row every setting stays false, which makes gravaItem
// touch only stock and last purchase date unless the price is zero.
Configuracao configuracaoDaCompra(TADOConnection& conn)
{
    auto q = data::openBound(conn, QStringLiteral("select ALTERAPRECO, ALTERACUSTO, MEDIAPONDERADA from config limit 1"));
    Configuracao c;
    if (q->Eof())
        return c;
    c.alteraPreco = sim(q->FieldByName(QStringLiteral("ALTERAPRECO"))->AsString());
    c.alteraCusto = sim(q->FieldByName(QStringLiteral("ALTERACUSTO"))->AsString());
    c.mediaPonderada = sim(q->FieldByName(QStringLiteral("MEDIAPONDERADA"))->AsString());
    return c;
}

// `exceto` leaves the invoice being edited out of the count. For a new one it is 0, so every
// stored invoice of that supplier with that number counts.
bool notaJaCadastrada(TADOConnection& conn, int codfor, int numenfe, qint64 exceto)
{
    auto q = data::openBound(conn, QStringLiteral("select count(codnfe) from nfentrada where codfor = :f and numenfe = :n and codnfe <> :e"),
                  {{QStringLiteral("f"), codfor}, {QStringLiteral("n"), numenfe}, {QStringLiteral("e"), exceto}});
    return q->Fields(0)->AsInteger() > 0;
}

// Number and supplier are checked before the transaction. The CFOP and the total are checked after
// the duplicate test, so a duplicate is reported first.
qint64 gravaCabecalho(TADOConnection& conn, const Cabecalho& c)
{
    if (c.numenfe == 0)
        throw Recusa(QStringLiteral("É necessário informar o Nº da Nota!"));
    if (c.codfor == 0)
        throw Recusa(QStringLiteral("É necessário informar o Fornecedor!"));
    TransactionGuard guard(conn);
    // The supplier's invoices are locked while the guard runs, so two workstations typing the
    // same invoice cannot both pass it.
    data::openBound(conn, QStringLiteral("select codnfe from nfentrada where codfor = :f for update"), {{QStringLiteral("f"), c.codfor}});
    if (notaJaCadastrada(conn, c.codfor, c.numenfe, c.codnfe))
        throw Recusa(kNotaJaCadastrada);
    if (c.codcof == 0)
        throw Recusa(QStringLiteral("É necessário informar o COF!"));
    if (c.total.isZero())
        throw Recusa(QStringLiteral("É necessário informar o Total da Nota!"));
    // An invalid hour is bound as null. The insert then stores null, while the update's coalesce
    // keeps the stored hour.
    const Params valores = {{QStringLiteral("num"), c.numenfe},   {QStringLiteral("ser"), serieGravada(c.serie)},
                            {QStringLiteral("mod"), c.modelo},    {QStringLiteral("for"), c.codfor},
                            {QStringLiteral("cof"), c.codcof},    {QStringLiteral("emi"), c.emissao},
                            {QStringLiteral("ent"), c.entrada},   {QStringLiteral("hor"), c.hora.isValid() ? QVariant(c.hora) : QVariant()},
                            {QStringLiteral("tot"), v(c.total)},  {QStringLiteral("cod"), c.codnfe}};
    qint64 codnfe = c.codnfe;
    if (codnfe == 0) {
        data::execBound(conn, QStringLiteral("insert into nfentrada (NUMENFE, SERIE, MODELO, CODFOR, CODCOF, EMISNFE, ENTRNFE, HORANFE, TOTNFE) "
                                     "values (:num, :ser, :mod, :for, :cof, :emi, :ent, :hor, :tot)"),
                valores);
        // last_insert_id is read on the same connection inside the transaction, so it is the key
        // this insert produced.
        codnfe = data::openBound(conn, QStringLiteral("select last_insert_id()"))->Fields(0)->AsInteger();
    } else {
        data::execBound(conn, QStringLiteral("update nfentrada set NUMENFE = :num, SERIE = :ser, MODELO = :mod, CODFOR = :for, CODCOF = :cof, "
                                     "EMISNFE = :emi, ENTRNFE = :ent, HORANFE = coalesce(:hor, HORANFE), TOTNFE = :tot where codnfe = :cod"),
                valores);
    }
    // Without a complement the totals, taxes and carrier columns keep what they hold. Texts are
    // cut to 100 or 60 characters, `outras` is rounded to two places and the weights to three.
    if (c.complemento) {
        const Complemento& k = *c.complemento;
        data::execBound(conn, QStringLiteral("update nfentrada set VLRNFE = :vlr, BICMNFE = :bicm, VICMNFE = :vicm, BSUBNFE = :bsub, VSUBNFE = :vsub, "
                                     "IPINFE = :ipi, PISNFE = :pis, COFINSNFE = :cofins, FRETNFE = :frete, OUTRNFE = :seguro, "
                                     "DESPNFE = :desc, VOUTNFE = :outras, TRANSPORTADORA = :transp, ESPECIE = :esp, MARCA = :marca, "
                                     "NUMERACAO = :numer, PESOBRUTO = :pb, PESOLIQUIDO = :pl, QTDVOL = :vol where codnfe = :cod"),
                {{QStringLiteral("vlr"), v(k.produtos)},      {QStringLiteral("bicm"), v(k.baseIcms)},
                 {QStringLiteral("vicm"), v(k.icms)},         {QStringLiteral("bsub"), v(k.baseSt)},
                 {QStringLiteral("vsub"), v(k.icmsSt)},       {QStringLiteral("ipi"), v(k.ipi)},
                 {QStringLiteral("pis"), v(k.pis)},           {QStringLiteral("cofins"), v(k.cofins)},
                 {QStringLiteral("frete"), v(k.frete)},       {QStringLiteral("seguro"), v(k.seguro)},
                 {QStringLiteral("desc"), v(k.desconto)},     {QStringLiteral("outras"), v(round2(k.outras))},
                 {QStringLiteral("transp"), k.transportadora.left(100)}, {QStringLiteral("esp"), k.especie.left(60)},
                 {QStringLiteral("marca"), k.marca.left(60)}, {QStringLiteral("numer"), k.numeracao.left(60)},
                 {QStringLiteral("pb"), v(round3(k.pesoBruto))}, {QStringLiteral("pl"), v(round3(k.pesoLiquido))},
                 {QStringLiteral("vol"), v(k.volumes)},       {QStringLiteral("cod"), codnfe}});
    }
    guard.commit();
    return codnfe;
}

// Product and total are checked before the transaction. The header row is then locked, and its
// emission date becomes the product's last purchase date.
qint64 gravaItem(TADOConnection& conn, const Item& item, const Configuracao& cfg, const QDate& hoje)
{
    if (item.codpro == 0)
        throw Recusa(QStringLiteral("É necessário informar o Produto!"));
    if (item.total.isZero())
        throw Recusa(QStringLiteral("É necessário informar o Total!"));
    TransactionGuard guard(conn);
    auto nota = data::openBound(conn, QStringLiteral("select EMISNFE from nfentrada where codnfe = :n for update"), {{QStringLiteral("n"), item.codnfe}});
    if (nota->Eof())
        throw Recusa(QStringLiteral("Nota não encontrada."));
    const QDate emissao = nota->FieldByName(QStringLiteral("EMISNFE"))->AsDate();

    // The line before the edit, read from the table: the stock moves by what really changed.
    int produtoAntigo = 0;
    Currency quantidadeAntiga;
    // The old line is looked up with the invoice code too. A codaut from another invoice finds
    // nothing, leaves the old quantity at zero, and the whole new quantity is added.
    if (item.codaut != 0) {
        auto antiga = data::openBound(conn, QStringLiteral("select CODPRO, QTDPRO from nfentradaprod where codaut = :a and codnfe = :n for update"),
                           {{QStringLiteral("a"), item.codaut}, {QStringLiteral("n"), item.codnfe}});
        if (!antiga->Eof()) {
            produtoAntigo = antiga->FieldByName(QStringLiteral("CODPRO"))->AsInteger();
            quantidadeAntiga = cur(*antiga, "QTDPRO");
        }
        // Only a line typed by hand is refused a product change; an imported line may be matched
        // to another product.
        if (produtoAntigo != 0 && produtoAntigo != item.codpro && !item.importado())
            throw Recusa(kTrocaDeProduto);
    }
    // An imported line moved to another product gives the old product its stock back.
    if (produtoAntigo != 0 && produtoAntigo != item.codpro) {
        // An empty Configuracao has weighted average off, so the old product gets only its stock
        // back. The old quantity is then zeroed, so the new product receives the full quantity:
        // moving a line of 5 of product A to 7 of product B subtracts 5 from A and adds 7 to B,
        // each converted by its pack.
        devolveEstoque(conn, produtoAntigo, quantidadeAntiga, Configuracao{});
        quantidadeAntiga = Currency();
    }
    const auto produto = leProduto(conn, item.codpro);
    if (!produto)
        throw Recusa(QStringLiteral("É necessário informar o Produto!"));
    const Currency p = produto->embalagem;
    // On an edit only the difference moves: a line going from 10 to 12 adds the conversion of 2,
    // and one going from 12 to 10 the conversion of -2.
    const Currency d = quantidadeEmEstoque(item.quantidade - quantidadeAntiga, p);

    // When custosDaLinha gives no value, both costs are zero.
    const CustosLinha custos = custosDaLinha(item.total, item.quantidade, item.frete, item.desconto, item.ipi, item.icmsst)
                                   .value_or(CustosLinha{});
    // An absent margin is zero for the price of the line but is stored as null in MARGNFE.
    const Currency margem = item.margem ? round3(*item.margem) : Currency();
    const Currency precoLinha = precoPelaMargem(custos.liquido, margem);
    const Params linha = {{QStringLiteral("nfe"), item.codnfe},       {QStringLiteral("pro"), item.codpro},
                          {QStringLiteral("qtd"), v(item.quantidade)}, {QStringLiteral("tot"), v(item.total)},
                          {QStringLiteral("cus"), v(custos.bruto)},   {QStringLiteral("liq"), v(custos.liquido)},
                          {QStringLiteral("mar"), item.margem ? QVariant(v(margem)) : QVariant()},
                          {QStringLiteral("pre"), v(precoLinha)},     {QStringLiteral("fre"), v(item.frete)},
                          {QStringLiteral("des"), v(item.desconto)},  {QStringLiteral("ipi"), v(item.ipi)},
                          {QStringLiteral("st"), v(item.icmsst)},     {QStringLiteral("cfo"), item.cfop},
                          {QStringLiteral("dim"), item.descricaoImportada}, {QStringLiteral("cim"), item.codigoImportado},
                          {QStringLiteral("aut"), item.codaut}};
    qint64 codaut = item.codaut;
    if (codaut == 0) {
        data::execBound(conn, QStringLiteral("insert into nfentradaprod (CODNFE, CODPRO, QTDPRO, TOTPRO, CUSPRO, CUSTOLIQ, MARGNFE, PREPRO, FRETE, "
                                     "DESCONTO, IPI, ICMSST, CFOP, DESPROIMPORTADO, CODIGOIMPORTADO) values (:nfe, :pro, :qtd, :tot, :cus, "
                                     ":liq, :mar, :pre, :fre, :des, :ipi, :st, :cfo, :dim, :cim)"),
                linha);
        codaut = data::openBound(conn, QStringLiteral("select last_insert_id()"))->Fields(0)->AsInteger();
    } else {
        // A null CFOP keeps the stored one through coalesce.
        data::execBound(conn, QStringLiteral("update nfentradaprod set CODPRO = :pro, QTDPRO = :qtd, TOTPRO = :tot, CUSPRO = :cus, CUSTOLIQ = :liq, "
                                     "MARGNFE = :mar, PREPRO = :pre, FRETE = :fre, DESCONTO = :des, IPI = :ipi, ICMSST = :st, "
                                     "CFOP = coalesce(:cfo, CFOP), DESPROIMPORTADO = :dim, CODIGOIMPORTADO = :cim "
                                     "where codaut = :aut and codnfe = :nfe"),
                linha);
    }

    // A product registered today from the supplier's file keeps the cost and price it got there.
    const bool elegivel = !item.importado() || produto->cadastro != hoje;
    const Currency C = produto->custo, P = produto->preco;
    // The full branch runs when either setting is on, or when the product has no price. With both
    // settings off and a zero price, the code reaches the last non-average branch, which writes
    // the cost.
    const bool completo = elegivel && (cfg.alteraPreco || cfg.alteraCusto || P.isZero());
    const Params base = {{QStringLiteral("d"), v(d)}, {QStringLiteral("e"), emissao}, {QStringLiteral("t"), hoje},
                         {QStringLiteral("p"), item.codpro}};
    // Appends d, e, t and p to the values each branch adds, so every update below binds the same
    // stock change, emission date, today and product.
    auto comBase = [&base](Params extra) {
        extra.insert(extra.end(), base.begin(), base.end());
        return extra;
    };
    if (!completo) {
        data::execBound(conn, QStringLiteral("UPDATE produto SET qtdpro = qtdpro + :d, ultimacompra = :e, MOBILEATUALIZA = 'S' WHERE codpro = :p"),
                base);
    } else {
        const Currency c = novoCusto(custos.liquido, custos.bruto, cfg.alteraCusto, p);
        const Currency vv = novoPreco(custos.liquido, margem, p);
        // The current cost and price, rounded to two places, are kept as the old ones whenever
        // guardaCustoEPrecoAntigos accepts the new pair against them. This makes a later
        // devolveEstoque under weighted average able to restore them.
        if (guardaCustoEPrecoAntigos(c, C, vv, P))
            data::execBound(conn, QStringLiteral("UPDATE produto SET custoantigo = :c, precoantigo = :v WHERE codpro = :p"),
                    {{QStringLiteral("c"), v(round2(C))}, {QStringLiteral("v"), v(round2(P))}, {QStringLiteral("p"), item.codpro}});
        // Without a typed margin, LUCPRO is written with 0.1, while the price was computed with a
        // margin of zero.
        const QVariant m = item.margem ? QVariant(v(margem)) : QVariant(0.1);
        if (!cfg.mediaPonderada) {
            if (cfg.alteraPreco && cfg.alteraCusto) {
                data::execBound(conn, QStringLiteral("UPDATE produto SET qtdpro = qtdpro + :d, cuspro = :c, prepro = :v, lucpro = :m, ultimacompra = :e, "
                                             "ULTALTPREPRO = :t, MOBILEATUALIZA = 'S' WHERE codpro = :p"),
                        comBase({{QStringLiteral("c"), v(c)}, {QStringLiteral("v"), v(vv)}, {QStringLiteral("m"), m}}));
            } else if (cfg.alteraPreco) {
                // A product without a cost has no margin to recompute: it keeps the one it has.
                const auto m2 = margemPeloPreco(vv, C);
                data::execBound(conn, QStringLiteral("UPDATE produto SET qtdpro = qtdpro + :d, prepro = :v, lucpro = coalesce(:m, lucpro), "
                                             "ultimacompra = :e, ULTALTPREPRO = :t, MOBILEATUALIZA = 'S' WHERE codpro = :p"),
                        comBase({{QStringLiteral("v"), v(vv)}, {QStringLiteral("m"), m2 ? QVariant(v(*m2)) : QVariant()}}));
            } else {
                // The price stays, so the margin is recomputed from the current price and the new
                // cost. It stays as stored when margemPeloPreco gives none.
                const auto m2 = margemPeloPreco(P, c);
                data::execBound(conn, QStringLiteral("UPDATE produto SET qtdpro = qtdpro + :d, cuspro = :c, lucpro = coalesce(:m, lucpro), "
                                             "ultimacompra = :e, MOBILEATUALIZA = 'S' WHERE codpro = :p"),
                        comBase({{QStringLiteral("c"), v(c)}, {QStringLiteral("m"), m2 ? QVariant(v(*m2)) : QVariant()}}));
            }
        } else {
            // Averages the line's quantity and net cost with the cost and stock read before this
            // update, since the stock update in the same statement comes later.
            const Currency a = mediaPonderada(item.quantidade, custos.liquido, C, produto->estoque);
            // The price is the average plus the margin in percent: an average of 20.00 with a
            // margin of 30 gives 26.00, and no margin gives the average itself.
            const Currency r = a + Currency::fromDouble(a.toDouble() * margem.toDouble() / 100.0);
            if (cfg.alteraPreco && cfg.alteraCusto)
                data::execBound(conn, QStringLiteral("UPDATE produto SET qtdpro = qtdpro + :d, cuspro = :a, prepro = :r, lucpro = :m, ultimacompra = :e, "
                                             "MOBILEATUALIZA = 'S', ULTALTPREPRO = :t WHERE codpro = :p"),
                        comBase({{QStringLiteral("a"), v(a)}, {QStringLiteral("r"), v(r)}, {QStringLiteral("m"), m}}));
            else if (cfg.alteraPreco)
                data::execBound(conn, QStringLiteral("UPDATE produto SET qtdpro = qtdpro + :d, prepro = :r, lucpro = :m, ultimacompra = :e, "
                                             "MOBILEATUALIZA = 'S', ULTALTPREPRO = :t WHERE codpro = :p"),
                        comBase({{QStringLiteral("r"), v(r)}, {QStringLiteral("m"), m}}));
            else
                data::execBound(conn, QStringLiteral("UPDATE produto SET qtdpro = qtdpro + :d, cuspro = :a, lucpro = :m, ultimacompra = :e, "
                                             "MOBILEATUALIZA = 'S' WHERE codpro = :p"),
                        comBase({{QStringLiteral("a"), v(a)}, {QStringLiteral("m"), m}}));
        }
    }

    // The learned pair is written into the slot posicaoDoPar returns. The column name is built
    // from that number only; when it returns none, the product's pairs stay as they are.
    if (item.importado()) {
        const ParFornecedor par = parAprendido(item.descricaoImportada, item.codigoImportado);
        if (const auto i = posicaoDoPar(produto->pares, par))
            data::execBound(conn, QStringLiteral("UPDATE produto SET descricao%1 = :d, codigo%1 = :c WHERE codpro = :p").arg(*i),
                    {{QStringLiteral("d"), par.descricao}, {QStringLiteral("c"), par.codigo}, {QStringLiteral("p"), item.codpro}});
    }
    guard.commit();
    return codaut;
}

// When the line does not exist, the function returns before commit and nothing is written.
// Otherwise the stock goes back before the row is deleted, in the same transaction.
void excluiItem(TADOConnection& conn, qint64 codaut, const Configuracao& cfg)
{
    TransactionGuard guard(conn);
    auto linha = data::openBound(conn, QStringLiteral("select CODPRO, QTDPRO from nfentradaprod where codaut = :a for update"), {{QStringLiteral("a"), codaut}});
    if (linha->Eof())
        return;
    devolveEstoque(conn, linha->FieldByName(QStringLiteral("CODPRO"))->AsInteger(), cur(*linha, "QTDPRO"), cfg);
    data::execBound(conn, QStringLiteral("DELETE FROM nfentradaprod WHERE codaut = :a"), {{QStringLiteral("a"), codaut}});
    guard.commit();
}

// The key must be one to sixty digits after trimming. With an invalid date, or with anything else,
// there is no path and so no delete.
QString arquivoXmlGuardado(const QString& chave, const QDate& emissao)
{
    static const QRegularExpression soDigitos(QStringLiteral("^[0-9]{1,60}$"));
    const QString k = chave.trimmed();
    if (!emissao.isValid() || !soDigitos.match(k).hasMatch())
        return {};
    const QString pasta = ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\nfe\\entradas"));
    const QString arquivo =
        ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\nfe\\entradas\\%1\\%2-nfe.xml").arg(emissao.toString(QStringLiteral("MM_yyyy")), k));
    // Whatever the mapping made of it, the file must lie below the invoice folder.
    const QString base = QDir::cleanPath(QFileInfo(pasta).absoluteFilePath()) + u'/';
    if (!QDir::cleanPath(QFileInfo(arquivo).absoluteFilePath()).startsWith(base))
        return {};
    return arquivo;
}

// The paid check comes first, and the key and date are read before the rows are deleted, because
// afterwards they are gone.
void excluiNota(TADOConnection& conn, qint64 codnfe, const Configuracao& cfg)
{
    TransactionGuard guard(conn);
    exigeNenhumaPaga(conn, codnfe);
    auto nota = data::openBound(conn, QStringLiteral("select CHAVE, EMISNFE from nfentrada where codnfe = :n for update"), {{QStringLiteral("n"), codnfe}});
    const QString xml = nota->Eof() ? QString()
                                    : arquivoXmlGuardado(nota->FieldByName(QStringLiteral("CHAVE"))->AsString(),
                                                         nota->FieldByName(QStringLiteral("EMISNFE"))->AsDate());
    // Every item gives its stock back, in codaut order, before any row is deleted.
    auto itens = data::openBound(conn, QStringLiteral("select CODPRO, QTDPRO from nfentradaprod where codnfe = :n order by codaut for update"),
                      {{QStringLiteral("n"), codnfe}});
    for (itens->First(); !itens->Eof(); itens->Next())
        devolveEstoque(conn, itens->FieldByName(QStringLiteral("CODPRO"))->AsInteger(), cur(*itens, "QTDPRO"), cfg);
    // The children are deleted before the header row.
    for (const char* tabela : {"nfentradaprod", "nfentradavenc", "pagar", "nfentrada"})
        data::execBound(conn, QStringLiteral("delete from %1 where codnfe = :n").arg(QLatin1String(tabela)), {{QStringLiteral("n"), codnfe}});
    guard.commit();
    // The file is removed only after the commit, so a transaction that fails keeps the XML of an
    // invoice that still exists.
    if (!xml.isEmpty() && QFileInfo(xml).isFile())
        QFile::remove(xml);
}

void gravaVencimentos(TADOConnection& conn, const Vencimento& v)
{
    // The cash state is checked before the transaction. An open register is required only when the
    // cash state asks for one.
    const financeiro::EstadoCaixa caixa = financeiro::estadoCaixa(conn);
    if (caixa.exigeAbertura())
        throw Recusa(kAbraOCaixa);
    TransactionGuard guard(conn);
    auto nota = data::openBound(conn, QStringLiteral("select NUMENFE, CODFOR, EMISNFE from nfentrada where codnfe = :n for update"),
                     {{QStringLiteral("n"), v.codnfe}});
    if (nota->Eof())
        throw Recusa(QStringLiteral("Nota não encontrada."));
    const QString numero = nota->FieldByName(QStringLiteral("NUMENFE"))->AsString();
    const int fornecedor = nota->FieldByName(QStringLiteral("CODFOR"))->AsInteger();
    const QDate emissao = nota->FieldByName(QStringLiteral("EMISNFE"))->AsDate();
    auto plano = data::openBound(conn, QStringLiteral("select DESVEN from fluxovenda where codven = :c"), {{QStringLiteral("c"), v.plano}});
    const QString nomePlano = plano->Eof() ? QString() : plano->FieldByName(QStringLiteral("DESVEN"))->AsString();
    // The payables take the register code that the cash state gives for the chosen account; it is
    // also stamped on the header at the end.
    const int codcai = caixa.codigoPara(v.banco);

    // A count of zero or less becomes one instalment.
    const QList<Parcela> parcelas = geraParcelas(v.valor, std::max(1, v.parcelas), v.primeiro, v.prazos);
    for (const Parcela& p : parcelas) {
        data::execBound(conn, QStringLiteral("INSERT INTO nfentradavenc (CODNFE, NUMVEN, CODVEN, DATVEN, VLRVEN, CODBAN) values (:n, :num, :pla, :dat, :val, :ban)"),
                {{QStringLiteral("n"), v.codnfe}, {QStringLiteral("num"), p.numero}, {QStringLiteral("pla"), v.plano},
                 {QStringLiteral("dat"), p.vencimento}, {QStringLiteral("val"), p.valor.toDouble()}, {QStringLiteral("ban"), v.banco}});
        // One instalment due before the emission date is a past payment: no payable.
        if (parcelas.size() == 1 && emissao.isValid() && p.vencimento < emissao)
            continue;
        financeiro::NovoPagar pagar;
        pagar.numero = QStringLiteral("%1/%2").arg(numero).arg(p.numero);
        pagar.tipo = nomePlano;
        pagar.fornecedor = fornecedor;
        pagar.plano = 3;
        pagar.nota = v.codnfe;
        pagar.emissao = emissao;
        pagar.vencimento = p.vencimento;
        pagar.valor = p.valor.toDouble();
        pagar.hora = v.hora.toString(QStringLiteral("hh:mm:ss"));
        pagar.caixa = codcai;
        pagar.banco = v.banco;
        // A single instalment due on the emission date is recorded as paid on that date, and its
        // value is taken from the account's balance below.
        pagar.baixado = parcelas.size() == 1 && p.vencimento == emissao;
        if (pagar.baixado)
            pagar.pago = p.vencimento;
        const qint64 codpag = financeiro::inserePagar(conn, pagar);
        // An open payable of an invoice also carries the time and the register in force.
        if (!pagar.baixado)
            data::execBound(conn, QStringLiteral("update pagar set horapag = :h, codcai = :c where codpag = :k"),
                    {{QStringLiteral("h"), pagar.hora}, {QStringLiteral("c"), codcai}, {QStringLiteral("k"), codpag}});
        if (pagar.baixado)
            financeiro::moveSaldo(conn, v.banco, -pagar.valor);
    }
    data::execBound(conn, QStringLiteral("update nfentrada set codcai = :c where codnfe = :n"), {{QStringLiteral("c"), codcai}, {QStringLiteral("n"), v.codnfe}});
    guard.commit();
}

void excluiVencimentos(TADOConnection& conn, qint64 codnfe)
{
    TransactionGuard guard(conn);
    exigeNenhumaPaga(conn, codnfe);
    for (const char* tabela : {"nfentradavenc", "pagar"})
        data::execBound(conn, QStringLiteral("delete from %1 where codnfe = :n").arg(QLatin1String(tabela)), {{QStringLiteral("n"), codnfe}});
    guard.commit();
}

bool finaliza(TADOConnection& conn, qint64 codnfe)
{
    // Sets FATNFE only when it is still empty or null and the invoice has at least one instalment.
    // A second call changes no row and returns false. It runs without a transaction of its own.
    const qint64 n = conn.Execute(QStringLiteral("update nfentrada set fatnfe = 'S' where codnfe = :n and (fatnfe is null or fatnfe = '') "
                                                 "and exists (select 1 from nfentradavenc where nfentradavenc.codnfe = :n)"),
                                  {{QStringLiteral("n"), codnfe}});
    return n > 0;
}

} // namespace zedmar::nfentrada
