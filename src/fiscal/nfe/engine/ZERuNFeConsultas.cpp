// Protocol query, number-range voiding and taxpayer registry query.

#include "fiscal/nfe/engine/ZERuNFeWebServices.h"

#include "fiscal/nfe/engine/ZERuDFeXmlUtil.h"
#include "fiscal/nfe/engine/ZERuIntegrador.h"
#include "fiscal/nfe/engine/fisInutNFe.h"
#include "fiscal/nfe/model/fisAuxiliar.h"
#include "platform/core/Clock.h"

#include <QFile>
#include <QFileInfo>

namespace {

} // namespace

// ------------------------------------------------------------------ TNFeConsulta

TNFeConsulta::TNFeConsulta(TZERuNFe& owner) : TNFeWebService(owner)
{
    // The qualified call runs this class's own Clear, so a new query starts in the same empty
    // state that a later reset gives it.
    TNFeConsulta::Clear();
}

void TNFeConsulta::Clear()
{
    // Sets this service's status, layout and the "ped-sit"/"sit" pair handed to the base class,
    // then resets the answer fields to the configured environment and state.
    ClearFor(TNFeStatus::ProtocolQuery, TServiceLayoutNFe::LayNfeConsulta, "ped-sit", "sit");
    ClearAnswer(NFeConfig().WebServices().Ambiente, NFeConfig().WebServices().UFCodigo());
    Protocol.clear();
    dhRecbto = QDateTime();
    NFeDFeXml.clear();
    // New objects on every reset, so no protocol, cancellation or event of an earlier answer can
    // leak into the next query.
    protNFe = std::make_unique<TProcNFe>();
    retCancNFe = std::make_unique<TRetCancNFe>();
    procEventoNFe = std::make_unique<TRetEventoNFeCollection>();
}

void TNFeConsulta::SetAccessKey(const QString& key)
{
    // The raw text is compared with the stored digits, so only a key given as plain digits equal
    // to the current one skips validation.
    if (key == accessKey_)
        return;
    // Punctuation and spaces are dropped before the check, so a formatted key is accepted when its
    // digits are valid and the stored key is always digits only; on failure the exception leaves
    // the previous key in place.
    const QString digits = OnlyDigits(key);
    if (!IsValidAccessKey(digits))
        throw EZERuNFeException(QStringLiteral("Chave \"") + key + QStringLiteral("\" inválida."));
    accessKey_ = digits;
}

void TNFeConsulta::DefinirURL()
{
    bool ok = false;
    // The state comes from the first two digits of the key; a key too short or not numeric there
    // gives 0, which is then passed to LookupState.
    cUF = accessKey_.left(2).toInt(&ok);
    if (!ok)
        cUF = 0;
    // The environment of the first loaded note wins over the configured one, so a note issued in
    // another environment is queried there.
    tpAmb = Notes().Count() > 0 ? Notes().GetNote(0).NFe.ide.tpAmb : NFeConfig().WebServices().Ambiente;
    LookupService(ModelToName(ModelFromKey(accessKey_)), LookupState(cUF), tpAmb, NFeConfig().Geral().VersaoDF);
}

void TNFeConsulta::DefinirServicoEAction()
{
    // Version 4.00 uses fixed service and action names; earlier versions choose the service name
    // by whether the Bahia 3.10 case applies.
    if (NFeConfig().Geral().VersaoDF == TfisVersaoDF::ve400)
        DefaultServiceAndAction(QStringLiteral("NFeConsultaProtocolo4"), QStringLiteral("/nfeConsultaNF"));
    else
        SetServiceAndAction(BahiaAt310() ? QStringLiteral("NfeConsulta") : QStringLiteral("NfeConsulta2"));
}

void TNFeConsulta::DefinirDadosMsg()
{
    TConsSitNFe message;
    ApplyWriterOptions(message.Gerador);
    message.tpAmb = tpAmb;
    message.chNFe = accessKey_;
    message.versao = ServiceVersion;
    message.BuildXml();
    DataMsg = message.Gerador.ArquivoFormatoXML;
}

