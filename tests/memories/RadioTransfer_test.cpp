/*
 * Runs the transfers between program and radio (reading channels, writing them, synchronising them
 * with the file) against a simulated radio, and checks the frames sent and the state left behind.
 * The simulation holds the channels and both VFOs; the log collects frames and events until Take
 * returns and clears it. A test sets hooks such as beforeCommand or refuse, runs a transfer,
 * resets the hooks and compares. A refused frame and an unanswered one are kept apart: the first
 * passes over one channel, the second stops the run, and the VFOs come back either way.
 */
#include "memories/RadioTransfer.h"

#include "memories/FakeMemoryRadio.h"
#include "memories/MemorySync.h"
#include "memories/MemoryTransfer.h"
#include "memories/VfoSnapshot.h"
#include "common/TempFolder.h"
#include "link/CivFrame.h"
#include "platform/Files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace talvoro {
namespace {

using test::FakeMemoryRadio;
using ::testing::ElementsAre;

// The panel as it shows the radio: the reads of both VFOs.
void ShowRadio(FakeMemoryRadio& radio)
{
    // Brings the panel state into line with the simulated radio; the log is then dropped so that a
    // test sees its own frames only.
    radio.ReadFrequencyAndMode();
    radio.Take();
}

// A filled channel with filter 1. Without b the second VFO repeats the first and split is off, so
// Channel(7'050'000, 0x03) holds 7.050.000 twice; any other b is stored in the second VFO and
// turns split on.
SimMemoryChannel Channel(std::uint32_t a, std::uint8_t mode, std::uint32_t b = 0)
{
    SimMemoryChannel c;
    c.blank = false;
    c.a = {a, mode, 0x01};
    c.b = {b == 0 ? a : b, mode, 0x01};
    c.split = b != 0;
    return c;
}

TEST(VfoSnapshot, RestoresTheOtherVfoFirstAndEndsOnTheOneInUse)
{
    FakeMemoryRadio radio;
    CVfoSnapshots snapshots;
    snapshots.RestoreVfoSnapshot(radio);
    EXPECT_THAT(radio.Take(), ElementsAre());   // nothing before a save

    // The lambda changes a copy of the present state, so the fields not named here keep their
    // values.
    radio.sim.SetState([&] {
        SimRadioState s = radio.sim.State();
        s.vfo = 1;
        s.vfoA = {14'250'000, 0x01, 0x02};
        s.vfoB = {145'500'000, 0x05, 0x01};
        return s;
    }());
    radio.state.m_nVfo = 1;
    ShowRadio(radio);
    // Both duplex buttons are lit at once, yet the restore sends a single duplex choice, 0F 12,
    // after the 0F 10.
    radio.state.SetState(PanelButton::DupPlus, true);
    radio.state.SetState(PanelButton::DupMinus, true);
    radio.state.SetState(PanelButton::Agc, false);
    // The offset is given in kHz: 600 is sent as "0D 600" and arrives in the simulated radio as
    // 600'000 Hz.
    radio.state.ShowOffset(600);
    snapshots.SaveVfoSnapshot(radio);
    EXPECT_EQ(snapshots.m_nActiveVfo, 1);
    EXPECT_EQ(snapshots.m_vfoA.frequency, 14'250'000);
    // The snapshot counts filters from 0 and the radio from 1: the 0x02 set above is held as 1 and
    // goes out again as the 02 in "06 01 02".
    EXPECT_EQ(snapshots.m_vfoA.filter, 1);
    EXPECT_EQ(snapshots.m_vfoB.mode, 5);
    // Saving reads both VFOs and so has to leave VFO B for a moment; it must be back on B when it
    // returns.
    EXPECT_EQ(radio.state.m_nVfo, 1);
    radio.Take();

    // A transfer retunes both VFOs.
    radio.SendCommand(0x07, 0x00, nullptr, true);
    // A frequency goes out in pairs of digits, lowest pair first, with the first pair in the place
    // of the subcommand: 00 00 50 07 00 is 7'500'000 Hz.
    radio.SendCommand(0x05, 0x00, std::array<std::uint8_t, 4>{0x00, 0x50, 0x07, 0x00}.data(), true);
    radio.SendCommand(0x07, 0x01, nullptr, true);
    radio.SendCommand(0x05, 0x00, std::array<std::uint8_t, 4>{0x00, 0x50, 0x07, 0x00}.data(), true);
    radio.Take();

    snapshots.RestoreVfoSnapshot(radio);
    const auto frames = FakeMemoryRadio::FramesOf(radio.Take());
    // VFO B is in use, so VFO A comes first with its choice, reads, frequency, mode and settings.
    // The order matters: the VFO set last is the one the radio stays on, here B with "07 01" next.
    const std::vector<std::string> expectedA = {"07 00", "03", "04", "05 00 00 25 14 00", "06 01 02", "0D 600", "0F 10", "0F 12",
                                                "11 00", "16 02 00", "16 12 02", "16 22 00", "16 42 00", "16 43 00",
                                                "16 46 00", "16 47 00", "16 44 00"};
    // An assertion that ends the test, because the lines below take a range and an index from
    // frames and would run past a shorter log.
    ASSERT_GE(frames.size(), expectedA.size() + 5);
    EXPECT_EQ(std::vector<std::string>(frames.begin(), frames.begin() + long(expectedA.size())), expectedA);
    EXPECT_EQ(frames[expectedA.size()], "07 01");
    EXPECT_EQ(frames.back(), "0F 00");
    const SimRadioState s = radio.sim.State();
    EXPECT_EQ(s.vfoA.frequency, 14'250'000u);
    EXPECT_EQ(s.vfoB.frequency, 145'500'000u);
    EXPECT_EQ(s.vfo, 1);
    EXPECT_EQ(s.offset, 600'000u);

    // Without the extensions: per VFO only its choice, 05 and 06, then the split.
    radio.state.m_bExtensions = 0;
    // A snapshot is not used up by a restore; the same one is sent a second time here.
    snapshots.RestoreVfoSnapshot(radio);
    EXPECT_THAT(FakeMemoryRadio::FramesOf(radio.Take()),
                ElementsAre("07 00", "03", "04", "05 00 00 25 14 00", "06 01 02", "07 01", "03", "04",
                            "05 00 00 50 45 01", "06 05 01", "0F 00"));
}

// The radio that the transfer tests start from: channels 1, 3, 5 and 12 are filled, 3 with split,
// and the rest are blank. The VFOs stand on 21.200.000 and 28.500.000, which no channel holds, so
// a channel's frequency left behind in a VFO is noticed.
struct TransferTest : ::testing::Test {
    TransferTest()
    {
        for (int n = 1; n <= 99; ++n)
            radio.sim.SetChannel(n, SimMemoryChannel{});
        radio.sim.SetChannel(1, Channel(145'600'000, 0x05));
        radio.sim.SetChannel(3, Channel(14'200'000, 0x01, 14'300'000));
        radio.sim.SetChannel(5, Channel(7'050'000, 0x03));
        radio.sim.SetChannel(12, Channel(145'600'000, 0x05));
        radio.sim.SetState([&] {
            SimRadioState s = radio.sim.State();
            s.vfoA = {21'200'000, 0x01, 0x01};
            s.vfoB = {28'500'000, 0x02, 0x01};
            s.vfo = 0;
            return s;
        }());
        ShowRadio(radio);
    }
    // Runs one read and returns the memories stored, checking how the run ended. A memory reaches
    // StoreMemory as its channel is finished, so a run that stops early still returns the earlier
    // ones.
    std::vector<MemoryRecord> Read(const ReadRange& range, TransferEnd expected = TransferEnd::Done)
    {
        std::vector<MemoryRecord> group;
        EXPECT_EQ(ReadChannelsFromRadio(radio, snapshots, range, "PC",
                                        [&](const MemoryRecord& r) { StoreMemory(group, r); }),
                  expected);
        return group;
    }
    // The state a transfer has to leave whatever its end: the fixture's VFOs back with A in use,
    // memory mode off, the transmitter released, polling on again, the transfer mark cleared and
    // the progress window closed.
    void ExpectVfosAsBefore()
    {
        const SimRadioState s = radio.sim.State();
        EXPECT_EQ(s.vfoA.frequency, 21'200'000u);
        EXPECT_EQ(s.vfoB.frequency, 28'500'000u);
        EXPECT_EQ(s.vfoB.mode, 0x02);
        EXPECT_EQ(s.vfo, 0);
        EXPECT_FALSE(s.memoryMode);
        EXPECT_FALSE(radio.keyed);
        EXPECT_EQ(radio.state.m_bPollingEnabled, 1);
        EXPECT_EQ(radio.state.m_bMemoryTransfer, 0);
        EXPECT_FALSE(radio.progressOpen);
        // A frame the engine sends again when its answer is lost does what it did once.
        EXPECT_EQ(radio.unsafeFrames, 0);
    }

    FakeMemoryRadio radio;
    CVfoSnapshots snapshots;
};

TEST_F(TransferTest, ReadingChannelsOneToTenGivesTheirMemoriesAndRestoresTheVfos)
{
    // Channel 12 is filled too but lies outside the range, and blank channels give no memory, so
    // three remain: 1, 3 and 5.
    const auto group = Read({.first = 1, .last = 10, .dupMinus = true});
    ASSERT_EQ(group.size(), 3u);
    // Channel 1 has no split, so VFO B is written as 0 with the mode LSB, although the radio's
    // channel repeats 145.600.000 FM there. The duplex and the 600 come from the dupMinus option,
    // not from the radio.
    EXPECT_EQ(MemoryLineText(group[0]), "Mem. 01 ~ 145.600.000 ~ FM ~ OFF ~ 0 ~ LSB ~ OFF ~ NOSPLIT ~ VFO A ~ DUP- ~ "
                                        "600 ~ OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ NO ~ \n");
    EXPECT_EQ(group[1][kMemDescription], "Mem. 03");
    EXPECT_EQ(group[1][kMemVfoB], "14.300.000");
    EXPECT_EQ(group[1][kMemSplit], "SPLIT");
    EXPECT_EQ(group[2][kMemModeA], "CW");
    ExpectVfosAsBefore();

    // Read again: the memory of the same name is replaced.
    std::vector<MemoryRecord> again = group;
    radio.sim.SetChannel(5, Channel(7'060'000, 0x03));
    // No duplex option this time, so the replaced memory changes to NODUP along with its new
    // frequency.
    ReadChannelsFromRadio(radio, snapshots, {.first = 5, .last = 5}, "PC",
                          [&](const MemoryRecord& r) { StoreMemory(again, r); });
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again[2][kMemVfoA], "7.060.000");
    EXPECT_EQ(again[2][kMemDuplex], "NODUP");
}

TEST_F(TransferTest, EveryWayOutRestoresTheVfosAndReleasesTheTransmitter)
{
    // Abort: asked once the progress window's Abort was pressed; the memories read so far stay.
    radio.abortAt = 4;
    // The two memories are channels 1 and 3; channel 5 is not reached.
    EXPECT_EQ(Read({.first = 1, .last = 10}, TransferEnd::Aborted).size(), 2u);
    radio.abortAt = -1;
    ExpectVfosAsBefore();

    // A close asked while the transmitter is keyed for the duplex measurement.
    radio.duringWait = [&] { radio.closeRequested = radio.keyed; };
    // The measurement belongs to the reading of channel 1, so a close during it leaves that
    // channel out. The check below then shows that the transmitter was released.
    EXPECT_EQ(Read({.first = 1, .last = 1, .usePtt = true}, TransferEnd::Closing).size(), 0u);
    radio.duringWait = nullptr;
    radio.closeRequested = false;
    ExpectVfosAsBefore();

    // A close asked during a waited command of the third channel.
    radio.beforeCommand = [&](const std::string& frame) { radio.closeRequested |= frame == "08 00 03"; };
    // Channel 3 is given up as soon as the close is noticed, and channel 2 is blank, so only
    // channel 1 is returned.
    EXPECT_EQ(Read({.first = 1, .last = 10}, TransferEnd::Closing).size(), 1u);
    radio.beforeCommand = nullptr;
    radio.closeRequested = false;
    ExpectVfosAsBefore();

    // The radio leaves a choice of channel unanswered in the middle of the range.
    radio.beforeCommand = [&](const std::string& frame) { radio.silent = frame == "08 00 05"; };
    // Silence lasts for the one frame 08 00 05, so the restore that follows is answered and can
    // put the VFOs back.
    EXPECT_EQ(Read({.first = 1, .last = 10}, TransferEnd::NoAnswer).size(), 2u);
    radio.beforeCommand = nullptr;
    radio.silent = false;
    ExpectVfosAsBefore();

    // Another transfer holds the mark: nothing is done.
    MemoryTransferGuard other(radio.state);
    radio.Take();
    // Not even a progress window is opened, as the empty log shows. The guard holds the mark until
    // the test ends, so this case has to come last.
    Read({.first = 1, .last = 1}, TransferEnd::Busy);
    EXPECT_THAT(radio.Take(), ElementsAre());
}

// The frames of a transfer's channels, from its progress window's opening to
// the restore's.
std::vector<std::string> ChannelFrames(const std::vector<std::string>& log, const std::string& opened = "progress PC")
{
    // The save of the VFOs comes before the opening and the restore after the second mark, so
    // neither is in the result. If the window was not opened, both searches end at the end of the
    // log and the result is empty.
    const auto from = std::find(log.begin(), log.end(), opened);
    const auto to = std::find(from, log.end(), "progress #1222");
    return FakeMemoryRadio::FramesOf(std::vector<std::string>(from, to));
}

TEST_F(TransferTest, EachVfoIsChosenInTurnInPlaceOfExchangingThem)
{
    radio.Take();
    const auto group = Read({.first = 3, .last = 3});
    ASSERT_EQ(group.size(), 1u);
    EXPECT_EQ(group[0][kMemVfoA], "14.200.000");
    EXPECT_EQ(group[0][kMemVfoB], "14.300.000");
    // 08 00 03 chooses the channel and 0A copies it into the VFOs. VFO A is then read in place
    // with its settings, 07 01 chooses B for its own 03 and 04, and the last 07 00 goes back to A
    // for the next channel.
    EXPECT_THAT(ChannelFrames(radio.Take()),
                ElementsAre("07 00", "08", "08 00 03", "0A", "03", "03", "04", "04", "11", "16 02", "16 12", "16 22",
                            "16 42", "16 43", "16 46", "16 47", "16 44", "0C", "07 01", "03", "03", "04", "04",
                            "07 00"));
    ExpectVfosAsBefore();
}

TEST_F(TransferTest, VfoAIsChosenOnceBetweenChannels)
{
    // The reading of a channel ends on VFO A: the next channel does not choose it
    // again. Channels 1, 3 and 5 hold memories, 2 and 4 are blank.
    radio.Take();
    Read({.first = 1, .last = 5});
    auto frames = ChannelFrames(radio.Take());
    // One choice of VFO A at the start and one at the end of each filled channel, 1, 3 and 5: four
    // in all. The blank channels add none.
    EXPECT_EQ(std::count(frames.begin(), frames.end(), "07 00"), 1 + 3);

    test::TempFolder folder;
    // No file has been written to this folder yet; the run starts from an empty list and still
    // ends Done, with the radio's channels read into it.
    CMemorySync sync(radio, snapshots, folder.path() + "/MemRTX.Dat");
    sync.m_nFirst = 1;
    sync.m_nLast = 5;
    EXPECT_EQ(sync.Synchronize(kSyncOverwriteList, false, false), TransferEnd::Done);
    frames = ChannelFrames(radio.Take(), "progress ");
    EXPECT_EQ(std::count(frames.begin(), frames.end(), "07 00"), 1 + 3);
    ExpectVfosAsBefore();
}

TEST_F(TransferTest, AWaitThatRunsOutOnAnAnsweredFrameStopsNothing)
{
    // Every wait runs out while the engine still fences the link, each frame
    // answered: the transfers go by what became of the frames.
    radio.waitsRunOut = true;
    EXPECT_EQ(Read({.first = 1, .last = 5}).size(), 3u);
    test::TempFolder folder;
    CMemorySync sync(radio, snapshots, folder.path() + "/MemRTX.Dat");
    sync.m_nFirst = 1;
    sync.m_nLast = 5;
    EXPECT_EQ(sync.Synchronize(kSyncOverwriteList, false, false), TransferEnd::Done);
    RadioMemoryList file;
    // The frequency is looked for in the file and not in memory, so the run must have gone on to
    // its save in spite of the waits.
    ASSERT_EQ(LoadRadioMemoryFile(folder.path() + "/MemRTX.Dat", file), RadioMemoryLoad::Loaded);
    EXPECT_EQ(file.Rows()[4][kRmVfoA], "7.050.000");
    ExpectVfosAsBefore();
}

// A waited frame of a channel's reading, by its text and which of that text
// it is within the channel (1 the first).
struct WaitedFrame {
    const char* text;
    int occurrence;
};
// The numbers follow the order of frames in a channel with split: the first 03 belongs to VFO A,
// the third to VFO B, and the second "07 00" is the return to A at the end. A change in that order
// changes which frame a number means.
const WaitedFrame kWaitedFrames[] = {
    {"07 00", 1}, {"08 00 03", 1}, {"0A", 1}, {"03", 1}, {"04", 2}, {"11", 1}, {"16 42", 1}, {"0C", 1},
    {"07 01", 1}, {"03", 3},       {"04", 3}, {"07 00", 2},
};

// The radio leaves that frame unanswered (the engine gave it up) and answers the rest.
void LeaveUnanswered(FakeMemoryRadio& radio, const WaitedFrame& w, const std::string& opened)
{
    // The count is shared because std::function may copy the lambda; with a plain captured number
    // a copy would count on its own.
    auto seen = std::make_shared<int>(0);
    radio.beforeCommand = [&radio, w, opened, seen](const std::string& frame) {
        // Frames sent before the window opened, such as the reads of the VFO save, are not
        // counted. This goes by the log, so a caller must Take the old one first, or an earlier
        // title would start the count too soon.
        const bool inChannel = std::find(radio.log.begin(), radio.log.end(), opened) != radio.log.end();
        // The flag is set anew for each frame, so the radio answers again from the next frame on.
        // The count rises only for frames with the wanted text, since && stops before it
        // otherwise.
        radio.silent = inChannel && frame == w.text && ++*seen == w.occurrence;
    };
}

TEST_F(TransferTest, AWaitedFrameLeftUnansweredStopsTheReadWithoutStoringItsChannel)
{
    for (const WaitedFrame& w : kWaitedFrames) {
        SCOPED_TRACE(std::string(w.text) + " #" + std::to_string(w.occurrence));
        radio.Take();
        LeaveUnanswered(radio, w, "progress PC");
        // Nothing is stored even when the last frame of the channel, the second "07 00", is the
        // one left unanswered and both VFOs were read.
        EXPECT_TRUE(Read({.first = 3, .last = 3}, TransferEnd::NoAnswer).empty());
        radio.beforeCommand = nullptr;
        radio.silent = false;
        ExpectVfosAsBefore();
    }
}

TEST_F(TransferTest, ABlankChannelOrOneTheRadioWillNotChooseIsNotStored)
{
    // The radio refuses to copy channel 3 into its VFOs (as it does a blank
    // channel) and to choose channel 5: neither is read, whatever the VFOs hold.
    std::string chosen;
    // 0A carries no channel number, so the last 08 00 frame is remembered for the refusal below to
    // go by.
    radio.beforeCommand = [&](const std::string& frame) {
        if (frame.rfind("08 00 ", 0) == 0)
            chosen = frame;
    };
    radio.refuse = [&](const std::string& frame) {
        return (frame == "0A" && chosen == "08 00 03") || frame == "08 00 05";
    };
    // The run ends Done: a refusal is an answer, so it costs one channel and the reading goes on
    // with the next, whereas silence would stop it.
    const auto group = Read({.first = 1, .last = 5});
    radio.refuse = nullptr;
    radio.beforeCommand = nullptr;
    ASSERT_EQ(group.size(), 1u);
    EXPECT_EQ(group[0][kMemDescription], "Mem. 01");
    ExpectVfosAsBefore();
}

TEST_F(TransferTest, DuplexMeasuredWhileKeyedInFm)
{
    // While keyed the display shows the transmit frequency, 600 kHz below.
    radio.afterCommand = [&](const std::string& frame) {
        if (frame == "03" && radio.keyed)
            radio.state.ShowFrequency(145'000'000);
    };
    // The dupPlus option is only the default. The display moves from 145.600.000 to 145.000.000
    // while keyed, and 600 kHz below makes it DUP- with offset 600.
    const auto group = Read({.first = 1, .last = 1, .dupPlus = true, .usePtt = true});
    ASSERT_EQ(group.size(), 1u);
    EXPECT_EQ(group[0][kMemDuplex], "DUP-");
    EXPECT_EQ(group[0][kMemOffset], "600");
    ExpectVfosAsBefore();
    // A transmit frequency that never shows leaves the default; the transmitter is released.
    radio.afterCommand = nullptr;
    // No hook changes the display now, so the measurement finds no other frequency and the
    // option's DUP+ stays.
    const auto plain = Read({.first = 1, .last = 1, .dupPlus = true, .usePtt = true});
    EXPECT_EQ(plain[0][kMemDuplex], "DUP+");
    EXPECT_THAT(radio.Take(), ::testing::Contains("PTT 0"));
}

TEST_F(TransferTest, TheKeyedSecondEndsOnItsOwnWhileAWindowHoldsTheMeasurement)
{
    // The first keyed wait is held by a window open past the keyed second:
    // the switch's timer ends the stretch meanwhile. What the display showed
    // before that counts; what shows after the release does not.
    for (const bool seenInTime : {true, false}) {
        SCOPED_TRACE(seenInTime ? "seen in time" : "never seen");
        bool held = false;
        radio.duringWait = [&] {
            // The exchange returns the old value and sets the flag, so the body runs once, in the
            // first wait with the transmitter keyed.
            if (!radio.keyed || std::exchange(held, true))
                return;
            if (seenInTime)
                radio.state.ShowFrequency(145'000'000);
            radio.StretchTimeUp();
            EXPECT_FALSE(radio.keyed);
            // This lies 600 kHz above the channel. Taken for the transmit frequency, it would turn
            // the DUP- seen in time into DUP+.
            radio.state.ShowFrequency(146'200'000);   // a frequency read after the release
        };
        radio.Take();
        const auto group = Read({.first = 1, .last = 1, .dupPlus = true, .usePtt = true});
        radio.duringWait = nullptr;
        ASSERT_EQ(group.size(), 1u);
        EXPECT_EQ(group[0][kMemDuplex], seenInTime ? "DUP-" : "DUP+");
        // Keyed once for one second and released inside the held wait; no
        // read is sent while keyed after it.
        const auto log = radio.Take();
        const auto keyed = std::find(log.begin(), log.end(), "key for 1000");
        ASSERT_LE(keyed + 4, log.end());
        // The release follows the first pause directly: the timer let go inside it, and the
        // measurement did not key again.
        EXPECT_THAT(std::vector<std::string>(keyed, keyed + 4), ElementsAre("key for 1000", "PTT 1", "pause 250", "PTT 0"));
        EXPECT_EQ(std::count(log.begin(), log.end(), "PTT 1"), 1);
        ExpectVfosAsBefore();
    }
}

TEST_F(TransferTest, WritingStoresOnlyMemoriesNamedForAChannel)
{
    struct Name {
        const char* text;
        int channel;
    };
    // At most two digits count, so Mem.100 names channel 10. The case of the letters and a blank
    // before the number do not matter, and 0 stands for a name without a channel.
    for (const Name& n : {Name{"Mem.12 Roma", 12}, Name{"mem. 12", 12}, Name{"Mem. 7", 7}, Name{"Mem. 0", 0},
                          Name{"Mem. x", 0}, Name{"Memo 12", 0}, Name{"Mem.100", 10}})
        EXPECT_EQ(ChannelOfMemoryName(n.text), n.channel) << n.text;

    std::vector<MemoryRecord> group(3);
    group[0][kMemDescription] = "Mem. 20 Rome";
    group[1][kMemDescription] = "Home";
    group[2][kMemDescription] = "Mem.21";
    std::vector<int> applied;
    // Stands in for the window's own setting up of a memory. It sends its frames through setup,
    // whose answers decide whether the channel is written, and returns false to refuse the memory
    // before a frame goes out.
    const auto apply = [&](int index, SentFrames& setup) {
        applied.push_back(index);
        if (index == 2)
            return false;   // refused by its checks
        setup.Send(0x07, 0x00, nullptr, true);
        setup.Send(0x05, 0x00, std::array<std::uint8_t, 4>{0x00, 0x60, 0x45, 0x01}.data(), false);
        return true;
    };
    radio.Take();
    UnwrittenChannels unwritten;
    EXPECT_EQ(WriteChannelsToRadio(radio, snapshots, group, "PC", apply, unwritten), TransferEnd::Done);
    // Home names no channel and is passed over before apply is called; the index given is the
    // place in the group, not a channel.
    EXPECT_THAT(applied, ElementsAre(0, 2));
    EXPECT_EQ(radio.sim.Channel(20).a.frequency, 145'600'000u);
    EXPECT_TRUE(radio.sim.Channel(21).blank);   // no 09 after a refused memory
    EXPECT_EQ(radio.sim.CommandCount(0x09), 1);
    ExpectVfosAsBefore();
}

// How the radio meets the setting up of channel 3's write: it refuses a
// frequency beyond its own range (433.500.000 above 199.999.999), or the
// engine gives its frequency (05) or mode (06) up.
struct SetupFault {
    const char* name;
    std::uint32_t hz;          // the frequency the memory of channel 3 sets
    const char* unanswered;    // the frames left unanswered (given up), by their start
};
// 433.500.000 is inside the 30'000 to 470'000'000 that the tests use as the program's limits, so
// it passes those and is refused by the radio. 10.100.000 suits both, which leaves the missing
// answer as the only fault.
const SetupFault kSetupFaults[] = {
    {"refused", 433'500'000, nullptr},
    {"frequency given up", 10'100'000, "05 "},
    {"mode given up", 10'100'000, "06 "},
};

void Arrange(FakeMemoryRadio& radio, const SetupFault& fault)
{
    // The fixture's VFO frequencies, 21.200.000 and 28.500.000, stay inside these edges, so the
    // restore is still accepted.
    radio.sim.SetBandEdges(30'000, 199'999'999);
    radio.beforeCommand = nullptr;
    if (fault.unanswered)
        radio.beforeCommand = [&radio, start = std::string(fault.unanswered), fired = false](const std::string& frame) mutable {
            // Only the first matching frame meets silence. The restore sends 05 and 06 as well,
            // and those have to be answered for the VFOs to come back.
            radio.silent = !fired && frame.rfind(start, 0) == 0;
            fired |= radio.silent;
        };
}

TEST_F(TransferTest, WriteMemLeavesAChannelWhoseSettingUpIsNotAcknowledgedAsItWas)
{
    // Mem. 03 then Mem. 04; channel 3 holds 14.200.000 split, 4 is blank.
    for (const SetupFault& fault : kSetupFaults) {
        SCOPED_TRACE(fault.name);
        // The refused case goes on to write channel 4, so it is blanked again before the next
        // fault is tried.
        radio.sim.SetChannel(4, SimMemoryChannel{});
        const SimMemoryChannel three = radio.sim.Channel(3);
        Arrange(radio, fault);
        std::vector<MemoryRecord> group(2);
        group[0][kMemDescription] = "Mem. 03";
        group[1][kMemDescription] = "Mem. 04";
        const std::uint32_t hz[] = {fault.hz, 145'500'000};
        // Sends frequency and mode for VFO A without waiting, as the false says. Their fate is
        // therefore known only later, and the write of the channel has to depend on it.
        const auto apply = [&](int index, SentFrames& setup) {
            std::uint8_t bcd[5];
            FrequencyToBcd(hz[index], 30'000, 470'000'000, bcd);
            const std::uint8_t filter = 0x01;
            setup.Send(0x07, 0x00, nullptr, true);
            setup.Send(0x05, bcd[0], bcd + 1, false);
            setup.Send(0x06, 0x05, &filter, false);
            return true;
        };
        UnwrittenChannels unwritten;
        const TransferEnd end = WriteChannelsToRadio(radio, snapshots, group, "PC", apply, unwritten);
        radio.beforeCommand = nullptr;
        radio.silent = false;
        EXPECT_EQ(radio.sim.Channel(3), three);
        if (fault.unanswered) {
            EXPECT_EQ(end, TransferEnd::NoAnswer);
            // One number is enough here because the run stops at the first channel left
            // unanswered; refused is a list because the run goes on after a refusal.
            EXPECT_EQ(unwritten.unanswered, 3);
            EXPECT_TRUE(unwritten.refused.empty());
            EXPECT_TRUE(radio.sim.Channel(4).blank);   // stopped there
        } else {
            EXPECT_EQ(end, TransferEnd::Done);
            EXPECT_EQ(unwritten.refused, std::vector<int>{3});
            EXPECT_EQ(unwritten.unanswered, 0);
            EXPECT_EQ(radio.sim.Channel(4).a.frequency, 145'500'000u);   // the next one written
        }
        ExpectVfosAsBefore();
    }
}

// Adds a folder with a memory file and a synchronisation bound to it, on top of the radio and
// channels of TransferTest. The file is absent until a test calls WriteFile.
struct SyncTest : TransferTest {
    SyncTest() : sync(radio, snapshots, folder.path() + "/MemRTX.Dat") {}
    // Puts each row at the place its channel cell names, "05" at index 4, and leaves the others
    // empty. The cell must hold a channel from 1 to 99, since it is used as an index unchecked.
    void WriteFile(const std::vector<RadioMemoryRow>& rows)
    {
        RadioMemoryList list;
        for (const RadioMemoryRow& r : rows)
            list.Rows()[std::size_t(ReadChannelText(r[kRmChannel]) - 1)] = r;
        ASSERT_TRUE(SaveRadioMemoryFile(folder.path() + "/MemRTX.Dat", list));
    }
    RadioMemoryList ReadFile()
    {
        RadioMemoryList list;
        EXPECT_EQ(LoadRadioMemoryFile(folder.path() + "/MemRTX.Dat", list), RadioMemoryLoad::Loaded);
        return list;
    }
    // Declared before sync because the constructor builds the file's path from it, and members are
    // made in the order of their declaration.
    test::TempFolder folder;
    CMemorySync sync;
};

TEST_F(SyncTest, DecisionTable)
{
    struct Case {
        bool radioBlank, rowBlank;
        int action;
        bool fromRadio, fromList;
        SyncStep step;
    };
    // The two flags count when one side is blank: fromRadio clears a channel without a row,
    // fromList drops a row without a channel. When both sides are filled the action decides, 1 for
    // the radio's channel and 2 for the file's row, and the flags change nothing.
    const Case cases[] = {
        {true, true, 1, false, false, SyncStep::Drop},          {true, false, 0, false, true, SyncStep::Drop},
        {true, false, 0, false, false, SyncStep::WriteRow},     {false, true, 0, true, false, SyncStep::ClearRadio},
        {false, true, 0, false, false, SyncStep::ReadChannel},  {false, false, 0, true, true, SyncStep::Nothing},
        {false, false, 1, false, false, SyncStep::ReadChannel}, {false, false, 2, false, false, SyncStep::WriteRow},
        {false, false, -1, false, false, SyncStep::Nothing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SyncDecision(c.radioBlank, c.rowBlank, c.action, c.fromRadio, c.fromList), c.step)
            << c.radioBlank << c.rowBlank << c.action << c.fromRadio << c.fromList;
}

TEST_F(SyncTest, ARunBringsFileAndRadioIntoLine)
{
    // 1: present in both, same frequency; 2: only in the file; 3: only in the radio;
    // 4: in neither; 5: in both, the file's frequency differs; 6: a row with no VFO in the limits.
    WriteFile({{"01", "Rpt", "145.600.000", "FM", "OFF", "", "", "OFF", "NOSPLIT", "DUP-", "ON", "OFF", "88,5"},
               {"02", "File only", "144.800.000", "FM", "ON", "", "", "OFF", "NOSPLIT", "DUP+", "ON", "OFF", "88,5"},
               {"05", "Old", "7.000.000", "LSB", "OFF", "", "", "OFF", "NOSPLIT", "NODUP", "ON", "ON", "71,9"},
               {"06", "Too high", "999.999.999", "FM", "OFF", "", "", "OFF", "NOSPLIT", "NODUP", "", "", ""}});
    sync.m_nFirst = 1;
    sync.m_nLast = 6;
    radio.Take();
    EXPECT_EQ(sync.Synchronize(kSyncOverwriteList, false, false), TransferEnd::Done);
    const auto log = radio.Take();
    EXPECT_EQ(std::count(log.begin(), log.end(), "09"), 1);   // channel 2 only: row 6 sets no VFO
    const SimMemoryChannel two = radio.sim.Channel(2);
    EXPECT_FALSE(two.blank);
    EXPECT_EQ(two.a.frequency, 144'800'000u);
    // The row's filter text ON is sent as filter 2; the radio's own numbering starts at 1 for OFF.
    EXPECT_EQ(two.a.filter, 0x02);
    EXPECT_TRUE(radio.sim.Channel(6).blank);

    const RadioMemoryList file = ReadFile();
    EXPECT_EQ(file.Rows()[0][kRmDescription], "Rpt");     // same frequency: name and tone kept
    EXPECT_EQ(file.Rows()[0][kRmToneValue], "88,5");
    EXPECT_EQ(file.Rows()[2][kRmDescription], "Mem.03");  // copied from the radio
    EXPECT_EQ(file.Rows()[2][kRmVfoB], "14.300.000");
    EXPECT_EQ(file.Rows()[2][kRmSplit], "SPLIT");
    EXPECT_EQ(file.Rows()[3][kRmDescription], "");        // dropped
    EXPECT_EQ(file.Rows()[4][kRmDescription], "Mem.05");  // another frequency: named anew, tone emptied
    EXPECT_EQ(file.Rows()[4][kRmVfoA], "7.050.000");
    EXPECT_EQ(file.Rows()[4][kRmTone], "");
    EXPECT_EQ(file.Rows()[4][kRmDuplex], "NODUP");
    std::string bytes;
    // Read as bytes, because loading the file would give channel 4 an empty row and hide that its
    // line is absent.
    ASSERT_TRUE(ReadWholeFile(folder.path() + "/MemRTX.Dat", bytes));
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 98);   // channel 4 has no line
    // Name, mode and tone cells are the file's, while VFO B is the radio's, whose channel repeats
    // 145.600.000 there. The DUP- of the file has become NODUP, and the seven extra fields follow,
    // empty.
    EXPECT_NE(bytes.find("01 ~ Rpt ~ 145.600.000 ~ FM ~ OFF ~ 145.600.000 ~ ~ OFF ~ NOSPLIT ~ NODUP ~ ON ~ OFF ~ 88,5 ~ "
                         "~ ~ ~ ~ ~ ~ ~ \n"),
              std::string::npos);
    EXPECT_FALSE(radio.progressOpen);
    EXPECT_EQ(radio.state.m_bPollingEnabled, 1);
    EXPECT_EQ(radio.unsafeFrames, 0);
}

TEST_F(SyncTest, OptionsClearTheRadioOrDropRows)
{
    WriteFile({{"02", "File only", "144.800.000", "FM", "OFF", "", "", "OFF", "NOSPLIT", "NODUP", "", "", ""}});
    sync.m_nFirst = 1;
    sync.m_nLast = 3;
    radio.Take();
    // The first flag clears channels that have no row, here 1 and 3. Row 2 has no channel in the
    // radio and is written to it, since the second flag is off.
    EXPECT_EQ(sync.Synchronize(kSyncNothing, true, false), TransferEnd::Done);
    const auto frames = FakeMemoryRadio::FramesOf(radio.Take());
    // The three frames must follow one another: the 0B names no channel, so it acts on the one
    // chosen just before.
    const std::vector<std::string> clear = {"08", "08 00 01", "0B"};
    EXPECT_NE(std::search(frames.begin(), frames.end(), clear.begin(), clear.end()), frames.end());
    EXPECT_TRUE(radio.sim.Channel(1).blank);
    EXPECT_TRUE(radio.sim.Channel(3).blank);
    EXPECT_FALSE(radio.sim.Channel(2).blank);   // written from the file

    radio.sim.SetChannel(2, SimMemoryChannel{});
    // Channel 2 is blank again and its row still in the file, but now the second flag is on: the
    // row is dropped instead of written.
    EXPECT_EQ(sync.Synchronize(kSyncNothing, false, true), TransferEnd::Done);
    EXPECT_EQ(ReadFile().Rows()[1][kRmDescription], "");
    EXPECT_TRUE(radio.sim.Channel(2).blank);
}

TEST_F(SyncTest, AWaitedFrameLeftUnansweredStopsTheRunAndKeepsTheFile)
{
    WriteFile({{"02", "Keep me", "144.800.000", "FM", "OFF", "", "", "OFF", "NOSPLIT", "NODUP", "", "", ""}});
    std::string before;
    ASSERT_TRUE(ReadWholeFile(folder.path() + "/MemRTX.Dat", before));
    // Channel 3 has split, so the frames of VFO B in the table occur too. Its row in the file is
    // empty, which makes the run read the channel.
    sync.m_nFirst = sync.m_nLast = 3;
    for (const WaitedFrame& w : kWaitedFrames) {
        if (std::string(w.text) == "11" || std::string(w.text) == "16 42" || std::string(w.text) == "0C")
            continue;   // not read by the synchronisation
        SCOPED_TRACE(std::string(w.text) + " #" + std::to_string(w.occurrence));
        radio.Take();
        LeaveUnanswered(radio, w, "progress ");
        EXPECT_EQ(sync.Synchronize(kSyncNothing, false, false), TransferEnd::NoAnswer);
        radio.beforeCommand = nullptr;
        radio.silent = false;
        std::string after;
        ASSERT_TRUE(ReadWholeFile(folder.path() + "/MemRTX.Dat", after));
        // Equal bytes mean that no save took place: the run's own save adds seven fields to a line
        // and leaves blank channels out, so it would show even with the same memories.
        EXPECT_EQ(after, before);
    }
}

TEST_F(SyncTest, AChannelTheRadioWillNotChooseIsNeitherWrittenNorDropped)
{
    // The radio refuses to choose channel 2 and stays on channel 1: the
    // file's row 2 must not be written over channel 1.
    WriteFile({{"02", "Keep me", "144.800.000", "FM", "OFF", "", "", "OFF", "NOSPLIT", "NODUP", "", "", ""}});
    radio.refuse = [](const std::string& frame) { return frame == "08 00 02"; };
    sync.m_nFirst = 1;
    sync.m_nLast = 2;
    radio.Take();
    // With the drop flag on, two mistakes are possible: writing row 2 into the channel still
    // chosen, or taking the refusal for a blank channel and losing the row.
    EXPECT_EQ(sync.Synchronize(kSyncOverwriteRadio, false, true), TransferEnd::Done);
    radio.refuse = nullptr;
    const auto log = radio.Take();
    EXPECT_EQ(std::count(log.begin(), log.end(), "09"), 0);
    EXPECT_EQ(radio.sim.Channel(1).a.frequency, 145'600'000u);
    EXPECT_EQ(ReadFile().Rows()[1][kRmDescription], "Keep me");
}

TEST_F(SyncTest, ARowWhoseSettingUpIsNotAcknowledgedLeavesItsChannelAsItWas)
{
    // "Overwrite RTX" over channels 3 (14.200.000 split in the radio) and 4 (blank).
    for (const SetupFault& fault : kSetupFaults) {
        SCOPED_TRACE(fault.name);
        radio.sim.SetChannel(4, SimMemoryChannel{});
        WriteFile({{"03", "Far", FrequencyText(fault.hz), "FM", "OFF", "", "", "OFF", "NOSPLIT", "NODUP", "", "", ""},
                   {"04", "Near", "145.500.000", "FM", "OFF", "", "", "OFF", "NOSPLIT", "NODUP", "", "", ""}});
        std::string before;
        ASSERT_TRUE(ReadWholeFile(folder.path() + "/MemRTX.Dat", before));
        const SimMemoryChannel three = radio.sim.Channel(3);
        Arrange(radio, fault);
        sync.m_nFirst = 3;
        sync.m_nLast = 4;
        // Both channels have a row to be written, and the radio's channel 3 is filled, so a 09
        // sent after a fault would put a half set VFO over it.
        const TransferEnd end = sync.Synchronize(kSyncOverwriteRadio, false, false);
        radio.beforeCommand = nullptr;
        radio.silent = false;
        EXPECT_EQ(radio.sim.Channel(3), three);
        if (fault.unanswered) {
            EXPECT_EQ(end, TransferEnd::NoAnswer);
            EXPECT_EQ(sync.m_unwritten.unanswered, 3);
            EXPECT_TRUE(radio.sim.Channel(4).blank);
            std::string after;
            ASSERT_TRUE(ReadWholeFile(folder.path() + "/MemRTX.Dat", after));
            // Channel 3 was not settled, so the file is not saved either; in the refused case
            // below the run reaches its end and saves.
            EXPECT_EQ(after, before);
        } else {
            EXPECT_EQ(end, TransferEnd::Done);
            EXPECT_EQ(sync.m_unwritten.refused, std::vector<int>{3});
            EXPECT_EQ(radio.sim.Channel(4).a.frequency, 145'500'000u);
            EXPECT_EQ(ReadFile().Rows()[2][kRmVfoA], "433.500.000");   // the row stays the operator's
        }
        ExpectVfosAsBefore();
    }
}

TEST_F(SyncTest, EveryWayOutRestoresTheVfosTheVfoInUseAndSplit)
{
    // The operator works on VFO B, split off; the run reads channel 3 (split)
    // and writes a split row into channel 4.
    WriteFile({{"04", "Split", "14.025.000", "LSB", "OFF", "14.100.000", "USB", "OFF", "SPLIT", "NODUP", "", "", ""}});
    // The operator's state is taken after the switch to VFO B, so the comparison below also covers
    // the return to B and not just to the fixture's VFO A.
    radio.SelectVfoB();
    const SimRadioState before = radio.sim.State();
    struct Way {
        const char* name;
        // Run inside the loop, just before the synchronisation, so that one way's hooks cannot act
        // on another's run.
        std::function<void()> arrange;
        TransferEnd end;
    };
    const Way ways[] = {
        {"done", [] {}, TransferEnd::Done},
        {"abort", [&] { radio.abortAt = 4; }, TransferEnd::Aborted},
        {"no answer", [&] { radio.beforeCommand = [&](const std::string& f) { radio.silent = f == "09"; }; },
         TransferEnd::NoAnswer},
        {"close", [&] { radio.beforeCommand = [&](const std::string& f) { radio.closeRequested |= f == "08 00 04"; }; },
         TransferEnd::Closing},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // The run that ends Done fills channel 4 from the file; blanking it gives the next way out
        // the same write to do.
        radio.sim.SetChannel(4, SimMemoryChannel{});
        // The panel is read anew, because the run saves and restores what the panel shows.
        ShowRadio(radio);
        way.arrange();
        sync.m_nFirst = 3;
        sync.m_nLast = 4;
        EXPECT_EQ(sync.Synchronize(kSyncOverwriteList, false, false), way.end);
        radio.beforeCommand = nullptr;
        radio.silent = radio.closeRequested = false;
        radio.abortAt = -1;
        const SimRadioState after = radio.sim.State();
        // Frequency, mode and filter are compared together; the split row sets both VFOs, so a
        // restore of one alone would fail here.
        EXPECT_EQ(after.vfoA, before.vfoA);
        EXPECT_EQ(after.vfoB, before.vfoB);
        EXPECT_EQ(after.vfo, 1);
        EXPECT_FALSE(after.split);
        EXPECT_FALSE(after.memoryMode);
        EXPECT_EQ(radio.state.m_nVfo, 1);
        EXPECT_EQ(radio.state.m_bPollingEnabled, 1);
        EXPECT_EQ(radio.state.m_bMemoryTransfer, 0);
        EXPECT_FALSE(radio.progressOpen);
    }
}

TEST_F(SyncTest, RefusedOffLineAndStoppedWhenTheRadioFallsSilent)
{
    WriteFile({{"02", "Keep me", "144.800.000", "FM", "OFF", "", "", "OFF", "NOSPLIT", "NODUP", "", "", ""}});
    std::string before;
    ASSERT_TRUE(ReadWholeFile(folder.path() + "/MemRTX.Dat", before));
    radio.state.m_bOffLine = 1;
    EXPECT_EQ(sync.Synchronize(kSyncNothing, false, true), TransferEnd::Refused);
    radio.state.m_bOffLine = 0;
    radio.silent = true;
    radio.Take();
    // The drop flag is on, so silence taken for blank channels could empty rows of the file; the
    // comparison of bytes below rules that out.
    EXPECT_EQ(sync.Synchronize(kSyncNothing, false, true), TransferEnd::NoAnswer);
    // The run gives up at its first waited frame, the choice of VFO A, and asks for no channel.
    EXPECT_THAT(ChannelFrames(radio.Take(), "progress "), ElementsAre("07 00"));
    std::string after;
    ASSERT_TRUE(ReadWholeFile(folder.path() + "/MemRTX.Dat", after));
    EXPECT_EQ(after, before);
    EXPECT_EQ(radio.state.m_bPollingEnabled, 1);
    EXPECT_EQ(radio.state.m_bMemoryTransfer, 0);
}

} // namespace
} // namespace talvoro
