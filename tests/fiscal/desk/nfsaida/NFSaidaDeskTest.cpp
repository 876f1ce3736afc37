// The outgoing-invoice desk's routines against the real database, through the data module
// as the desk form drives them.

#include "fiscal/desk/nfsaida/NFSaidaDesk.h"

#include "data/DM.h"
#include "data/Schema.h"
#include "platform/core/Clock.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/NextNumber.h"
#include "platform/forms/Abort.h"
#include "platform/services/Session.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"

#include <gtest/gtest.h>

using namespace zedmar;
using namespace zedmar::nfsaida;

namespace zedmar::nfsaida::teste {

/// The data module connected to this program's database, shared by its test files.
TDM& dataModule()
{
    // Built once per test process by this static initializer and never deleted, so every test and
    // every test file sharing it use the same module and connection. The module is registered with
    // SetDM before anything opens. The schema is brought up to date through a separate connection
    // before the module connects, and the session starts only after the user query has been read.
    static TDM* dm = [] {
        auto* created = new TDM;
        SetDM(created);
        created->Connect->setConnectionString(test::TestDatabase::instance().connectionString());
        {
            // The schema update runs on its own connection, which closes when the block ends, so
            // the module's queries open against tables that already have the updated schema.
            TADOConnection setup;
            setup.setConnectionString(test::TestDatabase::instance().connectionString());
            setup.Open();
            SchemaUpdater(setup).update();
        }
        created->Connect->Open();
        // Closing before opening makes the user query read its rows again even if it was already
        // active, so CODUSU comes from a fresh first row.
        created->QuUsuario->Close();
        created->QuUsuario->Open();
        // The session is bound to the module's connection and to the user code from the first row
        // of QuUsuario, which is the user that later tests change through codusu = 1.
        Session::current().begin(created->Connect, created->QuUsuario->FieldByName(QStringLiteral("CODUSU"))->AsInteger(),
                                 QStringLiteral("L"));
        return created;
    }();
    return *dm;
}

} // namespace zedmar::nfsaida::teste

