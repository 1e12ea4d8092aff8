// The simulated radio behind the driver-library interface: each frame given to
// DrvSendCommand goes to the radio model on a thread of the library; each
// answer is announced through the host's post (WM_DRIVER_RXBUFFER) and kept
// until the program fetches it with DrvGetBuffRx.
//
// Environment, read by DrvInit: TALVORO_SIM_DRIVER_STATUS (DrvInit's answer,
// default 1), TALVORO_SIM_DRIVER_CONNECTED (0: DrvIsConnected false and frames
// are lost), TALVORO_SIM_DRIVER_DELAY (ms before each answer, default 10),
// TALVORO_SIM_DRIVER_ADDRESS (the radio's address in hexadecimal, default 58),
// TALVORO_SIM_DRIVER_LOG (a file that gets one line per keying, "ptt 1" or
// "ptt 0", "start" and "stop" when the link starts and stops, and "frame"
// with the bytes of each frame the radio is sent: for a program run as a
// process).
// Tests reach the same switches through SimDriverControl and SimDriverQuery;
// SimDriverControl also has "hold" (non-zero: the radio takes frames but
// answers none until it is cleared).

#include "link/DriverAbi.h"
#include "tools/SimRadio.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#ifdef TALVORO_DUMMY_DRIVER
#define TALVORO_DRIVER_DESCRIPTION "Dummy radio (simulated IC-706MKII/G)"
#else
#define TALVORO_DRIVER_DESCRIPTION "Simulated IC-706MKII/G radio"
#endif

__attribute__((section(".talvoro_version"), used)) static const char kVersionBlock[] =
    "FileDescription=" TALVORO_DRIVER_DESCRIPTION "\n"
    "FileVersion=1.0.0.1\n"
    "ProductVersion=1.0.0.1\n"
    "ProductName=Talvoro\n"
    "CompanyName=Quenbel\n";

namespace talvoro {
namespace {

int EnvInt(const char* name, int fallback, int base = 10)
{
    const char* text = std::getenv(name);
    if (!text || !*text)
        return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, base);
    return *end == '\0' ? static_cast<int>(value) : fallback;
}

class SimDriver {
public:
    // Answers not fetched are kept up to this count, the oldest dropped first.
    static constexpr std::size_t kKeptAnswers = 1024;

    ~SimDriver()
    {
        Stop();
        g_gone = true;
    }

    // Set when the radio below is destroyed (at dlclose, or at exit before
    // the program's own objects, which may still stop the link).
    static inline std::atomic<bool> g_gone{false};

    int Init(const DrvHost* host, int msgRx)
    {
        Stop();
        std::lock_guard lock(m_mutex);
        m_status = EnvInt("TALVORO_SIM_DRIVER_STATUS", m_status);
        m_connected = EnvInt("TALVORO_SIM_DRIVER_CONNECTED", m_connected);
        m_delayMs = EnvInt("TALVORO_SIM_DRIVER_DELAY", m_delayMs);
        const int address = EnvInt("TALVORO_SIM_DRIVER_ADDRESS", 0x58, 16);
        if (!m_radio || m_radio->Address() != address)
            m_radio = std::make_unique<SimRadio>(static_cast<std::uint8_t>(address & 0xFF));
        m_host = host ? *host : DrvHost{};
        m_msgRx = msgRx;
        m_inbox.clear();
        m_running = true;
        m_started = 1;
        m_thread = std::thread(&SimDriver::Serve, this);
        return m_status;
    }

    void Stop()
    {
        {
            std::lock_guard lock(m_mutex);
            if (!m_running)
                return;
            m_running = false;
        }
        m_changed.notify_all();
        m_thread.join();
        std::lock_guard lock(m_mutex);
        m_host = DrvHost{};
        m_started = 0;
    }

