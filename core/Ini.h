#pragma once
// The ini-file store of the program (the private-profile file beside the
// executable). Every call sees the file as it is on disk, or as a
// SettingsBatch holds it (see PrivateProfile.h).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace talvoro {

// A text argument that may be null, as the store's callers may pass one:
// a C text (null allowed), a std::string or a string_view.
class IniText {
public:
    IniText(std::nullptr_t) {}
    IniText(const char* text) : m_null(text == nullptr), m_text(text ? text : "") {}
    IniText(const std::string& text) : m_null(false), m_text(text) {}
    IniText(std::string_view text) : m_null(false), m_text(text) {}

    bool IsNull() const { return m_null; }
    std::string_view View() const { return m_text; }

private:
    bool m_null = true;
    std::string_view m_text;
};

// The value of one hexadecimal digit; -1 for any other character.
int HexDigit(char c);

// Converts the way a 32-bit C strtoul does in base 10: leading white space,
// an optional sign, digits; no digits gives 0; beyond 4294967295 gives
// 4294967295; a minus sign gives the two's complement.
std::uint32_t StrToUl32(std::string_view text);
// True when the text starts (after white space and a sign) with a number other than 0.
bool StrToLNonZero(std::string_view text);

class CIni {
public:
    CIni() = default;
    explicit CIni(IniText path) { SetPathName(path); }
    virtual ~CIni() = default;

    // A null path leaves the stored path empty.
    void SetPathName(IniText path);
    const std::string& GetPathName() const { return m_strPath; }

    // The value, or the default (null counts as empty) when the key is missing
    // or the section or key is null. An existing empty value gives "".
    std::string GetString(IniText section, IniText key, IniText def = nullptr) const;
    // A null text writes an empty value. A null section or key writes nothing.
    // Non-zero on success.
    int WriteString(IniText section, IniText key, IniText text);

    // Missing or empty: the default; otherwise the first 64 characters by StrToUl32.
    int GetInt(IniText section, IniText key, int def) const;
    int WriteInt(IniText section, IniText key, int value);

    // In section "OnAir": "true", "yes" (any case) or a non-zero number.
    bool GetBool(IniText key) const;
    // The same; section and default are not used.
    bool GetBool(IniText section, IniText key, bool def) const;
    int WriteBool(IniText key, bool flag);
    int WriteBool(IniText section, IniText key, bool flag);

    // In section "Setup": hexadecimal digits. With bytes: fills up to 8 and
    // returns their count; without: half the number of digits. 0 (bytes
    // untouched) for fewer than 2 characters or a non-hex character.
    int GetBinary(IniText key, std::array<std::uint8_t, 8>* bytes) const;
    // Writes the 8 bytes as 16 upper-case digits; null writes nothing, returns 0.
    int WriteBinary(IniText key, const std::array<std::uint8_t, 8>* bytes);

    int DeleteKey(IniText section, IniText key);

private:
    std::string m_strPath;
};

} // namespace talvoro
