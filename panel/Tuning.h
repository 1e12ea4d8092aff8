#pragma once
// Tuning of the main window: the step buttons and keys, the wheel over the
// frequency display, the Mode and Band menus, the band display and the tuning
// scale, the three band-stacking registers of each band, and the set-up for
// the radio model (frequency limits, menus, model-specific controls).
// Everything goes through the panel state; the window only shows it.

#include "panel/BandPlan.h"

#include <array>
#include <cstdint>
#include <string>

namespace talvoro {

class CRadioLink;
struct PanelContext;

// Controls and menus the tuning changes. The menu ids are notifications: the
// window rebuilds that menu from the panel state.
enum TuningControl : int {
    IDC_BAND_BUTTON = 1052,
    IDC_SCALE_BAND = 1236,
    IDC_SCALE_GENERAL = 1250,
    IDM_MODE_MENU = 294,
    IDM_BAND_MENU = 296,
};

// Commands of the Mode menu (32775 + item) and of the Band menu (32785 + row).
constexpr int ID_MODE_FIRST = 32775;
constexpr int ID_MODE_LAST = 32784;
constexpr int ID_BAND_FIRST = 32785;
constexpr int ID_BAND_LAST = ID_BAND_FIRST + kBandCount - 1;

// The Band menu's items, by band-plan row.
extern const char* const kBandMenuItems[kBandCount];

// The step buttons: a "+" over each of the nine digits and a "-" under it,
// 1 Hz first.
constexpr int kStepDigits = 9;
struct TuningStepButton {
    int upId;
    int downId;
    int hz;
};
inline constexpr TuningStepButton kTuningSteps[kStepDigits] = {
    {1210, 1211, 1},       {1212, 1220, 10},       {1213, 1221, 100},
    {1214, 1222, 1000},    {1215, 1223, 10000},    {1216, 1224, 100000},
    {1217, 1225, 1000000}, {1218, 1226, 10000000}, {1219, 1227, 100000000},
};
// The signed step of a step button; 0 for any other id.
int StepOfButton(int id);
// The button of a signed step (Hz); 0 when no button steps by it.
constexpr int StepButtonId(int hz)
{
    for (const TuningStepButton& s : kTuningSteps) {
        if (s.hz == hz)
            return s.upId;
        if (-s.hz == hz)
            return s.downId;
    }
    return 0;
}

// Left edges of the "+" buttons, in the order of kTuningSteps.
using StepButtonEdges = std::array<int, kStepDigits>;
// The step of the digit at x: the rightmost "+" button whose left edge is at
// or left of x; 0 left of them all.
int WheelStep(int x, const StepButtonEdges& plusLeftEdges);

// "Range:<lower> Hz\n<upper> Hz" with "." between digit groups.
std::string RangeText(std::int64_t lower, std::int64_t upper);

// The frequency limits of a model when the stored ones are impossible.

class CTuning {
public:
    CTuning(PanelContext& context, CRadioLink& link);

    // One step (signed, Hz) from the shown frequency, kept inside the limits.
    void StepFrequency(int hz);
    // A wheel turn over the frequency display at x: holds back the next ten
    // frequency polls and steps the digit under the cursor, up for a delta of
    // 0 or more, down otherwise.
    void OnMouseWheel(int x, int delta, const StepButtonEdges& plusLeftEdges);
    // Mode 0..6 ("LSB" .. "WFM"); any other index, or the link lost, does nothing.
    void SetMode(int index);
    // Band-plan row 0..12; hz is used when it lies in the row, otherwise the
    // row's last frequency.
    void SelectBand(int row, std::int64_t hz);
    // The band of the shown frequency: the Band button and the scale (the
    // row remembers the frequency once the radio confirmed it: CRadioLink).
    void UpdateBandDisplay();
    // The scale range for a band (lower, upper) or, with -1, the moving 1 MHz
    // window around hz.
    void UpdateFrequencyScale(int lower, int upper, std::int64_t hz);

    // Band-stacking register n (1..3) of the current band, or of "General"
    // outside the bands: asks recall or save.
    void OnBandStack(int n);
    void RecallBandStack(int n);
    void SaveBandStack(int n);

    // Limits, menus and model-specific controls of the configured model.
    void ConfigureForModel();

private:
    // Sends the frequency as 05 when it lies inside the limits.
    void SendFrequency(std::int64_t hz);
    int StackRow() const;

    PanelContext& m_ctx;
    CRadioLink& m_link;
};

} // namespace talvoro
