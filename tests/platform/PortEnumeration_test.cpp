/*
 * Runs ListSerialDevices against a made-up device tree in a temporary folder, so the result does
 * not depend on the machine's own ports. The fixture's SetUp lays out the dev and sys folders and
 * points the roots at them, and each test then adds the nodes, type entries and links it needs
 * before listing. ProbeUart is checked apart from the fixture, on real paths.
 */
#include "platform/PortEnumeration.h"

#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace talvoro {
namespace {

namespace fs = std::filesystem;

class FakeTree : public ::testing::Test {
protected:
    test::TempFolder temp;
    // Members are initialised in declaration order, so temp must stay above this line.
    const fs::path& root = temp.root();
    PortEnumerationRoots roots;

    void SetUp() override
    {
        fs::create_directories(root / "dev" / "serial" / "by-id");
        fs::create_directories(root / "sys");
        roots.dev = (root / "dev").string();
        roots.sys = (root / "sys").string();
        roots.isUart = [](const std::string& path) { return path.ends_with("ttyS2"); };
    }

    void Device(const std::string& name) { std::ofstream(root / "dev" / name) << ""; }
    void SysType(const std::string& name, int type)
    {
        fs::create_directories(root / "sys" / "class" / "tty" / name);
        std::ofstream(root / "sys" / "class" / "tty" / name / "type") << type << "\n";
    }
};

TEST_F(FakeTree, ListsByIdFirstThenEachKindWithoutDuplicates)
{
    // ttyUSB10 comes before ttyUSB2 as text, yet the list must order them by number; tty, tty1 and
    // console must not appear at all.
    for (const char* name : {"ttyUSB0", "ttyUSB10", "ttyUSB2", "ttyACM0", "ttyS0", "ttyS1", "ttyS2", "ttyS3",
                             "tty", "tty1", "console"})
        Device(name);
    SysType("ttyS0", 0);   // PORT_UNKNOWN: a placeholder, not a UART
    SysType("ttyS1", 4);   // 16550A
    // ttyS2: no sysfs entry, the probe says it is a UART; ttyS3: neither.
    fs::create_symlink("../../ttyUSB0", root / "dev" / "serial" / "by-id" / "usb-FTDI_FT232R-if00-port0");
    fs::create_symlink("../../ttyUSB9", root / "dev" / "serial" / "by-id" / "usb-gone-if00");   // dangling

    const auto list = ListSerialDevices(roots);
    std::vector<std::string> paths, names;
    for (const auto& d : list) {
        paths.push_back(fs::path(d.path).lexically_relative(root / "dev").string());
        names.push_back(d.friendlyName);
    }
    // ttyUSB0 is absent because the by-id link already stands for it. ttyS0 falls out by its type
    // 0 and ttyS3 by the probe's no.
    EXPECT_EQ(paths, (std::vector<std::string>{"serial/by-id/usb-FTDI_FT232R-if00-port0", "ttyUSB2", "ttyUSB10",
                                               "ttyACM0", "ttyS1", "ttyS2"}));
    EXPECT_EQ(names[0], "usb-FTDI_FT232R-if00-port0");
    EXPECT_EQ(names[1], (root / "dev" / "ttyUSB2").string());
}

TEST_F(FakeTree, EmptyOrMissingFoldersGiveAnEmptyList)
{
    // At this point dev holds only the empty serial/by-id folder.
    EXPECT_TRUE(ListSerialDevices(roots).empty());
    roots.dev = (root / "nowhere").string();
    EXPECT_TRUE(ListSerialDevices(roots).empty());
}

TEST(ProbeUart, APlainFileIsNoUart)
{
    EXPECT_FALSE(ProbeUart("/dev/null"));
    EXPECT_FALSE(ProbeUart("/nonexistent/ttyS0"));
}

} // namespace
} // namespace talvoro
