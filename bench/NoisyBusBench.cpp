// The link on a bus that loses frames. Two twins of the real main window
// (offscreen), started side by side as two processes, each poll the
// simulated radio on a raw pseudo-terminal at 19200 baud ("Polling" ticked,
// "Latency" fixed at 100 ms) whose turnaround is drawn at random from 10 to
// 150 ms for each answer, while another program sends remote commands over
// the twin's own private session bus, one a second or, when the one before
// still runs, once it has run (the calls run whole, one at a time): tunes,
// modes, VFO A and B, split on and off. One twin's radio loses a share of the frames it would
// hear (--lose=N %, default 3), from the program's start; the other's loses
// none. Every figure is counted from the simulated radio's records of the
// frames it was sent and the answers it gave, so the benchmark measures any
// build of the engine alike. Each twin prints:
//   - the sendings per frame (resendings and fence reads included; target at
//     most 1.1 at 3 % loss);
//   - from a setting's first sending to the radio's FB: median, 95th
//     percentile and longest;
//   - the longest time with nothing on the wire while the radio answers
//     (target under a second), and how often 900 ms or more passed so;
//   - the frames the radio carried out twice in a row, from the radio's own
//     count, listed (the exchange of the VFOs: target 0);
//   - the settings the engine took as answered that the radio never heard:
//     answers taken for the wrong frame (target 0);
//   - the polls' frequency reads the radio answered per second (the fence
//     reads taken out), the lossy twin's against the clean twin's (target at
//     least 90 %);
//   - whether the radio ends in every state commanded: VFO, frequency, mode
//     and split (it must).
// Then the clean twin's recoveries from one sending lost, one answer lost,
// one answer cut off and 12 s of silence without bus echo: the poll rate in
// the 5 s after the radio's first answer against the 5 s before the fault
// (target at least 90 %).
//   noisy_bus_bench [--seconds=N] [--lose=N]   (default 300: 300 commands; 3 %)
#include "bench/BenchMain.h"
#include "bench/BenchProgram.h"
#include "bench/RunEvents.h"

#include "common/BusClient.h"
#include "common/PrivateBus.h"
#include "link/CivFrame.h"
#include "platform/qt/QtApplication.h"

