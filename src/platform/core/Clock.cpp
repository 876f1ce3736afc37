/*
 * A process-wide frozen moment overrides the system clock. While it is valid, now, today and time
 * return it, advance shifts it, and reset makes it invalid again.
 */
#include "platform/core/Clock.h"

namespace zedmar {

namespace {
// Function-local static, so it is created on first use and starts invalid.
QDateTime& fixedMoment()
{
    static QDateTime value;
    return value;
}
} // namespace

QDateTime Clock::now()
{
    return fixedMoment().isValid() ? fixedMoment() : QDateTime::currentDateTime();
}

QDate Clock::today()
{
    return now().date();
}

QTime Clock::time()
{
    return now().time();
}

void Clock::setFixed(const QDateTime& moment)
{
    fixedMoment() = moment;
}

void Clock::advance(qint64 msecs)
{
    if (fixedMoment().isValid())
        fixedMoment() = fixedMoment().addMSecs(msecs);
}

void Clock::reset()
{
    fixedMoment() = QDateTime();
}

bool Clock::isFixed()
{
    return fixedMoment().isValid();
}

} // namespace zedmar
