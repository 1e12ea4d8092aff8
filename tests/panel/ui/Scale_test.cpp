// The band scale page: the stored set, the set buttons, following the
// frequency, tuning on release, the band name buttons and the manual entry.
#include "panel/ui/Scale.h"

#include "controls/ui/ButtonST.h"
#include "controls/ui/NumEdit.h"
#include "controls/ui/ZipSliderCtl.h"
#include "core/Ini.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/UiTestSupport.h"
#include "panel/FakePanelCommands.h"
#include "panel/PanelState.h"
#include "panel/ui/ManualInput.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace talvoro {
namespace {

// The main window as the page sees it: its state, its band plan, and a record
// of the operations the page asks for.
class FakeMainWindow : public QWidget, public test::FakePanelCommands {
public:
    // Records the frequency held in the shared state at the moment of the call, since the call
    // carries no value. The page must therefore store the new frequency before it asks for the
    // send, or the old one is recorded here.
    void ApplyFrequency() override { applied.push_back(state.GetFrequency()); }
    // Only records the request. The band plan and the state stay as they were, so a test can click
    // several band buttons in a row without one affecting the next.
    void SelectBand(int row, std::int64_t hz) override { selected.emplace_back(row, hz); }

    std::vector<std::int64_t> applied;                       // the frequency shown at each send
    std::vector<std::pair<int, std::int64_t>> selected;      // SelectBand calls
};

// Each test gets a fresh ini folder, application and main window. Pages are locals of the test
// bodies, so they are destroyed before the main window that their m_pMainDlg points to.
class ScaleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before a page is shown, because the first showing reads the stored set from
        // this ini.
        app.m_ini.SetPathName(folder.file("Talvoro.ini"));
        // A known start inside the 20 m band, which the manual entry tests expect to find as the
        // initial value and, after a refused entry, unchanged.
        main.state.ShowFrequency(14200000);
    }

    // A page over the fake main window, shown as the tab control shows it.
    std::unique_ptr<CScale> ShowPage()
    {
        auto page = std::make_unique<CScale>();
        // Set before show(), because the first showing fills the scales from the main window's
        // band plan.
        page->m_pMainDlg = &main;
        page->resize(600, 300);
        page->show();
        return page;
    }

    // Reads what the four sliders really hold, in the order lower, upper, thumb, so that it
    // compares directly with PlanRanges.
    std::vector<BandScaleRange> Ranges(const CScale& page) const
    {
        std::vector<BandScaleRange> r;
        for (int k = 0; k < kBandScaleCount; ++k) {
            const CZipSliderCtl* s = page.ScaleCtrl(k);
            r.push_back({s->minimum(), s->maximum(), s->value()});
        }
        return r;
    }

    // Set n starts at row (n - 1) * 4, so sets 1, 2 and 3 are rows 0, 4 and 8. The stored
    // frequency is copied as the thumb even when it is 0; a test with such a row has to put in the
    // expected thumb itself.
    std::vector<BandScaleRange> PlanRanges(int firstRow) const
    {
        std::vector<BandScaleRange> r;
        for (int row = firstRow; row < firstRow + kBandScaleCount; ++row) {
            const BandPlanEntry& b = main.bands.m_bandPlan[row];
            r.push_back({b.lower, b.upper, b.freq});
        }
        return r;
    }

    static QStringList Captions(const CScale& page)
    {
        QStringList c;
        for (int k = 0; k < kBandScaleCount; ++k)
            c << page.BandButton(k)->text();
        return c;
    }

    // Set buttons are numbered from 1, while scales and band buttons are numbered from 0.
    static std::vector<int> Checked(const CScale& page)
    {
        return {page.SetButton(1)->GetCheck(), page.SetButton(2)->GetCheck(), page.SetButton(3)->GetCheck()};
    }

    // Right click on scale k; act runs on the manual entry once it is up.
    void RightClick(CScale& page, int k, std::function<void(CManualInput*)> act)
    {
        // Registered before the click so that it is in place when the entry comes up. Callers
        // capture locals by reference, so they must pump events until act has run before those
        // locals go away.
        test::OnModal<CManualInput>(std::move(act));
        QTest::mouseClick(page.ScaleCtrl(k), Qt::RightButton);
    }

    test::TempFolder folder;
    CTalvoroApp app;
    FakeMainWindow main;
};

