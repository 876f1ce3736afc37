/*
 * Implements the DFe SSL facade TDFeSSL and the default behaviour of its three pluggable
 * back-ends: certificate crypto, HTTP transport and XML signing. TDFeSSL owns one instance of each
 * back-end, and SetSSLCryptLib, SetSSLHttpLib and SetSSLXmlSignLib replace them; the base classes
 * throw "não suportado" or "não implementado" for anything a chosen back-end does not override.
 * The facade keeps the certificate source as PFX bytes, a PFX file, a PFX URL or a serial number,
 * and the setters keep these mostly exclusive and unload a loaded certificate. CarregarCertificado
 * tries the sources in a fixed order. Sends run through the current transport under sendLock_,
 * either on the caller's thread or on a worker thread bounded by timeOut_.
 */
#include "fiscal/nfe/engine/ZERuDFeSSL.h"

#include "fiscal/nfe/engine/ZERuDFeHttp.h"
#include "fiscal/nfe/engine/ZERuDFeOpenSSL.h"
#include "fiscal/nfe/engine/ZERuDFeWinCrypt.h"
#include "fiscal/nfe/engine/ZERuDFeXmlSign.h"
#include "fiscal/nfe/model/fisAuxiliar.h"
#include "platform/core/Clock.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <chrono>
#include <thread>

namespace {

QString quoted(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

// The key is the current time as hours, minutes, seconds and milliseconds, so calls made in
// different milliseconds get different keys.
QString newScrambleKey() { return zedmar::Clock::time().toString(QStringLiteral("hhmmsszzz")); }

} // namespace

// The table is indexed by the enum's underlying value, so its order must follow the declaration
// order of TSSLType.
QString SSLTypeToName(TSSLType type)
{
    static const char* const names[] = {"LT_all", "LT_SSLv2", "LT_SSLv3", "LT_TLSv1",
                                        "LT_TLSv1_1", "LT_TLSv1_2", "LT_TLSv1_3", "LT_SSHv2"};
    return QString::fromLatin1(names[int(type)]);
}

// As with SSLTypeToName, the table order must match TSSLDgst's declaration order.
QString DgstToName(TSSLDgst digest)
{
    static const char* const names[] = {"dgstMD2", "dgstMD4", "dgstMD5", "dgstRMD160",
                                        "dgstSHA", "dgstSHA1", "dgstSHA256", "dgstSHA512"};
    return QString::fromLatin1(names[int(digest)]);
}

// XORs each character with the key, repeated cyclically. A character equal to its key character is
// left as it is, so no position turns into zero. For text without NUL characters, a second call
// with the same key restores the input; Senha relies on this. Example: with value "ab" and key
// "a", 'a' is kept and 'b' becomes 0x03. An empty value or empty key returns the value unchanged.
QString StrCrypt(const QString& value, const QString& key)
{
    if (value.isEmpty() || key.isEmpty())
        return value;
    QString out = value;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar k = key.at(i % key.size());
        if (out.at(i) != k)
            out[i] = QChar(out.at(i).unicode() ^ k.unicode());
    }
    return out;
}

// ------------------------------------------------------------------ TDadosCertificado

void TDadosCertificado::SetSubjectName(const QString& name)
{
    // An unchanged name returns early so the derived CompanyName and Cnpj are kept. Otherwise both
    // are cleared and derived again from the new name.
    if (name == subjectName_)
        return;
    subjectName_ = name;
    CompanyName.clear();
    Cnpj.clear();
    const qsizetype cn = name.indexOf(QLatin1String("CN="));
    if (cn < 0)
        return;
    // CompanyName runs from after "CN=" to the first ':', or else to the first ',', or else to the
    // end. For example, "CN=ACME LTDA:<digits>, OU=x" gives "ACME LTDA".
    const qsizetype start = cn + 3;
    qsizetype end = name.indexOf(QLatin1Char(':'), start);
    if (end < 0)
        end = name.indexOf(QLatin1Char(','), start);
    if (end < 0)
        end = name.size();
    CompanyName = name.mid(start, end - start);

    // The document number is looked for only after a colon. A subject such as "CN=ACME, O=y"
    // leaves Cnpj empty.
    const qsizetype colon = name.indexOf(QLatin1Char(':'), start);
    if (colon < 0)
        return;
    // Takes at most 14 characters after the colon and keeps only their digits. An 11-digit CPF is
    // accepted as well as a CNPJ, and either is stored in Cnpj.
    const QString digits = OnlyDigits(name.mid(colon + 1, 14));
    if (IsValidCnpj(digits) || IsValidCpf(digits))
        Cnpj = digits;
}

void TDadosCertificado::SetIssuerName(const QString& name)
{
    // CertificationAuthority is the text after "CN=" up to "RFB", or else up to the first ',',
    // then trimmed. For example, "CN=AC Exemplo RFB, O=x" gives "AC Exemplo".
    if (name == issuerName_)
        return;
    issuerName_ = name;
    CertificationAuthority.clear();
    const qsizetype cn = name.indexOf(QLatin1String("CN="));
    if (cn < 0)
        return;
    const qsizetype start = cn + 3;
    qsizetype end = name.indexOf(QLatin1String("RFB"), start);
    if (end < 0)
        end = name.indexOf(QLatin1Char(','), start);
    if (end < 0)
        end = name.size();
    CertificationAuthority = name.mid(start, end - start).trimmed();
}

