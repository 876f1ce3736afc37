/*
 * Provides a loopback HTTPS server and a plain CONNECT proxy for tests. Each runs one background
 * thread that polls its listening socket and serves accepted connections one at a time, to the
 * end. The server's constructor issues a server certificate, sets up an SSL_CTX that trusts the
 * test authority for client certificates, and binds a kernel-chosen loopback port. For each
 * connection the thread does the TLS handshake, captures the client certificate, reads one
 * request, records it, asks the handler for an answer, writes the response and closes. The proxy
 * records each request line, then relays bytes between the client and a loopback port.
 */
#include "platform/net/TestHttpsServer.h"

#include "platform/net/HttpCompression.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace zedmar::test {

namespace {

int listenLoopback(quint16& port)
{
    // A client that drops the connection must not end the test program.
    std::signal(SIGPIPE, SIG_IGN);
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // The port is left at zero so the kernel picks a free one; getsockname reads it back after
    // bind (for example 40123), and tests connect to that.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 16) != 0) {
        close(fd);
        throw std::runtime_error("cannot listen on loopback");
    }
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

void setTimeouts(int fd)
{
    // Ten-second send and receive timeouts. One thread serves every connection in turn, so a
    // silent peer would otherwise block all later ones; on timeout reads fail and the request is
    // dropped.
    timeval tv{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

QByteArray reasonFor(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 407: return "Proxy Authentication Required";
    case 500: return "Internal Server Error";
    // Any status not listed gets the generic phrase "Status"; a non-empty TestHttpResponse::reason
    // replaces it.
    default: return "Status";
    }
}

QByteArray headerValue(const QList<QByteArray>& lines, const QByteArray& name, bool* found = nullptr)
{
    // Returns the trimmed value of the first line whose name matches case-insensitively. Lines
    // with no colon, or that start with one, are skipped. found tells an absent header apart from
    // an empty value.
    for (const QByteArray& line : lines) {
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            if (found)
                *found = true;
            return line.mid(colon + 1).trimmed();
        }
    }
    if (found)
        *found = false;
    return {};
}

// Reads one request head (up to the blank line) and then the body by Content-Length.
template <class ReadFn>
bool readRequest(ReadFn read, TestHttpRequest& req)
{
    QByteArray data;
    char buf[8192];
    int headEnd = -1;
    // Reads until the blank line that ends the head; bytes read past it already belong to the body
    // and are kept below.
    while ((headEnd = data.indexOf("\r\n\r\n")) < 0) {
        const int n = read(buf, int(sizeof buf));
        if (n <= 0)
            return false;
        data.append(buf, n);
    }
    const QList<QByteArray> lines = data.left(headEnd).split('\n');
    const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
    req.method = start.value(0);
    const QByteArray target = start.value(1);
    // The target splits at the first '?': "GET /a?b=1 HTTP/1.1" gives path "/a" and query "b=1".
    const int q = target.indexOf('?');
    req.path = q < 0 ? target : target.left(q);
    req.query = q < 0 ? QByteArray() : target.mid(q + 1);
    for (int i = 1; i < lines.size(); ++i)
        req.headerLines.append(lines[i].trimmed());
    // A missing or non-numeric Content-Length reads as 0, so the body is empty.
    const int length = headerValue(req.headerLines, "Content-Length").toInt();
    req.body = data.mid(headEnd + 4);
    while (req.body.size() < length) {
        const int n = read(buf, int(sizeof buf));
        if (n <= 0)
            return false;
        req.body.append(buf, n);
    }
    // Drops anything read beyond Content-Length, such as a second pipelined request, which is
    // never answered.
    req.body.truncate(length);
    return true;
}

} // namespace

QByteArray TestHttpRequest::header(const QByteArray& name) const { return headerValue(headerLines, name); }

bool TestHttpRequest::hasHeader(const QByteArray& name) const
{
    // Needed because header returns empty both for an absent header and for one sent with an empty
    // value.
    bool found = false;
    headerValue(headerLines, name, &found);
    return found;
}

TestHttpResponse TestHttpResponse::json(int status, const QByteArray& body)
{
    TestHttpResponse r;
    r.status = status;
    r.body = body;
    r.headers.append("Content-Type: application/json");
    return r;
}

struct TestHttpsServer::Impl {
    SSL_CTX* ctx = nullptr;
    int listenFd = -1;
    quint16 port = 0;
    std::atomic<bool> stop{false};
    std::thread thread;
    mutable std::mutex mutex;
    TestHttpHandler handler;
    QList<TestHttpRequest> requests;
    int failedHandshakes = 0;

