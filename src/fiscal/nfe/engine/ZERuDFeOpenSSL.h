#pragma once
// Certificate and crypto back-end on OpenSSL: works from PKCS#12 bytes only (file, bytes or
// download); no certificate store.

#include "fiscal/nfe/engine/ZERuDFeSSL.h"

typedef struct evp_pkey_st EVP_PKEY;
typedef struct x509_st X509;

/// Makes old PKCS#12 ciphers (RC2, 3DES of older exports) readable: the legacy provider is
/// loaded beside the default one, once per process.
void EnsureOpenSSLProviders();
/// The calling thread's OpenSSL error queue as text, one error a line ("\r\n"); emptied.
QString OpenSSLErrorText();

class TDFeOpenSSL : public TDFeSSLCryptClass {
public:
    explicit TDFeOpenSSL(TDFeSSL* owner);
    ~TDFeOpenSSL() override;

    QString ClassName() const override { return QStringLiteral("TDFeOpenSSL"); }
    void* GetCertContext() override;
    void CarregarCertificadoDeDadosPFX() override;
    void Clear() override;
    QString GetVersion() override;
    QByteArray CalcHash(QIODevice* stream, TSSLDgst digest, bool sign) override;
    bool ValidarHash(QIODevice* stream, TSSLDgst digest, bool sign, const QByteArray& hash) override;
    void UnloadCertificate() override;
    bool CarregarCertificadoPublico(const QString& derBase64) override;

    /// The version as four dotted parts (from the library's number), and whether it is below
    /// 1.1.0.
    QString VersionText();
    bool OldLibrary();
    /// Formats a library version number the way VersionText() does (9 hexadecimal digits in
    /// parts 2, 2, 2 and the rest).
    static QString FormatVersionNumber(unsigned long number);
    /// Compares dotted versions part by part: negative, zero or positive.
    static int CompareVersions(const QString& a, const QString& b);
    /// The certificate's validity time as local time; a two-digit year takes the current
    /// century.
    static QDateTime CertTimeToLocal(const QByteArray& asn1Text, bool utcTime);

    EVP_PKEY* PrivateKey() const { return key_; }
    X509* Certificate() const { return cert_; }

protected:
    bool LoadPFXData(const QByteArray& pfx);
    void FillCertificateData(TDadosCertificado& data) const;
    void FreeKeys();
    EVP_PKEY* key_ = nullptr;
    X509* cert_ = nullptr;

private:
    void ComputeVersion();
    QString version_;
    bool old_ = false;
};
