// The entry of the sound module the program loads when sound is first used
// (platform/LazyAudioSystem.h).
#include "platform/LazyAudioSystem.h"
#include "platform/qt/audio/QtAudioSystem.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) talvoro::AudioSystem* TalvoroMakeAudioSystem()
{
    return new talvoro::QtAudioSystem;
}

static_assert(std::is_same_v<decltype(&TalvoroMakeAudioSystem), talvoro::AudioModuleEntry>);
