// Audio recording benchmark: the process's CPU time while the wave engine
// records 16-bit mono 44.1 kHz from a sound device for a minute, and while it
// only keeps the device open between recordings, beyond the same process
// idle, against kCpuTarget; and the time from resuming a paused recording to
// its first new audio. The device is the input of a private PulseAudio.
// "--seconds=N" shortens the recording (the other parts last as long).
#include "audio/AudioEngine.h"
#include "common/PrivatePulseAudio.h"
#include "core/Profile.h"
#include "platform/qt/audio/QtAudioSystem.h"

#include "bench/BenchMain.h"
#include "bench/RunEvents.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <cstring>
#include <string>
#include <sys/resource.h>

namespace talvoro {
namespace {

constexpr double kCpuTarget = 2.0;      // percent of one core beyond idle
constexpr double kResumeTarget = 50.0;  // ms from resume to new audio
constexpr int kResumeRuns = 10;
constexpr int kResumeTimeoutMs = 2000;
constexpr int kPausedMs = 100;

int g_seconds = 60;

struct Figures {
    double idlePercent = 0;
    double keptPercent = 0;
    double recordPercent = 0;
    double resumeMs = 0; // the slowest of the runs
    int recordedBytes = 0;
    std::string error;
};
Figures g_figures;

double CpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop for the time; the process's CPU in percent of a core.
double CpuPercentOver(int ms)
{
    QElapsedTimer wall;
    const double cpu = CpuSeconds();
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return 100.0 * (CpuSeconds() - cpu) / (wall.elapsed() / 1000.0);
}

void Measure()
{
    test::PrivatePulseAudio pulse;
    if (!pulse.Error().empty()) {
        g_figures.error = pulse.Error();
        return;
    }
    test::TempFolder folder;
    CProfile profile(folder.path() + "/profile.ini");
    profile.WriteProfileString(kAudioRecorderSection, kAudioInputKey, test::PrivatePulseAudio::kMic);
    QtAudioSystem system;
    CAudioEngine engine;
    engine.SetServices(&system, &profile);
    const FormatRecord format = MakeFormatRecord(WaveFormat::Pcm(44100, 16, 1));
    if (engine.Init() != 0 || engine.SetFormat(format.data(), format.size()) != 0) {
        g_figures.error = "no input device";
        return;
    }
    g_figures.idlePercent = CpuPercentOver(g_seconds * 1000);
    engine.KeepInputOpen(true);
    g_figures.keptPercent = CpuPercentOver(g_seconds * 1000);

    AudioEngineListener listener;
    const std::string path = folder.path() + "/bench.wav";
    if (const int rc = engine.StartRecord(&listener, path, false); rc != 0) {
        g_figures.error = "the recording did not start: " + std::to_string(rc);
        return;
    }
    g_figures.recordPercent = CpuPercentOver(g_seconds * 1000);
    engine.StopRecord();
    RunUntil([&] { return !engine.IsDeviceOpen(); }, kResumeTimeoutMs);
    FormatRecord record{};
    WaveFileReader reader;
    if (reader.Open(path, record) == 0)
        g_figures.recordedBytes = static_cast<int>(reader.DataAvailable());

    if (const int rc = engine.StartRecord(&listener, folder.path() + "/resume.wav", false); rc != 0) {
        g_figures.error = "the second recording did not start: " + std::to_string(rc);
        return;
    }
    // Resume: from PauseRecord(false) to the first audio the device captures.
    for (int run = 0; run < kResumeRuns; ++run) {
        engine.PauseRecord(true);
        RunFor(kPausedMs);
        QElapsedTimer timer;
        timer.start();
        engine.PauseRecord(false);
        long long ms = 0;
        RunUntil([&] { return engine.GetDeviceTimeMs(ms) && ms > 0; }, kResumeTimeoutMs);
        g_figures.resumeMs = std::max(g_figures.resumeMs, static_cast<double>(timer.elapsed()));
    }
    engine.StopRecord();
    RunUntil([&] { return !engine.IsDeviceOpen(); }, kResumeTimeoutMs);
}

void BM_RecordFromASoundDevice(benchmark::State& state)
{
    for (auto _ : state) {
        Measure();
        state.SetIterationTime(3.0 * g_seconds);
    }
    state.counters["idle_cpu_percent"] = g_figures.idlePercent;
    state.counters["kept_cpu_percent"] = g_figures.keptPercent;
    state.counters["record_cpu_percent"] = g_figures.recordPercent;
}
BENCHMARK(BM_RecordFromASoundDevice)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

void Summary()
{
    if (!g_figures.error.empty()) {
        std::printf("\nAudio benchmark not run: %s MISSED\n", g_figures.error.c_str());
        return;
    }
    const double beyond = g_figures.recordPercent - g_figures.idlePercent;
    const double expected = 44100.0 * 2 * g_seconds;
    std::printf("\nRecording 16-bit mono 44.1 kHz for %d s (%.0f%% of the audio reached the file):\n"
                "  %.2f %% of a core, idle %.2f %%: %.2f %% beyond idle (target under %.1f %%) %s\n",
                g_seconds, 100.0 * g_figures.recordedBytes / expected, g_figures.recordPercent,
                g_figures.idlePercent, beyond, kCpuTarget, beyond < kCpuTarget ? "ok" : "MISSED");
    const double kept = g_figures.keptPercent - g_figures.idlePercent;
    std::printf("  the input kept open between recordings: %.2f %% of a core, %.2f %% beyond idle (target under %.1f %%) %s\n",
                g_figures.keptPercent, kept, kCpuTarget, kept < kCpuTarget ? "ok" : "MISSED");
    std::printf("  resume to new audio, slowest of %d: %.0f ms (target under %.0f ms beyond the polling period) %s\n",
                kResumeRuns, g_figures.resumeMs, kResumeTarget, g_figures.resumeMs < kResumeTarget ? "ok" : "MISSED");
}

} // namespace
} // namespace talvoro

int main(int argc, char** argv)
{
    // Our own option first: the recording's length.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--seconds=", 10) == 0)
            talvoro::g_seconds = std::max(1, std::atoi(argv[i] + 10));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    QCoreApplication app(argc, argv);
    return talvoro::RunBenchmarks(argc, argv, talvoro::Summary);
}
