/*
 * Exercises renderReport end to end. Each test builds a ReportLayout of bands and components in
 * code and supplies rows from in-memory MemoryRowSource objects through a resolver that maps
 * pipeline names to RowSource pointers. It then checks the resulting RenderedDocument: the
 * position and text of page items, the order and content of band records, and page numbers and
 * counts. Coordinates are millimetres from the page's top-left corner. Some tests rasterise a page
 * with PagePainter::toImage at 100 dpi and search for dark pixels to check where the ink lands.
 * Failures such as missing pipelines or fields, unknown components, overflowing sums and
 * impossible column setups must surface as PrintError thrown out of renderReport.
 */
#include "PrintTestSupport.h"

#include "platform/core/Clock.h"
#include "platform/core/Currency.h"
#include "platform/print/PagePainter.h"
#include "platform/print/PrintError.h"
#include "platform/print/Renderer.h"
#include "platform/print/TextMetrics.h"

#include <gtest/gtest.h>

using namespace zedmar;
using namespace zedmar::print;

namespace {

// Builds a resolver that hands out rows only for one pipeline name, matched case-insensitively,
// and returns nullptr for any other name. The pointer is not owned, so the caller's shared_ptr
// must outlive every render that uses the resolver.
PipelineResolver only(const QString& name, RowSource* rows)
{
    return [name, rows](const QString& p) { return p.compare(name, Qt::CaseInsensitive) == 0 ? rows : nullptr; };
}

// Builds a source with columns N and DESC and rows 1..count, where DESC is "linha" followed by the
// number. A count of 0 gives a source with no rows. The shared_ptr keeps the source alive while
// resolvers hold only its raw pointer.
std::shared_ptr<MemoryRowSource> numbers(int count)
{
    auto rows = std::make_shared<MemoryRowSource>(QStringList{"N", "DESC"});
    for (int i = 1; i <= count; ++i)
        rows->addRow({i, QStringLiteral("linha %1").arg(i)});
    return rows;
}

// Builds a plain list: a 10 mm page header, a 10 mm detail, an 8 mm page footer showing "Página N
// de M" and a 6 mm summary. The tests that use it rely on the default page being 297 mm tall with
// 10 mm margins.
ReportLayout listLayout()
{
    ReportLayout l;
    l.pipeline = "linhas";
    Band& header = l.addBand(BandKind::PageHeader, 10, "cabecalho");
    header.components << makeLabel("lblCab", QRectF(0, 0, 100, 5), "Lista");
    Band& detail = l.addBand(BandKind::Detail, 10, "detalhe");
    detail.components << makeDataText("txtN", QRectF(0, 0, 20, 5), "N") << makeDataText("txtDesc", QRectF(25, 0, 80, 5), "DESC");
    Band& footer = l.addBand(BandKind::PageFooter, 8, "rodape");
    Component page;
    page.kind = ComponentKind::SystemVariable;
    page.name = "varPagina";
    page.systemVariable = SystemVariableKind::PageNofM;
    page.rect = QRectF(100, 0, 60, 5);
    footer.components << page;
    Band& summary = l.addBand(BandKind::Summary, 6, "resumo");
    // A Count variable with no field counts the detail rows printed, so the summary shows the
    // number of rows.
    summary.components << makeVariable("varRegistros", QRectF(0, 0, 40, 5), "", CalcType::Count);
    return l;
}

// Returns the first Text item whose text matches exactly, or nullptr. The pointer refers into
// page.items and is only valid while the page lives.
const PageItem* findText(const RenderedPage& page, const QString& text)
{
    for (const PageItem& i : page.items)
        if (i.kind == PageItem::Kind::Text && i.text == text)
            return &i;
    return nullptr;
}

} // namespace

TEST(Renderer, GroupsOnTwoLevelsWithFooterSumsResetPerGroup)
{
    auto rows = printtest::productsBySection();
    const RenderedDocument doc = renderReport(printtest::productsBySectionLayout(), only("produtos", rows.get()));
    QStringList sequence;
    // Page footers and titles are skipped so the list holds only group and detail bands. Each
    // entry is the band name plus its first text, or nothing if the band has no text.
    for (const BandRecord& r : doc.records)
        if (r.kind != BandKind::PageFooter && r.kind != BandKind::Title)
            sequence << r.band + u':' + (r.texts.empty() ? QString() : r.texts.front().text);
    // Sections and groups nest: each section header comes before its groups, and each group prints
    // its header, its rows and then a footer. The footer's quantity restarts per group, for
    // example 14,000 for the first group's two rows.
    EXPECT_EQ(sequence, (QStringList{"cabSecao:BEBIDAS", "cabGrupo:>REFRIGERANTES", "detalhe:R1", "detalhe:R2", "rodGrupo:14,000",
                                     "cabGrupo:>SUCOS", "detalhe:S1", "rodGrupo:3,000", "cabSecao:LIMPEZA", "cabGrupo:>SABÕES",
                                     "detalhe:L1", "detalhe:L2", "rodGrupo:7,000"}));
    // 10 × 7.50 + 4 × 6.25 = 100.00; 3 × 9.90 = 29.70; 2 × 15 + 5 × 2.50 = 42.50
    QStringList totals;
    // The second text of each group footer is the money sum. It is formatted with a currency sign
    // and a decimal comma, and it resets at every group break.
    for (const BandRecord& r : doc.records)
        if (r.band == "rodGrupo")
            totals << r.texts[1].text;
    EXPECT_EQ(totals, (QStringList{"R$ 100,00", "R$ 29,70", "R$ 42,50"}));
}

