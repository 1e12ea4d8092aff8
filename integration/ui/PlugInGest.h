#pragma once
// The plug-in manager: lists the description files of the "PlugIn" folder
// and writes, deletes and copies them into the start-up list at once.

#include "integration/PlugInFile.h"
#include "integration/ui/ProgramEntryDialog.h"

#include <memory>
#include <string>

namespace talvoro {

class CPlugInGest : public CProgramEntryDialog {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 278;

    explicit CPlugInGest(QWidget* parent = nullptr);
    ~CPlugInGest() override;

    void OnSelChangeList() override;
    void OnSave();
    void OnDelete() override;
    void OnBrowse() override;
    void OnCopyToStartup();

protected:
    bool OnInitDialog() override;

private:
    void FillList();
    void ShowSelected();
    void TakeEdits();
    void ShowFields();

    QLineEdit* m_editName;
    QPushButton* m_btnCopy;
    std::unique_ptr<CPlugInManager> m_pManager;
    // The fields as last taken (bytes).
    std::string m_strName;
    std::string m_strDescription;
    std::string m_strProgram;
};

} // namespace talvoro
