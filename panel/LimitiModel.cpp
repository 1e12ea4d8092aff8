/*
 * Edits the frequency limits of the bands and the general limits, apart from the window that shows
 * them. Numbers pass through three levels: the edits, a working copy with one row per band, and
 * the band plan with its ini keys. StoreBand checks the edits of the current row before they enter
 * the working copy, when another band is chosen, on OK and on cancel. Only OK and the restoring of
 * defaults go on to the band plan, and both then have the radio state read again. OnInitDialog
 * must come first, as it fills the edits and the working copy.
 */
#include "panel/LimitiModel.h"

#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/PrivateProfile.h"
#include "panel/BandPlan.h"
#include "panel/PanelState.h"
#include "panel/RadioLink.h"
#include "platform/Prompter.h"

#include <algorithm>
#include <limits>

namespace talvoro {

namespace {

constexpr const char* kBandSection = "Banda";

// The band edits in order, with their working-copy slots and key suffixes;
// the order is also the order in which Save writes the keys.
struct Field {
    int edit;
    // Index of the value within a row of the working copy.
    LimitSlot slot;
    // Joined with the row number by CBandPlan::Key to name the ini key.
    const char* suffix;
};

// One entry for each slot is needed: a missing one would still compile and leave a zero edit and a
// null suffix at the end.
constexpr Field kFields[kLimitSlotCount] = {
    {IDC_LIMITI_BAND_LOWER, kBandLower, "_limite_down"},   {IDC_LIMITI_BAND_UPPER, kBandUpper, "_limite_up"},
    {IDC_LIMITI_CW_LOWER, kCwLower, "_limite_downCW"},     {IDC_LIMITI_CW_UPPER, kCwUpper, "_limite_upCW"},
    {IDC_LIMITI_RTTY_LOWER, kRttyLower, "_limite_downRTTY"}, {IDC_LIMITI_RTTY_UPPER, kRttyUpper, "_limite_upRTTY"},
    {IDC_LIMITI_LSB_LOWER, kLsbLower, "_limite_downLSB"},   {IDC_LIMITI_LSB_UPPER, kLsbUpper, "_limite_upLSB"},
    {IDC_LIMITI_USB_LOWER, kUsbLower, "_limite_downUSB"},   {IDC_LIMITI_USB_UPPER, kUsbUpper, "_limite_upUSB"},
    {IDC_LIMITI_FM_LOWER, kFmLower, "_limite_downFM"},      {IDC_LIMITI_FM_UPPER, kFmUpper, "_limite_upFM"},
};

// The order in which Restore default deletes a row's keys.
constexpr const char* kDeleteSuffixes[kLimitSlotCount] = {
    "_limite_down", "_limite_downCW", "_limite_downLSB", "_limite_downUSB", "_limite_downRTTY", "_limite_downFM",
    "_limite_up",   "_limite_upCW",   "_limite_upLSB",   "_limite_upUSB",   "_limite_upRTTY",   "_limite_upFM",
};

// The checks of a row in their order: fails when the first edit's value is
// above the second's; the third is the edit to focus.
struct Check {
    int lower;
    int upper;
    int focus;
};

// The order matters when several pairs are wrong, because StoreBand reports the first. Equal ends
// pass, so a range of 0 to 0 is accepted.
constexpr Check kChecks[] = {
    {IDC_LIMITI_BAND_LOWER, IDC_LIMITI_BAND_UPPER, IDC_LIMITI_BAND_UPPER},
    {IDC_LIMITI_CW_LOWER, IDC_LIMITI_CW_UPPER, IDC_LIMITI_CW_UPPER},
    {IDC_LIMITI_LSB_LOWER, IDC_LIMITI_LSB_UPPER, IDC_LIMITI_LSB_UPPER},
    {IDC_LIMITI_USB_LOWER, IDC_LIMITI_USB_UPPER, IDC_LIMITI_USB_UPPER},
    {IDC_LIMITI_RTTY_LOWER, IDC_LIMITI_RTTY_UPPER, IDC_LIMITI_RTTY_UPPER},
    {IDC_LIMITI_FM_LOWER, IDC_LIMITI_FM_UPPER, IDC_LIMITI_FM_UPPER},
};

// The edits hold 64 bits, the stored limits 32. A value outside is held at the nearest end instead
// of wrapping: 3,000,000,000 becomes 2,147,483,647.
std::int32_t ToHz(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max()));
}

} // namespace

void RadioLinkLimits::ReadBandEdges()
{
    // Sent with wait, because OnReadFromRtx looks at the stored limits as soon as this returns.
    m_link.SendCommand(0x02, 0, nullptr, true);
}

