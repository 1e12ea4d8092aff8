/*
 * Turns presses of the panel's buttons and edits into radio commands, and keeps the lamps, the
 * memo of the other VFO, the S-meter and the status line in step with them. A typical switch
 * handler leaves when the link is lost, marks the states it is about to change, flips the lamp in
 * the shared panel state and sends what the new lamp state stands for, so the panel shows a
 * setting before the radio has answered. VFO changes instead wait for their command and then read
 * the radio back. The duplex direction is also kept in a memo beside its lamps, which lets split
 * darken them and bring them back.
 */
#include "panel/FrontPanel.h"

#include "controls/NumEditFormat.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "link/CivFrame.h"
#include "panel/CommandOrder.h"
#include "panel/PanelContext.h"
#include "panel/PanelHost.h"
#include "panel/RadioLink.h"
#include "panel/RadioModel.h"
#include "panel/RemoteCode.h"
#include "panel/SMeterUnits.h"
#include "platform/Prompter.h"

namespace talvoro {

namespace {

// The mode number OnDuplex asks for before it lets a duplex direction stay lit.
constexpr int kModeFm = 5;
// Time between the commands that switch the preamplifier off and the attenuator on.
constexpr int kAttenuatorWaitMs = 100;

// The attenuator and the preamplifier exclude each other: a press shows both.
std::uint32_t AttenuatorAndPreamp()
{
    // One mask for both handlers, so that neither marks its own state and forgets the one it
    // darkens.
    return kCivStateAttenuator | FunctionStateOf(kCivPreamp);
}

// Broadcast code of the VFO in use: 1 VFO A, 2 VFO B.

// The controls the S-meter switch-off disables and EnableFunctionControls enables.
constexpr int kFunctionControls[] = {IDC_SMETER_SWITCH, IDC_ATT,  IDC_PRE,      IDC_AGC,       IDC_NB,
                                     IDC_TONE,          IDC_TSQL, IDC_VOX,      IDC_BKIN,      IDC_COMP,
                                     IDC_DUP_PLUS,      IDC_DUP_MINUS, IDC_DUP_SET, IDC_OFFSET};

// A number as the panel's numeric fields show it: whole units, "." between groups.
std::string DisplayText(const PanelNumber& number)
{
    // A field that holds text instead of a number is shown as it stands, without grouping.
    if (number.HasText())
        return number.text;
    NumEditFormat format;
    format.SetOptions(0, ',', '.', 0, 9, false, false, false);
    // The format takes a double, which holds whole numbers exactly up to 2^53, far above a
    // frequency in hertz.
    return format.SetValue(static_cast<double>(number.value), {}).text;
}

} // namespace

CFrontPanel::CFrontPanel(PanelContext& context, CRadioLink& link) : m_ctx(context), m_link(link)
{
    // The "SQL" lamp shows only once the squelch is known to be closed.
    m_ctx.state.ShowControl(IDC_SQL_LAMP, m_ctx.state.m_bSquelchClosed == 1);
}

// Changes the lamp alone. Marking and sending are left to the caller, who must also put the lamp
// back when the press turns out not to be allowed, as OnDuplex does outside FM.
bool CFrontPanel::Toggle(PanelButton button)
{
    const bool lit = !m_ctx.state.GetState(button);
    m_ctx.state.SetState(button, lit);
    return lit;
}

void CFrontPanel::OtherVfoTakesShown()
{
    CPanelState& s = m_ctx.state;
    // Without a known frequency the memo keeps its old number, while mode and filter are still
    // taken over.
    if (s.HasFrequency())
        ShowOtherVfo(s.GetFrequency());
    s.m_strOtherVfoMode = s.m_strModeText;
    s.m_bOtherVfoNarrow = s.GetState(PanelButton::Filter) ? 1 : 0;
}

void CFrontPanel::Mark(std::uint32_t states)
{
    // Handlers call this ahead of SendCommand, so the change is on record before its frame is
    // queued.
    m_link.m_commandOrder.MarkPending(states);
}

void CFrontPanel::ShowOtherVfo(std::int64_t hz)
{
    PanelNumber& other = m_ctx.state.m_editOtherVfo;
    other.value = hz;
    // A leftover text has to go: DisplayText prefers text to the value and would go on showing the
    // old entry.
    other.text.clear();
    other.empty = false;
    m_ctx.state.Changed(IDC_OTHER_VFO);
}

// Frequency entry ----------------------------------------------------------------

void CFrontPanel::ApplyFrequency()
{
    CPanelState& s = m_ctx.state;
    if (s.m_bInitialising)
        return;
    // Stands while the frequency is sent and the band display follows. The only early return lies
    // above it, so the flag is dropped again on each path that sets it.
    s.m_bSettingFrequency = 1;
    // FrequencyToBcd gives 0 when the frequency cannot be sent within the two limits. Otherwise
    // bcd[0] travels in the place of the sub-command and the other four bytes as data. SendCommand
    // is given no length, so the array must hold all the bytes the command needs.
    std::uint8_t bcd[5];
    // Only a frequency the display shows is sent, never one behind "OFF LINE".
    if (!s.m_editFrequency.HasText() && FrequencyToBcd(s.GetFrequency(), s.m_nLowerLimit, s.m_nUpperLimit, bcd) != 0) {
        Mark(kCivStateFrequency);
        m_link.SendCommand(CIV_SET_FREQ, bcd[0], bcd + 1, false);
    }
    // Done even when nothing was sent, so the band display is brought up to date either way.
    m_ctx.panel.UpdateBandDisplay();
    s.m_bSettingFrequency = 0;
}

void CFrontPanel::OnSetRtx()
{
    ApplyFrequency();
}

// VFOs and split -------------------------------------------------------------------

void CFrontPanel::SelectVfo(int vfo)
{
    // vfo is 0 for A and 1 for B, so 1 - vfo is the other one. Choosing A while m_nVfo is 1 stores
    // what is shown for B; with m_nVfo at 0, or at -1 for unknown, the memo is left alone, since
    // the values shown are not known to be B's.
    CPanelState& s = m_ctx.state;
    if (s.LinkLost())
        return;
    // Leaving the other VFO: its frequency, mode and filter are remembered.
    if (s.m_nVfo == 1 - vfo)
        OtherVfoTakesShown();
    // Sent with wait, so that the lamp, the other windows and the read below come after the change
    // of VFO and not in the middle of it.
    m_link.SendCommand(CIV_VFO, vfo == 0 ? kCivVfoA : kCivVfoB, nullptr, true);
    s.ShowVfo(vfo);
    m_ctx.satellites.integration->UpdateVfo(vfo == 0);
    // The broadcast counts from 1: VFO A goes out as 1, VFO B as 2.
    m_ctx.satellites.integration->BroadcastState(kRcVfo, vfo + 1);
    m_link.ReadRadioState(true);
}

void CFrontPanel::SelectVfoA()
{
    SelectVfo(0);
}

void CFrontPanel::SelectVfoB()
{
    SelectVfo(1);
}

void CFrontPanel::EqualizeVfos()
{
    if (m_ctx.state.LinkLost())
        return;
    // The other VFO takes the one in use whole: frequency, mode and filter.
    OtherVfoTakesShown();
    // Sent with wait, so that the read after it finds the VFOs already equal.
    m_link.SendCommand(CIV_VFO, kCivVfoEqual, nullptr, true);
    m_link.ReadRadioState(false);
}

void CFrontPanel::ToggleSplit()
{
    CPanelState& s = m_ctx.state;
    if (s.LinkLost())
        return;
    const bool on = Toggle(PanelButton::Split);
    m_link.SendCommand(CIV_SPLIT, on ? kCivSplitOn : kCivSplitOff, nullptr, false);
    if (on) {
        // Split and duplex are sent with the same command, so a lit split puts both duplex lamps
        // out. Only the lamps change: m_bDupPlus and m_bDupMinus keep the direction for
        // RestoreDuplexButtons when split ends.
        s.SetState(PanelButton::DupPlus, false);
        s.SetState(PanelButton::DupMinus, false);
        // Both VFOs are read once; the panel ends on the VFO it started on.
        if (s.GetState(PanelButton::VfoA)) {
            // SelectVfo reads the radio on each change, so going over and back reads both VFOs.
            // With neither lamp lit there is no VFO to return to, and both branches are passed
            // over.
            SelectVfoB();
            m_ctx.host.Pause(s.m_Delay);
            SelectVfoA();
        } else if (s.GetState(PanelButton::VfoB)) {
            SelectVfoA();
            m_ctx.host.Pause(s.m_Delay);
            SelectVfoB();
        }
    } else {
        RestoreDuplexButtons();
    }
    UpdateStatusLine();
    m_ctx.satellites.integration->UpdateSplit(on);
}

int CFrontPanel::EnsureVfoKnown()
{
    CPanelState& s = m_ctx.state;
    s.m_nVfo = -1;
    if (s.GetState(PanelButton::VfoA))
        s.m_nVfo = 0;
    // Looked at last, so VFO B wins should both lamps be lit.
    if (s.GetState(PanelButton::VfoB))
        s.m_nVfo = 1;
    if (s.m_nVfo >= 0)
        return 1;
    m_ctx.host.Beep();
    const int choice = m_ctx.host.AskVfo();
    // A negative answer is no choice and gives the caller 0; 1 selects VFO A and any other answer
    // VFO B.
    if (choice < 0)
        return 0;
    if (choice == 1)
        SelectVfoA();
    else
        SelectVfoB();
    // Lets m_Delay pass after the change of VFO before the caller goes on with its own work.
    m_ctx.host.WaitWithMessages(s.m_Delay);
    return 1;
}

// Filter and function switches -------------------------------------------------------

void CFrontPanel::OnFilter()
{
    CPanelState& s = m_ctx.state;
    if (s.LinkLost())
        return;
    // Mode and filter share one command, so a filter press marks the mode state and sends the
    // current mode again with the new filter byte.
    Mark(kCivStateMode);
    if (s.m_nMode == kCivModeWfm)
        s.SetState(PanelButton::Filter, false);   // WFM has no narrow filter
    else
        Toggle(PanelButton::Filter);
    // Read back from the lamp after the WFM case is settled, so the byte sent and the lamp shown
    // agree.
    const std::uint8_t filter = s.GetState(PanelButton::Filter) ? kCivFilterNarrow : kCivFilterNormal;
    m_link.SendCommand(CIV_SET_MODE, s.m_nMode, &filter, false);
    UpdateStatusLine();
    m_ctx.panel.UpdateBandDisplay();
}

void CFrontPanel::SendFunction(std::uint8_t sub, bool on)
{
    const std::uint8_t data = on ? 0x01 : 0x00;
    m_link.SendCommand(CIV_FUNCTION, sub, &data, false);
}

void CFrontPanel::ToggleFunction(PanelButton button, std::uint8_t sub)
{
    if (m_ctx.state.LinkLost())
        return;
    Mark(FunctionStateOf(sub));
    // Toggle runs before the send, as its argument: a dark lamp lights first and 01 goes out, a
    // lit one goes dark and 00 goes out.
    SendFunction(sub, Toggle(button));
}

void CFrontPanel::OnAttenuator()
{
    if (m_ctx.state.LinkLost())
        return;
    // Both are shown at once, the attenuator before the pause.
    Mark(AttenuatorAndPreamp());
    if (Toggle(PanelButton::Att)) {
        // The attenuator and the preamplifier exclude each other.
        m_ctx.state.SetState(PanelButton::Pre, false);
        // The preamplifier is switched off first and the attenuator follows after the pause, so
        // the two are not asked for together. The lamps already show the end state by then.
        SendFunction(kCivPreamp, false);
        m_ctx.host.WaitWithMessages(kAttenuatorWaitMs);
        m_link.SendCommand(CIV_ATTENUATOR, kCivAttOn, nullptr, false);
    } else {
        // Switching the attenuator off does not bring the preamplifier back; its lamp and setting
        // stay as they are.
        m_link.SendCommand(CIV_ATTENUATOR, kCivAttOff, nullptr, false);
    }
}

void CFrontPanel::OnPreamp()
{
    if (m_ctx.state.LinkLost())
        return;
    Mark(AttenuatorAndPreamp());
    if (Toggle(PanelButton::Pre)) {
        // The mirror of OnAttenuator: the attenuator is switched off before the preamplifier comes
        // on, here without a pause.
        m_ctx.state.SetState(PanelButton::Att, false);
        m_link.SendCommand(CIV_ATTENUATOR, kCivAttOff, nullptr, false);
        SendFunction(kCivPreamp, true);
    } else {
        SendFunction(kCivPreamp, false);
    }
}

void CFrontPanel::OnAgc()
{
    if (m_ctx.state.LinkLost())
        return;
    // Lit is fast (01), unlit slow (02).
    Mark(FunctionStateOf(kCivAgc));
    // SendFunction does not serve here, because it sends 00 for an unlit lamp and the AGC needs
    // 02.
    const std::uint8_t speed = Toggle(PanelButton::Agc) ? 0x01 : 0x02;
    m_link.SendCommand(CIV_FUNCTION, kCivAgc, &speed, false);
}

void CFrontPanel::OnNoiseBlanker()
{
    ToggleFunction(PanelButton::Nb, kCivNoiseBlanker);
}

void CFrontPanel::OnTone()
{
    // The function code depends on the radio model, so it is looked up at each press and follows a
    // change of m_nModel. OnToneSquelch does the same.
    ToggleFunction(PanelButton::Tone, RadioModelOf(m_ctx.state.m_nModel).tone.civCode);
}

void CFrontPanel::OnToneSquelch()
{
    ToggleFunction(PanelButton::Tsql, RadioModelOf(m_ctx.state.m_nModel).toneSquelch.civCode);
}

void CFrontPanel::OnVox()
{
    ToggleFunction(PanelButton::Vox, kCivVox);
}

void CFrontPanel::OnBreakIn()
{
    ToggleFunction(PanelButton::BkIn, kCivBreakIn);
}

void CFrontPanel::OnCompressor()
{
    ToggleFunction(PanelButton::Comp, kCivCompressor);
}

// Duplex ------------------------------------------------------------------------------

void CFrontPanel::OnDuplex(PanelButton button)
{
    CPanelState& s = m_ctx.state;
    if (s.LinkLost())
        return;
    const bool plus = button == PanelButton::DupPlus;
    // The lamp has already flipped when the case is chosen: dark now means this direction was on,
    // so the radio goes back to simplex and only this button's memo is cleared.
    if (!Toggle(button)) {
        m_link.SendCommand(CIV_SPLIT, kCivSimplex, nullptr, false);
        (plus ? s.m_bDupPlus : s.m_bDupMinus) = 0;
    } else if (s.m_nMode == kModeFm) {
        m_link.SendCommand(CIV_SPLIT, plus ? kCivDuplexPlus : kCivDuplexMinus, nullptr, false);
        // The lamps and the memo move together. A press of DUP+ puts split and DUP- out and leaves
        // m_bDupPlus at 1 and m_bDupMinus at 0, the pair that RestoreDuplexButtons reads later.
        s.SetState(PanelButton::Split, false);
        s.SetState(plus ? PanelButton::DupMinus : PanelButton::DupPlus, false);
        s.m_bDupPlus = plus ? 1 : 0;
        s.m_bDupMinus = plus ? 0 : 1;
    } else {
        s.SetState(button, false);   // duplex only in FM
    }
    UpdateStatusLine();
    // The reverse button needs a lit direction, so it is refreshed after each of the three
    // outcomes.
    UpdateReverseButton();
}

void CFrontPanel::OnDuplexPlus()
{
    OnDuplex(PanelButton::DupPlus);
}

void CFrontPanel::OnDuplexMinus()
{
    OnDuplex(PanelButton::DupMinus);
}

void CFrontPanel::OnDuplexSet()
{
    const PanelNumber& offset = m_ctx.state.m_editOffset;
    const std::int64_t kHz = offset.GetValue();
    const std::string text = DisplayText(offset);
    // Checked before the question, so nobody confirms an offset that SetDuplexOffset would refuse:
    // 0 and 10000 kHz both end here.
    if (kHz < kMinOffsetKHz || kHz > kMaxOffsetKHz) {
        m_ctx.prompter.messageBox(m_ctx.language.FormatString1(1203, text), MB_OK | MB_ICONERROR, 0);
        return;
    }
    // The range check above keeps kHz within 1 to 9999, so narrowing it to int loses nothing.
    if (m_ctx.prompter.messageBox(m_ctx.language.FormatString1(1204, text), MB_YESNO | MB_ICONQUESTION, 0) == IDYES)
        SetDuplexOffset(static_cast<int>(kHz));
}

bool CFrontPanel::SetDuplexOffset(int kHz)
{
    // Four decimal digits of kHz; anything else would send a wrong offset.
    std::uint8_t bcd[3];
    if (kHz < kMinOffsetKHz || kHz > kMaxOffsetKHz || !OffsetToBcd(kHz, bcd))
        return false;
    Mark(kCivStateOffset);
    // As with a frequency, the first of the three bytes takes the place of the sub-command and the
    // other two follow as data.
    m_link.SendCommand(CIV_SET_OFFSET, bcd[0], bcd + 1, false);
    return true;
}

void CFrontPanel::OnReverse()
{
    CPanelState& s = m_ctx.state;
    if (s.LinkLost())
        return;
    const bool plus = s.GetState(PanelButton::DupPlus);
    // With neither direction lit there is nothing to reverse, and only the button's own state is
    // put right.
    if (!plus && !s.GetState(PanelButton::DupMinus)) {
        UpdateReverseButton();
        return;
    }
    m_ctx.host.SetWaitCursor(true);
    // The offset is kept in kHz, the frequency in Hz. Showing 145,600,000 with DUP- lit and an
    // offset of 600 gives 145,600,000 - 600,000 = 145,000,000, and the direction then turns to
    // DUP+.
    const std::int64_t offsetHz = s.m_editOffset.GetValue() * 1000;
    const std::int64_t hz = s.GetFrequency() + (plus ? offsetHz : -offsetHz);
    std::uint8_t bcd[5];
    // A result the radio cannot take is neither shown nor sent.
    if (FrequencyToBcd(hz, s.m_nLowerLimit, s.m_nUpperLimit, bcd) != 0) {
        Mark(kCivStateFrequency);
        s.ShowFrequency(hz);
        ShowOtherVfo(hz);
        m_link.SendCommand(CIV_SET_FREQ, bcd[0], bcd + 1, false);
        // The old direction is ended with simplex before the opposite one is sent. The lamps swap
        // in between: with plus true, DUP+ goes dark and DUP- lights.
        m_link.SendCommand(CIV_SPLIT, kCivSimplex, nullptr, false);
        s.SetState(PanelButton::DupPlus, !plus);
        s.SetState(PanelButton::DupMinus, plus);
        m_link.SendCommand(CIV_SPLIT, plus ? kCivDuplexMinus : kCivDuplexPlus, nullptr, false);
    }
    // Reached whether or not the new frequency could be sent, so the wait cursor does not stay
    // behind.
    m_ctx.host.SetWaitCursor(false);
}

void CFrontPanel::RestoreDuplexButtons()
{
    CPanelState& s = m_ctx.state;
    s.SetState(PanelButton::DupPlus, false);
    s.SetState(PanelButton::DupMinus, false);
    // The memo decides, not the lamps. Plus is looked at first and the flag of the other direction
    // is cleared, so at most one stays set; with neither set both lamps remain dark.
    if (s.m_bDupPlus == 1) {
        s.SetState(PanelButton::DupPlus, true);
        s.m_bDupMinus = 0;
    } else if (s.m_bDupMinus == 1) {
        s.SetState(PanelButton::DupMinus, true);
        s.m_bDupPlus = 0;
    }
}

void CFrontPanel::UpdateReverseButton()
{
    const CPanelState& s = m_ctx.state;
    m_ctx.state.EnableControl(IDC_REVERSE,
                              s.GetState(PanelButton::DupPlus) || s.GetState(PanelButton::DupMinus));
}

// S-meter -------------------------------------------------------------------------------

void CFrontPanel::OnSMeterButton()
{
    const bool on = Toggle(PanelButton::SMeter);
    m_ctx.state.m_bSMeterOn = on ? 1 : 0;
    if (on)
        SMeterOn();
    else
        SMeterOff(1);
}

void CFrontPanel::SMeterOn()
{
    CPanelState& s = m_ctx.state;
    // Flag and lamp are set here too, because UpdateStatusLine calls this without a button press.
    s.m_bSMeterOn = 1;
    s.SetState(PanelButton::SMeter, true);
    for (int id : {int(IDC_SMETER_TEXT), int(IDC_SMETER_BAR)}) {
        s.EnableControl(id, true);
        s.ShowControl(id, true);
    }
    StoreSMeterOn(1);
}

// A missing key reads as -1, which equals neither 0 nor 1, so the first call writes it.
void CFrontPanel::StoreSMeterOn(int on)
{
    // The status line asks again on every mode answer: the file is written
    // only when the stored switch differs.
    if (m_ctx.ini.GetInt("CurrentSet", "SMeterON", -1) != on)
        m_ctx.ini.WriteInt("CurrentSet", "SMeterON", on);
}

void CFrontPanel::SMeterOff(int how)
{
    CPanelState& s = m_ctx.state;
    if (how == 0 || how == 1) {
        s.SetState(PanelButton::SMeter, false);
        for (int id : {int(IDC_SMETER_TEXT), int(IDC_SMETER_BAR)}) {
            s.EnableControl(id, false);
            s.ShowControl(id, false);
        }
        // The bar is emptied, so that it does not come back later with an old reading.
        s.m_nSMeterBar = 0;
        s.Changed(IDC_SMETER_BAR);
        s.ShowControl(IDC_SQL_LAMP, false);
        // With 0 the flag and the stored switch are left alone, which lets UpdateStatusLine bring
        // the meter back once the extensions are on again.
        if (how == 1) {
            StoreSMeterOn(0);
            s.m_bSMeterOn = 0;
            return;
        }
    }
    SetFunctionControls(false);
}

void CFrontPanel::EnableFunctionControls()
{
    SetFunctionControls(true);
}

void CFrontPanel::SetFunctionControls(bool enabled)
{
    for (int id : kFunctionControls)
        m_ctx.state.EnableControl(id, enabled);
}

void CFrontPanel::ShowSMeter(int sUnits)
{
    CPanelState& s = m_ctx.state;
    s.m_nSMeter = sUnits;
    const std::string text = SMeterText(sUnits);
    s.SetText(s.m_strSMeterText, text, IDC_SMETER_TEXT);
    m_ctx.satellites.integration->UpdateSMeter(text);
    s.m_nSMeterBar = sUnits;
    s.Changed(IDC_SMETER_BAR);
    // A negative reading means the radio transmits: the TX button follows
    // when the PTT window keys the transmitter itself.
    if (s.m_nPttPort != 0 || s.m_bDriverPtt)
        m_ctx.satellites.ptt->ShowTransmitting(sUnits < 0);
}

// Check buttons and Store buttons -----------------------------------------------------

void CFrontPanel::OnPollingCheck()
{
    // The lamp flips first and the file gets its new state, 1 for lit. OnAutoUpdateCheck works the
    // same way.
    m_ctx.ini.WriteInt("CurrentSet", "Polling", Toggle(PanelButton::Polling) ? 1 : 0);
}

void CFrontPanel::OnAutoUpdateCheck()
{
    m_ctx.ini.WriteInt("CurrentSet", "AutoAggiorna", Toggle(PanelButton::AutoUpdate) ? 1 : 0);
}

void CFrontPanel::OnStore()
{
    m_ctx.satellites.memory->StoreStateInPcMemory();
    m_ctx.panel.ShowPcMemories(1);
}

void CFrontPanel::OnStoreRadio()
{
    MemoryServices& memory = *m_ctx.satellites.memory;
    // Keep the order: the store is announced as pending before the memory page is shown, and the
    // state is stored after it.
    memory.SetRadioStorePending();
    m_ctx.panel.ShowRadioMemories(1);
    memory.StoreStateInRadioMemory();
}

// Status line -------------------------------------------------------------------------

void CFrontPanel::UpdateStatusLine()
{
    CPanelState& s = m_ctx.state;
    // Grows piece by piece. Mode text "USB" with the filter, VFO A and split lit becomes "USB N
    // VFO-A SPL", and prefix then names the other VFO, "VFO-B : ".
    std::string status = s.m_strModeText;
    std::string prefix;
    if (s.GetState(PanelButton::Filter))
        status += " N";
    if (s.GetState(PanelButton::VfoA)) {
        status += " VFO-A";
        prefix = "VFO-B : ";
    }
    if (s.GetState(PanelButton::VfoB)) {
        status += " VFO-B";
        prefix = "VFO-A : ";
    }
    if (s.GetState(PanelButton::Split))
        status += " SPL";

    std::string other;
    // Zero stands for no known frequency: the line of the other VFO is then blank and the
    // integration is not told of one.
    if (s.m_editOtherVfo.GetValue() != 0) {
        other = prefix + DisplayText(s.m_editOtherVfo) + "  " + s.m_strOtherVfoMode;
        if (s.m_bOtherVfoNarrow)
            other += "  N";
        m_ctx.satellites.integration->UpdateOtherVfoFrequency(static_cast<double>(s.m_editOtherVfo.GetValue()));
    }
    s.SetText(s.m_strOtherVfoLine, other, IDC_OTHER_VFO_LINE);
    // Set before the duplex part is known, because the layout without the extensions returns below
    // and would otherwise keep an old line.
    s.SetText(s.m_strStatusLine, status, IDC_STATUS_LINE);

    if (!s.m_bExtensions) {
        // Without the extensions the function switches are of no use: the
        // narrow layout hides them.
        SMeterOff(0);
        // m_bCompact remembers the layout in use, so the host is asked to change it only on a real
        // change and not at every update.
        if (!s.m_bCompact) {
            m_ctx.host.SetCompactLayout(true);
            s.m_bCompact = 1;
        }
        return;
    }
    if (s.m_bCompact) {
        m_ctx.host.SetCompactLayout(false);
        s.m_bCompact = 0;
    }
    EnableFunctionControls();
    if (s.m_bSMeterOn)
        SMeterOn();
    else
        SMeterOff(1);
    s.ShowControl(IDC_SQL_LAMP, s.m_bSquelchClosed == 1);
    bool duplex = false;
    // Minus is looked at first and puts plus out, so two lit lamps end as DUP- alone and the line
    // never carries both.
    if (s.GetState(PanelButton::DupMinus)) {
        s.SetState(PanelButton::DupPlus, false);
        status += " DUP-";
        duplex = true;
    }
    if (s.GetState(PanelButton::DupPlus)) {
        s.SetState(PanelButton::DupMinus, false);
        status += " DUP+";
        duplex = true;
    }
    if (duplex)
        s.SetText(s.m_strStatusLine, status, IDC_STATUS_LINE);
}

} // namespace talvoro
