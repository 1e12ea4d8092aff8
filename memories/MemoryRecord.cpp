/*
 * Converts between the typed values of a memory and its cell texts, and between lists of memories
 * and the bytes of their file. Loading runs from LoadMemoryFile through ReadMemoryFileBytes and
 * ParseMemoryFile to ForEachMemory, which parts memories from stray lines; saving runs from
 * SaveMemoryFile through MemoryFileText to SaveMemoryFileBytes. MemoryLineText and ParseMemoryLine
 * must agree on separators and filler blanks, or cells change on their way through a file. The
 * rest builds captions and sorts and searches the list.
 */
#include "memories/MemoryRecord.h"

#include "controls/MyGridCompare.h"
#include "link/CivFrame.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <algorithm>
#include <cerrno>
#include <limits>

namespace talvoro {

namespace {

// A line is filled with blanks to this length after each field.
constexpr std::size_t kMinLineLength = 6;
constexpr std::string_view kBaseFileName = "MemPC";

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::string_view ModeText(int code)
{
    // A negative code is ruled out before the cast to std::size_t, which would turn -1 into a huge
    // index.
    return code >= 0 && code < static_cast<int>(kMemoryModeNames.size()) ? kMemoryModeNames[std::size_t(code)]
                                                                         : std::string_view();
}

int ReadModeText(std::string_view text)
{
    return CivModeCode(text);
}

std::string_view SplitText(bool on)
{
    return on ? "SPLIT" : "NOSPLIT";
}

bool ReadSplitText(std::string_view text)
{
    return EqualNoCase(text, "SPLIT");
}

std::string_view ActiveVfoText(bool vfoB)
{
    return vfoB ? "VFO B" : "VFO A";
}

bool ReadActiveVfoIsB(std::string_view text)
{
    return !EqualNoCase(text, "VFO A");
}

std::string_view DuplexText(MemoryDuplex duplex)
{
    switch (duplex) {
    case MemoryDuplex::Plus:
        return "DUP+";
    case MemoryDuplex::Minus:
        return "DUP-";
    case MemoryDuplex::None:
        break;
    }
    return "NODUP";
}

MemoryDuplex ReadDuplexText(std::string_view text)
{
    if (EqualNoCase(text, "DUP+"))
        return MemoryDuplex::Plus;
    if (EqualNoCase(text, "DUP-"))
        return MemoryDuplex::Minus;
    return MemoryDuplex::None;
}

std::string OffsetText(std::uint64_t khz)
{
    return khz == 0 ? std::string("DEF") : FrequencyText(khz);
}

std::uint64_t ReadOffsetText(std::string_view text)
{
    return ReadFrequencyText(text);
}

std::string_view AttPreText(MemoryAttPre value)
{
    switch (value) {
    case MemoryAttPre::Att:
        return "ATT";
    case MemoryAttPre::Pre:
        return "PRE";
    case MemoryAttPre::Off:
        break;
    }
    return "OFF";
}

MemoryAttPre ReadAttPreText(std::string_view text)
{
    if (EqualNoCase(text, "ATT"))
        return MemoryAttPre::Att;
    if (EqualNoCase(text, "PRE"))
        return MemoryAttPre::Pre;
    return MemoryAttPre::Off;
}

std::string ToneText(std::uint32_t tenths)
{
    if (tenths == 0)
        return "NO";
    return std::to_string(tenths / 10) + ',' + std::to_string(tenths % 10);
}

std::uint32_t ReadToneText(std::string_view text)
{
    // With the dots gone, "1.318,3" reads as 1318,3 and the comma alone marks the decimals.
    const std::string plain = WithoutChar(text, '.');
    std::size_t end = 0;
    const std::uint64_t whole = LeadingInteger(plain, &end);
    unsigned tenths = 0;
    if (end < plain.size() && plain[end] == ',' && end + 1 < plain.size() && IsDigit(plain[end + 1])) {
        tenths = static_cast<unsigned>(plain[end + 1] - '0');
        // Only the second decimal decides the rounding. "88,56" gives 886; "88,97" gives ten
        // tenths, which the sum at the end carries into 890.
        if (end + 2 < plain.size() && IsDigit(plain[end + 2]) && plain[end + 2] >= '5')
            ++tenths; // rounded to the tenth
    }
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
    // The largest whole part let through, 429496728, still fits with ten tenths: 4294967290.
    if (whole >= kMax / 10)
        return static_cast<std::uint32_t>(kMax);
    return static_cast<std::uint32_t>(whole * 10 + tenths);
}

std::string MemoryLineText(const MemoryRecord& record)
{
    std::string line;
    for (const std::string& cell : record) {
        for (char c : cell)
            line += DataFileChar(c);
        line += kTildeSeparator;
        // Only the description can leave the line this short. "AB" gives "AB ~ ", 5 bytes, so one
        // blank is added; an empty description gets three.
        if (line.size() < kMinLineLength)
            line.append(kMinLineLength - line.size(), ' ');
    }
    line += '\n';
    return line;
}

MemoryLineFields::MemoryLineFields(std::string_view line) : m_line(line)
{
    m_at = m_line.find('~');
    // Leaves out the blank before '~'; a line that starts with '~' has an empty first field. The
    // fields are views into the line, which must outlive them.
    if (m_at != std::string_view::npos)
        m_first = m_line.substr(0, m_at > 0 ? m_at - 1 : 0);
}

bool MemoryLineFields::Next(std::string_view& field)
{
    if (!Valid())
        return false;
    const std::size_t q = m_line.find('~', m_at + 1);
    if (q == std::string_view::npos)
        return false;
    // In "AB ~ 7 ~ " the signs stand at 3 and 7, so the field starts at 5 and is 7 - 3 - 3 = 1
    // byte long. Signs less than three apart would make this unsigned length wrap, so they give an
    // empty field.
    field = q >= m_at + 3 ? m_line.substr(m_at + 2, q - m_at - 3) : std::string_view();
    m_at = q;
    return true;
}

std::string_view WithoutPlusSigns(std::string_view text)
{
    while (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    return text;
}

bool ParseMemoryLine(std::string_view line, MemoryRecord& record)
{
    MemoryLineFields fields(line);
    if (!fields.Valid())
        return false;
    // ForEachMemory hands in the same record for each line; without this, a line with fewer than
    // 20 fields would keep cells of the memory before it.
    record = MemoryRecord{};
    record[kMemDescription] = std::string(fields.First());
    for (int column = 1; column < kMemoryColumns; ++column) {
        std::string_view field;
        if (!fields.Next(field))
            break;
        // The condition also keeps the unsigned subtraction below from wrapping. For "AB" the
        // filler is 6 - 3 - 2 = 1 blank.
        if (column == kMemVfoA && record[kMemDescription].size() + kTildeSeparator.size() < kMinLineLength) {
            // The writer's filler blanks after a short description.
            std::size_t filler = kMinLineLength - kTildeSeparator.size() - record[kMemDescription].size();
            // Takes off no more blanks than the writer adds, so further leading blanks stay part
            // of the cell.
            while (filler-- > 0 && !field.empty() && field.front() == ' ')
                field.remove_prefix(1);
        }
        if (IsMemoryNumberColumn(column))
            field = WithoutPlusSigns(field);
        record[std::size_t(column)] = std::string(field);
    }
    return true;
}

bool IsMemoryLine(std::string_view line)
{
    return IsRecordLine(line, kTildeDataFile);
}

void KeepStrayLine(std::string_view line, std::vector<std::string>& stray)
{
    if (!line.empty())
        stray.emplace_back(line);
}

std::string StrayLinesText(const std::vector<std::string>& stray)
{
    std::string bytes;
    for (const std::string& line : stray)
        (bytes += line) += '\n';
    return bytes;
}

void ForEachMemory(std::string_view bytes, const std::function<void(const MemoryRecord&)>& take,
                   std::vector<std::string>* stray)
{
    MemoryRecord record;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::string_view line = NextDataFileLine(bytes, at);
        // IsMemoryLine is the stricter test, as ParseMemoryLine would accept a single '~'. A line
        // that fails either goes to stray, or is dropped when the caller passes none. The next
        // line overwrites the record, so take must copy what it wants to keep.
        if (IsMemoryLine(line) && ParseMemoryLine(line, record))
            take(record);
        else if (stray)
            KeepStrayLine(line, *stray);
    }
}

std::vector<MemoryRecord> ParseMemoryFile(std::string_view bytes, std::vector<std::string>* stray)
{
    std::vector<MemoryRecord> records;
    records.reserve(CountDataFileLines(bytes));
    ForEachMemory(bytes, [&](const MemoryRecord& record) { records.push_back(record); }, stray);
    return records;
}

std::string MemoryFileText(const std::vector<MemoryRecord>& records, const std::vector<std::string>& stray)
{
    std::string bytes;
    for (const MemoryRecord& record : records)
        bytes += MemoryLineText(record);
    return bytes + StrayLinesText(stray);
}

MemoryLoad LoadMemoryFile(const std::string& path, std::vector<MemoryRecord>& records, std::string* errorText,
                          std::vector<std::string>* stray)
{
    // Emptied before the read, so that a missing or unreadable file does not leave the caller with
    // the memories of an earlier one.
    records.clear();
    if (stray)
        stray->clear();
    std::string bytes;
    const MemoryLoad load = ReadMemoryFileBytes(path, bytes, errorText);
    if (load == MemoryLoad::Loaded)
        records = ParseMemoryFile(bytes, stray);
    return load;
}

MemoryLoad ReadMemoryFileBytes(const std::string& path, std::string& bytes, std::string* errorText)
{
    int error = 0;
    if (ReadWholeFile(path, bytes, &error))
        return MemoryLoad::Loaded;
    if (errorText)
        *errorText = SystemErrorText(error);
    // Only ENOENT counts as missing. After another error, such as a denied permission, a file may
    // well exist, and an empty list must not be saved over it.
    return error == ENOENT ? MemoryLoad::Missing : MemoryLoad::Unreadable;
}

bool SaveMemoryFile(const std::string& path, const std::vector<MemoryRecord>& records, std::string* errorText,
                    const std::vector<std::string>& stray)
{
    const DataFileSave save = SaveMemoryFileBytes(path, MemoryFileText(records, stray));
    if (errorText && !save.saved)
        *errorText = save.error;
    return save.saved;
}

DataFileSave SaveMemoryFileBytes(const std::string& path, std::string_view bytes)
{
    DataFileSave save = SaveDataFile(path, bytes, kTildeDataFile);
    if (!save.saved)
        save.error = FileErrorText(path, save.error);
    return save;
}

std::string MemoryFileBaseName(std::string_view path)
{
    const std::size_t slash = path.find_last_of('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Searched in the name and not in the path, so a dot in a folder's name cuts nothing:
    // "/a.b/Mem" gives "Mem", and "x.tar.gz" gives "x.tar".
    const std::size_t dot = name.find_last_of('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string MemoryCaption(std::string_view caption, std::string_view path)
{
    const std::string base = MemoryFileBaseName(path);
    std::string out(caption);
    if (!EqualNoCase(base, kBaseFileName))
        out += " - " + base;
    return out;
}

TextOrder MemoryColumnOrder(int column)
{
    if (IsMemoryNumberColumn(column))
        return TextOrder::Integer;
    return column == kMemToneValue ? TextOrder::Decimal : TextOrder::Bytes;
}

int CompareMemoryCells(int column, std::string_view a, std::string_view b)
{
    // Takes its order from the same function as SortMemories, so both rank cells alike.
    return CompareTexts(MemoryColumnOrder(column), a, b);
}

void SortMemories(std::vector<MemoryRecord>& records, int column, bool ascending)
{
    if (column >= 0 && column < kMemoryColumns)
        SortRowsByColumn(records, std::size_t(column), MemoryColumnOrder(column), ascending);
}

int FindMemory(const std::vector<MemoryRecord>& records, std::string_view description)
{
    // Among equal descriptions the first in the list's present order wins, so sorting can change
    // the answer.
    for (std::size_t i = 0; i < records.size(); ++i)
        if (EqualNoCase(records[i][kMemDescription], description))
            return static_cast<int>(i);
    return -1;
}

} // namespace talvoro
