/*
 * Keeps the list of memory groups, each stored in its own file, and switches the PC memory window
 * between them. A combo item holds the name twice: decoded as its text and as raw bytes in its
 * data, the form used for files. Changing the selection from code does not load anything, so the
 * handlers call OnGroupChange or load the window themselves. Handlers that touch files save the
 * open window first, and group changes are refused while it is busy with a transfer. The two
 * toggles pass their state to the main panel, which shows or hides the windows.
 */
#include "memories/ui/Mem.h"

#include "controls/ui/ButtonST.h"
#include "controls/ui/ControlId.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/TranslateDialog.h"
#include "memories/MemoryGroups.h"
#include "memories/MemoryMessage.h"
#include "memories/MemoryRecord.h"
#include "memories/MemoryTransfer.h"
#include "memories/ui/DlgMem.h"
#include "memories/ui/MemoryWindow.h"
#include "panel/PanelCommands.h"
#include "panel/PanelState.h"
#include "platform/Prompter.h"
#include "platform/Text.h"
#include "platform/qt/TextCodec.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace talvoro {

CMem* pMem = nullptr;

CMem::CMem()
    : CTabPageSSL(IDD),
      m_btnPcMem(MakeMemoryToggle(IDC_PC_MEMORIES, "PC Memories", kToggleImageRight)),
      m_btnRadioMem(MakeMemoryToggle(IDC_RADIO_MEMORIES, "Radio Memories", kToggleImageAbove)),
      m_comboGroup(new QComboBox)
{
    SetControlId(m_comboGroup, IDC_GROUP);
    // Text can be typed, but NoInsert keeps Enter from adding it as an item; new groups come in
    // through the code below. SelectedEntry deals with text that is no entry.
    m_comboGroup->setEditable(true);
    m_comboGroup->setInsertPolicy(QComboBox::NoInsert);
    auto* newGroup = MakeIdButton("New", IDC_NEW_GROUP);
    auto* deleteGroup = MakeIdButton("Delete", IDC_DELETE_GROUP);
    auto* renameGroup = MakeIdButton("Rename", IDC_RENAME_GROUP);
    auto* cloneGroup = MakeIdButton("Clone", IDC_CLONE_GROUP);

    auto* box = new QGroupBox(QStringLiteral("Memories"));
    auto* inBox = new QVBoxLayout(box);
    auto* toggles = new QHBoxLayout;
    toggles->addWidget(m_btnPcMem);
    toggles->addWidget(m_btnRadioMem);
    inBox->addLayout(toggles);
    inBox->addWidget(m_comboGroup);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {newGroup, deleteGroup, renameGroup, cloneGroup})
        buttons->addWidget(b);
    inBox->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addStretch();

    // activated is sent for the user's picks and not for setCurrentIndex, which is why code that
    // selects a group has to follow up itself.
    connect(m_comboGroup, &QComboBox::activated, this, [this] { OnGroupChange(); });
    connect(newGroup, &QPushButton::clicked, this, &CMem::OnNewGroup);
    connect(deleteGroup, &QPushButton::clicked, this, &CMem::OnDeleteGroup);
    connect(renameGroup, &QPushButton::clicked, this, &CMem::OnRenameGroup);
    connect(cloneGroup, &QPushButton::clicked, this, &CMem::OnCloneGroup);
    connect(m_btnPcMem, &QPushButton::clicked, this, &CMem::OnPcMemoriesButton);
    connect(m_btnRadioMem, &QPushButton::clicked, this, &CMem::OnRadioMemoriesButton);
}

CMem::~CMem() = default;

// Called by both OnInitDialog and FillGroupList, so the list can be filled before the page is
// first shown.
void CMem::Resolve()
{
    TakeAppServices(m_pIni, m_pTable, m_pPrompter);
}

void CMem::showEvent(QShowEvent* event)
{
    CTabPageSSL::showEvent(event);
    // The page is set up at its first show; the flag keeps later shows from repeating it.
    if (!m_bInitialised)
        OnInitDialog();
}

