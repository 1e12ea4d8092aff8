// libFuzzer target: arbitrary bytes as a wave file, opened for playing and
// read to the end, then opened for appending, added to and read again.
#include "FileFuzz.h"
#include "audio/WaveFile.h"

#include <cstdlib>
#include <string>
#include <vector>

using namespace talvoro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = fuzz::ScratchFile(".wav");
    fuzz::WriteScratch(path, data, size);

    FormatRecord record{};
    WaveFileReader reader;
    const int readCode = reader.Open(path, record);
    std::uint32_t available = 0;
    if (readCode == 0) {
        available = reader.DataAvailable();
        if (available == 0 || available > reader.DataSize() || !IsFormatUsable(record.data(), record.size()))
            std::abort();
        std::vector<std::uint8_t> buffer(kAudioBufferSize);
        std::uint64_t total = 0;
        while (const unsigned n = reader.Read(buffer.data(), kAudioBufferSize))
            total += n;
        if (total != available)
            std::abort();
    } else if (readCode < 1 || readCode > 7) {
        std::abort();
    }
    reader.Close();

    WaveFileWriter writer;
    const int appendCode = writer.OpenAppend(path, record);
    // Both openings find the chunks alike.
    if ((readCode >= 2 && readCode <= 6) != (appendCode >= 2 && appendCode <= 6) ||
        (readCode >= 2 && readCode <= 6 && readCode != appendCode))
        std::abort();
    if (appendCode != 0)
        return 0;
    const std::uint8_t more[3] = {1, 2, 3};
    if (!writer.Write(more, 3) || !writer.Close())
        std::abort();
    if (reader.Open(path, record) != 0 || reader.DataAvailable() != available + 3)
        std::abort();
    return 0;
}
