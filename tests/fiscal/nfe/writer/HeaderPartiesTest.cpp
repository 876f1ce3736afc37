// Document frame, header, referenced documents and the parties.
#include "fiscal/nfe/model/ZERuDFeUtil.h"
#include "fiscal/nfe/model/fisAuxiliar.h"
#include "fiscal/nfe/writer/fisNFeW.h"

#include "Fixtures.h"
#include "XmlCheck.h"

#include <gtest/gtest.h>

namespace {

// Builds the XML and returns the generator's text. The caller may pass its own writer to set
// options beforehand or read the access key afterwards. Without one, a writer local to the call is
// built on nfe. When requested, the alerts are copied after the build, so they belong to this
// build.
QString build(TNFe& nfe, TNFeW* writer = nullptr, QStringList* alerts = nullptr)
{
    TNFeW local(nfe);
    TNFeW& w = writer ? *writer : local;
    w.BuildXml();
    if (alerts)
        *alerts = w.Gerador.ListaDeAlertas;
    return w.Gerador.ArquivoFormatoXML;
}

} // namespace

TEST(NFeWriterHeader, RandomCodeAndCheckDigitComeFromTheKey)
{
    TNFe nfe;
    FillBasic(nfe);
    // A zero cNF lets the writer pick the random code. The asserts then show the code is stored
    // back on the model and sits zero-padded in key characters 35 to 42. They also show the check
    // digit is the key's last character.
    nfe.ide.cNF = 0;
    TNFeW w(nfe);
    const QString xml = build(nfe, &w);
    const QString key = w.AccessKey();
    ASSERT_TRUE(IsValidAccessKey(key)) << key;
    EXPECT_EQ(nfe.infNFe.ID, "NFe" + key);
    EXPECT_NE(nfe.ide.cNF, 0);
    EXPECT_EQ(IntToZeroPadded(nfe.ide.cNF, 8), key.mid(35, 8));
    EXPECT_EQ(nfe.ide.cDV, key.right(1).toInt());
    EXPECT_TRUE(xml.contains("<cNF>" + key.mid(35, 8) + "</cNF>"));

    // A second build keeps the code now stored.
    TNFeW again(nfe);
    again.BuildXml();
    EXPECT_EQ(again.AccessKey(), key);
}

TEST(NFeWriterHeader, SeparateIssueTakesTheKeyFromItsCnpj)
{
    TNFe nfe;
    FillBasic(nfe);
    // With a separate-issue (avulsa) group, key characters 6 to 19 hold the avulsa CNPJ, not the
    // issuer's. The group is written right after </emit>.
    nfe.avulsa.CNPJ = QStringLiteral("11444777000161");
    nfe.avulsa.xOrgao = QStringLiteral("SEFAZ");
    nfe.avulsa.matr = QStringLiteral("123");
    nfe.avulsa.xAgente = QStringLiteral("AGENTE");
    nfe.avulsa.UF = QStringLiteral("SP");
    nfe.avulsa.repEmi = QStringLiteral("REPARTICAO");
    TNFeW w(nfe);
    const QString xml = build(nfe, &w);
    EXPECT_EQ(w.AccessKey().mid(6, 14), QStringLiteral("11444777000161"));
    EXPECT_TRUE(xml.contains(QStringLiteral("</emit><avulsa><CNPJ>11444777000161</CNPJ><xOrgao>SEFAZ</xOrgao>")));
}

