/*
 * Queues callers' work as remote operations and gives a call at most one reply. The work, the
 * timer and Stop share one Call; whichever comes first answers it and sets answered, which keeps
 * the others silent.
 */
#include "integration/ui/BusCalls.h"

#include "core/Operations.h"
#include "core/ui/TalvoroApp.h"
#include "platform/Prompter.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace talvoro {

CBusCalls::CBusCalls(QDBusConnection connection, QObject* parent) : QObject(parent), m_connection(std::move(connection))
{
}

CBusCalls::~CBusCalls()
{
    Stop();
}

bool CBusCalls::HasRoom()
{
    const COperations& ops = Operations();
    return !ops.IsClosed() && ops.WaitingWork(COperations::Line::Remote) < kMaxWaitingWork;
}

void CBusCalls::Serve(std::function<QDBusMessage()> work, QDBusMessage accepted, QDBusMessage refused)
{
    auto call = std::make_shared<Call>();
    call->accepted = std::move(accepted);
    call->refused = std::move(refused);
    m_calls.push_back(call);
    // Timers run inside every wait, so the answer goes out in time even while
    // another operation runs.
    QTimer::singleShot(kReplyLimit, Qt::PreciseTimer, this, [this, call] {
        if (!call->answered)
            Answer(*call, call->accepted);
    });
    // The queued work can outlive this object, so it holds a guarded pointer and checks it again
    // after work(), during which the object may have gone.
    QPointer<CBusCalls> self(this);
    const bool ran = Operations().Submit(COperations::Line::Remote, [self, call, work = std::move(work)] {
        if (!self || call->dropped)
            return;
        // notes lives to the end of the operation, so the boxes it holds back come after the
        // reply.
        std::optional<NotesDeferred> notes;
        if (theApp)
            notes.emplace(theApp->GetPrompter());
        const QDBusMessage reply = work();
        if (self && !call->answered)
            self->Answer(*call, reply);
        if (self)
            std::erase(self->m_calls, call);
    });
    if (!ran && Operations().IsClosed() && !call->answered)
        Answer(*call, call->refused);
}

void CBusCalls::Stop()
{
    for (const auto& call : m_calls) {
        // Work still queued sees dropped and returns before it runs.
        call->dropped = true;
        if (!call->answered)
            Answer(*call, call->refused);
    }
    m_calls.clear();
}

void CBusCalls::Answer(Call& call, const QDBusMessage& reply)
{
    call.answered = true;
    m_connection.send(reply);
}

} // namespace talvoro
