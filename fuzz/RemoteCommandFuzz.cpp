// libFuzzer target: the remote commands other programs send, (code, value)
// pairs run by the real handler on the real front panel, tuning, frame sender
// and radio memory logic. The link is a driver link whose engine never runs:
// frames queue until the queue refuses them, and waits end at once. The
// input's first byte sets the scene (off line, extensions, recorder, memory
// mode, S-meter, VFO choice, model, queues full); then every five bytes are
// one command: a code byte (0 to 119 are the codes, above them the next four
// bytes are the code as well) and the value, little-endian.
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/Profile.h"
#include "memories/MemoryRadio.h"
#include "memories/RadioMemories.h"
#include "panel/BandPlan.h"
#include "panel/CustomKeys.h"
#include "panel/FrontPanel.h"
#include "panel/PanelCommands.h"
#include "panel/PanelContext.h"
#include "panel/PanelHost.h"
#include "panel/PanelState.h"
#include "panel/RadioLink.h"
#include "panel/RemoteCode.h"
#include "panel/RemoteCommand.h"
#include "panel/Tuning.h"
#include "platform/ScriptedPrompter.h"
#include "platform/UiBridge.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace talvoro;

constexpr int kFirstWideCode = 120;

class Bridge : public UiBridge {
public:
    bool callBlocking(const std::function<void()>& fn, const std::atomic<bool>&) override
    {
        fn();
        return true;
    }
    void post(std::function<void()> fn) override { fn(); }
};

class Host : public PanelHost {
public:
    void PumpMessages() override {}
    bool WaitWithMessages(int) override { return true; }
    void Pause(int) override {}
    std::chrono::microseconds WaitForMessage(std::chrono::microseconds max) override { return max; }
    int RunNoPortDialog(int) override { return 3; }
    void RunSetupDialog() override {}
    int AskVfo() override { return answerVfo; }
    int answerVfo = -1;
};

