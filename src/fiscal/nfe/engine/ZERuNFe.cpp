/*
 * Implements the NF-e component: it keeps a two-way link with its DANFE print component, wraps the
 * tax-authority operations of its TWebServices in batch checks and status changes, and answers the
 * configuration lookups those operations use (service endpoints, layout versions, schema paths).
 * SendBatch and SendEvents check the batch size, fill in what each note or event lacks from the
 * loaded notes, and hand off to the web services object. SendEvents and DistributionQuery pass a
 * false result to RaiseError with the operation's message. The NFC-e part builds the consultation
 * URL and the signed QR code. The free functions build the 36-digit contingency data key and its
 * check digit.
 */
#include "fiscal/nfe/engine/ZERuNFe.h"

#include "fiscal/nfe/engine/ZERuNFeWebServices.h"
#include "fiscal/nfe/model/fisAuxiliar.h"

#include <QCryptographicHash>

// ------------------------------------------------------------------ the DANFE link

TZERuNFeDANFeLink::~TZERuNFeDANFeLink()
{
    // Unlinks only when the component still points at this print component. SetDANFE(nullptr) then
    // calls back SetZERuNFe(nullptr), which clears nfe_ here as well.
    if (nfe_ && nfe_->DANFE() == this)
        nfe_->SetDANFE(nullptr);
}

void TZERuNFeDANFeLink::SetZERuNFe(TZERuNFe* nfe)
{
    // This early return ends the mutual calls. nfe_ is stored before SetDANFE runs, so when
    // SetDANFE calls SetZERuNFe(this) back, the call returns here at once. Trace:
    // link.SetZERuNFe(&a) sets nfe_ = &a, a.SetDANFE(&link) sets danfe_ = &link, and the callback
    // link.SetZERuNFe(&a) stops at this check.
    if (nfe == nfe_)
        return;
    TZERuNFe* old = nfe_;
    nfe_ = nfe;
    // The old component is unlinked only when it still points here, so a component already linked
    // to another print component keeps that link.
    if (old && old->DANFE() == this)
        old->SetDANFE(nullptr);
    if (nfe)
        nfe->SetDANFE(this);
}

// ------------------------------------------------------------------ TZERuNFe

TZERuNFe::TZERuNFe() : NotasFiscais(*this)
{
    Initialize();
    // The web services object is built after Initialize and holds a reference to this component.
    webServices_ = std::make_unique<TWebServices>(*this);
}

TZERuNFe::~TZERuNFe()
{
    // Only the print component's back pointer is cleared, through friend access. The print
    // component itself stays alive and unlinked.
    if (danfe_ && danfe_->nfe_ == this)
        danfe_->nfe_ = nullptr;
    NotasFiscais.Clear();
}

std::unique_ptr<TConfiguracoes> TZERuNFe::CreateConfiguration() { return std::make_unique<TConfiguracoesNFe>(); }

std::unique_ptr<TDFeServiceTable> TZERuNFe::CreateServiceTable(TConfiguracoes& configuration)
{
    return std::make_unique<TNFeServiceTable>(configuration);
}

void TZERuNFe::SetStatus(TNFeStatus value)
{
    // OnStatusChange fires only on a real change, so setting the same status twice reports it
    // once.
    if (value == status_)
        return;
    status_ = value;
    if (OnStatusChange)
        OnStatusChange(*this);
}

void TZERuNFe::SetDANFE(TZERuNFeDANFeLink* danfe)
{
    // Mirror of TZERuNFeDANFeLink::SetZERuNFe: danfe_ is stored before the callbacks, so the
    // reciprocal call stops at the equality check.
    if (danfe == danfe_)
        return;
    TZERuNFeDANFeLink* old = danfe_;
    danfe_ = danfe;
    if (old && old->nfe_ == this)
        old->SetZERuNFe(nullptr);
    if (danfe)
        danfe->SetZERuNFe(this);
}

