#pragma once
// The PC memory window: the grid of the selected group's memories and the
// editor strip below it. The decisions are CPcMemories'; the window copies
// the editor controls into it before each operation and shows its state after.

#include "core/ui/MyFontDialog.h"
#include "core/ui/ToolTipLoc.h"
#include "panel/ListPrinter.h"

#include <functional>
#include <memory>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;

namespace talvoro {

class CButtonST;
class CIni;
class CImportExport;
class CLanguageTable;
class CMyGridCtrl;
class CNumEdit;
class CPcMemories;
class PanelCommands;
class Prompter;
struct GridNotification;

class CDlgMem : public CMyFontDialog, public ListPrinter {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 230;

    CDlgMem();
    ~CDlgMem() override;

    // The main window, set before the window is created.
    QWidget* m_pMainDlg = nullptr;
    // The memory file of the current group (program folder and file name).
    std::string m_strFilePath;
    // The settings, texts and message boxes; the application's when not set.
    CIni* m_pIni = nullptr;
    const CLanguageTable* m_pTable = nullptr;
    Prompter* m_pPrompter = nullptr;
    // The pick list for a cell: true with the value chosen (CListe by default).
    std::function<bool(int list, std::string& value)> m_pickList;
    // "Read mem." and "Write mem.": the transfers with the radio's channels.
    std::function<void()> m_onReadFromRadio;
    std::function<void()> m_onWriteToRadio;
    // Runs the CSV options dialog (DoModal by default).
    std::function<int(CImportExport&)> m_csvOptions;

    void LoadMemories();
    void SaveMemories();
    void SaveWindowPosition();
    // Prints the grid through the print dialog; PrintListTo on a printer set up by the caller.
    void PrintList() override;
    bool PrintListTo(QPrinter& printer);
    // The main window's Store: the radio's state into the editor.
    void StoreRadioState();
    void RowToEditor();
    void EditorToRow(bool overwrite);
    bool ApplyToRadio();

    // The window's logic (created with the window's first use).
    CPcMemories& Logic();
    // A transfer with the radio's channels runs: the buttons that touch the
    // radio or replace the list do nothing meanwhile.
    bool TransferBusy() const;
    CMyGridCtrl* Grid() const { return m_grid; }
    QWidget* Control(int id) const;

protected:
    bool OnInitDialog() override;
    void OnOK() override {}        // Enter has no handler of its own
    void OnCancel() override {}    // Esc does nothing
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PanelCommands* Commands() const;
    int OnGridNotify(const GridNotification& n);
    void OnActivate();
    void FillModeLists();
    // Runs a logic operation between Collect and Refresh.
    void Run(const std::function<void(CPcMemories&)>& operation);
    void OnActiveTransfer();
    void OnExport();
    void OnImport();
    bool RunCsvOptions(bool import, CImportExport& dlg);
    void Collect();
    void Refresh();
    CButtonST* MakeToggle(int id, const char* text, bool imageRight);

    std::unique_ptr<CPcMemories> m_logic;
    CToolTipLoc m_toolTip;
    std::string m_strCaption;
    CMyGridCtrl* m_grid = nullptr;
    QLineEdit* m_editDescription = nullptr;
    CNumEdit* m_editVfoA = nullptr;
    CNumEdit* m_editVfoB = nullptr;
    CNumEdit* m_editOffset = nullptr;
    CNumEdit* m_editTone = nullptr;
    CNumEdit* m_editFormat = nullptr;   // hidden: formats imported numbers
    QComboBox* m_cbModeA = nullptr;
    QComboBox* m_cbModeB = nullptr;
    QComboBox* m_cbActiveVfo = nullptr;
    CButtonST* m_btnFilterA = nullptr;
    CButtonST* m_btnFilterB = nullptr;
    CButtonST* m_btnSplit = nullptr;
    CButtonST* m_btnDupPlus = nullptr;
    CButtonST* m_btnDupMinus = nullptr;
    CButtonST* m_btnAtt = nullptr;
    CButtonST* m_btnPre = nullptr;
    CButtonST* m_btnAgc = nullptr;
    CButtonST* m_btnNb = nullptr;
    CButtonST* m_btnTone = nullptr;
    CButtonST* m_btnTsql = nullptr;
    CButtonST* m_btnVox = nullptr;
    CButtonST* m_btnBkin = nullptr;
    CButtonST* m_btnComp = nullptr;
    QWidget* m_toneGroup = nullptr;     // tone value, duplex offset and the DUP buttons
    bool m_bRefreshing = false;
};

extern CDlgMem* pDlgMem;

} // namespace talvoro
