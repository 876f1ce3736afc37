// Items and their product groups.
#include "fiscal/nfe/writer/fisNFeW.h"

#include "Fixtures.h"
#include "XmlCheck.h"

#include <gtest/gtest.h>

namespace {

// What writeItem returns: the content of one item's prod element and the alerts of the whole
// document, not only those of that item.
struct Out {
    QString prod;
    QStringList alerts;
};

// Builds the whole document and takes the det element whose nItem is index + 1, so it relies on
// item numbers matching positions.
Out writeItem(TNFe& nfe, int index = 0)
{
    TNFeW w(nfe);
    w.BuildXml();
    const QString det = Between(w.Gerador.ArquivoFormatoXML, QStringLiteral("<det nItem=\"%1\">").arg(index + 1),
                                QStringLiteral("</det>"));
    return {Between(det, QStringLiteral("<prod>"), QStringLiteral("</prod>")), w.Gerador.ListaDeAlertas};
}

Currency m(const char* t) { return Currency::parse(QString::fromLatin1(t)); }

} // namespace

TEST(NFeWriterItems, BarcodesFromLayout400)
{
    TNFe nfe;
    FillBasic(nfe);
    // AddItem appends a second item, det[1], and returns it; it gets the two bad codes while the
    // first item keeps what FillBasic gave it.
    AddItem(nfe).prod.cEAN = QStringLiteral("7891234567890"); // wrong check digit
    nfe.det[1].prod.cEANTrib = QStringLiteral("78912345678"); // wrong length
    Out a = writeItem(nfe);
    // The first item's barcodes come out as SEM GTIN, and the check on the model below shows the
    // writer also stores that text back into the caller's TNFe.
    EXPECT_TRUE(a.prod.contains(QStringLiteral("<cEAN>SEM GTIN</cEAN>")));
    EXPECT_TRUE(a.prod.contains(QStringLiteral("<cEANTrib>SEM GTIN</cEANTrib>")));
    EXPECT_EQ(nfe.det[0].prod.cEAN, QStringLiteral("SEM GTIN"));
    const Out b = writeItem(nfe, 1);
    // An invalid GTIN is still written as given; it only raises an alert, one per field, and those
    // two alerts are the whole list.
    EXPECT_TRUE(b.prod.contains(QStringLiteral("<cEAN>7891234567890</cEAN>")));
    EXPECT_EQ(b.alerts.filter(QStringLiteral("ID:I03/cEAN(Código de Barra do Item) - GTIN com dígito verificador inválido")).size(), 1);
    EXPECT_EQ(b.alerts.filter(QStringLiteral("ID:I12/cEANTrib")).filter(QStringLiteral("GTIN com tamanho inválido")).size(), 1);
    EXPECT_EQ(b.alerts.size(), 2) << b.alerts.join(u'\n');

    TNFe v3;
    FillBasic(v3, 3.1, 55);
    // With layout 3.10 the same fill gives an empty cEAN element instead of SEM GTIN.
    EXPECT_TRUE(writeItem(v3).prod.contains(QStringLiteral("<cEAN/>")));
}

TEST(NFeWriterItems, GtinCheckTable)
{
    // Valid codes of 8, 12, 13 and 14 digits pass; a wrong check digit, "789123456789" or
    // non-digits give an error. Example "96385074": weights 3,1,3,1,3,1,3 on 9638507 give
    // 27+6+9+8+15+0+21 = 86, and 90 − 86 = 4 is the last digit.
    const std::pair<const char*, bool> rows[] = {
        {"7891234567895", true}, {"7891234567890", false}, {"96385074", true}, {"96385070", false}, {"012345678905", true}, {"17891234567892", true}, {"789123456789", false}, {"ABC", false}};
    for (const auto& [code, good] : rows)
        EXPECT_EQ(GtinError(QString::fromLatin1(code)).isEmpty(), good) << code;
}

TEST(NFeWriterItems, HomologationDescriptionOnlyOnTheFirstNfceItem)
{
    TNFe nfce;
    FillNFCe(nfce);
    nfce.ide.tpAmb = TfisTipoAmbiente::taHomologacao;
    AddItem(nfce, QStringLiteral("SEGUNDO ITEM"));
    // In homologation the first NFC-e item's xProd is replaced with the fixed notice, the second
    // item keeps its own description, and an NF-e in homologation keeps its first item's
    // description.
    EXPECT_TRUE(writeItem(nfce).prod.contains(QStringLiteral("<xProd>NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xProd>")));
    EXPECT_TRUE(writeItem(nfce, 1).prod.contains(QStringLiteral("<xProd>SEGUNDO ITEM</xProd>")));
    TNFe nfe;
    FillBasic(nfe);
    nfe.ide.tpAmb = TfisTipoAmbiente::taHomologacao;
    EXPECT_TRUE(writeItem(nfe).prod.contains(QStringLiteral("<xProd>PRODUTO TESTE</xProd>")));
}

