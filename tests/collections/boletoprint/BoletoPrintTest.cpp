/*
 * Exercises the boleto print component end to end. Each test fills titles through the fixture,
 * exports them in one or more layouts, and reads the result back as text, page counts or decoded
 * barcodes and QR codes. Results are compared with what the bank itself computes or with golden
 * texts kept beside the tests. The layouts table drives the loop tests with each layout's page
 * count and number of titles per first page. The remaining tests cover the component itself:
 * export file names, mail, refusals and restored settings, logos, margins, computed row fields and
 * the preview dialog.
 */
#include "BoletoPrintSupport.h"

#include "collections/boletoprint/BoletoValues.h"
#include "collections/pix/BRCode.h"
#include "platform/core/ProgramHome.h"
#include "platform/net/TestSmtpServer.h"
#include "platform/net/ZERuMail.h"
#include "platform/print/PreviewDialog.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QSet>
#include <QTimer>

using namespace zedmar;
using namespace boletotest;

namespace {

// pagesForFive and titlesOnFirst encode how densely a layout packs titles. For example, the carnê
// holds three titles on the first page, so five titles take two pages.
struct LayoutCase {
    TZERuBolLayOut layout;
    const char* name;
    int pagesForFive;  ///< pages for the fixture's five titles
    int titlesOnFirst; ///< titles on the first page
};

// name serves as the trace label and as the stem of both the output file and the golden file, so
// renaming an entry also changes which golden file is read.
const LayoutCase layouts[] = {
    {TZERuBolLayOut::lPadrao, "padrao", 5, 1},
    {TZERuBolLayOut::lPadraoEntrega, "padrao-entrega", 5, 1},
    {TZERuBolLayOut::lPadraoEntrega2, "padrao-entrega2", 5, 1},
    {TZERuBolLayOut::lPadraoPIX, "padrao-pix", 5, 1},
    {TZERuBolLayOut::lCarne, "carne", 2, 3},
    {TZERuBolLayOut::lReciboTopo, "recibo-topo", 3, 2},
    {TZERuBolLayOut::lFaturaDetal, "fatura-detalhada", 5, 1},
    {TZERuBolLayOut::lPrestaServicos, "servicos", 5, 1},
    {TZERuBolLayOut::lTermica80mm, "termica", 5, 1},
    {TZERuBolLayOut::lCarneA5, "carne-a5", 5, 1},
};

// Keeps only symbols of one type and strips that type. For example, "I2/5:<digits>" with prefix
// "I2/5:" gives the digits alone.
QStringList withPrefix(const QStringList& symbols, const QString& prefix)
{
    QStringList out;
    for (const QString& s : symbols)
        if (s.startsWith(prefix))
            out << s.mid(prefix.size());
    return out;
}

QString readFile(const QString& name)
{
    QFile f(name);
    // A missing or unreadable file reads as an empty string, so a missing golden makes the
    // comparison fail and writes the new text out.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

/// The page's text compared with the golden text beside the tests; a text that differs is
/// written to the work folder for review.
void expectGolden(const QString& text, const QString& name, const QString& workDir)
{
    const QString golden = dataDir() + QStringLiteral("/golden/") + name + QStringLiteral(".txt");
    const QString expected = readFile(golden);
    // A differing text is saved to the work folder, where it can be diffed against the golden or
    // copied over it.
    if (text != expected) {
        QFile out(workDir + u'/' + name + QStringLiteral(".txt"));
        if (out.open(QIODevice::WriteOnly))
            out.write(text.toUtf8());
        ADD_FAILURE() << "the text of " << name.toStdString() << " differs from " << golden.toStdString() << "; written to "
                      << out.fileName().toStdString();
    }
}

/// A locale for the length of a test.
struct DefaultLocale {
    // former is initialised before the constructor body runs, so it holds the previous default.
    // The destructor restores that locale even when a failing assertion ends the test early.
    QLocale former;
    explicit DefaultLocale(const QLocale& l) { QLocale::setDefault(l); }
    ~DefaultLocale() { QLocale::setDefault(former); }
};

} // namespace

// --- the layouts ---------------------------------------------------------------------------

TEST_F(BoletoPrint, EveryLayoutPrintsEveryTitleWithBarcodesThatDecodeToTheTitlesAndTheBanksDigitableLines)
{
    if (!haveTools())
        GTEST_SKIP() << "poppler-utils and zbar-tools are needed";
    addTitles();
    // Every title gets the same EMV text so the PIX layouts have a code to print.
    for (int i = 0; i < 5; ++i)
        boleto.ListadeBoletos()[i].PixQRCode().Emv = pixEmv();
    for (const LayoutCase& c : layouts) {
        const QString name = QString::fromLatin1(c.name);
        SCOPED_TRACE(c.name);
        const QString file = pdf(c.layout, name);
        // Each layout must spread the five titles over its expected number of pages, and every
        // title's digitable line must appear somewhere in the text.
        EXPECT_EQ(pdfPages(file), c.pagesForFive);
        const QString text = pdfText(file);
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(text.contains(lineOf(i))) << lineOf(i).toStdString();
        // The first page, kept in the test output to be looked at, and its barcodes.
        const QStringList read = symbols(pageImage(file, 1, dir + u'/' + name));
        // Only the first page is rendered, so only the first titlesOnFirst barcodes can be on it.
        QStringList expected;
        for (int i = 0; i < c.titlesOnFirst; ++i)
            expected << barcodeOf(i);
        // Both lists are sorted so the check does not depend on the order in which zbarimg reports
        // the symbols.
        QStringList bars = withPrefix(read, QStringLiteral("I2/5:"));
        bars.sort();
        expected.sort();
        EXPECT_EQ(bars, expected);
        // Bradesco's number box must appear in every layout.
        EXPECT_TRUE(text.contains(QStringLiteral("237-2")));
        // The page's text, as a customer reads it.
        expectGolden(pdfText(file).split(u'\f').first(), name, dir);
    }
}

TEST_F(BoletoPrint, IndividualTitleIndexPrintsOnlyThatTitleOnOnePage)
{
    if (!haveTools())
        GTEST_SKIP() << "poppler-utils and zbar-tools are needed";
    addTitles();
    // Index 2 is the third title. Its digitable line must be the only one on each layout's single
    // page.
    fc.IndividualTitleIndex = 2;
    fc.CalcularNomeArquivoPDFIndividual = false;
    for (const LayoutCase& c : layouts) {
        SCOPED_TRACE(c.name);
        const QString file = pdf(c.layout, QString::fromLatin1(c.name));
        EXPECT_EQ(pdfPages(file), 1);
        const QString text = pdfText(file);
        EXPECT_TRUE(text.contains(lineOf(2)));
        EXPECT_FALSE(text.contains(lineOf(1)) || text.contains(lineOf(3)) || text.contains(lineOf(0)));
    }
    // Every page of the standard layout carries its own title's barcode.
    fc.IndividualTitleIndex = -1;
    // Back to printing every title. Each of the five pages must decode to exactly its own title's
    // barcode; 150 dpi keeps the rendered images smaller.
    const QString file = pdf(TZERuBolLayOut::lFatura, QStringLiteral("fatura"));
    ASSERT_EQ(pdfPages(file), 5);
    for (int page = 1; page <= 5; ++page)
        EXPECT_EQ(withPrefix(symbols(pageImage(file, page, dir + QStringLiteral("/fatura"), 150)), QStringLiteral("I2/5:")),
                  QStringList{barcodeOf(page - 1)});
}

TEST_F(BoletoPrint, PixCodeOnlyInThePixBlockNoneWithoutEmvTextNoneOnTheThermalRoll)
{
    if (!haveTools())
        GTEST_SKIP() << "poppler-utils and zbar-tools are needed";
    addTitles(2);
    boleto.ListadeBoletos()[0].PixQRCode().Emv = pixEmv();
    // Only the first title has EMV text, and printing it alone gives a one-page PDF to scan.
    fc.IndividualTitleIndex = 0;
    fc.CalcularNomeArquivoPDFIndividual = false;

    // lPadraoPIX: one QR code, in the PIX block above the receipt.
    const QString image = pageImage(pdf(TZERuBolLayOut::lPadraoPIX, QStringLiteral("pix")), 1, dir + QStringLiteral("/pix"));
    const QStringList codes = withPrefix(symbols(image), QStringLiteral("QR-Code:"));
    ASSERT_EQ(codes.size(), 1);
    EXPECT_EQ(codes[0], pixEmv());
    TZERuBRCode parsed;
    parsed.SetAsString(codes[0]); // throws on a wrong CRC or field
    EXPECT_EQ(parsed.URL(), QStringLiteral("pix.example.com/qr/v2/abc"));
    // The last four characters must be the CRC of everything before them.
    EXPECT_EQ(PixCRC16(codes[0].chopped(4)), codes[0].right(4));
    // It lies in the PIX block, the top 54.2 mm of the page.
    const QString file = dir + QStringLiteral("/pix.pdf");
    // Renders only the top band of the page: 54.2 mm at 200 dpi is int(54.2 / 25.4 * 200) = 426
    // pixels high and 1700 wide. A code found in that image therefore lies in the PIX block.
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-singlefile"),
                                     QStringLiteral("-H"), QString::number(int(54.2 / 25.4 * 200)), QStringLiteral("-W"), QStringLiteral("1700"),
                                     file, dir + QStringLiteral("/pix-bloco")});
    EXPECT_EQ(withPrefix(symbols(dir + QStringLiteral("/pix-bloco.png")), QStringLiteral("QR-Code:")), QStringList{pixEmv()});

    // The standard variants print it in the compensation section; the thermal roll never.
    EXPECT_EQ(withPrefix(symbols(pageImage(pdf(TZERuBolLayOut::lPadrao, QStringLiteral("padrao")), 1, dir + QStringLiteral("/padrao"))),
                         QStringLiteral("QR-Code:")),
              QStringList{pixEmv()});
    EXPECT_TRUE(withPrefix(symbols(pageImage(pdf(TZERuBolLayOut::lTermica80mm, QStringLiteral("termica")), 1, dir + QStringLiteral("/termica"))),
                           QStringLiteral("QR-Code:"))
                    .isEmpty());

    // A title without EMV text: no QR code, no copy-and-paste caption.
    fc.IndividualTitleIndex = 1;
    // The second title has no EMV text, so none of these layouts may draw a QR code or print the
    // PIX caption.
    for (TZERuBolLayOut layout : {TZERuBolLayOut::lPadraoPIX, TZERuBolLayOut::lPadrao, TZERuBolLayOut::lCarne}) {
        const QString file = pdf(layout, QStringLiteral("sem-pix"));
        EXPECT_TRUE(withPrefix(symbols(pageImage(file, 1, dir + QStringLiteral("/sem-pix"), 150)), QStringLiteral("QR-Code:")).isEmpty());
        EXPECT_FALSE(pdfText(file).contains(QStringLiteral("Pague esta cobrança com PIX")));
    }
}

