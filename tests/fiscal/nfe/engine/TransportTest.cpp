#include "EngineTestSupport.h"
#include "TaxAuthorityStandIn.h"

#include "fiscal/nfe/engine/ZERuDFeHttp.h"
#include "fiscal/nfe/engine/ZERuDFeSSL.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <openssl/ssl.h>
#include <thread>

using namespace zedmar::test;

namespace {

// A reference to the shared A1 password, so the fixture and issueA1 use the same value.
const QString& kClientPassword = kA1Password;

// The server side of every connection: the test authority that signs the stand-in's server
// certificate.
TestCertificateAuthority& tlsAuthority()
{
    static TestCertificateAuthority ca(QStringLiteral("AC Raiz Teste SEFAZ"));
    return ca;
}

// The client side: the A1 of an ICP-Brasil-shaped authority ("NAME:CNPJ" and the CNPJ OID),
// which the stand-in trusts besides its own.
const QByteArray& clientPfx() { return a1Pfx(); }

// Adds the client authority to the CAs the server accepts for client certificates; a test can pass
// its own options and keep this addition.
TestHttpsServer::Options trustingTheA1(TestHttpsServer::Options options = {})
{
    options.extraClientAuthorities.append(icpAuthority().caCertificatePem());
    return options;
}

const char* const kStatusAction = "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF";

QString statusEnvelope()
{
    return QStringLiteral(
        "<soap12:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
        "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body>"
        "<nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4\">"
        "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb><cUF>35</cUF><xServ>STATUS</xServ></consStatServ>"
        "</nfeDadosMsg></soap12:Body></soap12:Envelope>");
}

struct TransportFixture : ::testing::Test {
    // Defaults to the OpenSSL HTTP path; tests that need another library switch it later with
    // SetSSLHttpLib.
    explicit TransportFixture(TSSLHttpLib lib = TSSLHttpLib::httpOpenSSL)
    {
        ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
        ssl.SetSSLHttpLib(lib);
        ssl.SetDadosPFX(clientPfx());
        ssl.SetSenha(kClientPassword);
        ssl.SetDadosCA(tlsAuthority().caCertificatePem());
        // Default answer for the status service; a test can register another one later, which
        // takes precedence.
        sefaz.on(QStringLiteral("nfeStatusServicoNF"), [](const TaxAuthorityRequest&) {
            TestHttpResponse r;
            r.headers.append("Content-Type: application/soap+xml; charset=utf-8");
            r.body = TaxAuthorityStandIn::soapAnswer(QStringLiteral("NFeStatusServico4"),
                                                     QStringLiteral("<retConsStatServ versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
                                                                    "<cStat>107</cStat><xMotivo>Serviço em Operação</xMotivo></retConsStatServ>"));
            return r;
        });
    }
    // Members are built before the constructor body runs, so the server is already listening when
    // the default answer is registered.
    TaxAuthorityStandIn sefaz{tlsAuthority(), schemaFolder(), trustingTheA1()};
    TDFeSSL ssl;
};

} // namespace

TEST_F(TransportFixture, AStatusRequestReachesTheAuthorityWithTheCertificateAndAValidMessage)
{
    const QString answer = ssl.Send(statusEnvelope(), sefaz.url(QStringLiteral("/ws/nfestatusservico4.asmx")),
                                    QString::fromLatin1(kStatusAction));
    EXPECT_TRUE(answer.contains(QStringLiteral("<cStat>107</cStat>")));
    EXPECT_TRUE(answer.contains(QStringLiteral("Serviço em Operação")));
    EXPECT_EQ(ssl.HTTPResultCode(), 200);
    ASSERT_EQ(sefaz.received().size(), 1);
    const TaxAuthorityRequest r = sefaz.received().first();
    // The common name keeps its "NAME:CNPJ" form, while clientCnpj comes separately from the
    // certificate's other-name.
    EXPECT_EQ(r.clientCommonName, "EMPRESA TESTE LTDA:11222333000181");
    EXPECT_EQ(r.clientCnpj, "11222333000181");
    EXPECT_EQ(r.soapAction, kStatusAction);
    EXPECT_EQ(r.contentType, "application/soap+xml; charset=utf-8");
    EXPECT_EQ(r.messageRoot, "consStatServ");
    // On failure, the schema's first message is printed.
    EXPECT_TRUE(r.schemaValid) << qPrintable(r.schemaError);
    EXPECT_EQ(ssl.CertificateData().Cnpj, "11222333000181");
}

