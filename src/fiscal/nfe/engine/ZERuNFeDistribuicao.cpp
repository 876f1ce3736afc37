// CSC administration, document distribution and the generic sender.

#include "fiscal/nfe/engine/ZERuNFeWebServices.h"

#include "fiscal/nfe/engine/ZERuDFeXmlUtil.h"
#include "fiscal/nfe/model/fisAuxiliar.h"
#include "platform/core/Clock.h"

// ------------------------------------------------------------------ TAdministrarCSCNFCe

TAdministrarCSCNFCe::TAdministrarCSCNFCe(TZERuNFe& owner) : TNFeWebService(owner)
{
    // Qualified call, so this class's own Clear runs and a new object starts in exactly the state
    // that a later Clear restores.
    TAdministrarCSCNFCe::Clear();
}

void TAdministrarCSCNFCe::Clear()
{
    // Hands this service's status, layout and two name strings to the shared base reset, before
    // the answer object is replaced.
    ClearFor(TNFeStatus::CscAdmin, TServiceLayoutNFe::LayAdministrarCSCNFCe, "ped-csc", "csc");
    // A fresh answer object on every Clear, so no cStat or xMotivo from an earlier call reaches
    // TratarResposta or the log.
    RetAdmCSC = std::make_unique<TRetAdmCSCNFCe>();
}

void TAdministrarCSCNFCe::DefinirServicoEAction()
{
    SetServiceAndAction(QStringLiteral("CscNFCe"), QStringLiteral("/admCscNFCe"));
}

void TAdministrarCSCNFCe::DefinirDadosMsg()
{
    // The request comes from the public fields raizCNPJ, indOp, idCsc and codigoCsc, which must be
    // set before sending; only the environment is taken from the configuration.
    TAdmCSCNFCe message;
    ApplyWriterOptions(message.Gerador);
    message.versao = ServiceVersion;
    message.tpAmb = NFeConfig().WebServices().Ambiente;
    message.raizCNPJ = raizCNPJ;
    message.indOp = indOp;
    message.idCsc = idCsc;
    message.codigoCsc = codigoCsc;
    message.BuildXml();
    // DataMsg receives the built XML exactly as generated; this method does not sign it.
    DataMsg = message.Gerador.ArquivoFormatoXML;
}

bool TAdministrarCSCNFCe::TratarResposta()
{
    // The answer body is taken under either result element name and read into RetAdmCSC, whose
    // fields feed Msg and the log.
    RetAdmCSC->Leitor.Arquivo = TakeResult({QStringLiteral("cscNFCeResult"), QStringLiteral("nfeResultMsg")});
    RetAdmCSC->ReadXml();
    Msg = RetAdmCSC->xMotivo;
    // Success is a cStat in the closed range 150 to 153: 151 returns true, while 149 or 154 return
    // false. Msg carries xMotivo in both cases.
    return RetAdmCSC->cStat >= 150 && RetAdmCSC->cStat <= 153;
}

QString TAdministrarCSCNFCe::BuildLogMessage()
{
    const TRetAdmCSCNFCe& a = *RetAdmCSC;
    // Built from the last parsed answer, so right after Clear it shows the empty defaults of a new
    // TRetAdmCSCNFCe.
    return QStringLiteral("Versão Layout: %1 \r\nAmbiente: %2 \r\nStatus Código: %3 \r\nStatus Descrição: %4 \r\n")
        .arg(a.versao, EnvironmentToStr(a.tpAmb), QString::number(a.cStat), a.xMotivo);
}

QString TAdministrarCSCNFCe::BuildErrorMessage(const std::exception&)
{
    // The exception is not inspected: every failure gives this same fixed text.
    return QStringLiteral("WebService Administrar CSC da NFC-e:\r\n- Inativo ou Inoperante tente novamente.");
}

// ------------------------------------------------------------------ TDistribuicaoDFe

TDistribuicaoDFe::TDistribuicaoDFe(TZERuNFe& owner) : TNFeWebService(owner)
{
    TDistribuicaoDFe::Clear();
}

void TDistribuicaoDFe::Clear()
{
    // SavedFiles is emptied here so that, after a send, it lists only the names taken from the
    // latest answer; the SOAP body is nfeDistDFeInteresse and there is no header element.
    ClearFor(TNFeStatus::Distribution, TServiceLayoutNFe::LayDistDFeInt, "con-dist-dfe", "dist-dfe");
    BodyElement = QStringLiteral("nfeDistDFeInteresse");
    HeaderElement.clear();
    // The answer object is created for the NFe document family; TratarResposta replaces it twice
    // more.
    RetDistDFeInt = std::make_unique<TRetDistDFeInt>(QStringLiteral("NFe"));
    SavedFiles.clear();
}

void TDistribuicaoDFe::DefinirURL()
{
    // The model comes from the key in chNFe and the state is fixed at AN, with the environment and
    // version from the configuration.
    LookupService(ModelToName(ModelFromKey(chNFe)), QStringLiteral("AN"), NFeConfig().WebServices().Ambiente,
                  NFeConfig().Geral().VersaoDF);
}

