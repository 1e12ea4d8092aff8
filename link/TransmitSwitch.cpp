/*
 * Turns a request to transmit into one raised serial line or one driver call, and undoes that same
 * one on release. SetPtt reads the route afresh, Choose picks a target from it, Key raises it, and
 * m_keyed remembers it, so that Drop works from what was keyed and not from the settings of the
 * moment. The tune and the timed stretch share the host's single timer; m_timed says which of them
 * OnTimer has to end. CTxTime stands apart from this and only counts seconds of transmit time and
 * alternates the button image.
 */
#include "link/TransmitSwitch.h"

#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "link/ComPortMap.h"
#include "link/PttSettings.h"
#include "link/Serial.h"
#include "link/SerialPort.h"
#include "platform/Prompter.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>

namespace talvoro {

namespace {

constexpr unsigned kStrPortFailed = 1248;
constexpr unsigned kStrResetPartial = 152;
constexpr unsigned kStrResetTotal = 153;
constexpr unsigned kStrPttKey = 1307;
constexpr int kModeAm = 3;

// The line on a port object of the link; false when it is missing or fails.
bool SetLine(CSerialPort* port, CSerialEx* ex, bool dtr, bool on)
{
    const int mode = on ? 1 : 0;
    if (port)
        return dtr ? port->SetDtrControl(mode) : port->SetRtsControl(mode);
    // CSerialEx reports success as 0 and CSerialPort as true; both leave here as true for success.
    if (ex)
        return (dtr ? ex->SetDtrControl(mode) : ex->SetRtsControl(mode)) == 0;
    return false;
}

int ClampMs(long long ms)
{
    // The caller multiplies in long long first: a tune of 3,000,000 s gives 3,000,000,000 ms,
    // which is cut to INT_MAX here instead of overflowing an int. Negative times become 0.
    return static_cast<int>(std::clamp<long long>(ms, 0, INT_MAX));
}

} // namespace

void CatLineModes(int port, int pttPort, int pttPin, int& rtsMode, int& dtrMode)
{
    // Pin 1 puts the DTR mode to 0, any other pin the RTS mode, and the other line keeps its
    // setting. A PTT port of 0 means none, so it must not match a CI-V port that is 0 too.
    if (pttPort != 0 && pttPort == port)
        (pttPin == 1 ? dtrMode : rtsMode) = 0;
}

std::string TransmitHost::PortDevice(int port)
{
    return ResolveComPort(port);
}

std::unique_ptr<CSerialPort> TransmitHost::NewSerialPort()
{
    return std::make_unique<CSerialPort>();
}

std::unique_ptr<CSerialEx> TransmitHost::NewSerialEx()
{
    return std::make_unique<CSerialEx>();
}

CTransmitSwitch::CTransmitSwitch(TransmitHost& host, const CLanguageTable& language, Prompter& prompter)
    : m_host(host), m_language(language), m_prompter(prompter)
{
}

CTransmitSwitch::~CTransmitSwitch()
{
    CloseOwnPort();
}

CTransmitSwitch::Target CTransmitSwitch::Choose(const PttRoute& r)
{
    // The driver wins over any PTT port, but only with both flags set; a driver link without
    // driver PTT goes on to the port tests.
    if (r.m_bDriverLink && r.m_bDriverPtt)
        return {Keyed::Driver, 0, false};
    if (r.m_nPttPort == 0)
        return {};
    const bool dtr = r.m_nPttPin == 1;
    if (r.m_nPttPort == r.m_nPort)
        return {Keyed::Link, r.m_nPttPort, dtr};
    // An auxiliary number without a port object falls through to an own port: with PTT port 5,
    // CI-V port 3 and auxiliary port 5 but both pointers null, the result is Own on 5.
    if (r.m_nPttPort == r.m_nAuxPort && (r.m_pAuxSerialPort || r.m_pAuxSerialEx))
        return {Keyed::Aux, r.m_nPttPort, dtr};
    return {Keyed::Own, r.m_nPttPort, dtr};
}

void CTransmitSwitch::Release(bool reportFailure)
{
    m_bTx = false;
    if (m_keyed.kind == Keyed::None)
        return;
    // Drop clears m_keyed, so the port number for the report is taken out before it.
    const int port = m_keyed.port;
    const bool dropped = Drop();
    Show(false);
    if (!dropped && reportFailure)
        ReportFailure(port);
}

void CTransmitSwitch::ReleaseUnreported()
{
    Release(false);
}

void CTransmitSwitch::SetPtt(bool on)
{
    if (!on) {
        Release(true);
        return;
    }
    m_bTx = true;
    const PttRoute route = m_host.GetPttRoute();
    const Target target = Choose(route);
    // With no PTT set the request stays recorded in m_bTx, but this call keys and shows nothing.
    if (target.kind == Keyed::None)
        return;
    if (target.kind == m_keyed.kind && target.port == m_keyed.port && target.dtr == m_keyed.dtr) {
        Show(true);   // already keyed this way
        return;
    }
    // The old key goes before the new one is raised. For an own port this also closes it, so the
    // same device can be opened again for the other pin.
    if (m_keyed.kind != Keyed::None)
        Drop();   // keyed another way before the settings changed
    if (Key(target, route)) {
        m_keyed = target;
        Show(true);
        return;
    }
    m_bTx = false;
    // A click has already set m_bShown through OnTxButton, so the button has to be put back; when
    // nothing was shown there is nothing to undo.
    if (m_bShown)
        Show(false);
    ReportFailure(target.port);
}

bool CTransmitSwitch::Key(const Target& target, const PttRoute& r)
{
    switch (target.kind) {
    case Keyed::Driver:
        // The driver call gives no result, so keying by it counts as done.
        m_host.DrvPTT(true);
        return true;
    case Keyed::Link:
        // Only the object that m_nPortMode selects is passed, because SetLine prefers a
        // CSerialPort whenever it gets one.
        return SetLine(r.m_nPortMode ? r.m_pSerialPort : nullptr, r.m_nPortMode ? nullptr : r.m_pSerialEx,
                       target.dtr, true);
    case Keyed::Aux:
        return SetLine(r.m_pAuxSerialPort, r.m_pAuxSerialEx, target.dtr, true);
    case Keyed::Own:
        return OpenOwnPort(target, r);
    case Keyed::None:
        break;
    }
    return false;
}

bool CTransmitSwitch::OpenOwnPort(const Target& target, const PttRoute& r)
{
    const std::string device = m_host.PortDevice(target.port);
    // Opened with both lines released (Linux raises them at open), then keyed.
    if (r.m_nPortMode) {
        m_pPttSerialPort = m_host.NewSerialPort();
        if (!device.empty()
            && m_pPttSerialPort->InitDevice(nullptr, nullptr, device, target.port, r.m_nBaud, r.m_cParity,
                                            r.m_nDataBits, r.m_nStopBits, 0, 0)
            && SetLine(m_pPttSerialPort.get(), nullptr, target.dtr, true))
            return true;
    } else {
        m_pPttSerialEx = m_host.NewSerialEx();
        if (!device.empty()
            && m_pPttSerialEx->OpenDevice(nullptr, nullptr, device, target.port, r.m_nBaud, r.m_cParity,
                                          r.m_nDataBits, r.m_nStopBits, 0, 0)
            && SetLine(nullptr, m_pPttSerialEx.get(), target.dtr, true))
            return true;
    }
    // Reached when the device name is empty, the open fails or the line cannot be raised. The
    // member must not keep the object, or HoldsOwnPort would still say true.
    CloseOwnPort();
    return false;
}

bool CTransmitSwitch::Drop()
{
    // Copied and cleared first, so that nothing counts as keyed while the host is called below,
    // nor after a line that fails to drop.
    const Target keyed = m_keyed;
    m_keyed = {};
    switch (keyed.kind) {
    case Keyed::Driver:
        m_host.DrvPTT(false);
        return true;
    case Keyed::Own:
        return CloseOwnPort();
    case Keyed::Link:
    case Keyed::Aux: {
        // The port object as it is now; a port closed since has dropped its lines.
        const PttRoute r = m_host.GetPttRoute();
        // Matched by port number and not by kind, so a port that has moved from auxiliary to CI-V
        // since it was keyed is still found and dropped.
        if (keyed.port == r.m_nPort) {
            CSerialPort* port = r.m_nPortMode ? r.m_pSerialPort : nullptr;
            CSerialEx* ex = r.m_nPortMode ? nullptr : r.m_pSerialEx;
            // SetLine gives false for a missing object, so a port already closed is counted as
            // dropped here; otherwise Release would report it as failed.
            return (!port && !ex) || SetLine(port, ex, keyed.dtr, false);
        }
        if (keyed.port == r.m_nAuxPort && (r.m_pAuxSerialPort || r.m_pAuxSerialEx))
            return SetLine(r.m_pAuxSerialPort, r.m_pAuxSerialEx, keyed.dtr, false);
        return true;
    }
    case Keyed::None:
        break;
    }
    return true;
}

bool CTransmitSwitch::CloseOwnPort()
{
    // Both lines were released at open; both are dropped before closing.
    bool dropped = true;
    if (m_pPttSerialPort) {
        if (m_pPttSerialPort->IsOpen()) {
            const bool rts = m_pPttSerialPort->SetRtsControl(0);
            const bool dtr = m_pPttSerialPort->SetDtrControl(0);
            // Both calls are made before their results are joined, so a failing RTS does not keep
            // DTR from being dropped.
            dropped = rts && dtr;
        }
        m_pPttSerialPort.reset();   // closes the port
    }
    if (m_pPttSerialEx) {
        if (m_pPttSerialEx->IsOpen()) {
            const int rts = m_pPttSerialEx->SetRtsControl(0);
            const int dtr = m_pPttSerialEx->SetDtrControl(0);
            dropped = rts == 0 && dtr == 0;
        }
        m_pPttSerialEx->Close();
        m_pPttSerialEx.reset();
    }
    // Still true when there was no own port or it was not open, since no line was left to drop.
    return dropped;
}

void CTransmitSwitch::OnTxButton(bool checked)
{
    m_bShown = checked;   // the click has toggled the button
    SetPtt(checked);
}

void CTransmitSwitch::OnSerialError(int /*error*/, int port)
{
    if (m_keyed.kind == Keyed::None || port <= 0)
        return;
    if (port != m_keyed.port && port != m_host.GetPttRoute().m_nPort)
        return;
    m_bTx = false;
    // The result of Drop is not needed: the port in error is reported below once, whether or not
    // the line went down.
    Drop();
    Show(false);
    ReportFailure(port);
}

void CTransmitSwitch::SetFromRadio(bool transmitting)
{
    const PttRoute r = m_host.GetPttRoute();
    if (r.m_nPttPort == 0 && !(r.m_bDriverLink && r.m_bDriverPtt))
        return;
    // A receive reading while keyed (often the answer to a read sent before
    // the key) leaves the request standing, so the release that follows
    // still drops the key.
    if (!transmitting && m_keyed.kind != Keyed::None)
        return;
    m_bTx = transmitting;
    // The host is told of a change only, so repeated S-meter readings with the same state do not
    // touch the button again.
    if (m_bShown != transmitting) {
        m_bShown = transmitting;
        m_host.ShowRadioTransmitting(transmitting);
    }
}

void CTransmitSwitch::OnTune(bool pressed)
{
    if (!pressed) {
        // The click ends the tune itself: its timer has nothing left to do.
        if (m_timed == Timed::TuneDelay || m_bTuneStretch) {
            m_host.StopTimer();
            m_timed = Timed::None;
            m_nStretch = 0;
            m_atEnd = nullptr;
            m_bTuneStretch = false;
        }
        FinishTune();
        return;
    }
    m_bTuneDown = true;
    // Read before SetMode below selects AM, so that FinishTune has the earlier mode to go back to.
    m_nSavedMode = m_host.GetMode();
    const PttRoute route = m_host.GetPttRoute();
    // With a tune time of 0 this press keys nothing and starts no timer; the button counts as down
    // until its release goes through FinishTune.
    if (route.m_nTuneSec == 0)
        return;
    EndTimedStep();
    m_host.SetMode(kModeAm);
    // Worked out now and kept for OnTimer, 5 s as 5000 ms, so a setting changed during the delay
    // does not alter this tune.
    m_nTuneMs = ClampMs(static_cast<long long>(route.m_nTuneSec) * 1000);
    m_timed = Timed::TuneDelay;
    m_host.StartTimer(ClampMs(route.m_Delay));
}

void CTransmitSwitch::FinishTune()
{
    // The key is dropped before the mode goes back, so the mode command is not sent while this
    // switch still keys. A saved mode outside 1 to 7, such as -1, sends nothing.
    SetPtt(false);
    if (m_nSavedMode >= 1 && m_nSavedMode <= 7)
        m_host.SetMode(m_nSavedMode);
    m_bTuneDown = false;
    m_host.ShowTuneState(false);
}

int CTransmitSwitch::KeyFor(int ms, std::function<void()> atEnd)
{
    // An earlier step ends before the new key is raised; its own release, coming later, would drop
    // the new key.
    EndTimedStep();
    SetPtt(true);
    // A new number for each stretch means that an owner calling EndStretch with the number of an
    // earlier one finds no match and leaves this one running.
    m_nStretch = ++m_nLastStretch;
    if (m_nStretch == 0)
        m_nStretch = m_nLastStretch = 1;
    m_atEnd = std::move(atEnd);
    m_bTuneStretch = false;
    m_timed = Timed::Stretch;
    m_host.StartTimer(std::max(ms, 0));
    return m_nStretch;
}

void CTransmitSwitch::EndStretch(int stretch)
{
    if (!IsStretchRunning(stretch))
        return;
    m_host.StopTimer();
    m_timed = Timed::None;
    m_nStretch = 0;
    m_atEnd = nullptr;
    m_bTuneStretch = false;
    SetPtt(false);
}

void CTransmitSwitch::OnTimer()
{
    if (m_timed == Timed::TuneDelay) {
        // Cleared before KeyFor, whose EndTimedStep would otherwise take the delay as still
        // running and finish the tune instead of letting it key.
        m_timed = Timed::None;
        KeyFor(m_nTuneMs, [this] { FinishTune(); });
        // Set after KeyFor, which clears it. OnTune needs it to know that the running timer
        // belongs to the tune and must stop with the click.
        m_bTuneStretch = true;
    } else {
        EndTimedStep();
    }
}

void CTransmitSwitch::EndTimedStep()
{
    const Timed was = m_timed;
    if (was == Timed::None)
        return;
    // Cleared before any end action runs, so a nested call finds no step to end a second time.
    m_timed = Timed::None;
    m_host.StopTimer();
    if (was == Timed::TuneDelay) {
        FinishTune();
        return;
    }
    // Moved to a local, so the function being run is not destroyed if it starts a stretch that
    // assigns m_atEnd.
    auto atEnd = std::move(m_atEnd);
    m_atEnd = nullptr;
    m_nStretch = 0;
    m_bTuneStretch = false;
    if (atEnd)
        atEnd();
    // A tune's atEnd is FinishTune, which has already released; m_keyed is then empty and this
    // second release drops nothing.
    SetPtt(false);
}

void CTransmitSwitch::Show(bool on)
{
    m_bShown = on;
    m_host.ShowTransmitState(on);
}

void CTransmitSwitch::ReportFailure(int port)
{
    m_prompter.messageBox(m_language.FormatString1(kStrPortFailed, fmt::format("{}", port)), MB_OK, 0);
}

// ---- CTxTime ----

namespace {

void AddSecond(int& hours, int& minutes, int& seconds)
{
    ++seconds;
    // Division carries loaded values above 59 as well: 75 s becomes 76, then 1 minute and 16 s.
    if (seconds >= 60) {
        minutes += seconds / 60;
        seconds %= 60;
    }
    if (minutes >= 60) {
        hours += minutes / 60;
        minutes %= 60;
    }
}

std::string TimeText(int hours, int minutes, int seconds)
{
    return fmt::format("{}:{:02}:{:02}", hours, minutes, seconds);
}

} // namespace

void CTxTime::TickTxTime()
{
    AddSecond(m_nTotalHours, m_nTotalMinutes, m_nTotalSeconds);
    AddSecond(m_nPartialHours, m_nPartialMinutes, m_nPartialSeconds);
}

std::string CTxTime::PartialText() const
{
    return TimeText(m_nPartialHours, m_nPartialMinutes, m_nPartialSeconds);
}

std::string CTxTime::TotalText() const
{
    return TimeText(m_nTotalHours, m_nTotalMinutes, m_nTotalSeconds);
}

void CTxTime::LoadTotal(const CIni& ini)
{
    // A negative stored value would show as "-5"; it counts from 0 instead.
    m_nTotalSeconds = std::max(0, ini.GetInt("TxRx", "TotalTimeS", 0));
    m_nTotalMinutes = std::max(0, ini.GetInt("TxRx", "TotalTimeM", 0));
    m_nTotalHours = std::max(0, ini.GetInt("TxRx", "TotalTimeO", 0));
    m_nPartialHours = m_nPartialMinutes = m_nPartialSeconds = 0;
}

void CTxTime::SaveTotal(CIni& ini) const
{
    // The key names must stay the same as in LoadTotal, or the saved total would not be found at
    // the next load.
    ini.WriteInt("TxRx", "TotalTimeS", m_nTotalSeconds);
    ini.WriteInt("TxRx", "TotalTimeM", m_nTotalMinutes);
    ini.WriteInt("TxRx", "TotalTimeO", m_nTotalHours);
}

void CTxTime::OnResetTimes(const CLanguageTable& language, Prompter& prompter)
{
    if (prompter.messageBox(language.GetString(kStrResetPartial), MB_YESNO | MB_ICONQUESTION, 0) == IDYES)
        m_nPartialHours = m_nPartialMinutes = m_nPartialSeconds = 0;
    if (prompter.messageBox(language.GetString(kStrResetTotal), MB_YESNO | MB_ICONQUESTION, 0) == IDYES)
        m_nTotalHours = m_nTotalMinutes = m_nTotalSeconds = 0;
}

int CTxTime::NextBlinkBitmap()
{
    const int bitmap = m_bBlinkPhase ? kBitmapTxOn : kBitmapTxBlink;
    m_bBlinkPhase = !m_bBlinkPhase;
    return bitmap;
}

std::string PttKeyText(const CLanguageTable& language, int code)
{
    // Only these four codes reach KeyName; code 65, say, gives the single space.
    if (code != 17 && code != 18 && code != 122 && code != 123)
        return " ";
    return language.FormatId(kStrPttKey, CPttSettings::KeyName(code));
}

} // namespace talvoro
