#pragma once
// The PIX charge component and the provider base. `TZERuPixCD` holds the receiver, the
// environment, time-out, proxy and log settings and the link to one provider; `TZERuPSP`
// owns the HTTP exchange, the OAuth token, the endpoint objects and the request pipeline
// that concrete providers adjust. Secrets (client id and secret, certificate password) are
// kept scrambled in memory and never written to the log; neither are tokens.

#include "collections/pix/PixException.h"
#include "collections/pix/PixUtil.h"
#include "platform/core/Currency.h"
#include "platform/net/HttpClient.h"

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <memory>
#include <set>

class TZERuPSP;
class TZERuPixEndPointPix;
class TZERuPixEndPointCob;
class TZERuPixEndPointCobV;
class TZERuPIXProblema;

enum TZERuPixCDAmbiente { ambTeste,
                          ambProducao,
                          ambPreProducao };

enum TZERuPSPScope {
    scCobWrite,
    scCobRead,
    scCobVWrite,
    scCobVRead,
    scLoteCobVWrite,
    scLoteCobVRead,
    scPixWrite,
    scPixRead,
    scWebhookWrite,
    scWebhookRead,
    scPayloadLocationWrite,
    scPayloadLocationRead
};
using TZERuPSPScopes = std::set<TZERuPSPScope>;

class TZERuPixRecebedor {
public:
    QString Nome() const { return nome_; }
    /// Trimmed, cut to 25 characters, accents and non-printable characters cleaned.
    void SetNome(const QString& v);
    QString Cidade() const { return cidade_; }
    /// As the name, with 15 characters.
    void SetCidade(const QString& v);
    QString UF() const { return uf_; }
    /// Trimmed; a non-empty value must be a state abbreviation.
    void SetUF(const QString& v);
    QString CEP() const { return cep_; }
    void SetCEP(const QString& v) { cep_ = zedmar::pix::onlyDigits(v); }
    int CodCategoriaComerciante() const { return mcc_; }
    /// 0 or 100..9999, else "MCC fora da Faixa, 0100-9999".
    void SetCodCategoriaComerciante(int v);

private:
    QString nome_, cidade_, uf_, cep_;
    int mcc_ = 0;
};

struct TZERuPixDadosAutomacao {
    QString NomeSoftwareHouse;
    QString CNPJSoftwareHouse;
    QString NomeAplicacao;
    QString VersaoAplicacao;
};

struct TZERuHttpProxy {
    QString Host;
    QString Port;
    QString User;
    QString Pass;
};

/// Ordered name/value pairs of a query or form: setting a name again replaces its value in
/// place, an empty value removes the pair.
class TZERuQueryParams {
public:
    void SetValue(const QString& name, const QString& value);
    QString Value(const QString& name) const;
    int Count() const { return int(items_.size()); }
    void Clear() { items_.clear(); }
    /// "name=value&..." URL-encoded, in insertion order; empty for an empty list.
    QString AsURL() const;

private:
    std::vector<std::pair<QString, QString>> items_;
};

class TZERuPixCD {
public:
    TZERuPixCD();
    ~TZERuPixCD();
    TZERuPixCD(const TZERuPixCD&) = delete;
    TZERuPixCD& operator=(const TZERuPixCD&) = delete;

    QString Name = QStringLiteral("ZERuPixCD1");
    TZERuPixRecebedor Recebedor;
    TZERuPixDadosAutomacao DadosAutomacao;
    TZERuHttpProxy Proxy;
    /// Milliseconds; 0 keeps the HTTP client's own time-outs.
    int TimeOut = 90000;
    TZERuPixCDAmbiente Ambiente = ambTeste;
    QString ArqLOG;
    quint8 NivelLog = 1;
    /// Receives every log line first; setting `tratado` keeps it out of the log file.
    std::function<void(const QString& line, bool& tratado)> QuandoGravarLog;

    TZERuPSP* PSP() const { return psp_; }
    void SetPSP(TZERuPSP* psp);

    void WriteLog(const QString& line);
    void WriteLogFile(const QString& line);
    /// Logs "<class>: <message>" and raises the exception.
    [[noreturn]] void RaiseLogged(const EZERuPixException& e);
    /// EMV text of the dynamic QR code for a charge location (amount 0 = none).
    QString GerarQRCodeDinamico(const QString& location, const QString& txid = {}, zedmar::Currency amount = {});

private:
    friend class TZERuPSP;
    void PSPDestroyed(TZERuPSP* psp);
    TZERuPSP* psp_ = nullptr;
    QString pspClassName_; // taken while linking: a provider being destroyed no longer knows its class
};

