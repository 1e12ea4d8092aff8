// Tuning, bands, band stacking and the model set-up on the panel logic, with
// the frames going through the real engine to the simulated radio.
#include "PanelTestSupport.h"

#include "link/CivFrame.h"
#include "panel/FrontPanel.h"
#include "panel/Tuning.h"
#include "tools/SimPtyServer.h"

#include <gtest/gtest.h>

namespace talvoro::test {
namespace {

using Commands = std::vector<std::string>;

// "05" and the five BCD bytes of hz.
std::string SetFrequency(std::int64_t hz)
{
    std::uint8_t bcd[5];
    EXPECT_EQ(FrequencyToBcd(hz, 0, 9999999999, bcd), hz);
    return "05" + CivHex(bcd, 5);
}

// The panel on a running engine whose driver link is the simulated radio.
class TuningTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.PrepareDriverEngine();
        CPanelState& s = rig.state;
        s.m_bExtensions = 1;
        s.m_bInitialising = 0;
        s.m_nModel = 2;
        rig.Ui([&] { rig.link->StartEngine(); });
    }
    void Ui(const std::function<void()>& fn) { rig.Ui(fn); }
    // Waits until everything queued has been sent and answered.
    void Settle()
    {
        ASSERT_TRUE(WaitFor([&] {
            bool idle = false;
            rig.Ui([&] { idle = rig.link->m_gestCommand.IsIdle(); });
            return idle;
        }));
    }
    // Command, sub-command and data of each frame sent since the last call.
    Commands Sent()
    {
        Settle();
        Commands out;
        for (const Bytes& f : rig.driver.Sent())
            out.push_back(CivHex(f.data() + 4, static_cast<int>(f.size()) - 5));
        rig.driver.ClearSent();
        return out;
    }
    void Show(std::int64_t hz)
    {
        Ui([&] { rig.state.ShowFrequency(hz); });
    }
    const ControlView& View(int id) const { return rig.state.View(id); }

    PanelRig rig;
    CTuning tuning{rig.context, *rig.link};
};

