// What the Sintegra form gathers for the writer, against the real database: the default
// period, the 50 and 54 records of an incoming invoice, the authorised NF-e only, the
// inventory 74 with its quantity's decimals and one 75 record per product, and a run stopped
// by a check that leaves nothing for the next run's file.

#include "../importacao/TextoTeste.h"
#include "data/Schema.h"
#include "fiscal/desk/sintegra/ColetaSintegra.h"
#include "fiscal/desk/sintegra/ZERuSintegra.h"
#include "platform/data/ADOConnection.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace zedmar;
using namespace zedmar::sintegra;

namespace {

// Returns a single connection shared by every test in the binary. It is created, opened and
// brought to the current schema only on the first call, and never deleted, so it outlives all
// tests.
TADOConnection& conexao()
{
    static TADOConnection* conn = [] {
        auto* created = new TADOConnection;
        created->setConnectionString(test::TestDatabase::instance().connectionString());
        created->Open();
        SchemaUpdater(*created).update();
        return created;
    }();
    return *conn;
}

// Each test deletes the invoice, product, partner and unit tables, seeds the same February data,
// and points sintegra_ at a fresh file. The period runs from 1 to 28 February 2025.
class ColetaSintegraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* t : {"nfentrada", "nfentradaprod", "nfsaida", "nfsaidaprod", "produto", "fornecedor", "cliente", "unidade"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        // The two test cities are deleted before being inserted again, so a rerun on the same
        // database does not collide on their codes. The company is updated rather than inserted,
        // on every row of empresa.
        exec(QStringLiteral("delete from cidade where codcid in (901, 902)"));
        exec(QStringLiteral("insert into cidade (codcid, nomcid, ufcid) values (901, 'Campinas', 'SP'), (902, 'Curitiba', 'PR')"));
        exec(QStringLiteral("update empresa set codcid = 901, cnpemp = '33000167000101', ieemp = '244000000110', razemp = 'LOJA TESTE LTDA', "
                            "resemp = 'MARIA', regimeemp = 'Regime Normal'"));
        exec(QStringLiteral("insert into unidade (coduni, desuni) values (1, 'PC')"));
        exec(QStringLiteral("insert into fornecedor (codfor, fanfor, cnpfor, iefor, cidfor) values (1, 'PARAFUSOS', '11222333000181', '', 902)"));
        exec(QStringLiteral("insert into cliente (codcli, nomcli, tipcli, cnpcli, iefor, codcid) values (1, 'CLIENTE', 'Jurídica', '11444777000161', "
                            "'123', 901)"));
        // Only product 10 has stock, 2.6 at cost 10, so it alone can give an inventory record.
        // Product 12 has no unit.
        exec(QStringLiteral("insert into produto (codpro, idepro, despro, qtdpro, cuspro, coduni, invisivel) values "
                            "(10, '7891000315507', 'PARAFUSO', 2.6, 10, 1, 'N'), (11, 'X11', 'PORCA', 0, 1, 1, 'N'), "
                            "(12, 'X12', 'ARRUELA', 0, 1, null, 'N')"));
        // One incoming invoice of three lines and two CFOPs in February.
        exec(QStringLiteral("insert into nfentrada (codnfe, numenfe, serie, codfor, emisnfe) values (1, 123, 1, 1, '2025-02-10')"));
        // The two lines with CFOP 1102 and the one with 1403 give two 50 records for this invoice,
        // one per CFOP, and three 54 records.
        exec(QStringLiteral("insert into nfentradaprod (codaut, codnfe, codpro, qtdpro, totpro, base, icms, aliquotaicms, cfop) values "
                            "(1, 1, 10, 2, 20, 20, 3.5, 17.5, 1102), (2, 1, 11, 1, 5, 5, 0.6, 12.5, 1102), (3, 1, 12, 3, 9, 0, 0, 0, 1403)"));
        // An NF-e, a cancelled NF-e, an NFC-e and one without its key.
        exec(QStringLiteral("insert into nfsaida (codnfs, numenfs, codcli, emisnfs, chavenfs, tipodoc, cancelada) values "
                            "(1, 50, 1, '2025-02-11', '35250233000167000101550010000000501000000500', 'NFE', 'N'), "
                            "(2, 51, 1, '2025-02-12', '35250233000167000101550010000000511000000510', 'NFE', 'S'), "
                            "(3, 52, 1, '2025-02-12', '35250233000167000101650010000000521000000520', 'NFC', 'N'), "
                            "(4, 53, 1, '2025-02-13', '', 'NFE', 'N')"));
        // Every outgoing invoice has one line of product 10. Only the NF-e lines with a key reach
        // the 54 records, so invoices 3 and 4 add none.
        exec(QStringLiteral("insert into nfsaidaprod (codaut, codnfs, codpro, qtdpro, totpro, cfop, aliquotaicms, valoricms) values "
                            "(1, 1, 10, 1, 15, 5102, 18, 2.7), (2, 2, 10, 1, 15, 5102, 18, 2.7), (3, 3, 10, 1, 15, 5102, 18, 2.7), "
                            "(4, 4, 10, 1, 15, 5102, 18, 2.7)"));
        // The work folder is created if missing and the previous output removed, so linhas reads
        // only what this test wrote.
        QDir().mkpath(qEnvironmentVariable("ZEDMAR_TEST_WORK"));
        arquivo_ = qEnvironmentVariable("ZEDMAR_TEST_WORK") + QStringLiteral("/sintegra.txt");
        QFile::remove(arquivo_);
        sintegra_.FileName = arquivo_;
        p_.inicio = QDate(2025, 2, 1);
        p_.fim = QDate(2025, 2, 28);
        p_.projecao = QDate(2025, 2, 28);
    }

