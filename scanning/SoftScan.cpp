/*
 * Runs a scan as one blocking loop on the caller's thread: StartStopScan checks the settings,
 * opens the log and recorder if wanted, then alternates Tune and Dwell until m_bStopped is set,
 * and EndScan undoes the setup. Messages run inside the loop, so StartStopScan can be entered
 * again, and that inner call only sets the flag. On an open squelch Dwell hands over to Stay for
 * the waiting and to WriteLine for the log line. Pump is the common exit test, called in every
 * round of the wait loops.
 */
#include "scanning/SoftScan.h"

#include "core/Operations.h"
#include "link/CivFrame.h"
#include "panel/FrameSender.h"
#include "scanning/ScanPresets.h"

#include <cstdlib>

namespace talvoro {

namespace {

constexpr int kPollsPerSMeter = 3;
// The largest frequency ten digits hold.
constexpr std::int64_t kMaxBcdHz = 9'999'999'999;

// True once `ms` milliseconds have passed since `since` (unsigned ticks).
bool Past(std::uint32_t now, std::uint32_t since, int ms)
{
    // The unsigned difference stays right when the tick counter wraps: since 0xFFFFFFF0 and now
    // 0x10 give 32. The test is strict (100 ms have passed at 101), and a negative ms would become
    // a huge limit.
    return now - since > std::uint32_t(ms);
}

std::uint8_t TwoDigitBcd(int n)
{
    // 47 becomes 0x47: 4 in the high nibble, 7 in the low. Hundreds are dropped, which the top
    // channel 99 never needs.
    return std::uint8_t(((n / 10 % 10) << 4) | (n % 10));
}

} // namespace

void CSoftScan::FrequencyToBcd(long long hz, std::uint8_t bcd[5])
{
    talvoro::FrequencyToBcd(hz, 0, kMaxBcdHz, bcd);
}

long long CSoftScan::ResumePoint(const SoftScanSettings& s, long long shownHz) const
{
    if (s.memories)
        return m_nLastChannel >= kFirstChannel && m_nLastChannel <= kLastChannel ? m_nLastChannel : s.start;
    return shownHz >= s.start && shownHz <= s.end ? shownHz : s.start;
}

bool CSoftScan::Checks(const SoftScanSettings& s)
{
    const long long lower = s.memories ? kFirstChannel : m_host.LowerLimit();
    const long long upper = s.memories ? kLastChannel : m_host.UpperLimit();
    auto refuse = [&](unsigned id, ScanFocus focus, long long a = 0, long long b = 0) {
        m_host.Message(id, a, b);
        m_host.Focus(focus);
        return false;
    };
    if (const unsigned id = CheckScanRange(s.start, s.end, lower, upper)) {
        if (id == kStrScanEndNotAboveStart)
            return refuse(id, ScanFocus::Start);
        return refuse(id, id == kStrScanEndOutOfLimits ? ScanFocus::End : ScanFocus::Start, lower, upper);
    }
    // Each step must last at least the host's delay plus timeSql1: with 20 and 50, a pause of 69
    // is refused and 70 accepted.
    const int minimum = m_host.Delay() + s.timeSql1;
    if (s.pause < minimum)
        return refuse(kStrPauseTooLow, ScanFocus::Pause, minimum);
    if (!s.memories && s.stepHz < 1)
        return refuse(kStrStepTooLow, ScanFocus::Pause);
    return true;
}

bool CSoftScan::StartLogging(const SoftScanSettings& s, bool resumed)
{
    if (!m_host.OpenLog(resumed)) {
        m_host.Message(kStrLogOpenFailed);
        return false;
    }
    if (s.record) {
        if (const int error = m_host.StartRecording(resumed)) {
            // A recorder failure does not refuse the scan: the log goes on without audio, and on a
            // resume no message is shown.
            if (!resumed)
                m_host.Message(kStrAudioDeviceError, error);
            m_host.UntickRecord();
        } else {
            m_bSavedRecSql = m_host.RecordOnlyOnSquelch();
            m_host.SetRecordOnlyOnSquelch(false);
            m_host.PauseRecording(true);
            m_nNextAudioOffset = resumed ? m_host.RecordingPosition() : 0;
            m_bRecording = true;
        }
    }
    m_bLogging = true;
    return true;
}

void CSoftScan::StartStopScan(const SoftScanSettings& settings, long long point)
{
    if (!m_bStopped) {
        m_bStopped = true;
        return;
    }
    SoftScanSettings s = settings;
    s.pause1 = NormalisedPause1(s.pause1);
    if (!Checks(s))
        return;
    if (s.memories)
        s.stepHz = 1;
    m_host.ScanRunning(true);
    m_host.EnablePolling(false);
    if (!s.memories) {
        m_host.SendCommand(kCmdVfoMode, 0, nullptr, false);
        DropWfmNarrow(m_host, s.modeCode, s.narrow);
        if (s.modeCode >= 0)
            m_host.SetMode(s.modeCode, s.narrow);
    }
    m_host.SaveSettings();
    m_bLogging = m_bRecording = false;
    // With the squelch ignored no opening is ever acted on, so there is nothing to log. If the log
    // cannot be opened, polling and the page are put back here, as EndScan is not reached.
    if (s.pause1 != kIgnoreSquelch && m_host.Extensions() && s.log && !StartLogging(s, point != 0)) {
        m_host.EnablePolling(true);
        m_host.ScanRunning(false);
        return;
    }
    long long current = point != 0 ? point : s.start;
    m_bStopped = false;
    m_host.PumpMessages();
    while (!m_bStopped) {
        Tune(s, current);
        if (Pump())
            break;
        Dwell(s, current);
        if (Pump())
            break;
        const long long next = current + s.stepHz;
        Pump();
        // What waits for its turn (a click, another program's call) runs
        // between two steps.
        Operations().Yield();
        // Wraps to the start past the end: from 145000000 to 145012000 in steps of 5000 it tunes
        // 145000000, 145005000 and 145010000, then 145000000 again, since 145015000 is beyond the
        // end.
        current = next <= s.end ? next : s.start;
    }
    EndScan();
}

bool CSoftScan::Pump()
{
    m_host.PumpMessages();
    if (m_host.CloseRequested() || m_host.LinkLost())
        m_bStopped = true;
    return m_bStopped;
}

void CSoftScan::Tune(const SoftScanSettings& s, long long value)
{
    if (!s.memories) {
        std::uint8_t bcd[5];
        FrequencyToBcd(value, bcd);
        m_host.ShowFrequency(value);
        // Taken before the waited send, so the time spent waiting for the radio counts towards the
        // dwell.
        m_dwLastTune = m_host.TickMs();
        m_host.SendCommand(CIV_SET_FREQ, bcd[0], bcd + 1, true);
        m_host.UpdateFrequencyScale(s.start, s.end, value);
        return;
    }
    m_dwLastTune = m_host.TickMs();
    const std::uint8_t channel = TwoDigitBcd(int(value));
    m_host.SendCommand(kCmdSelectChannel, 0x00, &channel, false);
    m_host.SendCommand(CIV_MEMORY_MODE, 0, nullptr, false);
    m_host.SendCommand(CIV_MEMORY_TO_VFO, 0, nullptr, false);
    m_host.SendCommand(CIV_READ_FREQ, 0, nullptr, false);
    m_nLastChannel = int(value);
}

void CSoftScan::ReadSquelch()
{
    m_host.SendCommand(CIV_LEVEL, kCivSquelchStatus, nullptr, true);
}

void CSoftScan::ReadSMeter(bool wait)
{
    m_host.SendCommand(CIV_LEVEL, kCivSMeter, nullptr, wait);
}

void CSoftScan::Poll(int& counter)
{
    ReadSquelch();
    if (++counter >= kPollsPerSMeter) {
        ReadSMeter(true);
        counter = 0;
    }
}

void CSoftScan::Dwell(const SoftScanSettings& s, long long value)
{
    int counter = 0;
    // Copied because the loop below overwrites m_dwLastTune; timed from the member, the pause
    // would keep starting anew.
    const std::uint32_t since = m_dwLastTune;
    const bool squelch = s.pause1 != kIgnoreSquelch && m_host.Extensions();
    do {
        if (Pump())
            return;
        // At least one squelch read comes before the loop's test, so the state left from the
        // previous step does not decide.
        Poll(counter);
        m_dwLastTune = m_host.TickMs();
    } while (!Past(m_host.TickMs(), since, s.pause) && (!squelch || m_host.SquelchClosed()));
    if (!squelch || m_host.SquelchClosed())
        return;

    ReadSMeter(true);
    ScanLogEntry entry;
    if (m_bLogging) {
        if (m_bRecording)
            m_host.PauseRecording(false);
        entry.signal = m_host.SMeterText();
        const std::tm utc = m_host.UtcNow();
        entry.day = utc.tm_mday;
        entry.month = utc.tm_mon + 1;
        entry.year = utc.tm_year + 1900;
        entry.hour = utc.tm_hour;
        entry.minute = utc.tm_min;
        entry.second = utc.tm_sec;
        entry.value = value;
    }
    Stay(s, entry);
    if (m_bLogging && !WriteLine(entry))
        return;
    ReadSMeter(false);
}

void CSoftScan::Stay(const SoftScanSettings& s, ScanLogEntry& entry)
{
    // A positive pause 1 is a fixed stay, even if the squelch closes meanwhile. The signal is
    // refreshed only while it is open, so the line keeps the last reading of an opening. As Past
    // is strict, pause1 - 1 makes a stay of 500 end at a difference of 500.
    if (s.pause1 > 0) {
        const std::uint32_t from = m_host.TickMs();
        while (!Past(m_host.TickMs(), from, s.pause1 - 1)) {
            if (Pump())
                return;
            ReadSquelch();
            if (!m_host.SquelchClosed()) {
                ReadSMeter(true);
                entry.signal = m_host.SMeterText();
            }
            m_dwLastTune = m_host.TickMs();
        }
        return;
    }
    int counter = 0;
    for (;;) {
        do {
            if (Pump())
                return;
            ReadSquelch();
        } while (!m_host.SquelchClosed());
        const std::uint32_t closed = m_host.TickMs();
        // The closing must outlast pause2: with 2000, a reopening after 1500 ms ends this loop
        // with the squelch open, and the outer loop starts over with a new closing time.
        do {
            if (Pump())
                return;
            Poll(counter);
            m_dwLastTune = m_host.TickMs();
        } while (!Past(m_host.TickMs(), closed, s.pause2) && m_host.SquelchClosed());
        if (m_host.SquelchClosed())
            return;
    }
}

bool CSoftScan::WriteLine(ScanLogEntry& entry)
{
    if (m_bRecording) {
        // The recorder is paused between openings, so its position grows only during stays: with 0
        // as the last offset and 88200 now, the line gets offset 0 and length 88200, and the next
        // one starts at 88200.
        m_host.PauseRecording(true);
        const long long position = m_host.RecordingPosition();
        entry.audioOffset = m_nNextAudioOffset;
        entry.audioLength = position - m_nNextAudioOffset;
        m_nNextAudioOffset = position;
    } else {
        entry.audioOffset = -1;
        entry.audioLength = 0;
        m_nNextAudioOffset = -1;
    }
    std::string error;
    if (m_host.WriteLog(ScanLogLine(entry), &error))
        return true;
    m_host.Message(kStrLogWriteFailed, 0, 0, error);
    // Ends the scan through the flag, so the loop still leaves by way of EndScan.
    m_bStopped = true;
    return false;
}

void CSoftScan::EndScan()
{
    m_bStopped = true;
    if (m_bLogging)
        m_host.CloseLog();
    if (m_bRecording) {
        m_host.StopRecording();
        m_host.PauseRecording(false);
        m_host.SetRecordOnlyOnSquelch(m_bSavedRecSql);
    }
    m_bLogging = m_bRecording = false;
    m_host.EnablePolling(true);
    m_host.ScanRunning(false);
    m_host.ReadRadioState();
}

} // namespace talvoro
