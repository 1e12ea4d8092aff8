// The main window's clipboard hook.

#include "panel/ui/TalvoroDlg.h"

#include "core/Ini.h"
#include "core/Operations.h"
#include "core/ui/TalvoroApp.h"
#include "panel/ClipboardInput.h"
#include "platform/qt/TextCodec.h"

#include <QClipboard>
#include <QGuiApplication>

namespace talvoro {

// The clipboard is joined at most once. While m_clipboardHook holds a live connection a further
// call returns, since a second connection would run ProcessClipboard twice for one copied text.
void CTalvoroDlg::JoinClipboardChain()
{
    if (m_clipboardHook)
        return;
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        m_clipboardHook = connect(clipboard, &QClipboard::dataChanged, this, [this] { ProcessClipboard(); });
}

// Emptying the handle lets JoinClipboardChain connect again later. Without a connection both steps
// do nothing, so a repeated call does no harm.
void CTalvoroDlg::LeaveClipboardChain()
{
    disconnect(m_clipboardHook);
    m_clipboardHook = {};
}

// The click turns over the state, redraws the button and saves 1 or 0. The connection stays as it
// is; ProcessClipboard tests the lit state at each change.
void CTalvoroDlg::OnHookClipboard()
{
    const bool lit = !m_state.GetState(PanelButton::HookClipboard);
    m_state.SetState(PanelButton::HookClipboard, lit);
    RefreshButton(PanelButton::HookClipboard);
    m_app.m_ini.WriteInt("CurrentSet", "Cluster", lit ? 1 : 0);
}

void CTalvoroDlg::ProcessClipboard()
{
    if (!m_state.GetState(PanelButton::HookClipboard) || m_state.m_bClosing)
        return;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    ClipboardSettings settings;
    settings.pttOn = m_state.m_strPttCopyOn;
    settings.pttOff = m_state.m_strPttCopyOff;
    settings.decimal = m_state.m_cDecimalChar;
    settings.multiplier = m_state.m_nMultiplier;
    settings.lower = m_state.m_nLowerLimit;
    settings.upper = m_state.m_nUpperLimit;
    const ClipboardAction action = ReadClipboardText(EncodeText(clipboard->text()), settings);
    switch (action.kind) {
    // The transmitter switches at once, as by its hot key.
    case ClipboardAction::PttOn:
        SetPtt(true);
        break;
    case ClipboardAction::PttOff:
        SetPtt(false);
        break;
    case ClipboardAction::Tune:
        // A tune is an operation: it takes its turn.
        Operations().Submit(COperations::Line::Own, [this, hz = action.hz] { SetFrequencyFromText(*this, hz); });
        break;
    case ClipboardAction::Ignore:
        break;
    }
}

} // namespace talvoro
