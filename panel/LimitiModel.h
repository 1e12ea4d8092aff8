#pragma once
// The band and mode limits dialog's logic: the general coverage of the radio
// ("Setup"/"LimiteInferiore", "LimiteSuperiore") and a working copy of the
// band plan's band and mode limits, with the per-row checks, Save, Restore
// default, Cancel with its change check and the read of the radio's band edges.
// The window shows the fourteen edits, the band list and the focus it holds.

#include <array>
#include <cstdint>

namespace talvoro {

struct BandPlanEntry;
class CBandPlan;
class CIni;
class CLanguageTable;
class CPanelState;
class CRadioLink;
class Prompter;

// Controls of the dialog.
enum LimitiControl : int {
    IDC_LIMITI_BAND = 1052,
    IDC_LIMITI_READ_RTX = 1113,
    IDC_LIMITI_GENERAL_LOWER = 1115,
    IDC_LIMITI_GENERAL_UPPER = 1116,
    IDC_LIMITI_BAND_LOWER = 1117,
    IDC_LIMITI_BAND_UPPER = 1118,
    IDC_LIMITI_CW_LOWER = 1119,
    IDC_LIMITI_CW_UPPER = 1120,
    IDC_LIMITI_RTTY_LOWER = 1121,
    IDC_LIMITI_RTTY_UPPER = 1122,
    IDC_LIMITI_LSB_LOWER = 1123,
    IDC_LIMITI_LSB_UPPER = 1124,
    IDC_LIMITI_USB_LOWER = 1125,
    IDC_LIMITI_USB_UPPER = 1126,
    IDC_LIMITI_FM_LOWER = 1127,
    IDC_LIMITI_FM_UPPER = 1128,
};
inline constexpr int kLimitiFirstEdit = IDC_LIMITI_GENERAL_LOWER;
inline constexpr int kLimitiEditCount = 14;   // 1115 to 1128

// Messages of the dialog.
inline constexpr unsigned IDS_LIMITI_RESTORE = 1091;
inline constexpr unsigned IDS_LIMITI_SAVE = 1092;
inline constexpr unsigned IDS_LIMITI_DISCARD = 1093;
inline constexpr unsigned IDS_LIMITI_INVALID = 1094;

// What the dialog asks of the main window's link.
class LimitiRadio {
public:
    virtual ~LimitiRadio() = default;
    // Sends the read of the band edges (02) and waits for the engine; the
    // reply dispatcher stores them as "Setup"/"LimiteInferiore", "LimiteSuperiore".
    virtual void ReadBandEdges() = 0;
    // Reads the radio's state again without waiting for the answers.
    virtual void ReadRadioState() = 0;
};

// LimitiRadio over the main window's link.
class RadioLinkLimits : public LimitiRadio {
public:
    explicit RadioLinkLimits(CRadioLink& link) : m_link(link) {}
    void ReadBandEdges() override;
    void ReadRadioState() override;

private:
    CRadioLink& m_link;
};

// The 12 limits of a row in working-copy order.
enum LimitSlot : int {
    kBandUpper, kBandLower, kCwUpper, kCwLower, kLsbUpper, kLsbLower,
    kUsbUpper, kUsbLower, kFmUpper, kFmLower, kRttyUpper, kRttyLower,
    kLimitSlotCount
};
using LimitRow = std::array<std::int32_t, kLimitSlotCount>;

class CLimitiModel {
public:
    CLimitiModel(CBandPlan& bands, CPanelState& state, CIni& ini, const CLanguageTable& language,
                 Prompter& prompter, LimitiRadio& radio);

    // Opening: the general coverage from the main window, the working copy
    // from its band plan, row 0 shown.
    void OnInitDialog();
    // The band list's selection ended on row (-1: none). On a failed check of
    // the current row the list goes back to it and the edit is focused.
    void OnBandSelected(int row);
    // Checks the current row's edits; stores them and returns 0, or returns
    // the id of the edit to focus.
    int StoreBand();
    // "Save": true when the dialog closes.
    bool OnOK();
    // "Restore default".
    void OnRestoreDefault();
    // "Cancel" and Esc: true when the dialog closes.
    bool OnCancel();
    // "Read from RTX".
    void OnReadFromRtx();

    // The value an edit (1115 to 1128) shows; the window sets what the user types.
    std::int64_t GetEdit(int id) const;
    void SetEdit(int id, std::int64_t value);
    // Whether 1117 and 1118 are enabled (not on row 12, "General").
    bool BandEditsEnabled() const;
    // The edit the last action put the focus on (0: none); reading clears it.
    int TakeFocus();

    static LimitRow LimitsOf(const BandPlanEntry& entry);
    static void SetLimits(BandPlanEntry& entry, const LimitRow& limits);

    int m_nCurrentRow = 0;
    std::array<LimitRow, 13> m_working{};

private:
    void LoadWorkingCopy();
    void ShowRow(int row);
    bool Changed() const;
    int Ask(unsigned id, unsigned flags) const;

    CBandPlan& m_bands;
    CPanelState& m_state;
    CIni& m_ini;
    const CLanguageTable& m_language;
    Prompter& m_prompter;
    LimitiRadio& m_radio;
    std::array<std::int64_t, kLimitiEditCount> m_edits{};
    int m_nFocus = 0;
};

} // namespace talvoro
