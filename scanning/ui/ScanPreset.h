#pragma once
// The scan presets dialog: the presets' grid, and an editor below it. The
// decisions are CScanPresetList's; the dialog copies the editor into it
// before each action and shows the list after. The file is written when the
// dialog is left through Select, Abort or its close box; Esc leaves it without.

#include "core/ui/MyFontDialog.h"
#include "core/ui/ToolTipLoc.h"
#include "scanning/ScanPresets.h"
#include "scanning/ui/ScanControls.h"

#include <string>
#include <vector>

class QLineEdit;

namespace talvoro {

class CIni;
class CLanguageTable;
class CMyGridCtrl;
class Prompter;

enum ScanPresetControl : int {
    IDC_PRESET_MODE = IDC_RANGE_MODE,
    IDC_PRESET_STEP = IDC_RANGE_STEP,
    IDC_PRESET_FILTER = IDC_RANGE_FILTER,
    IDC_PRESET_START = IDC_RANGE_START,
    IDC_PRESET_DESCRIPTION = 1056,
    IDC_PRESET_END = IDC_RANGE_END,
    IDC_PRESET_SELECT = 1113,
    IDC_PRESET_ABORT = 1114,
    IDC_PRESET_DELETE = 1116,
    IDC_PRESET_NEW = 1117,
    IDC_PRESET_GRID = 1166,
    IDC_PRESET_SAVE = 1258,
};

class CScanPreset : public CMyFontDialog {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 4003;

    // The data folder's file, the mode names of the radio and its limits.
    CScanPreset(std::string path, std::vector<std::string> modes, long long lower, long long upper, CIni& ini,
                const CLanguageTable& language, Prompter& prompter, QWidget* parent = nullptr);

    // What Select chose (read when the run did not end with Cancel).
    long long m_nChosenStart = 0;
    long long m_nChosenEnd = 0;
    std::string m_strChosenStep;
    std::string m_strChosenMode;
    bool ChosenNarrow() const;

    QWidget* Control(int id) const;
    CMyGridCtrl* Grid() const { return m_grid; }
    const CScanPresetList& List() const { return m_list; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void OnSave();
    void OnNew();
    void OnDelete();
    void OnSelect();
    void OnAbort();
    int OnGridNotify(int code, int row, int col);
    bool Write();
    void FillGrid();
    void SelectRow(int row);
    void ShowRow(int row);
    ScanPresetEditor Editor() const;
    bool CheckRange(long long start, long long end);
    void Message(unsigned id, long long a = 0, long long b = 0);

    std::string m_strPath;
    std::vector<std::string> m_modes;
    long long m_nLower;
    long long m_nUpper;
    CIni& m_ini;
    const CLanguageTable& m_language;
    Prompter& m_prompter;
    CScanPresetList m_list;
    CMyGridCtrl* m_grid = nullptr;
    QLineEdit* m_editDescription = nullptr;
    const ScanRangeFields m_range = MakeScanRangeFields();
    CToolTipLoc m_toolTip;
};

} // namespace talvoro
