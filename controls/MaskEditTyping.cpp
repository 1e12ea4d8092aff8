/*
 * Handles typing into a field with a fixed mask, where characters overwrite in place instead of
 * being inserted. OnChar has CheckChar judge the character, lets Overtype write it and then adds a
 * template literal that follows. m_strCurrent follows the typed text position by position, and
 * m_strRestore holds what a backspace puts back, so SetShownText has to be given a newly loaded
 * text before typing goes on.
 */
#include "controls/MaskEditTyping.h"

#include <algorithm>

namespace talvoro {

namespace {

// Without the cast, bytes from 0x80 up would be negative where char is signed and would count as
// control characters.
bool IsPrintable(char ch) { return static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7F; }
bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }
// Gives '\0' outside the string, so callers can look ahead without checking the length.
char At(const std::string& s, int i) { return i >= 0 && i < static_cast<int>(s.size()) ? s[static_cast<size_t>(i)] : '\0'; }

} // namespace

MaskEditTyping TimeEditTyping()
{
    MaskEditTyping m;
    m.m_bMaskOn = true;
    // Mask and template match by position: '0' takes a digit, and a template character other than
    // '_' is a literal.
    m.m_strMask = "00:00";
    m.m_strTemplate = "__:__";
    return m;
}

void MaskEditTyping::SetShownText(const std::string& text)
{
    m_strCurrent = text;
    m_strRestore = text;
}

void MaskEditTyping::PadToTemplate(Text& t)
{
    // A field emptied by a zero time types over the template.
    if (t.text.size() < m_strTemplate.size())
        t.text += m_strTemplate.substr(t.text.size());
    if (m_strCurrent.size() < t.text.size())
        m_strCurrent += t.text.substr(m_strCurrent.size());
}

bool MaskEditTyping::DigitWithinLimit(int pos, char ch) const
{
    // With an hour limit of "23", a first digit of 3 is refused; a second digit of 4 is refused
    // after 2 but allowed after 1.
    const std::string& limit = pos <= 1 ? m_strHourLimit : m_strMinuteLimit;
    if (pos == 0 || pos == 3)
        return ch <= At(limit, 0);
    if (pos == 1 || pos == 4)
        return At(m_strCurrent, pos - 1) != At(limit, 0) || ch <= At(limit, 1);
    return true;
}

MaskEditTyping::Check MaskEditTyping::CheckChar(Text& t, char ch)
{
    if (!m_bMaskOn || !IsPrintable(ch))
        return Check::Allowed;
    // A selection is dropped, not replaced, because the text must keep its length.
    t.selEnd = t.selStart;
    int pos = t.selStart;
    if (pos >= static_cast<int>(m_strMask.size()))
        return Check::RefusedBeep;
    // With the caret on a literal, the literal is written and the character is judged for the
    // place after it: a digit typed at the colon goes to position 3.
    if (At(m_strTemplate, pos) != '_') {
        TypeOwn(t, At(m_strTemplate, pos));
        pos = t.selStart;
        if (pos >= static_cast<int>(m_strMask.size()))
            return Check::RefusedBeep;
    }
    if (At(m_strMask, pos) != '0')
        return Check::RefusedBeep;
    if (!IsDigit(ch))
        return Check::RefusedBeep;
    return DigitWithinLimit(pos, ch) ? Check::Allowed : Check::Refused;
}

void MaskEditTyping::Overtype(Text& t, char ch)
{
    PadToTemplate(t);
    const int pos = std::clamp(t.selStart, 0, static_cast<int>(t.text.size()));
    const size_t p = static_cast<size_t>(pos);
    if (p < t.text.size())
        t.text[p] = ch;
    else
        t.text.push_back(ch);
    if (p < m_strCurrent.size())
        m_strCurrent[p] = ch;
    else
        m_strCurrent.push_back(ch);
    // A first time digit at its limit keeps the time valid: a second digit
    // above the limit (19 -> 29) falls back to 0.
    if ((pos == 0 || pos == 3) && At(m_strMask, pos) == '0' && At(m_strMask, pos + 1) == '0') {
        const std::string& limit = pos == 0 ? m_strHourLimit : m_strMinuteLimit;
        // An unfilled '_' also compares above the limit digit, so the digit test is what leaves it
        // alone.
        if (ch == At(limit, 0) && At(t.text, pos + 1) > At(limit, 1) && IsDigit(At(t.text, pos + 1))) {
            t.text[p + 1] = '0';
            m_strCurrent[p + 1] = '0';
        }
    }
    t.selStart = t.selEnd = pos + 1;
}

// Skips CheckChar, which would refuse a literal such as ':' since the mask wants digits.
void MaskEditTyping::TypeOwn(Text& t, char ch)
{
    t.selEnd = t.selStart;
    if (m_bMaskOn && IsPrintable(ch))
        Overtype(t, ch);
}

bool MaskEditTyping::OnChar(Text& t, char ch)
{
    if (ch == '\b')
        return OnBackspace(t);
    Check c = CheckChar(t, ch);
    // A digit over its limit is dropped but still returns true; only RefusedBeep returns false.
    if (c != Check::Allowed)
        return c != Check::RefusedBeep;
    if (!m_bMaskOn || !IsPrintable(ch)) {
        // Without the mask the field is a plain edit.
        if (IsPrintable(ch)) {
            int a = std::min(t.selStart, t.selEnd), b = std::max(t.selStart, t.selEnd);
            t.text.replace(static_cast<size_t>(a), static_cast<size_t>(b - a), 1, ch);
            t.selStart = t.selEnd = a + 1;
        }
        return true;
    }
    Overtype(t, ch);
    if (!m_strTemplate.empty()) {
        // After the second hour digit the caret is at 2, so the colon is written and the caret
        // goes on to 3.
        char next = At(m_strTemplate, t.selStart);
        if (next != '\0' && next != '_')
            TypeOwn(t, next);
    }
    return true;
}

bool MaskEditTyping::OnBackspace(Text& t)
{
    if (!m_bMaskOn) {
        int a = std::min(t.selStart, t.selEnd), b = std::max(t.selStart, t.selEnd);
        if (a != b)
            t.text.erase(static_cast<size_t>(a), static_cast<size_t>(b - a));
        else if (a > 0)
            t.text.erase(static_cast<size_t>(--a), 1);
        t.selStart = t.selEnd = a;
        return true;
    }
    const int caret = t.selStart;
    // With the mask on, backspace works on a single place: a selection, or a caret at the start or
    // past m_strCurrent, is refused.
    if (t.selStart != t.selEnd || caret <= 0 || static_cast<int>(m_strCurrent.size()) < caret)
        return false;
    const int pos = caret - 1;
    // The place gets back its loaded character instead of a blank: "12:30" typed over to "12:45"
    // becomes "12:40", with the caret at 4. Without a character to restore, only the caret moves.
    if (!m_strRestore.empty() && pos < static_cast<int>(m_strRestore.size())
        && pos < static_cast<int>(t.text.size())) {
        t.text[static_cast<size_t>(pos)] = m_strRestore[static_cast<size_t>(pos)];
        m_strCurrent[static_cast<size_t>(pos)] = m_strRestore[static_cast<size_t>(pos)];
    }
    t.selStart = t.selEnd = pos;
    return true;
}

} // namespace talvoro
