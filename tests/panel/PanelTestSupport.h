#pragma once
// Helpers of the main-window logic tests: a "UI thread" loop that waits can
// pump, recording fakes of the window and its satellites, a driver library
// backed by the simulated radio, and a rig that wires them to the real panel
// logic on a private ini file and profile.

#include "common/TempFolder.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/Profile.h"
#include "panel/BandPlan.h"
#include "panel/DriverLink.h"
#include "panel/PanelContext.h"
#include "panel/PanelHost.h"
#include "panel/PanelLifecycle.h"
#include "panel/PanelState.h"
#include "panel/RadioLink.h"
#include "platform/ScriptedPrompter.h"
#include "platform/UiBridge.h"
#include "tools/SimRadio.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace talvoro::test {

using Bytes = std::vector<std::uint8_t>;

// Polls pred until it holds or the (generous) deadline passes.
bool WaitFor(const std::function<bool()>& pred, std::chrono::milliseconds timeout = std::chrono::seconds(30));

// The UI thread of a test: runs queued calls in order; code running on it can
// pump the queue, as the program's message-pumping waits do.
class LoopBridge : public UiBridge {
public:
    LoopBridge();
    ~LoopBridge() override;
    bool callBlocking(const std::function<void()>& fn, const std::atomic<bool>& stopFlag) override;
    void post(std::function<void()> fn) override;
    // Runs fn on the loop thread and waits for it.
    void Run(const std::function<void()>& fn);
    // On the loop thread: runs the calls queued so far.
    void Pump();
    // On the loop thread: with no call queued, waits up to max for one; then pumps.
    void WaitAndPump(std::chrono::microseconds max);

private:
    void Loop();
    bool RunOne(std::unique_lock<std::mutex>& lock);
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::function<void()>> m_queue;
    bool m_quit = false;
    std::thread m_thread;
};

// One list of calls shared by every fake, so tests can check their order.
struct CallLog {
    std::vector<std::string> calls;
    void Add(std::string call) { calls.push_back(std::move(call)); }
    // Index of the first call equal to name at or after from, or -1.
    int IndexOf(const std::string& name, int from = 0) const;
    int Count(const std::string& name) const;
};

class RecordingHost : public PanelHost {
public:
    RecordingHost(CallLog& log, LoopBridge& bridge) : m_log(log), m_bridge(bridge) {}
    void PumpMessages() override { m_bridge.Pump(); }
    bool WaitWithMessages(int ms) override;
    void Pause(int ms) override;
    std::chrono::microseconds WaitForMessage(std::chrono::microseconds max) override;
    long long ClockMs() const override { return clock ? clock() : PanelHost::ClockMs(); }
    void AbortWaits() override { m_log.Add("AbortWaits"); }
    bool ProgramEnding() const override { return ending; }
    void OpenProgress(const std::string& text, int, int upper, bool, bool) override
    {
        m_log.Add("OpenProgress " + text + " " + std::to_string(upper));
    }
    void SetProgressPos(int pos) override;
    bool IsProgressAborted() const override { return abortProgress; }
    void CloseProgress() override { m_log.Add("CloseProgress"); }
    int RunNoPortDialog(int port) override;
    void RunSetupDialog() override;
    bool RestartProgram() override { m_log.Add("RestartProgram"); return restartWorks; }
    unsigned StartTimer() override { m_log.Add("StartTimer"); return 1; }
    void KillTimer() override { m_log.Add("KillTimer"); }
    void EndDialog() override { m_log.Add("EndDialog"); }
    void HideSatelliteWindows() override { m_log.Add("HideSatelliteWindows"); }
    void CloseSatelliteWindows() override { m_log.Add("CloseSatelliteWindows"); }
    void LeaveClipboardChain() override { m_log.Add("LeaveClipboardChain"); }
    void SaveWindowRect() override { m_log.Add("SaveWindowRect"); }
    void ShowRunTime(int minutes) override { runTime = minutes; }
    std::string FormatDate(const std::tm& t) const override;

    int noPortAnswer = 3;
    std::vector<int> noPortPorts;
    std::function<void()> onSetup;   // what the configuration dialog does
    std::function<void()> onProgress;   // runs at each progress position
    std::vector<int> progress;
    bool abortProgress = false;
    int maxWaitMs = 50;              // real time a WaitWithMessages takes at most
    long pauses1 = 0;                // 1 ms turns
    std::chrono::microseconds engineWaits{0};   // time the turns of the waits for the engine took
    // false: the 1 ms turns and the turns of the waits for the engine take no
    // real time; such a turn counts its whole length.
    bool realTurns = true;
    std::function<long long()> clock; // in place of the real clock when set
    bool restartWorks = true;        // what RestartProgram answers
    bool ending = false;             // a closing signal came
    int runTime = -1;

private:
    CallLog& m_log;
    LoopBridge& m_bridge;
};

