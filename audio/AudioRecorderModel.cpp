/*
 * Holds the state of the recorder window (buttons, slider, time, caption) and turns presses, timer
 * ticks and squelch events into calls on one audio engine. The button handlers read the button's
 * new position from its down flag and go through StartStopRecording or StartStopPlayback, which
 * refuse a start while either direction is running. The end comes back from the engine through
 * OnAudioRecordClosed and OnAudioPlayDone, which return the window to idle. OnInitDialog has to
 * run before LoadSettings, which builds the caption from the title stored there.
 */
#include "audio/AudioRecorderModel.h"

#include "audio/RecorderNames.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/Profile.h"
#include "platform/Prompter.h"

#include <filesystem>

namespace talvoro {

namespace {

constexpr const char* kSection = kAudioRecorderSection;
constexpr const char* kWaveFilter = "Wave Files (*.wav)|*.wav||";
// The result of a device call that failed as such (MMSYSERR_ERROR).
constexpr int kDeviceCallFailed = 1;

// The error_code overload returns false instead of throwing, so a path that cannot be examined
// counts as absent.
bool FileExists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

} // namespace

std::time_t RecorderHost::Now() const { return std::time(nullptr); }

CAudioRecorderModel::CAudioRecorderModel(RecorderHost& host, AudioSystem* system, CIni& ini, CProfile& profile,
                                         const CLanguageTable& language, Prompter& prompter)
    : m_host(host), m_ini(ini), m_profile(profile), m_language(language), m_prompter(prompter)
{
    m_engine.SetServices(system, &profile);
    // The query captures this and is asked at every StartRecord, so a change of mode takes effect
    // with the next recording.
    m_engine.SetDriverAudioQuery([this] { return DriverAudioMode(); });
}

CAudioRecorderModel::~CAudioRecorderModel() = default;

void CAudioRecorderModel::OnInitDialog(const std::string& title)
{
    if (m_host.Extensions()) {
        m_bSquelchBox = m_ini.GetInt(kSection, "RecSQL", 0) != 0;
        m_bSquelchEnabled = true;
    } else {
        m_bSquelchEnabled = false;
    }
    m_record = m_play = m_settings = {false, kCursorUsable};
    m_pause = {false, kCursorUnusable};
    m_strTime = kRecorderTimeZero;
    m_strTitle = title;
    m_strCaption = title;
    m_bInitialized = true;
    Changed();
}

void CAudioRecorderModel::LoadSettings()
{
    const std::string title = m_language.Translate(m_strTitle);
    if (DriverAudioMode()) {
        m_strCaption = title;
    } else {
        // The saved format must be in place before KeepInputOpen below, which opens the device in
        // the current format. The caption takes its format texts from it too.
        m_engine.LoadSavedFormat();
        m_strCaption = m_language.FormatText(m_language.Translate("%s - %s %s"), title, m_engine.GetFormatTagName(),
                                             m_engine.GetFormatDetails());
    }
    // The input device opens now, so that Record takes sound from the press
    // (driver audio needs none).
    m_engine.KeepInputOpen(true);
    m_strFolder = m_profile.GetProfileString(kSection, "AudioFolder", "");
    m_strFile = m_ini.GetString(kSection, "AudioFile", kAutoFileName);
    m_strEdit = m_strFile;
    if (!m_host.Extensions())
        m_bSquelchEnabled = false;
    Changed();
}

void CAudioRecorderModel::SaveSettings() { m_ini.WriteInt(kSection, "RecSQL", m_bSquelchBox ? 1 : 0); }

std::string CAudioRecorderModel::NewAutoName(const std::string& folder)
{
    // An empty folder falls back to the data folder, the same one StartStopRecording then uses for
    // the path. The name is remembered so that FileIsAutomatic still recognises it once it stands
    // in the file field.
    std::string name = NewAutoFileName(folder.empty() ? m_host.DataFolder() : folder, m_host.Now());
    m_autoNames.insert(name);
    return name;
}

bool CAudioRecorderModel::FileIsAutomatic() const
{
    return IsAutoFileName(m_strFile) || m_autoNames.count(m_strFile) != 0;
}

// Leaves m_strTime alone: after a recording the last time stays on display, while EndPlayback sets
// it back to zero itself.
void CAudioRecorderModel::ShowIdle()
{
    m_nSliderPos = 0;
    m_record = m_play = m_settings = {false, kCursorUsable};
    m_pause = {false, kCursorUnusable};
    m_nPauseBitmap = kPauseBitmap;
}

// Returns 0 for a stop or a successful start, else a recorder code or the engine's own result. A
// stop ignores the other arguments.
int CAudioRecorderModel::StartStopRecording(bool start, std::string file, std::string folder, bool append,
                                            bool appendOnlyIfPresent)
{
    if (!start) {
        m_engine.StopRecord();
        ShowIdle();
        Changed();
        return 0;
    }
    // A driver that supports recording takes over the whole job and the engine is not started. One
    // that supports just main recording falls through to the engine below, and one with neither is
    // refused with a message.
    if (m_host.DriverLink() && m_host.DriverRecorder()) {
        if (m_host.DrvSupportRecording())
            return m_host.DrvRecording(true, file, folder, append, appendOnlyIfPresent) ? 0 : kRecorderDriverRefused;
        if (!m_host.DrvSupportMainRecording()) {
            m_prompter.messageBox(m_language.LoadTranslatedString(IDS_RECORDER_NO_DRIVER_RECORDING),
                                  MB_OK | MB_ICONSTOP, 0);
            return kRecorderDriverRefused;
        }
    }
    m_pause.down = false;
    // One engine, one direction at a time.
    if (IsRecording())
        return kRecorderAlreadyRecording;
    if (IsPlaying())
        return kRecorderAlreadyPlaying;
    m_strTime = kRecorderTimeZero;
    if (IsAutoFileName(file)) {
        file = NewAutoName(folder);
        m_strEdit = file;
    }
    if (folder.empty())
        folder = m_host.DataFolder();
    const std::string path = JoinFolder(folder, file);
    m_nSliderMin = 0;
    m_nSliderMax = kRecordSliderMax;
    // With nothing to append to, the recording starts as a new file. Without appendOnlyIfPresent
    // the engine gets the append flag unchanged.
    if (appendOnlyIfPresent && !FileExists(path))
        append = false;
    const int result = m_engine.StartRecord(this, path, append);
    if (result != 0) {
        Changed();
        return result;
    }
    // Kept for OnAudioRecordClosed, which names this file when a write failed.
    m_strRecordPath = path;
    m_nBlink = 0;
    m_pause.cursor = kCursorUsable;
    m_play.cursor = m_settings.cursor = kCursorUnusable;
    m_record.down = true;
    Changed();
    return 0;
}

int CAudioRecorderModel::StartStopPlayback(bool start, std::string file, std::string folder, unsigned offset,
                                           unsigned length, std::function<void()> notify)
{
    if (!start) {
        // The caller's notify is not called here: the engine reports the end after StopPlay as
        // well, and OnAudioPlayDone passes it on through EndPlayback.
        m_engine.StopPlay();
        m_play.down = false;
        m_pause = {false, kCursorUnusable};
        m_record.cursor = m_settings.cursor = kCursorUsable;
        if (DriverAudioMode())
            m_host.DrvAudioPause(false);
        Changed();
        return 0;
    }
    m_pause.down = false;
    if (IsPlaying())
        return kRecorderAlreadyPlaying;
    if (IsRecording())
        return kRecorderAlreadyRecording;
    // Stored after both busy checks, so a refused start leaves the running playback's callback in
    // place.
    m_notify = std::move(notify);
    if (!m_bSeeking) {
        m_strTime = kRecorderTimeZero;
        m_nSliderPos = 0;
    }
    // The file and folder fields stay the operator's: Record never writes
    // over a file that the keyer, the scan log or a schedule played.
    if (folder.empty())
        folder = m_host.DataFolder();
    const std::string path = JoinFolder(folder, file);
    // Opened first to check the file and learn its play length for the slider, then closed again,
    // because StartPlay refuses when a device is already open.
    int result = m_engine.OpenForPlay(path, offset, length);
    m_engine.CloseOutput();
    if (result == 0) {
        if (!m_bSeeking) {
            // A range shows its own limits: offset 1000 and length 5000 give a slider from 1000 to
            // 6000. If either is 0 the slider runs from 0 to the play length. The sum is made in
            // long long because two large unsigned values could wrap.
            m_nSliderMin = offset != 0 && length != 0 ? offset : 0;
            m_nSliderMax = offset != 0 && length != 0 ? static_cast<long long>(offset) + length
                                                      : static_cast<long long>(m_engine.GetPlayLength());
        }
        result = m_engine.StartPlay(this, path, offset, length);
    }
    if (result != 0) {
        // No playback: nothing will end, nobody is told.
        m_notify = nullptr;
        Changed();
        return result;
    }
    m_nBlink = 0;
    m_pause.cursor = kCursorUsable;
    m_record.cursor = m_settings.cursor = kCursorUnusable;
    m_play.down = true;
    // Driver audio stays paused while the file plays. Both the stop branch above and EndPlayback
    // lift the pause, so it ends whether playback is stopped or runs out.
    if (DriverAudioMode())
        m_host.DrvAudioPause(true);
    Changed();
    return 0;
}

void CAudioRecorderModel::Pause(bool pause)
{
    const int result = IsPlaying() ? m_engine.PausePlay(pause) : m_engine.PauseRecord(pause);
    // The button stays down for results other than 1, the failed device call. When it comes up the
    // bitmap is reset, since TimerTick may have left the blink image showing.
    m_pause.down = pause && result != kDeviceCallFailed;
    if (!m_pause.down)
        m_nPauseBitmap = kPauseBitmap;
    Changed();
}

void CAudioRecorderModel::OnAudioRecordClosed(int code)
{
    // A recording that stopped by itself (short write, device gone): the
    // window goes back to idle; the file keeps what was recorded.
    if (code == 0 || IsRecording())
        return;
    ShowIdle();
    Changed();
    if (m_engine.RecordWriteFailed())
        m_prompter.messageBox(m_language.FormatString1(IDS_RECORDER_WRITE_FAILED, m_strRecordPath), MB_ICONSTOP, 0);
}

void CAudioRecorderModel::EndPlayback()
{
    ShowIdle();
    m_strTime = kRecorderTimeZero;
    if (m_notify) {
        // Taken out and cleared before the call, so that a callback which starts another playback
        // can store a new notify without losing it here.
        auto notify = std::move(m_notify);
        m_notify = nullptr;
        notify();
    }
    if (DriverAudioMode())
        m_host.DrvAudioPause(false);
    Changed();
}

void CAudioRecorderModel::OnAudioPlayDone()
{
    if (!m_bSeeking)
        EndPlayback();
}

void CAudioRecorderModel::OnRecordButton()
{
    if (IsPlaying()) {
        m_record.down = false;
        Changed();
        return;
    }
    // The flag already shows the position after the press, so up means stop.
    if (!m_record.down) {
        StartStopRecording(false, kAutoFileName, {}, false, false);
        return;
    }
    // Every Record on an automatic name makes a new file; a name the
    // operator typed or chose is recorded over.
    if (FileIsAutomatic()) {
        m_strFile = NewAutoName(m_strFolder);
        m_strEdit = m_strFile;
    }
    if (StartStopRecording(true, m_strFile, m_strFolder, false, false) != 0)
        m_record.down = false;
    Changed();
}

void CAudioRecorderModel::OnPlayButton()
{
    if (IsRecording()) {
        m_play.down = false;
        Changed();
        return;
    }
    if (!m_play.down) {
        StartStopPlayback(false, kAutoFileName, {}, 0, 0, nullptr);
        return;
    }
    m_strFile = m_strEdit;
    // Without a definite name there is nothing to play, so the operator picks a file; cancelling
    // lets the button up and keeps the folder.
    if (IsAutoFileName(m_strFile) || m_strFile.empty()) {
        const std::string start = m_strFolder.empty() ? m_host.DataFolder() : m_strFolder;
        const auto chosen = m_prompter.chooseFile(false, {}, start, {}, kWaveFilter);
        if (!chosen) {
            m_play.down = false;
            Changed();
            return;
        }
        const std::filesystem::path path(*chosen);
        m_strFile = path.filename().string();
        m_strEdit = m_strFile;
        // A file picked by hand stops counting as generated, otherwise the next Record would
        // replace its name with a new one.
        m_autoNames.erase(m_strFile);
        m_strFolder = path.parent_path().string();
    }
    if (StartStopPlayback(true, m_strFile, m_strFolder, 0, 0, nullptr) != 0)
        m_play.down = false;
    Changed();
}

void CAudioRecorderModel::OnPauseButton()
{
    if (m_engine.GetState() == kAudioIdle) {
        m_pause.down = false;
        Changed();
        return;
    }
    Pause(m_pause.down);
}

void CAudioRecorderModel::OnFileKillFocus(const std::string& text)
{
    // Compared before m_strEdit is overwritten. Leaving the field untouched keeps a generated name
    // automatic, while an edited text makes it the operator's own.
    const bool typed = text != m_strEdit;
    m_strFile = NormaliseFileField(text);
    if (typed)
        m_autoNames.erase(m_strFile);
    m_strEdit = m_strFile;
    Changed();
}

void CAudioRecorderModel::OnClose()
{
    if (IsPlaying())
        StartStopPlayback(false, kAutoFileName, {}, 0, 0, nullptr);
    if (IsRecording())
        StartStopRecording(false, kAutoFileName, {}, false, false);
}

void CAudioRecorderModel::OnSquelchClosed()
{
    if (m_bSquelchEnabled && m_bSquelchBox && m_record.down && !m_pause.down)
        Pause(true);
}

void CAudioRecorderModel::OnSquelchOpen()
{
    // m_pause.down does not tell who paused, so an opening squelch also resumes a recording paused
    // with the button.
    if (m_bSquelchEnabled && m_bSquelchBox && m_record.down && m_pause.down)
        Pause(false);
}

void CAudioRecorderModel::OnSliderPressed()
{
    // While paused, TimerTick takes its blink branch and does not move the slider, so the thumb
    // stays where the operator drags it.
    if (IsPlaying())
        Pause(true);
}

void CAudioRecorderModel::OnSliderReleased(long long position)
{
    // Negative values must be stopped before the cast to unsigned below, where -1 would become a
    // huge position.
    if (!IsPlaying() || position < 0)
        return;
    // While this is set, OnAudioPlayDone is ignored, so the restart inside Seek neither resets the
    // window nor uses up the caller's notify.
    m_bSeeking = true;
    m_pause.down = false;
    m_nPauseBitmap = kPauseBitmap;
    m_play.down = true;
    const int result = m_engine.Seek(static_cast<unsigned>(position));
    m_bSeeking = false;
    // A restart that failed leaves no playback: it ends as a stop does.
    if (result != 0 && !IsPlaying())
        EndPlayback();
    Changed();
}

void CAudioRecorderModel::TimerTick()
{
    if (m_pause.down) {
        // Even counts show the normal bitmap and odd ones the blink bitmap: 0 normal, 1 blink, 2
        // normal.
        m_nPauseBitmap = m_nBlink++ % 2 == 0 ? kPauseBitmap : kPauseBitmapBlink;
    } else if ((IsRecording() && m_record.down) || (IsPlaying() && m_play.down)) {
        m_nSliderPos = m_engine.GetPosition();
        m_strTime = m_engine.GetTimeText();
    } else {
        // Nothing is running, so the tick skips Changed.
        return;
    }
    Changed();
}

void CAudioRecorderModel::WriteDriverAudio(const void* bytes, unsigned count)
{
    // Blocks that arrive while paused or not recording are dropped.
    if (!m_record.down || m_pause.down || !IsRecording())
        return;
    if (m_engine.WriteBytes(bytes, count) != 0) {
        // The window is reset here because the close notice after StopRecord carries code 0, which
        // OnAudioRecordClosed ignores.
        m_engine.StopRecord();
        ShowIdle();
        Changed();
    }
}

} // namespace talvoro
