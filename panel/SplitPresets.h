#pragma once
// The split presets of the split page: the records of "Split.Dat", the page's
// fields and its operations (load, save, delete, new, the prefix search and
// the apply to the radio's other VFO). The window shows the fields and the
// one record list, copies what the user typed in before each operation and
// shows the result after.
//
// A record line is "<description> ~ <split> ~ <mode> ~ ON|OFF", for example
// "20m ~ +1.500 ~ USB ~ ON"; the file ends every line with CR LF.

#include "controls/NumEditFormat.h"
#include "core/DataFile.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvoro {

class CIni;
class CLanguageTable;
class CPanelState;
class PanelCommands;
class Prompter;

// Controls of the page.
enum SplitControl : int {
    IDC_SPLIT_OFFSET = 1025,
    IDC_SPLIT_MODE = 1027,
    IDC_SPLIT_FILTER = 1037,
    IDC_SPLIT_ACTIVE = 1038,
    IDC_SPLIT_DELETE = 1039,
    IDC_SPLIT_NEW = 1040,
    IDC_SPLIT_SAVE = 1041,
    IDC_SPLIT_RECORDS = 1067,
    IDC_SPLIT_DESCRIPTION = 1068,
    IDC_SPLIT_LIST = 1069,
};

// Messages of the page.
inline constexpr unsigned IDS_SPLIT_SAVE_FAILED = 109;
inline constexpr unsigned IDS_SPLIT_NOT_SET = 110;
inline constexpr unsigned IDS_SPLIT_NO_DESCRIPTION = 111;
inline constexpr unsigned IDS_SPLIT_DELETE = 112;
inline constexpr unsigned IDS_SPLIT_REPLACE = 126;

// The split field's format: whole hertz, sign in front, "." between groups
// of three digits, at most 9 digits.
NumEditFormat SplitFieldFormat();
// The offset as the split field shows it ("+1.500", "-600").
std::string FormatSplitOffset(std::int64_t hz);
// The split text of a record: "." removed, then a leading signed decimal
// number ("+" allowed); 0 when there is none or it has more than 9 digits.
std::int64_t ParseSplitOffset(std::string_view text);

struct SplitPreset {
    std::string description;
    std::int64_t split = 0;
    std::string mode;
    bool narrow = false;
};

// The record line of a preset. "~", CR, LF and NUL of the description become blanks.
std::string FormatSplitRecord(const SplitPreset& preset);
// The preset of a record line; nothing when the line lacks one of its three "~".
std::optional<SplitPreset> ParseSplitRecord(std::string_view line);
// The description of a record line: the text before its first "~" less the
// blank in front of it.
std::string RecordDescription(std::string_view line);

// The first of count entries (entry(i) gives entry i's text) that begins with
// the text, without regard to case, searching from entry 1 and wrapping to
// entry 0; -1 when none does. ASCII letters match without regard to case.
int FindPrefixNoCase(int count, const std::function<std::string_view(int)>& entry, std::string_view text);

class SplitRecordList;

// The presets file's path: an existing file whose name differs only in case
// is the presets file.
std::string SplitFilePath(const std::string& file);
// Reads the presets file into the list; false (error set to the errno value)
// when it cannot be read. A file not in the format gives no line; with
// check, it is also set aside (check says so).
bool ReadSplitFile(const std::string& file, SplitRecordList& list, int* error = nullptr,
                   DataFileCheck* check = nullptr);
// The record lines of the presets file in list order (none when it cannot be
// read or is not in the format).
std::vector<std::string> ReadSplitRecordLines(const std::string& file);

// The presets, each a description with its whole record line, in one sorted
// order that both of the page's lists show, so index i names the same preset
// in both. One selection for both lists. Lines of the file that are not
// records (without the three "~") are kept apart and written back after them.
class SplitRecordList {
public:
    struct Record {
        std::string description;
        std::string line;
    };

    // Parses the file's bytes (CR LF, LF or CR lines); empty lines are dropped.
    void Parse(std::string_view bytes);
    // The file's bytes: every record line, then every kept stray line, each
    // ended by CR LF.
    std::string Serialise() const;

    // Adds a record line at its sorted place; returns that index.
    int Add(std::string line);
    void Remove(int index);
    void Clear();

    int Count() const { return static_cast<int>(m_records.size()); }
    const Record& At(int index) const { return m_records.at(static_cast<std::size_t>(index)); }
    const std::vector<Record>& Records() const { return m_records; }
    const std::vector<std::string>& StrayLines() const { return m_stray; }
    // The record lines in list order.
    std::vector<std::string> Lines() const;

    // Index of the first record whose description (whole line) equals the
    // text without regard to case, or -1.
    int FindDescription(std::string_view description) const;
    int FindLine(std::string_view line) const;
    // The prefix search of the description list (FindPrefixNoCase).
    int FindDescriptionPrefix(std::string_view text) const;

    int Selected() const { return m_nSelected; }
    // Selects the index; an index outside the list selects nothing.
    void Select(int index);
    // Removes the selected record: the one after it is selected, or the new
    // last one when it was the last. Nothing happens without a selection.
    void RemoveSelected();

private:
    std::vector<Record> m_records;
    std::vector<std::string> m_stray;
    int m_nSelected = -1;
};

class CSplitPresets {
public:
    CSplitPresets(CIni& ini, const CLanguageTable& language, Prompter& prompter);

    // The presets file (data folder + "Split.Dat").
    void SetFile(const std::string& path) { m_strFile = path; }

    // Fills the mode list with the radio model's modes when the model changed.
    void FillModeList(const CPanelState& state);
    // Reads the file and the stored selection "Split"/"Corrente".
    void LoadPresets();
    // Writes the file (temporary file renamed over it) and the selection.
    // Without a loaded list nothing is written. Lines the file could not keep
    // are moved aside, said once, and leave the list. False after a reported
    // failure.
    bool SavePresets();

    // The selected preset into the fields.
    void ShowSelectedPreset();
    // A list's selection ended on index: both lists select it, fields shown.
    void OnSelectPreset(int index);
    // The description was typed: the prefix search selects in both lists;
    // an empty text leaves the selection. The fields are not reloaded.
    void OnDescriptionChange(const std::string& text);
    void OnNewSplit();
    // Save Split and Delete Split write the file at once when they change the list.
    void OnSaveSplit();
    void OnDeleteSplit();
    // Tunes the VFO not in use to the shown frequency + split with the
    // preset's mode and filter, then turns split on.
    void OnActiveSplit(PanelCommands& panel);

    // The record lines in list order: the list's once loaded, else the file's.
    std::vector<std::string> RecordLines() const;

    // The mode list's text ("" without a selection).
    std::string ModeText() const;
    // The control the last operation put the focus on (0: none); reading clears it.
    int TakeFocus();

    // Told on (true) and off around the radio commands of OnActiveSplit.
    std::function<void(bool)> m_waitCursor;

    // The fields of the page.
    std::string m_strDescription;   // as typed
    std::int64_t m_nSplit = 0;
    int m_nModeIndex = -1;
    bool m_bNarrow = false;

    std::vector<std::string> m_modes;
    int m_nModel = -1;              // the model the mode list was filled for
    SplitRecordList m_records;
    bool m_bLoaded = false;         // the list reflects the file (or there is none)
    std::string m_strReadError;     // the file exists but could not be read

private:
    int Message(unsigned id, unsigned flags) const;

    CIni& m_ini;
    const CLanguageTable& m_language;
    Prompter& m_prompter;
    std::string m_strFile;
    int m_nFocus = 0;
};

} // namespace talvoro
