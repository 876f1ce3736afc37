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

struct Landscape {
    TZERuNFe nfe;
    TZERuNFeDANFeRL danfe;
    TNFe* doc;
    Landscape()
    {
        danfe.SetZERuNFe(&nfe);
        danfe.SetTipoDANFE(TfisTipoImpressao::tiPaisagem);
        doc = &nfe.NotasFiscais.AddNote().NFe;
        printfix::FillDanfe(*doc, 1);
    }
    RenderedDocument render() { return danfe.RenderDocuments(danfe.LayoutClass(), {doc}); }
    static QString texts(const RenderedDocument& d) { return printfix::drawnTexts(d, 0); }
    /// The text printed in the item row under the column whose caption holds `caption`.
    static QString cellUnder(const RenderedDocument& d, const QString& caption)
    {
        const PageItem* head = nullptr;
        for (const PageItem& item : d.pages[0].items)
            if (item.kind == PageItem::Kind::Text && item.text == caption)
                head = &item;
        if (!head)
            return QStringLiteral("<no caption>");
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
    EXPECT_EQ(TfrlDANFeRLPaisagem::GridBoxHeight(5), 27);
    EXPECT_EQ(TfrlDANFeRLPaisagem::GridBoxHeight(6), 39);
    Landscape l;
    for (int i = 0; i < 5; ++i) {
        TDupCollectionItem& d = l.doc->cobr.dup.Add();
        d.nDup = QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0'));
        d.vDup = Currency(20);
    }
    RenderedDocument d = l.render();
    EXPECT_EQ(d.pages[0].size.width(), 297);
    QString text = Landscape::texts(d);
    EXPECT_TRUE(text.contains("\nDUPL\n"));
    EXPECT_TRUE(text.contains("FL. 1/1"));
    EXPECT_TRUE(text.contains("SÉRIE 1\n"));
    for (int i = 5; i < 16; ++i) {
        TDupCollectionItem& dup = l.doc->cobr.dup.Add();
        dup.nDup = QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0'));
    }
    d = l.render();
    text = Landscape::texts(d);
    EXPECT_TRUE(text.contains("\nDUPLICATA\n"));
    EXPECT_TRUE(text.contains("\n015\n"));
    EXPECT_FALSE(text.contains("\n016\n"));
    PagePainter::toImage(d.pages[0], 120).save(printfix::workDir(QStringLiteral("paisagem")) + QStringLiteral("/paisagem.png"));
}

TEST(DanfeLandscape, NetTotalIsAValueOfThePrintNotOfTheComponent)
{
    Landscape l;
    TProd& p = l.doc->det[0].prod;
    p.vProd = Currency(100);
    p.vDesc = Currency(10);
    p.qCom = Currency(4);
    p.vUnCom = 25;
    l.danfe.ImprimeTotalLiquido = true;
    RenderedDocument d = l.render();
    EXPECT_EQ(Landscape::cellUnder(d, QStringLiteral("VALOR\nDESCONTO")), "10,00");
    EXPECT_EQ(Landscape::cellUnder(d, QStringLiteral("VALOR\nLÍQUIDO")), "90,00");

    l.danfe.ImprimeDescPorPercentual = true;
    d = l.render();
    EXPECT_EQ(Landscape::cellUnder(d, QStringLiteral("PERC.(%)\nDESCONTO")), "10,00");
    EXPECT_TRUE(l.danfe.ImprimeTotalLiquido); // still the shop's setting after the print
}

TEST(DanfeLandscape, CancelledNotePrintsTheStatusWithoutTheBanner)
{
    Landscape l;
    l.doc->protNFe.cStat = 101;
    const QString text = Landscape::texts(l.render());
    EXPECT_EQ(text.count("NF-e CANCELADA"), 1);
    EXPECT_TRUE(text.contains("RECEBEMOS DE EMPRESA TESTE LTDA"));
}
