/*
 * Feeds CI-V frames and driver audio to the panel link and checks the effects on the panel state,
 * the broadcasts, the hooks and the log. Most tests hand a frame straight to DispatchReply; later
 * ones enter through the engine's queue, a raw serial buffer or the audio callback, and so cover
 * routing, logging and the lamps too. Frames within a test share one rig, so a reply is judged
 * against what earlier ones left behind, and the order of calls and table rows matters. Broadcasts
 * pile up until ClearBroadcasts, hence the clearing before a new exact comparison.
 */
#include "PanelTestSupport.h"

#include "panel/RemoteCode.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

namespace talvoro::test {
namespace {

using Casts = std::vector<std::pair<int, int>>;

class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.state.m_nCivAddress = 0x58;
        // Either flag holds back a frequency answer, as the first test shows, so both start
        // cleared.
        rig.state.m_bInitialising = 0;
        rig.state.m_bLatencyTest = 0;
    }
    // Dispatches an exactly sized copy, so a read past its end is caught.
    void Dispatch(const Bytes& frame)
    {
        // The lambda refers to the caller's frame, often a temporary, and the checks follow at
        // once, so this relies on Ui returning after the call has run.
        rig.Ui([&] {
            auto copy = std::make_unique<std::uint8_t[]>(frame.size());
            std::copy(frame.begin(), frame.end(), copy.get());
            rig.link->DispatchReply(copy.get(), static_cast<int>(frame.size()));
        });
    }
    // The engine, not started, listening to address: it queues what it is handed.
    void ListenAs(std::uint8_t address)
    {
        rig.link->m_gestCommand.Configure(nullptr, nullptr, 0, 200, 200, address, nullptr, false);
    }
    // Runs fn on the UI thread with the traffic log open; the log's text.
    std::string Logged(const std::function<void()>& fn)
    {
        const std::string log = rig.folder + "/traffic.log";
        rig.state.m_strLogPath = log;
        rig.Ui([&] {
            rig.link->OpenLog();
            fn();
            rig.link->CloseLog();
        });
        return rig.ReadFile(log);
    }
    PanelRig rig;
};

TEST_F(DispatchTest, FrequencyAnswerIsShownOnceAndOnlyWhenNothingOrdersOtherwise)
{
    // The five data bytes are BCD pairs, lowest first: 00 00 25 14 00 read backwards gives 00 14
    // 25 00 00, which is 14250000 Hz.
    const Bytes answer = {0xFE, 0xFE, 0xE0, 0x58, 0x03, 0x00, 0x00, 0x25, 0x14, 0x00, 0xFD};
    Dispatch(answer);
    EXPECT_EQ(rig.state.GetFrequency(), 14250000);
    EXPECT_EQ(rig.integration.Broadcasts(), (Casts{{kRcFrequency, 14250000}}));
    EXPECT_EQ(rig.integration.ddeFrequency, 14250000.0);
    EXPECT_EQ(rig.hooks.bandUpdates, 1);
    Dispatch(answer);
    EXPECT_EQ(rig.integration.Broadcasts().size(), 1u);
    EXPECT_EQ(rig.hooks.bandUpdates, 1);

    const Bytes other = {0xFE, 0xFE, 0xE0, 0x58, 0x00, 0x00, 0x00, 0x05, 0x07, 0x00, 0xFD};
    // An answer held back must not be remembered as shown either, or the same frame would count as
    // a repeat further down and 7050000 would never appear.
    for (auto flag : {&CPanelState::m_bTuningStep, &CPanelState::m_bLatencyTest}) {
        rig.state.*flag = 1;
        Dispatch(other);
        rig.state.*flag = 0;
    }
    rig.state.m_bInitialising = 1;
    Dispatch(other);
    rig.state.m_bInitialising = 0;
    EXPECT_EQ(rig.state.GetFrequency(), 14250000);
    Dispatch(other);   // the radio's own broadcast (00) counts too
    EXPECT_EQ(rig.state.GetFrequency(), 7050000);

    // No frequency: a blank, before the last frequency shown; that
    // frequency answered again shows it.
    Dispatch({0xFE, 0xFE, 0xE0, 0x58, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFD});
    // FF is no pair of decimal digits. The field shows a blank while GetFrequency still returns
    // the last good number, so a repeat cannot be judged by the stored value alone: the next
    // 7050000 has to lift the blank and clear the error.
    EXPECT_EQ(rig.state.m_editFrequency.text, " ");
    EXPECT_EQ(rig.state.GetFrequency(), 7050000);
    EXPECT_EQ(rig.state.m_bRxError, 1);
    Dispatch(other);
    EXPECT_FALSE(rig.state.m_editFrequency.HasText());
    EXPECT_EQ(rig.state.GetFrequency(), 7050000);
    EXPECT_EQ(rig.state.m_bRxError, 0);
    Dispatch(answer);
    EXPECT_EQ(rig.state.GetFrequency(), 14250000);
}

