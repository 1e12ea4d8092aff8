#pragma once
// What the memory transfers need of the main window: its radio state, the one
// door to the radio, the VFO and state reads, polling, the transmitter, the
// message-running waits, the state broadcast and the progress window. The
// main window's adapter implements it; tests use a recording fake or the real
// panel on the simulated radio.

#include "link/GestCommand.h"

#include <cstdint>
#include <functional>
#include <string>

namespace talvoro {

class CPanelState;

class MemoryRadio {
public:
    virtual ~MemoryRadio() = default;

    virtual CPanelState& State() = 0;
    // SendCommand of the main window. With wait: false when the radio did not
    // answer within the reply wait (nothing is known then of what it did).
    virtual bool SendCommand(std::uint8_t command, std::uint8_t sub, const std::uint8_t* data, bool wait) = 0;
    // The serial of the last frame SendCommand queued (0: a radio that cannot
    // tell its frames apart), and what the engine made of a queued frame.
    virtual std::uint64_t LastSerial() const { return 0; }
    virtual FrameOutcome Outcome(std::uint64_t serial) const { (void)serial; return FrameOutcome::Unknown; }
    virtual void SelectVfoA() = 0;
    virtual void SelectVfoB() = 0;
    // 0 when the operator chose no VFO.
    virtual int EnsureVfoKnown() = 0;
    virtual void ReadRadioState(bool wait) = 0;
    virtual void ClearFunctionStateFlags() = 0;
    virtual void SetDuplexOffset(int kHz) = 0;
    virtual void EnablePolling(bool on) = 0;
    // Runs messages until the engine is idle, at most 5000 turns; false when it was not.
    virtual bool WaitEngineIdle() = 0;
    // The transmitter (CTxRx::SetPtt).
    virtual void SetPtt(bool on) = 0;
    // The transmitter keyed for at most ms by the transmit switch's own timer:
    // at its time atEnd runs and the transmitter is released, whatever wait or
    // window is open. Gives the stretch's number (0: nothing keyed).
    virtual int KeyFor(int ms, std::function<void()> atEnd) = 0;
    // Ends the stretch before its time and releases; nothing once it has ended.
    virtual void EndKeyedStretch(int stretch) = 0;
    // Waits running messages; false when a close of the program was asked meanwhile.
    virtual bool WaitWithMessages(int ms) = 0;
    // A close of the program was asked during a wait of the transfer.
    virtual bool CloseRequested() { return false; }
    virtual int BroadcastState(int code, int value) = 0;

    // The progress window (owner disabled while it is open).
    virtual void OpenProgress(const std::string& caption, const std::string& text, int lower, int upper,
                              bool abortButton) = 0;
    virtual void SetProgressPos(int pos) = 0;
    virtual bool IsProgressAborted() = 0;
    virtual void CloseProgress() = 0;
    // The question of the string (Yes and No, No the default); true for Yes.
    virtual bool AskYesNo(unsigned stringId) = 0;
    // The translated text of a string id.
    virtual std::string Text(unsigned stringId) = 0;
};

} // namespace talvoro