TEST_F(BoletoPrint, AmountsHaveBrazilianSeparatorsExceptOnTheServicesLayout)
{
    if (!haveTools())
        GTEST_SKIP() << "poppler-utils is needed";
    addTitles(1);
    for (const char* locale : {"en_US", "pt_BR"}) {
        SCOPED_TRACE(locale);
        DefaultLocale l{QLocale(QString::fromLatin1(locale))};
        // point is true under en_US and false under pt_BR.
        const bool point = QLocale().decimalPoint() == QStringLiteral(".");
        for (const LayoutCase& c : layouts) {
            SCOPED_TRACE(c.name);
            const QString text = pdfText(pdf(c.layout, QString::fromLatin1(c.name)));
            // Only the services layout under a point-decimal locale switches to workstation
            // separators, printing 1,235.56. Every other case must print 1.235,56.
            const bool workstation = c.layout == TZERuBolLayOut::lPrestaServicos && point;
            EXPECT_EQ(text.contains(QStringLiteral("1.235,56")), !workstation);
            EXPECT_EQ(text.contains(QStringLiteral("1,235.56")), workstation);
        }
    }
}

TEST_F(BoletoPrint, ZeroDueDateAndValueFollowEachBoxsRule)
{
    if (!haveTools())
        GTEST_SKIP() << "poppler-utils is needed";
    TZERuTitulo& t = addTitle(1);
    // A zero amount and a null due date. Each layout decides whether its boxes print 0,00 and
    // 30/12/1899 or leave them blank.
    t.StoreAmount(Currency());
    // A due date of zero: its factor is 0000 and the boxes that always print it show 30/12/1899.
    t.StoreDueDate(QDate());
    // A null processing date is printed as the fixed "today" by the standard layout.
    t.ProcessingDate = QDate();
    const QString standard = pdfText(pdf(TZERuBolLayOut::lPadrao, QStringLiteral("padrao")));
    EXPECT_FALSE(standard.contains(QStringLiteral("0,00")));
    EXPECT_FALSE(standard.contains(QStringLiteral("30/12/1899")));
    EXPECT_TRUE(standard.contains(QStringLiteral("05/03/2025"))); // processing date: today
    const QString delivery = pdfText(pdf(TZERuBolLayOut::lPadraoEntrega, QStringLiteral("entrega")));
    EXPECT_TRUE(delivery.contains(QStringLiteral("0,00")));
    EXPECT_TRUE(delivery.contains(QStringLiteral("30/12/1899")));
    EXPECT_TRUE(pdfText(pdf(TZERuBolLayOut::lCarne, QStringLiteral("carne"))).contains(QStringLiteral("30/12/1899")));
    // The A5 carnê falls back to today; the receipt on top prints the processing date as stored.
    EXPECT_TRUE(pdfText(pdf(TZERuBolLayOut::lCarneA5, QStringLiteral("a5"))).contains(QStringLiteral("05/03/2025")));
    EXPECT_FALSE(pdfText(pdf(TZERuBolLayOut::lReciboTopo, QStringLiteral("topo"))).contains(QStringLiteral("05/03/2025")));
}

