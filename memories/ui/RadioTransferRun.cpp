/*
 * Runs the reading and writing of memories between the PC memory window and the radio, from the
 * first question to the closing message. InstallRadioTransfers hangs both runs on the window's
 * callbacks. Each run makes its own link, checks that it may start, asks the operator, and leaves
 * the loop over the channels to ReadChannelsFromRadio or WriteChannelsToRadio, which call back
 * into the window. Both work on the window's own logic object, so the editor is loaded again from
 * the current row afterwards.
 */
#include "memories/ui/RadioTransferRun.h"

#include "controls/ui/MyGridCtrl.h"
#include "core/LanguageTable.h"
#include "core/ui/TalvoroApp.h"
#include "memories/MemoryMessage.h"
#include "memories/MemoryTransfer.h"
#include "memories/PcMemories.h"
#include "memories/RadioTransfer.h"
#include "memories/ui/DlgMem.h"
#include "memories/ui/LeggiMem.h"
#include "memories/ui/MemoryRadioLink.h"
#include "panel/PanelState.h"
#include "platform/Prompter.h"
#include "platform/qt/TextCodec.h"

#include <fmt/printf.h>

namespace talvoro {

namespace {

constexpr unsigned kStrReadQuestion = 1071;     // "Read and download the RTX memories from %d to %d ?"
constexpr unsigned kStrReadDupQuestion = 1230;  // "... from %d to %d and setting the DUP to %s ?"
constexpr unsigned kStrReadPttQuestion = 1252;  // "ATTENTION, ... the RTX will transmit ..."
constexpr unsigned kStrReadPttQuestion2 = 9904; // "Read the memories from %d to %d using the PTT?"
constexpr unsigned kStrWriteQuestion = 1212;    // "Writes the memories with a description starting Mem.<nn> ..."
constexpr unsigned kStrTransferRunning = 9902;
constexpr unsigned kStrReadStoppedNoAnswer = 9905;

int Ask(const std::string& text, unsigned flags)
{
    // Without the application the answer is IDNO, so no transfer starts unasked.
    return theApp ? MemoryMessageBox(theApp->GetPrompter(), theApp->m_languageTable, text, flags) : IDNO;
}

std::string Text(unsigned id)
{
    return theApp ? theApp->m_languageTable.LoadTranslatedString(id) : std::string();
}

std::string Printf(const std::string& format, int first, int last, const char* dup = nullptr)
{
    // The format is a translated text. One that does not fit the values makes fmt throw, and the
    // operator then sees it unfilled instead of the transfer failing.
    try {
        return dup ? fmt::sprintf(format, first, last, dup) : fmt::sprintf(format, first, last);
    } catch (const fmt::format_error&) {
        return format;
    }
}

// The transfer may start: the main window is there and no other transfer runs.
bool MayStart(CMemoryRadioLink& link)
{
    // Tested first, and silently; the operator is told only about another transfer that is
    // running.
    if (!link.IsUsable())
        return false;
    if (MemoryTransferGuard::Busy(link.State())) {
        Ask(Text(kStrTransferRunning), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

} // namespace

void InstallRadioTransfers(CDlgMem& window, QWidget* mainDlg)
{
    // The window holds these callbacks itself, so its reference lives as long as they do. The main
    // window must outlive them too.
    window.m_onReadFromRadio = [&window, mainDlg] { ReadFromRadio(window, mainDlg); };
    window.m_onWriteToRadio = [&window, mainDlg] { WriteToRadio(window, mainDlg); };
}

void ReadFromRadio(CDlgMem& window, QWidget* mainDlg)
{
    CMemoryRadioLink link(mainDlg);
    if (!MayStart(link))
        return;
    const CPanelState& s = link.State();
    CLeggiMem range(s.m_nPttPort != 0 || s.m_bDriverPtt != 0, &window);
    range.DoModal();
    // The dialog's result is not looked at: a first or last channel of 0 means that no range was
    // chosen.
    if (range.m_nFirst == 0 || range.m_nLast == 0)
        return;
    std::string question;
    // The PTT question comes before the DUP one when both are chosen, and minus is named if both
    // DUP flags are set. The flags themselves are all passed on in the ReadRange below. Channels 1
    // to 20 with minus fill the DUP question with 1, 20 and "-".
    if (range.m_bUsePtt)
        question = Text(kStrReadPttQuestion) + "\n\n" + Printf(Text(kStrReadPttQuestion2), range.m_nFirst, range.m_nLast);
    else if (range.m_bDupPlus || range.m_bDupMinus)
        question = Printf(Text(kStrReadDupQuestion), range.m_nFirst, range.m_nLast, range.m_bDupMinus ? "-" : "+");
    else
        question = Printf(Text(kStrReadQuestion), range.m_nFirst, range.m_nLast);
    if (Ask(question, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
        return;
    CPcMemories& logic = window.Logic();
    // Set for the length of the read only, and cleared before the list is sorted and saved.
    logic.m_bReading = 1;
    const ReadRange what{range.m_nFirst, range.m_nLast, range.m_bDupPlus != 0, range.m_bDupMinus != 0,
                         range.m_bUsePtt != 0};
    const TransferEnd end =
        ReadChannelsFromRadio(link, CMemoryRadioLink::Snapshots(), what, EncodeText(window.windowTitle()),
                              [&](const MemoryRecord& record) {
                                  // Each record is stored as it arrives, so what was read before a
                                  // stop stays in the list and is saved below.
                                  logic.StoreReadMemory(record);
                                  window.Grid()->viewport()->update();
                              });
    logic.m_bReading = 0;
    // Sorted once, after the last record, by the column and direction already chosen.
    logic.SortGrid(logic.m_nSortColumn, logic.m_bSortAscending);
    window.SaveMemories();
    // After sorting, the current row may hold another memory, so the editor is loaded again.
    window.RowToEditor();
    if (end == TransferEnd::NoAnswer)
        Ask(Text(kStrReadStoppedNoAnswer), MB_OK | MB_ICONSTOP);
}

void WriteToRadio(CDlgMem& window, QWidget* mainDlg)
{
    CMemoryRadioLink link(mainDlg);
    if (!MayStart(link))
        return;
    if (Ask(Text(kStrWriteQuestion), MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
        return;
    CPcMemories& logic = window.Logic();
    // The write moves the current cell from channel to channel; the operator's own is kept here
    // and put back at the end.
    const int row = logic.m_nRow, col = logic.m_nCol;
    const std::vector<MemoryRecord> records = logic.Records();
    UnwrittenChannels unwritten;
    const TransferEnd end = WriteChannelsToRadio(
        link, CMemoryRadioLink::Snapshots(), records, EncodeText(window.windowTitle()),
        [&](int index, SentFrames& setup) {
            // Indexes count from 0 and the grid's memories from row 1, so record 4 is row 5. The
            // list must therefore keep its order while the write runs.
            logic.m_nRow = index + 1;
            logic.m_nCol = 0;
            // The row must be in the editor before ApplyToRadio is called for it.
            window.RowToEditor();
            return window.ApplyToRadio(&setup);
        },
        unwritten,
        [&](int index) {
            window.Grid()->SetFocusCell(index + 1, 0);
            window.Grid()->EnsureVisible(index + 1, 0);
        });
    logic.m_nRow = row;
    logic.m_nCol = col;
    window.RowToEditor();
    // The cell is back in place by now; only the messages need the application.
    if (!theApp)
        return;
    // Told however the transfer ended, since channels may be refused in a run that reaches its
    // end.
    TellRefusedChannels(theApp->GetPrompter(), theApp->m_languageTable, unwritten.refused);
    // The message names the channel left without an answer when there is one; 0 means none is
    // known, and the general text is shown.
    if (end == TransferEnd::NoAnswer)
        Ask(unwritten.unanswered != 0
                ? ChannelMessage(theApp->m_languageTable, kStrWriteUnansweredChannel, unwritten.unanswered)
                : Text(kStrWriteStoppedNoAnswer),
            MB_OK | MB_ICONSTOP);
}

} // namespace talvoro
