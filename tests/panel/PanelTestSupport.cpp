/*
 * Runs the real link and lifecycle objects against fakes, with a worker thread in the part of the
 * UI thread. Calls reach that thread through a queue under one mutex, and a call running there may
 * pump the same queue, so waits in the tested code still let other calls through. The fakes note
 * calls in a shared log and answer from fields the tests set. The driver fake records a frame,
 * hands it to the simulated radio and posts the answers to the queue. The rig joins these parts
 * and takes the link down on the loop thread.
 */
#include "PanelTestSupport.h"

#include "platform/BlockingCall.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace talvoro::test {

// The predicate runs on the calling thread, so what it reads must be safe to read from there. It
// is tried before the clock is looked at: a condition that already holds succeeds even with a
// timeout of 0, and one that comes true during the last sleep still counts.
bool WaitFor(const std::function<bool()>& pred, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// LoopBridge -----------------------------------------------------------------

LoopBridge::LoopBridge() : m_thread(&LoopBridge::Loop, this) {}

// Quitting goes before queued work: calls still in the queue are dropped without running. The loop
// thread must not destroy the bridge, as it cannot join itself.
LoopBridge::~LoopBridge()
{
    {
        // Set under the mutex, so the loop cannot miss the flag between testing its condition and
        // going to sleep.
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_cv.notify_all();
    m_thread.join();
}

// Expects the lock to be held and returns with it held; false means the queue was empty.
bool LoopBridge::RunOne(std::unique_lock<std::mutex>& lock)
{
    if (m_queue.empty())
        return false;
    auto fn = std::move(m_queue.front());
    m_queue.pop_front();
    // The mutex is free while the call runs, so the call can post or pump without a deadlock. It
    // has already left the queue, so a nested pump does not run it again.
    lock.unlock();
    fn();
    lock.lock();
    return true;
}

void LoopBridge::Loop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_cv.wait(lock, [this] { return m_quit || !m_queue.empty(); });
        if (m_quit)
            return;
        RunOne(lock);
    }
}

void LoopBridge::Pump()
{
    std::unique_lock lock(m_mutex);
    // The count is taken once, so a call that keeps posting itself cannot hold the loop here: with
    // three queued and the first posting a fourth, three run and the fourth waits. If a nested
    // pump emptied the queue, RunOne returns false and ends the loop early.
    for (std::size_t n = m_queue.size(); n > 0 && RunOne(lock); --n) {
    }
}

void LoopBridge::WaitAndPump(std::chrono::microseconds max)
{
    {
        std::unique_lock lock(m_mutex);
        m_cv.wait_for(lock, max, [this] { return !m_queue.empty(); });
    }
    // Outside the block above, because Pump locks the same mutex itself.
    Pump();
}

bool LoopBridge::callBlocking(const std::function<void()>& fn, const std::atomic<bool>& stopFlag)
{
    // A call from the loop thread runs at once; queued, it would wait for a thread that is itself
    // waiting.
    if (std::this_thread::get_id() == m_thread.get_id()) {
        fn();
        return true;
    }
    return BlockingCall::Run([this](std::function<void()> call) { post(std::move(call)); }, fn, stopFlag);
}

void LoopBridge::post(std::function<void()> fn)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(fn));
    }
    m_cv.notify_all();
}

void LoopBridge::Run(const std::function<void()>& fn)
{
    // Nothing sets this flag, so it cannot cut the wait short.
    std::atomic<bool> never{false};
    callBlocking(fn, never);
}

// Recorders ------------------------------------------------------------------

int CallLog::IndexOf(const std::string& name, int from) const
{
    // A negative start counts as 0 and one past the end finds nothing. Passing an earlier index
    // plus 1 looks for the next call after it.
    for (std::size_t i = static_cast<std::size_t>(std::max(from, 0)); i < calls.size(); ++i)
        if (calls[i] == name)
            return static_cast<int>(i);
    return -1;
}

// Compares whole entries, numbers included: "Wait 50" does not count "Wait 500".
int CallLog::Count(const std::string& name) const
{
    int n = 0;
    for (const auto& call : calls)
        n += call == name;
    return n;
}