TEST_F(BoletoPrint, PayerGuarantorInstalmentAndFreeInstructionTexts)
{
    if (!haveTools())
        GTEST_SKIP() << "poppler-utils is needed";
    // Instalment 2 of 12, so the carnê and thermal layouts show 002 / 012. A CNPJ typed with
    // punctuation must print unchanged.
    TZERuTitulo& t = addTitle(2, 12);
    t.Sacado().Document = QStringLiteral("11.222.333/0001-81");
    // A guarantor without a name prints nothing, even with an address.
    t.Sacado().Guarantor().Street = QStringLiteral("Rua Escondida");
    t.Instruction1() = QStringLiteral("Primeira instrução livre");
    t.Instruction3() = QStringLiteral("Terceira instrução livre");
    for (const LayoutCase& c : layouts) {
        SCOPED_TRACE(c.name);
        const QString text = pdfText(pdf(c.layout, QString::fromLatin1(c.name)));
        EXPECT_TRUE(text.contains(QStringLiteral("11.222.333/0001-81")));
        EXPECT_FALSE(text.contains(QStringLiteral("Rua Escondida")));
        // The free instructions print only on the services layout.
        const bool services = c.layout == TZERuBolLayOut::lPrestaServicos;
        EXPECT_EQ(text.contains(QStringLiteral("Primeira instrução livre")), services);
        EXPECT_EQ(text.contains(QStringLiteral("Terceira instrução livre")), services);
        if (c.layout == TZERuBolLayOut::lCarne || c.layout == TZERuBolLayOut::lTermica80mm) {
            // \s+ allows whatever spacing pdftotext puts between the instalment number box and the
            // count box.
            EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("002 /\\s+012"))));
        }
    }
}

