/*
 * Checks the panel's life from settings load to shutdown by driving a PanelRig: a test writes keys
 * into its ini, queues prompter answers and driver or audio results, then runs a lifecycle method
 * inside rig.Ui. The outcome is read back from the panel state, the link, the shown messages and
 * the rig's call log, where the position of an entry proves the order of steps. Tests that compare
 * several cases with very different end states build a new rig per case. A second fixture runs the
 * serial link against a simulated radio on a pseudo-terminal, once per back-end. Timer tests
 * replace the clock, so a minute passes only when the test changes it.
 */
#include "PanelTestSupport.h"

#include "core/Operations.h"
#include "core/VersionInfo.h"
#include "link/Serial.h"
#include "link/SerialPort.h"
#include "tools/SimPtyServer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>

namespace talvoro::test {
namespace {

// Gives each test a rig of its own. Operations() is reached through a free function and not
// through the rig, so a new rig alone does not renew it.
class LifecycleTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so the reset takes place after the rig's
    // construction.
    LifecycleTest() { Operations().Reset(); }

    // Runs the load inside rig.Ui and hands its result out by reference, so Ui has to have run the
    // lambda before it returns. The -9 stays visible if the lambda did not run.
    int Load(int argument = 0)
    {
        int result = -9;
        rig.Ui([&] { result = rig.lifecycle->LoadSettings(argument); });
        return result;
    }
    bool EngineRuns() { return rig.link->IsEngineRunning(); }
    // The calls were made in this order (others may come between).
    void ExpectInOrder(const std::vector<std::string>& calls)
    {
        // Starting at -1 makes the first search begin at log index 0.
        int last = -1;
        for (const std::string& call : calls) {
            // The search starts just after the previous hit, so a name listed twice, such as "Wait
            // 130", must appear twice in the log. A name that is missing leaves `last` unchanged,
            // and the names after it are still looked for from the same place.
            const int at = rig.log.IndexOf(call, last + 1);
            EXPECT_GE(at, 0) << call << " is missing or out of order";
            if (at >= 0)
                last = at;
        }
    }
    PanelRig rig;
};

// Runs one load per driver start status and compares the whole outcome: the result code, link,
// off-line mark, records mark and question.
TEST_F(LifecycleTest, DriverStartStatuses)
{
    struct Case {
        int status;
        // 0 stands for "no question expected": nothing is queued and the count of shown messages
        // must be 0.
        int answer;   // to "Error in external driver..."
        int result;
        bool link;
        bool offLine;
        bool records;
    };
    // In these rows 4 and 14 start the link off line, 11, 14 and -11 set the records mark, and a
    // negative status fails without a question. For example, 14 gives a running link with both
    // marks, while -11 gives the records mark and no link. Status 0 is the one that asks, and the
    // answer picks between two results.
    const Case cases[] = {
        {1, 0, kLoadLinkRuns, true, false, false},
        {4, 0, kLoadLinkRuns, true, true, false},
        {11, 0, kLoadLinkRuns, true, false, true},
        {14, 0, kLoadLinkRuns, true, true, true},
        {-1, 0, kLoadDriverFailed, false, false, false},
        {-11, 0, kLoadDriverFailed, false, false, true},
        {0, IDYES, kLoadFixNow, false, false, false},
        {0, IDNO, kLoadRefused, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // A rig per case keeps marks set by one status, such as records after 11, from being taken
        // for the result of the next.
        PanelRig r;
        r.WriteDriverConfig();
        r.driver.initStatus = c.status;
        if (c.answer)
            r.prompter.answers.push_back(c.answer);
        int result = -9;
        r.Ui([&] { result = r.lifecycle->LoadSettings(0); });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(r.state.m_bDriverLink != 0, c.link);
        EXPECT_EQ(r.state.m_bOffLine != 0, c.offLine);
        // The frequency field doubles as the off-line display, so its text must agree with
        // m_bOffLine in both directions.
        EXPECT_EQ(r.state.m_editFrequency.text == kOffLineText, c.offLine);
        EXPECT_EQ(r.state.m_bDriverRecords != 0, c.records);
        EXPECT_EQ(r.link->IsEngineRunning(), c.link);
        EXPECT_EQ(r.prompter.shown.size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_EQ(r.prompter.shown[0].text, "Error in external driver.\n\nSet now ?");
        }
    }
}

TEST_F(LifecycleTest, ConfigurationChecksAndPortFailures)
{
    // No port and no driver: not valid whatever the address and model.
    rig.WriteDriverConfig();
    // Empties the driver name written just before, which leaves the configuration with neither a
    // port nor a driver.
    rig.ini.WriteString("Setup", "Driver", "");
    rig.prompter.answers = {IDNO};
    EXPECT_EQ(Load(), kLoadRefused);
    ASSERT_EQ(rig.prompter.shown.size(), 1u);
    EXPECT_EQ(rig.prompter.shown[0].text, "Configuration not valid.\n\nSet now ?");
    EXPECT_EQ(rig.prompter.shown[0].flags, MB_YESNO | MB_ICONQUESTION);

    rig.prompter.answers = {IDYES};
    EXPECT_EQ(Load(), kLoadSetupShown);
    EXPECT_EQ(rig.state.m_bConfigChanged, 1);
    EXPECT_EQ(rig.log.Count("Setup"), 1);
    // The single queued Yes belonged to the load before. With argument 1 the same invalid
    // configuration leads to the setup too, and the log count goes from 1 to 2.
    EXPECT_EQ(Load(1), kLoadSetupShown);
    EXPECT_EQ(rig.log.Count("Setup"), 2);

    // A COM port that does not open.
    rig.WriteSerialConfig(9, rig.folder + "/no-such-tty", 0);
    // Drops the earlier questions so that shown[0] below is the one about the port.
    rig.prompter.shown.clear();
    // Each load takes one answer from the front: the first gets Yes and returns kLoadFixNow, the
    // second gets No and returns kLoadRefused.
    rig.prompter.answers = {IDYES, IDNO};
    EXPECT_EQ(Load(), kLoadFixNow);
    EXPECT_EQ(Load(), kLoadRefused);
    ASSERT_EQ(rig.prompter.shown.size(), 2u);
    EXPECT_EQ(rig.prompter.shown[0].text, "Serial port COM:9 not working.\n\nSet now ?");
    EXPECT_FALSE(rig.link->HasLink());
}

// Covers settings that are not taken over as written: limits, fallbacks, special words and values
// that depend on the model.
TEST_F(LifecycleTest, DerivedSettings)
{
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        // A pointer to member lets one loop check a different int field of the state in each row.
        int CPanelState::*member;
        int expected;
    };
    // DelayMemory 0 and 20000 both fall back to 500 while 800 is kept, and a divisor of 0 becomes
    // 1. The word AUTO gives the marker 127 only in capitals: "auto" is read as 0, a real offset
    // of no hours.
    const Case cases[] = {
        {"Setup", "DelayMemory", "0", &CPanelState::m_DelayMemory, 500},
        {"Setup", "DelayMemory", "20000", &CPanelState::m_DelayMemory, 500},
        {"Setup", "DelayMemory", "800", &CPanelState::m_DelayMemory, 800},
        {"S-Meter", "Divisore", "0", &CPanelState::m_nSMeterDivisor, 1},
        {"Setup", "UTCOffset", "AUTO", &CPanelState::m_nUtcOffset, 127},
        {"Setup", "UTCOffset", "auto", &CPanelState::m_nUtcOffset, 0},
        {"Setup", "UTCOffset", "-1", &CPanelState::m_nUtcOffset, -1},
        {"Setup", "DelayCommand", "0", &CPanelState::m_Delay, 100},
        {"S-Meter", "Refresh", "450", &CPanelState::m_nPollPeriod, 450},
    };
    rig.WriteDriverConfig();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        // The rows share one ini, so a key keeps the value of its last row while later rows are
        // loaded. A row therefore has to be valid together with those before it.
        rig.ini.WriteString(c.section, c.key, c.value);
        ASSERT_EQ(Load(), kLoadLinkRuns);
        EXPECT_EQ(rig.state.*c.member, c.expected);
    }
    // "VersioneG" 2: decided by the model and written back.
    for (auto [model, extensions] : {std::pair{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}) {
        rig.ini.WriteInt("Setup", "RTX", model);
        // Has to be written again on each pass, because the load before replaced the 2 with the 0
        // or 1 it had decided.
        rig.ini.WriteInt("Setup", "VersioneG", 2);
        ASSERT_EQ(Load(), kLoadLinkRuns);
        EXPECT_EQ(rig.state.m_bExtensions, extensions) << model;
        // The default -1 tells a key that was not written back from a stored 0.
        EXPECT_EQ(rig.ini.GetInt("Setup", "VersioneG", -1), extensions);
    }
    // The loop ended with model 4 loaded, so these seven modes are that model's. Model 3, loaded
    // next, must replace the list with its own five and not add to it.
    EXPECT_EQ(rig.state.m_arrModelModes.size(), 7u);
    rig.ini.WriteInt("Setup", "RTX", 3);
    ASSERT_EQ(Load(), kLoadLinkRuns);
    EXPECT_EQ(rig.state.m_arrModelModes, (std::vector<std::string>{"LSB", "USB", "AM", "CW", "RTTY"}));
}

// Models 0 to 3 add their name to the title. 4 and the values outside the range, -1 and 9, leave
// the title as it is.
TEST_F(LifecycleTest, TheCaptionNamesEveryModelButOther)
{
    const std::pair<int, const char*> cases[] = {{0, "T  -  RTX: IC706"}, {1, "T  -  RTX: IC706MKII"},
                                                 {2, "T  -  RTX: IC706MKII/G"}, {3, "T  -  RTX: IC718"},
                                                 {4, "T"}, {-1, "T"}, {9, "T"}};
    for (const auto& [model, caption] : cases) {
        rig.state.m_nModel = model;
        EXPECT_EQ(rig.lifecycle->BuildCaption("T", false), caption) << model;
    }
}

// Fills the state with marker values, loads a nearly empty configuration and expects a default in
// each listed field.
TEST_F(LifecycleTest, MissingKeysTakeTheirDefaults)
{
    // Only what the configuration check needs: every other key is missing.
    rig.ini.WriteInt("Setup", "Porta", 0);
    rig.ini.WriteString("Setup", "Driver", "SimDrv.so - Simulated radio");
    rig.ini.WriteInt("Setup", "Indirizzo", 0x58);
    rig.ini.WriteInt("Setup", "RTX", 2);
    rig.prompter.answers = {IDNO};   // the recorder's default 2 asks about the audio parameters

    struct IntKey {
        const char* key;
        int CPanelState::*member;
        int expected;
    };
    // The key text is used only to label a failure and is not looked up, so a prefix such as
    // "S-Meter/" merely tells the reader which section is meant.
    const IntKey ints[] = {
        {"AudioRec", &CPanelState::m_bShowRecorder, 1},
        {"PTT", &CPanelState::m_bShowPtt, 1},
        {"CustomKey", &CPanelState::m_bShowCustomKeys, 1},
        {"Baud", &CPanelState::m_nBaud, 1200},
        {"Bit", &CPanelState::m_nDataBits, 8},
        {"Stop", &CPanelState::m_nStopBits, 1},
        {"RTS", &CPanelState::m_nRts, 1},
        {"DTR", &CPanelState::m_nDtr, 1},
        {"PortaModo", &CPanelState::m_nPortMode, 0},
        {"PTTPorta", &CPanelState::m_nPttPort, 0},
        {"PTTPin", &CPanelState::m_nPttPin, 0},
        {"PTTFront", &CPanelState::m_bPttFront, 1},
        {"PTTKey", &CPanelState::m_nPttKey, 0},
        {"TxRx/TuneSec", &CPanelState::m_nTuneSec, 5},
        {"UTCOffset", &CPanelState::m_nUtcOffset, 127},
        {"DelayCommand", &CPanelState::m_Delay, 100},
        {"DelayMemory", &CPanelState::m_DelayMemory, 500},
        {"S-Meter/Inferiore", &CPanelState::m_nSMeterFloor, 38},
        {"S-Meter/Divisore", &CPanelState::m_nSMeterDivisor, 10},
        {"S-Meter/Refresh", &CPanelState::m_nPollPeriod, 300},
        {"Timeout", &CPanelState::m_nTimeout, 200},
        {"ToolTips", &CPanelState::m_bToolTips, 1},
        {"AudioRecorder/Abilitato", &CPanelState::m_nAudioRecorder, 2},
        {"AudioRecorder/Front", &CPanelState::m_bRecorderFront, 0},
    };
    struct TextKey {
        const char* key;
        std::string CPanelState::*member;
        const char* expected;
    };
    const TextKey texts[] = {
        {"PTTCopyON", &CPanelState::m_strPttCopyOn, "@[on]@"},
        {"PTTCopyOFF", &CPanelState::m_strPttCopyOff, "@[off]@"},
        {"Log", &CPanelState::m_strLogPath, ""},
        {"Nominativo", &CPanelState::m_strCallSign, "Quenbel"},
    };
    // Whatever the state held before, the load replaces it.
    CPanelState& s = rig.state;
    // None of the expected numbers is -7, so a field that the load skips fails the comparison.
    // Without this a default of 0 could pass merely because the field already held 0.
    for (const IntKey& k : ints)
        s.*k.member = -7;
    for (const TextKey& k : texts)
        s.*k.member = "stale";
    // 'Z' differs from the expected 'N' for the same reason as the -7 above.
    s.m_cParity = 'Z';
    s.m_clrBackground = s.m_clrText = s.m_clrCheckOn = {-7, -7, -7};

    ASSERT_EQ(Load(), kLoadLinkRuns);
    for (const IntKey& k : ints)
        EXPECT_EQ(s.*k.member, k.expected) << k.key;
    for (const TextKey& k : texts)
        EXPECT_EQ(s.*k.member, k.expected) << k.key;
    EXPECT_EQ(s.m_cParity, 'N');
    EXPECT_EQ(s.m_clrBackground, (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(s.m_clrText, (std::array<int, 3>{90, 230, 90}));
    EXPECT_EQ(s.m_clrCheckOn, (std::array<int, 3>{255, 0, 0}));
    // Exactly one question may appear, the recorder's, which means that the missing keys
    // themselves are not reported to the user.
    ASSERT_EQ(rig.prompter.shown.size(), 1u);
    EXPECT_EQ(rig.prompter.shown[0].text, "Change the audio parameters ?");
    // Follows from the default log path, which is empty.
    EXPECT_FALSE(rig.link->m_bLogging);
}

TEST_F(LifecycleTest, AnUncreatableLogLeavesLoggingOffSilently)
{
    rig.WriteDriverConfig();
    rig.ini.WriteString("Setup", "Log", rig.folder + "/traffic.log");
    ASSERT_EQ(Load(), kLoadLinkRuns);
    EXPECT_TRUE(rig.link->m_bLogging);

    // Logging is on from the first load, so this also shows that a log which cannot be created
    // ends the earlier logging and does not leave the old file in use.
    rig.ini.WriteString("Setup", "Log", rig.folder + "/no-such-folder/traffic.log");
    ASSERT_EQ(Load(), kLoadLinkRuns);
    EXPECT_FALSE(rig.link->m_bLogging);
    EXPECT_TRUE(rig.prompter.shown.empty());
    EXPECT_TRUE(rig.link->IsEngineRunning());
}

TEST_F(LifecycleTest, ARelativeTrafficLogLivesInTheProgramFolderAndIsNotInherited)
{
    rig.WriteDriverConfig();
    // The relative name in "Log" is resolved against this folder, not against the current one.
    rig.state.m_strDataFolder = rig.folder + "/";
    rig.ini.WriteString("Setup", "Log", "traffic.log");
    // Started from another folder, as a desktop launcher or a shell may do.
    const std::string elsewhere = rig.folder + "/elsewhere";
    ASSERT_TRUE(std::filesystem::create_directory(elsewhere));
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(elsewhere);
    const int result = Load();
    // The current folder belongs to the whole process. It is put back before the first assertion
    // on the result, because a failing ASSERT returns at once and would leave later tests in the
    // wrong folder.
    std::filesystem::current_path(before);
    ASSERT_EQ(result, kLoadLinkRuns);
    ASSERT_TRUE(rig.link->m_bLogging);
    EXPECT_FALSE(std::filesystem::exists(elsewhere + "/traffic.log"));
    const std::string log = rig.folder + "/traffic.log";
    EXPECT_NE(rig.ReadFile(log).find("Version : "), std::string::npos);

    // The open log is close-on-exec: a started program (a restarted instance) does not get it.
    int logFlags = -1;
    // On Linux each entry here is a symbolic link named after an open descriptor and pointing to
    // its file. Finding the entry whose target is the log gives the descriptor number without
    // asking the link for it.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const auto target = std::filesystem::read_symlink(entry.path(), error);
        // An entry whose target cannot be read is skipped, since the error_code overload reports
        // the failure without throwing.
        if (!error && target == log)
            logFlags = ::fcntl(std::stoi(entry.path().filename().string()), F_GETFD);
    }
    // -1 is left over when no entry matched, and as a bit mask it would pass the FD_CLOEXEC check
    // below. This assertion has to come first.
    ASSERT_NE(logFlags, -1) << "the traffic log is not open";
    EXPECT_TRUE(logFlags & FD_CLOEXEC);
}

// An audio failure does not stop the load: the link runs in both halves, and only the recorder
// setting differs.
TEST_F(LifecycleTest, AudioStep)
{
    rig.WriteDriverConfig();
    rig.ini.WriteInt("AudioRecorder", "Abilitato", 1);
    // Result 1 gives a plain message and no question. The recorder is switched off in the state
    // and in the ini, so the next load does not try it again.
    rig.audio.initResults = {1};
    ASSERT_EQ(Load(), kLoadLinkRuns);
    EXPECT_EQ(rig.state.m_nAudioRecorder, 0);
    EXPECT_EQ(rig.ini.GetInt("AudioRecorder", "Abilitato", -1), 0);
    ASSERT_EQ(rig.prompter.shown.size(), 1u);
    EXPECT_EQ(rig.prompter.shown[0].text, "Error 1 in the initialization of the audio support.");

    // Another failure asks whether to change the parameters; Yes tries again.
    rig.ini.WriteInt("AudioRecorder", "Abilitato", 1);
    rig.profile.WriteProfileBinary("AudioRecorder", "Format", {1, 0, 1, 0});
    // One result per attempt: the first initialization returns 21, Yes runs the audio settings
    // once, and the second attempt returns 0. The recorder then stays on.
    rig.audio.initResults = {21, 0};
    rig.prompter.answers = {IDYES};
    ASSERT_EQ(Load(), kLoadLinkRuns);
    EXPECT_EQ(rig.state.m_nAudioRecorder, 1);
    EXPECT_EQ(rig.log.Count("RunAudioSet"), 1);
    EXPECT_EQ(rig.audio.format, (std::vector<std::uint8_t>{1, 0, 1, 0}));
}

// Starts with the transmitter keyed and a recording running, ends the program three times over and
// expects one complete sequence in the log.
TEST_F(LifecycleTest, ShutdownRunsOnceInOrderAndReleasesTheTransmitterFirst)
{
    rig.WriteDriverConfig();
    rig.state.m_nAudioRecorder = 1;
    ASSERT_EQ(Load(), kLoadLinkRuns);
    // The load takes this field from the configuration, so it is set again here for the shutdown
    // to find the recorder in use.
    rig.state.m_nAudioRecorder = 1;
    rig.audio.recording = true;
    rig.ptt.tx = true;   // keyed through the driver: no PTT port
    // Removes the entries of the load, so the counts below cover the shutdown alone.
    rig.log.calls.clear();
    rig.Ui([&] {
        // The first call does the work. The Shutdown and the second OnExit after it must add
        // nothing, which the counts below prove.
        rig.lifecycle->OnExit();
        rig.lifecycle->Shutdown();
        rig.lifecycle->OnExit();
    });
    // The transmitter is keyed through the driver, so "SetPtt 0" has to come before "DrvStop";
    // after that the driver could no longer release it. The link is released and unloaded only
    // near the end, after the memories and presets are saved.
    const std::vector<std::string> order = {
        "EndTune", "SetPtt 0", "Pause 500", "ShutdownDde", "DrvStop", "StopRecording", "SaveScanSettings", "SavePresets",
        "SavePcMemories", "SaveRadioMemories", "SaveSkeds", "SaveAutoCQPauses", "StopSoftScan", "KillTimer",
        "AbortWaits", "FreeRegisteredWindows", "CloseSatelliteWindows", "LeaveClipboardChain", "SaveWindowRect",
        "ReleaseEngine", "Unload", "EndDialog"};
    ExpectInOrder(order);
    // "Pause 500" belongs to two steps of a single shutdown. The other names must occur once, in
    // spite of the three calls.
    for (const std::string& call : order)
        EXPECT_EQ(rig.log.Count(call), call == "Pause 500" ? 2 : 1) << call;
    EXPECT_FALSE(rig.link->IsEngineRunning());
    EXPECT_EQ(rig.state.m_bExiting, 1);
    EXPECT_FALSE(rig.state.m_bExitEnabled);
    const auto casts = rig.integration.Broadcasts();
    EXPECT_EQ(std::count(casts.begin(), casts.end(), std::pair{12, 0}), 1);
    // The default "none" would show that the group had not been stored at all.
    EXPECT_EQ(rig.ini.GetString("Memorie", "Gruppo", "none"), "_base");
}

TEST_F(LifecycleTest, EarlyEndsTearTheLinkDown)
{
    // Refused at start: the message, then nothing left running.
    rig.WriteDriverConfig();
    rig.ini.WriteString("Setup", "Driver", "");
    rig.prompter.answers = {IDNO};
    // Starts as true so that the false below can only come from InitialSettings.
    bool goesOn = true;
    rig.Ui([&] { goesOn = rig.lifecycle->InitialSettings(); });
    EXPECT_FALSE(goesOn);
    // The first message is the question answered with No, the second the notice that ends the
    // start.
    ASSERT_EQ(rig.prompter.shown.size(), 2u);
    EXPECT_EQ(rig.prompter.shown[1].text, "Configuration not valid.");

    // No answer at start and Exit chosen: engine stopped, driver stopped.
    PanelRig r;
    r.WriteDriverConfig();
    r.Ui([&] { goesOn = r.lifecycle->InitialSettings(); });
    ASSERT_TRUE(goesOn);
    EXPECT_EQ(r.state.m_bPollingEnabled, 0);
    // The connection is lost after the link has started and before the speed test, so the test
    // gets no answer and the host is asked what to do.
    r.driver.connected = false;
    r.host.noPortAnswer = kNoPortExit;
    r.Ui([&] { goesOn = r.lifecycle->StartupSpeedTest(); });
    EXPECT_FALSE(goesOn);
    // One entry means the host was asked once, and the 0 is the port it was given.
    EXPECT_EQ(r.host.noPortPorts, (std::vector<int>{0}));
    EXPECT_FALSE(r.link->IsEngineRunning());
    EXPECT_EQ(r.log.Count("DrvStop"), 1);
    EXPECT_EQ(r.state.m_bLatencyTest, 0);
}

// Runs the start-up steps in their order and checks that polling begins only after the radio's
// state has been read.
TEST_F(LifecycleTest, StartUpMeasuresReadsTheRadioThenPollsAndStartsTheServices)
{
    rig.WriteDriverConfig();
    // An unusual delay makes the two waits of the state read easy to find in the log as "Wait
    // 120".
    rig.ini.WriteInt("Setup", "DelayMemory", 120);
    std::vector<int> polling;   // the polling switch at each position of the state read
    bool goesOn = false;
    rig.Ui([&] {
        // Each step runs only if the one before it allowed the start to go on.
        goesOn = rig.lifecycle->InitialSettings();
        rig.state.m_bInitialising = 0;   // as the window does before the speed test
        goesOn = goesOn && rig.lifecycle->StartupSpeedTest();
        // Set after the speed test, so that only the progress steps of the state read are
        // recorded.
        rig.host.onProgress = [&] { polling.push_back(rig.state.m_bPollingEnabled); };
        if (goesOn)
            rig.lifecycle->StartupReadState();
    });
    ASSERT_TRUE(goesOn);
    EXPECT_EQ(rig.log.Count("NoPort"), 0);
    // The radio's state is read between the two waits; the reverse button is its last step.
    ExpectInOrder({"SelectLink", "DrvInit", "OpenProgress " + rig.language.LoadTranslatedString(1358) + " 6",
                   "CloseProgress", "OpenProgress " + rig.language.LoadTranslatedString(1396) + " 4", "Progress 1",
                   "Wait 120", "UpdateReverseButton", "Wait 120", "Progress 2", "Progress 3", "StartDde",
                   "Progress 4", "LaunchStartupPrograms", "CloseProgress"});
    // One value for each of the steps "Progress 1" to "Progress 4": polling is off at 1 and 2 and
    // on at 3 and 4. Polling switched on earlier would mix its own traffic into the state read.
    EXPECT_EQ(polling, (std::vector<int>{0, 0, 1, 1}));
}

TEST_F(LifecycleTest, StartingOffLineClearsTheSpeedTestMark)
{
    rig.WriteDriverConfig();
    // Status 4 starts the link off line. The speed test then has nothing to measure: it lets the
    // start go on, clears its mark and sends nothing to the driver.
    rig.driver.initStatus = 4;
    bool goesOn = false;
    rig.Ui([&] { goesOn = rig.lifecycle->InitialSettings() && rig.lifecycle->StartupSpeedTest(); });
    EXPECT_TRUE(goesOn);
    EXPECT_EQ(rig.state.m_bLatencyTest, 0);
    EXPECT_TRUE(rig.driver.Sent().empty());
}

// A changed configuration restarts the program, while an unchanged one is loaded again in the
// running instance.
TEST_F(LifecycleTest, ConfigurationRunRestartsOrReloads)
{
    rig.WriteDriverConfig();
    rig.ini.WriteInt("Setup", "Latency", 250);
    ASSERT_EQ(Load(), kLoadLinkRuns);
    // Plays the part of a user who confirms changes in the dialog; the mark is what leads to the
    // restart.
    rig.host.onSetup = [&] { rig.state.m_bConfigChanged = 1; };
    rig.Ui([&] { rig.lifecycle->RunSetup(); });
    EXPECT_EQ(rig.log.Count("RestartProgram"), 1);
    EXPECT_EQ(rig.log.Count("EndDialog"), 1);
    ASSERT_FALSE(rig.prompter.shown.empty());
    EXPECT_EQ(rig.prompter.shown.back().text, "To enable the new configuration, the program will be restarted");

    PanelRig r;
    r.WriteDriverConfig();
    r.ini.WriteInt("Setup", "Latency", 250);
    r.ini.WriteInt("Setup", "Beta", 3);
    r.state.m_strTitle = "Talvoro - 0.1";
    r.Ui([&] { r.lifecycle->LoadSettings(0); });
    // This rig has no onSetup hook, so the dialog returns without the changed mark and the reload
    // branch runs.
    r.Ui([&] { r.lifecycle->RunSetup(); });
    EXPECT_EQ(r.log.Count("RestartProgram"), 0);
    EXPECT_EQ(r.log.Count("EndDialog"), 0);
    EXPECT_EQ(r.log.Count("StartTimer"), 1);
    EXPECT_EQ(r.log.Count("ConfigureForModel"), 1);
    // The caption is rebuilt from the title, the model name and the "Beta" key.
    EXPECT_EQ(r.state.m_strCaption, "Talvoro - 0.1  -  RTX: IC706MKII/G BETA 3");
    // The stored Latency of 250 becomes the command delay, and the S-meter refresh is written back
    // as 500.
    EXPECT_EQ(r.state.m_Delay, 250);
    EXPECT_EQ(r.ini.GetInt("S-Meter", "Refresh", -1), 500);
    EXPECT_TRUE(r.link->IsEngineRunning());
    EXPECT_EQ(r.state.m_bPollingEnabled, 1);
    EXPECT_EQ(r.state.m_bInitialising, 0);
}

TEST_F(LifecycleTest, ConfigurationRunStopsEverythingBeforeTheDialog)
{
    rig.WriteDriverConfig();
    rig.ini.WriteInt("Setup", "Latency", 250);
    // 130 and 141's 140 differ so that a "Wait" entry in the log shows which of the two delays was
    // used.
    rig.ini.WriteInt("Setup", "DelayCommand", 130);
    rig.ini.WriteInt("Setup", "DelayMemory", 140);
    rig.ini.WriteInt("Setup", "PTTPorta", 5);
    rig.ini.WriteString("Setup", "Log", rig.folder + "/traffic.log");
    ASSERT_EQ(Load(), kLoadLinkRuns);
    ASSERT_TRUE(rig.link->m_bLogging);
    // The timer and polling are put into their running state by hand, since a load alone does not
    // show that the configuration run stops them.
    rig.state.m_nTimerId = 1;
    rig.link->EnablePolling(true);
    rig.ptt.tx = true;   // keyed through the PTT port
    rig.log.calls.clear();
    // Begins with all fields as if still running, so the checks fail if the dialog hook is not
    // called.
    struct {
        bool polling, engine, link, logging;
        unsigned timer;
    } atDialog{true, true, true, true, 1};
    rig.host.onSetup = [&] {
        // The sample is taken while the dialog is open. After a cancelled run the link and polling
        // are on again, so the state at the end would not show that they had been stopped.
        atDialog = {rig.state.m_bPollingEnabled != 0, rig.link->IsEngineRunning(), rig.link->HasLink(),
                    rig.link->m_bLogging, rig.state.m_nTimerId};
    };
    rig.Ui([&] { rig.lifecycle->RunSetup(); });
    ExpectInOrder({"EndTune", "SetPtt 0", "Wait 130", "KillTimer", "Wait 130", "DrvStop", "Wait 140", "Setup"});
    // Checked apart from the list above because its position relative to those steps is not laid
    // down, only that a wait follows it.
    ExpectInOrder({"HideSatelliteWindows", "Wait 130"});
    EXPECT_EQ(rig.log.Count("SetPtt 0"), 1);
    EXPECT_FALSE(atDialog.polling);
    EXPECT_FALSE(atDialog.engine);
    EXPECT_FALSE(atDialog.link);
    EXPECT_FALSE(atDialog.logging);
    EXPECT_EQ(atDialog.timer, 0u);
    // Cancelled: the link runs again.
    EXPECT_TRUE(rig.link->IsEngineRunning());
    EXPECT_EQ(rig.state.m_bPollingEnabled, 1);
}

// Four ways out of the configuration run. In each of them the link and the engine must be down at
// the end, whether the program closes or stays open.
TEST_F(LifecycleTest, ConfigurationRunOutcomes)
{
    struct Case {
        const char* name;
        std::function<void(PanelRig&)> setup;   // what the configuration dialog does
        std::deque<int> answers;
        bool restartWorks;
        const char* message;   // the last message shown; nullptr: none
        bool restart;
        bool shutsDown;
    };
    // No to the reload's question closes without a restart, while Yes there ends in one. A driver
    // that fails to start leaves the program open and off line. If the new instance cannot be
    // started, the old one still closes.
    const Case cases[] = {
        {"refused after the dialog", [](PanelRig& r) { r.ini.WriteString("Setup", "Driver", ""); }, {IDNO}, true,
         "Configuration not valid.", false, true},
        {"the driver does not start", [](PanelRig& r) { r.driver.initStatus = -1; }, {}, true, nullptr, false,
         false},
        {"a restart that fails still closes", [](PanelRig& r) { r.state.m_bConfigChanged = 1; }, {}, false,
         "To enable the new configuration, the program will be restarted", true, true},
        {"fixed inside the reload", [](PanelRig& r) { r.ini.WriteString("Setup", "Driver", ""); }, {IDYES}, true,
         "To enable the new configuration, the program will be restarted", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanelRig r;
        r.WriteDriverConfig();
        r.ini.WriteInt("Setup", "Latency", 250);
        r.Ui([&] { r.lifecycle->LoadSettings(0); });
        // Installed after the first load, so that load sees a valid configuration and the change
        // takes effect only in the reload.
        r.host.onSetup = [&] { c.setup(r); };
        r.host.restartWorks = c.restartWorks;
        r.prompter.answers = c.answers;
        r.Ui([&] { r.lifecycle->RunSetup(); });
        if (c.message) {
            ASSERT_FALSE(r.prompter.shown.empty());
            EXPECT_EQ(r.prompter.shown.back().text, c.message);
        }
        EXPECT_EQ(r.log.Count("RestartProgram"), c.restart ? 1 : 0);
        EXPECT_EQ(r.log.Count("EndDialog"), c.shutsDown ? 1 : 0);
        EXPECT_EQ(r.state.m_bExiting, c.shutsDown ? 1 : 0);
        EXPECT_FALSE(r.link->HasLink());
        EXPECT_FALSE(r.link->IsEngineRunning());
        // Holds only for the row with the driver that does not start: the timer and polling resume
        // although no link is open.
        if (!c.shutsDown) {
            // Still running, with the link closed and nothing measured.
            EXPECT_TRUE(r.prompter.shown.empty());
            EXPECT_EQ(r.log.Count("StartTimer"), 1);
            EXPECT_EQ(r.state.m_bOffLine, 1);
            EXPECT_EQ(r.log.Count("NoPort"), 0);
            EXPECT_EQ(r.state.m_bPollingEnabled, 1);
        }
    }
}

// A closing signal during the configuration run: nothing opens or starts
// again (no dialog, link, timer, message or new instance); the ending's close
// of the main window shuts the program down.
TEST_F(LifecycleTest, AConfigurationRunEndingForASignalStartsNothingAgain)
{
    // The rows differ in when the signal arrives, before or during the dialog, and in whether the
    // dialog was confirmed.
    struct Case {
        const char* name;
        bool beforeTheDialog;
        bool confirmed;
    };
    for (const Case c : {Case{"cancelled", false, false}, Case{"confirmed", false, true},
                         Case{"before the dialog", true, false}}) {
        SCOPED_TRACE(c.name);
        PanelRig r;
        r.WriteDriverConfig();
        r.ini.WriteInt("Setup", "Latency", 250);
        r.Ui([&] { r.lifecycle->LoadSettings(0); });
        r.host.ending = c.beforeTheDialog;
        // The ending is set inside the dialog, so the code after it has to look at the mark again;
        // a check made only before opening it would miss this.
        r.host.onSetup = [&] {
            r.host.ending = true;
            // In the confirmed row this mark would normally cause a restart. The ending must take
            // precedence over it.
            r.state.m_bConfigChanged = c.confirmed ? 1 : 0;
        };
        // Removes the entries of the first load, so that the zero counts below speak for the
        // configuration run alone.
        r.log.calls.clear();
        r.Ui([&] { r.lifecycle->RunSetup(); });
        EXPECT_EQ(r.log.Count("Setup"), c.beforeTheDialog ? 0 : 1);
        EXPECT_FALSE(r.link->HasLink());
        EXPECT_FALSE(r.link->IsEngineRunning());
        EXPECT_EQ(r.log.Count("StartTimer"), 0);
        EXPECT_EQ(r.log.Count("RestartProgram"), 0);
        EXPECT_EQ(r.log.Count("EndDialog"), 0);
        EXPECT_TRUE(r.prompter.shown.empty());
    }
}

// The serial link on the simulated radio behind a pseudo-terminal, for each
// back-end ("PortaModo" 0 and 1).
class SerialLinkTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        std::string error;
        // A failed ASSERT in SetUp makes googletest skip the test body, so no test runs without
        // the simulated radio.
        ASSERT_TRUE(sim.Start(&error)) << error;
        rig.WriteSerialConfig(7, sim.SlavePath(), GetParam());
        // These repeat the configuration in the state because one of the tests calls OpenPort
        // without a load, which would otherwise fill them.
        rig.state.m_nPort = 7;
        rig.state.m_nBaud = 19200;
        rig.state.m_nPortMode = GetParam();
    }
    // The port object of the back-end in use; null when none is open.
    const void* Port() const
    {
        // The two back-ends have unrelated types, so a void pointer gives one type for comparing
        // identity and null.
        return GetParam() ? static_cast<const void*>(rig.link->m_pSerialPort.get())
                          : static_cast<const void*>(rig.link->m_pSerialEx.get());
    }
    // Open, with its reader thread running.
    bool PortRuns() const
    {
        // The null check comes first in both branches, so this can be called after a failed open
        // as well.
        return GetParam() ? rig.link->m_pSerialPort && rig.link->m_pSerialPort->IsOpen() &&
                                rig.link->m_pSerialPort->IsMonitoring()
                          : rig.link->m_pSerialEx && rig.link->m_pSerialEx->IsOpen() &&
                                rig.link->m_pSerialEx->IsListening();
    }
    // Declared before the rig and so destroyed after it: the rig closes its port while the
    // simulated radio is still there.
    SimPtyServer sim;
    PanelRig rig;
};

TEST_P(SerialLinkTest, ASecondOpenLeavesTheOpenPortAlone)
{
    rig.ini.WriteString("Setup", "Log", rig.folder + "/traffic.log");
    int result = -9;
    rig.Ui([&] { result = rig.lifecycle->LoadSettings(0); });
    ASSERT_EQ(result, kLoadLinkRuns);
    // The address is kept because a port that had been closed and opened again could look the same
    // in its open and running state.
    const void* open = Port();
    ASSERT_NE(open, nullptr);

    bool again = true;
    rig.Ui([&] { again = rig.link->OpenPort(); });
    EXPECT_FALSE(again);
    EXPECT_EQ(Port(), open);
    EXPECT_TRUE(PortRuns());
    // It still carries the traffic.
    rig.Ui([&] {
        // With polling off the frequency is requested by the command below and not by a poll.
        rig.link->EnablePolling(false);
        rig.state.m_bInitialising = 0;
        rig.state.m_bLatencyTest = 0;
        rig.link->SendCommand(0x03, 0, nullptr, true);
    });
    // The answer arrives some time after the command, so the state is checked repeatedly, each
    // time inside rig.Ui.
    EXPECT_TRUE(WaitFor([&] {
        std::int64_t hz = 0;
        rig.Ui([&] { hz = rig.state.GetFrequency(); });
        return hz == 14250000;
    }));

    // The log is closed before it is read, so that its contents are complete in the file.
    rig.Ui([&] { rig.link->CloseLog(); });
    const std::string log = rig.ReadFile(rig.folder + "/traffic.log");
    // rfind with position 0 can match only at the start, so this is a "begins with" test: the
    // header must be the very first text of the log.
    EXPECT_EQ(log.rfind("Version : " + GetProgramVersionString() + "\r\nCOM Port : COM7,19200,", 0), 0u)
        << log.substr(0, 200);
}

// Leaves the process exactly one free file descriptor while it lives.
class OneFreeDescriptor {
public:
    // Lowers the limit to just above the highest descriptor in use, fills the free numbers below
    // it and gives one back. With 40 as the highest, the limit becomes 42, so numbers up to 41 can
    // be used. Gaps lower down are filled too, which is why counting the open ones would not be
    // enough.
    OneFreeDescriptor()
    {
        getrlimit(RLIMIT_NOFILE, &m_saved);
        int highest = 0;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
            highest = std::max(highest, std::stoi(entry.path().filename().string()));
        rlimit low = m_saved;
        // Only the soft limit changes. The hard limit stays, so the destructor can raise the soft
        // one again without special rights.
        low.rlim_cur = static_cast<rlim_t>(highest) + 2;
        setrlimit(RLIMIT_NOFILE, &low);
        // Stops when open fails, which happens once the numbers below the limit are used up.
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            m_held.push_back(fd);
        if (!m_held.empty()) {
            ::close(m_held.back());
            // Taken off the list as well, or the destructor would close a number that may belong
            // to another file by then.
            m_held.pop_back();
        }
    }
    ~OneFreeDescriptor()
    {
        for (int fd : m_held)
            ::close(fd);
        setrlimit(RLIMIT_NOFILE, &m_saved);
    }
    // How many descriptors can be had now.
    static int Free()
    {
        // Counts by opening until it fails and then closes what it took, so the number of free
        // descriptors is the same afterwards.
        std::vector<int> taken;
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            taken.push_back(fd);
        for (int fd : taken)
            ::close(fd);
        return static_cast<int>(taken.size());
    }

private:
    rlimit m_saved{};
    std::vector<int> m_held;
};

TEST_P(SerialLinkTest, AReaderThatCannotStartClosesThePort)
{
    // Opened and closed once first, so that no check of the sanitizers needs
    // a descriptor of its own on this path later.
    bool opened = false;
    rig.Ui([&] { opened = rig.link->OpenPort(); });
    ASSERT_TRUE(opened);
    rig.Ui([&] { rig.link->ClosePorts(); });
    {
        // The device opens; the reader's wake-up descriptor cannot be made.
        OneFreeDescriptor guard;
        // Confirms the precondition: with none free the device itself would not open, and with two
        // the reader could start.
        ASSERT_EQ(OneFreeDescriptor::Free(), 1);
        rig.Ui([&] { opened = rig.link->OpenPort(); });
    }
    EXPECT_FALSE(opened);
    // The port object must be gone and not merely closed, and the block above has already restored
    // the limit when this is checked.
    EXPECT_EQ(Port(), nullptr);
    EXPECT_FALSE(rig.link->HasLink());

    // A further open on the same device shows that the failed one left nothing behind that stands
    // in its way.
    rig.Ui([&] { opened = rig.link->OpenPort(); });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(PortRuns());
}

// The parameter is the "PortaModo" value, and the names make the two runs easy to tell apart in
// the test output.
INSTANTIATE_TEST_SUITE_P(BothBackEnds, SerialLinkTest, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "SerialEx" : "SerialPort"; });