QString TZERuNFe::GetSchemaName(const QString& service) const
{
    bool ok = false;
    // ok reports whether the service name is known. An unknown name gives an empty string, which
    // GetSchemaPathForLayout treats as "no schema".
    const TServiceLayoutNFe layout = ServiceNameToLayout(ok, service);
    return ok ? SchemaNFeToStr(LayoutToSchema(layout)) : QString();
}

QString TZERuNFe::GetModelName() const { return ModelToName(Configuracoes().Geral().ModeloDF()); }

QString TZERuNFe::GetNamespaceURI() const { return NFeNamespace(); }

void TZERuNFe::SendEmail(const QString& recipient, const QString& subject, const QStringList& body,
                         const QStringList& cc, const QStringList& attachments, QIODevice* stream,
                         const QString& streamName, const QStringList& replyTo, const QStringList& bcc)
{
    // The status is Email for the whole send and returns to Idle whether the send returns or
    // throws. The exception is rethrown unchanged.
    SetStatus(TNFeStatus::Email);
    try {
        TZERuDFe::SendEmail(recipient, subject, body, cc, attachments, stream, streamName, replyTo, bcc);
    } catch (...) {
        SetStatus(TNFeStatus::Idle);
        throw;
    }
    SetStatus(TNFeStatus::Idle);
}

// ------------------------------------------------------------------ batches and queries

bool TZERuNFe::SendBatch(qint64 batch, bool print, bool synchronous, bool zipped)
{
    // Both operations are cleared before the checks, so a refused batch does not leave an earlier
    // batch's answer behind.
    WebServices().BatchSend.Clear();
    WebServices().ReceiptPoll.Clear();
    // Allowed sizes are 1 to 50 notes; a count outside that range is reported through RaiseError.
    if (NotasFiscais.Count() <= 0)
        RaiseError(QStringLiteral("ERRO: Nenhuma NF-e adicionada ao Lote"));
    if (NotasFiscais.Count() > 50)
        RaiseError(QStringLiteral("ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: ")
                   + QString::number(NotasFiscais.Count()));
    // Every note is signed before any is validated, and both steps run before the send.
    NotasFiscais.SignAll();
    NotasFiscais.ValidateAll();
    const bool result = WebServices().SendBatch(QString::number(batch), synchronous, zipped);
    // Printing runs after the send whatever its result. It needs a linked DANFE, and only
    // confirmed notes are printed.
    if (print && danfe_)
        for (auto& note : NotasFiscais)
            if (note->IsConfirmed())
                note->Print();
    return result;
}

bool TZERuNFe::SendEvents(qint64 batchId)
{
    const int count = EventoNFe.Evento.Count();
    if (count <= 0)
        RaiseError(QStringLiteral("ERRO: Nenhum Evento adicionado ao Lote"));
    // Allowed sizes are 1 to 20 events.
    if (count > 20)
        RaiseError(QStringLiteral("ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: ")
                   + QString::number(count));
    WebServices().EventSend.idLote = batchId;

    for (auto& item : EventoNFe.Evento) {
        TInfEvento& event = item->InfEvento;
        // A sequence number of 0 becomes 1. The environment is always overwritten with the
        // configured one, whatever the event held.
        if (event.nSeqEvento == 0)
            event.nSeqEvento = 1;
        event.tpAmb = Configuracoes().WebServices().Ambiente;
        // With no notes loaded, an event keeps the CNPJ, key and protocol it was given; the steps
        // below only fill blanks from a note.
        if (NotasFiscais.Count() <= 0)
            continue;
        const QString key = OnlyDigits(event.chNFe);
        NotaFiscal* note = nullptr;
        // Without a key on the event, the first loaded note is used. With a key, the note whose
        // key digits match is used; if none matches, RaiseError is called and the event is
        // skipped.
        if (key.isEmpty()) {
            note = &NotasFiscais.GetNote(0);
        } else {
            for (auto& candidate : NotasFiscais)
                if (candidate->GetKeyDigits() == key) {
                    note = candidate.get();
                    break;
                }
            if (!note) {
                RaiseError(QStringLiteral("Não existe NFe com a chave [") + key + QStringLiteral("] carregada"));
                continue;
            }
        }
        // Only blank fields are filled from the note; values already set are kept.
        if (event.CNPJ.trimmed().isEmpty())
            event.CNPJ = note->NFe.Emit.CNPJCPF;
        if (event.chNFe.trimmed().isEmpty())
            event.chNFe = note->GetKeyDigits();
        // A cancellation needs the authorisation protocol. It is taken from the note, or else from
        // a protocol query on the event key. A failed query goes to RaiseError with the query's
        // message.
        if (event.tpEvento == TEventTypeDFe::teCancelamento && event.detEvento.nProt.trimmed().isEmpty()) {
            event.detEvento.nProt = note->NFe.protNFe.nProt;
            if (event.detEvento.nProt.trimmed().isEmpty()) {
                TNFeConsulta& query = WebServices().ProtocolQuery;
                query.SetAccessKey(OnlyDigits(event.chNFe));
                if (!query.Execute())
                    RaiseError(query.Msg);
                else
                    event.detEvento.nProt = query.Protocol;
            }
        }
    }

    // All events go out in one request under the batch id set above.
    const bool result = WebServices().EventSend.Execute();
    if (!result)
        RaiseError(WebServices().EventSend.Msg);
    return result;
}

