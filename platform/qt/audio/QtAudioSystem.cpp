/*
 * Plays and records PCM through Qt's audio classes and reports to an AudioDeviceEvents listener.
 * An input fills queued caller buffers as data arrives; an output copies blocks, feeds them to the
 * sink and judges from the bytes played when each is done. Results and errors are handed to
 * PostWhileAlive() with the system; Post() gathers calls and DeliverPending() runs them in order
 * from the event loop. Both streams keep a failed flag, after which they accept no more buffers.
 * Opening goes through FindDevice(), which checks position and format first.
 */
#include "platform/qt/audio/QtAudioSystem.h"

#include <QAudioSink>
#include <QElapsedTimer>
#include <QAudioSource>
#include <QMediaDevices>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace talvoro {

namespace {

// How often the output is fed and checked for played blocks.
constexpr int kOutputPollMs = 20;
// How often a recording checks that its device is still there.
constexpr int kPresencePollMs = 250;
// A playback that plays nothing for this long has lost its device.
constexpr qint64 kOutputStallMs = 5000;

QList<QAudioDevice> Devices(bool input)
{
    return input ? QMediaDevices::audioInputs() : QMediaDevices::audioOutputs();
}

// The order is that of Devices(), so a name's index is the position DeviceAt() takes.
std::vector<std::string> Names(bool input)
{
    std::vector<std::string> names;
    for (const QAudioDevice& d : Devices(input))
        names.push_back(d.description().toStdString());
    return names;
}

int DeviceCode(QAudio::Error error)
{
    return error == QAudio::OpenError ? kDeviceBadId : kDeviceError;
}

// The device at a position if it takes the format: kDeviceOk, kDeviceBadId
// or kDeviceBadFormat.
int FindDevice(bool input, int device, const WaveFormat& format, QAudioDevice& found)
{
    found = QtAudioSystem::DeviceAt(input, device);
    if (found.isNull())
        return kDeviceBadId;
    // IsPcmPlayable() comes first because ToQtFormat() knows only 8 and 16 bits and would describe
    // 24 as Int16.
    if (!IsPcmPlayable(format) || !found.isFormatSupported(QtAudioSystem::ToQtFormat(format)))
        return kDeviceBadFormat;
    return kDeviceOk;
}

// A recording on one device. Buffers are filled front to back in the order they were added and
// leave the queue when full, at a reset or on failure; their memory stays the caller's.
class QtAudioInput : public AudioInput {
public:
    QtAudioInput(AudioSystem& system, const QAudioDevice& device, const QAudioFormat& format,
                 AudioDeviceEvents& events)
        : m_system(system), m_events(events), m_source(device, format)
    {
        QObject::connect(&m_source, &QAudioSource::stateChanged, &m_context, [this](QAudio::State state) {
            // A stop without an error is an ordinary one; m_failed keeps a second report from
            // following the first.
            if (state == QAudio::StoppedState && m_source.error() != QAudio::NoError && !m_failed)
                Fail(DeviceCode(m_source.error()));
        });
        // A device that leaves the system ends the recording (the sound server
        // would move the stream to another device without a word).
        m_deviceId = device.id();
        m_presence.setInterval(kPresencePollMs);
        QObject::connect(&m_presence, &QTimer::timeout, &m_context, [this] {
            const auto inputs = QMediaDevices::audioInputs();
            // Compared by id, since positions in the list shift when another device comes or goes.
            const bool present = std::any_of(inputs.begin(), inputs.end(),
                                             [this](const QAudioDevice& d) { return d.id() == m_deviceId; });
            if (!present && !m_failed)
                Fail(kDeviceBadId);
        });
        m_presence.start();
    }
    ~QtAudioInput() override
    {
        // The source's end runs events: none may reach this input, whose
        // members are going.
        m_presence.stop();
        QObject::disconnect(&m_presence, nullptr, &m_context, nullptr);
        if (m_io)
            QObject::disconnect(m_io, nullptr, &m_context, nullptr);
        QObject::disconnect(&m_source, nullptr, &m_context, nullptr);
        m_source.stop();
    }

    int AddBuffer(int buffer, std::uint8_t* bytes, unsigned length) override
    {
        if (m_failed)
            return kDeviceError;
        m_queue.push_back({buffer, bytes, length, 0});
        return kDeviceOk;
    }

    // The capture stays open from the first start to the device's end: a new
    // capture after each pause would lose its start-up time.
    int Start() override
    {
        if (m_failed)
            return kDeviceError;
        if (!m_io) {
            m_io = m_source.start();
            if (!m_io || m_source.error() != QAudio::NoError) {
                m_io = nullptr;
                return DeviceCode(m_source.error());
            }
            QObject::connect(m_io, &QIODevice::readyRead, &m_context, [this] { ReadAvailable(); });
        }
        if (!m_capturing) {
            m_io->readAll(); // captured while paused
            m_capturing = true;
            // The source counts from its first start, so this mark makes positions relative:
            // 5,250,000 µs less a mark of 5,000,000 gives 250 ms.
            m_startUSecs = m_source.processedUSecs();
        }
        return kDeviceOk;
    }

