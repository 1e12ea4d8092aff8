#pragma once
// The port and driver settings dialog: a COM port with its line settings and
// serial back-end, or a driver library of the Drivers folder with its own
// set-up. It edits the configuration dialog's fields; OK copies them back.

#include "core/ui/MyFontDialog.h"
#include "core/ui/ToolTipLoc.h"
#include "link/ComSetModel.h"

#include <string>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace talvoro {

class CIni;
class CLanguageTable;
class CProfile;
class Prompter;

class CComSet : public CMyFontDialog {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 242;
    enum {
        IDC_PORT = 1020, IDC_BAUD = 1021, IDC_DATABITS = 1022, IDC_PARITY = 1023, IDC_STOPBITS = 1024,
        IDC_VALUE = 1025, IDC_MODE = 1026, IDC_DRIVER_SETUP = 1113, IDC_RTS = 1183, IDC_DTR = 1184
    };

    explicit CComSet(QWidget* parent = nullptr);

    // The settings, texts, message boxes and program folder (the
    // application's when not set).
    void SetServices(CIni* ini, CProfile* profile, const CLanguageTable* table, Prompter* prompter,
                     const std::string& folder);
    // Where the port enumeration looks (tests give a tree of their own).
    void SetPortRoots(const PortEnumerationRoots& roots) { m_roots = roots; }

    ComSetOwner* m_pSetup = nullptr;   // the configuration dialog, set by the caller
    QWidget* m_pMainDlg = nullptr;
    std::string m_strValue;            // the chosen line's value

    QComboBox* Combo(int id) const;
    QLineEdit* Edit(int id) const;
    QPushButton* DriverSetupButton() const { return m_btnDriverSetup; }
    const CComSetModel& Model() const { return m_model; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnSelChangePort();
    void OnDriverSetup();
    void UpdateControls();
    bool ReadValues(CComSetModel::Values& values);
    static void SelectText(QComboBox* box, const std::string& text);

    CComSetModel m_model;
    CToolTipLoc m_toolTip;
    CIni* m_pIni = nullptr;
    CProfile* m_pProfile = nullptr;
    const CLanguageTable* m_pTable = nullptr;
    Prompter* m_pPrompter = nullptr;
    std::string m_strFolder;
    PortEnumerationRoots m_roots;

    QComboBox* m_cmbPort;
    QComboBox* m_cmbValue;
    QComboBox* m_cmbMode;
    QComboBox* m_cmbBaud;
    QComboBox* m_cmbParity;
    QComboBox* m_cmbRts;
    QComboBox* m_cmbDtr;
    QLineEdit* m_editDataBits;
    QLineEdit* m_editStopBits;
    QPushButton* m_btnDriverSetup;
};

} // namespace talvoro
