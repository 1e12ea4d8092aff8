/*
 * Tests the small custom controls by sending them synthetic mouse, key and wheel events and
 * reading back their state, signals or painted pixels. Most controls are heap children of a local
 * parent widget, which deletes them at the end of the test. Painting is checked through grab,
 * either at fixed points or by searching for an exact colour. Fakes replace the message box and
 * the opening of a link, so a click starts no browser. Where a control works through a timer, a
 * posted signal or a layout, the test runs the event loop before it checks.
 */
#include "controls/ui/ColorStaticST.h"
#include "controls/ui/ControlId.h"
#include "controls/ui/HyperLink.h"
#include "controls/ui/MaskEdit.h"
#include "controls/ui/MySlider.h"
#include "controls/ui/MySliderControl.h"
#include "controls/ui/PeakMeterCtrl.h"
#include "controls/ui/ZipSliderCtl.h"
#include "platform/Prompter.h"

#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace talvoro {
namespace {

// Renders the widget into an image and looks for one pixel of exactly this colour. Blended edge
// pixels do not match, so the colour has to appear unmixed somewhere.
bool Shows(QWidget* w, const QColor& c)
{
    const QImage img = w->grab().toImage();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) == c)
                return true;
    return false;
}

TEST(ColorStaticST, BlinkAlternatesOnlyWithFlagOne)
{
    QWidget parent;
    auto* st = new CColorStaticST(&parent);
    SetControlId(st, 1100);
    st->setText("WARNING");
    st->resize(100, 20);
    st->SetTextColor(ColorRgb(0, 0, 255));
    st->SetBkColor(ColorRgb(255, 255, 0));
    st->SetBlinkTextColors(ColorRgb(255, 0, 0), ColorRgb(0, 0, 0));
    parent.show();
    EXPECT_TRUE(Shows(st, QColor(255, 255, 0)));
    EXPECT_TRUE(Shows(st, QColor(0, 0, 255)));

    // Flag 2 starts no timer and keeps the plain text colour; the two blink colours come into use
    // with flag 1 below.
    st->EnableTextBlink(2);
    EXPECT_FALSE(st->IsBlinkTimerRunning());
    EXPECT_EQ(st->CurrentTextColor(), ColorRgb(0, 0, 255));

    st->EnableTextBlink(1);
    EXPECT_TRUE(st->IsBlinkTimerRunning());
    EXPECT_EQ(st->CurrentTextColor(), ColorRgb(255, 0, 0));
    // The phase changes from a timer, so the event loop has to run; the wait ends as soon as phase
    // 1 is seen and gives up after 10 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return st->BlinkPhase() == 1; }, 10000));
    EXPECT_EQ(st->CurrentTextColor(), ColorRgb(0, 0, 0));
    st->EnableTextBlink(1); // restarts at phase 0
    EXPECT_EQ(st->BlinkPhase(), 0);
    st->EnableTextBlink(0);
    EXPECT_EQ(st->CurrentTextColor(), ColorRgb(0, 0, 255));

    // SYSTEM_COLOR is not stored as a colour to show: the getter gives the palette's button colour
    // in its place.
    st->SetBkColor(CColorStaticST::SYSTEM_COLOR);
    EXPECT_EQ(st->GetBkColor(), ToColorRef(st->palette().color(QPalette::Button)));

    QSignalSpy spy(st, &CColorStaticST::mouseNotify);
    QTest::mouseClick(st, Qt::RightButton);
    ASSERT_EQ(spy.count(), 1);
    // The signal carries the control id first and the mouse message second.
    EXPECT_EQ(spy.at(0).at(0).toInt(), 1100);
    EXPECT_EQ(spy.at(0).at(1).toInt(), WM_RBUTTONUP);
}

