/*
 * Loads the recorder's settings from the ini file and the profile into fields a dialog shows,
 * takes the operator's changes and writes them back on OK. OnInitDialog comes first, since it
 * fills the device lists that SelectInput and SelectOutput index. The format being edited lives in
 * the model's own engine, which InitEngine starts when the recorder is enabled. OnOK tests that
 * format on both chosen devices and stores the settings when both accept it; a refusal leaves the
 * dialog open with the control to focus in m_nFocus.
 */
#include "audio/AudioSetModel.h"

#include "audio/RecorderNames.h"
#include "audio/WaveDevice.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/PrivateProfile.h"
#include "core/Profile.h"
#include "platform/Prompter.h"
#include "platform/Text.h"

#include <filesystem>
#include <system_error>

namespace talvoro {

namespace {

constexpr const char* kSection = kAudioRecorderSection;
constexpr std::size_t kMinimumFolderLength = 2;

} // namespace

int SelectStringIndex(const std::vector<std::string>& list, const std::string& name)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        if (StartsWithNoCase(list[i], name))
            return static_cast<int>(i);
    return -1;
}

CAudioSetModel::CAudioSetModel(AudioSystem* system, CIni& ini, CProfile& profile, const CLanguageTable& language,
                               Prompter& prompter)
    : m_pSystem(system), m_ini(ini), m_profile(profile), m_language(language), m_prompter(prompter)
{
    m_engine.SetServices(system, &profile);
}

void CAudioSetModel::FillDeviceLists()
{
    if (m_pSystem) {
        m_inputList = DeviceNameList(*m_pSystem, true);
        m_outputList = DeviceNameList(*m_pSystem, false);
    } else {
        m_inputList = m_outputList = {kDefaultDeviceName};
    }
}

void CAudioSetModel::OnInitDialog()
{
    FillDeviceLists();
    m_nEnabled = m_ini.GetInt(kSection, "Abilitato", 1);
    m_strFolder = m_profile.GetProfileString(kSection, "AudioFolder", "");
    m_strFile = m_ini.GetString(kSection, "AudioFile", kAutoFileName);
    m_nFront = m_ini.GetInt(kSection, "Front", 0);
    m_strInput = m_profile.GetProfileString(kSection, kAudioInputKey, kDefaultDeviceName);
    m_strOutput = m_profile.GetProfileString(kSection, kAudioOutputKey, kDefaultDeviceName);

    // A stored name may be just the beginning of a list entry, so on a match the full entry
    // replaces it. Without a match the default device is taken, and the index stays -1 if the list
    // lacks that too.
    auto select = [](const std::vector<std::string>& list, std::string& name, int& index) {
        index = SelectStringIndex(list, name);
        if (index < 0) {
            name = kDefaultDeviceName;
            index = SelectStringIndex(list, name);
        } else {
            name = list[static_cast<std::size_t>(index)];
        }
    };
    select(m_inputList, m_strInput, m_nInputIndex);
    select(m_outputList, m_strOutput, m_nOutputIndex);

    // This goes before InitEngine, which switches the controls off again when the engine does not
    // start; the other order would undo that.
    EnableControls(m_nEnabled != 0);
    if (m_nEnabled)
        InitEngine();
    m_bBoxesEnabled = !m_bFromRecorder;
}

void CAudioSetModel::EnableControls(bool enable)
{
    m_bControlsEnabled = enable;
    // While the driver supplies the audio its format is fixed, so the format button stays disabled
    // even with the recorder enabled.
    m_bFormatEnabled = enable && !DriverFormat();
    // The switch is brought to 0 or 1 here, so an ini value of 5 counts as enabled and becomes 1.
    m_nEnabled = enable ? 1 : 0;
}

void CAudioSetModel::ShowFormat()
{
    if (DriverFormat())
        m_strFormatText = m_language.LoadTranslatedString(IDS_AUDIOSET_DRIVER_FORMAT);
    else
        m_strFormatText = m_language.FormatText(m_language.Translate("Audio : %s %s"), m_engine.GetFormatTagName(),
                                                m_engine.GetFormatDetails());
}

void CAudioSetModel::InitEngine()
{
    const int result = m_engine.Init();
    if (result != 0) {
        m_prompter.messageBox(m_language.FormatId(IDS_AUDIO_INIT_ERROR, result), MB_OK | MB_ICONSTOP, 0);
        EnableControls(false);
        // Only a missing input device turns the stored switch off at once. After another failure
        // the ini keeps its value until OK, so a cancelled dialog tries the engine again next
        // time.
        if (result == kAudioNoInputDevice)
            m_ini.WriteInt(kSection, "Abilitato", 0);
        return;
    }
    // The saved format is loaded before ShowFormat, which reads its text from the engine.
    m_engine.LoadSavedFormat();
    ShowFormat();
}

