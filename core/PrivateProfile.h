#pragma once
// The private-profile file engine: "[section]" lines and "key=value" lines.
// Section and key names match without regard to ASCII case, the first match
// wins, a value is trimmed and loses one pair of enclosing quotes. CR LF and
// LF are read; a write keeps the file's line ends (CR LF for a new file).
// A read sees the file as it is on disk: the parsed file is reused only while
// its inode, size and time stamps are unchanged (a huge file is parsed once,
// not once per key). Each write replaces the file atomically (temporary
// file, then rename); inside a SettingsBatch each file is replaced once.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace talvoro {

// The value a line's text after '=' gives: trimmed, less one pair of
// enclosing quotes.
std::string_view ProfileValueText(std::string_view text);

// The value of the key, or nothing when the file, the section or the key is missing.
std::optional<std::string> ReadProfileValue(const std::string& path, std::string_view section,
                                            std::string_view key);

// Writes key=value, creating the file, the section or the key as needed; with
// no value, deletes the key (a missing key or file is success). CR and LF in
// a value become spaces; a section or key that cannot be written as a line
// (empty, or holding CR, LF, '=' or ']') is refused. A read-only file (no
// write bit in its mode, or no write access) is not written. Returns false
// when the file could not be written; the file then keeps its content. A
// write that would leave every byte as it is does not replace the file.
bool WriteProfileValue(const std::string& path, std::string_view section, std::string_view key,
                       const std::optional<std::string_view>& value);

// Told of a settings file that could not be written: its path and the reason.
using ProfileWriteFailure = std::function<void(const std::string& path, const std::string& reason)>;
// Sets the one receiver of write failures (empty: none). A file's failure is
// told once; a later write of that file that succeeds arms it again.
void SetProfileWriteFailureHook(ProfileWriteFailure hook);

// While one lives, settings writes change the store's copy of each file
// (reads see it) and each file written is replaced once, when the outermost
// one ends: made over the file as it is then, so a change another program
// made meanwhile stays. A write that fails then is told as any failed write.
// Keep one to a single save: a process that dies inside it loses its writes.
class SettingsBatch {
public:
    SettingsBatch();
    ~SettingsBatch();
    SettingsBatch(const SettingsBatch&) = delete;
    SettingsBatch& operator=(const SettingsBatch&) = delete;
};

// The key/value pairs of the first matching section, in file order.
std::vector<std::pair<std::string, std::string>> ReadProfileSection(const std::string& path,
                                                                    std::string_view section);

} // namespace talvoro
