#pragma once
// The edits whose text goes into a data file take only what Windows-1252
// holds: any other character is refused as it is typed or pasted (the edit
// keeps its text), with a message naming it.

#include <functional>
#include <string>

class QLineEdit;

namespace talvoro {

class CLanguageTable;

inline constexpr unsigned IDS_NOT_A_DATA_FILE_CHARACTER = 9703;

// A validator the edit has keeps its rule. refused runs after the key with
// the refused character (UTF-8); the window
// shows DataCharacterMessage with it in its own message box.
void LimitToDataText(QLineEdit* edit, std::function<void(const std::string& character)> refused);
std::string DataCharacterMessage(const CLanguageTable& language, const std::string& character);

} // namespace talvoro
