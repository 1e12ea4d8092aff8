// Software scan benchmark: the scan loop (CSoftScan) tunes the simulated radio
// step by step at 19200 baud with its squelch closed, through the command
// engine and a serial back-end on a pseudo-terminal. The engine reaches the
// scan through a Qt event loop, and each command is built and waited for as
// the main window's frame sender does. It prints the steps per second against
// the limit the wire and the pause set, and the program's own share of each
// step.
//   scan_bench [--steps=N] [Google Benchmark options]   (N defaults to 1000)
#include "bench/BenchMain.h"
#include "bench/SimLink.h"

#include "link/CivFrame.h"
#include "panel/FrameSender.h"
#include "platform/qt/EventWait.h"
#include "platform/qt/QtUiBridge.h"
#include "scanning/SoftScan.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace talvoro {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDefaultSteps = 1000;
int g_steps = kDefaultSteps;

// The main window's settings the scan sees.
constexpr int kDelay = 20;          // m_Delay
constexpr int kTimeSql1 = 50;       // TimeSQL1
constexpr int kPause = kDelay + kTimeSql1;  // the smallest pause the scan accepts
constexpr int kPause1 = 1000;       // stay on an opening (none is expected)
constexpr long long kStartHz = 14'000'000;
constexpr long long kEndHz = 14'350'000;
constexpr int kStepHz = 5000;
constexpr long long kLowerLimitHz = 30'000;
constexpr long long kUpperLimitHz = 200'000'000;

// Answer lengths of the simulated radio: FB to a set frequency, FE FE E0 58
// 15 01 <1 byte> FD to a squelch read, 15 02 <2 bytes> to an S-meter read.
constexpr int kAckBytes = 6;
constexpr int kSquelchAnswerBytes = 8;
constexpr int kSMeterAnswerBytes = 9;

int AnswerBytes(std::uint8_t command, std::uint8_t sub)
{
    if (command == CIV_LEVEL)
        return sub == kCivSquelchStatus ? kSquelchAnswerBytes : kSMeterAnswerBytes;
    return kAckBytes;
}

// Wire bytes of a command: the request (heard back as its echo) and its answer.
int CommandWireBytes(std::uint8_t command, std::uint8_t sub, const std::uint8_t* data)
{
    CommandFrame frame;
    BuildCommandFrame(command, sub, data, kBenchRadio, 0, 0, frame);
    return frame.length + AnswerBytes(command, sub);
}

// The shortest a step can be with the frames back to back and no time of the
// program's own: the set frequency, then polls (a squelch read, every third
// with an S-meter read) until the pause counted from the tune has passed.
double IdealStepMs()
{
    std::uint8_t bcd[5];
    CSoftScan::FrequencyToBcd(kStartHz, bcd);
    const double tune = WireMs(CommandWireBytes(CIV_SET_FREQ, bcd[0], bcd + 1));
    const double squelch = WireMs(CommandWireBytes(CIV_LEVEL, kCivSquelchStatus, nullptr));
    const double sMeter = WireMs(CommandWireBytes(CIV_LEVEL, kCivSMeter, nullptr));
    double elapsed = tune;
    int polls = 0;
    do {
        elapsed += squelch;
        if (++polls % 3 == 0)
            elapsed += sMeter;
    } while (elapsed <= kPause);
    return elapsed;
}

// Keeps the squelch state and counts the openings from the engine's frames.
class Target : public EngineTarget {
public:
    explicit Target(CGestCommand& engine) : m_engine(engine) {}
    void OnEngineFrame() override
    {
        std::uint8_t frame[kCivMaxFrame];
        int length = sizeof frame;
        while (m_engine.PopDataFrame(frame, length)) {
            if (length >= 7 && frame[4] == CIV_LEVEL && frame[5] == kCivSquelchStatus) {
                const bool closed = frame[6] == 0;
                if (!closed)
                    ++m_openings;
                m_squelchClosed = closed;
            }
            length = sizeof frame;
        }
    }
    void OnEngineIdle() override {}

    bool SquelchClosed() const { return m_squelchClosed; }
    int Openings() const { return m_openings; }

private:
    CGestCommand& m_engine;
    std::atomic<bool> m_squelchClosed{true};
    std::atomic<int> m_openings{0};
};

