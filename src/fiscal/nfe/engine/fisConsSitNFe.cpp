/*
 * Builds the NF-e status query by access key and reads its answer. BuildXml writes the
 * environment, the fixed service text and the 44-digit key. ReadXml reads the header, then reads
 * the protocol only for the listed statuses. It reads the cancellation for statuses 101, 151 and
 * 155, and reads every procEventoNFe group into a fresh collection. Each event is parsed by its
 * own TRetEventoNFe reader.
 */
#include "fiscal/nfe/engine/fisConsSitNFe.h"

#include "fiscal/nfe/engine/ZERuDFeXmlUtil.h"

#include "fiscal/nfe/model/fisConversaoNFe.h"

bool TConsSitNFe::BuildXml()
{
    Gerador.ArquivoFormatoXML.clear();
    Gerador.ListaDeAlertas.clear();
    Gerador.WriteGroup(QStringLiteral("consSitNFe ") + XmlAttr(QStringLiteral("xmlns"), NFeNamespace()) + QLatin1Char(' ')
                       + XmlAttr(QStringLiteral("versao"), versao));
    Gerador.WriteField(TXmlFieldType::xfText, QStringLiteral("EP03"), QStringLiteral("tpAmb"), 1, 1, 1,
                       EnvironmentToStr(tpAmb), QStringLiteral("Identificação do Ambiente"));
    // The service text "CONSULTAR" has 9 characters, matching the fixed length.
    Gerador.WriteField(TXmlFieldType::xfText, QStringLiteral("EP04"), QStringLiteral("xServ"), 9, 9, 1,
                       QStringLiteral("CONSULTAR"), QStringLiteral("Descrição do serviço"));
    // The access key must be exactly 44 digits.
    Gerador.WriteField(TXmlFieldType::xfDigits, QStringLiteral("EP05"), QStringLiteral("chNFe"), 44, 44, 1, chNFe,
                       QStringLiteral("Chave da NFe"));
    Gerador.WriteGroup(QStringLiteral("/consSitNFe"));
    return Gerador.ListaDeAlertas.isEmpty();
}

namespace {

// A linear search over the listed codes. For example, oneOf(150, {100, 150}) is true.
bool oneOf(int value, std::initializer_list<int> codes)
{
    return std::find(codes.begin(), codes.end(), value) != codes.end();
}

} // namespace

bool TRetConsSitNFe::ReadXml()
{
    try {
        Leitor.Grupo = Leitor.Arquivo;
        if (Leitor.ExtractGroup(1, QStringLiteral("retConsSitNFe")).isEmpty())
            return false;
        versao = Leitor.ReadAttribute(QStringLiteral("versao"));
        tpAmb = ReadEnvironment(Leitor);
        verAplic = Leitor.ReadText(QStringLiteral("verAplic"));
        nRec = Leitor.ReadText(QStringLiteral("nRec"));
        cStat = Leitor.ReadInt(QStringLiteral("cStat"));
        xMotivo = Leitor.ReadText(QStringLiteral("xMotivo"));
        cUF = Leitor.ReadInt(QStringLiteral("cUF"));
        dhRecbto = Leitor.ReadDate(QStringLiteral("dhRecbto"), TXmlFieldType::xfDateTime);
        chNFe = Leitor.ReadText(QStringLiteral("chNFe"));

        // A protocol is read only for these statuses; for any other status, protNFe keeps its
        // earlier values.
        if (oneOf(cStat, {100, 101, 104, 110, 150, 151, 155, 301, 302, 303})) {
            const QString prot = Leitor.ExtractGroup(1, QStringLiteral("protNFe"));
            if (!prot.isEmpty()) {
                // The whole protocol group is kept even when infProt is missing inside it.
                XMLprotNFe = prot;
                if (!Leitor.ExtractGroup(2, QStringLiteral("infProt")).isEmpty()) {
                    protNFe.tpAmb = ReadEnvironment(Leitor);
                    protNFe.verAplic = Leitor.ReadText(QStringLiteral("verAplic"));
                    protNFe.chNFe = Leitor.ReadText(QStringLiteral("chNFe"));
                    protNFe.dhRecbto = Leitor.ReadDate(QStringLiteral("dhRecbto"), TXmlFieldType::xfDateTime);
                    protNFe.nProt = Leitor.ReadText(QStringLiteral("nProt"));
                    protNFe.digVal = Leitor.ReadText(QStringLiteral("digVal"));
                    protNFe.cStat = Leitor.ReadInt(QStringLiteral("cStat"));
                    protNFe.xMotivo = Leitor.ReadText(QStringLiteral("xMotivo"));
                    protNFe.cMsg = Leitor.ReadInt(QStringLiteral("cMsg"));
                    protNFe.xMsg = Leitor.ReadText(QStringLiteral("xMsg"));
                }
            }
        }

        // cStat is reset on every read, so a value of 0 shows that no infCanc was read in this
        // call. The other retCancNFe fields may still hold values from an earlier read.
        retCancNFe.cStat = 0;
        // Both conditions are needed: one of these statuses, and an infCanc group present.
        if (oneOf(cStat, {101, 151, 155}) && !Leitor.ExtractGroup(1, QStringLiteral("infCanc")).isEmpty()) {
            retCancNFe.tpAmb = ReadEnvironment(Leitor);
            retCancNFe.verAplic = Leitor.ReadText(QStringLiteral("verAplic"));
            retCancNFe.cStat = Leitor.ReadInt(QStringLiteral("cStat"));
            retCancNFe.xMotivo = Leitor.ReadText(QStringLiteral("xMotivo"));
            retCancNFe.cUF = Leitor.ReadInt(QStringLiteral("cUF"));
            retCancNFe.chNFe = Leitor.ReadText(QStringLiteral("chNFe"));
            retCancNFe.dhRecbto = Leitor.ReadDate(QStringLiteral("dhRecbto"), TXmlFieldType::xfDateTime);
            retCancNFe.nProt = Leitor.ReadText(QStringLiteral("nProt"));
        }

        // A new collection replaces the old one on each read, so events from an earlier answer are
        // dropped.
        procEventoNFe = std::make_unique<TRetEventoNFeCollection>();
        for (int i = 1;; ++i) {
            const QString group = Leitor.ExtractGroup(1, QStringLiteral("procEventoNFe"), QString(), i);
            if (group.isEmpty())
                break;
            TRetEventoNFe& event = procEventoNFe->New().RetEventoNFe;
            // Each event gets the raw group text in its own reader and in XML. The result of its
            // ReadXml is not checked, so an event that does not parse still stays in the
            // collection.
            event.Leitor.Arquivo = group;
            event.XML = group;
            event.ReadXml();
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
