#pragma once
// The PC memory window: the grid of the selected group's memories and the
// editor strip below it. The decisions are CPcMemories'; the window copies
// the editor controls into it before each operation and shows its state after.

#include "core/ui/ToolTipLoc.h"
#include "memories/ui/MemoryWindow.h"

#include <functional>
#include <memory>
#include <string>

class QComboBox;

namespace talvoro {

class CImportExport;
class CResponsiveWork;
class CPcMemories;
class PanelCommands;
class SentFrames;
struct GridNotification;

class CDlgMem : public CMemoryWindow {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 230;

    CDlgMem();
    ~CDlgMem() override;

    // The memory file of the current group (program folder and file name).
    std::string m_strFilePath;
    // The pick list for a cell: true with the value chosen (CListe by default).
    std::function<bool(int list, std::string& value)> m_pickList;
    // "Read mem." and "Write mem.": the transfers with the radio's channels.
    std::function<void()> m_onReadFromRadio;
    std::function<void()> m_onWriteToRadio;
    // Runs the CSV options dialog (DoModal by default).
    std::function<int(CImportExport&)> m_csvOptions;

    void LoadMemories();
    void SaveMemories();
    // The main window's Store: the radio's state into the editor.
    void StoreRadioState();
    void RowToEditor();
    // The editor's memory into the radio (setup: each frame noted for a
    // transfer's memory write); false when its checks refused it.
    bool ApplyToRadio(SentFrames* setup = nullptr);

    // The window's logic (created with the window's first use).
    CPcMemories& Logic() { return Started(m_logic); }
    // A transfer with the radio's channels runs: the buttons that touch the
    // radio or replace the list do nothing meanwhile.
    bool TransferBusy() const;

protected:
    bool OnInitDialog() override;
    void OnOK() override {}        // Enter has no handler of its own
    void OnCancel() override {}    // Esc does nothing
    void OnActivate() override;
    void OnDeleteKey() override;
    void SetUpPrint() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PanelCommands* Commands() const;
    int OnGridNotify(const GridNotification& n);
    // Runs a logic operation between Collect and Refresh.
    void Run(const std::function<void(CPcMemories&)>& operation);
    // Runs a long operation of the logic (load, save, import, export) with
    // the program's timers and the radio running meanwhile.
    void RunLong(const std::function<void(CResponsiveWork&)>& operation);
    // An operation that writes the group's file when it changed the grid
    // ("Save", "Delete"), run as a long one.
    void RunAndSave(const std::function<void(CPcMemories&)>& operation);
    void OnActiveTransfer();
    void OnExport();
    void OnImport();
    bool RunCsvOptions(bool import, CImportExport& dlg);
    void Collect();
    void Refresh();

    std::unique_ptr<CPcMemories> m_logic;
    std::string m_strCaption;
    CNumEdit* m_editOffset = nullptr;
    CNumEdit* m_editFormat = nullptr;   // hidden: formats imported numbers
    QComboBox* m_cbActiveVfo = nullptr;
    CButtonST* m_btnAtt = nullptr;
    CButtonST* m_btnPre = nullptr;
    CButtonST* m_btnAgc = nullptr;
    CButtonST* m_btnNb = nullptr;
    CButtonST* m_btnVox = nullptr;
    CButtonST* m_btnBkin = nullptr;
    CButtonST* m_btnComp = nullptr;
    QWidget* m_toneGroup = nullptr;     // tone value, duplex offset and the DUP buttons
};

extern CDlgMem* pDlgMem;

} // namespace talvoro