TEST(TimeEdit, TypesOverTheTimeAndClosesPaste)
{
    QWidget parent;
    auto* edit = new CTimeEdit(&parent);
    parent.show();
    edit->setFocus();
    edit->SetTime(QDateTime(QDate(2024, 5, 1), QTime(23, 59)));
    EXPECT_EQ(edit->text(), "23:59");
    edit->setCursorPosition(0);
    // A digit replaces the one under the caret instead of being inserted: 23:59 becomes 13:59, and
    // the caret moves on to position 1.
    QTest::keyClicks(edit, "1");
    EXPECT_EQ(edit->text(), "13:59");
    // The second digit goes to position 1 and gives 12:59. The caret would then stand at 2, on the
    // colon, so it jumps to 3, the first minute digit.
    QTest::keyClicks(edit, "2");
    EXPECT_EQ(edit->text(), "12:59");
    EXPECT_EQ(edit->cursorPosition(), 3); // past the ':'
    const int beeps = edit->BeepCount();
    QTest::keyClicks(edit, "x");
    EXPECT_EQ(edit->BeepCount(), beeps + 1);
    // Delete would shorten the fixed five-character text, so it has to leave the text alone;
    // Insert likewise changes nothing.
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClick(edit, Qt::Key_Insert);
    EXPECT_EQ(edit->text(), "12:59");
    // The pasted text has the length and colon of a time, so a check of the shape alone would let
    // it in. Undo is tried as well, as it could bring back an earlier text.
    QApplication::clipboard()->setText("ab:cd");
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), "12:59");
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "12:59"); // the ':' comes back over itself
    EXPECT_EQ(edit->cursorPosition(), 2);
    // Backspace restores instead of deleting: position 1 gets back the 3 of the 23:59 given to
    // SetTime, while the 1 typed at position 0 stays, hence 13:59.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "13:59"); // the digit SetTime showed there
    EXPECT_EQ(edit->cursorPosition(), 1);
    QTest::keyClicks(edit, "2");
    EXPECT_EQ(edit->GetTime().time(), QTime(12, 59));

    // An invalid time is shown as an empty edit and reads back as invalid, not as midnight.
    edit->SetTime(QDateTime());
    EXPECT_EQ(edit->text(), "");
    EXPECT_FALSE(edit->GetTime().isValid());
}

// Records the URL and returns a chosen result instead of opening anything. The tests use 33 as a
// successful opening and 26 as an error code.
class FakeLink : public CHyperLink {
public:
    int result = 33;
    QString opened;
    int GotoURL(const QString& url) override { opened = url; return result; }
};

class Answers : public Prompter {
public:
    int messageBox(const std::string& text, unsigned flags, unsigned) override
    {
        texts.push_back(text);
        lastFlags = flags;
        return IDOK;
    }
    std::vector<std::string> texts;
    unsigned lastFlags = 0;
};

TEST(HyperLink, ClickOpensAndMarksVisitedOrReports)
{
    QWidget parent;
    auto* link = new FakeLink;
    link->setParent(&parent);
    Answers answers;
    link->SetPrompter(&answers);
    link->SetURL("https://example.org/a b");
    EXPECT_EQ(link->text(), "https://example.org/a b"); // empty text shows the URL
    link->SetUnderline(1);
    parent.show();
    EXPECT_TRUE(link->font().underline());
    EXPECT_EQ(link->CurrentColor(), QColor(0, 0, 238));
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(link->opened, "https://example.org/a b");
    EXPECT_TRUE(link->IsVisited());
    EXPECT_EQ(link->CurrentColor(), QColor(85, 26, 139));
    EXPECT_TRUE(answers.texts.empty());

    link->result = 26;
    QTest::mouseClick(link, Qt::LeftButton);
    // A failed opening also takes back the visited mark left by the successful click before it.
    EXPECT_FALSE(link->IsVisited());
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0], "Unable to open hyperlink:\n\nA sharing violation occurred. ");
    EXPECT_EQ(answers.lastFlags, MB_OK | MB_ICONEXCLAMATION);
}

TEST(HyperLink, OnlyTheTextIsTheLinkWhenALayoutWidensTheWindow)
{
    QWidget parent;
    auto* layout = new QVBoxLayout(&parent);
    auto* link = new FakeLink;
    layout->addWidget(link);
    link->SetURL("https://example.org");
    parent.resize(600, 60);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    parent.resize(640, 60);
    // The layout may act a little later, so the test waits until the widget is over 100 pixels
    // wider than its text. That keeps the point 10 pixels from the right edge clear of the text.
    ASSERT_TRUE(QTest::qWaitFor([&] { return link->width() > link->TextRect().width() + 100; }));   // the layout widened it
    const QPoint farRight(link->width() - 10, link->height() / 2);
    QTest::mouseMove(link, farRight);
    EXPECT_FALSE(link->IsOver());
    QTest::mouseClick(link, Qt::LeftButton, {}, farRight);
    EXPECT_TRUE(link->opened.isEmpty());
    QTest::mouseMove(link, link->TextRect().center());
    EXPECT_TRUE(link->IsOver());
    QTest::mouseClick(link, Qt::LeftButton, {}, link->TextRect().center());
    EXPECT_EQ(link->opened, "https://example.org");
}

