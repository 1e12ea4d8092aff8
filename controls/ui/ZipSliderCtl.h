#pragma once
// The skinned slider: a channel picture stretched along the control, a
// transparent thumb picture (another while dragged), the range's ends written
// at the two ends, a hand cursor and mouse notifications to the parent.

#include "core/Rect.h"

#include <QPixmap>
#include <QSlider>
#include <string>

namespace talvoro {

// A picture drawn without the pixels of its top-left pixel's colour.
class CZipTransBitmap {
public:
    bool LoadTransparent(int bitmapId);
    void DrawTransparent(QPainter& p, int x, int y) const;
    int Width() const { return m_pixmap.width(); }
    int Height() const { return m_pixmap.height(); }
    bool IsNull() const { return m_pixmap.isNull(); }

private:
    QPixmap m_pixmap;
};

// The pre-rendered background of one slider.
class CZipBackGroundBitmap {
public:
    void Create(const Rect& client, int channelBitmapId, int thumbWidth, const QColor& face);
    void Draw(QPainter& p, const QRect& r) const;
    const QPixmap& Pixmap() const { return m_pixmap; }

private:
    QPixmap m_pixmap;
};

class CZipSliderCtl : public QSlider {
    Q_OBJECT
public:
    explicit CZipSliderCtl(QWidget* parent = nullptr);
    explicit CZipSliderCtl(Qt::Orientation o, QWidget* parent = nullptr);

    // Loads the thumb pictures and stretches the channel picture along the
    // control; both follow the control's later sizes.
    void LoadSkin(int channelBitmapId, int = 0, int = 0, int = 0);
    void SetHandCursor();
    void EnableMouseNotify() { m_bNotifyMouse = true; setMouseTracking(true); }
    void SetThumbPos(int pos);
    Rect GetThumbRect() const;
    // The current position as decimal text.
    std::string GetPosText() const;
    bool IsDragging() const { return m_bDragging; }
    // Once skinned, high enough for the thumb above the range labels.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void mouseNotify(int controlId, int message);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    // A right click it reports is its own: no window above opens a menu for it.
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    // Builds the background and the thumb geometry for the present size.
    void FitSkin();
    QSize FitHint(QSize hint) const;
    void Notify(int message);
    void InvalidateThumb(const Rect& before);

    CZipTransBitmap m_thumb;
    CZipTransBitmap m_thumbActive;
    CZipBackGroundBitmap m_background;
    // The client rectangle the background and thumb geometry were built for.
    Rect m_rcClient;
    int m_nChannelBitmap = 0;
    bool m_bSkinned = false;
    bool m_bButtonDown = false;
    bool m_bDragging = false;
    bool m_bVertical = false;
    bool m_bNotifyMouse = false;
    int m_nGrabOffset = 0;
};

} // namespace talvoro
