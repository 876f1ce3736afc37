// The report data module over the real schema: the seed templates, the main menu's report
// items and the cheque and phone-sales prints.

#include "data/Schema.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOConnection.h"
#include "platform/print/PrintError.h"
#include "reports/UDmRel.h"
#include "PrintedTexts.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace zedmar::print;
using zedmar::test::printed;

namespace {

// Builds the folder from the ZEDMAR_TEST_WORK environment variable and the subfolder name, then
// deletes whatever an earlier run left there and recreates it, so each suite starts from an empty
// folder.
QString workDir(const QString& sub)
{
    const QString dir = qEnvironmentVariable("ZEDMAR_TEST_WORK") + u'/' + sub;
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    return dir;
}

// One database connection is opened and seeded once for the whole suite, while each test gets its
// own TDMRel with the date pinned, so report hooks set by one test never reach the next.
class DMRelTest : public ::testing::Test {
protected:
    // The schema is brought up to date before any seeding, because the DELETE and INSERT
    // statements below name its tables and columns.
    static void SetUpTestSuite()
    {
        connection = new TADOConnection;
        connection->setConnectionString(zedmar::test::TestDatabase::instance().connectionString());
        connection->Open();
        zedmar::SchemaUpdater(*connection).update();
        // Must match the date returned by the lambda in SetUp, so order 100 counts as today's and
        // order 101 as yesterday's.
        const QDate today(2024, 3, 5);
        // The fixture rows: A1 and A2 both stock 4 under a minimum of 10, with maximum 0 and 30,
        // while A3 stocks 12. Customers 1 and 2 are marked 'S' for the phone and customer 3 'N'.
        // Cheques 000101 and 000102 fall due in March, 000103 in April.
        for (const char* sql : {
                 "DELETE FROM produto",
                 "DELETE FROM unidade",
                 "DELETE FROM grupo",
                 "DELETE FROM secao",
                 "DELETE FROM cliente",
                 "DELETE FROM cidade",
                 "DELETE FROM cheque",
                 "DELETE FROM pedido",
                 "DELETE FROM pedidoprod",
                 "DELETE FROM empresa",
                 "INSERT INTO cidade (CODCID, NOMCID, UFCID) VALUES (1, 'CAMPINAS', 'SP')",
                 "INSERT INTO empresa (NOMEMP, CODCID, CNPEMP) VALUES ('LOJA TESTE', 1, '12345678000195')",
                 "INSERT INTO unidade (CODUNI, DESUNI) VALUES (1, 'UN')",
                 "INSERT INTO secao (CODSEC, DESSEC) VALUES (1, 'BEBIDAS')",
                 "INSERT INTO grupo (CODGRU, DESGRU, CODSEC) VALUES (10, 'SUCOS', 1)",
                 "INSERT INTO produto (CODPRO, IDEPRO, DESPRO, CODUNI, CODGRU, CODSEC, QTDPRO, QTMPRO, QTDMPRO, CUSPRO, PREPRO, ATAPRO, INVISIVEL, PESOB, PESOL, QTDEMBALAGEM)"
                 " VALUES (1, 'A1', 'REPOE ATE MINIMO', 1, 10, 1, 4, 10, 0, 2, 3, 2.5, 'N', 1, 0.9, 1),"
                 " (2, 'A2', 'REPOE ATE MAXIMO', 1, 10, 1, 4, 10, 30, 2, 3, 2.5, 'N', 0, 0, 1),"
                 " (3, 'A3', 'ACIMA DO MINIMO', 1, 10, 1, 12, 10, 30, 2, 3, 2.5, 'N', 0, 0, 1)",
                 "INSERT INTO cliente (CODCLI, NOMCLI, RAZCLI, TIPCLI, CPFCLI, RGCLI, CNPCLI, IEFOR, CODCID, MOBILEENVIA) VALUES"
                 " (1, 'ANA', 'ANA', 'Física', '12345678909', 'MG123', NULL, NULL, 1, 'S'),"
                 " (2, 'EMPRESA X', 'EMPRESA X LTDA', 'Jurídica', NULL, NULL, '11222333000181', '110042490114', 1, 'S'),"
                 " (3, 'NAO ENVIA', 'NAO ENVIA', 'Física', '1', '2', NULL, NULL, 1, 'N')",
                 "INSERT INTO cheque (CODCHE, CODCLI, NUMCHE, EMICHE, VENCHE, VLRCHE, CONCHE, EMISCHE, RECECHE) VALUES"
                 " (1, 1, '000101', '2024-03-01', '2024-03-20', 100, 'N', 'ANA', NULL),"
                 " (2, 2, '000102', '2024-03-02', '2024-03-25', 250, 'N', 'EMPRESA X', NULL),"
                 " (3, 1, '000103', '2024-03-03', '2024-04-25', 70, 'N', 'ANA', NULL)",
             })
            connection->Execute(QString::fromUtf8(sql));
        // The order dates are bound as parameters built from the fixed date rather than written as
        // literals, so they stay in step with it.
        connection->Execute("INSERT INTO pedido (CODPED, DATPED, DESPED, CODCLI) VALUES (100, :hoje, 0, 1), (101, :ontem, 0, 1)",
                            {{"hoje", today}, {"ontem", today.addDays(-1)}});
        // Order 100 (today) holds only product 1 and order 101 (yesterday) only product 2, so the
        // daily report should list just REPOE ATE MINIMO.
        connection->Execute("INSERT INTO pedidoprod (CODPED, CODPRO, qtdpro, PREPRO, TOTPRO) VALUES (100, 1, 2, 3, 6), (101, 2, 1, 3, 3)");
        // The program root points at the work folder before the seed templates are installed, so
        // they are written there; the missing-template test renames one of those files.
        home = workDir("home");
        zedmar::ProgramHome::setRoot(home);
        ASSERT_FALSE(TDMRel::installSeedTemplates().isEmpty());
    }

