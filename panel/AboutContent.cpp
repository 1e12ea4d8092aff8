/*
 * Builds the texts of the about views from fixed product strings, the language table and two
 * values of the settings. MakeAboutContent gathers them in one structure, so its users need no
 * access to the settings.
 */
#include "panel/AboutContent.h"

#include "core/Ini.h"
#include "core/LanguageTable.h"

#include <fmt/format.h>

namespace talvoro {

std::string ProgramName() { return "Talvoro"; }
std::string ProductLine() { return "Transceiver controller for the IC-706 family - Quenbel"; }
std::string MailAddress() { return "talvoro@quenbel.example"; }
std::string WebAddress() { return "https://quenbel.example/talvoro"; }
std::string ForumAddress() { return "https://forum.quenbel.example/talvoro"; }

std::string FormatRunTime(int minutes)
{
    // A day has 1440 minutes. For 1565 minutes this gives 1 day, 1565 / 60 % 24 = 2 hours and 5
    // minutes: "1 - 02:05".
    const long long total = minutes < 0 ? 0 : minutes;
    return fmt::format("{} - {:02}:{:02}", total / 1440, total / 60 % 24, total % 60);
}

std::string RunTimeLine(const CLanguageTable& table, int minutes)
{
    return table.LoadTranslatedString(1390) + FormatRunTime(minutes);
}

std::string ProgramLine(const CLanguageTable& table, const std::string& version, int beta)
{
    std::string line = table.Translate(ProgramName()) + " - " + version;
    // Only 0 stands for a release without the suffix; 3 adds " BETA 3".
    if (beta != 0)
        line += table.FormatText(" BETA %d", beta);
    return line;
}

AboutContent MakeAboutContent(const CIni& ini, const CLanguageTable& table, const std::string& version)
{
    AboutContent c;
    c.program = ProgramLine(table, version, ini.GetInt("Setup", "Beta", 0));
    c.product = ProductLine();
    c.mail = MailAddress();
    c.mailTarget = "mailto:" + MailAddress();
    c.web = WebAddress();
    c.forum = ForumAddress();
    c.runTime = RunTimeLine(table, ini.GetInt("CurrentSet", "Vita", 0));
    return c;
}

} // namespace talvoro
