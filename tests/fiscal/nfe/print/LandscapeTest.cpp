// The landscape DANFE, told against the portrait: grids of five, the discount or net total
// columns, the stub down the page's edge on page 1.

#include "PrintFixtures.h"

#include "fiscal/nfe/model/fisAuxiliar.h"
#include "fiscal/nfe/print/ZERuNFeDANFeRLClass.h"
#include "fiscal/nfe/print/ZERuNFeDANFeRLRetrato.h"
#include "platform/print/PagePainter.h"

#include <gtest/gtest.h>

using zedmar::Currency;
using namespace zedmar::print;

namespace {

// Holds one authorised note and a DANFE component switched to the landscape layout; tests change
// the note or the component's flags and call render() again.
struct Landscape {
    TZERuNFe nfe;
    TZERuNFeDANFeRL danfe;
    TNFe* doc;
    explicit Landscape(int items = 1)
    {
        danfe.SetZERuNFe(&nfe);
        danfe.SetTipoDANFE(TfisTipoImpressao::tiPaisagem);
        doc = &nfe.NotasFiscais.AddNote().NFe;
        // The item count goes straight to FillDanfe, so Landscape(70) builds a seventy-item note
        // that runs onto later pages.
        printfix::FillDanfe(*doc, items);
    }
    // LayoutClass() is read on each call, so it follows the print type set on the component at
    // that moment.
    RenderedDocument render() { return danfe.RenderDocuments(danfe.LayoutClass(), {doc}); }
    static QString texts(const RenderedDocument& d) { return printfix::drawnTexts(d, 0); }
    /// The text printed in the item row under the column whose caption holds `caption`.
    static QString cellUnder(const RenderedDocument& d, const QString& caption)
    {
        // If the caption appears more than once, the last drawn match is kept.
        const PageItem* head = nullptr;
        for (const PageItem& item : d.pages[0].items)
            if (item.kind == PageItem::Kind::Text && item.text == caption)
                head = &item;
        if (!head)
            return QStringLiteral("<no caption>");
        // The cell is the first text drawn at or below the caption's bottom whose span crosses the
        // caption's horizontal centre and that holds a comma, which is how amounts are formatted;
        // an empty string means no such cell.
        for (const PageItem& item : d.pages[0].items)
            if (item.kind == PageItem::Kind::Text && item.rect.top() >= head->rect.bottom()
                && item.rect.left() < head->rect.center().x() && item.rect.right() > head->rect.center().x()
                && item.text.contains(u','))
                return item.text;
        return {};
    }
};

} // namespace

TEST(DanfeLandscape, InstalmentGridsHoldFiveARowUnderTheirShortOrLongTitle)
{
    // Five instalments fit in one row, 27 pixels high; a sixth starts a second row, 12 pixels
    // more.
    EXPECT_EQ(TfrlDANFeRLPaisagem::GridBoxHeight(5), 27);
    EXPECT_EQ(TfrlDANFeRLPaisagem::GridBoxHeight(6), 39);
    Landscape l;
    // Five instalments of 20 each fill exactly one row, which gets the short title DUPL.
    for (int i = 0; i < 5; ++i) {
        TDupCollectionItem& d = l.doc->cobr.dup.Add();
        // Numbers are padded to three digits, "001" to "005", so they can be found as whole lines
        // later.
        d.nDup = QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0'));
        d.vDup = Currency(20);
    }
    RenderedDocument d = l.render();
    // Width 297 is landscape A4 in millimetres, the same unit the rect checks below get from pixel
    // * 25.4 / 96.
    EXPECT_EQ(d.pages[0].size.width(), 297);
    QString text = Landscape::texts(d);
    EXPECT_TRUE(text.contains("\nDUPL\n"));
    EXPECT_TRUE(text.contains("FL. 1/1"));
    EXPECT_TRUE(text.contains("SÉRIE 1\n"));
    // Eleven more make sixteen: the grid now takes the long title, and only fifteen numbers are
    // printed.
    for (int i = 5; i < 16; ++i) {
        TDupCollectionItem& dup = l.doc->cobr.dup.Add();
        dup.nDup = QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0'));
    }
    d = l.render();
    text = Landscape::texts(d);
    EXPECT_TRUE(text.contains("\nDUPLICATA\n"));
    // The line breaks around the number make it match only a whole drawn text, not part of a
    // longer one.
    EXPECT_TRUE(text.contains("\n015\n"));
    EXPECT_FALSE(text.contains("\n016\n"));
    PagePainter::toImage(d.pages[0], 120).save(printfix::workDir(QStringLiteral("paisagem")) + QStringLiteral("/paisagem.png"));
}

