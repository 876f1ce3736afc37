/*
 * Tests the output side of the print library: reports built in code over in-memory row sources,
 * written to PDF, JPEG, HTML, text and printer-to-file, browsed in the preview dialog, with
 * barcodes, QR codes and text widths painted into images. Output is read back with command-line
 * tools (pdftotext, pdfinfo, pdftoppm, zbarimg) when they are installed; the tests that need them
 * skip or stop early otherwise. The Writer tests append several documents to one output, which
 * stays out of place until close, so a writer dropped early leaves nothing.
 */
#include "PrintTestSupport.h"

#include "support/ScriptedDialogs.h"
#include "platform/print/HtmlDevice.h"
#include "platform/print/ImageDevice.h"
#include "platform/print/PagePainter.h"
#include "platform/print/PdfDevice.h"
#include "platform/print/PreviewDialog.h"
#include "platform/print/PrintError.h"
#include "platform/print/PrinterDevice.h"
#include "platform/print/Renderer.h"
#include "platform/print/Symbols.h"
#include "platform/print/TextExport.h"
#include "platform/print/TextMetrics.h"

#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace zedmar;
using namespace zedmar::print;
using zedmar::ScriptedDialogs;

namespace {

// A 44-digit string shared by several symbol tests; its even digit count suits Code128C and
// Interleaved 2 of 5, which both encode digits in pairs.
const QString accessKey = QStringLiteral("35240312345678000195550010000012341000012345");

// The grouped products report, with a fixed print time, a title and a third text that later turns
// up in the PDF metadata. The lambda holds a copy of the shared pointer so the rows outlive this
// function, and it returns the same source for any pipeline name.
RenderedDocument groupedReport()
{
    auto rows = printtest::productsBySection();
    return renderReport(
        printtest::productsBySectionLayout(), [rows](const QString&) { return rows.get(); },
        RenderOptions{QDateTime(QDate(2024, 3, 5), QTime(10, 0)), "Relatório de Produtos", "Zedmar Testes"});
}

/// A layout built in code with one symbol in the middle of a small page.
RenderedDocument symbolPage(ComponentKind kind, BarcodeType type, const QString& data, double wideRatio = 0)
{
    ReportLayout l;
    l.page = PageSetup::custom(150, 60);
    Component c;
    c.kind = kind;
    c.name = "simbolo";
    c.barcodeType = type;
    c.text = data;
    c.wideRatio = wideRatio;
    // A QR code gets a square 40 by 40 box and a linear code a 120 by 15 strip.
    c.rect = kind == ComponentKind::QrCode ? QRectF(0, 0, 40, 40) : QRectF(0, 0, 120, 15);
    l.addBand(BandKind::Detail, 45).components << c;
    // No resolver is passed; the symbol's text is fixed in the component, so no rows are needed.
    return renderReport(l, {});
}

QString decode(const QString& imageFile)
{
    // --raw prints only the decoded data, without the symbol type prefix; trimmed drops the
    // trailing newline.
    return printtest::run("zbarimg", {"--quiet", "--raw", imageFile}).trimmed();
}

} // namespace