namespace {

using teste::dataModule;

// Every test shares the one database, so SetUp resets the rows the desk touches instead of
// building a new database. Helpers then type invoices and items the way the form would and read
// the results back with plain SQL.
class NFSaidaDeskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The module is shared, so its datasets may still hold the previous test's rows until the
        // desk reopens an invoice.
        dm = &dataModule();
        // The clock is fixed to 2025-01-31 10:00, so issue dates, instalment dates, receivable
        // dates and lot expiry checks are the same on every run; TearDown puts the real clock
        // back.
        Clock::setFixed(QDateTime(QDate(2025, 1, 31), QTime(10, 0)));
        // These tables are emptied outright. Cities, the company, config, CFOPs and bank rows are
        // only adjusted, so data other tests rely on survives.
        for (const char* t : {"nfsaida", "nfsaidaprod", "nfsaidavenc", "receber", "produto", "ncm", "cliente", "fluxovenda",
                              "boleto", "boleto3", "produtolote"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        exec(QStringLiteral("delete from cidade where codcid in (901, 902)"));
        exec(QStringLiteral("insert into cidade (codcid, nomcid, ufcid) values (901, 'Campinas', 'SP'), (902, 'Curitiba', 'PR')"));
        // The company sits in city 901 (SP) under Regime Normal. Client 2 lives in 902 (PR), which
        // makes it the interstate case in the DIFAL test.
        exec(QStringLiteral("update empresa set codcid = 901, regimeemp = 'Regime Normal', csticms = '00', csosn = '102', alisnemp = 0"));
        // Counters start at 100 for NF-e and 50 for NFC-e, so the first new invoices come out as
        // 101 and 51. Stock moves on save, and lot control is off unless a test turns it on.
        exec(QStringLiteral("update config set numenfs = 100, numenfc = 50, naomovestnfs = 'N', controlelote = 'N'"));
        exec(QStringLiteral("update difal set PRD = 12"));
        // The CFOP rows 9001 to 9005 are what tests pass as codcof. 9001 (5102) is the default
        // used by nota().
        exec(QStringLiteral("delete from cof where codcof between 9001 and 9010"));
        exec(QStringLiteral("insert into cof (codcof, cofcof, descof) values (9001, 5102, 'Venda de mercadoria'), "
                            "(9002, 6949, 'Outra saída'), (9003, 5403, 'Venda com ST'), (9004, 6102, 'Venda interestadual'), "
                            "(9005, 5202, 'Devolução de compra de mercadoria')"));
        exec(QStringLiteral("insert into cliente (codcli, nomcli, codcid, iefor, tipcli) values (1, 'Cliente SP', 901, '', 'Física'), "
                            "(2, 'Cliente PR', 902, '', 'Física')"));
        // NCM 1 carries an SP ICMS rate of 18, which gives the item-save figures, e.g. 18 % of
        // 30.00 = 5.40.
        exec(QStringLiteral("insert into ncm (codncm, codigo, alinacional, ICMSSP, SPST, SP, ICMSPR) "
                            "values (1, '22021000', 10, 18, 0, 0, 18)"));
        // Product 10 starts with 10 in stock and a cost of 2, so each stock assertion is 10 minus
        // what is still on saved items, and custototal for 3 units is 3 × 2 = 6.
        exec(QStringLiteral("insert into produto (codpro, despro, codigoncm, codncm, qtdpro, cuspro, lucpro, cst, csosn, pis, cofins, "
                            "alipis, alicofins) values (10, 'Refrigerante', '22021000', 1, 10, 2, 50, '00 - Tributada', '102', "
                            "'01 - Alíquota básica', '01', 1.65, 7.6)"));
        // Bank 1 starts at zero, so a test that sets another balance can see exactly what a
        // receipt adds.
        exec(QStringLiteral("update banco set salban = 0 where codban = 1"));
        // Payment plan 1 has 3 instalments 30 days apart. It is the codven every test invoice
        // uses, so NovaParcela proposes 3.
        exec(QStringLiteral("insert into fluxovenda (codven, desven, praven, numven, ativo) values (1, 'Mensal', 30, 3, 'S')"));
        // A new desk per test, so state the desk keeps for itself, such as the typed-total mark or
        // whether list options were already read, starts empty each time.
        desk = std::make_unique<NFSaidaDesk>(*dm);
    }
    void TearDown() override
    {
        // Pending inserts or edits left by a test that stopped early are cancelled, instalments
        // and items before the header, so the shared module starts the next test in browse state.
        for (TDataSet* ds : {static_cast<TDataSet*>(dm->QuNFSaidaVenc), static_cast<TDataSet*>(dm->QuNFSaidaProd),
                             static_cast<TDataSet*>(dm->QuNFSaida)})
            if (ds->State() != dsBrowse && ds->Active())
                ds->Cancel();
        Clock::reset();
    }

    static void exec(const QString& sql) { test::exec(*dataModule().Connect, sql); }
    static QString scalar(const QString& sql) { return test::scalar(*dataModule().Connect, sql, "<none>", "<null>"); }
    // Commas become dots before conversion, so a value returned as "5,40" reads as 5.40; with no
    // row or NULL the text fails to convert and the result is 0.
    static double number(const QString& sql) { return scalar(sql).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(); }

    /// An invoice row as the desk's header would leave it, opened on the desk.
    qint64 nota(const QString& tipodoc = "NFE", int codcli = 1, int codcof = 9001, const QString& ajuste = {})
    {
        // Each call uses the next invoice number, 201 for the first one of a test since numero
        // starts at 200. Freight 10, other expenses 5 and discount 3 give a total of items + 12.
        exec(QStringLiteral("insert into nfsaida (numenfs, codcli, emisnfs, codcof, codven, tiponfs, tipodoc, fretnfs, voutnfs, desnfs) "
                            "values (%1, %2, '2025-01-31', %3, 1, 'S', '%4', 10, 5, 3)")
                 .arg(++numero)
                 .arg(codcli)
                 .arg(codcof)
                 .arg(tipodoc));
        // The newest row is found as the highest codnfs, which assumes keys grow with each insert.
        const qint64 codnfs = scalar("select max(codnfs) from nfsaida").toLongLong();
        // ajuste is a raw SET clause such as "tiponfs='X'". It is applied before AbreNota, so the
        // desk opens the invoice already adjusted.
        if (!ajuste.isEmpty())
            exec(QStringLiteral("update nfsaida set %1 where codnfs = %2").arg(ajuste).arg(codnfs));
        // Opening the invoice on the desk loads the header and its child datasets that item() and
        // the instalment routines then work on.
        desk->AbreNota(codnfs);
        return codnfs;
    }

    /// Types a new item in the grid and saves it.
    void item(double qtd, double preco, int codpro = 10)
    {
        // The row is filled the way the grid leaves it, with TOTPRO already qty × price (3 × 10 =
        // 30). GravaItem then does the save, taxes, stock and totals.
        TDataSet& i = *dm->QuNFSaidaProd;
        i.Append();
        i.FieldByName("CODPRO")->setAsInteger(codpro);
        i.FieldByName("qtdpro")->setAsFloat(qtd);
        i.FieldByName("PREPRO")->setAsFloat(preco);
        i.FieldByName("TOTPRO")->setAsFloat(qtd * preco);
        i.FieldByName("TIPOINSERCAO")->setAsString("MANUAL");
        desk->GravaItem();
    }

    /// Runs a routine that may end with the silent stop; true when it did.
    template <typename F>
    static bool aborts(F&& f)
    {
        // Only EAbort counts as the silent stop; any other exception passes through and fails the
        // test.
        try {
            f();
        } catch (const EAbort&) {
            return true;
        }
        return false;
    }

    TDM* dm = nullptr;
    std::unique_ptr<NFSaidaDesk> desk;
    // Answers queued with answer() are handed to the desk's questions in order, and messages()
    // records what the desk showed.
    ScriptedDialogs dialogs;
    // Last invoice number handed out by nota(); it is incremented before use.
    int numero = 200;
};

// ------------------------------------------------------------------------------ ICMS and ST

TEST(ICMSItemTest, OwnICMSAndSubstitutionByRegime)
{
    // An empty optional means the calculation must leave that value unset, not zero.
    struct Caso {
        const char* nome;
        ICMSItem entrada;
        bool simples;
        std::optional<double> icms, bcsub, st;
    };
    // totpro is fixed at 100, so every expected value below is a share of 100.
    const auto item = [](double bc, double reducao, double icms, double mva, double st, double reducaoST) {
        ICMSItem i;
        i.totpro = 100;
        i.bcicms = bc;
        i.aliquotaReducao = reducao;
        i.aliquotaICMS = icms;
        i.mva = mva;
        i.aliquotaSub = st;
        i.aliquotaReducaoST = reducaoST;
        return i;
    };
    // Normal: 12 % of 100 = 12, ST base 100 × 1.40 = 140, ST 18 % of 140 = 25.20 − 12 = 13.20.
    // Simples: 18 % of the added 40 = 7.20. With reduction 33.33 the base is 66.67 and 12 % gives
    // 8.0004, expected as 8.00. The ST reduction is subtracted as an amount: 25.20 − 10 = 15.20.
    const Caso casos[] = {
        {"normal: ST minus own ICMS", item(100, 0, 12, 40, 18, 0), false, 12.00, 140.00, 13.20},
        {"simples: ST on the added value", item(100, 0, 12, 40, 18, 0), true, 12.00, 140.00, 7.20},
        {"simples without MVA: ST on the total", item(100, 0, 0, 0, 18, 0), true, std::nullopt, 100.00, 18.00},
        {"base reduction of 33.33", item(100, 33.33, 12, 0, 0, 0), false, 8.00, std::nullopt, std::nullopt},
        {"ST reduction is an amount", item(0, 0, 0, 40, 18, 10), false, std::nullopt, 140.00, 15.20},
    };
    for (const Caso& c : casos) {
        const ICMSItem r = calculaICMS(c.entrada, c.simples);
        // ICMS and the ST base are compared exactly, so calculaICMS must already return them
        // rounded, e.g. 8.00 rather than 8.0004.
        EXPECT_EQ(r.valorICMS, c.icms) << c.nome;
        EXPECT_EQ(r.bcsub, c.bcsub) << c.nome;
        // The ST value's presence is asserted first so the dereference below never reads an empty
        // optional; its value is then compared with a tolerance.
        ASSERT_EQ(r.valorSub.has_value(), c.st.has_value()) << c.nome;
        if (c.st) {
            EXPECT_NEAR(*r.valorSub, *c.st, 1e-9) << c.nome;
        }
    }
    const ICMSItem reduzido = calculaICMS(item(100, 33.33, 12, 0, 0, 0), false);
    // valorReducao reports the reduction rate itself (33.33), not the reduced amount.
    EXPECT_DOUBLE_EQ(*reduzido.valorReducao, 33.33);
}

// ------------------------------------------------------------------------------ item save

TEST_F(NFSaidaDeskTest, ItemSaveFillsTaxesTotalsAndMovesTheEditedDifference)
{
    // Saving 3 units takes stock from 10 to 7. Cost 3 × 2 = 6 and the invoice total is 30 + 10 + 5
    // − 3 = 42.
    const qint64 codnfs = nota();
    item(3, 10);
    EXPECT_NEAR(number("select qtdpro from produto where codpro = 10"), 7, 1e-9);
    EXPECT_EQ(scalar("select concat(cfop, '|', csticms, '|', cstpis, '|', unpro) from nfsaidaprod"), "5102|00|01|UN");
    EXPECT_NEAR(number("select valoricms from nfsaidaprod"), 5.40, 1e-9); // 18 % of 30.00
    EXPECT_NEAR(number("select valorpis from nfsaidaprod"), 0.50, 1e-9);  // 1.65 % of 30.00, ABNT
    EXPECT_NEAR(number("select custototal from nfsaidaprod"), 6, 1e-9);
    // Items 30.00 + freight 10 + other expenses 5 − discount 3.
    EXPECT_NEAR(number(QStringLiteral("select totnfs from nfsaida where codnfs = %1").arg(codnfs)), 42, 1e-9);

    // The flag is cleared first so the edit below shows that an item save sets it back to "S".
    exec("update produto set mobileatualiza = 'N'");
    // Editing 3 down to 1.5 moves only the difference, 7 + 1.5 = 8.5, and ICMS is recomputed as 18
    // % of 15 = 2.70.
    desk->IniciaEdicaoItem();
    dm->QuNFSaidaProd->FieldByName("qtdpro")->setAsFloat(1.5);
    dm->QuNFSaidaProd->FieldByName("TOTPRO")->setAsFloat(15);
    desk->GravaItem();
    EXPECT_NEAR(number("select qtdpro from produto where codpro = 10"), 8.5, 1e-9);
    EXPECT_EQ(scalar("select mobileatualiza from produto where codpro = 10"), "S");
    EXPECT_NEAR(number("select valoricms from nfsaidaprod"), 2.70, 1e-9);
    EXPECT_TRUE(desk->resumo.startsWith("Itens:  1   |   T. Prod.:  R$ 15,00\t"));
}

// With config cof1 pointing at 9003 (CFOP 5403), the NFC-e item is expected as 5405 with CSOSN 500
// and CST 60, and with no ICMS base, rate or value.
TEST_F(NFSaidaDeskTest, SpecialOperationsSetCodesAndClearTaxes)
{
    // An NFC-e item of CFOP 5403 and CSOSN 102 is a substitution item: 5405, 500, "60".
    exec("update config set cof1 = 9003");
    nota("NFC");
    item(1, 10);
    EXPECT_EQ(scalar("select concat(cfop, '|', csosn, '|', csticms) from nfsaidaprod"), "5405|500|60");
    EXPECT_EQ(scalar("select concat(ifnull(bcicms, 'x'), ifnull(aliquotaicms, 'x'), ifnull(valoricms, 'x')) from nfsaidaprod"),
              "xxx");

    // Header CFOP 6949 clears every tax value, IPI included.
    exec("update produto set cstipi = '50', aliipi = 10");
    // The earlier NFC-e item is still in the table, so the queries below filter on cfop 6949 to
    // read only this invoice's item.
    nota("NFE", 1, 9002);
    item(2, 10);
    EXPECT_EQ(scalar(QStringLiteral("select concat(cfop, '|', csosn, '|', csticms, '|', cstpis, '|', cstipi) from nfsaidaprod "
                                    "where cfop = 6949")),
              "6949|400|41|99|99");
    EXPECT_EQ(scalar("select concat(ifnull(valoricms, 'x'), ifnull(valoripi, 'x'), ifnull(valorpis, 'x'), ifnull(aliquotaicms, 'x'), "
                     "ifnull(valorcofins, 'x')) from nfsaidaprod where cfop = 6949"),
              "xxxxx");
}

// The three cases show that a save and a delete move stock by the same amount, for a return
// invoice, for a fractional quantity and for an invoice direction other than "S" or "E".
TEST_F(NFSaidaDeskTest, StockRulesOfSaveAndDeleteAreSymmetric)
{
    // A return note moves only what changed, not the whole quantity on every save.
    nota("DEV");
    // Saving 2 on the return invoice takes stock to 8, and saving the row again unchanged leaves
    // it at 8.
    item(2, 10);
    EXPECT_NEAR(number("select qtdpro from produto where codpro = 10"), 8, 1e-9);
    desk->IniciaEdicaoItem();
    desk->GravaItem();
    EXPECT_NEAR(number("select qtdpro from produto where codpro = 10"), 8, 1e-9);

    // A fraction of a unit comes back on delete, as the save took it.
    nota();
    item(0.4, 10);
    EXPECT_NEAR(number("select qtdpro from produto where codpro = 10"), 7.6, 1e-9);
    dialogs.answer(MsgResult::Yes);
    desk->ExcluiItem();
    EXPECT_NEAR(number("select qtdpro from produto where codpro = 10"), 8, 1e-9);

    // An invoice of another direction than "S"/"E" gives back on delete what its save took.
    nota("NFE", 1, 9001, "tiponfs='X'");
    item(1, 10);
    EXPECT_NEAR(number("select qtdpro from produto where codpro = 10"), 7, 1e-9);
    dialogs.answer(MsgResult::Yes);
    desk->ExcluiItem();
    EXPECT_NEAR(number("select qtdpro from produto where codpro = 10"), 8, 1e-9);
}

// If the quantity remembered from the last edited row (5) were credited, 2 + 5 = 7 would cover a
// new item of 5. The refusal shows a new item is checked against the stock alone.
TEST_F(NFSaidaDeskTest, NewItemStockCheckIgnoresTheLastEditedRow)
{
    nota();
    item(5, 10);
    desk->IniciaEdicaoItem(); // remembers 5
    // Cancelling leaves the remembered quantity on the desk while no edit is pending.
    dm->QuNFSaidaProd->Cancel();
    exec("update produto set qtdpro = 2 where codpro = 10");
    // A new item of 5 with 2 in stock is refused, even though the last row edited held 5.
    EXPECT_TRUE(aborts([&] { item(5, 10); }));
    EXPECT_EQ(dialogs.messages().last(), "Estoque não disponível.");
    EXPECT_EQ(scalar("select count(*) from nfsaidaprod"), "1");
}

// A receivable with conrec "S" counts as a received instalment. The second item is refused before
// anything is written, so the item count, the stock at 10 − 1 = 9 and the total all stay as they
// were.
TEST_F(NFSaidaDeskTest, ReceivedInstalmentRefusesTheItemBeforeAnythingIsWritten)
{
    const qint64 codnfs = nota();
    item(1, 10);
    exec(QStringLiteral("insert into nfsaidavenc (codnfs, numven, vlrven) values (%1, 1, 27)").arg(codnfs));
    exec(QStringLiteral("insert into receber (numrec, conrec, codnfs, vlrmen, vlrrec) values ('201/1', 'S', %1, 27, 27)").arg(codnfs));
    const QString totalAntes = scalar(QStringLiteral("select totnfs from nfsaida where codnfs = %1").arg(codnfs));

    EXPECT_TRUE(aborts([&] { item(2, 10); }));
    EXPECT_EQ(dialogs.messages().last(),
              "Esta Nota já contém parcelas baixadas, verifique as Contas Recebidas ou refaça o Vencimento.");
    EXPECT_EQ(scalar("select count(*) from nfsaidaprod"), "1");
    EXPECT_NEAR(number("select qtdpro from produto where codpro = 10"), 9, 1e-9);
    EXPECT_EQ(scalar(QStringLiteral("select totnfs from nfsaida where codnfs = %1").arg(codnfs)), totalAntes);
    // The refused append is still pending, so it is cancelled before the delete is tried.
    dm->QuNFSaidaProd->Cancel();

    dialogs.answer(MsgResult::Yes);
    // The delete is refused too, even after the user confirms it with Yes.
    EXPECT_TRUE(aborts([&] { desk->ExcluiItem(); }));
    EXPECT_EQ(scalar("select count(*) from nfsaidaprod"), "1");
}

// Client 2 is in PR, so CFOP 6102 makes these interstate sales under Regime Normal.
TEST_F(NFSaidaDeskTest, DifalHeaderAmountsGoToEachInvoicesFirstItem)
{
    // A sale to another state under the Regime Normal with an interstate rate: freight 10 +
    // expenses 5 − discount 3 enter the base of the invoice's first item only.
    const qint64 primeira = nota("NFE", 2, 9004);
    // First invoice: the header amounts 10 + 5 − 3 = 12 join only its first item, giving 112 and
    // 100. The second invoice's first item gets its own 12: 50 + 12 = 62.
    item(1, 100);
    item(1, 100);
    const qint64 segunda = nota("NFE", 2, 9004);
    item(1, 50);
    const auto bases = [](qint64 codnfs) {
        return scalar(QStringLiteral("select group_concat(round(bcicms, 2) order by codaut) from nfsaidaprod where codnfs = %1").arg(codnfs));
    };
    EXPECT_EQ(bases(primeira), "112.00,100.00");
    EXPECT_EQ(bases(segunda), "62.00");
    // The item rate of 12 matches the value set for PRD in the difal table in SetUp.
    EXPECT_NEAR(number("select aliquotaicms from nfsaidaprod limit 1"), 12, 1e-9);
}

// With lot control on, the lot taken is L-PROPRIO. L-VENCIDO expired before the fixed date and has
// no quantity, and L-DE-OUTRO belongs to product 99. The ANVISA code is stored without its
// surrounding spaces, and pmc goes into pmclot.
TEST_F(NFSaidaDeskTest, BatchDataComeFromTheItemsOwnProduct)
{
    exec("update config set controlelote = 'S'");
    exec("update produto set cprodanvisa = ' 1234567890123 ', pmc = 19.9 where codpro = 10");
    exec("insert into produtolote (codlot, codpro, numlot, vallot, datafab, qtdlot) values "
         "(1, 10, 'L-VENCIDO', '2024-06-30', '2023-06-30', 0), (2, 10, 'L-PROPRIO', '2026-03-31', '2025-01-02', 5), "
         "(3, 99, 'L-DE-OUTRO', '2027-01-31', '2025-01-10', 8)");
    nota();
    item(1, 10);
    EXPECT_EQ(scalar("select concat(cprodanvisa, '|', numlot, '|', vallot, '|', datafablot, '|', pmclot) from nfsaidaprod"),
              "1234567890123|L-PROPRIO|2026-03-31|2025-01-02|19.9");
}

// ------------------------------------------------------------------------------ instalments

TEST_F(NFSaidaDeskTest, GeneratedInstalmentsAddUpAndFollowTheMonths)
{
    // Total 100 and number 300 make the receivables 300/1 to 300/3.
    const qint64 codnfs = nota();
    exec(QStringLiteral("update nfsaida set totnfs = 100, numenfs = 300 where codnfs = %1").arg(codnfs));
    dm->QuNFSaida->Refresh();
    // NovaParcela takes the instalment count, 3, from payment plan 1.
    desk->NovaParcela();
    EXPECT_EQ(desk->controles.numeroParcelas, 3);
    // The first due date is the issue date, which is why 300/1 comes out already received (conrec
    // "S").
    dm->QuNFSaidaVenc->FieldByName("DATVEN")->setAsDate(QDate(2025, 1, 31)); // the issue date
    exec("update fluxovenda set praven = 0");
    dialogs.answer(MsgResult::Yes);
    desk->GeraParcelas();

    // 100 / 3 gives 33.33 twice with the 0.01 remainder on the last. The dates step a month from
    // the previous one with day overflow: 31 January plus a month passes the end of February and
    // becomes 3 March, then 3 April.
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(concat(vlrven, ' ', datven) order by numven separator '; ') from nfsaidavenc "
                                    "where codnfs = %1").arg(codnfs)),
              "33.33 2025-01-31; 33.33 2025-03-03; 33.34 2025-04-03");
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(concat(numrec, ' ', conrec, ' ', vlrrec) order by numrec separator '; ') "
                                    "from receber where codnfs = %1").arg(codnfs)),
              "300/1 S 33.33; 300/2 N 33.33; 300/3 N 33.34");

    // Deleting the instalments takes their open receivables along, so generating again does
    // not double them; while one is received the instalments stay.
    dialogs.answer(MsgResult::OK);
    // One receivable is received, so deleting the instalments stops and all three rows stay.
    EXPECT_TRUE(aborts([&] { desk->ExcluiParcelas(); }));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from nfsaidavenc where codnfs = %1").arg(codnfs)), "3");
    exec("update receber set conrec = 'N'");
    dialogs.answer(MsgResult::OK);
    // With every receivable open, deleting the instalments also removes their receivables, so
    // generating again does not leave duplicates.
    desk->ExcluiParcelas();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from nfsaidavenc where codnfs = %1").arg(codnfs)), "0");
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from receber where codnfs = %1").arg(codnfs)), "0");
}

