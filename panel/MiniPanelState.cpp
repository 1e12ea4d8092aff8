/*
 * Keeps the mini panel's display state in step with the broadcasts it receives and builds the
 * commands that go back. OnRemote checks a value before it stores anything, so a refused broadcast
 * leaves the fields as they were. Command reads those fields but changes none: the display follows
 * the next broadcast, not the button press.
 */
#include "panel/MiniPanelState.h"

#include "panel/RemoteCode.h"
#include "panel/SMeterUnits.h"

namespace talvoro {

namespace {

constexpr int kModeCount = 7;

bool IsSwitch(int value)
{
    return value == 0 || value == 1;
}

} // namespace

CMiniPanelState::CMiniPanelState(std::vector<std::string> modeNames) : m_arrModeNames(std::move(modeNames)) {}

bool CMiniPanelState::OnRemote(int code, int value)
{
    switch (code) {
    case kRcFrequency:
        if (value < 0 || value > kMaxFrequency)
            return false;
        m_nFrequency = value;
        m_bFrequencyShown = true;
        return true;
    case kRcMode:
        // Mode values count from 1, so 1 reads entry 0. A list shorter than kModeCount or an empty
        // name refuses the mode.
        if (value < 1 || value > kModeCount || static_cast<std::size_t>(value) > m_arrModeNames.size()
            || m_arrModeNames[static_cast<std::size_t>(value - 1)].empty())
            return false;
        m_strMode = m_arrModeNames[static_cast<std::size_t>(value - 1)];
        return true;
    case kRcFilter:
        if (!IsSwitch(value))
            return false;
        m_bFilter = value != 0;
        return true;
    case kRcSelectVfoA:
        m_bVfoA = true;
        m_bVfoB = false;
        return true;
    case kRcSelectVfoB:
        m_bVfoA = false;
        m_bVfoB = true;
        return true;
    case kRcSMeter:
        if (value < kSMeterUnitsLowest || value > kSMeterUnitsHighest)
            return false;
        // Below the floor of the scale the meter reads S 0, as the main meter does.
        m_nSMeter = value < 0 ? 0 : value;
        m_bSMeterShown = true;
        return true;
    case kRcAtt:
        if (!IsSwitch(value))
            return false;
        m_bAtt = value != 0;
        // Att and Pre exclude each other: switching one on clears the other, switching it off
        // leaves the other alone.
        if (m_bAtt)
            m_bPre = false;
        return true;
    case kRcPre:
        if (!IsSwitch(value))
            return false;
        m_bPre = value != 0;
        if (m_bPre)
            m_bAtt = false;
        return true;
    default:
        return false;
    }
}

std::string CMiniPanelState::SMeterText() const
{
    if (!m_bSMeterShown)
        return {};
    return talvoro::SMeterText(m_nSMeter);
}

RemoteMessage CMiniPanelState::Command(MiniButton button) const
{
    switch (button) {
    case MiniButton::VfoA:
        return {kRcSelectVfoA, 1};
    case MiniButton::VfoB:
        return {kRcSelectVfoB, 1};
    case MiniButton::Att:
        return {kRcSetAtt, m_bAtt ? 1 : 0};
    case MiniButton::Pre:
        return {kRcSetPre, m_bPre ? 1 : 0};
    case MiniButton::Filter:
        break;
    }
    // The filter command counts from 1: 1 goes out while the filter shows off, 2 while it shows
    // on, unlike the 0 and 1 of Att and Pre.
    return {kRcSetFilter, m_bFilter ? 2 : 1};
}

std::optional<RemoteMessage> CMiniPanelState::ManualFrequency(double hz, int lower, int upper)
{
    // Written as a negated test so that NaN, which fails both comparisons, is refused before the
    // cast.
    if (!(hz >= lower && hz <= upper))
        return std::nullopt;
    return RemoteMessage{kRcSetFrequency, static_cast<int>(hz)};
}

std::optional<RemoteMessage> CMiniPanelState::ModeChoice(int index)
{
    if (index < 0 || index >= kModeCount)
        return std::nullopt;
    // The inverse of the kRcMode case in OnRemote: menu entry 0 is sent as 1, entry 6 as 7.
    return RemoteMessage{kRcSetMode, index + 1};
}

} // namespace talvoro
