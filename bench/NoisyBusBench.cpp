// The link on a bus that loses frames. Two twins of the real main window
// (offscreen), started side by side as two processes, each poll the
// simulated radio on a raw pseudo-terminal at 19200 baud ("Polling" ticked)
// whose turnaround is drawn at random from 10 to 150 ms for each answer,
// while another program sends remote commands over the twin's own private
// session bus, one a second: tunes, modes, VFO A and B, split on and off. One
// twin's radio loses 3 % of the frames it would hear, from the program's
// start (its speed test included); the other's loses none. Each prints:
//   - the sendings per frame (the engine's sendings, resendings and fence
//     reads included, over the frames it took from its lines; target at most
//     1.1 at 3 % loss);
//   - the frames the radio carried out twice in a row, from the radio's own
//     count, listed (the exchange of the VFOs: target 0);
//   - the settings the engine took as answered that the radio never carried
//     out: answers taken for the wrong frame (target 0);
//   - the latency its speed test measured at start-up (the radios of both
//     twins draw the same turnarounds, in the same order);
//   - the polls' frequency reads the radio answered per second (the fence
//     reads taken out), the lossy twin's against the clean twin's (target at
//     least 90 %);
//   - whether the radio ends in every state commanded: VFO, frequency, mode
//     and split (it must).
// Then the clean twin's recoveries from one sending lost, one answer lost,
// one answer cut off and 12 s of silence without bus echo: the poll rate in
// the 5 s after the radio's first answer against the 5 s before the fault
// (target at least 90 %).
//   noisy_bus_bench [--seconds=N]   (default 300: 300 commands)
#include "bench/BenchMain.h"
#include "bench/BenchProgram.h"
#include "bench/RunEvents.h"

#include "common/BusClient.h"
#include "common/PrivateBus.h"
#include "link/CivFrame.h"
#include "link/GestCommand.h"

#include <QApplication>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace talvoro {
namespace {

using Clock = std::chrono::steady_clock;

int g_seconds = 300;
constexpr int kLosePercent = 3;
constexpr int kTurnaroundMinMs = 10;
constexpr int kTurnaroundMaxMs = 150;
constexpr double kSendingsTarget = 1.1;   // per frame, at most
constexpr double kRateTarget = 0.90;      // of the clean twin, at least
constexpr int kRecoverySeconds = 5;
constexpr int kSilenceSeconds = 12;
constexpr int kRecoveryTurnaroundMs = 5;
// Beyond the twins' own time: the start-up, the end and the recoveries.
constexpr int kTwinExtraSeconds = 300;
const SimBytes kExchange = {0x07, 0xB0};

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string Hex(const SimBytes& bytes)
{
    return CivHex(bytes.data(), static_cast<int>(bytes.size()));
}

bool IsSetting(const SimBytes& frame)
{
    return CivStatesSet(frame.data(), static_cast<int>(frame.size())) != 0;
}

// The program polling its radio, lossy from the start when asked.
class Program : public BenchProgram {
public:
    explicit Program(int losePercent) : BenchProgram(StartBenchRadio(kTurnaroundMinMs))
    {
        Ini().WriteInt("CurrentSet", "Polling", 1);
        Sim().SetTurnaround(kTurnaroundMinMs, kTurnaroundMaxMs);
        SimFaults faults;
        faults.losePercent = losePercent;
        Sim().SetFaults(faults);
    }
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
    int split = 0;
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
            value = split = !split;
        }
        test::CallRemote("Command", {QString::number(code), QString::number(value)});
        ++sent;
    }
    const int m_modes[4] = {0x01, 0x00, 0x03, 0x02};   // USB, LSB, CW, AM
    std::size_t m_nextMode = 0;
};

