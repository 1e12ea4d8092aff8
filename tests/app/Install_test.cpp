// The program folder as the run command lays it out: the install step and the
// ini file it seeds a fresh folder with.
#include "common/TempFolder.h"
#include "core/Ini.h"
#include "platform/LazyAudioSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace talvoro {
namespace {

namespace fs = std::filesystem;

TEST(RunCommandFolder, TheInstallMakesThePlugInFolderAndTheSeedAsksNoTransceiveQuestion)
{
    test::TempFolder folder;
    const std::string install = std::string("'") + TALVORO_CMAKE + "' --install '" + TALVORO_BINARY_DIR +
                                "' --prefix '" + folder.path() + "' > /dev/null";
    ASSERT_EQ(std::system(install.c_str()), 0) << install;
    EXPECT_TRUE(fs::is_regular_file(folder.file("Talvoro")));
    EXPECT_TRUE(fs::is_regular_file(folder.file("English.lng")));
    EXPECT_TRUE(fs::is_regular_file(folder.file(kAudioModuleFile))) << "the sound module is not beside the program";
    EXPECT_TRUE(fs::is_directory(folder.file("PlugIn")));

    const std::string ini = folder.file("Talvoro.ini");
    const std::string seed = std::string("bash '") + TALVORO_SOURCE_DIR + "/scripts/seed-ini.sh' > '" + ini + "'";
    ASSERT_EQ(std::system(seed.c_str()), 0);
    CIni settings(ini);
    EXPECT_EQ(settings.GetInt("Setup", "36OFF", 0), 1);
    EXPECT_EQ(settings.GetString("Setup", "Language", ""), "English.lng");
}

} // namespace
} // namespace talvoro