    // Deletes the shared connection and clears the pointer.
    static void TearDownTestSuite()
    {
        delete connection;
        connection = nullptr;
    }

    void SetUp() override
    {
        // A fresh module per test, so the preview hooks installed by capturePreviews start unset
        // for each test.
        rel = std::make_unique<TDMRel>(connection);
        // Pins "today" to the seeded date, so the daily filters pick order 100 whatever day the
        // suite runs.
        rel->today = [] { return QDate(2024, 3, 5); };
    }

    /// Every report of the module shows its pages to this instead of the screen.
    void capturePreviews()
    {
        // Report is taken by reference and its preview replaced, so every print lands in shown as
        // a copy of its pages; a report missing from this list would try to open a real preview
        // window.
        for (const char* name : {"PedidoVendaDiaria", "VendaRapidaDiaria", "Produto", "ChequeBaixado", "Cheque", "ProdSecaoGrupo",
                                 "Clientes", "ProdutoPorCusto", "ChequePredatado", "Funcionarios", "ProdutoPorCustoRep",
                                 "ProdutoPorCustoVenda", "Fornecedores", "ProdutoPrecoSemEstoque", "ProdutoCustoSemEstoque",
                                 "ProdSecaoGrupoSemQtd", "ProdutoPeso", "ProdutoExcel"})
            rel->report(QString::fromLatin1(name)).preview = [this](RenderedDocument& doc, QWidget*) { shown.push_back(doc); };
    }

    // Shared by all tests and set up once in SetUpTestSuite.
    static inline TADOConnection* connection = nullptr;
    static inline QString home;
    std::unique_ptr<TDMRel> rel;
    // The tests clear this before each print they check, so its size counts the previews of one
    // print.
    std::vector<RenderedDocument> shown;
};

} // namespace