void CAudioSetModel::OnEnableCheck(bool checked)
{
    EnableControls(checked);
    if (checked)
        InitEngine();
}

void CAudioSetModel::OnFormatButton(FormatChooser& chooser)
{
    if (!m_engine.IsInitialized())
        return;
    // The text is refreshed only when the chooser returns 0; any other result leaves the shown
    // format as it was.
    if (m_engine.ChooseFormat(chooser, m_language.LoadTranslatedString(IDS_AUDIOSET_SELECT_FORMAT)) == 0)
        ShowFormat();
}

void CAudioSetModel::OnFolderButton()
{
    std::error_code error;
    // The error_code overload reports a failed lookup as false instead of throwing, so an
    // unreachable folder leads to the program folder.
    const std::string& start =
        !m_strFolder.empty() && std::filesystem::is_directory(m_strFolder, error) ? m_strFolder : m_strProgramFolder;
    if (const auto folder = m_prompter.chooseFolder(m_language.LoadTranslatedString(IDS_AUDIOSET_SELECT_FOLDER), start))
        m_strFolder = *folder;
}

void CAudioSetModel::OnFileKillFocus(const std::string& text) { m_strFile = NormaliseFileField(text); }

void CAudioSetModel::SelectInput(int index)
{
    // A list without a selection gives a negative index, which is ignored and leaves the previous
    // device in place.
    if (index >= 0 && index < static_cast<int>(m_inputList.size())) {
        m_nInputIndex = index;
        m_strInput = m_inputList[static_cast<std::size_t>(index)];
    }
}

void CAudioSetModel::SelectOutput(int index)
{
    if (index >= 0 && index < static_cast<int>(m_outputList.size())) {
        m_nOutputIndex = index;
        m_strOutput = m_outputList[static_cast<std::size_t>(index)];
    }
}

// True means refused. The device is selected on the engine first, because the test runs on the
// engine's device object; that selection stays after the test.
bool CAudioSetModel::FormatRefused(bool input, const std::string& name)
{
    CWaveDevice& device = input ? m_engine.InputDevice() : m_engine.OutputDevice();
    device.SelectByName(input, name);
    const WaveFormat format = m_engine.GetWaveFormat();
    const bool supported = input ? device.IsInputFormatSupported(format) : device.IsOutputFormatSupported(format);
    if (supported)
        return false;
    m_prompter.messageBox(m_language.FormatId(IDS_AUDIOSET_FORMAT_REFUSED, name), MB_OK | MB_ICONSTOP, 0);
    m_nFocus = IDC_AUDIOSET_FORMAT;
    return true;
}

bool CAudioSetModel::OnOK()
{
    m_nFocus = 0;
    if (m_nEnabled) {
        // The folder's length is tested before the devices: an empty or one-character text is
        // refused, while "C:" passes.
        if (m_strFolder.size() < kMinimumFolderLength) {
            m_prompter.messageBox(m_language.LoadTranslatedString(IDS_AUDIOSET_BAD_FOLDER), MB_OK | MB_ICONSTOP, 0);
            m_nFocus = IDC_AUDIOSET_FOLDER;
            return false;
        }
        // The input is tested first, and a refusal skips the output test, so the operator gets one
        // message at a time.
        if (FormatRefused(true, m_strInput) || FormatRefused(false, m_strOutput))
            return false;
        const SettingsBatch batch;
        const FormatRecord& record = m_engine.GetFormatRecord();
        m_profile.WriteProfileBinary(kSection, kAudioFormatKey, std::vector<std::uint8_t>(record.begin(), record.end()));
        m_profile.WriteProfileString(kSection, "AudioFolder", m_strFolder);
        m_ini.WriteString(kSection, "AudioFile", m_strFile.empty() ? std::string(kAutoFileName) : m_strFile);
        m_ini.WriteInt(kSection, "Front", m_nFront);
        m_profile.WriteProfileString(kSection, kAudioInputKey, m_strInput);
        m_profile.WriteProfileString(kSection, kAudioOutputKey, m_strOutput);
    }
    // The switch is stored in both cases. With the recorder disabled it is the one value written,
    // and folder, format and devices keep their stored values untested.
    m_ini.WriteInt(kSection, "Abilitato", m_nEnabled ? 1 : 0);
    return true;
}

} // namespace talvoro
