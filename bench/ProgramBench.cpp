// The program's own radio paths: the real main window (offscreen) on the
// simulated radio served on a raw pseudo-terminal at 19200 baud with no
// turnaround, through the real serial back-end, engine, frame sender, reply
// dispatcher and windows. Two runs, each printed against its target:
//   - "Read mem." of channels 1 to 99 from the PC memory window: the total
//     time against the wire time of every request and its answer (the read
//     makes no pauses of its own with the duplex measurement off); target
//     within 1.10 x;
//   - the software scan with its squelch closed and the smallest pause it
//     accepts: the steps per second against the limit of the frames a step
//     sends (the tune, then squelch reads, every third with an S-meter read,
//     back to back until the pause has passed); target at least 90 %.
// The radio sees every frame the program sends; the wire time of each is its
// length (heard back as its echo) plus its answer's, 10 bits a byte.
//   program_bench [--seconds=N] [Google Benchmark options]  (scan run, default 20)
#include "bench/BenchMain.h"
#include "bench/BenchProgram.h"

#include "controls/ui/ButtonST.h"
#include "controls/ui/NumEdit.h"
#include "controls/ui/TabCtrlSSL.h"
#include "link/CivFrame.h"
#include "memories/PcMemories.h"
#include "memories/ui/DlgMem.h"
#include "memories/ui/LeggiMem.h"
#include "panel/ui/TalvoroDlg.h"
#include "scanning/ScanSoftSettings.h"
#include "scanning/ui/ScanSoft.h"


