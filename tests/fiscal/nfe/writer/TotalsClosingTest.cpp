// Totals, transport, billing, payment and the closing groups, with municipality resolution.
#include "fiscal/nfe/model/ZERuDFeException.h"
#include "fiscal/nfe/model/ZERuDFeUtil.h"
#include "fiscal/nfe/model/fisAuxiliar.h"
#include "fiscal/nfe/writer/fisNFeW.h"

#include "Fixtures.h"
#include "XmlCheck.h"

#include <gtest/gtest.h>

namespace {

// The XML text and the alert list of one write.
struct Out {
    QString xml;
    QStringList alerts;
};

// Uses a temporary writer unless the caller passes one, so a test can set options or the CSRT on
// its own writer and write with it more than once.
Out write(TNFe& nfe, TNFeW* writer = nullptr)
{
    TNFeW local(nfe);
    TNFeW& w = writer ? *writer : local;
    w.BuildXml();
    return {w.Gerador.ArquivoFormatoXML, w.Gerador.ListaDeAlertas};
}

// Builds Currency values from text, for amounts with decimals such as 1.5 or 12.3456.
Currency m(const char* t) { return Currency::parse(QString::fromLatin1(t)); }

} // namespace

TEST(NFeWriterTotals, IcmsTotalFieldsByVersion)
{
    // The ICMSTot content that version 4.0 writes for the item FillBasic creates: base 100, ICMS
    // 18, products and invoice 100, every other total zero.
    const QString all = QStringLiteral("<vBC>100.00</vBC><vICMS>18.00</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP>"
                                       "<vBCST>0.00</vBCST><vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet>"
                                       "<vProd>100.00</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc>"
                                       "<vII>0.00</vII><vIPI>0.00</vIPI><vIPIDevol>0.00</vIPIDevol><vPIS>0.00</vPIS>"
                                       "<vCOFINS>0.00</vCOFINS><vOutro>0.00</vOutro><vNF>100.00</vNF>");
    // Each row lists the tags its version leaves out of the 4.0 list: 3.1 drops the four FCP and
    // returned-IPI fields, and 2.0 also drops vICMSDeson.
    const std::pair<double, QStringList> rows[] = {
        {4.0, {}},
        {3.1, {"<vFCP>0.00</vFCP>", "<vFCPST>0.00</vFCPST>", "<vFCPSTRet>0.00</vFCPSTRet>", "<vIPIDevol>0.00</vIPIDevol>"}},
        {2.0, {"<vICMSDeson>0.00</vICMSDeson>", "<vFCP>0.00</vFCP>", "<vFCPST>0.00</vFCPST>", "<vFCPSTRet>0.00</vFCPSTRet>", "<vIPIDevol>0.00</vIPIDevol>"}},
    };
    for (const auto& [version, missing] : rows) {
        TNFe nfe;
        FillBasic(nfe, version, 55);
        QString expected = all;
        // Removing the listed tags from the full text gives the expected content for an older
        // version, with the remaining tags in the same order.
        for (const QString& tag : missing)
            expected.remove(tag);
        EXPECT_EQ(Between(write(nfe).xml, QStringLiteral("<ICMSTot>"), QStringLiteral("</ICMSTot>")), expected) << version;
    }
    TNFe fuel;
    FillBasic(fuel);
    // A qBCMono of 12.3456 is expected as 12.35, two decimals, between vFCPSTRet and vProd.
    fuel.total.ICMSTot.qBCMono = m("12.3456");
    EXPECT_TRUE(write(fuel).xml.contains(QStringLiteral("<vFCPSTRet>0.00</vFCPSTRet><qBCMono>12.35</qBCMono><vProd>")));
}

TEST(NFeWriterTotals, ServiceTotalsAndRetentions)
{
    TNFe nfe;
    FillBasic(nfe);
    nfe.total.ISSQNtot.vISS = 5;
    nfe.total.ISSQNtot.cRegTrib = TIssqnSpecialRegime::RTISSNenhum;
    nfe.total.retTrib.vIRRF = m("1.5");
    const Out o = write(nfe);
    // With vISS 5 and cRegTrib RTISSNenhum the expected group has vISS and an empty dCompet and no
    // cRegTrib; retTrib holds only the IRRF value.
    EXPECT_TRUE(o.xml.contains(QStringLiteral("</ICMSTot><ISSQNtot><vISS>5.00</vISS><dCompet/></ISSQNtot>"
                                              "<retTrib><vIRRF>1.50</vIRRF></retTrib></total>")))
        << Between(o.xml, "<total>", "</total>");
    ASSERT_EQ(o.alerts.size(), 1) << o.alerts.join(u'\n');
    EXPECT_TRUE(o.alerts[0].contains(QStringLiteral("ID:W22a/dCompet(Data da prestação do serviço) - Nenhum valor informado.")));
    // A plain goods document writes no ISSQNtot at all.
    TNFe goods;
    FillBasic(goods);
    EXPECT_FALSE(write(goods).xml.contains(QStringLiteral("<ISSQNtot>")));
}

