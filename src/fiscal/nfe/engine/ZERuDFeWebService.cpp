/*
 * Implements the request base: Execute runs initialization (Clear, DefinirURL,
 * DefinirServicoEAction and their checks), then DefinirDadosMsg, the optional integrador
 * parameters, BuildSoapEnvelope, SaveRequest, SendData and TratarResposta, then logging,
 * SaveResponse and FinalizeService. The steps share the public request and answer fields, so their
 * order matters: the envelope needs Service and DataMsg, sending needs URL and SoapEnvelope, and
 * TratarResposta reads RawResponse. Steps an operation must supply raise through notImplemented.
 * Transport goes to the owner's OnTransmit callback if set, else the integrador, else the SSL
 * object, and every error is raised through the owner.
 */
#include "fiscal/nfe/engine/ZERuDFeWebService.h"

#include "fiscal/nfe/engine/ZERuDFeXmlUtil.h"
#include "fiscal/nfe/engine/ZERuIntegrador.h"
#include "fiscal/nfe/model/ZERuDFeUtil.h"
#include "platform/core/Clock.h"

#include <QRegularExpression>

TDFeWebService::TDFeWebService(TZERuDFe& owner) : owner_(owner)
{
    EnvelopeAttributes = QStringLiteral("xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                                        "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"");
    // Qualified so the base Clear runs; an override is not reachable during construction anyway,
    // so subclass defaults are set only when InitializeService calls Clear again.
    TDFeWebService::Clear();
}

void TDFeWebService::Clear()
{
    DataMsg.clear();
    RawResponse.clear();
    ResultXml.clear();
    Msg.clear();
    // The integrador's parameters are cleared too, so values from a previous run are not sent
    // again.
    if (UsesIntegrador())
        owner_.Integrador()->Clear();
}

bool TDFeWebService::UsesIntegrador() const { return owner_.Integrador() != nullptr; }

void TDFeWebService::ApplyWriterOptions(TGerador& gerador) const
{
    const TGeralConf& geral = Config().Geral();
    gerador.Opcoes.FormatoAlerta = geral.FormatoAlerta();
    gerador.Opcoes.RetirarAcentos = geral.RetirarAcentos;
    gerador.Opcoes.RetirarEspacos = geral.RetirarEspacos;
    gerador.Opcoes.IdentarXML = geral.IdentarXML;
    gerador.Opcoes.QuebraLinha = Config().WebServices().QuebradeLinha;
    TimeZoneConf().Assign(Config().WebServices().TimeZoneConf);
}

void TDFeWebService::notImplemented(const QString& step)
{
    // For example, a class that does not override DefinirURL raises "DefinirURL não implementado
    // para: " followed by its ClassName.
    RaiseServiceError(step + QStringLiteral(" não implementado para: ") + ClassName());
}

// ------------------------------------------------------------------ the sequence

bool TDFeWebService::Execute()
{
    WriteLog(QStringLiteral("Inicio ") + ClassName(), false);
    // Initialization sits outside the try, so a missing URL, Service or SoapAction raises without
    // FinalizeService being called.
    InitializeService();
    bool result = false;
    try {
        DefinirDadosMsg();
        if (UsesIntegrador())
            DefineIntegradorData();
        BuildSoapEnvelope();
        SaveRequest();
        try {
            SendData();
            try {
                // If reading the answer throws, the inner catch still logs and saves the answer,
                // then rethrows so the catch below wraps it.
                result = TratarResposta();
            } catch (...) {
                // The answer is logged and kept also when it cannot be read.
                WriteLog(BuildLogMessage(), true);
                SaveResponse();
                throw;
            }
            WriteLog(BuildLogMessage(), true);
            SaveResponse();
        } catch (const std::exception& e) {
            result = false;
            // Only std::exception is wrapped with BuildErrorMessage; other exception types pass
            // through untouched. When the owner handles the error and returns, result stays false.
            RaiseServiceError(BuildErrorMessage(e), &e);
        }
    } catch (...) {
        // FinalizeService runs on every path that got past initialization, including failures,
        // before the exception continues.
        FinalizeService();
        throw;
    }
    FinalizeService();
    return result;
}

