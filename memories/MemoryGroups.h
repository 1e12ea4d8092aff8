#pragma once
// The memory groups: one memory file per group in the program folder,
// "MemPC.Dat" for the group "_base", the name plus ".MEM" for every other.
// Files are found without regard to case; a failed copy or rename never
// loses a group's file.

#include <string>
#include <string_view>
#include <vector>

namespace talvoro {

inline constexpr std::string_view kBaseGroup = "_base";
inline constexpr std::string_view kBaseGroupFile = "MemPC.Dat";
inline constexpr std::string_view kGroupExtension = ".MEM";

inline constexpr unsigned kStrGroupDeleteAsk = 1294;  // "Delete the group <%s> ?"
inline constexpr unsigned kStrGroupBase = 1295;       // "The base group cannot be cancelled or modified"
inline constexpr unsigned kStrGroupNewPrompt = 1296;  // "Name for the new group:"
inline constexpr unsigned kStrGroupRenamePrompt = 1297; // "New name for <%s> :"
inline constexpr unsigned kStrGroupExists = 1298;     // "Group already exists <%s>."
inline constexpr unsigned kStrGroupNameNotValid = 9600; // "The name <%s> cannot be used for a group of memories."
inline constexpr unsigned kStrGroupCopyFailed = 9601;   // "Impossible to copy the group of memories : %1"
inline constexpr unsigned kStrGroupDeleteFailed = 9602; // "Impossible to delete the file of the group : %1"

// "MemPC.Dat" for "_base" (any case), else the name plus ".MEM".
std::string GroupFileName(std::string_view group);
// The group's name for a file name: the part before the last '.'.
std::string GroupNameOfFile(std::string_view fileName);
// A name a new group may take: not empty, not "_base" (any case), no '/' or
// '\\', no "..", no control bytes.
bool IsValidGroupName(std::string_view name);
// The list entry a text selects: the first, in the list's order, that begins
// with the text ignoring case; -1 when none.
int FindGroupByPrefix(const std::vector<std::string>& groups, std::string_view text);

// What a group operation gives back: the message to show (0 for none) and
// the text for its %s or %1.
struct GroupResult {
    bool ok = true;
    unsigned message = 0;
    std::string text;
};

class MemoryGroups {
public:
    // folder: the program folder, with or without a final '/'.
    explicit MemoryGroups(std::string folder);

    // "_base" first, then the names of the folder's "*.mem" files (any case),
    // sorted without regard to case.
    std::vector<std::string> List() const;
    // The full path of the group's file: the existing file whatever the case
    // of its name, else the folder plus GroupFileName.
    std::string FilePath(std::string_view group) const;

    // Checks for a new group name (the files are written by the window's next save).
    GroupResult CheckNewName(std::string_view name) const;
    // Copies the old group's file to the new name, then removes the old file.
    // When the copy fails the old file is untouched; when the removal fails
    // both stay (message 9602).
    GroupResult Rename(std::string_view oldName, std::string_view newName) const;
    // Copies the source group's file (a group without a file gives an empty one).
    GroupResult Clone(std::string_view source, std::string_view newName) const;
    // Removes the group's file; "_base" is refused.
    GroupResult Remove(std::string_view group) const;

private:
    GroupResult CheckTarget(std::string_view name) const;
    GroupResult CopyFile(const std::string& from, std::string_view newName) const;

    std::string m_folder; // ends in '/'
};

} // namespace talvoro
