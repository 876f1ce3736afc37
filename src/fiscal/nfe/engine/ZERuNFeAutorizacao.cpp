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

const QString kCrLf = QStringLiteral("\r\n");

QString versionText(double number) { return QString::number(number, 'f', 2); }

} // namespace

// ------------------------------------------------------------------ shared steps

QString TNFeWebService::LookupState(int ufCode) const
{
    switch (NFeConfig().Geral().FormaEmissao) {
    case TfisTipoEmissao::teSVCAN: return QStringLiteral("SVC-AN");
    case TfisTipoEmissao::teSVCRS: return QStringLiteral("SVC-RS");
    default: return IbgeUFCodeToAbbrev(ufCode);
    }
}

TfisVersaoDF TNFeWebService::FirstNoteVersion() const
{
    if (Notes().Count() == 0)
        return NFeConfig().Geral().VersaoDF;
    bool ok = false;
    return NumberToVersion(ok, Notes().GetNote(0).NFe.infNFe.GetVersionNumber());
}

void TNFeWebService::DefineBatchUrl(TfisVersaoDF documentVersion, TServiceLayoutNFe authorizationLayout,
                                    TServiceLayoutNFe olderLayout, int& cUF, TfisTipoAmbiente& tpAmb)
{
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
    ServiceVersion.clear();
    URL.clear();
    Service.clear();
    SoapAction.clear();
    Layout = TZERuNFe::UsesAuthorizationLayout(documentVersion, model, cUF) ? authorizationLayout : olderLayout;
    double version = VersionToNumber(documentVersion);
    nfe_.ReadServiceParams(ModelToName(model), LookupState(cUF), tpAmb, LayoutToServiceName(Layout), version, URL,
                           Service, SoapAction);
    ServiceVersion = versionText(version);
}

void TNFeWebService::CheckDigest(const NotaFiscal& note, const QString& digVal, bool ignoreCase) const
{
    if (!NFeConfig().Geral().ValidarDigest || digVal.isEmpty())
        return;
    const QString own = note.NFe.Signature.DigestValue;
    if (ignoreCase && own.isEmpty())
        return;
    if (QString::compare(digVal, own, ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive) != 0)
        throw EZERuNFeException(QStringLiteral("DigestValue do documento ") + note.GetKeyDigits()
                                + QStringLiteral(" não confere."));
}

void TNFeWebService::AttachProtocol(NotaFiscal& note, const TProcNFe& protocol, const QString& protocolXml)
{
    CheckDigest(note, protocol.digVal, false);
    TProcNFe& target = note.NFe.protNFe;
    target.tpAmb = protocol.tpAmb;
    target.verAplic = protocol.verAplic;
    target.chNFe = protocol.chNFe;
    target.dhRecbto = protocol.dhRecbto;
    target.nProt = protocol.nProt;
    target.digVal = protocol.digVal;
    target.cStat = protocol.cStat;
    target.xMotivo = protocol.xMotivo;
    target.cMsg = protocol.cMsg;
    target.xMsg = protocol.xMsg;
    // A rejected note keeps its signed XML.
    if (!TZERuNFe::IsProcessedStatus(protocol.cStat))
        return;

    TProcNFe proc;
    ApplyWriterOptions(proc.Gerador);
    proc.NFeXml = RemoveXmlDeclaration(note.SignedXml());
    proc.ProtocolXml = protocolXml;
    proc.LayoutVersion = ServiceVersion;
    proc.BuildXml();
    note.SetDocumentXml(proc.Gerador.ArquivoFormatoXML);

    TArquivosConfNFe& files = NFeConfig().Arquivos();
    if (!files.Salvar || (files.SalvarApenasNFeProcessadas && !note.IsProcessed()))
        return;
    bool savedAsDefault = false;
    if (!note.XmlFileName.isEmpty() && QFile::exists(note.XmlFileName)) {
        nfe_.SaveXmlFile(note.XmlFileName, note.DocumentXml(), true);
        savedAsDefault = QFileInfo(note.XmlFileName) == QFileInfo(note.FullFileName());
    }
    if (!savedAsDefault)
        note.SaveXml();
}

