// The simplified DANFE on its 90 x 280 mm strip.

#include "PrintFixtures.h"

#include "fiscal/nfe/model/fisAuxiliar.h"
#include "fiscal/nfe/print/ZERuNFeDANFeRLClass.h"
#include "fiscal/nfe/print/ZERuNFeDANFeRLSimplificado.h"
#include "platform/print/PagePainter.h"

#include <gtest/gtest.h>

using zedmar::Currency;
using namespace zedmar::print;

TEST(DanfeSimplified, DuplicatesStatusAndStrip)
{
    TZERuNFe nfe;
    TZERuNFeDANFeRL danfe;
    danfe.SetZERuNFe(&nfe);
    danfe.SetTipoDANFE(TfisTipoImpressao::tiSimplificado);
    TNFe& doc = nfe.NotasFiscais.AddNote().NFe;
    printfix::FillDanfe(doc, 4);
    doc.cobr.fat.nFat = QStringLiteral("1001");
    // Sixteen duplicates of 25 each, named D01 to D16. The zero padding keeps any name from being
    // found inside another in the drawn text. Due dates cycle over six months.
    for (int i = 0; i < 16; ++i) {
        TDupCollectionItem& d = doc.cobr.dup.Add();
        d.nDup = QStringLiteral("D%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        d.dVenc = FiscalDateTime(2024, 6 + i % 6, 10, 0, 0, 0);
        d.vDup = Currency(25);
    }
    // The strip is a single 90 x 280 page size. D15 is drawn but D16 is not.
    RenderedDocument d = danfe.RenderDocuments(danfe.LayoutClass(), {&doc});
    ASSERT_FALSE(d.pages.empty());
    EXPECT_NEAR(d.pages[0].size.width(), 90, 0.01);
    EXPECT_NEAR(d.pages[0].size.height(), 280, 0.01);
    QString text = printfix::drawnTexts(d);
    EXPECT_TRUE(text.contains("D15"));
    EXPECT_FALSE(text.contains("D16"));
    EXPECT_TRUE(text.contains("Protocolo de Autorização\n"));
    EXPECT_TRUE(text.contains("Valor aprox. dos tributos: 0,00(0,00%)(Fonte: IBPT)"));
    const QString dir = printfix::workDir(QStringLiteral("simplificado"));
    // The image is saved only for viewing; nothing checks it.
    PagePainter::toImage(d.pages[0], 200).save(dir + QStringLiteral("/simplificado.png"));

    // Status 101 turns the strip into a cancelled one and 110 into a denied one, each with its own
    // protocol caption.
    doc.protNFe.cStat = 101;
    text = printfix::drawnTexts(danfe.RenderDocuments(danfe.LayoutClass(), {&doc}));
    EXPECT_TRUE(text.contains("NF-e CANCELADA"));
    EXPECT_TRUE(text.contains("Protocolo de Homologação de Cancelamento"));
    doc.protNFe.cStat = 110;
    text = printfix::drawnTexts(danfe.RenderDocuments(danfe.LayoutClass(), {&doc}));
    EXPECT_TRUE(text.contains("NF-e DENEGADA") && text.contains("Protocolo de Denegação de Uso"));

    TEndereco a;
    a.xLgr = QStringLiteral("RUA A");
    a.nro = QStringLiteral("0");
    a.xMun = QStringLiteral("CAMPINAS");
    a.UF = QStringLiteral("SP");
    // A street number of "0" is left out, and city and state are joined by "/ ".
    EXPECT_EQ(TfrlDANFeRLSimplificado::AddressLine(a), "RUA A, CAMPINAS/ SP");
}
