#pragma once
// The band scale page: four tuning scales, one per band of the set shown,
// three buttons choosing the set, and a name button before each scale that
// selects its band. The scale holding the current frequency follows it; a left
// release on a scale tunes there, a right release opens the manual entry.

#include "controls/ui/TabPageSSL.h"
#include "core/ui/ToolTipLoc.h"
#include "panel/BandScale.h"

#include <array>
#include <cstdint>

namespace talvoro {

class CButtonST;
class CIni;
class CLanguageTable;
class CZipSliderCtl;
class PanelCommands;

class CScale : public CTabPageSSL {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 4001;
    enum { IDC_BANDS1 = 1210, IDC_BANDS2 = 1212, IDC_BANDS3 = 1213, IDC_BAND_NAME = 1113, IDC_SCALE = 1236 };

    CScale();

    // The main window, set before the window is created; its operations are
    // reached through PanelCommands.
    QWidget* m_pMainDlg = nullptr;
    // Moves the thumb of the first scale whose band holds hz strictly inside.
    void ShowFrequency(int hz);
    // Shows set 1, 2 or 3 (any other value shows set 1) and stores it.
    void SelectBandSet(int set);
    // Skins the four scales; the skins follow the scales' sizes.
    void PrepareScales();

    // Scale k (0..3), set button s (1..3), band name button k (0..3).
    CZipSliderCtl* ScaleCtrl(int k) const { return m_scales.at(static_cast<std::size_t>(k)); }
    CButtonST* SetButton(int set) const { return m_setButtons.at(static_cast<std::size_t>(set - 1)); }
    CButtonST* BandButton(int k) const { return m_bandButtons.at(static_cast<std::size_t>(k)); }
    const CBandScale& Bands() const { return m_bands; }
    const CToolTipLoc& ToolTips() const { return m_toolTip; }

protected:
    bool OnInitDialog() override;
    void showEvent(QShowEvent* e) override;

private:
    void OnScaleMouse(int controlId, int message);
    void OnBandButton(int k);
    void OnManualEntry(int k);
    // Shows hz in the main window's frequency field and sends it.
    void Tune(std::int64_t hz);
    PanelCommands* Commands() const;
    CIni* Ini() const;
    const CLanguageTable& Language() const;

    std::array<CZipSliderCtl*, kBandScaleCount> m_scales{};
    std::array<CButtonST*, kBandSetCount> m_setButtons{};
    std::array<CButtonST*, kBandScaleCount> m_bandButtons{};
    CToolTipLoc m_toolTip;
    CBandScale m_bands;
    bool m_bInitialised = false;
    bool m_bPrepared = false;
};

extern CScale* pScale;

} // namespace talvoro
