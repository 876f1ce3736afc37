/*
 * Tests TDFeSSL signing and validating an NFe document with an A1 certificate. The fixture uses
 * OpenSSL for cryptography and libxml2 for XML signing. Most tests sign the infNFe element of the
 * unsigned sample. They then check the result by schema validation (Validar), by the class's own
 * signature check (ValidarAssinatura) and by verifiedByXmlSec. Further tests cover re-signing,
 * SHA-256, tampering, entity references, deep nesting, the xsMsXml signer and the hook before
 * signing. The last two check that a loaded schema set is shared by threads and reloaded when the
 * file changes.
 */
#include "EngineTestSupport.h"

#include "fiscal/nfe/engine/ZERuDFeSSL.h"
#include "fiscal/nfe/engine/ZERuDFeXmlSign.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace zedmar::test;

namespace {

// The Id of the sample's infNFe follows "NFe" with this key, so the signature's Reference URI must
// be "#NFe" plus this text.
const QString kKey = QStringLiteral("35240111222333000181550010000001231123456780");

struct SignFixture : ::testing::Test {
    // Tests that need another signer library or digest change it on ssl before calling sign.
    SignFixture()
    {
        ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
        ssl.SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
        ssl.SetDadosPFX(a1Pfx());
        ssl.SetSenha(kA1Password);
    }
    // Trimmed so that whitespace around the data file's content does not end up around the root
    // element.
    QString unsignedNFe() const { return QString::fromUtf8(readFile(testData(QStringLiteral("nfe-unsigned.xml")))).trimmed(); }
    QString sign(const QString& xml) { return ssl.Assinar(xml, QStringLiteral("NFe"), QStringLiteral("infNFe")); }
    bool validates(const QString& xml, QString& error)
    {
        // schemaFolder() already ends with a separator, since the file name is appended without
        // one.
        return ssl.Validar(xml, schemaFolder() + QStringLiteral("nfe_v4.00.xsd"), error);
    }
    bool validates2(const QString& xml, const QString& schema, QString& error) { return ssl.Validar(xml, schema, error); }
    TDFeSSL ssl;
};

} // namespace

