#include "platform/net/CurlHttpTransport.h"

#include "platform/net/TlsCredentials.h"

#include <QElapsedTimer>

#include <curl/curl.h>
#include <mutex>

namespace zedmar {

namespace {

struct Exchange {
    HttpResponse response;
    const TlsCredentials* credentials = nullptr;
};

size_t onBody(char* data, size_t size, size_t count, void* user)
{
    static_cast<Exchange*>(user)->response.body.append(data, qsizetype(size * count));
    return size * count;
}

size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    HttpResponse& r = static_cast<Exchange*>(user)->response;
    QByteArray line(data, qsizetype(size * count));
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (line.startsWith("HTTP/")) {
        // A new status line starts a new answer (after "100 Continue" or a redirect).
        r.headers.clear();
        const QList<QByteArray> parts = line.split(' ');
        r.statusText = parts.size() > 2 ? QString::fromLatin1(line.mid(line.indexOf(' ', line.indexOf(' ') + 1) + 1)) : QString();
    } else if (!line.isEmpty()) {
        r.headers.append(line);
    }
    return size * count;
}

CURLcode onSslContext(CURL*, void* sslctx, void* user)
{
    const TlsCredentials* credentials = static_cast<Exchange*>(user)->credentials;
    if (credentials && !credentials->install(static_cast<SSL_CTX*>(sslctx)))
        return CURLE_SSL_CERTPROBLEM;
    return CURLE_OK;
}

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

CurlHttpTransport::CurlHttpTransport()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpResponse CurlHttpTransport::perform(const HttpRequest& request)
{
    Exchange ex;
    const auto log = [this](const QString& line) {
        if (log_)
            log_(line);
    };
    log(QStringLiteral("HTTP %1 %2").arg(QString::fromLatin1(request.method), redactUrl(request.url)));
    for (const QByteArray& h : request.headers)
        log(QStringLiteral("  > ") + redactHeaderLine(h));

    TlsCredentials credentials;
    if (!request.clientCertificate.isEmpty()) {
        if (!credentials.load(request.clientCertificate)) {
            ex.response.statusText = credentials.error();
            log(QStringLiteral("HTTP falha: ") + ex.response.statusText);
            return ex.response;
        }
        ex.credentials = &credentials;
    }

    CURL* curl = curl_easy_init();
    if (!curl) {
        ex.response.statusText = QStringLiteral("Falha ao iniciar o cliente HTTP");
        return ex.response;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray url = request.url.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &ex);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &ex);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, onSslContext);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &ex);

    const QByteArray caData = request.caData.isEmpty() && request.caFile.isEmpty() ? defaultCaData_ : request.caData;
    const QByteArray caFile = (request.caData.isEmpty() && request.caFile.isEmpty() ? defaultCaFile_ : request.caFile).toLocal8Bit();
    curl_blob caBlob{const_cast<char*>(caData.constData()), size_t(caData.size()), CURL_BLOB_NOCOPY};
    if (!caData.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &caBlob);
    else if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());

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
        curl_easy_setopt(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
        if (!proxyUser.isEmpty()) {
            curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxyUser.constData());
            curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxyPass.constData());
        }
    }
    curl_easy_setopt(curl, CURLOPT_PROXY, proxy.constData());

    const QByteArray user = request.user.toUtf8(), password = request.password.toUtf8();
    if (!user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    if (request.connectTimeoutMs > 0)
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(request.connectTimeoutMs));
    if (request.timeoutMs > 0)
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(request.timeoutMs));
    if (request.decompress)
        curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");

    const QByteArray method = request.method.trimmed().toUpper();
    if (method == "GET") {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.constData());
        if (method != "POST")
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.constData());
    }

    curl_slist* headers = nullptr;
    for (const QByteArray& h : request.headers)
        headers = curl_slist_append(headers, h.constData());
    if (method != "GET" && method != "HEAD")
        headers = curl_slist_append(headers, ("Content-Type: " + (request.contentType.isEmpty() ? QByteArray("application/octet-stream") : request.contentType)).constData());
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    QElapsedTimer timer;
    timer.start();
    const CURLcode rc = curl_easy_perform(curl);
    if (rc == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        ex.response.ok = true;
        ex.response.status = int(status);
        if (ex.response.statusText.trimmed().isEmpty())
            ex.response.statusText = standardReason(int(status));
        ex.response.statusText = ex.response.statusText.trimmed();
        log(QStringLiteral("HTTP resultado: %1 %2 (%3 bytes, %4 ms)")
                .arg(ex.response.status).arg(ex.response.statusText).arg(ex.response.body.size()).arg(timer.elapsed()));
    } else {
        ex.response = HttpResponse{};
        ex.response.statusText = errorBuffer[0] ? QString::fromUtf8(errorBuffer) : QString::fromUtf8(curl_easy_strerror(rc));
        log(QStringLiteral("HTTP falha: ") + ex.response.statusText);
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return ex.response;
}

} // namespace zedmar
