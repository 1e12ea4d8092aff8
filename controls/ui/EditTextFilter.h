#pragma once
// The input filter shared by the masked and numeric edits: text enters only
// through the edit's own key handling, which works on an EditText read from
// the widget and shown back in it.

#include "controls/EditText.h"

class QLineEdit;

namespace talvoro {

class EditTextFilter {
public:
    // Closes drops, drags and composed (input-method) text on the edit.
    static void CloseOtherInput(QLineEdit& edit);
    // The edit's text (Latin-1) with its selection, or its caret.
    static EditText Read(const QLineEdit& edit);
    // Shows the text, set only when it changed, and the selection or caret.
    static void Show(QLineEdit& edit, const EditText& t);
};

} // namespace talvoro