    int Send(const unsigned char* frame, int length)
    {
        if (!frame || length <= 0 || length > 256)
            return 0;
        {
            std::lock_guard lock(m_mutex);
            if (!m_running || !m_connected)
                return 0;
            m_inbox.emplace_back(frame, frame + length);
            ++m_received;
        }
        m_changed.notify_all();
        return 1;
    }

    const unsigned char* Fetch(long cookie)
    {
        std::lock_guard lock(m_mutex);
        auto it = m_answers.find(cookie);
        if (it == m_answers.end())
            return nullptr;
        m_fetched = std::move(it->second);   // readable until the next fetch
        m_answers.erase(it);
        return m_fetched.data();
    }

    int Control(std::string_view name, int value)
    {
        std::lock_guard lock(m_mutex);
        int* item = Item(name);
        if (!item)
            return -1;
        const int previous = *item;
        *item = value;
        m_changed.notify_all();
        return previous;
    }

    int Query(std::string_view name)
    {
        std::lock_guard lock(m_mutex);
        if (name == "frequency")
            return m_radio ? static_cast<int>(m_radio->Frequency()) : 0;
        if (name == "mode") {
            if (!m_radio)
                return -1;
            const SimRadioState state = m_radio->State();
            return (state.memoryMode ? state.memoryWork : state.vfo == 1 ? state.vfoB : state.vfoA).mode;
        }
        if (name == "pending")
            return static_cast<int>(m_answers.size());
        const int* item = Item(name);
        return item ? *item : -1;
    }

    void Record(std::string_view name, int value) { Control(name, value); }
    // The radio transmits: its S-meter reads 0.
    void SetTransmit(bool on)
    {
        std::lock_guard lock(m_mutex);
        if (m_radio)
            m_radio->SetTransmit(on);
    }
    void Count(std::string_view name)
    {
        std::lock_guard lock(m_mutex);
        if (int* item = Item(name))
            ++*item;
    }
    int Value(std::string_view name) { return Query(name); }

private:
    int* Item(std::string_view name)
    {
        if (name == "status") return &m_status;
        if (name == "connected") return &m_connected;
        if (name == "delay") return &m_delayMs;
        if (name == "hold") return &m_hold;
        if (name == "started") return &m_started;
        if (name == "received") return &m_received;
        if (name == "ptt") return &m_ptt;
        if (name == "setup") return &m_setup;
        if (name == "audioPause") return &m_audioPause;
        if (name == "audioRunning") return &m_audioRunning;
        if (name == "auxPort") return &m_auxPort;
        if (name == "dtr") return &m_dtr;
        if (name == "rts") return &m_rts;
        if (name == "disableRecorder") return &m_disableRecorder;
        return nullptr;
    }

    void Serve()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return !m_running || !m_inbox.empty(); });
            if (!m_running)
                return;
            SimBytes frame = std::move(m_inbox.front());
            m_inbox.pop_front();
            const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_delayMs);
            if (m_changed.wait_until(lock, due, [this] { return !m_running; }))
                return;
            // While held, the radio takes frames and answers none of them yet.
            m_changed.wait(lock, [this] { return !m_running || m_hold == 0; });
            if (!m_running)
                return;
            if (!m_connected)
                continue;
            for (auto& answer : m_radio->HandleFrame(frame)) {
                const long cookie = m_nextCookie++;
                const long count = static_cast<long>(answer.size());
                m_answers.emplace(cookie, std::move(answer));
                if (m_answers.size() > kKeptAnswers)
                    m_answers.erase(m_answers.begin());
                const DrvHost host = m_host;
                const int msg = m_msgRx;
                lock.unlock();
                if (host.post)
                    host.post(host.host, msg, count, cookie);
                lock.lock();
                if (!m_running)
                    return;
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::thread m_thread;
    bool m_running = false;
    std::unique_ptr<SimRadio> m_radio;
    DrvHost m_host{};
    int m_msgRx = TALVORO_WM_DRIVER_RXBUFFER;
    std::deque<SimBytes> m_inbox;
    std::map<long, SimBytes> m_answers;
    SimBytes m_fetched;
    long m_nextCookie = 1;

    int m_status = 1;
    int m_connected = 1;
    int m_delayMs = 10;
    int m_hold = 0;
    int m_started = 0;
    int m_received = 0;
    int m_ptt = 0;
    int m_setup = 0;
    int m_audioPause = 0;
    int m_audioRunning = 1;
    int m_auxPort = 0;
    int m_dtr = -1;
    int m_rts = -1;
    int m_disableRecorder = 0;
};

