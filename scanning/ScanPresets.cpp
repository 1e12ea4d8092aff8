/*
 * Holds the scan presets as rows of text cells, read from and written to a '~' separated file, and
 * checks scan ranges. Load fills the rows and restores the sort order from the ini; Save and
 * Delete change only the rows in memory, and Write puts them on disk. Lines that are no presets
 * are kept apart and written back after the rows. The file check made by Load decides whether
 * Write may save at all. Presets are found by description, since sorting changes their positions.
 */
#include "scanning/ScanPresets.h"

#include "controls/MyGridCompare.h"
#include "core/CellText.h"
#include "core/Ini.h"
#include "core/TildeLine.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <algorithm>

namespace talvoro {

namespace {

// A line holding fewer '~' is no preset.
constexpr std::ptrdiff_t kPresetLineTildes = 3;

bool IsIntegerColumn(int column)
{
    return column == kPresetStart || column == kPresetEnd || column == kPresetStep;
}

// Other columns compare byte by byte, so case matters here though it does not in Find. The result
// is brought to -1, 0 or 1.
int CompareCells(int column, const std::string& a, const std::string& b)
{
    if (IsIntegerColumn(column))
        return CompareIntegerText(a, b);
    const int result = a.compare(b);
    return (result > 0) - (result < 0);
}

// Skips whatever is not a digit, so "14.250.000" gives 14250000 and an empty cell 0. Once the
// value reaches 1,000,000,000,000 further digits are dropped, which keeps the multiplication from
// overflowing.
long long CellNumber(std::string_view cell)
{
    long long value = 0;
    for (char c : cell)
        if (c >= '0' && c <= '9' && value < 1'000'000'000'000LL)
            value = value * 10 + (c - '0');
    return value;
}

} // namespace

std::vector<ScanPresetRow> ParseScanPresets(std::string_view bytes, std::vector<std::string>* kept)
{
    std::vector<ScanPresetRow> rows;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::string_view line = NextDataFileLine(bytes, at);
        // "a ~ b ~ c" has two '~' and goes to the kept lines; one more makes it a preset. Empty
        // lines are dropped.
        if (std::count(line.begin(), line.end(), '~') >= kPresetLineTildes) {
            TildeRow(line, rows.emplace_back());
        } else if (kept && !line.empty()) {
            kept->emplace_back(line);
        }
    }
    return rows;
}

std::string ScanPresetsText(const std::vector<ScanPresetRow>& rows, const std::vector<std::string>& kept)
{
    std::string text;
    for (const ScanPresetRow& row : rows) {
        for (const std::string& cell : row) {
            text += TrimRight(DataFileText(cell), kWhiteSpace);
            text += kTildeSeparator;
        }
        text += '\n';
    }
    for (const std::string& line : kept)
        text += line + '\n';
    return text;
}

// Both limits are themselves allowed. The first failing test decides: with limits 100 and 200, a
// range of 250 to 300 reports the start, and 150 to 150 an end not above the start. 0 means the
// range is good.
unsigned CheckScanRange(long long start, long long end, long long lower, long long upper)
{
    if (start < lower || start > upper)
        return kStrScanStartOutOfLimits;
    if (end < lower || end > upper)
        return kStrScanEndOutOfLimits;
    if (end <= start)
        return kStrScanEndNotAboveStart;
    return 0;
}

bool CScanPresetList::Load(const std::string& path, const CIni& ini)
{
    // Cleared before the read, so a file that cannot be read leaves an empty list and not the
    // previous one.
    m_rows.clear();
    m_kept.clear();
    std::string bytes;
    m_fileCheck = {};
    if (!ReadWholeFile(path, bytes))
        return false;
    m_fileCheck = CheckDataFile(path, bytes, kTildeDataFile);
    m_rows = ParseScanPresets(bytes, &m_kept);
    m_nSortColumn = ini.GetInt(kScannerSection, kPresetSortColumnKey, kPresetStart);
    m_bSortAscending = ini.GetInt(kScannerSection, kPresetSortAscendingKey, 1) != 0;
    // The direction is passed outright: m_nSortColumn already holds this column, so a toggling
    // sort would reverse the stored order.
    Sort(m_nSortColumn, m_bSortAscending ? 1 : 0);
    return true;
}