    // Hands back the buffers; what comes in until the next start is dropped.
    int Reset() override
    {
        // Read before the flag drops, as ReadAvailable() throws data away when not capturing.
        if (m_capturing)
            ReadAvailable();
        m_capturing = false;
        while (!m_queue.empty()) {
            GiveBack(m_queue.front());
            m_queue.pop_front();
        }
        return kDeviceOk;
    }

    bool GetPositionMs(long long& ms) override
    {
        if (!m_capturing)
            return false;
        ms = (m_source.processedUSecs() - m_startUSecs) / 1000;
        return true;
    }

private:
    struct Queued {
        int buffer;
        std::uint8_t* bytes;
        unsigned length;
        unsigned filled;
    };

    void ReadAvailable()
    {
        // The source runs on while paused; emptying it keeps old sound from piling up.
        if (m_io && !m_capturing) {
            m_io->readAll();
            return;
        }
        // With no buffer queued the data stays in the source until a later call.
        while (m_io && !m_queue.empty()) {
            Queued& q = m_queue.front();
            // One buffer may take several reads: 1000 bytes can come as 600 and then 400, the
            // second written at offset 600.
            const qint64 n = m_io->read(reinterpret_cast<char*>(q.bytes + q.filled), q.length - q.filled);
            if (n <= 0)
                break;
            q.filled += static_cast<unsigned>(n);
            if (q.filled == q.length) {
                GiveBack(q);
                m_queue.pop_front();
            }
        }
    }

    // The number and count are copied into the call, because q leaves the queue right after.
    void GiveBack(const Queued& q)
    {
        PostWhileAlive(m_system, m_alive,
                       [this, buffer = q.buffer, filled = q.filled] { m_events.OnInputBuffer(buffer, filled); });
    }

    void Fail(int code)
    {
        // Set first, so that a state change or presence check during the steps below does not
        // enter here again.
        m_failed = true;
        m_presence.stop();
        if (m_io)
            ReadAvailable();
        // Buffers holding audio come back first, then the error.
        while (!m_queue.empty()) {
            // Empty buffers are dropped without a report, unlike in Reset().
            if (m_queue.front().filled)
                GiveBack(m_queue.front());
            m_queue.pop_front();
        }
        if (m_io) {
            QObject::disconnect(m_io, nullptr, &m_context, nullptr);
            m_io = nullptr;
        }
        m_capturing = false;
        PostWhileAlive(m_system, m_alive, [this, code] { m_events.OnDeviceError(code); });
    }

    AudioSystem& m_system;
    AudioDeviceEvents& m_events;
    QObject m_context;
    QTimer m_presence;
    QAudioSource m_source;
    QByteArray m_deviceId;
    QIODevice* m_io = nullptr;
    bool m_capturing = false;  // started and not reset since
    qint64 m_startUSecs = 0;   // the capture's time at the last start
    std::deque<Queued> m_queue;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_failed = false;
};

// A playback on one device. Write() copies each block into the queue, and Pump() does the rest:
// feeding, trailing silence, stall detection and completion. A block stays queued after it is
// handed over, until it counts as played.
class QtAudioOutput : public AudioOutput {
public:
    QtAudioOutput(AudioSystem& system, const QAudioDevice& device, const QAudioFormat& format,
                  const WaveFormat& wave, AudioDeviceEvents& events)
        : m_system(system), m_events(events), m_sink(device, format), m_bytesPerSec(wave.nAvgBytesPerSec),
          m_blockAlign(std::max<qsizetype>(1, wave.nBlockAlign)), m_silence(wave.wBitsPerSample == 8 ? '\x80' : 0)
    {
        QObject::connect(&m_sink, &QAudioSink::stateChanged, &m_context, [this](QAudio::State state) {
            const QAudio::Error error = m_sink.error();
            if (state == QAudio::StoppedState && error != QAudio::NoError && !m_failed)
                Fail(DeviceCode(error));
        });
        m_timer.setInterval(kOutputPollMs);
        m_sinceProgress.start();
        QObject::connect(&m_timer, &QTimer::timeout, &m_context, [this] { Pump(); });
    }
    ~QtAudioOutput() override
    {
        // Cut off first, so that the stop below cannot report into an object being destroyed.
        QObject::disconnect(&m_sink, nullptr, &m_context, nullptr);
        m_timer.stop();
        m_sink.stop();
    }

