#pragma once
// The recorder's position slider: a hand cursor, and sliderGrabbed() posted
// (WM_SLIDER_PRESSED) on every left-button press, on the thumb or the channel.

#include <QSlider>

namespace talvoro {

class CMySlider : public QSlider {
    Q_OBJECT
public:
    explicit CMySlider(QWidget* parent = nullptr);
    explicit CMySlider(Qt::Orientation o, QWidget* parent = nullptr);

signals:
    void sliderGrabbed();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};

} // namespace talvoro
