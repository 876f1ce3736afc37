#include "PixTestSupport.h"
#include "StandInPsp.h"

#include "collections/pix/PSPAilos.h"
#include "collections/pix/PSPSicoob.h"
#include "collections/pix/PixEndPoints.h"
#include "platform/core/Clock.h"
#include "platform/net/CurlHttpTransport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace zedmar::test;
using zedmar::Currency;

namespace {

const QByteArray SicoobToken = "/auth/realms/cooperado/protocol/openid-connect/token";

TestCertificateAuthority& authority()
{
    // A function-local static gives one authority for the whole test binary, so server and client
    // certificates chain to the same root the transports trust.
    static TestCertificateAuthority ca;
    return ca;
}

// The provider's client certificate, written where the settings form would put it.
struct ClientFiles {
    QString certificate;
    QString key;
};

const ClientFiles& clientFiles()
{
    // The immediately invoked lambda runs only on the first call; later calls return the same
    // paths without rewriting the files. ZEDMAR_TEST_WORK picks the work directory, falling back
    // to the system temp directory. The issued common name is what the server later reports as
    // clientCommonName.
    static const ClientFiles files = [] {
        const TestKeyPair pair = authority().issueClient(QStringLiteral("cooperado-teste"), true);
        const QString dir = qEnvironmentVariable("ZEDMAR_TEST_WORK", QDir::tempPath()) + QStringLiteral("/pix");
        QDir().mkpath(dir);
        ClientFiles f{dir + QStringLiteral("/SicoobCertificado.pem"), dir + QStringLiteral("/SicoobChavePrivada.key")};
        QFile c(f.certificate), k(f.key);
        c.open(QIODevice::WriteOnly);
        c.write(pair.certificatePem);
        k.open(QIODevice::WriteOnly);
        k.write(pair.privateKeyPem);
        return f;
    }();
    return files;
}

std::shared_ptr<zedmar::HttpTransport> testTransport()
{
    auto transport = std::make_shared<zedmar::CurlHttpTransport>();
    transport->setDefaultCaData(authority().caCertificatePem());
    return transport;
}

// Shared setup for every provider. ambProducao makes requests go to HostProducao, and SetPSP links
// component and provider, which is how the component's log, proxy and timeout settings reach the
// provider.
void configure(TZERuPSPCertificate& psp, TZERuPixCD& pix)
{
    psp.SetHttpTransport(testTransport());
    psp.SetCertificateFile(clientFiles().certificate);
    psp.SetPrivateKeyFile(clientFiles().key);
    psp.SetChavePIX(QStringLiteral("+5511987654321"));
    pix.Recebedor.SetNome(QStringLiteral("LOJA TESTE"));
    pix.Recebedor.SetCidade(QStringLiteral("SAO PAULO"));
    pix.Ambiente = ambProducao;
    pix.SetPSP(&psp);
}

// Clears any earlier request first, so it can be called before each creation; the default 10.5 is
// posted as "10.50".
void fillCharge(TZERuPSP& psp, const char* amount = "10.5")
{
    TZERuPIXCobSolicitada& cob = psp.epCob().CobSolicitada;
    cob.Clear();
    cob.setChave(psp.ChavePIX());
    cob.calendario.expiracao = 3600;
    cob.valor.original = Currency::parse(QString::fromLatin1(amount));
}

class SicoobTest : public ::testing::Test {
protected:
    SicoobTest() : stand(authority(), {SicoobToken, "/pix/api/v2", "brcode"})
    {
        configure(sicoob, pix);
        sicoob.HostProducao = stand.baseUrl();
        // The authentication host ends in a slash and production does not; the token request must
        // still arrive at exactly the token path.
        sicoob.HostAutenticacao = stand.baseUrl() + u'/';
        sicoob.SetClientID(QStringLiteral("meu-client-id"));
    }

    // Uses EXPECT rather than ASSERT because a gtest ASSERT cannot appear in a function returning
    // a value; on failure the problem JSON is printed.
    QString createCharge()
    {
        fillCharge(sicoob);
        EXPECT_TRUE(sicoob.epCob().CriarCobrancaImediata()) << sicoob.epCob().Problema.AsJSON().toStdString();
        return sicoob.epCob().CobGerada.txid;
    }

