/*
 * Validates an absolute folder path name by name and creates the folders that are missing.
 * EnsureFolderExists first checks the text alone, then looks for the folder, asks the user, and
 * only then runs the same check again with creation on. A path that is invalid or cannot be
 * created ends in a message and an error code.
 */
#include "controls/FolderCheck.h"

#include "core/LanguageTable.h"
#include "platform/Prompter.h"

#include <filesystem>
#include <system_error>

namespace talvoro {

bool FolderCheck::IsValidFolderName(const std::string& name)
{
    // This also rejects a doubled slash, which leaves an empty name between its two separators.
    if (name.empty())
        return false;
    auto edge = [](char c) { return c == ' ' || c == '\t' || c == '.'; };
    if (edge(name.front()) || edge(name.back()))
        return false;
    return name.find_first_of("\"*/:<>?\\|") == std::string::npos;
}

bool FolderCheck::FolderExists(const std::string& path)
{
    // With an error code the call returns false on a failure, such as a folder that may not be
    // read, instead of throwing.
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
    // The root must be handled before the test for a trailing slash, which would reject it.
    if (path == "/")
        return validateOnly || FolderExists(path) ? PATH_VALID : PATH_NOT_CREATED;
    if (path.back() == '/')
        return PATH_INVALID;
    // For "/home/user" the loop checks "home", then "user", and creates "/home" before
    // "/home/user", since create_directory makes one level at a time.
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
            // The folder's presence decides, not the result of the creation: one that was already
            // there is fine, while a file of that name is not.
            if (!FolderExists(upTo))
                return PATH_NOT_CREATED;
        }
        start = end + 1;
    }
    return PATH_VALID;
}

int FolderCheck::EnsureFolderExists(const std::string& path, const CLanguageTable& table, Prompter& prompter)
{
    int result = ValidateOrCreatePath(path, true);
    if (result == PATH_VALID) {
        if (FolderExists(path))
            return PATH_VALID;
        // A refusal returns at once, without the error message below.
        if (prompter.messageBox(table.FormatString1(131, path), MB_YESNO | MB_ICONQUESTION, 0) != IDYES)
            return -1;
        result = ValidateOrCreatePath(path, false);
        if (result == PATH_VALID)
            return PATH_VALID;
    }
    prompter.messageBox(table.FormatString1(result == PATH_INVALID ? 132 : 133, path), MB_OK | MB_ICONEXCLAMATION, 0);
    return result;
}

} // namespace talvoro
