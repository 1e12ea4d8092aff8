// Radio driver libraries loaded for real with dlopen: the simulated radio
// (SimRadio.so and its dummy copy QelDummy.so), a library with only the
// mandatory entry points and one that lacks some of them.

#include "common/TempFolder.h"
#include "core/LanguageTable.h"
#include "core/VersionInfo.h"
#include "link/CivFrame.h"
#include "link/DriverApi.h"
#include "link/DriverHost.h"
#include "link/DriverLink.h"
#include "link/EngineTarget.h"
#include "link/GestCommand.h"
#include "link/LinkTestSupport.h"
#include "platform/DynamicLibrary.h"
#include "platform/ScriptedPrompter.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <thread>

namespace talvoro {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::WaitFor;

const std::string kDrivers = TALVORO_DRIVER_DIR;
const std::string kSimPath = kDrivers + "/SimRadio.so";
const std::string kDummyPath = kDrivers + "/QelDummy.so";
const std::string kMinimalPath = kDrivers + "/MinimalDriver.so";
const std::string kBrokenPath = kDrivers + "/BrokenDriver.so";
// A CI-V frame that asks the radio at address 58 for its frequency: two FE bytes, the radio's
// address, the sender's address E0, command 03 and FD as the end mark.
const Bytes kReadFreq = {0xFE, 0xFE, 0x58, 0xE0, 0x03, 0xFD};

// The test hooks of a loaded simulated-radio library (a second reference to
// the same loaded copy).
class SimHooks {
public:
    // Opening a path that is already loaded gives the same copy, so these hooks read and change
    // the very state that DriverApi drives. The reference also keeps the library in memory after
    // DriverApi lets go of it.
    explicit SimHooks(const std::string& path)
    {
        EXPECT_TRUE(m_library.Open(path));
        m_control = reinterpret_cast<int (*)(const char*, int)>(m_library.Symbol("SimDriverControl"));
        m_query = reinterpret_cast<int (*)(const char*)>(m_library.Symbol("SimDriverQuery"));
        EXPECT_TRUE(m_control && m_query);
    }
    int Set(const char* name, int value) { return m_control(name, value); }
    int Get(const char* name) { return m_query(name); }

private:
    DynamicLibrary m_library;
    int (*m_control)(const char*, int) = nullptr;
    int (*m_query)(const char*) = nullptr;
};

// Copies a built library into <folder>/<drivers>/<name>.
std::string AddDriver(const test::TempFolder& folder, const std::string& from, const std::string& drivers,
                      const std::string& name)
{
    fs::create_directories(folder.root() / drivers);
    fs::copy_file(from, folder.root() / drivers / name, fs::copy_options::overwrite_existing);
    return (folder.root() / drivers / name).string();
}

// --- Binding -------------------------------------------------------------

TEST(DriverBinding, BindsEveryEntryPointOfTheSimulatedRadio)
{
    DriverApi api;
    ASSERT_TRUE(api.LoadDriverDll(kSimPath)) << api.GetLastError();
    EXPECT_TRUE(api.GetLastError().empty());
    for (const char* name :
         {"DrvInit", "DrvStop", "DrvGetBuffRx", "DrvSendCommand", "DrvGetBuffAudio", "DrvSetup", "DrvPTT",
          "DrvIsSupportAudio", "DrvIsSupportPTT", "DrvAudioPause", "DrvOpenCom", "DrvCloseCom", "DrvSetDTR",
          "DrvSetRTS", "DrvIsConnected", "DrvAudioStop", "DrvAudioStart", "DrvSupportMainRecording",
          "DrvSupportRecording", "DrvRecording", "DrvDisableLocalRecorder"})
        EXPECT_TRUE(api.HasEntry(name)) << name;

    SimHooks hooks(kSimPath);
    api.DrvPTT(true);
    api.DrvOpenCom(5);
    // The two arguments differ in each call so that a mix-up would show: dtr reads 1 after (0, 1)
    // and rts reads 0 after (1, 0), so the second argument is the level.
    api.DrvSetDTR(0, 1);
    api.DrvSetRTS(1, 0);
    api.DrvAudioPause(true);
    EXPECT_EQ(hooks.Get("ptt"), 1);
    EXPECT_EQ(hooks.Get("auxPort"), 5);
    EXPECT_EQ(hooks.Get("dtr"), 1);
    EXPECT_EQ(hooks.Get("rts"), 0);
    EXPECT_EQ(hooks.Get("audioPause"), 1);
    api.DrvPTT(false);
    api.DrvCloseCom();
    EXPECT_EQ(hooks.Get("ptt"), 0);
    EXPECT_EQ(hooks.Get("auxPort"), 0);
    EXPECT_TRUE(api.DrvIsSupportPTT());
    EXPECT_FALSE(api.DrvIsSupportAudio());
}

TEST(DriverBinding, LibraryWithoutMandatoryEntryPointsIsRefusedWithItsReason)
{
    DriverApi api;
    EXPECT_FALSE(api.LoadDriverDll(kBrokenPath));
    EXPECT_FALSE(api.IsLoaded());
    // The reason has to name each of these missing entry points. DrvInit must not appear, so the
    // text lists what is missing and not the full mandatory set.
    for (const char* name : {"DrvSendCommand", "DrvGetBuffRx", "DrvIsConnected"})
        EXPECT_NE(api.GetLastError().find(name), std::string::npos) << api.GetLastError();
    EXPECT_EQ(api.GetLastError().find("DrvInit"), std::string::npos);
    EXPECT_FALSE(api.HasEntry("DrvSetup"));   // nothing of it stays bound
    EXPECT_EQ(api.DrvInit(nullptr), -1);

    // The link start asks whether to set the link up now.
    ScriptedPrompter prompter;
    prompter.answers = {IDNO};
    CLanguageTable language;
    language.SetPrompter(&prompter);
    EXPECT_EQ(AskDriverError(language, api.GetLastError()), IDNO);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, api.GetLastError() + "\n\nError in external driver.\n\nSet now ?");
    EXPECT_EQ(prompter.shown[0].flags, MB_YESNO | MB_ICONQUESTION);

