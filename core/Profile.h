#pragma once
// The per-user registry profile: typed values by section and key, kept in one
// ini-syntax file ($XDG_CONFIG_HOME/Quenbel/Talvoro/profile.ini). Every call
// goes to the file, or to a SettingsBatch's copy of it; writes replace the
// file atomically.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace talvoro {

class CProfile {
public:
    CProfile() = default;
    explicit CProfile(std::string path) : m_path(std::move(path)) {}

    void SetPath(std::string path) { m_path = std::move(path); }
    const std::string& GetPath() const { return m_path; }

    // The default location: $XDG_CONFIG_HOME (or ~/.config) + /Quenbel/<app>/profile.ini.
    static std::string DefaultPath(const std::string& appName);

    int GetProfileInt(const std::string& section, const std::string& key, int def) const;
    std::string GetProfileString(const std::string& section, const std::string& key,
                                 const std::string& def = {}) const;
    bool GetProfileBinary(const std::string& section, const std::string& key,
                          std::vector<std::uint8_t>& out) const;
    bool WriteProfileInt(const std::string& section, const std::string& key, int value);
    bool WriteProfileString(const std::string& section, const std::string& key, const std::string& value);
    bool WriteProfileBinary(const std::string& section, const std::string& key,
                            const std::vector<std::uint8_t>& bytes);
    // Removes one value; a missing section or value is not an error.
    bool DeleteValue(const std::string& section, const std::string& key);
    // The section's values in file order, as stored text.
    std::vector<std::pair<std::string, std::string>> GetSection(const std::string& section) const;

private:
    std::string m_path;
};

} // namespace talvoro