TEST_F(DispatchTest, OffLineALateReadingNeverReplacesOffLine)
{
    Dispatch({0xFE, 0xFE, 0xE0, 0x58, 0x03, 0x00, 0x00, 0x25, 0x14, 0x00, 0xFD});
    rig.Ui([&] { rig.link->SetOffLine(); });
    EXPECT_EQ(rig.state.m_editFrequency.text, kOffLineText);
    EXPECT_EQ(rig.hooks.sMeter, (std::vector<int>{0}));   // no reading left on show
    rig.integration.ClearBroadcasts();

    // The radio moved while the program was off line: late answers, the
    // radio's own broadcast, an S-meter reading and a bad buffer change nothing.
    Dispatch({0xFE, 0xFE, 0xE0, 0x58, 0x03, 0x00, 0x00, 0x10, 0x07, 0x00, 0xFD});
    Dispatch({0xFE, 0xFE, 0xE0, 0x58, 0x00, 0x00, 0x00, 0x10, 0x07, 0x00, 0xFD});
    Dispatch({0xFE, 0xFE, 0xE0, 0x58, 0x15, 0x02, 0x01, 0x20, 0xFD});
    rig.Ui([&] { rig.link->OnSerialBuffer({}); });
    EXPECT_EQ(rig.state.m_editFrequency.text, kOffLineText);
    EXPECT_EQ(rig.hooks.sMeter, (std::vector<int>{0}));
    EXPECT_TRUE(rig.integration.Broadcasts().empty());

    // Back on line, the next answer shows, the frequency of before too.
    rig.state.m_bOffLine = 0;
    Dispatch({0xFE, 0xFE, 0xE0, 0x58, 0x03, 0x00, 0x00, 0x25, 0x14, 0x00, 0xFD});
    EXPECT_FALSE(rig.state.m_editFrequency.HasText());
    EXPECT_EQ(rig.state.GetFrequency(), 14250000);
    Dispatch({0xFE, 0xFE, 0xE0, 0x58, 0x03, 0x00, 0x00, 0x10, 0x07, 0x00, 0xFD});
    EXPECT_EQ(rig.state.GetFrequency(), 7100000);
}

TEST_F(DispatchTest, ModeAnswerSetsModeFilterAndDuplex)
{
    rig.state.SetState(PanelButton::DupPlus, true);
    Dispatch({0xFE, 0xFE, 0xE0, 0x58, 0x04, 0x01, 0x02, 0xFD});
    EXPECT_EQ(rig.state.m_nMode, 1);
    EXPECT_EQ(rig.state.m_strModeText, "USB");
    EXPECT_EQ(rig.integration.ddeMode, "USB");
    EXPECT_TRUE(rig.state.GetState(PanelButton::Filter));
    EXPECT_FALSE(rig.state.GetState(PanelButton::DupPlus));
    // The mode goes out as its index plus one: USB is 1 and is broadcast as 2, FM is 5 and goes
    // out as 6. Filter byte 02 lights Filter and 01 puts it out. The comparison covers the order
    // too: mode, duplex, filter.
    EXPECT_EQ(rig.integration.Broadcasts(), (Casts{{kRcMode, 2}, {kRcDupPlus, 0}, {kRcDupMinus, 0}, {kRcFilter, 1}}));

    rig.integration.ClearBroadcasts();
    // In FM the duplex buttons are restored rather than cleared, so no duplex broadcasts come
    // between mode and filter.
    Dispatch({0xFE, 0xFE, 0xE0, 0x58, 0x04, 0x05, 0x01, 0xFD});
    EXPECT_EQ(rig.state.m_strModeText, "FM");
    EXPECT_FALSE(rig.state.GetState(PanelButton::Filter));
    EXPECT_EQ(rig.log.Count("RestoreDuplexButtons"), 1);
    EXPECT_EQ(rig.integration.Broadcasts(), (Casts{{kRcMode, 6}, {kRcFilter, 0}}));

    // The first answer shows LSB although the mode index starts at 0.
    PanelRig fresh;
    fresh.state.m_nCivAddress = 0x58;
    fresh.Ui([&] {
        const std::uint8_t lsb[] = {0xFE, 0xFE, 0xE0, 0x58, 0x01, 0x00, 0x01, 0xFD};
        fresh.link->DispatchReply(lsb, sizeof lsb);
    });
    // This needs a rig that has shown no mode yet. LSB is index 0, the same as the starting value,
    // so a change test on the index alone would take this answer for a repeat and leave the text
    // unset.
    EXPECT_EQ(fresh.state.m_strModeText, "LSB");

    Dispatch({0xFE, 0xFE, 0xE0, 0x58, 0x04, 0x07, 0x01, 0xFD});   // not a mode
    EXPECT_EQ(rig.state.m_strModeText, "FM");
}

