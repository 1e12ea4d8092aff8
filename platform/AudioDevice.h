#pragma once
// The sound devices behind the wave engine: a small interface with two
// implementations, the Qt Multimedia one (platform/qt/audio/QtAudioSystem.h,
// which the program loads when sound is first used: platform/LazyAudioSystem.h)
// and a fake that delivers and takes buffers when a test says so
// (audio/FakeAudioSystem.h); and the format chooser the engine asks.
//
// Devices never call the engine from inside one of their own operations: every
// event is posted to the system's queue and runs later on the UI thread (or at
// once when DeliverPending is called). Events of a device that was destroyed
// are dropped.

#include "platform/WaveFormat.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace talvoro {

// Results of the device calls (the values of the system's wave services).
inline constexpr int kDeviceOk = 0;
inline constexpr int kDeviceError = 1;         // unspecified failure
inline constexpr int kDeviceBadId = 2;         // no such device
inline constexpr int kDeviceInvalidHandle = 5; // no device open
inline constexpr int kDeviceBadFormat = 32;    // format refused

// Device position -1: the default device of the system.
inline constexpr int kDefaultDevice = -1;

// What the devices report, on the UI thread.
class AudioDeviceEvents {
public:
    virtual ~AudioDeviceEvents() = default;
    // An input buffer came back, filled (full, or partly after a Reset).
    virtual void OnInputBuffer(int buffer, unsigned bytesRecorded) = 0;
    // An output block has been played (or handed back by a Reset).
    virtual void OnOutputDone(int buffer) = 0;
    // The device failed or vanished; it delivers nothing more (queued buffers
    // that held audio have come back before this).
    virtual void OnDeviceError(int code) = 0;
};

// An open input device. Buffers come back in the order they were added.
class AudioInput {
public:
    virtual ~AudioInput() = default;
    // Queues a buffer (index 0 or 1) of length bytes to be filled.
    virtual int AddBuffer(int buffer, std::uint8_t* bytes, unsigned length) = 0;
    virtual int Start() = 0;
    // Stops filling buffers and hands back every queued one with what it holds;
    // sound that comes in until the next Start is dropped (the device may keep
    // capturing, so that a Start takes new sound at once). The position
    // restarts at 0.
    virtual int Reset() = 0;
    // Milliseconds captured since the last start after a reset.
    virtual bool GetPositionMs(long long& ms) = 0;
};

// An open output device. Blocks are played in the order they were written.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual int Write(int buffer, const std::uint8_t* bytes, unsigned length) = 0;
    virtual int Pause() = 0;
    virtual int Restart() = 0;
    // Stops at once and hands back every queued block as done.
    virtual int Reset() = 0;
    // No block follows those written: play them out even if they are too few
    // to start the device by themselves.
    virtual void EndOfData() {}
    // Bytes and milliseconds played since the device was opened.
    virtual bool GetPositionBytes(std::uint64_t& bytes) = 0;
    virtual bool GetPositionMs(long long& ms) = 0;
};

// The system's sound devices.
class AudioSystem {
public:
    virtual ~AudioSystem() = default;
    // Device names in position order (an empty name: the device cannot be used).
    virtual std::vector<std::string> InputDeviceNames() = 0;
    virtual std::vector<std::string> OutputDeviceNames() = 0;
    // Whether the device (or the default, kDefaultDevice) takes the format.
    virtual bool IsFormatSupported(bool input, int device, const WaveFormat& format) = 0;
    // Opens a device; kDeviceOk and the device, or a device code.
    virtual int OpenInput(int device, const WaveFormat& format, AudioDeviceEvents& events,
                          std::unique_ptr<AudioInput>& input) = 0;
    virtual int OpenOutput(int device, const WaveFormat& format, AudioDeviceEvents& events,
                           std::unique_ptr<AudioOutput>& output) = 0;
    // Queues a call to run later on the UI thread.
    virtual void Post(std::function<void()> call) = 0;
    // Runs the queued calls now, also those they queue, until none is left.
    virtual void DeliverPending() = 0;
};

// The format chooser (a dialog in the program, scripted in tests).
class FormatChooser {
public:
    virtual ~FormatChooser() = default;
    // Shows the formats that can be recorded, starting at `format`; on OK writes
    // the choice into it. 0 chosen, -1 cancelled, 1 failed.
    virtual int Choose(const std::string& title, WaveFormat& format) = 0;
};

// Posts a call that runs only while the device that posted it still exists
// (the device holds `alive` for its lifetime).
inline void PostWhileAlive(AudioSystem& system, const std::shared_ptr<bool>& alive, std::function<void()> call)
{
    std::weak_ptr<bool> weak = alive;
    system.Post([weak, call = std::move(call)] {
        if (weak.lock())
            call();
    });
}

} // namespace talvoro
