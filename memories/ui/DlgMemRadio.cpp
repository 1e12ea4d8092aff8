/*
 * Joins the window's widgets to a RadioMemories object that holds the list, the current row and
 * the editor's values. A typical operation runs in three steps: Collect copies the controls into
 * the logic's editor, a logic method does the work, and Refresh copies the result back to the grid
 * and controls. OnInitDialog creates the logic and must run before the list can be shown.
 * Synchronisation works through the file: the list is saved, the dialog gets the file name, and
 * the list is loaded again. The position in the grid, memory mode and the last CSV path are kept
 * in the settings.
 */
#include "memories/ui/DlgMemRadio.h"

#include "controls/GridNotification.h"
#include "controls/ui/ButtonST.h"
#include "controls/ui/ControlId.h"
#include "controls/ui/InPlaceEdit.h"
#include "controls/ui/MyGridCtrl.h"
#include "controls/ui/NumEdit.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/PrivateProfile.h"
#include "core/ui/DataTextEdit.h"
#include "memories/MemoryCsv.h"
#include "memories/MemoryMessage.h"
#include "memories/MemoryRecord.h"
#include "memories/MemoryRadio.h"
#include "memories/MemoryTransfer.h"
#include "memories/ui/ImportExport.h"
#include "memories/ui/Liste.h"
#include "memories/ui/Mem.h"
#include "memories/ui/MemoryRadioLink.h"
#include "memories/ui/SincronizzaMem.h"
#include "panel/PanelState.h"
#include "panel/RadioModel.h"
#include "platform/Files.h"
#include "platform/Prompter.h"
#include "platform/Text.h"
#include "platform/qt/TextCodec.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvoro {

CDlgMemRadio* pDlgMemRadio = nullptr;

namespace {

enum : int {
    IDC_RM_GRID = 1166,
    IDC_RM_DELETE = 1074,
    IDC_RM_SAVE = 1042,
    IDC_RM_TO_VFO = 1043,
    IDC_RM_SYNCHRONIZE = 1255,
    IDC_RM_PRINT = 1139,
    IDC_RM_MEMORY_MODE = 1113,
    IDC_RM_CHANNEL = 1287,
    IDC_RM_EXPORT = 1143,
    IDC_RM_IMPORT = 1144,
    IDC_RM_SPLIT = 1040,
    IDC_RM_DUP_PLUS = 1049,
    IDC_RM_DUP_MINUS = 1051,
    // Tone and TSQL have no entry in kTips, because OnActivate gives both buttons the tooltip and
    // caption of the current radio model.
    IDC_RM_TONE = 1037,
    IDC_RM_TSQL = 1538,
    IDC_RM_FILTER_A = 1078,
    IDC_RM_FILTER_B = 1038,
    IDC_RM_DESCRIPTION = 1075,
    IDC_RM_VFO_A = 1076,
    IDC_RM_VFO_B = 1056,
    IDC_RM_MODE_A = 1077,
    IDC_RM_MODE_B = 1028,
    IDC_RM_TONE_VALUE = 1080,
    IDC_RM_TONE_LABEL = 1211,
    IDC_RM_ATTENTION = 1253,
};

// Tooltip string ids by control.
const std::pair<int, unsigned> kTips[] = {
    {IDC_RM_GRID, 1391}, {IDC_RM_DELETE, 1036},       {IDC_RM_SAVE, 1035},     {IDC_RM_TO_VFO, 1045},
    {IDC_RM_SYNCHRONIZE, 1359}, {IDC_RM_PRINT, 1205}, {IDC_RM_MEMORY_MODE, 1357}, {IDC_RM_CHANNEL, 1047},
    {IDC_RM_EXPORT, 1368},  {IDC_RM_IMPORT, 1369},    {IDC_RM_SPLIT, 1010},    {IDC_RM_DUP_PLUS, 1199},
    {IDC_RM_DUP_MINUS, 1200}, {IDC_RM_FILTER_A, 1038}, {IDC_RM_FILTER_B, 1039}, {IDC_RM_DESCRIPTION, 1037},
    {IDC_RM_VFO_A, 1043},   {IDC_RM_VFO_B, 1044},     {IDC_RM_MODE_A, 1040},   {IDC_RM_MODE_B, 1041},
    {IDC_RM_TONE_VALUE, 1253},
};

// Light yellow cells (COLORREF 0x00BBGGRR).
constexpr unsigned kCellColour = 0x00E0FFFF;
constexpr unsigned kStrDeleteQuestion = 122;
constexpr unsigned kStrStoreHint = 124;
constexpr unsigned kStrSaveFailed = 113;
constexpr unsigned kStrPrintTitle = 1120;
constexpr unsigned kStrPage = 1206;
// Texts of this window beside the string table's.
constexpr unsigned kStrSyncStoppedNoAnswer = 9900;
constexpr unsigned kStrSyncOffLine = 9901;
constexpr unsigned kStrTransferRunning = 9902;

QIcon DrawMemoryModeIcon(QColor colour)
{
    QPixmap pixmap(16, 16);
    // A new QPixmap has undefined pixels, so without this fill the area around the disc would show
    // garbage.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.drawEllipse(2, 2, 12, 12);
    return QIcon(pixmap);
}

} // namespace