TEST(Renderer, PagesBreakWithHeadersOnEveryPageAndFootersPinnedToTheBottom)
{
    auto rows = numbers(60);
    ReportLayout layout = listLayout();
    const RenderedDocument doc = renderReport(layout, only("linhas", rows.get()));
    // Body per page: 297 - 10 (top) - 10 (header) - 10 (bottom) - 8 (footer) = 259 mm: 25 rows of 10 mm.
    ASSERT_EQ(doc.pageCount(), 3);
    // All three pages carry their own number and the same total of 3, which the renderer can only
    // know once every row has been laid out.
    for (int p = 0; p < 3; ++p) {
        const RenderedPage& page = doc.pages[std::size_t(p)];
        EXPECT_EQ(page.pageNumber, p + 1);
        EXPECT_EQ(page.pageCount, 3);
        const PageItem* header = findText(page, "Lista");
        ASSERT_NE(header, nullptr);
        // The header starts right at the 10 mm top margin on every page.
        EXPECT_DOUBLE_EQ(header->rect.top(), 10.0);
        const PageItem* footer = findText(page, QStringLiteral("Página %1 de 3").arg(p + 1));
        ASSERT_NE(footer, nullptr) << p;
        // 297 - 10 - 8 = 279: the footer sits just above the bottom margin, even on the last page,
        // which holds only 10 rows.
        EXPECT_DOUBLE_EQ(footer->rect.top(), 297.0 - 10.0 - 8.0);
    }
    // 60 rows split 25 + 25 + 10, so row 25 closes page 1 and row 26 opens page 2.
    EXPECT_NE(findText(doc.pages[0], "25"), nullptr);
    EXPECT_EQ(findText(doc.pages[0], "26"), nullptr);
    EXPECT_NE(findText(doc.pages[1], "26"), nullptr);
    // The summary counts every row and prints after the last one.
    const QStringList summary = doc.texts(BandKind::Summary);
    // doc.texts(kind) gathers the texts of every record of that band kind in print order.
    EXPECT_EQ(summary, QStringList{"60"});
    EXPECT_NE(findText(doc.pages[2], "60"), nullptr);
}

TEST(Renderer, MemoGrowsItsBandAndPushesTheNextRowDown)
{
    auto rows = std::make_shared<MemoryRowSource>(QStringList{"OBS"});
    // Sixty words joined by single spaces, far too long for one 60 mm line, so the memo must wrap.
    rows->addRow({QString("palavra ").repeated(60).trimmed()});
    rows->addRow({QString("curta")});
    ReportLayout l;
    l.pipeline = "obs";
    Band& detail = l.addBand(BandKind::Detail, 6, "detalhe");
    Component memo;
    memo.kind = ComponentKind::Memo;
    memo.name = "memObs";
    memo.dataField = "OBS";
    memo.rect = QRectF(0, 0, 60, 5);
    memo.stretch = true;
    detail.components << memo;
    const RenderedDocument doc = renderReport(l, only("obs", rows.get()));
    const RenderedPage& page = doc.pages[0];
    const PageItem* first = nullptr;
    const PageItem* second = findText(page, "curta");
    for (const PageItem& i : page.items)
        if (i.text.startsWith("palavra"))
            first = &i;
    ASSERT_TRUE(first && second);
    // A wrapped memo joins its lines with '\n', so the line count is the number of newlines plus
    // one.
    const int lines = int(first->text.count('\n')) + 1;
    EXPECT_GT(lines, 3);
    for (const QString& line : first->text.split('\n'))
        EXPECT_LE(TextMetrics::widthMm(memo.font, line), 60.0 + 1e-6) << line.toStdString();
    // The detail band is 6 mm and the memo's box is 5 mm at top 0. The grown band is therefore the
    // memo's wrapped height plus that 1 mm.
    const double grown = lines * TextMetrics::lineHeightMm(memo.font) + 1.0; // band keeps its 1 mm below the memo
    // The second row starts exactly one grown band below the first, so the stretch moves the next
    // row down instead of overlapping it.
    EXPECT_NEAR(second->rect.top() - first->rect.top(), grown, 0.01);
}

