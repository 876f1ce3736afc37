/*
 * Formats numbers, dates and masked text as the platform's pattern strings describe, always with a
 * decimal comma and a thousands point. A numeric pattern splits into up to three sections, and
 * formatAmount picks one of them by sign and by zero. formatSection then scans that section twice:
 * once to count placeholders, then to write digits from Amount::digits in their place. Date
 * patterns are read left to right by one scanner. Edit masks are split by splitMask before being
 * applied in either direction.
 */
#include "platform/core/Format.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace zedmar {

namespace {

constexpr QChar kDecimal = u',';
constexpr QChar kThousands = u'.';

// Splits a pattern at ';' outside quotes.
QStringList splitSections(const QString& format)
{
    QStringList out;
    QString cur;
    QChar quote;
    // Inside quotes every character, ';' included, is copied; an unclosed quote keeps the rest of
    // the pattern in the current section.
    for (QChar c : format) {
        if (!quote.isNull()) {
            cur += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            cur += c;
        } else if (c == u';') {
            out.append(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last part is appended even when empty, so "0.00;" gives two sections, the second empty,
    // which the callers skip.
    out.append(cur);
    return out;
}

// Decimal digits of |value| rounded half away from zero to `decimals`, as integer and
// fraction digit strings.
void roundDecimal(double value, int decimals, QString& intDigits, QString& fracDigits)
{
    // The 15-digit form is what the user typed (2.675, not 2.67499999...).
    QString s = QString::number(std::fabs(value), 'e', 14); // d.dddddddddddddde±xx
    // Scientific form with 14 decimals gives exactly 15 mantissa digits: 2.675 becomes
    // "2.67500000000000e+00", with exponent 0 and mantissa "267500000000000".
    const int ePos = s.indexOf(u'e');
    const int exp = s.mid(ePos + 1).toInt();
    QString mant = s.left(ePos);
    mant.remove(u'.');
    // digits of mant represent value = 0.mant * 10^(exp+1)
    int pointPos = exp + 1; // number of integer digits
    QString digits = mant;
    // For 0.004 the exponent is -3, so pointPos -2 puts two zeros in front ("00400…") and leaves
    // no integer digits. A large exponent instead pads zeros after the mantissa.
    if (pointPos <= 0) {
        digits = QString(-pointPos, u'0') + digits;
        pointPos = 0;
    } else if (pointPos > digits.size()) {
        digits += QString(pointPos - digits.size(), u'0');
    }
    // keep integer digits plus `decimals`, round on the next one
    const int keep = pointPos + decimals;
    QString kept = digits.left(keep);
    if (kept.size() < keep)
        kept += QString(keep - kept.size(), u'0');
    // Only the first dropped digit decides, and rounding goes away from zero since the sign was
    // removed. For 2.675 with 2 decimals the kept digits are "267", the next is '5', and the
    // result is "268", that is 2 and "68".
    const bool roundUp = keep < digits.size() && digits[keep].digitValue() >= 5;
    if (roundUp) {
        int i = kept.size() - 1;
        for (; i >= 0; --i) {
            if (kept[i] == u'9') {
                kept[i] = u'0';
            } else {
                kept[i] = QChar(kept[i].unicode() + 1);
                break;
            }
        }
        // Carry out of every digit: 9.996 with 2 decimals keeps "999", rounds it to "000", then
        // gains a leading 1 and one more integer digit, giving 10 and "00".
        if (i < 0) {
            kept.prepend(u'1');
            ++pointPos;
        }
    }
    intDigits = kept.left(pointPos);
    fracDigits = kept.mid(pointPos);
    while (intDigits.size() > 1 && intDigits[0] == u'0')
        intDigits.remove(0, 1);
    if (intDigits.isEmpty())
        intDigits = QStringLiteral("0");
}

QString groupThousands(const QString& digits)
{
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        // A mark goes before each digit that has a multiple of three digits after it: "1234567"
        // gets marks before positions 1 and 4, giving "1.234.567".
        if (i > 0 && (n - i) % 3 == 0)
            out += kThousands;
        out += digits[i];
    }
    return out;
}

// A value to format: a double, rounded on its 15-digit decimal form, or a fixed-point
// amount, rounded exactly. Both go through the same pattern code below.
struct Amount {
    bool fixed = false;
    double real = 0;
    Currency money;

    bool negative() const { return fixed ? money.raw() < 0 : real < 0; }
    bool zero() const { return fixed ? money.isZero() : real == 0; }
    Amount negated() const { return fixed ? Amount{true, 0, -money} : Amount{false, -real, {}}; }
    void digits(int decimals, QString& intDigits, QString& fracDigits) const;
};

void Amount::digits(int decimals, QString& intDigits, QString& fracDigits) const
{
    if (!fixed) {
        roundDecimal(real, decimals, intDigits, fracDigits);
        return;
    }
    // Currency rounding is capped at four decimals. The fraction is padded to four digits, then
    // cut or zero-extended to the requested count, so for 2 decimals "0500" becomes "05".
    const Currency r = money.rounded(std::min(decimals, 4));
    const std::int64_t raw = r.raw() < 0 ? -r.raw() : r.raw();
    intDigits = QString::number(raw / Currency::Scale);
    fracDigits = QString::number(raw % Currency::Scale).rightJustified(4, u'0');
    fracDigits = decimals > 4 ? fracDigits.leftJustified(decimals, u'0') : fracDigits.left(decimals);
}

QString formatSection(const QString& section, const Amount& value, bool withSign)
{
    // Scan the placeholders.
    int intPlaceholders = 0, minInt = 0, minDec = 0, maxDec = 0;
    bool seenPoint = false, thousands = false, seenZero = false;
    QChar quote;
    // The first pass counts placeholders outside quotes. For "#,##0.0#" it finds four integer
    // placeholders, of which minInt 1 counts from the first '0' on, plus minDec 1, maxDec 2 and
    // grouping on.
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'.') {
            seenPoint = true;
        } else if (c == u',') {
            if (!seenPoint)
                thousands = true;
        } else if (c == u'0' || c == u'#') {
            if (seenPoint) {
                ++maxDec;
                if (c == u'0')
                    minDec = maxDec;
            } else {
                ++intPlaceholders;
                if (c == u'0')
                    seenZero = true;
                if (seenZero)
                    ++minInt;
            }
        }
    }
    QString intDigits, fracDigits;
    value.digits(maxDec, intDigits, fracDigits);
    // Optional trailing fraction zeros are removed: 1.5 with "#0.0#" rounds to "50" and is cut to
    // "5".
    while (fracDigits.size() > minDec && fracDigits.endsWith(u'0'))
        fracDigits.chop(1);
    // Zero is judged after rounding, so -0.001 with two decimals prints no minus sign.
    const bool isZero = intDigits == QLatin1String("0") && !fracDigits.contains(QRegularExpression(QStringLiteral("[1-9]")));
    // With no required integer digit, a zero integer part disappears: 0.5 with "#.##" gives ",5".
    if (intDigits == QLatin1String("0") && minInt == 0)
        intDigits.clear();
    while (intDigits.size() < minInt)
        intDigits.prepend(u'0');
    QString intText = thousands ? groupThousands(intDigits) : intDigits;

    QString out;
    if (withSign && value.negative() && !isZero)
        out += u'-';
    bool intDone = false, fracDone = false, pointDone = false;
    quote = QChar();
    // The second pass writes the whole integer text at the first placeholder or point, and the
    // whole fraction at the first placeholder after the point. Later placeholders add nothing, and
    // quoted and other characters are copied where they stand, so 12.5 with "#0.00%" gives
    // "12,50%".
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'.') {
            if (!pointDone) {
                if (!intDone) {
                    out += intText;
                    intDone = true;
                }
                // When every fraction digit was optional and got trimmed, no decimal comma is
                // written: 2 with "#0.##" gives "2".
                if (!fracDigits.isEmpty())
                    out += kDecimal;
                pointDone = true;
            }
        } else if (c == u',') {
            // grouping is applied to the integer digits as a whole
        } else if (c == u'0' || c == u'#') {
            if (!pointDone) {
                if (!intDone) {
                    out += intText;
                    intDone = true;
                }
            } else if (!fracDone) {
                out += fracDigits;
                fracDone = true;
            }
        } else {
            out += c;
        }
    }
    return out;
}

