#include "core/PrivateProfile.h"

#include "platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace talvoro {

namespace {

struct Line {
    std::string_view text; // without its line end
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// The file's lines (one CR before each LF dropped) and its line end.
std::vector<std::string_view> SplitLines(std::string_view bytes, std::string& eol)
{
    std::vector<std::string_view> lines;
    eol = "\r\n";
    bool first = true;
    while (!bytes.empty()) {
        std::size_t lf = bytes.find('\n');
        std::string_view line = bytes.substr(0, lf);
        bool hadLf = lf != std::string_view::npos;
        if (hadLf && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        else if (hadLf && first)
            eol = "\n";
        if (hadLf)
            first = false;
        lines.push_back(line);
        bytes = hadLf ? bytes.substr(lf + 1) : std::string_view();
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
    value = Trim(line.substr(eq + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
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

bool Writable(std::string_view name)
{
    return !name.empty() && name.find_first_of("\r\n=]") == std::string_view::npos &&
           Trim(name).size() == name.size();
}

} // namespace

std::optional<std::string> ReadProfileValue(const std::string& path, std::string_view section,
                                            std::string_view key)
{
    std::string bytes;
    if (path.empty() || !ReadWholeFile(path, bytes))
        return std::nullopt;
    std::string eol;
    auto lines = SplitLines(bytes, eol);
    std::size_t header, end;
    FindSection(lines, Trim(section), header, end);
    if (header == std::string::npos)
        return std::nullopt;
    for (std::size_t i = header + 1; i < end; ++i) {
        std::string_view k, v;
        if (SplitKeyLine(lines[i], k, v) && EqualNoCase(k, Trim(key)))
            return std::string(v);
    }
    return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> ReadProfileSection(const std::string& path,
                                                                    std::string_view section)
{
    std::vector<std::pair<std::string, std::string>> values;
    std::string bytes;
    if (path.empty() || !ReadWholeFile(path, bytes))
        return values;
    std::string eol;
    auto lines = SplitLines(bytes, eol);
    std::size_t header, end;
    FindSection(lines, Trim(section), header, end);
    if (header == std::string::npos)
        return values;
    for (std::size_t i = header + 1; i < end; ++i) {
        std::string_view k, v;
        if (SplitKeyLine(lines[i], k, v) && !k.empty())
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

// The new file, or nothing when it stays as it is.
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
    return text;
}

} // namespace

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
    std::string bytes;
    int error = 0;
    if (!ReadWholeFile(path, bytes, &error) && error != ENOENT) {
        NoteWriteResult(path, SystemErrorText(error));
        return false;
    }
    const std::optional<std::string> text = NewFileText(bytes, section, key, value);
    if (!text)
        return true;
    std::optional<std::string> failure;
    std::string reason;
    if (ReadOnlyFile(path))
        failure = SystemErrorText(EACCES);
    else if (!ReplaceFileAtomically(path, *text, &reason))
        failure = reason;
    NoteWriteResult(path, failure);
    return !failure;
}

} // namespace talvoro