void TNFeConsulta::DefineIntegradorData()
{
    // Base data is filled first so the method set next replaces the base one.
    TNFeWebService::DefineIntegradorData();
    SetIntegradorMethod(QStringLiteral("NfeConsulta2Soap12"));
}

// Uses cUF as DefinirURL derived it from the key.
QString TNFeConsulta::BuildUfSoap() { return QStringLiteral("<cUF>") + QString::number(cUF) + QStringLiteral("</cUF>"); }

QString TNFeConsulta::BuildFilePrefix() { return accessKey_.trimmed(); }

namespace {

// Copies field by field; each retEvento entry is appended with New, so entries already in the
// target stay and the caller passes a freshly created event.
void copyEvent(const TRetEventoNFe& from, TRetEventoNFe& to)
{
    to.idLote = from.idLote;
    to.tpAmb = from.tpAmb;
    to.verAplic = from.verAplic;
    to.cOrgao = from.cOrgao;
    to.cStat = from.cStat;
    to.xMotivo = from.xMotivo;
    to.XML = from.XML;
    TInfEvento& e = to.InfEvento;
    const TInfEvento& s = from.InfEvento;
    e.Id = s.Id;
    e.tpAmb = s.tpAmb;
    e.CNPJ = s.CNPJ;
    e.chNFe = s.chNFe;
    e.dhEvento = s.dhEvento;
    e.tpEvento = s.tpEvento;
    e.nSeqEvento = s.nSeqEvento;
    e.versaoEvento = s.versaoEvento;
    e.detEvento.xCorrecao = s.detEvento.xCorrecao;
    e.detEvento.SetCondUso(s.detEvento.xCondUso());
    e.detEvento.nProt = s.detEvento.nProt;
    e.detEvento.xJust = s.detEvento.xJust;
    for (const auto& r : from.retEvento) {
        TRetInfEvento& t = to.retEvento.New().RetInfEvento;
        const TRetInfEvento& a = r->RetInfEvento;
        t.Id = a.Id;
        t.tpAmb = a.tpAmb;
        t.verAplic = a.verAplic;
        t.cOrgao = a.cOrgao;
        t.cStat = a.cStat;
        t.xMotivo = a.xMotivo;
        t.chNFe = a.chNFe;
        t.tpEvento = a.tpEvento;
        t.xEvento = a.xEvento;
        t.nSeqEvento = a.nSeqEvento;
        t.CNPJDest = a.CNPJDest;
        t.emailDest = a.emailDest;
        t.dhRegEvento = a.dhRegEvento;
        t.nProt = a.nProt;
        t.XML = a.XML;
    }
}

void copyProtocol(const TProcNFe& from, TProcNFe& to)
{
    // Shared protocol fields come from the base helper; the layout version and the three file
    // paths are copied here as well.
    TNFeWebService::CopyProtocolFields(from, to);
    to.LayoutVersion = from.LayoutVersion;
    to.NFeFilePath = from.NFeFilePath;
    to.ReceiptResponseFilePath = from.ReceiptResponseFilePath;
    to.StatusResponseFilePath = from.StatusResponseFilePath;
}

// The text of the answer's events: from the first procEventoNFe to the end of the answer.
QString eventsText(const QString& result)
{
    const qsizetype start = result.indexOf(QLatin1String("<procEventoNFe"));
    if (start < 0)
        return {};
    // Without a closing retConsSitNFe tag the events run to the end of the text.
    const qsizetype end = result.indexOf(QLatin1String("</retConsSitNFe"), start);
    return end < 0 ? result.mid(start) : result.mid(start, end - start);
}

QString innerOf(const QString& element, const QString& tag)
{
    // Finds the first "<tag", then the '>' that ends it, and the last "</tag"; for `<a
    // x="1">b</a>` and tag "a", open is 8 and close is 10, giving "b". A missing or misordered tag
    // gives an empty string.
    const qsizetype open = element.indexOf(QLatin1Char('>'), element.indexOf(QLatin1Char('<') + tag));
    const qsizetype close = element.lastIndexOf(QStringLiteral("</") + tag);
    return open >= 0 && close > open ? element.mid(open + 1, close - open - 1) : QString();
}

} // namespace

