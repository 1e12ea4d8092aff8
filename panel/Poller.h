#pragma once
// The poller: at each of the engine's idle ticks, one step of reads that keeps
// the panel in line with the radio (the frequency, the S-meter and squelch,
// and the mode and switches in turn); and the whole reads of the radio state.

#include <cstdint>

namespace talvoro {

class CFrameSender;
struct PanelContext;

class CPoller {
public:
    CPoller(PanelContext& context, CFrameSender& sender) : m_ctx(context), m_sender(sender) {}

    // An idle tick of the engine: a step, unless the panel is starting,
    // closing or has polling off.
    void OnPollTick();
    void PollStep();
    // With the extensions: the attenuator, the function switches and the
    // offset, polling held meanwhile.
    void ReadFunctionStates(bool wait);
    // Reads frequency, mode and every switch; the answers go through the dispatcher.
    void ReadRadioState(bool wait);
    // Reads these states (bits of CivStatesReported) without waiting; the
    // offset, the attenuator and the switches only with the extensions.
    void ReadStates(std::uint32_t states);

    int m_nPollPhase = 0;   // which reads the next ticked step adds, 0..4

private:
    void ReadFunction(std::uint8_t sub, bool wait);

    PanelContext& m_ctx;
    CFrameSender& m_sender;
};

} // namespace talvoro
