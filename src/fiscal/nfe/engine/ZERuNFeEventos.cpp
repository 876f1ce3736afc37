// Event sending: every event of the component's list signed on its own, the batch and each
// event's detail validated, and a procEventoNFe built for every registered event.

#include "fiscal/nfe/engine/ZERuNFeWebServices.h"

#include "fiscal/nfe/engine/ZERuDFeXmlUtil.h"
#include "fiscal/nfe/engine/ZERuIntegrador.h"
#include "fiscal/nfe/model/fisAuxiliar.h"

namespace {

// Namespace written on the Signature element of each procEventoNFe that TratarResposta builds.
const QString kDsigNamespace = QStringLiteral("http://www.w3.org/2000/09/xmldsig#");

// Maps an event code to the schema its detEvento is validated against. A code not in the table
// gives schErro, which DefinirDadosMsg rejects before any schema check.
TSchemaNFe schemaOfEvent(const QString& code)
{
    using S = TSchemaNFe;
    static const QHash<QString, S> schemas = {
        {QStringLiteral("110110"), S::schEnvCCe},
        {QStringLiteral("110111"), S::schcancNFe},
        {QStringLiteral("210200"), S::schManifDestConfirmacao},
        {QStringLiteral("210210"), S::schManifDestCiencia},
        {QStringLiteral("210220"), S::schManifDestDesconhecimento},
        {QStringLiteral("210240"), S::schManifDestOperNaoRealizada},
        {QStringLiteral("110140"), S::schEnvEPEC},
        {QStringLiteral("111500"), S::schPedProrrog1},
        {QStringLiteral("111501"), S::schPedProrrog2},
        {QStringLiteral("111502"), S::schCanPedProrrog1},
        {QStringLiteral("111503"), S::schCanPedProrrog2},
        {QStringLiteral("110112"), S::schCancSubst},
        {QStringLiteral("110130"), S::schCompEntrega},
        {QStringLiteral("110131"), S::schCancCompEntrega},
        {QStringLiteral("110150"), S::schAtorInteressadoNFe},
    };
    return schemas.value(code, S::schErro);
}

/// The n-th (0-based) element `tag` of `text`, start and end tag included; empty when absent.
QString nthElement(const QString& text, const QString& tag, int n)
{
    // An element runs from "<tag" to the first close tag after it, and the search for the next one
    // starts after that close. For example, n = 1 returns the second whole element.
    const QString open = QLatin1Char('<') + tag;
    const QString close = QStringLiteral("</") + tag + QLatin1Char('>');
    qsizetype from = 0;
    for (int i = 0;; ++i) {
        qsizetype start = text.indexOf(open, from);
        // "<infEvento" must not match "<infEventoX".
        while (start >= 0 && start + open.size() < text.size() && text.at(start + open.size()) != QLatin1Char(' ')
               && text.at(start + open.size()) != QLatin1Char('>'))
            start = text.indexOf(open, start + 1);
        // A tag found at the very end of the text, with no following character, is still taken as
        // a match; the close search then fails and the result is empty.
        if (start < 0)
            return {};
        const qsizetype end = text.indexOf(close, start);
        if (end < 0)
            return {};
        if (i == n)
            return text.mid(start, end + close.size() - start);
        from = end + close.size();
    }
}

// Inner text between the first ">" and the last "</". For example, <a x="1"><b/></a> gives <b/>.
// The result is empty when either is missing or they are out of order.
QString contentOf(const QString& element)
{
    const qsizetype open = element.indexOf(QLatin1Char('>'));
    const qsizetype close = element.lastIndexOf(QLatin1String("</"));
    return open >= 0 && close > open ? element.mid(open + 1, close - open - 1) : QString();
}

} // namespace

TNFeEnvEvento::TNFeEnvEvento(TZERuNFe& owner) : TNFeWebService(owner)
{
    TNFeEnvEvento::Clear();
}

void TNFeEnvEvento::Clear()
{
    // Besides the base reset, the status and reason are zeroed and tpAmb starts from the
    // configuration; DefinirURL and the answer may overwrite it.
    ClearFor(TNFeStatus::EventSend, TServiceLayoutNFe::LayNFeEvento, "ped-eve", "eve");
    cStat = 0;
    xMotivo.clear();
    CNPJ.clear();
    tpAmb = NFeConfig().WebServices().Ambiente;
    EventResponse = std::make_unique<TRetEventoNFe>();
}

