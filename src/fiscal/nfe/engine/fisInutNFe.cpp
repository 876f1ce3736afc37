/*
 * Builds the number-range voiding request and reads the answer to it. BuildXml first derives ID
 * from the request fields. It then writes inutNFe field by field through Gerador, raising alerts
 * instead of stopping on bad values, and appends the signature when one is set.
 * TRetInutNFe::ReadXml reads the text in Leitor.Arquivo, accepting either the authority's answer
 * or a stored voiding, and turns any exception into false.
 */
#include "fiscal/nfe/engine/fisInutNFe.h"

#include "fiscal/nfe/engine/ZERuDFeXmlUtil.h"
#include "fiscal/nfe/model/fisAuxiliar.h"
#include "fiscal/nfe/model/fisConversaoNFe.h"

bool TinutNFe::BuildXml()
{
    // Mato Grosso lets a person void numbers: the CPF is filled to the width of a CNPJ.
    QString doc = OnlyDigits(CNPJ);
    if (cUF == 51 && doc.size() == 11)
        doc = QStringLiteral("000") + doc;
    // The year gives its last two digits whether ano holds 2024 or 24: IntToZeroPadded(2024, 4) is
    // "2024", and right(2) is "24". With a 14-digit document the ID is 2+2+2+14+2+3+9+9 = 43
    // characters.
    ID = QStringLiteral("ID") + IntToZeroPadded(cUF, 2) + IntToZeroPadded(IntToZeroPadded(ano, 4).right(2).toInt(), 2) + doc
         + IntToZeroPadded(mod, 2) + IntToZeroPadded(serie, 3) + IntToZeroPadded(nNFIni, 9) + IntToZeroPadded(nNFFin, 9);

    // Clearing both lists lets BuildXml run again on the same object without stacking a second
    // request or keeping old alerts.
    Gerador.ArquivoFormatoXML.clear();
    Gerador.ListaDeAlertas.clear();
    Gerador.WriteGroup(QStringLiteral("inutNFe ") + XmlAttr(QStringLiteral("xmlns"), NFeNamespace()) + QLatin1Char(' ')
                       + XmlAttr(QStringLiteral("versao"), versao));
    Gerador.WriteGroup(QStringLiteral("infInut ") + XmlAttr(QStringLiteral("Id"), ID));
    // Outside Mato Grosso, a CPF stays 11 digits, which gives 40 characters and this alert; the
    // group is still written.
    if (ID.size() < 43)
        Gerador.AddAlert(QStringLiteral("DP04"), QStringLiteral("ID"), QString(), QStringLiteral("ID de inutilização inválido"));
    Gerador.WriteField(TXmlFieldType::xfText, QStringLiteral("DP05"), QStringLiteral("tpAmb"), 1, 1, 1,
                       EnvironmentToStr(tpAmb), QStringLiteral("Identificação do Ambiente"));
    Gerador.WriteField(TXmlFieldType::xfText, QStringLiteral("DP06"), QStringLiteral("xServ"), 10, 10, 1,
                       QStringLiteral("INUTILIZAR"), QStringLiteral("Descrição do serviço"));
    Gerador.WriteField(TXmlFieldType::xfInteger, QStringLiteral("DP07"), QStringLiteral("cUF"), 2, 2, 1, cUF,
                       QStringLiteral("Código do UF (Unidade da Federação)"));
    if (!IsValidUFCode(cUF))
        Gerador.AddAlert(QStringLiteral("DP07"), QStringLiteral("cUF"), QStringLiteral("Código do UF (Unidade da Federação)"),
                         QStringLiteral("Conteúdo inválido"));
    // This changes the member itself, so after BuildXml ano holds 24 for 2024. ID was already
    // built above, so the order does not affect it.
    if (ano > 2000)
        ano -= 2000;
    Gerador.WriteField(TXmlFieldType::xfInteger, QStringLiteral("DP08"), QStringLiteral("ano"), 2, 2, 1, ano,
                       QStringLiteral("Ano"));
    // Mato Grosso writes either document through the shared CNPJ/CPF writer. Every other state
    // gets a fixed 14-digit CNPJ field, with an alert when IsValidCnpj rejects it.
    if (cUF == 51) {
        Gerador.WriteCnpjCpf(QStringLiteral("DP09"), QStringLiteral("DP09"), OnlyDigits(CNPJ), true, true);
    } else {
        const QString cnpj = OnlyDigits(CNPJ);
        Gerador.WriteField(TXmlFieldType::xfText, QStringLiteral("DP09"), QStringLiteral("CNPJ"), 14, 14, 1, cnpj,
                           QStringLiteral("CNPJ(MF)"));
        if (!IsValidCnpj(cnpj))
            Gerador.AddAlert(QStringLiteral("DP09"), QStringLiteral("CNPJ"), QStringLiteral("CNPJ(MF)"),
                             QStringLiteral("Conteúdo inválido"));
    }
    Gerador.WriteField(TXmlFieldType::xfInteger, QStringLiteral("DP10"), QStringLiteral("mod"), 2, 2, 1, mod,
                       QStringLiteral("Modelo"));
    Gerador.WriteField(TXmlFieldType::xfInteger, QStringLiteral("DP11"), QStringLiteral("serie"), 1, 3, 1, serie,
                       QStringLiteral("Série do Documento Fiscal"));
    Gerador.WriteField(TXmlFieldType::xfInteger, QStringLiteral("DP12"), QStringLiteral("nNFIni"), 1, 9, 1, nNFIni,
                       QStringLiteral("Numero inicial"));
    Gerador.WriteField(TXmlFieldType::xfInteger, QStringLiteral("DP13"), QStringLiteral("nNFFin"), 1, 9, 1, nNFFin,
                       QStringLiteral("Numero final"));
    // Equal numbers, meaning a single number, pass; only a reversed range raises the alert.
    if (nNFFin < nNFIni)
        Gerador.AddAlert(QStringLiteral("DP13"), QStringLiteral("nNFFin"), QStringLiteral("Numero final"),
                         QStringLiteral("O numero final não pode ser menor que o inicial"));
    // Line breaks of the justification become ";" whatever the configured marker.
    const QString lineBreak = Gerador.Opcoes.QuebraLinha;
    Gerador.Opcoes.QuebraLinha = QStringLiteral(";");
    Gerador.WriteField(TXmlFieldType::xfText, QStringLiteral("CP14"), QStringLiteral("xJust"), 15, 255, 1, xJust,
                       QStringLiteral("Justificativa"));
    // Restoring the option keeps the caller's marker for later writes with this Gerador.
    Gerador.Opcoes.QuebraLinha = lineBreak;
    Gerador.WriteGroup(QStringLiteral("/infInut"));
    // An empty URI means no Signature group is written. The indentation option is copied so the
    // signature text matches the request's layout.
    if (!signature.URI.isEmpty()) {
        signature.Gerador.Opcoes.IdentarXML = Gerador.Opcoes.IdentarXML;
        signature.BuildXml();
        Gerador.AppendRawXml(signature.Gerador.ArquivoFormatoXML);
    }
    Gerador.WriteGroup(QStringLiteral("/inutNFe"));
    return Gerador.ListaDeAlertas.isEmpty();
}

