// Distribution, CSC administration, registry query and the generic sender against the
// stand-in tax authority, and the request writers and answer readers of the operations.

#include "ComponentTestSupport.h"

#include "fiscal/nfe/engine/ZERuDFeXmlUtil.h"
#include "fiscal/nfe/engine/fisAdmCSCNFCe.h"
#include "fiscal/nfe/engine/fisConsCad.h"
#include "fiscal/nfe/engine/fisDistDFeInt.h"
#include "fiscal/nfe/engine/fisInutNFe.h"
#include "fiscal/nfe/model/fisAuxiliar.h"
#include "platform/net/HttpCompression.h"

#include <QDir>

using namespace zedmar::test;

namespace {

// The default namespace attribute, spliced into each hand-built NF-e message below.
const QString kNs = QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/nfe\"");
// Appends the check digit that AccessKeyCheckDigitOk writes into its out parameter, giving a
// 44-digit key. The function's return value is not used.
QString validKey(const QString& first43)
{
    int digit = 0;
    AccessKeyCheckDigitOk(first43, digit);
    return first43 + QString::number(digit);
}

// Three keys with different numbers and codes, used as the subjects of summaries, a full document
// and an event.
const QString kK1 = validKey(QStringLiteral("3524051144477700016155001000001001100000001"));
const QString kK2 = validKey(QStringLiteral("3524051144477700016155001000001002100000002"));
const QString kK3 = validKey(QStringLiteral("3524051144477700016155001000001003100000003"));

// Builds one distribution item. The NSU is padded to 15 digits (1 gives 000000000000001), and the
// XML is gzip-compressed and then Base64-encoded, which is the form the answer reader has to undo.
QString docZip(int nsu, const QString& schema, const QString& xml)
{
    return QStringLiteral("<docZip NSU=\"%1\" schema=\"%2\">").arg(QString::number(nsu).rightJustified(15, QLatin1Char('0')), schema)
           + QString::fromLatin1(zedmar::gzipCompress(xml.toUtf8()).toBase64()) + QStringLiteral("</docZip>");
}

// A summary of an issuer's NF-e with cSitNFe 1. Only the key and the name vary between calls.
QString summary(const QString& key, const QString& name)
{
    return QStringLiteral("<resNFe versao=\"1.01\" %1><chNFe>%2</chNFe><CNPJ>11444777000161</CNPJ><xNome>%3</xNome>"
                          "<IE>110042490114</IE><dhEmi>2024-05-10T10:00:00-03:00</dhEmi><tpNF>1</tpNF><vNF>100.00</vNF>"
                          "<digVal>abc=</digVal><dhRecbto>2024-05-10T10:01:00-03:00</dhRecbto><nProt>135240000000001</nProt>"
                          "<cSitNFe>1</cSitNFe></resNFe>")
        .arg(kNs, key, name);
}

// A full processed NF-e whose protocol carries cStat 101 and whose issuer name holds an escaped
// ampersand. The tests expect the reader to derive a cancelled situation and the unescaped name
// from it.
QString fullDocument(const QString& key)
{
    return QStringLiteral("<nfeProc versao=\"4.00\" %1><NFe><infNFe Id=\"NFe%2\" versao=\"4.00\"><ide><dhEmi>2024-05-09T08:00:00-03:00"
                          "</dhEmi><tpNF>1</tpNF></ide><emit><CNPJ>11444777000161</CNPJ><xNome>FORNECEDOR C &amp; FILHOS</xNome>"
                          "<IE>110042490114</IE></emit><total><ICMSTot><vNF>50.00</vNF></ICMSTot></total></infNFe></NFe>"
                          "<protNFe versao=\"4.00\"><infProt><digVal>xyz=</digVal><dhRecbto>2024-05-09T08:01:00-03:00</dhRecbto>"
                          "<nProt>135240000000003</nProt><cStat>101</cStat></infProt></protNFe></nfeProc>")
        .arg(kNs, key);
}

