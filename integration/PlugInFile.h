#pragma once
// Plug-in description files: "<program folder>/PlugIn/<name>.qel", line 1 the
// description, line 2 the program's path, CR LF line ends. The launcher keys
// built from them and the plug-in manager's commands.

#include <cstddef>
#include <string>
#include <vector>

namespace talvoro {

class CLanguageTable;

inline constexpr const char* kPlugInFolderName = "PlugIn";
inline constexpr const char* kPlugInPattern = "*.qel";
inline constexpr const char* kPlugInExtension = ".qel";
inline constexpr std::size_t kPlugInKeyCount = 8;
// Only the first two lines count: reading stops at this many bytes.
inline constexpr std::size_t kMaxPlugInFileBytes = 64 * 1024;

struct PlugInDescription {
    std::string name;          // the file's base name, the key's caption
    std::string description;   // line 1, the key's tooltip
    std::string program;       // line 2
    int lines = 0;             // how many of the two lines the file has
};

// The plug-in folder of a program folder ("PlugIn/" in the spelling found).
std::string PlugInFolder(const std::string& dataFolder);
// The description files of the folder, sorted without regard to case.
std::vector<std::string> ListPlugInFiles(const std::string& folder);
// Reads a description file; false when it cannot be read. A missing line is empty.
bool ReadPlugInFile(const std::string& path, PlugInDescription& plugIn);
// The two lines with their CR LF.
std::string FormatPlugInFile(const std::string& description, const std::string& program);
// Whether a program path names a file that can be opened for reading.
bool IsReadableProgram(const std::string& path);
// A name that can be a file name in the folder: not empty, no '/' or '\',
// not starting with '.', no control byte.
bool IsValidPlugInName(const std::string& name);

// The launcher's keys: from the first description files in listing order
// that have both lines and a readable program, at most kPlugInKeyCount.
std::vector<PlugInDescription> LoadPlugInKeys(const std::string& dataFolder);
// Starts a key's program with its path as argv[0] and nothing else, in the
// current folder. True when it runs.
bool LaunchPlugIn(const std::string& program);

// The plug-in manager's working state and commands; every change is made on
// disk at once. Messages go through the language table's prompter.
class CPlugInManager {
public:
    enum class SaveResult { Saved, Unchanged, Declined, BadName, BadProgram, WriteFailed };

    CPlugInManager(std::string dataFolder, const CLanguageTable& language);

    // Reads every description file (all of them, not only the first eight).
    void LoadList();
    // Names of the files that loaded, in listing order.
    std::vector<std::string> Names() const;
    // The first entry of that name without regard to case, or -1.
    int FindEntry(const std::string& name) const;
    const std::vector<PlugInDescription>& Entries() const { return m_entries; }

    // Writes name's description file: refused for a bad name (9800) or a
    // program that cannot be read (171); asks 169 before replacing a changed
    // one; the file is replaced whole (170 when it cannot be). Reloads after
    // a write.
    SaveResult Save(const std::string& name, const std::string& description, const std::string& program);
    // Asks 165, then removes name's file and reloads; false when nothing was
    // removed (No, a bad name, or the system's error shown).
    bool Delete(const std::string& name);
    // Appends "name"="program"="" to the start-up list; 172 on success.
    bool CopyToStartup(const std::string& name, const std::string& program);

private:
    // The existing file of an entry, else the name's file in the Parts' spelling.
    std::string FileOf(const std::string& name) const;
    void ShowError(const std::string& text) const;

    std::string m_strDataFolder;
    std::string m_strFolder;
    const CLanguageTable& m_language;
    std::vector<PlugInDescription> m_entries;
};

} // namespace talvoro
