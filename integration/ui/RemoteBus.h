#pragma once
// The remote commands on the D-Bus session bus: object
// /com/quenbel/Talvoro/Remote, interface com.quenbel.Talvoro.Remote.
// Command(code, value) relays to the main window's remote commands;
// CopyData(id, hex) sends a raw CI-V command; code 66 registers the caller's
// unique name, which then receives every state change as the signal
// StateChanged(code, value) addressed to it, until it leaves the bus.
// Signals are queued on the connection, so a client that never reads them
// cannot hold up the window.
// Calls from the bus that change something are operations of the remote
// line (integration/ui/BusCalls.h): each is answered with its result once it
// has run, or within kReplyLimit as accepted (0, CopyData true) while it
// waits or runs, and then runs in its turn. A call that can never run (no
// way to the radio, too much work waiting) is refused at once (-1, false)
// and changes nothing. Codes that only read are answered at once.

#include "integration/RemoteClients.h"
#include "integration/ui/BusCalls.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QVariant>

#include <cstdint>
#include <functional>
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
    struct Handlers {
        std::function<int(int code, int value)> command;
        // A copied-data body, sent as a raw command; false when it was refused.
        std::function<bool(const std::vector<std::uint8_t>& body)> sendRaw;
        // Whether a call that acts with this code (kRcCopyData: copied
        // data) can run now; one that cannot is refused at once.
        std::function<bool(int code)> canRun;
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
    void OnClientGone(const QString& name);
    int RunCommand(int code, int value);
    bool SendRaw(const std::vector<std::uint8_t>& body);
    bool CanRun(int code) const { return !m_handlers.canRun || m_handlers.canRun(code); }
    // Takes the current bus message for a delayed answer and serves it in turn.
    void Serve(std::function<QVariant()> work, const QVariant& accepted, const QVariant& refused);

    QDBusConnection m_connection;
    Handlers m_handlers;
    CBusCalls m_calls;
    CRemoteClients m_clients;
    QDBusServiceWatcher* m_watcher = nullptr;
    bool m_bStarted = false;
};

} // namespace talvoro
