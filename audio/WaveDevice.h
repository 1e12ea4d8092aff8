#pragma once
// One input or output sound device, chosen by the name the user picked in the
// audio settings; "  Default" stands for the system's default device.

#include "platform/WaveFormat.h"

#include <string>
#include <vector>

namespace talvoro {

class AudioSystem;
class CProfile;

// The device name that stands for the default device.
inline constexpr const char* kDefaultDeviceName = "  Default";
// The profile section and keys of the device names.
inline constexpr const char* kAudioRecorderSection = "AudioRecorder";
inline constexpr const char* kAudioInputKey = "AudioInput";
inline constexpr const char* kAudioOutputKey = "AudioOutput";
// The saved format record (binary).
inline constexpr const char* kAudioFormatKey = "Format";

class CWaveDevice {
public:
    CWaveDevice() = default;
    virtual ~CWaveDevice() = default;

    // The devices and the settings it selects from (either may be null: no
    // devices, default names).
    void SetServices(AudioSystem* system, const CProfile* profile);

    // The device position chosen, or -1 (the default device); also stored.
    int SelectByName(bool input, const std::string& name);
    // SelectByName with the profile's "AudioInput" or "AudioOutput".
    int SelectFromSettings(bool input);
    bool IsInputFormatSupported(const WaveFormat& format) const;
    bool IsOutputFormatSupported(const WaveFormat& format) const;

    int GetDevice() const { return m_nDevice; }

private:
    int m_nDevice = -1;
    AudioSystem* m_pSystem = nullptr;
    const CProfile* m_pProfile = nullptr;
};

// The product name of the device at the position, or "" when there is none.
std::string GetInputDeviceName(AudioSystem& system, unsigned index);
std::string GetOutputDeviceName(AudioSystem& system, unsigned index);
// The names the settings offer: "  Default" first, then every device with a
// name, in position order.
std::vector<std::string> DeviceNameList(AudioSystem& system, bool input);

} // namespace talvoro
