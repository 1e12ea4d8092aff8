/*
 * Checks how the driver libraries of a folder become lines of the driver list and how the
 * configured driver is kept in step with them. An entry's text is made from the file name and the
 * library's version block, and ConfiguredDriverFile takes the file name back out of such a text.
 * FillDriverList appends the entries to the model and rewrites the ini entry when it names a
 * listed file.
 */
#include "common/TempFolder.h"
#include "core/Ini.h"
#include "core/VersionInfo.h"
#include "link/ComSetModel.h"
#include "link/DriverList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace talvoro {
namespace {

namespace fs = std::filesystem;

const std::string kDrivers = TALVORO_DRIVER_DIR;

CVersionInfo Block(const std::string& lines)
{
    CVersionInfo info;
    info.OpenBlock("x.so", lines);
    return info;
}

TEST(DriverList, EntryTextFromTheVersionBlock)
{
    // The last two parts of the product version are joined and read as one number: 0 and 7 give 7,
    // 1 and 0 give 10, 0 and 0 give 0.
    struct Case {
        const char* block;
        const char* entry;
    } cases[] = {
        {"FileDescription=Radio\nProductVersion=2.1.0.7\n", "Drv.so - Radio - Ver. 2.1.7"},
        {"FileDescription=Radio\nProductVersion=2.1.1.0\n", "Drv.so - Radio - Ver. 2.1.10"},
        {"ProductVersion=1.0.1.5\n", "Drv.so - Ver. 1.0.15"},
        {"FileDescription=Radio\nProductVersion=3.2.0.0\n", "Drv.so - Radio - Ver. 3.2.0"},
        // Build and revision at their limits: a long number, not an overflow.
        {"FileDescription=Radio\nProductVersion=1.0.65535.65535\n", "Drv.so - Radio - Ver. 1.0.6553565535"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DriverEntryText("Drv.so", Block(c.block)), c.entry) << c.block;
    EXPECT_EQ(DriverEntryText("Drv.so", CVersionInfo()), "Drv.so - Ver. .0");
}

TEST(DriverList, ConfiguredFile)
{
    // The file name is what stands before the spaced dash. Text without that separator, or with
    // nothing before it, gives an empty name.
    EXPECT_EQ(ConfiguredDriverFile("SimRadio.so - Simulated - Ver. 1.0.1"), "SimRadio.so");
    EXPECT_EQ(ConfiguredDriverFile("COM3"), "");
    EXPECT_EQ(ConfiguredDriverFile("SimRadio.so"), "");
    EXPECT_EQ(ConfiguredDriverFile("- x"), "");
    EXPECT_EQ(ConfiguredDriverFile(""), "");
}

class DriverFolder : public ::testing::Test {
protected:
    test::TempFolder temp;
    const fs::path& root = temp.root();
    void Add(const std::string& from, const std::string& folder, const std::string& name)
    {
        fs::create_directories(root / folder);
        fs::copy_file(from, root / folder / name);
    }
};

TEST_F(DriverFolder, ListsLibrariesWithAndWithoutVersionSection)
{
    // The extension counts in either case, so SimRadio.SO is listed and readme.txt is not. A file
    // without a readable version block still gets its line, with .0 as the version.
    Add(kDrivers + "/SimRadio.so", "drivers", "SimRadio.SO");
    Add(kDrivers + "/MinimalDriver.so", "drivers", "Minimal.so");
    std::ofstream(root / "drivers" / "readme.txt") << "not a driver";
    std::ofstream(root / "drivers" / "Garbage.so") << "not an ELF file";

    EXPECT_EQ(ListDriverEntries(root.string()),
              (std::vector<std::string>{"Garbage.so - Ver. .0", "Minimal.so - Ver. .0",
                                        "SimRadio.SO - Simulated IC-706MKII/G radio - Ver. 1.0.1"}));
}

TEST_F(DriverFolder, NoDriversFolderGivesNoLines)
{
    EXPECT_TRUE(ListDriverEntries(root.string()).empty());
}

TEST_F(DriverFolder, TheConfiguredEntryIsRewrittenToMatchTheList)
{
    Add(kDrivers + "/SimRadio.so", "Drivers", "SimRadio.so");
    CIni ini((root / "Talvoro.ini").string());
    // Differs from the library on disk in case, description and version. The file name alone makes
    // the match, and then the whole entry is replaced by the list's text.
    ini.WriteString("Setup", "Driver", "simradio.so - Old description - Ver. 0.9.0");

    CComSetModel model;
    model.SetPortLines({}, {});
    model.FillDriverList(ini, root.string());
    ASSERT_EQ(model.m_arrLines.size(), 51u);
    EXPECT_EQ(model.m_arrLines[50], "SimRadio.so - Simulated IC-706MKII/G radio - Ver. 1.0.1");
    EXPECT_EQ(model.m_arrValues[50], model.m_arrLines[50]);
    EXPECT_EQ(ini.GetString("Setup", "Driver"), model.m_arrLines[50]);

    // Another configured library is left as it stands.
    ini.WriteString("Setup", "Driver", "Other.so - x");
    model.FillDriverList(ini, root.string());
    EXPECT_EQ(ini.GetString("Setup", "Driver"), "Other.so - x");
}

} // namespace
} // namespace talvoro