TEST(DanfeLandscape, NetTotalIsAValueOfThePrintNotOfTheComponent)
{
    Landscape l;
    TProd& p = l.doc->det[0].prod;
    // Quantity 4 at 25 gives 100; with a 10 discount the net column must show 100 - 10 = 90.
    p.vProd = Currency(100);
    p.vDesc = Currency(10);
    p.qCom = Currency(4);
    p.vUnCom = 25;
    l.danfe.ImprimeTotalLiquido = true;
    RenderedDocument d = l.render();
    EXPECT_EQ(Landscape::cellUnder(d, QStringLiteral("VALOR\nDESCONTO")), "10,00");
    EXPECT_EQ(Landscape::cellUnder(d, QStringLiteral("VALOR\nLÍQUIDO")), "90,00");

    // In percentage mode the discount column shows 10 / 100 = 10,00 % instead of the amount.
    l.danfe.ImprimeDescPorPercentual = true;
    d = l.render();
    EXPECT_EQ(Landscape::cellUnder(d, QStringLiteral("PERC.(%)\nDESCONTO")), "10,00");
    // Rendering must leave the component's own flag as the test set it.
    EXPECT_TRUE(l.danfe.ImprimeTotalLiquido); // still the shop's setting after the print
}

TEST(DanfeLandscape, CancelledNotePrintsTheStatusWithoutTheBanner)
{
    Landscape l;
    // Status 101 must print the cancelled status once, with no second banner, while the receipt
    // stub still carries the emitter's name.
    l.doc->protNFe.cStat = 101;
    const QString text = Landscape::texts(l.render());
    EXPECT_EQ(text.count("NF-e CANCELADA"), 1);
    EXPECT_TRUE(text.contains("RECEBEMOS DE EMPRESA TESTE LTDA"));
}

TEST(DanfeLandscape, BoxTitlesAreTurnedInsideTheirBoxes)
{
    Landscape l;
    // An invoice number and one instalment make the FATURA and DUPL boxes appear; ExibeDadosISSQN
    // adds the ISSQN box.
    l.doc->cobr.fat.nFat = QStringLiteral("1001");
    TDupCollectionItem& dup = l.doc->cobr.dup.Add();
    dup.nDup = QStringLiteral("001");
    dup.vDup = Currency(20);
    l.danfe.ExibeDadosISSQN = true;
    const RenderedDocument d = l.render();
    // Each title stands turned in a narrow column at the left of its box, never above it.
    const char* titles[] = {"DESTINATÁRIO\n/ REMETENTE", "FATURA", "DUPL", "CÁLCULO\nDO IMPOSTO", "TRANSPORTADOR\nVOL. TRANSP.",
                            "ISSQN", "DADOS\nADICIONAIS"};
    for (const char* title : titles) {
        const PageItem* found = nullptr;
        for (const PageItem& item : d.pages[0].items)
            if (item.kind == PageItem::Kind::Text && item.text == QString::fromUtf8(title))
                found = &item;
        ASSERT_TRUE(found) << title;
        EXPECT_EQ(found->rotation, 90) << title;
        // 32 pixels at 96 per inch is 32 * 25.4 / 96 ≈ 8.467 mm, the width of the turned title
        // column.
        EXPECT_NEAR(found->rect.width(), 32 * 25.4 / 96, 0.01) << title;
        // Inside a frame: some rectangle starts at the title's left edge and holds it.
        bool framed = false;
        // A title counts as framed when some rectangle starts at its left edge (within 0.01) and
        // reaches at least from its top to its bottom.
        for (const PageItem& item : d.pages[0].items)
            framed = framed
                     || (item.kind == PageItem::Kind::Rect && std::abs(item.rect.left() - found->rect.left()) < 0.01
                         && item.rect.top() <= found->rect.top() + 0.01 && item.rect.bottom() >= found->rect.bottom() - 0.01);
        EXPECT_TRUE(framed) << title;
    }
    const QString text = Landscape::texts(d);
    // The flat, one-line forms of the turned titles must no longer be drawn anywhere.
    EXPECT_FALSE(text.contains("DESTINATÁRIO / REMETENTE"));
    EXPECT_FALSE(text.contains("CÁLCULO DO IMPOSTO"));
    // The emitter box and the item header keep their titles.
    EXPECT_TRUE(text.contains("IDENTIFICAÇAO DO EMITENTE"));
    EXPECT_TRUE(text.contains("DADOS DO PRODUTO / SERVIÇOS"));

    // With automatic expansion on, the additional-data box prints the shorter turned title.
    l.danfe.ExpandirDadosAdicionaisAuto = true;
    EXPECT_TRUE(Landscape::texts(l.render()).contains("DADOS\nADIC."));
}