// A cancellation event summary (tpEvento 110111, sequence 1) for the given key.
QString eventSummary(const QString& key)
{
    return QStringLiteral("<resEvento versao=\"1.01\" %1><cOrgao>35</cOrgao><CNPJ>11444777000161</CNPJ><chNFe>%2</chNFe>"
                          "<dhEvento>2024-05-11T09:00:00-03:00</dhEvento><tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento>"
                          "<xEvento>Cancelamento</xEvento><dhRecbto>2024-05-11T09:00:05-03:00</dhRecbto>"
                          "<nProt>135240000000099</nProt></resEvento>")
        .arg(kNs, key);
}

// Wraps the items in a retDistDFeInt with cStat 138 and with ultNSU and maxNSU both at 4.
QString distributionAnswer(const QString& items)
{
    return QStringLiteral("<retDistDFeInt versao=\"1.01\" %1><tpAmb>2</tpAmb><verAplic>1.5.11</verAplic><cStat>138</cStat>"
                          "<xMotivo>Documento localizado</xMotivo><dhResp>2024-05-12T10:00:00-03:00</dhResp>"
                          "<ultNSU>000000000000004</ultNSU><maxNSU>000000000000004</maxNSU><loteDistDFeInt>%2</loteDistDFeInt>"
                          "</retDistDFeInt>")
        .arg(kNs, items);
}

} // namespace

// Saving is on and a download folder is set, but SalvarEvento starts off. This shows event
// summaries being named without being written.
TEST_F(ComponentFixture, TheDistributionNamesEveryDocumentAndSavesEventsOnlyWhenAsked)
{
    TArquivosConfNFe& files = nfe.Configuracoes().Arquivos();
    files.Salvar = true;
    files.SalvarEvento = false;
    files.DownloadDFe.PathDownload = work + QStringLiteral("/down");
    sefaz.on(QStringLiteral("nfeDistDFeInteresse"), [](const TaxAuthorityRequest&) {
        return standInAnswer(QStringLiteral("NFeDistribuicaoDFe"),
                             distributionAnswer(docZip(1, QStringLiteral("resNFe_v1.01.xsd"), summary(kK1, QStringLiteral("FORNECEDOR A")))
                                                + docZip(2, QStringLiteral("resNFe_v1.01.xsd"), summary(kK2, QStringLiteral("FORNECEDOR B")))
                                                + docZip(3, QStringLiteral("procNFe_v4.00.xsd"), fullDocument(kK3))
                                                + docZip(4, QStringLiteral("resEvento_v1.01.xsd"), eventSummary(kK1))));
    });
    TDistribuicaoDFe& distribution = nfe.WebServices().Distribution;
    distribution.cUFAutor = 35;
    distribution.CNPJCPF = QStringLiteral("11222333000181");
    // ultNSU 123 asks for the slice after it, and the request must carry it padded to 15 digits.
    distribution.ultNSU = QStringLiteral("123");

    ASSERT_TRUE(distribution.Execute());

    // The request goes to the national environment path, passes the schema and has no SOAP header;
    // the method element sits directly in the body.
    const TaxAuthorityRequest request = sefaz.received().last();
    EXPECT_EQ(request.path, "/an/NFeDistribuicaoDFe.asmx");
    EXPECT_EQ(request.messageRoot, "distDFeInt");
    EXPECT_TRUE(request.schemaValid) << qPrintable(request.schemaError);
    EXPECT_TRUE(request.message.contains(QStringLiteral("<distNSU><ultNSU>000000000000123</ultNSU></distNSU>")));
    EXPECT_FALSE(request.envelope.contains("Header"));
    EXPECT_TRUE(request.envelope.contains("<soap12:Body><nfeDistDFeInteresse xmlns="));

    // An event file is named from the event type, the key and a two-digit sequence. Summaries are
    // named key-resNFe and the full document key-nfe. SavedFiles lists all four in answer order,
    // but only three files reach the folder while SalvarEvento is off.
    const QString eventName = QStringLiteral("110111") + kK1 + QStringLiteral("01-resEventoNFe.xml");
    EXPECT_EQ(distribution.SavedFiles, (QStringList{kK1 + QStringLiteral("-resNFe.xml"), kK2 + QStringLiteral("-resNFe.xml"),
                                                    kK3 + QStringLiteral("-nfe.xml"), eventName}));
    QStringList saved = QDir(work + QStringLiteral("/down")).entryList(QDir::Files);
    saved.sort();
    EXPECT_EQ(saved, (QStringList{kK1 + QStringLiteral("-resNFe.xml"), kK2 + QStringLiteral("-resNFe.xml"), kK3 + QStringLiteral("-nfe.xml")}));

    // The third item is the full document. The reader fills the summary fields from it (situation,
    // unescaped name, value) and keeps its XML with a UTF-8 declaration put in front.
    const TdocZipCollection& items = distribution.RetDistDFeInt->docZip;
    ASSERT_EQ(items.Count(), 4);
    EXPECT_EQ(items[2].resDFe.chDFe, kK3);
    EXPECT_EQ(items[2].resDFe.cSitDFe, TDocSituation::snCancelado);
    EXPECT_EQ(items[2].resDFe.xNome, QStringLiteral("FORNECEDOR C & FILHOS"));
    EXPECT_EQ(items[2].resDFe.vNF, zedmar::Currency::parse(QStringLiteral("50.00")));
    EXPECT_TRUE(items[2].XML.startsWith(Utf8XmlDeclaration() + QStringLiteral("<nfeProc")));
    EXPECT_EQ(items[3].resEvento.tpEvento, TEventTypeDFe::teCancelamento);
    EXPECT_EQ(distribution.RetDistDFeInt->ultNSU, QStringLiteral("000000000000004"));

    // With SalvarEvento the event summary is written too.
    files.SalvarEvento = true;
    // Running again with SalvarEvento on writes the event file as well.
    ASSERT_TRUE(distribution.Execute());
    EXPECT_TRUE(QFile::exists(work + QStringLiteral("/down/") + eventName));
}