TEST_F(TuningTest, StepsAreClampedToTheLimitsAndSentWithoutWaiting)
{
    struct Case {
        std::int64_t shown;
        int step;
        std::int64_t expected;
    };
    const Case cases[] = {
        {469990000, 100000, 469999999},     // above the upper limit
        {30000, -1000, 30000},              // below the lower limit
        {14250000, 1000, 14251000},
        {14250000, -100000000, 30000},
        {9999999999, -1, 469999999},        // a ten-digit display: no overflow
    };
    for (const Case& c : cases) {
        Show(c.shown);
        Ui([&] { tuning.StepFrequency(c.step); });
        EXPECT_EQ(rig.state.GetFrequency(), c.expected) << c.shown << " " << c.step;
        EXPECT_EQ(Sent(), Commands{SetFrequency(c.expected)}) << c.shown << " " << c.step;
        EXPECT_EQ(rig.state.m_bTuningStep, 0);
    }
    EXPECT_EQ(rig.driver.radio.Frequency(), 469999999u);

    // Nothing while the window is starting, nor from a shown 0 (no frequency).
    rig.state.m_bInitialising = 1;
    Show(14250000);
    Ui([&] { tuning.StepFrequency(1000); });
    EXPECT_EQ(rig.state.GetFrequency(), 14250000);
    rig.state.m_bInitialising = 0;
    Show(0);
    Ui([&] { tuning.StepFrequency(10); });
    EXPECT_EQ(rig.state.GetFrequency(), 0);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(TuningTest, OffLineAStepStartsFromTheLastFrequencyShown)
{
    Show(14250000);
    Ui([&] { tuning.SelectBand(4, 14250000); });   // 20 m, its scale shown
    Sent();
    Ui([&] { rig.link->SetOffLine(); });
    ASSERT_EQ(rig.state.m_editFrequency.text, kOffLineText);

    // A step button (F6 and the wheel come here too), then the band stacking.
    Ui([&] { tuning.StepFrequency(1000); });
    EXPECT_FALSE(rig.state.m_editFrequency.HasText());
    EXPECT_EQ(rig.state.GetFrequency(), 14251000);
    EXPECT_EQ(rig.state.m_nBand, 4);
    EXPECT_EQ(View(IDC_BAND_BUTTON).caption, "20 mt 14MHz");
    Ui([&] { rig.state.ShowFrequencyText(kOffLineText); });
    Ui([&] { tuning.OnMouseWheel(0, -120, StepButtonEdges{}); });   // the 1 Hz digit
    EXPECT_EQ(rig.state.GetFrequency(), 14250999);
    Ui([&] { rig.state.ShowFrequencyText(kOffLineText); });
    Ui([&] { tuning.SaveBandStack(2); });
    EXPECT_EQ(rig.bands.m_bandPlan[4].stackFreq[1], 14250999);
    EXPECT_TRUE(Sent().empty());

    // No frequency shown since the start: nothing to step from, nothing to keep.
    rig.state.m_editFrequency = PanelNumber{};
    Ui([&] { rig.state.ShowFrequencyText(kOffLineText); });
    Ui([&] { tuning.StepFrequency(1000); });
    EXPECT_EQ(rig.state.m_editFrequency.text, kOffLineText);
    EXPECT_EQ(View(IDC_BAND_BUTTON).caption, "20 mt 14MHz");
    Ui([&] { tuning.SaveBandStack(2); });
    EXPECT_EQ(rig.bands.m_bandPlan[4].stackFreq[1], 14250999);
}

TEST_F(TuningTest, OffLineThePanelFollowsTheOperatorsTuningAndNothingIsSent)
{
    Ui([&] { rig.link->SetOffLine(); });
    EXPECT_EQ(rig.state.m_editFrequency.text, kOffLineText);

    // The Band menu: 40 m's last frequency, with its band and its scale.
    Ui([&] { tuning.SelectBand(2, 0); });
    EXPECT_FALSE(rig.state.m_editFrequency.HasText());
    EXPECT_EQ(rig.state.GetFrequency(), 7050000);
    EXPECT_EQ(rig.state.m_nBand, 2);
    EXPECT_EQ(View(IDC_BAND_BUTTON).caption, "40 mt 7MHz");
    EXPECT_EQ(rig.state.m_nScaleStart, 7000000);
    EXPECT_EQ(rig.state.m_nScaleEnd, 7300000);
    // A step button, then a frequency typed in.
    Ui([&] { tuning.StepFrequency(1000); });
    EXPECT_EQ(rig.state.GetFrequency(), 7051000);
    CFrontPanel front(rig.context, *rig.link);
    Ui([&] {
        rig.state.ShowFrequency(14250000);
        front.ApplyFrequency();
    });
    EXPECT_EQ(rig.state.GetFrequency(), 14250000);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(rig.state.m_bOffLine, 1);
}

TEST(TuningSteps, EachStepButtonHasItsStep)
{
    const std::pair<int, int> buttons[] = {
        {1210, 1},          {1211, -1},          {1212, 10},        {1220, -10},        {1213, 100},
        {1221, -100},       {1214, 1000},        {1222, -1000},     {1215, 10000},      {1223, -10000},
        {1216, 100000},     {1224, -100000},     {1217, 1000000},   {1225, -1000000},   {1218, 10000000},
        {1226, -10000000},  {1219, 100000000},   {1227, -100000000}, {1228, 0},         {1054, 0}};
    for (const auto& [id, step] : buttons) {
        EXPECT_EQ(StepOfButton(id), step) << id;
        if (step != 0) {
            EXPECT_EQ(StepButtonId(step), id) << step;
        }
    }
    EXPECT_EQ(StepButtonId(5), 0);
}

TEST_F(TuningTest, TheWheelStepsTheDigitUnderTheCursorAndHoldsBackTenFrequencyPolls)
{
    // Left edges of the "+" buttons, 1 Hz (rightmost) first.
    const StepButtonEdges edges = {400, 360, 320, 280, 240, 200, 160, 120, 80};
    const std::pair<int, int> zones[] = {{500, 1},       {400, 1},       {399, 10},        {330, 100},
                                         {280, 1000},    {279, 10000},     {240, 10000},     {200, 100000},
                                         {170, 1000000}, {120, 10000000}, {80, 100000000}, {79, 0}, {-5, 0}};
    for (const auto& [x, step] : zones)
        EXPECT_EQ(WheelStep(x, edges), step) << x;

    Show(14250000);
    rig.state.m_bPollingEnabled = 1;
    Ui([&] { tuning.OnMouseWheel(290, -120, edges); });
    EXPECT_EQ(rig.state.GetFrequency(), 14249000);
    EXPECT_EQ(rig.state.m_nPollSkip, 10);
    EXPECT_EQ(Sent(), Commands{SetFrequency(14249000)});
    // A delta of 0 steps up; left of every digit nothing is stepped.
    Ui([&] { tuning.OnMouseWheel(290, 0, edges); });
    EXPECT_EQ(rig.state.GetFrequency(), 14250000);
    Ui([&] { tuning.OnMouseWheel(10, 120, edges); });
    EXPECT_EQ(rig.state.GetFrequency(), 14250000);
    EXPECT_EQ(Sent(), Commands{SetFrequency(14250000)});

    // The next ten poll steps read no frequency; then every second one does.
    for (int i = 0; i < 10; ++i)
        Ui([&] { rig.link->PollStep(); });
    EXPECT_TRUE(Sent().empty());
    Ui([&] {
        rig.link->PollStep();
        rig.link->PollStep();
    });
    EXPECT_EQ(Sent(), Commands{"03"});
}

TEST_F(TuningTest, SetModeSendsTheModeWithTheFilterAndKeepsUnknownModesOff)
{
    rig.state.SetState(PanelButton::Filter, true);
    rig.state.SetState(PanelButton::DupPlus, true);
    Ui([&] { tuning.SetMode(3); });
    EXPECT_EQ(Sent(), Commands{"060302"});
    EXPECT_EQ(rig.state.m_nMode, 3);
    EXPECT_EQ(rig.state.m_strModeText, "CW");
    EXPECT_EQ(rig.integration.ddeMode, "CW");
    EXPECT_FALSE(rig.state.GetState(PanelButton::DupPlus));
    EXPECT_EQ(rig.log.Count("RestoreDuplexButtons"), 0);

    Ui([&] { tuning.SetMode(5); });
    EXPECT_EQ(Sent(), Commands{"060502"});
    EXPECT_EQ(rig.log.Count("RestoreDuplexButtons"), 1);

    // WFM has no narrow filter.
    Ui([&] { tuning.SetMode(6); });
    EXPECT_EQ(Sent(), Commands{"060601"});
    EXPECT_FALSE(rig.state.GetState(PanelButton::Filter));
    EXPECT_EQ(rig.driver.radio.State().vfoA.mode, 6);

    for (int bad : {7, -1, 255}) {
        Ui([&] { tuning.SetMode(bad); });
        EXPECT_TRUE(Sent().empty()) << bad;
        EXPECT_EQ(rig.state.m_strModeText, "WFM");
    }
}

TEST_F(TuningTest, TheBandMenuSendsTheBandsLastFrequencyAndModeThenReadsTheState)
{
    // A fresh ini: 20 m at 14175000 in USB with the narrow filter.
    Ui([&] { tuning.SelectBand(4, 0); });
    const Commands sent = Sent();
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(sent[0], "050050171400");
    EXPECT_EQ(sent[1], "060102");
    EXPECT_EQ(sent[2], "03");
    EXPECT_EQ(sent[3], "04");
    EXPECT_EQ(rig.driver.radio.Frequency(), 14175000u);
    EXPECT_EQ(rig.driver.radio.State().vfoA.mode, 1);
    EXPECT_EQ(rig.driver.radio.State().vfoA.filter, 2);
    EXPECT_EQ(rig.state.m_bBandDisplay, 1);
    EXPECT_EQ(rig.state.m_nBand, 4);
    EXPECT_EQ(View(IDC_BAND_BUTTON).caption, "20 mt 14MHz");

    // A frequency inside the row is taken; one outside gives the row's last.
    Ui([&] { tuning.SelectBand(1, 3700000); });
    EXPECT_EQ(Sent().at(0), SetFrequency(3700000));
    Ui([&] { tuning.SelectBand(2, 14000000); });
    EXPECT_EQ(Sent().at(0), SetFrequency(7050000));

    // WFM goes with filter byte 0; a mode the radio does not know is not sent.
    rig.bands.m_bandPlan[11].mode = 6;
    Ui([&] { tuning.SelectBand(11, 0); });
    EXPECT_EQ(Sent().at(1), "060600");
    rig.bands.m_bandPlan[0].mode = 9;
    Ui([&] { tuning.SelectBand(0, 0); });
    const Commands noMode = Sent();
    EXPECT_EQ(noMode.at(0), SetFrequency(1830000));
    EXPECT_EQ(noMode.at(1), "03");

    // An unknown mode in the ini never reaches the radio: the row keeps its own.
    rig.ini.WriteInt("Banda", "17_modo", 9);
    rig.bands.Load(rig.ini);
    Ui([&] { tuning.SelectBand(5, 0); });
    EXPECT_EQ(Sent().at(1), "060102");

    // Rows beyond "General" do nothing.
    for (int row : {13, -1}) {
        Ui([&] { tuning.SelectBand(row, 0); });
        EXPECT_TRUE(Sent().empty()) << row;
    }
}

// The end saves what the radio was last known to hold: a band chosen while
// the radio answers nothing reaches the radio never, and its row is saved as
// it was; one the radio took is saved as it now is.
TEST_F(TuningTest, TheEndSavesTheBandRowsTheRadioHolds)
{
    Ui([&] { tuning.SelectBand(4, 14250000); });
    Sent();
    const std::int32_t fortyBefore = rig.bands.m_bandPlan[2].freq;
    rig.driver.answering = false;
    Ui([&] { tuning.SelectBand(2, 7123000); });
    EXPECT_EQ(View(IDC_BAND_BUTTON).caption, "40 mt 7MHz");   // shown as told
    EXPECT_EQ(rig.bands.m_bandPlan[2].freq, fortyBefore);     // not yet the radio's
    Ui([&] { rig.lifecycle->Shutdown(); });
    EXPECT_EQ(rig.ini.GetInt("Banda", "40_freq", -1), fortyBefore);
    EXPECT_EQ(rig.ini.GetInt("Banda", "20_freq", -1), 14250000);
}

TEST_F(TuningTest, TheEndSavesABandTheRadioTook)
{
    Ui([&] { tuning.SelectBand(2, 7123000); });
    Sent();
    Ui([&] { rig.lifecycle->Shutdown(); });
    EXPECT_EQ(rig.ini.GetInt("Banda", "40_freq", -1), 7123000);
}

TEST_F(TuningTest, TheBandDisplayRemembersTheBandAndSpansItsScale)
{
    rig.state.m_nMode = 0;
    Show(3700000);
    Ui([&] { tuning.UpdateBandDisplay(); });
    EXPECT_EQ(rig.state.m_nBand, 1);
    EXPECT_EQ(View(IDC_BAND_BUTTON).caption, "80 mt 3.5MHz");
    EXPECT_EQ(rig.state.m_nScaleStart, 3500000);
    EXPECT_EQ(rig.state.m_nScaleEnd, 4000000);
    EXPECT_EQ(rig.state.m_nScaleFrequency, 3700000);
    EXPECT_EQ(rig.state.m_nScaleSlider, IDC_SCALE_BAND);
    EXPECT_TRUE(View(IDC_SCALE_BAND).visible);
    EXPECT_FALSE(View(IDC_SCALE_GENERAL).visible);

    // Nothing while a band is being selected.
    rig.state.m_bBandDisplay = 0;
    Show(7100000);
    Ui([&] { tuning.UpdateBandDisplay(); });
    EXPECT_EQ(rig.state.m_nBand, 1);
}

// A band row remembers the frequency and mode the radio reports or
// acknowledged, never one it has not confirmed: a step while the radio is
// deaf changes its row only once the radio takes it.
TEST_F(TuningTest, TheBandRowsRememberOnlyWhatTheRadioConfirmed)
{
    Ui([&] { rig.link->ReadRadioState(false); });
    Sent();
    const BandPlanEntry& twenty = rig.bands.m_bandPlan[4];
    EXPECT_EQ(twenty.freq, 14250000);
    EXPECT_EQ(twenty.mode, 1);
    EXPECT_EQ(twenty.filter, 1);

    rig.driver.answering = false;
    Ui([&] { tuning.StepFrequency(-10000); });
    Ui([&] { rig.link->EndOfOperation(); });
    EXPECT_EQ(rig.state.GetFrequency(), 14240000);
    EXPECT_EQ(twenty.freq, 14250000);

    rig.driver.answering = true;
    ASSERT_TRUE(WaitFor([&] { return rig.driver.radio.Frequency() == 14240000; }));
    Settle();
    Ui([&] { rig.link->EndOfOperation(); });
    EXPECT_EQ(twenty.freq, 14240000);
}

TEST_F(TuningTest, OutsideTheBandsTheGeneralScaleMovesInWholeMegahertz)
{
    struct Case {
        std::int64_t hz;
        int start, end;
    };
    const Case cases[] = {
        {5000000, 4500000, 5500000},   // first time: centred
        {5200000, 4500000, 5500000},   // inside: stays
        {5600000, 5500000, 6500000},   // above: one window up
        {9000000, 8500000, 9500000},   // jumped: centred again
        {8400000, 7500000, 8500000},   // below: one window down
        {100000, 30000, 1030000},      // a start below 0 becomes the lower limit
    };
    for (const Case& c : cases) {
        Show(c.hz);
        Ui([&] { tuning.UpdateBandDisplay(); });
        EXPECT_EQ(rig.state.m_nBand, -1) << c.hz;
        EXPECT_EQ(rig.state.m_nScaleStart, c.start) << c.hz;
        EXPECT_EQ(rig.state.m_nScaleEnd, c.end) << c.hz;
        EXPECT_EQ(rig.state.m_nScaleSlider, IDC_SCALE_GENERAL);
    }
    EXPECT_EQ(View(IDC_BAND_BUTTON).caption, "General");
    EXPECT_FALSE(View(IDC_SCALE_BAND).visible);
    EXPECT_TRUE(View(IDC_SCALE_GENERAL).visible);

    // A frequency the scale cannot hold leaves it as it is.
    Show(9999999999);
    Ui([&] { tuning.UpdateBandDisplay(); });
    EXPECT_EQ(rig.state.m_nScaleStart, 30000);
    EXPECT_EQ(rig.state.m_nScaleFrequency, 100000);
}

TEST_F(TuningTest, BandStackingSavesAndRecallsTheRegistersOfTheBand)
{
    // Never saved: nothing.
    Show(14200000);
    Ui([&] { tuning.UpdateBandDisplay(); });
    Ui([&] { tuning.RecallBandStack(2); });
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(rig.state.GetFrequency(), 14200000);

    rig.state.m_nMode = 3;
    Show(14025000);
    Ui([&] { tuning.SaveBandStack(1); });
    EXPECT_EQ(rig.ini.GetInt("Banda", "20_C1_freq", -1), 14025000);
    EXPECT_EQ(rig.ini.GetInt("Banda", "20_C1_modo", -1), 3);
    EXPECT_EQ(rig.ini.GetString("Banda", "20_C2_freq", "none"), "none");

    rig.state.m_nMode = 1;
    Show(14200000);
    Ui([&] { tuning.RecallBandStack(1); });
    EXPECT_EQ(Sent(), (Commands{SetFrequency(14025000), "060301"}));
    Ui([&] { rig.link->EndOfOperation(); });
    EXPECT_EQ(rig.state.GetFrequency(), 14025000);
    EXPECT_EQ(rig.state.m_strModeText, "CW");
    EXPECT_EQ(rig.bands.m_bandPlan[4].mode, 3);

    // Outside the bands the registers are those of "General".
    Show(5000000);
    Ui([&] {
        tuning.UpdateBandDisplay();
        tuning.SaveBandStack(3);
    });
    EXPECT_EQ(rig.ini.GetInt("Banda", "General_C3_freq", -1), 5000000);

    // A register outside the radio's limits, or with an unknown mode.
    rig.bands.m_bandPlan[kGeneralBand].stackFreq[1] = 500000000;
    rig.bands.m_bandPlan[kGeneralBand].stackFreq[0] = 6000000;
    rig.bands.m_bandPlan[kGeneralBand].stackMode[0] = 12;
    Ui([&] { tuning.RecallBandStack(2); });
    EXPECT_TRUE(Sent().empty());
    Ui([&] { tuning.RecallBandStack(1); });
    EXPECT_EQ(Sent(), Commands{SetFrequency(6000000)});
    EXPECT_EQ(rig.state.m_strModeText, "CW");

    // Registers 0 and 4 do not exist.
    Ui([&] {
        tuning.SaveBandStack(0);
        tuning.SaveBandStack(4);
        tuning.RecallBandStack(4);
    });
    EXPECT_TRUE(Sent().empty());
}

TEST_F(TuningTest, TheStackButtonsAskWhetherToRecallOrSave)
{
    class AskingHost : public RecordingHost {
    public:
        using RecordingHost::RecordingHost;
        int AskBandStacking() override { return answer; }
        int answer = 0;
    };
    AskingHost host{rig.log, rig.bridge};
    PanelContext context{rig.state,    rig.bands,    rig.ini,   rig.profile, rig.language,
                         rig.prompter, host,         rig.hooks, rig.bridge};
    context.satellites = rig.context.satellites;
    CTuning asking(context, *rig.link);

    Show(14100000);
    Ui([&] { asking.UpdateBandDisplay(); });
    Ui([&] { asking.OnBandStack(2); });
    EXPECT_EQ(rig.ini.GetString("Banda", "20_C2_freq", "none"), "none");
    host.answer = 2;
    Ui([&] { asking.OnBandStack(2); });
    EXPECT_EQ(rig.ini.GetInt("Banda", "20_C2_freq", -1), 14100000);
    Show(14300000);
    host.answer = 1;
    Ui([&] { asking.OnBandStack(2); });
    EXPECT_EQ(rig.state.GetFrequency(), 14100000);
    EXPECT_EQ(Sent().at(0), SetFrequency(14100000));
}

TEST_F(TuningTest, TheModelSetsTheLimitsMenusAndItsOwnControls)
{
    // The IC718 with no stored upper limit.
    rig.state.m_nModel = 3;
    rig.ini.WriteInt("Setup", "LimiteSuperiore", 0);
    Ui([&] { tuning.ConfigureForModel(); });
    EXPECT_EQ(rig.state.m_nLowerLimit, 30000);
    EXPECT_EQ(rig.state.m_nUpperLimit, 29999999);
    EXPECT_EQ(rig.state.m_arrBandMenu, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 12}));
    EXPECT_EQ(rig.state.m_arrModelModes, (std::vector<std::string>{"LSB", "USB", "AM", "CW", "RTTY"}));
    EXPECT_EQ(rig.state.m_strRange, "Range:30.000 Hz\n29.999.999 Hz");
    for (int id : {int(IDC_DUP_PLUS), int(IDC_DUP_MINUS), int(IDC_OFFSET), int(IDC_DUP_SET)})
        EXPECT_FALSE(View(id).visible) << id;
    EXPECT_EQ(View(IDC_TONE).caption, "NR");
    EXPECT_EQ(View(IDC_TONE).toolTip, "ON/OFF Noise Reduction");
    EXPECT_EQ(View(IDC_TSQL).caption, "ANF");
    EXPECT_EQ(View(IDC_TSQL).toolTip, "ON/OFF Auto Notch");

    // Another model takes its defaults back.
    rig.state.m_nModel = 2;
    Ui([&] { tuning.ConfigureForModel(); });
    EXPECT_EQ(rig.state.m_nUpperLimit, 469999999);
    EXPECT_EQ(rig.state.m_arrBandMenu.size(), 13u);
    EXPECT_EQ(rig.state.m_arrModelModes.size(), 7u);
    EXPECT_EQ(rig.state.m_strRange, "Range:30.000 Hz\n469.999.999 Hz");
    for (int id : {int(IDC_DUP_PLUS), int(IDC_DUP_MINUS), int(IDC_OFFSET), int(IDC_DUP_SET)})
        EXPECT_TRUE(View(id).visible) << id;
    EXPECT_EQ(View(IDC_TONE).caption, "Tone");
    EXPECT_EQ(View(IDC_TSQL).caption, "TSQL");

    struct Case {
        int model, lower, upper;      // stored limits
        int expectLower, expectUpper;
        std::size_t bandItems;
    };
    const Case cases[] = {
        {0, 0, 0, 30000, 199999999, 12},            // IC706: no 70 cm
        {1, 500, 500, 30000, 199999999, 12},        // upper not above lower
        {4, -10, 1000000, 30000, 469999999, 13},    // a negative lower limit is impossible
        {-1, 0, 0, 30000, 469999999, 13},
        {2, 100000, 60000000, 100000, 60000000, 11},   // stored limits: 6 m stays
        {2, 30000, 49999999, 30000, 49999999, 10},
    };
    for (const Case& c : cases) {
        rig.state.m_nModel = c.model;
        rig.ini.WriteInt("Setup", "LimiteInferiore", c.lower);
        rig.ini.WriteInt("Setup", "LimiteSuperiore", c.upper);
        Ui([&] { tuning.ConfigureForModel(); });
        EXPECT_EQ(rig.state.m_nLowerLimit, c.expectLower) << c.model << " " << c.lower << " " << c.upper;
        EXPECT_EQ(rig.state.m_nUpperLimit, c.expectUpper) << c.model << " " << c.lower << " " << c.upper;
        EXPECT_EQ(rig.state.m_arrBandMenu.size(), c.bandItems) << c.model << " " << c.lower << " " << c.upper;
    }
    EXPECT_EQ(rig.state.m_strRange, "Range:30.000 Hz\n49.999.999 Hz");
    EXPECT_EQ(RangeText(100, 2147483647), "Range:100 Hz\n2.147.483.647 Hz");
}

