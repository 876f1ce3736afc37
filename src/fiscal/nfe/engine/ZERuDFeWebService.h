#pragma once
// The base of every request to a tax-authority web service: one fixed sequence (endpoint,
// data message, SOAP 1.2 envelope, save the request, send, read the answer, save it, finish)
// whose steps are small virtual operations. An operation overrides the steps that differ:
//
//   class TMinhaOperacao : public TNFeWebService {
//       QString ClassName() const override { return QStringLiteral("TMinhaOperacao"); }
//       void Clear() override { TNFeWebService::Clear(); Layout = ...; RequestFileSuffix = "ped-x"; ... }
//       void DefinirServicoEAction() override { Service = GetUrlWsd() + "..."; SoapAction = ...; }
//       void DefinirDadosMsg() override { DataMsg = <the request message>; }
//       bool TratarResposta() override { ResultXml = FirstElementContent(RawResponse, {...});
//                                        CheckEmptyResponse(); ...; return <success>; }
//   };
//
// Execute() runs the sequence; RawResponse, ResultXml and Msg stay readable until the next run.

#include "fiscal/nfe/engine/ZERuDFe.h"

#include "fiscal/nfe/model/fisGerador.h"

#include <QString>

class TDFeWebService {
public:
    explicit TDFeWebService(TZERuDFe& owner);
    virtual ~TDFeWebService() = default;
    TDFeWebService(const TDFeWebService&) = delete;
    TDFeWebService& operator=(const TDFeWebService&) = delete;

    virtual QString ClassName() const { return QStringLiteral("TDFeWebService"); }

    // ---- envelope
    QString SoapPrefix = QStringLiteral("soap12");
    QString EnvelopeAttributes;
    /// Empty: no SOAP header.
    QString HeaderElement = QStringLiteral("nfeCabecMsg");
    QString BodyElement = QStringLiteral("nfeDadosMsg");

    // ---- request
    QString URL;
    QString ServiceVersion;
    /// The service namespace, put on the header and body elements.
    QString Service;
    /// "*" in the service table: sent without action.
    QString SoapAction;
    /// Empty: the transport's default content type.
    QString MimeType;
    QString AuthorizationHeader;
    bool CheckHttpStatus = true;
    QString DataMsg;
    QString SoapEnvelope;

    // ---- answer
    QString RawResponse;
    QString ResultXml;
    QString Msg;

    // ---- saved files: prefix + "-" + suffix + ".xml" (and "-soap.xml") in PathSalvar
    QString RequestFileSuffix;
    QString ResponseFileSuffix;

    virtual void Clear();
    /// Runs the whole request; the result of TratarResposta. Failures raise EZERuDFeException
    /// through the owner's error convention (false when its log handler handled them).
    virtual bool Execute();

    bool UsesIntegrador() const;
    /// Alert mask, accents, blanks, indentation, line-break marker and time zone of the
    /// configuration, for a message writer.
    void ApplyWriterOptions(TGerador& gerador) const;

protected:
    TZERuDFe& Owner() const { return owner_; }
    TConfiguracoes& Config() const { return owner_.Configuracoes(); }

    virtual void WriteLog(const QString& text, bool show);
    virtual void RaiseServiceError(const QString& text, const std::exception* cause = nullptr);
    virtual void InitializeService();
    virtual void DefinirServicoEAction();
    virtual void DefinirURL();
    virtual void DefinirDadosMsg();
    virtual void DefineIntegradorData();
    virtual void BuildSoapEnvelope();
    virtual void SaveRequest();
    virtual void SendData();
    virtual bool TratarResposta();
    virtual void SaveResponse();
    virtual void FinalizeService() {}
    /// Raises "Erro ao obter resposta do webservice." (with the raw answer) when ResultXml is empty.
    virtual void CheckEmptyResponse();
    virtual QString GetUrlWsd() const;
    virtual void SignXml(const QString& xml, const QString& docElement, const QString& infElement,
                         const QString& errorText, const QString& signatureNode = QString(),
                         const QString& selectionNamespaces = QString(), const QString& idSignature = QString());
    virtual QString BuildLogMessage() { return {}; }
    virtual QString BuildErrorMessage(const std::exception& cause) { return {}; }
    virtual QString BuildSoapHeader();
    virtual QString GerarVersaoDadosSoap();
    virtual QString BuildUfSoap();
    virtual QString BuildFilePrefix();

private:
    void notImplemented(const QString& step);
    void sendThroughIntegrador();

    TZERuDFe& owner_;
};
