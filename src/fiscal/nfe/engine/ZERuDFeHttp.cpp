#include "fiscal/nfe/engine/ZERuDFeHttp.h"

#include "fiscal/nfe/engine/ZERuDFeOpenSSL.h"
#include "platform/net/TlsCredentials.h"

#include <curl/curl.h>
#include <mutex>

namespace {

struct Exchange {
    QByteArray body;
    QList<QByteArray> headers;
    const zedmar::TlsCredentials* credentials = nullptr;
    const std::atomic<bool>* abort = nullptr;
};

size_t onBody(char* data, size_t size, size_t count, void* user)
{
    static_cast<Exchange*>(user)->body.append(data, qsizetype(size * count));
    return size * count;
}

size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    Exchange* ex = static_cast<Exchange*>(user);
    QByteArray line(data, qsizetype(size * count));
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (line.startsWith("HTTP/"))
        ex->headers.clear();
    else if (!line.isEmpty())
        ex->headers.append(line);
    return size * count;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<Exchange*>(user)->abort->load() ? 1 : 0;
}

CURLcode onSslContext(CURL*, void* sslctx, void* user)
{
    const zedmar::TlsCredentials* credentials = static_cast<Exchange*>(user)->credentials;
    if (credentials && !credentials->install(static_cast<SSL_CTX*>(sslctx)))
        return CURLE_SSL_CERTPROBLEM;
    return CURLE_OK;
}

} // namespace

TDFeHttpOpenSSL::TDFeHttpOpenSSL(TDFeSSL* owner) : TDFeSSLHttpClass(owner)
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    EnsureOpenSSLProviders();
}

TDFeHttpOpenSSL::~TDFeHttpOpenSSL() = default;

std::unique_ptr<TDFeSSLHttpClass> TDFeHttpOpenSSL::CreateSame(TDFeSSL* owner) const
{
    return std::make_unique<TDFeHttpOpenSSL>(owner);
}

void TDFeHttpOpenSSL::ConfigConnection()
{
    TDFeSSLHttpClass::ConfigConnection();
    ownError_.clear();
    clientError_.clear();
    HeaderResp.clear();
    const TSSLType type = FpDFeSSL->SSLType();
    // SSL 2 and 3 are gone from the library: no method is offered for them.
    if (type == TSSLType::LT_SSLv2 || type == TSSLType::LT_SSLv3) {
        TDFeOpenSSL probe(FpDFeSSL);
        ownError_ = QStringLiteral("%1, não suporta %2").arg(probe.GetVersion(), SSLTypeToName(type));
        throw EZERuDFeException(ownError_);
    }
}

QString TDFeHttpOpenSSL::GetErrorMessage()
{
    return clientError_.isEmpty() ? ownError_ : clientError_;
}

QList<QByteArray> TDFeHttpOpenSSL::RequestHeaders() const
{
    QList<QByteArray> headers;
    if (!MimeType.isEmpty())
        headers.append("Content-Type: " + MimeType.toUtf8());
    if (!SoapAction.isEmpty())
        headers.append("SOAPAction: \"" + SoapAction.toUtf8() + '"');
    return headers;
}