TEST_F(BoletoPrint, BackPageOfTheDetailedInvoiceOnlyWhenTheTitleAsksForIt)
{
    if (!haveTools())
        GTEST_SKIP() << "poppler-utils is needed";
    addTitles(2);
    // Only the first title asks for a back page, so two titles give three pages: front, back, then
    // the second front.
    boleto.ListadeBoletos()[0].PrintBackPage = true;
    const QString file = pdf(TZERuBolLayOut::lFaturaDetal, QStringLiteral("verso"));
    ASSERT_EQ(pdfPages(file), 3);
    const QStringList pages = pdfText(file).split(u'\f');
    // pages[1] is the first title's back page, carrying the postal box, the sender and the payer's
    // name.
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Para uso dos Correios")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Remetente")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Maria da Silva 1")));
    EXPECT_FALSE(pages[2].contains(QStringLiteral("Para uso dos Correios")));
    // Rendered only to keep an image of the back page in the work folder.
    pageImage(file, 2, dir + QStringLiteral("/verso"));
}

TEST_F(BoletoPrint, CipBoxForBradescoOnlyAndTheBankNumberBoxWithX)
{
    if (!haveTools())
        GTEST_SKIP() << "poppler-utils is needed";
    addTitles(1);
    // The word boundaries stop CIP from matching inside other words.
    const auto hasCip = [](const QString& text) { return text.contains(QRegularExpression(QStringLiteral("\\bCIP\\b"))); };
    EXPECT_TRUE(hasCip(pdfText(pdf(TZERuBolLayOut::lPadrao, QStringLiteral("bradesco")))));
    // Switches to the test bank that prints 104-X. Neither CIP nor Bradesco's box may appear, and
    // the digitable line must match the new bank's own computation.
    boleto.Banco().SetTipoCobranca(BankXType);
    boleto.ListadeBoletos()[0].StoreNossoNumero(QStringLiteral("1001"));
    for (TZERuBolLayOut layout : {TZERuBolLayOut::lPadrao, TZERuBolLayOut::lCarne, TZERuBolLayOut::lReciboTopo, TZERuBolLayOut::lFaturaDetal}) {
        const QString text = pdfText(pdf(layout, QStringLiteral("banco104")));
        EXPECT_FALSE(hasCip(text));
        EXPECT_TRUE(text.contains(QStringLiteral("104-X")));
        EXPECT_TRUE(text.contains(lineOf(0)));
    }
    // The A5 carnê prints the CIP box even for the test bank.
    EXPECT_TRUE(hasCip(pdfText(pdf(TZERuBolLayOut::lCarneA5, QStringLiteral("a5"))))); // always on the A5 carnê
}

TEST(BoletoValues, TheRulesEveryLayoutShares)
{
    using namespace boletoprint;
    const struct {
        int numero, digito;
        const char* box;
    } banks[] = {{237, 2, "237-2"}, {104, 10, "104-X"}, {1, 9, "001-9"}, {33, 7, "033-7"}};
    for (const auto& b : banks)
        EXPECT_EQ(bankNumberBox(b.numero, b.digito), QString::fromLatin1(b.box));
    const struct {
        const char* document;
        const char* printed;
    } documents[] = {{"11222333000181", "11.222.333/0001-81"},
                     {"11.222.333/0001-81", "11.222.333/0001-81"},
                     {"1234567890", "012.345.678-90"},
                     {"529.982.247-25", "529.982.247-25"},
                     {"", ""}};
    for (const auto& d : documents)
        EXPECT_EQ(personDocument(QString::fromLatin1(d.document)), QString::fromUtf8(d.printed)) << d.document;
    EXPECT_EQ(instalmentNumber(2), QStringLiteral("002 /"));
    EXPECT_EQ(instalmentCount(12), QStringLiteral("012"));
    // Under an English default locale, amount still prints Brazilian separators while
    // workstationAmount follows the locale. Raw 12345600 is 1.234,56 and raw -5000 is -0,50.
    DefaultLocale l{QLocale(QLocale::English, QLocale::UnitedStates)};
    EXPECT_EQ(amount(Currency::fromRaw(12345600)), QStringLiteral("1.234,56"));
    EXPECT_EQ(amount(Currency::fromRaw(-5000)), QStringLiteral("-0,50"));
    EXPECT_EQ(workstationAmount(Currency::fromRaw(12345600)), QStringLiteral("1,234.56"));
    // A zero amount prints as an empty string.
    EXPECT_EQ(amountOrEmpty(Currency()), QString());
}