void TDFeWebService::InitializeService()
{
    Clear();
    DefinirURL();
    if (URL.isEmpty())
        RaiseServiceError(QStringLiteral("URL não definida para: ") + ClassName());
    DefinirServicoEAction();
    if (Service.isEmpty())
        RaiseServiceError(QStringLiteral("Servico não definido para: ") + ClassName());
    if (SoapAction.isEmpty())
        RaiseServiceError(QStringLiteral("SoapAction não definido para: ") + ClassName());
    // The "*" marker passes the empty check above and is then cleared, so the request goes out
    // without an action.
    if (SoapAction == QLatin1String("*"))
        SoapAction.clear();
}

void TDFeWebService::DefinirServicoEAction()
{
    Service.clear();
    SoapAction.clear();
    // Fields are cleared first so an override that calls the base still starts from empty values,
    // but the base itself always raises.
    notImplemented(QStringLiteral("DefinirServicoEAction"));
}

void TDFeWebService::DefinirURL() { notImplemented(QStringLiteral("DefinirURL")); }

void TDFeWebService::DefinirDadosMsg()
{
    DataMsg.clear();
    notImplemented(QStringLiteral("DefinirDadosMsg"));
}

void TDFeWebService::DefineIntegradorData()
{
    if (!UsesIntegrador())
        return;
    TZERuIntegrador* integrador = owner_.Integrador();
    // Cleared first, so the integrador receives only versaoDados and cUF here, plus "dados" added
    // when sending.
    integrador->Clear();
    integrador->SetParameter(QStringLiteral("versaoDados"), ServiceVersion);
    integrador->SetParameter(QStringLiteral("cUF"), QString::number(Config().WebServices().UFCodigo()));
}

void TDFeWebService::BuildSoapEnvelope()
{
    const QString& p = SoapPrefix;
    const QString q = QStringLiteral("\"");
    QString text = QLatin1Char('<') + p + QStringLiteral(":Envelope ") + EnvelopeAttributes + QLatin1Char('>');
    // The header is left out entirely when HeaderElement is empty, and BuildSoapHeader is then
    // never called. With the defaults the text is soap12:Envelope > soap12:Header > nfeCabecMsg
    // xmlns=Service (cUF and version) and soap12:Body > nfeDadosMsg xmlns=Service holding DataMsg.
    if (!HeaderElement.isEmpty())
        text += QLatin1Char('<') + p + QStringLiteral(":Header>") + QLatin1Char('<') + HeaderElement + QStringLiteral(" xmlns=")
                + q + Service + q + QLatin1Char('>') + BuildSoapHeader() + QStringLiteral("</") + HeaderElement
                + QLatin1Char('>') + QStringLiteral("</") + p + QStringLiteral(":Header>");
    text += QLatin1Char('<') + p + QStringLiteral(":Body>") + QLatin1Char('<') + BodyElement + QStringLiteral(" xmlns=") + q
            + Service + q + QLatin1Char('>') + DataMsg + QStringLiteral("</") + BodyElement + QLatin1Char('>')
            + QStringLiteral("</") + p + QStringLiteral(":Body>");
    text += QStringLiteral("</") + p + QStringLiteral(":Envelope>");
    SoapEnvelope = text;
}

void TDFeWebService::SaveRequest()
{
    // An empty suffix turns saving off. Otherwise the message goes to
    // "<yyyyMMddHHmmss>-<suffix>.xml" when Geral().Salvar is set, and the envelope goes to
    // "...-soap.xml" when WebServices().Salvar is set.
    if (RequestFileSuffix.isEmpty())
        return;
    const QString prefix = BuildFilePrefix();
    if (Config().Geral().Salvar)
        owner_.SaveXmlFile(prefix + QLatin1Char('-') + RequestFileSuffix + QStringLiteral(".xml"), DataMsg,
                           XmlHasSignature(DataMsg));
    if (Config().WebServices().Salvar)
        owner_.SaveXmlFile(prefix + QLatin1Char('-') + RequestFileSuffix + QStringLiteral("-soap.xml"), SoapEnvelope,
                           XmlHasSignature(SoapEnvelope));
}

