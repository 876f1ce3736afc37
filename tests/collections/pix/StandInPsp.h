#pragma once
// A PIX provider on loopback for the tests: mutual TLS through the shared HTTPS peer, an
// OAuth token endpoint, and "/cob", "/cobv" and "/pix" answering as a provider does,
// including 401, problem answers and gzip.

#include "platform/net/TestHttpsServer.h"

#include <QMap>
#include <mutex>

namespace zedmar::test {

class StandInPsp {
public:
    struct Settings {
        QByteArray tokenPath;
        QByteArray apiBase;
        QByteArray copyPasteMember = "pixCopiaECola"; ///< Sicoob writes "brcode"
        int createdStatus = 201;                      ///< Ailos answers 200
        int tokenLifetime = 3600;
    };

    StandInPsp(const TestCertificateAuthority& ca, const Settings& settings);

    QString baseUrl() const { return server_.baseUrl(); }
    TestHttpsServer& server() { return server_; }
    int tokenRequests() const;
    QString lastToken() const;
    /// The next API request is refused with 401 whatever its token.
    void refuseNextRequest();
    void setGzip(bool gzip);
    void markPaid(const QString& txid);
    /// Replaces the answer of the token endpoint.
    void setTokenAnswer(int status, const QByteArray& body);
    /// Accepts `token` without a token request (a sandbox token).
    void acceptToken(const QString& token);

private:
    TestHttpResponse handle(const TestHttpRequest& r);
    static TestHttpResponse problem(int status, const QByteArray& title, const QByteArray& detail);

    Settings settings_;
    mutable std::mutex mutex_;
    int tokens_ = 0;
    QString token_;
    bool refuseNext_ = false;
    bool gzip_ = false;
    int tokenStatus_ = 0;
    QByteArray tokenBody_;
    QMap<QString, QByteArray> charges_; ///< txid -> status
    QMap<QString, QByteArray> amounts_;
    TestHttpsServer server_;
};

} // namespace zedmar::test
