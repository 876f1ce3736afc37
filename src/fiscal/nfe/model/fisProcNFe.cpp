/*
 * Assembles the distributed nfeProc XML from a signed NFe text and a protNFe element. BuildXml
 * uses NFeXml and ProtocolXml as given, or gathers both when both are empty. The NFe text comes
 * from NFeFilePath and the key from its Id attribute. The protocol is built from the object's own
 * fields, or taken from a receipt response file or a status response file. Every problem becomes
 * an alert in Gerador, and the document is written only when no alert remains and both texts are
 * non-empty. The local helpers search substrings and do not parse XML.
 */
#include "fiscal/nfe/model/fisProcNFe.h"

#include "fiscal/nfe/model/fisLeitor.h"

#include <QFile>

namespace {

// A file that cannot be opened yields an empty string, so an unreadable file looks the same as an
// empty one to the callers; the bytes are decoded as UTF-8.
QString loadText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

/// The text between the first start tag and the first end tag of `tag` in `text`.
QString innerText(const QString& text, const QString& tag)
{
    // Only a start tag with no attributes matches, since the search is for the exact text "<tag>".
    // For example, innerText("<a><b>1</b></a>", "b") gives "1", and a missing start or end tag
    // gives an empty string.
    const QString open = u'<' + tag + u'>';
    const int a = text.indexOf(open);
    if (a < 0)
        return QString();
    const int b = text.indexOf(QStringLiteral("</") + tag + u'>', a + open.size());
    if (b < 0)
        return QString();
    return text.mid(a + open.size(), b - a - open.size());
}

// Unlike innerText, a missing `to` returns everything after `from`. For example,
// between(`Id="NFeABC" x`, `Id="NFe`, `"`) gives "ABC".
QString between(const QString& text, const QString& from, const QString& to)
{
    const int a = text.indexOf(from);
    if (a < 0)
        return QString();
    const int b = text.indexOf(to, a + from.size());
    return b < 0 ? text.mid(a + from.size()) : text.mid(a + from.size(), b - a - from.size());
}

// The content is inserted unchanged, so callers must escape it themselves where escaping is
// needed.
QString element(const QString& tag, const QString& content)
{
    return u'<' + tag + u'>' + content + QStringLiteral("</") + tag + u'>';
}

} // namespace

