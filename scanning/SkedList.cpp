#include "scanning/SkedList.h"

#include "platform/Text.h"
#include "scanning/SkedRecord.h"

#include <algorithm>
#include <array>

namespace talvoro {

namespace {

constexpr std::size_t kPrefixBytes = 8;

// Byte i of the list text (key, " ~ ", description) lowered; -1 past its end.
int ListByte(const SkedList::Entry& e, std::size_t i)
{
    constexpr std::string_view kGap = kSkedFieldEnd;
    if (i < e.key.size())
        return static_cast<unsigned char>(LowerAscii(e.key[i]));
    i -= e.key.size();
    if (i < kGap.size())
        return static_cast<unsigned char>(kGap[i]);
    i -= kGap.size();
    return i < e.description.size() ? static_cast<unsigned char>(LowerAscii(e.description[i])) : -1;
}

// The list texts compared without regard to case: <0, 0, >0.
int CompareListText(const SkedList::Entry& a, const SkedList::Entry& b)
{
    for (std::size_t i = 0;; ++i) {
        const int x = ListByte(a, i), y = ListByte(b, i);
        if (x != y)
            return x < y ? -1 : 1;
        if (x < 0)
            return 0;
    }
}

// Eight bytes of the list text from the first one, lowered, as a number
// that orders as the texts do when they differ (0 past the end).
std::uint64_t ListPrefix(const SkedList::Entry& e, std::size_t first)
{
    std::uint64_t p = 0;
    for (std::size_t i = first; i < first + kPrefixBytes; ++i)
        p = p << 8 | static_cast<std::uint64_t>(std::max(ListByte(e, i), 0));
    return p;
}

// A schedule being sorted: its list text's first sixteen bytes as two numbers.
struct Item {
    std::uint64_t high, low;
    std::uint32_t index;
};

// Stable sort by high, a byte at a time from the lowest (linear in the items);
// a byte all items share is passed over.
void RadixSortByHigh(std::vector<Item>& items)
{
    constexpr int kByteValues = 256;
    std::vector<Item> buffer(items.size());
    for (int shift = 0; shift < 64; shift += 8) {
        std::array<std::size_t, kByteValues + 1> start{};
        for (const Item& item : items)
            ++start[((item.high >> shift) & 0xff) + 1];
        if (std::find(start.begin(), start.end(), items.size()) != start.end())
            continue;
        for (int b = 0; b < kByteValues; ++b)
            start[std::size_t(b) + 1] += start[std::size_t(b)];
        for (const Item& item : items)
            buffer[start[(item.high >> shift) & 0xff]++] = item;
        items.swap(buffer);
    }
}

// The key and description of a line: the text before its first '~' and the
// text between that and the second, each less a blank on either side.
SkedList::Entry Fields(std::string_view line)
{
    SkedList::Entry e{{}, {}, line};
    const std::size_t first = line.find('~');
    if (first == std::string_view::npos)
        return e;
    e.key = Trim1(line.substr(0, first));
    const std::size_t second = line.find('~', first + 1);
    if (second != std::string_view::npos)
        e.description = Trim1(line.substr(first + 1, second - first - 1));
    return e;
}

} // namespace

std::string SkedList::Entry::ListText() const
{
    return std::string(key) + kSkedFieldEnd + std::string(description);
}

SkedList::Slot SkedList::Append(std::string_view line)
{
    const Slot slot{m_text.size(), static_cast<std::uint32_t>(line.size())};
    m_text += line;
    return slot;
}

SkedList::Entry SkedList::View(const Slot& slot) const
{
    return Fields(std::string_view(m_text).substr(slot.offset, slot.length));
}

// The list text without regard to case, then the line.
bool SkedList::Before(const Slot& a, const Slot& b) const
{
    const Entry x = View(a), y = View(b);
    if (const int order = CompareListText(x, y); order != 0)
        return order < 0;
    return LessNoCase(x.line, y.line);
}

void SkedList::Parse(std::string bytes, std::optional<std::time_t> dropBefore)
{
    Clear();
    m_stray.clear();
    // The lines stay where they are in the file's bytes; the rest is dead.
    m_text = std::move(bytes);
    const std::string_view text = m_text;
    std::size_t lines = 1;
    for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1))
        ++lines;
    m_slots.reserve(lines);
    std::size_t used = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        const std::size_t offset = start;
        start = end + 1;
        while (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        const std::size_t first = line.find('~');
        if (first == std::string_view::npos || line.find('~', first + 1) == std::string_view::npos) {
            m_stray.emplace_back(line);
            continue;
        }
        if (dropBefore) {
            const auto t = SkedKeyToTime(Trim1(line.substr(0, first)));
            if (!t) {
                m_stray.emplace_back(line);
                continue;
            }
            if (*t < *dropBefore)
                continue;
        }
        m_slots.push_back({offset, static_cast<std::uint32_t>(line.size())});
        used += line.size();
    }
    m_nDead = m_text.size() - used;
    SortSlots();
    Compact();
    m_nSelected = -1;
    ++m_nRevision;
}

