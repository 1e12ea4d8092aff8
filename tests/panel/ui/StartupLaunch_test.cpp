// The main window on the simulated radio starts the programs of the start-up
// list once it has started.
#include "panel/ui/TalvoroDlg.h"

#include "MainWindowRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace talvoro {
namespace {

// Writes a shell script and a start-up list that names it, runs the main window on the simulated
// radio until the script has left its output file, then reads the passed arguments back from that
// file.
class StartupLaunchTest : public test::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        UseSimPty();
    }
};

TEST_F(StartupLaunchTest, TheListedProgramsStartFromTheirOwnFolder)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(m_app.m_strAppFolder) / "tools dir";
    fs::create_directories(folder);
    const fs::path script = folder / "mark.sh";
    // The script writes to a relative path, so started.txt appears beside it only when the program
    // is started with its own folder as working directory.
    std::ofstream(script) << "#!/bin/sh\necho \"$@\" > started.txt\n";
    ::chmod(script.c_str(), 0755);
    std::ofstream(fs::path(m_app.m_strAppFolder) / "Startup.dat", std::ios::binary)
        << "\"Marker\"=\"" << script.string() << "\"=\"one two\"\r\n";
    RunWindow([&](CTalvoroDlg&) {
        EXPECT_TRUE(test::PumpUntil([&] { return fs::exists(folder / "started.txt"); }));
    });
    std::ifstream in(folder / "started.txt");
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "one two");
}

} // namespace
} // namespace talvoro
