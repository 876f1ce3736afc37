// Templates over a real database: data views compiled to SQL on the shared connection, with
// the search fields the report forms set.

#include "PrintTestSupport.h"

#include "platform/core/Clock.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/print/DataSetRowSource.h"
#include "platform/print/PrintError.h"
#include "platform/print/Report.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace zedmar;
using namespace zedmar::print;

namespace {

// Shared fixture with one connection and one set of tables and rows for the whole suite, so every
// test reads the same data; the tests here only read it.
class DatabaseReports : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. Tables are dropped first, so a database left
    // over from an earlier run starts again from the same rows.
    static void SetUpTestSuite()
    {
        connection = new TADOConnection;
        connection->setConnectionString(zedmar::test::TestDatabase::instance().connectionString());
        connection->Open();
        // The schema statements are plain ASCII, so converting them from Latin-1 is enough.
        for (const char* sql : {
                 "DROP TABLE IF EXISTS receber, cliente, pedido, pedidoprod, produto, unidade, grupo, secao",
                 "CREATE TABLE cliente (CODCLI int auto_increment primary key, NOMCLI varchar(75))",
                 "CREATE TABLE receber (CODREC int auto_increment primary key, CODCLI int, EMIREC date, VLRREC float)",
                 "CREATE TABLE pedido (CODPED int primary key, DATPED date, DESPED float, CODCLI int)",
                 "CREATE TABLE pedidoprod (CODAUT int auto_increment primary key, CODPED int, CODPRO int, qtdpro float, PREPRO float, TOTPRO float)",
                 "CREATE TABLE unidade (CODUNI int auto_increment primary key, DESUNI char(40))",
                 "CREATE TABLE secao (CODSEC int auto_increment primary key, DESSEC char(20))",
                 "CREATE TABLE grupo (CODGRU int auto_increment primary key, DESGRU char(20), CODSEC int)",
                 "CREATE TABLE produto (CODPRO int auto_increment primary key, IDEPRO char(18), DESPRO varchar(120), CODUNI int,"
                 " CODGRU int, MARPRO varchar(35), QTDPRO float, PREPRO float, CUSPRO float, QTDEMBALAGEM float, INVISIVEL char(1))",
             })
            connection->Execute(QString::fromLatin1(sql));
        // These rows are converted from UTF-8 because a customer name has an accented letter.
        // Product 6 is the only one with INVISIVEL 'S', and the product reports and the phone
        // export leave it out. The receivables fall on both sides of each end of one month, so a
        // period filter can be checked at its edges.
        for (const char* sql : {
                 "INSERT INTO cliente (CODCLI, NOMCLI) VALUES (1, 'ANA COMÉRCIO'), (2, 'BETO LTDA')",
                 "INSERT INTO receber (CODREC, CODCLI, EMIREC, VLRREC) VALUES"
                 " (1, 1, '2024-02-29', 10), (2, 1, '2024-03-01', 20), (3, 2, '2024-03-15', 30),"
                 " (4, 1, '2024-03-31', 40), (5, 2, '2024-04-01', 50)",
                 "INSERT INTO unidade (CODUNI, DESUNI) VALUES (1, 'UN'), (2, 'CX')",
                 "INSERT INTO secao (CODSEC, DESSEC) VALUES (1, 'BEBIDAS'), (2, 'LIMPEZA')",
                 "INSERT INTO grupo (CODGRU, DESGRU, CODSEC) VALUES (10, 'REFRIGERANTES', 1), (11, 'SUCOS', 1), (20, 'SABOES', 2)",
                 "INSERT INTO produto (CODPRO, IDEPRO, DESPRO, CODUNI, CODGRU, MARPRO, QTDPRO, PREPRO, CUSPRO, QTDEMBALAGEM, INVISIVEL) VALUES"
                 " (1, 'R1', 'COLA 2L', 1, 10, 'MARCA A', 10, 7.5, 5.25, 6, 'N'),"
                 " (2, 'R2', 'GUARANA 2L', 1, 10, 'MARCA B', 4, 6.25, 4, 6, 'N'),"
                 " (3, 'S1', 'SUCO UVA 1L', 1, 11, 'MARCA C', 3, 9.9, 7, 12, 'N'),"
                 " (4, 'L1', 'SABAO EM PO', 2, 20, 'MARCA D', 2, 15, 11.5, 1, 'N'),"
                 " (5, 'L2', 'SABAO BARRA', 1, 20, 'MARCA E', 5, 2.5, 1.2, 5, 'N'),"
                 " (6, 'X9', 'FORA DE LINHA', 1, 20, 'MARCA F', 99, 1, 1, 1, 'S')",
             })
            connection->Execute(QString::fromUtf8(sql));
        // Today is the program clock's, frozen: a run across midnight sees one day.
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
        // Read after the clock is fixed, so the order dates follow the frozen day and not the
        // machine's.
        const QDate today = Clock::today();
        // Order 100 is today's and has DESPED -10; order 101 is yesterday's. Only 100 should reach
        // the daily sales report. The dates are bound as named parameters, not written into the
        // SQL.
        connection->Execute("INSERT INTO pedido (CODPED, DATPED, DESPED, CODCLI) VALUES (100, :hoje, -10, 1), (101, :ontem, 0, 2)",
                            {{"hoje", today}, {"ontem", today.addDays(-1)}});
        // Order 100 holds products 1 and 3 and order 101 holds product 2, so a correct date filter
        // shows COLA and SUCO and never GUARANA.
        connection->Execute("INSERT INTO pedidoprod (CODPED, CODPRO, qtdpro, PREPRO, TOTPRO) VALUES"
                            " (100, 1, 2, 7.5, 15), (100, 3, 1, 9.9, 9.9), (101, 2, 3, 6.25, 18.75)");
    }