/// Text held XOR-scrambled with a key of its own, so that a memory dump does not show it.
class TZERuScrambledText {
public:
    /// False when the value is the one already held.
    bool Set(const QString& value);
    QString Get() const;

private:
    static QString Scramble(const QString& value, const QString& key);
    QString stored_;
    QString key_;
};

class TZERuPSP {
public:
    using TZERuQuandoTransmitirHttp = std::function<void(QString& AURL, QString& AMethod, QList<QByteArray>& ReqHeaders, QByteArray& ReqBody)>;
    using TZERuQuandoReceberRespostaHttp = std::function<void(const QString& AURL, const QString& AMethod, const QList<QByteArray>& RespHeaders, int& AResultCode, QByteArray& RespostaHttp)>;
    using TZERuOnAntesAutenticar = std::function<void(QString& aToken, QDateTime& aValidadeToken)>;
    using TZERuOnDepoisAutenticar = std::function<void(const QString& aToken, const QDateTime& aValidadeToken)>;

    TZERuPSP();
    virtual ~TZERuPSP();
    TZERuPSP(const TZERuPSP&) = delete;
    TZERuPSP& operator=(const TZERuPSP&) = delete;

    QString Name = QStringLiteral("ZERuPSP1");
    TZERuPSPScopes Scopes{scCobWrite, scCobRead, scPixWrite, scPixRead};
    TZERuQuandoTransmitirHttp QuandoTransmitirHttp;
    TZERuQuandoReceberRespostaHttp QuandoReceberRespostaHttp;
    TZERuOnAntesAutenticar OnAntesAutenticar;
    TZERuOnDepoisAutenticar OnDepoisAutenticar;

    TZERuPixCD* ZERuPixCD() const { return pixCD_; }
    void SetZERuPixCD(TZERuPixCD* pixCD);
    QString ChavePIX() const { return chavePIX_; }
    /// Raises "Chave Inválida: ..." for a text that is no PIX key.
    void SetChavePIX(const QString& key);
    TZERuPIXTipoChave TipoChave() const { return tipoChave_; }
    void SetTipoChave(TZERuPIXTipoChave) {}

    QString ClientID() const { return clientID_.Get(); }
    void SetClientID(const QString& v);
    QString ClientSecret() const { return clientSecret_.Get(); }
    void SetClientSecret(const QString& v);

    /// The HTTP transport; by default the program's TLS transport with the system's
    /// authorities.
    void SetHttpTransport(std::shared_ptr<zedmar::HttpTransport> transport) { transport_ = std::move(transport); }

    TZERuPixEndPointPix& epPix() { return *epPix_; }
    TZERuPixEndPointCob& epCob() { return *epCob_; }
    TZERuPixEndPointCobV& epCobV() { return *epCobV_; }

    bool Autenticado() const { return autenticado_; }
    QString Token() const { return token_; }
    QDateTime ValidadeToken() const { return validadeToken_; }

    void CheckPixCDAssigned() const;
    void WriteLog(const QString& line) const;
    int LogLevel() const;
    [[noreturn]] void RaiseLogged(const EZERuPixException& e) const;
    QString JoinScopes(const TZERuPSPScopes& scopes) const;
    bool TryManualAuthentication();

    virtual QString ObterURLAmbiente(TZERuPixCDAmbiente ambiente);
    virtual void ConfigurarHTTP();
    virtual void ConfigurarProxy();
    virtual void ConfigurarTimeOut();
    virtual void ConfigurarHeaders(const QString& method, const QString& url);
    virtual void ConfigurarAutenticacao(const QString& method, const QString& endpoint);
    virtual void ConfigurePathParameters(const QString& method, const QString& endpoint);
    virtual void ConfigureQueryParameters(const QString& method, const QString& endpoint);
    virtual void ConfigureBody(const QString& method, const QString& endpoint, QByteArray& body);
    virtual void LimparHTTP();
    virtual void PrepararHTTP();
    virtual bool AcessarEndPoint(const QString& method, const QString& endpoint, QByteArray& body, int& resultCode);
    virtual QString CalcularURLEndPoint(const QString& method, const QString& endpoint);
    virtual QString EndpointPath(const QString& method, const QString& endpoint);
    virtual QString ScopesText(TZERuPSPScope scope) const;
    virtual bool TransmitirHttp(const QString& method, const QString& url, QByteArray& body, int& resultCode);
    virtual void TratarRetornoComErro(int resultCode, const QByteArray& body, TZERuPIXProblema& problema);
    virtual void FillProblemFromHttp(TZERuPIXProblema& problema);
    virtual void ClearPSP();
    virtual void Authenticate();
    virtual void CheckTokenExpiry();
    virtual void RenewToken();
    virtual void EnsureAuthenticated();

