#pragma once
// The program's sound devices, loaded when sound is first used: the real
// system lives in a module beside the executable (TalvoroAudio.so, the Qt
// Multimedia devices), so a program that never plays or records never loads
// it nor the sound libraries behind it. The first call that needs a device
// (names, formats, opening) loads the module and builds its system on the UI
// thread; every call after that goes to it. Posting a call needs no device.
//
// A module that does not load (missing, broken) is noted once on stderr with
// the loader's reason; the system then has no devices and every open fails
// with kDeviceBadId, as on a machine without sound. Every call on the UI
// thread, the one that built this object.

#include "platform/AudioDevice.h"
#include "platform/DynamicLibrary.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace talvoro {

class UiBridge;

// The module's file, and its one entry: a new system (the caller owns it), or
// null when it cannot make one.
inline constexpr const char* kAudioModuleFile = "TalvoroAudio.so";
inline constexpr const char* kAudioModuleEntry = "TalvoroMakeAudioSystem";
using AudioModuleEntry = AudioSystem* (*)();

class LazyAudioSystem : public AudioSystem {
public:
    // modulePath: the module to load; ui: where posted calls run while no
    // module is loaded.
    LazyAudioSystem(std::string modulePath, UiBridge& ui);
    ~LazyAudioSystem() override;
    LazyAudioSystem(const LazyAudioSystem&) = delete;
    LazyAudioSystem& operator=(const LazyAudioSystem&) = delete;

    // The module in the running executable's folder.
    static std::string ModuleBesideProgram();

    std::vector<std::string> InputDeviceNames() override;
    std::vector<std::string> OutputDeviceNames() override;
    bool IsFormatSupported(bool input, int device, const WaveFormat& format) override;
    int OpenInput(int device, const WaveFormat& format, AudioDeviceEvents& events,
                  std::unique_ptr<AudioInput>& input) override;
    int OpenOutput(int device, const WaveFormat& format, AudioDeviceEvents& events,
                   std::unique_ptr<AudioOutput>& output) override;
    void Post(std::function<void()> call) override;
    void DeliverPending() override;

private:
    // The real system, loaded at the first call; null when it cannot be.
    AudioSystem* Devices();

    std::string m_modulePath;
    UiBridge& m_ui;
    std::thread::id m_uiThread = std::this_thread::get_id();
    bool m_tried = false;
    DynamicLibrary m_module; // stays loaded until the program ends
    std::unique_ptr<AudioSystem> m_system;
    // Calls posted while no system was loaded; they run before the system's.
    std::deque<std::function<void()>> m_pending;
    bool m_scheduled = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace talvoro
