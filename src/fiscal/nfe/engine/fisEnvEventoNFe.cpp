// The event batch writer (envEvento) and the loading of a stored event back into a batch.

#include "fiscal/nfe/engine/fisEventoNFe.h"
#include "fiscal/nfe/engine/fisRetEnvEventoNFe.h"

#include "fiscal/nfe/model/ZERuDFeException.h"
#include "fiscal/nfe/model/fisAuxiliar.h"

#include <QFile>
#include <QHash>

// Returns the text for descEvento by looking up the six-digit code from GetEventCode. The closing
// event is answered first because its code collides with another entry. A code not in the table
// yields an empty string.
QString TInfEvento::GetEventDescription() const
{
    // Another family's closing event shares its code with the NF-e cancellation by substitution.
    if (tpEvento == TEventTypeDFe::teEncerramento)
        return QStringLiteral("Encerramento");
    // The table is built once, on the first call, as a function-local static. Several codes share
    // one text, for example 111500 and 111501.
    static const QHash<QString, QString> descriptions = {
        {QStringLiteral("110110"), QStringLiteral("Carta de Correcao")},
        {QStringLiteral("110111"), QStringLiteral("Cancelamento")},
        {QStringLiteral("110112"), QStringLiteral("Cancelamento por substituicao")},
        {QStringLiteral("110140"), QStringLiteral("EPEC")},
        {QStringLiteral("111500"), QStringLiteral("Pedido de Prorrogacao")},
        {QStringLiteral("111501"), QStringLiteral("Pedido de Prorrogacao")},
        {QStringLiteral("111502"), QStringLiteral("Cancelamento de Pedido de Prorrogacao")},
        {QStringLiteral("111503"), QStringLiteral("Cancelamento de Pedido de Prorrogacao")},
        {QStringLiteral("210200"), QStringLiteral("Confirmacao da Operacao")},
        {QStringLiteral("210210"), QStringLiteral("Ciencia da Operacao")},
        {QStringLiteral("210220"), QStringLiteral("Desconhecimento da Operacao")},
        {QStringLiteral("210240"), QStringLiteral("Operacao nao Realizada")},
        {QStringLiteral("610600"), QStringLiteral("CT-e Autorizado para NF-e")},
        {QStringLiteral("610601"), QStringLiteral("CT-e Cancelado")},
        {QStringLiteral("610610"), QStringLiteral("MDF-e Autorizado")},
        {QStringLiteral("990900"), QStringLiteral("Vistoria SUFRAMA")},
        {QStringLiteral("990910"), QStringLiteral("Confirmacao de Internalizacao da Mercadoria na SUFRAMA")},
        {QStringLiteral("110180"), QStringLiteral("Comprovante de Entrega do CT-e")},
        {QStringLiteral("110130"), QStringLiteral("Comprovante de Entrega da NF-e")},
        {QStringLiteral("110131"), QStringLiteral("Cancelamento Comprovante de Entrega da NF-e")},
        {QStringLiteral("110150"), QStringLiteral("Ator interessado na NF-e")},
        {QStringLiteral("110113"), QStringLiteral("EPEC")},
        {QStringLiteral("110114"), QStringLiteral("Inclusao Condutor")},
        {QStringLiteral("110160"), QStringLiteral("Registro Multimodal")},
        {QStringLiteral("310620"), QStringLiteral("Registro de Passagem")},
        {QStringLiteral("510620"), QStringLiteral("Registro de Passagem BRId")},
        {QStringLiteral("610501"), QStringLiteral("Registro de Passagem para NF-e Cancelado")},
        {QStringLiteral("610550"), QStringLiteral("Registro de Passagem para NF-e RFID")},
        {QStringLiteral("610611"), QStringLiteral("MDF-e Cancelado")},
        {QStringLiteral("310611"), QStringLiteral("MDF-e Cancelado")},
        {QStringLiteral("411500"), QStringLiteral("Evento Fisco")},
        {QStringLiteral("411501"), QStringLiteral("Evento Fisco")},
        {QStringLiteral("411502"), QStringLiteral("Evento Fisco")},
        {QStringLiteral("411503"), QStringLiteral("Evento Fisco")},
        {QStringLiteral("610500"), QStringLiteral("Registro de Passagem NF-e")},
        {QStringLiteral("000000"), QStringLiteral("CT-e Autorizado")},
        {QStringLiteral("310610"), QStringLiteral("MDF-e Autorizado")},
    };
    return descriptions.value(GetEventCode());
}

