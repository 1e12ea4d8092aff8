/*
 * Exercises the owner-drawn buttons as real widgets: layout size, colours, images, focus, keys,
 * mouse and menu. Looks are judged by grabbing the widget and reading pixels, behaviour by
 * QSignalSpy counts. The tests need a running QApplication, and those about focus or keys in a
 * window first wait until it is active.
 */
#include "controls/ui/ButtonST.h"
#include "controls/ButtonLook.h"
#include "controls/ui/ControlId.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace talvoro {
namespace {

QColor PixelAt(QWidget* w, QPoint p)
{
    return w->grab().toImage().pixelColor(p);
}

// True when some pixel of the widget has the colour.
bool Shows(QWidget* w, const QColor& c)
{
    // The match is exact, so blended edge pixels do not count; a caption needs at least one pixel
    // in its full colour.
    const QImage img = w->grab().toImage();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) == c)
                return true;
    return false;
}

TEST(ButtonST, ALaidOutButtonHoldsItsImageWhereTheLookPlacesIt)
{
    // Image 220 is 16 x 16; the look keeps it 3 pixels from the edges.
    struct Case {
        int align;
        const char* caption;
    };
    for (const Case& c : {Case{ButtonLook::ST_ALIGN_VERT, "Bands 1"}, Case{ButtonLook::ST_ALIGN_HORIZ, "Tune"},
                          Case{ButtonLook::ST_ALIGN_VERT, ""}, Case{ButtonLook::ST_ALIGN_OVERLAP, "Filter"}}) {
        QWidget parent;
        auto* layout = new QVBoxLayout(&parent);
        // The window takes exactly the size its layout asks for, so the button is not stretched
        // and its own size hint is what gets measured.
        layout->setSizeConstraint(QLayout::SetFixedSize);
        auto* btn = new CButtonST(&parent);
        btn->setText(QString::fromLatin1(c.caption));
        btn->SetBitmapResources(220, 0, 219);
        btn->SetAlign(c.align);
        layout->addWidget(btn);
        // Showing the window runs the layout; before that the button's width and height are not
        // the laid-out ones.
        parent.show();
        const QFontMetrics fm(btn->font());
        const int textWidth = fm.horizontalAdvance(btn->text());
        // A font's height is not zero for an empty text, so a button without a caption needs this
        // case.
        const int textHeight = btn->text().isEmpty() ? 0 : fm.height();
        switch (c.align) {
        case ButtonLook::ST_ALIGN_VERT:
            EXPECT_GE(btn->height(), 3 + 16 + textHeight) << c.caption;
            // 16 + 6 is the image with its 3 pixels on both sides; the caption counts only if it
            // is wider.
            EXPECT_GE(btn->width(), std::max(textWidth, 16 + 6)) << c.caption;
            break;
        case ButtonLook::ST_ALIGN_HORIZ:
            EXPECT_GE(btn->width(), 3 + 16 + textWidth) << c.caption;
            EXPECT_GE(btn->height(), 16 + 6) << c.caption;
            break;
        default:
            EXPECT_GE(btn->width(), std::max(textWidth, 16 + 6)) << c.caption;
            EXPECT_GE(btn->height(), std::max(textHeight, 16 + 6)) << c.caption;
            break;
        }
    }
}

TEST(ButtonST, SwitchStateColoursTheCaptionInEveryLook)
{
    QWidget parent;
    auto* btn = new CMyBtnST(&parent);
    btn->setText("SPLIT");
    btn->resize(80, 30);
    btn->SetFlat(false);
    btn->SetStateColors(ColorRgb(255, 0, 0), ColorRgb(0, 0, 255));
    parent.show();
    btn->SetState(true);
    EXPECT_TRUE(btn->GetState());
    // These three are caption colours. All of them must take the state colour, or the caption
    // would change back in one of the button's looks.
    for (int i : {1, 3, 5})
        EXPECT_EQ(btn->GetColor(i), ColorRgb(255, 0, 0));
    EXPECT_TRUE(Shows(btn, QColor(255, 0, 0)));
    btn->SetStateFromInt(0);
    EXPECT_FALSE(btn->GetState());
    EXPECT_TRUE(Shows(btn, QColor(0, 0, 255)));
    // Drawing blue is not enough: the red of the former state must be gone as well.
    EXPECT_FALSE(Shows(btn, QColor(255, 0, 0)));
}

