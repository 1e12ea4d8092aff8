/*
 * Runs the PC memories window: it builds the controls, passes clicks, grid events and focus
 * changes to a CPcMemories object and shows the result. Most editing steps go through Run, which
 * collects the widgets into m_editor, runs the operation and refreshes the widgets from m_editor.
 * RunAndSave adds the file path and RunLong, which lends the logic its hooks for turns and
 * off-thread work. OnInitDialog creates m_logic; Collect, Refresh and the event filter leave the
 * editor alone before that. Radio work goes through Commands(), and several handlers give up while
 * TransferBusy reports a transfer.
 */
#include "memories/ui/DlgMem.h"

#include "controls/ui/ButtonST.h"
#include "controls/ui/ControlId.h"
#include "controls/ui/InPlaceEdit.h"
#include "controls/ui/MyGridCtrl.h"
#include "controls/ui/NumEdit.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/ui/DataTextEdit.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/WaitWithMessages.h"
#include "memories/MemoryMessage.h"
#include "memories/PcMemories.h"
#include "memories/MemoryCsv.h"
#include "memories/MemoryTransfer.h"
#include "memories/ui/DlgMemRadio.h"
#include "memories/ui/ImportExport.h"
#include "platform/Files.h"
#include "memories/ui/Liste.h"
#include "memories/ui/Mem.h"
#include "panel/PanelCommands.h"
#include "panel/PanelState.h"
#include "panel/RadioModel.h"
#include "platform/Prompter.h"
#include "platform/qt/TextCodec.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace talvoro {

CDlgMem* pDlgMem = nullptr;

namespace {

// Tooltip string ids by control.
const std::pair<int, unsigned> kTips[] = {
    {1043, 1045}, {1044, 1046}, {1074, 1036}, {1075, 1037}, {1078, 1038}, {1038, 1039}, {1077, 1040},
    {1028, 1041}, {1041, 1042}, {1042, 1035}, {1040, 1010}, {1076, 1043}, {1056, 1044}, {1029, 1061},
    {1045, 1070}, {1046, 1211}, {1139, 1205}, {1030, 1188}, {1034, 1191}, {1035, 1192}, {1036, 1193},
    {1037, 1194}, {1538, 1195}, {1539, 1196}, {1544, 1197}, {1048, 1198}, {1049, 1199}, {1051, 1200},
    {1009, 1202}, {1080, 1253}, {1143, 1368}, {1144, 1369}, {1166, 1391},
};

// Selects the entry with this text. MatchFixedString ignores case, so "usb" finds "USB". An empty
// or unlisted text gives index -1, which leaves the box with no selection.
void SelectText(QComboBox* box, const std::string& text)
{
    box->setCurrentIndex(text.empty() ? -1 : box->findText(QString::fromStdString(text), Qt::MatchFixedString));
}

} // namespace

