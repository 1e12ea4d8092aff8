/*
 * Checks how NumEditFormat turns plain digits into grouped text and back, and what it makes of
 * typing, pasting and values set by the program. Digits, not characters, are the common ground:
 * formatting is stripped, the digit count is checked against a maximum, and the text is built anew
 * with the caret behind the same digit. A format also remembers its last accepted text and its
 * sign, so the order of calls on one object matters in several tests.
 */
#include "controls/NumEditFormat.h"

#include <gtest/gtest.h>

namespace talvoro {
namespace {

// Whole numbers of up to nine digits, grouped by points, without a sign.
NumEditFormat Frequency()
{
    NumEditFormat f;
    f.SetOptions(0, ',', '.', 0, 9, false, false, false);
    return f;
}

// The last digit is the decimal, so "885" reads 88,5; it counts towards the nine digits as well.
NumEditFormat OneDecimal()
{
    NumEditFormat f;
    f.SetOptions(1, ',', '.', 0, 9, false, false, false);
    return f;
}

TEST(NumEditFormat, FormatsDigitsWithGroupsDecimalsAndPadding)
{
    struct Case { NumEditFormat fmt; std::string digits; std::string shown; };
    NumEditFormat signFront = Frequency();
    // The sign fields are set directly because FormatDigits takes bare digits and has no value to
    // draw a sign from. signBack leaves m_chSign at its default, which shows as a plus.
    signFront.m_bShowSign = signFront.m_bSignInFront = true;
    signFront.m_chSign = '-';
    NumEditFormat signBack = Frequency();
    signBack.m_bShowSign = true;
    // Short input is filled up with zeros to the minimum digit count: with one decimal "5" becomes
    // "0,5" and an empty string "0,0".
    const Case cases[] = {
        {Frequency(), "14250000", "14.250.000"},
        {Frequency(), "144", "144"},
        {Frequency(), "1000", "1.000"},
        {Frequency(), "", "0"},
        {OneDecimal(), "885", "88,5"},
        {OneDecimal(), "5", "0,5"},
        {OneDecimal(), "", "0,0"},
        {OneDecimal(), "12345", "1.234,5"},
        {signFront, "1500", "-1.500"},
        {signBack, "1500", "1.500+"},
    };
    for (const Case& c : cases) {
        // FormatDigits moves the caret it is given, so it needs a variable even where the result
        // is not looked at.
        int caret = 0;
        EXPECT_EQ(c.fmt.FormatDigits(c.digits, caret), c.shown) << c.digits;
    }
}

TEST(NumEditFormat, CaretFollowsItsDigitThroughStripAndFormat)
{
    NumEditFormat f = Frequency();
    // "14.250.000" with the caret after "14.2": after the third digit.
    int caret = 4;
    std::string digits = NumEditFormat::StripFormatting("14.250.000", &caret);
    EXPECT_EQ(digits, "14250000");
    EXPECT_EQ(caret, 3);
    EXPECT_EQ(f.FormatDigits(digits, caret), "14.250.000");
    EXPECT_EQ(caret, 4);
    // Leading zeros go, and so does the caret with them.
    int c2 = 3;
    // The caret stands after "0,0", which holds nothing but leading zeros, so no digit is left
    // before it.
    EXPECT_EQ(NumEditFormat::StripFormatting("0,05", &c2), "5");
    EXPECT_EQ(c2, 0);
    EXPECT_EQ(NumEditFormat::StripFormatting("000"), "");
}

TEST(NumEditFormat, OptionsSetDigitLimits)
{
    NumEditFormat def;
    EXPECT_EQ(def.m_nMaxDigits, 11);
    EXPECT_EQ(def.ZeroText(), "0");
    NumEditFormat f = OneDecimal();
    // One decimal plus one digit in front of the comma.
    EXPECT_EQ(f.m_nMinDigits, 2);
    EXPECT_EQ(f.ZeroText(), "0,0");
    NumEditFormat noPoint;
    // Without a decimal character the decimals drop to 0, yet the minimum still follows the two
    // asked for: 2 + 1 = 3.
    noPoint.SetOptions(2, 0, '.', 0, 9, false, false, false);
    EXPECT_EQ(noPoint.m_nDecimals, 0);
    EXPECT_EQ(noPoint.m_nMinDigits, 3);
}

TEST(NumEditFormat, ReformatRefusesTheDigitBeyondTheMaximum)
{
    NumEditFormat f = Frequency();
    std::string shown;
    // Nine digits are exactly the maximum, so this is accepted and the next digit is the first one
    // too many.
    ASSERT_TRUE(f.SetTextFromOutside("123456789", shown));
    EXPECT_EQ(shown, "123.456.789");
    NumEditFormat::Text before{shown, 11, 11};
    NumEditFormat::Text edited{shown + "1", 12, 12};
    NumEditFormat::Text r = f.Reformat(edited, before);
    EXPECT_EQ(r.text, "123.456.789");
    EXPECT_EQ(r.selStart, 11);

    // Five digits group as "12.345"; the caret was behind the fifth digit and stays there, at
    // position 6.
    NumEditFormat::Text typed = f.Reformat({"1.2345", 6, 6}, {"1.234", 5, 5});
    EXPECT_EQ(typed.text, "12.345");
    EXPECT_EQ(typed.selStart, 6);
    EXPECT_EQ(f.m_strLastAccepted, "12.345");
}

TEST(NumEditFormat, TextFromOutside)
{
    NumEditFormat f = Frequency();
    std::string shown;
    EXPECT_TRUE(f.SetTextFromOutside("7100000", shown));
    EXPECT_EQ(shown, "7.100.000");
    EXPECT_FALSE(f.SetTextFromOutside("7.100.000", shown)); // same as shown: nothing to do
    // The return value alone does not tell success: a text that is too long also gives true, with
    // shown empty.
    EXPECT_TRUE(f.SetTextFromOutside("1234567890", shown));
    EXPECT_EQ(shown, "");                                    // too long: the old text stays
    EXPECT_EQ(f.m_strLastAccepted, "7.100.000");
    EXPECT_TRUE(f.SetTextFromOutside("7 MHz", shown));       // letters never reach the digits
    EXPECT_EQ(shown, "7");
}

TEST(NumEditFormat, SetValueAndGetValueRoundTrip)
{
    struct Case { NumEditFormat fmt; double value; std::string shown; double back; };
    NumEditFormat signFront = Frequency();
    signFront.SetOptions(0, ',', '.', 0, 9, true, true, false);
    NumEditFormat signBack = Frequency();
    signBack.SetOptions(0, ',', '.', 0, 9, true, false, false);
    NumEditFormat manual;
    // The point serves both as decimal and as group character here; three decimals make 14.25 read
    // "14.250", which must come back as 14.25 and not as 14250.
    manual.SetOptions(3, '.', '.', 0, 9, false, false, false);
    const Case cases[] = {
        {Frequency(), 14250000, "14.250.000", 14250000},
        {Frequency(), 0, "0", 0},
        {OneDecimal(), 0, "0,0", 0},
        {OneDecimal(), 88.5, "88,5", 88.5},
        {OneDecimal(), 1234.56, "1.234,6", 1234.6},
        {signFront, -1500, "-1.500", -1500},
        {signFront, 1500, "+1.500", 1500},
        {signBack, -1500, "1.500-", 1500}, // a sign after the number is not read
        {manual, 14.25, "14.250", 14.25},
    };
    // Each case is a copy, so whatever SetValue changes in the format stays out of the const
    // table.
    for (Case c : cases) {
        NumEditFormat::Text t = c.fmt.SetValue(c.value, {"", 0, 0});
        EXPECT_EQ(t.text, c.shown) << c.value;
        EXPECT_DOUBLE_EQ(c.fmt.GetValue(t.text), c.back) << c.value;
    }
    NumEditFormat f = Frequency();
    EXPECT_DOUBLE_EQ(f.GetValue(""), 0.0);
    EXPECT_DOUBLE_EQ(OneDecimal().GetValue(""), 0.0);
}

TEST(NumEditFormat, SetValueThatDoesNotFitKeepsTextAndSign)
{
    NumEditFormat f;
    f.SetOptions(0, ',', '.', 0, 9, true, true, false);
    NumEditFormat::Text cur = f.SetValue(5, {"", 0, 0});
    // 1e12 has thirteen digits. The refusal must come before the sign is taken over, or the old 5
    // would turn into -5.
    NumEditFormat::Text t = f.SetValue(-1e12, cur);
    EXPECT_EQ(t.text, "+5");
    EXPECT_EQ(f.m_chSign, '+');
    EXPECT_EQ(f.SetValue(std::numeric_limits<double>::quiet_NaN(), cur).text, "+5");
}

TEST(NumEditFormat, ABlankFieldForAValueItCannotHoldStaysBlankUntilTyped)
{
    NumEditFormat f = Frequency();
    EXPECT_TRUE(f.Holds(999999999));
    EXPECT_FALSE(f.Holds(1296000000));
    EXPECT_FALSE(f.Holds(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(OneDecimal().Holds(100000000));   // ten digits with the decimal
    // An accepted value comes first, so the empty texts below are due to Blank and not to a format
    // that never held anything.
    f.SetValue(145600000, {"", 0, 0});
    EXPECT_EQ(f.Blank().text, "");
    EXPECT_EQ(f.Reformat({"", 0, 0}, {"", 0, 0}).text, "");              // focus: still blank
    EXPECT_EQ(f.Reformat({"1234567890", 10, 10}, {"", 0, 0}).text, "");  // refused: blank again
    EXPECT_EQ(f.Reformat({"7", 1, 1}, {"", 0, 0}).text, "7");
    EXPECT_EQ(f.Reformat({"", 0, 0}, {"7", 1, 1}).text, "0");            // digits deleted: zero as ever
}

TEST(NumEditFormat, ClipboardTransforms)
{
    NumEditFormat f = Frequency();
    // The selection is copied without its group points, ready to be pasted as a plain number.
    EXPECT_EQ(NumEditFormat::CopyText({"14.250.000", 0, 10}), "14250000");
    EXPECT_EQ(NumEditFormat::CopyText({"14.250.000", 3, 3}), "");

    std::string shown;
    f.SetTextFromOutside("14250000", shown);
    NumEditFormat::Text cut = f.Cut({"14.250.000", 0, 3});
    EXPECT_EQ(cut.text, "250.000");

    f.SetTextFromOutside("100", shown);
    // Of "2 kHz" only the 2 is a digit; behind 100 it makes 1002, shown as "1.002" with the caret
    // at the end.
    NumEditFormat::Text pasted = f.Paste({"100", 3, 3}, "2 kHz");
    EXPECT_EQ(pasted.text, "1.002");
    EXPECT_EQ(pasted.selStart, 5);
    // Nine digits in place of the selected point would make thirteen, so the paste is refused and
    // even the selection is kept.
    NumEditFormat::Text tooLong = f.Paste({"1.002", 1, 2}, "123456789");
    EXPECT_EQ(tooLong.text, "1.002");
    EXPECT_EQ(tooLong.selStart, 1);
    EXPECT_EQ(tooLong.selEnd, 2);
}

} // namespace
} // namespace talvoro
