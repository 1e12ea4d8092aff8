/*
 * Stands in for the real panel behind the PanelCommands interface, with a state and a band plan of
 * its own that the code under test reads and changes. SendCommand builds the frame and keeps it
 * with its wait flag; the other recorded calls go into one list of strings in the order they came.
 * Nothing is sent, so no answer from a radio ever changes the state.
 */
#pragma once
// A PanelCommands that records every call, and the frame each command sent
// would make for the radio at address 58.

#include "panel/BandPlan.h"
#include "panel/PanelCommands.h"
#include "panel/PanelState.h"
#include "panel/RadioLink.h"

#include <cstdint>
#include <string>
#include <vector>

namespace talvoro::test {

class FakePanelCommands : public PanelCommands {
public:
    CPanelState& State() override { return state; }
    CBandPlan& Bands() override { return bands; }

    bool SendCommand(std::uint8_t command, std::uint8_t sub, const std::uint8_t* data, bool wait) override
    {
        CommandFrame frame;
        // The shown frequency is read at the moment of the call, so a test that depends on it sets
        // the state first.
        const bool built = BuildCommandFrame(command, sub, data, 0x58, state.GetFrequency(), 0, frame);
        if (built)
            frames.emplace_back(frame.bytes, frame.bytes + frame.length);
        else
            frames.emplace_back();
        // Recorded for a refused command too, so frames[i] and waits[i] describe the same call.
        waits.push_back(wait);
        return built;
    }

    void ApplyFrequency() override { calls.push_back("ApplyFrequency " + std::to_string(state.GetFrequency())); }
    void SelectVfoA() override { calls.emplace_back("SelectVfoA"); }
    void SelectVfoB() override { calls.emplace_back("SelectVfoB"); }
    void EqualizeVfos() override { calls.emplace_back("EqualizeVfos"); }
    void ToggleSplit() override { calls.emplace_back("ToggleSplit"); }
    // Answers 1 without asking, so a caller goes on as if the VFO were known.
    int EnsureVfoKnown() override { return 1; }
    void ReadRadioState(bool) override { calls.emplace_back("ReadRadioState"); }
    void UpdateStatusLine() override {}
    void SetDuplexOffset(int kHz) override { calls.push_back("SetDuplexOffset " + std::to_string(kHz)); }
    void ShowSMeter(int sUnits) override { calls.push_back("ShowSMeter " + std::to_string(sUnits)); }
    void StepFrequency(int hz) override { calls.push_back("StepFrequency " + std::to_string(hz)); }
    void SetMode(int index) override { calls.push_back("SetMode " + std::to_string(index)); }
    // The log keeps the row but not the second argument.
    void SelectBand(int row, std::int64_t) override { calls.push_back("SelectBand " + std::to_string(row)); }
    void UpdateBandDisplay() override {}
    void ShowPcMemories(int) override {}
    void ShowRadioMemories(int) override {}
    void HideForMiniPanel() override { calls.emplace_back("HideForMiniPanel"); }
    void ShowFromMiniPanel() override { calls.emplace_back("ShowFromMiniPanel"); }

    CPanelState state;
    CBandPlan bands;
    std::vector<std::string> calls;
    // One entry per SendCommand: the whole frame, empty when none was built.
    std::vector<std::vector<std::uint8_t>> frames;
    std::vector<bool> waits;
};

} // namespace talvoro::test