QString formatAmount(const QString& format, Amount value)
{
    const QStringList sections = splitSections(format);
    // The negative section is used only when it is present and non-empty. It is written with the
    // magnitude and no added sign, so "#,##0.00;(#,##0.00)" shows -1234.5 as "(1.234,50)".
    if (value.negative() && sections.size() >= 2 && !sections[1].isEmpty()) {
        // The negative section carries its own sign, unless the value rounds to zero there.
        int decimals = 0;
        // Counts the section's fraction placeholders so the value is rounded as that section would
        // round it; with no point, the loop starts past the end and counts none.
        const int point = int(sections[1].indexOf(u'.'));
        for (int i = point < 0 ? int(sections[1].size()) : point + 1; i < sections[1].size(); ++i)
            if (sections[1][i] == u'0' || sections[1][i] == u'#')
                ++decimals;
        QString i, f;
        value.digits(decimals, i, f);
        if ((i + f).contains(QRegularExpression(QStringLiteral("[1-9]"))))
            return formatSection(sections[1], value.negated(), false);
        // A negative value that rounds to zero in that section is treated as zero, so it takes the
        // zero section if there is one, else section 0 with no sign.
        value = Amount{value.fixed, 0, {}};
    }
    if (value.zero() && sections.size() >= 3 && !sections[2].isEmpty())
        return formatSection(sections[2], Amount{value.fixed, 0, {}}, false);
    return formatSection(sections[0], value, true);
}

} // namespace