TEST_F(DMRelTest, EveryReportHasItsBuiltInDesignAndEverySeedTemplateRoundTrips)
{
    for (const char* name : {"PedidoVendaDiaria", "ProdutoExcel", "Funcionarios", "MobileExportaCliente"})
        EXPECT_FALSE(rel->report(QString::fromLatin1(name)).layout.bands.isEmpty()) << name;
    // An unknown report name must raise PrintError rather than hand back an empty report.
    EXPECT_THROW(rel->report("NaoExiste"), PrintError);
    const QDir seeds(TDMRel::seedFolder());
    const QStringList files = seeds.entryList({"*.rtm"}, QDir::Files);
    // Every area adds its own built-in designs to this folder: none of today's may go missing.
    EXPECT_GE(files.size(), 42);
    // Every seed file must load into a blank Report without throwing, which shows the saved
    // designs read back.
    for (const QString& f : files) {
        Report r;
        ASSERT_NO_THROW(r.loadFromFile(seeds.filePath(f))) << f.toStdString();
    }
}

TEST_F(DMRelTest, EveryMenuReportPrintsOverTheSchema)
{
    capturePreviews();
    // A PrintError is recorded as a failure for that caption and the loop moves on, so one broken
    // report does not hide the others; every other caption must preview exactly once.
    for (const QString& caption : TDMRel::menuCaptions()) {
        shown.clear();
        try {
            EXPECT_TRUE(rel->printMenuItem(caption)) << caption.toStdString();
        } catch (const PrintError& e) {
            ADD_FAILURE() << caption.toStdString() << ": " << e.message().toStdString();
            continue;
        }
        EXPECT_EQ(shown.size(), 1u) << caption.toStdString();
    }
    // "Sobre" is not a report item, so the lookup throws.
    EXPECT_THROW(rel->printMenuItem("Sobre"), PrintError);
}

TEST_F(DMRelTest, DailyOrdersListOnlyTodaysItemsWithoutADialog)
{
    capturePreviews();
    // Completing with one preview and no search dialog installed shows the daily report filters on
    // the pinned date by itself.
    ASSERT_TRUE(rel->printMenuItem(QString::fromUtf8("Ped. de Venda &Diário")));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(printed(shown[0], "txtDespro"), QStringList{"REPOE ATE MINIMO"});
    // Only one row comes through: order 101 is dated the day before and is left out.
    EXPECT_EQ(printed(shown[0], "varRegistros"), QStringList{"1"});
}

TEST_F(DMRelTest, ReplenishmentFillsUpToTheMinimumOrTheMaximum)
{
    capturePreviews();
    ASSERT_TRUE(rel->printMenuItem(QString::fromUtf8("Lista de Preço para Reposição")));
    ASSERT_EQ(shown.size(), 1u);
    const RenderedDocument& doc = shown[0];
    // Ordered by stock, then description: A2 (4), A1 (4) ... A3 (12).
    EXPECT_EQ(printed(doc, "txtDespro"), (QStringList{"REPOE ATE MAXIMO", "REPOE ATE MINIMO", "ACIMA DO MINIMO"}));
    // Units below the minimum are min minus stock: A1 and A2 give 10 - 4 = 6, and A3 (12 over 10)
    // gives 0.
    EXPECT_EQ(printed(doc, "varAbaixoMin"), (QStringList{"6,000", "6,000", "0,000"}));
    // A2 refills to its maximum, 30 - 4 = 26. A1, whose maximum is 0, refills only to its minimum,
    // giving 6.
    EXPECT_EQ(printed(doc, "varReposicao"), (QStringList{"26,000", "6,000", "0,000"}));
    // Replenishment times cost (CUSPRO 2): 26 × 2 = 52 and 6 × 2 = 12.
    EXPECT_EQ(printed(doc, "varCustoRep"), (QStringList{"R$ 52,00", "R$ 12,00", "R$ 0,00"}));
    // The summary adds the replenishment column: 26 + 6 + 0 = 32.
    EXPECT_EQ(printed(doc, "varSoma8"), QStringList{"32,000"});

    shown.clear();
    // The below-minimum variant drops A3, whose stock of 12 is already over its minimum of 10.
    ASSERT_TRUE(rel->printMenuItem(QString::fromUtf8("Lista de Preço para Reposição (Produtos abaixo da Qtd. Mínima)")));
    EXPECT_EQ(printed(shown[0], "txtDespro"), (QStringList{"REPOE ATE MAXIMO", "REPOE ATE MINIMO"}));
}