// A single instalment due on the issue date is received at once and adds the total to bank 1. A
// handed-over invoice (numeroped set) gets instalments but no receivables.
TEST_F(NFSaidaDeskTest, SingleInstalmentOnTheIssueDateRaisesTheBalanceAndHandedOverGetsNoReceivable)
{
    const qint64 codnfs = nota();
    exec(QStringLiteral("update nfsaida set totnfs = 80 where codnfs = %1").arg(codnfs));
    dm->QuNFSaida->Refresh();
    desk->NovaParcela();
    desk->controles.numeroParcelas = 1;
    dm->QuNFSaidaVenc->FieldByName("DATVEN")->setAsDate(QDate(2025, 1, 31));
    // Set after NovaParcela, so the expected 500 + 80 = 580 holds only if GeraParcelas reads the
    // balance when it posts.
    exec("update banco set salban = 500 where codban = 1"); // another workstation's movement meanwhile
    desk->GeraParcelas();
    EXPECT_NEAR(number("select salban from banco where codban = 1"), 580, 1e-9);
    EXPECT_EQ(scalar(QStringLiteral("select concat(conrec, ' ', recmen) from receber where codnfs = %1").arg(codnfs)), "S 2025-01-31");

    const qint64 repassada = nota("NFE", 1, 9001, "numeroped=77");
    exec(QStringLiteral("update nfsaida set totnfs = 90 where codnfs = %1").arg(repassada));
    dm->QuNFSaida->Refresh();
    desk->NovaParcela();
    dialogs.answer(MsgResult::Yes);
    desk->GeraParcelas();
    // The handed-over invoice keeps the plan's 3 instalments, yet receber has no row for it.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from nfsaidavenc where codnfs = %1").arg(repassada)), "3");
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from receber where codnfs = %1").arg(repassada)), "0");
}

