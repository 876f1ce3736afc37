#pragma once
// The libcurl set-up that every exchange of the program shares (HTTPS, SOAP, SMTP): one easy
// handle with the server's certificate and host name always verified, TLS 1.2 or newer unless
// a caller pins an older version, the trusted authorities, a client certificate installed into
// each TLS context, time-outs, an abort flag and the library's error text. Used by the
// transports of zedmar_net only; callers see HttpRequest and the mail component.

#include "platform/net/HttpClient.h"
#include "platform/net/TlsCredentials.h"

#include <curl/curl.h>

namespace zedmar::curl {

class EasyHandle {
public:
    EasyHandle();
    ~EasyHandle();
    EasyHandle(const EasyHandle&) = delete;
    EasyHandle& operator=(const EasyHandle&) = delete;

    CURL* get() const { return curl_; }
    bool valid() const { return curl_ != nullptr; }

    /// Verification of peer and host name (never off), the TLS versions, the authorities
    /// (PEM bytes, else a file, else the system's store) and the client certificate. False
    /// with `error` set when the client certificate cannot be read.
    bool setTls(HttpTlsVersion version, const QByteArray& caData, const QString& caFile,
                const HttpClientCertificate& clientCertificate, QString& error);
    /// 0 leaves a limit out.
    void setTimeouts(int connectMs, int totalMs);
    /// The exchange stops (and fails) once `*abort` turns true.
    void setAbortFlag(const std::atomic<bool>* abort);

    CURLcode perform();
    /// The library's description of the last failure.
    QString errorText(CURLcode rc) const;

private:
    static int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    static CURLcode onSslContext(CURL*, void* sslctx, void* user);

    CURL* curl_ = nullptr;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
    TlsCredentials credentials_;
    bool hasCredentials_ = false;
    QByteArray caData_;
    QByteArray caFile_;
    curl_blob caBlob_{};
    const std::atomic<bool>* abort_ = nullptr;
};

} // namespace zedmar::curl
