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
    // The calls still waiting for their turn will not have it.
    for (const auto& call : m_calls)
        if (!call->answered)
            Answer(*call, call->notServed);
    m_calls.clear();
    m_connection.unregisterObject(QString::fromLatin1(kRemotePath));
    delete m_watcher;
    m_watcher = nullptr;
    m_bStarted = false;
}

int CRemoteBus::Command(int code, int value)
{
    if (!calledFromDBus())
        return RunCommand(code, value, ReplyClock::now() + kReplyLimit);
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
    if (!CRemoteCommand::Acts(code))
        return RunCommand(code, value, ReplyClock::now() + kReplyLimit);
    Queue([this, code, value](ReplyClock::time_point due) -> QVariant {
        if (code != kRcClose)
            return RunCommand(code, value, due);
        // The reply goes out before the program closes.
        QTimer::singleShot(0, this, [this, value, due] { RunCommand(kRcClose, value, due); });
        return 0;
    }, 0, -1);
    return 0;
}

bool CRemoteBus::CopyData(uint id, const QString& hex)
{
    const auto body = ParseCopyData(id, hex.toStdString());
    if (!body)
        return false;
    if (!calledFromDBus())
        return SendRaw(*body, ReplyClock::now() + kReplyLimit);
    Queue([this, bytes = *body](ReplyClock::time_point due) -> QVariant { return SendRaw(bytes, due); }, true, false);
    return false;
}

int CRemoteBus::RunCommand(int code, int value, ReplyClock::time_point replyDue)
{
    return m_handlers.command ? m_handlers.command(code, value, replyDue) : -1;
}

bool CRemoteBus::SendRaw(const std::vector<std::uint8_t>& body, ReplyClock::time_point replyDue)
{
    return m_handlers.sendRaw && m_handlers.sendRaw(body, replyDue);
}

void CRemoteBus::Queue(std::function<QVariant(ReplyClock::time_point)> work, QVariant underWay, QVariant notServed)
{
    setDelayedReply(true);
    auto call = std::make_shared<Call>();
    call->message = message();
    call->work = std::move(work);
    call->underWay = std::move(underWay);
    call->notServed = std::move(notServed);
    call->due = ReplyClock::now() + kReplyLimit;
    m_calls.push_back(call);
    // Timers run inside every wait of the window, so the answer goes out in
    // time even while a call runs.
    QTimer::singleShot(kReplyLimit, Qt::PreciseTimer, this, [this, call] {
        if (!call->answered)
            Answer(*call, call->started ? call->underWay : call->notServed);
    });
    ServeQueue();
}

void CRemoteBus::ServeQueue()
{
    if (m_bServing)
        return;
    m_bServing = true;
    while (!m_calls.empty()) {
        const std::shared_ptr<Call> call = m_calls.front();
        m_calls.pop_front();
        if (call->answered)
            continue;   // its time ran out before its turn: it does nothing
        call->started = true;
        const QVariant reply = call->work(call->due);
        if (!call->answered)
            Answer(*call, reply);
    }
    m_bServing = false;
}

void CRemoteBus::Answer(Call& call, const QVariant& reply)
{
    call.answered = true;
    m_connection.send(call.message.createReply(reply));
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
