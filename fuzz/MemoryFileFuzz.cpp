// libFuzzer target: arbitrary bytes as a memory group file and a memory CSV,
// or as a radio memory file and its CSV. Whatever loads is saved, and loads
// again to the same cells and lines; what is saved is in the format.
#include "FileFuzz.h"
#include "core/DataFile.h"
#include "memories/MemoryCsv.h"
#include "memories/MemoryRecord.h"
#include "memories/RadioMemoryFile.h"
#include "platform/Files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace talvoro;

// The group file loads its memories and keeps its other lines; the save
// writes both back and reads again to the same (a NUL is saved as a blank),
// in the format: a file in the format keeps its memories,
// and lines without a memory go beside the file. So do they once every
// memory is deleted.
void CheckMemoryFile(const std::string& path, bool inFormat, bool nul)
{
    std::vector<MemoryRecord> rows;
    std::vector<std::string> stray;
    if (LoadMemoryFile(path, rows, nullptr, &stray) != MemoryLoad::Loaded)
        std::abort();
    for (const std::string& line : stray)
        if (line.empty() || std::any_of(line.begin(), line.end(), IsLineEnd) || IsMemoryLine(line))
            std::abort();
    const std::string text = MemoryFileText(rows, stray);
    if (!SaveMemoryFile(path, rows, nullptr, stray))
        std::abort();
    const bool aside = fuzz::CheckSaved(path, text);
    if (inFormat && aside)
        std::abort();
    std::vector<MemoryRecord> again;
    std::vector<std::string> strayAgain;
    if (LoadMemoryFile(path, again, nullptr, &strayAgain) != MemoryLoad::Loaded)
        std::abort();
    if (aside ? !again.empty() || !strayAgain.empty()
              : !nul && (MemoryFileText(again, strayAgain) != text || again != rows || strayAgain != stray))
        std::abort();
    if (!aside && nul) {
        // A NUL is written as a blank, which may make a kept line a memory:
        // no line is lost, and the next save reads back the same.
        if (again.size() + strayAgain.size() != rows.size() + stray.size())
            std::abort();
        const std::string textAgain = MemoryFileText(again, strayAgain);
        std::vector<MemoryRecord> third;
        std::vector<std::string> strayThird;
        if (!SaveMemoryFile(path, again, nullptr, strayAgain) ||
            LoadMemoryFile(path, third, nullptr, &strayThird) != MemoryLoad::Loaded ||
            MemoryFileText(third, strayThird) != textAgain)
            std::abort();
    }
    if (!SaveMemoryFile(path, {}, nullptr, strayAgain))
        std::abort();
    fuzz::CheckSaved(path, StrayLinesText(strayAgain));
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

// A radio memory file: once saved, it loads and saves to the same bytes and
// kept lines, the synchronisation's longer lines too (their extra fields
// follow the line, so the same lines give the same longer ones); its CSV
// names every channel.
void CheckRadioMemoryFile(const std::string& path, bool inFormat)
{
    RadioMemoryList list;
    if (LoadRadioMemoryFile(path, list) != RadioMemoryLoad::Loaded || list.Rows().size() != kRadioChannels)
        std::abort();
    const std::string plain = list.FileText();
    RadioMemoryList again;
    for (const std::string& saved : {plain, list.FileText(kRadioMemorySyncExtraFields)}) {
        again.LoadText(saved);
        if (again.FileText() != plain || again.StrayLines() != list.StrayLines() ||
            (inFormat && DataFileUnreadable(saved, kTildeDataFile)))
            std::abort();
    }
    std::array<std::string, kRadioMemoryColumns> headings;
    headings.fill("h");
    if (!ImportRadioMemoriesCsv(ExportRadioMemoriesCsv(headings, list, ';', ','), again, ';', ',', 0,
                                1'000'000'000'000))
        std::abort();
    std::array<bool, kRadioChannels + 1> channels{};
    for (const RadioMemoryRow& row : again.Rows())
        if (const int channel = ReadChannelText(row[kRmChannel]); channel >= 1 && channel <= kRadioChannels)
            channels[std::size_t(channel)] = true;
    for (const RadioMemoryRow& row : list.Rows())
        if (const int channel = ReadChannelText(row[kRmChannel]);
            channel < 1 || channel > kRadioChannels || !channels[std::size_t(channel)])
            std::abort();
}

void CheckRadioCsv(std::string_view bytes)
{
    RadioMemoryList list;
    if (ImportRadioMemoriesCsv(bytes, list, ';', ',', 30'000, 470'000'000) != !bytes.empty())
        std::abort();
}

// The memories and kept lines of a file are the same whatever its line ends
// (CR LF, LF, CR alone), and the radio's channels too.
void CheckLineEnds(std::string_view bytes)
{
    fuzz::CheckUnreadableByLines(bytes, kTildeDataFile);
    const std::string lf = fuzz::WithLfLineEnds(bytes);
    std::vector<std::string> stray, strayLf;
    if (ParseMemoryFile(bytes, &stray) != ParseMemoryFile(lf, &strayLf) || stray != strayLf)
        std::abort();
    RadioMemoryList radio, radioLf;
    radio.LoadText(bytes);
    radioLf.LoadText(lf);
    if (radio.Rows() != radioLf.Rows() || radio.StrayLines() != radioLf.StrayLines())
        std::abort();
}

// A file not in the format is set aside whole; any other stays in place and
// is read with its NULs as blanks. True when the file is in the format.
bool CheckSetAside(const std::string& path, std::string_view input)
{
    std::string bytes(input);
    const DataFileCheck check = CheckDataFile(path, bytes, kTildeDataFile);
    std::string aside;
    if (check.unreadable != (check.keptAs == path + ".unreadable") ||
        (check.unreadable && (!bytes.empty() || !ReadWholeFile(check.keptAs, aside) || aside != input)) ||
        (!check.unreadable && (bytes != DataFileContent(input) ||
                               check.nulRead != (input.find('\0') != std::string_view::npos))))
        std::abort();
    if (check.unreadable)
        std::rename(check.keptAs.c_str(), path.c_str());
    return !check.unreadable;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte picks the files the rest is read as: even, a group file
    // and a memory CSV; odd, a radio memory file and its CSV.
    if (size == 0)
        return 0;
    const bool radio = (data[0] & 1) != 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string& path = fuzz::ScratchFile(".MEM");
    fuzz::WriteScratch(path, data + 1, size - 1);
    const bool inFormat = CheckSetAside(path, bytes);
    CheckLineEnds(bytes);
    if (radio) {
        CheckRadioMemoryFile(path, inFormat);
        CheckRadioCsv(bytes);
    } else {
        CheckMemoryFile(path, inFormat, bytes.find('\0') != std::string_view::npos);
        CheckCsv(bytes);
    }
    return 0;
}
