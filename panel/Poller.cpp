/*
 * Sends the radio a small batch of reads at each idle tick, with the less urgent ones spread over
 * several ticks. m_nPollPhase carries the place in that rotation from tick to tick, and flags in
 * the shared panel state decide whether a tick sends anything. The full reads send their whole
 * list in one call and hold polling off around the function reads, so that no ticked read mixes
 * with them. Answers are not handled here.
 */
#include "panel/Poller.h"

#include "link/CivFrame.h"
#include "panel/FrameSender.h"
#include "panel/PanelContext.h"
#include "panel/PanelHost.h"
#include "panel/PanelState.h"

namespace talvoro {

namespace {

// The reads of ReadFunctionStates, in order, after the attenuator.
constexpr std::uint8_t kFunctionReads[] = {kCivPreamp, kCivAgc, kCivNoiseBlanker, kCivTone,
                                           kCivToneSquelch, kCivVox, kCivBreakIn, kCivCompressor};

} // namespace

void CPoller::ReadFunction(std::uint8_t sub, bool wait)
{
    // The data byte kCmdRead makes this a read. The attenuator is asked differently, with kCmdRead
    // in the place of the sub-command and no data.
    const std::uint8_t read = kCmdRead;
    m_sender.SendCommand(CIV_FUNCTION, sub, &read, wait);
}

void CPoller::OnPollTick()
{
    const CPanelState& s = m_ctx.state;
    if (s.m_bInitialising || s.m_bClosing || !s.m_bPollingEnabled)
        return;
    PollStep();
}

void CPoller::PollStep()
{
    CPanelState& s = m_ctx.state;
    // Tested here as well as in OnPollTick, since PollStep is public and ReadFunctionStates holds
    // polling off through these two flags.
    if (!s.m_bPollingEnabled || s.m_bSettingFrequency)
        return;
    const CFrameSender::PollScope polls(m_sender);
    const bool g = s.m_bExtensions != 0;
    if (s.m_bSMeterOn && g) {
        // The modes with a squelch.
        if (s.m_nMode == kCivModeAm || s.m_nMode == kCivModeFm || s.m_nMode == kCivModeWfm)
            m_sender.SendCommand(CIV_LEVEL, kCivSquelchStatus, nullptr, false);
        m_sender.SendCommand(CIV_LEVEL, kCivSMeter, nullptr, false);
    }
    // A skipped tick has still sent the S-meter reads above. A count of 3 holds the frequency and
    // the rotation back for three ticks.
    if (s.m_nPollSkip > 0) {
        --s.m_nPollSkip;
        return;
    }
    // With the Polling button off, the frequency is read on every second tick: phase 0 becomes 1,
    // then phase 1 reads and becomes 0. A phase of 2 to 4 left by the full rotation first drops to
    // 0.
    if (!s.GetState(PanelButton::Polling)) {
        if (m_nPollPhase == 1) {
            if (!s.m_bTuningStep)
                m_sender.SendCommand(CIV_READ_FREQ, 0, nullptr, false);
            m_nPollPhase = 0;
        } else {
            m_nPollPhase = m_nPollPhase > 1 ? 0 : 1;
        }
        return;
    }
    if (!s.m_bTuningStep)
        m_sender.SendCommand(CIV_READ_FREQ, 0, nullptr, false);
    switch (m_nPollPhase) {
    case 0:
        if (g) {
            m_sender.SendCommand(CIV_ATTENUATOR, kCmdRead, nullptr, false);
            ReadFunction(kCivPreamp, false);
            ReadFunction(kCivNoiseBlanker, false);
            ReadFunction(kCivTone, false);
        }
        m_nPollPhase = 1;
        break;
    case 1:
        m_sender.SendCommand(CIV_READ_MODE, 0, nullptr, false);
        m_sender.SendCommand(CIV_READ_MODE, 0, nullptr, false);
        if (g) {
            ReadFunction(kCivAgc, false);
            ReadFunction(kCivBreakIn, false);
        }
        m_nPollPhase = 2;
        break;
    case 2:
        if (g) {
            m_sender.SendCommand(CIV_ATTENUATOR, kCmdRead, nullptr, false);
            ReadFunction(kCivToneSquelch, false);
            m_sender.SendCommand(CIV_READ_OFFSET, 0, nullptr, false);
        }
        m_nPollPhase = 3;
        break;
    case 3:
        if (g) {
            ReadFunction(kCivVox, false);
            ReadFunction(kCivCompressor, false);
        }
        m_nPollPhase = 4;
        break;
    // Phase 4 adds no reads, so the full rotation takes five ticks.
    default:
        m_nPollPhase = 0;
        break;
    }
}

void CPoller::ReadFunctionStates(bool wait)
{
    CPanelState& s = m_ctx.state;
    if (!s.m_bExtensions)
        return;
    // Saved so that polling that was off before the call stays off after it.
    const std::uint8_t polling = s.m_bPollingEnabled;
    s.m_bSettingFrequency = 1;
    s.m_bPollingEnabled = 0;
    m_sender.SendCommand(CIV_ATTENUATOR, kCmdRead, nullptr, wait);
    for (std::uint8_t sub : kFunctionReads)
        ReadFunction(sub, wait);
    m_sender.SendCommand(CIV_READ_OFFSET, 0, nullptr, wait);
    s.m_bPollingEnabled = polling;
    s.m_bSettingFrequency = 0;
}

void CPoller::ReadRadioState(bool wait)
{
    CPanelState& s = m_ctx.state;
    m_sender.SendCommand(CIV_READ_FREQ, 0, nullptr, wait);
    m_sender.SendCommand(CIV_READ_MODE, 0, nullptr, wait);
    // Returns at once without the extensions, leaving just the frequency and mode reads.
    ReadFunctionStates(wait);
    m_ctx.panel.UpdateStatusLine();
    s.m_bStoreRadioEnabled = s.GetState(PanelButton::VfoA) || s.GetState(PanelButton::VfoB);
    s.Changed(IDC_STORE_RADIO);
    m_ctx.panel.UpdateReverseButton();
}

} // namespace talvoro
