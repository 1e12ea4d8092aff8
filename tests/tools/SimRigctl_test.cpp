// An independent CI-V client, Hamlib's rigctl (model 3011, IC-706MKIIG), drives
// the simulated radio through its pseudo-terminal.
#include "tools/SimPtyServer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace talvoro {
namespace {

// Returns the first executable match, or an empty string, which the test takes as a reason to
// skip.
std::string FindRigctl()
{
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        const std::string path = std::string(dir) + "/rigctl";
        if (access(path.c_str(), X_OK) == 0)
            return path;
    }
    return {};
}

// Collects standard output only. A command that cannot be started gives an empty string, and the
// exit status is not looked at, so a failure shows up as missing text.
std::string Output(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    pclose(pipe);
    return out;
}

TEST(SimRigctl, ReadsAndSetsFrequencyModeAndVfo)
{
    const std::string rigctl = FindRigctl();
    if (rigctl.empty())
        GTEST_SKIP() << "rigctl (Debian package libhamlib-utils) is not installed";
    SimPtyServer server;  // 19200 baud, echo on, as the radio is set by default
    ASSERT_TRUE(server.Start());
    // The slave path exists only once Start has succeeded, so the command is built after it.
    const std::string command = rigctl + " -m 3011 -s 19200 -r " + server.SlavePath() +
                                " f m F 7100000 M CW 500 f m V VFOB f V VFOA f 2>/dev/null";
    // Only f and m print. The first f and m give three lines, the pair after F and M three more,
    // and then come one frequency for VFO B and one for A.
    EXPECT_EQ(Output(command), "14250000\nUSB\n2400\n7100000\nCW\n500\n7050000\n7100000\n");
    const SimRadioState s = server.Radio().State();
    EXPECT_EQ(s.vfo, 0);
    EXPECT_EQ(s.vfoA.frequency, 7'100'000u);
    EXPECT_EQ(s.vfoA.mode, 0x03);
    EXPECT_EQ(s.vfoB.frequency, 7'050'000u);
}

}  // namespace
}  // namespace talvoro