// The private names are cleared too, so the next SetSubjectName or SetIssuerName always derives
// the fields again instead of returning early.
void TDadosCertificado::Clear()
{
    Thumbprint.clear();
    CertificationAuthority.clear();
    Cnpj.clear();
    ValidTo = QDateTime();
    issuerName_.clear();
    SerialNumber.clear();
    CompanyName.clear();
    subjectName_.clear();
    Kind = CertificateKind::ckUnknown;
    DerBase64.clear();
    ValidFrom = QDateTime();
}

// The list owns each item through unique_ptr. The returned pointer stays valid until the list is
// cleared.
TDadosCertificado* TListaCertificados::New()
{
    items_.push_back(std::make_unique<TDadosCertificado>());
    return items_.back().get();
}

// ------------------------------------------------------------------ TDFeSSLCryptClass

TDFeSSLCryptClass::TDFeSSLCryptClass(TDFeSSL* owner) : FpDFeSSL(owner) {}
TDFeSSLCryptClass::~TDFeSSLCryptClass() = default;

// Always throws. The base-class defaults use it so that an operation the back-end does not provide
// fails with the operation's name and ClassName().
void TDFeSSLCryptClass::RefuseNotSupported(const QString& operation) const
{
    throw EZERuDFeException(quoted(operation) + QStringLiteral(" não suportado em: ") + ClassName());
}

QByteArray TDFeSSLCryptClass::GetCertPFXData() { return FpDFeSSL->DadosPFX(); }

// A missing path and a file that cannot be opened both raise "não encontrado".
void TDFeSSLCryptClass::LoadFromPfxFile()
{
    const QString path = FpDFeSSL->ArquivoPFX();
    QFile file(path);
    if (path.isEmpty() || !file.exists())
        throw EZERuDFeException(QStringLiteral("Arquivo: ") + path + QStringLiteral(" não encontrado"));
    if (!file.open(QIODevice::ReadOnly))
        throw EZERuDFeException(QStringLiteral("Arquivo: ") + path + QStringLiteral(" não encontrado"));
    // From now on the certificate is held as bytes: the setter forgets the file.
    FpDFeSSL->SetDadosPFX(file.readAll());
    // This is a virtual call. On the base class it throws "não implementado", so loading from a
    // file works only on a back-end that reads PFX bytes.
    CarregarCertificadoDeDadosPFX();
}

// ArquivoPFX serves as a cache for the file at URLPFX. A cached file that loads is kept when its
// certificate is still usable. Otherwise the certificate is downloaded, checked against the cached
// CNPJ and written back to the cache path.
void TDFeSSLCryptClass::LoadFromPfxUrl()
{
    const QString url = FpDFeSSL->URLPFX();
    const QString cache = FpDFeSSL->ArquivoPFX();
    QString rememberedCnpj;
    if (!cache.isEmpty() && QFileInfo::exists(cache)) {
        bool usable = false;
        try {
            LoadFromPfxFile();
            ReadCertificateInfo();
            rememberedCnpj = dados_.Cnpj;
            const QDate today = zedmar::Clock::today();
            const qint64 daysLeft = today.daysTo(dados_.ValidTo.date());
            // The cache is used when more than 15 days of validity remain, or when the file was
            // modified today or later. Example: ValidTo 10 days away and a file modified yesterday
            // gives usable false, so the certificate is downloaded again.
            usable = daysLeft > 15 || today <= QFileInfo(cache).lastModified().date();
        } catch (const EZERuDFeException&) {
            usable = false;
        }
        if (usable)
            return;
        // The file load emptied the URL on the facade; the download needs it back.
        FpDFeSSL->SetURLPFX(url);
        // LoadFromPfxFile cleared the file path through SetDadosPFX, so it is put back together
        // with the URL.
        FpDFeSSL->SetArquivoPFX(cache);
    }

    // The download runs with UseCertificateHTTP off, and the setting is restored afterwards
    // whether the download succeeded or threw.
    const bool useCert = FpDFeSSL->UseCertificateHTTP();
    FpDFeSSL->SetUseCertificateHTTP(false);
    // A failed connection reads as status 0 below.
    try {
        FpDFeSSL->Download(url);
    } catch (const std::exception&) {
    }
    FpDFeSSL->SetUseCertificateHTTP(useCert);
    const QByteArray body = FpDFeSSL->SSLHttpClass().DataResp;
    const int code = FpDFeSSL->HTTPResultCode();
    // Only HTTP codes 200 to 202 are accepted. The status 0 left after a failed connection lands
    // here.
    if (code < 200 || code > 202)
        throw EZERuDFeException(QStringLiteral("Http erro %1, baixando Certificado de %2").arg(code).arg(url));
    if (body.isEmpty())
        throw EZERuDFeException(QStringLiteral("Certificado obtido de %1 é inválido").arg(url));

    // Any EZERuException raised while loading the downloaded bytes is reported as an invalid
    // certificate from that URL.
    try {
        FpDFeSSL->SetDadosPFX(body);
        // Clears the certificate data left by an earlier cached load, so the new bytes are read
        // into empty state.
        UnloadCertificate();
        CarregarCertificadoDeDadosPFX();
    } catch (const EZERuException&) {
        throw EZERuDFeException(QStringLiteral("Certificado obtido de %1 é inválido").arg(url));
    }
    // The CNPJ is compared only when a cached certificate loaded earlier and gave one. A first
    // download with no cache skips the check.
    if (!rememberedCnpj.isEmpty()) {
        ReadCertificateInfo();
        if (dados_.Cnpj != rememberedCnpj)
            throw EZERuDFeException(
                QStringLiteral("CNPJ do Certificado obtido de %1 é diferente do CNPJ atual").arg(url));
    }
    // The old cache file is removed first, so a failed open leaves no cache rather than a stale
    // one. mkpath creates the folder when it is missing.
    if (!cache.isEmpty()) {
        QFile::remove(cache);
        QDir().mkpath(QFileInfo(cache).absolutePath());
        QFile out(cache);
        if (out.open(QIODevice::WriteOnly))
            out.write(body);
    }
}