#include <QProcess>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace talvoro {
namespace {

using Clock = std::chrono::steady_clock;

int g_seconds = 300;
int g_losePercent = 3;
constexpr int kLatencyMs = 100;
constexpr int kTurnaroundMinMs = 10;
constexpr int kTurnaroundMaxMs = 150;
constexpr double kSendingsTarget = 1.1;   // per frame at 3 % loss, at most
constexpr int kSendingsTargetLoss = 3;
constexpr double kRateTarget = 0.90;      // of the clean twin, at least
constexpr double kGapTargetMs = 1000;     // with nothing on the wire, less
constexpr double kPauseMs = 900;          // a second, the frame's own time on the wire aside
constexpr int kRecoverySeconds = 5;
constexpr int kSilenceSeconds = 12;
constexpr int kRecoveryTurnaroundMs = 5;
// Beyond the twins' own time: the start-up, the end and the recoveries.
constexpr int kTwinExtraSeconds = 300;
// A call runs whole before the next is made; the program refuses calls
// beyond 10 s of waiting work, so none takes longer.
constexpr int kLongestCallSeconds = 10;
// A frame goes out at most this many times in a row before the engine gives it up.
constexpr int kMostSendings = 4;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

std::string Hex(const SimBytes& bytes)
{
    return CivHex(bytes.data(), static_cast<int>(bytes.size()));
}

bool IsSetting(const SimBytes& frame)
{
    return CivStatesSet(frame.data(), static_cast<int>(frame.size())) != 0;
}

bool IsRead(const SimBytes& frame, std::uint8_t command)
{
    return frame.size() == 6 && frame[4] == command;
}

// One frame the engine sent, as the radio's records show it: its sendings
// in a row (a sending is the same frame again while the one before went
// unanswered, or its answer was not whole when it started), and the fence
// read after it.
struct Delivery {
    SimBytes frame;
    std::vector<SimExchange> sendings;
    bool fence = false;
    bool Heard() const
    {
        return std::any_of(sendings.begin(), sendings.end(), [](const SimExchange& e) { return !e.missed; });
    }
    // The first answer the radio put on the wire, if any.
    const SimExchange* FirstAnswer() const
    {
        const SimExchange* first = nullptr;
        for (const SimExchange& e : sendings)
            if (!e.answer.empty() && (!first || e.answered < first->answered))
                first = &e;
        return first;
    }
};

std::vector<Delivery> Deliveries(const std::vector<SimExchange>& exchanges, Clock::time_point from,
                                 Clock::time_point to)
{
    std::vector<Delivery> deliveries;
    for (const SimExchange& e : exchanges) {
        if (e.heard < from || e.heard > to)
            continue;
        if (!deliveries.empty()) {
            Delivery& last = deliveries.back();
            const SimExchange& before = last.sendings.back();
            // Sent again before the answer to the sending before it was whole.
            const auto sent = e.heard - SimPtyServer::ByteTime(kBenchBaud) * static_cast<long>(e.frame.size());
            const bool resent = last.frame == e.frame && (before.answer.empty() || before.answered > sent);
            if (resent) {
                last.sendings.push_back(e);
                continue;
            }
        }
        Delivery next{e.frame, {e}, false};
        // After a frame sent more than once comes the fence read: the
        // frequency read, or the mode read after a frequency read.
        if (!deliveries.empty() && deliveries.back().sendings.size() > 1) {
            const bool afterFrequency = IsRead(deliveries.back().frame, CIV_READ_FREQ);
            next.fence = IsRead(e.frame, afterFrequency ? CIV_READ_MODE : CIV_READ_FREQ);
        }
        deliveries.push_back(std::move(next));
    }
    return deliveries;
}

// What the radio's records show of a stretch of the run.
struct BusFigures {
    long sendings = 0;
    long frames = 0;                 // fence reads taken out
    long wrong = 0;                  // settings taken as answered, never heard
    long pollReads = 0;              // frequency reads answered, fence reads taken out
    std::vector<double> setToFb;     // ms
    double longestGapMs = 0;
    long pauses = 0;                 // of kPauseMs or more
};

BusFigures Figures(const std::vector<SimExchange>& exchanges, Clock::time_point from, Clock::time_point to)
{
    BusFigures f;
    const std::vector<Delivery> deliveries = Deliveries(exchanges, from, to);
    for (std::size_t i = 0; i < deliveries.size(); ++i) {
        const Delivery& d = deliveries[i];
        f.sendings += static_cast<long>(d.sendings.size());
        if (d.fence)
            continue;
        ++f.frames;
        const SimExchange* answer = d.FirstAnswer();
        // Never heard, yet neither sent again nor given up (the fence read next).
        const bool fenced = i + 1 < deliveries.size() && deliveries[i + 1].fence;
        if (IsSetting(d.frame) && !d.Heard() && i + 1 < deliveries.size() &&
            !(d.sendings.size() == kMostSendings && fenced))
            ++f.wrong;
        if (IsRead(d.frame, CIV_READ_FREQ) && answer)
            ++f.pollReads;
        if (IsSetting(d.frame) && answer)
            f.setToFb.push_back(Ms(answer->answered - d.sendings.front().heard));
    }
    // The wire's busy spells, frames and answers, and the longest pause between them.
    const auto byte = SimPtyServer::ByteTime(kBenchBaud);
    std::vector<std::pair<Clock::time_point, Clock::time_point>> busy;
    for (const SimExchange& e : exchanges) {
        if (e.heard < from || e.heard > to)
            continue;
        busy.emplace_back(e.heard - byte * static_cast<long>(e.frame.size()), e.heard);
        if (!e.answer.empty())
            busy.emplace_back(e.answered - byte * static_cast<long>(e.answer.size()), e.answered);
    }
    std::sort(busy.begin(), busy.end());
    Clock::time_point free = busy.empty() ? from : busy.front().second;
    for (const auto& [start, end] : busy) {
        f.longestGapMs = std::max(f.longestGapMs, Ms(start - free));
        f.pauses += Ms(start - free) >= kPauseMs;
        free = std::max(free, end);
    }
    return f;
}

double Percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

// The program polling its radio, lossy from the start when asked.
class Program : public BenchProgram {
public:
    explicit Program(int losePercent) : BenchProgram(StartBenchRadio(kTurnaroundMinMs))
    {
        Ini().WriteInt("CurrentSet", "Polling", 1);
        Ini().WriteInt("Setup", "Latency", kLatencyMs);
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

// The polls' frequency reads answered a second over the next `seconds`.
double ReadRate(SimPtyServer& sim, int seconds)
{
    const auto start = Clock::now();
    RunFor(seconds * 1000);
    return Figures(sim.Exchanges(), start, Clock::now()).pollReads / SecondsSince(start);
}

// The clean twin's recovery from a fault: reads a second before and after.
void Recover(SimPtyServer& sim, const char* name, const SimFaults& fault, int faultSeconds)
{
    RunFor(2000);
    const double before = ReadRate(sim, kRecoverySeconds);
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
    const double after = ReadRate(sim, kRecoverySeconds);
    sim.SetEcho(true);
    sim.SetFaults({});
    std::printf("recovery %s: %.2f -> %.2f\n", name, before, after);
}

// One twin: its figures on one line of "key=value" words after "twin".
int RunTwin(const std::string& name)
{
    const bool lossy = name == "lossy";
    Program program(lossy ? g_losePercent : 0);
    SimPtyServer& sim = program.Sim();
    program.Run([&](CTalvoroDlg& dlg) {
        Commander commander;
        const std::size_t lost = sim.Counts().lost;
        sim.ClearReceived();
        const auto start = Clock::now();
        for (int i = 0; i < g_seconds; ++i) {
            const auto next = Clock::now() + std::chrono::seconds(1);
            commander.Next(i, g_seconds - i);
            while (Clock::now() < next)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        const auto end = Clock::now();
        const BusFigures f = Figures(sim.Exchanges(), start, end);
        const std::size_t lostInRun = sim.Counts().lost - lost;
        sim.SetFaults({});
        RunFor(3000);   // the last commands and a few polls
        const SimRadioState r = sim.Radio().State();
        const bool endsRight = r.vfo == 0 && r.vfoA.frequency == commander.lastHz &&
                               r.vfoA.mode == commander.lastMode && r.split == (commander.split != 0);
        const auto twice = CarriedOutTwice(sim.CarriedOut());
        std::string list;
        for (const auto& [frame, count] : twice)
            list += (list.empty() ? "" : ",") + frame + ":" + std::to_string(count);
        std::printf("twin %s seconds=%.1f commands=%d sendings=%ld frames=%ld lost=%zu reads=%ld latency=%d "
                    "wrong=%ld exchanges=%zu ends=%d settings=%zu fbMedian=%.0f fbP95=%.0f fbMax=%.0f gap=%.0f "
                    "pauses=%ld twice=%s\n",
                    name.c_str(), std::chrono::duration<double>(end - start).count(), commander.sent, f.sendings,
                    f.frames, lostInRun, f.pollReads, dlg.m_state.m_Delay, f.wrong,
                    twice.count(Hex(SimBytes{0xFE, 0xFE, kBenchRadio, 0xE0, 0x07, 0xB0, 0xFD})) ? 1ul : 0ul,
                    endsRight ? 1 : 0, f.setToFb.size(), Percentile(f.setToFb, 0.5), Percentile(f.setToFb, 0.95),
                    Percentile(f.setToFb, 1.0), f.longestGapMs, f.pauses, list.empty() ? "-" : list.c_str());
        std::fflush(stdout);
        if (lossy)
            return;
        sim.SetTurnaround(kRecoveryTurnaroundMs);
        SimFaults fault;
        fault.silentFrames = 1;
        Recover(sim, "one sending lost", fault, 0);
        fault = {};
        fault.dropAnswers = 1;
        Recover(sim, "one answer lost", fault, 0);
        fault = {};
        fault.cutAnswers = 1;
        Recover(sim, "one answer cut off", fault, 0);
        fault = {};
        fault.silent = true;
        Recover(sim, "12 s of silence, no bus echo", fault, kSilenceSeconds);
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
            process->start(self, {QString("--twin=") + name, QString("--seconds=%1").arg(g_seconds),
                                  QString("--lose=%1").arg(g_losePercent)});
        }
        const int most = (g_seconds * kLongestCallSeconds + kTwinExtraSeconds) * 1000;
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
    std::printf("  %.0f sendings for %.0f frames: %.3f sendings a frame", t.Number("sendings"), t.Number("frames"),
                perFrame);
    if (clean && g_losePercent <= kSendingsTargetLoss)
        std::printf(" (target at most %.1f): %s", kSendingsTarget, Verdict(perFrame <= kSendingsTarget));
    std::printf("\n  setting to FB (%.0f settings): median %.0f ms, 95th percentile %.0f ms, longest %.0f ms\n",
                t.Number("settings"), t.Number("fbMedian"), t.Number("fbP95"), t.Number("fbMax"));
    std::printf("  longest time with nothing on the wire: %.0f ms (target under %.0f ms): %s; %.0f times %.0f ms "
                "or more\n",
                t.Number("gap"), kGapTargetMs, Verdict(t.figures.count("gap") && t.Number("gap") < kGapTargetMs),
                t.Number("pauses"), kPauseMs);
    std::printf("  latency: %.0f ms\n", t.Number("latency"));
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
    std::printf("\nTurnaround drawn from %d to %d ms for each answer, Latency %d ms, both twins started side by "
                "side.\n",
                kTurnaroundMinMs, kTurnaroundMaxMs, kLatencyMs);
    PrintTwin("clean twin", g_clean, nullptr);
    const std::string lossy = "twin losing " + std::to_string(g_losePercent) + " % of the frames from its start";
    PrintTwin(lossy.c_str(), g_lossy, &g_clean);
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

// Takes --seconds and --lose out of the arguments.
bool TakeFlags(int& argc, char** argv)
{
    return TakeCountFlag(argc, argv, "noisy_bus_bench", "seconds", 3600, g_seconds) &&
           TakeCountFlag(argc, argv, "noisy_bus_bench", "lose", 100, g_losePercent);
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
        talvoro::CQtApplication app(argc, argv);
        if (!talvoro::TakeFlags(argc, argv))
            return 1;
        return talvoro::RunTwin(name);
    }
    QCoreApplication app(argc, argv);
    if (!talvoro::TakeFlags(argc, argv))
        return 1;
    return talvoro::RunBenchmarks(argc, argv, talvoro::PrintSummary);
}