// --- the component -------------------------------------------------------------------------

TEST_F(BoletoPrint, FileNamesOfTheExports)
{
    // Three titles, so the JPEG and HTML exports have three pages each.
    addTitles(3);
    // No name: the program's folder + "boleto"; a PDF export writes it with ".pdf".
    fc.SetNomeArquivo(QString());
    const QString home = ProgramHome::root();
    EXPECT_EQ(QDir::cleanPath(fc.GetNomeArquivo()), QDir::cleanPath(home + QStringLiteral("/boleto")));
    // The export with no name goes to the program's root folder, and that full path with ".pdf" is
    // returned.
    const QString all = fc.GeneratePdf();
    EXPECT_EQ(QDir::cleanPath(all), QDir::cleanPath(home + QStringLiteral("/boleto.pdf")));
    EXPECT_TRUE(QFile::exists(all));
    EXPECT_EQ(fc.GetNomeArquivo(), all); // keeps the extension

    // One title: its own name, and the name given back.
    fc.SetNomeArquivo(dir + QStringLiteral("/boletos.pdf"));
    // The single-title export writes its own file, with an underscore and a number after the stem.
    // Afterwards the component's file name and IndividualTitleIndex are back as they were.
    EXPECT_EQ(fc.GeneratePdfForTitle(0), dir + QStringLiteral("/boletos_1231.pdf"));
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("/boletos_1231.pdf")));
    EXPECT_EQ(fc.GetNomeArquivo(), dir + QStringLiteral("/boletos.pdf"));
    EXPECT_EQ(fc.IndividualTitleIndex, -1);
    if (haveTools()) {
        EXPECT_EQ(pdfPages(dir + QStringLiteral("/boletos_1231.pdf")), 1);
    }
    // With an empty base name, the individual PDF lands in the program's root folder under the
    // number alone.
    EXPECT_EQ(fc.IndividualPdfName(QString(), 1), home + QStringLiteral("/1232.pdf"));

    // JPEG: one file per page, and the name without its extension afterwards.
    fc.SetNomeArquivo(dir + QStringLiteral("/boleto.jpg"));
    // Pages are numbered with three digits from 001 and get a .jpeg extension. Three titles give
    // exactly three files.
    fc.GenerateJpg();
    for (const char* page : {"/boleto001.jpeg", "/boleto002.jpeg", "/boleto003.jpeg"})
        EXPECT_FALSE(QImage(dir + QString::fromLatin1(page)).isNull()) << page;
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/boleto004.jpeg")));
    EXPECT_EQ(fc.GetNomeArquivo(), dir + QStringLiteral("/boleto"));

    // HTML: every page in one file.
    fc.SetNomeArquivo(dir + QStringLiteral("/boleto"));
    fc.GenerateHtml();
    // One <svg per page, so three for the three titles.
    EXPECT_EQ(readFile(dir + QStringLiteral("/boleto.html")).count(QStringLiteral("<svg")), 3);
    EXPECT_EQ(fc.GetNomeArquivo(), dir + QStringLiteral("/boleto.html"));

    // A PDF into a stream, one title or all.
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    // The stream export leaves IndividualTitleIndex and Filtro as they were before the call.
    fc.GeneratePdfToStreamForTitle(1, &stream);
    EXPECT_TRUE(stream.data().startsWith("%PDF"));
    EXPECT_EQ(fc.IndividualTitleIndex, -1);
    EXPECT_EQ(fc.Filtro, TZERuBoletoFCFiltro::fiNenhum);
}