// The simulated radio on a raw pseudo-terminal, reached through the real
// serial back-end: its frequency and mode follow the panel.
TEST(TuningOnSerial, TheRadioFollowsStepsBandsAndModes)
{
    SimPtyOptions options;
    options.turnaroundMs = 30;
    SimPtyServer sim(options);
    std::string error;
    ASSERT_TRUE(sim.Start(&error)) << error;
    PanelRig rig;
    rig.WriteSerialConfig(7, sim.SlavePath(), 1);
    CTuning tuning(rig.context, *rig.link);
    bool ok = false;
    rig.Ui([&] {
        ok = rig.lifecycle->InitialSettings();
        rig.state.m_bInitialising = 0;
        ok = ok && rig.lifecycle->StartupSpeedTest();
    });
    ASSERT_TRUE(ok);
    const auto radioShows = [&](std::uint32_t hz, std::uint8_t mode) {
        return WaitFor([&] {
            const SimRadioState st = sim.Radio().State();
            return st.vfoA.frequency == hz && st.vfoA.mode == mode;
        });
    };

    rig.Ui([&] {
        rig.state.ShowFrequency(14250000);
        tuning.StepFrequency(-1000);
    });
    EXPECT_TRUE(radioShows(14249000, 1));
    rig.Ui([&] { tuning.SelectBand(1, 0); });
    EXPECT_TRUE(radioShows(3650000, 0));
    EXPECT_TRUE(WaitFor([&] { return sim.Radio().State().vfoA.filter == 2; }));
    rig.Ui([&] { tuning.SetMode(3); });
    EXPECT_TRUE(radioShows(3650000, 3));

    rig.Ui([&] { rig.lifecycle->Shutdown(); });
    sim.Stop();
}

} // namespace
} // namespace talvoro::test
