// One keystroke of the product lookup over a catalogue of 100,000 products: the statement the
// search box builds (first 200 by description), opened on a real database as the screen opens
// it, for the prefix search and the contains search with one and two words.
#include "data/Schema.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "products/lookup/BuscaProduto.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace zedmar;
using namespace zedmar::products;

namespace {

// Upper bound of the seq_1_to_N sequence table in the insert below, so the catalogue gets one
// product for each seq from 1 to 100,000.
constexpr int Products = 100000;

// Connecting, updating the schema and inserting the products all happen in the constructor, so the
// table is filled at the moment the fixture is built.
struct Catalogo {
    TADOConnection c;
    Catalogo()
    {
        c.setConnectionString(test::TestDatabase::instance().connectionString());
        c.Open();
        SchemaUpdater(c).update();
        // Each column derives from seq. For seq 9: description "PRODUTO 9 PARAFUSO" (9 % 3 = 0),
        // idepro "777777777777" + "9" (lpad to 13), section 10 (1 + 9 % 20), invisivel 'N'. Only
        // every 50th row gets 'S'. Nothing here deletes first, so rows already in produto stay.
        c.Execute(QStringLiteral(
                      "insert into produto (despro, idepro, codigo, codsec, codgru, coduni, prepro, qtdpro, marpro, invisivel) "
                      "select concat('PRODUTO ', seq, if(seq % 3 = 0, ' PARAFUSO', ' TINTA')), lpad(seq, 13, '7'), "
                      "concat('P', seq), 1 + seq % 20, 1 + seq % 50, 1 + seq % 16, seq % 997 / 7, seq % 53, 'MARCA', "
                      "if(seq % 50 = 0, 'S', 'N') from seq_1_to_%1")
                      .arg(Products));
    }
};

// The function-local static builds the catalogue on the first call. busca makes that call before
// its timed loop, so filling the table is not timed. All six benchmarks share the result.
Catalogo& catalogo()
{
    static Catalogo c;
    return c;
}

// The statement is built once from the search state and only its opening is timed. coluna picks
// the searched column and aproximada is passed straight into the search state.
void busca(benchmark::State& state, const QString& coluna, const QString& texto, bool aproximada)
{
    TADOQuery q(nullptr, &catalogo().c);
    EstadoBusca e;
    e.coluna = coluna;
    e.texto = texto;
    e.aproximada = aproximada;
    const Instrucao i = BuscaDigitada(e);
    int linhas = 0;
    for (auto _ : state) {
        // Every iteration reopens the same query with the prebuilt statement, so the time covers
        // running it and fetching its rows.
        i.abre(&q);
        linhas = q.RecordCount();
    }
    // Only the row count of the last opening is reported.
    state.counters["linhas"] = linhas;
}

void PrefixoDescricao(benchmark::State& s) { busca(s, QStringLiteral("produto.despro"), QStringLiteral("PRODUTO 5"), false); }
void PrefixoVazio(benchmark::State& s) { busca(s, QStringLiteral("produto.despro"), QString(), false); }
// Every seq here has at most six digits, so lpad leaves at least seven leading sevens. This prefix
// therefore matches every product's idepro.
void PrefixoFabrica(benchmark::State& s) { busca(s, QStringLiteral("produto.idepro"), QStringLiteral("7777777"), false); }
void ContemUmaPalavra(benchmark::State& s) { busca(s, QStringLiteral("produto.despro"), QStringLiteral("999"), true); }
void ContemDuasPalavras(benchmark::State& s) { busca(s, QStringLiteral("produto.despro"), QStringLiteral("99 PARAF"), true); }
void ContemSemResultado(benchmark::State& s) { busca(s, QStringLiteral("produto.despro"), QStringLiteral("XYZ"), true); }

BENCHMARK(PrefixoDescricao)->Unit(benchmark::kMillisecond);
BENCHMARK(PrefixoVazio)->Unit(benchmark::kMillisecond);
BENCHMARK(PrefixoFabrica)->Unit(benchmark::kMillisecond);
BENCHMARK(ContemUmaPalavra)->Unit(benchmark::kMillisecond);
BENCHMARK(ContemDuasPalavras)->Unit(benchmark::kMillisecond);
BENCHMARK(ContemSemResultado)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
