#pragma once
// The main window's CI-V methods: the frame sender (SendCommand and its
// waits), the link lifecycle (ports, engine, traffic log, speed test), the
// receive path with the reply dispatcher, and polling. Runs on the UI thread;
// the engine and the serial readers reach it through the UI bridge.

#include "link/CivFrame.h"
#include "link/EngineTarget.h"
#include "link/GestCommand.h"
#include "link/SerialOwner.h"
#include "link/TrafficLog.h"
#include "panel/PanelContext.h"
#include "panel/PanelState.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace talvoro {

class CSerialEx;
class CSerialPort;
class SerialDevice;

// A frame SendCommand builds: bytes, length and acknowledge tag, and the
// broadcasts (code, value) it makes before queuing.
struct CommandFrame {
    std::uint8_t bytes[kCivMaxFrame] = {};
    int length = 0;
    std::uint8_t tag = 0;
    std::vector<std::pair<int, int>> broadcasts;
    bool updateFrequency = false;   // the DDE frequency items take the shown frequency
};

// Command argument 46 (VFO mode, sent as 07) and 51 (memory channel, sent as 08).
constexpr std::uint8_t kCmdVfoMode = 0x46;
constexpr std::uint8_t kCmdSelectChannel = 0x51;
constexpr std::uint8_t kCmdRaw = 0xFE;
// A raw command carries at most this many bytes (command byte onward).
constexpr int kMaxRawBytes = kCivMaxFrame - 5;

// Builds the frame of (command, sub-command, data) for the radio at address;
// shownHz and offsetKHz are what the panel shows (for the broadcasts of 05 and
// 0D). False (nothing to send) for a raw command longer than kMaxRawBytes or
// with no data.
bool BuildCommandFrame(std::uint8_t command, std::uint8_t sub, const std::uint8_t* data, std::uint8_t address,
                       std::int64_t shownHz, std::int64_t offsetKHz, CommandFrame& out);

class CRadioLink : public EngineTarget, public SerialOwner {
public:
    explicit CRadioLink(PanelContext& context);
    ~CRadioLink() override;

    // Frame builder and sender.
    void SendCommand(std::uint8_t command, std::uint8_t sub, const std::uint8_t* data, bool wait);
    void EnablePolling(bool on) { m_ctx.state.m_bPollingEnabled = on ? 1 : 0; }
    // Waits for the engine to be idle, up to 5000 turns; false when it was not.
    bool WaitEngineIdle();

    // Link lifecycle.
    bool OpenPort();
    void ClosePorts();
    // Releases the transmitter, whatever keyed it, when it is keyed.
    void ReleaseTransmitter();
    // Creates the traffic log anew when "Setup"/"Log" names one, with its header.
    void OpenLog();
    void CloseLog();
    void WriteLogHeader();
    // Stops the engine (waiting), configures it and starts it on the open link.
    void StartEngine();
    // Stops the engine and waits for its thread; the queues are cleared when asked.
    void StopEngine(bool clearQueues);
    int MeasureLatency(int unused = 1);
    bool IsDriverConnected();
    bool HasLink() const;
    bool IsEngineRunning() const { return m_gestCommand.IsRunning(); }
    // Sets "OFF LINE": the frequency display shows it and the S-meter nothing.
    void SetOffLine();

    // Receive path.
    void OnEngineFrame() override;
    void OnEngineIdle() override { OnPollTick(); }
    void OnSerialBuffer(const std::vector<std::uint8_t>& frame) override;
    void OnSerialError(int error, int port) override;
    void OnDriverBuffer(const std::uint8_t* bytes, int count);
    void OnDriverAudio(const std::uint8_t* bytes, int size);
    void DispatchReply(const std::uint8_t* f, int n);

    // Polling.
    void OnPollTick();
    void PollStep();
    void ReadFunctionStates(bool wait);
    // Reads frequency, mode and every switch; the answers go through the dispatcher.
    void ReadRadioState(bool wait);

    CGestCommand m_gestCommand;
    std::unique_ptr<CSerialPort> m_pSerialPort;
    std::unique_ptr<CSerialEx> m_pSerialEx;
    std::unique_ptr<CSerialPort> m_pAuxSerialPort;
    std::unique_ptr<CSerialEx> m_pAuxSerialEx;
    // Makes the device of the CI-V port; unset: the real serial device.
    std::function<std::unique_ptr<SerialDevice>()> m_newSerialDevice;
    CTrafficLog m_logFile;
    bool m_bLogging = false;
    int m_nPollPhase = 0;

private:
    // One run of the speed test: the latency, or -1 on a stop (closing, Abort,
    // OFF LINE, driver gone, engine not running) or a wait that ran out.
    int RunLatencyTest();
    void CloseCatPort();
    // The CI-V port's device has gone: nothing more is sent to it, the port
    // closes, the transmitter is released, the panel goes "OFF LINE" and the
    // port is reported once. Sync opens it again.
    void OnPortGone(int port);
    void BadBuffer();
    void SwapLamps();
    void Broadcast(int code, int value);
    void SetFunction(PanelButton button, int code, bool on);
    void Log(const std::string& text);

    PanelContext& m_ctx;
    bool m_bSerialErrorPending = false;
};

} // namespace talvoro