// Six trailers, the last with UF "XX": all six are expected in the output, with one alert for more
// than five and one for the UF, and the carrier's IE loses its dots.
TEST(NFeWriterTransport, CarrierVehicleTrailersAndVolumes)
{
    TNFe nfe;
    FillBasic(nfe);
    TTransp& t = nfe.transp;
    t.transporta.xNome = QStringLiteral("TRANSPORTADORA");
    t.transporta.IE = QStringLiteral("111.222.333.444");
    for (int i = 0; i < 6; ++i) {
        TreboqueCollectionItem& r = t.reboque.Add();
        r.placa = QStringLiteral("ABC1234");
        r.UF = i == 5 ? QStringLiteral("XX") : QStringLiteral("SP");
    }
    // A volume with only a gross weight is written with qVol 0 and the weight with three decimals.
    t.vol.Add().pesoB = m("12.5");
    const Out o = write(nfe);
    const QString transp = Between(o.xml, QStringLiteral("<transp>"), QStringLiteral("</transp>"));
    EXPECT_TRUE(transp.startsWith(QStringLiteral("<modFrete>0</modFrete><transporta><xNome>TRANSPORTADORA</xNome><IE>111222333444</IE></transporta><reboque>")))
        << transp;
    EXPECT_EQ(transp.count(QStringLiteral("<reboque>")), 6);
    EXPECT_TRUE(transp.endsWith(QStringLiteral("<vol><qVol>0</qVol><pesoB>12.500</pesoB></vol>"))) << transp;
    EXPECT_EQ(o.alerts.filter(QStringLiteral("ID:X22/reboque(Reboque) - Número de ocorrências maior que o máximo permitido - Máximo 5.")).size(), 1);
    EXPECT_EQ(o.alerts.filter(QStringLiteral("ID:X24/UF(Sigla da UF) - Conteúdo inválido")).size(), 1);
    // Exactly two alerts, so a carrier given only its name and IE raises none.
    EXPECT_EQ(o.alerts.size(), 2) << o.alerts.join(u'\n');
}

TEST(NFeWriterBilling, InvoiceAndInstalments)
{
    TNFe nfe;
    FillBasic(nfe);
    TDupCollectionItem& d = nfe.cobr.dup.Add();
    d.nDup = QStringLiteral("001");
    d.dVenc = FiscalDateTime(2024, 6, 10);
    d.vDup = 100;
    // With instalments but no invoice number, cobr holds only dup and no fat group.
    EXPECT_TRUE(write(nfe).xml.contains(QStringLiteral("<cobr><dup><nDup>001</nDup><dVenc>2024-06-10</dVenc><vDup>100.00</vDup></dup></cobr>")));
    nfe.cobr.fat.nFat = QStringLiteral("1001");
    // Once nFat is set, fat is written with vOrig, vDesc and vLiq at zero.
    EXPECT_TRUE(write(nfe).xml.contains(QStringLiteral("<cobr><fat><nFat>1001</nFat><vOrig>0.00</vOrig><vDesc>0.00</vDesc><vLiq>0.00</vLiq></fat><dup>")));
    // Built on the same nfe and passed to write so its option applies; with CamposFatObrigatorios
    // off, fat carries only nFat.
    TNFeW relaxed(nfe);
    relaxed.Opcoes.CamposFatObrigatorios = false;
    EXPECT_TRUE(write(nfe, &relaxed).xml.contains(QStringLiteral("<cobr><fat><nFat>1001</nFat></fat><dup>")));
}

TEST(NFeWriterPayment, LayoutsByVersionAndCardData)
{
    TNFe nfce;
    FillNFCe(nfce);
    // Version 3.1 of an NFC-e writes tPag and vPag straight inside pag, with no detPag and no
    // vTroco.
    nfce.infNFe.versao = 3.1;
    const QString v3 = write(nfce).xml;
    EXPECT_TRUE(v3.contains(QStringLiteral("</transp><pag><tPag>01</tPag><vPag>50.00</vPag></pag><infAdic>"))) << v3;
    EXPECT_FALSE(v3.contains(QStringLiteral("<vTroco>")));

    TNFe nfe;
    FillBasic(nfe);
    TpagCollectionItem& p = nfe.pag[0];
    p.tPag = TPaymentForm::fpCartaoDebito;
    p.tpIntegra = TPaymentIntegration::tiPagNaoIntegrado;
    // bcNenhum writes no tBand, so card holds only tpIntegra 2 and cAut.
    p.tBand = TCardBrand::bcNenhum;
    p.cAut = QStringLiteral("XYZ");
    const Out o = write(nfe);
    EXPECT_TRUE(o.xml.contains(QStringLiteral("<detPag><tPag>04</tPag><vPag>100.00</vPag><card><tpIntegra>2</tpIntegra><cAut>XYZ</cAut></card></detPag>")))
        << Between(o.xml, "<pag>", "</pag>");
    // With an empty payment list an empty pag element is still written.
    nfe.pag.Clear();
    EXPECT_TRUE(write(nfe).xml.contains(QStringLiteral("<pag></pag>")));
}

