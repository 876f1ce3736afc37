// Components that follow other components or their band: moving below a memo that grew,
// frames and dividers that grow with it, values after a measured caption, bands stacked at the
// bottom of the page, background bands, footers that grow.

#include "PrintTestSupport.h"

#include "platform/print/PagePainter.h"
#include "platform/print/PrintError.h"
#include "platform/print/Renderer.h"
#include "platform/print/ReportTemplate.h"
#include "platform/print/Symbols.h"
#include "platform/print/TextMetrics.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace zedmar;
using namespace zedmar::print;

namespace {

// Resolver that hands out rows only for a case-insensitive match of name and nullptr for any other
// pipeline; rows is captured as a raw pointer, so its shared_ptr owner must outlive the render.
PipelineResolver only(const QString& name, RowSource* rows)
{
    return [name, rows](const QString& p) { return p.compare(name, Qt::CaseInsensitive) == 0 ? rows : nullptr; };
}

// First Text item whose text is exactly text, or nullptr; several tests dereference the result
// unchecked and so fail by crashing if the text is missing.
const PageItem* findText(const RenderedPage& page, const QString& text)
{
    for (const PageItem& i : page.items)
        if (i.kind == PageItem::Kind::Text && i.text == text)
            return &i;
    return nullptr;
}

// Prefix match for memo items, whose text holds several wrapped lines and so is not known in full.
const PageItem* findTextStarting(const RenderedPage& page, const QString& start)
{
    for (const PageItem& i : page.items)
        if (i.kind == PageItem::Kind::Text && i.text.startsWith(start))
            return &i;
    return nullptr;
}

// Pointers into page.items in print order; they stay valid only while the page is alive and
// unchanged.
std::vector<const PageItem*> itemsOfKind(const RenderedPage& page, PageItem::Kind kind)
{
    std::vector<const PageItem*> out;
    for (const PageItem& i : page.items)
        if (i.kind == kind)
            out.push_back(&i);
    return out;
}

/// An item row like the invoice's: a description memo that wraps and grows, a frame 2 mm round
/// it, a note kept 3 mm under it, the row number beside it, a column divider the band's full
/// height and a rule under the row.
ReportLayout itemRowLayout()
{
    ReportLayout l;
    l.pipeline = "itens";
    // 120 × 100 mm with 10 mm margins leaves an 80 mm high body, room for five 16 mm rows before
    // any growth.
    l.page = PageSetup::custom(120, 100);
    l.page.setMarginsMm(10, 10, 10, 10);
    Band& row = l.addBand(BandKind::Detail, 16, "linha");
    Component memo = makeDataText("memDescricao", QRectF(12, 1, 50, 4), "DESCRICAO");
    memo.kind = ComponentKind::Memo;
    memo.stretch = true;
    // The frame at 11,0 52 × 7 encloses the memo at 12,1 50 × 4 with 1 mm on each side and 7 − 1 −
    // 4 = 2 mm below it.
    Component frame = makeShape(ComponentKind::Frame, "shpMoldura", QRectF(11, 0, 52, 7));
    frame.stretchWith = "memDescricao";
    // Top 8 is 3 mm under the memo's designed bottom at 5; shiftWith has to keep that gap as the
    // memo grows.
    Component note = makeLabel("lblNota", QRectF(12, 8, 40, 4), "nota");
    note.shiftWith = "memDescricao";
    Component number = makeDataText("txtItem", QRectF(0, 1, 10, 4), "N");
    // The divider has zero width and the rule zero height, which is how the test below tells them
    // apart among Line items.
    Component divider = makeShape(ComponentKind::Line, "linDivisor", QRectF(66, 0, 0, 16));
    divider.stretchWithBand = true;
    Component rule = makeShape(ComponentKind::Line, "linBase", QRectF(0, 16, 100, 0));
    rule.shiftWithBand = true;
    row.components << memo << frame << note << number << divider << rule;
    return l;
}

/// The items of a kind whose left edge is at x, in print order.
std::vector<const PageItem*> itemsAt(const RenderedPage& page, PageItem::Kind kind, double x)
{
    std::vector<const PageItem*> out;
    for (const PageItem& i : page.items)
        if (i.kind == kind && std::abs(i.rect.left() - x) < 1e-6)
            out.push_back(&i);
    return out;
}

} // namespace

TEST(Placement, ComponentsFollowAGrowingMemoOnOnePageAndAcrossABreak)
{
    // Nineteen-character phrase repeated twelve times, long enough to wrap into many lines in the
    // 50 mm memo.
    const QString longText = QString("parafuso sextavado ").repeated(12).trimmed();
    auto rows = std::make_shared<MemoryRowSource>(QStringList{"N", "DESCRICAO"});
    rows->addRow({1, "curto"});
    rows->addRow({2, longText});
    rows->addRow({3, longText}); // does not fit under the second on the first page
    const ReportLayout layout = itemRowLayout();
    const RenderedDocument doc = renderReport(layout, only("itens", rows.get()));
    ASSERT_EQ(doc.pageCount(), 2);

    const FontSpec font;
    const double line = TextMetrics::lineHeightMm(font);
    const int wrapped = int(TextMetrics::wrap(font, longText, 50).size());
    // Growth is the wrapped height minus the 4 mm drawn height, the amount every follower must
    // move or stretch.
    const double growth = wrapped * line - 4.0;
    ASSERT_GT(growth, 16.0); // two grown rows do not fit one page

    struct Row {
        int page;
        double top;    // of the band
        double growth; // of the memo
    };
    // Row 1 sits at the 10 mm top margin with no growth and row 2 directly under it at 26. Row 3
    // no longer fits and starts page 2 at the margin.
    const Row expected[] = {{0, 10.0, 0.0}, {0, 10.0 + 16.0, growth}, {1, 10.0, growth}};
    std::vector<const PageItem*> frames[2], notes[2], dividers[2], rules[2];
    for (int p = 0; p < 2; ++p) {
        // Frames are the Rect items whose left edge is the 10 mm margin plus the 11 mm design x.
        frames[p] = itemsAt(doc.pages[std::size_t(p)], PageItem::Kind::Rect, 10 + 11);
        for (const PageItem& i : doc.pages[std::size_t(p)].items) {
            if (i.kind == PageItem::Kind::Text && i.text == "nota")
                notes[p].push_back(&i);
            if (i.kind == PageItem::Kind::Line && i.rect.width() == 0)
                dividers[p].push_back(&i);
            if (i.kind == PageItem::Kind::Line && i.rect.height() == 0)
                rules[p].push_back(&i);
        }
    }
    // Counts the rows already matched on each page, so k is a row's position among that page's
    // items.
    int index[2] = {0, 0};
    for (const Row& r : expected) {
        const int p = r.page;
        const std::size_t k = std::size_t(index[p]++);
        SCOPED_TRACE(testing::Message() << "page " << p << " row " << k);
        ASSERT_LT(k, frames[p].size());
        // The memo starts 1 mm into the band and ends 4 mm plus its growth later.
        const double memoTop = r.top + 1, memoBottom = memoTop + 4 + r.growth;
        const double bandHeight = 16 + r.growth; // the band keeps its room under the memo
        EXPECT_NEAR(frames[p][k]->rect.top(), r.top, 1e-6);
        // The frame and the note both keep their drawn gaps to the grown text: 2 mm and 3 mm.
        EXPECT_NEAR(frames[p][k]->rect.bottom() - memoBottom, 2.0, 1e-6); // still 2 mm under the text
        EXPECT_NEAR(notes[p][k]->rect.top() - memoBottom, 3.0, 1e-6);     // still 3 mm under the text
        EXPECT_NEAR(dividers[p][k]->rect.top(), r.top, 1e-6);
        EXPECT_NEAR(dividers[p][k]->rect.height(), bandHeight, 1e-6);
        // The divider spans the grown band, and the rule that shifts with the band sits on its new
        // bottom edge.
        EXPECT_NEAR(rules[p][k]->rect.top(), r.top + bandHeight, 1e-6);
    }
    // Two rows on page 1 and one on page 2 confirm the break came before row 3.
    EXPECT_EQ(index[0], 2);
    EXPECT_EQ(index[1], 1);
    // The layout handed in is not changed by the run.
    EXPECT_DOUBLE_EQ(layout.bands[0].components[2].rect.top(), 8.0);
}

