#pragma once
// Runs a command-line bus client (gdbus, dbus-send) on the private bus and
// gives its output, serving this process's events meanwhile, so a service of
// this process answers it.

#include "common/PrivateBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QProcess>
#include <QSignalSpy>
#include <QString>
#include <QStringList>

namespace talvoro::test {

struct ClientResult {
    int exitCode = -1;
    QString out;   // standard output, trimmed
    QString err;
};

inline ClientResult RunBusClient(const QString& program, const QStringList& args)
{
    QProcess p;
    QSignalSpy finished(&p, &QProcess::finished);
    p.start(program, args);
    ClientResult r;
    if (!p.waitForStarted(30000))
        return r;
    if (finished.isEmpty() && !finished.wait(30000))
        return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    r.err = QString::fromUtf8(p.readAllStandardError()).trimmed();
    return r;
}

// gdbus call on the remote-command object: "(0,)" and the like.
inline ClientResult CallRemote(const QString& method, const QStringList& args)
{
    QStringList a{"call", "--session", "--dest", "com.quenbel.Talvoro", "--object-path",
                  "/com/quenbel/Talvoro/Remote", "--method", "com.quenbel.Talvoro.Remote." + method};
    a += args;
    return RunBusClient("gdbus", a);
}

// Command(code, value) from a client connection of the test, not waited for.
inline QDBusPendingCall StartCommand(QDBusConnection& client, int code, int value)
{
    QDBusMessage m = QDBusMessage::createMethodCall("com.quenbel.Talvoro", "/com/quenbel/Talvoro/Remote",
                                                    "com.quenbel.Talvoro.Remote", "Command");
    m << code << value;
    return client.asyncCall(m);
}

// What a finished Command answered; -999 for no answer.
inline int CommandReply(const QDBusPendingCall& call)
{
    const QDBusMessage reply = call.reply();
    return reply.arguments().isEmpty() ? -999 : reply.arguments().at(0).toInt();
}

} // namespace talvoro::test
