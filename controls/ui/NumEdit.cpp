/*
 * Keeps a line edit's text in the number format held by m_fmt. Typing lets QLineEdit make the edit
 * first and then has m_fmt reformat the result against a snapshot taken before it, while values,
 * cut and paste are computed by m_fmt and shown directly. Current and Show carry the text between
 * the widget and the format. With right-button notification on, the owner gets that button's
 * events and the field's own menu stays closed.
 */
#include "controls/ui/NumEdit.h"

#include "controls/ui/ControlId.h"
#include "controls/ui/EditTextFilter.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

namespace talvoro {

CNumEdit::CNumEdit(QWidget* parent) : CGCColorEdit(parent)
{
    EditTextFilter::CloseOtherInput(*this);
    // The zero text becomes the last accepted text before it is shown, so the format and the field
    // start out equal.
    m_fmt.m_strLastAccepted = m_fmt.ZeroText();
    QLineEdit::setText(QString::fromLatin1(m_fmt.m_strLastAccepted.c_str()));
}

void CNumEdit::SetOptions(int decimals, char decimalPoint, char thousandsSeparator, int unused, int maxDigits,
                          bool showSign, bool signInFront, bool notifyEnter)
{
    // The text on screen is left alone here; the focus-in handler is one place that later
    // reformats it.
    m_fmt.SetOptions(decimals, decimalPoint, thousandsSeparator, unused, maxDigits, showSign, signInFront,
                     notifyEnter);
}

NumEditFormat::Text CNumEdit::Current() const
{
    return EditTextFilter::Read(*this);
}

void CNumEdit::Show(const NumEditFormat::Text& t)
{
    EditTextFilter::Show(*this, t);
}

void CNumEdit::ReformatAfter(const NumEditFormat::Text& before)
{
    Show(m_fmt.Reformat(Current(), before));
}

void CNumEdit::SetValue(double value)
{
    Show(m_fmt.SetValue(value, Current()));
}

bool CNumEdit::SetValueOrBlank(double value)
{
    // A value the format cannot hold shows the blank text instead, and the false result tells the
    // caller so.
    if (m_fmt.Holds(value)) {
        SetValue(value);
        return true;
    }
    Show(m_fmt.Blank());
    return false;
}

double CNumEdit::GetValue() const
{
    return m_fmt.GetValue(text().toLatin1().toStdString());
}

bool CNumEdit::SetWindowText(const QString& newText)
{
    std::string shown;
    // A refused text leaves the field as it was and returns false. An accepted one may come back
    // empty, which also leaves the field alone but returns true.
    if (!m_fmt.SetTextFromOutside(newText.toLatin1().toStdString(), shown))
        return false;
    if (!shown.empty())
        Show({shown, static_cast<int>(shown.size()), static_cast<int>(shown.size())});
    return true;
}

void CNumEdit::Copy()
{
    const std::string clip = NumEditFormat::CopyText(Current());
    // A copy that yields nothing clears the clipboard instead of leaving the earlier content
    // there.
    if (clip.empty())
        QApplication::clipboard()->clear();
    else
        QApplication::clipboard()->setText(QString::fromLatin1(clip.c_str()));
}

void CNumEdit::Cut()
{
    // Checked before Copy, which could otherwise clear the clipboard when nothing is selected.
    if (!hasSelectedText())
        return;
    Copy();
    Show(m_fmt.Cut(Current()));
}

void CNumEdit::Paste()
{
    const QString clip = QApplication::clipboard()->text();
    if (clip.isEmpty())
        return;
    Show(m_fmt.Paste(Current(), clip.toLatin1().toStdString()));
}

void CNumEdit::keyPressEvent(QKeyEvent* e)
{
    const int key = e->key();
    const auto mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // These combinations come before the plain Delete branch, which would treat Shift+Delete as an
    // ordinary deletion and never fill the clipboard.
    if (key == Qt::Key_Insert && mods == Qt::ControlModifier)
        return Copy();
    if (key == Qt::Key_Insert && mods == Qt::ShiftModifier)
        return Paste();
    if (key == Qt::Key_Delete && mods == Qt::ShiftModifier)
        return Cut();
    if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
        // The snapshot has to precede the base call, since Reformat compares the edited text with
        // what stood there before.
        const NumEditFormat::Text before = Current();
        QLineEdit::keyPressEvent(e);
        ReformatAfter(before);
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_Tab
        || key == Qt::Key_Backtab) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    const QString t = e->text();
    if (t.isEmpty()) {
        // Caret movement and selection keys.
        QLineEdit::keyPressEvent(e);
        return;
    }
    const QChar ch = t.at(0);
    // QChar::isDigit also accepts digits of other scripts, so the 0x80 limit keeps the field to 0
    // to 9. Ctrl with a digit is discarded further down.
    if (t.size() == 1 && (mods & Qt::ControlModifier) == 0 && (ch.isDigit() && ch.unicode() < 0x80)) {
        const NumEditFormat::Text before = Current();
        QLineEdit::keyPressEvent(e);
        ReformatAfter(before);
    } else if (t.size() == 1 && (ch == QLatin1Char('+') || ch == QLatin1Char('-'))) {
        // The sign is stored before the base class inserts the character, so it is already known
        // when ReformatAfter runs.
        m_fmt.m_chSign = static_cast<char>(ch.unicode());
        const NumEditFormat::Text before = Current();
        QLineEdit::keyPressEvent(e);
        ReformatAfter(before);
    } else {
        e->accept(); // letters, separators and control characters are discarded
    }
}