// The configuration takes any integer for the floor and the divisor: the
// reading is counted in 64 bits and held within the 32-bit range. A level
// below the floor reads 0, never a negative value (which would say that the
// radio transmits).
TEST_F(DispatchTest, AnSMeterReadingOverAnyFloorAndDivisor)
{
    struct Case {
        int floor;
        int divisor;
        std::uint8_t high, low;   // the level's BCD bytes
        int units;
    };
    // The result is (level - floor) / divisor, cut towards zero. 01 20 is level 120, and (120 -
    // 38) / 10 gives 8; 00 28 gives -1, held at 0. With floor INT_MIN, level 299 lies 2147483947
    // above it: divided by 1 that is past INT_MAX and held, by 2 it gives 1073741973, by INT_MAX
    // it gives 1.
    const Case cases[] = {
        {38, 10, 0x01, 0x20, 8},
        {38, 10, 0x00, 0x28, 0},
        {38, 10, 0x00, 0x20, 0},
        {38, 10, 0x00, 0x00, 0},
        {-200, 1, 0x00, 0x20, 220},
        {-200, 1, 0x02, 0x05, 405},
        {-200, 0, 0x02, 0x99, 499},         // a divisor below 1 counts as 1
        {-200, -5, 0x02, 0x99, 499},
        {300, 1, 0x00, 0x00, 0},
        {INT_MAX, 1, 0x00, 0x00, 0},
        {INT_MIN, 1, 0x00, 0x00, INT_MAX},  // 2^31 and above: held
        {INT_MIN, 1, 0x02, 0x99, INT_MAX},
        {INT_MIN, 2, 0x02, 0x99, 1073741973},
        {INT_MIN, INT_MAX, 0x02, 0x99, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.floor << " / " << c.divisor);
        rig.state.m_nSMeterFloor = c.floor;
        rig.state.m_nSMeterDivisor = c.divisor;
        rig.integration.ClearBroadcasts();
        Dispatch({0xFE, 0xFE, 0xE0, 0x58, 0x15, 0x02, c.high, c.low, 0xFD});
        EXPECT_EQ(rig.state.m_nSMeter, c.units);
        // Unlike a repeated frequency, a repeated reading is broadcast again: the second to fourth
        // rows read 0 and each expects its own broadcast.
        EXPECT_EQ(rig.integration.Broadcasts(), (Casts{{kRcSMeter, c.units}}));
        EXPECT_EQ(rig.hooks.sMeter.back(), c.units);
    }
}

