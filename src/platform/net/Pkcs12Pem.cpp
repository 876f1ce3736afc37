/*
 * Parses a PFX with OpenSSL and writes its key and certificate as PEM through pemOf, which
 * collects whatever a writer puts into a memory BIO. Each exit path frees the parsed objects. The
 * OpenSSL error queue is cleared before and after, so stale errors do not surface in later calls.
 */
#include "platform/net/Pkcs12Pem.h"

#include <openssl/buffer.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

namespace zedmar {

namespace {

// The result is empty unless the writer returns 1, so callers treat an empty result as failure.
template <typename Write>
QByteArray pemOf(Write write)
{
    BIO* bio = BIO_new(BIO_s_mem());
    QByteArray out;
    if (write(bio) == 1) {
        BUF_MEM* mem = nullptr;
        BIO_get_mem_ptr(bio, &mem);
        out = QByteArray(mem->data, int(mem->length));
    }
    BIO_free(bio);
    return out;
}

} // namespace

bool pkcs12ToPem(const QByteArray& pfx, const QString& password, PemPair& out, QString& error)
{
    ERR_clear_error();
    BIO* bio = BIO_new_mem_buf(pfx.constData(), int(pfx.size()));
    PKCS12* p12 = d2i_PKCS12_bio(bio, nullptr);
    BIO_free(bio);
    if (!p12) {
        error = QStringLiteral("Certificado PFX inválido");
        ERR_clear_error();
        return false;
    }
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    STACK_OF(X509)* chain = nullptr;
    const QByteArray pass = password.toUtf8();
    // A PFX that parses but lacks a key or a certificate still fails. Chain certificates are read
    // only so they can be freed.
    const bool parsed = PKCS12_parse(p12, pass.constData(), &key, &cert, &chain) == 1;
    PKCS12_free(p12);
    bool ok = false;
    if (!parsed || !key || !cert) {
        error = QStringLiteral("Senha do certificado PFX incorreta ou certificado inválido");
    } else {
        // With no cipher and no password, the key is written unencrypted.
        out.privateKey = pemOf([key](BIO* b) { return PEM_write_bio_PrivateKey(b, key, nullptr, nullptr, 0, nullptr, nullptr); });
        out.certificate = pemOf([cert](BIO* b) { return PEM_write_bio_X509(b, cert); });
        ok = !out.privateKey.isEmpty() && !out.certificate.isEmpty();
        if (!ok)
            error = QStringLiteral("Não foi possível converter o certificado PFX");
    }
    EVP_PKEY_free(key);
    X509_free(cert);
    sk_X509_pop_free(chain, X509_free);
    ERR_clear_error();
    return ok;
}

} // namespace zedmar
