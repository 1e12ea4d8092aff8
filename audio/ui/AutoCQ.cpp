/*
 * Shows the voice keyer page and connects a CVoiceKeyer to the rest of the program. The page is
 * the keyer's recorder and its host: sound requests go on to pAudioRecorder, keying to pTxRx, and
 * port and folder come from the main window's panel state. Buttons call the keyer, which reports
 * back through ControlsChanged, and Refresh then redraws them. When a playback started with notify
 * ends, its event returns here, and the keyer's next pass is submitted as an operation.
 */
#include "audio/ui/AutoCQ.h"

#include "audio/ui/AudioRecorder.h"
#include "controls/ui/ControlId.h"
#include "controls/ui/NumEdit.h"
#include "core/Operations.h"
#include "core/ui/TalvoroApp.h"
#include "core/ui/TranslateDialog.h"
#include "core/ui/WaitWithMessages.h"
#include "link/ui/TxRx.h"
#include "panel/PanelCommands.h"
#include "panel/PanelState.h"
#include "platform/Clock.h"
#include "platform/qt/TextCodec.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>

namespace talvoro {

CAutoCQ* pAutoCQ = nullptr;

// Only builds the widgets; the keyer does not exist until OnInitDialog, so the handlers check for
// it.
CAutoCQ::CAutoCQ() : CTabPageSSL(IDD)
{
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Pause (sec.)")), 0, 4);
    for (int n = 0; n < kPhraseCount; ++n) {
        // Phrases count from 1, while ids and the pause array count from 0. For n = 2 this is
        // phrase 3 in grid row 3, with its record button at IDC_AUTOCQ_RECORD1 + 2; row 0 holds
        // the pause heading.
        const int phrase = n + 1;
        grid->addWidget(new QLabel(QStringLiteral("Phrase %1").arg(phrase)), phrase, 0);
        auto* record = MakeIdButton("Record", IDC_AUTOCQ_RECORD1 + n);
        auto* transmit = MakeIdButton("Transmit", IDC_AUTOCQ_TRANSMIT1 + n);
        auto* loop = MakeIdButton("Loop", IDC_AUTOCQ_LOOP1 + n);
        loop->setCheckable(true);
        auto* pause = new CNumEdit;
        SetControlId(pause, IDC_AUTOCQ_PAUSE1 + n);
        pause->SetOptions(0, ',', '.', 0, 4, false, false, false);
        grid->addWidget(record, phrase, 1);
        grid->addWidget(transmit, phrase, 2);
        grid->addWidget(loop, phrase, 3);
        grid->addWidget(pause, phrase, 4);
        connect(record, &QPushButton::clicked, this, [this, phrase, n] {
            if (m_keyer)
                m_keyer->RecordPhrase(phrase, IDC_AUTOCQ_RECORD1 + n);
        });
        connect(transmit, &QPushButton::clicked, this,
                [this, phrase, n] { TransmitPhrase(phrase, IDC_AUTOCQ_TRANSMIT1 + n, false); });
        connect(loop, &QPushButton::clicked, this, [this, phrase](bool down) {
            if (!m_keyer)
                return;
            // Gives the keyer the pauses as typed now, before the loop starts or stops.
            Collect();
            m_keyer->OnLoopButton(phrase, down);
        });
    }
    // The empty row below the last phrase takes the spare height, so the phrase rows stay together
    // at the top.
    grid->setRowStretch(kPhraseCount + 1, 1);
}

CAutoCQ::~CAutoCQ() = default;

QWidget* CAutoCQ::Control(int id) const { return findChild<QWidget*>(QStringLiteral("id%1").arg(id)); }

// Null when no main window is set or when it does not implement PanelCommands; callers fall back
// to 0 or an empty string.
PanelCommands* CAutoCQ::Commands() const { return dynamic_cast<PanelCommands*>(m_pMainDlg); }

void CAutoCQ::SetMainWindow(QWidget* mainDlg)
{
    // Must precede OnInitDialog, which reads the recorder setting through this pointer and does
    // its work only once.
    m_pMainDlg = mainDlg;
    OnInitDialog();
}

bool CAutoCQ::OnInitDialog()
{
    // A repeated call changes nothing and reports success. Without theApp no keyer is made, the
    // result is false and a later call can try again.
    if (m_keyer || !theApp)
        return m_keyer != nullptr;
    const CLanguageTable& language = theApp->m_languageTable;
    TranslateDialog(this, language);
    // The casts are made here because the two interfaces are private bases, and make_unique could
    // not convert to them itself.
    m_keyer = std::make_unique<CVoiceKeyer>(static_cast<KeyerRecorder&>(*this), static_cast<KeyerHost&>(*this), theApp->m_ini, language, theApp->GetPrompter());
    m_toolTip.Create(this, &language);
    for (int n = 0; n < kPhraseCount; ++n) {
        m_toolTip.AddToolId(Control(IDC_AUTOCQ_RECORD1 + n), IDS_AUTOCQ_TIP_RECORD);
        m_toolTip.AddToolId(Control(IDC_AUTOCQ_TRANSMIT1 + n), IDS_AUTOCQ_TIP_TRANSMIT);
        m_toolTip.AddToolId(Control(IDC_AUTOCQ_LOOP1 + n), IDS_AUTOCQ_TIP_LOOP);
        m_toolTip.AddToolId(Control(IDC_AUTOCQ_PAUSE1 + n), IDS_AUTOCQ_TIP_PAUSE);
    }
    PanelCommands* commands = Commands();
    m_keyer->OnInitDialog(commands ? commands->State().m_nAudioRecorder : 0);
    // The keyer's OnInitDialog runs first, so the fields show the pauses it holds afterwards.
    // Refresh leaves these values alone.
    for (int n = 0; n < kPhraseCount; ++n)
        qobject_cast<CNumEdit*>(Control(IDC_AUTOCQ_PAUSE1 + n))->SetValue(m_keyer->m_dPause[n]);
    Refresh();
    return true;
}

void CAutoCQ::Collect()
{
    // While Refresh is changing the controls, the fields are not read back into the keyer.
    if (!m_keyer || m_bRefreshing)
        return;
    for (int n = 0; n < kPhraseCount; ++n)
        if (auto* edit = qobject_cast<CNumEdit*>(Control(IDC_AUTOCQ_PAUSE1 + n)))
            m_keyer->m_dPause[n] = edit->GetValue();
}

void CAutoCQ::Refresh()
{
    if (!m_keyer)
        return;
    m_bRefreshing = true;
    const CLanguageTable* language = theApp ? &theApp->m_languageTable : nullptr;
    // Walks one unbroken id range up to the last Loop button. Each id in it must belong to a
    // button of this page, since the cast result is used unchecked.
    for (int id = IDC_AUTOCQ_TRANSMIT1; id < IDC_AUTOCQ_LOOP1 + kPhraseCount; ++id) {
        auto* button = qobject_cast<QPushButton*>(Control(id));
        const KeyerControl& c = m_keyer->Control(id);
        const QSignalBlocker block(button);
        button->setText(DecodeText(c.text));
        button->setEnabled(c.enabled);
        if (button->isCheckable())
            button->setChecked(c.checked);
        if (language)
            button->setToolTip(DecodeText(language->LoadTranslatedString(c.tip)));
    }
    // Only the enabled state is set, so a pause being typed survives a change reported by the
    // keyer.
    for (int n = 0; n < kPhraseCount; ++n) {
        auto* edit = qobject_cast<CNumEdit*>(Control(IDC_AUTOCQ_PAUSE1 + n));
        edit->setEnabled(m_keyer->Control(IDC_AUTOCQ_PAUSE1 + n).enabled);
    }
    m_bRefreshing = false;
}

void CAutoCQ::EnablePhraseButtons(int enable)
{
    if (m_keyer)
        m_keyer->EnablePhraseButtons(enable != 0);
}

void CAutoCQ::SaveAutoCQPauses()
{
    if (!m_keyer)
        return;
    // Takes over pauses typed since the last Collect; otherwise the keyer would save older values.
    Collect();
    m_keyer->SaveAutoCQPauses();
}

void CAutoCQ::TransmitPhrase(int phrase, int buttonId, bool quiet)
{
    if (m_keyer)
        m_keyer->TransmitPhrase(phrase, buttonId, quiet);
}

void CAutoCQ::Close()
{
    if (m_keyer)
        m_keyer->Close();
}

bool CAutoCQ::event(QEvent* e)
{
    if (e->type() == kAudioPlayDoneEvent) {
        // The transmitter is released at once; a loop's pause and next
        // keying are an operation, which takes its turn.
        if (m_keyer && m_keyer->ReleaseAtPlayEnd())
            Operations().Submit(COperations::Line::Own, [self = QPointer<CAutoCQ>(this)] {
                if (self && self->m_keyer)
                    self->m_keyer->NextPass();
            });
        // The event counts as handled even when no further pass follows or no keyer exists.
        return true;
    }
    return CTabPageSSL::event(e);
}

// KeyerRecorder ------------------------------------------------------------------

int CAutoCQ::StartStopRecording(bool start, const std::string& file, const std::string& folder, bool append,
                                bool appendOnlyIfPresent)
{
    // Without a recorder window the keyer gets the same answer as for a driver's refusal.
    if (!pAudioRecorder)
        return kRecorderDriverRefused;
    return pAudioRecorder->StartStopRecording(start, file, folder, append, appendOnlyIfPresent);
}

int CAutoCQ::StartStopPlayback(bool start, const std::string& file, const std::string& folder, bool notify)
{
    if (!pAudioRecorder)
        return kRecorderDriverRefused;
    // Passing this page as the receiver is what brings kAudioPlayDoneEvent to event() and keeps a
    // loop going; with notify false nobody is told.
    return pAudioRecorder->StartStopPlayback(start, file, folder, 0, 0, notify ? this : nullptr);
}

void CAutoCQ::MarkBusy(bool busy)
{
    // Starts and stops no sound; it only sets the state that readers of the engine see.
    if (pAudioRecorder)
        pAudioRecorder->Engine().SetState(busy ? kAudioPlaying : kAudioIdle);
}

// KeyerHost ------------------------------------------------------------------------

int CAutoCQ::PttPort() const
{
    PanelCommands* commands = Commands();
    return commands ? commands->State().m_nPttPort : 0;
}

void CAutoCQ::SetPtt(bool on)
{
    if (pTxRx)
        pTxRx->SetPtt(on);
}

std::string CAutoCQ::DataFolder() const
{
    PanelCommands* commands = Commands();
    return commands ? commands->State().m_strDataFolder : std::string();
}

bool CAutoCQ::WaitWithMessages(unsigned ms) { return WaitYielding(ms); }

// The qualified name is needed: a plain NowMs() would find this method and call itself without
// end.
long long CAutoCQ::NowMs() const { return talvoro::NowMs(); }

} // namespace talvoro
