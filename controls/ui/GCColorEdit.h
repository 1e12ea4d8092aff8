#pragma once
// An edit with its own text and background colours and a large or bold font.

#include "controls/ColorRef.h"

#include <QLineEdit>
#include <string>

namespace talvoro {

class CGCColorEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CGCColorEdit(QWidget* parent = nullptr);

    COLORREF SetBackColor(COLORREF color);
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetBackColor() const { return m_crBack; }
    COLORREF GetTextColor() const { return m_crText; }
    bool SetPointFont(int pointSize, const std::string& face);
    void SetFontBold(bool bold = true);

private:
    void ApplyColors();

    COLORREF m_crText;
    COLORREF m_crBack;
};

} // namespace talvoro
