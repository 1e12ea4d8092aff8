/*
 * Copies text and selection between a line edit and the plain structure that key handling works
 * on, and shuts the edit's other input routes.
 */
#include "controls/ui/EditTextFilter.h"

#include <QLineEdit>

namespace talvoro {

void EditTextFilter::CloseOtherInput(QLineEdit& edit)
{
    edit.setAcceptDrops(false);
    edit.setDragEnabled(false);
    edit.setAttribute(Qt::WA_InputMethodEnabled, false);
}

EditText EditTextFilter::Read(const QLineEdit& edit)
{
    EditText t;
    // Latin-1 gives one byte per character, so the widget's positions also index the byte string.
    t.text = edit.text().toLatin1().toStdString();
    if (edit.hasSelectedText()) {
        t.selStart = edit.selectionStart();
        t.selEnd = edit.selectionEnd();
    } else {
        t.selStart = t.selEnd = edit.cursorPosition();
    }
    return t;
}

void EditTextFilter::Show(QLineEdit& edit, const EditText& t)
{
    const QString s = QString::fromLatin1(t.text.c_str());
    // setText moves the caret, so the selection is restored afterwards.
    if (s != edit.text())
        edit.setText(s);
    if (t.selStart == t.selEnd)
        edit.setCursorPosition(t.selStart);
    else
        edit.setSelection(t.selStart, t.selEnd - t.selStart);
}

} // namespace talvoro
