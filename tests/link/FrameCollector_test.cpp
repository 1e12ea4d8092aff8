#include "link/FrameCollector.h"

#include <gtest/gtest.h>

#include <vector>

namespace talvoro {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Collected {
    std::vector<Bytes> frames;
    std::vector<int> slots;
    CFrameCollector collector{[this](const std::uint8_t* f, int n, int slot) {
        frames.emplace_back(f, f + n);
        slots.push_back(slot);
    }};
    void Feed(const Bytes& b) { collector.Feed(b.data(), b.size()); }
};

const Bytes kAnswer = {0xFE, 0xFE, 0xE0, 0x58, 0x03, 0x00, 0x00, 0x25, 0x14, 0x00, 0xFD};

TEST(FrameCollector, AnySplitGivesOneFrameOnce)
{
    for (std::size_t a = 0; a <= kAnswer.size(); ++a) {
        for (std::size_t b = a; b <= kAnswer.size(); ++b) {
            Collected c;
            c.Feed(Bytes(kAnswer.begin(), kAnswer.begin() + static_cast<long>(a)));
            c.Feed(Bytes(kAnswer.begin() + static_cast<long>(a), kAnswer.begin() + static_cast<long>(b)));
            c.Feed(Bytes(kAnswer.begin() + static_cast<long>(b), kAnswer.end()));
            ASSERT_EQ(c.frames.size(), 1u) << a << "," << b;
            EXPECT_EQ(c.frames[0], kAnswer);
        }
    }
}

TEST(FrameCollector, SlotsRotateAndWrap)
{
    Collected c;
    for (int i = 0; i < 40; ++i)
        c.Feed(kAnswer);
    ASSERT_EQ(c.frames.size(), 40u);
    EXPECT_EQ(c.slots[0], 1);
    EXPECT_EQ(c.slots[1], 3);   // FD moves on, the next FE moves again
    for (std::size_t i = 1; i < c.slots.size(); ++i)
        EXPECT_EQ(c.slots[i], (c.slots[i - 1] + 2) % CFrameCollector::kSlots);
}

TEST(FrameCollector, NoiseLoneEndAndRepeatedPreambles)
{
    Collected c;
    c.Feed({0x00, 0x55, 0x13, 0x11});                // noise before any FE: dropped
    c.Feed({0xFD});                                  // a lone FD is handed on alone
    c.Feed({0xFE, 0x58, 0xFD});                      // one FE: bytes after it are not stored
    // A stray FE before an answer: the frame starts at the last FE FE.
    c.Feed({0xFE, 0xFE, 0xFE, 0xE0, 0x58, 0xFB, 0xFD});
    c.Feed({0xFE, 0xFE, 0xFE, 0xFE, 0xE0, 0x58, 0xFA, 0xFD});
    // A stray start cut short, without bus echo, or an answer cut short and
    // joined to the echo of the read sent again: the frame is the last one.
    c.Feed({0xFE, 0xFE, 0xE0, 0x58});
    c.Feed(kAnswer);
    c.Feed({0xFE, 0xFE, 0xE0, 0x58, 0x03, 0x00, 0x00, 0xFE, 0xFE, 0x58, 0xE0, 0x03, 0xFD});
    // A lone FE inside a frame that has begun stays part of it.
    const Bytes loneFe = {0xFE, 0xFE, 0xE0, 0x58, 0x16, 0x02, 0xFE, 0xFD};
    c.Feed(loneFe);
    ASSERT_EQ(c.frames.size(), 7u);
    EXPECT_EQ(c.frames[0], (Bytes{0xFD}));
    EXPECT_EQ(c.frames[1], (Bytes{0xFE, 0xFD}));
    EXPECT_EQ(c.frames[2], (Bytes{0xFE, 0xFE, 0xE0, 0x58, 0xFB, 0xFD}));
    EXPECT_EQ(c.frames[3], (Bytes{0xFE, 0xFE, 0xE0, 0x58, 0xFA, 0xFD}));
    EXPECT_EQ(c.frames[4], kAnswer);
    EXPECT_EQ(c.frames[5], (Bytes{0xFE, 0xFE, 0x58, 0xE0, 0x03, 0xFD}));
    EXPECT_EQ(c.frames[6], loneFe);
}

TEST(FrameCollector, OverlongRunEmptiesTheSlotAndRecovers)
{
    Collected c;
    Bytes run = {0xFE, 0xFE};
    run.resize(300, 0x42);
    c.Feed(run);
    ASSERT_EQ(c.frames.size(), 1u);
    EXPECT_TRUE(c.frames[0].empty());   // the overflow report
    EXPECT_EQ(c.collector.GetSlotLength(c.collector.GetCurrentSlot()), 0);
    c.Feed({0xFD});                      // the end of the overlong run: a lone FD
    c.Feed(kAnswer);
    ASSERT_EQ(c.frames.size(), 3u);
    EXPECT_EQ(c.frames.back(), kAnswer);
}

TEST(FrameCollector, AFrameOfExactly256BytesIsKept)
{
    Collected c;
    Bytes frame = {0xFE, 0xFE, 0xE0, 0x58};
    frame.resize(255, 0x01);
    frame.push_back(0xFD);
    c.Feed(frame);
    ASSERT_EQ(c.frames.size(), 1u);
    EXPECT_EQ(c.frames[0], frame);
}

} // namespace
} // namespace talvoro
