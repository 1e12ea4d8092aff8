// Remote-command benchmark on a private session bus: the round trip of
// Command(0, 0) from a C++ client (median and 99th percentile over 10,000
// calls, target kRoundTripTarget for the median; from a plain libdbus client
// and from a QtDBus one, beside a round trip to the bus daemon alone), the delay from a frequency
// shown on the panel to StateChanged at a registered client (target
// kBroadcastTarget), and what a broadcast costs the window with 100
// registered clients, one of which never reads its socket (a stopped process).
#include "integration/ui/IntegrationLink.h"

#include "bench/BenchMain.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QThread>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include <dbus/dbus.h>
#include <sys/wait.h>
#include <unistd.h>

namespace talvoro {

using Clock = std::chrono::steady_clock;

std::atomic<long long> g_shownAt{0};   // when the last frequency was shown, ns

class BroadcastReceiver : public QObject {
    Q_OBJECT
public:
    std::atomic<int> last{-1};
    long long receivedAt = 0;
public Q_SLOTS:
    void OnState(int, int value)
    {
        receivedAt = Clock::now().time_since_epoch().count();
        last = value;
    }
};

namespace {

constexpr int kCalls = 10000;
constexpr int kBroadcasts = 1000;
constexpr int kClients = 100;
constexpr double kRoundTripTarget = 0.3;   // ms, median
constexpr double kBroadcastTarget = 5.0;   // ms
// A poll cycle broadcasts about five changes (frequency, mode, filter,
// S-meter, squelch); with 100 clients they may take at most a tenth of the
// default poll period of 300 ms, so the polling rate does not drop.
constexpr int kBroadcastsPerPoll = 5;
constexpr double kPollPeriod = 300.0;      // ms
constexpr double kFanOutTarget = kPollPeriod / 10;

struct Spread {
    double median = 0, p99 = 0;
};

struct Results {
    Spread command;     // the libdbus client: the target's figure
    Spread qtCommand;   // the QtDBus client
    Spread daemon;      // GetId, answered by the bus daemon itself
    double delay = 0, delayP99 = 0, fanOut = 0;
} g_results;

Spread SpreadOf(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[times.size() * 99 / 100]};
}

// Times count runs of call, in ms.
template <typename Call>
std::vector<double> Time(int count, Call call)
{
    std::vector<double> times;
    times.reserve(count);
    for (int i = 0; i < count; ++i) {
        const auto t0 = Clock::now();
        call();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    return times;
}

// A plain libdbus client: blocking calls on its own private connection, in
// the calling thread, with no dispatch thread between the caller and the socket.
class LibDbusClient {
public:
    LibDbusClient() : m_connection(dbus_bus_get_private(DBUS_BUS_SESSION, nullptr))
    {
        if (m_connection)
            dbus_connection_set_exit_on_disconnect(m_connection, false);
    }
    ~LibDbusClient()
    {
        if (m_connection) {
            dbus_connection_close(m_connection);
            dbus_connection_unref(m_connection);
        }
    }
    LibDbusClient(const LibDbusClient&) = delete;
    LibDbusClient& operator=(const LibDbusClient&) = delete;

    // False when the call had no reply.
    bool Call(DBusMessage* message)
    {
        DBusMessage* reply =
            m_connection ? dbus_connection_send_with_reply_and_block(m_connection, message, 5000, nullptr) : nullptr;
        if (!reply)
            return false;
        dbus_message_unref(reply);
        return true;
    }

private:
    DBusConnection* m_connection;
};

struct MessageRef {
    DBusMessage* message;
    explicit MessageRef(DBusMessage* m) : message(m) {}
    ~MessageRef() { dbus_message_unref(message); }
    MessageRef(const MessageRef&) = delete;
    MessageRef& operator=(const MessageRef&) = delete;
};

MessageRef LibCommandCall(dbus_int32_t code, dbus_int32_t value)
{
    DBusMessage* m = dbus_message_new_method_call(kBusName, kRemotePath, kRemoteInterface, "Command");
    dbus_message_append_args(m, DBUS_TYPE_INT32, &code, DBUS_TYPE_INT32, &value, DBUS_TYPE_INVALID);
    return MessageRef(m);
}

std::string StartBus(pid_t& pid)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string address;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n')
        address += c;
    ::close(fds[0]);
    return address;
}

QDBusMessage CommandCall(int code, int value)
{
    QDBusMessage m = QDBusMessage::createMethodCall(kBusName, kRemotePath, kRemoteInterface, "Command");
    m << code << value;
    return m;
}

// The window's side: the bus service on a thread of its own.
class Server : public QThread {
public:
    explicit Server(QString address) : m_address(std::move(address)) {}
    std::atomic<bool> ready{false};
    std::atomic<double> fanOutMs{0};
    std::atomic<bool> fanOutDone{false};
    CIntegrationLink* link = nullptr;

protected:
    void run() override
    {
        int shown = 14250000;
        CIntegrationLink l([](int, int) {});
        link = &l;
        CRemoteBus::Handlers h;
        h.command = [&](int code, int value) {
            if (code == 1) {
                shown = value;
                g_shownAt = Clock::now().time_since_epoch().count();
                l.BroadcastState(0, value);
                return 0;
            }
            if (code == 900) {   // the fan-out measure, on this thread
                const auto t0 = Clock::now();
                for (int i = 0; i < kBroadcasts; ++i)
                    l.BroadcastState(21, i & 1);
                fanOutMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / kBroadcasts;
                return 0;
            }
            return code == 0 ? shown : -1;
        };
        l.StartBus(QDBusConnection::connectToBus(m_address, "server"), h);
        ready = true;
        exec();
        l.StopBus();
    }

private:
    QString m_address;
};

// Argument 0: the libdbus client, 1: the QtDBus client.
void BM_CommandRoundTrip(benchmark::State& state)
{
    if (state.range(0) == 0) {
        LibDbusClient client;
        const MessageRef call = LibCommandCall(0, 0);
        for (auto _ : state)
            if (!client.Call(call.message))
                state.SkipWithError("no reply");
        state.SetLabel("libdbus");
        return;
    }
    QDBusConnection c = QDBusConnection::sessionBus();
    for (auto _ : state)
        benchmark::DoNotOptimize(c.call(CommandCall(0, 0)));
    state.SetLabel("QtDBus");
}
BENCHMARK(BM_CommandRoundTrip)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void Measure()
{
    {
        LibDbusClient client;
        const MessageRef command = LibCommandCall(0, 0);
        const MessageRef getId(dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                            "org.freedesktop.DBus", "GetId"));
        g_results.command = SpreadOf(Time(kCalls, [&] { client.Call(command.message); }));
        g_results.daemon = SpreadOf(Time(kCalls, [&] { client.Call(getId.message); }));
    }
    QDBusConnection c = QDBusConnection::sessionBus();
    g_results.qtCommand = SpreadOf(Time(kCalls, [&] { c.call(CommandCall(0, 0)); }));

