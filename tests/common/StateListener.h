#pragma once
// Collects the StateChanged signals of the remote-command object that a client
// connection of a test receives.

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <utility>
#include <vector>

namespace talvoro::test {

class StateListener : public QObject {
    Q_OBJECT
public:
    std::vector<std::pair<int, int>> received;

    bool Has(int code, int value) const
    {
        for (const auto& r : received)
            if (r == std::make_pair(code, value))
                return true;
        return false;
    }
    // Listens on the connection for the signal.
    void Listen(QDBusConnection& connection)
    {
        connection.connect(QString(), QStringLiteral("/com/quenbel/Talvoro/Remote"),
                           QStringLiteral("com.quenbel.Talvoro.Remote"), QStringLiteral("StateChanged"), this,
                           SLOT(OnState(int, int)));
    }

public Q_SLOTS:
    void OnState(int code, int value) { received.emplace_back(code, value); }
};

} // namespace talvoro::test
