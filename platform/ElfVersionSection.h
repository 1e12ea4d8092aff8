#pragma once
// Reads the bytes of the ".talvoro_version" section of an ELF file (32 or 64
// bit, either byte order) from the file, without loading it. Every offset is
// checked against the file, so a truncated or corrupt file gives nothing.

#include <optional>
#include <string>
#include <string_view>

namespace talvoro {

inline constexpr std::string_view kVersionSectionName = ".talvoro_version";

// The section's content; nothing when the file is not a readable ELF file or
// has no such section.
std::optional<std::string> ReadElfSection(const std::string& path,
                                          std::string_view name = kVersionSectionName);

// The same over bytes already in memory.
std::optional<std::string> FindElfSection(std::string_view image,
                                          std::string_view name = kVersionSectionName);

} // namespace talvoro
