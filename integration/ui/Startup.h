#pragma once
// The start-up programs editor: the list of "Startup.dat", edited in place
// and written on OK.

#include "integration/StartupList.h"
#include "integration/ui/ProgramEntryDialog.h"

#include <memory>

namespace talvoro {

class CStartup : public CProgramEntryDialog {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 272;

    explicit CStartup(QWidget* parent = nullptr);
    ~CStartup() override;

    void OnSelChangeList() override;
    void OnSaveEntry();
    void OnDelete() override;
    void OnBrowse() override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void ShowSelected();
    void FillList();
    StartupEntry TakeEdits() const;

    QLineEdit* m_editArguments;
    QPushButton* m_btnAbort;
    std::unique_ptr<CStartupList> m_pList;
    StartupEntry m_shown;   // the texts the edits were given, as bytes
};

} // namespace talvoro
