#pragma once
// Version information of a module: for a driver library, the Key=Value lines
// of its ".talvoro_version" section; for the program itself, the values the
// build gives it.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace talvoro {

struct FixedFileInfo {
    std::uint32_t dwFileVersionMS = 0;
    std::uint32_t dwFileVersionLS = 0;
    std::uint32_t dwProductVersionMS = 0;
    std::uint32_t dwProductVersionLS = 0;
};

class CVersionInfo {
public:
    // String value indexes.
    enum {
        CompanyName, FileDescription, FileVersion, InternalName, LegalCopyRight,
        OriginalFileName, ProductName, ProductVersion, Comments, LegalTrademarks,
        PrivateBuild, SpecialBuild
    };

    CVersionInfo() = default;
    explicit CVersionInfo(const std::string& file);

    // Reads the file's version block; false (object reset) when it has none.
    bool Open(const std::string& file);
    // Takes a block of Key=Value lines given by name; false when it is empty.
    bool OpenBlock(const std::string& name, std::string_view block);
    void Reset();

    bool HasBlock() const { return m_bHasBlock; }
    const std::string& GetFileName() const { return m_strFileName; }
    const FixedFileInfo& GetFixedInfo() const { return m_fixed; }
    std::uint16_t GetLanguage() const { return m_wLanguage; }
    std::uint16_t GetCodePage() const { return m_wCodePage; }

    // "major.minor" and "build.revision" of the product version; "" without a block.
    std::string GetProductVersionMS() const;
    std::string GetProductVersionLS() const;
    // The value of index 0..11; "" for another index, without a block or value.
    std::string GetStringValue(int index) const;
    bool HasFileDescription() const;

private:
    std::string m_strFileName;
    bool m_bHasBlock = false;
    std::map<std::string, std::string> m_values;
    std::uint16_t m_wLanguage = 0;
    std::uint16_t m_wCodePage = 0;
    FixedFileInfo m_fixed;
};

// Parses "a.b.c.d" into the two 32-bit halves (missing parts 0).
void ParseVersionNumbers(std::string_view text, std::uint32_t& ms, std::uint32_t& ls);

// The version text of a version block: "major.minor." + build and revision
// digits joined, "Beta" for major 0; Comments replace it all.
std::string GetVersionString(const CVersionInfo& info);

// The program's own version block, from the build.
CVersionInfo ProgramVersionInfo();
// GetVersionString of the program's own version block.
std::string GetProgramVersionString();

} // namespace talvoro
