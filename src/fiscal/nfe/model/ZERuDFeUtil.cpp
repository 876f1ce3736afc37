/*
 * Builds the 44-digit access key from its fields, a random code and a check digit; checks several
 * document numbers (export registry, drawback act, RECOPI, NVE); produces and inspects XML
 * Signature fragments; hashes the CSRT; and looks up municipalities by IBGE code or by name. Key
 * building relies on the auxiliary unit's check-digit, UF and date helpers. Municipality lookups
 * search a table shipped as a resource first, then an optional cache file. The shipped table is
 * read once and kept for the process, while the cache file is read again on every lookup.
 */
#include "fiscal/nfe/model/ZERuDFeUtil.h"

#include "fiscal/nfe/model/ZERuDFeException.h"
#include "fiscal/nfe/model/fisAuxiliar.h"
#include "platform/core/CheckDigits.h"
#include "platform/core/Clock.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextStream>

namespace {

// Pads with leading zeros up to width, and cuts a longer number to its leftmost width digits:
// fit(7, 3) gives "007" and fit(1234, 2) gives "12".
QString fit(qint64 number, int width)
{
    QString s = QString::number(number);
    if (s.size() < width)
        s = QString(width - s.size(), u'0') + s;
    return s.left(width);
}

// Two-digit year of zedmar::Clock's current date, e.g. 2025 gives 25.
int currentTwoDigitYear() { return zedmar::Clock::today().year() % 100; }

} // namespace

// The key is laid out as UF(2) yyMM(4) CNPJ/CPF(14) model(2) series(3) number(9) emission type(1),
// then code(8) or extra(1)+code(7), which makes 43 digits. The check digit brings it to 44.
QString BuildAccessKey(int ufCode, const QDateTime& issued, const QString& cnpjCpf, int serie,
                       int number, int emissionType, int code, int model, int extra)
{
    // -1 is folded into 0 so that both draw a random code, and -2 or below becomes zero.
    if (code == -1)
        code = 0;
    if (code == 0)
        code = GenerateRandomCode(number, 8);
    else if (code <= -2)
        code = 0;
    // AdjustDateTimeForUFCode returns issued unchanged, so the yyMM field comes from the value
    // exactly as given.
    const QDateTime date = AdjustDateTimeForUFCode(ufCode, issued);
    QString key = fit(ufCode, 2) + date.toString(QStringLiteral("yyMM"));
    QString doc = OnlyDigits(cnpjCpf.trimmed());
    // An 11-digit CPF becomes 14 digits by zero-padding on the left, and a longer text keeps its
    // leftmost 14 digits.
    if (doc.size() < 14)
        doc = QString(14 - doc.size(), u'0') + doc;
    key += doc.left(14) + fit(model, 2) + fit(serie, 3) + fit(number, 9) + fit(emissionType, 1);
    if (extra == -1)
        key += fit(code, 8);
    else
        key += fit(extra, 1) + fit(code, 7);
    int digit = 0;
    // The boolean result (exactly 43 digits) is not used; the digit is computed from the digits
    // present.
    AccessKeyCheckDigitOk(key, digit);
    return key + QString::number(digit);
}

int GenerateRandomCode(qint64 documentNumber, int digits)
{
    // bound is 10^digits, e.g. 100000000 for digits 8. Draws are repeated until
    // IsAllowedRandomCode accepts one, which rejects the document number itself and the listed
    // codes.
    qint64 bound = 1;
    for (int i = 0; i < digits; ++i)
        bound *= 10;
    for (;;) {
        const auto draw = qint64(QRandomGenerator::system()->bounded(quint64(bound - 1)));
        if (IsAllowedRandomCode(draw, documentNumber, digits))
            return int(draw);
    }
}

QString FormatAccessKey(const QString& key)
{
    // Non-digits are dropped first, so a 44-digit key gives eleven groups of four. A length that
    // is not a multiple of four leaves a shorter last group.
    const QString d = OnlyDigits(key);
    QStringList groups;
    for (int i = 0; i < d.size(); i += 4)
        groups << d.mid(i, 4);
    return groups.join(u' ');
}

