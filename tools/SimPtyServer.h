// Serves a SimRadio on a raw pseudo-terminal, as the radio sits on a CI-V bus:
// every byte the program writes is echoed (the bus is one wire), each frame for
// the radio is answered after a turnaround, and all output is paced at the byte
// time of the configured baud. Fault switches let tests misbehave on purpose.
#pragma once

#include "tools/SimRadio.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace talvoro {

struct SimPtyOptions {
    std::uint8_t address = 0x58;
    int baud = 19200;      // 0: no pacing
    bool echo = true;      // some USB interfaces do not echo
    int turnaroundMs = 5;  // from the end of a request to the start of its answer
    // Above turnaroundMs: each answer's turnaround is drawn at random in
    // [turnaroundMs, turnaroundMaxMs].
    int turnaroundMaxMs = 0;
    unsigned seed = 0x706;  // of every random choice, so that runs repeat
};

// Fault injection; every switch applies to answers of frames meant for the radio.
struct SimFaults {
    bool silent = false;       // never answer (the echo goes on)
    int silentFrames = 0;      // answer none of the next N frames
    bool refuseAll = false;    // FA to everything, nothing executed
    int lateMs = 0;            // extra delay before each answer
    int splitPauseMs = -1;     // >= 0: each answer in two writes, this pause between
    SimBytes noise;            // bytes sent before each answer
    int truncateBytes = 0;     // each answer loses this many bytes at its end (FD first)
    int foreignSource = -1;    // 0..255: answers carry this source address
    int overlongBytes = 0;     // before each answer: FE FE and this many bytes, no FD
    int ignoreShorterThan = 0; // frames shorter than this many bytes get no answer
    // Lost frames, as on a bus with collisions: the radio never hears them,
    // so it neither acts on them nor answers.
    std::function<bool(const SimBytes&)> lose;  // true: this frame is lost
    int losePercent = 0;       // each frame is lost with this chance (0..100)
    int dropAnswers = 0;       // the next N frames are acted on, their answers lost
    int cutAnswers = 0;        // the next N answers lose their FD
    // A frame with this command byte keeps the radio busy for busyMs: it hears
    // nothing meanwhile and answers that frame at the end.
    int busyCommand = -1;
    int busyMs = 0;
    // Chosen frames are carried out and their answers lost (beside dropAnswers).
    std::function<bool(const SimBytes&)> dropAnswer;  // true: this frame's answer is lost
    int dropAnswerPercent = 0;                         // each answer is lost with this chance
    // Answers of chosen frames come lateAnswerMs late (beside lateMs for all).
    std::function<bool(const SimBytes&)> lateAnswer;
    int lateAnswerMs = 0;
    // Stray bytes before the answers of chosen frames (beside noise before all).
    SimBytes stray{0xFE};
    std::function<bool(const SimBytes&)> strayBefore;
    int strayPercent = 0;
};

struct SimReceivedFrame {
    SimBytes bytes;
    std::chrono::steady_clock::time_point time;
};

// A frame for the radio as the bus carried it: when it was whole, whether the
// radio missed it (lost by the bus, or the radio deaf), and the first answer
// the radio put on the wire for it, with the time its last byte was on the
// wire (none when it went unanswered or its answer was lost).
struct SimExchange {
    SimBytes frame;
    std::chrono::steady_clock::time_point heard;
    bool missed = false;
    SimBytes answer;
    std::chrono::steady_clock::time_point answered{};
};

class SimPtyServer {
public:
    using Clock = std::chrono::steady_clock;

    explicit SimPtyServer(SimPtyOptions options = {});
    ~SimPtyServer();
    SimPtyServer(const SimPtyServer&) = delete;
    SimPtyServer& operator=(const SimPtyServer&) = delete;

    // Opens a raw pseudo-terminal and starts serving it. False (with a reason)
    // when the pty cannot be made.
    bool Start(std::string* error = nullptr);
    // Stops serving and closes the master: the program's side sees a hang-up
    // (POLLHUP, EIO). Start again gives a new pty, whose slave path may differ.
    void Stop();
    void HangUp() { Stop(); }
    bool Reopen(std::string* error = nullptr) { return Start(error); }
    bool IsRunning() const;

    // The device the program opens, such as "/dev/pts/3" (empty when stopped).
    std::string SlavePath() const;

    SimRadio& Radio() { return m_radio; }

    void SetEcho(bool on);
    void SetBaud(int baud);
    void SetTurnaround(int ms);
    // Each answer's turnaround drawn at random in [minMs, maxMs].
    void SetTurnaround(int minMs, int maxMs);
    void SetFaults(const SimFaults& faults);
    SimFaults Faults() const;
    // Every random choice starts again from this seed, as from SimPtyOptions::seed.
    void SetSeed(unsigned seed);

    // Bytes the radio puts on the bus by itself (broadcasts, junk, duplicates).
    void SendUnsolicited(const SimBytes& bytes);

