#include "audio/AudioEngine.h"

namespace talvoro {

std::string TimeText(long long) { return "0:00:00"; }

CAudioEngine::CAudioEngine() = default;
CAudioEngine::~CAudioEngine() = default;
void CAudioEngine::SetServices(AudioSystem* system, const CProfile* profile)
{
    m_pSystem = system;
    m_pProfile = profile;
    m_inputDevice.SetServices(system, profile);
    m_outputDevice.SetServices(system, profile);
}
int CAudioEngine::Init() { return 1; }
void CAudioEngine::Release() {}
int CAudioEngine::SetFormat(const void*, std::size_t) { return 1; }
void* CAudioEngine::GetFormat(void* buffer) const { return buffer; }
int CAudioEngine::ChooseFormat(FormatChooser&, const std::string&) { return 1; }
int CAudioEngine::StartRecord(AudioEngineListener*, const std::string&, bool) { return 1; }
void CAudioEngine::StopRecord() {}
int CAudioEngine::PauseRecord(bool) { return kDeviceInvalidHandle; }
int CAudioEngine::WriteRecorded(unsigned) { return 1; }
int CAudioEngine::WriteBytes(const void*, unsigned) { return 1; }
int CAudioEngine::QueueInput() { return 1; }
void CAudioEngine::CloseInput() {}
int CAudioEngine::OpenForPlay(const std::string&, unsigned, unsigned) { return 1; }
int CAudioEngine::StartPlay(AudioEngineListener*, const std::string&, unsigned, unsigned) { return 1; }
int CAudioEngine::QueueOutput() { return 1; }
void CAudioEngine::StopPlay() {}
void CAudioEngine::CloseOutput() {}
int CAudioEngine::PausePlay(bool) { return kDeviceInvalidHandle; }
int CAudioEngine::Seek(unsigned) { return 21; }
int CAudioEngine::GetPosition() { return 0; }
std::string CAudioEngine::GetTimeText() { return {}; }
void CAudioEngine::OnInputBuffer(int, unsigned) {}
void CAudioEngine::OnOutputDone(int) {}
void CAudioEngine::OnDeviceError(int) {}
void CAudioEngine::RefreshFormatTexts() {}
void CAudioEngine::CloseFile() {}
void CAudioEngine::EndPlayback() {}

} // namespace talvoro
