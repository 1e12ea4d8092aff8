#pragma once
// What the about dialog and the about page show: the program line with its
// version, the product line, the mail, web and forum links and the total run
// time.

#include <string>

namespace talvoro {

class CIni;
class CLanguageTable;

// The product texts of the program.
std::string ProgramName();
std::string ProductLine();
std::string MailAddress();
std::string WebAddress();
std::string ForumAddress();

// Minutes as "%D - %H:%M": days, hours of the last day and minutes on two
// digits; a negative count shows as 0.
std::string FormatRunTime(int minutes);
// "Total run (Days - Hours:Minutes) : " (translated) and the run time.
std::string RunTimeLine(const CLanguageTable& table, int minutes);
// The translated program name, " - " and the version; " BETA n" appended when
// beta is not 0.
std::string ProgramLine(const CLanguageTable& table, const std::string& version, int beta);

struct AboutContent {
    std::string program;
    std::string product;
    std::string mail;
    std::string mailTarget;   // "mailto:" and the address
    std::string web;
    std::string forum;
    std::string runTime;
};

// The texts from "Setup"/"Beta" and "CurrentSet"/"Vita" (both default 0).
AboutContent MakeAboutContent(const CIni& ini, const CLanguageTable& table, const std::string& version);

} // namespace talvoro
