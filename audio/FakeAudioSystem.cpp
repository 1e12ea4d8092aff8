/*
 * Simulates sound devices in memory, with the test deciding when audio moves. Opening a device
 * registers it with the system, so the test can reach it through Input or Output and call Capture,
 * PlayBlock or Fail. These calls move bytes at once but only queue the resulting events.
 * DeliverPending then runs the events in order, and the code under test may add buffers, write
 * blocks or close the device from inside them.
 */
#include "audio/FakeAudioSystem.h"

#include <algorithm>

namespace talvoro {

namespace {

// Multiplying before dividing keeps the precision: 100 bytes at 8000 bytes a second give 12 ms. A
// format with a rate of zero gives 0 instead of a division by zero.
long long BytesToMs(std::uint64_t bytes, const WaveFormat& format)
{
    return format.nAvgBytesPerSec ? static_cast<long long>(bytes * 1000 / format.nAvgBytesPerSec) : 0;
}

} // namespace

FakeAudioInput::FakeAudioInput(FakeAudioSystem& system, int device, const WaveFormat& format,
                               AudioDeviceEvents& events)
    : m_system(system), m_device(device), m_format(format), m_events(events)
{
    m_system.m_input = this;
}

FakeAudioInput::~FakeAudioInput()
{
    // A newer input may have registered itself before this one is destroyed; the test keeps that
    // registration.
    if (m_system.m_input == this)
        m_system.m_input = nullptr;
}

int FakeAudioInput::AddBuffer(int buffer, std::uint8_t* bytes, unsigned length)
{
    if (addBufferResult != kDeviceOk)
        return addBufferResult;
    // The pointer is kept, not a copy, so the caller's memory must stay valid until the buffer
    // comes back.
    m_queue.push_back({buffer, bytes, length, 0});
    return kDeviceOk;
}

int FakeAudioInput::Start()
{
    if (startResult != kDeviceOk)
        return startResult;
    m_started = true;
    return kDeviceOk;
}

// Every queued buffer comes back with what it holds, empty ones with a count of 0, and the
// position restarts at zero.
int FakeAudioInput::Reset()
{
    m_started = false;
    m_captured = 0;
    while (!m_queue.empty()) {
        GiveBack(m_queue.front());
        m_queue.pop_front();
    }
    return kDeviceOk;
}

bool FakeAudioInput::GetPositionMs(long long& ms)
{
    ms = BytesToMs(m_captured, m_format);
    return true;
}

// With buffers of 4 bytes queued twice, 10 bytes fill both and 8 is returned. A partly filled
// buffer stays at the front, and the next call continues at its fill count.
std::size_t FakeAudioInput::Capture(const std::uint8_t* bytes, std::size_t count)
{
    std::size_t taken = 0;
    while (m_started && taken < count && !m_queue.empty()) {
        Queued& q = m_queue.front();
        const std::size_t n = std::min<std::size_t>(count - taken, q.length - q.filled);
        std::copy(bytes + taken, bytes + taken + n, q.bytes + q.filled);
        q.filled += static_cast<unsigned>(n);
        taken += n;
        m_captured += n;
        if (q.filled == q.length) {
            // GiveBack copies the number and the count into the event, so the entry can be removed
            // right after it.
            GiveBack(q);
            m_queue.pop_front();
        }
    }
    return taken;
}

void FakeAudioInput::Fail(int code)
{
    m_started = false;
    while (!m_queue.empty()) {
        // Unlike Reset, buffers without audio are dropped with no event. The error is posted last
        // and so arrives after the audio that was saved.
        if (m_queue.front().filled)
            GiveBack(m_queue.front());
        m_queue.pop_front();
    }
    PostWhileAlive(m_system, m_alive, [this, code] { m_events.OnDeviceError(code); });
}

void FakeAudioInput::GiveBack(const Queued& q)
{
    PostWhileAlive(m_system, m_alive, [this, buffer = q.buffer, filled = q.filled] {
        m_events.OnInputBuffer(buffer, filled);
    });
}

FakeAudioOutput::FakeAudioOutput(FakeAudioSystem& system, int device, const WaveFormat& format,
                                 AudioDeviceEvents& events)
    : m_system(system), m_device(device), m_format(format), m_events(events)
{
    m_system.m_output = this;
}

FakeAudioOutput::~FakeAudioOutput()
{
    if (m_system.m_output == this)
        m_system.m_output = nullptr;
}

int FakeAudioOutput::Write(int buffer, const std::uint8_t* bytes, unsigned length)
{
    if (writeResult != kDeviceOk)
        return writeResult;
    // The block is copied, so the caller may reuse its memory at once. Its length stays in
    // m_blockLengths even after it is played.
    m_queue.push_back({buffer, std::vector<std::uint8_t>(bytes, bytes + length)});
    m_blockLengths.push_back(length);
    return kDeviceOk;
}

int FakeAudioOutput::Pause()
{
    m_paused = true;
    return kDeviceOk;
}

int FakeAudioOutput::Restart()
{
    m_paused = false;
    return kDeviceOk;
}

// Dropped blocks are reported as done but add nothing to the played bytes or the position. A pause
// is lifted as well.
int FakeAudioOutput::Reset()
{
    while (!m_queue.empty()) {
        PostWhileAlive(m_system, m_alive, [this, buffer = m_queue.front().buffer] { m_events.OnOutputDone(buffer); });
        m_queue.pop_front();
    }
    m_paused = false;
    return kDeviceOk;
}

bool FakeAudioOutput::GetPositionBytes(std::uint64_t& bytes)
{
    bytes = m_played;
    return true;
}

bool FakeAudioOutput::GetPositionMs(long long& ms)
{
    ms = BytesToMs(m_played, m_format);
    return true;
}

bool FakeAudioOutput::PlayBlock()
{
    if (m_queue.empty() || m_paused)
        return false;
    Queued q = std::move(m_queue.front());
    m_queue.pop_front();
    m_system.played.insert(m_system.played.end(), q.bytes.begin(), q.bytes.end());
    m_played += q.bytes.size();
    PostWhileAlive(m_system, m_alive, [this, buffer = q.buffer] { m_events.OnOutputDone(buffer); });
    return true;
}

void FakeAudioOutput::PlayAll()
{
    // The output may be closed by the events it causes: ask the system each turn.
    FakeAudioSystem& system = m_system;
    // Delivering after each block lets the listener write the next one, which this loop then
    // plays. The identity test comes before PlayBlock, so a closed output is not touched, and the
    // local reference stays usable after it is gone.
    while (system.Output() == this && PlayBlock())
        system.DeliverPending();
    // Events posted earlier are delivered even when nothing could be played, as with an empty
    // queue or a paused output.
    system.DeliverPending();
}

void FakeAudioOutput::Fail(int code)
{
    // Queued blocks vanish without a done event; the listener hears only of the error.
    m_queue.clear();
    PostWhileAlive(m_system, m_alive, [this, code] { m_events.OnDeviceError(code); });
}

bool FakeAudioSystem::IsFormatSupported(bool input, int device, const WaveFormat& format)
{
    const std::size_t count = input ? inputNames.size() : outputNames.size();
    // A negative device number passes as long as one device exists; a number from the count
    // upwards does not.
    if (count == 0 || device >= static_cast<int>(count))
        return false;
    return IsPcmPlayable(format);
}

int FakeAudioSystem::OpenInput(int device, const WaveFormat& format, AudioDeviceEvents& events,
                               std::unique_ptr<AudioInput>& input)
{
    if (inputNames.empty() || device >= static_cast<int>(inputNames.size()))
        return kDeviceBadId;
    if (!IsPcmPlayable(format))
        return kDeviceBadFormat;
    // The result set by the test comes last, so a bad device or format keeps its own code. On
    // failure the caller's pointer is left alone.
    if (openInputResult != kDeviceOk)
        return openInputResult;
    // The new input is built and registered before the assignment destroys one the pointer may
    // still hold; that destructor then leaves the new registration in place.
    input = std::make_unique<FakeAudioInput>(*this, device, format, events);
    ++inputsOpened;
    return kDeviceOk;
}

int FakeAudioSystem::OpenOutput(int device, const WaveFormat& format, AudioDeviceEvents& events,
                                std::unique_ptr<AudioOutput>& output)
{
    if (outputNames.empty() || device >= static_cast<int>(outputNames.size()))
        return kDeviceBadId;
    if (!IsPcmPlayable(format))
        return kDeviceBadFormat;
    if (openOutputResult != kDeviceOk)
        return openOutputResult;
    output = std::make_unique<FakeAudioOutput>(*this, device, format, events);
    return kDeviceOk;
}

void FakeAudioSystem::Post(std::function<void()> call) { m_pending.push_back(std::move(call)); }

void FakeAudioSystem::DeliverPending()
{
    while (!m_pending.empty()) {
        // The call is taken off the queue before it runs, because it may post more events or
        // deliver again itself. Events added this way are run by the same loop.
        std::function<void()> call = std::move(m_pending.front());
        m_pending.pop_front();
        call();
    }
}

} // namespace talvoro
