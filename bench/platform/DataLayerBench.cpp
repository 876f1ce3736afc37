// Opening a 100,000-row, 150-column product table through the data-access layer, against
// reading the same rows with the bare MariaDB client in the same run.
//
//   bench_platform_data [--benchmark_...]      (ZEDMAR_BENCH_DIR: folder of the instance,
//                                               default ./benchdb; created on first run)
//
// Counters: raw_MB is the size of the values as the server sends them; layer_MB what the
// open data set holds; ratio the one over the other.
#include "platform/data/ADOQuery.h"
#include "platform/server/EmbeddedServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QTcpServer>
#include <benchmark/benchmark.h>
#include <mysql.h>

namespace {

constexpr int kRows = 100000;
QString gConnection;
int gPort = 0;

void prepare()
{
    zedmar::ServerSettings s;
    s.baseDir = qEnvironmentVariable("ZEDMAR_BENCH_DIR", QDir::currentPath() + QStringLiteral("/benchdb"));
    s.bindAddress = QStringLiteral("127.0.0.1");
    s.bufferPool = QStringLiteral("512M");
    s.port = 3327;
    QTcpServer probe;
    zedmar::EmbeddedServer existing(s);
    if (existing.pid() <= 0) {
        while (!probe.listen(QHostAddress::LocalHost, quint16(s.port)))
            ++s.port;
        probe.close();
    } else {
        QFile f(s.baseDir + QStringLiteral("/port"));
        if (f.open(QIODevice::ReadOnly))
            s.port = f.readAll().trimmed().toInt();
    }
    zedmar::EmbeddedServer server(s);
    server.start();
    QFile f(s.baseDir + QStringLiteral("/port"));
    if (f.open(QIODevice::WriteOnly))
        f.write(QByteArray::number(s.port));
    gPort = s.port;

    TADOConnection c;
    c.setConnectionString(TADOConnection::StandardConnectionString(QStringLiteral("127.0.0.1"), s.port, QString()));
    c.Open();
    c.Execute(QStringLiteral("create database if not exists bench"));
    gConnection = TADOConnection::StandardConnectionString(QStringLiteral("127.0.0.1"), s.port, QStringLiteral("bench"));
    TADOQuery have(nullptr, &c);
    have.SQL.Add(QStringLiteral("select count(*) from information_schema.tables where table_schema='bench' and table_name='produto'"));
    have.Open();
    if (have.Fields(0)->AsInteger() == 1) {
        TADOQuery rows(nullptr, &c);
        rows.SQL.Add(QStringLiteral("select count(*) from bench.produto"));
        rows.Open();
        if (rows.Fields(0)->AsInteger() == kRows)
            return;
    }
    // 150 columns shaped like the product register: key, texts, flags, quantities and
    // prices, money, codes and dates.
    QStringList cols{QStringLiteral("CODPRO int auto_increment primary key")};
    QStringList exprs;
    QStringList names;
    for (int i = 1; i <= 40; ++i) {
        cols << QStringLiteral("TXT%1 varchar(%2)").arg(i).arg(i <= 4 ? 120 : 40);
        names << QStringLiteral("TXT%1").arg(i);
        exprs << (i <= 4 ? QStringLiteral("concat('PRODUTO DE TESTE NUMERO ', seq, ' COM DESCRICAO LONGA')") : QStringLiteral("concat('T', %1, '-', seq mod 997)").arg(i));
    }
    for (int i = 1; i <= 30; ++i) {
        cols << QStringLiteral("FLG%1 char(1)").arg(i);
        names << QStringLiteral("FLG%1").arg(i);
        exprs << QStringLiteral("if(seq mod %1 = 0, 'S', 'N')").arg(i + 1);
    }
    for (int i = 1; i <= 40; ++i) {
        cols << QStringLiteral("NUM%1 double").arg(i);
        names << QStringLiteral("NUM%1").arg(i);
        exprs << QStringLiteral("round(seq * %1 / 7, 3)").arg(i);
    }
    for (int i = 1; i <= 20; ++i) {
        cols << QStringLiteral("VLR%1 decimal(13,2)").arg(i);
        names << QStringLiteral("VLR%1").arg(i);
        exprs << QStringLiteral("(seq mod 10000) / 100 + %1").arg(i);
    }
    for (int i = 1; i <= 10; ++i) {
        cols << QStringLiteral("COD%1 int").arg(i);
        names << QStringLiteral("COD%1").arg(i);
        exprs << QStringLiteral("seq mod %1").arg(i * 100);
    }
    for (int i = 1; i <= 9; ++i) {
        cols << QStringLiteral("DAT%1 date").arg(i);
        names << QStringLiteral("DAT%1").arg(i);
        exprs << QStringLiteral("date_add('2020-01-01', interval (seq mod 1500) + %1 day)").arg(i);
    }
    c.Execute(QStringLiteral("drop table if exists bench.produto"));
    c.Execute(QStringLiteral("create table bench.produto (%1)").arg(cols.join(u',')));
    c.Execute(QStringLiteral("insert into bench.produto (%1) select %2 from bench.seq_1_to_%3").arg(names.join(u','), exprs.join(u',')).arg(kRows));
}

void bareRead(benchmark::State& state, bool streaming)
{
    MYSQL* m = mysql_init(nullptr);
    const QByteArray pw = TADOConnection::ParseConnectionString(gConnection).value(QStringLiteral("PASSWORD")).toUtf8();
    if (!mysql_real_connect(m, "127.0.0.1", "root", pw.constData(), "bench", unsigned(gPort), nullptr, 0)) {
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
    benchmark::Initialize(&argc, argv);
    try {
        prepare();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
