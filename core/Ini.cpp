/*
 * Stores typed settings as text in one private-profile file. Reads go through GetString to
 * ReadProfileValue and are parsed afresh on each call; writes turn the value into text and end in
 * WriteProfileValue. The object itself holds only the path, so that must be set before a value can
 * be found or stored.
 */
#include "core/Ini.h"

#include "core/PrivateProfile.h"
#include "platform/Text.h"

#include <fmt/format.h>

namespace talvoro {

namespace {

bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Only the first 64 characters of a value count for numbers and booleans.
std::string_view First64(const std::string& value)
{
    return std::string_view(value).substr(0, 64);
}

} // namespace

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::uint32_t StrToUl32(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::uint64_t value = 0;
    bool overflow = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
        // Clamping at each step keeps the 64-bit sum from wrapping however many digits follow: the
        // next step gives at most 42949672959.
        if (value > 0xFFFFFFFFull) {
            overflow = true;
            value = 0xFFFFFFFFull;
        }
    }
    // Overflow outranks the sign: "-4294967296" gives 4294967295 and is not negated.
    if (overflow)
        return 0xFFFFFFFFu;
    auto result = static_cast<std::uint32_t>(value);
    return negative ? static_cast<std::uint32_t>(0u - result) : result;
}

bool StrToLNonZero(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    // Looks for a non-zero digit instead of computing a value, so length cannot overflow: "-05" is
    // true, "0x10" stops at the x and is false.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (text[i] != '0')
            return true;
    return false;
}

void CIni::SetPathName(IniText path)
{
    m_strPath = std::string(path.View());
}

std::string CIni::GetString(IniText section, IniText key, IniText def) const
{
    if (!section.IsNull() && !key.IsNull())
        if (auto value = ReadProfileValue(m_strPath, section.View(), key.View()))
            return *value;
    return std::string(def.View());
}

int CIni::WriteString(IniText section, IniText key, IniText text)
{
    if (section.IsNull() || key.IsNull())
        return 0;
    return WriteProfileValue(m_strPath, section.View(), key.View(), text.View()) ? 1 : 0;
}

int CIni::GetInt(IniText section, IniText key, int def) const
{
    std::string value = GetString(section, key, "");
    if (value.empty())
        return def;
    // The cast brings negative numbers back: "-5" becomes 4294967291 and then -5. Text without
    // leading digits gives 0, not def.
    return static_cast<int>(StrToUl32(First64(value)));
}

int CIni::WriteInt(IniText section, IniText key, int value)
{
    return WriteString(section, key, fmt::format("{}", value));
}

bool CIni::GetBool(IniText key) const
{
    std::string value = GetString("OnAir", key, "");
    std::string_view text = First64(value);
    if (text.empty())
        return false;
    if (EqualNoCase(text, "true") || EqualNoCase(text, "yes"))
        return true;
    return StrToLNonZero(text);
}

bool CIni::GetBool(IniText, IniText key, bool) const
{
    return GetBool(key);
}

int CIni::WriteBool(IniText key, bool flag)
{
    return WriteInt("OnAir", key, flag ? 1 : 0);
}

int CIni::WriteBool(IniText, IniText key, bool flag)
{
    return WriteBool(key, flag);
}

int CIni::GetBinary(IniText key, std::array<std::uint8_t, 8>* bytes) const
{
    std::string value = GetString("Setup", key, "");
    if (value.size() < 2)
        return 0;
    // The whole text is checked before the first byte is stored, so a bad digit at the end leaves
    // the caller's array as it was.
    for (char c : value)
        if (HexDigit(c) < 0)
            return 0;
    // An odd last digit is dropped: "0A1B2" has two pairs, 0x0A and 0x1B. Without bytes the count
    // is not capped at 8.
    int pairs = static_cast<int>(value.size() / 2);
    if (!bytes)
        return pairs;
    int count = pairs < 8 ? pairs : 8;
    for (int i = 0; i < count; ++i)
        (*bytes)[static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(HexDigit(value[2 * i]) * 16 + HexDigit(value[2 * i + 1]));
    return count;
}

int CIni::WriteBinary(IniText key, const std::array<std::uint8_t, 8>* bytes)
{
    if (!bytes)
        return 0;
    std::string text;
    // Two digits per byte keep the leading zero (10 gives "0A"), which GetBinary needs to pair
    // them again.
    for (auto b : *bytes)
        text += fmt::format("{:02X}", b);
    return WriteString("Setup", key, text);
}

int CIni::DeleteKey(IniText section, IniText key)
{
    if (section.IsNull() || key.IsNull())
        return 0;
    // No value removes the line, where an empty text would leave "key=". A key that is already
    // absent counts as success.
    return WriteProfileValue(m_strPath, section.View(), key.View(), std::nullopt) ? 1 : 0;
}

} // namespace talvoro
