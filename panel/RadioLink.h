#pragma once
// The radio link's life: the CAT and auxiliary ports or the driver link, the
// command engine, the traffic log, and the receive path that hands the
// radio's frames to the reply dispatcher. It owns the link's other jobs (the
// frame sender, the speed test, the dispatcher and the poller) and gives
// their operations under the main window's names. Runs on the UI thread; the
// engine and the serial readers reach it through the UI bridge.

#include "link/EngineTarget.h"
#include "link/GestCommand.h"
#include "link/SerialOwner.h"
#include "link/TrafficLog.h"
#include "panel/CommandOrder.h"
#include "panel/FrameSender.h"
#include "panel/PanelContext.h"
#include "panel/PanelState.h"
#include "panel/Poller.h"
#include "panel/ReplyDispatcher.h"
#include "panel/SpeedTest.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace talvoro {

class CSerialEx;
class CSerialPort;
class SerialDevice;

class CRadioLink : public EngineTarget, public SerialOwner {
public:
    explicit CRadioLink(PanelContext& context);
    ~CRadioLink() override;

    // The frame sender; false when nothing could be sent, with wait when the
    // radio did not answer.
    bool SendCommand(std::uint8_t command, std::uint8_t sub, const std::uint8_t* data, bool wait)
    {
        return m_sender.SendCommand(command, sub, data, wait);
    }
    bool WaitEngineIdle() { return m_sender.WaitEngineIdle(); }
    void EnablePolling(bool on) { m_ctx.state.m_bPollingEnabled = on ? 1 : 0; }

    // The link's life.
    bool OpenPort();
    void ClosePorts();
    // Closes the auxiliary port of the remote commands, when one is open.
    void CloseAuxPort();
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
    // The end of the link's use (shutdown, configuration run, closing
    // signal), once until the engine starts again: the engine's queues are
    // cleared and the frame in flight is sent no more, so the end never waits
    // on the radio; what the end queues after it goes out.
    void StartEnding();
    // Then what the end itself queued (a tune's mode put back) goes out: runs
    // the window's messages until the engine has taken its answers, or has
    // sent it and kEndingAnswerMs have passed, at most kEndingSendMs, a close
    // of the program notwithstanding.
    static constexpr int kEndingAnswerMs = 250;
    static constexpr int kEndingSendMs = 1000;
    void SendEndingCommands();
    int MeasureLatency(int /*unused*/ = 1) { return m_speedTest.MeasureLatency(); }
    bool IsDriverConnected();
    bool HasLink() const;
    bool IsEngineRunning() const { return m_gestCommand.IsRunning(); }
    // Sets "OFF LINE": the frequency display shows it and the S-meter nothing.
    void SetOffLine();
    // Writes text to the traffic log when the log is on.
    void Log(const std::string& text);

    // Receive path.
    void OnEngineFrame() override;
    // An idle tick of the engine while no operation holds the radio ends
    // the one before (what never acted, too: a setting shown off line).
    void OnEngineIdle() override;
    void OnSerialBuffer(const std::vector<std::uint8_t>& frame) override;
    void OnSerialError(int error, int port) override;
    void OnDriverBuffer(const std::uint8_t* bytes, int count);
    void OnDriverAudio(const std::uint8_t* bytes, int size);
    void DispatchReply(const std::uint8_t* f, int n) { m_dispatcher.DispatchReply(f, n); }
    void ClearFunctionStateFlags() { m_dispatcher.ClearFunctionStateFlags(); }

    // The end of an operation, for the panel: the marks of settings never
    // queued end, and the states the panel does not know to be the radio's
    // word are read again (not while the panel starts or closes, nor during
    // a memory transfer, which reads what it needs).
    void EndOfOperation();
    // Takes what the engine did with the settings queued; the band row
    // follows a frequency and mode that became the radio's word.
    void TakeOutcomes();

    // The poller.
    void PollStep() { m_poller.PollStep(); }
    void ReadFunctionStates(bool wait) { m_poller.ReadFunctionStates(wait); }
    void ReadRadioState(bool wait) { m_poller.ReadRadioState(wait); }

    CGestCommand m_gestCommand;
    EngineRecords m_engineRecords{m_gestCommand};
    // Which of the radio's reports the panel shows.
    CCommandOrder m_commandOrder{m_engineRecords};
    bool m_bEnding = false;
    std::unique_ptr<CSerialPort> m_pSerialPort;
    std::unique_ptr<CSerialEx> m_pSerialEx;
    std::unique_ptr<CSerialPort> m_pAuxSerialPort;
    std::unique_ptr<CSerialEx> m_pAuxSerialEx;
    // Makes the device of the CI-V port; unset: the real serial device.
    std::function<std::unique_ptr<SerialDevice>()> m_newSerialDevice;
    CTrafficLog m_logFile;
    bool m_bLogging = false;

    CFrameSender m_sender;
    CSpeedTest m_speedTest;
    CReplyDispatcher m_dispatcher;
    CPoller m_poller;

private:
    void CloseCatPort();
    // The CI-V port's device has gone: nothing more is sent to it, the port
    // closes, the transmitter is released, the panel goes "OFF LINE" and the
    // port is reported once. Sync opens it again.
    void OnPortGone(int port);
    void BadBuffer();
    void SwapLamps();
    // The band row of the shown frequency remembers it, and the mode and
    // filter shown, as far as they are the radio's word.
    void RememberBand();

    PanelContext& m_ctx;
};

} // namespace talvoro