TEST(NFeWriterHeader, AuthorisedDocumentIsWrappedWithAnEscapedProtocolAndValidates)
{
    TNFe nfe;
    FillNFCe(nfe);
    TProcNFe& p = nfe.protNFe;
    p.tpAmb = TfisTipoAmbiente::taProducao;
    p.verAplic = QStringLiteral("SP_NFCE_PL_009_V400");
    p.dhRecbto = FiscalDateTime(2024, 5, 10, 10, 31, 0);
    p.nProt = QStringLiteral("135240000000001");
    p.digVal = QStringLiteral("AAECAwQFBgcICQoLDA0ODxAREhM=");
    p.cStat = 100;
    p.xMotivo = QStringLiteral("Autorizado o uso da NF-e <teste> & \"aspas\"");
    TNFeW w(nfe);
    // The first build produces the access key. The protocol needs that key before signing rebuilds
    // the XML inside the nfeProc wrapper.
    w.BuildXml();
    p.chNFe = w.AccessKey();
    TestSigner signer;
    signer.Sign(w);
    const QString xml = w.Gerador.ArquivoFormatoXML;
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe xmlns=")));
    EXPECT_TRUE(xml.contains(QStringLiteral("</NFe><protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb>")));
    // The -03:00 offset is taken from the by-state time-zone mode that FillBasic selects, not from
    // the machine's zone.
    EXPECT_TRUE(xml.contains(QStringLiteral("<dhRecbto>2024-05-10T10:31:00-03:00</dhRecbto>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<xMotivo>Autorizado o uso da NF-e &lt;teste&gt; &amp; &quot;aspas&quot;</xMotivo></infProt></protNFe></nfeProc>")));
    // cMsg is left out while xMsg is empty. After xMsg is set, the rebuild writes cMsg as 0 before
    // it.
    EXPECT_FALSE(xml.contains(QStringLiteral("<cMsg>")));
    EXPECT_EQ(SchemaErrors(xml, QStringLiteral("procNFe_v4.00.xsd")).join(u'\n'), QString());

    p.xMsg = QStringLiteral("Mensagem");
    w.BuildXml();
    EXPECT_TRUE(w.Gerador.ArquivoFormatoXML.contains(QStringLiteral("<cMsg>0</cMsg><xMsg>Mensagem</xMsg>")));
}

TEST(NFeWriterHeader, QrCodeIsCdataUnlessItIsAParameterUrl)
{
    TNFe nfe;
    FillNFCe(nfe);
    // A URL with the nVersao parameter goes in as CDATA with its "&" raw. The pipe-separated form
    // is written as escaped text instead.
    nfe.infNFeSupl.urlChave = QStringLiteral("https://www.nfce.fazenda.sp.gov.br/consulta");
    const QString tail = QString(60, u'x');
    nfe.infNFeSupl.qrCode = QStringLiteral("https://qr.sp.gov.br/qrcode?chNFe=1&nVersao=100&x=") + tail;
    QString xml = build(nfe);
    EXPECT_TRUE(xml.contains(QStringLiteral("<qrCode><![CDATA[https://qr.sp.gov.br/qrcode?chNFe=1&nVersao=100&x=") + tail + QStringLiteral("]]></qrCode>")));
    nfe.infNFeSupl.qrCode = QStringLiteral("https://qr.sp.gov.br/qrcode?p=1|2&a=") + tail;
    xml = build(nfe);
    EXPECT_TRUE(xml.contains(QStringLiteral("<qrCode>https://qr.sp.gov.br/qrcode?p=1|2&amp;a=") + tail + QStringLiteral("</qrCode>")));
    // A section end inside the text cannot close the CDATA early.
    nfe.infNFeSupl.qrCode = QStringLiteral("https://qr.sp.gov.br/q?x=]]><evil/>") + tail;
    xml = build(nfe);
    EXPECT_FALSE(xml.contains(QStringLiteral("]]><evil/>")));
    EXPECT_TRUE(SchemaErrors(xml).filter(QStringLiteral("malformado")).isEmpty());
}

TEST(NFeWriterHeader, SignatureElementFollowsTheOption)
{
    TNFe nfe;
    FillBasic(nfe);
    TNFeW w(nfe);
    // A fresh writer adds no Signature. taSomenteParaNaoAssinada adds the element to a document
    // that has no signature values. taSomenteSeAssinada writes the set values after </infNFe>,
    // with the reference pointing at the document ID. taNunca leaves the element out.
    EXPECT_FALSE(build(nfe, &w).contains(QStringLiteral("<Signature")));
    w.Opcoes.GerarTagAssinatura = TfisTagAssinatura::taSomenteParaNaoAssinada;
    EXPECT_TRUE(build(nfe, &w).contains(QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">")));
    nfe.Signature.DigestValue = QStringLiteral("ZGlnZXN0");
    nfe.Signature.SignatureValue = QStringLiteral("c2ln");
    nfe.Signature.X509Certificate = QStringLiteral("Y2VydA==");
    w.Opcoes.GerarTagAssinatura = TfisTagAssinatura::taSomenteSeAssinada;
    const QString xml = build(nfe, &w);
    EXPECT_TRUE(xml.contains(QStringLiteral("</infNFe><Signature ")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<Reference URI=\"#NFe") + OnlyDigits(nfe.infNFe.ID) + u'"'));
    w.Opcoes.GerarTagAssinatura = TfisTagAssinatura::taNunca;
    EXPECT_FALSE(build(nfe, &w).contains(QStringLiteral("<Signature")));
}