void TNFeWebService::DefineReceiptService(TServiceLayoutNFe layout, TfisVersaoDF documentVersion)
{
    const QString base = GetUrlWsd();
    if (layout != TServiceLayoutNFe::LayNfeRetAutorizacao) {
        Service = base + QStringLiteral("NfeRetRecepcao2");
        SoapAction = Service;
    } else if (documentVersion < TfisVersaoDF::ve400) {
        Service = base + QStringLiteral("NfeRetAutorizacao");
        SoapAction = Service;
    } else {
        if (Service.isEmpty())
            Service = base + QStringLiteral("NFeRetAutorizacao4");
        if (SoapAction.isEmpty())
            SoapAction = Service + QStringLiteral("/nfeRetAutorizacaoLote");
    }
}

QString TNFeWebService::ReceiptRequest(const QString& receipt)
{
    TConsReciDFe message(ServiceVersion, QStringLiteral("NFe"), XmlAttr(QStringLiteral("xmlns"), NFeNamespace()));
    ApplyWriterOptions(message.Gerador);
    message.tpAmb = NFeConfig().WebServices().Ambiente;
    message.nRec = receipt;
    message.BuildXml();
    return message.Gerador.ArquivoFormatoXML;
}

const QString& TNFeWebService::SavedHeaderElement() const { return savedHeaderElement_; }

// ------------------------------------------------------------------ TNFeRecepcao

TNFeRecepcao::TNFeRecepcao(TZERuNFe& owner) : TNFeWebService(owner)
{
    TNFeRecepcao::Clear();
}

void TNFeRecepcao::Clear()
{
    TNFeWebService::Clear();
    Status = TNFeStatus::BatchSend;
    Layout = TServiceLayoutNFe::LayNfeRecepcao;
    RequestFileSuffix = QStringLiteral("env-lot");
    ResponseFileSuffix = QStringLiteral("rec");
    versao.clear();
    tMed = 0;
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    Receipt.clear();
    dhRecbto = QDateTime();
    Protocol.clear();
    tpAmb = NFeConfig().WebServices().Ambiente;
    cUF = NFeConfig().WebServices().UFCodigo();
    SyncResponse = std::make_unique<TRetConsSitNFe>();
    AsyncResponse = std::make_unique<TretEnvNFe>();
}

void TNFeRecepcao::InitializeService()
{
    const int count = Notes().Count();
    if (NFeConfig().Geral().ModeloDF() == TfisModeloDF::moNFCe) {
        Synchronous = true;
        if (count > 1)
            RaiseServiceError(QStringLiteral("ERRO: Conjunto de NFC-e transmitidas (máximo de 1 NFC-e) excedido. Quantidade atual: ")
                              + QString::number(count));
    } else if (count > 50) {
        RaiseServiceError(QStringLiteral("ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: ")
                          + QString::number(count));
    }
    DocumentVersion = FirstNoteVersion();
    TNFeWebService::InitializeService();
    HeaderElement = DocumentVersion < TfisVersaoDF::ve400 ? SavedHeaderElement() : QString();
}

void TNFeRecepcao::DefinirURL()
{
    DefineBatchUrl(DocumentVersion, TServiceLayoutNFe::LayNfeAutorizacao, TServiceLayoutNFe::LayNfeRecepcao, cUF, tpAmb);
}

void TNFeRecepcao::DefinirServicoEAction()
{
    const QString base = GetUrlWsd();
    if (Layout != TServiceLayoutNFe::LayNfeAutorizacao) {
        Service = base + QStringLiteral("NfeRecepcao2");
        SoapAction = Service;
    } else if (DocumentVersion < TfisVersaoDF::ve400) {
        Service = base + QStringLiteral("NfeAutorizacao");
        SoapAction = Service;
    } else {
        if (Service.isEmpty())
            Service = base + QStringLiteral("NFeAutorizacao4");
        if (SoapAction.isEmpty())
            SoapAction = Service + QStringLiteral("/nfeAutorizacaoLote");
    }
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
    if (Layout == TServiceLayoutNFe::LayNfeAutorizacao || NFeConfig().Geral().ModeloDF() == TfisModeloDF::moNFCe
        || DocumentVersion >= TfisVersaoDF::ve310)
        indSinc = QStringLiteral("<indSinc>") + (Synchronous ? QLatin1Char('1') : QLatin1Char('0')) + QStringLiteral("</indSinc>");

    QString notes;
    for (auto& note : Notes()) {
        const QString signedXml = note->GetSignedXml();
        const qsizetype start = signedXml.indexOf(QLatin1String("<NFe"));
        const qsizetype end = start < 0 ? -1 : signedXml.indexOf(QLatin1String("</NFe>"), start);
        if (start >= 0 && end > start)
            notes += signedXml.mid(start, end - start) + QStringLiteral("</NFe>");
    }
    DataMsg = QStringLiteral("<enviNFe xmlns=\"") + NFeNamespace() + QStringLiteral("\" versao=\"") + ServiceVersion
        + QStringLiteral("\"><idLote>") + Batch + QStringLiteral("</idLote>") + indSinc + notes + QStringLiteral("</enviNFe>");
    if (Zipped)
        DataMsg = QString::fromLatin1(zedmar::gzipCompress((Utf8XmlDeclaration() + DataMsg).toUtf8()).toBase64());
    if (DataMsg.size() > 512000)
        RaiseServiceError(QStringLiteral("Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: ")
                          + QString::number(DataMsg.size() / 1024) + QStringLiteral(" Kbytes"));
    Receipt.clear();
}

