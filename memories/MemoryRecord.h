#pragma once
// A PC memory: 20 cell texts, their conventions, and the memory file of a
// group (one " ~ " line per memory, then the lines that are no memory). Bytes
// in, bytes out: texts keep every byte above 0x7F as it is.

#include "controls/MyGridCompare.h"
#include "core/CellText.h"
#include "core/DataFile.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace talvoro {

// The columns of a memory, in file and grid order.
enum MemoryColumn : int {
    kMemDescription = 0,
    kMemVfoA = 1,
    kMemModeA = 2,
    kMemFilterA = 3,
    kMemVfoB = 4,
    kMemModeB = 5,
    kMemFilterB = 6,
    kMemSplit = 7,
    kMemActiveVfo = 8,
    kMemDuplex = 9,
    kMemOffset = 10,
    kMemAttPre = 11,
    kMemAgc = 12,
    kMemNb = 13,
    kMemTone = 14, // "NR" on the IC-718
    kMemTsql = 15, // "ANF" on the IC-718
    kMemVox = 16,
    kMemBkin = 17,
    kMemComp = 18,
    kMemToneValue = 19,
};
inline constexpr int kMemoryColumns = 20;
// String id of column 0's heading; column c's is this plus c.
inline constexpr unsigned kStrMemoryHeading0 = 500;

using MemoryRecord = std::array<std::string, kMemoryColumns>;

// The columns that hold a frequency or an offset: compared as integers, read
// without a leading '+', carried as digits in CSV files.
constexpr bool IsMemoryNumberColumn(int column)
{
    return column == kMemVfoA || column == kMemVfoB || column == kMemOffset;
}

// The digits the editor's number edits hold, and the largest number they show.
inline constexpr int kMemoryNumberDigits = 9;
inline constexpr std::uint64_t kMaxMemoryNumber = 999'999'999;

// Cell texts (the frequencies and switches in core/CellText.h). Readers
// compare without regard to case.

// "LSB" to "WFM" in the order of the CI-V mode codes 0 to 6.
inline constexpr std::array<std::string_view, 7> kMemoryModeNames = {"LSB", "USB", "AM", "CW", "RTTY", "FM", "WFM"};
// The code's name; empty for an unknown code.
std::string_view ModeText(int code);
// The code of the name (any case); -1 for any other text.
int ReadModeText(std::string_view text);

std::string_view SplitText(bool on);      // "SPLIT" / "NOSPLIT"
bool ReadSplitText(std::string_view text);  // "SPLIT" is on
std::string_view ActiveVfoText(bool vfoB); // "VFO A" / "VFO B"
bool ReadActiveVfoIsB(std::string_view text); // anything but "VFO A" is VFO B

enum class MemoryDuplex { None, Plus, Minus };
std::string_view DuplexText(MemoryDuplex duplex); // "NODUP" / "DUP+" / "DUP-"
MemoryDuplex ReadDuplexText(std::string_view text);

// Duplex offset in kHz, grouped like a frequency; "DEF" for 0.
std::string OffsetText(std::uint64_t khz);
// Empty reads 0, "DEF" reads 0; otherwise as a frequency.
std::uint64_t ReadOffsetText(std::string_view text);

enum class MemoryAttPre { Off, Att, Pre };
std::string_view AttPreText(MemoryAttPre value); // "OFF" / "ATT" / "PRE"
MemoryAttPre ReadAttPreText(std::string_view text);

// Tone in tenths of a hertz: "88,5" for 885; "NO" for 0.
std::string ToneText(std::uint32_t tenths);
// Every '.' dropped, ',' as the decimal point, the leading real number in
// tenths (rounded, saturated); "NO" and empty read 0.
std::uint32_t ReadToneText(std::string_view text);

// The memory line: each of the 20 cells followed by " ~ ", with the filler
// blanks after a description shorter than 3 bytes, ending in LF. A '~', a
// line end or a NUL in a cell is written as a blank (DataFileChar).
std::string MemoryLineText(const MemoryRecord& record);
// The cells of one line (without its line end). False for
// a line without '~'. Reads what MemoryLineText wrote back to the same cells:
// the writer's filler blanks are not part of the VFO-A cell, and VFO-A,
// VFO-B and the offset lose their leading '+' signs.
bool ParseMemoryLine(std::string_view line, MemoryRecord& record);

