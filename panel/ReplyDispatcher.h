#pragma once
// The reply dispatcher: what a frame from the radio (a reply or its own
// broadcast) changes on the panel, told to the mini panel, the registered
// windows and the DDE items. Replies handled: 00/03 frequency, 01/04 mode and
// filter, 02 band edges, 0C offset, 11 attenuator, 15 squelch and S-meter,
// 16 function switches, 19 transceiver id.

#include "panel/PanelState.h"

#include <bitset>
#include <cstdint>

namespace talvoro {

struct PanelContext;

class CReplyDispatcher {
public:
    explicit CReplyDispatcher(PanelContext& context) : m_ctx(context) {}

    // f: a whole frame of n bytes from the radio.
    void DispatchReply(const std::uint8_t* f, int n);

    // The received-flags of the eight function states of command 16, by
    // button: set when a reply sets the button on or off, kept until cleared.
    void ClearFunctionStateFlags() { m_functionStatesReceived.reset(); }
    bool IsFunctionStateReceived(PanelButton button) const
    {
        return m_functionStatesReceived.test(static_cast<std::size_t>(button));
    }

private:
    void OnFrequency(const std::uint8_t* f, int n);
    void OnMode(const std::uint8_t* f, int n);
    void OnBandEdges(const std::uint8_t* f, int n);
    void OnLevel(const std::uint8_t* f, int n);
    void OnFunction(const std::uint8_t* f, int n);
    void SetFunction(PanelButton button, int code, bool on);
    void Broadcast(int code, int value);

    PanelContext& m_ctx;
    std::bitset<kPanelButtonCount> m_functionStatesReceived;
};

} // namespace talvoro
