/*
 * Builds combo boxes, gives a dialog its translated texts and tooltips, and turns an edit's text
 * into an integer or a message, all in static helpers that keep no state between calls.
 */
#include "link/ui/DialogFields.h"

#include "controls/ui/ControlId.h"
#include "core/LanguageTable.h"
#include "core/ui/ToolTipLoc.h"
#include "core/ui/TranslateDialog.h"
#include "link/PttSettings.h"
#include "platform/Prompter.h"

#include <QComboBox>
#include <QLineEdit>

namespace talvoro {

QComboBox* DialogFields::NewCombo(QWidget* parent, int id, const std::vector<std::string>& items)
{
    auto* combo = new QComboBox(parent);
    SetControlId(combo, id);
    for (const auto& item : items)
        combo->addItem(QString::fromStdString(item));
    return combo;
}

void DialogFields::Translate(QWidget* dialog, const CLanguageTable& table, CToolTipLoc& toolTip,
                             std::initializer_list<std::pair<QWidget*, const char*>> tips)
{
    TranslateDialog(dialog, table);
    toolTip.Create(dialog, &table);
    for (const auto& [control, text] : tips)
        toolTip.AddToolText(control, text);
}

// An empty optional means the user has already been told, so the caller just stops and leaves its
// dialog open. With a null prompter the message is skipped, but the edit still takes the focus;
// with a null table the message is in English.
std::optional<int> DialogFields::ReadInteger(QLineEdit* edit, const CLanguageTable* table, Prompter* prompter)
{
    int value = 0;
    if (CPttSettings::ParseInteger(edit->text().toStdString(), value))
        return value;
    if (prompter)
        prompter->messageBox(table ? table->Translate("Enter an integer.") : "Enter an integer.",
                             MB_OK | MB_ICONEXCLAMATION, 0);
    edit->setFocus();
    edit->selectAll();
    return std::nullopt;
}

} // namespace talvoro