TEST(NFeWriterHeader, ThousandReferencedDocumentsRaiseOneAlert)
{
    TNFe nfe;
    FillBasic(nfe);
    const QString key = BuildAccessKey(35, FiscalDateTime(2024, 1, 1), QStringLiteral("11222333000181"), 1, 5, 1, 1234, 55);
    // All 1000 references are still written. The limit of 999 only produces one alert, and the
    // build is not cut short.
    for (int i = 0; i < 1000; ++i)
        nfe.ide.NFref.Add().refNFe = key;
    QStringList alerts;
    const QString xml = build(nfe, nullptr, &alerts);
    EXPECT_EQ(xml.count(QStringLiteral("<NFref>")), 1000);
    ASSERT_EQ(alerts.size(), 1) << alerts.join(u'\n');
    EXPECT_TRUE(alerts[0].contains(QStringLiteral("ID:B12a/NFref(Quantidade de Documento Fiscal) - Número de ocorrências maior que o máximo permitido - Máximo 999.")));
}

TEST(NFeWriterHeader, ReferencedDocumentChecks)
{
    TNFe nfe;
    FillBasic(nfe);
    // Three alerts are expected: one for this key, one for the period 2413 (month 13) and one for
    // model 4. There must be exactly three, so the rest of FillBasic's document must stay free of
    // alerts.
    nfe.ide.NFref.Add().refNFe = QStringLiteral("35240511222333000181550010000009001223344559");
    TRefNF& r = nfe.ide.NFref.Add().refNF;
    r.cUF = 35;
    r.AAMM = QStringLiteral("2413");
    r.CNPJ = QStringLiteral("11222333000181");
    r.mod = 4;
    r.nNF = 1;
    QStringList alerts;
    build(nfe, nullptr, &alerts);
    EXPECT_EQ(alerts.filter(QStringLiteral("ID:B13/refNFe")).filter(QStringLiteral("Conteúdo inválido")).size(), 1);
    EXPECT_EQ(alerts.filter(QStringLiteral("ID:B16/AAMM(Ano e Mês) - Periodo inválido")).size(), 1);
    EXPECT_EQ(alerts.filter(QStringLiteral("ID:B18/mod(Modelo) - Modelo de documento inválido")).size(), 1);
    EXPECT_EQ(alerts.size(), 3) << alerts.join(u'\n');
}

TEST(NFeWriterParties, NfceWithoutBuyerHasNoDestButAnNfeHasAZeroFilledOne)
{
    TNFe nfce;
    FillNFCe(nfce);
    EXPECT_FALSE(build(nfce).contains(QStringLiteral("<dest>")));

    TNFe nfe;
    FillBasic(nfe);
    // Resetting dest on a model 55 document still gives a dest group, with a CNPJ of all zeros.
    nfe.dest = TDest();
    QStringList alerts;
    const QString xml = build(nfe, nullptr, &alerts);
    // The name the schema leaves optional is alerted but not written empty.
    EXPECT_TRUE(xml.contains(QStringLiteral("<dest><CNPJ>00000000000000</CNPJ><enderDest>"))) << Between(xml, "<dest>", "</dest>");
    EXPECT_EQ(alerts.filter(QStringLiteral("ID:E04/xNome(Razão Social ou nome do destinatário) - Nenhum valor informado.")).size(), 1)
        << alerts.join(u'\n');
}

TEST(NFeWriterParties, ForeignRecipientAndHomologation)
{
    TNFe nfe;
    FillBasic(nfe);
    // In homologation the recipient's name is replaced by the fixed notice. A foreign country
    // gives an empty idEstrangeiro, the exterior municipality and UF, and no IE when the recipient
    // is exempt.
    nfe.ide.tpAmb = TfisTipoAmbiente::taHomologacao;
    nfe.dest.enderDest.cPais = 249;
    nfe.dest.enderDest.xPais = QStringLiteral("ESTADOS UNIDOS");
    nfe.dest.indIEDest = TRecipientIeIndicator::inIsento;
    nfe.Emit.enderEmit.cPais = 249;
    const QString xml = build(nfe);
    const QString dest = Between(xml, "<dest>", "</dest>");
    EXPECT_TRUE(dest.startsWith(QStringLiteral("<idEstrangeiro/><xNome>NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xNome>"))) << dest;
    EXPECT_TRUE(dest.contains(QStringLiteral("<cMun>9999999</cMun><xMun>EXTERIOR</xMun><UF>EX</UF>")));
    EXPECT_TRUE(dest.contains(QStringLiteral("<cPais>249</cPais>")));
    EXPECT_FALSE(dest.contains(QStringLiteral("<IE>")));
    // The issuer's address is expected with country 1058 even though cPais was set to 249 above.
    // The CEP is expected padded to 8 digits.
    EXPECT_TRUE(Between(xml, "<enderEmit>", "</enderEmit>").contains(QStringLiteral("<cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF><CEP>01001000</CEP><cPais>1058</cPais>")));
}