// Local and Utc ignore the time they are given and return the fields, so a test moves the clock by
// assigning them between ticks. The two are independent, which lets a test see which one was used.
class FixedClock : public WallClock {
public:
    std::time_t Now() const override { return 0; }
    std::tm Local(std::time_t) const override { return local; }
    std::tm Utc(std::time_t) const override { return utc; }
    std::tm local{};
    std::tm utc{};
};

// std::tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2. The
// remaining fields stay zero.
std::tm Time(int year, int month, int day, int hour, int minute)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    return t;
}

TEST_F(LifecycleTest, TheMinuteWorkHappensOncePerMinute)
{
    FixedClock clock;
    rig.lifecycle->SetClock(&clock);
    // Must equal the id passed to OnTimer; the tick with id 2 further down is not counted.
    rig.state.m_nTimerId = 1;
    rig.state.m_nUtcOffset = -1;
    rig.lifecycle->EndStartup();
    clock.local = Time(2024, 3, 1, 10, 0);   // minute 0: as last seen at start
    rig.Ui([&] { rig.lifecycle->OnTimer(1); });
    EXPECT_EQ(rig.ini.GetInt("CurrentSet", "Vita", 0), 0);

    clock.local = Time(2024, 3, 1, 10, 15);
    // Three ticks within 10:15 must count as one minute, so "Vita" is 1 and the schedules are
    // checked once.
    for (int tick = 0; tick < 3; ++tick)
        rig.Ui([&] { rig.lifecycle->OnTimer(1); });
    rig.Ui([&] { rig.lifecycle->OnTimer(2); });   // another timer's id
    EXPECT_EQ(rig.ini.GetInt("CurrentSet", "Vita", 0), 1);
    EXPECT_EQ(rig.host.runTime, 1);
    EXPECT_EQ(rig.state.m_strLocalClock, "Local --> 10:15  -  01/03/2024");
    EXPECT_EQ(rig.state.m_strUtcClock, "UTC --> 09:15  -  01/03/2024");
    // The schedule check gets the minute and the UTC time as year, month, day, hour and minute:
    // 10:15 local with offset -1 gives 202403010915.
    EXPECT_EQ(rig.log.Count("CheckDueSkeds 15 202403010915"), 1);

    // The offset crosses midnight; the system's UTC is used with "AUTO".
    rig.state.m_nUtcOffset = -11;
    clock.local = Time(2024, 3, 1, 10, 16);
    // 10:16 less 11 hours is 23:16 on the day before, and as 2024 is a leap year that day is 29
    // February.
    rig.Ui([&] { rig.lifecycle->OnTimer(1); });
    EXPECT_EQ(rig.state.m_strUtcClock, "UTC --> 23:16  -  29/02/2024");
    rig.state.m_nUtcOffset = 127;
    clock.local = Time(2024, 3, 1, 10, 17);
    // Set to a time that local plus 127 hours would not give, so the expected 02:17 can only come
    // from this field.
    clock.utc = Time(2024, 3, 1, 2, 17);
    rig.Ui([&] { rig.lifecycle->OnTimer(1); });
    EXPECT_EQ(rig.log.Count("CheckDueSkeds 17 202403010217"), 1);
    // Three minutes were counted: 15, 16 and 17. The tick in minute 0 was not.
    EXPECT_EQ(rig.ini.GetInt("CurrentSet", "Vita", 0), 3);

    // While an operation holds the radio (a memory transfer) the schedules
    // wait; the check runs, once, as the operation ends.
    rig.Ui([&] {
        // Held in an optional so that the operation can be ended with reset() in the middle of the
        // lambda and the log checked on both sides of that point.
        std::optional<COperations::Scope> transfer(std::in_place, Operations(), true);
        clock.local = Time(2024, 3, 1, 10, 18);
        clock.utc = Time(2024, 3, 1, 2, 18);
        rig.lifecycle->OnTimer(1);
        rig.lifecycle->OnTimer(1);
        EXPECT_EQ(rig.log.Count("CheckDueSkeds 18 202403010218"), 0);
        transfer.reset();
        EXPECT_EQ(rig.log.Count("CheckDueSkeds 18 202403010218"), 1);
    });
    // Still minute 18: the check made when the operation ended must not be repeated by the next
    // tick.
    rig.Ui([&] { rig.lifecycle->OnTimer(1); });
    EXPECT_EQ(rig.log.Count("CheckDueSkeds 18 202403010218"), 1);

    rig.ptt.tx = true;
    rig.state.m_nAudioRecorder = 1;
    // The minute has not changed, so the transmit time, the button's blinking and the audio work
    // belong to the tick and not to the minute.
    rig.Ui([&] { rig.lifecycle->OnTimer(1); });
    EXPECT_EQ(rig.log.Count("TickTxTime"), 1);
    EXPECT_EQ(rig.log.Count("BlinkTxButton"), 1);
    EXPECT_EQ(rig.log.Count("AudioTick"), 1);
}

