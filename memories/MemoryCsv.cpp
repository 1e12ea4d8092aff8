/*
 * Turns memory records into separator-delimited text and merges such text back into a list of
 * records. Export sends each cell through ExportedCell; import takes lines from CsvDataLines, cuts
 * them with CsvExtractField and converts the fields with ImportedCell. Apart from CheckCsvStart,
 * which probes the disk, the functions work on bytes in memory and keep no state between calls.
 * The transfers do not test their separators, so CsvSeparatorsValid has to have accepted them
 * first.
 */
#include "memories/MemoryCsv.h"

#include "core/TildeLine.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>

namespace talvoro {

namespace {

constexpr std::string_view kCsvExtension = ".csv";

std::string TildeToBlank(std::string text)
{
    std::replace(text.begin(), text.end(), '~', ' ');
    return text;
}

// A field of a file as the cell takes it.
std::string ImportedCell(int column, const std::string& field, char decimalSep)
{
    // Number columns skip the '~' replacement because their text is rebuilt from the parsed value.
    if (IsMemoryNumberColumn(column)) {
        // A number with more digits than the editor holds is no value, as a field without digits.
        const std::uint64_t value = ReadFrequencyText(CsvStripSeparators(field));
        return FrequencyText(value <= kMaxMemoryNumber ? value : 0);
    }
    // The cell holds a comma whatever the file uses: with '.' as decimal separator, "88.5" is
    // stored as "88,5".
    if (column == kMemToneValue)
        return CsvReplaceChar(TildeToBlank(field), std::string_view(&decimalSep, 1), ",");
    return TildeToBlank(field);
}

std::string ExportedCell(int column, const std::string& cell, char decimalSep)
{
    // Stripping both marks ("14.250.000" goes out as "14250000") keeps the number in one field
    // even when the field separator is '.' or ','.
    if (IsMemoryNumberColumn(column))
        return CsvStripSeparators(cell);
    if (column == kMemToneValue)
        return CsvReplaceChar(cell, ",", std::string_view(&decimalSep, 1));
    return cell;
}

} // namespace

std::string CsvExtractField(std::string_view line, std::size_t start, char separator)
{
    if (start >= line.size())
        return {};
    const std::size_t end = line.find(separator, start);
    return end == std::string_view::npos ? std::string() : std::string(line.substr(start, end - start));
}

std::string CsvStripSeparators(std::string_view text)
{
    std::string out;
    for (char c : text)
        if (c != '.' && c != ',')
            out += c;
    return out;
}

std::string CsvReplaceChar(std::string_view text, std::string_view from, std::string_view to)
{
    std::string out(text);
    // The emptiness tests come first because an empty view has no byte [0] to compare.
    if (from.empty() || to.empty() || from[0] == to[0])
        return out;
    std::replace(out.begin(), out.end(), from[0], to[0]);
    return out;
}

bool CsvSeparatorsValid(std::string_view fieldSep, std::string_view decimalSep)
{
    auto usable = [](std::string_view sep) {
        return sep.size() == 1 && sep[0] != '\n' && sep[0] != '\r' && !(sep[0] >= '0' && sep[0] <= '9');
    };
    // Both size tests run before sep[0] is read here, so an empty separator ends the check early.
    return usable(fieldSep) && usable(decimalSep) && LowerAscii(fieldSep[0]) != LowerAscii(decimalSep[0]);
}

std::string NormalizeCsvPath(std::string_view path)
{
    if (path.size() <= 1)
        return std::string(path);
    const std::size_t slash = path.find_last_of('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t dot = path.find_last_of('.');
    // In "/data.d/list" the last '.' is at 5 but the name starts at 8, so the whole path is kept
    // and becomes "/data.d/list.csv"; "/tmp/a.txt" becomes "/tmp/a.csv".
    const bool dotInName = dot != std::string_view::npos && dot >= nameStart;
    return std::string(path.substr(0, dotInName ? dot : path.size())) + std::string(kCsvExtension);
}

std::string CsvFileInFolder(const std::string& path, const std::string& folder)
{
    if (path.empty() || path.front() == '/' || folder.empty())
        return path;
    return folder + (folder.back() == '/' ? "" : "/") + path;
}

unsigned CheckCsvStart(bool import, std::string_view fieldSep, std::string_view decimalSep, const std::string& path,
                       std::string* errorText, const std::string& folder)
{
    if (!CsvSeparatorsValid(fieldSep, decimalSep))
        return kStrCsvSameSeparators;
    // The length is that of the path as given, before the folder is put in front: "abc.csv" (7) is
    // refused, "abcd.csv" (8) passes.
    if (path.size() < kCsvMinPathLength)
        return kStrCsvPathNotValid;
    // Opening read-only neither creates nor truncates anything, so an export's target is untouched
    // until the operator has agreed to overwrite it.
    const int fd = ::open(CsvFileInFolder(path, folder).c_str(), O_RDONLY | O_CLOEXEC);
    int error = fd < 0 ? errno : 0;
    struct stat st {};
    if (fd >= 0) {
        // A folder opens for reading without an error, so only its type shows that it cannot serve
        // as the file.
        if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))
            error = EISDIR;
        ::close(fd);
    }
    // A missing file stops an import but is the plain case for an export, which then needs no
    // question.
    if (error == ENOENT)
        return import ? kStrCsvFileMissing : 0;
    if (error != 0) {
        if (errorText)
            *errorText = SystemErrorText(error);
        return import ? kStrCsvImportFailed : kStrCsvExportFailed;
    }
    return import ? 0 : kStrCsvOverwrite;
}

