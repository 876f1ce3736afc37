#pragma once
// The certificate-store back-end. There is no Windows store here: PFX bytes are read with
// OpenSSL and reported with this back-end's texts; store, serial-number and token sources are
// refused as not supported.

#include "fiscal/nfe/engine/ZERuDFeOpenSSL.h"

class TDFeWinCrypt : public TDFeOpenSSL {
public:
    explicit TDFeWinCrypt(TDFeSSL* owner);

    QString ClassName() const override { return QStringLiteral("TDFeWinCrypt"); }
    void CarregarCertificadoDeDadosPFX() override;
    void CarregarCertificadoDeNumeroSerie() override;
    QString GetVersion() override;
    QByteArray CalcHash(QIODevice* stream, TSSLDgst digest, bool sign) override;
    bool ValidarHash(QIODevice* stream, TSSLDgst digest, bool sign, const QByteArray& hash) override;
    QString SelecionarCertificado() override;
    void LerCertificadosStore() override;
};
