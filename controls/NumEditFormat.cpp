/*
 * Keeps a number field's text in its display form. Edits, pastes and values pass through Accept,
 * which strips the raw text to bare digits, checks their number and formats them again, carrying
 * the caret through both steps. The last accepted text is the shared state: refused input falls
 * back to it, and a text set from outside is compared with it. The sign is kept apart from the
 * digits, so stripping does not lose it. SetOptions does not reformat a text already accepted, so
 * new options show from the next formatting on.
 */
#include "controls/NumEditFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fmt/format.h>

namespace talvoro {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void ShiftLeftAfter(int* pos, int index)
{
    // A position at or before the removed character stays, and one behind it moves along. Null
    // means the caller tracks no position.
    if (pos && *pos > index)
        --*pos;
}

} // namespace

void NumEditFormat::SetOptions(int decimals, char decimalPoint, char thousandsSeparator, int /*unused*/,
                               int maxDigits, bool showSign, bool signInFront, bool notifyEnter)
{
    m_chDecimalPoint = decimalPoint;
    m_chThousands = thousandsSeparator;
    m_nDecimals = decimalPoint != 0 ? std::max(0, decimals) : 0;
    // One digit more than the decimals leaves a figure before the point: with 2 decimals an empty
    // field is padded to 000 and shown as 0,00.
    m_nMinDigits = decimals + 1 > 0 ? decimals + 1 : 0;
    m_nMaxDigits = maxDigits;
    m_bShowSign = showSign;
    m_bSignInFront = signInFront;
    m_bNotifyEnter = notifyEnter;
}

std::string NumEditFormat::StripFormatting(const std::string& text, int* pos1, int* pos2)
{
    std::string s = text;
    // Going backwards keeps the indexes still to be visited valid after an erase.
    for (int i = static_cast<int>(s.size()) - 1; i >= 0; --i) {
        if (!IsDigit(s[static_cast<size_t>(i)])) {
            s.erase(static_cast<size_t>(i), 1);
            ShiftLeftAfter(pos1, i);
            ShiftLeftAfter(pos2, i);
        }
    }
    // Positions follow here as well: "0.012,50" with the caret at 8 becomes "001250" with 6, then
    // "1250" with 4.
    while (!s.empty() && s.front() == '0') {
        s.erase(0, 1);
        ShiftLeftAfter(pos1, 0);
        ShiftLeftAfter(pos2, 0);
    }
    return s;
}

std::string NumEditFormat::FormatDigits(std::string digits, int& caret) const
{
    // The zeros go in before the caret, so it moves right by their number.
    if (static_cast<int>(digits.size()) < m_nMinDigits) {
        int pad = m_nMinDigits - static_cast<int>(digits.size());
        digits.insert(0, static_cast<size_t>(pad), '0');
        caret += pad;
    }
    const int last = static_cast<int>(digits.size()) - 1;
    const int d = m_nDecimals;
    // The caret grows inside the loop, so digit indexes must be compared with its value from
    // before any separators.
    const int origCaret = caret;
    std::string result;
    for (int i = last; i >= 0; --i) {
        // Built from the right, with last - d as the units digit. For "1234567" and 2 decimals
        // that is index 4: the point goes in behind it, and a separator behind index 1, giving
        // 12.345,67. A separator character of 0 switches grouping off.
        if (i < last - d && (last - d - i) % 3 == 0 && i != last && m_chThousands > 0) {
            result.insert(result.begin(), m_chThousands);
            // A caret directly behind digit i ends up to the right of the separator.
            if (i < origCaret)
                ++caret;
        }
        if (i == last - d && d > 0 && m_chDecimalPoint > 0) {
            result.insert(result.begin(), m_chDecimalPoint);
            if (i < origCaret)
                ++caret;
        }
        result.insert(result.begin(), digits[static_cast<size_t>(i)]);
    }
    // Only a sign in front pushes the caret along.
    if (m_bShowSign) {
        if (m_bSignInFront) {
            result.insert(result.begin(), m_chSign);
            ++caret;
        } else {
            result.push_back(m_chSign);
        }
    }
    return result;
}

NumEditFormat::Text NumEditFormat::Accept(const std::string& raw, int caret, const Text& before)
{
    if (raw.empty() && m_strLastAccepted.empty())
        return {};   // a blank field stays blank until something is typed
    std::string digits = StripFormatting(raw, &caret);
    // Leading zeros are already gone and do not count towards the maximum.
    if (static_cast<int>(digits.size()) > m_nMaxDigits)
        return {m_strLastAccepted, before.selStart, before.selEnd};
    std::string shown = FormatDigits(digits, caret);
    m_strLastAccepted = shown;
    caret = std::clamp(caret, 0, static_cast<int>(shown.size()));
    return {shown, caret, caret};
}

