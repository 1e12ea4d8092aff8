#pragma once
// Waits on the UI thread that keep running events. A request to close any
// window that arrives while a wait runs ends every wait in the chain. The
// program's own close (the main window's close, a quit) is delivered after
// the outermost wait has returned; every other window, dialogs and message
// boxes included, closes at once at any wait depth.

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

} // namespace talvoro
