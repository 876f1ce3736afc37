/*
 * Runs one HTTP exchange per perform call on a libcurl easy handle local to that call, turning an
 * HttpRequest into curl options and the answer into an HttpResponse. The file-local callbacks
 * onBody and onHeader both write into a single Exchange on the stack, so body bytes and header
 * lines land in the response as curl delivers them. TLS setup, proxy, Basic authentication,
 * timeouts and the method are applied before the handle runs. The log hook, when set, sees the
 * masked URL and headers first and a result or failure line last. A transport failure discards
 * whatever the callbacks collected and reports curl's code instead.
 */
#include "platform/net/CurlHttpTransport.h"

#include "platform/net/CurlEasy.h"

#include <QElapsedTimer>

namespace zedmar {

namespace {

// Both callbacks receive this through their user pointer, so body and headers go into the same
// response that perform finally returns.
struct Exchange {
    HttpResponse response;
};

// Returning size * count tells curl every byte was taken; any smaller value would make curl abort
// the transfer.
size_t onBody(char* data, size_t size, size_t count, void* user)
{
    static_cast<Exchange*>(user)->response.body.append(data, qsizetype(size * count));
    return size * count;
}

// curl calls this once per header line, including each status line and the blank line that ends a
// header block.
size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    HttpResponse& r = static_cast<Exchange*>(user)->response;
    QByteArray line(data, qsizetype(size * count));
    // Stripping CR and LF leaves lines as "Name: value" and turns the blank terminator into an
    // empty line, which is dropped below.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (line.startsWith("HTTP/")) {
        // A new status line starts a new answer (after "100 Continue" or a redirect).
        r.headers.clear();
        const QList<QByteArray> parts = line.split(' ');
        // Everything after the second space is the reason, e.g. "HTTP/1.1 404 Not Found": the
        // first space is at 8, the second at 12, so mid(13) gives "Not Found". A line of two
        // parts, such as "HTTP/2 200", leaves the text empty and perform falls back to
        // standardReason.
        r.statusText = parts.size() > 2 ? QString::fromLatin1(line.mid(line.indexOf(' ', line.indexOf(' ') + 1) + 1)) : QString();
    } else if (!line.isEmpty()) {
        r.headers.append(line);
    }
    return size * count;
}

// Fallback reason for the listed codes only, used when the status line carried none; any other
// code yields an empty string.
QString standardReason(int status)
{
    switch (status) {
    case 200: return QStringLiteral("OK");
    case 201: return QStringLiteral("Created");
    case 204: return QStringLiteral("No Content");
    case 400: return QStringLiteral("Bad Request");
    case 401: return QStringLiteral("Unauthorized");
    case 403: return QStringLiteral("Forbidden");
    case 404: return QStringLiteral("Not Found");
    case 500: return QStringLiteral("Internal Server Error");
    case 503: return QStringLiteral("Service Unavailable");
    default: return {};
    }
}

} // namespace

CurlHttpTransport::CurlHttpTransport() = default;

