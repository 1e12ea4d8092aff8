#include "memories/RadioMemories.h"

#include "memories/FakeMemoryRadio.h"
#include "memories/MemoryTransfer.h"
#include "panel/RemoteCode.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace talvoro {
namespace {

using test::FakeMemoryRadio;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

struct RadioMemoriesTest : ::testing::Test {
    RadioMemoriesTest()
    {
        memories.m_modeNames = radio.state.m_arrModeNames;
        memories.m_isActive = [this] { return active; };
    }
    // The channel chosen as the operator does, with the log cleared after.
    void Choose(int channel)
    {
        memories.OnChannelSelChange(channel - 1);
        radio.Take();
        radio.broadcasts.clear();
    }

    FakeMemoryRadio radio;
    RadioMemories memories{radio};
    bool active = true;
};

TEST_F(RadioMemoriesTest, SaveInMemoryModeWritesTheChannelWithItsPauses)
{
    Choose(12);
    memories.m_editor.description = "Rpt ~ 12  ";
    memories.m_editor.vfoA = 145'500'000;
    memories.m_editor.modeA = 5;   // FM
    memories.m_editor.vfoB = 0;
    EXPECT_EQ(memories.WriteMemory(), RadioWrite::RowAndRadio);
    EXPECT_THAT(radio.Take(),
                ElementsAre("07 00", "07 00", "05 00 00 50 45 01", "06 05 01", "0F 00", "0F 10", "16 42 00", "16 43 00",
                            "reads", "08 00 12", "pause 500", "09", "pause 500", "08", "08 00 12", "reads"));
    EXPECT_EQ(RadioMemoryLineText(memories.Row(memories.FindRowOfChannel(12))),
              "12 ~ Rpt   12 ~ 145.500.000 ~ FM ~ OFF ~ 0 ~ ~ OFF ~ NOSPLIT ~ NODUP ~ OFF ~ OFF ~ ~ \n");
    EXPECT_EQ(radio.state.m_nVfo, 0);
    EXPECT_EQ(radio.sim.Channel(12).a.frequency, 145'500'000u);
    EXPECT_EQ(radio.broadcasts, (std::vector<std::pair<int, int>>{{kRcChannel, 12}}));

    // Memory mode off: only the row changes.
    memories.OnMemoryMode(false);
    radio.Take();
    memories.m_editor.description = "Other";
    EXPECT_EQ(memories.WriteMemory(), RadioWrite::RowOnly);
    EXPECT_THAT(radio.Take(), ElementsAre());
    EXPECT_EQ(memories.Row(memories.FindRowOfChannel(12))[kRmDescription], "Other");
}

// Save and Delete write the file before any frame goes to the radio, and not
// at all when the file cannot be written; the write (09) goes out only once
// the radio acknowledged every frame that set the channel up.
TEST_F(RadioMemoriesTest, TheFileComesFirstAndTheChannelIsWrittenOnlyWhenAcknowledged)
{
    bool saves = true;
    memories.m_saveFile = [&] {
        radio.log.emplace_back("file");
        return saves;
    };
    Choose(12);
    memories.m_editor = {.description = "Rpt", .vfoA = 145'500'000, .modeA = 5, .channelIndex = 11};
    EXPECT_EQ(memories.WriteMemory(), RadioWrite::RowAndRadio);
    EXPECT_EQ(radio.Take().front(), "file");
    EXPECT_EQ(radio.sim.Channel(12).a.frequency, 145'500'000u);

    // The file cannot be written: the row changed, nothing reaches the radio.
    saves = false;
    memories.m_editor.vfoA = 145'600'000;
    EXPECT_EQ(memories.WriteMemory(), RadioWrite::NotSaved);
    EXPECT_FALSE(memories.DeleteMemory());
    EXPECT_THAT(radio.Take(), ElementsAre("file", "file"));
    EXPECT_EQ(radio.sim.Channel(12).a.frequency, 145'500'000u);
    saves = true;

    // A frequency beyond the radio's own range, then a mode setting left
    // unanswered: the channel keeps what it held.
    radio.sim.SetBandEdges(30'000, 199'999'999);
    memories.m_editor = {.description = "Far", .vfoA = 433'500'000, .modeA = 5, .channelIndex = 11};
    EXPECT_EQ(memories.WriteMemory(), RadioWrite::RadioRefused);
    radio.sim.SetBandEdges(30'000, 470'000'000);
    memories.m_editor = {.description = "Lost", .vfoA = 145'700'000, .modeA = 5, .channelIndex = 11};
    radio.beforeCommand = [&](const std::string& frame) { radio.silent = frame.rfind("06 ", 0) == 0; };
    EXPECT_EQ(memories.WriteMemory(), RadioWrite::RadioUnanswered);
    radio.beforeCommand = nullptr;
    radio.silent = false;
    const auto log = radio.Take();
    EXPECT_EQ(std::count(log.begin(), log.end(), "09"), 0);
    EXPECT_EQ(radio.sim.Channel(12).a.frequency, 145'500'000u);
    EXPECT_EQ(memories.Row(memories.FindRowOfChannel(12))[kRmDescription], "Lost");

    // Off line the row and the file only.
    radio.state.m_bOffLine = 1;
    EXPECT_EQ(memories.WriteMemory(), RadioWrite::RowOnly);
    EXPECT_THAT(radio.Take(), ElementsAre("file"));
    radio.state.m_bOffLine = 0;

    EXPECT_TRUE(memories.DeleteMemory());
    EXPECT_EQ(radio.Take().front(), "file");
    EXPECT_TRUE(radio.sim.Channel(12).blank);
}

TEST_F(RadioMemoriesTest, TheModelWithoutToneSendsNrAndAnfAndNoDuplex)
{
    radio.state.m_nModel = 3;
    Choose(3);
    memories.m_editor = {.description = "x", .vfoA = 7'050'000, .modeA = 3, .dupPlus = true, .tone = true,
                         .channelIndex = 2};
    memories.WriteMemory();
    EXPECT_THAT(FakeMemoryRadio::FramesOf(radio.Take()),
                ElementsAre("07 00", "07 00", "05 00 00 05 07 00", "06 03 01", "0F 00", "16 40 01", "16 41 00",
                            "08 00 03", "09", "08", "08 00 03"));
}

TEST_F(RadioMemoriesTest, RefusedWritesChangeNothing)
{
    Choose(4);
    const RadioMemoryRow before = memories.Row(memories.FindRowOfChannel(4));
    struct Case {
        std::int64_t a, b;
        bool split;
        bool captureStays;
    };
    for (const Case& c : {Case{0, 0, false, false}, Case{500'000'000, 1, false, false}, Case{10, 7'000'000, true, true},
                          Case{7'000'000, 10, true, false}}) {
        memories.m_editor = {.description = "d", .vfoA = c.a, .vfoB = c.b, .split = c.split, .channelIndex = 3};
        EXPECT_EQ(memories.WriteMemory(), RadioWrite::OutOfLimits) << c.a << " " << c.b;
        EXPECT_EQ(memories.m_bCapturePending, c.captureStays) << c.a << " " << c.b;
        EXPECT_EQ(memories.Row(memories.FindRowOfChannel(4)), before);
    }
    memories.m_editor.description = "  ";
    EXPECT_EQ(memories.WriteMemory(), RadioWrite::NoDescription);
    EXPECT_THAT(radio.Take(), ElementsAre());
}

TEST_F(RadioMemoriesTest, ChannelChoiceDeleteAndRecall)
{
    // A choice in the list moves the grid and is sent only from the active window.
    active = false;
    memories.OnChannelSelChange(44);
    EXPECT_THAT(radio.Take(), ElementsAre());
    EXPECT_EQ(radio.broadcasts.back(), std::make_pair(int(kRcChannel), 45));
    active = true;
    memories.OnChannelSelChange(44);
    EXPECT_THAT(radio.Take(), ElementsAre("08", "08 00 45", "reads"));
    EXPECT_FALSE(radio.state.GetState(PanelButton::VfoA));

    // Delete on channel 7 in memory mode.
    Choose(7);
    memories.Row(memories.m_nRow)[kRmDescription] = "gone";
    memories.DeleteMemory();
    EXPECT_THAT(radio.Take(), ElementsAre("08", "08 00 07", "reads", "08", "0B"));
    EXPECT_EQ(memories.Row(memories.FindRowOfChannel(7))[kRmDescription], "");
    EXPECT_TRUE(radio.sim.Channel(7).blank);

    // Sorted by description, To VFO recalls the row's channel, not its position.
    memories.Row(memories.FindRowOfChannel(30))[kRmDescription] = "A first";
    memories.SortGrid(kRmDescription, 0);
    memories.OnGridSelChanged(1, 1);
    radio.Take();
    ASSERT_EQ(memories.Row(1)[kRmDescription], "A first");
    EXPECT_TRUE(memories.OnToVfo());
    EXPECT_THAT(radio.Take(), ElementsAre("EnsureVfoKnown", "08", "08 00 30", "0A", "reads", "07 00"));
    radio.vfoAnswer = 0;
    EXPECT_FALSE(memories.OnToVfo());
    EXPECT_THAT(radio.Take(), ElementsAre("EnsureVfoKnown"));

    // The remote choice and the channel byte; nothing outside 1..99 or during a transfer.
    EXPECT_EQ(ChannelByte(45), 0x45);
    EXPECT_FALSE(memories.SelectChannel(100, false));
    {
        MemoryTransferGuard transfer(radio.state);
        EXPECT_FALSE(memories.SelectChannel(45, false));
    }
    EXPECT_THAT(radio.Take(), ElementsAre());
}

// Remote code 99, from another window: the list keeps the channel chosen
// (its row becomes the current one), whatever row was current, and memory
// mode chooses it in the radio too.
TEST_F(RadioMemoriesTest, TheRemoteChoiceKeepsTheChannelInTheListAndTheRadio)
{
    active = false;
    Choose(1);
    memories.Row(memories.FindRowOfChannel(17))[kRmDescription] = "Seventeen";
    for (int channel : {5, 17, 99}) {
        memories.SelectChannelFromList(channel);
        EXPECT_EQ(memories.EditorChannel(), channel);
        EXPECT_EQ(memories.Row(memories.m_nRow)[kRmChannel], ChannelText(channel));
        EXPECT_EQ(radio.broadcasts.back(), std::make_pair(int(kRcChannel), channel));
        EXPECT_THAT(FakeMemoryRadio::FramesOf(radio.Take()), ElementsAre("08", "08 00 " + ChannelText(channel)));
        EXPECT_EQ(radio.sim.State().channel, channel);
    }
    memories.SelectChannelFromList(17);
    EXPECT_EQ(memories.m_editor.description, "Seventeen");
    radio.Take();

    // Memory mode off: the list alone; outside 1..99: nothing.
    memories.OnMemoryMode(false);
    radio.Take();
    radio.broadcasts.clear();
    memories.SelectChannelFromList(45);
    EXPECT_EQ(memories.EditorChannel(), 45);
    EXPECT_THAT(radio.Take(), ElementsAre());
    for (int channel : {0, 100, -1}) {
        memories.SelectChannelFromList(channel);
        EXPECT_EQ(memories.EditorChannel(), 45);
    }
    EXPECT_EQ(radio.broadcasts, (std::vector<std::pair<int, int>>{{kRcChannel, 45}}));
}

TEST_F(RadioMemoriesTest, CaptureKeepsTheEditorWhileTheTargetMoves)
{
    radio.state.ShowFrequency(14'250'000);
    radio.state.m_strModeText = "USB";
    radio.state.SetState(PanelButton::Split, true);
    radio.sim.SetState([&] {
        SimRadioState s = radio.sim.State();
        s.vfoB = {7'050'000, 0x03, 0x02};
        return s;
    }());
    memories.StoreRadioState();
    EXPECT_TRUE(memories.m_bCapturePending);
    EXPECT_EQ(memories.m_editor.vfoA, 14'250'000);
    EXPECT_EQ(memories.ModeText(memories.m_editor.modeA), "USB");
    EXPECT_EQ(memories.m_editor.vfoB, 7'050'000);
    EXPECT_EQ(memories.ModeText(memories.m_editor.modeB), "CW");
    EXPECT_TRUE(memories.m_editor.filterB);
    EXPECT_TRUE(memories.m_editor.split);
    EXPECT_EQ(radio.state.m_nVfo, 0);   // back on the VFO it started on
    radio.Take();

    const RadioMemoryEditor captured = memories.m_editor;
    memories.OnGridSelChanged(20, 2);
    memories.OnChannelSelChange(21);
    EXPECT_THAT(radio.Take(), ElementsAre());   // no channel chosen in the radio
    EXPECT_EQ(memories.m_editor.channelIndex, 21);
    RadioMemoryEditor moved = captured;
    moved.channelIndex = 21;
    EXPECT_EQ(memories.m_editor, moved);
    memories.m_editor.description = "Captured";
    memories.OnMemoryMode(false);
    memories.m_bCapturePending = true;
    EXPECT_EQ(memories.WriteMemory(), RadioWrite::RowOnly);
    EXPECT_EQ(RadioMemoryLineText(memories.Row(memories.FindRowOfChannel(22))),
              "22 ~ Captured ~ 14.250.000 ~ USB ~ OFF ~ 7.050.000 ~ CW ~ ON ~ SPLIT ~ NODUP ~ OFF ~ OFF ~ ~ \n");
}

TEST_F(RadioMemoriesTest, RowToEditorReadsTheCellTexts)
{
    RadioMemoryRow& row = memories.Row(5);
    row = {"05", "Rpt", "145.600.000", "fm", "on", "145.000.000", "", "OFF", "split", "dup-", "ON", "off", "88,5"};
    memories.OnGridSelChanged(5, 3);
    const RadioMemoryEditor& e = memories.m_editor;
    EXPECT_EQ(e.vfoA, 145'600'000);
    EXPECT_EQ(memories.ModeText(e.modeA), "FM");   // not WFM
    EXPECT_EQ(e.modeB, -1);                        // an empty cell chooses no mode
    EXPECT_TRUE(e.filterA && e.split && e.dupMinus && e.tone);
    EXPECT_FALSE(e.dupPlus || e.tsql || e.filterB);
    EXPECT_EQ(e.toneTenths, 885u);
    EXPECT_EQ(FindListEntry(memories.m_modeNames, "l"), 0);   // wraps to the first
    EXPECT_EQ(FindListEntry(memories.m_modeNames, "x"), -1);
    // Saved again, the empty Mode-B stays empty.
    memories.OnMemoryMode(false);
    EXPECT_EQ(memories.WriteMemory(), RadioWrite::RowOnly);
    EXPECT_EQ(memories.Row(memories.FindRowOfChannel(5))[kRmModeB], "");

    // The pick list offered before a cell is edited, by column.
    const int lists[kRadioMemoryColumns] = {0, 0, 0, 1, 2, 0, 1, 2, 4, 3, 2, 2, 0};
    for (int column = 0; column < kRadioMemoryColumns; ++column)
        EXPECT_EQ(RadioMemoryPickList(column), lists[column]) << column;
}

TEST_F(RadioMemoriesTest, HeadingClicksKeepTheChannelAndMemoryModeBlinks)
{
    Choose(9);
    memories.OnGridClick(kRmDescription);
    EXPECT_EQ(memories.m_bSortAscending, 1);
    memories.OnGridClick(kRmDescription);
    EXPECT_EQ(memories.m_bSortAscending, 0);
    EXPECT_EQ(memories.Row(memories.m_nRow)[kRmChannel], "09");

    std::vector<int> icons;
    for (int i = 0; i < 3; ++i) {
        memories.BlinkMemoryMode();
        icons.push_back(memories.m_nMemoryModeIcon);
    }
    EXPECT_THAT(icons, ElementsAre(303, 301, 303));
    memories.OnMemoryMode(false);
    memories.BlinkMemoryMode();
    EXPECT_EQ(memories.m_nMemoryModeIcon, 303);
    EXPECT_EQ(radio.broadcasts.front(), std::make_pair(int(kRcVfo), 0));
}

} // namespace
} // namespace talvoro