TEST(HyperLink, MissingLocalFileIsFileNotFound)
{
    CHyperLink link;
    // This calls the real GotoURL, not the fake; 2 is the Windows code for a file that was not
    // found.
    EXPECT_EQ(link.GotoURL("/nonexistent/talvoro/help.htm"), 2);
}

// Turns the wheel over the slider by one notch, forward (+1) or back (-1).
void Wheel(QWidget* w, int notches)
{
    const QPointF at(w->width() / 2, w->height() / 2);
    // Qt counts wheel turns in eighths of a degree, and 120 is one notch of an ordinary wheel.
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

TEST(Sliders, KeysAndWheelMoveAsOnATrackbar)
{
    // Up and Page Up lower the value here, where a plain QSlider raises it; Home goes to the
    // minimum and End to the maximum.
    struct Case {
        int key;
        int value;   // from 50, in 0..100, page 10
    } cases[] = {
        {Qt::Key_Left, 49}, {Qt::Key_Up, 49}, {Qt::Key_PageUp, 40}, {Qt::Key_Home, 0},
        {Qt::Key_Right, 51}, {Qt::Key_Down, 51}, {Qt::Key_PageDown, 60}, {Qt::Key_End, 100},
    };
    QWidget parent;
    QSlider* sliders[] = {new CMySlider(&parent), new CMySliderControl(&parent), new CZipSliderCtl(&parent)};
    parent.show();
    for (QSlider* slider : sliders) {
        SCOPED_TRACE(slider->metaObject()->className());
        slider->setRange(0, 100);
        slider->setPageStep(10);
        slider->resize(200, 30);
        for (const Case& c : cases) {
            // Each key starts again from 50, so a wrong step does not carry over into the next
            // case.
            slider->setValue(50);
            QTest::keyClick(slider, Qt::Key(c.key));
            EXPECT_EQ(slider->value(), c.value) << QKeySequence(c.key).toString().toStdString();
        }
        slider->setValue(50);
        // Turning forward lowers the value. Only the direction is checked, since the size of a
        // wheel step depends on desktop settings.
        Wheel(slider, 1);
        EXPECT_LT(slider->value(), 50);
        slider->setValue(50);
        Wheel(slider, -1);
        EXPECT_GT(slider->value(), 50);
    }
}

TEST(MySliderControl, ReportsPressBeforeTheThumbMoves)
{
    QWidget parent;
    auto* slider = new CMySliderControl(Qt::Horizontal, &parent);
    SetControlId(slider, 1236);
    slider->setRange(0, 100);
    slider->resize(200, 30);
    slider->EnableMouseNotify();
    parent.show();
    std::vector<std::pair<int, int>> seen; // message, value at that moment
    // The value is read inside the handler, which shows whether the notification came before or
    // after the slider acted on the event.
    QObject::connect(slider, &CMySliderControl::mouseNotify, [&](int id, int msg) {
        EXPECT_EQ(id, 1236);
        seen.push_back({msg, slider->value()});
    });
    // The thumb starts at 0 on the left, so a press at x 190 of 200 lands far away from it and is
    // bound to change the value.
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(190, 15));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(190, 15));
    // At least two, not exactly two: other mouse messages may come between the press and the
    // release, so just the first and the last are checked.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.front(), std::make_pair(WM_LBUTTONDOWN, 0));
    EXPECT_EQ(seen.back().first, WM_LBUTTONUP);
    EXPECT_GT(slider->value(), 0);

    seen.clear();
    const int before = slider->value();
    QWheelEvent wheel(QPointF(100, 15), slider->mapToGlobal(QPointF(100, 15)), {}, QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(slider, &wheel);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, WM_MOUSEWHEEL);
    EXPECT_NE(seen[0].second, before); // the wheel took effect first
}

TEST(MySliderControl, ZeroThumbColourIsTheSystemColour)
{
    CMySliderControl slider;
    // Zero selects the palette's button colour, while a non-zero value such as ColorRgb(10, 20,
    // 30) is used as it is.
    slider.SetThumbColors(0, 0);
    EXPECT_EQ(slider.ThumbColor(), slider.palette().color(QPalette::Button));
    slider.SetThumbColors(ColorRgb(10, 20, 30), 0);
    EXPECT_EQ(slider.ThumbColor(), QColor(10, 20, 30));
}

