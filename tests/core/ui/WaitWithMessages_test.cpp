/*
 * Checks that WaitWithMessages keeps events and timers running for its time and what ends it
 * early: a window's close, a quit request or g_bWaitAborted. The tests queue an action with a
 * timer, block in a wait, and then look at the result, WaitDepth and the closes counted by
 * CountingWindow. The main window's close is held back until the outermost wait has returned,
 * while dialogs and other windows close at once, even inside nested waits. Waits of 60000 ms are
 * there to be cut short; a test that times one accepts anything under 30 s. The last test asks the
 * same holding back of CResponsiveWork.
 */
#include "core/ui/WaitWithMessages.h"

#include "core/ui/MyFontDialog.h"
#include "core/ui/TalvoroApp.h"
#include "platform/qt/QtPrompter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace talvoro {
namespace {

using Clock = std::chrono::steady_clock;

// The program's main window: its close is the program's close.
class CountingWindow : public CMyFontDialog {
public:
    int closes = 0;
    // Once set it stays set, so one close delivered inside a wait is still seen after later closes
    // outside.
    bool closedInsideWait = false;
    bool refuseClose = false; // as the main window does once its shutdown runs

protected:
    void closeEvent(QCloseEvent* e) override
    {
        ++closes;
        closedInsideWait = closedInsideWait || WaitDepth() > 0;
        if (refuseClose)
            e->ignore();
        else
            e->accept();
    }
};

// Only GetDialog matters to these tests: it says which window's close is the program's. The rest
// answers as a main window with no push-to-talk key that is not transmitting.
class ProgramMainWindow : public MainWindow {
public:
    CountingWindow window;
    CMyFontDialog& GetDialog() override { return window; }
    void SetOtherFont(const std::string&, int) override {}
    int GetPttKey() const override { return 0; }
    bool IsTransmitting() const override { return false; }
    void SetPtt(bool) override {}
    void StepFrequency(int, int) override {}
};

// The application object with main as its running main window.
class ProgramRun {
public:
    // app is declared before main, so main is destroyed first; the destructor's body clears the
    // pointer before either of them goes.
    ProgramRun() { app.m_pMainDlg = &main; }
    ~ProgramRun() { app.m_pMainDlg = nullptr; }
    CTalvoroApp app;
    ProgramMainWindow main;
};

// Runs events directly and not through a wait, so WaitDepth stays 0 and a close that was held back
// can be delivered here. The condition is asked once more at the end, so one that comes true in
// the last turn still counts.
template <class Cond>
bool PumpUntil(Cond cond)
{
    const auto end = Clock::now() + std::chrono::seconds(30);
    while (!cond() && Clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return cond();
}

// fn runs on this thread, and only when events do. The callers' lambdas mostly refer to local
// variables, so a test has to let fn run before it returns.
void Later(int ms, std::function<void()> fn)
{
    QTimer::singleShot(ms, qApp, std::move(fn));
}

// Only the lower bound of the time and a single tick are required, so a slow machine passes as
// well.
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

// A time of 0 still makes a pass over the event queue: the queued call has run when the wait
// returns, and the wait counts as complete.
TEST(WaitWithMessages, ZeroWaitRunsWhatIsQueued)
{
    bool ran = false;
    QMetaObject::invokeMethod(qApp, [&] { ran = true; }, Qt::QueuedConnection);
    EXPECT_TRUE(WaitWithMessages(0));
    EXPECT_TRUE(ran);
}

// The close is posted 20 ms into the wait. The wait gives false and leaves the window untouched;
// the close itself arrives later, when PumpUntil runs events at depth 0, and arrives once.
TEST(WaitWithMessages, PostedCloseEndsTheWaitAndIsDeliveredAfterwards)
{
    ProgramRun run;
    CountingWindow& window = run.main.window;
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

// The outer wait runs the first timer, which starts the inner wait from within, so the depth is 2
// when the close comes. One request has to make both waits return false, the inner first, and
// still close the window only once.
TEST(WaitWithMessages, CloseEndsEveryWaitOfTheChain)
{
    ProgramRun run;
    CountingWindow& window = run.main.window;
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

// No events run between the two waits, so the second one starts with the close still queued. It
// ends early for the same request, and the window still gets a single close in the end.
TEST(WaitWithMessages, WaitStartedWhileACloseIsPendingEndsAtOnce)
{
    ProgramRun run;
    CountingWindow& window = run.main.window;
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
    // Returning true stops the event, so QApplication does not quit. Inside a wait the filter lets
    // it pass, since there the wait itself has to see it.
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
    // Qt asks the filter installed last first, so the catcher sees the request before the wait's
    // own filter does.
    qApp->installEventFilter(&catcher);
    Later(20, [] { QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit)); });
    EXPECT_FALSE(WaitWithMessages(60000));
    EXPECT_EQ(catcher.quits, 0);
    EXPECT_TRUE(PumpUntil([&] { return catcher.quits == 1; }));
    qApp->removeEventFilter(&catcher);
}

// The flag is left set by the wait it ended, and a new outermost wait clears it. The second wait
// can therefore run its full 200 ms and leaves the flag false.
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
    // 600 waits of 100 ms bound the loop at about a minute if the popup does not close. Each wait
    // must return true, since a popup's close is not a request to end it.
    constexpr int kMostWaits = 600;
    QWidget popup(nullptr, Qt::ToolTip);
    popup.show();
    Later(10, [&] { popup.close(); });
    // Events run only inside the waits, so the close comes inside one however
    // late its timer fires.
    for (int i = 0; i < kMostWaits && popup.isVisible(); ++i)
        EXPECT_TRUE(WaitWithMessages(100));
    EXPECT_FALSE(popup.isVisible());
}

// What a body run inside two nested waits saw when it ended.
struct NestedRun {
    int depth = 0;
    bool waitsAborted = false;
};

// Runs body at depth 2: the outer wait runs the first timer, which queues the second and enters
// the inner wait, and that one runs body. Depth and flag are noted before the flag is set to end
// the waits, since afterwards it would no longer tell what body had caused.
NestedRun InsideNestedWaits(const std::function<void()>& body)
{
    NestedRun run;
    Later(0, [&] {
        Later(0, [&] {
            body();
            run.depth = WaitDepth();
            run.waitsAborted = g_bWaitAborted;
            g_bWaitAborted = true; // the test is done: end both waits
        });
        WaitWithMessages(60000);
    });
    WaitWithMessages(60000);
    return run;
}

// Acts once on the next modal window as soon as it is up. A window still up
// 2 s later cannot close: it is hidden, which ends its modal run, and stuck set.
void EndModal(const std::function<void(QWidget*)>& end, bool& stuck)
{
    // On the heap, because EndModal returns before the modal window exists; the timer deletes
    // itself when the window is gone. stuck is held by reference and must live until then.
    auto* poll = new QTimer;
    // The QPointer turns null when the window is destroyed, so a later tick sees that it has ended
    // instead of using a dead pointer.
    auto acted = std::make_shared<QPointer<QWidget>>();
    auto since = std::make_shared<std::optional<Clock::time_point>>();
    QObject::connect(poll, &QTimer::timeout, [poll, end, acted, since, &stuck] {
        if (!*since) {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal->isVisible()) {
                *acted = modal;
                *since = Clock::now();
                // The window and the time are noted before this call, so later ticks take the
                // branch below and end runs only once.
                end(modal);
            }
            return;
        }
        if (*acted && (*acted)->isVisible() && Clock::now() - **since > std::chrono::seconds(2)) {
            stuck = true;
            (*acted)->hide();
        }
        if (!*acted || !(*acted)->isVisible()) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start(10);
}

// Gives null when the dialog has no button box or the box lacks that button. The OK case clicks
// the result directly, so its dialog must have been given an Ok button.
QPushButton* ButtonOf(QWidget* dialog, QDialogButtonBox::StandardButton which)
{
    auto* box = dialog->findChild<QDialogButtonBox*>();
    return box ? box->button(which) : nullptr;
}

// A dialog ends at any wait depth; its close (the close box, or a close asked
// of it) also ends the waits, its own end (OK, Cancel, Esc) does not.
TEST(WaitWithMessages, ADialogEndsInsideNestedWaitsWhicheverWayItIsEnded)
{
    ProgramRun program; // a main window is up: only its close is the program's
    program.main.window.show();
    // waitsEnd is the g_bWaitAborted expected right after DoModal returns. reject, Esc and both
    // closes all give IDCANCEL, so the result alone cannot tell them apart; only the closes set
    // the flag.
    struct Case {
        const char* way;
        std::function<void(QWidget*)> end;
        int result;
        bool waitsEnd;
    } cases[] = {
        {"accept", [](QWidget* d) { static_cast<QDialog*>(d)->accept(); }, IDOK, false},
        {"reject", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); }, IDCANCEL, false},
        {"OK button", [](QWidget* d) { ButtonOf(d, QDialogButtonBox::Ok)->click(); }, IDOK, false},
        {"Esc", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); }, IDCANCEL, false},
        {"close", [](QWidget* d) { d->close(); }, IDCANCEL, true},
        {"close box", [](QWidget* d) { d->windowHandle()->close(); }, IDCANCEL, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        CMyFontDialog dialog(700);
        // The box only emits accepted and rejected; without the two connections its buttons would
        // not end the dialog.
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        bool stuck = false;
        int result = -1;
        // Armed before the dialog runs, because DoModal blocks until something ends it.
        EndModal(c.end, stuck);
        const NestedRun run = InsideNestedWaits([&] { result = dialog.DoModal(); });
        EXPECT_FALSE(stuck) << "the dialog did not close";
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(run.depth, 2);
        EXPECT_EQ(run.waitsAborted, c.waitsEnd);
        EXPECT_EQ(program.main.window.closes, 0) << "a dialog's close is not the program's";
        EXPECT_EQ(WaitDepth(), 0);
    }
}

