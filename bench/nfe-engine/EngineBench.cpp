// Cost of the engine's steps for one NF-e: signing, schema validation (a small NF-e and one of
// 500 items, about 400 kB), a status request to the loopback stand-in over mutual TLS (a new
// connection each time, as the program does), and a whole authorisation batch of 50 notes of
// 100 items built, signed, validated and zipped by the component.

#include "IcpTestCertificates.h"
#include "TaxAuthorityStandIn.h"

#include "fiscal/nfe/engine/ZERuDFeSSL.h"
#include "fiscal/nfe/engine/ZERuNFe.h"
#include "fiscal/nfe/engine/ZERuNFeWebServices.h"
#include "fiscal/nfe/writer/Fixtures.h"
#include "fiscal/nfe/writer/fisNFeW.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

// The source root is fixed when the program is built, and fixtures and schemas are read under it.
const QString kRoot = QStringLiteral(ZEDMAR_SOURCE_ROOT_DIR);

QString unsignedNFe()
{
    QFile f(kRoot + QStringLiteral("/tests/fiscal/nfe/engine/nfe-unsigned.xml"));
    f.open(QIODevice::ReadOnly);
    // The fixture is read whole and trimmed before signing. A failed open is not checked here.
    return QString::fromUtf8(f.readAll()).trimmed();
}

// Configures one signer on first use: OpenSSL for cryptography, libxml2 for XML signatures, and an
// A1 certificate from the static test authority whose password "x" matches SetSenha. Every
// benchmark after that reuses it.
TDFeSSL& signer()
{
    static zedmar::test::IcpTestAuthority authority;
    static TDFeSSL ssl;
    static bool ready = false;
    if (!ready) {
        ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
        ssl.SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
        ssl.SetDadosPFX(authority.issueA1(QStringLiteral("x")));
        ssl.SetSenha(QStringLiteral("x"));
        ready = true;
    }
    return ssl;
}

void BM_SignNFe(benchmark::State& state)
{
    const QString xml = unsignedNFe();
    TDFeSSL& ssl = signer();
    // Each iteration signs the same unsigned text, so the timing covers one signature of the small
    // note.
    for (auto _ : state)
        benchmark::DoNotOptimize(ssl.Assinar(xml, QStringLiteral("NFe"), QStringLiteral("infNFe")));
}
BENCHMARK(BM_SignNFe)->Unit(benchmark::kMillisecond);

void BM_ValidateSignedNFe(benchmark::State& state)
{
    TDFeSSL& ssl = signer();
    // The document is signed once, before the loop, so only validation is timed.
    const QString xml = ssl.Assinar(unsignedNFe(), QStringLiteral("NFe"), QStringLiteral("infNFe"));
    const QString schema = kRoot + QStringLiteral("/data/Schemas/nfe_v4.00.xsd");
    QString error;
    for (auto _ : state)
        benchmark::DoNotOptimize(ssl.Validar(xml, schema, error));
}
BENCHMARK(BM_ValidateSignedNFe)->Unit(benchmark::kMillisecond);

/// The 500-item NF-e of the writer's benchmark, signed by the engine.
const QString& signed500Items()
{
    // The 500-item note is built, written to XML and signed once per process. The signing and
    // validation benchmarks share the result.
    static const QString xml = [] {
        TNFe nfe;
        FillLargeNFe(nfe, 500);
        TNFeW writer(nfe);
        writer.BuildXml();
        return signer().Assinar(writer.Gerador.ArquivoFormatoXML, QStringLiteral("NFe"), QStringLiteral("infNFe"));
    }();
    return xml;
}

void BM_Sign500ItemNFe(benchmark::State& state)
{
    // The input is the already-signed 500-item document, re-signed on every iteration.
    const QString xml = signed500Items();
    TDFeSSL& ssl = signer();
    for (auto _ : state)
        benchmark::DoNotOptimize(ssl.Assinar(xml, QStringLiteral("NFe"), QStringLiteral("infNFe")));
}
BENCHMARK(BM_Sign500ItemNFe)->Unit(benchmark::kMillisecond);

// The first call of the process loads the schema set; the figure is for the calls after it.
void BM_Validate500ItemNFe(benchmark::State& state)
{
    TDFeSSL& ssl = signer();
    const QString xml = signed500Items();
    const QString schema = kRoot + QStringLiteral("/data/Schemas/nfe_v4.00.xsd");
    QString error;
    // The single validation before the loop skips the benchmark with the error text if the
    // document is invalid, and it puts the first, schema-loading call outside the timing.
    if (!ssl.Validar(xml, schema, error))
        state.SkipWithError(qPrintable(QStringLiteral("not valid: ") + error));
    for (auto _ : state)
        benchmark::DoNotOptimize(ssl.Validar(xml, schema, error));
}
BENCHMARK(BM_Validate500ItemNFe)->Unit(benchmark::kMillisecond);

