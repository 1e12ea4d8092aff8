#pragma once
// A scratch file for the file-reader fuzz targets, in $TMPDIR (else /tmp):
// each input is written to it whole, then read back by the reader under test.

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

} // namespace talvoro::fuzz
