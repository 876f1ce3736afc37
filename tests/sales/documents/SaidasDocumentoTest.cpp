// The prints shared by service orders and quotes, on the real database: the e-mail PDF of each
// kind on A4 in the export folder, the roll without prices and without the "X" and "=" signs,
// the margins that apply only with the top one, the alphabetical items.

#include "sales/documents/SaidasDocumento.h"

#include "data/Schema.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOConnection.h"
#include "platform/print/RenderedDocument.h"
#include "platform/print/Report.h"
#include "reports/PrintedTexts.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace zedmar;
using namespace zedmar::documentos;

// Lets googletest show a QString in a failed comparison as its text between quotes instead of raw
// bytes.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Builds the print request with the defaults most tests keep: values shown, items in stored order,
// the template's own paper and an empty margin key. Only the margin test fills the last two.
Impressao impressao(const char* modelo, qint64 codigo, bool semValores = false, bool alfabetica = false,
                    std::optional<QSizeF> papel = std::nullopt, const QString& margens = {})
{
    Impressao i;
    i.modelo = QString::fromLatin1(modelo);
    i.codigo = codigo;
    i.semValores = semValores;
    i.ordemAlfabetica = alfabetica;
    i.papel = papel;
    i.margens = margens;
    return i;
}

// Runs a command-line PDF tool and returns its standard output. pdftotext gets "-layout" and "-"
// so the page text comes on stdout; any other program gets only the file path. After at most 30
// seconds it reads whatever came out, so a missing or hung tool gives empty or partial text and
// the checks that follow fail.
QString pdf(const QString& programa, const QString& arquivo)
{
    QProcess p;
    p.start(programa, programa == QLatin1String("pdftotext") ? QStringList{QStringLiteral("-layout"), arquivo, QStringLiteral("-")}
                                                             : QStringList{arquivo});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class SaidasDocumento : public ::testing::Test {
protected:
    // One connection serves the whole suite, and the tables are emptied first so the codes 7, 12
    // and 3 cannot clash with earlier runs. Service order 3 and quote 12 share the same two items,
    // 2 × 25.75 = 51.5 and 4 × 2.5 = 10, total 61.5. ZINCO PLACA goes in first, so the stored
    // order is the reverse of the alphabetical one. The products carry the locations A1 and B2
    // that the picking-list templates print.
    static void SetUpTestSuite()
    {
        conn_ = new TADOConnection;
        conn_->setConnectionString(test::TestDatabase::instance().connectionString());
        conn_->Open();
        SchemaUpdater(*conn_).update();
        for (const char* t : {"orcamento", "orcamentoprod", "os", "osprod", "cliente", "vendedor", "funcionario", "produto"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        exec("insert into cliente (CODCLI, NOMCLI) values (7, 'MARIA DA SILVA')");
        exec("insert into vendedor (CODVEN, NOMVEN) values (1, 'CARLOS')");
        exec("insert into funcionario (CODFUN, NOMFUN) values (1, 'TECNICO UM')");
        exec("insert into produto (CODPRO, IDEPRO, DESPRO, PARTILEIRA) values (1, 'ZZ01', 'ZINCO PLACA', 'A1'), "
             "(2, 'AR01', 'ARRUELA LISA', 'B2')");
        exec("insert into orcamento (CODORC, DATORC, CODVEN, CODCLI, VLRORC) values (12, '2026-12-14', 1, 7, 61.5)");
        exec("insert into orcamentoprod (CODORC, CODPRO, QTDPRO, PREPRO, TOTPRO) values (12, 1, 2, 25.75, 51.5), (12, 2, 4, 2.5, 10)");
        exec("insert into os (CODOS, EMIOS, CODFUN, CODCLI, VLROS) values (3, '2026-12-14', 1, 7, 61.5)");
        exec("insert into osprod (CODOS, CODPRO, QTDPRO, PREPRO, TOTPRO) values (3, 1, 2, 25.75, 51.5), (3, 2, 4, 2.5, 10)");
    }
    static void TearDownTestSuite()
    {
        delete conn_;
        conn_ = nullptr;
    }
    // Removes the printer settings file before each test, so margins written by one test cannot
    // change the paper of another.
    void SetUp() override { QFile::remove(ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\ConfigImp.ini"))); }
    static void exec(const QString& sql) { test::exec(*conn_, sql); }
    static void exec(const char* sql) { exec(QString::fromUtf8(sql)); }
    static inline TADOConnection* conn_ = nullptr;
};

} // namespace

TEST_F(SaidasDocumento, EmailPdfOfEachKindOnA4InTheExportFolder)
{
    struct Caso {
        const Impressos& tipo;
        const char* modelo;
        qint64 codigo;
        const char* arquivo;
    };
    // Both kinds go through the same export. The file name joins the kind with the document code,
    // and the folder must be named "exportado" in any letter case.
    for (const Caso& c : {Caso{ImpressosOS(), "os.rtm", 3, "OS_3.pdf"}, Caso{ImpressosOrcamento(), "Orcamento.rtm", 12, "Orcamento_12.pdf"}}) {
        const QString arquivo = ExportaPdf(c.tipo, impressao(c.modelo, c.codigo), conn_, nullptr);
        EXPECT_EQ(QFileInfo(arquivo).fileName(), QString::fromLatin1(c.arquivo));
        EXPECT_EQ(QFileInfo(arquivo).dir().dirName().toLower(), QStringLiteral("exportado"));
        const QString texto = pdf(QStringLiteral("pdftotext"), arquivo);
        EXPECT_TRUE(texto.contains(QStringLiteral("ZINCO PLACA"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("MARIA DA SILVA"))) << texto.toStdString();
        // "25,75" is the first item's unit price with a decimal comma, which shows that prices
        // print and not only names.
        EXPECT_TRUE(texto.contains(QStringLiteral("25,75"))) << texto.toStdString();
        // 8.2677 × 11.6929 in = 595.27 × 841.89 pt
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(pdf(QStringLiteral("pdfinfo"), arquivo));
        ASSERT_TRUE(m.hasMatch());
        // Half a point of slack covers the rounding in the size pdfinfo reports.
        EXPECT_NEAR(m.captured(1).toDouble(), 595.27, 0.5);
        EXPECT_NEAR(m.captured(2).toDouble(), 841.89, 0.5);
    }
}

TEST_F(SaidasDocumento, RollWithoutPricesHidesTotalsAndSigns)
{
    // The same roll prints with and without values. The item names always print in stored order,
    // while each of the six price, sign and column-title elements prints exactly when semValores
    // is false.
    for (bool semValores : {false, true}) {
        print::Report r;
        Prepara(r, ImpressosOS(), impressao("os3.rtm", 3, semValores), conn_);
        const print::RenderedDocument doc = r.render();
        EXPECT_EQ(test::printed(doc, QStringLiteral("txtDespro")), (QStringList{"ZINCO PLACA", "ARRUELA LISA"}));
        for (const char* nome : {"txtPrepro", "txtTotpro", "lblX", "lblIgual", "lblCol3", "lblCol4"})
            EXPECT_EQ(test::printed(doc, QLatin1String(nome)).isEmpty(), semValores) << nome << semValores;
    }
}

TEST_F(SaidasDocumento, MarginsApplyOnlyWithTheTopOneAndItemsMayBeAlphabetical)
{
    TIniFile ini(QStringLiteral("c:\\Zedmar\\ConfigImp.ini"));
    for (const char* k : {"OSA4INF", "OSA4ESQ", "OSA4DIR"})
        ini.WriteString(QStringLiteral("CONFIGURACOES"), QLatin1String(k), QStringLiteral("0,5"));
    ini.WriteString(QStringLiteral("CONFIGURACOES"), QStringLiteral("OSA4BOB"), QStringLiteral("8"));
    // Bottom, left and right margins and the OSA4BOB width are written with a decimal comma. With
    // no top margin, LeMargens yields nothing, so the page keeps A4's 8.2677 in, about 210 mm.
    EXPECT_FALSE(LeMargens(QStringLiteral("OSA4")));
    print::Report sem;
    Prepara(sem, ImpressosOS(), impressao("os.rtm", 3, false, false, kA4Polegadas, QStringLiteral("OSA4")), conn_);
    EXPECT_NEAR(sem.layout.page.paper.width(), 8.2677 * 25.4, 0.01);

    ini.WriteString(QStringLiteral("CONFIGURACOES"), QStringLiteral("OSA4SUP"), QStringLiteral("0,25"));
    // Once OSA4SUP exists the margins are read, with "0,25" becoming 0.25. The paper width then
    // follows the 8 in of OSA4BOB: 8 × 25.4 = 203.2 mm.
    const std::optional<Margens> m = LeMargens(QStringLiteral("OSA4"));
    ASSERT_TRUE(m);
    EXPECT_DOUBLE_EQ(m->superior, 0.25);
    EXPECT_DOUBLE_EQ(m->esquerda, 0.5);
    print::Report com;
    Prepara(com, ImpressosOS(), impressao("os.rtm", 3, false, false, kA4Polegadas, QStringLiteral("OSA4")), conn_);
    EXPECT_NEAR(com.layout.page.paper.width(), 8 * 25.4, 0.01);

    print::Report alfabetica;
    Prepara(alfabetica, ImpressosOrcamento(), impressao("Orcamento.rtm", 12, false, true), conn_);
    // With ordemAlfabetica the quote's items come sorted by description, ARRUELA before ZINCO, the
    // reverse of their stored order.
    EXPECT_EQ(test::printed(alfabetica.render(), QStringLiteral("txtDespro")), (QStringList{"ARRUELA LISA", "ZINCO PLACA"}));
}

TEST_F(SaidasDocumento, EachTemplatePrintsTheDocumentsItemsWithPricesOrLocations)
{
    struct Caso {
        const Impressos& tipo;
        const char* modelo;
        qint64 codigo;
        bool precos;   ///< prices and totals
        bool sinais;   ///< the roll's "X" and "="
        bool locais;   ///< the picking list's locations
    };
    const Caso casos[] = {
        {ImpressosOS(), "os.rtm", 3, true, false, false},
        {ImpressosOS(), "os2.rtm", 3, true, false, false},
        {ImpressosOS(), "os3.rtm", 3, true, true, false},
        {ImpressosOrcamento(), "Orcamento.rtm", 12, true, false, false},
        {ImpressosOrcamento(), "Orcamento3.rtm", 12, true, true, false},
        {ImpressosOrcamento(), "Orcamento4.rtm", 12, false, false, true},
        {ImpressosOrcamento(), "Orcamento5.rtm", 12, false, false, true},
    };
    // Every template must print both item names in stored order. Two price texts and two "X" signs
    // mean one per item, and the location column must list A1 and B2 only on the picking lists.
    for (const Caso& c : casos) {
        print::Report r;
        Prepara(r, c.tipo, impressao(c.modelo, c.codigo), conn_);
        const print::RenderedDocument doc = r.render();
        EXPECT_EQ(test::printed(doc, QStringLiteral("txtDespro")), (QStringList{"ZINCO PLACA", "ARRUELA LISA"})) << c.modelo;
        EXPECT_EQ(test::printed(doc, QStringLiteral("txtPrepro")).size(), c.precos ? 2 : 0) << c.modelo;
        EXPECT_EQ(test::printed(doc, QStringLiteral("lblX")).size(), c.sinais ? 2 : 0) << c.modelo;
        EXPECT_EQ(test::printed(doc, QStringLiteral("txtLocal")), (c.locais ? QStringList{"A1", "B2"} : QStringList{})) << c.modelo;
    }
}
