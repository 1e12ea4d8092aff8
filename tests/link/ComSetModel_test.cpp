/*
 * Checks the model behind the port and driver choice of the configuration dialog, without a
 * window. CComSetModel keeps two parallel lists, the lines shown and the values stored, and the
 * tests pass an index into them as the selected line. Port lines come first and driver lines after
 * them; the kind of line decides the enabled controls, what OnOK writes and whether a driver setup
 * can run. FakeOwner takes the dialog's place, receiving the fields and the requests to load or
 * set up a driver.
 */
#include "common/TempFolder.h"
#include "core/Ini.h"
#include "core/Profile.h"
#include "link/ComSetModel.h"
#include "link/PortList.h"
#include "link/PttSettings.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace talvoro {
namespace {

namespace fs = std::filesystem;

// The configuration dialog's side, recording what it is asked.
class FakeOwner : public ComSetOwner {
public:
    ComSetFields& ComFields() override { return fields; }
    // Records the text even when the load is refused, so a test can tell a failed load from one
    // never asked for. It succeeds only for text that Classify takes for a driver and while loads
    // is true.
    bool LoadDriver(const std::string& text) override
    {
        loaded.push_back(text);
        return CComSetModel::Classify(text) == CComSetModel::LineKind::Driver && loads;
    }
    void RunDriverSetup() override { ++setups; }

    ComSetFields fields;
    std::vector<std::string> loaded;
    bool loads = true;
    int setups = 0;
};

TEST(ComSetModel, PortsUpToFiftyReplaceTheirLineOthersAreAppended)
{
    // COM1 to COM50 own the indexes 0 to 49, so COM3 overwrites index 2. COM57 has no slot of its
    // own and is appended at index 50, which makes 51 lines.
    CComSetModel model;
    model.SetPortLines({"COM3 - usb-FTDI ", "COM57 - usb-CP2102 "}, {"COM3", "COM57"});
    ASSERT_EQ(model.m_arrLines.size(), 51u);
    EXPECT_EQ(model.m_arrLines[0], "COM1");
    EXPECT_EQ(model.m_arrLines[2], "COM3 - usb-FTDI ");
    EXPECT_EQ(model.m_arrValues[2], "COM3");
    EXPECT_EQ(model.m_arrLines[49], "COM50");
    EXPECT_EQ(model.m_arrLines[50], "COM57 - usb-CP2102 ");
    EXPECT_EQ(model.m_arrValues[50], "COM57");
}

TEST(ComSetModel, FillPortListEnumeratesAndEmptiesTheGlobalLists)
{
    test::TempFolder temp;
    const fs::path& root = temp.root();
    fs::create_directories(root / "dev");
    std::ofstream(root / "dev" / "ttyUSB0") << "";
    std::ofstream(root / "pty") << "";
    CProfile profile((root / "profile.ini").string());
    // The profile ties COM57 to the file pty, which gives the one line past the fifty. ttyUSB0 has
    // no entry and takes COM1.
    profile.WriteProfileString("Ports", "COM57", (root / "pty").string());
    PortEnumerationRoots roots;
    roots.dev = (root / "dev").string();
    roots.sys = (root / "sys").string();
    roots.isUart = [](const std::string&) { return false; };

    CComSetModel model;
    model.FillPortList(profile, roots);
    ASSERT_EQ(model.m_arrLines.size(), 51u);
    EXPECT_EQ(model.m_arrLines[0], "COM1 - " + (root / "dev" / "ttyUSB0").string() + " ");
    EXPECT_EQ(model.m_arrValues[0], "COM1");
    EXPECT_EQ(model.m_arrValues[50], "COM57");
    EXPECT_TRUE(g_comPortDescriptions.empty());
    EXPECT_TRUE(g_comPortNames.empty());
}

TEST(ComSetModel, LineKinds)
{
    using K = CComSetModel::LineKind;
    // COM is a port only in capitals and with a number from 1 up, so COM0 and com3 count as
    // drivers. The three-character texts COM and x.s are None, like the empty one.
    struct Case {
        const char* line;
        K kind;
    } cases[] = {
        {"", K::None},          {"COM", K::None},     {"x.s", K::None},
        {"COM1", K::Com},       {"COM12", K::Com},    {"COM3 - usb ", K::Com},
        {"COM0", K::Driver},    {"com3", K::Driver},  {"Sim.so - Sim - Ver. 1.0.1", K::Driver},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CComSetModel::Classify(c.line), c.kind) << c.line;
}

class ComSetLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        model.SetPortLines({"COM5 - usb-FTDI "}, {"COM5"});
        model.m_arrLines.push_back("Sim.so - Sim - Ver. 1.0.1");
        model.m_arrValues.push_back(model.m_arrLines.back());
    }
    // The fifty port lines fill 0 to 49, and COM5 replaced its own line, so the driver line pushed
    // after them sits at 50.
    int DriverIndex() const { return 50; }
    CComSetModel model;
    FakeOwner owner;
};

TEST_F(ComSetLists, EnabledControlsFollowTheLine)
{
    ComSetFields& f = owner.fields;
    auto s = model.UpdateControls(0, f);
    EXPECT_TRUE(s.m_bLine && s.m_bRts && s.m_bDtr);
    EXPECT_FALSE(s.m_bDriverSetup);

    s = model.UpdateControls(DriverIndex(), f);
    EXPECT_FALSE(s.m_bLine || s.m_bRts || s.m_bDtr);
    EXPECT_TRUE(s.m_bDriverSetup);

    s = model.UpdateControls(-1, f);
    EXPECT_FALSE(s.m_bLine || s.m_bRts || s.m_bDtr || s.m_bDriverSetup);

    // The PTT on COM5: its line is not offered on COM5 (described or not).
    f.m_strPttPort = "com5";
    // On the PTT port, pin 1 takes DTR away and pin 0 takes RTS. Index 4 is COM5; index 5 is COM6,
    // a different port, and keeps both.
    f.m_nPttPin = 1;
    s = model.UpdateControls(4, f);
    EXPECT_TRUE(s.m_bRts);
    EXPECT_FALSE(s.m_bDtr);
    f.m_nPttPin = 0;
    s = model.UpdateControls(4, f);
    EXPECT_FALSE(s.m_bRts);
    EXPECT_TRUE(s.m_bDtr);
    s = model.UpdateControls(5, f);
    EXPECT_TRUE(s.m_bRts && s.m_bDtr);
}