bool TNFeConsulta::TratarResposta()
{
    TRetConsSitNFe answer;
    // The three names cover the result elements of the different service versions.
    answer.Leitor.Arquivo = TakeResult({QStringLiteral("NfeConsultaNF2Result"), QStringLiteral("NfeConsultaNFResult"),
                                        QStringLiteral("nfeResultMsg")});
    answer.ReadXml();
    // TakeAnswer fills the shared answer fields, so Msg defaults to the general reason until a
    // more specific protocol replaces it.
    TakeAnswer(answer);
    Msg = xMotivo;
    bool protocolFound = false;

    // A cancellation answer sets the protocol, receipt time and message first and marks the
    // protocol as found.
    if (answer.retCancNFe.cStat > 0) {
        *retCancNFe = answer.retCancNFe;
        Protocol = answer.retCancNFe.nProt;
        dhRecbto = answer.retCancNFe.dhRecbto;
        Msg = answer.xMotivo;
        protocolFound = true;
    }
    // The authorization protocol is copied even when empty, replacing whatever the previous query
    // left.
    copyProtocol(answer.protNFe, *protNFe);

    // The event collection is replaced only when the answer carries events; otherwise the empty
    // one from Clear remains.
    if (answer.procEventoNFe && answer.procEventoNFe->Count() > 0) {
        procEventoNFe = std::make_unique<TRetEventoNFeCollection>();
        for (const auto& item : *answer.procEventoNFe) {
            copyEvent(item->RetEventoNFe, procEventoNFe->New().RetEventoNFe);
            for (const auto& r : item->RetEventoNFe.retEvento) {
                const QString code = EventTypeToCode(r->RetInfEvento.tpEvento);
                // Only events with code 110111 or 110112 take over the protocol; when several
                // match, the last in answer order wins.
                if (code != QLatin1String("110111") && code != QLatin1String("110112"))
                    continue;
                protocolFound = true;
                Protocol = r->RetInfEvento.nProt;
                dhRecbto = r->RetInfEvento.dhRegEvento;
                Msg = r->RetInfEvento.xMotivo;
            }
        }
    }
    // The authorization protocol is used only when neither the cancellation block nor a matching
    // event supplied one.
    if (!protocolFound && !answer.protNFe.nProt.isEmpty()) {
        Protocol = answer.protNFe.nProt;
        dhRecbto = answer.protNFe.dhRecbto;
        Msg = answer.protNFe.xMotivo;
    }

    // Only a processed or cancelled status lets the method go on; any other status returns false
    // and stores nothing.
    const bool result = TZERuNFe::IsProcessedStatus(cStat) || TZERuNFe::IsCancelledStatus(cStat);
    if (!result)
        return false;

    const TArquivosConfNFe& files = NFeConfig().Arquivos();
    const QString events = eventsText(ResultXml);
    // With no notes loaded, only the events can be saved, and only when extraction and saving are
    // both on.
    if (Notes().Count() == 0) {
        if (ExtractEvents && files.Salvar && !events.isEmpty())
            SaveEvents(events);
        return result;
    }
    NotaFiscal* note = nullptr;
    // The target note is the one whose key digits match the queried key; if none does, the method
    // returns true without touching any note.
    for (auto& candidate : Notes())
        if (candidate->GetKeyDigits() == accessKey_) {
            note = candidate.get();
            break;
        }
    if (!note)
        return result;

    const bool cancelled = TZERuNFe::IsCancelledStatus(cStat);
    const bool updateCancelled = NFeConfig().Geral().AtualizarXMLCancelado;
    // Example: a cancelled answer with protocol XML and AtualizarXMLCancelado off sets update to
    // false, but a processed status inside protNFe turns it back to true below.
    bool update = !answer.XMLprotNFe.isEmpty();
    if (update && cancelled && !updateCancelled)
        update = false;
    if (!update && TZERuNFe::IsProcessedStatus(answer.protNFe.cStat))
        update = true;

    CheckDigest(*note, answer.protNFe.digVal, true);
    TProcNFe& target = note->NFe.protNFe;
    // The status is written to the note whether or not its XML is rebuilt.
    target.cStat = cStat;
    if (update) {
        // For a cancelled note the protocol is rebuilt from this query's own fields, so Protocol
        // may be the cancellation event's number, and the note regenerates its XML.
        if (cancelled && updateCancelled) {
            target.tpAmb = tpAmb;
            target.verAplic = verAplic;
            target.chNFe = accessKey_;
            target.cStat = cStat;
            target.xMotivo = xMotivo;
            target.dhRecbto = dhRecbto;
            target.nProt = Protocol;
            target.digVal = protNFe->digVal;
            target.LayoutVersion = protNFe->LayoutVersion;
            note->BuildXml();
        } else {
            copyProtocol(answer.protNFe, target);
            TProcNFe proc;
            ApplyWriterOptions(proc.Gerador);
            proc.NFeXml = RemoveXmlDeclaration(note->DocumentXml());
            // Single quotes in the answer's protocol XML become double quotes before it is placed
            // inside the processed document.
            proc.ProtocolXml = QString(answer.XMLprotNFe).replace(QLatin1Char('\''), QLatin1Char('"'));
            // An answer without a layout version falls back to the service version.
            proc.LayoutVersion = answer.protNFe.LayoutVersion.isEmpty() ? ServiceVersion : answer.protNFe.LayoutVersion;
            proc.BuildXml();
            note->SetDocumentXml(proc.Gerador.ArquivoFormatoXML);
        }
    }

    // The combined document is built only when the answer has events; it joins the content of the
    // note's nfeProc with the events under one root.
    NFeDFeXml.clear();
    if (!events.isEmpty()) {
        const QString version = XmlAttr(QStringLiteral("versao"), versao);
        NFeDFeXml = Utf8XmlDeclaration() + QStringLiteral("<NFeDFe><procNFe ") + version + QLatin1Char('>')
                    + innerOf(note->DocumentXml(), QStringLiteral("nfeProc")) + QStringLiteral("</procNFe><procEventoNFe ") + version
                    + QLatin1Char('>') + events + QStringLiteral("</procEventoNFe></NFeDFe>");
    }

    // Files are written only when saving is on and the note was updated.
    if (files.Salvar && update) {
        TArquivosConfNFe& conf = NFeConfig().Arquivos();
        // The folder date is the note's emission date when the configuration asks for it,
        // otherwise the current time.
        const QDateTime date = conf.EmissaoPathNFe ? note->NFe.ide.dEmi : zedmar::Clock::now();
        const QString folder = PathWithDelim(conf.GetNFePath(note->NFe.Emit.CNPJCPF, note->NFe.Emit.IE, note->NFe.ide.mod, date));
        if (!NFeDFeXml.isEmpty())
            NFeOwner().SaveXmlFile(folder + accessKey_ + QStringLiteral("-NFeDFe.xml"), NFeDFeXml, false);
        bool savedAsDefault = false;
        // An existing file of the note is overwritten in place; savedAsDefault avoids writing it a
        // second time when that file is already the default path.
        if (!note->XmlFileName.isEmpty() && QFile::exists(note->XmlFileName)) {
            NFeOwner().SaveXmlFile(note->XmlFileName, note->DocumentXml(), true);
            savedAsDefault = QFileInfo(note->XmlFileName) == QFileInfo(note->FullFileName());
        }
        if (!savedAsDefault)
            note->SaveXml();
        if (ExtractEvents && !events.isEmpty())
            SaveEvents(events);
    }
    return result;
}

