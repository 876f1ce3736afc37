// The portrait DANFE: pages, boxes, row scheme, status banners, barcode.

#include "PrintFixtures.h"

#include "fiscal/nfe/writer/Fixtures.h"

#include "fiscal/nfe/model/fisAuxiliar.h"
#include "fiscal/nfe/print/ZERuNFeDANFeRLClass.h"
#include "fiscal/nfe/print/ZERuNFeDANFeRLRetrato.h"
#include "platform/core/Clock.h"
#include "platform/print/PagePainter.h"

#include <QFile>
#include <gtest/gtest.h>

using zedmar::Currency;
using namespace zedmar::print;

namespace {

// Holds one note filled with the given number of items and its own work folder for PDFs. render
// lays the note out in memory without writing a file.
struct Danfe {
    TZERuNFe nfe;
    TZERuNFeDANFeRL danfe;
    TNFe* doc;
    QString dir;
    explicit Danfe(const QString& folder, int items = 3)
    {
        danfe.SetZERuNFe(&nfe);
        doc = &nfe.NotasFiscais.AddNote().NFe;
        printfix::FillDanfe(*doc, items);
        dir = printfix::workDir(folder);
        danfe.SetPathPDF(dir);
    }
    RenderedDocument render() { return danfe.RenderDocuments(danfe.LayoutClass(), {doc}); }
    QString pageTexts(const RenderedDocument& d, int page) { return printfix::drawnTexts(d, page); }
    // Returns the first text item equal to text across all pages. The pointer points into d and is
    // valid only while d lives.
    const PageItem* find(const RenderedDocument& d, const QString& text)
    {
        for (const RenderedPage& page : d.pages)
            for (const PageItem& item : page.items)
                if (item.kind == PageItem::Kind::Text && item.text == text)
                    return &item;
        return nullptr;
    }
    void save(const RenderedDocument& d, const QString& name)
    {
        // Saves at most the first two pages as PNG images, at resolution 150, into the work
        // folder.
        for (std::size_t i = 0; i < d.pages.size() && i < 2; ++i)
            PagePainter::toImage(d.pages[i], 150).save(dir + u'/' + name + QStringLiteral("-p%1.png").arg(i + 1));
    }
};

} // namespace

TEST(DanfePortrait, ItemsOverSeveralPagesContinueUnderTheirOwnHeader)
{
    // A fixed clock makes the printed dates repeatable. It is reset at the end of the test.
    zedmar::Clock::setFixed(FiscalDateTime(2024, 5, 10, 11, 0, 0));
    // Sixty items fill more than one page. Page one alone carries the receipt stub, the recipient
    // and the additional data, and every page shows "fl. n/total".
    Danfe d(QStringLiteral("danfe-paginas"), 60);
    d.doc->infAdic.infCpl = QStringLiteral("PEDIDO 4471;ENTREGA NO PERÍODO DA MANHÃ");
    TDupCollectionItem& dup = d.doc->cobr.dup.Add();
    dup.nDup = QStringLiteral("001");
    dup.dVenc = FiscalDateTime(2024, 6, 10, 0, 0, 0);
    dup.vDup = Currency(3000);
    d.doc->cobr.fat.nFat = QStringLiteral("1001");
    const RenderedDocument doc = d.render();
    ASSERT_GE(doc.pageCount(), 2);
    const QString last = QString::number(doc.pageCount());
    const QString one = d.pageTexts(doc, 0), two = d.pageTexts(doc, 1);
    EXPECT_TRUE(one.contains("DADOS DO PRODUTO / SERVIÇOS"));
    EXPECT_TRUE(one.contains("fl. 1/" + last));
    EXPECT_TRUE(two.contains("CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS"));
    EXPECT_TRUE(two.contains("fl. 2/" + last));
    EXPECT_TRUE(one.contains("RECEBEMOS DE EMPRESA TESTE LTDA"));
    EXPECT_FALSE(two.contains("RECEBEMOS DE"));
    EXPECT_FALSE(two.contains("DESTINATÁRIO / REMETENTE"));
    EXPECT_FALSE(two.contains("DADOS ADICIONAIS"));
    EXPECT_TRUE(one.contains("DADOS ADICIONAIS"));
    EXPECT_TRUE(one.contains("PRODUTO 2") && two.contains("PRODUTO 60"));
    d.save(doc, QStringLiteral("danfe-retrato"));
    zedmar::Clock::reset();
}

TEST(DanfePortrait, MiddlePagesRunTheirItemsDownToTheBottomMargin)
{
    // The stub and the additional data print on page one only: later pages keep no room for them.
    Danfe d(QStringLiteral("danfe-meio"), 150);
    const RenderedDocument doc = d.render();
    ASSERT_GE(doc.pageCount(), 3);
    const RenderedPage& middle = doc.pages[1];
    double lowest = 0;
    for (const PageItem& item : middle.items)
        if (item.kind == PageItem::Kind::Text && item.text.startsWith(QStringLiteral("PRODUTO ")))
            lowest = std::max(lowest, item.rect.bottom());
    // The lowest product row on the middle page must end within 20 mm of the page's bottom edge.
    EXPECT_GT(lowest, middle.size.height() - 20.0) << "rows stop " << middle.size.height() - lowest << " mm above the edge";
}

