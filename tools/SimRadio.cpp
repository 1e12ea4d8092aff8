/*
 * Plays the radio's side of CI-V on state held in memory. HandleFrame checks a frame's envelope,
 * takes m_mutex, and passes the command and its data to Execute, which changes or reads m_state
 * and m_channels and builds the reply, FB and FA included. Commands reach the current frequency
 * and mode through Working, which picks a VFO or the memory working copy, so a change made in
 * memory mode stays out of the channel until command 09 stores it. The public getters and setters
 * take the same mutex, so they must not be called while it is held; the Locked helpers and Execute
 * rely on the caller holding it.
 */
#include "tools/SimRadio.h"

#include <algorithm>
#include <utility>

namespace talvoro {

namespace {

bool IsBcdByte(std::uint8_t b)
{
    return (b >> 4) <= 9 && (b & 0x0F) <= 9;
}

// Keeps only the last two decimal digits: 55 gives 0x55, 255 also gives 0x55. Larger numbers must
// be split by the caller.
std::uint8_t ToBcdByte(unsigned v)
{
    return static_cast<std::uint8_t>(((v / 10 % 10) << 4) | (v % 10));
}

// Little-endian BCD (least significant pair first), as frequencies and offsets travel.
SimBytes EncodeBcdLe(std::uint64_t value, std::size_t bytes)
{
    SimBytes out(bytes);
    // 145500000 in five bytes becomes 00 00 50 45 01. Digits that do not fit in the given number
    // of bytes are dropped.
    for (auto& b : out) {
        b = ToBcdByte(static_cast<unsigned>(value % 100));
        value /= 100;
    }
    return out;
}

// On false, value holds a partial result and must not be used.
bool DecodeBcdLe(const std::uint8_t* data, std::size_t bytes, std::uint64_t& value)
{
    value = 0;
    // Runs from the last byte, the most significant pair, down to the first: 00 00 50 45 01 builds
    // 1, 145, 14550 and so on up to 145500000. Five bytes can hold 9999999999, which is why the
    // result is 64 bits wide.
    for (std::size_t i = bytes; i-- > 0;) {
        if (!IsBcdByte(data[i]))
            return false;
        value = value * 100 + (data[i] >> 4) * 10 + (data[i] & 0x0F);
    }
    return true;
}

// The same ten codes are given a starting state in the constructor; a new function needs an entry
// in both places.
bool IsFunction(std::uint8_t sub)
{
    switch (sub) {
    case 0x02: case 0x12: case 0x22: case 0x40: case 0x41:
    case 0x42: case 0x43: case 0x44: case 0x46: case 0x47:
        return true;
    default:
        return false;
    }
}

// Function 0x12 takes 1 or 2 and has no zero state, so the constructor starts it at 1 while the
// others start at 0.
bool IsValidFunctionState(std::uint8_t sub, std::uint8_t state)
{
    return sub == 0x12 ? (state == 0x01 || state == 0x02) : (state == 0x00 || state == 0x01);
}

SimMemoryChannel Filled(std::uint32_t a, std::uint8_t mode, std::uint8_t filter = 0x01)
{
    SimMemoryChannel c;
    c.blank = false;
    c.a = {a, mode, filter};
    c.b = c.a;
    return c;
}

}  // namespace

// Only a radio at address 0x58 gets the extensions; at another address Execute refuses commands 15
// and 16.
SimRadio::SimRadio(std::uint8_t address)
    : m_address(address), m_extensions(address == 0x58)
{
    m_state.functions = {{0x02, 0}, {0x12, 1}, {0x22, 0}, {0x40, 0}, {0x41, 0},
                         {0x42, 0}, {0x43, 0}, {0x44, 0}, {0x46, 0}, {0x47, 0}};
    // A few channels hold something; the rest are blank.
    m_channels[1] = Filled(145'500'000, 0x05);
    m_channels[2] = Filled(145'600'000, 0x05);
    m_channels[3] = Filled(14'074'000, 0x01);
    m_channels[4] = Filled(7'050'000, 0x00);
    m_channels[5] = Filled(3'650'000, 0x00, 0x02);
    m_channels[10] = Filled(28'500'000, 0x01);
    m_channels[12] = Filled(433'500'000, 0x05);
    m_channels[50] = Filled(50'150'000, 0x01, 0x02);
    m_channels[99] = Filled(144'300'000, 0x01);
    m_channels[99].b.frequency = 144'400'000;
    m_channels[99].split = true;
    m_channels[kEdgeP1] = Filled(144'000'000, 0x05);
    m_channels[kEdgeP2] = Filled(146'000'000, 0x05);
    m_state.memoryWork = m_channels[1].a;
}

// The length test comes first because the others read frame[3] and frame[length - 1]; the shortest
// frame is FE FE, two addresses and FD. A frame that carries the radio's own address as its source
// is not taken, so it does not react to its own output.
bool SimRadio::IsForMe(const std::uint8_t* frame, std::size_t length) const
{
    return length >= 5 && frame[0] == 0xFE && frame[1] == 0xFE && frame[length - 1] == 0xFD &&
           length <= kMaxFrame && frame[3] != m_address && (frame[2] == m_address || frame[2] == kBroadcast);
}

SimBytes SimRadio::Refusal(std::uint8_t to) const
{
    return Answer(to, {0xFA});
}

SimBytes SimRadio::Answer(std::uint8_t to, std::initializer_list<std::uint8_t> body) const
{
    return AnswerData(to, SimBytes(body));
}

SimBytes SimRadio::AnswerData(std::uint8_t to, const SimBytes& body) const
{
    SimBytes out{0xFE, 0xFE, to, m_address};
    out.insert(out.end(), body.begin(), body.end());
    out.push_back(0xFD);
    return out;
}

// Returns no frames when nothing is to be sent: the frame is not for this radio, it is a
// broadcast, or the command is one that goes unanswered. A broadcast is still carried out.
std::vector<SimBytes> SimRadio::HandleFrame(const std::uint8_t* frame, std::size_t length)
{
    if (frame == nullptr || !IsForMe(frame, length))
        return {};
    const std::uint8_t to = frame[3];
    const bool broadcast = frame[2] == kBroadcast;
    std::lock_guard lock(m_mutex);
    if (length == 5)  // no command byte
        return broadcast ? std::vector<SimBytes>{} : std::vector<SimBytes>{Refusal(to)};
    const std::uint8_t command = frame[4];
    // Counted before execution, so refused and broadcast commands count too.
    ++m_commandCounts[command];
    bool answer = true;
    // Six bytes are not data: two FE, two addresses, the command and the FD. An 11-byte
    // set-frequency frame thus hands over n = 5.
    SimBytes reply = Execute(to, command, frame + 5, length - 6, answer);
    if (!answer || broadcast)
        return {};
    return {std::move(reply)};
}

// The reference points into m_state, so it is valid for use only under the lock, and it follows
// whatever VFO or memory mode is selected at the time of the call.
SimVfo& SimRadio::Working()
{
    if (m_state.memoryMode)
        return m_state.memoryWork;
    return m_state.vfo == 0 ? m_state.vfoA : m_state.vfoB;
}

const SimVfo& SimRadio::Working() const
{
    // Casting const away is sound here because the other overload only selects a member and
    // changes nothing.
    return const_cast<SimRadio*>(this)->Working();
}

// Indexes m_channels without a check, so m_state.channel must stay within 1..kEdgeP2; command 08
// and SetState both see to that.
bool SimRadio::WorkingBlank() const
{
    return m_state.memoryMode && m_channels[m_state.channel].blank;
}

bool SimRadio::TakesBlankChannels() const
{
    return m_blankChannel == SimBlankChannel::TakenReadsFF || m_blankChannel == SimBlankChannel::TakenReadsZero;
}

// A VFO frequency of 0 marks a blank channel that command 0A moved into the VFO. Setting a nonzero
// frequency ends this state.
bool SimRadio::VfoBlank() const
{
    return TakesBlankChannels() && !m_state.memoryMode && Working().frequency == 0;
}

// With RefusedReadsPrevious a blank channel does not read as blank: the reads fall through to the
// working copy, which SelectChannel left at its earlier contents.
bool SimRadio::ReadsBlank() const
{
    return (WorkingBlank() && m_blankChannel != SimBlankChannel::RefusedReadsPrevious) || VfoBlank();
}

// The caller checks the range. Selecting a filled channel, even the current one again, reloads the
// working copy and discards changes not yet stored with 09; a blank channel leaves the working
// copy as it was.
void SimRadio::SelectChannel(int number)
{
    m_state.channel = number;
    if (!m_channels[number].blank)
        m_state.memoryWork = m_channels[number].a;
}

// Each case tests its data before it changes anything, so a refused command leaves the radio's
// state untouched. The caller sets answer to true beforehand; only commands 00 and 01 clear it,
// and then even their refusal stays off the bus.
SimBytes SimRadio::Execute(std::uint8_t to, std::uint8_t command, const std::uint8_t* d, std::size_t n,
                           bool& answer)
{
    const SimBytes fa = Refusal(to);
    const SimBytes fb = Ack(to);
    std::uint64_t value = 0;
    switch (command) {
    case 0x00:  // transfer frequency: set, never answered
    case 0x05:
        answer = command == 0x05;
        // The order matters: value means something only once decoding succeeded, and the band-edge
        // test keeps it within the edges before it is narrowed to 32 bits.
        if (n != 5 || !DecodeBcdLe(d, 5, value) || value < m_lower || value > m_upper || WorkingBlank())
            return fa;
        Working().frequency = static_cast<std::uint32_t>(value);
        return fb;
    case 0x01:  // transfer mode: set, never answered
    case 0x06:
        answer = command == 0x06;
        if (n < 1 || n > 2 || d[0] > 0x06 || (n == 2 && d[1] != 0x01 && d[1] != 0x02) || WorkingBlank())
            return fa;
        Working().mode = d[0];
        // A mode sent without a filter puts the filter back to 0x01 rather than keeping the
        // current one.
        Working().filter = n == 2 ? d[1] : 0x01;
        return fb;
    case 0x02:
        if (n != 0)
            return fa;
        {
            SimBytes body{0x02};
            const SimBytes lo = EncodeBcdLe(m_lower, 5), hi = EncodeBcdLe(m_upper, 5);
            body.insert(body.end(), lo.begin(), lo.end());
            body.push_back(0x2D);
            body.insert(body.end(), hi.begin(), hi.end());
            return AnswerData(to, body);
        }
    case 0x03:
        if (n != 0)
            return fa;
        {
            SimBytes body{0x03};
            // Zeros are read only for a blank VFO under TakenReadsZero, where the stored frequency
            // 0 is simply encoded. A blank channel in memory mode still reads as five FF under
            // that setting.
            const bool readsZero = VfoBlank() && m_blankChannel == SimBlankChannel::TakenReadsZero;
            const SimBytes f = ReadsBlank() && !readsZero ? SimBytes(5, 0xFF) : EncodeBcdLe(Working().frequency, 5);
            body.insert(body.end(), f.begin(), f.end());
            return AnswerData(to, body);
        }
    case 0x04:
        if (n != 0)
            return fa;
        if (ReadsBlank())
            return Answer(to, {0x04, 0xFF, 0xFF});
        return Answer(to, {0x04, Working().mode, Working().filter});
    case 0x07:
        if (n > 1)
            return fa;
        if (n == 1) {
            switch (d[0]) {
            case 0x00: m_state.vfo = 0; break;
            case 0x01: m_state.vfo = 1; break;
            // Copies the selected VFO over the other one; the selection itself stays.
            case 0xA0:
                (m_state.vfo == 0 ? m_state.vfoB : m_state.vfoA) = m_state.vfo == 0 ? m_state.vfoA : m_state.vfoB;
                break;
            case 0xB0: std::swap(m_state.vfoA, m_state.vfoB); break;
            default: return fa;
            }
        }
        // Reached by every accepted form of 07, so copying or swapping the VFOs also leaves memory
        // mode, as does 07 with no data.
        m_state.memoryMode = false;
        return fb;
    case 0x08:
        if (n == 0) {
            m_state.memoryMode = true;
            SelectChannel(m_state.channel);
            return fb;
        }
        if (n == 2 && IsBcdByte(d[0]) && IsBcdByte(d[1])) {
            // Channel numbers travel most significant pair first, unlike frequencies: 00 12 is
            // channel 12. Selecting by number does not enter memory mode; 08 without data does.
            int number = (d[0] >> 4) * 1000 + (d[0] & 0x0F) * 100 + (d[1] >> 4) * 10 + (d[1] & 0x0F);
            if (number >= 1 && number <= kEdgeP2) {
                SelectChannel(number);
                return fb;
            }
        }
        return fa;
    case 0x09:
        if (n != 0)
            return fa;
        {
            SimMemoryChannel& c = m_channels[m_state.channel];
            // In memory mode only the a side is replaced, and a filled channel keeps its b side
            // and split; a blank one gets the working copy on both sides. From the VFOs, A goes to
            // a and B to b, whichever is selected.
            if (m_state.memoryMode) {
                if (c.blank)
                    c.b = m_state.memoryWork;
                c.a = m_state.memoryWork;
            } else {
                c.a = m_state.vfoA;
                c.b = m_state.vfoB;
                c.split = m_state.split;
            }
            c.blank = false;
        }
        return fb;
    case 0x0A:
        if (n != 0)
            return fa;
        {
            // A copy, so that zeroing the frequencies below does not alter the blank channel. It
            // comes from the stored channel, so unsaved changes in the working copy are not
            // carried over.
            SimMemoryChannel c = m_channels[m_state.channel];
            if (c.blank) {
                if (!TakesBlankChannels())
                    return fa;
                // Frequency 0 is the mark VfoBlank looks for; mode and filter go along as they
                // are.
                c.a.frequency = c.b.frequency = 0;
                c.split = false;
            }
            (m_state.vfo == 0 ? m_state.vfoA : m_state.vfoB) = c.a;
            (m_state.vfo == 0 ? m_state.vfoB : m_state.vfoA) = c.b;
            m_state.split = c.split;
            m_state.memoryMode = false;
        }
        return fb;
    case 0x0B:  // clear memory: only in memory mode, as the radio does
        if (n != 0 || !m_state.memoryMode)
            return fa;
        // The working copy is left alone, so under RefusedReadsPrevious the reads still give the
        // values held before the clear.
        m_channels[m_state.channel] = SimMemoryChannel{};
        return fb;
    case 0x0C:
        if (n != 0)
            return fa;
        {
            SimBytes body{0x0C};
            // The offset travels in hundreds: 600000 is sent as 6000, in bytes 00 60 00.
            const SimBytes o = EncodeBcdLe(m_state.offset / 100, 3);
            body.insert(body.end(), o.begin(), o.end());
            return AnswerData(to, body);
        }
    case 0x0D:
        if (n != 3 || !DecodeBcdLe(d, 3, value))
            return fa;
        m_state.offset = static_cast<std::uint32_t>(value * 100);
        return fb;
    case 0x0E:
        if (n != 1 || d[0] > 0x01)
            return fa;
        m_state.scanning = d[0] == 0x01;
        return fb;
    case 0x0F:
        // The read reports split only; the duplex setting made with 10 to 12 is not part of the
        // answer.
        if (n == 0)
            return Answer(to, {0x0F, static_cast<std::uint8_t>(m_state.split ? 0x01 : 0x00)});
        if (n != 1)
            return fa;
        switch (d[0]) {
        case 0x00: m_state.split = false; break;
        case 0x01: m_state.split = true; break;
        case 0x10: m_state.duplex = 0; break;
        case 0x11: m_state.duplex = 1; break;
        case 0x12: m_state.duplex = 2; break;
        default: return fa;
        }
        return fb;
    case 0x10:
        // Valid BCD bytes sort like their decimal values, so the two tests together admit steps 00
        // to 12 and shut out 0A to 0F.
        if (n != 1 || !IsBcdByte(d[0]) || d[0] > 0x12)
            return fa;
        m_state.tuningStep = d[0];
        return fb;
    case 0x11:
        if (n == 0)
            return Answer(to, {0x11, static_cast<std::uint8_t>(m_state.attenuator ? 0x20 : 0x00)});
        if (n != 1 || (d[0] != 0x00 && d[0] != 0x20))
            return fa;
        m_state.attenuator = d[0] == 0x20;
        return fb;
    case 0x15:
        if (!m_extensions || n != 1)
            return fa;
        if (d[0] == 0x01)
            return Answer(to, {0x15, 0x01, static_cast<std::uint8_t>(SquelchOpenLocked() ? 0x01 : 0x00)});
        if (d[0] == 0x02) {
            const int level = SMeterLocked();
            // Most significant pair first: level 255 goes out as 02 55.
            return Answer(to, {0x15, 0x02, ToBcdByte(level / 100), ToBcdByte(level % 100)});
        }
        return fa;
    case 0x16:
        if (!m_extensions || n < 1 || n > 2 || !IsFunction(d[0]))
            return fa;
        if (n == 1)
            return Answer(to, {0x16, d[0], m_state.functions[d[0]]});
        if (!IsValidFunctionState(d[0], d[1]))
            return fa;
        m_state.functions[d[0]] = d[1];
        return fb;
    case 0x19:
        if (n != 1 || d[0] != 0x00)
            return fa;
        return Answer(to, {0x19, 0x00, m_address});
    default:
        return fa;
    }
}

// Takes the lock itself, so it cannot be called from code that already holds it. A blank channel
// is broadcast as five FF.
SimBytes SimRadio::FrequencyBroadcast() const
{
    std::lock_guard lock(m_mutex);
    SimBytes body{0x00};
    const SimBytes f = WorkingBlank() ? SimBytes(5, 0xFF) : EncodeBcdLe(Working().frequency, 5);
    body.insert(body.end(), f.begin(), f.end());
    return AnswerData(kBroadcast, body);
}

SimBytes SimRadio::ModeBroadcast() const
{
    std::lock_guard lock(m_mutex);
    return Answer(kBroadcast, {0x01, Working().mode, Working().filter});
}

SimRadioState SimRadio::State() const
{
    std::lock_guard lock(m_mutex);
    return m_state;
}

// The channel is clamped because it is later used as an index without a check. The stored channels
// are not part of this state and stay as they are.
void SimRadio::SetState(const SimRadioState& state)
{
    std::lock_guard lock(m_mutex);
    m_state = state;
    m_state.channel = std::clamp(m_state.channel, 1, static_cast<int>(kEdgeP2));
    m_state.vfo = m_state.vfo == 0 ? 0 : 1;
}

std::uint32_t SimRadio::Frequency() const
{
    std::lock_guard lock(m_mutex);
    return WorkingBlank() ? 0 : Working().frequency;
}

// Does not apply the band edges, unlike commands 00 and 05; on a blank channel it does nothing.
void SimRadio::SetFrequency(std::uint32_t hz)
{
    std::lock_guard lock(m_mutex);
    if (!WorkingBlank())
        Working().frequency = hz;
}

void SimRadio::SetMode(std::uint8_t mode, std::uint8_t filter)
{
    std::lock_guard lock(m_mutex);
    if (!WorkingBlank()) {
        Working().mode = mode;
        Working().filter = filter;
    }
}

SimMemoryChannel SimRadio::Channel(int number) const
{
    std::lock_guard lock(m_mutex);
    return number >= 1 && number <= kEdgeP2 ? m_channels[number] : SimMemoryChannel{};
}

// Changes the stored channel only. If it is the selected one, the working copy keeps its old
// contents until the channel is selected again.
void SimRadio::SetChannel(int number, const SimMemoryChannel& channel)
{
    std::lock_guard lock(m_mutex);
    if (number >= 1 && number <= kEdgeP2)
        m_channels[number] = channel;
}

// The edges may come in either order; sorting them keeps the range test in Execute meaningful.
void SimRadio::SetBandEdges(std::uint32_t lower, std::uint32_t upper)
{
    std::lock_guard lock(m_mutex);
    m_lower = std::min(lower, upper);
    m_upper = std::max(lower, upper);
}

void SimRadio::SetBlankChannelAnswer(SimBlankChannel answer)
{
    std::lock_guard lock(m_mutex);
    m_blankChannel = answer;
}

std::uint32_t SimRadio::LowerEdge() const
{
    std::lock_guard lock(m_mutex);
    return m_lower;
}

std::uint32_t SimRadio::UpperEdge() const
{
    std::lock_guard lock(m_mutex);
    return m_upper;
}

// A negative level returns the meter to the sweep; others are capped at 255, the top of the sweep.
void SimRadio::SetSMeter(int level)
{
    std::lock_guard lock(m_mutex);
    m_sMeter = level < 0 ? -1 : std::min(level, 255);
}

// A negative value lets the squelch follow the meter again. A script, when set, overrides this
// setting.
void SimRadio::SetSquelchOpen(int open)
{
    std::lock_guard lock(m_mutex);
    m_squelch = open < 0 ? -1 : (open ? 1 : 0);
}

int SimRadio::SMeter() const
{
    std::lock_guard lock(m_mutex);
    return SMeterLocked();
}

bool SimRadio::SquelchOpen() const
{
    std::lock_guard lock(m_mutex);
    return SquelchOpenLocked();
}

void SimRadio::SetTransmit(bool on)
{
    std::lock_guard lock(m_mutex);
    m_transmit = on;
}

// Transmitting wins over a fixed level, and a fixed level over the sweep.
int SimRadio::SMeterLocked() const
{
    if (m_transmit)
        return 0;
    if (m_sMeter >= 0)
        return m_sMeter;
    // A triangle sweep S0 -> 255 -> S0 over eight seconds.
    constexpr long long kPeriodMs = 8000;
    const long long ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_start).count() % kPeriodMs;
    const long long half = kPeriodMs / 2;
    // At 2000 ms the sweep is halfway up and at 6000 ms halfway down, at the same level, since
    // 8000 - 6000 is 2000 again. Multiplying before dividing keeps the steps fine in integer
    // arithmetic.
    return kSMeterS0 + static_cast<int>((ms < half ? ms : kPeriodMs - ms) * (255 - kSMeterS0) / half);
}

