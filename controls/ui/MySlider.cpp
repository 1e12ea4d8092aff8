#include "controls/ui/MySlider.h"

#include "controls/ui/ControlResources.h"

#include <QMouseEvent>

namespace talvoro {

CMySlider::CMySlider(QWidget* parent) : CMySlider(Qt::Horizontal, parent) {}

CMySlider::CMySlider(Qt::Orientation o, QWidget* parent) : QSlider(o, parent)
{
    if (auto c = LoadCursorResource(207))
        setCursor(*c);
}

void CMySlider::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        QMetaObject::invokeMethod(this, &CMySlider::sliderGrabbed, Qt::QueuedConnection);
    QSlider::mousePressEvent(e);
}

} // namespace talvoro
