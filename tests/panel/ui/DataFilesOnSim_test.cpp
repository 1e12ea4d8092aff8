// The data files in the real main window on the simulated radio served on a
// raw pseudo-terminal: random bytes in place of the memory, schedule and
// split files are set aside as the windows load them, each said once, and
// the shutdown's save writes new files beside them, never over them.
#include "panel/ui/TalvoroDlg.h"

#include "common/RandomBytes.h"
#include "controls/ui/NumEdit.h"
#include "controls/ui/TabCtrlSSL.h"
#include "panel/ui/Split.h"
#include "scanning/ui/Skeds.h"

#include "MainWindowRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace talvoro {
namespace {

constexpr int kSkedsTab = 4;

class DataFilesOnSimTest : public test::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        UseSimPty();
        m_app.m_ini.WriteInt("CurrentSet", "Child", 0);   // the split page shows first
    }
};

TEST_F(DataFilesOnSimTest, RandomBytesAreSetAsideAtStartUpAndNeverWrittenOverAtShutdown)
{
    std::map<std::string, std::string> files;
    int seed = 0;
    for (const char* name : {"MemPC.Dat", "Skeds.Dat", "MemRTX.Dat", "Split.Dat"})
        files[name] = test::RandomBytesWithoutNul(test::kRandomFileSeeds[seed++]);
    for (const auto& [name, bytes] : files)
        m_folder.write(name, bytes);

    RunWindow([&](CTalvoroDlg& dlg) {
        ASSERT_TRUE(test::PumpUntil([&] { return dlg.m_editFrequency->text() == "14.250.000"; }));
        // The schedules load when their page first shows, else only at the
        // first change of minute the clock sees.
        dlg.m_tabCtrl->ActivatePage(kSkedsTab);
        ASSERT_TRUE(test::PumpUntil([] { return pSplit->Presets() && pSkeds->Model(); }));
    });

    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        EXPECT_EQ(m_folder.read(name + ".unreadable"), bytes);
        EXPECT_NE(m_folder.read(name), bytes);
        const std::string said = "The file " + m_folder.file(name) +
                                 " is not in the format of the program: it was kept as " +
                                 m_folder.file(name + ".unreadable") + " and a new file will be used.";
        EXPECT_EQ(std::count_if(m_prompter.shown.begin(), m_prompter.shown.end(),
                                [&](const ScriptedPrompter::Shown& s) { return s.text == said; }),
                  1);
    }
    // The new files are the program's: empty lists, the radio's 99 empty channels.
    EXPECT_EQ(m_folder.read("MemPC.Dat"), "");
    EXPECT_EQ(m_folder.read("Skeds.Dat"), "");
    EXPECT_EQ(m_folder.read("Split.Dat"), "");
    EXPECT_NE(m_folder.read("MemRTX.Dat").find("01 ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ \n"), std::string::npos);
}

} // namespace
} // namespace talvoro