TEST(PdfDevice, WritesTextAndMetadataThatToolsReadBack)
{
    if (!printtest::haveTool("pdftotext") || !printtest::haveTool("pdfinfo"))
        GTEST_SKIP() << "poppler-utils missing";
    const QString dir = printtest::workDir("pdf");
    const QString file = dir + "/sub/pasta/produtos.pdf"; // the folder is created
    PdfOptions options;
    options.keywords = "produtos; seção";
    PdfDevice::write(groupedReport(), file, options);
    const QString text = printtest::pdfText(file);
    // The expected texts cover the title, both sections, a group header, a detail, two group sums
    // and the page counter.
    for (const char* expected : {"Relatório de Produtos", "BEBIDAS", ">REFRIGERANTES", "COLA 2L", "R$ 100,00", "LIMPEZA", "R$ 42,50", "Página 1 de 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.toStdString();
    // The plain info must hold the title, and the XMP metadata shown by -meta must hold the third
    // RenderOptions text.
    const QString info = printtest::run("pdfinfo", {file});
    EXPECT_TRUE(info.contains(QString::fromUtf8("Relatório de Produtos"))) << info.toStdString();
    const QString meta = printtest::run("pdfinfo", {"-meta", file});
    EXPECT_TRUE(meta.contains("Zedmar Testes")) << meta.toStdString();
}

TEST(PdfDevice, StreamAndFileErrors)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // A stream open for writing takes the PDF directly, and it must begin with the PDF header.
    PdfDevice::write(groupedReport(), &buffer);
    EXPECT_TRUE(buffer.data().startsWith("%PDF-"));
    // A null device is refused with PrintError.
    EXPECT_THROW(PdfDevice::write(groupedReport(), static_cast<QIODevice*>(nullptr)), PrintError);
    try {
        // A name of blanks counts as no name and gives exactly this message.
        PdfDevice::write(groupedReport(), QString("  "));
        FAIL();
    } catch (const PrintError& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Erro ao gerar PDF. Arquivo não informado"));
    }
    const QString dir = printtest::workDir("pdf-erro");
    // An ordinary file stands where a folder of the output path must go, so the folders cannot be
    // created and the write fails.
    QFile blocker(dir + "/arquivo");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(PdfDevice::write(groupedReport(), dir + "/arquivo/dentro/x.pdf"), PrintError);
}

TEST(Symbols, BarcodesAndQrCodeDecodeBackToTheirTexts)
{
    if (!printtest::haveTool("zbarimg"))
        GTEST_SKIP() << "zbar-tools missing";
    struct Case {
        ComponentKind kind;
        BarcodeType type;
        QString data;
        QString expected;
    };
    // Each case's expected text equals its data, except EAN-13, whose 12 digits gain a thirteenth
    // as the check digit.
    const Case cases[] = {
        {ComponentKind::Barcode, BarcodeType::Code128C, accessKey, accessKey},
        {ComponentKind::Barcode, BarcodeType::Interleaved2of5, "23790504004400000001234567890123456789012345", "23790504004400000001234567890123456789012345"},
        {ComponentKind::Barcode, BarcodeType::Code39, "ZEDMAR-123", "ZEDMAR-123"},
        {ComponentKind::Barcode, BarcodeType::Ean13, "789100031550", "7891000315507"}, // check digit added
        {ComponentKind::QrCode, BarcodeType::Code128, "https://www.fazenda.sp.gov.br/nfce/qrcode?p=" + accessKey + "|2|1|1|ABCDEF",
         "https://www.fazenda.sp.gov.br/nfce/qrcode?p=" + accessKey + "|2|1|1|ABCDEF"},
    };
    const QString dir = printtest::workDir("symbols");
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets its own numbered file, so the image behind a failing decode stays behind.
        const QString file = QStringLiteral("%1/simbolo%2.png").arg(dir).arg(n++);
        // Painted at 300 dpi, then read back with zbarimg.
        ASSERT_TRUE(PagePainter::toImage(symbolPage(c.kind, c.type, c.data).pages[0], 300).save(file));
        EXPECT_EQ(decode(file), c.expected) << c.data.toStdString();
    }
}

