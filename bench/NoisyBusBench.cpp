// The link on a bus that loses frames: the real main window (offscreen) polls
// the simulated radio on a raw pseudo-terminal at 19200 baud ("Polling"
// ticked), while another program sends remote commands over a private session
// bus, one a second: tunes, modes, VFO A and B, split on and off.
//   - a clean bus (--clean-seconds, default 60), then a bus whose radio loses
//     3 % of the frames it would hear, at random (--noisy-seconds, default
//     300: 300 commands). For each: the sendings per frame (target at most
//     1.1 on the noisy bus), the frequency reads answered per second (the poll
//     rate; target at least 90 % of the clean bus's), the frames sent again
//     although the radio had answered them (target 0) and whether the radio
//     ends on the last frequency and mode commanded (it must);
//   - recoveries, on the clean bus: one sending lost, one answer lost, one
//     answer cut off, 12 s of silence without bus echo: the poll rate in the
//     5 s after the radio's first answer against the 5 s before the fault
//     (target at least 90 %), and the later frames sent again (target 0).
// The figures of sendings, frames and frames sent again although answered
// (their late answers, dropped) are the engine's own counts.
//   noisy_bus_bench [--clean-seconds=N] [--noisy-seconds=N]
#include "bench/BenchMain.h"
#include "bench/BenchProgram.h"

