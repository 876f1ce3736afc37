// Connecting TDM (its 136 queries, with 100,000 products and 50,000 customers) against the
// bare client reading the same statements' rows. The target: the data module takes at most
// twice the bare client's time.
#include "data/DM.h"
#include "data/Schema.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <benchmark/benchmark.h>
#include <mysql.h>

using namespace zedmar;

namespace {

// Rows the shared test database is seeded with. The customer insert below uses Customers - 2
// sequence rows, which is 49,998.
constexpr int Products = 100000;
constexpr int Customers = 50000;

QString connectionString()
{
    // The static is initialised only on the first call, so the schema update and the two inserts
    // run once per process. Both benchmarks call this before their timed loops, so seeding is
    // never part of a timed iteration.
    static const QString text = [] {
        test::TestDatabase& db = test::TestDatabase::instance();
        TADOConnection c;
        c.setConnectionString(db.connectionString());
        c.Open();
        // The schema update runs before the inserts so that produto and cliente exist with every
        // column the inserts name.
        SchemaUpdater(c).update();
        // Rows come from the seq_1_to_N sequence table, one per seq. For seq 123: codsec is 1 +
        // 123 % 20 = 4, codgru is 1 + 123 % 50 = 24, qtdpro is 123 % 53 = 17, and lpad(123, 13,
        // '7') gives '7777777777123'.
        c.Execute(QStringLiteral(
                      "insert into produto (despro, idepro, codigo, codsec, codgru, coduni, cuspro, prepro, qtdpro, marpro, "
                      "codigoncm, cean, invisivel, cst, pis, cofins, origem, admpro) "
                      "select concat('PRODUTO ', seq), lpad(seq, 13, '7'), concat('P', seq), 1 + seq % 20, 1 + seq % 50, 1, "
                      "seq % 997 / 10, seq % 997 / 7, seq % 53, 'MARCA', '84713012', lpad(seq, 13, '7'), 'N', '102', '07', "
                      "'07', '0', '2024-01-01' from seq_1_to_%1")
                      .arg(Products));
        // Customer rows follow the same pattern. lpad pads cpfcli with zeros to 11 characters, so
        // seq 42 gives '00000000042', and numcli cycles through 0..998.
        c.Execute(QStringLiteral(
                      "insert into cliente (nomcli, razcli, tipcli, endcli, numcli, baicli, codcid, cepcli, telcli, celcli, "
                      "cpfcli, emacli, limitecredito, obscli) "
                      "select concat('CLIENTE ', seq), concat('CLIENTE ', seq, ' LTDA'), 'Física', 'RUA DAS FLORES', seq % 999, "
                      "'CENTRO', 1, '01001000', '1133334444', '11999998888', lpad(seq, 11, '0'), concat('c', seq, '@x.com.br'), "
                      "1000, 'cliente de teste' from seq_1_to_%1")
                      .arg(Customers - 2));
        return db.connectionString();
    }();
    return text;
}

// Only Open is timed. Adding up each query's memoryBytes and the Close both run with timing
// paused, so every iteration starts from a closed connection.
void BM_ConnectDataModule(benchmark::State& state)
{
    const QString text = connectionString();
    TDM dm;
    dm.Connect->setConnectionString(text);
    // bytes is reset each iteration, so the counter reports one open's total and not the sum over
    // five iterations.
    std::size_t bytes = 0;
    for (auto _ : state) {
        dm.Connect->Open();
        state.PauseTiming();
        bytes = 0;
        for (const QString& n : dm.QueryNames())
            bytes += dm.Query(n)->memoryBytes();
        dm.Connect->Close();
        state.ResumeTiming();
    }
    // Bytes are converted to MiB. For example, 52,428,800 bytes is reported as 50.
    state.counters["rows_MB"] = double(bytes) / (1024.0 * 1024.0);
}
// There are five fixed iterations, reported in milliseconds. BM_BareClient uses the same count.
BENCHMARK(BM_ConnectDataModule)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same statements through the client library: every row fetched, every value touched.
void BM_BareClient(benchmark::State& state)
{
    const QString text = connectionString();
    const auto pieces = TADOConnection::ParseConnectionString(text);
    // The statement texts are built once, outside the timed loop, in the same connectOrder the
    // data module uses.
    QStringList statements;
    // The pattern is static, so it is compiled once. It matches a colon followed by word
    // characters, such as :codcli.
    static const QRegularExpression param(QStringLiteral(R"(:(\w+))"));
    for (const QString& n : QueryCatalog::connectOrder()) {
        const QueryDef* q = QueryCatalog::builtIn().query(n);
        // A query's SQL is kept as a list of lines and is joined with newlines into one statement.
        QString sql = q->sql.join(u'\n');
        // Statements that take parameters get every :name replaced by the literal 0. For example,
        // "where CODUSU = :cod" becomes "where CODUSU = 0", so the server can run the text without
        // any binding.
        if (q->paramCheck)
            sql.replace(param, QStringLiteral("0"));
        statements << sql;
    }
    for (auto _ : state) {
        // A new connection is made every iteration, matching the data module, which opens its
        // connection once per iteration.
        MYSQL* m = mysql_init(nullptr);
        if (!mysql_real_connect(m, pieces.value("SERVER").toUtf8().constData(), pieces.value("UID").toUtf8().constData(),
                                pieces.value("PASSWORD").toUtf8().constData(), pieces.value("DATABASE").toUtf8().constData(),
                                pieces.value("PORT").toUInt(), nullptr, 0)) {
            // A failed connect marks the benchmark as skipped. The handle from mysql_init is still
            // released before returning.
            state.SkipWithError(mysql_error(m));
            mysql_close(m);
            return;
        }
        // The character set is fixed before the statements run, so every result is delivered in
        // utf8mb4.
        mysql_set_character_set(m, "utf8mb4");
        std::size_t total = 0;
        for (const QString& sql : statements) {
            const QByteArray s = sql.toUtf8();
            // A failed statement skips the benchmark and leaves the statement loop. The connection
            // is still closed below.
            if (mysql_real_query(m, s.constData(), s.size()) != 0) {
                state.SkipWithError(mysql_error(m));
                break;
            }
            MYSQL_RES* r = mysql_use_result(m); // streamed: the cheapest way the client reads rows
            // mysql_use_result gives null when the statement produced no result set, and such
            // statements are passed over.
            if (!r)
                continue;
            const unsigned cols = mysql_num_fields(r);
            // Every row is fetched to the end, which a streamed result requires before it is freed
            // and the next query is sent. The value lengths are summed, and a NULL column adds 0.
            while (MYSQL_ROW row = mysql_fetch_row(r)) {
                const unsigned long* len = mysql_fetch_lengths(r);
                for (unsigned c = 0; c < cols; ++c)
                    total += row[c] ? len[c] : 0;
            }
            mysql_free_result(r);
        }
        // This keeps the summed lengths from being discarded, so the row reads cannot be optimised
        // away.
        benchmark::DoNotOptimize(total);
        mysql_close(m);
    }
}
BENCHMARK(BM_BareClient)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // The application object exists for the whole run, before any benchmark builds a TDM.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
