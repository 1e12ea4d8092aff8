/*
 * Runs the CI-V frame functions on hand-written bytes, with no port or radio behind them. The
 * encoders fill bare BCD fields in a caller's buffer, while most decoders take a whole frame: two
 * FE, two address bytes, a command, data and a closing FD. The round trip joins the two by
 * encoding straight into the data part of a frame. Refusals differ by function, being 0, -1 or
 * false, and the tests fix which one applies. Further tests cover where a frame starts, whether a
 * report is well formed and which command may be repeated.
 */
#include "link/CivFrame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace talvoro {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Each byte holds two decimal digits, lowest pair first: 14,250,000 is 00 14 25 00 00 as ten
// digits and goes out as 00 00 25 14 00. Both limits are inclusive. A value outside them, a
// negative one or one of more than ten digits returns 0.
TEST(CivFrame, FrequencyEncodesAsFiveBcdBytesLeastSignificantFirst)
{
    struct Case {
        std::int64_t hz, lower, upper, result;
        Bytes bytes;
    } cases[] = {
        {14'250'000, 30'000, 200'000'000, 14'250'000, {0x00, 0x00, 0x25, 0x14, 0x00}},
        {30'000, 30'000, 200'000'000, 30'000, {0x00, 0x00, 0x03, 0x00, 0x00}},            // lower limit itself
        {200'000'000, 30'000, 200'000'000, 200'000'000, {0x00, 0x00, 0x00, 0x00, 0x02}},  // upper limit itself
        {29'999, 30'000, 200'000'000, 0, {0, 0, 0, 0, 0}},                                // one below
        {200'000'001, 30'000, 200'000'000, 0, {0, 0, 0, 0, 0}},                           // one above
        {1'000'000'000, 0, 9'999'999'999, 1'000'000'000, {0x00, 0x00, 0x00, 0x00, 0x10}}, // ten digits
        {9'876'543'210, 0, 99'999'999'999, 9'876'543'210, {0x10, 0x32, 0x54, 0x76, 0x98}},
        {10'000'000'000, 0, 99'999'999'999, 0, {0, 0, 0, 0, 0}},                          // eleven digits: refused
        {-5, -10, 10, 0, {0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        // Filled with AA so that a refused value is seen to clear all five bytes, not just to
        // leave the buffer alone.
        std::uint8_t out[5] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
        EXPECT_EQ(FrequencyToBcd(c.hz, c.lower, c.upper, out), c.result) << c.hz;
        EXPECT_EQ(Bytes(out, out + 5), c.bytes) << c.hz;
    }
}

TEST(CivFrame, FrequencyDecodesWithoutOverflow)
{
    // The five data bytes begin at index 5, after the command byte, and the length passed counts
    // the whole frame including FD.
    const Bytes answer = {0xFE, 0xFE, 0xE0, 0x58, 0x03, 0x00, 0x00, 0x25, 0x14, 0x00, 0xFD};
    EXPECT_EQ(DecodeFrequency(answer.data(), 11), 14'250'000);
    EXPECT_EQ(BcdToInt(answer.data(), 11), 14'250'000);

    const Bytes big = {0xFE, 0xFE, 0xE0, 0x58, 0x03, 0x99, 0x99, 0x99, 0x99, 0x99, 0xFD};
    EXPECT_EQ(DecodeFrequency(big.data(), 11), 9'999'999'999);   // beyond a 32-bit int

    const Bytes ff = {0xFE, 0xFE, 0xE0, 0x58, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFD};
    // The very first digit is no decimal, so nothing is gathered and the result is 0; -1 is kept
    // for a frame that is too short.
    EXPECT_EQ(DecodeFrequency(ff.data(), 11), 0);

    // A nibble A..F ends the number at that digit: digits "0014" then 'A'.
    const Bytes partial = {0xFE, 0xFE, 0xE0, 0x58, 0x03, 0x00, 0x00, 0xA5, 0x14, 0x00, 0xFD};
    // Digits are read from the highest byte down: 00, 14, then the A of A5 stops the reading,
    // which leaves 14.
    EXPECT_EQ(DecodeFrequency(partial.data(), 11), 14);

    // A truncated answer is not read past its end.
    const Bytes shortAnswer = {0xFE, 0xFE, 0xE0, 0x58, 0x03, 0x00, 0xFD};
    EXPECT_EQ(DecodeFrequency(shortAnswer.data(), 7), -1);
}

TEST(CivFrame, RoundTripOverTheWholeRange)
{
    for (std::int64_t hz : {0LL, 1LL, 9LL, 10LL, 99LL, 1'800'000LL, 470'000'000LL, 999'999'999LL, 9'999'999'999LL}) {
        std::uint8_t frame[11] = {0xFE, 0xFE, 0xE0, 0x58, 0x03, 0, 0, 0, 0, 0, 0xFD};
        // Writing at frame + 5 puts the digits between the command and the FD already in place, so
        // the same array can be decoded as it stands.
        ASSERT_EQ(FrequencyToBcd(hz, 0, 9'999'999'999, frame + 5), hz);
        EXPECT_EQ(DecodeFrequency(frame, 11), hz);
    }
}

TEST(CivFrame, BandEdges)
{
    // Two five-byte frequencies with the separator 2D between them, 17 bytes in all: 00 00 03 00
    // 00 is 30,000 and 00 00 00 00 02 is 200,000,000.
    const Bytes answer = {0xFE, 0xFE, 0xE0, 0x58, 0x02, 0x00, 0x00, 0x03, 0x00, 0x00, 0x2D,
                          0x00, 0x00, 0x00, 0x00, 0x02, 0xFD};
    // The values 1 and 2 are markers: if they are still there after a failed decode, the outputs
    // were not touched.
    std::int64_t lower = 1, upper = 2;
    ASSERT_TRUE(DecodeBandEdges(answer.data(), static_cast<int>(answer.size()), lower, upper));
    EXPECT_EQ(lower, 30'000);
    EXPECT_EQ(upper, 200'000'000);

    Bytes bad = answer;
    // Index 10 is the separator, so the frame keeps its length and its digits and fails on this
    // byte alone.
    bad[10] = 0x2E;
    lower = 1, upper = 2;
    EXPECT_FALSE(DecodeBandEdges(bad.data(), static_cast<int>(bad.size()), lower, upper));
    EXPECT_FALSE(DecodeBandEdges(answer.data(), 12, lower, upper));   // truncated
    EXPECT_EQ(lower, 1);
    EXPECT_EQ(upper, 2);
}

TEST(CivFrame, OffsetChannelAndSMeter)
{
    std::uint8_t offset[3];
    ASSERT_TRUE(OffsetToBcd(600, offset));
    // The field holds ten times the value, lowest pair first: 600 becomes the digits 006000, sent
    // as 00 60 00. So 100,000 would need seven digits, one more than three bytes hold.
    EXPECT_EQ(Bytes(offset, offset + 3), (Bytes{0x00, 0x60, 0x00}));
    EXPECT_FALSE(OffsetToBcd(100'000, offset));
    EXPECT_FALSE(OffsetToBcd(-1, offset));
    const Bytes offsetAnswer = {0xFE, 0xFE, 0xE0, 0x58, 0x0C, 0x00, 0x60, 0x00, 0xFD};
    EXPECT_EQ(DecodeOffset(offsetAnswer.data(), 9), 600);
    EXPECT_EQ(DecodeOffset(offsetAnswer.data(), 8), -1);

    std::uint8_t channel[2];
    ASSERT_TRUE(ChannelToBcd(12, channel));
    // Channels go highest pair first, the reverse of frequencies: 12 is 00 12, and 01 05 reads as
    // 105. Two bytes hold four digits, so 10,000 is refused.
    EXPECT_EQ(Bytes(channel, channel + 2), (Bytes{0x00, 0x12}));
    EXPECT_EQ(BcdToChannel(0x01, 0x05), 105);
    EXPECT_FALSE(ChannelToBcd(10'000, channel));

    const Bytes level = {0xFE, 0xFE, 0xE0, 0x58, 0x15, 0x02, 0x01, 0x20, 0xFD};
    // The level is the last two data bytes, highest pair first: 01 20 gives 120.
    EXPECT_EQ(DecodeSMeter(level.data(), 9), 120);
    Bytes notLevel = level;
    // Index 6 is the high pair of the level, not the 02 that follows the command: the frame now
    // reads 320 and is refused as a level.
    notLevel[6] = 0x03;
    EXPECT_EQ(DecodeSMeter(notLevel.data(), 9), -1);
    EXPECT_EQ(DecodeSMeter(level.data(), 8), -1);
}

TEST(CivFrame, IsCivFrame)
{
    // Besides a single FE in front and a wrong last byte, the cases include inputs of one and two
    // bytes, which must be turned down on length.
    struct Case {
        Bytes bytes;
        bool expected;
    } cases[] = {
        {{0xFE, 0xFE, 0x58, 0xE0, 0x03, 0xFD}, true},
        {{0xFE, 0x58, 0xE0, 0x03, 0xFD}, false},
        {{0xFE, 0xFE, 0x58, 0xE0, 0x03, 0xFC}, false},
        {{0xFD}, false},
        {{0xFE, 0xFE}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsCivFrame(c.bytes.data(), static_cast<int>(c.bytes.size())), c.expected) << CivHex(c.bytes.data(), static_cast<int>(c.bytes.size()));
}

// A frame starts at the last FE FE before its addresses.
TEST(CivFrame, FrameStart)
{
    // With four FE in a row the frame starts at 2, next to the addresses. In the third case a
    // frame broken off after its addresses is skipped and the new one at 4 is taken. Input without
    // any FE FE gives 0 as well, so 0 alone does not prove that a frame was found.
    struct Case {
        Bytes bytes;
        int start;
    } cases[] = {
        {{0xFE, 0xFE, 0xE0, 0x58, 0xFB, 0xFD}, 0},
        {{0xFE, 0xFE, 0xFE, 0xFE, 0xE0, 0x58, 0xFB, 0xFD}, 2},
        {{0xFE, 0xFE, 0xE0, 0x58, 0xFE, 0xFE, 0xE0, 0x58, 0xFB, 0xFD}, 4},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x16, 0x02, 0xFE, 0xFD}, 0},   // a lone FE inside stays
        {{0x00, 0xFD}, 0},
        {{0xFD}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CivFrameStart(c.bytes.data(), static_cast<int>(c.bytes.size())), c.start)
            << CivHex(c.bytes.data(), static_cast<int>(c.bytes.size()));
}

// A report of the wrong length or with digits that are not BCD is garbage,
// such as an answer cut short and joined to the echo of the next frame.
TEST(CivFrame, WellFormedReports)
{
    // Length goes by command: 11 bytes for 00 and 03, 8 for 01 and 04, 9 for 0C. Command 15 also
    // depends on its next byte, 9 bytes after 02 and 8 after 01. Five FF bytes pass as a frequency
    // although they are not BCD, whereas a single digit A does not. The 13-byte case is an answer
    // cut after two data bytes with another frame joined on.
    struct Case {
        Bytes bytes;
        bool expected;
    } cases[] = {
        {{0xFE, 0xFE, 0xE0, 0x58, 0x03, 0x00, 0x00, 0x25, 0x14, 0x00, 0xFD}, true},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x00, 0x00, 0x00, 0x25, 0x14, 0x00, 0xFD}, true},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFD}, true},   // a blank channel
        {{0xFE, 0xFE, 0xE0, 0x58, 0x03, 0x00, 0x00, 0xFE, 0xFE, 0x58, 0xE0, 0x03, 0xFD}, false},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x03, 0x00, 0x0A, 0x25, 0x14, 0x00, 0xFD}, false},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x03, 0x00, 0x25, 0x14, 0x00, 0xFD}, false},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x04, 0x03, 0x01, 0xFD}, true},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x04, 0x03, 0xFD}, false},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x01, 0x03, 0x01, 0x00, 0xFD}, false},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x0C, 0x00, 0x60, 0x00, 0xFD}, true},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x0C, 0x00, 0x6F, 0x00, 0xFD}, false},
        {{0xFE, 0xFE, 0xE0, 0x58, 0xFB, 0xFD}, true},   // not a report
        {{0xFE, 0xFE, 0xE0, 0x58, 0x15, 0x02, 0x01, 0x20, 0xFD}, true},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x15, 0x02, 0x01, 0xFD}, false},   // cut short
        {{0xFE, 0xFE, 0xE0, 0x58, 0x15, 0x02, 0x01, 0x20, 0x15, 0x02, 0xFD}, false},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x15, 0x02, 0x0F, 0x20, 0xFD}, false},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x15, 0x01, 0x01, 0xFD}, true},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x15, 0x01, 0xFD}, false},
        {{0xFE, 0xFE, 0xE0, 0x58, 0x15, 0x01, 0x01, 0x15, 0xFD}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsWellFormedReport(c.bytes.data(), static_cast<int>(c.bytes.size())), c.expected)
            << CivHex(c.bytes.data(), static_cast<int>(c.bytes.size()));
    const Bytes exchange = {0xFE, 0xFE, 0x58, 0xE0, 0x07, 0xB0, 0xFD};
    const Bytes vfoB = {0xFE, 0xFE, 0x58, 0xE0, 0x07, 0x01, 0xFD};
    // Repeating an exchange would swap the two back, so sending it again after a lost reply could
    // undo it; selecting with 07 01 ends in the same state however often it is sent.
    EXPECT_FALSE(IsRepeatSafe(exchange.data(), 7));
    EXPECT_TRUE(IsRepeatSafe(vfoB.data(), 7));
}

TEST(CivFrame, ModeNames)
{
    EXPECT_STREQ(CivModeName(0), "LSB");
    EXPECT_STREQ(CivModeName(6), "WFM");
    // Codes just outside the named range give an empty string and not a null pointer, which
    // EXPECT_STREQ would tell apart.
    EXPECT_STREQ(CivModeName(7), "");
    EXPECT_STREQ(CivModeName(-1), "");
}

} // namespace
} // namespace talvoro