TEST(DanfePortrait, KeyBarcodeReadsBackAsTheAccessKey)
{
    // The PDF is rendered at 300 and the barcodes on it are decoded. A Code 128 symbol must carry
    // the key digits.
    if (!printfix::haveTool(QStringLiteral("zbarimg")) || !printfix::haveTool(QStringLiteral("pdftoppm")))
        GTEST_SKIP() << "zbar-tools / poppler-utils";
    Danfe d(QStringLiteral("danfe-codigo"));
    d.danfe.ImprimirDANFEPDF(d.doc);
    const QStringList symbols = printfix::decodeSymbols(printfix::pdfPage(d.danfe.ArquivoPDF(), 300));
    EXPECT_TRUE(symbols.contains("CODE-128:" + OnlyDigits(d.doc->infNFe.ID))) << symbols.join(u' ').toStdString();
}

TEST(DanfePortrait, StatusOfTheDocumentShowsInTheKeyBoxAndBanner)
{
    Danfe d(QStringLiteral("danfe-estados"));
    // The homologation environment adds its banner. The protocol line shows number, date and time
    // from the filled note.
    d.doc->ide.tpAmb = TfisTipoAmbiente::taHomologacao;
    RenderedDocument doc = d.render();
    QString text = d.pageTexts(doc, 0);
    EXPECT_TRUE(text.contains("AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL"));
    EXPECT_TRUE(text.contains("135260000654321 10/05/2024 10:31:00"));

    const struct {
        int cStat;
        const char* status;
        bool protocol;
    } cases[] = {{101, "NF-e CANCELADA", true}, {135, "NF-e CANCELADA", true}, {110, "NF-e DENEGADA", true}, {0, "NF-E NÃO ENVIADA PARA SEFAZ", false}, {539, "Rejeição: Duplicidade de NF-e", false}};
    for (const auto& c : cases) {
        d.doc->protNFe.cStat = c.cStat;
        d.doc->protNFe.xMotivo = QStringLiteral("Rejeição: Duplicidade de NF-e");
        doc = d.render();
        text = d.pageTexts(doc, 0);
        EXPECT_EQ(text.count(QString::fromUtf8(c.status)), c.cStat == 101 || c.cStat == 135 || c.cStat == 110 ? 2 : 1) << c.cStat;
        EXPECT_EQ(text.contains("PROTOCOLO DE AUTORIZAÇÃO DE USO"), c.protocol) << c.cStat;
        bool barcode = false;
        for (const PageItem& item : doc.pages[0].items)
            barcode = barcode || item.kind == PageItem::Kind::Symbol;
        EXPECT_FALSE(barcode) << c.cStat;
    }
    d.save(doc, QStringLiteral("danfe-rejeitada"));
    // An authorised note printed as cancelled (what ImprimirDANFECancelado marks).
    d.doc->protNFe.cStat = 100;
    // CancelledMark on an authorised note gives the same double "NF-e CANCELADA" as a cancelled
    // status.
    d.danfe.CancelledMark = true;
    EXPECT_EQ(d.pageTexts(d.render(), 0).count("NF-e CANCELADA"), 2);
}