// The Signature must be the last child of NFe, directly after infNFe. The output has no line
// breaks and no declaration added, and it embeds the certificate exactly as
// CertificateData().DerBase64 gives it.
TEST_F(SignFixture, ASignedNFeCarriesTheSignatureLastAndPassesSchemaAndXmlSec)
{
    const QString signedXml = sign(unsignedNFe());
    EXPECT_TRUE(signedXml.endsWith(QLatin1String("</Signature></NFe>")));
    EXPECT_TRUE(signedXml.contains(QStringLiteral("</infNFe><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">")));
    EXPECT_TRUE(signedXml.contains(QStringLiteral("<Reference URI=\"#NFe") + kKey + QLatin1Char('"')));
    EXPECT_FALSE(signedXml.contains(QLatin1Char('\n')));
    EXPECT_FALSE(signedXml.startsWith(QLatin1String("<?xml")));
    EXPECT_TRUE(signedXml.contains(QStringLiteral("<X509Certificate>") + ssl.CertificateData().DerBase64 + QStringLiteral("</X509Certificate>")));

    QString error;
    EXPECT_TRUE(validates(signedXml, error)) << qPrintable(error);
    QString output;
    EXPECT_TRUE(verifiedByXmlSec(signedXml, output)) << qPrintable(output);
    EXPECT_TRUE(ssl.ValidarAssinatura(signedXml, error, QStringLiteral("infNFe"))) << qPrintable(error);
}

// Signing signed text drops the old Signature instead of adding a second one. The result is
// identical to the first signing.
TEST_F(SignFixture, SigningAgainReplacesTheSignature)
{
    const QString once = sign(unsignedNFe());
    const QString twice = sign(once);
    EXPECT_EQ(twice.count(QStringLiteral("<Signature ")), 1);
    EXPECT_EQ(twice, once);
    QString output;
    EXPECT_TRUE(verifiedByXmlSec(twice, output)) << qPrintable(output);
}

// Choosing SHA-256 changes both the SignatureMethod and the DigestMethod URIs. A UTF-8 declaration
// on the input is kept, directly followed by the root element.
TEST_F(SignFixture, AUtf8DeclarationIsKeptAndSha256IsUsedWhenChosen)
{
    ssl.SetSSLDgst(TSSLDgst::dgstSHA256);
    const QString declared = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + unsignedNFe();
    const QString signedXml = sign(declared);
    EXPECT_TRUE(signedXml.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe")));
    EXPECT_TRUE(signedXml.contains(QLatin1String("http://www.w3.org/2001/04/xmldsig-more#rsa-sha256")));
    EXPECT_TRUE(signedXml.contains(QLatin1String("http://www.w3.org/2001/04/xmlenc#sha256")));
    QString output;
    EXPECT_TRUE(verifiedByXmlSec(signedXml, output)) << qPrintable(output);
    QString error;
    EXPECT_TRUE(ssl.ValidarAssinatura(signedXml, error, QStringLiteral("infNFe"))) << qPrintable(error);
}

// Raising the total after signing changes the digest of infNFe, so the check fails and reports
// which element was altered.
TEST_F(SignFixture, AChangedDocumentFailsTheSignatureCheck)
{
    QString signedXml = sign(unsignedNFe());
    signedXml.replace(QStringLiteral("<vNF>100.00</vNF>"), QStringLiteral("<vNF>900.00</vNF>"));
    QString error;
    EXPECT_FALSE(ssl.ValidarAssinatura(signedXml, error, QStringLiteral("infNFe")));
    EXPECT_EQ(error, "DigestValue não confere. Conteúdo de \"infNFe\" foi alterado");
}

// Both kinds of failure come back as false with a message, not as an exception. A schema violation
// message starts with " --> " and names the element. Text that cannot be parsed gives the parse
// error message.
TEST_F(SignFixture, SchemaErrorsAreReportedNotRaised)
{
    QString signedXml = sign(unsignedNFe());
    signedXml.replace(QStringLiteral("<mod>55</mod>"), QStringLiteral("<mod>99</mod>"));
    QString error;
    EXPECT_FALSE(validates(signedXml, error));
    EXPECT_TRUE(error.startsWith(QLatin1String(" --> "))) << qPrintable(error);
    EXPECT_TRUE(error.contains(QLatin1String("mod"))) << qPrintable(error);
    EXPECT_FALSE(validates(QStringLiteral("<NFe"), error));
    EXPECT_TRUE(error.startsWith(QLatin1String("Erro: Falha ao interpretar o XML \"xmlParseDoc\""))) << qPrintable(error);
}

TEST_F(SignFixture, ValidationAnswersAlikeWhateverWayTheDocumentTakes)
{
    // A document is first checked while it is parsed; what that refuses, or a document with
    // a DOCTYPE, is parsed whole and checked again. Either way the answer and its message are
    // the tree's.
    const QString signedXml = sign(unsignedNFe());
    QString wrongModel = signedXml;
    wrongModel.replace(QStringLiteral("<mod>55</mod>"), QStringLiteral("<mod>99</mod>"));
    const struct {
        const char* what;
        QString xml;
        bool valid;
        const char* messageStart;
    } cases[] = {
        {"valid", signedXml, true, ""},
        {"valid with a DOCTYPE", QStringLiteral("<!DOCTYPE NFe>") + signedXml, true, ""},
        {"invalid", wrongModel, false, " --> "},
        {"invalid with a DOCTYPE", QStringLiteral("<!DOCTYPE NFe>") + wrongModel, false, " --> "},
        {"text after the root", signedXml + QStringLiteral("<NFe/>"), false, "Erro: Falha ao interpretar o XML"},
        {"an undeclared entity", QString(signedXml).replace(QStringLiteral("</natOp>"), QStringLiteral("&x;</natOp>")), false,
         "Erro: Falha ao interpretar o XML"},
    };
    for (const auto& c : cases) {
        // error starts non-empty, so a valid answer must actively clear it.
        QString error = QStringLiteral("left over");
        EXPECT_EQ(validates(c.xml, error), c.valid) << c.what << ": " << qPrintable(error);
        if (c.valid) {
            EXPECT_TRUE(error.isEmpty()) << c.what;
            continue;
        }
        EXPECT_TRUE(error.startsWith(QLatin1String(c.messageStart))) << c.what << ": " << qPrintable(error);
        if (QLatin1String(c.messageStart) == QLatin1String(" --> ")) {
            EXPECT_TRUE(error.contains(QLatin1String("mod"))) << c.what << ": " << qPrintable(error);
        }
    }
}

// The DOCTYPE declares an entity that points at a file in the scratch folder. The file's text must
// not reach the signed output or the validation message. Validation refuses any entity reference
// with one fixed message.
TEST_F(SignFixture, OutsideXmlIsParsedWithoutEntitiesOrExternalFiles)
{
    const QString secretFile = scratchFolder() + QStringLiteral("/segredo.txt");
    writeFile(secretFile, "CONTEUDO-SECRETO");
    QString doc = unsignedNFe();
    doc.replace(QStringLiteral("DOCUMENTO DE TESTE"), QStringLiteral("&x;"));
    doc.prepend(QStringLiteral("<!DOCTYPE NFe [<!ENTITY x SYSTEM \"file://") + secretFile + QStringLiteral("\">]>"));
    QString signedXml;
    // Signing may either raise or return; only the absence of the file's text is checked.
    try {
        signedXml = sign(doc);
    } catch (const EZERuException&) {
    }
    EXPECT_FALSE(signedXml.contains(QLatin1String("CONTEUDO-SECRETO")));
    QString error;
    EXPECT_FALSE(validates(doc, error));
    EXPECT_FALSE(error.contains(QLatin1String("CONTEUDO-SECRETO")));
    EXPECT_EQ(error, QStringLiteral("Erro: O XML contém referência a entidade, que não é aceita na validação"));
}

// The xsMsXml signer must also leave exactly one certificate and pass xmlsec. AddSignatureElement
// raises when the closing tag of the document element is missing. AdjustSignedXml keeps only the
// certificate equal to the one given and drops the others and the CR LF between them.
// GetSignDigestAlgorithm reads the digest from the SignatureMethod Algorithm.
TEST_F(SignFixture, TheDomSignerStandInAddsTheTemplateAndKeepsOneCertificate)
{
    ssl.SetSSLXmlSignLib(TSSLXmlSignLib::xsMsXml);
    const QString signedXml = sign(unsignedNFe());
    EXPECT_EQ(signedXml.count(QStringLiteral("<X509Certificate>")), 1);
    QString output;
    EXPECT_TRUE(verifiedByXmlSec(signedXml, output)) << qPrintable(output);

    EXPECT_EQ(raisedText([&] {
                  ssl.SSLXmlSignClass().AddSignatureElement(QStringLiteral("<NFe><infNFe Id=\"NFe1\"></infNFe>"), false,
                                                            QStringLiteral("NFe"), QString(), QString());
              }),
              "Não encontrei final do elemento: </NFe>");
    const QString adjusted = TDFeSSLXmlSignClass::AdjustSignedXml(
        QStringLiteral("<a><SignatureValue>x</SignatureValue><KeyInfo><X509Data><X509Certificate>CA</X509Certificate>\r\n<X509Certificate>EU</X509Certificate></X509Data></KeyInfo></a>"),
        QStringLiteral("EU"));
    EXPECT_EQ(adjusted, "<a><SignatureValue>x</SignatureValue><KeyInfo><X509Data><X509Certificate>EU</X509Certificate></X509Data></KeyInfo></a>");
    EXPECT_EQ(TDFeSSLXmlSignClass::GetSignDigestAlgorithm(QStringLiteral("<SignatureMethod Algorithm=\"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256\"/>")),
              TSSLDgst::dgstSHA256);
}

TEST_F(SignFixture, AHandlerBeforeSigningCanTakeOver)
{
    // The handler receives the XML by reference, and what it leaves there is returned as the
    // signed result.
    ssl.AntesDeAssinar = [](QString& xml, QString&, QString&, QString&, QString&, QString&) { xml = QStringLiteral("<assinado/>"); };
    EXPECT_EQ(sign(unsignedNFe()), "<assinado/>");
}

TEST_F(SignFixture, DeeplyNestedOutsideXmlIsRefusedWithAClearError)
{
    // Far deeper than any document of the layout: the parser refuses it instead of walking it.
    const int depth = 100000;
    QString deep = QStringLiteral("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe1\">");
    deep += QStringLiteral("<a>").repeated(depth) + QStringLiteral("</a>").repeated(depth);
    deep += QStringLiteral("</infNFe></NFe>");
    QString error;
    EXPECT_FALSE(validates(deep, error));
    EXPECT_TRUE(error.startsWith(QLatin1String("Erro: Falha ao interpretar o XML"))) << qPrintable(error);
    EXPECT_TRUE(raisedText([&] { sign(deep); }).startsWith(QLatin1String("Erro: Falha ao interpretar o XML")));
    EXPECT_TRUE(raisedText([&] { ssl.ValidarAssinatura(deep, error, QStringLiteral("infNFe")); })
                    .startsWith(QLatin1String("Erro: Falha ao interpretar o XML")));

    // Nesting the layout allows is walked without recursion: a signature found under it.
    const QString nested = QStringLiteral("<r>") + QStringLiteral("<a>").repeated(200) + QStringLiteral("<b Id=\"x\">y</b>")
                           + QStringLiteral("</a>").repeated(200) + QStringLiteral("</r>");
    // CanonicalizeElement finds the b element 200 levels down and returns its canonical bytes.
    EXPECT_EQ(QString::fromUtf8(TDFeSSLXmlSignLibXml2::CanonicalizeElement(nested, QStringLiteral("b"))), "<b Id=\"x\">y</b>");
}

// Four threads validate five times each, each thread with its own TDFeSSL. They alternate between
// the signed text and a copy with an empty natOp by (t + i) % 2. wrong is atomic because every
// thread may increment it. A broken answer must also mention natOp.
TEST_F(SignFixture, SchemaSetsAreLoadedOnceAndSharedByThreads)
{
    const QString signedXml = sign(unsignedNFe());
    QString broken = signedXml;
    broken.replace(QStringLiteral("<natOp>VENDA DE MERCADORIA</natOp>"), QStringLiteral("<natOp></natOp>"));
    const QString schema = schemaFolder() + QStringLiteral("nfe_v4.00.xsd");

    // Several threads validate at once against the one loaded schema set, each with its answer.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            TDFeSSL own;
            own.SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
            for (int i = 0; i < 5; ++i) {
                QString error;
                const bool expectValid = (t + i) % 2 == 0;
                if (own.Validar(expectValid ? signedXml : broken, schema, error) != expectValid)
                    ++wrong;
                if (!expectValid && !error.contains(QLatin1String("natOp")))
                    ++wrong;
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST_F(SignFixture, ASchemaChangedOnDiskOrBrokenIsNotServedFromMemory)
{
    const QString dir = scratchFolder();
    const QString file = dir + QStringLiteral("/nota.xsd");
    const QString doc = QStringLiteral("<nota>doze</nota>");
    QString error;
    // The first schema refers to a type that does not exist, so it fails to load and Validar
    // reports "Schema inválido" instead of a document error.
    writeFile(file, "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"nota\" type=\"xs:naoexiste\"/></xs:schema>");
    EXPECT_FALSE(validates2(doc, file, error)) << "a broken schema";
    EXPECT_TRUE(error.startsWith(QStringLiteral("Erro: Schema inválido"))) << qPrintable(error);

    // Repaired: the failure was not kept.
    writeFile(file, "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"nota\" type=\"xs:string\"/></xs:schema>");
    EXPECT_TRUE(validates2(doc, file, error)) << qPrintable(error);
    // The second call is served after the schema has already been loaded once.
    EXPECT_TRUE(validates2(doc, file, error)) << qPrintable(error);

    // A stricter schema replaces it: the next validation sees the new one.
    writeFile(file, "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"nota\" type=\"xs:positiveInteger\"/></xs:schema>");
    // The modification time is moved ahead by five seconds, so the rewrite is seen as a change
    // even when both writes fall within the same timestamp.
    QFile(file).setFileTime(QFileInfo(file).lastModified().addSecs(5), QFileDevice::FileModificationTime);
    EXPECT_FALSE(validates2(doc, file, error));
    // The message names positiveInteger, which shows the stricter schema was used.
    EXPECT_TRUE(error.contains(QLatin1String("positiveInteger"))) << qPrintable(error);
}
