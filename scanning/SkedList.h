#pragma once
// The schedules of the schedules page in one sorted order, which its three
// lists (key and description, whole line, key) show by the same position.
// The order is the key-and-description text without regard to case, then the
// line, so it is chronological and a minute's schedules follow their
// descriptions. Lines of the file that are not schedules (fewer than two
// '~') are kept apart and written back after the schedules.

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvoro {

class SkedList {
public:
    struct Entry {
        std::string key;
        std::string listText;   // key + " ~ " + description
        std::string line;
    };

    // Parses the file's bytes (LF or CR LF lines, empty lines dropped). With
    // dropBefore, a schedule whose key is a time before it is left out; a key
    // that is no date then keeps the line apart.
    void Parse(std::string_view bytes, std::optional<std::time_t> dropBefore = std::nullopt);
    // Every line followed by "\n": the schedules in order, then the kept lines.
    std::string Serialise() const;

    // Adds a line at its sorted place and returns that position.
    int Add(std::string line);
    void Remove(int index);
    void Clear();

    int Count() const { return static_cast<int>(m_entries.size()); }
    const Entry& At(int index) const { return m_entries.at(static_cast<std::size_t>(index)); }
    std::vector<std::string> Lines() const;
    const std::vector<std::string>& StrayLines() const { return m_stray; }

    // First position whose key equals the key, or -1.
    int FindKey(std::string_view key) const;
    // First position whose description equals the text without regard to case.
    int FindDescription(std::string_view description) const;
    // First position whose line equals the line without regard to case.
    int FindLine(std::string_view line) const;
    // The minute check's search: from position 1 to the end, then position 0.
    int FindDueKey(std::string_view key) const;

    // Counts the changes of the schedules (not of the choice), so a view
    // rebuilds its rows only when they changed.
    unsigned Revision() const { return m_nRevision; }

    int Selected() const { return m_nSelected; }
    // An index outside the list selects nothing.
    void Select(int index);

private:
    std::vector<Entry> m_entries;
    std::vector<std::string> m_stray;
    int m_nSelected = -1;
    unsigned m_nRevision = 0;
};

// Deletes every schedule whose key lies from..to (both included); a key that
// is no date is passed over. stop is asked before each position is examined
// and ends the pass when it returns true. Returns the number deleted.
int DeleteSkedsBetween(SkedList& list, std::time_t from, std::time_t to, const std::function<bool()>& stop = {});

} // namespace talvoro
