#pragma once
// The language chooser: lists the usable language files of the program folder;
// Ok loads the chosen one and stores its name as "Setup"/"Language". Only Ok
// (after a successful load) and Abort close it.

#include "core/ui/MyFontDialog.h"

class QComboBox;
class QPushButton;

namespace talvoro {

class CDlgLng : public CMyFontDialog {
    Q_OBJECT
public:
    enum { IDD = 101, IDC_COMBO = 1003, IDC_OK = 1004, IDC_ABORT = 1000 };

    explicit CDlgLng(QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}

private:
    void OnButtonOk();

    QComboBox* m_combo;
    QPushButton* m_ok;
};

} // namespace talvoro
