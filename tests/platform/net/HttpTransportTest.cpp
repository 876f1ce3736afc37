/*
 * Drives CurlHttpTransport against a local TestHttpsServer that answers with JSON naming the
 * request method and the client certificate's common name. The fixture shares one certificate
 * authority and one client key pair across all tests and passes that authority's certificate to
 * the transport with setDefaultCaData. Each request is built with the PEM client certificate, so
 * every test starts from a request the server accepts and changes one thing. Tests check both the
 * HttpResponse and what the server recorded, which separates refusals before connecting from
 * failures in the handshake.
 */
#include "platform/net/CurlHttpTransport.h"
#include "platform/net/HttpCompression.h"
#include "platform/net/TestHttpsServer.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <openssl/ssl.h>

using namespace zedmar;
using namespace zedmar::test;

namespace {

// One authority, one client certificate and a server that echoes what it received.
class HttpTransportTest : public ::testing::Test {
protected:
    // A function-local static, so the authority is created once per process and shared by every
    // fixture instance and test.
    static TestCertificateAuthority& ca()
    {
        static TestCertificateAuthority authority;
        return authority;
    }
    static const TestKeyPair& client()
    {
        // Issued by the same shared authority that signs the server's certificate.
        static TestKeyPair pair = ca().issueClient(QStringLiteral("cliente-teste"), true);
        return pair;
    }

    HttpTransportTest()
        : server(ca(), [](const TestHttpRequest& r) {
              // Path /missing gives 404 and /gzip a gzip-encoded body; anything else gets 200 with
              // the same JSON, so tests choose the answer by path alone.
              TestHttpResponse resp = TestHttpResponse::json(r.path == "/missing" ? 404 : 200,
                                                             "{\"method\":\"" + r.method + "\",\"cn\":\"" + r.clientCommonName.toUtf8() + "\"}");
              resp.gzip = r.path == "/gzip";
              return resp;
          })
    {
        // The server's certificate comes from ca(), so its PEM is given to the transport as the
        // default CA data.
        transport.setDefaultCaData(ca().caCertificatePem());
    }

    HttpRequest request(const QByteArray& method, const QString& path)
    {
        HttpRequest r;
        r.method = method;
        r.url = server.baseUrl() + path;
        r.clientCertificate.certificateData = client().certificatePem;
        r.clientCertificate.privateKeyData = client().privateKeyPem;
        return r;
    }

    TestHttpsServer server;
    CurlHttpTransport transport;
};

} // namespace

TEST_F(HttpTransportTest, SendsMethodHeadersAndBodyWithTheClientCertificate)
{
    // GET goes without a body or Content-Type; the other methods also check that the body and
    // content type pass through.
    for (const QByteArray method : {"GET", "POST", "PUT", "PATCH"}) {
        server.clearRequests();
        HttpRequest r = request(method, QStringLiteral("/cob/abc?revisao=2"));
        r.headers << "X-Teste: 1";
        if (method != "GET") {
            r.body = "{\"a\":1}";
            r.contentType = "application/json";
        }
        const HttpResponse resp = transport.perform(r);
        ASSERT_TRUE(resp.ok) << resp.statusText.toStdString();
        EXPECT_EQ(resp.status, 200);
        EXPECT_EQ(resp.statusText, QStringLiteral("OK"));
        EXPECT_EQ(resp.header("content-type"), "application/json");
        // The echoed cn shows that the client certificate reached the server in the handshake.
        EXPECT_EQ(resp.body, "{\"method\":\"" + method + "\",\"cn\":\"cliente-teste\"}");
        const auto got = server.requests();
        ASSERT_EQ(got.size(), 1);
        EXPECT_EQ(got[0].method, method);
        // The query after "?" is recorded separately from the path.
        EXPECT_EQ(got[0].path, "/cob/abc");
        EXPECT_EQ(got[0].query, "revisao=2");
        EXPECT_EQ(got[0].header("X-Teste"), "1");
        if (method != "GET") {
            EXPECT_EQ(got[0].body, "{\"a\":1}");
            EXPECT_EQ(got[0].header("Content-Type"), "application/json");
        }
    }
}

TEST_F(HttpTransportTest, ReportsStatusAndReasonOfErrorAnswers)
{
    const HttpResponse resp = transport.perform(request("GET", QStringLiteral("/missing")));
    // ok stays true for a 404: it reports that an HTTP answer arrived, with status and reason
    // carried separately.
    EXPECT_TRUE(resp.ok);
    EXPECT_EQ(resp.status, 404);
    EXPECT_EQ(resp.statusText, QStringLiteral("Not Found"));
}