QString FormatFloat(const QString& format, double value)
{
    if (format.isEmpty())
        return FloatToStr(value);
    return formatAmount(format, Amount{false, value, {}});
}

QString FormatFloat(const QString& format, Currency value)
{
    if (format.isEmpty())
        return FloatToStr(value.toDouble());
    return formatAmount(format, Amount{true, 0, value});
}

QString FloatToStr(double value)
{
    if (std::isnan(value) || std::isinf(value))
        return QString::number(value);
    // 15 significant digits, with trailing zeros dropped; 'g' switches to exponent form for very
    // large and very small magnitudes.
    QString s = QString::number(value, 'g', 15);
    if (s.contains(u'e')) {
        // Large and tiny numbers still in plain digits, like the platform does up to 15 digits.
        const double a = std::fabs(value);
        // From 1e-5 up to below 1e15, the value is rewritten in fixed form with enough decimals
        // for 15 significant digits. For 1.234e-5, floor(log10) is -5, giving 19 decimals, and the
        // trimming below leaves "0,00001234". Outside that range the exponent form is kept.
        if (a >= 1e-5 && a < 1e15)
            s = QString::number(value, 'f', 15 - int(std::floor(std::log10(a))) - 1);
        while (s.contains(u'.') && (s.endsWith(u'0')))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    s.replace(u'.', kDecimal);
    return s;
}

QString CurrToStrF(double value, int decimals)
{
    QString pattern = QStringLiteral("#,##0");
    if (decimals > 0)
        pattern += u'.' + QString(decimals, u'0');
    // The body is formatted from the magnitude, so the pattern adds no sign; the sign is decided
    // on the rounded value, so -0.004 gives "R$ 0,00" and -0.1 gives "-R$ 0,10".
    const QString body = FormatFloat(pattern, std::fabs(value));
    QString i, f;
    roundDecimal(value, decimals, i, f);
    const bool zero = !(i + f).contains(QRegularExpression(QStringLiteral("[1-9]")));
    return (value < 0 && !zero ? QStringLiteral("-R$ ") : QStringLiteral("R$ ")) + body;
}

bool TryStrToFloat(const QString& text, double& value)
{
    QString s = text.trimmed();
    s.remove(QStringLiteral("R$")).remove(u' ');
    if (s.isEmpty())
        return false;
    // With a comma, points are thousands marks and the comma is the decimal, so "R$ 1.234,56"
    // becomes "1234.56". Without a comma a point stays decimal, so "1.234" reads as 1.234.
    if (s.contains(u',')) {
        s.remove(u'.');
        s.replace(u',', u'.');
    }
    bool ok = false;
    const double v = QLocale::c().toDouble(s, &ok);
    if (ok)
        value = v;
    return ok;
}

QString FormatDateTime(const QString& format, const QDateTime& value)
{
    static const char* const shortDays[] = {"seg", "ter", "qua", "qui", "sex", "sáb", "dom"};
    static const char* const longDays[] = {"segunda-feira", "terça-feira", "quarta-feira", "quinta-feira", "sexta-feira", "sábado", "domingo"};
    static const char* const shortMonths[] = {"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"};
    static const char* const longMonths[] = {"janeiro", "fevereiro", "março", "abril", "maio", "junho", "julho", "agosto", "setembro", "outubro", "novembro", "dezembro"};
    QString fmt = format.isEmpty() ? QStringLiteral("c") : format;
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    bool afterHour = false;
    int i = 0;
    // count measures the run of the same letter starting at i, ignoring case, so "DD" and "dd" are
    // the same token.
    auto count = [&](QChar c) {
        int n = 0;
        while (i + n < fmt.size() && fmt[i + n].toLower() == c)
            ++n;
        return n;
    };
    auto two = [](int v) { return QString::number(v).rightJustified(2, u'0'); };
    while (i < fmt.size()) {
        const QChar c = fmt[i];
        const QChar lc = c.toLower();
        // Quoted text is copied without its quotes; an unclosed quote copies the rest of the
        // pattern.
        if (c == u'"' || c == u'\'') {
            const int end = fmt.indexOf(c, i + 1);
            out += fmt.mid(i + 1, (end < 0 ? fmt.size() : end) - i - 1);
            i = end < 0 ? fmt.size() : end + 1;
            continue;
        }
        // Only a single 'c' means the short date plus the time, and the time is left out at
        // midnight, as in DateTimeToStr.
        if (lc == u'c' && count(u'c') == 1) {
            out += DateToStr(d);
            if (t != QTime(0, 0))
                out += u' ' + TimeToStr(t);
            ++i;
            continue;
        }
        if (fmt.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out += t.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            i += 5;
            continue;
        }
        int n = 0;
        switch (lc.unicode()) {
        case 'd':
            // One or two d give the day number, and three or four give the weekday name from
            // Monday-first tables indexed by dayOfWeek() - 1. Five give the short date, and six or
            // more give a long date built by calling this function recursively with a fixed
            // pattern.
            n = count(u'd');
            if (n == 1)
                out += QString::number(d.day());
            else if (n == 2)
                out += two(d.day());
            else if (n == 3)
                out += QString::fromUtf8(shortDays[d.dayOfWeek() - 1]);
            else if (n == 4)
                out += QString::fromUtf8(longDays[d.dayOfWeek() - 1]);
            else if (n == 5)
                out += DateToStr(d);
            else
                out += FormatDateTime(QStringLiteral("dddd, d 'de' mmmm 'de' yyyy"), value);
            afterHour = false;
            break;
        case 'm':
            n = count(u'm');
            // An "m" or "mm" that follows an hour token means minutes. In "hh:mm" the ':' goes to
            // the default case, which leaves afterHour set, while any d, m, y, n or s token clears
            // it.
            if (afterHour && n <= 2) {
                out += n == 1 ? QString::number(t.minute()) : two(t.minute());
            } else if (n == 1) {
                out += QString::number(d.month());
            } else if (n == 2) {
                out += two(d.month());
            } else if (n == 3) {
                out += QString::fromUtf8(shortMonths[d.month() - 1]);
            } else {
                out += QString::fromUtf8(longMonths[d.month() - 1]);
            }
            afterHour = false;
            break;
        case 'y':
            n = count(u'y');
            // Two or fewer y give the year modulo 100 padded to two digits; more give the full
            // year padded to four.
            out += n <= 2 ? two(d.year() % 100) : QString::number(d.year()).rightJustified(4, u'0');
            afterHour = false;
            break;
        case 'h':
            n = count(u'h');
            out += n == 1 ? QString::number(t.hour()) : two(t.hour());
            afterHour = true;
            break;
        case 'n':
            n = count(u'n');
            out += n == 1 ? QString::number(t.minute()) : two(t.minute());
            afterHour = false;
            break;
        case 's':
            n = count(u's');
            out += n == 1 ? QString::number(t.second()) : two(t.second());
            afterHour = false;
            break;
        case 'z':
            n = count(u'z');
            out += n >= 3 ? QString::number(t.msec()).rightJustified(3, u'0') : QString::number(t.msec());
            break;
        case 't':
            n = count(u't');
            // A single t is the short time "hh:nn" written by this same function; two or more give
            // the full hh:mm:ss.
            out += n == 1 ? FormatDateTime(QStringLiteral("hh:nn"), value) : TimeToStr(t);
            break;
        default:
            n = 1;
            out += c;
            break;
        }
        i += n;
    }
    return out;
}

QString DateToStr(const QDate& value)
{
    return value.isValid() ? value.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString TimeToStr(const QTime& value)
{
    return value.isValid() ? value.toString(QStringLiteral("HH:mm:ss")) : QString();
}

QString DateTimeToStr(const QDateTime& value)
{
    if (!value.isValid())
        return {};
    QString s = DateToStr(value.date());
    if (value.time() != QTime(0, 0))
        s += u' ' + TimeToStr(value.time());
    return s;
}

QDate StrToDateDef(const QString& text)
{
    const QString s = text.trimmed();
    QDate d = QDate::fromString(s, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(s, QStringLiteral("d/M/yyyy"));
    if (!d.isValid()) {
        d = QDate::fromString(s, QStringLiteral("dd/MM/yy"));
        // Qt reads a two-digit year as 19xx, so years before 1950 move forward a century: 00 to 49
        // land in 20xx, and 50 to 99 stay in 19xx.
        if (d.isValid() && d.year() < 1950)
            d = d.addYears(100);
    }
    if (!d.isValid())
        d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
    return d;
}

namespace {

struct MaskParts {
    QString mask;
    bool saveLiterals = true;
    QChar blank = u'_';
};

MaskParts splitMask(const QString& editMask)
{
    MaskParts p;
    // The last two ';' separate the options; a ';' may also be a literal inside the mask.
    const int last = editMask.lastIndexOf(u';');
    if (last < 0) {
        p.mask = editMask;
        return p;
    }
    const int prev = editMask.lastIndexOf(u';', last - 1);
    if (prev < 0) {
        p.mask = editMask.left(last);
        p.saveLiterals = editMask.mid(last + 1).trimmed() != QLatin1String("0");
        return p;
    }
    p.mask = editMask.left(prev);
    p.saveLiterals = editMask.mid(prev + 1, last - prev - 1).trimmed() != QLatin1String("0");
    const QString blank = editMask.mid(last + 1);
    if (!blank.isEmpty())
        p.blank = blank[0];
    return p;
}

bool isPlaceholder(QChar c)
{
    return QStringLiteral("09#LlAaCc").contains(c);
}

bool accepts(QChar placeholder, QChar c)
{
    switch (placeholder.unicode()) {
    case '0':
    case '9':
        return c.isDigit();
    case '#':
        return c.isDigit() || c == u'+' || c == u'-';
    case 'L':
    case 'l':
        return c.isLetter();
    case 'A':
    case 'a':
        return c.isLetterOrNumber();
    default:
        return true;
    }
}

} // namespace

bool MaskSavesLiterals(const QString& editMask)
{
    return splitMask(editMask).saveLiterals;
}

QString FormatMaskText(const QString& editMask, const QString& value)
{
    const MaskParts p = splitMask(editMask);
    // A value stored with its literals is already in display form and is returned unchanged.
    if (p.saveLiterals)
        return value;
    QString out;
    int vi = 0;
    for (int i = 0; i < p.mask.size(); ++i) {
        const QChar m = p.mask[i];
        if (m == u'\\' && i + 1 < p.mask.size()) {
            out += p.mask[++i];
        } else if (m == u'>' || m == u'<' || m == u'!') {
            continue;
        } else if (isPlaceholder(m)) {
            // Each placeholder takes the next stored character in order, without checking its
            // kind, or a space once the value has run out. "1133334444" through
            // "(99)9999-9999;0;_" gives "(11)3333-4444", and any characters left over are dropped.
            out += vi < value.size() ? value[vi++] : u' ';
        } else {
            out += m;
        }
    }
    return out;
}

QString MaskStoredText(const QString& editMask, const QString& typed)
{
    const MaskParts p = splitMask(editMask);
    if (p.mask.isEmpty())
        return typed;
    // Walk the typed text: characters that fit a placeholder are kept, literals dropped
    // (or kept when the mask stores them). Works on text with or without the literals.
    QString out;
    int ti = 0;
    bool upper = false, lower = false;
    for (int i = 0; i < p.mask.size() && ti <= typed.size(); ++i) {
        QChar m = p.mask[i];
        if (m == u'>') {
            upper = true;
            lower = false;
            if (i + 1 < p.mask.size() && p.mask[i + 1] == u'<') {
                upper = false;
                ++i;
            }
            continue;
        }
        if (m == u'<') {
            lower = true;
            upper = false;
            continue;
        }
        if (m == u'!')
            continue;
        bool literal = !isPlaceholder(m);
        if (m == u'\\' && i + 1 < p.mask.size()) {
            m = p.mask[++i];
            literal = true;
        }
        if (literal) {
            // A literal consumes a typed character only when it matches, so the same walk reads
            // both "(11)3333-4444" and "1133334444" as "1133334444".
            if (ti < typed.size() && typed[ti] == m)
                ++ti;
            if (p.saveLiterals)
                out += m;
            continue;
        }
        // skip typed characters that cannot fill this placeholder (blanks, stray literals)
        while (ti < typed.size() && !accepts(m, typed[ti]))
            ++ti;
        // When nothing left in the typed text can fill the placeholder, nothing is written for it.
        if (ti < typed.size()) {
            QChar c = typed[ti++];
            if (upper)
                c = c.toUpper();
            if (lower)
                c = c.toLower();
            out += c;
        }
    }
    return p.saveLiterals ? out : out.trimmed();
}

} // namespace zedmar
