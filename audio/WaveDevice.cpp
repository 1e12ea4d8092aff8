/*
 * Turns a device name from the settings into a position in the audio system's list of names, and
 * answers format questions for the chosen position. SetServices must come first: without a system,
 * a selection ends at the default device and both format checks say false. The names are read
 * afresh at each selection, so a stored position is only as current as the last one.
 */
#include "audio/WaveDevice.h"

#include "core/Profile.h"
#include "platform/AudioDevice.h"

namespace talvoro {

namespace {

std::vector<std::string> Names(AudioSystem& system, bool input)
{
    return input ? system.InputDeviceNames() : system.OutputDeviceNames();
}

std::string NameAt(AudioSystem& system, bool input, unsigned index)
{
    const std::vector<std::string> names = Names(system, input);
    return index < names.size() ? names[index] : std::string();
}

} // namespace

void CWaveDevice::SetServices(AudioSystem* system, const CProfile* profile)
{
    m_pSystem = system;
    m_pProfile = profile;
}

int CWaveDevice::SelectByName(bool input, const std::string& name)
{
    // Reset first, so a name that is no longer in the list gives the default device and not the
    // earlier choice.
    m_nDevice = kDefaultDevice;
    if (name == kDefaultDeviceName || !m_pSystem)
        return m_nDevice;
    const std::vector<std::string> names = Names(*m_pSystem, input);
    for (std::size_t i = 0; i < names.size(); ++i) {
        // With equal names the first wins: "B" in {"A", "B", "B"} gives 1.
        if (!names[i].empty() && names[i] == name) {
            m_nDevice = static_cast<int>(i);
            break;
        }
    }
    return m_nDevice;
}

int CWaveDevice::SelectFromSettings(bool input)
{
    const std::string name =
        m_pProfile ? m_pProfile->GetProfileString(kAudioRecorderSection, input ? kAudioInputKey : kAudioOutputKey,
                                                  kDefaultDeviceName)
                   : std::string(kDefaultDeviceName);
    return SelectByName(input, name);
}

bool CWaveDevice::IsInputFormatSupported(const WaveFormat& format) const
{
    return m_pSystem && m_pSystem->IsFormatSupported(true, m_nDevice, format);
}

bool CWaveDevice::IsOutputFormatSupported(const WaveFormat& format) const
{
    return m_pSystem && m_pSystem->IsFormatSupported(false, m_nDevice, format);
}

std::string GetInputDeviceName(AudioSystem& system, unsigned index) { return NameAt(system, true, index); }

std::string GetOutputDeviceName(AudioSystem& system, unsigned index) { return NameAt(system, false, index); }

std::vector<std::string> DeviceNameList(AudioSystem& system, bool input)
{
    std::vector<std::string> list{kDefaultDeviceName};
    // A place in this list is not a device position: for "A", two nameless devices and "B", the
    // last is device 3 but entry 2 here.
    for (const std::string& name : Names(system, input))
        if (!name.empty())
            list.push_back(name);
    return list;
}

} // namespace talvoro
