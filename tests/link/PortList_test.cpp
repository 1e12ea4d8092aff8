/*
 * Tests how serial devices get COM numbers and how those numbers last in the profile's Ports
 * section. A temporary folder plays the part of /dev and /sys, with plain files as devices and
 * symlinks as by-id names. The tests change that tree or the profile, enumerate, and compare the
 * two global lists, which enumeration appends to, so they are emptied between runs. The last test
 * opens a port by number through the user's own profile path.
 */
#include "common/TempFolder.h"
#include "core/Profile.h"
#include "link/ComPortMap.h"
#include "link/LinkTestSupport.h"
#include "link/PortList.h"
#include "link/Serial.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace talvoro {
namespace {

namespace fs = std::filesystem;

class PortList : public ::testing::Test {
protected:
    test::TempFolder temp;
    // Bound to temp, so it must stay declared after it.
    const fs::path& root = temp.root();
    PortEnumerationRoots roots;
    std::unique_ptr<CProfile> profile;

    void SetUp() override
    {
        fs::create_directories(root / "dev" / "serial" / "by-id");
        roots.dev = (root / "dev").string();
        roots.sys = (root / "sys").string();
        // Answers false for any name, so the results do not depend on the hardware of the machine
        // running the tests.
        roots.isUart = [](const std::string&) { return false; };
        profile = std::make_unique<CProfile>((root / "profile.ini").string());
        // The lists are globals and would otherwise carry entries over from an earlier test in the
        // same process.
        g_comPortDescriptions.clear();
        g_comPortNames.clear();
    }