#include "platform/qt/QtApplication.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace talvoro {
namespace {

using Clock = std::chrono::steady_clock;

// CPU time of the calling thread (the UI thread here), in ms: unlike the wall
// times, it moves little with the load of the machine.
double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

int g_scanSeconds = 20;
constexpr int kSoftScannerTab = 3;
constexpr int kDelay = 20;         // m_Delay during the scan
constexpr int kTimeSql1 = 50;
constexpr long long kScanStartHz = 14'000'000;
constexpr long long kScanEndHz = 14'350'000;
constexpr int kStep5kHz = 3;       // index of 5 kHz in the step list
constexpr int kReadMemButton = 1045;
constexpr int kOkButton = 1;

// The program with the scanner's squelch time set.
class Program : public BenchProgram {
public:
    Program() : BenchProgram(StartBenchRadio()) { Ini().WriteInt("ScannerSoft", "TimeSQL1", kTimeSql1); }
};

// Wire bytes of each frame and its answer, the answers taken from a radio
// in the same state as the served one.
class WireCount {
public:
    explicit WireCount(const SimRadio& radio) : m_shadow(kBenchRadio)
    {
        for (int n = 1; n <= 101; ++n)
            m_shadow.SetChannel(n, radio.Channel(n));
        m_shadow.SetState(radio.State());
        m_shadow.SetSquelchOpen(radio.SquelchOpen() ? 1 : 0);
    }
    int Bytes(const SimBytes& frame)
    {
        int bytes = static_cast<int>(frame.size());
        for (const SimBytes& answer : m_shadow.HandleFrame(frame.data(), frame.size()))
            bytes += static_cast<int>(answer.size());
        return bytes;
    }

private:
    SimRadio m_shadow;
};

std::uint8_t Command(const SimBytes& f) { return f.size() > kCivPosCommand ? f[kCivPosCommand] : 0; }
std::uint8_t Sub(const SimBytes& f) { return f.size() > kCivPosCommand + 1 ? f[kCivPosCommand + 1] : 0; }

// --- Reading channels 1 to 99 ------------------------------------------------

struct ReadSummary {
    double totalMs = 0;
    double wireMs = 0;
    int frames = 0;
    int waitedFrames = 0;
    int memories = 0;
    double uiCpuMs = 0;   // the UI thread's, from the range's OK to the end
};
ReadSummary g_read;

// The read itself, from the click to its end.
void ReadOnce(benchmark::State& state)
{
    Program program;
    SimRadio& radio = program.Sim().Radio();
    for (int n = 1; n <= 99; ++n) {   // every third channel holds a memory, every sixth with split
        SimMemoryChannel c;
        c.blank = n % 3 != 1;
        c.a = {static_cast<std::uint32_t>(144'000'000 + n * 25'000), 0x05, 0x01};
        c.b = {c.a.frequency + (n % 6 == 1 ? 600'000u : 0u), 0x05, 0x01};
        c.split = n % 6 == 1;
        radio.SetChannel(n, c);
    }
    program.Run([&](CTalvoroDlg& dlg) {
        dlg.SelectVfoA();   // the VFO in use known: no question before the snapshot
        dlg.ShowPcMemories(1);
        test::PumpUntil([] { return pDlgMem->isVisible(); });
        // Past the start-up reads: the radio quiet for half a second.
        const auto quiet = Clock::now() + std::chrono::milliseconds(500);
        while (Clock::now() < quiet)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        dlg.EnablePolling(false);
        dlg.WaitEngineIdle();
        double cpuAtOk = 0;
        QTimer answerRange;
        QObject::connect(&answerRange, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* range = qobject_cast<CLeggiMem*>(w); range && range->isVisible()) {
                    range->FirstEdit()->SetValue(1);
                    range->LastEdit()->SetValue(99);
                    answerRange.stop();
                    cpuAtOk = ThreadCpuMs();
                    range->findChild<QPushButton*>(QStringLiteral("id%1").arg(kOkButton))->click();
                }
        });
        answerRange.start(5);
        program.Prompter().answers = {IDYES};
        WireCount wire(radio);
        program.Sim().ClearReceived();
        const auto start = Clock::now();
        static_cast<QPushButton*>(pDlgMem->Control(kReadMemButton))->click();
        g_read.totalMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        g_read.uiCpuMs = ThreadCpuMs() - cpuAtOk;
        // The range dialog's time is not the transfer's: the clock starts at
        // the first frame the read sends.
        const auto frames = program.Sim().ReceivedFrames();
        if (frames.empty())
            return;
        g_read.totalMs -= std::chrono::duration<double, std::milli>(frames.front().time - start).count();
        long bytes = 0;
        for (const auto& f : frames)
            bytes += wire.Bytes(f.bytes);
        g_read.wireMs = WireMs(static_cast<int>(bytes));
        g_read.frames = static_cast<int>(frames.size());
        g_read.memories = pDlgMem->Logic().DataRows();
        state.SetIterationTime(g_read.totalMs / 1000.0);
    });
}

void BM_ReadMemories(benchmark::State& state)
{
    for (auto _ : state)
        ReadOnce(state);
}
BENCHMARK(BM_ReadMemories)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// --- The software scan ---------------------------------------------------------

struct ScanSummary {
    int steps = 0;
    double stepMs = 0;       // mean, first tune to last
    double wireMs = 0;       // mean wire time of a step's frames
    double limitMs = 0;      // the frames the scan sends, back to back
    double framesPerStep = 0;
    std::map<std::pair<int, int>, int> others;   // frames neither tune nor scan poll
    int pauseMs = 0;
    double uiCpuMs = 0;      // the UI thread's, for the whole scan
    int frames = 0;          // all the scan sent
};
ScanSummary g_scan;

// The shortest step: the tune, then polls back to back until the pause,
// counted from the tune, has passed.
double LimitStepMs(WireCount& wire, const SimBytes& tune, int pause)
{
    const SimBytes squelch = {0xFE, 0xFE, kBenchRadio, 0xE0, CIV_LEVEL, kCivSquelchStatus, 0xFD};
    const SimBytes sMeter = {0xFE, 0xFE, kBenchRadio, 0xE0, CIV_LEVEL, kCivSMeter, 0xFD};
    double elapsed = WireMs(wire.Bytes(tune));
    int polls = 0;
    do {
        elapsed += WireMs(wire.Bytes(squelch));
        if (++polls % 3 == 0)
            elapsed += WireMs(wire.Bytes(sMeter));
    } while (elapsed <= pause);
    return elapsed;
}

void ScanOnce(benchmark::State& state)
{
    Program program;
    SimRadio& radio = program.Sim().Radio();
    radio.SetSquelchOpen(0);
    program.Run([&](CTalvoroDlg& dlg) {
        dlg.m_tabCtrl->ActivatePage(kSoftScannerTab);
        test::PumpUntil([] { return pScanSoft->isVisible(); });
        const auto quiet = Clock::now() + std::chrono::milliseconds(500);
        while (Clock::now() < quiet)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        auto control = [](int id) { return pScanSoft->Control(id); };
        // The reply wait of a quiet machine (the speed test measures the load
        // too), so that the pause is the scan's smallest as in scan_bench.
        dlg.m_state.m_Delay = kDelay;
        g_scan.pauseMs = kDelay + kTimeSql1;
        qobject_cast<CNumEdit*>(control(IDC_SOFT_START))->SetValue(kScanStartHz);
        qobject_cast<CNumEdit*>(control(IDC_SOFT_END))->SetValue(kScanEndHz);
        qobject_cast<QComboBox*>(control(IDC_SOFT_STEP))->setCurrentIndex(kStep5kHz);
        qobject_cast<CNumEdit*>(control(IDC_SOFT_PAUSE))->SetValue(g_scan.pauseMs);
        qobject_cast<CNumEdit*>(control(IDC_SOFT_PAUSE1))->SetValue(1000);
        qobject_cast<CButtonST*>(control(IDC_SOFT_LOG))->setChecked(false);
        WireCount wire(radio);
        program.Sim().ClearReceived();
        QTimer stop;
        const auto end = Clock::now() + std::chrono::seconds(g_scanSeconds);
        QObject::connect(&stop, &QTimer::timeout, [&] {
            if (Clock::now() >= end && pScanSoft->IsScanning())
                qobject_cast<QPushButton*>(control(IDC_SOFT_SCANNING))->click();
        });
        stop.start(250);
        const double cpuAtStart = ThreadCpuMs();
        qobject_cast<QPushButton*>(control(IDC_SOFT_SCANNING))->click();
        g_scan.uiCpuMs = ThreadCpuMs() - cpuAtStart;
        stop.stop();

        // Steps from one tune to the next, between the first tune and the last.
        const auto frames = program.Sim().ReceivedFrames();
        std::vector<std::size_t> tunes;
        std::vector<double> bytes;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            bytes.push_back(wire.Bytes(frames[i].bytes));
            if (Command(frames[i].bytes) == CIV_SET_FREQ)
                tunes.push_back(i);
        }
        g_scan.frames = static_cast<int>(frames.size());
        if (tunes.size() < 2)
            return;
        const std::size_t first = tunes.front(), last = tunes.back();
        g_scan.steps = static_cast<int>(tunes.size() - 1);
        g_scan.stepMs = std::chrono::duration<double, std::milli>(frames[last].time - frames[first].time).count() /
                        g_scan.steps;
        double wireBytes = 0;
        for (std::size_t i = first; i < last; ++i) {
            wireBytes += bytes[i];
            const std::uint8_t c = Command(frames[i].bytes), s = Sub(frames[i].bytes);
            if (c != CIV_SET_FREQ && !(c == CIV_LEVEL && (s == kCivSquelchStatus || s == kCivSMeter)))
                ++g_scan.others[{c, s}];
        }
        g_scan.wireMs = WireMs(static_cast<int>(wireBytes)) / g_scan.steps;
        g_scan.framesPerStep = double(last - first) / g_scan.steps;
        g_scan.limitMs = LimitStepMs(wire, frames[first].bytes, g_scan.pauseMs);
        state.SetIterationTime(g_scan.stepMs * g_scan.steps / 1000.0);
    });
}

void BM_SoftScan(benchmark::State& state)
{
    for (auto _ : state)
        ScanOnce(state);
}
BENCHMARK(BM_SoftScan)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

constexpr double kReadTarget = 1.10;   // x the wire time, at most
constexpr double kScanTarget = 0.90;   // of the limit, at least

void PrintSummary()
{
    const ReadSummary& r = g_read;
    if (r.frames > 0) {
        const double ratio = r.totalMs / r.wireMs;
        std::printf("\nRead mem. of channels 1 to 99 in the program (%d memories) at %d baud:\n", r.memories,
                    kBenchBaud);
        std::printf("  %.0f ms for %d frames on %.0f ms of wire: %.3f x (target at most %.2f x): %s\n", r.totalMs,
                    r.frames, r.wireMs, ratio, kReadTarget, ratio <= kReadTarget ? "ok" : "MISSED");
        std::printf("  the program's own time: %.2f ms a frame; the UI thread's CPU time: %.2f ms a frame\n",
                    (r.totalMs - r.wireMs) / r.frames, r.uiCpuMs / r.frames);
    }
    const ScanSummary& s = g_scan;
    if (s.steps > 0) {
        const double share = s.limitMs / s.stepMs;
        std::printf("\nSoftware scan in the program, squelch closed, pause %d ms: %d steps\n", s.pauseMs, s.steps);
        std::printf("  %.2f steps/s = %.1f%% of the limit of %.2f steps/s (target at least %.0f%%): %s\n",
                    1000.0 / s.stepMs, 100 * share, 1000.0 / s.limitMs, 100 * kScanTarget,
                    share >= kScanTarget ? "ok" : "MISSED");
        std::printf("  step %.2f ms, %.2f frames and %.2f ms of wire a step; %.2f ms of the program's own a frame\n",
                    s.stepMs, s.framesPerStep, s.wireMs, (s.stepMs - s.wireMs) / s.framesPerStep);
        std::printf("  the UI thread's CPU time: %.2f ms a frame\n", s.uiCpuMs / s.frames);
        for (const auto& [key, count] : s.others)
            std::printf("  also sent during the scan: %02X %02X x %d\n", key.first, key.second, count);
    }
}

} // namespace
} // namespace talvoro

int main(int argc, char** argv)
{
    talvoro::CQtApplication app(argc, argv);
    if (!talvoro::TakeCountFlag(argc, argv, "program_bench", "seconds", 3600, talvoro::g_scanSeconds))
        return 1;
    return talvoro::RunBenchmarks(argc, argv, talvoro::PrintSummary);
}
