#pragma once
// Checks and creation of a folder typed by the user. A path is absolute
// ("/..."), "/" is the root, components are separated by '/'.

#include <string>

namespace talvoro {

class FolderCheck {
public:
    enum { PATH_VALID = 0, PATH_INVALID = 1, PATH_NOT_CREATED = 2 };

    // False for an empty name, one that begins or ends with a space, a tab or
    // '.', or one holding any of " * / : < > ? \ |.
    static bool IsValidFolderName(const std::string& name);
    // 0 valid (and created unless validateOnly), 1 invalid, 2 cannot be created.
    static int ValidateOrCreatePath(const std::string& path, bool validateOnly);
    static bool FolderExists(const std::string& path);
};

} // namespace talvoro
