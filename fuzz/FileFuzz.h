#pragma once
// A scratch file for the file-reader fuzz targets, in $TMPDIR (else /tmp):
// each input is written to it whole, then read back by the reader under test.

#include "core/DataFile.h"
#include "platform/Files.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace talvoro::fuzz {

// The scratch path for this suffix: one per suffix and process.
inline std::string ScratchFile(const char* suffix)
{
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder && *folder ? folder : "/tmp") + "/talvoro-fuzz-" + std::to_string(::getpid()) + suffix;
}

inline void WriteScratch(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

// What a save of text to the data file at path left there reads back: the
// file is in the format and holds the text, or, when the text is not in the
// format, is blank with the text whole beside it (that file is removed).
// True when the text went beside the file.
inline bool CheckSaved(const std::string& path, const std::string& text)
{
    std::string saved, stray;
    const std::string strayPath = path + std::string(kStraySuffix);
    if (!ReadWholeFile(path, saved) || DataFileUnreadable(saved, kTildeDataFile))
        std::abort();
    if (!ReadWholeFile(strayPath, stray)) {
        if (saved != text)
            std::abort();
        return false;
    }
    if (!saved.empty() || stray != text || !DataFileUnreadable(text, kTildeDataFile))
        std::abort();
    std::remove(strayPath.c_str());
    return true;
}

} // namespace talvoro::fuzz