TEST(Symbols, InterleavedTwoOfFiveWithWideBarsTwiceTheNarrowOnes)
{
    const QString code = QStringLiteral("23790504004400000001234567890123456789012345");
    const SymbolShape three = encodeBarcode(BarcodeType::Interleaved2of5, code);
    // The third argument is the wide-to-narrow ratio; without it, wide elements are three modules.
    const SymbolShape two = encodeBarcode(BarcodeType::Interleaved2of5, code, 2);
    ASSERT_EQ(two.bars.size(), three.bars.size());
    // 22 pairs of 5 bars and 5 spaces, two of each wide, and the start and stop patterns: wide
    // elements of three modules become two, so the symbol is narrower by one module per wide.
    const auto widths = [](const SymbolShape& s) {
        QSet<int> w;
        for (const QRectF& bar : s.bars)
            w << qRound(bar.width() * s.modules * 10);
        return w;
    };
    EXPECT_EQ(widths(three), (QSet<int>{10, 30}));
    EXPECT_EQ(widths(two), (QSet<int>{10, 20}));
    // 22 × 4 + 1 = 89 modules fewer.
    EXPECT_EQ(three.modules - two.modules, 22 * 4 + 1); // four wide per pair, one in the stop pattern
    // Decoding is checked only when zbarimg is installed.
    if (!printtest::haveTool("zbarimg"))
        return;
    const QString file = printtest::workDir("symbols-2") + QStringLiteral("/i25.png");
    ASSERT_TRUE(PagePainter::toImage(symbolPage(ComponentKind::Barcode, BarcodeType::Interleaved2of5, code, 2).pages[0], 300).save(file));
    EXPECT_EQ(decode(file), code);
}

TEST(Symbols, InvalidDataIsRefused)
{
    EXPECT_THROW(encodeBarcode(BarcodeType::Code128C, "123"), PrintError); // odd count
    // Code128C takes digits only.
    EXPECT_THROW(encodeBarcode(BarcodeType::Code128C, "12AB"), PrintError);
    // Interleaved 2 of 5 refuses an odd digit count.
    EXPECT_THROW(encodeBarcode(BarcodeType::Interleaved2of5, "12345"), PrintError);
    // Five digits are too few for EAN-13.
    EXPECT_THROW(encodeBarcode(BarcodeType::Ean13, "12345"), PrintError);
    // An empty QR text gives an empty symbol, not an error.
    EXPECT_TRUE(encodeQrCode("").bars.empty());
}