TEST(Renderer, BeforePrintHooksSetAnotherComponentsTextAndVisibility)
{
    auto rows = std::make_shared<MemoryRowSource>(QStringList{"CONCHE", "RECECHE", "EMISCHE", "VLRCHE"});
    rows->addRow({"N", "Loja", "Maria", 10.0});
    rows->addRow({"S", "Banco", "José", 20.0});
    ReportLayout l;
    l.pipeline = "cheques";
    Band& title = l.addBand(BandKind::Title, 8, "titulo");
    title.components << makeLabel("lblTitulo", QRectF(0, 0, 80, 6), "");
    // Kept in the template: the title follows the first row's state.
    title.actions << BeforePrintAction{"lblTitulo", BeforePrintAction::Property::Text,
                                       "if(CONCHE = 'N', 'Cheques Pré-Datados', 'Cheques Baixados')"};
    Band& detail = l.addBand(BandKind::Detail, 5, "detalhe");
    detail.components << makeLabel("lblPessoa", QRectF(0, 0, 40, 5), "") << makeLabel("lblAviso", QRectF(50, 0, 40, 5), "alto");
    // Runs once per row before the band prints. Changes made through ctx.component apply to that
    // row's print: the warning label shows only where VLRCHE exceeds 15.
    detail.beforePrint = [](PrintContext& ctx) {
        const bool cleared = ctx.field("CONCHE").toString() == "S";
        ctx.component("lblPessoa").text = ctx.field(cleared ? "RECECHE" : "EMISCHE").toString();
        ctx.component("lblAviso").visible = ctx.field("VLRCHE").toDouble() > 15;
    };
    const RenderedDocument doc = renderReport(l, only("cheques", rows.get()));
    EXPECT_EQ(doc.texts(BandKind::Title), QStringList{QString::fromUtf8("Cheques Pré-Datados")});
    // In the first row, CONCHE is N, so the name comes from EMISCHE and the warning stays hidden
    // because 10 is not above 15. The second row takes RECECHE and shows the warning.
    EXPECT_EQ(doc.texts(BandKind::Detail), (QStringList{"Maria", "Banco", "alto"}));

    // Setting printBand to false drops the whole band for that row. Only the second row prints,
    // and its name label keeps the layout's empty text.
    detail.beforePrint = [](PrintContext& ctx) { ctx.printBand = ctx.field("CONCHE").toString() == "S"; };
    EXPECT_EQ(renderReport(l, only("cheques", rows.get())).texts(BandKind::Detail), (QStringList{"", "alto"}));

    // Looking up a component the band does not have throws PrintError, and the error propagates
    // out of renderReport.
    detail.beforePrint = [](PrintContext& ctx) { ctx.component("naoExiste"); };
    EXPECT_THROW(renderReport(l, only("cheques", rows.get())), PrintError);
}

TEST(Renderer, MasterDetailToThreeLevels)
{
    auto orders = std::make_shared<MemoryRowSource>(QStringList{"CODPED", "NOMCLI"});
    orders->addRow({1, "Ana"});
    orders->addRow({2, "Beto"});
    auto items = std::make_shared<MemoryRowSource>(QStringList{"CODPED", "CODITE", "DESPRO"});
    items->addRow({1, 11, "Caneta"});
    items->addRow({2, 21, "Lápis"});
    items->addRow({1, 12, "Caderno"});
    auto lots = std::make_shared<MemoryRowSource>(QStringList{"CODITE", "LOTE"});
    lots->addRow({11, "L-A"});
    lots->addRow({12, "L-B"});
    lots->addRow({11, "L-C"});

    // Sub-report layouts are held by shared_ptr because the SubReport component stores them that
    // way. The same layout is reused for each master row.
    auto lotLayout = std::make_shared<ReportLayout>();
    lotLayout->pipeline = "lotes";
    lotLayout->addBand(BandKind::Detail, 4, "lote").components << makeDataText("txtLote", QRectF(0, 0, 30, 4), "LOTE");
    lotLayout->addBand(BandKind::Summary, 4, "fimLote").components
        << makeVariable("varLotes", QRectF(0, 0, 30, 4), "", CalcType::Count);

    auto itemLayout = std::make_shared<ReportLayout>();
    itemLayout->pipeline = "itens";
    Band& itemBand = itemLayout->addBand(BandKind::Detail, 4, "item");
    itemBand.components << makeDataText("txtItem", QRectF(0, 0, 30, 4), "DESPRO")
                        << makeVariable("varItemCliente", QRectF(40, 0, 30, 4), "NOMCLI"); // reads the master's row
    Component lotSub;
    lotSub.kind = ComponentKind::SubReport;
    lotSub.name = "subLotes";
    // The sub-report is placed 10 mm in from its band's left edge. Its height of 0 lets its
    // content decide how much room it takes.
    lotSub.rect = QRectF(10, 0, 100, 0);
    lotSub.subReport = lotLayout;
    lotSub.masterField = "CODITE";
    lotSub.detailField = "CODITE";
    itemBand.components << lotSub;

    ReportLayout l;
    l.pipeline = "pedidos";
    Band& orderBand = l.addBand(BandKind::Detail, 5, "pedido");
    orderBand.components << makeDataText("txtCliente", QRectF(0, 0, 30, 5), "NOMCLI");
    // A copy of the lot component, so the item sub-report also sits 10 mm in.
    Component itemSub = lotSub;
    itemSub.name = "subItens";
    itemSub.subReport = itemLayout;
    itemSub.masterField = "CODPED";
    itemSub.detailField = "CODPED";
    orderBand.components << itemSub;

    const RenderedDocument doc = renderReport(l, [&](const QString& p) -> RowSource* {
        if (p == "pedidos")
            return orders.get();
        if (p == "itens")
            return items.get();
        if (p == "lotes")
            return lots.get();
        return nullptr;
    });
    QStringList lines;
    for (const BandRecord& r : doc.records) {
        QStringList cells;
        for (const BandText& t : r.texts)
            cells << t.text;
        // Each record is indented two spaces per nesting level: 0 for orders, 1 for items and 2
        // for lots.
        lines << QString(r.level * 2, ' ') + cells.join('|');
    }
    // Items are filtered by the current order's CODPED and lots by the current item's CODITE,
    // keeping source order. Each lot run ends with its Count summary: 2 for item 11 and 1 for item
    // 12. Item 21 has no lots and still prints a summary of 0.
    EXPECT_EQ(lines, (QStringList{"Ana", "  Caneta|Ana", "    L-A", "    L-C", "    2", "  Caderno|Ana", "    L-B", "    1",
                                  "Beto", QString::fromUtf8("  Lápis|Beto"), "    0"}));
    // Sub-report rows are indented by the sub-report's position.
    for (const BandRecord& r : doc.records) {
        if (r.band == "lote") {
            // Record x values leave out the page margin, so two nested offsets of 10 mm put the
            // lot text at 20.
            EXPECT_DOUBLE_EQ(r.texts[0].x, 20.0);
        }
    }
}

