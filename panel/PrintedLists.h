#pragma once
// The printed lists of the main window: the split presets and the schedules as
// text columns fitted to the characters of a printer line, and the band-limits
// listing. The layouts are plain functions of the line width; CPrintedLists
// runs a print job on a printer page under a progress window.

#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace talvoro {

class CBandPlan;
class CLanguageTable;
class PrintSurface;
class Prompter;

// String ids of the printed lists.
inline constexpr unsigned IDS_PRINT_SPLIT_TITLE = 1111;
inline constexpr unsigned IDS_PRINT_DESCRIPTION = 1112;
inline constexpr unsigned IDS_PRINT_HZ = 1113;
inline constexpr unsigned IDS_PRINT_MODE = 1114;
inline constexpr unsigned IDS_PRINT_FILTER = 1115;
inline constexpr unsigned IDS_PRINT_VFO_A = 1117;
inline constexpr unsigned IDS_PRINT_VFO_B = 1118;
inline constexpr unsigned IDS_PRINT_VFO_SEL = 1119;
inline constexpr unsigned IDS_PRINT_SPLIT = 1121;
inline constexpr unsigned IDS_PRINT_ABORT = 1124;
inline constexpr unsigned IDS_PRINT_BAND_LIMITS = 1129;
inline constexpr unsigned IDS_PRINT_SKED_TITLE = 1180;
inline constexpr unsigned IDS_PRINT_DATE_TIME = 1182;
inline constexpr unsigned IDS_PRINT_SKED = 1183;

// The schedules print one line per schedule above this width, two below.
inline constexpr int kSkedWideFrom = 90;

// The fields of a record line: the text before the first "~" less its last
// character, then each text between "~ " and " ~"; with lastToEnd, the last
// field is everything from two characters after the last "~". Empty when
// the line holds fewer than `tildes` "~".
std::vector<std::string> CutRecord(const std::string& record, int tildes, bool lastToEnd);

// The first column of a line of n characters whose other fields take
// `reserve`: the text padded with blanks to n - reserve characters, or, when
// it does not fit, cut to one character less and followed by a blank.
std::string FitColumn(const std::string& text, int n, int reserve);

// A schedule key (YYYYMMDDHHMM) as printed: the date in the user's short
// format and "%H:%M". A key that is no valid date and time gives the key
// itself as date and an empty time.
using ShortDateFormat = std::function<std::string(const std::tm&)>;
void SkedDateTime(const std::string& key, const ShortDateFormat& shortDate, std::string& date, std::string& time);

// The caller-defined header lines of each list (from the first) and the lines
// a record prints: "" is a blank line; none when the record cannot be cut.
std::vector<std::string> SplitListHeader(int n, const CLanguageTable& language);
std::vector<std::string> SplitListLines(const std::string& record, int n);
std::vector<std::string> SkedListHeader(int n, const CLanguageTable& language);
std::vector<std::string> SkedListLines(const std::string& record, int n, const ShortDateFormat& shortDate);

// A frequency as the numeric edit shows whole hertz: 1800000 -> "1.800.000".
std::string FormatHz(long long hz);

// The body of the band-limits listing: the general coverage, then a block per
// amateur band with its mode ranges; "" is a blank line.
std::vector<std::string> BandLimitsLines(const CBandPlan& bands, long long lower, long long upper,
                                         const CLanguageTable& language);

// The progress window of a print job.
class PrintProgress {
public:
    virtual ~PrintProgress() = default;
    // Shows the window with the caption as title and status text.
    virtual void Open(const std::string& caption, int lower, int upper) = 0;
    virtual void SetPos(int pos) = 0;
    // Whether Abort was pressed since the last call.
    virtual bool PollCancel() = 0;
    virtual void Close() = 0;
};

class CPrintedLists {
public:
    CPrintedLists(const CLanguageTable& language, Prompter& prompter, PrintProgress& progress,
                  ShortDateFormat shortDate);

    // Each prints its records on the page in a document titled `title`; an
    // abort confirmed during printing ends the document after the lines so far.
    void PrintSplitList(PrintSurface& surface, const std::string& title, const std::vector<std::string>& records);
    void PrintSkedList(PrintSurface& surface, const std::string& title, const std::vector<std::string>& records);
    // False when the document could not be started (nothing printed).
    bool PrintBandLimits(PrintSurface& surface, const std::string& title, const CBandPlan& bands, long long lower,
                         long long upper);

private:
    using LinesOf = std::function<std::vector<std::string>(const std::string&, int)>;
    using HeaderOf = std::function<std::vector<std::string>(int)>;
    void PrintTextList(PrintSurface& surface, const std::string& title, unsigned captionId, const HeaderOf& header,
                       const LinesOf& lines, const std::vector<std::string>& records);

    const CLanguageTable& m_language;
    Prompter& m_prompter;
    PrintProgress& m_progress;
    ShortDateFormat m_shortDate;
};

} // namespace talvoro