HttpResponse CurlHttpTransport::perform(const HttpRequest& request)
{
    Exchange ex;
    const auto log = [this](const QString& line) {
        if (log_)
            log_(line);
    };
    // Only the redacted forms of the URL and header lines reach the log, and the body is not
    // logged.
    log(QStringLiteral("HTTP %1 %2").arg(QString::fromLatin1(request.method), redactUrl(request.url)));
    for (const QByteArray& h : request.headers)
        log(QStringLiteral("  > ") + redactHeaderLine(h));

    curl::EasyHandle handle;
    if (!handle.valid()) {
        ex.response.statusText = QStringLiteral("Falha ao iniciar o cliente HTTP");
        return ex.response;
    }
    CURL* curl = handle.get();
    // A request that names its own authorities, by bytes or by file, replaces both transport
    // defaults at once; otherwise the defaults set on the transport apply.
    const bool ownCa = !request.caData.isEmpty() || !request.caFile.isEmpty();
    QString certificateError;
    if (!handle.setTls(request.tlsVersion, ownCa ? request.caData : defaultCaData_,
                       ownCa ? request.caFile : defaultCaFile_, request.clientCertificate, certificateError)) {
        // A TLS setup failure returns before any connection is made, with ok false, status 0,
        // transportError 0 and the reason in statusText.
        ex.response.statusText = certificateError;
        log(QStringLiteral("HTTP falha: ") + ex.response.statusText);
        return ex.response;
    }
    const QByteArray url = request.url.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    const char* protocols = request.allowPlainHttp ? "http,https" : "https";
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols);
    // The same protocol list restricts redirect targets, so a redirect cannot switch to plain http
    // unless allowPlainHttp is set.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &ex);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &ex);
    handle.setAbortFlag(request.abort);

    // An explicit empty proxy also keeps proxy variables of the environment out.
    QByteArray proxy, proxyUser, proxyPass;
    if (request.proxy.isSet()) {
        proxy = request.proxy.host.trimmed().toUtf8();
        if (!proxy.contains("://"))
            proxy.prepend("http://");
        if (!request.proxy.port.trimmed().isEmpty())
            proxy += ':' + request.proxy.port.trimmed().toUtf8();
        proxyUser = request.proxy.user.toUtf8();
        proxyPass = request.proxy.password.toUtf8();
        // This keeps the proxy's CONNECT reply headers away from onHeader, so they do not end up
        // in the response.
        curl_easy_setopt(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
        if (!proxyUser.isEmpty()) {
            curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxyUser.constData());
            curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxyPass.constData());
        }
    }
    curl_easy_setopt(curl, CURLOPT_PROXY, proxy.constData());

    const QByteArray user = request.user.toUtf8(), password = request.password.toUtf8();
    // Basic authentication is used only when a user name is given; an empty password is then sent
    // as empty.
    if (!user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    handle.setTimeouts(request.connectTimeoutMs, request.timeoutMs);
    // An empty string makes curl offer every encoding it supports and inflate the answer itself.
    if (request.decompress)
        curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");

    // The method is normalised, so " get " behaves exactly like GET.
    const QByteArray method = request.method.trimmed().toUpper();
    if (method == "GET") {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else {
        // Every method except GET and HEAD sends the body as POST fields with an explicit size, so
        // bodies containing NUL bytes go out whole. Names such as PUT or DELETE then replace the
        // verb while keeping the body.
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.constData());
        if (method != "POST")
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.constData());
    }

    curl_slist* headers = nullptr;
    for (const QByteArray& h : request.headers)
        headers = curl_slist_append(headers, h.constData());
    // Content-Type is added for every method except GET and HEAD, even when the body is empty, and
    // defaults to application/octet-stream.
    if (method != "GET" && method != "HEAD")
        headers = curl_slist_append(headers, ("Content-Type: " + (request.contentType.isEmpty() ? QByteArray("application/octet-stream") : request.contentType)).constData());
    // An empty "Expect:" stops curl from sending "Expect: 100-continue" and waiting for the server
    // before a large body.
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    QElapsedTimer timer;
    timer.start();
    const CURLcode rc = handle.perform();
    // CURLE_OK means the exchange completed, so an HTTP error status such as 500 still sets ok to
    // true.
    if (rc == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        ex.response.ok = true;
        ex.response.status = int(status);
        // The reason taken from the last status line wins; the table supplies one only when that
        // reason is blank.
        if (ex.response.statusText.trimmed().isEmpty())
            ex.response.statusText = standardReason(int(status));
        ex.response.statusText = ex.response.statusText.trimmed();
        log(QStringLiteral("HTTP resultado: %1 %2 (%3 bytes, %4 ms)")
                .arg(ex.response.status)
                .arg(ex.response.statusText)
                .arg(ex.response.body.size())
                .arg(timer.elapsed()));
    } else {
        // Resetting the response drops any partial body and headers from the failed transfer, so
        // status stays 0.
        ex.response = HttpResponse{};
        ex.response.transportError = int(rc);
        ex.response.statusText = handle.errorText(rc);
        log(QStringLiteral("HTTP falha: ") + ex.response.statusText);
    }
    // The list is freed only after the transfer because curl reads it during perform; the earlier
    // returns happen before it exists.
    curl_slist_free_all(headers);
    return ex.response;
}

} // namespace zedmar
