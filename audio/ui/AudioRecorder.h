#pragma once
// The audio recorder window: Record, Play, Pause and Settings, the file
// field, the time display, the position slider and the squelch box over the
// recorder's logic (CAudioRecorderModel), which owns the program's one wave
// engine. Closing the window only hides it and stops what runs.

#include "audio/AudioRecorderModel.h"
#include "core/ui/MyFontDialog.h"
#include "core/ui/ToolTipLoc.h"

#include <QEvent>

#include <memory>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace talvoro {

class AudioSystem;
class CButtonST;
class CMySlider;
class CPanelState;
class PanelCommands;

// WM_AUDIO_PLAY_DONE: posted to the window that asked for a playback when it ends.
inline const QEvent::Type kAudioPlayDoneEvent = static_cast<QEvent::Type>(QEvent::User + 11);

// The sound devices of the program (null: none, the recorder stays off).
AudioSystem* TheAudioSystem();
void SetAudioSystem(AudioSystem* system);

class CAudioRecorder : public CMyFontDialog, private RecorderHost {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 252;

    CAudioRecorder();
    ~CAudioRecorder() override;

    // The main window, set before the window is created.
    QWidget* m_pMainDlg = nullptr;
    // Set once the window's initialisation is done.
    bool m_bInitialized = false;

    // The main window hands itself over; the window initialises.
    void SetMainWindow(QWidget* mainDlg);

    int StartStopRecording(int start, const std::string& file, const std::string& folder, int append,
                           int appendIfExists);
    // notify receives kAudioPlayDoneEvent once when the playback ends (null: nobody).
    int StartStopPlayback(int start, const std::string& file, const std::string& folder, unsigned offset,
                          unsigned length, QWidget* notify);
    void Pause(bool pause);
    bool IsRecordDown() const { return m_model && m_model->m_record.down; }
    bool IsPlayDown() const { return m_model && m_model->m_play.down; }
    void SaveSettings();
    void LoadSettings();
    void TimerTick();
    void OnSquelchClosed();
    void OnSquelchOpen();
    void WriteDriverAudio(const void* bytes, unsigned count);

    // The recorder's logic and its engine (created on first use).
    CAudioRecorderModel& Model();
    // Shows the model's state (after another subsystem changed it).
    void Refresh();
    CAudioEngine& Engine() { return Model().m_engine; }

    void OnRecordButton();
    void OnPlayButton();
    void OnPauseButton();
    void OnSettingsButton();
    QWidget* Control(int id) const;

protected:
    bool OnInitDialog() override;
    void OnCancel() override {}
    void closeEvent(QCloseEvent* event) override;
    void setVisible(bool visible) override;

private:
    PanelCommands* Commands() const;
    const CPanelState* State() const;

    // RecorderHost.
    bool DriverLink() const override;
    bool DriverAudio() const override;
    bool DriverRecorder() const override;
    bool Extensions() const override;
    std::string DataFolder() const override;
    bool DrvSupportRecording() override;
    bool DrvRecording(bool start, std::string& file, std::string& folder, bool append,
                      bool appendOnlyIfPresent) override;
    bool DrvSupportMainRecording() override;
    void DrvAudioPause(bool pause) override;
    void Changed() override;

    std::unique_ptr<CAudioRecorderModel> m_model;
    CToolTipLoc m_toolTip;
    CButtonST* m_btnRecord = nullptr;
    CButtonST* m_btnPlay = nullptr;
    CButtonST* m_btnPause = nullptr;
    CButtonST* m_btnSettings = nullptr;
    QLineEdit* m_editFile = nullptr;
    QLabel* m_staticTime = nullptr;
    QCheckBox* m_checkSquelch = nullptr;
    CMySlider* m_slider = nullptr;
    int m_nShownPauseBitmap = 0;
    bool m_bRefreshing = false;
};

extern CAudioRecorder* pAudioRecorder;

} // namespace talvoro
