/*
 * Holds a client certificate, its private key and any chain in an Impl that owns the OpenSSL
 * objects and frees them when destroyed. load fills a fresh Impl from the source, preferring a PFX
 * over separate certificate and key, and reports problems through error_. install later adds the
 * loaded objects to an SSL_CTX. The OpenSSL error queue is cleared after reads, so one failure
 * does not surface in the next call.
 */
#include "platform/net/TlsCredentials.h"

#include <QFile>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace zedmar {

struct TlsCredentials::Impl {
    X509* cert = nullptr;
    EVP_PKEY* key = nullptr;
    // Extra certificates sent after the leaf; this stays null when there are none.
    STACK_OF(X509) * chain = nullptr;
    ~Impl()
    {
        X509_free(cert);
        EVP_PKEY_free(key);
        sk_X509_pop_free(chain, X509_free);
    }
};

namespace {

// Takes the oldest queued error and empties the queue. An empty queue gives an empty string, so
// the caller's message then ends after its colon.
QString openSslError()
{
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0)
        return {};
    char buf[256];
    ERR_error_string_n(code, buf, sizeof buf);
    return QString::fromLatin1(buf);
}

bool readFile(const QString& path, QByteArray& out, QString& error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Arquivo não encontrado: %1").arg(path);
        return false;
    }
    out = f.readAll();
    return true;
}

// Any data containing a PEM begin marker is read as PEM; everything else is read as DER.
bool isPem(const QByteArray& data) { return data.contains("-----BEGIN"); }

// Copies the password, cut to the buffer size, and returns the number of bytes copied.
int passwordCallback(char* buf, int size, int, void* userdata)
{
    const QByteArray* pass = static_cast<const QByteArray*>(userdata);
    const int n = std::min<int>(size, int(pass->size()));
    memcpy(buf, pass->constData(), size_t(n));
    return n;
}

X509* readCertificate(const QByteArray& data)
{
    BIO* bio = BIO_new_mem_buf(data.constData(), int(data.size()));
    X509* cert = isPem(data) ? PEM_read_bio_X509(bio, nullptr, nullptr, nullptr) : d2i_X509_bio(bio, nullptr);
    BIO_free(bio);
    return cert;
}

EVP_PKEY* readKey(const QByteArray& data, const QByteArray& password)
{
    if (!isPem(data)) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(data.constData());
        // d2i_AutoPrivateKey detects the key type from the DER itself; a DER key is read without a
        // password.
        return d2i_AutoPrivateKey(nullptr, &p, long(data.size()));
    }
    BIO* bio = BIO_new_mem_buf(data.constData(), int(data.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, passwordCallback, const_cast<QByteArray*>(&password));
    BIO_free(bio);
    return key;
}

} // namespace

TlsCredentials::TlsCredentials() : d(std::make_unique<Impl>()) {}
TlsCredentials::~TlsCredentials() = default;

bool TlsCredentials::isEmpty() const { return !d->cert && !d->key; }

bool TlsCredentials::load(const HttpClientCertificate& source)
{
    // Replaces any earlier material first, so each load starts from an empty Impl.
    d = std::make_unique<Impl>();
    error_.clear();
    ERR_clear_error();
    // When a PFX is present, the separate certificate and key fields are ignored.
    if (source.hasPfx()) {
        QByteArray pfx = source.pfxData;
        // Bytes take precedence over a file name when both are given.
        if (pfx.isEmpty() && !readFile(source.pfxFile, pfx, error_))
            return false;
        BIO* bio = BIO_new_mem_buf(pfx.constData(), int(pfx.size()));
        PKCS12* p12 = d2i_PKCS12_bio(bio, nullptr);
        BIO_free(bio);
        if (!p12) {
            error_ = QStringLiteral("Certificado PFX inválido");
            ERR_clear_error();
            return false;
        }
        const QByteArray pass = source.pfxPassword.toUtf8();
        // PKCS12_parse writes straight into Impl, which frees whatever it produced even when this
        // load fails.
        const bool parsed = PKCS12_parse(p12, pass.constData(), &d->key, &d->cert, &d->chain) == 1;
        PKCS12_free(p12);
        if (!parsed || !d->cert || !d->key) {
            error_ = QStringLiteral("Senha do certificado PFX incorreta ou certificado inválido");
            ERR_clear_error();
            return false;
        }
        return true;
    }
    if (source.hasCertificate()) {
        QByteArray data = source.certificateData;
        if (data.isEmpty() && !readFile(source.certificateFile, data, error_))
            return false;
        d->cert = readCertificate(data);
        if (!d->cert) {
            error_ = QStringLiteral("Certificado do cliente inválido: %1").arg(openSslError());
            return false;
        }
        // The first certificate is read again and discarded only to move the BIO past it.
        if (isPem(data)) {
            // Intermediate certificates that follow the first one are sent as the chain.
            BIO* bio = BIO_new_mem_buf(data.constData(), int(data.size()));
            X509_free(PEM_read_bio_X509(bio, nullptr, nullptr, nullptr));
            while (X509* extra = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
                if (!d->chain)
                    d->chain = sk_X509_new_null();
                sk_X509_push(d->chain, extra);
            }
            BIO_free(bio);
            // Reading past the last certificate leaves an end-of-data error on the queue, so the
            // queue is cleared here.
            ERR_clear_error();
        }
    }
    // A certificate without a key, or a key without a certificate, still loads; the pair check
    // below runs only when both are present.
    if (source.hasPrivateKey()) {
        QByteArray data = source.privateKeyData;
        if (data.isEmpty() && !readFile(source.privateKeyFile, data, error_))
            return false;
        d->key = readKey(data, source.privateKeyPassword.toUtf8());
        if (!d->key) {
            error_ = QStringLiteral("Chave privada inválida: %1").arg(openSslError());
            return false;
        }
    }
    if (d->cert && d->key && X509_check_private_key(d->cert, d->key) != 1) {
        error_ = QStringLiteral("A chave privada não corresponde ao certificado");
        ERR_clear_error();
        return false;
    }
    return true;
}

bool TlsCredentials::install(SSL_CTX* ctx) const
{
    // Missing parts are skipped, so an empty Impl installs nothing and reports success.
    if (d->cert && SSL_CTX_use_certificate(ctx, d->cert) != 1)
        return false;
    if (d->key && SSL_CTX_use_PrivateKey(ctx, d->key) != 1)
        return false;
    if (d->chain) {
        for (int i = 0; i < sk_X509_num(d->chain); ++i) {
            X509* c = sk_X509_value(d->chain, i);
            // SSL_CTX_add_extra_chain_cert takes ownership on success, so the extra reference
            // keeps Impl's own copy valid. On failure that reference is released here.
            X509_up_ref(c);
            if (SSL_CTX_add_extra_chain_cert(ctx, c) != 1) {
                X509_free(c);
                return false;
            }
        }
    }
    return true;
}

} // namespace zedmar