    // Restores the real clock before other suites run and frees the shared connection; the pointer
    // is reset so nothing is left pointing at the deleted object.
    static void TearDownTestSuite()
    {
        Clock::reset();
        delete connection;
        connection = nullptr;
    }

    // Loads a template from the test data folder and binds it to the shared connection; the print
    // time is fixed so printed timestamps can be compared as text.
    static Report load(const QString& name)
    {
        Report r;
        r.loadFromFile(printtest::dataDir() + "/templates/" + name);
        r.setConnection(connection);
        r.printTime = QDateTime(QDate(2024, 3, 5), QTime(14, 30, 0));
        return r;
    }

    // Created in SetUpTestSuite and deleted in TearDownTestSuite; being inline static, it needs no
    // separate definition.
    static inline TADOConnection* connection = nullptr;
};

} // namespace

// Customer 1's receivables inside the period are rows 2 and 4 (20 + 40 = R$ 60,00). Row 1 falls
// the day before the start and row 5 the day after the end, while rows 2 and 4 sit on the start
// and end days. So both ends are inclusive and nothing outside them passes.
TEST_F(DatabaseReports, ReceivablesBetweenTwoDatesListExactlyThatPeriodAndShowAllDropsTheCustomer)
{
    Report r = load("ReceberCliente.rtm");
    // With no search dialog, the criteria set below are used as they are.
    r.showAutoSearchDialog = false;
    // A period is written as start and end separated by a comma, each in day/month/year order.
    r.autoSearchField("emirec").searchExpression = "01/03/2024,31/03/2024";
    r.autoSearchField("codcli").searchExpression = "1";
    // A title label filled by hand; the title band must show its text.
    r.component("ppLabel258").text = "01/03/2024";
    RenderedDocument doc = r.render();
    // Takes the first text of each detail record, which in this template is the zero-padded
    // receivable code.
    auto codes = [](const RenderedDocument& d) {
        QStringList out;
        for (const BandRecord& rec : d.records)
            if (rec.kind == BandKind::Detail)
                out << rec.texts[0].text;
        return out;
    };
    EXPECT_EQ(codes(doc), (QStringList{"000002", "000004"}));
    EXPECT_EQ(doc.texts(BandKind::Summary), (QStringList{"Registros:", "2", "R$ 60,00"}));
    EXPECT_TRUE(doc.texts(BandKind::Title).contains("01/03/2024"));

    // Once every customer is allowed, row 3 of customer 2 joins the list while the period still
    // applies.
    r.autoSearchField("codcli").showAllValues = true;
    doc = r.render();
    EXPECT_EQ(codes(doc), (QStringList{"000002", "000003", "000004"}));

    // A criterion's text is a value, never SQL.
    r.autoSearchField("codcli").showAllValues = false;
    // The text tries to close a quoted value and add a test that is always true; bound as a value,
    // it matches no customer and the list comes out empty.
    r.autoSearchField("codcli").searchExpression = "x\" OR \"1\"=\"1";
    EXPECT_TRUE(codes(r.render()).isEmpty());

    // A start after the end finds nothing; it is not refused.
    r.autoSearchField("codcli").showAllValues = true;
    // The customer filter is off, so an empty list here comes only from the reversed period.
    r.autoSearchField("emirec").searchExpression = "31/03/2024,01/03/2024";
    EXPECT_TRUE(codes(r.render()).isEmpty());
}

