#pragma once
// The program's own pictures: its icon (resource 128) and the picture of the
// About windows (bitmap 154).

#include <QIcon>
#include <QPixmap>

namespace talvoro {

QIcon ProgramIcon();
QPixmap ProgramPicture();

} // namespace talvoro
