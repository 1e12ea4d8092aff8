#pragma once
// Both VFOs as the main window shows them, read by selecting each in turn.

#include "panel/PanelState.h"

#include <cstdint>
#include <string>

namespace talvoro {

struct ShownVfo {
    std::int64_t hz = 0;
    bool narrow = false;
    std::string modeText;
};

struct ShownVfos {
    ShownVfo a, b;
    bool activeB = false;
};

// The shown VFO is read first, then the other after selecting it, and the
// first is selected again. Radio: the main window's commands (State,
// SelectVfoA, SelectVfoB).
template <class Radio>
ShownVfos ReadShownVfos(Radio& radio)
{
    const CPanelState& s = radio.State();
    const auto take = [&s](ShownVfo& v) {
        v.hz = s.GetFrequency();
        v.narrow = s.GetState(PanelButton::Filter);
        v.modeText = s.m_strModeText;
    };
    ShownVfos vfos;
    vfos.activeB = s.m_nVfo != 0;
    if (!vfos.activeB) {
        take(vfos.a);
        radio.SelectVfoB();
        take(vfos.b);
        radio.SelectVfoA();
    } else {
        take(vfos.b);
        radio.SelectVfoA();
        take(vfos.a);
        radio.SelectVfoB();
    }
    return vfos;
}

} // namespace talvoro
