#pragma once
// Client certificate material loaded through OpenSSL from any of the forms a caller may hold
// (PKCS#12, PEM or DER, bytes or file), ready to be installed into a TLS context.

#include "platform/net/HttpClient.h"

#include <QByteArray>
#include <QString>
#include <memory>

typedef struct ssl_ctx_st SSL_CTX;

namespace zedmar {

class TlsCredentials {
public:
    TlsCredentials();
    ~TlsCredentials();
    TlsCredentials(const TlsCredentials&) = delete;
    TlsCredentials& operator=(const TlsCredentials&) = delete;

    /// Loads the certificate and key; false with `error()` set when something is unreadable,
    /// the password is wrong or the key does not belong to the certificate.
    bool load(const HttpClientCertificate& source);
    bool isEmpty() const;
    QString error() const { return error_; }
    /// Installs certificate, key and chain into `ctx`.
    bool install(SSL_CTX* ctx) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    QString error_;
};

} // namespace zedmar
