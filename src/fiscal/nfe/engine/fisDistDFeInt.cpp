/*
 * Builds the distribution request and reads its answer, unpacking each docZip item into a summary.
 * BuildXml picks exactly one query form from the public fields: a given NSU wins over an access
 * key, and with neither it asks for what follows ultNSU. The tag names and the optional wrapper
 * come from the constructor. ReadXml walks the docZip groups in order and hands each one to
 * readItem. readItem decodes the Base64, inflates it under MaxDocumentSize and then recognises a
 * summary, an event summary, a full processed document or a processed event, using the family
 * suffix given at construction to form the tag names.
 */
#include "fiscal/nfe/engine/fisDistDFeInt.h"

#include "fiscal/nfe/engine/ZERuDFeXmlUtil.h"
#include "fiscal/nfe/model/ZERuDFeException.h"
#include "fiscal/nfe/model/fisAuxiliar.h"
#include "platform/net/HttpCompression.h"

// ------------------------------------------------------------------ TDistDFeInt

TDistDFeInt::TDistDFeInt(const QString& versaoIn, bool writeCUFAutor, const QString& keyTag, const QString& keyGroupTag,
                         const QString& outerGroupTag, const QString& namespaceAttribute)
    : versao(versaoIn), writeCUFAutor_(writeCUFAutor), keyTag_(keyTag), keyGroupTag_(keyGroupTag),
      outerGroupTag_(outerGroupTag), namespace_(namespaceAttribute)
{
}

namespace {

// NSUs are fifteen digits; they are written from their digits, so a value beyond any machine
// integer keeps every digit instead of collapsing to zeros.
QString nsuText(const QString& value)
{
    // Empty or non-digit input becomes empty text, and leading zeros are dropped while keeping one
    // digit. The result is then padded or cut to fifteen digits: " 00042" becomes
    // "000000000000042", "abc" and "0" become fifteen zeros, and a longer run keeps its last
    // fifteen digits.
    QString digits = value.trimmed();
    bool numeric = !digits.isEmpty();
    // Only ASCII digits count, because QChar::isDigit alone also accepts digits of other scripts.
    for (const QChar c : digits)
        numeric = numeric && c.isDigit() && c.unicode() < 128;
    if (!numeric)
        digits.clear();
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    return digits.size() >= 15 ? digits.right(15) : digits.rightJustified(15, QLatin1Char('0'));
}

} // namespace

bool TDistDFeInt::BuildXml()
{
    Gerador.ArquivoFormatoXML.clear();
    Gerador.ListaDeAlertas.clear();
    // The optional wrapper group, when set, encloses the whole request and is closed after
    // distDFeInt.
    if (!outerGroupTag_.isEmpty())
        Gerador.WriteGroup(outerGroupTag_);
    Gerador.WriteGroup(QStringLiteral("distDFeInt ") + namespace_ + QLatin1Char(' ') + XmlAttr(QStringLiteral("versao"), versao));
    Gerador.WriteField(TXmlFieldType::xfText, QStringLiteral("A03"), QStringLiteral("tpAmb"), 1, 1, 1,
                       EnvironmentToStr(tpAmb), QStringLiteral("Identificação do Ambiente"));
    // cUFAutor is written only when the constructor asked for it.
    if (writeCUFAutor_)
        Gerador.WriteField(TXmlFieldType::xfInteger, QStringLiteral("A04"), QStringLiteral("cUFAutor"), 2, 2, 0, cUFAutor,
                           QStringLiteral("Sigla da UF"));
    Gerador.WriteCnpjCpf(QStringLiteral("A05"), QStringLiteral("A06"), CNPJCPF, true, true);
    // A non-empty NSU selects consNSU; otherwise a non-empty chDFe selects the key group;
    // otherwise distNSU with ultNSU is used. An empty ultNSU is still sent as fifteen zeros.
    if (!NSU.isEmpty()) {
        Gerador.WriteGroup(QStringLiteral("consNSU"));
        Gerador.WriteField(TXmlFieldType::xfText, QStringLiteral("A10"), QStringLiteral("NSU"), 1, 15, 1, nsuText(NSU),
                           QStringLiteral("NSU específico"));
        Gerador.WriteGroup(QStringLiteral("/consNSU"));
    } else if (!chDFe.isEmpty()) {
        Gerador.WriteGroup(keyGroupTag_);
        Gerador.WriteField(TXmlFieldType::xfText, QStringLiteral("A12"), keyTag_, 44, 44, 1, chDFe, QStringLiteral("Chave do DFe"));
        // An invalid key is still written; the alert only makes BuildXml return false.
        if (!IsValidAccessKey(chDFe))
            Gerador.AddAlert(QStringLiteral("A12"), keyTag_, QStringLiteral("Chave do DFe"), QStringLiteral("Chave do DFe inválida"));
        Gerador.WriteGroup(QLatin1Char('/') + keyGroupTag_);
    } else {
        Gerador.WriteGroup(QStringLiteral("distNSU"));
        Gerador.WriteField(TXmlFieldType::xfText, QStringLiteral("A08"), QStringLiteral("ultNSU"), 1, 15, 1, nsuText(ultNSU),
                           QStringLiteral("Último NSU recebido pela Empresa"));
        Gerador.WriteGroup(QStringLiteral("/distNSU"));
    }
    Gerador.WriteGroup(QStringLiteral("/distDFeInt"));
    if (!outerGroupTag_.isEmpty())
        Gerador.WriteGroup(QLatin1Char('/') + outerGroupTag_);
    return Gerador.ListaDeAlertas.isEmpty();
}

