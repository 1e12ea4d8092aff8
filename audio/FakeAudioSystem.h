#pragma once
// Sound devices for tests: buffers are filled and blocks played only when the
// test says so, and every event waits in a queue until DeliverPending.

#include "platform/AudioDevice.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace talvoro {

class FakeAudioSystem;

class FakeAudioInput : public AudioInput {
public:
    FakeAudioInput(FakeAudioSystem& system, int device, const WaveFormat& format, AudioDeviceEvents& events);
    ~FakeAudioInput() override;

    int AddBuffer(int buffer, std::uint8_t* bytes, unsigned length) override;
    int Start() override;
    int Reset() override;
    bool GetPositionMs(long long& ms) override;

    // Captures bytes into the queued buffers in order (only while started);
    // each buffer that fills up comes back. Returns the bytes taken (the rest
    // is dropped when no buffer is queued, as a device overrun).
    std::size_t Capture(const std::uint8_t* bytes, std::size_t count);
    std::size_t Capture(const std::vector<std::uint8_t>& bytes) { return Capture(bytes.data(), bytes.size()); }
    // The device vanishes: buffers holding audio come back, then the error.
    void Fail(int code);

    int Device() const { return m_device; }
    const WaveFormat& Format() const { return m_format; }
    bool IsStarted() const { return m_started; }
    std::size_t QueuedBuffers() const { return m_queue.size(); }
    // Results the next calls return (kDeviceOk by default).
    int addBufferResult = kDeviceOk;
    int startResult = kDeviceOk;

private:
    struct Queued {
        int buffer;
        std::uint8_t* bytes;
        unsigned length;
        unsigned filled;
    };
    void GiveBack(const Queued& q);

    FakeAudioSystem& m_system;
    int m_device;
    WaveFormat m_format;
    AudioDeviceEvents& m_events;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::deque<Queued> m_queue;
    bool m_started = false;
    std::uint64_t m_captured = 0; // bytes since the last start after a reset
};

class FakeAudioOutput : public AudioOutput {
public:
    FakeAudioOutput(FakeAudioSystem& system, int device, const WaveFormat& format, AudioDeviceEvents& events);
    ~FakeAudioOutput() override;

    int Write(int buffer, const std::uint8_t* bytes, unsigned length) override;
    int Pause() override;
    int Restart() override;
    int Reset() override;
    bool GetPositionBytes(std::uint64_t& bytes) override;
    bool GetPositionMs(long long& ms) override;

    // Plays the oldest queued block (its bytes go to Played()); false when none.
    bool PlayBlock();
    // Plays every queued block, delivering events between, until none is left.
    void PlayAll();
    void Fail(int code);

    int Device() const { return m_device; }
    const WaveFormat& Format() const { return m_format; }
    bool IsPaused() const { return m_paused; }
    std::size_t QueuedBlocks() const { return m_queue.size(); }
    // The lengths of the blocks written, in order.
    const std::vector<unsigned>& BlockLengths() const { return m_blockLengths; }
    int writeResult = kDeviceOk;

private:
    struct Queued {
        int buffer;
        std::vector<std::uint8_t> bytes;
    };

    FakeAudioSystem& m_system;
    int m_device;
    WaveFormat m_format;
    AudioDeviceEvents& m_events;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::deque<Queued> m_queue;
    std::vector<unsigned> m_blockLengths;
    bool m_paused = false;
    std::uint64_t m_played = 0;
};

class FakeAudioSystem : public AudioSystem {
public:
    std::vector<std::string> inputNames{"Fake Microphone"};
    std::vector<std::string> outputNames{"Fake Speaker"};
    // Results of the next opens (kDeviceOk by default; formats that are not
    // playable PCM are refused with kDeviceBadFormat in any case).
    int openInputResult = kDeviceOk;
    int openOutputResult = kDeviceOk;

    std::vector<std::string> InputDeviceNames() override { return inputNames; }
    std::vector<std::string> OutputDeviceNames() override { return outputNames; }
    bool IsFormatSupported(bool input, int device, const WaveFormat& format) override;
    int OpenInput(int device, const WaveFormat& format, AudioDeviceEvents& events,
                  std::unique_ptr<AudioInput>& input) override;
    int OpenOutput(int device, const WaveFormat& format, AudioDeviceEvents& events,
                   std::unique_ptr<AudioOutput>& output) override;
    void Post(std::function<void()> call) override;
    void DeliverPending() override;

    // The devices open now (null when none).
    FakeAudioInput* Input() const { return m_input; }
    FakeAudioOutput* Output() const { return m_output; }
    // Everything the output devices have played, in order.
    std::vector<std::uint8_t> played;
    // Input devices opened so far.
    int inputsOpened = 0;
    std::size_t PendingEvents() const { return m_pending.size(); }

private:
    friend class FakeAudioInput;
    friend class FakeAudioOutput;
    std::deque<std::function<void()>> m_pending;
    FakeAudioInput* m_input = nullptr;
    FakeAudioOutput* m_output = nullptr;
};

} // namespace talvoro
