#pragma once
// The memory transfers' door to the main window: its radio state and
// commands (PanelCommands), its message-running waits (PanelHost), the
// transmitter (MainWindow), and a progress window of the transfer's own.

#include "memories/MemoryRadio.h"
#include "memories/VfoSnapshot.h"

#include <QPointer>

#include <memory>

class QWidget;

namespace talvoro {

class CLanguageTable;
class CProgressDlg;
class MainWindow;
class PanelCommands;
class PanelHost;
class Prompter;

class CMemoryRadioLink : public MemoryRadio {
public:
    // main: the main window; table and prompter: the language table and the
    // message boxes (the application's when null).
    explicit CMemoryRadioLink(QWidget* main, const CLanguageTable* table = nullptr, Prompter* prompter = nullptr);
    ~CMemoryRadioLink() override;

    // False when the main window is not there (nothing can be sent then).
    bool IsUsable() const { return m_pCommands && m_pHost; }

    CPanelState& State() override;
    bool SendCommand(std::uint8_t command, std::uint8_t sub, const std::uint8_t* data, bool wait) override;
    std::uint64_t LastSerial() const override;
    FrameOutcome Outcome(std::uint64_t serial) const override;
    void SelectVfoA() override;
    void SelectVfoB() override;
    int EnsureVfoKnown() override;
    void ReadRadioState(bool wait) override;
    void ClearFunctionStateFlags() override;
    void SetDuplexOffset(int kHz) override;
    void EnablePolling(bool on) override;
    bool WaitEngineIdle() override;
    void SetPtt(bool on) override;
    int KeyFor(int ms, std::function<void()> atEnd) override;
    void EndKeyedStretch(int stretch) override;
    bool WaitWithMessages(int ms) override;
    bool CloseRequested() override;
    int BroadcastState(int code, int value) override;
    void OpenProgress(const std::string& caption, const std::string& text, int lower, int upper,
                      bool abortButton) override;
    void SetProgressPos(int pos) override;
    bool IsProgressAborted() override;
    void CloseProgress() override;
    bool AskYesNo(unsigned stringId) override;
    std::string Text(unsigned stringId) override;

    // The one set of saved VFOs of the main window.
    static CVfoSnapshots& Snapshots();

private:
    QPointer<QWidget> m_pMain;
    PanelCommands* m_pCommands = nullptr;
    PanelHost* m_pHost = nullptr;
    MainWindow* m_pMainWindow = nullptr;
    const CLanguageTable* m_pTable;
    Prompter* m_pPrompter;
    std::unique_ptr<CProgressDlg> m_pProgress;
    bool m_bCloseRequested = false;
};

} // namespace talvoro
