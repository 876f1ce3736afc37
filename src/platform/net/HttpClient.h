#pragma once
// The HTTP client every network peer of the program goes through (PIX providers, tax
// authority). A request carries everything one exchange needs, so a transport keeps no state
// between calls and tests can put a loopback peer or a fake transport in its place.

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>

namespace zedmar {

struct HttpProxy {
    QString host;
    QString port;
    QString user;
    QString password;
    bool isSet() const { return !host.trimmed().isEmpty(); }
};

/// A client certificate for mutual TLS: either a PKCS#12 bundle (bytes or file, with its
/// password) or a certificate and a private key, each as PEM or DER bytes or as a file.
struct HttpClientCertificate {
    QByteArray pfxData;
    QString pfxFile;
    QString pfxPassword;
    QByteArray certificateData;
    QString certificateFile;
    QByteArray privateKeyData;
    QString privateKeyFile;
    QString privateKeyPassword;

    bool hasPfx() const { return !pfxData.isEmpty() || !pfxFile.isEmpty(); }
    bool hasCertificate() const { return !certificateData.isEmpty() || !certificateFile.isEmpty(); }
    bool hasPrivateKey() const { return !privateKeyData.isEmpty() || !privateKeyFile.isEmpty(); }
    bool isEmpty() const { return !hasPfx() && !hasCertificate() && !hasPrivateKey(); }
};

/// The TLS versions an exchange accepts. Newer than 1.2 is the rule; a caller may pin 1.0 or
/// 1.1 only where a peer named in its settings still needs it.
enum class HttpTlsVersion { Tls12OrNewer,
                            Tls13OrNewer,
                            Tls10Only,
                            Tls11Only };

struct HttpRequest {
    QByteArray method = "GET";
    QString url;
    /// Header lines "Name: value", sent in this order.
    QList<QByteArray> headers;
    QByteArray body;
    /// Sent as Content-Type when the body is not empty.
    QByteArray contentType;
    /// Basic authentication when `user` is set.
    QString user;
    QString password;
    /// 0 keeps the transport's own value.
    int connectTimeoutMs = 0;
    int timeoutMs = 0;
    HttpClientCertificate clientCertificate;
    /// Trusted authorities (PEM); both empty means the system's store.
    QString caFile;
    QByteArray caData;
    HttpProxy proxy;
    /// Ask for and transparently inflate gzip/deflate answers.
    bool decompress = false;
    HttpTlsVersion tlsVersion = HttpTlsVersion::Tls12OrNewer;
    /// Plain http:// besides https:// (the NF-e engine keeps the scheme its settings name).
    bool allowPlainHttp = false;
    /// Set from another thread to end the exchange early (it then fails).
    const std::atomic<bool>* abort = nullptr;
};

struct HttpResponse {
    /// The exchange completed (whatever the status); false for connection, TLS or time-out
    /// failures, which leave `status` 0 and describe themselves in `statusText`.
    bool ok = false;
    int status = 0;
    QString statusText;
    /// Header lines "Name: value" of the final answer.
    QList<QByteArray> headers;
    QByteArray body;
    /// The client library's error code when `ok` is false (0 otherwise).
    int transportError = 0;

    /// The value of the first header named `name` (compared without case), trimmed.
    QByteArray header(const QByteArray& name) const;
};

using HttpLogHook = std::function<void(const QString& line)>;

class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    virtual HttpResponse perform(const HttpRequest& request) = 0;
};

/// A header line fit for a log: the values of credential headers are replaced by "***".
QString redactHeaderLine(const QByteArray& line);
/// A URL fit for a log: user information and credential-like query values are masked.
QString redactUrl(const QString& url);

} // namespace zedmar
