// The program itself, driven as an operator would drive it (the robot library
// presses its buttons): a closing signal while a modal window is open ends the
// window as its Cancel or close box would (a dialog whose Cancel asks first
// ends unasked, its edits dropped), releases the transmitter before the link
// goes, puts a tune's mode back, never starts the link again, saves the
// settings and the data files and ends the process.
#include "common/FileSizeLimit.h"
#include "common/ProgramFolderTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace talvoro {
namespace {

namespace fs = std::filesystem;

enum class Link { Driver, SerialSim };
enum class Extra { None, RadioVanishes, DiskFull };

struct OpenWindow {
    const char* what;
    Link link;
    const char* steps;   // the robot's presses (object names)
    const char* top;     // the window on top when the signal comes
    int signal;
    Extra extra = Extra::None;
    bool keyed = false;  // the transmitter is keyed when the signal comes
};

// PTT window 249: TX 1038, Tune 1027, Setup 1026 (PTT settings 243); the main
// window 102 and its tab control 2000: utility page 152 (tab 5): Reset Window
// Position 1115, Configure band and mode limits 1050 (limits 153, the lower
// limit of the band 1117), Configuration 1026 (the configuration dialog, by
// its class), Startup 1028 (start-up programs 272); software scanner 154 (tab 3): View Log 1179
// (scan log 233); radio scanner 141 (tab 2): Preset 1026 (scan presets 4003);
// PC memories 230: Export 1143 (options 306).
const OpenWindow kWindows[] = {
    {"a question", Link::Driver, "id102/id2000#5;id152/id1115", "QMessageBox", SIGTERM},
    {"the PTT settings dialog, keyed", Link::Driver, "id249/id1038;id249/id1038?checked;id249/id1026", "id243",
     SIGINT, Extra::None, true},
    {"the import/export options dialog", Link::Driver, "id230/id1143", "id306", SIGHUP},
    {"the scan log dialog", Link::Driver, "id102/id2000#3;id154/id1179", "id233", SIGQUIT},
    {"the scan presets dialog", Link::Driver, "id102/id2000#2;id141/id1026", "id4003", SIGTERM},
    {"a dialog opened inside Tune's wait", Link::Driver, "id249/id1027;id249/id1038?checked;id249/id1026", "id243",
     SIGHUP, Extra::None, true},
    {"message 1248 after the radio vanished", Link::SerialSim, "id249/id1038;id249/id1038?checked", "QMessageBox",
     SIGQUIT, Extra::RadioVanishes},
    {"a disk-full box of the shutdown", Link::Driver, "", "id102", SIGINT, Extra::DiskFull},
    // The dialogs whose Cancel or close box asks before it drops their edits.
    {"the start-up programs editor", Link::Driver, "id102/id2000#5;id152/id1028", "id272", SIGTERM},
    {"the limits dialog after an edit", Link::Driver, "id102/id2000#5;id152/id1050;id153/id1117=1.700.000", "id153",
     SIGINT},
    {"the configuration dialog", Link::Driver, "id102/id2000#5;id152/id1026", "talvoro::CTalvoroSetup", SIGHUP},
    {"the configuration dialog", Link::Driver, "id102/id2000#5;id152/id1026", "talvoro::CTalvoroSetup", SIGQUIT},
};

class ProgramSignalWindows : public test::ProgramFolderTest, public ::testing::WithParamInterface<OpenWindow> {
protected:
    void UseDriver()
    {
        const fs::path built = fs::path(TALVORO_BINARY_DIR) / "Drivers" / "SimRadio.so";
        ASSERT_TRUE(fs::exists(built)) << built;
        fs::create_directories(m_folder / "Drivers");
        fs::copy_file(built, m_folder / "Drivers" / "SimRadio.so");
        ConfigureRadio();
        m_ini.WriteInt("Setup", "Porta", 0);
        m_ini.WriteString("Setup", "Driver", "SimRadio.so - Simulated IC-706MKII/G radio");
        setenv("TALVORO_SIM_DRIVER_LOG", (m_root / "driver.log").c_str(), 1);
    }

    // The radio on COM7, served on a pseudo-terminal; the PTT on its RTS line.
    void UseSerialSim()
    {
        const std::string pty = StartSim(TALVORO_SIM_PROGRAM);
        ASSERT_EQ(pty.rfind("/dev/pts/", 0), 0u) << pty;
        m_profile.WriteProfileString("Ports", "COM7", pty);
        ConfigureRadio();
        m_ini.WriteInt("Setup", "Porta", 7);
        m_ini.WriteInt("Setup", "PTTPorta", 7);
    }

