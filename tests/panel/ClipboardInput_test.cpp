/*
 * Checks how a clipboard text becomes a panel action and what tuning then sends to the radio.
 * ReadClipboardText sorts a text into tune, PTT on, PTT off or ignore, and returns hertz for a
 * tune. BandPlanMode chooses a mode for a frequency, and SetFrequencyFromText sends the frequency,
 * followed by a mode frame when auto mode is 1. The fake panel records frames and calls, so the
 * tests need no radio.
 */
#include "panel/ClipboardInput.h"

#include "panel/BandPlan.h"
#include "panel/FakePanelCommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talvoro {
namespace {

// One text with the settings it is read under. The number times multiplier gives hertz; hz is 0
// for anything but a tune.
struct TextCase {
    std::string text;
    char decimal;
    int multiplier;
    ClipboardAction::Kind kind;
    std::int64_t hz;
};

TEST(ClipboardInput, TextsAreReadAsSwitchesOrFrequencies)
{
    using K = ClipboardAction;
    // Words before the number are skipped and the unit after it is not read: with a decimal comma,
    // "DX 14.025,5 kHz" becomes 14025.5, times 1000 is 14025500. Converting needs care both ways:
    // 16773.995 must not drop to 16773994, while 14025000.9 must not round up to 14025001. A PTT
    // marker counts at the start of the text and wins over a number behind it.
    const std::vector<TextCase> cases = {
        {"14025.0", '.', 1000, K::Tune, 14025000},
        {"  +14025", '.', 1000, K::Tune, 14025000},
        {"14025.0 CW DX de XX1XX", '.', 1000, K::Tune, 14025000},
        {"14.025,0", ',', 1000, K::Tune, 14025000},     // the point is dropped
        {"DX 14.025,5 kHz", ',', 1000, K::Tune, 14025500},
        {"7.0 MHz", '.', 1000, K::Ignore, 0},           // 7 000 Hz: below the limits
        {"16773.995", '.', 1000, K::Tune, 16773995},    // no hertz lost to rounding
        {"1.4025e4", '.', 1000, K::Tune, 14025000},
        {"14025000", '.', 1, K::Tune, 14025000},
        {"14.0250009", '.', 1000000, K::Tune, 14025000}, // the fraction of a hertz is cut
        {"30", '.', 1000, K::Tune, 30000},              // the lower limit is included
        {"469999.999", '.', 1000, K::Tune, 469999999},  // and so is the upper
        {"470000", '.', 1000, K::Ignore, 0},
        {"-14025", '.', 1000, K::Ignore, 0},
        {"CQ DX", '.', 1000, K::Ignore, 0},
        {"", '.', 1000, K::Ignore, 0},
        {"nan", '.', 1000, K::Ignore, 0},
        {"inf", '.', 1000, K::Ignore, 0},
        {"0x3A98", '.', 1000, K::Ignore, 0},
        {"1e400", '.', 1000, K::Ignore, 0},
        {"14025e", '.', 1000, K::Tune, 14025000},       // an exponent without digits is not read
        {std::string(400, '9'), '.', 1000, K::Ignore, 0},
        {"0." + std::string(400, '0') + "1", '.', 1000, K::Ignore, 0},
        {"@[on]@", '.', 1000, K::PttOn, 0},
        {"@[on]@14025", '.', 1000, K::PttOn, 0},
        {"@[off]@ whatever", '.', 1000, K::PttOff, 0},
        {"x@[on]@", '.', 1000, K::Ignore, 0},
        {"@[on", '.', 1000, K::Ignore, 0},
    };
    for (const TextCase& c : cases) {
        // Cut to 40 characters because two of the texts are over 400 long.
        SCOPED_TRACE("'" + c.text.substr(0, 40) + "'");
        ClipboardSettings settings;
        settings.decimal = c.decimal;
        settings.multiplier = c.multiplier;
        const ClipboardAction a = ReadClipboardText(c.text, settings);
        EXPECT_EQ(a.kind, c.kind);
        EXPECT_EQ(a.hz, c.hz);
    }
}

// An empty marker matches the start of any text, and the on marker is tried before the off marker,
// so even "@[off]@" keys. The empty text therefore has to be ruled out first.
TEST(ClipboardInput, AnEmptyOnMarkerKeysForEveryTextButAnEmptyOne)
{
    ClipboardSettings settings;
    settings.pttOn.clear();
    EXPECT_EQ(ReadClipboardText("14025", settings).kind, ClipboardAction::PttOn);
    EXPECT_EQ(ReadClipboardText("@[off]@", settings).kind, ClipboardAction::PttOn);
    // The clipboard empties when its owner exits: that is no command.
    EXPECT_EQ(ReadClipboardText("", settings).kind, ClipboardAction::Ignore);
}

TEST(ClipboardInput, TheBandPlanGivesTheMode)
{
    CBandPlan bands;
    BandPlanEntry& b20 = bands.m_bandPlan[4];
    b20.lower = 14000000;
    b20.upper = 14350000;
    // The ranges overlap on purpose: 14070000 is the CW upper edge and the lower edge of both RTTY
    // and USB. The expected 4 there shows that RTTY wins over the other two.
    b20.cwLower = 14000000, b20.cwUpper = 14070000;
    b20.rttyLower = 14070000, b20.rttyUpper = 14099000;
    b20.usbLower = 14070000, b20.usbUpper = 14350000;
    b20.lsbLower = b20.lsbUpper = 0;
    b20.fmLower = b20.fmUpper = 0;
    EXPECT_EQ(BandPlanMode(bands, 14080000), 4);   // RTTY over USB
    EXPECT_EQ(BandPlanMode(bands, 14070000), 4);   // an edge belongs to the range
    EXPECT_EQ(BandPlanMode(bands, 14020000), 3);   // CW
    EXPECT_EQ(BandPlanMode(bands, 14200000), 1);   // USB
    // In no sub-range: USB above the 40 m band, LSB below it.
    const std::int64_t top40 = bands.m_bandPlan[2].upper;
    // Clears the sub-ranges but keeps the band limits, since the fallback still needs the 40 m
    // upper limit. Frequency 0 equals the cleared limits, yet must give LSB, so a 0 to 0 range
    // must not match as RTTY, CW or USB.
    for (BandPlanEntry& e : bands.m_bandPlan)
        e.cwLower = e.cwUpper = e.lsbLower = e.lsbUpper = e.usbLower = e.usbUpper = e.fmLower = e.fmUpper =
            e.rttyLower = e.rttyUpper = 0;
    EXPECT_EQ(BandPlanMode(bands, top40 + 1), 1);
    EXPECT_EQ(BandPlanMode(bands, top40), 0);
    EXPECT_EQ(BandPlanMode(bands, 0), 0);
}

TEST(ClipboardInput, TuningSendsTheFrequencyAndWithAutoModeOneTheMode)
{
    test::FakePanelCommands panel;
    // Lit before tuning, because the mode frame carries the filter along with the mode.
    panel.state.SetState(PanelButton::Filter, true);
    SetFrequencyFromText(panel, 7050000);
    ASSERT_EQ(panel.frames.size(), 2u);
    // The five bytes after 0x05 hold the frequency as decimal digit pairs, lowest pair first:
    // 0007050000 splits into 00 07 05 00 00 and is sent as 00 00 05 07 00.
    EXPECT_EQ(panel.frames[0], (std::vector<std::uint8_t>{0xFE, 0xFE, 0x58, 0xE0, 0x05, 0x00, 0x00, 0x05, 0x07, 0x00, 0xFD}));
    EXPECT_EQ(panel.frames[1][4], 0x06);
    EXPECT_EQ(panel.frames[1][6], 0x02);   // the lit filter: narrow
    EXPECT_EQ(panel.calls, std::vector<std::string>{"ReadRadioState"});
    EXPECT_EQ(panel.state.GetFrequency(), 7050000);
    // The setting is compared with 1, not merely tested for nonzero: 2 and -1 must send the
    // frequency frame alone, just as 0 does.
    for (int autoMode : {0, 2, -1}) {
        // Frames pile up in the fake, so without this the count would include those of earlier
        // calls.
        panel.frames.clear();
        panel.state.m_bAutoMode = autoMode;
        SetFrequencyFromText(panel, 7050000);
        EXPECT_EQ(panel.frames.size(), 1u) << autoMode;
    }
}

} // namespace
} // namespace talvoro
