#pragma once
// The " ~ " line of the data files: every cell is followed by " ~ ", the
// line ends with a line feed (a carriage return before it is accepted).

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

} // namespace talvoro
