// Batch authorisation, receipt polling and receipt query, and what they share with the other
// NF-e operations: the endpoint of the first note and the attaching of a protocol to its note.

#include "fiscal/nfe/engine/ZERuNFeWebServices.h"

#include "fiscal/nfe/engine/ZERuDFeXmlUtil.h"
#include "fiscal/nfe/engine/ZERuIntegrador.h"
#include "fiscal/nfe/model/fisAuxiliar.h"
#include "platform/net/HttpCompression.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

namespace {

// Ends each line of the unconfirmed-note list in TNFeRetRecepcao::ProcessReceipt.
const QString kCrLf = QStringLiteral("\r\n");

// Two decimals, e.g. 4 becomes "4.00", which is the form ServiceVersion is sent in.
QString versionText(double number) { return QString::number(number, 'f', 2); }

} // namespace

// ------------------------------------------------------------------ shared steps

QString TNFeWebService::LookupState(int ufCode) const
{
    // The SVC emission forms send every state to the contingency endpoint table; other forms use
    // the state's abbreviation.
    switch (NFeConfig().Geral().FormaEmissao) {
    case TfisTipoEmissao::teSVCAN: return QStringLiteral("SVC-AN");
    case TfisTipoEmissao::teSVCRS: return QStringLiteral("SVC-RS");
    default: return IbgeUFCodeToAbbrev(ufCode);
    }
}

TfisVersaoDF TNFeWebService::FirstNoteVersion() const
{
    // With no notes, the configured version is used. Otherwise the first note's version is used,
    // and its ok flag is not checked.
    if (Notes().Count() == 0)
        return NFeConfig().Geral().VersaoDF;
    bool ok = false;
    return NumberToVersion(ok, Notes().GetNote(0).NFe.infNFe.GetVersionNumber());
}

void TNFeWebService::DefineBatchUrl(TfisVersaoDF documentVersion, TServiceLayoutNFe authorizationLayout,
                                    TServiceLayoutNFe olderLayout, int& cUF, TfisTipoAmbiente& tpAmb)
{
    // The model and state come from the configuration only when no note is loaded. Otherwise the
    // first note decides: mod 65 means NFC-e, and its cUF is used. That note's environment must
    // match the configured one, or the call throws before any lookup.
    const TConfiguracoesNFe& cfg = NFeConfig();
    TfisModeloDF model = cfg.Geral().ModeloDF();
    cUF = cfg.WebServices().UFCodigo();
    if (Notes().Count() > 0) {
        const TNFe& first = Notes().GetNote(0).NFe;
        model = first.ide.mod == 65 ? TfisModeloDF::moNFCe : TfisModeloDF::moNFe;
        cUF = first.ide.cUF;
        if (first.ide.tpAmb != cfg.WebServices().Ambiente)
            throw EZERuNFeException(QStringLiteral("Ambiente do XML (tpAmb) é diferente do configurado no Componente "
                                                   "(Configuracoes.WebServices.Ambiente)"));
    }
    tpAmb = cfg.WebServices().Ambiente;
    // Layout has to be set before LookupService, which reads the service name from it.
    Layout = TZERuNFe::UsesAuthorizationLayout(documentVersion, model, cUF) ? authorizationLayout : olderLayout;
    LookupService(ModelToName(model), LookupState(cUF), tpAmb, documentVersion);
}

void TNFeWebService::LookupService(const QString& modelPrefix, const QString& state, TfisTipoAmbiente environment,
                                   TfisVersaoDF version)
{
    // The outputs are cleared first, so values from an earlier lookup cannot survive a lookup that
    // fills nothing.
    ServiceVersion.clear();
    URL.clear();
    Service.clear();
    SoapAction.clear();
    double number = VersionToNumber(version);
    nfe_.ReadServiceParams(modelPrefix, state, environment, LayoutToServiceName(Layout), number, URL, Service, SoapAction);
    // ServiceVersion is formatted from the number after ReadServiceParams has had it.
    ServiceVersion = versionText(number);
}

