#pragma once
// The DDE service "VO-D Uravezave" on the D-Bus session bus: object
// /com/quenbel/Talvoro/Dde, interface com.quenbel.Talvoro.Dde. Topics lists
// the topics, Request, Poke and Execute reach the topics and items, and
// StartAdvise/StopAdvise check an advise loop, whose values arrive as the
// signal Advise(topic, item, value). A refusal is the error
// com.quenbel.Talvoro.Dde.Error.NotProcessed. Execute and Poke act: they are
// operations of the remote line, answered once they have run or, still
// waiting or running, within 1.5 s (integration/ui/BusCalls.h); refused at
// once when too much work waits.

#include "integration/ui/BusCalls.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QStringList>

namespace talvoro {

class CDDEServer;

inline constexpr const char* kDdePath = "/com/quenbel/Talvoro/Dde";
inline constexpr const char* kDdeInterface = "com.quenbel.Talvoro.Dde";
inline constexpr const char* kDdeNotProcessed = "com.quenbel.Talvoro.Dde.Error.NotProcessed";
// A poked value longer than this is refused.
inline constexpr int kMaxPokeBytes = 65536;

class CDdeBus : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.quenbel.Talvoro.Dde")
    Q_PROPERTY(QString ServiceName READ ServiceName)
public:
    CDdeBus(QDBusConnection connection, CDDEServer& server, QObject* parent = nullptr);
    ~CDdeBus() override;

    bool Start();
    void Stop();
    QString ServiceName() const;
    // The server's advise: the signal Advise to every listener.
    void EmitAdvise(const std::string& topic, const std::string& item, const std::string& value);

public Q_SLOTS:
    Q_SCRIPTABLE QStringList Topics();
    Q_SCRIPTABLE QString Request(const QString& topic, const QString& item);
    Q_SCRIPTABLE void Poke(const QString& topic, const QString& item, const QString& value);
    Q_SCRIPTABLE void Execute(const QString& topic, const QString& command);
    Q_SCRIPTABLE void StartAdvise(const QString& topic, const QString& item);
    Q_SCRIPTABLE void StopAdvise(const QString& topic, const QString& item);

Q_SIGNALS:
    Q_SCRIPTABLE void Advise(const QString& topic, const QString& item, const QString& value);

private:
    void Refuse();
    QDBusMessage NotProcessed(const QDBusMessage& call) const;
    // Pokes the item and tells its advise loops, unless the server poked itself.
    bool PokeItem(const std::string& topic, const std::string& item, const std::string& value, const QString& caller);
    // A call that acts, served in its turn: done gives whether it was processed.
    void Serve(std::function<bool()> done);

    QDBusConnection m_connection;
    CDDEServer& m_server;
    CBusCalls m_calls;
    bool m_bStarted = false;
};

} // namespace talvoro
