// Re-pricing the whole catalogue from a cost sheet's margin: 100,000 products, of which one in
// ten has no cost (left alone). Run it with a test instance:
//   zedmar-dbctl start --dir /tmp/zdb --port 3399 && ZEDMAR_TEST_DB_DIR=/tmp/zdb bench_reajuste
#include "data/Schema.h"
#include "finance/Financeiro.h"
#include "platform/data/ADOConnection.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace zedmar;

namespace {

constexpr int Products = 100000;

TADOConnection& conexao()
{
    static TADOConnection* c = [] {
        auto* conn = new TADOConnection;
        conn->setConnectionString(test::TestDatabase::instance().connectionString());
        conn->Open();
        SchemaUpdater(*conn).update();
        conn->Execute(QStringLiteral("delete from produto"));
        conn->Execute(QStringLiteral("insert into produto (CODPRO, DESPRO, CUSPRO, PREPRO, LUCPRO, INVISIVEL) select seq, "
                                     "concat('PRODUTO ', seq), if(seq % 10 = 0, 0, 1 + seq % 500 / 7), 1, 0, 'N' from seq_1_to_%1")
                          .arg(Products));
        return conn;
    }();
    return *c;
}

void BM_RepriceCatalogue(benchmark::State& state)
{
    TADOConnection& conn = conexao();
    double margem = 30;
    for (auto _ : state) {
        financeiro::reajustaPrecos(conn, margem);
        margem += 1; // every run changes every priced row
    }
}
BENCHMARK(BM_RepriceCatalogue)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
