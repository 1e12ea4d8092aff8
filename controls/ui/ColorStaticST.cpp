/*
 * Fills its rectangle with one colour and draws the label's text in another, which a timer can
 * alternate between two blink colours. Colour setters store values, and paintEvent asks
 * CurrentTextColor which text colour is in force.
 */
#include "controls/ui/ColorStaticST.h"

#include "controls/ui/ControlId.h"

#include <QMouseEvent>
#include <QPainter>

namespace talvoro {

CColorStaticST::CColorStaticST(QWidget* parent) : QLabel(parent)
{
    m_crText = ToColorRef(palette().color(QPalette::ButtonText));
    m_crBack = ToColorRef(palette().color(QPalette::Button));
    // Until SetBlinkTextColors is called both phases are the initial text colour, so blinking
    // shows no change.
    m_crBlink[0] = m_crBlink[1] = m_crText;
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &CColorStaticST::OnTimer);
}

void CColorStaticST::SetTextColor(COLORREF color)
{
    m_crText = color == SYSTEM_COLOR ? ToColorRef(palette().color(QPalette::ButtonText)) : color;
    update();
}

void CColorStaticST::SetBkColor(COLORREF color)
{
    m_crBack = color == SYSTEM_COLOR ? ToColorRef(palette().color(QPalette::Button)) : color;
    update();
}

void CColorStaticST::SetBlinkTextColors(COLORREF phase0, COLORREF phase1)
{
    m_crBlink[0] = phase0;
    m_crBlink[1] = phase1;
}

// Only the value 1 blinks; another value stops the timer and brings back the normal text colour.
// The phase restarts at 0, and the interval argument is ignored in favour of the constructor's
// 1000 ms.
void CColorStaticST::EnableTextBlink(int blink, int)
{
    m_timer.stop();
    m_nBlinkStep = 0;
    m_nTextBlink = blink;
    if (blink == 1)
        m_timer.start();
}

COLORREF CColorStaticST::CurrentTextColor() const
{
    return m_nTextBlink == 1 ? m_crBlink[m_nBlinkStep] : m_crText;
}

void CColorStaticST::OnTimer()
{
    if (m_nTextBlink != 1)
        return;
    m_nBlinkStep = m_nBlinkStep == 0 ? 1 : 0;
    update();
}

void CColorStaticST::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ToQColor(m_crBack));
    p.setPen(ToQColor(CurrentTextColor()));
    p.setFont(font());
    const QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    int flags = static_cast<int>(alignment());
    if (wordWrap())
        flags |= Qt::TextWordWrap;
    p.drawText(r, flags, text());
}

void CColorStaticST::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton)
        emit mouseNotify(ControlId(this), WM_RBUTTONUP);
    QLabel::mouseReleaseEvent(e);
}

} // namespace talvoro
