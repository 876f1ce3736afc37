/*
 * Runs a loopback SMTP server for tests that speaks a subset of ESMTP, with optional implicit TLS
 * or STARTTLS and AUTH PLAIN or LOGIN checked against configured credentials. One background
 * thread accepts sessions and serves them one at a time. Channel carries each session's line I/O,
 * switching from the raw socket to TLS once startTls succeeds. Each session builds a
 * TestSmtpMessage; a copy is stored at every completed DATA. The public accessors read the stored
 * messages and the session and refused-login counters under the mutex.
 */
#include "platform/net/TestSmtpServer.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace zedmar::test {

namespace {

// One connection, plain until TLS starts.
class Channel {
public:
    Channel(int fd, SSL_CTX* ctx) : fd_(fd), ctx_(ctx) {}
    // Shuts TLS down but does not close the socket; serve closes the descriptor itself.
    ~Channel()
    {
        if (ssl_) {
            SSL_shutdown(ssl_);
            SSL_free(ssl_);
        }
    }
    bool startTls()
    {
        ssl_ = SSL_new(ctx_);
        SSL_set_fd(ssl_, fd_);
        if (SSL_accept(ssl_) != 1) {
            ERR_clear_error();
            return false;
        }
        // Plaintext bytes buffered before the handshake are discarded, so only lines received
        // under TLS are parsed afterwards.
        buffer_.clear();
        return true;
    }
    bool encrypted() const { return ssl_ != nullptr; }
    void send(const QByteArray& line)
    {
        const QByteArray out = line + "\r\n";
        if (ssl_)
            SSL_write(ssl_, out.constData(), int(out.size()));
        else
            (void)::write(fd_, out.constData(), size_t(out.size()));
    }
    bool readLine(QByteArray& line)
    {
        qsizetype end;
        while ((end = buffer_.indexOf("\r\n")) < 0) {
            char buf[4096];
            // Reads go through TLS once startTls has run and straight from the socket before that.
            // End of stream, an error or a timeout returns false, and any partial line is left
            // unreturned.
            const int n = ssl_ ? SSL_read(ssl_, buf, int(sizeof buf)) : int(::read(fd_, buf, sizeof buf));
            if (n <= 0)
                return false;
            buffer_.append(buf, n);
        }
        // Returns the line without its CRLF; anything after it stays buffered for the next call.
        line = buffer_.left(end);
        buffer_.remove(0, end + 2);
        return true;
    }

private:
    int fd_;
    SSL_CTX* ctx_;
    SSL* ssl_ = nullptr;
    QByteArray buffer_;
};

QByteArray between(const QByteArray& line, char open, char close)
{
    // Takes the text between the first open mark and the last close mark: "MAIL FROM:<a@b>
    // SIZE=10" gives "a@b". Missing or misordered marks give an empty result.
    const qsizetype a = line.indexOf(open);
    const qsizetype b = line.lastIndexOf(close);
    return a >= 0 && b > a ? line.mid(a + 1, b - a - 1) : QByteArray();
}

} // namespace

struct TestSmtpServer::Impl {
    Options options;
    SSL_CTX* ctx = nullptr;
    int listenFd = -1;
    quint16 port = 0;
    std::atomic<bool> stop{false};
    std::thread thread;
    mutable std::mutex mutex;
    QList<TestSmtpMessage> messages;
    int sessions = 0;
    int refused = 0;

    bool checkLogin(TestSmtpMessage& m, Channel& ch, const QByteArray& mechanism, const QString& user, const QString& password)
    {
        // The mechanism, the credentials and whether TLS was active are recorded even when the
        // login is refused, so tests can check failed attempts.
        m.authMechanism = mechanism;
        m.user = user;
        m.password = password;
        m.encryptedAtAuth = ch.encrypted();
        if (user == options.user && password == options.password) {
            ch.send("235 2.7.0 Authentication successful");
            return true;
        }
        {
            std::lock_guard lock(mutex);
            ++refused;
        }
        ch.send("535 5.7.8 Authentication credentials invalid");
        return false;
    }

