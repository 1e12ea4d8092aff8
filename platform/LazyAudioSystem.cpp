/*
 * Stands in front of the real audio system and loads it on demand: the name, format and open calls
 * go through Devices, which tries the module once, and they give an empty or failing answer
 * without it. Until a system exists, posted calls wait in m_pending and a delivery queued on the
 * UI thread runs them. DeliverPending empties m_pending first and then has the system deliver its
 * own.
 */
#include "platform/LazyAudioSystem.h"

#include "platform/Files.h"
#include "platform/UiBridge.h"

#include <cstdio>

namespace talvoro {

LazyAudioSystem::LazyAudioSystem(std::string modulePath, UiBridge& ui)
    : m_modulePath(std::move(modulePath)), m_ui(ui)
{
}

LazyAudioSystem::~LazyAudioSystem()
{
    // The devices' system goes before its module (which stays in the process).
    m_system.reset();
}

std::string LazyAudioSystem::ModuleBesideProgram()
{
    const std::string exe = ExecutablePath();
    const std::size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1) + kAudioModuleFile;
}

AudioSystem* LazyAudioSystem::Devices()
{
    // m_tried makes a failure final: no second load and no second message.
    if (m_system || m_tried)
        return m_system.get();
    // Tested before m_tried is set, so a call from another thread does not use up the one attempt.
    if (std::this_thread::get_id() != m_uiThread) {
        // The devices deliver on the thread that builds them.
        std::fprintf(stderr, "Talvoro: the sound devices are not loaded off the UI thread\n");
        return nullptr;
    }
    m_tried = true;
    std::string error;
    if (m_module.Open(m_modulePath, &error, true)) {
        const auto entry = reinterpret_cast<AudioModuleEntry>(m_module.Symbol(kAudioModuleEntry));
        if (entry)
            m_system.reset(entry());
        // When the load itself failed, error keeps the loader's reason; this covers a missing
        // entry and an entry that returned null.
        if (!m_system)
            error = m_modulePath + ": " + (entry ? "it made no sound devices" : std::string("no ") + kAudioModuleEntry);
    }
    if (!m_system)
        std::fprintf(stderr, "Talvoro: no sound devices: %s\n", error.c_str());
    return m_system.get();
}

std::vector<std::string> LazyAudioSystem::InputDeviceNames()
{
    AudioSystem* system = Devices();
    return system ? system->InputDeviceNames() : std::vector<std::string>{};
}

std::vector<std::string> LazyAudioSystem::OutputDeviceNames()
{
    AudioSystem* system = Devices();
    return system ? system->OutputDeviceNames() : std::vector<std::string>{};
}

bool LazyAudioSystem::IsFormatSupported(bool input, int device, const WaveFormat& format)
{
    AudioSystem* system = Devices();
    return system && system->IsFormatSupported(input, device, format);
}

int LazyAudioSystem::OpenInput(int device, const WaveFormat& format, AudioDeviceEvents& events,
                               std::unique_ptr<AudioInput>& input)
{
    AudioSystem* system = Devices();
    return system ? system->OpenInput(device, format, events, input) : kDeviceBadId;
}

int LazyAudioSystem::OpenOutput(int device, const WaveFormat& format, AudioDeviceEvents& events,
                                std::unique_ptr<AudioOutput>& output)
{
    AudioSystem* system = Devices();
    return system ? system->OpenOutput(device, format, events, output) : kDeviceBadId;
}

void LazyAudioSystem::Post(std::function<void()> call)
{
    // Looks at m_system rather than calling Devices, so that posting does not load the module.
    if (m_system) {
        m_system->Post(std::move(call));
        return;
    }
    m_pending.push_back(std::move(call));
    // One queued delivery serves every call waiting when it runs: three posts in a row queue it
    // once.
    if (!m_scheduled) {
        m_scheduled = true;
        // m_alive goes away with this object, so a delivery still queued by then does nothing.
        m_ui.post([this, alive = std::weak_ptr<bool>(m_alive)] {
            if (alive.lock())
                DeliverPending();
        });
    }
}

void LazyAudioSystem::DeliverPending()
{
    // Cleared before the calls run, so that one which posts again can schedule a new delivery.
    m_scheduled = false;
    while (!m_pending.empty()) {
        // Taken off the queue before it runs, because the call may itself post or deliver.
        std::function<void()> call = std::move(m_pending.front());
        m_pending.pop_front();
        call();
    }
    // Checked after the loop, since one of the calls may have loaded the system.
    if (m_system)
        m_system->DeliverPending();
}

} // namespace talvoro