TEST(Renderer, ReceiptRollHasOnePageAsLongAsItsContent)
{
    auto rows = numbers(200);
    ReportLayout l = listLayout();
    // An 80 mm roll: the width is fixed and the height follows the content, so page breaks never
    // happen.
    l.page = PageSetup::roll(80);
    const RenderedDocument doc = renderReport(l, only("linhas", rows.get()));
    ASSERT_EQ(doc.pageCount(), 1);
    // margins 2 + 2, header 10, 200 rows of 10, summary 6, footer 8
    EXPECT_DOUBLE_EQ(doc.pages[0].size.height(), 2 + 10 + 2000 + 6 + 8 + 2);
    EXPECT_DOUBLE_EQ(doc.pages[0].size.width(), 80);
}

TEST(Renderer, PaperSizesOrientationAndMarginsSetAtRunTime)
{
    auto rows = numbers(1);
    ReportLayout l = listLayout();
    l.page = PageSetup::a4(PageSetup::Orientation::Landscape);
    // The header ends up at 25.4 mm from the left and 12.7 mm from the top. The first value
    // therefore becomes the left margin (1 inch) and the second the top margin (0.5 inch).
    l.page.setMarginsInches(1, 0.5, 1, 0.5);
    RenderedDocument doc = renderReport(l, only("linhas", rows.get()));
    // Landscape A4 swaps the sides, giving 297 × 210 mm.
    EXPECT_EQ(doc.pages[0].size, QSizeF(297, 210));
    const PageItem* header = findText(doc.pages[0], "Lista");
    ASSERT_NE(header, nullptr);
    EXPECT_DOUBLE_EQ(header->rect.left(), 25.4);
    EXPECT_DOUBLE_EQ(header->rect.top(), 12.7);
    // Changing the page on the same layout and rendering again takes the new size without
    // rebuilding the layout.
    l.page = PageSetup::custom(100, 150);
    doc = renderReport(l, only("linhas", rows.get()));
    EXPECT_EQ(doc.pages[0].size, QSizeF(100, 150));
}

TEST(Renderer, ChainedDocumentsNumberTheirPagesEachFromOne)
{
    // 30 rows fill 25 on page 1 and 5 on page 2, so this document has two pages.
    auto rows = numbers(30);
    RenderedDocument job = renderReport(listLayout(), only("linhas", rows.get()));
    auto fewer = numbers(3);
    // Three rows fit one page. append adds that document's pages after the first document's pages.
    job.append(renderReport(listLayout(), only("linhas", fewer.get())));
    // The same source is read again from its first row, giving a second two-page document.
    job.append(renderReport(listLayout(), only("linhas", rows.get())));
    ASSERT_EQ(job.pageCount(), 5);
    EXPECT_EQ(job.documentCount(), 3);
    // Each appended document numbers its own pages and states its own total, even though the job
    // holds 5 pages.
    const QStringList expected{"Página 1 de 2", "Página 2 de 2", "Página 1 de 1", "Página 1 de 2", "Página 2 de 2"};
    for (int p = 0; p < 5; ++p)
        EXPECT_NE(findText(job.pages[std::size_t(p)], expected[p]), nullptr) << p;
}

TEST(Renderer, ShrinkToFitLowersTheFontUntilTheTextFits)
{
    ReportLayout l;
    Band& b = l.addBand(BandKind::Detail, 10);
    FontSpec f;
    f.pointSize = 20;
    // At 20 points this text is far wider than the 40 mm box, and shrinkToFit lets the renderer
    // lower the size down to minFontSize.
    Component c = makeLabel("lblNome", QRectF(0, 0, 40, 8), "RAZÃO SOCIAL MUITO COMPRIDA LTDA", f);
    c.shrinkToFit = true;
    c.minFontSize = 4;
    b.components << c;
    // The layout names no pipeline, so the empty resolver is never asked for rows, and the label
    // is the page's first item.
    const RenderedDocument doc = renderReport(l, {});
    const PageItem& item = doc.pages[0].items[0];
    EXPECT_LT(item.font.pointSize, 20);
    EXPECT_LE(TextMetrics::widthMm(item.font, item.text), 40.0);
    // One point larger no longer fits, so the size chosen is the largest whole point size that
    // fits the box.
    EXPECT_GT(TextMetrics::widthMm(FontSpec{f.family, item.font.pointSize + 1}, item.text), 40.0);
}

TEST(Renderer, CheckBoxIsCrossedForSAndX)
{
    auto rows = std::make_shared<MemoryRowSource>(QStringList{"FLAG"});
    // Two values cross the box, one does not, one is empty, and one is a lower-case form of a
    // crossing value.
    for (const char* v : {"S", "N", "X", "", "s"})
        rows->addRow({QString::fromLatin1(v)});
    ReportLayout l;
    l.pipeline = "flags";
    Component box;
    box.kind = ComponentKind::CheckBox;
    box.name = "chkFlag";
    box.dataField = "FLAG";
    box.rect = QRectF(0, 0, 4, 4);
    l.addBand(BandKind::Detail, 5).components << box;
    const RenderedDocument doc = renderReport(l, only("flags", rows.get()));
    std::vector<int> linesPerRow(5, 0);
    for (const PageItem& i : doc.pages[0].items)
        if (i.kind == PageItem::Kind::Line)
            ++linesPerRow[std::size_t((i.rect.top() - 10) / 5)];
    // A crossed box is drawn as two Line items. S, X and lower-case s each cross, while N and the
    // empty value draw none.
    EXPECT_EQ(linesPerRow, (std::vector<int>{2, 0, 2, 0, 2}));
}

