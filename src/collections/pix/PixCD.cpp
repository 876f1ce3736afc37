/*
 * Holds the PIX component and the PSP base class that carries its HTTP traffic. `TZERuPixCD` and
 * `TZERuPSP` point at each other through `SetPSP` and `SetZERuPixCD`, which call each other until
 * both sides agree; either one clears the other's pointer when destroyed. A PSP request runs
 * `PrepararHTTP` (authenticate if needed, reset the request), then `AcessarEndPoint`, which adds
 * the bearer header, builds the URL and sends through `TransmitirHttp`. User hooks may rewrite the
 * URL, method, body, code and response at each step, and each change is logged with secrets
 * masked. The component also builds dynamic QR codes from its receiver data.
 */
#include "collections/pix/PixCD.h"

#include "collections/pix/BRCode.h"
#include "collections/pix/PixEndPoints.h"
#include "platform/core/Clock.h"
#include "platform/net/CurlHttpTransport.h"
#include "platform/net/HttpCompression.h"

#include <QFile>
#include <QRegularExpression>
#include <QTime>
#include <cxxabi.h>

using zedmar::Currency;

namespace {

const QString CRLF = QStringLiteral("\r\n");

QString typeName(const std::type_info& info)
{
    int status = 0;
    // When demangling fails, the mangled name is used. `std::free` accepts the null a failure
    // returns.
    char* name = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
    const QString out = status == 0 && name ? QString::fromLatin1(name) : QString::fromLatin1(info.name());
    std::free(name);
    return out;
}

QString headerText(const QList<QByteArray>& headers)
{
    QStringList lines;
    for (const QByteArray& h : headers)
        lines << zedmar::redactHeaderLine(h);
    return lines.join(CRLF);
}

} // namespace

namespace zedmar::pix {

QString maskSecrets(const QByteArray& body)
{
    // This matches a JSON string property whose name contains token, secret, password or senha, in
    // any case, and keeps the name and colon. For example, {"access_token":"abc"} logs as
    // {"access_token":"***"}.
    static const QRegularExpression json(
        QStringLiteral(R"re(("[A-Za-z_]*(?:token|secret|password|senha)[A-Za-z_]*"\s*:\s*)"(?:[^"\\]|\\.)*")re"),
        QRegularExpression::CaseInsensitiveOption);
    // The same rule applies to form bodies: "client_secret=x&scope=y" logs as
    // "client_secret=***&scope=y".
    static const QRegularExpression form(
        QStringLiteral(R"re((^|&)([A-Za-z_]*(?:token|secret|password|senha)[A-Za-z_]*=)[^&]*)re"),
        QRegularExpression::CaseInsensitiveOption);
    QString text = QString::fromUtf8(body);
    text.replace(json, QStringLiteral("\\1\"***\""));
    text.replace(form, QStringLiteral("\\1\\2***"));
    return text;
}

} // namespace zedmar::pix

// ---------------------------------------------------------------------------------------

void TZERuPixRecebedor::SetNome(const QString& v) { nome_ = zedmar::pix::cleanText(v.trimmed().left(25)); }
void TZERuPixRecebedor::SetCidade(const QString& v) { cidade_ = zedmar::pix::cleanText(v.trimmed().left(15)); }

void TZERuPixRecebedor::SetUF(const QString& v)
{
    const QString uf = v.trimmed();
    // Setting the same state again skips validation.
    if (uf == uf_)
        return;
    // An empty state clears the field without validation; any other value must pass `validateUf`,
    // or the old value stays.
    if (!uf.isEmpty()) {
        const QString error = zedmar::pix::validateUf(uf);
        if (!error.isEmpty())
            throw EZERuPixException(error);
    }
    uf_ = uf;
}

void TZERuPixRecebedor::SetCodCategoriaComerciante(int v)
{
    // This is the same range `TZERuBRCode::SetMerchantCategoryCode` enforces: zero or 100..9999.
    if (v != 0 && (v < 100 || v > 9999))
        throw EZERuPixException(QStringLiteral("MCC fora da Faixa, 0100-9999"));
    mcc_ = v;
}

void TZERuQueryParams::SetValue(const QString& name, const QString& value)
{
    // Items keep insertion order. A repeated name overwrites in place, and an empty value removes
    // the item.
    const auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& p) { return p.first == name; });
    if (value.isEmpty()) {
        if (it != items_.end())
            items_.erase(it);
    } else if (it != items_.end()) {
        it->second = value;
    } else {
        items_.emplace_back(name, value);
    }
}

