/*
 * Maps group names to files in one folder and lists, copies, renames and deletes those files. No
 * list is kept in memory: List reads the folder at each call, so the name checks see the files as
 * they are then. Rename and Clone both pass CheckTarget before CopyFile writes anything. Refusals
 * and file errors come back as a GroupResult for the caller to show. The base group can be cloned,
 * but not renamed or removed.
 */
#include "memories/MemoryGroups.h"

#include "platform/Files.h"
#include "platform/Text.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace talvoro {

namespace {

constexpr std::string_view kGroupPattern = "*.mem";

} // namespace

std::string GroupFileName(std::string_view group)
{
    if (EqualNoCase(group, kBaseGroup))
        return std::string(kBaseGroupFile);
    return std::string(group) + std::string(kGroupExtension);
}

std::string GroupNameOfFile(std::string_view fileName)
{
    // "A.B.mem" gives "A.B"; without a '.', find_last_of returns npos and substr keeps the whole
    // name.
    return std::string(fileName.substr(0, fileName.find_last_of('.')));
}

bool IsValidGroupName(std::string_view name)
{
    // The name becomes part of a path by plain concatenation, so separators and ".." would lead
    // out of the folder.
    if (name.empty() || EqualNoCase(name, kBaseGroup) || name.find("..") != std::string_view::npos)
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up, as in UTF-8 letters, would be negative and
        // count as control bytes without this cast.
        const auto b = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || b < 0x20 || b == 0x7F;
    });
}

int FindGroupByPrefix(const std::vector<std::string>& groups, std::string_view text)
{
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (StartsWithNoCase(groups[i], text))
            return static_cast<int>(i);
    return -1;
}

MemoryGroups::MemoryGroups(std::string folder) : m_folder(std::move(folder))
{
    if (m_folder.empty() || m_folder.back() != '/')
        m_folder += '/';
}

std::vector<std::string> MemoryGroups::List() const
{
    // Starting with the base group also makes it known to the check below, so a file "_base.mem"
    // adds no second entry.
    std::vector<std::string> groups{std::string(kBaseGroup)};
    for (const std::string& file : FindFilesNoCase(m_folder, kGroupPattern)) {
        std::string name = GroupNameOfFile(file);
        // Two files whose names differ only in case are one group.
        const bool known = std::any_of(groups.begin(), groups.end(),
                                       [&](const std::string& g) { return EqualNoCase(g, name); });
        if (!name.empty() && !known)
            groups.push_back(std::move(name));
    }
    return groups;
}

std::string MemoryGroups::FilePath(std::string_view group) const
{
    return PathNoCase(m_folder, GroupFileName(group));
}

GroupResult MemoryGroups::CheckNewName(std::string_view name) const
{
    if (!IsValidGroupName(name))
        return {false, kStrGroupNameNotValid, std::string(name)};
    return {};
}

GroupResult MemoryGroups::CheckTarget(std::string_view name) const
{
    GroupResult result = CheckNewName(name);
    // A listed name that merely begins with the new one counts as taken: "Air" is refused while
    // "Airport" exists, yet "Airports" passes. A listed group's own name is refused too, in any
    // case.
    if (result.ok && FindGroupByPrefix(List(), name) >= 0)
        return {false, kStrGroupExists, std::string(name)};
    return result;
}

GroupResult MemoryGroups::CopyFile(const std::string& from, std::string_view newName) const
{
    std::string bytes;
    int error = 0;
    std::string errorText;
    // A group that was never saved has no file: its copy is an empty list.
    if (!ReadWholeFile(from, bytes, &error) && error != ENOENT)
        return {false, kStrGroupCopyFailed, SystemErrorText(error)};
    if (!ReplaceFileAtomically(m_folder + GroupFileName(newName), bytes, &errorText))
        return {false, kStrGroupCopyFailed, errorText};
    return {};
}

GroupResult MemoryGroups::Rename(std::string_view oldName, std::string_view newName) const
{
    if (EqualNoCase(oldName, kBaseGroup))
        return {false, kStrGroupBase, {}};
    GroupResult result = CheckTarget(newName);
    if (!result.ok)
        return result;
    const std::string from = FilePath(oldName);
    result = CopyFile(from, newName);
    // The old file goes only after the copy succeeded. ENOENT is no failure, since CopyFile
    // accepts a source that was never saved.
    if (result.ok && ::unlink(from.c_str()) != 0 && errno != ENOENT)
        return {false, kStrGroupDeleteFailed, SystemErrorText(errno)};
    return result;
}

GroupResult MemoryGroups::Clone(std::string_view source, std::string_view newName) const
{
    GroupResult result = CheckTarget(newName);
    return result.ok ? CopyFile(FilePath(source), newName) : result;
}

GroupResult MemoryGroups::Remove(std::string_view group) const
{
    if (EqualNoCase(group, kBaseGroup))
        return {false, kStrGroupBase, {}};
    // A group without a file counts as removed.
    if (::unlink(FilePath(group).c_str()) != 0 && errno != ENOENT)
        return {false, kStrGroupDeleteFailed, SystemErrorText(errno)};
    return {};
}

} // namespace talvoro
