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
#include <string_view>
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

// The bytes with every line end (CR LF, and CR alone) as LF: the readers'
// line rule, written apart from their splitter, so that a target can check
// that a file reads the same whatever its line ends.
inline std::string WithLfLineEnds(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out += bytes[i] == '\r' ? '\n' : bytes[i];
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
    }
    return out;
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// Whether the rule for a file its reader cannot take sees the lines as the
// readers do: the same answer whatever the line ends.
inline void CheckUnreadableByLines(std::string_view bytes, const DataFileForm& form)
{
    if (DataFileUnreadable(bytes, form) != DataFileUnreadable(WithLfLineEnds(bytes), form))
        std::abort();
}

// What a save of text to the data file at path left there reads back: the
// file is in the format and holds the text (a NUL as a blank), or, when the
// text is not in the format, is blank with the text whole beside it (that
// file is removed). True when the text went beside the file.
inline bool CheckSaved(const std::string& path, const std::string& written)
{
    const std::string text = DataFileContent(written);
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