// This base version never loads. Back-ends that read PFX bytes override it.
void TDFeSSLCryptClass::CarregarCertificadoDeDadosPFX()
{
    throw EZERuDFeException(quoted(QStringLiteral("CarregarCertificadoDeDadosPFX"))
                            + QStringLiteral(" não implementado em: ") + ClassName());
}

void TDFeSSLCryptClass::CarregarCertificadoDeNumeroSerie()
{
    RefuseNotSupported(QStringLiteral("CarregarCertificadoDeNumeroSerie"));
}

// Empties the certificate data and list but leaves certificateLoaded_ as it is; UnloadCertificate
// also resets that flag.
void TDFeSSLCryptClass::Clear()
{
    dados_.Clear();
    lista_.Clear();
}

// RefuseNotSupported always throws, so this function never reaches a return.
QByteArray TDFeSSLCryptClass::CalcHash(QIODevice*, TSSLDgst, bool)
{
    RefuseNotSupported(QStringLiteral("CalcHash"));
}

bool TDFeSSLCryptClass::ValidarHash(QIODevice*, TSSLDgst, bool, const QByteArray&)
{
    RefuseNotSupported(QStringLiteral("ValidarHash"));
}

// Unloading here only forgets the data. Back-ends that hold library objects override it to free
// them.
void TDFeSSLCryptClass::UnloadCertificate()
{
    Clear();
    certificateLoaded_ = false;
}

QString TDFeSSLCryptClass::SelecionarCertificado()
{
    RefuseNotSupported(QStringLiteral("SelecionarCertificado"));
}

void TDFeSSLCryptClass::LerCertificadosStore()
{
    RefuseNotSupported(QStringLiteral("LerCertificadosStore"));
}

bool TDFeSSLCryptClass::CarregarCertificadoPublico(const QString&)
{
    RefuseNotSupported(QStringLiteral("CarregarCertificadoPublico"));
}

// The sources are tried in this order: URL, then bytes, then file, then serial number. When a URL
// and a file are both set, the URL wins and the file acts as its cache. The flag is set only after
// ReadCertificateInfo succeeds; if anything throws, it stays false from the UnloadCertificate call
// at the start.
void TDFeSSLCryptClass::CarregarCertificado()
{
    UnloadCertificate();
    Clear();
    if (!FpDFeSSL->URLPFX().isEmpty())
        LoadFromPfxUrl();
    else if (!FpDFeSSL->DadosPFX().isEmpty())
        CarregarCertificadoDeDadosPFX();
    else if (!FpDFeSSL->ArquivoPFX().isEmpty())
        LoadFromPfxFile();
    else if (!FpDFeSSL->NumeroSerie().isEmpty())
        CarregarCertificadoDeNumeroSerie();
    else
        throw EZERuDFeException(
            QStringLiteral("DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !"));
    ReadCertificateInfo();
    certificateLoaded_ = true;
}

// ------------------------------------------------------------------ TDFeSSLHttpClass

TDFeSSLHttpClass::TDFeSSLHttpClass(TDFeSSL* owner) : FpDFeSSL(owner) {}
TDFeSSLHttpClass::~TDFeSSLHttpClass() = default;

// Gives a separate transport for a worker thread, so the worker's request and response fields are
// not shared with the facade's http_. The base class creates a plain TDFeSSLHttpClass.
std::unique_ptr<TDFeSSLHttpClass> TDFeSSLHttpClass::CreateSame(TDFeSSL* owner) const
{
    return std::make_unique<TDFeSSLHttpClass>(owner);
}

void TDFeSSLHttpClass::Clear()
{
    DataReq.clear();
    DataResp.clear();
    HeaderReq.clear();
    HeaderResp.clear();
    HTTPResultCode = 0;
    InternalErrorCode = 0;
    URL.clear();
    Method.clear();
    MimeType.clear();
    SoapAction.clear();
}

// Stores the method and URL, then runs the virtual Execute of the concrete transport.
void TDFeSSLHttpClass::Execute(const QString& method, const QString& url)
{
    Method = method;
    URL = url;
    Execute();
}

// Resets the response fields before each request, so a failed request never shows the previous
// request's response or codes.
void TDFeSSLHttpClass::ConfigConnection()
{
    DataResp.clear();
    HTTPResultCode = 0;
    InternalErrorCode = 0;
}

// The base transport sends nothing. DataResp stays empty and HTTPResultCode stays 0.
void TDFeSSLHttpClass::Execute() { ConfigConnection(); }

