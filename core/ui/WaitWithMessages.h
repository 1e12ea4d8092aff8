#pragma once
// Waits on the UI thread that keep running events. A close or quit request
// that arrives while a wait runs ends every wait in the chain and is delivered
// after the outermost wait has returned.

class QWidget;

namespace talvoro {

// Set when a close or quit request ends a wait, and by the main window's
// shutdown; cleared by every wait that starts.
extern bool g_bWaitAborted;

// Runs the events already queued, then returns; never waits.
void PumpMessages(QWidget* window);

// Runs events for ms milliseconds; returns early when g_bWaitAborted is set or
// a close or quit request comes up. Returns false when it ended early.
bool WaitWithMessages(unsigned ms);

// Number of waits on the stack (0 outside any wait).
int WaitDepth();

} // namespace talvoro