QString TZERuQueryParams::Value(const QString& name) const
{
    for (const auto& [n, v] : items_)
        if (n == name)
            return v;
    return {};
}

QString TZERuQueryParams::AsURL() const
{
    QStringList parts;
    for (const auto& [n, v] : items_)
        if (!n.isEmpty())
            parts << zedmar::pix::urlEncode(n) + u'=' + zedmar::pix::urlEncode(v);
    return parts.join(u'&');
}

QString TZERuScrambledText::Scramble(const QString& value, const QString& key)
{
    // An empty value or an empty key returns the value unchanged.
    if (value.isEmpty() || key.isEmpty())
        return value;
    QString out = value;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar k = key[i % key.size()];
        // Each character is XORed with the key character at the same position, repeating the key.
        // A character equal to its key character is kept instead of becoming zero. `Get` undoes
        // the change by scrambling again with the same key.
        if (value[i] != k)
            out[i] = QChar(char16_t(value[i].unicode() ^ k.unicode()));
    }
    return out;
}

bool TZERuScrambledText::Set(const QString& value)
{
    // Returns false when the value equals what is stored, so `SetClientID` and `SetClientSecret`
    // keep the authentication. A new value gets a fresh key from the time of day.
    if (!key_.isEmpty() && Scramble(value, key_) == stored_)
        return false;
    key_ = zedmar::Clock::time().toString(QStringLiteral("HHmmsszzz"));
    stored_ = Scramble(value, key_);
    return true;
}

QString TZERuScrambledText::Get() const { return Scramble(stored_, key_); }

// ---------------------------------------------------------------------------------------

TZERuPixCD::TZERuPixCD() = default;

TZERuPixCD::~TZERuPixCD()
{
    // The PSP's back pointer is cleared only if it still names this component.
    if (psp_ && psp_->pixCD_ == this)
        psp_->pixCD_ = nullptr;
}

void TZERuPixCD::SetPSP(TZERuPSP* psp)
{
    // This early return ends the mutual calls. `SetPSP(p)` calls `p->SetZERuPixCD(this)`, which
    // calls `SetPSP(p)` again and stops here.
    if (psp == psp_)
        return;
    WriteLog(psp ? QStringLiteral("Atribuindo PSP: %1, Nome: %2").arg(psp->ClassName(), psp->Name)
                 : QStringLiteral("Atribuindo PSP: Nil"));
    TZERuPSP* old = psp_;
    psp_ = psp;
    pspClassName_ = psp ? psp->ClassName() : QString();
    // The old PSP is released only if it still points here, so a PSP already moved to another
    // component is left alone.
    if (old && old->pixCD_ == this)
        old->SetZERuPixCD(nullptr);
    if (psp)
        psp->SetZERuPixCD(this);
}

void TZERuPixCD::PSPDestroyed(TZERuPSP* psp)
{
    // Notices from a PSP that is no longer the current one are ignored.
    if (psp != psp_)
        return;
    WriteLog(QStringLiteral("Removendo PSP: %1, Nome: %2").arg(pspClassName_, psp->Name));
    psp_ = nullptr;
}

void TZERuPixCD::WriteLog(const QString& line)
{
    bool tratado = false;
    // The hook may set `tratado` to keep the line out of the file.
    if (QuandoGravarLog)
        QuandoGravarLog(line, tratado);
    if (!tratado)
        WriteLogFile(line);
}

void TZERuPixCD::WriteLogFile(const QString& line)
{
    // Without a file name nothing is written, and a file that cannot be opened is skipped without
    // error.
    if (ArqLOG.isEmpty())
        return;
    QFile file(ArqLOG);
    if (!file.open(QIODevice::Append | QIODevice::WriteOnly))
        return;
    const QString stamp = zedmar::Clock::now().toString(QStringLiteral("dd/MM/yy HH:mm:ss:zzz"));
    file.write((stamp + QStringLiteral(" - ") + line + CRLF).toUtf8());
}

void TZERuPixCD::RaiseLogged(const EZERuPixException& e)
{
    WriteLog(e.className() + QStringLiteral(": ") + e.message());
    e.raise();
    throw e; // not reached: raise() throws the dynamic type
}

