#include "platform/core/RoundABNT.h"

#include <algorithm>
#include <cmath>

namespace zedmar {

double abntRound(double value, int decimals)
{
    decimals = std::clamp(decimals, 0, 9);
    if (!std::isfinite(value))
        return value;
    double scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    const double x = std::fabs(value) * scale;
    double rounded;
    if (x < 9e9) {
        // x taken to nine decimals, so that binary noise (12.51 held as 12.50999...) does not
        // decide; the digits are then read from that whole number of billionths.
        const std::int64_t billionths = std::llround(x * 1e9);
        const std::int64_t k = billionths / 1000000000;
        const std::int64_t fraction = billionths % 1000000000;
        const std::int64_t d = fraction / 10000000; // first two digits after the point
        rounded = double(k);
        if (d > 50)
            rounded += 1;
        else if (d == 50 && (k % 2 != 0 || (fraction * 10) % 1000000000 > 10000))
            rounded += 1; // odd, or even with more than the tolerance after the half
    } else {
        // Beyond nine decimals of room a double has no digits left after the point to speak of.
        const double k = std::floor(x);
        const double f = x - k;
        rounded = f > 0.5 || (f == 0.5 && std::fmod(k, 2) != 0) ? k + 1 : k;
    }
    const double result = rounded / scale;
    return value < 0 ? -result : result;
}

Currency abntRound(Currency value, int decimals)
{
    decimals = std::clamp(decimals, 0, 4);
    if (decimals == 4)
        return value;
    std::int64_t unit = 1;
    for (int i = decimals; i < 4; ++i)
        unit *= 10;
    const std::int64_t raw = value.raw();
    // The magnitude in units of the last kept place, kept apart from its remainder; no
    // floating point is involved, so the rule applies to the digits themselves.
    const std::uint64_t magnitude = raw < 0 ? std::uint64_t(-(raw + 1)) + 1 : std::uint64_t(raw);
    const std::uint64_t k = magnitude / std::uint64_t(unit);
    const std::uint64_t rest = magnitude % std::uint64_t(unit); // in ten-thousandths below the kept place
    std::uint64_t rounded = k;
    // rest / unit is the fraction; compare 2·rest with unit for above, at or below half.
    if (2 * rest > std::uint64_t(unit)) {
        rounded = k + 1;
    } else if (2 * rest == std::uint64_t(unit)) {
        // An exact half: the fraction of x·10 is (rest·10 mod unit)/unit, zero here, so only
        // an odd kept digit rounds up.
        if (k % 2 != 0)
            rounded = k + 1;
    }
    return Currency::fromRaw(raw < 0 ? -std::int64_t(rounded * std::uint64_t(unit)) : std::int64_t(rounded * std::uint64_t(unit)));
}

} // namespace zedmar
