#pragma once
// The numeric field: digits only, grouped while typed, a fixed number of
// decimals, a digit limit, and conversion to and from a double. Every path
// by which text enters (keys, the clipboard, SetWindowText) goes through the
// rules of NumEditFormat; drops, middle-click paste and undo are closed.
//
// Mouse notifications: with EnableRightButtonNotify, mouseNotify(id, 0x204 or
// 0x205) in place of the edit's own right-button handling; with notify Enter,
// mouseNotify(id, NUMEDIT_ENTER) when Enter is released. id is ControlId().

#include "controls/NumEditFormat.h"
#include "controls/ui/GCColorEdit.h"

namespace talvoro {

class CNumEdit : public CGCColorEdit {
    Q_OBJECT
public:
    explicit CNumEdit(QWidget* parent = nullptr);

    void SetOptions(int decimals, char decimalPoint, char thousandsSeparator, int unused, int maxDigits,
                    bool showSign, bool signInFront, bool notifyEnter);
    void SetValue(double value);
    // Shows the value; a value with more digits than the field holds empties
    // it (where SetValue keeps the old text), and the result is false.
    bool SetValueOrBlank(double value);
    double GetValue() const;
    void EnableRightButtonNotify() { m_bNotifyRightButton = true; }
    // The program's way to set the text: accepted when within the digit limit
    // (formatted), else the old text stays. False when it equals the shown text.
    bool SetWindowText(const QString& text);

    // The clipboard operations of the field.
    void Copy();
    void Cut();
    void Paste();

    const NumEditFormat& Format() const { return m_fmt; }

signals:
    void mouseNotify(int controlId, int message);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;

private:
    NumEditFormat::Text Current() const;
    void Show(const NumEditFormat::Text& t);
    void ReformatAfter(const NumEditFormat::Text& before);

    NumEditFormat m_fmt;
    bool m_bNotifyRightButton = false;
};

} // namespace talvoro
