#pragma once
// Backup and restore of the data files: a ZIP archive "Talvoro_BACKUP.ZIP" in
// a folder the user picks, holding every "*.dat", "*.mem", "*.wav" and "*.ini"
// of the data folder under a staged name ("da_", "me_", "wa_", "bkp" in place
// of the extension). A restore extracts only entries of such staged names
// into the data folder beside the live files; the next start puts them in
// place.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace talvoro {

class CLanguageTable;
class CProfile;
class Prompter;

inline constexpr const char* kBackupArchiveName = "Talvoro_BACKUP.ZIP";

// String ids of the backup and restore messages.
inline constexpr unsigned IDS_BACKUP_ERROR = 134;
inline constexpr unsigned IDS_BACKUP_NOT_FOUND = 135;
inline constexpr unsigned IDS_RESTORE_ERROR = 178;
inline constexpr unsigned IDS_BACKUP_SAVE_TITLE = 1142;
inline constexpr unsigned IDS_BACKUP_RESTORE_TITLE = 1143;
inline constexpr unsigned IDS_RESTORE_CONFIRM = 1144;
inline constexpr unsigned IDS_BACKUP_DONE = 1145;
inline constexpr unsigned IDS_RESTORE_DONE = 1146;
inline constexpr unsigned IDS_BACKUP_INVALID = 1178;
inline constexpr unsigned IDS_RESTORE_SKIPPED = 9300;
inline constexpr unsigned IDS_RESTORE_SKIPPED_MORE = 9301;
inline constexpr unsigned IDS_BACKUP_ENTRY_TOO_LARGE = 9302;
inline constexpr unsigned IDS_BACKUP_TOTAL_TOO_LARGE = 9303;
inline constexpr unsigned IDS_ZIP_SHORT_FILE = 9304;
inline constexpr unsigned IDS_ZIP_DAMAGED = 9305;
inline constexpr unsigned IDS_ZIP_DATA_DAMAGED = 9306;
inline constexpr unsigned IDS_ZIP_CHECKSUM = 9307;
inline constexpr unsigned IDS_ZIP_STATUS = 9308;
inline constexpr unsigned IDS_ZIP_INCOMPLETE = 9309;

// Size bounds of an archive, the same for the backup and the restore, so
// that every archive a backup writes can be restored: no file larger than
// kMaxBackupEntryBytes, all together not larger than kMaxBackupTotalBytes.
inline constexpr std::uint64_t kMaxBackupEntryBytes = std::uint64_t{512} << 20;
inline constexpr std::uint64_t kMaxBackupTotalBytes = std::uint64_t{2048} << 20;

// The entry name of a data file: the name up to and including its last "."
// followed by the marker; empty for an empty name or one without ".".
std::string StagedEntryName(const std::string& fileName, const std::string& marker);

// A plain file name: no folder part, not "." or "..", no control character
// (a line feed, say).
bool IsPlainEntryName(const std::string& name);

// An entry name a restore extracts: a plain file name of at least one
// character before a staged marker (".da_", ".me_", ".wa_", ".bkp" in any
// case). No live file of the program has such a name.
bool IsStagedEntryName(const std::string& name);

class CBackup {
public:
    CBackup(std::string dataFolder, CProfile& profile, const CLanguageTable& language, Prompter& prompter);

    // The folder picker (title, initial folder): the chosen folder, or nothing
    // when cancelled. Without one, the prompter's folder chooser.
    std::function<std::optional<std::string>(const std::string&, const std::string&)> m_chooseFolder;
    // Writes the data files to disk before they are archived (the main window's SaveSettings).
    std::function<void()> m_saveSettings;
    // Shows or ends the wait cursor.
    std::function<void(bool)> m_waitCursor;

    // The Backup button: picks the folder, writes the archive, reports.
    void OnBackup();
    // The Restore button: picks the folder, asks, extracts, reports. True when
    // the files were staged and the program must now close.
    bool OnRestore();

    // The folder the pickers start in: the folder of the last archive written
    // (with a final "/"), or the data folder when there is none.
    std::string InitialFolder() const;

    // Writes the archive into the folder; on failure the old archive stays and
    // errorText says why.
    bool WriteArchive(const std::string& folder, std::string& errorText) const;

    enum class RestoreResult { Done, NotZip, Failed };
    // Extracts the entries of staged names into the data folder; the names of
    // the other entries go to skipped. NotZip: no archive, no entries, or no
    // entry of a staged name. An archive beyond the size bounds stages
    // nothing. Each entry is written to a temporary file and takes its name
    // only when complete; on a failure the entries staged before it stay.
    RestoreResult ExtractArchive(const std::string& archivePath, std::string& errorText,
                                 std::vector<std::string>& skipped) const;

    // The archive path of a folder: an existing file named without regard to
    // case, otherwise the program's own spelling.
    static std::string ArchivePath(const std::string& folder);

private:
    std::string Text(unsigned id) const;
    std::string Text(unsigned id, const std::string& insert) const;
    void WaitCursor(bool on) const;
    std::optional<std::string> ChooseFolder(unsigned titleId) const;

    std::string m_strDataFolder;   // with a final "/"
    CProfile& m_profile;
    const CLanguageTable& m_language;
    Prompter& m_prompter;
};

} // namespace talvoro
