// libFuzzer target: arbitrary bytes as a plug-in description file, read as
// the launcher and the manager read it, written back and read again.
#include "FileFuzz.h"
#include "integration/PlugInFile.h"

#include <algorithm>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace talvoro;
    static const std::string path = fuzz::ScratchFile(".qel");
    fuzz::WriteScratch(path, data, size);
    PlugInDescription plugIn;
    const auto hasLineEnd = [](const std::string& text) { return std::any_of(text.begin(), text.end(), IsLineEnd); };
    if (!ReadPlugInFile(path, plugIn) || plugIn.lines < 0 || plugIn.lines > 2 || hasLineEnd(plugIn.description) ||
        hasLineEnd(plugIn.program) ||
        plugIn.description.size() > kMaxPlugInFileBytes || (plugIn.lines < 2 && !plugIn.program.empty()))
        std::abort();
    // The same lines whatever the line ends (within the bytes read).
    if (size <= kMaxPlugInFileBytes) {
        const std::string lf = fuzz::WithLfLineEnds(fuzz::AsText(data, size));
        fuzz::WriteScratch(path, reinterpret_cast<const std::uint8_t*>(lf.data()), lf.size());
        PlugInDescription withLf;
        if (!ReadPlugInFile(path, withLf) || withLf.lines != plugIn.lines || withLf.description != plugIn.description ||
            withLf.program != plugIn.program)
            std::abort();
    }
    const std::string written = FormatPlugInFile(plugIn.description, plugIn.program);
    fuzz::WriteScratch(path, reinterpret_cast<const std::uint8_t*>(written.data()), written.size());
    PlugInDescription again;
    if (written.size() <= kMaxPlugInFileBytes &&
        (!ReadPlugInFile(path, again) || again.lines != 2 || again.description != plugIn.description ||
         again.program != plugIn.program))
        std::abort();
    return 0;
}
