// The Signature element writer and the nfeProc builder.
#include "fiscal/nfe/model/fisProcNFe.h"
#include "fiscal/nfe/model/fisSignature.h"

#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

QString work(const QString& name, const QByteArray& content)
{
    // Uses ZEDMAR_TEST_WORK, or the system temp folder when it is unset, and creates the folder
    // before writing. The results of open and write are not checked.
    const QString dir = qEnvironmentVariable("ZEDMAR_TEST_WORK", QDir::tempPath());
    QDir().mkpath(dir);
    const QString path = dir + u'/' + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return path;
}

// A minimal NFe that starts with an XML declaration. The proc builder drops that declaration when
// it embeds the NFe, and takes chNFe from the Id's digits.
const QByteArray NFeText =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
    "<infNFe versao=\"4.00\" Id=\"NFe35240111222333000181550010000001231123456705\"></infNFe></NFe>";

} // namespace

TEST(Signature, WritesTheSkeletonWithEmptyValues)
{
    // With only URI set, BuildXml still writes the whole element, leaving the digest, signature
    // value and certificate empty.
    TSignature s;
    s.URI = "#NFe1";
    EXPECT_TRUE(s.BuildXml());
    EXPECT_EQ(s.Gerador.ArquivoFormatoXML,
              "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
              "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
              "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>"
              "<Reference URI=\"#NFe1\"><Transforms>"
              "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
              "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"
              "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>"
              "<DigestValue></DigestValue></Reference></SignedInfo><SignatureValue></SignatureValue>"
              "<KeyInfo><X509Data><X509Certificate></X509Certificate></X509Data></KeyInfo></Signature>");

    TSignature copy;
    s.DigestValue = "abc=";
    // Assign copies URI and the value fields from s into the new object.
    copy.Assign(s);
    EXPECT_EQ(copy.URI, "#NFe1");
    EXPECT_EQ(copy.DigestValue, "abc=");
    // A 1000-character SignatureValue is over the allowed size. BuildXml returns false and adds an
    // alert, but the XML still contains the value, so both the return value and the alerts must be
    // checked.
    copy.SignatureValue = QString(1000, u'A');
    EXPECT_FALSE(copy.BuildXml());
    EXPECT_TRUE(copy.Gerador.ListaDeAlertas[0].contains("Tamanho maior que o máximo permitido ["));
    EXPECT_TRUE(copy.Gerador.ArquivoFormatoXML.contains("<SignatureValue>AAAA"));
}

TEST(ProcNFe, BuildsFromTextsAlreadySet)
{
    // Both NFeXml and ProtocolXml are already set, so the nonexistent file path is not needed. The
    // texts are wrapped in nfeProc, with the NFe's own XML declaration replaced by one at the
    // front.
    TProcNFe p;
    p.LayoutVersion = "4.00";
    p.NFeXml = QString::fromUtf8(NFeText);
    p.ProtocolXml = "<protNFe versao=\"4.00\"><infProt/></protNFe>";
    p.NFeFilePath = "/nao/existe.xml";
    EXPECT_TRUE(p.BuildXml());
    EXPECT_EQ(p.Gerador.ArquivoFormatoXML,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" "
              "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
              "<infNFe versao=\"4.00\" Id=\"NFe35240111222333000181550010000001231123456705\"></infNFe></NFe>"
              "<protNFe versao=\"4.00\"><infProt/></protNFe></nfeProc>");
}

TEST(ProcNFe, BuildsTheProtocolFromItsFieldsEscaped)
{
    TProcNFe p;
    // Only a file path is given, so the NFe is read from disk and chNFe is derived from its Id.
    p.NFeFilePath = work("proc-nfe.xml", NFeText);
    p.LayoutVersion = "2.00";
    p.tpAmb = TfisTipoAmbiente::taHomologacao;
    p.verAplic = "SV-AN";
    p.nProt = "135240000012345";
    p.dhRecbto = FiscalDateTime(2024, 1, 15, 10, 21, 5);
    p.cStat = 100;
    p.xMotivo = "Autorizado <uso> & cia";
    ASSERT_TRUE(p.BuildXml());
    EXPECT_EQ(p.chNFe, "35240111222333000181550010000001231123456705");
    // The protocol is built from the fields: the Id is "ID" plus nProt, xMotivo is escaped, and an
    // unset cMsg is written as 0 in this 2.00 layout.
    EXPECT_EQ(p.ProtocolXml,
              "<protNFe versao=\"2.00\"><infProt Id=\"ID135240000012345\"><tpAmb>2</tpAmb>"
              "<verAplic>SV-AN</verAplic><chNFe>35240111222333000181550010000001231123456705</chNFe>"
              "<dhRecbto>2024-01-15T10:21:05</dhRecbto><nProt>135240000012345</nProt><digVal></digVal>"
              "<cStat>100</cStat><xMotivo>Autorizado &lt;uso&gt; &amp; cia</xMotivo><cMsg>0</cMsg>"
              "<xMsg></xMsg></infProt></protNFe>");

    TProcNFe v4;
    v4.NFeFilePath = p.NFeFilePath;
    v4.LayoutVersion = "4.00";
    // An nProt that already starts with "ID" is used as the Id unchanged, not prefixed a second
    // time.
    v4.nProt = "ID99";
    v4.verAplic = "SP_NFE";
    v4.dhRecbto = FiscalDateTime(2024, 1, 15, 10, 21, 5);
    TTimeZoneConf saved;
    // TimeZoneConf() is shared state, so its settings are saved and restored around the build that
    // needs the UF-table mode. In that mode dhRecbto gets the -03:00 offset.
    saved.Assign(TimeZoneConf());
    TimeZoneConf().SetModoDeteccao(TTimeZoneModoDeteccao::tzTabelaUF);
    ASSERT_TRUE(v4.BuildXml());
    TimeZoneConf().Assign(saved);
    EXPECT_TRUE(v4.ProtocolXml.contains("<infProt Id=\"ID99\">"));
    EXPECT_TRUE(v4.ProtocolXml.contains("<dhRecbto>2024-01-15T10:21:05-03:00</dhRecbto>"));
}

