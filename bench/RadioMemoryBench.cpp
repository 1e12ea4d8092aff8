// Radio memory benchmark: "Read mem." of channels 1 to 99 (the VFO snapshot
// and restore included) through the command engine and a serial back-end,
// from the simulated radio on a pseudo-terminal at 19200 baud. The total time
// is printed against the sum of the pauses and waits the transfer makes plus
// the wire time of its frames and answers; the program's own share (the rest)
// has a target of 10% of that sum.
#include "memories/MemoryRadio.h"
#include "memories/RadioTransfer.h"
#include "memories/VfoSnapshot.h"
#include "panel/FrameSender.h"
#include "panel/PanelState.h"

#include "bench/BenchMain.h"
#include "bench/SimLink.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace talvoro {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The engine's data frames, kept for the transfer's thread.
class Target : public EngineTarget {
public:
    explicit Target(CGestCommand& engine) : m_engine(engine) {}
    void OnEngineFrame() override
    {
        // The length goes in as the buffer's capacity and comes back as the frame's, so only the
        // bytes received are copied. When no data frame can be popped, nothing is stored.
        std::uint8_t frame[1024];
        int length = sizeof frame;
        if (!m_engine.PopDataFrame(frame, length))
            return;
        // The lock is taken only after the pop and covers just the deque, which Take() empties
        // from the transfer's thread.
        std::lock_guard lock(m_mutex);
        m_frames.emplace_back(frame, frame + length);
    }
    void OnEngineIdle() override {}
    std::deque<std::vector<std::uint8_t>> Take()
    {
        std::lock_guard lock(m_mutex);
        // Swapping in an empty deque hands each frame out once and lets the caller go through them
        // without holding the lock.
        return std::exchange(m_frames, {});
    }

private:
    CGestCommand& m_engine;
    std::mutex m_mutex;
    std::deque<std::vector<std::uint8_t>> m_frames;
};

