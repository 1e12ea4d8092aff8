#pragma once
// The lines of the data files and their " ~ " cells: every cell is followed
// by " ~ ". A line ends at CR LF, LF or CR alone, so a file from any editor
// reads whole; the writers keep their own line ends.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace talvoro {

inline constexpr std::string_view kTildeSeparator = " ~ ";

// The cells of one line: the first is the text before the first '~' less its
// last character; each further one the text between two '~' less the
// character after the first and the one before the second. The line runs out
// of cells when no further '~' follows; a line without '~' has none.
std::vector<std::string> SplitTildeLine(std::string_view line);

// The bytes that end a line: LF, and CR alone or before LF.
constexpr bool IsLineEnd(char c)
{
    return c == '\n' || c == '\r';
}
// The line of the bytes that begins at `at`, without its line end (CR LF, LF
// or CR); `at` moves to the next line (to the end after the last one). Every
// reader of a data file cuts its lines here.
std::string_view NextDataFileLine(std::string_view bytes, std::size_t& at);
// The lines of a file's bytes, without their line ends; empty lines kept.
std::vector<std::string_view> DataFileLines(std::string_view bytes);
// How many lines the bytes hold.
std::size_t CountDataFileLines(std::string_view bytes);

// A byte of a cell as a data file's line holds it: '~', CR, LF and NUL, which
// would cut the cell, the line or make the file unreadable, are blanks.
constexpr char DataFileChar(char c)
{
    return c == '~' || IsLineEnd(c) || c == '\0' ? ' ' : c;
}
// The text with each byte as DataFileChar gives it.
std::string DataFileText(std::string_view text);

// Calls cell(i, text) for each cell of the line, as SplitTildeLine cuts
// them, until it returns false. False for a line without cells.
template <class Cell>
bool ForEachTildeCell(std::string_view line, Cell cell)
{
    std::size_t p = line.find('~');
    if (p == std::string_view::npos)
        return false;
    if (!cell(std::size_t(0), line.substr(0, p > 0 ? p - 1 : 0)))
        return true;
    std::size_t i = 1;
    for (std::size_t q = line.find('~', p + 1); q != std::string_view::npos; p = q, q = line.find('~', p + 1))
        if (!cell(i++, q >= p + 3 ? line.substr(p + 2, q - p - 3) : std::string_view()))
            break;
    return true;
}

// The cells of one line into a row of N: cells beyond N are dropped, missing
// ones stay as they were. False for a line without cells.
template <std::size_t N>
bool TildeRow(std::string_view line, std::array<std::string, N>& row)
{
    return ForEachTildeCell(line, [&row](std::size_t i, std::string_view text) {
        if (i >= N)
            return false;
        row[i] = text;
        return true;
    });
}

// The " ~ " lines of a file as rows of N cells: a line without cells is
// skipped, missing cells stay empty and cells beyond N are dropped.
template <std::size_t N>
std::vector<std::array<std::string, N>> TildeRows(std::string_view bytes)
{
    std::vector<std::array<std::string, N>> rows;
    std::array<std::string, N> row;
    for (std::size_t at = 0; at < bytes.size();)
        if (TildeRow(NextDataFileLine(bytes, at), row))
            rows.push_back(std::exchange(row, {}));
    return rows;
}

} // namespace talvoro
