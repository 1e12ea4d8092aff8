/*
 * Reads, edits and rewrites a text list of programs, and starts the programs it names.
 * ReadStartupFile puts the capped bytes through the data-file check and splits them into entries
 * and kept lines; LaunchStartupPrograms hands the entries straight to StartStartupProgram, while
 * CStartupList holds them for editing. ReadList has to come before WriteList, since m_kept and
 * m_fileCheck from the read decide what is written back and whether writing is allowed.
 * AppendStartupEntry adds its line to the file directly, so an open working copy does not see it.
 */
#include "integration/StartupList.h"

#include "core/LanguageTable.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/Prompter.h"
#include "platform/Text.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace talvoro {

namespace {

constexpr std::string_view kFieldSeparator = "\"=";
// The separator and the opening quote of the next field.
constexpr std::size_t kSeparatorSkip = 3;
constexpr std::string_view kLineEnd = "\r\n";

// The file's bytes up to the cap; reading stops at the last whole line before it.
bool ReadCapped(const std::string& path, std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bytes.clear();
    char buffer[65536];
    bool ok = true;
    // The test lets one read go past the cap, so a file of exactly the cap is kept whole and a
    // longer one is known by its size.
    while (bytes.size() <= kMaxStartupFileBytes) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    if (bytes.size() > kMaxStartupFileBytes) {
        bytes.resize(kMaxStartupFileBytes);
        const std::size_t lastEnd = bytes.find_last_of("\r\n");
        // A line cut in the middle could still parse as a wrong entry, so what follows the last
        // line end goes; with no line end nothing is left.
        bytes.resize(lastEnd == std::string::npos ? 0 : lastEnd + 1);
    }
    return ok || !bytes.empty();
}

std::string FolderOf(const std::string& program)
{
    const auto slash = program.rfind('/');
    return slash == std::string::npos ? std::string() : program.substr(0, slash + 1);
}

} // namespace

std::string StartupFilePath(const std::string& folder)
{
    return PathNoCase(folder, kStartupFileName);
}

// The outer quotes go first, then the fields are cut at the separators. "Log"="/bin/log"="-v"
// becomes Log"="/bin/log"="-v: the first separator is at 3, so rest starts at 3 + 3 = 6; in rest
// the second is at 8 and the arguments start at 8 + 3 = 11. Further separators stay in the
// arguments.
std::optional<StartupEntry> ParseStartupLine(std::string_view line)
{
    std::size_t end = 0;
    line = NextDataFileLine(line, end);
    if (line.empty() || line.front() != '"' || line.back() != '"')
        return std::nullopt;
    line = line.size() >= 2 ? line.substr(1, line.size() - 2) : std::string_view();
    const auto first = line.find(kFieldSeparator);
    if (first == std::string_view::npos || first == 0)
        return std::nullopt;
    StartupEntry entry;
    entry.description = line.substr(0, first);
    // substr throws when its start lies past the end, so the start is clamped: for the line "a"="
    // the inner text is a"= with 3 characters, and 1 + 3 = 4 would be too far.
    const std::string_view rest = line.substr(std::min(line.size(), first + kSeparatorSkip));
    const auto second = rest.find(kFieldSeparator);
    if (second == std::string_view::npos)
        return std::nullopt;
    entry.program = rest.substr(0, second);
    entry.arguments = rest.substr(std::min(rest.size(), second + kSeparatorSkip));
    return entry;
}

std::string FormatStartupLine(const StartupEntry& entry)
{
    return "\"" + entry.description + "\"=\"" + entry.program + "\"=\"" + entry.arguments + "\"" +
           std::string(kLineEnd);
}

std::vector<StartupEntry> ReadStartupFile(const std::string& path, DataFileCheck* check,
                                          std::vector<std::string>* kept)
{
    std::vector<StartupEntry> entries;
    std::string bytes;
    if (!ReadCapped(path, bytes))
        return entries;
    if (check)
        *check = CheckDataFile(path, bytes, kQuotedDataFile);
    else
        TakeDataFile(bytes, kQuotedDataFile);
    for (std::size_t at = 0; at < bytes.size();) {
        const std::string_view line = NextDataFileLine(bytes, at);
        if (auto entry = ParseStartupLine(line))
            entries.push_back(std::move(*entry));
        else if (kept && !line.empty())
            kept->emplace_back(line);
    }
    return entries;
}

bool StartStartupProgram(const StartupEntry& entry)
{
    if (entry.program.empty())
        return false;
    // For /opt/log/run the folder is /opt/log/, which serves as current folder and as argv[0]; the
    // program to run is passed separately.
    const std::string folder = FolderOf(entry.program);
    std::vector<std::string> argv{folder.empty() ? entry.program : folder};
    for (auto& arg : SplitCommandLine(entry.arguments))
        argv.push_back(std::move(arg));
    return StartDetached(entry.program, argv, folder);
}

void LaunchStartupPrograms(const std::string& dataFolder)
{
    for (const auto& entry : ReadStartupFile(StartupFilePath(dataFolder)))
        StartStartupProgram(entry);
}