TEST_F(DispatchTest, LevelsSwitchesOffsetAndId)
{
    struct Lit {
        PanelButton button;
        bool lit;
    };
    // Rows run in order on one panel, and after is left out where no button is checked. A row with
    // an unknown state proves something because the button was lit before it: Att stays lit on 07
    // after 20. Tone answers to both 40 and 42, so the rows light it by one and put it out by the
    // other. In the offset row, 00 60 00 taken lowest pair first is 6000, broadcast as 600.
    struct Case {
        Bytes frame;
        Casts broadcasts;
        std::optional<Lit> after = {};   // the button's state after the frame
    };
    // Each switch goes on, ignores a state it does not know, then goes off.
    const Case cases[] = {
        {{0xFE, 0xFE, 0xE0, 0x58, 0x15, 0x01, 0x00, 0xFD}, {{kRcSquelchClosed, 1}}},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x15, 0x02, 0x01, 0x20, 0xFD}, {{kRcSMeter, 8}}},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x15, 0x02, 0x00, 0x38, 0xFD}, {{kRcSMeter, 0}}},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x15, 0x02, 0x03, 0x00, 0xFD}, {}},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x0C, 0x00, 0x60, 0x00, 0xFD}, {{kRcOffset, 600}}},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x0C, 0x00, 0x00, 0x00, 0xFD}, {}},   // 0 keeps the shown offset
        {{0xFE, 0xFE, 0xE0, 0x58, 0x11, 0x20, 0xFD}, {{kRcAtt, 1}}, Lit{PanelButton::Att, true}},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x11, 0x07, 0xFD}, {}, Lit{PanelButton::Att, true}},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x11, 0x00, 0xFD}, {{kRcAtt, 0}}, Lit{PanelButton::Att, false}},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x16, 0x02, 0x01, 0xFD}, {{kRcPre, 1}}, Lit{PanelButton::Pre, true}},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x16, 0x02, 0x02, 0xFD}, {}, Lit{PanelButton::Pre, true}},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x16, 0x02, 0x00, 0xFD}, {{kRcPre, 0}}, Lit{PanelButton::Pre, false}},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x16, 0x12, 0x01, 0xFD}, {{kRcAgc, 1}}, Lit{PanelButton::Agc, true}},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x16, 0x12, 0x00, 0xFD}, {}, Lit{PanelButton::Agc, true}},   // AGC clears on 02 only
        {{0xFE, 0xFE, 0xE0, 0x58, 0x16, 0x22, 0x01, 0xFD}, {{kRcNb, 1}}, Lit{PanelButton::Nb, true}},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x16, 0x22, 0x07, 0xFD}, {}, Lit{PanelButton::Nb, true}},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x16, 0x22, 0x00, 0xFD}, {{kRcNb, 0}}, Lit{PanelButton::Nb, false}},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x16, 0x42, 0x01, 0xFD}, {{kRcTone, 1}}, Lit{PanelButton::Tone, true}},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x16, 0x42, 0x02, 0xFD}, {}, Lit{PanelButton::Tone, true}},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x16, 0x40, 0x00, 0xFD}, {{kRcTone, 0}}, Lit{PanelButton::Tone, false}},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x16, 0x40, 0x01, 0xFD}, {{kRcTone, 1}}, Lit{PanelButton::Tone, true}},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x16, 0x42, 0x00, 0xFD}, {{kRcTone, 0}}, Lit{PanelButton::Tone, false}},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x16, 0x41, 0x01, 0xFD}, {{kRcTsql, 1}}, Lit{PanelButton::Tsql, true}},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x16, 0x41, 0x05, 0xFD}, {}, Lit{PanelButton::Tsql, true}},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x16, 0x41, 0x00, 0xFD}, {{kRcTsql, 0}}, Lit{PanelButton::Tsql, false}},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x16, 0x43, 0x01, 0xFD}, {{kRcTsql, 1}}, Lit{PanelButton::Tsql, true}},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x16, 0x44, 0x01, 0xFD}, {{kRcComp, 1}}, Lit{PanelButton::Comp, true}},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x16, 0x44, 0x02, 0xFD}, {}, Lit{PanelButton::Comp, true}},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x16, 0x44, 0x00, 0xFD}, {{kRcComp, 0}}, Lit{PanelButton::Comp, false}},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x16, 0x46, 0x01, 0xFD}, {{kRcVox, 1}}, Lit{PanelButton::Vox, true}},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x16, 0x46, 0xFF, 0xFD}, {}, Lit{PanelButton::Vox, true}},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x16, 0x46, 0x00, 0xFD}, {{kRcVox, 0}}, Lit{PanelButton::Vox, false}},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x16, 0x47, 0x00, 0xFD}, {{kRcBreakIn, 0}}, Lit{PanelButton::BkIn, false}},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x16, 0x45, 0x01, 0xFD}, {}},   // not a switch of the panel
        {{0xFE, 0xFE, 0xE0, 0x58, 0xFB, 0xFD}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.frame));
        rig.integration.ClearBroadcasts();
        Dispatch(c.frame);
        EXPECT_EQ(rig.integration.Broadcasts(), c.broadcasts);
        if (c.after) {
            EXPECT_EQ(rig.state.GetState(c.after->button), c.after->lit);
        }
    }
    EXPECT_EQ(rig.state.m_bSquelchClosed, 1);
    EXPECT_EQ(rig.log.Count("SquelchClosed"), 1);
    // Two readings, although three were sent: level 0300 did not reach the meter, while 0299 is
    // accepted in the test above.
    EXPECT_EQ(rig.hooks.sMeter, (std::vector<int>{8, 0}));
    EXPECT_EQ(rig.state.m_editOffset.GetValue(), 600);

    Dispatch({0xFE, 0xFE, 0xE0, 0x58, 0x15, 0x01, 0x01, 0xFD});
    EXPECT_EQ(rig.state.m_bSquelchClosed, 0);
    EXPECT_EQ(rig.log.Count("SquelchOpen"), 1);

    Dispatch({0xFE, 0xFE, 0xE0, 0x58, 0x19, 0x00, 0x58, 0xFD});
    EXPECT_EQ(rig.state.m_bExtensions, 1);
    Dispatch({0xFE, 0xFE, 0xE0, 0x58, 0x19, 0x00, 0x4E, 0xFD});
    EXPECT_EQ(rig.state.m_bExtensions, 0);
}

