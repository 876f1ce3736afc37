#pragma once
// The Ailos provider: OAuth client credentials with the root certificate in the token form,
// and creation answers 200 taken as 201.

#include "collections/pix/PixCD.h"

class TZERuPSPAilos : public TZERuPSPCertificate {
public:
    TZERuPSPAilos();

    /// Root certificate, sent as the form field "cacert" of the token request.
    QString RootCrt;
    /// Hosts of the deployment ("https://host[:port]"); the paths are fixed.
    QString HostProducao = QStringLiteral("https://apiendpoint.ailos.coop.br");
    QString HostHomologacao = QStringLiteral("https://apiendpointhml.ailos.coop.br");

    QString ObterURLAmbiente(TZERuPixCDAmbiente ambiente) override;
    QString TokenURL(TZERuPixCDAmbiente ambiente);
    void ClearPSP() override;
    void Authenticate() override;
};