// ------------------------------------------------------------------ TRetDistDFeInt

TRetDistDFeInt::TRetDistDFeInt(const QString& suffix) : suffix_(suffix) {}

namespace {

QString withDeclaration(const QString& group)
{
    // Prepends the UTF-8 declaration unless the group already starts with one after leading
    // blanks. The group itself is returned untrimmed either way.
    return group.trimmed().startsWith(QLatin1String("<?xml")) ? group : Utf8XmlDeclaration() + group;
}

// Texts a summary holds escaped inside the packed document are decoded once more.
QString decodedAgain(TLeitor& leitor, const QString& tag) { return DecodeXmlText(leitor.ReadText(tag)); }

TEventTypeDFe eventTypeOf(TLeitor& leitor, const QString& family)
{
    // The conversion's success flag is discarded, so an unknown tpEvento yields whatever
    // StrToEventTypeOfDFe returns on failure.
    bool ok = false;
    return StrToEventTypeOfDFe(ok, leitor.ReadText(QStringLiteral("tpEvento")), family);
}

} // namespace

bool TRetDistDFeInt::ReadXml()
{
    // The raw answer is kept in XML before parsing, so it is there even when the root is missing.
    XML = Leitor.Arquivo;
    Leitor.Grupo = Leitor.Arquivo;
    // Without retDistDFeInt the method returns false before the try, before any answer field is
    // read.
    if (Leitor.ExtractGroup(1, QStringLiteral("retDistDFeInt")).isEmpty())
        return false;
    try {
        versao = Leitor.ReadAttribute(QStringLiteral("versao"), QStringLiteral("retDistDFeInt"));
        tpAmb = ReadEnvironment(Leitor);
        verAplic = Leitor.ReadText(QStringLiteral("verAplic"));
        cStat = Leitor.ReadInt(QStringLiteral("cStat"));
        xMotivo = Leitor.ReadText(QStringLiteral("xMotivo"));
        dhResp = Leitor.ReadDate(QStringLiteral("dhResp"), TXmlFieldType::xfDateTime);
        ultNSU = Leitor.ReadText(QStringLiteral("ultNSU"));
        maxNSU = Leitor.ReadText(QStringLiteral("maxNSU"));
        // The loop asks for the i-th docZip starting at 1 and stops at the first index that yields
        // nothing. Each hit appends a new item to docZip, and readItem works on the group that the
        // extraction left in Leitor.Grupo.
        for (int i = 1; !Leitor.ExtractGroup(2, QStringLiteral("docZip"), QString(), i).isEmpty(); ++i)
            readItem(docZip.New());
    } catch (const EZERuDFeException&) {
        throw;
    } catch (const EZERuException& e) {
        throw EZERuDFeException(e.Message());
    }
    return true;
}