void TDFeWebService::SaveResponse()
{
    if (ResponseFileSuffix.isEmpty())
        return;
    const QString prefix = BuildFilePrefix();
    // The answer gets its own timestamp prefix, which may differ from the request's, and is always
    // saved with the signature flag set.
    if (Config().Geral().Salvar)
        owner_.SaveXmlFile(prefix + QLatin1Char('-') + ResponseFileSuffix + QStringLiteral(".xml"), ResultXml, true);
    if (Config().WebServices().Salvar)
        owner_.SaveXmlFile(prefix + QLatin1Char('-') + ResponseFileSuffix + QStringLiteral("-soap.xml"), RawResponse, true);
}

void TDFeWebService::SendData()
{
    ResultXml.clear();
    RawResponse.clear();

    const TCertificadosConf& certificates = Config().Certificados();
    // Expiry is checked only when the certificate is named by serial number, PFX data or PFX file,
    // and only when VerificarValidade is on.
    const bool namedSource = !certificates.NumeroSerie().isEmpty() || !certificates.DadosPFX().isEmpty()
                             || !certificates.ArquivoPFX().isEmpty();
    if (namedSource && certificates.VerificarValidade) {
        const QDateTime expiry = owner_.SSL().GetCertificateExpiry();
        if (zedmar::Clock::now() > expiry)
            throw EZERuDFeException(QStringLiteral("Data de Validade do Certificado já expirou: ")
                                    + expiry.toString(QStringLiteral("dd/MM/yyyy")));
    }

    // The envelope is converted only for an empty or XML content type and only when it holds no
    // signature; signed envelopes are sent as they are.
    if ((MimeType.isEmpty() || MimeType.contains(QLatin1String("xml"), Qt::CaseInsensitive)) && !SoapEnvelope.isEmpty()
        && !XmlHasSignature(SoapEnvelope))
        SoapEnvelope = ConvertToUtf8Xml(SoapEnvelope);

    bool retry = false;
    // Each attempt starts with an empty answer and zero codes. The error handler may set retry to
    // send again, or handled to swallow the error and end with whatever RawResponse holds.
    do {
        retry = false;
        bool handled = false;
        RawResponse.clear();
        ResultXml.clear();
        int httpCode = 0;
        int internalCode = 0;
        try {
            if (owner_.OnTransmit) {
                owner_.OnTransmit(SoapEnvelope, URL, SoapAction, MimeType, RawResponse, httpCode, internalCode);
                // A nonzero internal code from the callback counts as a failure, so the error
                // handler still receives the codes.
                if (internalCode != 0)
                    throw EZERuDFeException(QStringLiteral("Erro ao Transmitir"));
            } else if (UsesIntegrador()) {
                sendThroughIntegrador();
            } else {
                TDFeSSL& ssl = owner_.SSL();
                try {
                    RawResponse = ssl.Send(SoapEnvelope, URL, SoapAction, MimeType, AuthorizationHeader, CheckHttpStatus);
                } catch (...) {
                    // Codes are read before rethrowing so OnTransmitError receives them.
                    httpCode = ssl.HTTPResultCode();
                    internalCode = ssl.InternalErrorCode();
                    throw;
                }
                httpCode = ssl.HTTPResultCode();
                internalCode = ssl.InternalErrorCode();
            }
        } catch (const std::exception&) {
            if (owner_.OnTransmitError)
                owner_.OnTransmitError(httpCode, internalCode, URL, SoapEnvelope, SoapAction, retry, handled);
            if (!retry && !handled)
                throw;
        }
    } while (retry);
}

namespace {

bool isBase64Text(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9+/]*={0,2}$"));
    // A valid text is non-empty, has a length that is a multiple of 4 and uses only the base64
    // alphabet, with at most two trailing '='. "abcd" passes, "abc" fails on length.
    return !text.isEmpty() && text.size() % 4 == 0 && shape.match(text).hasMatch();
}

} // namespace