bool TZERuNFe::Consult(const QString& key, bool extractEvents)
{
    // With a key, the loaded notes are cleared and only that key is queried. Without one, each
    // loaded note is queried in list order. Execute results are not checked.
    if (NotasFiscais.Count() <= 0 && key.isEmpty())
        RaiseError(QStringLiteral("ERRO: Nenhuma Nota Fiscal Eletrônica ou Chave Informada!"));
    TNFeConsulta& query = WebServices().ProtocolQuery;
    if (!key.isEmpty()) {
        NotasFiscais.Clear();
        query.SetAccessKey(key);
        query.ExtractEvents = extractEvents;
        query.Execute();
        return true;
    }
    for (auto& note : NotasFiscais) {
        query.SetAccessKey(note->GetKeyDigits());
        query.ExtractEvents = extractEvents;
        query.Execute();
    }
    return true;
}

bool TZERuNFe::DistributionQuery(int authorUFCode, const QString& cnpjCpf, const QString& lastNSU, const QString& nsu,
                                 const QString& key)
{
    TDistribuicaoDFe& distribution = WebServices().Distribution;
    distribution.cUFAutor = authorUFCode;
    distribution.CNPJCPF = cnpjCpf;
    distribution.ultNSU = lastNSU;
    distribution.NSU = nsu;
    distribution.chNFe = key;
    const bool result = distribution.Execute();
    if (!result)
        RaiseError(distribution.Msg);
    return result;
}

bool TZERuNFe::DistributionByKey(int authorUFCode, const QString& cnpjCpf, const QString& key)
{
    // A query by key sends empty last-NSU and NSU fields.
    return DistributionQuery(authorUFCode, cnpjCpf, QString(), QString(), key);
}

void TZERuNFe::PrintEvent()
{
    if (!danfe_) {
        RaiseError(QStringLiteral("Componente DANFE não associado."));
        return;
    }
    // A null document asks the print component for every note of the component's list.
    danfe_->ImprimirEVENTO(nullptr);
}

void TZERuNFe::PrintEventPdf()
{
    if (!danfe_) {
        RaiseError(QStringLiteral("Componente DANFE não associado."));
        return;
    }
    danfe_->ImprimirEVENTOPDF(nullptr);
}

// ------------------------------------------------------------------ lookups

void TZERuNFe::ReadServiceForLayout(TServiceLayoutNFe layout, double& version, QString& url, QString& serviceNamespace,
                                    QString& soapAction)
{
    // The SVC contingency emission forms replace the configured state with their own endpoint
    // table name.
    const TConfiguracoesNFe& cfg = Configuracoes();
    QString uf = cfg.WebServices().UF();
    if (cfg.Geral().FormaEmissao == TfisTipoEmissao::teSVCAN)
        uf = QStringLiteral("SVC-AN");
    else if (cfg.Geral().FormaEmissao == TfisTipoEmissao::teSVCRS)
        uf = QStringLiteral("SVC-RS");
    // The version starts as the configured document version and is passed to ReadServiceParams
    // along with the url, namespace and action outputs.
    version = VersionToNumber(cfg.Geral().VersaoDF);
    ReadServiceParams(GetModelName(), uf, cfg.WebServices().Ambiente, LayoutToServiceName(layout), version, url,
                      serviceNamespace, soapAction);
}