TEST_F(ComponentFixture, AnAnswerThatCannotBeUnpackedRaisesBeforeAnythingIsSaved)
{
    // An unknown schema in the second item makes the whole read raise, and even the readable first
    // item must not be written to the download folder.
    nfe.Configuracoes().Arquivos().Salvar = true;
    nfe.Configuracoes().Arquivos().DownloadDFe.PathDownload = work + QStringLiteral("/down");
    sefaz.on(QStringLiteral("nfeDistDFeInteresse"), [](const TaxAuthorityRequest&) {
        return standInAnswer(QStringLiteral("NFeDistribuicaoDFe"),
                             distributionAnswer(docZip(1, QStringLiteral("resNFe_v1.01.xsd"), summary(kK1, QStringLiteral("A")))
                                                + docZip(2, QStringLiteral("resFoo_v1.00.xsd"), summary(kK2, QStringLiteral("B")))));
    });
    // DistributionByKey queries by access key, which shows up as the consChNFe element of the
    // request.
    const QString text = raisedText([&] { nfe.DistributionByKey(35, QStringLiteral("11222333000181"), kK1); });
    EXPECT_TRUE(text.endsWith(QStringLiteral("\"schresFoo\" não é um valor TSchemaDFe válido."))) << qPrintable(text);
    EXPECT_TRUE(sefaz.received().last().message.contains(QStringLiteral("<consChNFe><chNFe>") + kK1));
    EXPECT_TRUE(QDir(work + QStringLiteral("/down")).entryList(QDir::Files).isEmpty());
}

