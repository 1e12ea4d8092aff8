#pragma once
// The format chooser dialog: the PCM formats (rate, bits, channels) that the
// input device accepts, starting at the current one.

#include "platform/AudioDevice.h"

class QWidget;

namespace talvoro {

class AudioSystem;

class QtFormatChooser : public FormatChooser {
public:
    // system may be null: every PCM format is offered.
    explicit QtFormatChooser(QWidget* owner, AudioSystem* system = nullptr, int inputDevice = kDefaultDevice);
    int Choose(const std::string& title, WaveFormat& format) override;

    // The formats offered, in list order.
    std::vector<WaveFormat> Offered() const;

private:
    QWidget* m_owner;
    AudioSystem* m_system;
    int m_inputDevice;
};

} // namespace talvoro