// The settings the engine took as answered, with the time it did.
class Answered {
public:
    void Watch(CGestCommand& engine)
    {
        engine.SetDoneObserver([this](const std::uint8_t* frame, int length, FrameOutcome outcome) {
            SimBytes bytes(frame, frame + length);
            if (outcome != FrameOutcome::Answered || !IsSetting(bytes))
                return;
            std::lock_guard lock(m_mutex);
            m_taken.push_back({bytes, Clock::now()});
        });
    }
    // Those the radio never carried out: each must follow a carrying out of
    // the same frame heard since the one before it was taken.
    int NotCarriedOut(const std::vector<SimReceivedFrame>& carriedOut) const
    {
        std::lock_guard lock(m_mutex);
        std::map<SimBytes, Clock::time_point> since;
        int wrong = 0;
        for (const SimReceivedFrame& taken : m_taken) {
            auto [at, fresh] = since.try_emplace(taken.bytes, Clock::time_point{});
            const bool carried = std::any_of(carriedOut.begin(), carriedOut.end(), [&](const SimReceivedFrame& c) {
                return c.bytes == taken.bytes && c.time > at->second && c.time <= taken.time;
            });
            wrong += carried ? 0 : 1;
            at->second = taken.time;
        }
        return wrong;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<SimReceivedFrame> m_taken;
};

// The settings the radio carried out again right after themselves (reads
// between them aside), by frame.
std::map<std::string, int> CarriedOutTwice(const std::vector<SimReceivedFrame>& carriedOut)
{
    std::map<std::string, int> twice;
    const SimBytes* last = nullptr;
    for (const SimReceivedFrame& f : carriedOut) {
        if (!IsSetting(f.bytes))
            continue;
        if (last && *last == f.bytes)
            ++twice[Hex(f.bytes)];
        last = &f.bytes;
    }
    return twice;
}

// The polls' frequency reads the radio carried out: the fence reads taken out.
long PollReads(SimPtyServer& sim, const CGestCommand& engine)
{
    return sim.Radio().CommandCount(CIV_READ_FREQ) - engine.GetFrequencyFenceCount();
}

// The polls' reads a second over the next `seconds`.
double ReadRate(SimPtyServer& sim, const CGestCommand& engine, int seconds)
{
    const long reads = PollReads(sim, engine);
    const auto start = Clock::now();
    RunFor(seconds * 1000);
    return (PollReads(sim, engine) - reads) / SecondsSince(start);
}

// The clean twin's recovery from a fault: reads a second before and after.
void Recover(SimPtyServer& sim, const CGestCommand& engine, const char* name, const SimFaults& fault,
             int faultSeconds)
{
    RunFor(2000);
    const double before = ReadRate(sim, engine, kRecoverySeconds);
    if (faultSeconds > 0)
        sim.SetEcho(false);
    sim.SetFaults(fault);
    const std::size_t answers = sim.AnswersSent();
    if (faultSeconds > 0) {
        RunFor(faultSeconds * 1000);
        sim.SetFaults({});
    }
    // From the radio's first answer after the fault.
    while (sim.AnswersSent() == answers)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const double after = ReadRate(sim, engine, kRecoverySeconds);
    sim.SetEcho(true);
    sim.SetFaults({});
    std::printf("recovery %s: %.2f -> %.2f\n", name, before, after);
}

// One twin: its figures on one line of "key=value" words after "twin".
int RunTwin(const std::string& name)
{
    const bool lossy = name == "lossy";
    Program program(lossy ? kLosePercent : 0);
    SimPtyServer& sim = program.Sim();
    Answered answered;
    program.Run([&](CTalvoroDlg& dlg) {
        CGestCommand& engine = dlg.Engine();
        answered.Watch(engine);
        Commander commander;
        const long sendings = engine.GetSendingCount();
        const long frames = engine.GetFrameCount();
        const std::size_t lost = sim.Counts().lost;
        const long reads = PollReads(sim, engine);
        const auto start = Clock::now();
        for (int i = 0; i < g_seconds; ++i) {
            const auto next = start + std::chrono::seconds(i + 1);
            commander.Next(i, g_seconds - i);
            while (Clock::now() < next)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        const double seconds = SecondsSince(start);
        const long sent = engine.GetSendingCount() - sendings;
        const long taken = engine.GetFrameCount() - frames;
        const long answeredReads = PollReads(sim, engine) - reads;
        sim.SetFaults({});
        RunFor(3000);   // the last commands and a few polls
        const SimRadioState r = sim.Radio().State();
        const bool endsRight = r.vfo == 0 && r.vfoA.frequency == commander.lastHz &&
                               r.vfoA.mode == commander.lastMode && r.split == (commander.split != 0);
        const auto carriedOut = sim.CarriedOut();
        const auto twice = CarriedOutTwice(carriedOut);
        std::string list;
        for (const auto& [frame, count] : twice)
            list += (list.empty() ? "" : ",") + frame + ":" + std::to_string(count);
        std::printf("twin %s seconds=%.1f commands=%d sendings=%ld frames=%ld lost=%zu reads=%ld latency=%d "
                    "wrong=%d exchanges=%zu ends=%d twice=%s\n",
                    name.c_str(), seconds, commander.sent, sent, taken, sim.Counts().lost - lost, answeredReads,
                    dlg.m_state.m_Delay,
                    answered.NotCarriedOut(carriedOut),
                    twice.count(Hex(SimBytes{0xFE, 0xFE, kBenchRadio, 0xE0, 0x07, 0xB0, 0xFD})) ? 1ul : 0ul,
                    endsRight ? 1 : 0, list.empty() ? "-" : list.c_str());
        std::fflush(stdout);
        if (lossy)
            return;
        sim.SetTurnaround(kRecoveryTurnaroundMs);
        SimFaults f;
        f.silentFrames = 1;
        Recover(sim, engine, "one sending lost", f, 0);
        f = {};
        f.dropAnswers = 1;
        Recover(sim, engine, "one answer lost", f, 0);
        f = {};
        f.cutAnswers = 1;
        Recover(sim, engine, "one answer cut off", f, 0);
        f = {};
        f.silent = true;
        Recover(sim, engine, "12 s of silence, no bus echo", f, kSilenceSeconds);
        std::fflush(stdout);
    });
    return 0;
}

// A twin's figures, read back from its line.
struct Twin {
    std::map<std::string, std::string> figures;
    std::vector<std::string> recoveries;
    double Number(const char* key) const
    {
        const auto it = figures.find(key);
        return it == figures.end() ? 0 : std::atof(it->second.c_str());
    }
    double SendingsPerFrame() const { return Number("frames") > 0 ? Number("sendings") / Number("frames") : 0; }
    double ReadRate() const { return Number("seconds") > 0 ? Number("reads") / Number("seconds") : 0; }
};

Twin g_clean, g_lossy;

Twin ReadTwin(const QByteArray& output)
{
    Twin twin;
    std::istringstream lines(output.toStdString());
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("recovery ", 0) == 0)
            twin.recoveries.push_back(line.substr(9));
        if (line.rfind("twin ", 0) != 0)
            continue;
        std::istringstream words(line.substr(5));
        for (std::string word; words >> word;)
            if (const auto eq = word.find('='); eq != std::string::npos)
                twin.figures[word.substr(0, eq)] = word.substr(eq + 1);
    }
    return twin;
}

