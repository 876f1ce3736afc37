/*
 * Checks the schema description and the updater that applies it to a live database. Two tests
 * parse the text alone, covering the built-in 112 tables, columns expanded from numbered families,
 * keys, and messages for bad lines. The SchemaDatabase fixture gives every other test its own
 * scratch database. Those tests run SchemaUpdater::update() on an empty database, again on the
 * same one, on tables left by an older program, and on reference tables a user has changed. They
 * then read information_schema and the rows to see what was created, widened, seeded, reported or
 * left alone.
 */
#include "DataTestDb.h"
#include "data/Schema.h"

#include <gtest/gtest.h>

using namespace zedmar;
using zedmar::test::ScratchDatabase;

TEST(SchemaDescription, ExpandsTheColumnFamiliesWithTheirNamesAndWidths)
{
    const Schema& s = Schema::builtIn();
    ASSERT_EQ(s.tables().size(), 112u);

    const TableSchema* quartos = s.table(QStringLiteral("quartos"));
    ASSERT_NE(quartos, nullptr);
    // The count is 4 plain columns, 50 numbered ones and 5 times 40 more: 4 + 50 + 200 = 254. The
    // lookups show the plain numbering reaches QUART050 while the suffixed family has QUART040VLR,
    // flagged as money, and no QUART041CLI.
    EXPECT_EQ(quartos->columns.size(), 4u + 50 + 5 * 40);
    EXPECT_NE(quartos->column(QStringLiteral("QUART09")), nullptr);
    EXPECT_NE(quartos->column(QStringLiteral("QUART050")), nullptr);
    EXPECT_EQ(quartos->column(QStringLiteral("QUART041CLI")), nullptr);
    EXPECT_TRUE(quartos->column(QStringLiteral("QUART040VLR"))->money);

    const TableSchema* difal = s.table(QStringLiteral("difal"));
    // Column lookup is exact: difal has TOD but no TOOD, while ncm and icmspadrao each have their
    // own names containing TOO.
    EXPECT_NE(difal->column(QStringLiteral("TOD")), nullptr);
    EXPECT_EQ(difal->column(QStringLiteral("TOOD")), nullptr);
    EXPECT_NE(s.table(QStringLiteral("ncm"))->column(QStringLiteral("ICMSRTOO")), nullptr);
    EXPECT_NE(s.table(QStringLiteral("icmspadrao"))->column(QStringLiteral("TOO")), nullptr);

    // The table is declared in lower case elsewhere in this test, yet "PRODUTO" finds it, so table
    // lookup ignores case.
    const TableSchema* produto = s.table(QStringLiteral("PRODUTO"));
    // Members of one family may differ in width: APLICACAO10 is 120 wide, APLICACAO11 only 75.
    EXPECT_EQ(produto->column(QStringLiteral("APLICACAO10"))->size, 120);
    EXPECT_EQ(produto->column(QStringLiteral("APLICACAO11"))->size, 75);
    EXPECT_EQ(produto->column(QStringLiteral("ATAPRO"))->kind, ColumnKind::Decimal);
    // autoKey follows the table's key declaration: produto has it, venda has the key CODVEN
    // without it, and vendavenc has no key at all.
    EXPECT_TRUE(produto->autoKey);
    EXPECT_FALSE(s.table(QStringLiteral("venda"))->autoKey);
    EXPECT_EQ(s.table(QStringLiteral("venda"))->key, QStringLiteral("CODVEN"));
    EXPECT_TRUE(s.table(QStringLiteral("vendavenc"))->key.isEmpty());
}

