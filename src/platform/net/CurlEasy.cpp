/*
 * Wraps one libcurl easy handle with defaults every transfer shares: error buffer, no signals,
 * peer and host verification, TLS 1.2 minimum. setTls pins versions, chooses the authorities and
 * stores a client certificate that onSslContext installs into each new TLS context; setAbortFlag
 * lets onProgress cancel a running transfer. Copying is deleted because libcurl holds pointers to
 * this object and its members.
 */
#include "platform/net/CurlEasy.h"

#include <mutex>

namespace zedmar::curl {

EasyHandle::EasyHandle()
{
    static std::once_flag once;
    // The global init is process-wide; call_once runs it a single time even when handles are built
    // on several threads.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    curl_ = curl_easy_init();
    // On failure no option is set and valid() reports false.
    if (!curl_)
        return;
    curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, errorBuffer_);
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl_, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
}

EasyHandle::~EasyHandle()
{
    if (curl_)
        curl_easy_cleanup(curl_);
}

bool EasyHandle::setTls(HttpTlsVersion version, const QByteArray& caData, const QString& caFile,
                        const HttpClientCertificate& clientCertificate, QString& error)
{
    long sslVersion = CURL_SSLVERSION_TLSv1_2;
    switch (version) {
    // The floor ORed with the matching maximum pins exactly one version, here TLS 1.0.
    case HttpTlsVersion::Tls10Only: sslVersion = long(CURL_SSLVERSION_TLSv1_0) | long(CURL_SSLVERSION_MAX_TLSv1_0); break;
    case HttpTlsVersion::Tls11Only: sslVersion = long(CURL_SSLVERSION_TLSv1_1) | long(CURL_SSLVERSION_MAX_TLSv1_1); break;
    case HttpTlsVersion::Tls13OrNewer: sslVersion = CURL_SSLVERSION_TLSv1_3; break;
    case HttpTlsVersion::Tls12OrNewer: break;
    }
    curl_easy_setopt(curl_, CURLOPT_SSLVERSION, sslVersion);

    // The handle keeps pointers into these: they live as long as it does.
    caData_ = caData;
    caFile_ = caFile.toLocal8Bit();
    caBlob_ = curl_blob{const_cast<char*>(caData_.constData()), size_t(caData_.size()), CURL_BLOB_NOCOPY};
    // PEM bytes win over a file; with neither, libcurl's default authorities stay.
    if (!caData_.isEmpty())
        curl_easy_setopt(curl_, CURLOPT_CAINFO_BLOB, &caBlob_);
    else if (!caFile_.isEmpty())
        curl_easy_setopt(curl_, CURLOPT_CAINFO, caFile_.constData());

    // Reset first, so a certificate from an earlier call is never installed when this call has
    // none or fails to load one.
    hasCredentials_ = false;
    if (!clientCertificate.isEmpty()) {
        if (!credentials_.load(clientCertificate)) {
            error = credentials_.error();
            return false;
        }
        hasCredentials_ = true;
    }
    // Set even without credentials; onSslContext then just returns CURLE_OK.
    curl_easy_setopt(curl_, CURLOPT_SSL_CTX_FUNCTION, onSslContext);
    curl_easy_setopt(curl_, CURLOPT_SSL_CTX_DATA, this);
    return true;
}

void EasyHandle::setTimeouts(int connectMs, int totalMs)
{
    if (connectMs > 0)
        curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT_MS, long(connectMs));
    if (totalMs > 0)
        curl_easy_setopt(curl_, CURLOPT_TIMEOUT_MS, long(totalMs));
}

void EasyHandle::setAbortFlag(const std::atomic<bool>* abort)
{
    abort_ = abort;
    if (!abort)
        return;
    curl_easy_setopt(curl_, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl_, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl_, CURLOPT_XFERINFODATA, this);
}

CURLcode EasyHandle::perform()
{
    errorBuffer_[0] = 0;
    return curl_easy_perform(curl_);
}

QString EasyHandle::errorText(CURLcode rc) const
{
    return errorBuffer_[0] ? QString::fromUtf8(errorBuffer_) : QString::fromUtf8(curl_easy_strerror(rc));
}

int EasyHandle::onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* self = static_cast<EasyHandle*>(user);
    // A nonzero return makes libcurl stop the transfer with an aborted-by-callback error.
    return self->abort_ && self->abort_->load() ? 1 : 0;
}

CURLcode EasyHandle::onSslContext(CURL*, void* sslctx, void* user)
{
    const auto* self = static_cast<EasyHandle*>(user);
    if (self->hasCredentials_ && !self->credentials_.install(static_cast<SSL_CTX*>(sslctx)))
        return CURLE_SSL_CERTPROBLEM;
    return CURLE_OK;
}

} // namespace zedmar::curl