QString FormatDocumentNumber(const QString& number)
{
    // Zero-padded or cut to nine characters: "12345" gives "000.012.345". The characters are not
    // checked to be digits.
    QString t = number.trimmed();
    if (t.size() < 9)
        t = QString(9 - t.size(), u'0') + t;
    t = t.left(9);
    return t.left(3) + u'.' + t.mid(3, 3) + u'.' + t.mid(6, 3);
}

bool IsValidExportRegistry(const QString& re)
{
    // An empty value or twelve zeros counts as "not given" and is accepted.
    if (re.isEmpty() || re == QLatin1StringView("000000000000"))
        return true;
    if (re.size() != 12 || !IsDigitsOnly(re))
        return false;
    const int year = re.left(2).toInt();
    const int now = currentTwoDigitYear();
    const int seq = re.mid(9, 3).toInt();
    // The first two digits must be within one of the current two-digit year, and the last three
    // must be a sequence from 001 to 999. In 2025, for example, years 24 to 26 pass.
    return year >= now - 1 && year <= now + 1 && seq >= 1 && seq <= 999;
}

bool IsValidDrawbackAct(const QString& number)
{
    QString d = OnlyDigits(number);
    // An 11-digit number keeps its last nine digits. The ninth digit must equal
    // zedmar::modulo11Digit of the first eight with the arguments 2 and 9, and the year prefix
    // must be within two of the current year.
    if (d.size() == 11)
        d = d.right(9);
    if (d.size() != 9)
        return false;
    const int year = d.left(2).toInt();
    const int now = currentTwoDigitYear();
    if (year < now - 2 || year > now + 2)
        return false;
    return zedmar::modulo11Digit(d.left(8), 2, 9) == d[8].digitValue();
}

bool IsValidRecopiNumber(const QString& number)
{
    const QString d = OnlyDigits(number);
    if (d.size() != 20)
        return false;
    // The number has two check digits. The 19th is taken over the first 18 digits and the 20th
    // over the first 19.
    return zedmar::modulo11Digit(d.left(18), 1, 18) == d[18].digitValue()
           && zedmar::modulo11Digit(d.left(19), 1, 19) == d[19].digitValue();
}

bool IsValidNveCode(const QString& code)
{
    // Two ASCII letters of either case followed by four digits, e.g. "AA0001".
    if (code.size() != 6)
        return false;
    for (int i = 0; i < 2; ++i) {
        const QChar c = code[i];
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')))
            return false;
    }
    return IsDigitsOnly(code.mid(2));
}

bool XmlHasSignature(const QString& xml)
{
    // The search ignores case and matches a substring, so any element whose name starts with
    // "Signature" also counts.
    return xml.toLower().contains(QLatin1StringView("<signature"));
}

// Returns an enveloped XMLDSig element with empty DigestValue, SignatureValue and (optionally)
// X509Certificate. An empty referenceId gives URI="", which refers to the whole document;
// otherwise the URI is "#" followed by the escaped Id. signatureAttributes is inserted raw after
// the xmlns attribute.
QString BuildSignatureTemplate(const QString& referenceId, bool includeCertificate,
                               const QString& signatureAttributes, TSSLDgst digest)
{
    const QString c14n = QStringLiteral("http://www.w3.org/TR/2001/REC-xml-c14n-20010315");
    QString signatureMethod, digestMethod;
    switch (digest) {
    case TSSLDgst::dgstSHA256:
        signatureMethod = QStringLiteral("http://www.w3.org/2001/04/xmldsig-more#rsa-sha256");
        digestMethod = QStringLiteral("http://www.w3.org/2001/04/xmlenc#sha256");
        break;
    case TSSLDgst::dgstSHA512:
        signatureMethod = QStringLiteral("http://www.w3.org/2001/04/xmldsig-more#rsa-sha512");
        digestMethod = QStringLiteral("http://www.w3.org/2001/04/xmlenc#sha512");
        break;
    // Every other TSSLDgst value, MD5 included, produces a SHA-1 template.
    default:
        signatureMethod = QStringLiteral("http://www.w3.org/2000/09/xmldsig#rsa-sha1");
        digestMethod = QStringLiteral("http://www.w3.org/2000/09/xmldsig#sha1");
    }
    QString s = QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"")
                + signatureAttributes + u'>';
    s += QStringLiteral("<SignedInfo><CanonicalizationMethod Algorithm=\"") + c14n + QStringLiteral("\" />");
    s += QStringLiteral("<SignatureMethod Algorithm=\"") + signatureMethod + QStringLiteral("\" />");
    s += QStringLiteral("<Reference URI=\"")
         + (referenceId.isEmpty() ? QString() : u'#' + XmlEscape(referenceId)) + QStringLiteral("\">");
    s += QStringLiteral("<Transforms><Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\" />");
    s += QStringLiteral("<Transform Algorithm=\"") + c14n + QStringLiteral("\" /></Transforms>");
    s += QStringLiteral("<DigestMethod Algorithm=\"") + digestMethod + QStringLiteral("\" />");
    s += QStringLiteral("<DigestValue></DigestValue></Reference></SignedInfo>");
    s += QStringLiteral("<SignatureValue></SignatureValue><KeyInfo>");
    if (includeCertificate)
        s += QStringLiteral("<X509Data><X509Certificate></X509Certificate></X509Data>");
    s += QStringLiteral("</KeyInfo></Signature>");
    return s;
}

