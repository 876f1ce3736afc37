#pragma once
// A loopback HTTPS peer for tests: TLS from a test certificate authority, a client
// certificate demanded and checked, one handler call per request. It plays any remote
// service (PIX provider, tax authority) by answering per method and path.

#include "platform/net/TestCertificateAuthority.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace zedmar::test {

struct TestHttpRequest {
    QByteArray method;
    QByteArray path;  ///< without the query, still percent-encoded
    QByteArray query; ///< the text after "?", empty when none
    QList<QByteArray> headerLines;
    QByteArray body;
    QString clientCommonName;        ///< subject CN of the client certificate, empty when none
    QByteArray clientCertificateDer; ///< the client certificate itself, empty when none
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
};

struct TestHttpResponse {
    int status = 200;
    QByteArray reason; ///< empty: a standard phrase for the status
    QList<QByteArray> headers;
    QByteArray body;
    bool gzip = false; ///< compress the body and announce "Content-Encoding: gzip"
    static TestHttpResponse json(int status, const QByteArray& body);
};

using TestHttpHandler = std::function<TestHttpResponse(const TestHttpRequest&)>;

class TestHttpsServer {
public:
    struct Options {
        bool requireClientCertificate = true;
        /// Highest TLS version offered (e.g. TLS1_1_VERSION); 0 offers every version.
        int maxTlsVersion = 0;
        /// Names written in the server certificate.
        QStringList names{QStringLiteral("127.0.0.1"), QStringLiteral("localhost")};
        /// Further authorities (PEM) whose client certificates are trusted besides the test
        /// authority's, e.g. the one that issues ICP-Brasil-shaped A1 certificates.
        QList<QByteArray> extraClientAuthorities;
    };

    TestHttpsServer(const TestCertificateAuthority& ca, TestHttpHandler handler);
    TestHttpsServer(const TestCertificateAuthority& ca, TestHttpHandler handler, const Options& options);
    ~TestHttpsServer();
    TestHttpsServer(const TestHttpsServer&) = delete;
    TestHttpsServer& operator=(const TestHttpsServer&) = delete;

    quint16 port() const;
    /// "https://<host>:<port>".
    QString baseUrl(const QString& host = QStringLiteral("127.0.0.1")) const;
    void setHandler(TestHttpHandler handler);
    /// Every request answered so far, in arrival order.
    QList<TestHttpRequest> requests() const;
    void clearRequests();
    /// Connections whose TLS handshake failed (no or untrusted client certificate, old TLS).
    int failedHandshakes() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

/// A plain HTTP proxy on loopback that serves CONNECT tunnels to loopback targets and records
/// the Proxy-Authorization it was given.
class TestConnectProxy {
public:
    TestConnectProxy();
    ~TestConnectProxy();
    quint16 port() const;
    QList<QByteArray> connectLines() const;        ///< e.g. "CONNECT 127.0.0.1:4433 HTTP/1.1"
    QList<QByteArray> proxyAuthorizations() const; ///< raw header values received

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace zedmar::test
