#include "core/PrivateProfile.h"

#include "platform/Files.h"
#include "platform/Text.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace talvoro {

namespace {

struct Line {
    std::string_view text; // without its line end
};

// The file's lines without their line ends, and the line end of its first
// line (CR LF for a file of one line). A line ends at LF, at CRs before a LF
// (one line end), or at a CR alone, so a file of any editor reads whole and
// a rewritten file keeps its lines as they were read.
std::vector<std::string_view> SplitLines(std::string_view bytes, std::string& eol)
{
    std::vector<std::string_view> lines;
    eol = "\r\n";
    bool first = true;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find_first_of("\r\n");
        lines.push_back(bytes.substr(0, end));
        if (end == std::string_view::npos)
            break;
        std::size_t next = bytes.find_first_not_of('\r', end);
        const bool lf = next != std::string_view::npos && bytes[next] == '\n';
        next = lf ? next + 1 : end + 1;
        if (first)
            eol = !lf ? "\r" : next - end == 1 ? "\n" : "\r\n";
        first = false;
        bytes.remove_prefix(next);
    }
    return lines;
}

// The name of a "[section]" line, or nothing for another line.
std::optional<std::string_view> SectionName(std::string_view line)
{
    line = Trim(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    std::size_t close = line.find(']');
    std::string_view name = line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
    return Trim(name);
}

// Splits a "key=value" line; false for a line without '='.
bool SplitKeyLine(std::string_view line, std::string_view& key, std::string_view& value)
{
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return false;
    key = Trim(line.substr(0, eq));
    value = ProfileValueText(line.substr(eq + 1));
    return true;
}

// Index range [begin, end) of the first matching section's body; begin is npos when missing.
void FindSection(const std::vector<std::string_view>& lines, std::string_view section, std::size_t& header,
                 std::size_t& end)
{
    header = std::string::npos;
    end = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto name = SectionName(lines[i]);
        if (!name)
            continue;
        if (header != std::string::npos) {
            end = i;
            return;
        }
        if (EqualNoCase(*name, section))
            header = i;
    }
}

// A file read once and indexed: the body of the first section of each name
// (names in lower case) and, made at its first lookup, the value of the
// first line of each key of a section.
class ParsedFile {
public:
    struct Section {
        std::size_t header = 0;
        std::size_t end = 0;
    };

    explicit ParsedFile(std::string bytes) : m_bytes(std::move(bytes))
    {
        std::string eol;
        m_lines = SplitLines(m_bytes, eol);
        Section* current = nullptr;
        for (std::size_t i = 0; i < m_lines.size(); ++i) {
            const auto name = SectionName(m_lines[i]);
            if (!name)
                continue;
            if (current)
                current->end = i;
            auto [it, added] = m_sections.try_emplace(LowerAscii(*name));
            current = added ? &it->second : nullptr;
            if (current)
                current->header = current->end = i;
        }
        if (current)
            current->end = m_lines.size();
    }

    const Section* FindSection(std::string_view section) const
    {
        const auto it = m_sections.find(LowerAscii(Trim(section)));
        return it == m_sections.end() ? nullptr : &it->second;
    }

    std::optional<std::string> Value(const Section& section, std::string_view key) const
    {
        std::lock_guard lock(m_keysMutex);
        auto [it, added] = m_keys.try_emplace(section.header);
        if (added)
            for (std::size_t i = section.header + 1; i < section.end; ++i) {
                std::string_view k, v;
                if (SplitKeyLine(m_lines[i], k, v))
                    it->second.try_emplace(LowerAscii(k), v);
            }
        const auto value = it->second.find(LowerAscii(Trim(key)));
        if (value == it->second.end())
            return std::nullopt;
        return std::string(value->second);
    }

    const std::vector<std::string_view>& Lines() const { return m_lines; }

private:
    std::string m_bytes;
    std::vector<std::string_view> m_lines;
    std::unordered_map<std::string, Section> m_sections;
    mutable std::mutex m_keysMutex;
    // Per section (by its header line): lower-case key to value.
    mutable std::unordered_map<std::size_t, std::unordered_map<std::string, std::string_view>> m_keys;
};

