#include "panel/RadioLink.h"

#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/VersionInfo.h"
#include "link/CivFrame.h"
#include "link/FrameListener.h"
#include "link/Serial.h"
#include "link/SerialPort.h"
#include "link/TransmitSwitch.h"
#include "panel/BandPlan.h"
#include "panel/DriverLink.h"
#include "panel/PanelHost.h"
#include "panel/PanelState.h"
#include "panel/RadioModel.h"
#include "platform/Clock.h"
#include "platform/SerialDevice.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <string>

namespace talvoro {

namespace {

constexpr std::uint8_t kRead = 0xFF;
constexpr int kEngineIdleTurns = 5000;
constexpr int kLatencyTurns = 5000;
constexpr int kLatencyReads = 5;
constexpr int kLatencyRerunBelowMs = 105;
constexpr int kLatencyMaxRuns = 5;
constexpr int kMaxDriverAudio = 32768;
constexpr int kWaveFormatBase = 18;   // a wave format block before its extra bytes
constexpr unsigned kStrPortFailed = 1248;   // "The serial port COM:%1 does not work."

// Function switches of command 16: sub-command, button, broadcast code.
struct FunctionSwitch {
    std::uint8_t sub;
    PanelButton button;
    int code;
};

constexpr FunctionSwitch kFunctionSwitches[] = {
    {kCivPreamp, PanelButton::Pre, 24},     {kCivAgc, PanelButton::Agc, 26},
    {kCivNoiseBlanker, PanelButton::Nb, 28}, {kCivNr, PanelButton::Tone, 39},
    {kCivTone, PanelButton::Tone, 39},      {kCivAnf, PanelButton::Tsql, 41},
    {kCivToneSquelch, PanelButton::Tsql, 41}, {kCivCompressor, PanelButton::Comp, 50},
    {kCivVox, PanelButton::Vox, 46},        {kCivBreakIn, PanelButton::BkIn, 48},
};

// The broadcast code of a function switch set with command 16 (0: none).
int FunctionSetCode(std::uint8_t sub)
{
    switch (sub) {
    case kCivPreamp: return 24;
    case kCivAgc: return 26;
    case kCivNoiseBlanker: return 28;
    case kCivTone: return 39;
    case kCivToneSquelch: return 41;
    case kCivVox: return 46;
    case kCivBreakIn: return 48;
    case kCivCompressor: return 50;
    default: return 0;
    }
}

// The reads of ReadFunctionStates, in order, after the attenuator.
constexpr std::uint8_t kFunctionReads[] = {kCivPreamp, kCivAgc, kCivNoiseBlanker, kCivTone,
                                           kCivToneSquelch, kCivVox, kCivBreakIn, kCivCompressor};

enum class TestWait { Idle, Stopped, TimedOut };

} // namespace

bool BuildCommandFrame(std::uint8_t command, std::uint8_t sub, const std::uint8_t* data, std::uint8_t address,
                       std::int64_t shownHz, std::int64_t offsetKHz, CommandFrame& out)
{
    out = CommandFrame{};
    std::uint8_t* f = out.bytes;
    f[0] = kCivPreamble;
    f[1] = kCivPreamble;
    f[2] = address;
    f[3] = kCivController;
    f[4] = command;
    int n = 5;
    auto needs = [&](bool ok) { return ok && data != nullptr; };

    switch (command) {
    case CIV_SET_FREQ:
        if (!needs(true))
            return false;
        f[n++] = sub;
        for (int i = 0; i < 4; ++i)
            f[n++] = data[i];
        out.tag = 1;
        out.broadcasts.emplace_back(0, static_cast<int>(shownHz));
        out.updateFrequency = true;
        break;
    case CIV_SET_MODE:
        if (!needs(true))
            return false;
        f[n++] = sub;
        f[n++] = data[0];
        out.tag = 1;
        out.broadcasts.emplace_back(2, sub + 1);
        out.broadcasts.emplace_back(4, data[0] - 1);
        break;
    case CIV_VFO:
        f[n++] = sub;
        out.tag = 1;
        // A=B and the exchange leave the VFO in use as it is: nothing to tell.
        if (sub == kCivVfoA)
            out.broadcasts.emplace_back(9, 1);
        else if (sub == kCivVfoB)
            out.broadcasts.emplace_back(10, 1);
        break;
    case CIV_MEMORY_MODE:
    case CIV_MEMORY_WRITE:
    case CIV_MEMORY_TO_VFO:
    case CIV_MEMORY_CLEAR:
        out.tag = 1;
        break;
    case CIV_SET_OFFSET:
        if (!needs(true))
            return false;
        f[n++] = sub;
        f[n++] = data[0];
        f[n++] = data[1];
        out.tag = 1;
        out.broadcasts.emplace_back(56, static_cast<int>(offsetKHz));
        break;
    case CIV_SCAN:
    case CIV_STEP:
        f[n++] = sub;
        out.tag = 1;
        break;
    case CIV_SPLIT:
        f[n++] = sub;
        out.tag = 1;
        if (sub == kCivDuplexMinus) {
            out.broadcasts.emplace_back(55, 1);
        } else if (sub == kCivDuplexPlus) {
            out.broadcasts.emplace_back(53, 1);
        } else if (sub == kCivSplitOff || sub == kCivSplitOn) {
            out.broadcasts.emplace_back(6, sub);
        } else if (sub == kCivSimplex) {
            out.broadcasts.emplace_back(53, 0);
            out.broadcasts.emplace_back(55, 0);
        }
        break;
    case CIV_ATTENUATOR:
        if (sub != kRead) {
            f[n++] = sub;
            out.tag = 1;
            out.broadcasts.emplace_back(22, sub == kCivAttOn ? 1 : 0);
        }
        break;
    case CIV_LEVEL:
    case CIV_TRANSCEIVER_ID:
        f[n++] = sub;
        break;
    case CIV_FUNCTION:
        if (!needs(true))
            return false;
        f[n++] = sub;
        if (data[0] != kRead) {
            const std::uint8_t d = data[0];
            f[n++] = d;
            out.tag = 1;
            if (const int code = FunctionSetCode(sub))
                out.broadcasts.emplace_back(code, sub == kCivAgc ? (d == 1 ? 1 : 0) : d);
        }
        break;
    case kCmdVfoMode:
        f[4] = CIV_VFO;
        out.tag = 1;
        break;
    case kCmdSelectChannel:
        if (!needs(true))
            return false;
        f[4] = CIV_MEMORY_MODE;
        f[n++] = sub;
        f[n++] = data[0];
        out.tag = 1;
        break;
    case kCmdRaw:
        if (!needs(sub >= 1 && sub <= kMaxRawBytes))
            return false;
        std::memcpy(f + 4, data, sub);
        n = 4 + sub;
        out.tag = 1;
        break;
    default:   // reads 00 to 04, 0C and every command not listed: no sub-command
        break;
    }
    f[n++] = kCivEnd;
    out.length = n;
    return true;
}

CRadioLink::CRadioLink(PanelContext& context) : m_ctx(context) {}

CRadioLink::~CRadioLink()
{
    ClosePorts();
    CloseLog();
}

bool CRadioLink::HasLink() const
{
    return m_pSerialPort || m_pSerialEx || m_ctx.state.m_bDriverLink;
}

void CRadioLink::Broadcast(int code, int value)
{
    m_ctx.satellites.integration->BroadcastState(code, value);
}

void CRadioLink::Log(const std::string& text)
{
    if (m_bLogging)
        m_logFile.Write(text);
}

void CRadioLink::SendCommand(std::uint8_t command, std::uint8_t sub, const std::uint8_t* data, bool wait)
{
    CPanelState& s = m_ctx.state;
    if (!HasLink())
        return;
    CommandFrame frame;
    if (!BuildCommandFrame(command, sub, data, s.m_nCivAddress, s.GetFrequency(), s.m_editOffset.GetValue(), frame))
        return;
    for (const auto& [code, value] : frame.broadcasts)
        Broadcast(code, value);
    if (frame.updateFrequency)
        m_ctx.satellites.integration->UpdateFrequency(static_cast<double>(s.GetFrequency()));
    if (s.m_bOffLine && !s.m_bLatencyTest)
        return;
    m_gestCommand.QueueCommand(frame.bytes, frame.length, frame.tag);
    if (!wait)
        return;
    int n = 10 * s.m_Delay;
    for (;;) {
        if (s.m_bClosing)
            break;
        m_ctx.host.PumpMessages();
        m_ctx.host.Pause(1);
        --n;
        // A stopped engine sends nothing more: waiting longer changes nothing.
        if (m_gestCommand.IsIdle() || n <= 0 || !m_gestCommand.IsRunning())
            break;
    }
    if (n < 1)
        Log(m_ctx.language.FormatText("Timeout invio comando\r\n"));
}

bool CRadioLink::WaitEngineIdle()
{
    int n = kEngineIdleTurns;
    for (;;) {
        if (m_ctx.state.m_bClosing)
            return false;
        m_ctx.host.PumpMessages();
        m_ctx.host.Pause(1);
        --n;
        if (m_gestCommand.IsIdle())
            return true;
        if (n <= 0 || !m_gestCommand.IsRunning())
            break;
    }
    if (n <= 0)
        Log(m_ctx.language.FormatText("Timeout :%dms\r\n", kEngineIdleTurns));
    return false;
}

bool CRadioLink::OpenPort()
{
    const CPanelState& s = m_ctx.state;
    int rts = s.m_nRts;
    int dtr = s.m_nDtr;
    CatLineModes(s.m_nPort, s.m_nPttPort, s.m_nPttPin, rts, dtr);
    auto device = [&] { return m_newSerialDevice ? m_newSerialDevice() : nullptr; };
    bool ok;
    if (s.m_nPortMode != 0) {
        if (m_pSerialPort)
            return false;
        m_pSerialPort = std::make_unique<CSerialPort>(device());
        ok = m_pSerialPort->InitPort(this, &m_ctx.bridge, s.m_nPort, s.m_nBaud, s.m_cParity, s.m_nDataBits,
                                     s.m_nStopBits, 29, CSerialPort::kWriteBufferSize, rts, dtr) &&
             m_pSerialPort->StartMonitoring();
    } else {
        if (m_pSerialEx)
            return false;
        m_pSerialEx = std::make_unique<CSerialEx>(device());
        ok = m_pSerialEx->OpenPort(this, &m_ctx.bridge, s.m_nPort, s.m_nBaud, s.m_cParity, s.m_nDataBits,
                                   s.m_nStopBits, rts, dtr);
        if (ok) {
            m_pSerialEx->StartListener();
            ok = m_pSerialEx->IsListening();
        }
    }
    if (!ok)
        ClosePorts();
    return ok;
}

void CRadioLink::StopEngine(bool clearQueues)
{
    if (clearQueues)
        m_gestCommand.ClearQueues();
    // The engine may be handing a frame to this thread: it gives up on its
    // stop flag, so the bounded wait always ends; wait until it has.
    while (m_gestCommand.IsRunning()) {
        m_gestCommand.Stop(true);
        if (m_gestCommand.IsRunning())
            m_gestCommand.WaitForExit();
    }
    if (GetSerialFrameListener() == &m_gestCommand)
        SetSerialFrameListener(nullptr);
}

void CRadioLink::ClosePorts()
{
    // Nothing may write to a port that is going away.
    StopEngine(false);
    m_pAuxSerialPort.reset();
    if (m_pAuxSerialEx) {
        m_pAuxSerialEx->StopListener();
        m_pAuxSerialEx->Close();
        m_pAuxSerialEx.reset();
    }
    CloseCatPort();
    if (m_ctx.state.m_bDriverLink) {
        if (m_ctx.driver)
            m_ctx.driver->Stop();
        m_ctx.state.m_bDriverLink = 0;
    }
}

void CRadioLink::CloseCatPort()
{
    m_pSerialPort.reset();
    if (m_pSerialEx) {
        m_pSerialEx->StopListener();
        m_pSerialEx->Close();
        m_pSerialEx.reset();
    }
}

void CRadioLink::ReleaseTransmitter()
{
    PttServices& ptt = *m_ctx.satellites.ptt;
    if (ptt.IsTx() || ptt.IsTxButtonDown())
        ptt.SetPtt(false);
}

void CRadioLink::OpenLog()
{
    CloseLog();
    const CPanelState& s = m_ctx.state;
    if (s.m_strLogPath.empty())
        return;
    // A relative name lives in the program folder, as every other data file.
    std::string path = s.m_strLogPath;
    if (path.front() != '/' && !s.m_strDataFolder.empty())
        path = s.m_strDataFolder + (s.m_strDataFolder.back() == '/' ? "" : "/") + path;
    m_bLogging = m_logFile.Create(path);
    if (m_bLogging)
        WriteLogHeader();
}

void CRadioLink::CloseLog()
{
    m_bLogging = false;
    m_logFile.Close();
}

void CRadioLink::WriteLogHeader()
{
    if (!m_bLogging)
        return;
    const CPanelState& s = m_ctx.state;
    const CLanguageTable& t = m_ctx.language;
    std::string header = t.FormatText("Version : %s\r\n", GetProgramVersionString());
    header += t.FormatText("COM Port : COM%d,%d,%d,%c,%d RTS=%d DTR=%d\r\n", s.m_nPort, s.m_nBaud, s.m_nDataBits,
                           static_cast<int>(s.m_cParity), s.m_nStopBits, s.m_nRts, s.m_nDtr);
    header += t.FormatText("PTT Port : COM%d  PTTPin : %d\r\n", s.m_nPttPort, s.m_nPttPin);
    header += t.FormatText("m_Delay : %dms m_DelayMemory:%dms\r\n", s.m_Delay, s.m_DelayMemory);
    m_logFile.Write(header);
    m_logFile.Write(t.FormatText("Timeout : %dms\r\n", s.m_nTimeout));
}

void CRadioLink::StartEngine()
{
    const CPanelState& s = m_ctx.state;
    EnablePolling(false);
    StopEngine(false);
    m_gestCommand.Configure(this, &m_ctx.bridge, s.m_nPortMode, s.m_nPollPeriod, s.m_Delay, s.m_nCivAddress,
                            m_bLogging ? &m_logFile : nullptr, s.m_bDriverLink != 0);
    if (s.m_bDriverLink && m_ctx.driver) {
        DriverLink* driver = m_ctx.driver;
        m_gestCommand.SetDriverSend([driver](const std::uint8_t* f, int n) { return driver->SendCommand(f, n); });
    }
    void* serial = s.m_nPortMode != 0 ? static_cast<void*>(m_pSerialPort.get())
                                      : static_cast<void*>(static_cast<CSerial*>(m_pSerialEx.get()));
    m_gestCommand.Start(serial);
    if (serial)
        SetSerialFrameListener(&m_gestCommand);
    EnablePolling(true);
}

bool CRadioLink::IsDriverConnected()
{
    if (!m_ctx.state.m_bDriverLink || !m_ctx.driver)
        return true;
    return m_ctx.driver->IsConnected();
}

void CRadioLink::SetOffLine()
{
    m_ctx.state.m_bOffLine = 1;
    m_ctx.state.ShowFrequencyText(kOffLineText);
    m_ctx.panel.ShowSMeter(0);
}

int CRadioLink::MeasureLatency(int /*unused*/)
{
    CPanelState& s = m_ctx.state;
    if (s.m_bDummyDriver)
        return 100;
    s.m_bLatencyTest = 1;
    s.SetText(s.m_strLatency, "", IDC_LATENCY);
    const int fixed = m_ctx.ini.GetInt("Setup", "Latency", 0);
    if (fixed > 0) {
        s.SetText(s.m_strLatency, m_ctx.language.FormatText("%d ms", fixed), IDC_LATENCY);
        s.m_bLatencyTest = 0;
        return fixed;
    }
    const std::uint8_t polling = s.m_bPollingEnabled;
    s.m_bPollingEnabled = 0;
    s.m_bSettingFrequency = 1;
    const bool driverAudio = s.m_bDriverLink && s.m_bDriverAudio && m_ctx.driver;
    if (driverAudio)
        m_ctx.driver->AudioStop();
    m_ctx.host.OpenProgress(m_ctx.language.LoadTranslatedString(1358), 1, kLatencyReads + 1, false, true);

    // A very fast link is measured again, a few times at most.
    int latency = -1;
    for (int run = 0; run < kLatencyMaxRuns; ++run) {
        latency = RunLatencyTest();
        if (latency < 0 || latency >= kLatencyRerunBelowMs)
            break;
    }

    s.m_bLatencyTest = 0;
    if (latency >= 0)
        s.SetText(s.m_strLatency, m_ctx.language.FormatText("%d ms", latency), IDC_LATENCY);
    s.m_bPollingEnabled = polling;
    s.m_bSettingFrequency = 0;
    if (driverAudio)
        m_ctx.driver->AudioStart();
    m_ctx.host.CloseProgress();
    return latency;
}

int CRadioLink::RunLatencyTest()
{
    CPanelState& s = m_ctx.state;
    // Ends on the test's stops, or when the engine is idle; the turns are 1 ms each.
    auto waitIdle = [&]() {
        for (int turn = 0; turn < kLatencyTurns; ++turn) {
            if (s.m_bClosing || m_ctx.host.IsProgressAborted() || s.m_bOffLine || !IsDriverConnected() ||
                !m_gestCommand.IsRunning())
                return TestWait::Stopped;
            m_ctx.host.PumpMessages();
            m_ctx.host.Pause(1);
            if (m_gestCommand.IsIdle())
                return TestWait::Idle;
        }
        return TestWait::TimedOut;
    };

    m_ctx.host.SetProgressPos(1);
    m_ctx.host.WaitWithMessages(1000);
    if (m_gestCommand.IsRunning())
        m_gestCommand.SetTimings(10, 10000);
    TestWait result = waitIdle();
    if (result != TestWait::Idle) {
        if (result == TestWait::TimedOut)
            Log(m_ctx.language.FormatText("Timeout attesa svuotamento buffer nel test di velocit\xE0\r\n"));
        return -1;
    }
    if (m_gestCommand.IsRunning())
        m_gestCommand.SetTimings(1000, 10000);
    const long long start = NowMs();
    for (int i = 0; i < kLatencyReads; ++i) {
        m_ctx.host.SetProgressPos(i + 2);
        SendCommand(CIV_READ_FREQ, 0, nullptr, false);
        result = waitIdle();
        if (result != TestWait::Idle) {
            if (result == TestWait::TimedOut)
                Log(m_ctx.language.FormatText("Timeout invio comando nel test di velocit\xE0\r\n"));
            return -1;
        }
    }
    const int latency = static_cast<int>(NowMs() - start);
    Log(m_ctx.language.FormatText("\r\nTimeout calcolato:%dms\r\n", latency));
    return latency;
}

// Receive path ---------------------------------------------------------------

void CRadioLink::SwapLamps()
{
    CPanelState& s = m_ctx.state;
    s.m_nLampToggle ^= 1;
    s.m_bLampsBoth = false;
    s.Changed(IDC_LAMP_RX);
}

void CRadioLink::BadBuffer()
{
    CPanelState& s = m_ctx.state;
    s.m_bRxError = 1;
    if (!s.m_bOffLine)
        s.ShowFrequency(0);
    s.SetText(s.m_strOtherVfoLine, " ", IDC_OTHER_VFO_LINE);
    s.SetText(s.m_strStatusLine, "Error", IDC_STATUS_LINE);
    Log("RX:Error ");
}

void CRadioLink::OnEngineFrame()
{
    std::uint8_t frame[1024];
    int length = sizeof frame;
    const bool popped = m_gestCommand.PopDataFrame(frame, length);
    SwapLamps();
    if (!popped || length <= kCivPosSource || frame[kCivPosSource] != m_ctx.state.m_nCivAddress)
        return;
    DispatchReply(frame, length);
    if (m_bLogging)
        Log("RX:" + CivHex(frame, length) + "\r\n");
}

void CRadioLink::OnSerialBuffer(const std::vector<std::uint8_t>& bytes)
{
    const int n = static_cast<int>(bytes.size());
    if (n == 0 || n > kCivMaxFrame) {
        BadBuffer();
        return;
    }
    int start = -1;
    for (int i = 0; i + 1 < n; ++i)
        if (bytes[i] == kCivPreamble) {
            if (bytes[i + 1] == kCivPreamble)
                start = i;
            break;
        }
    int end = -1;
    for (int i = 0; i < n; ++i)
        if (bytes[i] == kCivEnd) {
            end = i;
            break;
        }
    const int length = end - start + 1;
    if (start < 0 || end < 0 || length < 3)
        return;
    SwapLamps();
    const std::uint8_t* frame = bytes.data() + start;
    if (length <= kCivPosSource || frame[kCivPosSource] != m_ctx.state.m_nCivAddress)
        return;
    if (m_bLogging)
        Log("RX:" + CivHex(frame, length) + " ");
    m_gestCommand.RouteReceivedFrame(frame, length);
    m_ctx.state.m_bLampsBoth = true;
    m_ctx.state.Changed(IDC_LAMP_RX);
}

void CRadioLink::OnDriverBuffer(const std::uint8_t* bytes, int count)
{
    if (!bytes || count <= 0 || count > kCivMaxFrame) {
        BadBuffer();
        return;
    }
    std::uint8_t frame[kCivMaxFrame] = {};
    std::memcpy(frame, bytes, static_cast<std::size_t>(count));
    m_ctx.state.m_bRxError = 0;
    m_gestCommand.RouteReceivedFrame(frame, count);
}

void CRadioLink::OnDriverAudio(const std::uint8_t* bytes, int size)
{
    if (!bytes || size <= 0 || size > kMaxDriverAudio || m_ctx.state.m_nAudioRecorder == 0)
        return;
    AudioServices& audio = *m_ctx.satellites.audio;
    const std::uint8_t* payload = bytes + 1;
    const int length = size - 1;
    if (bytes[0] == 0) {
        audio.WriteDriverAudio(payload, length);
    } else if (bytes[0] == 1) {
        // A wave format block: its fixed part, then as many extra bytes as it says.
        if (length < kWaveFormatBase || kWaveFormatBase + (payload[16] | payload[17] << 8) > length)
            return;
        if (!audio.IsEngineInitialized()) {
            if (const int status = audio.InitEngine()) {
                m_ctx.prompter.messageBox(m_ctx.language.FormatId(1259, status), MB_OK | MB_ICONERROR, 0);
                return;
            }
        }
        audio.SetFormat(std::vector<std::uint8_t>(payload, payload + length));
    }
}

void CRadioLink::OnSerialError(int error, int port)
{
    if (IsPortGoneError(error) && port == m_ctx.state.m_nPort && (m_pSerialPort || m_pSerialEx)) {
        OnPortGone(port);
        return;
    }
    // A transmitter keyed on the failing port is released first.
    m_ctx.satellites.ptt->OnSerialError(error, port);
    if (m_ctx.state.m_bExiting)
        return;
    // A port that keeps failing reports every attempt: one read waiting is enough.
    if (m_gestCommand.Commands().GetCount() == 0)
        SendCommand(CIV_READ_FREQ, 0, nullptr, false);
}

void CRadioLink::OnPortGone(int port)
{
    StopEngine(false);
    // Closed before the release: a CAT line that keys the transmitter drops
    // with its port, and the release finds nothing left to fail.
    CloseCatPort();
    ReleaseTransmitter();
    const CPanelState& s = m_ctx.state;
    if (s.m_bClosing || s.m_bExiting)
        return;
    SetOffLine();
    m_ctx.prompter.messageBox(m_ctx.language.FormatString1(kStrPortFailed, std::to_string(port)), MB_OK, 0);
}

void CRadioLink::SetFunction(PanelButton button, int code, bool on)
{
    m_ctx.state.SetState(button, on);
    Broadcast(code, on ? 1 : 0);
}

void CRadioLink::DispatchReply(const std::uint8_t* f, int n)
{
    CPanelState& s = m_ctx.state;
    IntegrationServices& integration = *m_ctx.satellites.integration;
    if (!f || n <= kCivPosCommand)
        return;
    switch (f[kCivPosCommand]) {
    case CIV_FREQ_BROADCAST:
    case CIV_READ_FREQ: {
        // Off line, a late answer is not a live reading: "OFF LINE" stays.
        if (n < 11 || s.m_bInitialising || s.m_bLatencyTest || s.m_bTuningStep || s.m_bOffLine)
            return;
        if (f[kCivPosCommand] == CIV_READ_FREQ && f[5] == 0xFF) {
            s.ShowFrequency(0);
            s.ShowFrequencyText(" ");
            s.m_bRxError = 1;
            return;
        }
        const std::int64_t v = BcdToInt(f, 11);
        if (v < 0)
            return;
        s.m_nRxFrequency = v;
        if (v == s.GetFrequency() && !s.m_editFrequency.empty)
            return;
        if (v == 0) {
            s.ShowFrequencyText(" ");
            s.m_bRxError = 1;
            return;
        }
        s.m_bRxError = 0;
        s.ShowFrequency(v);
        Broadcast(0, static_cast<int>(v));
        integration.UpdateFrequency(static_cast<double>(v));
        m_ctx.panel.UpdateBandDisplay();
        break;
    }
    case CIV_MODE_BROADCAST:
    case CIV_READ_MODE: {
        if (n < 8)
            return;
        const int mode = f[n - 3];
        if (mode >= kCivModeCount)
            return;
        if (mode != s.m_nMode || s.m_strModeText.empty()) {
            s.m_nMode = static_cast<std::uint8_t>(mode);
            s.SetText(s.m_strModeText, s.m_arrModeNames[mode], IDC_MODE);
            integration.UpdateMode(s.m_strModeText);
            Broadcast(2, mode + 1);
            if (mode == 5) {
                m_ctx.panel.RestoreDuplexButtons();
            } else {
                s.SetState(PanelButton::DupPlus, false);
                s.SetState(PanelButton::DupMinus, false);
                Broadcast(53, 0);
                Broadcast(55, 0);
            }
        }
        SetFunction(PanelButton::Filter, 4, f[n - 2] != kCivFilterNormal);
        m_ctx.panel.UpdateStatusLine();
        m_ctx.panel.UpdateBandDisplay();
        break;
    }
    case CIV_READ_BAND_EDGES: {
        std::int64_t lower = 0, upper = 0;
        if (s.m_bLatencyTest || n != 17 || !DecodeBandEdges(f, n, lower, upper))
            return;
        if (lower < 0 || upper <= lower || upper > INT32_MAX)
            return;
        s.m_nLowerLimit = static_cast<int>(lower);
        s.m_nUpperLimit = static_cast<int>(upper);
        s.Changed(IDC_RANGE);
        m_ctx.ini.WriteInt("Setup", "LimiteInferiore", s.m_nLowerLimit);
        m_ctx.ini.WriteInt("Setup", "LimiteSuperiore", s.m_nUpperLimit);
        m_ctx.panel.ConfigureForModel();
        break;
    }
    case CIV_READ_OFFSET: {
        if (n < 9)
            return;
        const std::int64_t v = BcdToInt(f, 9);
        if (v <= 0)
            return;
        s.ShowOffset(v / 10);
        Broadcast(56, static_cast<int>(v / 10));
        break;
    }
    case CIV_ATTENUATOR:
        if (n < 7)
            return;
        if (f[5] == kCivAttOff)
            SetFunction(PanelButton::Att, 22, false);
        else if (f[5] == kCivAttOn)
            SetFunction(PanelButton::Att, 22, true);
        break;
    case CIV_LEVEL:
        if (n >= 8 && f[5] == kCivSquelchStatus) {
            if (f[6] == 0x00) {
                s.m_bSquelchClosed = 1;
                s.ShowControl(IDC_SQL_LAMP, true);
                m_ctx.satellites.audio->OnSquelchClosed();
                Broadcast(21, 1);
            } else if (f[6] == 0x01) {
                s.m_bSquelchClosed = 0;
                s.ShowControl(IDC_SQL_LAMP, false);
                m_ctx.satellites.audio->OnSquelchOpen();
                Broadcast(21, 0);
            }
        } else if (n >= 9 && f[5] == kCivSMeter) {
            const int level = DecodeSMeter(f, n);
            if (level < 0 || s.m_bOffLine)
                return;
            s.m_nSMeter = (level - s.m_nSMeterFloor) / std::max(1, s.m_nSMeterDivisor);
            Broadcast(20, s.m_nSMeter);
            m_ctx.panel.ShowSMeter(s.m_nSMeter);
        }
        break;
    case CIV_FUNCTION: {
        if (n < 8)
            return;
        const std::uint8_t state = f[6];
        for (const FunctionSwitch& sw : kFunctionSwitches) {
            if (sw.sub != f[5])
                continue;
            const std::uint8_t off = sw.sub == kCivAgc ? 0x02 : 0x00;
            if (state == 0x01)
                SetFunction(sw.button, sw.code, true);
            else if (state == off)
                SetFunction(sw.button, sw.code, false);
            break;
        }
        break;
    }
    case CIV_TRANSCEIVER_ID:
        if (n < 8)
            return;
        s.m_bExtensions = f[6] == kRadioModels[kIc706Mk2G].address ? 1 : 0;
        break;
    default:
        break;
    }
}

// Polling --------------------------------------------------------------------

void CRadioLink::OnPollTick()
{
    const CPanelState& s = m_ctx.state;
    if (s.m_bInitialising || s.m_bClosing || !s.m_bPollingEnabled)
        return;
    PollStep();
}

void CRadioLink::PollStep()
{
    CPanelState& s = m_ctx.state;
    if (!s.m_bPollingEnabled || s.m_bSettingFrequency)
        return;
    const std::uint8_t read = kRead;
    auto function = [&](std::uint8_t sub) { SendCommand(CIV_FUNCTION, sub, &read, false); };
    const bool g = s.m_bExtensions != 0;
    if (s.m_bSMeterOn && g) {
        if (s.m_nMode == 2 || s.m_nMode == 5 || s.m_nMode == 6)
            SendCommand(CIV_LEVEL, kCivSquelchStatus, nullptr, false);
        SendCommand(CIV_LEVEL, kCivSMeter, nullptr, false);
    }
    if (s.m_nPollSkip > 0) {
        --s.m_nPollSkip;
        return;
    }
    if (!s.GetState(PanelButton::Polling)) {
        if (m_nPollPhase == 1) {
            if (!s.m_bTuningStep)
                SendCommand(CIV_READ_FREQ, 0, nullptr, false);
            m_nPollPhase = 0;
        } else {
            m_nPollPhase = m_nPollPhase > 1 ? 0 : 1;
        }
        return;
    }
    if (!s.m_bTuningStep)
        SendCommand(CIV_READ_FREQ, 0, nullptr, false);
    switch (m_nPollPhase) {
    case 0:
        if (g) {
            SendCommand(CIV_ATTENUATOR, kRead, nullptr, false);
            function(kCivPreamp);
            function(kCivNoiseBlanker);
            function(kCivTone);
        }
        m_nPollPhase = 1;
        break;
    case 1:
        SendCommand(CIV_READ_MODE, 0, nullptr, false);
        SendCommand(CIV_READ_MODE, 0, nullptr, false);
        if (g) {
            function(kCivAgc);
            function(kCivBreakIn);
        }
        m_nPollPhase = 2;
        break;
    case 2:
        if (g) {
            SendCommand(CIV_ATTENUATOR, kRead, nullptr, false);
            function(kCivToneSquelch);
            SendCommand(CIV_READ_OFFSET, 0, nullptr, false);
        }
        m_nPollPhase = 3;
        break;
    case 3:
        if (g) {
            function(kCivVox);
            function(kCivCompressor);
        }
        m_nPollPhase = 4;
        break;
    default:
        m_nPollPhase = 0;
        break;
    }
}

void CRadioLink::ReadFunctionStates(bool wait)
{
    CPanelState& s = m_ctx.state;
    if (!s.m_bExtensions)
        return;
    const std::uint8_t polling = s.m_bPollingEnabled;
    s.m_bSettingFrequency = 1;
    EnablePolling(false);
    const std::uint8_t read = kRead;
    SendCommand(CIV_ATTENUATOR, kRead, nullptr, wait);
    for (std::uint8_t sub : kFunctionReads)
        SendCommand(CIV_FUNCTION, sub, &read, wait);
    SendCommand(CIV_READ_OFFSET, 0, nullptr, wait);
    s.m_bPollingEnabled = polling;
    s.m_bSettingFrequency = 0;
}

void CRadioLink::ReadRadioState(bool wait)
{
    CPanelState& s = m_ctx.state;
    SendCommand(CIV_READ_FREQ, 0, nullptr, wait);
    SendCommand(CIV_READ_MODE, 0, nullptr, wait);
    ReadFunctionStates(wait);
    m_ctx.panel.UpdateStatusLine();
    s.m_bStoreRadioEnabled = s.GetState(PanelButton::VfoA) || s.GetState(PanelButton::VfoB);
    s.Changed(IDC_STORE_RADIO);
    m_ctx.panel.UpdateReverseButton();
}

} // namespace talvoro