    void exec(const QString& sql) { test::exec(conexao(), sql); }

    // Returns the file's lines whose first characters equal tipo, split on CR LF with empty pieces
    // dropped. A missing file gives an empty list.
    QStringList linhas(const QString& tipo)
    {
        QFile f(arquivo_);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // Decoding as Latin-1 keeps one character per byte, so the mid offsets used by the tests
        // are byte columns of the file.
        QStringList todas = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QStringList r;
        for (const QString& l : todas)
            if (l.startsWith(tipo))
                r << l;
        return r;
    }

    QString arquivo_;
    TZERuSintegra sintegra_;
    ParametrosSintegra p_;
};

} // namespace

TEST(PeriodoSintegra, TheDefaultPeriodIsThePreviousMonthOrJanuaryInJanuary)
{
    EXPECT_EQ(periodoPadrao(QDate(2025, 3, 15)), std::make_pair(QDate(2025, 2, 1), QDate(2025, 2, 28)));
    // The month end follows the calendar: February 2024 ends on the 29th.
    EXPECT_EQ(periodoPadrao(QDate(2024, 3, 1)), std::make_pair(QDate(2024, 2, 1), QDate(2024, 2, 29)));
    EXPECT_EQ(periodoPadrao(QDate(2025, 1, 20)), std::make_pair(QDate(2025, 1, 1), QDate(2025, 1, 31)));
    EXPECT_EQ(periodoPadrao(QDate(2025, 12, 31)), std::make_pair(QDate(2025, 11, 1), QDate(2025, 11, 30)));
}

