#pragma once
// The radio memory window: the radio's 99 memory channels in a grid, the
// editor of one channel, memory mode and the channel operations, the CSV
// export and import and the synchronisation with the radio. Its logic is
// RadioMemories; this window shows it and asks the operator's questions.

#include "memories/RadioMemories.h"
#include "memories/ui/MemoryWindow.h"

#include <QIcon>
#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QComboBox;
class QLabel;

namespace talvoro {

class CMemoryRadioLink;
struct GridNotification;

class CDlgMemRadio : public CMemoryWindow {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 4002;

    CDlgMemRadio();
    ~CDlgMemRadio() override;

    // The radio memories file (data folder + "MemRTX.Dat").
    std::string m_strFile;
    // Set by "Store R." just before the window is shown.
    std::uint8_t m_bPendingStore = 0;
    // The CSV options (path, field and decimal separator) for an export or an
    // import; false when cancelled. The path comes in as the one offered.
    // Unset: the CSV options dialog.
    std::function<bool(bool import, std::string& path, char& fieldSep, char& decimalSep)> m_csvOptions;
    // The synchronisation dialog, run modally; false when it ended with Cancel.
    // Unset: CSincronizzaMem.
    std::function<bool(bool afterImport)> m_runSynchronization;

    // Writes the list to the file with its position keys; false (and said) when it could not.
    bool SaveMemories();
    void LoadMemories();
    // Once a second from the main window's timer.
    void BlinkMemoryMode();

    // Channel operations.
    Q_INVOKABLE void StoreRadioState();
    // Remote code 97: memory mode lit and announced; 99: the channel chosen.
    void OnMemoryMode();
    void TurnMemoryModeOn();
    // For the remote commands: the Memory Mode button's state, the channel
    // chosen in the list (0 none), and a channel 1..99 chosen in the list and,
    // in memory mode, in the radio.
    bool IsMemoryModeDown() const;
    int SelectedChannel() const;
    void SelectChannelFromList(int channel);
    bool SelectChannel(int channel, bool copy);
    void WriteMemory();
    void DeleteMemory();
    void OnToVfo();
    void OnSynchronize();
    void ExportCsv();
    void ImportCsv();

    RadioMemories& Logic() { return Started(m_logic); }
    // The window shows the logic's list, editor and buttons.
    void Refresh();

protected:
    bool OnInitDialog() override;
    void OnCancel() override {}
    void OnActivate() override;
    void OnDeleteKey() override { DeleteMemory(); }
    void SetUpPrint() override;

private:
    int OnGridNotify(const GridNotification& n);
    // An edited cell's text into the list; when it differs (case ignored) from
    // the text before the edit, its row goes into the editor and true.
    bool TakeCellText(int row, int col, const std::string& text);
    void Collect();
    void FillGrid();
    void ShowRow();
    CMemoryRadioLink& Radio();
    // The Memory Mode button's icon of a state (lit, blinking or unlit). Each
    // is drawn once: a new icon per blink would leave a new pixmap in the
    // program's pixmap cache every tick.
    const QIcon& MemoryModeIcon(int id) const;
    bool CsvOptions(bool import, std::string& path, char& fieldSep, char& decimalSep);

    std::unique_ptr<CMemoryRadioLink> m_radio;
    std::unique_ptr<RadioMemories> m_logic;
    QComboBox* m_cbChannel;
    CButtonST* m_btnMemoryMode;
    QIcon m_memoryModeIcons[3];   // lit, blinking, unlit
    QLabel* m_labelTone;
    std::string m_strEditOldText;
    int m_nLastModel = -1;
    int m_bLastExtensions = -1;
};

extern CDlgMemRadio* pDlgMemRadio;

} // namespace talvoro
