/*
 * Builds a self-signed RSA certificate authority in memory and issues end-entity certificates from
 * it, each returned as a DER-encoded PKCS#12 bundle. The constructor creates the CA key and
 * certificate once and holds them as opaque pointers until the destructor frees them. issueA1
 * reads both to sign each new certificate and records that certificate's PEM for
 * lastCertificatePem. The anonymous helpers fill subject names, add X509v3 extensions from
 * configuration text and turn a certificate into PEM.
 */
#include "IcpTestCertificates.h"

#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdexcept>

namespace zedmar::test {

namespace {

// Builds the extension from its configuration text, with issuer and subject set as context so
// values such as "hash" can be worked out. Unknown or malformed text throws; the local extension
// is freed once it has been added.
void addExt(X509* cert, X509* issuer, int nid, const QByteArray& value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.constData());
    if (!ext)
        throw std::runtime_error("bad extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// Copies the memory BIO's n bytes into the QByteArray before BIO_free releases the buffer they
// live in.
QByteArray pem(X509* cert)
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    QByteArray out(data, n);
    BIO_free(bio);
    return out;
}

void setName(X509_NAME* name, const QString& cn, bool authority)
{
    // Entries are added in call order. The authority gets C, O and CN, while issued certificates
    // also get the OU entry.
    X509_NAME_add_entry_by_txt(name, "C", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("BR"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("ICP-Brasil Teste"), -1, -1, 0);
    if (!authority)
        X509_NAME_add_entry_by_txt(name, "OU", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("Certificado PJ A1"), -1, -1, 0);
    const QByteArray utf8 = cn.toUtf8();
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(utf8.constData()), -1, -1, 0);
}

} // namespace

IcpTestAuthority::IcpTestAuthority()
{
    EVP_PKEY* key = EVP_RSA_gen(2048);
    X509* cert = X509_new();
    // The version field counts from zero, so 2 marks an X.509 v3 certificate, which the extensions
    // below need.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Starting validity an hour back makes the certificate valid at once, even for checks made
    // right after it is issued.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3650L * 24 * 3600);
    X509_set_pubkey(cert, key);
    setName(X509_get_subject_name(cert), QStringLiteral("AC TESTE RFB v5"), true);
    // Issuer equal to subject makes the CA self-signed; the same cert is passed as both issuer and
    // subject to addExt.
    X509_set_issuer_name(cert, X509_get_subject_name(cert));
    addExt(cert, cert, NID_basic_constraints, "critical,CA:TRUE");
    addExt(cert, cert, NID_key_usage, "critical,keyCertSign,cRLSign");
    addExt(cert, cert, NID_subject_key_identifier, "hash");
    // Signing comes last because the signature covers every field and extension set above.
    X509_sign(cert, key, EVP_sha256());
    caKey_ = key;
    caCert_ = cert;
    caPem_ = pem(cert);
}

IcpTestAuthority::~IcpTestAuthority()
{
    EVP_PKEY_free(static_cast<EVP_PKEY*>(caKey_));
    X509_free(static_cast<X509*>(caCert_));
}

QByteArray IcpTestAuthority::issueA1(const QString& password, const A1Options& o) const
{
    X509* ca = static_cast<X509*>(caCert_);
    EVP_PKEY* key = EVP_RSA_gen(2048);
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    // The serial comes from the options, so bundles issued with default options all share
    // 0x0A1B2C3D.
    ASN1_INTEGER_set(X509_get_serialNumber(cert), o.serial);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    // Days become seconds in long, e.g. 365 gives 31,536,000. A negative validDays puts notAfter
    // in the past.
    X509_gmtime_adj(X509_getm_notAfter(cert), long(o.validDays) * 24 * 3600);
    X509_set_pubkey(cert, key);
    setName(X509_get_subject_name(cert), o.commonName, false);
    X509_set_issuer_name(cert, X509_get_subject_name(ca));
    addExt(cert, ca, NID_basic_constraints, "critical,CA:FALSE");
    addExt(cert, ca, NID_key_usage, "critical,digitalSignature,nonRepudiation,keyEncipherment");
    addExt(cert, ca, NID_ext_key_usage, "clientAuth,emailProtection");
    // Other-names are joined by commas, e.g. with both set:
    // "otherName:2.16.76.1.3.3;OCTETSTRING:11222333000181,otherName:2.16.76.1.3.1;...". With cnpj
    // and holderCpf both empty, no alternative-names extension is added.
    QByteArray san;
    if (!o.cnpj.isEmpty())
        san += "otherName:2.16.76.1.3.3;OCTETSTRING:" + o.cnpj.toLatin1();
    if (!o.holderCpf.isEmpty()) {
        if (!san.isEmpty())
            san += ",";
        san += "otherName:2.16.76.1.3.1;OCTETSTRING:01011980" + o.holderCpf.toLatin1() + "00000000000000000000000";
    }
    if (!san.isEmpty())
        addExt(cert, ca, NID_subject_alt_name, san);
    // The certificate is signed with the CA key, after the alternative names, so the signature
    // covers them.
    X509_sign(cert, static_cast<EVP_PKEY*>(caKey_), EVP_sha256());
    // lastPem_ is mutable, so this const method can record the certificate it just signed.
    lastPem_ = pem(cert);

    if (o.legacyCiphers) {
        // The legacy provider is loaded next to the default one before the RC2/3DES bundle below
        // is built; neither is unloaded here.
        OSSL_PROVIDER_load(nullptr, "default");
        OSSL_PROVIDER_load(nullptr, "legacy");
    }
    const QByteArray pass = password.toUtf8();
    // The legacy branch encrypts the key with 3DES and the certificate with 40-bit RC2, with 2048
    // iterations and a MAC iteration count of 1. The zeros in the other branch leave these choices
    // to PKCS12_create.
    PKCS12* p12 = o.legacyCiphers
                      ? PKCS12_create(pass.constData(), "a1", key, cert, nullptr, NID_pbe_WithSHA1And3_Key_TripleDES_CBC,
                                      NID_pbe_WithSHA1And40BitRC2_CBC, 2048, 1, 0)
                      : PKCS12_create(pass.constData(), "a1", key, cert, nullptr, 0, 0, 0, 0, 0);
    if (!p12)
        throw std::runtime_error("PKCS12_create failed");
    unsigned char* der = nullptr;
    // With der null, i2d_PKCS12 allocates the buffer, which is copied and then released with
    // OPENSSL_free.
    const int len = i2d_PKCS12(p12, &der);
    QByteArray out(reinterpret_cast<const char*>(der), len);
    OPENSSL_free(der);
    PKCS12_free(p12);
    // Only the issued key and certificate are freed; the CA objects stay for later issues.
    X509_free(cert);
    EVP_PKEY_free(key);
    return out;
}

} // namespace zedmar::test
