/*
 * Checks the arithmetic and the byte layout of wave formats. A WaveFormat is turned into a
 * FormatRecord and read back, and the usability checks run on the raw record while the PCM check
 * runs on the struct. Buffer lengths and the texts for tag and details are derived from the same
 * fields.
 */
#include "platform/WaveFormat.h"

#include <gtest/gtest.h>

namespace talvoro {
namespace {

TEST(WaveFormat, BufferLengthIsWholeBlocks)
{
    // The length is 32000 rounded down to whole blocks: for 3 bytes, 10666 blocks give 31998. A
    // block size of 0 keeps 32000 and must not divide.
    struct Case {
        std::uint16_t blockAlign;
        unsigned expected;
    } cases[] = {{1, 32000}, {2, 32000}, {3, 31998}, {4, 32000}, {6, 31998}, {0, 32000}};
    for (const Case& c : cases) {
        WaveFormat f;
        f.nBlockAlign = c.blockAlign;
        EXPECT_EQ(BufferLength(f), c.expected) << c.blockAlign;
    }
}

TEST(WaveFormat, RecordRoundTripAndDescription)
{
    const WaveFormat f = WaveFormat::Pcm(44100, 16, 2);
    EXPECT_EQ(f.nBlockAlign, 4);
    EXPECT_EQ(f.nAvgBytesPerSec, 176400u);
    const FormatRecord record = MakeFormatRecord(f);
    // Fields are little-endian: 44100 is 0xAC44, stored as 44 AC 00 00, and 44100 * 4 = 176400 is
    // 0x2B110, stored as 10 B1 02 00.
    const std::uint8_t head[18] = {1, 0, 2, 0, 0x44, 0xAC, 0, 0, 0x10, 0xB1, 2, 0, 4, 0, 16, 0, 0, 0};
    EXPECT_TRUE(std::equal(head, head + 18, record.begin()));
    EXPECT_EQ(ReadFormat(record.data()), f);
    EXPECT_EQ(FormatTagName(f), "PCM");
    EXPECT_EQ(FormatDetails(f), "44.100 kHz, 16 Bit, Stereo");
    EXPECT_EQ(FormatDetails(WaveFormat{}), "11.025 kHz, 8 Bit, Mono");
    // Only the tag changes; one without a known name is shown as four hex digits.
    WaveFormat gsm = f;
    gsm.wFormatTag = 0x31;
    EXPECT_EQ(FormatTagName(gsm), "Format 0x0031");
}

TEST(WaveFormat, UsableAndPlayableRecords)
{
    const FormatRecord good = MakeFormatRecord(WaveFormat{});
    EXPECT_TRUE(IsFormatUsable(good.data(), good.size()));
    EXPECT_TRUE(IsFormatUsable(good.data(), 16)); // a "fmt " chunk without cbSize
    EXPECT_FALSE(IsFormatUsable(good.data(), 15));
    // Spoils one field of a default format, which is usable as it stands, so each refusal has a
    // single cause.
    auto with = [](auto change) {
        WaveFormat f;
        change(f);
        return MakeFormatRecord(f);
    };
    // In the last entry the 18 fixed bytes plus cbSize come to kFormatSize + 1, one byte too many.
    const FormatRecord bad[] = {
        with([](WaveFormat& f) { f.nBlockAlign = 0; }),
        with([](WaveFormat& f) { f.nChannels = 0; }),
        with([](WaveFormat& f) { f.nSamplesPerSec = 0; }),
        with([](WaveFormat& f) { f.nAvgBytesPerSec = 0; }),
        with([](WaveFormat& f) { f.cbSize = kFormatSize - 17; }),
    };
    for (const FormatRecord& r : bad)
        EXPECT_FALSE(IsFormatUsable(r.data(), r.size()));

    EXPECT_TRUE(IsPcmPlayable(WaveFormat{}));
    EXPECT_TRUE(IsPcmPlayable(WaveFormat::Pcm(48000, 16, 2)));
    WaveFormat adpcm = WaveFormat::Pcm(8000, 4, 1);
    adpcm.wFormatTag = 2;
    EXPECT_FALSE(IsPcmPlayable(adpcm));
    // 16-bit mono takes 2 bytes per block, so 3 contradicts the other fields.
    WaveFormat wrongAlign = WaveFormat::Pcm(8000, 16, 1);
    wrongAlign.nBlockAlign = 3;
    EXPECT_FALSE(IsPcmPlayable(wrongAlign));
    for (const WaveFormat& f : PcmFormatChoices())
        EXPECT_TRUE(IsPcmPlayable(f)) << FormatDetails(f);
    EXPECT_EQ(PcmFormatChoices().size(), 36u);
}

} // namespace
} // namespace talvoro