QString TZERuNFe::GetLayoutVersionText(TServiceLayoutNFe layout)
{
    const TConfiguracoesNFe& cfg = Configuracoes();
    // Unlike ReadServiceForLayout, this uses the configured state even in SVC emission. The number
    // is printed with two decimals, e.g. 4 becomes "4.00".
    const double version = ReadServiceVersion(GetModelName(), cfg.WebServices().UF(), cfg.WebServices().Ambiente,
                                              LayoutToServiceName(layout), VersionToNumber(cfg.Geral().VersaoDF));
    return QString::number(version, 'f', 2);
}

QString TZERuNFe::GetSchemaPathForLayout(TServiceLayoutNFe layout, double version)
{
    const QString stem = GetSchemaName(LayoutToServiceName(layout));
    if (stem.isEmpty())
        return {};
    return GetSchemaFilePath(stem, version);
}

QString TZERuNFe::GetEventSchemaPath(TSchemaNFe schema, double version)
{
    // A version of 0 gives no path. Otherwise the path is the schema folder, the event stem, the
    // model name (EPEC only), "_v", the formatted version and ".xsd".
    if (version == 0)
        return {};
    return PathWithDelim(Configuracoes().Arquivos().PathSchemas()) + EventSchemaToFileStem(schema)
           + (schema == TSchemaNFe::schEnvEPEC ? GetModelName() : QString()) + QStringLiteral("_v")
           + FormatVersion(version) + QStringLiteral(".xsd");
}

bool TZERuNFe::UsesAuthorizationLayout(TfisVersaoDF version, TfisModeloDF model, int ufCode)
{
    // Version 3.10 NFC-e for state code 13 uses the older layout. Otherwise both 3.10 and 4.00 use
    // the authorisation layout, and earlier versions do not.
    if (version == TfisVersaoDF::ve310 && model == TfisModeloDF::moNFCe && ufCode == 13)
        return false;
    return version == TfisVersaoDF::ve310 || version == TfisVersaoDF::ve400;
}

bool TZERuNFe::IsConfirmedStatus(int cStat)
{
    return cStat == 100 || cStat == 110 || cStat == 150 || cStat == 301 || cStat == 302 || cStat == 303;
}

// Processed and confirmed share the same set of status codes.
bool TZERuNFe::IsProcessedStatus(int cStat) { return IsConfirmedStatus(cStat); }

bool TZERuNFe::IsCancelledStatus(int cStat) { return cStat == 101 || cStat == 135 || cStat == 151 || cStat == 155; }

// ------------------------------------------------------------------ NFC-e

TfisVersaoQrCode TZERuNFe::QrCodeVersionFor(TfisVersaoQrCode configured, TfisVersaoDF documentVersion)
{
    // Documents before 4.00 get no QR code version. From 4.00 the configured version is raised to
    // at least veqr100, using the enum's order.
    if (documentVersion < TfisVersaoDF::ve400)
        return TfisVersaoQrCode::veqr000;
    return std::max(configured, TfisVersaoQrCode::veqr100);
}

namespace {

TfisVersaoDF versionOf(double number)
{
    // The ok flag is not checked; the version comes from NumberToVersion as it stands.
    bool ok = false;
    return NumberToVersion(ok, number);
}

// Uppercase hex of the UTF-8 bytes, e.g. "A1" becomes "4131".
QString hexOf(const QString& text) { return QString::fromLatin1(text.toUtf8().toHex().toUpper()); }

} // namespace

