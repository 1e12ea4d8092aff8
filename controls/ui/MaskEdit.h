#pragma once
// The masked edit types over a fixed template (MaskEditTyping decides);
// CTimeEdit is its hour:minute form. Paste, drops, middle-click paste and
// undo are closed: text enters only key by key.

#include "controls/MaskEditTyping.h"

#include <QDateTime>
#include <QLineEdit>

namespace talvoro {

class CMaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CMaskEdit(QWidget* parent = nullptr);

    // How many times the field beeped (a refused character or Backspace).
    int BeepCount() const { return m_nBeeps; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;

    void ShowTyped(const MaskEditTyping::Text& t);
    MaskEditTyping::Text Current() const;

    MaskEditTyping m_typing;

private:
    void Beep();
    int m_nBeeps = 0;
};

class CTimeEdit : public CMaskEdit {
    Q_OBJECT
public:
    explicit CTimeEdit(QWidget* parent = nullptr);

    // A null value empties the field; any other shows its time "%H:%M".
    void SetTime(const QDateTime& time);
    // The field's time on the zero date (30 Dec 1899); invalid when empty or unreadable.
    QDateTime GetTime() const;
};

} // namespace talvoro
