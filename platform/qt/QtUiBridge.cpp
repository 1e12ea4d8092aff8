/*
 * Runs calls on the bridge's thread, directly or through Qt's event queue.
 */
#include "platform/qt/QtUiBridge.h"

#include "platform/BlockingCall.h"

#include <QMetaObject>
#include <QThread>

namespace talvoro {

QtUiBridge::QtUiBridge() = default;
QtUiBridge::~QtUiBridge() = default;

bool QtUiBridge::callBlocking(const std::function<void()>& fn, const std::atomic<bool>& stopFlag)
{
    // Already on that thread: queueing and waiting here would block the very loop that has to run
    // the call.
    if (QThread::currentThread() == m_context.thread()) {
        fn();
        return true;
    }
    return BlockingCall::Run([this](std::function<void()> call) { post(std::move(call)); }, fn, stopFlag);
}

void QtUiBridge::post(std::function<void()> fn)
{
    QMetaObject::invokeMethod(&m_context, std::move(fn), Qt::QueuedConnection);
}

} // namespace talvoro