void RadioLinkLimits::ReadRadioState()
{
    m_link.ReadRadioState(false);
}

CLimitiModel::CLimitiModel(CBandPlan& bands, CPanelState& state, CIni& ini, const CLanguageTable& language,
                           Prompter& prompter, LimitiRadio& radio)
    : m_bands(bands)
    , m_state(state)
    , m_ini(ini)
    , m_language(language)
    , m_prompter(prompter)
    , m_radio(radio)
{
}

LimitRow CLimitiModel::LimitsOf(const BandPlanEntry& e)
{
    // Filled by position, while SetLimits goes by slot name: this order must stay that of
    // LimitSlot, or values would change places on the way through the working copy.
    return {e.upper, e.lower, e.cwUpper, e.cwLower, e.lsbUpper, e.lsbLower,
            e.usbUpper, e.usbLower, e.fmUpper, e.fmLower, e.rttyUpper, e.rttyLower};
}

void CLimitiModel::SetLimits(BandPlanEntry& e, const LimitRow& r)
{
    e.upper = r[kBandUpper], e.lower = r[kBandLower];
    e.cwUpper = r[kCwUpper], e.cwLower = r[kCwLower];
    e.lsbUpper = r[kLsbUpper], e.lsbLower = r[kLsbLower];
    e.usbUpper = r[kUsbUpper], e.usbLower = r[kUsbLower];
    e.fmUpper = r[kFmUpper], e.fmLower = r[kFmLower];
    e.rttyUpper = r[kRttyUpper], e.rttyLower = r[kRttyLower];
}

std::int64_t CLimitiModel::GetEdit(int id) const
{
    const int i = id - kLimitiFirstEdit;
    // An id outside the edits reads as 0, and SetEdit ignores it, so no id can reach past the
    // array.
    return i >= 0 && i < kLimitiEditCount ? m_edits[i] : 0;
}

void CLimitiModel::SetEdit(int id, std::int64_t value)
{
    const int i = id - kLimitiFirstEdit;
    if (i >= 0 && i < kLimitiEditCount)
        m_edits[i] = value;
}

bool CLimitiModel::BandEditsEnabled() const
{
    // The general band's row can be looked at, but its band edits are closed to changes.
    return m_nCurrentRow != kGeneralBand;
}

int CLimitiModel::TakeFocus()
{
    const int focus = m_nFocus;
    // Handed out once: the next call gives 0, no edit to focus, until another check fails.
    m_nFocus = 0;
    return focus;
}

int CLimitiModel::Ask(unsigned id, unsigned flags) const
{
    return m_prompter.messageBox(m_language.LoadTranslatedString(id), flags, 0);
}

void CLimitiModel::LoadWorkingCopy()
{
    for (int row = 0; row < kBandCount; ++row)
        m_working[row] = LimitsOf(m_bands.m_bandPlan[row]);
}

void CLimitiModel::ShowRow(int row)
{
    // Overwrites the band edits, so what was typed must have gone through StoreBand before. The
    // general limits are not part of a row and stay.
    for (const Field& f : kFields)
        SetEdit(f.edit, m_working[row][f.slot]);
}

void CLimitiModel::OnInitDialog()
{
    SetEdit(IDC_LIMITI_GENERAL_LOWER, m_state.m_nLowerLimit);
    SetEdit(IDC_LIMITI_GENERAL_UPPER, m_state.m_nUpperLimit);
    LoadWorkingCopy();
    // Set directly and not through OnBandSelected, which would first store the edits of the row
    // before.
    m_nCurrentRow = 0;
    ShowRow(0);
}

void CLimitiModel::OnBandSelected(int row)
{
    if (row < 0 || row >= kBandCount)
        return;
    if (row != m_nCurrentRow) {
        // The row being left is stored first, since ShowRow replaces its edits. If a check fails,
        // m_nCurrentRow stays and the faulty edit is set for focus.
        if (const int id = StoreBand()) {
            Ask(IDS_LIMITI_INVALID, MB_ICONSTOP);
            m_nFocus = id;
            return;
        }
        m_nCurrentRow = row;
    }
    // Choosing the current row again skips the store and puts the working copy's values back in
    // the edits.
    ShowRow(row);
}

