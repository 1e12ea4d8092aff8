#pragma once
// The on-air page: the settings of the two web logbooks, sent as status lines
// through the companion program "OnAir" of the program folder.

#include "controls/ui/TabPageSSL.h"
#include "core/ui/ToolTipLoc.h"
#include "integration/OnAirStatus.h"

#include <QTimer>

#include <functional>
#include <map>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace talvoro {

class CHyperLink;

class COnAir : public CTabPageSSL, public OnAirView {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 334;
    static constexpr int kTimerMs = kOnAirTickSeconds * 1000;

    COnAir();
    // The program closes: the timer stops and the second service gets its off line.
    ~COnAir() override;

    // The main window, set before the window is created.
    QWidget* m_pMainDlg = nullptr;
    // What the status lines take from the main window (set by it).
    std::function<OnAirRadio()> m_radioSource;

    // Reads the settings and shows them; once.
    void Initialise();
    // The 5-second timer starts, once the program's start-up has ended:
    // its ticks start the companion programs.
    void StartTimer();
    COnAirModel* Model() const { return m_pModel.get(); }
    QTimer& Timer() { return m_timer; }

    // OnAirView.
    std::string EditText(int id) const override;
    bool GetCheck(int id) const override;
    void SetCheck(int id, bool checked) override;
    void FocusControl(int id) override;

protected:
    bool OnInitDialog() override;

private:
    QLineEdit* Edit(int id) const;
    void ShowSettings();

    std::map<int, QLineEdit*> m_edits;
    std::map<int, QCheckBox*> m_checks;
    QComboBox* m_comboHrdRefresh;
    QComboBox* m_comboRavikRefresh;
    CHyperLink* m_linkCluster;
    QPushButton* m_btnHrdSend;
    QPushButton* m_btnRavikSend;
    CToolTipLoc m_toolTip;
    QTimer m_timer;
    std::unique_ptr<COnAirModel> m_pModel;
};

extern COnAir* pOnAir;

} // namespace talvoro
