/*
 * Keeps the front panel's state and reports changes by control id to a single observer. Button
 * lamps and control views compare first and report only a real change, whereas the number displays
 * and texts report on every call, even with the same content. A shown frequency also runs the
 * follower, after the observer has been told.
 */
#include "panel/PanelState.h"

#include "link/CivFrame.h"
#include "panel/RadioModel.h"

namespace talvoro {

namespace {

// Indexed by PanelButton, so the order must match the enum. A missing last entry would still
// compile and read as 0, which is IDC_CAPTION.
constexpr int kButtonIds[kPanelButtonCount] = {
    IDC_FILTER, IDC_SPLIT, IDC_VFO_A,    IDC_VFO_B,     IDC_ATT,           IDC_PRE,     IDC_AGC,
    IDC_NB,     IDC_TONE,  IDC_TSQL,     IDC_VOX,       IDC_BKIN,          IDC_COMP,    IDC_DUP_PLUS,
    IDC_DUP_MINUS, IDC_SMETER_SWITCH, IDC_POLLING, IDC_AUTO_UPDATE, IDC_HOOK_CLIPBOARD,
};

} // namespace

int PanelButtonId(PanelButton button)
{
    return kButtonIds[static_cast<int>(button)];
}

CPanelState::CPanelState()
{
    for (int i = 0; i < kCivModeCount; ++i)
        m_arrModeNames.emplace_back(kCivModeNames[i]);
    // The extra blank entry lets the code just past the last mode look up an empty name; with any
    // higher code at() throws.
    m_arrModeNames.emplace_back();
    m_arrModelModes = m_arrModeNames;
}

void CPanelState::Changed(int controlId) const
{
    if (m_pObserver)
        m_pObserver->OnPanelChanged(controlId);
}

void CPanelState::SetState(PanelButton button, bool lit)
{
    bool& state = m_buttons[static_cast<int>(button)];
    if (state == lit)
        return;
    state = lit;
    Changed(PanelButtonId(button));
}

void CPanelState::ShowFrequency(std::int64_t hz)
{
    if (LinkLost())
        return;
    m_editFrequency.value = hz;
    // An override text hides the value, so it must go for the new frequency to show.
    m_editFrequency.text.clear();
    m_editFrequency.empty = false;
    m_bFrequencyTyped = 1;   // every change of the display's text counts
    Changed(IDC_FREQUENCY);
    if (m_followFrequency)
        m_followFrequency();
}

// Leaves the value alone: with 7100000 shown, "OFF LINE" covers it and GetFrequency still returns
// 7100000. There is no LinkLost check, so the text can be set without a link.
void CPanelState::ShowFrequencyText(const std::string& text)
{
    m_editFrequency.text = text;
    m_editFrequency.empty = false;
    m_bFrequencyTyped = 1;
    Changed(IDC_FREQUENCY);
}

void CPanelState::ShowOffset(std::int64_t kHz)
{
    m_editOffset.value = kHz;
    m_editOffset.text.clear();
    m_editOffset.empty = false;
    Changed(IDC_OFFSET);
}

void CPanelState::ShowMode(std::uint8_t mode)
{
    m_nMode = mode;
    SetText(m_strModeText, m_arrModeNames.at(mode), IDC_MODE);
}

bool CPanelState::ShowsMode(std::uint8_t mode) const
{
    return m_nMode == mode && m_strModeText == m_arrModeNames.at(mode);
}

// Any other number, such as the initial -1, turns both lamps off.
void CPanelState::ShowVfo(int vfo)
{
    m_nVfo = vfo;
    SetState(PanelButton::VfoA, vfo == 0);
    SetState(PanelButton::VfoB, vfo == 1);
}

void CPanelState::SetText(std::string& member, const std::string& text, int controlId)
{
    member = text;
    Changed(controlId);
}

void CPanelState::ShowControl(int controlId, bool visible)
{
    // A first access creates a visible, enabled entry, so hiding an untouched control is reported
    // and showing it is not.
    ControlView& v = m_views[controlId];
    if (v.visible == visible)
        return;
    v.visible = visible;
    Changed(controlId);
}

void CPanelState::EnableControl(int controlId, bool enabled)
{
    ControlView& v = m_views[controlId];
    if (v.enabled == enabled)
        return;
    v.enabled = enabled;
    Changed(controlId);
}

void CPanelState::SetCaption(int controlId, const std::string& caption)
{
    ControlView& v = m_views[controlId];
    if (v.caption == caption)
        return;
    v.caption = caption;
    Changed(controlId);
}

void CPanelState::SetToolTip(int controlId, const std::string& text)
{
    ControlView& v = m_views[controlId];
    if (v.toolTip == text)
        return;
    v.toolTip = text;
    Changed(controlId);
}

const ControlView& CPanelState::View(int controlId) const
{
    // Static, so the returned reference outlives the call; the lookup adds no entry.
    static const ControlView kDefault;
    const auto it = m_views.find(controlId);
    return it == m_views.end() ? kDefault : it->second;
}

void CPanelState::BuildModelModes()
{
    m_arrModelModes.clear();
    const std::size_t count = static_cast<std::size_t>(RadioModelOf(m_nModel).modeCount);
    // Skipped blank names close the gap, so a position in this list equals the mode code only if
    // no blank came before it.
    for (std::size_t i = 0; i < m_arrModeNames.size() && i < count; ++i)
        if (!m_arrModeNames[i].empty())
            m_arrModelModes.push_back(m_arrModeNames[i]);
}

} // namespace talvoro