QString TZERuPixCD::GerarQRCodeDinamico(const QString& location, const QString& txid, Currency amount)
{
    QString amountText = amount.toString(4, u'.');
    // Trailing zeros and then a bare separator are dropped, so "10.5000" logs as "10.5" and
    // "10.0000" as "10".
    while (amountText.endsWith(u'0'))
        amountText.chop(1);
    if (amountText.endsWith(u'.'))
        amountText.chop(1);
    WriteLog(QStringLiteral("GerarQRCodeDinamico( ") + location + (txid.isEmpty() ? QString() : QStringLiteral(", ") + txid)
             + (amount > Currency() ? QStringLiteral(", ") + amountText : QString()) + QStringLiteral(" )"));
    QString errors;
    // Both missing fields are collected first, so one exception names them all.
    if (Recebedor.Nome().isEmpty())
        errors += QStringLiteral("Nome do Recebedor não informado") + CRLF;
    if (Recebedor.Cidade().isEmpty())
        errors += QStringLiteral("Cidade do Recebedor não informada") + CRLF;
    if (!errors.isEmpty())
        RaiseLogged(EZERuPixException(errors));
    TZERuPIXQRCodeDinamico qr;
    qr.Clear();
    qr.SetMerchantName(Recebedor.Nome());
    qr.SetMerchantCity(Recebedor.Cidade());
    qr.SetPostalCode(Recebedor.CEP());
    qr.SetURL(location);
    // An empty TxId leaves the "***" that `Clear` set.
    if (!txid.isEmpty())
        qr.SetTxId(txid);
    // A zero amount leaves field 54 out; `SetTransactionAmount` drops a negative one as well.
    if (!amount.isZero())
        qr.SetTransactionAmount(amount);
    // This can throw for an empty location, since the dynamic code requires the URL.
    const QString text = qr.AsString();
    WriteLog(QStringLiteral("   ") + text);
    return text;
}

// ---------------------------------------------------------------------------------------

TZERuPSP::TZERuPSP()
    : transport_(std::make_shared<zedmar::CurlHttpTransport>()),
      epPix_(std::make_unique<TZERuPixEndPointPix>(this)),
      epCob_(std::make_unique<TZERuPixEndPointCob>(this)),
      epCobV_(std::make_unique<TZERuPixEndPointCobV>(this))
{
}

TZERuPSP::~TZERuPSP()
{
    // The component drops its pointer only if this PSP is still its current one.
    if (pixCD_)
        pixCD_->PSPDestroyed(this);
}

// This is the demangled dynamic type, used in logs and in the not-implemented message.
QString TZERuPSP::ClassName() const { return typeName(typeid(*this)); }

void TZERuPSP::SetZERuPixCD(TZERuPixCD* pixCD)
{
    // This is the same stop as in `SetPSP`: the second call in the pair returns here.
    if (pixCD == pixCD_)
        return;
    TZERuPixCD* old = pixCD_;
    pixCD_ = pixCD;
    if (old && old->psp_ == this)
        old->SetPSP(nullptr);
    if (pixCD)
        pixCD->SetPSP(this);
}

void TZERuPSP::SetChavePIX(const QString& key)
{
    if (key == chavePIX_)
        return;
    const TZERuPIXTipoChave type = DetectKeyType(key);
    // A key of no recognised type is refused, and the previous key and type stay.
    if (type == tchNenhuma)
        throw EZERuPixException(QStringLiteral("Chave Inválida: %1").arg(key));
    chavePIX_ = key.trimmed();
    tipoChave_ = type;
}

void TZERuPSP::SetClientID(const QString& v)
{
    // Only a real change of the value drops authentication, so the next `PrepararHTTP` fetches a
    // new token.
    if (clientID_.Set(v))
        autenticado_ = false;
}

void TZERuPSP::SetClientSecret(const QString& v)
{
    if (clientSecret_.Set(v))
        autenticado_ = false;
}

void TZERuPSP::CheckPixCDAssigned() const
{
    if (!pixCD_)
        throw EZERuPixException(QStringLiteral("Componente ZERuPSP não atribuido"));
}

void TZERuPSP::WriteLog(const QString& line) const
{
    // Without a component, nothing is logged.
    if (pixCD_)
        pixCD_->WriteLog(line);
}

