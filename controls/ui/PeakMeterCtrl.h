#pragma once
// The LED level meter: bands of LEDs lit green, yellow and red by the last
// level given. The main window's meter has one band of 18 LEDs.

#include "controls/PeakMeterLayout.h"

#include <QWidget>

namespace talvoro {

class CPeakMeterCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CPeakMeterCtrl(QWidget* parent = nullptr);

    // A visible child of `parent` at `rect`, control id 1164.
    bool Create(unsigned style, const QRect& rect, QWidget* parent, int id = 0, int = 0);
    void SetBands(int bands, int leds);
    void SetLimits(int green, int yellow, int range);
    void ShowGrid(bool show);
    void ShowPeakLine(bool show);
    void SetBackgroundColor(COLORREF color);
    // False for a null array or no value; band 0 takes the first value.
    bool SetData(const int* values, int offset, int count);

    const PeakMeterSettings& Settings() const { return m_settings; }
    int GetLevel(int band) const { return m_levels.at(static_cast<size_t>(band)); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void ResetData();

    PeakMeterSettings m_settings;
    std::vector<int> m_levels;
    bool m_bShowPeak = false;
};

} // namespace talvoro
