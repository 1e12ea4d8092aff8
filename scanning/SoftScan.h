#pragma once
// The software scan: tunes the radio step by step over a range of
// frequencies or memory channels, dwells on each step polling the squelch,
// and when it opens stays there, writes a line to the scan log and records
// the audio into "LogScan.Wav". It runs on the UI thread and keeps running the
// window messages between steps and inside every waited command, so a second
// press of its button (Stop) is seen by the running loop.

#include "link/CivFrame.h"
#include "scanning/ScanLog.h"

#include <cstdint>
#include <ctime>
#include <string>

namespace talvoro {

inline constexpr unsigned kStrPauseTooLow = 129;  // "Pause too low, minimun value is %d"
inline constexpr unsigned kStrStepTooLow = 130;   // "Step too low"
inline constexpr unsigned kStrLogOpenFailed = 145; // "Error in opening the log file"
inline constexpr unsigned kStrAudioDeviceError = 1286; // "Error %d from audio device"
inline constexpr unsigned kStrLogWriteFailed = 113; // "Impossible to save the memories : %1"

inline constexpr int kFirstChannel = 1;
inline constexpr int kLastChannel = 99;
// Pause 1 of -1: the squelch is ignored.
inline constexpr int kIgnoreSquelch = -1;

// What the scan takes from the page when it starts.
struct SoftScanSettings {
    bool memories = false;    // scan memory channels, else frequencies
    long long start = 0;
    long long end = 0;
    int pause = 1000;         // ms on each step
    int pause1 = kIgnoreSquelch; // ms to stay on an opening; 0: while open
    int pause2 = 0;           // ms to wait for a reopening (pause1 0)
    int stepHz = 5000;
    int modeCode = -1;        // 0..6, -1: none
    bool narrow = false;
    bool log = false;
    bool record = false;
    int timeSql1 = 50;
};

// The page's controls a refused start puts the focus on.
enum class ScanFocus { None, Start, End, Pause };

// WFM has no narrow filter: for it narrow is cleared and the host unticks its box.
template <class Host>
void DropWfmNarrow(Host& host, int modeCode, bool& narrow)
{
    if (modeCode == kCivModeWfm && narrow) {
        narrow = false;
        host.UntickFilter();
    }
}

// Sends a scan's mode (0..6; -1 none) with its filter, WFM's narrow dropped first.
template <class Host>
void SendScanMode(Host& host, int modeCode, bool& narrow)
{
    DropWfmNarrow(host, modeCode, narrow);
    if (modeCode < 0)
        return;
    const std::uint8_t filter = narrow ? kCivFilterNarrow : kCivFilterNormal;
    host.SendCommand(CIV_SET_MODE, std::uint8_t(modeCode), &filter, false);
}

// What the scan needs of the main window, the recorder and the page.
class SoftScanHost {
public:
    virtual ~SoftScanHost() = default;

    // The main window.
    virtual void SendCommand(std::uint8_t command, std::uint8_t sub, const std::uint8_t* data, bool wait) = 0;
    // The mode (0..6) and filter the scan runs in, shown on the panel as sent.
    virtual void SetMode(int modeCode, bool narrow) = 0;
    virtual void PumpMessages() = 0;
    // A request to close the program came up while messages ran.
    virtual bool CloseRequested() const = 0;
    virtual std::uint32_t TickMs() const = 0;
    virtual std::tm UtcNow() const = 0;
    virtual bool SquelchClosed() const = 0;
    virtual std::string SMeterText() const = 0;
    virtual long long LowerLimit() const = 0;
    virtual long long UpperLimit() const = 0;
    virtual int Delay() const = 0;           // m_Delay
    virtual bool Extensions() const = 0;     // m_bExtensions
    // The frequency display, and the scale spanning the scan range.
    virtual void ShowFrequency(long long hz) = 0;
    virtual void UpdateFrequencyScale(long long start, long long end, long long hz) = 0;
    virtual void ReadRadioState() = 0;       // without waiting
    // The main window's polling: off while the scan runs, so that the scan's
    // own squelch and S-meter reads are the only ones on the link.
    virtual void EnablePolling(bool on) = 0;
    // The link went off line or stopped: the scan ends.
    virtual bool LinkLost() const = 0;

    // The recorder, on "LogScan.Wav" in the data folder.
    virtual int StartRecording(bool append) = 0; // 0, or the device's error code
    virtual void StopRecording() = 0;
    virtual void PauseRecording(bool pause) = 0;
    virtual long long RecordingPosition() const = 0;
    virtual bool RecordOnlyOnSquelch() const = 0; // the recorder's RecSQL box
    virtual void SetRecordOnlyOnSquelch(bool on) = 0;

    // The log file: opened emptied (new scan) or for appending; a line added.
    virtual bool OpenLog(bool append) = 0;
    virtual bool WriteLog(const std::string& line, std::string* error) = 0;
    virtual void CloseLog() = 0;

    // The page: a message box with the stop icon (args fill %d, text %1),
    // the focus, the Record button unticked, and the page's state while a
    // scan runs (true) and after (false).
    virtual void Message(unsigned id, long long arg1 = 0, long long arg2 = 0, const std::string& text = {}) = 0;
    virtual void Focus(ScanFocus control) = 0;
    virtual void UntickRecord() = 0;
    virtual void UntickFilter() = 0;
    virtual void ScanRunning(bool running) = 0;
    virtual void SaveSettings() = 0;
};

class CSoftScan {
public:
    explicit CSoftScan(SoftScanHost& host) : m_host(host) {}

    // Point 0 starts a new scan, another point resumes there. While a scan
    // runs it only asks it to stop. Returns when the scan has ended; every way
    // out (Stop, close requested, link lost, a failed log write) closes the
    // log, stops the recording and puts the page back.
    void StartStopScan(const SoftScanSettings& settings, long long point);
    // Pause 1 as the scan takes it: below 0 other than -1, its absolute value.
    static int NormalisedPause1(int pause1) { return pause1 < 0 && pause1 != kIgnoreSquelch ? -pause1 : pause1; }
    // Where Resume starts: the last channel, or the shown frequency, when in
    // the range; else the start.
    long long ResumePoint(const SoftScanSettings& settings, long long shownHz) const;

    bool Running() const { return !m_bStopped; }
    void Stop() { m_bStopped = true; }
    int LastChannel() const { return m_nLastChannel; }
    long long NextAudioOffset() const { return m_nNextAudioOffset; }

    // The five BCD bytes of a frequency, least significant pair first.
    static void FrequencyToBcd(long long hz, std::uint8_t bcd[5]);

private:
    bool Checks(const SoftScanSettings& s);
    bool StartLogging(const SoftScanSettings& s, bool resumed);
    void Tune(const SoftScanSettings& s, long long value);
    // Runs the messages; true when the scan must end.
    bool Pump();
    void Poll(int& counter);
    void ReadSquelch();
    void ReadSMeter(bool wait);
    void Dwell(const SoftScanSettings& s, long long value);
    void Stay(const SoftScanSettings& s, ScanLogEntry& entry);
    bool WriteLine(ScanLogEntry& entry);
    void EndScan();

    SoftScanHost& m_host;
    bool m_bStopped = true;
    bool m_bLogging = false;
    bool m_bRecording = false;
    bool m_bSavedRecSql = false;
    bool m_bLogFailed = false;
    long long m_nNextAudioOffset = -1;
    std::uint32_t m_dwLastTune = 0;
    int m_nLastChannel = 0;
};

} // namespace talvoro
