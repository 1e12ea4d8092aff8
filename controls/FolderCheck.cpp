#include "controls/FolderCheck.h"

#include <filesystem>
#include <system_error>

namespace talvoro {

bool FolderCheck::IsValidFolderName(const std::string& name)
{
    if (name.empty())
        return false;
    auto edge = [](char c) { return c == ' ' || c == '\t' || c == '.'; };
    if (edge(name.front()) || edge(name.back()))
        return false;
    return name.find_first_of("\"*/:<>?\\|") == std::string::npos;
}

bool FolderCheck::FolderExists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

int FolderCheck::ValidateOrCreatePath(const std::string& path, bool validateOnly)
{
    if (path.empty() || path.front() != '/')
        return PATH_INVALID;
    if (!validateOnly) {
        // Nothing is created for a path that is invalid further on.
        if (int v = ValidateOrCreatePath(path, true); v != PATH_VALID)
            return v;
    }
    if (path == "/")
        return validateOnly || FolderExists(path) ? PATH_VALID : PATH_NOT_CREATED;
    if (path.back() == '/')
        return PATH_INVALID;
    size_t start = 1;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (!IsValidFolderName(path.substr(start, end - start)))
            return PATH_INVALID;
        if (!validateOnly) {
            std::string upTo = path.substr(0, end);
            std::error_code ec;
            std::filesystem::create_directory(upTo, ec);
            if (!FolderExists(upTo))
                return PATH_NOT_CREATED;
        }
        start = end + 1;
    }
    return PATH_VALID;
}

} // namespace talvoro