namespace {

const QString kHP = QStringLiteral("HP");

// True only for the four recipient manifestation codes: confirmation, awareness, disowning and
// operation not performed, as named in the description table.
bool isManifestation(const QString& code)
{
    return code == QLatin1String("210200") || code == QLatin1String("210210") || code == QLatin1String("210220")
           || code == QLatin1String("210240");
}

} // namespace

// Writes the author's CPF or CNPJ: the digits of event.CNPJ, or the issuer document taken from the
// key when those are empty. For example, a 14-digit document 00012345678901 on a key whose series
// field reads 920, for a non-manifestation event, drops its first three characters and is written
// as CPF 12345678901. A document of any length other than 11 or 14 writes nothing.
void TEventoNFe::writeAuthorDocument(const TInfEvento& event, const QString& key)
{
    QString doc = OnlyDigits(event.CNPJ);
    if (doc.isEmpty())
        doc = AccessKeyIssuerDoc(key);
    // Notes of series 910 to 969 are issued by people: the document is a CPF filled with zeros.
    const int series = key.size() >= 25 ? key.mid(22, 3).toInt() : 0;
    // Manifestation events keep the 14-digit form even on those series.
    if (doc.size() == 14 && series >= 910 && series <= 969 && !isManifestation(event.GetEventCode()))
        doc = doc.mid(3);
    if (doc.size() == 11) {
        Gerador.WriteField(TXmlFieldType::xfText, QStringLiteral("HP11"), QStringLiteral("CPF"), 11, 11, 1, doc,
                           QStringLiteral("CPF"));
        // The field is written before the check, so an invalid document still goes out and only
        // BuildXml's result turns false.
        if (!IsValidCpf(doc))
            Gerador.AddAlert(QStringLiteral("HP11"), QStringLiteral("CPF"), QStringLiteral("CPF"), QStringLiteral("Conteúdo inválido"));
    } else if (doc.size() == 14) {
        Gerador.WriteField(TXmlFieldType::xfText, QStringLiteral("HP10"), QStringLiteral("CNPJ"), 14, 14, 1, doc,
                           QStringLiteral("CNPJ(MF)"));
        if (!IsValidCnpj(doc))
            Gerador.AddAlert(QStringLiteral("HP10"), QStringLiteral("CNPJ"), QStringLiteral("CNPJ(MF)"),
                             QStringLiteral("Conteúdo inválido"));
    }
}

// Writes the recipient part of the EPEC detail. With full (model 55) the dest group is always
// written and holds IE, vNF, vICMS and vST. Otherwise dest appears only with a UF and a CPF/CNPJ
// or foreign id, and vNF and vICMS follow after it, outside dest, with no vST.
void TEventoNFe::writeEpecDest(const TDetEvento& d, bool full)
{
    const TDestinatario& dest = d.dest;
    const bool write = full || (!dest.UF.isEmpty() && (!dest.CNPJCPF.isEmpty() || !dest.idEstrangeiro.isEmpty()));
    if (write) {
        Gerador.WriteGroup(QStringLiteral("dest"));
        Gerador.WriteField(TXmlFieldType::xfText, QStringLiteral("P27"), QStringLiteral("UF"), 2, 2, 1, dest.UF);
        // A foreign id or UF "EX" selects idEstrangeiro, even when that id is empty, and no
        // CPF/CNPJ is then written.
        if (!dest.idEstrangeiro.isEmpty() || dest.UF == QLatin1String("EX")) {
            Gerador.WriteField(TXmlFieldType::xfText, QStringLiteral("P30"), QStringLiteral("idEstrangeiro"), 5, 20, 1,
                               dest.idEstrangeiro);
        } else {
            const QString doc = OnlyDigits(dest.CNPJCPF);
            // Only 11 or 14 digits produce a field; other lengths leave dest with just UF.
            if (doc.size() == 11) {
                Gerador.WriteField(TXmlFieldType::xfText, QStringLiteral("P29"), QStringLiteral("CPF"), 11, 11, 1, doc);
                if (!IsValidCpf(doc))
                    Gerador.AddAlert(QStringLiteral("P29"), QStringLiteral("CPF"), QStringLiteral("CPF"), QStringLiteral("Conteúdo inválido"));
            } else if (doc.size() == 14) {
                Gerador.WriteField(TXmlFieldType::xfText, QStringLiteral("P28"), QStringLiteral("CNPJ"), 14, 14, 1, doc,
                                   QStringLiteral("CNPJ(MF)"));
                if (!IsValidCnpj(doc))
                    Gerador.AddAlert(QStringLiteral("P28"), QStringLiteral("CNPJ"), QStringLiteral("CNPJ(MF)"),
                                     QStringLiteral("Conteúdo inválido"));
            }
        }
    }
    // The full form returns here so the closing tag is not written twice.
    if (full) {
        if (!dest.IE.isEmpty())
            Gerador.WriteField(TXmlFieldType::xfText, QStringLiteral("P31"), QStringLiteral("IE"), 2, 14, 1, dest.IE);
        Gerador.WriteField(TXmlFieldType::xfDecimal2, QStringLiteral("P32"), QStringLiteral("vNF"), 1, 15, 1, d.vNF,
                           QStringLiteral("Valor Total do DF-e"));
        Gerador.WriteField(TXmlFieldType::xfDecimal2, QStringLiteral("P33"), QStringLiteral("vICMS"), 1, 15, 1, d.vICMS,
                           QStringLiteral("Valor do ICMS"));
        Gerador.WriteField(TXmlFieldType::xfDecimal2, QStringLiteral("P34"), QStringLiteral("vST"), 1, 15, 1, d.vST,
                           QStringLiteral("Valor TOTAL Icms substituição Tributária"));
        Gerador.WriteGroup(QStringLiteral("/dest"));
        return;
    }
    // When dest was opened in the short form, it is closed before the totals.
    if (write)
        Gerador.WriteGroup(QStringLiteral("/dest"));
    Gerador.WriteField(TXmlFieldType::xfDecimal2, QStringLiteral("P32"), QStringLiteral("vNF"), 1, 15, 1, d.vNF,
                       QStringLiteral("Valor Total do DF-e"));
    Gerador.WriteField(TXmlFieldType::xfDecimal2, QStringLiteral("P33"), QStringLiteral("vICMS"), 1, 15, 1, d.vICMS,
                       QStringLiteral("Valor do ICMS"));
}

