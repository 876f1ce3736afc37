/*
 * Adapts the certificate-based PSP to a provider with two ways to authenticate. In production,
 * `Authenticate` posts an OAuth client-credentials form to the authentication host. Elsewhere it
 * takes `TokenSandbox` as given, valid for one day. Each request also carries the client id as a
 * header, and the sandbox status code as a query parameter when it is set. The response hook turns
 * a 200 for PUT /pix into 201, and renames "brcode" in 201 answers to PUT /cobv and POST /cob.
 */
#include "collections/pix/PSPSicoob.h"

#include "collections/pix/PixUtil.h"
#include "platform/core/Clock.h"

using zedmar::pix::httpsHost;

TZERuPSPSicoob::TZERuPSPSicoob()
{
    QuandoReceberRespostaEndPoint = [](const QString& endpoint, const QString&, const QString& method, int& code, QByteArray& body) {
        const QString m = method.toUpper();
        if (m == u"PUT" && endpoint == u"/pix" && code == 200)
            code = 201;
        else if (((m == u"PUT" && endpoint == u"/cobv") || (m == u"POST" && endpoint == u"/cob")) && code == 201)
            body.replace("brcode", "pixCopiaECola");
    };
    TZERuPSPSicoob::ClearPSP();
}

QString TZERuPSPSicoob::ObterURLAmbiente(TZERuPixCDAmbiente ambiente)
{
    if (ambiente == ambProducao)
        return httpsHost(HostProducao) + QStringLiteral("/pix/api/v2");
    // The sandbox uses its own host with an extra path prefix in front of the same API path as
    // production.
    return httpsHost(HostSandbox) + QStringLiteral("/sicoob/sandbox") + QStringLiteral("/pix/api/v2");
}

QString TZERuPSPSicoob::TokenURL() const
{
    return httpsHost(HostAutenticacao) + QStringLiteral("/auth/realms/cooperado/protocol/openid-connect/token");
}

void TZERuPSPSicoob::ConfigurarHeaders(const QString& method, const QString& url)
{
    TZERuPSPCertificate::ConfigurarHeaders(method, url);
    const QString id = ClientID();
    // The header is sent only when a client id is set; the base class headers come first.
    if (!id.isEmpty())
        Http().headers.append("client_id: " + id.toUtf8());
}

void TZERuPSPSicoob::ConfigureQueryParameters(const QString& method, const QString& endpoint)
{
    TZERuPSPCertificate::ConfigureQueryParameters(method, endpoint);
    // The query parameter is added after the base parameters and replaces any earlier value under
    // that name.
    if (!SandboxStatusCode.isEmpty())
        URLQueryParams().SetValue(QStringLiteral("status_code"), SandboxStatusCode);
}

void TZERuPSPSicoob::ClearPSP()
{
    TZERuPSPCertificate::ClearPSP();
    SandboxStatusCode.clear();
}

void TZERuPSPSicoob::Authenticate()
{
    LimparHTTP();
    CheckPixCDAssigned();
    if (ZERuPixCD()->Ambiente == ambProducao) {
        TZERuQueryParams form;
        form.SetValue(QStringLiteral("grant_type"), QStringLiteral("client_credentials"));
        form.SetValue(QStringLiteral("client_id"), ClientID());
        form.SetValue(QStringLiteral("scope"), JoinScopes(Scopes));
        Http().body = form.AsURL().toUtf8();
        Http().contentType = "application/x-www-form-urlencoded";
        QByteArray body;
        int code = 0;
        TransmitirHttp(QStringLiteral("POST"), TokenURL(), body, code);
        ReadTokenAnswer(QStringLiteral("POST"), TokenURL(), code, body);
        return;
    }
    const QString token = TokenSandbox.trimmed();
    // `RaiseLogged` throws, so the lines below run only with a non-blank token.
    if (token.isEmpty())
        RaiseLogged(EZERuPixHttpException(QStringLiteral("Access Token para o ambiente Sandbox não foi informado!")));
    token_ = TokenSandbox;
    // 86400 seconds is one day. `CheckTokenExpiry` then calls `Authenticate` again, which re-takes
    // the same sandbox token.
    validadeToken_ = zedmar::Clock::now().addSecs(86400);
    autenticado_ = true;
}
