#pragma once
// The pick lists of the memory grids: the fixed values a cell may take (modes,
// switches, duplex, split), shown sorted, with the entry a cell's text selects.

#include <string>
#include <string_view>
#include <vector>

namespace talvoro {

enum PickListKind : int {
    kPickNone = 0,
    kPickModes = 1,    // "LSB" ... "WFM"
    kPickSwitch = 2,   // "OFF", "ON"
    kPickDuplex = 3,   // "NODUP", "DUP+", "DUP-"
    kPickSplit = 4,    // "SPLIT", "NOSPLIT"
};

// The list's entries in the order they are shown: sorted without regard to
// case (DUP+ before DUP-); empty for any other kind.
std::vector<std::string> PickListEntries(int kind);
// The first entry, in the shown order, that begins with the text ignoring
// case; -1 when none does. An empty text selects the first entry.
int PickListSelection(const std::vector<std::string>& entries, std::string_view text);

// The pick list a column of the PC memory grid opens before its in-place
// edit: modes for 2 and 5, switches for 3, 6 and 11 to 18, split for 7,
// duplex for 9; kPickNone for the others.
int PcMemoryPickList(int column);

} // namespace talvoro