void TNFeConsulta::SaveEvents(QString events)
{
    static const QString open = QStringLiteral("<procEventoNFe");
    static const QString close = QStringLiteral("</procEventoNFe>");
    // The text is a copy; each pass cuts off the first complete procEventoNFe, and the loop stops
    // at the first incomplete one.
    while (!events.isEmpty()) {
        const qsizetype start = events.indexOf(open);
        const qsizetype end = start < 0 ? -1 : events.indexOf(close, start);
        if (start < 0 || end < 0)
            break;
        // Example: with start 10 and end 90, the piece spans 10 to 106 and everything up to 106 is
        // removed from the copy.
        const QString piece = events.mid(start, end + close.size() - start);
        events.remove(0, end + close.size());

        // Each event is rewrapped with this service's version and namespace, so the saved file
        // does not depend on the attributes present in the answer.
        const QString wrapped = QStringLiteral("<procEventoNFe ") + XmlAttr(QStringLiteral("versao"), versao) + QLatin1Char(' ')
                                + XmlAttr(QStringLiteral("xmlns"), NFeNamespace()) + QLatin1Char('>') + innerOf(piece, QStringLiteral("procEventoNFe"))
                                + close;
        // The name comes from the answer: only the digits of its Id (event code, key and
        // sequence) may become a file name.
        QString stem;
        const qsizetype id = piece.indexOf(QLatin1String("Id="));
        // The offset 6 skips "Id=" and three more characters; the 52 characters taken are then
        // reduced to digits.
        if (id >= 0)
            stem = OnlyDigits(piece.mid(id + 6, 52));
        if (stem.isEmpty())
            stem = zedmar::Clock::now().toString(QStringLiteral("yyyyMMddHHmmss"));

        TLeitor leitor;
        leitor.Arquivo = piece;
        leitor.Grupo = piece;
        bool ok = false;
        // Event type and CNPJ are read from the piece itself to choose the event folder.
        const TEventTypeDFe type = StrToEventTypeNFe(ok, leitor.ReadText(QStringLiteral("tpEvento")));
        const QString cnpj = leitor.ReadText(QStringLiteral("CNPJ"));
        const QString folder = NFeConfig().Arquivos().GetEventPath(type, cnpj, QString(), QDateTime());
        NFeOwner().SaveXmlFile(PathWithDelim(folder) + stem + QStringLiteral("-procEventoNFe.xml"), wrapped, true);
    }
}