void CNumEdit::keyReleaseEvent(QKeyEvent* e)
{
    // Reported on release, with auto-repeat filtered out, so holding Enter down gives one
    // notification.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && m_fmt.m_bNotifyEnter && !e->isAutoRepeat())
        emit mouseNotify(ControlId(this), NUMEDIT_ENTER);
    QLineEdit::keyReleaseEvent(e);
}

void CNumEdit::focusInEvent(QFocusEvent* e)
{
    // Nothing was typed, so the current text serves as both the new and the earlier one.
    ReformatAfter(Current());
    QLineEdit::focusInEvent(e);
}

void CNumEdit::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton && m_bNotifyRightButton) {
        emit mouseNotify(ControlId(this), WM_RBUTTONDOWN);
        return;
    }
    if (e->button() == Qt::MiddleButton)
        return;
    QLineEdit::mousePressEvent(e);
}

void CNumEdit::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton && m_bNotifyRightButton) {
        emit mouseNotify(ControlId(this), WM_RBUTTONUP);
        return;
    }
    if (e->button() == Qt::MiddleButton)
        return; // no middle-click paste of the selection
    QLineEdit::mouseReleaseEvent(e);
}

void CNumEdit::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton && m_bNotifyRightButton) {
        // Qt sends a double click in place of the second press. Reporting it as another button
        // down gives the owner down, up, down, up for two quick right clicks.
        emit mouseNotify(ControlId(this), WM_RBUTTONDOWN);
        return;
    }
    if (e->button() == Qt::MiddleButton)
        return;
    QLineEdit::mouseDoubleClickEvent(e);
}

void CNumEdit::contextMenuEvent(QContextMenuEvent* e)
{
    e->accept();
    if (m_bNotifyRightButton)
        return;
    QMenu menu(this);
    // The entries call this class's own functions; QLineEdit's standard menu would use its
    // built-in cut and paste, which bypass m_fmt.
    QAction* cut = menu.addAction(tr("Cu&t"), this, &CNumEdit::Cut);
    QAction* copy = menu.addAction(tr("&Copy"), this, &CNumEdit::Copy);
    QAction* paste = menu.addAction(tr("&Paste"), this, &CNumEdit::Paste);
    menu.addSeparator();
    menu.addAction(tr("Select &All"), this, &QLineEdit::selectAll);
    cut->setEnabled(hasSelectedText() && !isReadOnly());
    copy->setEnabled(hasSelectedText());
    paste->setEnabled(!isReadOnly() && !QApplication::clipboard()->text().isEmpty());
    // Blocks until the menu closes, so the enabled states above describe the field and clipboard
    // at the moment of opening.
    menu.exec(e->globalPos());
}

void CNumEdit::inputMethodEvent(QInputMethodEvent* e)
{
    e->accept(); // composed text never enters a numeric field
}

} // namespace talvoro
