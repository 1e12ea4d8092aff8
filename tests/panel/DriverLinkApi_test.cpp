// The panel logic on a real driver library: the simulated radio's library,
// copied into the program folder's Drivers folder and loaded with dlopen.
#include "RunningPanel.h"

#include "link/DriverApi.h"
#include "panel/DriverLinkApi.h"
#include "platform/DynamicLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace talvoro::test {
namespace {

namespace fs = std::filesystem;

const std::string kDrivers = TALVORO_DRIVER_DIR;
const std::string kSimSetting = "SimRadio.so - Simulated IC-706MKII/G radio";
const std::string kDriverError = "Error in external driver.\n\nSet now ?";

// The progress entry of one run of the speed test in the rig's call log.
std::string SpeedTest(const PanelRig& rig)
{
    return "OpenProgress " + rig.language.LoadTranslatedString(1358) + " 6";
}

// The test hooks of a library copy, and its DrvSendCommand for frames of
// another station on the bus (a second reference to the same loaded copy).
class SimHooks {
public:
    explicit SimHooks(const std::string& path)
    {
        EXPECT_TRUE(m_library.Open(path));
        m_control = reinterpret_cast<int (*)(const char*, int)>(m_library.Symbol("SimDriverControl"));
        m_query = reinterpret_cast<int (*)(const char*)>(m_library.Symbol("SimDriverQuery"));
        m_send = reinterpret_cast<int (*)(const unsigned char*, int)>(m_library.Symbol("DrvSendCommand"));
        EXPECT_TRUE(m_control && m_query && m_send);
    }
    int Set(const char* name, int value) { return m_control(name, value); }
    int Get(const char* name) { return m_query(name); }
    // Turns the radio's knob: a transfer-frequency frame from controller E1,
    // which the radio takes and never answers. bcd: the five frequency bytes.
    bool TurnKnob(const Bytes& bcd, int hz)
    {
        Bytes frame = {0xFE, 0xFE, 0x58, 0xE1, 0x00};
        frame.insert(frame.end(), bcd.begin(), bcd.end());
        frame.push_back(0xFD);
        m_send(frame.data(), static_cast<int>(frame.size()));
        return WaitFor([&] { return Get("frequency") == hz; });
    }

private:
    DynamicLibrary m_library;
    int (*m_control)(const char*, int) = nullptr;
    int (*m_query)(const char*) = nullptr;
    int (*m_send)(const unsigned char*, int) = nullptr;
};

// The panel rig with the driver link over a private DriverApi. Libraries are
// copied into the rig's program folder, so each rig loads a fresh copy.
struct DriverPanel : RunningPanel {
    explicit DriverPanel(const std::string& setting)
    {
        rig.WriteDriverConfig();
        rig.ini.WriteString("Setup", "Driver", setting);
        rig.context.driver = driver.get();
    }
    // As the window goes: the driver link before the radio link, on the UI thread.
    ~DriverPanel()
    {
        rig.Ui([&] { driver.reset(); });
    }
    std::string AddLibrary(const std::string& built, const std::string& name)
    {
        const fs::path drivers = fs::path(rig.folder) / "Drivers";
        fs::create_directories(drivers);
        fs::copy_file(kDrivers + "/" + built, drivers / name, fs::copy_options::overwrite_existing);
        return (drivers / name).string();
    }
    // The simulated radio as Drivers/<name>, with its hooks.
    SimHooks& AddSim(const std::string& built = "SimRadio.so", const std::string& name = "SimRadio.so")
    {
        sim = std::make_unique<SimHooks>(AddLibrary(built, name));
        return *sim;
    }
    void Tick()
    {
        rig.Ui([&] { rig.lifecycle->OnTimer(rig.state.m_nTimerId); });
    }

