/*
 * Implements the NF-e steps of the request flow shared with TDFeWebService. Each operation's Clear
 * resets the base and turns client-certificate HTTPS back on. InitializeService saves the SSL type
 * and header element, and FinalizeService restores them and sets the component's status back to
 * Idle. DefinirURL reads the endpoint, service and action for Layout and the configured version
 * from the component's service table. The status query builds a consStatServ message, reads the
 * answer out of the raw response and succeeds only on cStat 107. TWebServices chains the batch
 * send with the receipt poll and checks the CNPJ before voiding a number range.
 */
#include "fiscal/nfe/engine/ZERuNFeWebServices.h"

#include "fiscal/nfe/engine/ZERuDFeXmlUtil.h"
#include "fiscal/nfe/engine/ZERuIntegrador.h"
#include "fiscal/nfe/engine/fisConsStatServ.h"
#include "fiscal/nfe/model/fisAuxiliar.h"
#include "platform/core/Clock.h"

// ------------------------------------------------------------------ TNFeWebService

TNFeWebService::TNFeWebService(TZERuNFe& owner) : TDFeWebService(owner), nfe_(owner)
{
    // Qualified, so the constructor runs this class's Clear by name; TNFeStatusServico's
    // constructor calls its own Clear the same way.
    TNFeWebService::Clear();
}

void TNFeWebService::Clear()
{
    TDFeWebService::Clear();
    Status = TNFeStatus::Idle;
    // Every operation starts with client-certificate HTTPS.
    nfe_.SSL().SetUseCertificateHTTP(true);
}

void TNFeWebService::ClearFor(TNFeStatus status, TServiceLayoutNFe layout, const char* requestSuffix,
                              const char* responseSuffix)
{
    // Qualified rather than virtual: a derived Clear calls ClearFor, so a virtual Clear here would
    // call back into it without end.
    TNFeWebService::Clear();
    Status = status;
    Layout = layout;
    RequestFileSuffix = QString::fromLatin1(requestSuffix);
    ResponseFileSuffix = QString::fromLatin1(responseSuffix);
}

TfisModeloDF TNFeWebService::ModelFromKey(const QString& accessKey) const
{
    const QString key = accessKey.trimmed();
    if (!key.isEmpty()) {
        // Index 20, length 2: characters 21-22 of the key. A key shorter than 21 characters gives
        // an empty or one-character text, which matches neither model and falls to the configured
        // one.
        const QString model = key.mid(20, 2);
        if (model == QLatin1String("55"))
            return TfisModeloDF::moNFe;
        if (model == QLatin1String("65"))
            return TfisModeloDF::moNFCe;
    }
    return NFeConfig().Geral().ModeloDF();
}

void TNFeWebService::InitializeService()
{
    TDFeWebService::InitializeService();
    // Saved before anything changes them, so RestoreTransport can put back exactly what the run
    // started with.
    savedSslType_ = nfe_.SSL().SSLType();
    savedHeaderElement_ = HeaderElement;
    // The header element is cleared for this run only; FinalizeService restores the saved one.
    if (NFeConfig().Geral().VersaoDF == TfisVersaoDF::ve400)
        HeaderElement.clear();
    nfe_.SetStatus(Status);
}

void TNFeWebService::FinalizeService()
{
    // The transport is restored before the status returns to Idle.
    RestoreTransport();
    nfe_.SetStatus(TNFeStatus::Idle);
}

void TNFeWebService::RestoreTransport()
{
    nfe_.SSL().SetSSLType(savedSslType_);
    HeaderElement = savedHeaderElement_;
}

