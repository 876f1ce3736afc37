#include "platform/print/DisplayFormat.h"

#include <QLocale>
#include <QStringList>

namespace zedmar::print {

namespace {

QStringList splitSections(const QString& format)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            current += c;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
            current += c;
        } else if (c == u';') {
            sections << current;
            current.clear();
        } else {
            current += c;
        }
    }
    sections << current;
    return sections;
}

QString literalText(const QString& text)
{
    QString out;
    QChar quote;
    for (QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'$') {
            out += QStringLiteral("R$ ");
        } else {
            out += c;
        }
    }
    return out;
}

bool isPlaceholder(QChar c) { return c == u'0' || c == u'#' || c == u'.' || c == u','; }

QString groupThousands(const QString& digits)
{
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += u'.';
        out += digits[i];
    }
    return out;
}

QString formatSection(const QString& section, Currency value, bool withMinus)
{
    // Prefix and suffix are the literals around the run of placeholders.
    int first = -1, last = -1;
    QChar quote;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            continue;
        }
        if (isPlaceholder(c) && (c == u'0' || c == u'#' || first >= 0)) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return literalText(section);
    const QString prefix = literalText(section.left(first));
    const QString suffix = literalText(section.mid(last + 1));
    const QString pattern = section.mid(first, last - first + 1);

    const int point = pattern.indexOf(u'.');
    const QString intPattern = point < 0 ? pattern : pattern.left(point);
    const QString decPattern = point < 0 ? QString() : pattern.mid(point + 1);
    const bool grouping = intPattern.contains(u',');
    const int minInt = int(intPattern.count(u'0'));
    const int minDec = int(decPattern.count(u'0'));
    const int maxDec = minDec + int(decPattern.count(u'#'));

    const Currency rounded = value.rounded(std::min(maxDec, 4));
    const std::int64_t raw = rounded.raw() < 0 ? -rounded.raw() : rounded.raw();
    QString intDigits = QString::number(raw / Currency::Scale);
    QString decDigits = QString::number(raw % Currency::Scale).rightJustified(4, u'0');
    if (maxDec > 4)
        decDigits = decDigits.leftJustified(maxDec, u'0');
    else
        decDigits = decDigits.left(maxDec);
    while (decDigits.size() > minDec && decDigits.endsWith(u'0'))
        decDigits.chop(1);
    if (intDigits == QLatin1String("0") && minInt == 0)
        intDigits.clear();
    if (intDigits.size() < minInt)
        intDigits = intDigits.rightJustified(minInt, u'0');
    if (grouping)
        intDigits = groupThousands(intDigits);

    QString number = intDigits;
    if (!decDigits.isEmpty())
        number += u',' + decDigits;
    const bool negative = withMinus && rounded.raw() < 0;
    return (negative ? QStringLiteral("-") : QString()) + prefix + number + suffix;
}

QString monthName(int month, bool full)
{
    static const char* names[] = {"janeiro", "fevereiro", "março", "abril", "maio", "junho",
                                  "julho", "agosto", "setembro", "outubro", "novembro", "dezembro"};
    const QString name = QString::fromUtf8(names[(month - 1) % 12]);
    return full ? name : name.left(3);
}

QString dayName(int dayOfWeek, bool full)
{
    static const char* names[] = {"segunda-feira", "terça-feira", "quarta-feira", "quinta-feira",
                                  "sexta-feira", "sábado", "domingo"};
    const QString name = QString::fromUtf8(names[(dayOfWeek - 1) % 7]);
    return full ? name : name.left(3);
}

} // namespace

QString formatNumber(const QString& format, Currency value)
{
    const QStringList sections = splitSections(format);
    if (value.raw() < 0 && sections.size() > 1 && !sections[1].isEmpty())
        return formatSection(sections[1], -value, false);
    if (value.isZero() && sections.size() > 2 && !sections[2].isEmpty())
        return formatSection(sections[2], value, false);
    return formatSection(sections[0], value, true);
}

