/*
 * Hands the panel's calls on to the memory, audio, scan, transmit and split windows. Each call
 * reads the window's global afresh, so a window may come or go between two calls. While the global
 * is null, an action is dropped without a report and a query gives a fixed answer, such as false,
 * 0, -1 or an empty string. One object fills five slots of the record, so the callers share the
 * same forwarding.
 */
#include "panel/ui/SatelliteServices.h"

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

Satellites CSatelliteServices::AsSatellites()
{
    // The slots hold this object's address, so it must outlive every use of the record.
    Satellites s;
    s.memory = this;
    s.audio = this;
    s.scan = this;
    s.ptt = this;
    s.split = this;
    return s;
}

void CSatelliteServices::SavePcMemories()
{
    if (pDlgMem)
        pDlgMem->SaveMemories();
}

void CSatelliteServices::SaveRadioMemories()
{
    if (pDlgMemRadio)
        pDlgMemRadio->SaveMemories();
}

std::string CSatelliteServices::SelectedGroup() const
{
    return pMem ? pMem->GetSelectedGroup() : std::string();
}

// Both toggle queries read the switches on the memories page, not the memory windows themselves.
// IsRadioMemVisible asks the window instead, so the answers are not interchangeable.
bool CSatelliteServices::IsPcMemToggleOn() const
{
    return pMem && pMem->m_btnPcMem->isChecked();
}

bool CSatelliteServices::IsRadioMemToggleOn() const
{
    return pMem && pMem->m_btnRadioMem->isChecked();
}

bool CSatelliteServices::IsRadioMemVisible() const
{
    return pDlgMemRadio && pDlgMemRadio->isVisible();
}

void CSatelliteServices::BlinkMemoryMode()
{
    if (pDlgMemRadio)
        pDlgMemRadio->BlinkMemoryMode();
}

void CSatelliteServices::StoreStateInPcMemory()
{
    if (pDlgMem)
        pDlgMem->StoreRadioState();
}

void CSatelliteServices::SetRadioStorePending()
{
    // Only sets a flag in the window; StoreStateInRadioMemory is the call that starts a store at
    // once.
    if (pDlgMemRadio)
        pDlgMemRadio->m_bPendingStore = 1;
}

void CSatelliteServices::StoreStateInRadioMemory()
{
    if (pDlgMemRadio)
        pDlgMemRadio->StoreRadioState();
}

// The radio memory window takes its state (memory mode, channel list) on
// first use, shown or not, so the remote codes read it from the start.
bool CSatelliteServices::IsMemoryModeDown() const
{
    if (!pDlgMemRadio)
        return false;
    pDlgMemRadio->Logic();
    return pDlgMemRadio->IsMemoryModeDown();
}

void CSatelliteServices::PressMemoryMode()
{
    if (!pDlgMemRadio)
        return;
    // Logic() runs before the press, so that memory mode is turned on in a window that has already
    // taken its state.
    pDlgMemRadio->Logic();
    pDlgMemRadio->TurnMemoryModeOn();
}

int CSatelliteServices::SelectedChannel() const
{
    // Channel 0 stands for no radio memory window.
    if (!pDlgMemRadio)
        return 0;
    pDlgMemRadio->Logic();
    return pDlgMemRadio->SelectedChannel();
}

void CSatelliteServices::SelectChannelFromList(int channel)
{
    if (pDlgMemRadio)
        pDlgMemRadio->SelectChannelFromList(channel);
}

bool CSatelliteServices::IsRecordDown() const
{
    return pAudioRecorder && pAudioRecorder->IsRecordDown();
}

bool CSatelliteServices::IsPlayDown() const
{
    return pAudioRecorder && pAudioRecorder->IsPlayDown();
}

void CSatelliteServices::StopRecording()
{
    // The leading 0 is the start flag, so this call asks for a stop; StartStopRecording below
    // passes the caller's own flag in the same place.
    if (pAudioRecorder)
        pAudioRecorder->StartStopRecording(0, "AUTO", {}, 0, 0);
}

