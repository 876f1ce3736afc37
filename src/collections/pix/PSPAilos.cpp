/*
 * Adapts the certificate-based PSP to one provider. The two host fields give the base URLs of
 * production and homologation. The token is obtained by posting a form with the client id, secret,
 * scopes and root certificate. A response hook turns 200 answers to PUT /pix and POST /cob into
 * 201.
 */
#include "collections/pix/PSPAilos.h"

#include "collections/pix/PixUtil.h"

using zedmar::pix::httpsHost;

TZERuPSPAilos::TZERuPSPAilos()
{
    QuandoReceberRespostaEndPoint = [](const QString& endpoint, const QString&, const QString& method, int& code, QByteArray&) {
        const QString m = method.toUpper();
        // The method is compared upper-cased; the endpoint must match exactly as passed, with no
        // path parameters appended.
        if (((m == u"PUT" && endpoint == u"/pix") || (m == u"POST" && endpoint == u"/cob")) && code == 200)
            code = 201;
    };
    // The qualified call makes explicit which version runs during construction.
    TZERuPSPAilos::ClearPSP();
}

QString TZERuPSPAilos::ObterURLAmbiente(TZERuPixCDAmbiente ambiente)
{
    if (ambiente == ambProducao)
        return httpsHost(HostProducao) + QStringLiteral("/ailos/pix-cobranca/api/v1");
    return httpsHost(HostHomologacao) + QStringLiteral("/qa/ailos/pix-cobranca/api/v1");
}

QString TZERuPSPAilos::TokenURL(TZERuPixCDAmbiente ambiente)
{
    return ObterURLAmbiente(ambiente) + QStringLiteral("/client/connect/token");
}

void TZERuPSPAilos::ClearPSP()
{
    TZERuPSPCertificate::ClearPSP();
    RootCrt.clear();
}

void TZERuPSPAilos::Authenticate()
{
    // The previous request's body and headers are cleared before the token form is built.
    // `ReadTokenAnswer` stores the token or raises.
    LimparHTTP();
    CheckPixCDAssigned();
    TZERuQueryParams form;
    form.SetValue(QStringLiteral("client_id"), ClientID());
    form.SetValue(QStringLiteral("client_secret"), ClientSecret());
    form.SetValue(QStringLiteral("scope"), JoinScopes(Scopes));
    form.SetValue(QStringLiteral("cacert"), RootCrt);
    Http().body = form.AsURL().toUtf8();
    Http().contentType = "application/x-www-form-urlencoded";
    const QString url = TokenURL(ZERuPixCD()->Ambiente);
    QByteArray body;
    int code = 0;
    TransmitirHttp(QStringLiteral("POST"), url, body, code);
    ReadTokenAnswer(QStringLiteral("POST"), url, code, body);
}
