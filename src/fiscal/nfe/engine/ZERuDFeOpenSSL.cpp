/*
 * The OpenSSL side of the certificate facade: it loads a certificate and private key from PFX
 * data, or a public certificate alone from Base64 DER, fills the facade's certificate record
 * (serial, thumbprint, names, CNPJ, validity), computes or checks digests and signatures over a
 * stream, and reports the linked library's version. Provider loading happens once per process,
 * before any PKCS#12 or digest work, which is why the constructor calls it. key_ and cert_ belong
 * to the object and are released together by FreeKeys. Signing and verifying load the certificate
 * on demand when the key or certificate is missing, and library errors are drained from its error
 * queue into exception texts.
 */
#include "fiscal/nfe/engine/ZERuDFeOpenSSL.h"

#include "platform/core/Clock.h"

#include <QRegularExpression>
#include <mutex>

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

void EnsureOpenSSLProviders()
{
    // Each loaded provider is held until the program ends and then given back; the library's
    // own clean-up at exit frees only the providers nobody holds.
    struct Providers {
        OSSL_PROVIDER* standard;
        OSSL_PROVIDER* legacy;
        ~Providers()
        {
            if (legacy)
                OSSL_PROVIDER_unload(legacy);
            if (standard)
                OSSL_PROVIDER_unload(standard);
        }
    };
    static std::once_flag once;
    // call_once runs the loading a single time even when objects are first built on several
    // threads at once. A provider that fails to load leaves a null pointer, which the destructor
    // skips.
    std::call_once(once, [] {
        // The library registers its clean-up at exit here, before the providers below are
        // held: it then runs after they are given back.
        OPENSSL_init_crypto(0, nullptr);
        // Loading a provider explicitly turns off the automatic default one: load both.
        static const Providers providers{OSSL_PROVIDER_load(nullptr, "default"), OSSL_PROVIDER_load(nullptr, "legacy")};
        // Clears errors left by a failed load so they do not show up in a later OpenSSLErrorText.
        ERR_clear_error();
    });
}

// Drains the calling thread's error queue oldest first, one line per error joined by CRLF; empty
// when nothing is queued. Reading empties the queue, so a second call returns nothing.
QString OpenSSLErrorText()
{
    QStringList lines;
    unsigned long code;
    char buffer[256];
    while ((code = ERR_get_error()) != 0) {
        ERR_error_string_n(code, buffer, sizeof buffer);
        lines << QString::fromLatin1(buffer);
    }
    return lines.join(QStringLiteral("\r\n"));
}

namespace {

// For a memory BIO, BIO_read returns 0 or less once everything written has been consumed, which
// ends the loop.
QString bioToText(BIO* bio)
{
    QByteArray out;
    char chunk[1024];
    int n;
    while ((n = BIO_read(bio, chunk, sizeof chunk)) > 0)
        out.append(chunk, n);
    return QString::fromUtf8(out);
}

QString nameText(const X509_NAME* name)
{
    BIO* bio = BIO_new(BIO_s_mem());
    // XN_FLAG_SEP_CPLUS_SPC separates entries with ", " and the parts of a multi-valued entry with
    // " + ", so the text reads like "CN=..., O=...".
    X509_NAME_print_ex(bio, name, 0, XN_FLAG_SEP_CPLUS_SPC);
    const QString text = bioToText(bio);
    BIO_free(bio);
    return text;
}

QString trimControls(const QString& s)
{
    // Strips every character with code 32 or lower (spaces and controls) at both ends, e.g. "\x04
    // 12345 " gives "12345".
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 32)
        ++b;
    while (e > b && s.at(e - 1).unicode() <= 32)
        --e;
    return s.mid(b, e - b);
}