void TDistribuicaoDFe::DefinirServicoEAction()
{
    SetServiceAndAction(QStringLiteral("NFeDistribuicaoDFe"), QStringLiteral("/nfeDistDFeInteresse"));
}

void TDistribuicaoDFe::DefinirDadosMsg()
{
    // Receives the service version, the key tag names chNFe and consChNFe, and the nfeDadosMsg
    // wrapper carrying the NFe namespace.
    TDistDFeInt message(ServiceVersion, true, QStringLiteral("chNFe"), QStringLiteral("consChNFe"),
                        QStringLiteral("nfeDadosMsg"), XmlAttr(QStringLiteral("xmlns"), NFeNamespace()));
    ApplyWriterOptions(message.Gerador);
    message.tpAmb = NFeConfig().WebServices().Ambiente;
    message.cUFAutor = cUFAutor;
    message.CNPJCPF = CNPJCPF;
    // ultNSU, NSU and the key are trimmed, so spaces around the caller's values do not reach the
    // XML.
    message.ultNSU = ultNSU.trimmed();
    message.NSU = NSU.trimmed();
    message.chDFe = chNFe.trimmed();
    message.BuildXml();
    DataMsg = message.Gerador.ArquivoFormatoXML;
}

// Picks the save folder for one returned document. The date is now unless EmissaoPathNFe is set;
// in that case it falls back from the summary's issue date to the summary event's date and then to
// the processed event's date.
QString TDistribuicaoDFe::GetItemFolder(TdocZipCollectionItem& item)
{
    TArquivosConfNFe& files = NFeConfig().Arquivos();
    QDateTime date = zedmar::Clock::now();
    if (files.EmissaoPathNFe) {
        date = item.resDFe.dhEmi;
        // If all three dates are empty, the empty issue date stays; it does not go back to now.
        if (IsEmptyFiscalDate(date))
            date = item.resEvento.dhEvento;
        if (IsEmptyFiscalDate(date))
            date = item.procEvento.dhEvento;
    }
    switch (item.schema) {
    case TSchemaDFe::schresNFe:
    case TSchemaDFe::schprocNFe:
        // Summaries and full notes share one path, built from the summary's issuer name, document
        // and IE.
        return files.GetDownloadPath(item.resDFe.xNome, date, item.resDFe.CNPJCPF, item.resDFe.IE);
    case TSchemaDFe::schresEvento:
        // Event folders take CNPJCPF from the event, but xNome and IE still come from resDFe.
        return files.GetDownloadEventPath(item.resEvento.tpEvento, item.resDFe.xNome, date, item.resEvento.CNPJCPF,
                                          item.resDFe.IE);
    case TSchemaDFe::schprocEventoNFe:
        return files.GetDownloadEventPath(item.procEvento.tpEvento, item.resDFe.xNome, date, item.procEvento.CNPJ,
                                          item.resDFe.IE);
    default:
        // TratarResposta never reaches this case, because it skips any item whose schema gives no
        // file name before asking for a folder.
        return {};
    }
}

bool TDistribuicaoDFe::TratarResposta()
{
    // The result is cut from the raw SOAP answer under either element name, and the empty check
    // runs before any parsing.
    ResultXml = FirstElementContent(RawResponse, {QStringLiteral("nfeDistDFeInteresseResult"), QStringLiteral("nfeResultMsg")});
    CheckEmptyResponse();
    // First reading: the answer is parsed as received, and each docZip item's XML from this
    // reading is what gets saved.
    RetDistDFeInt = std::make_unique<TRetDistDFeInt>(QStringLiteral("NFe"));
    RetDistDFeInt->Leitor.Arquivo = ResultXml;
    RetDistDFeInt->ReadXml();

    const TArquivosConfNFe& files = NFeConfig().Arquivos();
    for (auto& item : RetDistDFeInt->docZip) {
        // Cleared for each item, so a skipped item never reuses the previous item's name.
        FileName.clear();
        if (item->XML.isEmpty())
            continue;
        // Names are made from the digits the answer gives (keys, event codes, sequences), never
        // from its text as such, so no answer can point a file elsewhere.
        bool event = false;
        switch (item->schema) {
        case TSchemaDFe::schresNFe:
            FileName = OnlyDigits(item->resDFe.chDFe) + QStringLiteral("-resNFe.xml");
            break;
        case TSchemaDFe::schresEvento:
            // Event summary name: event code, key, and the sequence padded to two digits, with
            // only the digits kept. For example, sequence 3 becomes "03" and 12 stays "12".
            FileName = OnlyDigits(EventTypeToCode(item->resEvento.tpEvento) + item->resEvento.chDFe
                                  + QString::number(item->resEvento.nSeqEvento).rightJustified(2, QLatin1Char('0')))
                       + QStringLiteral("-resEventoNFe.xml");
            event = true;
            break;
        case TSchemaDFe::schprocNFe:
            FileName = OnlyDigits(item->resDFe.chDFe) + QStringLiteral("-nfe.xml");
            break;
        case TSchemaDFe::schprocEventoNFe:
            FileName = OnlyDigits(item->procEvento.Id) + QStringLiteral("-procEventoNFe.xml");
            event = true;
            break;
        default:
            break;
        }
        if (FileName.isEmpty())
            continue;
        // SavedFiles lists every named item even when saving is switched off in the configuration.
        SavedFiles.append(FileName);
        const QString folder = GetItemFolder(*item);
        // Events need both Salvar and SalvarEvento; summaries and notes need only Salvar.
        if (files.Salvar && (!event || files.SalvarEvento))
            NFeOwner().SaveXmlFile(FileName, item->XML, false, folder);
    }

    // Second reading: the answer is parsed again after DecodeAnswerEntities, so the status, the
    // message and the object used for logging come from the decoded text, while the files above
    // used the first reading.
    RetDistDFeInt = std::make_unique<TRetDistDFeInt>(QStringLiteral("NFe"));
    RetDistDFeInt->Leitor.Arquivo = DecodeAnswerEntities(ResultXml);
    RetDistDFeInt->ReadXml();
    Msg = RetDistDFeInt->xMotivo;
    // Only cStat 137 or 138 returns true; any other value, such as 136 or 139, returns false with
    // xMotivo in Msg.
    return RetDistDFeInt->cStat == 137 || RetDistDFeInt->cStat == 138;
}

