/*
 * Looks up names in folders, reads whole files and replaces files by renaming a finished temporary
 * file over them. ReplaceFileAtomically resolves a link, lets WriteTempFileBeside write and flush
 * the content, and then renames; the clean-up functions recognise the same temporary names through
 * the shared constants. Folder listings come from ReadFolder. The writing helpers report failure
 * through errno, so it is saved before a clean-up call that could change it.
 */
#include "platform/Files.h"

#include "platform/Text.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace talvoro {

namespace {

std::vector<std::string> ReadFolder(const std::string& folder, bool* ok)
{
    std::vector<std::string> names;
    // An empty folder means the current one, which fits paths built as folder + name.
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (ok)
        *ok = dir != nullptr;
    if (!dir)
        return names;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(std::move(name));
    }
    closedir(dir);
    return names;
}

// The temporary file of a replacement: the file's name, this text and six
// characters chosen by mkostemp.
constexpr std::string_view kTempInfix = ".tmp-";
// mkostemp needs a template that ends in six X, and RemoveTempFilesIn counts back by the same
// number, so the two must agree.
constexpr std::size_t kTempUniqueChars = 6;

// The file a replacement writes: a symbolic link is followed.
std::string ReplacedPath(const std::string& path)
{
    char resolved[PATH_MAX];
    struct stat st {};
    // A rename over a link would replace the link itself and leave its target unchanged.
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && realpath(path.c_str(), resolved))
        return resolved;
    return path;
}

} // namespace

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        // write may take only part of the bytes; the loop goes on with the rest.
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of zero bytes sets no errno, but callers read it after a failure.
            if (n == 0)
                errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool WildcardMatchNoCase(std::string_view pattern, std::string_view name)
{
    // starP is the latest star and starN the place in name where the text after it is tried. On a
    // mismatch the star takes one more byte: "*ab" on "aab" first fails at n = 1, then restarts
    // with starN = 1 and matches.
    std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left over may match nothing, so "a*" accepts "a".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::vector<std::string> FindFilesNoCase(const std::string& folder, std::string_view pattern, bool* ok)
{
    std::vector<std::string> found;
    for (auto& name : ReadFolder(folder, ok))
        if (WildcardMatchNoCase(pattern, name))
            found.push_back(std::move(name));
    std::sort(found.begin(), found.end(), LessNoCase);
    return found;
}

std::string FindFileNoCase(const std::string& folder, std::string_view name)
{
    std::string match;
    for (auto& entry : ReadFolder(folder, nullptr)) {
        if (entry == name)
            return entry;
        // Keeps the first near match but reads on, since an exact one may still follow.
        if (match.empty() && EqualNoCase(entry, name))
            match = entry;
    }
    return match;
}

std::string PathNoCase(const std::string& folder, std::string_view name)
{
    const std::string found = FindFileNoCase(folder, name);
    return folder + (found.empty() ? std::string(name) : found);
}

std::string WriteTempFileBeside(const std::string& path, std::string_view bytes)
{
    struct stat st {};
    const bool exists = stat(path.c_str(), &st) == 0;
    // It lies in the same folder because rename works only within one file system. mkostemp writes
    // the characters it chose into tmp.
    std::string tmp = path + std::string(kTempInfix) + std::string(kTempUniqueChars, 'X');
    const int fd = mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0)
        return {};
    // The owner is set before the mode, since a change of owner can clear the set-user-ID bits. A
    // new file is given its mode explicitly because mkostemp creates it readable by the owner
    // alone.
    if (exists) {
        // The new file keeps the old one's owner (where we may give it) and mode.
        (void)fchown(fd, st.st_uid, st.st_gid);
        (void)fchmod(fd, st.st_mode & 07777);
    } else
        (void)fchmod(fd, 0644);
    // Flushed before the caller renames it, so a crash is less likely to leave the final name on
    // unwritten content.
    bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
    int error = written ? 0 : errno;
    // close can report a late write error; an earlier error is kept, as it is the first cause.
    if (close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        // unlink may change errno, so the saved value is put back after it.
        unlink(tmp.c_str());
        errno = error;
        return {};
    }
    return tmp;
}