    void serve(int fd)
    {
        setTimeouts(fd);
        SSL* ssl = SSL_new(ctx);
        SSL_set_fd(ssl, fd);
        // A failed handshake (no or untrusted client certificate, refused protocol) is only
        // counted. The error queue is cleared so that leftover errors do not affect the next
        // connection on this thread.
        if (SSL_accept(ssl) != 1) {
            ERR_clear_error();
            std::lock_guard lock(mutex);
            ++failedHandshakes;
        } else {
            TestHttpRequest req;
            // The get1 call returns a reference this code owns, released once the CN and DER are
            // copied. It is null when the client sent no certificate, which leaves both fields
            // empty.
            if (X509* peer = SSL_get1_peer_certificate(ssl)) {
                char cn[256] = {};
                X509_NAME_get_text_by_NID(X509_get_subject_name(peer), NID_commonName, cn, sizeof cn);
                req.clientCommonName = QString::fromUtf8(cn);
                // The first call, with no output buffer, only measures the DER size; the second
                // writes into the resized array.
                const int derSize = i2d_X509(peer, nullptr);
                if (derSize > 0) {
                    req.clientCertificateDer.resize(derSize);
                    auto* out = reinterpret_cast<unsigned char*>(req.clientCertificateDer.data());
                    i2d_X509(peer, &out);
                }
                X509_free(peer);
            }
            // Only a fully read request is recorded and answered; a timed-out or truncated one
            // gets no response.
            if (readRequest([ssl](char* b, int n) { return SSL_read(ssl, b, n); }, req)) {
                TestHttpHandler h;
                {
                    std::lock_guard lock(mutex);
                    requests.append(req);
                    h = handler;
                }
                // With no handler, every request gets 404 with body "{}".
                TestHttpResponse resp = h ? h(req) : TestHttpResponse::json(404, "{}");
                // Content-Length below is computed from this possibly compressed body, because
                // that is what is sent.
                QByteArray body = resp.gzip ? gzipCompress(resp.body) : resp.body;
                QByteArray out = "HTTP/1.1 " + QByteArray::number(resp.status) + ' '
                                 + (resp.reason.isEmpty() ? reasonFor(resp.status) : resp.reason) + "\r\n";
                for (const QByteArray& h2 : resp.headers)
                    out += h2 + "\r\n";
                if (resp.gzip)
                    out += "Content-Encoding: gzip\r\n";
                // Connection: close matches the single request read per connection; the TLS
                // session is shut down right after.
                out += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
                SSL_write(ssl, out.constData(), int(out.size()));
            }
            SSL_shutdown(ssl);
        }
        SSL_free(ssl);
        close(fd);
    }

    void run()
    {
        // The 50 ms poll timeout limits how long stop goes unnoticed while idle; a connection
        // already accepted is served to the end first.
        while (!stop) {
            pollfd p{listenFd, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            const int fd = accept(listenFd, nullptr, nullptr);
            if (fd >= 0)
                serve(fd);
        }
    }
};

TestHttpsServer::TestHttpsServer(const TestCertificateAuthority& ca, TestHttpHandler handler)
    : TestHttpsServer(ca, std::move(handler), Options{})
{
}

TestHttpsServer::TestHttpsServer(const TestCertificateAuthority& ca, TestHttpHandler handler, const Options& options)
    : d(std::make_unique<Impl>())
{
    d->handler = std::move(handler);
    const TestKeyPair server = ca.issueServer(options.names);
    d->ctx = SSL_CTX_new(TLS_server_method());
    // A nonzero maxTlsVersion also drops the security level to 0 and allows TLS 1.0 and weak
    // ciphers, so old protocol versions can really be negotiated.
    if (options.maxTlsVersion) {
        SSL_CTX_set_security_level(d->ctx, 0);
        SSL_CTX_set_min_proto_version(d->ctx, TLS1_VERSION);
        SSL_CTX_set_max_proto_version(d->ctx, options.maxTlsVersion);
        SSL_CTX_set_cipher_list(d->ctx, "DEFAULT:@SECLEVEL=0");
    }
    const auto readPem = [](const QByteArray& pem, bool key) -> void* {
        BIO* bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
        void* obj = key ? static_cast<void*>(PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr))
                        : static_cast<void*>(PEM_read_bio_X509(bio, nullptr, nullptr, nullptr));
        BIO_free(bio);
        return obj;
    };
    X509* cert = static_cast<X509*>(readPem(server.certificatePem, false));
    EVP_PKEY* key = static_cast<EVP_PKEY*>(readPem(server.privateKeyPem, true));
    SSL_CTX_use_certificate(d->ctx, cert);
    SSL_CTX_use_PrivateKey(d->ctx, key);
    X509_free(cert);
    EVP_PKEY_free(key);
    // The test authority comes first, then extraClientAuthorities. Each is trusted for verifying
    // client certificates and also sent to clients as an acceptable issuer.
    QList<QByteArray> trusted{ca.caCertificatePem()};
    trusted += options.extraClientAuthorities;
    for (const QByteArray& pem : trusted) {
        X509* caCert = static_cast<X509*>(readPem(pem, false));
        if (!caCert)
            throw std::runtime_error("TestHttpsServer: an authority is not a PEM certificate");
        X509_STORE_add_cert(SSL_CTX_get_cert_store(d->ctx), caCert);
        SSL_CTX_add_client_CA(d->ctx, caCert);
        X509_free(caCert);
    }
    // When this option is false no verify mode is set, so the server does not ask for a client
    // certificate and clientCommonName stays empty.
    if (options.requireClientCertificate)
        SSL_CTX_set_verify(d->ctx, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
    d->listenFd = listenLoopback(d->port);
    d->thread = std::thread([this] { d->run(); });
}

TestHttpsServer::~TestHttpsServer()
{
    // Stop and join come before the socket is closed and the context freed, because the thread
    // uses both; this may wait out the timeouts of a connection in progress.
    d->stop = true;
    d->thread.join();
    close(d->listenFd);
    SSL_CTX_free(d->ctx);
}

quint16 TestHttpsServer::port() const { return d->port; }

QString TestHttpsServer::baseUrl(const QString& host) const
{
    return QStringLiteral("https://%1:%2").arg(host).arg(d->port);
}

void TestHttpsServer::setHandler(TestHttpHandler handler)
{
    std::lock_guard lock(d->mutex);
    d->handler = std::move(handler);
}

QList<TestHttpRequest> TestHttpsServer::requests() const
{
    std::lock_guard lock(d->mutex);
    return d->requests;
}

void TestHttpsServer::clearRequests()
{
    std::lock_guard lock(d->mutex);
    d->requests.clear();
}

int TestHttpsServer::failedHandshakes() const
{
    std::lock_guard lock(d->mutex);
    return d->failedHandshakes;
}

struct TestConnectProxy::Impl {
    int listenFd = -1;
    quint16 port = 0;
    std::atomic<bool> stop{false};
    std::thread thread;
    mutable std::mutex mutex;
    QList<QByteArray> connects;
    QList<QByteArray> auths;