// An empty message gives a GET; any other message gives a POST with the message as its UTF-8 body.
// Any std::exception, including the status check's own, is rethrown as one EZERuDFeException that
// carries the internal code, the HTTP code, the URL, GetErrorMessage() and the raw response.
// Example: with checkHttpStatus true, status 500 throws, and the message contains "Erro HTTP:
// 500".
QString TDFeSSLHttpClass::Send(const QString& message, const QString& url, bool checkHttpStatus,
                               const QString& authorizationHeader, const QString& mimeType,
                               const QString& soapAction)
{
    DataReq.clear();
    QString method = QStringLiteral("GET");
    if (!message.isEmpty()) {
        method = QStringLiteral("POST");
        DataReq = message.toUtf8();
    }
    HeaderReq.clear();
    if (!authorizationHeader.isEmpty())
        HeaderReq.append("Authorization: " + authorizationHeader.toUtf8());
    SoapAction = soapAction;
    MimeType = mimeType;
    DataResp.clear();
    QString response;
    try {
        Execute(method, url);
        response = QString::fromUtf8(DataResp);
        // The response is read into DataResp before the status check, so the error text built
        // below includes the server's body.
        if (checkHttpStatus && (HTTPResultCode < 200 || HTTPResultCode > 202))
            throw EZERuDFeException(QStringLiteral("HTTP"));
    } catch (const std::exception&) {
        throw EZERuDFeException(QStringLiteral("Erro Interno: %1\r\nErro HTTP: %2\r\nURL: %3")
                                    .arg(InternalErrorCode)
                                    .arg(HTTPResultCode)
                                    .arg(url)
                                + QStringLiteral("\r\n") + GetErrorMessage() + QStringLiteral("\r\n")
                                + QString::fromUtf8(DataResp));
    }
    return response;
}

// ------------------------------------------------------------------ TDFeSSLXmlSignClass

QString TDFeSSLXmlSignClass::Assinar(const QString&, const QString&, const QString&, const QString&,
                                     const QString&, const QString&, const QString&)
{
    // The base class has no signing engine; a signing back-end must be selected first.
    throw EZERuDFeException(ClassName() + QStringLiteral(".Assinar, não implementado"));
}

bool TDFeSSLXmlSignClass::Validar(const QString&, const QString&, QString& MsgErro)
{
    // MsgErro is emptied before the throw, so the caller never sees text left from an earlier
    // call.
    MsgErro.clear();
    throw EZERuDFeException(quoted(QStringLiteral("Validar")) + QStringLiteral(" não suportado em: ") + ClassName());
}

bool TDFeSSLXmlSignClass::ValidarAssinatura(const QString&, QString& MsgErro, const QString&,
                                            const QString&, const QString&)
{
    MsgErro.clear();
    throw EZERuDFeException(quoted(QStringLiteral("ValidarAssinatura")) + QStringLiteral(" não suportado em: ") + ClassName());
}

QString TDFeSSLXmlSignClass::AddSignatureElement(const QString& ConteudoXML, bool withX509Data,
                                                 const QString& docElement,
                                                 const QString& IdSignature,
                                                 const QString& IdAttribute) const
{
    // The template is inserted just before the last closing tag of docElement. Example: with
    // docElement "NFe", it goes before the final "</NFe>". The digest comes from the facade's
    // SSLDgst().
    const QString id = ExtractSignatureUri(ConteudoXML, docElement, IdAttribute);
    const QString closing = QStringLiteral("</") + docElement + QLatin1Char('>');
    const qsizetype at = ConteudoXML.lastIndexOf(closing);
    if (at < 0)
        throw EZERuDFeException(QStringLiteral("Não encontrei final do elemento: ") + closing);
    QString out = ConteudoXML;
    out.insert(at, BuildSignatureTemplate(id, withX509Data, IdSignature, FpDFeSSL->SSLDgst()));
    return out;
}

// A leading declaration is dropped unless it names UTF-8 within its first 50 characters, and all
// line breaks are removed. After the last SignatureValue, a given certificate replaces the
// X509Data content or is added as X509Data inside KeyInfo. An empty certificate argument keeps
// only the last X509Certificate element.
QString TDFeSSLXmlSignClass::AdjustSignedXml(const QString& signedXml, const QString& x509Certificate)
{
    QString xml = signedXml;
    if (xml.startsWith(QLatin1String("<?"))) {
        const QString head = xml.left(50).toLower();
        const qsizetype enc = head.indexOf(QLatin1String("encoding"));
        // Example: '<?xml version="1.0" encoding="ISO-8859-1"?>' is removed, while one declaring
        // encoding="UTF-8" is kept.
        if (!(enc >= 0 && head.indexOf(QLatin1String("utf-8"), enc) >= 0)) {
            const qsizetype end = xml.indexOf(QLatin1String("?>"));
            if (end >= 0)
                xml.remove(0, end + 2);
        }
    }
    xml.remove(QLatin1Char('\n'));
    xml.remove(QLatin1Char('\r'));

    const qsizetype sigValue = xml.lastIndexOf(QLatin1String("<SignatureValue>"));
    if (sigValue >= 0) {
        if (!x509Certificate.isEmpty()) {
            const qsizetype x509 = xml.indexOf(QLatin1String("<X509Data>"), sigValue);
            if (x509 >= 0) {
                // 10 is the length of "<X509Data>", so the replacement starts just inside that
                // tag.
                const qsizetype start = x509 + 10;
                const qsizetype end = xml.lastIndexOf(QLatin1String("</X509Data>"));
                if (end >= start)
                    xml.replace(start, end - start, QStringLiteral("<X509Certificate>") + x509Certificate + QStringLiteral("</X509Certificate>"));
            } else {
                const qsizetype keyInfo = xml.indexOf(QLatin1String("<KeyInfo>"), sigValue);
                if (keyInfo >= 0) {
                    // 9 is the length of "<KeyInfo>".
                    const qsizetype start = keyInfo + 9;
                    const qsizetype end = xml.lastIndexOf(QLatin1String("</KeyInfo>"));
                    if (end >= start)
                        xml.replace(start, end - start, QStringLiteral("<X509Data><X509Certificate>") + x509Certificate + QStringLiteral("</X509Certificate></X509Data>"));
                }
            }
        } else {
            // Removes everything from the first certificate after SignatureValue up to the last
            // one. With two certificates, only the second is kept.
            const qsizetype first = xml.indexOf(QLatin1String("<X509Certificate>"), sigValue);
            const qsizetype last = xml.lastIndexOf(QLatin1String("<X509Certificate>"));
            if (first >= 0 && last > first)
                xml.remove(first, last - first);
        }
        // Positions are found again here because the edits above shifted the text. Spaces are then
        // removed from SignatureValue up to "</KeyInfo>".
        const qsizetype sv = xml.lastIndexOf(QLatin1String("<SignatureValue>"));
        const qsizetype ki = xml.indexOf(QLatin1String("</KeyInfo>"), sv);
        if (ki > sv) {
            QString middle = xml.mid(sv, ki - sv);
            middle.remove(QLatin1Char(' '));
            xml.replace(sv, ki - sv, middle);
        }
    }
    return xml;
}

