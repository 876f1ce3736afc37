/*
 * Text helpers for requests and answers that work on QString without an XML parser. Element lookup
 * finds the start tag with a regular expression and then searches plainly for its end tag, trying
 * the bare name before a prefixed one. Entity decoding is a single left-to-right pass over two
 * fixed tables: the accent table is always used, and the markup table only for answers.
 */
#include "fiscal/nfe/engine/ZERuDFeXmlUtil.h"

#include <QHash>
#include <QRegularExpression>

QString Utf8XmlDeclaration()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
}

bool DeclaresUtf8(const QString& xml)
{
    // Only the first 50 characters are examined, lowercased, so the standard 38-character
    // declaration matches; "utf-8" counts only when it comes after "encoding".
    const QString head = xml.left(50).toLower();
    const qsizetype enc = head.indexOf(QLatin1String("encoding"));
    return enc >= 0 && head.indexOf(QLatin1String("utf-8"), enc) >= 0;
}

QString ConvertToUtf8Xml(const QString& xml)
{
    return DeclaresUtf8(xml) ? xml : Utf8XmlDeclaration() + xml;
}

QString RemoveXmlDeclaration(const QString& xml)
{
    const qsizetype start = xml.indexOf(QLatin1String("<?xml"));
    // The declaration is removed only when nothing but whitespace comes before it; a "<?xml"
    // further in, or one with no closing "?>", leaves the text unchanged, and everything after
    // "?>" (a line break included) is kept.
    if (start < 0 || !xml.left(start).trimmed().isEmpty())
        return xml;
    const qsizetype end = xml.indexOf(QLatin1String("?>"), start);
    return end < 0 ? xml : xml.mid(end + 2);
}