TEST_F(BoletoPrint, SlipsGoByMailThroughTheBoletoComponentsMailComponent)
{
    addTitles(2);
    fc.SetNomeArquivo(dir + QStringLiteral("/boletos"));
    const QString recipient = QStringLiteral("cliente@exemplo.com.br");
    const QStringList body{QStringLiteral("<p>Segue o boleto.</p>"), QStringLiteral("Obrigado")};
    // Without a mail component, SendEmail refuses before any PDF is written.
    EXPECT_EQ(messageOf([&] { fc.SendEmail(recipient, QStringLiteral("Boleto")); }),
              QStringLiteral("Componente ZERuMail não associado"));
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/boletos.pdf")));

    // Being static, the test authority is created once per run of the test program.
    static zedmar::test::TestCertificateAuthority ca(QStringLiteral("AC Teste Boleto"));
    zedmar::test::TestSmtpServer::Options account;
    account.user = QStringLiteral("cobranca@exemplo.com.br");
    account.password = QStringLiteral("senha-email");
    zedmar::test::TestSmtpServer server(ca, account);
    auto mail = std::make_unique<TZERuMail>();
    mail->Host = QStringLiteral("127.0.0.1");
    mail->Port = server.port();
    // TLS trusts only the test authority's certificate, and the server records whether the message
    // data arrived encrypted.
    mail->SetTLS = true;
    mail->CAData = ca.caCertificatePem();
    mail->Username = mail->From = account.user;
    mail->Password = account.password;
    boleto.SetMAIL(mail.get());
    ASSERT_EQ(boleto.MAIL(), mail.get());

    const QString extra = dir + QStringLiteral("/instrucoes.txt");
    QFile f(extra);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Pague pelo PIX ou no banco.");
    f.close();
    // true asks for the PDF to be attached. The extra address becomes an additional recipient, and
    // the text file is attached as well.
    fc.SendEmail(recipient, QStringLiteral("Boletos da NF 123"), body, true, {QStringLiteral("financeiro@exemplo.com.br")}, {extra});
    ASSERT_EQ(server.messages().size(), 1);
    const zedmar::test::TestSmtpMessage m = server.messages().first();
    EXPECT_EQ(m.rcptTo, (QList<QByteArray>{"cliente@exemplo.com.br", "financeiro@exemplo.com.br"}));
    EXPECT_TRUE(m.encryptedAtData);
    const QString pdf = dir + QStringLiteral("/boletos.pdf");
    ASSERT_TRUE(QFile::exists(pdf)); // the PDF stays where the export put it
    QFile written(pdf);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(m.data.contains("filename=\"boletos.pdf\""));
    // The first 60 base64 characters of the file on disk must appear in the message, which ties
    // the attachment to the exported PDF.
    EXPECT_TRUE(m.data.contains(written.readAll().toBase64().left(60)));
    EXPECT_TRUE(m.data.contains("filename=\"instrucoes.txt\""));
    EXPECT_TRUE(m.data.contains("Subject: Boletos da NF 123"));
    if (haveTools()) {
        EXPECT_EQ(pdfPages(pdf), 2);
    }

    // Without the PDF only the files given go; one title's PDF under its own name.
    fc.SendEmail(recipient, QStringLiteral("Instruções"), body, false, {}, {extra});
    ASSERT_EQ(server.messages().size(), 2);
    EXPECT_FALSE(server.messages().last().data.contains(".pdf"));
    // Index 1 sends only the second title, with its PDF under that title's own name.
    fc.IndividualTitleIndex = 1;
    fc.SendEmail(recipient, QStringLiteral("Boleto 2"), body);
    ASSERT_EQ(server.messages().size(), 3);
    EXPECT_TRUE(server.messages().last().data.contains("filename=\"boletos_1232.pdf\""));
    fc.IndividualTitleIndex = -1;

    // A print that fails sends nothing.
    boleto.ListadeBoletos()[1].StoreAmount(Currency(100000000));
    // With this amount the print throws, so SendEmail fails and the server still holds only three
    // messages.
    EXPECT_FALSE(messageOf([&] { fc.SendEmail(recipient, QStringLiteral("Boleto")); }).isEmpty());
    EXPECT_EQ(server.messages().size(), 3);

    // The link is weak: a mail component destroyed leaves none behind.
    mail.reset();
    // Resetting the unique_ptr destroys the mail component, and the boleto's link to it reads back
    // as null.
    EXPECT_EQ(boleto.MAIL(), nullptr);
    EXPECT_EQ(messageOf([&] { fc.SendEmail(recipient, QStringLiteral("Boleto"), body, false); }),
              QStringLiteral("Componente ZERuMail não associado"));
}

TEST_F(BoletoPrint, RefusalsAndSettingsPutBackAfterAFailure)
{
    // Without a boleto component, without titles, without a stream.
    TZERuBoletoFCFortes alone;
    alone.SetNomeArquivo(dir + QStringLiteral("/x.pdf"));
    EXPECT_EQ(messageOf([&] { alone.Print(); }), QStringLiteral("Componente não está associado a ZERuBoleto"));
    EXPECT_EQ(messageOf([&] { alone.GeneratePdf(); }), QStringLiteral("Componente não está associado a ZERuBoleto"));
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    // The PDF filter is set so that the empty list, not the filter, is the reason for the refusal.
    fc.Filtro = TZERuBoletoFCFiltro::fiPDF;
    EXPECT_EQ(messageOf([&] { fc.PrintToStream(&stream); }), QStringLiteral("Lista de Boletos está vazia"));
    EXPECT_EQ(messageOf([&] { fc.PrintToStream(nullptr); }), QStringLiteral("Stream não pode ser nulo"));
    EXPECT_EQ(messageOf([&] { fc.GeneratePdf(); }), QStringLiteral("Lista de Boletos está vazia"));
    addTitles(2);
    fc.Filtro = TZERuBoletoFCFiltro::fiHTML;
    // Streams accept only the PDF filter, and this refusal writes nothing to the stream.
    EXPECT_EQ(messageOf([&] { fc.PrintToStream(&stream); }), QStringLiteral("Impressão por Stream apenas para o Filtro PDF."));
    EXPECT_TRUE(stream.data().isEmpty());

    // Copies, margins' folder and logo names.
    fc.SetNumCopias(-3);
    // A negative copy count is clamped to 0.
    EXPECT_EQ(fc.NumCopias(), 0);

    // A title the bank cannot lay out stops the export before anything is written, and the
    // settings the export changed come back.
    fc.Filtro = TZERuBoletoFCFiltro::fiNenhum;
    // Settings that differ from the fixture's, so the test can see that the failed export restores
    // every one of them.
    fc.MostrarPreview = true;
    fc.MostrarSetup = true;
    fc.PrinterName = QStringLiteral("Balcão");
    boleto.ListadeBoletos()[1].StoreAmount(Currency(100000000));
    fc.SetNomeArquivo(dir + QStringLiteral("/falha.pdf"));
    EXPECT_FALSE(messageOf([&] { fc.GeneratePdf(); }).isEmpty());
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/falha.pdf")));
    EXPECT_EQ(fc.Filtro, TZERuBoletoFCFiltro::fiNenhum);
    EXPECT_TRUE(fc.MostrarPreview);
    EXPECT_TRUE(fc.MostrarSetup);
    EXPECT_EQ(fc.PrinterName, QStringLiteral("Balcão"));
    fc.SetNomeArquivo(dir + QStringLiteral("/falha.jpg"));
    EXPECT_FALSE(messageOf([&] { fc.GenerateJpg(); }).isEmpty());
    // The JPEG export also fails before writing its first page.
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/falha001.jpeg")));
}

