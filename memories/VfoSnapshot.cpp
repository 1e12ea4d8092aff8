/*
 * Records the settings of both VFOs from the panel state and later sends them back to the radio.
 * SaveVfoSnapshot lets ReadFromPanel copy the shown VFO, selects the other one, copies that too
 * and returns to the first. RestoreVfoSnapshot tunes each VFO in turn and, with m_bExtensions set,
 * has RestoreVfoFunctions send its switches. The panel state is the source of every value, so a
 * save waits for outstanding answers before it reads.
 */
#include "memories/VfoSnapshot.h"

#include "link/CivFrame.h"
#include "memories/MemoryRadio.h"
#include "memories/MemoryRecord.h"
#include "panel/PanelState.h"
#include "panel/RadioModel.h"

#include <cmath>

namespace talvoro {

namespace {

constexpr int kProgressSteps = 3;
constexpr int kMaxOffsetKHz = 9999;
// AGC: lit is fast (01), not lit slow (02).
constexpr std::uint8_t kAgcFast = 0x01, kAgcSlow = 0x02;

} // namespace

std::array<VfoSwitch, 8> VfoSwitches(const RadioModel& model)
{
    return {{
        {&VfoSnapshot::pre, PanelButton::Pre, kCivPreamp},
        {&VfoSnapshot::agc, PanelButton::Agc, kCivAgc},
        {&VfoSnapshot::nb, PanelButton::Nb, kCivNoiseBlanker},
        {&VfoSnapshot::tone, PanelButton::Tone, model.tone.civCode},
        {&VfoSnapshot::tsql, PanelButton::Tsql, model.toneSquelch.civCode},
        {&VfoSnapshot::vox, PanelButton::Vox, kCivVox},
        {&VfoSnapshot::bkin, PanelButton::BkIn, kCivBreakIn},
        {&VfoSnapshot::comp, PanelButton::Comp, kCivCompressor},
    }};
}

void CVfoSnapshots::ReadFromPanel(const CPanelState& s, VfoSnapshot& r)
{
    r.frequency = static_cast<double>(s.GetFrequency());
    r.filter = s.GetState(PanelButton::Filter);
    // ReadModeText gives a negative number for a caption it does not know; the record then keeps
    // the mode it had.
    if (const int mode = ReadModeText(s.m_strModeText); mode >= 0)
        r.mode = mode;
    r.offset = static_cast<int>(s.m_editOffset.GetValue());
    r.dupPlus = s.GetState(PanelButton::DupPlus);
    r.dupMinus = s.GetState(PanelButton::DupMinus);
    r.att = s.GetState(PanelButton::Att);
    r.pre = s.GetState(PanelButton::Pre);
    r.agc = s.GetState(PanelButton::Agc);
    r.nb = s.GetState(PanelButton::Nb);
    r.tone = s.GetState(PanelButton::Tone);
    r.tsql = s.GetState(PanelButton::Tsql);
    r.vox = s.GetState(PanelButton::Vox);
    r.bkin = s.GetState(PanelButton::BkIn);
    r.comp = s.GetState(PanelButton::Comp);
}

void CVfoSnapshots::SaveVfoSnapshot(MemoryRadio& radio)
{
    CPanelState& s = radio.State();
    // Must come before m_nVfo is read below, because that value decides which record is filled
    // first.
    radio.EnsureVfoKnown();
    // The answers still on their way (the reads a restore queues without
    // waiting) reach the panel before it is read.
    radio.WaitEngineIdle();
    radio.OpenProgress(radio.Text(kStrSaveSettings), {}, 1, kProgressSteps, false);
    radio.SetProgressPos(1);
    m_bSplit = s.GetState(PanelButton::Split);
    const bool onA = s.m_nVfo == 0;
    VfoSnapshot& first = onA ? m_vfoA : m_vfoB;
    VfoSnapshot& second = onA ? m_vfoB : m_vfoA;
    ReadFromPanel(s, first);
    onA ? radio.SelectVfoB() : radio.SelectVfoA();
    // Without this wait the panel could still show the first VFO, and its values would be stored
    // in both records.
    radio.WaitEngineIdle();
    radio.SetProgressPos(2);
    ReadFromPanel(s, second);
    radio.SetProgressPos(3);
    onA ? radio.SelectVfoA() : radio.SelectVfoB();
    radio.WaitEngineIdle();
    m_nActiveVfo = onA ? 0 : 1;
    // Set only once both records are filled; RestoreVfoSnapshot does nothing until then.
    m_bValid = 1;
    radio.CloseProgress();
}

void CVfoSnapshots::RestoreVfoSnapshot(MemoryRadio& radio)
{
    if (!m_bValid)
        return;
    CPanelState& s = radio.State();
    radio.OpenProgress(radio.Text(kStrRestoreSettings), {}, 1, kProgressSteps, false);
    radio.SetProgressPos(1);
    // The VFO in use is selected last, so the radio ends on it. Saved on VFO B, m_nActiveVfo is 1,
    // firstIsA is true, and the order is A, then B.
    const bool firstIsA = m_nActiveVfo != 0;
    auto tune = [&](bool vfoA) {
        const VfoSnapshot& r = vfoA ? m_vfoA : m_vfoB;
        vfoA ? radio.SelectVfoA() : radio.SelectVfoB();
        const auto hz = static_cast<std::int64_t>(std::llround(r.frequency));
        s.ShowFrequency(hz);
        std::uint8_t bcd[5];
        // A zero result means there is no usable BCD for these limits; the frequency command is
        // skipped, but the mode is still sent.
        if (FrequencyToBcd(hz, s.m_nLowerLimit, s.m_nUpperLimit, bcd) != 0)
            radio.SendCommand(CIV_SET_FREQ, bcd[0], bcd + 1, false);
        const std::uint8_t filter = r.filter == 1 ? kCivFilterNarrow : kCivFilterNormal;
        radio.SendCommand(CIV_SET_MODE, static_cast<std::uint8_t>(r.mode), &filter, false);
    };
    // Tuning comes first because it selects the VFO; RestoreVfoFunctions selects none itself and
    // its commands go out after that selection.
    tune(firstIsA);
    if (s.m_bExtensions)
        RestoreVfoFunctions(radio, firstIsA);
    radio.SetProgressPos(2);
    tune(!firstIsA);
    radio.SetProgressPos(3);
    if (s.m_bExtensions)
        RestoreVfoFunctions(radio, !firstIsA);
    s.SetState(PanelButton::Split, m_bSplit != 0);
    radio.SendCommand(CIV_SPLIT, m_bSplit ? kCivSplitOn : kCivSplitOff, nullptr, false);
    // Queues reads without waiting for the answers; a later save waits for them before it reads
    // the panel.
    radio.ReadRadioState(false);
    radio.CloseProgress();
}

void CVfoSnapshots::RestoreVfoFunctions(MemoryRadio& radio, bool vfoA)
{
    CPanelState& s = radio.State();
    const VfoSnapshot& r = vfoA ? m_vfoA : m_vfoB;
    const RadioModel& model = RadioModelOf(s.m_nModel);
    if (model.duplex) {
        s.ShowOffset(r.offset);
        // An offset of 600 is shown and sent; 0 or 10000 is only shown.
        if (r.offset >= 1 && r.offset <= kMaxOffsetKHz)
            radio.SetDuplexOffset(r.offset);
        radio.SendCommand(CIV_SPLIT, kCivSimplex, nullptr, false);
        s.SetState(PanelButton::DupPlus, false);
        s.SetState(PanelButton::DupMinus, false);
        // Both buttons were cleared above, so at most one is lit again; if a record has both set,
        // plus wins.
        if (r.dupPlus) {
            radio.SendCommand(CIV_SPLIT, kCivDuplexPlus, nullptr, false);
            s.SetState(PanelButton::DupPlus, true);
        } else if (r.dupMinus) {
            radio.SendCommand(CIV_SPLIT, kCivDuplexMinus, nullptr, false);
            s.SetState(PanelButton::DupMinus, true);
        }
    }
    s.SetState(PanelButton::Att, r.att != 0);
    radio.SendCommand(CIV_ATTENUATOR, r.att ? kCivAttOn : kCivAttOff, nullptr, false);
    for (const VfoSwitch& sw : VfoSwitches(model)) {
        const bool on = r.*sw.field != 0;
        s.SetState(sw.button, on);
        std::uint8_t data = on ? 1 : 0;
        // The other switches send 1 or 0. AGC has no zero here: a lit button sends 01, an unlit
        // one 02.
        if (sw.sub == kCivAgc)
            data = on ? kAgcFast : kAgcSlow;
        radio.SendCommand(CIV_FUNCTION, sw.sub, &data, false);
    }
}

} // namespace talvoro
