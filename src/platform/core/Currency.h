#pragma once
// Fixed-point money with four decimals: the value is held as a whole number of
// ten-thousandths, so sums of amounts never pick up binary fractions.

#include <QString>
#include <compare>
#include <cstdint>

namespace zedmar {

class Currency {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;
    /// Whole units (Currency(50) is 50.0000).
    constexpr Currency(int units) : raw_(std::int64_t(units) * Scale) {}
    static constexpr Currency fromRaw(std::int64_t raw) { Currency c; c.raw_ = raw; return c; }
    /// Rounds half away from zero at the fourth decimal.
    static Currency fromDouble(double value);
    /// Accepts "1234.5", "1234,5", "-0,0001", "1.234,56" (point as thousands separator when a
    /// comma follows); returns false for anything else.
    static bool tryParse(const QString& text, Currency& out);
    static Currency parse(const QString& text); ///< 0 when the text is not a number.

    constexpr std::int64_t raw() const { return raw_; }
    double toDouble() const { return double(raw_) / Scale; }
    /// Rounded half away from zero to `decimals` (0..4) and written with `separator`, no
    /// thousands grouping: toString(2) of 1234.5 is "1234.50".
    QString toString(int decimals = 2, QChar separator = u'.') const;
    /// Rounded half away from zero to `decimals` (0..4).
    Currency rounded(int decimals) const;
    /// Cut (towards zero) to `decimals` (0..4).
    Currency truncated(int decimals) const;

    constexpr bool isZero() const { return raw_ == 0; }
    constexpr Currency operator-() const { return fromRaw(-raw_); }
    constexpr Currency& operator+=(Currency o) { raw_ += o.raw_; return *this; }
    constexpr Currency& operator-=(Currency o) { raw_ -= o.raw_; return *this; }
    friend constexpr Currency operator+(Currency a, Currency b) { return a += b; }
    friend constexpr Currency operator-(Currency a, Currency b) { return a -= b; }
    /// Product rounded half away from zero to four decimals.
    friend Currency operator*(Currency a, Currency b);
    friend Currency operator*(Currency a, int b) { return fromRaw(a.raw_ * b); }
    /// Quotient rounded half away from zero to four decimals; division by zero throws.
    friend Currency operator/(Currency a, Currency b);
    friend constexpr auto operator<=>(Currency a, Currency b) = default;
    friend constexpr bool operator==(Currency a, Currency b) = default;

private:
    std::int64_t raw_ = 0;
};

} // namespace zedmar
