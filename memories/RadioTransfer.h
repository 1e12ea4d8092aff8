#pragma once
// PC memories read from and written to the radio's channels: "Read mem."
// reads a range of channels into memories named after them ("Mem. 05"),
// "Write mem." writes every memory so named into its channel. Both save the
// VFOs before and restore them after, with polling off, behind the progress
// window; only one transfer runs at a time.

#include "memories/MemoryRecord.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace talvoro {

class CVfoSnapshots;
class MemoryRadio;

// How a transfer ended.
enum class TransferEnd {
    Done,
    Aborted,     // the operator's Yes to the abort question
    Closing,     // a close of the program was asked meanwhile
    NoAnswer,    // the radio stopped answering
    Busy,        // another transfer runs: nothing done
    Refused,     // the link is off line: nothing done
};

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

// Writes every memory named "Mem.<nn>" into channel nn. apply(index) puts the
// memory into the radio's VFOs (false: refused by its checks, and then the
// channel is not written); focus(index) shows the row being written.
TransferEnd WriteChannelsToRadio(MemoryRadio& radio, CVfoSnapshots& snapshots, const std::vector<MemoryRecord>& records,
                                 const std::string& caption, const std::function<bool(int)>& apply,
                                 const std::function<void(int)>& focus = {});

} // namespace talvoro
