#pragma once
// The memory windows' message boxes carry their own captions: errors (the
// stop icon) "Talvoro - ERROR", questions and notes "Talvoro - ATTENTION".

#include <string>

namespace talvoro {

class CLanguageTable;
class Prompter;

inline constexpr unsigned kStrCaptionAttention = 141; // "Talvoro - ATTENTION"
inline constexpr unsigned kStrCaptionError = 142;     // "Talvoro - ERROR"

// Shows the text with the MB_* flags under the caption its icon asks for.
int MemoryMessageBox(Prompter& prompter, const CLanguageTable& language, const std::string& text, unsigned flags);

} // namespace talvoro
