/*
 * Runs one turn of Qt's events, sleeping only when time is allowed and nothing is pending, and
 * measures it.
 */
#include "platform/qt/EventWait.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>

namespace talvoro {

std::chrono::microseconds WaitForEvent(std::chrono::microseconds max)
{
    using namespace std::chrono;
    const auto start = steady_clock::now();
    if (max <= microseconds::zero()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    } else {
        // Wakes the event wait below when the time is up.
        QTimer wake;
        wake.setSingleShot(true);
        wake.setTimerType(Qt::PreciseTimer);
        // Rounded up, since 300 µs cut to 0 ms would wake at once; capped because the timer takes
        // an int.
        wake.start(static_cast<int>(std::min<long long>(ceil<milliseconds>(max).count(), 0x7fffffff)));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return ceil<microseconds>(steady_clock::now() - start);
}

} // namespace talvoro