// Three zero instalments and open receivables already exist. With header amounts zeroed the total
// is just the item's 100, which the save spreads as 33.33, 33.33 and 33.34 over both tables.
TEST_F(NFSaidaDeskTest, ItemSaveSpreadsTheNewTotalWithTheRemainderOnTheLastInstalment)
{
    const qint64 codnfs = nota();
    exec(QStringLiteral("update nfsaida set numenfs = 400 where codnfs = %1").arg(codnfs));
    dm->QuNFSaida->Refresh();
    for (int n = 1; n <= 3; ++n) {
        exec(QStringLiteral("insert into nfsaidavenc (codnfs, numven, vlrven) values (%1, %2, 0)").arg(codnfs).arg(n));
        exec(QStringLiteral("insert into receber (numrec, conrec, codnfs, vlrmen, vlrrec) values ('400/%2', 'N', %1, 0, 0)").arg(codnfs).arg(n));
    }
    exec("update nfsaida set fretnfs = 0, voutnfs = 0, desnfs = 0");
    // The refresh lets the desk see the zeroed freight, expenses and discount before the item is
    // saved.
    dm->QuNFSaida->Refresh();
    item(1, 100);
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(vlrven order by numven) from nfsaidavenc where codnfs = %1").arg(codnfs)),
              "33.33,33.33,33.34");
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(vlrmen order by numrec) from receber where codnfs = %1").arg(codnfs)),
              "33.33,33.33,33.34");
}