QString TNFeWebService::LogDate(const QDateTime& value, bool always)
{
    if (!always && IsEmptyFiscalDate(value))
        return {};
    return value.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

void TNFeWebService::DefinirURL()
{
    ServiceVersion.clear();
    URL.clear();
    Service.clear();
    SoapAction.clear();
    // The version is handed to the lookup as a variable and then formatted with two decimals, so 4
    // becomes "4.00".
    double version = VersionToNumber(NFeConfig().Geral().VersaoDF);
    nfe_.ReadServiceForLayout(Layout, version, URL, Service, SoapAction);
    ServiceVersion = QString::number(version, 'f', 2);
}

bool TNFeWebService::BahiaAt310() const
{
    const TGeralConfNFe& geral = NFeConfig().Geral();
    return NFeConfig().WebServices().UFCodigo() == 29 && geral.ModeloDF() == TfisModeloDF::moNFe
           && geral.VersaoDF == TfisVersaoDF::ve310 && geral.FormaEmissao == TfisTipoEmissao::teNormal;
}

QString TNFeWebService::TakeResult(const QStringList& elements)
{
    // CheckEmptyResponse sees the extracted content before entity decoding, so an answer without
    // any of the elements stops here rather than in a reader.
    ResultXml = FirstElementContent(RawResponse, elements);
    CheckEmptyResponse();
    return DecodeAnswerEntities(ResultXml);
}

void TNFeWebService::SetIntegradorMethod(const QString& method)
{
    // With no Integrador attached, nothing is set.
    if (TZERuIntegrador* integrador = nfe_.Integrador()) {
        integrador->SetParameter(QStringLiteral("versaoDados"), VersionToStr(NFeConfig().Geral().VersaoDF));
        integrador->SetMethodName(method, NFeConfig().WebServices().Ambiente == TfisTipoAmbiente::taHomologacao);
    }
}

void TNFeWebService::DefineIntegradorData()
{
    TDFeWebService::DefineIntegradorData();
    if (UsesIntegrador())
        nfe_.Integrador()->ComponentName = nfe_.GetModelName().toUpper();
}

void TNFeWebService::SendData()
{
    // NF-e requests always go straight to the web service; only NFC-e may pass through the
    // Integrador.
    TZERuIntegrador* integrador = nfe_.Integrador();
    // Detaching is needed only when an Integrador exists and the configured model is NF-e; every
    // other case sends through the base unchanged.
    const bool detach = integrador && NFeConfig().Geral().ModeloDF() == TfisModeloDF::moNFe;
    if (!detach) {
        TDFeWebService::SendData();
        return;
    }
    // The Integrador is put back on success and on any exception, so a failed send never leaves
    // the component without it.
    nfe_.SetIntegrador(nullptr);
    try {
        TDFeWebService::SendData();
    } catch (...) {
        nfe_.SetIntegrador(integrador);
        throw;
    }
    nfe_.SetIntegrador(integrador);
}

QString TNFeWebService::GerarVersaoDadosSoap()
{
    // Empty when DefinirURL did not fill it; the component's version text for Layout is used
    // instead.
    if (ServiceVersion.isEmpty())
        ServiceVersion = nfe_.GetLayoutVersionText(Layout);
    return QStringLiteral("<versaoDados>") + ServiceVersion + QStringLiteral("</versaoDados>");
}

// ------------------------------------------------------------------ TNFeStatusServico

TNFeStatusServico::TNFeStatusServico(TZERuNFe& owner) : TNFeWebService(owner)
{
    TNFeStatusServico::Clear();
}

void TNFeStatusServico::Clear()
{
    ClearFor(TNFeStatus::StatusService, TServiceLayoutNFe::LayNfeStatusServico, "ped-sta", "sta");
    ClearAnswer(NFeConfig().WebServices().Ambiente, NFeConfig().WebServices().UFCodigo());
    dhRecbto = QDateTime();
    tMed = 0;
    dhRetorno = QDateTime();
    xObs.clear();
}

void TNFeStatusServico::DefinirServicoEAction()
{
    // Layout 4.00 keeps what the service table gave, Bahia at 3.10 uses its own names, and every
    // other case uses the version-2 service with the default action.
    if (NFeConfig().Geral().VersaoDF == TfisVersaoDF::ve400)
        DefaultServiceAndAction(QStringLiteral("NFeStatusServico4"), QStringLiteral("/nfeStatusServicoNF"));
    else if (BahiaAt310())
        SetServiceAndAction(QStringLiteral("NfeStatusServico"), QStringLiteral("/NfeStatusServicoNF"));
    else
        SetServiceAndAction(QStringLiteral("NfeStatusServico2"));
}

void TNFeStatusServico::DefinirDadosMsg()
{
    TConsStatServ message(ServiceVersion, true, QString(), XmlAttr(QStringLiteral("xmlns"), NFeNamespace()));
    message.tpAmb = NFeConfig().WebServices().Ambiente;
    message.cUF = NFeConfig().WebServices().UFCodigo();
    ApplyWriterOptions(message.Gerador);
    message.BuildXml();
    DataMsg = message.Gerador.ArquivoFormatoXML;
}

void TNFeStatusServico::DefineIntegradorData()
{
    TNFeWebService::DefineIntegradorData();
    SetIntegradorMethod(QStringLiteral("NfeStatusServico2Soap12"));
}

bool TNFeStatusServico::TratarResposta()
{
    TRetConsStatServ answer;
    answer.Leitor.Arquivo = TakeResult({QStringLiteral("nfeStatusServicoNF2Result"), QStringLiteral("NfeStatusServicoNFResult"),
                                        QStringLiteral("nfeResultMsg")});
    answer.ReadXml();
    TakeAnswer(answer);

    // The virtual authority of Rio Grande do Sul has answered an hour ahead for states that
    // are not on daylight-saving time; the wall clocks are compared in whole minutes.
    dhRecbto = answer.dhRecbto;
    // Both times are rebuilt as UTC only so they compare as wall clocks with no zone shift.
    // Example: answered 10:00, now 09:02 gives secsTo -3480 s, that is -58 minutes; since 58 > 50,
    // a state without daylight saving gets 09:00.
    if (URL.contains(VirtualAuthorityRsHost(), Qt::CaseInsensitive) && answer.dhRecbto.isValid()) {
        const QDateTime answered(answer.dhRecbto.date(), answer.dhRecbto.time(), Qt::UTC);
        const QDateTime now(zedmar::Clock::now().date(), zedmar::Clock::now().time(), Qt::UTC);
        const qint64 minutes = answered.secsTo(now) / 60;
        if (std::abs(minutes) > 50 && !IsDaylightSavingForUF(IbgeUFCodeToAbbrev(cUF), answer.dhRecbto))
            dhRecbto = answer.dhRecbto.addSecs(-3600);
    }
    tMed = answer.tMed;
    dhRetorno = answer.dhRetorno;
    xObs = answer.xObs;
    // Msg joins the reason and the observation with CRLF, so an empty xObs still leaves a trailing
    // line break.
    Msg = xMotivo + QStringLiteral("\r\n") + xObs;
    // tMed is in seconds and the wait is in milliseconds; a negative tMed counts as 0, so tMed 3
    // gives 3000.
    if (NFeConfig().WebServices().AjustaAguardaConsultaRet)
        NFeConfig().WebServices().AguardarConsultaRet = unsigned(std::max(tMed, 0)) * 1000u;
    return cStat == 107;
}

QString TNFeStatusServico::BuildLogMessage()
{
    // QString::arg takes at most nine texts in one call, so %10 is filled by the second arg.
    return QStringLiteral("Versão Layout: %1 \r\nAmbiente: %2\r\nVersão Aplicativo: %3 \r\nStatus Código: %4\r\n"
                          "Status Descrição: %5\r\nUF: %6\r\nRecebimento: %7\r\nTempo Médio: %8\r\nRetorno: %9\r\n"
                          "Observação: %10\r\n")
        .arg(versao, EnvironmentToStr(tpAmb), verAplic, QString::number(cStat), xMotivo, IbgeUFCodeToAbbrev(cUF),
             LogDate(dhRecbto), QString::number(tMed), LogDate(dhRetorno))
        .arg(xObs);
}

QString TNFeStatusServico::BuildErrorMessage(const std::exception&)
{
    return QStringLiteral("WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.");
}

// ------------------------------------------------------------------ TWebServices

TWebServices::TWebServices(TZERuNFe& owner)
    : StatusService(owner), BatchSend(owner), ReceiptPoll(owner), ReceiptQuery(owner), ProtocolQuery(owner),
      NumberVoiding(owner), RegistryQuery(owner), EventSend(owner), CscAdmin(owner), Distribution(owner),
      GenericSend(owner), owner_(owner)
{
}

bool TWebServices::SendBatch(const QString& batch, bool synchronous, bool zipped)
{
    // Both are cleared so that the poll never reuses a receipt or answer from an earlier batch.
    BatchSend.Clear();
    ReceiptPoll.Clear();
    BatchSend.Batch = batch;
    BatchSend.Synchronous = synchronous;
    BatchSend.Zipped = zipped;
    if (!BatchSend.Execute()) {
        owner_.RaiseError(BatchSend.Msg);
        return false;
    }
    // A synchronous answer carries the protocols, unless it was read as an asynchronous one.
    if (synchronous && !(!BatchSend.Receipt.trimmed().isEmpty() && BatchSend.cStat == 103))
        return true;
    ReceiptPoll.Receipt = BatchSend.Receipt.trimmed();
    if (!ReceiptPoll.Execute()) {
        owner_.RaiseError(ReceiptPoll.Msg);
        return false;
    }
    return true;
}

void TWebServices::VoidNumberRange(const QString& cnpj, const QString& justification, int year, int model, int series,
                                   int first, int last)
{
    // Punctuation is stripped before the check, so formatted and bare CNPJs are validated and sent
    // alike.
    const QString digits = OnlyDigits(cnpj);
    if (!IsValidCnpjCpf(digits))
        throw EZERuNFeException(QStringLiteral("CNPJ: ") + digits + QStringLiteral(", inválido."));
    NumberVoiding.CNPJ = digits;
    NumberVoiding.Model = model;
    NumberVoiding.Series = series;
    NumberVoiding.Year = year;
    NumberVoiding.FirstNumber = first;
    NumberVoiding.LastNumber = last;
    NumberVoiding.SetJustification(justification);
    if (!NumberVoiding.Execute())
        owner_.RaiseError(NumberVoiding.Msg);
}