void NoisyBus(benchmark::State& state)
{
    for (auto _ : state) {
        const QString self = QCoreApplication::applicationFilePath();
        QProcess clean, lossy;
        const auto start = Clock::now();
        using Started = std::pair<QProcess*, const char*>;
        for (auto [process, name] : {Started{&clean, "clean"}, Started{&lossy, "lossy"}}) {
            process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process->start(self, {QString("--twin=") + name, QString("--seconds=%1").arg(g_seconds)});
        }
        const int most = (g_seconds + kTwinExtraSeconds) * 1000;
        clean.waitForFinished(most);
        lossy.waitForFinished(most);
        g_clean = ReadTwin(clean.readAllStandardOutput());
        g_lossy = ReadTwin(lossy.readAllStandardOutput());
        state.SetIterationTime(SecondsSince(start));
    }
}
BENCHMARK(NoisyBus)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

const char* Verdict(bool ok)
{
    return ok ? "ok" : "MISSED";
}

void PrintTwin(const char* title, const Twin& t, const Twin* clean)
{
    std::printf("\n%s: %.0f s, %.0f remote commands, %.0f frames lost by the bus\n", title, t.Number("seconds"),
                t.Number("commands"), t.Number("lost"));
    const double perFrame = t.SendingsPerFrame();
    std::printf("  %.0f sendings for %.0f frames: %.3f sendings a frame (target at most %.1f): %s\n",
                t.Number("sendings"), t.Number("frames"), perFrame, kSendingsTarget,
                Verdict(perFrame <= kSendingsTarget));
    std::printf("  latency from the start-up's speed test: %.0f ms\n", t.Number("latency"));
    std::printf("  polls' frequency reads answered: %.2f a second", t.ReadRate());
    if (clean) {
        const double share = clean->ReadRate() > 0 ? t.ReadRate() / clean->ReadRate() : 0;
        std::printf(" = %.1f%% of the clean twin (target at least %.0f%%): %s", 100 * share, 100 * kRateTarget,
                    Verdict(share >= kRateTarget));
    }
    const auto twice = t.figures.count("twice") ? t.figures.at("twice") : std::string("?");
    std::printf("\n  settings the radio carried out twice in a row: %s\n", twice.c_str());
    std::printf("  the exchange of the VFOs carried out twice: %.0f (target 0): %s\n", t.Number("exchanges"),
                Verdict(t.Number("exchanges") == 0));
    std::printf("  answers taken for the wrong frame: %.0f (target 0): %s\n", t.Number("wrong"),
                Verdict(t.figures.count("wrong") && t.Number("wrong") == 0));
    std::printf("  the radio ends in every state commanded: %s\n", t.Number("ends") == 1 ? "yes: ok" : "no: MISSED");
}