TEST_F(TransportFixture, AnA1FromAnAuthorityTheServerDoesNotTrustIsRefusedInTheHandshake)
{
    // A fresh authority the server was never told to trust, so its A1 is rejected during the TLS
    // handshake.
    IcpTestAuthority stranger;
    ssl.SetDadosPFX(stranger.issueA1(kClientPassword));
    const QString url = sefaz.url(QStringLiteral("/ws/nfestatusservico4.asmx"));
    EXPECT_TRUE(raisedText([&] { ssl.Send(statusEnvelope(), url, QString::fromLatin1(kStatusAction)); })
                    .startsWith(QLatin1String("Erro Interno: ")));
    EXPECT_TRUE(sefaz.waitForFailedHandshakes(1));
    // The handshake failed before any HTTP exchange, so nothing was recorded.
    EXPECT_TRUE(sefaz.received().isEmpty());
}

TEST_F(TransportFixture, AFaultWithStatus500RaisesTheCompositeTextEndingWithTheFault)
{
    sefaz.on(QStringLiteral("nfeStatusServicoNF"), [](const TaxAuthorityRequest&) {
        TestHttpResponse r;
        r.status = 500;
        r.body = TaxAuthorityStandIn::soapFault(QStringLiteral("Falha interna do servidor"));
        return r;
    });
    const QString url = sefaz.url(QStringLiteral("/ws/nfestatusservico4.asmx"));
    const QString text = raisedText([&] { ssl.Send(statusEnvelope(), url, QString::fromLatin1(kStatusAction)); });
    // The raised text is built in four parts: internal code 0, HTTP status, URL, an empty line,
    // and then the raw fault body.
    EXPECT_EQ(text, QStringLiteral("Erro Interno: 0\r\nErro HTTP: 500\r\nURL: ") + url + QStringLiteral("\r\n\r\n")
                        + QString::fromUtf8(TaxAuthorityStandIn::soapFault(QStringLiteral("Falha interna do servidor"))));
    // Without the status check the fault body is the answer.
    EXPECT_TRUE(ssl.Send(statusEnvelope(), url, QString::fromLatin1(kStatusAction), QString(), QString(), false).contains(QLatin1String("soap:Fault")));
}

TEST_F(TransportFixture, StatusesAndMethods)
{
    sefaz.on(QStringLiteral("aceito"), [](const TaxAuthorityRequest&) {
        TestHttpResponse r;
        r.status = 202;
        r.body = "aceito";
        return r;
    });
    EXPECT_EQ(ssl.Send(statusEnvelope(), sefaz.url(QStringLiteral("/x")), QStringLiteral("aceito")), "aceito");
    // An empty message is a GET (the stand-in answers unknown actions with a fault).
    ssl.Send(QString(), sefaz.url(QStringLiteral("/wsdl")), QString(), QString(), QString(), false);
    EXPECT_EQ(sefaz.server().requests().last().method, "GET");
    EXPECT_EQ(ssl.HTTPResultCode(), 500);
    // The fifth argument ends up as the Authorization header.
    ssl.Send(statusEnvelope(), sefaz.url(QStringLiteral("/x")), QStringLiteral("aceito"), QString(), QStringLiteral("Bearer abc"));
    EXPECT_EQ(sefaz.server().requests().last().header("Authorization"), "Bearer abc");
}

TEST_F(TransportFixture, AServerFromAnUnknownAuthorityOrWithAnotherNameIsRefused)
{
    TestCertificateAuthority other(QStringLiteral("AC Desconhecida"));
    ssl.SetDadosCA(other.caCertificatePem());
    const QString url = sefaz.url(QStringLiteral("/ws/nfestatusservico4.asmx"));
    const QString text = raisedText([&] { ssl.Send(statusEnvelope(), url, QString::fromLatin1(kStatusAction)); });
    // The server's CA is not the configured one, so the transport reports internal code 60 and
    // HTTP 0, and no request arrives.
    EXPECT_TRUE(text.startsWith(QLatin1String("Erro Interno: 60\r\nErro HTTP: 0\r\nURL: "))) << qPrintable(text);
    EXPECT_TRUE(sefaz.received().isEmpty());

    TestHttpsServer::Options misnamed;
    // The server certificate names only this host, which differs from the host in the URL, so name
    // checking fails even though the CA is trusted again.
    misnamed.names = {QStringLiteral("sefaz.example.test")};
    TaxAuthorityStandIn wrongName(tlsAuthority(), schemaFolder(), trustingTheA1(misnamed));
    ssl.SetDadosCA(tlsAuthority().caCertificatePem());
    EXPECT_TRUE(raisedText([&] { ssl.Send(statusEnvelope(), wrongName.url(QStringLiteral("/x")), QString::fromLatin1(kStatusAction)); })
                    .startsWith(QLatin1String("Erro Interno: 60\r\n")));
    EXPECT_TRUE(wrongName.received().isEmpty());
}