// The event type always comes from the first event of the component's list, even when called for a
// later event, and is teNaoMapeado for an empty list; the CNPJ and IE are the caller's.
QString TNFeEnvEvento::GetEventFolder(const QString& cnpj, const QString& ie)
{
    const TInfEventoCollection& events = NFeOwner().EventoNFe.Evento;
    const TEventTypeDFe type = events.Count() > 0 ? events[0].InfEvento.tpEvento : TEventTypeDFe::teNaoMapeado;
    return NFeConfig().Arquivos().GetEventPath(type, cnpj, ie, QDateTime());
}

void TNFeEnvEvento::DefinirURL()
{
    // Starts from the state layout. Only the first event of the list decides the address for the
    // whole batch.
    Layout = TServiceLayoutNFe::LayNFeEvento;
    const TInfEventoCollection& events = NFeOwner().EventoNFe.Evento;
    TfisModeloDF model = NFeConfig().Geral().ModeloDF();
    QString state = NFeConfig().WebServices().UF();
    if (events.Count() > 0) {
        const TInfEvento& first = events[0].InfEvento;
        CNPJ = first.CNPJ;
        tpAmb = first.tpAmb;
        IE = first.detEvento.IE;
        model = ModelFromKey(first.chNFe);
        bool ok = false;
        // The state code is the first two digits of the key; when the key has no digits, toInt
        // fails and LookupState gets 0.
        const int keyState = OnlyDigits(first.chNFe).left(2).toInt(&ok);
        state = LookupState(ok ? keyState : 0);
        const QString code = first.GetEventCode();
        // These codes stay with the state taken from the key and the state layout; every other
        // code goes to AN below.
        static const QStringList stateEvents{QStringLiteral("110110"), QStringLiteral("110111"), QStringLiteral("111500"),
                                             QStringLiteral("111501"), QStringLiteral("111502"), QStringLiteral("111503"),
                                             QStringLiteral("110112")};
        // EPEC goes to the NFCe layout only when the configured state code is 35 and the
        // configured model is NFCe; the key's model is not consulted here.
        if (code == QLatin1String("110140") && NFeConfig().WebServices().UFCodigo() == 35
            && NFeConfig().Geral().ModeloDF() == TfisModeloDF::moNFCe) {
            Layout = TServiceLayoutNFe::LayNFCeEPEC;
        } else if (!stateEvents.contains(code)) {
            // The recipient's manifestations and the other events go to the national environment.
            Layout = TServiceLayoutNFe::LayNFeEventoAN;
            state = QStringLiteral("AN");
        }
    }
    // tpAmb here is the first event's, or the configured one when the list is empty.
    LookupService(ModelToName(model), state, tpAmb, NFeConfig().Geral().VersaoDF);
}

void TNFeEnvEvento::DefinirServicoEAction()
{
    // Version ve400 takes the default service and action; any other version passes only the
    // RecepcaoEvento service name.
    if (NFeConfig().Geral().VersaoDF == TfisVersaoDF::ve400)
        DefaultServiceAndAction(QStringLiteral("NFeRecepcaoEvento4"), QStringLiteral("/nfeRecepcaoEvento"));
    else
        SetServiceAndAction(QStringLiteral("RecepcaoEvento"));
}