#include "common/BusClient.h"
#include "common/PrivateBus.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace talvoro {
namespace {

using Clock = std::chrono::steady_clock;

int g_cleanSeconds = 60;
int g_noisySeconds = 300;
constexpr int kLosePercent = 3;
constexpr double kSendingsTarget = 1.1;   // per frame, at most
constexpr double kRateTarget = 0.90;      // of the clean bus, at least
constexpr int kRecoverySeconds = 5;
constexpr int kSilenceSeconds = 12;
constexpr int kTurnaroundMs = 5;

void Wait(int ms)
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The engine's figures: sendings, frames, and frames sent again although
// answered (their late answers, dropped).
struct EngineCounts {
    long sendings = 0;
    long frames = 0;
    long answeredResent = 0;
    static EngineCounts Of(const CGestCommand& engine)
    {
        return {engine.GetSendingCount(), engine.GetFrameCount(), engine.GetDroppedAnswerCount()};
    }
    EngineCounts operator-(const EngineCounts& o) const
    {
        return {sendings - o.sendings, frames - o.frames, answeredResent - o.answeredResent};
    }
};

struct Run {
    const char* name = "";
    double seconds = 0;
    EngineCounts engine;
    std::size_t lost = 0;   // frames the radio lost
    int reads = 0;          // frequency reads the radio answered
    int commands = 0;
    bool endsRight = false;
    double SendingsPerFrame() const { return engine.frames > 0 ? double(engine.sendings) / engine.frames : 0; }
    double ReadRate() const { return seconds > 0 ? reads / seconds : 0; }
};

struct Recovery {
    const char* name = "";
    double before = 0;   // reads a second
    double after = 0;
    long answeredResent = 0;
};

Run g_clean, g_noisy;
std::vector<Recovery> g_recoveries;

// The program polling a radio with a short turnaround.
class Program : public BenchProgram {
public:
    Program() : BenchProgram(StartBenchRadio(kTurnaroundMs)) { Ini().WriteInt("CurrentSet", "Polling", 1); }
};

// Another program's commands, one a second, ending on VFO A, a tune and a mode.
class Commander {
public:
    void Next(int i, int left)
    {
        if (left <= 3) {
            const int finalSteps[] = {9, 1, 3};
            Send(finalSteps[3 - left], i);
            return;
        }
        const int cycle[] = {1, 3, 10, 1, 9, 7, 1, 3, 7};
        Send(cycle[i % std::size(cycle)], i);
    }
    std::uint32_t lastHz = 0;
    int lastMode = 0;   // CI-V mode
    int sent = 0;

private:
    void Send(int code, int i)
    {
        int value = 0;
        if (code == 1) {
            lastHz = static_cast<std::uint32_t>(14'000'000 + (i * 7919) % 300'000 / 10 * 10);
            value = static_cast<int>(lastHz);
        } else if (code == 3) {
            lastMode = m_modes[m_nextMode++ % std::size(m_modes)];
            value = lastMode + 1;
        } else if (code == 7) {
            value = m_split = !m_split;
        }
        test::CallRemote("Command", {QString::number(code), QString::number(value)});
        ++sent;
    }
    const int m_modes[4] = {0x01, 0x00, 0x03, 0x02};   // USB, LSB, CW, AM
    std::size_t m_nextMode = 0;
    int m_split = 0;
};

void Measure(Program& program, const CGestCommand& engine, Run& run, int seconds, int losePercent)
{
    SimPtyServer& sim = program.Sim();
    SimFaults faults;
    faults.losePercent = losePercent;
    sim.SetFaults(faults);
    Commander commander;
    const auto counts = EngineCounts::Of(engine);
    const std::size_t lost = sim.Counts().lost;
    const int reads = sim.Radio().CommandCount(0x03);
    const auto start = Clock::now();
    for (int i = 0; i < seconds; ++i) {
        const auto next = start + std::chrono::seconds(i + 1);
        commander.Next(i, seconds - i);
        while (Clock::now() < next)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    run.seconds = SecondsSince(start);
    run.engine = EngineCounts::Of(engine) - counts;
    run.lost = sim.Counts().lost - lost;
    run.reads = sim.Radio().CommandCount(0x03) - reads;
    run.commands = commander.sent;
    sim.SetFaults({});
    Wait(2000);   // the last commands and a few polls
    const SimRadioState r = sim.Radio().State();
    run.endsRight = r.vfo == 0 && r.vfoA.frequency == commander.lastHz && r.vfoA.mode == commander.lastMode;
}

// Reads a second over the next `seconds`.
double ReadRate(SimPtyServer& sim, int seconds)
{
    const int reads = sim.Radio().CommandCount(0x03);
    const auto start = Clock::now();
    Wait(seconds * 1000);
    return (sim.Radio().CommandCount(0x03) - reads) / SecondsSince(start);
}

void Recover(Program& program, const CGestCommand& engine, const char* name, const SimFaults& fault,
             int faultSeconds, bool cutAnswer)
{
    SimPtyServer& sim = program.Sim();
    Recovery r;
    r.name = name;
    Wait(2000);
    r.before = ReadRate(sim, kRecoverySeconds);
    const auto counts = EngineCounts::Of(engine);
    if (faultSeconds > 0)
        sim.SetEcho(false);
    sim.SetFaults(fault);
    const std::size_t answers = sim.AnswersSent();
    if (faultSeconds > 0) {
        Wait(faultSeconds * 1000);
        sim.SetFaults({});
    }
    // From the radio's first answer after the fault.
    while (sim.AnswersSent() == answers)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    r.after = ReadRate(sim, kRecoverySeconds);
    sim.SetEcho(true);
    sim.SetFaults({});
    // A cut-off answer makes its own frame go out again, by design: the
    // engine cannot know it was taken (its second answer is dropped).
    r.answeredResent = (EngineCounts::Of(engine) - counts).answeredResent - (cutAnswer ? 1 : 0);
    g_recoveries.push_back(r);
}

void NoisyBus(benchmark::State& state)
{
    for (auto _ : state) {
        Program program;
        program.Run([&](CTalvoroDlg& dlg) {
            const CGestCommand& engine = dlg.Engine();
            Wait(2000);
            g_clean.name = "clean bus";
            Measure(program, engine, g_clean, g_cleanSeconds, 0);
            g_noisy.name = "bus losing 3 % of the frames";
            Measure(program, engine, g_noisy, g_noisySeconds, kLosePercent);
            SimFaults f;
            f.silentFrames = 1;
            Recover(program, engine, "one sending lost", f, 0, false);
            f = {};
            f.dropAnswers = 1;
            Recover(program, engine, "one answer lost", f, 0, false);
            f = {};
            f.cutAnswers = 1;
            Recover(program, engine, "one answer cut off", f, 0, true);
            f = {};
            f.silent = true;
            Recover(program, engine, "12 s of silence, no bus echo", f, kSilenceSeconds, false);
        });
        state.SetIterationTime(g_clean.seconds + g_noisy.seconds);
    }
}
BENCHMARK(NoisyBus)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void PrintRun(const Run& r, double cleanRate)
{
    std::printf("\n%s: %.0f s, %d remote commands\n", r.name, r.seconds, r.commands);
    const double perFrame = r.SendingsPerFrame();
    std::printf("  %ld sendings (%zu lost by the bus) for %ld frames: %.3f sendings a frame (target at most %.1f): %s\n",
                r.engine.sendings, r.lost, r.engine.frames, perFrame, kSendingsTarget,
                perFrame <= kSendingsTarget ? "ok" : "MISSED");
    std::printf("  frequency reads answered: %.2f a second", r.ReadRate());
    if (cleanRate > 0) {
        const double share = r.ReadRate() / cleanRate;
        std::printf(" = %.1f%% of the clean bus (target at least %.0f%%): %s", 100 * share, 100 * kRateTarget,
                    share >= kRateTarget ? "ok" : "MISSED");
    }
    std::printf("\n  frames sent again although answered: %ld (target 0): %s\n", r.engine.answeredResent,
                r.engine.answeredResent == 0 ? "ok" : "MISSED");
    std::printf("  the radio ends on the last frequency and mode commanded: %s\n", r.endsRight ? "yes: ok" : "no: MISSED");
}

void PrintSummary()
{
    if (g_clean.seconds <= 0)
        return;
    PrintRun(g_clean, 0);
    PrintRun(g_noisy, g_clean.ReadRate());
    std::printf("\nRecoveries (reads a second in the %d s before the fault and the %d s after the radio's first answer):\n",
                kRecoverySeconds, kRecoverySeconds);
    for (const Recovery& r : g_recoveries) {
        const double share = r.before > 0 ? r.after / r.before : 0;
        std::printf("  %-30s %.2f -> %.2f = %.1f%% (target at least %.0f%%): %s; later frames sent again although "
                    "answered: %ld: %s\n",
                    r.name, r.before, r.after, 100 * share, 100 * kRateTarget, share >= kRateTarget ? "ok" : "MISSED",
                    r.answeredResent, r.answeredResent == 0 ? "ok" : "MISSED");
    }
}

} // namespace
} // namespace talvoro

int main(int argc, char** argv)
{
    if (talvoro::test::PrivateBus::Address().empty()) {
        std::fprintf(stderr, "noisy_bus_bench: no private session bus (dbus-daemon)\n");
        return 1;
    }
    QApplication app(argc, argv);
    if (!talvoro::TakeCountFlag(argc, argv, "noisy_bus_bench", "clean-seconds", 3600, talvoro::g_cleanSeconds) ||
        !talvoro::TakeCountFlag(argc, argv, "noisy_bus_bench", "noisy-seconds", 3600, talvoro::g_noisySeconds))
        return 1;
    return talvoro::RunBenchmarks(argc, argv, talvoro::PrintSummary);
}