void CSatelliteServices::StopPlayback()
{
    if (pAudioRecorder)
        pAudioRecorder->StartStopPlayback(0, {}, {}, 0, 0, nullptr);
}

void CSatelliteServices::TimerTick()
{
    if (pAudioRecorder)
        pAudioRecorder->TimerTick();
}

void CSatelliteServices::EnablePhraseButtons(int enable)
{
    if (pAutoCQ)
        pAutoCQ->EnablePhraseButtons(enable);
}

void CSatelliteServices::SaveAutoCQPauses()
{
    if (pAutoCQ)
        pAutoCQ->SaveAutoCQPauses();
}

void CSatelliteServices::StopKeyer()
{
    // The keyer is ended by closing its window, not by a separate stop call.
    if (pAutoCQ)
        pAutoCQ->Close();
}

void CSatelliteServices::OnSquelchClosed()
{
    if (pAudioRecorder)
        pAudioRecorder->OnSquelchClosed();
}

void CSatelliteServices::OnSquelchOpen()
{
    if (pAudioRecorder)
        pAudioRecorder->OnSquelchOpen();
}

void CSatelliteServices::WriteDriverAudio(const std::uint8_t* bytes, int length)
{
    // The length test must come before the cast: a length of -1 would turn into 4294967295 with a
    // 32-bit unsigned. Zero and negative lengths are dropped here.
    if (pAudioRecorder && length > 0)
        pAudioRecorder->WriteDriverAudio(bytes, static_cast<unsigned>(length));
}

int CSatelliteServices::InitEngine()
{
    // Without a recorder window the caller gets the same code as for a missing input device, so it
    // needs no extra case for the window.
    return pAudioRecorder ? pAudioRecorder->Engine().Init() : kAudioNoInputDevice;
}

bool CSatelliteServices::IsEngineInitialized() const
{
    return pAudioRecorder && pAudioRecorder->Engine().IsInitialized();
}

void CSatelliteServices::SetFormat(const std::vector<std::uint8_t>& format)
{
    if (pAudioRecorder)
        pAudioRecorder->Engine().SetFormat(format.data(), format.size());
}

int CSatelliteServices::GetFormatSize() const
{
    return pAudioRecorder ? static_cast<int>(pAudioRecorder->Engine().GetFormatSize()) : 0;
}

void CSatelliteServices::ReleaseEngine()
{
    if (pAudioRecorder)
        pAudioRecorder->Engine().Release();
}

void CSatelliteServices::RunAudioSet(bool driver)
{
    if (!theApp)
        return;
    // The recorder supplies the main window as parent and owner; without it the dialog opens with
    // no parent.
    CAudioSet dialog(pAudioRecorder ? pAudioRecorder->m_pMainDlg : nullptr);
    // Must be set before DoModal, which returns only after the dialog has ended.
    dialog.Model().m_bDriverLink = driver;
    if (pAudioRecorder && pAudioRecorder->m_pMainDlg)
        dialog.SetOwner(pAudioRecorder->m_pMainDlg);
    dialog.DoModal();
}

int CSatelliteServices::StartStopRecording(bool start, const std::string& file, const std::string& folder,
                                           bool append, bool appendOnlyIfPresent)
{
    // Without a recorder the result is 1, while RecorderPosition gives -1 and GetFormatSize 0;
    // each call has its own value for this case.
    return pAudioRecorder ? pAudioRecorder->StartStopRecording(start, file, folder, append, appendOnlyIfPresent) : 1;
}

void CSatelliteServices::PauseRecorder(bool pause)
{
    if (pAudioRecorder)
        pAudioRecorder->Pause(pause);
}

int CSatelliteServices::RecorderPosition()
{
    return pAudioRecorder ? pAudioRecorder->Engine().GetPosition() : -1;
}