TEST(Renderer, MissingPipelineOrFieldIsAClearError)
{
    ReportLayout l = listLayout();
    try {
        // An empty resolver cannot supply the pipeline the layout names, and the error message
        // must name that pipeline.
        renderReport(l, {});
        FAIL();
    } catch (const PrintError& e) {
        EXPECT_TRUE(e.message().contains("linhas"));
    }
    auto rows = numbers(1);
    // bands[1] is the detail band of listLayout. A data text on a field the source does not have
    // must fail with a message that names the field.
    l.bands[1].components << makeDataText("txtX", QRectF(0, 0, 5, 5), "NAOEXISTE");
    try {
        renderReport(l, only("linhas", rows.get()));
        FAIL();
    } catch (const PrintError& e) {
        EXPECT_TRUE(e.message().contains("NAOEXISTE"));
    }
}

TEST(Renderer, BottomAlignedBandsAndPageRequests)
{
    auto rows = numbers(3);
    ReportLayout l;
    l.pipeline = "linhas";
    Band& detail = l.addBand(BandKind::Detail, 10, "detalhe");
    detail.components << makeDataText("txtN", QRectF(0, 0, 20, 5), "N");
    // Every detail row ends its page, so three rows make three pages and the summary opens a
    // fourth.
    detail.newPageAfter = true;
    Band& slip = l.addBand(BandKind::Summary, 40, "canhoto");
    slip.alignToBottom = true;
    slip.components << makeLabel("lblCanhoto", QRectF(0, 0, 50, 5), "Canhoto");
    const RenderedDocument doc = renderReport(l, only("linhas", rows.get()));
    // Each row asks for a new page; the slip then sits at the bottom of the last page's body.
    ASSERT_EQ(doc.pageCount(), 4);
    const PageItem* canhoto = findText(doc.pages[3], "Canhoto");
    ASSERT_NE(canhoto, nullptr);
    // 297 - 10 - 40 = 247: a bottom-aligned band sits against the bottom margin instead of
    // following the last row.
    EXPECT_DOUBLE_EQ(canhoto->rect.top(), 297.0 - 10.0 - 40.0);
}

TEST(Renderer, TurnedTextIsDrawnUpwardsInsideItsBox)
{
    ReportLayout l;
    l.page = PageSetup::custom(60, 100);
    l.page.setMarginsMm(0, 0, 0, 0);
    FontSpec f;
    f.pointSize = 14;
    Component c = makeLabel("lblVertical", QRectF(10, 10, 10, 70), "RECIBO DO PAGADOR", f);
    c.rotation = 90;
    l.addBand(BandKind::Detail, 90).components << c;
    // The page has no margins, and at 100 dpi each millimetre is 100 / 25.4 ≈ 3.94 pixels.
    const QImage image = PagePainter::toImage(renderReport(l, {}).pages[0], 100);
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
    const double pxPerMm = 100 / 25.4;
    ASSERT_FALSE(ink.isEmpty());
    // Turned by 90 degrees, the text runs down the page, so its ink is over four times taller than
    // it is wide.
    EXPECT_GT(ink.height(), ink.width() * 4);
    // The ink must stay inside the 10 mm wide box from x 10 to 20 and above its bottom at 80 mm.
    // One pixel of slack allows for rounding.
    EXPECT_GE(ink.left(), int(10 * pxPerMm) - 1);
    EXPECT_LE(ink.right(), int(20 * pxPerMm) + 1);
    EXPECT_LE(ink.bottom(), int(80 * pxPerMm) + 1);
}

