#pragma once
// File helpers: program-folder lookups without regard to case, atomic
// replacement of a file, the executable's path and the per-user folders.

#include <string>
#include <string_view>
#include <vector>

namespace talvoro {

// Whether a name matches a wildcard pattern ('*' any run, '?' one byte),
// ASCII letters compared without regard to case.
bool WildcardMatchNoCase(std::string_view pattern, std::string_view name);

// The names (without folder) of the entries of a folder matching the pattern,
// each in its own spelling, sorted without regard to case. ok (when given) is
// false when the folder cannot be read.
std::vector<std::string> FindFilesNoCase(const std::string& folder, std::string_view pattern,
                                         bool* ok = nullptr);

// The name of the folder's entry that equals name without regard to case (its
// own spelling; an exact match is preferred), or an empty text.
std::string FindFileNoCase(const std::string& folder, std::string_view name);
// folder (empty or ending in '/') followed by that entry's name, or by name
// itself when no entry matches.
std::string PathNoCase(const std::string& folder, std::string_view name);

// Replaces the file's content: writes a temporary file beside it, flushes it
// and renames it over the file, with the file's owner (as far as the
// system lets us) and mode. A symbolic link is followed. On failure the
// old file is untouched and errorText (when given) says why.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes,
                           std::string* errorText = nullptr);

// Writes the bytes to a new temporary file beside path (its name, ".tmp-"
// and six letters or digits), with path's owner and mode when it exists, and
// flushes it. Its name; empty with errno set when it could not be written.
std::string WriteTempFileBeside(const std::string& path, std::string_view bytes);

// Deletes the temporary files that interrupted replacements of the file left
// beside it (its name, ".tmp-" and six letters or digits); nothing else.
void RemoveLeftoverTempFiles(const std::string& path);
// The same for every file of the folder whose name matches one of the
// wildcard patterns (without regard to case).
void RemoveLeftoverTempFilesIn(const std::string& folder, const std::vector<std::string_view>& patterns);

// A file error that names the file: "path: reason".
std::string FileErrorText(std::string_view path, std::string_view reason);

// Writes all the bytes to the descriptor; false with errno set when it cannot.
bool WriteAll(int fd, std::string_view bytes);

// Reads a whole file; false when it cannot be opened or read (a folder too).
bool ReadWholeFile(const std::string& path, std::string& bytes, int* error = nullptr);

// The running executable's full path (/proc/self/exe resolved).
std::string ExecutablePath();

// $XDG_CONFIG_HOME, or ~/.config when unset or empty (no final '/').
std::string UserConfigDir();

// $XDG_RUNTIME_DIR when set and not empty (no final '/'), else an empty text.
std::string RuntimeDir();

// The text of an errno value.
std::string SystemErrorText(int error);

} // namespace talvoro