    // a is the client and b the target; bytes read from one are written to the other. A read of
    // zero or less, a short write or a poll error ends the tunnel. POLLHUP and POLLERR count as
    // readable, so a closed side shows up as a zero read.
    void relay(int a, int b)
    {
        char buf[16384];
        while (!stop) {
            pollfd p[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
            if (poll(p, 2, 50) < 0)
                return;
            for (int i = 0; i < 2; ++i) {
                if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const ssize_t n = ::read(p[i].fd, buf, sizeof buf);
                if (n <= 0 || ::write(i == 0 ? b : a, buf, size_t(n)) != n)
                    return;
            }
        }
    }

    void serve(int fd)
    {
        setTimeouts(fd);
        TestHttpRequest req;
        if (!readRequest([fd](char* b, int n) { return int(::read(fd, b, size_t(n))); }, req)) {
            close(fd);
            return;
        }
        // A CONNECT target is in "host:port" form with no '?', so it arrives whole in path.
        const QByteArray target = req.path;
        {
            std::lock_guard lock(mutex);
            connects.append(req.method + ' ' + target + " HTTP/1.1");
            if (req.hasHeader("Proxy-Authorization"))
                auths.append(req.header("Proxy-Authorization"));
        }
        const int colon = target.lastIndexOf(':');
        const QByteArray host = target.left(colon);
        if (req.method != "CONNECT" || colon < 0 || (host != "127.0.0.1" && host != "localhost")) {
            const QByteArray refuse = "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n";
            (void)::write(fd, refuse.constData(), size_t(refuse.size()));
            close(fd);
            return;
        }
        const int out = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(quint16(target.mid(colon + 1).toUInt()));
        if (::connect(out, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
            const QByteArray ok = "HTTP/1.1 200 Connection established\r\n\r\n";
            if (::write(fd, ok.constData(), size_t(ok.size())) == ok.size())
                relay(fd, out);
        }
        close(out);
        close(fd);
    }

    void run()
    {
        while (!stop) {
            pollfd p{listenFd, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            const int fd = accept(listenFd, nullptr, nullptr);
            if (fd >= 0)
                serve(fd);
        }
    }
};

TestConnectProxy::TestConnectProxy() : d(std::make_unique<Impl>())
{
    d->listenFd = listenLoopback(d->port);
    d->thread = std::thread([this] { d->run(); });
}

TestConnectProxy::~TestConnectProxy()
{
    d->stop = true;
    d->thread.join();
    close(d->listenFd);
}

quint16 TestConnectProxy::port() const { return d->port; }

QList<QByteArray> TestConnectProxy::connectLines() const
{
    std::lock_guard lock(d->mutex);
    return d->connects;
}

QList<QByteArray> TestConnectProxy::proxyAuthorizations() const
{
    std::lock_guard lock(d->mutex);
    return d->auths;
}

} // namespace zedmar::test