TEST_F(BoletoPrint, BankLogoFromTheLogoFolderOrTheEvent)
{
    boleto.Banco().SetTipoCobranca(BankOneType);
    // The trailing slash is dropped. The logo name is the bank number padded to three digits: .bmp
    // while no file exists, and the .png once one is saved.
    fc.SetDirLogo(dir + QStringLiteral("/logos/"));
    EXPECT_EQ(fc.GetDirLogo(), dir + QStringLiteral("/logos"));
    EXPECT_EQ(fc.LogoFileName(), dir + QStringLiteral("/logos/001.bmp"));
    QDir().mkpath(dir + QStringLiteral("/logos"));
    QImage logo(240, 50, QImage::Format_RGB32);
    logo.fill(Qt::white);
    {
        // The painter goes out of scope before save, so the drawing is finished when the image is
        // written.
        QPainter p(&logo);
        p.fillRect(0, 0, 50, 50, QColor(0, 80, 160));
        p.drawText(QRect(60, 0, 180, 50), Qt::AlignVCenter, QStringLiteral("Banco Teste"));
    }
    ASSERT_TRUE(logo.save(dir + QStringLiteral("/logos/001.png")));
    EXPECT_EQ(fc.LogoFileName(), dir + QStringLiteral("/logos/001.png"));
    QImage loaded;
    fc.LoadLogo(loaded, 1);
    EXPECT_EQ(loaded.size(), logo.size());

    // The event replaces the file; it gets the bank's number.
    int asked = 0;
    // While OnObterLogo is set, LoadLogo takes the picture from it instead of the file and passes
    // it the bank number.
    fc.OnObterLogo = [&asked](QImage& picture, int number) {
        asked = number;
        picture = QImage(10, 10, QImage::Format_RGB32);
    };
    QImage fromEvent;
    fc.LoadLogo(fromEvent, 1);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(fromEvent.size(), QSize(10, 10));
    // Cleared so later loads, including the printed page below, read the file again.
    fc.OnObterLogo = {};

    // Shows the bank name, the agency with its digit, and the account padded to seven digits with
    // its digit: 12345 becomes 0012345-6.
    EXPECT_EQ(fc.PreviewTitle(), QStringLiteral("Boleto - BANCO TESTE 1 Ag:1234-5 Conta:0012345-6"));
    // The logo prints on the page: the logo's blue square is at the top left of the receipt.
    if (!haveTools())
        return;
    addTitles(1);
    const QImage page(pageImage(pdf(TZERuBolLayOut::lPadrao, QStringLiteral("logo")), 1, dir + QStringLiteral("/logo"), 100));
    ASSERT_FALSE(page.isNull());
    // At 100 dpi, pixel (10, 10) falls inside the logo's blue square, so a colour within 3 of (0,
    // 80, 160) shows the logo was printed there.
    const QColor corner(page.pixel(10, 10));
    EXPECT_NEAR(corner.red(), 0, 3);
    EXPECT_NEAR(corner.green(), 80, 3);
    EXPECT_NEAR(corner.blue(), 160, 3);
}

TEST_F(BoletoPrint, ReceiptOnTopKeepsItsOwnMargins)
{
    addTitles(1);
    fc.MargemEsquerda = 20;
    fc.MargemSuperior = 15;
    fc.LayOut = TZERuBolLayOut::lReciboTopo;
    TZERuBoletoFCFortesFr topo(fc);
    // The receipt-on-top report uses margins of 4 and 5 whatever the component holds, while the
    // carnê takes the component's 20 and 15.
    EXPECT_DOUBLE_EQ(topo.report().page.marginLeft, 4);
    EXPECT_DOUBLE_EQ(topo.report().page.marginTop, 5);
    fc.LayOut = TZERuBolLayOut::lCarne;
    TZERuBoletoFCFortesFr carne(fc);
    EXPECT_DOUBLE_EQ(carne.report().page.marginLeft, 20);
    EXPECT_DOUBLE_EQ(carne.report().page.marginTop, 15);
}

