/*
 * Holds the settings of a fiscal document engine in five groups (general, web services,
 * certificates, files, technical responsible) owned by a TConfiguracoes object. The owner pushes
 * certificate, proxy, timeout and SSL library values into an attached TDFeSSL when one is
 * attached, and the group setters push each new value as it is set. TGeralConf keeps one overall
 * library choice consistent with its crypto, HTTP and XML-signing choices through a preset table.
 * TArquivosConf turns its flags and an ordering list into nested folders, which it creates. Each
 * group reads and writes an INI file, with passwords passed through StrCrypt and base64, and the
 * NF-e subclasses swap in two groups through factory overrides.
 */
#include "fiscal/nfe/engine/ZERuDFeConfiguracoes.h"

#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>

namespace {

// Builds a key from the clock as hours, minutes, seconds and milliseconds, nine digits in all, so
// two calls within the same millisecond return the same key.
QString newKey() { return zedmar::Clock::time().toString(QStringLiteral("hhmmsszzz")); }

// One row per named library choice, giving the crypto, HTTP and signing libraries it stands for;
// SetSSLLib reads a row by its lib and UpdateSSLLib finds a row by the other three.
struct Preset {
    TSSLLib lib;
    TSSLCryptLib crypt;
    TSSLHttpLib http;
    TSSLXmlSignLib sign;
};

// In the order in which the current choices are matched to a preset.
const Preset kPresets[] = {
    {TSSLLib::libOpenSSL, TSSLCryptLib::cryOpenSSL, TSSLHttpLib::httpOpenSSL, TSSLXmlSignLib::xsLibXml2},
    {TSSLLib::libNone, TSSLCryptLib::cryNone, TSSLHttpLib::httpNone, TSSLXmlSignLib::xsNone},
    {TSSLLib::libCapicom, TSSLCryptLib::cryCapicom, TSSLHttpLib::httpWinINet, TSSLXmlSignLib::xsMsXmlCapicom},
    {TSSLLib::libCapicomDelphiSoap, TSSLCryptLib::cryCapicom, TSSLHttpLib::httpIndy, TSSLXmlSignLib::xsMsXmlCapicom},
    {TSSLLib::libWinCrypt, TSSLCryptLib::cryWinCrypt, TSSLHttpLib::httpWinHttp, TSSLXmlSignLib::xsLibXml2},
};

// Accepts both separators so paths written for either platform are not given a second one.
bool endsWithDelim(const QString& p) { return p.endsWith(QLatin1Char('/')) || p.endsWith(QLatin1Char('\\')); }

// Keeps only ASCII letters and digits and drops everything else, including accented letters, so
// "Loja 1-B" becomes "Loja1B".
QString lettersAndDigits(const QString& text)
{
    QString out;
    for (const QChar c : text)
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            out += c;
    return out;
}

// Creates every missing level of the path and returns the path unchanged whatever mkpath reports;
// an empty path creates nothing.
QString makeFolder(const QString& path)
{
    if (!path.isEmpty())
        QDir().mkpath(path);
    return path;
}

} // namespace

// Display label for each ordering level; a value outside the switch yields an empty string.
QString OrdenacaoPathItemText(TTagOrdenacaoPath item)
{
    switch (item) {
    case TTagOrdenacaoPath::opNenhum: return QStringLiteral("(nenhum)");
    case TTagOrdenacaoPath::opCNPJ: return QStringLiteral("CNPJ");
    case TTagOrdenacaoPath::opModelo: return QStringLiteral("Modelo");
    case TTagOrdenacaoPath::opData: return QStringLiteral("Data");
    case TTagOrdenacaoPath::opLiteral: return QStringLiteral("Literal");
    case TTagOrdenacaoPath::opIE: return QStringLiteral("IE");
    }
    return {};
}

// Trims the path and appends '/' unless it is empty or already ends in '/' or '\', so "  C:\docs "
// becomes "C:\docs/" and "" stays "".
QString PathWithDelim(const QString& path)
{
    const QString p = path.trimmed();
    if (p.isEmpty() || endsWithDelim(p))
        return p;
    return p + QLatin1Char('/');
}

QString ProgramFolder()
{
    // applicationDirPath needs a QCoreApplication, so without one, or when it comes back empty,
    // the current working directory is used instead.
    QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    if (dir.isEmpty())
        dir = QDir::currentPath();
    return PathWithDelim(dir);
}

// ------------------------------------------------------------------ TGeralConf

QString TGeralConf::DefaultFormatoAlerta()
{
    // Used whenever the stored alert format has none of the known placeholders.
    return QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
}

void TGeralConf::SetSSLLib(TSSLLib value)
{
    // Switching auto-update off stops each setter below from recomputing sslLib_ from a
    // half-changed triple, for example after the crypto lib changed but before the HTTP lib did.
    autoUpdate_ = false;
    try {
        // Library values are unique in the table, so at most one row applies; libCustom has no
        // row, so choosing it leaves the three libraries as they are. For libWinCrypt the three
        // setters receive cryWinCrypt, httpWinHttp and xsLibXml2.
        for (const Preset& p : kPresets) {
            if (p.lib != value)
                continue;
            SetSSLCryptLib(p.crypt);
            SetSSLHttpLib(p.http);
            SetSSLXmlSignLib(p.sign);
        }
    } catch (...) {
        // Restores auto-update before rethrowing so a failing setter does not leave later setters
        // unable to update sslLib_.
        autoUpdate_ = true;
        throw;
    }
    autoUpdate_ = true;
    // Set last and directly, so the chosen value stands even though no UpdateSSLLib ran for it.
    sslLib_ = value;
}

void TGeralConf::SetSSLCryptLib(TSSLCryptLib value)
{
    // Pushed to the attached SSL object on every call, even when the value is unchanged, unlike
    // the proxy and certificate setters.
    if (TDFeSSL* ssl = owner_ ? owner_->SSL() : nullptr)
        ssl->SetSSLCryptLib(value);
    cryptLib_ = value;
    UpdateSSLLib();
}

void TGeralConf::SetSSLHttpLib(TSSLHttpLib value)
{
    if (TDFeSSL* ssl = owner_ ? owner_->SSL() : nullptr)
        ssl->SetSSLHttpLib(value);
    httpLib_ = value;
    UpdateSSLLib();
}

void TGeralConf::SetSSLXmlSignLib(TSSLXmlSignLib value)
{
    if (TDFeSSL* ssl = owner_ ? owner_->SSL() : nullptr)
        ssl->SetSSLXmlSignLib(value);
    xmlSignLib_ = value;
    UpdateSSLLib();
}

