#pragma once
// Random bytes without a NUL byte, the binary file that holds none: the same
// bytes for a seed on every machine.

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace talvoro::test {

// Seeds of the random files the data-file tests read.
inline constexpr unsigned kRandomFileSeeds[] = {1, 7, 42, 1234, 20260704};
inline constexpr std::size_t kRandomFileBytes = 4096;

inline std::string RandomBytesWithoutNul(unsigned seed, std::size_t size = kRandomFileBytes)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(1 + random() % 255);
    return bytes;
}

// The files given, then a random one without a NUL for each seed: files a
// data-file reader must not take.
inline std::vector<std::string> WithRandomFiles(std::vector<std::string> files)
{
    for (const unsigned seed : kRandomFileSeeds)
        files.push_back(RandomBytesWithoutNul(seed));
    return files;
}

} // namespace talvoro::test