// Builds the widgets, the layout and the connections. The logic, the grid's size and headings and
// the mode lists have to wait for OnInitDialog.
CDlgMemRadio::CDlgMemRadio() : CMemoryWindow(IDD, IDC_RM_GRID, kRmSection, &CMem::m_btnRadioMem)
{
    setWindowTitle(QStringLiteral("Talvoro - Radio Memories"));

    m_editDescription = new QLineEdit;
    SetControlId(m_editDescription, IDC_RM_DESCRIPTION);
    LimitDescriptionToDataText();
    m_editVfoA = MakeNumberEdit(IDC_RM_VFO_A, 0);
    m_editVfoB = MakeNumberEdit(IDC_RM_VFO_B, 0);
    m_editTone = MakeNumberEdit(IDC_RM_TONE_VALUE, 1);
    m_cbModeA = MakeCombo(IDC_RM_MODE_A);
    m_cbModeB = MakeCombo(IDC_RM_MODE_B);
    m_cbChannel = MakeCombo(IDC_RM_CHANNEL);
    // Position 0 holds channel 1, so a list position is one less than its channel number: channel
    // 99 is at position 98.
    for (int n = 1; n <= kRadioChannels; ++n)
        m_cbChannel->addItem(QString::fromStdString(ChannelText(n)));
    // Adding the first item to an empty combo box selects it; this goes back to no channel chosen.
    m_cbChannel->setCurrentIndex(-1);

    m_btnFilterA = MakeToggle(IDC_RM_FILTER_A, "Filter", true);
    m_btnFilterB = MakeToggle(IDC_RM_FILTER_B, "Filter", true);
    m_btnSplit = MakeToggle(IDC_RM_SPLIT, "Split", false);
    m_btnDupPlus = MakeToggle(IDC_RM_DUP_PLUS, "DUP +", false);
    m_btnDupMinus = MakeToggle(IDC_RM_DUP_MINUS, "DUP -", false);
    m_btnTone = MakeToggle(IDC_RM_TONE, "Tone", false);
    m_btnTsql = MakeToggle(IDC_RM_TSQL, "TSQL", false);
    // The order lit, blinking, unlit is the one MemoryModeIcon uses for its index, so the two must
    // change together.
    m_memoryModeIcons[0] = DrawMemoryModeIcon(QColor(255, 0, 0));
    m_memoryModeIcons[1] = DrawMemoryModeIcon(QColor(90, 0, 0));
    m_memoryModeIcons[2] = DrawMemoryModeIcon(QColor(128, 128, 128));
    m_btnMemoryMode = new CButtonST;
    SetControlId(m_btnMemoryMode, IDC_RM_MEMORY_MODE);
    m_btnMemoryMode->setText(QStringLiteral("Memory Mode"));
    m_btnMemoryMode->setCheckable(true);
    // Push buttons in a dialog are auto-default, so without this Enter in an edit field could
    // press the button and switch memory mode.
    m_btnMemoryMode->setAutoDefault(false);
    m_btnMemoryMode->SetBtnCursor(207);
    m_btnMemoryMode->OffsetColor(0, 30);
    m_btnMemoryMode->SetIcon(MemoryModeIcon(RadioMemories::kIconLit), MemoryModeIcon(RadioMemories::kIconUnlit));

    QLabel* attention = MakeWarning(IDC_RM_ATTENTION);

    m_labelTone = new QLabel(QStringLiteral("Tone"));
    SetControlId(m_labelTone, IDC_RM_TONE_LABEL);
    auto* strip = new QGridLayout;
    strip->addWidget(new QLabel(QStringLiteral("Memory : ")), 0, 0);
    strip->addWidget(m_cbChannel, 0, 1);
    strip->addWidget(m_editDescription, 0, 2, 1, 3);
    AddVfoRows(strip);
    strip->addWidget(m_btnDupPlus, 1, 5);
    strip->addWidget(m_btnDupMinus, 2, 5);
    strip->addWidget(m_btnTone, 1, 6);
    strip->addWidget(m_btnTsql, 2, 6);
    strip->addWidget(m_labelTone, 0, 5);
    strip->addWidget(m_editTone, 0, 6);

    auto* remove = MakeIdButton("Delete", IDC_RM_DELETE);
    auto* save = MakeIdButton("Save", IDC_RM_SAVE);
    auto* toVfo = MakeIdButton("To VFO", IDC_RM_TO_VFO);
    auto* synchronize = MakeIdButton("Synchronize", IDC_RM_SYNCHRONIZE);
    auto* print = MakeIdButton("Print", IDC_RM_PRINT);
    auto* exportCsv = MakeIdButton("Export", IDC_RM_EXPORT);
    auto* importCsv = MakeIdButton("Import", IDC_RM_IMPORT);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btnMemoryMode);
    for (QPushButton* b : {remove, save, toVfo, synchronize, print, exportCsv, importCsv})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(strip);
    layout->addLayout(buttons);
    layout->addWidget(attention);
    setSizeGripEnabled(true);
    resize(900, 600);

    connect(remove, &QPushButton::clicked, this, &CDlgMemRadio::DeleteMemory);
    connect(save, &QPushButton::clicked, this, &CDlgMemRadio::WriteMemory);
    connect(toVfo, &QPushButton::clicked, this, &CDlgMemRadio::OnToVfo);
    connect(synchronize, &QPushButton::clicked, this, &CDlgMemRadio::OnSynchronize);
    connect(print, &QPushButton::clicked, this, &CDlgMemRadio::PrintList);
    connect(exportCsv, &QPushButton::clicked, this, &CDlgMemRadio::ExportCsv);
    connect(importCsv, &QPushButton::clicked, this, &CDlgMemRadio::ImportCsv);
    connect(m_btnMemoryMode, &QPushButton::clicked, this, &CDlgMemRadio::OnMemoryMode);
    // The activated signal comes from a choice by the user, not from setCurrentIndex. Collect runs
    // first, so the editor in the logic already has the new list position when OnChannelSelChange
    // gets it.
    connect(m_cbChannel, &QComboBox::activated, this, [this](int position) {
        if (m_bRefreshing)
            return;
        Collect();
        Logic().OnChannelSelChange(position);
        Refresh();
    });
    // Split, DUP + and DUP - exclude one another.
    const auto exclusive = [this](CButtonST* button) {
        // The clicked signal is not sent by setChecked, so switching the other two off does not
        // call this handler again. A click that switches the button off returns early, which lets
        // all three be off together.
        connect(button, &QPushButton::clicked, this, [this, button](bool lit) {
            if (!lit)
                return;
            for (CButtonST* other : {m_btnSplit, m_btnDupPlus, m_btnDupMinus})
                if (other != button)
                    other->setChecked(false);
        });
    };
    exclusive(m_btnSplit);
    exclusive(m_btnDupPlus);
    exclusive(m_btnDupMinus);
    m_grid->SetNotifyHandler([this](const GridNotification& n) { return OnGridNotify(n); });
}

