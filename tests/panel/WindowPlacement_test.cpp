/*
 * Checks the rules that decide where the satellite windows and the mini panel go, when they show
 * and which settings they come from. Positions are worked out from plain rectangles, so no window
 * is opened for them. The show rules are read from a panel state that one test changes step by
 * step, which makes the order of its lines matter. The last test reads rectangles and the
 * minimised rule from settings files in a temporary folder.
 */
#include "panel/WindowPlacement.h"

#include "common/TempFolder.h"
#include "core/Ini.h"
#include "core/Profile.h"
#include "panel/PanelState.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace talvoro {
namespace {

// The main window at (300, 200), 400 x 300.
const Rect kMain{300, 200, 700, 500};
// All four edges are zero, which the placing functions take as no stored place.
const Rect kNone{};

// One row of the placing table: the stored rectangle and the main window go in, and the
// satellite's top left corner is expected back.
struct PlaceCase {
    const char* what;
    SatelliteWindow window;
    Rect stored;
    Rect main;
    Point expected;
};

// With the main window at 300, 200, 700, 500, the PTT default is x = 300 - 100 = 200 and y = 500 -
// 50 = 450. If the main window starts at x = 0, the left side would give -100, so the PTT window
// goes to the right edge, 400. A negative stored x is replaced by the main window's right edge and
// a negative y by its top, each on its own, except for the recorder, which keeps both. A single
// non-zero edge is enough to count as stored.
TEST(WindowPlacement, SatellitePlacesByTheTable)
{
    // Each satellite is 100 x 50.
    const PlaceCase cases[] = {
        {"PTT default: left of the main window, bottoms level", SatelliteWindow::Ptt, kNone, kMain, {200, 450}},
        {"PTT default at the left screen edge goes right", SatelliteWindow::Ptt, kNone, {0, 200, 400, 500}, {400, 450}},
        {"PTT stored", SatelliteWindow::Ptt, {10, 20, 110, 70}, kMain, {10, 20}},
        {"PTT stored negative x", SatelliteWindow::Ptt, {-40, 20, 60, 70}, kMain, {700, 20}},
        {"PTT stored negative y", SatelliteWindow::Ptt, {10, -5, 110, 45}, kMain, {10, 200}},
        {"PTT stored with only a bottom", SatelliteWindow::Ptt, {0, 0, 0, 70}, kMain, {0, 0}},
        {"Recorder default: below, left edges level", SatelliteWindow::Recorder, kNone, kMain, {300, 500}},
        {"Recorder keeps negative coordinates", SatelliteWindow::Recorder, {-40, -5, 60, 45}, kMain, {-40, -5}},
        {"Custom keys default: below, right edges level", SatelliteWindow::CustomKey, kNone, kMain, {600, 500}},
        {"Custom keys default wider than room goes right", SatelliteWindow::CustomKey, kNone, {0, 0, 60, 40}, {60, 40}},
        {"Custom keys stored negative x and y", SatelliteWindow::CustomKey, {-1, -1, 99, 49}, kMain, {700, 200}},
    };
    for (const PlaceCase& c : cases)
        EXPECT_EQ(SatellitePosition(c.window, c.stored, c.main, 100, 50), c.expected) << c.what;
}

TEST(WindowPlacement, MiniPanelTakesTheMainCornerWithoutAStoredPlace)
{
    EXPECT_EQ(MiniPanelPosition(kNone, kMain), (Point{300, 200}));
    EXPECT_EQ(MiniPanelPosition({50, 60, 250, 90}, kMain), (Point{50, 60}));
    // Both stored coordinates are negative, so x becomes the main window's right edge, 700, and y
    // its top, 200.
    EXPECT_EQ(MiniPanelPosition({-50, -60, 150, -30}, kMain), (Point{700, 200}));
}

TEST(WindowPlacement, SavingAndRestoringAFrameNeverMovesOrGrowsTheWindow)
{
    // A title bar of 24 and borders of 4: each run saves the frame and the
    // next gives the client area back.
    const FrameMargins margins{4, 24, 4, 4};
    const Rect client{120, 80, 520, 380};
    Rect shown = client;
    for (int run = 0; run < 5; ++run) {
        // The frame is the client area grown by the margins: 120, 80, 520, 380 is saved as 116,
        // 56, 524, 384. ClientRectOf must take off the same amounts, or the error would add up
        // over the five runs.
        const Rect saved{shown.left - margins.left, shown.top - margins.top, shown.right + margins.right,
                         shown.bottom + margins.bottom};
        shown = ClientRectOf(saved, margins);
    }
    EXPECT_EQ(shown, client);
}

TEST(WindowPlacement, KeepWithinTheAreaMovesAndCutsOnlyWhatLiesOutside)
{
    const Rect area{0, 0, 1280, 994};   // a task bar takes the bottom of 1280 x 1024
    const struct {
        const char* what;
        Rect r, expected;
    } cases[] = {
        {"inside stays", {100, 100, 300, 200}, {100, 100, 300, 200}},
        {"past the right edge", {1200, 100, 1400, 200}, {1080, 100, 1280, 200}},
        {"below the task bar", {100, 950, 300, 1050}, {100, 894, 300, 994}},
        {"left of and above the screen", {-50, -20, 150, 80}, {0, 0, 200, 100}},
        {"larger than the area", {-10, -10, 1500, 1100}, {0, 0, 1280, 994}},
    };
    // A rectangle is shifted by the amount it sticks out and keeps its size: a right edge of 1400
    // is 120 past 1280, so left goes from 1200 to 1080. One that is larger than the area is cut to
    // it.
    for (const auto& c : cases)
        EXPECT_EQ(KeepWithin(c.r, area), c.expected) << c.what;
}

TEST(WindowPlacement, ShowRulesFollowPortSwitchAndMiniMode)
{
    CPanelState s;
    s.m_nPttPort = 0;
    s.m_bDriverPtt = 0;
    EXPECT_FALSE(SatelliteRuleFor(SatelliteWindow::Ptt, s).shown);
    s.m_bDriverPtt = 1;
    // Either a driver PTT or a port is enough to show the window. The show switch has not been
    // touched yet, so this also relies on its being on by default.
    EXPECT_TRUE(SatelliteRuleFor(SatelliteWindow::Ptt, s).shown);
    s.m_bDriverPtt = 0;
    s.m_nPttPort = 3;
    EXPECT_TRUE(SatelliteRuleFor(SatelliteWindow::Ptt, s).shown);
    // The port is still 3 here, so the switch alone hides the window.
    s.m_bShowPtt = 0;
    EXPECT_FALSE(SatelliteRuleFor(SatelliteWindow::Ptt, s).shown);

    s.m_nAudioRecorder = 0;
    EXPECT_FALSE(SatelliteRuleFor(SatelliteWindow::Recorder, s).shown);
    s.m_nAudioRecorder = 1;
    EXPECT_TRUE(SatelliteRuleFor(SatelliteWindow::Recorder, s).shown);
    EXPECT_TRUE(SatelliteRuleFor(SatelliteWindow::CustomKey, s).shown);

    // The PTT switch goes back on so that mini mode is the one reason left for hiding that window.
    s.m_bShowPtt = 1;
    s.m_bMiniMode = 1;
    for (SatelliteWindow w : {SatelliteWindow::Ptt, SatelliteWindow::Recorder, SatelliteWindow::CustomKey})
        EXPECT_FALSE(SatelliteRuleFor(w, s).shown);

    // Mini mode is still on: the on-top flag follows its own setting even while the window is
    // hidden.
    s.m_bPttFront = 1;
    s.m_bRecorderFront = 0;
    EXPECT_TRUE(SatelliteRuleFor(SatelliteWindow::Ptt, s).onTop);
    EXPECT_FALSE(SatelliteRuleFor(SatelliteWindow::Recorder, s).onTop);
    s.m_bShowCustomKeys = 1;
    // The custom key window stays off the top although its show switch is on.
    EXPECT_FALSE(SatelliteRuleFor(SatelliteWindow::CustomKey, s).onTop);
    EXPECT_STREQ(SatelliteRuleFor(SatelliteWindow::Ptt, s).section, "TxRx");
    EXPECT_STREQ(SatelliteRuleFor(SatelliteWindow::Recorder, s).section, "AudioRecorder");
    EXPECT_STREQ(SatelliteRuleFor(SatelliteWindow::CustomKey, s).section, "CustomKey");
}

class WindowPlacementSettings : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return m_folder.file(name); }

    test::TempFolder m_folder;
};

