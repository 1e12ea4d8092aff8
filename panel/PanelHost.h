#pragma once
// What the main window's logic asks of its window: message-pumping waits,
// pauses, the progress and modal dialogs, the timer, and the window chores of
// start-up, configuration and shutdown. The Qt window implements it; tests
// record the calls.

#include "platform/Clock.h"

#include <chrono>
#include <ctime>
#include <string>

namespace talvoro {

class PanelHost {
public:
    virtual ~PanelHost() = default;

    // Runs the pending window messages once (PumpMessages).
    virtual void PumpMessages() = 0;
    // Waits ms milliseconds running messages (WaitWithMessages); false when
    // the wait was aborted by a close or quit.
    virtual bool WaitWithMessages(int ms) = 0;
    // Pauses without running messages.
    virtual void Pause(int ms) = 0;
    // One turn of a wait for the engine: runs the pending window messages, or
    // waits up to max for one; gives back the time it took.
    virtual std::chrono::microseconds WaitForMessage(std::chrono::microseconds max) = 0;
    // The millisecond clock the speed test measures on.
    virtual long long ClockMs() const { return NowMs(); }
    // Sets the program-wide abort flag of the waits (g_bWaitAborted).
    virtual void AbortWaits() {}
    // A closing signal came: the program ends in order and starts nothing again.
    virtual bool ProgramEnding() const { return false; }
    virtual void SetWaitCursor(bool on) { (void)on; }

    // The progress dialog (CProgressDlg).
    virtual void OpenProgress(const std::string& text, int lower, int upper, bool showPosition,
                              bool abortEnabled)
    {
        (void)text; (void)lower; (void)upper; (void)showPosition; (void)abortEnabled;
    }
    virtual void SetProgressPos(int pos) { (void)pos; }
    virtual bool IsProgressAborted() const { return false; }
    virtual void CloseProgress() {}

    // The no-answer dialog (CNoPort) for the port: 1 exit, 3 work off line, other: go on.
    virtual int RunNoPortDialog(int port) = 0;
    // The configuration dialog (CTalvoroSetup), modal.
    virtual void RunSetupDialog() = 0;
    // Starts a new instance with "--Restart"; false when it could not start.
    virtual bool RestartProgram() { return false; }

    // The one-second timer: returns its id (non-zero).
    virtual unsigned StartTimer() { return 1; }
    virtual void KillTimer() {}

    virtual void EnableWindow() {}
    // Ends the window (the modal run returns); the window is deleted later.
    virtual void EndDialog() {}
    virtual int ActiveTab() const { return 10; }

    // Start-up, configuration and shutdown chores of the window.
    virtual void ApplyTheme() {}
    // "Setup"/"ToolTips" as just loaded: every window's tooltips follow it.
    virtual void EnableToolTips(bool on) { (void)on; }
    virtual void PlaceRecorderWindow() {}
    virtual void PlacePttWindow() {}
    virtual void PlaceCustomKeyWindow() {}
    // Configuration run: hides the memory windows, the PTT, recorder and custom-key windows.
    virtual void HideSatelliteWindows() {}
    // Shutdown: each visible separate window saves its position and is closed.
    virtual void CloseSatelliteWindows() {}
    virtual void LeaveClipboardChain() {}
    // Saves the window's rectangle when visible and neither minimised nor maximised.
    virtual void SaveWindowRect() {}
    // The small modal questions of the front panel. AskVfo: 1 VFO A, 0 VFO B,
    // -1 none chosen. AskBandStacking: 0 nothing, 1 recall, 2 save.
    virtual int AskVfo() { return -1; }
    virtual int AskBandStacking() { return 0; }
    virtual void Beep() {}
    // The narrow layout for radios without the extensions (true), or the full one.
    virtual void SetCompactLayout(bool compact) { (void)compact; }
    // The about page shows the run time.
    virtual void ShowRunTime(int minutes) { (void)minutes; }
    // The date in the user's default short format.
    virtual std::string FormatDate(const std::tm& time) const;
};

// Display work of the front-panel commands that the link's handlers trigger.
class FrontPanelHooks {
public:
    virtual ~FrontPanelHooks() = default;
    virtual void UpdateBandDisplay() {}
    virtual void UpdateStatusLine() {}
    virtual void UpdateReverseButton() {}
    virtual void ShowSMeter(int sUnits) { (void)sUnits; }
    // FM: the DUP buttons take back the remembered duplex direction.
    virtual void RestoreDuplexButtons() {}
    virtual void ConfigureForModel() {}
    // The memory windows shown (1) after a Store.
    virtual void ShowPcMemories(int show) { (void)show; }
    virtual void ShowRadioMemories(int show) { (void)show; }
};

} // namespace talvoro
