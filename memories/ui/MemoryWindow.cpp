/*
 * Moves data between the controls that both memory windows have and their editor structures, and
 * handles their services, printing, position and window events. The constructor makes the grid;
 * the derived window must create the editor controls before the functions that fill or read them
 * run, as those use the pointers unchecked. Numbers are shown through ShowNumber, which remembers
 * the resulting text, and are taken back only when that text has changed. Closing merely hides the
 * window, and hiding saves its position and releases its switch on the memories page.
 */
#include "memories/ui/MemoryWindow.h"

#include "controls/ui/ButtonST.h"
#include "controls/ui/ControlId.h"
#include "controls/ui/MyGridCtrl.h"
#include "controls/ui/NumEdit.h"
#include "core/LanguageTable.h"
#include "core/PrivateProfile.h"
#include "core/Profile.h"
#include "core/ui/DataTextEdit.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/TranslateDialog.h"
#include "memories/MemoryCsv.h"
#include "memories/MemoryMessage.h"
#include "memories/PcMemories.h"
#include "memories/RadioMemories.h"
#include "memories/ui/Mem.h"
#include "panel/PanelCommands.h"
#include "panel/PanelState.h"
#include "platform/Files.h"
#include "platform/Prompter.h"
#include "platform/qt/TextCodec.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <cerrno>
#include <cmath>