// The value that follows an ICP-Brasil other-name identifier in an extension's bytes.
QString icpValue(X509* cert, const QByteArray& marker)
{
    const int count = X509_get_ext_count(cert);
    for (int i = 0; i < count; ++i) {
        const ASN1_OCTET_STRING* data = X509_EXTENSION_get_data(X509_get_ext(cert, i));
        const QByteArray bytes(reinterpret_cast<const char*>(ASN1_STRING_get0_data(data)), ASN1_STRING_length(data));
        const qsizetype at = bytes.indexOf(marker);
        // The first extension that holds the marker decides; a marker at the very end of its bytes
        // returns empty without looking at later extensions.
        if (at < 0)
            continue;
        const qsizetype lenAt = at + marker.size();
        if (lenAt >= bytes.size())
            return {};
        // The byte after the marker is read as a length and that many bytes follow, clamped to
        // what is there. If those bytes start with tag 4, the next byte is an inner length: bytes
        // 05 04 03 'a' 'b' 'c' give outer value 04 03 'a' 'b' 'c', then "abc".
        QByteArray value = bytes.mid(lenAt + 1, quint8(bytes.at(lenAt)));
        if (value.size() > 1 && value.at(0) == 4)
            value = value.mid(2, quint8(value.at(1)));
        return trimControls(QString::fromLatin1(value));
    }
    return {};
}

const char* digestName(TSSLDgst d)
{
    // The name is chosen by the enumeration's ordinal, so the table's order has to follow
    // TSSLDgst's order, and only ordinals 0 to 7 are covered.
    static const char* const names[] = {"md2", "md4", "md5", "rmd160", "sha", "sha1", "sha256", "sha512"};
    return names[int(d)];
}

} // namespace

TDFeOpenSSL::TDFeOpenSSL(TDFeSSL* owner) : TDFeSSLCryptClass(owner)
{
    EnsureOpenSSLProviders();
    // Empties the version cache, so the version is worked out on first use.
    Clear();
}

TDFeOpenSSL::~TDFeOpenSSL()
{
    FreeKeys();
}

void TDFeOpenSSL::FreeKeys()
{
    // Both free functions accept null, so FreeKeys can run on an empty object and more than once.
    EVP_PKEY_free(key_);
    key_ = nullptr;
    X509_free(cert_);
    cert_ = nullptr;
}

void* TDFeOpenSSL::GetCertContext()
{
    // Loads through the facade first, so the pointer reflects the current certificate settings; it
    // stays owned by this object.
    FpDFeSSL->LoadCertificateIfNeeded();
    return cert_;
}

void TDFeOpenSSL::CarregarCertificadoDeDadosPFX()
{
    // A parse failure is reported as a likely wrong password, followed by the library's own error
    // lines.
    if (!LoadPFXData(FpDFeSSL->DadosPFX()))
        throw EZERuDFeException(
            QStringLiteral("Erro ao ler informações do Certificado.\r\nProvavelmente a senha está errada")
            + QStringLiteral("\r\n") + OpenSSLErrorText());
}

bool TDFeOpenSSL::LoadPFXData(const QByteArray& pfx)
{
    // The old key goes at once, but the old certificate is released only when the data parses as
    // PKCS#12; for unreadable data cert_ keeps the earlier certificate without its key.
    EVP_PKEY_free(key_);
    key_ = nullptr;
    ERR_clear_error();
    BIO* bio = BIO_new_mem_buf(pfx.constData(), int(pfx.size()));
    PKCS12* p12 = d2i_PKCS12_bio(bio, nullptr);
    BIO_free(bio);
    if (!p12)
        return false;
    FreeKeys();
    const QByteArray password = FpDFeSSL->Senha().toUtf8();
    STACK_OF(X509)* extra = nullptr;
    // Success needs both a good parse and a certificate; any chain certificates in the PFX are
    // discarded.
    const bool ok = PKCS12_parse(p12, password.constData(), &key_, &cert_, &extra) == 1 && cert_;
    sk_X509_pop_free(extra, X509_free);
    PKCS12_free(p12);
    if (ok)
        FillCertificateData(dados_);
    return ok;
}