    // A library that reports no radio gets the plain question.
    EXPECT_EQ(AskDriverError(language), IDOK);
    EXPECT_EQ(prompter.shown[1].text, "Error in external driver.\n\nSet now ?");
}

TEST(DriverBinding, MissingFileFailsWithTheLoaderReason)
{
    DriverApi api;
    const std::string path = kDrivers + "/NoSuchDriver.so";
    EXPECT_FALSE(api.LoadDriverDll(path));
    EXPECT_NE(api.GetLastError().find(path), std::string::npos);
    EXPECT_FALSE(api.LoadDriverDll(""));
    EXPECT_FALSE(api.GetLastError().empty());
}

// Every call is guarded: with no library, after an unload, and for the entry
// points a library does not export.
TEST(DriverBinding, CallsWithoutEntryPointsAreNotSupported)
{
    // Run three times, once per state of the binding. Calls with a result must give the neutral
    // one: false or null, with file and folder untouched. The void calls have nothing to compare;
    // for them the check is that they return instead of jumping through a null pointer.
    auto expectNotSupported = [](DriverApi& api, const char* when) {
        SCOPED_TRACE(when);
        std::string file = "rec.wav", folder = "/tmp";
        std::uint8_t buffer[kDriverAudioMax];
        EXPECT_FALSE(api.DrvIsSupportAudio());
        EXPECT_FALSE(api.DrvIsSupportPTT());
        EXPECT_FALSE(api.DrvSupportMainRecording());
        EXPECT_FALSE(api.DrvSupportRecording());
        EXPECT_FALSE(api.DrvDisableLocalRecorder());
        EXPECT_FALSE(api.DrvRecording(true, file, folder, false, false));
        EXPECT_EQ(file, "rec.wav");
        EXPECT_EQ(folder, "/tmp");
        EXPECT_EQ(api.DrvGetBuffAudio(1), nullptr);
        EXPECT_FALSE(api.CopyAudioBuffer(10, 1, buffer));
        EXPECT_FALSE(api.CopyRxBuffer(6, 1, buffer));
        api.DrvSetup(nullptr);
        api.DrvPTT(true);
        api.DrvAudioPause(true);
        api.DrvAudioStop();
        api.DrvAudioStart();
        api.DrvOpenCom(3);
        api.DrvCloseCom();
        api.DrvSetDTR(0, 1);
        api.DrvSetRTS(0, 1);
    };

    DriverApi api;
    expectNotSupported(api, "no library");
    // Kept out of the lambda because these entry points answer differently in the three states:
    // DrvInit gives -1 here and 1 with the minimal library, and DrvIsConnected goes from false to
    // true and back.
    EXPECT_EQ(api.DrvInit(nullptr), -1);
    EXPECT_FALSE(api.DrvIsConnected());
    EXPECT_EQ(api.DrvSendCommand(kReadFreq.data(), 6), 0);

    ASSERT_TRUE(api.LoadDriverDll(kMinimalPath)) << api.GetLastError();
    expectNotSupported(api, "minimal library");
    EXPECT_FALSE(api.HasEntry("DrvPTT"));
    EXPECT_EQ(api.DrvInit(nullptr), 1);
    EXPECT_TRUE(api.DrvIsConnected());
    // The library numbers its sends. Only the step from one to the next is checked, so the test
    // doesn't depend on the number it starts from.
    const int sent = api.DrvSendCommand(kReadFreq.data(), 6);
    EXPECT_EQ(api.DrvSendCommand(kReadFreq.data(), 6), sent + 1);

    api.UnloadDriverDll();
    expectNotSupported(api, "after unload");
    EXPECT_FALSE(api.DrvIsConnected());
    EXPECT_EQ(api.DrvSendCommand(kReadFreq.data(), 6), 0);
}