bool ReplaceFileAtomically(const std::string& pathIn, std::string_view bytes, std::string* errorText)
{
    auto fail = [&](int error) {
        if (errorText)
            *errorText = SystemErrorText(error);
        return false;
    };
    if (pathIn.empty())
        return fail(ENOENT);
    const std::string path = ReplacedPath(pathIn);
    struct stat st {};
    // A folder is refused before a temporary file is made for it.
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return fail(EISDIR);
    const std::string tmp = WriteTempFileBeside(path, bytes);
    if (tmp.empty())
        return fail(errno);
    // The rename swaps the content in one step: whoever opens the path gets the old file or the
    // complete new one.
    if (rename(tmp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        unlink(tmp.c_str());
        return fail(error);
    }
    return true;
}

namespace {

// Deletes the folder's regular files named like a replacement's temporary
// file of a name that `owner` takes.
template <typename Owner>
void RemoveTempFilesIn(const std::string& folder, const Owner& owner)
{
    auto letterOrDigit = [](char c) {
        return (c >= '0' && c <= '9') || (LowerAscii(c) >= 'a' && LowerAscii(c) <= 'z');
    };
    for (const std::string& name : ReadFolder(folder, nullptr)) {
        if (name.size() <= kTempInfix.size() + kTempUniqueChars)
            continue;
        // For "a.ini.tmp-Ab12Cd", 16 characters long, infix is 16 - 6 - 5 = 5 and owner is asked
        // about "a.ini". The length check above keeps this from going below zero and leaves at
        // least one character for the owner's name.
        const std::size_t infix = name.size() - kTempUniqueChars - kTempInfix.size();
        if (name.compare(infix, kTempInfix.size(), kTempInfix) != 0 ||
            !std::all_of(name.end() - static_cast<std::ptrdiff_t>(kTempUniqueChars), name.end(), letterOrDigit) ||
            !owner(std::string_view(name).substr(0, infix)))
            continue;
        struct stat st {};
        const std::string leftover = folder + name;
        // lstat does not follow links, so a link with such a name stays.
        if (lstat(leftover.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            unlink(leftover.c_str());
    }
}

} // namespace

void RemoveLeftoverTempFiles(const std::string& pathIn)
{
    if (pathIn.empty() || pathIn.back() == '/')
        return;
    // The link is followed here too, since the temporary file was made beside its target.
    const std::string path = ReplacedPath(pathIn);
    const std::size_t slash = path.rfind('/');
    // "/etc/a.ini" splits into "/etc/" and "a.ini"; a bare "a.ini" gives an empty folder, which
    // ReadFolder takes as the current one.
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1);
    RemoveTempFilesIn(folder, [&base](std::string_view name) { return name == base; });
}

void RemoveLeftoverTempFilesIn(const std::string& folderIn, const std::vector<std::string_view>& patterns)
{
    const std::string folder = folderIn.empty() || folderIn.back() == '/' ? folderIn : folderIn + "/";
    RemoveTempFilesIn(folder, [&patterns](std::string_view name) {
        return std::any_of(patterns.begin(), patterns.end(),
                           [name](std::string_view p) { return WildcardMatchNoCase(p, name); });
    });
}

std::string FileErrorText(std::string_view path, std::string_view reason)
{
    std::string text(path);
    text += ": ";
    text += reason;
    return text;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, int* error)
{
    bytes.clear();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = errno;
        return false;
    }
    // A file's size known beforehand makes one allocation of the whole, which
    // the reads fill in place; what lies past that size comes a buffer at a time.
    struct stat st {};
    // Files under /proc report size 0 and so are read through the buffer alone.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    char buffer[65536];
    for (;;) {
        // Once the expected size is filled, reading goes on through the buffer until read returns
        // 0, so a file that has grown is still read to its end.
        const bool inPlace = got < bytes.size();
        ssize_t n = inPlace ? read(fd, bytes.data() + got, bytes.size() - got) : read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (error)
                *error = errno; // EISDIR for a folder
            close(fd);
            bytes.clear();
            return false;
        }
        if (n == 0)
            break;
        if (!inPlace)
            bytes.append(buffer, static_cast<std::size_t>(n));
        got += static_cast<std::size_t>(n);
    }
    // Cuts off the unused tail when the file turned out shorter than fstat said.
    bytes.resize(got);
    close(fd);
    return true;
}

std::string ExecutablePath()
{
    char buffer[PATH_MAX + 1];
    // readlink adds no terminating zero, so the text is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", buffer, PATH_MAX);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

std::string UserConfigDir()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg)
        return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "") + "/.config";
}

std::string RuntimeDir()
{
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    return dir && *dir ? dir : "";
}

std::string SystemErrorText(int error)
{
    char buffer[256];
    // This form of strerror_r returns the text, which need not lie in buffer, so the returned
    // pointer is what counts.
    return strerror_r(error, buffer, sizeof buffer);
}

} // namespace talvoro
