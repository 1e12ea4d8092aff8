// libFuzzer target: arbitrary bytes as a language file, loaded by the
// language table and looked up as the windows do.
#include "FileFuzz.h"
#include "core/LanguageTable.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace talvoro;
    const std::string& path = fuzz::ScratchFile(".lng");
    fuzz::WriteScratch(path, data, size);
    CLanguageTable table;
    table.SetHelpFile("/nowhere/Talvoro.chm");
    const int result = table.LoadFile(path, true);
    if (result != 0 && table.IsLoaded())
        std::abort();
    // Lookups of texts the input holds, of program texts and of formatted entries.
    const std::string text(reinterpret_cast<const char*>(data), size < 64 ? size : 64);
    table.Translate(text);
    table.Translate("Cancel");
    table.LoadTranslatedString(1146);
    table.FormatString1(178, text);
    table.FormatId(107, 1800000, 2000000);
    UnescapeText(text);
    return 0;
}