NumEditFormat::Text NumEditFormat::Reformat(const Text& edited, const Text& before)
{
    return Accept(edited.text, edited.selStart, before);
}

bool NumEditFormat::SetTextFromOutside(const std::string& text, std::string& shown)
{
    shown.clear();
    // Compared in display form: with "1.234" accepted, "1234" is still treated as a new text.
    if (text == m_strLastAccepted)
        return false;
    std::string digits = StripFormatting(text);
    if (static_cast<int>(digits.size()) > m_nMaxDigits)
        return true;
    int caret = 0;
    shown = FormatDigits(digits, caret);
    m_strLastAccepted = shown;
    return true;
}

std::string NumEditFormat::ValueDigits(double value) const
{
    // Infinities and NaN give no digits, which Holds takes as a refusal.
    if (!std::isfinite(value))
        return {};
    // Rounding happens before digits are counted: 99.999 with 2 decimals becomes "100.00" and so
    // needs five digits.
    std::string digits = fmt::format("{:.{}f}", std::fabs(value), m_nDecimals);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    return digits;
}

bool NumEditFormat::Holds(double value) const
{
    const std::string digits = ValueDigits(value);
    // Stripping first keeps leading zeros out of the count, so 0.05 ("005") needs one digit.
    return !digits.empty() && static_cast<int>(StripFormatting(digits).size()) <= m_nMaxDigits;
}

NumEditFormat::Text NumEditFormat::Blank()
{
    m_strLastAccepted.clear();
    return {};
}

NumEditFormat::Text NumEditFormat::SetValue(double value, const Text& current)
{
    // Tested before the sign is touched, so a refused value leaves the sign and the last accepted
    // text alone.
    if (!Holds(value))
        return current;
    const std::string digits = ValueDigits(value);
    // Must be set before Accept, which puts the sign into the text.
    m_chSign = value < 0 ? '-' : '+';
    Text t = Accept(digits, static_cast<int>(digits.size()), current);
    t.selStart = t.selEnd = static_cast<int>(t.text.size());
    return t;
}

double NumEditFormat::GetValue(const std::string& text) const
{
    const bool negative = !text.empty() && text.front() == '-';
    std::string digits = StripFormatting(text);
    const int d = m_nDecimals;
    if (d > 0) {
        // Zeros in front make up for missing decimals: "5" with 2 decimals becomes "005" and then
        // "0.05".
        if (static_cast<int>(digits.size()) <= d)
            digits.insert(0, static_cast<size_t>(d), '0');
        digits.insert(digits.size() - static_cast<size_t>(d), 1, '.');
    }
    // Empty digits with 2 decimals arrive here as ".00" and become "0.00". Without decimals they
    // become "0".
    if (digits.empty() || digits.front() == '.')
        digits.insert(0, 1, '0');
    double value = 0.0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return negative ? -value : value;
}

std::string NumEditFormat::CopyText(const Text& t)
{
    // The selection may run in either direction or reach past the text, so its ends are ordered
    // and clamped before substr.
    int a = std::clamp(std::min(t.selStart, t.selEnd), 0, static_cast<int>(t.text.size()));
    int b = std::clamp(std::max(t.selStart, t.selEnd), 0, static_cast<int>(t.text.size()));
    if (a == b)
        return {};
    return StripFormatting(t.text.substr(static_cast<size_t>(a), static_cast<size_t>(b - a)));
}

NumEditFormat::Text NumEditFormat::Cut(const Text& t)
{
    // Only removes the selection; the text for the clipboard comes from CopyText.
    return Paste(t, {});
}

NumEditFormat::Text NumEditFormat::Paste(const Text& t, const std::string& clip)
{
    int a = std::clamp(std::min(t.selStart, t.selEnd), 0, static_cast<int>(t.text.size()));
    int b = std::clamp(std::max(t.selStart, t.selEnd), 0, static_cast<int>(t.text.size()));
    std::string raw = t.text.substr(0, static_cast<size_t>(a)) + clip + t.text.substr(static_cast<size_t>(b));
    // The caret starts behind the inserted text and then follows the formatting. Pasting "9x" over
    // the 2 of "1.234" gives "1.9x34" with caret 4, which ends as "1.934" with caret 3.
    return Accept(raw, a + static_cast<int>(clip.size()), t);
}

std::string NumEditFormat::ZeroText() const
{
    int caret = 0;
    // With a minimum of digits, padding supplies the zeros; without one, the single zero has to be
    // passed in.
    return FormatDigits(m_nMinDigits > 0 ? std::string() : std::string("0"), caret);
}

} // namespace talvoro
