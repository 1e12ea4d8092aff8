/*
 * Carries the requests of a memory transfer to the main window, which the constructor casts once
 * to the interfaces it may offer. Where an interface is missing, a call does nothing or returns a
 * neutral value, so the transfer code needs no null checks of its own. The link owns the progress
 * window: OpenProgress replaces an earlier one, and CloseProgress or the destructor ends it. A
 * wait that was cut short is remembered and reported by CloseRequested until the next OpenProgress
 * clears it.
 */
#include "memories/ui/MemoryRadioLink.h"

#include "controls/ui/ProgressDlg.h"
#include "core/LanguageTable.h"
#include "core/ui/MainWindow.h"
#include "core/ui/TalvoroApp.h"
#include "link/ui/TxRx.h"
#include "memories/MemoryMessage.h"
#include "panel/PanelCommands.h"
#include "panel/PanelHost.h"
#include "panel/PanelState.h"
#include "platform/Prompter.h"

#include <QWidget>

namespace talvoro {

namespace {

// The state handed out without a main window. It is static so that the reference stays valid, and
// links without a window share it.
CPanelState& NoState()
{
    static CPanelState state;
    return state;
}

} // namespace

// A null main, or one without an interface, leaves that pointer null. The interface pointers are
// plain, unlike the guarded m_pMain, so the link must not be used once the main window is gone.
CMemoryRadioLink::CMemoryRadioLink(QWidget* main, const CLanguageTable* table, Prompter* prompter)
    : m_pMain(main),
      m_pCommands(dynamic_cast<PanelCommands*>(main)),
      m_pHost(dynamic_cast<PanelHost*>(main)),
      m_pMainWindow(dynamic_cast<MainWindow*>(main)),
      m_pTable(table ? table : theApp ? &theApp->m_languageTable : nullptr),
      m_pPrompter(prompter ? prompter : theApp ? &theApp->GetPrompter() : nullptr)
{
}

CMemoryRadioLink::~CMemoryRadioLink()
{
    CloseProgress();
}

CVfoSnapshots& CMemoryRadioLink::Snapshots()
{
    // Static because a link may live for one transfer only, while the saved VFOs must still be
    // there for the next.
    static CVfoSnapshots snapshots;
    return snapshots;
}

CPanelState& CMemoryRadioLink::State()
{
    return m_pCommands ? m_pCommands->State() : NoState();
}

bool CMemoryRadioLink::SendCommand(std::uint8_t command, std::uint8_t sub, const std::uint8_t* data, bool wait)
{
    return m_pCommands && m_pCommands->SendCommand(command, sub, data, wait);
}

std::uint64_t CMemoryRadioLink::LastSerial() const
{
    return m_pCommands ? m_pCommands->LastSerial() : 0;
}

FrameOutcome CMemoryRadioLink::Outcome(std::uint64_t serial) const
{
    return m_pCommands ? m_pCommands->Outcome(serial) : FrameOutcome::Unknown;
}

void CMemoryRadioLink::SelectVfoA()
{
    if (m_pCommands)
        m_pCommands->SelectVfoA();
}

void CMemoryRadioLink::SelectVfoB()
{
    if (m_pCommands)
        m_pCommands->SelectVfoB();
}

int CMemoryRadioLink::EnsureVfoKnown()
{
    return m_pCommands ? m_pCommands->EnsureVfoKnown() : 0;
}

void CMemoryRadioLink::ReadRadioState(bool wait)
{
    if (m_pCommands)
        m_pCommands->ReadRadioState(wait);
}

void CMemoryRadioLink::ClearFunctionStateFlags()
{
    if (m_pCommands)
        m_pCommands->ClearFunctionStateFlags();
}

void CMemoryRadioLink::SetDuplexOffset(int kHz)
{
    if (m_pCommands)
        m_pCommands->SetDuplexOffset(kHz);
}

void CMemoryRadioLink::EnablePolling(bool on)
{
    if (m_pCommands)
        m_pCommands->EnablePolling(on);
}

bool CMemoryRadioLink::WaitEngineIdle()
{
    // True without a main window: there is no engine to wait for.
    return !m_pCommands || m_pCommands->WaitEngineIdle();
}

void CMemoryRadioLink::SetPtt(bool on)
{
    if (m_pMainWindow)
        m_pMainWindow->SetPtt(on);
}

int CMemoryRadioLink::KeyFor(int ms, std::function<void()> atEnd)
{
    // Returns 0 without pTxRx, and atEnd is then dropped without being run.
    return pTxRx ? pTxRx->Switch().KeyFor(ms, std::move(atEnd)) : 0;
}

void CMemoryRadioLink::EndKeyedStretch(int stretch)
{
    if (pTxRx)
        pTxRx->Switch().EndStretch(stretch);
}

bool CMemoryRadioLink::WaitWithMessages(int ms)
{
    // A failed wait counts as a close request only when there is a host; without one the result is
    // false but no flag is set.
    const bool waited = m_pHost && m_pHost->WaitWithMessages(ms);
    if (!waited && m_pHost)
        m_bCloseRequested = true;
    return waited;
}

bool CMemoryRadioLink::CloseRequested()
{
    return m_bCloseRequested || State().m_bClosing;
}

int CMemoryRadioLink::BroadcastState(int code, int value)
{
    return m_pCommands ? m_pCommands->BroadcastState(code, value) : -1;
}

void CMemoryRadioLink::OpenProgress(const std::string& caption, const std::string& text, int lower, int upper,
                                    bool abortButton)
{
    // Goes through CloseProgress because assigning over the pointer would delete an open window at
    // once instead of through deleteLater.
    CloseProgress();
    // A transfer starts: a close that ended an earlier wait is over.
    m_bCloseRequested = false;
    m_pProgress = std::make_unique<CProgressDlg>();
    m_pProgress->Create(m_pMain);
    m_pProgress->SetCaption(caption);
    m_pProgress->SetRange(lower, upper, text);
    m_pProgress->SetStep(1);
    if (!abortButton)
        m_pProgress->HideCancelButton();
}

void CMemoryRadioLink::SetProgressPos(int pos)
{
    if (m_pProgress)
        m_pProgress->SetPos(pos);
}

bool CMemoryRadioLink::IsProgressAborted()
{
    return m_pProgress && m_pProgress->PollCancel();
}

void CMemoryRadioLink::CloseProgress()
{
    if (!m_pProgress)
        return;
    m_pProgress->DestroyWindow();
    // The unique_ptr gives up the window first, so that it is deleted once, by the event loop,
    // after any of its handlers still running. The pointer is null from here on, and a second call
    // returns early.
    m_pProgress.release()->deleteLater();
}

bool CMemoryRadioLink::AskYesNo(unsigned stringId)
{
    // A question that cannot be asked counts as No. No is also the default button below.
    if (!m_pPrompter || !m_pTable)
        return false;
    return MemoryMessageBox(*m_pPrompter, *m_pTable, Text(stringId), MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2)
        == IDYES;
}

std::string CMemoryRadioLink::Text(unsigned stringId)
{
    return m_pTable ? m_pTable->LoadTranslatedString(stringId) : std::string();
}

} // namespace talvoro
