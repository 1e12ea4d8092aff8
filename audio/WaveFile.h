#pragma once
// RIFF WAVE files, written and read by our own code.
//
// A new file: "RIFF" size "WAVE", "fmt " with the whole format record
// (kFormatSize bytes), "fact" with a 4-byte sample count, "data" with the audio.
// The RIFF and "data" sizes (and the sample count) are written again at every
// PatchSizes, so a file cut off at any moment stays playable up to its last patch.
// Result codes are those of the wave engine (see AudioEngine.h).

#include "platform/WaveFormat.h"

#include <cstdint>
#include <string>

namespace talvoro {

class WaveFileWriter {
public:
    WaveFileWriter() = default;
    ~WaveFileWriter();
    WaveFileWriter(const WaveFileWriter&) = delete;
    WaveFileWriter& operator=(const WaveFileWriter&) = delete;

    // A new file (created or emptied) with its header: 0, or 11 not created,
    // 14 header not written whole.
    int Create(const std::string& path, const FormatRecord& format);
    // Opens a wave file to add audio after its "data" chunk, which must be the
    // last chunk. The file's format record is put into `format` (zeros after
    // the chunk's bytes). 0, or 1 not opened, 2 no RIFF "WAVE", 3 no "fmt ",
    // 4 "fmt " larger than the record, 5 "fmt " short or not usable, 6 no "data",
    // 8 chunks follow the "data" chunk or a seek failed.
    int OpenAppend(const std::string& path, FormatRecord& format);

    bool IsOpen() const { return m_fd >= 0; }
    // Adds audio; false when not all bytes were written (disk full, the 4 GB
    // limit of the format). Sizes are patched whenever 32000 bytes have been
    // added since the last patch.
    bool Write(const std::uint8_t* bytes, unsigned count);
    // Writes the current RIFF and "data" sizes (and sample count) into the header.
    bool PatchSizes();
    // Patches the sizes (and the pad byte of an odd "data" chunk) and closes.
    bool Close();

    // The byte position in the file where the next audio byte goes.
    std::uint64_t FilePosition() const { return m_dataStart + m_dataSize; }
    std::uint32_t DataSize() const { return m_dataSize; }
    std::uint64_t DataStart() const { return m_dataStart; }

private:
    int m_fd = -1;
    std::uint64_t m_dataStart = 0;     // file offset of the first audio byte
    std::uint32_t m_dataSize = 0;      // audio bytes in the "data" chunk
    std::uint64_t m_factOffset = 0;    // file offset of the sample count, 0 = none
    std::uint32_t m_unpatched = 0;     // bytes added since the last patch
    WaveFormat m_format;
};

class WaveFileReader {
public:
    WaveFileReader() = default;
    ~WaveFileReader();
    WaveFileReader(const WaveFileReader&) = delete;
    WaveFileReader& operator=(const WaveFileReader&) = delete;

    // Opens a wave file for reading and leaves it at the first data byte.
    // 0, or 1 not opened, 2 no RIFF "WAVE", 3 no "fmt ", 4 "fmt " larger than
    // the record, 5 "fmt " short or not usable, 6 no "data", 7 "data" empty.
    // The format record receives the file's format (zeros after the chunk).
    int Open(const std::string& path, FormatRecord& format);
    bool IsOpen() const { return m_fd >= 0; }
    void Close();

    // The "data" chunk's size as its header says, and as far as the file holds it.
    std::uint32_t DataSize() const { return m_dataSize; }
    std::uint32_t DataAvailable() const { return m_dataAvailable; }
    std::uint64_t DataStart() const { return m_dataStart; }
    // Positions at a byte of the file; false past the end of the "data" chunk.
    bool SeekFile(std::uint64_t position);
    // Reads up to count bytes of the data chunk; fewer (or 0) at its end, at the
    // end of the file, or on a read error.
    unsigned Read(std::uint8_t* bytes, unsigned count);

private:
    int m_fd = -1;
    std::uint64_t m_dataStart = 0;
    std::uint32_t m_dataSize = 0;
    std::uint32_t m_dataAvailable = 0;
    std::uint64_t m_position = 0; // file offset of the next byte read
};

} // namespace talvoro
