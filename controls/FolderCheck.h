#pragma once
// Checks and creation of a folder typed by the user. A path is absolute
// ("/..."), "/" is the root, components are separated by '/'.

#include <string>

namespace talvoro {
class CLanguageTable;
class Prompter;
}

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
    // 0 when the folder exists or the user let it be created; -1 when the
    // user declined; otherwise the error (1 or 2) after reporting it with
    // the language table's strings 132 or 133.
    static int EnsureFolderExists(const std::string& path, const CLanguageTable& table, Prompter& prompter);
};

} // namespace talvoro