TEST(Symbols, CodeBuiltLayoutWithKeyBarcodeAndQrCodeDecodesFromThePdf)
{
    if (!printtest::haveTool("zbarimg") || !printtest::haveTool("pdftoppm"))
        GTEST_SKIP() << "zbar-tools or poppler-utils missing";
    ReportLayout l;
    l.page = PageSetup::a4();
    Band& b = l.addBand(BandKind::Detail, 80);
    Component bar;
    bar.kind = ComponentKind::Barcode;
    bar.name = "codBarras";
    bar.barcodeType = BarcodeType::Code128C;
    // The barcode's text comes from an expression naming field CHAVE, and the QR code's from data
    // field URL, both in the single row.
    bar.expression = "CHAVE";
    bar.rect = QRectF(10, 0, 140, 15);
    Component qr;
    qr.kind = ComponentKind::QrCode;
    qr.name = "qrCode";
    qr.dataField = "URL";
    qr.rect = QRectF(10, 30, 45, 45);
    b.components << bar << qr;
    l.pipeline = "nota";
    auto rows = std::make_shared<MemoryRowSource>(QStringList{"CHAVE", "URL"});
    rows->addRow({accessKey, "https://nfce.exemplo/consulta?chNFe=" + accessKey});
    const QString dir = printtest::workDir("symbols-pdf");
    // The page goes through PDF and back to pixels, so the symbols must survive vector output and
    // rasterising.
    PdfDevice::write(renderReport(l, [rows](const QString&) { return rows.get(); }), dir + "/danfe.pdf");
    // pdftoppm adds the page number, so page 1 becomes pagina-1.png.
    printtest::run("pdftoppm", {"-r", "200", "-png", dir + "/danfe.pdf", dir + "/pagina"});
    // Without --raw, each line reads "type:data", so both the symbology and the text are checked.
    const QStringList found = printtest::run("zbarimg", {"--quiet", dir + "/pagina-1.png"}).split('\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(found.contains("CODE-128:" + accessKey)) << found.join(" | ").toStdString();
    EXPECT_TRUE(found.contains("QR-Code:https://nfce.exemplo/consulta?chNFe=" + accessKey)) << found.join(" | ").toStdString();
}

TEST(ImageDevice, OneJpegPerPageNumberedAfterTheFileName)
{
    auto rows = std::make_shared<MemoryRowSource>(QStringList{"N"});
    for (int i = 0; i < 3; ++i)
        rows->addRow({i});
    ReportLayout l;
    l.pipeline = "p";
    l.addBand(BandKind::Detail, 5).components << makeDataText("n", QRectF(0, 0, 10, 5), "N");
    l.groups << Group{"g", "N", true}; // a new page per row
    const RenderedDocument doc = renderReport(l, [rows](const QString&) { return rows.get(); });
    ASSERT_EQ(doc.pageCount(), 3);
    const QString dir = printtest::workDir("jpeg");
    // The extension is replaced by a three-digit page number and ".jpeg"; the call returns every
    // file written, in page order.
    const QStringList files = ImageDevice::writeJpeg(doc, dir + "/boleto.jpg");
    EXPECT_EQ(files, (QStringList{dir + "/boleto001.jpeg", dir + "/boleto002.jpeg", dir + "/boleto003.jpeg"}));
    QImage first(files[0]);
    // 210 × 96 / 25.4 ≈ 793.7 gives 794 and 297 × 96 / 25.4 ≈ 1122.5 gives 1123 pixels.
    EXPECT_EQ(first.size(), QSize(794, 1123)); // A4 at 96 dpi
    // baseName strips only the extension and keeps the path as given.
    EXPECT_EQ(ImageDevice::baseName("c:/x/boleto.jpg"), "c:/x/boleto");
}

TEST(TextExport, TabSeparatedFixedLengthAndPlainText)
{
    const RenderedDocument doc = groupedReport();
    TextExportOptions tsv;
    // Default options give tab-separated lines ended by CR LF, one per detail row; the five lines
    // are the five products, with no group lines among them.
    const QStringList lines = TextExport::toText(doc, tsv).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "R1\tCOLA 2L\tUN\tMARCA A\t10,000\tR$ 7,50");

    TextExportOptions fixed;
    fixed.mode = TextExportOptions::Mode::FixedLength;
    fixed.lineEnd = "\n";
    // Each column is a component name, a 1-based start, a length, an alignment and a fill. R1
    // becomes "R1  ", COLA 2L becomes "COLA 2L " and 10,000 right-aligned with zeros becomes
    // "0010,000": 4 + 8 + 8 = 20 characters.
    fixed.columns = {{"txtIdepro", 1, 4, Alignment::Left, ' '}, {"txtDespro", 5, 8, Alignment::Left, ' '}, {"txtQtdpro", 13, 8, Alignment::Right, '0'}};
    const QStringList fixedLines = TextExport::toText(doc, fixed).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(fixedLines[0], "R1  COLA 2L 0010,000");
    EXPECT_EQ(fixedLines[1], QString::fromUtf8("R2  GUARANÁ 0004,000")); // cut to its length
    for (const QString& line : fixedLines)
        EXPECT_EQ(line.size(), 20);

    TextExportOptions plain;
    plain.mode = TextExportOptions::Mode::Text;
    // Only group headers and details are written, and each text sits at a column taken from its
    // position on the page.
    plain.bands = {BandKind::GroupHeader, BandKind::Detail};
    const QStringList plainLines = TextExport::toText(doc, plain).split("\r\n", Qt::SkipEmptyParts);
    EXPECT_EQ(plainLines[0], "BEBIDAS");
    EXPECT_TRUE(plainLines[2].startsWith("R1")) << plainLines[2].toStdString();
    EXPECT_EQ(plainLines[2].indexOf("COLA"), 12); // 30 mm at 2.54 mm a character

    const QString dir = printtest::workDir("text");
    // In Latin-1 the accented letter is one byte, so the GUARANÁ line stays at 20 bytes; in UTF-8
    // it would be 21.
    fixed.latin1 = true;
    TextExport::write(doc, dir + "/Produtos.txt", fixed);
    QFile f(dir + "/Produtos.txt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes.split('\n')[1].size(), 20); // one byte per character
}

TEST(PrinterDevice, PrintsToAFileWhenAskedAndRefusesWithoutAPrinter)
{
    const QString dir = printtest::workDir("printer");
    PrinterOptions options;
    // An output file sends the print to a file instead of a printer; copies is set, but only the
    // file and its text are checked.
    options.outputFile = dir + "/impresso.pdf";
    options.copies = 2;
    EXPECT_TRUE(PrinterDevice::print(groupedReport(), options));
    EXPECT_TRUE(QFile::exists(options.outputFile));
    if (printtest::haveTool("pdftotext")) {
        EXPECT_TRUE(printtest::pdfText(options.outputFile).contains("REFRIGERANTES"));
    }
}

TEST(PreviewDialog, PagesAreBrowsedAndSavedFromThePreview)
{
    auto rows = std::make_shared<MemoryRowSource>(QStringList{"N"});
    for (int i = 0; i < 3; ++i)
        rows->addRow({i});
    ReportLayout l;
    l.pipeline = "p";
    l.addBand(BandKind::Detail, 5).components << makeDataText("n", QRectF(0, 0, 10, 5), "N");
    // The group puts each row on its own page, so the preview has three pages.
    l.groups << Group{"g", "N", true};
    PreviewDialog dialog(renderReport(l, [rows](const QString&) { return rows.get(); }));
    dialog.show();
    auto* label = dialog.findChild<QLabel*>("lblPagina");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QString::fromUtf8("Página 1 de 3"));
    dialog.findChild<QPushButton*>("btnProxima")->click();
    EXPECT_EQ(label->text(), QString::fromUtf8("Página 2 de 3"));
    // Next on the last page leaves it on the last page.
    dialog.findChild<QPushButton*>("btnUltima")->click();
    dialog.findChild<QPushButton*>("btnProxima")->click();
    EXPECT_EQ(label->text(), QString::fromUtf8("Página 3 de 3"));
    dialog.findChild<QPushButton*>("btnPrimeira")->click();
    // currentPage counts from zero.
    EXPECT_EQ(dialog.currentPage(), 0);
    auto* view = dialog.findChild<QLabel*>("paginaView");
    ASSERT_NE(view, nullptr);
    const int width = view->pixmap().width();
    // At zoom 2 the pixmap is twice as wide, give or take 2 pixels of rounding.
    dialog.setZoom(2.0);
    EXPECT_NEAR(view->pixmap().width(), width * 2, 2);
    const QString dir = printtest::workDir("preview");
    // Scripted answers stand in for the file dialog; a name without an extension gets ".pdf"
    // added.
    ScriptedDialogs dialogs;
    dialogs.chooseFile(dir + "/da-visualizacao");
    dialog.findChild<QPushButton*>("btnPdf")->click();
    EXPECT_TRUE(QFile::exists(dir + "/da-visualizacao.pdf"));
    dialogs.chooseFile(dir + "/naoexiste/" + QString(300, 'x') + ".pdf"); // a name the system refuses
    dialog.findChild<QPushButton*>("btnPdf")->click();
    // Three dialogs are recorded, and the last is a warning carrying the PDF error, so the failed
    // save is reported in the dialog and the test goes on.
    ASSERT_EQ(dialogs.shown().size(), 3);
    EXPECT_EQ(dialogs.shown().last().caption, QString::fromUtf8("Atenção"));
    EXPECT_TRUE(dialogs.shown().last().text.startsWith("Erro ao gerar PDF."));
    dialog.findChild<QPushButton*>("btnFechar")->click();
    EXPECT_FALSE(dialog.isVisible());
}

