/*
 * Checks which font a dialog ends up with and what its modal run returns. A font set on the dialog
 * comes first, then the owner's, then a default size of 8 points. ProbeDialog records the font it
 * has during OnInitDialog, which shows that the font is in place by the time a dialog sets up its
 * controls.
 */
#include "core/ui/MyFontDialog.h"

#include "UiTestSupport.h"
#include "platform/Prompter.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace talvoro {
namespace {

using test::OnModal;

class ProbeDialog : public CMyFontDialog {
public:
    using CMyFontDialog::CMyFontDialog;
    QFont fontAtInit;
    int inits = 0;

protected:
    bool OnInitDialog() override
    {
        fontAtInit = font();
        ++inits;
        return true;
    }
};

// For these negative heights the points are the height without its sign times 72 over the dpi: 12
// * 72 / 96 = 9 and 13 * 72 / 96 = 9.75. A dpi of 0 gives 0 instead of a division.
TEST(MyFontDialog, PointsFromPixelHeight)
{
    EXPECT_EQ(PointsFromPixelHeight(-12, 96), 9);
    EXPECT_EQ(PointsFromPixelHeight(-16, 96), 12);
    EXPECT_EQ(PointsFromPixelHeight(-13, 96), 10); // 9.75 rounds up
    EXPECT_EQ(PointsFromPixelHeight(-12, 0), 0);
}

// An empty name or a size of 0 or less is refused and changes nothing, so the run started with
// size 0 still uses the 11 points set before.
TEST(MyFontDialog, RefusedFontKeepsThePreviousOneAndTheDialogStillRuns)
{
    ProbeDialog dlg(500);
    ASSERT_TRUE(dlg.SetDialogFont("Liberation Serif", 11));
    EXPECT_FALSE(dlg.SetDialogFont("", 10));
    EXPECT_FALSE(dlg.SetDialogFont("Arial", 0));
    EXPECT_FALSE(dlg.SetDialogFont("Arial", -3));
    OnModal<CMyFontDialog>([](CMyFontDialog* d) { d->accept(); });
    EXPECT_EQ(dlg.DoModalWithFont("Arial", 0), IDOK);
    EXPECT_EQ(dlg.inits, 1);
    EXPECT_EQ(dlg.fontAtInit.family(), "Liberation Serif");
    EXPECT_EQ(dlg.fontAtInit.pointSize(), 11);
    EXPECT_EQ(dlg.GetFontName(), "Liberation Serif");
    EXPECT_EQ(dlg.GetFontSize(), 11);
}

TEST(MyFontDialog, ResultsOfTheModalRun)
{
    struct Case {
        std::function<void(CMyFontDialog*)> end;
        int result;
    } cases[] = {
        {[](CMyFontDialog* d) { d->accept(); }, IDOK},
        {[](CMyFontDialog* d) { d->reject(); }, IDCANCEL},
        {[](CMyFontDialog* d) { d->EndDialog(1226); }, 1226},
        {[](CMyFontDialog* d) { d->close(); }, IDCANCEL}, // the close box
    };
    // A new dialog for each case, so no earlier result or font carries over.
    for (const auto& c : cases) {
        ProbeDialog dlg(500);
        OnModal<CMyFontDialog>(c.end);
        EXPECT_EQ(dlg.DoModalWithFont("Arial", 9), c.result);
    }
}

TEST(MyFontDialog, WithoutSizeTakesTheOwnersFontAndKeepsIt)
{
    QWidget owner;
    QFont ownerFont("Arial");
    ownerFont.setPointSize(12);
    owner.setFont(ownerFont);
    ProbeDialog dlg(500);
    dlg.SetOwner(&owner);
    OnModal<CMyFontDialog>([](CMyFontDialog* d) { d->accept(); });
    dlg.DoModal();
    EXPECT_EQ(dlg.fontAtInit.family(), "Arial");
    EXPECT_EQ(dlg.fontAtInit.pointSize(), 12);

    ownerFont.setPointSize(15);
    owner.setFont(ownerFont);
    OnModal<CMyFontDialog>([](CMyFontDialog* d) { d->accept(); });
    dlg.DoModal();
    EXPECT_EQ(dlg.fontAtInit.pointSize(), 12) << "the owner's font is taken once and kept";
    EXPECT_EQ(dlg.GetFontSize(), 12);
}

TEST(MyFontDialog, OwnerWithPixelSizedFont)
{
    QWidget owner;
    QFont ownerFont("Arial");
    // At 96 dpi this is 16 pixels, and 16 * 72 / 96 = 12. A font set in pixels has a pointSize()
    // of -1, so the size has to be converted.
    ownerFont.setPixelSize(owner.logicalDpiY() / 6); // 12 points
    owner.setFont(ownerFont);
    ProbeDialog dlg(500, &owner);
    EXPECT_EQ(dlg.GetFontSize(), 12);
    EXPECT_EQ(dlg.GetFontName(), "Arial");
}

TEST(MyFontDialog, WithoutSizeOrOwnerTheSizeIs8AndShortFaceGivesTheWindowsFace)
{
    // With no owner and no active window there is no other window to take a font from.
    QApplication::setActiveWindow(nullptr);
    ProbeDialog dlg(500);
    EXPECT_EQ(dlg.GetFontSize(), 8);
    ProbeDialog other(500);
    ASSERT_TRUE(other.SetDialogFont("X", 10));
    EXPECT_EQ(other.GetFontName(), other.font().family().toStdString());
}

TEST(MyFontDialog, ModelessCreateAppliesTheFont)
{
    // Declared before dlg, so destroyed after it: Create makes dlg a child, and a parent deletes
    // the children it still has, which must not happen to an object on the stack.
    QWidget parent;
    ProbeDialog dlg(0);
    dlg.SetDialogFont("Liberation Mono", 14);
    ASSERT_TRUE(dlg.Create(600, &parent));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.GetTemplateId(), 600u);
    EXPECT_EQ(dlg.parentWidget(), &parent);
    EXPECT_EQ(dlg.fontAtInit.family(), "Liberation Mono");
    EXPECT_EQ(dlg.fontAtInit.pointSize(), 14);
    auto* label = new QLabel("x", &dlg);
    EXPECT_EQ(label->font().pointSize(), 14) << "controls take the dialog's font";
}

} // namespace
} // namespace talvoro
