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
    const std::size_t end = std::min(bytes.find('\n', at), bytes.size());
    std::string_view line = bytes.substr(at, end - at);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    at = end < bytes.size() ? end + 1 : end;
    return line;
}

} // namespace talvoro