bool TProcNFe::BuildXml()
{
    // Alerts from an earlier call are dropped here, so the return value reflects this call only.
    Gerador.ListaDeAlertas.clear();
    // Files are read only when both texts are empty; if either text was set by the caller, no file
    // is read and the preset texts are used as they are.
    const bool gather = NFeXml.isEmpty() && ProtocolXml.isEmpty();
    if (gather) {
        QString nfeText;
        // A missing file adds XR04 but the work goes on with an empty text, so the key check below
        // also adds XR01.
        if (!QFile::exists(NFeFilePath))
            Gerador.AddAlert(QStringLiteral("XR04"), QStringLiteral("NFE"), QStringLiteral("NFE"),
                             QStringLiteral("Arquivo não encontrado"));
        else
            nfeText = loadText(NFeFilePath);
        // The key is the text after the `Id="NFe` prefix up to the closing quote, so it holds no
        // prefix.
        chNFe = between(nfeText, QStringLiteral("Id=\"NFe"), QStringLiteral("\""));
        if (!nfeText.contains(QLatin1StringView("Id=\"NFe")))
            chNFe.clear();
        if (chNFe.trimmed().isEmpty())
            Gerador.AddAlert(QStringLiteral("XR01"), QStringLiteral("ID/NFE"),
                             QStringLiteral("Numero da chave da NFe"), QStringLiteral("Nenhum valor informado"));

        // When both response paths are set, the receipt file wins, because it is tested first
        // below.
        const bool receipt = !ReceiptResponseFilePath.isEmpty();
        const bool status = !StatusResponseFilePath.isEmpty();
        QString protocol;
        if (!receipt && !status) {
            // A protocol is built from the member fields when either the key or nProt is present,
            // even if the other one is empty.
            if (chNFe.isEmpty() && nProt.isEmpty()) {
                Gerador.AddAlert(QStringLiteral("XR06"), QStringLiteral("RECIBO/SITUAÇÃO"),
                                 QStringLiteral("RECIBO/SITUAÇÃO"), QStringLiteral("Arquivo não encontrado"));
            } else {
                // The state comes from the first two characters of verAplic; when those are "SV",
                // it comes instead from the state code in the key's first two digits.
                QString uf = verAplic.left(2);
                if (uf == QLatin1StringView("SV"))
                    uf = UFCodeToAbbrev(chNFe.left(2).toInt());
                QString dh = DateTimeToXmlText(dhRecbto);
                // This is a string comparison: "3.10" and "4.00" pass and "2.00" does not. Those
                // layouts get a UTC offset for the state appended to the reception time.
                if (LayoutVersion >= QLatin1StringView("3.10"))
                    dh += GetUtcOffsetForUF(uf, dhRecbto);
                // "ID" is prefixed unless nProt already contains it anywhere; for example, "123"
                // gives "ID123".
                const QString id = nProt.contains(QLatin1StringView("ID")) ? nProt : QStringLiteral("ID") + nProt;
                // Every value is escaped: the protocol fields come from a peer's response.
                protocol = QStringLiteral("<protNFe ") + XmlAttr(QStringLiteral("versao"), LayoutVersion) + u'>'
                           + QStringLiteral("<infProt ") + XmlAttr(QStringLiteral("Id"), id) + u'>'
                           + element(QStringLiteral("tpAmb"), EnvironmentToStr(tpAmb))
                           + element(QStringLiteral("verAplic"), XmlEscape(verAplic))
                           + element(QStringLiteral("chNFe"), XmlEscape(chNFe))
                           + element(QStringLiteral("dhRecbto"), dh)
                           + element(QStringLiteral("nProt"), XmlEscape(nProt))
                           + element(QStringLiteral("digVal"), XmlEscape(digVal))
                           + element(QStringLiteral("cStat"), QString::number(cStat))
                           + element(QStringLiteral("xMotivo"), XmlEscape(xMotivo))
                           + element(QStringLiteral("cMsg"), QString::number(cMsg))
                           + element(QStringLiteral("xMsg"), XmlEscape(xMsg))
                           + QStringLiteral("</infProt></protNFe>");
            }
        } else if (receipt) {
            if (!QFile::exists(ReceiptResponseFilePath)) {
                Gerador.AddAlert(QStringLiteral("XR06"), QStringLiteral("PROTOCOLO"),
                                 QStringLiteral("PROTOCOLO"), QStringLiteral("Arquivo não encontrado"));
            } else {
                TLeitor leitor;
                leitor.Arquivo = loadText(ReceiptResponseFilePath);
                // Groups are numbered from 1, and the loop ends when ExtractGroup finds no further
                // protNFe group. nProt is read only from a group whose chNFe equals the key.
                for (int k = 1; !leitor.ExtractGroup(1, QStringLiteral("protNFe"), QString(), k).isEmpty(); ++k) {
                    if (leitor.ReadField(TXmlFieldType::xfText, QStringLiteral("chNFe")).ToText() == chNFe)
                        nProt = leitor.ReadField(TXmlFieldType::xfText, QStringLiteral("nProt")).ToText();
                    // Once a protocol number is known, the whole group text becomes the protocol.
                    // Clearing the list removes every alert raised so far in this call, including
                    // those for earlier groups.
                    if (!nProt.trimmed().isEmpty()) {
                        protocol = leitor.Grupo;
                        Gerador.ListaDeAlertas.clear();
                        break;
                    }
                    // Each group that gives no protocol number adds an XR01 alert; if no group
                    // matches, these alerts stay and block the output.
                    Gerador.AddAlert(QStringLiteral("XR01"), QStringLiteral("PROTOCOLO/NFe"),
                                     QStringLiteral("Numero do protocolo"), QStringLiteral("Nenhum valor informado"));
                }
            }
        } else {
            if (!QFile::exists(StatusResponseFilePath)) {
                Gerador.AddAlert(QStringLiteral("XR06"), QStringLiteral("SITUAÇÃO"),
                                 QStringLiteral("SITUAÇÃO"), QStringLiteral("Arquivo não encontrado"));
            } else {
                const QString response = loadText(StatusResponseFilePath);
                // This reads the first cStat anywhere in the response; it is 0 when the element is
                // absent or not numeric.
                const int stat = innerText(response, QStringLiteral("cStat")).trimmed().toInt();
                // For codes 101, 151 and 155, nProt and dhRecbto are taken from the infCanc block
                // instead of infProt. Because the part starts after "<infCanc", it keeps the tag's
                // attributes, but innerText still finds the child elements.
                const bool cancelled = stat == 101 || stat == 151 || stat == 155;
                const QString part = cancelled
                                         ? between(response, QStringLiteral("<infCanc"), QStringLiteral("</infCanc>"))
                                         : between(response, QStringLiteral("<infProt"), QStringLiteral("</infProt>"));
                // This copies the first element of `tag` as found; an absent tag gives an empty
                // element such as "<xMsg></xMsg>". Values are copied unescaped, and only nProt is
                // decoded before XmlAttr writes it.
                auto copy = [](const QString& source, const QString& tag) {
                    return element(tag, innerText(source, tag));
                };
                protocol = QStringLiteral("<protNFe ") + XmlAttr(QStringLiteral("versao"), LayoutVersion) + u'>'
                           + QStringLiteral("<infProt ")
                           + XmlAttr(QStringLiteral("Id"), QStringLiteral("ID") + DecodeXmlText(innerText(part, QStringLiteral("nProt"))))
                           + u'>' + copy(response, QStringLiteral("tpAmb")) + copy(response, QStringLiteral("verAplic"))
                           + copy(response, QStringLiteral("chNFe")) + copy(part, QStringLiteral("dhRecbto"))
                           + copy(part, QStringLiteral("nProt")) + copy(response, QStringLiteral("digVal"))
                           + copy(response, QStringLiteral("cStat")) + copy(response, QStringLiteral("xMotivo"))
                           + copy(response, QStringLiteral("cMsg")) + copy(response, QStringLiteral("xMsg"))
                           + QStringLiteral("</infProt></protNFe>");
            }
        }
        // The gathered texts are stored, so a later call skips the gathering.
        NFeXml = nfeText;
        ProtocolXml = protocol;
    }

    if (Gerador.ListaDeAlertas.isEmpty() && !NFeXml.isEmpty() && !ProtocolXml.isEmpty()) {
        Gerador.ArquivoFormatoXML.clear();
        Gerador.WriteGroup(QStringLiteral("?xml version=\"1.0\" encoding=\"UTF-8\"?"), QString(), false);
        Gerador.WriteGroup(QStringLiteral("nfeProc ") + XmlAttr(QStringLiteral("versao"), LayoutVersion)
                           + QStringLiteral(" xmlns=\"http://www.portalfiscal.inf.br/nfe\""));
        // Only the span from the first "<NFe xmlns" to the next "</NFe>" is copied. std::max keeps
        // the search start valid when a is -1, and when either tag is missing no NFe is appended,
        // although the protocol still is.
        const int a = NFeXml.indexOf(QLatin1StringView("<NFe xmlns"));
        const QString endTag = QStringLiteral("</NFe>");
        const int b = NFeXml.indexOf(endTag, std::max(a, 0));
        if (a >= 0 && b >= 0)
            Gerador.AppendRawXml(NFeXml.mid(a, b + endTag.size() - a));
        Gerador.AppendRawXml(ProtocolXml);
        Gerador.WriteGroup(QStringLiteral("/nfeProc"));
    }
    return Gerador.ListaDeAlertas.isEmpty();
}
