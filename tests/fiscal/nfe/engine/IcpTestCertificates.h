#pragma once
// A certificate authority made at test time that issues A1 certificates shaped like the
// ICP-Brasil ones: subject common name "NAME:CNPJ" and the CNPJ (or the holder's CPF) in an
// other-name of the subject alternative names.

#include <QByteArray>
#include <QString>

namespace zedmar::test {

struct A1Options {
    QString commonName = QStringLiteral("EMPRESA TESTE LTDA:11222333000181");
    QString cnpj = QStringLiteral("11222333000181"); ///< other-name 2.16.76.1.3.3; empty: none
    QString holderCpf;                               ///< other-name 2.16.76.1.3.1 (birth date + CPF)
    int validDays = 365;
    long serial = 0x0A1B2C3D;
    bool legacyCiphers = false; ///< RC2/3DES bundle, as older exports write
};

class IcpTestAuthority {
public:
    IcpTestAuthority();
    ~IcpTestAuthority();
    IcpTestAuthority(const IcpTestAuthority&) = delete;
    IcpTestAuthority& operator=(const IcpTestAuthority&) = delete;

    QByteArray caCertificatePem() const { return caPem_; }
    /// PKCS#12 bundle of a new RSA key and its certificate, protected by `password`.
    QByteArray issueA1(const QString& password, const A1Options& options = {}) const;
    /// The certificate of the last bundle issued, PEM.
    QByteArray lastCertificatePem() const { return lastPem_; }

private:
    void* caKey_ = nullptr;
    void* caCert_ = nullptr;
    QByteArray caPem_;
    mutable QByteArray lastPem_;
};

} // namespace zedmar::test
