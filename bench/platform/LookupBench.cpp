// Finding things in an open data set of 100,000 rows × 150 columns (the product register):
// a field by name, a bookmarked record, a record by a key (Locate), and one cell of every
// row (a walk that reads one field).
//
//   bench_platform_lookups [--benchmark_...]   (ZEDMAR_BENCH_DIR as bench_platform_data)
#include "BenchDatabase.h"
#include "platform/data/ADOQuery.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>

namespace {

std::unique_ptr<TADOConnection> gConn;
std::unique_ptr<TADOQuery> gQuery;

TADOQuery& products()
{
    if (!gQuery) {
        gConn = std::make_unique<TADOConnection>();
        gConn->setConnectionString(zedmar::bench::benchConnection());
        gConn->Open();
        gQuery = std::make_unique<TADOQuery>(nullptr, gConn.get());
        gQuery->setObjectName(QStringLiteral("QuProduto"));
        gQuery->SQL.Add(QStringLiteral("select * from produto order by codpro"));
        gQuery->Open();
    }
    return *gQuery;
}

// Each of the 150 fields by its name as forms write it (other case than the column's).
void BM_FieldByName(benchmark::State& state)
{
    TADOQuery& q = products();
    QStringList names;
    for (TField* f : q.FieldList())
        names << f->FieldName().toLower();
    for (auto _ : state)
        for (const QString& n : names)
            benchmark::DoNotOptimize(q.FieldByName(n));
    state.SetItemsProcessed(state.iterations() * names.size());
}

// Back to a bookmarked record from another one, bookmarks spread over the whole set.
void BM_GotoBookmark(benchmark::State& state)
{
    TADOQuery& q = products();
    std::vector<TDataSet::TBookmark> marks;
    std::mt19937 random(7);
    for (int i = 0; i < 1000; ++i) {
        q.setRecNo(1 + int(random() % unsigned(q.RecordCount())));
        marks.push_back(q.GetBookmark());
    }
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(q.GotoBookmark(marks[i]));
        i = (i + 1) % marks.size();
    }
    state.SetItemsProcessed(state.iterations());
}

// Locate by a text at the start of the row, without case and by its beginning, of a record
// near the end.
void BM_LocateText(benchmark::State& state)
{
    TADOQuery& q = products();
    for (auto _ : state) {
        q.First();
        benchmark::DoNotOptimize(q.Locate(QStringLiteral("TXT1"), QStringLiteral("produto de teste numero 99990"), loCaseInsensitive | loPartialKey));
    }
}

// Locate by a number of a late column (the 141st) that no row holds: a full pass.
void BM_LocateNumberLateColumnMissing(benchmark::State& state)
{
    TADOQuery& q = products();
    for (auto _ : state)
        benchmark::DoNotOptimize(q.Locate(QStringLiteral("COD10"), 123456));
}

// Locate by two keys, one of them money.
void BM_LocateTwoKeys(benchmark::State& state)
{
    TADOQuery& q = products();
    for (auto _ : state) {
        q.First();
        benchmark::DoNotOptimize(q.Locate(QStringLiteral("FLG1;VLR1"), QVariantList{QStringLiteral("S"), QStringLiteral("100,99")}));
    }
}

// A walk of every record reading one field of a late column, as a sum or an export does.
void BM_WalkReadingOneField(benchmark::State& state)
{
    TADOQuery& q = products();
    TField* f = q.FieldByName(QStringLiteral("COD10"));
    for (auto _ : state) {
        qint64 sum = 0;
        for (q.First(); !q.Eof(); q.Next())
            sum += f->AsInteger();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * q.RecordCount());
}

} // namespace

BENCHMARK(BM_FieldByName)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GotoBookmark)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LocateText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocateNumberLateColumnMissing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocateTwoKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkReadingOneField)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int result = zedmar::bench::runBenchmarks(argc, argv, [] {
        zedmar::bench::ensureWideProducts(zedmar::bench::benchConnection());
        products();
    });
    gQuery.reset();
    gConn.reset();
    return result;
}
