// libFuzzer target: arbitrary bytes as a memory group file and as a memory
// CSV file. Whatever loads is saved, and loads again to the same cells.
#include "FileFuzz.h"
#include "memories/MemoryCsv.h"
#include "memories/MemoryRecord.h"
#include "platform/Files.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace talvoro;

void CheckMemoryFile(const std::string& path)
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = fuzz::ScratchFile(".MEM");
    fuzz::WriteScratch(path, data, size);
    CheckMemoryFile(path);
    CheckCsv(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