// Loading another library stops and unloads the first, then pauses 500 ms.
TEST(DriverBinding, ReloadStopsTheStartedLibraryAndPauses)
{
    DriverApi api;
    std::vector<int> pauses;
    // Records the wait instead of sleeping, which keeps the test fast and shows when a pause was
    // asked for: none on the first load, when there is nothing to unload, and 500 ms on the
    // second.
    api.SetPause([&](int ms) { pauses.push_back(ms); });
    ASSERT_TRUE(api.LoadDriverDll(kSimPath));
    EXPECT_TRUE(pauses.empty());
    // This second reference keeps the simulated radio loaded after DriverApi unloads it, so
    // "started" can still be read below. The 0 there shows that the radio was stopped and not just
    // dropped.
    SimHooks hooks(kSimPath);
    EXPECT_GT(api.DrvInit(nullptr), 0);
    EXPECT_EQ(hooks.Get("started"), 1);

    ASSERT_TRUE(api.LoadDriverDll(kMinimalPath));
    EXPECT_EQ(hooks.Get("started"), 0);
    EXPECT_EQ(pauses, std::vector<int>{500});
    EXPECT_EQ(api.GetPath(), kMinimalPath);
}

TEST(DriverBinding, VersionSectionsOfTheDriverLibraries)
{
    CVersionInfo sim(kSimPath);
    ASSERT_TRUE(sim.HasFileDescription());
    EXPECT_EQ(sim.GetStringValue(CVersionInfo::FileDescription), "Simulated IC-706MKII/G radio");
    EXPECT_EQ(sim.GetStringValue(CVersionInfo::FileVersion), "1.0.0.1");
    EXPECT_EQ(sim.GetProductVersionMS(), "1.0");
    CVersionInfo dummy(kDummyPath);
    EXPECT_EQ(dummy.GetStringValue(CVersionInfo::FileDescription), "Dummy radio (simulated IC-706MKII/G)");
}

// --- Link selection ------------------------------------------------------

