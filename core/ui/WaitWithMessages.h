#pragma once
// Waits on the UI thread that keep running events. A request to close any
// window that arrives while a wait runs ends every wait in the chain. The
// program's own close (the main window's close, a quit) is delivered after
// the outermost wait has returned; every other window, dialogs and message
// boxes included, closes at once at any wait depth.

#include <chrono>
#include <functional>

class QWidget;

namespace talvoro {

// Set when a request to close a window ends a wait, and by the main window's
// shutdown; cleared by every wait that starts.
extern bool g_bWaitAborted;

// Runs the events already queued, then returns; never waits.
void PumpMessages(QWidget* window);

// Runs events for ms milliseconds; returns early when g_bWaitAborted is set or
// a window is asked to close. Returns false when it ended early.
bool WaitWithMessages(unsigned ms);

// The same wait in a long loop (a keyer's pause): the operations waiting
// their turn run meanwhile, between its steps (core/Operations.h).
bool WaitYielding(unsigned ms);

// Number of waits on the stack (0 outside any wait).
int WaitDepth();

// A stretch that runs on timers but ends on a close as a wait does: it starts
// with g_bWaitAborted cleared and, while it lives, counts as a wait (a close
// of any window sets the flag; the program's own close is held back until it
// ends). Its owner looks at the flag and ends the stretch.
class CWaitingStretch {
public:
    CWaitingStretch();
    ~CWaitingStretch();
    CWaitingStretch(const CWaitingStretch&) = delete;
    CWaitingStretch& operator=(const CWaitingStretch&) = delete;
};

// Long work of the UI thread that lets the timers, the radio's answers and
// the painting run meanwhile (the operator's input waits until it ends). It
// counts as a wait while it lives: the program's own close is held back until
// it ends; it leaves g_bWaitAborted alone.
class CResponsiveWork {
public:
    CResponsiveWork();
    ~CResponsiveWork();
    CResponsiveWork(const CResponsiveWork&) = delete;
    CResponsiveWork& operator=(const CResponsiveWork&) = delete;

    // Runs the pending events when the last turn is older than 25 ms (the
    // radio link waits on the UI thread for each answer it hands over).
    void Turn();
    // Runs the work on a thread of its own and the events until it ends. The
    // work touches no widget and no setting.
    void RunOffThread(const std::function<void()>& work);

private:
    std::chrono::steady_clock::time_point m_lastTurn;
};

} // namespace talvoro