TEST(DanfePortrait, GridsAndRowsFollowTheirScheme)
{
    // The duplicates grid grows by rows of four: 4 entries give one row of 27, 5 give 27 + 13 =
    // 40, and 60 give 15 rows, 27 + 14 × 13.
    EXPECT_EQ(TfrlDANFeRLRetrato::GridBoxHeight(4), 27);
    EXPECT_EQ(TfrlDANFeRLRetrato::GridBoxHeight(5), 40);
    EXPECT_EQ(TfrlDANFeRLRetrato::GridBoxHeight(60), 27 + 13 * 14);
    // A spacing of 7 gives rows 12 high, and a spacing of 20 gives rows 20 high.
    EXPECT_EQ(TfrlDANFeRLRetrato::ItemRowHeight(7), 12);
    EXPECT_EQ(TfrlDANFeRLRetrato::ItemRowHeight(20), 20);
    // The street is trimmed and a number "0" is left out. Otherwise the number follows ", " and
    // the complement follows a space.
    EXPECT_EQ(TfrlDANFeRLRetrato::StreetText(QStringLiteral("RUA A "), QStringLiteral("0"), QString()), "RUA A");
    EXPECT_EQ(TfrlDANFeRLRetrato::StreetText(QStringLiteral("RUA A"), QStringLiteral("12"), QStringLiteral("FUNDOS")), "RUA A, 12 FUNDOS");
    // The space after the area code is removed. A 12-digit number loses its leading 0 and is
    // formatted as (11)99999-8888.
    EXPECT_EQ(TfrlDANFeRLRetrato::PhoneText(QStringLiteral("(11) 3333-4444")), "(11)3333-4444");
    EXPECT_EQ(TfrlDANFeRLRetrato::PhoneText(QStringLiteral("011999998888")), "(11)99999-8888");

    Danfe d(QStringLiteral("danfe-grades"));
    for (int i = 0; i < 61; ++i) {
        TDupCollectionItem& dup = d.doc->cobr.dup.Add();
        dup.nDup = QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0'));
        dup.vDup = Currency(10);
    }
    d.danfe.ExibeCampoDePagamento = TfisInformacoesDePagamento::eipQuadro;
    d.doc->pag.Clear();
    for (int i = 0; i < 17; ++i) {
        TpagCollectionItem& p = d.doc->pag.Add();
        p.tPag = TPaymentForm::fpOutro;
        p.xPag = QStringLiteral("PAGAMENTO NUMERO %1 DE UM TEXTO LONGO").arg(i + 1, 2, 10, QLatin1Char('0'));
        p.vPag = Currency(1);
    }
    d.danfe.EspacoEntreProdutos = 20;
    const RenderedDocument doc = d.render();
    const QString text = d.pageTexts(doc, 0);
    // Of the 61 duplicates, only 60 are shown, so "061" never appears.
    EXPECT_TRUE(text.contains("\n060\n"));
    EXPECT_FALSE(text.contains("\n061\n"));
    EXPECT_TRUE(text.contains("PAGAMENTO NUMERO 16 DE"));
    EXPECT_FALSE(text.contains("PAGAMENTO NUMERO 17"));
    // Of the 17 payments, only 16 are shown, and each description is cut to 22 characters:
    // "PAGAMENTO NUMERO 16 DE" is exactly 22.
    EXPECT_FALSE(text.contains("PAGAMENTO NUMERO 16 DE UM")); // cut to 22 characters
    // Rows 20 pixels high: two item descriptions 20 pixels apart.
    const PageItem* first = d.find(doc, QStringLiteral("PRODUTO 2"));
    const PageItem* second = d.find(doc, QStringLiteral("PRODUTO 3"));
    ASSERT_TRUE(first && second);
    // 20 pixels at 96 per inch is 20 × 25.4 / 96 ≈ 5.29 mm between row tops.
    EXPECT_NEAR(second->rect.top() - first->rect.top(), 20 * 25.4 / 96, 0.05);
    d.save(doc, QStringLiteral("danfe-grades"));
}

TEST(DanfePortrait, GoldenTextOfARichNote)
{
    if (!printfix::haveTool(QStringLiteral("pdftotext")))
        GTEST_SKIP() << "pdftotext";
    zedmar::Clock::setFixed(FiscalDateTime(2024, 5, 10, 11, 0, 0));
    TZERuNFe nfe;
    TZERuNFeDANFeRL danfe;
    danfe.SetZERuNFe(&nfe);
    danfe.Usuario = QStringLiteral("MARIA");
    TNFe& doc = nfe.NotasFiscais.AddNote().NFe;
    FillRichNFe(doc);
    printfix::SetKey(doc);
    doc.protNFe.cStat = 100;
    doc.protNFe.nProt = QStringLiteral("135240000111222");
    doc.protNFe.dhRecbto = FiscalDateTime(2024, 5, 10, 10, 31, 0);
    const QString dir = printfix::workDir(QStringLiteral("danfe-golden"));
    danfe.SetPathPDF(dir);
    danfe.ImprimirDANFEPDF(&doc);
    const QString text = printfix::pdfText(danfe.ArquivoPDF());
    QFile golden(qEnvironmentVariable("ZEDMAR_TEST_DATA") + QStringLiteral("/golden/danfe-retrato.txt"));
    // If the golden file is missing, the extracted text is written to the work folder and the test
    // fails, so that file can be reviewed and added.
    if (!golden.open(QIODevice::ReadOnly)) {
        QFile out(dir + QStringLiteral("/danfe-retrato.txt"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text.toUtf8());
        FAIL() << "golden file missing; written to " << out.fileName().toStdString();
    }
    // Lines are compared after simplified() with blank lines removed, so spacing from pdftotext
    // does not affect the comparison.
    const auto lines = [](const QString& t) {
        QStringList out;
        for (const QString& l : t.split(u'\n'))
            if (!l.simplified().isEmpty())
                out << l.simplified();
        return out;
    };
    EXPECT_EQ(lines(text), lines(QString::fromUtf8(golden.readAll())));
    printfix::pdfPage(danfe.ArquivoPDF(), 110);
    zedmar::Clock::reset();
}
