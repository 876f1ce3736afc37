#pragma once
// The program's HTTP transport on libcurl. Every exchange is HTTPS with TLS 1.2 or newer and
// with the server's certificate and host name verified; nothing a caller sets can turn that
// off. A log hook sees requests and results with credentials masked, never bodies.

#include "platform/net/HttpClient.h"

namespace zedmar {

class CurlHttpTransport : public HttpTransport {
public:
    CurlHttpTransport();

    /// Trusted authorities used when a request names none (PEM bytes or a file); without
    /// either the system's store applies.
    void setDefaultCaData(const QByteArray& pem) { defaultCaData_ = pem; }
    void setDefaultCaFile(const QString& path) { defaultCaFile_ = path; }
    void setLogHook(HttpLogHook hook) { log_ = std::move(hook); }

    HttpResponse perform(const HttpRequest& request) override;

private:
    QByteArray defaultCaData_;
    QString defaultCaFile_;
    HttpLogHook log_;
};

} // namespace zedmar
