#pragma once
// What the start-up editor and the plug-in manager share: a list of entries
// above a description field and a program field with its "..." (Browse)
// button, and the buttons OK, Save, Delete and one of the dialog's own.

#include "core/ui/MyFontDialog.h"
#include "core/ui/ToolTipLoc.h"

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

class QGridLayout;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace talvoro {

class CLanguageTable;

class CProgramEntryDialog : public CMyFontDialog {
    Q_OBJECT
public:
    ~CProgramEntryDialog() override;

    // Set by the caller before the run: the program folder (ending in "/")
    // and the language table (theApp's when not set).
    std::string m_strDataFolder;
    const CLanguageTable* m_pLanguage = nullptr;

    virtual void OnSelChangeList() = 0;
    virtual void OnDelete() = 0;
    virtual void OnBrowse() = 0;

protected:
    // The ids of the controls that differ between the dialogs.
    struct ControlIds {
        int list;
        int save;
        int del;
    };

    CProgramEntryDialog(unsigned idd, ControlIds ids, QWidget* parent);

    // Puts the list above fields, and below them OK, Save, Delete and last.
    void LayOut(QGridLayout* fields, QPushButton* last);
    // The language table in use, or none.
    const CLanguageTable* Language() const;
    // Translates the dialog and registers the tooltips (control, string id);
    // the language table, or none when there is none (nothing done then).
    const CLanguageTable* TranslateWithTips(std::span<const std::pair<QWidget*, unsigned>> tips);
    // Shows the texts (bytes) in the list and selects row, without a
    // selection change.
    void ShowList(const std::vector<std::string>& texts, int row);
    // "...": the program chosen, also shown in the program field; nothing
    // when none was.
    std::optional<std::string> ChooseProgram();

    QListWidget* m_list;
    QLineEdit* m_editDescription;
    QLineEdit* m_editProgram;
    QPushButton* m_btnBrowse;
    QPushButton* m_btnOk;
    QPushButton* m_btnDelete;
    QPushButton* m_btnSave;
    CToolTipLoc m_toolTip;
};

} // namespace talvoro