TEST(DistributionMessages, TheAnswerReaderRefusesWhatItCannotUnpack)
{
    // Each case appends one bad item after a good one. Error texts name the NSU as the attribute
    // holds it: 7 for the hand-written items, 000000000000007 where docZip padded it. The bound is
    // 16777216 bytes, so 17 MiB of spaces exceeds it once inflated.
    struct Case {
        const char* name;
        QString item;
        QString error;
    } cases[] = {
        {"unknown schema", docZip(7, QStringLiteral("resFoo_v1.00.xsd"), summary(kK1, QStringLiteral("A"))),
         QStringLiteral("\"schresFoo\" não é um valor TSchemaDFe válido.")},
        {"not Base64", QStringLiteral("<docZip NSU=\"7\" schema=\"resNFe_v1.01.xsd\">@@@@</docZip>"),
         QStringLiteral("docZip do NSU 7: Base64 inválido.")},
        {"not compressed", QStringLiteral("<docZip NSU=\"7\" schema=\"resNFe_v1.01.xsd\">") + QString::fromLatin1(summary(kK1, QStringLiteral("A")).toUtf8().toBase64()) + QStringLiteral("</docZip>"),
         QStringLiteral("docZip do NSU 7: falha ao descompactar.")},
        // A few kilobytes that would inflate to more than the bound.
        {"inflates past the bound", docZip(7, QStringLiteral("resNFe_v1.01.xsd"), QStringLiteral("<resNFe>") + QString(17 * 1024 * 1024, QLatin1Char(' ')) + QStringLiteral("</resNFe>")),
         QStringLiteral("docZip do NSU 000000000000007 excede 16777216 bytes descompactado.")},
    };
    for (const Case& c : cases) {
        TRetDistDFeInt answer(QStringLiteral("NFe"));
        answer.Leitor.Arquivo = distributionAnswer(docZip(1, QStringLiteral("resNFe_v1.01.xsd"), summary(kK2, QStringLiteral("B"))) + c.item);
        EXPECT_EQ(raisedText([&] { answer.ReadXml(); }), c.error) << c.name;
        // What was read before stays.
        EXPECT_EQ(answer.docZip[0].resDFe.chDFe, kK2) << c.name;
    }

    // An answer with an empty lot reads successfully and yields no items.
    TRetDistDFeInt empty(QStringLiteral("NFe"));
    empty.Leitor.Arquivo = distributionAnswer(QString());
    EXPECT_TRUE(empty.ReadXml());
    EXPECT_EQ(empty.docZip.Count(), 0);
}

TEST(DistributionMessages, TheRequestAsksForOneNsuOneKeyOrTheNextSliceAndWritesNsusExactly)
{
    // The request element is chosen in this order. A given NSU wins over a key and yields consNSU;
    // a key alone yields consChNFe; otherwise distNSU with ultNSU, where empty counts as 0. NSUs
    // are padded as text, so values past 32 bits keep every digit.
    struct Case {
        QString nsu, key, last, expected;
    } cases[] = {
        {QStringLiteral("5"), kK1, QStringLiteral("9"), QStringLiteral("<consNSU><NSU>000000000000005</NSU></consNSU>")},
        {QString(), kK1, QStringLiteral("9"), QStringLiteral("<consChNFe><chNFe>") + kK1 + QStringLiteral("</chNFe></consChNFe>")},
        {QString(), QString(), QStringLiteral("123"), QStringLiteral("<distNSU><ultNSU>000000000000123</ultNSU></distNSU>")},
        {QString(), QString(), QString(), QStringLiteral("<distNSU><ultNSU>000000000000000</ultNSU></distNSU>")},
        // Beyond a 32-bit integer: every digit is kept.
        {QStringLiteral("123456789012345"), QString(), QString(), QStringLiteral("<consNSU><NSU>123456789012345</NSU></consNSU>")},
        {QString(), QString(), QStringLiteral("4294967296"), QStringLiteral("<ultNSU>000004294967296</ultNSU>")},
    };
    for (const Case& c : cases) {
        // The message is built inside the body element named in the constructor, as the startsWith
        // check below shows.
        TDistDFeInt request(QStringLiteral("1.01"), true, QStringLiteral("chNFe"), QStringLiteral("consChNFe"),
                            QStringLiteral("nfeDadosMsg"), kNs);
        request.tpAmb = TfisTipoAmbiente::taHomologacao;
        request.CNPJCPF = QStringLiteral("11222333000181");
        request.NSU = c.nsu;
        request.chDFe = c.key;
        request.ultNSU = c.last;
        EXPECT_TRUE(request.BuildXml()) << qPrintable(request.Gerador.ListaDeAlertas.join('\n'));
        EXPECT_TRUE(request.Gerador.ArquivoFormatoXML.contains(c.expected)) << qPrintable(request.Gerador.ArquivoFormatoXML);
        // cUFAutor 0 is left out.
        EXPECT_FALSE(request.Gerador.ArquivoFormatoXML.contains(QStringLiteral("cUFAutor")));
        EXPECT_TRUE(request.Gerador.ArquivoFormatoXML.startsWith(QStringLiteral("<nfeDadosMsg><distDFeInt")));
    }
}

