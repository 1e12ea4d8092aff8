// Which of the radio's reports the panel shows, on a fake of the engine's
// records: each case queues, sends and answers frames, then offers a report.
#include "panel/CommandOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace talvoro {
namespace {

using Frame = std::vector<std::uint8_t>;

// From controller E0 to radio 58. The BCD bytes hold 14240000 Hz, low digits first, while the
// reports below hold 14250000 Hz.
const Frame kSetFrequency = {0xFE, 0xFE, 0x58, 0xE0, 0x05, 0x00, 0x00, 0x24, 0x14, 0x00, 0xFD};
const Frame kReadFrequency = {0xFE, 0xFE, 0x58, 0xE0, 0x03, 0xFD};
const Frame kReadMode = {0xFE, 0xFE, 0x58, 0xE0, 0x04, 0xFD};
const Frame kSetAttenuator = {0xFE, 0xFE, 0x58, 0xE0, 0x11, 0x20, 0xFD};
const Frame kReadAttenuator = {0xFE, 0xFE, 0x58, 0xE0, 0x11, 0xFD};
const Frame kVfoB = {0xFE, 0xFE, 0x58, 0xE0, 0x07, 0x01, 0xFD};
// An answer is addressed to the controller, E0, and repeats the command of the read, here 03.
const Frame kFrequencyAnswer = {0xFE, 0xFE, 0xE0, 0x58, 0x03, 0x00, 0x00, 0x25, 0x14, 0x00, 0xFD};
// A broadcast goes to address 00 with command 00, so it answers no particular read and its stamp
// has to place it in time.
const Frame kFrequencyBroadcast = {0xFE, 0xFE, 0x00, 0x58, 0x00, 0x00, 0x00, 0x25, 0x14, 0x00, 0xFD};
const Frame kAttenuatorAnswer = {0xFE, 0xFE, 0xE0, 0x58, 0x11, 0x00, 0xFD};
const Frame kSMeterAnswer = {0xFE, 0xFE, 0xE0, 0x58, 0x15, 0x02, 0x01, 0x20, 0xFD};

// The engine's records: what became of each frame, and the order in which
// frames were first sent.
class FakeRecords : public FrameRecords {
public:
    // A serial without an entry is Unknown. That covers fence frames, which are sent but get no
    // outcome here, and the stamp 0.
    FrameOutcome Outcome(std::uint64_t serial) const override
    {
        const auto it = outcomes.find(serial);
        return it == outcomes.end() ? FrameOutcome::Unknown : it->second;
    }
    // False when either frame was not sent, and false for a frame compared with itself. With sent
    // = {1, 2}, SentAfter(2, 1) is true and SentAfter(1, 2) is not.
    bool SentAfter(std::uint64_t later, std::uint64_t earlier) const override
    {
        // Finds the first entry of a serial, so a frame sent twice would keep the place of its
        // first sending.
        const auto at = [&](std::uint64_t serial) { return std::find(sent.begin(), sent.end(), serial); };
        return at(earlier) != sent.end() && at(later) != sent.end() && at(later) > at(earlier);
    }
    std::map<std::uint64_t, FrameOutcome> outcomes;
    std::vector<std::uint64_t> sent;
};

// The panel's side and the engine's side of a few frames.
struct Bus {
    // Must be declared before order, which is constructed from it and has to be destroyed first.
    FakeRecords records;
    CCommandOrder order{records};
    // The serial given out last. Numbering starts at 1, which leaves 0 free as the stamp for a
    // time when no frame had been sent.
    std::uint64_t last = 0;