DataFileSave CScanPresetList::Write(const std::string& path, CIni& ini)
{
    // A file that Load's check ruled out is not overwritten; the caller gets the error found then.
    if (m_fileCheck.RefuseSave())
        return {false, {}, m_fileCheck.error};
    const DataFileSave save = SaveDataFile(path, ScanPresetsText(m_rows, m_kept), kTildeDataFile);
    // Once the save reports a name in strayAs, the kept lines are forgotten, so later saves do not
    // write them again.
    if (!save.strayAs.empty())
        m_kept.clear();
    // An empty list leaves the stored sort settings alone.
    if (save.saved && !m_rows.empty()) {
        ini.WriteInt(kScannerSection, kPresetSortColumnKey, m_nSortColumn);
        ini.WriteInt(kScannerSection, kPresetSortAscendingKey, m_bSortAscending ? 1 : 0);
    }
    return save;
}

void CScanPresetList::Sort(int column, int direction)
{
    if (column < 0 || column >= kPresetColumns)
        return;
    const bool ascending = talvoro::SortAscending(direction, column, m_nSortColumn, m_bSortAscending);
    const std::size_t c = std::size_t(column);
    // Stable, so equal cells keep their earlier order: sorting by start and then by mode leaves
    // the starts in order within each mode.
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const ScanPresetRow& x, const ScanPresetRow& y) {
        const int result = CompareCells(column, x[c], y[c]);
        // Descending uses > and not a negated <, which would call equal cells less than each other
        // and break the sort's ordering rule.
        return ascending ? result < 0 : result > 0;
    });
    m_nSortColumn = column;
    m_bSortAscending = ascending;
}

int CScanPresetList::Find(std::string_view description) const
{
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (EqualNoCase(m_rows[i][kPresetDescription], description))
            return int(i);
    return -1;
}

// Replaces the preset whose description matches without regard to case, or adds one. Nothing
// changes when the description is empty or the range is refused; the result then carries the
// message id.
CScanPresetList::SaveResult CScanPresetList::Save(const ScanPresetEditor& editor, long long lower,
                                                   long long upper)
{
    std::string description(Trim(editor.description, kWhiteSpace));
    if (description.empty())
        return {kStrDescriptionNotValid};
    // A '~' in the description would split the cell when the file is read back. It is replaced
    // before Find, so the lookup uses the text that is stored.
    std::replace(description.begin(), description.end(), '~', ' ');
    if (const unsigned message = CheckScanRange(editor.start, editor.end, lower, upper))
        return {message};
    int row = Find(description);
    if (row < 0) {
        m_rows.emplace_back();
        row = int(m_rows.size()) - 1;
    }
    m_rows[std::size_t(row)] = {description,
                                FrequencyText(std::uint64_t(std::max(0LL, editor.start))),
                                FrequencyText(std::uint64_t(std::max(0LL, editor.end))),
                                editor.mode,
                                std::string(SwitchText(editor.narrow)),
                                editor.step};
    // Sorting may move the row, so its index is looked up again.
    Sort(m_nSortColumn, m_bSortAscending ? 1 : 0);
    return {0, Find(description)};
}

// Returns the row before the deleted one, or 0 when the first was deleted: 3 gives 2, 0 gives 0.
// Both an unknown description and a list now empty give -1.
int CScanPresetList::Delete(std::string_view description)
{
    const int row = Find(description);
    if (row < 0)
        return -1;
    m_rows.erase(m_rows.begin() + row);
    if (m_rows.empty())
        return -1;
    return std::max(row - 1, 0);
}

ScanPresetEditor CScanPresetList::EditorOf(const ScanPresetRow& row)
{
    ScanPresetEditor editor;
    editor.description = row[kPresetDescription];
    // Undoes the grouping that Save applied through FrequencyText.
    editor.start = CellNumber(row[kPresetStart]);
    editor.end = CellNumber(row[kPresetEnd]);
    editor.mode = row[kPresetMode];
    editor.narrow = EqualNoCase(row[kPresetFilter], "ON");
    editor.step = row[kPresetStep];
    return editor;
}

} // namespace talvoro
