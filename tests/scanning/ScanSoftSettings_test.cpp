/*
 * Checks the software scan's settings as read from ini text, switched between the frequency and
 * memory ranges, and saved and read again. It also checks how stored texts choose an entry of a
 * list or become a pause.
 */
#include "scanning/ScanSoftSettings.h"

#include "core/Ini.h"
#include "scanning/ScanSteps.h"
#include "tests/common/TempFolder.h"

#include <gtest/gtest.h>

namespace talvoro {
namespace {

TEST(ScanSoftSettings, ReadsStoredTextsAndBoundsTheTimes)
{
    test::TempFolder folder;
    folder.write("Talvoro.ini", "[ScannerSoft]\nPausaSQL=1.500\nPausaSQL2=-1\nTimeSQL1=5000\nTimeSQL2=-3\n"
                                "TimeSignal=70\nFrStart=14000000\nFrStop=14350000\nMemStart=3\nMemStop=9\n");
    CIni ini(folder.file("Talvoro.ini").c_str());
    ScanSoftSettings s;
    s.Load(ini);
    // The dot in "1.500" groups digits and is no decimal point.
    EXPECT_EQ(s.pause1, 1500);
    EXPECT_EQ(s.pause2, -1);
    // Times out of bounds are replaced: 5000 becomes 50 and -3 becomes 100, while 70 is kept.
    EXPECT_EQ(s.timeSql1, 50);
    EXPECT_EQ(s.timeSql2, 100);
    EXPECT_EQ(s.timeSignal, 70);
    EXPECT_EQ(s.mode, "FM");
    EXPECT_EQ(s.start, 14'000'000);

    // Each scan mode keeps its own range across a switch and back.
    s.end = 14'100'000;
    s.SwitchScanMode(ini);
    EXPECT_TRUE(s.memories);
    EXPECT_EQ(s.start, 3);
    EXPECT_EQ(s.end, 9);
    s.SwitchScanMode(ini);
    EXPECT_EQ(s.end, 14'100'000);

    s.pause1 = -1;
    s.Save(ini);
    ScanSoftSettings again;
    again.Load(ini);
    EXPECT_EQ(again.pause1, -1);
    EXPECT_EQ(again.end, 14'100'000);
}

TEST(ScanSoftSettings, ListsSelectTheFirstEntryBeginningWithTheText)
{
    std::vector<std::string_view> steps;
    for (const ScanStep& step : kScanSteps)
        steps.push_back(step.text);
    // Case is disregarded, and "12" is enough to find the 12500 Hz step at 6.
    EXPECT_EQ(SelectByPrefix(steps, "5 khz"), 3);
    EXPECT_EQ(SelectByPrefix(steps, "12"), 6);
    EXPECT_EQ(SelectByPrefix(steps, "7 KHz"), 0); // none: the first entry
    EXPECT_EQ(ReadPauseText("abc"), 0);
}

} // namespace
} // namespace talvoro