SimDriver& Driver()
{
    static SimDriver driver;
    return driver;
}

} // namespace
} // namespace talvoro

using talvoro::Driver;

namespace {

void LogLine(const char* line)
{
    const char* path = std::getenv("TALVORO_SIM_DRIVER_LOG");
    if (!path || !*path)
        return;
    if (std::FILE* f = std::fopen(path, "a")) {
        std::fputs(line, f);
        std::fclose(f);
    }
}

} // namespace

extern "C" {

int DrvInit(const DrvHost* host, int msgRxBuffer, int, int)
{
    LogLine("start\n");
    return Driver().Init(host, msgRxBuffer);
}

void DrvStop(void)
{
    LogLine("stop\n");
    if (!talvoro::SimDriver::g_gone)   // already stopped by its destructor
        Driver().Stop();
}

const unsigned char* DrvGetBuffRx(long cookie)
{
    return Driver().Fetch(cookie);
}

int DrvSendCommand(const unsigned char* frame, int length)
{
    if (frame && length > 0 && length <= 256) {
        std::string line = "frame";
        for (int i = 0; i < length; ++i) {
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02X", frame[i]);
            line += hex;
        }
        LogLine((line + "\n").c_str());
    }
    return Driver().Send(frame, length);
}

const unsigned char* DrvGetBuffAudio(long)
{
    return nullptr;   // no audio
}

void DrvSetup(const DrvHost*, int)
{
    Driver().Count("setup");
}

void DrvPTT(int transmit)
{
    LogLine(transmit ? "ptt 1\n" : "ptt 0\n");
    Driver().Record("ptt", transmit);
    Driver().SetTransmit(transmit != 0);
}

int DrvIsSupportAudio(void)
{
    return 0;
}

int DrvIsSupportPTT(void)
{
    return 1;
}

void DrvAudioPause(int pause)
{
    Driver().Record("audioPause", pause);
}

void DrvOpenCom(int port)
{
    Driver().Record("auxPort", port);
}

void DrvCloseCom(void)
{
    Driver().Record("auxPort", 0);
}

void DrvSetDTR(int, int value)
{
    Driver().Record("dtr", value);
}

void DrvSetRTS(int, int value)
{
    Driver().Record("rts", value);
}

int DrvIsConnected(void)
{
    return Driver().Value("connected") != 0;
}

void DrvAudioStop(void)
{
    Driver().Record("audioRunning", 0);
}

void DrvAudioStart(void)
{
    Driver().Record("audioRunning", 1);
}

int DrvSupportMainRecording(void)
{
    return 1;
}

int DrvSupportRecording(void)
{
    return 0;
}

int DrvRecording(int, char*, char*, int, int)
{
    return 0;
}

int DrvDisableLocalRecorder(void)
{
    return Driver().Value("disableRecorder") != 0;
}

// Test hooks: set a switch (returns its previous value, -1 for an unknown
// name) and read a switch or a counter ("frequency", "mode" (00 LSB .. 06
// WFM), "pending", "received", "started", "ptt", "setup", ...).
TALVORO_DRIVER_EXPORT int SimDriverControl(const char* name, int value)
{
    return name ? Driver().Control(name, value) : -1;
}

TALVORO_DRIVER_EXPORT int SimDriverQuery(const char* name)
{
    return name ? Driver().Query(name) : -1;
}

} // extern "C"
