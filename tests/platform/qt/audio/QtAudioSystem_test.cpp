// The engine on the real sound devices: a private PulseAudio whose null sink
// is recorded back through a remapped monitor source. The devices are the Qt
// Multimedia system, or the same loaded from the program's sound module.
#include "audio/AudioEngine.h"
#include "common/PrivatePulseAudio.h"
#include "common/TempFolder.h"
#include "core/Profile.h"
#include "platform/LazyAudioSystem.h"
#include "platform/qt/QtUiBridge.h"
#include "platform/qt/audio/QtAudioSystem.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace talvoro {
namespace {

struct Listener : AudioEngineListener {
    std::vector<int> closed;
    int playDone = 0;
    void OnAudioRecordClosed(int code) override { closed.push_back(code); }
    void OnAudioPlayDone() override { ++playDone; }
};

// Runs the event loop until the condition holds or the time is up.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QTest::qWait(10);
    }
    return true;
}

std::vector<std::int16_t> Samples(const std::string& path, WaveFormat& format)
{
    FormatRecord record{};
    WaveFileReader reader;
    if (reader.Open(path, record) != 0)
        return {};
    format = ReadFormat(record.data());
    if (format.wBitsPerSample == 8) {   // on the 16-bit scale
        std::vector<std::uint8_t> bytes(reader.DataAvailable());
        bytes.resize(reader.Read(bytes.data(), static_cast<unsigned>(bytes.size())));
        std::vector<std::int16_t> samples;
        for (std::uint8_t b : bytes)
            samples.push_back(static_cast<std::int16_t>((b - 128) * 256));
        return samples;
    }
    std::vector<std::int16_t> samples(reader.DataAvailable() / 2);
    reader.Read(reinterpret_cast<std::uint8_t*>(samples.data()), static_cast<unsigned>(samples.size() * 2));
    return samples;
}

constexpr std::uint32_t kRate = 44100;
constexpr double kToneHz = 440;
constexpr int kAmplitude = 12000;
constexpr int kLoud = 3000;

// A tone of the seconds, 16-bit mono at kRate, into a new wave file.
void WriteTone(const std::string& path, double seconds)
{
    WaveFileWriter writer;
    ASSERT_EQ(writer.Create(path, MakeFormatRecord(WaveFormat::Pcm(kRate, 16, 1))), 0);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(kRate * seconds));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(kAmplitude * std::sin(2 * std::numbers::pi * kToneHz * i / kRate));
    ASSERT_TRUE(
        writer.Write(reinterpret_cast<const std::uint8_t*>(samples.data()), static_cast<unsigned>(samples.size() * 2)));
    ASSERT_TRUE(writer.Close());
}

class QtAudioTest : public ::testing::Test {
protected:
    static void TearDownTestSuite()
    {
        delete pulse;
        pulse = nullptr;
    }
    void SetUp() override
    {
        if (!pulse)
            pulse = new test::PrivatePulseAudio;
        ASSERT_EQ(pulse->Error(), "");
        profile.SetPath(folder.path() + "/profile.ini");
        profile.WriteProfileString(kAudioRecorderSection, kAudioInputKey, test::PrivatePulseAudio::kMic);
        profile.WriteProfileString(kAudioRecorderSection, kAudioOutputKey, test::PrivatePulseAudio::kSpeaker);
        recorder.SetServices(system, &profile);
        ASSERT_EQ(recorder.Init(), 0);
        const FormatRecord format = MakeFormatRecord(WaveFormat::Pcm(kRate, 16, 1));
        ASSERT_EQ(recorder.SetFormat(format.data(), format.size()), 0);
    }
    std::string Path(const char* name) const { return folder.path() + "/" + name; }
    void PlayAndRecordBack(double toneSeconds);

    static test::PrivatePulseAudio* pulse;
    test::TempFolder folder;
    CProfile profile;
    QtAudioSystem direct;
    QtUiBridge bridge;
    LazyAudioSystem module{TALVORO_AUDIO_MODULE, bridge};
    AudioSystem* system = &direct; // the devices of the test
    CAudioEngine recorder;
    Listener listener;
};

test::PrivatePulseAudio* QtAudioTest::pulse = nullptr;

