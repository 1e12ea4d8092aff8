// The PTT settings: key names and codes, port texts, what the dialog
// enables, and the ini keys.

#include "common/TempFolder.h"
#include "core/Ini.h"
#include "core/Profile.h"
#include "link/PttSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace talvoro {
namespace {

namespace fs = std::filesystem;

TEST(PttSettings, KeyNamesAndCodes)
{
    const std::pair<const char*, int> known[] = {{"NONE", 0}, {"CTRL", 17}, {"ALT GR", 18}, {"F11", 122}, {"F12", 123}};
    for (const auto& [name, code] : known) {
        EXPECT_EQ(CPttSettings::KeyName(code), name);
        EXPECT_EQ(CPttSettings::KeyCodeFromName(name), code);
    }
    // Names are matched without regard to case.
    EXPECT_EQ(CPttSettings::KeyCodeFromName("alt gr"), 18);
    // The direct neighbours of the known codes, and a negated one, must fall back to NONE and not
    // to the nearest key.
    for (int code : {1, 16, 19, 121, 124, -17})
        EXPECT_EQ(CPttSettings::KeyName(code), "NONE") << code;
    // The whole name has to match: "F1" is not taken as the start of "F11", and the trailing blank
    // in "CTRL " is not trimmed.
    for (const char* name : {"", "ALT", "F1", "CTRL ", "SHIFT"})
        EXPECT_EQ(CPttSettings::KeyCodeFromName(name), 0) << name;
}

TEST(PttSettings, PortTextsAndNumbers)
{
    const auto lines = CPttSettings::PortLines();
    // OFF plus COM1 to COM40, which makes the index of a line equal to its port number.
    ASSERT_EQ(lines.size(), 41u);
    EXPECT_EQ(lines.front().text, "OFF");
    EXPECT_EQ(lines.front().name, "OFF");
    EXPECT_EQ(lines.back().text, "COM40");
    EXPECT_EQ(lines.back().name, "COM40");

    // Text that is no port gives 0, the same value as OFF, including "COM" without digits.
    const std::pair<const char*, int> cases[] = {
        {"OFF", 0}, {"off", 0}, {"COM1", 1}, {"COM12", 12}, {"COM40", 40}, {"COM", 0}, {"XYZ", 0},
    };
    for (const auto& [text, port] : cases)
        EXPECT_EQ(CPttSettings::PortNumber(text), port) << text;
    EXPECT_EQ(CPttSettings::PortText(0), "OFF");
    EXPECT_EQ(CPttSettings::PortText(12), "COM12");

    // A stored port beyond the list selects no line: OK keeps it.
    EXPECT_EQ(FindPortLine(lines, CPttSettings::PortText(41)), -1);
    // An empty choice means no line was selected, so the stored 41 survives; choosing OFF
    // explicitly replaces it with 0.
    EXPECT_EQ(CPttSettings::PortOnOk("", 41), 41);
    EXPECT_EQ(CPttSettings::PortOnOk("OFF", 41), 0);
    EXPECT_EQ(FindPortLine(lines, "COM1"), 1);
    EXPECT_EQ(FindPortLine(lines, "com12"), 12);
}

// With the COM-number map, each port line shows its device; a mapped number
// above 40 follows the forty lines. The plain names stay what is stored.
TEST(PttSettings, PortLinesShowTheDevices)
{
    test::TempFolder temp;
    const fs::path& root = temp.root();
    fs::create_directories(root / "dev" / "serial" / "by-id");
    std::ofstream(root / "dev" / "ttyUSB0") << "";
    fs::create_symlink("../../ttyUSB0", root / "dev" / "serial" / "by-id" / "usb-FTDI_FT232R_A50285BI-if00-port0");
    CProfile profile((root / "profile.ini").string());
    // The target does not exist, so this entry tests a line that is reserved but absent.
    ASSERT_TRUE(profile.WriteProfileString("Ports", "COM45", (root / "gone").string()));
    PortEnumerationRoots roots;
    roots.dev = (root / "dev").string();
    roots.sys = (root / "sys").string();
    roots.isUart = [](const std::string&) { return false; };

    const auto lines = CPttSettings::PortLines(&profile, roots);
    // The usual 41 lines plus one for COM45.
    ASSERT_EQ(lines.size(), 42u);
    EXPECT_EQ(lines[0].text, "OFF");
    // The only device present gets the lowest free number, COM1, although the profile held no
    // entry for it.
    EXPECT_EQ(lines[1].text, "COM1 - usb-FTDI_FT232R_A50285BI-if00-port0 ");
    EXPECT_EQ(lines[1].name, "COM1");
    // A number without a device shows its bare name.
    EXPECT_EQ(lines[2].text, "COM2");
    EXPECT_EQ(lines[41].text, "COM45 - " + (root / "gone").string() + " (not present) ");
    EXPECT_EQ(CPttSettings::PortOnOk(lines[1].name, 0), 1);
    EXPECT_EQ(CPttSettings::PortOnOk(lines[41].name, 0), 45);
}

TEST(PttSettings, TuneTimeMustBeAWholeNumber)
{
    // Surrounding blanks and one leading sign are accepted.
    const std::pair<const char*, int> good[] = {{"5", 5}, {" 12 ", 12}, {"0", 0}, {"-3", -3}, {"+7", 7}};
    for (const auto& [text, value] : good) {
        // 99 is a marker that no case expects, so it shows whether ParseInteger wrote to v; on
        // failure it must leave v alone.
        int v = 99;
        EXPECT_TRUE(CPttSettings::ParseInteger(text, v)) << text;
        EXPECT_EQ(v, value) << text;
    }
    // The last text does not fit a 32-bit int and has to be refused, not wrapped or clamped.
    for (const char* text : {"", " ", "abc", "5x", "1.5", "+-3", "99999999999"}) {
        int v = 99;
        EXPECT_FALSE(CPttSettings::ParseInteger(text, v)) << text;
        EXPECT_EQ(v, 99) << text;
    }
}

TEST(PttSettings, WhatTheDialogEnables)
{
    struct Case {
        const char* port;
        bool driver;
        bool fromPtt;
        CPttSettings::ControlStates expected;
    };
    // Read by position: the first flag is off with the driver, the second also needs a port other
    // than OFF, the next three need just that port, and the last is off when fromPtt is set. An
    // empty port text counts as a port, so its row equals the first.
    const Case cases[] = {
        {"COM3", false, false, {true, true, true, true, true, true}},
        {"OFF", false, false, {true, false, false, false, false, true}},
        {"off", false, true, {true, false, false, false, false, false}},
        {"COM3", true, false, {false, false, true, true, true, true}},
        {"OFF", true, true, {false, false, false, false, false, false}},
        {"", false, false, {true, true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        const auto s = CPttSettings::UpdateControls(c.port, c.driver, c.fromPtt);
        const auto& e = c.expected;
        EXPECT_EQ(std::tie(s.bPort, s.bPin, s.bTexts, s.bKey, s.bTune, s.bFront),
                  std::tie(e.bPort, e.bPin, e.bTexts, e.bKey, e.bTune, e.bFront))
            << c.port << " " << c.driver << " " << c.fromPtt;
    }
}

class PttSettingsIni : public ::testing::Test {
protected:
    // The order matters: path is built from temp, and ini from path.
    test::TempFolder temp;
    fs::path path = temp.root() / "pttset.ini";
    CIni ini{path.string()};
    // Returns the raw text, so that key names and their order can be checked without relying on
    // Load.
    std::string File() const
    {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(PttSettingsIni, DefaultsWhenNothingIsStored)
{
    const auto v = CPttSettings::Load(ini);
    EXPECT_EQ(v.nPort, 0);
    EXPECT_EQ(v.nPin, 0);
    // The default texts are not empty, which is what gives the empty texts in the next test their
    // meaning.
    EXPECT_EQ(v.strOn, "@[on]@");
    EXPECT_EQ(v.strOff, "@[off]@");
    EXPECT_TRUE(v.bFront);
    EXPECT_EQ(v.nKey, 0);
    EXPECT_EQ(v.nTuneSec, 5);
}

TEST_F(PttSettingsIni, WrittenInOrderAndReadBackWithEmptyTexts)
{
    CPttSettings::Values v;
    v.nPort = 12;
    v.nPin = 1;
    // Empty texts must come back empty. If an empty value were treated like a missing key, Load
    // would return "@[on]@" and "@[off]@" instead.
    v.strOn = "";
    v.strOff = "";
    v.bFront = false;
    v.nKey = 123;
    v.nTuneSec = 9;
    CPttSettings::Save(ini, v);
    const std::string file = File();
    std::size_t at = 0;
    for (const char* key : {"[Setup]", "PTTPorta=12", "PTTPin=1", "PTTCopyON=", "PTTCopyOFF=", "PTTFront=0",
                            "PTTKey=123", "[TxRx]", "TuneSec=9"}) {
        // The search starts at the previous hit, so a key written too early is not found and the
        // order is tested along with the content.
        const std::size_t next = file.find(key, at);
        ASSERT_NE(next, std::string::npos) << key << " in\n" << file;
        at = next;
    }
    const auto back = CPttSettings::Load(ini);
    EXPECT_EQ(back.nPort, 12);
    EXPECT_EQ(back.nPin, 1);
    EXPECT_EQ(back.strOn, "");
    EXPECT_EQ(back.strOff, "");
    EXPECT_FALSE(back.bFront);
    EXPECT_EQ(back.nKey, 123);
    EXPECT_EQ(back.nTuneSec, 9);
}

} // namespace
} // namespace talvoro