QString TNFeConsulta::BuildLogMessage()
{
    // The access key fills both the identifier and the key lines.
    return QStringLiteral("Versão Layout: %1 \r\nIdentificador: %2 \r\nAmbiente: %3 \r\nVersão Aplicativo: %4 \r\n"
                          "Status Código: %5 \r\nStatus Descrição: %6 \r\nUF: %7 \r\nChave Acesso: %8 \r\nRecebimento: %9 \r\n")
               .arg(versao, accessKey_, EnvironmentToStr(tpAmb), verAplic, QString::number(cStat), xMotivo,
                    IbgeUFCodeToAbbrev(cUF), accessKey_, LogDate(dhRecbto, true))
           + QStringLiteral("Protocolo: %1 \r\nDigest Value: %2 \r\n").arg(Protocol, protNFe->digVal);
}

// ------------------------------------------------------------------ TNFeInutilizacao

TNFeInutilizacao::TNFeInutilizacao(TZERuNFe& owner) : TNFeWebService(owner)
{
    // Qualified call, as in the query's constructor, to start from the reset state.
    TNFeInutilizacao::Clear();
}

void TNFeInutilizacao::Clear()
{
    // Same pattern as the query, with the "ped-inu"/"inu" pair.
    ClearFor(TNFeStatus::NumberVoiding, TServiceLayoutNFe::LayNfeInutilizacao, "ped-inu", "inu");
    ClearAnswer(NFeConfig().WebServices().Ambiente, NFeConfig().WebServices().UFCodigo());
    dhRecbto = QDateTime();
    Protocol.clear();
    ProcInutXml.clear();
}

