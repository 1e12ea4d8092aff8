#pragma once
// The memories page: the memory groups (choose, new, delete, rename, clone)
// and the switches of the two memory windows. Each group is one memory file
// in the program folder; the PC memory window shows the selected group.

#include "controls/ui/TabPageSSL.h"
#include "core/ui/ToolTipLoc.h"

#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QPushButton;

namespace talvoro {

class CIni;
class CLanguageTable;
struct GroupResult;
class MemoryGroups;
class PanelCommands;
class Prompter;

class CMem : public CTabPageSSL {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 146;
    enum Control : int {
        IDC_PC_MEMORIES = 1168,
        IDC_RADIO_MEMORIES = 1169,
        IDC_GROUP = 1205,
        IDC_NEW_GROUP = 1113,
        IDC_DELETE_GROUP = 1114,
        IDC_RENAME_GROUP = 1115,
        IDC_CLONE_GROUP = 1116,
    };

    CMem();
    ~CMem() override;

    // The main window, set before the window is created.
    QWidget* m_pMainDlg = nullptr;
    // The program folder; the main window's data folder when empty.
    std::string m_strDataFolder;
    // The settings, texts and message boxes; the application's when not set.
    CIni* m_pIni = nullptr;
    const CLanguageTable* m_pTable = nullptr;
    Prompter* m_pPrompter = nullptr;
    // Asks a group name with the prompt: true with the name typed (CDlgNomeGruppo by default).
    std::function<bool(const std::string& prompt, std::string& name)> m_askName;

    // Rebuilds the group list ("_base" first); with true selects the saved group.
    void FillGroupList(int selectSaved);
    // The file name (without folder) of the selected group, as it exists on disk.
    std::string GetGroupFileName() const;
    std::string GetSelectedGroup() const;

    void OnGroupChange();
    void OnNewGroup();
    void OnDeleteGroup();
    void OnRenameGroup();
    void OnCloneGroup();
    void OnPcMemoriesButton();
    void OnRadioMemoriesButton();

    QPushButton* m_btnPcMem;
    QPushButton* m_btnRadioMem;
    QComboBox* m_comboGroup;

protected:
    bool OnInitDialog() override;
    // The page translates itself and sets its tooltips when first shown.
    void showEvent(QShowEvent* event) override;

private:
    std::string Folder() const;
    MemoryGroups Groups() const;
    std::vector<std::string> Entries() const;
    // Selects the entry with the name (ignoring case); false when none.
    bool SelectGroup(const std::string& name);
    // The selected entry, empty when the user typed into the box.
    std::string SelectedEntry() const;
    bool AskName(const std::string& prompt, std::string& name);
    // A transfer of the PC memory window runs: the groups stay as they are.
    bool TransferBusy() const;
    // The message of a group operation that failed; the name where it gives no text.
    void Refuse(const GroupResult& result, const std::string& name);
    // The selected group when it may be deleted or renamed; empty while a
    // transfer runs, when none is selected, or (after a message) when it is "_base".
    std::string ChangeableGroup();
    // Asks a name no group has: false when cancelled or, after a message and
    // with the group selected again, when one has it.
    bool AskFreeName(const std::string& prompt, const std::string& group, std::string& name);
    void Message(unsigned id, const std::string& text, unsigned flags);
    const CLanguageTable& Table() const;
    void Resolve();

    CToolTipLoc m_toolTip;
    bool m_bInitialised = false;
};

// The group name dialog: a prompt and the name typed.
class CDlgNomeGruppo : public CMyFontDialog {
    Q_OBJECT
public:
    static constexpr unsigned IDD = 271;

    explicit CDlgNomeGruppo(QWidget* parent = nullptr);

    std::string m_strName;    // edit 1206; out after IDOK
    std::string m_strPrompt;  // read-only edit 1207, set by the caller

protected:
    bool OnInitDialog() override;
    void OnOK() override;
};

extern CMem* pMem;

} // namespace talvoro
