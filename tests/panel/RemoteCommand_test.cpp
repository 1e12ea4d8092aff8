#include "panel/RemoteCommand.h"

#include "common/TempFolder.h"
#include "core/Ini.h"
#include "panel/CustomKeys.h"
#include "panel/FakePanelCommands.h"
#include "panel/RemoteCode.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

namespace talvoro {
namespace {

using Bytes = std::vector<std::uint8_t>;

const char* Name(PanelButton button)
{
    switch (button) {
    case PanelButton::Filter:
        return "Filter";
    case PanelButton::Att:
        return "Att";
    case PanelButton::Pre:
        return "Pre";
    default:
        return "other";
    }
}

class RemoteCommandTest : public ::testing::Test {
protected:
    RemoteCommandTest()
    {
        ini.SetPathName(folder.file("Talvoro.ini"));
    }

    // Each press is logged with the state the button had when it was pressed.
    int Send(int code, int value)
    {
        CRemoteCommand remote(panel, ini, [this](PanelButton b) {
            panel.calls.push_back(std::string("press ") + Name(b) + (panel.state.GetState(b) ? " lit" : " dark"));
        });
        return remote.OnRemoteCommand(code, value);
    }

    test::TempFolder folder;
    CIni ini;
    test::FakePanelCommands panel;
};

struct CodeCase {
    int code;
    int value;
    bool extensions;
    int reply;
    std::vector<std::string> calls;
};

TEST_F(RemoteCommandTest, CodesRunTheirOperationsAndReply)
{
    const std::vector<CodeCase> cases = {
        {kRcSetFrequency, 7050000, false, 0, {"ApplyFrequency 7050000"}},
        {kRcSetFrequency, 0, false, 0, {"ApplyFrequency 0"}},
        {kRcSetFrequency, -7050000, false, -1, {}},
        {kRcSetMode, 1, false, 0, {"SetMode 0"}},
        {kRcSetMode, 7, false, 0, {"SetMode 6"}},
        {kRcSetMode, 0, false, 0, {}},
        {kRcSetMode, 8, false, 0, {}},
        {kRcSetMode, -1, false, 0, {}},
        // The filter as code 4 reports it; the handler switches it over.
        {kRcSetFilter, 0, false, 0, {"press Filter dark"}},
        {kRcSetFilter, 1, false, 0, {"press Filter dark"}},
        {kRcSetFilter, 2, false, 0, {"press Filter lit"}},
        {kRcSetFilter, 99, false, 0, {"press Filter lit"}},
        {kRcSetFilter, -3, false, 0, {"press Filter dark"}},
        {kRcSelectVfoA, 1, false, 0, {"SelectVfoA"}},
        {kRcSelectVfoA, 0, false, 0, {"SelectVfoA"}},
        {kRcSelectVfoB, 1, false, 0, {"SelectVfoB"}},
        // The caller's current state; the handler switches it over.
        {kRcSetAtt, 0, true, 0, {"press Att dark"}},
        {kRcSetAtt, 1, true, 0, {"press Att lit"}},
        {kRcSetAtt, 5, true, 0, {"press Att lit"}},
        {kRcSetAtt, 1, false, -1, {}},
        {kRcSetPre, 0, true, 0, {"press Pre dark"}},
        {kRcSetPre, 1, true, 0, {"press Pre lit"}},
        {kRcSetPre, 0, false, -1, {}},
        // Codes not handled.
        {-1, 0, true, -1, {}},
        {8, 0, true, -1, {}},
        {65, 0, true, -1, {}},
        {113, 0, true, -1, {}},
        {INT_MIN, 0, true, -1, {}},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code) + " value " + std::to_string(c.value));
        panel.calls.clear();
        panel.state.m_bExtensions = c.extensions ? 1 : 0;
        // Start from the opposite of what the value asks, so a press without setting shows.
        panel.state.SetState(PanelButton::Filter, c.value < 2);
        panel.state.SetState(PanelButton::Att, c.value == 0);
        panel.state.SetState(PanelButton::Pre, c.value == 0);
        EXPECT_EQ(Send(c.code, c.value), c.reply);
        EXPECT_EQ(panel.calls, c.calls);
        EXPECT_TRUE(panel.frames.empty());
    }
}

TEST_F(RemoteCommandTest, CustomKeyValuesZeroToFivePressKeysOneToSix)
{
    for (int n = 1; n <= kCustomKeyCount; ++n)
        CCustomKeys::Write(ini, n, {"Key", "1C0" + std::to_string(n)});
    for (int value = 0; value < kCustomKeyCount; ++value) {
        SCOPED_TRACE("value " + std::to_string(value));
        panel.frames.clear();
        EXPECT_EQ(Send(kRcCustomKey, value), 0);
        ASSERT_EQ(panel.frames.size(), 1u);
        EXPECT_EQ(panel.frames[0], (Bytes{0xFE, 0xFE, 0x58, 0xE0, 0x1C, static_cast<std::uint8_t>(value + 1), 0xFD}));
    }
    panel.frames.clear();
    for (int value : {6, 7, -1, INT_MAX, INT_MIN})
        EXPECT_EQ(Send(kRcCustomKey, value), -1) << value;
    EXPECT_TRUE(panel.frames.empty());
}

TEST_F(RemoteCommandTest, ACustomKeyThatCannotBeSentRepliesMinusOne)
{
    CCustomKeys::Write(ini, 1, {"Odd", "07B"});
    CCustomKeys::Write(ini, 2, {"Not hex", "07Z0"});
    CCustomKeys::Write(ini, 4, {"Good", "07B0"});
    EXPECT_EQ(Send(kRcCustomKey, 0), -1);
    EXPECT_EQ(Send(kRcCustomKey, 1), -1);
    EXPECT_EQ(Send(kRcCustomKey, 2), -1);   // never defined
    EXPECT_TRUE(panel.frames.empty());
    // The ini file is read at each press: a key written since is sent.
    EXPECT_EQ(Send(kRcCustomKey, 3), 0);
    ASSERT_EQ(panel.frames.size(), 1u);
    EXPECT_EQ(panel.frames[0], (Bytes{0xFE, 0xFE, 0x58, 0xE0, 0x07, 0xB0, 0xFD}));
}

} // namespace
} // namespace talvoro
