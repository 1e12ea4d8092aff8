// libFuzzer target: arbitrary bytes as a driver library, its version section
// looked up in memory and in the file, and its entry in the driver list.
#include "FileFuzz.h"
#include "link/DriverList.h"
#include "platform/ElfVersionSection.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace talvoro;
    const std::string image(reinterpret_cast<const char*>(data), size);
    const std::optional<std::string> section = FindElfSection(image);
    if (section && image.find(*section) == std::string::npos)
        std::abort(); // the section is bytes of the file
    // Bytes after the end move no offset: the same section is found.
    if (section && FindElfSection(image + std::string(64, '\x7f')) != section)
        std::abort();
    FindElfSection(image, ".shstrtab");

    // The same file in a program folder's driver folder.
    static const std::string folder = [] {
        const std::string base = fuzz::ScratchFile(".d");
        ::mkdir(base.c_str(), 0700);
        ::mkdir((base + "/Drivers").c_str(), 0700);
        return base;
    }();
    const std::string library = folder + "/Drivers/driver.so";
    fuzz::WriteScratch(library, data, size);
    if (ReadElfSection(library) != section)
        std::abort();
    const std::vector<std::string> entries = ListDriverEntries(folder);
    if (entries.size() != 1 || entries[0].rfind("driver.so - ", 0) != 0 || entries[0].find(" - Ver. ") == std::string::npos)
        std::abort();
    return 0;
}
