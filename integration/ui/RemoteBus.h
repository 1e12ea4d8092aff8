#pragma once
// The remote commands on the D-Bus session bus: object
// /com/quenbel/Talvoro/Remote, interface com.quenbel.Talvoro.Remote.
// Command(code, value) relays to the main window's remote commands;
// CopyData(id, hex) sends a raw CI-V command; code 66 registers the caller's
// unique name, which then receives every state change as the signal
// StateChanged(code, value) addressed to it, until it leaves the bus.
// Signals are queued on the connection, so a client that never reads them
// cannot hold up the window.

#include "integration/RemoteClients.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>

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

    QDBusConnection m_connection;
    Handlers m_handlers;
    CRemoteClients m_clients;
    QDBusServiceWatcher* m_watcher = nullptr;
    bool m_bStarted = false;
};

} // namespace talvoro