    DriverApi api;
    std::unique_ptr<CDriverLinkApi> driver = std::make_unique<CDriverLinkApi>(rig.context, *rig.link, rig.folder, api);
    std::unique_ptr<SimHooks> sim;
};

TEST(DriverLinkApi, RunsThePanelOverTheSimulatedRadioUntilExit)
{
    DriverPanel p(kSimSetting);
    PanelRig& rig = p.rig;
    SimHooks& sim = p.AddSim();
    sim.Set("delay", 30);   // five reads take well over 105 ms

    ASSERT_TRUE(p.StartUp());
    EXPECT_EQ(sim.Get("started"), 1);
    EXPECT_EQ(rig.state.m_bDriverLink, 1);
    EXPECT_EQ(rig.state.m_bDummyDriver, 0);
    EXPECT_EQ(rig.state.m_bDriverPtt, 1);
    EXPECT_EQ(rig.state.m_bDriverAudio, 0);
    EXPECT_TRUE(rig.link->IsEngineRunning());
    EXPECT_TRUE(rig.host.noPortPorts.empty());
    EXPECT_GE(rig.log.Count(SpeedTest(rig)), 1);
    EXPECT_GE(rig.state.m_Delay, 105);
    EXPECT_EQ(rig.state.m_nPollPeriod, 2 * rig.state.m_Delay);
    EXPECT_EQ(rig.state.m_bOffLine, 0);

    ASSERT_TRUE(p.PanelShows([&] { return rig.state.GetFrequency() == 14250000; }));
    EXPECT_TRUE(p.PanelShows([&] { return rig.state.m_strModeText == "USB"; }));
    EXPECT_EQ(rig.state.m_bRxError, 0);

    // The knob turned at the radio reaches the panel through polling alone.
    ASSERT_TRUE(sim.TurnKnob({0x00, 0x00, 0x10, 0x07, 0x00}, 7100000));
    EXPECT_TRUE(p.PanelShows([&] { return rig.state.GetFrequency() == 7100000; }));

    // Sync measures again over the library and reads the radio.
    ASSERT_TRUE(sim.TurnKnob({0x00, 0x00, 0x15, 0x07, 0x00}, 7150000));
    const int tests = rig.log.Count(SpeedTest(rig));
    rig.Ui([&] { rig.lifecycle->OnSync(); });
    EXPECT_GT(rig.log.Count(SpeedTest(rig)), tests);
    EXPECT_GE(rig.state.m_Delay, 105);
    EXPECT_TRUE(rig.host.noPortPorts.empty());
    EXPECT_TRUE(p.PanelShows([&] { return rig.state.GetFrequency() == 7150000; }));

    // The library reports the radio gone: OFF LINE on the next tick, engine stopped.
    rig.state.m_nTimerId = 1;
    sim.Set("connected", 0);
    p.Tick();
    EXPECT_EQ(rig.state.m_bOffLine, 1);
    EXPECT_EQ(rig.state.m_editFrequency.text, kOffLineText);
    EXPECT_TRUE(WaitFor([&] { return !rig.link->IsEngineRunning(); }));

    // Back again: the link starts again and polling follows the radio.
    sim.Set("connected", 1);
    p.Tick();
    EXPECT_EQ(rig.state.m_bOffLine, 0);
    EXPECT_TRUE(rig.link->IsEngineRunning());
    ASSERT_TRUE(sim.TurnKnob({0x00, 0x00, 0x05, 0x07, 0x00}, 7050000));
    EXPECT_TRUE(p.PanelShows([&] { return rig.state.GetFrequency() == 7050000; }));

    rig.Ui([&] { rig.lifecycle->Shutdown(); });
    EXPECT_FALSE(rig.link->IsEngineRunning());
    EXPECT_FALSE(rig.link->HasLink());
    EXPECT_EQ(sim.Get("started"), 0);
    EXPECT_FALSE(p.api.IsLoaded());
}

TEST(DriverLinkApi, TheDummyDriverSkipsTheSpeedTest)
{
    // Written by an older configuration: ".dll" loads the ".so".
    DriverPanel p("QelDummy.dll - Dummy driver");
    SimHooks& sim = p.AddSim("QelDummy.so", "QelDummy.so");
    ASSERT_TRUE(p.StartUp());
    EXPECT_EQ(p.rig.state.m_bDummyDriver, 1);
    EXPECT_EQ(p.rig.state.m_Delay, 100);
    EXPECT_EQ(p.rig.log.Count(SpeedTest(p.rig)), 0);
    EXPECT_TRUE(p.PanelShows([&] { return p.rig.state.GetFrequency() == 14250000; }));
    EXPECT_EQ(sim.Get("started"), 1);
}

TEST(DriverLinkApi, FramesTheLibraryCannotGiveAreBadBuffers)
{
    DriverPanel p(kSimSetting);
    PanelRig& rig = p.rig;
    p.AddSim();
    rig.ini.WriteInt("Setup", "Latency", 250);
    ASSERT_TRUE(p.StartUp());
    ASSERT_TRUE(p.PanelShows([&] { return rig.state.GetFrequency() == 14250000; }));

    const struct {
        long count;
        long cookie;
    } cases[] = {{0, 1}, {257, 1}, {-1, 1}, {6, 999999}};
    for (const auto& c : cases) {
        bool error = false;
        rig.Ui([&] {
            rig.state.m_bRxError = 0;
            p.driver->OnDriverBuffer(c.count, c.cookie);
            error = rig.state.m_bRxError == 1 && rig.state.m_strStatusLine == "Error";
        });
        EXPECT_TRUE(error) << c.count << " bytes, cookie " << c.cookie;
    }
    // The next frame the library delivers clears the error.
    rig.Ui([&] { rig.link->SendCommand(0x03, 0, nullptr, false); });
    EXPECT_TRUE(p.PanelShows([&] { return rig.state.m_bRxError == 0; }));
}

TEST(DriverLinkApi, ALibraryAsksForHelpTopics)
{
    DriverPanel p(kSimSetting);
    std::vector<unsigned> topics;
    p.driver->SetHelpHandler([&](unsigned id) { topics.push_back(id); });
    // As a library asks: through its host record, from a thread of its own.
    const DrvHost* host = p.driver->SetupHost();
    std::thread library([host] {
        for (long id : {304L, -1L, 12L})
            host->post(host->host, WM_DRIVER_HELP, id, 0);
    });
    library.join();
    ASSERT_TRUE(p.PanelShows([&] { return !topics.empty() && topics.back() == 12; }));
    EXPECT_EQ(topics, (std::vector<unsigned>{304, 12}));
}

TEST(DriverLinkApi, ALibraryThatCannotRunAsksToSetItUp)
{
    enum Library { Broken, Missing, NoRadio };
    const struct {
        Library library;
        std::string setting;
    } cases[] = {
        {Broken, "BrokenDriver.so - Lacks entry points"},
        {Missing, "Missing.so - Not installed"},
        {NoRadio, kSimSetting},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        DriverPanel p(c.setting);
        if (c.library == Broken)
            p.AddLibrary("BrokenDriver.so", "BrokenDriver.so");
        if (c.library == NoRadio)
            p.AddSim().Set("status", 0);
        p.rig.prompter.answers = {IDNO};
        bool goesOn = true;
        p.rig.Ui([&] { goesOn = p.rig.lifecycle->InitialSettings(); });
        EXPECT_FALSE(goesOn);
        ASSERT_EQ(p.rig.prompter.shown.size(), 2u);
        // A refused library says why before the question.
        const std::string& asked = p.rig.prompter.shown[0].text;
        if (c.library == NoRadio) {
            EXPECT_EQ(asked, kDriverError);
        } else {
            EXPECT_NE(asked, kDriverError);
            EXPECT_TRUE(asked.ends_with(std::string("\n\n") + kDriverError)) << asked;
        }
        EXPECT_EQ(p.rig.prompter.shown[1].text, "Configuration not valid.");
        EXPECT_EQ(p.rig.state.m_bDriverLink, 0);
        EXPECT_FALSE(p.api.IsLoaded());
        if (p.sim) {
            EXPECT_EQ(p.sim->Get("started"), 0);   // stopped before it was unloaded
        }
    }
}

TEST(DriverLinkApi, SetNowLetsTheConfigurationNameAWorkingLibrary)
{
    DriverPanel p("BrokenDriver.so - Lacks entry points");
    PanelRig& rig = p.rig;
    p.AddLibrary("BrokenDriver.so", "BrokenDriver.so");
    SimHooks& sim = p.AddSim();
    rig.ini.WriteInt("Setup", "Latency", 250);
    rig.prompter.answers = {IDYES};
    rig.host.onSetup = [&] { rig.ini.WriteString("Setup", "Driver", kSimSetting); };
    ASSERT_TRUE(p.StartUp());
    EXPECT_EQ(rig.log.Count("Setup"), 1);
    EXPECT_EQ(rig.state.m_bDriverLink, 1);
    EXPECT_EQ(sim.Get("started"), 1);
    EXPECT_TRUE(p.PanelShows([&] { return rig.state.GetFrequency() == 14250000; }));
}

} // namespace
} // namespace talvoro::test
