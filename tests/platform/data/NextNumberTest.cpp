// Document numbers from two terminals at once: each number given once, none skipped, and a
// save that is rolled back gives its number back.
#include "DataFixture.h"

#include "platform/data/NextNumber.h"

#include <QSet>
#include <algorithm>
#include <thread>

namespace {

using Take = std::function<qint64(TADOConnection&)>;

// One terminal: `saves` saves, each taking a number inside its transaction and writing it;
// every fifth save is rolled back (its number must come back to the pool).
QList<qint64> terminal(int saves, const Take& take, const QString& insert)
{
    QList<qint64> kept;
    TADOConnection conn;
    conn.setConnectionString(zedmar::test::TestDatabase::instance().connectionString());
    conn.Open();
    int attempt = 0;
    while (kept.size() < saves) {
        TransactionGuard save(conn);
        const qint64 n = take(conn);
        conn.Execute(insert, {{QStringLiteral("n"), n}});
        if (++attempt % 5 == 0)
            continue; // rolled back by the guard
        save.commit();
        kept.append(n);
    }
    return kept;
}

// Two terminals at once, 1,000 saves each: every number from `first` on given once.
void expectEveryNumberOnce(const Take& take, const QString& insert, qint64 first)
{
    QList<qint64> a, b;
    std::thread one([&] { a = terminal(1000, take, insert); });
    std::thread two([&] { b = terminal(1000, take, insert); });
    one.join();
    two.join();
    QList<qint64> all = a + b;
    std::sort(all.begin(), all.end());
    ASSERT_EQ(all.size(), 2000);
    for (int i = 0; i < all.size(); ++i)
        ASSERT_EQ(all[i], first + i) << "a number was given twice or skipped";
}

} // namespace

using NextNumberTest = DataFixture;

TEST_F(NextNumberTest, TwoTerminalsTakingKeysGetEveryNumberOnce)
{
    conn->Execute(QStringLiteral("drop table if exists venda"));
    conn->Execute(QStringLiteral("create table venda (CODVEN int primary key, NOMEPC varchar(20))"));
    conn->Execute(QStringLiteral("insert into venda values (7, 'CAIXA0')"));
    const Take key = [](TADOConnection& c) { return zedmar::data::nextKey(c, QStringLiteral("venda"), QStringLiteral("CODVEN")); };
    expectEveryNumberOnce(key, QStringLiteral("insert into venda (codven, nomepc) values (:n, 'T')"), 8);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from venda")), QStringLiteral("2001"));
}

TEST_F(NextNumberTest, TwoTerminalsRaisingACounterGetEveryNumberOnce)
{
    conn->Execute(QStringLiteral("drop table if exists config, nfsaida"));
    conn->Execute(QStringLiteral("create table config (NUMENFS int, NUMENFC int)"));
    conn->Execute(QStringLiteral("insert into config values (41, 0)"));
    conn->Execute(QStringLiteral("create table nfsaida (CODNFS int auto_increment primary key, NUMENFS int)"));
    const Take counter = [](TADOConnection& c) { return zedmar::data::nextCounter(c, QStringLiteral("NUMENFS")); };
    expectEveryNumberOnce(counter, QStringLiteral("insert into nfsaida (numenfs) values (:n)"), 42);
    EXPECT_EQ(scalar(QStringLiteral("select numenfs from config")), QStringLiteral("2041")) << "the counter holds the last number used";
}

TEST_F(NextNumberTest, NumbersAreTakenOnlyInsideASaveAndOnlyForPlainNames)
{
    conn->Execute(QStringLiteral("drop table if exists venda"));
    conn->Execute(QStringLiteral("create table venda (CODVEN int primary key)"));
    EXPECT_THROW(zedmar::data::nextKey(*conn, QStringLiteral("venda"), QStringLiteral("CODVEN")), EDatabaseError);
    TransactionGuard save(*conn);
    EXPECT_EQ(zedmar::data::nextKey(*conn, QStringLiteral("venda"), QStringLiteral("CODVEN")), 1) << "an empty table starts at 1";
    EXPECT_EQ(zedmar::data::nextKey(*conn, QStringLiteral("venda"), QStringLiteral("CODVEN")), 1) << "the key is read, not reserved";
    EXPECT_THROW(zedmar::data::nextKey(*conn, QStringLiteral("venda; drop table venda"), QStringLiteral("CODVEN")), EDatabaseError);
    EXPECT_THROW(zedmar::data::nextCounter(*conn, QStringLiteral("NUMENFS=0,x")), EDatabaseError);

    // Another terminal waits for this save, and is told so when the wait is too long.
    TADOConnection other;
    other.setConnectionString(zedmar::test::TestDatabase::instance().connectionString());
    TransactionGuard otherSave(other);
    try {
        zedmar::data::nextKey(other, QStringLiteral("venda"), QStringLiteral("CODVEN"), 1);
        FAIL() << "two terminals numbered at once";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message, QStringLiteral("Outro terminal está gravando um registro de venda. Tente novamente em instantes."));
    }
    save.commit();
    EXPECT_EQ(zedmar::data::nextKey(other, QStringLiteral("venda"), QStringLiteral("CODVEN"), 1), 1) << "the lock ends with the save";
}
