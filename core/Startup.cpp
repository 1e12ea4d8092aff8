/*
 * Works out the program's paths, gets the settings files ready and checks that they can be
 * written. PrepareSettings does the bulk: it clears leftover temporary files, points the ini at
 * its path, applies a requested window reset, moves staged files over the live ones and imports
 * the registry settings. LoadStartupLanguage reads its file name from that ini, so it has to run
 * afterwards. The write check and the failure report take their messages from the language table
 * and therefore follow it.
 */
#include "core/Startup.h"

#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/Profile.h"
#include "core/PrivateProfile.h"
#include "core/ProfileImport.h"
#include "platform/Files.h"
#include "platform/Prompter.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace talvoro {

namespace {

constexpr const char* kWindowSections[] = {"TxRx", "AudioRecorder", "Memorie", "MemorieRadio", "Mini"};
constexpr const char* kRectKeys[] = {"Bottom", "Left", "Right", "Top"};

struct StagedKind {
    const char* pattern;
    const char* extension;
};
// A staged file keeps its base name and takes the live extension: "Talvoro.bkp" becomes
// "Talvoro.ini".
constexpr StagedKind kStaged[] = {{"*.bkp", "ini"}, {"*.da_", "dat"}, {"*.me_", "mem"}, {"*.wa_", "wav"}};

// Deletion takes the full key path, while the profile's own getters take the bare section name;
// the prefix is added here.
void DeleteValue(CProfile& profile, const char* section, const char* key)
{
    DeleteProfileValue(profile, std::string(kProfileKeyPath) + section, key);
}

// Yields 1 to 32768, so never 0, the default used when "TestWrite" is missing.
int RandomNumber(std::mt19937& gen)
{
    return std::uniform_int_distribution<int>(0, 32767)(gen) + 1;
}

} // namespace

ProgramPaths ProgramPathsFromExecutable(const std::string& exePath)
{
    ProgramPaths paths;
    std::size_t slash = exePath.rfind('/');
    // The slash stays on the folder so that file names can be appended directly; without any slash
    // the current folder is meant.
    paths.folder = slash == std::string::npos ? "./" : exePath.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? exePath : exePath.substr(slash + 1);
    std::size_t dot = name.rfind('.');
    // A dot in first place starts a hidden name, not an extension: ".talvoro" stays whole, while
    // "Talvoro.bin" gives "Talvoro".
    paths.baseName = (dot == std::string::npos || dot == 0) ? name : name.substr(0, dot);
    // An ini file already there keeps its spelling ("Talvoro.INI").
    paths.iniPath = PathNoCase(paths.folder, paths.baseName + ".ini");
    return paths;
}

int FindFiles(const std::string& pathPattern, std::vector<std::string>& found)
{
    std::size_t slash = pathPattern.rfind('/');
    std::string folder = slash == std::string::npos ? "." : pathPattern.substr(0, slash + 1);
    std::string pattern = slash == std::string::npos ? pathPattern : pathPattern.substr(slash + 1);
    found = FindFilesNoCase(folder, pattern);
    return static_cast<int>(found.size());
}

void ResetWindowPositions(CProfile& profile)
{
    int reset = profile.GetProfileInt("CurrentSet", "ResetPosition", 0);
    if (reset == 1)
        for (const char* key : {"FontDisplaySize", "FontSizeMain", "FontSizeOther", "FontMain", "FontOther"})
            DeleteValue(profile, "CurrentSet", key);
    if (reset == 0)
        return;
    for (const char* key : {"MainBottom", "MainLeft", "MainRight", "MainTop"})
        DeleteValue(profile, "CurrentSet", key);
    for (const char* section : kWindowSections)
        for (const char* key : kRectKeys)
            DeleteValue(profile, section, key);
    // Deleting the request makes the reset happen once: the next start reads the default 0 and
    // returns early.
    DeleteValue(profile, "CurrentSet", "ResetPosition");
    for (const char* key : kRectKeys)
        DeleteValue(profile, "CustomKey", key);
}