TEST(SchemaDescription, RejectsMalformedLinesNamingTheLine)
{
    // Same capture as in the catalog test: an empty string means Schema::parse accepted the text.
    const auto message = [](const char* text) -> std::string {
        try {
            Schema::parse(QString::fromUtf8(text));
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return {};
    };
    // The third line, "Y varchar", is rejected, and the message names the line in lower case.
    EXPECT_NE(message("table a key X auto\n  X autoinc\n  Y varchar\n").find("linha 3"), std::string::npos);
    // Declaring column X twice in one table is reported with "repetida".
    EXPECT_NE(message("table a\n  X int\n  X int\n").find("repetida"), std::string::npos);
    // A key naming an undeclared column is rejected, and the message carries the name Z.
    EXPECT_NE(message("table a key Z\n  X int\n").find("Z"), std::string::npos);
    // An index on a column the table lacks is reported with "inexistente".
    EXPECT_NE(message("table a\n  X int\n  index Y\n").find("inexistente"), std::string::npos);
    // The accepted form: an auto key on an autoinc column, with an index on that same column.
    EXPECT_TRUE(message("table a key X auto\n  X autoinc\n  index X\n").empty());
}

class SchemaDatabase : public ::testing::Test {
protected:
    // DATABASE() limits the count to the scratch database in use, so tables of other databases on
    // the server are ignored.
    int tableCount()
    {
        return int(scratch.number(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()")));
    }
    // The table name is appended unquoted into the SQL, so callers pass plain table names only.
    int rows(const QString& table) { return int(scratch.number(QStringLiteral("select count(*) from ") + table)); }
    // Each test of the fixture gets a fresh member, so each starts from its own scratch database
    // made from the name "schema".
    ScratchDatabase scratch{QStringLiteral("schema")};
};

TEST_F(SchemaDatabase, FreshDatabaseGetsExactlyTheTablesOneRowTablesAndSeedRows)
{
    SchemaUpdater up(scratch.connection());
    // On an empty database the first run creates all 112 tables and records CurrentVersion, which
    // storedVersion() reads back.
    const SchemaReport r = up.update();
    EXPECT_EQ(r.createdTables.size(), 112);
    EXPECT_EQ(tableCount(), 112);
    EXPECT_EQ(up.storedVersion(), SchemaUpdater::CurrentVersion);

    // These names are written in mixed case, and selecting each one with that spelling must not
    // throw.
    for (const char* mixed : {"Boleto3", "OSSituacao", "ControleDeHorario", "LOGPRODUTO", "NFSaidaVeiculo", "cobrancaPIX", "tempFor"}) {
        EXPECT_NO_THROW(scratch.text(QStringLiteral("select * from ") + QLatin1String(mixed))) << mixed;
    }

    // Each of these tables is created holding exactly one row.
    for (const char* one : {"config", "empresa", "oslabel", "icmspadrao", "difal", "quartos", "whatsapp", "cobrancapix"})
        EXPECT_EQ(rows(QLatin1String(one)), 1) << one;
    EXPECT_EQ(scratch.number(QStringLiteral("select CODDIF from difal")), 1);
    EXPECT_EQ(scratch.text(QStringLiteral("select QUART050 from quartos")), QStringLiteral("N"));

    // Seed rows come with the first run: user 1 with its login, customers 1 and 2, suppliers 1 and
    // 2, seller 1, one employee, bank 1 and the fluxovenda row that links seller 1 to bank 1.
    EXPECT_EQ(scratch.number(QStringLiteral("select count(*) from usuario where codusu=1 and logusu='QAXO'")), 1);
    EXPECT_EQ(scratch.text(QStringLiteral("select PEDIDO2 from usuario where codusu=1")), QStringLiteral("S"));
    EXPECT_EQ(scratch.number(QStringLiteral("select count(*) from cliente where codcli in (1,2)")), 2);
    EXPECT_EQ(scratch.number(QStringLiteral("select count(*) from fornecedor where codfor in (1,2)")), 2);
    EXPECT_EQ(scratch.text(QStringLiteral("select nomven from vendedor where codven=1")), QStringLiteral("LOJA"));
    EXPECT_EQ(rows(QStringLiteral("funcionario")), 1);
    EXPECT_EQ(scratch.text(QStringLiteral("select sigban from banco where codban=1")), QStringLiteral("CX"));
    EXPECT_EQ(scratch.number(QStringLiteral("select codban from fluxovenda where codven=1")), 1);
    EXPECT_EQ(scratch.text(QStringLiteral("select destip from controlesalatipo where codtip=3")),
              QStringLiteral("BLOQUEADO"));

    // Counters are raised in place on the one row, and the keys the database assigns continue
    // after the seed rows.
    scratch.exec(QStringLiteral("UPDATE config set numenfs=numenfs+1"));
    // After one increment numenfs reads 1, so the counter starts at 0 in the single config row.
    EXPECT_EQ(scratch.number(QStringLiteral("select numenfs from config")), 1);
    scratch.exec(QStringLiteral("insert into cliente (nomcli) values (\"NOVO\")"));
    // The seed customers hold keys 1 and 2, so the first insert without a key gets 3 from
    // auto_increment.
    EXPECT_EQ(scratch.number(QStringLiteral("select max(codcli) from cliente")), 3);

    // Column types, widths and precision as described.
    EXPECT_EQ(scratch.text(QStringLiteral("select COLUMN_TYPE from information_schema.COLUMNS where TABLE_SCHEMA=DATABASE() "
                                          "and TABLE_NAME='tributo' and COLUMN_NAME='DESTRI'")),
              QStringLiteral("varchar(40)"));
    // Decimals are created with the precision and scale described, here 7 digits with 2 after the
    // point.
    EXPECT_EQ(scratch.text(QStringLiteral("select COLUMN_TYPE from information_schema.COLUMNS where TABLE_SCHEMA=DATABASE() "
                                          "and TABLE_NAME='icmspadrao' and COLUMN_NAME='SP'")),
              QStringLiteral("decimal(7,2)"));
    // CODNFS, the key of nfsaida, is created with auto_increment.
    EXPECT_EQ(scratch.text(QStringLiteral("select EXTRA from information_schema.COLUMNS where TABLE_SCHEMA=DATABASE() "
                                          "and TABLE_NAME='nfsaida' and COLUMN_NAME='CODNFS'")),
              QStringLiteral("auto_increment"));
    // receber gets exactly one index entry on CODNFS.
    EXPECT_EQ(scratch.number(QStringLiteral("select count(*) from information_schema.STATISTICS where TABLE_SCHEMA=DATABASE() "
                                            "and TABLE_NAME='receber' and COLUMN_NAME='CODNFS'")),
              1);
}

TEST_F(SchemaDatabase, RunningTheUpdateAgainChangesNothingAndKeepsEditedSeedRows)
{
    SchemaUpdater up(scratch.connection());
    up.update();
    // Edits one seed row and empties the one-row table whatsapp before the second run.
    scratch.exec(QStringLiteral("update cliente set nomcli='CLIENTE DA CASA' where codcli=1"));
    scratch.exec(QStringLiteral("delete from whatsapp"));
    // The second run reports no tables, columns, widenings, indexes or mismatches, and it starts
    // from the version stored by the first run.
    const SchemaReport again = up.update();
    EXPECT_TRUE(again.createdTables.isEmpty());
    EXPECT_TRUE(again.addedColumns.isEmpty());
    EXPECT_TRUE(again.widenedColumns.isEmpty());
    EXPECT_TRUE(again.createdIndexes.isEmpty());
    EXPECT_TRUE(again.mismatches.isEmpty()) << again.mismatches.join(u'\n').toStdString();
    EXPECT_EQ(again.fromVersion, SchemaUpdater::CurrentVersion);
    // Existing seed rows are not rewritten, so the edited customer name survives.
    EXPECT_EQ(scratch.text(QStringLiteral("select nomcli from cliente where codcli=1")),
              QStringLiteral("CLIENTE DA CASA"));
    EXPECT_EQ(rows(QStringLiteral("whatsapp")), 1); // a one-row table gets its row back
    EXPECT_EQ(rows(QStringLiteral("config")), 1);
    EXPECT_EQ(tableCount(), 112);
}

TEST_F(SchemaDatabase, OlderDatabaseIsBroughtUpToDateWithoutLosingData)
{
    // A database of an older program: fewer tables, fewer columns, a narrower text column,
    // a narrower decimal, a column of another type and a table and column this program does
    // not know.
    scratch.exec(QStringLiteral("create table tributo (CODTRI int not null auto_increment primary key, DESTRI varchar(30), "
                                "ICMSRI double)"));
    // These two rows must come through the update unchanged; the group_concat check below reads
    // them back in key order.
    scratch.exec(QStringLiteral("insert into tributo (DESTRI, ICMSRI) values ('ISENTO', 0), ('NORMAL 18', 18)"));
    // cliente has LIMITEDESC at decimal(9,2), narrower than described, CELCLI as int, which is the
    // type clash, and APELIDO, a column the description lacks.
    scratch.exec(QStringLiteral("create table cliente (CODCLI int not null auto_increment primary key, NOMCLI varchar(75), "
                                "LIMITEDESC decimal(9,2), CELCLI int, APELIDO varchar(20))"));
    // Customer 1 already exists, so the seed row with key 1 must not replace it; customer 7 holds
    // 1234567.89, which has to survive the widening.
    scratch.exec(QStringLiteral("insert into cliente (CODCLI, NOMCLI, LIMITEDESC, APELIDO) values (1, 'BALCAO', 5.5, 'B'), "
                                "(7, 'MARIA', 1234567.89, 'M')"));
    // A table unknown to the description, with one row, to show the update leaves it in place.
    scratch.exec(QStringLiteral("create table extra_antiga (x int)"));
    scratch.exec(QStringLiteral("insert into extra_antiga values (42)"));

    SchemaUpdater up(scratch.connection());
    const SchemaReport r = up.update();
    // No version has been stored in this database, so the report starts from 0.
    EXPECT_EQ(r.fromVersion, 0);
    EXPECT_EQ(r.toVersion, SchemaUpdater::CurrentVersion);
    // tributo and cliente already exist, so 112 - 2 = 110 tables are created.
    EXPECT_EQ(r.createdTables.size(), 110);
    EXPECT_TRUE(r.addedColumns.contains(QStringLiteral("tributo.AICMSE")));
    EXPECT_TRUE(r.addedColumns.contains(QStringLiteral("cliente.OBSCLIAVISO")));
    EXPECT_TRUE(r.widenedColumns.contains(QStringLiteral("tributo.DESTRI")));
    EXPECT_TRUE(r.widenedColumns.contains(QStringLiteral("cliente.LIMITEDESC")));
    // Exactly one mismatch is reported, and it begins with cliente.CELCLI.
    ASSERT_EQ(r.mismatches.size(), 1);
    EXPECT_TRUE(r.mismatches[0].startsWith(QStringLiteral("cliente.CELCLI")));

    EXPECT_EQ(scratch.text(QStringLiteral("select group_concat(DESTRI order by CODTRI) from tributo")),
              QStringLiteral("ISENTO,NORMAL 18"));
    // concat turns the decimal into text, so "1234567.89" shows that no digit was lost when
    // LIMITEDESC was widened.
    EXPECT_EQ(scratch.text(QStringLiteral("select concat(LIMITEDESC) from cliente where codcli=7")),
              QStringLiteral("1234567.89"));
    EXPECT_EQ(scratch.text(QStringLiteral("select APELIDO from cliente where codcli=7")), QStringLiteral("M"));
    // The customer 1 the old database had is kept; customer 2 is added.
    EXPECT_EQ(scratch.text(QStringLiteral("select NOMCLI from cliente where codcli=1")), QStringLiteral("BALCAO"));
    EXPECT_EQ(scratch.text(QStringLiteral("select NOMCLI from cliente where codcli=2")),
              QStringLiteral("SEM CADASTRO"));
    // extra_antiga keeps its row, and the database holds 112 + 1 = 113 tables.
    EXPECT_EQ(scratch.number(QStringLiteral("select x from extra_antiga")), 42);
    EXPECT_EQ(tableCount(), 113);

    // A second run on the upgraded database finds nothing left to add, widen or create.
    const SchemaReport again = up.update();
    EXPECT_TRUE(again.addedColumns.isEmpty());
    EXPECT_TRUE(again.widenedColumns.isEmpty());
    EXPECT_TRUE(again.createdTables.isEmpty());
}

TEST_F(SchemaDatabase, ANewDatabaseHasTheReferenceTablesAndTheDefaultCfopsFitTheirUse)
{
    // A temporary updater is enough here, since only its effect on the database is read
    // afterwards.
    SchemaUpdater(scratch.connection()).update();
    // A new database gets its reference rows: 5571 cities in 27 distinct states, 461 cof rows,
    // 9384 ncm rows and 786 cest rows.
    EXPECT_EQ(rows(QStringLiteral("cidade")), 5571);
    EXPECT_EQ(scratch.text(QStringLiteral("select concat_ws('|', NOMCID, UFCID, CODUF) from cidade where CODIBGE = '3550308'")),
              QStringLiteral("São Paulo|SP|35"));
    EXPECT_EQ(scratch.number(QStringLiteral("select count(distinct UFCID) from cidade")), 27);
    EXPECT_EQ(rows(QStringLiteral("cof")), 461);
    EXPECT_EQ(rows(QStringLiteral("ncm")), 9384);
    // NCM codes are stored as 8 characters.
    EXPECT_EQ(scratch.text(QStringLiteral("select CODIGO from ncm where CODIGO like '0101%' order by CODIGO limit 1")).size(), 8);
    EXPECT_EQ(rows(QStringLiteral("cest")), 786);
    // The largest group by CEST has one row, so no CEST value repeats.
    EXPECT_EQ(scratch.number(QStringLiteral("select count(*) from cest group by CEST order by count(*) desc limit 1")), 1);
    // No description is longer than 200 characters, and one at exactly 200 ends in "...".
    EXPECT_EQ(scratch.number(QStringLiteral("select max(char_length(DESCRICAO)) from cest")), 200);
    EXPECT_EQ(scratch.text(QStringLiteral("select right(DESCRICAO, 3) from cest where char_length(DESCRICAO) = 200 limit 1")),
              QStringLiteral("..."));
    // Units come back in key order, so the keys follow the listed order; trim compares them
    // without surrounding spaces.
    EXPECT_EQ(scratch.text(QStringLiteral("select group_concat(trim(DESUNI) order by CODUNI) from unidade")),
              QStringLiteral("UN,PC,CX,KG,G,L,ML,M,M2,M3,DZ,PCT,FD,PAR,SC,KIT"));
    // The NFe models come back in key order as well, with the leading zeros of the shorter codes
    // kept.
    EXPECT_EQ(scratch.text(QStringLiteral("select group_concat(CODIGO order by CODMOD) from modelonfe")), QStringLiteral("55,65,01,02,04"));

    // The settings' default keys hold codes that fit them: an outgoing code of the state for
    // sales inside it, of another state for sales outside, incoming codes for purchases.
    struct Default {
        const char* column;
        int key;
        int code;
    };
    // Each entry names a config column, the cof key it holds and the code stored under that key.
    // Example: COF1 holds 216, and cof row 216 has COFCOF 5102.
    for (const Default& d : {Default{"COF1", 216, 5102}, Default{"COF2", 331, 6102}, Default{"COF1NFE", 2, 1102},
                             Default{"COF2NFE", 100, 2102}, Default{"COF3", 274, 5403}, Default{"COF4", 391, 6403}}) {
        EXPECT_EQ(scratch.number(QStringLiteral("select %1 from config").arg(QLatin1String(d.column))), d.key) << d.column;
        EXPECT_EQ(scratch.number(QStringLiteral("select COFCOF from cof where CODCOF = %1").arg(d.key)), d.code) << d.column;
    }
    // The codes the CFOP register never deletes are all there.
    for (int code : {6102, 5102, 5101, 6101, 5405, 5403, 6403, 1102, 2102})
        EXPECT_EQ(scratch.number(QStringLiteral("select count(*) from cof where COFCOF = %1").arg(code)), 1) << code;
}

TEST_F(SchemaDatabase, AnExistingDatabaseGetsOnlyTheMissingReferenceRowsAndOnlyOnce)
{
    SchemaUpdater up(scratch.connection());
    up.update();
    // An installation of an older version: its own cities and CFOPs, its own key 216, small
    // letters in logins, and none of the reference rows.
    for (const char* table : {"cidade", "cof", "ncm", "cest", "unidade", "modelonfe"})
        scratch.exec(QStringLiteral("delete from ") + QLatin1String(table));
    // Two user cities: SAMPA shares the IBGE code of a reference city, and the second has no code
    // at all.
    scratch.exec(QStringLiteral("insert into cidade (CODCID, NOMCID, UFCID, CODIBGE) values (1, 'SAMPA', 'SP', '3550308'),"
                                " (2, 'MINHA VILA', 'SP', null)"));
    // Key 216, which COF1 uses by default, holds 5101 here, and 5102 sits under key 500, so both a
    // key and a code clash with the reference rows.
    scratch.exec(QStringLiteral("insert into cof (CODCOF, COFCOF, DESCOF) values (216, 5101, 'VENDA PRODUCAO'), (500, 5102, 'VENDA')"));
    scratch.exec(QStringLiteral("insert into unidade (DESUNI) values ('un')"));
    // COF2 is cleared so the update has to fill it.
    scratch.exec(QStringLiteral("update config set COF1 = 216, COF2 = null"));
    // Logins in small letters and clear passwords. User 9 already has JOAO, so user 8 cannot take
    // it, and user 10's password is a hash.
    scratch.exec(QStringLiteral("insert into usuario (CODUSU, LOGUSU, SENUSU) values (7, 'caixa1', 'Caixa123'),"
                                " (8, 'joao', 'x'), (9, 'JOAO', 'y'), (10, 'ana', '$Z1$abc$def')"));
    // Stores version 1 in config's table comment, so the next update starts from that older
    // version.
    scratch.exec(QStringLiteral("alter table config comment = 'zedmar-schema=1'"));

    up.update();
    // The reference city with code 3550308 is already present under the user's name, so 5570
    // cities are added to the user's 2: 5571 + 1.
    EXPECT_EQ(rows(QStringLiteral("cidade")), 5571 + 1);
    EXPECT_EQ(scratch.text(QStringLiteral("select NOMCID from cidade where CODIBGE = '3550308'")), QStringLiteral("SAMPA"));
    EXPECT_EQ(rows(QStringLiteral("cof")), 461); // 5101 and 5102 were there already
    // Key 216 keeps the user's 5101, 5102 keeps key 500, and 5101 is not added a second time.
    EXPECT_EQ(scratch.number(QStringLiteral("select COFCOF from cof where CODCOF = 216")), 5101);
    EXPECT_EQ(scratch.number(QStringLiteral("select CODCOF from cof where COFCOF = 5102")), 500);
    EXPECT_EQ(scratch.number(QStringLiteral("select count(*) from cof where COFCOF = 5101")), 1);
    // A free key still gets the code it stands for.
    EXPECT_EQ(scratch.number(QStringLiteral("select COFCOF from cof where CODCOF = 331")), 6102);
    // COF1 keeps 216 even though that key now holds 5101, and the cleared COF2 gets 331.
    EXPECT_EQ(scratch.number(QStringLiteral("select COF1 from config")), 216);
    EXPECT_EQ(scratch.number(QStringLiteral("select COF2 from config")), 331);
    // 16 rows, the same count as on a fresh database, so the user's 'un' counted for UN and that
    // unit was not added again.
    EXPECT_EQ(rows(QStringLiteral("unidade")), 16);
    EXPECT_EQ(rows(QStringLiteral("ncm")), 9384);

    // Logins in small letters become capitals (unless another user has that login already);
    // passwords an older version kept in clear too, hashes stay as they are.
    struct User {
        int code;
        const char* login;
        const char* password;
    };
    // binary makes the comparison case-sensitive. caixa1 becomes CAIXA1 with password CAIXA123;
    // joao keeps its login because JOAO is taken, but its password becomes X; ana becomes ANA, and
    // the hash stays as it was.
    for (const User& u : {User{7, "CAIXA1", "CAIXA123"}, User{8, "joao", "X"}, User{9, "JOAO", "Y"}, User{10, "ANA", "$Z1$abc$def"}})
        EXPECT_EQ(scratch.number(QStringLiteral("select count(*) from usuario where CODUSU = %1 and LOGUSU = binary '%2'"
                                                " and SENUSU = binary '%3'")
                                     .arg(u.code)
                                     .arg(QLatin1String(u.login), QLatin1String(u.password))),
                  1)
            << u.code;

    // Loaded once: what the user deletes afterwards stays deleted.
    scratch.exec(QStringLiteral("delete from cidade where CODIBGE = '3304557'"));
    // Both rows were loaded by the previous run; the next update must not bring either of them
    // back.
    scratch.exec(QStringLiteral("delete from cof where COFCOF = 5949"));
    up.update();
    EXPECT_EQ(scratch.number(QStringLiteral("select count(*) from cidade where CODIBGE = '3304557'")), 0);
    EXPECT_EQ(scratch.number(QStringLiteral("select count(*) from cof where COFCOF = 5949")), 0);
}