namespace talvoro {

namespace {

constexpr const char* kWarning =
    "ATTENTION: the set of remote commands of the IC-706 is limited and for this is not possible to read/write from "
    "the RTX the memory name, the tone and read the DUP state. These limitations are hardware and not resolvable by "
    "computer software.";

} // namespace

CButtonST* MakeMemoryToggle(int id, const char* text, int align)
{
    auto* button = new CButtonST;
    SetControlId(button, id);
    button->setText(QString::fromLatin1(text));
    button->setCheckable(true);
    // In a dialog, Enter would otherwise press an auto-default button while the operator is typing
    // in an edit.
    button->setAutoDefault(false);
    button->SetBitmapResources(220, 0, 219);
    button->SetDrawBorder(false);
    button->SetBtnCursor(207);
    button->SetAlign(align);
    return button;
}

CMemoryWindow::CMemoryWindow(unsigned idd, int gridId, const char* positionSection, QPushButton* CMem::*pageSwitch)
    : CMyFontDialog(idd), m_positionSection(positionSection), m_pageSwitch(pageSwitch)
{
    m_grid = new CMyGridCtrl(this);
    SetControlId(m_grid, gridId);
    m_grid->SetControlId(gridId);
    // The window sees the grid's events before the grid does, which eventFilter needs to catch the
    // Delete key.
    m_grid->installEventFilter(this);
}

CButtonST* CMemoryWindow::MakeToggle(int id, const char* text, bool imageRight)
{
    return MakeMemoryToggle(id, text, imageRight ? kToggleImageRight : kToggleImageAbove);
}

CNumEdit* CMemoryWindow::MakeNumberEdit(int id, int decimals)
{
    auto* edit = new CNumEdit;
    SetControlId(edit, id);
    edit->SetOptions(decimals, ',', '.', 0, kMemoryNumberDigits, false, false, false);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

QComboBox* CMemoryWindow::MakeCombo(int id)
{
    auto* box = new QComboBox;
    SetControlId(box, id);
    return box;
}

QLabel* CMemoryWindow::MakeWarning(int id)
{
    auto* warning = new QLabel(QString::fromLatin1(kWarning));
    SetControlId(warning, id);
    warning->setWordWrap(true);
    // A label does not paint its own background by default; without this the yellow would not
    // show.
    warning->setAutoFillBackground(true);
    QPalette palette = warning->palette();
    palette.setColor(QPalette::Window, QColor(255, 255, 0));
    warning->setPalette(palette);
    return warning;
}

// The editor controls must exist already. Row 0 of the strip is left to the caller.
void CMemoryWindow::AddVfoRows(QGridLayout* strip)
{
    strip->addWidget(new QLabel(QStringLiteral("VFO-A")), 1, 0);
    strip->addWidget(m_editVfoA, 1, 1);
    strip->addWidget(m_cbModeA, 1, 2);
    strip->addWidget(m_btnFilterA, 1, 3);
    strip->addWidget(new QLabel(QStringLiteral("VFO-B")), 2, 0);
    strip->addWidget(m_editVfoB, 2, 1);
    strip->addWidget(m_cbModeB, 2, 2);
    strip->addWidget(m_btnFilterB, 2, 3);
    strip->addWidget(m_btnSplit, 1, 4);
}

QWidget* CMemoryWindow::Control(int id) const
{
    return FindControl(this, id);
}

// Services ------------------------------------------------------------------------

CIni* CMemoryWindow::Ini() const
{
    // The window's own settings come first, then the application's. Null when there are neither,
    // so callers must check; Table and Prompts follow the same rule.
    return m_pIni ? m_pIni : theApp ? &theApp->m_ini : nullptr;
}

const CLanguageTable* CMemoryWindow::Table() const
{
    return m_pTable ? m_pTable : theApp ? &theApp->m_languageTable : nullptr;
}

void CMemoryWindow::TranslateWithTips(std::span<const std::pair<int, unsigned>> tips)
{
    // The tooltips are given the address of the table, so the empty one is static and outlives
    // this call.
    static const CLanguageTable noTable;
    const CLanguageTable& table = Table() ? *Table() : noTable;
    TranslateDialog(this, table);
    m_toolTip.Create(this, &table);
    for (const auto& [id, text] : tips)
        if (QWidget* w = Control(id))
            m_toolTip.AddToolId(w, text);
}

std::string CMemoryWindow::Text(unsigned id) const
{
    const CLanguageTable* table = Table();
    return table ? table->LoadTranslatedString(id) : std::string();
}

Prompter* CMemoryWindow::Prompts() const
{
    return m_pPrompter ? m_pPrompter : theApp ? &theApp->GetPrompter() : nullptr;
}

int CMemoryWindow::Ask(const std::string& text, unsigned flags) const
{
    Prompter* prompter = Prompts();
    const CLanguageTable* table = Table();
    // Without a prompter or a table nothing is shown and the answer is IDCANCEL, so a caller
    // testing for IDYES does not go ahead.
    return prompter && table ? MemoryMessageBox(*prompter, *table, text, flags) : IDCANCEL;
}

std::string CMemoryWindow::MainTitle() const
{
    return m_pMainDlg ? EncodeText(m_pMainDlg->windowTitle()) : std::string();
}

std::string CMemoryWindow::DataFolder() const
{
    // The cast gives null for a missing main window too. An empty folder there also falls through
    // to the program folder.
    if (auto* commands = dynamic_cast<PanelCommands*>(m_pMainDlg); commands && !commands->State().m_strDataFolder.empty())
        return commands->State().m_strDataFolder;
    return theApp ? theApp->m_strAppFolder : std::string();
}

// Editor --------------------------------------------------------------------------

void CMemoryWindow::FillModeLists(const std::vector<std::string>& modes)
{
    // Clearing and filling the lists changes their current item; with signals blocked, no handler
    // takes that for a choice of the operator.
    const QSignalBlocker blockA(m_cbModeA);
    const QSignalBlocker blockB(m_cbModeB);
    for (QComboBox* box : {m_cbModeA, m_cbModeB}) {
        box->clear();
        for (const std::string& mode : modes)
            box->addItem(QString::fromStdString(mode));
    }
}

void CMemoryWindow::LimitDescriptionToDataText()
{
    // The table is looked up when a character is refused, not now, so a table set later is still
    // the one used.
    LimitToDataText(m_editDescription, [this](const std::string& c) {
        if (const CLanguageTable* table = Table())
            Ask(DataCharacterMessage(*table, c), MB_OK | MB_ICONEXCLAMATION);
    });
}

// The modes and the tone value are not among the fields taken here.
template <class Editor>
void CMemoryWindow::CollectShared(Editor& e) const
{
    // The description is encoded again only when the text differs. Bytes that would not survive
    // decoding and encoding unchanged are thus kept as long as nobody edits them.
    const QString typed = m_editDescription->text();
    if (typed != DecodeText(e.description))
        e.description = EncodeDataText(typed);
    // An untouched edit leaves its field alone, while the buttons below are taken as they stand.
    TakeNumber(m_editVfoA, e.vfoA);
    TakeNumber(m_editVfoB, e.vfoB);
    e.filterA = m_btnFilterA->isChecked();
    e.filterB = m_btnFilterB->isChecked();
    e.split = m_btnSplit->isChecked();
    e.dupPlus = m_btnDupPlus->isChecked();
    e.dupMinus = m_btnDupMinus->isChecked();
    e.tone = m_btnTone->isChecked();
    e.tsql = m_btnTsql->isChecked();
}

template <class Editor>
void CMemoryWindow::ShowShared(const Editor& e)
{
    // Setting the same text again would move the cursor to the end while the operator types.
    if (m_editDescription->text() != DecodeText(e.description))
        m_editDescription->setText(DecodeText(e.description));
    ShowNumber(m_editVfoA, static_cast<double>(e.vfoA));
    ShowNumber(m_editVfoB, static_cast<double>(e.vfoB));
    m_btnFilterA->setChecked(e.filterA);
    m_btnFilterB->setChecked(e.filterB);
    m_btnSplit->setChecked(e.split);
    m_btnDupPlus->setChecked(e.dupPlus);
    m_btnDupMinus->setChecked(e.dupMinus);
    m_btnTone->setChecked(e.tone);
    m_btnTsql->setChecked(e.tsql);
}

// The template bodies are in this file, so each editor type needs its instantiation here; another
// type used elsewhere would fail to link.
template void CMemoryWindow::CollectShared(MemoryEditor&) const;
template void CMemoryWindow::CollectShared(RadioMemoryEditor&) const;
template void CMemoryWindow::ShowShared(const MemoryEditor&);
template void CMemoryWindow::ShowShared(const RadioMemoryEditor&);

void CMemoryWindow::ShowNumber(CNumEdit* edit, double value)
{
    edit->SetValueOrBlank(value);
    // The text is read back from the edit, not formatted from the value, so that it matches what
    // the edit made of it, even when that is a blank.
    m_shownNumbers[edit] = edit->text();
}

bool CMemoryWindow::Typed(const CNumEdit* edit) const
{
    // An edit that ShowNumber has never filled counts as typed in. Text that was changed and then
    // typed back as it was does not.
    const auto shown = m_shownNumbers.find(edit);
    return shown == m_shownNumbers.end() || shown->second != edit->text();
}

void CMemoryWindow::TakeNumber(const CNumEdit* edit, std::int64_t& value) const
{
    // Without this test, the blank shown for a value too long for the edit would be read back over
    // that value.
    if (Typed(edit))
        value = std::llround(edit->GetValue());
}

void CMemoryWindow::TakeToneTenths(std::uint32_t& tenths) const
{
    if (!Typed(m_editTone))
        return;
    const double tone = m_editTone->GetValue();
    // 88.5 becomes 885. Rounding keeps a product that falls just below a whole number from losing
    // a tenth, and zero or less gives 0 because the result is unsigned.
    tenths = tone > 0 ? static_cast<std::uint32_t>(std::llround(tone * 10)) : 0;
}

void CMemoryWindow::ShowToneTenths(std::uint32_t tenths)
{
    // The divisor is a double: 885 gives 88.5, where an integer division would give 88.
    ShowNumber(m_editTone, tenths / 10.0);
}

// CSV -----------------------------------------------------------------------------

bool CMemoryWindow::ReadCsv(const std::string& path, std::string& bytes) const
{
    int error = 0;
    if (ReadWholeFile(path, bytes, &error))
        return true;
    // A file that does not exist gives false without a message; other errors are told with the
    // system's text.
    if (error != ENOENT)
        if (const CLanguageTable* table = Table())
            Ask(table->FormatString1(kStrCsvImportFailed, SystemErrorText(error)), MB_OK | MB_ICONSTOP);
    return false;
}

// Printing, placement, events ----------------------------------------------------

bool CMemoryWindow::PrintListTo(QPrinter& printer)
{
    // Set anew before each print, as in PrintList, so that header and footer belong to the present
    // list.
    SetUpPrint();
    return m_grid->PrintTo(printer, windowTitle());
}

void CMemoryWindow::PrintList()
{
    SetUpPrint();
    m_grid->Print();
}

void CMemoryWindow::SaveWindowPosition()
{
    // The frame of a minimized or maximized window is not a place to come back to, so the position
    // saved before is kept.
    if (!theApp || isMinimized() || isMaximized())
        return;
    const QRect r = frameGeometry();
    CProfile& profile = theApp->m_profile;
    const SettingsBatch batch;
    profile.WriteProfileInt(m_positionSection, "Top", r.top());
    // QRect's bottom is the last row inside the frame, so 1 is added to store the edge: top 100
    // and height 400 give a bottom() of 499, stored as 500. The right side is treated alike.
    profile.WriteProfileInt(m_positionSection, "Bottom", r.bottom() + 1);
    profile.WriteProfileInt(m_positionSection, "Left", r.left());
    profile.WriteProfileInt(m_positionSection, "Right", r.right() + 1);
}

void CMemoryWindow::closeEvent(QCloseEvent* event)
{
    // Refusing the event keeps the window and its contents alive for the next showing; hide then
    // leads to hideEvent.
    event->ignore();
    hide();
}

void CMemoryWindow::showEvent(QShowEvent* event)
{
    CMyFontDialog::showEvent(event);
    // Placed once, the window keeps its place, wherever the operator moves
    // it: shown again, it is not set beside its parent anew.
    setAttribute(Qt::WA_Moved);
    // Showing the window usually activates it as well, so changeEvent may call OnActivate a second
    // time; it must bear being repeated.
    OnActivate();
}

void CMemoryWindow::hideEvent(QHideEvent* event)
{
    CMyFontDialog::hideEvent(event);
    // Saved here because the close button and a plain hide both pass through this event.
    SaveWindowPosition();
    if (pMem)
        (pMem->*m_pageSwitch)->setChecked(false);
}

void CMemoryWindow::changeEvent(QEvent* event)
{
    CMyFontDialog::changeEvent(event);
    // The event comes both when the window gains and when it loses activation; only the gain is of
    // interest.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        OnActivate();
}

bool CMemoryWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        // Returning true ends the key press here, so the grid does not handle Delete itself as
        // well.
        OnDeleteKey();
        return true;
    }
    return CMyFontDialog::eventFilter(watched, event);
}

} // namespace talvoro
