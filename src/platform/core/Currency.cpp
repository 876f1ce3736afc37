/*
 * Implements Currency arithmetic and parsing. Products and quotients are computed in 128-bit
 * integers, rounded half away from zero by divRound, and narrowed back by checked, which throws
 * CurrencyOverflow outside the 64-bit range. parseAmount turns text into ten-thousandths digit by
 * digit and rounds on the fifth decimal; parse, tryParse and fromDouble all go through it. The
 * QVariant converters are registered during static initialisation.
 */
#include "platform/core/Currency.h"

#include <QMetaType>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace zedmar {

namespace {

constexpr std::int64_t pow10(int n)
{
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// a / b rounded half away from zero, for b > 0.
__int128 divRound(__int128 a, __int128 b)
{
    // A negative divisor flips both signs so the half test below works. For example, 7/2 gives
    // q=3, r=1, 2*1>=2, so 4; -7/2 gives -4.
    if (b < 0) {
        a = -a;
        b = -b;
    }
    const __int128 q = a / b;
    const __int128 r = a % b;
    if (2 * (r < 0 ? -r : r) >= b)
        return a < 0 ? q - 1 : q + 1;
    return q;
}

Currency checked(__int128 raw)
{
    if (raw > __int128(INT64_MAX) || raw < __int128(INT64_MIN))
        throw CurrencyOverflow();
    return Currency::fromRaw(std::int64_t(raw));
}

enum class ParseResult { Ok,
                         NotANumber,
                         Overflow };

ParseResult parseAmount(const QString& input, Currency& out)
{
    QString text = input.trimmed();
    if (text.isEmpty())
        return ParseResult::NotANumber;
    // A comma marks the comma-decimal form, so points become thousands marks: "1.234,56" turns
    // into "1234.56". With no comma, a point is the decimal mark.
    if (text.contains(u',')) {
        text.remove(u'.');
        text.replace(u',', u'.');
    }
    bool negative = false;
    int i = 0;
    // A sign is accepted only as the first character; "-" alone has no digit and ends as
    // NotANumber.
    if (text[0] == u'-' || text[0] == u'+') {
        negative = text[0] == u'-';
        i = 1;
    }
    __int128 whole = 0;
    __int128 frac = 0;
    int fracDigits = 0;
    bool seenPoint = false;
    bool seenDigit = false;
    bool tooLarge = false;
    int roundDigit = -1;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'.') {
            if (seenPoint)
                return ParseResult::NotANumber;
            seenPoint = true;
            continue;
        }
        // ASCII digits only: other scripts' digits ("٣") are not an amount typed here.
        if (c < u'0' || c > u'9')
            return ParseResult::NotANumber;
        seenDigit = true;
        const int d = c - u'0';
        if (!seenPoint) {
            if (!tooLarge) {
                whole = whole * 10 + d;
                // Once the whole part passes one more than the largest whole number of units,
                // digits stop being added, so very long inputs cannot overflow __int128. The exact
                // limit is checked after the fraction is added.
                tooLarge = whole > __int128(INT64_MAX / Currency::Scale) + 1;
            }
        } else if (fracDigits < 4) {
            frac = frac * 10 + d;
            ++fracDigits;
        } else if (roundDigit < 0) {
            roundDigit = d;
        }
    }
    if (!seenDigit)
        return ParseResult::NotANumber;
    if (tooLarge)
        return ParseResult::Overflow;
    // Pads the fraction to four places: "1,5" has frac 5, which becomes 5000.
    while (fracDigits < 4) {
        frac *= 10;
        ++fracDigits;
    }
    // The whole amount, fraction and rounding included, has to fit: "922337203685477.9999"
    // is beyond the largest value even though its whole part is not.
    __int128 raw = whole * Currency::Scale + frac;
    if (roundDigit >= 5)
        ++raw;
    if (raw > __int128(INT64_MAX))
        return ParseResult::Overflow;
    // raw is at most INT64_MAX here, so its negation always fits.
    out = Currency::fromRaw(std::int64_t(negative ? -raw : raw));
    return ParseResult::Ok;
}

