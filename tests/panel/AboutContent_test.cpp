/*
 * Checks the texts of the about window as MakeAboutContent builds them from the ini, the language
 * table and a version string; the ini keys are written before the call, as the content is made
 * anew each time.
 */
#include "panel/AboutContent.h"

#include "common/TempFolder.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace talvoro {
namespace {

class AboutContentTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    // Built from the folder's path, so it must be declared after folder.
    CIni ini{folder.file("Talvoro.ini")};
    CLanguageTable language;
};

TEST_F(AboutContentTest, RunTimeLineFromTheStoredMinutes)
{
    EXPECT_EQ(MakeAboutContent(ini, language, "1.0.5").runTime, "Total run (Days - Hours:Minutes) : 0 - 00:00");
    struct Case {
        int minutes;
        const char* text;
    } cases[] = {{59, "0 - 00:59"}, {60, "0 - 01:00"}, {1440, "1 - 00:00"}, {1500, "1 - 01:00"},
                 {2147483647, "1491308 - 02:07"}, {-1, "0 - 00:00"}};
    // The minutes split into days of 1440, hours and minutes: 1500 gives 1 day and 1 hour, and
    // 2147483647 gives 1491308 days with 127 minutes over, shown as 02:07. A negative count shows
    // as zero.
    for (const Case& c : cases) {
        ini.WriteInt("CurrentSet", "Vita", c.minutes);
        EXPECT_EQ(MakeAboutContent(ini, language, "1.0.5").runTime,
                  std::string("Total run (Days - Hours:Minutes) : ") + c.text)
            << c.minutes;
        EXPECT_EQ(RunTimeLine(language, c.minutes), std::string("Total run (Days - Hours:Minutes) : ") + c.text);
    }
}

TEST_F(AboutContentTest, ProgramLineWithVersionAndBeta)
{
    EXPECT_EQ(MakeAboutContent(ini, language, "1.0.5").program, "Talvoro - 1.0.5");
    ini.WriteInt("Setup", "Beta", 3);
    EXPECT_EQ(MakeAboutContent(ini, language, "1.0.5").program, "Talvoro - 1.0.5 BETA 3");
    ini.WriteInt("Setup", "Beta", 0);
    EXPECT_EQ(MakeAboutContent(ini, language, "1.0.5").program, "Talvoro - 1.0.5");
    // Only 0 hides the suffix; a negative number is shown as it is.
    EXPECT_EQ(ProgramLine(language, "2.1", -2), "Talvoro - 2.1 BETA -2");
}

TEST_F(AboutContentTest, LinksAndTheirTargets)
{
    const AboutContent c = MakeAboutContent(ini, language, "1.0.5");
    EXPECT_EQ(c.product, ProductLine());
    EXPECT_EQ(c.mail, MailAddress());
    EXPECT_EQ(c.mailTarget, "mailto:" + MailAddress());
    EXPECT_EQ(c.web, WebAddress());
    EXPECT_EQ(c.forum, ForumAddress());
}

} // namespace
} // namespace talvoro
