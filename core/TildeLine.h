#pragma once
// The " ~ " line of the data files: every cell is followed by " ~ ", the
// line ends with a line feed (a carriage return before it is accepted).

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace talvoro {

inline constexpr std::string_view kTildeSeparator = " ~ ";

// The cells of one line: the first is the text before the first '~' less its
// last character; each further one the text between two '~' less the
// character after the first and the one before the second. The line runs out
// of cells when no further '~' follows; a line without '~' has none.
std::vector<std::string> SplitTildeLine(std::string_view line);

// The lines of a file's bytes, without their line ends; empty lines kept.
std::vector<std::string_view> DataFileLines(std::string_view bytes);

// The " ~ " lines of a file as rows of N cells: a line without cells is
// skipped, missing cells stay empty and cells beyond N are dropped.
template <std::size_t N>
std::vector<std::array<std::string, N>> TildeRows(std::string_view bytes)
{
    std::vector<std::array<std::string, N>> rows;
    for (std::string_view line : DataFileLines(bytes)) {
        std::vector<std::string> cells = SplitTildeLine(line);
        if (cells.empty())
            continue;
        std::array<std::string, N>& row = rows.emplace_back();
        for (std::size_t i = 0; i < N && i < cells.size(); ++i)
            row[i] = std::move(cells[i]);
    }
    return rows;
}

} // namespace talvoro
