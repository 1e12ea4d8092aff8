#pragma once
// The main window's operations as the pages, the separate windows and the
// remote commands call them in place of a button press. The main window
// implements them once; tests implement them with fakes.

#include "link/GestCommand.h"

#include <cstdint>

namespace talvoro {

class AudioServices;
class CBandPlan;
class CPanelState;

class PanelCommands {
public:
    virtual ~PanelCommands() = default;

    // The radio state the panel shows, and the band plan.
    virtual CPanelState& State() = 0;
    // The audio recorder, through which every recording and playback goes
    // (a recorder that does nothing unless the main window wires one).
    virtual AudioServices& Audio();
    virtual CBandPlan& Bands() = 0;

    // The one door to the radio: command, sub-command, data (may be null), wait.
    // With wait, true when the radio answered (the frame sender's rule).
    virtual bool SendCommand(std::uint8_t command, std::uint8_t sub, const std::uint8_t* data, bool wait) = 0;
    // The serial of the last frame SendCommand queued (0: none, or a panel
    // that cannot tell), and what became of a queued frame.
    virtual std::uint64_t LastSerial() const { return 0; }
    virtual FrameOutcome Outcome(std::uint64_t serial) const { (void)serial; return FrameOutcome::Unknown; }

    // Front-panel commands.
    virtual void ApplyFrequency() = 0;            // sends the shown frequency
    virtual void SelectVfoA() = 0;
    virtual void SelectVfoB() = 0;
    virtual void EqualizeVfos() = 0;
    virtual void ToggleSplit() = 0;
    virtual int EnsureVfoKnown() = 0;              // 0: the user chose none
    virtual void ReadRadioState(bool wait) = 0;
    virtual void UpdateStatusLine() = 0;
    virtual void SetDuplexOffset(int kHz) = 0;
    virtual void ShowSMeter(int sUnits) = 0;

    // Tuning and bands.
    virtual void StepFrequency(int hz) = 0;
    virtual void SetMode(int index) = 0;
    virtual void SelectBand(int row, std::int64_t hz) = 0;
    virtual void UpdateBandDisplay() = 0;
    // The scale spans lower..upper (-1: the band's edges) and marks hz.
    virtual void UpdateFrequencyScale(int lower, int upper, std::int64_t hz) { (void)lower; (void)upper; (void)hz; }

    // Windows around the panel.
    virtual void ShowPcMemories(int show) = 0;
    virtual void ShowRadioMemories(int show) = 0;
    virtual void HideForMiniPanel() = 0;
    virtual void ShowFromMiniPanel() = 0;

    // What the memory transfers use besides.
    virtual void ReadFunctionStates(bool wait) { (void)wait; }
    virtual void ClearFunctionStateFlags() {}
    virtual void EnablePolling(bool on) { (void)on; }
    // Runs messages until the engine is idle, at most 5000 turns; false when it was not.
    virtual bool WaitEngineIdle() { return true; }
    // The state broadcast to the mini panel and the registered windows.
    virtual int BroadcastState(int code, int value) { (void)code; (void)value; return -1; }
};

} // namespace talvoro