    // Declared first, so it is built before and destroyed after the component and provider that
    // talk to it; pix precedes sicoob, so the provider is destroyed and unlinked first.
    StandInPsp stand;
    TZERuPixCD pix;
    TZERuPSPSicoob sicoob;
};

} // namespace

TEST_F(SicoobTest, TokenRequestThenChargeWithCopyPasteText)
{
    fillCharge(sicoob);
    ASSERT_TRUE(sicoob.epCob().CriarCobrancaImediata()) << sicoob.epCob().Problema.AsJSON().toStdString();

    // Exactly two requests: the token request and then the charge, since no token is held before
    // the first call.
    const auto requests = stand.server().requests();
    ASSERT_EQ(requests.size(), 2);
    const TestHttpRequest& token = requests[0];
    EXPECT_EQ(token.method, "POST");
    EXPECT_EQ(token.path, SicoobToken);
    // Scopes are joined with spaces, which the form body encodes as %20.
    EXPECT_EQ(token.body, "grant_type=client_credentials&client_id=meu-client-id&scope=cob.write%20cob.read%20pix.write%20pix.read");
    EXPECT_EQ(token.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(token.header("client_id"), "meu-client-id");
    EXPECT_EQ(token.header("Accept-Encoding"), "gzip, compress, deflate");
    // The token request is authenticated by the client certificate and client_id, never by a
    // bearer header.
    EXPECT_FALSE(token.hasHeader("Authorization"));
    EXPECT_EQ(token.clientCommonName, QStringLiteral("cooperado-teste"));

    const TestHttpRequest& cob = requests[1];
    EXPECT_EQ(cob.method, "POST");
    EXPECT_EQ(cob.path, "/pix/api/v2/cob");
    EXPECT_EQ(cob.header("Authorization"), "Bearer tok-1");
    EXPECT_EQ(cob.header("Content-Type"), "application/json");
    // Compact JSON in schema order, with calendario, then valor, then chave, and the amount at two
    // decimals.
    EXPECT_EQ(cob.body, R"({"calendario":{"expiracao":3600},"valor":{"original":"10.50"},"chave":"+5511987654321"})");

    const TZERuPIXCobGerada& gerada = sicoob.epCob().CobGerada;
    EXPECT_EQ(gerada.pixCopiaECola, QStringLiteral("00020101021226...6304ABCD"));
    // The request carried no txid, so the value comes from the server's answer.
    EXPECT_EQ(gerada.txid.size(), 31);
    EXPECT_EQ(gerada.location, QStringLiteral("pix.exemplo.com.br/qr/v2/") + gerada.txid);
    EXPECT_EQ(gerada.status, stcATIVA);
    EXPECT_EQ(gerada.valor.original, Currency::parse(QStringLiteral("10.5")));
    // A successful creation empties CobSolicitada, which is why fillCharge must run again before
    // every creation.
    EXPECT_TRUE(sicoob.epCob().CobSolicitada.IsEmpty());
    EXPECT_TRUE(sicoob.Autenticado());
}

TEST_F(SicoobTest, UnauthorizedAnswerMakesTheNextCallAuthenticateAgain)
{
    const QString txid = createCharge();
    EXPECT_TRUE(sicoob.epCob().ConsultarCobrancaImediata(txid));
    EXPECT_EQ(stand.tokenRequests(), 1);

    stand.refuseNextRequest();
    EXPECT_FALSE(sicoob.epCob().ConsultarCobrancaImediata(txid));
    EXPECT_EQ(sicoob.epCob().Problema.status, 401);
    EXPECT_EQ(sicoob.epCob().Problema.title, QStringLiteral("Não autorizado"));
    EXPECT_EQ(sicoob.epCob().Problema.detail, QStringLiteral("Token inválido ou expirado"));
    // The 401 drops the held token without retrying, so the call returns false with Problema
    // filled from the answer.
    EXPECT_FALSE(sicoob.Autenticado());
    EXPECT_EQ(stand.tokenRequests(), 1); // the refused request is not repeated

    // The following call first fetches a new token, tok-2.
    EXPECT_TRUE(sicoob.epCob().ConsultarCobrancaImediata(txid));
    EXPECT_EQ(stand.tokenRequests(), 2);
    EXPECT_EQ(stand.server().requests().last().header("Authorization"), "Bearer tok-2");
}

TEST_F(SicoobTest, TheTokenExpiresOnTheProgramsClock)
{
    // Fixes the program clock on construction and restores it on destruction, even when an
    // assertion ends the test early.
    struct FrozenClock {
        FrozenClock() { zedmar::Clock::setFixed(QDateTime(QDate(2026, 12, 12), QTime(10, 0))); }
        ~FrozenClock() { zedmar::Clock::reset(); }
    } frozen;
    const QString txid = createCharge();
    EXPECT_TRUE(sicoob.epCob().ConsultarCobrancaImediata(txid));
    EXPECT_EQ(stand.tokenRequests(), 1);
    // At 3599 s after issue the held token is still used, with no new token request.
    zedmar::Clock::advance(3599 * 1000);
    EXPECT_TRUE(sicoob.epCob().ConsultarCobrancaImediata(txid));
    EXPECT_EQ(stand.tokenRequests(), 1);
    // At 3601 s in total a new token is requested, so validity is measured on zedmar::Clock and
    // not on the wall clock.
    zedmar::Clock::advance(2 * 1000);
    EXPECT_TRUE(sicoob.epCob().ConsultarCobrancaImediata(txid));
    EXPECT_EQ(stand.tokenRequests(), 2);
}

TEST_F(SicoobTest, RequestsWithoutDataAreRefusedBeforeAnyRequest)
{
    EXPECT_EQ(errorOf([&] { sicoob.epCob().CriarCobrancaImediata(); }), QStringLiteral("Objeto CobSolicitada não preenchido"));
    // A txid of blanks counts as missing.
    EXPECT_EQ(errorOf([&] { sicoob.epCob().RevisarCobrancaImediata(QStringLiteral("  ")); }),
              QStringLiteral("Parâmetros txid inválido ou não informado"));
    EXPECT_EQ(errorOf([&] { sicoob.epCob().RevisarCobrancaImediata(QStringLiteral("T1")); }), QStringLiteral("Objeto CobRevisada não preenchido"));
    EXPECT_EQ(errorOf([&] { sicoob.epCob().ConsultarCobrancaImediata(QString()); }), QStringLiteral("Parâmetros txid inválido ou não informado"));
    // 31 characters, one short of the 32 required.
    EXPECT_EQ(errorOf([&] { sicoob.epPix().ConsultarPix(QString(31, u'E')); }),
              QStringLiteral("EndToEndIdentification deve ser 32 caracteres alfanuméricos"));
    EXPECT_TRUE(stand.server().requests().isEmpty());
}

TEST_F(SicoobTest, QueriesFollowTheChargeUntilPaidThroughCompressedAnswers)
{
    const QString txid = createCharge();
    stand.markPaid(txid);
    stand.setGzip(true);
    ASSERT_TRUE(sicoob.epCob().ConsultarCobrancaImediata(txid));
    // Revision 0, the default, adds no query parameter.
    EXPECT_EQ(stand.server().requests().last().query, "");
    const TZERuPIXCobCompleta& cob = sicoob.epCob().CobCompleta;
    EXPECT_EQ(cob.status, stcCONCLUIDA);
    ASSERT_EQ(cob.pix.Count(), 1);
    EXPECT_EQ(cob.pix[0].endToEndId, QStringLiteral("E12345678202612121000ABCDEFGHIJK"));

    EXPECT_TRUE(sicoob.epCob().ConsultarCobrancaImediata(txid, 2));
    EXPECT_EQ(stand.server().requests().last().query, "revisao=2");
    // A sandbox status code set on the provider is appended after revisao, even with the
    // production environment.
    sicoob.SandboxStatusCode = QStringLiteral("201");
    EXPECT_TRUE(sicoob.epCob().ConsultarCobrancaImediata(txid, 2));
    EXPECT_EQ(stand.server().requests().last().query, "revisao=2&status_code=201");

    ASSERT_TRUE(sicoob.epPix().ConsultarPix(QStringLiteral("E12345678202612121000ABCDEFGHIJK")));
    EXPECT_EQ(sicoob.epPix().Pix.infoPagador, QStringLiteral("obrigado"));
    ASSERT_EQ(sicoob.epPix().Pix.devolucoes.Count(), 1);
    EXPECT_EQ(sicoob.epPix().Pix.devolucoes[0].status, stdDEVOLVIDO);
}

TEST_F(SicoobTest, CancellingARevisesTheStatus)
{
    const QString txid = createCharge();
    // Only status is filled, so the PATCH body holds that single field.
    sicoob.epCob().CobRevisada.status = stcREMOVIDA_PELO_USUARIO_RECEBEDOR;
    ASSERT_TRUE(sicoob.epCob().RevisarCobrancaImediata(txid));
    EXPECT_EQ(stand.server().requests().last().method, "PATCH");
    EXPECT_EQ(stand.server().requests().last().body, R"({"status":"REMOVIDA_PELO_USUARIO_RECEBEDOR"})");
    EXPECT_EQ(sicoob.epCob().CobGerada.status, stcREMOVIDA_PELO_USUARIO_RECEBEDOR);
    // The answer is read into CobGerada, so revisao goes from 0 to 1.
    EXPECT_EQ(sicoob.epCob().CobGerada.revisao, 1);
    // An unknown txid gives false and a 404 problem, not an exception.
    EXPECT_FALSE(sicoob.epCob().ConsultarCobrancaImediata(QStringLiteral("desconhecido")));
    EXPECT_EQ(sicoob.epCob().Problema.status, 404);
}

TEST_F(SicoobTest, ProblemAnswersFillTheProblemObject)
{
    TZERuPIXCobSolicitada& cob = sicoob.epCob().CobSolicitada;
    cob.setChave(sicoob.ChavePIX());
    EXPECT_FALSE(sicoob.epCob().CriarCobrancaImediata());
    const TZERuPIXProblema& p = sicoob.epCob().Problema;
    EXPECT_EQ(p.status, 400);
    EXPECT_EQ(p.title, QStringLiteral("Cobrança inválida."));
    ASSERT_EQ(p.violacoes.Count(), 1);
    EXPECT_EQ(p.violacoes[0].propriedade, QStringLiteral("cob.valor.original"));
    EXPECT_TRUE(p.detail.contains(QStringLiteral("violacoes"))); // taken from the raw answer
    // A failed creation leaves CobGerada empty.
    EXPECT_TRUE(sicoob.epCob().CobGerada.IsEmpty());
}

TEST_F(SicoobTest, TokenFailures)
{
    // A blank access_token in a 200 answer throws an authentication error instead of returning
    // false.
    stand.setTokenAnswer(200, R"({"access_token":"   ","expires_in":3600})");
    fillCharge(sicoob);
    try {
        sicoob.epCob().CriarCobrancaImediata();
        FAIL();
    } catch (const EZERuPixHttpException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Erro de Autenticação"));
    }
    // A non-2xx token answer throws with the status, the method and the full token URL.
    stand.setTokenAnswer(403, R"({"error":"unauthorized_client"})");
    fillCharge(sicoob);
    EXPECT_EQ(errorOf([&] { sicoob.epCob().CriarCobrancaImediata(); }),
              QStringLiteral("Erro HTTP: 403, Metodo: POST, URL: ") + stand.baseUrl() + QString::fromLatin1(SicoobToken));
    // A non-JSON token body also throws; the test only checks that some message exists.
    stand.setTokenAnswer(200, "não é json");
    fillCharge(sicoob);
    EXPECT_FALSE(errorOf([&] { sicoob.epCob().CriarCobrancaImediata(); }).isEmpty());
    EXPECT_EQ(stand.server().requests().size(), 3); // only token requests went out
}

TEST_F(SicoobTest, ClientIdChangesAndManualTokens)
{
    const QString txid = createCharge();
    // Setting the same id keeps the held token, so the count stays at 1.
    sicoob.SetClientID(QStringLiteral("meu-client-id"));
    EXPECT_TRUE(sicoob.epCob().ConsultarCobrancaImediata(txid));
    EXPECT_EQ(stand.tokenRequests(), 1);
    // A different id drops the token, so the next call requests a new one with the new id in its
    // body.
    sicoob.SetClientID(QStringLiteral("outro-client-id"));
    EXPECT_EQ(sicoob.ClientID(), QStringLiteral("outro-client-id"));
    EXPECT_TRUE(sicoob.epCob().ConsultarCobrancaImediata(txid));
    EXPECT_EQ(stand.tokenRequests(), 2);
    // The second-to-last request is that token request; the last one is the query.
    EXPECT_TRUE(stand.server().requests()[stand.server().requests().size() - 2].body.contains("client_id=outro-client-id"));

    // A manual token without validity is not enough: the provider asks for one.
    TZERuPSPSicoob manual;
    TZERuPixCD pix2;
    configure(manual, pix2);
    manual.HostProducao = manual.HostAutenticacao = stand.baseUrl();
    manual.SetClientID(QStringLiteral("x"));
    int after = 0;
    manual.OnDepoisAutenticar = [&](const QString&, const QDateTime&) { ++after; };
    // This hook supplies a token but leaves its validity empty, so a token is still requested
    // (count 3) and OnDepoisAutenticar runs once.
    manual.OnAntesAutenticar = [](QString& token, QDateTime&) { token = QStringLiteral("manual"); };
    EXPECT_TRUE(manual.epCob().ConsultarCobrancaImediata(txid));
    EXPECT_EQ(stand.tokenRequests(), 3);
    EXPECT_EQ(after, 1);

    TZERuPSPSicoob manual2;
    TZERuPixCD pix3;
    configure(manual2, pix3);
    manual2.HostProducao = manual2.HostAutenticacao = stand.baseUrl();
    manual2.OnDepoisAutenticar = [&](const QString&, const QDateTime&) { ++after; };
    // With a validity 600 s ahead, no token is requested and the manual token goes out as the
    // bearer; OnDepoisAutenticar is not called, and the call still returns false.
    manual2.OnAntesAutenticar = [](QString& token, QDateTime& validade) {
        token = QStringLiteral("manual");
        validade = QDateTime::currentDateTime().addSecs(600);
    };
    EXPECT_FALSE(manual2.epCob().ConsultarCobrancaImediata(txid));
    EXPECT_EQ(stand.server().requests().last().header("Authorization"), "Bearer manual");
    EXPECT_EQ(stand.tokenRequests(), 3);
    EXPECT_EQ(after, 1);
}

TEST_F(SicoobTest, TokensSecretsAndAuthorizationNeverReachTheLog)
{
    const QString logFile = qEnvironmentVariable("ZEDMAR_TEST_WORK", QDir::tempPath()) + QStringLiteral("/pix-sicoob.log");
    QFile::remove(logFile);
    // At level 4 request headers and bodies are written, so masking can be checked on them.
    pix.ArqLOG = logFile;
    pix.NivelLog = 4;
    QStringList handled;
    // The handler leaves handled untouched, so lines also reach the file; neither path may contain
    // the token.
    pix.QuandoGravarLog = [&](const QString& line, bool&) { handled << line; };
    const QString txid = createCharge();
    sicoob.epCob().ConsultarCobrancaImediata(txid);
    QFile f(logFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(log.contains(QStringLiteral("TransmitirHttp( POST, ")));
    EXPECT_TRUE(log.contains(QStringLiteral("  ResultCode: 201 - Created")));
    EXPECT_TRUE(log.contains(QStringLiteral("Authorization: ***")));
    // The token answer is masked field by field and keeps its JSON shape.
    EXPECT_TRUE(log.contains(QStringLiteral(R"("access_token":"***")")));
    EXPECT_FALSE(log.contains(QStringLiteral("tok-1")));
    EXPECT_EQ(handled.join(u'\n').contains(QStringLiteral("tok-1")), false);
    // Each line starts with a timestamp of two-digit groups separated by slashes and colons, then
    // milliseconds and " - ".
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d\d/\d\d/\d\d \d\d:\d\d:\d\d:\d\d\d - )")).match(log).hasMatch());
    // Removes the handler before the captured local list goes out of scope, because the component
    // lives until the fixture is destroyed.
    pix.QuandoGravarLog = nullptr;
}

TEST_F(SicoobTest, UrlsOfEndpointsAndQueryParameters)
{
    // Repeated trailing slashes on the host collapse, so the API path joins with one slash.
    sicoob.HostProducao = QStringLiteral("https://api.exemplo///");
    // A path parameter is encoded as one segment, with / becoming %2F.
    sicoob.URLPathParams() = QStringList{QStringLiteral("a/b")};
    // Setting an existing name replaces its value in place, so b keeps first position with 3; an
    // empty value removes c; the space in a becomes %20.
    sicoob.URLQueryParams().SetValue(QStringLiteral("b"), QStringLiteral("2"));
    sicoob.URLQueryParams().SetValue(QStringLiteral("a"), QStringLiteral("1 2"));
    sicoob.URLQueryParams().SetValue(QStringLiteral("b"), QStringLiteral("3"));
    sicoob.URLQueryParams().SetValue(QStringLiteral("c"), QStringLiteral("x"));
    sicoob.URLQueryParams().SetValue(QStringLiteral("c"), QString());
    // The resource is trimmed before it is joined to the base path.
    EXPECT_EQ(sicoob.CalcularURLEndPoint(QStringLiteral("GET"), QStringLiteral(" /cob ")),
              QStringLiteral("https://api.exemplo/pix/api/v2/cob/a%2Fb?b=3&a=1%202"));
    // Scopes come out in a fixed order, whatever order they are given in.
    EXPECT_EQ(sicoob.JoinScopes({scPixRead, scCobWrite, scWebhookRead}), QStringLiteral("cob.write pix.read webhook.read"));
}

TEST_F(SicoobTest, ProxyAndTimeOutSettingsReachTheExchange)
{
    TestConnectProxy proxy;
    // Host, port, user and password; the test proxy records each CONNECT line it receives.
    pix.Proxy = {QStringLiteral("127.0.0.1"), QString::number(proxy.port()), QStringLiteral("usuario"), QStringLiteral("senha")};
    pix.TimeOut = 0;
    createCharge();
    // Two tunnels, one for the token request and one for the charge.
    EXPECT_EQ(proxy.connectLines().size(), 2);
    // A timeout of 0 is passed to the exchange unchanged.
    EXPECT_EQ(sicoob.Http().timeoutMs, 0);
    pix.TimeOut = 5000;
    // The result is ignored; only the settings copied into the exchange are checked, 5000 ms for
    // both the total and the connect timeout.
    sicoob.epCob().ConsultarCobrancaImediata(QStringLiteral("x"));
    EXPECT_EQ(sicoob.Http().timeoutMs, 5000);
    EXPECT_EQ(sicoob.Http().connectTimeoutMs, 5000);
}

TEST(PixProvider, SicoobSandboxUsesTheGivenToken)
{
    // The sandbox API lives under its own base path.
    StandInPsp stand(authority(), {SicoobToken, "/sicoob/sandbox/pix/api/v2", "brcode"});
    stand.acceptToken(QStringLiteral("sandbox-tok"));
    TZERuPixCD pix;
    TZERuPSPSicoob sicoob;
    configure(sicoob, pix);
    // Pre-production uses HostSandbox and TokenSandbox instead of the token endpoint.
    pix.Ambiente = ambPreProducao;
    sicoob.HostSandbox = stand.baseUrl();
    fillCharge(sicoob);
    // Without TokenSandbox, creation throws instead of returning false.
    try {
        sicoob.epCob().CriarCobrancaImediata();
        FAIL();
    } catch (const EZERuPixHttpException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Access Token para o ambiente Sandbox não foi informado!"));
    }
    sicoob.TokenSandbox = QStringLiteral("sandbox-tok");
    fillCharge(sicoob);
    ASSERT_TRUE(sicoob.epCob().CriarCobrancaImediata());
    // The sandbox flow never asks for a token.
    EXPECT_EQ(stand.tokenRequests(), 0);
    EXPECT_FALSE(stand.server().requests().last().hasHeader("client_id")); // no client id set
    EXPECT_EQ(stand.server().requests().last().header("Authorization"), "Bearer sandbox-tok");
}

TEST(PixProvider, SicoobTakesOnlyCreatedAsSuccessAilosAlsoOk)
{
    StandInPsp stand(authority(), {SicoobToken, "/pix/api/v2", "brcode", 200});
    TZERuPixCD pix;
    TZERuPSPSicoob sicoob;
    configure(sicoob, pix);
    sicoob.HostProducao = sicoob.HostAutenticacao = stand.baseUrl();
    sicoob.SetClientID(QStringLiteral("id"));
    fillCharge(sicoob);
    EXPECT_FALSE(sicoob.epCob().CriarCobrancaImediata());
    EXPECT_TRUE(sicoob.epCob().CobGerada.IsEmpty());

    StandInPsp ailosStand(authority(), {"/ailos/pix-cobranca/api/v1/client/connect/token", "/ailos/pix-cobranca/api/v1",
                                        "pixCopiaECola", 200});
    TZERuPixCD pix2;
    TZERuPSPAilos ailos;
    configure(ailos, pix2);
    ailos.HostProducao = ailosStand.baseUrl();
    ailos.SetClientID(QStringLiteral("ailos-id"));
    ailos.SetClientSecret(QStringLiteral("s3gr3d0 & mais"));
    ailos.RootCrt = QStringLiteral("raiz");
    pix2.ArqLOG = qEnvironmentVariable("ZEDMAR_TEST_WORK", QDir::tempPath()) + QStringLiteral("/pix-ailos.log");
    QFile::remove(pix2.ArqLOG);
    pix2.NivelLog = 4;
    fillCharge(ailos);
    ASSERT_TRUE(ailos.epCob().CriarCobrancaImediata()) << ailos.epCob().Problema.AsJSON().toStdString();
    EXPECT_EQ(ailos.epCob().CobGerada.pixCopiaECola, QStringLiteral("00020101021226...6304ABCD"));
    const auto requests = ailosStand.server().requests();
    ASSERT_EQ(requests.size(), 2);
    // Id and secret travel in the form body, not in a header; & and spaces in the secret are
    // percent-encoded, and RootCrt goes out as cacert.
    EXPECT_EQ(requests[0].body,
              "client_id=ailos-id&client_secret=s3gr3d0%20%26%20mais&scope=cob.write%20cob.read%20pix.write%20pix.read&cacert=raiz");
    EXPECT_FALSE(requests[0].hasHeader("client_id"));
    QFile log(pix2.ArqLOG);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    // The log masks the client_secret value and never shows the token.
    EXPECT_FALSE(text.contains("s3gr3d0"));
    EXPECT_TRUE(text.contains("client_secret=***"));
    EXPECT_FALSE(text.contains("tok-1"));

    // ClearPSP also clears RootCrt.
    ailos.ClearPSP();
    EXPECT_TRUE(ailos.RootCrt.isEmpty());
}

TEST(PixProvider, TransportFailuresComeBackAsProblems)
{
    TZERuPixCD pix;
    TZERuPSPSicoob sicoob;
    configure(sicoob, pix);
    // The test environment with TokenSandbox set sends no token request, and nothing is expected
    // to answer on loopback port 1.
    pix.Ambiente = ambTeste;
    pix.TimeOut = 3000;
    sicoob.TokenSandbox = QStringLiteral("t");
    sicoob.HostSandbox = QStringLiteral("https://127.0.0.1:1");
    EXPECT_FALSE(sicoob.epCob().ConsultarCobrancaImediata(QStringLiteral("T1")));
    // A transport failure comes back as a problem with status 0 and a non-empty title, not as an
    // exception.
    EXPECT_EQ(sicoob.epCob().Problema.status, 0);
    EXPECT_FALSE(sicoob.epCob().Problema.title.isEmpty());
}

TEST(PixProvider, ComponentAndProviderLinkBothWays)
{
    TZERuPixCD pix;
    QStringList log;
    // Marking each line handled lets the list record exactly the link and unlink lines.
    pix.QuandoGravarLog = [&](const QString& line, bool& handled) {
        log << line;
        handled = true;
    };
    {
        TZERuPSPSicoob sicoob;
        sicoob.Name = QStringLiteral("ZERuPSPSicoob1");
        // Before it is linked, an operation that needs the component throws.
        EXPECT_EQ(errorOf([&] { sicoob.CheckPixCDAssigned(); }), QStringLiteral("Componente ZERuPSP não atribuido"));
        sicoob.SetZERuPixCD(&pix);
        EXPECT_EQ(pix.PSP(), &sicoob);
        // A number without + is refused as a key.
        EXPECT_EQ(errorOf([&] { sicoob.SetChavePIX(QStringLiteral("5511987654321")); }), QStringLiteral("Chave Inválida: 5511987654321"));
        // Surrounding spaces are trimmed and the key type is detected as e-mail.
        sicoob.SetChavePIX(QStringLiteral(" financeiro@loja.com.br "));
        EXPECT_EQ(sicoob.ChavePIX(), QStringLiteral("financeiro@loja.com.br"));
        EXPECT_EQ(sicoob.TipoChave(), tchEmail);
    }
    // The provider's destruction at the end of the inner scope unlinked it from the component.
    EXPECT_EQ(pix.PSP(), nullptr);
    EXPECT_EQ(log, (QStringList{QStringLiteral("Atribuindo PSP: TZERuPSPSicoob, Nome: ZERuPSPSicoob1"),
                                QStringLiteral("Removendo PSP: TZERuPSPSicoob, Nome: ZERuPSPSicoob1")}));

    TZERuPSP base;
    base.SetZERuPixCD(&pix);
    // The base class links as well, but environment URLs must come from a subclass.
    EXPECT_EQ(errorOf([&] { base.ObterURLAmbiente(ambTeste); }), QStringLiteral("Método ObterURLAmbiente não implementado na Classe TZERuPSP"));
}

TEST_F(SicoobTest, PfxBundleTakesPrecedenceOverCertificateFiles)
{
    const TestKeyPair other = authority().issueClient(QStringLiteral("cooperado-pfx"));
    // The PFX bundle and its password are used in place of the PEM files set by configure, as the
    // common name seen by the server shows.
    sicoob.PFXData = other.toPkcs12(QStringLiteral("senha-pfx"));
    sicoob.SetPFXPassword(QStringLiteral("senha-pfx"));
    createCharge();
    EXPECT_EQ(stand.server().requests().last().clientCommonName, QStringLiteral("cooperado-pfx"));

    sicoob.SetPFXPassword(QStringLiteral("errada"));
    fillCharge(sicoob);
    // A wrong PFX password fails before any HTTP answer: status 0 and a title that mentions PFX.
    EXPECT_FALSE(sicoob.epCob().ConsultarCobrancaImediata(QStringLiteral("x")));
    EXPECT_EQ(sicoob.epCob().Problema.status, 0);
    EXPECT_TRUE(sicoob.epCob().Problema.title.contains(QStringLiteral("PFX")));
}

TEST_F(SicoobTest, LogLevelOneKeepsOnlyTheComponentLines)
{
    QStringList lines;
    pix.QuandoGravarLog = [&](const QString& line, bool& handled) {
        lines << line;
        handled = true;
    };
    const QString txid = createCharge();
    // At the component's starting log level, creating a charge writes nothing.
    EXPECT_TRUE(lines.isEmpty());
    pix.Recebedor.SetCEP(QStringLiteral("01310-100"));
    // Generating the dynamic QR code is a component call, so it logs two lines: the call with its
    // arguments and the payload text.
    pix.GerarQRCodeDinamico(QStringLiteral("pix.exemplo.com.br/qr/v2/") + txid, {}, Currency::parse(QStringLiteral("10.5")));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("GerarQRCodeDinamico( pix.exemplo.com.br/qr/v2/%1, 10.5 )").arg(txid));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("   000201010212")));

    lines.clear();
    // Level 2 adds the provider's call and result code but still no request headers.
    pix.NivelLog = 2;
    sicoob.epCob().ConsultarCobrancaImediata(txid);
    EXPECT_EQ(lines.value(0), QStringLiteral("ConsultarCobrancaImediata( %1, 0 )").arg(txid));
    EXPECT_TRUE(lines.contains(QStringLiteral("  ResultCode:200")));
    EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("Req.Headers")));
    pix.QuandoGravarLog = nullptr;
}
