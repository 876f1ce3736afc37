/*
 * Rebuilds the reprocessarestoque table. For each visible product it sums the item quantities of
 * every enabled document module, optionally within a period, and writes one row with each module's
 * total and the resulting balance. soma builds one grouped query per module; CalculaEstoque runs
 * all of these first, then walks the products in description order and inserts their rows in
 * batches of 500. Output invoices are read twice, split by type, and the balance adds purchases,
 * stock entries and entry-type invoices and subtracts every other module.
 */
#include "app/EstoqueConferencia.h"

#include "app/Funcoes.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"

#include <QHash>
#include <QStringList>

namespace zedmar {
namespace {

/// One kind of document: its item table, its header and date (for a period), and the extra
/// condition on the header.
struct Modulo {
    // The item table holds codpro and qtdpro per line; chave is the column shared with the header
    // for the join, and data is the header column that the period bounds.
    const char* itens;
    const char* cabecalho;
    const char* chave;
    const char* data;
};

const Modulo kNFE{"nfentradaprod", "nfentrada", "codnfe", "EMISNFE"};
const Modulo kENT{"entestoqueprod", "entestoque", "codent", "datent"};
const Modulo kVEN{"vendaprod", "venda", "codven", "datven"};
const Modulo kPED{"pedidoprod", "pedido", "codped", "datped"};
const Modulo kNFS{"nfsaidaprod", "nfsaida", "codnfs", "emisnfs"};
const Modulo kOS{"osprod", "os", "codos", "datos"};
const Modulo kPED2{"pedidoprod2", "pedido2", "codped", "datped"};
const Modulo kSAI{"saiestoqueprod", "saiestoque", "codsai", "datsai"};

using Somas = QHash<int, double>;

/// The quantities of one module by product. The reprocessing sums the item table alone
/// unless the invoice type needs its header; a period always joins the header.
Somas soma(TADOConnection& c, const Modulo& m, const QString& condicaoCabecalho, const OpcoesEstoque& o)
{
    // A period needs both bounds; one bound alone counts as no period, and the sum covers all
    // dates.
    const bool periodo = o.de && o.ate;
    const bool junta = periodo || !condicaoCabecalho.isEmpty();
    const QString itens = QLatin1String(m.itens);
    const QString cab = QLatin1String(m.cabecalho);
    QString sql = QStringLiteral("select %1.codpro, sum(%1.qtdpro) from %1").arg(itens);
    QStringList onde;
    // Example: kVEN with a period gives select vendaprod.codpro, sum(vendaprod.qtdpro) from
    // vendaprod inner join venda on venda.codven = vendaprod.codven where venda.datven between :de
    // and :ate group by vendaprod.codpro.
    if (junta)
        sql += QStringLiteral(" inner join %2 on %2.%3 = %1.%3").arg(itens, cab, QLatin1String(m.chave));
    if (periodo)
        onde << QStringLiteral("%1.%2 between :de and :ate").arg(cab, QLatin1String(m.data));
    if (!condicaoCabecalho.isEmpty())
        onde << condicaoCabecalho;
    if (!onde.isEmpty())
        sql += QStringLiteral(" where ") + onde.join(QStringLiteral(" and "));
    sql += QStringLiteral(" group by %1.codpro").arg(itens);

    Somas somas;
    try {
        TADOQuery q(nullptr, &c);
        q.SQL.Add(sql);
        if (periodo) {
            q.ParamByName(QStringLiteral("de")).setValue(*o.de);
            q.ParamByName(QStringLiteral("ate")).setValue(*o.ate);
        }
        q.Open();
        TField* codigo = q.Fields(0);
        TField* total = q.Fields(1);
        somas.reserve(q.RecordCount());
        // The group of item rows without a product code is dropped; a product with no sum later
        // reads 0 through QHash::value.
        for (q.First(); !q.Eof(); q.Next())
            if (!codigo->IsNull())
                somas.insert(codigo->AsInteger(), total->AsFloat());
    } catch (const EDatabaseError&) {
        // A sum that cannot be read counts 0 for every product; the check goes on.
        somas.clear();
    }
    return somas;
}

double r3(double v)
{
    // Every quantity is rounded to three decimals before the balance and the zero test.
    return Arredonda(v, 3);
}

} // namespace

const QStringList& TabelasModulos()
{
    static const QStringList tabelas{QStringLiteral("nfentrada"), QStringLiteral("entestoque"), QStringLiteral("venda"),
                                     QStringLiteral("pedido"), QStringLiteral("nfsaida"), QStringLiteral("os"),
                                     QStringLiteral("pedido2"), QStringLiteral("saiestoque")};
    return tabelas;
}

int CalculaEstoque(TADOConnection& c, const OpcoesEstoque& o)
{
    // The table is emptied first, so it holds only this run's rows, and the return value counts
    // them.
    c.Execute(QStringLiteral("delete from reprocessarestoque"));
    const Somas vazio;
    const Somas nfe = o.nfe ? soma(c, kNFE, {}, o) : vazio;
    const Somas ent = o.ent ? soma(c, kENT, {}, o) : vazio;
    const Somas ven = o.ven ? soma(c, kVEN, {}, o) : vazio;
    const Somas ped = o.ped ? soma(c, kPED, {}, o) : vazio;
    const Somas os = o.os ? soma(c, kOS, {}, o) : vazio;
    const Somas ped2 = o.ped2 ? soma(c, kPED2, {}, o) : vazio;
    const Somas sai = o.sai ? soma(c, kSAI, {}, o) : vazio;
    // Entry-type output invoices add to the stock; exit-type ones subtract from it.
    const Somas nfsEntrada = o.nfs ? soma(c, kNFS, QStringLiteral("nfsaida.TIPONFS = 'E'"), o) : vazio;
    const Somas nfsSaida =
        o.nfs ? soma(c, kNFS,
                     o.nfsMesmo ? QStringLiteral("nfsaida.TIPONFS = 'S'")
                                : QStringLiteral("nfsaida.TIPONFS = 'S' and (nfsaida.numeroped is null or nfsaida.numeroped < 1)"),
                     o)
              : vazio;
    const bool periodo = o.de && o.ate;

    TADOQuery produtos(nullptr, &c);
    produtos.SQL.Add(QStringLiteral("select CODPRO, CODIGO, IDEPRO, DESPRO, QTDPRO, QTDEMBALAGEM from produto"));
    produtos.SQL.Add(QStringLiteral("where produto.invisivel = 'N' order by despro"));
    produtos.Open();
    TField* fCodpro = produtos.Fields(0);
    TField* fCodigo = produtos.Fields(1);
    TField* fIdepro = produtos.Fields(2);
    TField* fDespro = produtos.Fields(3);
    TField* fQtdpro = produtos.Fields(4);
    TField* fEmb = produtos.Fields(5);

    const QString cabecalho = QStringLiteral(
        "insert into reprocessarestoque (CODPRO, CODIGO, IDEPRO, DESPRO, QTDPRO, QTDEMBALAGEM, QTDNFE, QTDENTESTOQUE, "
        "QTDVENDA, QTDPED, QTDNFS, QTDOS, QTDPED2, QTDSAIESTOQUE, QTDREPROCESSA, TOTALENT, TOTALSAI) values ");
    QString lote;
    int noLote = 0;
    int escritas = 0;
    auto grava = [&] {
        if (noLote == 0)
            return;
        c.Execute(cabecalho + lote);
        lote.clear();
        noLote = 0;
    };
    auto num = [&](double v) { return c.literal(v); };
    auto nulo = [&](TField* f) { return c.literal(f->Value()); };

    for (produtos.First(); !produtos.Eof(); produtos.Next()) {
        const int codigo = fCodpro->AsInteger();
        const double embalagem = fEmb->AsFloat();
        const double compra = nfe.value(codigo);
        // Purchases count in packages: with QTDEMBALAGEM 12 and 5 bought, p is 60; naoEmbalagem or
        // a package size of 0 or less keeps the bought quantity as it is.
        const double p = o.naoEmbalagem || embalagem <= 0 ? r3(compra) : r3(embalagem * compra);
        const double e = r3(ent.value(codigo));
        const double v = r3(ven.value(codigo));
        const double ped_ = r3(ped.value(codigo));
        const double r = r3(nfsEntrada.value(codigo));
        const double n = r3(nfsSaida.value(codigo));
        const double s = r3(os.value(codigo));
        const double b = r3(ped2.value(codigo));
        const double x = r3(sai.value(codigo));
        // A period lists only products that moved in it; an entry-type invoice alone does not
        // keep a row.
        if (periodo && p + e + ped_ + v + n + s + b + x == 0)
            continue;
        // Example: p 60, e 0, r 2, v 10 and the rest 0 give 60 + 0 + 2 - 10 = 52.
        const double reprocessa = r3(p + e + r - (v + ped_ + n + s + b + x));
        // The row is built in two strings because QString::arg takes at most nine arguments; the
        // first string ends with a comma that the second continues, and each row after the first
        // in a batch opens with a comma.
        lote += QStringLiteral("%1(%2,%3,%4,%5,%6,%7,%8,%9,")
                    .arg(noLote ? QStringLiteral(",") : QString(), c.literal(codigo), nulo(fCodigo), nulo(fIdepro),
                         nulo(fDespro), nulo(fQtdpro), nulo(fEmb), num(p), num(e));
        lote += QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,%9)")
                    .arg(num(v), num(ped_), num(n), num(s), num(b), num(x), num(reprocessa),
                         periodo ? num(p + e) : QStringLiteral("NULL"),
                         periodo ? num(ped_ + v + n + s + b + x) : QStringLiteral("NULL"));
        ++escritas;
        // Each insert statement carries at most 500 rows, and the batch starts over after it is
        // written.
        if (++noLote == 500)
            grava();
    }
    // The last partial batch is written here; grava does nothing when no row is pending.
    grava();
    return escritas;
}

} // namespace zedmar
