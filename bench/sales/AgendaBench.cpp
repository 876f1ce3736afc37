// Laying out a month of the appointment book: 31 days × 90 rows in one transaction. Run it with
// a test instance:
//   zedmar-dbctl start --dir /tmp/zdb --port 3399 && ZEDMAR_TEST_DB_DIR=/tmp/zdb bench_agenda
#include "data/Schema.h"
#include "platform/data/ADOConnection.h"
#include "sales/scheduling/Agenda.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace zedmar;

namespace {

TADOConnection& conexao()
{
    static TADOConnection* c = [] {
        auto* conn = new TADOConnection;
        conn->setConnectionString(test::TestDatabase::instance().connectionString());
        conn->Open();
        SchemaUpdater(*conn).update();
        return conn;
    }();
    return *c;
}

void BM_BuildAppointmentMonth(benchmark::State& state)
{
    TADOConnection& conn = conexao();
    for (auto _ : state) {
        state.PauseTiming();
        conn.Execute(QStringLiteral("delete from controlesala"));
        state.ResumeTiming();
        benchmark::DoNotOptimize(agenda::constroiMes(conn, QDate(2026, 3, 15)));
    }
}
BENCHMARK(BM_BuildAppointmentMonth)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