QDateTime TDFeOpenSSL::CertTimeToLocal(const QByteArray& asn1Text, bool utcTime)
{
    QString digits;
    // Only digits are kept, which drops the trailing "Z". UTCTime carries a two-digit year, so the
    // first two digits of today's year are put in front: "YYMMDDhhmmssZ" becomes "20YYMMDDhhmmss"
    // during a 20xx year. left(14) drops fractional seconds, and the text is read as UTC and then
    // turned into local time.
    for (const char c : asn1Text)
        if (c >= '0' && c <= '9')
            digits += QLatin1Char(c);
    if (utcTime)
        digits.prepend(QString::number(zedmar::Clock::today().year()).left(2));
    QDateTime t = QDateTime::fromString(digits.left(14), QStringLiteral("yyyyMMddHHmmss"));
    t.setTimeSpec(Qt::UTC);
    return t.toLocalTime();
}

void TDFeOpenSSL::FillCertificateData(TDadosCertificado& data) const
{
    data.Clear();
    const ASN1_INTEGER* serial = X509_get0_serialNumber(cert_);
    // The serial is the integer's raw content bytes in upper-case hex, leading zero bytes included
    // as stored.
    data.SerialNumber = QByteArray(reinterpret_cast<const char*>(ASN1_STRING_get0_data(serial)),
                                   ASN1_STRING_length(serial))
                            .toHex()
                            .toUpper();
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int mdLen = 0;
    // The thumbprint is the SHA-1 of the DER certificate: 20 bytes, so 40 upper-case hex
    // characters.
    X509_digest(cert_, EVP_get_digestbyname("sha1"), md, &mdLen);
    data.Thumbprint = QByteArray(reinterpret_cast<const char*>(md), int(mdLen)).toHex().toUpper();
    data.SetSubjectName(nameText(X509_get_subject_name(cert_)));
    // The extensions are searched only when the subject name left Cnpj empty: first marker, first
    // 14 characters; otherwise the second marker, 11 characters from offset 8.
    if (data.Cnpj.isEmpty()) {
        data.Cnpj = icpValue(cert_, QByteArray::fromHex("010303A0")).left(14);
        if (data.Cnpj.isEmpty())
            data.Cnpj = icpValue(cert_, QByteArray::fromHex("010301A0")).mid(8, 11);
    }
    const ASN1_TIME* notAfter = X509_get0_notAfter(cert_);
    const ASN1_TIME* notBefore = X509_get0_notBefore(cert_);
    // The ASN.1 type decides whether the text carries a two-digit year (UTCTime) or a four-digit
    // one.
    data.ValidTo = CertTimeToLocal(QByteArray(reinterpret_cast<const char*>(ASN1_STRING_get0_data(notAfter)), ASN1_STRING_length(notAfter)),
                                   ASN1_STRING_type(notAfter) == V_ASN1_UTCTIME);
    data.ValidFrom = CertTimeToLocal(QByteArray(reinterpret_cast<const char*>(ASN1_STRING_get0_data(notBefore)), ASN1_STRING_length(notBefore)),
                                     ASN1_STRING_type(notBefore) == V_ASN1_UTCTIME);
    data.SetIssuerName(nameText(X509_get_issuer_name(cert_)));
    unsigned char* der = nullptr;
    // With a null output pointer i2d_X509 allocates the buffer itself, which is why it is released
    // with OPENSSL_free.
    const int derLen = i2d_X509(cert_, &der);
    if (derLen > 0) {
        data.DerBase64 = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(der), derLen).toBase64());
        OPENSSL_free(der);
    }
    // Every certificate loaded through this class is recorded as A1.
    data.Kind = CertificateKind::ckA1;
}

void TDFeOpenSSL::Clear()
{
    TDFeSSLCryptClass::Clear();
    version_.clear();
    old_ = false;
}

QString TDFeOpenSSL::FormatVersionNumber(unsigned long number)
{
    const QString hex = QStringLiteral("%1").arg(qulonglong(number), 9, 16, QLatin1Char('0')).toUpper();
    return hex.mid(0, 2) + QLatin1Char('.') + hex.mid(2, 2) + QLatin1Char('.') + hex.mid(4, 2)
           + QLatin1Char('.') + hex.mid(6);
}

