// Link benchmark: the command engine (CGestCommand) and a serial back-end talk
// to the simulated radio, paced at 19200 baud on a pseudo-terminal.
//   - round trip of a frequency read against the wire time of its bytes;
//   - sustained reads per second against the wire limit;
//   - CPU time of the idle engine and reader.
// A summary against the targets is printed after the benchmark table.
#include "bench/BenchMain.h"
#include "bench/SimLink.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace talvoro {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kBaud = kBenchBaud;
constexpr std::uint8_t kRadio = kBenchRadio;
const std::uint8_t kReadFrequency[] = {0xFE, 0xFE, kRadio, 0xE0, 0x03, 0xFD};
constexpr int kAnswerBytes = 11;  // FE FE E0 58 03 <5 BCD> FD
// On a one-wire bus the echo is the request itself: the read occupies the wire
// for the request (heard back as its echo) and then the answer.
constexpr int kWireBytes = static_cast<int>(sizeof kReadFrequency) + kAnswerBytes;

double WireMs()
{
    return talvoro::WireMs(kWireBytes);
}

// Counts the frequency answers the engine hands over.
class Target : public EngineTarget {
public:
    explicit Target(CGestCommand& engine) : m_engine(engine) {}
    void OnEngineFrame() override
    {
        std::uint8_t frame[1024];
        int length = sizeof frame;
        if (!m_engine.PopDataFrame(frame, length) || length < 5 || frame[4] != 0x03)
            return;
        std::lock_guard lock(m_mutex);
        ++m_answers;
        m_changed.notify_all();
    }
    void OnEngineIdle() override {}

    long Answers()
    {
        std::lock_guard lock(m_mutex);
        return m_answers;
    }
    bool WaitAnswers(long count, std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] { return m_answers >= count; });
    }

private:
    CGestCommand& m_engine;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    long m_answers = 0;
};

// The simulated radio, one back-end and a running engine.
class Link {
public:
    explicit Link(int portKind) : m_link(portKind), m_target(m_link.Engine()) { m_link.Start(m_target); }
    ~Link() { m_link.Stop(); }

    // Queues one read and returns when its answer has reached the target.
    bool Read(std::chrono::milliseconds timeout = 5s)
    {
        const long before = m_target.Answers();
        m_link.Engine().QueueCommand(kReadFrequency, sizeof kReadFrequency, 0);
        return m_target.WaitAnswers(before + 1, timeout);
    }

    bool ReadMany(int count)
    {
        const long before = m_target.Answers();
        for (int i = 0; i < count; ++i)
            m_link.Engine().QueueCommand(kReadFrequency, sizeof kReadFrequency, 0);
        return m_target.WaitAnswers(before + count, std::chrono::milliseconds(count * 200 + 5000));
    }

private:
    SimLink m_link;
    Target m_target;
};

struct Summary {
    double medianRoundTripMs = 0;
    double readsPerSecond = 0;
    double idleCorePercent = 0;
};
std::map<int, Summary> g_summary;

void BM_FrequencyReadRoundTrip(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    Link link(kind);
    link.Read();  // warm up
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!link.Read()) {
            state.SkipWithError("no answer from the simulated radio");
            break;
        }
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        samples.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    if (samples.empty())
        return;
    std::sort(samples.begin(), samples.end());
    const double median = samples[samples.size() / 2];
    g_summary[kind].medianRoundTripMs = median;
    state.counters["median_ms"] = median;
    state.counters["wire_ms"] = WireMs();
    state.counters["x_wire"] = median / WireMs();
    state.SetLabel(BackEnd(kind));
}

void BM_SustainedReads(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    constexpr int kBurst = 100;
    Link link(kind);
    link.Read();
    double reads = 0, seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!link.ReadMany(kBurst)) {
            state.SkipWithError("answers missing");
            break;
        }
        const double s = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(s);
        reads += kBurst;
        seconds += s;
    }
    if (seconds <= 0)
        return;
    const double limit = kBaud / 10.0 / kWireBytes;
    g_summary[kind].readsPerSecond = reads / seconds;
    state.counters["reads_per_s"] = reads / seconds;
    state.counters["wire_limit"] = limit;
    state.counters["of_limit"] = reads / seconds / limit;
    state.SetLabel(BackEnd(kind));
}

double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Nothing queued: what the engine loop, the serial reader and the (blocked)
// simulator cost the process per second of wall time.
void BM_IdleCost(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    Link link(kind);
    link.Read();
    std::this_thread::sleep_for(200ms);
    double percent = 0;
    for (auto _ : state) {
        const double cpu = ProcessCpuSeconds();
        const auto start = Clock::now();
        std::this_thread::sleep_for(2s);
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        percent = (ProcessCpuSeconds() - cpu) / wall * 100.0;
        state.SetIterationTime(wall);
    }
    g_summary[kind].idleCorePercent = percent;
    state.counters["core_percent"] = percent;
    state.SetLabel(BackEnd(kind));
}

BENCHMARK(BM_FrequencyReadRoundTrip)->Arg(0)->Arg(1)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SustainedReads)->Arg(0)->Arg(1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleCost)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Targets of the summary.
constexpr double kRoundTripTarget = 1.10;   // x the wire time, at most
constexpr double kSustainedTarget = 0.90;   // x the wire limit, at least
constexpr double kIdleTarget = 1.0;         // % of one core, under

void PrintSummary()
{
    const double wire = WireMs();
    const double limit = kBaud / 10.0 / kWireBytes;
    std::printf("\nLink at %d baud: a frequency read is %d bytes on the wire, %.2f ms; wire limit %.1f reads/s\n",
                kBaud, kWireBytes, wire, limit);
    for (const auto& [kind, s] : g_summary) {
        auto verdict = [](bool ok) { return ok ? "ok" : "MISSED"; };
        std::printf("%-12s round trip %.2f ms = %.2f x wire (target <= %.2f): %s\n", BackEnd(kind),
                    s.medianRoundTripMs, s.medianRoundTripMs / wire, kRoundTripTarget,
                    verdict(s.medianRoundTripMs <= kRoundTripTarget * wire));
        std::printf("%-12s sustained %.1f reads/s = %.0f%% of the limit (target >= %.0f%%): %s\n", BackEnd(kind),
                    s.readsPerSecond, s.readsPerSecond / limit * 100, kSustainedTarget * 100,
                    verdict(s.readsPerSecond >= kSustainedTarget * limit));
        std::printf("%-12s idle %.2f%% of one core (target < %.0f%%): %s\n", BackEnd(kind), s.idleCorePercent,
                    kIdleTarget, verdict(s.idleCorePercent < kIdleTarget));
    }
}

}  // namespace
}  // namespace talvoro

int main(int argc, char** argv)
{
    return talvoro::RunBenchmarks(argc, argv, talvoro::PrintSummary);
}
