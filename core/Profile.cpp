/*
 * Converts typed settings to the text of one ini-syntax file and back. Reads fetch the stored text
 * and decode it as a number, a string or hex bytes, and fall back to the caller's default or
 * false. Writes encode the value and go through WriteValue, which makes the folder first. The file
 * records no types, so both directions must keep the same encoding.
 */
#include "core/Profile.h"

#include "core/Ini.h"
#include "core/PrivateProfile.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <fmt/format.h>

#include <charconv>
#include <cstdint>
#include <sys/stat.h>

namespace talvoro {

std::string CProfile::DefaultPath(const std::string& appName)
{
    return UserConfigDir() + "/Quenbel/" + appName + "/profile.ini";
}

int CProfile::GetProfileInt(const std::string& section, const std::string& key, int def) const
{
    auto value = ReadProfileValue(m_path, section, key);
    // An empty value counts as missing here, while GetProfileString returns it as an empty string.
    if (!value || value->empty())
        return def;
    // A value that is not a whole 32-bit number is not an integer value.
    long long number = 0;
    // Blanks around a number (a text kept with them) do not count.
    const std::string_view text = Trim(*value);
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, number);
    // Parsing must reach the end of the text, so "12ab" gives def, not 12.
    if (ec != std::errc() || ptr != end || number < INT32_MIN || number > UINT32_MAX)
        return def;
    // Numbers above INT32_MAX wrap to the int with the same 32 bits: 4294967295 comes back as -1.
    return static_cast<int>(static_cast<std::uint32_t>(number));
}

std::string CProfile::GetProfileString(const std::string& section, const std::string& key,
                                       const std::string& def) const
{
    auto value = ReadProfileValue(m_path, section, key);
    return value ? *value : def;
}

bool CProfile::GetProfileBinary(const std::string& section, const std::string& key,
                                std::vector<std::uint8_t>& out) const
{
    auto value = ReadProfileValue(m_path, section, key);
    if (!value || value->size() % 2 != 0)
        return false;
    // Decoded apart from out, so a bad digit halfway leaves the caller's bytes untouched. An empty
    // value succeeds with no bytes.
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < value->size(); i += 2) {
        int hi = HexDigit((*value)[i]), lo = HexDigit((*value)[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    }
    out = std::move(bytes);
    return true;
}

namespace {

bool WriteValue(const std::string& path, const std::string& section, const std::string& key,
                const std::string& text)
{
    // The profile's folder is made on the first write.
    std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        std::string folder = path.substr(0, slash);
        // mkdir makes one level only, so for /a/b/profile.ini this makes /a, then /a/b. Results
        // are ignored because an existing folder fails too.
        for (std::size_t i = 1; i <= folder.size(); ++i)
            if (i == folder.size() || folder[i] == '/')
                ::mkdir(folder.substr(0, i).c_str(), 0700);
    }
    return WriteProfileValue(path, section, key, std::string_view(text));
}

} // namespace

bool CProfile::WriteProfileInt(const std::string& section, const std::string& key, int value)
{
    return WriteValue(m_path, section, key, fmt::format("{}", value));
}

bool CProfile::WriteProfileString(const std::string& section, const std::string& key, const std::string& value)
{
    // A text the reader would change is written quoted, so it reads back as
    // written (the device name "  Default" keeps its two blanks).
    const bool quote = ProfileValueText(value) != value;
    return WriteValue(m_path, section, key, quote ? "\"" + value + "\"" : value);
}

bool CProfile::WriteProfileBinary(const std::string& section, const std::string& key,
                                  const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    // Two digits per byte keep the length even, as GetProfileBinary requires: 10 and 255 become
    // "0AFF".
    for (auto b : bytes)
        text += fmt::format("{:02X}", b);
    return WriteValue(m_path, section, key, text);
}

bool CProfile::DeleteValue(const std::string& section, const std::string& key)
{
    // Bypasses WriteValue, so a deletion makes no folders.
    return WriteProfileValue(m_path, section, key, std::nullopt);
}

std::vector<std::pair<std::string, std::string>> CProfile::GetSection(const std::string& section) const
{
    return ReadProfileSection(m_path, section);
}

} // namespace talvoro