TEST(NFeWriterClosing, AdditionalInformationGroups)
{
    TNFe nfe;
    FillBasic(nfe);
    // Eleven obsCont entries, one over the maximum of 10: all eleven are written with one Z04
    // alert, and their xCampo keeps its spaces while the obsFisco one is trimmed.
    for (int i = 0; i < 11; ++i) {
        TobsContCollectionItem& o = nfe.infAdic.obsCont.Add();
        o.xCampo = QStringLiteral(" Campo ");
        o.xTexto = QStringLiteral("T%1").arg(i);
    }
    TobsFiscoCollectionItem& f = nfe.infAdic.obsFisco.Add();
    f.xCampo = QStringLiteral(" Campo ");
    f.xTexto = QStringLiteral("F");
    TprocRefCollectionItem& p0 = nfe.infAdic.procRef.Add();
    p0.nProc = QStringLiteral("1");
    p0.indProc = TProcessOrigin::ipSEFAZ;
    p0.tpAto = TActType::taRegimeEspecial;
    TprocRefCollectionItem& p1 = nfe.infAdic.procRef.Add();
    p1.nProc = QStringLiteral("2");
    p1.indProc = TProcessOrigin::ipJusticaFederal;
    // The first procRef, with ipSEFAZ, writes tpAto 10; this second one, with ipJusticaFederal, is
    // expected without tpAto.
    p1.tpAto = TActType::taRegimeEspecial;
    nfe.exporta.xLocDespacho = QStringLiteral("SANTOS");
    const Out o = write(nfe);
    const QString adic = Between(o.xml, QStringLiteral("<infAdic>"), QStringLiteral("</infAdic>"));
    EXPECT_TRUE(adic.startsWith(QStringLiteral("<obsCont xCampo=\" Campo \"><xTexto>T0</xTexto></obsCont>"))) << adic;
    EXPECT_EQ(adic.count(QStringLiteral("<obsCont ")), 11);
    EXPECT_TRUE(adic.contains(QStringLiteral("<obsFisco xCampo=\"Campo\"><xTexto>F</xTexto></obsFisco>")));
    EXPECT_TRUE(adic.endsWith(QStringLiteral("<procRef><nProc>1</nProc><indProc>0</indProc><tpAto>10</tpAto></procRef>"
                                             "<procRef><nProc>2</nProc><indProc>1</indProc></procRef>")))
        << adic;
    // An exporta group given only xLocDespacho is not written.
    EXPECT_FALSE(o.xml.contains(QStringLiteral("<exporta>")));
    EXPECT_FALSE(o.xml.contains(QStringLiteral("<infIntermed>")));
    ASSERT_EQ(o.alerts.size(), 1) << o.alerts.join(u'\n');
    EXPECT_TRUE(o.alerts[0].contains(QStringLiteral("ID:Z04/obsCont(Observações de interesse do contribuite) - Número de ocorrências maior que o máximo permitido - Máximo 10.")));

    // An infAdic with only an obsFisco entry holds just that group.
    TNFe only;
    FillBasic(only);
    only.infAdic.obsFisco.Add().xTexto = QStringLiteral("X");
    only.infAdic.obsFisco[0].xCampo = QStringLiteral("C");
    EXPECT_TRUE(write(only).xml.contains(QStringLiteral("<infAdic><obsFisco xCampo=\"C\"><xTexto>X</xTexto></obsFisco></infAdic>")));
}