// QVariant holding a Currency (a decimal column's value) reads as a number or a text the
// way a double did, so callers that ask for toDouble() or toString() keep working.
const bool conversionsRegistered = [] {
    QMetaType::registerConverter<Currency, double>([](const Currency& c) { return c.toDouble(); });
    QMetaType::registerConverter<Currency, QString>([](const Currency& c) { return c.toShortString(); });
    // The integer converters round to whole units first, so 2.5 converts to 3 and -2.5 to -3.
    QMetaType::registerConverter<Currency, qlonglong>([](const Currency& c) { return qlonglong(c.rounded(0).raw() / Currency::Scale); });
    QMetaType::registerConverter<Currency, int>([](const Currency& c) { return int(c.rounded(0).raw() / Currency::Scale); });
    return true;
}();

} // namespace

CurrencyOverflow::CurrencyOverflow()
    : std::overflow_error("Valor fora do limite do tipo monetário (±922.337.203.685.477,5807).")
{
}

Currency Currency::fromInteger(std::int64_t units)
{
    return checked(__int128(units) * Scale);
}

Currency Currency::fromDouble(double value)
{
    // The range is checked before formatting; eight decimals are then parsed, and parseAmount
    // rounds them at the fifth.
    if (!std::isfinite(value) || std::fabs(value) >= 922337203685477.5807)
        throw CurrencyOverflow();
    // Step through the decimal text so that 2.675 (held as 2.67499999...) rounds as written.
    return parse(QString::number(value, 'f', 8));
}

bool Currency::tryParse(const QString& input, Currency& out)
{
    return parseAmount(input, out) == ParseResult::Ok;
}

Currency Currency::parse(const QString& text)
{
    Currency c;
    switch (parseAmount(text, c)) {
    case ParseResult::Ok:
        return c;
    case ParseResult::Overflow:
        throw CurrencyOverflow();
    case ParseResult::NotANumber:
        break;
    }
    // Text that is not a number reads as zero instead of throwing.
    return Currency();
}

Currency Currency::rounded(int decimals) const
{
    // Example: for decimals 2 the unit is 100, so raw 12345 (1.2345) becomes divRound(12345, 100)
    // = 123, then 12300, which is 1.23.
    const std::int64_t unit = pow10(4 - std::clamp(decimals, 0, 4));
    return checked(divRound(raw_, unit) * unit);
}

Currency Currency::truncated(int decimals) const
{
    const std::int64_t unit = pow10(4 - std::clamp(decimals, 0, 4));
    // Integer division in C++ truncates toward zero, so this cuts in both directions.
    return fromRaw(raw_ / unit * unit);
}

QString Currency::toString(int decimals, QChar separator) const
{
    decimals = std::clamp(decimals, 0, 4);
    const std::int64_t r = rounded(decimals).raw_;
    // The magnitude is built in unsigned arithmetic as -(r+1)+1 so that INT64_MIN is never negated
    // as a signed value.
    const std::uint64_t a = r < 0 ? std::uint64_t(-(r + 1)) + 1 : std::uint64_t(r);
    QString s = QString::number(a / Scale);
    if (decimals > 0) {
        const std::uint64_t frac = (a % Scale) / std::uint64_t(pow10(4 - decimals));
        s += separator;
        s += QString::number(frac).rightJustified(decimals, u'0');
    }
    return r < 0 ? u'-' + s : s;
}

QString Currency::toShortString(QChar separator) const
{
    QString s = toString(4, separator);
    // Trailing zeros stop at the separator: "100.0000" becomes "100.", and the separator is then
    // chopped to give "100".
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(separator))
        s.chop(1);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

Currency operator*(Currency a, Currency b)
{
    // The product of two raws has eight decimals, so it is divided back by Scale with rounding.
    return checked(divRound(__int128(a.raw_) * b.raw_, Currency::Scale));
}

Currency operator*(Currency a, int b)
{
    return checked(__int128(a.raw_) * b);
}

Currency operator/(Currency a, Currency b)
{
    if (b.raw_ == 0)
        throw std::domain_error("division by zero");
    // The dividend is scaled up first so the quotient keeps four decimals. Example: 1/3 is
    // 10000*10000/30000 = 3333.33, which rounds to 3333, or 0.3333.
    return checked(divRound(__int128(a.raw_) * Currency::Scale, b.raw_));
}

} // namespace zedmar
