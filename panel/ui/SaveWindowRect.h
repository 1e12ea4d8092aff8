#pragma once
// Saves a separate window's rectangle in the registry profile: keys "Top",
// "Bottom", "Left" and "Right" of the window's section, right and bottom
// exclusive, as ReadWindowRect reads them back.

#include <string>

class QWidget;

namespace talvoro {

class CProfile;

// Writes the window's screen rectangle, unless it is hidden, minimised or
// maximised; false when nothing was written.
bool SaveWindowRect(const QWidget& window, CProfile& profile, const std::string& section);

} // namespace talvoro
