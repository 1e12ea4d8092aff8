/*
 * Cuts the bytes of a data file into lines and a line into cells, and blanks the characters that a
 * cell cannot hold. Listing and counting both step through NextDataFileLine, so they agree on
 * where lines end.
 */
#include "core/TildeLine.h"

#include <algorithm>

namespace talvoro {

std::vector<std::string> SplitTildeLine(std::string_view line)
{
    std::vector<std::string> cells;
    ForEachTildeCell(line, [&cells](std::size_t, std::string_view text) {
        cells.emplace_back(text);
        return true;
    });
    return cells;
}

std::vector<std::string_view> DataFileLines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < bytes.size();)
        lines.push_back(NextDataFileLine(bytes, at));
    return lines;
}

std::string_view NextDataFileLine(std::string_view bytes, std::size_t& at)
{
    const std::size_t end = std::min(bytes.find_first_of("\r\n", at), bytes.size());
    const std::string_view line = bytes.substr(at, end - at);
    at = end;
    // CR followed by LF counts as one end: in "a\r\nb" the position moves from 1 to 3. A final
    // line end adds no empty line.
    if (at < bytes.size() && bytes[at++] == '\r' && at < bytes.size() && bytes[at] == '\n')
        ++at;
    return line;
}

std::size_t CountDataFileLines(std::string_view bytes)
{
    std::size_t lines = 0;
    for (std::size_t at = 0; at < bytes.size(); NextDataFileLine(bytes, at))
        ++lines;
    return lines;
}

std::string DataFileText(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), DataFileChar);
    return out;
}

} // namespace talvoro