// ------------------------------------------------------------------------------ header and numbers

TEST_F(NFSaidaDeskTest, HeaderSaveAndDeleteKeepTheCounters)
{
    // GravaCabecalho ends with EAbort in these cases, so each call is wrapped in aborts() and the
    // number is read from the dataset afterwards.
    const auto grava = [&] {
        TDataSet& n = *dm->QuNFSaida;
        n.FieldByName("CODCLI")->setAsInteger(1);
        n.FieldByName("CODVEN")->setAsInteger(1);
        n.FieldByName("CODCOF")->setAsInteger(9001);
        EXPECT_TRUE(aborts([&] { desk->GravaCabecalho(); })); // the header save always ends silently
        return n.FieldByName("NUMENFS")->AsInteger();
    };
    const auto novaNota = [&](bool nfce) {
        desk->NovaNota(nfce);
        return grava();
    };
    // Opening invoice 0 gives the desk an empty header from which NovaNota starts.
    desk->AbreNota(0);
    EXPECT_EQ(novaNota(false), 101);
    EXPECT_EQ(scalar("select numenfs from config"), "101");

    // Saving again raises the counter only when the number is exactly the next one.
    dm->QuNFSaida->Edit();
    EXPECT_TRUE(aborts([&] { desk->GravaCabecalho(); }));
    EXPECT_EQ(scalar("select numenfs from config"), "101");
    exec("update config set numenfs = 100"); // the counter stayed behind this invoice's number
    dm->QuNFSaida->Edit();
    EXPECT_TRUE(aborts([&] { desk->GravaCabecalho(); }));
    EXPECT_EQ(scalar("select numenfs from config"), "101");

    // The newest NFC-e gives its number back; an older one leaves a gap.
    EXPECT_EQ(novaNota(true), 51);
    const qint64 antiga = dm->QuNFSaida->FieldByName("CODNFS")->AsLargeInt();
    EXPECT_EQ(novaNota(true), 52);
    dialogs.answer(MsgResult::OK);
    // 52 is the newest, so its delete puts the counter back to 51. Invoice 51 is deleted after the
    // counter was moved to 60, so the counter stays at 60 and 51 becomes a gap.
    desk->ExcluiNota();
    EXPECT_EQ(scalar("select numenfc from config"), "51");
    desk->AbreNota(antiga);
    exec("update config set numenfc = 60");
    dialogs.answer(MsgResult::OK);
    desk->ExcluiNota();
    EXPECT_EQ(scalar("select numenfc from config"), "60");

    // A transmitted invoice stays.
    const qint64 transmitida = nota();
    // A stored protocol marks the invoice as transmitted, and ExcluiNota refuses it with the
    // message checked below.
    exec(QStringLiteral("update nfsaida set protocolonfe = '1234' where codnfs = %1").arg(transmitida));
    desk->AbreNota(transmitida);
    EXPECT_TRUE(aborts([&] { desk->ExcluiNota(); }));
    EXPECT_EQ(dialogs.messages().last(), "Está NF já foi transmitida a SEFAZ não sendo possível a exclusão.");
}

