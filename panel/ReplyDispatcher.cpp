/*
 * Turns one frame from the radio into panel state, broadcasts and, for band edges, ini settings.
 * DispatchReply picks the handling by the command byte, and a frame too short for its command
 * leaves the panel as it was. The handlers change CPanelState first and then tell the mini panel
 * and the registered windows through Broadcast, for buttons by way of SetFunction. State, panel,
 * ini and satellites are all reached through the one m_ctx.
 */
#include "panel/ReplyDispatcher.h"

#include "core/Ini.h"
#include "link/CivFrame.h"
#include "panel/PanelContext.h"
#include "panel/PanelHost.h"
#include "panel/RadioModel.h"
#include "panel/RemoteCode.h"
#include "panel/SMeterUnits.h"

#include <algorithm>
#include <climits>

namespace talvoro {

namespace {

// Function switches of command 16: sub-command, button, broadcast code.
struct FunctionSwitch {
    std::uint8_t sub;
    PanelButton button;
    RemoteCode code;
};

// NR and ANF are the IC-718's switches in the places of Tone and TSQL.
constexpr FunctionSwitch kFunctionSwitches[] = {
    {kCivPreamp, PanelButton::Pre, kRcPre},          {kCivAgc, PanelButton::Agc, kRcAgc},
    {kCivNoiseBlanker, PanelButton::Nb, kRcNb},      {kCivNr, PanelButton::Tone, kRcTone},
    {kCivTone, PanelButton::Tone, kRcTone},          {kCivAnf, PanelButton::Tsql, kRcTsql},
    {kCivToneSquelch, PanelButton::Tsql, kRcTsql},   {kCivCompressor, PanelButton::Comp, kRcComp},
    {kCivVox, PanelButton::Vox, kRcVox},             {kCivBreakIn, PanelButton::BkIn, kRcBreakIn},
};

// The whole frequency reply: FE FE E0 address command, five BCD bytes, FD.
constexpr int kFrequencyReplyLength = 11;
// Five bytes up to the command, three BCD bytes and FD: 5 + 3 + 1 = 9.
constexpr int kOffsetReplyLength = 9;
// Five bytes up to the command, 11 of data and FD: 5 + 11 + 1 = 17.
constexpr int kBandEdgesReplyLength = 17;
constexpr std::uint8_t kReadFailed = 0xFF;   // first data byte of a frequency the radio cannot give

} // namespace

// The integration pointer needs no null check, as Satellites starts it at a no-op object. The
// result is dropped: the panel does not depend on a listener.
void CReplyDispatcher::Broadcast(int code, int value)
{
    m_ctx.satellites.integration->BroadcastState(code, value);
}

// The state goes first, so a window that reads the panel while handling the broadcast finds the
// new setting.
void CReplyDispatcher::SetFunction(PanelButton button, int code, bool on)
{
    m_ctx.state.SetState(button, on);
    Broadcast(code, on ? 1 : 0);
}

void CReplyDispatcher::DispatchReply(const std::uint8_t* f, int n)
{
    CPanelState& s = m_ctx.state;
    // Ensures only that the command byte can be read; the data bytes need the length tests further
    // on.
    if (!f || n <= kCivPosCommand)
        return;
    switch (f[kCivPosCommand]) {
    case CIV_FREQ_BROADCAST:
    case CIV_READ_FREQ:
        OnFrequency(f, n);
        break;
    case CIV_MODE_BROADCAST:
    case CIV_READ_MODE:
        OnMode(f, n);
        break;
    case CIV_READ_BAND_EDGES:
        OnBandEdges(f, n);
        break;
    case CIV_READ_OFFSET: {
        if (n < kOffsetReplyLength)
            return;
        const std::int64_t v = BcdToInt(f, kOffsetReplyLength);
        // Zero is dropped like a negative result, so the last offset shown stays.
        if (v <= 0)
            return;
        // The last decimal digit is cut off: 6000 is shown and broadcast as 600.
        s.ShowOffset(v / 10);
        Broadcast(kRcOffset, static_cast<int>(v / 10));
        break;
    }
    case CIV_ATTENUATOR:
        if (n < 7)
            return;
        // Any other value changes neither the button nor the listeners.
        if (f[5] == kCivAttOff)
            SetFunction(PanelButton::Att, kRcAtt, false);
        else if (f[5] == kCivAttOn)
            SetFunction(PanelButton::Att, kRcAtt, true);
        break;
    case CIV_LEVEL:
        OnLevel(f, n);
        break;
    case CIV_FUNCTION:
        OnFunction(f, n);
        break;
    case CIV_TRANSCEIVER_ID:
        if (n < 8)
            return;
        s.m_bExtensions = f[6] == kRadioModels[kIc706Mk2G].address ? 1 : 0;
        break;
    default:
        break;
    }
}

void CReplyDispatcher::OnFrequency(const std::uint8_t* f, int n)
{
    CPanelState& s = m_ctx.state;
    // Off line, a late answer is not a live reading: "OFF LINE" stays.
    if (n < kFrequencyReplyLength || s.m_bInitialising || s.m_bLatencyTest || s.m_bTuningStep || s.m_bOffLine)
        return;
    // Only the answer to a read is tested for FF, and m_nRxFrequency keeps its last value here.
    if (f[kCivPosCommand] == CIV_READ_FREQ && f[5] == kReadFailed) {
        // No frequency: the blank stands before the last one shown.
        s.ShowFrequencyText(" ");
        s.m_bRxError = 1;
        return;
    }
    const std::int64_t v = BcdToInt(f, kFrequencyReplyLength);
    if (v < 0)
        return;
    // Stored ahead of the early return below, so it follows repeated and zero readings too.
    s.m_nRxFrequency = v;
    // The same frequency changes nothing, unless a text stands in its place.
    if (v == s.GetFrequency() && !s.m_editFrequency.empty && !s.m_editFrequency.HasText())
        return;
    // Zero counts as no reading: the listeners and the band display are not told.
    if (v == 0) {
        s.ShowFrequencyText(" ");
        s.m_bRxError = 1;
        return;
    }
    s.m_bRxError = 0;
    s.ShowFrequency(v);
    Broadcast(kRcFrequency, static_cast<int>(v));
    m_ctx.satellites.integration->UpdateFrequency(static_cast<double>(v));
    m_ctx.panel.UpdateBandDisplay();
}

void CReplyDispatcher::OnMode(const std::uint8_t* f, int n)
{
    CPanelState& s = m_ctx.state;
    if (n < 8)
        return;
    // Mode and filter are counted back from FD: with n = 8 they are f[5] and f[6].
    const int mode = f[n - 3];
    // An unknown mode drops the whole frame, its filter byte included.
    if (mode >= kCivModeCount)
        return;
    // Compared with what the panel shows: a caption set apart is put right too.
    if (!s.ShowsMode(static_cast<std::uint8_t>(mode))) {
        s.ShowMode(static_cast<std::uint8_t>(mode));
        m_ctx.satellites.integration->UpdateMode(s.m_strModeText);
        // Listeners get the mode counted from 1: mode 0 goes out as 1.
        Broadcast(kRcMode, mode + 1);
        // Runs only when the mode shown changes, so a repeated FM reply leaves the duplex buttons
        // alone.
        if (mode == kCivModeFm) {
            m_ctx.panel.RestoreDuplexButtons();
        } else {
            s.SetState(PanelButton::DupPlus, false);
            s.SetState(PanelButton::DupMinus, false);
            Broadcast(kRcDupPlus, 0);
            Broadcast(kRcDupMinus, 0);
        }
    }
    // Outside the mode test, because the filter can change while the mode stays.
    SetFunction(PanelButton::Filter, kRcFilter, f[n - 2] != kCivFilterNormal);
    m_ctx.panel.UpdateStatusLine();
    m_ctx.panel.UpdateBandDisplay();
}

void CReplyDispatcher::OnBandEdges(const std::uint8_t* f, int n)
{
    CPanelState& s = m_ctx.state;
    std::int64_t lower = 0, upper = 0;
    if (s.m_bLatencyTest || n != kBandEdgesReplyLength || !DecodeBandEdges(f, n, lower, upper))
        return;
    // Testing upper alone covers both casts to int, since lower is smaller and not negative. The
    // stored limits therefore keep lower < upper.
    if (lower < 0 || upper <= lower || upper > INT32_MAX)
        return;
    s.m_nLowerLimit = static_cast<int>(lower);
    s.m_nUpperLimit = static_cast<int>(upper);
    s.Changed(IDC_RANGE);
    m_ctx.ini.WriteInt("Setup", "LimiteInferiore", s.m_nLowerLimit);
    m_ctx.ini.WriteInt("Setup", "LimiteSuperiore", s.m_nUpperLimit);
    // Comes last, so that state and ini already hold the new limits when the panel configures
    // itself.
    m_ctx.panel.ConfigureForModel();
}

void CReplyDispatcher::OnLevel(const std::uint8_t* f, int n)
{
    CPanelState& s = m_ctx.state;
    if (n >= 8 && f[5] == kCivSquelchStatus) {
        // Every reply is passed on, not only a change: the polling repeats it.
        if (f[6] == 0x00) {
            s.m_bSquelchClosed = 1;
            s.ShowControl(IDC_SQL_LAMP, true);
            m_ctx.satellites.audio->OnSquelchClosed();
            Broadcast(kRcSquelchClosed, 1);
        } else if (f[6] == 0x01) {
            s.m_bSquelchClosed = 0;
            s.ShowControl(IDC_SQL_LAMP, false);
            m_ctx.satellites.audio->OnSquelchOpen();
            Broadcast(kRcSquelchClosed, 0);
        }
    } else if (n >= 9 && f[5] == kCivSMeter) {
        const int level = DecodeSMeter(f, n);
        // A negative level, or being off line, keeps the last reading.
        if (level < 0 || s.m_bOffLine)
            return;
        // With a floor of 38 and a divisor of 10, level 120 gives (120 - 38) / 10 = 8, and level
        // 30 gives 0.
        s.m_nSMeter = SMeterUnits(level, s.m_nSMeterFloor, s.m_nSMeterDivisor);
        Broadcast(kRcSMeter, s.m_nSMeter);
        m_ctx.panel.ShowSMeter(s.m_nSMeter);
    }
}

void CReplyDispatcher::OnFunction(const std::uint8_t* f, int n)
{
    if (n < 8)
        return;
    const std::uint8_t state = f[6];
    for (const FunctionSwitch& sw : kFunctionSwitches) {
        if (sw.sub != f[5])
            continue;
        const std::uint8_t off = sw.sub == kCivAgc ? 0x02 : 0x00;   // AGC: 01 fast, 02 slow
        // AGC 02 releases its button and AGC 00 is ignored; for the other switches it is the
        // reverse.
        if (state != 0x01 && state != off)
            break;
        SetFunction(sw.button, sw.code, state == 0x01);
        // Set only after a valid state. NR and Tone share a button and so one flag, as do ANF and
        // TSQL.
        m_functionStatesReceived.set(static_cast<std::size_t>(sw.button));
        break;
    }
}

} // namespace talvoro