TEST_F(ComponentFixture, CscAdministrationSucceedsFrom150To153)
{
    nfe.Configuracoes().Geral().SetModeloDF(TfisModeloDF::moNFCe);
    int answer = 150;
    sefaz.on(QStringLiteral("admCscNFCe"), [&](const TaxAuthorityRequest&) {
        return standInAnswer(QStringLiteral("CscNFCe"),
                             QStringLiteral("<retAdmCscNFCe versao=\"1.00\" %1><tpAmb>2</tpAmb><indOp>3</indOp><cStat>%2</cStat>"
                                            "<xMotivo>Motivo %2</xMotivo><dadosCsc><idCsc>2</idCsc><codigoCsc>0123456789ABCDEF</codigoCsc>"
                                            "</dadosCsc></retAdmCscNFCe>")
                                 .arg(kNs)
                                 .arg(answer));
    });
    // Revoking is written as indOp 3 and sends dadosCsc, with idCsc padded to six digits (2 gives
    // 000002).
    TAdministrarCSCNFCe& csc = nfe.WebServices().CscAdmin;
    csc.raizCNPJ = QStringLiteral("11222333");
    csc.indOp = TCscOperation::coRevogar;
    csc.idCsc = 2;
    csc.codigoCsc = QStringLiteral("0123456789ABCDEF");
    for (int code : {150, 151, 152, 153, 154}) {
        answer = code;
        EXPECT_EQ(csc.Execute(), code != 154) << code;
        EXPECT_EQ(csc.Msg, QStringLiteral("Motivo %1").arg(code));
    }
    // The checks use the last request, the one that got 154.
    const TaxAuthorityRequest request = sefaz.received().last();
    EXPECT_EQ(request.path, "/ws/nfce/CscNFCe");
    EXPECT_TRUE(request.soapAction.endsWith(QStringLiteral("/wsdl/CscNFCe/admCscNFCe")));
    EXPECT_TRUE(request.message.contains(QStringLiteral("<indOp>3</indOp><raizCNPJ>11222333</raizCNPJ><dadosCsc><idCsc>000002</idCsc>"
                                                        "<codigoCsc>0123456789ABCDEF</codigoCsc></dadosCsc>")));
    EXPECT_EQ(csc.RetAdmCSC->dadosCsc[0].codigoCsc, QStringLiteral("0123456789ABCDEF"));
}

TEST_F(ComponentFixture, TheRegistryQueryOfMatoGrossoWrapsItsRequestForThatRunOnly)
{
    sefaz.on(QStringLiteral("consultaCadastro"), [](const TaxAuthorityRequest&) {
        return standInAnswer(QStringLiteral("CadConsultaCadastro4"),
                             QStringLiteral("<retConsCad versao=\"2.00\" %1><infCons><verAplic>MT</verAplic><cStat>111</cStat>"
                                            "<xMotivo>Consulta cadastro com uma ocorrencia</xMotivo><UF>MT</UF><CNPJ>1444777000161</CNPJ>"
                                            "<dhCons>2024-05-12T10:00:00-04:00</dhCons><cUF>51</cUF><infCad><IE>131234567</IE>"
                                            "<CNPJ>1444777000161</CNPJ><UF>MT</UF><cSit>1</cSit><xNome>CLIENTE MT</xNome><ender>"
                                            "<CEP>78005000</CEP></ender></infCad></infCons></retConsCad>")
                                 .arg(kNs));
    });
    TNFeConsultaCadastro& registry = nfe.WebServices().RegistryQuery;
    // The lower-case UF is sent as given, while the CNPJ punctuation is stripped. For MT the
    // message is wrapped in consultaCadastro with nfeDadosMsg inside it.
    registry.UF = QStringLiteral("mt");
    registry.CNPJ = QStringLiteral("01.444.777/0001-61");

    ASSERT_TRUE(registry.Execute());
    const QString envelope = QString::fromUtf8(sefaz.received().last().envelope);
    EXPECT_TRUE(envelope.contains(QStringLiteral("<consultaCadastro xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4\">"
                                                 "<nfeDadosMsg><ConsCad ")));
    EXPECT_TRUE(envelope.contains(QStringLiteral("versao=\"2.00\"><infCons><xServ>CONS-CAD</xServ><UF>mt</UF><CNPJ>01444777000161</CNPJ>")));
    // The answer's 13-digit CNPJ reads back left-padded to 14 digits, and cUF 51 is taken from the
    // answer.
    EXPECT_EQ(registry.RetConsCad->InfCad[0].CNPJ, QStringLiteral("01444777000161"));
    EXPECT_EQ(registry.RetConsCad->InfCad[0].CEP, 78005000);
    EXPECT_EQ(registry.cUF, 51);

    // With UF cleared, the run falls back to the configured SP and the body element is nfeDadosMsg
    // again. This shows the MT wrapping applied to the earlier run only.
    registry.UF.clear();
    registry.Execute();
    EXPECT_EQ(registry.UF, QStringLiteral("SP"));
    EXPECT_EQ(registry.BodyElement, QStringLiteral("nfeDadosMsg"));
    EXPECT_TRUE(sefaz.received().last().envelope.contains("<soap12:Body><nfeDadosMsg xmlns="));
}