int CLimitiModel::StoreBand()
{
    // Compared with the general limit as it stands in its edit, saved or not. A band starting at
    // 29,999 fails against a general lower limit of 30,000, and one starting at 30,000 passes.
    if (GetEdit(IDC_LIMITI_BAND_LOWER) < GetEdit(IDC_LIMITI_GENERAL_LOWER))
        return IDC_LIMITI_BAND_LOWER;
    for (const Check& c : kChecks)
        if (GetEdit(c.lower) > GetEdit(c.upper))
            return c.focus;
    // The band plan's reader takes nothing higher: it would read another value back.
    for (const Field& f : kFields)
        if (GetEdit(f.edit) > kBandPlanHighestHz)
            return f.edit;
    // Copied only after all checks have passed, so a refused row leaves the working copy as it
    // was.
    for (const Field& f : kFields)
        m_working[m_nCurrentRow][f.slot] = ToHz(GetEdit(f.edit));
    return 0;
}

bool CLimitiModel::OnOK()
{
    if (Ask(IDS_LIMITI_SAVE, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    // Both checks come before the first write, so a refusal leaves the band plan and the ini
    // untouched.
    if (GetEdit(IDC_LIMITI_GENERAL_LOWER) > GetEdit(IDC_LIMITI_GENERAL_UPPER)) {
        Ask(IDS_LIMITI_INVALID, MB_ICONSTOP);
        m_nFocus = IDC_LIMITI_GENERAL_LOWER;
        return false;
    }
    if (const int id = StoreBand()) {
        Ask(IDS_LIMITI_INVALID, MB_ICONSTOP);
        m_nFocus = id;
        return false;
    }
    {
        // Lives for this block only, so the batch of ini writes has ended before the radio is
        // read.
        const SettingsBatch batch;
        for (int row = 0; row < kBandCount; ++row) {
            SetLimits(m_bands.m_bandPlan[row], m_working[row]);
            for (const Field& f : kFields)
                m_ini.WriteInt(kBandSection, CBandPlan::Key(row, f.suffix), m_working[row][f.slot]);
        }
        m_ini.WriteInt("Setup", "LimiteInferiore", ToHz(GetEdit(IDC_LIMITI_GENERAL_LOWER)));
        m_ini.WriteInt("Setup", "LimiteSuperiore", ToHz(GetEdit(IDC_LIMITI_GENERAL_UPPER)));
    }
    m_radio.ReadRadioState();
    return true;
}

void CLimitiModel::OnRestoreDefault()
{
    // The second button, No, is the default, so a hasty Enter does not throw the limits away.
    if (Ask(IDS_LIMITI_RESTORE, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
        return;
    {
        const SettingsBatch batch;
        for (int row = 0; row < kBandCount; ++row) {
            // The plan in memory takes the defaults and the keys are deleted instead of rewritten.
            // kDeleteSuffixes must name the same suffixes as kFields, or a key written by OnOK
            // would outlive the restore.
            SetLimits(m_bands.m_bandPlan[row], LimitsOf(m_bands.m_bandDefaults[row].values));
            for (const char* suffix : kDeleteSuffixes)
                m_ini.DeleteKey(kBandSection, CBandPlan::Key(row, suffix));
        }
        m_ini.DeleteKey("Setup", "LimiteInferiore");
        m_ini.DeleteKey("Setup", "LimiteSuperiore");
    }
    m_radio.ReadRadioState();
    // Runs last, so that the edits and the working copy take the restored values; the view returns
    // to row 0.
    OnInitDialog();
}

bool CLimitiModel::Changed() const
{
    for (int row = 0; row < kBandCount; ++row)
        if (m_working[row] != LimitsOf(m_bands.m_bandPlan[row]))
            return true;
    // The general limits have no working copy, so their edits are compared with the panel state
    // directly.
    return GetEdit(IDC_LIMITI_GENERAL_LOWER) != m_state.m_nLowerLimit
        || GetEdit(IDC_LIMITI_GENERAL_UPPER) != m_state.m_nUpperLimit;
}

bool CLimitiModel::OnCancel()
{
    // Brings the row on show into the working copy, where Changed looks for differences.
    StoreBand();
    if (!Changed())
        return true;
    return Ask(IDS_LIMITI_DISCARD, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

void CLimitiModel::OnReadFromRtx()
{
    m_radio.ReadBandEdges();
    const int lower = m_ini.GetInt("Setup", "LimiteInferiore", 0);
    const int upper = m_ini.GetInt("Setup", "LimiteSuperiore", 0);
    // A missing key reads as 0, and both limits must be there: with either at 0 the edits keep
    // what they show.
    if (lower != 0 && upper != 0) {
        SetEdit(IDC_LIMITI_GENERAL_LOWER, lower);
        SetEdit(IDC_LIMITI_GENERAL_UPPER, upper);
    }
}

} // namespace talvoro