void TNFeInutilizacao::SetJustification(const QString& text)
{
    // Example: a 14-character trimmed text raises the minimum-length error; on either error the
    // stored justification is not changed.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        RaiseServiceError(QStringLiteral("Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica"));
    else if (trimmed.size() < 15)
        RaiseServiceError(QStringLiteral("A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no "
                                         "minimo 15 caracteres"));
    else
        justification_ = trimmed;
}

QString TNFeInutilizacao::GetVoidingFolder()
{
    TArquivosConfNFe& files = NFeConfig().Arquivos();
    // The folder is separated by CNPJ only when SepararPorCNPJ is set.
    return files.GetVoidingPath(files.SepararPorCNPJ ? CNPJ : QString(), QString());
}

void TNFeInutilizacao::DefinirURL()
{
    bool ok = false;
    // The model number is round-tripped through StrToModel to validate it; an unknown number
    // throws with that number in the message.
    const TfisModeloDF model = StrToModel(ok, QString::number(Model));
    if (!ok)
        throw EZERuNFeException(QStringLiteral("Modelo Inválido: ") + QString::number(Model));
    // The voiding always goes to the configured state, whatever the emission form.
    LookupService(ModelToName(model), NFeConfig().WebServices().UF(), NFeConfig().WebServices().Ambiente,
                  NFeConfig().Geral().VersaoDF);
}

void TNFeInutilizacao::DefinirServicoEAction()
{
    if (NFeConfig().Geral().VersaoDF == TfisVersaoDF::ve400) {
        DefaultServiceAndAction(QStringLiteral("NFeInutilizacao4"), QStringLiteral("/nfeInutilizacaoNF"));
    } else if (BahiaAt310() && Model == 55) {
        // An empty Service is built from the WSDL address; the action is always Service plus
        // "/NfeInutilizacao".
        if (Service.isEmpty())
            Service = GetUrlWsd() + QStringLiteral("NfeInutilizacao");
        SoapAction = Service + QStringLiteral("/NfeInutilizacao");
    } else {
        SetServiceAndAction(QStringLiteral("NfeInutilizacao2"));
    }
}

void TNFeInutilizacao::DefinirDadosMsg()
{
    TinutNFe message;
    ApplyWriterOptions(message.Gerador);
    message.tpAmb = NFeConfig().WebServices().Ambiente;
    message.cUF = NFeConfig().WebServices().UFCodigo();
    message.ano = Year;
    message.CNPJ = CNPJ;
    message.mod = Model;
    message.serie = Series;
    message.nNFIni = FirstNumber;
    message.nNFFin = LastNumber;
    message.xJust = justification_;
    message.versao = ServiceVersion;
    message.BuildXml();
    // Signed without a declaration: the request travels inside the SOAP body.
    SignXml(RemoveXmlDeclaration(message.Gerador.ArquivoFormatoXML), QStringLiteral("inutNFe"), QStringLiteral("infInut"),
            QStringLiteral("Falha ao assinar Inutilização Nota Fiscal Eletrônica "));
    // DataMsg is stripped of its declaration again after signing.
    DataMsg = RemoveXmlDeclaration(DataMsg);
    // ID gives BuildFilePrefix the digits used in the saved file name.
    ID = message.ID;
    // The component's voiding object follows every request sent, so the voided-number sheet
    // never prints an answer under another range's request.
    TinutNFe& kept = NFeOwner().InutNFe;
    kept.tpAmb = message.tpAmb;
    kept.cUF = message.cUF;
    kept.ano = message.ano;
    kept.CNPJ = message.CNPJ;
    kept.mod = message.mod;
    kept.serie = message.serie;
    kept.nNFIni = message.nNFIni;
    kept.nNFFin = message.nNFFin;
    kept.xJust = message.xJust;
    kept.ID = message.ID;
    kept.versao = message.versao;
    // The previous answer is emptied, so it cannot be read with the new range.
    kept.RetInutNFe = TRetInutNFe();
}