std::string ExportMemoriesCsv(const std::array<std::string, kMemoryColumns>& headings,
                              const std::vector<MemoryRecord>& records, char fieldSep, char decimalSep)
{
    std::string bytes;
    for (const std::string& heading : headings)
        bytes += heading + fieldSep;
    bytes += '\n';
    for (const MemoryRecord& record : records) {
        for (int column = 0; column < kMemoryColumns; ++column)
            bytes += ExportedCell(column, record[std::size_t(column)], decimalSep) + fieldSep;
        bytes += '\n';
    }
    return bytes;
}

std::vector<std::string> CsvDataLines(std::string_view bytes, char fieldSep)
{
    std::vector<std::string> lines;
    const std::vector<std::string_view> all = DataFileLines(bytes);
    // Counting from 1 drops the heading; a file with nothing but a heading gives no data lines.
    for (std::size_t i = 1; i < all.size(); ++i) {
        if (all[i].empty())
            continue;
        std::string line(all[i]);
        // CsvExtractField gives an empty text for a field with no separator after it, so "A;B"
        // becomes "A;B;" to keep its last field.
        if (LowerAscii(line.back()) != LowerAscii(fieldSep))
            line += fieldSep;
        lines.push_back(std::move(line));
    }
    return lines;
}

bool ImportMemoriesCsv(std::string_view bytes, std::vector<MemoryRecord>& records, char fieldSep, char decimalSep)
{
    if (bytes.empty())
        return false;
    // Each description's first memory, by its lowered text.
    std::unordered_map<std::string, std::size_t> index;
    // Running backwards lets the lowest position be written last: with the same description at 5
    // and 2, the index ends at 2.
    for (std::size_t i = records.size(); i-- > 0;)
        index[LowerAscii(records[i][kMemDescription])] = i;
    for (const std::string& line : CsvDataLines(bytes, fieldSep)) {
        const std::string rawDescription = CsvExtractField(line, 0, fieldSep);
        if (rawDescription.empty())
            continue;
        // The raw text is kept for the position arithmetic below, while the lookup uses the
        // blanked one, so "A~B" finds "a b".
        const std::string description = TildeToBlank(rawDescription);
        // records.size() is the position emplace_back fills next, so a later line with the same
        // description updates the new memory instead of adding another. A memory that already
        // existed keeps the spelling of its description.
        const auto [found, added] = index.try_emplace(LowerAscii(description), records.size());
        if (added)
            records.emplace_back()[kMemDescription] = description;
        // The reference is taken only after a possible emplace_back, which may move the records.
        MemoryRecord& record = records[found->second];
        // p is the start of the next field. For "Rome;14250000;" it begins at 5, column 1 takes
        // the eight digits, and p moves to 14. An empty field moves it by one and still replaces
        // its cell.
        std::size_t p = rawDescription.size() + 1;
        for (int column = 1; column < kMemoryColumns && p <= line.size(); ++column) {
            const std::string field = CsvExtractField(line, p, fieldSep);
            p += field.size() + 1;
            record[std::size_t(column)] = ImportedCell(column, field, decimalSep);
        }
    }
    return true;
}

} // namespace talvoro
