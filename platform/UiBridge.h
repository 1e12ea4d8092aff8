#pragma once
// How a worker thread (engine, serial reader) reaches the UI thread without
// touching widgets. The Qt implementation lives in platform/qt; tests use a
// bridge that runs the calls on a loop of their own.

#include <atomic>
#include <functional>

namespace talvoro {

class UiBridge {
public:
    virtual ~UiBridge() = default;

    // Runs fn on the UI thread and waits for it, in short slices. Gives up and
    // returns false as soon as stopFlag is set, so a UI thread that is stopping
    // the worker never deadlocks with it. Called on the UI thread, runs fn at once.
    virtual bool callBlocking(const std::function<void()>& fn, const std::atomic<bool>& stopFlag) = 0;

    // Queues fn on the UI thread and returns at once.
    virtual void post(std::function<void()> fn) = 0;
};

} // namespace talvoro
