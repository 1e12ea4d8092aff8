#pragma once
// The radio memory window: the radio's 99 memory channels in a grid, the
// editor of one channel, memory mode and the channel operations, the CSV
// export and import and the synchronisation with the radio. Its logic is
// RadioMemories; this window shows it and asks the operator's questions.

#include "core/ui/MyFontDialog.h"
#include "memories/RadioMemories.h"
#include "panel/ListPrinter.h"

#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;

namespace talvoro {

class CButtonST;
class CIni;
class CLanguageTable;
class CMemoryRadioLink;
class CMyGridCtrl;
class CNumEdit;
class Prompter;
struct GridNotification;

class CDlgMemRadio : public CMyFontDialog, public ListPrinter {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 4002;

    CDlgMemRadio();
    ~CDlgMemRadio() override;

    // The main window, set before the window is created.
    QWidget* m_pMainDlg = nullptr;
    // The radio memories file (data folder + "MemRTX.Dat").
    std::string m_strFile;
    // Set by "Store R." just before the window is shown.
    std::uint8_t m_bPendingStore = 0;
    // Settings, texts and message boxes (the application's when null).
    CIni* m_pIni = nullptr;
    const CLanguageTable* m_pTable = nullptr;
    Prompter* m_pPrompter = nullptr;
    // The CSV options (path, field and decimal separator) for an export or an
    // import; false when cancelled. Unset: the CSV options dialog.
    std::function<bool(bool import, std::string& path, char& fieldSep, char& decimalSep)> m_csvOptions;
    // The synchronisation dialog, run modally; false when it ended with Cancel.
    // Unset: CSincronizzaMem.
    std::function<bool(bool afterImport)> m_runSynchronization;

    void SaveMemories();
    void LoadMemories();
    void SaveWindowPosition();
    // Once a second from the main window's timer.
    void BlinkMemoryMode();
    void PrintList() override;
    bool PrintListTo(QPrinter& printer);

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

    RadioMemories& Logic();
    CMyGridCtrl* Grid() const { return m_grid; }
    QWidget* Control(int id) const;
    // The window shows the logic's list, editor and buttons.
    void Refresh();

protected:
    bool OnInitDialog() override;
    void OnCancel() override {}
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CButtonST* MakeToggle(int id, const char* text, bool imageRight);
    int OnGridNotify(const GridNotification& n);
    void Collect();
    void FillGrid();
    void ShowRow();
    void OnActivate();
    CIni* Ini() const;
    std::string Text(unsigned id) const;
    int Ask(const std::string& text, unsigned flags) const;
    CMemoryRadioLink& Radio();
    bool CsvOptions(bool import, std::string& path, char& fieldSep, char& decimalSep);

    std::unique_ptr<CMemoryRadioLink> m_radio;
    std::unique_ptr<RadioMemories> m_logic;
    CMyGridCtrl* m_grid;
    QLineEdit* m_editDescription;
    CNumEdit* m_editVfoA;
    CNumEdit* m_editVfoB;
    CNumEdit* m_editTone;
    QComboBox* m_cbModeA;
    QComboBox* m_cbModeB;
    QComboBox* m_cbChannel;
    CButtonST* m_btnFilterA;
    CButtonST* m_btnFilterB;
    CButtonST* m_btnSplit;
    CButtonST* m_btnDupPlus;
    CButtonST* m_btnDupMinus;
    CButtonST* m_btnTone;
    CButtonST* m_btnTsql;
    CButtonST* m_btnMemoryMode;
    QLabel* m_labelTone;
    std::string m_strEditOldText;
    int m_nLastModel = -1;
    int m_bLastExtensions = -1;
    bool m_bRefreshing = false;
};

extern CDlgMemRadio* pDlgMemRadio;

} // namespace talvoro