// Reads the Algorithm attribute of the first SignatureMethod, strips one of the two xmldsig
// namespace prefixes and lowercases the rest. Example: ".../xmldsig-more#rsa-sha256" gives
// dgstSHA256. Any other prefix leaves the name empty and raises "Não foi possivel". A known prefix
// with an unlisted name raises "não suportado".
TSSLDgst TDFeSSLXmlSignClass::GetSignDigestAlgorithm(const QString& signatureXml)
{
    static const QString prefixes[] = {QStringLiteral("http://www.w3.org/2000/09/xmldsig#"),
                                       QStringLiteral("http://www.w3.org/2001/04/xmldsig-more#")};
    QString name;
    const qsizetype method = signatureXml.indexOf(QLatin1String("SignatureMethod"));
    const qsizetype attr = method < 0 ? -1 : signatureXml.indexOf(QLatin1String("Algorithm=\""), method);
    if (attr >= 0) {
        // 11 is the length of 'Algorithm="'.
        const qsizetype start = attr + 11;
        const qsizetype end = signatureXml.indexOf(QLatin1Char('"'), start);
        const QString uri = signatureXml.mid(start, end - start);
        for (const QString& prefix : prefixes) {
            if (uri.startsWith(prefix)) {
                name = uri.mid(prefix.size()).toLower();
                break;
            }
        }
    }
    if (name.isEmpty())
        throw EZERuDFeException(QStringLiteral("Não foi possivel recuperar o \"Digest Algorithm\" do XML"));
    if (name == QLatin1String("rsa-sha1"))
        return TSSLDgst::dgstSHA1;
    if (name == QLatin1String("rsa-sha256"))
        return TSSLDgst::dgstSHA256;
    if (name == QLatin1String("rsa-sha512"))
        return TSSLDgst::dgstSHA512;
    throw EZERuDFeException(QStringLiteral("Digest Algorithm, ") + quoted(name) + QStringLiteral(" não suportado"));
}

// ------------------------------------------------------------------ TDFeSSL

struct TDFeSSL::Worker {
    std::thread thread;
    // Each worker gets its own transport from CreateSame, so aborting a stuck worker does not
    // touch the facade's http_.
    std::unique_ptr<TDFeSSLHttpClass> transport;
    // Guards result and error, which both the worker thread and the waiting caller touch.
    std::mutex m;
    QString result;
    QString error;
    std::atomic<bool> busy{false};
    std::atomic<bool> done{false};
    std::atomic<bool> terminated{false};

    // Counts as finished once the thread has ended or has stored a result or an error. An empty
    // response with no error is therefore only seen through terminated.
    bool finished()
    {
        std::lock_guard<std::mutex> g(m);
        return terminated || !result.isEmpty() || !error.isEmpty();
    }
};

// Each back-end starts as its base class, so every crypto and signing operation refuses until a
// library is chosen.
TDFeSSL::TDFeSSL()
    : crypt_(std::make_unique<TDFeSSLCryptClass>(this)),
      http_(std::make_unique<TDFeSSLHttpClass>(this)),
      xmlSign_(std::make_unique<TDFeSSLXmlSignClass>(this))
{
}

TDFeSSL::~TDFeSSL()
{
    // A worker left behind after a time-out still uses this facade: stop it and wait.
    for (auto& w : workers_) {
        if (w->transport)
            w->transport->Abort();
        if (w->thread.joinable())
            w->thread.join();
    }
    // Lets the crypto back-end release what it holds before it is destroyed.
    if (crypt_)
        crypt_->UnloadCertificate();
}

// Choosing the current library does nothing. cryCapicom is rejected before anything changes, so
// the current back-end survives. The loaded certificate is unloaded before the old back-end is
// destroyed. An unlisted value falls back to the base class.
void TDFeSSL::SetSSLCryptLib(TSSLCryptLib value)
{
    if (value == cryptLib_)
        return;
    if (value == TSSLCryptLib::cryCapicom)
        throw EZERuDFeException(QStringLiteral("Suporte a libCapicom foi desativado por compilação {$DEFINE DFE_SEM_CAPICOM}"));
    if (crypt_)
        crypt_->UnloadCertificate();
    crypt_.reset();
    switch (value) {
    case TSSLCryptLib::cryOpenSSL: crypt_ = std::make_unique<TDFeOpenSSL>(this); break;
    case TSSLCryptLib::cryWinCrypt: crypt_ = std::make_unique<TDFeWinCrypt>(this); break;
    default: crypt_ = std::make_unique<TDFeSSLCryptClass>(this); break;
    }
    cryptLib_ = value;
}