TEST(DriverLinkSelection, SettingNamesSerialLibraryOrNothing)
{
    struct Case {
        const char* setting;
        DriverSetting::Kind kind;
        const char* file;
    };
    // COM with a number from 1 up is a serial port, with or without a description. Other text
    // needs a file name followed by a space, a dash and a space; "A- x" fails for lack of the
    // first space. The endings .DLL and .dll become .so, so a setting carried over from Windows
    // finds its library here. A name with a path in it gives None.
    const Case cases[] = {
        {"COM3", DriverSetting::Serial, ""},
        {"COM12", DriverSetting::Serial, ""},
        {"COM9 - x", DriverSetting::Serial, ""},
        {"com3", DriverSetting::None, ""},
        {"COM0", DriverSetting::None, ""},
        {"", DriverSetting::None, ""},
        {"CO", DriverSetting::None, ""},
        {"SimRadio.so", DriverSetting::None, ""},
        {"SimRadio.so - Simulated radio - Ver. 1.0.1", DriverSetting::Library, "SimRadio.so"},
        {"Old.DLL - From Windows", DriverSetting::Library, "Old.so"},
        {"QelDummy.dll - Dummy", DriverSetting::Library, "QelDummy.so"},
        {"COM0 - x", DriverSetting::Library, "COM0"},
        {"- x", DriverSetting::None, ""},
        {"A- x", DriverSetting::None, ""},
        {"../../lib/evil.so - x", DriverSetting::None, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        const DriverSetting parsed = ParseDriverSetting(c.setting);
        EXPECT_EQ(parsed.kind, c.kind);
        EXPECT_EQ(parsed.fileName, c.file);
    }
    EXPECT_TRUE(IsDummyDriver("QelDummy.so"));
    EXPECT_TRUE(IsDummyDriver("qeldummy.SO"));
    EXPECT_FALSE(IsDummyDriver("XQelDummy.so"));
    EXPECT_FALSE(IsDummyDriver("QelDummy.so.1"));
}

TEST(DriverLinkSelection, LoadsFromTheDriversFolderWithoutRegardToCase)
{
    test::TempFolder folder;
    // The files are stored in another case than the settings use. GetPath must give the name as it
    // is on disk, since that is the one a case-sensitive file system can open.
    const std::string sim = AddDriver(folder, kSimPath, "drivers", "simradio.SO");
    const std::string dummy = AddDriver(folder, kDummyPath, "drivers", "QELDUMMY.so");

    DriverApi api;
    api.SetPause([](int) {});
    // Starts as true so that the false expected below has to come from SelectLink.
    bool isDummy = true;
    EXPECT_TRUE(SelectLink(api, "SimRadio.so - Simulated radio", folder.root().string(), &isDummy));
    EXPECT_EQ(api.GetPath(), sim);
    EXPECT_FALSE(isDummy);

    EXPECT_TRUE(SelectLink(api, "QelDummy.so - Dummy", folder.path(), &isDummy));
    EXPECT_EQ(api.GetPath(), dummy);
    EXPECT_TRUE(isDummy);

    for (const char* setting : {"COM3", "com3", "SimRadio.so", "Missing.so - Nothing"}) {
        SCOPED_TRACE(setting);
        api.UnloadDriverDll();
        EXPECT_FALSE(SelectLink(api, setting, folder.root().string()));
        EXPECT_FALSE(api.IsLoaded());
    }
    EXPECT_NE(api.GetLastError().find("Missing.so"), std::string::npos);
}

// --- Link start ----------------------------------------------------------

TEST(DriverLinkStart, StatusesOfDrvInit)
{
    struct Case {
        int status;
        int disableRecorder;
        DriverStart::Result result;
        bool records, offLine, disableLocal;
    };
    // A status of magnitude 10 or more carries a mark that the driver records, and the rest is the
    // plain status: 14 is 4 with the mark, -11 is -1 with it. Below zero is a failure, 0 is no
    // radio and 4 is a connection that is off line. The local recorder is disabled only when the
    // driver is connected, records and reports disableRecorder: 11 with 1 does it, while 10 with 1
    // and 1 with 1 do not.
    const Case cases[] = {
        {-1, 0, DriverStart::Failed, false, false, false},
        {-11, 1, DriverStart::Failed, true, false, false},   // marked, and still a failure
        {0, 0, DriverStart::NoRadio, false, false, false},
        {10, 1, DriverStart::NoRadio, true, false, false},
        {1, 1, DriverStart::Connected, false, false, false},
        {4, 0, DriverStart::Connected, false, true, false},
        {11, 0, DriverStart::Connected, true, false, false},
        {11, 1, DriverStart::Connected, true, false, true},
        {14, 1, DriverStart::Connected, true, true, true},
    };
    DriverApi api;
    ASSERT_TRUE(api.LoadDriverDll(kSimPath));
    SimHooks hooks(kSimPath);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        hooks.Set("status", c.status);
        hooks.Set("disableRecorder", c.disableRecorder);
        const DriverStart start = StartDriverLink(api, nullptr);
        EXPECT_EQ(start.status, c.status);
        EXPECT_EQ(start.result, c.result);
        EXPECT_EQ(start.driverRecords, c.records);
        EXPECT_EQ(start.offLine, c.offLine);
        EXPECT_EQ(start.disableLocalRecorder, c.disableLocal);
        // The simulated radio supports PTT but no audio, and its PTT is taken up only once the
        // link is connected.
        EXPECT_EQ(start.driverPtt, c.result == DriverStart::Connected);
        EXPECT_FALSE(start.driverAudio);
        api.DrvStop();
    }
    // The values live in the library and not in this test, so they are put back for whatever uses
    // the same loaded copy next.
    hooks.Set("status", 1);
    hooks.Set("disableRecorder", 0);
}