    // A PC memory file larger than the program may write.
    void FillPcMemories()
    {
        std::ofstream out(m_folder / "MemPC.Dat", std::ios::binary);
        for (int i = 0; i < kDiskFullMemories; ++i)
            out << "Memory " << i << " ~ 145.750.000 ~ FM ~ OFF ~ 0 ~ LSB ~ OFF ~ NOSPLIT ~ VFO A ~ DUP- ~ 600 ~ "
                << "OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ OFF ~ NO ~ \n";
    }

    // The program's standard error goes to a file of the test.
    void StartWithRobot(const std::string& steps)
    {
        setenv("TALVORO_ROBOT", steps.c_str(), 1);
        setenv("TALVORO_ROBOT_MARK", (m_root / "top").c_str(), 1);
        setenv("LD_PRELOAD", TALVORO_PROGRAM_ROBOT, 1);
        // The robot is loaded before the sanitizer's own library.
        setenv("ASAN_OPTIONS", "detect_leaks=0:verify_asan_link_order=0", 1);
        const int ownError = dup(STDERR_FILENO);
        const int file = open((m_root / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        dup2(file, STDERR_FILENO);
        close(file);
        Start();
        dup2(ownError, STDERR_FILENO);
        close(ownError);
        unsetenv("LD_PRELOAD");
        unsetenv("TALVORO_ROBOT");
    }

    static std::vector<std::vector<std::string>> Lines(const std::string& text)
    {
        std::vector<std::vector<std::string>> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            lines.emplace_back(std::istream_iterator<std::string>(words), std::istream_iterator<std::string>());
        }
        return lines;
    }

    // How often the driver's link was started.
    int LinkStarts() const
    {
        int starts = 0;
        for (const auto& line : Lines(DriverLog()))
            starts += line == std::vector<std::string>{"start"};
        return starts;
    }

    // Whether the radio, once set to AM (a tune), was set to another mode
    // again before the link next stopped. The frames: FE FE 58 E0 06 <mode> ...
    bool ModeBackBeforeTheLinkStopped() const
    {
        bool inAm = false;
        for (const auto& line : Lines(DriverLog())) {
            if (line.size() > 6 && line[0] == "frame" && line[5] == "06")
                inAm = line[6] == "02";
            else if (line == std::vector<std::string>{"stop"} && inAm)
                return false;
        }
        return true;
    }

    // Whether the transmitter was still keyed when the link first stopped
    // after it was keyed.
    bool KeyedWhenTheLinkStopped() const
    {
        std::istringstream log(DriverLog());
        bool keyed = false, seenKeyed = false;
        for (std::string line; std::getline(log, line);) {
            if (line == "ptt 1")
                keyed = seenKeyed = true;
            else if (line == "ptt 0")
                keyed = false;
            else if (line == "stop" && seenKeyed)
                return keyed;
        }
        return true; // the link never stopped
    }

    std::string StandardError() const { return test::ReadWholeFile(m_root / "stderr.txt"); }
    bool TopIs(const std::string& name) const { return test::ReadWholeFile(m_root / "top") == name; }
    std::string Top() const { return test::ReadWholeFile(m_root / "top"); }
    std::string DriverLog() const { return test::ReadWholeFile(m_root / "driver.log"); }

    void TearDown() override
    {
        unsetenv("TALVORO_SIM_DRIVER_LOG");
        unsetenv("TALVORO_ROBOT_MARK");
        ProgramFolderTest::TearDown();
    }

    static constexpr int kDiskFullMemories = 3000;          // about 400 kB
    static constexpr rlim_t kDiskFullBytes = 128 * 1024;    // the ini and profile stay below
};

TEST_P(ProgramSignalWindows, AClosingSignalEndsTheWindowAndTheProgramInOrder)
{
    const OpenWindow& c = GetParam();
    if (c.link == Link::Driver)
        UseDriver();
    else
        UseSerialSim();
    ASSERT_FALSE(HasFatalFailure());
    m_ini.WriteInt("TxRx", "TuneSec", 60);
    m_ini.WriteInt("CurrentSet", "OnMemGrid", 1);   // the PC memory window shows
    if (c.extra == Extra::DiskFull) {
        m_ini.DeleteKey("Setup", "Log");
        FillPcMemories();
        test::FileSizeLimit full(kDiskFullBytes);
        StartWithRobot(c.steps);
    } else {
        StartWithRobot(c.steps);
    }
    if (c.extra == Extra::RadioVanishes) {
        ASSERT_TRUE(Until([&] { return TopIs("id102"); })) << Top();
        Kill(m_sim);
    }
    ASSERT_TRUE(Until([&] { return TopIs(c.top); })) << "on top: " << Top();
    if (c.keyed) {
        ASSERT_NE(DriverLog().find("ptt 1"), std::string::npos);
    }

    const auto signalled = fs::file_time_type::clock::now();
    const auto signalledAt = std::chrono::steady_clock::now();
    ASSERT_TRUE(Terminate(c.signal)) << "the program did not end in order: " << m_exitStatus << "\n"
                                     << StandardError();
    std::cout << c.what << ": ended "
              << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - signalledAt)
                     .count()
              << " ms after the signal\n";
    EXPECT_NE(m_ini.GetInt("CurrentSet", "Child", -1), -1) << "the settings are saved";
    if (c.extra == Extra::DiskFull) {
        // Nobody sees the boxes of an ending: the failures are told on standard error.
        EXPECT_NE(StandardError().find("Impossible to save the memories"), std::string::npos) << StandardError();
    } else {
        EXPECT_GE(fs::last_write_time(m_folder / "MemPC.Dat"), signalled) << "the data files are saved";
    }
    if (c.keyed) {
        EXPECT_FALSE(KeyedWhenTheLinkStopped()) << DriverLog();
    }
    if (c.link == Link::Driver) {
        EXPECT_EQ(LinkStarts(), 1) << "an ending program starts the link again:\n" << DriverLog();
        EXPECT_TRUE(ModeBackBeforeTheLinkStopped()) << DriverLog();
    }
    // A question takes its safe answer: the window reset was not done; the
    // limits typed were dropped.
    EXPECT_EQ(m_profile.GetProfileInt("CurrentSet", "ResetPosition", 0), 0);
    EXPECT_NE(m_ini.GetInt("Banda", "160_limite_down", 0), 1700000);
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfWindow, ProgramSignalWindows, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<OpenWindow>& info) {
                             return "Window" + std::to_string(info.index);
                         });

