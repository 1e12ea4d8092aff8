#include "memories/PickList.h"

#include "memories/MemoryRecord.h"
#include "platform/Text.h"

#include <algorithm>

namespace talvoro {

std::vector<std::string> PickListEntries(int kind)
{
    std::vector<std::string> entries;
    switch (kind) {
    case kPickModes:
        entries.assign(kMemoryModeNames.begin(), kMemoryModeNames.end());
        break;
    case kPickSwitch:
        entries = {std::string(SwitchText(false)), std::string(SwitchText(true))};
        break;
    case kPickDuplex:
        entries = {std::string(DuplexText(MemoryDuplex::None)), std::string(DuplexText(MemoryDuplex::Plus)),
                   std::string(DuplexText(MemoryDuplex::Minus))};
        break;
    case kPickSplit:
        entries = {std::string(SplitText(true)), std::string(SplitText(false))};
        break;
    default:
        break;
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const std::string& a, const std::string& b) { return LessNoCase(a, b); });
    return entries;
}

int PickListSelection(const std::vector<std::string>& entries, std::string_view text)
{
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (StartsWithNoCase(entries[i], text))
            return static_cast<int>(i);
    return -1;
}

int PcMemoryPickList(int column)
{
    switch (column) {
    case kMemModeA:
    case kMemModeB:
        return kPickModes;
    case kMemFilterA:
    case kMemFilterB:
        return kPickSwitch;
    case kMemSplit:
        return kPickSplit;
    case kMemDuplex:
        return kPickDuplex;
    default:
        return column >= kMemAttPre && column <= kMemComp ? kPickSwitch : kPickNone;
    }
}

} // namespace talvoro
