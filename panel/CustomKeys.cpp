/*
 * Keeps the custom keys' captions and commands in the ini file and turns a command's hexadecimal
 * text into bytes for a raw frame. The text is stored unchecked and parsed anew at each Send.
 */
#include "panel/CustomKeys.h"

#include "core/Ini.h"
#include "panel/PanelCommands.h"
#include "panel/RadioLink.h"

#include <fmt/format.h>

namespace talvoro {

namespace {

constexpr const char* kSection = "CustomKey";

std::string DescriptionKey(int n)
{
    return fmt::format("Key{}Descr", n);
}

std::string CommandKey(int n)
{
    return fmt::format("Key{}Cmd", n);
}

} // namespace

CustomCommandCheck ParseCustomCommand(std::string_view hex, std::vector<std::uint8_t>& bytes)
{
    // Cleared first, so a refused command leaves no bytes behind.
    bytes.clear();
    if (hex.empty())
        return CustomCommandCheck::Empty;
    if (hex.size() % 2 != 0)
        return CustomCommandCheck::OddLength;
    for (char c : hex)
        if (HexDigit(c) < 0)
            return CustomCommandCheck::NotHex;
    // Checked after the digits: a text both too long and not hexadecimal gives NotHex.
    if (hex.size() / 2 > static_cast<std::size_t>(kMaxRawBytes))
        return CustomCommandCheck::TooLong;
    // Two digits make a byte: "07B0" gives 0*16+7 = 07, then 11*16+0 = B0.
    for (std::size_t i = 0; i < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(HexDigit(hex[i]) * 16 + HexDigit(hex[i + 1])));
    return CustomCommandCheck::Ok;
}

CustomKeyDefinition CCustomKeys::Read(const CIni& ini, int n)
{
    return {ini.GetString(kSection, DescriptionKey(n), ""), ini.GetString(kSection, CommandKey(n), "")};
}

void CCustomKeys::Write(CIni& ini, int n, const CustomKeyDefinition& key)
{
    ini.WriteString(kSection, DescriptionKey(n), key.description);
    ini.WriteString(kSection, CommandKey(n), key.command);
}

void CCustomKeys::Load(const CIni& ini)
{
    // Key n lies at index n - 1.
    for (int n = 1; n <= kCustomKeyCount; ++n)
        m_keys[static_cast<std::size_t>(n - 1)] = Read(ini, n);
}

// The result tells whether the definition could be sent; what SendCommand returns is not passed
// on.
CustomCommandCheck CCustomKeys::Send(int n, PanelCommands& panel) const
{
    std::vector<std::uint8_t> bytes;
    CustomCommandCheck check = ParseCustomCommand(Key(n).command, bytes);
    if (check == CustomCommandCheck::Empty)
        check = CustomCommandCheck::Ok;   // the bare frame
    // For a raw command the sub-command argument carries the byte count.
    if (check == CustomCommandCheck::Ok)
        panel.SendCommand(kCmdRaw, static_cast<std::uint8_t>(bytes.size()), bytes.data(), false);
    return check;
}

} // namespace talvoro