// Recomputes the overall choice from the three current libraries: the first table row whose triple
// matches wins, and a triple that matches no row becomes libCustom. With cryCapicom, httpIndy and
// xsMsXmlCapicom the result is libCapicomDelphiSoap.
void TGeralConf::UpdateSSLLib()
{
    if (!autoUpdate_)
        return;
    for (const Preset& p : kPresets) {
        if (p.crypt == cryptLib_ && p.http == httpLib_ && p.sign == xmlSignLib_) {
            sslLib_ = p.lib;
            return;
        }
    }
    sslLib_ = TSSLLib::libCustom;
}

// Turns the emission type into its text code and then into a number; a code that is not numeric
// gives 0 from QString::toInt.
int TGeralConf::FormaEmissaoCodigo() const { return EmissionTypeToStr(FormaEmissao).toInt(); }

QString TGeralConf::FormatoAlerta() const
{
    // A stored format is kept if it contains at least one of these placeholders; "Erro" alone, or
    // an empty string, falls back to the default.
    static const char* const fields[] = {"%TAGNIVEL%", "%TAG%", "%ID%", "%MSG%", "%DESCRICAO%"};
    if (!formatoAlerta_.isEmpty())
        for (const char* f : fields)
            if (formatoAlerta_.contains(QLatin1String(f)))
                return formatoAlerta_;
    return DefaultFormatoAlerta();
}

void TGeralConf::CopyFrom(const TGeralConf& s)
{
    // SetSSLLib applies the source's preset, and the three library setters that follow then copy
    // the exact triple and recompute sslLib_, so a libCustom source ends up libCustom again.
    SetSSLLib(s.SSLLib());
    SetSSLCryptLib(s.SSLCryptLib());
    SetSSLHttpLib(s.SSLHttpLib());
    SetSSLXmlSignLib(s.SSLXmlSignLib());
    FormaEmissao = s.FormaEmissao;
    Salvar = s.Salvar;
    ExibirErroSchema = s.ExibirErroSchema;
    formatoAlerta_ = s.formatoAlerta_;
    RetirarAcentos = s.RetirarAcentos;
    RetirarEspacos = s.RetirarEspacos;
    ValidarDigest = s.ValidarDigest;
}

void TGeralConfNFe::CopyFrom(const TGeralConf& source)
{
    TGeralConf::CopyFrom(source);
}

void TGeralConfNFe::SetModeloDF(TfisModeloDF value)
{
    modelo_ = value;
    // Only moNFCe maps to 65; every other model value maps to 55.
    modeloCodigo_ = value == TfisModeloDF::moNFCe ? 65 : 55;
}

void TGeralConfNFe::SetIdCSC(const QString& value)
{
    // Compares against the stored padded form, so passing the same six-digit text again returns
    // early.
    if (value == idCSC_)
        return;
    bool ok = false;
    // Non-numeric text counts as 0. The number is cut to its first six digits or padded on the
    // left with zeros: " 12 " gives "000012", "1234567" gives "123456" and "abc" gives "000000".
    const qint64 number = value.trimmed().toLongLong(&ok);
    const QString digits = QString::number(ok ? number : 0);
    idCSC_ = digits.size() >= 6 ? digits.left(6) : digits.rightJustified(6, QLatin1Char('0'));
}

void TGeralConfNFe::SetCSC(const QString& value)
{
    if (value == csc_)
        return;
    csc_ = value.trimmed();
}

// ------------------------------------------------------------------ TWebServicesConf

void TWebServicesConf::SetUF(const QString& value)
{
    // A rejected UF is ignored silently and both uf_ and ufCodigo_ keep their previous values;
    // lower-case input such as "sp" is rejected instead of being converted.
    if (!IsValidUFAbbrev(value) || value != value.toUpper())
        return;
    const int code = UFToIbgeCode(value);
    if (code == 0)
        return;
    uf_ = value;
    ufCodigo_ = code;
}

int TWebServicesConf::AmbienteCodigo() const { return EnvironmentToStr(Ambiente).toInt(); }

void TWebServicesConf::SetProxyHost(const QString& v)
{
    // Each of these setters returns early on an unchanged value, so the SSL object is only told
    // about real changes.
    if (v == proxyHost_)
        return;
    proxyHost_ = v;
    if (TDFeSSL* ssl = owner_ ? owner_->SSL() : nullptr)
        ssl->SetProxyHost(v);
}

void TWebServicesConf::SetProxyPort(const QString& v)
{
    if (v == proxyPort_)
        return;
    proxyPort_ = v;
    if (TDFeSSL* ssl = owner_ ? owner_->SSL() : nullptr)
        ssl->SetProxyPort(v);
}

void TWebServicesConf::SetProxyUser(const QString& v)
{
    if (v == proxyUser_)
        return;
    proxyUser_ = v;
    if (TDFeSSL* ssl = owner_ ? owner_->SSL() : nullptr)
        ssl->SetProxyUser(v);
}

void TWebServicesConf::SetProxyPass(const QString& v)
{
    // Compares through the ProxyPass getter because the stored field holds the StrCrypt form.
    if (v == ProxyPass())
        return;
    // A fresh clock key is made on every change and the password is stored only in its StrCrypt
    // form under that key, while the SSL object receives the plain text.
    proxyPassKey_ = newKey();
    proxyPass_ = StrCrypt(v, proxyPassKey_);
    if (TDFeSSL* ssl = owner_ ? owner_->SSL() : nullptr)
        ssl->SetProxyPass(v);
}

void TWebServicesConf::SetTimeOut(int ms)
{
    if (ms == timeOut_)
        return;
    timeOut_ = ms;
    if (TDFeSSL* ssl = owner_ ? owner_->SSL() : nullptr)
        ssl->SetTimeOut(ms);
}

void TWebServicesConf::SetTimeOutPorThread(bool v)
{
    if (v == timeOutPorThread_)
        return;
    timeOutPorThread_ = v;
    if (TDFeSSL* ssl = owner_ ? owner_->SSL() : nullptr)
        ssl->SetTimeOutPorThread(v);
}

void TWebServicesConf::SetSSLType(TSSLType v)
{
    if (v == sslType_)
        return;
    sslType_ = v;
    if (TDFeSSL* ssl = owner_ ? owner_->SSL() : nullptr)
        ssl->SetSSLType(v);
}