TEST_F(NFSaidaDeskTest, TwoWorkstationsStartingNewInvoicesGetTwoNumbers)
{
    desk->AbreNota(0);
    desk->NovaNota(false);
    TDataSet& n = *dm->QuNFSaida;
    // NovaNota only forecasts 101; the number is taken for good when the header is saved.
    EXPECT_EQ(n.FieldByName("NUMENFS")->AsInteger(), 101); // the forecast

    // Meanwhile another workstation saves its invoice with the next number.
    TADOConnection outra;
    outra.setConnectionString(test::TestDatabase::instance().connectionString());
    outra.Open();
    {
        // The other connection takes 101 in its own committed transaction, as another workstation
        // would.
        TransactionGuard guarda(outra);
        EXPECT_EQ(data::nextCounter(outra, "NUMENFS"), 101);
        guarda.commit();
    }
    n.FieldByName("CODCLI")->setAsInteger(1);
    n.FieldByName("CODVEN")->setAsInteger(1);
    n.FieldByName("CODCOF")->setAsInteger(9001);
    EXPECT_TRUE(aborts([&] { desk->GravaCabecalho(); }));
    // The save notices 101 is taken and moves to 102, leaving config at 102 too.
    EXPECT_EQ(n.FieldByName("NUMENFS")->AsInteger(), 102);
    EXPECT_EQ(scalar("select numenfs from config"), "102");
}

