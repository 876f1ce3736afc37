#pragma once
// The NF-e layer of the request flow and the tax-authority operations of the NF-e component.
// TNFeWebService picks the endpoint of its Layout from the service table, sends no SOAP header
// at layout 4.00, shows the operation in the component's Status while it runs and keeps NF-e
// requests away from the Integrador. Every operation derives from it and overrides the steps
// that differ (see TDFeWebService); TWebServices holds one object of each.

#include "fiscal/nfe/engine/ZERuDFeWebService.h"
#include "fiscal/nfe/engine/ZERuNFe.h"
#include "fiscal/nfe/engine/fisAdmCSCNFCe.h"
#include "fiscal/nfe/engine/fisConsCad.h"
#include "fiscal/nfe/engine/fisConsReciDFe.h"
#include "fiscal/nfe/engine/fisConsSitNFe.h"
#include "fiscal/nfe/engine/fisDistDFeInt.h"
#include "fiscal/nfe/engine/fisRetEnvEventoNFe.h"

#include <functional>
#include <memory>

/// What every answer of the tax authority starts with, kept by the operations that show it.
struct TNFeAnswerFields {
    QString versao;
    TfisTipoAmbiente tpAmb = TfisTipoAmbiente::taHomologacao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;

    /// No answer yet: empty fields with the configured environment and state.
    void ClearAnswer(TfisTipoAmbiente environment, int ufCode)
    {
        versao.clear();
        tpAmb = environment;
        verAplic.clear();
        cStat = 0;
        xMotivo.clear();
        cUF = ufCode;
    }

    /// The fields as an answer's reader read them.
    template <typename Answer>
    void TakeAnswer(const Answer& answer)
    {
        versao = answer.versao;
        tpAmb = answer.tpAmb;
        verAplic = answer.verAplic;
        cStat = answer.cStat;
        xMotivo = answer.xMotivo;
        cUF = answer.cUF;
    }
};

class TNFeWebService : public TDFeWebService {
public:
    explicit TNFeWebService(TZERuNFe& owner);

    QString ClassName() const override { return QStringLiteral("TNFeWebService"); }
    void Clear() override;

    TServiceLayoutNFe Layout = TServiceLayoutNFe::LayNfeStatusServico;
    /// Shown by the component while the operation runs.
    TNFeStatus Status = TNFeStatus::Idle;

    /// Model by digits 21-22 of the key; the configured model for an empty or other key.
    TfisModeloDF ModelFromKey(const QString& accessKey) const;
    /// The fields an authorisation protocol writes into a note.
    static void CopyProtocolFields(const TProcNFe& from, TProcNFe& to);

protected:
    /// What an operation's Clear starts with: the base's, then the status shown while it runs,
    /// its layout and the suffixes of the request and answer files it saves.
    void ClearFor(TNFeStatus status, TServiceLayoutNFe layout, const char* requestSuffix, const char* responseSuffix);

    TZERuNFe& NFeOwner() const { return nfe_; }
    TConfiguracoesNFe& NFeConfig() const { return nfe_.Configuracoes(); }
    TNotasFiscais& Notes() const { return nfe_.NotasFiscais; }

