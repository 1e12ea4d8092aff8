/*
 * Carries settings from the profile into the ini file, driven by a table of section, key and type.
 * A marker in the ini file stops a second import, and a nonzero address in the profile is the sign
 * that there is something to import. Separately, a registry-style key path is reduced to a section
 * name to delete one profile value.
 */
#include "core/ProfileImport.h"

#include "core/Ini.h"
#include "core/Profile.h"

namespace talvoro {

namespace {

struct ImportedValue {
    const char* section;
    const char* key;
    bool isInteger;
};

// isInteger picks the reader and writer: an integer entry whose text is no number arrives as 0.
constexpr ImportedValue kImported[] = {
    {"Setup", "Baud", true},          {"Setup", "Bit", true},          {"Setup", "BitAdj", true},
    {"Setup", "DelayCommand", true},  {"Setup", "DelayMemory", true},  {"Setup", "Driver", false},
    {"Setup", "DTR", true},           {"Setup", "Log", false},         {"Setup", "Parita", false},
    {"Setup", "Porta", true},         {"Setup", "PTTCopyOFF", false},  {"Setup", "PTTCopyON", false},
    {"Setup", "PTTFront", true},      {"Setup", "PTTKey", true},       {"Setup", "PTTPin", true},
    {"Setup", "PTTPorta", true},      {"Setup", "RTS", true},          {"Setup", "RTX", true},
    {"Setup", "Stop", true},          {"Setup", "UTCOffset", false},   {"Setup", "Nominativo", false},
    {"Setup", "VersioneG", true},     {"AudioRecorder", "Abilitato", true},
    {"AudioRecorder", "RecSQL", true}, {"AudioRecorder", "AudioFile", false},
    {"S-Meter", "Divisore", true},    {"S-Meter", "Inferiore", true},  {"S-Meter", "Refresh", true},
};

} // namespace

void CopyProfileValue(CIni& ini, const CProfile& profile, const char* section, const char* key, bool isInteger)
{
    if (isInteger)
        ini.WriteInt(section, key, profile.GetProfileInt(section, key, 0));
    else
        ini.WriteString(section, key, profile.GetProfileString(section, key, ""));
}

void ImportRegistrySettings(CIni& ini, const CProfile& profile)
{
    if (ini.GetInt("Setup", "ImportEseguito", 0) != 0)
        return;
    int address = profile.GetProfileInt("Setup", "Indirizzo", 0);
    // Returns without setting the marker, so a later call looks again.
    if (address == 0)
        return;
    ini.WriteInt("Setup", "Indirizzo", address);
    for (const auto& value : kImported)
        CopyProfileValue(ini, profile, value.section, value.key, value.isInteger);
    // Set after the copies, so an import that stops earlier is not marked as done.
    ini.WriteInt("Setup", "ImportEseguito", 1);
}

void DeleteProfileValue(CProfile& profile, std::string_view keyPath, std::string_view valueName)
{
    // The match is case-sensitive, and the bare prefix is refused because it names no section.
    if (keyPath.size() <= kProfileKeyPath.size() || keyPath.substr(0, kProfileKeyPath.size()) != kProfileKeyPath)
        return;
    std::string_view section = keyPath.substr(kProfileKeyPath.size());
    if (!section.empty() && section.back() == '\\')
        section.remove_suffix(1);
    // Only a single level is accepted: "Setup" and "Setup\" both give Setup, while "Setup\Sub"
    // does nothing.
    if (section.empty() || section.find('\\') != std::string_view::npos)
        return;
    profile.DeleteValue(std::string(section), std::string(valueName));
}

} // namespace talvoro
