#pragma once
// What the panel shows of each state of the radio (the frequency, the mode
// and filter, the duplex offset, the attenuator, each function switch) is the
// radio's latest word about it, in the radio's own order:
// - a setting is pending from the moment the panel shows it (MarkPending,
//   before any pause) until the radio has answered it; no report of its
//   state shows meanwhile;
// - its acknowledgement leaves the panel on what it set; a refusal, a
//   give-up, a setting never sent or one the panel did not show (another
//   program's) has its state read again, once; a change of VFO or memory
//   leaves every state unconfirmed until the radio reports it;
// - a broadcast of the radio (destination 00) counts unless a setting of its
//   state is pending or went out after the broadcast came;
// - an answer counts when it answers a read of its own state that went out
//   after the last acknowledged setting of that state.
// States are the bits of CivStatesSet and CivStatesReported.

#include "link/CivFrame.h"
#include "link/GestCommand.h"

#include <array>
#include <cstdint>
#include <vector>

namespace talvoro {

// What the order asks of the engine about the frames queued.
class FrameRecords {
public:
    virtual FrameOutcome Outcome(std::uint64_t serial) const = 0;
    // Whether frame `later` went on the wire after frame `earlier` was first sent.
    virtual bool SentAfter(std::uint64_t later, std::uint64_t earlier) const = 0;

protected:
    ~FrameRecords() = default;
};

// The engine's records.
class EngineRecords : public FrameRecords {
public:
    explicit EngineRecords(const CGestCommand& engine) : m_engine(engine) {}
    FrameOutcome Outcome(std::uint64_t serial) const override { return m_engine.Record(serial).outcome; }
    bool SentAfter(std::uint64_t later, std::uint64_t earlier) const override
    {
        return m_engine.SentAfter(later, earlier);
    }

private:
    const CGestCommand& m_engine;
};

// The states the panel's command sets (the frame SendCommand builds), and
// the state of a function switch of command 16.
std::uint32_t StatesSetBy(std::uint8_t command, std::uint8_t sub, const std::uint8_t* data);
std::uint32_t FunctionStateOf(std::uint8_t sub);

class CCommandOrder {
public:
    explicit CCommandOrder(const FrameRecords& records) : m_records(records) {}

    // The panel shows a setting of these states; its frame is queued next
    // (Note), or never.
    void MarkPending(std::uint32_t states);
    // A frame queued with that serial (0: not queued, nothing noted): a
    // setting takes the marks of its states; a read is remembered.
    void Note(const std::uint8_t* frame, int length, std::uint64_t serial);
    // Whether a report from the radio, stamped with the serial of the frame
    // on the wire when it came, may change the panel; when it may, its
    // states count as the radio's word from now on. Frames that report no
    // state may.
    bool MayShow(const std::uint8_t* frame, int length, std::uint64_t stamp);
    // Takes the outcomes of the settings the engine is done with.
    void TakeOutcomes();
    // The marks whose setting was never queued (nothing went out) end.
    void DropUnqueuedMarks();
    // The states to read again, once: their last setting was refused, given
    // up, never sent or not shown, the radio has not reported them since,
    // nothing of them is pending and no read of them was queued since.
    std::uint32_t StatesToRead();
    // The states the panel shows that the radio has not confirmed.
    std::uint32_t Unconfirmed() const { return m_unconfirmed; }

private:
    struct Setting {
        std::uint64_t serial;
        std::uint32_t states;
        std::uint32_t shown;   // the states the panel showed before it was queued
    };
    struct Read {
        std::uint64_t serial = 0;
        std::uint32_t states = 0;
    };
    // Marked, or set by a frame not done with.
    std::uint32_t Pending() const;

    const FrameRecords& m_records;
    std::uint32_t m_marked = 0;
    std::uint32_t m_unconfirmed = 0;
    std::uint32_t m_reread = 0;      // to read again
    std::uint32_t m_readAsked = 0;   // a read queued since the state's last setting
    std::vector<Setting> m_settings;   // in the order queued, outcome not taken yet
    std::array<std::uint64_t, kCivStateBits> m_latest{};   // the last setting noted, by state bit
    std::array<std::uint64_t, kCivStateBits> m_acked{};    // the last setting acknowledged
    // The reads queued, by serial: more than the engine's two queues hold.
    static constexpr std::size_t kReads = 4096;
    std::array<Read, kReads> m_reads{};
};

} // namespace talvoro
