/*
 * Turns two-line text files in one folder into launcher entries and carries out the manager's
 * commands on those files. A listing of the folder feeds a size-limited read and a split into
 * lines; the launcher keys and the manager's list both come from that path, the keys under
 * stricter conditions. The manager's entries are a memory copy of the folder, so a successful save
 * or delete loads them again. LoadList has to run before Save, because an empty list finds no
 * existing entry and a file would then be replaced without a question.
 */
#include "integration/PlugInFile.h"

#include "core/LanguageTable.h"
#include "integration/StartupList.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/Prompter.h"
#include "platform/Text.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace talvoro {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Cuts at the last dot, so "a.b.qel" gives "a.b"; a name without a dot comes back whole.
std::string BaseName(const std::string& fileName)
{
    const auto dot = fileName.rfind('.');
    return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

// A regular file opened for reading, or -1.
int OpenRegularFile(const std::string& path)
{
    // O_NONBLOCK matters before the type is known: opening a named pipe that has no writer would
    // otherwise hang here.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat st {};
    // The type is taken from the open descriptor, not from the path, so it belongs to the very
    // file that will be read. A directory also opens read-only and is turned away here.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        return fd;
    ::close(fd);
    return -1;
}

// The first bytes of a regular file; false when it cannot be opened or read.
bool ReadHead(const std::string& path, std::string& bytes)
{
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return false;
    bool ok = true;
    // The buffer starts at the full limit and is cut to the bytes received below. A longer file is
    // no error: its first 65536 bytes are used.
    bytes.assign(kMaxPlugInFileBytes, '\0');
    std::size_t have = 0;
    while (ok && have < bytes.size()) {
        // One read may deliver less than asked, so each pass continues behind the bytes already
        // held, and an interrupted call is simply repeated.
        const ssize_t got = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            // Zero means the end of the file and counts as success; a negative result is a real
            // read error.
            ok = got == 0;
            break;
        }
        have += static_cast<std::size_t>(got);
    }
    ::close(fd);
    bytes.resize(have);
    return ok;
}

// The next line from pos, without its end; false when there is none.
bool NextLine(const std::string& bytes, std::size_t& pos, std::string& line)
{
    if (pos >= bytes.size())
        return false;
    line = NextDataFileLine(bytes, pos);
    return true;
}

} // namespace

std::string PlugInFolder(const std::string& dataFolder)
{
    return PathNoCase(dataFolder, kPlugInFolderName) + "/";
}

std::vector<std::string> ListPlugInFiles(const std::string& folder)
{
    return FindFilesNoCase(folder, kPlugInPattern);
}

bool ReadPlugInFile(const std::string& path, PlugInDescription& plugIn)
{
    std::string bytes;
    // On failure plugIn keeps its former contents. The name is not set here in either case;
    // callers derive it from the file name.
    if (!ReadHead(path, bytes))
        return false;
    plugIn.description.clear();
    plugIn.program.clear();
    std::size_t pos = 0;
    plugIn.lines = 0;
    // The second line is looked for only after a first one was found. An empty file gives 0, and
    // one that ends after its description gives 1 with an empty program.
    if (NextLine(bytes, pos, plugIn.description))
        plugIn.lines = NextLine(bytes, pos, plugIn.program) ? 2 : 1;
    return true;
}

std::string FormatPlugInFile(const std::string& description, const std::string& program)
{
    return description + std::string(kLineEnd) + program + std::string(kLineEnd);
}

bool IsReadableProgram(const std::string& path)
{
    if (path.empty())
        return false;
    const int fd = OpenRegularFile(path);
    if (fd >= 0)
        ::close(fd);
    return fd >= 0;
}