TEST_F(LifecycleTest, NoScheduleIsCheckedBeforeTheStartUpHasEnded)
{
    FixedClock clock;
    rig.lifecycle->SetClock(&clock);
    rig.state.m_nTimerId = 1;
    rig.state.m_nUtcOffset = 0;
    // Ticks of a start-up (an operation) that spans two minutes: the clocks
    // run, nothing is checked.
    rig.Ui([&] {
        std::optional<COperations::Scope> startup(std::in_place, Operations(), true);
        // Minute 30 comes twice, so the held checks must be one for each minute and not one for
        // each tick.
        for (int minute : {30, 30, 31}) {
            clock.local = Time(2026, 7, 4, 12, minute);
            rig.lifecycle->OnTimer(1);
        }
        EXPECT_EQ(rig.state.m_strLocalClock, "Local --> 12:31  -  04/07/2026");
        EXPECT_EQ(rig.log.Count("CheckDueSkeds 30 202607041230"), 0);
        EXPECT_EQ(rig.log.Count("CheckDueSkeds 31 202607041231"), 0);
        EXPECT_EQ(rig.log.Count("StartOnAir"), 0);
        // Then each minute held back is checked once, in order, as it ends;
        // the on-air timer starts.
        rig.lifecycle->EndStartup();
        // EndStartup is called while the operation still holds the radio; the checks held back run
        // as it is released here.
        startup.reset();
    });
    EXPECT_EQ(rig.log.Count("StartOnAir"), 1);
    EXPECT_EQ(rig.log.Count("CheckDueSkeds 30 202607041230"), 1);
    EXPECT_EQ(rig.log.Count("CheckDueSkeds 31 202607041231"), 1);
    EXPECT_LT(rig.log.IndexOf("CheckDueSkeds 30 202607041230"), rig.log.IndexOf("CheckDueSkeds 31 202607041231"));
    // A new minute after the start-up is checked on its own tick, with nothing left to hold it
    // back.
    clock.local = Time(2026, 7, 4, 12, 32);
    rig.Ui([&] { rig.lifecycle->OnTimer(1); });
    EXPECT_EQ(rig.log.Count("CheckDueSkeds 32 202607041232"), 1);
}

