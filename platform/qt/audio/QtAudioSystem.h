#pragma once
// The sound devices of the system through Qt Multimedia (PulseAudio or
// PipeWire underneath). Device events are queued and delivered on the thread
// that built the system (the UI thread).

#include "platform/AudioDevice.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QObject>

#include <deque>
#include <functional>
#include <memory>

namespace talvoro {

class QtAudioSystem : public AudioSystem {
public:
    QtAudioSystem();
    ~QtAudioSystem() override;

    std::vector<std::string> InputDeviceNames() override;
    std::vector<std::string> OutputDeviceNames() override;
    bool IsFormatSupported(bool input, int device, const WaveFormat& format) override;
    int OpenInput(int device, const WaveFormat& format, AudioDeviceEvents& events,
                  std::unique_ptr<AudioInput>& input) override;
    int OpenOutput(int device, const WaveFormat& format, AudioDeviceEvents& events,
                   std::unique_ptr<AudioOutput>& output) override;
    void Post(std::function<void()> call) override;
    void DeliverPending() override;

    // The Qt device at a position (-1: the default); null when there is none.
    static QAudioDevice DeviceAt(bool input, int device);
    static QAudioFormat ToQtFormat(const WaveFormat& format);

private:
    QObject m_context; // queued deliveries die with the system
    std::deque<std::function<void()>> m_pending;
    bool m_scheduled = false;
};

} // namespace talvoro