TEST(NFeWriterItems, NcmCestAndBenefit)
{
    // Eight-digit and two-digit NCM codes are accepted and a four-digit one is alerted; every code
    // is still written unchanged.
    const std::pair<const char*, bool> ncm[] = {{"84715010", true}, {"84", true}, {"8471", false}};
    for (const auto& [code, good] : ncm) {
        TNFe nfe;
        FillBasic(nfe);
        nfe.det[0].prod.NCM = QString::fromLatin1(code);
        const Out o = writeItem(nfe);
        EXPECT_TRUE(o.prod.contains(QStringLiteral("<NCM>%1</NCM>").arg(QString::fromLatin1(code)))) << code;
        EXPECT_EQ(o.alerts.filter(QStringLiteral("ID:I05/NCM(Código NCM) - Conteúdo inválido")).isEmpty(), good) << code;
    }
    TNFe nfe;
    FillBasic(nfe);
    nfe.det[0].prod.cBenef = QStringLiteral("SP123456");
    nfe.det[0].prod.CNPJFab = QStringLiteral("11222333000181");
    QString prod = writeItem(nfe).prod;
    // Without CEST, cBenef follows NCM directly and CNPJFab, although set, is not written.
    EXPECT_TRUE(prod.contains(QStringLiteral("</NCM><cBenef>SP123456</cBenef><CFOP>5102</CFOP>"))) << prod;
    nfe.det[0].prod.CEST = QStringLiteral("01.003.00");
    nfe.det[0].prod.indEscala = TScaleIndicator::ieNaoRelevante;
    prod = writeItem(nfe).prod;
    // Once CEST is set its dots are removed, ieNaoRelevante is written as N, and CNPJFab comes
    // between indEscala and cBenef.
    EXPECT_TRUE(prod.contains(QStringLiteral("<CEST>0100300</CEST><indEscala>N</indEscala><CNPJFab>11222333000181</CNPJFab><cBenef>"))) << prod;
}

TEST(NFeWriterItems, UnitPriceDecimalsByVersionAndEscapedTexts)
{
    TNFe nfe;
    FillBasic(nfe, 2.0, 55);
    nfe.det[0].prod.vUnCom = 1.2345678901;
    nfe.det[0].prod.xProd = QStringLiteral("PARAFUSO 3/8\" <INOX> & PORCA");
    QString prod = writeItem(nfe).prod;
    // Layout 2.00 writes vUnCom with ten decimals; xProd's quote, angle brackets and ampersand
    // become entities.
    EXPECT_TRUE(prod.contains(QStringLiteral("<vUnCom>1.2345678901</vUnCom>"))) << prod;
    EXPECT_TRUE(prod.contains(QStringLiteral("<xProd>PARAFUSO 3/8&quot; &lt;INOX&gt; &amp; PORCA</xProd>"))) << prod;
    nfe.infNFe.versao = 1.1;
    prod = writeItem(nfe).prod;
    // Changing only versao to 1.10 rounds vUnCom to four decimals, 1.2345678901 → 1.2346, and
    // drops indTot.
    EXPECT_TRUE(prod.contains(QStringLiteral("<vUnCom>1.2346</vUnCom>"))) << prod;
    EXPECT_FALSE(prod.contains(QStringLiteral("<indTot>")));
}

TEST(NFeWriterItems, FuelGroups)
{
    TNFe nfe;
    FillBasic(nfe);
    // c refers into nfe, so changing it later changes what the next write sees.
    TComb& c = nfe.det[0].prod.comb;
    c.cProdANP = 210203001;
    c.descANP = QStringLiteral("GLP");
    c.pGLP = 100;
    c.pGNn = m("12.5");
    c.vPart = m("3.5");
    c.UFCons = QStringLiteral("SP");
    Out o = writeItem(nfe);
    // pGNi, never set, is still written as 0.0000; pGLP takes 2 decimals and pGNn 4.
    EXPECT_TRUE(o.prod.contains(QStringLiteral("<comb><cProdANP>210203001</cProdANP><descANP>GLP</descANP><pGLP>100.00</pGLP>"
                                               "<pGNn>12.5000</pGNn><pGNi>0.0000</pGNi><vPart>3.50</vPart><UFCons>SP</UFCons></comb>")))
        << o.prod;
    EXPECT_TRUE(o.alerts.isEmpty()) << o.alerts.join(u'\n');

    c.cProdANP = 0;
    // A zero cProdANP drops the whole comb group.
    EXPECT_FALSE(writeItem(nfe).prod.contains(QStringLiteral("<comb>")));
}

TEST(NFeWriterItems, MedicinesAndAnvisaCodes)
{
    TNFe nfe;
    FillBasic(nfe);
    for (const char* code : {"123456", "ISENTO"}) {
        TmedCollectionItem& med = nfe.det[0].prod.med.Add();
        med.cProdANVISA = QString::fromLatin1(code);
        med.vPMC = 10;
    }
    const Out o = writeItem(nfe);
    // Both med entries are written although only one is allowed; the limit and the six-digit code
    // each raise one alert, and there are no others.
    EXPECT_EQ(o.prod.count(QStringLiteral("<med>")), 2);
    EXPECT_EQ(o.alerts.filter(QStringLiteral("ID:K01a/cProdANVISA(Código de Produto da ANVISA) - Valor inválido..")).size(), 1) << o.alerts.join(u'\n');
    EXPECT_EQ(o.alerts.filter(QStringLiteral("ID:K01/med(Numero do item) - Número de ocorrências maior que o máximo permitido - Máximo 1.")).size(), 1);
    EXPECT_EQ(o.alerts.size(), 2) << o.alerts.join(u'\n');
    EXPECT_FALSE(IsValidAnvisaCode(QStringLiteral("123456")));
    EXPECT_TRUE(IsValidAnvisaCode(QStringLiteral("ISENTO")));
    EXPECT_TRUE(IsValidAnvisaCode(QStringLiteral("1234567890123")));
}

TEST(NFeWriterItems, ItemNumberIsTheCallersAndTheHomologationTestUsesIt)
{
    TNFe nfe;
    FillBasic(nfe);
    // The nItem attribute comes from the model: 7 is written although the item is in position 1.
    nfe.det[0].prod.nItem = 7;
    TNFeW w(nfe);
    w.BuildXml();
    EXPECT_TRUE(w.Gerador.ArquivoFormatoXML.contains(QStringLiteral("<det nItem=\"7\"><prod>")));
}