// One step: its time from one tune to the next, and its wire bytes.
struct Step {
    double ms = 0;
    int wireBytes = 0;
    int commands = 0;
};

// The main window as the scan sees it, on the simulated link. Stops the scan
// when the step after the last one is about to tune.
class ScanHost : public SoftScanHost {
public:
    ScanHost(CGestCommand& engine, const Target& target, int steps)
        : m_engine(engine), m_target(target), m_steps(steps)
    {
        m_record.reserve(steps);
    }

    void SetScan(CSoftScan& scan) { m_scan = &scan; }
    const std::vector<Step>& Steps() const { return m_record; }
    int Commands() const { return m_commands; }

    void SendCommand(std::uint8_t command, std::uint8_t sub, const std::uint8_t* data, bool wait) override
    {
        CommandFrame frame;
        if (!BuildCommandFrame(command, sub, data, kBenchRadio, 0, 0, frame))
            return;
        m_current.wireBytes += frame.length + AnswerBytes(command, sub);
        ++m_current.commands;
        ++m_commands;
        const long long queued = m_engine.ClockMs();
        m_engine.QueueCommand(frame.bytes, frame.length, frame.tag);
        if (wait)   // as the frame sender waits
            m_engine.WaitIdle(std::chrono::milliseconds(10 * kDelay), WaitForEvent, [] { return false; }, queued);
    }
    void SetMode(int modeCode, bool narrow) override
    {
        const std::uint8_t filter = narrow ? kCivFilterNarrow : kCivFilterNormal;
        SendCommand(CIV_SET_MODE, std::uint8_t(modeCode), &filter, false);
    }
    void PumpMessages() override { QCoreApplication::processEvents(); }
    bool CloseRequested() const override { return false; }
    std::uint32_t TickMs() const override
    {
        return static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
    }
    std::tm UtcNow() const override
    {
        const std::time_t now = std::time(nullptr);
        std::tm utc{};
        gmtime_r(&now, &utc);
        return utc;
    }
    bool SquelchClosed() const override { return m_target.SquelchClosed(); }
    std::string SMeterText() const override { return {}; }
    long long LowerLimit() const override { return kLowerLimitHz; }
    long long UpperLimit() const override { return kUpperLimitHz; }
    int Delay() const override { return kDelay; }
    bool Extensions() const override { return true; }

    // Called as each step starts to tune.
    void ShowFrequency(long long) override
    {
        const auto now = Clock::now();
        if (m_tuned > 0) {
            m_current.ms = std::chrono::duration<double, std::milli>(now - m_stepStart).count();
            m_record.push_back(m_current);
        }
        m_current = {};
        m_stepStart = now;
        if (++m_tuned > m_steps)
            m_scan->Stop();
    }
    void UpdateFrequencyScale(long long, long long, long long) override {}
    void ReadRadioState() override {}
    void EnablePolling(bool) override {}
    bool LinkLost() const override { return !m_engine.IsRunning(); }

    int StartRecording(bool) override { return 0; }
    void StopRecording() override {}
    void PauseRecording(bool) override {}
    long long RecordingPosition() const override { return 0; }
    bool RecordOnlyOnSquelch() const override { return false; }
    void SetRecordOnlyOnSquelch(bool) override {}
    bool OpenLog(bool) override { return true; }
    bool WriteLog(const std::string&, std::string*) override { return true; }
    void CloseLog() override {}
    void Message(unsigned id, long long, long long, const std::string&) override { m_message = id; }
    void Focus(ScanFocus) override {}
    void UntickRecord() override {}
    void UntickFilter() override {}
    void ScanRunning(bool) override {}
    void SaveSettings() override {}

    unsigned RefusedWith() const { return m_message; }

private:
    CGestCommand& m_engine;
    const Target& m_target;
    int m_steps;
    CSoftScan* m_scan = nullptr;
    std::vector<Step> m_record;
    Step m_current;
    Clock::time_point m_stepStart;
    int m_tuned = 0;
    int m_commands = 0;
    unsigned m_message = 0;
};