// A stable sort of the slots read. A file in order (as the program writes
// it) stays as it is; otherwise the slots are sorted by the texts' first eight
// bytes as a number in linear time, then each run of equal ones by the next
// eight, the texts themselves where those are equal too, and the file's
// order last.
void SkedList::SortSlots()
{
    const auto inOrder = [this](const Slot& a, const Slot& b) { return Before(b, a); };
    if (std::adjacent_find(m_slots.begin(), m_slots.end(), inOrder) == m_slots.end())
        return;
    std::vector<Item> items;
    items.reserve(m_slots.size());
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        const Entry e = View(m_slots[i]);
        items.push_back({ListPrefix(e, 0), ListPrefix(e, kPrefixBytes), static_cast<std::uint32_t>(i)});
    }
    RadixSortByHigh(items);
    const auto less = [&](const Item& a, const Item& b) {
        if (a.low != b.low)
            return a.low < b.low;
        const Slot& x = m_slots[a.index];
        const Slot& y = m_slots[b.index];
        if (Before(x, y))
            return true;
        if (Before(y, x))
            return false;
        return a.index < b.index;
    };
    for (std::size_t i = 0; i < items.size();) {
        std::size_t j = i + 1;
        while (j < items.size() && items[j].high == items[i].high)
            ++j;
        if (j - i > 1)
            std::sort(items.begin() + std::ptrdiff_t(i), items.begin() + std::ptrdiff_t(j), less);
        i = j;
    }
    std::vector<Slot> sorted;
    sorted.reserve(m_slots.size());
    for (const Item& item : items)
        sorted.push_back(m_slots[item.index]);
    m_slots.swap(sorted);
}

std::string SkedList::Serialise() const
{
    std::string out;
    out.reserve(m_text.size() - m_nDead + m_slots.size());
    for (const Slot& slot : m_slots)
        (out += View(slot).line) += '\n';
    for (const std::string& s : m_stray)
        (out += s) += '\n';
    return out;
}

int SkedList::Add(std::string_view line)
{
    const Slot slot = Append(line);
    const auto at = std::upper_bound(m_slots.begin(), m_slots.end(), slot,
                                     [this](const Slot& a, const Slot& b) { return Before(a, b); });
    const int index = static_cast<int>(at - m_slots.begin());
    m_slots.insert(at, slot);
    ++m_nRevision;
    if (m_nSelected >= index)
        ++m_nSelected;
    return index;
}

void SkedList::Remove(int index)
{
    if (index < 0 || index >= Count())
        return;
    m_nDead += m_slots[std::size_t(index)].length;
    m_slots.erase(m_slots.begin() + index);
    ++m_nRevision;
    if (m_nSelected == index)
        m_nSelected = -1;
    else if (m_nSelected > index)
        --m_nSelected;
    Compact();
}

// The bytes of no schedule are dropped once they are half the text.
void SkedList::Compact()
{
    if (m_nDead <= m_text.size() / 2)
        return;
    std::string text;
    text.reserve(m_text.size() - m_nDead);
    for (Slot& slot : m_slots) {
        const std::size_t offset = text.size();
        text += View(slot).line;
        slot.offset = offset;
    }
    m_text = std::move(text);
    m_nDead = 0;
}

void SkedList::Clear()
{
    m_slots.clear();
    m_text.clear();
    m_nDead = 0;
    m_nSelected = -1;
    ++m_nRevision;
}

std::string_view SkedList::KeyAt(int index) const
{
    return View(m_slots[static_cast<std::size_t>(index)]).key;
}

SkedList::Entry SkedList::At(int index) const
{
    return View(m_slots.at(static_cast<std::size_t>(index)));
}

std::vector<std::string> SkedList::Lines() const
{
    std::vector<std::string> lines;
    lines.reserve(m_slots.size());
    for (const Slot& slot : m_slots)
        lines.emplace_back(View(slot).line);
    return lines;
}

int SkedList::FindKey(std::string_view key) const
{
    for (int i = 0; i < Count(); ++i)
        if (KeyAt(i) == key)
            return i;
    return -1;
}

int SkedList::FindDescription(std::string_view description) const
{
    for (int i = 0; i < Count(); ++i)
        if (EqualNoCase(At(i).description, description))
            return i;
    return -1;
}

int SkedList::FindLine(std::string_view line) const
{
    for (int i = 0; i < Count(); ++i)
        if (EqualNoCase(At(i).line, line))
            return i;
    return -1;
}

int SkedList::FindDueKey(std::string_view key) const
{
    for (int i = 1; i < Count(); ++i)
        if (KeyAt(i) == key)
            return i;
    return Count() > 0 && KeyAt(0) == key ? 0 : -1;
}

void SkedList::Select(int index)
{
    m_nSelected = index >= 0 && index < Count() ? index : -1;
}

int DeleteSkedsBetween(SkedList& list, std::time_t from, std::time_t to, const std::function<bool()>& stop)
{
    int deleted = 0;
    int i = 0;
    while (i < list.Count()) {
        if (stop && stop())
            break;
        const auto t = SkedKeyToTime(list.At(i).key);
        if (t && from <= *t && *t <= to) {
            list.Remove(i);
            ++deleted;
        } else {
            ++i;
        }
    }
    return deleted;
}

} // namespace talvoro