// Writes the event-specific fields inside detEvento by comparing the six-digit code. A code with
// no branch here gets only the descEvento written by BuildXml. model holds the key's model digits
// and matters only for EPEC.
void TEventoNFe::writeDetail(const TInfEvento& event, const QString& model)
{
    const TDetEvento& d = event.detEvento;
    const QString code = event.GetEventCode();
    // Shorthand for a text field with the given id, tag and size range; the argument after the
    // sizes is fixed at 1.
    const auto text = [&](const char* id, const char* tag, int min, int max, const QString& value,
                          const QString& description = QString()) {
        Gerador.WriteField(TXmlFieldType::xfText, QString::fromLatin1(id), QString::fromLatin1(tag), min, max, 1, value,
                           description);
    };
    // Writes cOrgaoAutor, then tpAutor when asked, then verAplic, in the order several event
    // layouts share.
    const auto author = [&](bool withType) {
        Gerador.WriteField(TXmlFieldType::xfInteger, QStringLiteral("P20"), QStringLiteral("cOrgaoAutor"), 1, 2, 1, d.cOrgaoAutor);
        if (withType)
            text("P21", "tpAutor", 1, 1, AuthorTypeToStr(d.tpAutor));
        text("P22", "verAplic", 1, 20, d.verAplic);
    };
    // Dates are formatted for the author's UF code, not for the event's cOrgao.
    const auto withOffset = [&](const QDateTime& value) { return DateTimeToXmlTextForUFCode(d.cOrgaoAutor, value); };

    if (code == QLatin1String("110110")) {
        text("HP20", "xCorrecao", 15, 1000, d.xCorrecao);
        // The correction letter always carries the conditions-of-use text from d.xCondUso().
        text("HP20a", "xCondUso", 1, 5000, d.xCondUso());
    } else if (code == QLatin1String("110111")) {
        text("HP20", "nProt", 15, 15, d.nProt);
        text("HP21", "xJust", 15, 255, d.xJust);
    } else if (code == QLatin1String("210240")) {
        text("HP21", "xJust", 15, 255, d.xJust);
    } else if (code == QLatin1String("110140")) {
        author(true);
        text("P23", "dhEmi", 1, 50, withOffset(d.dhEmi));
        text("P24", "tpNF", 1, 1, OperationTypeToStr(d.tpNF));
        text("P25", "IE", 2, 14, d.IE);
        // Only model 55 gets the full recipient block with IE and vST.
        writeEpecDest(d, model == QLatin1String("55"));
    } else if (code == QLatin1String("111500") || code == QLatin1String("111501")) {
        text("P19", "nProt", 15, 15, d.nProt);
        // Writes one itemPedido group per requested item, numbered by its numItem attribute.
        for (const auto& item : d.itemPedido) {
            Gerador.WriteGroup(QStringLiteral("itemPedido ") + XmlAttr(QStringLiteral("numItem"), QString::number(item->numItem)));
            Gerador.WriteField(TXmlFieldType::xfDecimal2, QStringLiteral("P22"), QStringLiteral("qtdeItem"), 1, 15, 1,
                               item->qtdeItem, QStringLiteral("***"));
            Gerador.WriteGroup(QStringLiteral("/itemPedido"));
        }
    } else if (code == QLatin1String("111502") || code == QLatin1String("111503")) {
        text("P19", "idPedidoCancelado", 54, 54, d.idPedidoCancelado);
        text("P20", "nProt", 15, 15, d.nProt);
    } else if (code == QLatin1String("110112")) {
        Gerador.WriteField(TXmlFieldType::xfInteger, QStringLiteral("HP20"), QStringLiteral("cOrgaoAutor"), 1, 2, 1, d.cOrgaoAutor);
        // Substitution cancellation always writes tpAutor as the integer 1, whatever d.tpAutor
        // holds.
        Gerador.WriteField(TXmlFieldType::xfInteger, QStringLiteral("HP21"), QStringLiteral("tpAutor"), 1, 1, 1, 1);
        text("HP22", "verAplic", 1, 20, d.verAplic);
        text("HP23", "nProt", 15, 15, d.nProt);
        text("HP30", "xJust", 15, 255, d.xJust);
        text("HP31", "chNFeRef", 44, 44, d.chNFeRef, QStringLiteral("Chave do DFe"));
        // The referenced key is written even when invalid; the alert only affects the result.
        if (!IsValidAccessKey(d.chNFeRef))
            Gerador.AddAlert(QStringLiteral("HP31"), QStringLiteral("chNFeRef"), QStringLiteral("Chave do DFe"),
                             QStringLiteral("Chave de NFe Refenciada inválida"));
    } else if (code == QLatin1String("110130")) {
        author(true);
        text("P30", "dhEntrega", 25, 25, withOffset(d.dhEntrega), QStringLiteral("Data de emissão"));
        text("P31", "nDoc", 2, 20, d.nDoc);
        text("P32", "xNome", 2, 60, d.xNome);
        // GPS coordinates use six decimals and pass 0 where the other fields pass 1.
        Gerador.WriteField(TXmlFieldType::xfDecimal6, QStringLiteral("P33"), QStringLiteral("latGPS"), 1, 10, 0, d.latGPS);
        Gerador.WriteField(TXmlFieldType::xfDecimal6, QStringLiteral("P34"), QStringLiteral("longGPS"), 1, 11, 0, d.longGPS);
        text("P35", "hashComprovante", 28, 28, d.hashComprovante);
        text("P36", "dhHashComprovante", 25, 25, withOffset(d.dhHashComprovante), QStringLiteral("Data de emissão"));
    } else if (code == QLatin1String("110131")) {
        author(true);
        text("P23", "nProtEvento", 15, 15, d.nProtEvento);
    } else if (code == QLatin1String("110150")) {
        author(true);
        for (const auto& item : d.autXML) {
            Gerador.WriteGroup(QStringLiteral("autXML"));
            Gerador.WriteCnpjCpf(QStringLiteral("P24"), QStringLiteral("P25"), item->CNPJCPF, true, true);
            Gerador.WriteGroup(QStringLiteral("/autXML"));
        }
        const QString authorisation = AuthorizationTypeToStr(d.tpAutorizacao);
        text("P26", "tpAutorizacao", 1, 1, authorisation);
        // The fixed conditions text is added only when the authorisation type converts to "1".
        if (authorisation == QLatin1String("1"))
            text("P27", "xCondUso", 1, 255,
                 QStringLiteral("O emitente ou destinatário da NF-e, declara que permite o transportador declarado no campo "
                                "CNPJ/CPF deste evento a autorizar os transportadores subcontratados ou redespachados a terem "
                                "acesso ao download da NF-e"));
    }
}