// Only today's order prints. Each line total is the item total less the order's 10 percent: 15 ×
// 0.9 = 13.50 and 9.90 × 0.9 = 8.91. The summary adds quantities 2 + 1 = 3, prices 7.50 + 9.90 =
// 17.40 and totals 13.50 + 8.91 = 22.41.
TEST_F(DatabaseReports, DailySalesOrdersPrintOnlyTodaysItems)
{
    const QString dir = printtest::workDir("pedido-diario");
    Report r = load("PedidoVendaDiaria.rtm");
    r.showAutoSearchDialog = false;
    // The criterion is the frozen day, in the day/month/year form the search fields take.
    r.autoSearchField("datped").searchExpression = Clock::today().toString("dd/MM/yyyy");
    r.output.device = OutputSettings::Device::Pdf;
    r.output.fileName = dir + "/PedidoVendaDiaria.pdf";
    // Prints to PDF first, then renders again with the same criteria to check the bands.
    ASSERT_TRUE(r.print());
    const RenderedDocument doc = r.render();
    EXPECT_EQ(doc.texts(BandKind::Detail),
              (QStringList{"R1", "COLA 2L", "UN", "2,000", "R$ 7,50", "-10,00", "R$ 13,50",
                           "S1", "SUCO UVA 1L", "UN", "1,000", "R$ 9,90", "-10,00", "R$ 8,91"}));
    EXPECT_EQ(doc.texts(BandKind::Summary), (QStringList{"Registros:", "2", "3,000", "R$ 17,40", "R$ 22,41"}));
    // The PDF text is checked only when pdftotext is installed; the timestamp in it is the
    // printTime set by load.
    if (printtest::haveTool("pdftotext")) {
        const QString text = printtest::pdfText(r.output.fileName);
        EXPECT_TRUE(text.contains("COLA 2L"));
        EXPECT_FALSE(text.contains("GUARANA"));
        EXPECT_TRUE(text.contains("05/03/2024 14:30:00"));
    }
}

// The template path points into an empty work folder, so the file does not exist.
TEST_F(DatabaseReports, MissingTemplateGivesTheFileErrorAndNoOutput)
{
    const QString dir = printtest::workDir("sem-modelo");
    Report r;
    r.output.device = OutputSettings::Device::Pdf;
    r.output.fileName = dir + "/saida.pdf";
    // The error must come from loading or printing; reaching FAIL means neither threw.
    try {
        r.loadFromFile(dir + "/relatorios/PedidoVendaDiaria.rtm");
        r.print();
        FAIL();
    } catch (const PrintError& e) {
        EXPECT_TRUE(e.message().startsWith(QString::fromUtf8("Arquivo não encontrado: ")));
        EXPECT_TRUE(e.message().endsWith("PedidoVendaDiaria.rtm"));
    }
    // A failed run writes no output file.
    EXPECT_FALSE(QFile::exists(dir + "/saida.pdf"));
    Report loaded = load("PedidoVendaDiaria.rtm");
    // Asking for a search field the template does not have throws instead of creating one.
    EXPECT_THROW(loaded.autoSearchField("datven"), PrintError);
}

// Needs both poppler tools, since the check reads the PDF text and also keeps a page image.
TEST_F(DatabaseReports, ProductsBySectionAndGroupToPdf)
{
    if (!printtest::haveTool("pdftotext") || !printtest::haveTool("pdftoppm"))
        GTEST_SKIP() << "poppler-utils missing";
    const QString dir = printtest::workDir("prod-secao-grupo");
    Report r = load("ProdSecaoGrupo.rtm");
    r.output.device = OutputSettings::Device::Pdf;
    r.output.fileName = dir + "/ProdSecaoGrupo.pdf";
    ASSERT_TRUE(r.print());
    const QString text = printtest::pdfText(r.output.fileName);
    // Blank lines are dropped and inner whitespace is collapsed, so each line compares as
    // single-spaced text.
    QStringList lines;
    for (const QString& line : text.split('\n'))
        if (!line.trimmed().isEmpty())
            lines << line.simplified();
    // Sections and groups in order, each group's sums under its own rows.
    const QStringList expected{"BEBIDAS", ">REFRIGERANTES", "R1 COLA 2L UN MARCA A 10,000 R$ 7,50",
                               "R2 GUARANA 2L UN MARCA B 4,000 R$ 6,25", "14,000 R$ 100,00", ">SUCOS",
                               "S1 SUCO UVA 1L UN MARCA C 3,000 R$ 9,90", "3,000 R$ 29,70", "LIMPEZA", ">SABOES",
                               "L2 SABAO BARRA UN MARCA E 5,000 R$ 2,50", "L1 SABAO EM PO CX MARCA D 2,000 R$ 15,00",
                               "7,000 R$ 42,50"};
    // Walks the lines once and moves to the next expected entry when a line starts with it, so the
    // entries must appear in this order, with other lines allowed between them. The group sums: 10
    // + 4 = 14 units worth 10 × 7.50 + 4 × 6.25 = R$ 100,00; 3 × 9.90 = R$ 29,70; 5 × 2.50 + 2 ×
    // 15.00 = R$ 42,50.
    int at = 0;
    for (const QString& line : lines)
        if (at < expected.size() && line.startsWith(expected[at]))
            ++at;
    // On failure, value(at) names the first entry not found, and the whole text is printed.
    EXPECT_EQ(at, expected.size()) << "missing from: " << expected.value(at).toStdString() << "\n"
                                   << text.toStdString();
    // The hidden product must be absent, and the short date form comes from the fixed print time.
    EXPECT_FALSE(text.contains("FORA DE LINHA"));
    EXPECT_TRUE(text.contains("05/03/24"));
    // The page image stays in the test output to be looked at.
    printtest::run("pdftoppm", {"-r", "72", "-png", r.output.fileName, dir + "/ProdSecaoGrupo"});
    EXPECT_TRUE(QFile::exists(dir + "/ProdSecaoGrupo-1.png"));
}