int TDFeOpenSSL::CompareVersions(const QString& a, const QString& b)
{
    const QStringList pa = a.split(QLatin1Char('.')), pb = b.split(QLatin1Char('.'));
    static const QRegularExpression digitsOnly(QStringLiteral("^[0-9]+$"));
    for (qsizetype i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        QString x = i < pa.size() ? pa.at(i) : QString(), y = i < pb.size() ? pb.at(i) : QString();
        if (x.isEmpty())
            x = QStringLiteral("0");
        if (y.isEmpty())
            y = QStringLiteral("0");
        if (digitsOnly.match(x).hasMatch() && digitsOnly.match(y).hasMatch()) {
            const qulonglong nx = x.toULongLong(), ny = y.toULongLong();
            if (nx != ny)
                return nx < ny ? -1 : 1;
        } else {
            const qsizetype w = std::max(x.size(), y.size());
            x = x.rightJustified(w, QLatin1Char('0'));
            y = y.rightJustified(w, QLatin1Char('0'));
            const int c = x.compare(y);
            if (c != 0)
                return c;
        }
    }
    return 0;
}

void TDFeOpenSSL::ComputeVersion()
{
    // Cached: only the first call does any work.
    if (!version_.isEmpty())
        return;
    const unsigned long number = OpenSSL_version_num();
    if (number > 0) {
        version_ = FormatVersionNumber(number);
    } else {
        // When the number is 0, the second word of the version text is used, e.g. "OpenSSL X.Y.Z
        // ..." gives "X.Y.Z".
        const QString text = QString::fromLatin1(OpenSSL_version(OPENSSL_VERSION));
        const qsizetype b = text.indexOf(QLatin1Char(' '));
        const qsizetype e = text.indexOf(QLatin1Char(' '), b + 1);
        version_ = text.mid(b + 1, e < 0 ? -1 : e - b - 1).trimmed();
    }
    old_ = CompareVersions(version_, QStringLiteral("1.1.0")) < 0;
}

QString TDFeOpenSSL::VersionText()
{
    ComputeVersion();
    return version_;
}

bool TDFeOpenSSL::OldLibrary()
{
    ComputeVersion();
    return old_;
}

QString TDFeOpenSSL::GetVersion()
{
    ComputeVersion();
    // Returns the library's full version line, not version_; ComputeVersion here only fills the
    // cache.
    return QString::fromLatin1(OpenSSL_version(OPENSSL_VERSION));
}

// With sign the result is a signature made with the private key over the chosen digest; without
// it, a plain digest. A missing key is loaded on demand before starting.
QByteArray TDFeOpenSSL::CalcHash(QIODevice* stream, TSSLDgst digest, bool sign)
{
    const char* name = digestName(digest);
    if (sign && !key_)
        CarregarCertificado();
    ERR_clear_error();
    const EVP_MD* md = EVP_get_digestbyname(name);
    if (!md)
        throw EZERuDFeException(QStringLiteral("Erro ao carregar Digest: ") + QString::fromLatin1(name)
                                + QStringLiteral("\r\n") + OpenSSLErrorText());
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    const bool init = sign ? EVP_DigestSignInit(ctx, nullptr, md, nullptr, key_) == 1
                           : EVP_DigestInit_ex(ctx, md, nullptr) == 1;
    if (!init) {
        EVP_MD_CTX_free(ctx);
        throw EZERuDFeException(QStringLiteral("Erro ao carregar Digest: ") + QString::fromLatin1(name)
                                + QStringLiteral("\r\n") + OpenSSLErrorText());
    }
    // The stream is read from its start in 32 KiB blocks and is left at its end.
    stream->seek(0);
    while (!stream->atEnd()) {
        const QByteArray block = stream->read(32768);
        if (block.isEmpty())
            break;
        if (sign)
            EVP_DigestSignUpdate(ctx, block.constData(), std::size_t(block.size()));
        else
            EVP_DigestUpdate(ctx, block.constData(), std::size_t(block.size()));
    }
    QByteArray out;
    if (sign) {
        std::size_t len = 0;
        // The first call with a null buffer only asks for the maximum length; the second resize
        // keeps the length actually written.
        EVP_DigestSignFinal(ctx, nullptr, &len);
        out.resize(qsizetype(len));
        EVP_DigestSignFinal(ctx, reinterpret_cast<unsigned char*>(out.data()), &len);
        out.resize(qsizetype(len));
    } else {
        unsigned int len = 0;
        // Trimmed from the maximum size to the real length, e.g. 20 bytes for sha1 or 32 for
        // sha256.
        out.resize(EVP_MAX_MD_SIZE);
        EVP_DigestFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()), &len);
        out.resize(int(len));
    }
    EVP_MD_CTX_free(ctx);
    return out;
}

