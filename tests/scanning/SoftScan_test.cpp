/*
 * Runs CSoftScan against a fake radio host and checks what the scan sends, shows, logs and
 * records. StartStopScan returns only when the scan is over, so a test prepares the host first,
 * lets a pump callback stop or disturb the scan, and reads the host's records afterwards. The
 * commands drive the fake in return: a tune or channel command sets what the squelch script is
 * asked about, and a waited command moves the clock. No real time enters, so the frames and log
 * lines can be compared exactly.
 */
#include "scanning/SoftScan.h"

#include "panel/FrameSender.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>
#include <vector>

namespace talvoro {
namespace {

constexpr std::uint8_t kAddress = 0x58;

// The main window, the recorder and the page, on a fake clock: a waited
// command takes 20 ms, a pump 1 ms. The squelch follows a script of the
// tuned frequency (or channel) and the time.
class FakeScanHost : public SoftScanHost {
public:
    void SendCommand(std::uint8_t command, std::uint8_t sub, const std::uint8_t* data, bool wait) override
    {
        CommandFrame frame;
        // The hex strings in the tests are whole frames from BuildCommandFrame, with preamble,
        // addresses and end byte. A frame that cannot be built ends the call here, with clock and
        // tuning unchanged.
        ASSERT_TRUE(BuildCommandFrame(command, sub, data, kAddress, 0, 0, frame));
        std::string hex;
        for (int i = 0; i < frame.length; ++i)
            hex += fmt::format("{:02X}", frame.bytes[i]);
        frames.push_back(hex);
        // The bool adds 1 for a frame sent with polling on, so the sum stays 0 only if the scan
        // switched polling off before its first command.
        sentWhilePolling += polling;
        // Takes the last shown frequency instead of decoding the data, so the scan has to call
        // ShowFrequency before it sends 0x05. In the other order the squelch script would be asked
        // about the previous step.
        if (command == 0x05)
            tuned = shown;
        // The channel is one BCD byte: 0x12 gives 1 * 10 + 2 = 12. The same command without data
        // keeps the channel.
        if (command == 0x08 && data)
            tuned = (data[0] >> 4) * 10 + (data[0] & 15);
        if (wait)
            now += 20;
        // The squelch changes only when it is read, and after the clock has moved: the script gets
        // the time of the reply, and the scan sees the old state until it asks again.
        if (command == 0x15 && sub == 0x01)
            squelchClosed = !open(tuned, now);
    }
    void SetMode(int modeCode, bool narrow) override
    {
        // Passes through SendCommand so that the mode frame is recorded and counted like the
        // others. It is not waited for and takes no fake time.
        const std::uint8_t filter = narrow ? kCivFilterNarrow : kCivFilterNormal;
        SendCommand(CIV_SET_MODE, std::uint8_t(modeCode), &filter, false);
    }
    void PumpMessages() override
    {
        now += 1;
        ++pumps;
        // The hook through which a test acts in the middle of a running scan.
        if (onPump)
            onPump(*this);
    }
    bool CloseRequested() const override { return closeRequested; }
    std::uint32_t TickMs() const override { return now; }
    std::tm UtcNow() const override
    {
        // A fixed time lets the log lines be compared as text. tm_mon counts from 0 and tm_year
        // from 1900, so 11 and 126 are logged as 12 and 2026.
        std::tm t{};
        t.tm_year = 2026 - 1900;
        t.tm_mon = 11;
        t.tm_mday = 10;
        t.tm_hour = 3;
        t.tm_min = 59;
        t.tm_sec = 7;
        return t;
    }
    bool SquelchClosed() const override { return squelchClosed; }
    std::string SMeterText() const override { return "S 9+20"; }
    long long LowerLimit() const override { return 30'000; }
    long long UpperLimit() const override { return 200'000'000; }
    int Delay() const override { return 100; }
    bool Extensions() const override { return true; }
    void ShowFrequency(long long hz) override
    {
        shown = hz;
        tunes.push_back(hz);
    }
    void UpdateFrequencyScale(long long, long long, long long) override {}
    void ReadRadioState() override { ++stateReads; }
    void EnablePolling(bool on) override { polling = on; }
    bool LinkLost() const override { return linkLost; }

    int StartRecording(bool append) override
    {
        recordingAppend = append;
        // Recording runs only after code 0; another code is handed back and leaves it off.
        recording = recordError == 0;
        return recordError;
    }
    void StopRecording() override { recording = false; }
    void PauseRecording(bool pause) override
    {
        if (!pause && recording && paused)
            resumedAt = now;
        // Only a pause that ends a resumed stretch moves the position. A pause before the first
        // resume adds nothing, so two stretches take it from 44 to 744 and then to 1444.
        if (pause && recording && !paused && resumedAt != 0)
            position += 700; // what the stretch since the resume recorded
        paused = pause;
    }
    long long RecordingPosition() const override { return position; }
    bool RecordOnlyOnSquelch() const override { return recSql; }
    void SetRecordOnlyOnSquelch(bool on) override { recSql = on; }

    bool OpenLog(bool append) override
    {
        logAppend = append;
        logOpen = logOpens;
        return logOpens;
    }
    bool WriteLog(const std::string& line, std::string* error) override
    {
        // The reason is written through the pointer only on failure, so error must not be null
        // then.
        if (!logWrites) {
            *error = "disk full";
            return false;
        }
        lines.push_back(line);
        return true;
    }
    void CloseLog() override { logOpen = false; }

    void Message(unsigned id, long long a, long long b, const std::string& text) override
    {
        // An empty text leaves a space at the end, which is why expected strings look like "1139 0
        // 0 ".
        messages.push_back(fmt::format("{} {} {} {}", id, a, b, text));
    }
    void Focus(ScanFocus control) override { focus = control; }
    void UntickRecord() override { recordUnticked = true; }
    void UntickFilter() override { filterUnticked = true; }
    void ScanRunning(bool on) override { running.push_back(on); }
    void SaveSettings() override {}

    // The squelch never opens unless a test sets another script, so a plain scan just steps on.
    std::function<bool(long long, std::uint32_t)> open = [](long long, std::uint32_t) { return false; };
    std::function<void(FakeScanHost&)> onPump;
    CSoftScan* scan = nullptr;
    // Must not start at 0, because a resumedAt of 0 means that the recording was never resumed.
    std::uint32_t now = 1000;
    long long shown = 0;
    long long tuned = 0;
    bool squelchClosed = true;
    bool closeRequested = false;
    bool linkLost = false;
    int pumps = 0;
    int stateReads = 0;
    bool polling = true;       // the main window's polling
    int sentWhilePolling = 0;  // frames the scan sent with it on
    std::vector<std::string> frames;
    std::vector<long long> tunes;
    std::vector<std::string> lines;
    std::vector<std::string> messages;
    // Keeps the calls in order: empty means that the scan never began, true then false that it
    // began and ended.
    std::vector<bool> running;
    ScanFocus focus = ScanFocus::None;
    bool recordUnticked = false;
    bool filterUnticked = false;
    int recordError = 0;
    bool recording = false;
    bool recordingAppend = false;
    bool paused = false;
    std::uint32_t resumedAt = 0;
    long long position = 44;
    bool recSql = true;
    bool logOpens = true;
    bool logWrites = true;
    bool logOpen = false;
    bool logAppend = false;
};

SoftScanSettings Range(long long start, long long end, int step = 5000)
{
    SoftScanSettings s;
    s.start = start;
    s.end = end;
    s.stepHz = step;
    // The lowest pause a start accepts; 149 is refused in the test of refused starts.
    s.pause = 150;
    s.modeCode = 1;
    return s;
}

// Stops the scan once the host has seen `count` tunes (or channel selections).
void StopAfterTunes(FakeScanHost& host, CSoftScan& scan, std::size_t count)
{
    // Counts afresh on each pump. A channel selection such as FEFE58E0080011FD matches the prefix,
    // while the bare memory mode frame FEFE58E008FD does not. The callback replaces an earlier one
    // and holds a reference to the scan, which must outlive the run.
    host.onPump = [&scan, count](FakeScanHost& h) {
        std::size_t seen = h.tunes.size();
        for (const std::string& f : h.frames)
            seen += f.rfind("FEFE58E00800", 0) == 0;
        if (seen >= count)
            scan.Stop();
    };
}

TEST(SoftScan, FrequencyScanStepsWithinTheRangeAndWraps)
{
    // The second end does not fall on a step: after 14.010 comes 14.015, which is past 14.012, so
    // the scan wraps without tuning to the end itself.
    const struct {
        long long end;
        std::vector<long long> tunes;
    } cases[] = {
        {14'010'000, {14'000'000, 14'005'000, 14'010'000, 14'000'000}},
        {14'012'000, {14'000'000, 14'005'000, 14'010'000, 14'000'000}},
    };
    for (const auto& c : cases) {
        FakeScanHost host;
        CSoftScan scan(host);
        StopAfterTunes(host, scan, 4);
        scan.StartStopScan(Range(14'000'000, c.end), 0);
        EXPECT_EQ(host.tunes, c.tunes) << c.end;
        EXPECT_EQ(host.frames[0], "FEFE58E007FD");       // VFO mode
        EXPECT_EQ(host.frames[1], "FEFE58E0060101FD");   // USB, normal filter
        EXPECT_EQ(host.frames[2], "FEFE58E0050000001400FD"); // 14.000.000
        EXPECT_EQ(host.frames[3], "FEFE58E01501FD");     // squelch, each step at least once
        EXPECT_EQ(host.running, (std::vector<bool>{true, false}));
        EXPECT_FALSE(scan.Running());
        // The main window polls nothing between the scan's own reads.
        EXPECT_EQ(host.sentWhilePolling, 0);
        EXPECT_TRUE(host.polling);
    }
}

TEST(SoftScan, MemoryScanSelectsChannelsAsBcd)
{
    FakeScanHost host;
    CSoftScan scan(host);
    // Four selections for three channels, so that the wrap from 13 back to 11 is seen as well.
    StopAfterTunes(host, scan, 4);
    SoftScanSettings s = Range(11, 13);
    s.memories = true;
    scan.StartStopScan(s, 0);
    std::vector<std::string> selects;
    for (const std::string& f : host.frames)
        if (f.rfind("FEFE58E00800", 0) == 0)
            selects.push_back(f);
    EXPECT_EQ(selects, (std::vector<std::string>{"FEFE58E0080011FD", "FEFE58E0080012FD", "FEFE58E0080013FD",
                                                 "FEFE58E0080011FD"}));
    // Select, memory mode, memory to VFO, read the frequency; no tuning of the VFO.
    EXPECT_EQ(host.frames[0], "FEFE58E0080011FD");
    EXPECT_EQ(host.frames[1], "FEFE58E008FD");
    EXPECT_EQ(host.frames[2], "FEFE58E00AFD");
    EXPECT_EQ(host.frames[3], "FEFE58E003FD");
    // The scan stopped on its fourth selection, which is 11 again after the wrap.
    EXPECT_EQ(scan.LastChannel(), 11);
    EXPECT_EQ(scan.ResumePoint(s, 0), 11);
}

TEST(SoftScan, RefusedStartsSendNothing)
{
    // Each row breaks one rule: end not above start, start under the lower limit, end over the
    // upper one, pause under 150, step of 0, channel under 1. Where a range is broken, the message
    // carries both its limits.
    const struct {
        SoftScanSettings settings;
        std::string message;
        ScanFocus focus;
    } cases[] = {
        {Range(14'000'000, 14'000'000), "1139 0 0 ", ScanFocus::Start},
        {Range(10'000, 14'000'000), "107 30000 200000000 ", ScanFocus::Start},
        {Range(14'000'000, 300'000'000), "108 30000 200000000 ", ScanFocus::End},
        {[] { auto s = Range(14'000'000, 14'100'000); s.pause = 149; return s; }(), "129 150 0 ", ScanFocus::Pause},
        {[] { auto s = Range(14'000'000, 14'100'000); s.stepHz = 0; return s; }(), "130 0 0 ", ScanFocus::Pause},
        {[] { auto s = Range(0, 100); s.memories = true; return s; }(), "107 1 99 ", ScanFocus::Start},
    };
    for (const auto& c : cases) {
        FakeScanHost host;
        CSoftScan scan(host);
        scan.StartStopScan(c.settings, 0);
        EXPECT_EQ(host.messages, std::vector<std::string>{c.message});
        EXPECT_EQ(host.focus, c.focus);
        EXPECT_TRUE(host.frames.empty());
        // A refusal comes before ScanRunning(true), so there is no running state to take back.
        EXPECT_TRUE(host.running.empty());
    }
    // A negative pause loses its sign, but -1 is a value of its own and is kept.
    EXPECT_EQ(CSoftScan::NormalisedPause1(-5), 5);
    EXPECT_EQ(CSoftScan::NormalisedPause1(-1), -1);
}

// Steps through 14.245, 14.250 and 14.255, so that an opening at 14.250 has a closed step on
// either side.
SoftScanSettings Logged()
{
    SoftScanSettings s = Range(14'245'000, 14'255'000);
    s.pause1 = 100;
    s.log = true;
    s.record = true;
    return s;
}

TEST(SoftScan, AnOpeningIsLoggedWithItsRecordedStretch)
{
    FakeScanHost host;
    CSoftScan scan(host);
    // The script ignores the time: 14.250 stays open as long as it is tuned, and the scan has to
    // move on by itself.
    host.open = [](long long hz, std::uint32_t) { return hz == 14'250'000; };
    StopAfterTunes(host, scan, 6); // 14.245, 14.250, 14.255, 14.245, 14.250, 14.255
    scan.StartStopScan(Logged(), 0);
    ASSERT_EQ(host.lines.size(), 2u);
    // The first line starts at 0 and runs to the position of its pause (the
    // 44 header bytes included); the next one starts where it ended.
    EXPECT_EQ(host.lines[0], "10 ~ 12 ~ 2026 ~ 03:59:07 ~  14250000 ~ S 9+20 ~ 0 ~ 744 ~ \n");
    EXPECT_EQ(host.lines[1], "10 ~ 12 ~ 2026 ~ 03:59:07 ~  14250000 ~ S 9+20 ~ 744 ~ 700 ~ \n");
    EXPECT_FALSE(host.logAppend);
    // Clean-up: log closed, recording stopped and unpaused, RecSQL back.
    EXPECT_FALSE(host.logOpen);
    EXPECT_FALSE(host.recording);
    EXPECT_FALSE(host.paused);
    EXPECT_TRUE(host.recSql);
    EXPECT_EQ(host.stateReads, 1);
}

TEST(SoftScan, WithoutSquelchNothingIsLoggedAndEachStepPolls)
{
    FakeScanHost host;
    CSoftScan scan(host);
    // Open on each step, so an empty log can only come from the scan not heeding the squelch.
    host.open = [](long long, std::uint32_t) { return true; };
    StopAfterTunes(host, scan, 3);
    SoftScanSettings s = Logged();
    s.pause1 = kIgnoreSquelch;
    scan.StartStopScan(s, 0);
    EXPECT_TRUE(host.lines.empty());
    EXPECT_FALSE(host.recording);
    EXPECT_EQ(host.tunes.size(), 3u);
}

TEST(SoftScan, EveryWayOutCleansUp)
{
    const struct {
        const char* name;
        std::function<void(FakeScanHost&, CSoftScan&)> during; // on each pump while the squelch is open
        std::size_t lines;
    } cases[] = {
        {"stop during the stay still writes the line", [](FakeScanHost&, CSoftScan& s) { s.Stop(); }, 1},
        {"close requested", [](FakeScanHost& h, CSoftScan&) { h.closeRequested = true; }, 1},
        {"link lost", [](FakeScanHost& h, CSoftScan&) { h.linkLost = true; }, 1},
        {"log write fails", [](FakeScanHost& h, CSoftScan&) { h.logWrites = false; }, 0},
    };
    for (const auto& c : cases) {
        FakeScanHost host;
        CSoftScan scan(host);
        host.open = [](long long hz, std::uint32_t) { return hz == 14'250'000; };
        // Acts only after a read has found the squelch open, which catches the scan during its
        // stay on 14.250. With the failing log nothing else ends the run: the refused write itself
        // has to.
        host.onPump = [&](FakeScanHost& h) {
            if (!h.squelchClosed)
                c.during(h, scan);
        };
        scan.StartStopScan(Logged(), 0);
        EXPECT_EQ(host.lines.size(), c.lines) << c.name;
        EXPECT_FALSE(scan.Running()) << c.name;
        EXPECT_FALSE(host.logOpen) << c.name;
        EXPECT_FALSE(host.recording) << c.name;
        EXPECT_TRUE(host.recSql) << c.name;
        EXPECT_EQ(host.running.back(), false) << c.name;
        EXPECT_EQ(host.sentWhilePolling, 0) << c.name;
        EXPECT_TRUE(host.polling) << c.name;
    }
}

TEST(SoftScan, ResumeAppendsAndAFailedRecordingScansWithoutAudio)
{
    FakeScanHost host;
    CSoftScan scan(host);
    host.open = [](long long hz, std::uint32_t) { return hz == 14'250'000; };
    // Stays set for both runs, so the recorder refuses the resumed scan too.
    host.recordError = 7;
    StopAfterTunes(host, scan, 3);
    scan.StartStopScan(Logged(), 0);
    EXPECT_EQ(host.messages, std::vector<std::string>{"1286 7 0 "});
    EXPECT_TRUE(host.recordUnticked);
    ASSERT_EQ(host.lines.size(), 1u);
    // Offset -1 and length 0 mark a line that has no audio.
    EXPECT_NE(host.lines[0].find(" ~ S 9+20 ~ -1 ~ 0 ~ \n"), std::string::npos);

    // A resumed scan appends, starts on its point, and a failing recorder says nothing.
    host.tunes.clear();
    // The stop callback is still in place and counts these lists. Left full, they would already
    // reach 3 and stop the resumed scan on its first pump.
    host.frames.clear();
    host.messages.clear();
    scan.StartStopScan(Logged(), scan.ResumePoint(Logged(), 14'250'000));
    EXPECT_TRUE(host.logAppend);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(host.tunes.front(), 14'250'000);

    // A log that does not open: message, no scan.
    FakeScanHost closed;
    closed.logOpens = false;
    CSoftScan again(closed);
    again.StartStopScan(Logged(), 0);
    EXPECT_EQ(closed.messages, std::vector<std::string>{"145 0 0 "});
    EXPECT_TRUE(closed.tunes.empty());
    // Unlike a refused range, this start gets as far as ScanRunning(true), so false has to follow.
    EXPECT_EQ(closed.running, (std::vector<bool>{true, false}));
    EXPECT_TRUE(closed.polling);
}

TEST(SoftScan, FrequencyBytesAreBcdLeastSignificantFirst)
{
    std::uint8_t bcd[5];
    // As ten digits this is 01 45 75 00 00, and the pairs are stored from the last to the first.
    CSoftScan::FrequencyToBcd(145'750'000, bcd);
    EXPECT_EQ(fmt::format("{:02X}{:02X}{:02X}{:02X}{:02X}", bcd[0], bcd[1], bcd[2], bcd[3], bcd[4]), "0000754501");
}

} // namespace
} // namespace talvoro