    // A constructor could not return the start's failure as a code; the timer runs only once the
    // sink is open.
    int Open()
    {
        m_io = m_sink.start();
        if (!m_io || m_sink.error() != QAudio::NoError)
            return DeviceCode(m_sink.error());
        m_timer.start();
        return kDeviceOk;
    }

    int Write(int buffer, const std::uint8_t* bytes, unsigned length) override
    {
        if (m_failed || !m_io)
            return kDeviceError;
        // The bytes are copied, so the caller may reuse its memory at once. The end is a running
        // total: blocks of 1000 and 500 bytes end at 1000 and 1500.
        m_queue.push_back({buffer, QByteArray(reinterpret_cast<const char*>(bytes), length), 0,
                           m_queuedEnd + length});
        m_queuedEnd += length;
        Pump();
        return kDeviceOk;
    }

    int Pause() override
    {
        if (!m_io)
            return kDeviceInvalidHandle;
        // Pump() keeps running in a pause; this flag stops silence, the stall limit and the idle
        // test from acting then.
        m_paused = true;
        m_sink.suspend();
        return kDeviceOk;
    }

    int Restart() override
    {
        if (!m_io)
            return kDeviceInvalidHandle;
        m_paused = false;
        m_sink.resume();
        return kDeviceOk;
    }

    int Reset() override
    {
        m_sink.reset();
        while (!m_queue.empty()) {
            GiveBack(m_queue.front().buffer);
            m_queue.pop_front();
        }
        return kDeviceOk;
    }

    void EndOfData() override
    {
        // From here on Pump() may add silence; before, it would put a gap between blocks.
        m_endOfData = true;
        Pump();
    }

    bool GetPositionBytes(std::uint64_t& bytes) override
    {
        // Capped, since trailing silence counts as played bytes but belongs to no block.
        bytes = std::min(PlayedBytes(), m_queuedEnd);
        return true;
    }

    bool GetPositionMs(long long& ms) override
    {
        ms = m_sink.processedUSecs() / 1000;
        return true;
    }

private:
    struct Queued {
        int buffer;
        QByteArray bytes;
        qsizetype written; // bytes of this block handed to the sink
        std::uint64_t end; // the block's end among all bytes written
    };

    // What has left the speaker: what was handed over less what the sound
    // server still holds (the sink's own count may run ahead of the sound).
    std::uint64_t PlayedBytes() const
    {
        // With 32000 bytes handed over, a 16000-byte buffer and 4000 free, 12000 are held and
        // 20000 have gone out. If the sink's time comes to 22050 bytes, the smaller 20000 counts.
        const qsizetype held = std::max<qsizetype>(0, m_sink.bufferSize() - m_sink.bytesFree());
        const std::uint64_t handedOver = m_written > static_cast<std::uint64_t>(held) ? m_written - held : 0;
        const auto counted = static_cast<std::uint64_t>(m_sink.processedUSecs()) * m_bytesPerSec / 1000000;
        return std::min(handedOver, counted);
    }

    void Pump()
    {
        if (!m_io || m_failed)
            return;
        // Feed the sink as far as it takes.
        for (Queued& q : m_queue) {
            if (q.written == q.bytes.size())
                continue;
            const qint64 n = m_io->write(q.bytes.constData() + q.written, q.bytes.size() - q.written);
            if (n > 0) {
                q.written += n;
                m_written += static_cast<std::uint64_t>(n);
            }
            // The sink is full; going on could put a later block's bytes before this one's rest.
            if (q.written < q.bytes.size())
                break;
        }
        // After the last block, silence pushes it out of a sound server that
        // waits for more before it starts playing.
        const bool allWritten = m_queue.empty() || m_queue.back().written == m_queue.back().bytes.size();
        if (m_endOfData && allWritten && !m_queue.empty() && !m_paused) {
            // Whole frames only, or the channels and bytes of later samples would shift: 1003 free
            // bytes with a block align of 4 give 1000.
            const qsizetype room = m_sink.bytesFree() - m_sink.bytesFree() % m_blockAlign;
            if (room > 0) {
                const QByteArray silence(room, m_silence);
                const qint64 n = m_io->write(silence);
                // Silence counts in m_written but not in m_queuedEnd, so playing it carries the
                // count past the last block's end.
                if (n > 0)
                    m_written += static_cast<std::uint64_t>(n);
            }
        }
        // A block is done once the sink has played past its end, or when the
        // sink ran dry with everything handed over.
        const bool drained = m_sink.state() == QAudio::IdleState && !m_paused;
        const std::uint64_t played = PlayedBytes();
        // The stall clock runs only while blocks wait, nothing is paused and the count stands
        // still.
        if (played != m_lastPlayed || m_paused || m_queue.empty()) {
            m_lastPlayed = played;
            m_sinceProgress.restart();
        } else if (m_sinceProgress.elapsed() > kOutputStallMs) {
            Fail(kDeviceError);
            return;
        }
        // Done strictly from the front. If the sink idles at 31900 of 32000 bytes with all handed
        // over, the block still counts as done, since no more will play.
        while (!m_queue.empty() && m_queue.front().written == m_queue.front().bytes.size() &&
               (played >= m_queue.front().end || (drained && m_written >= m_queuedEnd))) {
            GiveBack(m_queue.front().buffer);
            m_queue.pop_front();
        }
    }