TEST_F(QtAudioTest, DevicesByName)
{
    const std::vector<std::string> inputs = DeviceNameList(*system, true);
    ASSERT_FALSE(inputs.empty());
    EXPECT_EQ(inputs[0], "  Default");
    EXPECT_NE(std::find(inputs.begin(), inputs.end(), "Talvoro Mic"), inputs.end());
    const std::vector<std::string> outputs = DeviceNameList(*system, false);
    EXPECT_NE(std::find(outputs.begin(), outputs.end(), "Talvoro Speaker"), outputs.end());

    CWaveDevice& device = recorder.InputDevice();
    EXPECT_GE(device.SelectFromSettings(true), 0);
    EXPECT_TRUE(device.IsInputFormatSupported(WaveFormat::Pcm(kRate, 16, 1)));
    WaveFormat compressed = WaveFormat::Pcm(8000, 16, 1);
    compressed.wFormatTag = 0x31;
    EXPECT_FALSE(device.IsInputFormatSupported(compressed));

    // A device that is not there.
    struct : AudioDeviceEvents {
        void OnInputBuffer(int, unsigned) override {}
        void OnOutputDone(int) override {}
        void OnDeviceError(int) override {}
    } events;
    std::unique_ptr<AudioInput> input;
    EXPECT_EQ(system->OpenInput(static_cast<int>(inputs.size()) + 5, WaveFormat{}, events, input), kDeviceBadId);
    EXPECT_EQ(input, nullptr);
}

// A tone played to the null sink comes back through the remapped source,
// whole: its periods are counted (a gap from a late feed moves the rest, it
// loses nothing) and its loud samples.
void QtAudioTest::PlayAndRecordBack(double toneSeconds)
{
    const WaveFormat format = WaveFormat::Pcm(kRate, 16, 1);
    const std::string tone = Path("tone.wav");
    WriteTone(tone, toneSeconds);
    ASSERT_FALSE(HasFatalFailure());
    CAudioEngine player;
    player.SetServices(system, &profile);
    ASSERT_EQ(player.Init(), 0);
    Listener playListener;

    const std::string recorded = Path("recorded.wav");
    ASSERT_EQ(recorder.StartRecord(&listener, recorded, false), 0);
    // The sound is played once the recording runs.
    const int start = recorder.GetPosition();
    ASSERT_TRUE(WaitFor([&] { return recorder.GetPosition() > start; }));
    ASSERT_EQ(player.StartPlay(&playListener, tone, 0, 0), 0);
    ASSERT_TRUE(WaitFor([&] { return playListener.playDone == 1; }));
    EXPECT_EQ(player.GetState(), kAudioIdle);
    // Everything played has reached the file once it holds more than the tone.
    const int enough = static_cast<int>(recorder.GetPosition() + kRate * 2 * std::max(toneSeconds, 0.5));
    ASSERT_TRUE(WaitFor([&] { return recorder.GetPosition() > enough; }));
    recorder.StopRecord();
    ASSERT_TRUE(WaitFor([&] { return !listener.closed.empty(); }));
    EXPECT_EQ(listener.closed, std::vector<int>{0});
    EXPECT_EQ(playListener.playDone, 1);

    WaveFormat got;
    const std::vector<std::int16_t> samples = Samples(recorded, got);
    EXPECT_EQ(got, format);
    std::size_t loud = 0;
    int crossings = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        loud += std::abs(samples[i]) > kLoud;
        if (i > 0)
            crossings += (samples[i - 1] < 0) != (samples[i] < 0);
    }
    ASSERT_GT(loud, 0u) << "the recording holds only silence";
    const double periods = kToneHz * toneSeconds;
    EXPECT_NEAR(crossings / 2.0, periods, periods * 0.03 + 1);
    // A sine of amplitude 12000 is above 3000 for 84 % of the time.
    const double toneSamples = kRate * toneSeconds;
    EXPECT_NEAR(static_cast<double>(loud), toneSamples * 0.84, toneSamples * 0.05);
}

TEST_F(QtAudioTest, PlayedSoundIsRecordedBack) { PlayAndRecordBack(1.5); }

// A sound shorter than the sound server's buffer plays whole too.
TEST_F(QtAudioTest, ShortSoundIsPlayedWhole) { PlayAndRecordBack(0.1); }

// The same devices loaded from the program's sound module at the first call.
class ModuleAudioTest : public QtAudioTest {
protected:
    ModuleAudioTest() { system = &module; }
};

