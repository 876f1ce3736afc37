#include "fiscal/nfe/engine/ZERuDFeConfiguracoes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>

namespace {

QString newKey() { return QTime::currentTime().toString(QStringLiteral("hhmmsszzz")); }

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

bool endsWithDelim(const QString& p) { return p.endsWith(QLatin1Char('/')) || p.endsWith(QLatin1Char('\\')); }

QString lettersAndDigits(const QString& text)
{
    QString out;
    for (const QChar c : text)
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            out += c;
    return out;
}

QString makeFolder(const QString& path)
{
    if (!path.isEmpty())
        QDir().mkpath(path);
    return path;
}

} // namespace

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

QString PathWithDelim(const QString& path)
{
    const QString p = path.trimmed();
    if (p.isEmpty() || endsWithDelim(p))
        return p;
    return p + QLatin1Char('/');
}

QString ProgramFolder()
{
    QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    if (dir.isEmpty())
        dir = QDir::currentPath();
    return PathWithDelim(dir);
}

// ------------------------------------------------------------------ TGeralConf

QString TGeralConf::DefaultFormatoAlerta()
{
    return QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
}

void TGeralConf::SetSSLLib(TSSLLib value)
{
    autoUpdate_ = false;
    try {
        for (const Preset& p : kPresets) {
            if (p.lib != value)
                continue;
            SetSSLCryptLib(p.crypt);
            SetSSLHttpLib(p.http);
            SetSSLXmlSignLib(p.sign);
        }
    } catch (...) {
        autoUpdate_ = true;
        throw;
    }
    autoUpdate_ = true;
    sslLib_ = value;
}