    void GiveBack(int buffer)
    {
        PostWhileAlive(m_system, m_alive, [this, buffer] { m_events.OnOutputDone(buffer); });
    }

    // The queued blocks are dropped without OnOutputDone(); the error is the only report for them.
    void Fail(int code)
    {
        m_failed = true;
        m_timer.stop();
        m_queue.clear();
        PostWhileAlive(m_system, m_alive, [this, code] { m_events.OnDeviceError(code); });
    }

    AudioSystem& m_system;
    AudioDeviceEvents& m_events;
    QObject m_context;
    QAudioSink m_sink;
    QTimer m_timer;
    std::uint32_t m_bytesPerSec;
    qsizetype m_blockAlign;
    char m_silence; // the value of a silent sample byte
    QIODevice* m_io = nullptr;
    std::deque<Queued> m_queue;
    std::uint64_t m_queuedEnd = 0; // bytes of all blocks written to us
    std::uint64_t m_written = 0;   // bytes handed to the sink
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_paused = false;
    bool m_failed = false;
    bool m_endOfData = false;
    std::uint64_t m_lastPlayed = 0;
    QElapsedTimer m_sinceProgress;
};

} // namespace

QtAudioSystem::QtAudioSystem() = default;
QtAudioSystem::~QtAudioSystem() = default;

std::vector<std::string> QtAudioSystem::InputDeviceNames() { return Names(true); }

std::vector<std::string> QtAudioSystem::OutputDeviceNames() { return Names(false); }

QAudioDevice QtAudioSystem::DeviceAt(bool input, int device)
{
    // A negative number stands for the system's default device.
    if (device < 0)
        return input ? QMediaDevices::defaultAudioInput() : QMediaDevices::defaultAudioOutput();
    const QList<QAudioDevice> devices = Devices(input);
    // A position past the end gives a null device, which FindDevice() turns into kDeviceBadId.
    return device < devices.size() ? devices[device] : QAudioDevice();
}

QAudioFormat QtAudioSystem::ToQtFormat(const WaveFormat& format)
{
    QAudioFormat q;
    q.setSampleRate(static_cast<int>(format.nSamplesPerSec));
    q.setChannelCount(format.nChannels);
    q.setSampleFormat(format.wBitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
    return q;
}

bool QtAudioSystem::IsFormatSupported(bool input, int device, const WaveFormat& format)
{
    QAudioDevice d;
    return FindDevice(input, device, format, d) == kDeviceOk;
}

int QtAudioSystem::OpenInput(int device, const WaveFormat& format, AudioDeviceEvents& events,
                             std::unique_ptr<AudioInput>& input)
{
    QAudioDevice d;
    if (const int rc = FindDevice(true, device, format, d); rc != kDeviceOk)
        return rc;
    input = std::make_unique<QtAudioInput>(*this, d, ToQtFormat(format), events);
    return kDeviceOk;
}

int QtAudioSystem::OpenOutput(int device, const WaveFormat& format, AudioDeviceEvents& events,
                              std::unique_ptr<AudioOutput>& output)
{
    QAudioDevice d;
    if (const int rc = FindDevice(false, device, format, d); rc != kDeviceOk)
        return rc;
    // Built in a local, so a failed Open() destroys it and leaves output untouched.
    auto sink = std::make_unique<QtAudioOutput>(*this, d, ToQtFormat(format), format, events);
    if (const int rc = sink->Open(); rc != kDeviceOk)
        return rc;
    output = std::move(sink);
    return kDeviceOk;
}

void QtAudioSystem::Post(std::function<void()> call)
{
    m_pending.push_back(std::move(call));
    // One queued call serves all that gather until it runs.
    if (!m_scheduled) {
        m_scheduled = true;
        QMetaObject::invokeMethod(&m_context, [this] { DeliverPending(); }, Qt::QueuedConnection);
    }
}

void QtAudioSystem::DeliverPending()
{
    // Cleared before the loop, so a call that posts, or runs an event loop of its own, can
    // schedule a new delivery.
    m_scheduled = false;
    while (!m_pending.empty()) {
        // Taken out of the queue before it runs, so a nested delivery cannot run it twice.
        std::function<void()> call = std::move(m_pending.front());
        m_pending.pop_front();
        call();
    }
}

} // namespace talvoro