TEST(MySlider, PressOnTheChannelPostsSliderPressed)
{
    QWidget parent;
    auto* slider = new CMySlider(Qt::Horizontal, &parent);
    slider->resize(200, 30);
    parent.show();
    QSignalSpy spy(slider, &CMySlider::sliderGrabbed);
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(180, 15));
    // Nothing has arrived when the click returns; the signal is delivered once spy.wait runs the
    // event loop.
    EXPECT_EQ(spy.count(), 0); // posted
    EXPECT_TRUE(spy.wait(5000));
}

TEST(ZipSliderCtl, DraggedThumbPictureOnlyWhilePressedOnTheThumb)
{
    QWidget parent;
    auto* slider = new CZipSliderCtl(Qt::Horizontal, &parent);
    // The thumb's centre travels from x 13 to x 213, which is 227 - 27 = 200 pixels. Over a range
    // of 200000 each pixel is worth 1000, so the expected values come out exact.
    slider->resize(227, 40);
    slider->setRange(1800000, 2000000);
    slider->LoadSkin(285);
    slider->EnableMouseNotify();
    parent.show();
    const QColor dragged(255, 140, 0);
    EXPECT_FALSE(Shows(slider, dragged));
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(150, 5)); // channel
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_FALSE(Shows(slider, dragged));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(150, 5));

    // The press on the channel may have moved the thumb, so it is put back at the start, where its
    // centre is at x 13.
    slider->SetThumbPos(1800000);
    const Rect t = slider->GetThumbRect();
    EXPECT_EQ(t.left + t.Width() / 2, 13);
    QSignalSpy spy(slider, &CZipSliderCtl::mouseNotify);
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(t.left + 5, 10));
    EXPECT_TRUE(slider->IsDragging());
    EXPECT_TRUE(Shows(slider, dragged));
    // From x 13 to x 113 is 100 pixels, half the travel, so the value becomes 1800000 + 100 * 1000
    // = 1900000.
    QTest::mouseMove(slider, QPoint(113, 10));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(113, 10));
    EXPECT_FALSE(Shows(slider, dragged));
    EXPECT_EQ(slider->value(), 1900000);
    EXPECT_EQ(slider->GetPosText(), "1900000");
    ASSERT_GE(spy.count(), 2);
    EXPECT_EQ(spy.first().at(1).toInt(), WM_LBUTTONDOWN);
    EXPECT_EQ(spy.last().at(1).toInt(), WM_LBUTTONUP);
}

TEST(ZipSliderCtl, SkinAndThumbFollowTheSizeAfterTheSkinIsLoaded)
{
    QWidget parent;
    parent.resize(500, 60);
    auto* slider = new CZipSliderCtl(Qt::Horizontal, &parent);
    slider->resize(95, 40);
    slider->setRange(1800000, 2000000);
    slider->LoadSkin(285);
    parent.show();
    const QColor channelMiddle(230, 230, 230);   // row 3 of channel picture 285
    const QColor thumbBody(170, 170, 170);
    const auto centre = [](const Rect& r) { return r.left + r.Width() / 2; };
    // Grown, then shrunk below it; width - 27 (the thumb's travel) divisible by two.
    for (int width : {427, 147}) {
        // The skin was loaded at width 95, so a thumb or channel still laid out for that size
        // would fail the checks below.
        slider->resize(width, 40);
        slider->SetThumbPos(1800000);
        EXPECT_EQ(centre(slider->GetThumbRect()), 13) << width;
        // The channel picture is stretched over the new travel, and no further.
        QImage img = slider->grab().toImage();
        // At width 427 the channel still shows at x 417 and has ended at x 423, so it stops short
        // of the right edge.
        EXPECT_EQ(img.pixelColor(width - 10, 3), channelMiddle) << width;
        EXPECT_NE(img.pixelColor(width - 4, 3), channelMiddle) << width;

        // Dragging the thumb halfway along the new travel lands on the middle.
        const int half = 13 + (width - 27) / 2;
        QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(13, 10));
        QTest::mouseMove(slider, QPoint(half, 10));
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(half, 10));
        EXPECT_EQ(slider->value(), 1900000) << width;
        EXPECT_EQ(centre(slider->GetThumbRect()), half) << width;

        slider->SetThumbPos(2000000);
        // The last centre is 13 + (width - 27) = width - 14, so x 413 for width 427 and x 133 for
        // width 147.
        EXPECT_EQ(centre(slider->GetThumbRect()), width - 14) << width;
        img = slider->grab().toImage();
        EXPECT_EQ(img.pixelColor(width - 14, 10), thumbBody) << width;
    }
}