void TNFeRecepcao::DefineIntegradorData()
{
    TNFeWebService::DefineIntegradorData();
    TZERuIntegrador* integrador = NFeOwner().Integrador();
    if (!integrador)
        return;
    if (Notes().Count() > 0) {
        const TNFe& first = Notes().GetNote(0).NFe;
        integrador->SetParameter(QStringLiteral("versaoDados"), versionText(first.infNFe.GetVersionNumber()));
        integrador->SetParameter(QStringLiteral("NumeroNFCe"), OnlyDigits(first.infNFe.ID));
        integrador->SetParameter(QStringLiteral("DataHoraNFCeGerado"), first.ide.dEmi.toString(QStringLiteral("yyyyMMddHHmmss")));
        integrador->SetParameter(QStringLiteral("ValorNFCe"), QString::number(first.total.ICMSTot.vNF.toDouble(), 'f', 2));
    }
    integrador->SetMethodName(QStringLiteral("NfeAutorizacaoLote12"),
                              NFeConfig().WebServices().Ambiente == TfisTipoAmbiente::taHomologacao);
}

bool TNFeRecepcao::readsAsynchronous() const
{
    return !Synchronous
        || (NFeConfig().Geral().ModeloDF() == TfisModeloDF::moNFe && DocumentVersion < TfisVersaoDF::ve310);
}

