#pragma once
// Every setting of the NF-e component in one object, in five groups. Settings that the
// certificate/transport facade uses are handed to it by the setters the moment they change,
// so the facade never reads the configuration.

#include "fiscal/nfe/engine/ZERuDFeSSL.h"
#include "fiscal/nfe/model/fisAuxiliar.h"
#include "fiscal/nfe/model/fisConversao.h"
#include "fiscal/nfe/model/fisConversaoNFe.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class TIniFile;

enum class TSSLLib : std::uint8_t {
    libNone,
    libOpenSSL,
    libCapicom,
    libCapicomDelphiSoap,
    libWinCrypt,
    libCustom
};
enum class TTagOrdenacaoPath : std::uint8_t { opNenhum,
                                              opCNPJ,
                                              opModelo,
                                              opData,
                                              opLiteral,
                                              opIE };

/// Display text of an ordering item.
QString OrdenacaoPathItemText(TTagOrdenacaoPath item);
/// `path` with a trailing folder separator ("/" unless it already ends with "/" or "\").
QString PathWithDelim(const QString& path);
/// The program's own folder (where the executable lies), with a trailing separator.
QString ProgramFolder();

class TConfiguracoes;

class TGeralConf {
public:
    explicit TGeralConf(TConfiguracoes* owner) : owner_(owner) {}
    virtual ~TGeralConf() = default;
    virtual void CopyFrom(const TGeralConf& source);
    virtual void SaveToIni(TIniFile& ini) const;
    virtual void LoadFromIni(const TIniFile& ini);

    TSSLLib SSLLib() const { return sslLib_; }
    void SetSSLLib(TSSLLib value);
    TSSLCryptLib SSLCryptLib() const { return cryptLib_; }
    void SetSSLCryptLib(TSSLCryptLib value);
    TSSLHttpLib SSLHttpLib() const { return httpLib_; }
    void SetSSLHttpLib(TSSLHttpLib value);
    TSSLXmlSignLib SSLXmlSignLib() const { return xmlSignLib_; }
    void SetSSLXmlSignLib(TSSLXmlSignLib value);

    TfisTipoEmissao FormaEmissao = TfisTipoEmissao::teNormal;
    int FormaEmissaoCodigo() const;
    bool Salvar = true;
    bool ExibirErroSchema = true;
    /// The stored mask, or the default when it holds none of the mask's fields.
    QString FormatoAlerta() const;
    void SetFormatoAlerta(const QString& value) { formatoAlerta_ = value; }
    bool RetirarAcentos = true;
    bool RetirarEspacos = true;
    bool IdentarXML = false;
    bool ValidarDigest = true;

    static QString DefaultFormatoAlerta();

protected:
    void UpdateSSLLib();
    TConfiguracoes* owner_;

private:
    TSSLLib sslLib_ = TSSLLib::libNone;
    TSSLCryptLib cryptLib_ = TSSLCryptLib::cryNone;
    TSSLHttpLib httpLib_ = TSSLHttpLib::httpNone;
    TSSLXmlSignLib xmlSignLib_ = TSSLXmlSignLib::xsNone;
    bool autoUpdate_ = true;
    QString formatoAlerta_ = DefaultFormatoAlerta();
};

class TGeralConfNFe : public TGeralConf {
public:
    using TGeralConf::TGeralConf;
    void CopyFrom(const TGeralConf& source) override;
    void SaveToIni(TIniFile& ini) const override;
    void LoadFromIni(const TIniFile& ini) override;

    TfisModeloDF ModeloDF() const { return modelo_; }
    void SetModeloDF(TfisModeloDF value);
    int ModeloDFCodigo() const { return modeloCodigo_; }
    TfisVersaoDF VersaoDF = TfisVersaoDF::ve400;
    bool AtualizarXMLCancelado = false;
    QString IdCSC() const { return idCSC_; }
    void SetIdCSC(const QString& value);
    QString CSC() const { return csc_; }
    void SetCSC(const QString& value);
    TfisVersaoQrCode VersaoQRCode = TfisVersaoQrCode::veqr200;
    bool CamposFatObrigatorios = true;
    TForcarGeracaoTag ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtNunca;
    TForcarGeracaoTag ForcarGerarTagRejeicao906 = TForcarGeracaoTag::fgtNunca;

private:
    TfisModeloDF modelo_ = TfisModeloDF::moNFe;
    int modeloCodigo_ = 55;
    QString idCSC_;
    QString csc_;
};

class TWebServicesConf {
public:
    explicit TWebServicesConf(TConfiguracoes* owner) : owner_(owner) {}
    virtual ~TWebServicesConf() = default;
    virtual void CopyFrom(const TWebServicesConf& source);
    virtual void SaveToIni(TIniFile& ini) const;
    virtual void LoadFromIni(const TIniFile& ini);

    /// The service table's text: the file named by IniServicos when it exists and is not
    /// empty, else the resource named by ResourceName.
    QString LoadParamsFromFile() const;
    QString LoadParamsFromResource() const;
    void LoadParams();