void TNFeEnvEvento::DefinirDadosMsg()
{
    // Writes the lot id and version into the owner's batch itself, so EventoNFe keeps them after
    // the send.
    TEventoNFe& batch = NFeOwner().EventoNFe;
    batch.idLote = idLote;
    batch.versao = ServiceVersion;
    QList<TSchemaNFe> schemas;
    bool interestedParty = false;
    for (auto& item : batch.Evento) {
        // Each event is stamped with this send's tpAmb, and its schema is collected in list order.
        // That order must match the evento elements of the built XML for the detail checks below.
        item->InfEvento.tpAmb = tpAmb;
        const QString code = item->InfEvento.GetEventCode();
        schemas.append(schemaOfEvent(code));
        interestedParty = interestedParty || code == QLatin1String("110150");
    }
    ApplyWriterOptions(batch.Gerador);
    // The interested party's fixed conditions text keeps its accents.
    if (interestedParty)
        batch.Gerador.Opcoes.RetirarAcentos = false;
    batch.BuildXml();
    const QString unsignedText = batch.Gerador.ArquivoFormatoXML;

    // Each event is signed on its own.
    const qsizetype firstEvent = unsignedText.indexOf(QLatin1String("<evento "));
    const QString header = firstEvent < 0 ? unsignedText : unsignedText.left(firstEvent);
    QString rest = firstEvent < 0 ? QString() : unsignedText.mid(firstEvent);
    rest.chop(rest.size() - rest.lastIndexOf(QLatin1String("</envEvento>")));
    QString signedEvents;
    static const QString close = QStringLiteral("</evento>");
    while (!rest.isEmpty()) {
        const qsizetype end = rest.indexOf(close);
        const QString piece = end < 0 ? rest : rest.left(end + close.size());
        rest.remove(0, piece.size());
        // Each piece is signed alone; the signed text is read back from DataMsg, stripped of its
        // declaration and appended to the others.
        SignXml(piece, QStringLiteral("evento"), QStringLiteral("infEvento"),
                QStringLiteral("Falha ao assinar o Envio de Evento "));
        signedEvents += RemoveXmlDeclaration(DataMsg);
    }
    DataMsg = header + signedEvents + QStringLiteral("</envEvento>");

    Msg.clear();
    const double version = ServiceVersion.toDouble();
    // An empty batch, or any code missing from the schema table, stops the send before any schema
    // check.
    if (schemas.isEmpty() || schemas.contains(TSchemaNFe::schErro))
        RaiseServiceError(QStringLiteral("Falha na validação da Mensagem do Evento: Schema do Evento não foi definido"));
    QString error;
    // The whole signed envelope is validated against the schema of the layout chosen in
    // DefinirURL.
    if (!NFeOwner().SSL().Validar(DataMsg, NFeOwner().GetSchemaPathForLayout(Layout, version), error)) {
        Msg = error;
        RaiseServiceError(QStringLiteral("Falha na validação da Mensagem do Evento: ") + Msg);
    }
    // Every detail is checked against the schema of its own event type, so a batch of
    // different events validates each as what it is.
    for (int i = 0; i < schemas.size(); ++i) {
        // The i-th detail is taken from the unsigned text, whose evento order matches schemas. Its
        // inner content is then rewrapped with the service version and the NFe namespace, so it
        // can be validated alone as a root element.
        const QString detail = contentOf(nthElement(nthElement(unsignedText, QStringLiteral("evento"), i),
                                                    QStringLiteral("detEvento"), 0));
        const QString wrapped = QStringLiteral("<detEvento ") + XmlAttr(QStringLiteral("versao"), ServiceVersion) + QLatin1Char(' ')
                                + XmlAttr(QStringLiteral("xmlns"), NFeNamespace()) + QLatin1Char('>') + detail + QStringLiteral("</detEvento>");
        if (!NFeOwner().SSL().Validar(wrapped, NFeOwner().GetEventSchemaPath(schemas.at(i), version), error)) {
            Msg = error;
            RaiseServiceError(QStringLiteral("Falha na validação dos dados do Evento: ") + Msg);
        }
    }
}

void TNFeEnvEvento::DefineIntegradorData()
{
    // After the base parameters, an attached integrador gets note data only when the first event's
    // code is the cancellation code and at least one note is loaded; all values come from the
    // first note.
    TNFeWebService::DefineIntegradorData();
    TZERuIntegrador* integrador = NFeOwner().Integrador();
    if (!integrador)
        return;
    const TInfEventoCollection& events = NFeOwner().EventoNFe.Evento;
    if (events.Count() > 0 && events[0].InfEvento.GetEventCode() == QLatin1String("110111") && Notes().Count() > 0) {
        const TNFe& first = Notes().GetNote(0).NFe;
        // The version and the value are written with two decimals, so 4 gives 4.00 and 12.5 gives
        // 12.50; the issue date is written as yyyyMMddHHmmss.
        integrador->SetParameter(QStringLiteral("versaoDados"), QString::number(first.infNFe.GetVersionNumber(), 'f', 2));
        integrador->SetParameter(QStringLiteral("NumeroNFCe"), OnlyDigits(first.infNFe.ID));
        integrador->SetParameter(QStringLiteral("DataHoraNFCeGerado"), first.ide.dEmi.toString(QStringLiteral("yyyyMMddHHmmss")));
        integrador->SetParameter(QStringLiteral("ValorNFCe"), QString::number(first.total.ICMSTot.vNF.toDouble(), 'f', 2));
    }
    // The second argument is true only when the configured environment is taHomologacao.
    integrador->SetMethodName(QStringLiteral("RecepcaoEvento"),
                              NFeConfig().WebServices().Ambiente == TfisTipoAmbiente::taHomologacao);
}

