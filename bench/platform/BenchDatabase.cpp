/*
 * Starts or reuses a local database server for the benchmarks and fills two product tables in its
 * database bench. benchConnection does the server work once per process, through a function-local
 * static, and sets the port that benchPort returns. The ensure functions take its connection text
 * and rebuild a table only when it is missing or its row count differs. runBenchmarks lets the
 * library read its flags first, then runs the preparation, then the benchmarks.
 */
#include "BenchDatabase.h"

#include "platform/data/ADOQuery.h"
#include "platform/server/EmbeddedServer.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTcpServer>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace zedmar::bench {

namespace {

// Stays 0 until benchConnection has run.
int gPort = 0;

// Opens `c` on the bench database and says whether `table` holds its `rows` already.
bool filled(TADOConnection& c, const QString& connection, const QString& table, int rows)
{
    // c is left open for the caller, which goes on to execute its statements on it.
    c.setConnectionString(connection);
    c.Open();
    TADOQuery have(nullptr, &c);
    have.SQL.Add(QStringLiteral("select count(*) from information_schema.tables where table_schema='bench' and table_name='%1'").arg(table));
    have.Open();
    // A missing table returns false before the row count is asked.
    if (have.Fields(0)->AsInteger() != 1)
        return false;
    TADOQuery count(nullptr, &c);
    count.SQL.Add(QStringLiteral("select count(*) from bench.%1").arg(table));
    count.Open();
    // Only an exact count passes, so a table left half filled is rebuilt.
    return count.Fields(0)->AsLargeInt() == rows;
}

} // namespace

int benchPort()
{
    return gPort;
}

QString benchConnection()
{
    static const QString text = [] {
        zedmar::ServerSettings s;
        s.baseDir = qEnvironmentVariable("ZEDMAR_BENCH_DIR", QDir::currentPath() + QStringLiteral("/benchdb"));
        s.bindAddress = QStringLiteral("127.0.0.1");
        s.bufferPool = QStringLiteral("512M");
        s.port = 3327;
        QTcpServer probe;
        zedmar::EmbeddedServer existing(s);
        // No running instance: the first free port from 3327 upward is taken, e.g. 3328 when 3327
        // is busy, and the probe is closed so the server can bind it; otherwise the port is read
        // from the file in the folder.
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
        // The port is written back on every start, so a later run can read it.
        QFile f(s.baseDir + QStringLiteral("/port"));
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray::number(s.port));
        gPort = s.port;
        TADOConnection c;
        // The first connection names no database, since bench may not exist yet.
        c.setConnectionString(TADOConnection::StandardConnectionString(QStringLiteral("127.0.0.1"), s.port, QString()));
        c.Open();
        c.Execute(QStringLiteral("create database if not exists bench"));
        return TADOConnection::StandardConnectionString(QStringLiteral("127.0.0.1"), s.port, QStringLiteral("bench"));
    }();
    return text;
}

void ensureWideProducts(const QString& connection)
{
    constexpr int kRows = 100000;
    TADOConnection c;
    if (filled(c, connection, QStringLiteral("produto"), kRows))
        return;
    // 150 columns shaped like the product register: key, texts, flags, quantities and
    // prices, money, codes and dates.
    QStringList cols{QStringLiteral("CODPRO int auto_increment primary key")};
    QStringList exprs;
    QStringList names;
    for (int i = 1; i <= 40; ++i) {
        // The first four texts are 120 wide and hold the long description; the rest are 40 wide,
        // e.g. TXT5 for seq 1000 is T5-3.
        cols << QStringLiteral("TXT%1 varchar(%2)").arg(i).arg(i <= 4 ? 120 : 40);
        names << QStringLiteral("TXT%1").arg(i);
        exprs << (i <= 4 ? QStringLiteral("concat('PRODUTO DE TESTE NUMERO ', seq, ' COM DESCRICAO LONGA')") : QStringLiteral("concat('T', %1, '-', seq mod 997)").arg(i));
    }
    for (int i = 1; i <= 30; ++i) {
        cols << QStringLiteral("FLG%1 char(1)").arg(i);
        names << QStringLiteral("FLG%1").arg(i);
        // FLGi is 'S' when seq is a multiple of i + 1: FLG1 every second row, FLG30 every 31st.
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
        // Money from seq mod 10000, e.g. seq 12345 in VLR1 is 23.45 + 1 = 24.45.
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
    // One row per value of seq from the generated sequence table, 1 to 100,000.
    c.Execute(QStringLiteral("insert into bench.produto (%1) select %2 from bench.seq_1_to_%3").arg(names.join(u','), exprs.join(u',')).arg(kRows));
}

void ensureProductList(const QString& connection)
{
    constexpr int kRows = 100000;
    TADOConnection c;
    if (filled(c, connection, QStringLiteral("produtogrid"), kRows))
        return;
    static const char* const words[] = {
        "ARROZ", "FEIJAO", "ACUCAR", "CAFE", "LEITE", "OLEO", "SAL", "FARINHA", "MACARRAO", "MOLHO",
        "BISCOITO", "SABAO", "DETERGENTE", "AMACIANTE", "SHAMPOO", "CONDICIONADOR", "CREME", "ESCOVA", "PAPEL", "GUARDANAPO",
        "COPO", "PRATO", "TALHER", "PANELA", "FRIGIDEIRA", "LAMPADA", "PILHA", "CABO", "TOMADA", "PARAFUSO",
        "PREGO", "MARTELO", "ALICATE", "CHAVE", "FITA", "COLA", "TINTA", "PINCEL", "ROLO", "LIXA",
        "CIMENTO", "AREIA", "TIJOLO", "TELHA", "CANO", "JOELHO", "REGISTRO", "TORNEIRA", "CHUVEIRO", "FOSFORO"};
    QStringList cases;
    for (int i = 0; i < 50; ++i)
        cases << QStringLiteral("when %1 then '%2'").arg(i).arg(QLatin1String(words[i]));
    c.Execute(QStringLiteral("drop table if exists bench.produtogrid"));
    c.Execute(QStringLiteral("create table bench.produtogrid (CODPRO int auto_increment primary key, DESPRO varchar(120), "
                             "IDEPRO varchar(20), UNIPRO char(3), PREPRO decimal(13,2), QTDPRO double, key (DESPRO))"));
    // (seq * 7919) mod 50 chooses the word, so neighbouring codes get unrelated words; seq 1 gives
    // 7919 mod 50 = 19, so DESPRO "GUARDANAPO MARCA B 1 1", IDEPRO "7777777777771", price 1/7 kept
    // to two places and quantity 1.
    c.Execute(QStringLiteral("insert into bench.produtogrid (DESPRO, IDEPRO, UNIPRO, PREPRO, QTDPRO) "
                             "select concat(case (seq * 7919) mod 50 %1 end, ' MARCA ', char(65 + seq mod 26), ' ', seq mod 997, ' ', seq), "
                             "lpad(seq, 13, '7'), 'UN', (seq mod 9973) / 7, seq mod 53 from bench.seq_1_to_%2")
                  .arg(cases.join(u' '))
                  .arg(kRows));
}

int runBenchmarks(int argc, char** argv, const std::function<void()>& prepare)
{
    benchmark::Initialize(&argc, argv);
    try {
        // Only std::exception is caught: its message is printed, no benchmark runs and the result
        // is 1.
        prepare();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace zedmar::bench
