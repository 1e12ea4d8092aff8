#pragma once
// The rules of the numeric edit: which digits a field holds, how they are
// grouped, where the caret goes, and how the text converts to and from a
// number. The widget (controls/ui/NumEdit.h) only shows what this decides.

#include "controls/EditText.h"

#include <string>

namespace talvoro {

// Notification code of a numeric edit when Enter is released.
constexpr int NUMEDIT_ENTER = 13;

class NumEditFormat {
public:
    using Text = EditText;

    void SetOptions(int decimals, char decimalPoint, char thousandsSeparator, int unused,
                    int maxDigits, bool showSign, bool signInFront, bool notifyEnter);

    // Removes every character that is not a digit, then the leading zeros;
    // the given positions move with the characters they follow.
    static std::string StripFormatting(const std::string& text, int* pos1 = nullptr, int* pos2 = nullptr);
    // Pads, groups, adds decimal point and sign; the caret moves with them.
    std::string FormatDigits(std::string digits, int& caret) const;

    // After the user changed `edited` (a typed digit, backspace, sign, Delete)
    // or on focus: the formatted text and caret, or the last accepted text
    // with `before`'s selection when the digits are too many.
    Text Reformat(const Text& edited, const Text& before);
    // A text set by the program. False when it equals the last accepted text
    // (nothing to do); otherwise true, with `shown` set to the new text, or
    // left empty when the text has too many digits (the old text stays).
    bool SetTextFromOutside(const std::string& text, std::string& shown);
    // The value as the field shows it (the previous text when it cannot hold it).
    Text SetValue(double value, const Text& current);
    // Whether the field can show the value (its digits within the maximum).
    bool Holds(double value) const;
    // An empty field, for a value it cannot hold; it stays empty, focus
    // included, until a digit is typed.
    Text Blank();
    double GetValue(const std::string& text) const;

    // What Copy puts on the clipboard: the stripped selection (empty: nothing).
    static std::string CopyText(const Text& t);
    // Cut and paste: the new text, or the last accepted text with the old
    // selection when the result has too many digits.
    Text Cut(const Text& t);
    Text Paste(const Text& t, const std::string& clip);

    // The formatted zero that a fresh field shows.
    std::string ZeroText() const;

    char m_chDecimalPoint = ',';
    char m_chThousands = '.';
    int m_nMinDigits = 1;
    int m_nMaxDigits = 11;
    int m_nDecimals = 0;
    bool m_bShowSign = false;
    bool m_bSignInFront = false;
    bool m_bNotifyEnter = false;
    char m_chSign = '+';
    std::string m_strLastAccepted;

private:
    Text Accept(const std::string& raw, int caret, const Text& before);
    // The value's digits with D decimals, without point or sign; empty when not finite.
    std::string ValueDigits(double value) const;
};

} // namespace talvoro
