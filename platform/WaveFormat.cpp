/*
 * Converts wave formats between the WaveFormat struct and a little-endian byte record, and checks,
 * describes and lists them. Fields are built byte by byte, so host byte order and alignment do not
 * matter. ReadFormat and WriteFormat share one 18-byte layout and take no length, so the caller
 * must provide that many bytes. WaveFormat::Pcm derives the dependent fields and is also the
 * yardstick for IsPcmPlayable.
 */
#include "platform/WaveFormat.h"

#include <fmt/format.h>

namespace talvoro {

namespace {

std::uint16_t Get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
void Put16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

constexpr std::uint32_t kChoiceRates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
constexpr std::uint16_t kChoiceBits[] = {8, 16};
constexpr std::uint16_t kChoiceChannels[] = {1, 2};

} // namespace

std::uint32_t Get32(const std::uint8_t* p)
{
    // Each byte is widened before its shift; as a plain int, p[3] shifted by 24 could run into the
    // sign bit.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void Put32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

WaveFormat WaveFormat::Pcm(std::uint32_t samplesPerSec, std::uint16_t bitsPerSample, std::uint16_t channels)
{
    WaveFormat f;
    f.wFormatTag = kWaveFormatPcm;
    f.nChannels = channels;
    f.nSamplesPerSec = samplesPerSec;
    f.wBitsPerSample = bitsPerSample;
    // Sample bits round up to whole bytes, so 12 bits take 2. For 44100 Hz, 16 bits and 2 channels
    // the block is 4 bytes and the rate 176400 bytes per second.
    f.nBlockAlign = static_cast<std::uint16_t>(channels * ((bitsPerSample + 7) / 8));
    f.nAvgBytesPerSec = samplesPerSec * f.nBlockAlign;
    f.cbSize = 0;
    return f;
}

WaveFormat ReadFormat(const std::uint8_t* record)
{
    WaveFormat f;
    f.wFormatTag = Get16(record);
    f.nChannels = Get16(record + 2);
    f.nSamplesPerSec = Get32(record + 4);
    f.nAvgBytesPerSec = Get32(record + 8);
    f.nBlockAlign = Get16(record + 12);
    f.wBitsPerSample = Get16(record + 14);
    f.cbSize = Get16(record + 16);
    return f;
}

void WriteFormat(const WaveFormat& format, std::uint8_t* record)
{
    Put16(record, format.wFormatTag);
    Put16(record + 2, format.nChannels);
    Put32(record + 4, format.nSamplesPerSec);
    Put32(record + 8, format.nAvgBytesPerSec);
    Put16(record + 12, format.nBlockAlign);
    Put16(record + 14, format.wBitsPerSample);
    Put16(record + 16, format.cbSize);
}

FormatRecord MakeFormatRecord(const WaveFormat& format)
{
    FormatRecord record{};
    WriteFormat(format, record.data());
    return record;
}

bool IsFormatUsable(const std::uint8_t* record, std::size_t length)
{
    if (length < kFormatMinimumSize)
        return false;
    // The zeroed copy lets ReadFormat take its full header from a shorter record; fields past the
    // record's end read as 0.
    std::uint8_t head[kFormatHeaderSize] = {};
    for (std::size_t i = 0; i < kFormatHeaderSize && i < length; ++i)
        head[i] = record[i];
    const WaveFormat f = ReadFormat(head);
    if (f.nChannels == 0 || f.nSamplesPerSec == 0 || f.nAvgBytesPerSec == 0 || f.nBlockAlign == 0)
        return false;
    // The extra bytes that cbSize announces must lie within the record.
    return length < kFormatHeaderSize || f.cbSize <= length - kFormatHeaderSize;
}

bool IsPcmPlayable(const WaveFormat& f)
{
    if (f.wFormatTag != kWaveFormatPcm || (f.wBitsPerSample != 8 && f.wBitsPerSample != 16))
        return false;
    if (f.nChannels == 0 || f.nSamplesPerSec == 0)
        return false;
    // The derived fields must agree with the basic ones: 16-bit stereo with an nBlockAlign of 2 is
    // refused.
    const WaveFormat expected = WaveFormat::Pcm(f.nSamplesPerSec, f.wBitsPerSample, f.nChannels);
    return f.nBlockAlign == expected.nBlockAlign && f.nAvgBytesPerSec == expected.nAvgBytesPerSec;
}

unsigned BufferLength(const WaveFormat& format)
{
    // A zero nBlockAlign would divide by zero below, so 1 replaces it. Rounding down to a multiple
    // of the block keeps a frame from being split between buffers.
    const unsigned align = format.nBlockAlign ? format.nBlockAlign : 1;
    return kAudioBufferSize - kAudioBufferSize % align;
}

std::string FormatTagName(const WaveFormat& format)
{
    if (format.wFormatTag == kWaveFormatPcm)
        return "PCM";
    return fmt::format("Format 0x{:04X}", format.wFormatTag);
}

std::string FormatDetails(const WaveFormat& format)
{
    const std::string channels = format.nChannels == 1   ? "Mono"
                                 : format.nChannels == 2 ? "Stereo"
                                                         : fmt::format("{} channels", format.nChannels);
    // The padding to three digits matters: 22050 gives "22.050 kHz", not "22.50".
    return fmt::format("{}.{:03} kHz, {} Bit, {}", format.nSamplesPerSec / 1000, format.nSamplesPerSec % 1000,
                       format.wBitsPerSample, channels);
}

std::vector<WaveFormat> PcmFormatChoices()
{
    // The order is by rate, then bits, then channels: 8000 Hz 8-bit mono, 8000 Hz 8-bit stereo,
    // 8000 Hz 16-bit mono, and so on, 9 * 2 * 2 = 36 entries.
    std::vector<WaveFormat> choices;
    for (std::uint32_t rate : kChoiceRates)
        for (std::uint16_t bits : kChoiceBits)
            for (std::uint16_t channels : kChoiceChannels)
                choices.push_back(WaveFormat::Pcm(rate, bits, channels));
    return choices;
}

} // namespace talvoro
