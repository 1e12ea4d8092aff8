#pragma once
// The icon shown for an outside program: the icon of its desktop entry (an
// entry of the applications folders whose Exec names the program), else the
// theme icon named after the program, else an image beside it with its name
// (.png, .svg, .xpm, .ico), else the theme's executable icon or the style's
// file icon.

#include <QIcon>

#include <string>

namespace talvoro {

QIcon ProgramIcon(const std::string& programPath);
// The icon named by the program's desktop entry or found beside it; null when none.
QIcon OwnProgramIcon(const std::string& programPath);

} // namespace talvoro
