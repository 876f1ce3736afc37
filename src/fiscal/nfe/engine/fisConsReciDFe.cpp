/*
 * Reads the batch-send answer, builds the receipt query and reads its answer. The suffix given to
 * the constructors is appended to the tag names, which lets one pair of classes serve several
 * document kinds. TRetConsReciDFe reads the header, and only for status 104 adds one collection
 * entry per protocol group. For each entry it keeps the raw group text and the infProt fields.
 */
#include "fiscal/nfe/engine/fisConsReciDFe.h"

#include "fiscal/nfe/engine/ZERuDFeXmlUtil.h"

bool TretEnvNFe::ReadXml()
{
    try {
        Leitor.Grupo = Leitor.Arquivo;
        if (Leitor.ExtractGroup(1, QStringLiteral("retEnviNFe")).isEmpty())
            return false;
        // The version attribute is taken from the retEnviNFe tag.
        versao = Leitor.ReadAttribute(QStringLiteral("versao"), QStringLiteral("retEnviNFe"));
        tpAmb = ReadEnvironment(Leitor);
        verAplic = Leitor.ReadText(QStringLiteral("verAplic"));
        cStat = Leitor.ReadInt(QStringLiteral("cStat"));
        xMotivo = Leitor.ReadText(QStringLiteral("xMotivo"));
        cUF = Leitor.ReadInt(QStringLiteral("cUF"));
        // Found anywhere in the root, inside infRec or not.
        infRec.nRec = Leitor.ReadText(QStringLiteral("nRec"));
        infRec.dhRecbto = Leitor.ReadDate(QStringLiteral("dhRecbto"), TXmlFieldType::xfDateTime);
        infRec.tMed = Leitor.ReadInt(QStringLiteral("tMed"));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The suffix is joined to tag names. For example, "NFe" gives consReciNFe, retConsReciNFe, protNFe
// and chNFe. The namespace text is inserted as it is given.
TConsReciDFe::TConsReciDFe(const QString& versaoIn, const QString& suffix, const QString& namespaceAttribute)
    : versao(versaoIn), suffix_(suffix), namespace_(namespaceAttribute)
{
}

bool TConsReciDFe::BuildXml()
{
    Gerador.ArquivoFormatoXML.clear();
    Gerador.ListaDeAlertas.clear();
    // namespace_ is not passed through XmlAttr, so it must already be the complete attribute text.
    Gerador.WriteGroup(QStringLiteral("consReci") + suffix_ + QLatin1Char(' ') + namespace_ + QLatin1Char(' ')
                       + XmlAttr(QStringLiteral("versao"), versao));
    Gerador.WriteField(TXmlFieldType::xfText, QStringLiteral("BP03"), QStringLiteral("tpAmb"), 1, 1, 1,
                       EnvironmentToStr(tpAmb), QStringLiteral("Identificação do Ambiente"));
    // The receipt number is written as digits and must be exactly 15 long.
    Gerador.WriteField(TXmlFieldType::xfDigits, QStringLiteral("BP04"), QStringLiteral("nRec"), 15, 15, 1, nRec,
                       QStringLiteral("Numero do recibo"));
    Gerador.WriteGroup(QStringLiteral("/consReci") + suffix_);
    return Gerador.ListaDeAlertas.isEmpty();
}

bool TRetConsReciDFe::ReadXml()
{
    try {
        Leitor.Grupo = Leitor.Arquivo;
        // The root name depends on the suffix, for example retConsReciNFe.
        const QString root = QStringLiteral("retConsReci") + suffix_;
        if (Leitor.ExtractGroup(1, root).isEmpty())
            return false;
        versao = Leitor.ReadAttribute(QStringLiteral("versao"), root);
        tpAmb = ReadEnvironment(Leitor);
        verAplic = Leitor.ReadText(QStringLiteral("verAplic"));
        nRec = Leitor.ReadText(QStringLiteral("nRec"));
        cStat = Leitor.ReadInt(QStringLiteral("cStat"));
        xMotivo = Leitor.ReadText(QStringLiteral("xMotivo"));
        cUF = Leitor.ReadInt(QStringLiteral("cUF"));
        cMsg = Leitor.ReadInt(QStringLiteral("cMsg"));
        xMsg = Leitor.ReadText(QStringLiteral("xMsg"));
        // Any status other than 104 returns true with only the header read, and no protocol is
        // added.
        if (cStat != 104)
            return true;
        const QString protTag = QStringLiteral("prot") + suffix_;
        for (int i = 1;; ++i) {
            // Protocol groups are fetched by ordinal from 1 until the first empty result.
            const QString group = Leitor.ExtractGroup(1, protTag, QString(), i);
            if (group.isEmpty())
                break;
            TProtDFeCollectionItem& item = ProtDFe.New();
            // The raw text is stored before infProt is checked, so a protocol without infProt
            // still leaves an entry that holds only XML and default values.
            item.XML = group;
            if (Leitor.ExtractGroup(2, QStringLiteral("infProt")).isEmpty())
                continue;
            item.Id = Leitor.ReadAttribute(QStringLiteral("Id"), QStringLiteral("infProt"));
            item.tpAmb = ReadEnvironment(Leitor);
            item.verAplic = Leitor.ReadText(QStringLiteral("verAplic"));
            // The key tag is "ch" plus the suffix, so the same code reads chNFe or another kind's
            // key.
            item.chDFe = Leitor.ReadText(QStringLiteral("ch") + suffix_);
            item.dhRecbto = Leitor.ReadDate(QStringLiteral("dhRecbto"), TXmlFieldType::xfDateTime);
            item.nProt = Leitor.ReadText(QStringLiteral("nProt"));
            item.digVal = Leitor.ReadText(QStringLiteral("digVal"));
            item.cStat = Leitor.ReadInt(QStringLiteral("cStat"));
            item.xMotivo = Leitor.ReadText(QStringLiteral("xMotivo"));
            item.cMsg = Leitor.ReadInt(QStringLiteral("cMsg"));
            item.xMsg = Leitor.ReadText(QStringLiteral("xMsg"));
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
