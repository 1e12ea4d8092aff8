#include "platform/qt/QtUiBridge.h"

#include <QMetaObject>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace talvoro {

namespace {

// One blocking call: the worker may give up only while the call has not
// started; once it runs, the worker waits for its end, since fn may use the
// worker's own data.
struct BlockingCall {
    enum class State { Pending, Running, Done, Abandoned };
    std::function<void()> fn;
    std::mutex mutex;
    std::condition_variable cv;
    State state = State::Pending;
};

constexpr auto kSlice = std::chrono::milliseconds(5);

} // namespace

QtUiBridge::QtUiBridge() = default;
QtUiBridge::~QtUiBridge() = default;

bool QtUiBridge::callBlocking(const std::function<void()>& fn, const std::atomic<bool>& stopFlag)
{
    if (QThread::currentThread() == m_context.thread()) {
        fn();
        return true;
    }
    auto call = std::make_shared<BlockingCall>();
    call->fn = fn;
    QMetaObject::invokeMethod(&m_context, [call] {
        {
            std::lock_guard lock(call->mutex);
            if (call->state == BlockingCall::State::Abandoned)
                return;
            call->state = BlockingCall::State::Running;
        }
        call->fn();
        {
            std::lock_guard lock(call->mutex);
            call->state = BlockingCall::State::Done;
        }
        call->cv.notify_all();
    }, Qt::QueuedConnection);

    std::unique_lock lock(call->mutex);
    for (;;) {
        if (call->cv.wait_for(lock, kSlice, [&] { return call->state == BlockingCall::State::Done; }))
            return true;
        if (stopFlag.load() && call->state == BlockingCall::State::Pending) {
            call->state = BlockingCall::State::Abandoned;
            return false;
        }
    }
}

void QtUiBridge::post(std::function<void()> fn)
{
    QMetaObject::invokeMethod(&m_context, std::move(fn), Qt::QueuedConnection);
}

} // namespace talvoro