TEST_F(ColetaSintegraTest, InvoicesGiveTheir50And54RecordsAndTheStockIts74WithOne75PerProduct)
{
    p_.gera74 = true;
    coletaSintegra(conexao(), sintegra_, p_);
    sintegra_.GenerateFile();

    const QStringList r50 = linhas(QStringLiteral("50"));
    // The NFC-e and the invoice without a key give no 50 record.
    ASSERT_EQ(r50.size(), 4) << "two CFOPs of the incoming invoice, the NF-e and the cancelled NF-e";
    // The supplier's CNPJ may be on either of the first two lines, so the test does not fix the
    // order of the two incoming records.
    EXPECT_TRUE(r50[0].mid(2, 14) == QLatin1String("11222333000181") || r50[1].mid(2, 14) == QLatin1String("11222333000181"));
    int canceladas = 0;
    // A record 50 ends with its status character, so counting lines that end in S finds only the
    // cancelled NF-e.
    for (const QString& l : r50)
        canceladas += l.endsWith(QLatin1Char('S')) ? 1 : 0;
    EXPECT_EQ(canceladas, 1);

    const QStringList r54 = linhas(QStringLiteral("54"));
    ASSERT_EQ(r54.size(), 5) << "three incoming lines and two NF-e lines; no NFC-e, nothing without a key";
    QStringList itens;
    // Only the incoming lines carry the supplier's CNPJ at offset 2. Their item number is the
    // three characters at offset 34, counted from 001 in the order of the invoice's lines.
    for (const QString& l : r54)
        if (l.mid(2, 14) == QLatin1String("11222333000181"))
            itens << l.mid(34, 3);
    EXPECT_EQ(itens, (QStringList{QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("003")}));

    const QStringList r74 = linhas(QStringLiteral("74"));
    ASSERT_EQ(r74.size(), 1);
    // Products 11 and 12 have no stock and give no 74 line. The quantity 2.6 is written with three
    // decimals as 2600, and the value 2.6 × 10 = 26.00 with two decimals as 2600.
    EXPECT_EQ(r74[0].mid(10, 14).trimmed(), QStringLiteral("10"));
    EXPECT_EQ(r74[0].mid(24, 13), QStringLiteral("0000000002600")) << "the stock keeps its fraction";
    EXPECT_EQ(r74[0].mid(37, 13), QStringLiteral("0000000002600")) << "2.6 at 10.00";

    QStringList produtos;
    // The 75 product code sits at offset 18. Product 10 appears on five invoice lines yet gives
    // one 75 record.
    for (const QString& l : linhas(QStringLiteral("75")))
        produtos << l.mid(18, 14).trimmed();
    EXPECT_EQ(produtos, (QStringList{QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12")}))
        << "the product bought, sold and in stock has one 75 record";
}

TEST_F(ColetaSintegraTest, ARunStoppedByACheckLeavesNothingForTheNextRunsFile)
{
    exec(QStringLiteral("insert into nfentrada (codnfe, numenfe, serie, codfor, emisnfe) values (2, 124, 1, 1, '2025-01-10')"));
    // Product 999 has no row, which is what stops the January run.
    exec(QStringLiteral("insert into nfentradaprod (codaut, codnfe, codpro, qtdpro, totpro, cfop) values (4, 2, 999, 1, 1, 1102)"));
    ParametrosSintegra janeiro = p_;
    janeiro.inicio = QDate(2025, 1, 1);
    janeiro.fim = QDate(2025, 1, 31);
    try {
        coletaSintegra(conexao(), sintegra_, janeiro);
        FAIL() << "a line without its product stops the run";
    } catch (const ParadaDaColeta& e) {
        EXPECT_EQ(e.texto, QStringLiteral("Algum item da NOTA DE ENTRADA Nº: 124 foi excluído e esta em branco, favor verificar antes de prosseguir."));
    }
    // Records gathered before the stop remain in sintegra_ until the next run.
    EXPECT_EQ(sintegra_.Registros50.Count(), 1) << "the January 50 record was gathered before the stop";

    // With gera54 off only the 50 records matter. The eight characters at offset 30 are the issue
    // date, so 20250110 would be the January invoice.
    p_.gera54 = false;
    coletaSintegra(conexao(), sintegra_, p_);
    sintegra_.GenerateFile();
    for (const QString& l : linhas(QStringLiteral("50")))
        EXPECT_NE(l.mid(30, 8), QStringLiteral("20250110")) << "no record of the stopped run";
    // Four 50 records are February's alone, so nothing from the stopped January run reaches this
    // file.
    EXPECT_EQ(linhas(QStringLiteral("50")).size(), 4);
}

// Under Simples Nacional every 50 record whose Issuer is T has zero ICMS base, value and rate.
// Back under Regime Normal, the three 54 records with CST 090 are checked for their rates.
TEST_F(ColetaSintegraTest, UnderTheSimplesNacionalIncomingRecordsCarryNoIcms)
{
    exec(QStringLiteral("update empresa set regimeemp = 'Simples Nacional'"));
    coletaSintegra(conexao(), sintegra_, p_);
    ASSERT_GT(sintegra_.Registros50.Count(), 0);
    for (int i = 0; i < sintegra_.Registros50.Count(); ++i) {
        const TRegistro50& r = sintegra_.Registros50[i];
        if (r.Issuer == QLatin1String("T")) {
            EXPECT_TRUE(r.IcmsBase.isZero() && r.IcmsValue.isZero() && r.IcmsRate.isZero());
        }
    }
    exec(QStringLiteral("update empresa set regimeemp = 'Regime Normal'"));
    coletaSintegra(conexao(), sintegra_, p_);
    QStringList aliquotas;
    for (int i = 0; i < sintegra_.Registros54.Count(); ++i)
        if (sintegra_.Registros54[i].Cst == QLatin1String("090"))
            aliquotas << sintegra_.Registros54[i].IcmsRate.toString(0);
    // The three rates follow the incoming lines, 17.5, 12.5 and 0, printed without decimals as 18,
    // 12 and 0.
    EXPECT_EQ(aliquotas, (QStringList{QStringLiteral("18"), QStringLiteral("12"), QStringLiteral("0")})) << "halves to even";
    sintegra_.ClearRecords();
}