// What tells a changed file: the same path with the same inode, size and
// time stamps is taken as the same content. File times advance in coarse
// ticks, so a file changed shortly before it was read may change again
// without a new stamp: such a file is not kept (see kSettledNs).
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    bool operator==(const FileStamp& o) const
    {
        return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
               changed.tv_nsec == o.changed.tv_nsec;
    }
};

bool Stamp(const std::string& path, FileStamp& stamp)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    stamp = {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    return true;
}

// The last files read, each kept while its stamp is unchanged, so a run of
// reads parses the file once.
class ParsedFiles {
public:
    std::shared_ptr<const ParsedFile> Get(const std::string& path)
    {
        timespec readAt{};
        ::clock_gettime(CLOCK_REALTIME, &readAt);
        FileStamp before;
        if (Stamp(path, before)) {
            std::lock_guard lock(m_mutex);
            auto it = m_files.find(path);
            if (it != m_files.end() && it->second.stamp == before)
                return it->second.parsed;
        }
        std::string bytes;
        if (path.empty() || !ReadWholeFile(path, bytes))
            return nullptr;
        auto parsed = std::make_shared<const ParsedFile>(std::move(bytes));
        FileStamp after;
        std::lock_guard lock(m_mutex);
        // A file that changed while it was read is not kept.
        if (Stamp(path, after) && after == before && Settled(after.changed, readAt)) {
            if (m_files.size() >= kKept && !m_files.count(path))
                m_files.erase(m_files.begin());
            m_files[path] = {after, parsed};
        } else {
            m_files.erase(path);
        }
        return parsed;
    }

private:
    static constexpr std::size_t kKept = 4;
    // Longer than a tick of the file times.
    static constexpr long kSettledNs = 50'000'000;

    // Whether the change time lies a tick or more before the read began, so
    // that any later change gets a later stamp.
    static bool Settled(const timespec& changed, const timespec& readAt)
    {
        const long long changedNs = changed.tv_sec * 1'000'000'000LL + changed.tv_nsec;
        const long long readNs = readAt.tv_sec * 1'000'000'000LL + readAt.tv_nsec;
        return changedNs + kSettledNs <= readNs;
    }

    struct Entry {
        FileStamp stamp;
        std::shared_ptr<const ParsedFile> parsed;
    };
    std::mutex m_mutex;
    std::map<std::string, Entry> m_files;
};

ParsedFiles& Parsed()
{
    static ParsedFiles files;
    return files;
}

// A file written inside a batch: its content as the batch first read it, its
// content with the batch's writes, and those writes, made again over the file
// when another program changed it meanwhile.
struct PendingWrite {
    std::string section;
    std::string key;
    std::optional<std::string> value;
};

struct PendingFile {
    std::string read;
    std::string text;
    std::vector<PendingWrite> writes;
    std::shared_ptr<const ParsedFile> parsed; // of text, made at the first read
};

// Serialises the process's writes of a file (read, change, rename) and
// guards the batch.
std::mutex g_writeMutex;
int g_batchDepth = 0;
std::map<std::string, PendingFile> g_pending;

// The file as a read sees it: the batch's copy when the batch wrote it.
std::shared_ptr<const ParsedFile> FileToRead(const std::string& path)
{
    {
        std::lock_guard lock(g_writeMutex);
        const auto it = g_pending.find(path);
        if (it != g_pending.end()) {
            if (!it->second.parsed)
                it->second.parsed = std::make_shared<const ParsedFile>(it->second.text);
            return it->second.parsed;
        }
    }
    return Parsed().Get(path);
}

bool Writable(std::string_view name)
{
    return !name.empty() && name.find_first_of("\r\n=]") == std::string_view::npos &&
           Trim(name).size() == name.size();
}

} // namespace

std::string_view ProfileValueText(std::string_view text)
{
    text = Trim(text);
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
        text = text.substr(1, text.size() - 2);
    return text;
}

