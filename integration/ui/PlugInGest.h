#pragma once
// The plug-in manager: lists the description files of the "PlugIn" folder
// and writes, deletes and copies them into the start-up list at once.

#include "core/ui/MyFontDialog.h"
#include "core/ui/ToolTipLoc.h"
#include "integration/PlugInFile.h"

#include <memory>
#include <string>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace talvoro {

class CLanguageTable;

class CPlugInGest : public CMyFontDialog {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 278;

    explicit CPlugInGest(QWidget* parent = nullptr);
    ~CPlugInGest() override;

    // Set by the caller: the program folder (ending in "/"), and the
    // language table (theApp's when not set).
    std::string m_strDataFolder;
    const CLanguageTable* m_pLanguage = nullptr;

    void OnSelChangeList();
    void OnSave();
    void OnDelete();
    void OnBrowse();
    void OnCopyToStartup();

protected:
    bool OnInitDialog() override;

private:
    void FillList();
    void ShowSelected();
    void TakeEdits();
    void ShowFields();

    QListWidget* m_list;
    QLineEdit* m_editName;
    QLineEdit* m_editDescription;
    QLineEdit* m_editProgram;
    QPushButton* m_btnBrowse;
    QPushButton* m_btnOk;
    QPushButton* m_btnDelete;
    QPushButton* m_btnSave;
    QPushButton* m_btnCopy;
    CToolTipLoc m_toolTip;
    std::unique_ptr<CPlugInManager> m_pManager;
    // The fields as last taken (bytes).
    std::string m_strName;
    std::string m_strDescription;
    std::string m_strProgram;
};

} // namespace talvoro