void PutStagedFilesInPlace(const std::string& folderIn, Prompter* prompter)
{
    std::string folder = folderIn.empty() || folderIn.back() == '/' ? folderIn : folderIn + "/";
    for (const auto& kind : kStaged) {
        std::vector<std::string> names;
        if (FindFiles(folder + kind.pattern, names) == 0)
            continue;
        for (const auto& name : names) {
            std::size_t dot = name.rfind('.');
            if (dot == std::string::npos)
                continue;
            std::string target = name.substr(0, dot + 1) + kind.extension;
            std::string live = FindFileNoCase(folder, target);
            // Renaming to "talvoro.ini" while "Talvoro.INI" is live would leave both on a
            // case-sensitive file system, so the live spelling becomes the target.
            if (!live.empty())
                target = live;
            // rename replaces the live file in one step: it is never missing.
            if (std::rename((folder + name).c_str(), (folder + target).c_str()) != 0) {
                std::string text = "Error: " + SystemErrorText(errno);
                // "Error: " has 7 characters, which leaves at most 255 for the system's text.
                if (prompter)
                    prompter->messageBox(text.substr(0, 255 + 7), MB_OK, 0);
            }
        }
    }
}

namespace {

// The data files of the program folder (memories, schedules, presets, logs,
// the start-up list).
const std::vector<std::string_view> kDataFilePatterns = {"*.dat", "*.mem"};

} // namespace

void PrepareSettings(const ProgramPaths& paths, CIni& ini, CProfile& profile, Prompter* prompter)
{
    RemoveLeftoverTempFiles(paths.iniPath);
    RemoveLeftoverTempFiles(profile.GetPath());
    RemoveLeftoverTempFilesIn(paths.folder, kDataFilePatterns);
    const SettingsBatch batch;
    profile.WriteProfileString("Setup", "LastPath", paths.folder);
    ini.SetPathName(paths.iniPath);
    ResetWindowPositions(profile);
    PutStagedFilesInPlace(paths.folder, prompter);
    ImportRegistrySettings(ini, profile);
    // Set only after the staged ini has replaced the live one; a value written earlier could
    // vanish with the replaced file.
    ini.WriteString("Setup", "LastPath", paths.folder);
}

bool LoadStartupLanguage(const ProgramPaths& paths, const CIni& ini, CLanguageTable& table)
{
    std::string name = ini.GetString("Setup", "Language", "");
    if (name.empty())
        return false;
    // A bare file name is matched without regard to case; a name with a slash is appended to the
    // folder exactly as stored.
    const std::string path = name.find('/') == std::string::npos ? PathNoCase(paths.folder, name) : paths.folder + name;
    return table.LoadFile(path, true) == 0;
}

bool ProgramFolderIsWritable(const std::string& folderIn, CIni& ini)
{
    std::string folder = folderIn.empty() || folderIn.back() == '/' ? folderIn : folderIn + "/";
    std::mt19937 gen(std::random_device{}());

    // A file of a fresh name can be created, opened again and deleted.
    int fd = -1;
    std::string probe;
    // O_EXCL refuses a name already taken, so no existing file is opened here and deleted below.
    // Only EEXIST earns another random name, up to 100 tries; a different error, such as a missing
    // permission, ends the test at once.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        probe = folder + std::to_string(RandomNumber(gen)) + ".ini";
        fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    ::close(fd);
    fd = ::open(probe.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.c_str());

    // A value the ini file does not hold yet is written and read back.
    int previous = ini.GetInt("Setup", "TestWrite", 0);
    int n = RandomNumber(gen);
    // The number must differ from the stored one, or the old value would pass for a successful
    // write. The step stays in range: 5 becomes 6, 32768 becomes 1.
    if (n == previous)
        n = n % 32768 + 1;
    ini.WriteInt("Setup", "TestWrite", n);
    // The default n - 1 differs from n, so a value that is missing on reading back fails the test.
    return ini.GetInt("Setup", "TestWrite", n - 1) == n;
}

void ReportSettingsWriteFailures(const CLanguageTable& table)
{
    // The hook keeps a reference to the table, not a copy, so the table must live as long as the
    // hook can be called.
    SetProfileWriteFailureHook([&table](const std::string& path, const std::string& reason) {
        table.MessageBoxText(table.FormatMessageId(IDS_SETTINGS_NOT_WRITTEN, path, reason), MB_ICONSTOP);
    });
}

bool CheckWriteAccess(const std::string& folder, CIni& ini, const CLanguageTable& table, const WriteTest& test)
{
    if (test(folder, ini))
        return true;
    table.MessageBoxId(IDS_NO_WRITE_RIGHTS, MB_ICONSTOP, 0);
    return false;
}

} // namespace talvoro
