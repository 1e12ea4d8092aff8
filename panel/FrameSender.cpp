#include "panel/FrameSender.h"

#include "core/LanguageTable.h"
#include "panel/PanelContext.h"
#include "panel/PanelHost.h"
#include "panel/PanelState.h"
#include "panel/RadioLink.h"
#include "panel/RemoteCode.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace talvoro {

namespace {

constexpr int kEngineIdleMs = 5000;

// The broadcast code of a function switch set with command 16, if it has one.
std::optional<RemoteCode> FunctionSetCode(std::uint8_t sub)
{
    switch (sub) {
    case kCivPreamp: return kRcPre;
    case kCivAgc: return kRcAgc;
    case kCivNoiseBlanker: return kRcNb;
    case kCivTone: return kRcTone;
    case kCivToneSquelch: return kRcTsql;
    case kCivVox: return kRcVox;
    case kCivBreakIn: return kRcBreakIn;
    case kCivCompressor: return kRcComp;
    default: return std::nullopt;
    }
}

} // namespace

bool BuildCommandFrame(std::uint8_t command, std::uint8_t sub, const std::uint8_t* data, std::uint8_t address,
                       std::int64_t shownHz, std::int64_t offsetKHz, CommandFrame& out)
{
    out = CommandFrame{};
    std::uint8_t* f = out.bytes;
    f[0] = kCivPreamble;
    f[1] = kCivPreamble;
    f[2] = address;
    f[3] = kCivController;
    f[4] = command;
    int n = 5;
    auto needs = [&](bool ok) { return ok && data != nullptr; };

    switch (command) {
    case CIV_SET_FREQ:
        if (!needs(true))
            return false;
        f[n++] = sub;
        for (int i = 0; i < 4; ++i)
            f[n++] = data[i];
        out.tag = 1;
        out.broadcasts.emplace_back(kRcFrequency, static_cast<int>(shownHz));
        out.updateFrequency = true;
        break;
    case CIV_SET_MODE:
        if (!needs(true))
            return false;
        f[n++] = sub;
        f[n++] = data[0];
        out.tag = 1;
        out.broadcasts.emplace_back(kRcMode, sub + 1);
        out.broadcasts.emplace_back(kRcFilter, data[0] - 1);
        break;
    case CIV_VFO:
        f[n++] = sub;
        out.tag = 1;
        // A=B and the exchange leave the VFO in use as it is: nothing to tell.
        if (sub == kCivVfoA)
            out.broadcasts.emplace_back(kRcSelectVfoA, 1);
        else if (sub == kCivVfoB)
            out.broadcasts.emplace_back(kRcSelectVfoB, 1);
        break;
    case CIV_MEMORY_MODE:
    case CIV_MEMORY_WRITE:
    case CIV_MEMORY_TO_VFO:
    case CIV_MEMORY_CLEAR:
        out.tag = 1;
        break;
    case CIV_SET_OFFSET:
        if (!needs(true))
            return false;
        f[n++] = sub;
        f[n++] = data[0];
        f[n++] = data[1];
        out.tag = 1;
        out.broadcasts.emplace_back(kRcOffset, static_cast<int>(offsetKHz));
        break;
    case CIV_SCAN:
    case CIV_STEP:
        f[n++] = sub;
        out.tag = 1;
        break;
    case CIV_SPLIT:
        f[n++] = sub;
        out.tag = 1;
        if (sub == kCivDuplexMinus) {
            out.broadcasts.emplace_back(kRcDupMinus, 1);
        } else if (sub == kCivDuplexPlus) {
            out.broadcasts.emplace_back(kRcDupPlus, 1);
        } else if (sub == kCivSplitOff || sub == kCivSplitOn) {
            out.broadcasts.emplace_back(kRcSplit, sub);
        } else if (sub == kCivSimplex) {
            // Both directions off; a split code would read as split on.
            out.broadcasts.emplace_back(kRcDupPlus, 0);
            out.broadcasts.emplace_back(kRcDupMinus, 0);
        }
        break;
    case CIV_ATTENUATOR:
        if (sub != kCmdRead) {
            f[n++] = sub;
            out.tag = 1;
            out.broadcasts.emplace_back(kRcAtt, sub == kCivAttOn ? 1 : 0);
        }
        break;
    case CIV_LEVEL:
    case CIV_TRANSCEIVER_ID:
        f[n++] = sub;
        break;
    case CIV_FUNCTION:
        if (!needs(true))
            return false;
        f[n++] = sub;
        if (data[0] != kCmdRead) {
            const std::uint8_t d = data[0];
            f[n++] = d;
            out.tag = 1;
            if (const auto code = FunctionSetCode(sub))
                out.broadcasts.emplace_back(*code, sub == kCivAgc ? (d == 1 ? 1 : 0) : d);
        }
        break;
    case kCmdVfoMode:
        f[4] = CIV_VFO;
        out.tag = 1;
        break;
    case kCmdSelectChannel:
        if (!needs(true))
            return false;
        f[4] = CIV_MEMORY_MODE;
        f[n++] = sub;
        f[n++] = data[0];
        out.tag = 1;
        break;
    case kCmdRaw:
        // No bytes at all makes the bare frame: addresses only.
        if (sub > kMaxRawBytes || (sub > 0 && data == nullptr))
            return false;
        if (sub > 0)
            std::memcpy(f + 4, data, sub);
        n = 4 + sub;
        out.tag = 1;
        break;
    default:   // reads 00 to 04, 0C and every command not listed: no sub-command
        break;
    }
    f[n++] = kCivEnd;
    out.length = n;
    return true;
}