bool CMem::OnInitDialog()
{
    m_bInitialised = true;
    Resolve();
    TranslateDialog(this, Table());
    m_toolTip.Create(this, &Table());
    const std::pair<int, unsigned> tips[] = {
        {IDC_PC_MEMORIES, 1207},  {IDC_RADIO_MEMORIES, 1208}, {IDC_GROUP, 1290},       {IDC_NEW_GROUP, 1291},
        {IDC_DELETE_GROUP, 1292}, {IDC_RENAME_GROUP, 1293},   {IDC_CLONE_GROUP, 1299},
    };
    for (const auto& [id, text] : tips)
        m_toolTip.AddToolId(FindControl(this, id), text);
    return true;
}

const CLanguageTable& CMem::Table() const
{
    // Static because a reference to it is returned and has to outlive the call.
    static const CLanguageTable english;
    return m_pTable ? *m_pTable : english;
}

// An explicitly set folder wins over the panel's. The cast gives null for a missing main dialog as
// well as for one without PanelCommands, and the result is then empty.
std::string CMem::Folder() const
{
    if (!m_strDataFolder.empty())
        return m_strDataFolder;
    if (auto* commands = dynamic_cast<PanelCommands*>(m_pMainDlg))
        return commands->State().m_strDataFolder;
    return {};
}

MemoryGroups CMem::Groups() const
{
    return MemoryGroups(Folder());
}

// The position in the result equals the combo index; callers pass it straight to setCurrentIndex,
// so no item may be skipped here.
std::vector<std::string> CMem::Entries() const
{
    std::vector<std::string> entries;
    for (int i = 0; i < m_comboGroup->count(); ++i)
        entries.push_back(EncodeText(m_comboGroup->itemText(i), m_comboGroup->itemData(i).toByteArray().toStdString()));
    return entries;
}

// Rebuilds the list and selects the first entry, or the saved group when asked to and when it is
// found. The memory window is not touched.
void CMem::FillGroupList(int selectSaved)
{
    Resolve();
    // Keeps listeners from reacting to the emptied or half-filled list.
    const QSignalBlocker block(m_comboGroup);
    m_comboGroup->clear();
    for (const std::string& group : Groups().List())
        m_comboGroup->addItem(DecodeText(group), QByteArray::fromStdString(group));
    m_comboGroup->setCurrentIndex(0);
    if (selectSaved && m_pIni) {
        const std::string saved = m_pIni->GetString(kMemSection, kMemKeyGroup, std::string(kBaseGroup).c_str());
        const int index = FindGroupByPrefix(Entries(), saved);
        if (index >= 0)
            m_comboGroup->setCurrentIndex(index);
    }
}

// Returns nothing when the edit text differs from the current item. With "DX" current and "DX1"
// typed the result is empty, so a half-typed name does not lead to "DX" being deleted, renamed or
// cloned.
std::string CMem::SelectedEntry() const
{
    const int index = m_comboGroup->currentIndex();
    if (index < 0 || m_comboGroup->currentText() != m_comboGroup->itemText(index))
        return {};
    return m_comboGroup->itemData(index).toByteArray().toStdString();
}

// Unlike SelectedEntry this ignores typed text and falls back to the base group, so there is a
// group to load in every case.
std::string CMem::GetSelectedGroup() const
{
    const int index = m_comboGroup->currentIndex();
    return index < 0 ? std::string(kBaseGroup) : m_comboGroup->itemData(index).toByteArray().toStdString();
}

