#pragma once
// The end-to-end fixture of the panel tests: the panel rig, the window's
// start-up steps that talk to the radio, and conditions on the panel polled
// on the rig's UI thread.

#include "PanelTestSupport.h"

#include <functional>

namespace talvoro::test {

class RunningPanel {
public:
    // The window's start-up steps that talk to the radio.
    bool StartUp() { return rig.StartLikeTheWindow(); }
    // Polls pred, read on the UI thread, until it holds (generous deadline).
    bool PanelShows(const std::function<bool()>& pred);

    PanelRig rig;
};

} // namespace talvoro::test
