/*
 * Tests the voice keyer, which plays or records numbered phrases while switching the transmitter,
 * by having a fake recorder and a fake host write their calls into one shared log. Because both
 * use the same log, a test can check the order across them, such as keying before playback. The
 * end of a playback is played by calling OnPlayDone, which finishes a single phrase or, in a loop,
 * pauses and starts the next pass. Time is faked too: a wait advances a counter and can run a
 * callback, so events in the middle of a pause need no real delay.
 */
#include "audio/VoiceKeyer.h"

#include "common/TempFolder.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "platform/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace talvoro {
namespace {

using Log = std::vector<std::string>;

// The result fields apply to starts only; a stop is logged and reports 0, so a test can make a
// start fail without affecting the cleanup after it.
class FakeRecorder : public KeyerRecorder {
public:
    explicit FakeRecorder(Log& log) : m_log(log) {}
    int StartStopRecording(bool start, const std::string& file, const std::string& folder, bool, bool) override
    {
        // Folder and file are joined as they come, so the expected paths rely on DataFolder ending
        // in "/".
        m_log.push_back(start ? "record " + folder + file : "stop record");
        return start ? recordResult : 0;
    }
    int StartStopPlayback(bool start, const std::string& file, const std::string& folder, bool notify) override
    {
        m_log.push_back(start ? "play " + folder + file + (notify ? " notify" : "") : "stop play");
        return start ? playResult : 0;
    }
    void MarkBusy(bool busy) override { m_log.push_back(busy ? "busy" : "idle"); }

    int recordResult = 0;
    int playResult = 0;

private:
    Log& m_log;
};

class FakeHost : public KeyerHost {
public:
    explicit FakeHost(Log& log) : m_log(log) {}
    int PttPort() const override { return pttPort; }
    void SetPtt(bool on) override { m_log.push_back(on ? "ptt on" : "ptt off"); }
    std::string DataFolder() const override { return "/data/"; }
    // Advances the fake clock instead of sleeping. The callback stands for messages handled during
    // the wait, and may call back into the keyer that is waiting. Returning false tells the keyer
    // that the program is closing.
    bool WaitWithMessages(unsigned ms) override
    {
        m_log.push_back("wait " + std::to_string(ms));
        now += ms;
        if (duringWait)
            duringWait();
        return !closeDuringWait;
    }
    long long NowMs() const override { return now; }

    int pttPort = 3;
    long long now = 100000;
    std::function<void()> duringWait;
    bool closeDuringWait = false;

private:
    Log& m_log;
};

// The log is declared before the two fakes, which keep references to it, and the keyer after
// everything it is given. Initialising with 1 turns the recorder switch on, so tests start with
// the buttons enabled.
struct KeyerTest : ::testing::Test {
    KeyerTest() : ini(folder.file("Talvoro.ini")), keyer(recorder, host, ini, language, prompter)
    {
        keyer.OnInitDialog(1);
    }

    // Tests that all these controls share the given state. A mixture gives false for both
    // arguments, so AllEnabled(false) is not the opposite of AllEnabled(true).
    bool AllEnabled(bool enabled) const
    {
        for (int id : {1104, 1105, 1106, 1107})
            if (keyer.Control(id).enabled != enabled)
                return false;
        // One range covers the transmit, record and loop buttons, which relies on their ids being
        // consecutive from the first transmit button to the last loop button.
        for (int id = IDC_AUTOCQ_TRANSMIT1; id < IDC_AUTOCQ_LOOP1 + kPhraseCount; ++id)
            if (keyer.Control(id).enabled != enabled)
                return false;
        return true;
    }

