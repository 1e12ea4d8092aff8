/*
 * Types characters into the mask that TimeEditTyping makes and checks the text, the caret and
 * whether the key beeped. The table goes through Type, which starts a fresh mask for each key; the
 * other tests keep one mask so that earlier keys have an effect. The shown text is set before the
 * first key and matches the text being edited.
 */
#include "controls/MaskEditTyping.h"

#include <gtest/gtest.h>

namespace talvoro {
namespace {

struct Typed {
    std::string text;
    int caret;
    bool ok; // false: beeped
};

// Types a single key with the caret as an empty selection. OnChar edits t in place, so text and
// caret are read back from it afterwards.
Typed Type(const std::string& shown, int caret, char ch)
{
    MaskEditTyping m = TimeEditTyping();
    m.SetShownText(shown);
    MaskEditTyping::Text t{shown, caret, caret};
    bool ok = m.OnChar(t, ch);
    return {t.text, t.selStart, ok};
}

TEST(MaskEditTyping, DigitsAreHeldToTheTimeLimits)
{
    struct Case { std::string shown; int caret; char ch; std::string text; int newCaret; bool ok; };
    // A digit that does not fit leaves text and caret alone but still returns true; false is kept
    // for letters and for typing past the end. In the last case 2 over the 1 of 19 would make 29,
    // so the second digit falls back to 0.
    const Case cases[] = {
        {"23:59", 0, '1', "13:59", 1, true},
        {"23:59", 0, '3', "23:59", 0, true},  // refused without beep
        {"23:59", 0, 'a', "23:59", 0, false}, // a letter beeps
        {"20:00", 1, '3', "23:00", 3, true},  // the ':' is typed by the field
        {"20:00", 1, '4', "20:00", 1, true},
        {"10:00", 1, '9', "19:00", 3, true},
        {"12:50", 3, '0', "12:00", 4, true},
        {"12:50", 3, '6', "12:50", 3, true},
        {"12:50", 4, '9', "12:59", 5, true},
        {"12:50", 2, '4', "12:40", 4, true},  // at the ':' the digit goes to the minutes
        {"12:50", 5, '1', "12:50", 5, false}, // past the end
        {"19:00", 0, '2', "20:00", 1, true},  // never an hour above 23
    };
    for (const Case& c : cases) {
        Typed r = Type(c.shown, c.caret, c.ch);
        EXPECT_EQ(r.text, c.text) << c.shown << " @" << c.caret << " " << c.ch;
        EXPECT_EQ(r.caret, c.newCaret) << c.shown << " @" << c.caret << " " << c.ch;
        EXPECT_EQ(r.ok, c.ok) << c.shown << " @" << c.caret << " " << c.ch;
    }
}

TEST(MaskEditTyping, SecondHourDigitChecksTheTypedFirstOne)
{
    MaskEditTyping m = TimeEditTyping();
    m.SetShownText("13:00");
    MaskEditTyping::Text t{"13:00", 0, 0};
    m.OnChar(t, '2');
    // The refused 5 leaves the caret at 1, so the 1 typed next replaces the 3 and the caret then
    // steps over the colon to 3.
    m.OnChar(t, '5'); // 25 is refused
    EXPECT_EQ(t.text, "23:00");
    m.OnChar(t, '1');
    EXPECT_EQ(t.text, "21:00");
    EXPECT_EQ(t.selStart, 3);
}

TEST(MaskEditTyping, BackspaceRestoresTheShownCharacter)
{
    MaskEditTyping m = TimeEditTyping();
    m.SetShownText("12:34");
    MaskEditTyping::Text t{"12:34", 0, 0};
    EXPECT_FALSE(m.OnBackspace(t)); // at the start: beep
    for (char c : std::string("0815"))
        m.OnChar(t, c);
    EXPECT_EQ(t.text, "08:15");
    // The shown text "12:34" has a 4 in the last place, and that 4 comes back in place of the
    // typed 5.
    EXPECT_TRUE(m.OnBackspace(t));
    EXPECT_EQ(t.text, "08:14");
    EXPECT_EQ(t.selStart, 4);
    MaskEditTyping::Text sel{"08:14", 1, 3};
    EXPECT_FALSE(m.OnBackspace(sel)); // a selection beeps
    EXPECT_TRUE(m.SwallowsDeleteAndInsert());
}

TEST(MaskEditTyping, EmptyFieldTypesOverTheTemplate)
{
    MaskEditTyping m = TimeEditTyping();
    m.SetShownText("");
    MaskEditTyping::Text t{"", 0, 0};
    // Only four digits are typed; the colon comes from the template.
    for (char c : std::string("0930"))
        EXPECT_TRUE(m.OnChar(t, c));
    EXPECT_EQ(t.text, "09:30");
}

} // namespace
} // namespace talvoro
