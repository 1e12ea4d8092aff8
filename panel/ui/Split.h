#pragma once
// The split presets page: the description list and the hidden record list
// over one model, the preset's fields and the buttons. The decisions are
// CSplitPresets'; the page copies the fields into it before each action and
// shows its state after. The page loads its file when it is first shown.

#include "controls/ui/MainTabPage.h"
#include "panel/RecordListSource.h"

#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QStandardItemModel;

namespace talvoro {

class CButtonST;
class CNumEdit;
class CSplitPresets;

class CSplit : public CMainTabPage, public RecordListSource {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 144;

    CSplit();
    ~CSplit() override;

    // The presets file (data folder + "Split.Dat").
    std::string m_strFile;

    // Writes the file (at shutdown, Sync and before a backup). Nothing is
    // written before the page has loaded it.
    void SavePresets();
    // The record lines in list order, for the printed list.
    std::vector<std::string> RecordLines() const override;

    // The page's logic; null until the page was first shown.
    CSplitPresets* Presets() const { return m_presets.get(); }

protected:
    bool OnInitDialog() override;
    void showEvent(QShowEvent* event) override;

private:
    void FillModeList();
    void OnSelectPreset(int index);
    void OnDescriptionChange(const QString& text);
    // Runs a button's operation between Collect and Refresh.
    void Run(void (CSplitPresets::*operation)());
    void OnActiveSplit();
    // The fields into the logic, and the logic's state into the page.
    void Collect();
    void Refresh();

    std::unique_ptr<CSplitPresets> m_presets;
    QStandardItemModel* m_listModel = nullptr;
    QComboBox* m_cbDescriptions = nullptr;   // 1069
    QComboBox* m_cbRecords = nullptr;        // 1067, hidden
    QLineEdit* m_editDescription = nullptr;  // 1068
    CNumEdit* m_editSplit = nullptr;         // 1025
    QComboBox* m_cbMode = nullptr;           // 1027
    CButtonST* m_btnFilter = nullptr;        // 1037
    int m_nShownModel = -2;   // the model whose modes the mode list shows
};

extern CSplit* pSplit;

} // namespace talvoro