CDlgMem::CDlgMem() : CMemoryWindow(IDD, IDC_MEM_GRID, kMemSection, &CMem::m_btnPcMem)
{
    setWindowTitle(QStringLiteral("Talvoro - Memories"));

    m_editDescription = new QLineEdit;
    SetControlId(m_editDescription, IDC_MEM_DESCRIPTION);
    LimitDescriptionToDataText();
    // The filter catches the loss of focus of this edit and of the offset edit, so their rules run
    // when the operator leaves the field.
    m_editDescription->installEventFilter(this);
    m_editVfoA = MakeNumberEdit(IDC_MEM_VFOA, 0);
    m_editVfoB = MakeNumberEdit(IDC_MEM_VFOB, 0);
    m_editOffset = MakeNumberEdit(IDC_MEM_OFFSET, 0);
    m_editOffset->installEventFilter(this);
    m_editTone = MakeNumberEdit(IDC_MEM_TONE_VALUE, 1);
    m_editFormat = MakeNumberEdit(1033, 0);
    // This edit is placed in no layout, so it needs its parent set by hand to be owned by the
    // window, and it stays hidden.
    m_editFormat->setParent(this);
    m_editFormat->hide();
    m_cbModeA = MakeCombo(IDC_MEM_MODEA);
    m_cbModeB = MakeCombo(IDC_MEM_MODEB);
    m_cbActiveVfo = MakeCombo(IDC_MEM_ACTIVE_VFO);
    m_cbActiveVfo->addItems({QStringLiteral("VFO A"), QStringLiteral("VFO B")});
    m_cbActiveVfo->setCurrentIndex(0);

    m_btnFilterA = MakeToggle(IDC_MEM_FILTERA, "Filter", true);
    m_btnFilterB = MakeToggle(IDC_MEM_FILTERB, "Filter", true);
    m_btnSplit = MakeToggle(IDC_MEM_SPLIT, "Split", false);
    m_btnDupPlus = MakeToggle(IDC_MEM_DUP_PLUS, "DUP +", false);
    m_btnDupMinus = MakeToggle(IDC_MEM_DUP_MINUS, "DUP -", false);
    m_btnAtt = MakeToggle(IDC_MEM_ATT, "Att", false);
    m_btnPre = MakeToggle(IDC_MEM_PRE, "Pre", false);
    m_btnAgc = MakeToggle(IDC_MEM_AGC, "AGC", false);
    m_btnNb = MakeToggle(IDC_MEM_NB, "NB", false);
    m_btnTone = MakeToggle(IDC_MEM_TONE, "Tone", false);
    m_btnTsql = MakeToggle(IDC_MEM_TSQL, "TSQL", false);
    m_btnVox = MakeToggle(IDC_MEM_VOX, "Vox", false);
    m_btnBkin = MakeToggle(IDC_MEM_BKIN, "BKin", false);
    m_btnComp = MakeToggle(IDC_MEM_COMP, "Comp", false);

    QLabel* warning = MakeWarning(IDC_MEM_WARNING);

    auto* strip = new QGridLayout;
    strip->addWidget(new QLabel(QStringLiteral("Description")), 0, 0);
    strip->addWidget(m_editDescription, 0, 1, 1, 3);
    AddVfoRows(strip);
    strip->addWidget(m_cbActiveVfo, 2, 4);

    // Duplex, offset and tone value share one container so that OnActivate can show or hide them
    // together for the radio model.
    m_toneGroup = new QWidget;
    auto* tone = new QGridLayout(m_toneGroup);
    tone->setContentsMargins(0, 0, 0, 0);
    auto* toneLabel = new QLabel(QStringLiteral("Tone"));
    SetControlId(toneLabel, 1211);
    auto* dupLabel = new QLabel(QStringLiteral("Value of Dup"));
    SetControlId(dupLabel, 1213);
    tone->addWidget(m_btnDupPlus, 0, 0);
    tone->addWidget(m_btnDupMinus, 0, 1);
    tone->addWidget(dupLabel, 1, 0);
    tone->addWidget(m_editOffset, 1, 1);
    tone->addWidget(toneLabel, 2, 0);
    tone->addWidget(m_editTone, 2, 1);
    strip->addWidget(m_toneGroup, 0, 5, 3, 1);

    auto* switches = new QHBoxLayout;
    for (CButtonST* b : {m_btnAtt, m_btnPre, m_btnAgc, m_btnNb, m_btnTone, m_btnTsql, m_btnVox, m_btnBkin, m_btnComp})
        switches->addWidget(b);

    auto* newMem = MakeIdButton("New", IDC_MEM_NEW);
    auto* remove = MakeIdButton("Delete", IDC_MEM_DELETE);
    auto* save = MakeIdButton("Save", IDC_MEM_SAVE);
    auto* active = MakeIdButton("Active", IDC_MEM_ACTIVE);
    auto* transfer = MakeIdButton("Act.  Tr.", IDC_MEM_ACTIVE_TRANSFER);
    auto* read = MakeIdButton("Read mem.", IDC_MEM_READ);
    auto* write = MakeIdButton("Write mem.", IDC_MEM_WRITE);
    auto* print = MakeIdButton("Print", IDC_MEM_PRINT);
    auto* exportCsv = MakeIdButton("Export", IDC_MEM_EXPORT);
    auto* importCsv = MakeIdButton("Import", IDC_MEM_IMPORT);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {newMem, remove, save, active, transfer, read, write, print, exportCsv, importCsv})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(strip);
    layout->addLayout(switches);
    layout->addLayout(buttons);
    layout->addWidget(warning);
    // The window takes any size the operator or its stored rectangle gives it.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    setSizeGripEnabled(true);
    resize(900, 600);

    // Clearing the editor changes no file, so it uses Run; Delete and Save use RunAndSave, which
    // also gives the logic the current path.
    connect(newMem, &QPushButton::clicked, this, [this] { Run([](CPcMemories& l) { l.ClearEditor(); }); });
    connect(remove, &QPushButton::clicked, this, [this] { RunAndSave([](CPcMemories& l) { l.DeleteMemory(); }); });
    connect(save, &QPushButton::clicked, this, [this] { RunAndSave([](CPcMemories& l) { l.OnSave(); }); });
    connect(active, &QPushButton::clicked, this, [this] {
        if (!TransferBusy())
            ApplyToRadio();
    });
    connect(transfer, &QPushButton::clicked, this, &CDlgMem::OnActiveTransfer);
    connect(read, &QPushButton::clicked, this, [this] {
        // The transfer itself is supplied from outside as a callback; with none set, the button
        // does nothing. The same holds for writing.
        if (m_onReadFromRadio)
            m_onReadFromRadio();
    });
    connect(write, &QPushButton::clicked, this, [this] {
        if (m_onWriteToRadio)
            m_onWriteToRadio();
    });
    connect(print, &QPushButton::clicked, this, &CDlgMem::PrintList);
    connect(exportCsv, &QPushButton::clicked, this, &CDlgMem::OnExport);
    connect(importCsv, &QPushButton::clicked, this, &CDlgMem::OnImport);
    // Connects a button to a rule of the logic. Qt emits clicked after the button's checked state
    // has changed, so the Collect inside Run already gives the handler the new state, and the
    // Refresh after it shows whatever the rule changed on other buttons.
    const auto rule = [this](CButtonST* button, void (CPcMemories::*handler)()) {
        connect(button, &QPushButton::clicked, this, [this, handler] { Run([handler](CPcMemories& l) { (l.*handler)(); }); });
    };
    rule(m_btnDupPlus, &CPcMemories::OnDupPlus);
    rule(m_btnDupMinus, &CPcMemories::OnDupMinus);
    rule(m_btnSplit, &CPcMemories::OnSplit);
    rule(m_btnAtt, &CPcMemories::OnAtt);
    rule(m_btnPre, &CPcMemories::OnPre);
    m_grid->SetNotifyHandler([this](const GridNotification& n) { return OnGridNotify(n); });
}