TEST(Placement, ValueFollowsTheRightEdgeOfAMeasuredCaption)
{
    FontSpec bold;
    bold.bold = true;
    struct Case {
        QString caption;
        Alignment alignment;
    };
    const Case cases[] = {{"NÚMERO", Alignment::Left}, {"VALOR ORIGINAL", Alignment::Left}, {"DESC.", Alignment::Right}, {"VALOR LÍQUIDO DA FATURA", Alignment::Right}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        ReportLayout l;
        l.page.setMarginsMm(10, 10, 10, 10);
        Band& band = l.addBand(BandKind::Detail, 6, "fatura");
        // Design: a 30 mm caption box at x 20 and its value 1.5 mm after it.
        Component caption = makeLabel("lblCaption", QRectF(20, 0, 30, 4), c.caption, bold);
        // With autoSize the caption box takes the measured width of its bold text. Left alignment
        // keeps its left edge and right alignment keeps its right edge.
        caption.autoSize = true;
        caption.alignment = c.alignment;
        Component value = makeLabel("lblValor", QRectF(51.5, 0, 25, 4), "1.234,50");
        value.rightOf = "lblCaption";
        Component after = makeLabel("lblDepois", QRectF(80, 0, 10, 4), "x");
        after.rightOf = "lblValor"; // follows the follower
        band.components << caption << value << after;
        const RenderedDocument doc = renderReport(l, {});
        const double width = TextMetrics::widthMm(bold, c.caption);
        const PageItem* cap = findText(doc.pages[0], c.caption);
        const PageItem* val = findText(doc.pages[0], "1.234,50");
        const PageItem* x = findText(doc.pages[0], "x");
        ASSERT_TRUE(cap && val && x);
        EXPECT_NEAR(cap->rect.width(), width, 1e-6);
        // Left: right edge = margin 10 + x 20 + width. Right: the drawn right edge 20 + 30 plus
        // the margin, i.e. 60.
        const double right = c.alignment == Alignment::Right ? 10 + 50.0 : 10 + 20 + width;
        EXPECT_NEAR(cap->rect.right(), right, 1e-6);
        // The value keeps the drawn 1.5 mm gap, 51.5 − 50, after the caption's actual right edge,
        // and keeps its own 25 mm width.
        EXPECT_NEAR(val->rect.left(), right + 1.5, 1e-6);
        EXPECT_NEAR(val->rect.width(), 25.0, 1e-6);
        // The third label follows the moved value and keeps its drawn gap of 80 − 76.5 = 3.5 mm,
        // where 76.5 is the value's drawn right edge.
        EXPECT_NEAR(x->rect.left() - val->rect.right(), 80 - 76.5, 1e-6);
        // Text exports see the same positions (from the left margin).
        const BandRecord& record = doc.records.back();
        ASSERT_EQ(record.texts.size(), 3u);
        // Band records give x from the left margin, so the 10 mm margin is taken off the page
        // position.
        EXPECT_NEAR(record.texts[1].x, right + 1.5 - 10, 1e-6);
    }
}

TEST(Placement, BarcodeWidthFollowsTheCodeAtAGivenBarWidth)
{
    // Interleaved 2 of 5 over 44 digits, wide bars three narrow: start 4, 22 pairs of 18, stop 5.
    const QString key = "23790000000000000000000000000000000000000012";
    ReportLayout l;
    l.page.setMarginsMm(0, 0, 0, 0);
    Band& band = l.addBand(BandKind::Detail, 20, "boleto");
    Component bar = makeShape(ComponentKind::Barcode, "barCodigo", QRectF(5, 0, 50, 13));
    bar.barcodeType = BarcodeType::Interleaved2of5;
    bar.text = key;
    bar.moduleWidth = 0.25;
    Component after = makeLabel("lblAutenticacao", QRectF(60, 0, 40, 4), "Autenticação");
    after.rightOf = "barCodigo";
    band.components << bar << after;
    const RenderedDocument doc = renderReport(l, {});
    const auto symbols = itemsOfKind(doc.pages[0], PageItem::Kind::Symbol);
    ASSERT_EQ(symbols.size(), 1u);
    // 4 + 22 × 18 + 5 = 405 modules at 0.25 mm give 101.25 mm, replacing the 50 mm drawn width;
    // the height stays as drawn.
    EXPECT_NEAR(symbols[0]->rect.width(), 405 * 0.25, 1e-6);
    EXPECT_NEAR(symbols[0]->rect.height(), 13.0, 1e-6);
    const PageItem* label = findText(doc.pages[0], "Autenticação");
    ASSERT_NE(label, nullptr);
    // The label keeps the drawn 5 mm gap, 60 − 55, after the barcode's real right edge.
    EXPECT_NEAR(label->rect.left() - symbols[0]->rect.right(), 5.0, 1e-6);
}

