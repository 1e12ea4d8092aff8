#include "core/DataFile.h"

#include "core/LanguageTable.h"
#include "platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <cstdio>
#include <sys/stat.h>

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

} // namespace

bool DataFileUnreadable(std::string_view bytes, char fieldMark)
{
    if (bytes.find('\0') != std::string_view::npos)
        return true;
    const bool blank = std::all_of(bytes.begin(), bytes.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
    });
    return !blank && bytes.find(fieldMark) == std::string_view::npos;
}

DataFileCheck CheckDataFile(const std::string& path, std::string& bytes, char fieldMark)
{
    DataFileCheck check;
    if (!DataFileUnreadable(bytes, fieldMark))
        return check;
    check.unreadable = true;
    bytes.clear();
    int error = EEXIST;
    for (int n = 1; n <= kMaxSetAsideNames && error == EEXIST; ++n) {
        std::string aside = path + std::string(kUnreadableSuffix) + (n == 1 ? std::string() : "-" + std::to_string(n));
        if (RenameNoReplace(path, aside)) {
            check.keptAs = std::move(aside);
            return check;
        }
        error = errno;
    }
    check.error = SystemErrorText(error);
    return check;
}

std::string DataFileCheck::Message(const std::string& path, const CLanguageTable& language) const
{
    if (!unreadable)
        return {};
    return RefuseSave() ? language.FormatMessageId(IDS_DATA_FILE_KEPT, path, error)
                        : language.FormatMessageId(IDS_DATA_FILE_SET_ASIDE, path, keptAs);
}

} // namespace talvoro