QString formatDateTime(const QString& format, const QDateTime& value)
{
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    bool lastWasHour = false;
    QChar quote;
    for (int i = 0; i < format.size();) {
        const QChar c = format[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
            ++i;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            ++i;
            continue;
        }
        const QChar lc = c.toLower();
        int run = 1;
        while (i + run < format.size() && format[i + run].toLower() == lc)
            ++run;
        if (lc == u'd') {
            if (run == 1)
                out += QString::number(d.day());
            else if (run == 2)
                out += QString::number(d.day()).rightJustified(2, u'0');
            else
                out += dayName(d.dayOfWeek(), run >= 4);
            lastWasHour = false;
        } else if (lc == u'm') {
            if (lastWasHour && run <= 2) {
                out += run == 1 ? QString::number(t.minute())
                                : QString::number(t.minute()).rightJustified(2, u'0');
            } else if (run == 1) {
                out += QString::number(d.month());
            } else if (run == 2) {
                out += QString::number(d.month()).rightJustified(2, u'0');
            } else {
                out += monthName(d.month(), run >= 4);
            }
            lastWasHour = false;
        } else if (lc == u'y') {
            out += run <= 2 ? QString::number(d.year() % 100).rightJustified(2, u'0')
                            : QString::number(d.year()).rightJustified(4, u'0');
            lastWasHour = false;
        } else if (lc == u'h') {
            out += run == 1 ? QString::number(t.hour())
                            : QString::number(t.hour()).rightJustified(2, u'0');
            lastWasHour = true;
        } else if (lc == u'n') {
            out += run == 1 ? QString::number(t.minute())
                            : QString::number(t.minute()).rightJustified(2, u'0');
        } else if (lc == u's') {
            out += run == 1 ? QString::number(t.second())
                            : QString::number(t.second()).rightJustified(2, u'0');
        } else {
            out += QString(run, c);
            i += run;
            continue; // separators keep the hour context for "hh:mm"
        }
        i += run;
    }
    return out;
}

QString applyMask(const QString& mask, const QString& value)
{
    QString pattern = mask;
    const int tail = pattern.indexOf(u';');
    if (tail >= 0)
        pattern = pattern.left(tail);
    QString chars;
    for (QChar c : value)
        if (c.isLetterOrNumber())
            chars += c;
    if (chars.isEmpty())
        return {};
    QString out;
    int next = 0;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'\\' && i + 1 < pattern.size()) {
            out += pattern[++i];
            continue;
        }
        if (QStringLiteral("90AaLlCc#").contains(c)) {
            if (next >= chars.size())
                break;
            out += chars[next++];
        } else if (c == u'!' || c == u'>' || c == u'<') {
            continue;
        } else {
            if (next >= chars.size())
                break;
            out += c;
        }
    }
    return out;
}

bool isNumeric(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return value.canConvert<Currency>() && value.typeId() == QMetaType::fromType<Currency>().id();
    }
}

Currency toCurrency(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Int: case QMetaType::Short: case QMetaType::Long: case QMetaType::LongLong:
        return Currency::fromRaw(value.toLongLong() * Currency::Scale);
    case QMetaType::UInt: case QMetaType::UShort: case QMetaType::ULong: case QMetaType::ULongLong:
        return Currency::fromRaw(std::int64_t(value.toULongLong()) * Currency::Scale);
    case QMetaType::Double: case QMetaType::Float:
        return Currency::fromDouble(value.toDouble());
    case QMetaType::Bool:
        return Currency(value.toBool() ? 1 : 0);
    default:
        if (value.typeId() == QMetaType::fromType<Currency>().id())
            return value.value<Currency>();
        return Currency::parse(value.toString().trimmed());
    }
}

QString plainNumber(Currency value)
{
    QString s = value.toString(4, u',');
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u','))
        s.chop(1);
    return s;
}

QString formatValue(const QVariant& value, const QString& format, const QString& mask)
{
    if (value.isNull() || !value.isValid())
        return {};
    const int type = value.typeId();
    if (type == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("S") : QStringLiteral("N");
    if (type == QMetaType::QDate) {
        const QDate d = value.toDate();
        if (!d.isValid())
            return {};
        return formatDateTime(format.isEmpty() ? QStringLiteral("dd/mm/yyyy") : format, QDateTime(d, QTime(0, 0)));
    }
    if (type == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid())
            return {};
        return formatDateTime(format.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:nn:ss") : format, dt);
    }
    if (type == QMetaType::QTime)
        return formatDateTime(format.isEmpty() ? QStringLiteral("hh:nn:ss") : format,
                              QDateTime(QDate(1899, 12, 30), value.toTime()));
    if (isNumeric(value))
        return format.isEmpty() ? plainNumber(toCurrency(value)) : formatNumber(format, toCurrency(value));
    QString text = value.toString();
    if (!format.isEmpty()) {
        Currency c;
        if (Currency::tryParse(text.trimmed(), c))
            return formatNumber(format, c);
    }
    if (!mask.isEmpty())
        text = applyMask(mask, text);
    return text;
}

} // namespace zedmar::print
