#include "link/Thread.h"

#include <chrono>

namespace talvoro {

// Where a worker is, shared by the worker and its CThread, so that a worker
// abandoned in an outside call needs nothing of the CThread when it returns.
struct CThread::RunState {
    enum : int { Own, Outside, Abandoned };
    std::atomic<int> where{Own};
};

namespace {

// Unwinds an abandoned worker's body.
struct AbandonedWorker {};

thread_local std::atomic<int>* t_where = nullptr;

} // namespace

CThread::~CThread()
{
    StopAndJoin();
}

void CThread::JoinOld()
{
    if (!m_thread.joinable() || m_thread.get_id() == std::this_thread::get_id())
        return;
    while (!WaitForExit()) {
    }
    if (m_thread.joinable())
        m_thread.join();
}

bool CThread::Start(void* param)
{
    if (m_bRunning.load() && m_bRun.load())
        return false;
    JoinOld();   // a worker asked to stop that has not yet left
    OnStarting();
    m_bRun.store(true);
    m_bRunning.store(true);
    m_runState = std::make_shared<RunState>();
    m_thread = std::thread(&CThread::ThreadProc, this, m_runState, param);
    return true;
}

void CThread::ThreadProc(std::shared_ptr<RunState> state, void* param)
{
    t_where = &state->where;
    try {
        Run(param);
    } catch (const AbandonedWorker&) {
        return;   // this object may be gone: touch nothing of it
    } catch (...) {
        // An escaping exception ends the body like a return.
    }
    OnThreadExit();
}

void CThread::OnThreadExit()
{
    std::lock_guard lock(m_mutex);
    m_bRun.store(false);
    m_bRunning.store(false);
    m_exited.notify_all();
}

void CThread::Stop(bool wait)
{
    if (!m_bRunning.load())
        return;
    m_bRun.store(false);
    Wake();
    if (wait)
        WaitForExit();
}

bool CThread::WaitForExit()
{
    if (m_thread.get_id() == std::this_thread::get_id())
        return false;
    std::unique_lock lock(m_mutex);
    if (m_exited.wait_for(lock, std::chrono::milliseconds(kStopWaitMs), [this] { return !m_bRunning.load(); }))
        return true;
    int outside = RunState::Outside;
    if (!m_runState || !m_runState->where.compare_exchange_strong(outside, RunState::Abandoned))
        return false;   // in its own code, which ends soon after a stop
    m_thread.detach();
    m_bRun.store(false);
    m_bRunning.store(false);
    return true;
}

void CThread::EnterOutside()
{
    if (t_where)
        t_where->store(RunState::Outside);
}

void CThread::LeaveOutside()
{
    int outside = RunState::Outside;
    if (t_where && !t_where->compare_exchange_strong(outside, RunState::Own))
        throw AbandonedWorker{};
}

void CThread::StopAndJoin()
{
    m_bRun.store(false);
    Wake();
    JoinOld();
}

void CThread::Wake()
{
    {
        std::lock_guard lock(m_wakeMutex);
        m_bWake = true;
    }
    m_woken.notify_all();
}

void CThread::SleepUntil(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock lock(m_wakeMutex);
    m_woken.wait_until(lock, deadline, [this] { return m_bWake || !m_bRun.load(); });
    m_bWake = false;
}

} // namespace talvoro
