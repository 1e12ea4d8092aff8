/*
 * Runs CRadioScan against a host that records instead of driving a radio, then compares the
 * records with the expected ones. The fake keeps two lists: one of the commands sent, as hex text,
 * and one of the other host actions. Order is therefore compared within each list, not between a
 * command and an action. A request that is refused must leave the list of commands empty.
 */
#include "scanning/RadioScan.h"

#include "panel/FrameSender.h"
#include "scanning/ScanPresets.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <vector>

namespace talvoro {
namespace {

class FakeRadioScanHost : public RadioScanHost {
public:
    void SendCommand(std::uint8_t command, std::uint8_t sub, const std::uint8_t* data, bool wait) override
    {
        CommandFrame frame;
        // A failed ASSERT returns from this void method alone: the test itself goes on, with this
        // frame absent from the list.
        ASSERT_TRUE(BuildCommandFrame(command, sub, data, 0x58, 0, 0, frame));
        std::string hex;
        for (int i = 4; i < frame.length - 1; ++i) // the command onward, without FD
            hex += fmt::format("{:02X}", frame.bytes[i]);
        frames.push_back(hex);
        EXPECT_FALSE(wait);
    }
    // The limits and the delay are fixed because they come back in the expected texts, as in
    // "refuse ... 30000 200000000 false" and "wait 300".
    long long LowerLimit() const override { return 30'000; }
    long long UpperLimit() const override { return 200'000'000; }
    int DelayMemory() const override { return 300; }
    void WaitWithMessages(int ms) override { calls.push_back(fmt::format("wait {}", ms)); }
    void ReadRadioState() override { calls.push_back("read"); }
    void Sync() override { calls.push_back("sync"); }
    void Refuse(unsigned id, long long lower, long long upper, bool focusEnd) override
    {
        calls.push_back(fmt::format("refuse {} {} {} {}", id, lower, upper, focusEnd));
    }
    void UntickFilter() override { calls.push_back("untick"); }
    void ShowStarted(bool started) override { calls.push_back(started ? "started" : "idle"); }
    void SaveSettings() override { calls.push_back("save"); }

    std::vector<std::string> frames;
    std::vector<std::string> calls;
};

TEST(RadioScan, ProgramsBothEdgesThenScansFromTheStart)
{
    FakeRadioScanHost host;
    CRadioScan scan(host);
    RadioScanSettings s;
    s.start = 14'000'000;
    s.end = 14'350'000;
    s.narrow = true;
    scan.OnScanning(s, 1, 2); // USB, "1 KHz"
    // A frequency follows 05 as ten decimal digits in pairs, lowest pair first: 14'350'000 is
    // 0014350000, so it goes out as 00 00 35 14 00.
    const std::vector<std::string> expected{
        "08",                                             // memory mode
        "080100", "060102", "050000001400", "0B", "09",   // edge 1
        "080101", "060102", "050000351400", "0B", "09",   // edge 2
        "07", "060102", "050000001400",                   // VFO mode, start
        "1002", "0E01"};
    EXPECT_EQ(host.frames, expected);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"read", "started", "save"}));
}

TEST(RadioScan, MemoryScanAndWfmAndRefusals)
{
    FakeRadioScanHost memories;
    CRadioScan memoryScan(memories);
    RadioScanSettings m;
    m.memories = true;
    memoryScan.OnScanning(m, 5, 3);
    EXPECT_EQ(memories.frames, (std::vector<std::string>{"08", "1003", "0E01"}));

    FakeRadioScanHost wfm;
    CRadioScan wfmScan(wfm);
    RadioScanSettings w;
    w.start = 88'000'000;
    w.end = 108'000'000;
    w.narrow = true;
    wfmScan.OnScanning(w, 6, 5);
    // The filter is set on entry, yet this mode is sent as 060601, where the first test's USB with
    // the same setting gave 060102.
    EXPECT_EQ(wfm.calls.front(), "untick");
    for (const std::string& f : wfm.frames) {
        if (f.rfind("06", 0) == 0) {
            EXPECT_EQ(f, "060601");
        }
    }

    FakeRadioScanHost refused;
    CRadioScan refusedScan(refused);
    RadioScanSettings r;
    // An end equal to the start is already refused, and the last value, false, puts the focus on
    // the start field.
    r.start = r.end = 14'000'000;
    refusedScan.OnScanning(r, 1, 3);
    EXPECT_TRUE(refused.frames.empty());
    EXPECT_EQ(refused.calls, std::vector<std::string>{fmt::format("refuse {} 30000 200000000 false", kStrScanEndNotAboveStart)});
    r.end = 300'000'000;
    refusedScan.OnScanning(r, 1, 3);
    EXPECT_EQ(refused.calls.back(), fmt::format("refuse {} 30000 200000000 true", kStrScanEndOutOfLimits));
}

TEST(RadioScan, StopWaitsThenResynchronises)
{
    FakeRadioScanHost host;
    CRadioScan scan(host);
    // Stopping needs no scan started before it.
    scan.OnStop();
    EXPECT_EQ(host.frames, std::vector<std::string>{"0E00"});
    EXPECT_EQ(host.calls, (std::vector<std::string>{"idle", "wait 300", "sync"}));
}

} // namespace
} // namespace talvoro
