#pragma once
// The speed test: the link's latency, the time five frequency reads take
// through the engine, measured once again at once on a very fast link.

namespace talvoro {

class CRadioLink;
struct PanelContext;

class CSpeedTest {
public:
    // link: its engine, sender and traffic log.
    CSpeedTest(PanelContext& context, CRadioLink& link) : m_ctx(context), m_link(link) {}

    // The latency in ms ("Setup"/"Latency" when set, 100 with the dummy
    // driver), shown on the panel; -1 when the test stopped or ran out.
    int MeasureLatency();

private:
    // One run of the speed test, after a second for the link to settle when
    // asked: the latency, or -1 on a stop (closing, Abort, OFF LINE, driver
    // gone, engine not running) or a wait that ran out.
    int RunLatencyTest(bool settle);

    PanelContext& m_ctx;
    CRadioLink& m_link;
};

} // namespace talvoro
