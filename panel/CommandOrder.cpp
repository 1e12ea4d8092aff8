/*
 * Tracks, for each state bit, which queued setting is the latest and which the radio has
 * acknowledged, and decides from that whether a report may change the panel. MarkPending comes
 * first, then Note with the queued serial, and DropUnqueuedMarks ends marks no frame took. MayShow
 * and StatesToRead both settle finished settings through TakeOutcomes before they judge.
 */
#include "panel/CommandOrder.h"

#include "panel/FrameSender.h"

#include <algorithm>
#include <cstring>

namespace talvoro {

namespace {

// The states the radio can be asked for.
constexpr std::uint32_t kReadable = kCivAllStates & ~(kCivStateSplit | kCivStateDuplex | kCivStateOther);

template <typename Fn>
void ForEachState(std::uint32_t states, Fn fn)
{
    for (int bit = 0; bit < kCivStateBits; ++bit)
        if (states & (1u << bit))
            fn(bit);
}

// The states a read asks for: those its answer, a data byte longer at least, reports.
std::uint32_t StatesRead(const std::uint8_t* frame, int length)
{
    // The answer is one byte longer than the read, so a frame of kCivMaxFrame bytes would overrun
    // the buffer.
    if (length <= kCivPosCommand + 1 || length >= kCivMaxFrame)
        return 0;
    std::uint8_t answer[kCivMaxFrame];
    std::memcpy(answer, frame, static_cast<std::size_t>(length - 1));
    // A zero data byte takes the end byte's place and the end byte moves up one: a six-byte read
    // is classified as a seven-byte answer.
    answer[length - 1] = 0;
    answer[length] = kCivEnd;
    return CivStatesReported(answer, length + 1);
}

} // namespace

std::uint32_t StatesSetBy(std::uint8_t command, std::uint8_t sub, const std::uint8_t* data)
{
    // The frame is built only to be classified, so address, frequency and offset can be zero.
    CommandFrame frame;
    return BuildCommandFrame(command, sub, data, 0, 0, 0, frame) ? CivStatesSet(frame.bytes, frame.length) : 0;
}

std::uint32_t FunctionStateOf(std::uint8_t sub)
{
    const std::uint8_t on = 0x01;
    return StatesSetBy(CIV_FUNCTION, sub, &on);
}

void CCommandOrder::MarkPending(std::uint32_t states)
{
    m_marked |= states;
    m_unconfirmed |= states & kReadable;
}

void CCommandOrder::Note(const std::uint8_t* frame, int length, std::uint64_t serial)
{
    if (serial == 0)
        return;
    const std::uint32_t states = CivStatesSet(frame, length);
    if (states == 0) {
        const std::uint32_t read = StatesRead(frame, length);
        if (read != 0) {
            // The slot is reused after kReads serials, so the serial is stored too and MayShow
            // compares it.
            m_reads[serial % kReads] = {serial, read};
            m_readAsked |= read;
        }
        return;
    }
    // The shown states must be taken before the marks are cleared below.
    m_settings.push_back({serial, states, states & m_marked});
    ForEachState(states, [&](int bit) { m_latest[bit] = serial; });
    m_marked &= ~states;
    m_unconfirmed |= states & kReadable;
    m_reread &= ~states;
    m_readAsked &= ~states;
}

void CCommandOrder::DropUnqueuedMarks()
{
    // The panel shows a value that never went out, so the readable states are read back.
    m_reread |= m_marked & kReadable;
    m_marked = 0;
}

std::uint32_t CCommandOrder::Pending() const
{
    std::uint32_t states = m_marked;
    for (const Setting& s : m_settings)
        states |= s.states;
    return states;
}

void CCommandOrder::TakeOutcomes()
{
    std::erase_if(m_settings, [this](const Setting& s) {
        const FrameOutcome outcome = m_records.Outcome(s.serial);
        if (outcome == FrameOutcome::Pending)
            return false;
        const bool answered = outcome == FrameOutcome::Answered;
        ForEachState(s.states, [&](int bit) {
            const std::uint32_t state = 1u << bit;
            if (answered)
                m_acked[bit] = std::max(m_acked[bit], s.serial);
            // A later setting of this state has been noted; its outcome decides, not this one's.
            if (m_latest[bit] != s.serial)
                return;
            // A fresh mark means the panel already shows a newer value, which this answer does not
            // confirm.
            if (answered && (s.shown & ~m_marked & state))
                m_unconfirmed &= ~state;   // the panel still shows what it set: nothing could change it
            else if (!answered || s.states != kCivAllStates)
                m_reread |= state & kReadable;   // a change of VFO or memory is read by its operation
        });
        return true;
    });
}

bool CCommandOrder::MayShow(const std::uint8_t* frame, int length, std::uint64_t stamp)
{
    // Without this, a setting already answered would still count as pending and block the report.
    TakeOutcomes();
    const std::uint32_t states = CivStatesReported(frame, length);
    if (states == 0)
        return true;
    if (states & Pending())
        return false;
    const bool broadcast = frame[kCivPosDestination] == kCivBroadcast;
    if (!broadcast) {
        // An unused slot has serial 0 but no states, so stamp 0 matches no read either.
        const Read& read = m_reads[stamp % kReads];
        if (read.serial != stamp || (states & ~read.states))
            return false;   // not the answer to a read of its state (a fence's, a late one)
    }
    bool older = false;
    ForEachState(states, [&](int bit) {
        const std::uint64_t acked = m_acked[bit];
        // A broadcast is outdated if the acknowledged setting went out after the stamped frame; an
        // answer is outdated unless its read went out after that setting.
        if (acked != 0)
            older |= broadcast ? m_records.SentAfter(acked, stamp) : !m_records.SentAfter(stamp, acked);
    });
    if (older)
        return false;
    m_unconfirmed &= ~states;
    m_reread &= ~states;
    return true;
}

std::uint32_t CCommandOrder::StatesToRead()
{
    TakeOutcomes();
    // States held back here keep their m_reread bit and are offered again on a later call.
    const std::uint32_t states = m_reread & ~Pending() & ~m_readAsked;
    m_reread &= ~states;
    m_readAsked |= states;
    return states;
}

} // namespace talvoro