    bool Visualizar = false;
    QString UF() const { return uf_; }
    /// Accepted only for one of the 27 state abbreviations, written in capitals.
    void SetUF(const QString& value);
    int UFCodigo() const { return ufCodigo_; }
    TfisTipoAmbiente Ambiente = TfisTipoAmbiente::taHomologacao;
    int AmbienteCodigo() const;
    QString ProxyHost() const { return proxyHost_; }
    void SetProxyHost(const QString& v);
    QString ProxyPort() const { return proxyPort_; }
    void SetProxyPort(const QString& v);
    QString ProxyUser() const { return proxyUser_; }
    void SetProxyUser(const QString& v);
    QString ProxyPass() const { return StrCrypt(proxyPass_, proxyPassKey_); }
    void SetProxyPass(const QString& v);
    unsigned AguardarConsultaRet = 0;
    int Tentativas() const { return tentativas_; }
    void SetTentativas(int value) { tentativas_ = value <= 0 ? 5 : value; }
    unsigned IntervaloTentativas() const { return intervalo_; }
    void SetIntervaloTentativas(unsigned value) { intervalo_ = std::max(value, 1000u); }
    bool AjustaAguardaConsultaRet = false;
    bool Salvar = false;
    QStringList Params() const { return params_; }
    void SetParams(const QStringList& lines) { params_ = lines; }
    int TimeOut() const { return timeOut_; }
    void SetTimeOut(int ms);
    bool TimeOutPorThread() const { return timeOutPorThread_; }
    void SetTimeOutPorThread(bool v);
    QString QuebradeLinha = QStringLiteral("|");
    TTimeZoneConf TimeZoneConf;
    TSSLType SSLType() const { return sslType_; }
    void SetSSLType(TSSLType v);
    QString ResourceName = QStringLiteral("ZERuServicos");

private:
    TConfiguracoes* owner_;
    QString uf_ = QStringLiteral("SP");
    int ufCodigo_ = 35;
    QString proxyHost_, proxyPort_, proxyUser_, proxyPass_, proxyPassKey_;
    int tentativas_ = 5;
    unsigned intervalo_ = 1000;
    QStringList params_;
    int timeOut_ = 5000;
    bool timeOutPorThread_ = false;
    TSSLType sslType_ = TSSLType::LT_TLSv1_2;
};

class TCertificadosConf {
public:
    explicit TCertificadosConf(TConfiguracoes* owner) : owner_(owner) {}
    virtual ~TCertificadosConf() = default;
    virtual void CopyFrom(const TCertificadosConf& source);
    virtual void SaveToIni(TIniFile& ini) const;
    virtual void LoadFromIni(const TIniFile& ini);

    QString URLPFX() const { return urlPFX_; }
    void SetURLPFX(const QString& v);
    QString ArquivoPFX() const { return arquivoPFX_; }
    void SetArquivoPFX(const QString& v);
    QByteArray DadosPFX() const { return dadosPFX_; }
    void SetDadosPFX(const QByteArray& v);
    QString NumeroSerie() const { return numeroSerie_; }
    void SetNumeroSerie(const QString& v);
    /// The password in clear; held scrambled with a key re-made at every change.
    QString GetSenha() const { return StrCrypt(senha_, senhaKey_); }
    void SetSenha(const QString& v);
    bool VerificarValidade = true;

private:
    TConfiguracoes* owner_;
    QString urlPFX_, arquivoPFX_, numeroSerie_, senha_, senhaKey_;
    QByteArray dadosPFX_;
};

struct TDownloadConf {
    QString PathDownload;
    bool SepararPorNome = false;
};

class TArquivosConf {
public:
    explicit TArquivosConf(TConfiguracoes* owner) : owner_(owner) {}
    virtual ~TArquivosConf() = default;
    virtual void CopyFrom(const TArquivosConf& source);
    virtual void SaveToIni(TIniFile& ini);
    virtual void LoadFromIni(const TIniFile& ini);

    /// Default on first read: the program folder + "Docs"; kept once computed.
    QString PathSalvar();
    void SetPathSalvar(const QString& v) { pathSalvar_ = v; }
    /// Default on first read: the program folder + "Schemas"; kept once computed.
    QString PathSchemas();
    void SetPathSchemas(const QString& v) { pathSchemas_ = v; }
    /// Default on first read: the program folder + ResourceName + ".ini".
    QString IniServicos();
    void SetIniServicos(const QString& v) { iniServicos_ = v; }
    bool Salvar = true;
    bool AdicionarLiteral = false;
    bool SepararPorCNPJ = false;
    bool SepararPorIE = false;
    bool SepararPorModelo = false;
    QList<TTagOrdenacaoPath> OrdenacaoPath;
    bool SepararPorAno = false;
    bool SepararPorMes() const { return porMes_; }
    void SetSepararPorMes(bool v);
    bool SepararPorDia() const { return porDia_; }
    void SetSepararPorDia(bool v);
    TDownloadConf DownloadDFe;

