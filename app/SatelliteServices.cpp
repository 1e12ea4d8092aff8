// The services of the satellite windows, forwarded to the windows.

#include "app/SatelliteAssembly.h"

#include "audio/AudioRecorderModel.h"
#include "audio/VoiceKeyer.h"
#include "audio/ui/AudioRecorder.h"
#include "audio/ui/AudioSet.h"
#include "audio/ui/AutoCQ.h"
#include "core/ui/TalvoroApp.h"
#include "link/ui/TxRx.h"
#include "memories/ui/DlgMem.h"
#include "memories/ui/DlgMemRadio.h"
#include "memories/ui/Mem.h"
#include "panel/ui/Split.h"
#include "scanning/ui/Scan.h"
#include "scanning/ui/ScanSoft.h"
#include "scanning/ui/Skeds.h"

#include <QAbstractButton>
#include <QPushButton>

namespace talvoro {

// This is the pattern of the simple services here: the global is tested at each call, and without
// a window the call has no effect.
void CSatelliteAssembly::SavePcMemories()
{
    if (pDlgMem)
        pDlgMem->SaveMemories();
}

void CSatelliteAssembly::SaveRadioMemories()
{
    if (pDlgMemRadio)
        pDlgMemRadio->SaveMemories();
}

// An empty string is also the answer when there is no memory page.
std::string CSatelliteAssembly::SelectedGroup() const
{
    return pMem ? pMem->GetSelectedGroup() : std::string();
}

bool CSatelliteAssembly::IsPcMemToggleOn() const
{
    // Just the page is tested, not its button, so the button has to exist for as long as the page
    // does.
    return pMem && pMem->m_btnPcMem->isChecked();
}

bool CSatelliteAssembly::IsRadioMemToggleOn() const
{
    return pMem && pMem->m_btnRadioMem->isChecked();
}

bool CSatelliteAssembly::IsRadioMemVisible() const
{
    return pDlgMemRadio && pDlgMemRadio->isVisible();
}

void CSatelliteAssembly::BlinkMemoryMode()
{
    if (pDlgMemRadio)
        pDlgMemRadio->BlinkMemoryMode();
}

// Acts at once, like StoreStateInRadioMemory does for the radio memories.
void CSatelliteAssembly::StoreStateInPcMemory()
{
    if (pDlgMem)
        pDlgMem->StoreRadioState();
}

// Leaves a mark in the window and stores nothing at this point.
void CSatelliteAssembly::SetRadioStorePending()
{
    if (pDlgMemRadio)
        pDlgMemRadio->m_bPendingStore = 1;
}

void CSatelliteAssembly::StoreStateInRadioMemory()
{
    if (pDlgMemRadio)
        pDlgMemRadio->StoreRadioState();
}

// The radio memory window takes its state (memory mode, channel list) on
// first use, shown or not, so the remote codes read it from the start.
bool CSatelliteAssembly::IsMemoryModeDown() const
{
    // The method is const although Logic may change the window: the window is reached through a
    // global and is no part of this object.
    if (!pDlgMemRadio)
        return false;
    pDlgMemRadio->Logic();
    return pDlgMemRadio->IsMemoryModeDown();
}

void CSatelliteAssembly::PressMemoryMode()
{
    if (!pDlgMemRadio)
        return;
    // Logic goes first here too, so the window has its state before memory mode is turned on.
    pDlgMemRadio->Logic();
    pDlgMemRadio->TurnMemoryModeOn();
}

int CSatelliteAssembly::SelectedChannel() const
{
    // Without a window the answer is channel 0.
    if (!pDlgMemRadio)
        return 0;
    pDlgMemRadio->Logic();
    return pDlgMemRadio->SelectedChannel();
}

void CSatelliteAssembly::SelectChannelFromList(int channel)
{
    if (pDlgMemRadio)
        pDlgMemRadio->SelectChannelFromList(channel);
}

bool CSatelliteAssembly::IsRecordDown() const
{
    return pAudioRecorder && pAudioRecorder->IsRecordDown();
}

bool CSatelliteAssembly::IsPlayDown() const
{
    return pAudioRecorder && pAudioRecorder->IsPlayDown();
}

void CSatelliteAssembly::StopRecording()
{
    // The first 0 means stop. The other arguments are fillers for the start case, apart from the
    // name "AUTO", which is passed on to the recorder.
    if (pAudioRecorder)
        pAudioRecorder->StartStopRecording(0, "AUTO", {}, 0, 0);
}

void CSatelliteAssembly::StopPlayback()
{
    // Also a stop, with empty names and no listener.
    if (pAudioRecorder)
        pAudioRecorder->StartStopPlayback(0, {}, {}, 0, 0, nullptr);
}

void CSatelliteAssembly::TimerTick()
{
    if (pAudioRecorder)
        pAudioRecorder->TimerTick();
}

void CSatelliteAssembly::EnablePhraseButtons(int enable)
{
    if (pAutoCQ)
        pAutoCQ->EnablePhraseButtons(enable);
}

void CSatelliteAssembly::SaveAutoCQPauses()
{
    if (pAutoCQ)
        pAutoCQ->SaveAutoCQPauses();
}

// Calls the page's own Close method and not QWidget's close, which is spelled in lower case.
void CSatelliteAssembly::StopKeyer()
{
    if (pAutoCQ)
        pAutoCQ->Close();
}

void CSatelliteAssembly::OnSquelchClosed()
{
    if (pAudioRecorder)
        pAudioRecorder->OnSquelchClosed();
}

void CSatelliteAssembly::OnSquelchOpen()
{
    if (pAudioRecorder)
        pAudioRecorder->OnSquelchOpen();
}

// The length arrives signed and is passed on unsigned. Zero and negative lengths are dropped
// first, since -1 would turn into 4294967295 bytes.
void CSatelliteAssembly::WriteDriverAudio(const std::uint8_t* bytes, int length)
{
    if (pAudioRecorder && length > 0)
        pAudioRecorder->WriteDriverAudio(bytes, static_cast<unsigned>(length));
}

// A missing recorder gives the same code as a computer without an input device, so callers have
// one case to handle.
int CSatelliteAssembly::InitEngine()
{
    return pAudioRecorder ? pAudioRecorder->Engine().Init() : kAudioNoInputDevice;
}

bool CSatelliteAssembly::IsEngineInitialized() const
{
    return pAudioRecorder && pAudioRecorder->Engine().IsInitialized();
}

// The engine refuses a format before Init has run, and a refusal is not reported here; the former
// format then stays.
void CSatelliteAssembly::SetFormat(const std::vector<std::uint8_t>& format)
{
    if (pAudioRecorder)
        pAudioRecorder->Engine().SetFormat(format.data(), format.size());
}

int CSatelliteAssembly::GetFormatSize() const
{
    // Zero stands for no recorder.
    return pAudioRecorder ? static_cast<int>(pAudioRecorder->Engine().GetFormatSize()) : 0;
}

void CSatelliteAssembly::ReleaseEngine()
{
    if (pAudioRecorder)
        pAudioRecorder->Engine().Release();
}

// Takes the recorder's main window as the owner; without a recorder the dialog runs with no owner.
void CSatelliteAssembly::RunAudioSet(bool driver)
{
    RunAudioSetOver(pAudioRecorder ? pAudioRecorder->m_pMainDlg : nullptr, driver);
}

// Does nothing before the application object exists. The driver choice and the owner are set ahead
// of DoModal, so the dialog has them when it comes up.
void CSatelliteAssembly::RunAudioSetOver(QWidget* owner, bool driver)
{
    if (!theApp)
        return;
    CAudioSet dialog(owner);
    dialog.Model().m_bDriverLink = driver;
    if (owner)
        dialog.SetOwner(owner);
    dialog.DoModal();
}

int CSatelliteAssembly::StartStopRecording(bool start, const std::string& file, const std::string& folder,
                                           bool append, bool appendOnlyIfPresent)
{
    // A missing recorder gives 1 and not 0, so the caller does not take it for a recording that
    // started.
    return pAudioRecorder ? pAudioRecorder->StartStopRecording(start, file, folder, append, appendOnlyIfPresent) : 1;
}

void CSatelliteAssembly::PauseRecorder(bool pause)
{
    if (pAudioRecorder)
        pAudioRecorder->Pause(pause);
}

int CSatelliteAssembly::RecorderPosition()
{
    // -1 is also what the engine gives when it is playing or recording and cannot tell the
    // position.
    return pAudioRecorder ? pAudioRecorder->Engine().GetPosition() : -1;
}

// Imitates a press by a remote command: the button is first set to the wanted position, then its
// handler is called, so a handler that reads the button finds the new state.
void CSatelliteAssembly::PressRecorderButton(RecorderButton button, bool down)
{
    if (!pAudioRecorder)
        return;
    // A value other than Record or Pause is treated as Play, here and in the calls below.
    const int id = button == RecorderButton::Record  ? IDC_RECORDER_RECORD
                   : button == RecorderButton::Pause ? IDC_RECORDER_PAUSE
                                                     : IDC_RECORDER_PLAY;
    // The cast gives null if the control is missing or is not a button; the handler runs all the
    // same. In Qt setChecked does not emit clicked, which is why the handler is called directly.
    if (auto* b = qobject_cast<QAbstractButton*>(pAudioRecorder->Control(id)))
        b->setChecked(down);
    if (button == RecorderButton::Record)
        pAudioRecorder->OnRecordButton();
    else if (button == RecorderButton::Pause)
        pAudioRecorder->OnPauseButton();
    else
        pAudioRecorder->OnPlayButton();
}

void CSatelliteAssembly::TransmitPhrase(int phrase)
{
    // The control ids of the transmit buttons have to be consecutive: phrase 1 gives
    // IDC_AUTOCQ_TRANSMIT1 and phrase 3 that id plus 2. The range is not checked here.
    if (pAutoCQ)
        pAutoCQ->TransmitPhrase(phrase, IDC_AUTOCQ_TRANSMIT1 + phrase - 1, true);
}

bool CSatelliteAssembly::IsRecordOnSquelch() const
{
    return pAudioRecorder && pAudioRecorder->Model().m_bSquelchBox;
}

void CSatelliteAssembly::SetRecordOnSquelch(bool on)
{
    if (!pAudioRecorder)
        return;
    // The model is changed first, then the window is redrawn from it; without Refresh the box
    // could still show the old value.
    pAudioRecorder->Model().m_bSquelchBox = on;
    pAudioRecorder->Refresh();
}

void CSatelliteAssembly::SaveScanSettings()
{
    if (pScan)
        pScan->SaveSettings();
}

void CSatelliteAssembly::SaveScanSoftSettings()
{
    if (pScanSoft)
        pScanSoft->SaveSettings();
}

void CSatelliteAssembly::SaveSkeds()
{
    if (pSkeds)
        pSkeds->SaveSkeds();
}

void CSatelliteAssembly::StopSoftScan()
{
    if (pScanSoft)
        pScanSoft->StopScan();
}

// False when there is no scan page, so the caller goes on as if no closing had been asked for.
bool CSatelliteAssembly::CloseAfterSoftScan()
{
    return pScanSoft && pScanSoft->CloseAfterScan();
}

// Without a schedule page nothing is due.
bool CSatelliteAssembly::CheckDueSkeds(int utcMinute, const std::string& key)
{
    return pSkeds && pSkeds->CheckDueSkeds(utcMinute, key);
}

// Reads the window's transmit flag; IsTxButtonDown below asks for the button, which is a separate
// question.
bool CSatelliteAssembly::IsTx() const
{
    return pTxRx && pTxRx->m_bTx;
}

bool CSatelliteAssembly::IsTxButtonDown() const
{
    return pTxRx && pTxRx->IsTxButtonDown();
}

// WindowForDde takes another way, through the main window's SetPtt; this one goes straight to the
// PTT window.
void CSatelliteAssembly::SetPtt(bool on)
{
    if (pTxRx)
        pTxRx->SetPtt(on);
}

void CSatelliteAssembly::EndTune()
{
    if (pTxRx)
        pTxRx->EndTune();
}

// Goes past the window to its switch object.
void CSatelliteAssembly::ReleaseUnreported()
{
    if (pTxRx)
        pTxRx->Switch().ReleaseUnreported();
}

void CSatelliteAssembly::ShowTransmitting(bool tx)
{
    if (pTxRx)
        pTxRx->ShowTransmitting(tx);
}

void CSatelliteAssembly::TickTxTime()
{
    if (pTxRx)
        pTxRx->TickTxTime();
}

void CSatelliteAssembly::BlinkTxButton()
{
    if (pTxRx)
        pTxRx->BlinkTxButton();
}

// The error and the port number are passed on unchanged; without a PTT window the error is dropped
// here.
void CSatelliteAssembly::OnSerialError(int error, int port)
{
    if (pTxRx)
        pTxRx->OnSerialError(error, port);
}

// The presets belong to the split page, which got its file name in CreateWindows.
void CSatelliteAssembly::SavePresets()
{
    if (pSplit)
        pSplit->SavePresets();
}

} // namespace talvoro