bool TRetInutNFe::ReadXml()
{
    try {
        // Resets the current group to the whole text before any group is looked up.
        Leitor.Grupo = Leitor.Arquivo;
        if (!Leitor.ExtractGroup(1, QStringLiteral("inutNFe")).isEmpty())
            Id = Leitor.ReadAttribute(QStringLiteral("Id"));
        QString root = QStringLiteral("retInutNFe");
        // The answer's root is tried first. A text with neither retInutNFe nor infInut yields
        // false, with every field except Id left untouched.
        if (Leitor.ExtractGroup(1, root).isEmpty()) {
            root = QStringLiteral("infInut");
            if (Leitor.ExtractGroup(1, root).isEmpty())
                return false;
        }
        versao = Leitor.ReadAttribute(QStringLiteral("versao"));
        tpAmb = ReadEnvironment(Leitor);
        verAplic = Leitor.ReadText(QStringLiteral("verAplic"));
        cStat = Leitor.ReadInt(QStringLiteral("cStat"));
        xMotivo = Leitor.ReadText(QStringLiteral("xMotivo"));
        cUF = Leitor.ReadInt(QStringLiteral("cUF"));
        ano = Leitor.ReadInt(QStringLiteral("ano"));
        // Mato Grosso answers may carry a CPF, so the CNPJ/CPF reader is used there; elsewhere
        // only the CNPJ tag is read.
        CNPJ = cUF == 51 ? Leitor.ReadCnpjCpf() : Leitor.ReadText(QStringLiteral("CNPJ"));
        mod = Leitor.ReadInt(QStringLiteral("mod"));
        serie = Leitor.ReadInt(QStringLiteral("serie"));
        nNFIni = Leitor.ReadInt(QStringLiteral("nNFIni"));
        nNFFin = Leitor.ReadInt(QStringLiteral("nNFFin"));
        dhRecbto = Leitor.ReadDate(QStringLiteral("dhRecbto"), TXmlFieldType::xfDateTime);
        nProt = Leitor.ReadText(QStringLiteral("nProt"));
        // In a stored processed voiding the first infInut is the request's own.
        if (!Leitor.ExtractGroup(1, QStringLiteral("infInut")).isEmpty())
            xJust = Leitor.ReadText(QStringLiteral("xJust"));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