TEST(HtmlDevice, PagesBecomeSvgAndTextsNeverBecomeMarkup)
{
    // Markup, quotes, an ampersand and a closing svg tag. Any of these reaching the file unescaped
    // would break the XML read below or add a script element.
    const QString hostile = QStringLiteral("<script>alert('x')</script> & \"aspas\" </svg>");
    ReportLayout l;
    l.page = PageSetup::custom(100, 80);
    auto rows = std::make_shared<MemoryRowSource>(QStringList{"NOME"});
    rows->addRow({hostile});
    rows->addRow({QStringLiteral("Sacado Dois")});
    l.pipeline = "sacados";
    Band& band = l.addBand(BandKind::Detail, 60, "boleto");
    // A new page after each detail band: two rows, two pages.
    band.newPageAfter = true;
    band.add(makeDataText("txtNome", QRectF(0, 0, 80, 5), "NOME"));
    band.add(makeMemo("memInstrucoes", QRectF(0, 6, 80, 10), "linha um\nlinha dois"));
    Component turned = makeLabel("lblLateral", QRectF(85, 0, 5, 40), "Recibo");
    turned.rotation = 90;
    band.add(turned);
    band.add(makeBarcode("barCodigo", QRectF(0, 20, 80, 12), BarcodeType::Interleaved2of5, "0123456789"));
    band.add(makeShape(ComponentKind::Frame, "shpMoldura", QRectF(0, 0, 82, 34))).lineStyle = LineStyle::Dotted;
    const RenderedDocument doc = renderReport(l, [&](const QString&) { return rows.get(); });
    ASSERT_EQ(doc.pageCount(), 2);

    const QString file = printtest::workDir("html") + "/boleto.html";
    // The title also has & and <, which must be escaped in the head.
    HtmlDevice::write(doc, file, "Boleto & <cia>");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The HTML is read as XML, so it must be well-formed.
    QXmlStreamReader xml(f.readAll());
    int pages = 0, symbolBars = 0;
    QStringList lines, elements;
    QString title;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Every start element's name is kept, so any script element would show up in elements.
        elements << xml.name().toString();
        if (xml.name() == QLatin1String("svg"))
            ++pages;
        else if (xml.name() == QLatin1String("title"))
            title = xml.readElementText();
        else if (xml.name() == QLatin1String("text"))
            lines << xml.readElementText();
        else if (xml.name() == QLatin1String("rect") && xml.attributes().value("width").toDouble() < 1)
            ++symbolBars;
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(title, "Boleto & <cia>");
    EXPECT_FALSE(elements.contains("script"));
    // The hostile text appears once, whole, as text; the memo lines appear once per page, so twice
    // each.
    EXPECT_EQ(lines.count(hostile), 1);
    EXPECT_EQ(lines.count("Sacado Dois"), 1);
    EXPECT_EQ(lines.count("linha um"), 2);
    EXPECT_EQ(lines.count("linha dois"), 2);
    // The barcode's narrow rectangles, counted over both pages, must number more than 20.
    EXPECT_GT(symbolBars, 2 * 10);
    // A blank file name is refused.
    EXPECT_THROW(HtmlDevice::write(doc, "  "), PrintError);
}