bool IsValidPlugInName(const std::string& name)
{
    if (name.empty() || name.front() == '.')
        return false;
    // The cast keeps bytes from 0x80 up acceptable: where char is signed they would be negative,
    // fall below 0x20 and shut out UTF-8 names.
    for (const char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    return true;
}

std::vector<PlugInDescription> LoadPlugInKeys(const std::string& dataFolder)
{
    std::vector<PlugInDescription> keys;
    const std::string folder = PlugInFolder(dataFolder);
    for (const auto& file : ListPlugInFiles(folder)) {
        PlugInDescription plugIn;
        // A file that fails here uses up no key, so a ninth file can still become a key when an
        // earlier one is unusable.
        if (!ReadPlugInFile(folder + file, plugIn) || plugIn.lines < 2 || !IsReadableProgram(plugIn.program))
            continue;
        plugIn.name = BaseName(file);
        keys.push_back(std::move(plugIn));
        if (keys.size() == kPlugInKeyCount)
            break;
    }
    return keys;
}

bool LaunchPlugIn(const std::string& program)
{
    return !program.empty() && StartDetached(program, {program});
}

// The manager ---------------------------------------------------------------------

CPlugInManager::CPlugInManager(std::string dataFolder, const CLanguageTable& language)
    : m_strDataFolder(std::move(dataFolder)), m_strFolder(PlugInFolder(m_strDataFolder)), m_language(language)
{
}

void CPlugInManager::LoadList()
{
    m_entries.clear();
    for (const auto& file : ListPlugInFiles(m_strFolder)) {
        PlugInDescription plugIn;
        // Only unreadable files are left out. Entries with a missing line or an unusable program
        // stay listed, so they can still be replaced or deleted.
        if (!ReadPlugInFile(m_strFolder + file, plugIn))
            continue;
        plugIn.name = BaseName(file);
        m_entries.push_back(std::move(plugIn));
    }
}

std::vector<std::string> CPlugInManager::Names() const
{
    std::vector<std::string> names;
    for (const auto& e : m_entries)
        names.push_back(e.name);
    return names;
}

int CPlugInManager::FindEntry(const std::string& name) const
{
    // Where two file names differ only in case, the first in listing order wins.
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (EqualNoCase(m_entries[i].name, name))
            return static_cast<int>(i);
    return -1;
}

std::string CPlugInManager::FileOf(const std::string& name) const
{
    const int found = FindEntry(name);
    // The stored spelling goes before the typed one, so "logger" leads to an existing "Logger.qel"
    // and does not create a second file beside it.
    const std::string& base = found >= 0 ? m_entries[static_cast<std::size_t>(found)].name : name;
    return PathNoCase(m_strFolder, base + kPlugInExtension);
}

void CPlugInManager::ShowError(const std::string& text) const
{
    // Without a prompter the message is dropped; callers still learn of the failure from the
    // return value.
    if (Prompter* prompter = m_language.GetPrompter())
        prompter->messageBox(text, MB_OK | MB_ICONSTOP, 0);
}

CPlugInManager::SaveResult CPlugInManager::Save(const std::string& name, const std::string& description,
                                                const std::string& program)
{
    // The program is tested before the name, so BadProgram is the result when both are bad.
    if (!IsReadableProgram(program)) {
        ShowError(m_language.FormatId(171, program));
        return SaveResult::BadProgram;
    }
    if (!IsValidPlugInName(name)) {
        ShowError(m_language.FormatId(9800, name));
        return SaveResult::BadName;
    }
    if (const int found = FindEntry(name); found >= 0) {
        // This reference points into m_entries and must not outlive the block, since LoadList
        // below empties the vector.
        const auto& entry = m_entries[static_cast<std::size_t>(found)];
        if (entry.description == description && EqualNoCase(entry.program, program))
            return SaveResult::Unchanged;
        Prompter* prompter = m_language.GetPrompter();
        // No prompter counts as No, so a known entry is never replaced unasked.
        if (!prompter ||
            prompter->messageBox(m_language.FormatId(169, name), MB_YESNO | MB_ICONQUESTION, 0) != IDYES)
            return SaveResult::Declined;
    }
    // The old file stays whole until the new one takes its place.
    std::string error;
    struct stat st {};
    // The folder is not created here. Testing it first gives a missing folder or a plain file in
    // its place its own system error text.
    if (::stat(m_strFolder.c_str(), &st) != 0) {
        error = SystemErrorText(errno);
    } else if (!S_ISDIR(st.st_mode)) {
        error = SystemErrorText(ENOTDIR);
    } else if (ReplaceFileAtomically(FileOf(name), FormatPlugInFile(description, program), &error)) {
        LoadList();
        return SaveResult::Saved;
    }
    // Each of the three failing branches leads here with its reason in error.
    ShowError(m_language.FormatId(170, error, name));
    return SaveResult::WriteFailed;
}

bool CPlugInManager::Delete(const std::string& name)
{
    Prompter* prompter = m_language.GetPrompter();
    if (!prompter || prompter->messageBox(m_language.FormatId(165, name), MB_YESNO | MB_ICONQUESTION, 0) != IDYES)
        return false;
    // FileOf joins the name to the folder, so a name such as "../x" would reach a file outside it;
    // the check must stay ahead of unlink.
    if (!IsValidPlugInName(name)) {
        ShowError(m_language.FormatId(9800, name));
        return false;
    }
    if (::unlink(FileOf(name).c_str()) != 0) {
        ShowError(m_language.Translate(SystemErrorText(errno)));
        return false;
    }
    LoadList();
    return true;
}

bool CPlugInManager::CopyToStartup(const std::string& name, const std::string& program)
{
    std::string error;
    DataFileCheck check;
    const std::string path = StartupFilePath(m_strDataFolder);
    const bool appended = AppendStartupEntry(path, {name, program, ""}, error, &check);
    if (check.unreadable)
        ShowError(check.Message(path, m_language));
    if (!appended) {
        // An unreadable list has already been reported above, so this avoids a second message for
        // the same cause.
        if (!check.unreadable)
            ShowError(m_language.Translate(error));
        return false;
    }
    if (Prompter* prompter = m_language.GetPrompter())
        prompter->messageBox(m_language.FormatId(172, name), MB_OK | MB_ICONINFORMATION, 0);
    return true;
}

} // namespace talvoro