TEST_F(DispatchTest, FunctionStateRepliesSetTheirReceivedFlagsUntilCleared)
{
    using Buttons = std::vector<PanelButton>;
    // Asks for the flag of each button index in turn, so the result comes in button order whatever
    // order the replies had; the expected lists must be written that way.
    auto received = [&] {
        Buttons out;
        for (int b = 0; b < kPanelButtonCount; ++b)
            if (rig.link->m_dispatcher.IsFunctionStateReceived(static_cast<PanelButton>(b)))
                out.push_back(static_cast<PanelButton>(b));
        return out;
    };
    using enum PanelButton;
    // Flags add up over the rows, so after lists what has been received so far. A flag says that
    // the state is known, not that the button is lit: Nb answered off with 00 counts. A state the
    // panel does not know sets no flag and takes away none already set, as the second AGC row
    // shows.
    struct Case {
        Bytes frame;
        Buttons after;
    };
    // In the order of the panel's buttons; NR and ANF count for Tone and TSQL.
    const Case cases[] = {
        {{0xFE, 0xFE, 0xE0, 0x58, 0x16, 0x02, 0x01, 0xFD}, {Pre}},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x16, 0x12, 0x02, 0xFD}, {Pre, Agc}},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x16, 0x22, 0x07, 0xFD}, {Pre, Agc}},   // a state it does not know
        {{0xFE, 0xFE, 0xE0, 0x58, 0x16, 0x12, 0x00, 0xFD}, {Pre, Agc}},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x11, 0x20, 0xFD}, {Pre, Agc}},         // the attenuator is not one
        {{0xFE, 0xFE, 0xE0, 0x58, 0x16, 0x45, 0x01, 0xFD}, {Pre, Agc}},   // nor a switch the panel lacks
        {{0xFE, 0xFE, 0xE0, 0x58, 0x16, 0x22, 0x00, 0xFD}, {Pre, Agc, Nb}},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x16, 0x40, 0x00, 0xFD}, {Pre, Agc, Nb, Tone}},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x16, 0x41, 0x01, 0xFD}, {Pre, Agc, Nb, Tone, Tsql}},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x16, 0x46, 0x01, 0xFD}, {Pre, Agc, Nb, Tone, Tsql, Vox}},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x16, 0x47, 0x00, 0xFD}, {Pre, Agc, Nb, Tone, Tsql, Vox, BkIn}},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x16, 0x44, 0x00, 0xFD}, {Pre, Agc, Nb, Tone, Tsql, Vox, BkIn, Comp}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.frame));
        Dispatch(c.frame);
        EXPECT_EQ(received(), c.after);
    }
    rig.Ui([&] { rig.link->ClearFunctionStateFlags(); });
    EXPECT_TRUE(received().empty());
    Dispatch({0xFE, 0xFE, 0xE0, 0x58, 0x16, 0x43, 0x01, 0xFD});
    EXPECT_EQ(received(), Buttons{Tsql});
}

