/*
 * Reads a stored event and the authority's answer to an event batch into TRetEventoNFe. ReadXml
 * looks for an evento group and, when it finds one, fills InfEvento and the signature through
 * readEvent. It then looks for retEnvEvento or retEvento and fills the batch status, plus one
 * retEvento item per infEvento, through readAnswer. Both parts are optional: the result is true
 * when either was found, and any exception gives false.
 */
#include "fiscal/nfe/engine/fisRetEnvEventoNFe.h"

#include "fiscal/nfe/engine/ZERuDFeXmlUtil.h"

namespace {

TEventTypeDFe eventType(const QString& code)
{
    // The conversion's ok flag is dropped, so an unrecognized code yields whatever
    // StrToEventTypeNFe returns for it.
    bool ok = false;
    return StrToEventTypeNFe(ok, code);
}

} // namespace

bool TRetEventoNFe::ReadXml()
{
    bool result = false;
    try {
        // A processed event file carries the event itself. A bare answer lacks it, and then only
        // the answer part below is read.
        if (!Leitor.ExtractGroup(1, QStringLiteral("evento")).isEmpty()) {
            readEvent();
            result = true;
        }
        QString answer = QStringLiteral("retEnvEvento");
        // retEnvEvento is the batch answer, and retEvento is tried when it is absent. With
        // neither, the result depends only on whether an event was read.
        if (Leitor.ExtractGroup(1, answer).isEmpty()) {
            answer = QStringLiteral("retEvento");
            if (Leitor.ExtractGroup(1, answer).isEmpty())
                return result;
        }
        readAnswer(answer);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TRetEventoNFe::readEvent()
{
    if (!Leitor.ExtractGroup(2, QStringLiteral("infEvento")).isEmpty()) {
        InfEvento.Id = Leitor.ReadAttribute(QStringLiteral("Id"));
        InfEvento.cOrgao = Leitor.ReadInt(QStringLiteral("cOrgao"));
        InfEvento.tpAmb = ReadEnvironment(Leitor);
        InfEvento.CNPJ = Leitor.ReadCnpjCpf();
        InfEvento.chNFe = Leitor.ReadText(QStringLiteral("chNFe"));
        InfEvento.dhEvento = Leitor.ReadDate(QStringLiteral("dhEvento"), TXmlFieldType::xfDateTime);
        InfEvento.tpEvento = eventType(Leitor.ReadText(QStringLiteral("tpEvento")));
        InfEvento.nSeqEvento = Leitor.ReadInt(QStringLiteral("nSeqEvento"));
        // verEvento is read as a two-decimal number and printed back, so "1.00" becomes "1".
        InfEvento.versaoEvento = QString::number(Leitor.ReadField(TXmlFieldType::xfDecimal2, QStringLiteral("verEvento")).ToDouble());

        if (!Leitor.ExtractGroup(3, QStringLiteral("detEvento")).isEmpty()) {
            TDetEvento& d = InfEvento.detEvento;
            d.descEvento = Leitor.ReadText(QStringLiteral("descEvento"));
            d.xCorrecao = Leitor.ReadText(QStringLiteral("xCorrecao"));
            // Going through SetCondUso means an event without xCondUso gets the fixed
            // correction-letter conditions, not an empty text.
            d.SetCondUso(Leitor.ReadText(QStringLiteral("xCondUso")));
            d.nProt = Leitor.ReadText(QStringLiteral("nProt"));
            d.xJust = Leitor.ReadText(QStringLiteral("xJust"));
            d.cOrgaoAutor = Leitor.ReadInt(QStringLiteral("cOrgaoAutor"));
            // ok is shared by the three enum conversions and never checked; their results are
            // stored as returned.
            bool ok = false;
            d.tpAutor = StrToAuthorType(ok, Leitor.ReadText(QStringLiteral("tpAutor")));
            d.verAplic = Leitor.ReadText(QStringLiteral("verAplic"));
            d.dhEmi = Leitor.ReadDate(QStringLiteral("dhEmi"), TXmlFieldType::xfDateTime);
            d.tpNF = StrToOperationType(ok, Leitor.ReadText(QStringLiteral("tpNF")));
            d.IE = Leitor.ReadText(QStringLiteral("IE"));
            d.dhEntrega = Leitor.ReadDate(QStringLiteral("dhEntrega"), TXmlFieldType::xfDateTime);
            d.nDoc = Leitor.ReadText(QStringLiteral("nDoc"));
            d.xNome = Leitor.ReadText(QStringLiteral("xNome"));
            d.latGPS = Leitor.ReadField(TXmlFieldType::xfDecimal6, QStringLiteral("latGPS")).ToDouble();
            d.longGPS = Leitor.ReadField(TXmlFieldType::xfDecimal6, QStringLiteral("longGPS")).ToDouble();
            d.hashComprovante = Leitor.ReadText(QStringLiteral("hashComprovante"));
            d.dhHashComprovante = Leitor.ReadDate(QStringLiteral("dhHashComprovante"), TXmlFieldType::xfDateTime);
            d.nProtEvento = Leitor.ReadText(QStringLiteral("nProtEvento"));
            d.tpAutorizacao = StrToAuthorizationType(ok, Leitor.ReadText(QStringLiteral("tpAutorizacao")));

            // vNF, vICMS and vST are read only inside dest, so they keep their defaults when the
            // group is absent.
            if (!Leitor.ExtractGroup(4, QStringLiteral("dest")).isEmpty()) {
                d.dest.UF = Leitor.ReadText(QStringLiteral("UF"));
                d.dest.CNPJCPF = Leitor.ReadCnpjCpf();
                d.dest.idEstrangeiro = Leitor.ReadText(QStringLiteral("idEstrangeiro"));
                d.dest.IE = Leitor.ReadText(QStringLiteral("IE"));
                d.vNF = Leitor.ReadDecimal(QStringLiteral("vNF"), TXmlFieldType::xfDecimal2);
                d.vICMS = Leitor.ReadDecimal(QStringLiteral("vICMS"), TXmlFieldType::xfDecimal2);
                d.vST = Leitor.ReadDecimal(QStringLiteral("vST"), TXmlFieldType::xfDecimal2);
            }
            // Indexes start at 1, and the loop stops at the first missing autXML; each autXML
            // found appends a new item.
            for (int i = 1; !Leitor.ExtractGroup(4, QStringLiteral("autXML"), QString(), i).isEmpty(); ++i)
                d.autXML.New().CNPJCPF = Leitor.ReadCnpjCpf();
        }
    }
    // The signature is looked up at the same level as infEvento, inside evento.
    if (!Leitor.ExtractGroup(2, QStringLiteral("Signature")).isEmpty()) {
        signature.URI = Leitor.ReadAttribute(QStringLiteral("URI"), QStringLiteral("Reference"));
        signature.DigestValue = Leitor.ReadText(QStringLiteral("DigestValue"));
        signature.SignatureValue = Leitor.ReadText(QStringLiteral("SignatureValue"));
        signature.X509Certificate = Leitor.ReadText(QStringLiteral("X509Certificate"));
    }
}

void TRetEventoNFe::readAnswer(const QString& tag)
{
    // Extracting the tag again makes it the current group, so the reads below do not depend on
    // what the caller last extracted.
    Leitor.ExtractGroup(1, tag);
    versao = Leitor.ReadAttribute(QStringLiteral("versao"));
    idLote = Leitor.ReadField(TXmlFieldType::xfInteger64, QStringLiteral("idLote")).ToInt64();
    tpAmb = ReadEnvironment(Leitor);
    verAplic = Leitor.ReadText(QStringLiteral("verAplic"));
    cOrgao = Leitor.ReadInt(QStringLiteral("cOrgao"));
    cStat = Leitor.ReadInt(QStringLiteral("cStat"));
    xMotivo = Leitor.ReadText(QStringLiteral("xMotivo"));

    // Each infEvento in the answer becomes one new retEvento item, in document order. The loop
    // ends at the first index with no group.
    for (int i = 1;; ++i) {
        const QString group = Leitor.ExtractGroup(2, QStringLiteral("infEvento"), QString(), i);
        if (group.isEmpty())
            break;
        TRetInfEvento& r = retEvento.New().RetInfEvento;
        r.XML = ConvertToUtf8Xml(group);
        r.Id = Leitor.ReadAttribute(QStringLiteral("Id"));
        r.tpAmb = ReadEnvironment(Leitor);
        r.verAplic = Leitor.ReadText(QStringLiteral("verAplic"));
        r.cOrgao = Leitor.ReadInt(QStringLiteral("cOrgao"));
        r.cStat = Leitor.ReadInt(QStringLiteral("cStat"));
        r.xMotivo = Leitor.ReadText(QStringLiteral("xMotivo"));
        r.chNFe = Leitor.ReadText(QStringLiteral("chNFe"));
        r.tpEvento = eventType(Leitor.ReadText(QStringLiteral("tpEvento")));
        r.xEvento = Leitor.ReadText(QStringLiteral("xEvento"));
        r.nSeqEvento = Leitor.ReadInt(QStringLiteral("nSeqEvento"));
        r.CNPJDest = Leitor.ReadText(QStringLiteral("CNPJDest"));
        if (r.CNPJDest.isEmpty())
            r.CNPJDest = Leitor.ReadText(QStringLiteral("CPFDest"));
        r.emailDest = Leitor.ReadText(QStringLiteral("emailDest"));
        r.cOrgaoAutor = Leitor.ReadInt(QStringLiteral("cOrgaoAutor"));
        r.dhRegEvento = Leitor.ReadDate(QStringLiteral("dhRegEvento"), TXmlFieldType::xfDateTime);
        r.nProt = Leitor.ReadText(QStringLiteral("nProt"));
        for (int k = 1; !Leitor.ExtractGroup(3, QStringLiteral("chNFePend"), QString(), k).isEmpty(); ++k) {
            // The key is the text between the group's first '>' and last '</', so "<chNFePend> K
            // </chNFePend>" gives "K" after trimming. A group without both marks still appends an
            // item, with an empty key.
            const QString pend = Leitor.Grupo;
            const qsizetype open = pend.indexOf(QLatin1Char('>'));
            const qsizetype close = pend.lastIndexOf(QLatin1String("</"));
            r.chNFePend.New().ChavePend = open >= 0 && close > open ? pend.mid(open + 1, close - open - 1).trimmed() : QString();
        }
    }
}
