#pragma once
// A worker thread that runs one virtual body and can be asked to stop.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace talvoro {

class CThread {
public:
    static constexpr int kStopWaitMs = 1000;

    CThread() = default;
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;
    // Stops with waiting, then joins: a derived class whose body uses its own
    // members must call StopAndJoin in its own destructor.
    virtual ~CThread();

    // Starts Run(param) on a new thread. The keep-running flag is raised here,
    // so a Stop that comes before the worker begins still stops it. A worker
    // left over from a stop that gave up is joined (or abandoned) first. False
    // when running and not asked to stop.
    bool Start(void* param);
    // Only while running: lowers the keep-running flag and, with wait, waits
    // up to 1000 ms for the body to end. Never kills the thread.
    void Stop(bool wait);
    // Waits up to 1000 ms; true when the body has ended or has been abandoned
    // inside an outside call (see CallOutside).
    bool WaitForExit();
    bool ShouldRun() const { return m_bRun.load(); }
    bool IsRunning() const { return m_bRunning.load(); }
    // Any thread: ends the body's current sleep, or its next one when it is
    // not sleeping now.
    void Wake();

protected:
    virtual void Run(void* param) = 0;
    // Called by Start on the starting thread, once no earlier body runs.
    virtual void OnStarting() {}
    // Stop, then wait for the body to end; a body stuck in an outside call is
    // abandoned instead.
    void StopAndJoin();
    // Body: sleeps until the deadline, a Wake or a stop, whichever comes first.
    void SleepUntil(std::chrono::steady_clock::time_point deadline);

    // Body: runs call, a call into a driver library that may never return.
    // call must use nothing of this object. A wait for the body's end that
    // runs out while the body is inside such a call abandons the thread: it is
    // detached and no longer running; should the call return later, the body
    // ends at once without touching this object again.
    template <class Call>
    auto CallOutside(Call call)
    {
        EnterOutside();
        auto result = call();
        LeaveOutside();
        return result;
    }

private:
    struct RunState;

    void ThreadProc(std::shared_ptr<RunState> state, void* param);
    void OnThreadExit();
    // Waits for the last worker to end or be abandoned, then joins it.
    void JoinOld();
    static void EnterOutside();
    // Throws when the thread was abandoned meanwhile.
    static void LeaveOutside();

    std::atomic<bool> m_bRun{false};
    std::atomic<bool> m_bRunning{false};
    std::thread m_thread;
    std::shared_ptr<RunState> m_runState; // the last worker's, shared with it
    std::mutex m_mutex;
    std::condition_variable m_exited;
    std::mutex m_wakeMutex;
    std::condition_variable m_woken;
    bool m_bWake = false;
};

} // namespace talvoro
