#pragma once
// What the PC and the radio memory windows share: the grid, the editor
// controls both have, the services, printing, the saved position and the
// window events. Each window keeps its own logic class and controls.

#include "core/ui/MyFontDialog.h"
#include "core/ui/ToolTipLoc.h"
#include "panel/ListPrinter.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;

namespace talvoro {

class CButtonST;
class CIni;
class CLanguageTable;
class CMem;
class CMyGridCtrl;
class CNumEdit;
class Prompter;

// A two-state button of the memory windows and the memories page.
inline constexpr int kToggleImageAbove = 1;
inline constexpr int kToggleImageRight = 2;
CButtonST* MakeMemoryToggle(int id, const char* text, int align);

class CMemoryWindow : public CMyFontDialog, public ListPrinter {
    Q_OBJECT
public:
    // The main window, set before the window is created.
    QWidget* m_pMainDlg = nullptr;
    // The settings, texts and message boxes; the application's when not set.
    CIni* m_pIni = nullptr;
    const CLanguageTable* m_pTable = nullptr;
    Prompter* m_pPrompter = nullptr;

    void SaveWindowPosition();
    // Prints the grid through the print dialog; PrintListTo on a printer set up by the caller.
    void PrintList() override;
    bool PrintListTo(QPrinter& printer);
    CMyGridCtrl* Grid() const { return m_grid; }
    QWidget* Control(int id) const;

protected:
    // The grid's control id, the profile section of the window's position and
    // the memories page's switch of the window, cleared when it hides.
    CMemoryWindow(unsigned idd, int gridId, const char* positionSection, QPushButton* CMem::*pageSwitch);

    // The start of both windows, made once before their logic: the window
    // translated and the tooltips of the table (control id, string id).
    void TranslateWithTips(std::span<const std::pair<int, unsigned>> tips);
    // The window's logic, which its start makes on first use, shown or not.
    template <class Logic>
    Logic& Started(const std::unique_ptr<Logic>& logic)
    {
        if (!logic)
            OnInitDialog();
        return *logic;
    }

    // Shown or made active: the window follows the radio's model and state.
    virtual void OnActivate() = 0;
    // The Delete key on the grid.
    virtual void OnDeleteKey() = 0;
    // The grid's print header and footer.
    virtual void SetUpPrint() = 0;

    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    static CButtonST* MakeToggle(int id, const char* text, bool imageRight);
    static CNumEdit* MakeNumberEdit(int id, int decimals);
    static QComboBox* MakeCombo(int id);
    // The yellow note on what the radio's commands cannot read or write.
    static QLabel* MakeWarning(int id);
    // The VFO-A and VFO-B rows of the editor strip (1 and 2: label,
    // frequency, mode, filter) and Split beside VFO-A.
    void AddVfoRows(QGridLayout* strip);

    // The services, the application's where the window has none.
    CIni* Ini() const;
    const CLanguageTable* Table() const;
    Prompter* Prompts() const;
    std::string Text(unsigned id) const;
    int Ask(const std::string& text, unsigned flags) const;
    // The main window's title as bytes, empty without one.
    std::string MainTitle() const;
    // The folder of the data files and of files named without a folder: the
    // main window's, else the program folder.
    std::string DataFolder() const;

    // The two mode lists hold the modes, no item chosen.
    void FillModeLists(const std::vector<std::string>& modes);
    // The editor controls both windows have, to and from the editor's fields
    // (MemoryEditor and RadioMemoryEditor).
    // The description takes only what the data files hold.
    void LimitDescriptionToDataText();
    template <class Editor>
    void CollectShared(Editor& e) const;
    template <class Editor>
    void ShowShared(const Editor& e);
    // The editor's numbers. A value with more digits than its edit holds
    // shows as an empty edit, never as the value shown before; the editor
    // keeps its value until the edit is typed in.
    void ShowNumber(CNumEdit* edit, double value);
    void TakeNumber(const CNumEdit* edit, std::int64_t& value) const;
    // The tone value edit in tenths of a hertz (0 when not above zero).
    void TakeToneTenths(std::uint32_t& tenths) const;
    void ShowToneTenths(std::uint32_t tenths);

    // Reads a CSV file to import; false when it cannot be read, with a message
    // unless the file does not exist.
    bool ReadCsv(const std::string& path, std::string& bytes) const;

    CMyGridCtrl* m_grid = nullptr;
    QLineEdit* m_editDescription = nullptr;
    CNumEdit* m_editVfoA = nullptr;
    CNumEdit* m_editVfoB = nullptr;
    CNumEdit* m_editTone = nullptr;
    QComboBox* m_cbModeA = nullptr;
    QComboBox* m_cbModeB = nullptr;
    CButtonST* m_btnFilterA = nullptr;
    CButtonST* m_btnFilterB = nullptr;
    CButtonST* m_btnSplit = nullptr;
    CButtonST* m_btnDupPlus = nullptr;
    CButtonST* m_btnDupMinus = nullptr;
    CButtonST* m_btnTone = nullptr;
    CButtonST* m_btnTsql = nullptr;
    CToolTipLoc m_toolTip;
    bool m_bRefreshing = false;

private:
    // Whether the edit's text is no longer the one ShowNumber left.
    bool Typed(const CNumEdit* edit) const;

    std::map<const CNumEdit*, QString> m_shownNumbers;
    const char* m_positionSection;
    QPushButton* CMem::*m_pageSwitch;
};

} // namespace talvoro
