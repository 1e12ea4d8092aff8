/*
 * A slider with a hand cursor that announces left presses and offers each key to TrackbarKeyPress
 * before QSlider.
 */
#include "controls/ui/MySlider.h"

#include "controls/ui/ControlResources.h"
#include "controls/ui/TrackbarInput.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace talvoro {

CMySlider::CMySlider(QWidget* parent) : CMySlider(Qt::Horizontal, parent) {}

CMySlider::CMySlider(Qt::Orientation o, QWidget* parent) : QSlider(o, parent)
{
    if (auto c = LoadCursorResource(207))
        setCursor(*c);
    UseTrackbarWheel(*this);
}

void CMySlider::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        QMetaObject::invokeMethod(this, &CMySlider::sliderGrabbed, Qt::QueuedConnection);
    QSlider::mousePressEvent(e);
}

void CMySlider::keyPressEvent(QKeyEvent* e)
{
    if (!TrackbarKeyPress(*this, *e))
        QSlider::keyPressEvent(e);
}

} // namespace talvoro
