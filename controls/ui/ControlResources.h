#pragma once
// Bitmaps, icons and cursors by resource id. Bitmaps live in Qt resources
// under ":/bitmap/<id>.png", icons under ":/icon/<id>.png"; any library may
// add its own there. The hand cursors (106, 207, 289) are the system's.

#include <QCursor>
#include <QIcon>
#include <QPixmap>

#include <optional>

namespace talvoro {

QPixmap LoadBitmapResource(int id);                 // null when there is none
QIcon LoadIconResource(int id);                     // null when there is none
std::optional<QCursor> LoadCursorResource(int id);  // nothing when there is none

} // namespace talvoro