    /// URL, namespace, action and ServiceVersion ("0.00") of Layout from the service table, for
    /// the model prefix, state and environment; `version` is the layout asked for.
    void LookupService(const QString& modelPrefix, const QString& state, TfisTipoAmbiente environment,
                       TfisVersaoDF version);
    /// ResultXml := the first non-empty content among `elements` of the raw answer (raises when
    /// there is none); the entity-decoded text the answer readers read.
    QString TakeResult(const QStringList& elements);
    /// The Integrador's data version (the configured layout) and method of the operation.
    void SetIntegradorMethod(const QString& method);
    /// The state the service table is asked for: the contingency authority of the configured
    /// emission form, else the state of `ufCode`.
    QString LookupState(int ufCode) const;
    /// The layout version of the first loaded note (2.00 when it holds none), else the
    /// configured one.
    TfisVersaoDF FirstNoteVersion() const;
    /// The endpoint of the batch send and the receipt poll: model and state of the first note
    /// (or of the configuration), whose environment must be the configured one.
    void DefineBatchUrl(TfisVersaoDF documentVersion, TServiceLayoutNFe authorizationLayout,
                        TServiceLayoutNFe olderLayout, int& cUF, TfisTipoAmbiente& tpAmb);
    /// Protocol fields into the note, the note's XML becomes its nfeProc and is saved (as an
    /// authorisation protocol is attached after the batch send and the receipt poll).
    void AttachProtocol(NotaFiscal& note, const TProcNFe& protocol, const QString& protocolXml);
    /// Raises "DigestValue do documento ... não confere." when the check is on and they differ.
    void CheckDigest(const NotaFiscal& note, const QString& digVal, bool ignoreCase) const;
    /// Service := the namespace base + `name`; SoapAction := Service + `action`, or Service
    /// itself when `action` is empty.
    void SetServiceAndAction(const QString& name, const QString& action = QString());
    /// Layout 4.00: what the service table gave stands, the missing namespace or action is
    /// made as SetServiceAndAction makes it.
    void DefaultServiceAndAction(const QString& name, const QString& action);
    /// Bahia's own service names at layout 3.10 (NF-e, normal emission).
    bool BahiaAt310() const;
    /// Puts back the SSL type and header element the run started with.
    void RestoreTransport();
    const QString& SavedHeaderElement() const;
    /// "DD/MM/YYYY hh:nn:ss" for the log texts; an empty date gives "" unless `always`.
    static QString LogDate(const QDateTime& value, bool always = false);

    void InitializeService() override;
    void DefinirURL() override;
    void DefineIntegradorData() override;
    void SendData() override;
    void FinalizeService() override;
    QString GerarVersaoDadosSoap() override;

private:
    TZERuNFe& nfe_;
    TSSLType savedSslType_ = TSSLType::LT_TLSv1_2;
    QString savedHeaderElement_;
};

/// The service-status query (NFeStatusServico4): true when the service answers 107.
class TNFeStatusServico : public TNFeWebService, public TNFeAnswerFields {
public:
    explicit TNFeStatusServico(TZERuNFe& owner);

    QString ClassName() const override { return QStringLiteral("TNFeStatusServico"); }
    void Clear() override;

    QDateTime dhRecbto;
    int tMed = 0;
    QDateTime dhRetorno;
    QString xObs;

    /// The host-name fragment of the shared virtual authority of Rio Grande do Sul, whose
    /// answer times may come an hour off.
    static QString VirtualAuthorityRsHost() { return QStringLiteral("svrs.rs.gov.br"); }

protected:
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    void DefineIntegradorData() override;
    bool TratarResposta() override;
    QString BuildLogMessage() override;
    QString BuildErrorMessage(const std::exception& cause) override;
};

/// Sends the loaded notes as one authorisation batch, synchronous or not, zipped or not.
class TNFeRecepcao : public TNFeWebService, public TNFeAnswerFields {
public:
    explicit TNFeRecepcao(TZERuNFe& owner);
    QString ClassName() const override { return QStringLiteral("TNFeRecepcao"); }
    void Clear() override;

    QString Batch;
    bool Synchronous = false;
    bool Zipped = false;
    TfisVersaoDF DocumentVersion = TfisVersaoDF::ve400;

    QDateTime dhRecbto;
    int tMed = 0;
    QString Receipt;
    QString Protocol;
    std::unique_ptr<TRetConsSitNFe> SyncResponse;
    std::unique_ptr<TretEnvNFe> AsyncResponse;

    QString GetBatch() const { return Batch.trimmed(); }
    QString GetReceipt() const { return Receipt.trimmed(); }

protected:
    void InitializeService() override;
    void DefinirServicoEAction() override;
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    void DefineIntegradorData() override;
    bool TratarResposta() override;
    QString BuildLogMessage() override;
    QString BuildFilePrefix() override;

private:
    bool readsAsynchronous() const;
};

/// What the receipt poll and the receipt query share: the receipt service of the first note's
/// layout, the request and the answer.
class TNFeReceiptService : public TNFeWebService, public TNFeAnswerFields {
public:
    explicit TNFeReceiptService(TZERuNFe& owner);
    void Clear() override;

    QString Receipt;
    TfisVersaoDF DocumentVersion = TfisVersaoDF::ve400;
    int cMsg = 0;
    QString xMsg;
    std::unique_ptr<TRetConsReciDFe> ReceiptResponse;

protected:
    void InitializeService() override;
    void DefinirServicoEAction() override;
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    void DefineIntegradorData() override;
    /// Reads the answer into ReceiptResponse and the result fields; its cStat.
    int ReadReceiptAnswer();
    /// The log lines both write, up to the state.
    QString ReceiptLog() const;
};

