#pragma once
// The main window's state broadcasts as the mini panel receives them. Other
// windows that register for the broadcasts come with the integration
// subsystem; until then none is registered.

#include "panel/Satellites.h"

namespace talvoro {

class CMiniPanelLink : public IntegrationServices {
public:
    // Tells the mini panel (once it is initialised); -1: no window registered.
    int BroadcastState(int code, int value) override;
    // Starts the programs of the program folder's start-up list.
    void LaunchStartupPrograms() override;
};

} // namespace talvoro
