/*
 * Runs the connection to the radio from opening to shutdown: the ports or driver link, the command
 * engine, the receive path and the log. OpenPort creates one of two port classes by the port mode,
 * and StartEngine hands that port to the engine. Incoming buffers are checked and routed to the
 * engine; OnEngineFrame pops frames from it and shows those that the command order lets through.
 * Idle ticks settle a finished operation and then let the poller take a step. The engine works on
 * a plain pointer to the port, so it must be stopped before the port is closed.
 */
#include "panel/RadioLink.h"

#include "core/LanguageTable.h"
#include "core/Operations.h"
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
#include "platform/SerialDevice.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

namespace talvoro {

namespace {

constexpr int kMaxDriverAudio = 32768;
constexpr int kWaveFormatBase = 18;   // a wave format block before its extra bytes
constexpr unsigned kStrPortFailed = 1248;   // "The serial port COM:%1 does not work."
// The states a band row remembers.
constexpr std::uint32_t kBandStates = kCivStateFrequency | kCivStateMode;

} // namespace

CRadioLink::CRadioLink(PanelContext& context)
    : m_sender(context, *this), m_speedTest(context, *this), m_dispatcher(context), m_poller(context, m_sender),
      m_ctx(context)
{
}

CRadioLink::~CRadioLink()
{
    // Closing the ports stops the engine, which may hold a pointer to the log file; the log is
    // closed after that.
    ClosePorts();
    CloseLog();
}

bool CRadioLink::HasLink() const
{
    // A port counts from the moment its object exists. The auxiliary port does not count.
    return m_pSerialPort || m_pSerialEx || m_ctx.state.m_bDriverLink;
}

void CRadioLink::Log(const std::string& text)
{
    if (m_bLogging)
        m_logFile.Write(text);
}

bool CRadioLink::OpenPort()
{
    const CPanelState& s = m_ctx.state;
    // Copies, so that CatLineModes can change the line modes for this opening while the settings
    // keep their values.
    int rts = s.m_nRts;
    int dtr = s.m_nDtr;
    CatLineModes(s.m_nPort, s.m_nPttPort, s.m_nPttPin, rts, dtr);
    auto device = [&] { return m_newSerialDevice ? m_newSerialDevice() : nullptr; };
    bool ok;
    // A nonzero port mode uses CSerialPort, zero uses CSerialEx. If that port already exists the
    // call fails and leaves it open as it is.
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
            // StartListener's success is judged by asking afterwards whether the listener runs.
            m_pSerialEx->StartListener();
            ok = m_pSerialEx->IsListening();
        }
    }
    // Also removes the port object that failed to open; otherwise the next OpenPort would take it
    // for an open port and return false.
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
    // Only this engine's own registration is removed; a listener set by someone else stays.
    if (GetSerialFrameListener() == &m_gestCommand)
        SetSerialFrameListener(nullptr);
}

void CRadioLink::StartEnding()
{
    // A second call must not drop the commands queued since the first one. StartEngine clears the
    // flag again.
    if (m_bEnding)
        return;
    m_bEnding = true;
    m_gestCommand.DropPending(false);
}

void CRadioLink::SendEndingCommands()
{
    using namespace std::chrono;
    const auto start = steady_clock::now();
    // The last frame taken off the queue is on the wire (a fence read after
    // the drop is not one of them).
    const auto allSent = [&] {
        // An empty queue is not enough, since the last frame may still be going out. The minimum
        // time counts from the start of this call, and kEndingSendMs limits the whole wait.
        return m_gestCommand.QueuedCount(FrameKind::Command) == 0 &&
               steady_clock::now() - start >= milliseconds(kEndingAnswerMs);
    };
    m_gestCommand.WaitIdle(
        milliseconds(kEndingSendMs), [this](microseconds max) { return m_ctx.host.WaitForMessage(max); }, allSent,
        m_gestCommand.ClockMs());
}

// Closes whatever is open and may be called with nothing open, as the destructor and a failed
// OpenPort do.
void CRadioLink::ClosePorts()
{
    // Nothing may write to a port that is going away.
    StopEngine(false);
    CloseAuxPort();
    m_ctx.state.m_nAuxPort = 0;
    CloseCatPort();
    if (m_ctx.state.m_bDriverLink) {
        if (m_ctx.driver)
            m_ctx.driver->Stop();
        m_ctx.state.m_bDriverLink = 0;
    }
}

