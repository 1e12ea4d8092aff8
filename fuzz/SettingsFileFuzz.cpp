// libFuzzer target: arbitrary bytes as a settings file, read key by key and
// section by section, then written and read again, as the settings store does.
#include "FileFuzz.h"
#include "core/PrivateProfile.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace talvoro;
    const std::string& path = fuzz::ScratchFile(".ini");
    fuzz::WriteScratch(path, data, size);
    // A section and a key taken from the input, and the usual ones.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string section = text.substr(0, text.find_first_of("\r\n=]"));
    for (const std::string& s : {section, std::string("Setup"), std::string("")}) {
        ReadProfileValue(path, s, "Language");
        ReadProfileValue(path, s, section);
        for (const auto& [key, value] : ReadProfileSection(path, s))
            if (!ReadProfileValue(path, s, key))
                std::abort(); // every listed key can be read
    }
    // A write that succeeds is read back.
    if (WriteProfileValue(path, "Setup", "Fuzz", std::string_view("value")) &&
        ReadProfileValue(path, "Setup", "Fuzz") != "value")
        std::abort();
    return 0;
}
