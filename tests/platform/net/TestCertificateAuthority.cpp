/*
 * Builds a throwaway certificate authority with OpenSSL and issues leaf certificates from it. The
 * constructor makes a P-256 key and a self-signed CA certificate, and keeps both as opaque
 * pointers that the destructor frees. issue makes a new key for each leaf and signs the leaf with
 * the CA key. It returns the result only as PEM and DER bytes and frees every OpenSSL object
 * first. toPkcs12 parses those PEM bytes back to build a password-protected bundle.
 */
#include "platform/net/TestCertificateAuthority.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <atomic>
#include <stdexcept>

namespace zedmar::test {

namespace {

EVP_PKEY* newKey(bool rsa)
{
    // false gives a P-256 EC key and true a 2048-bit RSA key; a null result throws, so callers
    // never get a null key.
    EVP_PKEY* key = rsa ? EVP_RSA_gen(2048) : EVP_EC_gen("P-256");
    if (!key)
        throw std::runtime_error("key generation failed");
    return key;
}

QByteArray bioText(BIO* bio)
{
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    QByteArray out(data, n);
    BIO_free(bio);
    return out;
}

void addExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        throw std::runtime_error("bad certificate extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

X509* newCertificate(EVP_PKEY* key, const QString& cn)
{
    // One counter is shared by every authority in the process, so each certificate gets a distinct
    // serial: the first gets 1000, the next 1001, and so on.
    static std::atomic<long> serial{1000};
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++);
    // Valid from one hour in the past, which tolerates small clock differences, until 7 * 24 *
    // 3600 = 604800 seconds (seven days) ahead.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 7L * 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    const QByteArray cnUtf8 = cn.toUtf8();
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("Zedmar Testes"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cnUtf8.constData()), -1, -1, 0);
    return cert;
}

} // namespace

QByteArray TestKeyPair::toPkcs12(const QString& password) const
{
    BIO* cb = BIO_new_mem_buf(certificatePem.constData(), int(certificatePem.size()));
    X509* cert = PEM_read_bio_X509(cb, nullptr, nullptr, nullptr);
    BIO_free(cb);
    BIO* kb = BIO_new_mem_buf(privateKeyPem.constData(), int(privateKeyPem.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(kb, nullptr, nullptr, nullptr);
    BIO_free(kb);
    const QByteArray pass = password.toUtf8();
    PKCS12* p12 = PKCS12_create(pass.constData(), "zedmar", key, cert, nullptr, 0, 0, 0, 0, 0);
    BIO* out = BIO_new(BIO_s_mem());
    i2d_PKCS12_bio(out, p12);
    PKCS12_free(p12);
    X509_free(cert);
    EVP_PKEY_free(key);
    return bioText(out);
}

TestCertificateAuthority::TestCertificateAuthority(const QString& commonName)
{
    EVP_PKEY* key = newKey(false);
    X509* cert = newCertificate(key, commonName);
    X509_set_issuer_name(cert, X509_get_subject_name(cert));
    addExtension(cert, cert, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert, cert, NID_key_usage, "critical,keyCertSign,cRLSign");
    // This subject key identifier is what "keyid:always" copies into each leaf's authority key
    // identifier in issue, so it must exist before any leaf is issued.
    addExtension(cert, cert, NID_subject_key_identifier, "hash");
    X509_sign(cert, key, EVP_sha256());
    caKey_ = key;
    caCert_ = cert;
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    caPem_ = bioText(bio);
}

TestCertificateAuthority::~TestCertificateAuthority()
{
    EVP_PKEY_free(static_cast<EVP_PKEY*>(caKey_));
    X509_free(static_cast<X509*>(caCert_));
}

TestKeyPair TestCertificateAuthority::issueServer(const QStringList& names) const
{
    return issue(names.value(0, QStringLiteral("localhost")), names, true, false);
}

TestKeyPair TestCertificateAuthority::issueClient(const QString& commonName, bool rsa) const
{
    // Has no alternative names and a clientAuth extended key usage, so the certificate only fits
    // the client side of mutual TLS.
    return issue(commonName, {}, false, rsa);
}

TestKeyPair TestCertificateAuthority::issue(const QString& cn, const QStringList& names, bool server, bool rsa) const
{
    X509* ca = static_cast<X509*>(caCert_);
    EVP_PKEY* key = newKey(rsa);
    X509* cert = newCertificate(key, cn);
    X509_set_issuer_name(cert, X509_get_subject_name(ca));
    addExtension(cert, ca, NID_basic_constraints, "critical,CA:FALSE");
    addExtension(cert, ca, NID_ext_key_usage, server ? "serverAuth" : "clientAuth");
    addExtension(cert, ca, NID_authority_key_identifier, "keyid:always");
    if (!names.isEmpty()) {
        QStringList san;
        for (const QString& n : names) {
            unsigned char addr[16];
            // A name that parses as an IPv4 or IPv6 address becomes an IP entry, and anything else
            // a DNS entry: "::1" gives IP:::1 and "localhost" gives DNS:localhost.
            const bool ip = inet_pton(AF_INET, n.toLatin1().constData(), addr) == 1
                            || inet_pton(AF_INET6, n.toLatin1().constData(), addr) == 1;
            san << (ip ? QStringLiteral("IP:") : QStringLiteral("DNS:")) + n;
        }
        addExtension(cert, ca, NID_subject_alt_name, san.join(u',').toUtf8().constData());
    }
    // Signed with the CA key, not the leaf key, so the leaf chains to the CA certificate.
    X509_sign(cert, static_cast<EVP_PKEY*>(caKey_), EVP_sha256());

    TestKeyPair pair;
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    pair.certificatePem = bioText(bio);
    bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    pair.privateKeyPem = bioText(bio);
    bio = BIO_new(BIO_s_mem());
    i2d_X509_bio(bio, cert);
    pair.certificateDer = bioText(bio);
    bio = BIO_new(BIO_s_mem());
    i2d_PrivateKey_bio(bio, key);
    pair.privateKeyDer = bioText(bio);
    X509_free(cert);
    EVP_PKEY_free(key);
    return pair;
}

} // namespace zedmar::test