TEST_F(DMRelTest, ChequeListByDueDateIsTitledByItsFirstRow)
{
    capturePreviews();
    // Filtering by due date over March keeps the cheques due on 20 and 25 March and leaves out the
    // one due on 25 April.
    ASSERT_TRUE(rel->printCheques("cheques2.rtm", "", "venche", QDate(2024, 3, 1), QDate(2024, 3, 31), "N"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(printed(shown[0], "lblTitulo"), QStringList{QString::fromUtf8("Cheques Pré-Datados")});
    EXPECT_EQ(printed(shown[0], "lblCol5"), QStringList{"Emissor"});
    EXPECT_EQ(printed(shown[0], "txtNumche"), (QStringList{"000101", "000102"}));
    EXPECT_EQ(printed(shown[0], "ppLabel6"), QStringList{"01/03/2024"});
    // Sum of the two March cheques: 100 + 250 = 350.
    EXPECT_EQ(printed(shown[0], "varSoma8"), QStringList{"R$ 350,00"});
    shown.clear();
    // With the customer argument "2", only that customer's cheque is left.
    ASSERT_TRUE(rel->printCheques("cheques2.rtm", "2", "venche", QDate(2024, 3, 1), QDate(2024, 3, 31), "N"));
    EXPECT_EQ(printed(shown[0], "txtNumche"), QStringList{"000102"});
}

TEST_F(DMRelTest, PhoneFilesCarryTheRightDocumentsForEachKindOfCustomer)
{
    // The export writes under the program root, which SetUpTestSuite pointed at the work folder.
    rel->exportMobileFiles();
    QFile f(home + "/Mobile/Clientes.txt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Records end in CR LF; SkipEmptyParts drops the empty piece after the last one.
    const QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
    // Customer 3 is marked 'N' for the phone and is left out.
    ASSERT_EQ(lines.size(), 2); // only customers marked for the phone
    // CODCLI 1-10, NOMCLI 11-85, RAZCLI 86-160, EMACLI 161-260, document 261-280, second document 281-305
    EXPECT_EQ(lines[0].mid(0, 10), "0000000001");
    // mid counts from zero, so the document field's columns 261–280 begin at offset 260; the
    // individual customer carries CPF here and RG in the second field.
    EXPECT_EQ(lines[0].mid(260, 20).trimmed(), "12345678909");
    EXPECT_EQ(lines[0].mid(280, 25).trimmed(), "MG123");
    // The company customer carries CNPJ and state registration in the same two fields.
    EXPECT_EQ(lines[1].mid(260, 20).trimmed(), "11222333000181");
    EXPECT_EQ(lines[1].mid(280, 25).trimmed(), "110042490114");
    EXPECT_TRUE(QFile::exists(home + "/Mobile/Produtos.txt"));
}

TEST_F(DMRelTest, MissingTemplateFailsWithTheFileErrorAndPrintsNothing)
{
    capturePreviews();
    // resolve turns the template path into the local file under the test root, which is then moved
    // aside.
    const QString local = zedmar::ProgramHome::resolve(TDMRel::templatePath("ProdutoPeso.rtm"));
    ASSERT_TRUE(QFile::rename(local, local + ".bak"));
    try {
        rel->printMenuItem("Lista de Produtos com Peso");
        // Reached only if no PrintError is thrown.
        ADD_FAILURE();
    } catch (const PrintError& e) {
        // The message names the template path as configured, not the resolved local file.
        EXPECT_EQ(e.message(), QString::fromUtf8("Arquivo não encontrado: c:\\Zedmar\\relatorios\\ProdutoPeso.rtm"));
    }
    // The template is restored before the last check, so a failure there still leaves the file for
    // later tests.
    QFile::rename(local + ".bak", local);
    EXPECT_TRUE(shown.empty());
}
