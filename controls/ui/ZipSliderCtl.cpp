/*
 * Draws a slider from pictures and handles its mouse itself, while QSlider keeps the range, the
 * value and the signals. LoadSkin loads the thumbs and has FitSkin render the background;
 * painting, hit testing and dragging then work from the same client rectangle, so a press finds
 * the thumb where it was drawn. A left press either starts a drag or pages once, moves shift the
 * thumb only during a drag, and the release ends it.
 */
#include "controls/ui/ZipSliderCtl.h"

#include "controls/ZipSliderGeometry.h"
#include "controls/ui/ControlId.h"
#include "controls/ui/ControlResources.h"
#include "controls/ui/TrackbarInput.h"
#include "platform/qt/TextCodec.h"

#include <QBitmap>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace talvoro {

namespace {

QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

} // namespace

bool CZipTransBitmap::LoadTransparent(int bitmapId)
{
    // A failed load drops the earlier picture too, so the sizes become 0 and drawing does nothing.
    QPixmap pix = LoadBitmapResource(bitmapId);
    if (pix.isNull()) {
        m_pixmap = QPixmap();
        return false;
    }
    const QImage img = pix.toImage();
    pix.setMask(QBitmap::fromImage(img.createMaskFromColor(img.pixel(0, 0), Qt::MaskInColor)));
    m_pixmap = pix;
    return true;
}

void CZipTransBitmap::DrawTransparent(QPainter& p, int x, int y) const
{
    if (!m_pixmap.isNull())
        p.drawPixmap(x, y, m_pixmap);
}

void CZipBackGroundBitmap::Create(const Rect& client, int channelBitmapId, int thumbWidth, const QColor& face)
{
    // At least one pixel each way, because a pixmap without area is null and could not be painted
    // on.
    m_pixmap = QPixmap(std::max(1, client.Width()), std::max(1, client.Height()));
    m_pixmap.fill(face);
    if (channelBitmapId == 0)
        return;
    const QPixmap channel = LoadBitmapResource(channelBitmapId);
    if (channel.isNull())
        return;
    QPainter p(&m_pixmap);
    p.drawPixmap(ToQRect(ZipChannelRect(client, thumbWidth, channel.height())), channel);
}

void CZipBackGroundBitmap::Draw(QPainter& p, const QRect& r) const
{
    // The same rectangle serves as target and source, so only the exposed part is copied,
    // unscaled.
    p.drawPixmap(r, m_pixmap, r);
}

CZipSliderCtl::CZipSliderCtl(QWidget* parent) : CZipSliderCtl(Qt::Horizontal, parent) {}

CZipSliderCtl::CZipSliderCtl(Qt::Orientation o, QWidget* parent) : QSlider(o, parent)
{
    UseTrackbarWheel(*this);
}

void CZipSliderCtl::LoadSkin(int channelBitmapId, int, int, int)
{
    m_bVertical = orientation() == Qt::Vertical;
    m_bButtonDown = m_bDragging = false;
    m_thumbActive.LoadTransparent(288);
    m_thumb.LoadTransparent(287);
    m_nChannelBitmap = channelBitmapId;
    m_bSkinned = true;
    // Comes after the thumbs are loaded, since the channel's rectangle depends on the thumb's
    // width; the new thumb height also changes the size hints, hence updateGeometry.
    FitSkin();
    updateGeometry();
}

void CZipSliderCtl::FitSkin()
{
    m_rcClient = {0, 0, width(), height()};
    m_background.Create(m_rcClient, m_nChannelBitmap, m_thumb.Width(), palette().color(QPalette::Button));
    update();
}

void CZipSliderCtl::resizeEvent(QResizeEvent* e)
{
    QSlider::resizeEvent(e);
    // The skin follows the control's size.
    if (m_bSkinned)
        FitSkin();
}

QSize CZipSliderCtl::FitHint(QSize hint) const
{
    // Only ever raises the hint: a thumb 20 high and a font 15 high ask for at least 35.
    if (m_bSkinned && !m_bVertical)
        hint.setHeight(std::max(hint.height(), m_thumb.Height() + fontMetrics().height()));
    return hint;
}

QSize CZipSliderCtl::sizeHint() const
{
    return FitHint(QSlider::sizeHint());
}

QSize CZipSliderCtl::minimumSizeHint() const
{
    return FitHint(QSlider::minimumSizeHint());
}

void CZipSliderCtl::SetHandCursor()
{
    if (auto c = LoadCursorResource(289))
        setCursor(*c);
}

Rect CZipSliderCtl::GetThumbRect() const
{
    // Uses sliderPosition(), not value(): with tracking off the value stays behind until the
    // release, and the thumb has to follow the mouse.
    return ZipThumbRect(m_rcClient, minimum(), maximum(), sliderPosition(), m_thumb.Width(), m_thumb.Height(),
                        m_bVertical);
}

