#pragma once
// Overtype rules of the masked edit: a mask says what each position takes, a
// template gives the literals the field types itself, and the time positions
// are held to an hour and a minute limit. The widget (controls/ui/MaskEdit.h)
// feeds keys in and shows the resulting text and caret.

#include "controls/EditText.h"

#include <string>

namespace talvoro {

class MaskEditTyping {
public:
    using Text = EditText;

    // A typed character. Returns false when it was refused with a beep.
    bool OnChar(Text& t, char ch);
    // Backspace. Returns false when it beeps.
    bool OnBackspace(Text& t);
    // Delete and Insert do nothing while the mask is on.
    bool SwallowsDeleteAndInsert() const { return m_bMaskOn; }

    // The shown text becomes both the current and the restore text.
    void SetShownText(const std::string& text);

    bool m_bMaskOn = false;
    std::string m_strMask;
    std::string m_strTemplate;
    std::string m_strCurrent;
    std::string m_strRestore;
    std::string m_strHourLimit = "23";
    std::string m_strMinuteLimit = "59";

private:
    enum class Check { Allowed, Refused, RefusedBeep };
    Check CheckChar(Text& t, char ch);
    void Overtype(Text& t, char ch);
    void TypeOwn(Text& t, char ch);
    bool DigitWithinLimit(int pos, char ch) const;
    void PadToTemplate(Text& t);
};

// The time edit's field: "00:00" over "__:__".
MaskEditTyping TimeEditTyping();

} // namespace talvoro
