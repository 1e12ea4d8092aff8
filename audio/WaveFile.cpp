#include "audio/WaveFile.h"

#include <cstdint>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

namespace talvoro {

namespace {

constexpr unsigned kChunkHeader = 8;
constexpr unsigned kRiffHeader = 12; // "RIFF", size, "WAVE"
constexpr unsigned kFactSize = 4;
// The largest file a 32-bit RIFF size describes.
constexpr std::uint64_t kMaxFileSize = std::uint64_t{std::numeric_limits<std::uint32_t>::max()} + kChunkHeader;

bool IsId(const std::uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

// Reads up to count bytes at offset; returns the bytes read (fewer at the end
// of the file or on an error).
std::size_t ReadSome(int fd, std::uint64_t offset, void* bytes, std::size_t count)
{
    auto* p = static_cast<std::uint8_t*>(bytes);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd, p + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

// Reads exactly count bytes at offset; false on a short read or an error.
bool ReadAt(int fd, std::uint64_t offset, void* bytes, std::size_t count)
{
    return ReadSome(fd, offset, bytes, count) == count;
}

// Writes count bytes at offset; returns the bytes written.
std::size_t WriteAt(int fd, std::uint64_t offset, const void* bytes, std::size_t count)
{
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pwrite(fd, p + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

bool WriteAt32(int fd, std::uint64_t offset, std::uint32_t value)
{
    std::uint8_t b[4];
    Put32(b, value);
    return WriteAt(fd, offset, b, 4) == 4;
}

std::uint64_t FileSize(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

// Where the chunks of a wave file lie.
struct WaveLayout {
    std::uint64_t fileSize = 0;
    std::uint64_t dataStart = 0;
    std::uint32_t dataSize = 0;
    std::uint32_t dataHeld = 0;   // the audio bytes the file holds, at most dataSize
    std::uint64_t dataEnd = 0;    // end of the data chunk with its pad byte, as its header says
    std::uint64_t factOffset = 0; // the sample count, 0 = none
};

// Finds the "fmt " and "data" chunks and reads the format into the record.
// 0, or 2 no RIFF "WAVE", 3 no "fmt ", 4 "fmt " larger than the record,
// 5 "fmt " short or not usable, 6 no "data" after it.
int ReadLayout(int fd, FormatRecord& format, WaveLayout& layout)
{
    const std::uint64_t fileSize = FileSize(fd);
    layout.fileSize = fileSize;
    std::uint8_t head[kRiffHeader];
    if (!ReadAt(fd, 0, head, sizeof head) || !IsId(head, "RIFF") || !IsId(head + 8, "WAVE"))
        return 2;
    bool haveFormat = false;
    std::uint64_t pos = kRiffHeader;
    while (pos + kChunkHeader <= fileSize) {
        std::uint8_t chunk[kChunkHeader];
        if (!ReadAt(fd, pos, chunk, sizeof chunk))
            break;
        const std::uint32_t size = Get32(chunk + 4);
        const std::uint64_t body = pos + kChunkHeader;
        if (!haveFormat && IsId(chunk, "fmt ")) {
            if (size > kFormatSize)
                return 4;
            if (size < kFormatMinimumSize || body + size > fileSize)
                return 5;
            FormatRecord record{};
            if (!ReadAt(fd, body, record.data(), size) || !IsFormatUsable(record.data(), size))
                return 5;
            format = record;
            haveFormat = true;
        } else if (IsId(chunk, "fact") && size >= kFactSize) {
            layout.factOffset = body;
        } else if (haveFormat && IsId(chunk, "data")) {
            layout.dataStart = body;
            layout.dataSize = size;
            layout.dataHeld = static_cast<std::uint32_t>(std::min<std::uint64_t>(size, fileSize - body));
            layout.dataEnd = body + size + (size & 1);
            return 0;
        }
        pos = body + size + (size & 1);
    }
    return haveFormat ? 6 : 3;
}

// Opens a wave file and reads its layout: 0 with the descriptor in fd, or
// 1 not opened, or the code of ReadLayout.
int OpenWave(const std::string& path, int flags, FormatRecord& format, WaveLayout& layout, int& fd)
{
    fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0)
        return 1;
    if (const int rc = ReadLayout(fd, format, layout); rc != 0) {
        ::close(fd);
        fd = -1;
        return rc;
    }
    return 0;
}

std::uint32_t SampleCount(std::uint32_t dataSize, const WaveFormat& f)
{
    if (!f.nAvgBytesPerSec)
        return 0;
    // Whole numbers, 64-bit: a format whose rates disagree cannot overflow.
    const std::uint64_t count = std::uint64_t(dataSize) * f.nSamplesPerSec / f.nAvgBytesPerSec;
    return count > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(count);
}

} // namespace

WaveFileWriter::~WaveFileWriter() { Close(); }

int WaveFileWriter::Create(const std::string& path, const FormatRecord& format)
{
    Close();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return 11;
    // "RIFF" size "WAVE" | "fmt " F record | "fact" 4 count | "data" 0
    std::uint8_t header[kRiffHeader + kChunkHeader + kFormatSize + kChunkHeader + kFactSize + kChunkHeader] = {};
    std::uint8_t* p = header;
    std::memcpy(p, "RIFF", 4);
    Put32(p + 4, sizeof header - kChunkHeader);
    std::memcpy(p + 8, "WAVE", 4);
    p += kRiffHeader;
    std::memcpy(p, "fmt ", 4);
    Put32(p + 4, kFormatSize);
    std::memcpy(p + kChunkHeader, format.data(), kFormatSize);
    p += kChunkHeader + kFormatSize;
    std::memcpy(p, "fact", 4);
    Put32(p + 4, kFactSize);
    p += kChunkHeader + kFactSize;
    std::memcpy(p, "data", 4);
    if (WriteAt(fd, 0, header, sizeof header) != sizeof header) {
        ::close(fd);
        return 14;
    }
    m_fd = fd;
    m_dataStart = sizeof header;
    m_dataSize = 0;
    m_factOffset = p - kFactSize - header;
    m_unpatched = 0;
    m_format = ReadFormat(format.data());
    return 0;
}

int WaveFileWriter::OpenAppend(const std::string& path, FormatRecord& format)
{
    Close();
    int fd = -1;
    WaveLayout layout;
    if (const int rc = OpenWave(path, O_RDWR, format, layout, fd); rc != 0)
        return rc;
    // New audio goes right after the old; chunks after the audio would be lost.
    if (layout.dataEnd < layout.fileSize) {
        ::close(fd);
        return 8;
    }
    m_fd = fd;
    m_dataStart = layout.dataStart;
    m_dataSize = layout.dataHeld;
    m_factOffset = layout.factOffset;
    m_unpatched = 0;
    m_format = ReadFormat(format.data());
    return 0;
}

bool WaveFileWriter::Write(const std::uint8_t* bytes, unsigned count)
{
    if (m_fd < 0)
        return count == 0;
    // The sizes must stay within 32 bits (with a pad byte).
    const std::uint64_t room = kMaxFileSize - 1 - FilePosition();
    const std::size_t wanted = std::min<std::uint64_t>(count, room);
    const std::size_t written = WriteAt(m_fd, FilePosition(), bytes, wanted);
    m_dataSize += static_cast<std::uint32_t>(written);
    m_unpatched += static_cast<std::uint32_t>(written);
    if (m_unpatched >= kAudioBufferSize)
        PatchSizes();
    return written == count;
}

bool WaveFileWriter::PatchSizes()
{
    if (m_fd < 0)
        return false;
    m_unpatched = 0;
    const std::uint64_t end = FilePosition() + (m_dataSize & 1);
    bool ok = WriteAt32(m_fd, 4, static_cast<std::uint32_t>(end - kChunkHeader));
    ok = WriteAt32(m_fd, m_dataStart - 4, m_dataSize) && ok;
    if (m_factOffset)
        ok = WriteAt32(m_fd, m_factOffset, SampleCount(m_dataSize, m_format)) && ok;
    return ok;
}

bool WaveFileWriter::Close()
{
    if (m_fd < 0)
        return true;
    bool ok = true;
    if (m_dataSize & 1) {
        const std::uint8_t pad = 0;
        ok = WriteAt(m_fd, FilePosition(), &pad, 1) == 1;
    }
    ok = PatchSizes() && ok;
    ok = ::close(m_fd) == 0 && ok;
    m_fd = -1;
    return ok;
}

WaveFileReader::~WaveFileReader() { Close(); }

int WaveFileReader::Open(const std::string& path, FormatRecord& format)
{
    Close();
    int fd = -1;
    WaveLayout layout;
    if (const int rc = OpenWave(path, O_RDONLY, format, layout, fd); rc != 0)
        return rc;
    m_dataSize = layout.dataSize;
    m_dataAvailable = layout.dataHeld;
    if (m_dataAvailable == 0) {
        ::close(fd);
        return 7;
    }
    m_fd = fd;
    m_dataStart = layout.dataStart;
    m_position = m_dataStart;
    return 0;
}

void WaveFileReader::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool WaveFileReader::SeekFile(std::uint64_t position)
{
    if (m_fd < 0 || position < m_dataStart || position > m_dataStart + m_dataAvailable)
        return false;
    m_position = position;
    return true;
}

unsigned WaveFileReader::Read(std::uint8_t* bytes, unsigned count)
{
    if (m_fd < 0)
        return 0;
    const std::uint64_t end = m_dataStart + m_dataAvailable;
    const std::size_t wanted = std::min<std::uint64_t>(count, end > m_position ? end - m_position : 0);
    const std::size_t done = ReadSome(m_fd, m_position, bytes, wanted);
    m_position += done;
    return static_cast<unsigned>(done);
}

} // namespace talvoro
