/*
 * Converts the PTT settings between the ini file, the Values struct and the text a settings dialog
 * shows. Load and Save use the same ini keys, and the name lookups share one key table. The
 * functions keep no state; a name or port text they can't match becomes 0, "NONE" or -1, while
 * ParseInteger reports failure.
 */
#include "link/PttSettings.h"

#include "core/Ini.h"
#include "platform/Text.h"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <utility>

namespace talvoro {

namespace {

// KeyNames offers the keys in this order, and both lookups search the same rows, so a new key
// needs only a row and a larger array size.
constexpr std::array<std::pair<const char*, int>, 5> kKeys = {{
    {"NONE", 0}, {"CTRL", 17}, {"ALT GR", 18}, {"F11", 122}, {"F12", 123},
}};

// The blanks around a number typed in a field.
constexpr std::string_view kNumberBlanks = " \t\r\n";

} // namespace

CPttSettings::Values CPttSettings::Load(const CIni& ini)
{
    // The defaults repeat the initialisers in Values; change both together.
    Values v;
    v.nPort = ini.GetInt("Setup", "PTTPorta", 0);
    v.nPin = ini.GetInt("Setup", "PTTPin", 0);
    v.strOn = ini.GetString("Setup", "PTTCopyON", "@[on]@");
    v.strOff = ini.GetString("Setup", "PTTCopyOFF", "@[off]@");
    v.bFront = ini.GetInt("Setup", "PTTFront", 1) != 0;
    v.nKey = ini.GetInt("Setup", "PTTKey", 0);
    v.nTuneSec = ini.GetInt("TxRx", "TuneSec", 5);
    return v;
}

void CPttSettings::Save(CIni& ini, const Values& v)
{
    ini.WriteInt("Setup", "PTTPorta", v.nPort);
    ini.WriteInt("Setup", "PTTPin", v.nPin);
    ini.WriteString("Setup", "PTTCopyON", v.strOn);
    ini.WriteString("Setup", "PTTCopyOFF", v.strOff);
    ini.WriteInt("Setup", "PTTFront", v.bFront ? 1 : 0);
    ini.WriteInt("Setup", "PTTKey", v.nKey);
    ini.WriteInt("TxRx", "TuneSec", v.nTuneSec);
}

std::vector<PortLine> CPttSettings::PortLines(CProfile* profile, const PortEnumerationRoots& roots)
{
    std::vector<PortLine> lines{{PortText(0), PortText(0)}};
    const std::vector<PortLine> com =
        profile ? EnumComPortLines(kPortLines, *profile, roots) : ComPortLines(kPortLines, {}, {});
    lines.insert(lines.end(), com.begin(), com.end());
    return lines;
}

std::vector<std::string> CPttSettings::KeyNames()
{
    std::vector<std::string> names;
    for (const auto& [name, code] : kKeys)
        names.emplace_back(name);
    return names;
}

std::string CPttSettings::PortText(int port)
{
    return port == 0 ? std::string("OFF") : fmt::format("COM{}", port);
}

int CPttSettings::PortNumber(std::string_view text)
{
    if (EqualNoCase(text, "OFF"))
        return 0;
    const std::size_t com = text.find("COM");
    if (com == std::string_view::npos)
        return 0;
    int number = 0;
    // Other characters are skipped and don't end the number: "COM1 (2)" gives 12, so pass a bare
    // port name.
    for (char c : text.substr(com + 3)) {
        if (c < '0' || c > '9')
            continue;
        // Tested before the multiplication: "COM1234567" stops at 123456.
        if (number > 99999)   // no port has more digits; keeps the sum in range
            break;
        number = number * 10 + (c - '0');
    }
    return number;
}

int CPttSettings::PortOnOk(std::string_view chosenName, int storedPort)
{
    return chosenName.empty() ? storedPort : PortNumber(chosenName);
}

std::string CPttSettings::KeyName(int code)
{
    for (const auto& [name, value] : kKeys)
        if (value == code)
            return name;
    return "NONE";
}

int CPttSettings::KeyCodeFromName(std::string_view name)
{
    for (const auto& [key, value] : kKeys)
        if (EqualNoCase(name, key))
            return value;
    return 0;
}

int CPttSettings::FindLine(const std::vector<std::string>& lines, std::string_view text)
{
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (StartsWithNoCase(lines[i], text))
            return static_cast<int>(i);
    return -1;
}

bool CPttSettings::ParseInteger(std::string_view text, int& value)
{
    text = Trim(text, kNumberBlanks);
    // from_chars takes a minus but no plus, so one plus is removed here. "+5" gives 5, while "+-5"
    // keeps its plus and is refused.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    int parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // The end check refuses trailing text such as "12a"; a number too large for int sets error.
    // Either way value stays untouched.
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    value = parsed;
    return true;
}

CPttSettings::ControlStates CPttSettings::UpdateControls(std::string_view portText, bool driverLink,
                                                         bool fromPttWindow)
{
    ControlStates s;
    const bool off = EqualNoCase(portText, "OFF");
    s.bPort = !driverLink;
    s.bPin = !driverLink && !off;
    // These depend on the port text alone: with a driver link and "COM3", port and pin are locked
    // but texts, key and Tune stay enabled.
    s.bTexts = s.bKey = s.bTune = !off;
    s.bFront = !fromPttWindow;
    return s;
}

} // namespace talvoro
