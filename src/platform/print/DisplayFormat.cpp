/*
 * Turns report values into printed text. formatValue checks the QVariant's type in a fixed order:
 * bool, date, date-time, time, number, then text. Numbers pass through toCurrency into fixed point
 * and are printed by formatNumber or plainNumber. Dates and times are printed by formatDateTime,
 * and text can be shaped by applyMask. Both format helpers return nothing for an empty format, so
 * formatValue supplies default formats before calling them.
 */
#include "platform/print/DisplayFormat.h"

#include "platform/core/Format.h"
#include "platform/print/PrintError.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace zedmar::print {

namespace {

// Printed formats write "$" for the real's symbol; the shared formatter takes it quoted.
QString withMoneySymbol(const QString& format)
{
    // The quote character that is currently open, or null when none is. Inside quotes a "$" is
    // copied as a literal, and a quote of the other kind does not close the open one.
    QString out;
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'$') {
            // "$ #,0.00" becomes "\"R$ \" #,0.00"; the continue skips copying the "$" itself.
            out += QStringLiteral("\"R$ \"");
            continue;
        }
        out += c;
    }
    return out;
}

} // namespace

QString formatNumber(const QString& format, Currency value)
{
    if (format.isEmpty())
        return {};
    return FormatFloat(withMoneySymbol(format), value);
}

QString formatDateTime(const QString& format, const QDateTime& value)
{
    if (format.isEmpty())
        return {};
    return FormatDateTime(format, value);
}

// Keeps only the letters and digits of the value, so "12.345.678/0001-90" contributes its digits.
// A string of that many marker characters is formatted with the mask, whose own tail is replaced
// by ";0; ". The output is cut after the last marker, and the markers are replaced by the kept
// characters in order. With mask "999-999", the value "1234" gives "123-4" and "12" gives "12". A
// mask that places no marker gives an empty string.
QString applyMask(const QString& mask, const QString& value)
{
    QString chars;
    for (QChar c : value)
        if (c.isLetterOrNumber())
            chars += c;
    if (chars.isEmpty())
        return {};
    // Printing drops the mask's options and stops after the value's last character instead
    // of showing blank places: fill the places with markers to find where that is.
    const int tail = int(mask.indexOf(u';'));
    const QString pattern = tail < 0 ? mask : mask.left(tail);
    constexpr QChar marker(0xE000);
    QString out = FormatMaskText(pattern + QStringLiteral(";0; "), QString(chars.size(), marker));
    const int end = int(out.lastIndexOf(marker));
    if (end < 0)
        return {};
    out.truncate(end + 1);
    for (int i = 0, next = 0; i < out.size(); ++i)
        if (out[i] == marker)
            out[i] = chars[next++];
    return out;
}

// Bool does not count as numeric. A variant holding Currency does count, recognised by its type
// id.
bool isNumeric(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return value.canConvert<Currency>() && value.typeId() == QMetaType::fromType<Currency>().id();
    }
}

namespace {
[[noreturn]] void outOfRange(const QVariant& value)
{
    throw PrintError(QStringLiteral("Valor fora dos limites de um número do relatório: %1").arg(value.toString()));
}
} // namespace

// A null value gives the default Currency. Integers are multiplied by Currency::Scale, and largest
// is the int64 maximum divided by Scale, so the product cannot overflow; anything beyond it
// throws. Doubles are checked against the same bound, and infinities or NaN throw too. Bool gives
// 1 or 0. Any other type is parsed from its trimmed text by Currency::parse.
Currency toCurrency(const QVariant& value)
{
    if (value.isNull())
        return {};
    constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max() / Currency::Scale;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong: {
        const qlonglong whole = value.toLongLong();
        if (whole > largest || whole < -largest)
            outOfRange(value);
        return Currency::fromRaw(whole * Currency::Scale);
    }
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong whole = value.toULongLong();
        if (whole > qulonglong(largest))
            outOfRange(value);
        return Currency::fromRaw(std::int64_t(whole) * Currency::Scale);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        // A number beyond the range would read as zero: refused like an integer out of range.
        const double d = value.toDouble();
        if (!std::isfinite(d) || std::abs(d) >= double(largest))
            outOfRange(value);
        return Currency::fromDouble(d);
    }
    case QMetaType::Bool:
        return Currency(value.toBool() ? 1 : 0);
    default:
        if (value.typeId() == QMetaType::fromType<Currency>().id())
            return value.value<Currency>();
        return Currency::parse(value.toString().trimmed());
    }
}

// Trailing zeros are cut, then a trailing comma: "1234,5000" becomes "1234,5" and "10,0000"
// becomes "10". The zeros before the comma stay, because the loop stops at the comma.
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
    // Booleans print as "S" or "N", the same letters isTrue accepts as true.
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
    // A time is paired with a fixed base date only because FormatDateTime takes a date-time; the
    // default format prints just the time.
    if (type == QMetaType::QTime)
        return formatDateTime(format.isEmpty() ? QStringLiteral("hh:nn:ss") : format,
                              QDateTime(QDate(1899, 12, 30), value.toTime()));
    if (isNumeric(value))
        return format.isEmpty() ? plainNumber(toCurrency(value)) : formatNumber(format, toCurrency(value));
    QString text = value.toString();
    // With a format set, text that parses as a number is printed as a number, and the mask is then
    // never applied.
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