void BM_StatusRequestOverMutualTls(benchmark::State& state)
{
    zedmar::test::TestCertificateAuthority ca;
    zedmar::test::TaxAuthorityStandIn sefaz(ca, kRoot + QStringLiteral("/data/Schemas"));
    sefaz.on(QStringLiteral("nfeStatusServicoNF"), [](const zedmar::test::TaxAuthorityRequest&) {
        zedmar::test::TestHttpResponse r;
        r.body = zedmar::test::TaxAuthorityStandIn::soapAnswer(QStringLiteral("NFeStatusServico4"),
                                                               QStringLiteral("<retConsStatServ><cStat>107</cStat></retConsStatServ>"));
        return r;
    });
    TDFeSSL ssl;
    ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    ssl.SetSSLHttpLib(TSSLHttpLib::httpOpenSSL);
    ssl.SetDadosPFX(ca.issueClient(QStringLiteral("EMPRESA TESTE LTDA:11222333000181"), true).toPkcs12(QStringLiteral("x")));
    ssl.SetSenha(QStringLiteral("x"));
    ssl.SetDadosCA(ca.caCertificatePem());
    // A fixed status query (tpAmb 2, cUF 35) is sent unchanged on every iteration.
    const QString envelope = QStringLiteral(
        "<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body>"
        "<nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4\">"
        "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb><cUF>35</cUF><xServ>STATUS</xServ></consStatServ>"
        "</nfeDadosMsg></soap12:Body></soap12:Envelope>");
    const QString url = sefaz.url(QStringLiteral("/ws/nfestatusservico4.asmx"));
    const QString action = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF");
    for (auto _ : state)
        benchmark::DoNotOptimize(ssl.Send(envelope, url, action));
}
BENCHMARK(BM_StatusRequestOverMutualTls)->Unit(benchmark::kMillisecond)->Iterations(50);

// The transport hook stands in for the network: the figure is the component's own work.
void BM_ZippedBatchOf50NotesOf100Items(benchmark::State& state)
{
    zedmar::test::IcpTestAuthority authority;
    TZERuNFe nfe;
    TConfiguracoesNFe& cfg = nfe.Configuracoes();
    cfg.Geral().SetSSLLib(TSSLLib::libOpenSSL);
    cfg.Certificados().SetDadosPFX(authority.issueA1(QStringLiteral("x")));
    cfg.Certificados().SetSenha(QStringLiteral("x"));
    // The test certificate's validity is not checked, and saving is turned off in both places, so
    // the batch writes no files.
    cfg.Certificados().VerificarValidade = false;
    cfg.Arquivos().SetPathSchemas(kRoot + QStringLiteral("/data/Schemas/"));
    cfg.Geral().Salvar = false;
    cfg.Arquivos().Salvar = false;
    qint64 zippedSize = 0;
    // The hook stands in for transmission. It keeps the last envelope's length in characters and
    // answers with batch cStat 104 and a protocol with cStat 100.
    nfe.OnTransmit = [&](const QString& envelope, const QString&, const QString&, const QString&, QString& answer, int&, int&) {
        zippedSize = envelope.size();
        answer = QStringLiteral("<nfeResultMsg><retEnviNFe versao=\"4.00\"><cStat>104</cStat><protNFe><infProt><chNFe>0</chNFe>"
                                "<cStat>100</cStat></infProt></protNFe></retEnviNFe></nfeResultMsg>");
    };
    // The 50 notes are filled once, before the loop, with nNF 1000..1049 and cNF
    // 10000000..10000049 in the homologation environment. The timed span is therefore SendBatch's
    // build, sign, validate and zip.
    for (int n = 0; n < 50; ++n) {
        NotaFiscal& note = nfe.NotasFiscais.AddNote();
        FillLargeNFe(note.NFe, 100);
        note.NFe.ide.nNF = 1000 + n;
        note.NFe.ide.cNF = 10000000 + n;
        note.NFe.ide.tpAmb = TfisTipoAmbiente::taHomologacao;
    }
    for (auto _ : state) {
        // A false result from SendBatch marks the benchmark as skipped with "batch refused".
        if (!nfe.SendBatch(1, false, true, true))
            state.SkipWithError("batch refused");
    }
    // The size comes from the last envelope's length in characters divided by 1024.
    state.counters["envelope_kB"] = double(zippedSize) / 1024.0;
}
BENCHMARK(BM_ZippedBatchOf50NotesOf100Items)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