// Defined here because the header just declares CMemoryRadioLink, and the unique_ptr needs the
// complete type to delete it.
CDlgMemRadio::~CDlgMemRadio() = default;

// The link is created at the first call from the main window, table and prompter pointers of that
// moment, and later calls return the same object, so those pointers must be set beforehand. The
// logic is given this link; m_radio is declared before m_logic, so the logic is destroyed first.
CMemoryRadioLink& CDlgMemRadio::Radio()
{
    if (!m_radio)
        m_radio = std::make_unique<CMemoryRadioLink>(m_pMainDlg, m_pTable, m_pPrompter);
    return *m_radio;
}

bool CDlgMemRadio::OnInitDialog()
{
    // A repeated call leaves the loaded list, the current row and the editor as they are.
    if (m_logic)
        return true;
    TranslateWithTips(kTips);
    m_logic = std::make_unique<RadioMemories>(Radio());
    m_logic->m_isActive = [this] { return isActiveWindow(); };
    // A save started by the logic takes the same way as one started by the window, so it also
    // writes the position keys and reports a failure.
    m_logic->m_saveFile = [this] { return SaveMemories(); };
    m_logic->m_modeNames = Radio().State().m_arrModelModes;
    // When the radio state has no mode names for its model, the general list fills both mode boxes
    // instead.
    if (m_logic->m_modeNames.empty())
        m_logic->m_modeNames.assign(kMemoryModeNames.begin(), kMemoryModeNames.end());

    m_grid->SetEditable(false);
    m_grid->SetListMode(true);
    m_grid->SetSingleRowSelection(true);
    m_grid->EnableDragAndDrop(false);
    m_grid->SetHeaderSort(false);
    m_grid->SetColumnCount(kRadioMemoryColumns);
    // Row 0 holds the headings, so the 99 channels need 100 rows and the data rows run from 1 to
    // 99.
    m_grid->SetRowCount(kRadioChannels + 1);
    m_grid->SetFixedRowCount(1);
    m_grid->SetFixedColumnCount(1);
    m_grid->GetDefaultCell(false, false)->SetBackColor(kCellColour);
    m_grid->setFont(font());
    // The heading strings have consecutive ids: column 3, for example, takes
    // kStrRadioMemoryHeading0 + 3. OnActivate later replaces the two tone headings with the
    // model's captions.
    for (int c = 0; c < kRadioMemoryColumns; ++c)
        m_grid->SetItemText(0, c, Text(kStrRadioMemoryHeading0 + static_cast<unsigned>(c)));
    m_grid->SetEditable(true);

    FillModeLists(m_logic->m_modeNames);
    CIni* ini = Ini();
    // Memory mode starts lit when there are no settings or the key is absent. The value goes
    // straight into the logic and the button, so OnMemoryMode does not run and nothing is written
    // back at start.
    const bool memoryMode = !ini || ini->GetInt(kRmSection, kRmKeyMemoryMode, 1) != 0;
    m_logic->m_bMemoryMode = memoryMode;
    m_btnMemoryMode->setChecked(memoryMode);
    LoadMemories();
    return true;
}