TEST_F(TransportFixture, OldTlsIsRefusedByDefaultAndSsl3IsNotOffered)
{
    TestHttpsServer::Options old;
    // Caps the server at TLS 1.1. By default the client refuses this, and internal code 35 is
    // pinned.
    old.maxTlsVersion = TLS1_1_VERSION;
    TaxAuthorityStandIn oldServer(tlsAuthority(), schemaFolder(), trustingTheA1(old));
    EXPECT_TRUE(raisedText([&] { ssl.Send(statusEnvelope(), oldServer.url(QStringLiteral("/x")), QString::fromLatin1(kStatusAction)); })
                    .startsWith(QLatin1String("Erro Interno: 35\r\n")));
    EXPECT_TRUE(oldServer.received().isEmpty());

    // Asking for SSLv3 raises a text saying the transport does not support it, instead of trying
    // to connect.
    ssl.SetSSLType(TSSLType::LT_SSLv3);
    const QString text = raisedText([&] { ssl.Send(statusEnvelope(), sefaz.url(QStringLiteral("/x")), QString::fromLatin1(kStatusAction)); });
    EXPECT_TRUE(text.contains(QStringLiteral(", não suporta LT_SSLv3"))) << qPrintable(text);
}

TEST_F(TransportFixture, WithoutTheCertificateSettingNoneIsLoadedOrPresented)
{
    TestHttpsServer::Options open;
    // A server that does not ask for a client certificate, so the request can succeed without one.
    open.requireClientCertificate = false;
    TaxAuthorityStandIn openServer(tlsAuthority(), schemaFolder(), open);
    openServer.on(QStringLiteral("nfeStatusServicoNF"), [](const TaxAuthorityRequest&) { return TestHttpResponse::json(200, "ok"); });
    ssl.SetUseCertificateHTTP(false);
    EXPECT_EQ(ssl.Send(statusEnvelope(), openServer.url(QStringLiteral("/x")), QString::fromLatin1(kStatusAction)), "ok");
    // With the certificate setting off, the PFX is never loaded, and the server sees no client
    // common name.
    EXPECT_FALSE(ssl.CertificateLoaded());
    EXPECT_TRUE(openServer.received().first().clientCommonName.isEmpty());
}

TEST_F(TransportFixture, ThreadModeAnswersOrTimesOut)
{
    // In thread mode the send runs on a worker and the timeout bounds the wait; 5000 ms is enough
    // for the normal status answer.
    ssl.SetTimeOutPorThread(true);
    ssl.SetTimeOut(5000);
    const QString url = sefaz.url(QStringLiteral("/ws/nfestatusservico4.asmx"));
    EXPECT_TRUE(ssl.Send(statusEnvelope(), url, QString::fromLatin1(kStatusAction)).contains(QLatin1String("<cStat>107</cStat>")));

    sefaz.on(QStringLiteral("lento"), [](const TaxAuthorityRequest&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(3000));
        return TestHttpResponse::json(200, "tarde");
    });
    // The answer sleeps 3000 ms but the timeout is 999 ms, so the timeout text is raised. The
    // elapsed-time check proves the send did not wait for the answer.
    ssl.SetTimeOut(999);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(raisedText([&] { ssl.Send(statusEnvelope(), url, QStringLiteral("lento")); }),
              "Timeout - Não foi possível obter a resposta do servidor");
    EXPECT_LT(timer.elapsed(), 2600); // the answer comes at 3 s: the send gave up well before

    // In thread mode, an empty 200 body is also reported with the timeout text.
    sefaz.on(QStringLiteral("vazio"), [](const TaxAuthorityRequest&) { return TestHttpResponse::json(200, ""); });
    ssl.SetTimeOut(3000);
    EXPECT_EQ(raisedText([&] { ssl.Send(statusEnvelope(), url, QStringLiteral("vazio")); }),
              "Timeout - Não foi possível obter a resposta do servidor");
    // An empty message is refused by the thread mode before anything is sent.
    EXPECT_EQ(raisedText([&] { ssl.Send(QString(), url, QStringLiteral("vazio")); }), "TDFeSendThread, parâmetros inválidos");
}

