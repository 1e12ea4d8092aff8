#include "core/DataFile.h"

#include "core/LanguageTable.h"
#include "platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace talvoro {

namespace {

constexpr int kMaxSetAsideNames = 100;

// Renames from to a name nothing has; errno EEXIST when it is taken.
bool RenameNoReplace(const std::string& from, const std::string& to)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: look first.
    struct stat st {};
    if (lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

// Renames from to the first free name of path and suffix ("-2" and on after
// it). The name taken; empty with error set when none could be.
std::string RenameToFreeName(const std::string& from, const std::string& path, std::string_view suffix, int& error)
{
    error = EEXIST;
    for (int n = 1; n <= kMaxSetAsideNames && error == EEXIST; ++n) {
        std::string name = path + std::string(suffix) + (n == 1 ? std::string() : "-" + std::to_string(n));
        if (RenameNoReplace(from, name))
            return name;
        error = errno;
    }
    return {};
}

} // namespace

bool IsRecordLine(std::string_view line, const DataFileForm& form)
{
    int found = 0;
    for (std::size_t p = line.find(form.separator); p != std::string_view::npos; p = line.find(form.separator, p + 1))
        if (++found == form.separators)
            return true;
    return false;
}

bool DataFileUnreadable(std::string_view bytes, const DataFileForm& form)
{
    // One record line is enough: 4 KB of random bytes hold one about once in
    // 5 000 billion (" ~ ") or 140 million ('"="'). A record line may hold
    // control bytes and be of any length: a description from a CSV file can.
    for (std::size_t at = 0; at < bytes.size();)
        if (IsRecordLine(NextDataFileLine(bytes, at), form))
            return false;
    const bool blank = std::all_of(bytes.begin(), bytes.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
    });
    return !blank;
}

bool TakeDataFile(std::string& bytes, const DataFileForm& form, bool* nulFound)
{
    if (DataFileUnreadable(bytes, form)) {
        bytes.clear();
        return false;
    }
    const auto nul = std::find(bytes.begin(), bytes.end(), '\0');
    if (nulFound)
        *nulFound = nul != bytes.end();
    std::replace(nul, bytes.end(), '\0', ' ');
    return true;
}

DataFileCheck CheckDataFile(const std::string& path, std::string& bytes, const DataFileForm& form)
{
    DataFileCheck check;
    if (TakeDataFile(bytes, form, &check.nulRead))
        return check;
    check.unreadable = true;
    int error = 0;
    check.keptAs = RenameToFreeName(path, path, kUnreadableSuffix, error);
    if (check.keptAs.empty())
        check.error = SystemErrorText(error);
    return check;
}

std::string DataFileCheck::Message(const std::string& path, const CLanguageTable& language) const
{
    if (!unreadable)
        return nulRead ? language.FormatMessageId(IDS_DATA_FILE_NUL, path) : std::string();
    return RefuseSave() ? language.FormatMessageId(IDS_DATA_FILE_KEPT, path, error)
                        : language.FormatMessageId(IDS_DATA_FILE_SET_ASIDE, path, keptAs);
}

std::string DataFileContent(std::string_view bytes)
{
    std::string content(bytes);
    std::replace(content.begin(), content.end(), '\0', ' ');
    return content;
}

DataFileSave SaveDataFile(const std::string& path, std::string_view bytes, const DataFileForm& form)
{
    // No record is lost for a byte in it: a list that holds records saves a
    // file in its format.
    std::string nulFree;
    if (bytes.find('\0') != std::string_view::npos) {
        nulFree = DataFileContent(bytes);
        bytes = nulFree;
    }
    DataFileSave save;
    std::string_view content = bytes;
    if (DataFileUnreadable(bytes, form)) {
        // The lines go first, complete, to a name of their own.
        const std::string temp = WriteTempFileBeside(path, bytes);
        int error = errno;
        if (!temp.empty()) {
            save.strayAs = RenameToFreeName(temp, path, kStraySuffix, error);
            if (save.strayAs.empty())
                unlink(temp.c_str());
        }
        if (save.strayAs.empty()) {
            save.error = SystemErrorText(error);
            return save;
        }
        content = {};
    }
    save.saved = ReplaceFileAtomically(path, content, &save.error);
    if (!save.saved && !save.strayAs.empty()) {
        // The file still holds the lines: the copy goes.
        unlink(save.strayAs.c_str());
        save.strayAs.clear();
    }
    return save;
}

int OpenDataFileToAppend(const std::string& path, std::string_view lineEnd, bool create)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC | (create ? O_CREAT : 0), 0644);
    if (fd < 0)
        return -1;
    const off_t size = ::lseek(fd, 0, SEEK_END);
    char last = '\n';
    if (size < 0 || (size > 0 && ::pread(fd, &last, 1, size - 1) != 1) ||
        (!IsLineEnd(last) && !WriteAll(fd, lineEnd))) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

std::string DataFileSave::Message(const std::string& path, const CLanguageTable& language) const
{
    return strayAs.empty() ? std::string() : language.FormatMessageId(IDS_DATA_FILE_STRAY, path, strayAs);
}

} // namespace talvoro
