#pragma once
// The Sicoob provider: OAuth client credentials in production, a fixed sandbox token
// elsewhere, the client id as a header, and "brcode" answers renamed to "pixCopiaECola".

#include "collections/pix/PixCD.h"
#include "collections/pix/PixSchemaBase.h"

class TZERuPSPSicoob : public TZERuPSPCertificate {
public:
    TZERuPSPSicoob();

    TZERuPIXAPIVersion APIVersion = ver262;
    QString TokenSandbox;
    /// Sent as the query parameter "status_code" when set.
    QString SandboxStatusCode;
    /// Hosts of the deployment ("https://host[:port]"); the paths are fixed.
    QString HostProducao = QStringLiteral("https://api.sicoob.com.br");
    QString HostSandbox = QStringLiteral("https://sandbox.sicoob.com.br");
    QString HostAutenticacao = QStringLiteral("https://auth.sicoob.com.br");

    QString ObterURLAmbiente(TZERuPixCDAmbiente ambiente) override;
    QString TokenURL() const;
    void ConfigurarHeaders(const QString& method, const QString& url) override;
    void ConfigureQueryParameters(const QString& method, const QString& endpoint) override;
    void ClearPSP() override;
    void Authenticate() override;
};
