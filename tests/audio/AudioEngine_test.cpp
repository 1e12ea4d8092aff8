/*
 * Drives CAudioEngine with a fake sound system and real wave files in a temporary folder. Sound
 * moves only when a test asks for it: Capture fills the queued input buffers, and PlayBlock or
 * PlayAll uses up output blocks. DeliverPending then passes the waiting notices on, upon which the
 * engine writes, queues again, closes the file or tells the Listener. Checks placed before a
 * DeliverPending therefore look at the state in between, and moving them changes what is tested.
 * The fixture gives each test an initialised engine and a Record helper that makes files to play.
 */
#include "audio/AudioEngine.h"
#include "audio/FakeAudioSystem.h"
#include "common/FileSizeLimit.h"
#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>

namespace talvoro {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr unsigned kHeader = 296; // bytes before the audio of a file the engine writes

// Test audio in which a lost, repeated or swapped buffer shows. 7 and 251 have no common factor,
// so the bytes repeat only after 251 places, and 32000 is not a multiple of 251. Index 40 with
// seed 0 gives 280 % 251 = 29. Another seed shifts the values, which tells two recordings apart.
Bytes Pattern(std::size_t n, unsigned seed = 0)
{
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>((i * 7 + seed) % 251);
    return b;
}

// The file as it stands on disk, header included, which also works while the engine is still
// recording into it. A file that cannot be opened gives no bytes.
Bytes FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::uint32_t At32(const Bytes& b, std::size_t i)
{
    // Lowest byte first: 00 FA 00 00 gives 64000. The top byte is cast before its shift because it
    // would otherwise be a signed int, which a value of 128 or more overflows. The caller must
    // make sure that four bytes exist from i on.
    return b[i] | b[i + 1] << 8 | b[i + 2] << 16 | static_cast<std::uint32_t>(b[i + 3]) << 24;
}

// The audio of a wave file as the reader sees it.
Bytes Audio(const std::string& path)
{
    FormatRecord record{};
    WaveFileReader reader;
    if (reader.Open(path, record) != 0)
        return {};
    Bytes b(reader.DataAvailable());
    // Cut to what Read returned, so a short read shows as missing audio and not as zeros at the
    // end.
    b.resize(reader.Read(b.data(), static_cast<unsigned>(b.size())));
    return b;
}

// Keeps the codes in order and counts the play notices, so a test sees a missing call as well as a
// doubled one.
struct Listener : AudioEngineListener {
    std::vector<int> closed;
    int playDone = 0;
    void OnAudioRecordClosed(int code) override { closed.push_back(code); }
    void OnAudioPlayDone() override { ++playDone; }
};

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine.SetServices(&fake, nullptr);
        ASSERT_EQ(engine.Init(), 0);
    }
    std::string Path(const char* name) const { return folder.path() + "/" + name; }

    // Records the bytes through the fake input, a buffer at a time, and stops.
    void Record(const std::string& path, const Bytes& audio, bool append = false)
    {
        // A failed ASSERT in a helper leaves only the helper; the calling test runs on.
        ASSERT_EQ(engine.StartRecord(&listener, path, append), 0);
        std::size_t done = 0;
        while (done < audio.size()) {
            // Capture takes no more than the queued buffers hold, and DeliverPending lets the
            // engine queue them again. 70000 bytes go in two rounds, 64000 and then 6000.
            done += fake.Input()->Capture(audio.data() + done, audio.size() - done);
            fake.DeliverPending();
        }
        engine.StopRecord();
        fake.DeliverPending();
        ASSERT_FALSE(engine.IsDeviceOpen());
        // After a recording the input is closed, unless KeepInputOpen asked for it to stay.
        ASSERT_EQ(fake.Input() != nullptr, engine.IsInputKept());
    }

    // Members are destroyed from the bottom up, so the engine goes before the fake system it
    // points to and before the folder with its files.
    test::TempFolder folder;
    FakeAudioSystem fake;
    CAudioEngine engine;
    Listener listener;
};

