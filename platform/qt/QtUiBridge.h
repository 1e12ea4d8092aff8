#pragma once
// The UI bridge over Qt's event queue: calls from worker threads are queued to
// the thread that owns the bridge (the UI thread).

#include "platform/UiBridge.h"

#include <QObject>

namespace talvoro {

class QtUiBridge : public UiBridge {
public:
    // The bridge runs its calls on the thread that builds it.
    QtUiBridge();
    ~QtUiBridge() override;

    bool callBlocking(const std::function<void()>& fn, const std::atomic<bool>& stopFlag) override;
    void post(std::function<void()> fn) override;

private:
    QObject m_context; // lives on the UI thread; queued calls run in its thread
};

} // namespace talvoro
