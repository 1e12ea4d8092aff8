#pragma once
// The format record of wave files and devices: a WAVEFORMATEX-style block of
// kFormatSize bytes (the 18-byte header, the codec's extra bytes, zeros).
// Only PCM can be recorded or played; the chooser offers PCM formats.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace talvoro {

// Bytes of every format record the engines hold and write into "fmt ".
inline constexpr unsigned kFormatSize = 256;
// Bytes of the fixed part of a format record (with cbSize).
inline constexpr unsigned kFormatHeaderSize = 18;
// Bytes of the smallest usable "fmt " chunk (without cbSize).
inline constexpr unsigned kFormatMinimumSize = 16;
inline constexpr std::uint16_t kWaveFormatPcm = 1;
// Audio buffers: each block handed to a device holds at most this many bytes.
inline constexpr unsigned kAudioBufferSize = 32000;

using FormatRecord = std::array<std::uint8_t, kFormatSize>;

struct WaveFormat {
    std::uint16_t wFormatTag = kWaveFormatPcm;
    std::uint16_t nChannels = 1;
    std::uint32_t nSamplesPerSec = 11025;
    std::uint32_t nAvgBytesPerSec = 11025;
    std::uint16_t nBlockAlign = 1;
    std::uint16_t wBitsPerSample = 8;
    std::uint16_t cbSize = 0;

    // A PCM format with the derived block align and byte rate.
    static WaveFormat Pcm(std::uint32_t samplesPerSec, std::uint16_t bitsPerSample, std::uint16_t channels);
    bool operator==(const WaveFormat&) const = default;
};

// A little-endian 32-bit field of a record or a wave file, and back.
std::uint32_t Get32(const std::uint8_t* p);
void Put32(std::uint8_t* p, std::uint32_t v);

// The first 18 bytes of a record (little-endian), and back; the rest untouched.
WaveFormat ReadFormat(const std::uint8_t* record);
void WriteFormat(const WaveFormat& format, std::uint8_t* record);
// A whole record holding the format, zeros after it.
FormatRecord MakeFormatRecord(const WaveFormat& format);

// A format that can be used at all: channels, rate, byte rate and block align
// non-zero, extra bytes within the record. A record of `length` bytes shorter
// than 16 is never usable.
bool IsFormatUsable(const std::uint8_t* record, std::size_t length);
// A format the devices can open: usable PCM of 8 or 16 bits whose block align
// and byte rate agree with its channels, bits and rate.
bool IsPcmPlayable(const WaveFormat& format);

// The largest multiple of the block align not above 32000 (block align >= 1).
unsigned BufferLength(const WaveFormat& format);

// The name of the format's tag: "PCM", else "Format 0x%04X".
std::string FormatTagName(const WaveFormat& format);
// The description: "11.025 kHz, 8 Bit, Mono" style ("44.100 kHz, 16 Bit, Stereo").
std::string FormatDetails(const WaveFormat& format);
// The PCM formats the chooser offers, in list order: rates 8000 to 48000 Hz,
// 8 and 16 bits, mono and stereo.
std::vector<WaveFormat> PcmFormatChoices();

} // namespace talvoro