// The openings are timed from this call. An empty list hands the squelch back to SetSquelchOpen or
// the meter.
void SimRadio::SetSquelchScript(std::vector<SquelchOpening> openings)
{
    std::lock_guard lock(m_mutex);
    m_squelchScript = std::move(openings);
    m_scriptStart = Clock::now();
}

bool SimRadio::SquelchOpenLocked() const
{
    if (!m_squelchScript.empty()) {
        const long long ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_scriptStart).count();
        // In memory mode openings are matched by channel number, otherwise by the exact working
        // frequency.
        const std::uint32_t at = m_state.memoryMode ? std::uint32_t(m_state.channel) : Working().frequency;
        for (const SquelchOpening& o : m_squelchScript)
            if (o.frequencyOrChannel == at && ms >= o.fromMs && ms < o.toMs)
                return true;
        return false;
    }
    // Without a fixed setting, a meter level of 101 or more opens the squelch, so transmitting,
    // which reads 0, closes it.
    return m_squelch >= 0 ? m_squelch == 1 : SMeterLocked() > 100;
}

int SimRadio::CommandCount(std::uint8_t command) const
{
    std::lock_guard lock(m_mutex);
    // Looks up without inserting, so asking about a command not yet received gives 0 and leaves
    // the map unchanged.
    auto it = m_commandCounts.find(command);
    return it == m_commandCounts.end() ? 0 : it->second;
}

}  // namespace talvoro