TEST_F(DatabaseReports, PhoneProductFileHasEachFieldAtItsPosition)
{
    const QString dir = printtest::workDir("mobile");
    Report r = load("MobileExportaProduto.rtm");
    // No device is set; the output is a text file under a Mobile folder.
    r.output.fileName = dir + "/Mobile/Produtos.txt";
    ASSERT_TRUE(r.print());
    QFile f(r.output.fileName);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
    // Six products minus the hidden one.
    ASSERT_EQ(lines.size(), 5); // the hidden product is not sent
    // Positions are 1-based, while mid counts from 0, hence start - 1.
    auto field = [](const QString& line, int start, int length) { return line.mid(start - 1, length); };
    const QString& first = lines[0];
    // Record width: 10 + 120 + 10 + 12 + 12 + 12 + 12 + 18 + 20 = 226.
    EXPECT_EQ(first.size(), 226);
    // Product 1's fields in order: zero-padded code, description, unit, package quantity 6, price,
    // stock quantity 10, cost, IDEPRO and group description. The text fields are padded with
    // spaces.
    EXPECT_EQ(field(first, 1, 10), "0000000001");
    EXPECT_EQ(field(first, 11, 120).trimmed(), "COLA 2L");
    EXPECT_EQ(field(first, 131, 10).trimmed(), "UN");
    EXPECT_EQ(field(first, 141, 12).trimmed(), "6,000");
    EXPECT_EQ(field(first, 153, 12).trimmed(), "7,50");
    EXPECT_EQ(field(first, 165, 12).trimmed(), "10,000");
    EXPECT_EQ(field(first, 177, 12).trimmed(), "5,25");
    EXPECT_EQ(field(first, 189, 18).trimmed(), "R1");
    EXPECT_EQ(field(first, 207, 20).trimmed(), "REFRIGERANTES");
    // The fourth line is product 4, whose unit is CX, so each product gets its own unit.
    EXPECT_EQ(field(lines[3], 1, 10), "0000000004");
    EXPECT_EQ(field(lines[3], 131, 10).trimmed(), "CX");
}

TEST_F(DatabaseReports, DataSetHandedOverPrintsWhatItHolds)
{
    // A query opened by the caller, handed to the report as an external pipeline.
    TADOQuery cheques(nullptr, connection);
    cheques.SQL.setText("select receber.CODREC, receber.VLRREC, cliente.NOMCLI from receber"
                        " inner join cliente on cliente.CODCLI = receber.CODCLI where receber.CODCLI = 2 order by CODREC");
    cheques.Open();
    // Moves the cursor to the last row, to check that the report leaves it where it found it.
    cheques.Last();
    const int position = cheques.RecNo();
    Report r;
    // Declared external, so the report uses the source set below and not one of its own.
    r.externalPipelines << "DBCheque";
    r.layout.pipeline = "DBCheque";
    r.layout.addBand(BandKind::Detail, 5).components << makeDataText("txtCod", QRectF(0, 0, 20, 5), "CODREC")
                                                     << makeDataText("txtNome", QRectF(20, 0, 60, 5), "NOMCLI");
    r.setPipeline("DBCheque", std::make_shared<DataSetRowSource>(&cheques));
    // Customer 2 has receivables 3 and 5. Both print even though the cursor sat on the last row,
    // so the source is read from the first row.
    EXPECT_EQ(r.render().texts(BandKind::Detail), (QStringList{"3", "BETO LTDA", "5", "BETO LTDA"}));
    // After the render, the cursor is back on the row it was on before.
    EXPECT_EQ(cheques.RecNo(), position);
}