// File and grid -------------------------------------------------------------------

void CDlgMemRadio::LoadMemories()
{
    RadioMemories& logic = Logic();
    CIni* ini = Ini();
    // Without settings the fallbacks hold: row 1, column 0, sorted by column 0 in ascending order.
    auto get = [ini](const char* key, int fallback) { return ini ? ini->GetInt(kRmSection, key, fallback) : fallback; };
    logic.LoadMemories(m_strFile, get(kRmKeyRow, 1), get(kRmKeyColumn, 0), get(kRmKeySortColumn, 0),
                       get(kRmKeySortAscending, 1));
    // The cells must have their texts before AutoSize can fit the columns to them.
    Refresh();
    m_grid->AutoSize();
    if (const CLanguageTable* table = Table())
        if (const std::string text = logic.m_fileCheck.Message(m_strFile, *table); !text.empty())
            Ask(text, MB_OK | MB_ICONSTOP);
}

bool CDlgMemRadio::SaveMemories()
{
    // Without a file name neither the list nor the position keys are written. This counts as
    // success, so callers see no failure and no message appears.
    if (m_strFile.empty())
        return true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::string error;
    const bool saved = Logic().SaveMemories(m_strFile, &error);
    // The cursor is restored before the failure message, which would otherwise appear under the
    // wait cursor.
    QApplication::restoreOverrideCursor();
    if (!saved) {
        std::string text;
        if (const CLanguageTable* table = Table())
            table->FormatString1(text, kStrSaveFailed, error);
        Ask(text, MB_OK | MB_ICONSTOP);
        return false;
    }
    // The position keys are written after the file has been saved, so a failed save leaves the
    // former ones in place. The batch object lives to the end of the block and spans the four
    // writes.
    if (CIni* ini = Ini()) {
        const SettingsBatch batch;
        ini->WriteInt(kRmSection, kRmKeyRow, m_logic->m_nRow);
        ini->WriteInt(kRmSection, kRmKeyColumn, m_logic->m_nCol);
        ini->WriteInt(kRmSection, kRmKeySortColumn, m_logic->m_nSortColumn);
        ini->WriteInt(kRmSection, kRmKeySortAscending, m_logic->m_bSortAscending);
    }
    return true;
}

