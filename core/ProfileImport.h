#pragma once
// The one-time copy of old registry-profile settings into the ini file, and
// the deletion of single profile values.

#include <string_view>

namespace talvoro {

class CIni;
class CProfile;

// The profile's key path of the application: "Software\Quenbel\Talvoro\".
inline constexpr std::string_view kProfileKeyPath = "Software\\Quenbel\\Talvoro\\";

// Copies the old link, PTT, recorder and S-meter settings once, then marks
// the ini file ("Setup"/"ImportEseguito" 1). Nothing without old settings.
void ImportRegistrySettings(CIni& ini, const CProfile& profile);
// Copies one profile value into the ini file (0 or "" when the profile lacks it).
void CopyProfileValue(CIni& ini, const CProfile& profile, const char* section, const char* key,
                      bool isInteger);
// Deletes the value of the key path (kProfileKeyPath + section); a key path
// of another application, a missing section or value does nothing.
void DeleteProfileValue(CProfile& profile, std::string_view keyPath, std::string_view valueName);

} // namespace talvoro