bool TNFeRecepcao::TratarResposta()
{
    ResultXml = FirstElementContent(RawResponse, {QStringLiteral("nfeAutorizacaoLoteResult"), QStringLiteral("nfeAutorizacaoResult"),
                                                  QStringLiteral("nfeAutorizacaoLoteZipResult"), QStringLiteral("nfeResultMsg"),
                                                  QStringLiteral("nfeResultMsgZip"), QStringLiteral("nfeRecepcaoLote2Result")});
    CheckEmptyResponse();

    if (readsAsynchronous()) {
        TretEnvNFe& answer = *AsyncResponse;
        answer.Leitor.Arquivo = DecodeAnswerEntities(ResultXml);
        answer.ReadXml();
        versao = answer.versao;
        tpAmb = answer.tpAmb;
        verAplic = answer.verAplic;
        cStat = answer.cStat;
        xMotivo = answer.xMotivo;
        cUF = answer.cUF;
        dhRecbto = answer.infRec.dhRecbto;
        tMed = answer.infRec.tMed;
        Msg = xMotivo;
        Receipt = answer.infRec.nRec;
        return cStat == 103;
    }

    // The synchronous answer holds what a protocol query answer holds.
    QString text = ResultXml;
    static const QRegularExpression sent(QStringLiteral("retEnviNFe"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression receipt(QStringLiteral("retConsReciNFe"), QRegularExpression::CaseInsensitiveOption);
    text.replace(text.contains(sent) ? sent : receipt, QStringLiteral("retConsSitNFe"));
    TRetConsSitNFe& answer = *SyncResponse;
    answer.Leitor.Arquivo = DecodeAnswerEntities(text);
    answer.ReadXml();
    versao = answer.versao;
    tpAmb = answer.tpAmb;
    verAplic = answer.verAplic;
    Receipt = answer.nRec;
    cUF = answer.cUF;
    cStat = answer.protNFe.cStat > 0 ? answer.protNFe.cStat : answer.cStat;
    xMotivo = !answer.protNFe.xMotivo.isEmpty() ? answer.protNFe.xMotivo : answer.xMotivo;
    Msg = xMotivo;
    const bool result = answer.cStat == 104 && TZERuNFe::IsProcessedStatus(answer.protNFe.cStat);
    if (!result)
        return false;

    Protocol = answer.protNFe.nProt;
    const QString key = OnlyDigits(answer.protNFe.chNFe);
    for (auto& note : Notes()) {
        if (note->GetKeyDigits() != key)
            continue;
        TProcNFe protocol;
        protocol.tpAmb = answer.tpAmb;
        protocol.verAplic = answer.verAplic;
        protocol.chNFe = answer.protNFe.chNFe;
        protocol.dhRecbto = answer.protNFe.dhRecbto;
        protocol.nProt = answer.protNFe.nProt;
        protocol.digVal = answer.protNFe.digVal;
        protocol.cStat = answer.protNFe.cStat;
        protocol.xMotivo = answer.protNFe.xMotivo;
        protocol.cMsg = answer.protNFe.cMsg;
        protocol.xMsg = answer.protNFe.xMsg;
        AttachProtocol(*note, protocol, answer.XMLprotNFe);
        break;
    }
    return true;
}

QString TNFeRecepcao::BuildLogMessage()
{
    const QString uf = IbgeUFCodeToAbbrev(cUF);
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
    if (!Synchronous)
        return Batch.trimmed();
    if (!Receipt.trimmed().isEmpty()) {
        ResponseFileSuffix = QStringLiteral("pro-rec");
        return Receipt.trimmed();
    }
    ResponseFileSuffix = QStringLiteral("pro-lot");
    return Batch.trimmed();
}

// ------------------------------------------------------------------ TNFeRetRecepcao

TNFeRetRecepcao::TNFeRetRecepcao(TZERuNFe& owner) : TNFeWebService(owner)
{
    Sleep = [](unsigned ms) { QThread::msleep(ms); };
    TNFeRetRecepcao::Clear();
}

void TNFeRetRecepcao::Clear()
{
    TNFeWebService::Clear();
    Status = TNFeStatus::ReceiptPoll;
    Layout = TServiceLayoutNFe::LayNfeRetRecepcao;
    RequestFileSuffix = QStringLiteral("ped-rec");
    ResponseFileSuffix = QStringLiteral("pro-rec");
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    versao.clear();
    xMsg.clear();
    cMsg = 0;
    tpAmb = NFeConfig().WebServices().Ambiente;
    cUF = NFeConfig().WebServices().UFCodigo();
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
    return cStat == 104 && ProcessReceipt();
}

void TNFeRetRecepcao::InitializeService()
{
    DocumentVersion = FirstNoteVersion();
    TNFeWebService::InitializeService();
    HeaderElement = DocumentVersion < TfisVersaoDF::ve400 ? SavedHeaderElement() : QString();
}

void TNFeRetRecepcao::FinalizeService() { RestoreTransport(); }

void TNFeRetRecepcao::DefinirURL()
{
    DefineBatchUrl(DocumentVersion, TServiceLayoutNFe::LayNfeRetAutorizacao, TServiceLayoutNFe::LayNfeRetRecepcao, cUF,
                   tpAmb);
}

void TNFeRetRecepcao::DefinirServicoEAction() { DefineReceiptService(Layout, DocumentVersion); }

void TNFeRetRecepcao::DefinirDadosMsg() { DataMsg = ReceiptRequest(Receipt); }

void TNFeRetRecepcao::DefineIntegradorData()
{
    TNFeWebService::DefineIntegradorData();
    if (TZERuIntegrador* integrador = NFeOwner().Integrador()) {
        integrador->SetParameter(QStringLiteral("versaoDados"), VersionToStr(NFeConfig().Geral().VersaoDF));
        integrador->SetMethodName(QStringLiteral("NfeRetAutorizacaoLote12"),
                                  NFeConfig().WebServices().Ambiente == TfisTipoAmbiente::taHomologacao);
    }
}

namespace {

const QStringList& receiptResultElements()
{
    static const QStringList names{QStringLiteral("nfeRetAutorizacaoResult"), QStringLiteral("nfeRetAutorizacaoLoteResult"),
                                   QStringLiteral("nfeResultMsg"), QStringLiteral("nfeRetRecepcao2Result")};
    return names;
}

} // namespace

bool TNFeRetRecepcao::TratarResposta()
{
    ResultXml = FirstElementContent(RawResponse, receiptResultElements());
    CheckEmptyResponse();
    TRetConsReciDFe& answer = *ReceiptResponse;
    answer.Leitor.Arquivo = DecodeAnswerEntities(ResultXml);
    answer.ReadXml();
    versao = answer.versao;
    tpAmb = answer.tpAmb;
    verAplic = answer.verAplic;
    cStat = answer.cStat;
    cUF = answer.cUF;
    xMotivo = answer.xMotivo;
    cMsg = answer.cMsg;
    xMsg = answer.xMsg;
    Msg = xMotivo;
    return cStat == 105;
}

bool TNFeRetRecepcao::ProcessReceipt()
{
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
    return QStringLiteral("Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nRecibo: %4 \r\nStatus Código: %5 \r\n"
                          "Status Descrição: %6 \r\nUF: %7 \r\ncMsg: %8 \r\nxMsg: %9 \r\n")
        .arg(a.versao, EnvironmentToStr(a.tpAmb), a.verAplic, a.nRec, QString::number(a.cStat), a.xMotivo,
             IbgeUFCodeToAbbrev(a.cUF), QString::number(a.cMsg), a.xMsg);
}

QString TNFeRetRecepcao::BuildFilePrefix() { return Receipt.trimmed(); }

// ------------------------------------------------------------------ TNFeRecibo

TNFeRecibo::TNFeRecibo(TZERuNFe& owner) : TNFeWebService(owner)
{
    TNFeRecibo::Clear();
}

void TNFeRecibo::Clear()
{
    TNFeWebService::Clear();
    Status = TNFeStatus::ReceiptQuery;
    Layout = TServiceLayoutNFe::LayNfeRetRecepcao;
    RequestFileSuffix = QStringLiteral("ped-rec");
    ResponseFileSuffix = QStringLiteral("pro-rec");
    versao.clear();
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    cMsg = 0;
    xMsg.clear();
    tpAmb = NFeConfig().WebServices().Ambiente;
    cUF = NFeConfig().WebServices().UFCodigo();
    ReceiptResponse = std::make_unique<TRetConsReciDFe>(QStringLiteral("NFe"));
}

void TNFeRecibo::InitializeService()
{
    DocumentVersion = FirstNoteVersion();
    TNFeWebService::InitializeService();
    HeaderElement = DocumentVersion < TfisVersaoDF::ve400 ? SavedHeaderElement() : QString();
}

void TNFeRecibo::DefinirURL()
{
    DefineBatchUrl(DocumentVersion, TServiceLayoutNFe::LayNfeRetAutorizacao, TServiceLayoutNFe::LayNfeRetRecepcao, cUF,
                   tpAmb);
}

void TNFeRecibo::DefinirServicoEAction() { DefineReceiptService(Layout, DocumentVersion); }

void TNFeRecibo::DefinirDadosMsg() { DataMsg = ReceiptRequest(Receipt); }

void TNFeRecibo::DefineIntegradorData()
{
    TNFeWebService::DefineIntegradorData();
    if (TZERuIntegrador* integrador = NFeOwner().Integrador()) {
        integrador->SetParameter(QStringLiteral("versaoDados"), VersionToStr(NFeConfig().Geral().VersaoDF));
        integrador->SetMethodName(QStringLiteral("NfeRetAutorizacaoLote12"),
                                  NFeConfig().WebServices().Ambiente == TfisTipoAmbiente::taHomologacao);
    }
}

bool TNFeRecibo::TratarResposta()
{
    ResultXml = FirstElementContent(RawResponse, receiptResultElements());
    CheckEmptyResponse();
    TRetConsReciDFe& answer = *ReceiptResponse;
    answer.Leitor.Arquivo = DecodeAnswerEntities(ResultXml);
    answer.ReadXml();
    versao = answer.versao;
    tpAmb = answer.tpAmb;
    verAplic = answer.verAplic;
    cStat = answer.cStat;
    xMotivo = answer.xMotivo;
    cUF = answer.cUF;
    xMsg = answer.xMsg;
    cMsg = answer.cMsg;
    Msg = xMotivo;
    return cStat == 104;
}

QString TNFeRecibo::BuildLogMessage()
{
    const TRetConsReciDFe& a = *ReceiptResponse;
    return QStringLiteral("Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nRecibo: %4 \r\nStatus Código: %5 \r\n"
                          "Status Descrição: %6 \r\nUF: %7 \r\n")
        .arg(a.versao, EnvironmentToStr(a.tpAmb), a.verAplic, a.nRec, QString::number(a.cStat), a.xMotivo,
             IbgeUFCodeToAbbrev(a.cUF));
}