// Copies the list into the grid one row lower, below the headings: list row 0 goes to grid row 1
// and list row 98 to grid row 99. Cells whose text is already right are left alone, which keeps
// the frequent Refresh calls cheap.
void CDlgMemRadio::FillGrid()
{
    const auto& rows = m_logic->m_list.Rows();
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < kRadioMemoryColumns; ++c)
            if (m_grid->GetItemText(r + 1, c) != rows[std::size_t(r)][std::size_t(c)])
                m_grid->SetItemText(r + 1, c, rows[std::size_t(r)][std::size_t(c)]);
}

void CDlgMemRadio::ShowRow()
{
    const int row = m_logic->m_nRow;
    if (!m_logic->IsDataRow(row))
        return;
    // Column 0 is the fixed column and cannot take the focus, so a stored column of 0 puts it on
    // column 1, while 5 stays 5. The logic's own m_nCol is not changed.
    const int col = std::max(1, m_logic->m_nCol);
    m_grid->SetFocusCell(row, col);
    m_grid->SetSelectedRange(row, 1, row, kRadioMemoryColumns - 1);
    m_grid->EnsureVisible(row, col);
}

int CDlgMemRadio::OnGridNotify(const GridNotification& n)
{
    RadioMemories& logic = Logic();
    switch (n.code) {
    case NM_CLICK:
        // The grid's own heading sort is switched off, so a click on a heading goes to the logic,
        // which keeps the sort column and direction. Clicks on data rows are left to the selection
        // change.
        if (n.row == 0) {
            logic.OnGridClick(n.col);
            Refresh();
        }
        break;
    case GVN_SELCHANGED: {
        // Refresh selects the current row itself. Without this test that selection would come back
        // here and start another Collect and Refresh.
        if (m_bRefreshing)
            break;
        // The focus cell is read before Refresh, which moves the focus to the logic's row. Collect
        // comes before the row change so that the logic has the editor's present contents when it
        // handles the change.
        const CCellID focus = m_grid->GetFocusCell();
        Collect();
        logic.OnGridSelChanged(focus.row, focus.col);
        Refresh();
        break;
    }
    case GVN_BEGINLABELEDIT:
        // Kept until the edit ends, because TakeCellText compares the new text with it.
        m_strEditOldText = m_grid->GetItemText(n.row, n.col);
        // A list number of 0 means that the column has no pick list, and the cell is then edited
        // as plain text.
        if (const int list = RadioMemoryPickList(n.col)) {
            std::string value = m_strEditOldText;
            if (RunPickList(this, list, value)) {
                m_grid->SetItemText(n.row, n.col, value);
                if (TakeCellText(n.row, n.col, value))
                    Refresh();
            }
        }
        break;
    case GVN_ENDLABELEDIT:
        TakeCellText(n.row, n.col, m_grid->GetItemText(n.row, n.col));
        // Refreshes even when the text did not change, so the cell shows what the list holds
        // rather than what was typed.
        Refresh();
        break;
    default:
        return 0;
    }
    return 0;
}

bool CDlgMemRadio::TakeCellText(int row, int col, const std::string& text)
{
    RadioMemories& logic = Logic();
    // The text goes to the logic before the comparison, so a change of case alone is passed on
    // too. Editing "home" to "HOME" calls SetCell but returns false; "home" to "Home 2" also loads
    // the row into the editor and returns true.
    logic.SetCell(row, col, text);
    if (LowerAscii(text) == LowerAscii(m_strEditOldText))
        return false;
    // RowToEditor takes no arguments and works on the current position, so the edited cell has to
    // become the current one first.
    logic.m_nRow = row;
    logic.m_nCol = col;
    logic.RowToEditor();
    return true;
}

// Editor --------------------------------------------------------------------------

void CDlgMemRadio::Collect()
{
    if (!m_logic)
        return;
    RadioMemoryEditor& e = m_logic->m_editor;
    CollectShared(e);
    e.modeA = m_cbModeA->currentIndex();
    e.modeB = m_cbModeB->currentIndex();
    TakeToneTenths(e.toneTenths);
    e.channelIndex = m_cbChannel->currentIndex();
    // Passes the request from "Store R." on to the logic once. Clearing the flag here keeps later
    // Collect calls from asking for the same capture again.
    if (m_bPendingStore) {
        m_logic->m_bCapturePending = true;
        m_bPendingStore = 0;
    }
}

