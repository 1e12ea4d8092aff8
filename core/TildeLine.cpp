#include "core/TildeLine.h"

namespace talvoro {

std::vector<std::string> SplitTildeLine(std::string_view line)
{
    std::vector<std::string> cells;
    std::size_t p = line.find('~');
    if (p == std::string_view::npos)
        return cells;
    cells.emplace_back(line.substr(0, p > 0 ? p - 1 : 0));
    for (std::size_t q = line.find('~', p + 1); q != std::string_view::npos; p = q, q = line.find('~', p + 1))
        cells.emplace_back(q >= p + 3 ? line.substr(p + 2, q - p - 3) : std::string_view());
    return cells;
}

std::vector<std::string_view> DataFileLines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        bytes.remove_prefix(end + 1);
    }
    return lines;
}

} // namespace talvoro