TEST_F(HttpTransportTest, AcceptsTheClientCertificateInEveryForm)
{
    // ZEDMAR_TEST_WORK, when set, chooses where the certificate files are written; otherwise the
    // system temp directory is used.
    const QString dir = qEnvironmentVariable("ZEDMAR_TEST_WORK", QDir::tempPath()) + QStringLiteral("/net");
    QDir().mkpath(dir);
    const auto write = [&](const QString& name, const QByteArray& data) {
        QFile f(dir + u'/' + name);
        f.open(QIODevice::WriteOnly);
        f.write(data);
        return f.fileName();
    };
    std::vector<std::pair<const char*, HttpClientCertificate>> forms;
    HttpClientCertificate c;
    c.pfxData = client().toPkcs12(QStringLiteral("s3nha"));
    c.pfxPassword = QStringLiteral("s3nha");
    forms.emplace_back("pfx bytes", c);
    // Reset between forms so fields of the previous form do not travel with the next one.
    c = {};
    c.pfxFile = write(QStringLiteral("cliente.pfx"), client().toPkcs12(QStringLiteral("x")));
    c.pfxPassword = QStringLiteral("x");
    forms.emplace_back("pfx file", c);
    c = {};
    c.certificateData = client().certificateDer;
    c.privateKeyData = client().privateKeyDer;
    forms.emplace_back("der bytes", c);
    c = {};
    c.certificateFile = write(QStringLiteral("cliente.pem"), client().certificatePem);
    c.privateKeyFile = write(QStringLiteral("cliente.key"), client().privateKeyPem);
    forms.emplace_back("pem files", c);
    // Each form replaces the PEM data set by request(), so only that form identifies the client.
    for (const auto& [name, cert] : forms) {
        HttpRequest r = request("GET", QStringLiteral("/"));
        r.clientCertificate = cert;
        const HttpResponse resp = transport.perform(r);
        EXPECT_TRUE(resp.ok) << name << ": " << resp.statusText.toStdString();
        EXPECT_EQ(resp.status, 200) << name;
    }
}