// Without a component, the level is 1, below every threshold tested in this class.
int TZERuPSP::LogLevel() const { return pixCD_ ? pixCD_->NivelLog : 1; }

void TZERuPSP::RaiseLogged(const EZERuPixException& e) const
{
    WriteLog(e.className() + QStringLiteral(": ") + e.message());
    e.raise();
    throw e; // not reached: raise() throws the dynamic type
}

QString TZERuPSP::JoinScopes(const TZERuPSPScopes& scopes) const
{
    QStringList texts;
    // Scopes keep their order and are joined with spaces, as in "cob.write cob.read".
    for (TZERuPSPScope s : scopes)
        texts << ScopesText(s);
    return texts.join(u' ');
}

QString TZERuPSP::ScopesText(TZERuPSPScope scope) const
{
    static const char* texts[] = {"cob.write", "cob.read", "cobv.write", "cobv.read", "lotecobv.write", "lotecobv.read",
                                  "pix.write", "pix.read", "webhook.write", "webhook.read", "payloadlocation.write",
                                  "payloadlocation.read"};
    // The table is indexed by the enum value, so its order must follow the enum's declaration.
    return QString::fromLatin1(texts[int(scope)]);
}

bool TZERuPSP::TryManualAuthentication()
{
    // Without the hook, manual authentication is not tried and `EnsureAuthenticated` calls
    // `Authenticate`.
    if (!OnAntesAutenticar)
        return false;
    QString token;
    QDateTime validade;
    OnAntesAutenticar(token, validade);
    // Both a non-empty token and a valid expiry are needed. Otherwise `autenticado_` ends false
    // and the hook's values are discarded.
    autenticado_ = !token.isEmpty() && validade.isValid();
    if (autenticado_) {
        token_ = token;
        validadeToken_ = validade;
        // The token itself is never written to the log; only its validity is.
        if (LogLevel() > 1)
            WriteLog(QStringLiteral("Efetuada autenticação manual") + CRLF + QStringLiteral(" - Token: ***") + CRLF
                     + QStringLiteral(" - Validade: ") + validade.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    }
    return autenticado_;
}

QString TZERuPSP::ObterURLAmbiente(TZERuPixCDAmbiente)
{
    // The base class has no environment URLs, so each provider must override this.
    throw EZERuPixHttpException(QStringLiteral("Método %1 não implementado na Classe %2").arg(QStringLiteral("ObterURLAmbiente"), ClassName()));
}

void TZERuPSP::ConfigurarHTTP()
{
    if (LogLevel() > 2)
        WriteLog(QStringLiteral("ConfigurarHTTP"));
    ConfigurarProxy();
    ConfigurarTimeOut();
}

void TZERuPSP::ConfigurarProxy()
{
    if (LogLevel() > 3)
        WriteLog(QStringLiteral("ConfigurarProxy"));
    CheckPixCDAssigned();
    // The proxy is copied from the component on each transmission, so changes there apply to the
    // next request.
    http_.proxy = {pixCD_->Proxy.Host, pixCD_->Proxy.Port, pixCD_->Proxy.User, pixCD_->Proxy.Pass};
}

void TZERuPSP::ConfigurarTimeOut()
{
    if (LogLevel() > 3)
        WriteLog(QStringLiteral("ConfigurarTimeOut"));
    CheckPixCDAssigned();
    // A `TimeOut` of 0 leaves whatever timeouts the request already holds.
    if (pixCD_->TimeOut == 0)
        return;
    http_.timeoutMs = pixCD_->TimeOut;
    http_.connectTimeoutMs = pixCD_->TimeOut;
}

void TZERuPSP::ConfigurarHeaders(const QString& method, const QString& url)
{
    if (LogLevel() > 2)
        WriteLog(QStringLiteral("ConfigurarHeaders( %1, %2 )").arg(method, zedmar::redactUrl(url)));
    // Compression is offered here; `TransmitirHttp` inflates the answer when the server uses it.
    http_.headers.append("Accept-Encoding: gzip, compress, deflate");
}

void TZERuPSP::ConfigurarAutenticacao(const QString& method, const QString& endpoint)
{
    if (LogLevel() > 2)
        WriteLog(QStringLiteral("ConfigurarAutenticacao( %1, %2 )").arg(method, endpoint));
    // `prepend` puts Authorization before the headers that `ConfigurarHeaders` appends later in
    // `TransmitirHttp`. Token requests skip this method, so they carry no bearer.
    if (!token_.isEmpty())
        http_.headers.prepend("Authorization:Bearer " + token_.toUtf8());
}

void TZERuPSP::ConfigurePathParameters(const QString&, const QString&) {}
void TZERuPSP::ConfigureQueryParameters(const QString&, const QString&) {}
void TZERuPSP::ConfigureBody(const QString&, const QString&, QByteArray&) {}

void TZERuPSP::LimparHTTP()
{
    if (LogLevel() > 2)
        WriteLog(QStringLiteral("LimparHTTP"));
    // Proxy, timeouts and method are left as they are; `ConfigurarHTTP` and `TransmitirHttp` set
    // them again on each send.
    http_.body.clear();
    http_.headers.clear();
    // "text/html" is the default; callers that send a body set their own content type after this.
    http_.contentType = "text/html";
    urlPathParams_.clear();
    urlQueryParams_.Clear();
    http_.user.clear();
    http_.password.clear();
}

void TZERuPSP::PrepararHTTP()
{
    if (LogLevel() > 2)
        WriteLog(QStringLiteral("PrepararHTTP"));
    CheckPixCDAssigned();
    // Authentication comes before the clearing, because providers send their token request through
    // `http_`. Clearing afterwards keeps that form out of the request being prepared.
    EnsureAuthenticated();
    LimparHTTP();
}

QString TZERuPSP::EndpointPath(const QString&, const QString& endpoint) { return endpoint.trimmed(); }

QString TZERuPSP::CalcularURLEndPoint(const QString& method, const QString& endpoint)
{
    if (LogLevel() > 3)
        WriteLog(QStringLiteral("CalcularURLEndPoint( %1, %2 )").arg(method, endpoint));
    CheckPixCDAssigned();
    QString url = ObterURLAmbiente(pixCD_->Ambiente).trimmed();
    // Trailing slashes are removed so "…/v1/" followed by "/cob" does not double the slash.
    while (url.endsWith(u'/'))
        url.chop(1);
    url += EndpointPath(method, endpoint);
    // Subclass hooks fill path segments and query parameters only after the endpoint path is in
    // place.
    ConfigurePathParameters(method, endpoint);
    ConfigureQueryParameters(method, endpoint);
    // Each segment is URL-encoded and joined with a single slash. For example, base "…/v2" with
    // "/cob" and segment "abc" gives "…/v2/cob/abc".
    for (const QString& segment : urlPathParams_) {
        if (!url.endsWith(u'/'))
            url += u'/';
        url += zedmar::pix::urlEncode(segment);
    }
    const QString query = urlQueryParams_.AsURL();
    if (!query.isEmpty())
        url += u'?' + query;
    if (LogLevel() > 3)
        WriteLog(QStringLiteral("  ") + zedmar::redactUrl(url));
    return url;
}

void TZERuPSP::LogResponseChange(int oldCode, int newCode, const QByteArray& oldBody, const QByteArray& newBody,
                                 const char* changedText, const char* originalText)
{
    // A code change is logged at level 3 and above. A body change is noted at level 3; above that,
    // the original body is logged with secrets masked.
    if (oldCode != newCode && LogLevel() > 2)
        WriteLog(QStringLiteral("  ResultCode modificado: %1 -> %2").arg(oldCode).arg(newCode));
    if (oldBody != newBody) {
        if (LogLevel() == 3)
            WriteLog(QLatin1String(changedText));
        else if (LogLevel() > 3)
            WriteLog(QLatin1String(originalText) + CRLF + zedmar::pix::maskSecrets(oldBody));
    }
}

void TZERuPSP::ChamarEventoQuandoAcessarEndPoint(const QString& endpoint, QString& url, QString& method)
{
    if (!QuandoAcessarEndPoint)
        return;
    if (LogLevel() > 2)
        WriteLog(QStringLiteral("ChamarEventoQuandoAcessarEndPoint( %1, %2, %3 )").arg(endpoint, zedmar::redactUrl(url), method));
    const QString oldUrl = url, oldMethod = method;
    // `http_.body` is snapshotted as well, so a change made to it while the hook runs is logged.
    const QByteArray oldBody = http_.body;
    QuandoAcessarEndPoint(endpoint, url, method);
    if (LogLevel() > 2 && url != oldUrl)
        WriteLog(QStringLiteral("  URL modificada: %1 -> %2").arg(zedmar::redactUrl(oldUrl), zedmar::redactUrl(url)));
    if (LogLevel() > 2 && method != oldMethod)
        WriteLog(QStringLiteral("  Method modificado: %1 -> %2").arg(oldMethod, method));
    if (http_.body != oldBody) {
        if (LogLevel() == 3)
            WriteLog(QStringLiteral("  Body Modificado"));
        else if (LogLevel() > 3)
            WriteLog(QStringLiteral("  Body Original:") + CRLF + zedmar::pix::maskSecrets(oldBody));
    }
}

void TZERuPSP::ChamarEventoQuandoReceberRespostaEndPoint(const QString& endpoint, const QString& url, const QString& method,
                                                         QByteArray& body, int& resultCode)
{
    if (!QuandoReceberRespostaEndPoint)
        return;
    if (LogLevel() > 2)
        WriteLog(QStringLiteral("ChamarEventoQuandoReceberRespostaEndPoint( %1, %2, %3 )").arg(endpoint, zedmar::redactUrl(url), method));
    const int oldCode = resultCode;
    const QByteArray oldBody = body;
    QuandoReceberRespostaEndPoint(endpoint, url, method, resultCode, body);
    LogResponseChange(oldCode, resultCode, oldBody, body, "  RespostaHTTP Modificada:", "  RespostaHttp Original:");
}

void TZERuPSP::ChamarEventoQuandoTransmitirHttp(QString& url, QString& method)
{
    if (!QuandoTransmitirHttp)
        return;
    if (LogLevel() > 2)
        WriteLog(QStringLiteral("ChamarEventoQuandoTransmitirHttp( %1, %2 )").arg(zedmar::redactUrl(url), method));
    const QString oldUrl = url, oldMethod = method;
    // The hook works on a copy. The request body is replaced only when the copy differs, after the
    // original has been logged.
    QByteArray body = http_.body;
    QuandoTransmitirHttp(url, method, http_.headers, body);
    if (LogLevel() > 2 && url != oldUrl)
        WriteLog(QStringLiteral("  URL modificada: %1 -> %2").arg(zedmar::redactUrl(oldUrl), zedmar::redactUrl(url)));
    if (LogLevel() > 2 && method != oldMethod)
        WriteLog(QStringLiteral("  Method modificado: %1 -> %2").arg(oldMethod, method));
    if (body != http_.body) {
        if (LogLevel() == 3)
            WriteLog(QStringLiteral("  Body Modificado:"));
        else if (LogLevel() > 3)
            WriteLog(QStringLiteral("  Body Original:") + CRLF + zedmar::pix::maskSecrets(http_.body));
        http_.body = body;
    }
}

void TZERuPSP::ChamarEventoQuandoReceberRespostaHttp(const QString& url, const QString& method, QByteArray& body, int& resultCode)
{
    if (!QuandoReceberRespostaHttp)
        return;
    if (LogLevel() > 2)
        WriteLog(QStringLiteral("ChamarEventoQuandoReceberRespostaHttp( %1, %2, %3 )").arg(zedmar::redactUrl(url), method).arg(resultCode));
    const int oldCode = resultCode;
    const QByteArray oldBody = body;
    // The hook also receives the response headers.
    QuandoReceberRespostaHttp(url, method, response_.headers, resultCode, body);
    LogResponseChange(oldCode, resultCode, oldBody, body, "  RespostaHttp Modificada:", "  RespostaHttp Original:");
}

bool TZERuPSP::AcessarEndPoint(const QString& method, const QString& endpoint, QByteArray& body, int& resultCode)
{
    if (LogLevel() > 1)
        WriteLog(QStringLiteral("AcessarEndPoint( %1, %2 )").arg(method, endpoint));
    // The bearer header goes in before `TransmitirHttp` adds the common headers; the endpoint
    // hooks run before and after the transmission.
    ConfigurarAutenticacao(method, endpoint);
    QString url = CalcularURLEndPoint(method, endpoint);
    QString m = method;
    ChamarEventoQuandoAcessarEndPoint(endpoint, url, m);
    // `ok` comes from the transport. The response hook still runs and may rewrite the code, but
    // not this result.
    const bool ok = TransmitirHttp(m, url, body, resultCode);
    ChamarEventoQuandoReceberRespostaEndPoint(endpoint, url, m, body, resultCode);
    if (LogLevel() > 1)
        WriteLog(QStringLiteral("  ResultCode:%1").arg(resultCode));
    if (LogLevel() > 2)
        WriteLog(QStringLiteral("  RespostaHttp: ") + zedmar::pix::maskSecrets(body));
    return ok;
}

bool TZERuPSP::TransmitirHttp(const QString& method, const QString& url, QByteArray& body, int& resultCode)
{
    CheckPixCDAssigned();
    if (LogLevel() > 1)
        WriteLog(QStringLiteral("TransmitirHttp( %1, %2 )").arg(method, zedmar::redactUrl(url)));
    ConfigurarHTTP();
    ConfigurarHeaders(method, url);
    QString u = url, m = method;
    ChamarEventoQuandoTransmitirHttp(u, m);
    if (LogLevel() > 2) {
        WriteLog(QStringLiteral("  Req.Headers:") + CRLF + headerText(http_.headers));
        WriteLog(QStringLiteral("  Req.Body:") + CRLF + zedmar::pix::maskSecrets(http_.body));
    }
    // The method and URL are taken after the transmit hook, so its rewrites are what gets sent.
    http_.method = m.toUtf8();
    http_.url = u;
    response_ = transport_->perform(http_);
    resultCode = response_.status;
    if (LogLevel() > 1)
        WriteLog(QStringLiteral("  ResultCode: %1 - %2").arg(resultCode).arg(response_.statusText));
    if (LogLevel() > 3)
        WriteLog(QStringLiteral("  Resp.Headers:") + CRLF + headerText(response_.headers));
    const QByteArray encoding = response_.header("Content-Encoding");
    // Any of the three names in Content-Encoding causes the body to be inflated; otherwise the raw
    // bytes are passed on.
    if (encoding.contains("gzip") || encoding.contains("compress") || encoding.contains("deflate")) {
        if (LogLevel() > 2)
            WriteLog(QStringLiteral("    Decompress Content"));
        body = zedmar::inflateBody(response_.body);
    } else {
        body = response_.body;
    }
    if (LogLevel() > 2)
        WriteLog(QStringLiteral("Resp.Body:") + CRLF + zedmar::pix::maskSecrets(body));
    // The last hook sees the decoded body and can change both it and the code before the caller
    // does.
    ChamarEventoQuandoReceberRespostaHttp(u, m, body, resultCode);
    return response_.ok;
}

void TZERuPSP::TratarRetornoComErro(int resultCode, const QByteArray& body, TZERuPIXProblema& problema)
{
    if (LogLevel() > 2)
        WriteLog(QStringLiteral("TratarRetornoComErro( %1 )").arg(resultCode));
    // A 401 drops authentication, so the next `PrepararHTTP` authenticates again.
    if (resultCode == 401)
        autenticado_ = false;
    problema.Clear();
    const QByteArray trimmed = body.trimmed();
    if (!trimmed.isEmpty()) {
        QString text = QString::fromUtf8(trimmed);
        // If UTF-8 decoding yields nothing, the bytes are read as Latin-1.
        if (text.isEmpty())
            text = QString::fromLatin1(trimmed);
        try {
            problema.SetAsJSON(text);
        } catch (const EZERuPixException&) {
            // A body that is not valid JSON leaves no partial problem behind.
            problema.Clear();
        }
    }
    // Without a body, or without a detail from the JSON, the HTTP status, status text and body
    // fill the gaps.
    if (trimmed.isEmpty() || problema.detail.isEmpty())
        FillProblemFromHttp(problema);
}

void TZERuPSP::FillProblemFromHttp(TZERuPIXProblema& problema)
{
    // Only empty parts are filled, so values read from the JSON win.
    if (problema.status == 0)
        problema.status = response_.status;
    if (problema.title.isEmpty())
        problema.title = response_.statusText;
    if (problema.detail.isEmpty())
        problema.detail = QString::fromUtf8(response_.body);
}

void TZERuPSP::ClearPSP()
{
    // This resets the request, the response, the query parameters and the three endpoints. Token,
    // credentials and `autenticado_` are left as they are.
    http_ = zedmar::HttpRequest();
    response_ = zedmar::HttpResponse();
    urlQueryParams_.Clear();
    epPix_->Clear();
    epCob_->Clear();
    epCobV_->Clear();
}

// The base class has no token request: it only marks itself authenticated.
void TZERuPSP::Authenticate() { autenticado_ = true; }

void TZERuPSP::CheckTokenExpiry()
{
    // An invalid expiry never counts as expired. A token past its time is renewed through
    // `Authenticate`, even a manual one.
    if (validadeToken_.isValid() && zedmar::Clock::now() > validadeToken_) {
        if (LogLevel() > 2)
            WriteLog(QStringLiteral("RenovarToken"));
        RenewToken();
    }
}

void TZERuPSP::RenewToken()
{
    Authenticate();
    // The hook receives the new token and expiry, so it can store them for a later manual
    // authentication.
    if (OnDepoisAutenticar)
        OnDepoisAutenticar(token_, validadeToken_);
}

void TZERuPSP::EnsureAuthenticated()
{
    // Manual authentication is tried first, and `Authenticate` runs only when the hook gives no
    // usable token.
    if (!autenticado_ && !TryManualAuthentication()) {
        if (LogLevel() > 2)
            WriteLog(QStringLiteral("Autenticar"));
        Authenticate();
        if (OnDepoisAutenticar)
            OnDepoisAutenticar(token_, validadeToken_);
    }
    // Expiry is checked even right after authenticating, so a manual token that has already
    // expired is renewed at once.
    CheckTokenExpiry();
}

void TZERuPSP::ReadTokenAnswer(const QString& method, const QString& url, int resultCode, const QByteArray& body)
{
    // Only 200 is accepted as a token answer; `RaiseLogged` throws, so nothing below runs on
    // another code.
    if (resultCode != 200)
        RaiseLogged(EZERuPixHttpException(
            QStringLiteral("Erro HTTP: %1, Metodo: %2, URL: %3").arg(resultCode).arg(method, zedmar::redactUrl(url))));
    const zedmar::pix::JsonObject answer = zedmar::pix::JsonObject::parse(QString::fromUtf8(body));
    const QString token = zedmar::pix::readText(answer, QStringLiteral("access_token"));
    const qint64 lifetime = zedmar::pix::readInt(answer, QStringLiteral("expires_in"));
    if (token.trimmed().isEmpty())
        RaiseLogged(EZERuPixHttpException(QStringLiteral("Erro de Autenticação")));
    token_ = token;
    // "expires_in" is in seconds: 3600 gives a validity of one hour from now.
    validadeToken_ = zedmar::Clock::now().addSecs(lifetime);
    autenticado_ = true;
}

// ---------------------------------------------------------------------------------------

void TZERuPSPCertificate::SetCertificateFile(const QString& v)
{
    certificateFile_ = v.trimmed();
    // Loaded bytes are dropped so the new file is the one sent.
    CertificateData.clear();
}

void TZERuPSPCertificate::SetPrivateKeyFile(const QString& v)
{
    privateKeyFile_ = v.trimmed();
    // Loaded key bytes are dropped for the same reason, so the new key file is used.
    PrivateKeyData.clear();
}

void TZERuPSPCertificate::ConfigurarHeaders(const QString& method, const QString& url)
{
    TZERuPSP::ConfigurarHeaders(method, url);
    zedmar::HttpClientCertificate& cert = Http().clientCertificate;
    // The certificate is reset on each request. A PFX takes precedence, and in-memory bytes take
    // precedence over a file.
    cert = {};
    if (HasPFX()) {
        if (!PFXData.isEmpty())
            cert.pfxData = PFXData;
        else
            cert.pfxFile = PFXFile;
        cert.pfxPassword = PFXPassword();
        return;
    }
    // PEM or DER bytes go as they are: the transport recognises either form.
    if (HasCertificate()) {
        if (!CertificateData.isEmpty())
            cert.certificateData = CertificateData;
        else
            cert.certificateFile = certificateFile_;
    }
    // The private key is set on its own, so a certificate and its key can come one from bytes and
    // the other from a file.
    if (HasPrivateKey()) {
        if (!PrivateKeyData.isEmpty())
            cert.privateKeyData = PrivateKeyData;
        else
            cert.privateKeyFile = privateKeyFile_;
    }
}
