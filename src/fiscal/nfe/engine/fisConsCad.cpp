/*
 * Builds the taxpayer registry query and parses its answer. BuildXml writes the fixed service
 * name, the state and exactly one identifier inside infCons, and reports success when no alert was
 * raised. ReadXml reads the version from the whole text, then narrows Leitor to infCons for the
 * header fields. It adds one entry per infCad group and restores leading zeros on CNPJ and CPF
 * through padded.
 */
#include "fiscal/nfe/engine/fisConsCad.h"

#include "fiscal/nfe/model/fisAuxiliar.h"
#include "fiscal/nfe/model/fisConversaoNFe.h"

bool TConsCad::BuildXml()
{
    Gerador.ArquivoFormatoXML.clear();
    Gerador.ListaDeAlertas.clear();
    Gerador.WriteGroup(QStringLiteral("ConsCad ") + XmlAttr(QStringLiteral("xmlns"), NFeNamespace()) + QLatin1Char(' ')
                       + XmlAttr(QStringLiteral("versao"), Versao));
    Gerador.WriteGroup(QStringLiteral("infCons"));
    // The service text is fixed, and its 8 characters match the min and max given.
    Gerador.WriteField(TXmlFieldType::xfText, QStringLiteral("GP04"), QStringLiteral("xServ"), 8, 8, 1,
                       QStringLiteral("CONS-CAD"), QStringLiteral("Descrição do serviço"));
    Gerador.WriteField(TXmlFieldType::xfText, QStringLiteral("GP05"), QStringLiteral("UF"), 2, 2, 1, UF,
                       QStringLiteral("Sigla da UF"));
    // Precedence is IE, then CNPJ, then CPF, and a value of only spaces counts as empty. When all
    // three are empty, no identifier is written and no alert comes from this method.
    if (!IE.trimmed().isEmpty())
        Gerador.WriteField(TXmlFieldType::xfText, QStringLiteral("GP06"), QStringLiteral("IE"), 2, 14, 1, IE,
                           QStringLiteral("Inscrição Estadual"));
    else if (!CNPJ.trimmed().isEmpty())
        Gerador.WriteCnpjCpf(QStringLiteral("GP07"), QStringLiteral("CNPJ"), CNPJ, true, true);
    else if (!CPF.trimmed().isEmpty())
        Gerador.WriteCnpjCpf(QStringLiteral("GP08"), QStringLiteral("CPF"), CPF, true, true);
    Gerador.WriteGroup(QStringLiteral("/infCons"));
    Gerador.WriteGroup(QStringLiteral("/ConsCad"));
    return Gerador.ListaDeAlertas.isEmpty();
}

namespace {

// Authorities drop the leading zeros of some documents.
QString padded(const QString& value, int width)
{
    const QString text = value.trimmed();
    // The value is trimmed first. An empty value stays empty, so a missing CPF does not turn into
    // eleven zeros, and longer values are not cut. Example: "1234567" with width 11 becomes
    // "00001234567".
    return text.isEmpty() || text.size() >= width ? text : text.rightJustified(width, QLatin1Char('0'));
}

} // namespace

bool TRetConsCad::ReadXml()
{
    try {
        Leitor.Grupo = Leitor.Arquivo;
        // The version attribute is read while Grupo still holds the whole text, before infCons is
        // extracted.
        versao = Leitor.ReadAttribute(QStringLiteral("versao"));
        // Without infCons, false is returned and the earlier field values stay.
        if (Leitor.ExtractGroup(1, QStringLiteral("infCons")).isEmpty())
            return false;
        CNPJ = padded(Leitor.ReadText(QStringLiteral("CNPJ")), 14);
        CPF = padded(Leitor.ReadText(QStringLiteral("CPF")), 11);
        verAplic = Leitor.ReadText(QStringLiteral("verAplic"));
        cStat = Leitor.ReadInt(QStringLiteral("cStat"));
        xMotivo = Leitor.ReadText(QStringLiteral("xMotivo"));
        UF = Leitor.ReadText(QStringLiteral("UF"));
        IE = Leitor.ReadText(QStringLiteral("IE"));
        dhCons = Leitor.ReadDate(QStringLiteral("dhCons"), TXmlFieldType::xfDateTime);
        cUF = Leitor.ReadInt(QStringLiteral("cUF"));
        // Each infCad group is fetched by ordinal from 1. The object-level CNPJ and CPF are
        // overwritten for each entry, so after any entry they hold the last entry's padded values,
        // even when those are empty.
        for (int i = 1; !Leitor.ExtractGroup(2, QStringLiteral("infCad"), QString(), i).isEmpty(); ++i) {
            CNPJ = padded(Leitor.ReadText(QStringLiteral("CNPJ")), 14);
            CPF = padded(Leitor.ReadText(QStringLiteral("CPF")), 11);
            TInfCadCollectionItem& item = InfCad.New();
            item.IE = Leitor.ReadText(QStringLiteral("IE"));
            // Each entry receives the values just padded, not the raw text.
            item.CNPJ = CNPJ;
            item.CPF = CPF;
            item.UF = Leitor.ReadText(QStringLiteral("UF"));
            item.cSit = Leitor.ReadInt(QStringLiteral("cSit"));
            item.indCredNFe = Leitor.ReadInt(QStringLiteral("indCredNFe"));
            item.indCredCTe = Leitor.ReadInt(QStringLiteral("indCredCTe"));
            item.xNome = Leitor.ReadText(QStringLiteral("xNome"));
            item.xFant = Leitor.ReadText(QStringLiteral("xFant"));
            item.xRegApur = Leitor.ReadText(QStringLiteral("xRegApur"));
            item.CNAE = Leitor.ReadInt(QStringLiteral("CNAE"));
            item.dIniAtiv = Leitor.ReadDate(QStringLiteral("dIniAtiv"));
            item.dUltSit = Leitor.ReadDate(QStringLiteral("dUltSit"));
            item.dBaixa = Leitor.ReadDate(QStringLiteral("dBaixa"));
            item.IEUnica = Leitor.ReadText(QStringLiteral("IEUnica"));
            item.IEAtual = Leitor.ReadText(QStringLiteral("IEAtual"));
            item.xLgr = Leitor.ReadText(QStringLiteral("xLgr"));
            item.nro = Leitor.ReadText(QStringLiteral("nro"));
            item.xCpl = Leitor.ReadText(QStringLiteral("xCpl"));
            item.xBairro = Leitor.ReadText(QStringLiteral("xBairro"));
            item.cMun = Leitor.ReadInt(QStringLiteral("cMun"));
            item.xMun = Leitor.ReadText(QStringLiteral("xMun"));
            item.CEP = Leitor.ReadInt(QStringLiteral("CEP"));
        }
        // Keeps at least one entry, with default values, so callers can read the first one
        // directly.
        if (InfCad.Count() == 0)
            InfCad.New();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
