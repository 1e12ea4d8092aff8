#pragma once
// A slider drawn over its parent's background with a rounded thumb in two
// colours; with mouse notification on, every mouse action is reported as
// mouseNotify(id, message): a press before the thumb moves, a release before
// tracking ends, moves and wheel turns after they took effect.

#include "controls/ColorRef.h"

#include <QSlider>

namespace talvoro {

class CMySliderControl : public QSlider {
    Q_OBJECT
public:
    explicit CMySliderControl(QWidget* parent = nullptr);
    explicit CMySliderControl(Qt::Orientation o, QWidget* parent = nullptr);

    // 0 stands for the system colour.
    void SetThumbColors(COLORREF normal, COLORREF pressed);
    void ResetBackground();
    void SetHandCursor();
    void EnableMouseNotify() { m_bNotifyMouse = true; setMouseTracking(true); }

    // The thumb's colour now (system colours resolved).
    QColor ThumbColor() const;
    QRect ThumbRect() const;

signals:
    void mouseNotify(int controlId, int message);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Notify(int message);

    COLORREF m_crThumb = 0;
    COLORREF m_crThumbSel = 0;
    bool m_bNotifyMouse = false;
};

} // namespace talvoro