TEST(ButtonST, BackgroundFollowsTheStateColours)
{
    QWidget parent;
    auto* btn = new CButtonST(&parent);
    btn->resize(60, 30);
    btn->SetFlat(false);
    btn->SetColor(2, ColorRgb(0, 128, 0));   // rest
    btn->SetColor(0, ColorRgb(128, 0, 128)); // pressed
    parent.show();
    // The middle of a 60 x 30 button without caption or image, where nothing but the background is
    // drawn.
    EXPECT_EQ(PixelAt(btn, {30, 15}), QColor(0, 128, 0));
    // Gives the pressed look without a mouse event and without a click.
    btn->setDown(true);
    EXPECT_EQ(PixelAt(btn, {30, 15}), QColor(128, 0, 128));
}

TEST(ButtonST, PaletteChangeRestoresSystemColours)
{
    QWidget parent;
    auto* btn = new CMyBtnST(&parent);
    // Sets colours that differ from the palette first, so the check below shows that a palette
    // change overrides them.
    btn->SetStateColors(ColorRgb(255, 0, 0), 0);
    btn->SetState(true);
    QPalette pal = parent.palette();
    pal.setColor(QPalette::ButtonText, QColor(1, 2, 3));
    pal.setColor(QPalette::Button, QColor(4, 5, 6));
    // The button has no palette of its own, so Qt hands the parent's new one down to it.
    parent.setPalette(pal);
    EXPECT_EQ(btn->GetColor(3), ColorRgb(1, 2, 3));
    EXPECT_EQ(btn->GetColor(2), ColorRgb(4, 5, 6));
}

TEST(ButtonST, CheckBoxAndPushButton)
{
    QWidget parent;
    auto* push = new CButtonST(&parent);
    auto* check = new CButtonST(&parent);
    check->setCheckable(true);
    parent.show();
    // A button that is not checkable ignores this and stays at 0.
    push->SetCheck(1);
    EXPECT_EQ(push->GetCheck(), 0);
    // Any state other than 0 and 1 cannot be held by a two-state box; 2 ends up as checked and
    // reads back as 1.
    check->SetCheck(2);
    EXPECT_EQ(check->GetCheck(), 1);
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_EQ(check->GetCheck(), 0);
}

TEST(ButtonST, EnterClicksTheFocusedButtonNotTheDialogsDefault)
{
    QDialog dialog;
    auto* ok = new QPushButton("OK", &dialog);
    // A QDialog passes Enter to its default button when the focused widget leaves the key alone,
    // so a key that btn does not handle would show up in okClicks.
    ok->setDefault(true);
    auto* btn = new CButtonST(&dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(btn);
    layout->addWidget(ok);
    QSignalSpy clicks(btn, &QAbstractButton::clicked);
    QSignalSpy okClicks(ok, &QAbstractButton::clicked);
    dialog.show();
    dialog.activateWindow();
    // Keyboard focus takes effect only in an active window, and activation may come later than the
    // request.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    btn->setFocus();
    QTest::keyClick(btn, Qt::Key_Return);
    QTest::keyClick(btn, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(okClicks.count(), 0);
    EXPECT_TRUE(dialog.isVisible());
    // A push button with autoDefault becomes the dialog's default when it gets the focus; this one
    // must not take that over from OK.
    EXPECT_FALSE(btn->isDefault());
}

TEST(ButtonST, DoubleClickGivesTwoClicks)
{
    QWidget parent;
    auto* btn = new CButtonST(&parent);
    btn->resize(40, 20);
    parent.show();
    QSignalSpy spy(btn, &QAbstractButton::clicked);
    // As the window system delivers it: press, release, double-click, release.
    const QPointF pos(10, 10);
    QTest::mouseClick(btn, Qt::LeftButton, {}, pos.toPoint());
    // Built by hand because QTest::mouseDClick sends presses and releases of its own, which would
    // change the count.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, pos, btn->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(btn, &dbl);
    QTest::mouseRelease(btn, Qt::LeftButton, {}, pos.toPoint());
    // One click from the first press and release, one from the double-click and its release.
    EXPECT_EQ(spy.count(), 2);
}

TEST(ButtonST, DisablingMovesTheFocusToTheNextTabStop)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QPushButton("first");
    auto* btn = new CButtonST;
    auto* next = new QPushButton("next");
    // The widgets join the tab order as they are added, so next follows btn.
    for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(btn), static_cast<QWidget*>(next)})
        layout->addWidget(w);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The focus is on first and not on btn: disabling btn is expected to move it to the tab stop
    // after btn all the same.
    first->setFocus();
    ASSERT_TRUE(first->hasFocus());
    btn->setEnabled(false);
    EXPECT_TRUE(next->hasFocus());
}

