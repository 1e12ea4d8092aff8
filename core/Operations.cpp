/*
 * Runs submitted work one operation at a time, on a stack with one frame per live Scope. Submit
 * runs the work in a new Scope or queues it; when a Scope ends, Pop calls Drain, which runs what
 * waits while no frame is acting. No lock guards this state, so threads must not enter it at the
 * same time.
 */
#include "core/Operations.h"

#include <algorithm>

namespace talvoro {

namespace {

// What an operation of either line is taken to last before any has run.
constexpr std::chrono::milliseconds kFirstWorkEstimate{200};

} // namespace

COperations::COperations() : m_averageWork{kFirstWorkEstimate, kFirstWorkEstimate} {}

COperations& Operations()
{
    static COperations operations;
    return operations;
}

COperations::Scope::Scope(COperations& operations, bool acting, Line line) : m_ops(operations)
{
    m_ops.Push(acting, line);
}

COperations::Scope::~Scope()
{
    m_ops.Pop();
}

void COperations::Push(bool acting, Line line)
{
    Frame frame;
    frame.line = line;
    frame.start = Clock::now();
    frame.mark = m_pObserver ? m_pObserver->Started() : 0;
    m_frames.push_back(frame);
    if (acting)
        Acting();
}

void COperations::Pop()
{
    // Ending runs with the frame still counted, so work submitted meanwhile waits. The frame is
    // read again afterwards because scopes opened in Ending can move the vector's storage.
    if (m_frames.back().acted && m_pObserver)
        m_pObserver->Ending(m_frames.back().mark);
    const Frame frame = m_frames.back();
    m_frames.pop_back();
    if (frame.acted) {
        --m_nActing;
        // Each line learns how long its operations take.
        auto& average = m_averageWork[Index(frame.line)];
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - frame.start);
        // An average of 200 ms and a run of 1000 ms give 400 ms.
        average = (3 * average + took) / 4;
    }
    Drain();
}

void COperations::Acting()
{
    if (m_frames.empty() || m_frames.back().acted)
        return;
    m_frames.back().acted = true;
    ++m_nActing;
}

bool COperations::Submit(Line line, Work work, bool acting)
{
    if (m_bClosed)
        return false;
    if (!MustWait(line)) {
        Scope scope(*this, acting, line);
        work();
        return true;
    }
    m_lines[Index(line)].push_back({std::move(work), acting});
    // Drain may already have run the work when this returns false.
    Drain();
    return false;
}

COperations::Line COperations::NextLine()
{
    const bool own = !m_lines[0].empty();
    const bool remote = !m_lines[1].empty();
    if (own && remote)
        return m_lastLine == Line::Own ? Line::Remote : Line::Own;
    return own ? Line::Own : Line::Remote;
}

void COperations::RunNext()
{
    const Line line = NextLine();
    m_lastLine = line;
    // Taken out of the line first, since the work may itself submit or close. Callers make sure
    // something waits.
    Waiter waiter = std::move(m_lines[Index(line)].front());
    m_lines[Index(line)].pop_front();
    Scope scope(*this, waiter.acting, line);
    waiter.work();
}

void COperations::Drain()
{
    const std::size_t depth = m_frames.size();
    // The Scope in RunNext ends at this same depth and calls Drain again; returning here keeps
    // that a loop instead of a recursion.
    if (std::find(m_drainDepths.begin(), m_drainDepths.end(), depth) != m_drainDepths.end())
        return;   // the drain at this depth takes them in turn
    m_drainDepths.push_back(depth);
    while (!Busy() && HasWaiting() && !m_bClosed)
        RunNext();
    m_drainDepths.erase(std::find(m_drainDepths.begin(), m_drainDepths.end(), depth));
}

// Does not ask Busy, because the caller's own operation is usually the one acting.
void COperations::Yield()
{
    // Those waiting now, not those that come meanwhile: the loop goes on.
    for (std::size_t n = m_lines[0].size() + m_lines[1].size(); n > 0 && HasWaiting() && !m_bClosed; --n)
        RunNext();
}

std::chrono::milliseconds COperations::WaitingWork(Line line) const
{
    return m_averageWork[Index(line)] * static_cast<long>(m_lines[Index(line)].size());
}

void COperations::Close()
{
    m_bClosed = true;
    m_lines[0].clear();
    m_lines[1].clear();
}

// Frames, the acting count and the observer stay, so this belongs outside any scope.
void COperations::Reset()
{
    m_lines[0].clear();
    m_lines[1].clear();
    m_bClosed = false;
    m_lastLine = Line::Remote;
    m_averageWork[0] = m_averageWork[1] = kFirstWorkEstimate;
}

} // namespace talvoro