// The transfer's radio: frames built as the main window builds them, queued
// on the engine; a waited command waits for the engine to be idle; answers to
// the reads update the panel state as the reply dispatcher does.
class EngineRadio : public MemoryRadio {
public:
    // Members are initialised in their declaration order: the link first, then the reference to
    // its engine, then the target that needs that engine.
    EngineRadio() : m_link(0), m_engine(m_link.Engine()), m_target(m_engine)
    {
        // Every third channel holds a memory, every sixth with split.
        m_shadow = std::make_unique<SimRadio>(kBenchRadio);
        for (int n = 1; n <= 99; ++n) {
            SimMemoryChannel c;
            // Channel 1 holds 144.025 MHz with split and 144.625 MHz on the other side; channel 4
            // holds a memory with both sides equal; 2 and 3 are blank. That makes 33 memories, 17
            // of them split.
            c.blank = n % 3 != 1;
            c.a = {static_cast<std::uint32_t>(144'000'000 + n * 25'000), 0x05, 0x01};
            c.b = {c.a.frequency + (n % 6 == 1 ? 600'000u : 0u), 0x05, 0x01};
            c.split = n % 6 == 1;
            m_link.Server().Radio().SetChannel(n, c);
            // The shadow gets the same channels as the served radio, so its answers have the same
            // lengths.
            m_shadow->SetChannel(n, c);
        }
        m_link.Start(m_target);
        state.m_nLowerLimit = 30'000;
        state.m_nUpperLimit = 470'000'000;
        state.m_nModel = 2;
        state.m_bExtensions = 1;
        state.m_nVfo = 0;
        // Dispatch() indexes this list with the mode byte of an answer, so the order matters: the
        // channels' mode 0x05 is "FM".
        state.m_arrModeNames = {"LSB", "USB", "AM", "CW", "RTTY", "FM", "WFM"};
    }
    // The link is stopped first because m_target, declared after it, is destroyed before it and
    // must get no more calls by then.
    ~EngineRadio() override { m_link.Stop(); }

    CPanelState& State() override { return state; }
    // Returns false only when the frame cannot be built, and then nothing is counted or queued.
    // Without wait it returns once the frame is queued; the answer stays in m_target until the
    // next waited command dispatches it.
    bool SendCommand(std::uint8_t command, std::uint8_t sub, const std::uint8_t* data, bool wait) override
    {
        CommandFrame frame;
        if (!BuildCommandFrame(command, sub, data, kBenchRadio, state.GetFrequency(), 0, frame))
            return false;
        // The wire: the request (heard back as its echo), then the answer.
        wireBytes += frame.length;
        // The shadow handles every frame sent, so a command that changes the radio's state also
        // shapes the length of later answers.
        for (const SimBytes& answer : m_shadow->HandleFrame(frame.bytes, std::size_t(frame.length)))
            wireBytes += static_cast<long>(answer.size());
        m_engine.QueueCommand(frame.bytes, frame.length, frame.tag);
        if (!wait)
            return true;
        ++waited;
        // The queue is checked as well as the engine's state, so frames queued earlier without
        // wait are finished too. The 100 us polling step counts towards the program's own share.
        while (!m_engine.IsIdle() || m_engine.IsBusy() || m_engine.QueuedCount(FrameKind::Command) > 0)
            std::this_thread::sleep_for(100us);
        // Done before returning, so the caller finds the panel state already updated.
        Dispatch();
        return true;
    }
    void SelectVfoA() override { SelectVfo(0); }
    void SelectVfoB() override { SelectVfo(1); }
    int EnsureVfoKnown() override { return 1; }
    void ReadRadioState(bool wait) override
    {
        SendCommand(0x03, 0, nullptr, wait);
        SendCommand(0x04, 0, nullptr, wait);
    }
    void ClearFunctionStateFlags() override {}
    void SetDuplexOffset(int) override {}
    void EnablePolling(bool) override {}
    // The second read is waited for, which also drains the first and whatever was queued before.
    // Both add to the wire bytes, one to the waited count.
    bool WaitEngineIdle() override
    {
        SendCommand(0x03, 0, nullptr, false);
        return SendCommand(0x03, 0, nullptr, true);
    }
    void SetPtt(bool) override {}
    int KeyFor(int, std::function<void()>) override { return 0; }
    void EndKeyedStretch(int) override {}
    bool WaitWithMessages(int ms) override
    {
        // The requested time is counted, not the time slept: any oversleep falls into the
        // program's own share.
        pausesMs += ms;
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return true;
    }
    int BroadcastState(int, int) override { return -1; }
    void OpenProgress(const std::string&, const std::string&, int, int, bool) override {}
    void SetProgressPos(int) override {}
    bool IsProgressAborted() override { return false; }
    void CloseProgress() override {}
    bool AskYesNo(unsigned) override { return false; }
    std::string Text(unsigned id) override { return id == kStrMem ? "Mem." : std::string(); }

    CPanelState state;
    long wireBytes = 0;
    long pausesMs = 0;
    long waited = 0;   // commands waited for

private:
    // The frequency and mode in the state are still the other VFO's after the switch, hence the
    // waited reads.
    void SelectVfo(int index)
    {
        SendCommand(0x07, static_cast<std::uint8_t>(index), nullptr, true);
        state.m_nVfo = index;
        ReadRadioState(true);
    }
    void Dispatch()
    {
        for (const auto& f : m_target.Take()) {
            if (f.size() == 11 && f[4] == 0x03) {
                // FF is no BCD pair; it stands for a channel without a frequency, and decoding it
                // would give a false number.
                if (f[5] == 0xFF) {
                    state.ShowFrequency(0);
                    state.m_bRxError = 1;
                    continue;
                }
                std::int64_t hz = 0;
                // BCD pairs come lowest first, so the loop runs backwards: 00 50 02 44 01 gives 1,
                // 144, 14402, 1440250, then 144025000 Hz.
                for (int i = 9; i >= 5; --i)
                    hz = hz * 100 + (f[std::size_t(i)] >> 4) * 10 + (f[std::size_t(i)] & 0x0F);
                state.ShowFrequency(hz);
            } else if (f.size() == 8 && f[4] == 0x04 && f[5] <= 6) {
                state.m_strModeText = state.m_arrModeNames[f[5]];
                state.SetState(PanelButton::Filter, f[6] == 0x02);
            }
        }
    }

    SimLink m_link;
    CGestCommand& m_engine;
    Target m_target;
    std::unique_ptr<SimRadio> m_shadow;
};

struct Summary {
    double totalMs = 0;
    double pausesMs = 0;
    double wireMs = 0;
    int memories = 0;
    long waited = 0;
};
Summary g_summary;

void BM_ReadChannels1To99(benchmark::State& st)
{
    // The radio and its link are built before the clock starts, so their set-up is not in the
    // total.
    for (auto _ : st) {
        EngineRadio radio;
        CVfoSnapshots snapshots;
        int memories = 0;
        const auto start = Clock::now();
        ReadChannelsFromRadio(radio, snapshots, {.first = 1, .last = 99}, "bench",
                              [&](const MemoryRecord&) { ++memories; });
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        st.SetIterationTime(ms / 1000.0);
        g_summary.totalMs = ms;
        g_summary.pausesMs = static_cast<double>(radio.pausesMs);
        g_summary.wireMs = WireMs(static_cast<int>(radio.wireBytes));
        g_summary.memories = memories;
        g_summary.waited = radio.waited;
    }
}

BENCHMARK(BM_ReadChannels1To99)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

constexpr double kOwnShareTarget = 0.10;

void PrintSummary()
{
    const Summary& s = g_summary;
    // With 1000 ms of pauses and 3000 ms of wire, a total of 4300 ms leaves 300 ms of its own,
    // 7.5%, which meets the target.
    const double floor = s.pausesMs + s.wireMs;
    const double own = s.totalMs - floor;
    std::printf("\nReading channels 1 to 99 (%d memories) at %d baud:\n", s.memories, kBenchBaud);
    std::printf("  total %.0f ms; pauses %.0f ms + wire %.0f ms = %.0f ms\n", s.totalMs, s.pausesMs, s.wireMs, floor);
    std::printf("  program's own share %.0f ms = %.1f%% (target under %.0f%%): %s\n", own,
                floor > 0 ? 100.0 * own / floor : 0.0, 100 * kOwnShareTarget,
                own < kOwnShareTarget * floor ? "met" : "NOT met");
    std::printf("  %ld commands waited for: %.2f ms of the program's own per waited command\n", s.waited,
                s.waited > 0 ? own / static_cast<double>(s.waited) : 0.0);
}

} // namespace
} // namespace talvoro

int main(int argc, char** argv)
{
    return talvoro::RunBenchmarks(argc, argv, talvoro::PrintSummary);
}