TEST(PdfDevice, AReportToPdfIsWrittenAsItRunsAndAFailedRunLeavesNoFile)
{
    const QString dir = printtest::workDir("pdf-continuo");
    auto rows = std::make_shared<MemoryRowSource>(QStringList{"N"});
    // 120 rows in 10 mm bands; pdfinfo must report 5 pages.
    for (int i = 1; i <= 120; ++i)
        rows->addRow({i});
    Report r;
    r.title = "Lista longa";
    r.externalPipelines = {"linhas"};
    r.setPipeline("linhas", rows);
    r.layout.pipeline = "linhas";
    r.layout.addBand(BandKind::Detail, 10).add(makeVariable("varN", QRectF(0, 0, 60, 5), "'linha ' + N"));
    Component page;
    page.kind = ComponentKind::SystemVariable;
    page.name = "varPagina";
    page.rect = QRectF(0, 0, 40, 5);
    // A system variable in the page footer, printed on every page.
    r.layout.addBand(BandKind::PageFooter, 8).add(page);
    r.output.device = OutputSettings::Device::Pdf;
    r.output.fileName = dir + "/lista.pdf";
    ASSERT_TRUE(r.print());
    if (printtest::haveTool("pdftotext") && printtest::haveTool("pdfinfo")) {
        const QString text = printtest::pdfText(r.output.fileName);
        EXPECT_TRUE(text.contains("linha 99") && text.contains("linha 120"));
        EXPECT_TRUE(printtest::run("pdfinfo", {r.output.fileName}).contains(QRegularExpression("Pages:\\s+5\\n")));
    }

    // Row 100 (page 4) fails: pages already painted go nowhere, the old file stays as it was.
    const QByteArray before = [&] {
        // Keeps the bytes of the first run's file so a failed run can be compared with it; empty
        // if it cannot be opened.
        QFile f(r.output.fileName);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // At row 100 the expression reads a field the source does not have, so the run fails partway
    // through.
    r.layout.findComponent("varN")->expression = "if(N = 100, CAMPO_X, 'linha ' + N)";
    EXPECT_THROW(r.print(), PrintError);
    QFile after(r.output.fileName);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
    // A fresh name, which the failed run must not create.
    r.output.fileName = dir + "/nova.pdf";
    EXPECT_THROW(r.print(), PrintError);
    EXPECT_FALSE(QFile::exists(r.output.fileName));
}

TEST(Writers, DocumentsAppendedOneAfterAnotherMakeOneOutputAndADroppedWriterLeavesNothing)
{
    const QString dir = printtest::workDir("escritores");
    const RenderedDocument one = symbolPage(ComponentKind::Barcode, BarcodeType::Interleaved2of5, accessKey);
    const RenderedDocument two = groupedReport();
    // The total page count; each writer below must turn out one page for every page of both
    // documents.
    const int pages = one.pageCount() + two.pageCount();

    // PDF into a file and into a stream: the documents' pages in order, in one PDF.
    {
        PdfDevice::Writer pdf;
        pdf.open(dir + "/lote.pdf");
        pdf.append(one);
        pdf.append(two);
        EXPECT_FALSE(QFile::exists(dir + "/lote.pdf")); // written aside until closed
        pdf.close();
    }
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    {
        PdfDevice::Writer pdf;
        // The stream form of the same writer, with one document.
        pdf.open(&stream);
        pdf.append(two);
        pdf.close();
    }
    EXPECT_TRUE(stream.data().startsWith("%PDF"));
    if (printtest::haveTool("pdfinfo") && printtest::haveTool("pdftotext")) {
        EXPECT_TRUE(printtest::run("pdfinfo", {dir + "/lote.pdf"}).contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))));
        EXPECT_TRUE(printtest::pdfText(dir + "/lote.pdf").contains("Relatório de Produtos"));
    }

    // JPEG pages are numbered on across the documents.
    {
        ImageDevice::Writer jpeg;
        jpeg.open(dir + "/boleto.jpg");
        jpeg.append(one);
        jpeg.append(two);
        // close returns the files it wrote, one per page.
        EXPECT_EQ(jpeg.close().size(), pages);
    }
    // The last file's number is the total page count padded to three digits, so numbering runs on
    // from the first document into the second.
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("/boleto%1.jpeg").arg(pages, 3, 10, QChar(u'0'))));

    // HTML: one head, every page, one end.
    {
        HtmlDevice::Writer html;
        html.open(dir + "/lote.html", "Lote");
        html.append(one);
        html.append(two);
        html.close();
    }
    QFile htmlFile(dir + "/lote.html");
    ASSERT_TRUE(htmlFile.open(QIODevice::ReadOnly));
    const QByteArray html = htmlFile.readAll();
    // One svg per page and one document end, so the second append adds pages without starting a
    // new document.
    EXPECT_EQ(html.count("<svg"), pages);
    EXPECT_EQ(html.count("</html>"), 1);

    // A writer dropped before it is closed (a run that failed) leaves no file behind.
    QBuffer failedStream;
    failedStream.open(QIODevice::WriteOnly);
    {
        // Each writer below is opened and given a document but never closed; leaving the block
        // destroys them all.
        PdfDevice::Writer pdf;
        pdf.open(dir + "/falhou.pdf");
        pdf.append(one);
        PdfDevice::Writer toStream;
        toStream.open(&failedStream);
        toStream.append(one);
        ImageDevice::Writer jpeg;
        jpeg.open(dir + "/falhou.jpg");
        jpeg.append(two);
        HtmlDevice::Writer html;
        html.open(dir + "/falhou.html");
        html.append(one);
    }
    EXPECT_FALSE(QFile::exists(dir + "/falhou.pdf"));
    EXPECT_FALSE(QFile::exists(dir + "/falhou001.jpeg"));
    EXPECT_FALSE(QFile::exists(dir + "/falhou.html"));
    // A finished PDF ends with the %%EOF marker.
    EXPECT_FALSE(failedStream.data().contains("%%EOF")); // no finished PDF reaches the stream
}

