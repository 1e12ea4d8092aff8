/*
 * Feeds BuildCommandFrame a table of commands and compares the bytes, tag, broadcasts and update
 * flag it returns with the values each row expects. A row gives the command, sub-command and data,
 * while the radio address, frequency and offset stay the same for the whole table. No frame is
 * sent: the function fills a CommandFrame and tells by its result whether it could. A second test
 * takes the raw command to its length limit and one byte past it, and calls commands that need
 * data without any.
 */
#include "panel/FrameSender.h"
#include "panel/RemoteCode.h"

#include <gtest/gtest.h>

#include <vector>

namespace talvoro {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Casts = std::vector<std::pair<int, int>>;

// Rows are filled by position, so the fields must keep this order.
struct FrameCase {
    const char* name;
    std::uint8_t command;
    std::uint8_t sub;
    Bytes data;   // empty: no data pointer
    Bytes frame;  // after FE FE 58 E0
    // 0 in the rows that read from the radio, 1 in the others.
    int tag;
    Casts broadcasts;
};

// Set frequency has its first BCD byte in sub and four more in data: 00 00 25 14 00, low digits
// first, is 14250000 Hz. A broadcast value can differ from the byte sent: mode byte 05 with filter
// 02 is told as mode 6 and filter 1. FF in sub (attenuator) or in data (preamp) turns the command
// into a read and stays out of the frame. Commands 0x46 and 0x51 leave as 07 and 08.
const std::vector<FrameCase> kCases = {
    {"read frequency drops the sub-command", 0x03, 0x07, {}, {0x03, 0xFD}, 0, {}},
    {"set frequency", 0x05, 0x00, {0x00, 0x25, 0x14, 0x00}, {0x05, 0x00, 0x00, 0x25, 0x14, 0x00, 0xFD}, 1,
     {{kRcFrequency, 14250000}}},
    {"set mode", 0x06, 0x05, {0x02}, {0x06, 0x05, 0x02, 0xFD}, 1, {{kRcMode, 6}, {kRcFilter, 1}}},
    {"set mode, normal filter", 0x06, 0x00, {0x01}, {0x06, 0x00, 0x01, 0xFD}, 1, {{kRcMode, 1}, {kRcFilter, 0}}},
    {"VFO A", 0x07, 0x00, {}, {0x07, 0x00, 0xFD}, 1, {{kRcSelectVfoA, 1}}},
    {"VFO B", 0x07, 0x01, {}, {0x07, 0x01, 0xFD}, 1, {{kRcSelectVfoB, 1}}},
    {"A=B tells nothing", 0x07, 0xA0, {}, {0x07, 0xA0, 0xFD}, 1, {}},
    {"exchange tells nothing", 0x07, 0xB0, {}, {0x07, 0xB0, 0xFD}, 1, {}},
    {"memory mode drops the sub-command", 0x08, 0x05, {}, {0x08, 0xFD}, 1, {}},
    {"memory write drops the sub-command", 0x09, 0x03, {}, {0x09, 0xFD}, 1, {}},
    {"memory to VFO drops the sub-command", 0x0A, 0x03, {}, {0x0A, 0xFD}, 1, {}},
    {"memory clear", 0x0B, 0x00, {}, {0x0B, 0xFD}, 1, {}},
    {"set offset", 0x0D, 0x00, {0x60, 0x00}, {0x0D, 0x00, 0x60, 0x00, 0xFD}, 1, {{kRcOffset, 600}}},
    {"scan", 0x0E, 0x01, {}, {0x0E, 0x01, 0xFD}, 1, {}},
    {"step", 0x10, 0x02, {}, {0x10, 0x02, 0xFD}, 1, {}},
    {"split off", 0x0F, 0x00, {}, {0x0F, 0x00, 0xFD}, 1, {{kRcSplit, 0}}},
    {"split on", 0x0F, 0x01, {}, {0x0F, 0x01, 0xFD}, 1, {{kRcSplit, 1}}},
    {"duplex minus", 0x0F, 0x11, {}, {0x0F, 0x11, 0xFD}, 1, {{kRcDupMinus, 1}}},
    {"duplex plus", 0x0F, 0x12, {}, {0x0F, 0x12, 0xFD}, 1, {{kRcDupPlus, 1}}},
    {"simplex clears both directions", 0x0F, 0x10, {}, {0x0F, 0x10, 0xFD}, 1, {{kRcDupPlus, 0}, {kRcDupMinus, 0}}},
    {"attenuator read", 0x11, 0xFF, {}, {0x11, 0xFD}, 0, {}},
    {"attenuator on", 0x11, 0x20, {}, {0x11, 0x20, 0xFD}, 1, {{kRcAtt, 1}}},
    {"attenuator off", 0x11, 0x00, {}, {0x11, 0x00, 0xFD}, 1, {{kRcAtt, 0}}},
    {"S-meter read", 0x15, 0x02, {}, {0x15, 0x02, 0xFD}, 0, {}},
    {"ID read", 0x19, 0x00, {}, {0x19, 0x00, 0xFD}, 0, {}},
    {"preamp read", 0x16, 0x02, {0xFF}, {0x16, 0x02, 0xFD}, 0, {}},
    {"preamp on", 0x16, 0x02, {0x01}, {0x16, 0x02, 0x01, 0xFD}, 1, {{kRcPre, 1}}},
    {"AGC slow", 0x16, 0x12, {0x02}, {0x16, 0x12, 0x02, 0xFD}, 1, {{kRcAgc, 0}}},
    {"AGC fast", 0x16, 0x12, {0x01}, {0x16, 0x12, 0x01, 0xFD}, 1, {{kRcAgc, 1}}},
    {"noise blanker on", 0x16, 0x22, {0x01}, {0x16, 0x22, 0x01, 0xFD}, 1, {{kRcNb, 1}}},
    {"tone off", 0x16, 0x42, {0x00}, {0x16, 0x42, 0x00, 0xFD}, 1, {{kRcTone, 0}}},
    {"tone squelch on", 0x16, 0x43, {0x01}, {0x16, 0x43, 0x01, 0xFD}, 1, {{kRcTsql, 1}}},
    {"VOX off", 0x16, 0x46, {0x00}, {0x16, 0x46, 0x00, 0xFD}, 1, {{kRcVox, 0}}},
    {"break-in passes its value on", 0x16, 0x47, {0x02}, {0x16, 0x47, 0x02, 0xFD}, 1, {{kRcBreakIn, 2}}},
    {"NR tells nothing", 0x16, 0x40, {0x01}, {0x16, 0x40, 0x01, 0xFD}, 1, {}},
    {"compressor", 0x16, 0x44, {0x01}, {0x16, 0x44, 0x01, 0xFD}, 1, {{kRcComp, 1}}},
    {"VFO mode", 0x46, 0x00, {}, {0x07, 0xFD}, 1, {}},
    {"select channel", 0x51, 0x00, {0x12}, {0x08, 0x00, 0x12, 0xFD}, 1, {}},
    {"raw", 0xFE, 3, {0x1A, 0x05, 0x00}, {0x1A, 0x05, 0x00, 0xFD}, 1, {}},
    {"raw without bytes: the bare frame", 0xFE, 0, {}, {0xFD}, 1, {}},
};

TEST(CommandFrame, EveryCommandOfTheTable)
{
    for (const FrameCase& c : kCases) {
        // The rows share the same assertions, so a failure needs the row's name to be found.
        SCOPED_TRACE(c.name);
        CommandFrame out;
        // data() of an empty vector need not be null, so the null pointer is passed explicitly. A
        // row that cannot be built ends the whole test, as there is no frame to compare.
        ASSERT_TRUE(BuildCommandFrame(c.command, c.sub, c.data.empty() ? nullptr : c.data.data(), 0x58, 14250000,
                                      600, out));
        Bytes expected = {0xFE, 0xFE, 0x58, 0xE0};
        expected.insert(expected.end(), c.frame.begin(), c.frame.end());
        EXPECT_EQ(Bytes(out.bytes, out.bytes + out.length), expected);
        EXPECT_EQ(out.tag, c.tag);
        // The order counts as well: simplex must tell kRcDupPlus before kRcDupMinus.
        EXPECT_EQ(out.broadcasts, c.broadcasts);
        EXPECT_EQ(out.updateFrequency, c.command == 0x05);
    }
}

TEST(CommandFrame, RefusesWhatItCannotBuildSafely)
{
    CommandFrame out;
    // For the raw command sub is the number of bytes, so the limit is tested through sub.
    Bytes longest(kMaxRawBytes, 0x1A);
    ASSERT_TRUE(BuildCommandFrame(0xFE, static_cast<std::uint8_t>(kMaxRawBytes), longest.data(), 0x58, 0, 0, out));
    // Four header bytes, kMaxRawBytes and the closing FD come to exactly kCivMaxFrame, which ties
    // the two constants together: one is the other plus 5.
    EXPECT_EQ(out.length, kCivMaxFrame);
    EXPECT_EQ(out.bytes[kCivMaxFrame - 1], 0xFD);

    // The extra byte really exists, so the pointer is valid for the count given and the count
    // alone is the reason to refuse.
    Bytes tooLong(kMaxRawBytes + 1, 0x1A);
    EXPECT_FALSE(BuildCommandFrame(0xFE, static_cast<std::uint8_t>(kMaxRawBytes + 1), tooLong.data(), 0x58, 0, 0, out));
    // Commands that carry data refuse a missing data pointer.
    for (std::uint8_t command : {0x05, 0x06, 0x0D, 0x16, 0x51, 0xFE})
        EXPECT_FALSE(BuildCommandFrame(command, 2, nullptr, 0x58, 0, 0, out)) << int(command);
}

} // namespace
} // namespace talvoro
