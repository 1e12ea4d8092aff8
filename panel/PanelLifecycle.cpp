/*
 * Runs the program from loading its settings to its shutdown, with the sync, the setup run and the
 * one-second timer in between. LoadSettings is the centre: InitialSettings, OnSync and RunSetup
 * call it, act on the kLoad code it returns and call it again when the setup dialog is wanted or
 * was shown. A successful load starts the engine that the speed test and the state read need.
 * TearDownLink, RunSetup and Shutdown keep one order: release the transmitter, stop the engine,
 * close the ports. The results are kept in the shared CPanelState.
 */
#include "panel/PanelLifecycle.h"

#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/Operations.h"
#include "core/PrivateProfile.h"
#include "core/Profile.h"
#include "link/ComSetModel.h"
#include "link/DriverLink.h"
#include "panel/BandPlan.h"
#include "panel/DriverLink.h"
#include "panel/PanelContext.h"
#include "panel/PanelHost.h"
#include "panel/PanelState.h"
#include "panel/RadioLink.h"
#include "panel/RadioModel.h"
#include "panel/RemoteCode.h"
#include "platform/Prompter.h"

#include <fmt/format.h>

namespace talvoro {

namespace {

// The clock the constructor gives m_pClock; it has static storage, so the pointer doesn't depend
// on any caller's object.
const WallClock g_systemClock;

int AskYesNo(PanelContext& ctx, const std::string& text)
{
    return ctx.prompter.messageBox(text, MB_YESNO | MB_ICONQUESTION, 0);
}

} // namespace

std::tm WallClock::Local(std::time_t t) const
{
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

std::tm WallClock::Utc(std::time_t t) const
{
    std::tm out{};
    gmtime_r(&t, &out);
    return out;
}

std::tm WallClock::ProgramUtc(std::time_t t, int utcOffset) const
{
    if (utcOffset == kUtcOffsetAuto)
        return Utc(t);
    // The local date-time plus the offset, counted as plain calendar time.
    std::tm shifted = Local(t);
    shifted.tm_isdst = 0;
    // timegm takes the shifted local fields as they stand and carries over the day, month and
    // year: local 23:30 with an offset of 2 becomes 01:30 of the next day. The offset is added to
    // local time, not subtracted.
    const std::time_t shiftedTime = timegm(&shifted) + static_cast<std::time_t>(utcOffset) * 3600;
    std::tm utc;
    gmtime_r(&shiftedTime, &utc);
    return utc;
}

CPanelLifecycle::CPanelLifecycle(PanelContext& context, CRadioLink& link)
    : m_ctx(context), m_link(link), m_pClock(&g_systemClock)
{
}

// Settings -------------------------------------------------------------------

void CPanelLifecycle::ReadVersionG()
{
    CPanelState& s = m_ctx.state;
    const int versionG = m_ctx.ini.GetInt("Setup", "VersioneG", 2);
    // 0 and 1 are fixed choices. 2, also the default for a missing key, takes the answer from the
    // model and writes it back, so the next load finds 0 or 1. Any other value leaves
    // m_bExtensions as it was.
    if (versionG == 0 || versionG == 1) {
        s.m_bExtensions = static_cast<std::uint8_t>(versionG);
    } else if (versionG == 2) {
        s.m_bExtensions = RadioModelOf(s.m_nModel).extensions ? 1 : 0;
        m_ctx.ini.WriteInt("Setup", "VersioneG", s.m_bExtensions);
    }
}

// Selects and starts the driver library in place of a serial port, and answers with a kLoad code
// that LoadSettings passes on unless it is kLoadLinkRuns. m_bDriverLink is set only after a
// positive status, so the flag never stands for a driver that didn't start.
int CPanelLifecycle::StartDriverLink()
{
    CPanelState& s = m_ctx.state;
    DriverLink* driver = m_ctx.driver;
    const std::string ask = m_ctx.language.LoadTranslatedString(1305);
    bool dummy = false;
    if (!driver || !driver->SelectLink(dummy)) {
        const std::string reason = driver ? driver->RefusalReason() : std::string();
        return AskYesNo(m_ctx, reason.empty() ? ask : reason + "\n\n" + ask) == IDYES ? kLoadFixNow : kLoadRefused;
    }
    s.m_bDummyDriver = dummy ? 1 : 0;
    const DriverStatus decoded = DecodeDriverStatus(driver->Init());
    if (decoded.records)
        s.m_bDriverRecords = 1;
    const int status = decoded.value;
    // A negative status ends the load without a question, 0 offers the setup dialog, and a
    // positive one means a link. 4 is a link too, but one that begins off line.
    if (status < 0)
        return kLoadDriverFailed;
    if (status == 0)
        return AskYesNo(m_ctx, ask) == IDYES ? kLoadFixNow : kLoadRefused;
    s.m_bDriverLink = 1;
    s.m_bDriverAudio = driver->IsSupportAudio() ? 1 : 0;
    s.m_bDriverPtt = driver->IsSupportPtt() ? 1 : 0;
    if (status == 4)
        m_link.SetOffLine();
    return kLoadLinkRuns;
}

// Reads the settings, opens the port or driver, prepares the recorder and starts the engine.
// kLoadLinkRuns means all of that was done. kLoadSetupShown means only the dialog was shown and
// the caller has to load again; kLoadFixNow asks the caller to call with showSetup set. Both the
// showSetup path and the check of the basic settings return before the old ports are closed.
int CPanelLifecycle::LoadSettings(int showSetup)
{
    // Released before the settings and the link it keys through change.
    ReleaseTransmitter();
    CPanelState& s = m_ctx.state;
    CIni& ini = m_ctx.ini;
    const CLanguageTable& text = m_ctx.language;
    AudioServices& audio = *m_ctx.satellites.audio;

    s.m_bShowRecorder = ini.GetInt("Setup", "AudioRec", 1);
    s.m_bShowPtt = ini.GetInt("Setup", "PTT", 1);
    s.m_bShowCustomKeys = ini.GetInt("Setup", "CustomKey", 1);
    const char* rgb[3] = {"R", "G", "B"};
    // With no keys stored the background is 0, 0, 0, the text 90, 230, 90 and m_clrCheckOn 255, 0,
    // 0.
    for (int i = 0; i < 3; ++i) {
        s.m_clrBackground[i] = ini.GetInt("Setup", std::string("Bkg") + rgb[i], 0);
        s.m_clrText[i] = ini.GetInt("Setup", std::string("Text") + rgb[i], i == 1 ? 230 : 90);
        s.m_clrCheckOn[i] = ini.GetInt("Setup", std::string("CheckOn") + rgb[i], i == 0 ? 255 : 0);
    }
    // One reading of the port for the check and the link alike.
    s.m_nPort = LinkPortSetting(ini);
    const std::string driver = ini.GetString("Setup", "Driver", "");
    s.m_nCivAddress = static_cast<std::uint8_t>(ini.GetInt("Setup", "Indirizzo", 0));
    s.m_nModel = ini.GetInt("Setup", "RTX", -1);

    if (showSetup) {
        m_ctx.host.RunSetupDialog();
        return kLoadSetupShown;
    }
    // Port 0 means the driver library, so it counts as missing only when no driver is named
    // either. The address and the model have to be set in both cases.
    if ((s.m_nPort == 0 && driver.empty()) || s.m_nCivAddress == 0 || s.m_nModel == -1) {
        if (AskYesNo(m_ctx, text.LoadTranslatedString(104)) != IDYES)
            return kLoadRefused;
        // RunSetup finds this flag when it gets kLoadSetupShown back, and restarts the program
        // instead of loading again.
        s.m_bConfigChanged = 1;
        m_ctx.host.RunSetupDialog();
        return kLoadSetupShown;
    }

    // Has to follow the check above: the model is looked up from m_nModel, which is no longer -1
    // here.
    ReadVersionG();
    s.BuildModelModes();

    s.m_nBaud = ini.GetInt("Setup", "Baud", 1200);
    s.m_nDataBits = ini.GetInt("Setup", "Bit", 8);
    const std::string parity = ini.GetString("Setup", "Parita", "N");
    s.m_cParity = parity.empty() ? 'N' : parity[0];
    s.m_nStopBits = ini.GetInt("Setup", "Stop", 1);
    s.m_nRts = ini.GetInt("Setup", "RTS", 1);
    s.m_nDtr = ini.GetInt("Setup", "DTR", 1);
    s.m_nPortMode = ini.GetInt("Setup", "PortaModo", 0);
    s.m_nPttPort = ini.GetInt("Setup", "PTTPorta", 0);
    s.m_nPttPin = ini.GetInt("Setup", "PTTPin", 0);
    s.m_strPttCopyOn = ini.GetString("Setup", "PTTCopyON", "@[on]@");
    s.m_strPttCopyOff = ini.GetString("Setup", "PTTCopyOFF", "@[off]@");
    s.m_bPttFront = ini.GetInt("Setup", "PTTFront", 1);
    s.m_nPttKey = ini.GetInt("Setup", "PTTKey", 0);
    s.m_nTuneSec = ini.GetInt("TxRx", "TuneSec", 5);
    s.m_strLogPath = ini.GetString("Setup", "Log", "");
    s.m_strCallSign = ini.GetString("Setup", "Nominativo", "Quenbel");
    const std::string utc = ini.GetString("Setup", "UTCOffset", "AUTO");
    s.m_nUtcOffset = utc == "AUTO" ? kUtcOffsetAuto : static_cast<int>(StrToUl32(utc));
    // A reply wait or idle period below one turn would make the engine send
    // without pause: such values take the defaults.
    s.m_Delay = ini.GetInt("Setup", "DelayCommand", 100);
    if (s.m_Delay < 1)
        s.m_Delay = 100;
    s.m_DelayMemory = ini.GetInt("Setup", "DelayMemory", 500);
    // StartupReadState waits this long twice and RunSetup once, so the upper bound also limits how
    // long they hold the user up.
    if (s.m_DelayMemory > 10000 || s.m_DelayMemory < 1)
        s.m_DelayMemory = 500;
    s.m_nSMeterFloor = ini.GetInt("S-Meter", "Inferiore", 38);
    s.m_nSMeterDivisor = ini.GetInt("S-Meter", "Divisore", 10);
    if (s.m_nSMeterDivisor < 1)
        s.m_nSMeterDivisor = 1;
    s.m_nPollPeriod = ini.GetInt("S-Meter", "Refresh", 300);
    if (s.m_nPollPeriod < 1)
        s.m_nPollPeriod = 300;
    s.m_nTimeout = ini.GetInt("Setup", "Timeout", 200);
    s.m_bToolTips = ini.GetInt("Setup", "ToolTips", 1) != 0 ? 1 : 0;
    m_ctx.host.EnableToolTips(s.m_bToolTips != 0);

    m_ctx.host.ApplyTheme();
    // OnSync can bring a load here over an earlier link, so the old ports are closed and the
    // driver flag cleared before either kind of link is opened.
    m_link.ClosePorts();
    s.m_bDriverLink = 0;

    if (s.m_nPort == 0) {
        const int result = StartDriverLink();
        if (result != kLoadLinkRuns)
            return result;
    }
    // A lambda, because the loop below reads the setting again after each RunAudioSet. A driver
    // that records and has the local recorder disabled turns the value to 0 here, while the ini
    // keeps its own.
    auto recorderSetting = [&] {
        int value = ini.GetInt("AudioRecorder", "Abilitato", 2);
        if (s.m_bDriverRecords && m_ctx.driver && m_ctx.driver->DisableLocalRecorder())
            value = 0;
        return value;
    };
    s.m_nAudioRecorder = recorderSetting();

    // Only a real port is opened here: with port 0 the load gets this far only when
    // StartDriverLink has set m_bDriverLink.
    if (!s.m_bDriverLink && !m_link.OpenPort()) {
        const std::string ask = text.FormatMessageId(103, fmt::format("{}", s.m_nPort));
        return AskYesNo(m_ctx, ask) == IDYES ? kLoadFixNow : kLoadRefused;
    }

    if (!s.m_bDriverAudio) {
        // Ends with the recorder either initialised or set to 0. A setting of 2 asks on each pass
        // whether to run the audio setup; "no" goes on to InitEngine with the value still 2. After
        // RunAudioSet the loop starts over with the setting read afresh.
        for (;;) {
            s.m_nAudioRecorder = recorderSetting();
            if (s.m_nAudioRecorder == 0)
                break;
            if (s.m_nAudioRecorder == 2 && AskYesNo(m_ctx, text.LoadTranslatedString(1265)) == IDYES) {
                audio.RunAudioSet(s.m_bDriverLink != 0);
                continue;
            }
            const int status = audio.InitEngine();
            if (status == 0)
                break;
            const std::string error = text.FormatId(1259, status);
            // Status 1 is final: the recorder is switched off in the ini too, so later loads don't
            // try it again.
            if (status == 1) {
                s.m_nAudioRecorder = 0;
                m_ctx.prompter.messageBox(error, MB_OK | MB_ICONERROR, 0);
                ini.WriteInt("AudioRecorder", "Abilitato", 0);
                break;
            }
            if (AskYesNo(m_ctx, error + "\n" + text.LoadTranslatedString(1265)) == IDYES) {
                audio.RunAudioSet(s.m_bDriverLink != 0);
                continue;
            }
            // Off in memory only: the ini keeps its setting, so the next load tries the engine
            // again, unlike after status 1.
            s.m_nAudioRecorder = 0;
            break;
        }
        std::vector<std::uint8_t> format;
        // A missing or empty stored format isn't passed on.
        if (s.m_nAudioRecorder && m_ctx.profile.GetProfileBinary("AudioRecorder", "Format", format) &&
            !format.empty())
            audio.SetFormat(format);
    }

    s.m_bRecorderFront = ini.GetInt("AudioRecorder", "Front", 0);
    m_ctx.host.PlaceRecorderWindow();
    audio.EnablePhraseButtons(s.m_nAudioRecorder);

    m_link.OpenLog();
    m_link.StartEngine();
    m_ctx.host.PlacePttWindow();
    m_ctx.host.PlaceCustomKeyWindow();
    return kLoadLinkRuns;
}

// Writes the session's state back to the ini and has the satellites save theirs. OnSync calls it
// in mid-session and Shutdown at the end, so it must not close or reset anything.
void CPanelLifecycle::SaveSettings()
{
    CPanelState& s = m_ctx.state;
    CIni& ini = m_ctx.ini;
    const Satellites& sat = m_ctx.satellites;
    // Lives until the method returns, so it spans all the writes below. Shutdown already holds a
    // batch when it calls here, so the two nest.
    const SettingsBatch batch;
    m_ctx.host.SetWaitCursor(true);
    ini.WriteInt("Setup", "DelayMemory", s.m_DelayMemory);
    m_ctx.bands.Save(ini);
    ini.WriteInt("CurrentSet", "Child", m_ctx.host.ActiveTab());
    ini.WriteInt("CurrentSet", "OnMemGrid", sat.memory->IsPcMemToggleOn() ? 1 : 0);
    ini.WriteInt("CurrentSet", "OnMemGridRadio", sat.memory->IsRadioMemToggleOn() ? 1 : 0);
    sat.scan->SaveScanSettings();
    sat.scan->SaveScanSoftSettings();
    sat.split->SavePresets();
    sat.memory->SavePcMemories();
    ini.WriteString("Memorie", "Gruppo", sat.memory->SelectedGroup());
    sat.memory->SaveRadioMemories();
    sat.scan->SaveSkeds();
    sat.audio->SaveAutoCQPauses();
    m_ctx.host.SetWaitCursor(false);
}

// Start-up -------------------------------------------------------------------

void CPanelLifecycle::TearDownLink()
{
    ReleaseTransmitter();
    // Polling goes first and the engine next, so that neither is still at work on the ports when
    // they close. The driver is unloaded last.
    m_link.EnablePolling(false);
    m_link.StopEngine(true);
    m_link.ClosePorts();
    m_link.CloseLog();
    if (m_ctx.driver)
        m_ctx.driver->Unload();
}

// Repeats the load until it succeeds or fails for good. A port that won't open, for example, gives
// kLoadFixNow; the load with 1 shows the dialog and gives kLoadSetupShown; the load with 0 then
// tries the new settings. False means the link is already torn down and the program should not go
// on.
bool CPanelLifecycle::InitialSettings()
{
    int result = LoadSettings(0);
    while (result == kLoadFixNow || result == kLoadSetupShown)
        result = LoadSettings(result == kLoadFixNow ? 1 : 0);
    if (result == kLoadRefused)
        m_ctx.prompter.messageBox(m_ctx.language.LoadTranslatedString(102), MB_OK | MB_ICONERROR, 0);
    if (result == kLoadRefused || result == kLoadDriverFailed) {
        TearDownLink();
        return false;
    }
    // Polling waits for StartupReadState, which turns it on after the first read of the radio's
    // state.
    m_link.EnablePolling(false);
    return true;
}

// Takes over a measured latency as the command delay and twice that as the poll period: 80 gives
// 80 and 160. Only the poll period is written to the ini. A negative latency means no answer;
// nothing changes then, and the false result leads the callers to the no-port dialog.
bool CPanelLifecycle::ApplyLatency(int latency)
{
    CPanelState& s = m_ctx.state;
    if (latency < 0)
        return false;
    s.m_Delay = latency;
    s.m_nPollPeriod = 2 * latency;
    m_ctx.ini.WriteInt("S-Meter", "Refresh", s.m_nPollPeriod);
    // A stopped engine isn't told; only a running one has to have its timings changed.
    if (m_link.IsEngineRunning())
        m_link.m_gestCommand.SetTimings(s.m_Delay, s.m_nPollPeriod);
    return true;
}

// Returns false only when the user chooses to exit, with the link already torn down. No answer
// from the radio still gives true if the user works off line or goes on.
bool CPanelLifecycle::StartupSpeedTest()
{
    CPanelState& s = m_ctx.state;
    // Cleared in every case: left set, commands would go out "OFF LINE" and
    // frequency answers would never be shown.
    s.m_bLatencyTest = 0;
    if (s.m_bOffLine)
        return true;
    const int latency = m_link.MeasureLatency(1);
    m_ctx.host.EnableWindow();
    if (ApplyLatency(latency))
        return true;
    const int answer = m_ctx.host.RunNoPortDialog(s.m_nPort);
    if (answer == kNoPortExit) {
        TearDownLink();
        return false;
    }
    if (answer == kNoPortOffLine)
        m_link.SetOffLine();
    return true;
}

// Reads the radio's state behind a progress dialog, then starts polling, DDE and the start-up
// programs. The read doesn't wait for its answers, so the pause after it gives them time to arrive
// before polling adds its own traffic.
void CPanelLifecycle::StartupReadState()
{
    PanelHost& host = m_ctx.host;
    host.OpenProgress(m_ctx.language.LoadTranslatedString(1396), 1, 4, true, false);
    host.SetProgressPos(1);
    host.WaitWithMessages(m_ctx.state.m_DelayMemory);
    m_link.ReadRadioState(false);
    host.WaitWithMessages(m_ctx.state.m_DelayMemory);
    host.SetProgressPos(2);
    m_link.EnablePolling(true);
    host.SetProgressPos(3);
    m_ctx.satellites.integration->StartDde();
    host.SetProgressPos(4);
    m_ctx.satellites.integration->LaunchStartupPrograms();
    host.CloseProgress();
}

// Adds the model's name to the title when its table entry asks for that. For the setup run a
// non-zero "Beta" follows, so 3 adds " BETA 3"; otherwise a dummy driver is marked instead.
std::string CPanelLifecycle::BuildCaption(const std::string& titleAndVersion, bool forSetup) const
{
    const CPanelState& s = m_ctx.state;
    std::string caption = titleAndVersion;
    if (const RadioModel& model = RadioModelOf(s.m_nModel); model.inCaption)
        caption += "  -  RTX: " + m_ctx.language.LoadTranslatedString(model.nameId);
    if (forSetup) {
        if (const int beta = m_ctx.ini.GetInt("Setup", "Beta", 0))
            caption += fmt::format(" BETA {}", beta);
    } else if (s.m_bDummyDriver) {
        caption += " - " + m_ctx.language.LoadTranslatedString(196);
    }
    return caption;
}

// Sync and the configuration run ----------------------------------------------

void CPanelLifecycle::OnSync()
{
    CPanelState& s = m_ctx.state;
    if (s.m_bOffLine) {
        // The reload may find the radio again; only an "OFF LINE" that comes
        // back during the test makes it fail.
        s.m_bOffLine = 0;
        int result = LoadSettings(0);
        // Unlike InitialSettings, no message is shown and nothing is torn down for a load that
        // fails; the speed test below decides how the sync goes on.
        while (result == kLoadFixNow || result == kLoadSetupShown)
            result = LoadSettings(result == kLoadFixNow ? 1 : 0);
    }
    s.m_bLatencyTest = 0;
    const int latency = m_link.MeasureLatency(1);
    m_ctx.host.EnableWindow();
    if (ApplyLatency(latency)) {
        s.m_bOffLine = 0;
    } else {
        // Exit shuts the whole program down. Off line returns before the state is read and the
        // settings saved. Any other answer carries on with the timings unchanged.
        const int answer = m_ctx.host.RunNoPortDialog(s.m_nPort);
        if (answer == kNoPortExit) {
            Shutdown();
            return;
        }
        if (answer == kNoPortOffLine) {
            m_link.SetOffLine();
            return;
        }
    }
    m_link.ReadRadioState(false);
    SaveSettings();
    s.Changed(IDC_SYNC);
}

void CPanelLifecycle::ReleaseTransmitter()
{
    // Whatever keyed it (PTT port, driver, CAT), before the link it may use goes away.
    m_link.ReleaseTransmitter();
}

// Ends a running tune, then releases the transmitter. RunSetup and Shutdown call it between
// StartEnding and SendEndingCommands, while the engine and ports are still there.
void CPanelLifecycle::EndKeying()
{
    m_ctx.satellites.ptt->EndTune();
    ReleaseTransmitter();
}

// Takes the link down, shows the setup dialog and builds everything up again in the same window. A
// changed configuration restarts the program, a refused load shuts it down, and an ending program
// just returns after the link is closed.
void CPanelLifecycle::RunSetup()
{
    CPanelState& s = m_ctx.state;
    PanelHost& host = m_ctx.host;
    host.SetWaitCursor(true);
    m_link.StartEnding();
    EndKeying();
    m_link.SendEndingCommands();
    host.HideSatelliteWindows();
    // Messages run while the engine is still up, which gives the ending commands time to go out
    // before StopEngine.
    host.WaitWithMessages(s.m_Delay);
    host.SetWaitCursor(false);

    // The timer has to end before the engine: OnTimer starts the engine again when it finds a
    // driver connected, and the waits below run messages. With m_nTimerId at 0 a late tick is
    // ignored.
    host.KillTimer();
    s.m_nTimerId = 0;
    m_link.EnablePolling(false);
    m_link.StopEngine(false);
    host.WaitWithMessages(s.m_Delay);
    m_link.ClosePorts();
    m_link.CloseLog();
    host.WaitWithMessages(s.m_DelayMemory);

    // A program ending for a signal opens nothing and starts nothing again:
    // its close follows.
    if (host.ProgramEnding())
        return;
    // Cleared first, so that a set flag after the dialog can only come from this run.
    s.m_bConfigChanged = 0;
    host.RunSetupDialog();
    if (host.ProgramEnding())
        return;
    int result;
    for (;;) {
        if (s.m_bConfigChanged) {
            m_ctx.prompter.messageBox(m_ctx.language.LoadTranslatedString(149), MB_OK | MB_ICONINFORMATION, 0);
            host.RestartProgram();
            Shutdown();
            return;
        }
        result = LoadSettings(0);
        while (result == kLoadFixNow)
            result = LoadSettings(1);
        // After kLoadSetupShown the loop goes back to the flag test, because the dialog shown
        // during the load may also have changed the configuration.
        if (result != kLoadSetupShown)
            break;
    }
    // Unlike in InitialSettings, kLoadDriverFailed doesn't end the program here: the window stays
    // open and goes off line below.
    if (result == kLoadRefused) {
        m_ctx.prompter.messageBox(m_ctx.language.LoadTranslatedString(102), MB_OK | MB_ICONERROR, 0);
        Shutdown();
        return;
    }
    s.m_nTimerId = host.StartTimer();
    s.m_bInitialising = 0;
    s.SetText(s.m_strCaption, BuildCaption(s.m_strTitle, true), IDC_CAPTION);
    m_ctx.panel.ConfigureForModel();
    // Without a link (a driver that did not start) there is nothing to measure.
    if (m_link.HasLink())
        OnSync();
    else
        m_link.SetOffLine();
    m_link.EnablePolling(true);
}

// Shutdown -------------------------------------------------------------------

void CPanelLifecycle::OnExit()
{
    // Shutdown clears m_bExitEnabled, so an exit request that comes after that does nothing.
    if (m_ctx.state.m_bExitEnabled)
        Shutdown();
}

// Ends the program step by step: keying and link, recorder, settings, then the windows and the
// driver. Its waits run other handlers, so m_bClosing is set before the first of them and a second
// call returns at once.
void CPanelLifecycle::Shutdown()
{
    CPanelState& s = m_ctx.state;
    PanelHost& host = m_ctx.host;
    const Satellites& sat = m_ctx.satellites;
    if (s.m_bClosing)
        return;   // already closing (a wait below runs other handlers)
    const SettingsBatch batch; // the whole end, the windows' closes and the waits' handlers too
    host.SetWaitCursor(true);
    s.m_bClosing = 1;
    // No operation waiting starts any more.
    Operations().Close();
    // The keyer first, so no phrase keys the transmitter again during the waits below.
    sat.audio->StopKeyer();
    m_link.EnablePolling(false);
    m_link.StartEnding();
    EndKeying();
    m_link.SendEndingCommands();
    // Comes after the ending commands, which need the engine to be sent.
    m_link.StopEngine(true);
    host.Pause(500);
    sat.integration->ShutdownDde();
    m_link.ClosePorts();
    host.Pause(500);
    host.SetWaitCursor(false);

    if (s.m_nAudioRecorder) {
        // A recording still running is stopped before the settings are saved, and gets a second of
        // message handling to finish. Playback is stopped without a wait.
        if (sat.audio->IsRecordDown()) {
            sat.audio->StopRecording();
            host.WaitWithMessages(1000);
        }
        if (sat.audio->IsPlayDown())
            sat.audio->StopPlayback();
    }

    // The band rows hold what the radio acknowledged, to the last answer.
    m_link.TakeOutcomes();
    // Comes before CloseSatelliteWindows, since saving asks the memory satellite for its toggles
    // and its selected group.
    SaveSettings();

    s.m_bExiting = 1;
    s.m_bExitEnabled = false;
    s.Changed(IDC_EXIT);
    sat.scan->StopSoftScan();
    s.m_bInitialising = 0;
    host.KillTimer();
    s.m_nTimerId = 0;
    host.AbortWaits();

    // The windows are told of the close while they are still registered; after
    // FreeRegisteredWindows the broadcast would have nobody to reach.
    if (sat.integration->HasRegisteredWindows()) {
        sat.integration->BroadcastState(kRcClose, 0);
        sat.integration->FreeRegisteredWindows();
    }
    host.CloseSatelliteWindows();
    host.LeaveClipboardChain();
    m_link.CloseLog();
    host.SaveWindowRect();
    if (s.m_nAudioRecorder)
        sat.audio->ReleaseEngine();
    if (m_ctx.driver)
        m_ctx.driver->Unload();
    host.EndDialog();
}

// The one-second timer -------------------------------------------------------

void CPanelLifecycle::EndStartup()
{
    if (m_bStartupEnded)
        return;
    // Set before the call, so that a second call arriving while StartOnAir runs returns at once.
    m_bStartupEnded = true;
    m_ctx.satellites.integration->StartOnAir();
}

// The one-second tick: follows the driver's connection, then serves the clocks, the memory window,
// the transmit button and the recorder.
void CPanelLifecycle::OnTimer(unsigned id)
{
    CPanelState& s = m_ctx.state;
    const Satellites& sat = m_ctx.satellites;
    // m_nTimerId is 0 while no timer runs, so testing id against 0 as well keeps a tick with id 0
    // from matching it.
    if (id == 0 || id != s.m_nTimerId)
        return;
    if (s.m_bDriverLink) {
        const bool connected = m_link.IsDriverConnected();
        if (connected) {
            s.m_bOffLine = 0;
            // The engine was stopped when the driver went away: start it again.
            if (!m_bDriverWasConnected || !m_link.IsEngineRunning())
                m_link.StartEngine();
        } else {
            m_link.SetOffLine();
            m_link.m_gestCommand.Stop(false);
            // The engine is stopped on every tick while the driver is away, but the transmitter is
            // released only on the tick that finds the connection lost.
            if (m_bDriverWasConnected)
                ReleaseTransmitter();
        }
        m_bDriverWasConnected = connected;
    }
    UpdateClocks();
    if (sat.memory->IsRadioMemVisible())
        sat.memory->BlinkMemoryMode();
    if (sat.ptt->IsTx()) {
        sat.ptt->TickTxTime();
        sat.ptt->BlinkTxButton();
    }
    if (s.m_nAudioRecorder)
        sat.audio->TimerTick();
}

// Called every second, but does its work only when the local minute has changed: the ticks from
// 10:05:01 to 10:05:59 return early, and the one at 10:06:00 goes on. The run time and the
// schedules rely on this to count each minute once.
void CPanelLifecycle::UpdateClocks()
{
    CPanelState& s = m_ctx.state;
    const std::time_t now = m_pClock->Now();
    const std::tm local = m_pClock->Local(now);
    if (local.tm_min == s.m_nLastMinute)
        return;
    s.m_nLastMinute = local.tm_min;

    const std::tm utc = m_pClock->ProgramUtc(now, s.m_nUtcOffset);
    auto clockText = [&](unsigned label, const std::tm& time) {
        char hm[8];
        std::strftime(hm, sizeof hm, "%H:%M", &time);
        // Gives the label, the time and the date, as in "label --> 14:05  -  date".
        return m_ctx.language.FormatText("%s --> %s  -  %s", m_ctx.language.LoadTranslatedString(label),
                                         std::string(hm), m_ctx.host.FormatDate(time));
    };
    s.SetText(s.m_strLocalClock, clockText(1169, local), IDC_CLOCK_LOCAL);
    s.SetText(s.m_strUtcClock, clockText(1170, utc), IDC_CLOCK_UTC);

    char key[16];
    // Twelve digits from year to minute in the program's UTC; with the closing zero they take 13
    // of the 16 bytes.
    std::strftime(key, sizeof key, "%Y%m%d%H%M", &utc);
    // A schedule acts on the radio: its check takes its turn among the
    // operations (after the start-up, after a running transfer), each minute once.
    Operations().Submit(COperations::Line::Own,
                        [scan = m_ctx.satellites.scan, minute = utc.tm_min, key = std::string(key)] {
                            // The lambda holds its own copies of the minute and the key, as it may
                            // run after this method has returned.
                            scan->CheckDueSkeds(minute, key);
                        });

    // The total is kept in the ini, so it carries on from one run to the next: a stored 59 becomes
    // 60.
    const int minutes = m_ctx.ini.GetInt("CurrentSet", "Vita", 0) + 1;
    m_ctx.ini.WriteInt("CurrentSet", "Vita", minutes);
    m_ctx.host.ShowRunTime(minutes);
}

} // namespace talvoro