    void serve(int fd)
    {
        timeval tv{10, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        {
            std::lock_guard lock(mutex);
            // Counted before any TLS, so a session whose implicit TLS handshake fails still
            // counts.
            ++sessions;
        }
        Channel ch(fd, ctx);
        if (options.implicitTls && !ch.startTls()) {
            close(fd);
            return;
        }
        ch.send("220 zedmar-teste ESMTP");
        TestSmtpMessage m;
        bool loggedIn = false;
        QByteArray line;
        while (!stop && ch.readLine(line)) {
            // The verb is the text before the first space, or the whole line if there is none,
            // uppercased, so "ehlo x" is accepted.
            const QByteArray verb = line.left(line.indexOf(' ') < 0 ? line.size() : line.indexOf(' ')).toUpper();
            if (verb == "EHLO" || verb == "HELO") {
                // Skips the four-letter verb and its space: "EHLO client.test" records
                // "client.test".
                m.ehlo = line.mid(5).trimmed();
                if (verb == "HELO") {
                    ch.send("250 zedmar-teste");
                    continue;
                }
                ch.send("250-zedmar-teste");
                if (!ch.encrypted() && options.offerStartTls)
                    ch.send("250-STARTTLS");
                if (!options.user.isEmpty())
                    ch.send("250-AUTH PLAIN LOGIN");
                ch.send("250 8BITMIME");
            } else if (verb == "STARTTLS") {
                if (ch.encrypted() || !options.offerStartTls) {
                    ch.send("502 5.5.1 Not offered");
                    continue;
                }
                ch.send("220 2.0.0 Ready to start TLS");
                if (!ch.startTls())
                    break;
                m.usedStartTls = true;
            } else if (verb == "AUTH") {
                const QList<QByteArray> parts = line.split(' ');
                const QByteArray mech = parts.value(1).toUpper();
                if (mech == "PLAIN") {
                    QByteArray b64 = parts.value(2);
                    if (b64.isEmpty()) {
                        ch.send("334 ");
                        if (!ch.readLine(b64))
                            break;
                    }
                    // The decoded PLAIN response is authzid, user and password separated by NUL
                    // bytes (for example "\0alice\0secret"), so fields 1 and 2 are used.
                    const QList<QByteArray> fields = QByteArray::fromBase64(b64).split('\0');
                    loggedIn = checkLogin(m, ch, mech, QString::fromUtf8(fields.value(1)), QString::fromUtf8(fields.value(2)));
                } else if (mech == "LOGIN") {
                    // The username may come with the command or after the first prompt; the
                    // password always needs the second prompt. Both are base64.
                    QByteArray u = parts.value(2), p;
                    if (u.isEmpty()) {
                        ch.send("334 VXNlcm5hbWU6");
                        if (!ch.readLine(u))
                            break;
                    }
                    ch.send("334 UGFzc3dvcmQ6");
                    if (!ch.readLine(p))
                        break;
                    loggedIn = checkLogin(m, ch, mech, QString::fromUtf8(QByteArray::fromBase64(u)),
                                          QString::fromUtf8(QByteArray::fromBase64(p)));
                } else {
                    ch.send("504 5.5.4 Unrecognized authentication type");
                }
            } else if (verb == "MAIL") {
                // When a user is configured, MAIL is refused until a login succeeds; each accepted
                // MAIL also clears earlier recipients.
                if (!options.user.isEmpty() && !loggedIn) {
                    ch.send("530 5.7.0 Authentication required");
                    continue;
                }
                m.mailFrom = between(line, '<', '>');
                m.rcptTo.clear();
                ch.send("250 2.1.0 Ok");
            } else if (verb == "RCPT") {
                m.rcptTo.append(between(line, '<', '>'));
                ch.send("250 2.1.5 Ok");
            } else if (verb == "DATA") {
                ch.send("354 End data with <CR><LF>.<CR><LF>");
                QByteArray data;
                QByteArray l;
                bool ended = false;
                while (ch.readLine(l)) {
                    if (l == ".") {
                        ended = true;
                        break;
                    }
                    // Undoes dot-stuffing: a line starting with ".." loses its first dot, and a
                    // lone "." ends the data. Lines are kept with CRLF endings.
                    data += (l.startsWith("..") ? l.mid(1) : l) + "\r\n";
                }
                // A connection lost before the final dot ends the session without recording the
                // message.
                if (!ended)
                    break;
                m.data = data;
                m.encryptedAtData = ch.encrypted();
                {
                    std::lock_guard lock(mutex);
                    // A copy of m is stored, and m keeps its EHLO and login fields, so a second
                    // message in the same session carries them too.
                    messages.append(m);
                }
                ch.send("250 2.0.0 Ok: queued");
            } else if (verb == "RSET" || verb == "NOOP") {
                ch.send("250 2.0.0 Ok");
            } else if (verb == "QUIT") {
                ch.send("221 2.0.0 Bye");
                break;
            } else {
                ch.send("502 5.5.2 Error: command not recognized");
            }
        }
        close(fd);
    }

    void run()
    {
        // Polls every 50 ms so that stop is seen while idle; a session in progress checks stop
        // only between commands.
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

TestSmtpServer::TestSmtpServer(const TestCertificateAuthority& ca, const Options& options)
    : d(std::make_unique<Impl>())
{
    // Ignoring SIGPIPE makes a write to a closed client return an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    d->options = options;
    const TestKeyPair server = ca.issueServer(options.names);
    d->ctx = SSL_CTX_new(TLS_server_method());
    BIO* bio = BIO_new_mem_buf(server.certificatePem.constData(), int(server.certificatePem.size()));
    X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    bio = BIO_new_mem_buf(server.privateKeyPem.constData(), int(server.privateKeyPem.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    SSL_CTX_use_certificate(d->ctx, cert);
    SSL_CTX_use_PrivateKey(d->ctx, key);
    X509_free(cert);
    EVP_PKEY_free(key);

    d->listenFd = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(d->listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 on loopback lets the kernel choose a port; getsockname below reads the chosen one.
    if (bind(d->listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(d->listenFd, 8) != 0)
        throw std::runtime_error("TestSmtpServer: cannot listen on loopback");
    socklen_t len = sizeof addr;
    getsockname(d->listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
    d->port = ntohs(addr.sin_port);
    d->thread = std::thread([this] { d->run(); });
}

TestSmtpServer::~TestSmtpServer()
{
    // Stop and join before closing the socket and freeing the TLS context, because the thread uses
    // both.
    d->stop = true;
    d->thread.join();
    close(d->listenFd);
    SSL_CTX_free(d->ctx);
}

quint16 TestSmtpServer::port() const { return d->port; }

QList<TestSmtpMessage> TestSmtpServer::messages() const
{
    std::lock_guard lock(d->mutex);
    return d->messages;
}

int TestSmtpServer::sessions() const
{
    std::lock_guard lock(d->mutex);
    return d->sessions;
}

int TestSmtpServer::refusedLogins() const
{
    std::lock_guard lock(d->mutex);
    return d->refused;
}

} // namespace zedmar::test
