/*
 * Finds a section of an ELF image by name: the file header gives the place of the section table
 * and the index of its name table, then the entries are compared one by one. Reader does the
 * bounds checks and the byte order, and the lambdas readSection and contents build on it. The
 * result is a copy, so it outlives the image that ReadElfSection holds.
 */
#include "platform/ElfVersionSection.h"

#include "platform/Files.h"

#include <cstdint>
#include <cstring>

namespace talvoro {

namespace {

// Reads little- or big-endian unsigned fields at checked offsets.
class Reader {
public:
    Reader(std::string_view image, bool bigEndian) : m_image(image), m_big(bigEndian) {}

    bool Get(std::uint64_t offset, unsigned size, std::uint64_t& value) const
    {
        // Subtracts rather than adds, so a huge offset cannot wrap: in 100 bytes, offset 98 with
        // size 4 fails because 4 > 2.
        if (offset > m_image.size() || size > m_image.size() - offset)
            return false;
        value = 0;
        for (unsigned i = 0; i < size; ++i) {
            // Takes the most significant byte first: the little-endian bytes 34 12 are read from
            // index 1 down, giving 0x12 and then 0x1234.
            auto byte = static_cast<unsigned char>(m_image[offset + (m_big ? i : size - 1 - i)]);
            value = (value << 8) | byte;
        }
        return true;
    }

private:
    std::string_view m_image;
    bool m_big;
};

struct Section {
    std::uint64_t name = 0, type = 0, offset = 0, size = 0;
};

constexpr std::uint64_t kShtNoBits = 8;

} // namespace

std::optional<std::string> FindElfSection(std::string_view image, std::string_view name)
{
    if (image.size() < 16 || std::memcmp(image.data(), "\x7f" "ELF", 4) != 0)
        return std::nullopt;
    const unsigned char cls = static_cast<unsigned char>(image[4]);
    const unsigned char data = static_cast<unsigned char>(image[5]);
    if ((cls != 1 && cls != 2) || (data != 1 && data != 2))
        return std::nullopt;
    const bool is64 = cls == 2;
    const unsigned word = is64 ? 8 : 4;
    Reader r(image, data == 2);

    std::uint64_t shoff = 0, shentsize = 0, shnum = 0, shstrndx = 0;
    if (!r.Get(is64 ? 0x28 : 0x20, word, shoff) || !r.Get(is64 ? 0x3A : 0x2E, 2, shentsize) ||
        !r.Get(is64 ? 0x3C : 0x30, 2, shnum) || !r.Get(is64 ? 0x3E : 0x32, 2, shstrndx))
        return std::nullopt;
    // Entries may be longer than this, so the table is stepped by shentsize. The minimum also
    // keeps the division in readSection away from zero.
    const std::uint64_t minEntry = is64 ? 0x40 : 0x28;
    if (shoff == 0 || shentsize < minEntry)
        return std::nullopt;

    auto readSection = [&](std::uint64_t index, Section& s) {
        // The second bound keeps index * shentsize within the image size, so the product cannot
        // overflow.
        if (index >= shnum || index > (image.size() / shentsize))
            return false;
        std::uint64_t at = shoff + index * shentsize;
        if (at < shoff)
            return false;
        return r.Get(at, 4, s.name) && r.Get(at + 4, 4, s.type) &&
               r.Get(at + (is64 ? 0x18 : 0x10), word, s.offset) &&
               r.Get(at + (is64 ? 0x20 : 0x14), word, s.size);
    };
    auto contents = [&](const Section& s) -> std::optional<std::string_view> {
        // A section of type kShtNoBits takes up no bytes in the file, so there is nothing to read
        // for it.
        if (s.type == kShtNoBits || s.offset > image.size() || s.size > image.size() - s.offset)
            return std::nullopt;
        return image.substr(s.offset, s.size);
    };

    Section strtab;
    if (!readSection(shstrndx, strtab))
        return std::nullopt;
    auto names = contents(strtab);
    if (!names)
        return std::nullopt;
    for (std::uint64_t i = 0; i < shnum; ++i) {
        Section s;
        if (!readSection(i, s))
            return std::nullopt;
        if (s.name >= names->size())
            continue;
        // s.name is a byte offset into a run of zero-terminated names: in "\0.text\0.data\0",
        // offset 1 gives ".text".
        std::string_view sectionName = names->substr(s.name);
        sectionName = sectionName.substr(0, sectionName.find('\0'));
        if (sectionName != name)
            continue;
        auto bytes = contents(s);
        if (!bytes)
            return std::nullopt;
        return std::string(*bytes);
    }
    return std::nullopt;
}

std::optional<std::string> ReadElfSection(const std::string& path, std::string_view name)
{
    std::string image;
    if (!ReadWholeFile(path, image))
        return std::nullopt;
    return FindElfSection(image, name);
}

} // namespace talvoro
