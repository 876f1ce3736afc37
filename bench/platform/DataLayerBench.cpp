// Opening a 100,000-row, 150-column product table through the data-access layer, against
// reading the same rows with the bare MariaDB client in the same run.
//
//   bench_platform_data [--benchmark_...]      (ZEDMAR_BENCH_DIR: folder of the instance,
//                                               default ./benchdb; created on first run)
//
// Counters: raw_MB is the size of the values as the server sends them; layer_MB what the
// open data set holds; ratio the one over the other.
#include "BenchDatabase.h"
#include "platform/data/ADOQuery.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <mysql.h>

namespace {

QString gConnection;

void bareRead(benchmark::State& state, bool streaming)
{
    MYSQL* m = mysql_init(nullptr);
    const QByteArray pw = TADOConnection::ParseConnectionString(gConnection).value(QStringLiteral("PASSWORD")).toUtf8();
    if (!mysql_real_connect(m, "127.0.0.1", "root", pw.constData(), "bench", unsigned(zedmar::bench::benchPort()), nullptr, 0)) {
        state.SkipWithError(mysql_error(m));
        return;
    }
    mysql_set_character_set(m, "utf8mb4");
    std::uint64_t raw = 0;
    for (auto _ : state) {
        raw = 0;
        const char sql[] = "select * from produto";
        mysql_real_query(m, sql, sizeof(sql) - 1);
        MYSQL_RES* res = streaming ? mysql_use_result(m) : mysql_store_result(m);
        const unsigned n = mysql_num_fields(res);
        while (MYSQL_ROW row = mysql_fetch_row(res)) {
            const unsigned long* len = mysql_fetch_lengths(res);
            for (unsigned i = 0; i < n; ++i)
                raw += row[i] ? len[i] : 0;
        }
        benchmark::DoNotOptimize(raw);
        mysql_free_result(res);
    }
    state.counters["raw_MB"] = double(raw) / 1e6;
    mysql_close(m);
}

// The whole result fetched at once (mysql_store_result), then every value touched.
void BM_BareClient(benchmark::State& state)
{
    bareRead(state, false);
}

// Row by row as the server sends them (mysql_use_result), every value touched.
void BM_BareClientStreaming(benchmark::State& state)
{
    bareRead(state, true);
}

void BM_DataLayerOpen(benchmark::State& state)
{
    TADOConnection c;
    c.setConnectionString(gConnection);
    c.Open();
    TADOQuery q(nullptr, &c);
    q.setObjectName(QStringLiteral("QuProduto"));
    q.SQL.Add(QStringLiteral("select * from produto"));
    std::size_t held = 0;
    for (auto _ : state) {
        q.Open();
        held = q.memoryBytes();
        benchmark::DoNotOptimize(q.RecordCount());
        state.PauseTiming();
        q.Close();
        state.ResumeTiming();
    }
    state.counters["layer_MB"] = double(held) / 1e6;
}

// Opening, then walking every row and reading a text, a number and a money field, as a
// grid or a report does.
void BM_DataLayerOpenAndWalk(benchmark::State& state)
{
    TADOConnection c;
    c.setConnectionString(gConnection);
    c.Open();
    TADOQuery q(nullptr, &c);
    q.SQL.Add(QStringLiteral("select * from produto"));
    for (auto _ : state) {
        q.Open();
        TField* txt = q.FieldByName(QStringLiteral("TXT1"));
        TField* num = q.FieldByName(QStringLiteral("NUM1"));
        TField* vlr = q.FieldByName(QStringLiteral("VLR1"));
        double sum = 0;
        qsizetype chars = 0;
        for (q.First(); !q.Eof(); q.Next()) {
            chars += txt->AsString().size();
            sum += num->AsFloat() + vlr->AsCurrency().toDouble();
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(chars);
        state.PauseTiming();
        q.Close();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_BareClient)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_BareClientStreaming)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_DataLayerOpen)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_DataLayerOpenAndWalk)->Unit(benchmark::kMillisecond)->MinTime(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int result = zedmar::bench::runBenchmarks(argc, argv, [] {
        gConnection = zedmar::bench::benchConnection();
        zedmar::bench::ensureWideProducts(gConnection);
    });
    return result;
}