TEST_F(HttpTransportTest, RefusesWrongPfxPasswordAndMismatchedKeyBeforeConnecting)
{
    HttpRequest r = request("GET", QStringLiteral("/"));
    // Clears the PEM pair from request() so only the PFX with the wrong password remains.
    r.clientCertificate = {};
    r.clientCertificate.pfxData = client().toPkcs12(QStringLiteral("certa"));
    r.clientCertificate.pfxPassword = QStringLiteral("errada");
    HttpResponse resp = transport.perform(r);
    EXPECT_FALSE(resp.ok);
    EXPECT_TRUE(resp.statusText.contains(QStringLiteral("PFX"))) << resp.statusText.toStdString();

    r = request("GET", QStringLiteral("/"));
    // Keeps request()'s certificate but pairs it with another client's key. Both refusals must
    // come before any request reaches the server, as the last check shows.
    r.clientCertificate.privateKeyData = ca().issueClient(QStringLiteral("outro")).privateKeyPem;
    resp = transport.perform(r);
    EXPECT_FALSE(resp.ok);
    EXPECT_EQ(resp.statusText, QStringLiteral("A chave privada não corresponde ao certificado"));
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(HttpTransportTest, TheServerRefusesAConnectionWithoutClientCertificate)
{
    HttpRequest r = request("GET", QStringLiteral("/"));
    r.clientCertificate = {};
    const HttpResponse resp = transport.perform(r);
    EXPECT_FALSE(resp.ok);
    // Status 0 means no HTTP answer arrived. The server records nothing, and statusText carries
    // the reason.
    EXPECT_EQ(resp.status, 0);
    EXPECT_FALSE(resp.statusText.isEmpty());
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(HttpTransportTest, VerifiesTheServerCertificateAndHostName)
{
    // A server from another authority.
    TestCertificateAuthority stranger(QStringLiteral("Outra CA"));
    // Signed by an authority the transport was not given, so no request must reach this server.
    TestHttpsServer untrusted(stranger, [](const TestHttpRequest&) { return TestHttpResponse::json(200, "{}"); });
    HttpRequest r = request("GET", QStringLiteral("/"));
    r.url = untrusted.baseUrl() + u'/';
    EXPECT_FALSE(transport.perform(r).ok);
    EXPECT_TRUE(untrusted.requests().isEmpty());

    // A trusted certificate issued for another name.
    TestHttpsServer::Options other;
    // A trusted authority but a certificate for another name, which tests host-name checking apart
    // from chain checking.
    other.names = {QStringLiteral("outro.exemplo")};
    TestHttpsServer misnamed(
        ca(), [](const TestHttpRequest&) { return TestHttpResponse::json(200, "{}"); }, other);
    r.url = misnamed.baseUrl() + u'/';
    EXPECT_FALSE(transport.perform(r).ok);
    EXPECT_TRUE(misnamed.requests().isEmpty());

    // The same name is fine through "localhost" too.
    r.url = server.baseUrl(QStringLiteral("localhost")) + u'/';
    EXPECT_TRUE(transport.perform(r).ok);
}

TEST_F(HttpTransportTest, RefusesTlsOlderThan12AndPlainHttp)
{
    TestHttpsServer::Options old;
    // The server is capped at TLS 1.1, which must not be enough for the transport.
    old.maxTlsVersion = TLS1_1_VERSION;
    TestHttpsServer legacy(
        ca(), [](const TestHttpRequest&) { return TestHttpResponse::json(200, "{}"); }, old);
    HttpRequest r = request("GET", QStringLiteral("/"));
    r.url = legacy.baseUrl() + u'/';
    EXPECT_FALSE(transport.perform(r).ok);
    EXPECT_TRUE(legacy.requests().isEmpty());

    // Plain http to the TLS server's port must fail as well.
    r.url = QStringLiteral("http://127.0.0.1:%1/").arg(server.port());
    EXPECT_FALSE(transport.perform(r).ok);
}

TEST_F(HttpTransportTest, GzipAnswersAreInflatedOnRequestOrLeftForTheCaller)
{
    HttpRequest r = request("GET", QStringLiteral("/gzip"));
    HttpResponse resp = transport.perform(r);
    ASSERT_TRUE(resp.ok);
    EXPECT_EQ(resp.header("Content-Encoding"), "gzip");
    // Without decompress the body arrives as sent, still starting with the gzip signature, and
    // inflateBody can unpack it afterwards.
    EXPECT_TRUE(resp.body.startsWith("\x1f\x8b\x08"));
    EXPECT_EQ(inflateBody(resp.body), "{\"method\":\"GET\",\"cn\":\"cliente-teste\"}");

    r.decompress = true;
    resp = transport.perform(r);
    EXPECT_EQ(resp.body, "{\"method\":\"GET\",\"cn\":\"cliente-teste\"}");
}

TEST_F(HttpTransportTest, GoesThroughAnAuthenticatedProxy)
{
    TestConnectProxy proxy;
    HttpRequest r = request("POST", QStringLiteral("/"));
    // Proxy fields in order: host, port as text, user and password.
    r.proxy = {QStringLiteral("127.0.0.1"), QString::number(proxy.port()), QStringLiteral("usuario"), QStringLiteral("segredo")};
    const HttpResponse resp = transport.perform(r);
    ASSERT_TRUE(resp.ok) << resp.statusText.toStdString();
    EXPECT_EQ(resp.status, 200);
    ASSERT_EQ(proxy.connectLines().size(), 1);
    // The proxy must see exactly one CONNECT naming the server's port, with one Basic credential
    // built from user:password.
    EXPECT_EQ(proxy.connectLines()[0], "CONNECT 127.0.0.1:" + QByteArray::number(server.port()) + " HTTP/1.1");
    ASSERT_EQ(proxy.proxyAuthorizations().size(), 1);
    EXPECT_EQ(proxy.proxyAuthorizations()[0], "Basic " + QByteArray("usuario:segredo").toBase64());
}

TEST_F(HttpTransportTest, TheLogHookNeverSeesCredentials)
{
    QStringList lines;
    transport.setLogHook([&](const QString& l) { lines << l; });
    // Credentials appear in the query, in three headers, in the body and as basic-auth user and
    // password; none of their values may reach the log.
    HttpRequest r = request("POST", QStringLiteral("/token?client_secret=abc123&x=1"));
    r.headers << "Authorization: Bearer tok-secreto"
              << "client_id: meu-id"
              << "Proxy-Authorization: Basic Zm9vOmJhcg==";
    r.body = "client_secret=abc123";
    r.user = QStringLiteral("u");
    r.password = QStringLiteral("senha-basica");
    transport.perform(r);
    const QString all = lines.join(u'\n');
    EXPECT_FALSE(all.contains(QStringLiteral("tok-secreto")));
    EXPECT_FALSE(all.contains(QStringLiteral("abc123")));
    EXPECT_FALSE(all.contains(QStringLiteral("Zm9vOmJhcg")));
    EXPECT_FALSE(all.contains(QStringLiteral("senha-basica")));
    // Sensitive header names stay with their values masked, while client_id is logged as it
    // stands.
    EXPECT_TRUE(all.contains(QStringLiteral("Authorization: ***")));
    EXPECT_TRUE(all.contains(QStringLiteral("client_id: meu-id")));
    EXPECT_TRUE(all.contains(QStringLiteral("HTTP resultado: 200")));
}

TEST(HttpTransport, ConnectionFailureIsReportedWithoutStatus)
{
    CurlHttpTransport transport;
    HttpRequest r;
    // Nothing is expected to listen on port 1 of loopback. The 2000 ms connect timeout bounds the
    // wait, and status 0 with a reason is the result.
    r.url = QStringLiteral("https://127.0.0.1:1/");
    r.connectTimeoutMs = 2000;
    const HttpResponse resp = transport.perform(r);
    EXPECT_FALSE(resp.ok);
    EXPECT_EQ(resp.status, 0);
    EXPECT_FALSE(resp.statusText.isEmpty());
}