void TGeralConf::SetSSLCryptLib(TSSLCryptLib value)
{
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

int TGeralConf::FormaEmissaoCodigo() const { return EmissionTypeToStr(FormaEmissao).toInt(); }

QString TGeralConf::FormatoAlerta() const
{
    static const char* const fields[] = {"%TAGNIVEL%", "%TAG%", "%ID%", "%MSG%", "%DESCRICAO%"};
    if (!formatoAlerta_.isEmpty())
        for (const char* f : fields)
            if (formatoAlerta_.contains(QLatin1String(f)))
                return formatoAlerta_;
    return DefaultFormatoAlerta();
}

void TGeralConf::CopyFrom(const TGeralConf& s)
{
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
    modeloCodigo_ = value == TfisModeloDF::moNFCe ? 65 : 55;
}

void TGeralConfNFe::SetIdCSC(const QString& value)
{
    if (value == idCSC_)
        return;
    bool ok = false;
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
    if (v == ProxyPass())
        return;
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
    const QString name = owner_->Arquivos().IniServicos().trimmed();
    QFile file(name);
    if (name.isEmpty() || !file.exists() || !file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString TWebServicesConf::LoadParamsFromResource() const
{
    QFile resource(QStringLiteral(":/zedmar/nfe/engine/") + ResourceName.toUpper());
    if (!resource.open(QIODevice::ReadOnly))
        throw EZERuDFeException(QStringLiteral("Recurso não encontrado: ") + ResourceName);
    return QString::fromUtf8(resource.readAll());
}

void TWebServicesConf::LoadParams()
{
    QString text = LoadParamsFromFile();
    if (text.isEmpty())
        text = LoadParamsFromResource();
    text.remove(QLatin1Char('\r'));
    params_ = text.split(QLatin1Char('\n'));
}

void TWebServicesConf::CopyFrom(const TWebServicesConf& s)
{
    Visualizar = s.Visualizar;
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
    QString normalised = v;
    normalised.remove(QLatin1Char(' '));
    numeroSerie_ = normalised.toUpper().trimmed();
    if (TDFeSSL* ssl = owner_ ? owner_->SSL() : nullptr)
        ssl->SetNumeroSerie(numeroSerie_);
}

void TCertificadosConf::SetSenha(const QString& v)
{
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
    if (iniServicos_.trimmed().isEmpty())
        iniServicos_ = ProgramFolder() + owner_->WebServices().ResourceName + QStringLiteral(".ini");
    return iniServicos_;
}

void TArquivosConf::SetSepararPorMes(bool v)
{
    porMes_ = v;
    if (!v)
        porDia_ = false;
}

void TArquivosConf::SetSepararPorDia(bool v)
{
    porDia_ = v;
    if (v)
        porMes_ = true;
}

QString TArquivosConf::BuildPath(const QString& base, const QString& literal, const QString& cnpj,
                                 const QString& ie, const QString& modelText, const QDateTime& date)
{
    QString path = base.trimmed().isEmpty() ? PathSalvar() : base.trimmed();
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
    const auto add = [&path](const QString& level) { path = PathWithDelim(path) + level; };
    for (const TTagOrdenacaoPath item : std::as_const(OrdenacaoPath)) {
        switch (item) {
        case TTagOrdenacaoPath::opCNPJ: {
            QString digits = OnlyDigits(cnpj);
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
            add(!modelText.isEmpty() || !owner_ ? modelText : owner_->ModelName());
            break;
        case TTagOrdenacaoPath::opData: {
            const QDateTime when = date.isValid() && !IsEmptyFiscalDate(date) ? date : QDateTime::currentDateTime();
            const QString yyyy = when.toString(QStringLiteral("yyyy"));
            const QString mm = when.toString(QStringLiteral("MM"));
            if (SepararPorAno)
                add(yyyy);
            if (porMes_) {
                add(SepararPorAno ? mm : yyyy + mm);
                if (porDia_)
                    add(when.toString(QStringLiteral("dd")));
            }
            break;
        }
        case TTagOrdenacaoPath::opLiteral:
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
    if (DownloadDFe.PathDownload.isEmpty())
        DownloadDFe.PathDownload = PathSalvar();
    if (DownloadDFe.SepararPorNome && !name.isEmpty())
        return PathWithDelim(DownloadDFe.PathDownload) + lettersAndDigits(name);
    return DownloadDFe.PathDownload;
}

QString TArquivosConf::GetDownloadPath(const QString& name, const QDateTime& date, const QString& cnpj, const QString& ie)
{
    return BuildPath(DownloadBase(name), QStringLiteral("Down"), cnpj, ie, QString(), date);
}

QString TArquivosConf::GetDownloadEventPath(TEventTypeDFe type, const QString& name, const QDateTime& date,
                                            const QString& cnpj, const QString& ie)
{
    QString path = BuildPath(DownloadBase(name), QStringLiteral("Evento"), cnpj, ie, QString(), date);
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
    if (modelCode == 55)
        model = QStringLiteral("NFe");
    else if (modelCode == 65)
        model = QStringLiteral("NFCe");
    else if (modelCode == 0)
        model = owner_ ? owner_->ModelName() : QStringLiteral("NFe");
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
    return BuildPath(PathInu, QStringLiteral("Inu"), cnpj, ie, QString(), QDateTime::currentDateTime());
}

void TRespTecConf::CopyFrom(const TRespTecConf& s)
{
    IdCSRT = s.IdCSRT;
    CSRT = s.CSRT;
}

// ------------------------------------------------------------------ TConfiguracoes

TConfiguracoes::TConfiguracoes(TDFeSSL* ssl) : ssl_(nullptr)
{
    Create();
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
    ssl_ = ssl;
    if (!ssl)
        return;
    const TCertificadosConf& c = *certificados_;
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
    geral_->CopyFrom(*s.geral_);
    webServices_->CopyFrom(*s.webServices_);
    certificados_->CopyFrom(*s.certificados_);
    arquivos_->CopyFrom(*s.arquivos_);
    respTec_->CopyFrom(*s.respTec_);
}

TConfiguracoesNFe::TConfiguracoesNFe(TDFeSSL* ssl) : TConfiguracoes(nullptr)
{
    IniSection = QStringLiteral("NFe");
    // The groups are made again now that the NF-e factories are in place.
    Create();
    WebServices().ResourceName = QStringLiteral("ZERuNFeServicos");
    SetSSL(ssl);
}

std::unique_ptr<TGeralConf> TConfiguracoesNFe::CreateGeral() { return std::make_unique<TGeralConfNFe>(this); }
std::unique_ptr<TArquivosConf> TConfiguracoesNFe::CreateArquivos() { return std::make_unique<TArquivosConfNFe>(this); }

QString TConfiguracoesNFe::ModelName() const { return ModelToName(Geral().ModeloDF()); }