void CRadioLink::CloseAuxPort()
{
    m_pAuxSerialPort.reset();
    if (m_pAuxSerialEx) {
        // The listener is stopped before the port is closed, so that it does not go on reading
        // from a closed port.
        m_pAuxSerialEx->StopListener();
        m_pAuxSerialEx->Close();
        m_pAuxSerialEx.reset();
    }
}

// The engine must be stopped before this call, because StartEngine gave it a raw pointer to the
// port object freed here.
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
    // A pressed transmit button counts too, even when the radio is not transmitting yet.
    if (ptt.IsTx() || ptt.IsTxButtonDown())
        ptt.SetPtt(false);
}

void CRadioLink::OpenLog()
{
    // A log already open is closed first, so a call with an empty path just turns logging off.
    CloseLog();
    const CPanelState& s = m_ctx.state;
    if (s.m_strLogPath.empty())
        return;
    // A relative name lives in the program folder, as every other data file.
    std::string path = s.m_strLogPath;
    // The folder "/data" and the name "civ.log" give "/data/civ.log", and a folder that ends in a
    // slash gets no second one. Without a data folder the name stays relative to the current
    // directory.
    if (path.front() != '/' && !s.m_strDataFolder.empty())
        path = s.m_strDataFolder + (s.m_strDataFolder.back() == '/' ? "" : "/") + path;
    m_bLogging = m_logFile.Create(path);
    if (m_bLogging)
        WriteLogHeader();
}

void CRadioLink::CloseLog()
{
    // Cleared before the file is closed, so that Log writes nothing from here on.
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
    // Polling stays off while the engine is stopped, configured and started, and is turned on
    // again at the end.
    EnablePolling(false);
    StopEngine(false);
    m_bEnding = false;
    // The engine gets the log file only if logging is on at this moment, so the log has to be
    // opened before the engine is started.
    m_gestCommand.Configure(this, &m_ctx.bridge, s.m_nPortMode, s.m_nPollPeriod, s.m_Delay, s.m_nCivAddress,
                            m_bLogging ? &m_logFile : nullptr, s.m_bDriverLink != 0);
    if (s.m_bDriverLink && m_ctx.driver) {
        DriverLink* driver = m_ctx.driver;
        m_gestCommand.SetDriverSend([driver](const std::uint8_t* f, int n) { return driver->SendCommand(f, n); });
    }
    // A void* must be turned back into the type it was made from, so a CSerialEx is first
    // converted to its CSerial base. With a driver link and no port the result is null, and no
    // frame listener is set below.
    void* serial = s.m_nPortMode != 0 ? static_cast<void*>(m_pSerialPort.get())
                                      : static_cast<void*>(static_cast<CSerial*>(m_pSerialEx.get()));
    m_gestCommand.Start(serial);
    if (serial)
        SetSerialFrameListener(&m_gestCommand);
    EnablePolling(true);
}

bool CRadioLink::IsDriverConnected()
{
    // Without a driver link the answer is true, so a caller need not ask first which kind of link
    // is in use.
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
    // While off line the frequency field holds the off-line text, which a zero must not replace.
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
    std::uint64_t stamp = 0;
    const bool popped = m_gestCommand.PopDataFrame(frame, length, &stamp);
    // The lamps change for a frame that is dropped below as well, as a sign that something came
    // in.
    SwapLamps();
    // The length is tested before the source byte is read; frames from another address go no
    // further.
    if (!popped || length <= kCivPosSource || frame[kCivPosSource] != m_ctx.state.m_nCivAddress)
        return;
    // Outcomes are taken first, so that MayShow judges this report by what is now known of the
    // commands sent.
    TakeOutcomes();
    // A report cut short, or one the radio's later word overrides, shows nothing.
    if (IsWellFormedReport(frame, length) && m_commandOrder.MayShow(frame, length, stamp)) {
        DispatchReply(frame, length);
        if (CivStatesReported(frame, length) & kBandStates)
            RememberBand();
    }
    // Reports that were not shown are logged too.
    if (m_bLogging)
        Log("RX:" + CivHex(frame, length) + "\r\n");
}

void CRadioLink::OnEngineIdle()
{
    // This runs at each idle tick with no operation busy, and before the poll step, so the reads
    // an operation left due are asked for ahead of the routine ones.
    if (!Operations().Busy())
        EndOfOperation();
    m_poller.OnPollTick();
}