void TNFeWebService::CheckDigest(const NotaFiscal& note, const QString& digVal, bool ignoreCase) const
{
    // The check is skipped when digest validation is off or the answer carries no digest. With
    // ignoreCase, a note with no digest of its own is also passed.
    if (!NFeConfig().Geral().ValidarDigest || digVal.isEmpty())
        return;
    const QString own = note.NFe.Signature.DigestValue;
    if (ignoreCase && own.isEmpty())
        return;
    if (QString::compare(digVal, own, ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive) != 0)
        throw EZERuNFeException(QStringLiteral("DigestValue do documento ") + note.GetKeyDigits()
                                + QStringLiteral(" não confere."));
}

void TNFeWebService::CopyProtocolFields(const TProcNFe& from, TProcNFe& to)
{
    // Copies the ten answer fields one by one; any other field of the target keeps its value.
    to.tpAmb = from.tpAmb;
    to.verAplic = from.verAplic;
    to.chNFe = from.chNFe;
    to.dhRecbto = from.dhRecbto;
    to.nProt = from.nProt;
    to.digVal = from.digVal;
    to.cStat = from.cStat;
    to.xMotivo = from.xMotivo;
    to.cMsg = from.cMsg;
    to.xMsg = from.xMsg;
}

void TNFeWebService::AttachProtocol(NotaFiscal& note, const TProcNFe& protocol, const QString& protocolXml)
{
    // Compared case-sensitively and before anything is copied, so a mismatch throws with the note
    // untouched.
    CheckDigest(note, protocol.digVal, false);
    CopyProtocolFields(protocol, note.NFe.protNFe);
    // A rejected note keeps its signed XML.
    if (!TZERuNFe::IsProcessedStatus(protocol.cStat))
        return;

    // The processed document is the signed XML without its declaration plus the protocol XML,
    // written with the layout version of this service. It replaces the note's document XML.
    TProcNFe proc;
    ApplyWriterOptions(proc.Gerador);
    proc.NFeXml = RemoveXmlDeclaration(note.SignedXml());
    proc.ProtocolXml = protocolXml;
    proc.LayoutVersion = ServiceVersion;
    proc.BuildXml();
    note.SetDocumentXml(proc.Gerador.ArquivoFormatoXML);

    // Nothing is saved when saving is off, or when only processed notes are saved and this one is
    // not processed.
    TArquivosConfNFe& files = NFeConfig().Arquivos();
    if (!files.Salvar || (files.SalvarApenasNFeProcessadas && !note.IsProcessed()))
        return;
    bool savedAsDefault = false;
    // A file the note was loaded from is overwritten in place. When that file is the note's
    // default path, the default save below is skipped so it is not written twice.
    if (!note.XmlFileName.isEmpty() && QFile::exists(note.XmlFileName)) {
        nfe_.SaveXmlFile(note.XmlFileName, note.DocumentXml(), true);
        savedAsDefault = QFileInfo(note.XmlFileName) == QFileInfo(note.FullFileName());
    }
    if (!savedAsDefault)
        note.SaveXml();
}

void TNFeWebService::SetServiceAndAction(const QString& name, const QString& action)
{
    // Always overwrites. DefaultServiceAndAction only fills blanks, so the values LookupService
    // read from the table win there. An empty action makes SoapAction equal to Service.
    Service = GetUrlWsd() + name;
    SoapAction = action.isEmpty() ? Service : Service + action;
}

void TNFeWebService::DefaultServiceAndAction(const QString& name, const QString& action)
{
    if (Service.isEmpty())
        Service = GetUrlWsd() + name;
    if (SoapAction.isEmpty())
        SoapAction = Service + action;
}

const QString& TNFeWebService::SavedHeaderElement() const { return savedHeaderElement_; }

// ------------------------------------------------------------------ TNFeRecepcao

TNFeRecepcao::TNFeRecepcao(TZERuNFe& owner) : TNFeWebService(owner)
{
    TNFeRecepcao::Clear();
}

void TNFeRecepcao::Clear()
{
    ClearFor(TNFeStatus::BatchSend, TServiceLayoutNFe::LayNfeRecepcao, "env-lot", "rec");
    ClearAnswer(NFeConfig().WebServices().Ambiente, NFeConfig().WebServices().UFCodigo());
    tMed = 0;
    Receipt.clear();
    dhRecbto = QDateTime();
    Protocol.clear();
    // Fresh answer objects on each Clear, so no answer of an earlier send can be read again.
    SyncResponse = std::make_unique<TRetConsSitNFe>();
    AsyncResponse = std::make_unique<TretEnvNFe>();
}

