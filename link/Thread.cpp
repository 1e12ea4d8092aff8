#include "link/Thread.h"

#include <chrono>

namespace talvoro {

CThread::~CThread()
{
    StopAndJoin();
}

void CThread::JoinOld()
{
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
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
    m_thread = std::thread(&CThread::ThreadProc, this, param);
    return true;
}

void CThread::ThreadProc(void* param)
{
    try {
        Run(param);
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
    return m_exited.wait_for(lock, std::chrono::milliseconds(kStopWaitMs), [this] { return !m_bRunning.load(); });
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