    void Device(const std::string& name) { std::ofstream(root / "dev" / name) << ""; }
    void ById(const std::string& name, const std::string& target)
    {
        // The link sits two folders below dev, so "../../ttyUSB0" resolves to dev/ttyUSB0.
        fs::create_symlink("../../" + target, root / "dev" / "serial" / "by-id" / name);
    }
    std::string Dev(const std::string& name) const { return (root / "dev" / name).string(); }
};

TEST_F(PortList, NumbersAreLastingAndTheLowestFreeIsGiven)
{
    Device("ttyUSB0");
    ById("usb-FTDI_A-if00-port0", "ttyUSB0");
    Device("ttyACM0");
    ASSERT_TRUE(EnumSerialPorts(*profile, roots));
    // Three names in the tree give two ports: ttyUSB0 is already covered by its by-id link and
    // gets no number of its own.
    EXPECT_EQ(g_comPortNames, (std::vector<std::string>{"COM1", "COM2"}));
    EXPECT_EQ(g_comPortDescriptions[0], "COM1 - usb-FTDI_A-if00-port0 ");
    EXPECT_EQ(g_comPortDescriptions[1], "COM2 - " + Dev("ttyACM0") + " ");
    // The by-id path is what gets stored, not ttyUSB0, so the number follows the adapter.
    EXPECT_EQ(profile->GetProfileString("Ports", "COM1"), Dev("serial/by-id/usb-FTDI_A-if00-port0"));

    // The adapter is unplugged: its number stays reserved and listed, marked
    // absent. A new device takes the lowest free number; the old one gets its
    // number back when it returns.
    fs::remove(root / "dev" / "serial" / "by-id" / "usb-FTDI_A-if00-port0");
    fs::remove(root / "dev" / "ttyUSB0");
    Device("ttyUSB1");
    g_comPortDescriptions.clear();
    g_comPortNames.clear();
    ASSERT_TRUE(EnumSerialPorts(*profile, roots));
    ASSERT_EQ(g_comPortNames, (std::vector<std::string>{"COM1", "COM2", "COM3"}));
    EXPECT_EQ(g_comPortDescriptions[0], "COM1 - usb-FTDI_A-if00-port0 (not present) ");
    EXPECT_EQ(g_comPortDescriptions[2], "COM3 - " + Dev("ttyUSB1") + " ");

    Device("ttyUSB0");
    ById("usb-FTDI_A-if00-port0", "ttyUSB0");
    g_comPortDescriptions.clear();
    g_comPortNames.clear();
    ASSERT_TRUE(EnumSerialPorts(*profile, roots));
    EXPECT_EQ(g_comPortNames, (std::vector<std::string>{"COM1", "COM2", "COM3"}));
    EXPECT_EQ(g_comPortDescriptions[0], "COM1 - usb-FTDI_A-if00-port0 ");

    // Enumerating again without emptying the lists lists every port twice.
    ASSERT_TRUE(EnumSerialPorts(*profile, roots));
    EXPECT_EQ(g_comPortNames.size(), 6u);
    EXPECT_EQ(g_comPortDescriptions.size(), 6u);
}

TEST_F(PortList, HandWrittenPathsAreHonouredAndFillGaps)
{
    test::RawPty pty;
    // The pty's slave really exists, though outside the temporary tree, so its line below carries
    // no "(not present)" mark.
    ASSERT_TRUE(profile->WriteProfileString("Ports", "COM1", pty.SlavePath()));
    // The lower-case key must count as COM3 just the same.
    ASSERT_TRUE(profile->WriteProfileString("Ports", "com3", "/dev/nonexistent-device"));
    ASSERT_TRUE(profile->WriteProfileString("Ports", "COM60", Dev("serial/by-id/usb-Gone-if00")));
    Device("ttyUSB0");
    ASSERT_TRUE(EnumSerialPorts(*profile, roots));
    // COM1 is taken by hand, COM3 is reserved though absent: the new device is
    // COM2. The absent devices stay listed, marked (a by-id one by its name).
    EXPECT_EQ(g_comPortNames, (std::vector<std::string>{"COM1", "COM2", "COM3", "COM60"}));
    EXPECT_EQ(g_comPortDescriptions, (std::vector<std::string>{
                                         "COM1 - " + pty.SlavePath() + " ",
                                         "COM2 - " + Dev("ttyUSB0") + " ",
                                         "COM3 - /dev/nonexistent-device (not present) ",
                                         "COM60 - usb-Gone-if00 (not present) ",
                                     }));

    // Built after the enumeration, so it also sees the number just given to ttyUSB0.
    CComPortMap map(*profile);
    EXPECT_EQ(map.Resolve(1), pty.SlavePath());
    EXPECT_EQ(map.Resolve(3), "/dev/nonexistent-device");
    // A number without an entry resolves to an empty string, not to an error.
    EXPECT_EQ(map.Resolve(4), "");
    EXPECT_EQ(map.Find(Dev("ttyUSB0")), 2);
}

TEST_F(PortList, AByIdLinkAndItsDeviceShareOneNumber)
{
    Device("ttyUSB0");
    // The entry names the device node while enumeration meets it through the link as well; both
    // lead to one device, so COM5 is kept and no COM1 is added.
    ASSERT_TRUE(profile->WriteProfileString("Ports", "COM5", Dev("ttyUSB0")));
    ById("usb-X-if00", "ttyUSB0");
    ASSERT_TRUE(EnumSerialPorts(*profile, roots));
    EXPECT_EQ(g_comPortNames, (std::vector<std::string>{"COM5"}));
    EXPECT_EQ(CComPortMap(*profile).Entries().size(), 1u);
}

// The back-ends open COM<n> through the user's profile.
TEST_F(PortList, OpenPortByNumberThroughTheUserProfile)
{
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied before setenv, which may invalidate the pointer getenv returned; afterwards old is
    // only tested for null.
    const std::string saved = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    test::RawPty pty;
    // The path must be worked out after XDG_CONFIG_HOME has been redirected, so that the entry
    // lands in the temporary folder.
    CProfile user(CProfile::DefaultPath("Talvoro"));
    ASSERT_TRUE(user.WriteProfileString("Ports", "COM7", pty.SlavePath()));
    CSerialEx serial;
    EXPECT_TRUE(serial.OpenPort(nullptr, nullptr, 7, 19200, 'N', 8, 1, 0, 0));
    // A fresh object, so the refusal comes from number 8 having no entry and not from a port that
    // is already open.
    CSerialEx unmapped;
    EXPECT_FALSE(unmapped.OpenPort(nullptr, nullptr, 8, 19200, 'N', 8, 1, 0, 0));
    // A variable that was unset is removed again, since setting it to an empty string would be a
    // different state.
    if (old)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

} // namespace
} // namespace talvoro