CDlgMem::~CDlgMem() = default;

// Gives null when there is no main dialog or when it does not implement PanelCommands. Callers
// test for that, which lets the window work on its file without a radio panel.
PanelCommands* CDlgMem::Commands() const
{
    return dynamic_cast<PanelCommands*>(m_pMainDlg);
}

bool CDlgMem::OnInitDialog()
{
    // A second call keeps the existing logic and its loaded memories.
    if (m_logic)
        return true;
    TranslateWithTips(kTips);
    TakeAppServices(m_pIni, m_pTable, m_pPrompter);
    // The logic is constructed with references, so a service the application does not supply is
    // replaced by an empty one. The replacements are static and therefore outlive the window. The
    // substitute prompter shows nothing and answers every question with IDCANCEL.
    static CIni noIni;
    static const CLanguageTable noTable;
    struct NoPrompter : Prompter {
        int messageBox(const std::string&, unsigned, unsigned) override { return IDCANCEL; }
    };
    static NoPrompter noPrompter;
    CIni& ini = m_pIni ? *m_pIni : noIni;
    const CLanguageTable& table = m_pTable ? *m_pTable : noTable;
    Prompter& prompter = m_pPrompter ? *m_pPrompter : static_cast<Prompter&>(noPrompter);
    m_logic = std::make_unique<CPcMemories>(*m_grid, ini, table, prompter);
    // Qt stacks override cursors, so each call with true needs a matching call with false.
    m_logic->m_waitCursor = [](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    m_grid->setFont(font());
    m_logic->SetupGrid();
    // The plain title is kept before LoadMemories replaces it. Later loads build the caption from
    // this copy, so file names do not pile up in the title.
    m_strCaption = EncodeText(windowTitle());
    FillModeLists(m_logic->m_modes);
    LoadMemories();
    return true;
}

// File and grid -------------------------------------------------------------------

void CDlgMem::LoadMemories()
{
    CPcMemories& logic = Logic();
    // The window holds the path and hands it over before each load or save, so a changed
    // m_strFilePath takes effect at the next one.
    logic.m_strFilePath = m_strFilePath;
    setWindowTitle(DecodeText(logic.Caption(m_strCaption)));
    RunLong([&](CResponsiveWork&) { logic.LoadMemories(); });
    // The logic sized the grid to the rows it loaded; the header alone is sized here.
    if (m_grid->GetRowCount() <= m_grid->GetFixedRowCount())
        m_grid->AutoSize();
    m_grid->viewport()->update();
}

void CDlgMem::SaveMemories()
{
    CPcMemories& logic = Logic();
    logic.m_strFilePath = m_strFilePath;
    RunLong([&](CResponsiveWork&) { logic.SaveMemories(); });
}

// Lends the logic two hooks for the length of one operation: m_turn calls work.Turn, and
// m_offThread passes a job to work.RunOffThread. The operation also receives the work object, for
// jobs of its own.
void CDlgMem::RunLong(const std::function<void(CResponsiveWork&)>& operation)
{
    CPcMemories& logic = Logic();
    CResponsiveWork work;
    // The previous hooks are kept instead of being cleared, so a RunLong nested in another gives
    // the outer one its hooks back.
    const auto turn = std::exchange(logic.m_turn, [&work] { work.Turn(); });
    const auto offThread =
        std::exchange(logic.m_offThread, [&work](const std::function<void()>& w) { work.RunOffThread(w); });
    operation(work);
    // The lent hooks refer to the local work object and must be out of the logic before it is
    // destroyed here.
    logic.m_turn = turn;
    logic.m_offThread = offThread;
}

// Passes grid events to the logic and then redraws the editor. Unlike Run it does not collect the
// widgets first, so the editor shows what m_editor holds after the event.
int CDlgMem::OnGridNotify(const GridNotification& n)
{
    CPcMemories& logic = Logic();
    switch (n.code) {
    case NM_CLICK:
        logic.OnGridClick(n.row, n.col);
        break;
    case GVN_SELCHANGED: {
        // The focus cell is asked from the grid instead of using the row and column of the
        // notification.
        const CCellID focus = m_grid->GetFocusCell();
        logic.OnGridSelChanged(focus.row, focus.col);
        break;
    }
    case GVN_BEGINLABELEDIT:
        // A nonzero result is the number of the pick list for this cell; zero means the cell has
        // none, and no list opens. m_pickList, when set, answers in place of the dialog, and a
        // cancelled choice changes nothing.
        if (const int list = logic.OnBeginLabelEdit(n.row, n.col)) {
            std::string value = m_grid->GetItemText(n.row, n.col);
            const bool chosen = m_pickList ? m_pickList(list, value) : RunPickList(this, list, value);
            if (chosen)
                logic.OnPickListChosen(n.row, n.col, value);
        }
        break;
    case GVN_ENDLABELEDIT:
        logic.OnEndLabelEdit(n.row, n.col, m_grid->GetItemText(n.row, n.col));
        break;
    default:
        // Other codes leave the editor and the grid as they are, without a refresh.
        return 0;
    }
    Refresh();
    m_grid->viewport()->update();
    return 0;
}

// Editor --------------------------------------------------------------------------

void CDlgMem::Run(const std::function<void(CPcMemories&)>& operation)
{
    // Refresh changes widgets and focus, which can raise events that lead back here. Running then
    // would collect a half-filled editor.
    if (m_bRefreshing)
        return;
    CPcMemories& logic = Logic();
    Collect();
    if (PanelCommands* commands = Commands()) {
        // The limits are copied on every run, so the operation works with the panel's present
        // ones; without a panel the last ones remain.
        logic.m_nLowerLimit = commands->State().m_nLowerLimit;
        logic.m_nUpperLimit = commands->State().m_nUpperLimit;
    }
    operation(logic);
    Refresh();
    m_grid->viewport()->update();
}

void CDlgMem::RowToEditor()
{
    Run([](CPcMemories& l) { l.RowToEditor(); });
}

void CDlgMem::RunAndSave(const std::function<void(CPcMemories&)>& operation)
{
    // Run is the outer frame, so the editor is refreshed only after the long operation has ended.
    Run([&](CPcMemories& l) {
        l.m_strFilePath = m_strFilePath;
        RunLong([&](CResponsiveWork&) { operation(l); });
    });
}

// Returns false when there is no panel, when a refresh is under way, or when the logic did not
// apply the memory. setup is passed on unchanged and may be null, as it is for the Active button.
bool CDlgMem::ApplyToRadio(SentFrames* setup)
{
    PanelCommands* commands = Commands();
    bool applied = false;
    if (commands)
        Run([&](CPcMemories& l) { applied = l.ApplyToRadio(*commands, setup); });
    return applied;
}

// Without a panel there is no state to ask, and the answer is false.
bool CDlgMem::TransferBusy() const
{
    PanelCommands* commands = Commands();
    return commands && MemoryTransferGuard::Busy(commands->State());
}

void CDlgMem::StoreRadioState()
{
    // During a transfer the VFOs step through channels, so their state would not be the operator's
    // own.
    if (TransferBusy())
        return;
    if (PanelCommands* commands = Commands())
        Run([commands](CPcMemories& l) { l.StoreRadioState(*commands); });
}

void CDlgMem::OnActiveTransfer()
{
    if (TransferBusy())
        return;
    ApplyToRadio();
    // The flag is set before the window is shown, and the pointer is tested again afterwards
    // instead of being remembered from here.
    if (pDlgMemRadio)
        pDlgMemRadio->m_bPendingStore = 1;
    if (PanelCommands* commands = Commands())
        commands->ShowRadioMemories(1);
    // The radio memory window takes the radio's state into its editor.
    if (pDlgMemRadio)
        QMetaObject::invokeMethod(pDlgMemRadio, "StoreRadioState");
}

void CDlgMem::OnActivate()
{
    CPcMemories& logic = Logic();
    PanelCommands* commands = Commands();
    // With no panel there is no radio model to adapt to, so only the selected row is loaded into
    // the editor.
    if (!commands) {
        Run([](CPcMemories& l) { l.RowToEditor(); });
        return;
    }
    const CPanelState& state = commands->State();
    // Takes typed values into m_editor first; the Refresh at the end would otherwise put the older
    // ones back.
    Collect();
    // The controls are fitted to the radio only when Activate returns true; otherwise just the
    // editor and the grid are redrawn.
    if (logic.Activate(state.m_nModel, state.m_bExtensions != 0, state.m_arrModelModes)) {
        for (QWidget* w : std::initializer_list<QWidget*>{m_btnAtt, m_btnPre, m_btnAgc, m_btnNb, m_btnTone, m_btnTsql,
                                                          m_btnVox, m_btnBkin, m_btnComp, m_btnDupPlus, m_btnDupMinus,
                                                          m_editOffset})
            w->setEnabled(logic.m_bLastExtensions != 0);
        const RadioModel& model = RadioModelOf(state.m_nModel);
        m_toneGroup->setVisible(model.duplex);
        // The two tone buttons take their captions and tooltips from the model, just as the
        // restore of a VFO takes their sub-commands from it.
        m_btnTone->setText(QString::fromLatin1(model.tone.caption));
        m_btnTsql->setText(QString::fromLatin1(model.toneSquelch.caption));
        m_toolTip.AddToolId(m_btnTone, model.tone.toolTipId);
        m_toolTip.AddToolId(m_btnTsql, model.toneSquelch.toolTipId);
        // The lists are filled with the modes Activate settled; the Refresh below then selects the
        // editor's modes in them again.
        FillModeLists(logic.m_modes);
    }
    Refresh();
    m_grid->viewport()->update();
}

// Copies the widgets into m_editor and is the counterpart of Refresh. A field added to one has to
// be added to the other, or it is lost or goes stale on the next Run.
void CDlgMem::Collect()
{
    if (!m_logic)
        return;
    MemoryEditor& e = m_logic->m_editor;
    CollectShared(e);
    e.modeA = EncodeText(m_cbModeA->currentText());
    e.modeB = EncodeText(m_cbModeB->currentText());
    e.activeVfoB = m_cbActiveVfo->currentIndex() != 0;
    TakeNumber(m_editOffset, e.offset);
    e.att = m_btnAtt->isChecked();
    e.pre = m_btnPre->isChecked();
    e.agc = m_btnAgc->isChecked();
    e.nb = m_btnNb->isChecked();
    e.vox = m_btnVox->isChecked();
    e.bkin = m_btnBkin->isChecked();
    e.comp = m_btnComp->isChecked();
    TakeToneTenths(e.toneValue);
}

void CDlgMem::Refresh()
{
    if (!m_logic)
        return;
    // Held until the focus has moved as well: setFocus can send a FocusOut to the description or
    // offset edit, whose rule would otherwise start in the middle of this refresh.
    m_bRefreshing = true;
    const MemoryEditor& e = m_logic->m_editor;
    ShowShared(e);
    SelectText(m_cbModeA, e.modeA);
    SelectText(m_cbModeB, e.modeB);
    m_cbActiveVfo->setCurrentIndex(e.activeVfoB ? 1 : 0);
    ShowNumber(m_editOffset, static_cast<double>(e.offset));
    m_btnAtt->setChecked(e.att);
    m_btnPre->setChecked(e.pre);
    m_btnAgc->setChecked(e.agc);
    m_btnNb->setChecked(e.nb);
    m_btnVox->setChecked(e.vox);
    m_btnBkin->setChecked(e.bkin);
    m_btnComp->setChecked(e.comp);
    ShowToneTenths(e.toneValue);
    // The logic names a control by its id to ask for the focus; zero means no request, and an
    // unknown id is ignored.
    if (const int focus = m_logic->TakeFocus())
        if (QWidget* w = Control(focus))
            w->setFocus();
    m_bRefreshing = false;
}

// Printing, placement, events ----------------------------------------------------

void CDlgMem::SetUpPrint()
{
    CPcMemories& logic = Logic();
    m_grid->SetPrintHeader(logic.PrintTitle(MainTitle()));
    // The page text comes from the language table; without one the grid keeps its present footer
    // format.
    if (m_pTable)
        m_grid->SetPrintFooterFormat(m_pTable->LoadTranslatedString(IDS_MEM_PAGE));
}

void CDlgMem::OnDeleteKey()
{
    RunAndSave([](CPcMemories& l) { l.DeleteMemory(); });
}

bool CDlgMem::eventFilter(QObject* watched, QEvent* event)
{
    // The filter is installed in the constructor, before m_logic exists, hence the test. The event
    // is always passed on to the base class, so the edits still handle their own loss of focus.
    if (event->type() == QEvent::FocusOut && m_logic && !m_bRefreshing) {
        if (watched == m_editDescription)
            Run([](CPcMemories& l) { l.OnDescriptionKillFocus(); });
        else if (watched == m_editOffset)
            Run([](CPcMemories& l) { l.OnDupValueKillFocus(); });
    }
    return CMemoryWindow::eventFilter(watched, event);
}

bool CDlgMem::RunCsvOptions(bool import, CImportExport& dlg)
{
    Logic();   // the settings, texts and message boxes are known from here on
    dlg.Prepare(import, m_pIni, m_pTable, m_pPrompter, DataFolder(), kMemSection, kMemKeyLastCsv, kMemDefaultCsv);
    // m_csvOptions, when set, answers in place of the modal dialog. Chosen turns either result
    // into the yes or no that the callers test.
    return dlg.Chosen(m_csvOptions ? m_csvOptions(dlg) : dlg.DoModal());
}

void CDlgMem::OnExport()
{
    CImportExport dlg(this);
    if (!RunCsvOptions(false, dlg))
        return;
    // Collect is called directly, since an export changes nothing that would need the refresh of
    // Run.
    Collect();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::string error;
    bool written = false;
    RunLong([&](CResponsiveWork& work) {
        const std::string bytes = Logic().ExportCsv(dlg.m_strFieldSep[0], dlg.m_strDecimalSep[0]);
        // The text is built first and only the file write goes off the thread. written and error
        // are locals read after RunLong, so the write must have finished by the time RunOffThread
        // returns.
        work.RunOffThread([&] { written = ReplaceFileAtomically(dlg.m_strPath, bytes, &error); });
    });
    QApplication::restoreOverrideCursor();
    // The path is the last file only when the export was written.
    if (m_pIni && written)
        m_pIni->WriteString(kMemSection, kMemKeyLastCsv, dlg.m_strPath.c_str());
    if (!m_pPrompter || !m_pTable)
        return;
    if (!written)
        MemoryMessageBox(*m_pPrompter, *m_pTable, m_pTable->FormatString1(kStrCsvExportFailed, error), MB_ICONSTOP);
    else
        MemoryMessageBox(*m_pPrompter, *m_pTable, m_pTable->FormatId(kStrCsvExported, dlg.m_strPath),
                         MB_ICONINFORMATION);
}

void CDlgMem::OnImport()
{
    // An import replaces records that a running transfer may be reading or storing, so it does not
    // start during one.
    if (TransferBusy())
        return;
    CImportExport dlg(this);
    if (!RunCsvOptions(true, dlg) || !m_pPrompter || !m_pTable)
        return;
    // Anything but Yes ends here, before the file is read or a memory is touched.
    if (MemoryMessageBox(*m_pPrompter, *m_pTable, m_pTable->FormatId(kStrCsvConfirmImport, dlg.m_strPath),
                         MB_YESNO | MB_ICONINFORMATION)
        != IDYES)
        return;
    std::string bytes;
    if (!ReadCsv(dlg.m_strPath, bytes))
        return;
    // The path is remembered as soon as the file could be read, even if its contents are then
    // refused.
    if (m_pIni)
        m_pIni->WriteString(kMemSection, kMemKeyLastCsv, dlg.m_strPath.c_str());
    bool imported = false;
    // Run surrounds RunLong so that the editor follows the imported memories once the work is
    // done.
    Run([&](CPcMemories& l) {
        RunLong([&](CResponsiveWork&) { imported = l.ImportCsv(bytes, dlg.m_strFieldSep[0], dlg.m_strDecimalSep[0]); });
    });
    if (!imported)
        return;
    m_grid->setFocus();
    // Reached only after a successful import; a refused one leaves the memory file unwritten.
    SaveMemories();
}

} // namespace talvoro