QString TWebServicesConf::LoadParamsFromFile() const
{
    // owner_ is dereferenced without a check, so this group needs an owner. The name comes from
    // IniServicos, which falls back to a path built from ResourceName.
    const QString name = owner_->Arquivos().IniServicos().trimmed();
    QFile file(name);
    // A missing name, a missing file and a file that cannot be opened all return an empty string,
    // which sends LoadParams to the resource.
    if (name.isEmpty() || !file.exists() || !file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString TWebServicesConf::LoadParamsFromResource() const
{
    // The resource name is upper-cased, so ResourceName "ZERuNFeServicos" is looked up as
    // ":/zedmar/nfe/engine/ZERUNFESERVICOS".
    QFile resource(QStringLiteral(":/zedmar/nfe/engine/") + ResourceName.toUpper());
    // Unlike the file path, a missing resource is an error and throws.
    if (!resource.open(QIODevice::ReadOnly))
        throw EZERuDFeException(QStringLiteral("Recurso não encontrado: ") + ResourceName);
    return QString::fromUtf8(resource.readAll());
}

void TWebServicesConf::LoadParams()
{
    // An empty file also counts as absent, so it falls back to the resource.
    QString text = LoadParamsFromFile();
    if (text.isEmpty())
        text = LoadParamsFromResource();
    // Removing carriage returns before splitting on line feeds gives the same list for CRLF and LF
    // text; a trailing newline leaves one empty last entry.
    text.remove(QLatin1Char('\r'));
    params_ = text.split(QLatin1Char('\n'));
}

void TWebServicesConf::CopyFrom(const TWebServicesConf& s)
{
    Visualizar = s.Visualizar;
    // Goes through the setters so the SSL object learns of the proxy, timeout and SSL type values;
    // SetUF can still reject the source's UF.
    SetUF(s.UF());
    Ambiente = s.Ambiente;
    SetProxyHost(s.ProxyHost());
    SetProxyPort(s.ProxyPort());
    SetProxyUser(s.ProxyUser());
    SetProxyPass(s.ProxyPass());
    AguardarConsultaRet = s.AguardarConsultaRet;
    SetTentativas(s.Tentativas());
    SetIntervaloTentativas(s.IntervaloTentativas());
    AjustaAguardaConsultaRet = s.AjustaAguardaConsultaRet;
    Salvar = s.Salvar;
    params_ = s.params_;
    SetTimeOut(s.TimeOut());
    SetTimeOutPorThread(s.TimeOutPorThread());
    QuebradeLinha = s.QuebradeLinha;
    TimeZoneConf.Assign(s.TimeZoneConf);
    SetSSLType(s.SSLType());
    ResourceName = s.ResourceName;
}

// ------------------------------------------------------------------ TCertificadosConf

void TCertificadosConf::SetURLPFX(const QString& v)
{
    if (v == urlPFX_)
        return;
    urlPFX_ = v;
    if (TDFeSSL* ssl = owner_ ? owner_->SSL() : nullptr)
        ssl->SetURLPFX(v);
}

void TCertificadosConf::SetArquivoPFX(const QString& v)
{
    if (v == arquivoPFX_)
        return;
    arquivoPFX_ = v;
    if (TDFeSSL* ssl = owner_ ? owner_->SSL() : nullptr)
        ssl->SetArquivoPFX(v);
}

void TCertificadosConf::SetDadosPFX(const QByteArray& v)
{
    if (v == dadosPFX_)
        return;
    dadosPFX_ = v;
    if (TDFeSSL* ssl = owner_ ? owner_->SSL() : nullptr)
        ssl->SetDadosPFX(v);
}

void TCertificadosConf::SetNumeroSerie(const QString& v)
{
    if (v == numeroSerie_)
        return;
    // Spaces are removed and letters upper-cased, so " ab 12 cd " is stored and sent as "AB12CD";
    // the early return compares the raw input to that stored form.
    QString normalised = v;
    normalised.remove(QLatin1Char(' '));
    numeroSerie_ = normalised.toUpper().trimmed();
    if (TDFeSSL* ssl = owner_ ? owner_->SSL() : nullptr)
        ssl->SetNumeroSerie(numeroSerie_);
}

void TCertificadosConf::SetSenha(const QString& v)
{
    // The first call finds an empty key and always stores. Later calls re-encrypt the new text
    // under the current key and skip only if the result matches the stored value.
    if (!senhaKey_.isEmpty() && StrCrypt(v, senhaKey_) == senha_)
        return;
    senhaKey_ = newKey();
    senha_ = StrCrypt(v, senhaKey_);
    if (TDFeSSL* ssl = owner_ ? owner_->SSL() : nullptr)
        ssl->SetSenha(v);
}

void TCertificadosConf::CopyFrom(const TCertificadosConf& s)
{
    SetDadosPFX(s.DadosPFX());
    SetSenha(s.GetSenha());
    SetNumeroSerie(s.NumeroSerie());
    SetArquivoPFX(s.ArquivoPFX());
    SetURLPFX(s.URLPFX());
    VerificarValidade = s.VerificarValidade;
}

// ------------------------------------------------------------------ TArquivosConf

QString TArquivosConf::PathSalvar()
{
    // A blank path falls back to "Docs" beside the executable; the result is stored with a
    // trailing separator, so this getter changes the field.
    if (pathSalvar_.trimmed().isEmpty())
        pathSalvar_ = ProgramFolder() + QStringLiteral("Docs");
    pathSalvar_ = PathWithDelim(pathSalvar_);
    return pathSalvar_;
}

QString TArquivosConf::PathSchemas()
{
    if (pathSchemas_.trimmed().isEmpty())
        pathSchemas_ = ProgramFolder() + QStringLiteral("Schemas");
    pathSchemas_ = PathWithDelim(pathSchemas_);
    return pathSchemas_;
}

QString TArquivosConf::IniServicos()
{
    // The default is "<program folder><ResourceName>.ini", for example ZERuNFeServicos.ini for the
    // NF-e configuration, and it is stored once computed.
    if (iniServicos_.trimmed().isEmpty())
        iniServicos_ = ProgramFolder() + owner_->WebServices().ResourceName + QStringLiteral(".ini");
    return iniServicos_;
}

// Clearing month grouping also clears day grouping, so porDia_ never stays true while porMes_ is
// false.
void TArquivosConf::SetSepararPorMes(bool v)
{
    porMes_ = v;
    if (!v)
        porDia_ = false;
}

void TArquivosConf::SetSepararPorDia(bool v)
{
    // Day grouping switches month grouping on, because days are only added inside a month level.
    porDia_ = v;
    if (v)
        porMes_ = true;
}

QString TArquivosConf::BuildPath(const QString& base, const QString& literal, const QString& cnpj,
                                 const QString& ie, const QString& modelText, const QDateTime& date)
{
    // A blank base falls back to PathSalvar, which already ends with a separator.
    QString path = base.trimmed().isEmpty() ? PathSalvar() : base.trimmed();
    // The ordering list is filled from the flags only when it is empty and then kept, so flags
    // changed later have no effect until OrdenacaoPath is cleared. The fixed order is CNPJ, IE,
    // model, date, literal.
    if (OrdenacaoPath.isEmpty()) {
        if (SepararPorCNPJ)
            OrdenacaoPath << TTagOrdenacaoPath::opCNPJ;
        if (SepararPorIE)
            OrdenacaoPath << TTagOrdenacaoPath::opIE;
        if (SepararPorModelo)
            OrdenacaoPath << TTagOrdenacaoPath::opModelo;
        if (SepararPorAno || porMes_ || porDia_)
            OrdenacaoPath << TTagOrdenacaoPath::opData;
        if (AdicionarLiteral)
            OrdenacaoPath << TTagOrdenacaoPath::opLiteral;
    }
    // Each level is appended after a separator, whether or not the path already ends with one.
    const auto add = [&path](const QString& level) { path = PathWithDelim(path) + level; };
    for (const TTagOrdenacaoPath item : std::as_const(OrdenacaoPath)) {
        switch (item) {
        case TTagOrdenacaoPath::opCNPJ: {
            QString digits = OnlyDigits(cnpj);
            // With no CNPJ digits passed in, the CNPJ of the SSL certificate is used; if that is
            // empty too, no level is added.
            if (digits.isEmpty() && owner_ && owner_->SSL())
                digits = OnlyDigits(owner_->SSL()->GetCertCnpj());
            if (!digits.isEmpty())
                add(digits);
            break;
        }
        case TTagOrdenacaoPath::opIE: {
            const QString digits = OnlyDigits(ie);
            if (!digits.isEmpty())
                add(digits);
            break;
        }
        case TTagOrdenacaoPath::opModelo:
            // An empty model text falls back to the owner's model name; without an owner the empty
            // text is added as is.
            add(!modelText.isEmpty() || !owner_ ? modelText : owner_->ModelName());
            break;
        case TTagOrdenacaoPath::opData: {
            // An invalid or empty fiscal date is replaced by the current time so the folder is
            // never built from a blank date.
            const QDateTime when = date.isValid() && !IsEmptyFiscalDate(date) ? date : zedmar::Clock::now();
            const QString yyyy = when.toString(QStringLiteral("yyyy"));
            const QString mm = when.toString(QStringLiteral("MM"));
            if (SepararPorAno)
                add(yyyy);
            // Month without year gives one "yyyyMM" level, month with year gives "yyyy/MM", and
            // day adds "dd" under either. If opData is listed but none of the three flags is set,
            // this case adds nothing.
            if (porMes_) {
                add(SepararPorAno ? mm : yyyy + mm);
                if (porDia_)
                    add(when.toString(QStringLiteral("dd")));
            }
            break;
        }
        case TTagOrdenacaoPath::opLiteral:
            // The literal is skipped when the path already ends with it, with or without a
            // separator, so a base of ".../NFe" with literal "NFe" is not nested twice.
            if (!literal.isEmpty() && !path.endsWith(literal) && !PathWithDelim(path).endsWith(PathWithDelim(literal)))
                add(literal);
            break;
        case TTagOrdenacaoPath::opNenhum:
            break;
        }
    }
    return makeFolder(path);
}

QString TArquivosConf::DownloadBase(const QString& name)
{
    // An empty download path is set to PathSalvar and kept, so later calls reuse it even if
    // PathSalvar changes.
    if (DownloadDFe.PathDownload.isEmpty())
        DownloadDFe.PathDownload = PathSalvar();
    if (DownloadDFe.SepararPorNome && !name.isEmpty())
        return PathWithDelim(DownloadDFe.PathDownload) + lettersAndDigits(name);
    return DownloadDFe.PathDownload;
}

QString TArquivosConf::GetDownloadPath(const QString& name, const QDateTime& date, const QString& cnpj, const QString& ie)
{
    // No model text is passed, so an opModelo level in the ordering falls back to the owner's
    // model name.
    return BuildPath(DownloadBase(name), QStringLiteral("Down"), cnpj, ie, QString(), date);
}

QString TArquivosConf::GetDownloadEventPath(TEventTypeDFe type, const QString& name, const QDateTime& date,
                                            const QString& cnpj, const QString& ie)
{
    QString path = BuildPath(DownloadBase(name), QStringLiteral("Evento"), cnpj, ie, QString(), date);
    // The event name is appended after BuildPath, below every other level, and makeFolder runs
    // again so that last folder exists too.
    if (AdicionarLiteral)
        path = PathWithDelim(path) + EventTypeToName(type);
    return makeFolder(path);
}

void TArquivosConf::CopyFrom(const TArquivosConf& s)
{
    pathSalvar_ = s.pathSalvar_;
    pathSchemas_ = s.pathSchemas_;
    iniServicos_ = s.iniServicos_;
    Salvar = s.Salvar;
    AdicionarLiteral = s.AdicionarLiteral;
    SepararPorCNPJ = s.SepararPorCNPJ;
    SepararPorIE = s.SepararPorIE;
    SepararPorModelo = s.SepararPorModelo;
    SetSepararPorMes(s.SepararPorMes());
    SetSepararPorDia(s.SepararPorDia());
    DownloadDFe = s.DownloadDFe;
    OrdenacaoPath = s.OrdenacaoPath;
}

void TArquivosConfNFe::CopyFrom(const TArquivosConf& source)
{
    TArquivosConf::CopyFrom(source);
}

QString TArquivosConfNFe::GetNFePath(const QString& cnpj, const QString& ie, int modelCode, const QDateTime& date)
{
    QString model;
    // 55 and 65 map to fixed names and 0 uses the owner's model name. Any other code leaves model
    // empty, so the literal level is skipped and the model level falls back to the owner's name.
    if (modelCode == 55)
        model = QStringLiteral("NFe");
    else if (modelCode == 65)
        model = QStringLiteral("NFCe");
    else if (modelCode == 0)
        model = owner_ ? owner_->ModelName() : QStringLiteral("NFe");
    // The same text is passed as literal and model, so when both levels are in the ordering the
    // literal is not repeated: code 65 with CNPJ, model and literal gives ".../<cnpj>/NFCe".
    return BuildPath(PathNFe, model, cnpj, ie, model, date);
}

QString TArquivosConfNFe::GetEventPath(TEventTypeDFe type, const QString& cnpj, const QString& ie, const QDateTime& date)
{
    QString path = BuildPath(PathEvento, QStringLiteral("Evento"), cnpj, ie, QString(), date);
    if (AdicionarLiteral)
        path = PathWithDelim(path) + EventTypeToName(type);
    return makeFolder(path);
}

QString TArquivosConfNFe::GetVoidingPath(const QString& cnpj, const QString& ie)
{
    // Always files under today's date, since no document date is passed.
    return BuildPath(PathInu, QStringLiteral("Inu"), cnpj, ie, QString(), zedmar::Clock::now());
}

void TRespTecConf::CopyFrom(const TRespTecConf& s)
{
    IdCSRT = s.IdCSRT;
    CSRT = s.CSRT;
}

// ------------------------------------------------------------------ TConfiguracoes

TConfiguracoes::TConfiguracoes(TDFeSSL* ssl) : ssl_(nullptr)
{
    // Inside this base constructor the Create* factories resolve to the base versions even for a
    // subclass, which is why TConfiguracoesNFe calls Create again.
    Create();
    // The groups must exist before SetSSL, which reads certificate, proxy and library values from
    // them.
    SetSSL(ssl);
}

TConfiguracoes::~TConfiguracoes() = default;

void TConfiguracoes::Create()
{
    geral_ = CreateGeral();
    webServices_ = CreateWebServices();
    certificados_ = CreateCertificados();
    arquivos_ = CreateArquivos();
    respTec_ = CreateRespTec();
}

std::unique_ptr<TGeralConf> TConfiguracoes::CreateGeral() { return std::make_unique<TGeralConf>(this); }
std::unique_ptr<TWebServicesConf> TConfiguracoes::CreateWebServices() { return std::make_unique<TWebServicesConf>(this); }
std::unique_ptr<TCertificadosConf> TConfiguracoes::CreateCertificados() { return std::make_unique<TCertificadosConf>(this); }
std::unique_ptr<TArquivosConf> TConfiguracoes::CreateArquivos() { return std::make_unique<TArquivosConf>(this); }
std::unique_ptr<TRespTecConf> TConfiguracoes::CreateRespTec() { return std::make_unique<TRespTecConf>(this); }

void TConfiguracoes::SetSSL(TDFeSSL* ssl)
{
    // Stored even when null; a null pointer makes the group setters stop forwarding.
    ssl_ = ssl;
    if (!ssl)
        return;
    const TCertificadosConf& c = *certificados_;
    // Certificate sources are pushed only when set, so empty fields do not overwrite what the SSL
    // object already holds; the password is always pushed.
    if (!c.NumeroSerie().isEmpty())
        ssl->SetNumeroSerie(c.NumeroSerie());
    if (!c.ArquivoPFX().isEmpty())
        ssl->SetArquivoPFX(c.ArquivoPFX());
    if (!c.URLPFX().isEmpty())
        ssl->SetURLPFX(c.URLPFX());
    if (!c.DadosPFX().isEmpty())
        ssl->SetDadosPFX(c.DadosPFX());
    ssl->SetSenha(c.GetSenha());
    const TWebServicesConf& w = *webServices_;
    ssl->SetProxyHost(w.ProxyHost());
    ssl->SetProxyPort(w.ProxyPort());
    ssl->SetProxyUser(w.ProxyUser());
    ssl->SetProxyPass(w.ProxyPass());
    ssl->SetTimeOut(w.TimeOut());
    ssl->SetTimeOutPorThread(w.TimeOutPorThread());
    ssl->SetSSLType(w.SSLType());
    ssl->SetSSLCryptLib(geral_->SSLCryptLib());
    ssl->SetSSLHttpLib(geral_->SSLHttpLib());
    ssl->SetSSLXmlSignLib(geral_->SSLXmlSignLib());
}

void TConfiguracoes::CopyFrom(const TConfiguracoes& s)
{
    // Each group copies through its own CopyFrom, so setter-based groups also update the attached
    // SSL object.
    geral_->CopyFrom(*s.geral_);
    webServices_->CopyFrom(*s.webServices_);
    certificados_->CopyFrom(*s.certificados_);
    arquivos_->CopyFrom(*s.arquivos_);
    respTec_->CopyFrom(*s.respTec_);
}

// The base is given no SSL object so that nothing is pushed from the base groups that Create
// replaces just after.
TConfiguracoesNFe::TConfiguracoesNFe(TDFeSSL* ssl) : TConfiguracoes(nullptr)
{
    IniSection = QStringLiteral("NFe");
    // The groups are made again now that the NF-e factories are in place.
    Create();
    // Set before SetSSL and before any IniServicos call, which builds the default INI name from
    // it.
    WebServices().ResourceName = QStringLiteral("ZERuNFeServicos");
    SetSSL(ssl);
}

std::unique_ptr<TGeralConf> TConfiguracoesNFe::CreateGeral() { return std::make_unique<TGeralConfNFe>(this); }
std::unique_ptr<TArquivosConf> TConfiguracoesNFe::CreateArquivos() { return std::make_unique<TArquivosConfNFe>(this); }

QString TConfiguracoesNFe::ModelName() const { return ModelToName(Geral().ModeloDF()); }

// ------------------------------------------------------------------ INI form

namespace {

const QString kDFe = QStringLiteral("DFe");
const QString kProxy = QStringLiteral("Proxy");

// Reads an integer and keeps the current value when the key is missing or the number falls outside
// 0..count-1; with count 4, a stored 7 or -1 leaves the field unchanged. The counts passed by the
// callers must match the enums.
template <typename E>
E readEnum(const TIniFile& ini, const QString& section, const QString& key, E current, int count)
{
    const int v = ini.ReadInteger(section, key, int(current));
    return v >= 0 && v < count ? E(v) : current;
}

QString encodeSecret(const QString& clear, const QString& key)
{
    // An empty key skips StrCrypt and stores only base64 of the UTF-8 text; otherwise the StrCrypt
    // result is UTF-8 encoded and then base64 encoded.
    return QString::fromLatin1((key.isEmpty() ? clear : StrCrypt(clear, key)).toUtf8().toBase64());
}

QString decodeSecret(const QString& stored, const QString& key)
{
    // Runs the steps of encodeSecret in reverse order: base64, then UTF-8, then StrCrypt with the
    // same key when one is given.
    const QString text = QString::fromUtf8(QByteArray::fromBase64(stored.toLatin1()));
    return key.isEmpty() ? text : StrCrypt(text, key);
}

} // namespace

void TGeralConf::SaveToIni(TIniFile& ini) const
{
    // Only the three libraries are written; the overall choice is not stored and is recomputed by
    // the setters on load.
    ini.WriteInteger(kDFe, QStringLiteral("SSLCryptLib"), int(cryptLib_));
    ini.WriteInteger(kDFe, QStringLiteral("SSLHttpLib"), int(httpLib_));
    ini.WriteInteger(kDFe, QStringLiteral("SSLXmlSignLib"), int(xmlSignLib_));
    // Without an IniSection only the shared DFe keys are written.
    const QString sec = owner_->IniSection;
    if (sec.isEmpty())
        return;
    ini.WriteInteger(sec, QStringLiteral("FormaEmissao"), int(FormaEmissao));
    ini.WriteBool(sec, QStringLiteral("SalvarGer"), Salvar);
    ini.WriteBool(sec, QStringLiteral("ExibirErroSchema"), ExibirErroSchema);
    // Written through the getter, so a stored format without placeholders is saved as the default.
    ini.WriteString(sec, QStringLiteral("FormatoAlerta"), FormatoAlerta());
    ini.WriteBool(sec, QStringLiteral("RetirarAcentos"), RetirarAcentos);
    ini.WriteBool(sec, QStringLiteral("RetirarEspacos"), RetirarEspacos);
    ini.WriteBool(sec, QStringLiteral("IdentarXML"), IdentarXML);
    ini.WriteBool(sec, QStringLiteral("ValidarDigest"), ValidarDigest);
}

void TGeralConf::LoadFromIni(const TIniFile& ini)
{
    // The counts 4, 5 and 5 bound each library enum; going through the setters pushes each value
    // to SSL and recomputes sslLib_.
    SetSSLCryptLib(readEnum(ini, kDFe, QStringLiteral("SSLCryptLib"), cryptLib_, 4));
    SetSSLHttpLib(readEnum(ini, kDFe, QStringLiteral("SSLHttpLib"), httpLib_, 5));
    SetSSLXmlSignLib(readEnum(ini, kDFe, QStringLiteral("SSLXmlSignLib"), xmlSignLib_, 5));
    const QString sec = owner_->IniSection;
    if (sec.isEmpty())
        return;
    FormaEmissao = readEnum(ini, sec, QStringLiteral("FormaEmissao"), FormaEmissao, 9);
    Salvar = ini.ReadBool(sec, QStringLiteral("SalvarGer"), Salvar);
    ExibirErroSchema = ini.ReadBool(sec, QStringLiteral("ExibirErroSchema"), ExibirErroSchema);
    formatoAlerta_ = ini.ReadString(sec, QStringLiteral("FormatoAlerta"), formatoAlerta_);
    RetirarAcentos = ini.ReadBool(sec, QStringLiteral("RetirarAcentos"), RetirarAcentos);
    RetirarEspacos = ini.ReadBool(sec, QStringLiteral("RetirarEspacos"), RetirarEspacos);
    IdentarXML = ini.ReadBool(sec, QStringLiteral("IdentarXML"), IdentarXML);
    ValidarDigest = ini.ReadBool(sec, QStringLiteral("ValidarDigest"), ValidarDigest);
}

void TGeralConfNFe::SaveToIni(TIniFile& ini) const
{
    TGeralConf::SaveToIni(ini);
    const QString sec = owner_->IniSection;
    ini.WriteString(sec, QStringLiteral("IdCSC"), idCSC_);
    ini.WriteString(sec, QStringLiteral("CSC"), csc_);
    ini.WriteInteger(sec, QStringLiteral("ModeloDF"), int(modelo_));
    ini.WriteInteger(sec, QStringLiteral("VersaoDF"), int(VersaoDF));
    ini.WriteBool(sec, QStringLiteral("AtualizarXMLCancelado"), AtualizarXMLCancelado);
    ini.WriteInteger(sec, QStringLiteral("VersaoQRCode"), int(VersaoQRCode));
    ini.WriteBool(sec, QStringLiteral("CamposFatObrigatorios"), CamposFatObrigatorios);
    // The key name differs from the field name; Save and Load both use "TagNT2018005", so renaming
    // either side stops existing files from loading this value.
    ini.WriteInteger(sec, QStringLiteral("TagNT2018005"), int(ForcarGerarTagRejeicao938));
    ini.WriteInteger(sec, QStringLiteral("ForcarGerarTagRejeicao906"), int(ForcarGerarTagRejeicao906));
}

void TGeralConfNFe::LoadFromIni(const TIniFile& ini)
{
    TGeralConf::LoadFromIni(ini);
    const QString sec = owner_->IniSection;
    // Goes through SetIdCSC, so a loaded value is normalised to six digits.
    SetIdCSC(ini.ReadString(sec, QStringLiteral("IdCSC"), idCSC_));
    SetCSC(ini.ReadString(sec, QStringLiteral("CSC"), csc_));
    SetModeloDF(readEnum(ini, sec, QStringLiteral("ModeloDF"), modelo_, 2));
    VersaoDF = readEnum(ini, sec, QStringLiteral("VersaoDF"), VersaoDF, 4);
    AtualizarXMLCancelado = ini.ReadBool(sec, QStringLiteral("AtualizarXMLCancelado"), AtualizarXMLCancelado);
    VersaoQRCode = readEnum(ini, sec, QStringLiteral("VersaoQRCode"), VersaoQRCode, 3);
    CamposFatObrigatorios = ini.ReadBool(sec, QStringLiteral("CamposFatObrigatorios"), CamposFatObrigatorios);
    ForcarGerarTagRejeicao938 = readEnum(ini, sec, QStringLiteral("TagNT2018005"), ForcarGerarTagRejeicao938, 4);
    ForcarGerarTagRejeicao906 = readEnum(ini, sec, QStringLiteral("ForcarGerarTagRejeicao906"), ForcarGerarTagRejeicao906, 4);
}

void TWebServicesConf::SaveToIni(TIniFile& ini) const
{
    ini.WriteString(kDFe, QStringLiteral("UF"), uf_);
    ini.WriteInteger(kDFe, QStringLiteral("TimeZone.Modo"), int(TimeZoneConf.ModoDeteccao()));
    ini.WriteString(kDFe, QStringLiteral("TimeZone.Str"), TimeZoneConf.TimeZoneStr());
    ini.WriteString(kProxy, QStringLiteral("Servidor"), proxyHost_);
    ini.WriteString(kProxy, QStringLiteral("Porta"), proxyPort_);
    ini.WriteString(kProxy, QStringLiteral("Usuario"), proxyUser_);
    // A blank IniCryptKey makes the proxy host the key, so changing the host changes how the
    // stored password must be read.
    const QString key = owner_->IniCryptKey.trimmed().isEmpty() ? proxyHost_.trimmed() : owner_->IniCryptKey;
    ini.WriteString(kProxy, QStringLiteral("Senha"), encodeSecret(ProxyPass(), key));
    const QString sec = owner_->IniSection;
    if (sec.isEmpty())
        return;
    // Everything from here on goes to the owner's section and is skipped when IniSection is empty.
    ini.WriteInteger(sec, QStringLiteral("Ambiente"), int(Ambiente));
    ini.WriteBool(sec, QStringLiteral("SalvarWS"), Salvar);
    ini.WriteInteger(sec, QStringLiteral("Timeout"), timeOut_);
    ini.WriteBool(sec, QStringLiteral("TimeoutPorThread"), timeOutPorThread_);
    ini.WriteBool(sec, QStringLiteral("Visualizar"), Visualizar);
    ini.WriteBool(sec, QStringLiteral("AjustaAguardaConsultaRet"), AjustaAguardaConsultaRet);
    ini.WriteInteger(sec, QStringLiteral("AguardarConsultaRet"), int(AguardarConsultaRet));
    ini.WriteInteger(sec, QStringLiteral("IntervaloTentativas"), int(intervalo_));
    ini.WriteInteger(sec, QStringLiteral("Tentativas"), tentativas_);
    ini.WriteInteger(sec, QStringLiteral("SSLType"), int(sslType_));
    ini.WriteString(sec, QStringLiteral("QuebradeLinha"), QuebradeLinha);
}

void TWebServicesConf::LoadFromIni(const TIniFile& ini)
{
    SetUF(ini.ReadString(kDFe, QStringLiteral("UF"), uf_));
    TimeZoneConf.SetModoDeteccao(readEnum(ini, kDFe, QStringLiteral("TimeZone.Modo"), TimeZoneConf.ModoDeteccao(), 3));
    const QString zone = ini.ReadString(kDFe, QStringLiteral("TimeZone.Str"), TimeZoneConf.TimeZoneStr());
    // The time zone string is set only when it differs, so an unchanged value does not call
    // SetTimeZoneStr.
    if (zone != TimeZoneConf.TimeZoneStr())
        TimeZoneConf.SetTimeZoneStr(zone);
    // The host is loaded before the key is computed below, so the password is read with the host
    // from the file, matching how SaveToIni built the key.
    SetProxyHost(ini.ReadString(kProxy, QStringLiteral("Servidor"), proxyHost_));
    SetProxyPort(ini.ReadString(kProxy, QStringLiteral("Porta"), proxyPort_));
    SetProxyUser(ini.ReadString(kProxy, QStringLiteral("Usuario"), proxyUser_));
    const QString key = owner_->IniCryptKey.trimmed().isEmpty() ? proxyHost_.trimmed() : owner_->IniCryptKey;
    // A missing password key keeps the current password instead of clearing it.
    if (ini.ValueExists(kProxy, QStringLiteral("Senha")))
        SetProxyPass(decodeSecret(ini.ReadString(kProxy, QStringLiteral("Senha")), key));
    const QString sec = owner_->IniSection;
    if (sec.isEmpty())
        return;
    Ambiente = readEnum(ini, sec, QStringLiteral("Ambiente"), Ambiente, 2);
    Salvar = ini.ReadBool(sec, QStringLiteral("SalvarWS"), Salvar);
    SetTimeOut(ini.ReadInteger(sec, QStringLiteral("Timeout"), timeOut_));
    SetTimeOutPorThread(ini.ReadBool(sec, QStringLiteral("TimeoutPorThread"), timeOutPorThread_));
    Visualizar = ini.ReadBool(sec, QStringLiteral("Visualizar"), Visualizar);
    AjustaAguardaConsultaRet = ini.ReadBool(sec, QStringLiteral("AjustaAguardaConsultaRet"), AjustaAguardaConsultaRet);
    // Negative stored numbers are clamped to 0 before the unsigned conversion, so -5 becomes 0 and
    // not a huge wait.
    AguardarConsultaRet = unsigned(std::max(0, ini.ReadInteger(sec, QStringLiteral("AguardarConsultaRet"), int(AguardarConsultaRet))));
    SetIntervaloTentativas(unsigned(std::max(0, ini.ReadInteger(sec, QStringLiteral("IntervaloTentativas"), int(intervalo_)))));
    SetTentativas(ini.ReadInteger(sec, QStringLiteral("Tentativas"), tentativas_));
    SetSSLType(readEnum(ini, sec, QStringLiteral("SSLType"), sslType_, 8));
    QuebradeLinha = ini.ReadString(sec, QStringLiteral("QuebradeLinha"), QuebradeLinha);
}

void TCertificadosConf::SaveToIni(TIniFile& ini) const
{
    ini.WriteString(kDFe, QStringLiteral("URLPFX"), urlPFX_);
    ini.WriteString(kDFe, QStringLiteral("ArquivoPFX"), arquivoPFX_);
    // The PFX bytes are stored as base64 text so binary data survives the INI format.
    ini.WriteString(kDFe, QStringLiteral("DadosPFX"), QString::fromLatin1(dadosPFX_.toBase64()));
    // Uses IniCryptKey alone, with no fallback to another key, so an empty IniCryptKey stores the
    // password as plain base64.
    ini.WriteString(kDFe, QStringLiteral("Senha"), encodeSecret(GetSenha(), owner_->IniCryptKey));
    ini.WriteString(kDFe, QStringLiteral("NumeroSerie"), numeroSerie_);
    ini.WriteBool(kDFe, QStringLiteral("VerificarValidade"), VerificarValidade);
}

void TCertificadosConf::LoadFromIni(const TIniFile& ini)
{
    SetURLPFX(ini.ReadString(kDFe, QStringLiteral("URLPFX"), urlPFX_));
    SetArquivoPFX(ini.ReadString(kDFe, QStringLiteral("ArquivoPFX"), arquivoPFX_));
    // The current bytes are base64-encoded as the default, so a missing key round-trips to the
    // same bytes and SetDadosPFX returns early.
    SetDadosPFX(QByteArray::fromBase64(ini.ReadString(kDFe, QStringLiteral("DadosPFX"), QString::fromLatin1(dadosPFX_.toBase64())).toLatin1()));
    if (ini.ValueExists(kDFe, QStringLiteral("Senha")))
        SetSenha(decodeSecret(ini.ReadString(kDFe, QStringLiteral("Senha")), owner_->IniCryptKey));
    SetNumeroSerie(ini.ReadString(kDFe, QStringLiteral("NumeroSerie"), numeroSerie_));
    VerificarValidade = ini.ReadBool(kDFe, QStringLiteral("VerificarValidade"), VerificarValidade);
}

void TArquivosConf::SaveToIni(TIniFile& ini)
{
    const QString sec = owner_->IniSection;
    if (sec.isEmpty())
        return;
    // The getters fill in defaults, so the file receives the resolved paths with trailing
    // separators; this is why SaveToIni is not const.
    ini.WriteString(sec, QStringLiteral("PathSalvar"), PathSalvar());
    ini.WriteString(sec, QStringLiteral("PathSchemas"), PathSchemas());
    ini.WriteString(sec, QStringLiteral("IniServicos"), IniServicos());
    ini.WriteBool(sec, QStringLiteral("SalvarArq"), Salvar);
    ini.WriteBool(sec, QStringLiteral("AdicionarLiteral"), AdicionarLiteral);
    ini.WriteBool(sec, QStringLiteral("SepararPorCNPJ"), SepararPorCNPJ);
    ini.WriteBool(sec, QStringLiteral("SepararPorIE"), SepararPorIE);
    ini.WriteBool(sec, QStringLiteral("SepararPorModelo"), SepararPorModelo);
    ini.WriteBool(sec, QStringLiteral("SepararPorAno"), SepararPorAno);
    ini.WriteBool(sec, QStringLiteral("SepararPorMes"), porMes_);
    ini.WriteBool(sec, QStringLiteral("SepararPorDia"), porDia_);
    ini.WriteString(sec, QStringLiteral("Download.PathDownload"), DownloadDFe.PathDownload);
    ini.WriteBool(sec, QStringLiteral("Download.SepararPorNome"), DownloadDFe.SepararPorNome);
}

void TArquivosConf::LoadFromIni(const TIniFile& ini)
{
    const QString sec = owner_->IniSection;
    if (sec.isEmpty())
        return;
    pathSalvar_ = ini.ReadString(sec, QStringLiteral("PathSalvar"), pathSalvar_);
    pathSchemas_ = ini.ReadString(sec, QStringLiteral("PathSchemas"), pathSchemas_);
    iniServicos_ = ini.ReadString(sec, QStringLiteral("IniServicos"), iniServicos_);
    Salvar = ini.ReadBool(sec, QStringLiteral("SalvarArq"), Salvar);
    AdicionarLiteral = ini.ReadBool(sec, QStringLiteral("AdicionarLiteral"), AdicionarLiteral);
    SepararPorCNPJ = ini.ReadBool(sec, QStringLiteral("SepararPorCNPJ"), SepararPorCNPJ);
    SepararPorIE = ini.ReadBool(sec, QStringLiteral("SepararPorIE"), SepararPorIE);
    SepararPorModelo = ini.ReadBool(sec, QStringLiteral("SepararPorModelo"), SepararPorModelo);
    SepararPorAno = ini.ReadBool(sec, QStringLiteral("SepararPorAno"), SepararPorAno);
    // Month is applied before day so a stored day flag can turn month grouping back on; Mes false
    // with Dia true loads as both true.
    SetSepararPorMes(ini.ReadBool(sec, QStringLiteral("SepararPorMes"), porMes_));
    SetSepararPorDia(ini.ReadBool(sec, QStringLiteral("SepararPorDia"), porDia_));
    DownloadDFe.PathDownload = ini.ReadString(sec, QStringLiteral("Download.PathDownload"), DownloadDFe.PathDownload);
    DownloadDFe.SepararPorNome = ini.ReadBool(sec, QStringLiteral("Download.SepararPorNome"), DownloadDFe.SepararPorNome);
}

void TArquivosConfNFe::SaveToIni(TIniFile& ini)
{
    TArquivosConf::SaveToIni(ini);
    const QString sec = owner_->IniSection;
    ini.WriteBool(sec, QStringLiteral("SalvarEvento"), SalvarEvento);
    ini.WriteBool(sec, QStringLiteral("SalvarApenasNFeProcessadas"), SalvarApenasNFeProcessadas);
    ini.WriteBool(sec, QStringLiteral("EmissaoPathNFe"), EmissaoPathNFe);
    ini.WriteBool(sec, QStringLiteral("NormatizarMunicipios"), NormatizarMunicipios);
    ini.WriteString(sec, QStringLiteral("PathNFe"), PathNFe);
    ini.WriteString(sec, QStringLiteral("PathInu"), PathInu);
    ini.WriteString(sec, QStringLiteral("PathEvento"), PathEvento);
    ini.WriteString(sec, QStringLiteral("PathArquivoMunicipios"), PathArquivoMunicipios);
}

void TArquivosConfNFe::LoadFromIni(const TIniFile& ini)
{
    TArquivosConf::LoadFromIni(ini);
    const QString sec = owner_->IniSection;
    SalvarEvento = ini.ReadBool(sec, QStringLiteral("SalvarEvento"), SalvarEvento);
    SalvarApenasNFeProcessadas = ini.ReadBool(sec, QStringLiteral("SalvarApenasNFeProcessadas"), SalvarApenasNFeProcessadas);
    EmissaoPathNFe = ini.ReadBool(sec, QStringLiteral("EmissaoPathNFe"), EmissaoPathNFe);
    NormatizarMunicipios = ini.ReadBool(sec, QStringLiteral("NormatizarMunicipios"), NormatizarMunicipios);
    PathNFe = ini.ReadString(sec, QStringLiteral("PathNFe"), PathNFe);
    PathInu = ini.ReadString(sec, QStringLiteral("PathInu"), PathInu);
    PathEvento = ini.ReadString(sec, QStringLiteral("PathEvento"), PathEvento);
    PathArquivoMunicipios = ini.ReadString(sec, QStringLiteral("PathArquivoMunicipios"), PathArquivoMunicipios);
}

void TRespTecConf::SaveToIni(TIniFile& ini) const
{
    const QString sec = owner_->IniSection;
    if (sec.isEmpty())
        return;
    ini.WriteInteger(sec, QStringLiteral("IdCSRT"), IdCSRT);
    ini.WriteString(sec, QStringLiteral("CSRT"), CSRT);
}

void TRespTecConf::LoadFromIni(const TIniFile& ini)
{
    const QString sec = owner_->IniSection;
    if (sec.isEmpty())
        return;
    IdCSRT = ini.ReadInteger(sec, QStringLiteral("IdCSRT"), IdCSRT);
    CSRT = ini.ReadString(sec, QStringLiteral("CSRT"), CSRT);
}

void TConfiguracoes::SaveToIni(const QString& fileName)
{
    TIniFile ini(fileName);
    // The file holds the certificate and proxy passwords: nobody else reads it.
    {
        QFile file(ini.FileName());
        // Append mode creates a missing file without truncating an existing one, so the
        // permissions below can be set before TIniFile writes anything.
        if (file.open(QIODevice::WriteOnly | QIODevice::Append))
            file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // Groups are written in the same order LoadFromIni reads them.
    geral_->SaveToIni(ini);
    webServices_->SaveToIni(ini);
    certificados_->SaveToIni(ini);
    arquivos_->SaveToIni(ini);
    respTec_->SaveToIni(ini);
}

void TConfiguracoes::LoadFromIni(const QString& fileName)
{
    const TIniFile ini(fileName);
    // The general group is read first, so the library values are in place before the other groups
    // push their own SSL values.
    geral_->LoadFromIni(ini);
    webServices_->LoadFromIni(ini);
    certificados_->LoadFromIni(ini);
    arquivos_->LoadFromIni(ini);
    respTec_->LoadFromIni(ini);
}
