/*
 * Reads version details from a block of Key=Value lines, taken from a section of an ELF file or
 * from the text built into the program. Both routes end in OpenBlock, which fills the map of
 * strings and derives the packed version numbers from it. The getters return empty strings until a
 * block has been accepted. GetVersionString builds the text for display from those getters.
 */
#include "core/VersionInfo.h"

#include "core/Ini.h"
#include "core/ProgramVersion.h"
#include "platform/ElfVersionSection.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <fmt/format.h>

namespace talvoro {

namespace {

// GetStringValue indexes this table with the constants of CVersionInfo, so the order must match
// theirs and SpecialBuild must stay last.
constexpr const char* kKeys[] = {"CompanyName",  "FileDescription", "FileVersion",      "InternalName",
                                 "LegalCopyRight", "OriginalFileName", "ProductName",    "ProductVersion",
                                 "Comments",     "LegalTrademarks", "PrivateBuild",     "SpecialBuild"};

// The blanks around a resource line's key and value.
constexpr std::string_view kResourceBlanks = " \t\r";

// Leading digits as a number; 0 without any.
std::uint32_t LeadingNumber(std::string_view text)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the number
        // is.
        if (value > 0xFFFFFFFFu)
            return 0xFFFFFFFFu;
    }
    return static_cast<std::uint32_t>(value);
}

} // namespace

void ParseVersionNumbers(std::string_view text, std::uint32_t& ms, std::uint32_t& ls)
{
    std::uint32_t parts[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4 && !text.empty(); ++i) {
        std::size_t dot = text.find_first_of(".,");
        std::uint32_t v = LeadingNumber(Trim(text.substr(0, dot), kResourceBlanks));
        // A larger part would spill into its neighbour's half, so it is capped at 65535.
        parts[i] = v > 0xFFFF ? 0xFFFF : v;
        text = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    }
    ms = (parts[0] << 16) | parts[1];
    ls = (parts[2] << 16) | parts[3];
}

CVersionInfo::CVersionInfo(const std::string& file)
{
    if (!file.empty())
        Open(file);
}

void CVersionInfo::Reset()
{
    m_strFileName.clear();
    m_bHasBlock = false;
    m_values.clear();
    m_wLanguage = 0;
    m_wCodePage = 0;
    m_fixed = FixedFileInfo{};
}

bool CVersionInfo::Open(const std::string& file)
{
    // Clears the old contents even when the section cannot be read, so a failed Open leaves
    // nothing of the previous file.
    Reset();
    auto block = ReadElfSection(file);
    return block && OpenBlock(file, *block);
}

bool CVersionInfo::OpenBlock(const std::string& name, std::string_view block)
{
    Reset();
    // Key=Value lines; NUL bytes (between joined strings, padding) end lines too.
    while (!block.empty()) {
        // The length 2 is needed because the NUL would otherwise end the literal and only the line
        // feed would be searched for.
        std::size_t end = block.find_first_of(std::string_view("\n\0", 2));
        std::string_view line = block.substr(0, end);
        block = end == std::string_view::npos ? std::string_view() : block.substr(end + 1);
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        std::string key(Trim(line.substr(0, eq), kResourceBlanks));
        // The first line with a key wins; later ones are ignored.
        if (!key.empty() && !m_values.count(key))
            m_values.emplace(key, std::string(Trim(line.substr(eq + 1), kResourceBlanks)));
    }
    if (m_values.empty())
        return false;
    m_bHasBlock = true;
    m_strFileName = name;
    // Language and code page are fixed values and do not come from the block.
    m_wLanguage = 0x0409;
    m_wCodePage = 1252;
    auto value = [&](const char* key) {
        auto it = m_values.find(key);
        return it == m_values.end() ? std::string_view() : std::string_view(it->second);
    };
    ParseVersionNumbers(value("FileVersion"), m_fixed.dwFileVersionMS, m_fixed.dwFileVersionLS);
    ParseVersionNumbers(value("ProductVersion"), m_fixed.dwProductVersionMS, m_fixed.dwProductVersionLS);
    return true;
}

std::string CVersionInfo::GetProductVersionMS() const
{
    if (!m_bHasBlock)
        return {};
    return fmt::format("{}.{}", m_fixed.dwProductVersionMS >> 16, m_fixed.dwProductVersionMS & 0xFFFF);
}

std::string CVersionInfo::GetProductVersionLS() const
{
    if (!m_bHasBlock)
        return {};
    return fmt::format("{}.{}", m_fixed.dwProductVersionLS >> 16, m_fixed.dwProductVersionLS & 0xFFFF);
}

std::string CVersionInfo::GetStringValue(int index) const
{
    // The bound keeps the index inside kKeys.
    if (!m_bHasBlock || index < 0 || index > SpecialBuild)
        return {};
    auto it = m_values.find(kKeys[index]);
    return it == m_values.end() ? std::string() : it->second;
}

bool CVersionInfo::HasFileDescription() const
{
    return m_bHasBlock && m_values.count("FileDescription") != 0;
}

// Joins the high half with the low half's digits run together: "1.2" and "0.7" give "1.2.7", since
// "07" is read as 7, while "1.2" and "10.0" give "1.2.100". A high half that counts as less than 1
// is replaced by "Beta". A non-empty Comments value takes the place of the whole text.
std::string GetVersionString(const CVersionInfo& info)
{
    std::string ls = info.GetProductVersionLS();
    std::string digits;
    for (char c : ls)
        if (c != '.')
            digits += c;
    std::string ms = info.GetProductVersionMS();
    if (static_cast<int>(StrToUl32(ms)) < 1)
        ms = "Beta";
    std::string text = fmt::format("{}.{}", ms, static_cast<int>(LeadingNumber(digits)));
    std::string comments = info.GetStringValue(CVersionInfo::Comments);
    return comments.empty() ? text : comments;
}

// The executable's path serves only as the name; the values come from the built-in block, so no
// file is opened for them.
CVersionInfo ProgramVersionInfo()
{
    CVersionInfo info;
    info.OpenBlock(ExecutablePath(), TALVORO_VERSION_BLOCK);
    return info;
}

std::string GetProgramVersionString()
{
    return GetVersionString(ProgramVersionInfo());
}

} // namespace talvoro
