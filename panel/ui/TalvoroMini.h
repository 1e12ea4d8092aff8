#pragma once
// The mini panel: one row with the frequency, the S-meter, the mode and the
// main switches, kept current by the main window's state broadcasts. Its
// buttons send remote commands to the main window, which carries them out.

#include "core/ui/MyFontDialog.h"
#include "core/ui/ToolTipLoc.h"
#include "panel/MiniPanelState.h"

#include <QPoint>

#include <map>

namespace talvoro {

class CColorStaticST;
class CMyBtnST;
class CNumEdit;
class PanelCommands;

class CTalvoroMini : public CMyFontDialog {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 309;
    static constexpr int IDC_FREQUENCY = 1339;
    static constexpr int IDC_SMETER = 1340;
    static constexpr int IDC_MODE = 1113;
    static constexpr int IDC_VFO_A = 1031;
    static constexpr int IDC_VFO_B = 1032;
    static constexpr int IDC_ATT = 1030;
    static constexpr int IDC_PRE = 1034;
    static constexpr int IDC_FILTER = 1028;
    static constexpr int IDC_FULL = 1337;
    static constexpr int IDC_EXIT = 1094;
    static constexpr int IDC_TOP = 1033;

    CTalvoroMini();

    // The main window, set before the window is created. It takes the
    // panel's commands as OnRemoteCommand(code, value) and its Exit as OnExit().
    QWidget* m_pMainDlg = nullptr;
    bool m_bInitialized = false;

    // A state broadcast of the main window; nothing before the initialisation.
    void OnRemote(int code, int value);
    // The main window's colours on the panel; nothing before the initialisation.
    void ApplyColours();
    void SaveWindowPosition();

    unsigned GetHelpContextId() const override { return 102; }

    const CMiniPanelState& State() const { return m_state; }
    CNumEdit* FrequencyEdit() const { return m_editFrequency; }
    CColorStaticST* SMeterStatic() const { return m_staticSMeter; }
    CMyBtnST* Button(int id) const;

protected:
    bool OnInitDialog() override;
    void OnOK() override {}       // Enter in the frequency field: nothing
    void OnCancel() override {}   // Escape: nothing
    void setVisible(bool visible) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    PanelCommands* Panel() const;
    // WM_RADIO_REMOTE to the main window, synchronously; its reply.
    int SendRemote(const RemoteMessage& message);
    void OnButton(MiniButton button);
    void OnFull();
    void OnExitButton();
    void OnTop();
    void OnManualEntry();
    void Refresh();
    void ApplyFrequencyFont();

    CMiniPanelState m_state;
    CNumEdit* m_editFrequency = nullptr;
    CColorStaticST* m_staticSMeter = nullptr;
    std::map<int, CMyBtnST*> m_buttons;
    CToolTipLoc m_toolTip;
    bool m_bDragging = false;
    QPoint m_dragOffset;
};

extern CTalvoroMini* pTalvoroMini;

} // namespace talvoro