// The main window as the remote commands reach it: its front-panel commands,
// its satellites' radio memory window, and the window's own services.
class Window : public PanelCommands,
               public FrontPanelHooks,
               public RemoteWindow,
               public MemoryServices,
               public MemoryRadio {
public:
    Window()
    {
        context.satellites.memory = this;
        link = std::make_unique<CRadioLink>(context);
        front = std::make_unique<CFrontPanel>(context, *link);
        tuning = std::make_unique<CTuning>(context, *link);
    }

    // The panel of a radio on a driver link, from the scene byte (the window
    // lives across inputs: its link's queues are big).
    void Start(std::uint8_t scene)
    {
        link->m_gestCommand.ClearQueues();
        state = CPanelState();
        bands = CBandPlan();
        state.m_nCivAddress = 0x58;
        state.m_bDriverLink = 1;
        state.m_bInitialising = 0;
        state.m_bLatencyTest = 0;
        state.m_nModel = scene & 0x40 ? 3 : 2;
        tuning->ConfigureForModel();
        state.ShowFrequency(14250000);
        state.m_bExtensions = (scene >> 1) & 1;
        state.m_nAudioRecorder = (scene >> 2) & 1;
        state.m_bSMeterOn = (scene >> 4) & 1;
        host.answerVfo = (scene >> 5) & 1 ? 1 : -1;
        if (scene & 1)
            link->SetOffLine();
        memories = std::make_unique<RadioMemories>(*this);
        memories->m_modeNames = state.m_arrModelModes;
        memories->m_bMemoryMode = (scene >> 3) & 1;
        if (scene & 0x80) {
            // Both queues full: every frame is refused.
            const std::uint8_t frame[] = {0xFE, 0xFE, 0x58, 0xE0, 0x03, 0xFD};
            for (FrameKind kind : {FrameKind::Command, FrameKind::Poll})
                while (link->m_gestCommand.QueueCommand(frame, sizeof frame, 0, kind))
                    ;
        }
    }

    // PanelCommands.
    CPanelState& State() override { return state; }
    CBandPlan& Bands() override { return bands; }
    bool SendCommand(std::uint8_t command, std::uint8_t sub, const std::uint8_t* data, bool wait) override
    {
        return link->SendCommand(command, sub, data, wait);
    }
    void ApplyFrequency() override { front->ApplyFrequency(); }
    void SelectVfoA() override { front->SelectVfoA(); }
    void SelectVfoB() override { front->SelectVfoB(); }
    void EqualizeVfos() override { front->EqualizeVfos(); }
    void ToggleSplit() override { front->ToggleSplit(); }
    int EnsureVfoKnown() override { return front->EnsureVfoKnown(); }
    void ReadRadioState(bool wait) override { link->ReadRadioState(wait); }
    void UpdateStatusLine() override { front->UpdateStatusLine(); }
    void SetDuplexOffset(int kHz) override { front->SetDuplexOffset(kHz); }
    void ShowSMeter(int sUnits) override { front->ShowSMeter(sUnits); }
    void StepFrequency(int hz) override { tuning->StepFrequency(hz); }
    void SetMode(int index) override { tuning->SetMode(index); }
    void SelectBand(int row, std::int64_t hz) override { tuning->SelectBand(row, hz); }
    void UpdateBandDisplay() override { tuning->UpdateBandDisplay(); }
    void UpdateFrequencyScale(int lower, int upper, std::int64_t hz) override
    {
        tuning->UpdateFrequencyScale(lower, upper, hz);
    }
    void ShowPcMemories(int) override {}
    void ShowRadioMemories(int) override {}
    void HideForMiniPanel() override {}
    void ShowFromMiniPanel() override {}
    void ReadFunctionStates(bool wait) override { link->ReadFunctionStates(wait); }
    void ClearFunctionStateFlags() override { link->ClearFunctionStateFlags(); }
    void EnablePolling(bool on) override { link->EnablePolling(on); }
    bool WaitEngineIdle() override { return link->WaitEngineIdle(); }
    int BroadcastState(int code, int value) override { return context.satellites.integration->BroadcastState(code, value); }

    // FrontPanelHooks.
    void UpdateReverseButton() override { front->UpdateReverseButton(); }
    void RestoreDuplexButtons() override { front->RestoreDuplexButtons(); }

    // RemoteWindow: the buttons as the window's click table runs them.
    void PressButton(PanelButton button) override
    {
        using B = PanelButton;
        switch (button) {
        case B::Filter: front->OnFilter(); break;
        case B::Att: front->OnAttenuator(); break;
        case B::Pre: front->OnPreamp(); break;
        case B::Agc: front->OnAgc(); break;
        case B::Nb: front->OnNoiseBlanker(); break;
        case B::Tone: front->OnTone(); break;
        case B::Tsql: front->OnToneSquelch(); break;
        case B::Vox: front->OnVox(); break;
        case B::BkIn: front->OnBreakIn(); break;
        case B::Comp: front->OnCompressor(); break;
        case B::DupPlus: front->OnDuplexPlus(); break;
        case B::DupMinus: front->OnDuplexMinus(); break;
        default: std::abort();   // no remote code presses another button
        }
    }
    void Shutdown() override {}
    int OpenAuxPort(int port) override { return port < 1 ? 1 : 4; }
    int CloseAuxPort() override { return 0; }
    int SetAuxDtr(int value) override { return (value & 0xFFFF) <= 1 ? 0 : -1; }
    int SetAuxRts(int value) override { return (value & 0xFFFF) == 1 ? 0 : -1; }
    std::string VersionString() const override { return "2.5.12"; }
    bool FramesRefused() const override { return watch && watch->Refused(); }

    // MemoryServices: the radio memory window's logic.
    bool IsMemoryModeDown() const override { return memories->m_bMemoryMode; }
    void PressMemoryMode() override { memories->OnMemoryMode(true); }
    int SelectedChannel() const override { return memories->EditorChannel(); }
    void SelectChannelFromList(int channel) override { memories->SelectChannelFromList(channel); }

    // MemoryRadio, for the radio memory logic.
    void SetPtt(bool) override {}
    int KeyFor(int, std::function<void()>) override { return 0; }
    void EndKeyedStretch(int) override {}
    bool WaitWithMessages(int) override { return true; }
    void OpenProgress(const std::string&, const std::string&, int, int, bool) override {}
    void SetProgressPos(int) override {}
    bool IsProgressAborted() override { return false; }
    void CloseProgress() override {}
    bool AskYesNo(unsigned) override { return true; }
    std::string Text(unsigned) override { return {}; }

    CPanelState state;
    CBandPlan bands;
    CIni ini;
    CProfile profile;
    CLanguageTable language;
    ScriptedPrompter prompter;
    Host host;
    Bridge bridge;
    PanelContext context{state, bands, ini, profile, language, prompter, host, *this, bridge};
    std::unique_ptr<CRadioLink> link;
    std::unique_ptr<CFrontPanel> front;
    std::unique_ptr<CTuning> tuning;
    std::unique_ptr<RadioMemories> memories;
    const CFrameSender::RefusalWatch* watch = nullptr;
};

std::int32_t Read32(const std::uint8_t* p)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | p[i];
    return static_cast<std::int32_t>(v);
}

// Custom keys 1 to 6 once, in an ini file of the scratch folder.
std::string KeysIni()
{
    const char* folder = std::getenv("TMPDIR");
    std::string path = std::string(folder && *folder ? folder : "/tmp") + "/remote_command_fuzz.ini";
    CIni ini(path);
    const char* commands[] = {"1C00", "", "07B", "0F01", "FE", "1A0500112233445566778899AABBCCDD"};
    for (int n = 1; n <= kCustomKeyCount; ++n)
        CCustomKeys::Write(ini, n, {"Key", commands[n - 1]});
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Window window;
    static const bool keys = [] {
        window.ini.SetPathName(KeysIni());
        return true;
    }();
    (void)keys;
    if (size == 0)
        return 0;
    window.Start(data[0]);

    Satellites satellites = window.context.satellites;
    for (std::size_t at = 1; at + 5 <= size;) {
        int code = data[at];
        const std::uint8_t* valueBytes = data + at + 1;
        at += 5;
        if (code >= kFirstWideCode) {
            if (at + 4 > size)
                break;
            code = Read32(valueBytes);
            valueBytes = data + at;
            at += 4;
        }
        const int value = Read32(valueBytes);
        CFrameSender::RefusalWatch frames(window.link->m_sender);
        window.watch = &frames;
        CRemoteCommand remote(window, window.ini, satellites, window);
        const int reply = remote.OnRemoteCommand(code, value);
        window.watch = nullptr;
        // A code that acts never says done when its frames found no way.
        if (frames.Refused() && reply == 0 && code != kRcClose)
            std::abort();
        // The frequency read is a frequency, or -1.
        if (code == kRcFrequency && reply < -1)
            std::abort();
    }
    return 0;
}
