#pragma once
// A separate window's rectangle in the registry profile: keys "Top",
// "Bottom", "Left" and "Right" of the window's section, the frame in screen
// pixels, right and bottom exclusive, as ReadWindowRect reads them back; and
// the way back from such a rectangle to the window.

#include "panel/WindowPlacement.h"

#include <string>

class QWidget;

namespace talvoro {

class CProfile;

// Writes the window's screen rectangle, unless it is hidden, minimised or
// maximised; false when nothing was written.
bool SaveWindowRect(const QWidget& window, CProfile& profile, const std::string& section);

// Gives the window the frame rectangle: its place, and also its size when
// withSize. A frame the window manager has not told yet (a window not yet
// shown) is taken as none, and the window is put right once the frame is
// known, so that saving and restoring never shifts or grows a window.
void RestoreWindowRect(QWidget& window, const Rect& frame, bool withSize);

// The available area (without task bars) of the screen that holds the
// rectangle's centre, else of the primary screen.
Rect AvailableArea(const Rect& r);

} // namespace talvoro
