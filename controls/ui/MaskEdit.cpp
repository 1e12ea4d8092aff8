/*
 * Routes typing through m_typing, which edits a copy of the field's text and caret that is then
 * shown again. Current and ShowTyped form the two ends of that path, and a refused key beeps. The
 * other handlers keep input from reaching QLineEdit by a different way. CTimeEdit swaps in its own
 * typing rules and converts between the text and a time.
 */
#include "controls/ui/MaskEdit.h"

#include "controls/ui/EditTextFilter.h"
#include "platform/qt/TextCodec.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>

namespace talvoro {

CMaskEdit::CMaskEdit(QWidget* parent) : QLineEdit(parent)
{
    EditTextFilter::CloseOtherInput(*this);
}

MaskEditTyping::Text CMaskEdit::Current() const
{
    return EditTextFilter::Read(*this);
}

void CMaskEdit::ShowTyped(const MaskEditTyping::Text& t)
{
    EditTextFilter::Show(*this, t);
}

void CMaskEdit::Beep()
{
    ++m_nBeeps;
    QApplication::beep();
}

void CMaskEdit::keyPressEvent(QKeyEvent* e)
{
    const int key = e->key();
    if (key == Qt::Key_Delete || key == Qt::Key_Insert) {
        // Swallowed without a beep when the typing rules claim these keys; otherwise QLineEdit
        // handles them unmasked.
        if (m_typing.SwallowsDeleteAndInsert())
            return e->accept();
        return QLineEdit::keyPressEvent(e);
    }
    if (key == Qt::Key_Backspace) {
        MaskEditTyping::Text t = Current();
        if (!m_typing.OnBackspace(t))
            Beep();
        ShowTyped(t);
        return e->accept();
    }
    const QString s = e->text();
    if (s.isEmpty() || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape
        || key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return QLineEdit::keyPressEvent(e); // caret movement and dialog keys
    e->accept();
    const QChar ch = s.at(0);
    // Dropped silently, unlike a character that OnChar refuses. Ctrl+V usually arrives as 0x16 and
    // falls below 0x20, and a character outside the basic plane has size 2.
    if (s.size() != 1 || ch.unicode() >= 0x7F || ch.unicode() < 0x20)
        return; // control characters (paste, undo, ...) and non-ASCII do nothing
    MaskEditTyping::Text t = Current();
    if (!m_typing.OnChar(t, static_cast<char>(ch.unicode())))
        Beep();
    ShowTyped(t);
}

void CMaskEdit::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::MiddleButton)
        QLineEdit::mousePressEvent(e);
}

void CMaskEdit::mouseReleaseEvent(QMouseEvent* e)
{
    // QLineEdit pastes the mouse selection on the middle button's release, so stopping the press
    // alone would not be enough.
    if (e->button() != Qt::MiddleButton)
        QLineEdit::mouseReleaseEvent(e);
}

void CMaskEdit::contextMenuEvent(QContextMenuEvent* e)
{
    e->accept(); // no menu: its paste and undo would bypass the mask
}

void CMaskEdit::inputMethodEvent(QInputMethodEvent* e)
{
    e->accept();
}

CTimeEdit::CTimeEdit(QWidget* parent) : CMaskEdit(parent)
{
    m_typing = TimeEditTyping();
}

void CTimeEdit::SetTime(const QDateTime& time)
{
    const QString s = time.isNull() ? QString() : time.time().toString(QStringLiteral("HH:mm"));
    // The typing rules and the field must receive the same text; a null time passes an empty one
    // to both.
    m_typing.SetShownText(EncodeText(s));
    setText(s);
}

QDateTime CTimeEdit::GetTime() const
{
    const QTime t = QTime::fromString(text(), QStringLiteral("HH:mm"));
    if (!t.isValid())
        return {};
    return QDateTime(QDate(1899, 12, 30), t);
}

} // namespace talvoro