void TRetDistDFeInt::readItem(TdocZipCollectionItem& item)
{
    // Copies the docZip group just extracted by ReadXml; the NSU and schema attributes and the
    // Base64 body all come from it.
    const QString group = Leitor.Grupo;
    item.NSU = Leitor.ReadAttribute(QStringLiteral("NSU"), QStringLiteral("docZip"));
    item.schema = StrToSchemaDFe(Leitor.ReadAttribute(QStringLiteral("schema"), QStringLiteral("docZip")));
    const qsizetype open = group.indexOf(QLatin1Char('>'));
    const qsizetype close = group.indexOf(QLatin1String("</docZip"));
    // The body is the text between the first '>' (the end of the opening tag) and the closing tag,
    // trimmed. For example, <docZip NSU="1" schema="x"> ABCD </docZip> gives "ABCD". Without both
    // marks in that order, InfZip is empty.
    item.InfZip = open >= 0 && close > open ? group.mid(open + 1, close - open - 1).trimmed() : QString();

    // AbortOnBase64DecodingErrors makes any invalid character fail the decode instead of being
    // skipped, and that failure raises below.
    const auto decoded = QByteArray::fromBase64Encoding(item.InfZip.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw EZERuDFeException(QStringLiteral("docZip do NSU ") + item.NSU + QStringLiteral(": Base64 inválido."));
    const QByteArray packed = *decoded;
    bool overLimit = false;
    // inflateBody receives the size limit and reports through overLimit when the output would pass
    // it; the item is then refused with an exception.
    const QByteArray unpacked = zedmar::inflateBody(packed, MaxDocumentSize, &overLimit);
    if (overLimit)
        throw EZERuDFeException(QStringLiteral("docZip do NSU %1 excede %2 bytes descompactado.").arg(item.NSU).arg(MaxDocumentSize));
    // The input must start with the gzip magic bytes or with a first byte of 0x78 (a zlib header),
    // and the result must differ from the input. Missing either is reported as a decompression
    // failure.
    const bool compressed = packed.startsWith("\x1f\x8b") || (packed.size() >= 2 && quint8(packed[0]) == 0x78);
    if (!compressed || unpacked == packed)
        throw EZERuDFeException(QStringLiteral("docZip do NSU ") + item.NSU + QStringLiteral(": falha ao descompactar."));

    TLeitor doc;
    // The unpacked bytes are taken as UTF-8 and parsed by a separate reader, so Leitor keeps its
    // place for the next docZip.
    doc.Arquivo = QString::fromUtf8(unpacked);
    doc.Grupo = doc.Arquivo;
    const QString family = suffix_;

    // The four recognisers below run in order on the same unpacked document. Each one that finds
    // its group overwrites item.XML, so the last match decides what XML holds. With the family
    // "NFe" this first one looks for resNFe and reads chNFe.
    QString found = doc.ExtractGroup(1, QStringLiteral("res") + family);
    if (!found.isEmpty()) {
        item.XML = withDeclaration(found);
        TresDFe& r = item.resDFe;
        r.chDFe = doc.ReadText(QStringLiteral("ch") + family);
        r.CNPJCPF = doc.ReadCnpjCpf();
        r.xNome = decodedAgain(doc, QStringLiteral("xNome"));
        r.IE = doc.ReadText(QStringLiteral("IE"));
        r.dhEmi = doc.ReadDate(QStringLiteral("dhEmi"), TXmlFieldType::xfDateTime);
        bool ok = false;
        r.tpNF = StrToOperationType(ok, doc.ReadText(QStringLiteral("tpNF")));
        r.vNF = doc.ReadDecimal(QStringLiteral("vNF"), TXmlFieldType::xfDecimal2);
        r.digVal = doc.ReadText(QStringLiteral("digVal"));
        r.dhRecbto = doc.ReadDate(QStringLiteral("dhRecbto"), TXmlFieldType::xfDateTime);
        r.nProt = doc.ReadText(QStringLiteral("nProt"));
        // cSitNFe is read under that literal name whatever the family; ok is shared with the tpNF
        // conversion and never checked.
        r.cSitDFe = StrToDocSituation(ok, doc.ReadText(QStringLiteral("cSitNFe")));
    }

    found = doc.ExtractGroup(1, QStringLiteral("resEvento"));
    if (!found.isEmpty()) {
        item.XML = withDeclaration(found);
        TresEvento& e = item.resEvento;
        e.cOrgao = doc.ReadInt(QStringLiteral("cOrgao"));
        e.CNPJCPF = doc.ReadCnpjCpf();
        e.chDFe = doc.ReadText(QStringLiteral("ch") + family);
        e.dhEvento = doc.ReadDate(QStringLiteral("dhEvento"), TXmlFieldType::xfDateTime);
        e.tpEvento = eventTypeOf(doc, family);
        e.nSeqEvento = quint8(doc.ReadInt(QStringLiteral("nSeqEvento")));
        e.xEvento = decodedAgain(doc, QStringLiteral("xEvento"));
        e.dhRecbto = doc.ReadDate(QStringLiteral("dhRecbto"), TXmlFieldType::xfDateTime);
        e.nProt = doc.ReadText(QStringLiteral("nProt"));
    }

    // A full processed document is looked for as the lower-cased family plus Proc ("NFe" gives
    // nfeProc), then with OSProc, then as GTVeProc.
    found = doc.ExtractGroup(1, family.toLower() + QStringLiteral("Proc"));
    if (found.isEmpty())
        found = doc.ExtractGroup(1, family.toLower() + QStringLiteral("OSProc"));
    if (found.isEmpty())
        found = doc.ExtractGroup(1, QStringLiteral("GTVeProc"));
    if (!found.isEmpty()) {
        item.XML = withDeclaration(found);
        TresDFe& r = item.resDFe;
        // CTe needs its own spelling because its info tag is infCte, not infCTe; other families
        // use inf plus the family.
        const QString inf = doc.ExtractGroup(1, family == QLatin1String("CTe") ? QStringLiteral("infCte")
                                                                               : QStringLiteral("inf") + family);
        const QString idMark = QStringLiteral("Id=\"") + family;
        // The key is the 44 characters after Id=" and the family, as in Id="NFe" followed by the
        // key. When the mark is absent, chDFe keeps its earlier value.
        const qsizetype at = inf.indexOf(idMark);
        if (at >= 0)
            r.chDFe = inf.mid(at + idMark.size(), 44);
        if (!doc.ExtractGroup(1, QStringLiteral("emit")).isEmpty()) {
            r.CNPJCPF = doc.ReadCnpjCpf();
            r.xNome = decodedAgain(doc, QStringLiteral("xNome"));
            r.IE = doc.ReadText(QStringLiteral("IE"));
        }
        if (!doc.ExtractGroup(1, QStringLiteral("ide")).isEmpty()) {
            r.dhEmi = doc.ReadDate(QStringLiteral("dhEmi"), TXmlFieldType::xfDateTime);
            // Falls back to the date-only dEmi when dhEmi is empty.
            if (IsEmptyFiscalDate(r.dhEmi))
                r.dhEmi = doc.ReadDate(QStringLiteral("dEmi"));
            bool ok = false;
            r.tpNF = StrToOperationType(ok, doc.ReadText(QStringLiteral("tpNF")));
        }
        if (!doc.ExtractGroup(1, QStringLiteral("total")).isEmpty())
            r.vNF = doc.ReadDecimal(QStringLiteral("vNF"), TXmlFieldType::xfDecimal2);
        // When total gave no vNF and the value is still zero, a vPrest group supplies vTPrest
        // instead.
        if (r.vNF == zedmar::Currency() && !doc.ExtractGroup(1, QStringLiteral("vPrest")).isEmpty())
            r.vNF = doc.ReadDecimal(QStringLiteral("vTPrest"), TXmlFieldType::xfDecimal2);
        if (!doc.ExtractGroup(1, QStringLiteral("infProt")).isEmpty()) {
            r.digVal = doc.ReadText(QStringLiteral("digVal"));
            r.dhRecbto = doc.ReadDate(QStringLiteral("dhRecbto"), TXmlFieldType::xfDateTime);
            r.nProt = doc.ReadText(QStringLiteral("nProt"));
            // Only these four protocol statuses set cSitDFe; any other leaves the default or the
            // value a summary read earlier set.
            switch (doc.ReadInt(QStringLiteral("cStat"))) {
            case 100: r.cSitDFe = TDocSituation::snAutorizado; break;
            case 110: r.cSitDFe = TDocSituation::snDenegado; break;
            case 101: r.cSitDFe = TDocSituation::snCancelado; break;
            case 132: r.cSitDFe = TDocSituation::snEncerrado; break;
            default: break;
            }
        }
    }

    // A processed event is matched as procEvento plus the family, for example procEventoNFe.
    found = doc.ExtractGroup(1, QStringLiteral("procEvento") + family);
    if (!found.isEmpty()) {
        item.XML = withDeclaration(found);
        TprocEvento& p = item.procEvento;
        p.Id = doc.ReadAttribute(QStringLiteral("Id"));
        p.cOrgao = doc.ReadInt(QStringLiteral("cOrgao"));
        p.tpAmb = ReadEnvironment(doc);
        p.CNPJ = doc.ReadText(QStringLiteral("CNPJ"));
        p.chDFe = doc.ReadText(QStringLiteral("ch") + family);
        p.dhEvento = doc.ReadDate(QStringLiteral("dhEvento"), TXmlFieldType::xfDateTime);
        p.tpEvento = eventTypeOf(doc, family);
        p.nSeqEvento = doc.ReadInt(QStringLiteral("nSeqEvento"));
        p.verEvento = doc.ReadText(QStringLiteral("verEvento"));
        if (!doc.ExtractGroup(2, QStringLiteral("detEvento")).isEmpty()) {
            TprocEvento_DetEvento& d = p.detEvento;
            d.versao = doc.ReadAttribute(QStringLiteral("versao"), QStringLiteral("detEvento"));
            d.nProt = doc.ReadText(QStringLiteral("nProt"));
            d.xJust = decodedAgain(doc, QStringLiteral("xJust"));
            d.xCorrecao = decodedAgain(doc, QStringLiteral("xCorrecao"));
            d.descEvento = decodedAgain(doc, QStringLiteral("descEvento"));
            d.tpAutor = doc.ReadInt(QStringLiteral("tpAutor"));
            d.verAplic = doc.ReadText(QStringLiteral("verAplic"));
            // Inside detEvento, optional CTe and emit groups fill the detail, and the averbados
            // loop appends one item per itensAverbados occurrence, counting from 1.
            if (!doc.ExtractGroup(3, QStringLiteral("CTe")).isEmpty()) {
                d.CTe.chCTe = doc.ReadText(QStringLiteral("chCTe"));
                bool ok = false;
                d.CTe.modal = StrToTransportModal(ok, doc.ReadText(QStringLiteral("modal")));
                d.CTe.dhEmi = doc.ReadDate(QStringLiteral("dhEmi"), TXmlFieldType::xfDateTime);
                d.CTe.nProt = doc.ReadText(QStringLiteral("nProt"));
                d.CTe.dhRecbto = doc.ReadDate(QStringLiteral("dhRecbto"), TXmlFieldType::xfDateTime);
            }
            if (!doc.ExtractGroup(3, QStringLiteral("emit")).isEmpty()) {
                d.emit_.CNPJ = doc.ReadText(QStringLiteral("CNPJ"));
                d.emit_.IE = doc.ReadText(QStringLiteral("IE"));
                d.emit_.xNome = decodedAgain(doc, QStringLiteral("xNome"));
            }
            for (int k = 1; !doc.ExtractGroup(3, QStringLiteral("itensAverbados"), QString(), k).isEmpty(); ++k) {
                TitensAverbadosCollectionItem& a = d.itensAverbados.New();
                a.dhEmbarque = doc.ReadDate(QStringLiteral("dhEmbarque"), TXmlFieldType::xfDateTime);
                a.dhAverbacao = doc.ReadDate(QStringLiteral("dhAverbacao"), TXmlFieldType::xfDateTime);
                a.nDue = doc.ReadText(QStringLiteral("nDue"));
                a.nItem = doc.ReadInt(QStringLiteral("nItem"));
                a.nItemDue = doc.ReadInt(QStringLiteral("nItemDue"));
                a.qItem = doc.ReadInt(QStringLiteral("qItem"));
                a.motAlteracao = doc.ReadInt(QStringLiteral("motAlteracao"));
            }
        }
        // The event answer may be named retEvento or retEvento plus the family; the first one
        // found is read.
        if (!doc.ExtractGroup(2, QStringLiteral("retEvento")).isEmpty()
            || !doc.ExtractGroup(2, QStringLiteral("retEvento") + family).isEmpty()) {
            TprocEvento_RetInfEvento& r = p.RetInfEvento;
            r.Id = doc.ReadAttribute(QStringLiteral("Id"));
            r.tpAmb = ReadEnvironment(doc);
            r.verAplic = doc.ReadText(QStringLiteral("verAplic"));
            r.cOrgao = doc.ReadInt(QStringLiteral("cOrgao"));
            r.cStat = doc.ReadInt(QStringLiteral("cStat"));
            r.xMotivo = decodedAgain(doc, QStringLiteral("xMotivo"));
            r.chDFe = doc.ReadText(QStringLiteral("ch") + family);
            r.tpEvento = eventTypeOf(doc, family);
            r.xEvento = decodedAgain(doc, QStringLiteral("xEvento"));
            r.nSeqEvento = doc.ReadInt(QStringLiteral("nSeqEvento"));
            r.CNPJDest = doc.ReadText(QStringLiteral("CNPJDest"));
            r.dhRegEvento = doc.ReadDate(QStringLiteral("dhRegEvento"), TXmlFieldType::xfDateTime);
            r.nProt = doc.ReadText(QStringLiteral("nProt"));
        }
    }
}