void TNFeRecepcao::InitializeService()
{
    const int count = Notes().Count();
    // NFC-e always goes synchronous and allows one note per batch; NF-e allows 50.
    if (NFeConfig().Geral().ModeloDF() == TfisModeloDF::moNFCe) {
        Synchronous = true;
        if (count > 1)
            RaiseServiceError(QStringLiteral("ERRO: Conjunto de NFC-e transmitidas (máximo de 1 NFC-e) excedido. Quantidade atual: ")
                              + QString::number(count));
    } else if (count > 50) {
        RaiseServiceError(QStringLiteral("ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: ")
                          + QString::number(count));
    }
    // DocumentVersion is set before the shared initialisation, since DefinirURL and the service
    // names read it.
    DocumentVersion = FirstNoteVersion();
    TNFeWebService::InitializeService();
    // Before 4.00 the saved header element is sent; from 4.00 no header element is sent.
    HeaderElement = DocumentVersion < TfisVersaoDF::ve400 ? SavedHeaderElement() : QString();
}

void TNFeRecepcao::DefinirURL()
{
    DefineBatchUrl(DocumentVersion, TServiceLayoutNFe::LayNfeAutorizacao, TServiceLayoutNFe::LayNfeRecepcao, cUF, tpAmb);
}

void TNFeRecepcao::DefinirServicoEAction()
{
    if (Layout != TServiceLayoutNFe::LayNfeAutorizacao)
        SetServiceAndAction(QStringLiteral("NfeRecepcao2"));
    else if (DocumentVersion < TfisVersaoDF::ve400)
        SetServiceAndAction(QStringLiteral("NfeAutorizacao"));
    else
        DefaultServiceAndAction(QStringLiteral("NFeAutorizacao4"), QStringLiteral("/nfeAutorizacaoLote"));
    // A zipped batch extends the action with "LoteZip" before 4.00 and "ZIP" from 4.00 on, and it
    // uses the zip body element.
    if (Zipped) {
        SoapAction += DocumentVersion < TfisVersaoDF::ve400 ? QStringLiteral("LoteZip") : QStringLiteral("ZIP");
        BodyElement = QStringLiteral("nfeDadosMsgZip");
    } else {
        BodyElement = QStringLiteral("nfeDadosMsg");
    }
}

void TNFeRecepcao::DefinirDadosMsg()
{
    QString indSinc;
    // indSinc is written for the authorisation layout, for NFC-e, or from version 3.10 on. Older
    // NF-e batches carry no such element.
    if (Layout == TServiceLayoutNFe::LayNfeAutorizacao || NFeConfig().Geral().ModeloDF() == TfisModeloDF::moNFCe
        || DocumentVersion >= TfisVersaoDF::ve310)
        indSinc = QStringLiteral("<indSinc>") + (Synchronous ? QLatin1Char('1') : QLatin1Char('0')) + QStringLiteral("</indSinc>");

    QString notes;
    // Each note contributes only its text from "<NFe" through "</NFe>", so its XML declaration is
    // not copied into the batch. A note without both markers is left out.
    for (auto& note : Notes()) {
        const QString signedXml = note->GetSignedXml();
        const qsizetype start = signedXml.indexOf(QLatin1String("<NFe"));
        const qsizetype end = start < 0 ? -1 : signedXml.indexOf(QLatin1String("</NFe>"), start);
        if (start >= 0 && end > start)
            notes += signedXml.mid(start, end - start) + QStringLiteral("</NFe>");
    }
    DataMsg = QStringLiteral("<enviNFe xmlns=\"") + NFeNamespace() + QStringLiteral("\" versao=\"") + ServiceVersion
              + QStringLiteral("\"><idLote>") + Batch + QStringLiteral("</idLote>") + indSinc + notes + QStringLiteral("</enviNFe>");
    // A zipped message is the gzip of the declaration plus the batch, in base64.
    if (Zipped)
        DataMsg = QString::fromLatin1(zedmar::gzipCompress((Utf8XmlDeclaration() + DataMsg).toUtf8()).toBase64());
    // The limit applies to the final text, zipped or not. The message shows size/1024, e.g. 600000
    // characters reads as 585 Kbytes.
    if (DataMsg.size() > 512000)
        RaiseServiceError(QStringLiteral("Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: ")
                          + QString::number(DataMsg.size() / 1024) + QStringLiteral(" Kbytes"));
    // A receipt can then only come from this send's answer.
    Receipt.clear();
}

