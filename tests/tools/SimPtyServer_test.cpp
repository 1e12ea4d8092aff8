#include "tools/SimPtyServer.h"

#include "tools/SimTestHelpers.h"

#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/stat.h>
#include <functional>
#include <random>
#include <sys/wait.h>

namespace talvoro {
namespace {

using namespace std::chrono_literals;
using test::Hex;
using test::PtyClient;
using test::ToHex;
using Clock = std::chrono::steady_clock;

const SimBytes kReadFrequency = Hex("FE FE 58 E0 03 FD");
const SimBytes kFrequencyAnswer = Hex("FE FE E0 58 03 00 00 25 14 00 FD");
const SimBytes kTune = Hex("FE FE 58 E0 05 00 00 10 07 00 FD");   // to 7.1 MHz

// A fault's choice of frames: this one.
std::function<bool(const SimBytes&)> Is(const SimBytes& wanted)
{
    return [wanted](const SimBytes& frame) { return frame == wanted; };
}

SimPtyOptions Fast(bool echo = true)
{
    SimPtyOptions o;
    o.baud = 0;
    o.turnaroundMs = 0;
    o.echo = echo;
    return o;
}

SimBytes Join(const SimBytes& a, const SimBytes& b)
{
    SimBytes out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

TEST(SimPtyServer, EchoesTheRequestThenAnswers)
{
    SimPtyServer server(Fast());
    ASSERT_TRUE(server.Start());
    PtyClient client(server.SlavePath());
    ASSERT_TRUE(client.IsOpen());
    ASSERT_TRUE(client.Write(kReadFrequency));
    EXPECT_EQ(ToHex(client.Read(17)), ToHex(Join(kReadFrequency, kFrequencyAnswer)));
    ASSERT_TRUE(server.WaitForFrames(1, 10s));
    EXPECT_EQ(ToHex(server.ReceivedFrames().at(0).bytes), ToHex(kReadFrequency));
    EXPECT_EQ(server.AnswersSent(), 1u);
}

TEST(SimPtyServer, EchoCanBeSwitchedOff)
{
    SimPtyServer server(Fast(false));
    ASSERT_TRUE(server.Start());
    PtyClient client(server.SlavePath());
    ASSERT_TRUE(client.Write(kTune));
    EXPECT_EQ(ToHex(client.Read(6)), "FE FE E0 58 FB FD");
    EXPECT_EQ(server.Radio().Frequency(), 7'100'000u);
    // Frames for other stations are echoed when the echo is on, never answered.
    server.SetEcho(true);
    ASSERT_TRUE(client.Write(Hex("FE FE 5E E0 03 FD")));
    EXPECT_EQ(ToHex(client.Read(6)), "FE FE 5E E0 03 FD");
    EXPECT_TRUE(client.Drain(200ms).empty());
}

// At 1200 baud a byte takes 8.3 ms: the echo (6 bytes), the turnaround and the
// answer (11 bytes) cannot arrive sooner than their wire time.
TEST(SimPtyServer, PacesOutputAtTheByteTime)
{
    for (bool echo : {true, false}) {
        SimPtyOptions o;
        o.baud = 1200;
        o.turnaroundMs = 20;
        o.echo = echo;
        SimPtyServer server(o);
        ASSERT_TRUE(server.Start());
        PtyClient client(server.SlavePath());
        const auto start = Clock::now();
        ASSERT_TRUE(client.Write(kReadFrequency));
        const SimBytes got = client.Read(echo ? 17 : 11);
        const auto elapsed = Clock::now() - start;
        EXPECT_EQ(ToHex(got), ToHex(echo ? Join(kReadFrequency, kFrequencyAnswer) : kFrequencyAnswer));
        const auto wire = SimPtyServer::ByteTime(1200) * 17 + 20ms;
        EXPECT_GE(elapsed, wire - 2ms) << "echo " << echo;
    }
}

struct FaultCase {
    const char* name;
    SimFaults faults;
    std::string expected;  // what follows the echo
};

TEST(SimPtyServer, InjectsFaultsIntoAnswers)
{
    SimFaults refuse;
    refuse.refuseAll = true;
    SimFaults noise;
    noise.noise = Hex("00 55 AA 13 11");
    SimFaults truncate;
    truncate.truncateBytes = 2;
    SimFaults foreign;
    foreign.foreignSource = 0x5E;
    SimFaults overlong;
    overlong.overlongBytes = 300;
    const std::string junk = ToHex(Join(Hex("FE FE"), SimBytes(300, 0x55)));
    const FaultCase cases[] = {
        {"refuse", refuse, "FE FE E0 58 FA FD"},
        {"noise", noise, "00 55 AA 13 11 FE FE E0 58 03 00 00 25 14 00 FD"},
        {"truncate", truncate, "FE FE E0 58 03 00 00 25 14"},
        {"foreign", foreign, "FE FE E0 5E 03 00 00 25 14 00 FD"},
        {"overlong", overlong, junk + " FE FE E0 58 03 00 00 25 14 00 FD"},
    };
    for (const FaultCase& c : cases) {
        SimPtyServer server(Fast());
        server.SetFaults(c.faults);
        ASSERT_TRUE(server.Start());
        PtyClient client(server.SlavePath());
        ASSERT_TRUE(client.Write(kReadFrequency));
        const std::size_t want = 6 + Hex(c.expected).size();
        const SimBytes got = client.Read(want);
        EXPECT_EQ(ToHex(got), ToHex(Join(kReadFrequency, Hex(c.expected)))) << c.name;
        EXPECT_TRUE(client.Drain(100ms).empty()) << c.name;
    }
}

TEST(SimPtyServer, RefusingRadioChangesNothing)
{
    SimPtyServer server(Fast(false));
    SimFaults f;
    f.refuseAll = true;
    server.SetFaults(f);
    ASSERT_TRUE(server.Start());
    PtyClient client(server.SlavePath());
    ASSERT_TRUE(client.Write(kTune));
    EXPECT_EQ(ToHex(client.Read(6)), "FE FE E0 58 FA FD");
    EXPECT_EQ(server.Radio().Frequency(), 14'250'000u);
}

TEST(SimPtyServer, SilenceLateAndSplitAnswers)
{
    SimPtyServer server(Fast(false));
    ASSERT_TRUE(server.Start());
    PtyClient client(server.SlavePath());

    SimFaults f;
    f.silentFrames = 2;
    server.SetFaults(f);
    ASSERT_TRUE(client.Write(kReadFrequency));
    ASSERT_TRUE(client.Write(kTune));  // lost: not executed
    ASSERT_TRUE(server.WaitForFrames(2, 10s));
    EXPECT_TRUE(client.Drain(200ms).empty());
    ASSERT_TRUE(client.Write(kReadFrequency));
    EXPECT_EQ(ToHex(client.Read(11)), ToHex(kFrequencyAnswer));

    f = {};
    f.silent = true;
    server.SetFaults(f);
    ASSERT_TRUE(client.Write(kReadFrequency));
    ASSERT_TRUE(server.WaitForFrames(4, 10s));
    EXPECT_TRUE(client.Drain(200ms).empty());

    f = {};
    f.lateMs = 300;
    server.SetFaults(f);
    auto start = Clock::now();
    ASSERT_TRUE(client.Write(kReadFrequency));
    EXPECT_EQ(ToHex(client.Read(11)), ToHex(kFrequencyAnswer));
    EXPECT_GE(Clock::now() - start, 290ms);

    f = {};
    f.splitPauseMs = 300;
    server.SetFaults(f);
    ASSERT_TRUE(client.Write(kReadFrequency));
    const SimBytes first = client.Read(5);
    start = Clock::now();
    const SimBytes rest = client.Read(6);
    EXPECT_GE(Clock::now() - start, 250ms);
    EXPECT_EQ(ToHex(Join(first, rest)), ToHex(kFrequencyAnswer));
}

// The faults of a bus that loses frames: a frame lost is not executed, an
// answer dropped or cut off follows an executed frame, and a busy radio hears
// nothing until it answers.
TEST(SimPtyServer, LostFramesDroppedOrCutAnswersAndABusyRadio)
{
    SimPtyServer server(Fast(false));
    ASSERT_TRUE(server.Start());
    PtyClient client(server.SlavePath());

    SimFaults f;
    f.lose = Is(kTune);
    server.SetFaults(f);
    ASSERT_TRUE(client.Write(kTune));
    ASSERT_TRUE(server.WaitForFrames(1, 10s));
    EXPECT_TRUE(client.Drain(200ms).empty());
    EXPECT_EQ(server.Radio().Frequency(), 14'250'000u);
    EXPECT_EQ(server.Counts().lost, 1u);

    f = {};
    f.dropAnswers = 1;
    server.SetFaults(f);
    ASSERT_TRUE(client.Write(kTune));
    ASSERT_TRUE(server.WaitForFrames(2, 10s));
    EXPECT_TRUE(client.Drain(200ms).empty());
    EXPECT_EQ(server.Radio().Frequency(), 7'100'000u);
    EXPECT_EQ(server.Counts().heard, 2u);
    f = {};
    f.cutAnswers = 1;
    server.SetFaults(f);
    ASSERT_TRUE(client.Write(kReadFrequency));
    EXPECT_EQ(ToHex(client.Read(10)), "FE FE E0 58 03 00 00 10 07 00");   // no FD

    f = {};
    f.busyCommand = 0x05;
    f.busyMs = 400;
    server.SetFaults(f);
    const auto start = Clock::now();
    ASSERT_TRUE(client.Write(kTune));
    ASSERT_TRUE(client.Write(kReadFrequency));   // not heard: the radio is busy
    EXPECT_EQ(ToHex(client.Read(6)), "FE FE E0 58 FB FD");
    EXPECT_GE(Clock::now() - start, 390ms);
    EXPECT_TRUE(client.Drain(200ms).empty());
}

const SimBytes kReadMode = Hex("FE FE 58 E0 04 FD");
const SimBytes kModeAnswer = Hex("FE FE E0 58 04 01 01 FD");
const SimBytes kSwapVfos = Hex("FE FE 58 E0 07 B0 FD");

// The radio carries out what it hears, answered or not: the count is the
// radio's own, by whole frame or by command bytes.
TEST(SimPtyServer, CountsTheFramesItCarriesOut)
{
    SimPtyServer server(Fast(false));
    ASSERT_TRUE(server.Start());
    PtyClient client(server.SlavePath());

    SimFaults f;
    f.dropAnswer = Is(kSwapVfos);
    server.SetFaults(f);
    const auto before = Clock::now();
    ASSERT_TRUE(client.Write(kSwapVfos));
    ASSERT_TRUE(client.Write(kSwapVfos));
    ASSERT_TRUE(client.Write(kTune));
    EXPECT_EQ(ToHex(client.Read(6)), "FE FE E0 58 FB FD");   // the tune's; the swaps' answers are lost
    ASSERT_TRUE(server.WaitForCarriedOut(kTune, 1, 10s));
    EXPECT_EQ(server.CarriedOutCount(kSwapVfos), 2u);
    EXPECT_EQ(server.CarriedOutCount(Hex("07 B0")), 2u);
    EXPECT_EQ(server.CarriedOutCount(Hex("05 00 00 10 07 00")), 1u);
    EXPECT_EQ(server.CarriedOutCount(kReadFrequency), 0u);
    const std::vector<SimReceivedFrame> done = server.CarriedOut();
    ASSERT_EQ(done.size(), 3u);
    EXPECT_EQ(ToHex(done[0].bytes), ToHex(kSwapVfos));
    EXPECT_EQ(ToHex(done[2].bytes), ToHex(kTune));
    EXPECT_GE(done[0].time, before);
    EXPECT_LE(done[0].time, done[2].time);

    // Not carried out: a frame lost on the bus, one refused, one for another
    // radio, one heard while the radio is busy.
    server.ClearReceived();
    EXPECT_TRUE(server.CarriedOut().empty());
    f = {};
    f.lose = Is(kTune);
    f.busyCommand = 0x07;
    f.busyMs = 300;
    server.SetFaults(f);
    ASSERT_TRUE(client.Write(kTune));
    ASSERT_TRUE(client.Write(Hex("FE FE 58 E0 07 C0 FD")));   // no such VFO command: FA
    ASSERT_TRUE(client.Write(Hex("FE FE 5E E0 07 B0 FD")));
    EXPECT_EQ(ToHex(client.Read(6)), "FE FE E0 58 FA FD");
    ASSERT_TRUE(client.Write(kSwapVfos));
    ASSERT_TRUE(client.Write(kReadFrequency));              // the radio is busy with the swap
    ASSERT_TRUE(server.WaitForFrames(5, 10s));
    EXPECT_EQ(ToHex(client.Read(6)), "FE FE E0 58 FB FD");
    EXPECT_TRUE(client.Drain(200ms).empty());
    ASSERT_EQ(server.CarriedOut().size(), 1u);
    EXPECT_EQ(ToHex(server.CarriedOut()[0].bytes), ToHex(kSwapVfos));
    EXPECT_EQ(server.Counts().carriedOut, 4u);
}

// dropAnswer, lateAnswer and strayBefore act on the frames they choose and
// leave the others' answers as they are.
TEST(SimPtyServer, FaultsOfChosenFrames)
{
    SimPtyServer server(Fast(false));
    ASSERT_TRUE(server.Start());
    PtyClient client(server.SlavePath());

    SimFaults f;
    f.dropAnswer = Is(kReadFrequency);
    server.SetFaults(f);
    ASSERT_TRUE(client.Write(kReadFrequency));
    ASSERT_TRUE(client.Write(kReadMode));
    EXPECT_EQ(ToHex(client.Read(8)), ToHex(kModeAnswer));
    EXPECT_TRUE(client.Drain(200ms).empty());
    EXPECT_EQ(server.CarriedOutCount(kReadFrequency), 1u);

    f = {};
    f.strayBefore = Is(kReadFrequency);
    server.SetFaults(f);
    ASSERT_TRUE(client.Write(kReadMode));
    ASSERT_TRUE(client.Write(kReadFrequency));
    EXPECT_EQ(ToHex(client.Read(20)), ToHex(Join(kModeAnswer, Join(Hex("FE"), kFrequencyAnswer))));
    f.stray = Hex("00 13 FD");
    server.SetFaults(f);
    ASSERT_TRUE(client.Write(kReadFrequency));
    EXPECT_EQ(ToHex(client.Read(14)), ToHex(Join(Hex("00 13 FD"), kFrequencyAnswer)));
    EXPECT_TRUE(client.Drain(200ms).empty());

    // A late answer is no sooner than its lateness; another frame's answer
    // is not held back by it.
    constexpr auto kLate = 1000ms;
    f = {};
    f.lateAnswer = Is(kReadFrequency);
    f.lateAnswerMs = static_cast<int>(kLate.count());
    server.SetFaults(f);
    auto start = Clock::now();
    ASSERT_TRUE(client.Write(kReadMode));
    EXPECT_EQ(ToHex(client.Read(8)), ToHex(kModeAnswer));
    EXPECT_LT(Clock::now() - start, kLate);
    start = Clock::now();
    ASSERT_TRUE(client.Write(kReadFrequency));
    EXPECT_EQ(ToHex(client.Read(11)), ToHex(kFrequencyAnswer));
    EXPECT_GE(Clock::now() - start, kLate - 10ms);
}

// Answers lost or preceded by stray bytes at random: some are and some are
// not, and the same seed gives the same choices.
TEST(SimPtyServer, FaultsByChanceRepeatWithTheSeed)
{
    constexpr std::size_t kFrames = 40;
    SimBytes frames;
    for (std::size_t i = 0; i < kFrames; ++i)
        frames.insert(frames.end(), kReadFrequency.begin(), kReadFrequency.end());
    // What reaches the program from 40 frequency reads at once.
    const auto wire = [&](const SimFaults& faults, unsigned seed) {
        SimPtyOptions o = Fast(false);
        o.seed = seed;
        SimPtyServer server(o);
        server.SetFaults(faults);
        EXPECT_TRUE(server.Start());
        PtyClient client(server.SlavePath());
        EXPECT_TRUE(client.Write(frames));
        EXPECT_TRUE(server.WaitForCarriedOut(kReadFrequency, kFrames, 10s));
        SimBytes got = client.Read(server.AnswersSent() * kFrequencyAnswer.size());
        const SimBytes more = client.Drain(200ms);
        got.insert(got.end(), more.begin(), more.end());
        return got;
    };
    SimFaults drop;
    drop.dropAnswerPercent = 50;
    SimFaults stray;
    stray.strayPercent = 50;
    for (const SimFaults& faults : {drop, stray}) {
        SCOPED_TRACE(faults.dropAnswerPercent ? "dropAnswerPercent" : "strayPercent");
        const SimBytes got = wire(faults, 1);
        const auto frees = std::count(got.begin(), got.end(), 0xFE);
        const auto answers = std::count(got.begin(), got.end(), 0xFD);
        if (faults.dropAnswerPercent) {
            EXPECT_GT(answers, 0);
            EXPECT_LT(answers, static_cast<long>(kFrames));
            EXPECT_EQ(frees, 2 * answers);
        } else {
            EXPECT_EQ(answers, static_cast<long>(kFrames));
            EXPECT_GT(frees, 2 * answers);
            EXPECT_LT(frees, 3 * answers);
        }
        EXPECT_EQ(ToHex(wire(faults, 1)), ToHex(got));
        EXPECT_NE(ToHex(wire(faults, 2)), ToHex(got));
    }
}

// A turnaround drawn for each answer between a minimum and a maximum: each
// answer waits its own draw, the draws of the seed.
TEST(SimPtyServer, TurnaroundDrawnAtRandomForEachAnswer)
{
    constexpr int kMinMs = 20;
    constexpr int kMaxMs = 1000;
    constexpr unsigned kSeed = 7;
    SimPtyOptions o = Fast(false);
    o.seed = kSeed;
    SimPtyServer server(o);
    server.SetTurnaround(kMinMs, kMaxMs);
    ASSERT_TRUE(server.Start());
    PtyClient client(server.SlavePath());
    std::mt19937 random(kSeed);
    std::vector<int> draws;
    std::vector<Clock::duration> waited;
    for (int i = 0; i < 4; ++i) {
        draws.push_back(std::uniform_int_distribution<int>(kMinMs, kMaxMs)(random));
        const auto start = Clock::now();
        ASSERT_TRUE(client.Write(kReadFrequency));
        ASSERT_EQ(ToHex(client.Read(11)), ToHex(kFrequencyAnswer));
        waited.push_back(Clock::now() - start);
        EXPECT_GE(waited.back(), std::chrono::milliseconds(draws.back()) - 2ms) << i;
    }
    // The draws differ, and the shortest is answered well before the middle.
    const auto [shortest, longest] = std::minmax_element(draws.begin(), draws.end());
    ASSERT_GT(*longest - *shortest, (kMaxMs - kMinMs) / 2);
    EXPECT_LT(waited[static_cast<std::size_t>(shortest - draws.begin())],
              std::chrono::milliseconds((kMinMs + kMaxMs) / 2));

    // Back to a fixed turnaround.
    server.SetTurnaround(0);
    const auto start = Clock::now();
    ASSERT_TRUE(client.Write(kReadFrequency));
    EXPECT_EQ(ToHex(client.Read(11)), ToHex(kFrequencyAnswer));
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(kMinMs + (kMaxMs - kMinMs) / 2));
}

TEST(SimPtyServer, SendsUnsolicitedBytes)
{
    SimPtyServer server(Fast());
    ASSERT_TRUE(server.Start());
    PtyClient client(server.SlavePath());
    server.Radio().SetFrequency(7'074'000);
    server.SendUnsolicited(server.Radio().FrequencyBroadcast());
    EXPECT_EQ(ToHex(client.Read(11)), "FE FE 00 58 00 00 40 07 07 00 FD");
}

// With CI-V transceive on, the knob and the mode key broadcast what they
// change; a command the radio carried out broadcasts the frequency or mode
// it changed after its answer, only when asked, and a refused one nothing.
TEST(SimPtyServer, TransceiveBroadcastsTheKnobTheModeKeyAndCommandChanges)
{
    SimPtyServer server(Fast(false));
    ASSERT_TRUE(server.Start());
    PtyClient client(server.SlavePath());
    server.TurnKnob(7'074'000);
    EXPECT_EQ(ToHex(client.Read(11)), "FE FE 00 58 00 00 40 07 07 00 FD");
    server.PressModeKey(0x03, 0x02);
    EXPECT_EQ(ToHex(client.Read(8)), "FE FE 00 58 01 03 02 FD");
    EXPECT_EQ(server.Radio().State().vfoA, (SimVfo{7'074'000, 0x03, 0x02}));

    const SimBytes toUsb = Hex("FE FE 58 E0 06 01 01 FD");
    ASSERT_TRUE(client.Write(kTune));
    EXPECT_EQ(ToHex(client.Read(6)), "FE FE E0 58 FB FD");
    EXPECT_TRUE(client.Drain(100ms).empty());
    server.SetBroadcastCommandChanges(true);
    ASSERT_TRUE(client.Write(toUsb));
    EXPECT_EQ(ToHex(client.Read(14)), "FE FE E0 58 FB FD FE FE 00 58 01 01 01 FD");
    ASSERT_TRUE(client.Write(Hex("FE FE 58 E0 07 B0 FD")));   // both VFOs swapped: both change
    EXPECT_EQ(ToHex(client.Read(25)), "FE FE E0 58 FB FD FE FE 00 58 00 00 00 05 07 00 FD FE FE 00 58 01 00 01 FD");
    ASSERT_TRUE(client.Write(Hex("FE FE 58 E0 05 00 00 00 00 05 FD")));   // 500 MHz: refused
    EXPECT_EQ(ToHex(client.Read(6)), "FE FE E0 58 FA FD");
    ASSERT_TRUE(client.Write(Hex("FE FE 58 E0 07 00 FD")));   // VFO A again: no change
    EXPECT_EQ(ToHex(client.Read(6)), "FE FE E0 58 FB FD");
    EXPECT_TRUE(client.Drain(100ms).empty());

    // The operator's hand right after a chosen frame, once.
    server.SetBroadcastCommandChanges(false);
    server.OnceAfter([&](const SimBytes& f) { return f == toUsb; }, [](SimRadio& r) { r.SetFrequency(7'000'000); });
    ASSERT_TRUE(client.Write(kTune));
    EXPECT_EQ(ToHex(client.Read(6)), "FE FE E0 58 FB FD");
    EXPECT_TRUE(client.Drain(100ms).empty());
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(client.Write(toUsb));
    EXPECT_EQ(ToHex(client.Read(23)), "FE FE E0 58 FB FD FE FE 00 58 00 00 00 00 07 00 FD FE FE E0 58 FB FD");
    EXPECT_TRUE(client.Drain(100ms).empty());
}

// Whatever the program sends, the radio keeps going and answers the next good frame.
TEST(SimPtyServer, SurvivesMalformedInputFromTheProgram)
{
    SimPtyServer server(Fast(false));
    ASSERT_TRUE(server.Start());
    PtyClient client(server.SlavePath());
    SimBytes junk = Hex("00 13 11 FD FD FE 00 FE FE 58 E0 03");  // noise, then a frame cut short
    junk.insert(junk.end(), {0xFE, 0xFE, 0x58, 0xE0});
    junk.insert(junk.end(), 400, 0x12);                            // overlong, no FD
    junk.push_back(0xFD);
    ASSERT_TRUE(client.Write(junk));
    ASSERT_TRUE(client.Write(Hex("FE FE FE 58 E0 04 FD")));  // a longer preamble is fine
    EXPECT_EQ(ToHex(client.Read(8)), "FE FE E0 58 04 01 01 FD");
    EXPECT_TRUE(client.Drain(200ms).empty());
    EXPECT_EQ(server.AnswersSent(), 1u);
}

TEST(SimPtyServer, ProgramClosingAndReopeningThePort)
{
    SimPtyServer server(Fast(false));
    ASSERT_TRUE(server.Start());
    {
        PtyClient client(server.SlavePath());
        ASSERT_TRUE(client.Write(kReadFrequency));
        EXPECT_EQ(ToHex(client.Read(11)), ToHex(kFrequencyAnswer));
    }
    for (int i = 0; i < 3; ++i) {
        PtyClient client(server.SlavePath());
        ASSERT_TRUE(client.IsOpen());
        ASSERT_TRUE(client.Write(kReadFrequency));
        EXPECT_EQ(ToHex(client.Read(11)), ToHex(kFrequencyAnswer)) << i;
    }
}

TEST(SimPtyServer, HangUpIsSeenByTheProgramAndReopenServesAgain)
{
    SimPtyServer server(Fast(false));
    ASSERT_TRUE(server.Start());
    const std::string first = server.SlavePath();
    PtyClient client(first);
    ASSERT_TRUE(client.IsOpen());
    server.HangUp();
    EXPECT_FALSE(server.IsRunning());
    EXPECT_TRUE(server.SlavePath().empty());
    pollfd p{client.Fd(), POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 10000), 1);
    EXPECT_TRUE(p.revents & (POLLHUP | POLLERR));
    std::uint8_t byte;
    EXPECT_LE(read(client.Fd(), &byte, 1), 0);

