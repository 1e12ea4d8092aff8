/*
 * Writes scan log entries as text lines, reads them back into rows, and serves those rows from a
 * grid that can be filled in steps and sorted. Open takes in the whole file, LoadMore consumes its
 * lines from m_nNextLine on, and Loading compares that position with the size of the pending
 * bytes. Cells stay text: the audio and value getters parse them again at each call, so a row
 * number means the row's place in the current sort order. Row numbers leave out the grid's fixed
 * rows.
 */
#include "scanning/ScanLog.h"

#include "controls/GridModel.h"
#include "controls/MyGridCompare.h"
#include "core/CellText.h"
#include "core/DataFile.h"
#include "core/TildeLine.h"
#include "platform/Files.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

namespace talvoro {

namespace {

// Time can be compared as bytes because its parts are padded to two digits: "09:05:00" sorts
// before "10:00:00".
TextOrder ColumnOrder(int column)
{
    switch (column) {
    case kLogTime:
    case kLogSignal:
        return TextOrder::Bytes;
    case kLogValue:
        return TextOrder::Integer;
    default:
        return TextOrder::Number;
    }
}

// The first piece of a line: time stamp and value, each followed by " ~ ".
std::string ScanLogLineHead(const ScanLogEntry& e)
{
    return fmt::format("{:02d} ~ {:02d} ~ {:04d} ~ {:02d}:{:02d}:{:02d} ~ {:9d} ~ ", e.day, e.month, e.year, e.hour,
                       e.minute, e.second, e.value);
}

} // namespace

// The cells follow the order of ScanLogColumn, and the last one too is followed by a separator
// before the line feed.
std::string ScanLogLine(const ScanLogEntry& e)
{
    return fmt::format("{}{} ~ {} ~ {} ~ {}", ScanLogLineHead(e), e.signal, e.audioOffset, e.audioLength,
                       kScanLogLineEnd);
}

bool ParseScanLogLine(std::string_view line, ScanLogRow& row)
{
    // Callers reuse one row for many lines, so cells of the line before must not remain.
    row = {};
    if (!TildeRow(line, row))
        return false;
    // An empty cell stays empty instead of turning into a zero, and a negative number becomes 0
    // before the cast, which would make it huge.
    if (!row[kLogValue].empty())
        row[kLogValue] = FrequencyText(std::uint64_t(std::max(0LL, ReadLeadingNumber(row[kLogValue]))));
    return true;
}

std::vector<ScanLogRow> ParseScanLog(std::string_view bytes)
{
    std::vector<ScanLogRow> rows;
    ScanLogRow row;
    for (std::size_t at = 0; at < bytes.size();)
        if (ParseScanLogLine(NextDataFileLine(bytes, at), row))
            rows.push_back(std::move(row));
    return rows;
}

// m_grid refers to the grid m_ownGrid holds, so m_ownGrid must stay declared before it.
CScanLogList::CScanLogList() : m_ownGrid(std::make_unique<GridModel>(0, kLogColumns)), m_grid(*m_ownGrid)
{
}

// The list does not own this grid, which must outlive it.
CScanLogList::CScanLogList(GridModel& grid) : m_grid(grid)
{
}

// Defined here because the unique_ptr needs the complete GridModel to destroy it.
CScanLogList::~CScanLogList() = default;

void CScanLogList::Load(const std::string& path)
{
    Open(path);
    LoadMore(std::numeric_limits<std::size_t>::max());
}

void CScanLogList::Open(const std::string& path)
{
    m_grid.DeleteNonFixedRows();
    m_nNextLine = 0;
    if (!ReadWholeFile(path, m_strPending))
        m_strPending.clear();
    TakeDataFile(m_strPending, kTildeDataFile);
}

std::size_t CScanLogList::LoadMore(std::size_t rows)
{
    std::vector<ScanLogRow> read;
    ScanLogRow row;
    // Only lines that give a row count towards the limit, so a call may pass over more lines than
    // it adds.
    while (Loading() && read.size() < rows)
        if (ParseScanLogLine(NextDataFileLine(m_strPending, m_nNextLine), row))
            read.push_back(std::move(row));
    // At the end the bytes are let go and the position returns to 0, which keeps Loading false.
    if (!Loading()) {
        m_strPending = std::string();
        m_nNextLine = 0;
    }
    // GetRowCount includes the fixed rows: with 1 heading row and 200 rows loaded, the next row
    // goes to 201.
    const int first = m_grid.GetRowCount();
    m_grid.SetRowCount(first + int(read.size()));
    for (std::size_t r = 0; r < read.size(); ++r)
        for (int c = 0; c < kLogColumns; ++c)
            m_grid.SetItemText(first + int(r), c, read[r][std::size_t(c)]);
    return read.size();
}

int CScanLogList::RowCount() const
{
    return m_grid.GetRowCount() - m_grid.GetFixedRowCount();
}

std::string CScanLogList::Text(int row, int column) const
{
    return row >= 0 && row < RowCount() ? m_grid.GetItemText(row + m_grid.GetFixedRowCount(), column) : std::string();
}

void CScanLogList::Sort(int column)
{
    if (column < 0 || column >= kLogColumns)
        return;
    const bool ascending = SortAscending(-1, column, m_nSortColumn, m_bSortAscending);
    m_grid.SetCompareFunction(CellCompareOf(ColumnOrder(column)));
    m_grid.SortItems(column, ascending);
    // Stored only now, since SortAscending needs the previous column and direction to choose the
    // new one.
    m_nSortColumn = column;
    m_bSortAscending = ascending;
}

bool CScanLogList::Playable(int row) const
{
    const long long offset = AudioOffset(row);
    const long long length = AudioLength(row);
    // Subtracting avoids an overflow in offset + length. With the offset at 4294967290, a length
    // of up to 5 still fits below the limit of 4294967295.
    return row >= 0 && row < RowCount() && offset >= 0 && offset <= kMaxAudioPosition && length >= 1 &&
           length <= kMaxAudioPosition - offset;
}

long long CScanLogList::AudioOffset(int row) const
{
    return row >= 0 && row < RowCount() ? ReadLeadingNumber(Text(row, kLogAudio)) : -1;
}

long long CScanLogList::AudioLength(int row) const
{
    return row >= 0 && row < RowCount() ? ReadLeadingNumber(Text(row, kLogBytes)) : 0;
}

long long CScanLogList::Value(int row) const
{
    if (row < 0 || row >= RowCount())
        return 0;
    // The cell is grouped for display, so "14.250.000" has to become "14250000" before it is read.
    std::string digits = Text(row, kLogValue);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    return ReadLeadingNumber(digits);
}

} // namespace talvoro
