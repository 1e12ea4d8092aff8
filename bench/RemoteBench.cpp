// Remote-command benchmark on a private session bus: the round trip of
// Command(0, 0) from a C++ client (median and 99th percentile over 10,000
// calls, target kRoundTripTarget for the median), the delay from a frequency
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

const char* kDest = "com.quenbel.Talvoro";

struct Results {
    double median = 0, p99 = 0, delay = 0, delayP99 = 0, fanOut = 0;
} g_results;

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
    QDBusMessage m = QDBusMessage::createMethodCall(kDest, "/com/quenbel/Talvoro/Remote", "com.quenbel.Talvoro.Remote",
                                                    "Command");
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

void BM_CommandRoundTrip(benchmark::State& state)
{
    QDBusConnection c = QDBusConnection::sessionBus();
    for (auto _ : state)
        benchmark::DoNotOptimize(c.call(CommandCall(0, 0)));
}
BENCHMARK(BM_CommandRoundTrip)->Unit(benchmark::kMicrosecond);

void Measure()
{
    QDBusConnection c = QDBusConnection::sessionBus();
    std::vector<double> times;
    times.reserve(kCalls);
    for (int i = 0; i < kCalls; ++i) {
        const auto t0 = Clock::now();
        c.call(CommandCall(0, 0));
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    std::sort(times.begin(), times.end());
    g_results.median = times[times.size() / 2];
    g_results.p99 = times[times.size() * 99 / 100];

    // A registered client: from the frequency shown to the signal here.
    BroadcastReceiver receiver;
    c.connect(QString(), "/com/quenbel/Talvoro/Remote", "com.quenbel.Talvoro.Remote", "StateChanged", &receiver,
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
    fmt::print("Command(0,0) round trip over {} calls: median {:.3f} ms (target < {} ms) {}, p99 {:.3f} ms\n", kCalls,
               g_results.median, kRoundTripTarget, verdict(g_results.median, kRoundTripTarget), g_results.p99);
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
