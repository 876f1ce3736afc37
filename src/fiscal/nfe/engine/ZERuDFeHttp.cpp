/*
 * Builds one libcurl request per call from the facade's settings (client certificate, CA, proxy,
 * TLS version, time-out) and from the object's SOAP fields, runs it, and stores the status, body
 * and headers back on the object. ConfigConnection resets the error texts and response headers and
 * rejects SSL 2/3; calling it before each Execute keeps an earlier failure's message out of the
 * next report. The derived transports reuse Perform and differ only in their header lines and in
 * how Execute reports status and failure.
 */
#include "fiscal/nfe/engine/ZERuDFeHttp.h"

#include "fiscal/nfe/engine/ZERuDFeOpenSSL.h"
#include "platform/net/CurlHttpTransport.h"

TDFeHttpOpenSSL::TDFeHttpOpenSSL(TDFeSSL* owner) : TDFeSSLHttpClass(owner)
{
    // Provider loading does work only on the first call in the process; later transports skip it.
    EnsureOpenSSLProviders();
}

TDFeHttpOpenSSL::~TDFeHttpOpenSSL() = default;

std::unique_ptr<TDFeSSLHttpClass> TDFeHttpOpenSSL::CreateSame(TDFeSSL* owner) const
{
    return std::make_unique<TDFeHttpOpenSSL>(owner);
}

void TDFeHttpOpenSSL::ConfigConnection()
{
    // Base set-up first, then this class's own leftovers are cleared: clientError_ would otherwise
    // win in GetErrorMessage over a new ownError_.
    TDFeSSLHttpClass::ConfigConnection();
    ownError_.clear();
    clientError_.clear();
    HeaderResp.clear();
    const TSSLType type = FpDFeSSL->SSLType();
    // SSL 2 and 3 are gone from the library: no method is offered for them.
    if (type == TSSLType::LT_SSLv2 || type == TSSLType::LT_SSLv3) {
        // A temporary crypto object, built only to read the library's version text for the
        // message; throwing here stops the call before any request is made.
        TDFeOpenSSL probe(FpDFeSSL);
        ownError_ = QStringLiteral("%1, não suporta %2").arg(probe.GetVersion(), SSLTypeToName(type));
        throw EZERuDFeException(ownError_);
    }
}

QString TDFeHttpOpenSSL::GetErrorMessage()
{
    // The client's own message wins; ownError_ shows only when the client reported nothing.
    return clientError_.isEmpty() ? ownError_ : clientError_;
}

QList<QByteArray> TDFeHttpOpenSSL::RequestHeaders() const
{
    // Lines appear only for non-empty fields, so an object with neither MimeType nor SoapAction
    // adds no header. Perform later moves the Content-Type value out of this list.
    QList<QByteArray> headers;
    if (!MimeType.isEmpty())
        headers.append("Content-Type: " + MimeType.toUtf8());
    if (!SoapAction.isEmpty())
        headers.append("SOAPAction: \"" + SoapAction.toUtf8() + '"');
    return headers;
}

bool TDFeHttpOpenSSL::Perform(bool alwaysPost)
{
    // Reset so an Abort aimed at an earlier request cannot cancel this one; the atomic flag is
    // handed to the client by pointer, so Abort stops a request that is still running.
    abort_ = false;
    zedmar::HttpRequest request;
    request.url = URL;
    request.allowPlainHttp = true;
    request.abort = &abort_;
    // The PFX and its password travel only when the facade asks for a client certificate.
    if (FpDFeSSL->UseCertificateHTTP()) {
        request.clientCertificate.pfxData = FpDFeSSL->SSLCryptClass().GetCertPFXData();
        request.clientCertificate.pfxPassword = FpDFeSSL->Senha();
    }
    // Only TLS 1.0, 1.1 and 1.3 set a version; every other type leaves the client's default.
    switch (FpDFeSSL->SSLType()) {
    case TSSLType::LT_TLSv1: request.tlsVersion = zedmar::HttpTlsVersion::Tls10Only; break;
    case TSSLType::LT_TLSv1_1: request.tlsVersion = zedmar::HttpTlsVersion::Tls11Only; break;
    case TSSLType::LT_TLSv1_3: request.tlsVersion = zedmar::HttpTlsVersion::Tls13OrNewer; break;
    default: break;
    }
    // Inline CA data takes precedence; the CA file is used only when no data is held.
    request.caData = FpDFeSSL->DadosCA();
    if (request.caData.isEmpty())
        request.caFile = FpDFeSSL->ArquivoCA();
    request.proxy.host = FpDFeSSL->ProxyHost();
    request.proxy.port = FpDFeSSL->ProxyPort();
    // Credentials go only with a user that is not blank after trimming; a password without a user
    // is not sent.
    if (!FpDFeSSL->ProxyUser().trimmed().isEmpty()) {
        request.proxy.user = FpDFeSSL->ProxyUser();
        request.proxy.password = FpDFeSSL->ProxyPass();
    }
    // One value in milliseconds serves as both the connect and the whole-request limit.
    request.connectTimeoutMs = request.timeoutMs = FpDFeSSL->TimeOut();

    // Method "get" in any case gives GET; "", "PUT" or anything else gives POST, and alwaysPost
    // forces POST.
    const bool post = alwaysPost || Method.compare(QLatin1String("GET"), Qt::CaseInsensitive) != 0;
    request.method = post ? "POST" : "GET";
    request.body = DataReq;
    QList<QByteArray> lines = RequestHeaders();
    // mid(14) strips the 14 characters of "Content-Type: "; with several such lines the last one
    // wins. Removing them afterwards keeps the header from being sent twice, and HeaderReq lines
    // follow the class's own.
    for (const QByteArray& line : std::as_const(lines))
        if (line.startsWith("Content-Type: "))
            request.contentType = line.mid(14);
    lines.removeIf([](const QByteArray& line) { return line.startsWith("Content-Type: "); });
    request.headers = lines + HeaderReq;
    request.headers.append("User-Agent: Zedmar NF-e/1.0");

    const zedmar::HttpResponse response = zedmar::CurlHttpTransport().perform(request);
    // Status, transport code, body and headers are stored even on failure, so callers can read a
    // server's error body.
    HTTPResultCode = response.status;
    InternalErrorCode = response.transportError;
    if (!response.ok)
        clientError_ = response.statusText;
    DataResp = response.body;
    HeaderResp = response.headers;
    return response.ok;
}

void TDFeHttpOpenSSL::Execute()
{
    TDFeSSLHttpClass::Execute();
    // On failure the message holds the internal code, the HTTP status, the URL and then
    // GetErrorMessage, usually the client's text.
    if (!Perform(false)) {
        ownError_ = QStringLiteral("Erro Interno: %1\r\nErro HTTP: %2\r\nURL: %3")
                        .arg(InternalErrorCode)
                        .arg(HTTPResultCode)
                        .arg(URL)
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
    // The copy keeps the same flavour.
    return std::make_unique<TDFeHttpWinHttp>(owner, flavour_);
}

QList<QByteArray> TDFeHttpWinHttp::RequestHeaders() const
{
    QList<QByteArray> headers;
    if (!MimeType.isEmpty())
        headers.append("Content-Type: " + MimeType.toUtf8() + "; charset=utf-8");
    // Sent on every request, even when MimeType is empty.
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
    // Unlike the base Execute, a failed request throws nothing here; with no body it only reads as
    // status 0.
    Perform(true);
    HTTPResultCode = DataResp.isEmpty() ? 0 : 200;
}
