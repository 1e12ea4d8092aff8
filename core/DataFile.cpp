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

bool DataFileUnreadable(std::string_view bytes, const DataFileForm& form)
{
    if (bytes.find('\0') != std::string_view::npos)
        return true;
    // One record line is enough: 4 KB of random bytes hold one about once in
    // 5 000 billion (" ~ ") or 140 million ('"="'). Control bytes and long
    // lines are not counted: a description from a CSV file can hold them.
    for (std::size_t at = 0; at < bytes.size();) {
        const std::string_view line = NextDataFileLine(bytes, at);
        int found = 0;
        for (std::size_t p = line.find(form.separator); p != std::string_view::npos;
             p = line.find(form.separator, p + 1))
            if (++found == form.separators)
                return false;
    }
    const bool blank = std::all_of(bytes.begin(), bytes.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
    });
    return !blank;
}

DataFileCheck CheckDataFile(const std::string& path, std::string& bytes, const DataFileForm& form)
{
    DataFileCheck check;
    if (!DataFileUnreadable(bytes, form))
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
