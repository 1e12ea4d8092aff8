#include "core/ui/WaitWithMessages.h"

#include "core/Operations.h"
#include "core/ui/MyFontDialog.h"
#include "core/ui/TalvoroApp.h"
#include "platform/qt/EndingItsRun.h"
#include "platform/qt/EventWait.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace talvoro {

bool g_bWaitAborted = false;

namespace {

// Only a request to close the main window is the program's: a dialog, a
// message box or a separate window closes at any wait depth, and so does the
// main window when it ends its own run.
bool IsProgramClose(const QObject* target)
{
    const CMyFontDialog* main = theApp && theApp->m_pMainDlg ? &theApp->m_pMainDlg->GetDialog() : nullptr;
    return main && target == main && !main->IsEndingItsRun();
}

// A request to close a window: its close box (or the window manager), or a
// close asked of one of the program's windows. A dialog ending its own run
// (OK, Cancel, Esc, a message box's answer) closes without one; of the
// dialogs that do not mark that (the choosers), only the window system's
// close counts.
bool IsCloseRequest(const QObject* target, const QEvent* event)
{
    const auto* window = qobject_cast<const QWidget*>(target);
    if (!window || !window->isWindow())
        return false;
    // Menus and tips come and go by themselves.
    const Qt::WindowType type = window->windowType();
    if (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool && type != Qt::Sheet)
        return false;
    const QVariant ending = window->property(kEndingItsRunProperty);
    if (ending.isValid())
        return !ending.toBool();
    return !qobject_cast<const QDialog*>(window) || event->spontaneous();
}

// Holds back the program's close and quit requests while a wait is on the
// stack and hands them back to the event queue when the outermost wait returns.
class DeferredRequests : public QObject {
public:
    int depth = 0;
    bool quitPending = false;
    std::vector<QPointer<QWidget>> closes;

    bool Pending() const { return quitPending || !closes.empty(); }

    void Release()
    {
        auto targets = std::move(closes);
        closes.clear();
        for (auto& w : targets)
            if (w)
                QMetaObject::invokeMethod(w, &QWidget::close, Qt::QueuedConnection);
        if (quitPending) {
            quitPending = false;
            QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
        }
    }

protected:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (depth == 0)
            return false;
        if (event->type() == QEvent::Quit && target == QCoreApplication::instance()) {
            quitPending = true;
            g_bWaitAborted = true;
            return true;
        }
        if (event->type() == QEvent::Close && IsProgramClose(target)) {
            auto* w = static_cast<QWidget*>(target);
            bool known = false;
            for (auto& c : closes)
                known = known || c == w;
            if (!known)
                closes.emplace_back(w);
            g_bWaitAborted = true;
            event->ignore();
            return true;
        }
        // Any other window closes at once, and the waits end all the same.
        if (event->type() == QEvent::Close && IsCloseRequest(target, event))
            g_bWaitAborted = true;
        return false;
    }
};

DeferredRequests& Deferred()
{
    static auto* requests = [] {
        auto* r = new DeferredRequests;
        QCoreApplication::instance()->installEventFilter(r);
        return r;
    }();
    return *requests;
}

struct DepthGuard {
    DeferredRequests& d;
    explicit DepthGuard(DeferredRequests& r) : d(r) { ++d.depth; }
    ~DepthGuard()
    {
        if (--d.depth == 0)
            d.Release();
    }
};

} // namespace

void PumpMessages(QWidget*)
{
    // Qt's own widgets do the dialog navigation (Tab, arrows, Enter, Esc).
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool WaitWithMessages(unsigned ms)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    g_bWaitAborted = false;
    auto& deferred = Deferred();
    DepthGuard guard(deferred);

    auto ended = [&] {
        if (deferred.Pending())
            g_bWaitAborted = true;
        return g_bWaitAborted;
    };
    if (ended())
        return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    for (;;) {
        if (ended())
            return false;
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero())
            return true;
        WaitForEvent(std::chrono::ceil<std::chrono::microseconds>(left));
    }
}

bool WaitYielding(unsigned ms)
{
    // A step short enough that a click made during a long pause acts promptly.
    constexpr unsigned kStepMs = 100;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (!WaitWithMessages(static_cast<unsigned>(std::clamp<long long>(left, 0, kStepMs))))
            return false;
        if (left <= kStepMs)
            return true;
        Operations().Yield();
    }
}

int WaitDepth()
{
    return Deferred().depth;
}

CWaitingStretch::CWaitingStretch()
{
    g_bWaitAborted = false;
    ++Deferred().depth;
}

CWaitingStretch::~CWaitingStretch()
{
    DeferredRequests& d = Deferred();
    if (--d.depth == 0)
        d.Release();
}

namespace {

constexpr auto kResponsiveTurn = std::chrono::milliseconds(25);
constexpr QEventLoop::ProcessEventsFlags kNoInput = QEventLoop::ExcludeUserInputEvents;

} // namespace

CResponsiveWork::CResponsiveWork() : m_lastTurn(std::chrono::steady_clock::now())
{
    ++Deferred().depth;
}

CResponsiveWork::~CResponsiveWork()
{
    DeferredRequests& d = Deferred();
    if (--d.depth == 0)
        d.Release();
}

void CResponsiveWork::Turn()
{
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastTurn < kResponsiveTurn)
        return;
    QCoreApplication::processEvents(kNoInput);
    m_lastTurn = std::chrono::steady_clock::now();
}

void CResponsiveWork::RunOffThread(const std::function<void()>& work)
{
    std::atomic<bool> done{false};
    QObject waker;
    std::thread worker([&] {
        work();
        done = true;
        // Wakes the wait below.
        QMetaObject::invokeMethod(&waker, [] {}, Qt::QueuedConnection);
    });
    while (!done)
        QCoreApplication::processEvents(kNoInput | QEventLoop::WaitForMoreEvents);
    worker.join();
    m_lastTurn = std::chrono::steady_clock::now();
}

} // namespace talvoro
