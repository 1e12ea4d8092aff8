// libFuzzer target: arbitrary bytes as the schedules file, loaded by the
// schedules page (with and without dropping old schedules), saved back and
// read again: no line is lost, every schedule keeps its values, and what is
// saved is in the format.
#include "FileFuzz.h"
#include "core/DataFile.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "platform/Files.h"
#include "platform/ScriptedPrompter.h"
#include "platform/Text.h"
#include "scanning/SkedsModel.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace talvoro;

void CheckRecord(const std::string& line)
{
    const std::optional<SkedRecord> record = ParseSkedRecord(line);
    if (!record)
        return;   // listed, but not shown in the editor
    // A line read holds no line end: its record is written and read back the same.
    const std::optional<SkedRecord> again = ParseSkedRecord(FormatSkedRecord(*record));
    if (!again || *again != *record)
        std::abort();
    (void)SkedKeyToTime(record->key);
}

// The list's order: the list text without regard to case, then the line.
bool InOrder(const SkedList& list)
{
    for (int i = 1; i < list.Count(); ++i) {
        const SkedList::Entry a = list.At(i - 1), b = list.At(i);
        const std::string x = a.ListText(), y = b.ListText();
        if (EqualNoCase(x, y) ? LessNoCase(b.line, a.line) : LessNoCase(y, x))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = fuzz::ScratchFile(".dat");
    static const std::string iniPath = path + ".ini";
    static const CLanguageTable language;
    const std::string_view input = fuzz::AsText(data, size);
    const bool unreadable = DataFileUnreadable(input, kTildeDataFile);
    // The schedules and kept lines are the same whatever the line ends.
    fuzz::CheckUnreadableByLines(input, kTildeDataFile);
    SkedList asRead, withLf;
    asRead.Parse(std::string(input));
    withLf.Parse(fuzz::WithLfLineEnds(input));
    if (asRead.Lines() != withLf.Lines() || asRead.StrayLines() != withLf.StrayLines())
        std::abort();
    for (const bool dropOld : {false, true}) {
        fuzz::WriteScratch(path, data, size);
        CIni ini(iniPath);
        ScriptedPrompter prompter;
        CSkedsModel page(ini, language, prompter);
        page.SetFile(path);
        page.m_now = [] { return std::time_t{1783168200}; };
        page.m_modes = {"LSB", "USB", "AM", "CW", "RTTY", "FM", "WFM"};
        page.m_bAutoDeleteOld = dropOld;
        page.LoadSkeds();
        if (unreadable) {
            // Set aside with one message; nothing of it is read.
            if (prompter.shown.size() != 1 || page.m_list.Count() != 0)
                std::abort();
            std::remove((path + std::string(kUnreadableSuffix)).c_str());
            continue;
        }
        // Read without a message, but for its NULs (read as blanks).
        const std::size_t told = input.find('\0') == std::string_view::npos ? 0 : 1;
        if (!page.m_bLoaded || prompter.shown.size() != told)
            std::abort();
        if (!InOrder(page.m_list))
            std::abort();
        const std::vector<std::string> lines = page.m_list.Lines();
        const std::vector<std::string> stray = page.m_list.StrayLines();
        for (const std::string& line : lines)
            CheckRecord(line);
        for (int i = 0; i < page.m_list.Count(); ++i)
            page.OnListSelect(i);

        // What was read is written back whole, in the format: with old
        // schedules dropped the lines left may all be odd ones, which then go
        // beside the file. A second read changes nothing.
        const std::string first = page.m_list.Serialise();
        if (!page.SaveSkeds())
            std::abort();
        const bool aside = fuzz::CheckSaved(path, first);
        if (prompter.shown.size() != told + (aside ? 1u : 0u) || (aside && (page.m_list.Count() != 0 ||
                                                                   !page.m_list.StrayLines().empty())))
            std::abort();
        if (!dropOld && aside)
            std::abort();
        SkedList again;
        again.Parse(first);
        if (again.Lines().size() + again.StrayLines().size() != lines.size() + stray.size())
            std::abort();
        if (!dropOld && (again.Lines() != lines || again.Serialise() != first))
            std::abort();
    }
    return 0;
}