// Clicking No or pressing Esc ends just the box. The close box ends the waits too and gives the
// answer that fits the buttons: IDOK with MB_OK, IDNO with MB_YESNO.
TEST(WaitWithMessages, AMessageBoxEndsInsideNestedWaits)
{
    ProgramRun program;
    program.main.window.show();
    QtPrompter prompter;
    struct Case {
        const char* way;
        unsigned flags;
        std::function<void(QWidget*)> end;
        int answer;
        bool waitsEnd;
    } cases[] = {
        {"No button", MB_YESNO,
         [](QWidget* b) { static_cast<QMessageBox*>(b)->button(QMessageBox::No)->click(); }, IDNO, false},
        {"Esc", MB_OKCANCEL, [](QWidget* b) { QTest::keyClick(b, Qt::Key_Escape); }, IDCANCEL, false},
        {"close box", MB_OK, [](QWidget* b) { b->windowHandle()->close(); }, IDOK, true},
        {"close box of a question", MB_YESNO, [](QWidget* b) { b->windowHandle()->close(); }, IDNO, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        bool stuck = false;
        int answer = -1;
        EndModal(c.end, stuck);
        const NestedRun run = InsideNestedWaits([&] { answer = prompter.messageBox("Reset the window positions?", c.flags, 0); });
        EXPECT_FALSE(stuck) << "the message box did not close";
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(run.depth, 2);
        EXPECT_EQ(run.waitsAborted, c.waitsEnd);
        EXPECT_EQ(program.main.window.closes, 0);
    }
}

// The window closes inside the wait, which nevertheless returns false. The 50 ms wait at the end
// returns true, so unlike the main window's close this one leaves no request behind.
TEST(WaitWithMessages, ASeparateWindowsCloseEndsTheWaitsButNotTheProgram)
{
    ProgramRun program;
    program.main.window.show();
    QWidget separate(nullptr, Qt::Window);
    separate.show();
    Later(10, [&] { separate.windowHandle()->close(); });
    const auto start = Clock::now();
    EXPECT_FALSE(WaitWithMessages(60000));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));
    EXPECT_FALSE(separate.isVisible()) << "it closed at once";
    EXPECT_EQ(program.main.window.closes, 0);
    // The next wait runs its whole time.
    EXPECT_TRUE(WaitWithMessages(50));
}

