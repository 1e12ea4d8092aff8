#pragma once
// The radio's memory channels as the program records them: 13 cell texts per
// channel, the list of the 99 channels in grid order, the " ~ " file
// `MemRTX.Dat` and the CSV export and import of the list. Bytes in, bytes out.

#include "core/DataFile.h"
#include "memories/MemoryRecord.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace talvoro {

// The columns of a channel, in file and grid order.
enum RadioMemoryColumn : int {
    kRmChannel = 0,     // "01" to "99"
    kRmDescription = 1,
    kRmVfoA = 2,
    kRmModeA = 3,
    kRmFilterA = 4,
    kRmVfoB = 5,
    kRmModeB = 6,
    kRmFilterB = 7,
    kRmSplit = 8,
    kRmDuplex = 9,
    kRmTone = 10,       // "NR" on the model without tone
    kRmTsql = 11,       // "ANF" on the model without tone
    kRmToneValue = 12,
};
inline constexpr int kRadioMemoryColumns = 13;
inline constexpr int kRadioChannels = 99;
// String id of column 0's heading; column c's is this plus c.
inline constexpr unsigned kStrRadioMemoryHeading0 = 550;
// Fields of a line the synchronisation writes beyond the 13 (always empty).
inline constexpr int kRadioMemorySyncExtraFields = 7;

using RadioMemoryRow = std::array<std::string, kRadioMemoryColumns>;

// "%02d" of the channel.
std::string ChannelText(int channel);
// The leading decimal integer after blanks (no digits: 0), saturated.
int ReadChannelText(std::string_view text);

// One line: each cell appended, the trailing white space of the line so far
// removed, then " ~ "; extraFields empty fields follow; the line ends in LF.
// A '~', line feed or NUL inside a cell is written as a blank.
std::string RadioMemoryLineText(const RadioMemoryRow& row, int extraFields = 0);
// One line (without its LF; a final CR is ignored). False for a line that is
// empty, has no '~' or names no channel 1 to 99. Column 0 takes the text
// before the first '~' less its last byte; each further field runs from two
// bytes after one '~' to two bytes before the next; VFO-A and VFO-B lose
// their leading '+'. Columns the line does not reach are empty.
bool ParseRadioMemoryLine(std::string_view line, RadioMemoryRow& row);

// The 99 channels in grid order. Every row keeps its channel in column 0.
class RadioMemoryList {
public:
    RadioMemoryList();

    std::vector<RadioMemoryRow>& Rows() { return m_rows; }
    const std::vector<RadioMemoryRow>& Rows() const { return m_rows; }

    // Every data cell (columns 1 to 12) emptied.
    void ClearAllRows();
    // Index of the first row whose column 0 reads as the channel; -1 when none.
    int FindRowOfChannel(int channel) const;
    // The file's lines placed into the rows of their channels (each row's
    // cells emptied first). The other lines (no memory line, IsMemoryLine, or
    // naming no channel) are kept.
    void LoadText(std::string_view bytes);
    // One line per row in grid order, then the kept lines.
    std::string FileText(int extraFields = 0) const;
    const std::vector<std::string>& StrayLines() const { return m_stray; }

    // Stable sort by a column: 0 by number, 2 and 5 by the integer of their
    // digits, 12 by the decimal number (',' as point), the others byte by byte.
    void Sort(int column, bool ascending);

    // A row whose VFO-A frequency is below the lower limit holds nothing.
    static bool IsBlank(const RadioMemoryRow& row, std::int64_t lowerLimit);

private:
    std::vector<RadioMemoryRow> m_rows;
    std::vector<std::string> m_stray;
};

using RadioMemoryLoad = MemoryLoad;
// Reads the file into the list; on Missing or Unreadable the list is unchanged.
// With check, a file not in the format is set aside and loads as empty
// (check says so).
RadioMemoryLoad LoadRadioMemoryFile(const std::string& path, RadioMemoryList& list, std::string* errorText = nullptr,
                                    DataFileCheck* check = nullptr);
// Replaces the file atomically (SaveDataFile: complete beside it, then
// renamed over it); on failure the old file is untouched.
bool SaveRadioMemoryFile(const std::string& path, const RadioMemoryList& list, int extraFields = 0,
                         std::string* errorText = nullptr);

// The CSV of the channel list: the heading line, then rows 1 to 99. Columns 2
// and 5 carry the digits of the frequency, column 12 the tone with the
// decimal separator.
std::string ExportRadioMemoriesCsv(const std::array<std::string, kRadioMemoryColumns>& headings,
                                   const RadioMemoryList& list, char fieldSep, char decimalSep);
// Imports a CSV file's bytes into the rows of the channels it names: the
// heading line dropped, frequencies kept when strictly between the limits
// (else emptied), the decimal separator of the tone made ','. A short line
// empties the column after its last field and keeps the ones beyond. False
// when the file holds no line at all.
bool ImportRadioMemoriesCsv(std::string_view bytes, RadioMemoryList& list, char fieldSep, char decimalSep,
                            std::int64_t lowerLimit, std::int64_t upperLimit);

// Settings of the radio memory window: ini section "MemorieRadio".
inline constexpr const char* kRmSection = "MemorieRadio";
inline constexpr const char* kRmKeyRow = "RigaCorrente";             // default 1
inline constexpr const char* kRmKeyColumn = "ColonnaCorrente";       // default 0
inline constexpr const char* kRmKeySortColumn = "ColonnaOrdinamento"; // default 0
inline constexpr const char* kRmKeySortAscending = "ModoOrdinamento"; // default 1
inline constexpr const char* kRmKeyMemoryMode = "RTM";               // default 1
inline constexpr const char* kRmKeyLastCsv = "LastFileCsv";
inline constexpr const char* kRmDefaultCsv = "MemIC706.csv";
inline constexpr const char* kRmKeyUsePtt = "UsaPTT";                // the synchronisation's, default 0
inline constexpr const char* kRmFileName = "MemRTX.Dat";

} // namespace talvoro
