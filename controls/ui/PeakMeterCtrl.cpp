/*
 * Shows a level meter whose picture LayoutPeakMeter computes from the settings and the stored
 * levels; paintEvent only copies the result to the screen. The setters store their values and
 * request a repaint. Incoming data reaches band 0 alone, and the other bands keep the level of the
 * last reset.
 */
#include "controls/ui/PeakMeterCtrl.h"

#include "controls/ui/ControlId.h"

#include <QPainter>

namespace talvoro {

CPeakMeterCtrl::CPeakMeterCtrl(QWidget* parent) : QWidget(parent)
{
    m_settings.background = ToColorRef(palette().color(QPalette::Button));
    setAttribute(Qt::WA_OpaquePaintEvent);   // the paint fills the whole meter
    ResetData();
}

bool CPeakMeterCtrl::Create(unsigned, const QRect& rect, QWidget* parent, int, int)
{
    setParent(parent);
    SetControlId(this, 1164);
    setGeometry(rect);
    ResetData();
    // Needed because setParent hides a widget, even one that was visible.
    show();
    return true;
}

// Gives each band a level equal to the range. A band count of 0 or less leaves no levels, and
// SetData then returns false.
void CPeakMeterCtrl::ResetData()
{
    m_levels.assign(static_cast<size_t>(std::max(0, m_settings.bands)), m_settings.range);
}

void CPeakMeterCtrl::SetBands(int bands, int leds)
{
    m_settings.bands = bands;
    m_settings.leds = leds;
    ResetData();
    update();
}

void CPeakMeterCtrl::SetLimits(int green, int yellow, int range)
{
    m_settings.greenLimit = green;
    m_settings.yellowLimit = yellow;
    m_settings.range = range;
    update();
}

void CPeakMeterCtrl::ShowGrid(bool show)
{
    if (show != m_settings.grid) {
        m_settings.grid = show;
        update();
    }
}

void CPeakMeterCtrl::ShowPeakLine(bool show)
{
    if (show != m_bShowPeak) {
        m_bShowPeak = show;
        update();
    }
}

void CPeakMeterCtrl::SetBackgroundColor(COLORREF color)
{
    m_settings.background = color;
    update();
}

bool CPeakMeterCtrl::SetData(const int* values, int, int count)
{
    if (!values || count < 1 || m_levels.empty())
        return false;
    // An unchanged level causes no repaint, so frequent calls with a steady value cost little.
    if (m_levels[0] != values[0]) {
        m_levels[0] = values[0];
        update();
    }
    return true;
}

void CPeakMeterCtrl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const PeakMeterLayout layout = LayoutPeakMeter(m_settings, width(), height(), m_levels);
    p.fillRect(rect(), ToQColor(layout.background));
    p.setPen(ToQColor(layout.pen));
    // Qt's drawLine includes both end points, hence the 1 taken off the bottom.
    for (const auto& line : layout.gridLines)
        p.drawLine(line.x, line.top, line.x, line.bottom - 1);
    for (const auto& led : layout.leds)
        p.fillRect(QRect(led.rect.left, led.rect.top, led.rect.Width(), led.rect.Height()), ToQColor(led.color));
}

} // namespace talvoro