void TDFeSSL::SetSSLHttpLib(TSSLHttpLib value)
{
    if (value == httpLib_)
        return;
    http_.reset();
    switch (value) {
    case TSSLHttpLib::httpWinINet:
    // WinINet and WinHttp share one class, which receives the chosen value.
    case TSSLHttpLib::httpWinHttp: http_ = std::make_unique<TDFeHttpWinHttp>(this, value); break;
    case TSSLHttpLib::httpOpenSSL: http_ = std::make_unique<TDFeHttpOpenSSL>(this); break;
    case TSSLHttpLib::httpIndy: http_ = std::make_unique<TDFeHttpIndy>(this); break;
    default: http_ = std::make_unique<TDFeSSLHttpClass>(this); break;
    }
    httpLib_ = value;
}

void TDFeSSL::SetSSLXmlSignLib(TSSLXmlSignLib value)
{
    if (value == xmlSignLib_)
        return;
    // Both rejected values throw before xmlSign_ is reset, so the previous signer stays in place.
    if (value == TSSLXmlSignLib::xsXmlSec)
        throw EZERuDFeException(QStringLiteral("Suporte a \"xsXmlSec\" foi desativado por compilação {$DEFINE DFE_SEM_OPENSSL} ou {$DEFINE DFE_SEM_XMLSEC}"));
    if (value == TSSLXmlSignLib::xsMsXmlCapicom)
        throw EZERuDFeException(QStringLiteral("Suporte a \"xsMsXmlCapicom\" disponível apenas em MSWINDOWS, e sem a diretiva de compilação {$DEFINE DFE_SEM_CAPICOM}"));
    xmlSign_.reset();
    switch (value) {
    case TSSLXmlSignLib::xsMsXml: xmlSign_ = std::make_unique<TDFeSSLXmlSignMsXml>(this); break;
    case TSSLXmlSignLib::xsLibXml2: xmlSign_ = std::make_unique<TDFeSSLXmlSignLibXml2>(this); break;
    default: xmlSign_ = std::make_unique<TDFeSSLXmlSignClass>(this); break;
    }
    xmlSignLib_ = value;
}

// The source and password setters call this, so a change takes effect at the next load instead of
// leaving a stale certificate in use.
void TDFeSSL::UnloadIfLoaded()
{
    if (CertificateLoaded())
        crypt_->UnloadCertificate();
}

// A non-empty file clears the serial number and the PFX bytes but keeps URLPFX, so a URL and a
// cache file can be set together. An empty value clears nothing else.
void TDFeSSL::SetArquivoPFX(const QString& value)
{
    if (value == arquivoPFX_)
        return;
    arquivoPFX_ = value;
    if (!value.isEmpty()) {
        numeroSerie_.clear();
        dadosPFX_.clear();
    }
    UnloadIfLoaded();
}

// Bytes are the only source that clears all three of the others, including the URL.
void TDFeSSL::SetDadosPFX(const QByteArray& value)
{
    if (value == dadosPFX_)
        return;
    dadosPFX_ = value;
    if (!value.isEmpty()) {
        arquivoPFX_.clear();
        urlPFX_.clear();
        numeroSerie_.clear();
    }
    UnloadIfLoaded();
}

// Like SetArquivoPFX, this keeps the file path, which LoadFromPfxUrl uses as its cache.
void TDFeSSL::SetURLPFX(const QString& value)
{
    if (value == urlPFX_)
        return;
    urlPFX_ = value;
    if (!value.isEmpty()) {
        numeroSerie_.clear();
        dadosPFX_.clear();
    }
    UnloadIfLoaded();
}

void TDFeSSL::SetNumeroSerie(const QString& value)
{
    // Spaces are removed and the text is upper-cased before the comparison, so "ab 12" and "AB12"
    // count as the same serial number and cause no unload.
    QString normalised = value;
    normalised.remove(QLatin1Char(' '));
    normalised = normalised.toUpper().trimmed();
    if (normalised == numeroSerie_)
        return;
    numeroSerie_ = normalised;
    if (!normalised.isEmpty()) {
        arquivoPFX_.clear();
        dadosPFX_.clear();
        urlPFX_.clear();
    }
    UnloadIfLoaded();
}

// Unscrambles the stored value with its key; applying StrCrypt a second time restores the text.
QString TDFeSSL::Senha() const { return StrCrypt(senha_, senhaKey_); }

void TDFeSSL::SetSenha(const QString& value)
{
    // The new value is scrambled with the current key and compared with the stored one, so setting
    // the same text causes no reload. Before the first set, the key is empty and the check is
    // skipped. Each real change gets a fresh key.
    if (!senhaKey_.isEmpty() && StrCrypt(value, senhaKey_) == senha_)
        return;
    senhaKey_ = newScrambleKey();
    senha_ = StrCrypt(value, senhaKey_);
    UnloadIfLoaded();
}

// Unlike SetSenha, this always makes a new key and never unloads the certificate.
void TDFeSSL::SetProxyPass(const QString& v)
{
    proxyPassKey_ = newScrambleKey();
    proxyPass_ = StrCrypt(v, proxyPassKey_);
}

// Always reloads, even when a certificate is already loaded.
TDFeSSLCryptClass& TDFeSSL::LoadCertificate()
{
    crypt_->CarregarCertificado();
    return *crypt_;
}

void TDFeSSL::LoadCertificateIfNeeded()
{
    if (!CertificateLoaded())
        LoadCertificate();
}

