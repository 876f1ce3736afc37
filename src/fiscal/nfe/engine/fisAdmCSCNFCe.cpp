/*
 * Builds the request that lists, asks for or revokes NFC-e security codes, and reads the answer.
 * BuildXml writes through Gerador: the root carries the namespace and version, then the
 * environment, the operation and the CNPJ root follow, and a dadosCsc group is added only when
 * revoking. ReadXml narrows Leitor to the retAdmCscNFCe group, reads the header fields, and adds
 * one collection entry per dadosCsc group.
 */
#include "fiscal/nfe/engine/fisAdmCSCNFCe.h"

#include "fiscal/nfe/engine/ZERuDFeXmlUtil.h"
#include "fiscal/nfe/model/fisAuxiliar.h"
#include "fiscal/nfe/model/fisConversaoNFe.h"

bool TAdmCSCNFCe::BuildXml()
{
    // Both are cleared so that a second call on the same object does not append to the earlier XML
    // or keep its alerts in the result.
    Gerador.ArquivoFormatoXML.clear();
    Gerador.ListaDeAlertas.clear();
    Gerador.WriteGroup(QStringLiteral("admCscNFCe ") + XmlAttr(QStringLiteral("xmlns"), NFeNamespace()) + QLatin1Char(' ')
                       + XmlAttr(QStringLiteral("versao"), versao));
    Gerador.WriteField(TXmlFieldType::xfText, QStringLiteral("AP03"), QStringLiteral("tpAmb"), 1, 1, 1,
                       EnvironmentToStr(tpAmb), QStringLiteral("Identificação do Ambiente"));
    Gerador.WriteField(TXmlFieldType::xfText, QStringLiteral("AP04"), QStringLiteral("indOp"), 1, 1, 1,
                       CscOperationToStr(indOp), QStringLiteral("Indicador de Operação"));
    Gerador.WriteField(TXmlFieldType::xfText, QStringLiteral("AP05"), QStringLiteral("raizCNPJ"), 8, 8, 1, raizCNPJ,
                       QStringLiteral("Raiz do CNPJ"));
    // Only a revoke names a code, so only then are idCsc and codigoCsc written; both are
    // fixed-length fields, 6 and 16 characters.
    if (indOp == TCscOperation::coRevogar) {
        Gerador.WriteGroup(QStringLiteral("dadosCsc"));
        Gerador.WriteField(TXmlFieldType::xfText, QStringLiteral("AP07"), QStringLiteral("idCsc"), 6, 6, 1,
                           IntToZeroPadded(idCsc, 6), QStringLiteral("Identificador do CSC"));
        Gerador.WriteField(TXmlFieldType::xfText, QStringLiteral("AP08"), QStringLiteral("codigoCsc"), 16, 16, 1, codigoCsc,
                           QStringLiteral("Código do CSC"));
        Gerador.WriteGroup(QStringLiteral("/dadosCsc"));
    }
    Gerador.WriteGroup(QStringLiteral("/admCscNFCe"));
    // True only if no alert was raised while the fields were written.
    return Gerador.ListaDeAlertas.isEmpty();
}

bool TRetAdmCSCNFCe::ReadXml()
{
    try {
        // Grupo is reset to the whole text so that the search for the root starts from the full
        // answer and not from a group left by an earlier read.
        Leitor.Grupo = Leitor.Arquivo;
        // Without the root, false is returned and every field keeps its earlier value.
        if (Leitor.ExtractGroup(1, QStringLiteral("retAdmCscNFCe")).isEmpty())
            return false;
        versao = Leitor.ReadAttribute(QStringLiteral("versao"));
        tpAmb = ReadEnvironment(Leitor);
        bool ok = false;
        indOp = StrToCscOperation(ok, Leitor.ReadText(QStringLiteral("indOp")));
        cStat = Leitor.ReadInt(QStringLiteral("cStat"));
        xMotivo = Leitor.ReadText(QStringLiteral("xMotivo"));
        // Groups are fetched by ordinal from 1 until the first empty result; entries are appended
        // and never cleared first.
        for (int i = 1; !Leitor.ExtractGroup(2, QStringLiteral("dadosCsc"), QString(), i).isEmpty(); ++i) {
            TRetdadosCscCollectionItem& item = dadosCsc.New();
            item.idCsc = Leitor.ReadInt(QStringLiteral("idCsc"));
            item.codigoCsc = Leitor.ReadText(QStringLiteral("codigoCsc"));
        }
        // Guarantees at least one entry, with idCsc 0 and an empty code, so callers can read the
        // first item without checking the count.
        if (dadosCsc.Count() == 0)
            dadosCsc.New();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
