#pragma once
// The schedules of the schedules page in one sorted order, which its three
// lists (key and description, whole line, key) show by the same position.
// The order is the key-and-description text without regard to case, then the
// line, so it is chronological and a minute's schedules follow their
// descriptions. Lines of the file that are not schedules (fewer than two
// '~') are kept apart and written back after the schedules.

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvoro {

class SkedList {
public:
    // One schedule, as views into the list: valid until the list changes.
    struct Entry {
        std::string_view key;
        std::string_view description;
        std::string_view line;
        // The visible list's text: key + " ~ " + description.
        std::string ListText() const;
    };

    // Parses the file's bytes (lines ending in CR LF, LF or CR, empty lines
    // dropped), which the list keeps as its text. With dropBefore, a schedule
    // whose key is a time before it is left out; a key that is no date then
    // keeps the line apart.
    void Parse(std::string bytes, std::optional<std::time_t> dropBefore = std::nullopt);
    // Every line followed by "\n": the schedules in order, then the kept lines.
    std::string Serialise() const;

    // Adds a line at its sorted place and returns that position.
    int Add(std::string_view line);
    void Remove(int index);
    void Clear();

    int Count() const { return static_cast<int>(m_slots.size()); }
    Entry At(int index) const;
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
    // A schedule's line in m_text; its key and description are found in it
    // when asked for.
    struct Slot {
        std::size_t offset;
        std::uint32_t length;
    };
    Slot Append(std::string_view line);
    Entry View(const Slot& slot) const;
    std::string_view KeyAt(int index) const;
    void Compact();
    bool Before(const Slot& a, const Slot& b) const;

    std::string m_text;   // the lines end to end
    std::size_t m_nDead = 0;   // bytes of m_text that are no schedule's
    std::vector<Slot> m_slots;
    std::vector<std::string> m_stray;
    int m_nSelected = -1;
    unsigned m_nRevision = 0;
};

// Deletes every schedule whose key lies from..to (both included); a key that
// is no date is passed over. stop is asked before each position is examined
// and ends the pass when it returns true. Returns the number deleted.
int DeleteSkedsBetween(SkedList& list, std::time_t from, std::time_t to, const std::function<bool()>& stop = {});

} // namespace talvoro
