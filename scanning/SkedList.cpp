#include "scanning/SkedList.h"

#include "scanning/SkedRecord.h"

#include <algorithm>

namespace talvoro {

namespace {

bool Before(const SkedList::Entry& a, const SkedList::Entry& b)
{
    const int c = SkedCompareNoCase(a.listText, b.listText);
    return c != 0 ? c < 0 : SkedCompareNoCase(a.line, b.line) < 0;
}

void Describe(SkedList::Entry& e)
{
    e.key = SkedLineKey(e.line);
    e.listText = e.key + kSkedFieldEnd + SkedLineDescription(e.line);
}

} // namespace

void SkedList::Parse(std::string_view bytes, std::optional<std::time_t> dropBefore)
{
    Clear();
    m_stray.clear();
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        if (std::count(line.begin(), line.end(), '~') < 2) {
            m_stray.emplace_back(line);
            continue;
        }
        if (dropBefore) {
            const auto t = SkedKeyToTime(SkedLineKey(line));
            if (!t) {
                m_stray.emplace_back(line);
                continue;
            }
            if (*t < *dropBefore)
                continue;
        }
        Entry e;
        e.line = std::string(line);
        Describe(e);
        m_entries.push_back(std::move(e));
    }
    std::stable_sort(m_entries.begin(), m_entries.end(), Before);
    m_nSelected = -1;
    ++m_nRevision;
}

std::string SkedList::Serialise() const
{
    std::string out;
    for (const Entry& e : m_entries)
        out += e.line + '\n';
    for (const std::string& s : m_stray)
        out += s + '\n';
    return out;
}

int SkedList::Add(std::string line)
{
    Entry e;
    e.line = std::move(line);
    Describe(e);
    const auto at = std::upper_bound(m_entries.begin(), m_entries.end(), e, Before);
    const int index = static_cast<int>(at - m_entries.begin());
    m_entries.insert(at, std::move(e));
    ++m_nRevision;
    if (m_nSelected >= index)
        ++m_nSelected;
    return index;
}

void SkedList::Remove(int index)
{
    if (index < 0 || index >= Count())
        return;
    m_entries.erase(m_entries.begin() + index);
    ++m_nRevision;
    if (m_nSelected == index)
        m_nSelected = -1;
    else if (m_nSelected > index)
        --m_nSelected;
}

void SkedList::Clear()
{
    m_entries.clear();
    m_nSelected = -1;
    ++m_nRevision;
}

std::vector<std::string> SkedList::Lines() const
{
    std::vector<std::string> lines;
    lines.reserve(m_entries.size());
    for (const Entry& e : m_entries)
        lines.push_back(e.line);
    return lines;
}

int SkedList::FindKey(std::string_view key) const
{
    for (int i = 0; i < Count(); ++i)
        if (At(i).key == key)
            return i;
    return -1;
}

int SkedList::FindDescription(std::string_view description) const
{
    for (int i = 0; i < Count(); ++i)
        if (SkedEqualNoCase(SkedLineDescription(At(i).line), description))
            return i;
    return -1;
}

int SkedList::FindLine(std::string_view line) const
{
    for (int i = 0; i < Count(); ++i)
        if (SkedEqualNoCase(At(i).line, line))
            return i;
    return -1;
}

int SkedList::FindDueKey(std::string_view key) const
{
    for (int i = 1; i < Count(); ++i)
        if (At(i).key == key)
            return i;
    return Count() > 0 && At(0).key == key ? 0 : -1;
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