bool CFrameSender::SendCommand(std::uint8_t command, std::uint8_t sub, const std::uint8_t* data, bool wait)
{
    CPanelState& s = m_ctx.state;
    if (!m_link.HasLink())
        return Refuse();
    CGestCommand& engine = m_link.m_gestCommand;
    CommandFrame frame;
    if (!BuildCommandFrame(command, sub, data, s.m_nCivAddress, s.GetFrequency(), s.m_editOffset.GetValue(), frame))
        return Refuse();
    // What the command sets is told once the frame is on its way (or off
    // line, as if it were); a refused frame tells nothing.
    const auto tell = [&] {
        for (const auto& [code, value] : frame.broadcasts)
            m_ctx.satellites.integration->BroadcastState(code, value);
        if (frame.updateFrequency)
            m_ctx.satellites.integration->UpdateFrequency(static_cast<double>(s.GetFrequency()));
    };
    auto onLine = [&] { return !s.m_bOffLine || s.m_bLatencyTest; };
    // Off line nothing is queued: a command sent without waiting has done
    // what it can, a waited one is unanswered.
    if (!onLine()) {
        tell();
        return !wait;
    }
    if (!m_bPolling)
        Operations().Acting();
    const long long queued = engine.ClockMs();
    const std::uint64_t serial =
        engine.QueueCommand(frame.bytes, frame.length, frame.tag, m_bPolling ? FrameKind::Poll : FrameKind::Command);
    if (serial == 0)
        return Refuse();
    m_nLastSerial = serial;
    if (m_pWatch)
        m_pWatch->m_bQueued = true;
    m_link.m_commandOrder.Note(frame.bytes, frame.length, serial);
    tell();
    if (!wait)
        return true;
    // Ten reply waits, each as long as the radio has shown it needs, or
    // the engine's bound for every frame it holds, when longer.
    const int replyWait = std::max(s.m_Delay, engine.GetLearnedWaitMs());
    const auto result = WaitForEngine(std::max(std::chrono::milliseconds(10 * replyWait), DeliveryWait()), queued);
    if (result == CGestCommand::IdleWait::TimedOut)
        m_link.Log(m_ctx.language.FormatText("Timeout invio comando\r\n"));
    // The link lost during the wait stops the engine and sets "OFF LINE":
    // an engine found idle then has answered nothing.
    return result == CGestCommand::IdleWait::Idle && onLine() && m_link.HasLink() && m_link.IsEngineRunning();
}

bool CFrameSender::CanTake() const
{
    const CPanelState& s = m_ctx.state;
    if (!m_link.HasLink())
        return false;
    if (s.m_bOffLine && !s.m_bLatencyTest)
        return true;   // nothing is queued off line: nothing is refused
    return !m_link.m_gestCommand.IsLineFull(FrameKind::Command);
}

bool CFrameSender::Refuse()
{
    if (m_pWatch)
        m_pWatch->m_bRefused = true;
    return false;
}

std::chrono::milliseconds CFrameSender::DeliveryWait() const
{
    const CGestCommand& engine = m_link.m_gestCommand;
    // One at least: a frame just taken off the queue may not show as busy yet.
    const int frames = std::max(1, engine.QueuedCount(FrameKind::Command) + (engine.IsBusy() ? 1 : 0));
    return std::chrono::milliseconds(frames * engine.DeliveryBoundMs());
}

bool CFrameSender::WaitEngineIdle()
{
    const auto timeout = std::max(std::chrono::milliseconds(kEngineIdleMs), DeliveryWait());
    const auto result = WaitForEngine(timeout, m_link.m_gestCommand.ClockMs());
    if (result == CGestCommand::IdleWait::TimedOut)
        m_link.Log(m_ctx.language.FormatText("Timeout :%dms\r\n", static_cast<int>(timeout.count())));
    // The queue has drained, whether or not every frame was answered.
    return result == CGestCommand::IdleWait::Idle || result == CGestCommand::IdleWait::Unanswered;
}

void CFrameSender::Ending(std::uint64_t mark)
{
    // The radio is done with the operation's frames before the next one starts.
    if (m_nLastSerial > mark && m_link.HasLink() && m_link.IsEngineRunning())
        WaitEngineIdle();
    // What the panel shows of what it set is the radio's word.
    m_link.EndOfOperation();
}

CGestCommand::IdleWait CFrameSender::WaitForEngine(std::chrono::milliseconds timeout, long long sinceMs)
{
    return m_link.m_gestCommand.WaitIdle(
        timeout, [this](std::chrono::microseconds max) { return m_ctx.host.WaitForMessage(max); },
        [this] { return m_ctx.state.m_bClosing != 0; }, sinceMs);
}

} // namespace talvoro