TEST_F(ModuleAudioTest, PlayedSoundIsRecordedBack) { PlayAndRecordBack(1.5); }

// A paused recording takes sound again as soon as it resumes: while a tone
// plays throughout, the file holds the unpaused stretches whole and nothing
// of the pauses.
TEST_F(QtAudioTest, ResumedRecordingLosesNoSound)
{
    constexpr double kToneSeconds = 16;
    constexpr int kStretchMs = 300;
    constexpr int kPauseMs = 150;
    constexpr int kStretches = 20;
    // A new capture at each resume loses its start-up time (50 ms and more
    // each, a second in all); the sound server's delivery wobbles by some
    // tens of milliseconds on a busy machine, in either direction.
    constexpr double kSlack = 0.4;

    const std::string tone = Path("long-tone.wav");
    WriteTone(tone, kToneSeconds);
    ASSERT_FALSE(HasFatalFailure());
    CAudioEngine player;
    player.SetServices(system, &profile);
    ASSERT_EQ(player.Init(), 0);
    Listener playListener;
    ASSERT_EQ(player.StartPlay(&playListener, tone, 0, 0), 0);
    ASSERT_TRUE(WaitFor([&] { return player.GetPosition() > static_cast<int>(kRate); }));

    // The recording starts paused, as the scanner's does, once sound flows.
    const std::string recorded = Path("gated.wav");
    ASSERT_EQ(recorder.StartRecord(&listener, recorded, false), 0);
    const int start = recorder.GetPosition();
    ASSERT_TRUE(WaitFor([&] { return recorder.GetPosition() > start; }));
    ASSERT_EQ(recorder.PauseRecord(true), 0);
    const int paused = recorder.GetPosition();
    QTest::qWait(kPauseMs);
    EXPECT_EQ(recorder.GetPosition(), paused) << "sound of a pause reached the file";

    QElapsedTimer stretch;
    double unpausedSeconds = 0;
    for (int i = 0; i < kStretches; ++i) {
        ASSERT_EQ(recorder.PauseRecord(false), 0);
        stretch.start();
        QTest::qWait(kStretchMs);
        ASSERT_EQ(recorder.PauseRecord(true), 0);
        unpausedSeconds += stretch.elapsed() / 1000.0;
        QTest::qWait(kPauseMs);
    }
    ASSERT_GT(player.GetState(), kAudioIdle) << "the tone ended before the recording";
    const double recordedSeconds = (recorder.GetPosition() - paused) / (2.0 * kRate);
    recorder.StopRecord();
    ASSERT_TRUE(WaitFor([&] { return !listener.closed.empty(); }));
    player.StopPlay();

    EXPECT_LE(recordedSeconds, unpausedSeconds + kSlack) << "sound of the pauses is in the file";
    EXPECT_GE(recordedSeconds, unpausedSeconds - kSlack) << "sound of the unpaused stretches is missing";
    // What was taken is the tone, not silence.
    WaveFormat got;
    const std::vector<std::int16_t> samples = Samples(recorded, got);
    const std::size_t first = static_cast<std::size_t>(paused - start) / 2;
    ASSERT_GT(samples.size(), first);
    const auto loud = std::count_if(samples.begin() + static_cast<std::ptrdiff_t>(first), samples.end(),
                                    [](std::int16_t v) { return std::abs(v) > kLoud; });
    EXPECT_NEAR(static_cast<double>(loud) / static_cast<double>(samples.size() - first), 0.84, 0.05);
}