TEST(Placement, FollowingAMissingComponentOrInACircleIsAnError)
{
    const struct {
        QString shiftWith;
        QString stretchWith;
        QString message;
    } cases[] = {
        {"memInexistente", {}, "memInexistente"},
        {"lblB", {}, "circular"}, // A below B, B below A
        {{}, "lblA", "circular"}, // A stretches with itself
    };
    // Each case builds a fresh layout where lblB shifts with lblA, and only lblA's links change;
    // the error message must name the missing component or say circular.
    for (const auto& c : cases) {
        ReportLayout l;
        Band& band = l.addBand(BandKind::Detail, 10, "faixa");
        Component a = makeLabel("lblA", QRectF(0, 0, 10, 4), "a");
        a.shiftWith = c.shiftWith;
        a.stretchWith = c.stretchWith;
        Component b = makeLabel("lblB", QRectF(0, 5, 10, 4), "b");
        b.shiftWith = "lblA";
        band.components << a << b;
        try {
            renderReport(l, {});
            ADD_FAILURE() << "no error for " << c.message.toStdString();
        } catch (const PrintError& e) {
            EXPECT_TRUE(e.message().contains(c.message, Qt::CaseInsensitive)) << e.message().toStdString();
        }
    }
}

TEST(Placement, LinesThatDoNotPrintLeaveTheirPlaceToTheNextOnes)
{
    // The receipt's consumer block: each line under the previous one, shown only when it has a
    // text; a value after a caption that is not printed takes the caption's place.
    struct Case {
        const char* name;
        bool nameShown, addressShown;
        double numberTop; // where the number line lands
    };
    // Each hidden line gives up its 4 mm, so the number line rises from 12 to 8 to 4.
    const Case cases[] = {
        {"all lines", true, true, 12},
        {"no name", false, true, 8},
        {"no name, no address", false, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportLayout l;
        l.page.setMarginsMm(0, 0, 0, 0);
        Band& band = l.addBand(BandKind::Detail, 20, "consumidor");
        band.add(makeLabel("lblConsumidor", QRectF(0, 0, 60, 4), "CONSUMIDOR CPF: 123.456.789-09"));
        // Each label shifts with the one above it, so a hidden line's place passes down the chain.
        band.add(makeLabel("lblNome", QRectF(0, 4, 60, 4), "JOSÉ DA SILVA")).shiftWith = "lblConsumidor";
        band.add(makeLabel("lblEndereco", QRectF(0, 8, 60, 4), "RUA A 10")).shiftWith = "lblNome";
        band.add(makeLabel("lblNumero", QRectF(0, 12, 60, 4), "NFC-e nº 000000123")).shiftWith = "lblEndereco";
        band.component("lblNome")->visible = c.nameShown;
        band.component("lblEndereco")->visible = c.addressShown;
        Component caption = makeLabel("lblCapProtocolo", QRectF(0, 16, 30, 4), "Protocolo:");
        caption.visible = false;
        band.add(caption);
        // The caption is hidden, so the value takes the caption's place and lands at x 0 instead
        // of its drawn 32.
        band.add(makeLabel("lblProtocolo", QRectF(32, 16, 20, 4), "1234")).rightOf = "lblCapProtocolo";
        const RenderedDocument doc = renderReport(l, {});
        const PageItem* number = findText(doc.pages[0], "NFC-e nº 000000123");
        ASSERT_NE(number, nullptr);
        EXPECT_DOUBLE_EQ(number->rect.top(), c.numberTop);
        EXPECT_EQ(findText(doc.pages[0], "JOSÉ DA SILVA") != nullptr, c.nameShown);
        EXPECT_DOUBLE_EQ(findText(doc.pages[0], "1234")->rect.left(), 0.0);
    }
}

TEST(Placement, AfterPrintHookShadesEverySecondRow)
{
    // The landscape invoice's rows: the background flips after each row, from the second on.
    auto rows = std::make_shared<MemoryRowSource>(QStringList{"N"});
    for (int i = 1; i <= 5; ++i)
        rows->addRow({i});
    ReportLayout l;
    l.pipeline = "itens";
    Band& row = l.addBand(BandKind::Detail, 5, "item");
    Component shade = makeShape(ComponentKind::FilledArea, "shpFundo", QRectF(0, 0, 100, 5));
    shade.fill = QColor("#e5e5e5");
    // The shade starts hidden and the afterPrint hook flips it after every row. Of five rows, only
    // rows 2 and 4 print with it, giving the two shaded Rects expected.
    shade.visible = false;
    shade.stretchWithBand = true;
    row.add(shade);
    row.add(makeDataText("txtN", QRectF(1, 0.5, 10, 4), "N"));
    row.afterPrint = [](PrintContext& ctx) {
        // The change made through ctx persists into the next row's print within this render.
        Component& fundo = ctx.component("shpFundo");
        fundo.visible = !fundo.visible;
    };
    const RenderedDocument doc = renderReport(l, only("itens", rows.get()));
    std::vector<double> shaded;
    for (const PageItem& i : doc.pages[0].items)
        if (i.kind == PageItem::Kind::Rect && i.fill.isValid())
            shaded.push_back(i.rect.top());
    ASSERT_EQ(shaded.size(), 2u);
    // The number sits 0.5 mm into its band, so the shade's top is the text's top minus 0.5.
    EXPECT_DOUBLE_EQ(shaded[0], findText(doc.pages[0], "2")->rect.top() - 0.5);
    EXPECT_DOUBLE_EQ(shaded[1], findText(doc.pages[0], "4")->rect.top() - 0.5);
}

TEST(Placement, BottomAlignedBandsStackAtTheBottomOfEachPage)
{
    // A boleto page: a header at the top, then the receipt over the compensation slip, both at
    // the bottom of the page, one title per page.
    auto rows = std::make_shared<MemoryRowSource>(QStringList{"TITULO"});
    rows->addRow({"A"});
    rows->addRow({"B"});
    ReportLayout l;
    l.pipeline = "titulos";
    Band& header = l.addBand(BandKind::Detail, 40, "cabecalho");
    header.components << makeDataText("txtTitulo", QRectF(0, 0, 20, 5), "TITULO");
    Band& receipt = l.addBand(BandKind::Detail, 60, "recibo");
    // Both bands align to the bottom. The slip, last in the layout, sits on the bottom margin, and
    // the receipt stacks right above it.
    receipt.alignToBottom = true;
    receipt.components << makeLabel("lblRecibo", QRectF(0, 0, 40, 5), "Recibo do Pagador");
    Band& slip = l.addBand(BandKind::Detail, 100, "compensacao");
    slip.alignToBottom = true;
    slip.components << makeLabel("lblFicha", QRectF(0, 0, 40, 5), "Ficha de Compensação");
    const RenderedDocument doc = renderReport(l, only("titulos", rows.get()));
    ASSERT_EQ(doc.pageCount(), 2);
    for (const RenderedPage& page : doc.pages) {
        const PageItem* r = findText(page, "Recibo do Pagador");
        const PageItem* f = findText(page, "Ficha de Compensação");
        ASSERT_TRUE(r && f);
        // The expected values take the default page as 297 mm tall with a 10 mm bottom margin:
        // slip at 297 − 10 − 100, receipt 60 mm higher.
        EXPECT_DOUBLE_EQ(f->rect.top(), 297.0 - 10 - 100);
        EXPECT_DOUBLE_EQ(r->rect.top(), 297.0 - 10 - 100 - 60);
    }
    EXPECT_NE(findText(doc.pages[1], "B"), nullptr);
}

TEST(Placement, HooksHideABandFromPageTwoOnAndAskForANewPage)
{
    // The invoice: the additional-data footer only on page 1, and the continuation of the
    // additional text never starting on page 1.
    auto rows = std::make_shared<MemoryRowSource>(QStringList{"N"});
    for (int i = 1; i <= 50; ++i)
        rows->addRow({i});
    ReportLayout l;
    l.pipeline = "itens";
    l.page = PageSetup::custom(100, 150);
    l.page.setMarginsMm(5, 5, 5, 5);
    Band& header = l.addBand(BandKind::PageHeader, 10, "cabecalho");
    header.components << makeLabel("lblCab", QRectF(0, 0, 50, 5), "DANFE");
    // The page header's hook shows the footer band only on page 1, so only page 1 loses its 40 mm
    // to the footer.
    header.beforePrint = [](PrintContext& ctx) { ctx.band("dadosAdicionais").visible = ctx.pageNumber() == 1; };
    l.addBand(BandKind::Detail, 5, "item").components << makeDataText("txtN", QRectF(0, 0, 10, 4), "N");
    Band& continuation = l.addBand(BandKind::Summary, 10, "continuacao");
    continuation.components << makeLabel("lblCont", QRectF(0, 0, 80, 5), "CONTINUAÇÃO");
    // On page 1 the summary asks for a new page before it prints, so it never starts on page 1.
    continuation.beforePrint = [](PrintContext& ctx) { ctx.newPageBefore = ctx.pageNumber() == 1; };
    Band& footer = l.addBand(BandKind::PageFooter, 40, "dadosAdicionais");
    footer.components << makeLabel("lblDados", QRectF(0, 0, 80, 5), "DADOS ADICIONAIS");

    const RenderedDocument doc = renderReport(l, only("itens", rows.get()));
    ASSERT_GE(doc.pageCount(), 2);
    // Page 1 stops above the 40 mm footer; page 2 has no footer and takes the rest.
    const auto lastOn = [&](int p) {
        double bottom = 0;
        for (const PageItem& i : doc.pages[std::size_t(p)].items)
            if (i.kind == PageItem::Kind::Text && i.text.toInt() > 0)
                bottom = std::max(bottom, i.rect.top() + 5);
        return bottom;
    };
    EXPECT_NE(findText(doc.pages[0], "DADOS ADICIONAIS"), nullptr);
    // Page 1's body ends at 150 − 5 − 40 = 105 mm. Page 2 has no footer, so its rows go past that.
    EXPECT_LE(lastOn(0), 150.0 - 5 - 40 + 1e-6);
    EXPECT_EQ(findText(doc.pages[1], "DADOS ADICIONAIS"), nullptr);
    EXPECT_GT(lastOn(1), 150.0 - 5 - 40);
    EXPECT_EQ(findText(doc.pages[0], "CONTINUAÇÃO"), nullptr);
    EXPECT_NE(findText(doc.pages.back(), "CONTINUAÇÃO"), nullptr);

    // Only 3 items: everything fits on page 1, the continuation still starts a page of its own.
    auto few = std::make_shared<MemoryRowSource>(QStringList{"N"});
    for (int i = 1; i <= 3; ++i)
        few->addRow({i});
    const RenderedDocument small = renderReport(l, only("itens", few.get()));
    // Three rows fit on page 1, yet the summary's hook still pushes it onto a second page.
    ASSERT_EQ(small.pageCount(), 2);
    EXPECT_NE(findText(small.pages[1], "CONTINUAÇÃO"), nullptr);
    // A hook that names a band absent from the layout must raise PrintError instead of being
    // ignored.
    EXPECT_THROW(
        {
            ReportLayout bad = l;
            bad.bands[0].beforePrint = [](PrintContext& ctx) { ctx.band("semFaixa").visible = false; };
            renderReport(bad, only("itens", few.get()));
        },
        PrintError);
}

TEST(Placement, GrowingFooterKeepsTheBodyAboveIt)
{
    // The additional data growing with its text at the bottom of the page, with the print line
    // kept right under its frame.
    auto rows = std::make_shared<MemoryRowSource>(QStringList{"N"});
    for (int i = 1; i <= 40; ++i)
        rows->addRow({i});
    ReportLayout l;
    l.pipeline = "itens";
    l.page = PageSetup::custom(100, 150);
    l.page.setMarginsMm(5, 5, 5, 5);
    l.addBand(BandKind::Detail, 5, "item").components << makeDataText("txtN", QRectF(0, 0, 10, 4), "N");
    Band& footer = l.addBand(BandKind::PageFooter, 20, "dadosAdicionais");
    // A memo drawn 10 mm high whose text needs more lines; the footer must grow by the difference
    // and stay at the page bottom.
    Component memo = makeLabel("memInfCpl", QRectF(1, 1, 60, 10), QString("informação complementar ").repeated(15).trimmed());
    memo.kind = ComponentKind::Memo;
    memo.stretch = true;
    Component frame = makeShape(ComponentKind::Frame, "shpQuadro", QRectF(0, 0, 62, 13));
    frame.stretchWith = "memInfCpl";
    Component printLine = makeLabel("lblImpressao", QRectF(0, 14, 60, 4), "DATA / HORA DA IMPRESSÃO");
    printLine.shiftWith = "shpQuadro";
    footer.components << memo << frame << printLine;

    const RenderedDocument doc = renderReport(l, only("itens", rows.get()));
    const FontSpec font;
    const double needed = TextMetrics::wrap(font, memo.text, 60).size() * TextMetrics::lineHeightMm(font);
    ASSERT_GT(needed, 10.0);
    // The footer grows by exactly the memo's growth: 20 + needed − 10.
    const double footerHeight = 20 + needed - 10;
    ASSERT_GE(doc.pageCount(), 2);
    for (const RenderedPage& page : doc.pages) {
        const PageItem* text = findTextStarting(page, "informação");
        const PageItem* line = findText(page, "DATA / HORA DA IMPRESSÃO");
        ASSERT_TRUE(text && line);
        // The memo sits 1 mm into the footer, whose top is the 145 mm bottom of the body minus the
        // grown footer height.
        EXPECT_NEAR(text->rect.top(), 150 - 5 - footerHeight + 1, 1e-6);
        // The frame ends 2 mm under the text (13 − 1 − 10), and the print line keeps its drawn 1
        // mm gap under the frame (14 − 13).
        EXPECT_NEAR(line->rect.top() - (text->rect.bottom() + 2), 1.0, 1e-6); // 1 mm under the frame
        for (const PageItem& i : page.items) {
            if (i.kind == PageItem::Kind::Text && i.text.toInt() > 0) {
                // No item row may reach into the grown footer on any page.
                EXPECT_LE(i.rect.top() + 5, 150 - 5 - footerHeight + 1e-6) << i.text.toStdString();
            }
        }
    }
}

TEST(Placement, BackgroundBandPrintsUnderEveryPageAndMovesByHook)
{
    auto rows = std::make_shared<MemoryRowSource>(QStringList{"N"});
    for (int i = 1; i <= 60; ++i)
        rows->addRow({i});
    ReportLayout l;
    l.pipeline = "itens";
    // The expectations below take the top margin of this setup as 5 mm.
    l.page.setMarginsMm(4, 5, 3, 5);
    l.addBand(BandKind::Detail, 8, "item").components << makeDataText("txtN", QRectF(0, 0, 10, 4), "N");
    Band& background = l.addBand(BandKind::Background, 0, "fundo");
    Component cut = makeShape(ComponentKind::Line, "linCorte", QRectF(0, 141.3, 200, 0));
    cut.lineStyle = LineStyle::Dotted;
    Component mark = makeLabel("lblMarca", QRectF(0, 100, 60, 5), "MARCA D'ÁGUA");
    Component page;
    page.kind = ComponentKind::SystemVariable;
    page.name = "varPagina";
    page.systemVariable = SystemVariableKind::PageNofM;
    page.rect = QRectF(150, 0, 40, 5);
    background.components << cut << mark << page;
    // The hook moves the watermark only from page 2 on, and a background band runs its hook on
    // every page.
    background.beforePrint = [](PrintContext& ctx) { ctx.component("lblMarca").rect.moveTop(ctx.pageNumber() == 1 ? 100 : 300 / 3.78); };

    const RenderedDocument doc = renderReport(l, only("itens", rows.get()));
    ASSERT_GE(doc.pageCount(), 2);
    for (int p = 0; p < doc.pageCount(); ++p) {
        const RenderedPage& pg = doc.pages[std::size_t(p)];
        SCOPED_TRACE(p);
        // First on the page: drawn under the rows.
        ASSERT_GE(pg.items.size(), 3u);
        EXPECT_EQ(pg.items[0].kind, PageItem::Kind::Line);
        EXPECT_DOUBLE_EQ(pg.items[0].rect.top(), 5 + 141.3);
        EXPECT_EQ(pg.items[1].text, "MARCA D'ÁGUA");
        EXPECT_DOUBLE_EQ(pg.items[1].rect.top(), 5 + (p == 0 ? 100 : 300 / 3.78));
        // PageNofM needs the final page count, so every page's text shows the same total.
        EXPECT_EQ(pg.items[2].text, QString("Página %1 de %2").arg(p + 1).arg(doc.pageCount()));
    }
    // The body is not pushed down by the background.
    EXPECT_DOUBLE_EQ(findText(doc.pages[0], "1")->rect.top(), 5.0);
}

TEST(Placement, FramedMemoDrawsItsBordersRoundTheGrownText)
{
    ReportLayout l;
    l.page = PageSetup::custom(100, 100);
    l.page.setMarginsMm(0, 0, 0, 0);
    Band& band = l.addBand(BandKind::Summary, 12, "correcao");
    Component memo = makeLabel("memCorrecao", QRectF(10, 2, 60, 8), QString("correção do endereço ").repeated(10).trimmed());
    memo.kind = ComponentKind::Memo;
    memo.stretch = true;
    memo.borders = BorderAll;
    memo.penWidth = 0.5;
    band.components << memo;
    const RenderedDocument doc = renderReport(l, {});
    const PageItem* text = findTextStarting(doc.pages[0], "correção");
    ASSERT_NE(text, nullptr);
    ASSERT_GT(text->rect.height(), 8.0);
    // The page is painted at 200 dpi and pixels are sampled by millimetre position; dark means a
    // gray level below 128.
    const QImage image = PagePainter::toImage(doc.pages[0], 200);
    const double px = 200 / 25.4;
    const auto dark = [&](double xMm, double yMm) { return qGray(image.pixel(int(xMm * px), int(yMm * px))) < 128; };
    const double bottom = text->rect.bottom();
    // The borders must follow the grown text: bottom at the text's real bottom, not at the drawn 2
    // + 8 = 10 mm.
    EXPECT_TRUE(dark(40, bottom));           // bottom side, under the last line
    EXPECT_TRUE(dark(10, bottom - 1));       // left side reaches it
    EXPECT_TRUE(dark(70, (2 + bottom) / 2)); // right side
    EXPECT_TRUE(dark(40, 2));                // top side
    // 1.5 mm below the bottom border must be blank, so no second, drawn-size border is painted
    // lower down.
    EXPECT_FALSE(dark(40, bottom + 1.5));
}

TEST(Placement, NewPropertiesSurviveSavingAndLoading)
{
    ReportLayout layout = itemRowLayout();
    Band& row = layout.bands[0];
    row.components[0].borders = BorderLeft | BorderBottom;
    row.components[3].autoSize = true;
    row.components[3].verticalAlignment = VerticalAlignment::Bottom;
    Component after = makeLabel("lblApos", QRectF(14, 1, 10, 4), "un");
    after.rightOf = "txtItem";
    row.components << after;
    Component bar = makeShape(ComponentKind::Barcode, "barChave", QRectF(70, 0, 30, 8));
    bar.barcodeType = BarcodeType::Code128C;
    bar.text = "1234";
    bar.moduleWidth = 0.3;
    row.components << bar;
    Band& background = layout.addBand(BandKind::Background, 0, "fundo");
    Component framed = makeLabel("lblTodas", QRectF(0, 0, 10, 4), "t");
    framed.borders = BorderAll;
    background.components << framed;

    // A round trip through JSON must keep every follow, stretch, border, bar width and alignment
    // property, checked one component at a time.
    const QJsonObject json = ReportTemplate::layoutToJson(layout);
    const ReportLayout loaded = ReportTemplate::layoutFromJson(json);
    ASSERT_EQ(loaded.bands.size(), 2);
    EXPECT_EQ(loaded.bands[1].kind, BandKind::Background);
    const auto& a = layout.bands[0].components;
    const auto& b = loaded.bands[0].components;
    ASSERT_EQ(a.size(), b.size());
    for (int i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(a[i].name.toStdString());
        EXPECT_EQ(b[i].shiftWith, a[i].shiftWith);
        EXPECT_EQ(b[i].stretchWith, a[i].stretchWith);
        EXPECT_EQ(b[i].rightOf, a[i].rightOf);
        EXPECT_EQ(b[i].shiftWithBand, a[i].shiftWithBand);
        EXPECT_EQ(b[i].stretchWithBand, a[i].stretchWithBand);
        EXPECT_EQ(b[i].autoSize, a[i].autoSize);
        EXPECT_EQ(b[i].borders, a[i].borders);
        EXPECT_EQ(b[i].moduleWidth, a[i].moduleWidth);
        EXPECT_EQ(b[i].verticalAlignment, a[i].verticalAlignment);
    }
    EXPECT_EQ(loaded.bands[1].components[0].borders, int(BorderAll));
    // BorderAll is written as the string "all" and not as a number or list.
    EXPECT_EQ(json.value("bands").toArray()[1].toObject().value("components").toArray()[0].toObject().value("borders").toString(), "all");

    // The loaded layout prints exactly what the built one prints.
    auto rows = std::make_shared<MemoryRowSource>(QStringList{"N", "DESCRICAO"});
    rows->addRow({7, QString("arruela lisa ").repeated(10)});
    // Rendering the built and the loaded layout from the same rows must give the same rects,
    // borders and alignments item by item.
    const RenderedDocument first = renderReport(layout, only("itens", rows.get()));
    const RenderedDocument second = renderReport(loaded, only("itens", rows.get()));
    ASSERT_EQ(first.pageCount(), second.pageCount());
    ASSERT_EQ(first.pages[0].items.size(), second.pages[0].items.size());
    for (std::size_t i = 0; i < first.pages[0].items.size(); ++i) {
        EXPECT_EQ(first.pages[0].items[i].rect, second.pages[0].items[i].rect) << i;
        EXPECT_EQ(first.pages[0].items[i].borders, second.pages[0].items[i].borders) << i;
        EXPECT_EQ(first.pages[0].items[i].verticalAlignment, second.pages[0].items[i].verticalAlignment) << i;
    }

    // QJson values are handled by value, so each nested level is copied, edited and written back
    // up to the root. An unknown border name in a list must fail loading with PrintError.
    QJsonObject bad = json;
    QJsonArray bands = bad.value("bands").toArray();
    QJsonObject band = bands[1].toObject();
    QJsonArray components = band.value("components").toArray();
    QJsonObject component = components[0].toObject();
    component["borders"] = QJsonArray{"left", "diagonal"};
    components[0] = component;
    band["components"] = components;
    bands[1] = band;
    bad["bands"] = bands;
    EXPECT_THROW(ReportTemplate::layoutFromJson(bad), PrintError);
}

TEST(Placement, ShippedTemplatesStillLoadAndPrint)
{
    // Templates are found relative to the test data directory; the count check below fails the
    // test if none are found, which keeps a wrong path from passing.
    const QString seeds = printtest::dataDir() + QStringLiteral("/../../../src/reports/Relatorios_Padrao");
    QDirIterator it(seeds, {QStringLiteral("*.rtm")}, QDir::Files);
    int count = 0;
    while (it.hasNext()) {
        const QString file = it.next();
        SCOPED_TRACE(file.toStdString());
        Report report;
        EXPECT_NO_THROW(report.loadFromFile(file));
        // Saved again and read back, nothing changes: still version 1, and a band has the
        // optional detail-column keys only where the shipped file has them (label sheets).
        const QJsonObject once = ReportTemplate::toJson(report);
        // Re-saving keeps version 1. Each band has the columns and columnSpacing keys only where
        // the shipped file has them.
        EXPECT_EQ(once.value("version").toInt(), 1);
        QFile source(file);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        const QJsonArray shipped = QJsonDocument::fromJson(source.readAll()).object().value("layout").toObject().value("bands").toArray();
        const QJsonArray saved = once.value("layout").toObject().value("bands").toArray();
        ASSERT_EQ(saved.size(), shipped.size());
        for (qsizetype i = 0; i < saved.size(); ++i)
            for (const char* key : {"columns", "columnSpacing"})
                EXPECT_EQ(saved[i].toObject().contains(key), shipped[i].toObject().contains(key)) << key << " in band " << i;
        Report again;
        ReportTemplate::fromJson(once, again);
        // Loading the saved JSON and saving again must give identical JSON, so the format is
        // stable after one pass.
        EXPECT_EQ(ReportTemplate::toJson(again), once);
        ++count;
    }
    EXPECT_GT(count, 0) << "no templates under " << seeds.toStdString();
}

TEST(Placement, HooksKnowWhereTheirBandStartsOnThePage)
{
    // The invoice's watermark: on page 1 centred between the top of the item header and the top
    // of the additional-data footer.
    auto rows = std::make_shared<MemoryRowSource>(QStringList{"N"});
    for (int i = 1; i <= 3; ++i)
        rows->addRow({i});
    ReportLayout l;
    l.pipeline = "itens";
    l.page.setMarginsMm(6, 8, 5, 8);
    l.addBand(BandKind::PageHeader, 50, "emitente").add(makeLabel("lblEmitente", QRectF(0, 0, 50, 5), "EMITENTE"));
    // Both hooks capture the same shared double, so the column header's position reaches the
    // footer hook and the test.
    auto headerTop = std::make_shared<double>(0);
    Band& columns = l.addBand(BandKind::ColumnHeader, 10, "cabecalhoItens");
    columns.add(makeLabel("lblItens", QRectF(0, 0, 80, 5), "DADOS DO PRODUTO"));
    // ctx.position() is where the band starts on the page, measured from the page top: here 8 + 50
    // = 58, under the page header.
    columns.beforePrint = [headerTop](PrintContext& ctx) { *headerTop = ctx.position(); };
    l.addBand(BandKind::Detail, 5, "item").add(makeDataText("txtN", QRectF(0, 0, 10, 4), "N"));
    Band& footer = l.addBand(BandKind::PageFooter, 40, "dadosAdicionais");
    footer.add(makeLabel("lblDados", QRectF(0, 0, 80, 5), "DADOS ADICIONAIS"));
    footer.beforePrint = [headerTop](PrintContext& ctx) {
        QRectF& mark = ctx.component("imgMarca").rect;
        // Page positions are turned into the background's top-margin coordinates. With header at
        // 58 and footer at 297 − 8 − 40 = 249, the centre is 153.5 and the top becomes 153.5 − 5 −
        // 8 = 140.5, printing at 148.5.
        mark.moveTop((*headerTop + ctx.position()) / 2 - mark.height() / 2 - 8); // from the top margin
    };
    Band& background = l.addBand(BandKind::Background, 0, "fundo");
    background.add(makeLabel("imgMarca", QRectF(50, 0, 60, 10), "MARCA"));
    const RenderedDocument doc = renderReport(l, only("itens", rows.get()));
    const double top = 8 + 50, bottom = 297 - 8 - 40;
    EXPECT_DOUBLE_EQ(*headerTop, top);
    EXPECT_DOUBLE_EQ(findText(doc.pages[0], "DADOS ADICIONAIS")->rect.top(), bottom);
    EXPECT_DOUBLE_EQ(findText(doc.pages[0], "MARCA")->rect.center().y(), (top + bottom) / 2);
}

TEST(Placement, BandTallerThanThePageGoesOnOverTheNextPages)
{
    // An observation of several pages: every line prints once, in order, inside the page body;
    // its frame is cut with it, the note under it lands after its last line and the next row
    // follows.
    QStringList words;
    for (int i = 1; i <= 400; ++i)
        words << QStringLiteral("palavra%1").arg(i);
    auto rows = std::make_shared<MemoryRowSource>(QStringList{"OBS"});
    rows->addRow({words.join(' ')});
    rows->addRow({QStringLiteral("seguinte")});
    ReportLayout l;
    l.pipeline = "obs";
    l.page = PageSetup::custom(100, 100);
    l.page.setMarginsMm(10, 10, 10, 10);
    l.addBand(BandKind::PageHeader, 8, "cabecalho").add(makeLabel("lblCab", QRectF(0, 0, 50, 5), "CABEÇALHO"));
    l.addBand(BandKind::PageFooter, 8, "rodape").add(makeLabel("lblRod", QRectF(0, 0, 50, 5), "RODAPÉ"));
    Band& row = l.addBand(BandKind::Detail, 12, "linha");
    Component memo = makeMemo("memObs", QRectF(1, 1, 70, 4), {});
    memo.dataField = "OBS";
    row.add(memo);
    row.add(makeShape(ComponentKind::Frame, "shpObs", QRectF(0, 0, 72, 6))).stretchWith = "memObs";
    row.add(makeLabel("lblNota", QRectF(1, 7, 40, 4), "fim da observação")).shiftWith = "memObs";
    auto afterPrints = std::make_shared<int>(0);
    row.afterPrint = [afterPrints](PrintContext&) { ++*afterPrints; };

    const RenderedDocument doc = renderReport(l, only("obs", rows.get()));
    ASSERT_GE(doc.pageCount(), 3);
    // The body lies between 18 and 82 mm on each page, inside the repeated 8 mm header and footer.
    const double bodyTop = 10 + 8, bodyBottom = 100 - 10 - 8;
    QStringList printed;
    for (const RenderedPage& page : doc.pages) {
        EXPECT_NE(findText(page, "CABEÇALHO"), nullptr);
        EXPECT_NE(findText(page, "RODAPÉ"), nullptr);
        for (const PageItem& i : page.items) {
            if (i.kind == PageItem::Kind::Text && i.text.startsWith("palavra")) {
                printed << i.text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
                EXPECT_GE(i.rect.top(), bodyTop - 1e-6);
                // An item's bottom is taken from its line count times the line height, so each
                // piece of the cut memo must fit in the body.
                const double textBottom = i.rect.top() + (i.text.count('\n') + 1) * TextMetrics::lineHeightMm(memo.font);
                EXPECT_LE(textBottom, bodyBottom + 1e-6);
            }
            if (i.kind == PageItem::Kind::Rect) {
                EXPECT_GE(i.rect.top(), bodyTop - 1e-6);
                EXPECT_LE(i.rect.bottom(), bodyBottom + 1e-6);
            }
        }
    }
    // The words collected across pages, in order, must equal the source list, so each line prints
    // exactly once.
    EXPECT_EQ(printed, words);
    // The page where the observation ends: the note 2 mm under its last line, then the next row.
    const RenderedPage* end = nullptr;
    for (const RenderedPage& page : doc.pages)
        if (findTextStarting(page, "palavra") && findTextStarting(page, "palavra")->text.endsWith("palavra400"))
            end = &page;
    ASSERT_NE(end, nullptr);
    const PageItem* lastLines = findTextStarting(*end, "palavra");
    const PageItem* note = findText(*end, "fim da observação");
    ASSERT_NE(note, nullptr);
    // The note's drawn gap under the memo is 2 mm (7 − 5), kept from the memo's last line on its
    // final page.
    const double lastLine = lastLines->rect.top() + (lastLines->text.count('\n') + 1) * TextMetrics::lineHeightMm(memo.font);
    EXPECT_NEAR(note->rect.top(), lastLine + 2, 1e-6);
    // The next row follows under the note, or on the next page when it does not fit there.
    const PageItem* next = findText(*end, "seguinte");
    if (next)
        EXPECT_GT(next->rect.top(), note->rect.bottom());
    else
        EXPECT_NE(findText(doc.pages[std::size_t(end - doc.pages.data()) + 1], "seguinte"), nullptr);
    for (const PageItem& i : end->items) {
        if (i.kind == PageItem::Kind::Rect && i.rect.top() < note->rect.top()) { // the long row's frame: 1 mm under the text
            // The frame's drawn bottom is 1 mm under the memo (6 − 5), kept on the page where the
            // text ends.
            EXPECT_NEAR(i.rect.bottom(), lastLine + 1, 1e-6);
        }
    }
    EXPECT_EQ(*afterPrints, 2); // once per row, not per page
    // The exports see the long row once.
    int records = 0;
    // Band records count the long row once, however many pages it covers.
    for (const BandRecord& r : doc.records)
        records += r.band == "linha";
    EXPECT_EQ(records, 2);
}

TEST(Placement, SubReportRowsOverAPageKeepTheirColumnHeader)
{
    // One invoice (one record) whose items are a sub-report longer than a page.
    auto notes = std::make_shared<MemoryRowSource>(QStringList{"NUMERO"});
    notes->addRow({123});
    auto items = std::make_shared<MemoryRowSource>(QStringList{"NUMERO", "ITEM"});
    for (int i = 1; i <= 40; ++i)
        items->addRow({123, i});
    auto child = std::make_shared<ReportLayout>();
    child->pipeline = "itens";
    child->addBand(BandKind::ColumnHeader, 6, "cabecalhoItens").add(makeLabel("lblCabItens", QRectF(0, 0, 60, 5), "DADOS DOS ITENS"));
    child->addBand(BandKind::Detail, 5, "item").add(makeDataText("txtItem", QRectF(0, 0, 20, 4), "ITEM"));
    ReportLayout l;
    l.pipeline = "notas";
    l.page = PageSetup::custom(100, 120);
    l.page.setMarginsMm(5, 5, 5, 5);
    l.addBand(BandKind::PageHeader, 10, "cabecalho").add(makeLabel("lblCab", QRectF(0, 0, 50, 5), "DANFE"));
    Band& note = l.addBand(BandKind::Detail, 8, "nota");
    note.add(makeDataText("txtNumero", QRectF(0, 0, 30, 5), "NUMERO"));
    // Zero-height sub-report at y 8 in the note band; its rows are taken from the items pipeline
    // where NUMERO matches the master row's NUMERO.
    Component sub = makeShape(ComponentKind::SubReport, "subItens", QRectF(0, 8, 90, 0));
    sub.subReport = child;
    sub.masterField = "NUMERO";
    sub.detailField = "NUMERO";
    note.add(sub);
    l.addBand(BandKind::Summary, 6, "totais").add(makeLabel("lblTotais", QRectF(0, 0, 50, 5), "TOTAIS"));
    // The resolver captures the sources by reference, so they must stay alive until renderReport
    // returns.
    const RenderedDocument doc = renderReport(l, [&](const QString& p) -> RowSource* {
        return p == "notas" ? notes.get() : p == "itens" ? items.get()
                                                         : nullptr;
    });
    ASSERT_GE(doc.pageCount(), 2);
    int rowsSeen = 0;
    for (const RenderedPage& page : doc.pages) {
        const PageItem* header = findText(page, "DADOS DOS ITENS");
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(std::count_if(page.items.begin(), page.items.end(), [](const PageItem& i) { return i.text == "DADOS DOS ITENS"; }), 1);
        // On page 1 the column header follows the page header and the sub-report's 8 mm offset (5
        // + 10 + 8). Later pages show it right under the page header.
        EXPECT_DOUBLE_EQ(header->rect.top(), page.pageNumber == 1 ? 5 + 10 + 8 : 5 + 10);
        for (const PageItem& i : page.items)
            if (i.text.toInt() > 0 && i.text.toInt() <= 40) {
                EXPECT_GT(i.rect.top(), header->rect.top());
                ++rowsSeen;
            }
    }
    EXPECT_EQ(rowsSeen, 40);
}

TEST(Placement, ComponentBelowItsBandPushesWhatFollows)
{
    // An instalment grid sized for fewer rows than it holds: the last row is below the band's
    // height and still must not print over the next band, nor over a footer.
    ReportLayout l;
    l.page = PageSetup::custom(100, 60);
    l.page.setMarginsMm(0, 0, 0, 0);
    // The grid band is 6 mm high, but its second row ends at 7 + 4 = 11 mm.
    Band& grid = l.addBand(BandKind::Title, 6, "duplicatas");
    grid.add(makeLabel("lblDup1", QRectF(0, 1, 30, 4), "001 10/03/2024"));
    grid.add(makeLabel("lblDup2", QRectF(0, 7, 30, 4), "002 10/04/2024"));
    l.addBand(BandKind::Summary, 5, "totais").add(makeLabel("lblTotais", QRectF(0, 0, 30, 4), "TOTAIS"));
    Band& footer = l.addBand(BandKind::PageFooter, 5, "rodape");
    footer.add(makeLabel("lblRodape1", QRectF(0, 0, 30, 4), "RODAPÉ 1"));
    footer.add(makeLabel("lblRodape2", QRectF(0, 5, 30, 4), "RODAPÉ 2"));
    Band& background = l.addBand(BandKind::Background, 0, "fundo");
    background.add(makeLabel("lblFundo", QRectF(50, 20, 30, 4), "FUNDO"));
    const RenderedDocument doc = renderReport(l, {});
    ASSERT_EQ(doc.pageCount(), 1);
    // The summary starts at 11, under the overflowing row, not at the band's drawn 6 mm.
    EXPECT_DOUBLE_EQ(findText(doc.pages[0], "TOTAIS")->rect.top(), 11.0);
    // The footer's second label ends at 9 mm, so the footer is placed 9 mm above the page bottom,
    // at 51.
    EXPECT_DOUBLE_EQ(findText(doc.pages[0], "RODAPÉ 1")->rect.top(), 60.0 - 9);
    EXPECT_DOUBLE_EQ(findText(doc.pages[0], "FUNDO")->rect.top(), 20.0); // takes no room
}

TEST(Placement, BandDrawnAsTallAsThePagePrintsAsDrawn)
{
    // The postal back page of the detailed invoice: half a millimetre taller than the body.
    ReportLayout l;
    l.page.setMarginsMm(10, 10, 10, 10);
    // The expectations take a 297 mm page, so its body is 277 mm high and this band is 0.5 mm
    // taller.
    Band& back = l.addBand(BandKind::Detail, 277.5, "verso");
    back.add(makeLabel("lblVerso", QRectF(0, 270, 50, 4), "VERSO"));
    const RenderedDocument doc = renderReport(l, {});
    ASSERT_EQ(doc.pageCount(), 1);
    // The band must print as drawn on a single page instead of being cut, so the label lands at
    // margin 10 + 270.
    EXPECT_DOUBLE_EQ(findText(doc.pages[0], "VERSO")->rect.top(), 280.0);
}