void TZERuNFe::CheckNfceCsc() const
{
    // Without the taxpayer's own token the authority refuses the code; no substitute is made.
    if (Configuracoes().Geral().CSC().trimmed().isEmpty())
        throw EZERuNFeException(QStringLiteral(
            "CSC não informado: informe o Código de Segurança do Contribuinte (CSC) e o seu identificador (IdCSC) "
            "nas configurações da NFC-e antes de emitir."));
}

QString TZERuNFe::GetNfceConsultUrl(int ufCode, TfisTipoAmbiente environment, double documentVersion)
{
    const TfisVersaoQrCode qv = QrCodeVersionFor(Configuracoes().Geral().VersaoQRCode, versionOf(documentVersion));
    return ReadServiceURL(QStringLiteral("NFCe"), IbgeUFCodeToAbbrev(ufCode), environment,
                          QStringLiteral("URL-ConsultaNFCe"), QrCodeVersionToNumber(qv));
}

QString TZERuNFe::BuildNfceQrCode(int ufCode, TfisTipoAmbiente environment, const QString& accessKey,
                                  const QString& recipient, const QDateTime& issued, zedmar::Currency vNF,
                                  zedmar::Currency vICMS, const QString& digestValue, double documentVersion)
{
    // Checked first, so a missing CSC raises before any URL is read or any hash is built.
    CheckNfceCsc();
    const TGeralConfNFe& geral = Configuracoes().Geral();

    const TfisVersaoQrCode qv = QrCodeVersionFor(geral.VersaoQRCode, versionOf(documentVersion));
    const QString uf = IbgeUFCodeToAbbrev(ufCode);
    const QString base = ReadServiceURL(QStringLiteral("NFCe"), uf, environment, QStringLiteral("URL-QRCode"),
                                        QrCodeVersionToNumber(qv));
    const QString key = OnlyDigits(accessKey);
    const QString dest = recipient.trimmed();
    // The issue time is the XML date text plus the state's UTC offset for that moment, hex-encoded
    // like the digest. States 35, 41 and 50 take both in lowercase.
    QString dhHex = hexOf(DateTimeToXmlText(issued) + GetUtcOffsetForUF(uf, issued));
    QString digHex = hexOf(digestValue);
    if (ufCode == 35 || ufCode == 41 || ufCode == 50) {
        dhHex = dhHex.toLower();
        digHex = digHex.toLower();
    }
    bool ok = false;
    // A non-numeric IdCSC counts as 0. Version 2 writes the plain number; the older form pads it
    // to 6 digits, e.g. 1 becomes "000001".
    const int idToken = geral.IdCSC().toInt(&ok);
    const QString token = qv == TfisVersaoQrCode::veqr200 ? QString::number(ok ? idToken : 0)
                                                          : IntToZeroPadded(ok ? idToken : 0, 6);
    // Both amounts use two decimals with a dot, e.g. 12.5 becomes "12.50".
    const QString total = vNF.toString(2, QLatin1Char('.'));
    const QString icms = vICMS.toString(2, QLatin1Char('.'));
    const QString env = EnvironmentToStr(environment);

    QString parameters;
    // Version 2 starts with key|2|environment|. When the emission type read from the key is 9, it
    // adds the day of issue, the total and the digest hex. Only the older form carries the
    // recipient, the issue time and the ICMS.
    if (qv == TfisVersaoQrCode::veqr200) {
        parameters = key + QStringLiteral("|2|") + env + QLatin1Char('|');
        if (AccessKeyEmissionType(key) == 9)
            parameters += QString::asprintf("%.2d", issued.date().day()) + QLatin1Char('|') + total + QLatin1Char('|')
                          + digHex + QLatin1Char('|');
    } else {
        parameters = QStringLiteral("chNFe=") + key + QStringLiteral("&nVersao=100&tpAmb=") + env
                     + (dest.isEmpty() ? QString() : QStringLiteral("&cDest=") + dest) + QStringLiteral("&dhEmi=") + dhHex
                     + QStringLiteral("&vNF=") + total + QStringLiteral("&vICMS=") + icms + QStringLiteral("&digVal=") + digHex
                     + QStringLiteral("&cIdToken=");
    }
    // The hash is SHA-1 over the parameters, the token and the CSC, in uppercase hex. The CSC
    // itself never enters the URL.
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash((parameters + token + geral.CSC()).toUtf8(), QCryptographicHash::Sha1).toHex().toUpper());

    // Version 2 adds "?p=" unless the base URL already has it, then the token, "|" and the hash.
    // The older form joins with "&" or "?" depending on whether the base already has a query, and
    // ends with cHashQRCode.
    if (qv == TfisVersaoQrCode::veqr200)
        return base + (base.contains(QLatin1String("?p=")) ? QString() : QStringLiteral("?p=")) + parameters + token
               + QLatin1Char('|') + hash;
    return base + (base.contains(QLatin1Char('?')) ? QStringLiteral("&") : QStringLiteral("?")) + parameters + token
           + QStringLiteral("&cHashQRCode=") + hash;
}

