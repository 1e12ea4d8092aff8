/*
 * Feeds remote-code broadcasts to the mini panel state and checks what it then shows, and checks
 * the messages its buttons, typed frequency and mode menu produce. OnRemote changes the display
 * and reports whether it took the message; a refused one leaves the display alone. Command looks
 * at the lamps those broadcasts set to choose the value it sends, so broadcasts must come first
 * for a button to switch something off.
 */
#include "panel/MiniPanelState.h"

#include "panel/RemoteCode.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace talvoro {
namespace {

// Modes are numbered from 1, so mode 1 is the first entry and mode 7 is WFM. The eighth entry is
// empty, and mode 8 is refused.
const std::vector<std::string> kModeNames = {"LSB", "USB", "AM", "CW", "RTTY", "FM", "WFM", ""};

// What the panel shows, as one line.
std::string Shown(const CMiniPanelState& s)
{
    // A dash means that no frequency has arrived yet, which keeps that state apart from a real 0.
    std::string text = (s.m_bFrequencyShown ? std::to_string(s.m_nFrequency) : "-") + " [" + s.m_strMode + "] ["
                       + s.SMeterText() + "]";
    // The lamps are listed in this fixed order, whatever order they were lit in; the expected
    // texts rely on it.
    const std::pair<bool, const char*> lamps[] = {
        {s.m_bFilter, "Filter"}, {s.m_bVfoA, "A"}, {s.m_bVfoB, "B"}, {s.m_bAtt, "Att"}, {s.m_bPre, "Pre"}};
    for (const auto& [lit, name] : lamps)
        if (lit)
            text += std::string(" ") + name;
    return text;
}

struct BroadcastCase {
    const char* name;
    // Where two are given, the first sets a state which the second must then change or leave
    // alone.
    std::vector<std::pair<int, int>> broadcasts;
    std::string shown;
    // The result of the last broadcast only; a case without broadcasts expects true.
    bool lastTaken;
};

TEST(MiniPanelStateTest, BroadcastsTable)
{
    // Readings above 9 add ten per step: 11 gives S 9+20, and INT_MAX gives (2147483647 - 9) * 10
    // = 21474836380, too large for 32 bits. Negative readings show S 0, but INT_MIN is refused. A
    // VFO message lights its own lamp and puts the other out, whatever its value. Att and Pre put
    // each other out only when switched on.
    const std::vector<BroadcastCase> cases = {
        {"nothing yet", {}, "- [] []", true},
        {"frequency", {{kRcFrequency, 14250000}}, "14250000 [] []", true},
        {"zero hertz", {{kRcFrequency, 0}}, "0 [] []", true},
        {"negative frequency ignored", {{kRcFrequency, 7000000}, {kRcFrequency, -1}}, "7000000 [] []", false},
        {"ten digits ignored", {{kRcFrequency, 7000000}, {kRcFrequency, 1000000000}}, "7000000 [] []", false},
        {"mode LSB", {{kRcMode, 1}}, "- [LSB] []", true},
        {"mode WFM", {{kRcMode, 7}}, "- [WFM] []", true},
        {"mode 0 ignored", {{kRcMode, 4}, {kRcMode, 0}}, "- [CW] []", false},
        {"mode 8 ignored", {{kRcMode, 4}, {kRcMode, 8}}, "- [CW] []", false},
        {"narrow filter", {{kRcFilter, 1}}, "- [] [] Filter", true},
        {"normal filter", {{kRcFilter, 1}, {kRcFilter, 0}}, "- [] []", true},
        {"filter 2 ignored", {{kRcFilter, 1}, {kRcFilter, 2}}, "- [] [] Filter", false},
        {"VFO A", {{kRcSelectVfoA, 1}}, "- [] [] A", true},
        {"VFO B after A", {{kRcSelectVfoA, 1}, {kRcSelectVfoB, 1}}, "- [] [] B", true},
        {"VFO value not looked at", {{kRcSelectVfoB, 1}, {kRcSelectVfoA, 0}}, "- [] [] A", true},
        {"S 0", {{kRcSMeter, 0}}, "- [] [S 0]", true},
        {"S 9", {{kRcSMeter, 9}}, "- [] [S 9]", true},
        {"S 9+10", {{kRcSMeter, 10}}, "- [] [S 9+10]", true},
        {"S 9+20", {{kRcSMeter, 11}}, "- [] [S 9+20]", true},
        {"below the scale reads S 0", {{kRcSMeter, 5}, {kRcSMeter, -3}}, "- [] [S 0]", true},
        {"the highest reading", {{kRcSMeter, INT_MAX}}, "- [] [S 9+21474836380]", true},
        {"beyond any reading ignored", {{kRcSMeter, 5}, {kRcSMeter, INT_MIN}}, "- [] [S 5]", false},
        {"Att on puts Pre out", {{kRcPre, 1}, {kRcAtt, 1}}, "- [] [] Att", true},
        {"Pre on puts Att out", {{kRcAtt, 1}, {kRcPre, 1}}, "- [] [] Pre", true},
        {"Att off leaves Pre", {{kRcPre, 1}, {kRcAtt, 0}}, "- [] [] Pre", true},
        {"Att 2 ignored", {{kRcAtt, 1}, {kRcAtt, 2}}, "- [] [] Att", false},
        {"Pre -1 ignored", {{kRcPre, 1}, {kRcPre, -1}}, "- [] [] Pre", false},
        {"other codes ignored", {{kRcFrequency, 7000000}, {kRcSplit, 1}}, "7000000 [] []", false},
        {"squelch ignored", {{kRcSquelchClosed, 1}}, "- [] []", false},
        {"close ignored", {{kRcClose, 0}}, "- [] []", false},
    };
    for (const BroadcastCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new state for each case, so no lamp or reading carries over.
        CMiniPanelState state(kModeNames);
        bool taken = true;
        for (const auto& [code, value] : c.broadcasts)
            taken = state.OnRemote(code, value);
        EXPECT_EQ(Shown(state), c.shown);
        EXPECT_EQ(taken, c.lastTaken);
    }
}

TEST(MiniPanelStateTest, ButtonsSendWhatSwitchesTheFunctionOver)
{
    CMiniPanelState state(kModeNames);
    EXPECT_EQ(state.Command(MiniButton::VfoA), RemoteMessage(kRcSelectVfoA, 1));
    EXPECT_EQ(state.Command(MiniButton::VfoB), RemoteMessage(kRcSelectVfoB, 1));
    // For Att and Pre the value sent is the present lamp, not the wanted one: 0 while it is out, 1
    // while it is lit.
    EXPECT_EQ(state.Command(MiniButton::Att), RemoteMessage(kRcSetAtt, 0));
    EXPECT_EQ(state.Command(MiniButton::Pre), RemoteMessage(kRcSetPre, 0));
    // The filter counts differently: 1 asks for it while the lamp is out, 2 while it is lit.
    EXPECT_EQ(state.Command(MiniButton::Filter), RemoteMessage(kRcSetFilter, 1));
    state.OnRemote(kRcAtt, 1);
    state.OnRemote(kRcFilter, 1);
    EXPECT_EQ(state.Command(MiniButton::Att), RemoteMessage(kRcSetAtt, 1));
    // Only Att was lit by the broadcasts, so Pre still sends 0.
    EXPECT_EQ(state.Command(MiniButton::Pre), RemoteMessage(kRcSetPre, 0));
    EXPECT_EQ(state.Command(MiniButton::Filter), RemoteMessage(kRcSetFilter, 2));
}

TEST(MiniPanelStateTest, ManualFrequencyOnlyWithinTheLimits)
{
    EXPECT_EQ(CMiniPanelState::ManualFrequency(7050000, 30000, 60000000), RemoteMessage(kRcSetFrequency, 7050000));
    // The fraction is cut off, not rounded up to 7050001.
    EXPECT_EQ(CMiniPanelState::ManualFrequency(7050000.9, 30000, 60000000), RemoteMessage(kRcSetFrequency, 7050000));
    EXPECT_EQ(CMiniPanelState::ManualFrequency(30000, 30000, 60000000), RemoteMessage(kRcSetFrequency, 30000));
    EXPECT_EQ(CMiniPanelState::ManualFrequency(60000000, 30000, 60000000), RemoteMessage(kRcSetFrequency, 60000000));
    // One hertz beyond either end gives no message at all, and neither does NaN.
    EXPECT_FALSE(CMiniPanelState::ManualFrequency(60000001, 30000, 60000000));
    EXPECT_FALSE(CMiniPanelState::ManualFrequency(29999, 30000, 60000000));
    EXPECT_FALSE(CMiniPanelState::ManualFrequency(std::nan(""), 30000, 60000000));
}

TEST(MiniPanelStateTest, ModeMenuEntriesSendTheModeNumber)
{
    // Menu positions count from 0 and modes from 1, so position 6 sends mode 7 and position 7 has
    // nothing to send.
    EXPECT_EQ(CMiniPanelState::ModeChoice(0), RemoteMessage(kRcSetMode, 1));
    EXPECT_EQ(CMiniPanelState::ModeChoice(6), RemoteMessage(kRcSetMode, 7));
    EXPECT_FALSE(CMiniPanelState::ModeChoice(7));
    EXPECT_FALSE(CMiniPanelState::ModeChoice(-1));
}

} // namespace
} // namespace talvoro