TEST(NFeWriterParties, RegistrationsAndTheOldIndicator)
{
    TNFe nfe;
    // Under layout 3.0 indIEDest is not written, and the recipient's punctuated IE comes out as
    // digits.
    FillBasic(nfe, 3.0, 55);
    nfe.dest.indIEDest = TRecipientIeIndicator::inIsento;
    nfe.dest.IE = QStringLiteral("244.555.666-777");
    const QString xml = build(nfe);
    EXPECT_EQ(RecipientIeIndicatorToStr(nfe.dest.indIEDest), QStringLiteral("1"));
    EXPECT_FALSE(xml.contains(QStringLiteral("<indIEDest>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<IE>244555666777</IE>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<IE>111222333444</IE>")));

    TNFe v4;
    FillBasic(v4);
    v4.dest.indIEDest = TRecipientIeIndicator::inIsento; // code 2: no registration written
    EXPECT_FALSE(Between(build(v4), "<dest>", "</dest>").contains(QStringLiteral("<IE>")));
    v4.dest.indIEDest = TRecipientIeIndicator::inNaoContribuinte;
    v4.dest.IE = QStringLiteral("ISENTO");
    EXPECT_TRUE(build(v4).contains(QStringLiteral("<indIEDest>9</indIEDest><IE>ISENTO</IE>")));
}

// With ValidarInscricoes on, the invalid IE gives exactly one alert. An NFC-e buyer without an
// address still gets no enderDest.
TEST(NFeWriterParties, ValidatedRegistrationOfAnNfceBuyerWithoutAddress)
{
    TNFe nfe;
    FillNFCe(nfe);
    nfe.dest.CNPJCPF = QStringLiteral("12345678909");
    nfe.dest.IE = QStringLiteral("123456");
    TNFeW w(nfe);
    w.Opcoes.ValidarInscricoes = true;
    QStringList alerts;
    const QString xml = build(nfe, &w, &alerts);
    EXPECT_FALSE(xml.contains(QStringLiteral("<enderDest>")));
    EXPECT_EQ(alerts.filter(QStringLiteral("ID:E17/IE(Inscrição Estadual) - Conteúdo inválido")).size(), 1) << alerts.join(u'\n');
}

TEST(NFeWriterParties, PlacesAndAuthorisedDownloaders)
{
    TNFe nfe;
    FillRichNFe(nfe);
    // This municipality code raises the G07 alert. The nine extra downloaders bring FillRichNFe's
    // two up to 11, all written with one alert over the maximum of 10. The delivery party's
    // 11-digit document is written as CPF.
    nfe.entrega.cMun = 1234;
    for (int i = 0; i < 9; ++i)
        nfe.autXML.Add().CNPJCPF = QStringLiteral("11444777000161");
    QStringList alerts;
    const QString xml = build(nfe, nullptr, &alerts);
    EXPECT_EQ(xml.count(QStringLiteral("<autXML>")), 11);
    EXPECT_EQ(alerts.filter(QStringLiteral("ID:G50/autXML() - Número de ocorrências maior que o máximo permitido - Máximo 10")).size(), 1);
    EXPECT_EQ(alerts.filter(QStringLiteral("ID:G07/cMun")).size(), 1);
    EXPECT_EQ(alerts.size(), 2) << alerts.join(u'\n');
    EXPECT_TRUE(xml.contains(QStringLiteral("<entrega><CPF>12345678909</CPF><xNome>JOAO DA SILVA</xNome>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<email>joao@exemplo.com.br</email><IE>ISENTO</IE></entrega>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<retirada><CNPJ>11222333000181</CNPJ>")));
}