// The timer tick watches the driver's connection: losing it shows the off-line text and stops the
// engine, and getting it back starts the link again.
TEST_F(LifecycleTest, DriverWatchGoesOffLineAndStartsTheLinkAgain)
{
    rig.WriteDriverConfig();
    ASSERT_EQ(Load(), kLoadLinkRuns);
    rig.state.m_nTimerId = 1;
    rig.driver.connected = false;
    rig.Ui([&] { rig.lifecycle->OnTimer(1); });
    EXPECT_EQ(rig.state.m_bOffLine, 1);
    EXPECT_EQ(rig.state.m_editFrequency.text, kOffLineText);
    // The engine may still be running when the tick returns, so its end is waited for.
    EXPECT_TRUE(WaitFor([&] { return !rig.link->IsEngineRunning(); }));

    rig.driver.connected = true;
    rig.Ui([&] { rig.lifecycle->OnTimer(1); });
    EXPECT_EQ(rig.state.m_bOffLine, 0);
    EXPECT_TRUE(rig.link->IsEngineRunning());
    // This test loads without the start-up steps that would clear these two marks, so it clears
    // them before sending a command.
    rig.state.m_bLatencyTest = 0;
    rig.state.m_bInitialising = 0;
    rig.Ui([&] { rig.link->SendCommand(0x03, 0, nullptr, true); });
    // Receiving the radio's frequency shows that the restarted link carries traffic in both
    // directions, which the running engine alone would not prove.
    EXPECT_TRUE(WaitFor([&] { return rig.state.GetFrequency() == 14250000; }));
}

} // namespace
} // namespace talvoro::test