// --- Receive path --------------------------------------------------------

// The main window's part: each WM_DRIVER_RXBUFFER is copied on the UI thread
// and handed to the engine (when there is one).
struct Window : DriverTarget, EngineTarget {
    DriverApi* api = nullptr;
    CGestCommand* engine = nullptr;
    // Guards the vectors below: the handlers fill them on the UI thread while the test thread
    // reads them through Locked.
    std::mutex mutex;
    std::vector<Bytes> driverFrames;   // as fetched
    std::vector<Bytes> engineFrames;   // as the engine hands them back
    std::vector<std::string> calls;
    std::vector<std::thread::id> threads;

    // Logs the call before fetching, so a message whose frame can't be fetched still shows up in
    // calls. The mutex stays locked during RouteReceivedFrame and isn't recursive, so the engine
    // must not call OnEngineFrame directly from there with a frame ready, as that locks it again.
    void OnDriverBuffer(long count, long cookie) override
    {
        std::uint8_t frame[kDriverRxMax];
        std::lock_guard lock(mutex);
        threads.push_back(std::this_thread::get_id());
        calls.push_back(fmt::format("rx {} {}", count, cookie));
        if (!api || !api->CopyRxBuffer(count, cookie, frame))
            return;
        driverFrames.emplace_back(frame, frame + count);
        if (engine)
            engine->RouteReceivedFrame(frame, static_cast<int>(count));
    }
    void OnDriverAudio(long size, long cookie) override
    {
        std::lock_guard lock(mutex);
        calls.push_back(fmt::format("audio {} {}", size, cookie));
    }
    void OnDriverHelp(long id) override
    {
        std::lock_guard lock(mutex);
        calls.push_back(fmt::format("help {}", id));
    }
    void OnEngineFrame() override
    {
        std::uint8_t frame[1024];
        // Passes the room in the buffer in and brings the frame's length out.
        int length = sizeof frame;
        if (engine->PopDataFrame(frame, length)) {
            std::lock_guard lock(mutex);
            engineFrames.emplace_back(frame, frame + length);
        }
    }
    void OnEngineIdle() override {}

    // Returns a copy made while the lock is held, so the caller can compare it without racing the
    // UI thread. Conditions given to WaitFor have to read through this too.
    template <typename T>
    T Locked(const T& member)
    {
        std::lock_guard lock(mutex);
        return member;
    }
};

