#include "controls/ui/ODrawCombo.h"

#include <QFontDatabase>
#include <gtest/gtest.h>

namespace talvoro {
namespace {

class CountingDrawer : public CFontDrawC {
public:
    mutable int enumerations = 0;

protected:
    QStringList EnumerateFamilies() const override
    {
        ++enumerations;
        return CFontDrawC::EnumerateFamilies();
    }
};

TEST(ODrawCombo, FontsAreEnumeratedOncePerDrawer)
{
    CountingDrawer drawer;
    CODrawCombo a, b;
    a.SetDrawer(&drawer);
    b.SetDrawer(&drawer);
    drawer.FillComboBox(&a);
    drawer.FillComboBox(&b);
    EXPECT_EQ(drawer.enumerations, 1);
    EXPECT_EQ(a.count(), QFontDatabase::families().size());
    EXPECT_EQ(b.count(), a.count());
    CountingDrawer second; // a new dialog's drawer enumerates anew
    CODrawCombo c;
    second.FillComboBox(&c);
    EXPECT_EQ(second.enumerations, 1);
    EXPECT_GT(drawer.MeasureItem(&a), 0);
}

} // namespace
} // namespace talvoro