TEST_F(ComSetLists, InitialSelection)
{
    test::TempFolder temp;
    CIni ini(temp.file("none/x.ini"));
    ComSetFields f;
    f.m_strPort = "COM5";
    EXPECT_EQ(model.InitialSelection(f, ini), 4);
    f.m_strPort = "";
    EXPECT_EQ(model.InitialSelection(f, ini), 0);
    f.m_bDriver = true;
    f.m_strDriver = "sim.so - Sim - Ver. 1.0.1";
    EXPECT_EQ(model.InitialSelection(f, ini), DriverIndex());
    // A driver no longer in the folder falls back to "Setup"/"Driver" (here COM1).
    f.m_strDriver = "Gone.so - x";
    EXPECT_EQ(model.InitialSelection(f, ini), 0);
}

// In a Turkish locale the C library does not pair 'I' with 'i'; the port
// and driver lists still find a name typed in another case.
TEST(ComSetModel, FindsNamesWithoutCaseInATurkishLocale)
{
    const test::TempFolder folder;
    const fs::path& root = folder.root();
    const std::string build = "localedef -i tr_TR -f UTF-8 '" + (root / "tr_TR.UTF-8").string() + "' >/dev/null 2>&1";
    (void)std::system(build.c_str());
    setenv("LOCPATH", root.c_str(), 1);
    // Copied into a string because a later setlocale call may overwrite the text it returned.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const bool turkish = std::setlocale(LC_ALL, "tr_TR.UTF-8") != nullptr;

    CComSetModel model;
    model.SetPortLines({}, {});
    model.m_arrValues.push_back("QelDriver.so - Driver");
    // Both searches run under the Turkish locale, but their results are checked only after the old
    // locale is back: GTEST_SKIP returns at once and would otherwise leave the changed locale to
    // later tests.
    const int found = model.FindValue("QELDRIVER.SO");
    const int line = CPttSettings::FindLine({"OFF", "Icom CI-V"}, "icom");

    std::setlocale(LC_ALL, before.c_str());
    unsetenv("LOCPATH");
    if (!turkish)
        GTEST_SKIP() << "localedef could not build tr_TR.UTF-8";
    EXPECT_EQ(found, static_cast<int>(model.m_arrValues.size()) - 1);
    EXPECT_EQ(line, 1);
}

TEST_F(ComSetLists, OkCopiesTheValuesAndThePlainPortName)
{
    // Baud rate, data bits, parity, stop bits, RTS, DTR and port mode. RTS 0 and DTR 1 differ so
    // that a swap would show.
    CComSetModel::Values v{"9600", 7, "E", 2, 0, 1, 1};
    model.SetPortLines({}, {});
    model.OnOK(11, v, owner);
    const ComSetFields& f = owner.fields;
    EXPECT_EQ(f.m_strPort, "COM12");
    EXPECT_FALSE(f.m_bDriver);
    EXPECT_EQ(f.m_strBaud, "9600");
    EXPECT_EQ(f.m_nDataBits, 7);
    EXPECT_EQ(f.m_strParity, "E");
    EXPECT_EQ(f.m_nStopBits, 2);
    EXPECT_EQ(f.m_nRts, 0);
    EXPECT_EQ(f.m_nDtr, 1);
    EXPECT_EQ(f.m_nPortMode, 1);
    EXPECT_TRUE(owner.loaded.empty());
}

TEST_F(ComSetLists, OkOnADriverLineLoadsItAtOnce)
{
    owner.fields.m_strDriver = "";
    // A driver choice stores COM0 as the port, which is no line of the port list, next to the full
    // driver text.
    model.OnOK(DriverIndex(), {}, owner);
    EXPECT_TRUE(owner.fields.m_bDriver);
    EXPECT_EQ(owner.fields.m_strPort, "COM0");
    EXPECT_EQ(owner.fields.m_strDriver, "Sim.so - Sim - Ver. 1.0.1");
    EXPECT_EQ(owner.loaded, (std::vector<std::string>{"Sim.so - Sim - Ver. 1.0.1"}));

    // From a driver back to a port.
    model.OnOK(4, {}, owner);
    EXPECT_FALSE(owner.fields.m_bDriver);
    EXPECT_EQ(owner.fields.m_strDriver, "");
    EXPECT_EQ(owner.fields.m_strPort, "COM5");
}

TEST_F(ComSetLists, DriverSetupRunsOnlyWhenALibraryLoaded)
{
    EXPECT_FALSE(model.OnDriverSetup(4, owner));
    EXPECT_EQ(owner.setups, 0);
    EXPECT_TRUE(model.OnDriverSetup(DriverIndex(), owner));
    EXPECT_EQ(owner.setups, 1);
    // The result of the load matters as well as the kind of line: when it fails, the setup count
    // stays at 1.
    owner.loads = false;
    EXPECT_FALSE(model.OnDriverSetup(DriverIndex(), owner));
    EXPECT_EQ(owner.setups, 1);
}

} // namespace
} // namespace talvoro