TEST_F(BoletoPrint, CarteiraWithModalityOnTheReceiptOnTopForBankOneOnly)
{
    if (!haveTools())
        GTEST_SKIP() << "poppler-utils is needed";
    boleto.Banco().SetTipoCobranca(BankOneType);
    addTitles(1);
    const struct {
        const char* modalidade;
        const char* carteira; ///< as the box prints it, between blanks
    } cases[] = {{"19", " 09/19 "}, {"", " 09 "}, {"ab", " 09/0 "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modalidade);
        boleto.Cedente().Modalidade = QString::fromLatin1(c.modalidade);
        EXPECT_TRUE(pdfText(pdf(TZERuBolLayOut::lReciboTopo, QStringLiteral("topo"))).contains(QString::fromLatin1(c.carteira)));
    }
    boleto.Banco().SetTipoCobranca(TZERuTipoCobranca::cobBradesco);
    boleto.ListadeBoletos()[0].StoreCarteira(QStringLiteral("09"));
    boleto.ListadeBoletos()[0].StoreNossoNumero(QStringLiteral("1001"));
    boleto.Cedente().Modalidade = QStringLiteral("19");
    // With Bradesco, the same receipt prints no modality after the carteira.
    EXPECT_FALSE(pdfText(pdf(TZERuBolLayOut::lReciboTopo, QStringLiteral("bradesco"))).contains(QStringLiteral("09/19")));
}

TEST_F(BoletoPrint, PayerLabelOfTheSecondDeliveryReceiptGoesByTheDocumentsDigits)
{
    if (!haveTools())
        GTEST_SKIP() << "poppler-utils is needed";
    TZERuTitulo& t = addTitle(1);
    // A CPF typed with its points and dash has 14 characters: it is still a CPF.
    EXPECT_TRUE(pdfText(pdf(TZERuBolLayOut::lPadraoEntrega2, QStringLiteral("cpf"))).contains(QStringLiteral("Maria da Silva 1 - CPF: 529.982.247-25")));
    // Fourteen unpunctuated digits are labelled CNPJ and printed formatted.
    t.Sacado().Document = QStringLiteral("11222333000181");
    EXPECT_TRUE(pdfText(pdf(TZERuBolLayOut::lPadraoEntrega2, QStringLiteral("cnpj"))).contains(QStringLiteral("Maria da Silva 1 - CNPJ: 11.222.333/0001-81")));
}

TEST_F(BoletoPrint, BeneficiaryAddressOfTheDetailedReceiptIn9PointsUpTo73Characters)
{
    addTitles(1);
    fc.LayOut = TZERuBolLayOut::lFaturaDetal;
    TZERuCedente& c = boleto.Cedente();
    // "<street> 1500 Sala 3  CEP: 13010000,  Centro, Campinas SP": 49 characters besides the street.
    for (int length : {73, 74}) {
        SCOPED_TRACE(length);
        // length - 49 R's bring the whole address to exactly length characters, for example 24 R's
        // for 73.
        c.Logradouro = QStringLiteral("R").repeated(length - 49);
        TZERuBoletoFCFortesFr form(fc);
        boletoprint::TitleRows& rows = form.rows();
        QVector<QVariant> row;
        ASSERT_TRUE(rows.fetch(row));
        // An address of up to 73 characters fills the 9-point field; a longer one fills the
        // 8-point field instead. Exactly one of the two is non-empty.
        const QString nine = row[rows.fieldNames().indexOf(QStringLiteral("CedenteEnderecoCep9"))].toString();
        const QString eight = row[rows.fieldNames().indexOf(QStringLiteral("CedenteEnderecoCep8"))].toString();
        EXPECT_EQ((nine + eight).size(), length);
        EXPECT_EQ(nine.isEmpty(), length > 73);
        EXPECT_EQ(eight.isEmpty(), length <= 73);
    }
}

TEST_F(BoletoPrint, ThePreviewShowsEveryPageUnderItsTitle)
{
    addTitles(2);
    fc.MostrarPreview = true;
    fc.SetTituloPreview(QStringLiteral("Boletos de março"));
    QString caption;
    int pages = -1;
    // The preview is modal, so this single shot runs while Print waits on the dialog. It reads the
    // dialog's state and then rejects it so Print can return.
    QTimer::singleShot(0, [&] {
        auto* preview = qobject_cast<print::PreviewDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(preview, nullptr);
        caption = preview->windowTitle();
        preview->resize(1366, 768);
        preview->grab().save(dir + QStringLiteral("/previa.png"));
        // Moves to zero-based page 1 and reads back the current page; the test expects 2, one page
        // for each title.
        preview->showPage(1);
        pages = preview->currentPage() + 1;
        preview->reject();
    });
    fc.Print();
    EXPECT_EQ(caption, QStringLiteral("Boletos de março"));
    EXPECT_EQ(pages, 2);
}