    // A registered client: from the frequency shown to the signal here.
    BroadcastReceiver receiver;
    c.connect(QString(), kRemotePath, kRemoteInterface, "StateChanged", &receiver,
              SLOT(OnState(int, int)));
    c.call(CommandCall(66, 0));
    std::vector<double> delays;
    for (int i = 0; i < kBroadcasts; ++i) {
        const int f = 7000000 + i;
        c.call(CommandCall(1, f));
        while (receiver.last != f)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        delays.push_back((receiver.receivedAt - g_shownAt.load()) / 1e6);
    }
    std::sort(delays.begin(), delays.end());
    g_results.delay = delays[delays.size() / 2];
    g_results.delayP99 = delays[delays.size() * 99 / 100];
}

void MeasureFanOut(const char* self)
{
    // 98 more clients in this process and one stopped process that never reads.
    std::vector<QString> names;
    for (int i = 0; i < kClients - 2; ++i) {
        names.push_back(QString("client%1").arg(i));
        QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), names.back())
            .call(CommandCall(66, 0));
    }
    const pid_t stuck = ::fork();
    if (stuck == 0) {
        ::execl(self, self, "--stuck-client", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(stuck, &status, WUNTRACED);   // it stops itself once registered
    QDBusConnection::sessionBus().call(CommandCall(900, 0), QDBus::Block, 600000);
    ::kill(stuck, SIGKILL);
    ::waitpid(stuck, nullptr, 0);
    for (const QString& n : names)
        QDBusConnection::disconnectFromBus(n);
}

Server* g_server = nullptr;

void Summary()
{
    Measure();
    MeasureFanOut(QCoreApplication::applicationFilePath().toLocal8Bit().constData());
    g_results.fanOut = g_server->fanOutMs;
    const auto verdict = [](double v, double target) { return v < target ? "ok" : "MISSED"; };
    const Results& r = g_results;
    fmt::print("Command(0,0) round trip over {} calls, libdbus client: median {:.3f} ms (target < {} ms) {}, "
               "p99 {:.3f} ms\n",
               kCalls, r.command.median, kRoundTripTarget, verdict(r.command.median, kRoundTripTarget), r.command.p99);
    fmt::print("  the same from a QtDBus client: median {:.3f} ms, p99 {:.3f} ms; "
               "a round trip to the bus daemon alone (GetId, libdbus): median {:.3f} ms\n",
               r.qtCommand.median, r.qtCommand.p99, r.daemon.median);
    fmt::print("frequency shown to StateChanged at a client: median {:.3f} ms (target < {} ms) {}, p99 {:.3f} ms\n",
               g_results.delay, kBroadcastTarget, verdict(g_results.delay, kBroadcastTarget), g_results.delayP99);
    const double perPoll = g_results.fanOut * kBroadcastsPerPoll;
    fmt::print("{} clients, one never reading: {:.3f} ms per broadcast, {:.2f} ms per poll cycle of {} broadcasts "
               "(target < {} ms, a tenth of the {} ms poll period) {}\n",
               kClients, g_results.fanOut, perPoll, kBroadcastsPerPoll, kFanOutTarget, kPollPeriod,
               verdict(perPoll, kFanOutTarget));
}

} // namespace
} // namespace talvoro

int main(int argc, char** argv)
{
    using namespace talvoro;
    if (argc > 1 && std::string(argv[1]) == "--stuck-client") {
        QCoreApplication app(argc, argv);
        QDBusConnection::sessionBus().call(CommandCall(66, 0));
        ::raise(SIGSTOP);
        return 0;
    }
    pid_t bus = -1;
    const std::string address = StartBus(bus);
    if (address.empty())
        return 1;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    QCoreApplication app(argc, argv);
    Server server(QString::fromStdString(address));
    g_server = &server;
    server.start();
    while (!server.ready)
        QThread::msleep(1);
    const int rc = RunBenchmarks(argc, argv, Summary);
    server.quit();
    server.wait();
    ::kill(bus, SIGTERM);
    ::waitpid(bus, nullptr, 0);
    return rc;
}

#include "RemoteBench.moc"
