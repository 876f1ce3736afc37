#pragma once
// The program's clock. Everything that reads the date or time asks here, so tests can
// freeze it (golden files, timers at fixed clock times, "after 17:45" rules).

#include <QDateTime>

namespace zedmar {

class Clock {
public:
    static QDateTime now();
    static QDate today();
    static QTime time();

    /// Freezes the clock at `moment` until reset().
    static void setFixed(const QDateTime& moment);
    /// Moves a frozen clock forward (or back, for a negative value).
    static void advance(qint64 msecs);
    /// Back to the system clock.
    static void reset();
    static bool isFixed();
};

} // namespace zedmar
