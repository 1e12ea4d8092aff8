/*
 * Keeps a line edit's text and background colours as COLORREFs and writes both into its palette
 * whenever one changes.
 */
#include "controls/ui/GCColorEdit.h"

#include "controls/ui/ControlId.h"
#include "platform/qt/TextCodec.h"

namespace talvoro {

CGCColorEdit::CGCColorEdit(QWidget* parent)
    : QLineEdit(parent),
      m_crText(ToColorRef(palette().color(QPalette::Text))),
      m_crBack(ToColorRef(palette().color(QPalette::Base)))
{
}

void CGCColorEdit::ApplyColors()
{
    // Starting from the present palette leaves its other roles, such as the selection colours, as
    // they are.
    QPalette pal = palette();
    pal.setColor(QPalette::Base, ToQColor(m_crBack));
    pal.setColor(QPalette::Text, ToQColor(m_crText));
    setPalette(pal);
    update();
}

// Returns the previous colour, so a caller can put it back later.
COLORREF CGCColorEdit::SetBackColor(COLORREF color)
{
    COLORREF old = m_crBack;
    m_crBack = color;
    ApplyColors();
    return old;
}

COLORREF CGCColorEdit::SetTextColor(COLORREF color)
{
    COLORREF old = m_crText;
    m_crText = color;
    ApplyColors();
    return old;
}

bool CGCColorEdit::SetPointFont(int pointSize, const std::string& face)
{
    // A size of zero or less is refused before the font is touched.
    if (pointSize <= 0)
        return false;
    QFont f(DecodeText(face));
    f.setPointSize(pointSize);
    setFont(f);
    return true;
}

void CGCColorEdit::SetFontBold(bool /*bold*/)
{
    QFont f = font();
    f.setWeight(QFont::Black);
    setFont(f);
}

} // namespace talvoro
