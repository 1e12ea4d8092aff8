// libFuzzer target: arbitrary bytes as a memory group file, a radio memory
// file and the CSV files of both lists. Whatever loads is saved, and loads
// again to the same cells; what is saved of a file in the format is one too.
#include "FileFuzz.h"
#include "core/DataFile.h"
#include "memories/MemoryCsv.h"
#include "memories/MemoryRecord.h"
#include "memories/RadioMemoryFile.h"
#include "platform/Files.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace talvoro;

void CheckMemoryFile(const std::string& path, bool inFormat)
{
    std::vector<MemoryRecord> rows;
    if (LoadMemoryFile(path, rows) != MemoryLoad::Loaded)
        std::abort();
    if (!SaveMemoryFile(path, rows))
        std::abort();
    std::string saved;
    std::vector<MemoryRecord> again;
    if (!ReadWholeFile(path, saved) || saved != MemoryFileText(rows) || LoadMemoryFile(path, again) != MemoryLoad::Loaded ||
        again != rows)
        std::abort();
    if (inFormat && DataFileUnreadable(saved, kTildeDataFile))
        std::abort();
}

// The first two bytes choose the separators when they are usable. Not a
// blank for the fields: an imported '~' becomes one, and splits on export.
void CheckCsv(std::string_view bytes)
{
    char field = ';';
    char decimal = ',';
    if (bytes.size() >= 2 && bytes[0] != ' ' && CsvSeparatorsValid(bytes.substr(0, 1), bytes.substr(1, 1))) {
        field = bytes[0];
        decimal = bytes[1];
        bytes.remove_prefix(2);
    }
    std::vector<MemoryRecord> rows;
    if (ImportMemoriesCsv(bytes, rows, field, decimal) != !bytes.empty())
        std::abort();
    // A number cell that no field reached reads "0" once it travels.
    for (MemoryRecord& r : rows)
        for (int c : {kMemVfoA, kMemVfoB, kMemOffset})
            if (r[std::size_t(c)].empty())
                r[std::size_t(c)] = "0";
    std::array<std::string, kMemoryColumns> headings;
    headings.fill("h");
    std::vector<MemoryRecord> again;
    if (!ImportMemoriesCsv(ExportMemoriesCsv(headings, rows, field, decimal), again, field, decimal) || again != rows)
        std::abort();
}

// A radio memory file: once saved, it loads and saves to the same bytes
// (the synchronisation's longer lines too); its CSV keeps every cell that
// the CSV can carry.
void CheckRadioMemoryFile(const std::string& path, bool inFormat)
{
    RadioMemoryList list;
    if (LoadRadioMemoryFile(path, list) != RadioMemoryLoad::Loaded || list.Rows().size() != kRadioChannels)
        std::abort();
    for (int extra : {0, kRadioMemorySyncExtraFields}) {
        const std::string saved = list.FileText(extra);
        RadioMemoryList again;
        again.LoadText(saved);
        if (again.FileText(extra) != saved || again.FileText() != list.FileText() ||
            (inFormat && DataFileUnreadable(saved, kTildeDataFile)))
            std::abort();
    }
    std::array<std::string, kRadioMemoryColumns> headings;
    headings.fill("h");
    RadioMemoryList back;
    if (!ImportRadioMemoriesCsv(ExportRadioMemoriesCsv(headings, list, ';', ','), back, ';', ',', 0, 1'000'000'000'000))
        std::abort();
    for (int row = 0; row < kRadioChannels; ++row)
        if (back.FindRowOfChannel(ReadChannelText(list.Rows()[std::size_t(row)][kRmChannel])) < 0)
            std::abort();
}

void CheckRadioCsv(std::string_view bytes)
{
    RadioMemoryList list;
    if (ImportRadioMemoriesCsv(bytes, list, ';', ',', 30'000, 470'000'000) != !bytes.empty())
        std::abort();
}

// A file not in the format is set aside whole; any other stays in place.
// True when the file is in the format.
bool CheckSetAside(const std::string& path, std::string_view input)
{
    std::string bytes(input);
    const DataFileCheck check = CheckDataFile(path, bytes, kTildeDataFile);
    std::string aside;
    if (check.unreadable != (check.keptAs == path + ".unreadable") ||
        (check.unreadable && (!bytes.empty() || !ReadWholeFile(check.keptAs, aside) || aside != input)) ||
        (!check.unreadable && bytes != input))
        std::abort();
    if (check.unreadable)
        std::rename(check.keptAs.c_str(), path.c_str());
    return !check.unreadable;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = fuzz::ScratchFile(".MEM");
    fuzz::WriteScratch(path, data, size);
    const bool inFormat = CheckSetAside(path, std::string_view(reinterpret_cast<const char*>(data), size));
    CheckMemoryFile(path, inFormat);
    CheckRadioMemoryFile(path, inFormat);
    CheckCsv(std::string_view(reinterpret_cast<const char*>(data), size));
    CheckRadioCsv(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
