/*
 * Turns the channel list into bytes and back in two formats: the tilde-separated data file and a
 * CSV table. Both readers place a line by the channel number in its first field, never by its
 * position, so a sorted grid keeps its order when a file is loaded or imported. Loading empties
 * the list first and sets aside the lines it cannot place, which saving appends after the 99 rows.
 * Importing merges instead: it overwrites cells of the channels it names and leaves the other rows
 * alone. Only the load and save functions touch the disk, through the shared memory file helpers.
 */
#include "memories/RadioMemoryFile.h"

#include "controls/MyGridCompare.h"
#include "memories/MemoryCsv.h"
#include "memories/MemoryRecord.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <algorithm>
#include <fmt/format.h>
#include <limits>
#include <utility>

namespace talvoro {

namespace {


bool IsFrequencyColumn(int column)
{
    return column == kRmVfoA || column == kRmVfoB;
}

void RightTrim(std::string& text)
{
    text.erase(TrimRight(text, kWhiteSpace).size());
}

// Everything but 0 to 9 is dropped, so grouping marks vanish: "145.500.000" gives "145500000". A
// sign vanishes too.
std::string Digits(std::string_view text)
{
    std::string out;
    for (char c : text)
        if (c >= '0' && c <= '9')
            out += c;
    return out;
}

} // namespace

std::string ChannelText(int channel)
{
    return fmt::format("{:02d}", channel);
}

// Reading stops at the first character that is not a digit: " 07 x" gives 7, "x7" gives 0. As 0 is
// no channel, callers need no separate error value.
int ReadChannelText(std::string_view text)
{
    std::size_t i = text.find_first_not_of(kWhiteSpace);
    if (i == std::string_view::npos)
        return 0;
    long long value = 0;
    // Clamping at each digit keeps value within int before the next multiplication, so a digit
    // string of any length cannot overflow the long long.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<long long>(value * 10 + (text[i] - '0'), std::numeric_limits<int>::max());
    return static_cast<int>(value);
}

std::string RadioMemoryLineText(const RadioMemoryRow& row, int extraFields)
{
    std::string line;
    auto field = [&line](std::string_view cell) {
        for (char c : cell)
            line += DataFileChar(c);
        // The trim acts on the whole line so far, not only on this cell. After "01 ~ " an empty
        // cell therefore also removes the blank behind the tilde, and the line becomes "01 ~ ~ ".
        // Trimming the cell alone would give a different line.
        RightTrim(line);
        line += kTildeSeparator;
    };
    for (const std::string& cell : row)
        field(cell);
    for (int i = 0; i < extraFields; ++i)
        field({});
    line += '\n';
    return line;
}

bool ParseRadioMemoryLine(std::string_view line, RadioMemoryRow& row)
{
    MemoryLineFields fields(line);
    if (!fields.Valid())
        return false;
    const std::string_view channel = fields.First();
    const int number = ReadChannelText(channel);
    if (number < 1 || number > kRadioChannels)
        return false;
    // The row is reset only after the channel has passed, so a refused line leaves the caller's
    // row as it was, and a short line leaves its unreached columns empty.
    row = RadioMemoryRow{};
    row[kRmChannel] = std::string(channel);
    for (int column = 1; column < kRadioMemoryColumns; ++column) {
        std::string_view field;
        if (!fields.Next(field))
            break;
        if (IsFrequencyColumn(column))
            field = WithoutPlusSigns(field);
        row[std::size_t(column)] = std::string(field);
    }
    return true;
}

RadioMemoryList::RadioMemoryList() : m_rows(kRadioChannels)
{
    for (int i = 0; i < kRadioChannels; ++i)
        m_rows[std::size_t(i)][kRmChannel] = ChannelText(i + 1);
}

void RadioMemoryList::ClearAllRows()
{
    for (RadioMemoryRow& row : m_rows)
        for (int column = 1; column < kRadioMemoryColumns; ++column)
            row[std::size_t(column)].clear();
}

// A search is needed because sorting moves the rows: channel 7 need not be at index 6. The result
// counts from 0, while the window's grid rows count from 1.
int RadioMemoryList::FindRowOfChannel(int channel) const
{
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (ReadChannelText(m_rows[i][kRmChannel]) == channel)
            return static_cast<int>(i);
    return -1;
}

void RadioMemoryList::LoadText(std::string_view bytes)
{
    // Without this, a channel absent from the file would keep its earlier cells, and the lines
    // kept by an earlier load would be saved again.
    ClearAllRows();
    m_stray.clear();
    for (std::size_t at = 0; at < bytes.size();) {
        const std::string_view line = NextDataFileLine(bytes, at);
        RadioMemoryRow row;
        const int index = IsMemoryLine(line) && ParseRadioMemoryLine(line, row)
                              ? FindRowOfChannel(ReadChannelText(row[kRmChannel]))
                              : -1;
        // The whole row is replaced, so of two lines for one channel the later wins. Its column 0
        // reads as the same number, which keeps each channel in exactly one row.
        if (index >= 0)
            m_rows[std::size_t(index)] = std::move(row);
        else
            KeepStrayLine(line, m_stray);
    }
}

std::string RadioMemoryList::FileText(int extraFields) const
{
    std::string bytes;
    for (const RadioMemoryRow& row : m_rows)
        bytes += RadioMemoryLineText(row, extraFields);
    return bytes + StrayLinesText(m_stray);
}

void RadioMemoryList::Sort(int column, bool ascending)
{
    if (column < 0 || column >= kRadioMemoryColumns)
        return;
    // Byte order would put "145.500.000" before "7.100.000" and "100,0" before "88,5", so the
    // numeric columns are compared as numbers.
    TextOrder order = TextOrder::Bytes;
    if (column == kRmChannel || IsFrequencyColumn(column))
        order = TextOrder::Integer;
    else if (column == kRmToneValue)
        order = TextOrder::Decimal;
    SortRowsByColumn(m_rows, std::size_t(column), order, ascending);
}

bool RadioMemoryList::IsBlank(const RadioMemoryRow& row, std::int64_t lowerLimit)
{
    // The clamp comes before the cast: a value above the signed maximum would otherwise turn
    // negative and make the row count as blank.
    return static_cast<std::int64_t>(std::min<std::uint64_t>(ReadFrequencyText(row[kRmVfoA]),
                                                             std::numeric_limits<std::int64_t>::max())) < lowerLimit;
}

RadioMemoryLoad LoadRadioMemoryFile(const std::string& path, RadioMemoryList& list, std::string* errorText,
                                    DataFileCheck* check)
{
    std::string bytes;
    const RadioMemoryLoad load = ReadMemoryFileBytes(path, bytes, errorText);
    if (load != RadioMemoryLoad::Loaded)
        return load;
    // Must run before the parse, since a file it sets aside has to load as empty.
    if (check)
        *check = CheckDataFile(path, bytes, kTildeDataFile);
    list.LoadText(bytes);
    return load;
}

bool SaveRadioMemoryFile(const std::string& path, const RadioMemoryList& list, int extraFields, std::string* errorText)
{
    const DataFileSave save = SaveMemoryFileBytes(path, list.FileText(extraFields));
    if (errorText && !save.saved)
        *errorText = save.error;
    return save.saved;
}

std::string ExportRadioMemoriesCsv(const std::array<std::string, kRadioMemoryColumns>& headings,
                                   const RadioMemoryList& list, char fieldSep, char decimalSep)
{
    const std::string field(1, fieldSep), decimal(1, decimalSep);
    std::string bytes;
    // Headings and cells alike are each followed by the separator, the last one too, so all lines
    // have the same number of fields.
    for (const std::string& heading : headings)
        bytes += heading + fieldSep;
    bytes += '\n';
    for (const RadioMemoryRow& row : list.Rows()) {
        for (int column = 0; column < kRadioMemoryColumns; ++column) {
            const std::string& cell = row[std::size_t(column)];
            if (IsFrequencyColumn(column))
                bytes += CsvStripSeparators(cell);
            else if (column == kRmToneValue)
                bytes += CsvReplaceChar(cell, ",", decimal);
            else
                bytes += cell;
            bytes += fieldSep;
        }
        bytes += '\n';
    }
    return bytes;
}

bool ImportRadioMemoriesCsv(std::string_view bytes, RadioMemoryList& list, char fieldSep, char decimalSep,
                            std::int64_t lowerLimit, std::int64_t upperLimit)
{
    if (bytes.empty())
        return false;
    const std::string decimal(1, decimalSep);
    for (const std::string& line : CsvDataLines(bytes, fieldSep)) {
        const std::string first = CsvExtractField(line, 0, fieldSep);
        if (first.empty())
            continue;
        const int index = list.FindRowOfChannel(ReadChannelText(first));
        if (index < 0)
            continue;
        RadioMemoryRow& row = list.Rows()[std::size_t(index)];
        // Offsets count the field's characters plus one separator: for "07;Home;" the description
        // starts at 3 and the next field at 8.
        std::size_t p = first.size() + 1;
        // The test is <= so that an empty field after a final separator is still read: "07;Home;"
        // has 8 characters, so position 8 empties column 2, and the columns beyond keep their
        // cells.
        for (int column = 1; column < kRadioMemoryColumns && p <= line.size(); ++column) {
            const std::string field = CsvExtractField(line, p, fieldSep);
            p += field.size() + 1;
            std::string& cell = row[std::size_t(column)];
            if (IsFrequencyColumn(column)) {
                const std::string digits = Digits(field);
                const std::uint64_t hz = ReadFrequencyText(digits);
                // Both limits are exclusive. The cmp functions compare the unsigned frequency with
                // the signed limits by value, so a negative limit does not turn into a huge one.
                cell = !digits.empty() && std::cmp_greater(hz, lowerLimit) && std::cmp_less(hz, upperLimit)
                           ? FrequencyText(hz)
                           : std::string();
            } else if (column == kRmToneValue) {
                cell = CsvReplaceChar(field, decimal, ",");
            } else {
                cell = field;
            }
        }
    }
    return true;
}

} // namespace talvoro
