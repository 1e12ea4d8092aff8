/*
 * Packs the data folder's files into one ZIP archive and extracts such an archive back into the
 * folder. Files are stored under staged names, whose extension is replaced by a marker, and a
 * restore writes those names too, so it does not overwrite the live files here. OnBackup and
 * OnRestore hold the dialogue with the user; WriteArchive and ExtractArchive do the work and hand
 * back an error text. Both check the size bounds before the first entry is processed, and both
 * write to a temporary file that is renamed only when complete.
 */
#include "panel/Backup.h"

#include "core/LanguageTable.h"
#include "core/Profile.h"
#include "platform/Files.h"
#include "platform/Prompter.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <fmt/format.h>
#include <vector>

namespace fs = std::filesystem;

namespace talvoro {

namespace {

constexpr std::size_t kChunk = 64 * 1024;
constexpr std::size_t kMaxErrorText = 255;
constexpr uLong kUtf8NameFlag = 1 << 11;
// "Version made by": Unix, ZIP 3.0. Made on DOS, unzip would read the names
// as code page 437 text.
constexpr uLong kMadeByUnix = 3 << 8 | 30;

// A file pattern of the data folder and the extension its files get in the archive. Both
// directions use this table, so a new row is saved and also accepted on restore.
struct Group {
    const char* pattern;
    const char* marker;
};

constexpr Group kGroups[] = {{"*.dat", "da_"}, {"*.mem", "me_"}, {"*.wav", "wa_"}, {"*.ini", "bkp"}};

std::string WithSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// The bytes that follow a UTF-8 lead byte; -1 for a byte that cannot lead.
int Utf8Continuations(unsigned char c)
{
    if (c < 0x80)
        return 0;
    if (c >= 0xC2 && c <= 0xDF)
        return 1;
    // 0xC0 and 0xC1, which could only start overlong forms, and bytes above 0xF4 fall through to
    // -1, as do continuation bytes.
    if (c >= 0xE0 && c <= 0xEF)
        return 2;
    if (c >= 0xF0 && c <= 0xF4)
        return 3;
    return -1;
}

// True when the name holds a non-ASCII character and is valid UTF-8: such an
// entry is marked as UTF-8 (general purpose flag bit 11).
bool IsNonAsciiUtf8(const std::string& name)
{
    bool nonAscii = false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const int more = Utf8Continuations(static_cast<unsigned char>(name[i]));
        // The character needs its lead byte and all continuation bytes within the name: a two-byte
        // lead at the last position has 1 byte left, and 1 <= 1 rejects it.
        if (more < 0 || name.size() - i <= static_cast<std::size_t>(more))
            return false;
        for (int k = 0; k < more; ++k)
            if ((static_cast<unsigned char>(name[++i]) & 0xC0) != 0x80)
                return false;
        nonAscii = nonAscii || more > 0;
    }
    return nonAscii;
}

bool IsControl(char c)
{
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

// The text cut to at most max bytes, never inside a UTF-8 character.
std::string CutText(const std::string& text, std::size_t max)
{
    if (text.size() <= max)
        return text;
    std::size_t end = max;
    // Steps back while the first byte cut off is a continuation byte, at most three times, the
    // most a UTF-8 character has. With max 255 and a four-byte character starting at 252, the end
    // moves from 255 to 252 and the whole character is dropped.
    while (end > 0 && max - end < 3 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

// The text of a status of the ZIP library (its own codes and zlib's). A file
// error that left errno unset (a short read at the archive's end) has a text
// of its own, never "Success".
std::string ZipErrorText(int code, const CLanguageTable& language)
{
    // UNZ_ERRNO takes its text from errno, so callers set errno to 0 before the library call;
    // otherwise an old error could be reported.
    switch (code) {
    case UNZ_ERRNO: return errno != 0 ? SystemErrorText(errno) : language.LoadTranslatedString(IDS_ZIP_SHORT_FILE);
    case UNZ_BADZIPFILE: return language.LoadTranslatedString(IDS_ZIP_DAMAGED);
    case Z_DATA_ERROR: return language.LoadTranslatedString(IDS_ZIP_DATA_DAMAGED);
    case UNZ_CRCERROR: return language.LoadTranslatedString(IDS_ZIP_CHECKSUM);
    case Z_MEM_ERROR: return SystemErrorText(ENOMEM);
    default: return language.FormatString1(IDS_ZIP_STATUS, std::to_string(code));
    }
}

std::string SizeInMegabytes(std::uint64_t bytes)
{
    // Shifting by 20 divides by 1048576 and rounds down.
    return std::to_string(bytes >> 20);
}

std::string FileError(const std::string& path, const std::string& reason)
{
    return fmt::format("{}: {}", path, reason);
}

// Time stamp and Unix mode of the file (the mode in the high half of the
// external attributes, as unzip reads it from an entry made on Unix).
zip_fileinfo FileInfo(const fs::path& path)
{
    zip_fileinfo info{};
    // The mode used when stat fails: a regular file, readable by all and writable by its owner.
    // The time stamp then stays zero.
    info.external_fa = static_cast<uLong>(S_IFREG | 0644) << 16;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        info.external_fa = static_cast<uLong>(st.st_mode) << 16;
        std::tm tm{};
        if (localtime_r(&st.st_mtime, &tm)) {
            info.tmz_date.tm_sec = static_cast<uInt>(tm.tm_sec);
            info.tmz_date.tm_min = static_cast<uInt>(tm.tm_min);
            info.tmz_date.tm_hour = static_cast<uInt>(tm.tm_hour);
            info.tmz_date.tm_mday = static_cast<uInt>(tm.tm_mday);
            info.tmz_date.tm_mon = static_cast<uInt>(tm.tm_mon);
            // The ZIP library takes the full year, while tm counts from 1900: 100 becomes 2000.
            // Its months count from 0 as in tm, so tm_mon is passed unchanged.
            info.tmz_date.tm_year = static_cast<uInt>(tm.tm_year + 1900);
        }
    }
    return info;
}

std::string EntryTooLarge(const std::string& name, const CLanguageTable& language)
{
    return FileError(name, language.FormatString1(IDS_BACKUP_ENTRY_TOO_LARGE, SizeInMegabytes(kMaxBackupEntryBytes)));
}

std::string TotalTooLarge(const std::string& where, const CLanguageTable& language)
{
    return FileError(where, language.FormatString1(IDS_BACKUP_TOTAL_TOO_LARGE, SizeInMegabytes(kMaxBackupTotalBytes)));
}

// Adds one file under the entry name; a file that grows past the size bound
// while it is read is refused.
bool AddFile(zipFile zip, const fs::path& path, const std::string& entry, const CLanguageTable& language,
             std::string& error)
{
    std::FILE* in = std::fopen(path.c_str(), "rbe");
    if (!in) {
        error = FileError(path.string(), SystemErrorText(errno));
        return false;
    }
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    // The entry needs the 64-bit format from 0xFFFFFFFF bytes on, and the library must know it
    // before the data is written.
    const int zip64 = !ec && size >= 0xFFFFFFFFu ? 1 : 0;
    const zip_fileinfo info = FileInfo(path);
    const uLong flags = IsNonAsciiUtf8(entry) ? kUtf8NameFlag : 0;
    errno = 0;
    // The negative window bits ask for a raw deflate stream without the zlib header, as ZIP
    // entries require.
    const int opened = zipOpenNewFileInZip4_64(zip, entry.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                               Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                               Z_DEFAULT_STRATEGY, nullptr, 0, kMadeByUnix, flags, zip64);
    bool ok = opened == ZIP_OK;
    if (!ok)
        error = FileError(entry, ZipErrorText(opened, language));
    std::vector<char> buffer(kChunk);
    std::uint64_t total = 0;
    while (ok) {
        const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), in);
        total += n;
        // Counted on the bytes really read, since the size measured earlier may be out of date by
        // now.
        if (total > kMaxBackupEntryBytes) {
            error = EntryTooLarge(path.string(), language);
            ok = false;
            break;
        }
        if (n > 0) {
            errno = 0;
            const int rc = zipWriteInFileInZip(zip, buffer.data(), static_cast<unsigned>(n));
            if (rc != ZIP_OK) {
                error = FileError(entry, ZipErrorText(rc, language));
                ok = false;
            }
        }
        // A short read is either the end of the file or an error, and only ferror tells them
        // apart. A file of exactly 128 KB takes a third read, which returns 0 bytes and ends the
        // loop.
        if (ok && n < buffer.size()) {
            if (std::ferror(in)) {
                error = FileError(path.string(), SystemErrorText(errno));
                ok = false;
            }
            break;
        }
    }
    std::fclose(in);
    // An entry that was opened is closed even after a failure, but a close error is reported only
    // when no earlier one exists, so the first cause is kept.
    if (opened == ZIP_OK) {
        errno = 0;
        const int rc = zipCloseFileInZip(zip);
        if (ok && rc != ZIP_OK) {
            error = FileError(entry, ZipErrorText(rc, language));
            ok = false;
        }
    }
    return ok;
}

// Opens the finished file again because the ZIP library does not hand out its descriptor; fsync
// flushes the file's data whichever descriptor wrote it.
bool SyncFile(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// A new file of a fresh name in the folder, created with the usual permissions.
int CreateTemporary(const std::string& folder, std::string& path)
{
    for (int n = 0; n < 1000; ++n) {
        path = fmt::format("{}.talvoro-restore-{}-{}", folder, ::getpid(), n);
        // O_EXCL makes the creation fail if the name exists, so no present file or link is reused.
        // Only EEXIST leads to the next number; another error would repeat, and is returned with
        // errno set for the caller.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// An entry of a staged name, located for extraction.
struct StagedEntry {
    unz64_file_pos pos;
    std::string name;
    std::uint64_t size; // as the archive declares it, within the size bound
};

// Extracts the entry into a temporary file of the folder, which takes the
// entry's name once it is complete. More bytes than the entry declares are
// never written; on failure the temporary file is removed.
bool ExtractEntry(unzFile unz, const std::string& folder, const StagedEntry& entry, const CLanguageTable& language,
                  std::string& error)
{
    // A staged file of an earlier restore, spelled in another case, is the one replaced.
    const std::string target = PathNoCase(folder, entry.name);
    // Cleared ahead of the library calls because ZipErrorText reads it.
    errno = 0;
    int rc = unzGoToFilePos64(unz, &entry.pos);
    if (rc == UNZ_OK)
        rc = unzOpenCurrentFile(unz);
    if (rc != UNZ_OK) {
        error = FileError(entry.name, ZipErrorText(rc, language));
        return false;
    }
    std::string temp;
    // The temporary file lies in the target folder itself, since rename cannot move a file to
    // another file system.
    const int fd = CreateTemporary(folder, temp);
    if (fd < 0) {
        error = FileError(folder, SystemErrorText(errno));
        unzCloseCurrentFile(unz);
        return false;
    }
    std::vector<char> buffer(kChunk);
    std::uint64_t total = 0;
    bool ok = true;
    for (;;) {
        errno = 0;
        const int n = unzReadCurrentFile(unz, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (n < 0) {
            error = FileError(entry.name, ZipErrorText(n, language));
            ok = false;
            break;
        }
        if (n == 0)
            break;
        total += static_cast<std::uint64_t>(n);
        // Tested before the write, so an entry that unpacks to more than its declared size cannot
        // get past the bounds checked in ExtractArchive. With 100 bytes declared, a first block of
        // 101 stops here with nothing written.
        if (total > entry.size) {
            error = FileError(entry.name, language.LoadTranslatedString(IDS_ZIP_INCOMPLETE));
            ok = false;
            break;
        }
        if (!WriteAll(fd, std::string_view(buffer.data(), static_cast<std::size_t>(n)))) {
            error = FileError(target, SystemErrorText(errno));
            ok = false;
            break;
        }
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the final name
    // on an incomplete file.
    if (ok && ::fsync(fd) != 0) {
        error = FileError(target, SystemErrorText(errno));
        ok = false;
    }
    // Closed in every case to free the descriptor. A failing close can still report a lost write,
    // so it counts as an error unless one is already recorded.
    if (::close(fd) != 0 && ok) {
        error = FileError(target, SystemErrorText(errno));
        ok = false;
    }
    // A damaged stream may end early; the checksum is tested only on a full read.
    if (ok && total != entry.size) {
        error = FileError(entry.name, language.LoadTranslatedString(IDS_ZIP_INCOMPLETE));
        ok = false;
    }
    // Closing the entry is where the library compares the checksum, so its result must be examined
    // before the rename.
    rc = unzCloseCurrentFile(unz);
    if (ok && rc != UNZ_OK) {
        error = FileError(entry.name, ZipErrorText(rc, language));
        ok = false;
    }
    // Replaces an existing target in one step: the name refers either to the old file or to the
    // complete new one.
    if (ok && std::rename(temp.c_str(), target.c_str()) != 0) {
        error = FileError(target, SystemErrorText(errno));
        ok = false;
    }
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

// The names of the skipped entries for the report, each cut to a readable
// length, the list cut after a few.
std::string SkippedList(const std::vector<std::string>& skipped, const CLanguageTable& language)
{
    constexpr std::size_t kShown = 20;
    constexpr std::size_t kNameBytes = 80;
    std::string list;
    for (std::size_t i = 0; i < skipped.size() && i < kShown; ++i) {
        // One name a line: a control character in a name shows as '?'.
        std::string name = CutText(skipped[i], kNameBytes);
        std::replace_if(name.begin(), name.end(), IsControl, '?');
        list += (i ? "\n" : "") + name;
    }
    // With 25 skipped entries the list shows 20 names and then a line for the other 5.
    if (skipped.size() > kShown)
        list += "\n" + language.FormatString1(IDS_RESTORE_SKIPPED_MORE, std::to_string(skipped.size() - kShown));
    return list;
}

} // namespace

// Only the last extension is replaced: "a.b.dat" with "da_" becomes "a.b.da_". A name without a
// dot gives an empty result, which WriteArchive takes as a file to leave out.
std::string StagedEntryName(const std::string& fileName, const std::string& marker)
{
    const std::size_t dot = fileName.rfind('.');
    if (fileName.empty() || dot == std::string::npos)
        return {};
    return fileName.substr(0, dot + 1) + marker;
}

bool IsPlainEntryName(const std::string& name)
{
    // The length is given explicitly because the set contains a NUL, at which a plain string
    // literal would end. Refusing separators and the dot names keeps an extracted entry directly
    // inside the data folder.
    constexpr std::string_view kSeparators("/\\:\0", 4);
    return !name.empty() && name != "." && name != ".." && name.find_first_of(kSeparators) == std::string::npos
        && std::none_of(name.begin(), name.end(), IsControl);
}

bool IsStagedEntryName(const std::string& name)
{
    if (!IsPlainEntryName(name))
        return false;
    for (const Group& group : kGroups) {
        const std::string suffix = std::string(".") + group.marker;
        // The length test asks for at least one character before the suffix, so ".da_" alone is
        // refused while "a.da_" passes. Case does not matter.
        if (name.size() > suffix.size() && WildcardMatchNoCase("*" + suffix, name))
            return true;
    }
    return false;
}

// The profile, the language table and the prompter are held by reference and must outlive this
// object.
CBackup::CBackup(std::string dataFolder, CProfile& profile, const CLanguageTable& language, Prompter& prompter)
    : m_strDataFolder(WithSlash(std::move(dataFolder)))
    , m_profile(profile)
    , m_language(language)
    , m_prompter(prompter)
{
}

std::string CBackup::Text(unsigned id) const
{
    return m_language.LoadTranslatedString(id);
}

std::string CBackup::Text(unsigned id, const std::string& insert) const
{
    return m_language.FormatString1(id, insert);
}

void CBackup::WaitCursor(bool on) const
{
    if (m_waitCursor)
        m_waitCursor(on);
}

// The setting holds the path of the last archive, not its folder, so the file name is taken off
// here.
std::string CBackup::InitialFolder() const
{
    const std::string last = m_profile.GetProfileString("CurrentSet", "Backup", "");
    if (last.empty())
        return m_strDataFolder;   // no backup yet: the program folder
    return WithSlash(fs::path(last).parent_path().string());
}

std::string CBackup::ArchivePath(const std::string& folderIn)
{
    const std::string folder = WithSlash(folderIn);
    return PathNoCase(folder, kBackupArchiveName);
}

bool CBackup::WriteArchive(const std::string& folder, std::string& errorText) const
{
    const std::string archive = ArchivePath(folder);
    // Written beside the final archive, so that the rename at the end stays within one file
    // system.
    const std::string temp = archive + ".tmp";
    zipFile zip = zipOpen64(temp.c_str(), APPEND_STATUS_CREATE);
    if (!zip) {
        errorText = FileError(temp, SystemErrorText(errno));
        return false;
    }
    // The files, listed and measured before anything is written.
    struct File {
        fs::path path;
        std::string entry;
    };
    std::vector<File> files;
    std::uint64_t total = 0;
    bool ok = true;
    for (const Group& group : kGroups) {
        bool listed = true;
        const std::vector<std::string> names = FindFilesNoCase(m_strDataFolder, group.pattern, &listed);
        if (!listed) {
            // EIO stands in when the listing failed without setting errno, so that the text still
            // names an error.
            errorText = FileError(m_strDataFolder, SystemErrorText(errno ? errno : EIO));
            ok = false;
            break;
        }
        for (const std::string& name : names) {
            const std::string entry = StagedEntryName(name, group.marker);
            const fs::path path = fs::path(m_strDataFolder) / name;
            std::error_code ec;
            // Leaves out folders and other special files whose names match the pattern.
            if (entry.empty() || !fs::is_regular_file(path, ec))
                continue;
            const std::uint64_t size = fs::file_size(path, ec);
            if (!ec && size > kMaxBackupEntryBytes) {
                errorText = EntryTooLarge(path.string(), m_language);
                ok = false;
                break;
            }
            // A file whose size cannot be read counts as 0 here and is still listed; AddFile then
            // reports the problem or applies its own bound while reading.
            total += ec ? 0 : size;
            files.push_back({path, entry});
        }
        if (!ok)
            break;
    }
    if (ok && total > kMaxBackupTotalBytes) {
        errorText = TotalTooLarge(m_strDataFolder, m_language);
        ok = false;
    }
    for (std::size_t i = 0; ok && i < files.size(); ++i)
        ok = AddFile(zip, files[i].path, files[i].entry, m_language, errorText);
    errno = 0;
    // Called after a failure too, because it frees the library's handle. On success it writes the
    // central directory, without which the archive is unreadable, so its status counts.
    const int rc = zipClose(zip, nullptr);
    if (ok && rc != ZIP_OK) {
        errorText = FileError(temp, ZipErrorText(rc, m_language));
        ok = false;
    }
    // Flushed before the rename, so that the old archive is not given up for data that is not yet
    // on disk.
    if (ok && !SyncFile(temp)) {
        errorText = FileError(temp, SystemErrorText(errno));
        ok = false;
    }
    // The old archive is replaced only by a complete new one.
    if (ok && std::rename(temp.c_str(), archive.c_str()) != 0) {
        errorText = FileError(archive, SystemErrorText(errno));
        ok = false;
    }
    // Every failure after the open passes here, so no partial temporary file is left while the
    // previous archive keeps its place.
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

std::optional<std::string> CBackup::ChooseFolder(unsigned titleId) const
{
    const std::string title = Text(titleId);
    return m_chooseFolder ? m_chooseFolder(title, InitialFolder()) : m_prompter.chooseFolder(title, InitialFolder());
}

void CBackup::OnBackup()
{
    const auto folder = ChooseFolder(IDS_BACKUP_SAVE_TITLE);
    if (!folder || folder->empty())
        return;
    // Runs before the files are read, so that what it writes to the data folder is part of the
    // backup, and only once a folder has been chosen.
    if (m_saveSettings)
        m_saveSettings();
    WaitCursor(true);
    std::string error;
    const bool ok = WriteArchive(*folder, error);
    WaitCursor(false);
    if (!ok) {
        m_prompter.messageBox(Text(IDS_BACKUP_ERROR, CutText(error, kMaxErrorText)), MB_ICONSTOP, 0);
        return;
    }
    // Remembered only after success: the next backup or restore starts in the folder of the last
    // good archive.
    m_profile.WriteProfileString("CurrentSet", "Backup", ArchivePath(*folder));
    m_prompter.messageBox(Text(IDS_BACKUP_DONE), MB_ICONINFORMATION, 0);
}

CBackup::RestoreResult CBackup::ExtractArchive(const std::string& archivePath, std::string& errorText,
                                               std::vector<std::string>& skipped) const
{
    // Works in two passes. The first walks the directory and collects names, sizes and positions
    // without writing; the second extracts. An archive over the bounds is thus refused with the
    // data folder untouched.
    unzFile unz = unzOpen64(archivePath.c_str());
    if (!unz)
        return RestoreResult::NotZip;
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(unz, &global) != UNZ_OK || global.number_entry == 0) {
        unzClose(unz);
        return RestoreResult::NotZip;
    }

    // The entries to extract, checked against the size bounds before anything is written.
    std::vector<StagedEntry> staged;
    std::uint64_t total = 0;
    int rc = unzGoToFirstFile(unz);
    for (; rc == UNZ_OK; rc = unzGoToNextFile(unz)) {
        unz_file_info64 info{};
        // Leaving the loop by break keeps rc at UNZ_OK. The test after the loop expects the
        // end-of-list status, so an unreadable directory is told apart from a complete walk.
        if (unzGetCurrentFileInfo64(unz, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        // The first call supplied the length of the name; the second fills a buffer of just that
        // size.
        std::string name(info.size_filename, '\0');
        if (unzGetCurrentFileInfo64(unz, nullptr, name.data(), name.size(), nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        // Bit 0 of the flags marks an encrypted entry, which cannot be extracted without a
        // password. Skipped entries do not count towards the size bounds.
        if (!IsStagedEntryName(name) || (info.flag & 1) != 0) {
            skipped.push_back(name);
            continue;
        }
        if (info.uncompressed_size > kMaxBackupEntryBytes) {
            errorText = EntryTooLarge(name, m_language);
            unzClose(unz);
            return RestoreResult::Failed;
        }
        total += info.uncompressed_size;
        StagedEntry entry{{}, name, info.uncompressed_size};
        if (unzGetFilePos64(unz, &entry.pos) != UNZ_OK)
            break;
        staged.push_back(std::move(entry));
    }
    // An archive that holds no staged entry at all counts as no backup, even when it is a valid
    // ZIP file.
    if (rc != UNZ_END_OF_LIST_OF_FILE || staged.empty()) {
        unzClose(unz);
        return RestoreResult::NotZip;
    }
    if (total > kMaxBackupTotalBytes) {
        errorText = TotalTooLarge(archivePath, m_language);
        unzClose(unz);
        return RestoreResult::Failed;
    }

    // Stops at the first failure. Entries already extracted stay in the folder under their staged
    // names.
    bool ok = true;
    for (std::size_t i = 0; ok && i < staged.size(); ++i)
        ok = ExtractEntry(unz, m_strDataFolder, staged[i], m_language, errorText);
    unzClose(unz);
    return ok ? RestoreResult::Done : RestoreResult::Failed;
}

// True only when all staged entries were extracted; cancelling, declining the question and
// failures all give false.
bool CBackup::OnRestore()
{
    const auto folder = ChooseFolder(IDS_BACKUP_RESTORE_TITLE);
    if (!folder || folder->empty())
        return false;
    const std::string archive = ArchivePath(*folder);
    // Tests that the archive can be opened before the question is asked, so a missing file gets
    // its own message instead of the one for an invalid archive.
    if (std::FILE* f = std::fopen(archive.c_str(), "rbe"))
        std::fclose(f);
    else {
        m_prompter.messageBox(Text(IDS_BACKUP_NOT_FOUND, *folder), MB_ICONSTOP, 0);
        return false;
    }
    // The second button, No, is the default, so pressing Enter by habit does not start a restore.
    if (m_prompter.messageBox(Text(IDS_RESTORE_CONFIRM), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, 0) != IDYES)
        return false;

    WaitCursor(true);
    std::string error;
    std::vector<std::string> skipped;
    const RestoreResult result = ExtractArchive(archive, error, skipped);
    WaitCursor(false);
    // Shown before the result and whatever it is, since entries may have been skipped in a restore
    // that otherwise succeeds.
    if (!skipped.empty())
        m_prompter.messageBox(Text(IDS_RESTORE_SKIPPED, SkippedList(skipped, m_language)), MB_ICONEXCLAMATION, 0);
    switch (result) {
    case RestoreResult::NotZip:
        m_prompter.messageBox(Text(IDS_BACKUP_INVALID), MB_ICONSTOP, 0);
        return false;
    case RestoreResult::Failed:
        m_prompter.messageBox(Text(IDS_RESTORE_ERROR, CutText(error, kMaxErrorText)), MB_ICONSTOP, 0);
        return false;
    case RestoreResult::Done:
        break;
    }
    m_prompter.messageBox(Text(IDS_RESTORE_DONE), MB_ICONINFORMATION, 0);
    return true;
}

} // namespace talvoro
