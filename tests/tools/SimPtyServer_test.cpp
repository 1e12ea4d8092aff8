#include "tools/SimPtyServer.h"

#include "tools/SimTestHelpers.h"

#include <gtest/gtest.h>

#include <csignal>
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
    ASSERT_TRUE(client.Write(Hex("FE FE 58 E0 05 00 00 10 07 00 FD")));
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
    ASSERT_TRUE(client.Write(Hex("FE FE 58 E0 05 00 00 10 07 00 FD")));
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
    ASSERT_TRUE(client.Write(Hex("FE FE 58 E0 05 00 00 10 07 00 FD")));  // lost: not executed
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
    const SimBytes tune = Hex("FE FE 58 E0 05 00 00 10 07 00 FD");

    SimFaults f;
    f.lose = [&](const SimBytes& frame) { return frame == tune; };
    server.SetFaults(f);
    ASSERT_TRUE(client.Write(tune));
    ASSERT_TRUE(server.WaitForFrames(1, 10s));
    EXPECT_TRUE(client.Drain(200ms).empty());
    EXPECT_EQ(server.Radio().Frequency(), 14'250'000u);
    EXPECT_EQ(server.Counts().lost, 1u);

    f = {};
    f.dropAnswers = 1;
    server.SetFaults(f);
    ASSERT_TRUE(client.Write(tune));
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
    ASSERT_TRUE(client.Write(tune));
    ASSERT_TRUE(client.Write(kReadFrequency));   // not heard: the radio is busy
    EXPECT_EQ(ToHex(client.Read(6)), "FE FE E0 58 FB FD");
    EXPECT_GE(Clock::now() - start, 390ms);
    EXPECT_TRUE(client.Drain(200ms).empty());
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

// The talvoro-sim program: prints its slave path, serves it, ends on SIGTERM.
TEST(SimProgram, ServesUntilTerminated)
{
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        execl(TALVORO_SIM_PROGRAM, "talvoro-sim", "--address", "4E", "--baud", "0", "--echo", "off",
              "--turnaround", "0", "--ignore-shorter", "6", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(out[0]);
    ASSERT_EQ(line.rfind("/dev/pts/", 0), 0u) << line;
    {
        PtyClient client(line);
        // The bare frame, shorter than six bytes, gets no answer.
        ASSERT_TRUE(client.Write(Hex("FE FE 4E E0 FD")));
        ASSERT_TRUE(client.Write(Hex("FE FE 4E E0 19 00 FD")));
        EXPECT_EQ(ToHex(client.Read(8)), "FE FE E0 4E 19 00 4E FD");
    }
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(SimProgram, RefusesBadOptions)
{
    for (const char* args :
         {"--address 1FF", "--baud fast", "--echo maybe", "--turnaround", "--ignore-shorter -1", "--what 1"}) {
        const std::string command = std::string(TALVORO_SIM_PROGRAM) + " " + args + " >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status)) << args;
        EXPECT_EQ(WEXITSTATUS(status), 2) << args;
    }
}

}  // namespace
}  // namespace talvoro
