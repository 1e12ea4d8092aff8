/*
 * Serves remote commands on the session bus and sends state changes back to the clients that asked
 * for them. A bus call enters through a slot, which answers it directly or, when it acts on the
 * radio, hands it to m_calls through Serve so that its result becomes a delayed reply.
 * Registration fills m_clients, which Broadcast addresses and which OnClientGone and FreeClients
 * shrink, with m_watcher kept in step. Start creates the watcher and Stop deletes it, so code that
 * uses it tests for null.
 */
#include "integration/ui/RemoteBus.h"

#include "integration/CopyData.h"
#include "panel/RemoteCode.h"
#include "panel/RemoteCommand.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QTimer>

namespace talvoro {

namespace {

// The longest time in milliseconds that FreeClients may block while it waits for the bus daemon.
constexpr int kFlushTimeoutMs = 2000;

} // namespace

// m_calls is built from m_connection, so m_connection has to stay declared before it in the class.
CRemoteBus::CRemoteBus(QDBusConnection connection, Handlers handlers, QObject* parent)
    : QObject(parent), m_connection(std::move(connection)), m_handlers(std::move(handlers)), m_calls(m_connection)
{
}

CRemoteBus::~CRemoteBus()
{
    Stop();
}

bool CRemoteBus::Start()
{
    // A second Start succeeds without registering again; registerObject would fail on a path
    // already in use.
    if (m_bStarted)
        return true;
    if (!m_connection.isConnected())
        return false;
    // Only members marked scriptable are exported. A failure here leaves m_bStarted false, so
    // Start can be tried again.
    if (!m_connection.registerObject(QString::fromLatin1(kRemotePath), this,
                                     QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportScriptableSignals))
        return false;
    m_watcher = new QDBusServiceWatcher(this);
    m_watcher->setConnection(m_connection);
    m_watcher->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, &CRemoteBus::OnClientGone);
    m_bStarted = true;
    return true;
}

void CRemoteBus::Stop()
{
    // The destructor calls Stop as well, so a repeated call has to do nothing.
    if (!m_bStarted)
        return;
    // The calls still waiting for their turn will not have it.
    m_calls.Stop();
    m_connection.unregisterObject(QString::fromLatin1(kRemotePath));
    delete m_watcher;
    m_watcher = nullptr;
    m_bStarted = false;
}

int CRemoteBus::Command(int code, int value)
{
    // The program's own calls (the mini panel) are its operator's input.
    if (!calledFromDBus())
        return RunCommand(code, value);
    if (code == kRcRegister) {
        // The caller's unique name stands for the window handle.
        const QString caller = message().service();
        // The watch and the ownership question follow only when Register returns true; the caller
        // is answered 0 either way.
        if (!caller.isEmpty() && m_clients.Register(caller.toStdString()) && m_watcher) {
            m_watcher->addWatchedService(caller);
            // A client gone before the watch began is dropped too; the question
            // goes to the bus daemon without waiting.
            QDBusMessage ask = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                              "org.freedesktop.DBus", "NameHasOwner");
            ask << caller;
            // Being a child of this object, the pending call goes with it, so the lambda never
            // runs on a destroyed bus object.
            auto* pending = new QDBusPendingCallWatcher(m_connection.asyncCall(ask), this);
            connect(pending, &QDBusPendingCallWatcher::finished, this, [this, caller](QDBusPendingCallWatcher* w) {
                const QDBusPendingReply<bool> reply = *w;
                // Only a valid answer of false drops the client. An error or a timeout proves
                // nothing, so the client stays registered.
                if (reply.isValid() && !reply.value())
                    OnClientGone(caller);
                w->deleteLater();
            });
        }
        return 0;
    }
    if (!CRemoteCommand::Acts(code))
        return RunCommand(code, value);
    // Refusal has to come before Serve: no delayed reply has been announced yet, so the -1 goes
    // out as the ordinary answer.
    if (!CBusCalls::HasRoom() || !CanRun(code))
        return -1;
    Serve(
        [this, code, value]() -> QVariant {
            // Closing is put off to a later turn of the event loop, so its own result is not known
            // here and the reply is a fixed 0.
            if (code != kRcClose)
                return RunCommand(code, value);
            // The reply goes out before the program closes.
            QTimer::singleShot(0, this, [this, value] { RunCommand(kRcClose, value); });
            return 0;
        },
        0, -1);
    // Serve has marked the reply as delayed, so Qt does not send this value; the caller gets what
    // m_calls answers.
    return 0;
}

bool CRemoteBus::CopyData(uint id, const QString& hex)
{
    const auto body = ParseCopyData(id, hex.toStdString());
    if (!body)
        return false;
    if (!calledFromDBus())
        return SendRaw(*body);
    if (!CBusCalls::HasRoom() || !CanRun(kRcCopyData))
        return false;
    // The work holds its own copy of the bytes, because it may run after this slot has returned.
    Serve([this, bytes = *body]() -> QVariant { return SendRaw(bytes); }, true, false);
    return false;
}

int CRemoteBus::RunCommand(int code, int value)
{
    // A missing command handler gives -1 and a missing sendRaw gives false, whereas a missing
    // canRun lets the call through.
    return m_handlers.command ? m_handlers.command(code, value) : -1;
}

bool CRemoteBus::SendRaw(const std::vector<std::uint8_t>& body)
{
    return m_handlers.sendRaw && m_handlers.sendRaw(body);
}

// Must be called from within a slot that the bus invoked, since message() refers to the call being
// handled. The message is copied into the work for the later reply. The result, accepted and
// refused values go into replies as they are, so they need the slot's return type: int for
// Command, bool for CopyData.
void CRemoteBus::Serve(std::function<QVariant()> work, const QVariant& accepted, const QVariant& refused)
{
    setDelayedReply(true);
    const QDBusMessage call = message();
    m_calls.Serve([call, work = std::move(work)] { return call.createReply(work()); }, call.createReply(accepted),
                  call.createReply(refused));
}

bool CRemoteBus::Broadcast(int code, int value)
{
    if (m_clients.IsEmpty())
        return false;
    for (const std::string& name : m_clients.Names()) {
        QDBusMessage signal = QDBusMessage::createTargetedSignal(
            QString::fromStdString(name), QString::fromLatin1(kRemotePath), QString::fromLatin1(kRemoteInterface),
            QStringLiteral("StateChanged"));
        signal << code << value;
        m_connection.send(signal);
    }
    // True means there was a client to address, not that a signal was received.
    return true;
}

void CRemoteBus::FreeClients()
{
    // The signals queued so far reach the bus before the list goes (the
    // program may be about to end): a round trip to the bus daemon, which
    // always answers, follows them on the same connection.
    if (!m_clients.IsEmpty() && m_connection.isConnected()) {
        const QDBusMessage ping = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                                 "org.freedesktop.DBus.Peer", "Ping");
        m_connection.call(ping, QDBus::Block, kFlushTimeoutMs);
    }
    // The names have to be unwatched before Free empties the list they are read from. After Stop
    // there is no watcher and only the list is cleared.
    if (m_watcher)
        for (const std::string& name : m_clients.Names())
            m_watcher->removeWatchedService(QString::fromStdString(name));
    m_clients.Free();
}

// Reached both from the watcher and from the NameHasOwner answer, so it may run for a name that is
// already dropped, or after Stop has deleted the watcher.
void CRemoteBus::OnClientGone(const QString& name)
{
    m_clients.Drop(name.toStdString());
    if (m_watcher)
        m_watcher->removeWatchedService(name);
}

} // namespace talvoro