TEST_F(DispatchTest, BandEdgesSetTheLimitsAndAreKept)
{
    // 2D separates two BCD frequencies, lowest pair first: 00 00 03 00 00 is 30000 and 00 00 00 70
    // 04 is 470000000.
    Dispatch({0xFE, 0xFE, 0xE0, 0x58, 0x02, 0x00, 0x00, 0x03, 0x00, 0x00, 0x2D, 0x00, 0x00, 0x00, 0x70, 0x04, 0xFD});
    EXPECT_EQ(rig.state.m_nLowerLimit, 30000);
    EXPECT_EQ(rig.state.m_nUpperLimit, 470000000);
    EXPECT_EQ(rig.ini.GetInt("Setup", "LimiteInferiore", -1), 30000);
    EXPECT_EQ(rig.ini.GetInt("Setup", "LimiteSuperiore", -1), 470000000);
    EXPECT_EQ(rig.log.Count("ConfigureForModel"), 1);
}

// Dispatch hands over a buffer with no spare byte, so a handler that checks the length too late
// reads past the end. The closing FD must not pass for data either: in 04 05 FD it stands where
// the filter byte belongs.
TEST_F(DispatchTest, ShortFramesChangeNothing)
{
    // Each is the start of a valid answer, cut before the bytes it needs.
    const Bytes cut[] = {
        {0xFE, 0xFE, 0xE0, 0x58, 0x03, 0x00, 0x00, 0x25, 0x14, 0xFD},
        {0xFE, 0xFE, 0xE0, 0x58, 0x00, 0x00, 0x00, 0xFD},
        {0xFE, 0xFE, 0xE0, 0x58, 0x04, 0x05, 0xFD},
        {0xFE, 0xFE, 0xE0, 0x58, 0x0C, 0x00, 0x60, 0xFD},
        {0xFE, 0xFE, 0xE0, 0x58, 0x11, 0xFD},
        {0xFE, 0xFE, 0xE0, 0x58, 0x15, 0x01, 0xFD},
        {0xFE, 0xFE, 0xE0, 0x58, 0x15, 0x02, 0x01, 0xFD},
        {0xFE, 0xFE, 0xE0, 0x58, 0x16, 0x02, 0xFD},
        {0xFE, 0xFE, 0xE0, 0x58, 0x19, 0x00, 0xFD},
        {0xFE, 0xFE, 0xE0, 0x58, 0x02, 0x00, 0x00, 0x03, 0x00, 0x00, 0x2D, 0xFD},
        {0xFE, 0xFE, 0xE0, 0x58},
    };
    // Starts at 1 so that a cut id answer taken for another radio's id would show up as a cleared
    // flag.
    rig.state.m_bExtensions = 1;
    for (const Bytes& frame : cut)
        Dispatch(frame);
    EXPECT_TRUE(rig.integration.Broadcasts().empty());
    EXPECT_TRUE(rig.state.m_editFrequency.empty);
    EXPECT_EQ(rig.state.m_bExtensions, 1);
    EXPECT_EQ(rig.state.m_nUpperLimit, 469999999);
}