void CDlgMemRadio::Refresh()
{
    if (!m_logic)
        return;
    // Raised while the controls are being set. A grid or list handler that ran in between would
    // collect half-updated controls over the editor shown here.
    m_bRefreshing = true;
    FillGrid();
    const RadioMemoryEditor& e = m_logic->m_editor;
    ShowShared(e);
    m_cbModeA->setCurrentIndex(e.modeA);
    m_cbModeB->setCurrentIndex(e.modeB);
    ShowToneTenths(e.toneTenths);
    m_cbChannel->setCurrentIndex(e.channelIndex);
    // setChecked does not send clicked, so showing the state does not run OnMemoryMode.
    m_btnMemoryMode->setChecked(m_logic->m_bMemoryMode);
    ShowRow();
    m_grid->viewport()->update();
    m_bRefreshing = false;
}

void CDlgMemRadio::StoreRadioState()
{
    RadioMemories& logic = Logic();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // There is no Collect before this call: the editor is to take the radio's state, and the old
    // contents of the controls are not wanted.
    logic.StoreRadioState();
    QApplication::restoreOverrideCursor();
    // The capture has just been made, so a request still pending must not lead to a second one at
    // the next Collect.
    m_bPendingStore = 0;
    Refresh();
    Ask(Text(kStrStoreHint), MB_OK | MB_ICONINFORMATION);
    // Empties the field after Refresh has filled it, ready for the operator to type a name. The
    // logic's editor gets the new text at the next Collect.
    m_editDescription->clear();
    m_editDescription->setFocus();
}

void CDlgMemRadio::OnMemoryMode()
{
    RadioMemories& logic = Logic();
    // The button is the input here, so a caller must set it beforehand. It is read before Refresh,
    // which sets it again from the logic's state.
    const bool lit = m_btnMemoryMode->isChecked();
    if (CIni* ini = Ini())
        ini->WriteInt(kRmSection, kRmKeyMemoryMode, lit ? 1 : 0);
    Collect();
    logic.OnMemoryMode(lit);
    Refresh();
}

void CDlgMemRadio::TurnMemoryModeOn()
{
    // Checking the button from code sends no clicked signal, hence the direct call of the handler
    // below.
    m_btnMemoryMode->setChecked(true);
    OnMemoryMode();
}

bool CDlgMemRadio::IsMemoryModeDown() const
{
    return m_btnMemoryMode->isChecked();
}

int CDlgMemRadio::SelectedChannel() const
{
    // The logic's channel: a hidden window's list is not what a client asks.
    if (!m_logic)
        return 0;
    const int channel = m_logic->EditorChannel();
    // A channel number outside 1 to 99 is reported as 0, the value for no channel.
    return channel >= 1 && channel <= kRadioChannels ? channel : 0;
}

void CDlgMemRadio::SelectChannelFromList(int channel)
{
    RadioMemories& logic = Logic();
    Collect();
    logic.SelectChannelFromList(channel);
    Refresh();
}

bool CDlgMemRadio::SelectChannel(int channel, bool copy)
{
    // Unlike SelectChannelFromList, this does not collect the controls first, so text not yet
    // collected is replaced by the logic's editor at Refresh. The result is the logic's answer,
    // passed on to the caller.
    const bool sent = Logic().SelectChannel(channel, copy);
    Refresh();
    return sent;
}

void CDlgMemRadio::WriteMemory()
{
    Collect();
    RadioMemories& logic = Logic();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const RadioWrite written = logic.WriteMemory();
    QApplication::restoreOverrideCursor();
    Refresh();
    m_grid->AutoSize();
    const CLanguageTable* table = Table();
    Prompter* prompter = Prompts();
    // The write is finished and shown by now; without a table or prompter just the message is left
    // out.
    if (!table || !prompter)
        return;
    // A refusal and a missing answer have their own messages, both naming the editor's channel.
    // Other results end without one.
    if (written == RadioWrite::RadioRefused)
        TellRefusedChannels(*prompter, *table, {logic.EditorChannel()});
    if (written == RadioWrite::RadioUnanswered)
        Ask(ChannelMessage(*table, kStrSaveUnansweredChannel, logic.EditorChannel()), MB_OK | MB_ICONSTOP);
}