// Writes the whole batch: envEvento with idLote, then for each queued event an evento group
// holding infEvento, its detail and an optional signature. Each event's Id is computed and stored
// back into the event, so BuildXml changes the items it writes. It returns false when any alert
// was raised, though the XML is complete either way.
bool TEventoNFe::BuildXml()
{
    // The same namespace and versao attributes go on envEvento and on every evento.
    const QString root = XmlAttr(QStringLiteral("xmlns"), NFeNamespace()) + QLatin1Char(' ') + XmlAttr(QStringLiteral("versao"), versao);
    Gerador.ArquivoFormatoXML.clear();
    Gerador.ListaDeAlertas.clear();
    Gerador.WriteGroup(QStringLiteral("envEvento ") + root);
    Gerador.WriteField(TXmlFieldType::xfInteger64, QStringLiteral("HP03"), QStringLiteral("idLote"), 1, 15, 1, idLote,
                       QStringLiteral("Numero do Lote"));
    for (auto& item : Evento) {
        TInfEvento& event = item->InfEvento;
        const QString key = OnlyDigits(event.chNFe);
        // Model is the two characters at positions 20 and 21 of the digits-only key, for example
        // "55"; a short key gives a shorter or empty string.
        const QString model = key.mid(20, 2);
        // Id is ID, the six-digit code, the 44-digit key and the sequence padded to two digits: 2
        // + 6 + 44 + 2 = 54 characters, with sequence 1 giving "01" at the end.
        event.Id = QStringLiteral("ID") + event.GetEventCode() + key + QString::number(event.nSeqEvento).rightJustified(2, QLatin1Char('0'));

        Gerador.WriteGroup(QStringLiteral("evento ") + root);
        Gerador.WriteGroup(QStringLiteral("infEvento ") + XmlAttr(QStringLiteral("Id"), event.Id));
        // A shorter Id, such as one from a key with fewer than 44 digits, raises an alert, but the
        // group is still written.
        if (event.Id.size() < 54)
            Gerador.AddAlert(QStringLiteral("HP07"), QStringLiteral("ID"), QString(), QStringLiteral("ID de Evento inválido"));
        Gerador.WriteField(TXmlFieldType::xfInteger, QStringLiteral("HP08"), QStringLiteral("cOrgao"), 1, 2, 1, event.GetOrgaoCode());
        Gerador.WriteField(TXmlFieldType::xfText, QStringLiteral("HP09"), QStringLiteral("tpAmb"), 1, 1, 1,
                           EnvironmentToStr(event.tpAmb), QStringLiteral("Identificação do Ambiente"));
        writeAuthorDocument(event, key);
        Gerador.WriteField(TXmlFieldType::xfText, QStringLiteral("HP12"), QStringLiteral("chNFe"), 44, 44, 1, event.chNFe,
                           QStringLiteral("Chave do DFe"));
        if (!IsValidAccessKey(event.chNFe))
            Gerador.AddAlert(QStringLiteral("HP12"), QStringLiteral("chNFe"), QStringLiteral("Chave do DFe"),
                             QStringLiteral("Chave de NFe inválida"));
        Gerador.WriteField(TXmlFieldType::xfText, QStringLiteral("HP13"), QStringLiteral("dhEvento"), 1, 50, 1,
                           DateTimeToXmlTextForUFCode(event.GetOrgaoCode(), event.dhEvento));
        Gerador.WriteField(TXmlFieldType::xfInteger, QStringLiteral("HP14"), QStringLiteral("tpEvento"), 6, 6, 1,
                           event.GetEventCode().toInt());
        Gerador.WriteField(TXmlFieldType::xfInteger, QStringLiteral("HP15"), QStringLiteral("nSeqEvento"), 1, 2, 1, event.nSeqEvento);
        Gerador.WriteField(TXmlFieldType::xfText, QStringLiteral("HP16"), QStringLiteral("verEvento"), 1, 4, 1, versao);
        Gerador.WriteGroup(QStringLiteral("detEvento ") + XmlAttr(QStringLiteral("versao"), versao));
        Gerador.WriteField(TXmlFieldType::xfText, QStringLiteral("HP19"), QStringLiteral("descEvento"), 4, 60, 1,
                           event.GetEventDescription());
        writeDetail(event, model);
        Gerador.WriteGroup(QStringLiteral("/detEvento"));
        Gerador.WriteGroup(QStringLiteral("/infEvento"));
        // A signature is built only when its URI is set. The indentation option is copied so that
        // the raw XML appended after infEvento matches the surrounding layout.
        if (!item->signature.URI.isEmpty()) {
            item->signature.Gerador.Opcoes.IdentarXML = Gerador.Opcoes.IdentarXML;
            item->signature.Gerador.ArquivoFormatoXML.clear();
            item->signature.BuildXml();
            Gerador.AppendRawXml(item->signature.Gerador.ArquivoFormatoXML);
        }
        Gerador.WriteGroup(QStringLiteral("/evento"));
    }
    Gerador.WriteGroup(QStringLiteral("/envEvento"));
    return Gerador.ListaDeAlertas.isEmpty();
}