void TNFeInutilizacao::DefineIntegradorData()
{
    TNFeWebService::DefineIntegradorData();
    SetIntegradorMethod(QStringLiteral("NfeInutilizacao2Soap12"));
}

bool TNFeInutilizacao::TratarResposta()
{
    TRetInutNFe answer;
    answer.Leitor.Arquivo = TakeResult({QStringLiteral("nfeInutilizacaoNF2Result"), QStringLiteral("nfeInutilizacaoNFResult"),
                                        QStringLiteral("nfeResultMsg")});
    answer.ReadXml();
    TakeAnswer(answer);
    dhRecbto = answer.dhRecbto;
    Protocol = answer.nProt;
    Msg = xMotivo;
    // The request as sent before the answer, as in a stored processed voiding: the sheet reads
    // the range and the protocol from the answer and the justification from the request.
    TRetInutNFe& kept = NFeOwner().InutNFe.RetInutNFe;
    // The reader gets request and answer in one text, so both are available to the sheet.
    kept.Leitor.Arquivo = RemoveXmlDeclaration(DataMsg) + answer.Leitor.Arquivo;
    kept.ReadXml();
    // Status 102 and 563 both build and may save the processed voiding, but only 102 makes the
    // method return true.
    if (cStat == 102 || cStat == 563) {
        ProcInutXml = Utf8XmlDeclaration() + QStringLiteral("<ProcInutNFe ") + XmlAttr(QStringLiteral("versao"), ServiceVersion)
                      + QLatin1Char(' ') + XmlAttr(QStringLiteral("xmlns"), NFeNamespace()) + QLatin1Char('>')
                      + RemoveXmlDeclaration(DataMsg) + ResultXml + QStringLiteral("</ProcInutNFe>");
        // The file name is the voiding folder plus the digits of ID.
        FileName = PathWithDelim(GetVoidingFolder()) + BuildFilePrefix() + QStringLiteral("-procInutNFe.xml");
        if (NFeConfig().Arquivos().Salvar)
            NFeOwner().SaveXmlFile(FileName, ProcInutXml, false);
    }
    return cStat == 102;
}

QString TNFeInutilizacao::BuildLogMessage()
{
    return QStringLiteral("Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
                          "Status Descrição: %5 \r\nUF: %6 \r\nRecebimento: %7 \r\n")
        .arg(versao, EnvironmentToStr(tpAmb), verAplic, QString::number(cStat), xMotivo, IbgeUFCodeToAbbrev(cUF),
             LogDate(dhRecbto));
}

// Keeps only the digits of ID, so the name is empty until DefinirDadosMsg has set it.
QString TNFeInutilizacao::BuildFilePrefix() { return OnlyDigits(ID).trimmed(); }

// ------------------------------------------------------------------ TNFeConsultaCadastro

TNFeConsultaCadastro::TNFeConsultaCadastro(TZERuNFe& owner) : TNFeWebService(owner)
{
    TNFeConsultaCadastro::Clear();
}

void TNFeConsultaCadastro::Clear()
{
    // cUF starts as the configured state and is replaced by the answer's value in TratarResposta.
    ClearFor(TNFeStatus::RegistryQuery, TServiceLayoutNFe::LayNfeCadastro, "ped-cad", "cad");
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    versao.clear();
    dhCons = QDateTime();
    cUF = NFeConfig().WebServices().UFCodigo();
    RetConsCad = std::make_unique<TRetConsCad>();
}

namespace {

bool matoGrossoAt400(const TConfiguracoesNFe& cfg, const QString& uf)
{
    // The state comparison ignores case.
    return cfg.Geral().VersaoDF == TfisVersaoDF::ve400 && uf.toUpper() == QLatin1String("MT");
}

} // namespace

