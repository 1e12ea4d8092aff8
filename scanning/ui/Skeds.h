#pragma once
// The schedules page: the schedule list (its key-and-description list and the
// hidden line and key lists over one model, so the three never fall out of
// step), the editor of one schedule and its buttons. The decisions are
// CSkedsModel's; the page copies the editor into it before each action and
// shows its state after. The minute check's countdown runs as a queued call,
// so the one-second tick that found the schedule returns at once.

#include "controls/ui/MainTabPage.h"
#include "panel/RecordListSource.h"

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;

namespace talvoro {

class CAttivaSkeds;
class CButtonST;
class CNumEdit;
class CSkedsModel;
class CTimeEdit;
class SkedListModel;
class SkedRecorder;

class CSkeds : public CMainTabPage, public RecordListSource {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 227;

    CSkeds();
    ~CSkeds() override;

    // The schedules file (data folder + "Skeds.Dat").
    std::string m_strFile;
    // The recorder of a schedule's minutes; the main window's audio
    // recorder when not set.
    SkedRecorder* m_pRecorder = nullptr;
    // The system clock and one second of the countdown (tests set their own).
    std::function<std::time_t()> m_now;
    unsigned m_nCountdownStepMs = 1000;

    // Writes the file (at shutdown, Sync and before a backup). Nothing is
    // written before the page has read it.
    void SaveSkeds();
    // The record lines in list order, for the printed list.
    std::vector<std::string> RecordLines() const override;
    // The minute check from the main window's clock step: true when a
    // schedule is due; its countdown and execution follow as a queued call.
    bool CheckDueSkeds(int utcMinute, const std::string& key);

    // The page's logic, made when the page is first initialised.
    CSkedsModel* Model() const { return m_model.get(); }
    // The countdown window while a countdown runs, else null.
    CAttivaSkeds* Countdown() const { return m_pCountdown; }

protected:
    bool OnInitDialog() override;
    void showEvent(QShowEvent* event) override;

private:
    bool EnsureModel();
    void FillModeLists();
    void Collect();
    void Refresh();
    void Run(const std::function<void()>& operation);
    void RunDueCountdown();
    void OnCreateRecurrence();
    void OnDeleteSkeds();

    std::unique_ptr<SkedRecorder> m_audioRecorder;
    std::unique_ptr<CSkedsModel> m_model;
    SkedListModel* m_listModel;
    QComboBox* m_cbSkedList;      // 1150
    QComboBox* m_cbSkedLines;     // 1158, hidden
    QComboBox* m_cbSkedKeys;      // 1160, hidden
    QLineEdit* m_editDescription; // 1153
    CTimeEdit* m_editTime;        // 1148
    QDateEdit* m_date;            // 1146
    CNumEdit* m_editFreqA;        // 1031
    QComboBox* m_cbModeA;         // 1154
    CButtonST* m_btnFilterA;      // 1156
    CNumEdit* m_editFreqB;        // 1032
    QComboBox* m_cbModeB;         // 1155
    CButtonST* m_btnFilterB;      // 1157
    CButtonST* m_btnSplit;        // 1040
    QComboBox* m_cbVfo;           // 1029
    QComboBox* m_cbRecord;        // 1288
    CNumEdit* m_editMinutes;      // 1033
    QCheckBox* m_chkAutoDelete;   // 1210
    CAttivaSkeds* m_pCountdown = nullptr;
    bool m_bCountdownQueued = false;
    int m_nShownModel = -2;
    unsigned m_nShownRevision = 0;
    bool m_bRowsShown = false;
};

extern CSkeds* pSkeds;

} // namespace talvoro