void TDFeWebService::sendThroughIntegrador()
{
    TZERuIntegrador* integrador = owner_.Integrador();
    // The integrador gets the envelope as base64 of its UTF-8 bytes.
    integrador->SetParameter(QStringLiteral("dados"), QString::fromLatin1(SoapEnvelope.toUtf8().toBase64()));
    const QString answer = integrador->Send(true);
    const QStringList& parts = integrador->Responses;
    // With seven or more parts the seventh is the answer, decoded when it looks like base64 and
    // taken as text otherwise. With three to five parts the third part is raised as the error
    // text.
    if (parts.size() >= 7) {
        const QString seventh = parts.at(6);
        RawResponse = isBase64Text(seventh) ? QString::fromUtf8(QByteArray::fromBase64(seventh.toLatin1())) : seventh;
        return;
    }
    if (parts.size() >= 3 && parts.size() <= 5)
        throw EZERuDFeException(parts.at(2));
    if (parts.size() < 2)
        throw EZERuDFeException(QStringLiteral("Resposta do Integrador inválida"));
    // Two or six parts carry neither an error text nor the answer where they are looked for.
    throw EZERuDFeException(QStringLiteral("Resposta do Integrador inválida (%1 partes): ").arg(parts.size()) + answer);
}

bool TDFeWebService::TratarResposta()
{
    notImplemented(QStringLiteral("TratarResposta"));
    return false;
}

void TDFeWebService::CheckEmptyResponse()
{
    if (!ResultXml.isEmpty())
        return;
    QString text = QStringLiteral("Erro ao obter resposta do webservice.");
    if (!RawResponse.isEmpty())
        text += QStringLiteral("\r\n") + RawResponse;
    throw EZERuDFeException(text);
}

// The owner's namespace URI with "/wsdl/" appended; operations add the service name after it.
QString TDFeWebService::GetUrlWsd() const { return owner_.GetNamespaceURI() + QStringLiteral("/wsdl/"); }

void TDFeWebService::SignXml(const QString& xml, const QString& docElement, const QString& infElement,
                             const QString& errorText, const QString& signatureNode,
                             const QString& selectionNamespaces, const QString& idSignature)
{
    try {
        // The signed text replaces DataMsg. On failure the message is errorText, a CRLF only when
        // errorText is non-empty, then the cause's message.
        DataMsg = owner_.SSL().Assinar(xml, docElement, infElement, signatureNode, selectionNamespaces, idSignature);
    } catch (const std::exception& e) {
        QString text = errorText;
        if (!text.isEmpty())
            text += QStringLiteral("\r\n");
        RaiseServiceError(text + ExceptionMessage(e));
    }
}

// cUF followed by the version part. The base GerarVersaoDadosSoap raises, so any operation that
// keeps a header must override it.
QString TDFeWebService::BuildSoapHeader() { return BuildUfSoap() + GerarVersaoDadosSoap(); }

QString TDFeWebService::GerarVersaoDadosSoap()
{
    notImplemented(QStringLiteral("GerarVersaoDadosSoap"));
    return {};
}

QString TDFeWebService::BuildUfSoap()
{
    return QStringLiteral("<cUF>") + QString::number(Config().WebServices().UFCodigo()) + QStringLiteral("</cUF>");
}

// Precision is one second, so two saves within the same second get the same prefix.
QString TDFeWebService::BuildFilePrefix() { return zedmar::Clock::now().toString(QStringLiteral("yyyyMMddHHmmss")); }

void TDFeWebService::WriteLog(const QString& text, bool show)
{
    // Empty text is skipped, and the default BuildLogMessage is empty, so the base logs nothing
    // after sending.
    if (text.isEmpty())
        return;
    bool handled = false;
    owner_.LogLine(text, handled);
    // A line is shown only when the owner's log handler left it unhandled, the caller asked to
    // show it, Visualizar is on and OnVisualizar is set.
    if (!handled && show && Config().WebServices().Visualizar && owner_.OnVisualizar)
        owner_.OnVisualizar(text);
}

void TDFeWebService::RaiseServiceError(const QString& text, const std::exception* cause)
{
    // The owner decides whether the error is thrown. Callers must allow it to return, as Execute
    // does by returning false.
    owner_.RaiseError(text, cause);
}
