#pragma once
// The remote commands on the D-Bus session bus: object
// /com/quenbel/Talvoro/Remote, interface com.quenbel.Talvoro.Remote.
// Command(code, value) relays to the main window's remote commands;
// CopyData(id, hex) sends a raw CI-V command; code 66 registers the caller's
// unique name, which then receives every state change as the signal
// StateChanged(code, value) addressed to it, until it leaves the bus.
// Signals are queued on the connection, so a client that never reads them
// cannot hold up the window.
// Calls from the bus that change something are served one at a time, in the
// order they came: one that comes while another runs (waiting for the radio)
// is served once that one has returned. Every call is answered within
// kReplyLimit of its coming: one still running then is answered as under way
// (0, true) and goes on, one whose turn has not come is answered as refused
// (-1, false) and never runs. Codes that only read are answered at once.

#include "integration/RemoteClients.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QVariant>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QDBusServiceWatcher;

namespace talvoro {

inline constexpr const char* kBusName = "com.quenbel.Talvoro";
inline constexpr const char* kRemotePath = "/com/quenbel/Talvoro/Remote";
inline constexpr const char* kRemoteInterface = "com.quenbel.Talvoro.Remote";

class CRemoteBus : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.quenbel.Talvoro.Remote")
public:
    using ReplyClock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kReplyLimit{1500};
    // replyDue: when the caller is answered, whatever the work still does.
    struct Handlers {
        std::function<int(int code, int value, ReplyClock::time_point replyDue)> command;
        // A copied-data body, sent as a raw command; false when it was refused.
        std::function<bool(const std::vector<std::uint8_t>& body, ReplyClock::time_point replyDue)> sendRaw;
    };

    CRemoteBus(QDBusConnection connection, Handlers handlers, QObject* parent = nullptr);
    ~CRemoteBus() override;

    // Exports the object; false when the connection is not there.
    bool Start();
    void Stop();

    // StateChanged(code, value) to every registered client; false when none is.
    bool Broadcast(int code, int value);
    bool HasClients() const { return !m_clients.IsEmpty(); }
    void FreeClients();
    const CRemoteClients& Clients() const { return m_clients; }
    const QDBusConnection& Bus() const { return m_connection; }

public Q_SLOTS:
    Q_SCRIPTABLE int Command(int code, int value);
    Q_SCRIPTABLE bool CopyData(uint id, const QString& hex);

Q_SIGNALS:
    // Sent only as a signal addressed to each registered client.
    Q_SCRIPTABLE void StateChanged(int code, int value);

private:
    // A call from the bus waiting for its turn, or running.
    struct Call {
        QDBusMessage message;
        std::function<QVariant(ReplyClock::time_point replyDue)> work;   // its reply
        QVariant underWay;    // the answer when it still runs at its reply time
        QVariant notServed;   // the answer when its turn had not come by then
        ReplyClock::time_point due;
        bool started = false;
        bool answered = false;
    };
    void OnClientGone(const QString& name);
    int RunCommand(int code, int value, ReplyClock::time_point replyDue);
    bool SendRaw(const std::vector<std::uint8_t>& body, ReplyClock::time_point replyDue);
    // Takes the current bus message for a delayed answer and serves it in turn.
    void Queue(std::function<QVariant(ReplyClock::time_point)> work, QVariant underWay, QVariant notServed);
    // Serves the queued calls in order, unless a call is running: it does, once it has returned.
    void ServeQueue();
    void Answer(Call& call, const QVariant& reply);

    QDBusConnection m_connection;
    Handlers m_handlers;
    std::deque<std::shared_ptr<Call>> m_calls;
    bool m_bServing = false;
    CRemoteClients m_clients;
    QDBusServiceWatcher* m_watcher = nullptr;
    bool m_bStarted = false;
};

} // namespace talvoro
