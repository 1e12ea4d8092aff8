#pragma once
// The utility page's logic: the print sequence with its questions, the
// switches of the recorder, PTT and custom-key windows, and the reset of the
// window positions with its restart. The page binds its controls to it.

#include <array>
#include <functional>
#include <string>

namespace talvoro {

class CIni;
class CLanguageTable;
class CPanelState;
class CProfile;
class LifecycleCommands;
class PanelHost;
class Prompter;

// Controls of the page.
enum UtilityControl : int {
    IDC_UTILITY_LIMITS = 1050,
    IDC_UTILITY_CONFIGURATION = 1026,
    IDC_UTILITY_BACKUP = 1113,
    IDC_UTILITY_RESTORE = 1027,
    IDC_UTILITY_STARTUP = 1028,
    IDC_UTILITY_PRINT_SPLIT = 1128,
    IDC_UTILITY_PRINT_SKEDS = 1133,
    IDC_UTILITY_PRINT_MEMORIES = 1129,
    IDC_UTILITY_PRINT_RADIO_MEMORIES = 1130,
    IDC_UTILITY_PRINT_BAND_LIMITS = 1131,
    IDC_UTILITY_PRINT = 1124,
    IDC_UTILITY_AUDIO_REC = 1211,
    IDC_UTILITY_PTT = 1212,
    IDC_UTILITY_CUSTOM_KEY = 1213,
    IDC_UTILITY_RESET_POSITION = 1115,
    IDC_UTILITY_NUMBER_FORMAT = 1132,
};

// Messages of the page.
inline constexpr unsigned IDS_UTILITY_NO_PRINT_JOB = 1109;
inline constexpr unsigned IDS_UTILITY_RESET_POSITION = 1401;
inline constexpr unsigned IDS_UTILITY_RESTART = 149;

// The print jobs in the order they run.
enum PrintJob : int { kPrintSplit, kPrintSkeds, kPrintPcMemories, kPrintRadioMemories, kPrintBandLimits, kPrintJobCount };

// The print job's check box and its question.
struct PrintJobEntry {
    int checkBox;
    unsigned question;
};
inline constexpr PrintJobEntry kPrintJobs[kPrintJobCount] = {
    {IDC_UTILITY_PRINT_SPLIT, 1110},
    {IDC_UTILITY_PRINT_SKEDS, 1179},
    {IDC_UTILITY_PRINT_MEMORIES, 1122},
    {IDC_UTILITY_PRINT_RADIO_MEMORIES, 1123},
    {IDC_UTILITY_PRINT_BAND_LIMITS, 1128},
};

// The windows the page shows or hides.
enum WindowSwitch : int { kSwitchAudioRec, kSwitchPtt, kSwitchCustomKey, kWindowSwitchCount };

class CUtilityModel {
public:
    CUtilityModel(CIni& ini, CProfile& profile, const CLanguageTable& language, Prompter& prompter);

    // The main window's state, window chores and runs; without them the
    // switches and the reset change only the settings.
    CPanelState* m_pState = nullptr;
    PanelHost* m_pHost = nullptr;
    LifecycleCommands* m_pLifecycle = nullptr;

    // The ticked jobs run in their order, each after its question; the first
    // No ends the sequence. None ticked: a message.
    void OnPrint(const std::array<bool, kPrintJobCount>& ticked, const std::function<void(PrintJob)>& run);

    // The check box of a window switch: its ini key (default 1).
    bool IsWindowShown(WindowSwitch w) const;
    // The box was clicked: the main window's show switch, the window, the ini key.
    void OnWindowSwitch(WindowSwitch w, bool ticked);

    // Asks, marks the positions for reset at the next start, restarts and
    // shuts down. When the new instance cannot start (the main window reports
    // it), this one keeps running and the reset waits for the next start.
    void OnResetWindowPosition();

    std::string Text(unsigned id) const;

private:
    CIni& m_ini;
    CProfile& m_profile;
    const CLanguageTable& m_language;
    Prompter& m_prompter;
};

} // namespace talvoro
