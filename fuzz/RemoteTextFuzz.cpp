// libFuzzer target: texts other programs hand the program as commands. The
// input's first byte picks the reader, the rest is the text: the clipboard
// reading (with several decimal characters and multipliers), the copied-data
// body, and the DDE execute strings with their tagged form.
#include "integration/CopyData.h"
#include "integration/RadioDdeService.h"
#include "panel/BandPlan.h"
#include "panel/ClipboardInput.h"
#include "panel/PanelCommands.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using namespace talvoro;

// A panel that keeps the state and checks what reaches the radio.
class CheckedPanel : public PanelCommands {
public:
    CPanelState& State() override { return state; }
    CBandPlan& Bands() override { return bands; }
    // Reports success without looking at the frame, so callers go on as if the radio had taken it.
    bool SendCommand(std::uint8_t, std::uint8_t, const std::uint8_t*, bool) override { return true; }
    void ApplyFrequency() override {}
    void SelectVfoA() override {}
    void SelectVfoB() override {}
    void EqualizeVfos() override {}
    void ToggleSplit() override {}
    int EnsureVfoKnown() override { return 1; }
    void ReadRadioState(bool) override {}
    void UpdateStatusLine() override {}
    void SetDuplexOffset(int) override {}
    void ShowSMeter(int) override {}
    void StepFrequency(int) override {}
    // The one panel call that checks its argument: a mode index must be 0 to 6, whatever text led
    // to it. The other overrides take what they are given.
    void SetMode(int index) override
    {
        if (index < 0 || index > 6)
            std::abort();
    }
    void SelectBand(int, std::int64_t) override {}
    void UpdateBandDisplay() override {}
    void ShowPcMemories(int) override {}
    void ShowRadioMemories(int) override {}
    void HideForMiniPanel() override {}
    void ShowFromMiniPanel() override {}
    CPanelState state;
    CBandPlan bands;
};

class Radio : public DdeRadio {
public:
    PanelCommands& Panel() override { return panel; }
    void SetPtt(bool) override {}
    void PressButton(PanelButton) override {}
    CheckedPanel panel;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Without a first byte there is no reader to pick, and size - 1 below would wrap round.
    if (size == 0)
        return 0;
    // Built with an explicit length, so NUL bytes stay inside the text instead of ending it.
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
    case 0: {
        // The first byte also picks the settings. Byte 21 gives 21 % 3 = 0, this reader; 21 / 3 %
        // 3 = 1, the comma; 21 / 9 % 5 = 2, the multiplier 1000000.
        static const char kDecimals[] = {'.', ',', 'x'};
        static const int kMultipliers[] = {1000, 1, 1000000, -1000, 0};
        ClipboardSettings settings;
        settings.decimal = kDecimals[data[0] / 3 % 3];
        settings.multiplier = kMultipliers[data[0] / 9 % 5];
        const ClipboardAction a = ReadClipboardText(text, settings);
        // The limits themselves are allowed, and they hold for the zero and negative multipliers
        // too.
        if (a.kind == ClipboardAction::Tune && (a.hz < settings.lower || a.hz > settings.upper))
            std::abort();
        if (a.kind != ClipboardAction::Ignore && text.empty())
            std::abort();
        break;
    }
    case 1: {
        const auto body = ParseCopyData(kCopyDataCommand, text);
        // Two characters make one byte, so an accepted text has an even length from 2 to 254.
        if (body && (body->size() * 2 != text.size() || body->empty() || body->size() > 127))
            std::abort();
        break;
    }
    default: {
        // Built once and kept across inputs, so panel state left by one text is there for the
        // next. The server is given the radio, which therefore comes first.
        static Radio radio;
        static CMyServer server(radio);
        static const bool started = server.Start();
        (void)started;
        radio.panel.state.m_bInitialising = 0;
        // The replies are not checked: a failure shows as a crash or as the abort in SetMode. The
        // tagged form runs on the state the plain one left.
        server.Exec("DDEServer", text);
        server.ExecuteTaggedCommand(text);
        break;
    }
    }
    return 0;
}
