#pragma once
// The six custom command keys: a caption and a CI-V command each, the command
// written as hexadecimal digits, two per byte (07B0: the bytes 07 and B0),
// from the command byte on. Kept in ini section "CustomKey"; a key is sent as
// a raw frame.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace talvoro {

class CIni;
class PanelCommands;

inline constexpr int kCustomKeyCount = 6;

// The messages of a refused definition (translated by the window).
inline constexpr const char* kDescriptionNotValid = "Description not valid.";
inline constexpr const char* kCommandNotValid = "Command not valid";

// Why a command can or cannot be sent.
enum class CustomCommandCheck {
    Ok,
    Empty,
    OddLength,
    NotHex,
    TooLong,   // more bytes than one frame carries
};

// Checks a command and, when it is good, gives its bytes.
CustomCommandCheck ParseCustomCommand(std::string_view hex, std::vector<std::uint8_t>& bytes);

struct CustomKeyDefinition {
    std::string description;
    std::string command;
};

class CCustomKeys {
public:
    // Key numbers run from 1 to 6.
    static bool IsKey(int n) { return n >= 1 && n <= kCustomKeyCount; }

    // Key n's two values from the ini file (empty when missing).
    static CustomKeyDefinition Read(const CIni& ini, int n);
    // Writes key n's description, then its command.
    static void Write(CIni& ini, int n, const CustomKeyDefinition& key);

    // Reads all six definitions.
    void Load(const CIni& ini);
    // Key n's definition as last loaded; n must be a key number.
    const CustomKeyDefinition& Key(int n) const { return m_keys.at(static_cast<std::size_t>(n - 1)); }

    // Sends key n's command as a raw frame, without waiting; an empty command
    // (a key never defined) sends the bare frame, FE FE, address, E0, FD, and
    // counts as Ok. Nothing is sent unless the result is Ok.
    CustomCommandCheck Send(int n, PanelCommands& panel) const;

private:
    std::array<CustomKeyDefinition, kCustomKeyCount> m_keys;
};

} // namespace talvoro