TEST(DanfeLandscape, FromPageTwoTheBandsTakeTheStubColumnsRoom)
{
    // Seventy items are more than page 1 holds, so a second page must be made.
    Landscape l(70);
    const RenderedDocument d = l.render();
    ASSERT_GE(d.pageCount(), 2);
    const QString last = QString::number(d.pageCount());
    EXPECT_TRUE(printfix::drawnTexts(d, 1).contains("FL. 2/" + last));
    EXPECT_TRUE(printfix::drawnTexts(d, 1).contains("CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS"));
    // The receipt stub belongs to page 1 only.
    EXPECT_FALSE(printfix::drawnTexts(d, 1).contains("RECEBEMOS DE"));
    auto on = [&](int page, const QString& text) -> const PageItem* {
        for (const PageItem& item : d.pages[std::size_t(page)].items)
            if (item.kind == PageItem::Kind::Text && item.text == text)
                return &item;
        return nullptr;
    };
    // The stub's room is 57 + 16 = 73 pixels, 73 * 25.4 / 96 ≈ 19.31 mm.
    const double room = (57 + 16) * 25.4 / 96;
    // The access key: same right edge, wider by the stub's room.
    const QString key = FormatAccessKey(OnlyDigits(l.doc->infNFe.ID));
    const PageItem* key1 = on(0, key);
    const PageItem* key2 = on(1, key);
    ASSERT_TRUE(key1 && key2);
    EXPECT_NEAR(key2->rect.right(), key1->rect.right(), 0.01);
    EXPECT_NEAR(key2->rect.width() - key1->rect.width(), room, 0.01);
    // Item rows: the description starts at the margin and is wider by the room, the first row of
    // page 2 (the one that no longer fit page 1) as well as the later ones; the columns right of
    // it stay where they were.
    const PageItem* row1 = on(0, QStringLiteral("PRODUTO 2"));
    ASSERT_TRUE(row1);
    int firstOnTwo = 0;
    // Counting down leaves the smallest item number found on page 2, the first row that did not
    // fit page 1.
    for (int i = 70; i >= 1; --i)
        if (on(1, QStringLiteral("PRODUTO %1").arg(i)))
            firstOnTwo = i;
    // Above 2, so PRODUTO 2 stayed on page 1 and the two rows compared really lie on different
    // pages.
    ASSERT_GT(firstOnTwo, 2);
    for (const int n : {firstOnTwo, firstOnTwo + 1}) {
        const PageItem* row2 = on(1, QStringLiteral("PRODUTO %1").arg(n));
        ASSERT_TRUE(row2) << n;
        EXPECT_NEAR(row1->rect.left() - row2->rect.left(), room, 0.01) << n;
        EXPECT_NEAR(row2->rect.right(), row1->rect.right(), 0.01) << n;
    }
    PagePainter::toImage(d.pages[1], 120).save(printfix::workDir(QStringLiteral("paisagem-p2")) + QStringLiteral("/paisagem-p2.png"));
}

TEST(DanfeLandscape, InstalmentFramesAreAsHighAsTheirRowsInBothLayouts)
{
    // Pixel heights per layout: portrait fits four instalments a row (4 gives 27, 5 gives 40),
    // landscape fits five (5 gives 27, 6 gives 39).
    const struct {
        TfisTipoImpressao kind;
        int instalments;
        int pixels;
    } cases[] = {
        {TfisTipoImpressao::tiRetrato, 4, 27},
        {TfisTipoImpressao::tiRetrato, 5, 40},
        {TfisTipoImpressao::tiPaisagem, 5, 27},
        {TfisTipoImpressao::tiPaisagem, 6, 39},
        {TfisTipoImpressao::tiPaisagem, 16, 51}, // fifteen print, in three rows
    };
    for (const auto& c : cases) {
        Landscape l;
        l.danfe.SetTipoDANFE(c.kind);
        for (int i = 0; i < c.instalments; ++i)
            l.doc->cobr.dup.Add().nDup = QString::number(i + 1);
        // Builds the form without rendering: the factory is taken after SetTipoDANFE, and the form
        // gets its note and component before BuildLayout, which lays out the frame measured below.
        std::unique_ptr<TfrlDANFeRL> form = l.danfe.LayoutClass()();
        form->NFe = l.doc;
        form->Component = &l.danfe;
        form->BuildLayout();
        const zedmar::print::Component* frame = form->RLNFe.Layout.findComponent(QStringLiteral("rlbFaturaFrame"));
        ASSERT_TRUE(frame) << c.instalments;
        // The frame height in pixels is turned into millimetres as everywhere else, 27 pixels ≈
        // 7.144 mm.
        EXPECT_NEAR(frame->rect.height(), c.pixels * 25.4 / 96, 0.01) << c.instalments;
    }
}
