// The stock check of the reprocessing window over 10,000 products and 200,000 document items
// (spread over the eight kinds of document), done by set (one grouped sum per kind of
// document, the rows written in batches) beside the former way (nine sum statements per
// product, one insert per product), kept here only to measure against and to check that both
// fill the work table with the same rows.
#include "app/EstoqueConferencia.h"
#include "app/Funcoes.h"
#include "data/Schema.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace zedmar;

namespace {

// Ten thousand products; the fill below marks every fiftieth (200 in all) invisible, and the
// per-product path skips those.
constexpr int Products = 10000;
constexpr int Items = 200000;

// Runs one statement with parameter checking off and returns the first column of its first row as
// text. It returns an empty string when the statement gives no row.
QString scalar(TADOConnection& c, const QString& sql)
{
    TADOQuery q(nullptr, &c);
    q.setParamCheck(false);
    q.SQL.Add(sql);
    q.Open();
    return q.IsEmpty() ? QString() : q.Fields(0)->AsString();
}

// Holds the one connection that both benchmarks use, on a schema brought up to date and filled
// once. Both arguments of BM_Verificacao and BM_MovimentoPorPeriodo therefore read the same rows.
struct Base {
    TADOConnection c;
    Base()
    {
        test::TestDatabase& db = test::TestDatabase::instance();
        c.setConnectionString(db.connectionString());
        c.Open();
        SchemaUpdater(c).update();
        // seq_1_to_N yields one row per number from 1 to N. Every tenth product gets a packaging
        // of 12, every fiftieth is invisible ('S'), and stock runs 0..52 by seq % 53. lpad pads
        // IDEPRO on the left with '7' up to 13 characters.
        c.Execute(QStringLiteral("insert into produto (CODPRO, despro, idepro, codigo, qtdpro, qtdembalagem, invisivel) "
                                 "select seq, concat('PRODUTO ', seq), lpad(seq, 13, '7'), concat('P', seq), seq % 53, "
                                 "if(seq % 10 = 0, 12, 0), if(seq % 50 = 0, 'S', 'N') from seq_1_to_%1")
                      .arg(Products));
        // 25,000 items of each kind, over 2,500 documents each; a tenth of the invoices are
        // entries, a fifth were handed over from a sale.
        const char* const itens[][4] = {{"nfentradaprod", "nfentrada", "codnfe", "emisnfe"},
                                        {"entestoqueprod", "entestoque", "codent", "datent"},
                                        {"vendaprod", "venda", "codven", "datven"},
                                        {"pedidoprod", "pedido", "codped", "datped"},
                                        {"nfsaidaprod", "nfsaida", "codnfs", "emisnfs"},
                                        {"osprod", "os", "codos", "datos"},
                                        {"pedidoprod2", "pedido2", "codped", "datped"},
                                        {"saiestoqueprod", "saiestoque", "codsai", "datsai"}};
        // 200,000 / 8 = 25,000 item rows per kind of document.
        const int porTipo = Items / 8;
        for (const auto& t : itens) {
            // 2,500 headers per kind, dated over 2024 by adding seq mod 365 days to 1 January.
            c.Execute(QStringLiteral("insert into %1 (%2, %3) select seq, '2024-01-01' + interval (seq mod 365) day from seq_1_to_2500")
                          .arg(QLatin1String(t[1]), QLatin1String(t[2]), QLatin1String(t[3])));
            // Items point at header 1 + seq mod 2500 and at product 1 + (seq * 7919) mod 10000,
            // with quantity 1..5. So seq 1 lands on product 7920 and seq 2 on product 5839.
            c.Execute(QStringLiteral("insert into %1 (%2, codpro, qtdpro) select 1 + seq mod 2500, 1 + (seq * 7919) mod %3, "
                                     "1 + seq mod 5 from seq_1_to_%4")
                          .arg(QLatin1String(t[0]), QLatin1String(t[2]))
                          .arg(Products)
                          .arg(porTipo));
        }
        // Codnfs 10, 20, ... become 'E'. Codnfs 5, 10, 15, ... carry a NUMEROPED equal to
        // themselves. So invoice 5 is an 'S' that the per-product 'n' sum leaves out, while
        // invoice 3, whose NUMEROPED is null, is counted.
        c.Execute(QStringLiteral("update nfsaida set TIPONFS = if(codnfs % 10 = 0, 'E', 'S'), NUMEROPED = if(codnfs % 5 = 0, codnfs, null)"));
    }
    // Row count plus an order-independent sum of crc32 over every column of the work table. The
    // two paths give the same label only when they wrote the same rows. concat_ws skips NULL
    // columns.
    QString checksum()
    {
        return scalar(c, QStringLiteral("select concat(count(*), '/', sum(crc32(concat_ws('|', CODPRO, CODIGO, IDEPRO, DESPRO, QTDPRO,"
                                        " QTDEMBALAGEM, QTDNFE, QTDENTESTOQUE, QTDVENDA, QTDPED, QTDNFS, QTDOS, QTDPED2, QTDSAIESTOQUE,"
                                        " QTDREPROCESSA)))) from reprocessarestoque"));
    }
};

// Function-local static, so the database is filled only on the first call.
Base& base()
{
    static Base b;
    return b;
}

/// The former verification: every sum a statement of its own, product by product.
void porProduto(TADOConnection& c)
{
    // The per-product path empties the work table itself before refilling it.
    c.Execute(QStringLiteral("delete from reprocessarestoque"));
    TADOQuery produtos(nullptr, &c);
    produtos.SQL.Add(QStringLiteral("select * from produto where produto.invisivel = 'N' order by despro"));
    produtos.Open();
    // Opens a fresh query per call and rounds the sum to three places. With the inline query below
    // and the insert, each product costs nine sum statements and one insert.
    auto soma = [&](const QString& sql, const QVariant& codigo) {
        TADOQuery q(nullptr, &c);
        q.SQL.Add(sql);
        q.ParamByName(QStringLiteral("c")).setValue(codigo);
        q.Open();
        return Arredonda(q.Fields(0)->AsFloat(), 3);
    };
    for (produtos.First(); !produtos.Eof(); produtos.Next()) {
        const QVariant codigo = produtos.FieldByName(QStringLiteral("CODPRO"))->Value();
        const double emb = produtos.FieldByName(QStringLiteral("QTDEMBALAGEM"))->AsFloat();
        TADOQuery q(nullptr, &c);
        q.SQL.Add(QStringLiteral("select sum(qtdpro) from nfentradaprod where codpro = :c"));
        q.ParamByName(QStringLiteral("c")).setValue(codigo);
        q.Open();
        const double compra = q.Fields(0)->AsFloat();
        // Invoice entries count in packaging units when QTDEMBALAGEM > 0. Product 10 (packaging
        // 12) with 7 units bought gives p = 84; product 11 (packaging 0) with 7 units gives 7.
        const double p = emb > 0 ? Arredonda(emb * compra, 3) : Arredonda(compra, 3);
        const double e = soma(QStringLiteral("select sum(qtdpro) from entestoqueprod where codpro = :c"), codigo);
        const double v = soma(QStringLiteral("select sum(qtdpro) from vendaprod where codpro = :c"), codigo);
        const double o = soma(QStringLiteral("select sum(qtdpro) from pedidoprod where codpro = :c"), codigo);
        const double s = soma(QStringLiteral("select sum(qtdpro) from osprod where codpro = :c"), codigo);
        const double b = soma(QStringLiteral("select sum(qtdpro) from pedidoprod2 where codpro = :c"), codigo);
        const double x = soma(QStringLiteral("select sum(qtdpro) from saiestoqueprod where codpro = :c"), codigo);
        // r sums only 'E' invoices. n sums 'S' invoices whose NUMEROPED is null or below 1.
        const double r = soma(QStringLiteral("select sum(nfsaidaprod.qtdpro) from nfsaidaprod inner join nfsaida on nfsaida.codnfs = "
                                             "nfsaidaprod.codnfs where nfsaida.TIPONFS = 'E' and nfsaidaprod.codpro = :c"),
                              codigo);
        const double n = soma(QStringLiteral("select sum(nfsaidaprod.qtdpro) from nfsaidaprod inner join nfsaida on nfsaida.codnfs = "
                                             "nfsaidaprod.codnfs where nfsaida.TIPONFS = 'S' and (nfsaida.numeroped is null or "
                                             "nfsaida.numeroped < 1) and nfsaidaprod.codpro = :c"),
                              codigo);
        // Placeholders bind by name, so :n lands in QTDNFS and :r in QTDREPROCESSA. :r takes the
        // total computed last, not the r sum. Example: p=84, e=3, r=2, v=5, o=1, n=4, s=0, b=2,
        // x=1 gives 84+3+2-13 = 76.
        c.Execute(QStringLiteral("insert into reprocessarestoque (CODPRO, CODIGO, IDEPRO, DESPRO, QTDPRO, QTDEMBALAGEM, QTDNFE, "
                                 "QTDENTESTOQUE, QTDVENDA, QTDPED, QTDNFS, QTDOS, QTDPED2, QTDSAIESTOQUE, QTDREPROCESSA) values "
                                 "(:codpro, :codigo, :idepro, :despro, :qtdpro, :emb, :p, :e, :v, :o, :n, :s, :b, :x, :r)"),
                  {{QStringLiteral("codpro"), codigo},
                   {QStringLiteral("codigo"), produtos.FieldByName(QStringLiteral("CODIGO"))->Value()},
                   {QStringLiteral("idepro"), produtos.FieldByName(QStringLiteral("IDEPRO"))->Value()},
                   {QStringLiteral("despro"), produtos.FieldByName(QStringLiteral("DESPRO"))->Value()},
                   {QStringLiteral("qtdpro"), produtos.FieldByName(QStringLiteral("QTDPRO"))->Value()},
                   {QStringLiteral("emb"), produtos.FieldByName(QStringLiteral("QTDEMBALAGEM"))->Value()},
                   {QStringLiteral("p"), p},
                   {QStringLiteral("e"), e},
                   {QStringLiteral("v"), v},
                   {QStringLiteral("o"), o},
                   {QStringLiteral("n"), n},
                   {QStringLiteral("s"), s},
                   {QStringLiteral("b"), b},
                   {QStringLiteral("x"), x},
                   {QStringLiteral("r"), Arredonda(p + e + r - (v + o + n + s + b + x), 3)}});
    }
}

void BM_Verificacao(benchmark::State& state)
{
    Base& b = base();
    // Argument 1 runs the per-product path; argument 0 runs CalculaEstoque with default options.
    const bool porLinha = state.range(0) == 1;
    for (auto _ : state) {
        if (porLinha)
            porProduto(b.c);
        else
            CalculaEstoque(b.c, OpcoesEstoque{});
        // The checksum runs with the clock paused, so only the stock check is timed. The labels of
        // the two arguments can then be compared.
        state.PauseTiming();
        state.SetLabel((porLinha ? "product by product " : "by set ") + b.checksum().toStdString());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Verificacao)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MovimentoPorPeriodo(benchmark::State& state)
{
    Base& b = base();
    // The window from 1 March to 31 August 2024 lies inside the year the document dates were
    // spread over.
    OpcoesEstoque o;
    o.de = QDate(2024, 3, 1);
    o.ate = QDate(2024, 8, 31);
    for (auto _ : state)
        CalculaEstoque(b.c, o);
}
BENCHMARK(BM_MovimentoPorPeriodo)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // The Qt application object exists before any benchmark opens the connection and lasts the
    // whole run.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
