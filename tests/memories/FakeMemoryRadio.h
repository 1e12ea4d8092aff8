#pragma once
// A MemoryRadio for the memory transfers' tests: every command is built into
// its frame, written down as its bytes from the command on ("08 00 12"), and
// handed to a simulated radio, whose answers to the frequency and mode reads
// update the panel state as the reply dispatcher does. Waits, VFO choices,
// reads of the radio state and the transmitter are written down too
// ("pause 500", "SelectVfoB", "reads", "PTT 1").

#include "memories/MemoryRadio.h"
#include "panel/FrameSender.h"
#include "panel/PanelState.h"
#include "tools/SimRadio.h"

#include <fmt/format.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace talvoro::test {

class FakeMemoryRadio : public MemoryRadio {
public:
    FakeMemoryRadio()
    {
        state.m_nLowerLimit = 30'000;
        state.m_nUpperLimit = 470'000'000;
        state.m_nModel = 2;
        state.m_bExtensions = 1;
        state.m_DelayMemory = 500;
        state.m_nVfo = 0;
        state.SetState(PanelButton::VfoA, true);
        state.m_arrModeNames = {"LSB", "USB", "AM", "CW", "RTTY", "FM", "WFM"};
    }

    CPanelState& State() override { return state; }

    bool SendCommand(std::uint8_t command, std::uint8_t sub, const std::uint8_t* data, bool wait) override
    {
        CommandFrame frame;
        if (!BuildCommandFrame(command, sub, data, sim.Address(), state.GetFrequency(), 0, frame)) {
            log.emplace_back("unbuilt");
            return false;
        }
        std::string text;
        for (int i = 4; i < frame.length - 1; ++i)
            text += fmt::format("{}{:02X}", text.empty() ? "" : " ", frame.bytes[i]);
        log.push_back(text);
        if (!IsRepeatSafe(frame.bytes, frame.length))
            ++unsafeFrames;
        if (beforeCommand)
            beforeCommand(text);
        if (silent) {
            outcomes.push_back(FrameOutcome::GivenUp);
            return !wait;
        }
        if (refuse && refuse(text)) {
            outcomes.push_back(FrameOutcome::Refused);
            return true;
        }
        const auto answers = sim.HandleFrame(frame.bytes, static_cast<std::size_t>(frame.length));
        const bool fa = answers.size() == 1 && answers[0].size() > 4 && answers[0][4] == 0xFA;
        outcomes.push_back(fa ? FrameOutcome::Refused : FrameOutcome::Answered);
        for (const SimBytes& answer : answers)
            Dispatch(answer);
        if (afterCommand)
            afterCommand(text);
        return !wait || !waitsRunOut;
    }

    // Each frame built is queued: its serial is its place in outcomes.
    std::uint64_t LastSerial() const override { return outcomes.size(); }
    FrameOutcome Outcome(std::uint64_t serial) const override
    {
        return serial >= 1 && serial <= outcomes.size() ? outcomes[serial - 1] : FrameOutcome::Unknown;
    }
    void SelectVfoA() override { SelectVfo(0); }
    void SelectVfoB() override { SelectVfo(1); }
    int EnsureVfoKnown() override
    {
        log.emplace_back("EnsureVfoKnown");
        return vfoAnswer;
    }
    void ReadRadioState(bool wait) override
    {
        log.emplace_back("reads");
        if (wait)
            ReadFrequencyAndMode();
    }
    void ClearFunctionStateFlags() override {}
    void SetDuplexOffset(int kHz) override { log.push_back(fmt::format("0D {}", kHz)); }
    void EnablePolling(bool on) override
    {
        state.m_bPollingEnabled = on ? 1 : 0;
        log.push_back(fmt::format("polling {}", on ? 1 : 0));
    }
    bool WaitEngineIdle() override { return true; }
    void SetPtt(bool on) override
    {
        keyed = on;
        log.push_back(fmt::format("PTT {}", on ? 1 : 0));
        sim.SetTransmit(on);
    }
    int KeyFor(int ms, std::function<void()> atEnd) override
    {
        log.push_back(fmt::format("key for {}", ms));
        SetPtt(true);
        stretchEnd = std::move(atEnd);
        stretchOn = true;
        return ++stretch;
    }
    void EndKeyedStretch(int n) override
    {
        if (n != stretch || !stretchOn)
            return;
        stretchOn = false;
        stretchEnd = nullptr;
        SetPtt(false);
    }
    // The transmit switch's timer fires: the stretch ends on its own.
    void StretchTimeUp()
    {
        if (!std::exchange(stretchOn, false))
            return;
        if (auto end = std::exchange(stretchEnd, nullptr))
            end();
        SetPtt(false);
    }
    bool WaitWithMessages(int ms) override
    {
        log.push_back(fmt::format("pause {}", ms));
        if (duringWait)
            duringWait();
        return !closeRequested;
    }
    bool CloseRequested() override { return closeRequested; }
    int BroadcastState(int code, int value) override
    {
        broadcasts.emplace_back(code, value);
        return -1;
    }
    void OpenProgress(const std::string& caption, const std::string&, int, int, bool) override
    {
        progressOpen = true;
        log.push_back("progress " + caption);
    }
    void SetProgressPos(int pos) override
    {
        if (abortAt == pos)
            aborted = true;
    }
    bool IsProgressAborted() override { return std::exchange(aborted, false); }
    void CloseProgress() override
    {
        progressOpen = false;
        log.emplace_back("progress closed");
    }
    bool AskYesNo(unsigned id) override
    {
        log.push_back(fmt::format("ask {}", id));
        return answerYes;
    }
    std::string Text(unsigned id) override { return id == 1073 ? "Mem." : fmt::format("#{}", id); }