TEST(Renderer, TextThatDoesNotGrowShowsTheWholeLinesThatFitItsBox)
{
    const FontSpec font;
    const double line = TextMetrics::lineHeightMm(font);
    const QString text = QString("condições de uso ").repeated(30).trimmed();
    struct Case {
        const char* name;
        bool stretch;
        int rotation;
        double boxLines; // height (turned: width) of the box in lines
        int expectLines; // 0: every line of the text
    };
    // A box 3.5 lines tall shows 3 whole lines. A box under one line still shows the first line. A
    // stretching box shows every line. A turned box 2.2 lines wide shows 2.
    const Case cases[] = {
        {"fixed box of three lines", false, 0, 3.5, 3},
        {"box lower than one line", false, 0, 0.5, 1},
        {"growing box", true, 0, 1, 0},
        {"turned box of two lines", false, 90, 2.2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportLayout l;
        Component memo = makeMemo("memCondUso", QRectF(0, 0, 60, c.boxLines * line), text, font, c.stretch);
        if (c.rotation != 0) {
            memo.rotation = c.rotation;
            // When the text is turned, the sides swap: the box's width holds the lines and its 60
            // mm height is the length the text wraps along.
            memo.rect = QRectF(0, 0, c.boxLines * line, 60);
        }
        l.addBand(BandKind::Detail, 80).add(memo);
        const RenderedDocument doc = renderReport(l, {});
        const PageItem* item = nullptr;
        for (const PageItem& i : doc.pages[0].items)
            if (i.text.startsWith("condições"))
                item = &i;
        ASSERT_NE(item, nullptr);
        // The reference wrap at 60 mm. Whatever is shown must be its leading lines in order, with
        // no partial line.
        const QStringList all = TextMetrics::wrap(font, text, 60);
        const QStringList shown = item->text.split('\n');
        EXPECT_EQ(shown.size(), c.expectLines ? c.expectLines : all.size());
        EXPECT_EQ(shown, all.mid(0, shown.size())); // turned text wraps along its 60 mm too
    }
}

TEST(Renderer, TextSitsAtTheTopMiddleOrBottomOfItsBox)
{
    struct Case {
        VerticalAlignment alignment;
        double inkFrom, inkTo; // mm from the box's top where the ink must lie
    };
    // The box is 40 mm tall at y 10. Top, middle and bottom alignment must put the 16-point text's
    // ink within its first 8 mm, between 16 and 24 mm, or in its last 8 mm.
    const Case cases[] = {{VerticalAlignment::Top, 0, 8}, {VerticalAlignment::Center, 16, 24}, {VerticalAlignment::Bottom, 32, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.alignment));
        ReportLayout l;
        l.page = PageSetup::custom(60, 60);
        l.page.setMarginsMm(0, 0, 0, 0);
        FontSpec big;
        big.pointSize = 16;
        Component label = makeLabel("lblValor", QRectF(5, 10, 50, 40), "VALOR", big);
        label.verticalAlignment = c.alignment;
        l.addBand(BandKind::Detail, 55).add(label);
        const QImage image = PagePainter::toImage(renderReport(l, {}).pages[0], 100);
        // top starts at the image height and bottom at -1, so a page with no ink fails the ASSERT
        // below instead of passing on unset bounds.
        int top = image.height(), bottom = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        const double pxPerMm = 100 / 25.4;
        ASSERT_GE(bottom, 0);
        // Pixel rows converted back to millimetres from the page top, compared against the box's
        // top at 10 mm plus the case's range.
        EXPECT_GE(top / pxPerMm, 10 + c.inkFrom);
        EXPECT_LE(bottom / pxPerMm, 10 + c.inkTo);
    }
}

TEST(Renderer, FontsMeasureLikeTheFacesTheLayoutsAreDrawnFor)
{
    // The fiscal layouts place texts by the metrics of these faces: their widths must be the
    // faces' own (the installed metric-compatible fonts), not those of a wider stand-in.
    struct Case {
        const char* family;
        double expectedMm; // "DANFE iiiii" at 10 points, from the faces' advance widths (2048 a side)
    };
    // A face's advance units divided by 2048 and multiplied by the point size give points, and ×
    // 25.4 / 72 turns those into mm. For the monospaced cases: 11 characters × 0.6 em × 10 pt = 66
    // pt ≈ 23.28 mm, with 0.05 mm of tolerance.
    const Case cases[] = {
        {"Arial", (1479 + 1366 + 1479 + 1251 + 1366 + 569 + 5 * 455) / 2048.0 * 10 * 25.4 / 72},
        {"Times New Roman", (1479 + 1479 + 1479 + 1139 + 1251 + 512 + 5 * 569) / 2048.0 * 10 * 25.4 / 72},
        {"Courier New", 11 * 0.6 * 10 * 25.4 / 72},
        // The receipt's item lines: a monospaced face of 0.6 em a character, not a proportional
        // stand-in ("iiiii" as wide as "DANFE").
        {"Lucida Console", 11 * 0.6 * 10 * 25.4 / 72},
    };
    for (const Case& c : cases) {
        FontSpec f;
        f.family = c.family;
        f.pointSize = 10;
        EXPECT_NEAR(TextMetrics::widthMm(f, "DANFE iiiii"), c.expectedMm, 0.05) << c.family;
    }
}

TEST(Renderer, LayoutsBuiltInCodeKeepTheirBandsAndComponentsWhileMoreAreAdded)
{
    // Built as the register forms build their lists: a band is kept while the next is added,
    // a component while others follow, and a component is copied from its own band.
    ReportLayout l;
    l.pipeline = "linhas";
    Band& header = l.addBand(BandKind::ColumnHeader, 6, "colunas");
    Band& detail = l.addBand(BandKind::Detail, 6, "detalhe");
    // first refers to an element of detail.components and is kept while 40 more components are
    // added. It is written to after the loop, so add must not leave earlier references dangling.
    Component& first = detail.add(makeDataText("txtN", QRectF(0, 0, 8, 5), "N"));
    for (int i = 0; i < 40; ++i) { // enough to outgrow any first allocation
        header.add(makeLabel(QStringLiteral("lbl%1").arg(i), QRectF(i * 4.5, 0, 4, 5), QStringLiteral("c%1").arg(i)));
        // The argument is an element of the very list being grown, so add must copy it before the
        // list can move its storage.
        Component& copy = detail.add(detail.components.last());
        copy.name = QStringLiteral("txtN%1").arg(i);
        copy.rect.translate(4.5, 0);
        // Bands keep being added while the header and detail references are held, which is what
        // the header.height write below depends on.
        l.addBand(BandKind::Summary, 1, QStringLiteral("resumo%1").arg(i));
    }
    first.font.bold = true;
    header.height = 7;
    // 2 + 40 summary bands = 42. Both writes made through the old references must be visible in
    // the layout.
    ASSERT_EQ(l.bands.size(), 42);
    EXPECT_EQ(l.bands[0].height, 7);
    EXPECT_EQ(l.bands[0].components.size(), 40);
    ASSERT_EQ(l.bands[1].components.size(), 41);
    EXPECT_TRUE(l.bands[1].components[0].font.bold);
    // Each copy is shifted 4.5 mm from the one before, so the 40th sits at 180 mm.
    EXPECT_EQ(l.bands[1].components[40].rect.left(), 40 * 4.5);

    auto rows = numbers(2);
    const RenderedDocument doc = renderReport(l, only("linhas", rows.get()));
    const QStringList texts = doc.texts(BandKind::Detail);
    // 41 detail components print for each of the 2 rows, giving 82 texts, 41 of which come from
    // row 2.
    EXPECT_EQ(texts.size(), 82);
    EXPECT_EQ(texts.count("2"), 41);
    EXPECT_EQ(doc.texts(BandKind::ColumnHeader).last(), "c39");
}

