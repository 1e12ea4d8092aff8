#pragma once
// What the scan windows share: their button looks, the step list, list
// selection by text, and the opening of the scan presets dialog.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

class QComboBox;
class QWidget;

namespace talvoro {

class CButtonST;
class CIni;
class CMyGridCtrl;
class CLanguageTable;
class CNumEdit;
class CPanelState;
class Prompter;

// A check button (bitmaps 220 and 219, image right of the text) and a push
// button (222 and 221, image above), both without a border, cursor 207.
CButtonST* MakeScanCheckButton(const char* text, int id);
CButtonST* MakeScanPushButton(const char* text, int id);
// A frequency edit: whole hertz, '.' between groups of three digits.
CNumEdit* MakeScanFrequencyEdit(int id);
void FillStepList(QComboBox* list);
// Selects the first entry, then the first one that begins with the text
// (ASCII letters without regard to case), when one does.
void SelectByPrefix(QComboBox* list, const std::string& text);
// The mode code of the list's text: its place among the seven mode names,
// letter case ignored; -1 for another text.
int ModeCodeOf(const QComboBox* list);

// The control ids of the range fields, the same on every scan window.
enum ScanRangeControl : int {
    IDC_RANGE_MODE = 1015,
    IDC_RANGE_STEP = 1016,
    IDC_RANGE_FILTER = 1028,
    IDC_RANGE_START = 1055,
    IDC_RANGE_END = 1058,
};

// A scan window's range fields; the presets dialog fills a page's.
struct ScanRangeFields {
    CNumEdit* start;
    CNumEdit* end;
    QComboBox* step;
    QComboBox* mode;
    CButtonST* filter;
};

// The range fields with those ids, for the window to lay out: the frequency
// edits, the filled step list, the mode list and the Filter check button.
ScanRangeFields MakeScanRangeFields();
// The fields' values into a record with start, end, mode, step and narrow
// (either scan's settings, the presets' editor).
template <class Range>
void CollectRange(const ScanRangeFields& fields, Range& range);
// Either scan's settings into the fields: the mode and step entries that
// begin with the settings' texts.
template <class Settings>
void ShowRange(const ScanRangeFields& fields, const Settings& settings);

// Fills the mode list with the radio model's modes when the model differs
// from shownModel, keeping the shown mode where the new list has it.
void FillModeList(QComboBox* list, const CPanelState& state, int& shownModel);

// A list grid of the scan dialogs: read-only, light yellow cells, one heading
// row (strings from firstHeading on), whole rows selected, sorted by the
// dialog itself.
void SetUpListGrid(CMyGridCtrl* grid, int columns, unsigned firstHeading, const CLanguageTable& language);
// The grid's rows below the heading, sized to their texts.
void ShowGridRows(CMyGridCtrl* grid, const std::vector<std::vector<std::string>>& rows);
template <std::size_t N>
void ShowGridRows(CMyGridCtrl* grid, const std::vector<std::array<std::string, N>>& rows)
{
    std::vector<std::vector<std::string>> cells;
    for (const auto& row : rows)
        cells.emplace_back(row.begin(), row.end());
    ShowGridRows(grid, cells);
}
// Focuses, selects and shows data row (0: the first below the heading).
void SelectGridRow(CMyGridCtrl* grid, int row);

// Runs the scan presets dialog over the data folder's file; unless it ended
// with Cancel, its choice goes to the fields (the step and mode entries that
// begin with the chosen texts, searched from the second entry on).
void RunScanPresets(QWidget* owner, const CPanelState& state, CIni& ini, const CLanguageTable& language,
                    Prompter& prompter, const ScanRangeFields& fields);

} // namespace talvoro