    // Queued (shown first when asked), not sent yet.
    std::uint64_t Queue(const Frame& frame, bool shown = false)
    {
        // The mark comes before the frame is noted, as the panel shows a setting before it is
        // queued. Without shown, the frame is noted with no mark, like a setting from another
        // program.
        if (shown)
            order.MarkPending(CivStatesSet(frame.data(), static_cast<int>(frame.size())));
        order.Note(frame.data(), static_cast<int>(frame.size()), ++last);
        records.outcomes[last] = FrameOutcome::Pending;
        return last;
    }
    // A frame the engine sends of its own (a fence read): never queued.
    std::uint64_t Fence() { return Send(++last); }
    // Touches only the sending order. A queued frame stays Pending until Done gives it an outcome,
    // which is how the cases model a setting still waiting for its answer.
    std::uint64_t Send(std::uint64_t serial)
    {
        records.sent.push_back(serial);
        return serial;
    }
    void Done(std::uint64_t serial, FrameOutcome outcome = FrameOutcome::Answered)
    {
        records.outcomes[serial] = outcome;
    }
    // For frames whose sending and outcome have nothing in between. Cases that need another frame
    // in the gap call Send and Done themselves.
    void SendAndAnswer(std::uint64_t serial, FrameOutcome outcome = FrameOutcome::Answered)
    {
        Send(serial);
        Done(serial, outcome);
    }
    bool MayShow(const Frame& report, std::uint64_t stamp)
    {
        return order.MayShow(report.data(), static_cast<int>(report.size()), stamp);
    }
};

// Each case plays its frames on a new Bus and returns a report with its stamp, the serial that
// places the report in the sending order. For an answer that is normally the read it belongs to,
// for a broadcast the last frame sent when it came. MayShow then decides from the stamp, the
// settings noted and their outcomes.
TEST(CommandOrder, ReportsShowInTheRadiosOrder)
{
    struct Case {
        const char* name;
        // Sets the bus up; gives the report and its stamp.
        std::function<std::pair<Frame, std::uint64_t>(Bus&)> run;
        bool shows;
    };
    const Case cases[] = {
        {"an answer to a read sent before the acknowledged setting",
         [](Bus& b) {
             // The read is serial 1 and the setting serial 2, sent in that order, so the answer
             // still holds the frequency from before the setting.
             const auto read = b.Queue(kReadFrequency);
             const auto set = b.Queue(kSetFrequency, true);
             b.SendAndAnswer(read);
             b.SendAndAnswer(set);
             return std::pair{kFrequencyAnswer, read};
         },
         false},
        {"an answer to a read sent after the acknowledged setting",
         [](Bus& b) {
             // Serials the other way round: the setting is 1 and the read 2, so the answer already
             // includes the setting.
             const auto set = b.Queue(kSetFrequency, true);
             const auto read = b.Queue(kReadFrequency);
             b.SendAndAnswer(set);
             b.SendAndAnswer(read);
             return std::pair{kFrequencyAnswer, read};
         },
         true},
        {"an answer while a setting of its state waits for its answer",
         [](Bus& b) {
             // The setting is sent but never gets Done, so its outcome stays Pending and the older
             // reading must not replace what the panel shows.
             const auto read = b.Queue(kReadFrequency);
             b.SendAndAnswer(read);
             b.Send(b.Queue(kSetFrequency, true));
             return std::pair{kFrequencyAnswer, read};
         },
         false},
        {"a broadcast while a setting of its state waits for its answer",
         [](Bus& b) { return std::pair{kFrequencyBroadcast, b.Send(b.Queue(kSetFrequency, true))}; }, false},
        {"the fence read's answer, sent before the resent setting was acknowledged",
         [](Bus& b) {
             // SentAfter(fence, set) is true here, so the sending order alone would let the answer
             // through. It must stay hidden because the fence went out while the setting was still
             // unanswered.
             const auto set = b.Send(b.Queue(kSetFrequency, true));
             const auto fence = b.Fence();
             b.Done(set);
             return std::pair{kFrequencyAnswer, fence};
         },
         false},
        {"an answer stamped with a read of another state",
         [](Bus& b) {
             // A frequency report cannot be the answer to a mode read, so the stamp says nothing
             // reliable about its age.
             const auto read = b.Queue(kReadMode);
             b.SendAndAnswer(read);
             return std::pair{kFrequencyAnswer, read};
         },
         false},
        {"a broadcast that came while the acknowledged setting was the last frame sent",
         [](Bus& b) {
             // The stamp is the setting's own serial. SentAfter(1, 1) is false, yet the broadcast
             // must show, so an equal stamp has to count as late enough.
             const auto set = b.Queue(kSetFrequency, true);
             b.SendAndAnswer(set);
             return std::pair{kFrequencyBroadcast, set};
         },
         true},
        {"a broadcast that came before the acknowledged setting went out",
         [](Bus& b) {
             // Stamp 1 lies before the setting, serial 2, so the broadcast tells the old
             // frequency.
             const auto read = b.Queue(kReadMode);
             b.SendAndAnswer(read);
             b.SendAndAnswer(b.Queue(kSetFrequency, true));
             return std::pair{kFrequencyBroadcast, read};
         },
         false},
        {"a broadcast before any frame was sent", [](Bus&) { return std::pair{kFrequencyBroadcast, std::uint64_t{0}}; },
         true},
        {"an answer to a read sent before a refused setting",
         [](Bus& b) {
             // A refused setting changed nothing in the radio, so a reading taken before it still
             // holds.
             const auto read = b.Queue(kReadFrequency);
             b.SendAndAnswer(read);
             b.SendAndAnswer(b.Queue(kSetFrequency, true), FrameOutcome::Refused);
             return std::pair{kFrequencyAnswer, read};
         },
         true},
        {"an answer while a shown setting is not queued yet (a pause)",
         [](Bus& b) {
             // The mark alone has to hide the answer: no setting has been noted, so there is no
             // serial to compare with.
             b.order.MarkPending(kCivStateAttenuator);
             const auto read = b.Queue(kReadAttenuator);
             b.SendAndAnswer(read);
             return std::pair{kAttenuatorAnswer, read};
         },
         false},
        {"an answer once the mark of a setting never queued is dropped",
         [](Bus& b) {
             b.order.MarkPending(kCivStateAttenuator);
             b.order.DropUnqueuedMarks();
             const auto read = b.Queue(kReadAttenuator);
             b.SendAndAnswer(read);
             return std::pair{kAttenuatorAnswer, read};
         },
         true},
        {"an answer while a setting of another state waits",
         [](Bus& b) {
             // The pending setting is for the attenuator, so it must not hold back a frequency
             // report.
             const auto read = b.Queue(kReadFrequency);
             b.SendAndAnswer(read);
             b.Send(b.Queue(kSetAttenuator, true));
             return std::pair{kFrequencyAnswer, read};
         },
         true},
        {"an answer after a change of VFO, read after it",
         [](Bus& b) {
             const auto vfo = b.Queue(kVfoB);
             const auto read = b.Queue(kReadAttenuator);
             b.SendAndAnswer(vfo);
             b.SendAndAnswer(read);
             return std::pair{kAttenuatorAnswer, read};
         },
         true},
        {"a reading that is no state, whatever is pending",
         [](Bus& b) { return std::pair{kSMeterAnswer, b.Send(b.Queue(kVfoB))}; }, true},
    };
    for (const Case& c : cases) {
        // A new bus for each case, so that serials start at 1 again and no marks carry over.
        Bus bus;
        const auto [report, stamp] = c.run(bus);
        EXPECT_EQ(bus.MayShow(report, stamp), c.shows) << c.name;
    }
}

// The states read again at the end of an operation, and those the panel
// shows that the radio has not confirmed.
TEST(CommandOrder, WhatTheRadioDidNotConfirmIsReadAgainOnce)
{
    // The masks are bits of states. A change of VFO shows why there are two: its operation reads
    // the states itself, so none are left to read, yet many stay unconfirmed until reports come.
    struct Case {
        const char* name;
        std::function<void(Bus&)> run;
        std::uint32_t read;          // StatesToRead
        std::uint32_t unconfirmed;   // then
    };
    const std::uint32_t f = kCivStateFrequency;
    const std::uint32_t att = kCivStateAttenuator;
    const Case cases[] = {
        {"a shown setting acknowledged", [](Bus& b) { b.SendAndAnswer(b.Queue(kSetFrequency, true)); }, 0, 0},
        {"a shown setting refused",
         [](Bus& b) { b.SendAndAnswer(b.Queue(kSetFrequency, true), FrameOutcome::Refused); }, f, f},
        {"a shown setting given up, a read queued after it",
         [](Bus& b) {
             // The read queued after the setting makes another one needless, but it has not been
             // answered, so the frequency stays unconfirmed.
             b.SendAndAnswer(b.Queue(kSetFrequency, true), FrameOutcome::GivenUp);
             b.Queue(kReadFrequency);
         },
         0, f},
        {"a shown setting still waiting", [](Bus& b) { b.Send(b.Queue(kSetFrequency, true)); }, 0, f},
        {"a setting the panel did not show (another program's), acknowledged",
         [](Bus& b) { b.SendAndAnswer(b.Queue(kSetFrequency)); }, f, f},
        {"a shown setting that never went out",
         [](Bus& b) {
             // Dropping the mark does not forget the state: the panel shows a value the radio
             // never got, so it is due for a read.
             b.order.MarkPending(att);
             b.order.DropUnqueuedMarks();
         },
         att, att},
        {"a change of VFO, read by its operation",
         [](Bus& b) { b.SendAndAnswer(b.Queue(kVfoB)); }, 0, kCivAllStates & ~(kCivStateSplit | kCivStateDuplex | kCivStateOther)},
        {"a refused setting whose state the radio reported since",
         [](Bus& b) {
             // The result of MayShow is not used. The call matters for its effect, since offering
             // the report leaves nothing to read and nothing unconfirmed.
             b.SendAndAnswer(b.Queue(kSetFrequency, true), FrameOutcome::Refused);
             b.MayShow(kFrequencyBroadcast, b.last);
         },
         0, 0},
    };
    for (const Case& c : cases) {
        Bus bus;
        c.run(bus);
        // StatesToRead hands its states over and clears them, so a second call gives 0.
        // Unconfirmed is asked last to show that this clearing leaves it alone: a refused setting
        // gives f, then 0, and still f.
        EXPECT_EQ(bus.order.StatesToRead(), c.read) << c.name;
        EXPECT_EQ(bus.order.StatesToRead(), 0u) << c.name << ": once";
        EXPECT_EQ(bus.order.Unconfirmed(), c.unconfirmed) << c.name;
    }
}

} // namespace
} // namespace talvoro