namespace {

/// The columns of the image that hold ink (anything darker than light grey): first and last.
QPair<int, int> inkColumns(const QImage& image)
{
    // first starts past the last column and last at -1, so an image with no ink returns last = -1,
    // which the caller checks before anything else.
    int first = image.width(), last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

} // namespace

TEST(PagePainter, MeasuredTextsFitTheirBoxesInLowResolutionImages)
{
    // The layouts size their boxes by the measured width of a text; a page image drawn at
    // screen resolution must keep the text inside that width, neither wider nor much narrower.
    const struct {
        const char* family;
        double points;
        bool bold;
        const char* text;
    } cases[] = {
        {"Times New Roman", 5.25, false, "IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"},
        {"Times New Roman", 6, true, "CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS"},
        {"Times New Roman", 7, false, "Rua das Palmeiras, 1500 - Jardim Industrial - CEP:13.000-000 - Campinas - SP"},
        {"Times New Roman", 8, false, "iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiillllllllllllllllllllll"},
        {"Times New Roman", 10, true, "NF-e CANCELADA"},
        {"Arial", 6, false, "DESCRIÇÃO DO PRODUTO / SERVIÇO"},
        {"Courier New", 7, false, "001 PARAFUSO SEXTAVADO 10 UN 1,000 x 12,50"},
    };
    // Screen resolution, a lower one and a higher one; each case is drawn at all three.
    for (const double dpi : {96.0, 72.0, 150.0}) {
        for (const auto& c : cases) {
            PageItem item;
            item.font.family = c.family;
            item.font.pointSize = c.points;
            item.font.bold = c.bold;
            item.text = QString::fromUtf8(c.text);
            const double width = TextMetrics::widthMm(item.font, item.text);
            RenderedPage page;
            // A 10 mm margin on each side of the measured width.
            page.size = QSizeF(width + 20, 20);
            for (const Alignment align : {Alignment::Left, Alignment::Right}) {
                item.alignment = align;
                // The box is exactly the measured width and one line high, so the text has no room
                // to spare.
                item.rect = QRectF(10, 5, width, TextMetrics::lineHeightMm(item.font));
                page.items = {item};
                const QImage image = PagePainter::toImage(page, dpi);
                const auto [first, last] = inkColumns(image);
                // Box edges in pixels are mm × dpi / 25.4; for example, 10 mm at 72 dpi is about
                // 28.3 pixels.
                const double left = 10 * dpi / 25.4, right = (10 + width) * dpi / 25.4;
                const QString what = QStringLiteral("%1 %2pt a %3 dpi, %4").arg(c.family).arg(c.points).arg(dpi).arg(align == Alignment::Left ? "esquerda" : "direita");
                ASSERT_GE(last, 0) << qPrintable(what);
                // Ink may pass either edge by at most 1.5 pixels, under both alignments.
                EXPECT_LE(last, right + 1.5) << qPrintable(what);
                EXPECT_GE(first, left - 1.5) << qPrintable(what);
                // The ink must span at least 90 percent of the box, so text drawn much narrower
                // than measured fails.
                EXPECT_GE(last - first + 1, 0.9 * (right - left)) << qPrintable(what);
            }
        }
    }
}
