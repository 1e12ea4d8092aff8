#include "panel/MiniPanelState.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace talvoro {
namespace {

const std::vector<std::string> kModeNames = {"LSB", "USB", "AM", "CW", "RTTY", "FM", "WFM", ""};

// What the panel shows, as one line.
std::string Shown(const CMiniPanelState& s)
{
    std::string text = (s.m_bFrequencyShown ? std::to_string(s.m_nFrequency) : "-") + " [" + s.m_strMode + "] ["
                       + s.SMeterText() + "]";
    const std::pair<bool, const char*> lamps[] = {
        {s.m_bFilter, "Filter"}, {s.m_bVfoA, "A"}, {s.m_bVfoB, "B"}, {s.m_bAtt, "Att"}, {s.m_bPre, "Pre"}};
    for (const auto& [lit, name] : lamps)
        if (lit)
            text += std::string(" ") + name;
    return text;
}

struct BroadcastCase {
    const char* name;
    std::vector<std::pair<int, int>> broadcasts;
    std::string shown;
    bool lastTaken;
};

TEST(MiniPanelStateTest, BroadcastsTable)
{
    const std::vector<BroadcastCase> cases = {
        {"nothing yet", {}, "- [] []", true},
        {"frequency", {{0, 14250000}}, "14250000 [] []", true},
        {"zero hertz", {{0, 0}}, "0 [] []", true},
        {"negative frequency ignored", {{0, 7000000}, {0, -1}}, "7000000 [] []", false},
        {"ten digits ignored", {{0, 7000000}, {0, 1000000000}}, "7000000 [] []", false},
        {"mode LSB", {{2, 1}}, "- [LSB] []", true},
        {"mode WFM", {{2, 7}}, "- [WFM] []", true},
        {"mode 0 ignored", {{2, 4}, {2, 0}}, "- [CW] []", false},
        {"mode 8 ignored", {{2, 4}, {2, 8}}, "- [CW] []", false},
        {"narrow filter", {{4, 1}}, "- [] [] Filter", true},
        {"normal filter", {{4, 1}, {4, 0}}, "- [] []", true},
        {"filter 2 ignored", {{4, 1}, {4, 2}}, "- [] [] Filter", false},
        {"VFO A", {{9, 1}}, "- [] [] A", true},
        {"VFO B after A", {{9, 1}, {10, 1}}, "- [] [] B", true},
        {"VFO value not looked at", {{10, 1}, {9, 0}}, "- [] [] A", true},
        {"S 0", {{20, 0}}, "- [] [S 0]", true},
        {"S 9", {{20, 9}}, "- [] [S 9]", true},
        {"S 9+10", {{20, 10}}, "- [] [S 9+10]", true},
        {"S 9+20", {{20, 11}}, "- [] [S 9+20]", true},
        {"below the scale reads S 0", {{20, 5}, {20, -3}}, "- [] [S 0]", true},
        {"beyond any reading ignored", {{20, 5}, {20, INT_MAX}}, "- [] [S 5]", false},
        {"Att on puts Pre out", {{24, 1}, {22, 1}}, "- [] [] Att", true},
        {"Pre on puts Att out", {{22, 1}, {24, 1}}, "- [] [] Pre", true},
        {"Att off leaves Pre", {{24, 1}, {22, 0}}, "- [] [] Pre", true},
        {"Att 2 ignored", {{22, 1}, {22, 2}}, "- [] [] Att", false},
        {"Pre -1 ignored", {{24, 1}, {24, -1}}, "- [] [] Pre", false},
        {"other codes ignored", {{0, 7000000}, {6, 1}}, "7000000 [] []", false},
        {"code 21 ignored", {{21, 1}}, "- [] []", false},
        {"code 12 ignored", {{12, 0}}, "- [] []", false},
    };
    for (const BroadcastCase& c : cases) {
        SCOPED_TRACE(c.name);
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
    EXPECT_EQ(state.Command(MiniButton::VfoA), RemoteMessage(9, 1));
    EXPECT_EQ(state.Command(MiniButton::VfoB), RemoteMessage(10, 1));
    EXPECT_EQ(state.Command(MiniButton::Att), RemoteMessage(23, 0));
    EXPECT_EQ(state.Command(MiniButton::Pre), RemoteMessage(25, 0));
    EXPECT_EQ(state.Command(MiniButton::Filter), RemoteMessage(5, 1));
    state.OnRemote(22, 1);
    state.OnRemote(4, 1);
    EXPECT_EQ(state.Command(MiniButton::Att), RemoteMessage(23, 1));
    EXPECT_EQ(state.Command(MiniButton::Pre), RemoteMessage(25, 0));
    EXPECT_EQ(state.Command(MiniButton::Filter), RemoteMessage(5, 2));
}

TEST(MiniPanelStateTest, ManualFrequencyOnlyWithinTheLimits)
{
    EXPECT_EQ(CMiniPanelState::ManualFrequency(7050000, 30000, 60000000), RemoteMessage(1, 7050000));
    EXPECT_EQ(CMiniPanelState::ManualFrequency(7050000.9, 30000, 60000000), RemoteMessage(1, 7050000));
    EXPECT_EQ(CMiniPanelState::ManualFrequency(30000, 30000, 60000000), RemoteMessage(1, 30000));
    EXPECT_EQ(CMiniPanelState::ManualFrequency(60000000, 30000, 60000000), RemoteMessage(1, 60000000));
    EXPECT_FALSE(CMiniPanelState::ManualFrequency(60000001, 30000, 60000000));
    EXPECT_FALSE(CMiniPanelState::ManualFrequency(29999, 30000, 60000000));
    EXPECT_FALSE(CMiniPanelState::ManualFrequency(std::nan(""), 30000, 60000000));
}

TEST(MiniPanelStateTest, ModeMenuEntriesSendTheModeNumber)
{
    EXPECT_EQ(CMiniPanelState::ModeChoice(0), RemoteMessage(3, 1));
    EXPECT_EQ(CMiniPanelState::ModeChoice(6), RemoteMessage(3, 7));
    EXPECT_FALSE(CMiniPanelState::ModeChoice(7));
    EXPECT_FALSE(CMiniPanelState::ModeChoice(-1));
}

} // namespace
} // namespace talvoro
