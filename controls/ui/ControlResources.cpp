#include "controls/ui/ControlResources.h"

#include <QFile>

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

QPixmap LoadBitmapResource(int id)
{
    InitControlResources();
    return QPixmap(QStringLiteral(":/bitmap/%1.png").arg(id));
}

QIcon LoadIconResource(int id)
{
    InitControlResources();
    const QString path = QStringLiteral(":/icon/%1.png").arg(id);
    return QFile::exists(path) ? QIcon(path) : QIcon();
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