bool RecordingHost::WaitWithMessages(int ms)
{
    m_log.Add("Wait " + std::to_string(ms));
    // The log keeps the length asked for, while the real time is capped: with maxWaitMs at 50, a
    // wait of 2000 ms takes about 50.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::min(ms, maxWaitMs));
    while (std::chrono::steady_clock::now() < end) {
        m_bridge.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void RecordingHost::Pause(int ms)
{
    // Turns of 1 ms are only counted, which keeps them out of the call order tests compare. Other
    // lengths are logged and take no real time.
    if (ms == 1) {
        ++pauses1;
        if (realTurns)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } else {
        m_log.Add("Pause " + std::to_string(ms));
    }
}

std::chrono::microseconds RecordingHost::WaitForMessage(std::chrono::microseconds max)
{
    // Without real turns nothing is pumped and the whole length is reported as elapsed.
    std::chrono::microseconds took = max;
    if (realTurns) {
        const auto start = std::chrono::steady_clock::now();
        m_bridge.WaitAndPump(max);
        // Rounded up, so 1200 ns count as 2 microseconds and a very short turn is not reported as
        // 0.
        took = std::chrono::ceil<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    }
    engineWaits += took;
    return took;
}

void RecordingHost::SetProgressPos(int pos)
{
    progress.push_back(pos);
    m_log.Add("Progress " + std::to_string(pos));
    // Runs after the position is stored, so the callback can read it and, for instance, set
    // abortProgress at a chosen point.
    if (onProgress)
        onProgress();
}

int RecordingHost::RunNoPortDialog(int port)
{
    m_log.Add("NoPort");
    noPortPorts.push_back(port);
    return noPortAnswer;
}

void RecordingHost::RunSetupDialog()
{
    m_log.Add("Setup");
    if (onSetup)
        onSetup();
}

std::string RecordingHost::FormatDate(const std::tm& t) const
{
    // Ten characters and the terminator for a four-digit year.
    char text[16];
    std::strftime(text, sizeof text, "%d/%m/%Y", &t);
    return text;
}

int RecordingIntegration::BroadcastState(int code, int value)
{
    std::lock_guard lock(m_mutex);
    m_broadcasts.emplace_back(code, value);
    return 0;
}

std::vector<std::pair<int, int>> RecordingIntegration::Broadcasts()
{
    // The copy is made under the lock, so a test can go through it while further broadcasts
    // arrive.
    std::lock_guard lock(m_mutex);
    return m_broadcasts;
}

void RecordingIntegration::ClearBroadcasts()
{
    std::lock_guard lock(m_mutex);
    m_broadcasts.clear();
}

int RecordingAudio::InitEngine()
{
    m_log.Add("InitEngine");
    if (initResults.empty())
        return 0;
    const int result = initResults.front();
    initResults.pop_front();
    return result;
}

// SimDriver ------------------------------------------------------------------

bool SimDriver::SelectLink(bool& isDummy)
{
    m_log.Add("SelectLink");
    isDummy = dummy;
    return loads;
}

int SimDriver::SendCommand(const std::uint8_t* frame, int length)
{
    {
        std::lock_guard lock(m_mutex);
        m_sent.emplace_back(frame, frame + length);
    }
    // A silent driver has recorded the frame, but the simulated radio does not get to see it.
    if (!answering.load())
        return 0;
    for (Bytes answer : radio.HandleFrame(frame, static_cast<std::size_t>(length))) {
        // The link is looked up when the answer arrives: it may be gone by then.
        m_bridge.post([this, answer] {
            // The rig detaches the link on this same thread, so the link cannot be destroyed
            // between this test and the call.
            if (CRadioLink* link = m_link.load())
                link->OnDriverBuffer(answer.data(), static_cast<int>(answer.size()));
        });
    }
    return 0;
}

std::vector<Bytes> SimDriver::Sent()
{
    std::lock_guard lock(m_mutex);
    return m_sent;
}

void SimDriver::ClearSent()
{
    std::lock_guard lock(m_mutex);
    m_sent.clear();
}

// PanelRig -------------------------------------------------------------------

PanelRig::PanelRig()
    : iniPath(folder + "/Talvoro.ini"), ini(iniPath),
      profile(folder + "/Quenbel/Talvoro/profile.ini"),
      context{state, bands, ini, profile, language, prompter, host, hooks, bridge}
{
    // Holds for the whole process, and is set before the link and the lifecycle are built.
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    context.satellites.memory = &memory;
    context.satellites.audio = &audio;
    context.satellites.scan = &scan;
    context.satellites.integration = &integration;
    context.satellites.ptt = &ptt;
    context.satellites.split = &split;
    context.driver = &driver;
    link = std::make_unique<CRadioLink>(context);
    lifecycle = std::make_unique<CPanelLifecycle>(context, *link);
    // Closes the circle: the link is built from a context that already points to the driver, and
    // only now does the driver learn where its answers go.
    driver.Attach(link.get());
}

PanelRig::~PanelRig()
{
    // Done on the loop thread, where answers are delivered, so none is half-way through the link.
    // The lifecycle goes first because it was built on the link.
    Ui([&] {
        driver.Attach(nullptr);
        lifecycle.reset();
        link.reset();
    });
    // The driver is declared after the bridge and so is destroyed before the loop thread stops;
    // without this round trip a queued answer could run on a driver that is gone.
    Ui([] {});   // answers queued before the link went have run, finding no link
}

void PanelRig::PrepareDriverEngine()
{
    // The same number the driver's simulated radio is built with.
    state.m_nCivAddress = 0x58;
    state.m_bDriverLink = 1;
    state.m_Delay = 100;
    state.m_nPollPeriod = 100000;
    state.m_bLatencyTest = 0;
}

bool PanelRig::StartLikeTheWindow()
{
    bool ok = false;
    Ui([&] {
        ok = lifecycle->InitialSettings();
        // Cleared even when the settings failed; the speed test and the state read are then
        // skipped.
        state.m_bInitialising = 0;
        ok = ok && lifecycle->StartupSpeedTest();
        if (ok)
            lifecycle->StartupReadState();
    });
    return ok;
}

void PanelRig::WriteDriverConfig()
{
    ini.WriteInt("Setup", "Porta", 0);
    ini.WriteString("Setup", "Driver", "SimDrv.so - Simulated radio");
    ini.WriteInt("Setup", "Indirizzo", 0x58);
    ini.WriteInt("Setup", "RTX", 2);
    ini.WriteInt("AudioRecorder", "Abilitato", 0);
}

void PanelRig::WriteSerialConfig(int port, const std::string& device, int mode)
{
    // The profile maps the port name to the device while the ini file holds only the number: port
    // 3 gives the key COM3 here and Porta = 3 below.
    profile.WriteProfileString("Ports", "COM" + std::to_string(port), device);
    ini.WriteInt("Setup", "Porta", port);
    ini.WriteInt("Setup", "Indirizzo", 0x58);
    ini.WriteInt("Setup", "RTX", 2);
    ini.WriteInt("Setup", "Baud", 19200);
    ini.WriteInt("Setup", "PortaModo", mode);
    ini.WriteInt("AudioRecorder", "Abilitato", 0);
}

std::string PanelRig::ReadFile(const std::string& path) const
{
    // Binary, so the text comes back byte for byte; a file that cannot be opened gives an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace talvoro::test
