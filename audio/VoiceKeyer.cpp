/*
 * Records, transmits and loops the operator's phrase files through the recorder, keying the
 * transmitter around each playback. The flags for recording, transmitting and looping say what
 * runs, and m_nPhrase and m_nButton say for which phrase and button. RecordPhrase and
 * TransmitPhrase start when idle and stop when called again. At the end of a playback OnPlayDone
 * ends a single transmission, or releases the transmitter, waits out the pause and keys the next
 * pass of a loop. The buttons stay disabled until OnInitDialog has run.
 */
#include "audio/VoiceKeyer.h"

#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "platform/Prompter.h"

#include <fmt/format.h>

namespace talvoro {

namespace {

constexpr const char* kSection = "AutoCQ";
constexpr int kDefaultPause[kPhraseCount] = {5, 10, 15, 20};
// Fixed texts of the buttons, not translated.
constexpr const char* kStop = "Stop";
constexpr const char* kLoop = "Loop";
// Recorder results that mean the phrase file did not open.
constexpr int kFileNotOpened = 1;
constexpr int kPlayFileNotOpened = 11;
constexpr int kAlreadyPlaying = 2;

// Maps a control id to its place in m_controls: the pause fields come first, and the ids from the
// first transmit button to the last loop button follow in numeric order. This relies on those ids
// being consecutive. Other ids give -1.
int SlotOf(int id)
{
    if (id >= IDC_AUTOCQ_PAUSE1 && id < IDC_AUTOCQ_PAUSE1 + kPhraseCount)
        return id - IDC_AUTOCQ_PAUSE1;
    if (id >= IDC_AUTOCQ_TRANSMIT1 && id < IDC_AUTOCQ_LOOP1 + kPhraseCount)
        return kPhraseCount + id - IDC_AUTOCQ_TRANSMIT1;
    return -1;
}

bool ValidPhrase(int phrase) { return phrase >= 1 && phrase <= kPhraseCount; }

} // namespace

CVoiceKeyer::CVoiceKeyer(KeyerRecorder& recorder, KeyerHost& host, CIni& ini, const CLanguageTable& language,
                         Prompter& prompter)
    : m_recorder(recorder), m_host(host), m_ini(ini), m_language(language), m_prompter(prompter)
{
    for (int n = 0; n < kPhraseCount; ++n) {
        Control(IDC_AUTOCQ_PAUSE1 + n).tip = IDS_AUTOCQ_TIP_PAUSE;
        Reset(IDC_AUTOCQ_RECORD1 + n, language.LoadTranslatedString(IDS_AUTOCQ_RECORD), IDS_AUTOCQ_TIP_RECORD);
        Reset(IDC_AUTOCQ_TRANSMIT1 + n, language.LoadTranslatedString(IDS_AUTOCQ_TRANSMIT), IDS_AUTOCQ_TIP_TRANSMIT);
        Reset(IDC_AUTOCQ_LOOP1 + n, kLoop, IDS_AUTOCQ_TIP_LOOP);
    }
    for (KeyerControl& c : m_controls)
        c.enabled = false;
}

std::string CVoiceKeyer::PhraseFile(int phrase) { return fmt::format("Frase{}.wav", phrase); }

const KeyerControl& CVoiceKeyer::Control(int id) const
{
    static const KeyerControl none;
    const int slot = SlotOf(id);
    return slot < 0 ? none : m_controls[static_cast<std::size_t>(slot)];
}

KeyerControl& CVoiceKeyer::Control(int id)
{
    // An unknown id gets this shared dummy, so callers need no check and their writes change no
    // real control.
    static KeyerControl none;
    const int slot = SlotOf(id);
    return slot < 0 ? none : m_controls[static_cast<std::size_t>(slot)];
}

void CVoiceKeyer::OnInitDialog(int audioRecorder)
{
    for (int n = 0; n < kPhraseCount; ++n)
        m_dPause[n] = m_ini.GetInt(kSection, fmt::format("Pausa{}", n + 1), kDefaultPause[n]);
    // This must be set before the next call, since EnablePhraseButtons does nothing until it is.
    m_bInitialized = true;
    EnablePhraseButtons(audioRecorder != 0);
}

void CVoiceKeyer::EnablePhraseButtons(bool enable)
{
    if (!m_bInitialized)
        return;
    for (KeyerControl& c : m_controls)
        c.enabled = enable;
    Changed();
}

void CVoiceKeyer::SaveAutoCQPauses()
{
    // The ini holds whole seconds, and the cast drops any fraction: 2.5 is stored as 2.
    for (int n = 0; n < kPhraseCount; ++n)
        m_ini.WriteInt(kSection, fmt::format("Pausa{}", n + 1), static_cast<int>(m_dPause[n]));
}

void CVoiceKeyer::KeyPtt(bool on)
{
    if (m_host.PttPort() != 0)
        m_host.SetPtt(on);
    // The release time is noted even without a PTT port, because NextPass measures the pause from
    // it.
    if (!on)
        m_nReleaseTime = m_host.NowMs();
}

void CVoiceKeyer::ShowStop(int buttonId, unsigned tip)
{
    // Everything is disabled first and the one button enabled after it, so that only Stop can be
    // pressed while a phrase runs.
    EnablePhraseButtons(false);
    KeyerControl& c = Control(buttonId);
    c.enabled = true;
    c.text = kStop;
    c.tip = tip;
    Changed();
}

void CVoiceKeyer::Reset(int buttonId, const std::string& text, unsigned tip)
{
    KeyerControl& c = Control(buttonId);
    c.text = text;
    c.tip = tip;
}

void CVoiceKeyer::ReportFailure(int phrase, int result)
{
    // Results 1 and 11 are shown as a missing phrase; others, such as 2, appear as an audio error
    // with their number.
    const std::string text = result == kFileNotOpened || result == kPlayFileNotOpened
                                 ? m_language.FormatId(IDS_AUTOCQ_MISSING, phrase)
                                 : m_language.FormatId(IDS_AUDIO_ERROR, result);
    m_prompter.messageBox(text, MB_OK | MB_ICONSTOP, 0);
}

void CVoiceKeyer::RecordPhrase(int phrase, int buttonId)
{
    // While a recording runs, a call stops it whatever phrase it names, and the button reset is
    // the one remembered at the start.
    if (m_bRecording) {
        m_recorder.StartStopRecording(false, "AUTO", {}, false, false);
        Reset(m_nButton, m_language.LoadTranslatedString(IDS_AUTOCQ_RECORD), IDS_AUTOCQ_TIP_RECORD);
        m_bRecording = false;
        EnablePhraseButtons(true);
        return;
    }
    if (!ValidPhrase(phrase) || Busy())
        return;
    if (m_prompter.messageBox(m_language.FormatId(IDS_AUTOCQ_ASK_RECORD, phrase), MB_YESNO | MB_ICONQUESTION, 0) !=
        IDYES)
        return;
    ShowStop(buttonId, IDS_AUTOCQ_STOP_RECORD);
    m_nPhrase = phrase;
    m_nButton = buttonId;
    m_bRecording = true;
    const int result = m_recorder.StartStopRecording(true, PhraseFile(phrase), m_host.DataFolder(), false, false);
    if (result != 0) {
        m_prompter.messageBox(m_language.FormatId(IDS_AUDIO_ERROR, result), MB_OK | MB_ICONSTOP, 0);
        Reset(buttonId, m_language.LoadTranslatedString(IDS_AUTOCQ_RECORD), IDS_AUTOCQ_TIP_RECORD);
        m_bRecording = false;
        EnablePhraseButtons(true);
    }
}

void CVoiceKeyer::TransmitPhrase(int phrase, int buttonId, bool quiet)
{
    if (m_bTransmitting) {
        // The transmitter is released first and the flag cleared before the playback is stopped.
        // If stopping reports the end of play, ReleaseAtPlayEnd then finds no transmission and
        // does not come back here.
        KeyPtt(false);
        m_bTransmitting = false;
        m_recorder.StartStopPlayback(false, "AUTO", {}, false);
        Reset(m_nButton, m_language.LoadTranslatedString(IDS_AUTOCQ_TRANSMIT), IDS_AUTOCQ_TIP_TRANSMIT);
        EnablePhraseButtons(true);
        return;
    }
    if (!ValidPhrase(phrase) || m_bClosed)
        return;
    // A loop or a phrase recording holds the recorder: refused without keying,
    // so the running loop keeps its transmitter and its controls.
    if (m_bLooping || m_bRecording) {
        if (!quiet)
            ReportFailure(phrase, kAlreadyPlaying);
        return;
    }
    ShowStop(buttonId, IDS_AUTOCQ_STOP_PLAY);
    m_nPhrase = phrase;
    m_nButton = buttonId;
    // The transmitter is keyed before the playback starts, so the beginning of the phrase is not
    // lost. The flag is also set beforehand, so an end of play reported during the start is still
    // handled.
    KeyPtt(true);
    m_bTransmitting = true;
    const int result = m_recorder.StartStopPlayback(true, PhraseFile(phrase), m_host.DataFolder(), true);
    if (result != 0) {
        // The key is released before the message is shown, so the transmitter is not held while
        // the box waits for the operator.
        KeyPtt(false);
        if (!quiet)
            ReportFailure(phrase, result);
        Reset(buttonId, m_language.LoadTranslatedString(IDS_AUTOCQ_TRANSMIT), IDS_AUTOCQ_TIP_TRANSMIT);
        EnablePhraseButtons(true);
        m_bTransmitting = false;
    }
}

// Restores only the button and the flag. Callers must have released the transmitter and ended the
// playback before this.
int CVoiceKeyer::StopLoop()
{
    Reset(m_nButton, kLoop, IDS_AUTOCQ_TIP_LOOP);
    Control(m_nButton).checked = false;
    m_bLooping = false;
    EnablePhraseButtons(true);
    return 0;
}

// Starts one pass of the loop and returns 0. If the recorder refuses, the transmitter is released,
// the error shown, the whole loop ended and 1 returned.
int CVoiceKeyer::KeyPass(int phrase)
{
    KeyPtt(true);
    const int result = m_recorder.StartStopPlayback(true, PhraseFile(phrase), m_host.DataFolder(), true);
    if (result == 0)
        return 0;
    KeyPtt(false);
    ReportFailure(phrase, result);
    StopLoop();
    return 1;
}

// Without a running loop this starts one, returning 1 if the phrase is invalid, the keyer closed
// or another operation active. With a loop running, go false stops it, and go true ends the
// current pass and begins the next; phrase, button and pause then come from the start.
int CVoiceKeyer::LoopPhrase(bool go, int phrase, int buttonId, int pauseMs)
{
    if (!m_bLooping) {
        if (!ValidPhrase(phrase) || m_bClosed || m_bTransmitting || m_bRecording)
            return 1;
        ShowStop(buttonId, IDS_AUTOCQ_STOP_PLAY);
        Control(buttonId).checked = true;
        m_nPhrase = phrase;
        m_nButton = buttonId;
        m_nLoopPause = pauseMs;
        m_bLooping = true;
        return KeyPass(phrase);
    }
    if (!go) {
        KeyPtt(false);
        // Cleared before the playback stops, so an end of play reported by the stop does not begin
        // another pass.
        m_bLooping = false;
        m_recorder.StartStopPlayback(false, "AUTO", {}, false);
        return StopLoop();
    }
    EndPass();
    return NextPass();
}

int CVoiceKeyer::OnLoopButton(int phrase, bool down)
{
    if (!ValidPhrase(phrase))
        return 1;
    // The pause field is in seconds and the loop counts in milliseconds: 5 becomes 5000.
    const int pauseMs = static_cast<int>(m_dPause[phrase - 1] * 1000);
    const int result = LoopPhrase(down, phrase, IDC_AUTOCQ_LOOP1 + phrase - 1, pauseMs);
    Changed();
    return result;
}

void CVoiceKeyer::EndPass()
{
    // The pause runs from the release to the next keying, the recorder held
    // busy meanwhile.
    m_recorder.MarkBusy(true);
    KeyPtt(false);
}

// True means that a loop pass has ended and NextPass must follow, since EndPass has marked the
// recorder busy. A single transmission is finished here by calling TransmitPhrase again, which
// takes its stop branch.
bool CVoiceKeyer::ReleaseAtPlayEnd()
{
    if (m_bTransmitting) {
        TransmitPhrase(m_nPhrase, m_nButton, false);
        return false;
    }
    if (!m_bLooping)
        return false;
    EndPass();
    return true;
}

int CVoiceKeyer::NextPass()
{
    // The host's wait lets the operations waiting meanwhile run in the pause.
    const long long wait = m_nLoopPause - (m_host.NowMs() - m_nReleaseTime);
    const bool waited = m_host.WaitWithMessages(wait > 0 ? static_cast<unsigned>(wait) : 0);
    // The busy mark is removed before any of the returns below, so no way out leaves the recorder
    // held.
    m_recorder.MarkBusy(false);
    // The loop may have been stopped by an operation run during the wait; its button is already
    // reset then, and nothing is left to do.
    if (!m_bLooping)
        return 0;
    // A close requested during the pause ends the loop without keying again.
    if (!waited || m_bClosed)
        return StopLoop();
    return KeyPass(m_nPhrase);
}

void CVoiceKeyer::OnPlayDone()
{
    if (ReleaseAtPlayEnd())
        NextPass();
}

void CVoiceKeyer::Close()
{
    // Set first, so that no transmission or loop can start from here on. The calls below then act
    // as the second press of the button and stop what runs, without an error box for a
    // transmission.
    m_bClosed = true;
    if (m_bTransmitting)
        TransmitPhrase(m_nPhrase, m_nButton, true);
    else if (m_bLooping)
        LoopPhrase(false, m_nPhrase, m_nButton, m_nLoopPause);
    else if (m_bRecording)
        RecordPhrase(m_nPhrase, m_nButton);
}

} // namespace talvoro
