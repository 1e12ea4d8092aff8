#include "panel/RemoteCommand.h"

#include "panel/CustomKeys.h"
#include "panel/PanelCommands.h"
#include "panel/RemoteCode.h"

namespace talvoro {

CRemoteCommand::CRemoteCommand(PanelCommands& panel, const CIni& ini, std::function<void(PanelButton)> pressButton)
    : m_panel(panel), m_ini(ini), m_pressButton(std::move(pressButton))
{
}

int CRemoteCommand::OnRemoteCommand(int code, int value)
{
    switch (code) {
    case kRcSetFrequency:   // tune to the value in Hz
        if (value < 0)
            return -1;
        m_panel.State().ShowFrequency(value);
        m_panel.ApplyFrequency();
        return 0;
    case kRcMode:   // the mode, 1 LSB ... 7 WFM
        return m_panel.State().m_nMode <= 6 ? m_panel.State().m_nMode + 1 : -1;
    case kRcSetMode:   // mode 1 LSB ... 7 WFM
        if (value >= 1 && value <= 7)
            m_panel.SetMode(value - 1);
        return 0;
    case kRcSetFilter:   // the filter as kRcFilter reports it: 2 narrow, 1 normal
        return PressSwitch(PanelButton::Filter, value >= 2, false);
    case kRcSelectVfoA:
        m_panel.SelectVfoA();
        return 0;
    case kRcSelectVfoB:
        m_panel.SelectVfoB();
        return 0;
    case kRcSetAtt:
        return PressSwitch(PanelButton::Att, value != 0, true);
    case kRcSetPre:
        return PressSwitch(PanelButton::Pre, value != 0, true);
    case kRcCustomKey:
        return SendCustomKey(value);
    default:
        return -1;
    }
}

int CRemoteCommand::PressSwitch(PanelButton button, bool lit, bool needsExtensions)
{
    CPanelState& state = m_panel.State();
    if (needsExtensions && !state.m_bExtensions)
        return -1;
    state.SetState(button, lit);
    m_pressButton(button);
    return 0;
}

int CRemoteCommand::SendCustomKey(int value)
{
    // Values 0 to 5 press the keys numbered 1 to 6.
    if (value < 0 || value >= kCustomKeyCount)
        return -1;
    CCustomKeys keys;
    keys.Load(m_ini);
    return keys.Send(value + 1, m_panel) == CustomCommandCheck::Ok ? 0 : -1;
}

} // namespace talvoro
