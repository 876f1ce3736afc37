// Reading a document and writing it again keeps what it held: the project's own NF-e and
// NFC-e signed by the engine (the signature still verifies with xmlsec1) and a sample made
// elsewhere with other UTC offsets, explicit zeros and a CSRT hash.
#include "fiscal/nfe/engine/ZERuDFeSSL.h"
#include "fiscal/nfe/model/ZERuDFeUtil.h"
#include "fiscal/nfe/model/fisNFeR.h"
#include "fiscal/nfe/writer/fisNFeW.h"

#include "Fixtures.h"
#include "IcpTestCertificates.h"
#include "XmlCheck.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QUuid>
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

namespace {

QString join(const QStringList& l) { return l.join(QLatin1Char('\n')); }

/// A number with a decimal point written without its trailing zeros ("56.70" and "56.7" are
/// one value; codes such as "001" are left alone).
QString numberAside(const QString& text)
{
    // Only a plain decimal with digits on both sides of the point matches; "001", "1e5" or an
    // empty text keep their form.
    static const QRegularExpression decimal(QStringLiteral("^-?[0-9]+\\.[0-9]+$"));
    if (!decimal.match(text).hasMatch())
        return text;
    QString t = text;
    // Example: "56.70" becomes "56.7", and "100.00" loses every zero to "100." before the point is
    // dropped, giving "100".
    while (t.endsWith(u'0'))
        t.chop(1);
    if (t.endsWith(u'.'))
        t.chop(1);
    return t;
}

// Adds path/@name=value for each attribute, recurses into child elements, then adds path=value for
// a leaf or the bare path for an element with children, so every element is listed even when
// empty.
void elementLines(xmlNodePtr element, const QString& parentPath, QStringList& out)
{
    const QString path = parentPath + u'/' + QString::fromUtf8(reinterpret_cast<const char*>(element->name));
    for (xmlAttrPtr a = element->properties; a; a = a->next) {
        // The value is assembled from the attribute's child nodes with entities substituted and is
        // freed with xmlFree; attribute values skip numberAside.
        xmlChar* v = xmlNodeListGetString(element->doc, a->children, 1);
        out << path + QStringLiteral("/@") + QString::fromUtf8(reinterpret_cast<const char*>(a->name)) + u'='
                   + QString::fromUtf8(reinterpret_cast<const char*>(v));
        xmlFree(v);
    }
    // An element is a leaf when none of its children are elements, and only then is its text
    // content used.
    bool leaf = true;
    for (xmlNodePtr c = element->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE) {
            leaf = false;
            elementLines(c, path, out);
        }
    if (leaf) {
        xmlChar* v = xmlNodeGetContent(element);
        // Trimmed before numberAside, so surrounding whitespace doesn't count as a difference.
        out << path + u'=' + numberAside(QString::fromUtf8(reinterpret_cast<const char*>(v)).trimmed());
        xmlFree(v);
    } else {
        out << path;
    }
}

/// Every element with its attributes and value, sorted: two documents compare equal when they
/// hold the same elements and values, whatever their order and number formatting.
QStringList canonicalLines(const QString& xml)
{
    const QByteArray utf8 = xml.toUtf8();
    // XML_PARSE_NONET keeps the parser off the network, and XML_PARSE_NOBLANKS drops
    // whitespace-only text between elements.
    xmlDocPtr doc = xmlReadMemory(utf8.constData(), int(utf8.size()), nullptr, "UTF-8", XML_PARSE_NONET | XML_PARSE_NOBLANKS);
    if (!doc)
        return {QStringLiteral("documento malformado")};
    QStringList lines;
    elementLines(xmlDocGetRootElement(doc), QString(), lines);
    xmlFreeDoc(doc);
    // Sorting removes element order but keeps repeated lines, so two <med> elements still give two
    // lines.
    lines.sort();
    return lines;
}

/// The lines of `a` missing from `b`, as a readable difference.
QString missingFrom(QStringList a, const QStringList& b)
{
    // removeOne drops one occurrence per line of b, so counts matter: a line twice in a and once
    // in b is reported once.
    for (const QString& line : b)
        a.removeOne(line);
    return join(a);
}

struct RoundTripFixture : ::testing::Test {
    // Function-local static: one test authority is created on first use and shared by every test
    // of the fixture.
    static zedmar::test::IcpTestAuthority& authority()
    {
        static zedmar::test::IcpTestAuthority a;
        return a;
    }