    std::string error;
    ASSERT_TRUE(server.Reopen(&error)) << error;
    PtyClient again(server.SlavePath());
    ASSERT_TRUE(again.Write(kReadFrequency));
    EXPECT_EQ(ToHex(again.Read(11)), ToHex(kFrequencyAnswer));
}

// The talvoro-sim program started with `args`; its first line of output.
struct SimProgram {
    pid_t pid = -1;
    std::string line;

    explicit SimProgram(std::vector<std::string> args)
    {
        args.insert(args.begin(), "talvoro-sim");
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        int out[2];
        if (pipe(out) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            dup2(out[1], 1);
            close(out[0]);
            execv(TALVORO_SIM_PROGRAM, argv.data());
            _exit(127);
        }
        close(out[1]);
        char c;
        while (pid > 0 && read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        close(out[0]);
    }
    // Sends `signal` (0: none) and returns the exit status.
    int End(int signal)
    {
        kill(pid, signal);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return status;
    }
    ~SimProgram()
    {
        if (pid > 0)
            End(SIGKILL);
    }
};

std::string LinkTarget(const std::string& path)
{
    char buffer[4096];
    const ssize_t n = readlink(path.c_str(), buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

bool AnswersFrequencyRead(const std::string& path)
{
    PtyClient client(path);
    return client.Write(Hex("FE FE 58 E0 03 FD")) && client.Read(17).size() == 17;   // echo and answer
}

// The talvoro-sim program: prints its slave path, serves it, ends on SIGTERM.
TEST(SimProgram, ServesUntilTerminated)
{
    SimProgram program({"--address", "4E", "--baud", "0", "--echo", "off", "--turnaround", "0",
                        "--ignore-shorter", "6"});
    ASSERT_EQ(program.line.rfind("/dev/pts/", 0), 0u) << program.line;
    {
        PtyClient client(program.line);
        // The bare frame, shorter than six bytes, gets no answer.
        ASSERT_TRUE(client.Write(Hex("FE FE 4E E0 FD")));
        ASSERT_TRUE(client.Write(Hex("FE FE 4E E0 19 00 FD")));
        EXPECT_EQ(ToHex(client.Read(8)), "FE FE E0 4E 19 00 4E FD");
    }
    const int status = program.End(SIGTERM);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// --link keeps one path leading to the terminal of the running program, as a
// serial device's by-id name does: a link left by a run that was killed is
// replaced, and the program removes its link when it ends.
TEST(SimProgram, LastingLinkLeadsToTheCurrentTerminal)
{
    const test::TempFolder folder;
    const std::string link = folder.file("icom");
    {
        SimProgram killed({"--baud", "0", "--link", link});
        ASSERT_EQ(LinkTarget(link), killed.line);
        EXPECT_TRUE(AnswersFrequencyRead(link));
        killed.End(SIGKILL);
    }
    SimProgram program({"--baud", "0", "--turnaround", "10-150", "--link", link});
    ASSERT_EQ(program.line.rfind("/dev/pts/", 0), 0u) << program.line;
    EXPECT_EQ(LinkTarget(link), program.line);
    EXPECT_TRUE(AnswersFrequencyRead(link));
    int status = program.End(SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    struct stat st {};
    ASSERT_NE(lstat(link.c_str(), &st), 0) << "the link outlives the program";

    // Anything but a symbolic link at the path is left alone, and the program does not start.
    folder.write("icom", "keep");
    SimProgram refused({"--baud", "0", "--link", link});
    ASSERT_TRUE(refused.line.empty()) << "it serves beside a file";
    status = refused.End(0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    EXPECT_EQ(folder.read("icom"), "keep");
}

TEST(SimProgram, RefusesBadOptions)
{
    for (const char* args :
         {"--address 1FF", "--baud fast", "--echo maybe", "--turnaround", "--turnaround 150-10",
          "--turnaround 10-", "--ignore-shorter -1", "--link", "--what 1"}) {
        const std::string command = std::string(TALVORO_SIM_PROGRAM) + " " + args + " >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status)) << args;
        EXPECT_EQ(WEXITSTATUS(status), 2) << args;
    }
}

}  // namespace
}  // namespace talvoro