std::optional<std::string> ReadProfileValue(const std::string& path, std::string_view section,
                                            std::string_view key)
{
    const auto parsed = FileToRead(path);
    const auto* found = parsed ? parsed->FindSection(section) : nullptr;
    return found ? parsed->Value(*found, key) : std::nullopt;
}

std::vector<std::pair<std::string, std::string>> ReadProfileSection(const std::string& path,
                                                                    std::string_view section)
{
    std::vector<std::pair<std::string, std::string>> values;
    const auto parsed = FileToRead(path);
    const auto* found = parsed ? parsed->FindSection(section) : nullptr;
    for (std::size_t i = found ? found->header + 1 : 0; found && i < found->end; ++i) {
        std::string_view k, v;
        if (SplitKeyLine(parsed->Lines()[i], k, v) && !k.empty())
            values.emplace_back(std::string(k), std::string(v));
    }
    return values;
}

namespace {

std::mutex g_failureMutex;
ProfileWriteFailure g_failureHook;
std::set<std::string> g_failedFiles; // told, and not written since

// A read-only file is not written, whoever runs the program: its mode
// must grant writing to someone, and access must grant it to us.
bool ReadOnlyFile(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(path.c_str(), W_OK) != 0;
}

void NoteWriteResult(const std::string& path, const std::optional<std::string>& failure)
{
    ProfileWriteFailure hook;
    {
        std::lock_guard lock(g_failureMutex);
        if (!failure) {
            g_failedFiles.erase(path);
            return;
        }
        if (!g_failedFiles.insert(path).second)
            return;
        hook = g_failureHook;
    }
    if (hook)
        hook(path, *failure);
}

// The new file, or nothing when it stays as it is (byte for byte).
std::optional<std::string> NewFileText(std::string_view bytes, std::string_view section, std::string_view key,
                                       const std::optional<std::string_view>& value)
{
    std::string eol;
    auto lines = SplitLines(bytes, eol);

    std::string newLine;
    if (value) {
        std::string text(*value);
        std::replace(text.begin(), text.end(), '\r', ' ');
        std::replace(text.begin(), text.end(), '\n', ' ');
        newLine = std::string(key) + "=" + text;
    }

    std::size_t header, end;
    FindSection(lines, section, header, end);
    std::vector<std::string_view> out;
    std::string sectionLine;
    if (header == std::string::npos) {
        if (!value)
            return std::nullopt;
        out = lines;
        sectionLine = "[" + std::string(section) + "]";
        out.push_back(sectionLine);
        out.push_back(newLine);
    } else {
        std::size_t keyLine = std::string::npos;
        for (std::size_t i = header + 1; i < end && keyLine == std::string::npos; ++i) {
            std::string_view k, v;
            if (SplitKeyLine(lines[i], k, v) && EqualNoCase(k, key))
                keyLine = i;
        }
        if (keyLine == std::string::npos && !value)
            return std::nullopt;
        std::size_t insertAt = end;
        while (insertAt > header + 1 && Trim(lines[insertAt - 1]).empty())
            --insertAt;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i == keyLine) {
                if (value)
                    out.push_back(newLine);
                continue;
            }
            if (keyLine == std::string::npos && i == insertAt)
                out.push_back(newLine);
            out.push_back(lines[i]);
        }
        if (keyLine == std::string::npos && insertAt == lines.size())
            out.push_back(newLine);
    }

    std::string text;
    for (auto line : out) {
        text += line;
        text += eol;
    }
    if (text == bytes)
        return std::nullopt;
    return text;
}

// Writes the new content, or says why it could not be written.
std::optional<std::string> ReplaceSettingsFile(const std::string& path, const std::string& text)
{
    if (ReadOnlyFile(path))
        return SystemErrorText(EACCES);
    std::string reason;
    if (!ReplaceFileAtomically(path, text, &reason))
        return reason;
    return std::nullopt;
}

// What a write did: whether the file was written or failed (and so is told
// to NoteWriteResult), and why it failed.
struct WriteOutcome {
    bool told = false;
    std::optional<std::string> failure;
};