QString ExtractSignatureUri(const QString& xml, const QString& element, const QString& idAttribute)
{
    // The search starts at the first "<element" when it is found, and otherwise at the start of
    // the text. An absent attribute gives an empty result, and only double-quoted values are read.
    const QString attr = idAttribute.isEmpty() ? QStringLiteral("Id") : idAttribute;
    int start = 0;
    if (!element.isEmpty()) {
        const int e = xml.indexOf(u'<' + element);
        if (e >= 0)
            start = e;
    }
    const int a = xml.indexOf(attr + u'=', start);
    if (a < 0)
        return QString();
    const int q1 = xml.indexOf(u'"', a + 2);
    if (q1 < 0)
        throw EZERuDFeException(QStringLiteral("Não encontrei inicio do URI: aspas inicial"));
    const int q2 = xml.indexOf(u'"', q1 + 1);
    if (q2 < 0)
        throw EZERuDFeException(QStringLiteral("Não encontrei inicio do URI: aspas final"));
    return xml.mid(q1 + 1, q2 - q1 - 1);
}

// If the element already carries an xmlns right after its name, the element is copied unchanged up
// to its first closing tag. Otherwise it is rebuilt with the given namespace around its inner
// content, and the original element's attributes are dropped. Any "<?...?>" declaration is put
// back in front, and the result is empty when nothing was found.
QString EnsureElementNamespace(const QString& xml, const QString& element, const QString& ns)
{
    QString declaration;
    const int d1 = xml.indexOf(QLatin1StringView("<?"));
    if (d1 >= 0) {
        const int d2 = xml.indexOf(QLatin1StringView("?>"), d1);
        if (d2 >= 0)
            declaration = xml.mid(d1, d2 + 2 - d1);
    }
    QString result;
    const int withNs = xml.indexOf(u'<' + element + QStringLiteral(" xmlns"));
    if (withNs >= 0) {
        const QString endTag = QStringLiteral("</") + element + u'>';
        const int end = xml.indexOf(endTag, withNs);
        if (end >= 0)
            result = xml.mid(withNs, end + endTag.size() - withNs);
    } else {
        // The inner content: letter case ignored, a namespace prefix on the element accepted.
        static const QString pattern = QStringLiteral("<(?:[\\w.-]+:)?%1(?:\\s[^>]*)?>(.*)</(?:[\\w.-]+:)?%1>");
        // InvertedGreedinessOption makes ".*" lazy, so the first matching closing tag ends the
        // content.
        const QRegularExpression re(pattern.arg(QRegularExpression::escape(element)),
                                    QRegularExpression::CaseInsensitiveOption
                                        | QRegularExpression::DotMatchesEverythingOption
                                        | QRegularExpression::InvertedGreedinessOption);
        const auto m = re.match(xml);
        // An element with empty content also yields an empty result.
        if (m.hasMatch() && !m.captured(1).isEmpty())
            result = u'<' + element + QStringLiteral(" xmlns=\"") + ns + QStringLiteral("\">")
                     + m.captured(1) + QStringLiteral("</") + element + u'>';
    }
    if (!result.isEmpty())
        result.prepend(declaration);
    return result;
}