bool TDFeOpenSSL::ValidarHash(QIODevice* stream, TSSLDgst digest, bool sign, const QByteArray& hash)
{
    const char* name = digestName(digest);
    ERR_clear_error();
    const EVP_MD* md = EVP_get_digestbyname(name);
    if (!md)
        throw EZERuDFeException(QStringLiteral("Erro ao carregar Digest: ") + QString::fromLatin1(name)
                                + QStringLiteral("\r\n") + OpenSSLErrorText());
    // Verification needs only the certificate's public key, so the private key is not required
    // here.
    if (sign && !cert_)
        CarregarCertificado();
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    const bool init = sign ? EVP_DigestVerifyInit(ctx, nullptr, md, nullptr, X509_get0_pubkey(cert_)) == 1
                           : EVP_DigestInit_ex(ctx, md, nullptr) == 1;
    // Unlike CalcHash, a failed start returns false instead of throwing.
    if (!init) {
        EVP_MD_CTX_free(ctx);
        return false;
    }
    stream->seek(0);
    while (!stream->atEnd()) {
        const QByteArray block = stream->read(32768);
        if (block.isEmpty())
            break;
        if (sign)
            EVP_DigestVerifyUpdate(ctx, block.constData(), std::size_t(block.size()));
        else
            EVP_DigestUpdate(ctx, block.constData(), std::size_t(block.size()));
    }
    bool result;
    if (sign) {
        result = EVP_DigestVerifyFinal(ctx, reinterpret_cast<const unsigned char*>(hash.constData()), std::size_t(hash.size())) == 1;
    } else {
        unsigned int len = 0;
        QByteArray raw(EVP_MAX_MD_SIZE, '\0');
        EVP_DigestFinal_ex(ctx, reinterpret_cast<unsigned char*>(raw.data()), &len);
        raw.resize(int(len));
        // True when the computed digest appears anywhere inside hash, so exact equality is not
        // required.
        result = hash.contains(raw);
    }
    EVP_MD_CTX_free(ctx);
    // Clears errors from a failed verification so they do not reach a later OpenSSLErrorText.
    ERR_clear_error();
    return result;
}

void TDFeOpenSSL::UnloadCertificate()
{
    // Releases this class's key and certificate before the base clears its own state.
    FreeKeys();
    TDFeSSLCryptClass::UnloadCertificate();
}

bool TDFeOpenSSL::CarregarCertificadoPublico(const QString& derBase64)
{
    // Unloads first, so any earlier private key is gone. On a DER decode failure the result is
    // false with nothing loaded; signing later goes through CarregarCertificado, since no key is
    // held.
    UnloadCertificate();
    const QByteArray der = QByteArray::fromBase64(derBase64.toLatin1());
    const unsigned char* p = reinterpret_cast<const unsigned char*>(der.constData());
    cert_ = d2i_X509(nullptr, &p, long(der.size()));
    if (!cert_)
        return false;
    FillCertificateData(dados_);
    return true;
}