TEST(NFeWriterClosing, CaneSupply)
{
    TNFe nfe;
    FillBasic(nfe);
    nfe.cana.safra = QStringLiteral("2023/2024");
    // With only safra set, the three quantity totals come out with ten decimals and the value
    // totals as zeros.
    EXPECT_TRUE(write(nfe).xml.contains(QStringLiteral(
        "<cana><safra>2023/2024</safra><qTotMes>0.0000000000</qTotMes><qTotAnt>0.0000000000</qTotAnt>"
        "<qTotGer>0.0000000000</qTotGer><vFor>0.00</vFor><vTotDed>0.00</vTotDed><vLiqFor>0.00</vLiqFor></cana>")));
    // 32 daily entries, one over the maximum of 31: all 32 are written and exactly one alert names
    // the maximum.
    for (int d = 1; d <= 32; ++d) {
        TForDiaCollectionItem& f = nfe.cana.forDia.Add();
        f.dia = d;
        f.qtde = 1000;
    }
    const Out o = write(nfe);
    EXPECT_EQ(o.xml.count(QStringLiteral("<forDia dia=")), 32);
    EXPECT_TRUE(o.xml.contains(QStringLiteral("<forDia dia=\"32\"><qtde>1000.0000000000</qtde></forDia>")));
    EXPECT_EQ(o.alerts.filter(QStringLiteral("Máximo 31")).size(), 1) << o.alerts.join(u'\n');
}

TEST(NFeWriterClosing, TechnicalResponsibleAndItsSecurityCode)
{
    TNFe nfe;
    FillRichNFe(nfe);
    TNFeW w(nfe);
    // Without a CSRT the group from FillRichNFe holds four elements and no idCSRT or hashCSRT.
    QString resp = Between(write(nfe, &w).xml, QStringLiteral("<infRespTec>"), QStringLiteral("</infRespTec>"));
    EXPECT_EQ(resp, QStringLiteral("<CNPJ>11222333000181</CNPJ><xContato>SUPORTE ZEDMAR</xContato>"
                                   "<email>suporte@zedmar.com.br</email><fone>1133334444</fone>"));
    // IdCSRT 1 is written as "01", followed by hashCSRT computed from the CSRT and the writer's
    // access key; the test expects 28 characters, and the CSRT itself must never reach the XML.
    w.IdCSRT = 1;
    w.CSRT = QStringLiteral("segredo-do-responsavel");
    resp = Between(write(nfe, &w).xml, QStringLiteral("<infRespTec>"), QStringLiteral("</infRespTec>"));
    const QString hash = ComputeCsrtHash(w.CSRT, w.AccessKey());
    EXPECT_EQ(hash.size(), 28);
    EXPECT_TRUE(resp.endsWith(QStringLiteral("<idCSRT>01</idCSRT><hashCSRT>") + hash + QStringLiteral("</hashCSRT>"))) << resp;
    EXPECT_FALSE(write(nfe, &w).xml.contains(w.CSRT));
}

TEST(NFeWriterClosing, MunicipalityResolution)
{
    TNFe nfe;
    TNFeW w(nfe);
    // With NormatizarMunicipios off, code 0 and the given name pass through unchanged for country
    // 1058.
    auto r = w.ResolveMunicipality(0, QStringLiteral("Campinas"), QStringLiteral("SP"), 1058);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.name, QStringLiteral("Campinas"));
    // Country 249 replaces whatever is given with code 9999999, name EXTERIOR and UF EX.
    r = w.ResolveMunicipality(3509502, QStringLiteral("X"), QStringLiteral("SP"), 249);
    EXPECT_EQ(r.code, 9999999);
    EXPECT_EQ(r.name, QStringLiteral("EXTERIOR"));
    EXPECT_EQ(r.uf, QStringLiteral("EX"));

    w.Opcoes.NormatizarMunicipios = true;
    // With the option on, the name and UF find the code 3509502, an unknown name gives 0, a code
    // alone fills the UF RJ and a name, and country 249 still gives 9999999.
    r = w.ResolveMunicipality(0, QStringLiteral("Campinas"), QStringLiteral("SP"), 1058);
    EXPECT_EQ(r.code, 3509502);
    EXPECT_EQ(w.ResolveMunicipality(0, QStringLiteral("Cidade Que Nao Existe"), QStringLiteral("SP"), 1058).code, 0);
    r = w.ResolveMunicipality(3304557, QString(), QString(), 1058);
    EXPECT_EQ(r.uf, QStringLiteral("RJ"));
    EXPECT_FALSE(r.name.isEmpty());
    r = w.ResolveMunicipality(0, QString(), QString(), 249);
    EXPECT_EQ(r.code, 9999999);

    // With normalisation on, an issuer address without a name is completed from the table.
    FillBasic(nfe);
    nfe.Emit.enderEmit.xMun.clear();
    nfe.Emit.enderEmit.UF.clear();
    TNFeW n(nfe);
    n.Opcoes.NormatizarMunicipios = true;
    const QString address = Between(write(nfe, &n).xml, QStringLiteral("<enderEmit>"), QStringLiteral("</enderEmit>"));
    EXPECT_TRUE(address.contains(QStringLiteral("<cMun>3550308</cMun><xMun>")) && address.contains(QStringLiteral("<UF>SP</UF>"))) << address;
}
