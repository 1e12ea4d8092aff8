#include "scanning/SkedList.h"

#include "core/TildeLine.h"
#include "platform/Text.h"
#include "scanning/SkedRecord.h"

#include <algorithm>
#include <array>
#include <bit>
#include <memory>

namespace talvoro {

namespace {

constexpr std::size_t kPrefixBytes = 16;
constexpr int kMaxDigitBits = 12;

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

// A schedule being sorted. First its list text's first sixteen bytes, lowered
// (0 past the end), as two numbers that order as the texts do when they
// differ; then the bits where the prefixes differ in high and the slot's index
// in low.
struct Item {
    std::uint64_t high, low;
    auto operator<=>(const Item&) const = default;
};

Item ListPrefix(const SkedList::Entry& e)
{
    std::array<char, kPrefixBytes> b{};
    std::size_t n = 0;
    for (const std::string_view part : {e.key, std::string_view(kSkedFieldEnd), e.description}) {
        const std::size_t take = std::min(part.size(), b.size() - n);
        std::copy_n(part.data(), take, b.data() + n);
        n += take;
    }
    Item p{0, 0};
    for (std::size_t i = 0; i < kPrefixBytes / 2; ++i) {
        p.high = p.high << 8 | static_cast<unsigned char>(LowerAscii(b[i]));
        p.low = p.low << 8 | static_cast<unsigned char>(LowerAscii(b[i + kPrefixBytes / 2]));
    }
    return p;
}

// Replaces each prefix by the bits where prefixes differ, in their order (in
// high), and its index (in low): equal prefixes stay equal and the order stays
// the same, and the bits span about as many values as there are items whatever
// their spread. Bits past the first 64 that differ are left out. Returns the
// bits kept.
int CompactPrefixes(std::vector<Item>& items)
{
    Item differ{0, 0};
    for (const Item& p : items)
        differ = {differ.high | (p.high ^ items[0].high), differ.low | (p.low ^ items[0].low)};
    // The runs of bits that differ, from the highest: the half (high or low),
    // their lowest bit and their count.
    struct Run {
        bool low;
        int from, count;
    };
    std::vector<Run> runs;
    int bits = 0;
    for (const bool low : {false, true}) {
        for (std::uint64_t m = low ? differ.low : differ.high; m != 0 && bits < 64;) {
            const int top = 63 - std::countl_zero(m);
            const int count = std::min(std::countl_one(m << (63 - top)), 64 - bits);
            runs.push_back({low, top - count + 1, count});
            bits += count;
            m &= (std::uint64_t{1} << (top - count + 1)) - 1;
        }
    }
    for (std::size_t n = 0; n < items.size(); ++n) {
        std::uint64_t r = 0;
        for (const Run& run : runs) {
            const std::uint64_t v = (run.low ? items[n].low : items[n].high) >> run.from;
            r = run.count == 64 ? v : r << run.count | (v & ((std::uint64_t{1} << run.count) - 1));
        }
        items[n] = {r, n};
    }
    return bits;
}

// Stable sort by high, which takes bits bits, in digits of at most
// kMaxDigitBits from the lowest (linear in the items).
void RadixSortByHigh(std::vector<Item>& items, int bits)
{
    if (bits == 0)
        return;
    const int passes = (bits + kMaxDigitBits - 1) / kMaxDigitBits;
    const int digitBits = (bits + passes - 1) / passes;
    const std::uint64_t mask = (std::uint64_t{1} << digitBits) - 1;
    const auto buffer = std::make_unique_for_overwrite<Item[]>(items.size());
    Item* from = items.data();
    Item* to = buffer.get();
    std::vector<std::uint32_t> start((std::size_t{1} << digitBits) + 1);
    for (int shift = 0; shift < bits; shift += digitBits) {
        std::fill(start.begin(), start.end(), 0);
        for (std::size_t n = 0; n < items.size(); ++n)
            ++start[((from[n].high >> shift) & mask) + 1];
        for (std::size_t d = 1; d < start.size(); ++d)
            start[d] += start[d - 1];
        for (std::size_t n = 0; n < items.size(); ++n)
            to[start[(from[n].high >> shift) & mask]++] = from[n];
        std::swap(from, to);
    }
    if (from != items.data())
        std::copy_n(from, items.size(), items.data());
}

// A stable sort of the prefixes (in the file's order) by their bits in
// linear time, then each run of equal prefixes by before (on the indexes)
// and the file's order.
template <class Less>
void SortItems(std::vector<Item>& items, Less before)
{
    RadixSortByHigh(items, CompactPrefixes(items));
    const auto less = [&](const Item& a, const Item& b) {
        if (before(a.low, b.low))
            return true;
        if (before(b.low, a.low))
            return false;
        return a.low < b.low;
    };
    for (std::size_t i = 0; i < items.size();) {
        std::size_t j = i + 1;
        while (j < items.size() && items[j].high == items[i].high)
            ++j;
        if (j - i > 1)
            std::sort(items.begin() + std::ptrdiff_t(i), items.begin() + std::ptrdiff_t(j), less);
        i = j;
    }
}

// About as many lines as the text has, or more, without reading all of it:
// those of its first bytes, scaled to the whole, and a quarter more; no more
// than a text of the shortest schedules ("~~") has.
std::size_t LinesAbout(std::string_view text)
{
    constexpr std::size_t kSample = 65536;
    constexpr std::size_t kShortestLine = 3;
    const std::string_view sample = text.substr(0, kSample);
    const std::size_t lines = CountDataFileLines(sample) + 1;
    return std::min(lines * text.size() / std::max<std::size_t>(sample.size(), 1) * 5 / 4 + 1,
                    text.size() / kShortestLine + 1);
}

// The key and description of a line whose first two '~' are at first and
// second (npos when missing): the text before the first and the text between
// them, each less a blank on either side.
SkedList::Entry Fields(std::string_view line, std::size_t first, std::size_t second)
{
    SkedList::Entry e{{}, {}, line};
    if (first == std::string_view::npos)
        return e;
    e.key = Trim1(line.substr(0, first));
    if (second != std::string_view::npos)
        e.description = Trim1(line.substr(first + 1, second - first - 1));
    return e;
}

SkedList::Entry Fields(std::string_view line)
{
    const std::size_t first = line.find('~');
    return Fields(line, first, first == std::string_view::npos ? first : line.find('~', first + 1));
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
    const std::size_t lines = LinesAbout(text);
    m_slots.reserve(lines);
    // A file in order (as the program writes it) stays as it is; from the
    // first schedule out of order on, every schedule's prefix is kept to sort.
    std::vector<Item> prefixes;
    Item last{0, 0};
    std::size_t used = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::string_view line = NextDataFileLine(text, at);
        const std::size_t offset = std::size_t(line.data() - text.data());
        if (line.empty())
            continue;
        const std::size_t first = line.find('~');
        const std::size_t second = first == std::string_view::npos ? first : line.find('~', first + 1);
        if (second == std::string_view::npos) {
            m_stray.emplace_back(line);
            continue;
        }
        const Entry e = Fields(line, first, second);
        if (dropBefore) {
            const auto t = SkedKeyToTime(e.key);
            if (!t) {
                m_stray.emplace_back(line);
                continue;
            }
            if (*t < *dropBefore)
                continue;
        }
        const Slot slot{offset, static_cast<std::uint32_t>(line.size())};
        const Item prefix = ListPrefix(e);
        if (prefixes.empty() && !m_slots.empty()
            && (prefix < last || (prefix == last && Before(slot, m_slots.back())))) {
            prefixes.reserve(std::max(lines, m_slots.size() + 1));
            for (const Slot& s : m_slots)
                prefixes.push_back(ListPrefix(View(s)));
        }
        if (!prefixes.empty())
            prefixes.push_back(prefix);
        last = prefix;
        m_slots.push_back(slot);
        used += line.size();
    }
    m_nDead = m_text.size() - used;
    if (!prefixes.empty()) {
        SortItems(prefixes, [this](std::size_t a, std::size_t b) { return Before(m_slots[a], m_slots[b]); });
        // Each item takes its slot, read where the file had it, then gives
        // it back in order.
        for (Item& item : prefixes) {
            const Slot& slot = m_slots[item.low];
            item = {slot.offset, slot.length};
        }
        for (std::size_t i = 0; i < prefixes.size(); ++i)
            m_slots[i] = {prefixes[i].high, static_cast<std::uint32_t>(prefixes[i].low)};
    }
    Compact();
    m_nSelected = -1;
    ++m_nRevision;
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