    /// The exchange in progress: request settings and the last answer.
    zedmar::HttpRequest& Http() { return http_; }
    const zedmar::HttpResponse& HttpResposta() const { return response_; }
    QStringList& URLPathParams() { return urlPathParams_; }
    TZERuQueryParams& URLQueryParams() { return urlQueryParams_; }

protected:
    using QuandoAcessarEndPointHook = std::function<void(const QString& endpoint, QString& url, QString& method)>;
    using QuandoReceberRespostaEndPointHook = std::function<void(const QString& endpoint, const QString& url, const QString& method, int& resultCode, QByteArray& body)>;
    QuandoAcessarEndPointHook QuandoAcessarEndPoint;
    QuandoReceberRespostaEndPointHook QuandoReceberRespostaEndPoint;

    void ChamarEventoQuandoAcessarEndPoint(const QString& endpoint, QString& url, QString& method);
    void ChamarEventoQuandoReceberRespostaEndPoint(const QString& endpoint, const QString& url, const QString& method, QByteArray& body, int& resultCode);
    void ChamarEventoQuandoTransmitirHttp(QString& url, QString& method);
    void ChamarEventoQuandoReceberRespostaHttp(const QString& url, const QString& method, QByteArray& body, int& resultCode);
    void LogResponseChange(int oldCode, int newCode, const QByteArray& oldBody, const QByteArray& newBody, const char* changedText, const char* originalText);
    /// Reads the token answer of a provider's token request (shared by the providers).
    void ReadTokenAnswer(const QString& method, const QString& url, int resultCode, const QByteArray& body);
    QString ClassName() const;

    bool autenticado_ = false;
    QString token_;
    QDateTime validadeToken_;

private:
    friend class TZERuPixCD;
    TZERuPixCD* pixCD_ = nullptr;
    QString chavePIX_;
    TZERuPIXTipoChave tipoChave_ = tchNenhuma;
    TZERuScrambledText clientID_;
    TZERuScrambledText clientSecret_;
    zedmar::HttpRequest http_;
    zedmar::HttpResponse response_;
    std::shared_ptr<zedmar::HttpTransport> transport_;
    QStringList urlPathParams_;
    TZERuQueryParams urlQueryParams_;
    std::unique_ptr<TZERuPixEndPointPix> epPix_;
    std::unique_ptr<TZERuPixEndPointCob> epCob_;
    std::unique_ptr<TZERuPixEndPointCobV> epCobV_;
};

/// Provider base with a client certificate for mutual TLS: a PKCS#12 bundle (file or bytes,
/// with password) or a certificate and private key (file or PEM/DER bytes).
class TZERuPSPCertificate : public TZERuPSP {
public:
    QString CertificateFile() const { return certificateFile_; }
    void SetCertificateFile(const QString& v);
    QString PrivateKeyFile() const { return privateKeyFile_; }
    void SetPrivateKeyFile(const QString& v);
    QString PFXFile;
    QByteArray PFXData;
    QString PFXPassword() const { return pfxPassword_.Get(); }
    void SetPFXPassword(const QString& v) { pfxPassword_.Set(v); }
    QByteArray CertificateData;
    QByteArray PrivateKeyData;

    void ConfigurarHeaders(const QString& method, const QString& url) override;
    virtual bool HasPFX() const { return !PFXData.isEmpty() || !PFXFile.isEmpty(); }
    virtual bool HasCertificate() const { return !CertificateData.isEmpty() || !certificateFile_.isEmpty(); }
    virtual bool HasPrivateKey() const { return !PrivateKeyData.isEmpty() || !privateKeyFile_.isEmpty(); }

private:
    QString certificateFile_;
    QString privateKeyFile_;
    TZERuScrambledText pfxPassword_;
};

namespace zedmar::pix {
/// A log-safe copy of a request or answer body: values of token, secret and password fields
/// (JSON members or form fields) replaced by "***".
QString maskSecrets(const QByteArray& body);
} // namespace zedmar::pix
