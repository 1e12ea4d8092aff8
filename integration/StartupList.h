#pragma once
// The start-up programs list "Startup.dat" of the program folder: one line a
// program, "description"="program"="arguments", lines ending in CR LF; the
// editor's working copy; and the start of the listed programs.

#include "core/DataFile.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvoro {

class CLanguageTable;

inline constexpr const char* kStartupFileName = "Startup.dat";
// Reading stops at this many bytes, as at a file error; a real list is far smaller.
inline constexpr std::size_t kMaxStartupFileBytes = std::size_t{1} << 20;

struct StartupEntry {
    std::string description;
    std::string program;
    std::string arguments;

    bool operator==(const StartupEntry&) const = default;
};

// The list's path in the folder, in the spelling of an existing file.
std::string StartupFilePath(const std::string& folder);

// One line (its line end already gone or still there); nothing when the line
// breaks the rules.
std::optional<StartupEntry> ParseStartupLine(std::string_view line);
// The line of an entry with its CR LF.
std::string FormatStartupLine(const StartupEntry& entry);
// The entries of the file in order; none when it cannot be read or is not in
// the format. With check, such a file is also set aside (check says so).
// The file's lines that are no entry go to kept, empty ones dropped.
std::vector<StartupEntry> ReadStartupFile(const std::string& path, DataFileCheck* check = nullptr,
                                          std::vector<std::string>* kept = nullptr);

// The start of one entry's program: the folder part of the program path
// (ending in "/", empty when the path has none) is its current folder, and
// the folder, then the arguments split by SplitCommandLine, are its argv
// (argv[0] is the program path when there is no folder). Nothing for an
// empty program. True when the program runs.
bool StartStartupProgram(const StartupEntry& entry);
// Starts every program of the folder's list; says nothing.
void LaunchStartupPrograms(const std::string& dataFolder);

// Adds the line of an entry at the end of the file (made when missing), on a
// line of its own. False with the system's text in error when it cannot. A
// file not in the format is set aside first and a new one made (check says so).
bool AppendStartupEntry(const std::string& path, const StartupEntry& entry, std::string& error,
                        DataFileCheck* check = nullptr);

// The editor's working copy (the three lists of the dialog, position by
// position) and its commands; the file changes only in WriteList.
class CStartupList {
public:
    CStartupList(std::string dataFolder, const CLanguageTable& language);

    // Reads the file anew; an empty arguments field becomes " ". Selects the
    // first entry when there is one.
    void ReadList();
    // Writes the entries with a description, then the file's lines that are
    // no entry; string 1309 when it cannot. The file is replaced whole, never
    // emptied first (SaveDataFile: kept lines left without an entry go beside it).
    bool WriteList();

    // The edit fields: the selected entry's texts, or empty ones.
    StartupEntry Selected() const;
    int GetCurSel() const { return m_nSelected; }
    void SetCurSel(int index);
    const std::vector<StartupEntry>& Entries() const { return m_entries; }
    // The entries' descriptions, in order.
    std::vector<std::string> Descriptions() const;

    // "Save": string 1340 and false for an empty description; otherwise
    // removes every entry whose description begins with it (any case),
    // appends the entry and selects it.
    bool SaveEntry(const StartupEntry& edited);
    // "Delete": asks string 1310; on Yes removes every entry whose description
    // begins with the description and selects the one now at the first
    // match's place (or the last). False when the answer was No.
    bool DeleteEntry(const std::string& description);
    // Cancel: asks string 1107; true when the dialog may close.
    bool ConfirmCancel() const;

    std::string FilePath() const { return m_strFolder + kStartupFileName; }

private:
    // The first match of the prefix search (from position 1, wrapping to 0), or -1.
    int FindPrefix(std::string_view prefix) const;
    void RemovePrefix(std::string_view prefix);

    std::string m_strFolder;
    const CLanguageTable& m_language;
    std::vector<StartupEntry> m_entries;
    std::vector<std::string> m_kept;   // the file's lines that are no entry
    int m_nSelected = -1;
    DataFileCheck m_fileCheck;   // what the last read found of the file
};

} // namespace talvoro
