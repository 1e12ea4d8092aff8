/*
 * Run and the posted lambda share one Call, and its mutex-guarded state decides between them:
 * whoever moves it out of Pending first wins. The lambda takes it to Running and then Done, the
 * waiting thread to Abandoned.
 */
#include "platform/BlockingCall.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace talvoro {

namespace {

struct Call {
    enum class State { Pending, Running, Done, Abandoned };
    std::function<void()> fn;
    std::mutex mutex;
    std::condition_variable cv;
    State state = State::Pending;
};

constexpr auto kSlice = std::chrono::milliseconds(2);

} // namespace

bool BlockingCall::Run(const Post& post, const std::function<void()>& fn, const std::atomic<bool>& stopFlag)
{
    // Shared, because the queued lambda may outlive a Run that gave up.
    auto call = std::make_shared<Call>();
    call->fn = fn;
    post([call] {
        {
            std::lock_guard lock(call->mutex);
            if (call->state == Call::State::Abandoned)
                return;
            call->state = Call::State::Running;
        }
        // Called with the mutex free, so the waiter can go on checking the state.
        call->fn();
        {
            std::lock_guard lock(call->mutex);
            call->state = Call::State::Done;
        }
        call->cv.notify_all();
    });

    std::unique_lock lock(call->mutex);
    for (;;) {
        // Setting stopFlag does not signal cv, so the wait is cut into slices.
        if (call->cv.wait_for(lock, kSlice, [&] { return call->state == Call::State::Done; }))
            return true;
        if (stopFlag.load() && call->state == Call::State::Pending) {
            call->state = Call::State::Abandoned;
            return false;
        }
    }
}

} // namespace talvoro
