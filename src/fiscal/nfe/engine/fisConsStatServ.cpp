/*
 * Writes the service-status query into Gerador and reads the status answer out of Leitor. The
 * root-tag suffix, the namespace attribute and whether cUF is written are fixed at construction,
 * so one object builds the message for one layout.
 */
#include "fiscal/nfe/engine/fisConsStatServ.h"

#include "fiscal/nfe/engine/ZERuDFeXmlUtil.h"

TConsStatServ::TConsStatServ(const QString& versaoIn, bool writeCUF, const QString& suffix,
                             const QString& namespaceAttribute)
    : versao(versaoIn), writeCUF_(writeCUF), suffix_(suffix), namespace_(namespaceAttribute)
{
}

bool TConsStatServ::BuildXml()
{
    // Both buffers are emptied first, so a second call starts a fresh message and the result
    // reflects only this build's alerts.
    Gerador.ArquivoFormatoXML.clear();
    Gerador.ListaDeAlertas.clear();
    Gerador.WriteGroup(QStringLiteral("consStatServ") + suffix_ + QLatin1Char(' ') + namespace_ + QLatin1Char(' ')
                       + XmlAttr(QStringLiteral("versao"), versao));
    Gerador.WriteField(TXmlFieldType::xfText, QStringLiteral("FP03"), QStringLiteral("tpAmb"), 1, 1, 1,
                       EnvironmentToStr(tpAmb), QStringLiteral("Identificação do Ambiente"));
    // cUF appears only when the constructor asked for it; otherwise the element is left out
    // whatever cUF holds.
    if (writeCUF_)
        Gerador.WriteField(TXmlFieldType::xfInteger, QStringLiteral("FP04"), QStringLiteral("cUF"), 2, 2, 1, cUF,
                           QStringLiteral("Código do UF (Unidade da Federação)"));
    Gerador.WriteField(TXmlFieldType::xfText, QStringLiteral("FP05"), QStringLiteral("xServ"), 6, 6, 1,
                       QStringLiteral("STATUS"), QStringLiteral("Descrição do serviço"));
    Gerador.WriteGroup(QStringLiteral("/consStatServ") + suffix_);
    return Gerador.ListaDeAlertas.isEmpty();
}

bool TRetConsStatServ::ReadXml()
{
    try {
        Leitor.Grupo = Leitor.Arquivo;
        const QString root = QStringLiteral("retConsStatServ") + suffix_;
        // A missing root returns false before any answer field is assigned.
        if (Leitor.ExtractGroup(1, root).isEmpty())
            return false;
        versao = Leitor.ReadAttribute(QStringLiteral("versao"), root);
        tpAmb = ReadEnvironment(Leitor);
        verAplic = Leitor.ReadText(QStringLiteral("verAplic"));
        cStat = Leitor.ReadInt(QStringLiteral("cStat"));
        xMotivo = Leitor.ReadText(QStringLiteral("xMotivo"));
        cUF = Leitor.ReadInt(QStringLiteral("cUF"));
        dhRecbto = Leitor.ReadDate(QStringLiteral("dhRecbto"), TXmlFieldType::xfDateTime);
        tMed = Leitor.ReadInt(QStringLiteral("tMed"));
        dhRetorno = Leitor.ReadDate(QStringLiteral("dhRetorno"), TXmlFieldType::xfDateTime);
        xObs = Leitor.ReadText(QStringLiteral("xObs"));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
