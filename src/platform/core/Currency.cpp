#include "platform/core/Currency.h"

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

} // namespace

Currency Currency::fromDouble(double value)
{
    // Step through the decimal text so that 2.675 (held as 2.67499999...) rounds as written.
    return parse(QString::number(value, 'f', 8));
}

bool Currency::tryParse(const QString& input, Currency& out)
{
    QString text = input.trimmed();
    if (text.isEmpty())
        return false;
    if (text.contains(u',')) {
        text.remove(u'.');
        text.replace(u',', u'.');
    }
    bool negative = false;
    int i = 0;
    if (text[0] == u'-' || text[0] == u'+') {
        negative = text[0] == u'-';
        i = 1;
    }
    __int128 whole = 0;
    __int128 frac = 0;
    int fracDigits = 0;
    bool seenPoint = false;
    bool seenDigit = false;
    int roundDigit = -1;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'.') {
            if (seenPoint)
                return false;
            seenPoint = true;
            continue;
        }
        if (!c.isDigit())
            return false;
        seenDigit = true;
        const int d = c.digitValue();
        if (!seenPoint) {
            whole = whole * 10 + d;
            if (whole > __int128(INT64_MAX / Scale))
                return false;
        } else if (fracDigits < 4) {
            frac = frac * 10 + d;
            ++fracDigits;
        } else if (roundDigit < 0) {
            roundDigit = d;
        }
    }
    if (!seenDigit)
        return false;
    while (fracDigits < 4) {
        frac *= 10;
        ++fracDigits;
    }
    __int128 raw = whole * Scale + frac;
    if (roundDigit >= 5)
        ++raw;
    out = fromRaw(std::int64_t(negative ? -raw : raw));
    return true;
}

Currency Currency::parse(const QString& text)
{
    Currency c;
    return tryParse(text, c) ? c : Currency();
}

Currency Currency::rounded(int decimals) const
{
    const std::int64_t unit = pow10(4 - std::clamp(decimals, 0, 4));
    return fromRaw(std::int64_t(divRound(raw_, unit) * unit));
}

Currency Currency::truncated(int decimals) const
{
    const std::int64_t unit = pow10(4 - std::clamp(decimals, 0, 4));
    return fromRaw(raw_ / unit * unit);
}

QString Currency::toString(int decimals, QChar separator) const
{
    decimals = std::clamp(decimals, 0, 4);
    const std::int64_t r = rounded(decimals).raw_;
    const std::uint64_t a = r < 0 ? std::uint64_t(-(r + 1)) + 1 : std::uint64_t(r);
    QString s = QString::number(a / Scale);
    if (decimals > 0) {
        const std::uint64_t frac = (a % Scale) / std::uint64_t(pow10(4 - decimals));
        s += separator;
        s += QString::number(frac).rightJustified(decimals, u'0');
    }
    return r < 0 ? u'-' + s : s;
}

Currency operator*(Currency a, Currency b)
{
    return Currency::fromRaw(std::int64_t(divRound(__int128(a.raw_) * b.raw_, Currency::Scale)));
}

Currency operator/(Currency a, Currency b)
{
    if (b.raw_ == 0)
        throw std::domain_error("division by zero");
    return Currency::fromRaw(std::int64_t(divRound(__int128(a.raw_) * Currency::Scale, b.raw_)));
}

} // namespace zedmar
