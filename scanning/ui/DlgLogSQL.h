#pragma once
// The scan log dialog: the openings of "LogSQL.Dat" on a sortable grid; a
// row's frequency tuned (Activate) and its stretch of "LogScan.Wav" played
// through the recorder (Play, which turns into Stop while it plays); Print.

#include "core/ui/MyFontDialog.h"
#include "core/ui/ToolTipLoc.h"
#include "scanning/ScanLog.h"
#include "scanning/ui/ScanControls.h"

#include <string>
#include <vector>

class QComboBox;
class QTimer;
class QPushButton;

namespace talvoro {

class CButtonST;
class CLanguageTable;
class CMyGridCtrl;
class PanelCommands;

enum DlgLogSqlControl : int {
    IDC_LOG_ACTIVATE = 3,
    IDC_LOG_CLOSE = 2,
    IDC_LOG_PRINT = 1139,
    IDC_LOG_PLAY = 1198,
    IDC_LOG_GRID = 1166,
};

class CDlgLogSQL : public CMyFontDialog {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 233;

    // The scanner page's mode list and Filter button serve the tuning.
    CDlgLogSQL(std::string logPath, PanelCommands* panel, const QComboBox* modes, const CButtonST* filter,
               const CLanguageTable& language, QWidget* parent = nullptr);

    CMyGridCtrl* Grid() const { return m_grid; }
    // Whether lines of the log are still being read into the grid: a big
    // log is read in steps between which the program runs on.
    bool Loading() const { return m_list.Loading(); }
    QPushButton* PlayButton() const { return m_btnPlay; }
    int SelectedRow() const { return m_nSelected; }
    const CScanLogList& List() const { return m_list; }
    // Tunes the radio to the row (0 = the first line of the log).
    void TuneToRow(int row);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool event(QEvent* event) override;

private:
    void ShowMoreRows();
    void Select(int row);
    int OnGridNotify(int code, int row, int col);
    void OnPlay();
    void OnPrint();
    bool RecorderPlaying() const;
    void StopPlayback();
    void EnableRecorderSlider(bool enable);
    void ShowPlayButton(bool playing);

    std::string m_strLogPath;
    PanelCommands* m_panel;
    const QComboBox* m_modes;
    const CButtonST* m_filter;
    const CLanguageTable& m_language;
    CMyGridCtrl* m_grid;
    CScanLogList m_list;   // the rows of m_grid
    QTimer* m_loadTimer = nullptr;
    std::vector<int> m_pendingSorts;   // heading clicks while the log loads
    QPushButton* m_btnPlay = nullptr;
    CToolTipLoc m_toolTip;
    int m_nSelected = -1;
};

} // namespace talvoro
