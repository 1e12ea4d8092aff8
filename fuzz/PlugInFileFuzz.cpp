// libFuzzer target: arbitrary bytes as a plug-in description file, read as
// the launcher and the manager read it, written back and read again.
#include "FileFuzz.h"
#include "integration/PlugInFile.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace talvoro;
    static const std::string path = fuzz::ScratchFile(".qel");
    fuzz::WriteScratch(path, data, size);
    PlugInDescription plugIn;
    if (!ReadPlugInFile(path, plugIn) || plugIn.lines < 0 || plugIn.lines > 2 ||
        plugIn.description.find('\n') != std::string::npos || plugIn.program.find('\n') != std::string::npos ||
        plugIn.description.size() > kMaxPlugInFileBytes || (plugIn.lines < 2 && !plugIn.program.empty()))
        std::abort();
    const std::string written = FormatPlugInFile(plugIn.description, plugIn.program);
    fuzz::WriteScratch(path, reinterpret_cast<const std::uint8_t*>(written.data()), written.size());
    PlugInDescription again;
    if (written.size() <= kMaxPlugInFileBytes &&
        (!ReadPlugInFile(path, again) || again.lines != 2 || again.description != plugIn.description ||
         again.program != plugIn.program))
        std::abort();
    return 0;
}