void TNFeConsultaCadastro::InitializeService()
{
    TNFeWebService::InitializeService();
    // The body element is saved so FinalizeService can restore it; without that pairing the Mato
    // Grosso element would carry over to later calls.
    savedBody_ = BodyElement;
    // Mato Grosso's service reads the request inside a consultaCadastro element.
    if (matoGrossoAt400(NFeConfig(), UF))
        BodyElement = QStringLiteral("consultaCadastro");
}

void TNFeConsultaCadastro::FinalizeService()
{
    TNFeWebService::FinalizeService();
    BodyElement = savedBody_;
}

void TNFeConsultaCadastro::DefinirURL()
{
    // An empty UF defaults to the configured state and keeps that value afterwards.
    if (UF.isEmpty())
        UF = NFeConfig().WebServices().UF();
    LookupService(NFeOwner().GetModelName(), UF, NFeConfig().WebServices().Ambiente, NFeConfig().Geral().VersaoDF);
}

void TNFeConsultaCadastro::DefinirServicoEAction()
{
    if (NFeConfig().Geral().VersaoDF == TfisVersaoDF::ve400)
        DefaultServiceAndAction(QStringLiteral("CadConsultaCadastro4"), QStringLiteral("/consultaCadastro"));
    else
        SetServiceAndAction(QStringLiteral("CadConsultaCadastro2"));
}

void TNFeConsultaCadastro::DefinirDadosMsg()
{
    TConsCad message;
    ApplyWriterOptions(message.Gerador);
    message.UF = UF;
    message.IE = IE;
    message.CNPJ = CNPJ;
    message.CPF = CPF;
    // The registry query has kept its own layout version.
    message.Versao = QStringLiteral("2.00");
    message.BuildXml();
    DataMsg = message.Gerador.ArquivoFormatoXML;
    if (matoGrossoAt400(NFeConfig(), UF))
        DataMsg = QStringLiteral("<nfeDadosMsg>") + DataMsg + QStringLiteral("</nfeDadosMsg>");
}

void TNFeConsultaCadastro::DefineIntegradorData()
{
    TNFeWebService::DefineIntegradorData();
    SetIntegradorMethod(QStringLiteral("CadConsultaCadastro2Soap12"));
}

QString TNFeConsultaCadastro::BuildUfSoap()
{
    // Unlike the protocol query, the state code comes from the UF text rather than from a key.
    return QStringLiteral("<cUF>") + QString::number(UFToIbgeCode(UF)) + QStringLiteral("</cUF>");
}

bool TNFeConsultaCadastro::TratarResposta()
{
    TRetConsCad& answer = *RetConsCad;
    // Tries the result names of version 2, the generic message and version 4.
    answer.Leitor.Arquivo = TakeResult({QStringLiteral("consultaCadastro2Result"), QStringLiteral("nfeResultMsg"),
                                        QStringLiteral("consultaCadastro4Result")});
    answer.ReadXml();
    versao = answer.versao;
    verAplic = answer.verAplic;
    cStat = answer.cStat;
    xMotivo = answer.xMotivo;
    dhCons = answer.dhCons;
    // The answer's state replaces the configured one, so the log shows the state that answered.
    cUF = answer.cUF;
    Msg = xMotivo;
    // Only status 111 or 112 counts as success; any other status returns false with the fields
    // still filled.
    return cStat == 111 || cStat == 112;
}

QString TNFeConsultaCadastro::BuildLogMessage()
{
    // Consultation time is logged through LogDate with the same flag as the protocol query.
    return QStringLiteral("Versão Layout: %1 \r\nVersão Aplicativo: %2 \r\nStatus Código: %3 \r\nStatus Descrição: %4 \r\n"
                          "UF: %5 \r\nConsulta: %6 \r\n")
        .arg(versao, verAplic, QString::number(cStat), xMotivo, IbgeUFCodeToAbbrev(cUF), LogDate(dhCons, true));
}