void PrintSummary()
{
    if (g_clean.figures.empty() || g_lossy.figures.empty()) {
        std::printf("\na twin gave no figures\n");
        return;
    }
    std::printf("\nTurnaround drawn from %d to %d ms for each answer, both twins started side by side.\n",
                kTurnaroundMinMs, kTurnaroundMaxMs);
    PrintTwin("clean twin", g_clean, nullptr);
    PrintTwin("twin losing 3 % of the frames from its start", g_lossy, &g_clean);
    std::printf("\nRecoveries of the clean twin (%d ms turnaround; reads a second in the %d s before the fault and "
                "the %d s after the radio's first answer, target at least %.0f%%):\n",
                kRecoveryTurnaroundMs, kRecoverySeconds, kRecoverySeconds, 100 * kRateTarget);
    for (const std::string& r : g_clean.recoveries) {
        double before = 0, after = 0;
        const auto colon = r.rfind(':');
        std::sscanf(r.c_str() + colon + 1, " %lf -> %lf", &before, &after);
        const double share = before > 0 ? after / before : 0;
        std::printf("  %s = %.1f%%: %s\n", r.c_str(), 100 * share, Verdict(share >= kRateTarget));
    }
}

} // namespace
} // namespace talvoro

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--twin=", 7) != 0)
            continue;
        const std::string name = argv[i] + 7;
        argv[i] = argv[--argc];
        if (talvoro::test::PrivateBus::Address().empty()) {
            std::fprintf(stderr, "noisy_bus_bench: no private session bus (dbus-daemon)\n");
            return 1;
        }
        QApplication app(argc, argv);
        if (!talvoro::TakeCountFlag(argc, argv, "noisy_bus_bench", "seconds", 3600, talvoro::g_seconds))
            return 1;
        return talvoro::RunTwin(name);
    }
    QCoreApplication app(argc, argv);
    if (!talvoro::TakeCountFlag(argc, argv, "noisy_bus_bench", "seconds", 3600, talvoro::g_seconds))
        return 1;
    return talvoro::RunBenchmarks(argc, argv, talvoro::PrintSummary);
}