TEST_F(TransportFixture, TheOtherTransportChoicesKeepTheirHabits)
{
    ssl.SetSSLHttpLib(TSSLHttpLib::httpWinHttp);
    const QString url = sefaz.url(QStringLiteral("/ws/nfestatusservico4.asmx"));
    ssl.Send(statusEnvelope(), url, QString::fromLatin1(kStatusAction));
    TestHttpRequest last = sefaz.server().requests().last();
    // This library choice sends the headers as pinned here: the charset appears twice in
    // Content-Type, an Accept-Charset is added, and the SOAPAction is quoted.
    EXPECT_EQ(last.header("Content-Type"), "application/soap+xml; charset=utf-8; charset=utf-8");
    EXPECT_EQ(last.header("Accept-Charset"), "utf-8");
    EXPECT_EQ(last.header("SOAPAction"), QByteArray("\"") + kStatusAction + "\"");

    ssl.SetSSLHttpLib(TSSLHttpLib::httpIndy);
    sefaz.on(QStringLiteral("vazio"), [](const TaxAuthorityRequest&) { return TestHttpResponse::json(200, ""); });
    // With this library, an empty 200 body raises the composite text with internal code 0 and HTTP
    // 0.
    EXPECT_TRUE(raisedText([&] { ssl.Send(statusEnvelope(), url, QStringLiteral("vazio")); }).startsWith(QLatin1String("Erro Interno: 0\r\nErro HTTP: 0\r\n")));
    ssl.Send(QString(), url, QString::fromLatin1(kStatusAction));
    // Unlike the OpenSSL path, an empty message is still sent as a POST.
    EXPECT_EQ(sefaz.server().requests().last().method, "POST");
}

TEST_F(TransportFixture, ACertificateFromAnAddressIsDownloadedAndCachedWithoutAClientCertificate)
{
    TestHttpsServer::Options open;
    open.requireClientCertificate = false;
    // Serves the A1 bytes for any request and does not ask for a client certificate, since the
    // certificate is still being fetched.
    TestHttpsServer store(
        tlsAuthority(), [](const TestHttpRequest&) {
            TestHttpResponse r;
            r.body = clientPfx();
            return r;
        },
        open);
    const QString cache = scratchFolder() + QStringLiteral("/cache/a1.pfx");
    TDFeSSL fresh;
    fresh.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    fresh.SetSSLHttpLib(TSSLHttpLib::httpOpenSSL);
    fresh.SetDadosCA(tlsAuthority().caCertificatePem());
    fresh.SetURLPFX(store.baseUrl() + QStringLiteral("/a1.pfx"));
    fresh.SetArquivoPFX(cache);
    fresh.SetSenha(kClientPassword);
    // Loading downloads from the URL, stores the bytes at the ArquivoPFX path, and opens them with
    // the password.
    fresh.LoadCertificate();
    EXPECT_EQ(fresh.CertificateData().Cnpj, "11222333000181");
    EXPECT_EQ(readFile(cache), clientPfx());
    // Exactly one download, and afterwards the certificate is used for HTTP.
    EXPECT_EQ(store.requests().size(), 1);
    EXPECT_TRUE(fresh.UseCertificateHTTP());

    // A cache written today is used without a new download.
    TDFeSSL again;
    again.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    again.SetSSLHttpLib(TSSLHttpLib::httpOpenSSL);
    again.SetDadosCA(tlsAuthority().caCertificatePem());
    again.SetURLPFX(store.baseUrl() + QStringLiteral("/a1.pfx"));
    again.SetArquivoPFX(cache);
    again.SetSenha(kClientPassword);
    again.LoadCertificate();
    // The store still counts one request, so the second load read the cache.
    EXPECT_EQ(store.requests().size(), 1);
    EXPECT_EQ(again.CertificateData().Cnpj, "11222333000181");
}