TEST(Renderer, ASumBeyondTheFixedPointRangeStopsTheReportWithItsError)
{
    auto rows = std::make_shared<MemoryRowSource>(QStringList{"V"});
    // Each row holds the product of two Currency values. The two rows together push the Sum
    // variable's running total out of range.
    rows->addRow({QVariant::fromValue(Currency(500'000'000) * Currency(1'000'000))});
    rows->addRow({QVariant::fromValue(Currency(500'000'000) * Currency(1'000'000))});
    ReportLayout l;
    l.pipeline = "valores";
    l.addBand(BandKind::Detail, 5).add(makeDataText("txtV", QRectF(0, 0, 50, 5), "V"));
    l.addBand(BandKind::Summary, 5).add(makeVariable("varTotal", QRectF(0, 0, 50, 5), "V", CalcType::Sum));
    try {
        renderReport(l, only("valores", rows.get()));
        FAIL() << "the sum wrapped";
    } catch (const PrintError& e) {
        // The sum must stop the render with a PrintError that reports the out-of-range value,
        // instead of printing a wrapped total.
        EXPECT_TRUE(e.message().contains("fora dos limites")) << e.message().toStdString();
    }
}

TEST(Renderer, FinishedPagesLeaveTheRunAtOnceUnlessTheyShowThePageTotal)
{
    // 60 rows of 10 mm: 25 rows a page, three pages.
    struct Case {
        const char* what;
        SystemVariableKind footer;
        bool totalInSummary;
        int sentBeforeLastRow; ///< pages the sink had when the last row printed (on page 3)
        QStringList footers;
    };
    const Case cases[] = {
        {"page numbers only", SystemVariableKind::PageNumber, false, 2, {"1", "2", "3"}},
        {"total in every footer", SystemVariableKind::PageNofM, false, 0, {"Página 1 de 3", "Página 2 de 3", "Página 3 de 3"}},
        {"total in the summary", SystemVariableKind::PageNumber, true, 2, {"1", "2", "3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto rows = numbers(60);
        ReportLayout l = listLayout();
        // findComponent returns a pointer into the layout, so this changes which system variable
        // the footer prints.
        l.findComponent("varPagina")->systemVariable = c.footer;
        if (c.totalInSummary) {
            Component total;
            total.kind = ComponentKind::SystemVariable;
            total.name = "varTotalPaginas";
            total.systemVariable = SystemVariableKind::PageCount;
            total.rect = QRectF(50, 0, 20, 5);
            l.band(BandKind::Summary)->add(total);
        }
        std::vector<RenderedPage> received;
        std::vector<std::pair<int, int>> seen; // page of each row, pages received by then
        // After each detail row, this records the row's page and how many pages the sink had
        // received by then.
        l.band(BandKind::Detail)->afterPrint = [&](PrintContext& ctx) { seen.emplace_back(ctx.pageNumber(), int(received.size())); };
        RenderOptions options;
        // With a sink, finished pages are handed over instead of kept, so doc.pages stays empty.
        // keepBandRecords = false also leaves doc.records empty.
        options.pageSink = [&](const RenderedPage& page) { received.push_back(page); };
        options.keepBandRecords = false;
        const RenderedDocument doc = renderReport(l, only("linhas", rows.get()), options);

        EXPECT_TRUE(doc.pages.empty());
        EXPECT_TRUE(doc.records.empty());
        ASSERT_EQ(received.size(), 3u);
        ASSERT_EQ(seen.size(), 60u);
        for (const auto& [page, sent] : seen) {
            if (page < 3) {
                // With plain page numbers, rows on page p see every earlier page already sent (p -
                // 1). With the page total in every footer, no page can be sent before the total is
                // known, so they see 0.
                EXPECT_EQ(sent, c.footer == SystemVariableKind::PageNumber ? page - 1 : 0);
            }
        }
        EXPECT_EQ(seen.back().second, c.sentBeforeLastRow);
        for (int p = 0; p < 3; ++p) {
            EXPECT_EQ(received[std::size_t(p)].pageNumber, p + 1);
            EXPECT_NE(findText(received[std::size_t(p)], c.footers[p]), nullptr) << p;
        }
        EXPECT_NE(findText(received[0], "25"), nullptr);
        EXPECT_NE(findText(received[2], "60"), nullptr);
        if (c.totalInSummary) {
            // A PageCount in the summary prints the total of 3 on the last page. It does not hold
            // back earlier pages, as the check for 2 sent pages shows.
            EXPECT_NE(findText(received[2], "3"), nullptr);
        }
    }
}

TEST(Renderer, LabelsPrintAcrossThenDownInTheDetailBandsColumns)
{
    // A4 with 10 mm margins is 190 mm across: three columns 5 mm apart are 60 mm wide and start
    // 65 mm apart. 277 mm of body hold nine rows of 30 mm labels: 27 labels a page.
    auto rows = numbers(30);
    ReportLayout l;
    l.pipeline = "linhas";
    Band& label = l.addBand(BandKind::Detail, 30, "etiqueta");
    label.columns = 3;
    label.columnSpacing = 5;
    label.add(makeDataText("txtN", QRectF(2, 3, 50, 5), "N"));
    label.add(makeShape(ComponentKind::Frame, "shpBorda", QRectF(0, 0, 60, 30)));
    // A label left out by its hook takes no place.
    label.beforePrint = [](PrintContext& ctx) { ctx.printBand = ctx.field("N").toInt() != 5; };
    l.addBand(BandKind::Summary, 6, "resumo").add(makeLabel("lblFim", QRectF(0, 0, 30, 5), "Fim"));
    const RenderedDocument doc = renderReport(l, only("linhas", rows.get()));

    ASSERT_EQ(doc.pageCount(), 2);
    // Label 5 is skipped, so k counts only the labels that print and fixes each label's slot.
    int k = 0; // place of the label among those printed
    for (int n = 1; n <= 30; ++n) {
        if (n == 5)
            continue;
        SCOPED_TRACE(n);
        const RenderedPage& page = doc.pages[std::size_t(k / 27)];
        const PageItem* text = findText(page, QString::number(n));
        ASSERT_NE(text, nullptr);
        // Labels run across first, then down: column = slot mod 3 and row = slot div 3 within each
        // page's 27 slots. Label 6, for example, is k = 4, which gives column 1, row 1, left 10 +
        // 2 + 65 = 77 and top 10 + 3 + 30 = 43.
        const int column = k % 27 % 3, row = k % 27 / 3;
        EXPECT_DOUBLE_EQ(text->rect.left(), 10 + 2 + column * 65.0);
        EXPECT_DOUBLE_EQ(text->rect.top(), 10 + 3 + row * 30.0);
        ++k;
    }
    EXPECT_EQ(findText(doc.pages[0], "5"), nullptr);
    // Labels 29 and 30 fill half a row on page 2; the summary starts below that row.
    const PageItem* end = findText(doc.pages[1], "Fim");
    ASSERT_NE(end, nullptr);
    // The summary starts one 30 mm row below the 10 mm margin, because the half-filled row takes a
    // full row.
    EXPECT_DOUBLE_EQ(end->rect.top(), 10 + 30.0);
    // The exports see each label at its column.
    EXPECT_DOUBLE_EQ(doc.records[1].texts[0].x, 2 + 65.0);

    label.columns = 4;
    label.columnSpacing = 70; // 3 × 70 mm of spacing leave nothing for the columns
    // 3 gaps × 70 = 210 mm exceeds the 190 mm body, leaving nothing for the columns, and that must
    // be refused.
    EXPECT_THROW(renderReport(l, only("linhas", rows.get())), PrintError);
}

TEST(Renderer, PrintDateIsTheProgramClocksUnlessTheRunGivesOne)
{
    Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15)));
    // Restores the real clock when the test's scope ends, so later tests do not see the fixed
    // time.
    struct Reset {
        ~Reset() { Clock::reset(); }
    } reset;
    ReportLayout l;
    Component printed;
    printed.kind = ComponentKind::SystemVariable;
    printed.systemVariable = SystemVariableKind::PrintDateTime;
    printed.name = "varImpresso";
    printed.rect = QRectF(0, 0, 60, 5);
    l.addBand(BandKind::Summary, 5).add(printed);
    // The print date uses the day/month/year, 24-hour format with seconds, taken from the fixed
    // clock.
    EXPECT_EQ(renderReport(l, {}).texts(BandKind::Summary), QStringList{"05/03/2024 14:30:15"});
    RenderOptions options;
    options.printTime = QDateTime(QDate(2023, 12, 31), QTime(8, 0));
    // RenderOptions::printTime overrides the clock for this run only.
    EXPECT_EQ(renderReport(l, {}, options).texts(BandKind::Summary), QStringList{"31/12/2023 08:00:00"});
}

