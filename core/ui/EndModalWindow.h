#pragma once
// Ends the window on top of the program's modal stack as the operator's
// Cancel or close box would, for a program that has to close whatever is open.

class QWidget;

namespace talvoro {

// Ends the open popup menu, else the top modal window unless it is keep: a
// dialog is cancelled, a message box closed by its close box (its safe
// answer); a window that stays up is asked again by its close box, then ended
// with the cancel result. One step per call; false when nothing was there.
bool EndTopModalWindow(const QWidget* keep);

} // namespace talvoro