void TNFeRecepcao::DefineIntegradorData()
{
    TNFeWebService::DefineIntegradorData();
    // Without a linked Integrador only the shared data is set.
    TZERuIntegrador* integrador = NFeOwner().Integrador();
    if (!integrador)
        return;
    if (Notes().Count() > 0) {
        const TNFe& first = Notes().GetNote(0).NFe;
        integrador->SetParameter(QStringLiteral("versaoDados"), versionText(first.infNFe.GetVersionNumber()));
        integrador->SetParameter(QStringLiteral("NumeroNFCe"), OnlyDigits(first.infNFe.ID));
        // Issue time as yyyyMMddHHmmss and total with two decimals.
        integrador->SetParameter(QStringLiteral("DataHoraNFCeGerado"), first.ide.dEmi.toString(QStringLiteral("yyyyMMddHHmmss")));
        integrador->SetParameter(QStringLiteral("ValorNFCe"), QString::number(first.total.ICMSTot.vNF.toDouble(), 'f', 2));
    }
    integrador->SetMethodName(QStringLiteral("NfeAutorizacaoLote12"),
                              NFeConfig().WebServices().Ambiente == TfisTipoAmbiente::taHomologacao);
}

bool TNFeRecepcao::readsAsynchronous() const
{
    // Older NF-e before 3.10 is read as an asynchronous answer even when synchronous was asked
    // for.
    return !Synchronous
           || (NFeConfig().Geral().ModeloDF() == TfisModeloDF::moNFe && DocumentVersion < TfisVersaoDF::ve310);
}

