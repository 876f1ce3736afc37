#pragma once
// The NF-e component: the one object through which the program issues and follows NF-e
// (model 55) and NFC-e (model 65). It owns the document list, the event batch, the
// tax-authority operations and the configuration; it links a print component (its DANFE) and
// a mail component, and reports its progress through Status and OnStatusChange.
//
//   TZERuNFe nfe;
//   nfe.Configuracoes().Geral().SetSSLLib(TSSLLib::libOpenSSL);
//   nfe.Configuracoes().Certificados().SetArquivoPFX(pfx);   ...
//   NotaFiscal& nota = nfe.NotasFiscais.AddNote();   // fill nota.NFe
//   nfe.SendBatch(lote, false, false, false);
//   bool online = nfe.WebServices().StatusService.Execute();

#include "fiscal/nfe/engine/ZERuDFe.h"
#include "fiscal/nfe/engine/ZERuNFeNotasFiscais.h"
#include "fiscal/nfe/engine/fisEventoNFe.h"
#include "fiscal/nfe/engine/fisInutNFe.h"

#include <functional>
#include <memory>

class TWebServices;
class TZERuNFe;

/// Shown while an operation runs. 5 and 10 are not set by the operations; the desk's status
/// window still has texts for them.
enum class TNFeStatus : std::uint8_t {
    Idle = 0,
    StatusService = 1,
    BatchSend = 2,
    ReceiptPoll = 3,
    ProtocolQuery = 4,
    Cancellation = 5,
    NumberVoiding = 6,
    ReceiptQuery = 7,
    RegistryQuery = 8,
    Email = 9,
    CorrectionLetter = 10,
    EventSend = 11,
    CscAdmin = 14,
    Distribution = 15,
    GenericSend = 16
};

/// What the NF-e component needs of the print component linked to it as its DANFE. The
/// print components derive from it; one that goes away unlinks itself.
class TZERuNFeDANFeLink {
public:
    virtual ~TZERuNFeDANFeLink();
    /// The layout kind, copied into the print type of every new note.
    virtual TfisTipoImpressao TipoDANFE() const = 0;
    /// `nfe` null: every note of the component's list.
    virtual void ImprimirDANFE(TNFe* nfe) = 0;
    virtual void ImprimirDANFEPDF(TNFe* nfe) = 0;
    virtual void ImprimirEVENTO(TNFe* nfe) = 0;
    virtual void ImprimirEVENTOPDF(TNFe* nfe) = 0;
    /// The PDF file(s) the last PDF call wrote.
    virtual QString ArquivoPDF() const = 0;

    TZERuNFe* ZERuNFe() const { return nfe_; }
    /// Links this print component to `nfe` (and the component back to it); null unlinks.
    virtual void SetZERuNFe(TZERuNFe* nfe);

private:
    friend class TZERuNFe;
    TZERuNFe* nfe_ = nullptr;
};

/// The 36-digit key the DANFE prints for an NF-e issued on security paper or in contingency.
QString BuildContingencyDataKey(const TNFe& nfe);
/// The check digit of the first 35 digits (weights 43298765432987654329876543298765432); a
/// character that is no digit ends the sum with digit 0. `valid`: 35 characters, all digits.
int ContingencyCheckDigit(const QString& digits, bool* valid = nullptr);

class TZERuNFe : public TZERuDFe {
public:
    TZERuNFe();
    ~TZERuNFe() override;

    TConfiguracoesNFe& Configuracoes() const { return static_cast<TConfiguracoesNFe&>(TZERuDFe::Configuracoes()); }
    TWebServices& WebServices() const { return *webServices_; }

    TNotasFiscais NotasFiscais;
    TEventoNFe EventoNFe;
    /// The request and the answer of the last number-range voiding this component sent (its
    /// request is kept also when no answer came): what the voided-number sheet prints.
    TinutNFe InutNFe;

    TNFeStatus Status() const { return status_; }
    /// Stores the status and fires OnStatusChange when it changed.
    void SetStatus(TNFeStatus value);
    std::function<void(TZERuNFe& sender)> OnStatusChange;

    TZERuNFeDANFeLink* DANFE() const { return danfe_; }
    void SetDANFE(TZERuNFeDANFeLink* danfe);

    // ---- documents and batches
    /// Signs, validates and sends every loaded note as one authorisation batch.
    bool SendBatch(qint64 batch, bool print = false, bool synchronous = false, bool zipped = false);
    bool SendEvents(qint64 batchId);
    /// Protocol query of `key`, or of every loaded note when it is empty; always true.
    bool Consult(const QString& key = QString(), bool extractEvents = false);
    bool DistributionQuery(int authorUFCode, const QString& cnpjCpf, const QString& lastNSU, const QString& nsu,
                           const QString& key);
    bool DistributionByKey(int authorUFCode, const QString& cnpjCpf, const QString& key);
    void PrintEvent();
    void PrintEventPdf();

    // ---- lookups of the operations
    void ReadServiceForLayout(TServiceLayoutNFe layout, double& version, QString& url, QString& serviceNamespace,
                              QString& soapAction);
    QString GetLayoutVersionText(TServiceLayoutNFe layout);
    QString GetSchemaPathForLayout(TServiceLayoutNFe layout, double version);
    QString GetEventSchemaPath(TSchemaNFe schema, double version);
    static bool UsesAuthorizationLayout(TfisVersaoDF version, TfisModeloDF model, int ufCode);
    static bool IsConfirmedStatus(int cStat);
    static bool IsProcessedStatus(int cStat);
    static bool IsCancelledStatus(int cStat);

    // ---- NFC-e
    static TfisVersaoQrCode QrCodeVersionFor(TfisVersaoQrCode configured, TfisVersaoDF documentVersion);
    /// Raises EZERuNFeException when no CSC is configured: the authority refuses a QR code
    /// without the taxpayer's own token, so an NFC-e is refused before it is signed.
    void CheckNfceCsc() const;
    QString GetNfceConsultUrl(int ufCode, TfisTipoAmbiente environment, double documentVersion);
    /// Raises as CheckNfceCsc does when no CSC is configured.
    QString BuildNfceQrCode(int ufCode, TfisTipoAmbiente environment, const QString& accessKey,
                            const QString& recipient, const QDateTime& issued, zedmar::Currency vNF,
                            zedmar::Currency vICMS, const QString& digestValue, double documentVersion);

    QString GetSchemaName(const QString& service) const override;
    QString GetModelName() const override;
    QString GetNamespaceURI() const override;
    void SendEmail(const QString& recipient, const QString& subject, const QStringList& body = {},
                   const QStringList& cc = {}, const QStringList& attachments = {}, QIODevice* stream = nullptr,
                   const QString& streamName = QString(), const QStringList& replyTo = {},
                   const QStringList& bcc = {}) override;

protected:
    std::unique_ptr<TConfiguracoes> CreateConfiguration() override;
    std::unique_ptr<TDFeServiceTable> CreateServiceTable(TConfiguracoes& configuration) override;

private:
    std::unique_ptr<TWebServices> webServices_;
    TNFeStatus status_ = TNFeStatus::Idle;
    TZERuNFeDANFeLink* danfe_ = nullptr;
};
