// libFuzzer target: arbitrary bytes as a scan preset file, read through the
// list's loader. What loads is written, and reads back to the same file.
#include "FileFuzz.h"
#include "core/Ini.h"
#include "platform/Files.h"
#include "scanning/ScanPresets.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace talvoro;
    static const std::string path = fuzz::ScratchFile(".Dat");
    static CIni ini(fuzz::ScratchFile(".ini").c_str());
    fuzz::WriteScratch(path, data, size);
    CScanPresetList list;
    if (!list.Load(path, ini))
        std::abort();
    const std::string text = ScanPresetsText(list.Rows());
    if (ScanPresetsText(ParseScanPresets(text)) != text)
        std::abort();
    return 0;
}