bool TDFeHttpOpenSSL::Perform(bool alwaysPost)
{
    abort_ = false;
    Exchange ex;
    ex.abort = &abort_;

    zedmar::TlsCredentials credentials;
    if (FpDFeSSL->UseCertificateHTTP()) {
        zedmar::HttpClientCertificate source;
        source.pfxData = FpDFeSSL->SSLCryptClass().GetCertPFXData();
        source.pfxPassword = FpDFeSSL->Senha();
        if (!source.isEmpty()) {
            if (!credentials.load(source)) {
                clientError_ = credentials.error();
                return false;
            }
            ex.credentials = &credentials;
        }
    }

    CURL* curl = curl_easy_init();
    if (!curl) {
        clientError_ = QStringLiteral("Falha ao iniciar o cliente HTTP");
        return false;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray url = URL.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    long sslVersion = CURL_SSLVERSION_TLSv1_2;
    switch (FpDFeSSL->SSLType()) {
    case TSSLType::LT_TLSv1: sslVersion = long(CURL_SSLVERSION_TLSv1_0) | long(CURL_SSLVERSION_MAX_TLSv1_0); break;
    case TSSLType::LT_TLSv1_1: sslVersion = long(CURL_SSLVERSION_TLSv1_1) | long(CURL_SSLVERSION_MAX_TLSv1_1); break;
    case TSSLType::LT_TLSv1_3: sslVersion = CURL_SSLVERSION_TLSv1_3; break;
    default: break;
    }
    curl_easy_setopt(curl, CURLOPT_SSLVERSION, sslVersion);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &ex);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &ex);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, onSslContext);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &ex);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &ex);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Zedmar NF-e/1.0");

    const QByteArray caData = FpDFeSSL->DadosCA();
    const QByteArray caFile = FpDFeSSL->ArquivoCA().toLocal8Bit();
    curl_blob caBlob{const_cast<char*>(caData.constData()), size_t(caData.size()), CURL_BLOB_NOCOPY};
    if (!caData.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &caBlob);
    else if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());

    QByteArray proxy, proxyUser, proxyPass;
    if (!FpDFeSSL->ProxyHost().trimmed().isEmpty()) {
        proxy = FpDFeSSL->ProxyHost().trimmed().toUtf8();
        if (!proxy.contains("://"))
            proxy.prepend("http://");
        if (!FpDFeSSL->ProxyPort().trimmed().isEmpty())
            proxy += ':' + FpDFeSSL->ProxyPort().trimmed().toUtf8();
        proxyUser = FpDFeSSL->ProxyUser().toUtf8();
        proxyPass = FpDFeSSL->ProxyPass().toUtf8();
        curl_easy_setopt(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
        if (!proxyUser.trimmed().isEmpty()) {
            curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxyUser.constData());
            curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxyPass.constData());
        }
    }
    // An explicit empty proxy also keeps the environment's proxy variables out.
    curl_easy_setopt(curl, CURLOPT_PROXY, proxy.constData());

    if (FpDFeSSL->TimeOut() > 0) {
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(FpDFeSSL->TimeOut()));
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(FpDFeSSL->TimeOut()));
    }

    const bool post = alwaysPost || Method.compare(QLatin1String("GET"), Qt::CaseInsensitive) != 0;
    if (post) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(DataReq.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, DataReq.constData());
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }

    curl_slist* headers = nullptr;
    QList<QByteArray> lines = RequestHeaders();
    lines.append(HeaderReq);
    for (const QByteArray& h : lines)
        headers = curl_slist_append(headers, h.constData());
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    HTTPResultCode = int(status);
    InternalErrorCode = int(rc);
    if (rc != CURLE_OK)
        clientError_ = errorBuffer[0] ? QString::fromUtf8(errorBuffer) : QString::fromUtf8(curl_easy_strerror(rc));
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    DataResp = ex.body;
    HeaderResp = ex.headers;
    return rc == CURLE_OK;
}

void TDFeHttpOpenSSL::Execute()
{
    TDFeSSLHttpClass::Execute();
    if (!Perform(false)) {
        ownError_ = QStringLiteral("Erro Interno: %1\r\nErro HTTP: %2\r\nURL: %3")
                        .arg(InternalErrorCode).arg(HTTPResultCode).arg(URL)
            + QStringLiteral("\r\n") + GetErrorMessage();
        throw EZERuDFeException(ownError_);
    }
}

// ------------------------------------------------------------------ TDFeHttpWinHttp

TDFeHttpWinHttp::TDFeHttpWinHttp(TDFeSSL* owner, TSSLHttpLib flavour)
    : TDFeHttpOpenSSL(owner), flavour_(flavour)
{
}

std::unique_ptr<TDFeSSLHttpClass> TDFeHttpWinHttp::CreateSame(TDFeSSL* owner) const
{
    return std::make_unique<TDFeHttpWinHttp>(owner, flavour_);
}

QList<QByteArray> TDFeHttpWinHttp::RequestHeaders() const
{
    QList<QByteArray> headers;
    if (!MimeType.isEmpty())
        headers.append("Content-Type: " + MimeType.toUtf8() + "; charset=utf-8");
    headers.append("Accept-Charset: utf-8");
    if (!SoapAction.isEmpty())
        headers.append("SOAPAction: \"" + SoapAction.toUtf8() + '"');
    return headers;
}

// ------------------------------------------------------------------ TDFeHttpIndy

TDFeHttpIndy::TDFeHttpIndy(TDFeSSL* owner) : TDFeHttpOpenSSL(owner) {}

std::unique_ptr<TDFeSSLHttpClass> TDFeHttpIndy::CreateSame(TDFeSSL* owner) const
{
    return std::make_unique<TDFeHttpIndy>(owner);
}

void TDFeHttpIndy::Execute()
{
    TDFeSSLHttpClass::Execute();
    Perform(true);
    HTTPResultCode = DataResp.isEmpty() ? 0 : 200;
}