// A radio gone deaf (its bus stopped) while Tune runs at Latency=800: the end
// waits on no reply wait of the radio, and the tune's mode restore still goes
// out before the link stops.
class ProgramEndOnADeafRadio : public ProgramSignalWindows {};

TEST_F(ProgramEndOnADeafRadio, AClosingSignalEndsAtOnceWithTheModeRestoreSent)
{
    UseSerialSim();
    ASSERT_FALSE(HasFatalFailure());
    m_ini.WriteInt("Setup", "Latency", 800);
    m_ini.WriteInt("TxRx", "TuneSec", 60);
    StartWithRobot("id249/id1027");
    const std::string log = (m_root / "traffic.log").string();
    const std::string am = "TX:FEFE58E00602";   // the tune's AM
    ASSERT_TRUE(Until([&] { return test::ReadWholeFile(log).find(am) != std::string::npos; }));
    kill(m_sim, SIGSTOP);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    const auto signalledAt = std::chrono::steady_clock::now();
    const bool ended = Terminate(SIGTERM);
    const auto tookMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - signalledAt).count();
    kill(m_sim, SIGCONT);
    ASSERT_TRUE(ended) << m_exitStatus << "\n" << StandardError();
    std::cout << "deaf radio, Latency=800: ended " << tookMs << " ms after the signal\n";
    // The end itself takes two pauses of 500 ms; ten reply waits of 800 ms
    // would show far beyond this.
    EXPECT_LT(tookMs, 5000);
    // The restore went out once: the engine stopped before its reply wait ran out.
    const std::string traffic = test::ReadWholeFile(log);
    const auto restore = traffic.find("TX:FEFE58E006", traffic.find(am) + am.size());
    ASSERT_NE(restore, std::string::npos) << traffic;
    const std::string line = traffic.substr(restore, traffic.find('\n', restore) - restore);
    EXPECT_EQ(line.rfind(am, 0), std::string::npos) << line;
    EXPECT_EQ(traffic.find(line, restore + line.size()), std::string::npos) << traffic.substr(restore);
}

} // namespace
} // namespace talvoro