// The invoice has an item of 2 and one received receivable, so the first delete is refused and the
// header row stays.
TEST_F(NFSaidaDeskTest, DeletingAnInvoiceTakesItsChildrenUnlessAReceivableIsReceived)
{
    const qint64 codnfs = nota();
    item(2, 10);
    exec(QStringLiteral("insert into nfsaidavenc (codnfs, numven, vlrven) values (%1, 1, 32)").arg(codnfs));
    exec(QStringLiteral("insert into receber (numrec, conrec, codnfs, vlrmen, vlrrec) values ('x/1', 'S', %1, 32, 32)").arg(codnfs));
    dialogs.answer(MsgResult::OK);
    EXPECT_TRUE(aborts([&] { desk->ExcluiNota(); }));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from nfsaida where codnfs = %1").arg(codnfs)), "1");

    exec("update receber set conrec = 'N'");
    dialogs.answer(MsgResult::OK);
    desk->ExcluiNota();
    for (const char* t : {"nfsaida", "nfsaidaprod", "nfsaidavenc", "receber"})
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1 where codnfs = %2").arg(QLatin1String(t)).arg(codnfs)), "0") << t;
    // Deleting the invoice with its items gives back the 2 units, 8 + 2 = 10.
    EXPECT_NEAR(number("select qtdpro from produto where codpro = 10"), 10, 1e-9);
}

