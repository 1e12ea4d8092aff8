#include "panel/SpeedTest.h"

#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "link/CivFrame.h"
#include "panel/DriverLink.h"
#include "panel/PanelContext.h"
#include "panel/PanelHost.h"
#include "panel/PanelState.h"
#include "panel/RadioLink.h"

#include <limits>

namespace talvoro {

namespace {

constexpr int kLatencyTurns = 5000;
constexpr int kLatencyReads = 5;
// The reads made at most, those sent again included.
constexpr int kLatencyMostReads = 3 * kLatencyReads;
constexpr int kLatencyRerunBelowMs = 105;
// A run again on the same link gives the same figure: a fast link is
// measured twice, never more, and the second run, on a link just measured,
// does not wait for it to settle again.
constexpr int kLatencyMaxRuns = 2;
constexpr int kSettleMs = 1000;
constexpr int kDummyDriverLatencyMs = 100;
// The engine's reply wait while the queue drains before the test, then for
// the test's reads; its idle period keeps the polling's reads out meanwhile.
constexpr int kDrainReplyWait = 10;
constexpr int kTestReplyWait = 1000;
constexpr int kTestIdlePeriodMs = 10000;

enum class TestWait { Idle, Stopped, TimedOut };

} // namespace

int CSpeedTest::MeasureLatency()
{
    CPanelState& s = m_ctx.state;
    if (s.m_bDummyDriver)
        return kDummyDriverLatencyMs;
    s.m_bLatencyTest = 1;
    s.SetText(s.m_strLatency, "", IDC_LATENCY);
    const int fixed = m_ctx.ini.GetInt("Setup", "Latency", 0);
    if (fixed > 0) {
        s.SetText(s.m_strLatency, m_ctx.language.FormatText("%d ms", fixed), IDC_LATENCY);
        s.m_bLatencyTest = 0;
        return fixed;
    }
    const std::uint8_t polling = s.m_bPollingEnabled;
    s.m_bPollingEnabled = 0;
    s.m_bSettingFrequency = 1;
    const bool driverAudio = s.m_bDriverLink && s.m_bDriverAudio && m_ctx.driver;
    if (driverAudio)
        m_ctx.driver->AudioStop();
    m_ctx.host.OpenProgress(m_ctx.language.LoadTranslatedString(1358), 1, kLatencyReads + 1, false, true);

    // A very fast link is measured once again.
    int latency = -1;
    for (int run = 0; run < kLatencyMaxRuns; ++run) {
        latency = RunLatencyTest(run == 0);
        if (latency < 0 || latency >= kLatencyRerunBelowMs)
            break;
    }

    s.m_bLatencyTest = 0;
    if (latency >= 0)
        s.SetText(s.m_strLatency, m_ctx.language.FormatText("%d ms", latency), IDC_LATENCY);
    else
        m_link.m_gestCommand.DropPending();   // a radio that does not answer is sent nothing more

    s.m_bPollingEnabled = polling;
    s.m_bSettingFrequency = 0;
    if (driverAudio)
        m_ctx.driver->AudioStart();
    m_ctx.host.CloseProgress();
    return latency;
}

int CSpeedTest::RunLatencyTest(bool settle)
{
    CPanelState& s = m_ctx.state;
    CGestCommand& engine = m_link.m_gestCommand;
    // Ends on the test's stops, or when the engine is idle; the turns are 1 ms
    // each. A read sent since `since` and given up went unanswered: timed out.
    auto waitIdle = [&](long long since) {
        for (int turn = 0; turn < kLatencyTurns; ++turn) {
            if (s.m_bClosing || m_ctx.host.IsProgressAborted() || s.m_bOffLine || !m_link.IsDriverConnected() ||
                !engine.IsRunning())
                return TestWait::Stopped;
            m_ctx.host.PumpMessages();
            m_ctx.host.Pause(1);
            if (engine.IsIdle())
                return engine.GaveUpSince(since) ? TestWait::TimedOut : TestWait::Idle;
        }
        return TestWait::TimedOut;
    };

    m_ctx.host.SetProgressPos(1);
    if (settle)
        m_ctx.host.WaitWithMessages(kSettleMs);
    if (engine.IsRunning())
        engine.SetTimings(kDrainReplyWait, kTestIdlePeriodMs);
    // The queue only has to drain, answered or not.
    TestWait result = waitIdle(std::numeric_limits<long long>::max());
    if (result != TestWait::Idle) {
        if (result == TestWait::TimedOut)
            m_link.Log(m_ctx.language.FormatText("Timeout attesa svuotamento buffer nel test di velocit\xE0\r\n"));
        return -1;
    }
    if (engine.IsRunning())
        engine.SetTimings(kTestReplyWait, kTestIdlePeriodMs);
    // Only a read answered at its first sending is a measurement: one that
    // had to be sent again is read again in its place, a few times at most.
    long long latency = 0;
    long long mark = m_ctx.host.ClockMs();
    for (int measured = 0, read = 0; measured < kLatencyReads; ++read) {
        if (read == kLatencyMostReads) {
            m_link.Log(m_ctx.language.FormatText("Timeout invio comando nel test di velocit\xE0\r\n"));
            return -1;
        }
        m_ctx.host.SetProgressPos(measured + 2);
        const long long sent = engine.ClockMs();
        m_link.SendCommand(CIV_READ_FREQ, 0, nullptr, false);
        const std::uint64_t serial = m_link.m_sender.LastSerial();
        result = waitIdle(sent);
        if (result != TestWait::Idle) {
            if (result == TestWait::TimedOut)
                m_link.Log(m_ctx.language.FormatText("Timeout invio comando nel test di velocit\xE0\r\n"));
            return -1;
        }
        const long long now = m_ctx.host.ClockMs();
        const FrameRecord record = engine.Record(serial);
        if (record.outcome == FrameOutcome::Answered && record.sendings == 1) {
            latency += now - mark;
            ++measured;
        }
        mark = now;
    }
    m_link.Log(m_ctx.language.FormatText("\r\nTimeout calcolato:%dms\r\n", static_cast<int>(latency)));
    return static_cast<int>(latency);
}

} // namespace talvoro
