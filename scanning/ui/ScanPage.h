#pragma once
// The base of the two scan pages: the range fields (start, end, mode, step,
// Filter), the mode list that follows the radio model, and the Preset button
// that fills the range from the scan presets.

#include "controls/ui/MainTabPage.h"
#include "scanning/ui/ScanControls.h"

class QGridLayout;
class QLabel;

namespace talvoro {

class CScanPage : public CMainTabPage {
    Q_OBJECT
public:
    explicit CScanPage(unsigned templateId);

protected:
    // Fills the mode list again when the radio model has changed.
    void FillModeList();
    void OnPreset();
    // A grid with the range fields in its first two rows: the start and end
    // edits between their labels and units, then Mode with Filter, and Step.
    QGridLayout* LayOutRange(QLabel* startLabel, QLabel* endLabel, QLabel* startUnit, QLabel* endUnit) const;

    const ScanRangeFields m_range = MakeScanRangeFields();
    // The radio model the mode list was filled for (-1: fill it again).
    int m_nModeListModel = -1;
};

} // namespace talvoro
