// libFuzzer target: arbitrary bytes as a scan preset file and as a scan log.
// What the preset list loads is written, in the format, and reads back to
// the same file (a file not in the format loads none and is set aside); the
// log's rows are sorted by every column and asked for their audio.
#include "FileFuzz.h"
#include "core/DataFile.h"
#include "core/Ini.h"
#include "platform/Files.h"
#include "scanning/ScanLog.h"
#include "scanning/ScanPresets.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace talvoro;
    static const std::string path = fuzz::ScratchFile(".Dat");
    static CIni ini(fuzz::ScratchFile(".ini").c_str());
    fuzz::WriteScratch(path, data, size);
    // The presets, the other lines and log rows are the same whatever the line ends.
    const std::string_view input = fuzz::AsText(data, size);
    fuzz::CheckUnreadableByLines(input, kTildeDataFile);
    const std::string lf = fuzz::WithLfLineEnds(input);
    std::vector<std::string> kept, keptWithLf;
    if (ParseScanPresets(input, &kept) != ParseScanPresets(lf, &keptWithLf) || kept != keptWithLf ||
        ParseScanLog(input) != ParseScanLog(lf))
        std::abort();

    CScanPresetList presets;
    if (!presets.Load(path, ini))
        std::abort();
    const bool inFormat =
        !DataFileUnreadable(std::string_view(reinterpret_cast<const char*>(data), size), kTildeDataFile);
    const bool nul = input.find('\0') != std::string_view::npos;
    if (presets.m_fileCheck.unreadable == inFormat || (!inFormat && !presets.Rows().empty()) ||
        presets.m_fileCheck.nulRead != (inFormat && nul))
        std::abort();
    if (!presets.m_fileCheck.keptAs.empty())
        std::rename(presets.m_fileCheck.keptAs.c_str(), path.c_str());
    // What is written reads back to the same rows, in the format.
    const std::string text = ScanPresetsText(presets.Rows());
    const std::vector<ScanPresetRow> back = ParseScanPresets(text);
    if (ScanPresetsText(back) != text || back.size() != presets.Rows().size() ||
        DataFileUnreadable(text, kTildeDataFile))
        std::abort();
    // The list's save keeps the other lines after the presets (beside the
    // file when they alone are left), a NUL as a blank; read again, it
    // loads what it wrote and writes the same file.
    kept.clear();
    if (inFormat)
        ParseScanPresets(DataFileContent(input), &kept);
    static const std::string copy = fuzz::ScratchFile(".copy.Dat");
    if (!presets.Write(copy, ini).saved)
        std::abort();
    if (!fuzz::CheckSaved(copy, ScanPresetsText(presets.Rows(), kept))) {
        CScanPresetList again;
        std::string first, second;
        if (!ReadWholeFile(copy, first) || !again.Load(copy, ini) || again.Rows() != ParseScanPresets(first) ||
            !again.Write(copy, ini).saved || !ReadWholeFile(copy, second) || first != second)
            std::abort();
    }

    CScanLogList log;
    log.Load(path);
    if (!inFormat && log.RowCount() != 0)
        std::abort();
    for (int column = 0; column < kLogColumns; ++column)
        log.Sort(column);
    for (int row = 0; row < log.RowCount(); ++row)
        if (log.Playable(row) && (log.AudioOffset(row) == -1 || log.AudioLength(row) < 1))
            std::abort();
    return 0;
}