TEST(WaitWithMessages, TheMainWindowsCloseIsHeldBackWhileADialogRunsInsideAWait)
{
    ProgramRun program;
    CountingWindow& window = program.main.window;
    window.show();
    bool stuck = false;
    int result = -1;
    // Starts at -1, so the check for 0 also proves that the timer ran while the dialog was up.
    int closesWhileUp = -1;
    // The close is posted while the dialog runs at depth 2. 20 ms later the count is taken, and
    // only then is the dialog rejected, so a close let through too early would be counted.
    EndModal([&](QWidget* d) {
        QCoreApplication::postEvent(&window, new QCloseEvent);
        QTimer::singleShot(20, d, [&, d] {
            closesWhileUp = window.closes;
            static_cast<QDialog*>(d)->reject();
        });
    }, stuck);
    CMyFontDialog dialog(700);
    const NestedRun run = InsideNestedWaits([&] { result = dialog.DoModal(); });
    EXPECT_FALSE(stuck);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(closesWhileUp, 0);
    EXPECT_TRUE(run.waitsAborted) << "the program's close ends the waits";
    EXPECT_TRUE(PumpUntil([&] { return window.closes == 1; }));
    EXPECT_FALSE(window.closedInsideWait);
}

// The main window's shutdown may run inside a wait (a button that restarts the
// program, pressed while Tune waits): the window's own end of its run closes it.
TEST(WaitWithMessages, TheMainWindowEndingItsOwnRunInsideAWaitEndsIt)
{
    ProgramRun program;
    CountingWindow& window = program.main.window;
    window.refuseClose = true;
    bool stuck = false;
    // Runs once DoModal processes events. The 200 ms wait it starts is still going when EndDialog
    // is called at 20 ms.
    QTimer::singleShot(0, &window, [&] {
        QTimer::singleShot(20, &window, [&] { window.EndDialog(IDCANCEL); });
        // Hiding the window makes DoModal return, so a failure shows as stuck and not as a hang.
        // With window as the context, the timer is dropped if the window is destroyed first, as
        // happens when all goes well.
        QTimer::singleShot(3000, &window, [&] { // a window that cannot end
            stuck = window.isVisible();
            window.hide();
        });
        WaitWithMessages(200);
    });
    EXPECT_EQ(window.DoModal(), IDCANCEL);
    EXPECT_FALSE(stuck);
}

