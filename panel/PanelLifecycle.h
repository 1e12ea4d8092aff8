#pragma once
// The main window's lifecycle: the settings load that opens the link, the
// save, the start-up steps that talk to the radio, Sync, the configuration run
// and the orderly shutdown, and the one-second tick's work.

#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace talvoro {

class CRadioLink;
struct PanelContext;

// Results of LoadSettings.
inline constexpr int kLoadDriverFailed = -1;
inline constexpr int kLoadRefused = 0;
inline constexpr int kLoadLinkRuns = 1;
inline constexpr int kLoadFixNow = 2;     // call again with 1
inline constexpr int kLoadSetupShown = 3; // call again with 0

// Answers of the no-answer dialog.
inline constexpr int kNoPortExit = 1;
inline constexpr int kNoPortOffLine = 3;

// The wall clock of the one-second tick.
class WallClock {
public:
    virtual ~WallClock() = default;
    virtual std::time_t Now() const { return std::time(nullptr); }
    virtual std::tm Local(std::time_t t) const;
    virtual std::tm Utc(std::time_t t) const;
    // The program's UTC: the system's with the offset "AUTO" (127), else the
    // local time plus that many whole hours, as plain calendar time.
    std::tm ProgramUtc(std::time_t t, int utcOffset) const;
};

inline constexpr int kUtcOffsetAuto = 127;

class CPanelLifecycle {
public:
    CPanelLifecycle(PanelContext& context, CRadioLink& link);

    int LoadSettings(int showSetup);
    void SaveSettings();
    void RunSetup();
    void Shutdown();
    // The Exit button: shuts down while the button is enabled.
    void OnExit();
    void OnSync();

    // Start-up steps of the window. The settings loop: false when the window
    // must end (the link is then closed again).
    bool InitialSettings();
    // The speed test after the window is built: false when the user chose Exit
    // in the no-answer dialog (the link is then torn down).
    bool StartupSpeedTest();
    // Reads the radio's state, switches polling on, starts the DDE service and
    // the start-up programs, under the initialisation progress.
    void StartupReadState();
    // The caption: title and version, the model, the dummy-driver mark or the beta number.
    std::string BuildCaption(const std::string& titleAndVersion, bool forSetup) const;

    // The start-up has ended and the window shows: the schedule checks held
    // back meanwhile run at the next tick, and the on-air timer starts.
    void EndStartup();
    // The one-second tick (timer id) and its minute step.
    void OnTimer(unsigned id);
    void UpdateClocks();
    void SetClock(const WallClock* clock) { m_pClock = clock; }

private:
    // The answer to a measured latency: -1 opens the no-answer dialog,
    // otherwise the timings. False when the user chose Exit.
    bool ApplyLatency(int latency);
    // Ends the link after an early end: polling off, engine stopped, ports
    // and log closed, driver stopped.
    void TearDownLink();
    void ReleaseTransmitter();
    // Before the link stops: a running tune ends (the mode put back), then
    // the transmitter is released, whatever keyed it.
    void EndKeying();
    void ReadVersionG();
    int StartDriverLink();

    PanelContext& m_ctx;
    CRadioLink& m_link;
    const WallClock* m_pClock;
    bool m_bDriverWasConnected = true;
    bool m_bStartupEnded = false;
};

} // namespace talvoro
