#pragma once
// Control ids of the main window that its files and tests share, beside those
// its logic changes (PanelControl in panel/PanelState.h, FrontPanelControl in
// panel/FrontPanel.h, TuningControl and StepButtonId in panel/Tuning.h).

namespace talvoro {

enum MainWindowControl : int {
    IDC_LABEL_50 = 1006,          // shows "50"
    IDC_RANGE_FORMAT = 1046,      // hidden number edit that formats the range text
    IDC_STATION = 1047,
    IDC_BAND_STACK_1 = 1054,      // registers 1 to 3 follow
    IDC_BAND_STACK_2 = 1055,
    IDC_BAND_STACK_3 = 1056,
    IDC_MINI = 1112,
    IDC_EXTENSION_PANEL = 1173,   // the function switches of the extensions
    IDC_HELP = 1180,
    IDC_STACK_LABEL = 1289,
    IDC_FREQUENCY_FRAME = 1312,
    IDC_TAB = 2000,
};

// The S-meter bar's bands, one for each level from S1 up.
constexpr int kSMeterBands = 18;

} // namespace talvoro