TEST(ZipSliderCtl, ALaidOutSliderSkinnedBeforeShowingSpansItsRowAndFitsThumbAndLabels)
{
    QWidget parent;
    parent.resize(600, 200);
    auto* layout = new QVBoxLayout(&parent);
    auto* slider = new CZipSliderCtl(Qt::Horizontal, &parent);
    layout->addWidget(slider);
    layout->addStretch();
    slider->setRange(7000000, 7300000);
    // The skin is loaded before the layout has given the slider its final width, so loading must
    // not pin the width it has at that moment.
    slider->LoadSkin(285);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    EXPECT_EQ(slider->width(), parent.contentsRect().width() - layout->contentsMargins().left() -
                                   layout->contentsMargins().right());
    slider->SetThumbPos(7300000);
    const Rect t = slider->GetThumbRect();
    EXPECT_EQ(t.left + t.Width() / 2, slider->width() - 14);
    // The thumb above the range labels' line.
    EXPECT_GE(slider->height(), t.Height() + slider->fontMetrics().height());
}

TEST(PeakMeterCtrl, PaintsLitAndDarkLeds)
{
    QWidget parent;
    parent.resize(200, 50);
    // Declared after its parent, the meter is destroyed first and leaves the parent's child list.
    // In the other order the parent would try to delete an object on the stack.
    CPeakMeterCtrl meter;
    ASSERT_TRUE(meter.Create(0, QRect(0, 0, 180, 20), &parent));
    EXPECT_EQ(ControlId(&meter), 1164);
    // One band of 18 LEDs over 180 pixels makes each LED 10 pixels wide, so x 95 falls in LED 9
    // and x 175 in LED 17.
    meter.SetBands(1, 18);
    meter.SetLimits(9, 13, 18);
    meter.ShowGrid(true);
    meter.SetBackgroundColor(ColorRgb(10, 100, 200));
    parent.show();
    EXPECT_EQ(meter.grab().toImage().pixelColor(175, 10), QColor(255, 0, 0)); // full scale before any value
    const int level = 10;
    EXPECT_TRUE(meter.SetData(&level, 0, 1));
    // A null pointer is refused and the level set before stays at 10.
    EXPECT_FALSE(meter.SetData(nullptr, 0, 1));
    EXPECT_EQ(meter.GetLevel(0), 10);
    const QImage img = meter.grab().toImage();
    EXPECT_EQ(img.pixelColor(5, 10), QColor(0, 255, 0));   // LED 0
    EXPECT_EQ(img.pixelColor(95, 10), QColor(255, 255, 0)); // LED 9
    // Level 10 lights LEDs 0 to 9, so LED 10 is the first dark one. Its colour is the background
    // less 15 in each channel, with the red of 10 stopping at 0.
    EXPECT_EQ(img.pixelColor(105, 10), QColor(0, 85, 185)); // LED 10, dark
}

// Counts the paint events a widget receives.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        // The comparison adds 1 for a paint event and 0 otherwise; returning false lets the event
        // go on to the meter.
        paints += e->type() == QEvent::Paint;
        return false;
    }
};

// The meter is polled several times a second: it repaints when what it
// shows changes, and only then.
TEST(PeakMeterCtrl, RepaintsWhenWhatItShowsChanges)
{
    QWidget parent;
    parent.resize(200, 50);
    CPeakMeterCtrl meter;
    ASSERT_TRUE(meter.Create(0, QRect(0, 0, 180, 20), &parent));
    meter.SetBands(1, 18);
    meter.SetLimits(9, 13, 18);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    PaintCounter counter;
    meter.installEventFilter(&counter);
    const auto paintsFor = [&](const std::function<void()>& change) {
        // Paints still pending from earlier are worked off before the counter is cleared, so what
        // is counted comes from the change alone. The second pass delivers the repaint that an
        // update has merely scheduled.
        QCoreApplication::processEvents();
        counter.paints = 0;
        change();
        QCoreApplication::processEvents();
        return counter.paints;
    };
    const int five = 5;
    EXPECT_GT(paintsFor([&] { meter.SetData(&five, 0, 1); }), 0);
    // The same level again changes nothing on screen, so no repaint may be scheduled.
    EXPECT_EQ(paintsFor([&] { meter.SetData(&five, 0, 1); }), 0);
    EXPECT_GT(paintsFor([&] { meter.SetBackgroundColor(ColorRgb(10, 100, 200)); }), 0);
    // The level is still 5, but the first limit drops from 9 to 3, so lit LEDs change colour and a
    // repaint is due.
    EXPECT_GT(paintsFor([&] { meter.SetLimits(3, 6, 18); }), 0);
}

} // namespace
} // namespace talvoro
