#include "panel/RemoteCommand.h"

#include "panel/ClipboardInput.h"
#include "panel/CustomKeys.h"
#include "panel/FrontPanel.h"
#include "panel/PanelCommands.h"
#include "panel/RemoteCode.h"
#include "panel/SMeterUnits.h"

#include <climits>
#include <cstdlib>

namespace talvoro {

namespace {

constexpr int kFirstChannel = 1;
constexpr int kLastChannel = 99;
constexpr int kFirstPhrase = 1;
constexpr int kLastPhrase = 4;
constexpr int kFilterNarrow = 2;
constexpr int kFilterNormal = 1;
constexpr int kVfoAReply = 1, kVfoBReply = 2, kMemoryModeReply = 4;
constexpr int kCodeKnownBit = 65536;
constexpr int kLastKnownCode = 101;
constexpr int kUnknownCode72 = 72;

// Query codes of the function buttons, and the set codes (the caller's state) with theirs.
struct CodeButton {
    int code;
    PanelButton button;
};
constexpr CodeButton kQueries[] = {
    {kRcAtt, PanelButton::Att},   {kRcPre, PanelButton::Pre},   {kRcAgc, PanelButton::Agc},
    {kRcNb, PanelButton::Nb},     {kRcTone, PanelButton::Tone}, {kRcTsql, PanelButton::Tsql},
    {kRcVox, PanelButton::Vox},   {kRcBreakIn, PanelButton::BkIn}, {kRcComp, PanelButton::Comp},
};
constexpr CodeButton kSwitches[] = {
    {kRcSetAtt, PanelButton::Att},     {kRcSetPre, PanelButton::Pre},         {kRcSetAgc, PanelButton::Agc},
    {kRcSetNb, PanelButton::Nb},       {kRcSetTone, PanelButton::Tone},       {kRcSetTsql, PanelButton::Tsql},
    {kRcSetVox, PanelButton::Vox},     {kRcSetBreakIn, PanelButton::BkIn},    {kRcSetComp, PanelButton::Comp},
    {kRcDupPlus, PanelButton::DupPlus}, {kRcDupMinus, PanelButton::DupMinus},
};

// Codes that send to the radio besides the switches: with no way for a frame
// they do nothing, so no panel shows what the radio never got.
constexpr int kSendingCodes[] = {kRcSetFrequency, kRcSetMode,    kRcSetFilter,    kRcSetSplit,
                                 kRcSelectVfoA,   kRcSelectVfoB, kRcEqualizeVfos, kRcSetOffset,
                                 kRcMemoryMode,   kRcCustomKey,  kRcTuneAndMode};
// The other codes that change something without sending from here.
constexpr int kOtherActingCodes[] = {kRcClose,     kRcSetPtt,        kRcRecord,          kRcPause,   kRcPlay,
                                     kRcOpenAuxPort, kRcCloseAuxPort, kRcSetDtr,          kRcSetRts,  kRcShowSMeter,
                                     kRcShowSql,   kRcSelectChannel, kRcSetPolling,      kRcPhrase};

} // namespace

CRemoteCommand::CRemoteCommand(PanelCommands& panel, const CIni& ini, const Satellites& satellites,
                               RemoteWindow& window)
    : m_panel(panel), m_ini(ini), m_sat(satellites), m_window(window)
{
}

std::int64_t CRemoteCommand::WholeHertz(int value)
{
    return std::llabs(static_cast<long long>(value));
}

int CRemoteCommand::VersionNumber(const std::string& version)
{
    long long n = 0;
    for (char c : version) {
        if (c == '.')
            continue;
        if (c < '0' || c > '9')
            break;
        n = n * 10 + (c - '0');
        if (n > INT_MAX)
            return INT_MAX;   // a number this long saturates
    }
    for (int i = 0; i < 3 && n != 0 && n < 1000; ++i)
        n *= 10;
    return static_cast<int>(n);
}

bool CRemoteCommand::Sends(int code)
{
    for (const CodeButton& w : kSwitches)
        if (code == w.code)
            return true;
    for (int c : kSendingCodes)
        if (code == c)
            return true;
    return false;
}

bool CRemoteCommand::Acts(int code)
{
    if (Sends(code))
        return true;
    for (int c : kOtherActingCodes)
        if (code == c)
            return true;
    return false;
}

int CRemoteCommand::OnRemoteCommand(int code, int value)
{
    if (Sends(code) && !m_window.FramesCanGo())
        return -1;
    const int reply = Run(code, value);
    // A code that acts has done nothing when none of its frames was queued
    // and one was refused; once one went on its way the radio may have
    // carried it out. The close is answered before the program ends,
    // whatever its frames.
    const bool nothingDone = m_window.FramesRefused() && !m_window.FramesQueued();
    return reply == 0 && code != kRcClose && nothingDone ? -1 : reply;
}

int CRemoteCommand::Run(int code, int value)
{
    CPanelState& s = m_panel.State();
    for (const CodeButton& q : kQueries)
        if (code == q.code)
            return Query(q.button);
    for (const CodeButton& w : kSwitches)
        if (code == w.code)
            return PressSwitch(w.button, value != 0, true);
    switch (code) {
    case kRcFrequency: {
        // The frequency shown: 0 while a text ("OFF LINE") stands in its
        // place, -1 for one a reply cannot hold (ten digits typed).
        const std::int64_t hz = s.m_editFrequency.GetValue();
        return hz >= 0 && hz <= INT_MAX ? static_cast<int>(hz) : -1;
    }
    case kRcSetFrequency:
        s.ShowFrequency(WholeHertz(value));
        m_panel.ApplyFrequency();
        return 0;
    case kRcMode:
        return s.m_nMode <= 6 ? s.m_nMode + 1 : -1;
    case kRcSetMode:
        if (value >= 1 && value <= 7)
            m_panel.SetMode(value - 1);
        return 0;
    case kRcFilter:
        return s.GetState(PanelButton::Filter) ? kFilterNarrow : kFilterNormal;
    case kRcSetFilter:
        return PressSwitch(PanelButton::Filter, value >= kFilterNarrow, false);
    case kRcSplit:
        return s.GetState(PanelButton::Split) ? 1 : 0;
    case kRcSetSplit:
        // The opposite first, so the switch-over ends as the value asks.
        s.SetState(PanelButton::Split, value == 0);
        m_panel.ToggleSplit();
        return 0;
    case kRcSelectVfoA:
        m_panel.SelectVfoA();
        return 0;
    case kRcSelectVfoB:
        m_panel.SelectVfoB();
        return 0;
    case kRcEqualizeVfos:
        m_panel.EqualizeVfos();
        return 0;
    case kRcClose:
        m_window.Shutdown();
        return 0;
    case kRcHasPtt:
        return s.m_nPttPort > 0 || s.m_bDriverPtt ? 1 : 0;
    case kRcRecorderEnabled:
        return s.m_nAudioRecorder ? 1 : 0;
    case kRcSetPtt:
        m_sat.ptt->SetPtt(value != 0);
        return 0;
    case kRcRecord:
    case kRcPause:
    case kRcPlay: {
        if (!s.m_nAudioRecorder)
            return -1;
        using B = AudioServices::RecorderButton;
        const B button = code == kRcRecord ? B::Record : code == kRcPause ? B::Pause : B::Play;
        m_sat.audio->PressRecorderButton(button, value != 0);
        return 0;
    }
    case kRcExtensions:
        return s.m_bExtensions ? 1 : 0;
    case kRcSMeter:
        return s.m_bSMeterOn && s.m_bExtensions ? s.m_nSMeter : -1;
    case kRcSquelchClosed:
        return s.m_bSMeterOn && s.m_bExtensions ? (s.m_bSquelchClosed ? 1 : 0) : -1;
    case kRcOffset:
        return s.m_bExtensions ? static_cast<int>(s.m_editOffset.GetValue()) : -1;
    case kRcSetOffset:
        if (!s.m_bExtensions)
            return -1;
        // An offset the radio cannot take is neither shown nor sent.
        if (value >= kMinOffsetKHz && value <= kMaxOffsetKHz) {
            s.ShowOffset(value);
            m_panel.SetDuplexOffset(value);
        }
        return 0;
    case kRcCatPort:
        return s.m_nPort;
    case kRcPttPort:
        return s.m_nPttPort;
    case kRcOpenAuxPort:
        return m_window.OpenAuxPort(value);
    case kRcCloseAuxPort:
        return m_window.CloseAuxPort();
    case kRcSetDtr:
        return m_window.SetAuxDtr(value);
    case kRcSetRts:
        return m_window.SetAuxRts(value);
    case kRcVersion:
        return VersionNumber(m_window.VersionString());
    case kRcRegister:
        // The caller is known to the door it came through (the bus
        // registers its name there); in-process callers need no registration.
        return 0;
    case kRcVfo:
        if (s.GetState(PanelButton::VfoA))
            return kVfoAReply;
        if (s.GetState(PanelButton::VfoB))
            return kVfoBReply;
        return m_sat.memory->IsMemoryModeDown() ? kMemoryModeReply : 0;
    case kRcShowSMeter:
        // What one of the program's own readings could give.
        if (value >= kSMeterUnitsLowest && value <= kSMeterUnitsHighest)
            m_panel.ShowSMeter(value);
        return 0;
    case kRcShowSql:
        s.ShowControl(IDC_SQL_LAMP, value != 0);
        return 0;
    case kRcChannelCount:
    case kRcLastChannel:
        return kLastChannel;
    case kRcReserved94:
        return 1;
    case kRcReserved96:
    case kRcReserved100:
    case kRcReserved101:
        return 0;
    case kRcMemoryMode:
        m_sat.memory->PressMemoryMode();
        return 0;
    case kRcChannel: {
        const int channel = m_sat.memory->SelectedChannel();
        return channel >= kFirstChannel && channel <= kLastChannel ? channel : 0;
    }
    case kRcSelectChannel:
        if (value >= kFirstChannel && value <= kLastChannel)
            m_sat.memory->SelectChannelFromList(value);
        return 0;
    case kRcCodeKnown:
        return (value & 0xFFFF) + (value <= kLastKnownCode && value != kUnknownCode72 ? kCodeKnownBit : 0);
    case kRcPolling:
        return s.GetState(PanelButton::Polling) ? 1 : 0;
    case kRcSetPolling:
        s.SetState(PanelButton::Polling, value != 0);
        return 0;
    case kRcCustomKey:
        return SendCustomKey(value);
    case kRcPhrase:
        if (value >= kFirstPhrase && value <= kLastPhrase)
            m_sat.audio->TransmitPhrase(value);
        return 0;
    case kRcTuneAndMode:
        SetFrequencyFromText(m_panel, value);
        return 0;
    default:
        return -1;
    }
}

int CRemoteCommand::Query(PanelButton button) const
{
    const CPanelState& s = m_panel.State();
    if (!s.m_bExtensions)
        return -1;
    return s.GetState(button) ? 1 : 0;
}

int CRemoteCommand::PressSwitch(PanelButton button, bool lit, bool needsExtensions)
{
    CPanelState& state = m_panel.State();
    if (needsExtensions && !state.m_bExtensions)
        return -1;
    state.SetState(button, lit);
    m_window.PressButton(button);
    return 0;
}

int CRemoteCommand::SendCustomKey(int value)
{
    // Values 0 to 5 press the keys numbered 1 to 6.
    if (value < 0 || value >= kCustomKeyCount)
        return -1;
    CCustomKeys keys;
    keys.Load(m_ini);
    return keys.Send(value + 1, m_panel) == CustomCommandCheck::Ok ? 0 : -1;
}

} // namespace talvoro
