/*
 * These tests cover TADOConnection. It parses and builds the system's connection text and turns
 * server failures into EADOError. Its sessions accept the system's SQL, and it counts nested
 * transactions by level, alone or through TransactionGuard. TADOCommand runs literal and bound
 * statements. Each TEST_F runs on the tables DataFixture rebuilds through conn. The first test,
 * which needs no server, is a plain TEST.
 */
#include "DataFixture.h"

#include "platform/core/DatabaseSettings.h"

#include "platform/core/ProgramHome.h"

#include <QTemporaryDir>

using ConnectionTest = DataFixture;

TEST(ConnectionText, PiecesOfTheSystemsTextAreParsed)
{
    // The text is ODBC-style: pairs separated by semicolons, with a quoted Extended Properties
    // value that holds pairs of its own.
    const QString text = QStringLiteral(
        "Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"DRIVER={MySQL ODBC 3.51 Driver};DESC=;"
        "DATABASE=Zedmar;SERVER=192.168.0.10;UID=root;PASSWORD=qwp8362;PORT=3307;OPTION=3;STMT=;\"");
    // The result is keyed by upper-case names. Pairs inside the quoted value join the top-level
    // ones, and the braces around DRIVER are stripped.
    const auto p = TADOConnection::ParseConnectionString(text);
    EXPECT_EQ(p.value(QStringLiteral("PROVIDER")), QStringLiteral("MSDASQL.1"));
    EXPECT_EQ(p.value(QStringLiteral("DRIVER")), QStringLiteral("MySQL ODBC 3.51 Driver"));
    EXPECT_EQ(p.value(QStringLiteral("DATABASE")), QStringLiteral("Zedmar"));
    EXPECT_EQ(p.value(QStringLiteral("SERVER")), QStringLiteral("192.168.0.10"));
    EXPECT_EQ(p.value(QStringLiteral("UID")), QStringLiteral("root"));
    EXPECT_EQ(p.value(QStringLiteral("PASSWORD")), QStringLiteral("qwp8362"));
    EXPECT_EQ(p.value(QStringLiteral("PORT")), QStringLiteral("3307"));
    EXPECT_EQ(p.value(QStringLiteral("OPTION")), QStringLiteral("3"));

    // The standard text, with the password setting at its default, is the system's text.
    zedmar::DatabaseSettings::setRootPassword({});
    qunsetenv("ZEDMAR_DB_PASSWORD");
    QTemporaryDir home;
    zedmar::ProgramHome::setRoot(home.path());
    // The text built for this server and port must match the parsed sample character for
    // character.
    const QString first = TADOConnection::StandardConnectionString(QStringLiteral("192.168.0.10"), 3307);
    zedmar::ProgramHome::setRoot({});
    EXPECT_EQ(first, text);
    const QString second = TADOConnection::StandardConnectionString(QStringLiteral("servidor2"), 3308);
    auto a = TADOConnection::ParseConnectionString(first);
    auto b = TADOConnection::ParseConnectionString(second);
    // Once SERVER and PORT are dropped from both maps, the rest must be equal, whatever the host
    // or home.
    a.remove(QStringLiteral("SERVER"));
    a.remove(QStringLiteral("PORT"));
    b.remove(QStringLiteral("SERVER"));
    b.remove(QStringLiteral("PORT"));
    EXPECT_EQ(a, b) << "texts differ only in SERVER and PORT";
}

TEST_F(ConnectionTest, ServerErrorsCarryTheServersText)
{
    try {
        conn->Execute(QStringLiteral("select * from tabela_que_nao_existe"));
        FAIL();
    } catch (const EADOError& e) {
        // The message carries the server's own text, which names the table, and ErrorCode holds
        // the server's numeric code.
        EXPECT_TRUE(e.Message.contains(QStringLiteral("tabela_que_nao_existe"))) << qPrintable(e.Message);
        EXPECT_EQ(e.ErrorCode, 1146);
    }
    TADOConnection bad;
    // Port 1 is not expected to accept a connection. The 2-second timeout keeps the failure quick,
    // and after the throw the connection must report itself closed.
    bad.setConnectionString(TADOConnection::StandardConnectionString(QStringLiteral("127.0.0.1"), 1));
    bad.ConnectionTimeout = 2;
    EXPECT_THROW(bad.Open(), EADOError);
    EXPECT_FALSE(bad.Connected());
}

