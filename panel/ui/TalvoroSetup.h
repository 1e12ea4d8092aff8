#pragma once
// The configuration dialog: radio model and address, S-meter, clipboard,
// UTC offset, log, colours, fonts, tooltips and latency, and the summaries
// of the port, PTT and audio settings. It changes nothing in the running
// program: OK writes the settings and sets the main window's restart mark.
// The caller looks at CPanelState::m_bConfigChanged afterwards, not at the result.
// It shows in the platform's default font, whatever fonts the program's
// windows are given.

#include "core/ui/ToolTipLoc.h"
#include "panel/SetupModel.h"
#include "platform/PortEnumeration.h"

#include <QDialog>

#include <functional>
#include <map>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace talvoro {

class CGCColorEdit;
class CMyBtnST;
class CODrawCombo;
class CFontDrawC;

class CTalvoroSetup : public QDialog {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 130;
    enum {
        IDC_ADDRESS = 1025, IDC_LOG = 1041, IDC_DECIMAL = 1122, IDC_AUTOMODE = 1121, IDC_MULTIPLIER = 1120,
        IDC_SMETER_LOW = 1165, IDC_SMETER_DIVISOR = 1166, IDC_REFRESH = 1167, IDC_TIMEOUT = 1035,
        IDC_DELAY = 1034, IDC_PORT = 1184, IDC_PTT = 1185, IDC_AUDIO = 1186, IDC_MODEL = 1209,
        IDC_UTC = 1162, IDC_EXTENSIONS = 1123, IDC_LANGUAGE = 1215, IDC_BACKGROUND = 1113, IDC_TEXT = 1114,
        IDC_CHECKON = 1115, IDC_SAMPLE = 1182, IDC_KEY_SAMPLE = 1299, IDC_TOOLTIPS = 1320, IDC_LATENCY = 1322,
        IDC_FONT_MAIN = 1259, IDC_FONT_OTHER = 1260, IDC_SIZE_MAIN = 1261, IDC_SIZE_OTHER = 1104,
        IDC_RESTORE = 1262
    };

    explicit CTalvoroSetup(SetupServices services, QWidget* parent = nullptr);
    ~CTalvoroSetup() override;

    // Reads the settings, fills the controls and runs the dialog: IDOK or IDCANCEL.
    int DoModal();

    // The PTT settings dialog; it fills the model's PTT fields (seam until it exists).
    std::function<void(CSetupModel& setup, bool driver)> m_runPttSettings;
    // The audio settings dialog (seam until it exists).
    std::function<void(bool driver)> m_runAudioSettings;
    // The language chooser; true unless it was cancelled. Default: CDlgLng.
    std::function<bool()> m_runLanguage;
    // Where the port dialog enumerates ports.
    PortEnumerationRoots m_portRoots;

    CSetupModel m_model;

    QWidget* Control(int id) const;
    // The port lines of the devices behind the port and PTT summaries ("" without one).
    QLabel* PortDevice() const { return m_portDevice; }
    QLabel* PttDevice() const { return m_pttDevice; }

    void OnPortSettings();
    void OnPttSettings();
    void OnAudioSettings();
    void OnModelChange();
    void OnLanguage();
    void OnBackgroundColour();
    void OnTextColour();
    void OnCheckOnColour();
    void OnRestoreDefaults();
    void UpdateSummary();
    void ApplyColours(CMyBtnST* sample);

public slots:
    void accept() override { OnOK(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnInitDialog();
    void OnOK();
    void ControlsFromModel();
    bool ModelFromControls();
    void ChooseColour(COLORREF current, void (CSetupModel::*store)(COLORREF));
    template <class W>
    W* Add(W* widget, int id);

    SetupServices m_svc;
    CToolTipLoc m_toolTip;
    std::map<int, QWidget*> m_controls;
    std::unique_ptr<CFontDrawC> m_fontsMain;
    std::unique_ptr<CFontDrawC> m_fontsOther;
    QLabel* m_portDevice;
    QLabel* m_pttDevice;
    QComboBox* m_cmbModel;
    QComboBox* m_cmbUtc;
    QCheckBox* m_chkExtensions;
    CGCColorEdit* m_sample;
    CMyBtnST* m_keySample;
    CODrawCombo* m_cmbFontMain;
    CODrawCombo* m_cmbFontOther;
};

} // namespace talvoro
