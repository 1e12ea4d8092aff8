#pragma once
// The main window's remote commands: a (code, value) message from another
// program or from the mini panel runs the front-panel operation the code
// names, and the reply goes back to the sender. A code not handled here
// replies -1.

#include "panel/PanelState.h"

#include <functional>

namespace talvoro {

class CIni;
class PanelCommands;

class CRemoteCommand {
public:
    // pressButton runs the handler of a front-panel button as a click does
    // (the button switches its function over and sends it).
    CRemoteCommand(PanelCommands& panel, const CIni& ini, std::function<void(PanelButton)> pressButton);

    int OnRemoteCommand(int code, int value);

private:
    // Sets the button to the state the caller sees, then presses it; the
    // function switches need the radio's extensions.
    int PressSwitch(PanelButton button, bool lit, bool needsExtensions);
    int SendCustomKey(int value);

    PanelCommands& m_panel;
    const CIni& m_ini;
    std::function<void(PanelButton)> m_pressButton;
};

} // namespace talvoro
