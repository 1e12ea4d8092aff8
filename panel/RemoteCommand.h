#pragma once
// The main window's remote commands: a (code, value) message from another
// program or from the mini panel runs the front-panel operation the code
// names, and the reply goes back to the sender. A code not in the table, and
// a code whose feature is missing, replies -1; so does a code whose frames
// found no way to the radio, and a code that sends does nothing at all when
// no frame can reach the radio. Every value is bounded before it is counted
// with: a value outside a code's range does nothing and replies 0.

#include "panel/PanelState.h"
#include "panel/Satellites.h"

#include <string>

namespace talvoro {

class CIni;
class PanelCommands;

// What the remote commands need of the main window beyond its front-panel
// commands.
class RemoteWindow {
public:
    virtual ~RemoteWindow() = default;
    // Runs a front-panel button's handler as a click does (the button
    // switches its function over and sends it).
    virtual void PressButton(PanelButton button) = 0;
    virtual void Shutdown() = 0;
    // The auxiliary port (CAuxPort's replies).
    virtual int OpenAuxPort(int port) = 0;
    virtual int CloseAuxPort() = 0;
    virtual int SetAuxDtr(int value) = 0;
    virtual int SetAuxRts(int value) = 0;
    // The program's version text, "2.5.12".
    virtual std::string VersionString() const = 0;
    // Whether a frame sent since the code began found no way to the radio
    // (no link, or the engine's queue refused it); off line none does.
    virtual bool FramesRefused() const = 0;
    // Whether a frame sent since the code began went on its way to the radio
    // (the radio may have carried it out).
    virtual bool FramesQueued() const { return false; }
    // Whether a frame sent now would find its way: a link, and room in the
    // queue it waits in (off line nothing is queued, so it does).
    virtual bool FramesCanGo() const { return true; }
};

class CRemoteCommand {
public:
    CRemoteCommand(PanelCommands& panel, const CIni& ini, const Satellites& satellites, RemoteWindow& window);

    int OnRemoteCommand(int code, int value);

    // Whether the code changes anything (the radio, the panel, a port, the
    // program): false for the codes that only read and for those not in the table.
    static bool Acts(int code);
    // Whether the code's work is to send to the radio.
    static bool Sends(int code);

    // The value as whole hertz: its digits before any fraction, without sign.
    static std::int64_t WholeHertz(int value);
    // The version text as a number: "2.5.12" 2512, "3.0.0" 3000, no leading digit 0.
    static int VersionNumber(const std::string& version);

private:
    // The code's own work and reply.
    int Run(int code, int value);
    // Sets the button to the state the caller sees, then presses it; the
    // function switches need the radio's extensions.
    int PressSwitch(PanelButton button, bool lit, bool needsExtensions);
    // 1/0 for a lit button; -1 without the extensions.
    int Query(PanelButton button) const;
    int SendCustomKey(int value);

    PanelCommands& m_panel;
    const CIni& m_ini;
    const Satellites& m_sat;
    RemoteWindow& m_window;
};

} // namespace talvoro
