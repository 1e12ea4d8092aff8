#pragma once
// One operation at a time. An operation is what an input sets off that acts:
// the operator's clicks and keys in every window, another program's calls,
// the timers that act. It never starts while another runs: it waits in its
// line for its turn and then runs whole. Inside a running operation's waits
// the windows paint, the radio's frames and the polls are handled and calls
// that only read are answered; no second operation starts there. A long loop
// (the software scan, the keyer, a countdown) lets the waiting ones run
// between its steps (Yield).
//
// An input handled while none runs opens a scope that becomes an operation
// once it acts (a frame queued, the transmitter keyed): one that only opens a
// window or a question holds nothing until it acts.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace talvoro {

class COperations {
public:
    // The program's own inputs and timers, and other programs' calls: two
    // lines that take turns, so neither waits behind the other's flood.
    enum class Line { Own, Remote };
    using Work = std::function<void()>;
    using Clock = std::chrono::steady_clock;

    COperations();

    // What the program does at the start and the end of each operation.
    class Observer {
    public:
        virtual ~Observer() = default;
        // A scope starts; what it gives back comes back to Ending.
        virtual std::uint64_t Started() = 0;
        // An operation that acted ends, still holding its turn (the panel
        // waits there until the radio is done with its frames).
        virtual void Ending(std::uint64_t mark) = 0;
    };

    // While it lives, what runs is one input's handling (or, acting, an
    // operation from its start).
    class Scope {
    public:
        explicit Scope(COperations& operations, bool acting = false, Line line = Line::Own);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        COperations& m_ops;
    };

    void SetObserver(Observer* observer) { m_pObserver = observer; }

    // Runs work at once, in a scope of its own, when its line may go now;
    // otherwise queues it to run in its turn. acting: an operation from its
    // start (a call, a timer); otherwise one only once it acts (a replayed
    // input). True when it ran at once.
    bool Submit(Line line, Work work, bool acting = true);
    // What runs now acts: from now on no other operation starts until the
    // innermost scope ends. Outside every scope it does nothing.
    void Acting();
    // An operation holds the radio (it acted and has not ended).
    bool Busy() const { return m_nActing > 0; }
    // Whether something of this line would wait now rather than run.
    bool MustWait(Line line) const { return Busy() || !m_lines[Index(line)].empty(); }
    // Between the steps of a long loop: the operations waiting now run, in turn.
    void Yield();
    std::size_t Waiting(Line line) const { return m_lines[Index(line)].size(); }
    // What the waiting operations of a line will take, from how long the
    // last ones of that line took.
    std::chrono::milliseconds WaitingWork(Line line) const;
    // The program ends: the waiting operations are dropped and no new one
    // is taken.
    void Close();
    bool IsClosed() const { return m_bClosed; }
    // Back to a fresh start (tests).
    void Reset();

private:
    struct Waiter {
        Work work;
        bool acting = true;
    };
    struct Frame {
        bool acted = false;
        Line line = Line::Own;
        std::uint64_t mark = 0;
        Clock::time_point start;
    };
    static std::size_t Index(Line line) { return line == Line::Own ? 0 : 1; }
    void Push(bool acting, Line line);
    void Pop();
    bool HasWaiting() const { return !m_lines[0].empty() || !m_lines[1].empty(); }
    // The next waiting operation, the lines taking turns.
    Line NextLine();
    void RunNext();
    // Runs the waiting operations while none holds the radio, unless a drain
    // at this depth runs already.
    void Drain();

    std::vector<Frame> m_frames;
    int m_nActing = 0;
    std::deque<Waiter> m_lines[2];
    Line m_lastLine = Line::Remote;
    std::vector<std::size_t> m_drainDepths;
    std::chrono::milliseconds m_averageWork[2];
    Observer* m_pObserver = nullptr;
    bool m_bClosed = false;
};

// The program's one operation queue.
COperations& Operations();

} // namespace talvoro
