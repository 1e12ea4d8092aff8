#pragma once
// The audio recorder's logic: the program's one wave engine and every
// recording and playback through it, the Record, Play and Pause buttons with
// their cursors, the file field, the time display, the position slider,
// squelch-gated recording and the driver library's audio. The window shows
// the state kept here and reports the user's actions.

#include "audio/AudioEngine.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <set>
#include <string>

namespace talvoro {

class CIni;
class CLanguageTable;
class CProfile;
class Prompter;

// Controls of the recorder window.
enum AudioRecorderControl : int {
    IDC_RECORDER_PAUSE = 1059,
    IDC_RECORDER_SETTINGS = 1060,
    IDC_RECORDER_RECORD = 1112,
    IDC_RECORDER_PLAY = 1198,
    IDC_RECORDER_FILE = 1200,
    IDC_RECORDER_TIME = 1201,
    IDC_RECORDER_SQL = 1202,
    IDC_RECORDER_SLIDER = 1204,
};

// Cursors over the buttons: usable now, or not.
inline constexpr int kCursorUsable = 207;
inline constexpr int kCursorUnusable = 106;
// The Pause button's bitmaps while it blinks.
inline constexpr int kPauseBitmap = 267;
inline constexpr int kPauseBitmapBlink = 270;

inline constexpr unsigned IDS_RECORDER_NO_DRIVER_RECORDING = 197;
inline constexpr unsigned IDS_RECORDER_WRITE_FAILED = 9700;
inline constexpr const char* kRecorderTimeZero = "0:00:00";
// The recorder's own results beside the engine's.
inline constexpr int kRecorderAlreadyRecording = 52;
inline constexpr int kRecorderAlreadyPlaying = 2;
inline constexpr int kRecorderDriverRefused = 1;
// The slider's range while recording.
inline constexpr long long kRecordSliderMax = 2147483647;

// The rest of the program as the recorder uses it.
class RecorderHost {
public:
    virtual ~RecorderHost() = default;
    // The main window's link flags and data folder.
    virtual bool DriverLink() const = 0;
    virtual bool DriverAudio() const = 0;
    virtual bool DriverRecorder() const = 0;
    virtual bool Extensions() const = 0;
    virtual std::string DataFolder() const = 0;
    // The driver library's recording entry points.
    virtual bool DrvSupportRecording() = 0;
    virtual bool DrvRecording(bool start, std::string& file, std::string& folder, bool append,
                              bool appendOnlyIfPresent) = 0;
    virtual bool DrvSupportMainRecording() = 0;
    virtual void DrvAudioPause(bool pause) = 0;
    // The time automatic names are made from.
    virtual std::time_t Now() const;
    virtual void Changed() {}
};

// A button of the window: pressed, and the cursor it shows.
struct RecorderButton {
    bool down = false;
    int cursor = kCursorUsable;
};

class CAudioRecorderModel : private AudioEngineListener {
public:
    // system: the sound devices (null: none).
    CAudioRecorderModel(RecorderHost& host, AudioSystem* system, CIni& ini, CProfile& profile,
                        const CLanguageTable& language, Prompter& prompter);
    ~CAudioRecorderModel() override;

    // The window's initialisation with its caption as loaded.
    void OnInitDialog(const std::string& title);
    void LoadSettings();
    void SaveSettings();

    // The operations every recording and playback of the program goes through.
    int StartStopRecording(bool start, std::string file, std::string folder, bool append, bool appendOnlyIfPresent);
    // notify runs once when the playback ends, by itself or stopped.
    int StartStopPlayback(bool start, std::string file, std::string folder, unsigned offset, unsigned length,
                          std::function<void()> notify);
    void Pause(bool pause);

    // The buttons, acting on the pressed state the window set first.
    void OnRecordButton();
    void OnPlayButton();
    void OnPauseButton();
    // Whether the Settings button opens the audio settings now.
    bool CanOpenSettings() const { return m_engine.GetState() == kAudioIdle; }
    void OnFileKillFocus(const std::string& text);
    // The close box: what runs stops.
    void OnClose();

    void OnSquelchClosed();
    void OnSquelchOpen();
    void OnSliderPressed();
    void OnSliderReleased(long long position);
    void TimerTick();
    void WriteDriverAudio(const void* bytes, unsigned count);

    bool IsRecording() const { return m_engine.GetState() == kAudioRecording; }
    bool IsPlaying() const { return m_engine.GetState() == kAudioPlaying; }
    bool DriverAudioMode() const { return m_host.DriverLink() && m_host.DriverAudio(); }

    CAudioEngine m_engine;

    // What the window shows.
    RecorderButton m_record;
    RecorderButton m_play;
    RecorderButton m_pause{false, kCursorUnusable};
    RecorderButton m_settings;
    int m_nPauseBitmap = kPauseBitmap;
    // The file field: "AUTO", a name the operator typed or chose to play, or
    // an automatic name, which Record replaces by a new one; a playback of
    // another part leaves it.
    std::string m_strFile = "AUTO";
    std::string m_strFolder;          // of the file field; empty: the data folder
    std::string m_strEdit = "AUTO";   // what the file edit shows
    std::string m_strTime = kRecorderTimeZero;
    std::string m_strTitle;
    std::string m_strCaption;
    bool m_bSquelchBox = false;
    bool m_bSquelchEnabled = true;
    long long m_nSliderMin = 0;
    long long m_nSliderMax = 0;
    long long m_nSliderPos = 0;
    bool m_bInitialized = false;
    bool m_bSeeking = false;

private:
    // A new automatic name for the folder (empty: the data folder).
    std::string NewAutoName(const std::string& folder);
    // Whether the file field names no file of the operator's choice.
    bool FileIsAutomatic() const;

    void OnAudioRecordClosed(int code) override;
    std::string m_strRecordPath;   // the file of the recording under way
    void OnAudioPlayDone() override;
    void ShowIdle();
    void EndPlayback();
    void Changed() { m_host.Changed(); }

    RecorderHost& m_host;
    CIni& m_ini;
    CProfile& m_profile;
    const CLanguageTable& m_language;
    Prompter& m_prompter;
    std::function<void()> m_notify;
    int m_nBlink = 0;
    // The automatic names made in this run, but one the operator typed or chose.
    std::set<std::string> m_autoNames;
};

} // namespace talvoro
