/*
 * Builds the text lines that describe the installed driver libraries. ListDriverFiles finds the
 * files, and ListDriverEntries reads each one's version information and has DriverEntryText format
 * it, so the lines keep the order of the files.
 */
#include "link/DriverList.h"

#include "core/VersionInfo.h"
#include "link/DriverLink.h"
#include "platform/Files.h"

namespace talvoro {

std::string ConfiguredDriverFile(std::string_view setting)
{
    const DriverSetting parsed = ParseDriverSetting(setting);
    return parsed.kind == DriverSetting::Library ? parsed.fileName : std::string();
}

std::string JoinedBuildNumber(std::string_view buildRevision)
{
    std::string digits;
    // Zeros are skipped only while no digit has been kept: "0.30" gives "30", and "10.2" gives
    // "102".
    for (char c : buildRevision)
        if (c >= '0' && c <= '9' && !(digits.empty() && c == '0'))
            digits += c;
    return digits.empty() ? "0" : digits;
}

std::string DriverEntryText(const std::string& fileName, const CVersionInfo& info)
{
    std::string entry = fileName + " - ";
    if (info.HasFileDescription())
        entry += info.GetStringValue(CVersionInfo::FileDescription) + " - ";
    entry += "Ver. " + info.GetProductVersionMS() + "." + JoinedBuildNumber(info.GetProductVersionLS());
    return entry;
}

std::vector<DriverFile> ListDriverFiles(const std::string& folder)
{
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + '/';
    // An empty folder is searched as ".", but base stays empty, so the resulting paths are
    // relative and start with the Drivers folder itself.
    const std::string found = FindFileNoCase(base.empty() ? "." : base, "Drivers");
    if (found.empty())
        return {};
    const std::string drivers = base + found + '/';
    std::vector<DriverFile> files;
    for (const std::string& name : FindFilesNoCase(drivers, "*.so"))
        files.push_back({drivers + name, name});
    return files;
}

std::vector<std::string> ListDriverEntries(const std::string& folder)
{
    std::vector<std::string> entries;
    // The version is read through the full path, while the line shows only the bare name.
    for (const DriverFile& file : ListDriverFiles(folder))
        entries.push_back(DriverEntryText(file.name, CVersionInfo(file.path)));
    return entries;
}

} // namespace talvoro
