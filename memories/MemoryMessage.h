#pragma once
// The memory windows' message boxes carry their own captions: errors (the
// stop icon) "Talvoro - ERROR", questions and notes "Talvoro - ATTENTION".

#include <string>
#include <vector>

namespace talvoro {

class CLanguageTable;
class Prompter;

inline constexpr unsigned kStrCaptionAttention = 141; // "Talvoro - ATTENTION"
inline constexpr unsigned kStrCaptionError = 142;     // "Talvoro - ERROR"
// The channels a write of memories left as they were.
inline constexpr unsigned kStrRefusedChannels = 9906;        // "The radio refused a setting, ...: %1"
inline constexpr unsigned kStrSyncUnansweredChannel = 9907;  // "... memory %1 was not written, the synchronization stopped ..."
inline constexpr unsigned kStrWriteUnansweredChannel = 9908; // "... memory %1 was not written and the writing ... stopped."
inline constexpr unsigned kStrWriteStoppedNoAnswer = 9909;   // "... the writing of the memories stopped."
inline constexpr unsigned kStrSaveUnansweredChannel = 9910;  // "... memory %1 was not written in the radio."

// Shows the text with the MB_* flags under the caption its icon asks for.
int MemoryMessageBox(Prompter& prompter, const CLanguageTable& language, const std::string& text, unsigned flags);

// One message naming the channels whose setting up the radio refused
// ("04, 07"), which a write left as they were; nothing for none.
void TellRefusedChannels(Prompter& prompter, const CLanguageTable& language, const std::vector<int>& channels);
// The text of a string that names a channel ("%1": "04").
std::string ChannelMessage(const CLanguageTable& language, unsigned id, int channel);

} // namespace talvoro
