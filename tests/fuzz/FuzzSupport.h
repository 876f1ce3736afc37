#pragma once
// What every fuzz target shares: the input as text, and the rule that a parser may refuse
// input only by throwing one of the program's own exceptions (all std::exception); anything
// else (a crash, a sanitizer report, a broken round trip) stops the fuzzer.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace zedmar::fuzz {

inline QString text(const std::uint8_t* data, std::size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

/// Stops the run with the two texts when a round trip changed what it held.
[[noreturn]] inline void roundTripBroken(const char* what, const QString& first, const QString& second)
{
    std::fprintf(stderr, "%s: round trip changed\n  first:  %s\n  second: %s\n", what, qPrintable(first),
                 qPrintable(second));
    std::abort();
}

} // namespace zedmar::fuzz
