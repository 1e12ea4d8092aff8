/*
 * Checks the text of user-defined keys on its way from the ini file to a sent frame. Each command
 * is parsed directly, then stored for a key, loaded and sent to a fake panel that records the
 * frames, so the parser and the key must agree on what is valid. The second test writes
 * definitions and reads them back, both by their ini names and through CCustomKeys. Values written
 * to the ini reach a CCustomKeys object at its next Load.
 */
#include "panel/CustomKeys.h"

#include "common/TempFolder.h"
#include "core/Ini.h"
#include "panel/FakePanelCommands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace talvoro {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct CommandCase {
    const char* command;
    CustomCommandCheck check;
    Bytes frame;   // sent frame; empty: nothing sent
};

TEST(CustomKeysTest, CommandsAreCheckedBeforeAnythingIsSent)
{
    // Two hex digits make one byte, so this is exactly the limit.
    const std::string longest(2 * kMaxRawBytes, 'A');
    // Two digits over, not one, as an odd number of digits would have a second reason to be
    // refused.
    const std::string tooLong(2 * kMaxRawBytes + 2, 'A');
    Bytes longestFrame = {0xFE, 0xFE, 0x58, 0xE0};
    longestFrame.insert(longestFrame.end(), kMaxRawBytes, 0xAA);
    longestFrame.push_back(0xFD);
    // The rows keep plain pointers into longest and tooLong, so both strings must outlive them.
    // The length is checked before the digits: "07 B0" has five characters and is OddLength, while
    // "07 B" has four and is NotHex. The byte values are not judged, so FD passes.
    const std::vector<CommandCase> cases = {
        {"07B0", CustomCommandCheck::Ok, {0xFE, 0xFE, 0x58, 0xE0, 0x07, 0xB0, 0xFD}},
        {"07b0", CustomCommandCheck::Ok, {0xFE, 0xFE, 0x58, 0xE0, 0x07, 0xB0, 0xFD}},
        {"1A050000FF", CustomCommandCheck::Ok, {0xFE, 0xFE, 0x58, 0xE0, 0x1A, 0x05, 0x00, 0x00, 0xFF, 0xFD}},
        {"FD", CustomCommandCheck::Ok, {0xFE, 0xFE, 0x58, 0xE0, 0xFD, 0xFD}},
        {longest.c_str(), CustomCommandCheck::Ok, longestFrame},
        {"", CustomCommandCheck::Empty, {0xFE, 0xFE, 0x58, 0xE0, 0xFD}},   // the bare frame
        {"07B", CustomCommandCheck::OddLength, {}},
        {"7", CustomCommandCheck::OddLength, {}},
        {"07G0", CustomCommandCheck::NotHex, {}},
        {"0x07", CustomCommandCheck::NotHex, {}},
        {"07 B0", CustomCommandCheck::OddLength, {}},
        {"07 B", CustomCommandCheck::NotHex, {}},
        {"-1", CustomCommandCheck::NotHex, {}},
        {tooLong.c_str(), CustomCommandCheck::TooLong, {}},
    };

    test::TempFolder folder;
    CIni ini(folder.file("Talvoro.ini"));
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(std::string("command \"") + c.command + "\"");
        Bytes bytes;
        EXPECT_EQ(ParseCustomCommand(c.command, bytes), c.check);

        // The same command stored for key 4 (as a hand-edited file could hold it) and pressed.
        ini.WriteString("CustomKey", "Key4Cmd", c.command);
        // Loaded after the write and new for each command, so nothing of the previous row remains.
        CCustomKeys keys;
        keys.Load(ini);
        test::FakePanelCommands panel;
        // A key with no command is refused by the editor but sends the bare frame.
        EXPECT_EQ(keys.Send(4, panel), c.check == CustomCommandCheck::Empty ? CustomCommandCheck::Ok : c.check);
        if (c.frame.empty()) {
            EXPECT_TRUE(panel.frames.empty());
        } else {
            // Stops here if the count is wrong, because the next lines index the first entry.
            ASSERT_EQ(panel.frames.size(), 1u);
            EXPECT_EQ(panel.frames[0], c.frame);
            EXPECT_FALSE(panel.waits[0]);
        }
    }
}

TEST(CustomKeysTest, SixDefinitionsRoundTripThroughTheirIniKeys)
{
    test::TempFolder folder;
    CIni ini(folder.file("Talvoro.ini"));

    CCustomKeys keys;
    keys.Load(ini);   // no file: every value empty
    for (int n = 1; n <= kCustomKeyCount; ++n) {
        EXPECT_EQ(keys.Key(n).description, "");
        EXPECT_EQ(keys.Key(n).command, "");
    }

    // Write goes straight to the ini, so keys still holds the empty values until the next Load.
    CCustomKeys::Write(ini, 1, {"Lock", "1A0501"});
    CCustomKeys::Write(ini, 6, {"Tuner", "1C0102"});
    // Reading by literal name fixes the names in the file; a renamed entry would lose existing
    // definitions even if Write and Load still agreed.
    EXPECT_EQ(ini.GetString("CustomKey", "Key1Descr"), "Lock");
    EXPECT_EQ(ini.GetString("CustomKey", "Key1Cmd"), "1A0501");
    EXPECT_EQ(ini.GetString("CustomKey", "Key6Descr"), "Tuner");
    EXPECT_EQ(ini.GetString("CustomKey", "Key6Cmd"), "1C0102");

    keys.Load(ini);
    EXPECT_EQ(keys.Key(1).description, "Lock");
    EXPECT_EQ(keys.Key(6).command, "1C0102");
    EXPECT_EQ(keys.Key(3).command, "");

    // Keys are numbered from 1, so both 0 and 7 lie just outside.
    EXPECT_FALSE(CCustomKeys::IsKey(0));
    EXPECT_TRUE(CCustomKeys::IsKey(1));
    EXPECT_TRUE(CCustomKeys::IsKey(6));
    EXPECT_FALSE(CCustomKeys::IsKey(7));
}

} // namespace
} // namespace talvoro
