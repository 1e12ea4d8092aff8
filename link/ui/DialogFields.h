#pragma once
// What the port and PTT dialogs do alike with their fields: combos built with
// their items, the translated texts and tooltips, and integer fields read with
// the "Enter an integer." message.

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QComboBox;
class QLineEdit;
class QWidget;

namespace talvoro {

class CLanguageTable;
class CToolTipLoc;
class Prompter;

class DialogFields {
public:
    static QComboBox* NewCombo(QWidget* parent, int id, const std::vector<std::string>& items);
    // Translates the dialog and gives the controls their (translated) tooltips.
    static void Translate(QWidget* dialog, const CLanguageTable& table, CToolTipLoc& toolTip,
                          std::initializer_list<std::pair<QWidget*, const char*>> tips);
    // The edit's integer; otherwise "Enter an integer." is shown, the edit
    // takes the focus with its text selected, and there is none.
    static std::optional<int> ReadInteger(QLineEdit* edit, const CLanguageTable* table, Prompter* prompter);
};

} // namespace talvoro
