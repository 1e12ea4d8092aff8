#pragma once
// The text of a one-line edit with its selection, in characters; a caret is
// an empty selection (selStart == selEnd). The typing rules of the masked and
// numeric edits work on it; the widgets only read and show it.

#include <string>

namespace talvoro {

struct EditText {
    std::string text;
    int selStart = 0;
    int selEnd = 0;
};

} // namespace talvoro