    test::TempFolder folder;
    Log log;
    FakeRecorder recorder{log};
    FakeHost host{log};
    CIni ini;
    CLanguageTable language;
    ScriptedPrompter prompter;
    CVoiceKeyer keyer;
};

TEST_F(KeyerTest, TransmitKeysBeforeThePlaybackAndReleasesAtItsEnd)
{
    keyer.TransmitPhrase(2, 1185, false);
    EXPECT_EQ(log, (Log{"ptt on", "play /data/Frase2.wav notify"}));
    EXPECT_EQ(keyer.Control(1185).text, "Stop");
    EXPECT_EQ(keyer.Control(1185).tip, 1278u);
    // The pressed button stays usable because it now serves as Stop; the others are locked until
    // the phrase ends.
    EXPECT_TRUE(keyer.Control(1185).enabled);
    EXPECT_FALSE(keyer.Control(1184).enabled);
    EXPECT_FALSE(keyer.Control(1104).enabled);

    keyer.OnPlayDone();
    // The transmitter is released first and the playback stopped after it, the same order as when
    // a user stops the phrase.
    EXPECT_EQ(log, (Log{"ptt on", "play /data/Frase2.wav notify", "ptt off", "stop play"}));
    EXPECT_FALSE(keyer.m_bTransmitting);
    EXPECT_EQ(keyer.Control(1185).text, "Transmit");
    EXPECT_EQ(keyer.Control(1185).tip, 1281u);
    EXPECT_TRUE(AllEnabled(true));
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(KeyerTest, AnyTransmitPressWhileTransmittingStopsAtOnce)
{
    keyer.TransmitPhrase(1, 1184, false);
    // While a phrase is on the air, a press means stop whatever its number: phrase 3 is not
    // started, and the button restored is 1184, the one that began the transmission.
    keyer.TransmitPhrase(3, 1186, true);   // remote code for another phrase
    EXPECT_EQ(log, (Log{"ptt on", "play /data/Frase1.wav notify", "ptt off", "stop play"}));
    EXPECT_EQ(keyer.Control(1184).text, "Transmit");
    keyer.OnPlayDone();   // the stop's own end notification changes nothing
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(KeyerTest, ARefusedPlaybackReleasesTheTransmitterAndSaysWhy)
{
    // Codes 11 and 1 are reported as a missing phrase and other codes by number; quiet hides the
    // message but not the cleanup.
    struct Case {
        int result;
        bool quiet;
        std::string message;
    } cases[] = {
        {11, false, "Phrase 2 not present, please register"},
        {1, false, "Phrase 2 not present, please register"},
        {2, false, "Error 2 from audio device"},
        {15, false, "Error 15 from audio device"},
        {11, true, ""},
    };
    for (const Case& c : cases) {
        log.clear();
        prompter.shown.clear();
        recorder.playResult = c.result;
        // The same keyer runs through all cases, so each refusal must leave it idle, or the next
        // call would be taken as a stop.
        keyer.TransmitPhrase(2, 1185, c.quiet);
        // No "stop play" follows, since the playback never started.
        EXPECT_EQ(log, (Log{"ptt on", "play /data/Frase2.wav notify", "ptt off"})) << c.result;
        if (c.message.empty()) {
            EXPECT_TRUE(prompter.shown.empty());
        } else {
            ASSERT_EQ(prompter.shown.size(), 1u);
            EXPECT_EQ(prompter.shown[0].text, c.message);
            EXPECT_EQ(prompter.shown[0].flags & MB_ICONMASK, MB_ICONSTOP);
        }
        EXPECT_FALSE(keyer.m_bTransmitting);
        EXPECT_EQ(keyer.Control(1185).text, "Transmit");
        EXPECT_TRUE(AllEnabled(true));
    }
}

TEST_F(KeyerTest, WithoutAPttPortThePhrasesPlayUnkeyed)
{
    host.pttPort = 0;
    keyer.TransmitPhrase(1, 1184, false);
    keyer.OnPlayDone();
    keyer.OnLoopButton(1, true);
    keyer.OnPlayDone();
    keyer.OnLoopButton(1, false);
    for (const std::string& line : log)
        EXPECT_EQ(line.find("ptt"), std::string::npos) << line;
    // One play comes from the single transmission, one from starting the loop and one from the
    // pass after its pause.
    EXPECT_EQ(std::count(log.begin(), log.end(), "play /data/Frase1.wav notify"), 3);
}

TEST_F(KeyerTest, ALoopPausesReleasedWithTheRecorderHeldThenKeysAgain)
{
    EXPECT_EQ(keyer.OnLoopButton(1, true), 0);
    EXPECT_TRUE(keyer.Control(1192).checked);
    EXPECT_EQ(keyer.Control(1192).text, "Stop");
    keyer.OnPlayDone();
    keyer.OnPlayDone();
    // The recorder is marked busy before the transmitter is released and idle only after the wait,
    // so it stays held for the whole pause. The 5000 is the first phrase's pause of 5 seconds in
    // milliseconds.
    EXPECT_EQ(log, (Log{"ptt on", "play /data/Frase1.wav notify",                  //
                        "busy", "ptt off", "wait 5000", "idle", "ptt on", "play /data/Frase1.wav notify",   //
                        "busy", "ptt off", "wait 5000", "idle", "ptt on", "play /data/Frase1.wav notify"}));
    // The edit changed during the loop: the running loop keeps its pause.
    keyer.m_dPause[0] = 9;
    log.clear();
    keyer.OnPlayDone();
    // The log was cleared before this pass, so "busy" is entry 0, "ptt off" 1 and the wait 2.
    EXPECT_EQ(log[2], "wait 5000");

    log.clear();
    keyer.OnLoopButton(1, false);
    EXPECT_EQ(log, (Log{"ptt off", "stop play"}));
    EXPECT_FALSE(keyer.Control(1192).checked);
    EXPECT_EQ(keyer.Control(1192).text, "Loop");
    EXPECT_TRUE(AllEnabled(true));
}

TEST_F(KeyerTest, NothingIsKeyedAgainAfterTheLoopEndsDuringItsPause)
{
    struct Case {
        const char* name;
        bool releaseButton;
        bool closeProgram;
    } cases[] = {{"Loop released", true, false}, {"program closed", false, true}};
    for (const Case& c : cases) {
        // Each case builds its own keyer, because one that has been closed refuses further work.
        CVoiceKeyer k(recorder, host, ini, language, prompter);
        k.OnInitDialog(1);
        k.OnLoopButton(2, true);
        // Runs inside OnPlayDone, so the loop is ended while the outer call is still waiting.
        // After the wait the keyer has to look at its state again before keying.
        host.duringWait = [&] {
            if (c.releaseButton)
                k.OnLoopButton(2, false);
        };
        host.closeDuringWait = c.closeProgram;
        log.clear();
        k.OnPlayDone();
        if (c.closeProgram)
            k.Close();
        EXPECT_EQ(std::count(log.begin(), log.end(), "ptt on"), 0) << c.name;
        EXPECT_EQ(std::count(log.begin(), log.end(), "play /data/Frase2.wav notify"), 0) << c.name;
        // The recorder must be let go on both ways out of the pause, or it would stay held.
        EXPECT_EQ(log.back(), "idle") << c.name;
        // The pause releases the transmitter once. Releasing the Loop button during the wait does
        // so again, which makes 2; closing adds nothing to the pause's 1.
        EXPECT_EQ(std::count(log.begin(), log.end(), "ptt off"), c.releaseButton ? 2 : 1) << c.name;
        EXPECT_FALSE(k.m_bLooping) << c.name;
        EXPECT_EQ(k.Control(1193).text, "Loop") << c.name;
        // A late end notification or a remote transmit after the close keys nothing.
        log.clear();
        k.OnPlayDone();
        if (c.closeProgram)
            k.TransmitPhrase(1, 1184, true);
        EXPECT_TRUE(log.empty()) << c.name;
        // The callback refers to k and c, which end with this pass, so it must not stay in the
        // shared host.
        host.duringWait = nullptr;
        host.closeDuringWait = false;
    }
}

TEST_F(KeyerTest, ClosingReleasesARunningPhrase)
{
    keyer.TransmitPhrase(4, 1187, false);
    log.clear();
    keyer.Close();
    EXPECT_EQ(log, (Log{"ptt off", "stop play"}));
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(KeyerTest, ARemoteTransmitDuringALoopIsRefusedWithoutTouchingTheTransmitter)
{
    keyer.OnLoopButton(1, true);
    log.clear();
    keyer.TransmitPhrase(3, 1186, true);
    // Both calls are refused, but only this one is not quiet, hence the single message below.
    keyer.TransmitPhrase(3, 1186, false);
    EXPECT_TRUE(log.empty());
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "Error 2 from audio device");
    EXPECT_TRUE(keyer.m_bLooping);
    EXPECT_FALSE(keyer.Control(1184).enabled);
}

TEST_F(KeyerTest, ALoopThatCannotPlayEndsWithItsButtonReleased)
{
    recorder.playResult = 11;
    EXPECT_EQ(keyer.OnLoopButton(3, true), 1);
    EXPECT_EQ(log, (Log{"ptt on", "play /data/Frase3.wav notify", "ptt off"}));
    EXPECT_EQ(prompter.shown.at(0).text, "Phrase 3 not present, please register");
    EXPECT_FALSE(keyer.Control(1194).checked);
    EXPECT_FALSE(keyer.m_bLooping);
    EXPECT_TRUE(AllEnabled(true));

    // A later pass refused (device error): released as well.
    recorder.playResult = 0;
    keyer.OnLoopButton(3, true);
    // Set after the loop has started, so the first pass plays and only the next one fails.
    recorder.playResult = 4;
    log.clear();
    // Called directly instead of through OnPlayDone so that its result can be checked.
    EXPECT_EQ(keyer.LoopPhrase(true, 3, 1194, 15000), 1);
    EXPECT_EQ(log.back(), "ptt off");
    EXPECT_FALSE(keyer.m_bLooping);
}

TEST_F(KeyerTest, RecordingAPhraseAsksThenRunsUntilTheSameButton)
{
    prompter.answers = {IDNO};
    keyer.RecordPhrase(3, 1190);
    EXPECT_TRUE(log.empty());
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "Record the phrase 3 ?");

    prompter.answers = {IDYES};
    keyer.RecordPhrase(3, 1190);
    EXPECT_EQ(log, (Log{"record /data/Frase3.wav"}));
    EXPECT_EQ(keyer.Control(1190).text, "Stop");
    EXPECT_EQ(keyer.Control(1190).tip, 1285u);
    EXPECT_TRUE(keyer.Control(1190).enabled);
    // During a recording the pressed button alone acts as Stop, and another phrase cannot be
    // recorded.
    EXPECT_FALSE(keyer.Control(1188).enabled);

    keyer.RecordPhrase(3, 1190);
    EXPECT_EQ(log.back(), "stop record");
    EXPECT_EQ(keyer.Control(1190).text, "Record");
    EXPECT_EQ(keyer.Control(1190).tip, 1280u);
    EXPECT_TRUE(AllEnabled(true));

    // The start itself now fails, so the button must return to "Record" without a second press.
    recorder.recordResult = 52;
    prompter.answers = {IDYES};
    keyer.RecordPhrase(1, 1188);
    EXPECT_EQ(prompter.shown.back().text, "Error 52 from audio device");
    EXPECT_FALSE(keyer.m_bRecording);
    EXPECT_EQ(keyer.Control(1188).text, "Record");
    EXPECT_TRUE(AllEnabled(true));
}

TEST_F(KeyerTest, PausesAndTheRecorderSwitch)
{
    CVoiceKeyer fresh(recorder, host, ini, language, prompter);
    fresh.EnablePhraseButtons(true);   // before the page is initialised: nothing
    EXPECT_FALSE(fresh.Control(1184).enabled);
    // Stored before OnInitDialog, which loads the pauses.
    ini.WriteInt("AutoCQ", "Pausa3", 7);
    // With the switch at 0 the buttons stay disabled, yet the pauses are still loaded.
    fresh.OnInitDialog(0);
    EXPECT_FALSE(fresh.Control(1184).enabled);
    EXPECT_FALSE(fresh.Control(1107).enabled);
    EXPECT_EQ(fresh.m_dPause[0], 5);
    EXPECT_EQ(fresh.m_dPause[1], 10);
    EXPECT_EQ(fresh.m_dPause[2], 7);
    EXPECT_EQ(fresh.m_dPause[3], 20);
    // The fraction is cut off, not rounded: 12.9 is stored as 12.
    fresh.m_dPause[1] = 12.9;
    fresh.SaveAutoCQPauses();
    EXPECT_EQ(ini.GetString("AutoCQ", "Pausa2"), "12");
    EXPECT_EQ(ini.GetString("AutoCQ", "Pausa3"), "7");
}

} // namespace
} // namespace talvoro
