#pragma once
// The audio recorder window.
// Skeleton: the window and the calls the main window makes into it.

#include "core/ui/MyFontDialog.h"

#include <string>

namespace talvoro {

class CAudioRecorder : public CMyFontDialog {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 252;

    CAudioRecorder();

    // The main window, set before the window is created.
    QWidget* m_pMainDlg = nullptr;
    // Set once the window's initialisation is done.
    bool m_bInitialized = false;

    int StartStopRecording(int start, const std::string& file, const std::string& folder, int append,
                           int appendIfExists)
    {
        (void)start; (void)file; (void)folder; (void)append; (void)appendIfExists;
        return 0;
    }
    int StartStopPlayback(int start, const std::string& file, const std::string& folder, int offset, int length,
                          QWidget* notify)
    {
        (void)start; (void)file; (void)folder; (void)offset; (void)length; (void)notify;
        return 0;
    }
    bool IsRecordDown() const { return false; }
    bool IsPlayDown() const { return false; }
    void SaveSettings() {}
    void LoadSettings() {}
    void TimerTick() {}
};

extern CAudioRecorder* pAudioRecorder;

} // namespace talvoro
