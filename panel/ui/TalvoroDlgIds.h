#pragma once
// Control ids of the main window that its files and tests share, beside those
// its logic changes (PanelControl in panel/PanelState.h, FrontPanelControl in
// panel/FrontPanel.h, TuningControl in panel/Tuning.h).

namespace talvoro {

enum MainWindowControl : int {
    IDC_STATION = 1047,
    IDC_FREQUENCY_FRAME = 1312,
    IDC_TAB = 2000,
};

// The S-meter bar's bands, one for each level from S1 up.
constexpr int kSMeterBands = 18;

} // namespace talvoro