TEST_F(ScaleTest, TheStoredSetIsShownAtTheFirstShowing)
{
    app.m_ini.WriteInt("CurrentSet", "Bande", 3);
    // Built by hand because ShowPage would show it at once, and the state before the first showing
    // is what is checked first.
    auto page = std::make_unique<CScale>();
    page->m_pMainDlg = &main;
    // Until then the scales are empty and the name buttons do nothing.
    page->ShowFrequency(145000000);
    // 145 MHz lies in the 2 m band, scale 2 of set 3, so this thumb would have moved had the
    // stored set already been loaded.
    EXPECT_EQ(page->ScaleCtrl(2)->value(), 0);
    page->BandButton(0)->click();
    EXPECT_TRUE(main.selected.empty());

    page->show();
    EXPECT_EQ(Checked(*page), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(Ranges(*page), PlanRanges(8));
    EXPECT_EQ(Captions(*page), (QStringList{"10mt", "6mt", "2mt", "70cm"}));
    EXPECT_EQ(page->Bands().Set(), 3);
}

TEST_F(ScaleTest, AStoredSetOutsideOneToThreeShowsSetOne)
{
    // Covers values just below and just above the range, a negative one and text that is not a
    // number.
    for (const char* stored : {"0", "4", "-2", "x", ""}) {
        app.m_ini.WriteString("CurrentSet", "Bande", stored);
        auto page = ShowPage();
        EXPECT_EQ(Checked(*page), (std::vector<int>{1, 0, 0})) << stored;
        EXPECT_EQ(Ranges(*page), PlanRanges(0)) << stored;
        EXPECT_EQ(Captions(*page), (QStringList{"160mt", "80mt", "40mt", "30mt"})) << stored;
        // The default is 0, so reading 1 shows that the page wrote the corrected set back to the
        // ini.
        EXPECT_EQ(app.m_ini.GetInt("CurrentSet", "Bande", 0), 1) << stored;
        // The name buttons act on the bands shown.
        page->BandButton(3)->click();
        // Stops the test here, since back() on an empty vector is undefined.
        ASSERT_FALSE(main.selected.empty());
        EXPECT_EQ(main.selected.back(), (std::pair<int, std::int64_t>{3, 0})) << stored;
    }
}

TEST_F(ScaleTest, ASetButtonShowsItsBandsAndTheChoiceSurvivesARestart)
{
    // Row 5 is the second scale of set 2: 4 + 1.
    main.bands.m_bandPlan[5].freq = 0;   // 17 m without a last frequency
    {
        auto page = ShowPage();
        page->SetButton(2)->click();
        EXPECT_EQ(Checked(*page), (std::vector<int>{0, 1, 0}));
        std::vector<BandScaleRange> expected = PlanRanges(4);
        // Without a last frequency the thumb goes to the middle of the band: 18068000 + 50000 =
        // 18118000.
        expected[1].thumb = 18068000 + (18168000 - 18068000) / 2;
        EXPECT_EQ(Ranges(*page), expected);
        EXPECT_EQ(Captions(*page), (QStringList{"20mt", "17mt", "15mt", "12mt"}));
        EXPECT_EQ(app.m_ini.GetInt("CurrentSet", "Bande", 0), 2);
        // A second click on the lit button keeps it lit.
        page->SetButton(2)->click();
        EXPECT_EQ(Checked(*page), (std::vector<int>{0, 1, 0}));

        page->SetButton(3)->click();
        EXPECT_EQ(Checked(*page), (std::vector<int>{0, 0, 1}));
    }
    // The first page is already destroyed, so the new one has to take set 3 from the stored
    // setting.
    auto restarted = ShowPage();
    EXPECT_EQ(Checked(*restarted), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(Ranges(*restarted), PlanRanges(8));
}

TEST_F(ScaleTest, TheScaleHoldingTheFrequencyStrictlyInsideFollowsIt)
{
    app.m_ini.WriteInt("CurrentSet", "Bande", 2);
    auto page = ShowPage();
    const std::vector<BandScaleRange> before = Ranges(*page);

    page->ShowFrequency(14200000);
    // Only the thumb of the matching scale may change; the other three keep the values they had
    // when shown.
    std::vector<BandScaleRange> expected = before;
    expected[0].thumb = 14200000;
    EXPECT_EQ(Ranges(*page), expected);

    // Band edges and frequencies outside the four bands move nothing.
    for (int hz : {14000000, 14350000, 7050000, 0, 470000000})
        page->ShowFrequency(hz);
    // The thumb is still at 14200000, so a page that accepted the edges 14000000 or 14350000 would
    // be caught here.
    EXPECT_EQ(Ranges(*page), expected);

    page->ShowFrequency(24900000);
    // The 20 m thumb stays at 14200000 when the frequency moves to 12 m: a scale keeps its last
    // position once the frequency leaves it.
    expected[3].thumb = 24900000;
    EXPECT_EQ(Ranges(*page), expected);
    // Following the frequency must not send it, or each displayed change would come back as a new
    // tuning request.
    EXPECT_TRUE(main.applied.empty());
}

TEST_F(ScaleTest, TheThumbFollowsTheScalesSize)
{
    auto page = ShowPage();
    CZipSliderCtl* scale = page->ScaleCtrl(0);
    // At the maximum the thumb's place depends on the width, so a position left over from the old
    // size would show.
    scale->SetThumbPos(scale->maximum());
    for (int width : {900, 400}) {
        page->resize(width, 300);
        QCoreApplication::processEvents();
        const Rect r = scale->GetThumbRect();
        // The thumb's centre stays 14 pixels from the right edge at either width; on a scale 800
        // wide it would be at 786.
        EXPECT_EQ(r.left + (r.right - r.left) / 2, scale->width() - 14) << width;
    }
}

TEST_F(ScaleTest, ALeftReleaseTunesToTheThumb)
{
    app.m_ini.WriteInt("CurrentSet", "Bande", 2);
    auto page = ShowPage();
    CZipSliderCtl* scale = page->ScaleCtrl(1);   // 17 m
    const Rect r = scale->GetThumbRect();
    // The press has to land on the thumb itself for the move to drag it.
    const QPoint thumb((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    const QPoint target(scale->width() * 3 / 4, thumb.y());
    // Drag the thumb towards the right end and let go.
    QTest::mousePress(scale, Qt::LeftButton, {}, thumb);
    QTest::mouseMove(scale, target);
    QTest::mouseRelease(scale, Qt::LeftButton, {}, target);

    const int tuned = scale->value();
    // The exact value depends on pixel geometry, so only the upper half of the band is required:
    // above the middle, 18118000, and below the upper edge.
    EXPECT_GT(tuned, 18118000);
    EXPECT_LT(tuned, 18168000);
    // Exactly one entry: neither the press nor the move sends anything, only the release does.
    EXPECT_EQ(main.applied, std::vector<std::int64_t>{tuned});
    EXPECT_EQ(main.state.GetFrequency(), tuned);
}

TEST_F(ScaleTest, ABandNameButtonSelectsItsBand)
{
    auto page = ShowPage();
    page->SetButton(3)->click();
    page->BandButton(2)->click();
    page->SetButton(2)->click();
    page->BandButton(0)->click();
    // The row is the set's first row plus the button index: 8 + 2 = 10 for set 3, then 4 + 0 = 4
    // for set 2. The set lit at the moment of the click decides.
    EXPECT_EQ(main.selected, (std::vector<std::pair<int, std::int64_t>>{{10, 0}, {4, 0}}));
}

TEST_F(ScaleTest, ARightClickOpensTheManualEntryOnTheMainFrequencyAndTheScaleRange)
{
    app.m_ini.WriteInt("CurrentSet", "Bande", 2);
    auto page = ShowPage();
    double initial = 0;
    std::string lower, upper;
    // Outside the band shown but inside the radio's limits: accepted and sent.
    RightClick(*page, 0, [&](CManualInput* dlg) {
        initial = dlg->m_dValue;
        lower = dlg->m_strLower;
        upper = dlg->m_strUpper;
        dlg->EntryEdit()->SetValue(7050000.0);
        dlg->accept();
    });
    ASSERT_TRUE(test::PumpUntil([&] { return !main.applied.empty(); }));
    // The entry starts from the main window's frequency, but the limits it displays are those of
    // the clicked scale.
    EXPECT_EQ(initial, 14200000.0);
    EXPECT_EQ(lower, "14000000 Hz");
    EXPECT_EQ(upper, "14350000 Hz");
    EXPECT_EQ(main.applied, std::vector<std::int64_t>{7050000});
    EXPECT_EQ(main.state.GetFrequency(), 7050000);
}

TEST_F(ScaleTest, AManualEntryOutsideTheRadiosLimitsOrCancelledChangesNothing)
{
    auto page = ShowPage();
    main.state.m_nLowerLimit = 1800000;
    main.state.m_nUpperLimit = 30000000;
    bool shown = false;
    // One hertz above the upper limit, one hertz below the lower limit, and a value far outside.
    for (double value : {30000001.0, 1799999.0, 999999999.0}) {
        // Cleared for each round, otherwise the wait below would be satisfied by the previous
        // entry.
        shown = false;
        RightClick(*page, 1, [&](CManualInput* dlg) {
            dlg->EntryEdit()->SetValue(value);
            dlg->accept();
            shown = true;
        });
        // Also waits until no modal window is left, so that the next right click does not meet an
        // entry that is still open.
        ASSERT_TRUE(test::PumpUntil([&] { return shown && !QApplication::activeModalWidget(); })) << value;
    }
    shown = false;
    RightClick(*page, 1, [&](CManualInput* dlg) {
        // This value is within the limits, so only the cancel can keep it from being sent.
        dlg->EntryEdit()->SetValue(3600000.0);
        dlg->reject();
        shown = true;
    });
    ASSERT_TRUE(test::PumpUntil([&] { return shown && !QApplication::activeModalWidget(); }));
    EXPECT_TRUE(main.applied.empty());
    EXPECT_EQ(main.state.GetFrequency(), 14200000);
}

TEST_F(ScaleTest, ABandWithEqualLimitsShowsAnEmptyScaleThatHoldsNoFrequency)
{
    main.bands.m_bandPlan[4].lower = main.bands.m_bandPlan[4].upper = 14000000;
    app.m_ini.WriteInt("CurrentSet", "Bande", 2);
    auto page = ShowPage();
    const CZipSliderCtl* scale = page->ScaleCtrl(0);
    EXPECT_EQ(scale->minimum(), 14000000);
    EXPECT_EQ(scale->maximum(), 14000000);
    page->ShowFrequency(14000000);
    // No frequency is strictly inside a range whose ends are equal; the thumb rests on the single
    // value the range has.
    EXPECT_EQ(scale->value(), 14000000);
    // Painting and the thumb geometry cope with the empty range.
    EXPECT_FALSE(page->grab().isNull());
    QTest::mouseClick(page->ScaleCtrl(0), Qt::LeftButton, {}, QPoint(page->ScaleCtrl(0)->width() - 5, 5));
    // A release still tunes, and wherever the click lands the result is the one possible value, so
    // the main frequency goes from 14200000 to 14000000.
    EXPECT_EQ(main.applied, std::vector<std::int64_t>{14000000});
}

TEST_F(ScaleTest, ToolTipsAndCursors)
{
    auto page = ShowPage();
    const CToolTipLoc& tips = page->ToolTips();
    EXPECT_EQ(tips.GetToolText(page->SetButton(1)), "Visualize the bands of the 160mt - 80mt - 40mt and 30mt");
    EXPECT_EQ(tips.GetToolText(page->SetButton(2)), "Visualize the bands of the 20mt - 17mt - 15mt and 12mt");
    EXPECT_EQ(tips.GetToolText(page->SetButton(3)), "Visualize the bands of the 10mt - 6mt - 2mt and 70cm");
    for (int k = 0; k < kBandScaleCount; ++k) {
        EXPECT_EQ(tips.GetToolText(page->BandButton(k)), "Active this band");
        EXPECT_EQ(tips.GetToolText(page->ScaleCtrl(k)), "Tuning Scale - Right Click for manual input");
    }
    // Qt images that could not be loaded are null, so this shows that both pictures of the button
    // were found.
    EXPECT_FALSE(page->SetButton(1)->ActiveImage().isNull());
    EXPECT_FALSE(page->SetButton(1)->RestImage().isNull());
    EXPECT_EQ(page->GetHelpContextId(), CScale::IDD);
}

} // namespace
} // namespace talvoro