// Whether a line of a memory file (the PC's or the radio's) is a memory: a
// record line of the data files, " ~ " three times at least, as every line
// the program writes is. A blank line, one without the separators or with
// one '~' is none: the file keeps it, after the memories.
bool IsMemoryLine(std::string_view line);
// Keeps a line that is no memory to be written back, an empty one dropped.
void KeepStrayLine(std::string_view line, std::vector<std::string>& stray);
// The kept lines as the file ends with them, each followed by LF.
std::string StrayLinesText(const std::vector<std::string>& stray);

// The fields of a " ~ " line of a memory file (the PC's and the radio's), in
// order: the first is what comes before its separator's blank, each next one
// what lies between two separators less the blank at each end; a line
// without '~' has no fields.
class MemoryLineFields {
public:
    explicit MemoryLineFields(std::string_view line);
    bool Valid() const { return m_at != std::string_view::npos; }
    std::string_view First() const { return m_first; }
    // The next field; false when no separator follows.
    bool Next(std::string_view& field);

private:
    std::string_view m_line;
    std::size_t m_at;
    std::string_view m_first;
};
// The text without its leading '+' signs.
std::string_view WithoutPlusSigns(std::string_view text);

// A whole memory file's bytes: its memories in file order; with stray, the
// other lines are kept there.
std::vector<MemoryRecord> ParseMemoryFile(std::string_view bytes, std::vector<std::string>* stray = nullptr);
// The same, each memory handed over as it is read.
void ForEachMemory(std::string_view bytes, const std::function<void(const MemoryRecord&)>& take,
                   std::vector<std::string>* stray = nullptr);
// The file's bytes for the memories in their order, then the kept lines
// (empty for none).
std::string MemoryFileText(const std::vector<MemoryRecord>& records, const std::vector<std::string>& stray = {});

enum class MemoryLoad {
    Loaded,    // read (lines that are no memory kept apart)
    Missing,   // no such file: an empty list, no message
    Unreadable // exists but cannot be read: keep the file, do not save over it
};
// A memory file's bytes (the PC's or the radio's); errorText holds the
// system's text when it is Missing or Unreadable.
MemoryLoad ReadMemoryFileBytes(const std::string& path, std::string& bytes, std::string* errorText);
MemoryLoad LoadMemoryFile(const std::string& path, std::vector<MemoryRecord>& records,
                          std::string* errorText = nullptr, std::vector<std::string>* stray = nullptr);
// Replaces the file atomically (SaveDataFile: kept lines without a memory go
// aside); on failure the old file is untouched and errorText holds the
// file's name and the system's text (for string 113).
bool SaveMemoryFile(const std::string& path, const std::vector<MemoryRecord>& records,
                    std::string* errorText = nullptr, const std::vector<std::string>& stray = {});
// The same with the file's bytes made by the caller; the error names the file.
DataFileSave SaveMemoryFileBytes(const std::string& path, std::string_view bytes);

// The file name without folder and without the part from its last '.'.
std::string MemoryFileBaseName(std::string_view path);
// The window caption for a file: the caption, plus " - " and the base name
// unless that is "MemPC" (any case).
std::string MemoryCaption(std::string_view caption, std::string_view path);

// Column comparisons for sorting: columns 1, 4 and 10 by the integer their
// digits form, column 19 by the decimal number (',' as the point), every
// other column byte by byte, case-sensitively. <0, 0, >0.
TextOrder MemoryColumnOrder(int column);
int CompareMemoryCells(int column, std::string_view a, std::string_view b);
// Stable sort of the list by the column; nothing for a column that does not exist.
void SortMemories(std::vector<MemoryRecord>& records, int column, bool ascending);
// Index of the first memory whose description equals the text ignoring case; -1 when none.
int FindMemory(const std::vector<MemoryRecord>& records, std::string_view description);

// Settings of the PC memory window: ini section "Memorie".
inline constexpr const char* kMemSection = "Memorie";
inline constexpr const char* kMemKeyRow = "RigaCorrente";            // default 1
inline constexpr const char* kMemKeyColumn = "ColonnaCorrente";      // default 0
inline constexpr const char* kMemKeySortColumn = "ColonnaOrdinamento"; // default 0
inline constexpr const char* kMemKeySortAscending = "ModoOrdinamento"; // default 1
inline constexpr const char* kMemKeyLastCsv = "LastFileCsv";
inline constexpr const char* kMemDefaultCsv = "MemIC706pc.csv";
inline constexpr const char* kMemKeyGroup = "Gruppo"; // default "_base"

// Message texts of the memory files.
inline constexpr unsigned kStrSaveMemoriesFailed = 113; // "Impossible to save the memories : %1"

} // namespace talvoro