    // Whole frames received (any destination), with the time each was complete;
    // the most recent ones only, so that a long run does not grow without end.
    static constexpr std::size_t kKeptFrames = 10000;
    std::vector<SimReceivedFrame> ReceivedFrames() const;
    // Waits until at least `count` frames have been received since the last clear.
    bool WaitForFrames(std::size_t count, std::chrono::milliseconds timeout) const;
    // Forgets the frames received and carried out.
    void ClearReceived();

    // The frames the radio carried out (acted on, whether its answer went out
    // or was lost), in order, with the time each was heard; the most recent
    // ones only. Not carried out: frames lost before the radio heard them,
    // frames heard while it was busy or silent, and frames it refused (FA).
    std::vector<SimReceivedFrame> CarriedOut() const;
    // How often `bytes` was carried out since the last clear: a whole frame
    // (FE FE ... FD), or the command, sub-command and data ("07 B0") of a
    // frame to any address.
    std::size_t CarriedOutCount(const SimBytes& bytes) const;
    bool WaitForCarriedOut(const SimBytes& bytes, std::size_t count, std::chrono::milliseconds timeout) const;
    // Answers put on the wire so far, and whether the output has been written out.
    std::size_t AnswersSent() const;
    // Counts of the frames for the radio, since the server was made.
    struct BusCounts {
        std::size_t heard = 0;   // lost ones included
        std::size_t lost = 0;    // by the faults (lose, losePercent)
        std::size_t carriedOut = 0;
    };
    BusCounts Counts() const;
    bool WaitOutputIdle(std::chrono::milliseconds timeout) const;
    // The frames for the radio and their answers, in order; the most recent
    // ones only. Forgotten by ClearReceived.
    std::vector<SimExchange> Exchanges() const;

    // The time one byte takes at `baud` (8 data bits, no parity, 1 stop bit).
    static Clock::duration ByteTime(int baud);

    // The radio with CI-V transceive on: the operator turns the tuning knob
    // or presses a mode key, and the radio broadcasts the change
    // (FE FE 00 <radio> 00 <frequency> FD, FE FE 00 <radio> 01 <mode> <filter> FD).
    void TurnKnob(std::uint32_t hz);
    void PressModeKey(std::uint8_t mode, std::uint8_t filter = 0x01);
    // Whether the radio also broadcasts the frequency and the mode that a
    // command it carried out changed, after its answer (off at the start).
    void SetBroadcastCommandChanges(bool on);
    // The operator's hand, once: right after the radio carried out a frame
    // that `which` picks, `act` changes the radio (the knob, a mode key), and
    // the radio broadcasts the frequency or mode it changed, after its answer.
    void OnceAfter(std::function<bool(const SimBytes&)> which, std::function<void(SimRadio&)> act);

private:
    void Serve();
    void Wake();
    void OnBytes(const std::uint8_t* data, std::size_t size, Clock::time_point now);
    void OnFrame(const SimBytes& frame, Clock::time_point now);
    bool Hears(const SimBytes& frame, Clock::time_point now);
    struct AnswerPlan {
        bool drop = false;
        Clock::duration delay{};  // turnaround and lateness
        SimBytes prefix;          // bytes before each answer
    };
    AnswerPlan PlanAnswer(const SimBytes& frame);
    bool Chance(int percent);
    std::size_t CarriedOutCountLocked(const SimBytes& bytes) const;
    void Schedule(const SimBytes& bytes, Clock::time_point notBefore, bool visible);
    void FlushDue(Clock::time_point now);
    void DropPeer();

    SimRadio m_radio;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    SimPtyOptions m_options;
    SimFaults m_faults;
    std::string m_slavePath;
    int m_master = -1;
    int m_wake = -1;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    bool m_running = false;

    // Serving state (guarded by m_mutex).
    SimBytes m_collect;                                  // frame being received
    std::deque<std::pair<Clock::time_point, std::uint8_t>> m_out;  // bytes and when each is on the wire
    Clock::time_point m_wireFree{};
    bool m_blocked = false;                              // the last write found no room
    std::vector<SimReceivedFrame> m_received;
    std::vector<SimReceivedFrame> m_carriedOut;
    std::map<SimBytes, std::size_t> m_carriedOutCounts;  // by whole frame
    std::size_t m_receivedCount = 0;                     // since the last clear
    std::size_t m_answers = 0;
    BusCounts m_counts;
    Clock::time_point m_busyUntil{};                     // the radio hears nothing before this
    std::mt19937 m_random;
    // Apart, so that radios of one seed draw the same turnarounds whatever they lose.
    std::mt19937 m_turnaroundRandom;
    bool m_broadcastCommandChanges = false;
    std::function<bool(const SimBytes&)> m_handAfter;
    std::function<void(SimRadio&)> m_hand;
    std::vector<SimExchange> m_exchanges;
};

}  // namespace talvoro
