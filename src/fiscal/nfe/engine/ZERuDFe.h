#pragma once
// The family-neutral base of the fiscal document components: one configuration, one
// certificate/signing/transport facade, the service table with its schema lookup, the XML
// file writer, the log and error convention, the transport hooks of the request flow and
// mail through a linked mail component. TZERuNFe (NF-e and NFC-e) derives from it.

#include "fiscal/nfe/engine/ZERuDFeConfiguracoes.h"
#include "fiscal/nfe/engine/ZERuDFeSSL.h"
#include "fiscal/nfe/engine/ZERuDFeServicos.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QIODevice;
class TZERuMail;
class TZERuIntegrador;

/// Receives every log line; setting `Tratado` marks an error line as handled (the operation
/// then goes on or returns false instead of raising).
using TZERuGravarLog = std::function<void(const QString& ALogLine, bool& Tratado)>;
/// Replaces the HTTP transport of every request.
using TZERuDFeOnTransmit = std::function<void(const QString& Dados, const QString& URL, const QString& SoapAction,
                                              const QString& MimeType, QString& Resposta, int& HTTPResultCode,
                                              int& InternalErrorCode)>;
/// Consulted when a send fails: `Retentar` sends the same envelope again, `Tratado` alone goes
/// on with an empty answer.
using TZERuDFeOnTransmitError = std::function<void(int HttpError, int InternalError, const QString& URL,
                                                   const QString& DadosEnviados, const QString& SoapAction,
                                                   bool& Retentar, bool& Tratado)>;

/// The text of any exception the engine meets (its own, the mail component's, the library's).
QString ExceptionMessage(const std::exception& e);

class TZERuDFe {
public:
    virtual ~TZERuDFe();
    TZERuDFe(const TZERuDFe&) = delete;
    TZERuDFe& operator=(const TZERuDFe&) = delete;

    TConfiguracoes& Configuracoes() const { return *configuracoes_; }
    TDFeSSL& SSL() { return ssl_; }
    TDFeServiceTable& ServiceTable() const { return *serviceTable_; }

    // ---- links (cleared by themselves when the linked component goes away)
    TZERuMail* MAIL() const;
    void SetMAIL(TZERuMail* mail);
    TZERuIntegrador* Integrador() const;
    void SetIntegrador(TZERuIntegrador* integrador);

    // ---- events
    TZERuDFeOnTransmit OnTransmit;
    TZERuDFeOnTransmitError OnTransmitError;
    TZERuGravarLog OnGerarLog;
    /// Held by the facade; its presence also switches off the CNPJ check of document signing.
    void SetOnAntesDeAssinar(TDFeSSLAntesDeAssinar handler) { ssl_.AntesDeAssinar = std::move(handler); }
    bool HasOnAntesDeAssinar() const { return bool(ssl_.AntesDeAssinar); }
    /// Where the request flow shows a text when the web-service setting Visualizar is on (the
    /// form that owns the component hands it to its dialog service). Unset: nothing is shown.
    std::function<void(const QString& text)> OnVisualizar;

    // ---- service table and schemas
    virtual void LoadServiceParams(bool onlyIfNotLoaded = true);
    virtual QString GetSchemaName(const QString& service) const;
    virtual QString VersionFromSchemaFileName(const QString& fileName) const;
    virtual QString FormatVersion(double version) const;
    virtual double ParseVersion(const QString& text) const;
    /// Full path of the schema file of `stem` at `version` (updated to the version found), or empty.
    virtual QString GetSchemaFilePath(const QString& stem, double& version);
    /// "NFe"/"NFCe" for the NF-e family; empty in the base.
    virtual QString GetModelName() const { return {}; }
    /// The family's layout namespace; empty in the base.
    virtual QString GetNamespaceURI() const { return {}; }
    virtual double ReadServiceVersion(const QString& modelPrefix, const QString& uf, TfisTipoAmbiente environment,
                                      const QString& service, double version);
    virtual QString ReadServiceURL(const QString& modelPrefix, const QString& uf, TfisTipoAmbiente environment,
                                   const QString& service, double version);
    void ReadServiceParams(const QString& modelPrefix, const QString& uf, TfisTipoAmbiente environment,
                           const QString& service, double& version, QString& url, QString& serviceNamespace,
                           QString& soapAction);
    QString ReadVersionedKey(const QString& section, const QString& service, double& version);

    // ---- files, log, errors, mail
    /// Writes one XML file (UTF-8, declaration in front). The folder is the name's own, else
    /// `folder`, else PathSalvar. A failure goes through RaiseError ("Erro ao salvar."): false
    /// when the log handler marked it handled.
    bool SaveXmlFile(const QString& fileName, const QString& content, bool addDeclaration = true,
                     const QString& folder = QString());
    void LogLine(const QString& line, bool& handled);
    /// Logs "ERRO: " + the message (and the exception's message on a new line) and raises
    /// EZERuDFeException with it, unless the log handler marked the line handled.
    void RaiseError(const QString& message, const std::exception* cause = nullptr);
    /// Sends one message through the linked mail component.
    virtual void SendEmail(const QString& recipient, const QString& subject, const QStringList& body = {},
                           const QStringList& cc = {}, const QStringList& attachments = {},
                           QIODevice* stream = nullptr, const QString& streamName = QString(),
                           const QStringList& replyTo = {}, const QStringList& bcc = {});

protected:
    TZERuDFe();
    /// Called by the most derived constructor: makes the configuration and the service table
    /// through the factories below and hands the certificate settings to the facade.
    void Initialize();
    virtual std::unique_ptr<TConfiguracoes> CreateConfiguration();
    virtual std::unique_ptr<TDFeServiceTable> CreateServiceTable(TConfiguracoes& configuration);

private:
    TDFeSSL ssl_;
    std::unique_ptr<TConfiguracoes> configuracoes_;
    std::unique_ptr<TDFeServiceTable> serviceTable_;
    QPointer<TZERuMail> mail_;
    QPointer<TZERuIntegrador> integrador_;
};
