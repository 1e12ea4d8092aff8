// libFuzzer target: arbitrary bytes as the start-up programs list, read by the
// editor, written back and read again: the entries and the other lines come
// through unchanged (a NUL as a blank, said once), and the file written is
// in the format.
#include "FileFuzz.h"
#include "core/DataFile.h"
#include "core/LanguageTable.h"
#include "integration/StartupList.h"
#include "platform/Files.h"
#include "platform/ScriptedPrompter.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <sys/stat.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string folder = [] {
        const std::string f = talvoro::fuzz::ScratchFile(".startup");
        ::mkdir(f.c_str(), 0700);
        return f + "/";
    }();
    using namespace talvoro;
    // The entries are the same whatever the line ends.
    const std::string_view input = fuzz::AsText(data, size);
    fuzz::CheckUnreadableByLines(input, kQuotedDataFile);
    const std::string lf = fuzz::WithLfLineEnds(input);
    fuzz::WriteScratch(folder + kStartupFileName, reinterpret_cast<const std::uint8_t*>(lf.data()), lf.size());
    const std::vector<StartupEntry> withLf = ReadStartupFile(folder + kStartupFileName);
    fuzz::WriteScratch(folder + kStartupFileName, data, size);
    if (ReadStartupFile(folder + kStartupFileName) != withLf)
        std::abort();

    CLanguageTable language;
    ScriptedPrompter prompter;
    language.SetPrompter(&prompter);
    CStartupList list(folder, language);
    list.ReadList();
    if (DataFileUnreadable(std::string_view(reinterpret_cast<const char*>(data), size), kQuotedDataFile)) {
        // Set aside with one message; nothing of it is read.
        if (prompter.shown.size() != 1 || !list.Entries().empty())
            std::abort();
        std::remove((folder + kStartupFileName + std::string(kUnreadableSuffix)).c_str());
        return 0;
    }
    const auto entries = list.Entries();
    for (const auto& e : entries) {
        if (e.description.empty() || e.arguments.empty() || e.description.find("\"=") != std::string::npos ||
            e.program.find("\"=") != std::string::npos)
            std::abort();
        const auto again = ParseStartupLine(FormatStartupLine(e));
        if (!again || *again != e)
            std::abort();
    }
    const std::size_t told = input.find('\0') == std::string_view::npos ? 0 : 1;
    std::string written, again;
    if (prompter.shown.size() != told || !list.WriteList() || prompter.shown.size() != told ||
        !ReadWholeFile(folder + kStartupFileName, written) || DataFileUnreadable(written, kQuotedDataFile) ||
        written.find('\0') != std::string::npos)
        std::abort();
    CStartupList reread(folder, language);
    reread.ReadList();
    if (reread.Entries() != entries || !reread.WriteList() || prompter.shown.size() != told ||
        !ReadWholeFile(folder + kStartupFileName, again) || again != written)
        std::abort();
    return 0;
}