// A recording on the input kept open takes the sound from its start: while
// another program plays a tone throughout, it holds as long as it ran (a
// device opened at the start begins a second or so later). In the
// recorder's own format, 8-bit mono 11.025 kHz.
TEST_F(QtAudioTest, AKeptInputRecordsFromItsStart)
{
    constexpr double kToneSeconds = 20;
    constexpr int kRecordMs = 1500;
    constexpr int kRecordings = 3;
    // Delivery wobbles by some tens of milliseconds, in either direction.
    constexpr double kSlack = 0.2;
    const std::string tone = Path("kept-tone.wav");
    WriteTone(tone, kToneSeconds);
    ASSERT_FALSE(HasFatalFailure());
    test::PrivatePulseAudio::Player player(*pulse, tone);
    const FormatRecord recorderFormat = MakeFormatRecord(WaveFormat{});
    ASSERT_EQ(recorder.SetFormat(recorderFormat.data(), recorderFormat.size()), 0);
    recorder.KeepInputOpen(true);
    ASSERT_TRUE(recorder.IsInputKept());
    // Short recordings until one holds the tone: the kept device delivers it.
    const auto holdsTone = [&](const std::string& path) {
        WaveFormat f;
        const std::vector<std::int16_t> s = Samples(path, f);
        return std::any_of(s.begin(), s.end(), [](std::int16_t v) { return std::abs(v) > kLoud; });
    };
    ASSERT_TRUE(WaitFor([&] {
        const std::size_t closed = listener.closed.size();
        if (recorder.StartRecord(&listener, Path("first.wav"), false) != 0)
            return false;
        QTest::qWait(200);
        recorder.StopRecord();
        return WaitFor([&] { return listener.closed.size() > closed; }) && holdsTone(Path("first.wav"));
    }));
    ASSERT_TRUE(recorder.IsInputKept());

    // A device started at each recording may also start in time, now and then.
    for (int i = 0; i < kRecordings; ++i) {
        SCOPED_TRACE(i);
        const std::size_t closed = listener.closed.size();
        const std::string recorded = Path("from-start.wav");
        ASSERT_EQ(recorder.StartRecord(&listener, recorded, false), 0);
        QElapsedTimer ran;
        ran.start();
        QTest::qWait(kRecordMs);
        const double ranSeconds = ran.elapsed() / 1000.0;
        recorder.StopRecord();
        ASSERT_TRUE(WaitFor([&] { return listener.closed.size() > closed; }));
        EXPECT_TRUE(player.Playing()) << "the tone ended before the recording";

        WaveFormat got;
        const std::vector<std::int16_t> samples = Samples(recorded, got);
        const double recordedSeconds = static_cast<double>(samples.size()) / got.nSamplesPerSec;
        EXPECT_GE(recordedSeconds, ranSeconds - kSlack) << "the start of the recording is missing";
        EXPECT_LE(recordedSeconds, ranSeconds + kSlack) << "sound from before the start is in the file";
        const auto loud =
            std::count_if(samples.begin(), samples.end(), [](std::int16_t v) { return std::abs(v) > kLoud; });
        EXPECT_NEAR(static_cast<double>(loud) / static_cast<double>(std::max<std::size_t>(samples.size(), 1)), 0.84,
                    0.05);
    }
}

// The input device leaves the system while it records: a code, and what was
// recorded stays in a file that plays.
TEST_F(QtAudioTest, VanishingDeviceEndsTheRecordingWithItsAudioKept)
{
    const std::string recorded = Path("vanish.wav");
    ASSERT_EQ(recorder.StartRecord(&listener, recorded, false), 0);
    const int start = recorder.GetPosition();
    ASSERT_TRUE(WaitFor([&] { return recorder.GetPosition() > start + 64000; }));
    const int written = recorder.GetPosition();
    ASSERT_TRUE(pulse->UnloadMic());
    ASSERT_TRUE(WaitFor([&] { return !listener.closed.empty(); }));
    EXPECT_NE(listener.closed[0], 0);
    EXPECT_EQ(recorder.GetState(), kAudioIdle);
    EXPECT_FALSE(recorder.IsDeviceOpen());
    WaveFormat got;
    EXPECT_GE(static_cast<int>(Samples(recorded, got).size() * 2), written - start);
    // The remapped source comes back for the other tests of this run.
    ASSERT_TRUE(pulse->LoadMic());
}

// Without a sound server there is no input device: the engine does not start.
// In a process of its own, since the devices are the process's.
TEST(QtAudioNoServer, InitFindsNoInputDevice)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    test::TempFolder folder;
    const std::string server = "unix:" + folder.path() + "/no-server";
    EXPECT_EXIT(
        {
            ::setenv("PULSE_SERVER", server.c_str(), 1);
            QtAudioSystem system;
            CAudioEngine engine;
            engine.SetServices(&system, nullptr);
            const bool noDevices = system.InputDeviceNames().empty() && system.OutputDeviceNames().empty();
            std::exit(noDevices && engine.Init() == kAudioNoInputDevice && !engine.IsInitialized() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace talvoro