TEST_F(WindowPlacementSettings, StoredRectanglesAndTheMinimisedRuleComeFromTheSettings)
{
    CProfile profile(Path("profile.ini"));
    EXPECT_FALSE(IsRectStored(ReadWindowRect(profile, "TxRx")));
    profile.WriteProfileInt("TxRx", "Left", 11);
    profile.WriteProfileInt("TxRx", "Right", 111);
    profile.WriteProfileInt("TxRx", "Bottom", 70);
    const Rect r = ReadWindowRect(profile, "TxRx");
    // Top was never written and reads as 0, so the height is 70 - 0 = 70, while the width is 111 -
    // 11 = 100.
    EXPECT_EQ(r.left, 11);
    EXPECT_EQ(r.Width(), 100);
    EXPECT_EQ(r.Height(), 70);
    EXPECT_TRUE(IsRectStored(r));

    CIni ini(Path("Talvoro.ini").c_str());
    EXPECT_FALSE(StaysWhenMinimised(SatelliteWindow::Ptt, ini));
    EXPECT_FALSE(StaysWhenMinimised(SatelliteWindow::Recorder, ini));
    ini.WriteInt("Setup", "PTTFront", 1);
    ini.WriteInt("AudioRecorder", "Front", 1);
    EXPECT_TRUE(StaysWhenMinimised(SatelliteWindow::Ptt, ini));
    EXPECT_TRUE(StaysWhenMinimised(SatelliteWindow::Recorder, ini));
    // Neither of the two front keys set above has any effect on the custom key window.
    EXPECT_FALSE(StaysWhenMinimised(SatelliteWindow::CustomKey, ini));
}

} // namespace
} // namespace talvoro