void TDFeSSL::UnloadCertificate()
{
    if (crypt_)
        crypt_->UnloadCertificate();
}

void* TDFeSSL::GetCertContext()
{
    LoadCertificateIfNeeded();
    return crypt_->GetCertContext();
}

// An empty SerialNumber is taken as "no certificate data" and triggers a full load before ValidTo
// is read.
QDateTime TDFeSSL::GetCertificateExpiry()
{
    if (CertificateData().SerialNumber.isEmpty())
        LoadCertificate();
    return CertificateData().ValidTo;
}

QString TDFeSSL::GetCertCnpj()
{
    if (CertificateData().SerialNumber.isEmpty())
        LoadCertificate();
    return CertificateData().Cnpj;
}

// The check applies only when both the document and the certificate give 14 digits; a CPF
// certificate or a short document skips it. Only the first 8 digits are compared. For example, two
// CNPJs that share those 8 digits but differ in the branch digits pass.
void TDFeSSL::CheckCertificateCnpj(const QString& documentCnpj)
{
    const QString doc = OnlyDigits(documentCnpj);
    if (doc.size() != 14)
        return;
    const QString cert = OnlyDigits(GetCertCnpj());
    if (cert.size() != 14)
        return;
    if (!IsValidCnpj(doc))
        throw EZERuDFeException(QStringLiteral("Erro CNPJ Documento: CNPJ inválido"));
    if (doc.left(8) != cert.left(8))
        throw EZERuDFeException(QStringLiteral("O CNPJ do Documento é diferente do CNPJ do Certificado Digital"));
}

bool TDFeSSL::CarregarCertificadoPublico(const QString& derBase64)
{
    // The current certificate is unloaded even when derBase64 is empty, in which case the call
    // returns false with no certificate loaded.
    UnloadCertificate();
    if (derBase64.isEmpty())
        return false;
    return crypt_->CarregarCertificadoPublico(derBase64);
}

namespace {

// Looks only at the first 50 characters: "encoding" must appear there, followed somewhere after it
// by "utf-8", case ignored.
bool declaresUtf8(const QString& xml)
{
    const QString head = xml.left(50).toLower();
    const qsizetype enc = head.indexOf(QLatin1String("encoding"));
    return enc >= 0 && head.indexOf(QLatin1String("utf-8"), enc) >= 0;
}

// Returns the text from the first "<?" through the "?>" after it, or an empty string when either
// is missing.
QString xmlDeclaration(const QString& xml)
{
    const qsizetype start = xml.indexOf(QLatin1String("<?"));
    if (start < 0)
        return {};
    const qsizetype end = xml.indexOf(QLatin1String("?>"), start);
    if (end < 0)
        return {};
    return xml.mid(start, end + 2 - start);
}

} // namespace

QString TDFeSSL::Assinar(const QString& ConteudoXML, const QString& docElement,
                         const QString& infElement, const QString& SignatureNode,
                         const QString& SelectionNamespaces, const QString& IdSignature,
                         const QString& IdAttribute)
{
    // The declaration is remembered only when it declares UTF-8, so that it can be put back on the
    // signer's output.
    const QString declaration = declaresUtf8(ConteudoXML) ? xmlDeclaration(ConteudoXML) : QString();
    if (AntesDeAssinar) {
        QString xml = ConteudoXML, doc = docElement, inf = infElement, node = SignatureNode,
                ns = SelectionNamespaces, id = IdSignature;
        AntesDeAssinar(xml, doc, inf, node, ns, id);
        // The hook receives copies. If it changes the XML, its text is returned unsigned; changes
        // it makes only to the other arguments are discarded.
        if (xml != ConteudoXML)
            return xml;
    }
    QString result = xmlSign_->Assinar(ConteudoXML, docElement, infElement, SignatureNode,
                                       SelectionNamespaces, IdSignature, IdAttribute);
    // A remembered declaration is put back in front when the output has none or does not begin
    // with "<?". A different declaration in the output is replaced by the original one.
    if (!declaration.isEmpty()) {
        const QString current = xmlDeclaration(result);
        if (current.isEmpty() || !result.trimmed().startsWith(QLatin1String("<?")))
            result = declaration + result;
        else if (current != declaration)
            result.replace(result.indexOf(current), current.size(), declaration);
    }
    return result;
}

bool TDFeSSL::Validar(const QString& ConteudoXML, const QString& ArqSchema, QString& MsgErro)
{
    // The schema file must exist before the signer is called, so a back-end never receives a
    // missing path.
    if (ArqSchema.isEmpty())
        throw EZERuDFeException(QStringLiteral("Arquivo de Schema não especificado"));
    if (!QFileInfo::exists(ArqSchema))
        throw EZERuDFeException(QStringLiteral("Arquivo \r\n") + ArqSchema + QStringLiteral("\r\nNão encontrado"));
    MsgErro.clear();
    return xmlSign_->Validar(ConteudoXML, ArqSchema, MsgErro);
}

bool TDFeSSL::ValidarAssinatura(const QString& ConteudoXML, QString& MsgErro,
                                const QString& infElement, const QString& SignatureNode,
                                const QString& SelectionNamespaces)
{
    return xmlSign_->ValidarAssinatura(ConteudoXML, MsgErro, infElement, SignatureNode, SelectionNamespaces);
}