class RecordingHooks : public FrontPanelHooks {
public:
    explicit RecordingHooks(CallLog& log) : m_log(log) {}
    void RestoreDuplexButtons() override { m_log.Add("RestoreDuplexButtons"); }
    void ConfigureForModel() override { m_log.Add("ConfigureForModel"); }
    void UpdateBandDisplay() override { ++bandUpdates; }
    void UpdateReverseButton() override { m_log.Add("UpdateReverseButton"); }
    void ShowSMeter(int s) override { sMeter.push_back(s); }
    int bandUpdates = 0;
    std::vector<int> sMeter;

private:
    CallLog& m_log;
};

class RecordingIntegration : public IntegrationServices {
public:
    explicit RecordingIntegration(CallLog& log) : m_log(log) {}
    int BroadcastState(int code, int value) override;
    bool HasRegisteredWindows() const override { return registered; }
    void FreeRegisteredWindows() override { m_log.Add("FreeRegisteredWindows"); }
    bool StartDde() override { m_log.Add("StartDde"); return true; }
    void ShutdownDde() override { m_log.Add("ShutdownDde"); }
    void UpdateFrequency(double hz) override { ddeFrequency = hz; }
    void UpdateMode(const std::string& name) override { ddeMode = name; }
    void LaunchStartupPrograms() override { m_log.Add("LaunchStartupPrograms"); }
    void StartOnAir() override { m_log.Add("StartOnAir"); }
    std::vector<std::pair<int, int>> Broadcasts();
    void ClearBroadcasts();

    bool registered = true;
    double ddeFrequency = -1;
    std::string ddeMode;

private:
    CallLog& m_log;
    std::mutex m_mutex;
    std::vector<std::pair<int, int>> m_broadcasts;
};

class RecordingAudio : public AudioServices {
public:
    explicit RecordingAudio(CallLog& log) : m_log(log) {}
    void OnSquelchClosed() override { m_log.Add("SquelchClosed"); }
    void OnSquelchOpen() override { m_log.Add("SquelchOpen"); }
    bool IsRecordDown() const override { return recording; }
    bool IsPlayDown() const override { return playing; }
    void StopRecording() override { m_log.Add("StopRecording"); }
    void StopPlayback() override { m_log.Add("StopPlayback"); }
    int InitEngine() override;
    void SetFormat(const std::vector<std::uint8_t>& f) override { format = f; m_log.Add("SetFormat"); }
    void ReleaseEngine() override { m_log.Add("ReleaseEngine"); }
    void RunAudioSet(bool) override { m_log.Add("RunAudioSet"); }
    void SaveAutoCQPauses() override { m_log.Add("SaveAutoCQPauses"); }
    void TimerTick() override { m_log.Add("AudioTick"); }
    void WriteDriverAudio(const std::uint8_t* bytes, int length) override
    {
        driverAudio.emplace_back(bytes, bytes + length);
    }
    bool IsEngineInitialized() const override { return engineReady; }

    bool recording = false;
    bool playing = false;
    std::deque<int> initResults;     // InitEngine answers; 0 when empty
    bool engineReady = false;        // the engine was initialised before
    std::vector<std::uint8_t> format;
    std::vector<Bytes> driverAudio;  // what WriteDriverAudio got, call by call

private:
    CallLog& m_log;
};

class RecordingScan : public ScanServices {
public:
    explicit RecordingScan(CallLog& log) : m_log(log) {}
    void SaveScanSettings() override { m_log.Add("SaveScanSettings"); }
    void SaveScanSoftSettings() override { m_log.Add("SaveScanSoftSettings"); }
    void SaveSkeds() override { m_log.Add("SaveSkeds"); }
    void StopSoftScan() override { m_log.Add("StopSoftScan"); }
    bool CheckDueSkeds(int minute, const std::string& key) override
    {
        m_log.Add("CheckDueSkeds " + std::to_string(minute) + " " + key);
        return false;
    }

private:
    CallLog& m_log;
};

class RecordingMemory : public MemoryServices {
public:
    explicit RecordingMemory(CallLog& log) : m_log(log) {}
    void SavePcMemories() override { m_log.Add("SavePcMemories"); }
    void SaveRadioMemories() override { m_log.Add("SaveRadioMemories"); }
    std::string SelectedGroup() const override { return "_base"; }

private:
    CallLog& m_log;
};