TEST(ButtonST, BitmapsWithDerivedRestImage)
{
    CButtonST btn;
    EXPECT_EQ(btn.SetAlign(4), 4);
    // These setters return 0 on success and 1 on failure. The rest image is not loaded here but
    // derived from the active one.
    EXPECT_EQ(btn.SetBitmapResources(220, 0, CButtonST::BTNST_AUTO_DARKER), 0);
    const QImage active = btn.ActiveImage().toImage();
    const QImage rest = btn.RestImage().toImage();
    ASSERT_FALSE(rest.isNull());
    EXPECT_EQ(qAlpha(active.pixel(0, 0)), 0); // white is transparent
    EXPECT_EQ(QColor(active.pixel(8, 8)), QColor(0, 255, 0));
    // The derived image is darker by a quarter: 255 * 3 / 4 = 191.
    EXPECT_EQ(QColor(rest.pixel(8, 8)), QColor(0, 191, 0));
    EXPECT_EQ(btn.SetBitmapResources(99999), 1); // a missing bitmap frees the images
    EXPECT_TRUE(btn.ActiveImage().isNull());
    EXPECT_EQ(btn.SetBtnCursor(207), 0);
    EXPECT_EQ(btn.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(btn.SetBtnCursor(5), 1);
}

TEST(ButtonST, MenuPostsTheChosenCommand)
{
    QWidget parent;
    auto* btn = new CMyBtnST(&parent);
    auto* menu = new QMenu;
    // The command number travels in the action's data; the menu calls below find their entry by
    // it.
    menu->addAction("One")->setData(5001);
    menu->addAction("Two")->setData(5002);
    btn->SetMenu(menu);
    // Changes both number and text of the second entry, so from here on it answers to 5003 and no
    // longer to 5002.
    btn->ModifyMenuItem(5002, 0, 5003, "Three");
    EXPECT_EQ(btn->GetMenuItemText(5003), "Three");
    EXPECT_TRUE(btn->RemoveMenuItem(5001));
    EXPECT_EQ(btn->GetMenuItemText(5001), "");
    parent.show();
    QSignalSpy spy(btn, &CButtonST::menuCommand);
    // Queued before the click: a zero timer fires only once an event loop runs, and by then the
    // click has opened the menu. With "One" removed, a single Down lands on "Three".
    QTimer::singleShot(0, menu, [menu] {
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    btn->click();
    EXPECT_EQ(spy.count(), 0); // posted, not sent
    // The wait runs the event loop, which delivers the posted command; it ends as soon as the
    // signal arrives.
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_EQ(spy.at(0).at(0).toInt(), 5003);
}

TEST(ButtonST, SubClassReportsRightRelease)
{
    QWidget parent;
    auto* btn = new CBtnSubClass(&parent);
    // The notification carries this number as its first argument, so it has to be set before the
    // click.
    SetControlId(btn, 1401);
    parent.show();
    QSignalSpy spy(btn, &CBtnSubClass::notify);
    QSignalSpy clicks(btn, &QAbstractButton::clicked);
    QTest::mouseClick(btn, Qt::RightButton);
    // mouseClick sends both a press and a release; exactly one notification means that only one of
    // the two reports.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 1401);
    EXPECT_EQ(spy.at(0).at(1).toInt(), NM_RCLICK);
    EXPECT_EQ(clicks.count(), 0);
}

} // namespace
} // namespace talvoro