// Parses a stored event with TRetEventoNFe and appends a new batch item with what was read,
// keeping the full text in item.XML. The item is appended even when reading fails, and the read
// result is returned. Only the first autXML entry and the first retEvento are carried over.
bool TEventoNFe::LoadFromXml(const QString& text)
{
    TRetEventoNFe reader;
    reader.Leitor.Arquivo = text;
    reader.Leitor.Grupo = text;
    const bool result = reader.ReadXml();

    TInfEventoCollectionItem& item = Evento.New();
    item.XML = text;
    const TInfEvento& read = reader.InfEvento;
    TInfEvento& event = item.InfEvento;
    event.Id = read.Id;
    // cOrgao takes the code the reader derives through GetOrgaoCode, not its raw field.
    event.cOrgao = read.GetOrgaoCode();
    event.tpAmb = read.tpAmb;
    event.CNPJ = read.CNPJ;
    event.chNFe = read.chNFe;
    event.dhEvento = read.dhEvento;
    event.tpEvento = read.tpEvento;
    event.nSeqEvento = read.nSeqEvento;
    event.versaoEvento = read.versaoEvento;
    const TDetEvento& rd = read.detEvento;
    TDetEvento& d = event.detEvento;
    d.descEvento = rd.descEvento;
    d.xCorrecao = rd.xCorrecao;
    // Conditions of use go through the setter, since the reader exposes them only through
    // xCondUso().
    d.SetCondUso(rd.xCondUso());
    d.nProt = rd.nProt;
    d.xJust = rd.xJust;
    d.chNFeRef = rd.chNFeRef;
    d.cOrgaoAutor = rd.cOrgaoAutor;
    d.tpAutor = rd.tpAutor;
    d.verAplic = rd.verAplic;
    d.dhEmi = rd.dhEmi;
    d.tpNF = rd.tpNF;
    d.IE = rd.IE;
    d.dest = rd.dest;
    d.vNF = rd.vNF;
    d.vICMS = rd.vICMS;
    d.vST = rd.vST;
    d.dhEntrega = rd.dhEntrega;
    d.nDoc = rd.nDoc;
    d.xNome = rd.xNome;
    d.latGPS = rd.latGPS;
    d.longGPS = rd.longGPS;
    d.hashComprovante = rd.hashComprovante;
    d.dhHashComprovante = rd.dhHashComprovante;
    d.nProtEvento = rd.nProtEvento;
    d.tpAutorizacao = rd.tpAutorizacao;
    if (rd.autXML.Count() > 0)
        d.autXML.New().CNPJCPF = rd.autXML[0].CNPJCPF;
    item.signature.Assign(reader.signature);

    // Without any retEvento, the item's RetInfEvento keeps its defaults.
    if (reader.retEvento.Count() > 0) {
        const TRetInfEvento& r = reader.retEvento[0].RetInfEvento;
        TRetInfEvento& target = item.RetInfEvento;
        target.Id = r.Id;
        target.tpAmb = r.tpAmb;
        target.verAplic = r.verAplic;
        target.cOrgao = r.cOrgao;
        target.cStat = r.cStat;
        target.xMotivo = r.xMotivo;
        target.chNFe = r.chNFe;
        target.tpEvento = r.tpEvento;
        target.xEvento = r.xEvento;
        target.nSeqEvento = r.nSeqEvento;
        target.CNPJDest = r.CNPJDest;
        target.emailDest = r.emailDest;
        target.cOrgaoAutor = r.cOrgaoAutor;
        target.dhRegEvento = r.dhRegEvento;
        target.nProt = r.nProt;
        target.XML = r.XML;
    }
    return result;
}

// Raises EZERuException with the file name and Qt's error text when the file cannot be opened.
// Otherwise the whole file is read as UTF-8 and handed to LoadFromXml.
bool TEventoNFe::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EZERuException(QStringLiteral("Não foi possível abrir o arquivo ") + fileName + QStringLiteral(": ")
                             + file.errorString());
    return LoadFromXml(QString::fromUtf8(file.readAll()));
}
