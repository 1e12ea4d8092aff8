#pragma once
// The driver lines of the port settings dialog: one "file - description -
// Ver. a.b.n" line per library of the program folder's Drivers folder.

#include <string>
#include <string_view>
#include <vector>

namespace talvoro {

class CVersionInfo;

// The library file a "Setup"/"Driver" text names (the text before its first
// '-' without the blank in front of it); "" when it names none.
std::string ConfiguredDriverFile(std::string_view setting);

// The digits of "build.revision" read as one number, without leading zeros
// ("0.3" gives "3", "1.5" gives "15"); "0" when there are none.
std::string JoinedBuildNumber(std::string_view buildRevision);

// "file - " + ("FileDescription - " when there is one) + "Ver. " + the
// product version's "major.minor" + "." + JoinedBuildNumber. A library
// without version information gives "file - Ver. .0".
std::string DriverEntryText(const std::string& fileName, const CVersionInfo& info);

// The "*.so" files of folder/Drivers (folder and files found without regard
// to case), sorted; each as its path and its name.
struct DriverFile {
    std::string path;
    std::string name;
};
std::vector<DriverFile> ListDriverFiles(const std::string& folder);

// DriverEntryText of every library of ListDriverFiles, in order.
std::vector<std::string> ListDriverEntries(const std::string& folder);

} // namespace talvoro