TEST_F(ComponentFixture, TheGenericSenderPostsTheCallersXmlAndHandsBackTheBody)
{
    // The generic sender posts RequestXml unchanged to RequestUrl with the given SOAP action.
    // DataVersion comes from the versao attribute, and ResultXml holds the default status answer,
    // 107.
    TNFeEnvioWebService& generic = nfe.WebServices().GenericSend;
    generic.RequestXml = QStringLiteral("<consStatServ %1 versao=\"4.00\"><tpAmb>2</tpAmb><cUF>35</cUF><xServ>STATUS</xServ>"
                                        "</consStatServ>")
                             .arg(kNs);
    generic.RequestUrl = sefaz.url(QStringLiteral("/ws/NFeStatusServico4.asmx"));
    generic.SoapAction = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF");

    ASSERT_TRUE(generic.Execute());
    EXPECT_EQ(generic.DataVersion, QStringLiteral("4.00"));
    EXPECT_TRUE(generic.ResultXml.contains(QStringLiteral("<cStat>107</cStat>")));
    EXPECT_TRUE(sefaz.received().last().schemaValid);

    // Without a URL the sender raises, naming its class, instead of sending.
    generic.RequestUrl.clear();
    EXPECT_EQ(raisedText([&] { generic.Execute(); }), QStringLiteral("URL não definida para: TNFeEnvioWebService"));
}

TEST(OperationMessages, VoidingRegistryAndCscRequestsFollowTheirRules)
{
    // The range runs backwards (20 to 19), so BuildXml returns false with one alert, yet it still
    // fills the ID and the XML. The ID joins cUF 51, the year cut to 24, the 11 CPF digits padded
    // to 14, model 65, series 002, and both numbers padded to nine digits. A formatted 11-digit
    // document given as CNPJ is written as CPF without its punctuation.
    TinutNFe voiding;
    voiding.versao = QStringLiteral("4.00");
    voiding.cUF = 51;
    voiding.ano = 2024;
    voiding.CNPJ = QStringLiteral("123.456.789-09");
    voiding.mod = 65;
    voiding.serie = 2;
    voiding.nNFIni = 20;
    voiding.nNFFin = 19;
    voiding.xJust = QStringLiteral("Numeracao pulada no sistema");
    EXPECT_FALSE(voiding.BuildXml());
    EXPECT_EQ(voiding.ID, QStringLiteral("ID5124000123456789096500200000002000000001") + QStringLiteral("9"));
    EXPECT_EQ(voiding.ano, 24);
    EXPECT_TRUE(voiding.Gerador.ArquivoFormatoXML.contains(QStringLiteral("<CPF>12345678909</CPF>")));
    ASSERT_EQ(voiding.Gerador.ListaDeAlertas.size(), 1);
    EXPECT_TRUE(voiding.Gerador.ListaDeAlertas[0].contains(QStringLiteral("O numero final não pode ser menor que o inicial")));

    // With both IE and CNPJ set, infCons closes right after IE, so CNPJ is not written after it.
    TConsCad registry;
    registry.Versao = QStringLiteral("2.00");
    registry.UF = QStringLiteral("SP");
    registry.IE = QStringLiteral("110042490114");
    registry.CNPJ = QStringLiteral("11222333000181");
    EXPECT_TRUE(registry.BuildXml());
    EXPECT_TRUE(registry.Gerador.ArquivoFormatoXML.contains(QStringLiteral("<UF>SP</UF><IE>110042490114</IE></infCons>")));

    // With the default operation no dadosCsc is written. Revoking with this data makes BuildXml
    // fail with an alert containing AP08.
    TAdmCSCNFCe csc;
    csc.versao = QStringLiteral("1.00");
    csc.raizCNPJ = QStringLiteral("11222333");
    csc.idCsc = 2;
    csc.codigoCsc = QStringLiteral("0123456789ABCDE");
    EXPECT_TRUE(csc.BuildXml());
    EXPECT_FALSE(csc.Gerador.ArquivoFormatoXML.contains(QStringLiteral("dadosCsc")));
    csc.indOp = TCscOperation::coRevogar;
    EXPECT_FALSE(csc.BuildXml());
    EXPECT_TRUE(csc.Gerador.ListaDeAlertas.join('\n').contains(QStringLiteral("AP08")));
}