TEST_F(NFSaidaDeskTest, SentInvoiceWithoutAnAnswerIsAskedAboutBeforeItIsDeleted)
{
    // The authority answers for the stored XML: the key it gives keeps the invoice.
    const QString xml = QStringLiteral("arqxml = '<NFe><infNFe/></NFe>', chavenfs = null");
    const QString chave = QStringLiteral("35250111222333000181550010000001011000001015");
    int consultas = 0;
    QString resposta;
    // This replaces the query to the authority. With a non-empty resposta it writes the key and a
    // protocol into the header, as an answer would; otherwise it leaves the header as it was.
    desk->autorizar = [&] {
        ++consultas;
        TDataSet& n = *dm->QuNFSaida;
        if (resposta.isEmpty())
            return;
        n.Edit();
        n.FieldByName("CHAVENFS")->setAsString(resposta);
        n.FieldByName("PROTOCOLONFE")->setAsString(QStringLiteral("135250000000001"));
        n.Post();
    };
    resposta = chave;
    // When the authority returns a key, ExcluiNota asks once, shows no question and keeps the
    // invoice with that key.
    const qint64 autorizada = nota("NFE", 1, 9001, xml);
    consultas = 0; // opening may already have asked once
    desk->ExcluiNota();
    EXPECT_EQ(consultas, 1);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << "no question once the authority knows it";
    EXPECT_EQ(scalar(QStringLiteral("select chavenfs from nfsaida where codnfs = %1").arg(autorizada)), chave);

    // Unknown to the authority: the ordinary delete goes on.
    resposta.clear();
    // With no answer the desk asks once and then deletes after the OK.
    const qint64 desconhecida = nota("NFE", 1, 9001, xml);
    consultas = 0;
    dialogs.answer(MsgResult::OK);
    desk->ExcluiNota();
    EXPECT_EQ(consultas, 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from nfsaida where codnfs = %1").arg(desconhecida)), "0");

    // Two rows sharing the number: the answer could be the other's, so nobody is asked.
    const qint64 repetida = nota("NFE", 1, 9001, xml);
    // A second row with the same number makes an answer ambiguous, so the desk must not ask at all
    // (consultas stays 0) and goes straight to the ordinary delete.
    exec(QStringLiteral("insert into nfsaida (numenfs, codcli, emisnfs, codcof, codven, tiponfs, tipodoc) "
                        "select numenfs, codcli, emisnfs, codcof, codven, tiponfs, tipodoc from nfsaida where codnfs = %1")
             .arg(repetida));
    desk->AbreNota(repetida);
    consultas = 0;
    dialogs.answer(MsgResult::OK);
    desk->ExcluiNota();
    EXPECT_EQ(consultas, 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from nfsaida where codnfs = %1").arg(repetida)), "0");
}

// A finished invoice (fatnfs "S") refuses item edits unless the user's faturado flag allows them.
// A header change that would spread over received instalments is refused before the counter or the
// header is written.
TEST_F(NFSaidaDeskTest, FinishedOrPartlyReceivedInvoiceRefusesChanges)
{
    const qint64 codnfs = nota();
    item(1, 10);
    exec(QStringLiteral("update nfsaida set fatnfs = 'S' where codnfs = %1").arg(codnfs));
    // The user is changed in usuario, which SetUp does not reset, so the test puts faturado back
    // to "S" before it ends.
    exec("update usuario set faturado = 'N' where codusu = 1");
    desk->AbreNota(codnfs);
    EXPECT_TRUE(aborts([&] { desk->IniciaEdicaoItem(); }));
    ASSERT_FALSE(dialogs.messages().isEmpty());
    EXPECT_EQ(dialogs.messages().last(), "Esta Nota já foi finalizada, não sendo possível a alteração.");
    exec("update usuario set faturado = 'S' where codusu = 1"); // may change finished documents
    EXPECT_FALSE(aborts([&] { desk->IniciaEdicaoItem(); }));
    dm->QuNFSaidaProd->Cancel();

    // A header save that would spread a new total over received instalments is refused
    // before the counter or the header move.
    exec(QStringLiteral("update nfsaida set fatnfs = 'N' where codnfs = %1").arg(codnfs));
    exec(QStringLiteral("insert into nfsaidavenc (codnfs, numven, vlrven) values (%1, 1, 17)").arg(codnfs));
    exec(QStringLiteral("insert into receber (numrec, conrec, codnfs, vlrmen, vlrrec) values ('r/1', 'S', %1, 17, 17)").arg(codnfs));
    desk->AbreNota(codnfs);
    dm->QuNFSaida->Edit();
    // A freight of 50 would change the total spread over the received instalment of 17, so the
    // save stops. The stored freight stays at 10 and the dataset stays in edit.
    dm->QuNFSaida->FieldByName("FRETNFS")->setAsFloat(50);
    EXPECT_TRUE(aborts([&] { desk->GravaCabecalho(); }));
    ASSERT_FALSE(dialogs.messages().isEmpty());
    EXPECT_EQ(dialogs.messages().last(),
              "Esta Nota já contém parcelas baixadas, verifique as Contas Recebidas ou refaça o Vencimento.");
    EXPECT_NEAR(number(QStringLiteral("select fretnfs from nfsaida where codnfs = %1").arg(codnfs)), 10, 1e-9);
    EXPECT_EQ(dm->QuNFSaida->State(), dsEdit); // what was typed stays
    dm->QuNFSaida->Cancel();
    exec("update usuario set faturado = 'S' where codusu = 1");
}

TEST_F(NFSaidaDeskTest, TypedTotalBelongsToItsInvoice)
{
    const qint64 digitada = nota();
    // The typed-total mark is tied to the invoice that was open, so after another invoice is
    // opened it still answers for the first and not for the new one.
    desk->MarcaTotalDigitado();
    const qint64 outra = nota();
    EXPECT_TRUE(desk->totalDigitado(digitada));
    EXPECT_FALSE(desk->totalDigitado(outra));
}

// ------------------------------------------------------------------------------ totals and hand-over

TEST_F(NFSaidaDeskTest, HandedOverInvoiceIsReprocessedOnceWithoutMovingStock)
{
    // A handed-over invoice is recognised by numeroped together with the ".PEDIDO" suffix in
    // dadicnfs. Its item is inserted raw, without taxes or a stock move.
    const qint64 codnfs = nota("NFE", 1, 9001, "dadicnfs='Pedido 77.PEDIDO'");
    exec(QStringLiteral("update nfsaida set numeroped = 77 where codnfs = %1").arg(codnfs));
    exec(QStringLiteral("insert into nfsaidaprod (codnfs, codpro, qtdpro, prepro, totpro) values (%1, 10, 2, 50, 100)").arg(codnfs));
    exec("update config set naomovestnfs = 'N'");

    // One invoice is reprocessed. The suffix is removed and the item gets TRANSF, CFOP 5102, ICMS
    // 18 % of 100 = 18.00 and qtdped 2. Stock stays at 10 and naomovestnfs ends as it started, so
    // the second call finds nothing.
    EXPECT_EQ(desk->ReprocessaTransferidas(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select dadicnfs from nfsaida where codnfs = %1").arg(codnfs)), "Pedido 77");
    EXPECT_EQ(scalar("select concat(tipoinsercao, ' ', cfop, ' ', round(valoricms, 2), ' ', qtdped) from nfsaidaprod"), "TRANSF 5102 18.00 2");
    EXPECT_NEAR(number("select qtdpro from produto where codpro = 10"), 10, 1e-9);
    EXPECT_EQ(scalar("select naomovestnfs from config"), "N");
    EXPECT_EQ(desk->ReprocessaTransferidas(), 0);

    // With no header amounts, totnfs stays at the items' 100 while vlrnfs takes the −10
    // adjustment: 100 − 10 = 90.
    desk->controles.acrescimoDesconto = -10;
    exec("update nfsaida set fretnfs = 0, voutnfs = 0, desnfs = 0");
    desk->RecalculaTotais();
    EXPECT_EQ(scalar(QStringLiteral("select concat(vlrnfs, ' ', totnfs) from nfsaida where codnfs = %1").arg(codnfs)), "90 100");
}

TEST_F(NFSaidaDeskTest, RefusedHandOverKeepsItemsAndMarker)
{
    const qint64 codnfs = nota("NFE", 1, 9001, "dadicnfs='x.PEDIDO'");
    exec(QStringLiteral("update nfsaida set numeroped = 5 where codnfs = %1").arg(codnfs));
    // Without an NCM the items cannot be recomputed. Answering No to the desk's question leaves
    // both raw items and the ".PEDIDO" marker, and nothing counts as reprocessed.
    exec("update produto set codigoncm = '', codncm = 0");
    exec(QStringLiteral("insert into nfsaidaprod (codnfs, codpro, qtdpro, prepro, totpro) values (%1, 10, 1, 5, 5), (%1, 10, 2, 5, 10)").arg(codnfs));
    dialogs.answer(MsgResult::No);
    EXPECT_EQ(desk->ReprocessaTransferidas(), 0);
    EXPECT_EQ(scalar("select count(*) from nfsaidaprod"), "2");
    EXPECT_EQ(scalar(QStringLiteral("select dadicnfs from nfsaida where codnfs = %1").arg(codnfs)), "x.PEDIDO");
}

} // namespace

// The options saved with coluna 2 come back on the desk's first read. A second read on the same
// desk returns nothing, so re-entering the list keeps what the user chose since.
TEST_F(NFSaidaDeskTest, TheListsSearchOptionsAreReadOncePerDesk)
{
    FiltroLista gravado;
    gravado.coluna = 2;
    gravado.grava();
    const auto primeira = desk->LeFiltroLista(FiltroLista{});
    ASSERT_TRUE(primeira.has_value());
    EXPECT_EQ(primeira->coluna, 2);
    EXPECT_FALSE(desk->LeFiltroLista(FiltroLista{}).has_value()) << "re-entering keeps what the user chose since";
}
