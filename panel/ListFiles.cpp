/*
 * Splits a wildcard path into folder and name, and hands back what FindFilesNoCase finds only when
 * that search reports success.
 */
#include "panel/ListFiles.h"

#include "platform/Files.h"

namespace talvoro {

int ListFiles(const std::string& pattern, std::vector<std::string>& names)
{
    names.clear();
    const std::size_t slash = pattern.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    bool ok = false;
    std::vector<std::string> found = FindFilesNoCase(folder, name, &ok);
    if (ok)
        names = std::move(found);
    return static_cast<int>(names.size());
}

} // namespace talvoro