QString TDistribuicaoDFe::BuildLogMessage()
{
    const TRetDistDFeInt& a = *RetDistDFeInt;
    // Logs the answer's version, environment, status, response time and the last and maximum NSU
    // values of the latest reading.
    return QStringLiteral("Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
                          "Status Descrição: %5 \r\nResposta: %6 \r\nÚltimo NSU: %7 \r\nMáximo NSU: %8 \r\n")
        .arg(a.versao, EnvironmentToStr(a.tpAmb), a.verAplic, QString::number(a.cStat), a.xMotivo, LogDate(a.dhResp),
             a.ultNSU, a.maxNSU);
}

QString TDistribuicaoDFe::BuildErrorMessage(const std::exception&)
{
    // The exception is not inspected: every failure gives this same fixed text.
    return QStringLiteral("WebService Distribuição de DFe:\r\n- Inativo ou Inoperante tente novamente.");
}

// ------------------------------------------------------------------ TNFeEnvioWebService

TNFeEnvioWebService::TNFeEnvioWebService(TZERuNFe& owner) : TNFeWebService(owner)
{
    // Qualified call, so construction runs this class's own reset.
    TNFeEnvioWebService::Clear();
}

void TNFeEnvioWebService::Clear()
{
    // Resets through the base Clear and then sets the generic status, instead of going through
    // ClearFor as the other services do; the version and both suffix fields are emptied.
    TNFeWebService::Clear();
    Status = TNFeStatus::GenericSend;
    DataVersion.clear();
    RequestFileSuffix.clear();
    ResponseFileSuffix.clear();
}

// URL and service are copied as given from RequestUrl and SoapAction, which the caller must fill
// before sending.
void TNFeEnvioWebService::DefinirURL() { URL = RequestUrl; }

void TNFeEnvioWebService::DefinirServicoEAction() { Service = SoapAction; }

// The request goes out unchanged; only its versao attribute is read, for the SOAP header.
void TNFeEnvioWebService::DefinirDadosMsg()
{
    TLeitor leitor;
    leitor.Arquivo = RequestXml;
    // Leitor receives the whole request both as its text and as its group.
    leitor.Grupo = RequestXml;
    DataVersion = leitor.ReadAttribute(QStringLiteral("versao"));
    DataMsg = RequestXml;
}

QString TNFeEnvioWebService::GerarVersaoDadosSoap()
{
    // For example, DataVersion 4.00 gives <versaoDados>4.00</versaoDados>; with no versao
    // attribute the element is empty.
    return QStringLiteral("<versaoDados>") + DataVersion + QStringLiteral("</versaoDados>");
}

bool TNFeEnvioWebService::TratarResposta()
{
    // The body is looked up with the soap prefix first and then as a plain Body.
    ResultXml = ElementContent(RawResponse, QStringLiteral("soap:Body"));
    if (ResultXml.isEmpty())
        ResultXml = ElementContent(RawResponse, QStringLiteral("Body"));
    CheckEmptyResponse();
    // No status is read: once the empty check is passed it returns true, and the caller reads
    // ResultXml.
    return true;
}

QString TNFeEnvioWebService::BuildErrorMessage(const std::exception&)
{
    // Names the SOAP action held in Service in the message.
    return QStringLiteral("WebService: ") + Service + QStringLiteral("\r\n- Inativo ou Inoperante tente novamente.");
}
