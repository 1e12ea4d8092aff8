/*
 * Fills font combo boxes through drawers whose source of family names is overridden. One drawer
 * counts how often the names are fetched, the other supplies a fixed list, so caching and the
 * merging of names can be checked apart from the machine's fonts.
 */
#include "controls/ui/ODrawCombo.h"

#include <QFontDatabase>
#include <gtest/gtest.h>

namespace talvoro {
namespace {

class CountingDrawer : public CFontDrawC {
public:
    // Mutable because the overridden function that counts is const.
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
    // The second box is filled from the list fetched for the first, so both hold the same number
    // of entries.
    EXPECT_EQ(drawer.enumerations, 1);
    EXPECT_GT(a.count(), 0);
    EXPECT_EQ(b.count(), a.count());
    CountingDrawer second; // a new dialog's drawer enumerates anew
    CODrawCombo c;
    second.FillComboBox(&c);
    EXPECT_EQ(second.enumerations, 1);
    EXPECT_GT(drawer.MeasureItem(&a), 0);
}

class FixedFamilies : public CFontDrawC {
protected:
    QStringList EnumerateFamilies() const override
    {
        return {"C059 [urw]", "C059 [Other Foundry]", "DejaVu Sans", "Nimbus Sans [urw]", "Nimbus Sans"};
    }
};

TEST(ODrawCombo, AFamilyOfSeveralFoundriesIsListedOnceByItsPlainName)
{
    FixedFamilies drawer;
    CODrawCombo box;
    drawer.FillComboBox(&box);
    QStringList names;
    for (int i = 0; i < box.count(); i++)
        names.append(box.itemText(i));
    // The foundry in brackets is cut off and equal names are merged: two entries of C059 and two
    // of Nimbus Sans become one each, so five give three.
    EXPECT_EQ(names, (QStringList{"C059", "DejaVu Sans", "Nimbus Sans"}));

    // The same holds for the fonts of this machine.
    CFontDrawC real;
    CODrawCombo all;
    real.FillComboBox(&all);
    QStringList seen;
    for (int i = 0; i < all.count(); i++) {
        EXPECT_FALSE(all.itemText(i).endsWith(']')) << all.itemText(i).toStdString();
        EXPECT_FALSE(seen.contains(all.itemText(i))) << all.itemText(i).toStdString();
        seen.append(all.itemText(i));
    }
}

} // namespace
} // namespace talvoro