/// Polls the receipt of an asynchronous batch until it is processed, then attaches each
/// protocol to its note.
class TNFeRetRecepcao : public TNFeReceiptService {
public:
    explicit TNFeRetRecepcao(TZERuNFe& owner);
    QString ClassName() const override { return QStringLiteral("TNFeRetRecepcao"); }
    void Clear() override;
    bool Execute() override;

    QString AccessKey;
    QString Protocol;
    /// Waits between the polls (milliseconds); a thread sleep unless replaced.
    std::function<void(unsigned ms)> Sleep;

    QString GetReceipt() const { return Receipt.trimmed(); }
    /// Attaches the protocols of a processed receipt; true when a note is confirmed afterwards.
    bool ProcessReceipt();

protected:
    bool TratarResposta() override;
    void FinalizeService() override;
    QString BuildLogMessage() override;
    QString BuildFilePrefix() override;
};

/// One query of a receipt; the notes are left alone.
class TNFeRecibo : public TNFeReceiptService {
public:
    explicit TNFeRecibo(TZERuNFe& owner);
    QString ClassName() const override { return QStringLiteral("TNFeRecibo"); }
    void Clear() override;

protected:
    bool TratarResposta() override;
    QString BuildLogMessage() override;
};

/// The situation of one access key; brings a loaded note with that key up to date.
class TNFeConsulta : public TNFeWebService, public TNFeAnswerFields {
public:
    explicit TNFeConsulta(TZERuNFe& owner);
    QString ClassName() const override { return QStringLiteral("TNFeConsulta"); }
    void Clear() override;
    QString AccessKey() const { return accessKey_; }
    /// Raises "Chave \"<key>\" inválida." for a key that is no valid access key.
    void SetAccessKey(const QString& key);
    bool ExtractEvents = false;

    QString Protocol;
    QDateTime dhRecbto;
    QString NFeDFeXml;
    std::unique_ptr<TProcNFe> protNFe;
    std::unique_ptr<TRetCancNFe> retCancNFe;
    std::unique_ptr<TRetEventoNFeCollection> procEventoNFe;

    /// Writes each procEventoNFe of `events` as its own file in the event folder of its type.
    void SaveEvents(QString events);

protected:
    void DefinirServicoEAction() override;
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    void DefineIntegradorData() override;
    bool TratarResposta() override;
    QString BuildLogMessage() override;
    QString BuildUfSoap() override;
    QString BuildFilePrefix() override;

private:
    QString accessKey_;
};

/// Voids a range of numbers that were never issued.
class TNFeInutilizacao : public TNFeWebService, public TNFeAnswerFields {
public:
    explicit TNFeInutilizacao(TZERuNFe& owner);
    QString ClassName() const override { return QStringLiteral("TNFeInutilizacao"); }
    void Clear() override;

    QString CNPJ;
    int Model = 55;
    int Series = 0;
    int Year = 0;
    int FirstNumber = 0;
    int LastNumber = 0;
    QString Justification() const { return justification_; }
    /// Refuses an empty text or one of fewer than 15 characters (after trimming).
    void SetJustification(const QString& text);
    QString GetVoidingFolder();

    QString ID;
    QDateTime dhRecbto;
    QString Protocol;
    QString ProcInutXml;
    QString FileName;

protected:
    void DefinirServicoEAction() override;
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    void DefineIntegradorData() override;
    bool TratarResposta() override;
    QString BuildLogMessage() override;
    QString BuildFilePrefix() override;

private:
    QString justification_;
};

/// The registry situation of a taxpayer by IE, CNPJ or CPF.
class TNFeConsultaCadastro : public TNFeWebService {
public:
    explicit TNFeConsultaCadastro(TZERuNFe& owner);
    QString ClassName() const override { return QStringLiteral("TNFeConsultaCadastro"); }
    void Clear() override;

