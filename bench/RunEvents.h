#pragma once
// The benchmarks' own event loop: run the Qt events for a time, or until a
// condition holds.

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace talvoro {

// Runs the events until the condition holds; false when the time ran out first.
inline bool RunUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// Runs the events for the time.
inline void RunFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    RunUntil([&] { return timer.elapsed() >= ms; }, ms + 1000);
}

} // namespace talvoro