TEST(OperationMessages, AnAnswerWithoutEntriesStillListsOne)
{
    // The readers add one entry even when the answer holds none: the registry answer gets one
    // InfCad, and the CSC answer one dadosCsc with idCsc 0.
    TRetConsCad registry;
    registry.Leitor.Arquivo = QStringLiteral("<retConsCad versao=\"2.00\"><infCons><cStat>259</cStat><xMotivo>Rejeicao</xMotivo>"
                                             "</infCons></retConsCad>");
    EXPECT_TRUE(registry.ReadXml());
    EXPECT_EQ(registry.InfCad.Count(), 1);

    TRetAdmCSCNFCe csc;
    csc.Leitor.Arquivo = QStringLiteral("<retAdmCscNFCe versao=\"1.00\"><cStat>150</cStat></retAdmCscNFCe>");
    EXPECT_TRUE(csc.ReadXml());
    ASSERT_EQ(csc.dadosCsc.Count(), 1);
    EXPECT_EQ(csc.dadosCsc[0].idCsc, 0);

    // The voiding reader accepts a bare infInut with no enclosing answer element.
    TRetInutNFe voided;
    voided.Leitor.Arquivo = QStringLiteral("<infInut Id=\"ID35\"><cStat>102</cStat><nProt>135</nProt><xJust>Numeracao pulada</xJust></infInut>");
    EXPECT_TRUE(voided.ReadXml());
    EXPECT_EQ(voided.cStat, 102);
    EXPECT_EQ(voided.xJust, QStringLiteral("Numeracao pulada"));
}

TEST(OperationMessages, AnswersNeverExpandEntitiesTheyDeclare)
{
    // The doctype declares one external SYSTEM entity and one internal entity. The readers must
    // expand neither, both in a plain answer and inside a compressed distribution item.
    const QString doctype = QStringLiteral("<!DOCTYPE r [<!ENTITY segredo SYSTEM \"file:///etc/passwd\"><!ENTITY eco \"ECO\">]>");
    TRetConsCad registry;
    registry.Leitor.Arquivo = doctype + QStringLiteral("<retConsCad versao=\"2.00\"><infCons><cStat>111</cStat>"
                                                       "<xMotivo>&segredo;&eco;</xMotivo></infCons></retConsCad>");
    ASSERT_TRUE(registry.ReadXml());
    EXPECT_FALSE(registry.xMotivo.contains(QStringLiteral("root:")));
    EXPECT_FALSE(registry.xMotivo.contains(QStringLiteral("ECO")));

    TRetDistDFeInt distribution(QStringLiteral("NFe"));
    distribution.Leitor.Arquivo = distributionAnswer(
        docZip(1, QStringLiteral("resNFe_v1.01.xsd"),
               doctype + QStringLiteral("<resNFe><chNFe>%1</chNFe><xNome>&segredo;</xNome></resNFe>").arg(kK1)));
    ASSERT_TRUE(distribution.ReadXml());
    EXPECT_EQ(distribution.docZip[0].resDFe.chDFe, kK1);
    EXPECT_FALSE(distribution.docZip[0].resDFe.xNome.contains(QStringLiteral("root:")));
}
