#pragma once
// Other programs' calls that act, served as operations in the remote line
// (core/Operations.h): one at a time, in the order they came, taking turns
// with the program's own. Each call is answered with its result once it has
// run, or kReplyLimit after it came while it still waits or runs: then as
// accepted, and it runs all the same. A call is refused at once, changing
// nothing, when it can never run: the calls waiting already hold more than
// kMaxWaitingWork of work. While a call runs, message boxes that only tell
// wait until it has been answered.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace talvoro {

class CBusCalls : public QObject {
public:
    static constexpr std::chrono::milliseconds kReplyLimit{1500};
    static constexpr std::chrono::milliseconds kMaxWaitingWork{10000};

    explicit CBusCalls(QDBusConnection connection, QObject* parent = nullptr);
    ~CBusCalls() override;

    // Whether one more call may wait its turn.
    static bool HasRoom();
    // The call (whose reply the caller has delayed) runs in its turn; work
    // gives its reply. accepted answers it when it has not ended by
    // kReplyLimit; refused when the program stops before its turn.
    void Serve(std::function<QDBusMessage()> work, QDBusMessage accepted, QDBusMessage refused);
    // The calls not yet answered are answered as refused, and those still
    // waiting never run.
    void Stop();

private:
    struct Call {
        QDBusMessage accepted;
        QDBusMessage refused;
        bool answered = false;
        bool dropped = false;
    };
    void Answer(Call& call, const QDBusMessage& reply);

    QDBusConnection m_connection;
    std::vector<std::shared_ptr<Call>> m_calls;   // not yet answered, or still to run
};

} // namespace talvoro
