/*
 * Appends fixed-width fields to the end of a Sintegra record line that is being built, and
 * converts a finished line to bytes. The padding routines write any zeros or blanks first and the
 * value after, so zeros fall on the left and blanks on the right. Numbers come from
 * QString::number or from Currency's raw integer, never from a locale. Most routines leave a value
 * longer than its width whole; T, P0, DCut, Z6, IC and ILast cut it.
 */
#include "fiscal/desk/sintegra/SintegraFields.h"

#include <cstdlib>

namespace zedmar::sintegra {

namespace {

// Only grows the line, so a value at or above the width gets no zeros and is not cut here.
void padLeftZeros(QString& line, qsizetype valueLength, int width)
{
    if (valueLength < width)
        line.resize(line.size() + (width - valueLength), u'0');
}

void appendZeroPadded(QString& line, QStringView value, int width)
{
    padLeftZeros(line, value.size(), width);
    line.append(value);
}

// The digits of |value| / 10^(4 - decimals) after rounding to `decimals`: the amount written
// with implied decimals.
QString impliedDecimals(Currency value, int decimals)
{
    // Working in the raw integer avoids floating point. With 2 decimals, 1234.5 rounds to raw
    // 12345000, the divisor is 100 and the result is "123450"; with 3 decimals, 2.5 gives 25000 /
    // 10 = "2500".
    std::int64_t raw = value.rounded(decimals).raw();
    // The sign is dropped, so -10 and 10 both write "1000".
    if (raw < 0)
        raw = -raw;
    std::int64_t divisor = 1;
    for (int i = decimals; i < 4; ++i)
        divisor *= 10;
    return QString::number(raw / divisor);
}

} // namespace

bool isPunctuation(QChar c)
{
    switch (c.unicode()) {
    case u' ':
    case u'(':
    case u')':
    case u',':
    case u'-':
    case u'.':
    case u'/':
        return true;
    default:
        return false;
    }
}

QString removePunctuation(QStringView value)
{
    QString out;
    out.reserve(value.size());
    for (QChar c : value)
        if (!isPunctuation(c))
            out.append(c);
    return out;
}

// "ABCDE" at width 3 gives "ABC"; "AB" at width 4 gives "AB  ".
void appendT(QString& line, QStringView value, int width)
{
    if (value.size() >= width) {
        line.append(value.first(width));
    } else {
        line.append(value);
        line.resize(line.size() + (width - value.size()), u' ');
    }
}

void appendTt(QString& line, QStringView value, int width)
{
    appendT(line, value.trimmed(), width);
}

void appendTp(QString& line, QStringView value, int width)
{
    appendT(line, removePunctuation(value), width);
}

void appendD(QString& line, QStringView value, int width)
{
    appendZeroPadded(line, removePunctuation(value), width);
}

void appendDCut(QString& line, QStringView value, int width)
{
    // The field is built on its own because appendD leaves long values whole; "(11) 5555-12345"
    // becomes "11555512345" and is cut to "1155551234".
    QString field;
    appendD(field, value, width);
    line.append(QStringView(field).first(width));
}

void appendZ(QString& line, QStringView value, int width)
{
    appendZeroPadded(line, value, width);
}

void appendZ6(QString& line, QStringView value)
{
    // "1234567" gives "234567" and "42" gives "000042".
    appendZeroPadded(line, value.size() > 6 ? value.last(6) : value, 6);
}

void appendI(QString& line, qint64 value, int width)
{
    appendZeroPadded(line, QString::number(value), width);
}

void appendIC(QString& line, qint64 value, int width)
{
    const QString digits = QString::number(value);
    padLeftZeros(line, digits.size(), width);
    // Pads first and then keeps the leading digits, so 1234 at width 3 gives "123" and 7 gives
    // "007".
    line.append(QStringView(digits).first(std::min<qsizetype>(digits.size(), width)));
}

void appendILast(QString& line, qint64 value, int width)
{
    const QString digits = QString::number(value);
    // Keeps the trailing digits instead, so 1234567 at width 6 gives "234567".
    appendZeroPadded(line, digits.size() > width ? QStringView(digits).last(width) : QStringView(digits),
                     width);
}

void appendP0(QString& line, QStringView value, int width)
{
    if (value.size() >= width) {
        line.append(value.first(width));
    } else {
        appendZeroPadded(line, value, width);
    }
}

void appendV(QString& line, Currency value, int width)
{
    appendZeroPadded(line, impliedDecimals(value, 2), width);
}

void appendQ(QString& line, Currency value, int width)
{
    appendZeroPadded(line, impliedDecimals(value, 3), width);
}

void appendDT(QString& line, const QDate& date)
{
    // An invalid date writes "18991230".
    const QDate d = date.isValid() ? date : QDate(1899, 12, 30);
    appendI(line, d.year(), 4);
    appendI(line, d.month(), 2);
    appendI(line, d.day(), 2);
}

void appendDTOrZeros(QString& line, const QDate& date)
{
    // Optional dates use this, so an empty one writes zeros instead of "18991230".
    if (!date.isValid() || date <= QDate(1899, 12, 30))
        line.append(u"00000000");
    else
        appendDT(line, date);
}

void appendB(QString& line, int width)
{
    if (width > 0)
        line.resize(line.size() + width, u' ');
}

void fillTo(QString& line, int length)
{
    // Never shortens a line that is already longer.
    if (line.size() < length)
        line.resize(length, u' ');
}

QByteArray toWindows1252(QStringView text)
{
    // Code points of the bytes 0x80 to 0x9F; 0 where the code page leaves the byte undefined.
    static constexpr char16_t high[32] = {
        0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
        0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
    // The output is sized up front because each UTF-16 unit becomes exactly one byte, so the
    // lengths of the fixed-width fields are kept.
    QByteArray out(text.size(), Qt::Uninitialized);
    char* p = out.data();
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        char b = '?';
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
            b = ' ';
        } else if (c < 0x100) {
            b = char(c);
        } else {
            // Only code points of 0x100 and up reach this loop, so the zero entries never match.
            // Such characters, including each half of a surrogate pair, stay "?".
            for (int i = 0; i < 32; ++i) {
                if (high[i] == c) {
                    b = char(0x80 + i);
                    break;
                }
            }
        }
        *p++ = b;
    }
    return out;
}

} // namespace zedmar::sintegra