WriteOutcome Failed(std::string reason)
{
    return {true, std::move(reason)};
}

// The file's content, empty when it does not exist; nothing (and the reason)
// when it cannot be read.
std::optional<std::string> ReadForWrite(const std::string& path, std::string& reason)
{
    std::string bytes;
    int error = 0;
    if (!ReadWholeFile(path, bytes, &error) && error != ENOENT) {
        reason = SystemErrorText(error);
        return std::nullopt;
    }
    return bytes;
}

WriteOutcome WriteNow(const std::string& path, std::string_view section, std::string_view key,
                      const std::optional<std::string_view>& value)
{
    std::string reason;
    const auto bytes = ReadForWrite(path, reason);
    if (!bytes)
        return Failed(reason);
    const auto text = NewFileText(*bytes, section, key, value);
    if (!text)
        return {};
    return {true, ReplaceSettingsFile(path, *text)};
}

// Changes the batch's copy of the file, which is written when the batch ends.
// Every write is kept, those that changed nothing too: made again over a file
// another program changed meanwhile, they may.
WriteOutcome WriteInBatch(const std::string& path, std::string_view section, std::string_view key,
                          const std::optional<std::string_view>& value)
{
    auto it = g_pending.find(path);
    if (it == g_pending.end()) {
        std::string reason;
        auto read = ReadForWrite(path, reason);
        if (!read)
            return Failed(reason);
        std::string text = *read;
        it = g_pending.emplace(path, PendingFile{std::move(*read), std::move(text), {}, nullptr}).first;
    }
    PendingFile& file = it->second;
    auto text = NewFileText(file.text, section, key, value);
    if (text && ReadOnlyFile(path))
        return Failed(SystemErrorText(EACCES));
    file.writes.push_back({std::string(section), std::string(key),
                           value ? std::optional<std::string>(*value) : std::nullopt});
    if (text) {
        file.text = std::move(*text);
        file.parsed.reset();
    }
    return {};
}

// Writes a batch's file once: the batch's writes over the file as it is now.
WriteOutcome WriteBatchFile(const std::string& path, PendingFile& file)
{
    std::string reason;
    const auto bytes = ReadForWrite(path, reason);
    if (!bytes)
        return Failed(reason);
    if (*bytes != file.read) {
        file.text = *bytes;
        for (const PendingWrite& w : file.writes)
            if (auto text = NewFileText(file.text, w.section, w.key, w.value))
                file.text = std::move(*text);
    }
    if (file.text == *bytes)
        return {};
    return {true, ReplaceSettingsFile(path, file.text)};
}

} // namespace

SettingsBatch::SettingsBatch()
{
    std::lock_guard lock(g_writeMutex);
    ++g_batchDepth;
}

SettingsBatch::~SettingsBatch()
{
    std::vector<std::pair<std::string, WriteOutcome>> written;
    {
        std::lock_guard lock(g_writeMutex);
        if (--g_batchDepth > 0)
            return;
        for (auto& [path, file] : g_pending)
            written.emplace_back(path, WriteBatchFile(path, file));
        g_pending.clear();
    }
    for (const auto& [path, outcome] : written)
        if (outcome.told)
            NoteWriteResult(path, outcome.failure);
}

void SetProfileWriteFailureHook(ProfileWriteFailure hook)
{
    std::lock_guard lock(g_failureMutex);
    g_failureHook = std::move(hook);
    g_failedFiles.clear();
}

bool WriteProfileValue(const std::string& path, std::string_view section, std::string_view key,
                       const std::optional<std::string_view>& value)
{
    if (path.empty() || !Writable(section) || !Writable(key))
        return false;
    WriteOutcome outcome;
    {
        std::lock_guard lock(g_writeMutex);
        outcome = g_batchDepth > 0 ? WriteInBatch(path, section, key, value) : WriteNow(path, section, key, value);
    }
    if (outcome.told)
        NoteWriteResult(path, outcome.failure);
    return !outcome.failure;
}

} // namespace talvoro