namespace {

// Start tag of `name` (optionally behind a prefix) and where its content begins; -1 when none.
qsizetype findStart(const QString& text, const QString& name, bool prefixed, qsizetype& contentStart, QString& prefix)
{
    // The lookahead requires whitespace, '/' or '>' after the name, so looking for "nfe" does not
    // match "<nfeProc>"; the prefixed form captures the prefix so the caller can build an end tag
    // such as "</ns2:name>".
    const QString pattern = prefixed ? QStringLiteral("<([A-Za-z_][\\w.-]*):%1(?=[\\s/>])").arg(QRegularExpression::escape(name))
                                     : QStringLiteral("<%1(?=[\\s/>])").arg(QRegularExpression::escape(name));
    // Case is ignored here and again in the caller's end-tag search.
    const QRegularExpression re(pattern, QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return -1;
    prefix = prefixed ? m.captured(1) : QString();
    const qsizetype close = text.indexOf(QLatin1Char('>'), m.capturedEnd());
    if (close < 0)
        return -1;
    // -2 flags a self-closing tag such as "<Erro/>", which the caller returns as empty content.
    contentStart = text.at(close - 1) == QLatin1Char('/') ? -2 : close + 1;
    return m.capturedStart();
}

} // namespace

QString ElementContent(const QString& text, const QString& name)
{
    // The bare name is tried first, and the prefixed pass runs only when no bare start tag exists,
    // so a bare start tag with no end tag gives empty rather than falling back.
    for (const bool prefixed : {false, true}) {
        qsizetype content = -1;
        QString prefix;
        if (findStart(text, name, prefixed, content, prefix) < 0)
            continue;
        if (content == -2)
            return {};
        const QString endTag = QStringLiteral("</") + (prefix.isEmpty() ? QString() : prefix + QLatin1Char(':')) + name + QLatin1Char('>');
        // The first matching end tag after the content wins; for example "<ns2:retorno> ok
        // </ns2:retorno>" takes the prefixed pass with prefix "ns2" and returns "ok".
        const qsizetype end = text.indexOf(endTag, content, Qt::CaseInsensitive);
        return end < 0 ? QString() : text.mid(content, end - content).trimmed();
    }
    return {};
}

QString FirstElementContent(const QString& text, const QStringList& names)
{
    for (const QString& name : names) {
        const QString content = ElementContent(text, name);
        if (!content.isEmpty())
            return content;
    }
    return {};
}

namespace {

const QHash<QString, QString>& accentEntities()
{
    static const QHash<QString, QString> table{
        {QStringLiteral("aacute"), QStringLiteral("á")},
        {QStringLiteral("Aacute"), QStringLiteral("Á")},
        {QStringLiteral("acirc"), QStringLiteral("â")},
        {QStringLiteral("Acirc"), QStringLiteral("Â")},
        {QStringLiteral("atilde"), QStringLiteral("ã")},
        {QStringLiteral("Atilde"), QStringLiteral("Ã")},
        {QStringLiteral("agrave"), QStringLiteral("à")},
        {QStringLiteral("Agrave"), QStringLiteral("À")},
        {QStringLiteral("eacute"), QStringLiteral("é")},
        {QStringLiteral("Eacute"), QStringLiteral("É")},
        {QStringLiteral("ecirc"), QStringLiteral("ê")},
        {QStringLiteral("Ecirc"), QStringLiteral("Ê")},
        {QStringLiteral("iacute"), QStringLiteral("í")},
        {QStringLiteral("Iacute"), QStringLiteral("Í")},
        {QStringLiteral("oacute"), QStringLiteral("ó")},
        {QStringLiteral("Oacute"), QStringLiteral("Ó")},
        {QStringLiteral("otilde"), QStringLiteral("õ")},
        {QStringLiteral("Otilde"), QStringLiteral("Õ")},
        {QStringLiteral("ocirc"), QStringLiteral("ô")},
        {QStringLiteral("Ocirc"), QStringLiteral("Ô")},
        {QStringLiteral("uacute"), QStringLiteral("ú")},
        {QStringLiteral("Uacute"), QStringLiteral("Ú")},
        {QStringLiteral("uuml"), QStringLiteral("ü")},
        {QStringLiteral("Uuml"), QStringLiteral("Ü")},
        {QStringLiteral("ccedil"), QStringLiteral("ç")},
        {QStringLiteral("Ccedil"), QStringLiteral("Ç")},
    };
    return table;
}

const QHash<QString, QString>& markupEntities()
{
    static const QHash<QString, QString> table{
        {QStringLiteral("amp"), QStringLiteral("&")},
        {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},
        {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("#39"), QStringLiteral("'")},
        {QStringLiteral("apos"), QStringLiteral("'")},
        {QStringLiteral("#45"), QStringLiteral("-")},
    };
    return table;
}

// One pass, left to right, so a decoded character never starts another entity.
QString decode(const QString& text, bool markup)
{
    QString r;
    r.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) {
            r += text[i];
            continue;
        }
        // An entity must close with a ';' at most 8 characters after the '&'; "&aacute;" has its
        // ';' 7 places on, while a '&' followed by a long run of text is copied as it is.
        const qsizetype semi = text.indexOf(QLatin1Char(';'), i + 1);
        if (semi < 0 || semi - i > 8) {
            r += text[i];
            continue;
        }
        const QString name = text.mid(i + 1, semi - i - 1);
        QString value;
        // Accent names are looked up first and case matters: "Aacute" gives "Á", but "AACUTE" is
        // not found. Markup names count only when `markup` is set, so DecodeAccentEntities keeps
        // "&amp;" for the reader.
        if (const auto a = accentEntities().constFind(name); a != accentEntities().constEnd())
            value = *a;
        else if (const auto m = markupEntities().constFind(name); markup && m != markupEntities().constEnd())
            value = *m;
        // An unknown name copies only the '&' and carries on with the next character, so the rest
        // of the text stays as written.
        if (value.isNull()) {
            r += text[i];
            continue;
        }
        r += value;
        // Jumping past the ';' means "&amp;lt;" becomes "&lt;", not "<".
        i = semi;
    }
    return r;
}

} // namespace

QString DecodeAnswerEntities(const QString& text) { return decode(text, true); }
QString DecodeAccentEntities(const QString& text) { return decode(text, false); }

TfisTipoAmbiente ReadEnvironment(TLeitor& leitor)
{
    bool ok = false;
    // The success flag from StrToEnvironment is discarded, so a missing or unknown tpAmb is not
    // reported to the caller.
    return StrToEnvironment(ok, leitor.ReadText(QStringLiteral("tpAmb")));
}