struct Summary {
    int steps = 0;
    double seconds = 0;
    double meanStepMs = 0;
    double medianStepMs = 0;
    double meanWireMs = 0;
    double meanCommands = 0;
    int openings = 0;
};
std::map<int, Summary> g_summary;

void BM_SoftScanSquelchClosed(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    for (auto _ : state) {
        QtUiBridge bridge;
        SimLink link(kind, &bridge);
        link.Server().Radio().SetSquelchOpen(0);
        Target target(link.Engine());
        link.Start(target);
        ScanHost host(link.Engine(), target, g_steps);
        CSoftScan scan(host);
        host.SetScan(scan);

        SoftScanSettings settings;
        settings.start = kStartHz;
        settings.end = kEndHz;
        settings.pause = kPause;
        settings.pause1 = kPause1;
        settings.stepHz = kStepHz;
        settings.timeSql1 = kTimeSql1;
        const auto start = Clock::now();
        scan.StartStopScan(settings, 0);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const int openings = target.Openings();
        link.Stop();
        state.SetIterationTime(seconds);

        const std::vector<Step>& steps = host.Steps();
        if (host.RefusedWith() != 0 || steps.size() != static_cast<std::size_t>(g_steps)) {
            state.SkipWithError("the scan did not run its steps");
            return;
        }
        Summary s;
        s.steps = g_steps;
        s.openings = openings;
        std::vector<double> times;
        for (const Step& step : steps) {
            times.push_back(step.ms);
            s.seconds += step.ms / 1000.0;
            s.meanWireMs += WireMs(step.wireBytes);
            s.meanCommands += step.commands;
        }
        std::sort(times.begin(), times.end());
        s.medianStepMs = times[times.size() / 2];
        s.meanStepMs = s.seconds * 1000.0 / g_steps;
        s.meanWireMs /= g_steps;
        s.meanCommands /= g_steps;
        g_summary[kind] = s;
        state.counters["steps_per_s"] = g_steps / s.seconds;
        state.counters["step_ms"] = s.meanStepMs;
        state.counters["wire_ms"] = s.meanWireMs;
        state.SetLabel(BackEnd(kind));
    }
}

BENCHMARK(BM_SoftScanSquelchClosed)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

constexpr double kOwnShareTarget = 0.10;  // of each step, under

void PrintSummary()
{
    const double ideal = IdealStepMs();
    std::printf("\nSoftware scan at %d baud, squelch closed, m_Delay %d, TimeSQL1 %d, pause %d ms: "
                "%d steps of %d Hz\n",
                kBenchBaud, kDelay, kTimeSql1, kPause, g_steps, kStepHz);
    std::printf("Limit: the pause filled with polls back to back, the step ends at the first poll past it: "
                "%.2f ms, %.2f steps/s\n",
                ideal, 1000.0 / ideal);
    for (const auto& [kind, s] : g_summary) {
        const double own = (s.meanStepMs - s.meanWireMs) / s.meanStepMs;
        std::printf("%-12s %.2f steps/s = %.0f%% of the limit; step %.2f ms (median %.2f), "
                    "%.1f commands and %.2f ms on the wire a step\n",
                    BackEnd(kind), s.steps / s.seconds, s.steps / s.seconds / (1000.0 / ideal) * 100,
                    s.meanStepMs, s.medianStepMs, s.meanCommands, s.meanWireMs);
        std::printf("%-12s the program's own share %.1f%% of each step, %.2f ms a command (target < %.0f%%): %s\n",
                    BackEnd(kind), own * 100, (s.meanStepMs - s.meanWireMs) / s.meanCommands,
                    kOwnShareTarget * 100, own < kOwnShareTarget ? "ok" : "MISSED");
        if (s.openings != 0)
            std::printf("%-12s the squelch opened %d times: the figures are not those of a closed squelch\n",
                        BackEnd(kind), s.openings);
    }
}

}  // namespace
}  // namespace talvoro

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!talvoro::TakeCountFlag(argc, argv, "scan_bench", "steps", 10'000'000, talvoro::g_steps))
        return 1;
    return talvoro::RunBenchmarks(argc, argv, talvoro::PrintSummary);
}
