#pragma once
// The editor of one custom command key: its caption and its command in
// hexadecimal digits. "Save" stores both when they are valid; "Abort"
// stores nothing.

#include "core/ui/MyFontDialog.h"
#include "core/ui/ToolTipLoc.h"

class QLineEdit;

namespace talvoro {

class CIni;
class CLanguageTable;
class Prompter;

class CCustomKeyEdit : public CMyFontDialog {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 315;

    // key: 1 to 6.
    CCustomKeyEdit(int key, CIni& ini, const CLanguageTable& table, Prompter& prompter, QWidget* parent = nullptr);

    QLineEdit* DescriptionEdit() const { return m_editDescription; }
    QLineEdit* CommandEdit() const { return m_editCommand; }

    // The custom keys window's help topic.
    unsigned GetHelpContextId() const override { return 313; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void Refuse(const char* text, QLineEdit* field);

    int m_nKey;
    CIni& m_ini;
    const CLanguageTable& m_table;
    Prompter& m_prompter;
    QLineEdit* m_editDescription;
    QLineEdit* m_editCommand;
    CToolTipLoc m_toolTip;
};

} // namespace talvoro