// ------------------------------------------------------------------ contingency data key

int ContingencyCheckDigit(const QString& digits, bool* valid)
{
    // valid reports only the shape of the input; the sum still runs over at most the first 35
    // characters.
    static const QString weights = QStringLiteral("43298765432987654329876543298765432");
    if (valid)
        *valid = digits.size() == 35 && IsDigitsOnly(digits);
    int sum = 0;
    for (int i = 0; i < digits.size() && i < weights.size(); ++i) {
        if (!digits[i].isDigit())
            return 0;
        sum += digits[i].digitValue() * weights[i].digitValue();
    }
    // A remainder of 0 or 1 gives digit 0; otherwise the digit is 11 minus the remainder, e.g. a
    // sum of 107 leaves 8, giving 3.
    const int rest = sum % 11;
    return rest <= 1 ? 0 : 11 - rest;
}

QString BuildContingencyDataKey(const TNFe& nfe)
{
    // A recipient state of "EX" puts 99 in the key and zeros in the document field. Otherwise an
    // outgoing note takes the first two digits of the recipient's municipality code, and any other
    // note those of the issuer's.
    const bool abroad = nfe.dest.enderDest.UF.trimmed().compare(QLatin1String("EX"), Qt::CaseInsensitive) == 0;
    const int cMun = nfe.ide.tpNF == TOperationType::tnSaida ? nfe.dest.enderDest.cMun : nfe.Emit.enderEmit.cMun;
    QString key = abroad ? QStringLiteral("99") : QString::number(cMun).left(2);

    // The four contingency forms listed write their own emission-type code; every other form
    // writes 0.
    switch (nfe.ide.tpEmis) {
    case TfisTipoEmissao::teContingencia:
    case TfisTipoEmissao::teFSDA:
    case TfisTipoEmissao::teSVCAN:
    case TfisTipoEmissao::teSVCRS: key += EmissionTypeToStr(nfe.ide.tpEmis); break;
    default: key += QLatin1Char('0'); break;
    }

    // Only the digits of the document count: a CNPJ typed with its punctuation must not
    // put dots and slashes into the key.
    key += abroad ? QString(14, QLatin1Char('0')) : OnlyDigits(nfe.dest.CNPJCPF).left(14).rightJustified(14, QLatin1Char('0'));
    // The total is rounded to two places; its raw value divided by 100 is zero-padded to 14
    // digits.
    const zedmar::Currency total = nfe.total.ICMSTot.vNF.rounded(2);
    key += IntToZeroPadded(total.raw() / 100, 14);
    // Each flag is 1 when the amount is nonzero and 2 when it is zero. With the two-digit day the
    // key has 2+1+14+14+1+1+2 = 35 digits, and the check digit makes 36.
    key += nfe.total.ICMSTot.vICMS != zedmar::Currency() ? QLatin1Char('1') : QLatin1Char('2');
    key += nfe.total.ICMSTot.vST != zedmar::Currency() ? QLatin1Char('1') : QLatin1Char('2');
    key += QString::asprintf("%.2d", nfe.ide.dEmi.date().day());
    return key + QString::number(ContingencyCheckDigit(key));
}