TEST_F(ConnectionTest, SessionsHaveTheSettingsTheSystemsSqlNeeds)
{
    // Double-quoted strings, GROUP BY with plain columns, over-long text cut.
    EXPECT_EQ(scalar(QStringLiteral("select \"texto\"")), QStringLiteral("texto"));
    // Grouping by a column that is neither selected nor aggregated is accepted. Ordered by ativo,
    // the first group is the single 'N' client.
    EXPECT_EQ(scalar(QStringLiteral("select nomcli from cliente group by ativo order by ativo limit 1")), QStringLiteral("Bruno Lima"));
    // Thirty characters go into varchar(20) and are stored cut to 20 instead of raising an error.
    conn->Execute(QStringLiteral("insert into tributo (destri) values (:d)"), {{QStringLiteral("d"), QString(30, u'x')}});
    EXPECT_EQ(scalar(QStringLiteral("select length(destri) from tributo where codtri = 2")), QStringLiteral("20"));
    // The upper-case table name still finds tributo, which holds the fixture's row plus the one
    // just inserted.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from TRIBUTO")), QStringLiteral("2"));
    // The system's texts end with ';' and a line break.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from cliente;\r\n")), QStringLiteral("3"));
}

TEST_F(ConnectionTest, TransactionsAndSeveralConnections)
{
    {
        TransactionGuard t(*conn);
        conn->Execute(QStringLiteral("insert into tributo (destri) values ('IPI')"));
    } // not committed
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from tributo")), QStringLiteral("1"));
    {
        TransactionGuard t(*conn);
        conn->Execute(QStringLiteral("insert into tributo (destri) values ('IPI')"));
        t.commit();
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from tributo")), QStringLiteral("2"));

    // A second company and a depot: same server here, other databases, same text shape.
    auto& db = zedmar::test::TestDatabase::instance();
    // The extra database sits on the same server, and its connection text comes from the same
    // builder.
    const QString depot = db.createExtraDatabase(QStringLiteral("deposito"));
    TADOConnection second;
    second.setConnectionString(db.connectionString(depot));
    second.Open();
    second.Execute(QStringLiteral("create table tempdeposito (codpro int, qtdpro double)"));
    second.Execute(QStringLiteral("insert into tempdeposito values (10, 7)"));
    TADOQuery dq(nullptr, &second);
    dq.SQL.Add(QStringLiteral("select * from tempdeposito"));
    dq.Open();
    auto mine = query(QStringLiteral("QuCliente"), QStringLiteral("select * from cliente"));
    mine->Open();
    EXPECT_EQ(dq.FieldByName(QStringLiteral("QTDPRO"))->AsFloat(), 7.0);
    EXPECT_EQ(mine->RecordCount(), 3);
    second.Close();
    // Closing one connection closes its own data sets but leaves those on conn open.
    EXPECT_FALSE(dq.Active()) << "closing a connection closes its data sets";
    EXPECT_TRUE(mine->Active());
}

TEST_F(ConnectionTest, NestedTransactionsCommitOnlyAtTheOutermostLevel)
{
    auto count = [&] { return scalar(QStringLiteral("select count(*) from tributo")); };
    auto insert = [&](const char* name) {
        conn->Execute(QStringLiteral("insert into tributo (destri) values (:d)"), {{QStringLiteral("d"), QString::fromLatin1(name)}});
    };
    TADOConnection other;
    other.setConnectionString(zedmar::test::TestDatabase::instance().connectionString());
    // A separate session sees only committed rows, which shows what has really been committed.
    auto seenByOther = [&] {
        TADOQuery q(nullptr, &other);
        q.SQL.Add(QStringLiteral("select count(*) from tributo"));
        q.Open();
        return q.Fields(0)->AsInteger();
    };

    // An inner guard's commit does not commit the outer work: the outer rollback takes both.
    {
        TransactionGuard outer(*conn);
        insert("IPI");
        {
            TransactionGuard inner(*conn);
            // level() is the nesting depth: 2 inside the outer guard.
            EXPECT_EQ(inner.level(), 2);
            insert("ISS");
            inner.commit();
        }
        EXPECT_TRUE(conn->InTransaction());
        // The same session already sees both new rows alongside the fixture's one.
        EXPECT_EQ(count(), QStringLiteral("3"));
        EXPECT_EQ(seenByOther(), 1) << "nothing is committed before the outer level";
    }
    EXPECT_FALSE(conn->InTransaction());
    // The outer guard ends without a commit, and the rollback removes the rows from both levels.
    EXPECT_EQ(count(), QStringLiteral("1"));

    // An inner rollback returns to its start and keeps the outer work.
    {
        TransactionGuard outer(*conn);
        insert("IPI");
        {
            // This inner guard ends without a commit: only ISS is undone, and IPI stays with the
            // outer work.
            TransactionGuard inner(*conn);
            insert("ISS");
        }
        insert("PIS");
        outer.commit();
    }
    EXPECT_EQ(count(), QStringLiteral("3"));
    // ICMS comes from the fixture. ISS is missing because the inner rollback removed it.
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(destri order by codtri) from tributo")), QStringLiteral("ICMS,IPI,PIS"));

    // The calls of the old platform: BeginTrans gives the level.
    EXPECT_EQ(conn->BeginTrans(), 1);
    EXPECT_EQ(conn->BeginTrans(), 2);
    EXPECT_EQ(conn->BeginTrans(), 3);
    insert("COFINS");
    // At level 3, CommitTrans only drops to level 2. RollbackTrans then undoes everything since
    // level 2 began, including COFINS, and drops to level 1. The final CommitTrans at level 1
    // commits for real.
    conn->CommitTrans();
    conn->RollbackTrans();
    EXPECT_EQ(conn->TransactionLevel(), 1);
    conn->CommitTrans();
    EXPECT_EQ(conn->TransactionLevel(), 0);
    EXPECT_EQ(seenByOther(), 3) << "the level-3 row went with the level-2 rollback";

    // A guard that outlives its connection's session rolls back nothing of a later one.
    {
        // Close and Open start a new session. The stale guard's destruction must leave the new
        // level-1 transaction open.
        TransactionGuard stale(*conn);
        conn->Close();
        conn->Open();
        EXPECT_EQ(conn->BeginTrans(), 1);
    }
    EXPECT_TRUE(conn->InTransaction());
    // Ends the transaction left open on purpose above.
    conn->RollbackTrans();
}

TEST_F(ConnectionTest, CommandObjectRunsLiteralAndBoundStatements)
{
    TADOCommand cmd(nullptr, conn.get());
    cmd.setCommandText(QStringLiteral("UPDATE cliente set ativo=\"N\""));
    // The update changes two rows but reports three, because one client already had 'N'.
    EXPECT_EQ(cmd.Execute(), 3) << "rows matched, changed or not";
    cmd.setCommandText(QStringLiteral("update cliente set nomcli = :nome where codcli = :cod"));
    // Parameters are bound by name, without the colon.
    cmd.Parameters.ParamByName(QStringLiteral("nome")).setValue(QStringLiteral("Zé"));
    cmd.Parameters.ParamByName(QStringLiteral("cod")).setValue(2);
    EXPECT_EQ(cmd.Execute(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select nomcli from cliente where codcli=2")), QStringLiteral("Zé"));
    // For a select, Execute reads and discards the rows and returns their count.
    EXPECT_EQ(conn->Execute(QStringLiteral("select * from cliente")), 3) << "rows of a select are read and dropped";
    auto q = query(QStringLiteral("QuAux"), QStringLiteral("delete from cliente where codcli = :c"));
    q->ParamByName(QStringLiteral("c")).setValue(3);
    EXPECT_EQ(q->ExecSQL(), 1);
    auto notSelect = query(QStringLiteral("QuAux"), QStringLiteral("update cliente set ativo='S'"));
    try {
        notSelect->Open();
        FAIL();
    } catch (const EDatabaseError& e) {
        // Open on a statement that returns no rows throws EDatabaseError, with the data set's
        // object name as a prefix.
        EXPECT_EQ(e.Message, QStringLiteral("QuAux: CommandText does not return a result set"));
    }
}