TEST(Renderer, RowThatNoLongerFitsUnderTheTitleStartsTheNextPage)
{
    // A title that fills most of the first page (the boxes of an invoice) leaves less room
    // than the first row needs: the row goes to page 2 instead of over the page footer.
    ReportLayout l;
    l.pipeline = "linhas";
    l.page = PageSetup::custom(100, 100);
    l.page.setMarginsMm(5, 5, 5, 5);
    // On a 100 mm page with 5 mm margins, the 60 mm title and the 25 mm footer leave 5 mm, less
    // than the 8 mm row.
    l.addBand(BandKind::Title, 60, "titulo");
    l.addBand(BandKind::Detail, 8, "detalhe").add(makeDataText("txtN", QRectF(0, 0, 20, 5), "N"));
    l.addBand(BandKind::PageFooter, 25, "rodape").add(makeLabel("lblRodape", QRectF(0, 0, 40, 5), "RODAPÉ"));
    auto rows = numbers(1);
    const RenderedDocument doc = renderReport(l, only("linhas", rows.get()));
    ASSERT_EQ(doc.pageCount(), 2);
    for (const PageItem& item : doc.pages[0].items)
        EXPECT_NE(item.text, "1");
    bool onSecond = false;
    for (const PageItem& item : doc.pages[1].items)
        onSecond = onSecond || (item.text == "1" && item.rect.bottom() <= 100 - 5 - 25 + 1e-6);
    EXPECT_TRUE(onSecond);
}
