#pragma once
// A certificate authority made at test time, which issues server certificates for the
// loopback peers and client certificates for mutual TLS.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zedmar::test {

struct TestKeyPair {
    QByteArray certificatePem;
    QByteArray privateKeyPem; ///< PKCS#8 PEM
    QByteArray certificateDer;
    QByteArray privateKeyDer;
    /// PKCS#12 bundle of certificate and key protected by `password`.
    QByteArray toPkcs12(const QString& password) const;
};

class TestCertificateAuthority {
public:
    explicit TestCertificateAuthority(const QString& commonName = QStringLiteral("Zedmar Test CA"));
    ~TestCertificateAuthority();
    TestCertificateAuthority(const TestCertificateAuthority&) = delete;
    TestCertificateAuthority& operator=(const TestCertificateAuthority&) = delete;

    QByteArray caCertificatePem() const { return caPem_; }
    /// Server certificate whose subject alternative names are `names` (IP addresses or DNS
    /// names, e.g. "127.0.0.1", "localhost").
    TestKeyPair issueServer(const QStringList& names) const;
    /// Client certificate with the common name `commonName`; `rsa` chooses an RSA key
    /// (otherwise a P-256 key).
    TestKeyPair issueClient(const QString& commonName, bool rsa = false) const;

private:
    TestKeyPair issue(const QString& cn, const QStringList& names, bool server, bool rsa) const;
    void* caKey_ = nullptr;  // EVP_PKEY*
    void* caCert_ = nullptr; // X509*
    QByteArray caPem_;
};

} // namespace zedmar::test
