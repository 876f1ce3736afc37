#pragma once
// The NF-e layer of the request flow and the tax-authority operations of the NF-e component.
// TNFeWebService picks the endpoint of its Layout from the service table, sends no SOAP header
// at layout 4.00, shows the operation in the component's Status while it runs and keeps NF-e
// requests away from the Integrador. Every operation derives from it and overrides the steps
// that differ (see TDFeWebService); TWebServices holds one object of each.

#include "fiscal/nfe/engine/ZERuDFeWebService.h"
#include "fiscal/nfe/engine/ZERuNFe.h"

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

protected:
    TZERuNFe& NFeOwner() const { return nfe_; }
    TConfiguracoesNFe& NFeConfig() const { return nfe_.Configuracoes(); }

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
class TNFeStatusServico : public TNFeWebService {
public:
    explicit TNFeStatusServico(TZERuNFe& owner);

    QString ClassName() const override { return QStringLiteral("TNFeStatusServico"); }
    void Clear() override;

    QString versao;
    TfisTipoAmbiente tpAmb = TfisTipoAmbiente::taHomologacao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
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

// The operations below carry what the component hands them and reads back; their own steps
// (service, message, answer) are not written yet, so running one ends in the request flow's
// "... não implementado para: <class>" message after its settings were checked.

class TNFeRecepcao : public TNFeWebService {
public:
    using TNFeWebService::TNFeWebService;
    QString ClassName() const override { return QStringLiteral("TNFeRecepcao"); }
    void Clear() override;
    QString Batch;
    bool Synchronous = false;
    bool Zipped = false;
    QString Receipt;
    QString Protocol;
    int cStat = 0;

protected:
    void DefinirURL() override { TDFeWebService::DefinirURL(); }
};

class TNFeRetRecepcao : public TNFeWebService {
public:
    using TNFeWebService::TNFeWebService;
    QString ClassName() const override { return QStringLiteral("TNFeRetRecepcao"); }
    void Clear() override;
    QString Receipt;

protected:
    void DefinirURL() override { TDFeWebService::DefinirURL(); }
};

class TNFeConsulta : public TNFeWebService {
public:
    using TNFeWebService::TNFeWebService;
    QString ClassName() const override { return QStringLiteral("TNFeConsulta"); }
    void Clear() override;
    QString AccessKey() const { return accessKey_; }
    /// Raises "Chave \"<key>\" inválida." for a key that is no valid access key.
    void SetAccessKey(const QString& key);
    bool ExtractEvents = false;
    QString Protocol;
    int cStat = 0;

protected:
    void DefinirURL() override { TDFeWebService::DefinirURL(); }

private:
    QString accessKey_;
};

class TNFeEnvEvento : public TNFeWebService {
public:
    using TNFeWebService::TNFeWebService;
    QString ClassName() const override { return QStringLiteral("TNFeEnvEvento"); }
    void Clear() override;
    qint64 idLote = 0;

protected:
    void DefinirURL() override { TDFeWebService::DefinirURL(); }
};

class TDistribuicaoDFe : public TNFeWebService {
public:
    using TNFeWebService::TNFeWebService;
    QString ClassName() const override { return QStringLiteral("TDistribuicaoDFe"); }
    void Clear() override;
    int cUFAutor = 0;
    QString CNPJCPF;
    QString ultNSU;
    QString NSU;
    QString chNFe;

protected:
    void DefinirURL() override { TDFeWebService::DefinirURL(); }
};

/// One object per tax-authority operation, owned by the component.
class TWebServices {
public:
    explicit TWebServices(TZERuNFe& owner);

    TNFeStatusServico StatusService;
    TNFeRecepcao BatchSend;
    TNFeRetRecepcao ReceiptPoll;
    TNFeConsulta ProtocolQuery;
    TNFeEnvEvento EventSend;
    TDistribuicaoDFe Distribution;

    /// Sends the batch and, unless the answer already carries the protocols, polls its receipt.
    bool SendBatch(const QString& batch, bool synchronous, bool zipped);

private:
    TZERuNFe& owner_;
};
