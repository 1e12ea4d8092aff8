/*
 * Stands in for the panel's commands by noting each request instead of carrying it out. State and
 * Bands hand out references to the object's own members, so a test can prepare them beforehand and
 * read the changes afterwards. What goes through SendCommand lands in frames and also in calls,
 * where it stands between the named operations in one common order. Apart from EnsureVfoKnown, no
 * operation here changes the panel state.
 */
#pragma once
// A PanelCommands for tests: its own panel state and band plan, every
// command recorded in order, frames written "07 00" (command, sub-command,
// data bytes in hexadecimal).

#include "panel/BandPlan.h"
#include "panel/PanelCommands.h"
#include "panel/PanelState.h"

#include <cstdio>
#include <string>
#include <vector>

namespace talvoro::test {

class RecordingPanelCommands : public PanelCommands {
public:
    CPanelState& State() override { return state; }
    CBandPlan& Bands() override { return bands; }

    // The caller passes no length, so it is worked out from the command byte. A new command with
    // data bytes needs its length added here, or its data is missing from the record. The reply is
    // true for each frame, so no failure can be played.
    bool SendCommand(std::uint8_t command, std::uint8_t sub, const std::uint8_t* data, bool wait) override
    {
        // Data bytes of the commands the tests meet: 05 carries four, 06 one.
        const int length = command == 0x05 ? 4 : command == 0x06 ? 1 : 0;
        std::string frame = Hex(command) + " " + Hex(sub);
        // A null data pointer gives just the two leading bytes. Command 0x06, sub 0x01 with the
        // data byte 0x02 becomes "06 01 02".
        for (int i = 0; data && i < length; ++i)
            frame += " " + Hex(data[i]);
        frames.push_back(frame);
        // The wait flag shows in calls alone; frames has the same text with or without it.
        calls.push_back(frame + (wait ? " wait" : ""));
        return true;
    }

    void ApplyFrequency() override { calls.push_back("ApplyFrequency"); }
    void SelectVfoA() override { calls.push_back("SelectVfoA"); }
    void SelectVfoB() override { calls.push_back("SelectVfoB"); }
    void EqualizeVfos() override { calls.push_back("EqualizeVfos"); }
    void ToggleSplit() override { calls.push_back("ToggleSplit"); }
    int EnsureVfoKnown() override
    {
        calls.push_back("EnsureVfoKnown");
        // The VFO is put in use even when vfoKnown is 0, since the two fields are independent.
        if (chosenVfo >= 0)
            state.m_nVfo = chosenVfo;
        return vfoKnown;
    }
    void ReadRadioState(bool wait) override { calls.push_back(wait ? "ReadRadioState(wait)" : "ReadRadioState"); }
    void UpdateStatusLine() override { calls.push_back("UpdateStatusLine"); }
    void SetDuplexOffset(int kHz) override { calls.push_back("SetDuplexOffset " + std::to_string(kHz)); }
    void ShowSMeter(int s) override { calls.push_back("ShowSMeter " + std::to_string(s)); }
    void StepFrequency(int hz) override { calls.push_back("StepFrequency " + std::to_string(hz)); }
    void SetMode(int index) override { calls.push_back("SetMode " + std::to_string(index)); }
    void SelectBand(int row, std::int64_t hz) override
    {
        calls.push_back("SelectBand " + std::to_string(row) + " " + std::to_string(hz));
    }
    void UpdateBandDisplay() override { calls.push_back("UpdateBandDisplay"); }
    void ShowPcMemories(int show) override { calls.push_back("ShowPcMemories " + std::to_string(show)); }
    void ShowRadioMemories(int show) override { calls.push_back("ShowRadioMemories " + std::to_string(show)); }
    void HideForMiniPanel() override { calls.push_back("HideForMiniPanel"); }
    void ShowFromMiniPanel() override { calls.push_back("ShowFromMiniPanel"); }

    static std::string Hex(std::uint8_t b)
    {
        // Two digits and the terminating zero: a byte is at most FF, so the text fits.
        char text[3];
        std::snprintf(text, sizeof text, "%02X", b);
        return text;
    }

    CPanelState state;
    CBandPlan bands;
    std::vector<std::string> frames;
    std::vector<std::string> calls;
    int vfoKnown = 1;      // what EnsureVfoKnown answers
    int chosenVfo = -1;    // the VFO it puts in use (-1: leaves m_nVfo)
};

} // namespace talvoro::test
