#pragma once
// A static text with its own colours and a text that can blink between two
// colours once a second. A right-button release is reported as
// mouseNotify(id, 0x205).

#include "controls/ColorRef.h"

#include <QLabel>
#include <QTimer>

namespace talvoro {

class CColorStaticST : public QLabel {
    Q_OBJECT
public:
    // -1 stands for the system colour.
    static constexpr COLORREF SYSTEM_COLOR = 0xFFFFFFFF;

    explicit CColorStaticST(QWidget* parent = nullptr);

    void SetTextColor(COLORREF color);
    void SetBkColor(COLORREF color);
    void SetBlinkTextColors(COLORREF phase0, COLORREF phase1);
    void EnableTextBlink(int blink, int interval = 1000);

    // The colour the text is drawn in now.
    COLORREF CurrentTextColor() const;
    COLORREF GetBkColor() const { return m_crBack; }
    int BlinkPhase() const { return m_nBlinkStep; }
    bool IsBlinkTimerRunning() const { return m_timer.isActive(); }

signals:
    void mouseNotify(int controlId, int message);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void OnTimer();

    COLORREF m_crText;
    COLORREF m_crBack;
    COLORREF m_crBlink[2];
    int m_nTextBlink = 0;
    int m_nBlinkStep = 0;
    QTimer m_timer;
};

} // namespace talvoro