    QString UF;
    QString IE;
    QString CNPJ;
    QString CPF;
    QString versao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    QDateTime dhCons;
    std::unique_ptr<TRetConsCad> RetConsCad;

protected:
    void InitializeService() override;
    void FinalizeService() override;
    void DefinirServicoEAction() override;
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    void DefineIntegradorData() override;
    bool TratarResposta() override;
    QString BuildLogMessage() override;
    QString BuildUfSoap() override;

private:
    QString savedBody_;
};

/// Sends the component's event list as one signed event batch.
class TNFeEnvEvento : public TNFeWebService {
public:
    explicit TNFeEnvEvento(TZERuNFe& owner);
    QString ClassName() const override { return QStringLiteral("TNFeEnvEvento"); }
    void Clear() override;

    qint64 idLote = 0;
    TfisTipoAmbiente tpAmb = TfisTipoAmbiente::taHomologacao;
    QString CNPJ;
    QString IE;
    int cStat = 0;
    QString xMotivo;
    std::unique_ptr<TRetEventoNFe> EventResponse;

    QString GetEventFolder(const QString& cnpj, const QString& ie);

protected:
    void DefinirServicoEAction() override;
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    void DefineIntegradorData() override;
    bool TratarResposta() override;
    QString BuildLogMessage() override;
    QString BuildFilePrefix() override;
};

/// Lists, asks for or revokes the NFC-e security codes (CSC) of the company.
class TAdministrarCSCNFCe : public TNFeWebService {
public:
    explicit TAdministrarCSCNFCe(TZERuNFe& owner);
    QString ClassName() const override { return QStringLiteral("TAdministrarCSCNFCe"); }
    void Clear() override;

    QString raizCNPJ;
    TCscOperation indOp = TCscOperation::coConsultar;
    int idCsc = 0;
    QString codigoCsc;
    std::unique_ptr<TRetAdmCSCNFCe> RetAdmCSC;

protected:
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString BuildLogMessage() override;
    QString BuildErrorMessage(const std::exception& cause) override;
};

/// The documents and events the national environment holds for the company, by NSU or key.
class TDistribuicaoDFe : public TNFeWebService {
public:
    explicit TDistribuicaoDFe(TZERuNFe& owner);
    QString ClassName() const override { return QStringLiteral("TDistribuicaoDFe"); }
    void Clear() override;

    int cUFAutor = 0;
    QString CNPJCPF;
    QString ultNSU;
    QString NSU;
    QString chNFe;
    std::unique_ptr<TRetDistDFeInt> RetDistDFeInt;
    QStringList SavedFiles;
    QString FileName;

    /// The download folder of an item (documents and events apart); empty for other schemas.
    QString GetItemFolder(TdocZipCollectionItem& item);

protected:
    void DefinirServicoEAction() override;
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString BuildLogMessage() override;
    QString BuildErrorMessage(const std::exception& cause) override;
};

/// Posts a ready XML to the address and action the caller gives; ResultXml is the SOAP body.
class TNFeEnvioWebService : public TNFeWebService {
public:
    explicit TNFeEnvioWebService(TZERuNFe& owner);
    QString ClassName() const override { return QStringLiteral("TNFeEnvioWebService"); }
    void Clear() override;

    QString RequestXml;
    QString RequestUrl;
    QString DataVersion;

protected:
    void DefinirServicoEAction() override;
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString BuildErrorMessage(const std::exception& cause) override;
    QString GerarVersaoDadosSoap() override;
};

/// One object per tax-authority operation, owned by the component.
class TWebServices {
public:
    explicit TWebServices(TZERuNFe& owner);

    TNFeStatusServico StatusService;
    TNFeRecepcao BatchSend;
    TNFeRetRecepcao ReceiptPoll;
    TNFeRecibo ReceiptQuery;
    TNFeConsulta ProtocolQuery;
    TNFeInutilizacao NumberVoiding;
    TNFeConsultaCadastro RegistryQuery;
    TNFeEnvEvento EventSend;
    TAdministrarCSCNFCe CscAdmin;
    TDistribuicaoDFe Distribution;
    TNFeEnvioWebService GenericSend;

    /// Sends the batch and, unless the answer already carries the protocols, polls its receipt.
    bool SendBatch(const QString& batch, bool synchronous, bool zipped);
    /// Voids the numbers `first` to `last`; raises on every failure.
    void VoidNumberRange(const QString& cnpj, const QString& justification, int year, int model, int series,
                         int first, int last);

private:
    TZERuNFe& owner_;
};
