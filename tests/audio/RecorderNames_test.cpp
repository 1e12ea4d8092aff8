/*
 * Checks how recording names are made from the local time, how typed names are completed, and how
 * a folder and a name are joined.
 */
#include "audio/RecorderNames.h"

#include "common/TempFolder.h"

#include <gtest/gtest.h>

namespace talvoro {
namespace {

TEST(RecorderNames, AutomaticNameIsTheLocalTime)
{
    std::tm t{};
    // Years count from 1900 and months from 0, so 125 and 2 give "2503".
    t.tm_year = 125;
    t.tm_mon = 2;
    t.tm_mday = 24;
    t.tm_hour = 14;
    t.tm_min = 5;
    t.tm_sec = 9;
    EXPECT_EQ(MakeAutoFileName(t), "QEL250324140509.WAV");
}

// A new recording never takes the name of a file there: the next free second.
TEST(RecorderNames, ANewAutomaticNameIsOneTheFolderLacks)
{
    test::TempFolder folder;
    std::tm t{};
    // With tm_isdst at -1, mktime works out daylight saving time itself, so the hour survives the
    // trip back to local time.
    t.tm_year = 125, t.tm_mon = 2, t.tm_mday = 24, t.tm_hour = 14, t.tm_min = 5, t.tm_sec = 58, t.tm_isdst = -1;
    const std::time_t now = std::mktime(&t);
    EXPECT_EQ(NewAutoFileName(folder.path(), now), "QEL250324140558.WAV");
    folder.write("QEL250324140558.WAV", "");
    folder.write("QEL250324140559.WAV", "");
    // Seconds 58 and 59 are taken, so the search carries into the next minute.
    EXPECT_EQ(NewAutoFileName(folder.path(), now), "QEL250324140600.WAV");
}

TEST(RecorderNames, FileFieldTakesTypedText)
{
    // "cq.Wav" gains an extension because only ".WAV" and ".wav" count; "a.wave" contains the
    // latter and stays.
    const std::pair<const char*, const char*> cases[] = {
        {"", "AUTO"},           {"auto", "auto"},       {"AUTO", "AUTO"},
        {"cq", "cq.WAV"},       {"cq.wav", "cq.wav"},   {"x.WAV.bak", "x.WAV.bak"},
        {"cq.Wav", "cq.Wav.WAV"}, {"a.wave", "a.wave"},
    };
    for (const auto& [typed, kept] : cases)
        EXPECT_EQ(NormaliseFileField(typed), kept) << typed;
    EXPECT_TRUE(IsAutoFileName("Auto"));
    EXPECT_FALSE(IsAutoFileName("AUTO.WAV"));
}

TEST(RecorderNames, AFolderWithOrWithoutItsSeparatorGivesOnePath)
{
    EXPECT_EQ(JoinFolder("/data", "a.wav"), "/data/a.wav");
    EXPECT_EQ(JoinFolder("/data/", "a.wav"), "/data/a.wav");
}

} // namespace
} // namespace talvoro
