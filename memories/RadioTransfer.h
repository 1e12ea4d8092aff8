#pragma once
// PC memories read from and written to the radio's channels: "Read mem."
// reads a range of channels into memories named after them ("Mem. 05"),
// "Write mem." writes every memory so named into its channel. Both save the
// VFOs before and restore them after, with polling off, behind the progress
// window; only one transfer runs at a time.

#include "memories/MemoryRecord.h"
#include "memories/MemoryTransfer.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace talvoro {

class CVfoSnapshots;
class MemoryRadio;

// What the range dialog returned.
struct ReadRange {
    int first = 1;
    int last = 99;
    bool dupPlus = false;
    bool dupMinus = false;
    bool usePtt = false;
};

inline constexpr unsigned kStrMem = 1073;            // "Mem."
inline constexpr unsigned kStrAbortReading = 1072;   // "Abort reading the memories?"
inline constexpr unsigned kStrAbortWriting = 9903;   // "Abort the writing of memories ?"

// The channel a memory's description names ("Mem.12 Roma", "mem. 7"); 0 for
// none (not "Mem.", or not 1 to 99).
int ChannelOfMemoryName(std::string_view description);
// The memory stored by description (ignoring case): replaced, or appended.
void StoreMemory(std::vector<MemoryRecord>& records, const MemoryRecord& record);

// Reads channels first to last; each channel that holds a frequency is handed
// to store. caption: the progress window's.
TransferEnd ReadChannelsFromRadio(MemoryRadio& radio, CVfoSnapshots& snapshots, const ReadRange& range,
                                  const std::string& caption, const std::function<void(const MemoryRecord&)>& store);

// Writes every memory named "Mem.<nn>" into channel nn. apply(index, setup)
// puts the memory into the radio's VFOs through setup (false: refused by its
// checks, and then the channel is not written); the write (09) goes out only
// once the radio acknowledged every frame of the setup. A channel whose setup
// the radio refused is left as it was and the transfer goes on; one whose setup
// went unanswered stops it. unwritten: those channels. focus(index) shows the
// row being written.
TransferEnd WriteChannelsToRadio(MemoryRadio& radio, CVfoSnapshots& snapshots, const std::vector<MemoryRecord>& records,
                                 const std::string& caption, const std::function<bool(int, SentFrames&)>& apply,
                                 UnwrittenChannels& unwritten, const std::function<void(int)>& focus = {});

} // namespace talvoro
