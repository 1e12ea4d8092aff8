/*
 * Runs the utility page's actions, asking through the prompter before each print job and before
 * the position reset. Window switches go through one table that ties an ini key to a panel flag
 * and a placement call. The state, host and lifecycle pointers may be null, and each is tested
 * before use.
 */
#include "panel/UtilityModel.h"

#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/Profile.h"
#include "panel/LifecycleCommands.h"
#include "panel/PanelHost.h"
#include "panel/PanelState.h"
#include "platform/Prompter.h"

namespace talvoro {

namespace {

// A window switch: its ini key, the main window's show switch and the
// placement that shows or hides the window by it.
struct SwitchEntry {
    const char* key;
    int CPanelState::*shown;
    void (PanelHost::*place)();
};
// Indexed by WindowSwitch, so the rows must keep the order of that enum.
const SwitchEntry kSwitches[kWindowSwitchCount] = {
    {"AudioRec", &CPanelState::m_bShowRecorder, &PanelHost::PlaceRecorderWindow},
    {"PTT", &CPanelState::m_bShowPtt, &PanelHost::PlacePttWindow},
    {"CustomKey", &CPanelState::m_bShowCustomKeys, &PanelHost::PlaceCustomKeyWindow},
};

} // namespace

CUtilityModel::CUtilityModel(CIni& ini, CProfile& profile, const CLanguageTable& language, Prompter& prompter)
    : m_ini(ini), m_profile(profile), m_language(language), m_prompter(prompter)
{
}

std::string CUtilityModel::Text(unsigned id) const
{
    return m_language.LoadTranslatedString(id);
}

void CUtilityModel::OnPrint(const std::array<bool, kPrintJobCount>& ticked, const std::function<void(PrintJob)>& run)
{
    bool any = false;
    for (bool t : ticked)
        any = any || t;
    if (!any) {
        m_prompter.messageBox(Text(IDS_UTILITY_NO_PRINT_JOB), MB_OK | MB_ICONSTOP, 0);
        return;
    }
    for (int job = 0; job < kPrintJobCount; ++job) {
        if (!ticked[job])
            continue;
        // Jobs already confirmed have run by now; with three ticked, a No to the second leaves the
        // first done and skips the third.
        if (m_prompter.messageBox(Text(kPrintJobs[job].question), MB_YESNO | MB_ICONQUESTION, 0) != IDYES)
            return;
        run(static_cast<PrintJob>(job));
    }
}

bool CUtilityModel::IsWindowShown(WindowSwitch w) const
{
    return m_ini.GetInt("Setup", kSwitches[w].key, 1) != 0;
}

void CUtilityModel::OnWindowSwitch(WindowSwitch w, bool ticked)
{
    const SwitchEntry& s = kSwitches[w];
    // The flag is set before the placement call, which shows or hides the window by it.
    if (m_pState)
        m_pState->*s.shown = ticked ? 1 : 0;
    if (m_pHost)
        (m_pHost->*s.place)();
    m_ini.WriteInt("Setup", s.key, ticked ? 1 : 0);
}

void CUtilityModel::OnResetWindowPosition()
{
    if (m_prompter.messageBox(Text(IDS_UTILITY_RESET_POSITION), MB_YESNO | MB_ICONQUESTION, 0) != IDYES)
        return;
    // Written before the restart, so that the new instance can find the mark.
    m_profile.WriteProfileInt("CurrentSet", "ResetPosition", 2);
    m_prompter.messageBox(Text(IDS_UTILITY_RESTART), MB_OK | MB_ICONINFORMATION, 0);
    // Shutdown comes only after the new instance is reported started; otherwise the program would
    // close with nothing to replace it.
    if (!m_pHost || !m_pHost->RestartProgram())
        return;
    if (m_pLifecycle)
        m_pLifecycle->Shutdown();
}

} // namespace talvoro
