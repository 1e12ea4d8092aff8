// libFuzzer target: arbitrary bytes as a settings file, read key by key and
// section by section (the same whatever its line ends, CR alone included),
// then written and read again, as the settings store does; and writes in a
// batch during which another program rewrites the file.
#include "FileFuzz.h"
#include "core/PrivateProfile.h"
#include "platform/Files.h"

#include <cstdlib>
#include <optional>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace talvoro;
    const std::string& path = fuzz::ScratchFile(".ini");
    fuzz::WriteScratch(path, data, size);
    // A section and a key taken from the input, and the usual ones.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string section = text.substr(0, text.find_first_of("\r\n=]"));
    const std::string lf = fuzz::WithLfLineEnds(text);
    for (const std::string& s : {section, std::string("Setup"), std::string("")}) {
        fuzz::WriteScratch(path, reinterpret_cast<const std::uint8_t*>(lf.data()), lf.size());
        const auto withLf = ReadProfileSection(path, s);
        fuzz::WriteScratch(path, data, size);
        if (ReadProfileSection(path, s) != withLf)
            std::abort();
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

    // A batch whose file another program replaced by the input's second half
    // ends as the same writes one by one on that half.
    const std::uint8_t* theirs = data + size / 2;
    const std::size_t theirSize = size - size / 2;
    auto writes = [&] {
        WriteProfileValue(path, section, "Fuzz", std::string_view("a\r\nb"));
        WriteProfileValue(path, "Setup", section, std::nullopt);
        WriteProfileValue(path, "Setup", "Fuzz", std::string_view("c"));
    };
    fuzz::WriteScratch(path, theirs, theirSize);
    writes();
    std::string oneByOne, batched;
    ReadWholeFile(path, oneByOne);
    fuzz::WriteScratch(path, data, size);
    {
        SettingsBatch batch;
        writes();
        if (ReadProfileValue(path, "Setup", "Fuzz") != "c")
            std::abort(); // the batch's reads see its writes
        fuzz::WriteScratch(path, theirs, theirSize);
    }
    ReadWholeFile(path, batched);
    if (batched != oneByOne)
        std::abort();
    return 0;
}