class RecordingPtt : public PttServices {
public:
    explicit RecordingPtt(CallLog& log) : m_log(log) {}
    bool IsTx() const override { return tx; }
    bool IsTxButtonDown() const override { return tx; }
    void SetPtt(bool on) override
    {
        if (!on && onRelease)
            onRelease();
        tx = on;
        m_log.Add(on ? "SetPtt 1" : "SetPtt 0");
    }
    void EndTune() override { m_log.Add("EndTune"); }
    void ReleaseUnreported() override
    {
        if (onRelease)
            onRelease();
        tx = false;
        m_log.Add("ReleaseUnreported");
    }
    void TickTxTime() override { m_log.Add("TickTxTime"); }
    void BlinkTxButton() override { m_log.Add("BlinkTxButton"); }
    bool tx = false;
    std::function<void()> onRelease;   // runs at every release

private:
    CallLog& m_log;
};

class RecordingSplit : public SplitServices {
public:
    explicit RecordingSplit(CallLog& log) : m_log(log) {}
    void SavePresets() override { m_log.Add("SavePresets"); }

private:
    CallLog& m_log;
};

// A driver library whose radio is the simulated one: every frame the engine
// sends is recorded and, while answering, answered through the UI thread.
class SimDriver : public DriverLink {
public:
    SimDriver(CallLog& log, LoopBridge& bridge) : m_log(log), m_bridge(bridge) {}
    // The link its answers go to; null drops answers still on their way.
    void Attach(CRadioLink* link) { m_link.store(link); }

    bool SelectLink(bool& dummy) override;
    int Init() override { m_log.Add("DrvInit"); return initStatus; }
    void Stop() override { m_log.Add("DrvStop"); }
    void Unload() override { m_log.Add("Unload"); }
    bool IsSupportAudio() override { return supportAudio; }
    bool IsSupportPtt() override { return false; }
    bool IsConnected() override { return connected.load(); }
    bool DisableLocalRecorder() override { return disableRecorder; }
    void AudioStart() override { m_log.Add("AudioStart"); }
    void AudioStop() override { m_log.Add("AudioStop"); }
    int SendCommand(const std::uint8_t* frame, int length) override;
    const std::uint8_t* GetBuffRx(long) override { return nullptr; }
    const std::uint8_t* GetBuffAudio(long) override { return nullptr; }

    std::vector<Bytes> Sent();
    void ClearSent();

    SimRadio radio{0x58};
    bool loads = true;
    bool dummy = false;
    int initStatus = 1;
    bool supportAudio = false;
    bool disableRecorder = false;
    std::atomic<bool> answering{true};
    std::atomic<bool> connected{true};

private:
    CallLog& m_log;
    LoopBridge& m_bridge;
    std::atomic<CRadioLink*> m_link{nullptr};
    std::mutex m_mutex;
    std::vector<Bytes> m_sent;
};

// The panel logic wired to the fakes, on a private ini file and profile
// ($XDG_CONFIG_HOME points into the rig's folder).
class PanelRig {
public:
    PanelRig();
    ~PanelRig();

    // Runs fn on the UI thread.
    void Ui(const std::function<void()>& fn) { bridge.Run(fn); }
    // A configuration that passes the check: driver link, radio 58, model 2.
    void WriteDriverConfig();
    // A serial configuration on COM<port> mapped to device (PortaModo mode).
    void WriteSerialConfig(int port, const std::string& device, int mode);
    // The state of a link on the driver to radio 58, past its speed test,
    // whose engine sends no idle ticks of its own; the engine is not started.
    void PrepareDriverEngine();
    // The settings loop, the speed test and the state read, as the window
    // runs them; false when the start-up ended early.
    bool StartLikeTheWindow();
    std::string ReadFile(const std::string& path) const;

    TempFolder temp;
    std::string folder = temp.root().string();
    std::string iniPath;
    CallLog log;
    LoopBridge bridge;
    CIni ini;
    CProfile profile;
    CLanguageTable language;
    ScriptedPrompter prompter;
    RecordingHost host{log, bridge};
    RecordingHooks hooks{log};
    RecordingIntegration integration{log};
    RecordingAudio audio{log};
    RecordingScan scan{log};
    RecordingMemory memory{log};
    RecordingPtt ptt{log};
    RecordingSplit split{log};
    SimDriver driver{log, bridge};
    CPanelState state;
    CBandPlan bands;
    PanelContext context;
    std::unique_ptr<CRadioLink> link;
    std::unique_ptr<CPanelLifecycle> lifecycle;
};

} // namespace talvoro::test
