// A split preset applied through the real link, engine and serial back-end to
// the simulated radio on a raw pseudo-terminal.
#include "PanelTestSupport.h"

#include "panel/FrontPanel.h"
#include "panel/SplitPresets.h"
#include "panel/RecordingPanelCommands.h"
#include "tools/SimPtyServer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace talvoro::test {
namespace {

// The panel's commands over the rig: the frames go to the real link, the VFO
// commands are the real front panel's.
class LinkCommands : public RecordingPanelCommands {
public:
    // m_front is built from a dereferenced rig.link, so the rig must hold its link by then; the
    // tests make a LinkCommands after SetUp has started the rig.
    explicit LinkCommands(PanelRig& rig) : m_rig(rig), m_front(rig.context, *rig.link) {}
    CPanelState& State() override { return m_rig.state; }
    CBandPlan& Bands() override { return m_rig.bands; }
    bool SendCommand(std::uint8_t command, std::uint8_t sub, const std::uint8_t* data, bool wait) override
    {
        // The recorder's result is dropped: the caller gets what the real link returns.
        RecordingPanelCommands::SendCommand(command, sub, data, wait);
        return m_rig.link->SendCommand(command, sub, data, wait);
    }
    void ReadRadioState(bool wait) override
    {
        RecordingPanelCommands::ReadRadioState(wait);
        m_rig.link->ReadRadioState(wait);
    }
    int EnsureVfoKnown() override { return m_front.EnsureVfoKnown(); }
    void SelectVfoB() override { m_front.SelectVfoB(); }

private:
    PanelRig& m_rig;
    CFrontPanel m_front;
};

class SplitEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SimPtyOptions options;
        options.turnaroundMs = 30;
        sim = std::make_unique<SimPtyServer>(options);
        std::string error;
        ASSERT_TRUE(sim->Start(&error)) << error;
        SimRadioState radio = sim->Radio().State();
        // The two bytes after the frequency are those a 06 frame carries: 06 03 02 later leaves
        // 0x03, 0x02 in VFO B.
        radio.vfoA = {14200000, 0x01, 0x01};
        radio.vfoB = {7050000, 0x00, 0x01};
        // The state goes in before the rig starts, so the panel's first reading already finds
        // these two VFOs.
        sim->Radio().SetState(radio);
        rig.WriteSerialConfig(7, sim->SlavePath(), 1);
        ASSERT_TRUE(rig.StartLikeTheWindow());
        // OnActiveSplit adds the split to the frequency shown, so a test must not begin until the
        // panel has read VFO A.
        ASSERT_TRUE(WaitFor([&] {
            std::int64_t shown = 0;
            rig.Ui([&] { shown = rig.state.GetFrequency(); });
            return shown == 14200000;
        }));
    }
    void TearDown() override
    {
        // The panel side shuts down first, while the pseudo-terminal it uses still has its server.
        // Members are destroyed in reverse order, sim before rig, so this cannot be left to the
        // destructors.
        rig.Ui([&] { rig.lifecycle->Shutdown(); });
        sim->Stop();
    }

    PanelRig rig;
    std::unique_ptr<SimPtyServer> sim;
};

TEST_F(SplitEndToEndTest, APresetTunesTheOtherVfoSetsItsModeAndTurnsSplitOn)
{
    LinkCommands commands(rig);
    CSplitPresets presets(rig.ini, rig.language, rig.prompter);
    rig.Ui([&] {
        rig.state.SetState(PanelButton::VfoA, true);
        presets.FillModeList(rig.state);
        presets.m_nSplit = 5000;
        presets.m_nModeIndex = static_cast<int>(
            std::find(presets.m_modes.begin(), presets.m_modes.end(), "CW") - presets.m_modes.begin());
        presets.m_bNarrow = true;
        presets.OnActiveSplit(commands);
    });
    // VFO A is picked, then B to be tuned, then A again before split goes on. 14200000 + 5000 =
    // 14205000 travels as two-digit pairs, lowest first: 00 50 20 14 00.
    EXPECT_EQ(commands.frames, (std::vector<std::string>{"07 00", "07 01", "05 00 50 20 14 00", "06 03 02", "07 00",
                                                         "0F 01"}));
    // The split frame is the last of the six, so once split is on the frames before it have been
    // handled too.
    ASSERT_TRUE(WaitFor([&] { return sim->Radio().State().split; }));
    const SimRadioState radio = sim->Radio().State();
    EXPECT_EQ(radio.vfo, 0);
    EXPECT_EQ(radio.vfoB, (SimVfo{14205000, 0x03, 0x02}));
    EXPECT_EQ(radio.vfoA, (SimVfo{14200000, 0x01, 0x01}));
    EXPECT_TRUE(rig.prompter.shown.empty());

    // The panel reads the other VFO back from the radio.
    rig.Ui([&] { commands.SelectVfoB(); });
    EXPECT_TRUE(WaitFor([&] {
        bool shown = false;
        // Both values are read in one Ui call, so they belong to the same moment.
        rig.Ui([&] { shown = rig.state.GetFrequency() == 14205000 && rig.state.m_strModeText == "CW"; });
        return shown;
    }));
}

TEST_F(SplitEndToEndTest, NoVfoChosenSendsNothing)
{
    LinkCommands commands(rig);
    CSplitPresets presets(rig.ini, rig.language, rig.prompter);
    rig.Ui([&] {
        rig.state.SetState(PanelButton::VfoA, false);
        rig.state.SetState(PanelButton::VfoB, false);
        presets.m_nSplit = 5000;
        presets.OnActiveSplit(commands);
    });
    EXPECT_TRUE(commands.frames.empty());
    EXPECT_FALSE(sim->Radio().State().split);
    EXPECT_TRUE(rig.prompter.shown.empty());
}

TEST_F(SplitEndToEndTest, ASumOutsideTheLimitsLeavesTheRadioAsItWas)
{
    LinkCommands commands(rig);
    CSplitPresets presets(rig.ini, rig.language, rig.prompter);
    const SimRadioState before = sim->Radio().State();
    // Drops the frames of the start, so the loop below judges what came after this point.
    sim->ClearReceived();
    rig.Ui([&] {
        rig.state.SetState(PanelButton::VfoA, true);
        presets.FillModeList(rig.state);
        // 14200000 - 14200000 is 0, below the lower limit, while the split itself is not zero; the
        // check on the sum is what refuses it.
        presets.m_nSplit = -14200000;
        presets.m_nModeIndex = 1;
        presets.OnActiveSplit(commands);
    });
    EXPECT_TRUE(commands.frames.empty());
    ASSERT_EQ(rig.prompter.shown.size(), 1u);
    EXPECT_EQ(sim->Radio().State().vfoB, before.vfoB);
    EXPECT_FALSE(sim->Radio().State().split);
    for (const SimReceivedFrame& f : sim->ReceivedFrames()) {
        // A CI-V frame opens with two preamble bytes and two addresses, so the command is the
        // fifth byte. A shorter frame counts as -1 and passes.
        const int command = f.bytes.size() > 4 ? f.bytes[4] : -1;
        // Frames that merely read the radio may still arrive; setting a frequency, choosing a VFO
        // or switching split may not.
        EXPECT_TRUE(command != 0x05 && command != 0x07 && command != 0x0F) << command;
    }
}

} // namespace
} // namespace talvoro::test
