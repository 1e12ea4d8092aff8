#pragma once
// The voice keyer's logic: four phrases "Frase%d.wav" in the data folder,
// each recorded, transmitted once or looped with a pause, all sound through
// the recorder and the transmitter keyed through the PTT window. The page
// shows the controls' state kept here.

#include <array>
#include <string>

namespace talvoro {

class CIni;
class CLanguageTable;
class Prompter;

inline constexpr int kPhraseCount = 4;

// Controls of the page; control n of each group belongs to phrase n + 1.
enum AutoCQControl : int {
    IDC_AUTOCQ_PAUSE1 = 1104,      // to 1107
    IDC_AUTOCQ_TRANSMIT1 = 1184,   // to 1187
    IDC_AUTOCQ_RECORD1 = 1188,     // to 1191
    IDC_AUTOCQ_LOOP1 = 1192,       // to 1195
};

// Texts and tooltips of the page.
inline constexpr unsigned IDS_AUTOCQ_STOP_PLAY = 1278;
inline constexpr unsigned IDS_AUTOCQ_TIP_RECORD = 1280;
inline constexpr unsigned IDS_AUTOCQ_TIP_TRANSMIT = 1281;
inline constexpr unsigned IDS_AUTOCQ_TIP_LOOP = 1282;
inline constexpr unsigned IDS_AUTOCQ_TIP_PAUSE = 1283;
inline constexpr unsigned IDS_AUTOCQ_ASK_RECORD = 1284;
inline constexpr unsigned IDS_AUTOCQ_STOP_RECORD = 1285;
inline constexpr unsigned IDS_AUDIO_ERROR = 1286;
inline constexpr unsigned IDS_AUTOCQ_RECORD = 1287;
inline constexpr unsigned IDS_AUTOCQ_MISSING = 1288;
inline constexpr unsigned IDS_AUTOCQ_TRANSMIT = 1381;

// The recorder as the keyer uses it (results as the recorder's operations).
class KeyerRecorder {
public:
    virtual ~KeyerRecorder() = default;
    virtual int StartStopRecording(bool start, const std::string& file, const std::string& folder, bool append,
                                   bool appendOnlyIfPresent) = 0;
    // notify: the keyer hears the end of the playback (OnPlayDone).
    virtual int StartStopPlayback(bool start, const std::string& file, const std::string& folder, bool notify) = 0;
    // Marks the recorder's engine busy (playing) or idle during a loop's pause.
    virtual void MarkBusy(bool busy) = 0;
};

// The rest of the program as the keyer uses it.
class KeyerHost {
public:
    virtual ~KeyerHost() = default;
    virtual int PttPort() const = 0;                 // "Setup"/"PTTPorta"
    virtual void SetPtt(bool on) = 0;                // the PTT window's switch
    virtual std::string DataFolder() const = 0;
    // Runs events for ms, the operations waiting their turn among them (a
    // loop's pause is a step of a long loop); false when a request to close
    // the program ended it.
    virtual bool WaitWithMessages(unsigned ms) = 0;
    virtual long long NowMs() const = 0;
    virtual void ControlsChanged() {}
};

// What a control of the page shows.
struct KeyerControl {
    std::string text;
    unsigned tip = 0;
    bool enabled = false;
    bool checked = false;
};

class CVoiceKeyer {
public:
    CVoiceKeyer(KeyerRecorder& recorder, KeyerHost& host, CIni& ini, const CLanguageTable& language,
                Prompter& prompter);

    // Reads the pauses, marks the page initialised and enables the controls
    // with the recorder switch.
    void OnInitDialog(int audioRecorder);
    void EnablePhraseButtons(bool enable);
    void SaveAutoCQPauses();

    void RecordPhrase(int phrase, int buttonId);
    void TransmitPhrase(int phrase, int buttonId, bool quiet);
    int LoopPhrase(bool go, int phrase, int buttonId, int pauseMs);
    void KeyPtt(bool on);
    // WM_AUDIO_PLAY_DONE from the recorder: ReleaseAtPlayEnd, then NextPass
    // when it says a loop's next pass follows.
    void OnPlayDone();
    // The playback ended: the transmitter is released at once; true when a
    // loop's pause and next pass follow (NextPass).
    bool ReleaseAtPlayEnd();
    // A loop's pause, then its next keying; 1 when that keying failed.
    int NextPass();
    // The program closes: a running phrase ends and the transmitter is released.
    void Close();

    // The Loop button n (1 to 4) pressed or released: its pause is taken now.
    int OnLoopButton(int phrase, bool down);

    const KeyerControl& Control(int id) const;
    KeyerControl& Control(int id);
    double m_dPause[kPhraseCount] = {5, 10, 15, 20};

    bool m_bInitialized = false;
    int m_nPhrase = 0;
    int m_nButton = 0;
    int m_nLoopPause = 0;
    bool m_bRecording = false;
    bool m_bTransmitting = false;
    bool m_bLooping = false;
    // Set by Close: nothing starts or keys any more.
    bool m_bClosed = false;
    long long m_nReleaseTime = 0;

    static std::string PhraseFile(int phrase);

private:
    void ShowStop(int buttonId, unsigned tip);
    void Reset(int buttonId, const std::string& text, unsigned tip);
    void ReportFailure(int phrase, int result);
    // A loop's pieces: its end (0), one keying of its phrase (1 when it failed,
    // the loop then ended), and the release that ends a pass.
    int StopLoop();
    int KeyPass(int phrase);
    void EndPass();
    bool Busy() const { return m_bRecording || m_bTransmitting || m_bLooping; }
    void Changed() { m_host.ControlsChanged(); }

    KeyerRecorder& m_recorder;
    KeyerHost& m_host;
    CIni& m_ini;
    const CLanguageTable& m_language;
    Prompter& m_prompter;
    // 1104-1107, then 1184-1195.
    std::array<KeyerControl, 16> m_controls;
};

} // namespace talvoro
