// The document model: construction defaults, owning lists, version operations.
#include "fiscal/nfe/model/fisNFe.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

// The version is held as a number and the attribute always prints two decimals: 4 becomes "4.00"
// and 3.1 becomes "3.10". A new document starts at version 2.
TEST(Model, VersionNumberAndAttribute)
{
    TNFe nfe;
    EXPECT_EQ(nfe.infNFe.GetVersionNumber(), 2.0);
    EXPECT_EQ(nfe.infNFe.GetVersionAttribute(), "versao=\"2.00\"");
    nfe.infNFe.versao = 4;
    EXPECT_EQ(nfe.infNFe.GetVersionAttribute(), "versao=\"4.00\"");
    nfe.infNFe.versao = 3.1;
    EXPECT_EQ(nfe.infNFe.GetVersionNumber(), 3.1);
    EXPECT_EQ(nfe.infNFe.GetVersionAttribute(), "versao=\"3.10\"");
}

TEST(Model, NewDocumentDefaults)
{
    TNFe nfe;
    EXPECT_EQ(nfe.Emit.enderEmit.cPais, 1058);
    EXPECT_EQ(nfe.Emit.enderEmit.xPais, "BRASIL");
    EXPECT_EQ(nfe.dest.enderDest.cPais, 1058);
    EXPECT_EQ(nfe.dest.enderDest.xPais, "BRASIL");
    EXPECT_EQ(TaxRegimeToStr(nfe.Emit.CRT), "3");
    EXPECT_EQ(nfe.det.Count(), 0);
    EXPECT_EQ(nfe.pag.vTroco, Currency(0));

    // Add returns a reference to a new item that the list owns. A fresh payment has no indicator
    // and no card brand, and both print as empty text.
    TpagCollectionItem& pag = nfe.pag.Add();
    EXPECT_EQ(PaymentIndicatorToStr(pag.indPag), "");
    EXPECT_EQ(pag.tBand, TCardBrand::bcNenhum);
    EXPECT_EQ(CardBrandToStr(pag.tBand), "");
}

TEST(Model, ListsOwnTheirItemsInOrder)
{
    TNFe nfe;
    for (int i = 1; i <= 3; ++i)
        nfe.det.Add().prod.cProd = QString::number(i);
    EXPECT_EQ(nfe.det.Count(), 3);
    EXPECT_EQ(nfe.det[2].prod.cProd, "3");
    EXPECT_EQ(nfe.det[2].prod.indEscala, TScaleIndicator::ieNenhum);
    EXPECT_EQ(ScaleIndicatorToStr(nfe.det[2].prod.indEscala), "");
    nfe.det[0].prod.rastro.Add().nLote = "L1";
    nfe.det[0].prod.DI.Add().adi.Add().nAdicao = 7;
    EXPECT_EQ(nfe.det.GetItem(0).prod.DI[0].adi[0].nAdicao, 7);
    // Deleting index 1 moves the later items down one place, so the item with code "3" goes from
    // index 2 to index 1.
    nfe.det.Delete(1);
    EXPECT_EQ(nfe.det.Count(), 2);
    EXPECT_EQ(nfe.det[1].prod.cProd, "3");
    nfe.det.Clear();
    EXPECT_EQ(nfe.det.Count(), 0);
    nfe.transp.vol.Add().lacres.Add().nLacre = "S1";
    EXPECT_EQ(nfe.transp.vol[0].lacres[0].nLacre, "S1");
}

// qCom is a fixed-point Currency that rounds to four places (1.23456 becomes 1.2346), while vUnCom
// keeps the full double. vProd checks that a fifteen-digit integer part with four decimals comes
// back unchanged through parse and toString.
TEST(Model, DecimalsKeepFourPlaces)
{
    TNFe nfe;
    TProd& prod = nfe.det.Add().prod;
    prod.qCom = Currency::fromDouble(1.23456);
    prod.vUnCom = 1.23456;
    EXPECT_EQ(prod.qCom.toString(4), "1.2346");
    EXPECT_EQ(prod.vUnCom, 1.23456);
    prod.vProd = Currency::parse("922337203685477.5807");
    EXPECT_EQ(prod.vProd.toString(4), "922337203685477.5807");
}