QString ComputeCsrtHash(const QString& csrt, const QString& accessKey)
{
    // Hashes the UTF-8 bytes of the CSRT followed by the key; the order of the two parts changes
    // the hash.
    const QByteArray digest =
        QCryptographicHash::hash((csrt + accessKey).toUtf8(), QCryptographicHash::Sha1);
    return QString::fromLatin1(digest.toBase64());
}

// ---------------------------------------------------------------- IBGE lookups

namespace {

// One "codigo;nome;uf" line of a municipality table.
struct City {
    int code;
    QString name;
    QString uf;
};

QString foldName(const QString& name)
{
    // Replaces accents, collapses blank runs and upper-cases, so "São  Paulo" and "sao paulo"
    // compare equal. The text is also XML-escaped, which happens identically on both sides of the
    // comparison.
    return NormalizeXmlText(true, name, true, false).toUpper();
}

void readCities(QIODevice& device, QList<City>& out)
{
    QTextStream in(&device);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        // Lines whose first field is not an integer, such as a header, and lines with fewer than
        // three fields are skipped. The UF is upper-cased here so that lookups can compare it
        // exactly.
        const QStringList f = in.readLine().split(u';');
        bool ok = false;
        const int code = f.value(0).trimmed().toInt(&ok);
        if (ok && f.size() >= 3)
            out.append({code, f[1].trimmed(), f[2].trimmed().toUpper()});
    }
}

// The shipped table, read once; a cache file "ZERuIBGE.txt" in the given folder (same
// "codigo;nome;uf" lines) is consulted for municipalities the shipped table lacks.
const QList<City>& shippedCities()
{
    // The lambda runs once, on the first call, under C++'s one-time static initialisation. A
    // missing resource leaves the list empty for the rest of the process.
    static const QList<City> cities = [] {
        QList<City> list;
        QFile f(QStringLiteral(":/zedmar/ibge/municipios.csv"));
        if (f.open(QIODevice::ReadOnly))
            readCities(f, list);
        return list;
    }();
    return cities;
}

QList<City> cacheCities(const QString& folder)
{
    QList<City> list;
    // An empty folder means the executable's directory. A missing or unreadable file gives an
    // empty list.
    const QString dir = folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
    QFile f(QDir(dir).filePath(QStringLiteral("ZERuIBGE.txt")));
    if (f.exists() && f.open(QIODevice::ReadOnly))
        readCities(f, list);
    return list;
}

} // namespace

void LookupCityByIbgeCode(int code, const QString& cacheFolder, bool raise, QString& city, QString& uf)
{
    // Both outputs are cleared first, so "not found" and "invalid code" both leave them empty.
    city.clear();
    uf.clear();
    // The first two digits of the code must be a known UF code; otherwise neither table is
    // searched.
    if (!IsValidUFCode(QString::number(code).left(2).toInt()))
        return;
    try {
        // The shipped table is searched before the cache, and the first match wins.
        for (const auto& list : {shippedCities(), cacheCities(cacheFolder)})
            for (const City& c : list)
                if (c.code == code) {
                    city = c.name;
                    uf = c.uf;
                    return;
                }
    } catch (const std::exception& e) {
        // Without raise, a failure while reading is swallowed and the outputs stay empty.
        if (raise)
            throw EZERuDFeException(QString::fromUtf8(e.what()));
    }
}

int LookupIbgeCodeByCity(const QString& cityName, const QString& uf, const QString& cacheFolder)
{
    const QString wanted = foldName(cityName);
    const QString wantedUf = uf.trimmed().toUpper();
    // Both the UF (trimmed and upper-cased) and the folded name must match. The shipped table is
    // searched before the cache, and 0 means no match.
    for (const auto& list : {shippedCities(), cacheCities(cacheFolder)})
        for (const City& c : list)
            if (c.uf == wantedUf && foldName(c.name) == wanted)
                return c.code;
    return 0;
}
