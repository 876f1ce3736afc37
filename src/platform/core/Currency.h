#pragma once
// Fixed-point money with four decimals: the value is held as a whole number of
// ten-thousandths, so sums of amounts never pick up binary fractions. A result that does
// not fit (beyond ±922.337.203.685.477,5807) raises CurrencyOverflow instead of wrapping.

#include <QString>
#include <compare>
#include <cstdint>
#include <stdexcept>

namespace zedmar {

/// An amount out of the range of Currency (a sum, product, quotient, negation or a text or
/// double too large to hold).
class CurrencyOverflow : public std::overflow_error {
public:
    CurrencyOverflow();
};

class Currency {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;
    /// Whole units (Currency(50) is 50.0000).
    constexpr Currency(int units) : raw_(std::int64_t(units) * Scale) {}
    static constexpr Currency fromRaw(std::int64_t raw)
    {
        Currency c;
        c.raw_ = raw;
        return c;
    }
    /// Whole units of a 64-bit count; CurrencyOverflow when it does not fit.
    static Currency fromInteger(std::int64_t units);
    /// Rounds half away from zero at the fourth decimal; CurrencyOverflow for a value out of
    /// range, infinite or not a number.
    static Currency fromDouble(double value);
    /// Accepts "1234.5", "1234,5", "-0,0001", "1.234,56" (point as thousands separator when a
    /// comma follows), ASCII digits only; returns false for anything else and for an amount
    /// out of range.
    static bool tryParse(const QString& text, Currency& out);
    /// 0 when the text is not a number; CurrencyOverflow when it is one too large to hold.
    static Currency parse(const QString& text);

    constexpr std::int64_t raw() const { return raw_; }
    double toDouble() const { return double(raw_) / Scale; }
    /// Rounded half away from zero to `decimals` (0..4) and written with `separator`, no
    /// thousands grouping: toString(2) of 1234.5 is "1234.50".
    QString toString(int decimals = 2, QChar separator = u'.') const;
    /// The shortest text with up to four decimals: "1234.5", "-0.0001", "12".
    QString toShortString(QChar separator = u'.') const;
    /// Rounded half away from zero to `decimals` (0..4).
    Currency rounded(int decimals) const;
    /// Cut (towards zero) to `decimals` (0..4).
    Currency truncated(int decimals) const;

    constexpr bool isZero() const { return raw_ == 0; }
    constexpr Currency operator-() const
    {
        if (raw_ == INT64_MIN)
            throw CurrencyOverflow();
        return fromRaw(-raw_);
    }
    constexpr Currency& operator+=(Currency o)
    {
        std::int64_t sum = 0;
        if (__builtin_add_overflow(raw_, o.raw_, &sum))
            throw CurrencyOverflow();
        raw_ = sum;
        return *this;
    }
    constexpr Currency& operator-=(Currency o)
    {
        std::int64_t difference = 0;
        if (__builtin_sub_overflow(raw_, o.raw_, &difference))
            throw CurrencyOverflow();
        raw_ = difference;
        return *this;
    }
    friend constexpr Currency operator+(Currency a, Currency b) { return a += b; }
    friend constexpr Currency operator-(Currency a, Currency b) { return a -= b; }
    /// Product rounded half away from zero to four decimals.
    friend Currency operator*(Currency a, Currency b);
    friend Currency operator*(Currency a, int b);
    /// Quotient rounded half away from zero to four decimals; division by zero throws.
    friend Currency operator/(Currency a, Currency b);
    friend constexpr auto operator<=>(Currency a, Currency b) = default;
    friend constexpr bool operator==(Currency a, Currency b) = default;

private:
    std::int64_t raw_ = 0;
};

} // namespace zedmar
