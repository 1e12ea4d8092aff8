#pragma once
// The voice keyer page "Auto CQ": Record, Transmit and Loop for each of four
// phrases and the loop pauses, over the keyer's logic (CVoiceKeyer). Sound
// goes through the recorder window; the transmitter is keyed through the PTT
// window's switch.

#include "audio/VoiceKeyer.h"
#include "controls/ui/TabPageSSL.h"
#include "core/ui/ToolTipLoc.h"

#include <memory>

class QPushButton;

namespace talvoro {

class CNumEdit;
class PanelCommands;

class CAutoCQ : public CTabPageSSL, private KeyerRecorder, private KeyerHost {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 253;

    CAutoCQ();
    ~CAutoCQ() override;

    // The main window, set before the window is created.
    QWidget* m_pMainDlg = nullptr;
    // The main window hands itself over; the page initialises.
    void SetMainWindow(QWidget* mainDlg);

    void EnablePhraseButtons(int enable);
    void SaveAutoCQPauses();
    // The remote command's transmission (quiet) and the buttons'.
    void TransmitPhrase(int phrase, int buttonId, bool quiet);
    // The program closes: a running phrase ends, the transmitter is released.
    void Close();

    CVoiceKeyer* Keyer() const { return m_keyer.get(); }
    QWidget* Control(int id) const;

protected:
    bool OnInitDialog() override;
    bool event(QEvent* e) override;

private:
    PanelCommands* Commands() const;
    void Collect();
    void Refresh();

    // KeyerRecorder.
    int StartStopRecording(bool start, const std::string& file, const std::string& folder, bool append,
                           bool appendOnlyIfPresent) override;
    int StartStopPlayback(bool start, const std::string& file, const std::string& folder, bool notify) override;
    void MarkBusy(bool busy) override;
    // KeyerHost.
    int PttPort() const override;
    void SetPtt(bool on) override;
    std::string DataFolder() const override;
    bool WaitWithMessages(unsigned ms) override;
    long long NowMs() const override;
    void ControlsChanged() override { Refresh(); }

    std::unique_ptr<CVoiceKeyer> m_keyer;
    CToolTipLoc m_toolTip;
    bool m_bRefreshing = false;
};

extern CAutoCQ* pAutoCQ;

} // namespace talvoro
