// Recording from the press: the recorder window's Record button, clicked on
// the real devices of a private PulseAudio (the null sink's monitor as the
// default input) while paplay plays a tone into the null sink. Recordings
// pressed 1, 2, 3 and 5 s, 3 s apart, the first 2 s after the recorder is
// enabled; for each it prints the seconds of tone the file holds against the
// seconds pressed, and the same for parecord started and stopped at the same
// moments, quiet and then beside 16 busy loops. Target: at least 95 % of the
// pressed time from 2 s on.
//   record_from_press_bench [Google Benchmark options]
#include "audio/WaveFile.h"
#include "audio/ui/AudioRecorder.h"
#include "common/PrivatePulseAudio.h"
#include "common/TempFolder.h"
#include "panel/RecordingPanelCommands.h"
#include "platform/qt/audio/QtAudioSystem.h"

#include "bench/BenchMain.h"
#include "bench/RunEvents.h"

#include "platform/qt/QtApplication.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <benchmark/benchmark.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <numbers>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace talvoro {
namespace {

constexpr double kTarget = 0.95;       // of the pressed time, from kTargetFrom on
constexpr int kTargetFromSeconds = 2;
constexpr int kPressedSeconds[] = {1, 2, 3, 5};
constexpr int kFirstPressMs = 2000;    // from the recorder's start
constexpr int kApartMs = 3000;
constexpr int kBusyLoops = 16;
constexpr int kCloseTimeoutMs = 10000;
// The tone: 440 Hz, 16-bit mono 44.1 kHz, long enough for one condition.
constexpr std::uint32_t kToneRate = 44100;
constexpr double kToneHz = 440;
constexpr int kToneAmplitude = 12000;
constexpr int kToneSeconds = 120;
// Sound is found in 10 ms windows whose RMS is over a quarter of the tone's.
constexpr double kWindowSeconds = 0.01;
constexpr double kSoundRms = 0.25 * kToneAmplitude / std::numbers::sqrt2 / 32768;

class BenchMainWindow : public QWidget, public test::RecordingPanelCommands {};

// What a wave file holds: its length, the seconds of tone, and where the tone starts.
struct Heard {
    double seconds = 0;
    double sound = 0;
    double soundFrom = -1;
};

Heard Listen(const std::string& path)
{
    Heard heard;
    FormatRecord record{};
    WaveFileReader reader;
    if (reader.Open(path, record) != 0)
        return heard;
    const WaveFormat f = ReadFormat(record.data());
    std::vector<std::uint8_t> bytes(reader.DataAvailable());
    bytes.resize(reader.Read(bytes.data(), static_cast<unsigned>(bytes.size())));
    const unsigned sampleBytes = f.wBitsPerSample / 8;
    const std::size_t frames = bytes.size() / f.nBlockAlign;
    // The first channel's samples as -1 .. 1.
    auto sample = [&](std::size_t i) {
        const std::uint8_t* p = &bytes[i * f.nBlockAlign];
        return sampleBytes == 1 ? (p[0] - 128) / 128.0 : static_cast<std::int16_t>(p[0] | p[1] << 8) / 32768.0;
    };
    heard.seconds = static_cast<double>(frames) / f.nSamplesPerSec;
    const auto window = static_cast<std::size_t>(f.nSamplesPerSec * kWindowSeconds);
    for (std::size_t start = 0; start + window <= frames; start += window) {
        double sum = 0;
        for (std::size_t i = start; i < start + window; ++i)
            sum += sample(i) * sample(i);
        if (std::sqrt(sum / window) < kSoundRms)
            continue;
        if (heard.soundFrom < 0)
            heard.soundFrom = static_cast<double>(start) / f.nSamplesPerSec;
        heard.sound += kWindowSeconds;
    }
    return heard;
}

// A program of the PATH, started now (in the sound server's environment,
// which the server set in this process); its process id, or -1.
pid_t Spawn(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    ::execvp(args[0], args.data());
    ::_exit(127);
}

void Reap(pid_t child, int signal)
{
    if (child <= 0)
        return;
    ::kill(child, signal);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

struct Recording {
    int pressed = 0;         // the seconds asked for
    double held = 0;         // between the two clicks, as it came out
    Heard program;
    Heard parecord;
};

struct Condition {
    const char* name;
    bool busy;
    std::vector<Recording> recordings;
};
std::vector<Condition> g_conditions = {{"quiet", false, {}}, {"beside 16 busy loops", true, {}}};
std::string g_error;

void WriteTone(const std::string& path)
{
    WaveFileWriter writer;
    writer.Create(path, MakeFormatRecord(WaveFormat::Pcm(kToneRate, 16, 1)));
    std::vector<std::int16_t> samples(kToneRate * kToneSeconds);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(kToneAmplitude * std::sin(2 * std::numbers::pi * kToneHz * i / kToneRate));
    writer.Write(reinterpret_cast<const std::uint8_t*>(samples.data()), static_cast<unsigned>(samples.size() * 2));
    writer.Close();
}

// One condition: the recorder started, then the presses.
void Measure(Condition& condition, const test::TempFolder& folder)
{
    std::vector<pid_t> busy;
    if (condition.busy)
        for (int i = 0; i < kBusyLoops; ++i) {
            if (const pid_t child = ::fork(); child == 0) {
                volatile unsigned spin = 0;
                for (;;)
                    spin = spin + 1;
            } else {
                busy.push_back(child);
            }
        }

    QtAudioSystem system;
    SetAudioSystem(&system);
    {
        BenchMainWindow main;
        main.State().m_strDataFolder = folder.path();
        CAudioRecorder recorder;
        recorder.SetMainWindow(&main);
        if (recorder.Engine().Init() != 0) {
            g_error = "no input device";
        } else {
            recorder.LoadSettings();
            recorder.show();
            auto* record = recorder.Control(IDC_RECORDER_RECORD);
            auto* edit = static_cast<QLineEdit*>(recorder.Control(IDC_RECORDER_FILE));
            RunFor(kFirstPressMs);
            for (int seconds : kPressedSeconds) {
                const std::string reference = folder.file("parecord-" + std::to_string(seconds) + ".wav");
                QElapsedTimer pressed;
                pressed.start();
                QTest::mouseClick(record, Qt::LeftButton);
                const pid_t parecord = Spawn({"parecord", "--latency-msec=20", "--format=s16le", "--rate=44100",
                                              "--channels=1", "--file-format=wav", reference});
                RunFor(seconds * 1000 - static_cast<int>(pressed.elapsed()));
                const double held = pressed.elapsed() / 1000.0;
                QTest::mouseClick(record, Qt::LeftButton);
                Reap(parecord, SIGINT);
                RunUntil([&] { return !recorder.Engine().IsDeviceOpen(); }, kCloseTimeoutMs);
                condition.recordings.push_back(
                    {seconds, held, Listen(folder.file(edit->text().toStdString())), Listen(reference)});
                // The next press names a new file.
                edit->setText("AUTO");
                emit edit->editingFinished();
                RunFor(kApartMs);
            }
        }
        recorder.Engine().Release();
    }
    SetAudioSystem(nullptr);
    for (pid_t child : busy)
        Reap(child, SIGKILL);
}

void BM_RecordFromThePress(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // One sound server for the run, its first stream the quiet condition's.
        test::PrivatePulseAudio pulse;
        if (!pulse.Error().empty()) {
            g_error = pulse.Error();
            continue;
        }
        test::TempFolder folder;
        const std::string tone = folder.file("tone.wav");
        WriteTone(tone);
        const test::PrivatePulseAudio::Player player(pulse, tone);
        for (Condition& c : g_conditions)
            if (g_error.empty())
                Measure(c, folder);
        state.SetIterationTime(timer.elapsed() / 1000.0);
    }
}
BENCHMARK(BM_RecordFromThePress)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

void Summary()
{
    if (!g_error.empty()) {
        std::printf("\nRecording benchmark not run: %s MISSED\n", g_error.c_str());
        return;
    }
    std::printf("\nRecordings pressed with the recorder's Record button (8-bit mono 11.025 kHz) against parecord\n"
                "started and stopped at the same moments; tone seconds in the file (target at least %.0f %% of\n"
                "the pressed time from %d s on):\n",
                kTarget * 100, kTargetFromSeconds);
    for (const Condition& c : g_conditions) {
        std::printf("  %s:\n", c.name);
        for (const Recording& r : c.recordings) {
            const double share = r.program.sound / r.held;
            const char* verdict = r.pressed < kTargetFromSeconds ? "" : share >= kTarget ? " ok" : " MISSED";
            std::printf("    %d s (held %.2f s): file %.2f s, tone %.2f s (%.0f %%) from %.2f s;"
                        " parecord file %.2f s, tone %.2f s (%.0f %%) from %.2f s%s\n",
                        r.pressed, r.held, r.program.seconds, r.program.sound, share * 100, r.program.soundFrom,
                        r.parecord.seconds, r.parecord.sound, 100 * r.parecord.sound / r.held, r.parecord.soundFrom,
                        verdict);
        }
    }
}

} // namespace
} // namespace talvoro

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    talvoro::CQtApplication app(argc, argv);
    return talvoro::RunBenchmarks(argc, argv, talvoro::Summary);
}