    // The frames and events since the last call, and the log cleared.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
    // Only the frames of the log (no pauses, reads or other events).
    static std::vector<std::string> FramesOf(const std::vector<std::string>& entries)
    {
        std::vector<std::string> frames;
        for (const std::string& e : entries)
            if (e.size() >= 2 && std::isxdigit(static_cast<unsigned char>(e[0])) &&
                std::isxdigit(static_cast<unsigned char>(e[1])) && (e.size() == 2 || e[2] == ' '))
                frames.push_back(e);
        return frames;
    }

    void ReadFrequencyAndMode()
    {
        SendCommand(0x03, 0, nullptr, true);
        SendCommand(0x04, 0, nullptr, true);
    }

    CPanelState state;
    SimRadio sim{0x58};
    std::vector<std::string> log;
    std::vector<std::pair<int, int>> broadcasts;
    std::function<void()> duringWait;
    std::function<void(const std::string&)> beforeCommand;
    std::function<void(const std::string&)> afterCommand;
    // The radio refuses these frames (FA) without acting on them.
    std::function<bool(const std::string&)> refuse;
    // What became of each frame: GivenUp while silent, Refused for FA.
    std::vector<FrameOutcome> outcomes;
    // Frames whose effect depends on how often the radio carries them out.
    int unsafeFrames = 0;
    std::function<void()> stretchEnd;
    int stretch = 0;
    bool stretchOn = false;
    int vfoAnswer = 1;
    bool answerYes = true;
    bool closeRequested = false;
    bool keyed = false;
    bool silent = false;     // the radio answers nothing
    // Every wait runs out before the engine is idle (still fencing the link),
    // though the radio answers each frame.
    bool waitsRunOut = false;
    bool progressOpen = false;
    int abortAt = -1;        // the progress position at which Abort is pressed
    bool aborted = false;

private:
    void SelectVfo(int index)
    {
        log.emplace_back(index == 0 ? "SelectVfoA" : "SelectVfoB");
        SendCommand(0x07, static_cast<std::uint8_t>(index), nullptr, true);
        state.m_nVfo = index;
        state.SetState(PanelButton::VfoA, index == 0);
        state.SetState(PanelButton::VfoB, index == 1);
        ReadFrequencyAndMode();
    }

    // The answers to reads, as the reply dispatcher takes them.
    void Dispatch(const SimBytes& f)
    {
        if (f.size() < 6)
            return;
        const std::uint8_t command = f[4];
        if (command == 0x03 && f.size() == 11) {
            if (f[5] == 0xFF) {
                state.ShowFrequencyText(" ");
                state.m_bRxError = 1;
                return;
            }
            std::int64_t hz = 0;
            for (int i = 9; i >= 5; --i)
                hz = hz * 100 + (f[std::size_t(i)] >> 4) * 10 + (f[std::size_t(i)] & 0x0F);
            if (hz != state.GetFrequency() || state.m_editFrequency.empty || state.m_editFrequency.HasText())
                state.ShowFrequency(hz);
        } else if (command == 0x0C && f.size() == 9) {
            std::int64_t hundreds = 0;
            for (int i = 7; i >= 5; --i)
                hundreds = hundreds * 100 + (f[std::size_t(i)] >> 4) * 10 + (f[std::size_t(i)] & 0x0F);
            state.ShowOffset(hundreds / 10);
        } else if (command == 0x04 && f.size() == 8 && f[5] <= 6) {
            state.m_nMode = f[5];
            state.m_strModeText = state.m_arrModeNames[f[5]];
            state.SetState(PanelButton::Filter, f[6] == 0x02);
        }
    }
};

} // namespace talvoro::test
