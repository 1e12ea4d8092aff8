#include "controls/ui/ControlResources.h"

#include <QFile>
#include <QImageReader>
#include <QPixmapCache>

static void InitControlResources()
{
    // The resources of a static library must be registered by hand.
    static const bool done = [] {
        Q_INIT_RESOURCE(Controls);
        return true;
    }();
    (void)done;
}

namespace talvoro {

namespace {

// A picture of the resources, read by the PNG reader alone (a reader left to
// find the format asks every image plug-in of the system first, loading them
// all) and kept in the pixmap cache, so each is read once.
QPixmap ReadPngResource(const QString& path)
{
    QPixmap pixmap;
    if (QPixmapCache::find(path, &pixmap))
        return pixmap;
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    pixmap = QPixmap::fromImage(reader.read());
    QPixmapCache::insert(path, pixmap);
    return pixmap;
}

} // namespace

QPixmap LoadBitmapResource(int id)
{
    InitControlResources();
    return ReadPngResource(QStringLiteral(":/bitmap/%1.png").arg(id));
}

QIcon LoadIconResource(int id)
{
    InitControlResources();
    const QString path = QStringLiteral(":/icon/%1.png").arg(id);
    return QFile::exists(path) ? QIcon(ReadPngResource(path)) : QIcon();
}

std::optional<QCursor> LoadCursorResource(int id)
{
    switch (id) {
    case 106:
    case 207:
    case 289:
        return QCursor(Qt::PointingHandCursor);
    default:
        return std::nullopt;
    }
}

} // namespace talvoro