TEST(DriverHostRecord, PostReachesTheTargetOnTheUiThreadUntilDetached)
{
    test::TestBridge bridge;
    Window window;
    DriverHost host(window, bridge);
    const DrvHost* record = host.Record();
    std::thread::id uiThread;
    // The bridge runs this on its UI thread, which gives the id to compare with. RunAndWait has to
    // return before uiThread may be read.
    bridge.RunAndWait([&] { uiThread = std::this_thread::get_id(); });

    std::thread worker([record] {
        record->post(record->host, WM_DRIVER_RXBUFFER, 6, 41);
        record->post(record->host, WM_DRIVER_AUDIOBUFFER, 100, 42);
        record->post(record->host, WM_DRIVER_HELP, 1234, 0);
        record->post(record->host, WM_USER + 99, 1, 1);   // not a driver message
    });
    worker.join();
    // An empty task queued after the four posts: once it has run, the messages ahead of it have
    // been handled.
    bridge.RunAndWait([] {});
    EXPECT_EQ(window.Locked(window.calls), (std::vector<std::string>{"rx 6 41", "audio 100 42", "help 1234"}));
    EXPECT_EQ(window.Locked(window.threads), std::vector<std::thread::id>{uiThread});

    // Queued before the detach, handled after it: dropped.
    bridge.Block();
    record->post(record->host, WM_DRIVER_HELP, 1, 0);
    host.Detach();   // the UI thread is held, so the message is still queued
    bridge.Release();
    bridge.RunAndWait([] {});
    // The record can still be posted to after Detach while the host exists; the message just goes
    // nowhere. The count therefore stays at the three calls made by the worker.
    record->post(record->host, WM_DRIVER_HELP, 2, 0);
    bridge.RunAndWait([] {});
    EXPECT_EQ(window.Locked(window.calls).size(), 3u);
}

// Frames given to DrvSendCommand reach the radio model; its answers come back
// through post -> UI bridge -> DrvGetBuffRx, one whole frame each.
TEST(DriverReceivePath, AnswersComeBackThroughPostAndGetBuffRx)
{
    DriverApi api;
    ASSERT_TRUE(api.LoadDriverDll(kSimPath));
    SimHooks hooks(kSimPath);
    test::TestBridge bridge;
    Window window;
    // Has to be set before the link starts, as OnDriverBuffer fetches through it. With null it
    // would log the call and drop the frame.
    window.api = &api;
    DriverHost host(window, bridge);
    ASSERT_EQ(StartDriverLink(api, host.Record()).result, DriverStart::Connected);

    const std::uint32_t frequency = static_cast<std::uint32_t>(hooks.Get("frequency"));
    EXPECT_EQ(api.DrvSendCommand(kReadFreq.data(), 6), 1);
    ASSERT_TRUE(WaitFor([&] { return window.Locked(window.driverFrames).size() == 1; }));
    const Bytes frame = window.Locked(window.driverFrames)[0];
    // Five bytes of head, five of BCD frequency and the closing FD make 11. The addresses are
    // swapped against the request: E0, the asker, now comes first as the receiver.
    ASSERT_EQ(frame.size(), 11u);
    EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 5), (Bytes{0xFE, 0xFE, 0xE0, 0x58, 0x03}));
    EXPECT_EQ(DecodeFrequency(frame.data(), 11), frequency);
    EXPECT_EQ(hooks.Get("pending"), 0);   // fetched, so released
    EXPECT_EQ(window.Locked(window.calls)[0], "rx 11 1");

    // A cookie fetched once, or never given, yields nothing.
    std::uint8_t buffer[kDriverRxMax];
    EXPECT_FALSE(api.CopyRxBuffer(11, 1, buffer));
    EXPECT_FALSE(api.CopyRxBuffer(11, 999, buffer));
    EXPECT_FALSE(api.CopyRxBuffer(0, 1, buffer));
    EXPECT_FALSE(api.CopyRxBuffer(257, 1, buffer));
    // Stops the driver while host and window still exist. Locals are destroyed in reverse order,
    // so both go before api, and a late post would otherwise reach a host that is gone.
    api.DrvStop();
}

