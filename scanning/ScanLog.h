#pragma once
// The scan log "LogSQL.Dat": one line per squelch opening of a software scan
// (time stamp in UTC, frequency or channel, signal, and where its audio lies
// in "LogScan.Wav"), and the scan-log list that shows, sorts and plays it.

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace talvoro {

class GridModel;

inline constexpr const char* kScanLogFile = "LogSQL.Dat";
inline constexpr const char* kScanLogWave = "LogScan.Wav";
// What ends each line of the log.
inline constexpr std::string_view kScanLogLineEnd = "\n";
// The last byte position the player can reach.
inline constexpr long long kMaxAudioPosition = std::numeric_limits<std::uint32_t>::max();

struct ScanLogEntry {
    int day = 1;
    int month = 1;
    int year = 1970;
    int hour = 0;
    int minute = 0;
    int second = 0;
    long long value = 0;      // frequency in Hz, or the memory channel
    std::string signal;       // such as "S 9+20"
    long long audioOffset = -1; // -1: not recorded
    long long audioLength = 0;
};

// The line, ended by a line feed; fixed formats, never translated.
std::string ScanLogLine(const ScanLogEntry& entry);

enum ScanLogColumn : int {
    kLogDay,
    kLogMonth,
    kLogYear,
    kLogTime,
    kLogValue,
    kLogSignal,
    kLogAudio,
    kLogBytes,
    kLogColumns,
};

using ScanLogRow = std::array<std::string, kLogColumns>;

// The rows of the log's bytes as the list shows them: lines without '~'
// skipped, missing cells empty, the value grouped by '.' (14.250.000).
std::vector<ScanLogRow> ParseScanLog(std::string_view bytes);
// The row of one line so; false for a line without '~'.
bool ParseScanLogLine(std::string_view line, ScanLogRow& row);

// The log's rows as a list shows them. They are held in a grid, as the
// window's grid holds them (each row's texts together, no cell made for them):
// the window's own grid below its heading rows, or a grid of the list's own.
class CScanLogList {
public:
    CScanLogList();
    explicit CScanLogList(GridModel& grid);
    ~CScanLogList();
    CScanLogList(const CScanLogList&) = delete;
    CScanLogList& operator=(const CScanLogList&) = delete;

    // Replaces the rows with the file's; a file that cannot be read, or is
    // not in the format (the scan sets it aside), leaves none.
    void Load(const std::string& path);
    // The same in steps: Open reads the file and empties the rows, and each
    // LoadMore adds up to `rows` rows of the lines that follow; it returns
    // the number added.
    void Open(const std::string& path);
    std::size_t LoadMore(std::size_t rows);
    // Whether lines of the file opened are still to be read.
    bool Loading() const { return m_nNextLine < m_strPending.size(); }
    int RowCount() const;
    // A cell's text (row 0: the log's first row); empty for none.
    std::string Text(int row, int column) const;

    // A heading click: ascending, or the reverse when the column was sorted last.
    void Sort(int column);

    // The stretch of "LogScan.Wav" a row plays; false when it has none
    // (audio -1 or fewer than 1 byte), when it does not lie within the
    // player's 32-bit positions (a negative offset, say) or the row does not exist.
    bool Playable(int row) const;
    long long AudioOffset(int row) const;
    long long AudioLength(int row) const;
    // The row's frequency or channel, '.' removed; 0 for no row.
    long long Value(int row) const;

private:
    std::unique_ptr<GridModel> m_ownGrid;
    GridModel& m_grid;
    std::string m_strPending;   // the bytes of the file opened
    std::size_t m_nNextLine = 0;
    int m_nSortColumn = -1;
    bool m_bSortAscending = false;
};

} // namespace talvoro