void CDlgMemRadio::DeleteMemory()
{
    RadioMemories& logic = Logic();
    if (!logic.IsDataRow(logic.m_nRow))
        return;
    const RadioMemoryRow& row = logic.Row(logic.m_nRow);
    std::string question;
    // The question names the memory by channel and description: a row with 12 and Home gives "12 >
    // Home".
    if (const CLanguageTable* table = Table())
        table->FormatString1(question, kStrDeleteQuestion, row[kRmChannel] + " > " + row[kRmDescription]);
    // The second button, No, is the default, so pressing Enter at once does not delete the memory.
    // An answer other than Yes leaves the list untouched.
    if (Ask(question, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
        return;
    Collect();
    logic.DeleteMemory();
    Refresh();
}

void CDlgMemRadio::OnToVfo()
{
    Collect();
    Logic().OnToVfo();
    Refresh();
}

const QIcon& CDlgMemRadio::MemoryModeIcon(int id) const
{
    // An id that is neither lit nor blinking gives the unlit icon. The reference points into the
    // window's own array and is valid as long as the window exists.
    return m_memoryModeIcons[id == RadioMemories::kIconLit ? 0 : id == RadioMemories::kIconBlink ? 1 : 2];
}

void CDlgMemRadio::BlinkMemoryMode()
{
    // The timer can tick before the window has been initialised, so the pointer is tested
    // directly. With memory mode off the icon stays as it is.
    if (!m_logic || !m_logic->m_bMemoryMode)
        return;
    m_logic->BlinkMemoryMode();
    m_btnMemoryMode->SetIcon(MemoryModeIcon(m_logic->m_nMemoryModeIcon), MemoryModeIcon(RadioMemories::kIconUnlit));
}

void CDlgMemRadio::OnSynchronize()
{
    if (MemoryTransferGuard::Busy(Radio().State())) {
        Ask(Text(kStrTransferRunning), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The synchronisation receives the file name, not the list, so changes in memory have to be in
    // the file first. For the same reason the list is read again afterwards, unless the dialog
    // ended with Cancel.
    SaveMemories();
    const bool ran = m_runSynchronization ? m_runSynchronization(false) : RunSynchronization(this, Radio(), m_strFile, false);
    if (ran)
        LoadMemories();
}

// CSV -----------------------------------------------------------------------------

bool CDlgMemRadio::CsvOptions(bool import, std::string& path, char& field, char& decimal)
{
    CImportExport dlg(this);
    dlg.Prepare(import, Ini(), m_pTable, m_pPrompter, DataFolder(), kRmSection, kRmKeyLastCsv, kRmDefaultCsv);
    // The replacement function is offered the path prepared by the dialog object, while the
    // separators keep the caller's values, ';' and ','.
    if (m_csvOptions) {
        path = dlg.m_strPath;
        return m_csvOptions(import, path, field, decimal);
    }
    if (!dlg.Chosen(dlg.DoModal()))
        return false;
    path = dlg.m_strPath;
    field = dlg.m_strFieldSep[0];
    decimal = dlg.m_strDecimalSep[0];
    return true;
}

void CDlgMemRadio::ExportCsv()
{
    std::string path;
    char field = ';', decimal = ',';
    if (!CsvOptions(false, path, field, decimal))
        return;
    std::array<std::string, kRadioMemoryColumns> headings;
    // The headings come from the grid, so the CSV has the translated texts and the tone captions
    // of the current model.
    for (int c = 0; c < kRadioMemoryColumns; ++c)
        headings[std::size_t(c)] = m_grid->GetItemText(0, c);
    std::string error;
    const CLanguageTable* table = Table();
    std::string text;
    if (!ReplaceFileAtomically(path, ExportRadioMemoriesCsv(headings, Logic().m_list, field, decimal), &error)) {
        if (table)
            table->FormatString1(text, kStrCsvExportFailed, error);
        Ask(text, MB_OK | MB_ICONSTOP);
        return;
    }
    // The path is the last file only when the export was written.
    if (CIni* ini = Ini())
        ini->WriteString(kRmSection, kRmKeyLastCsv, path);
    if (table)
        text = table->LoadTranslatedString(kStrCsvExported);
    // The marker is found and replaced as plain text, two characters long, so a percent sign in
    // the path does no harm. A text without the marker is shown unchanged.
    if (const auto at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, path);
    Ask(text, MB_OK | MB_ICONINFORMATION);
}

void CDlgMemRadio::ImportCsv()
{
    std::string path;
    char field = ';', decimal = ',';
    if (!CsvOptions(true, path, field, decimal))
        return;
    const CLanguageTable* table = Table();
    std::string question = table ? table->LoadTranslatedString(kStrCsvConfirmImport) : std::string();
    if (const auto at = question.find("%s"); at != std::string::npos)
        question.replace(at, 2, path);
    if (Ask(question, MB_YESNO | MB_ICONINFORMATION) != IDYES)
        return;
    std::string bytes;
    // A file that could not be read ends the import before the last path or the list is touched.
    if (!ReadCsv(path, bytes))
        return;
    if (CIni* ini = Ini())
        ini->WriteString(kRmSection, kRmKeyLastCsv, path);
    RadioMemories& logic = Logic();
    const CPanelState& s = Radio().State();
    // The radio's lower and upper limits are passed along with the data. When the import is
    // refused, neither the grid nor the file is updated.
    if (!ImportRadioMemoriesCsv(bytes, logic.m_list, field, decimal, s.m_nLowerLimit, s.m_nUpperLimit))
        return;
    // RowToEditor needs a valid position, so a row that holds no data, such as the heading row 0,
    // becomes row 1, and a column out of range becomes column 1.
    if (!logic.IsDataRow(logic.m_nRow))
        logic.m_nRow = 1;
    if (logic.m_nCol < 0 || logic.m_nCol >= kRadioMemoryColumns)
        logic.m_nCol = 1;
    logic.RowToEditor();
    Refresh();
    m_grid->AutoSize();
    // Saved before the synchronisation, which reads the file. With the radio off line the import
    // ends after this save.
    SaveMemories();
    if (s.m_bOffLine)
        return;
    const bool ran = m_runSynchronization ? m_runSynchronization(true) : RunSynchronization(this, Radio(), m_strFile, true);
    if (ran)
        LoadMemories();
}

// Printing, placement, events ----------------------------------------------------

void CDlgMemRadio::SetUpPrint()
{
    std::string title = Text(kStrPrintTitle);
    if (const auto at = title.find("%s"); at != std::string::npos)
        title.replace(at, 2, MainTitle());
    m_grid->SetPrintHeader(title);
    m_grid->SetPrintFooterFormat(Text(kStrPage));
}

void CDlgMemRadio::OnActivate()
{
    RadioMemories& logic = Logic();
    const CPanelState& s = Radio().State();
    // The remembered values start at -1, so a state of 0 or 1 counts as a change at the first
    // activation; later ones skip the work while nothing differs. The DUP buttons depend on both
    // tests: the extensions enable them, the model's duplex ability shows them.
    if (s.m_bExtensions != m_bLastExtensions) {
        for (QWidget* w : std::initializer_list<QWidget*>{m_btnTone, m_btnTsql, m_btnDupPlus, m_btnDupMinus})
            w->setEnabled(s.m_bExtensions != 0);
        m_bLastExtensions = s.m_bExtensions;
    }
    if (s.m_nModel != m_nLastModel) {
        const RadioModel& model = RadioModelOf(s.m_nModel);
        for (QWidget* w : std::initializer_list<QWidget*>{m_labelTone, m_editTone, m_btnDupPlus, m_btnDupMinus})
            w->setVisible(model.duplex);
        m_btnTone->setText(QString::fromLatin1(model.tone.caption));
        m_btnTsql->setText(QString::fromLatin1(model.toneSquelch.caption));
        m_btnTone->setToolTip(DecodeText(Text(model.tone.toolTipId)));
        m_btnTsql->setToolTip(DecodeText(Text(model.toneSquelch.toolTipId)));
        m_grid->SetItemText(0, kRmTone, model.tone.caption);
        m_grid->SetItemText(0, kRmTsql, model.toneSquelch.caption);
        // An empty list from the state keeps the names used so far, so the mode boxes are refilled
        // with those.
        if (!s.m_arrModelModes.empty())
            logic.m_modeNames = s.m_arrModelModes;
        FillModeLists(logic.m_modeNames);
        m_nLastModel = s.m_nModel;
    }
    // Collect comes first because it hands over a store requested just before the window was
    // shown; the current row is loaded into the editor after that.
    Collect();
    logic.RowToEditor();
    Refresh();
}

} // namespace talvoro
