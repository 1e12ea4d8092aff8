#include "core/ui/WaitWithMessages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>

namespace talvoro {
namespace {

using Clock = std::chrono::steady_clock;

class CountingWindow : public QWidget {
public:
    int closes = 0;
    bool closedInsideWait = false;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        ++closes;
        closedInsideWait = closedInsideWait || WaitDepth() > 0;
        e->accept();
    }
};

template <class Cond>
bool PumpUntil(Cond cond)
{
    const auto end = Clock::now() + std::chrono::seconds(30);
    while (!cond() && Clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return cond();
}

void Later(int ms, std::function<void()> fn)
{
    QTimer::singleShot(ms, qApp, std::move(fn));
}

TEST(WaitWithMessages, RunsEventsAndTimersForItsWholeTime)
{
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    const auto start = Clock::now();
    EXPECT_TRUE(WaitWithMessages(300));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_GT(ticks, 0);
    EXPECT_FALSE(g_bWaitAborted);
}

TEST(WaitWithMessages, ZeroWaitRunsWhatIsQueued)
{
    bool ran = false;
    QMetaObject::invokeMethod(qApp, [&] { ran = true; }, Qt::QueuedConnection);
    EXPECT_TRUE(WaitWithMessages(0));
    EXPECT_TRUE(ran);
}

TEST(WaitWithMessages, PostedCloseEndsTheWaitAndIsDeliveredAfterwards)
{
    CountingWindow window;
    window.show();
    Later(20, [&] { QCoreApplication::postEvent(&window, new QCloseEvent); });
    const auto start = Clock::now();
    EXPECT_FALSE(WaitWithMessages(60000));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));
    EXPECT_TRUE(g_bWaitAborted);
    EXPECT_EQ(window.closes, 0) << "the close waits for the outermost wait to return";
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(PumpUntil([&] { return !window.isVisible(); }));
    EXPECT_EQ(window.closes, 1);
    EXPECT_FALSE(window.closedInsideWait);
}

TEST(WaitWithMessages, CloseEndsEveryWaitOfTheChain)
{
    CountingWindow window;
    window.show();
    bool innerResult = true;
    int depthInside = 0;
    Later(0, [&] {
        Later(20, [&] {
            depthInside = WaitDepth();
            window.close(); // the window system's close box, or a program's request
        });
        innerResult = WaitWithMessages(60000);
    });
    const auto start = Clock::now();
    EXPECT_FALSE(WaitWithMessages(60000));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));
    EXPECT_FALSE(innerResult);
    EXPECT_EQ(depthInside, 2);
    EXPECT_EQ(WaitDepth(), 0);
    EXPECT_TRUE(PumpUntil([&] { return window.closes == 1; }));
    EXPECT_FALSE(window.closedInsideWait);
}

TEST(WaitWithMessages, WaitStartedWhileACloseIsPendingEndsAtOnce)
{
    CountingWindow window;
    window.show();
    Later(10, [&] { QCoreApplication::postEvent(&window, new QCloseEvent); });
    EXPECT_FALSE(WaitWithMessages(60000));
    // The close is queued again; a new wait sees it first, as the next request.
    const auto start = Clock::now();
    EXPECT_FALSE(WaitWithMessages(60000));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));
    EXPECT_TRUE(PumpUntil([&] { return window.closes == 1; }));
}

// Swallows quit requests outside waits, so the test run itself goes on.
class QuitCatcher : public QObject {
public:
    int quits = 0;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == qApp && e->type() == QEvent::Quit && WaitDepth() == 0) {
            ++quits;
            return true;
        }
        return false;
    }
};

TEST(WaitWithMessages, QuitEndsTheWaitAndIsRequestedAgainAfterIt)
{
    WaitWithMessages(0); // the wait's own filter goes in first
    QuitCatcher catcher;
    qApp->installEventFilter(&catcher);
    Later(20, [] { QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit)); });
    EXPECT_FALSE(WaitWithMessages(60000));
    EXPECT_EQ(catcher.quits, 0);
    EXPECT_TRUE(PumpUntil([&] { return catcher.quits == 1; }));
    qApp->removeEventFilter(&catcher);
}

TEST(WaitWithMessages, ShutdownFlagEndsRunningWaitButNotALaterOne)
{
    Later(20, [] { g_bWaitAborted = true; });
    const auto start = Clock::now();
    EXPECT_FALSE(WaitWithMessages(60000));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));
    EXPECT_TRUE(g_bWaitAborted);
    const auto again = Clock::now();
    EXPECT_TRUE(WaitWithMessages(200));
    EXPECT_GE(Clock::now() - again, std::chrono::milliseconds(200));
    EXPECT_FALSE(g_bWaitAborted);
}

TEST(WaitWithMessages, PopupsCloseFreelyDuringAWait)
{
    QWidget popup(nullptr, Qt::ToolTip);
    popup.show();
    Later(10, [&] { popup.close(); });
    EXPECT_TRUE(WaitWithMessages(100));
    EXPECT_FALSE(popup.isVisible());
}

} // namespace
} // namespace talvoro
