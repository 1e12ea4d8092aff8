/*
 * Paints a slider's channel and thumb itself and leaves the tick marks, the geometry and the
 * dragging to the style and QSlider. The mouse handlers add a report through Notify, which stays
 * silent until notification is enabled. Their order around the base call matters: on a press or
 * release the listener still sees the slider's earlier state, on a move or wheel turn the new one.
 */
#include "controls/ui/MySliderControl.h"

#include "controls/ui/ControlId.h"
#include "controls/ui/ControlResources.h"
#include "controls/ui/TrackbarInput.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSlider>
#include <qdrawutil.h>

namespace talvoro {

CMySliderControl::CMySliderControl(QWidget* parent) : CMySliderControl(Qt::Horizontal, parent) {}

CMySliderControl::CMySliderControl(Qt::Orientation o, QWidget* parent) : QSlider(o, parent)
{
    UseTrackbarWheel(*this);
}

void CMySliderControl::SetThumbColors(COLORREF normal, COLORREF pressed)
{
    // Only stored here; the colours show at the next paint.
    m_crThumb = normal;
    m_crThumbSel = pressed;
}

void CMySliderControl::ResetBackground()
{
    // Qt paints children over the parent's current background: a repaint is enough.
    update();
}

void CMySliderControl::SetHandCursor()
{
    if (auto c = LoadCursorResource(289))
        setCursor(*c);
}

QColor CMySliderControl::ThumbColor() const
{
    // A stored 0 falls back to the palette, so black cannot be chosen as a thumb colour; the
    // nearest is a value such as ColorRgb(1, 0, 0).
    if (isSliderDown())
        return m_crThumbSel ? ToQColor(m_crThumbSel) : palette().color(QPalette::Light);
    return m_crThumb ? ToQColor(m_crThumb) : palette().color(QPalette::Button);
}

QRect CMySliderControl::ThumbRect() const
{
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    // The style's handle rectangle is also what QSlider tests presses against, so the painted
    // thumb and the part that can be dragged coincide.
    return style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
}

void CMySliderControl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    // Tic marks as the style draws them, without its groove and handle.
    if (tickPosition() != NoTicks) {
        QStyleOptionSlider ticks = opt;
        // Narrowed on a copy, because opt is used again below for the groove.
        ticks.subControls = QStyle::SC_SliderTickmarks;
        style()->drawComplexControl(QStyle::CC_Slider, &ticks, &p, this);
    }
    // Channel: a sunken edge around the groove, widened as the trackbar's.
    QRect groove = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
    const QRect handle = ThumbRect();
    if (orientation() == Qt::Vertical)
        groove = QRect(groove.center().x() - 2, groove.top(), 4, groove.height()).adjusted(-1, 0, 1, 0);
    else
        groove = QRect(groove.left(), groove.center().y() - 2, groove.width(), 4).adjusted(0, -2, 0, 2);
    qDrawShadePanel(&p, groove, palette(), true, 2);
    // Thumb.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(palette().color(QPalette::Dark));
    p.setBrush(ThumbColor());
    // A quarter of the shorter side: a 12 by 20 handle gets a radius of 3.
    const qreal radius = std::min(handle.width(), handle.height()) / 4.0;
    // The half pixel inset puts the one pixel outline on pixel centres, which keeps it sharp under
    // antialiasing and inside the handle.
    p.drawRoundedRect(QRectF(handle).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

void CMySliderControl::Notify(int message)
{
    if (m_bNotifyMouse)
        emit mouseNotify(ControlId(this), message);
}

void CMySliderControl::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        Notify(WM_LBUTTONDOWN);
    else if (e->button() == Qt::RightButton)
        Notify(WM_RBUTTONDOWN);
    QSlider::mousePressEvent(e);
}

void CMySliderControl::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        Notify(WM_LBUTTONUP);
    else if (e->button() == Qt::RightButton)
        Notify(WM_RBUTTONUP);
    QSlider::mouseReleaseEvent(e);
}

void CMySliderControl::mouseMoveEvent(QMouseEvent* e)
{
    QSlider::mouseMoveEvent(e);
    Notify(WM_MOUSEMOVE);
}

void CMySliderControl::wheelEvent(QWheelEvent* e)
{
    QSlider::wheelEvent(e);
    Notify(WM_MOUSEWHEEL);
}

void CMySliderControl::keyPressEvent(QKeyEvent* e)
{
    if (!TrackbarKeyPress(*this, *e))
        QSlider::keyPressEvent(e);
    update();
}

} // namespace talvoro