bool TNFeEnvEvento::TratarResposta()
{
    TEventoNFe& batch = NFeOwner().EventoNFe;
    batch.idLote = idLote;
    TRetEventoNFe& answer = *EventResponse;
    // The answer is taken under any of three result element names.
    answer.Leitor.Arquivo = TakeResult({QStringLiteral("nfeRecepcaoEventoResult"), QStringLiteral("nfeRecepcaoEventoNFResult"),
                                        QStringLiteral("nfeResultMsg")});
    answer.ReadXml();
    cStat = answer.cStat;
    xMotivo = answer.xMotivo;
    tpAmb = answer.tpAmb;
    Msg = xMotivo;
    // Any batch status other than 128 returns false, and the events' stored results are left
    // untouched.
    if (cStat != 128)
        return false;

    // The versao attribute used on every element of the built procEventoNFe comes from the event
    // layout's version, not from ServiceVersion.
    const QString version = XmlAttr(QStringLiteral("versao"), NFeOwner().GetLayoutVersionText(TServiceLayoutNFe::LayNFeEvento));
    for (int i = 0; i < batch.Evento.Count(); ++i) {
        TInfEventoCollectionItem& item = batch.Evento[i];
        const TInfEvento& event = item.InfEvento;
        // The answer names each event by key, type and sequence: two events of one note (a
        // correction letter and a cancellation) get their own results.
        int j = 0;
        for (; j < answer.retEvento.Count(); ++j) {
            const TRetInfEvento& r = answer.retEvento[j].RetInfEvento;
            if (OnlyDigits(r.chNFe) == OnlyDigits(event.chNFe) && r.tpEvento == event.tpEvento
                && r.nSeqEvento == event.nSeqEvento)
                break;
        }
        // An event with no matching answer keeps its earlier result and gets no file.
        if (j >= answer.retEvento.Count())
            continue;
        TRetInfEvento& result = answer.retEvento[j].RetInfEvento;
        TRetInfEvento& own = item.RetInfEvento;
        own.tpAmb = result.tpAmb;
        own.nProt = result.nProt;
        own.dhRegEvento = result.dhRegEvento;
        own.cStat = result.cStat;
        own.xMotivo = result.xMotivo;
        // Only result statuses 135, 136 and 155 produce a procEventoNFe; for any other status, the
        // XML of both the answer entry and the event item is cleared.
        if (result.cStat != 135 && result.cStat != 136 && result.cStat != 155) {
            result.XML.clear();
            own.XML.clear();
            continue;
        }
        // The i-th signed event in DataMsg belongs to item i because both follow list order. The
        // answer part uses the j-th infEvento of ResultXml, which relies on those elements
        // appearing in the same order as answer.retEvento.
        const QString signedEvent = nthElement(DataMsg, QStringLiteral("evento"), i);
        // The Signature is rebuilt from its three parts under the xmldsig namespace, inside a
        // fresh evento element.
        QString proc = QStringLiteral("<procEventoNFe ") + version + QLatin1Char(' ') + XmlAttr(QStringLiteral("xmlns"), NFeNamespace())
                       + QStringLiteral("><evento ") + version + QLatin1Char('>') + nthElement(signedEvent, QStringLiteral("infEvento"), 0)
                       + QStringLiteral("<Signature ") + XmlAttr(QStringLiteral("xmlns"), kDsigNamespace) + QLatin1Char('>')
                       + nthElement(signedEvent, QStringLiteral("SignedInfo"), 0) + nthElement(signedEvent, QStringLiteral("SignatureValue"), 0)
                       + nthElement(signedEvent, QStringLiteral("KeyInfo"), 0) + QStringLiteral("</Signature></evento><retEvento ") + version
                       + QLatin1Char('>') + nthElement(ResultXml, QStringLiteral("infEvento"), j) + QStringLiteral("</retEvento></procEventoNFe>");
        // Only the accent entities are decoded: the markup entities of the signed texts stay.
        proc = DecodeAccentEntities(proc);
        if (NFeConfig().Arquivos().Salvar) {
            // The file is named from the digits of the event Id and placed in the folder
            // GetEventFolder gives for this event's CNPJ and IE.
            const QString file = PathWithDelim(GetEventFolder(event.CNPJ, event.detEvento.IE)) + OnlyDigits(event.Id)
                                 + QStringLiteral("-procEventoNFe.xml");
            NFeOwner().SaveXmlFile(file, proc, true);
            result.FileName = own.FileName = file;
        }
        // The answer entry and the list item get the same UTF-8 text and, when the file is saved,
        // the same file name.
        result.XML = own.XML = ConvertToUtf8Xml(proc);
    }
    return true;
}

QString TNFeEnvEvento::BuildLogMessage()
{
    const TRetEventoNFe& a = *EventResponse;
    QString text = QStringLiteral("Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
                                  "Status Descrição: %5 \r\n")
                       .arg(a.versao, EnvironmentToStr(a.tpAmb), a.verAplic, QString::number(a.cStat), a.xMotivo);
    // The reception time is shown only for the first returned event.
    if (a.retEvento.Count() > 0)
        text += QStringLiteral("Recebimento: %1 \r\n").arg(LogDate(a.retEvento[0].RetInfEvento.dhRegEvento));
    return text;
}

// Request and response files are prefixed with the lot number.
QString TNFeEnvEvento::BuildFilePrefix() { return QString::number(idLote); }
