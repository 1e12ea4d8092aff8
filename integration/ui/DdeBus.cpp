/*
 * Carries D-Bus calls to a DDE server and the server's advises back out as signals. Topics,
 * Request and the two advise slots answer on the spot; Poke and Execute check their target and the
 * room first, then go through Serve to wait their turn in m_calls. Called directly from within the
 * program, those two act at once and give no reply. EmitAdvise sends nothing until Start has
 * succeeded.
 */
#include "integration/ui/DdeBus.h"

#include "integration/DdeServer.h"
#include "platform/qt/TextCodec.h"

#include <QDBusMessage>

namespace talvoro {

namespace {

// The item of the server's topic; null when either is missing.
CDDEItem* FindServerItem(const CDDEServer& server, const std::string& topic, const std::string& item)
{
    const CDDETopic* found = server.FindTopic(topic);
    return found ? found->FindItem(item) : nullptr;
}

} // namespace

// m_calls is built from the member m_connection, which is declared before it and so already set;
// the parameter has been moved from by then.
CDdeBus::CDdeBus(QDBusConnection connection, CDDEServer& server, QObject* parent)
    : QObject(parent), m_connection(std::move(connection)), m_server(server), m_calls(m_connection)
{
}

CDdeBus::~CDdeBus()
{
    Stop();
}

bool CDdeBus::Start()
{
    if (m_bStarted)
        return true;
    m_bStarted = m_connection.isConnected()
                 && m_connection.registerObject(QString::fromLatin1(kDdePath), this,
                                                QDBusConnection::ExportScriptableSlots
                                                    | QDBusConnection::ExportScriptableSignals
                                                    | QDBusConnection::ExportAllProperties);
    return m_bStarted;
}

void CDdeBus::Stop()
{
    // Pending calls are answered as refused and their waiting work is dropped, as that work holds
    // this pointer and must not run once the object is gone.
    m_calls.Stop();
    if (m_bStarted)
        m_connection.unregisterObject(QString::fromLatin1(kDdePath));
    m_bStarted = false;
}

QString CDdeBus::ServiceName() const
{
    return DecodeText(m_server.ServiceName());
}

void CDdeBus::EmitAdvise(const std::string& topic, const std::string& item, const std::string& value)
{
    if (!m_bStarted)
        return;
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kDdePath), QString::fromLatin1(kDdeInterface),
                                                     QStringLiteral("Advise"));
    signal << DecodeText(topic) << DecodeText(item) << DecodeText(value);
    m_connection.send(signal);
}

void CDdeBus::Refuse()
{
    // Only a D-Bus call has a message to answer; a direct call is refused silently.
    if (calledFromDBus())
        sendErrorReply(QString::fromLatin1(kDdeNotProcessed), QStringLiteral("not processed"));
}

QStringList CDdeBus::Topics()
{
    QStringList names;
    for (const CDDETopic* t : m_server.Topics())
        names << DecodeText(t->Name());
    return names;
}

QString CDdeBus::Request(const QString& topic, const QString& item)
{
    std::string value;
    if (!m_server.Request(CF_TEXT, EncodeText(topic), EncodeText(item), value)) {
        Refuse();
        // Once an error reply has been sent, Qt ignores the returned value.
        return {};
    }
    return DecodeText(value);
}

QDBusMessage CDdeBus::NotProcessed(const QDBusMessage& call) const
{
    return call.createErrorReply(QString::fromLatin1(kDdeNotProcessed), QStringLiteral("not processed"));
}

bool CDdeBus::PokeItem(const std::string& topic, const std::string& item, const std::string& value,
                       const QString& caller)
{
    // The limit counts the encoded bytes, not the characters of the QString.
    if (value.size() > static_cast<std::size_t>(kMaxPokeBytes) || !m_server.Poke(CF_TEXT, topic, item, value))
        return false;
    // The advise loops hear of the poke, unless the server poked itself.
    if (caller != m_connection.baseService())
        if (CDDEItem* it = FindServerItem(m_server, topic, item))
            it->PostAdvise();
    return true;
}

void CDdeBus::Serve(std::function<bool()> done)
{
    // The slot returns before the work need have run, so Qt's automatic reply is switched off.
    // message() belongs to the current call, so a copy is kept for the later reply.
    setDelayedReply(true);
    const QDBusMessage call = message();
    m_calls.Serve([this, call, done = std::move(done)] { return done() ? call.createReply() : NotProcessed(call); },
                  call.createReply(), NotProcessed(call));
}

void CDdeBus::Poke(const QString& topic, const QString& item, const QString& value)
{
    std::string t = EncodeText(topic);
    std::string i = EncodeText(item);
    std::string bytes = EncodeText(value);
    if (!calledFromDBus()) {
        PokeItem(t, i, bytes, {});
        return;
    }
    // A missing item or a full queue is refused here, before Serve, so the caller hears at once
    // and nothing is queued.
    if (!FindServerItem(m_server, t, i) || !CBusCalls::HasRoom()) {
        Refuse();
        return;
    }
    Serve([this, t = std::move(t), i = std::move(i), bytes = std::move(bytes), caller = message().service()] {
        return PokeItem(t, i, bytes, caller);
    });
}

void CDdeBus::Execute(const QString& topic, const QString& command)
{
    std::string t = EncodeText(topic);
    std::string c = EncodeText(command);
    if (!calledFromDBus()) {
        m_server.Exec(t, c);
        return;
    }
    if (!m_server.FindTopic(t) || !CBusCalls::HasRoom()) {
        Refuse();
        return;
    }
    Serve([this, t = std::move(t), c = std::move(c)] { return m_server.Exec(t, c); });
}

// No record of the loop is kept, as EmitAdvise sends its signal whether or not one was started;
// this only tells the caller if the item can be advised.
void CDdeBus::StartAdvise(const QString& topic, const QString& item)
{
    if (!m_server.CanAdvise(CF_TEXT, EncodeText(topic), EncodeText(item)))
        Refuse();
}

void CDdeBus::StopAdvise(const QString& topic, const QString& item)
{
    if (!FindServerItem(m_server, EncodeText(topic), EncodeText(item)))
        Refuse();
}

} // namespace talvoro
