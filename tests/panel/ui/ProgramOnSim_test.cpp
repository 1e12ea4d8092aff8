// The program itself, in a program folder of its own, on the simulated radio
// served on a pseudo-terminal: it reaches the front panel, shows the radio's
// frequency and closes in order on SIGTERM, SIGINT, SIGHUP and SIGQUIT.
#include "common/FileReplacements.h"
#include "common/PrivatePulseAudio.h"
#include "common/ProgramFolderTest.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

namespace talvoro {
namespace {

class ProgramOnSim : public test::ProgramFolderTest {
protected:
    // The configured radio on COM7 = the simulator.
    void Configure(const std::string& pty)
    {
        m_profile.WriteProfileString("Ports", "COM7", pty);
        ConfigureRadio();
        m_ini.WriteInt("Setup", "Porta", 7);
    }
};

TEST_F(ProgramOnSim, ReachesTheFrontPanelShowingTheRadiosFrequencyAndClosesInOrder)
{
    const std::string pty = StartSim(TALVORO_SIM_PROGRAM);
    ASSERT_EQ(pty.rfind("/dev/pts/", 0), 0u) << pty;
    Configure(pty);
    Start();

    // The simulated radio starts on 14.250.000 Hz, USB.
    ASSERT_TRUE(Until([&] { return PanelShows("id1000=14.250.000\n") && PanelShows("id1015=USB\n"); })) << Panel();
    EXPECT_TRUE(Running());
    EXPECT_TRUE(PanelShows("  -  RTX: IC706MKII/G"));

    // SIGTERM closes the window as its close box does: the settings are
    // saved, each file written once. The run time's count of minutes, told
    // at a change of minute, writes the ini file of its own before the end.
    const int minutesBefore = m_ini.GetInt("CurrentSet", "Vita", 0);
    test::FileReplacements programFolder(m_folder.string());
    test::FileReplacements profileFolder((m_root / "config" / "Quenbel" / "Talvoro").string());
    ASSERT_TRUE(Terminate()) << m_exitStatus;
    const int iniWrites = programFolder.Count("Talvoro.ini");
    EXPECT_GE(iniWrites, 1);
    EXPECT_LE(iniWrites, 1 + m_ini.GetInt("CurrentSet", "Vita", 0) - minutesBefore);
    EXPECT_EQ(profileFolder.Count("profile.ini"), 1);
    EXPECT_EQ(m_ini.GetInt("CurrentSet", "Child", -1), 10);
    EXPECT_GT(m_ini.GetInt("S-Meter", "Refresh", 0), 0);
    EXPECT_NE(m_profile.GetProfileInt("CurrentSet", "MainBottom", 0), 0);
    const std::string log = test::ReadWholeFile(m_root / "traffic.log");
    EXPECT_NE(log.find("COM Port : COM7,19200,8,N,1"), std::string::npos);
    EXPECT_NE(log.find("RX:FEFEE058030000251400FD"), std::string::npos);
}

// Closing the terminal, Ctrl+C, Ctrl+\ and a plain kill all end the program
// in order: the shutdown runs to its end and saves the settings.
TEST_F(ProgramOnSim, EveryEndingSignalClosesInOrder)
{
    const std::string pty = StartSim(TALVORO_SIM_PROGRAM);
    ASSERT_EQ(pty.rfind("/dev/pts/", 0), 0u) << pty;
    Configure(pty);
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(strsignal(signal));
        m_ini.DeleteKey("CurrentSet", "Child");
        Start();
        ASSERT_TRUE(Until([&] { return PanelShows("id1000=14.250.000\n"); })) << Panel();
        ASSERT_TRUE(Terminate(signal)) << m_exitStatus;
        EXPECT_EQ(m_ini.GetInt("CurrentSet", "Child", -1), 10) << "the settings are saved";
        std::filesystem::remove(m_root / "panel.txt");
    }
}

// A signal while the start-up asks a question (the transceive warning of a
// first start) ends the program all the same, the question unanswered.
TEST_F(ProgramOnSim, AnEndingSignalDuringAStartUpQuestionEndsTheProgram)
{
    const std::string pty = StartSim(TALVORO_SIM_PROGRAM);
    ASSERT_EQ(pty.rfind("/dev/pts/", 0), 0u) << pty;
    Configure(pty);
    m_ini.DeleteKey("Setup", "36OFF");
    Start();
    // The link is open, so the start-up is at or before its questions.
    ASSERT_TRUE(Until([&] { return test::ReadWholeFile(m_root / "traffic.log").find("COM Port") != std::string::npos; }));
    ASSERT_TRUE(Terminate(SIGHUP)) << m_exitStatus;
    EXPECT_EQ(m_ini.GetInt("Setup", "36OFF", 0), 0) << "the warning was never read";
}

// The sound libraries come in when sound is first used: not at all with the
// recorder off; at start-up with it on, from the module in the program folder.
TEST_F(ProgramOnSim, LoadsTheSoundLibrariesOnlyWhenSoundIsUsed)
{
    const test::PrivatePulseAudio pulse; // the program's sound server
    ASSERT_EQ(pulse.Error(), "");
    const std::string pty = StartSim(TALVORO_SIM_PROGRAM);
    ASSERT_EQ(pty.rfind("/dev/pts/", 0), 0u) << pty;
    Configure(pty);
    const std::string module = (m_folder / kAudioModuleFile).string();
    auto maps = [&] { return test::ReadWholeFile("/proc/" + std::to_string(m_program) + "/maps"); };

    Start();
    ASSERT_TRUE(Until([&] { return PanelShows("id1000=14.250.000\n"); })) << Panel();
    const std::string quiet = maps();
    ASSERT_NE(quiet.find("libQt6Widgets"), std::string::npos) << quiet;
    for (const std::string& library : {module, std::string("libQt6Multimedia"), std::string("libpulse")})
        EXPECT_EQ(quiet.find(library), std::string::npos) << library << " is loaded";
    ASSERT_TRUE(Terminate()) << m_exitStatus;

    m_ini.WriteInt("AudioRecorder", "Abilitato", 1);
    std::filesystem::remove(m_root / "panel.txt");
    Start();
    EXPECT_TRUE(Until([&] {
        const std::string m = maps();
        return m.find(module) != std::string::npos && m.find("libQt6Multimedia") != std::string::npos;
    })) << maps();
    ASSERT_TRUE(Until([&] { return PanelShows("id1000=14.250.000\n"); })) << Panel();
    EXPECT_EQ(m_ini.GetInt("AudioRecorder", "Abilitato", 0), 1) << "the recorder found no device";
    ASSERT_TRUE(Terminate()) << m_exitStatus;
}

// A driver library whose DrvSendCommand never returns: the engine's stop gives
// up on it after its wait, and SIGTERM still ends the program in order.
TEST_F(ProgramOnSim, ADriverLibraryThatHangsDoesNotKeepTheProgramFromEnding)
{
    namespace fs = std::filesystem;
    const fs::path built = fs::path(TALVORO_BINARY_DIR) / "Drivers" / "StuckDriver.so";
    ASSERT_TRUE(fs::exists(built)) << built;
    fs::create_directories(m_folder / "Drivers");
    fs::copy_file(built, m_folder / "Drivers" / "StuckDriver.so");
    ConfigureRadio();
    m_ini.WriteInt("Setup", "Porta", 0);
    m_ini.WriteString("Setup", "Driver", "StuckDriver.so - A driver that hangs");
    m_ini.WriteInt("Setup", "Latency", 100); // no speed test: the panel comes up
    const fs::path mark = m_root / "sending";
    setenv("TALVORO_STUCK_DRIVER_MARK", mark.c_str(), 1);
    Start();
    unsetenv("TALVORO_STUCK_DRIVER_MARK");
    ASSERT_TRUE(Until([&] { return !Panel().empty() && fs::exists(mark); })) << "the program did not come up";
    ASSERT_TRUE(Terminate()) << m_exitStatus;
    EXPECT_EQ(m_ini.GetInt("CurrentSet", "Child", -1), 10) << "the settings are saved";
}

} // namespace
} // namespace talvoro