bool TNFeRecepcao::TratarResposta()
{
    // The answer is taken from the first of these elements found in the response.
    ResultXml = FirstElementContent(RawResponse, {QStringLiteral("nfeAutorizacaoLoteResult"), QStringLiteral("nfeAutorizacaoResult"),
                                                  QStringLiteral("nfeAutorizacaoLoteZipResult"), QStringLiteral("nfeResultMsg"),
                                                  QStringLiteral("nfeResultMsgZip"), QStringLiteral("nfeRecepcaoLote2Result")});
    CheckEmptyResponse();

    if (readsAsynchronous()) {
        TretEnvNFe& answer = *AsyncResponse;
        answer.Leitor.Arquivo = DecodeAnswerEntities(ResultXml);
        answer.ReadXml();
        TakeAnswer(answer);
        dhRecbto = answer.infRec.dhRecbto;
        tMed = answer.infRec.tMed;
        Msg = xMotivo;
        Receipt = answer.infRec.nRec;
        // Success here is cStat 103; Receipt then holds the receipt number that polling asks
        // about.
        return cStat == 103;
    }

    // The synchronous answer holds what a protocol query answer holds.
    QString text = ResultXml;
    static const QRegularExpression sent(QStringLiteral("retEnviNFe"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression receipt(QStringLiteral("retConsReciNFe"), QRegularExpression::CaseInsensitiveOption);
    // The root is renamed retConsSitNFe so the protocol-query reader parses it. retEnviNFe is used
    // when present, otherwise retConsReciNFe.
    text.replace(text.contains(sent) ? sent : receipt, QStringLiteral("retConsSitNFe"));
    TRetConsSitNFe& answer = *SyncResponse;
    answer.Leitor.Arquivo = DecodeAnswerEntities(text);
    answer.ReadXml();
    versao = answer.versao;
    tpAmb = answer.tpAmb;
    verAplic = answer.verAplic;
    Receipt = answer.nRec;
    cUF = answer.cUF;
    // The note's own protocol status and reason are preferred over the batch-level ones whenever
    // present.
    cStat = answer.protNFe.cStat > 0 ? answer.protNFe.cStat : answer.cStat;
    xMotivo = !answer.protNFe.xMotivo.isEmpty() ? answer.protNFe.xMotivo : answer.xMotivo;
    Msg = xMotivo;
    // Success needs batch status 104 and a processed protocol status. Otherwise Protocol stays
    // empty and no note is touched.
    const bool result = answer.cStat == 104 && TZERuNFe::IsProcessedStatus(answer.protNFe.cStat);
    if (!result)
        return false;

    Protocol = answer.protNFe.nProt;
    const QString key = OnlyDigits(answer.protNFe.chNFe);
    // The protocol goes to the first note whose key digits match; tpAmb and verAplic are
    // overwritten with the answer-level values.
    for (auto& note : Notes()) {
        if (note->GetKeyDigits() != key)
            continue;
        TProcNFe protocol;
        CopyProtocolFields(answer.protNFe, protocol);
        protocol.tpAmb = answer.tpAmb;
        protocol.verAplic = answer.verAplic;
        AttachProtocol(*note, protocol, answer.XMLprotNFe);
        break;
    }
    return true;
}

QString TNFeRecepcao::BuildLogMessage()
{
    const QString uf = IbgeUFCodeToAbbrev(cUF);
    // The log follows the same reading choice as TratarResposta, so it describes the answer object
    // that was filled.
    if (!readsAsynchronous()) {
        const TRetConsSitNFe& a = *SyncResponse;
        return QStringLiteral("Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
                              "Status Descrição: %5 \r\nUF: %6 \r\ndhRecbto: %7 \r\nchNFe: %8 \r\n")
            .arg(a.versao, EnvironmentToStr(a.tpAmb), a.verAplic, QString::number(a.protNFe.cStat), a.protNFe.xMotivo, uf,
                 LogDate(a.dhRecbto, true), a.chNFe);
    }
    const TretEnvNFe& a = *AsyncResponse;
    return QStringLiteral("Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
                          "Status Descrição: %5 \r\nUF: %6 \r\nRecibo: %7 \r\nRecebimento: %8 \r\nTempo Médio: %9 \r\n")
        .arg(a.versao, EnvironmentToStr(a.tpAmb), a.verAplic, QString::number(a.cStat), a.xMotivo, uf, a.infRec.nRec,
             LogDate(a.infRec.dhRecbto), QString::number(a.infRec.tMed));
}

QString TNFeRecepcao::BuildFilePrefix()
{
    // This also sets ResponseFileSuffix as a side effect. Synchronous answers are saved under the
    // receipt with pro-rec, or under the batch with pro-lot when there is no receipt.
    if (!Synchronous)
        return Batch.trimmed();
    if (!Receipt.trimmed().isEmpty()) {
        ResponseFileSuffix = QStringLiteral("pro-rec");
        return Receipt.trimmed();
    }
    ResponseFileSuffix = QStringLiteral("pro-lot");
    return Batch.trimmed();
}

// ------------------------------------------------------------------ TNFeReceiptService

TNFeReceiptService::TNFeReceiptService(TZERuNFe& owner) : TNFeWebService(owner)
{
    TNFeReceiptService::Clear();
}

void TNFeReceiptService::Clear()
{
    // The subclasses set their own Status after this call.
    ClearFor(TNFeStatus::Idle, TServiceLayoutNFe::LayNfeRetRecepcao, "ped-rec", "pro-rec");
    ClearAnswer(NFeConfig().WebServices().Ambiente, NFeConfig().WebServices().UFCodigo());
    cMsg = 0;
    xMsg.clear();
}

void TNFeReceiptService::InitializeService()
{
    DocumentVersion = FirstNoteVersion();
    TNFeWebService::InitializeService();
    HeaderElement = DocumentVersion < TfisVersaoDF::ve400 ? SavedHeaderElement() : QString();
}

void TNFeReceiptService::DefinirURL()
{
    DefineBatchUrl(DocumentVersion, TServiceLayoutNFe::LayNfeRetAutorizacao, TServiceLayoutNFe::LayNfeRetRecepcao, cUF,
                   tpAmb);
}

void TNFeReceiptService::DefinirServicoEAction()
{
    if (Layout != TServiceLayoutNFe::LayNfeRetAutorizacao)
        SetServiceAndAction(QStringLiteral("NfeRetRecepcao2"));
    else if (DocumentVersion < TfisVersaoDF::ve400)
        SetServiceAndAction(QStringLiteral("NfeRetAutorizacao"));
    else
        DefaultServiceAndAction(QStringLiteral("NFeRetAutorizacao4"), QStringLiteral("/nfeRetAutorizacaoLote"));
}

void TNFeReceiptService::DefinirDadosMsg()
{
    // The request carries only the receipt and the configured environment.
    TConsReciDFe message(ServiceVersion, QStringLiteral("NFe"), XmlAttr(QStringLiteral("xmlns"), NFeNamespace()));
    ApplyWriterOptions(message.Gerador);
    message.tpAmb = NFeConfig().WebServices().Ambiente;
    message.nRec = Receipt;
    message.BuildXml();
    DataMsg = message.Gerador.ArquivoFormatoXML;
}

void TNFeReceiptService::DefineIntegradorData()
{
    TNFeWebService::DefineIntegradorData();
    SetIntegradorMethod(QStringLiteral("NfeRetAutorizacaoLote12"));
}

int TNFeReceiptService::ReadReceiptAnswer()
{
    // Returns cStat for the subclasses to compare: polling repeats on 105, and the receipt query
    // succeeds on 104.
    TRetConsReciDFe& answer = *ReceiptResponse;
    answer.Leitor.Arquivo = TakeResult({QStringLiteral("nfeRetAutorizacaoResult"), QStringLiteral("nfeRetAutorizacaoLoteResult"),
                                        QStringLiteral("nfeResultMsg"), QStringLiteral("nfeRetRecepcao2Result")});
    answer.ReadXml();
    TakeAnswer(answer);
    cMsg = answer.cMsg;
    xMsg = answer.xMsg;
    Msg = xMotivo;
    return cStat;
}

QString TNFeReceiptService::ReceiptLog() const
{
    const TRetConsReciDFe& a = *ReceiptResponse;
    return QStringLiteral("Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nRecibo: %4 \r\nStatus Código: %5 \r\n"
                          "Status Descrição: %6 \r\nUF: %7 \r\n")
        .arg(a.versao, EnvironmentToStr(a.tpAmb), a.verAplic, a.nRec, QString::number(a.cStat), a.xMotivo,
             IbgeUFCodeToAbbrev(a.cUF));
}

// ------------------------------------------------------------------ TNFeRetRecepcao

TNFeRetRecepcao::TNFeRetRecepcao(TZERuNFe& owner) : TNFeReceiptService(owner)
{
    // Replaceable wait; by default it blocks the calling thread.
    Sleep = [](unsigned ms) { QThread::msleep(ms); };
    TNFeRetRecepcao::Clear();
}

void TNFeRetRecepcao::Clear()
{
    TNFeReceiptService::Clear();
    Status = TNFeStatus::ReceiptPoll;
    // The notes named by the previous answer start again without its protocol.
    if (ReceiptResponse) {
        for (const auto& protocol : ReceiptResponse->ProtDFe) {
            const QString key = OnlyDigits(protocol->chDFe);
            for (auto& note : Notes()) {
                if (note->GetKeyDigits() != key)
                    continue;
                TProcNFe& p = note->NFe.protNFe;
                p.verAplic.clear();
                p.chNFe.clear();
                p.dhRecbto = QDateTime();
                p.nProt.clear();
                p.digVal.clear();
                p.cStat = 0;
                p.xMotivo.clear();
                p.cMsg = 0;
                p.xMsg.clear();
            }
        }
    }
    ReceiptResponse = std::make_unique<TRetConsReciDFe>(QStringLiteral("NFe"));
}

bool TNFeRetRecepcao::Execute()
{
    // First waits AguardarConsultaRet, then repeats at least 1000 ms apart. The request runs
    // before the attempt check: with 3 attempts and 105 every time, that is 4 requests and 3
    // waits.
    NFeOwner().SetStatus(TNFeStatus::ReceiptPoll);
    try {
        Sleep(NFeConfig().WebServices().AguardarConsultaRet);
        const unsigned interval = std::max(1000u, NFeConfig().WebServices().IntervaloTentativas());
        const int attempts = NFeConfig().WebServices().Tentativas();
        // The answer 105 (batch still being processed) asks again, at most `attempts` more times.
        for (int attempt = 0; TNFeWebService::Execute() && attempt < attempts; ++attempt)
            Sleep(interval);
    } catch (...) {
        NFeOwner().SetStatus(TNFeStatus::Idle);
        throw;
    }
    NFeOwner().SetStatus(TNFeStatus::Idle);
    // The status is back to Idle before ProcessReceipt. Success needs a final status of 104 and at
    // least one confirmed note.
    return cStat == 104 && ProcessReceipt();
}

void TNFeRetRecepcao::FinalizeService() { RestoreTransport(); }

bool TNFeRetRecepcao::TratarResposta() { return ReadReceiptAnswer() == 105; }
bool TNFeRetRecepcao::ProcessReceipt()
{
    // Msg and xMotivo start from the first protocol. Each protocol is attached to the first note
    // with matching key digits.
    const TProtDFeCollection& protocols = ReceiptResponse->ProtDFe;
    if (protocols.Count() > 0)
        Msg = xMotivo = protocols[0].xMotivo;
    for (const auto& item : protocols) {
        const QString key = OnlyDigits(item->chDFe);
        for (auto& note : Notes()) {
            if (note->GetKeyDigits() != key)
                continue;
            TProcNFe protocol;
            protocol.tpAmb = item->tpAmb;
            protocol.verAplic = item->verAplic;
            protocol.chNFe = item->chDFe;
            protocol.dhRecbto = item->dhRecbto;
            protocol.nProt = item->nProt;
            protocol.digVal = item->digVal;
            protocol.cStat = item->cStat;
            protocol.xMotivo = item->xMotivo;
            protocol.cMsg = item->cMsg;
            protocol.xMsg = item->xMsg;
            AttachProtocol(*note, protocol, item->XML);
            break;
        }
    }

    // One unconfirmed note is enough to list it in Msg, but the result is still true when any
    // other note is confirmed. A line reads number->cStat-reason.
    bool anyConfirmed = false;
    QString unconfirmed;
    for (auto& note : Notes()) {
        if (note->IsConfirmed()) {
            anyConfirmed = true;
            continue;
        }
        unconfirmed += QString::number(note->NFe.ide.nNF) + QStringLiteral("->") + QString::number(note->NFe.protNFe.cStat)
                       + QLatin1Char('-') + note->NFe.protNFe.xMotivo + kCrLf;
    }
    if (!unconfirmed.isEmpty())
        Msg = QStringLiteral("Nota(s) não confirmadas:") + kCrLf + unconfirmed;
    // AccessKey, Protocol and cStat report the first protocol of the answer.
    if (protocols.Count() > 0) {
        AccessKey = protocols[0].chDFe;
        Protocol = protocols[0].nProt;
        cStat = protocols[0].cStat;
    }
    return anyConfirmed;
}

QString TNFeRetRecepcao::BuildLogMessage()
{
    const TRetConsReciDFe& a = *ReceiptResponse;
    return ReceiptLog() + QStringLiteral("cMsg: %1 \r\nxMsg: %2 \r\n").arg(QString::number(a.cMsg), a.xMsg);
}

QString TNFeRetRecepcao::BuildFilePrefix() { return Receipt.trimmed(); }

// ------------------------------------------------------------------ TNFeRecibo

TNFeRecibo::TNFeRecibo(TZERuNFe& owner) : TNFeReceiptService(owner)
{
    TNFeRecibo::Clear();
}

void TNFeRecibo::Clear()
{
    TNFeReceiptService::Clear();
    // The receipt query asks once, without polling, and succeeds on 104.
    Status = TNFeStatus::ReceiptQuery;
    ReceiptResponse = std::make_unique<TRetConsReciDFe>(QStringLiteral("NFe"));
}

bool TNFeRecibo::TratarResposta() { return ReadReceiptAnswer() == 104; }

QString TNFeRecibo::BuildLogMessage() { return ReceiptLog(); }