std::string CMem::GetGroupFileName() const
{
    const std::string path = Groups().FilePath(GetSelectedGroup());
    const std::size_t slash = path.rfind('/');
    // Keeps what follows the last slash: for "a/b" the slash is at 1 and the result is "b".
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Compares whole names ignoring case. The selection stays as it was when nothing matches.
bool CMem::SelectGroup(const std::string& name)
{
    const std::vector<std::string> entries = Entries();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (EqualNoCase(entries[i], name)) {
            m_comboGroup->setCurrentIndex(static_cast<int>(i));
            return true;
        }
    return false;
}

bool CMem::AskName(const std::string& prompt, std::string& name)
{
    // A set m_askName answers in place of the dialog. On cancel the name stays unchanged.
    if (m_askName)
        return m_askName(prompt, name);
    CDlgNomeGruppo dlg(this);
    dlg.m_strPrompt = prompt;
    if (dlg.DoModal() != IDOK)
        return false;
    name = dlg.m_strName;
    return true;
}

void CMem::Message(unsigned id, const std::string& text, unsigned flags)
{
    if (!m_pPrompter)
        return;
    const CLanguageTable& table = Table();
    const std::string format = table.LoadTranslatedString(id);
    // The texts use either kind of placeholder, so the loaded text decides how it is filled: "%1"
    // is tried first, then "%s", and a text with neither is shown as it is.
    const std::string message = format.find("%1") != std::string::npos ? table.FormatString1(id, text)
                              : format.find("%s") != std::string::npos ? table.FormatId(id, text)
                                                                       : format;
    MemoryMessageBox(*m_pPrompter, table, message, flags);
}

void CMem::OnGroupChange()
{
    if (TransferBusy())
        return;
    if (!pDlgMem)
        return;
    const std::string path = Groups().FilePath(GetSelectedGroup());
    // Picking the group already shown must not save and reload it.
    if (path == pDlgMem->m_strFilePath)
        return;
    // The order matters: the window has to save while m_strFilePath still names the old group, or
    // its records would go into the new group's file.
    pDlgMem->SaveMemories();
    pDlgMem->m_strFilePath = path;
    pDlgMem->LoadMemories();
}

void CMem::OnNewGroup()
{
    if (TransferBusy())
        return;
    std::string name;
    if (!AskName(Table().LoadTranslatedString(kStrGroupNewPrompt), name))
        return;
    const int existing = FindGroupByPrefix(Entries(), name);
    // A name that finds an existing group opens that group and creates nothing.
    if (existing >= 0) {
        m_comboGroup->setCurrentIndex(existing);
        OnGroupChange();
        return;
    }
    const GroupResult check = Groups().CheckNewName(name);
    if (!check.ok) {
        Refuse(check, name);
        return;
    }
    // The list stays sorted: "_base" first, then the names ignoring case.
    int at = 1;
    const std::vector<std::string> entries = Entries();
    // With "_base", "Alpha", "Delta" and the new name "beta", position 1 is passed because "beta"
    // is not less than "Alpha", and the loop stops at 2 before "Delta". Starting at 1 keeps the
    // base group first.
    while (at < static_cast<int>(entries.size()) && !LessNoCase(name, entries[static_cast<std::size_t>(at)]))
        ++at;
    m_comboGroup->insertItem(at, DecodeText(name), QByteArray::fromStdString(name));
    m_comboGroup->setCurrentIndex(at);
    // Read once, so hiding before the group change and showing after it go together even if the
    // toggle changes in between.
    const bool shown = m_btnPcMem->isChecked();
    auto* commands = dynamic_cast<PanelCommands*>(m_pMainDlg);
    if (shown && commands)
        commands->ShowPcMemories(0);
    OnGroupChange();
    if (shown && commands)
        commands->ShowPcMemories(1);
}

bool CMem::TransferBusy() const
{
    return pDlgMem && pDlgMem->TransferBusy();
}

// Prefers the text that came with the result and names the group just when there is none.
void CMem::Refuse(const GroupResult& result, const std::string& name)
{
    Message(result.message, result.text.empty() ? name : result.text, MB_ICONSTOP);
}

// An empty result tells the caller to stop, for a running transfer, for typed text that is no
// entry, or for the base group. The base group alone gets a message.
std::string CMem::ChangeableGroup()
{
    if (TransferBusy())
        return {};
    const std::string group = SelectedEntry();
    if (EqualNoCase(group, kBaseGroup)) {
        Message(kStrGroupBase, {}, MB_ICONSTOP);
        return {};
    }
    return group;
}

bool CMem::AskFreeName(const std::string& prompt, const std::string& group, std::string& name)
{
    if (!AskName(prompt, name))
        return false;
    // Uses the same lookup as OnNewGroup, but a hit is refused here because the operation needs a
    // name of its own. The original group is selected again.
    if (FindGroupByPrefix(Entries(), name) >= 0) {
        Message(kStrGroupExists, name, MB_ICONSTOP);
        SelectGroup(group);
        return false;
    }
    return true;
}

void CMem::OnDeleteGroup()
{
    const std::string group = ChangeableGroup();
    if (group.empty())
        return;
    if (m_pPrompter
        && MemoryMessageBox(*m_pPrompter, Table(), Table().FormatId(kStrGroupDeleteAsk, group),
                            MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Taken before the selection moves to the base group, as removeItem needs the old position.
    const int index = m_comboGroup->currentIndex();
    m_comboGroup->setCurrentIndex(0);
    // The window leaves the group before its file is removed. Done the other way round, the save
    // inside OnGroupChange could write the deleted file again.
    OnGroupChange();
    m_comboGroup->removeItem(index);
    const GroupResult removed = Groups().Remove(group);
    if (!removed.ok)
        Message(removed.message, removed.text, MB_ICONSTOP);
}

void CMem::OnRenameGroup()
{
    const std::string group = ChangeableGroup();
    if (group.empty())
        return;
    std::string name;
    if (!AskFreeName(Table().FormatId(kStrGroupRenamePrompt, group), group, name))
        return;
    // Puts unsaved edits into the old file first, so they move along with it and the reload below
    // finds them.
    if (pDlgMem)
        pDlgMem->SaveMemories();
    const MemoryGroups groups = Groups();
    const GroupResult renamed = groups.Rename(group, name);
    if (!renamed.ok) {
        Refuse(renamed, name);
        FillGroupList(false);
        SelectGroup(group);
        return;
    }
    // Refilling puts the new name in its sorted place; the selection is lost by that and set again
    // by name.
    FillGroupList(false);
    SelectGroup(name);
    // The window now shows the renamed file; the old one is gone.
    if (pDlgMem) {
        // The path is set directly and not through OnGroupChange, which would first save to the
        // old name and bring that file back.
        pDlgMem->m_strFilePath = groups.FilePath(name);
        pDlgMem->LoadMemories();
    }
}

void CMem::OnCloneGroup()
{
    if (TransferBusy())
        return;
    // ChangeableGroup is not used here, since the base group may be cloned though not renamed or
    // deleted.
    const std::string source = SelectedEntry();
    if (source.empty())
        return;
    std::string name;
    if (!AskFreeName(Table().LoadTranslatedString(kStrGroupNewPrompt), source, name))
        return;
    // The copy is made from the file, so edits still in the window have to be saved before it.
    if (pDlgMem)
        pDlgMem->SaveMemories();
    const GroupResult cloned = Groups().Clone(source, name);
    if (!cloned.ok) {
        Refuse(cloned, name);
        SelectGroup(source);
        return;
    }
    FillGroupList(false);
    SelectGroup(name);
    // The path differs from the source's, so this loads the clone into the window.
    OnGroupChange();
}

void CMem::OnPcMemoriesButton()
{
    if (auto* commands = dynamic_cast<PanelCommands*>(m_pMainDlg))
        commands->ShowPcMemories(m_btnPcMem->isChecked() ? 1 : 0);
}

void CMem::OnRadioMemoriesButton()
{
    if (auto* commands = dynamic_cast<PanelCommands*>(m_pMainDlg))
        commands->ShowRadioMemories(m_btnRadioMem->isChecked() ? 1 : 0);
}

// The group name dialog -------------------------------------------------------------

CDlgNomeGruppo::CDlgNomeGruppo(QWidget* parent) : CMyFontDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("Group Memories"));
    auto* prompt = new QLineEdit;
    SetControlId(prompt, 1207);
    prompt->setReadOnly(true);
    auto* name = new QLineEdit;
    SetControlId(name, 1206);
    auto* ok = MakeIdButton("OK", IDOK);
    // Makes Enter in the name edit confirm the dialog.
    ok->setDefault(true);
    auto* cancel = MakeIdButton("Cancel", IDCANCEL);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(name);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

bool CDlgNomeGruppo::OnInitDialog()
{
    if (theApp)
        TranslateDialog(this, theApp->m_languageTable);
    // The edits are found by the ids given in the constructor, as no member points to them; both
    // places have to use the same numbers.
    FindControl<QLineEdit>(this, 1207)->setText(DecodeText(m_strPrompt));
    auto* name = FindControl<QLineEdit>(this, 1206);
    name->setText(DecodeText(m_strName));
    name->setFocus();
    return true;
}

// Stores the name on OK alone, so Cancel leaves m_strName as it was. The name is not judged here;
// the group operations do that.
void CDlgNomeGruppo::OnOK()
{
    m_strName = EncodeText(FindControl<QLineEdit>(this, 1206)->text(), m_strName);
    EndDialog(IDOK);
}

} // namespace talvoro
