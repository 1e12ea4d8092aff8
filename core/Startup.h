#pragma once
// The steps of the start-up sequence that decide something, in the order the
// application runs them:
//   1. IsRestartLaunch / WaitForRestartMutex (core/Restart.h)
//   2. ProgramPathsFromExecutable(ExecutablePath())
//   3. PrepareSettings: "LastPath" to the profile, the ini path, the window
//      reset, the staged files, the registry import, "LastPath" to the ini
//   4. LoadStartupLanguage; on failure the language chooser (window side)
//   5. CheckWriteAccess; on failure the program ends
//   6. ReportSettingsWriteFailures

#include <functional>
#include <string>
#include <vector>

namespace talvoro {

class CIni;
class CProfile;
class CLanguageTable;
class Prompter;

struct ProgramPaths {
    std::string folder;   // the executable's folder, ending in "/"
    std::string baseName; // the executable's name without its extension
    std::string iniPath;  // folder + baseName + ".ini"
};

ProgramPaths ProgramPathsFromExecutable(const std::string& exePath);

// Names (without folder) of the entries matching a path pattern ("folder/*.lng"),
// matched without regard to case; returns their number.
int FindFiles(const std::string& pathPattern, std::vector<std::string>& found);

// The window reset of "CurrentSet"/"ResetPosition": 1 deletes fonts and
// rectangles, any other non-zero value the rectangles only.
void ResetWindowPositions(CProfile& profile);

// Puts the files a restore staged ("*.bkp", "*.da_", "*.me_", "*.wa_") in
// place of the live files, renaming over them. A live file whose name differs
// only in case keeps its spelling. A failed rename is reported through the
// prompter ("Error: " + the system's text) and the next file is tried.
void PutStagedFilesInPlace(const std::string& folder, Prompter* prompter);

// Start-up steps 5 to 11: see the file comment. The temporary files that
// interrupted writes left beside the ini file and the profile are removed first.
void PrepareSettings(const ProgramPaths& paths, CIni& ini, CProfile& profile, Prompter* prompter);

// Loads folder + "Setup"/"Language"; false when it is not set or does not load.
bool LoadStartupLanguage(const ProgramPaths& paths, const CIni& ini, CLanguageTable& table);

// Whether files can be created in the folder and the ini file written:
// creates, reopens and deletes a uniquely named file, then writes a fresh
// number as "Setup"/"TestWrite" and reads it back.
using WriteTest = std::function<bool(const std::string& folder, CIni& ini)>;
bool ProgramFolderIsWritable(const std::string& folder, CIni& ini);

// Runs the test; on failure shows string 194 (stop icon) and returns false.
bool CheckWriteAccess(const std::string& folder, CIni& ini, const CLanguageTable& table,
                      const WriteTest& test = ProgramFolderIsWritable);

// From now on a settings file that cannot be written is reported through the
// table's prompter (once per file until a write of it succeeds again).
void ReportSettingsWriteFailures(const CLanguageTable& table);

inline constexpr unsigned IDS_NO_WRITE_RIGHTS = 194;
inline constexpr unsigned IDS_SETTINGS_NOT_WRITTEN = 9400;

} // namespace talvoro