QByteArray TDFeSSL::CalcHash(QIODevice* stream, TSSLDgst digest, int output, bool sign)
{
    if (!stream)
        throw EZERuDFeException(QStringLiteral("Stream inválido"));
    if (stream->size() == 0)
        throw EZERuDFeException(QStringLiteral("Stream vazio"));
    const QByteArray raw = crypt_->CalcHash(stream, digest, sign);
    // output 0 gives upper-case hexadecimal, 1 gives Base64 and any other value gives the raw
    // bytes. Example: raw bytes 0x0A 0xFF give "0AFF" for output 0.
    if (output == 0)
        return raw.toHex().toUpper();
    if (output == 1)
        return raw.toBase64().trimmed();
    return raw;
}

QByteArray TDFeSSL::CalcHash(const QByteArray& data, TSSLDgst digest, int output, bool sign)
{
    // QBuffer needs a non-const QByteArray, hence the local copy.
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return CalcHash(&buffer, digest, output, sign);
}

bool TDFeSSL::ValidarHash(QIODevice* stream, TSSLDgst digest, const QByteArray& hash, bool sign)
{
    if (!stream)
        throw EZERuDFeException(QStringLiteral("Stream inválido"));
    if (stream->size() == 0)
        throw EZERuDFeException(QStringLiteral("Stream vazio"));
    // Unlike CalcHash, an empty expected hash is rejected before the back-end is asked.
    if (hash.isEmpty())
        throw EZERuDFeException(QStringLiteral("Hash vazio"));
    return crypt_->ValidarHash(stream, digest, sign, hash);
}

bool TDFeSSL::ValidarHash(const QByteArray& data, TSSLDgst digest, const QByteArray& hash, bool sign)
{
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return ValidarHash(&buffer, digest, hash, sign);
}

QString TDFeSSL::Send(const QString& envelope, const QString& url, const QString& soapAction,
                      const QString& mimeType, const QString& authorizationHeader,
                      bool checkHttpStatus)
{
    // When HTTP uses the certificate, it is loaded first, so a load error surfaces before any
    // connection is made.
    if (useCertificateHTTP_)
        LoadCertificateIfNeeded();
    const QString mime = mimeType.isEmpty() ? QStringLiteral("application/soap+xml; charset=utf-8") : mimeType;
    // The direct path holds sendLock_ for the whole request, so requests never overlap on the
    // shared http_.
    if (!timeOutPorThread_) {
        std::lock_guard<std::mutex> guard(sendLock_);
        return http_->Send(envelope, url, checkHttpStatus, authorizationHeader, mime, soapAction);
    }
    return SendInThread(envelope, url, soapAction, mime);
}

QString TDFeSSL::SendInThread(const QString& envelope, const QString& url,
                              const QString& soapAction, const QString& mimeType)
{
    // Before the new worker starts, workers whose threads have ended are joined and dropped.
    // Workers still running after a timeout stay in the list.
    if (envelope.isEmpty() || url.isEmpty())
        throw EZERuDFeException(QStringLiteral("TDFeSendThread, parâmetros inválidos"));
    // Workers that ended since the last send are let go.
    for (auto it = workers_.begin(); it != workers_.end();) {
        if ((*it)->terminated) {
            if ((*it)->thread.joinable())
                (*it)->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
    auto worker = std::make_shared<Worker>();
    worker->transport = http_->CreateSame(this);
    // Elapsed time, not the clock: a clock set back or forward must not stretch the wait.
    const QDeadlineTimer deadline(qint64(timeOut_ / 1000) * 1000);
    // The lambda holds a shared_ptr to the worker, so the Worker outlives the thread even when the
    // caller gives up waiting.
    worker->thread = std::thread([this, worker, envelope, url, soapAction, mimeType] {
        worker->busy = true;
        try {
            // The worker takes the same lock as direct sends. Time spent waiting behind another
            // send counts against this worker's deadline.
            std::lock_guard<std::mutex> guard(sendLock_);
            const QString response = worker->transport->Send(envelope, url, true, QString(), mimeType, soapAction);
            std::lock_guard<std::mutex> g(worker->m);
            worker->result = response;
        } catch (const std::exception& e) {
            std::lock_guard<std::mutex> g(worker->m);
            const auto* own = dynamic_cast<const EZERuException*>(&e);
            worker->error = own ? own->Message() : QString::fromLocal8Bit(e.what());
        }
        worker->done = true;
        worker->busy = false;
        worker->terminated = true;
    });
    workers_.push_back(worker);

    // The caller polls every 50 ms instead of blocking, so it can give up at the deadline while
    // the worker is still running.
    while (!worker->finished() && !deadline.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(50));

    QString result, error;
    {
        std::lock_guard<std::mutex> g(worker->m);
        result = worker->result;
        error = worker->error;
    }
    // A worker that ended is the one pushed last, so pop_back removes it. A worker that is still
    // running is marked done and its transport is aborted; it stays in workers_ until a later
    // SendInThread or the destructor joins it.
    if (worker->terminated) {
        worker->thread.join();
        workers_.pop_back();
    } else {
        worker->done = true;
        worker->transport->Abort();
    }
    // A stored error takes precedence; a missing result is reported as a timeout only when there
    // is no error.
    if (!error.isEmpty())
        throw EZERuDFeException(QStringLiteral("Erro na thread de envio: ") + error);
    if (result.isEmpty())
        throw EZERuDFeException(QStringLiteral("Timeout - Não foi possível obter a resposta do servidor"));
    return result;
}

// Runs on the facade's own transport without sendLock_ and without loading the certificate.
// LoadFromPfxUrl reads DataResp and HTTPResultCode afterwards.
QString TDFeSSL::Download(const QString& url)
{
    http_->Clear();
    http_->Execute(QStringLiteral("GET"), url);
    return QString::fromUtf8(http_->DataResp);
}