bool AppendStartupEntry(const std::string& path, const StartupEntry& entry, std::string& error,
                        DataFileCheck* check)
{
    // Never add to a file that is not a start-up list.
    DataFileCheck checked;
    if (std::string bytes; ReadWholeFile(path, bytes))
        checked = CheckDataFile(path, bytes, kQuotedDataFile);
    if (check)
        *check = checked;
    if (checked.RefuseSave()) {
        error = FileErrorText(path, checked.error);
        return false;
    }
    const int fd = OpenDataFileToAppend(path, kLineEnd, true);
    if (fd < 0) {
        error = SystemErrorText(errno);
        return false;
    }
    const bool ok = WriteAll(fd, FormatStartupLine(entry));
    // close can overwrite errno, so the write's error is saved first. A failing close counts as a
    // failed save, because some write errors show only there.
    const int writeError = errno;
    if (::close(fd) != 0 || !ok) {
        error = SystemErrorText(ok ? errno : writeError);
        return false;
    }
    return true;
}

// The editor ------------------------------------------------------------------

CStartupList::CStartupList(std::string dataFolder, const CLanguageTable& language)
    : m_strFolder(std::move(dataFolder)), m_language(language)
{
}

void CStartupList::ReadList()
{
    const std::string path = StartupFilePath(m_strFolder);
    // ReadStartupFile leaves the check untouched when the file cannot be read, and only adds to
    // kept, so the leftovers of an earlier read have to go first.
    m_fileCheck = {};
    m_kept.clear();
    m_entries = ReadStartupFile(path, &m_fileCheck, &m_kept);
    if (Prompter* prompter = m_language.GetPrompter())
        if (const std::string text = m_fileCheck.Message(path, m_language); !text.empty())
            prompter->messageBox(text, MB_OK | MB_ICONSTOP, 0);
    for (auto& entry : m_entries)
        if (entry.arguments.empty())
            entry.arguments = " ";
    m_nSelected = m_entries.empty() ? -1 : 0;
}

bool CStartupList::WriteList()
{
    std::string bytes;
    for (const auto& entry : m_entries)
        if (!entry.description.empty())
            bytes += FormatStartupLine(entry);
    for (const std::string& line : m_kept)
        bytes += line + std::string(kLineEnd);
    const std::string path = StartupFilePath(m_strFolder);
    Prompter* prompter = m_language.GetPrompter();
    // The read's error is the starting value, so when the save is refused the message tells what
    // the read found.
    DataFileSave save{false, {}, m_fileCheck.error};
    if (!m_fileCheck.RefuseSave())
        save = SaveDataFile(path, bytes, kQuotedDataFile);
    if (save.saved) {
        // The kept lines now stand in a file of their own; holding on to them would hand them to
        // the next save again.
        if (!save.strayAs.empty())
            m_kept.clear();
        if (const std::string text = save.Message(path, m_language); prompter && !text.empty())
            prompter->messageBox(text, MB_OK | MB_ICONINFORMATION, 0);
        return true;
    }
    if (prompter)
        prompter->messageBox(m_language.FormatId(1309, FileErrorText(path, save.error)), MB_OK | MB_ICONSTOP, 0);
    return false;
}

StartupEntry CStartupList::Selected() const
{
    return m_nSelected >= 0 && m_nSelected < static_cast<int>(m_entries.size())
               ? m_entries[static_cast<std::size_t>(m_nSelected)]
               : StartupEntry{};
}

std::vector<std::string> CStartupList::Descriptions() const
{
    std::vector<std::string> out;
    for (const auto& entry : m_entries)
        out.push_back(entry.description);
    return out;
}

void CStartupList::SetCurSel(int index)
{
    m_nSelected = index >= 0 && index < static_cast<int>(m_entries.size()) ? index : -1;
}

// Position 0 is looked at last: with 3 entries the order is 1, 2, 0, and with one entry 1 % 1 = 0.
// An empty list skips the loop, so there is no remainder by zero.
int CStartupList::FindPrefix(std::string_view prefix) const
{
    const int count = static_cast<int>(m_entries.size());
    for (int step = 1; step <= count; ++step) {
        const int i = step % count;
        if (StartsWithNoCase(m_entries[static_cast<std::size_t>(i)].description, prefix))
            return i;
    }
    return -1;
}

// The selection is left as it was and may now point past the end, so both callers set m_nSelected
// afterwards.
void CStartupList::RemovePrefix(std::string_view prefix)
{
    std::erase_if(m_entries, [prefix](const StartupEntry& e) { return StartsWithNoCase(e.description, prefix); });
}

bool CStartupList::SaveEntry(const StartupEntry& edited)
{
    if (edited.description.empty()) {
        m_language.MessageBoxId(1340);
        return false;
    }
    // The removal comes before the append, since the new entry matches its own prefix and would go
    // too. Saving Log also removes Logger.
    RemovePrefix(edited.description);
    m_entries.push_back(edited);
    m_nSelected = static_cast<int>(m_entries.size()) - 1;
    return true;
}

bool CStartupList::DeleteEntry(const std::string& description)
{
    Prompter* prompter = m_language.GetPrompter();
    if (!prompter ||
        prompter->messageBox(m_language.FormatId(1310, description), MB_YESNO | MB_ICONQUESTION, 0) == IDNO)
        return false;
    // The position has to be noted before the removal. With A, B1, B2, C and the prefix B it is 1,
    // where C then stands. Without a match, -1 passes through min and nothing is selected.
    const int noted = FindPrefix(description);
    RemovePrefix(description);
    if (!m_entries.empty())
        m_nSelected = std::min(noted, static_cast<int>(m_entries.size()) - 1);
    else
        m_nSelected = -1;
    return true;
}

bool CStartupList::ConfirmCancel() const
{
    return m_language.MessageBoxId(1107, MB_YESNO | MB_ICONQUESTION) != IDNO;
}

} // namespace talvoro
