#include "panel/UtilityModel.h"

#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/Profile.h"
#include "core/StringTable.h"
#include "panel/LifecycleCommands.h"
#include "panel/PanelHost.h"
#include "panel/PanelState.h"
#include "platform/Prompter.h"

namespace talvoro {

namespace {

struct IdText {
    unsigned id;
    const char* text;
};

// Texts of the page that the string table does not hold.
constexpr IdText kTexts[] = {
    {1110, "Print the Split?"},
    {1179, "Print the Skeds ?"},
    {1122, "Print the list of programme memories?"},
    {1123, "Print the list of transceiver memories?"},
    {1128, "Print the band limit settings?"},
    {1063, "Management of radio bands limits and modes"},
    {1018, "Setting the parameters of work"},
    {1140, "Backup the archives"},
    {1141, "Restore the archives"},
    {1308, "Setting the program startup"},
    {1116, "Start the selected prints"},
    {1399, "Show/Hide Audio-recorder window"},
    {1400, "Show/Hide PTT window"},
    {1405, "Show/Hide Custom Key Window"},
    {1398, "Reset the window position to default"},
};

// A window switch: its ini key, the main window's show switch and the
// placement that shows or hides the window by it.
struct SwitchEntry {
    const char* key;
    int CPanelState::*shown;
    void (PanelHost::*place)();
};
const SwitchEntry kSwitches[kWindowSwitchCount] = {
    {"AudioRec", &CPanelState::m_bShowRecorder, &PanelHost::PlaceRecorderWindow},
    {"PTT", &CPanelState::m_bShowPtt, &PanelHost::PlacePttWindow},
    {"CustomKey", &CPanelState::m_bShowCustomKeys, &PanelHost::PlaceCustomKeyWindow},
};

} // namespace

const char* UtilityText(unsigned id)
{
    if (const char* text = LookupString(id))
        return text;
    for (const IdText& t : kTexts)
        if (t.id == id)
            return t.text;
    return "";
}

CUtilityModel::CUtilityModel(CIni& ini, CProfile& profile, const CLanguageTable& language, Prompter& prompter)
    : m_ini(ini), m_profile(profile), m_language(language), m_prompter(prompter)
{
}

std::string CUtilityModel::Text(unsigned id) const
{
    return m_language.Translate(UtilityText(id));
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
    m_profile.WriteProfileInt("CurrentSet", "ResetPosition", 2);
    m_prompter.messageBox(Text(IDS_UTILITY_RESTART), MB_OK | MB_ICONINFORMATION, 0);
    if (!m_pHost || !m_pHost->RestartProgram())
        return;
    if (m_pLifecycle)
        m_pLifecycle->Shutdown();
}

} // namespace talvoro