    RoundTripFixture()
    {
        ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
        ssl.SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
        // Issues an A1 certificate from the test authority and uses the same text as its password.
        ssl.SetDadosPFX(authority().issueA1(QStringLiteral("a1")));
        ssl.SetSenha(QStringLiteral("a1"));
    }

    // Verifies with the command-line XML security tool, trusting the test authority.
    bool verifiedByXmlSec(const QString& xml, QString& output)
    {
        // Each call gets its own directory under ZEDMAR_TEST_WORK, named by a new UUID, so calls
        // and parallel runs don't overwrite each other's files.
        const QString dir = qEnvironmentVariable("ZEDMAR_TEST_WORK") + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QDir().mkpath(dir);
        QFile doc(dir + QStringLiteral("/signed.xml"));
        doc.open(QIODevice::WriteOnly);
        doc.write(xml.toUtf8());
        doc.close();
        QFile ca(dir + QStringLiteral("/ca.pem"));
        ca.open(QIODevice::WriteOnly);
        ca.write(authority().caCertificatePem());
        ca.close();
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        // --id-attr:Id with the NF-e namespace and infNFe registers infNFe's Id attribute as an
        // XML ID so the signature's reference to it resolves; the CA file is the only trusted
        // certificate.
        p.start(QStringLiteral("xmlsec1"), {QStringLiteral("--verify"), QStringLiteral("--trusted-pem"), ca.fileName(),
                                            QStringLiteral("--id-attr:Id"), QStringLiteral("http://www.portalfiscal.inf.br/nfe:infNFe"),
                                            doc.fileName()});
        // Waits up to 30 seconds; the merged channels put stdout and stderr together in output for
        // the failure message.
        p.waitForFinished(30000);
        output = QString::fromUtf8(p.readAll());
        // Success needs both a normal exit and exit code 0; a crash gives false.
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    /// Reads the text into a new model and writes it again with the writer's defaults.
    static QString readAndWriteBack(const QString& xml, TNFe& back, QStringList& alerts,
                                    bool keepAccents = false)
    {
        // The reader fills back from the text first, and only then is the writer built over the
        // same model.
        TNFeR reader(back);
        reader.Leitor.Arquivo = xml;
        reader.ReadXml();
        TNFeW writer(back);
        // Accents are removed unless keepAccents is set; the outside sample passes true so its
        // texts are compared as they were.
        writer.Gerador.Opcoes.RetirarAcentos = !keepAccents;
        writer.BuildXml();
        alerts = writer.Gerador.ListaDeAlertas;
        return writer.Gerador.ArquivoFormatoXML;
    }

    TDFeSSL ssl;
};

} // namespace

TEST_F(RoundTripFixture, OwnSignedNFeAndNFCeWrittenBackKeepEveryElementAndTheirSignature)
{
    // Runs once as NF-e and once as NFC-e; SCOPED_TRACE tags each failure with which one.
    for (const bool nfce : {false, true}) {
        SCOPED_TRACE(nfce ? "NFC-e" : "NF-e");
        TNFe nfe;
        // The writer is made before the model is filled, and the builds below still see the filled
        // model.
        TNFeW writer(nfe);
        if (nfce) {
            FillNFCe(nfe);
            // Authorised: the nfeProc wrapper with the protocol, received at the configured offset.
            nfe.protNFe.nProt = QStringLiteral("135240000012345");
            nfe.protNFe.tpAmb = TfisTipoAmbiente::taProducao;
            nfe.protNFe.verAplic = QStringLiteral("SP_NFCE_PL_009_V400");
            nfe.protNFe.dhRecbto = FiscalDateTime(2024, 5, 10, 10, 31, 2);
            nfe.protNFe.digVal = QStringLiteral("c2VtIGRpZ2VzdA==");
            nfe.protNFe.cStat = 100;
            nfe.protNFe.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
        } else {
            FillRichNFe(nfe);
            writer.IdCSRT = 1;
            writer.CSRT = QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO");
        }
        ASSERT_TRUE(writer.BuildXml()) << join(writer.Gerador.ListaDeAlertas);
        if (nfce) {
            // AccessKey is known only after the first build, so the protocol key and QR code are
            // set from it and the document is built again to include them.
            nfe.protNFe.chNFe = writer.AccessKey();
            nfe.infNFeSupl.qrCode = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=")
                                    + writer.AccessKey() + QStringLiteral("|2|1|1|0123456789abcdef0123456789abcdef01234567");
            nfe.infNFeSupl.urlChave = QStringLiteral("https://www.nfce.fazenda.sp.gov.br/consulta");
            ASSERT_TRUE(writer.BuildXml()) << join(writer.Gerador.ListaDeAlertas);
        }
        // Signs the infNFe element inside NFe, and the signature must pass the external verifier
        // before the round trip begins.
        const QString signedXml = ssl.Assinar(writer.Gerador.ArquivoFormatoXML, QStringLiteral("NFe"), QStringLiteral("infNFe"));
        QString output;
        ASSERT_TRUE(verifiedByXmlSec(signedXml, output)) << output;

        TNFe back;
        QStringList alerts;
        const QString again = readAndWriteBack(signedXml, back, alerts);
        EXPECT_EQ(join(alerts), QString());
        // Compared both ways: lines lost by reading and writing back, then lines added.
        const QStringList before = canonicalLines(signedXml), after = canonicalLines(again);
        EXPECT_EQ(missingFrom(before, after), QString()) << "perdidos";
        EXPECT_EQ(missingFrom(after, before), QString()) << "acrescentados";
        if (!nfce) {
            // The expected hashCSRT is recomputed from CSRT and the access key and must equal the
            // written one.
            EXPECT_TRUE(again.contains(QStringLiteral("<idCSRT>01</idCSRT><hashCSRT>")
                                       + ComputeCsrtHash(writer.CSRT, writer.AccessKey()) + QStringLiteral("</hashCSRT>")));
        } else {
            EXPECT_TRUE(again.contains(QStringLiteral("<dhRecbto>2024-05-10T10:31:02-03:00</dhRecbto>")));
        }
        // The rewritten text must still verify with the original signature, so the signed element
        // has to come back identical after canonicalization.
        EXPECT_TRUE(verifiedByXmlSec(again, output)) << output;
        // The NFC-e carries the nfeProc wrapper and is checked against the procNFe schema, the
        // NF-e alone against the nfe schema.
        EXPECT_EQ(join(SchemaErrors(again, nfce ? QStringLiteral("procNFe_v4.00.xsd") : QStringLiteral("nfe_v4.00.xsd"))), QString());
    }
}

TEST_F(RoundTripFixture, ASampleFromElsewhereKeepsItsOffsetsZerosAndCsrt)
{
    // The configured zone of the issuer's state (AM) is -04:00; the sample says otherwise.
    TimeZoneConf().SetModoDeteccao(TTimeZoneModoDeteccao::tzTabelaUF);
    QFile file(qEnvironmentVariable("ZEDMAR_TEST_DATA") + QStringLiteral("/nfeproc-outra-zona.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString sample = QString::fromUtf8(file.readAll());
    // The sample must be schema-valid before the round trip, so a later schema error comes from
    // the written text.
    ASSERT_EQ(join(SchemaErrors(sample, QStringLiteral("procNFe_v4.00.xsd"))), QString());

    TNFe back;
    QStringList alerts;
    // true keeps accents, so the sample's texts can match their rewritten form.
    const QString again = readAndWriteBack(sample, back, alerts, true);
    EXPECT_EQ(join(alerts), QString());
    const QStringList before = canonicalLines(sample), after = canonicalLines(again);
    EXPECT_EQ(missingFrom(before, after), QString()) << "perdidos";
    EXPECT_EQ(missingFrom(after, before), QString()) << "acrescentados";
    EXPECT_EQ(join(SchemaErrors(again, QStringLiteral("procNFe_v4.00.xsd"))), QString());
    // The offsets differ from the configured -04:00 and are kept as read; the zero vTotTrib and
    // vTroco are still written, and the CSRT hash is kept as read.
    for (const char* kept : {"<dhEmi>2020-01-01T12:00:00+01:00</dhEmi>", "<dhSaiEnt>2020-01-01T14:30:00-04:00</dhSaiEnt>",
                             "<dhRecbto>2020-01-01T12:00:05+01:00</dhRecbto>", "<imposto><vTotTrib>0.00</vTotTrib>",
                             "<vTroco>0.00</vTroco>", "<idCSRT>01</idCSRT><hashCSRT>+v0iZuYoOjmUrskrEbq2m6DCl6s=</hashCSRT>"})
        EXPECT_TRUE(again.contains(QString::fromUtf8(kept))) << kept;

    // A date-time set here has no offset of its own and is written with the configured zone.
    back.ide.dEmi = FiscalDateTime(2020, 1, 1, 12, 0, 0);
    // A fresh writer over the same model writes the newly set dEmi with the configured -04:00.
    TNFeW writer(back);
    writer.BuildXml();
    EXPECT_TRUE(writer.Gerador.ArquivoFormatoXML.contains(QStringLiteral("<dhEmi>2020-01-01T12:00:00-04:00</dhEmi>")));
}