TEST_F(DispatchTest, EngineFramesFromTheRadioAreDispatchedLoggedAndSwapTheLamps)
{
    rig.state.m_bLampsBoth = true;
    std::vector<int> lamps;   // the lamp toggle after each frame
    const std::string text = Logged([&] {
        ListenAs(0x58);
        // The radio's own broadcast: no read of the program's to answer.
        const Bytes answer = {0xFE, 0xFE, 0x00, 0x58, 0x00, 0x00, 0x00, 0x25, 0x14, 0x00, 0xFD};
        rig.link->m_gestCommand.RouteReceivedFrame(answer.data(), static_cast<int>(answer.size()));
        // Queued while the engine listened to another address.
        ListenAs(0x5E);
        // The engine now listens to 5E while the panel's own address stays 58. This frame
        // therefore gets into the queue and must be refused when it is taken out, neither shown
        // nor logged. The frame queued before has to survive the second Configure.
        const Bytes other = {0xFE, 0xFE, 0xE0, 0x5E, 0x03, 0x00, 0x00, 0x05, 0x07, 0x00, 0xFD};
        rig.link->m_gestCommand.RouteReceivedFrame(other.data(), static_cast<int>(other.size()));
        for (int i = 0; i < 3; ++i) {   // the third finds no frame
            rig.link->OnEngineFrame();
            lamps.push_back(rig.state.m_nLampToggle);
        }
    });
    EXPECT_EQ(rig.state.GetFrequency(), 14250000);
    EXPECT_EQ(rig.integration.Broadcasts(), (Casts{{kRcFrequency, 14250000}}));
    // The toggle flips on each of the three calls, the refused frame and the empty queue included,
    // so a swap is no sign that a frame was accepted.
    EXPECT_EQ(lamps, (std::vector<int>{1, 0, 1}));
    EXPECT_FALSE(rig.state.m_bLampsBoth);
    EXPECT_NE(text.find("RX:FEFE0058000000251400FD\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("RX:", text.find("RX:") + 1), std::string::npos) << text;
    EXPECT_EQ(text.find("5E"), std::string::npos);
}

TEST_F(DispatchTest, SerialBuffersHandOnTheWholeFrameFromTheRadioOnly)
{
    // routed says that the frame reaches the engine's queue, swaps that the lamp toggle flips.
    // They differ for a complete frame from another sender, which swaps the lamps but goes no
    // further.
    struct Case {
        const char* name;
        Bytes bytes;
        bool routed;
        bool swaps;   // the lamps
    };
    const Bytes frame = {0xFE, 0xFE, 0xE0, 0x58, 0x03, 0x00, 0x00, 0x25, 0x14, 0x00, 0xFD};
    Bytes inJunk = {0x00, 0x11};
    inJunk.insert(inJunk.end(), frame.begin(), frame.end());
    inJunk.insert(inJunk.end(), {0x22, 0x33});
    // The search does not start again after a false start. The second row holds a complete frame
    // later on, yet is dropped because its first FE is not followed by another, and an FD ahead of
    // FE FE spoils the buffer in the same way.
    const Case cases[] = {
        {"junk around the frame", inJunk, true, true},
        {"the first FE is alone", {0x11, 0xFE, 0x00, 0xFE, 0xFE, 0xE0, 0x58, 0x03, 0xFD}, false, false},
        {"no FD", Bytes(frame.begin(), frame.end() - 1), false, false},
        {"the first FD before FE FE", {0xFD, 0xFE, 0xFE, 0xE0, 0x58, 0x03, 0xFD}, false, false},
        {"another source", {0xFE, 0xFE, 0xE0, 0x5E, 0x03, 0x00, 0x00, 0x25, 0x14, 0x00, 0xFD}, false, true},
    };
    ListenAs(0x58);
    const std::string text = Logged([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const int lamp = rig.state.m_nLampToggle;
            rig.state.m_bLampsBoth = false;
            rig.link->OnSerialBuffer(c.bytes);
            EXPECT_EQ(rig.state.m_nLampToggle != lamp, c.swaps);
            EXPECT_EQ(rig.state.m_bLampsBoth, c.routed);
            // length goes in as the room in popped and comes back as the size of the frame.
            // Popping in each row also keeps the queue empty for the next. A failed ASSERT leaves
            // just the inner lambda, so Logged still closes the log.
            std::uint8_t popped[64] = {};
            int length = sizeof popped;
            ASSERT_EQ(rig.link->m_gestCommand.PopDataFrame(popped, length), c.routed);
            if (c.routed) {
                EXPECT_EQ(Bytes(popped, popped + length), frame);
            }
        }
    });
    // Logged once, with one blank and no line end.
    EXPECT_TRUE(text.ends_with("Timeout : 200ms\r\nRX:FEFEE058030000251400FD ")) << text;
    EXPECT_EQ(rig.state.m_bRxError, 0);
}

TEST_F(DispatchTest, SerialBuffersOfBadLengthAndForeignFramesAreReported)
{
    const std::string text = Logged([&] {
        // A frequency is put on show first, so that its loss can be seen. A buffer of bad length
        // resets it to 0, whereas an undecodable frequency answer blanks the field and keeps the
        // number.
        rig.state.ShowFrequency(14250000);
        rig.link->OnSerialBuffer(Bytes(300, 0x11));
        // From 5E while the radio is 58: neither logged nor handed on.
        rig.link->OnSerialBuffer({0xFE, 0xFE, 0xE0, 0x5E, 0x03, 0x00, 0x00, 0x25, 0x14, 0x00, 0xFD});
        rig.link->OnSerialBuffer({0xFE});
    });
    EXPECT_EQ(rig.state.GetFrequency(), 0);
    EXPECT_FALSE(rig.state.m_editFrequency.HasText());
    EXPECT_EQ(rig.state.m_strStatusLine, "Error");
    EXPECT_EQ(rig.state.m_strOtherVfoLine, " ");
    EXPECT_EQ(rig.state.m_bRxError, 1);
    EXPECT_NE(text.find("Timeout : 200ms\r\nRX:Error "), std::string::npos) << text;
    EXPECT_EQ(text.find("5E"), std::string::npos);
    EXPECT_EQ(rig.link->m_gestCommand.Data().GetCount(), 0);
}

TEST_F(DispatchTest, DriverAudioGoesToTheRecorderOnlyWhenWellFormed)
{
    rig.state.m_nAudioRecorder = 1;
    // One type byte, then an 18-byte WAVEFORMATEX, whose last field, cbSize at offset 16, counts
    // the bytes that follow it. With 2 announced and none present the first call is refused; with
    // AA BB added the 21 bytes are complete, and 20 of them, without the type byte, go on.
    Bytes format(1 + 18, 0);
    format[0] = 1;
    format[1 + 16] = 2;   // two extra bytes announced, none present
    const Bytes samples = {0x00, 0x10, 0x20, 0x30};
    // 32768 bytes, type byte included, is the largest buffer taken. The 7F at its end shows that
    // the tail is not cut off.
    Bytes largest(32768, 0x00);
    largest.back() = 0x7F;
    const Bytes other = {0x02, 0x10};
    auto give = [&](const Bytes& bytes, std::size_t size) {
        rig.link->OnDriverAudio(bytes.data(), static_cast<int>(size));
    };
    rig.Ui([&] {
        give(format, format.size());
        format.push_back(0xAA);
        format.push_back(0xBB);
        give(format, format.size());
        rig.link->OnDriverAudio(nullptr, 10);
        give(samples, samples.size());
        give(samples, 0);
        largest.push_back(0x00);
        give(largest, largest.size());   // one byte too many
        largest.pop_back();
        give(largest, largest.size());
        give(other, other.size());
        rig.state.m_nAudioRecorder = 0;
        give(samples, samples.size());
    });
    EXPECT_EQ(rig.log.Count("SetFormat"), 1);
    EXPECT_EQ(rig.audio.format.size(), 20u);
    // Two deliveries remain: the null pointer, length 0, 32769 bytes, type 02 and the call with
    // the recorder switched off leave nothing behind.
    ASSERT_EQ(rig.audio.driverAudio.size(), 2u);
    EXPECT_EQ(rig.audio.driverAudio[0], (Bytes{0x10, 0x20, 0x30}));
    EXPECT_EQ(rig.audio.driverAudio[1], Bytes(largest.begin() + 1, largest.end()));
}

TEST_F(DispatchTest, AWaveFormatNeedsTheRecorderEngine)
{
    rig.state.m_nAudioRecorder = 1;
    // cbSize stays 0 here, so 19 bytes make a complete format and the refusal below comes from the
    // engine, not from the length.
    Bytes format(1 + 18, 0);
    format[0] = 1;
    rig.audio.initResults = {7};
    rig.Ui([&] { rig.link->OnDriverAudio(format.data(), static_cast<int>(format.size())); });
    EXPECT_EQ(rig.log.Count("SetFormat"), 0);
    ASSERT_EQ(rig.prompter.shown.size(), 1u);
    EXPECT_EQ(rig.prompter.shown[0].text, "Error 7 in the initialization of the audio support.");
    EXPECT_EQ(rig.prompter.shown[0].flags, MB_OK | MB_ICONERROR);

    // An engine already running takes the format as it is.
    rig.audio.engineReady = true;
    rig.Ui([&] { rig.link->OnDriverAudio(format.data(), static_cast<int>(format.size())); });
    // Still 1, from the failed attempt: with engineReady set the engine is not initialized a
    // second time, and no second message appears.
    EXPECT_EQ(rig.log.Count("InitEngine"), 1);
    EXPECT_EQ(rig.log.Count("SetFormat"), 1);
    EXPECT_EQ(rig.prompter.shown.size(), 1u);
}

} // namespace
} // namespace talvoro::test