TEST(AudioEngineInit, CodesAndDefaultFormat)
{
    CAudioEngine engine;
    EXPECT_EQ(engine.Init(), 1); // no sound devices at all
    FakeAudioSystem fake;
    // A sound system without inputs is refused with the same code as no sound system.
    fake.inputNames.clear();
    engine.SetServices(&fake, nullptr);
    EXPECT_EQ(engine.Init(), 1);
    EXPECT_FALSE(engine.IsInitialized());
    EXPECT_EQ(engine.GetFormatTagName(), "");

    fake.inputNames = {"Mic"};
    EXPECT_EQ(engine.Init(), 0);
    EXPECT_TRUE(engine.IsInitialized());
    EXPECT_EQ(engine.GetFormatSize(), 256u);
    // GetFormat fills the whole record, so the buffer needs the full size reported by
    // GetFormatSize, not just the leading fields.
    Bytes record(256);
    engine.GetFormat(record.data());
    const Bytes head = {1, 0, 1, 0, 0x11, 0x2B, 0, 0, 0x11, 0x2B, 0, 0, 1, 0, 8, 0, 0, 0};
    EXPECT_TRUE(std::equal(head.begin(), head.end(), record.begin()));
    EXPECT_TRUE(std::all_of(record.begin() + 18, record.end(), [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(engine.GetFormatTagName(), "PCM");
    EXPECT_EQ(engine.GetFormatDetails(), "11.025 kHz, 8 Bit, Mono");

    const FormatRecord other = MakeFormatRecord(WaveFormat::Pcm(8000, 16, 1));
    ASSERT_EQ(engine.SetFormat(other.data(), 16), 0); // a record without cbSize: zeros after it
    EXPECT_EQ(engine.Init(), 0);                      // again: nothing changes
    EXPECT_EQ(engine.GetWaveFormat(), WaveFormat::Pcm(8000, 16, 1));

    // A format with a block size of zero and a record cut to 10 bytes are both refused, and the
    // format set before stays in force.
    WaveFormat broken = WaveFormat::Pcm(8000, 16, 1);
    broken.nBlockAlign = 0;
    const FormatRecord bad = MakeFormatRecord(broken);
    EXPECT_EQ(engine.SetFormat(bad.data(), bad.size()), 1);
    EXPECT_EQ(engine.SetFormat(other.data(), 10), 1); // a short record
    EXPECT_EQ(engine.GetWaveFormat(), WaveFormat::Pcm(8000, 16, 1));

    engine.Release();
    EXPECT_FALSE(engine.IsInitialized());
}

// Each call on an engine without Init must come back with its own refusal code and have no effect.
// StartRecord refuses before it makes the file.
TEST(AudioEngineInit, NothingWorksUninitialised)
{
    test::TempFolder folder;
    FakeAudioSystem fake;
    CAudioEngine engine;
    engine.SetServices(&fake, nullptr);
    const std::string path = folder.path() + "/x.wav";
    const Bytes bytes(10);
    EXPECT_EQ(engine.StartRecord(nullptr, path, false), 1);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(engine.StartPlay(nullptr, path, 0, 0), 11);
    EXPECT_EQ(engine.OpenForPlay(path, 0, 0), 1);
    EXPECT_EQ(engine.WriteBytes(bytes.data(), 10), 1);
    EXPECT_EQ(engine.SetFormat(bytes.data(), 10), 1);
    EXPECT_EQ(engine.PauseRecord(true), kDeviceInvalidHandle);
    EXPECT_EQ(engine.PausePlay(true), kDeviceInvalidHandle);
    EXPECT_EQ(engine.Seek(0), 21);
    EXPECT_EQ(engine.GetPosition(), 0);
    EXPECT_EQ(engine.GetTimeText(), "");
}

TEST(AudioEngineTime, TimeTexts)
{
    // Exactly 1000 ms still shows zero and 1001 ms shows one second, while 60000 ms already shows
    // the full minute. Hours are not wrapped at a day: 108000000 ms gives 30:00:00.
    struct Case {
        long long ms;
        const char* text;
    } cases[] = {{0, "0:00:00"},       {999, "0:00:00"},         {1000, "0:00:00"},
                 {1001, "0:00:01"},    {59999, "0:00:59"},       {60000, "0:01:00"},
                 {3723000, "1:02:03"}, {36000000 * 3, "30:00:00"}};
    for (const Case& c : cases)
        EXPECT_EQ(TimeText(c.ms), c.text) << c.ms;
}

TEST_F(AudioEngineTest, RecordsEveryBufferIntoTheFile)
{
    // The engine works with two buffers of 32000 bytes, so 70000 bytes make two full buffers and a
    // part of 6000.
    const Bytes audio = Pattern(70000);
    const std::string path = Path("rec.wav");
    ASSERT_EQ(engine.StartRecord(&listener, path, false), 0);
    EXPECT_EQ(engine.GetState(), kAudioRecording);
    FakeAudioInput* input = fake.Input();
    ASSERT_NE(input, nullptr);
    EXPECT_TRUE(input->IsStarted());
    EXPECT_EQ(input->QueuedBuffers(), 2u);
    EXPECT_EQ(input->Capture(audio.data(), 64000), 64000u); // both buffers fill and come back
    fake.DeliverPending();
    EXPECT_EQ(input->QueuedBuffers(), 2u); // and are queued again
    // While recording, the position is a place in the file and includes the header.
    EXPECT_EQ(engine.GetPosition(), static_cast<int>(kHeader + 64000));
    // The sizes in the header already describe what was written.
    const Bytes early = FileBytes(path);
    // The size of the audio stands in the four bytes just before it. The size at byte 4 covers the
    // file without its first eight bytes: 296 + 64000 - 8 = 64288.
    EXPECT_EQ(At32(early, kHeader - 4), 64000u);
    EXPECT_EQ(At32(early, 4), kHeader + 64000 - 8);

    EXPECT_EQ(input->Capture(audio.data() + 64000, 6000), 6000u);
    // The last 6000 bytes are not delivered yet but already count. The 64000 written bytes alone
    // would be 5.8 seconds and show 0:00:05.
    EXPECT_EQ(engine.GetTimeText(), "0:00:06"); // 70000 bytes at 11025 per second
    engine.StopRecord();
    // Stopping changes the state at once, while the file stays open until the buffers are back.
    // The listener's call is the sign that the file is complete.
    EXPECT_EQ(engine.GetState(), kAudioIdle);
    EXPECT_TRUE(listener.closed.empty()); // the file closes with the returned buffers
    fake.DeliverPending();
    EXPECT_EQ(listener.closed, std::vector<int>{0});
    EXPECT_FALSE(engine.IsDeviceOpen());
    EXPECT_EQ(Audio(path), audio);
    EXPECT_EQ(FileBytes(path).size(), kHeader + 70000);
}

TEST_F(AudioEngineTest, StopWithinTheFirstBufferKeepsTheAudio)
{
    // An odd length needs a pad byte to bring the file to an even size. The size in the header
    // leaves it out, so the reader still gets 101 bytes.
    Record(Path("short.wav"), Pattern(101));
    EXPECT_EQ(Audio(Path("short.wav")), Pattern(101));
    EXPECT_EQ(FileBytes(Path("short.wav")).size(), kHeader + 102); // with the pad byte
}

TEST_F(AudioEngineTest, PauseWritesTheSizesAndTheFileContinues)
{
    const std::string path = Path("paused.wav");
    ASSERT_EQ(engine.StartRecord(&listener, path, false), 0);
    fake.Input()->Capture(Pattern(1000));
    EXPECT_EQ(engine.PauseRecord(true), 0);
    // No DeliverPending comes before this: PauseRecord itself takes in the partly filled buffer
    // and writes it.
    EXPECT_EQ(engine.GetPosition(), static_cast<int>(kHeader + 1000)); // written when the pause returns
    EXPECT_FALSE(fake.Input()->IsStarted());
    EXPECT_EQ(fake.Input()->QueuedBuffers(), 2u);
    EXPECT_EQ(At32(FileBytes(path), kHeader - 4), 1000u); // playable as it stands
    EXPECT_EQ(fake.Input()->Capture(Pattern(50)), 0u);     // nothing captured while paused
    EXPECT_EQ(engine.PauseRecord(false), 0);
    // A different seed, so that a repeat of the first part could not pass for the second.
    fake.Input()->Capture(Pattern(500, 3));
    engine.StopRecord();
    fake.DeliverPending();
    Bytes expected = Pattern(1000);
    const Bytes more = Pattern(500, 3);
    expected.insert(expected.end(), more.begin(), more.end());
    EXPECT_EQ(Audio(path), expected);
}

TEST_F(AudioEngineTest, AppendAddsToTheOldAudioInTheFilesFormat)
{
    const std::string path = Path("log.wav");
    const FormatRecord wide = MakeFormatRecord(WaveFormat::Pcm(22050, 16, 1));
    ASSERT_EQ(engine.SetFormat(wide.data(), wide.size()), 0);
    Record(path, Pattern(40000));
    // A default WaveFormat is the engine's starting format, 11.025 kHz, 8 bit, mono. It differs
    // from the file's format, so the append below shows which of the two is used.
    const FormatRecord narrow = MakeFormatRecord(WaveFormat{});
    ASSERT_EQ(engine.SetFormat(narrow.data(), narrow.size()), 0);

    ASSERT_EQ(engine.StartRecord(&listener, path, true), 0);
    EXPECT_EQ(fake.Input()->Format(), WaveFormat::Pcm(22050, 16, 1)); // the device records the file's format
    // The recording begins behind the old audio, at 296 + 40000.
    EXPECT_EQ(engine.GetPosition(), static_cast<int>(kHeader + 40000));
    fake.Input()->Capture(Pattern(3000, 9));
    engine.StopRecord();
    fake.DeliverPending();
    EXPECT_EQ(engine.GetWaveFormat(), WaveFormat{}); // the chosen format stays
    Bytes expected = Pattern(40000);
    const Bytes more = Pattern(3000, 9);
    expected.insert(expected.end(), more.begin(), more.end());
    EXPECT_EQ(Audio(path), expected);

    // Appending does not create a file: a missing one is refused with 11.
    EXPECT_EQ(engine.StartRecord(&listener, Path("missing.wav"), true), 11);
}

TEST_F(AudioEngineTest, DeviceAndFileFailuresOfARecording)
{
    // The device refuses: no file is made.
    fake.openInputResult = kDeviceError;
    // The device is opened before the file is made, so a refusing device leaves no empty file
    // behind.
    EXPECT_EQ(engine.StartRecord(&listener, Path("a.wav"), false), 1);
    EXPECT_FALSE(std::filesystem::exists(Path("a.wav")));
    fake.openInputResult = kDeviceOk;
    // The file cannot be made: the device is closed again.
    EXPECT_EQ(engine.StartRecord(&listener, Path("no/such/a.wav"), false), 21);
    EXPECT_EQ(fake.Input(), nullptr);
    EXPECT_EQ(engine.GetState(), kAudioIdle);

    // The device vanishes mid-recording: what it captured is in the file.
    const std::string path = Path("vanish.wav");
    ASSERT_EQ(engine.StartRecord(&listener, path, false), 0);
    fake.Input()->Capture(Pattern(40000));
    // The failure hands back both buffers, a full one and one with 8000 bytes, and the engine must
    // write them before it closes the file. The device's own code reaches the listener.
    fake.Input()->Fail(kDeviceBadId);
    fake.DeliverPending();
    EXPECT_EQ(listener.closed, std::vector<int>{kDeviceBadId});
    EXPECT_EQ(engine.GetState(), kAudioIdle);
    EXPECT_FALSE(engine.IsDeviceOpen());
    EXPECT_EQ(Audio(path), Pattern(40000));
    // The engine records again afterwards.
    Record(Path("again.wav"), Pattern(10));
    EXPECT_EQ(Audio(Path("again.wav")), Pattern(10));
}

TEST_F(AudioEngineTest, FullDiskStopsTheRecordingAndKeepsWhatWasWritten)
{
    const std::string path = Path("full.wav");
    ASSERT_EQ(engine.StartRecord(&listener, path, false), 0);
    {
        // The limit lets the first buffer through whole and only 8000 bytes of the second. It is
        // lifted at the end of the block, so the checks afterwards run without it.
        test::FileSizeLimit limit(kHeader + 40000);
        fake.Input()->Capture(Pattern(64000));
        fake.DeliverPending();
    }
    EXPECT_EQ(listener.closed, std::vector<int>{1});
    EXPECT_EQ(engine.GetState(), kAudioIdle);
    EXPECT_EQ(fake.Input(), nullptr);
    // The sizes in the header must match the part that fitted, or the reader would not return
    // exactly 40000 bytes.
    EXPECT_EQ(Audio(path), Pattern(40000));
}

TEST_F(AudioEngineTest, RefusedBufferStopsTheRecording)
{
    ASSERT_EQ(engine.StartRecord(&listener, Path("refused.wav"), false), 0);
    // Set after StartRecord, so the two first buffers are queued and only queuing one again fails.
    // Its audio is written by then and stays in the file.
    fake.Input()->addBufferResult = kDeviceError;
    fake.Input()->Capture(Pattern(32000));
    fake.DeliverPending();
    EXPECT_EQ(listener.closed, std::vector<int>{21});
    EXPECT_EQ(Audio(Path("refused.wav")), Pattern(32000));
}

TEST_F(AudioEngineTest, PlaysInBlocksAndEndsOnce)
{
    const std::string path = Path("play.wav");
    const Bytes audio = Pattern(70000);
    Record(path, audio);
    ASSERT_EQ(engine.StartPlay(&listener, path, 0, 0), 0);
    EXPECT_EQ(engine.GetState(), kAudioPlaying);
    EXPECT_EQ(engine.GetPlayLength(), 70000u);
    FakeAudioOutput* output = fake.Output();
    ASSERT_NE(output, nullptr);
    // Two blocks are queued ahead. The remaining 6000 bytes follow only when the first block has
    // come back.
    EXPECT_EQ(output->BlockLengths(), (std::vector<unsigned>{32000, 32000}));
    ASSERT_TRUE(output->PlayBlock());
    fake.DeliverPending();
    EXPECT_EQ(output->BlockLengths(), (std::vector<unsigned>{32000, 32000, 6000}));
    // While playing, the position counts audio bytes without the header, unlike the position of a
    // recording. 32000 bytes at 11025 per second are 2.9 seconds, shown as 0:00:02.
    EXPECT_EQ(engine.GetPosition(), 32000);
    EXPECT_EQ(engine.GetTimeText(), "0:00:02");
    output->PlayAll();
    EXPECT_EQ(fake.played, audio);
    EXPECT_EQ(engine.GetState(), kAudioIdle);
    EXPECT_FALSE(engine.IsDeviceOpen());
    // An extra delivery after the end, to show that no second notice is waiting.
    fake.DeliverPending();
    EXPECT_EQ(listener.playDone, 1);
    EXPECT_EQ(engine.GetPosition(), 0);
    EXPECT_EQ(engine.GetTimeText(), "");
}

TEST_F(AudioEngineTest, StoppedPlaybackEndsOnceToo)
{
    Record(Path("stop.wav"), Pattern(70000));
    ASSERT_EQ(engine.StartPlay(&listener, Path("stop.wav"), 0, 0), 0);
    fake.Output()->PlayBlock();
    // One block was played and others are still queued. Stopping sets the state at once, and the
    // listener hears of it with the next delivery.
    engine.StopPlay();
    EXPECT_EQ(engine.GetState(), kAudioIdle);
    fake.DeliverPending();
    EXPECT_EQ(listener.playDone, 1);
    // Stopping an idle engine is harmless and brings no further notice.
    engine.StopPlay();
    fake.DeliverPending();
    EXPECT_EQ(listener.playDone, 1);
}

TEST_F(AudioEngineTest, PlayRangesAndFileCodes)
{
    const std::string path = Path("range.wav");
    const Bytes audio = Pattern(5000);
    Record(path, audio);
    // Offset 0 means the start of the audio, while any other offset counts from the start of the
    // file. 296 + 1000 thus starts at audio byte 1000. A length of 0 means up to the end.
    const unsigned dataStart = kHeader;
    struct Case {
        unsigned offset, length;
        int rc;
        std::size_t from, count;
    } cases[] = {
        {0, 0, 0, 0, 5000},                   // the whole data
        {0, 1000, 0, 0, 1000},                // a length
        {dataStart + 1000, 0, 0, 1000, 4000}, // an offset is a file position
        {dataStart + 1000, 500, 0, 1000, 500},
        {dataStart + 1000, 9999, 0, 1000, 4000}, // a length past the end: to the end
        {dataStart + 5001, 0, 18, 0, 0},         // past the data
        {100, 0, 18, 0, 0},                      // inside the header
    };
    for (const Case& c : cases) {
        fake.played.clear();
        listener.playDone = 0;
        ASSERT_EQ(engine.StartPlay(&listener, path, c.offset, c.length), c.rc) << c.offset << " " << c.length;
        if (c.rc != 0) {
            EXPECT_FALSE(engine.IsDeviceOpen());
            continue;
        }
        fake.Output()->PlayAll();
        EXPECT_EQ(fake.played, Bytes(audio.begin() + c.from, audio.begin() + c.from + c.count));
        EXPECT_EQ(listener.playDone, 1);
    }

    // A range of no bytes still ends, once.
    listener.playDone = 0;
    // An offset exactly at the end of the audio is accepted, one byte further is refused with 18.
    // With nothing to play, the engine still counts as playing until the next delivery.
    ASSERT_EQ(engine.StartPlay(&listener, path, dataStart + 5000, 0), 0);
    EXPECT_EQ(engine.GetState(), kAudioPlaying);
    fake.DeliverPending();
    EXPECT_EQ(engine.GetState(), kAudioIdle);
    EXPECT_EQ(listener.playDone, 1);

    EXPECT_EQ(engine.StartPlay(&listener, Path("missing.wav"), 0, 0), 11);
    Record(Path("empty.wav"), {});
    // A file without audio has its own code, 17, apart from the 18 of a bad offset.
    EXPECT_EQ(engine.StartPlay(&listener, Path("empty.wav"), 0, 0), 17);
    fake.openOutputResult = kDeviceError;
    EXPECT_EQ(engine.StartPlay(&listener, path, 0, 0), 2);
    EXPECT_EQ(engine.GetState(), kAudioIdle);
}

TEST_F(AudioEngineTest, CompressedFileIsRefusedAsADeviceThatDidNotOpen)
{
    const std::string path = Path("gsm.wav");
    Record(path, Pattern(650));
    Bytes bytes = FileBytes(path);
    // Only the tag changes and the audio stays as it was, so the refusal can come from nothing but
    // the format.
    bytes[20] = 0x31; // the format tag of a compressed format
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    EXPECT_EQ(engine.StartPlay(&listener, path, 0, 0), 2);
    EXPECT_FALSE(engine.IsDeviceOpen());
    EXPECT_EQ(engine.GetWaveFormat(), WaveFormat{}); // the chosen format is untouched
}

TEST_F(AudioEngineTest, OneDirectionAtATime)
{
    const std::string played = Path("played.wav");
    Record(played, Pattern(70000));

    ASSERT_EQ(engine.StartRecord(&listener, Path("rec.wav"), false), 0);
    FakeAudioInput* input = fake.Input();
    EXPECT_EQ(engine.StartRecord(&listener, Path("rec2.wav"), false), kAudioAlreadyRecording);
    EXPECT_EQ(engine.StartPlay(&listener, played, 0, 0), 1);
    EXPECT_EQ(engine.Seek(0), 23);
    // Checking a file to play leaves the recording alone.
    EXPECT_EQ(engine.OpenForPlay(played, 0, 0), 1);
    // Closing the output when none is open must not touch the input that is recording.
    engine.CloseOutput();
    EXPECT_EQ(fake.Input(), input);
    EXPECT_EQ(fake.Output(), nullptr);
    input->Capture(Pattern(40000));
    engine.StopRecord();
    // The buffers still hold all 40000 bytes, so the header on disk describes no audio yet.
    EXPECT_EQ(Audio(Path("rec.wav")), Bytes{}); // the buffers are not back yet
    // A new recording waits for the stopped one's buffers instead of refusing.
    ASSERT_EQ(engine.StartRecord(&listener, Path("rec3.wav"), false), 0);
    // No DeliverPending ran in between: StartRecord itself took in the old buffers and finished
    // the first file before it began the new one.
    EXPECT_EQ(Audio(Path("rec.wav")), Pattern(40000));
    engine.StopRecord();
    fake.DeliverPending();
    EXPECT_EQ(listener.closed, (std::vector<int>{0, 0, 0})); // with that of the file played below

    ASSERT_EQ(engine.StartPlay(&listener, played, 0, 0), 0);
    FakeAudioOutput* output = fake.Output();
    EXPECT_EQ(engine.StartRecord(&listener, Path("rec4.wav"), false), kAudioBusyPlaying);
    EXPECT_EQ(engine.StartPlay(&listener, played, 0, 0), 1);
    // The refused calls must leave the running output alone, with the same device and the same two
    // blocks queued.
    EXPECT_EQ(fake.Output(), output);
    EXPECT_EQ(output->BlockLengths().size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(Path("rec4.wav")));
    engine.StopPlay();
    fake.DeliverPending();

    // The voice keyer's mark between two passes holds both directions back.
    engine.SetState(kAudioPlaying);
    EXPECT_EQ(engine.StartRecord(&listener, Path("rec5.wav"), false), kAudioBusyPlaying);
    EXPECT_EQ(engine.StartPlay(&listener, played, 0, 0), 1);
    engine.SetState(kAudioIdle);
}

TEST_F(AudioEngineTest, SeekRestartsWithoutEndingThePlayback)
{
    const std::string path = Path("seek.wav");
    const Bytes audio = Pattern(70000);
    Record(path, audio);
    EXPECT_EQ(engine.Seek(0), 21); // nothing playing
    ASSERT_EQ(engine.StartPlay(&listener, path, 0, 0), 0);
    // One byte past the end is refused. 70000, the end itself, is allowed and used further down.
    EXPECT_EQ(engine.Seek(70001), 20);
    fake.Output()->PlayBlock();
    fake.DeliverPending();
    // Drops the block heard before the seek, so that only the audio after it is compared.
    fake.played.clear();
    ASSERT_EQ(engine.Seek(50000), 0);
    EXPECT_EQ(engine.GetPosition(), 50000); // positions still count from the data start
    // Restarting gives back the blocks that were queued. Their notices must not be taken for the
    // end of the playback.
    fake.DeliverPending();
    EXPECT_EQ(listener.playDone, 0);
    fake.Output()->PlayAll();
    EXPECT_EQ(fake.played, Bytes(audio.begin() + 50000, audio.end()));
    fake.DeliverPending();
    EXPECT_EQ(listener.playDone, 1);

    // Seeking to the very end ends the playback.
    ASSERT_EQ(engine.StartPlay(&listener, path, 0, 0), 0);
    ASSERT_EQ(engine.Seek(70000), 0);
    fake.DeliverPending();
    EXPECT_EQ(engine.GetState(), kAudioIdle);
    EXPECT_EQ(listener.playDone, 2);
}

TEST_F(AudioEngineTest, PausedPlaybackAndOutputFailure)
{
    Record(Path("p.wav"), Pattern(70000));
    ASSERT_EQ(engine.StartPlay(&listener, Path("p.wav"), 0, 0), 0);
    EXPECT_EQ(engine.PausePlay(true), 0);
    // A paused output keeps its blocks, and the same call succeeds after the pause ends.
    EXPECT_FALSE(fake.Output()->PlayBlock());
    EXPECT_EQ(engine.PausePlay(false), 0);
    EXPECT_TRUE(fake.Output()->PlayBlock());
    fake.DeliverPending();
    // An output failure ends the playback like a normal end, with one OnAudioPlayDone, which
    // carries no code.
    fake.Output()->Fail(kDeviceError);
    fake.DeliverPending();
    EXPECT_EQ(engine.GetState(), kAudioIdle);
    EXPECT_FALSE(engine.IsDeviceOpen());
    EXPECT_EQ(listener.playDone, 1);
}

TEST_F(AudioEngineTest, DriverAudioIsWrittenWithoutAnInputDevice)
{
    bool driverAudio = true;
    // With the query answering true, StartRecord opens no input, and the audio comes from the
    // caller through WriteBytes.
    engine.SetDriverAudioQuery([&] { return driverAudio; });
    const std::string path = Path("driver.wav");
    ASSERT_EQ(engine.StartRecord(&listener, path, false), 0);
    EXPECT_EQ(fake.Input(), nullptr);
    EXPECT_FALSE(engine.IsDeviceOpen());
    const Bytes audio = Pattern(3000);
    EXPECT_EQ(engine.WriteBytes(audio.data(), 1000), 0);
    // There is no device to pause, hence the code. The sizes in the header are up to date all the
    // same, and WriteBytes goes on adding to the file.
    EXPECT_EQ(engine.PauseRecord(true), kDeviceInvalidHandle);
    EXPECT_EQ(At32(FileBytes(path), kHeader - 4), 1000u);
    EXPECT_EQ(engine.WriteBytes(audio.data() + 1000, 2000), 0);
    EXPECT_EQ(engine.StartRecord(&listener, path, false), kAudioAlreadyRecording);
    engine.StopRecord();
    EXPECT_EQ(engine.WriteBytes(audio.data(), 10), 1); // not recording any more
    // Without a device the listener is still told through a delivery, as with a normal recording.
    fake.DeliverPending();
    EXPECT_EQ(listener.closed, std::vector<int>{0});
    EXPECT_EQ(Audio(path), audio);
}

// The input kept open: opened and capturing before the recording, dropping
// what it hears until the recording starts; the same device serves every
// recording in its format, and goes when it fails, when the format changes
// or at Release. A failure of the kept input leaves a playback alone.
TEST_F(AudioEngineTest, AKeptInputServesEveryRecordingFromItsStart)
{
    engine.KeepInputOpen(true);
    ASSERT_NE(fake.Input(), nullptr);
    // Held to compare addresses later: the recordings must use this very device and not one opened
    // anew.
    FakeAudioInput* kept = fake.Input();
    EXPECT_FALSE(kept->IsStarted());
    EXPECT_EQ(kept->Capture(Pattern(500, 9)), 0u) << "sound before the recording is dropped";
    EXPECT_EQ(fake.inputsOpened, 1);

    for (const char* name : {"a.wav", "b.wav"}) {
        SCOPED_TRACE(name);
        // The file's first letter is the seed, so the two recordings differ and neither can pass
        // for the other.
        const Bytes audio = Pattern(1200, name[0]);
        ASSERT_EQ(engine.StartRecord(&listener, Path(name), false), 0);
        EXPECT_EQ(fake.Input(), kept);
        EXPECT_TRUE(kept->IsStarted());
        kept->Capture(audio);
        engine.StopRecord();
        fake.DeliverPending();
        EXPECT_FALSE(engine.IsDeviceOpen());
        EXPECT_TRUE(engine.IsInputKept());
        // Between recordings the device stays open but does not capture.
        EXPECT_FALSE(kept->IsStarted());
        EXPECT_EQ(Audio(Path(name)), audio);
    }
    // Counts the openings, so a device closed and opened again between the files would show here.
    EXPECT_EQ(fake.inputsOpened, 1);
    engine.KeepInputOpen(true);   // the same device and format: nothing changes
    EXPECT_EQ(fake.Input(), kept);

    // Another format: another device.
    const FormatRecord other = MakeFormatRecord(WaveFormat::Pcm(8000, 16, 1));
    ASSERT_EQ(engine.SetFormat(other.data(), other.size()), 0);
    // The kept input is opened in one format, so the call after SetFormat has to replace it.
    engine.KeepInputOpen(true);
    EXPECT_EQ(fake.inputsOpened, 2);
    EXPECT_EQ(fake.Input()->Format(), WaveFormat::Pcm(8000, 16, 1));

    // The kept device vanishes while a file plays: the playback goes on.
    Record(Path("c.wav"), Pattern(100));
    ASSERT_EQ(engine.StartPlay(&listener, Path("a.wav"), 0, 0), 0);
    fake.Input()->Fail(kDeviceBadId);
    fake.DeliverPending();
    EXPECT_FALSE(engine.IsInputKept());
    EXPECT_EQ(engine.GetState(), kAudioPlaying);
    engine.StopPlay();
    // Clears the notices of the stopped playback before the next part starts.
    fake.DeliverPending();

    // A recording whose device fails leaves nothing kept; Release closes a kept one.
    engine.KeepInputOpen(true);
    ASSERT_EQ(engine.StartRecord(&listener, Path("d.wav"), false), 0);
    fake.Input()->Fail(kDeviceBadId);
    fake.DeliverPending();
    // The failed device served both as the kept one and for the recording, so the engine must let
    // go of it in both roles.
    EXPECT_FALSE(engine.IsInputKept());
    EXPECT_EQ(fake.Input(), nullptr);
    engine.KeepInputOpen(true);
    engine.Release();
    EXPECT_EQ(fake.Input(), nullptr);
}

TEST_F(AudioEngineTest, NothingIsKeptOpenForDriverAudioOrWhenAsked)
{
    engine.SetDriverAudioQuery([] { return true; });
    engine.KeepInputOpen(true);
    EXPECT_EQ(fake.Input(), nullptr);
    // An empty function takes the query away, and the engine goes back to using the input device.
    engine.SetDriverAudioQuery({});
    engine.KeepInputOpen(true);
    EXPECT_NE(fake.Input(), nullptr);
    engine.KeepInputOpen(false);
    EXPECT_EQ(fake.Input(), nullptr);
}

// Stands in for the format dialog: it returns a set result and keeps the title and the format it
// was offered.
struct ScriptedChooser : FormatChooser {
    int result = 0;
    WaveFormat pick;
    std::string title;
    WaveFormat shown;
    int Choose(const std::string& t, WaveFormat& format) override
    {
        title = t;
        // Copied first, because format is overwritten just below.
        shown = format;
        if (result == 0)
            format = pick;
        else
            format = WaveFormat::Pcm(8000, 8, 2); // a chooser that scribbles before failing
        return result;
    }
};

TEST_F(AudioEngineTest, ChooseFormat)
{
    ScriptedChooser chooser;
    chooser.result = -1;
    EXPECT_EQ(engine.ChooseFormat(chooser, "Select audio format"), -1);
    EXPECT_EQ(chooser.title, "Select audio format");
    EXPECT_EQ(chooser.shown, WaveFormat{});
    // The chooser has written another format by now, so this shows that the engine takes the
    // choice over only on result 0.
    EXPECT_EQ(engine.GetWaveFormat(), WaveFormat{});
    chooser.result = 1;
    EXPECT_EQ(engine.ChooseFormat(chooser, "t"), 1);
    EXPECT_EQ(engine.GetWaveFormat(), WaveFormat{});
    chooser.result = 0;
    chooser.pick = WaveFormat{};
    // Picking the format already in use gives -1 although the chooser returned 0, so the caller
    // can tell that nothing changed.
    EXPECT_EQ(engine.ChooseFormat(chooser, "t"), -1); // the same format again
    chooser.pick = WaveFormat::Pcm(44100, 16, 2);
    EXPECT_EQ(engine.ChooseFormat(chooser, "t"), 0);
    EXPECT_EQ(engine.GetWaveFormat(), WaveFormat::Pcm(44100, 16, 2));
    EXPECT_EQ(engine.GetFormatDetails(), "44.100 kHz, 16 Bit, Stereo");
    // The buffer stays at 32000 bytes in the larger format, which is 8000 whole frames of 4 bytes.
    EXPECT_EQ(engine.GetBufferLength(), 32000u);
}

TEST_F(AudioEngineTest, ReleaseClosesARunningRecordingWhole)
{
    const std::string path = Path("release.wav");
    ASSERT_EQ(engine.StartRecord(&listener, path, false), 0);
    fake.Input()->Capture(Pattern(777));
    // Release cannot rely on a later delivery, so it takes in the partly filled buffer and closes
    // the file before it returns.
    engine.Release();
    EXPECT_FALSE(engine.IsInitialized());
    EXPECT_EQ(fake.Input(), nullptr);
    EXPECT_TRUE(listener.closed.empty()); // the window is not told while the program ends
    EXPECT_EQ(Audio(path), Pattern(777));
}

} // namespace
} // namespace talvoro
