#pragma once
// The start-up programs editor: the list of "Startup.dat", edited in place
// and written on OK.

#include "core/ui/MyFontDialog.h"
#include "core/ui/ToolTipLoc.h"
#include "integration/StartupList.h"

#include <memory>
#include <string>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace talvoro {

class CLanguageTable;

class CStartup : public CMyFontDialog {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 272;

    explicit CStartup(QWidget* parent = nullptr);
    ~CStartup() override;

    // Set by the caller before the run: the program folder (ending in "/")
    // and the language table (theApp's when not set).
    std::string m_strDataFolder;
    const CLanguageTable* m_pLanguage = nullptr;

    void OnSelChangeList();
    void OnSaveEntry();
    void OnDelete();
    void OnBrowse();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void ShowSelected();
    void FillList();
    StartupEntry TakeEdits() const;

    QListWidget* m_list;
    QLineEdit* m_editDescription;
    QLineEdit* m_editProgram;
    QLineEdit* m_editArguments;
    QPushButton* m_btnBrowse;
    QPushButton* m_btnOk;
    QPushButton* m_btnDelete;
    QPushButton* m_btnSave;
    QPushButton* m_btnAbort;
    CToolTipLoc m_toolTip;
    std::unique_ptr<CStartupList> m_pList;
    StartupEntry m_shown;   // the texts the edits were given, as bytes
};

} // namespace talvoro
