#pragma once
// Runs the main window modally for a window test: act runs once the window
// shows, and the window is closed after it unless act ended it.

#include <functional>

namespace talvoro {

class CTalvoroApp;
class CTalvoroDlg;

namespace test {

// False when the window never showed (act did not run).
bool RunMainWindow(CTalvoroApp& app, CTalvoroDlg& dlg, const std::function<void()>& act);

} // namespace test
} // namespace talvoro