    /// The folder for a document: the base (or PathSalvar) split by the ordering items;
    /// created when missing.
    virtual QString BuildPath(const QString& base, const QString& literal = QString(),
                              const QString& cnpj = QString(), const QString& ie = QString(),
                              const QString& modelText = QString(), const QDateTime& date = QDateTime());
    QString GetDownloadPath(const QString& name, const QDateTime& date, const QString& cnpj, const QString& ie);
    QString GetDownloadEventPath(TEventTypeDFe type, const QString& name, const QDateTime& date,
                                 const QString& cnpj, const QString& ie);

protected:
    QString DownloadBase(const QString& name);
    TConfiguracoes* owner_;

private:
    QString pathSalvar_, pathSchemas_, iniServicos_;
    bool porMes_ = false;
    bool porDia_ = false;
};

class TArquivosConfNFe : public TArquivosConf {
public:
    using TArquivosConf::TArquivosConf;
    void CopyFrom(const TArquivosConf& source) override;
    void SaveToIni(TIniFile& ini) override;
    void LoadFromIni(const TIniFile& ini) override;

    bool EmissaoPathNFe = false;
    bool SalvarEvento = false;
    bool SalvarApenasNFeProcessadas = false;
    bool NormatizarMunicipios = false;
    QString PathNFe;
    QString PathInu;
    QString PathEvento;
    QString PathArquivoMunicipios;

    /// model 55 "NFe", 65 "NFCe", 0 the configuration's model; other codes no model level.
    QString GetNFePath(const QString& cnpj, const QString& ie, int modelCode, const QDateTime& date);
    QString GetEventPath(TEventTypeDFe type, const QString& cnpj, const QString& ie, const QDateTime& date);
    QString GetVoidingPath(const QString& cnpj, const QString& ie);
};

class TRespTecConf {
public:
    explicit TRespTecConf(TConfiguracoes* owner) : owner_(owner) {}
    virtual ~TRespTecConf() = default;
    virtual void CopyFrom(const TRespTecConf& source);
    virtual void SaveToIni(TIniFile& ini) const;
    virtual void LoadFromIni(const TIniFile& ini);
    int IdCSRT = 0;
    QString CSRT;

private:
    TConfiguracoes* owner_;
};

/// The configuration of one fiscal document family. `ssl` (may be null) is the component's
/// facade that the setters keep in step.
class TConfiguracoes {
public:
    explicit TConfiguracoes(TDFeSSL* ssl = nullptr);
    virtual ~TConfiguracoes();
    TConfiguracoes(const TConfiguracoes&) = delete;
    TConfiguracoes& operator=(const TConfiguracoes&) = delete;

    /// Builds the groups through the factory operations; called by the constructors.
    void Create();
    virtual std::unique_ptr<TGeralConf> CreateGeral();
    virtual std::unique_ptr<TWebServicesConf> CreateWebServices();
    virtual std::unique_ptr<TCertificadosConf> CreateCertificados();
    virtual std::unique_ptr<TArquivosConf> CreateArquivos();
    virtual std::unique_ptr<TRespTecConf> CreateRespTec();
    virtual void CopyFrom(const TConfiguracoes& source);
    /// Writes every group to the INI file (enumerations as ordinals, booleans as 1/0,
    /// passwords scrambled with IniCryptKey and in Base64). The file is made readable by its
    /// owner only.
    virtual void SaveToIni(const QString& fileName);
    /// Reads every key with the current value as default, through the setters.
    virtual void LoadFromIni(const QString& fileName);

    TGeralConf& Geral() const { return *geral_; }
    TWebServicesConf& WebServices() const { return *webServices_; }
    TCertificadosConf& Certificados() const { return *certificados_; }
    TArquivosConf& Arquivos() const { return *arquivos_; }
    TRespTecConf& RespTec() const { return *respTec_; }

    TDFeSSL* SSL() const { return ssl_; }
    /// Copies every facade setting (certificate, proxy, time-outs, library choices) to `ssl`
    /// and keeps it in step from now on.
    void SetSSL(TDFeSSL* ssl);
    /// "NFe" or "NFCe" for the NF-e family; empty in the neutral base.
    virtual QString ModelName() const { return {}; }

    QString IniSection;
    QString IniCryptKey;

private:
    TDFeSSL* ssl_;
    std::unique_ptr<TGeralConf> geral_;
    std::unique_ptr<TWebServicesConf> webServices_;
    std::unique_ptr<TCertificadosConf> certificados_;
    std::unique_ptr<TArquivosConf> arquivos_;
    std::unique_ptr<TRespTecConf> respTec_;
};

class TConfiguracoesNFe : public TConfiguracoes {
public:
    explicit TConfiguracoesNFe(TDFeSSL* ssl = nullptr);

    std::unique_ptr<TGeralConf> CreateGeral() override;
    std::unique_ptr<TArquivosConf> CreateArquivos() override;
    QString ModelName() const override;

    TGeralConfNFe& Geral() const { return static_cast<TGeralConfNFe&>(TConfiguracoes::Geral()); }
    TArquivosConfNFe& Arquivos() const { return static_cast<TArquivosConfNFe&>(TConfiguracoes::Arquivos()); }
};
