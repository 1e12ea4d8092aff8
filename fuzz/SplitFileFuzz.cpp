// libFuzzer target: arbitrary bytes as the split presets file, loaded by the
// split page, saved back by it and read again: no line is lost on the way,
// and what is saved is in the format, also once every preset is deleted. A
// file not in the format is set aside with one message; one with a NUL is
// read with the NUL as a blank, with one message.
#include "FileFuzz.h"
#include "core/DataFile.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "panel/SplitPresets.h"
#include "platform/Files.h"
#include "platform/ScriptedPrompter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace talvoro;

// A record keeps its values through a save of what the page shows (a line
// read holds no line end).
void CheckRecord(const std::string& line)
{
    const std::optional<SplitPreset> preset = ParseSplitRecord(line);
    if (!preset)
        std::abort(); // the list holds records only
    const std::optional<SplitPreset> again = ParseSplitRecord(FormatSplitRecord(*preset));
    if (!again || again->description != preset->description || again->split != preset->split ||
        again->mode != preset->mode || again->narrow != preset->narrow)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = fuzz::ScratchFile(".dat");
    static const std::string iniPath = path + ".ini";
    static const CLanguageTable language;
    fuzz::WriteScratch(path, data, size);
    // The presets and kept lines are the same whatever the line ends.
    const std::string_view input = fuzz::AsText(data, size);
    fuzz::CheckUnreadableByLines(input, kTildeDataFile);
    SplitRecordList asRead, withLf;
    asRead.Parse(input);
    withLf.Parse(fuzz::WithLfLineEnds(input));
    if (asRead.Lines() != withLf.Lines() || asRead.StrayLines() != withLf.StrayLines())
        std::abort();

    CIni ini(iniPath);
    ScriptedPrompter prompter;
    CSplitPresets page(ini, language, prompter);
    page.SetFile(path);
    page.m_modes = {"LSB", "USB", "AM", "CW", "RTTY", "FM", "WFM"};
    page.LoadPresets();
    if (DataFileUnreadable(std::string_view(reinterpret_cast<const char*>(data), size), kTildeDataFile)) {
        if (!page.m_bLoaded || prompter.shown.size() != 1 || page.m_records.Count() != 0 ||
            !page.m_records.StrayLines().empty())
            std::abort();
        std::remove((path + std::string(kUnreadableSuffix)).c_str());
        return 0;
    }
    // A file in the format is read without a message, but for its NULs.
    const std::size_t told = input.find('\0') == std::string_view::npos ? 0 : 1;
    if (!page.m_bLoaded || !page.m_strReadError.empty() || prompter.shown.size() != told)
        std::abort();
    const std::vector<std::string> lines = page.m_records.Lines();
    const std::vector<std::string> stray = page.m_records.StrayLines();
    if (ReadSplitRecordLines(path) != lines)
        std::abort();
    for (const std::string& line : lines)
        CheckRecord(line);
    for (const std::string& line : stray)
        if (line.empty() || std::any_of(line.begin(), line.end(), IsLineEnd) || ParseSplitRecord(line))
            std::abort();

    // The page's save writes every record and stray line back; a second
    // read and save changes nothing more.
    if (!page.SavePresets() || prompter.shown.size() != told)
        std::abort();
    std::string saved;
    SplitRecordList again;
    if (!ReadWholeFile(path, saved) || saved != page.m_records.Serialise() || DataFileUnreadable(saved, kTildeDataFile) ||
        !ReadSplitFile(path, again) || again.Lines() != lines || again.StrayLines() != stray ||
        again.Serialise() != saved)
        std::abort();

    // Every preset deleted: the file keeps the stray lines, or, when they
    // alone are not in the format, is left blank with them beside it.
    while (page.m_records.Count() > 0)
        page.m_records.Remove(0);
    const std::string rest = page.m_records.Serialise();
    if (!page.SavePresets())
        std::abort();
    const bool aside = fuzz::CheckSaved(path, rest);
    if (prompter.shown.size() != told + (aside ? 1u : 0u) || (aside && !page.m_records.StrayLines().empty()))
        std::abort();
    return 0;
}
