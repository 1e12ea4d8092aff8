#include "integration/ui/RemoteBus.h"

#include "integration/CopyData.h"
#include "panel/RemoteCode.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QTimer>

namespace talvoro {

namespace {

constexpr int kFlushTimeoutMs = 2000;

} // namespace

CRemoteBus::CRemoteBus(QDBusConnection connection, Handlers handlers, QObject* parent)
    : QObject(parent), m_connection(std::move(connection)), m_handlers(std::move(handlers))
{
}

CRemoteBus::~CRemoteBus()
{
    Stop();
}

bool CRemoteBus::Start()
{
    if (m_bStarted)
        return true;
    if (!m_connection.isConnected())
        return false;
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
    if (!m_bStarted)
        return;
    m_connection.unregisterObject(QString::fromLatin1(kRemotePath));
    delete m_watcher;
    m_watcher = nullptr;
    m_bStarted = false;
}

int CRemoteBus::Command(int code, int value)
{
    if (!calledFromDBus())
        return m_handlers.command ? m_handlers.command(code, value) : -1;
    if (code == kRcRegister) {
        // The caller's unique name stands for the window handle.
        const QString caller = message().service();
        if (!caller.isEmpty() && m_clients.Register(caller.toStdString()) && m_watcher) {
            m_watcher->addWatchedService(caller);
            // A client gone before the watch began is dropped too; the question
            // goes to the bus daemon without waiting.
            QDBusMessage ask = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                              "org.freedesktop.DBus", "NameHasOwner");
            ask << caller;
            auto* pending = new QDBusPendingCallWatcher(m_connection.asyncCall(ask), this);
            connect(pending, &QDBusPendingCallWatcher::finished, this, [this, caller](QDBusPendingCallWatcher* w) {
                const QDBusPendingReply<bool> reply = *w;
                if (reply.isValid() && !reply.value())
                    OnClientGone(caller);
                w->deleteLater();
            });
        }
        return 0;
    }
    if (code == kRcClose) {
        // The reply goes out before the program closes.
        setDelayedReply(true);
        connection().send(message().createReply(0));
        QTimer::singleShot(0, this, [this, value] {
            if (m_handlers.command)
                m_handlers.command(kRcClose, value);
        });
        return 0;
    }
    return m_handlers.command ? m_handlers.command(code, value) : -1;
}

bool CRemoteBus::CopyData(uint id, const QString& hex)
{
    const auto body = ParseCopyData(id, hex.toStdString());
    return body && m_handlers.sendRaw && m_handlers.sendRaw(*body);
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
    if (m_watcher)
        for (const std::string& name : m_clients.Names())
            m_watcher->removeWatchedService(QString::fromStdString(name));
    m_clients.Free();
}

void CRemoteBus::OnClientGone(const QString& name)
{
    m_clients.Drop(name.toStdString());
    if (m_watcher)
        m_watcher->removeWatchedService(name);
}

} // namespace talvoro