void CZipSliderCtl::InvalidateThumb(const Rect& before)
{
    // Covers the old place as well as the new one, or the thumb would leave its picture behind.
    update(ToQRect(before).united(ToQRect(GetThumbRect())));
}

void CZipSliderCtl::SetThumbPos(int pos)
{
    const Rect before = GetThumbRect();
    setValue(pos);
    InvalidateThumb(before);
}

std::string CZipSliderCtl::GetPosText() const
{
    return std::to_string(value());
}

void CZipSliderCtl::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    m_background.Draw(p, e->rect());
    const Rect t = GetThumbRect();
    (m_bDragging ? m_thumbActive : m_thumb).DrawTransparent(p, t.left, t.top);
    // Range labels at the channel's ends, baseline on the bottom edge.
    p.setPen(palette().color(QPalette::ButtonText));
    const QFontMetrics fm(font());
    const int baseline = height() - fm.descent();
    const QString minText = DecodeText(FormatThousands(std::to_string(minimum())));
    const QString maxText = DecodeText(FormatThousands(std::to_string(maximum())));
    // The labels move outwards as the thumb widens, but not past the edge: a thumb 20 wide gives
    // 13 - 10 = 3, one 30 wide gives -2 and so 0.
    const int left = std::max(0, 13 - m_thumb.Width() / 2);
    const int right = width() - left;
    p.drawText(left, baseline, minText);
    p.drawText(right - fm.horizontalAdvance(maxText), baseline, maxText);
}

void CZipSliderCtl::Notify(int message)
{
    if (m_bNotifyMouse)
        emit mouseNotify(ControlId(this), message);
}

void CZipSliderCtl::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton) {
        Notify(WM_RBUTTONDOWN);
        return;
    }
    if (e->button() != Qt::LeftButton)
        return;
    const QPoint pt = e->position().toPoint();
    const Rect before = GetThumbRect();
    m_bButtonDown = true;
    m_bDragging = before.Contains(pt.x(), pt.y());
    // Sent after the flags are set, so a directly connected receiver already sees the right
    // IsDragging().
    Notify(WM_LBUTTONDOWN);
    if (m_bDragging) {
        const int centre = m_bVertical ? (before.top + before.bottom) / 2 : (before.left + before.right) / 2;
        // Keeps the grabbed point under the mouse: with the centre at 50, a press at 54 stores 4,
        // and a move to 74 puts the centre at 70. Without it the thumb would jump to centre on the
        // pointer.
        m_nGrabOffset = (m_bVertical ? pt.y() : pt.x()) - centre;
        setSliderDown(true);
    } else {
        // A press on the channel pages towards the point, as a trackbar does.
        const int target = ZipPosFromCoord(m_rcClient, minimum(), maximum(), m_bVertical ? pt.y() : pt.x(),
                                           m_bVertical);
        triggerAction(target > value() ? SliderPageStepAdd : SliderPageStepSub);
    }
    InvalidateThumb(before);
}

void CZipSliderCtl::mouseMoveEvent(QMouseEvent* e)
{
    if (m_bButtonDown && m_bDragging) {
        const Rect before = GetThumbRect();
        const QPoint pt = e->position().toPoint();
        const int coord = (m_bVertical ? pt.y() : pt.x()) - m_nGrabOffset;
        setSliderPosition(ZipPosFromCoord(m_rcClient, minimum(), maximum(), coord, m_bVertical));
        InvalidateThumb(before);
    }
    // Sent with no button down as well, since EnableMouseNotify turns on mouse tracking.
    Notify(WM_MOUSEMOVE);
}

void CZipSliderCtl::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton) {
        Notify(WM_RBUTTONUP);
        return;
    }
    if (e->button() != Qt::LeftButton)
        return;
    // Saved because the flags are cleared before the notification, while the slider must still be
    // let go after it.
    const bool wasDragging = m_bDragging;
    m_bButtonDown = m_bDragging = false;
    Notify(WM_LBUTTONUP);
    // With tracking off, this is where the value takes the dragged position, so a receiver of
    // WM_LBUTTONUP still reads the old value.
    if (wasDragging)
        setSliderDown(false);
    update();
}

void CZipSliderCtl::contextMenuEvent(QContextMenuEvent* e)
{
    e->setAccepted(m_bNotifyMouse);
}

void CZipSliderCtl::keyPressEvent(QKeyEvent* e)
{
    // The shared keys go first: inverted controls, set for the wheel, would reverse them in
    // QSlider.
    if (!TrackbarKeyPress(*this, *e))
        QSlider::keyPressEvent(e);
    update();
}

} // namespace talvoro