void CRadioLink::TakeOutcomes()
{
    const std::uint32_t unconfirmed = m_commandOrder.Unconfirmed();
    m_commandOrder.TakeOutcomes();
    // Picks the states that were unconfirmed before the call and no longer are. If frequency and
    // mode were open and just the mode still is, the frequency bit remains and the band is
    // remembered.
    if (unconfirmed & ~m_commandOrder.Unconfirmed() & kBandStates)
        RememberBand();
}

void CRadioLink::RememberBand()
{
    const CPanelState& s = m_ctx.state;
    const std::uint32_t unconfirmed = m_commandOrder.Unconfirmed();
    // Without a confirmed frequency it is not known which band the values belong to, so nothing is
    // stored.
    if (unconfirmed & kCivStateFrequency)
        return;
    // -1 stands for a mode that is not confirmed yet.
    const int mode = unconfirmed & kCivStateMode ? -1 : s.m_nMode;
    m_ctx.bands.Remember(s.GetFrequency(), mode, s.GetState(PanelButton::Filter));
}

void CRadioLink::EndOfOperation()
{
    m_commandOrder.DropUnqueuedMarks();
    TakeOutcomes();
    const CPanelState& s = m_ctx.state;
    // No reads are added while the panel starts or closes, or during a latency test or memory
    // transfer, though the marks and outcomes above are still settled.
    if (!s.m_bInitialising && !s.m_bClosing && !s.m_bLatencyTest && !s.m_bMemoryTransfer)
        m_poller.ReadStates(m_commandOrder.StatesToRead());
}

void CRadioLink::OnSerialBuffer(const std::vector<std::uint8_t>& bytes)
{
    const int n = static_cast<int>(bytes.size());
    if (n == 0 || n > kCivMaxFrame) {
        BadBuffer();
        return;
    }
    int start = -1;
    // Only the first preamble byte is looked at: if the next byte is not a second one, start stays
    // -1 and the buffer is dropped.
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
    // A start at 2 and an end at 8 give 7 bytes. An end byte before the preamble gives less than 3
    // and is dropped by the test below. Bytes after the first end byte are not used.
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
    // Set after SwapLamps, which clears this flag.
    m_ctx.state.m_bLampsBoth = true;
    m_ctx.state.Changed(IDC_LAMP_RX);
}

void CRadioLink::OnDriverBuffer(const std::uint8_t* bytes, int count)
{
    // The size is checked before the copy, as the local frame holds kCivMaxFrame bytes.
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
    // The first byte tells the kind of block, 0 for audio data and 1 for a wave format; other
    // kinds are ignored.
    const std::uint8_t* payload = bytes + 1;
    const int length = size - 1;
    if (bytes[0] == 0) {
        audio.WriteDriverAudio(payload, length);
    } else if (bytes[0] == 1) {
        // A wave format block: its fixed part, then as many extra bytes as it says.
        if (length < kWaveFormatBase || kWaveFormatBase + (payload[16] | payload[17] << 8) > length)
            return;
        if (!audio.IsEngineInitialized()) {
            // A nonzero status means failure: it is reported and the format is not set.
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
    // Once OnPortGone has closed the port, a late report of the same error no longer passes this
    // test, so the message is not repeated.
    if (IsPortGoneError(error) && port == m_ctx.state.m_nPort && (m_pSerialPort || m_pSerialEx)) {
        OnPortGone(port);
        return;
    }
    // A transmitter keyed on the failing port is released first.
    m_ctx.satellites.ptt->OnSerialError(error, port);
    if (m_ctx.state.m_bExiting)
        return;
    // A port that keeps failing reports every attempt: one read waiting is enough.
    if (m_gestCommand.QueuedCount(FrameKind::Command) == 0)
        SendCommand(CIV_READ_FREQ, 0, nullptr, false);
}

void CRadioLink::OnPortGone(int port)
{
    // Released before the port closes, as on every way out (a line of the
    // port that keys is dropped, not left to the hang-up); the port is
    // reported once, below.
    PttServices& ptt = *m_ctx.satellites.ptt;
    if (ptt.IsTx() || ptt.IsTxButtonDown())
        ptt.ReleaseUnreported();
    StopEngine(false);
    // Just the CAT port is closed; the auxiliary port and the driver link stay as they are.
    CloseCatPort();
    const CPanelState& s = m_ctx.state;
    if (s.m_bClosing || s.m_bExiting)
        return;
    // Done before the message box, so the panel already shows the off-line state while the box
    // waits for the user.
    SetOffLine();
    m_ctx.prompter.messageBox(m_ctx.language.FormatString1(kStrPortFailed, std::to_string(port)), MB_OK, 0);
}

} // namespace talvoro