TEST(ProcNFe, ReceiptAndStatusResponses)
{
    const QString nfe = work("proc-nfe2.xml", NFeText);
    TProcNFe r;
    r.NFeFilePath = nfe;
    r.LayoutVersion = "4.00";
    // The receipt response holds two protocols. Only the one whose chNFe matches the note's key is
    // used, giving nProt 135240000012345.
    r.ReceiptResponseFilePath = work("recibo.xml",
                                     "<retConsReciNFe><protNFe versao=\"4.00\"><infProt><chNFe>999</chNFe><nProt>1</nProt></infProt></protNFe>"
                                     "<protNFe versao=\"4.00\"><infProt><chNFe>35240111222333000181550010000001231123456705</chNFe>"
                                     "<nProt>135240000012345</nProt></infProt></protNFe></retConsReciNFe>");
    ASSERT_TRUE(r.BuildXml()) << r.Gerador.ListaDeAlertas.join('\n').toStdString();
    EXPECT_EQ(r.nProt, "135240000012345");
    EXPECT_TRUE(r.Gerador.ArquivoFormatoXML.contains("<nProt>135240000012345</nProt></infProt></protNFe></nfeProc>"));

    // cStat 135 takes nProt from infProt, and cStat 101 takes it from infCanc inside retCancNFe.
    // In both cases cStat is copied from the response and cMsg is written empty.
    for (const auto& [stat, part] : {std::pair{135, "infProt"}, std::pair{101, "infCanc"}}) {
        TProcNFe s;
        s.NFeFilePath = nfe;
        s.LayoutVersion = "4.00";
        s.StatusResponseFilePath = work("situacao.xml",
                                        QStringLiteral("<retConsSitNFe><tpAmb>2</tpAmb><cStat>%1</cStat><xMotivo>M</xMotivo>"
                                                       "<protNFe><infProt><nProt>111</nProt><dhRecbto>A</dhRecbto></infProt></protNFe>"
                                                       "<retCancNFe><infCanc><nProt>222</nProt><dhRecbto>B</dhRecbto></infCanc></retCancNFe>"
                                                       "</retConsSitNFe>")
                                            .arg(stat)
                                            .toUtf8());
        ASSERT_TRUE(s.BuildXml());
        const QString expectedProt = QString::fromLatin1(part) == "infProt" ? "111" : "222";
        EXPECT_TRUE(s.ProtocolXml.contains("<infProt Id=\"ID" + expectedProt + "\">")) << s.ProtocolXml.toStdString();
        EXPECT_TRUE(s.ProtocolXml.contains("<cStat>" + QString::number(stat) + "</cStat>"));
        EXPECT_TRUE(s.ProtocolXml.contains("<cMsg></cMsg>"));
    }

    TProcNFe missing;
    missing.NFeFilePath = "/nao/existe.xml";
    // With no NFe file, no key and no receipt or status file, BuildXml fails with three alerts in
    // this order and produces no XML.
    EXPECT_FALSE(missing.BuildXml());
    EXPECT_EQ(missing.Gerador.ListaDeAlertas,
              QStringList({"TAG: ID:XR04/NFE(NFE) - Arquivo não encontrado.",
                           "TAG: ID:XR01/ID/NFE(Numero da chave da NFe) - Nenhum valor informado.",
                           "TAG: ID:XR06/RECIBO/SITUAÇÃO(RECIBO/SITUAÇÃO) - Arquivo não encontrado."}));
    EXPECT_EQ(missing.Gerador.ArquivoFormatoXML, "");
}
