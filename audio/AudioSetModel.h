#pragma once
// The audio settings dialog's logic: the recorder switch, the recording
// format (on an engine of the dialog's own), the folder and file of
// recordings, "keep in front" and the input and output devices by name,
// each format tested on the chosen devices before anything is written.

#include "audio/AudioEngine.h"

#include <string>
#include <vector>

namespace talvoro {

class AudioSystem;
class CIni;
class CLanguageTable;
class CProfile;
class Prompter;

// Controls of the dialog.
enum AudioSetControl : int {
    IDC_AUDIOSET_FILE = 1104,
    IDC_AUDIOSET_FORMAT = 1113,
    IDC_AUDIOSET_FOLDER_BUTTON = 1184,
    IDC_AUDIOSET_FRONT = 1187,
    IDC_AUDIOSET_FOLDER = 1194,
    IDC_AUDIOSET_ENABLE = 1195,
    IDC_AUDIOSET_INPUT = 1288,
    IDC_AUDIOSET_OUTPUT = 1289,
};

inline constexpr unsigned IDS_AUDIOSET_SELECT_FOLDER = 1142;
inline constexpr unsigned IDS_AUDIOSET_DRIVER_FORMAT = 1163;
inline constexpr unsigned IDS_AUDIO_INIT_ERROR = 1259;
inline constexpr unsigned IDS_AUDIOSET_SELECT_FORMAT = 1266;
inline constexpr unsigned IDS_AUDIOSET_BAD_FOLDER = 1267;
inline constexpr unsigned IDS_AUDIOSET_FORMAT_REFUSED = 1380;

class CAudioSetModel {
public:
    CAudioSetModel(AudioSystem* system, CIni& ini, CProfile& profile, const CLanguageTable& language,
                   Prompter& prompter);

    // Set by the opener before the dialog runs.
    bool m_bFromRecorder = false;
    bool m_bDriverLink = false;
    bool m_bDriverAudio = false;   // the main window's flag
    // Where the folder picker starts when no folder of recordings exists yet.
    std::string m_strProgramFolder;

    void OnInitDialog();
    void OnEnableCheck(bool checked);
    void OnFormatButton(FormatChooser& chooser);
    // The folder picker, in the folder of recordings, else in the program folder.
    void OnFolderButton();
    void OnFileKillFocus(const std::string& text);
    // The device chosen in a list, by its position.
    void SelectInput(int index);
    void SelectOutput(int index);
    // OK: true when the settings were written and the dialog closes; else the
    // control to focus is in m_nFocus.
    bool OnOK();

    CAudioEngine m_engine;
    int m_nEnabled = 1;
    int m_nFront = 0;
    std::string m_strFolder;
    std::string m_strFile = "AUTO";
    std::string m_strInput;
    std::string m_strOutput;
    std::vector<std::string> m_inputList;
    std::vector<std::string> m_outputList;
    int m_nInputIndex = 0;
    int m_nOutputIndex = 0;
    std::string m_strFormatText;
    // Enabled state of the controls that follow the enable box.
    bool m_bControlsEnabled = false;
    bool m_bFormatEnabled = false;
    bool m_bBoxesEnabled = true;   // the enable and front boxes
    int m_nFocus = 0;

private:
    void FillDeviceLists();
    void EnableControls(bool enable);
    void InitEngine();
    void ShowFormat();
    bool DriverFormat() const { return m_bDriverLink && m_bDriverAudio; }
    bool FormatRefused(bool input, const std::string& name);

    AudioSystem* m_pSystem;
    CIni& m_ini;
    CProfile& m_profile;
    const CLanguageTable& m_language;
    Prompter& m_prompter;
};

// The position of the first entry that begins with the name, without regard
// to case (as a drop-down list selects by text); -1 when none does.
int SelectStringIndex(const std::vector<std::string>& list, const std::string& name);

} // namespace talvoro
