/*
 * Builds the sorted lists of fixed values a memory cell may take, finds the entry that a cell's
 * text selects, and maps the PC grid's columns to kinds of list. A selection is an index into the
 * vector passed in, so it fits the shown list only when that vector came from PickListEntries
 * unchanged.
 */
#include "memories/PickList.h"

#include "memories/MemoryRecord.h"

#include <algorithm>
#include <cctype>

namespace talvoro {

namespace {

char Lower(char c)
{
    // tolower is undefined for negative values other than EOF, so a byte above 127 must pass
    // through unsigned char first.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool LessNoCase(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return Lower(x) < Lower(y); });
}

bool BeginsNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size()
        && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

} // namespace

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
    // Plain character order puts '+' before '-', which gives DUP+, DUP-, NODUP.
    std::stable_sort(entries.begin(), entries.end(), LessNoCase);
    return entries;
}

int PickListSelection(const std::vector<std::string>& entries, std::string_view text)
{
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (BeginsNoCase(entries[i], text))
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
        // The range test relies on the columns from kMemAttPre to kMemComp staying contiguous and
        // all being switches.
        return column >= kMemAttPre && column <= kMemComp ? kPickSwitch : kPickNone;
    }
}

} // namespace talvoro
