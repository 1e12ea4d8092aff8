#pragma once
// What the PTT window needs of the main window: the link state the transmit
// switch keys through, the hot key, the mode commands of the Tune function,
// the DDE transmit state and the PTT settings the window's Setup reloads.

#include "link/PttSettings.h"
#include "link/TransmitSwitch.h"

namespace talvoro {

class PttLink {
public:
    virtual ~PttLink() = default;

    // The settings as loaded and the link's open port objects, now.
    virtual PttRoute GetPttRoute() = 0;
    // "Setup"/"PTTKey" as loaded.
    virtual int GetPttKey() const = 0;
    // A remote command: code 2 answers the mode (1..7, -1 for none of them),
    // code 3 sets the mode given as value.
    virtual int RemoteCommand(int code, int value) = 0;
    // The DDE server's "RadioState".
    virtual void UpdateTransmitState(bool on) = 0;
    // The PTT settings read again from the ini file after the PTT Setup.
    virtual void ApplyPttSettings(const CPttSettings::Values& values) = 0;
};

} // namespace talvoro