void CSatelliteServices::PressRecorderButton(RecorderButton button, bool down)
{
    if (!pAudioRecorder)
        return;
    // Any button other than Record and Pause is taken as Play, here and in the handler choice
    // below, so a new enumerator needs a case in both places.
    const int id = button == RecorderButton::Record  ? IDC_RECORDER_RECORD
                   : button == RecorderButton::Pause ? IDC_RECORDER_PAUSE
                                                     : IDC_RECORDER_PLAY;
    // The button is set first because the handlers are called after it and can then read its new
    // state. Qt's setChecked does not emit clicked, so the handler has to be called by hand. If
    // the control is no button, the cast gives null and the handler still runs.
    if (auto* b = qobject_cast<QAbstractButton*>(pAudioRecorder->Control(id)))
        b->setChecked(down);
    if (button == RecorderButton::Record)
        pAudioRecorder->OnRecordButton();
    else if (button == RecorderButton::Pause)
        pAudioRecorder->OnPauseButton();
    else
        pAudioRecorder->OnPlayButton();
}

void CSatelliteServices::TransmitPhrase(int phrase)
{
    // Phrases count from 1 and the control ids follow on from the first: phrase 1 gives
    // IDC_AUTOCQ_TRANSMIT1, phrase 3 gives that id plus 2. The ids must therefore stay
    // consecutive.
    if (pAutoCQ)
        pAutoCQ->TransmitPhrase(phrase, IDC_AUTOCQ_TRANSMIT1 + phrase - 1, true);
}

bool CSatelliteServices::IsRecordOnSquelch() const
{
    return pAudioRecorder && pAudioRecorder->Model().m_bSquelchBox;
}

void CSatelliteServices::SetRecordOnSquelch(bool on)
{
    if (!pAudioRecorder)
        return;
    // The model changes before Refresh, so that the refresh already finds the new value.
    pAudioRecorder->Model().m_bSquelchBox = on;
    pAudioRecorder->Refresh();
}

SetupAudioEngine::SetupAudioEngine()
{
    // The profile is a member of the application object, so the pointer is good only as long as
    // that object lives; without an application it is null.
    m_engine.SetServices(TheAudioSystem(), theApp ? &theApp->m_profile : nullptr);
}

void CSatelliteServices::SaveScanSettings()
{
    if (pScan)
        pScan->SaveSettings();
}

void CSatelliteServices::SaveScanSoftSettings()
{
    if (pScanSoft)
        pScanSoft->SaveSettings();
}

void CSatelliteServices::SaveSkeds()
{
    if (pSkeds)
        pSkeds->SaveSkeds();
}

void CSatelliteServices::StopSoftScan()
{
    if (pScanSoft)
        pScanSoft->StopScan();
}

bool CSatelliteServices::CloseAfterSoftScan()
{
    return pScanSoft && pScanSoft->CloseAfterScan();
}

bool CSatelliteServices::CheckDueSkeds(int utcMinute, const std::string& key)
{
    return pSkeds && pSkeds->CheckDueSkeds(utcMinute, key);
}

// Takes the window's transmit flag, whereas IsTxButtonDown asks for the state of the button; keep
// the two apart when changing a caller.
bool CSatelliteServices::IsTx() const
{
    return pTxRx && pTxRx->m_bTx;
}

bool CSatelliteServices::IsTxButtonDown() const
{
    return pTxRx && pTxRx->IsTxButtonDown();
}

void CSatelliteServices::SetPtt(bool on)
{
    // Without the transmit window the request is lost and the caller is not told, as the method
    // returns nothing.
    if (pTxRx)
        pTxRx->SetPtt(on);
}

void CSatelliteServices::ShowTransmitting(bool tx)
{
    if (pTxRx)
        pTxRx->ShowTransmitting(tx);
}

void CSatelliteServices::TickTxTime()
{
    if (pTxRx)
        pTxRx->TickTxTime();
}

void CSatelliteServices::BlinkTxButton()
{
    if (pTxRx)
        pTxRx->BlinkTxButton();
}

void CSatelliteServices::OnSerialError(int error, int port)
{
    if (pTxRx)
        pTxRx->OnSerialError(error, port);
}

void CSatelliteServices::SavePresets()
{
    if (pSplit)
        pSplit->SavePresets();
}

} // namespace talvoro
