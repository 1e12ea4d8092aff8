// The main window's front-panel commands: clicks and the operations other
// windows call go to the front panel's logic.

#include "panel/ui/TalvoroDlg.h"

#include "controls/ui/NumEdit.h"

#include <utility>

namespace talvoro {

bool CTalvoroDlg::SendCommand(std::uint8_t command, std::uint8_t sub, const std::uint8_t* data, bool wait)
{
    return m_link.SendCommand(command, sub, data, wait);
}

// A click is looked up in a table of member-function pointers and runs on m_frontPanel. An id
// without a row does nothing, so a new button needs a row here as well as its connection in
// BuildControls.
void CTalvoroDlg::OnFrontPanelButton(int id)
{
    using Handler = void (CFrontPanel::*)();
    static const std::pair<int, Handler> kHandlers[] = {
        {IDC_FILTER, &CFrontPanel::OnFilter}, {IDC_SPLIT, &CFrontPanel::ToggleSplit},
        {IDC_VFO_A, &CFrontPanel::SelectVfoA}, {IDC_VFO_B, &CFrontPanel::SelectVfoB},
        {IDC_ATT, &CFrontPanel::OnAttenuator}, {IDC_PRE, &CFrontPanel::OnPreamp},
        {IDC_AGC, &CFrontPanel::OnAgc}, {IDC_NB, &CFrontPanel::OnNoiseBlanker},
        {IDC_TONE, &CFrontPanel::OnTone}, {IDC_TSQL, &CFrontPanel::OnToneSquelch},
        {IDC_VOX, &CFrontPanel::OnVox}, {IDC_BKIN, &CFrontPanel::OnBreakIn},
        {IDC_COMP, &CFrontPanel::OnCompressor}, {IDC_DUP_PLUS, &CFrontPanel::OnDuplexPlus},
        {IDC_DUP_MINUS, &CFrontPanel::OnDuplexMinus}, {IDC_SMETER_SWITCH, &CFrontPanel::OnSMeterButton},
        {IDC_POLLING, &CFrontPanel::OnPollingCheck}, {IDC_AUTO_UPDATE, &CFrontPanel::OnAutoUpdateCheck},
        {IDC_VFO_EQUAL, &CFrontPanel::EqualizeVfos}, {IDC_SET_RTX, &CFrontPanel::OnSetRtx},
        {IDC_STORE, &CFrontPanel::OnStore}, {IDC_STORE_RADIO, &CFrontPanel::OnStoreRadio},
        {IDC_REVERSE, &CFrontPanel::OnReverse}, {IDC_DUP_SET, &CFrontPanel::OnDuplexSet},
    };
    // These two buttons have the typed offset copied into the panel state first, so that it is
    // already there when their handler runs.
    if (id == IDC_REVERSE || id == IDC_DUP_SET)
        TakeTypedOffset();
    for (const auto& [handlerId, handler] : kHandlers)
        if (handlerId == id)
            (m_frontPanel.*handler)();
}

// All three fields have to be set together. ShowNumber prefers a text to the value and blanks the
// field when empty is set, so an old text or flag would hide the number just typed. The cast drops
// any fraction.
void CTalvoroDlg::TakeTypedOffset()
{
    PanelNumber& offset = m_state.m_editOffset;
    offset.value = static_cast<std::int64_t>(m_editOffset->GetValue());
    offset.text.clear();
    offset.empty = false;
}

// Calls from other windows end in the same CFrontPanel methods as the clicks: SelectVfoA,
// SelectVfoB, EqualizeVfos and ToggleSplit also stand in kHandlers. Behaviour put into these
// forwards would therefore be missed by a click. ReadRadioState goes to the link instead.
void CTalvoroDlg::ApplyFrequency() { m_frontPanel.ApplyFrequency(); }
void CTalvoroDlg::SelectVfoA() { m_frontPanel.SelectVfoA(); }
void CTalvoroDlg::SelectVfoB() { m_frontPanel.SelectVfoB(); }
void CTalvoroDlg::EqualizeVfos() { m_frontPanel.EqualizeVfos(); }
void CTalvoroDlg::ToggleSplit() { m_frontPanel.ToggleSplit(); }
int CTalvoroDlg::EnsureVfoKnown() { return m_frontPanel.EnsureVfoKnown(); }
void CTalvoroDlg::ReadRadioState(bool wait) { m_link.ReadRadioState(wait); }
void CTalvoroDlg::UpdateStatusLine() { m_frontPanel.UpdateStatusLine(); }
void CTalvoroDlg::UpdateReverseButton() { m_frontPanel.UpdateReverseButton(); }
void CTalvoroDlg::RestoreDuplexButtons() { m_frontPanel.RestoreDuplexButtons(); }
void CTalvoroDlg::SetDuplexOffset(int kHz) { m_frontPanel.SetDuplexOffset(kHz); }
// The bar follows the reading through the panel state (OnPanelChanged).
void CTalvoroDlg::ShowSMeter(int sUnits) { m_frontPanel.ShowSMeter(sUnits); }

} // namespace talvoro