// The engine in driver-send mode sets a frequency (acknowledged by FB) and
// reads it back, all through the library.
TEST(DriverReceivePath, EngineSetsAndReadsTheFrequencyThroughTheDriver)
{
    DriverApi api;
    ASSERT_TRUE(api.LoadDriverDll(kSimPath));
    SimHooks hooks(kSimPath);
    test::TestBridge bridge;
    Window window;
    CGestCommand engine;
    window.api = &api;
    window.engine = &engine;
    DriverHost host(window, bridge);
    ASSERT_EQ(StartDriverLink(api, host.Record()).result, DriverStart::Connected);

    engine.Configure(&window, &bridge, 0, 100000, 5000, 0x58, nullptr, true);
    // Frames leave through the library and not through a serial port. The engine is declared after
    // api and so destroyed before it, which keeps the captured reference valid for the engine's
    // whole life.
    engine.SetDriverSend([&api](const std::uint8_t* frame, int length) { return api.DrvSendCommand(frame, length); });
    ASSERT_TRUE(engine.Start(nullptr));

    Bytes set = {0xFE, 0xFE, 0x58, 0xE0, 0x05, 0, 0, 0, 0, 0, 0xFD};
    // Fills the five zero bytes at offset 5, behind the command byte. CI-V puts the lowest digits
    // first, two to a byte, so 7'074'000 becomes 00 40 07 07 00. The returned value is compared to
    // show that the limits left the frequency as it was.
    ASSERT_EQ(FrequencyToBcd(7'074'000, 0, 9'999'999'999, set.data() + 5), 7'074'000);
    ASSERT_TRUE(engine.QueueCommand(set.data(), static_cast<int>(set.size()), 1));
    ASSERT_TRUE(engine.QueueCommand(kReadFreq.data(), 6, 0));
    // Waits for both: the frame shows that the read was answered, and IsIdle that the engine has
    // nothing left in work. On a timeout the counters are printed to show how far the frames got.
    ASSERT_TRUE(WaitFor([&] { return !window.Locked(window.engineFrames).empty() && engine.IsIdle(); }))
        << hooks.Get("received") << " " << window.Locked(window.driverFrames).size() << " "
        << window.Locked(window.calls).size() << " " << engine.QueuedCount(FrameKind::Command) << " " << engine.IsRunning();
    EXPECT_EQ(hooks.Get("frequency"), 7'074'000);
    const auto frames = window.Locked(window.engineFrames);
    ASSERT_EQ(frames.size(), 1u);   // the FB ended the first wait and is not passed on
    EXPECT_EQ(DecodeFrequency(frames[0].data(), static_cast<int>(frames[0].size())), 7'074'000);

    // The engine sends through the library, so it is stopped first.
    engine.Stop(true);
    api.DrvStop();
}

TEST(DriverReceivePath, IsConnectedFollowsTheDriver)
{
    DriverApi api;
    ASSERT_TRUE(api.LoadDriverDll(kSimPath));
    SimHooks hooks(kSimPath);
    ASSERT_GT(api.DrvInit(nullptr), 0);
    EXPECT_TRUE(api.DrvIsConnected());
    hooks.Set("connected", 0);
    EXPECT_FALSE(api.DrvIsConnected());
    EXPECT_EQ(api.DrvSendCommand(kReadFreq.data(), 6), 0);   // the radio is out of reach
    hooks.Set("connected", 1);
    EXPECT_TRUE(api.DrvIsConnected());
    api.DrvStop();

    // The same switches from the environment, read by DrvInit (for a program
    // started on the simulated driver).
    setenv("TALVORO_SIM_DRIVER_STATUS", "4", 1);
    setenv("TALVORO_SIM_DRIVER_CONNECTED", "0", 1);
    // The variables are set for this one start and removed at once, so later starts in the process
    // don't see them. Status 4 gives an off-line connection, and the 0 overrules the connected
    // switch set to 1 above.
    const DriverStart start = StartDriverLink(api, nullptr);
    unsetenv("TALVORO_SIM_DRIVER_STATUS");
    unsetenv("TALVORO_SIM_DRIVER_CONNECTED");
    EXPECT_EQ(start.result, DriverStart::Connected);
    EXPECT_TRUE(start.offLine);
    EXPECT_FALSE(api.DrvIsConnected());
    api.DrvStop();
    hooks.Set("status", 1);
    hooks.Set("connected", 1);
}

} // namespace
} // namespace talvoro