// Work off the UI thread: the timers run while it lasts and the program's
// close waits for its end.
TEST(ResponsiveWork, TimersRunWhileTheWorkRunsAndTheProgramsCloseWaitsForItsEnd)
{
    ProgramRun run;
    CountingWindow& window = run.main.window;
    window.show();
    // Atomic because the timer sets it on the UI thread while the worker thread reads it. seen can
    // be plain, as it is read only after RunOffThread has returned.
    std::atomic<bool> ticked{false};
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ticked = true; });
    timer.start(5);
    bool seen = false;
    {
        CResponsiveWork work;
        QCoreApplication::postEvent(&window, new QCloseEvent);
        work.RunOffThread([&] {
            // The UI thread's timer ticks while this thread waits for it.
            const auto end = Clock::now() + std::chrono::seconds(30);
            // The deadline lets the work end if the timer cannot run, so the test fails on seen
            // and does not hang.
            while (!ticked && Clock::now() < end)
                std::this_thread::yield();
            seen = ticked;
        });
        EXPECT_TRUE(seen);
        EXPECT_EQ(window.closes, 0);
        EXPECT_TRUE(window.isVisible());
    }
    EXPECT_TRUE(PumpUntil([&] { return !window.isVisible(); }));
    EXPECT_EQ(window.closes, 1);
}

} // namespace
} // namespace talvoro
