// libFuzzer target: arbitrary bytes as a scan preset file and as a scan log.
// What the preset list loads is written, and reads back to the same file;
// the log's rows are sorted by every column and asked for their audio.
#include "FileFuzz.h"
#include "core/Ini.h"
#include "platform/Files.h"
#include "scanning/ScanLog.h"
#include "scanning/ScanPresets.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace talvoro;
    static const std::string path = fuzz::ScratchFile(".Dat");
    static CIni ini(fuzz::ScratchFile(".ini").c_str());
    fuzz::WriteScratch(path, data, size);

    CScanPresetList presets;
    if (!presets.Load(path, ini))
        std::abort();
    const std::string text = ScanPresetsText(presets.Rows());
    if (ScanPresetsText(ParseScanPresets(text)) != text)
        std::abort();

    CScanLogList log;
    log.Load(path);
    for (int column = 0; column < kLogColumns; ++column)
        log.Sort(column);
    for (int row = 0; row < log.RowCount(); ++row)
        if (log.Playable(row) && (log.AudioOffset(row) == -1 || log.AudioLength(row) < 1))
            std::abort();
    return 0;
}
