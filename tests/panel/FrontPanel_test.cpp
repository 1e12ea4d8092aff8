// The front panel's commands: the frames each sends to the simulated radio
// and what each changes on the panel; then all of them through the real
// serial back-ends to the simulated radio on a raw pseudo-terminal.
#include "PanelTestSupport.h"

#include "link/CivFrame.h"
#include "panel/FrontPanel.h"
#include "panel/Tuning.h"
#include "tools/SimPtyServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

namespace talvoro::test {
namespace {

using Frames = std::vector<std::string>;

// The reads of ReadRadioState on a radio with the extensions.
const Frames kStateReads = {"03", "04", "11", "1602", "1612", "1622", "1642", "1643", "1646", "1647", "1644", "0C"};

// Joins lists of expected frames in order, so that a test can put a command's own frame in front
// of the state reads: Concat({{"0700"}, kStateReads}) gives 13 strings, the selection and then the
// twelve reads.
Frames Concat(std::initializer_list<Frames> parts)
{
    Frames all;
    for (const Frames& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The window as the front panel sees it: its questions and chores recorded,
// and the link's display hooks sent back to the front panel, as the window does.
class FrontHost : public RecordingHost {
public:
    using RecordingHost::RecordingHost;
    int AskVfo() override { log.Add("AskVfo"); return vfoAnswer; }
    void Beep() override { log.Add("Beep"); }
    void SetCompactLayout(bool compact) override { log.Add(compact ? "Compact 1" : "Compact 0"); }
    void SetWaitCursor(bool on) override { log.Add(on ? "WaitCursor 1" : "WaitCursor 0"); }
    // Separate from the rig.log handed to the base class, which is where the tests look for waits
    // and pauses. The order of an entry here against one in rig.log cannot be checked.
    CallLog log;
    // What AskVfo returns. The -1 it starts with leaves the VFO unknown; 0 makes the front panel
    // select VFO B.
    int vfoAnswer = -1;
};

// Closes the loop from the link back to the panel: the status line, Reverse button, S-meter and
// duplex hooks are forwarded, while the band display and the memory lists are just logged. The
// panel pointer is null until SetUp sets it, which has to happen before the engine starts and the
// first hook can come.
class FrontHooks : public FrontPanelHooks {
public:
    void UpdateBandDisplay() override { log.Add("UpdateBandDisplay"); }
    void UpdateStatusLine() override { panel->UpdateStatusLine(); }
    void UpdateReverseButton() override { panel->UpdateReverseButton(); }
    void ShowSMeter(int s) override { panel->ShowSMeter(s); }
    void RestoreDuplexButtons() override { panel->RestoreDuplexButtons(); }
    void ShowPcMemories(int show) override { log.Add("ShowPcMemories " + std::to_string(show)); }
    void ShowRadioMemories(int show) override { log.Add("ShowRadioMemories " + std::to_string(show)); }
    CFrontPanel* panel = nullptr;
    CallLog log;
};

// Keeps the broadcasts as number pairs, apart from the text log of the other calls. A test can
// therefore ask for the first or last text entry without broadcasts getting in between.
class FrontIntegration : public IntegrationServices {
public:
    int BroadcastState(int code, int value) override
    {
        casts.emplace_back(code, value);
        return 0;
    }
    void UpdateVfo(bool vfoA) override { log.Add(vfoA ? "RadioVFO A" : "RadioVFO B"); }
    void UpdateSplit(bool on) override { log.Add(on ? "RadioSplit 1" : "RadioSplit 0"); }
    void UpdateSMeter(const std::string& text) override { log.Add("SMeterValue " + text); }
    // The cast drops the fraction, so 14250000.0 is logged as "14250000"; to_string on the double
    // itself would add six decimals.
    void UpdateOtherVfoFrequency(double hz) override { log.Add("AltFreqDisplay " + std::to_string(std::int64_t(hz))); }
    std::vector<std::pair<int, int>> casts;
    CallLog log;
};

// Writes into a log it does not own. SetUp points it at the log of FrontHooks, so the memory calls
// and the display calls fall into one sequence and a test can check that "StorePc" comes before
// "ShowPcMemories 1".
class FrontMemory : public MemoryServices {
public:
    void StoreStateInPcMemory() override { log->Add("StorePc"); }
    void SetRadioStorePending() override { log->Add("RadioStorePending"); }
    void StoreStateInRadioMemory() override { log->Add("StoreRadio"); }
    CallLog* log = nullptr;
};

class FrontPtt : public PttServices {
public:
    void ShowTransmitting(bool tx) override { shown.push_back(tx); }
    // Holds the whole sequence rather than the last value, so a test can also see that no call was
    // made.
    std::vector<bool> shown;
};

// The front panel on a running engine whose driver link is the simulated radio.
class FrontPanelTest : public ::testing::Test {
public:
    FrontPanelTest()
        : host(rig.log, rig.bridge),
          context{rig.state, rig.bands, rig.ini, rig.profile, rig.language, rig.prompter, host, hooks, rig.bridge}
    {
    }

    void SetUp() override
    {
        memory.log = &hooks.log;
        // Starts from the rig's own services and replaces three of them with the recorders; the
        // others stay as the rig has them. The context is complete before the link and the panel
        // are built from it.
        context.satellites = rig.context.satellites;
        context.satellites.integration = &integration;
        context.satellites.memory = &memory;
        context.satellites.ptt = &ptt;
        context.driver = &rig.driver;
        link = std::make_unique<CRadioLink>(context);
        panel = std::make_unique<CFrontPanel>(context, *link);
        // The hooks and the driver get their targets before StartEngine below, since answers can
        // arrive as soon as the engine runs.
        hooks.panel = panel.get();
        rig.driver.Attach(link.get());

        rig.PrepareDriverEngine();
        CPanelState& s = rig.state;
        // While this flag is set ApplyFrequency sends nothing and does not refresh the band
        // display, as one of the table rows below shows.
        s.m_bInitialising = 0;
        s.m_bExtensions = 1;
        // The model decides what two of the buttons send: with 2 they are Tone (1642) and TSQL
        // (1643), with 3, the IC718, they are NR (1640) and ANF (1641).
        s.m_nModel = 2;
        ShowMode(1);
        s.ShowFrequency(14250000);
        rig.Ui([&] { link->StartEngine(); });
    }

    // The order matters. The engine stops first, so nothing is still running when the objects go;
    // the driver is then pointed back at the rig's own link, so it never holds a destroyed one;
    // and the panel goes before the link it was built on. It all happens on the UI thread, where
    // the tests use these objects.
    void TearDown() override
    {
        rig.Ui([&] {
            link->StopEngine(true);
            rig.driver.Attach(rig.link.get());
            panel.reset();
            link.reset();
        });
    }

    // Sets the mode number and its name together and sends nothing. Both are needed: the number
    // goes into frames (mode 1 in "060102") and the name into the status line ("USB N"). The mode
    // must be a valid index of m_arrModeNames, because it is not checked here.
    void ShowMode(int mode)
    {
        rig.state.m_nMode = static_cast<std::uint8_t>(mode);
        rig.state.m_strModeText = rig.state.m_arrModeNames[static_cast<std::size_t>(mode)];
    }

    // Runs the command on the UI thread and returns the frames it sent, once
    // the engine has sent and had them answered.
    Frames Run(const std::function<void(CFrontPanel&)>& command)
    {
        // Forgets the frames of SetUp and of earlier commands, so the result holds just what this
        // command sent.
        rig.driver.ClearSent();
        rig.Ui([&] { command(*panel); });
        // The wait runs on the test's thread and visits the UI thread only for each short check,
        // which leaves that thread free to show answers in between. A timeout is recorded as a
        // failure, but the function still returns what was sent, so the caller's comparison shows
        // how far the command got.
        EXPECT_TRUE(WaitFor([&] {
            bool idle = false;
            rig.Ui([&] { idle = link->m_gestCommand.IsIdle(); });
            return idle;
        }));
        rig.Ui([] {});   // the last answers shown
        Frames out;
        // Leaves the command and its data: the two FE bytes and the two addresses are skipped at
        // the front, and the closing FD is dropped. FEFE58E003FD has 6 bytes, so 6 - 5 = 1 byte
        // remains and the text is "03".
        for (const Bytes& f : rig.driver.Sent())
            out.push_back(CivHex(f.data() + 4, static_cast<int>(f.size()) - 5));
        return out;
    }

    bool Lit(PanelButton b) const { return rig.state.GetState(b); }
    void Light(PanelButton b, bool lit = true) { rig.state.SetState(b, lit); }
    const ControlView& View(int id) const { return rig.state.View(id); }

    // The order of these members is part of the design: the host is built from the rig, and the
    // context from the rig, the host and the hooks, so each must be declared after what it uses.
    PanelRig rig;
    FrontHost host;
    FrontHooks hooks;
    FrontIntegration integration;
    FrontMemory memory;
    FrontPtt ptt;
    PanelContext context;
    std::unique_ptr<CRadioLink> link;
    std::unique_ptr<CFrontPanel> panel;
};

// One row of the table below: before prepares the panel, command is the button press, check looks
// at the panel afterwards. The functions take the fixture as a FrontPanelTest&, and a test body
// could not reach protected members through that base type, which is why the fixture's members are
// public.
struct CommandCase {
    const char* name;
    std::function<void(FrontPanelTest&)> before;
    std::function<void(CFrontPanel&)> command;
    // The exact frames in the order sent, without header and end byte. An empty list means that
    // nothing may go out.
    Frames frames;
    std::function<void(FrontPanelTest&)> check;
};

// Runs one command per row on a panel put back to known values. A new row whose before changes a
// value the loop does not put back would pass that value on to the rows after it.
TEST_F(FrontPanelTest, EachSwitchSendsItsFramesAndChangesThePanel)
{
    using B = PanelButton;
    const auto none = [](FrontPanelTest&) {};
    const CommandCase cases[] = {
        {"Att on switches Pre off first", [](auto& t) { t.Light(B::Pre); }, [](auto& p) { p.OnAttenuator(); },
         {"160200", "1120"},
         [](auto& t) {
             EXPECT_TRUE(t.Lit(B::Att));
             EXPECT_FALSE(t.Lit(B::Pre));
             // Two frames go out, but there is exactly one wait of 100. The log is cleared for
             // each row, so waits of earlier rows do not count.
             EXPECT_EQ(t.rig.log.Count("Wait 100"), 1);
         }},
        {"Att off", [](auto& t) { t.Light(B::Att); }, [](auto& p) { p.OnAttenuator(); }, {"1100"},
         [](auto& t) { EXPECT_FALSE(t.Lit(B::Att)); }},
        {"Pre on switches Att off first", [](auto& t) { t.Light(B::Att); }, [](auto& p) { p.OnPreamp(); },
         {"1100", "160201"},
         [](auto& t) {
             EXPECT_TRUE(t.Lit(B::Pre));
             EXPECT_FALSE(t.Lit(B::Att));
         }},
        {"Pre off", [](auto& t) { t.Light(B::Pre); }, [](auto& p) { p.OnPreamp(); }, {"160200"}, none},
        {"AGC lit is fast", none, [](auto& p) { p.OnAgc(); }, {"161201"}, [](auto& t) { EXPECT_TRUE(t.Lit(B::Agc)); }},
        {"AGC unlit is slow", [](auto& t) { t.Light(B::Agc); }, [](auto& p) { p.OnAgc(); }, {"161202"}, none},
        {"NB", none, [](auto& p) { p.OnNoiseBlanker(); }, {"162201"}, [](auto& t) { EXPECT_TRUE(t.Lit(B::Nb)); }},
        {"Tone", none, [](auto& p) { p.OnTone(); }, {"164201"}, none},
        {"NR on the IC718", [](auto& t) { t.rig.state.m_nModel = 3; }, [](auto& p) { p.OnTone(); }, {"164001"}, none},
        {"TSQL off", [](auto& t) { t.Light(B::Tsql); }, [](auto& p) { p.OnToneSquelch(); }, {"164300"},
         [](auto& t) { EXPECT_FALSE(t.Lit(B::Tsql)); }},
        {"ANF on the IC718", [](auto& t) { t.rig.state.m_nModel = 3; }, [](auto& p) { p.OnToneSquelch(); },
         {"164101"}, none},
        {"Vox", none, [](auto& p) { p.OnVox(); }, {"164601"}, none},
        {"BKin", none, [](auto& p) { p.OnBreakIn(); }, {"164701"}, none},
        {"Comp", none, [](auto& p) { p.OnCompressor(); }, {"164401"}, none},
        {"Filter narrow in USB", none, [](auto& p) { p.OnFilter(); }, {"060102"},
         [](auto& t) {
             // The frame "060102" is command 06 with mode 01 and filter 02. The lit button, the N
             // in the status line and the filter byte must all say narrow.
             EXPECT_TRUE(t.Lit(B::Filter));
             EXPECT_EQ(t.rig.state.m_strStatusLine, "USB N");
             EXPECT_EQ(t.hooks.log.Count("UpdateBandDisplay"), 1);
         }},
        {"Filter in WFM is always normal",
         [](auto& t) {
             // From a lit button a plain toggle would also give the normal filter. The next row
             // therefore starts unlit, where a toggle would give 02 and only a forced normal
             // filter gives "060601".
             t.ShowMode(6);
             t.Light(B::Filter);
         },
         [](auto& p) { p.OnFilter(); }, {"060601"}, [](auto& t) { EXPECT_FALSE(t.Lit(B::Filter)); }},
        {"Filter in WFM from unlit stays normal", [](auto& t) { t.ShowMode(6); }, [](auto& p) { p.OnFilter(); },
         {"060601"}, [](auto& t) { EXPECT_FALSE(t.Lit(B::Filter)); }},
        {"DUP+ in USB springs back and sends nothing", [](auto& t) { t.Light(B::Split); },
         [](auto& p) { p.OnDuplexPlus(); }, {},
         [](auto& t) {
             // The press is refused outside FM, and a refusal must leave no trace: the button goes
             // dark again and Split, which an accepted DUP+ would switch off, stays lit.
             EXPECT_FALSE(t.Lit(B::DupPlus));
             EXPECT_TRUE(t.Lit(B::Split));
             EXPECT_EQ(t.rig.state.m_bDupPlus, 0);
         }},
        {"DUP+ in FM switches Split and DUP- off",
         [](auto& t) {
             // Everything that conflicts with DUP+ is on beforehand, so the row shows that one
             // press clears it. A single frame is enough for the radio, with 0F12 for DUP+, 0F11
             // for DUP- and 0F10 for simplex.
             t.ShowMode(5);
             t.Light(B::Split);
             t.Light(B::DupMinus);
             t.rig.state.m_bDupMinus = 1;
         },
         [](auto& p) { p.OnDuplexPlus(); }, {"0F12"},
         [](auto& t) {
             EXPECT_TRUE(t.Lit(B::DupPlus));
             EXPECT_FALSE(t.Lit(B::DupMinus));
             EXPECT_FALSE(t.Lit(B::Split));
             EXPECT_EQ(t.rig.state.m_bDupPlus, 1);
             EXPECT_EQ(t.rig.state.m_bDupMinus, 0);
             // Reverse needs a direction to swap, so it is enabled together with one and disabled
             // again when the duplex goes off.
             EXPECT_TRUE(t.View(IDC_REVERSE).enabled);
             EXPECT_EQ(t.rig.state.m_strStatusLine, "FM DUP+");
         }},
        {"DUP- in FM", [](auto& t) { t.ShowMode(5); }, [](auto& p) { p.OnDuplexMinus(); }, {"0F11"},
         [](auto& t) {
             EXPECT_TRUE(t.Lit(B::DupMinus));
             EXPECT_EQ(t.rig.state.m_bDupMinus, 1);
         }},
        {"DUP+ off is simplex",
         [](auto& t) {
             t.ShowMode(5);
             t.Light(B::DupPlus);
             t.rig.state.m_bDupPlus = 1;
         },
         [](auto& p) { p.OnDuplexPlus(); }, {"0F10"},
         [](auto& t) {
             EXPECT_FALSE(t.Lit(B::DupPlus));
             EXPECT_EQ(t.rig.state.m_bDupPlus, 0);
             EXPECT_FALSE(t.View(IDC_REVERSE).enabled);
         }},
        {"Set RTX sends the shown frequency", none, [](auto& p) { p.OnSetRtx(); }, {"050000251400"},
         [](auto& t) {
             EXPECT_EQ(t.hooks.log.Count("UpdateBandDisplay"), 1);
             EXPECT_EQ(t.rig.state.m_bSettingFrequency, 0);
         }},
        {"a frequency above the limit is not sent", [](auto& t) { t.rig.state.m_nUpperLimit = 14000000; },
         [](auto& p) { p.ApplyFrequency(); }, {},
         [](auto& t) { EXPECT_EQ(t.hooks.log.Count("UpdateBandDisplay"), 1); }},
        {"OFF LINE shown: nothing to send", [](auto& t) { t.rig.state.ShowFrequencyText(kOffLineText); },
         [](auto& p) { p.ApplyFrequency(); }, {}, none},
        {"nothing while initialising", [](auto& t) { t.rig.state.m_bInitialising = 1; },
         [](auto& p) { p.ApplyFrequency(); }, {},
         [](auto& t) { EXPECT_EQ(t.hooks.log.Count("UpdateBandDisplay"), 0); }},
        {"Polling writes its state", none, [](auto& p) { p.OnPollingCheck(); }, {},
         [](auto& t) {
             // The default of -1 tells a key that was never written from one written as 0 or 1.
             EXPECT_TRUE(t.Lit(B::Polling));
             EXPECT_EQ(t.rig.ini.GetInt("CurrentSet", "Polling", -1), 1);
         }},
        {"Autoupdate writes its state", [](auto& t) { t.Light(B::AutoUpdate); },
         [](auto& p) { p.OnAutoUpdateCheck(); }, {},
         [](auto& t) {
             EXPECT_FALSE(t.Lit(B::AutoUpdate));
             EXPECT_EQ(t.rig.ini.GetInt("CurrentSet", "AutoAggiorna", -1), 0);
         }},
        {"Store", none, [](auto& p) { p.OnStore(); }, {},
         [](auto& t) { EXPECT_EQ(t.hooks.log.calls, (std::vector<std::string>{"StorePc", "ShowPcMemories 1"})); }},
        {"Store R.", none, [](auto& p) { p.OnStoreRadio(); }, {},
         [](auto& t) {
             // The radio store is marked as pending before the memory list is shown and carried
             // out after it; the shared log makes this order visible.
             EXPECT_EQ(t.hooks.log.calls,
                       (std::vector<std::string>{"RadioStorePending", "ShowRadioMemories 1", "StoreRadio"}));
         }},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the buttons by number, so a button added to the enumeration is covered without a
        // change here, as long as kPanelButtonCount grows with it.
        for (int b = 0; b < kPanelButtonCount; ++b)
            Light(static_cast<B>(b), false);
        // The remembered duplex directions are kept apart from the lit buttons, so darkening the
        // buttons does not clear them.
        rig.state.m_bDupPlus = rig.state.m_bDupMinus = 0;
        rig.state.m_nModel = 2;
        // One row lowers the limit to 14000000, below the frequency shown, and without this line
        // the rows after it could not send one.
        rig.state.m_nUpperLimit = 469999999;
        // Set RTX sends this value as 05 00 00 25 14 00: written as ten digits it is 0014250000,
        // and the pairs go out lowest first.
        rig.state.ShowFrequency(14250000);
        ShowMode(1);
        // Cleared after the reset and before the row's own preparation, so the counts in check do
        // not include calls from earlier rows.
        rig.log.calls.clear();
        hooks.log.calls.clear();
        c.before(*this);
        EXPECT_EQ(Run(c.command), c.frames);
        c.check(*this);
    }
}

// The offset travels as six BCD digits in units of 100 Hz, lowest pair first: 1600 kHz is 16000
// units, written 016000, and goes out as 00 60 01. The accepted values reach both ends, 1 and
// 9999; zero, negative and larger ones must send nothing.
TEST_F(FrontPanelTest, TheOffsetCodecRefusesWhatItCannotWrite)
{
    const std::pair<int, Frames> cases[] = {
        {600, {"0D006000"}}, {1600, {"0D006001"}}, {9999, {"0D909909"}}, {1, {"0D100000"}},
        {0, {}},             {10000, {}},          {-600, {}},           {123456, {}},
    };
    for (const auto& [kHz, frames] : cases) {
        SCOPED_TRACE(kHz);
        bool sent = false;
        // The loop's kHz is copied into the capture because a structured binding could not be
        // captured directly before C++20.
        EXPECT_EQ(Run([&, kHz = kHz](CFrontPanel& p) { sent = p.SetDuplexOffset(kHz); }), frames);
        // The return value must agree with the wire: true exactly when a frame went out.
        EXPECT_EQ(sent, !frames.empty());
    }
    EXPECT_EQ(rig.driver.radio.State().offset, 1'000u);   // the last one sent: 1 kHz
}

// A value outside 1 to 9999 brings an error box and no question. A valid one is sent only after
// the user has said yes.
TEST_F(FrontPanelTest, DupSetAsksFirstAndRefusesAnOffsetOutOfRange)
{
    for (int kHz : {0, 10000}) {
        rig.state.ShowOffset(kHz);
        EXPECT_TRUE(Run([](CFrontPanel& p) { p.OnDuplexSet(); }).empty());
    }
    ASSERT_EQ(rig.prompter.shown.size(), 2u);
    EXPECT_EQ(rig.prompter.shown[0].text, "0 KHz :  Not valid value for duplex function");
    // The number is shown with a dot between thousands, so the expected text has "10.000" where
    // the offset was given as 10000.
    EXPECT_EQ(rig.prompter.shown[1].text, "10.000 KHz :  Not valid value for duplex function");
    EXPECT_EQ(rig.prompter.shown[1].flags, MB_OK | MB_ICONERROR);

    rig.prompter.shown.clear();
    rig.state.ShowOffset(600);
    // The answers are used up in order: the first press gets No and sends nothing, the second gets
    // Yes and sends the frame.
    rig.prompter.answers = {IDNO, IDYES};
    EXPECT_TRUE(Run([](CFrontPanel& p) { p.OnDuplexSet(); }).empty());
    EXPECT_EQ(Run([](CFrontPanel& p) { p.OnDuplexSet(); }), (Frames{"0D006000"}));
    ASSERT_EQ(rig.prompter.shown.size(), 2u);
    EXPECT_EQ(rig.prompter.shown[1].text, "Setting 600 KHz as value of the duplex for the selected band?");
    EXPECT_EQ(rig.prompter.shown[1].flags, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(rig.driver.radio.State().offset, 600'000u);
}

// Reverse moves the shown frequency to the other side of the offset and turns the direction round.
// With DUP- at 145600000 and 600 kHz it goes to 145600000 - 600000 = 145000000 with DUP+. The
// radio is set to simplex (0F10) between the new frequency and the new direction.
TEST_F(FrontPanelTest, ReverseSwapsTheDuplexDirectionAroundTheOffset)
{
    CPanelState& s = rig.state;
    ShowMode(5);
    s.ShowFrequency(145600000);
    s.ShowOffset(600);
    Light(PanelButton::DupMinus);
    // The button and the remembered direction are set separately. Reverse swaps the lit button but
    // leaves the remembered one alone, which the checks below tell apart.
    s.m_bDupMinus = 1;
    EXPECT_EQ(Run([](CFrontPanel& p) { p.OnReverse(); }), (Frames{"050000004501", "0F10", "0F12"}));
    EXPECT_EQ(s.GetFrequency(), 145000000);
    EXPECT_EQ(s.m_editOtherVfo.GetValue(), 145000000);
    EXPECT_TRUE(Lit(PanelButton::DupPlus));
    EXPECT_FALSE(Lit(PanelButton::DupMinus));
    EXPECT_EQ(s.m_bDupMinus, 1);   // the remembered direction stays
    EXPECT_EQ(s.m_bDupPlus, 0);
    EXPECT_EQ(host.log.calls, (std::vector<std::string>{"WaitCursor 1", "WaitCursor 0"}));
    EXPECT_EQ(rig.driver.radio.State().duplex, 2);
    EXPECT_EQ(rig.driver.radio.Frequency(), 145000000u);

    // And back.
    EXPECT_EQ(Run([](CFrontPanel& p) { p.OnReverse(); }), (Frames{"050000604501", "0F10", "0F11"}));
    // DUP+ is lit now, so the offset is added: 145000000 + 600000 gives the starting frequency
    // again.
    EXPECT_EQ(s.GetFrequency(), 145600000);
    EXPECT_TRUE(Lit(PanelButton::DupMinus));

    // An offset that leaves the limits (or the int range) changes nothing.
    s.ShowOffset(999999999);
    // 999999999 kHz is 999999999000 Hz, far beyond what a 32-bit int holds, so a calculation that
    // wrapped round could land inside the limits by chance.
    EXPECT_TRUE(Run([](CFrontPanel& p) { p.OnReverse(); }).empty());
    EXPECT_EQ(s.GetFrequency(), 145600000);
    EXPECT_TRUE(Lit(PanelButton::DupMinus));
    // The same offset with the other direction lit tries the addition as well as the subtraction.
    Light(PanelButton::DupMinus, false);
    Light(PanelButton::DupPlus);
    EXPECT_TRUE(Run([](CFrontPanel& p) { p.OnReverse(); }).empty());
    EXPECT_EQ(s.GetFrequency(), 145600000);

    // Without a duplex direction Reverse only disables itself.
    Light(PanelButton::DupPlus, false);
    // Enabled by hand, because otherwise the check below could pass without Reverse having done
    // anything.
    s.EnableControl(IDC_REVERSE, true);
    EXPECT_TRUE(Run([](CFrontPanel& p) { p.OnReverse(); }).empty());
    EXPECT_FALSE(View(IDC_REVERSE).enabled);
}

// Follows one session: an unknown VFO to A, then A to B, then A=B. Each selection sends its own
// frame and then the full set of state reads, so the panel ends up showing the VFO the radio has
// switched to.
TEST_F(FrontPanelTest, SelectingAVfoRemembersTheOtherOnlyWhenLeavingIt)
{
    CPanelState& s = rig.state;
    Light(PanelButton::Filter);
    // m_nVfo -1: the memo is left alone.
    EXPECT_EQ(Run([](CFrontPanel& p) { p.SelectVfoA(); }), Concat({{"0700"}, kStateReads}));
    EXPECT_TRUE(s.m_editOtherVfo.empty);
    EXPECT_TRUE(Lit(PanelButton::VfoA));
    EXPECT_FALSE(Lit(PanelButton::VfoB));
    EXPECT_EQ(s.m_nVfo, 0);
    EXPECT_NE(std::find(integration.casts.begin(), integration.casts.end(), std::pair{75, 1}), integration.casts.end());
    // Index 0 means that the VFO change is the first thing reported, ahead of whatever the answers
    // to the reads bring.
    EXPECT_EQ(integration.log.IndexOf("RadioVFO A"), 0);
    EXPECT_TRUE(s.m_bStoreRadioEnabled);

    // From VFO A to B the panel before the switch becomes the other VFO.
    s.ShowFrequency(14250000);
    ShowMode(1);
    // Lit again because the reads after the first selection can have changed it. The memo must
    // then hold narrow together with 14250000 and USB.
    Light(PanelButton::Filter);
    EXPECT_EQ(Run([](CFrontPanel& p) { p.SelectVfoB(); }), Concat({{"0701"}, kStateReads}));
    // These are the values from before the switch. They have to be saved before the answers
    // arrive, because the reads then overwrite the panel with VFO B.
    EXPECT_EQ(s.m_editOtherVfo.GetValue(), 14250000);
    EXPECT_EQ(s.m_strOtherVfoMode, "USB");
    EXPECT_EQ(s.m_bOtherVfoNarrow, 1);
    EXPECT_EQ(s.m_nVfo, 1);
    EXPECT_TRUE(Lit(PanelButton::VfoB));
    EXPECT_FALSE(Lit(PanelButton::VfoA));
    EXPECT_EQ(rig.driver.radio.State().vfo, 1);
    // The reads show VFO B of the radio.
    EXPECT_TRUE(WaitFor([&] {
        std::int64_t hz = 0;
        rig.Ui([&] { hz = s.GetFrequency(); });
        return hz == 7050000;
    }));
    rig.Ui([] {});
    // The mode comes from the radio's VFO B. The line below names VFO-A, because the memo always
    // describes the VFO that is not selected.
    EXPECT_EQ(s.m_strStatusLine, "LSB VFO-B");
    EXPECT_EQ(s.m_strOtherVfoLine, "VFO-A : 14.250.000  USB  N");
    EXPECT_GE(integration.log.Count("AltFreqDisplay 14250000"), 1);

    // A=B: the other VFO takes the shown frequency.
    EXPECT_EQ(Run([](CFrontPanel& p) { p.EqualizeVfos(); }), Concat({{"07A0"}, kStateReads}));
    // After 07A0 both VFOs hold what was shown, here the 7050000 of VFO B, and the memo and the
    // radio must agree on it.
    EXPECT_EQ(s.m_editOtherVfo.GetValue(), 7050000);
    EXPECT_EQ(rig.driver.radio.State().vfoA.frequency, 7050000u);
}

// Off line the display shows "OFF LINE": the memo of the other VFO, and A=B,
// take the last frequency shown, never the text read as 0.
TEST_F(FrontPanelTest, OffLineTheOtherVfoTakesTheLastFrequencyShown)
{
    CPanelState& s = rig.state;
    // The VFO has to be known here, since with -1 leaving it would not touch the memo and the test
    // would show nothing.
    s.m_nVfo = 0;
    Light(PanelButton::VfoA);
    rig.Ui([&] { link->SetOffLine(); });
    ASSERT_EQ(s.m_editFrequency.text, kOffLineText);
    EXPECT_TRUE(Run([](CFrontPanel& p) { p.SelectVfoB(); }).empty());
    EXPECT_EQ(s.m_editOtherVfo.GetValue(), 14250000);
    EXPECT_EQ(s.m_strOtherVfoLine, "VFO-A : 14.250.000  USB");
    // A number is shown first and the text then put over it. The value to be remembered is now
    // 7050000 rather than the earlier 14250000, so a stale copy would be noticed.
    rig.Ui([&] { s.ShowFrequency(7050000); });
    rig.Ui([&] { s.ShowFrequencyText(kOffLineText); });
    EXPECT_TRUE(Run([](CFrontPanel& p) { p.EqualizeVfos(); }).empty());
    EXPECT_EQ(s.m_editOtherVfo.GetValue(), 7050000);
    EXPECT_TRUE(Run([](CFrontPanel& p) { p.SelectVfoA(); }).empty());
    EXPECT_EQ(s.m_editOtherVfo.GetValue(), 7050000);

    // No frequency shown since the start: the memo keeps what it holds.
    s.m_editFrequency = PanelNumber{};
    // The reset above puts the field back to its default, as if no number had ever been shown. The
    // display then has text but no frequency behind it, and the memo must not be overwritten with
    // 0.
    rig.Ui([&] { s.ShowFrequencyText(kOffLineText); });
    EXPECT_TRUE(Run([](CFrontPanel& p) { p.SelectVfoB(); }).empty());
    EXPECT_EQ(s.m_editOtherVfo.GetValue(), 7050000);
    EXPECT_TRUE(Run([](CFrontPanel& p) { p.EqualizeVfos(); }).empty());
    EXPECT_EQ(s.m_editOtherVfo.GetValue(), 7050000);
}

// Switching split on visits the other VFO and comes back. Starting on B it sends 0F01, selects A
// and reads it, then selects B and reads it: 1 + 13 + 13 = 27 frames.
TEST_F(FrontPanelTest, SplitOnReadsBothVfosAndEndsOnTheOneItStartedOn)
{
    CPanelState& s = rig.state;
    Light(PanelButton::VfoB);
    // DUP+ is lit to show that Split switches it off. Its remembered flag stays 0, so it does not
    // come back when Split ends.
    Light(PanelButton::DupPlus);
    s.m_nVfo = 1;
    EXPECT_EQ(Run([](CFrontPanel& p) { p.ToggleSplit(); }),
              Concat({{"0F01", "0700"}, kStateReads, {"0701"}, kStateReads}));
    EXPECT_EQ(rig.log.Count("Pause 100"), 1);   // the pause between the two selections does not pump
    EXPECT_TRUE(Lit(PanelButton::Split));
    EXPECT_TRUE(Lit(PanelButton::VfoB));
    EXPECT_FALSE(Lit(PanelButton::VfoA));
    EXPECT_FALSE(Lit(PanelButton::DupPlus));
    EXPECT_EQ(s.m_nVfo, 1);
    EXPECT_EQ(integration.log.calls.back(), "RadioSplit 1");
    const SimRadioState radio = rig.driver.radio.State();
    EXPECT_TRUE(radio.split);
    EXPECT_EQ(radio.vfo, 1);

    // Off gives the DUP buttons their remembered direction back.
    s.m_bDupMinus = 1;
    EXPECT_EQ(Run([](CFrontPanel& p) { p.ToggleSplit(); }), (Frames{"0F00"}));
    EXPECT_FALSE(Lit(PanelButton::Split));
    // Just the button is lit again: the only frame sent was 0F00, so no duplex command goes with
    // it.
    EXPECT_TRUE(Lit(PanelButton::DupMinus));
    EXPECT_FALSE(rig.driver.radio.State().split);
    EXPECT_EQ(integration.log.calls.back(), "RadioSplit 0");

    // With no VFO lit only the split frame goes out.
    Light(PanelButton::VfoB, false);
    // Without a lit button there is no VFO to return to, so the round trip through both is left
    // out.
    EXPECT_EQ(Run([](CFrontPanel& p) { p.ToggleSplit(); }), (Frames{"0F01"}));
}

// EnsureVfoKnown takes three ways: it reads the VFO from the lit buttons without asking, it asks
// and gets no choice, or it asks and selects the VFO chosen. It returns 1 when the VFO is known
// afterwards and 0 when it is not.
TEST_F(FrontPanelTest, AnUnknownVfoIsAskedFor)
{
    CPanelState& s = rig.state;
    Light(PanelButton::VfoA);
    Light(PanelButton::VfoB);
    int known = -1;
    rig.Ui([&] { known = panel->EnsureVfoKnown(); });
    EXPECT_EQ(known, 1);
    EXPECT_EQ(s.m_nVfo, 1);   // B wins
    EXPECT_TRUE(host.log.calls.empty());

    Light(PanelButton::VfoA, false);
    Light(PanelButton::VfoB, false);
    // With both buttons dark the user is asked. The unchanged answer of -1 must send nothing and
    // leave the VFO unknown, so a caller can stop on the 0.
    EXPECT_TRUE(Run([&](CFrontPanel& p) { known = p.EnsureVfoKnown(); }).empty());
    EXPECT_EQ(known, 0);
    EXPECT_EQ(s.m_nVfo, -1);
    EXPECT_EQ(host.log.calls, (std::vector<std::string>{"Beep", "AskVfo"}));

    host.vfoAnswer = 0;   // VFO B chosen
    rig.log.calls.clear();
    // The choice goes through a full selection, with the same frames as a press of the VFO B
    // button.
    EXPECT_EQ(Run([&](CFrontPanel& p) { known = p.EnsureVfoKnown(); }), Concat({{"0701"}, kStateReads}));
    EXPECT_EQ(known, 1);
    EXPECT_EQ(s.m_nVfo, 1);
    EXPECT_TRUE(Lit(PanelButton::VfoB));
    EXPECT_EQ(rig.log.calls.back(), "Wait 100");
}

TEST_F(FrontPanelTest, TheStatusLineSummarisesThePanel)
{
    CPanelState& s = rig.state;
    Light(PanelButton::Filter);
    Light(PanelButton::VfoA);
    Light(PanelButton::Split);
    s.m_editOtherVfo = {14250000, "", false};
    s.m_strOtherVfoMode = "USB";
    s.m_bOtherVfoNarrow = 1;
    rig.Ui([&] { panel->UpdateStatusLine(); });
    // The parts have a fixed order: mode, N for narrow, the VFO, then SPL or the duplex direction.
    EXPECT_EQ(s.m_strStatusLine, "USB N VFO-A SPL");
    EXPECT_EQ(s.m_strOtherVfoLine, "VFO-B : 14.250.000  USB  N");
    EXPECT_EQ(integration.log.calls, (std::vector<std::string>{"AltFreqDisplay 14250000"}));

    // DUP- wins when both are lit.
    Light(PanelButton::Split, false);
    Light(PanelButton::DupPlus);
    Light(PanelButton::DupMinus);
    // An emptied memo makes the line for the other VFO empty too, rather than showing a frequency
    // of 0.
    s.m_editOtherVfo = {};
    rig.Ui([&] { panel->UpdateStatusLine(); });
    EXPECT_EQ(s.m_strStatusLine, "USB N VFO-A DUP-");
    EXPECT_EQ(s.m_strOtherVfoLine, "");
    // The status line also corrects the buttons, so that after the update only one direction is
    // lit.
    EXPECT_FALSE(Lit(PanelButton::DupPlus));
}

// UpdateStatusLine also fits the window to the radio: it compares the extensions flag with
// m_bCompact and changes the layout only when they disagree. The test goes to the narrow layout
// and back.
TEST_F(FrontPanelTest, WithoutTheExtensionsThePanelNarrowsOnceAndTheFunctionsGoOff)
{
    CPanelState& s = rig.state;
    const int functions[] = {IDC_SMETER_SWITCH, IDC_ATT,  IDC_PRE,       IDC_AGC,     IDC_NB,
                             IDC_TONE,          IDC_TSQL, IDC_VOX,       IDC_BKIN,    IDC_COMP,
                             IDC_DUP_PLUS,      IDC_DUP_MINUS, IDC_DUP_SET, IDC_OFFSET};
    s.m_bExtensions = 0;
    s.m_bSMeterOn = 1;
    Light(PanelButton::SMeter);
    Light(PanelButton::DupPlus);
    rig.Ui([&] {
        // Called twice on purpose: the first call narrows the window, and the second must find it
        // narrow and leave it, so "Compact 1" is logged once.
        panel->UpdateStatusLine();
        panel->UpdateStatusLine();
    });
    EXPECT_EQ(host.log.calls, (std::vector<std::string>{"Compact 1"}));
    EXPECT_EQ(s.m_bCompact, 1);
    EXPECT_EQ(s.m_strStatusLine, "USB");   // no duplex without the extensions
    for (int id : functions)
        EXPECT_FALSE(View(id).enabled) << id;
    EXPECT_FALSE(View(IDC_SMETER_TEXT).visible);
    EXPECT_FALSE(View(IDC_SMETER_BAR).visible);
    EXPECT_FALSE(Lit(PanelButton::SMeter));
    EXPECT_EQ(s.m_bSMeterOn, 1);   // the switch-off of the display alone keeps the setting

    s.m_bExtensions = 1;
    // The squelch is closed while the S-meter display is hidden, so the lamp must appear together
    // with it when the extensions come back.
    s.m_bSquelchClosed = 1;
    rig.Ui([&] { panel->UpdateStatusLine(); });
    EXPECT_EQ(host.log.calls, (std::vector<std::string>{"Compact 1", "Compact 0"}));
    EXPECT_EQ(s.m_bCompact, 0);
    for (int id : functions)
        EXPECT_TRUE(View(id).enabled) << id;
    EXPECT_TRUE(View(IDC_SMETER_TEXT).visible);
    EXPECT_TRUE(View(IDC_SMETER_BAR).enabled);
    EXPECT_TRUE(View(IDC_SQL_LAMP).visible);
    // The button comes back by itself because m_bSMeterOn was kept at 1 while the display was off.
    EXPECT_TRUE(Lit(PanelButton::SMeter));
    EXPECT_EQ(s.m_strStatusLine, "USB DUP+");
}

// Up to 9 the value is printed as it is. Above that each unit counts as 10 dB, so 12 becomes (12 -
// 9) * 10 = 30. For INT_MAX the result is 21474836380, more than a 32-bit int holds, so the
// multiplication has to be done in a wider type.
TEST_F(FrontPanelTest, TheSMeterShowsSUnitsAndDecibelsOverS9)
{
    CPanelState& s = rig.state;
    const std::pair<int, const char*> texts[] = {{0, "S 0"},
                                                 {9, "S 9"},
                                                 {10, "S 9+10"},
                                                 {12, "S 9+30"},
                                                 {-1, "S -1"},
                                                 {INT_MAX, "S 9+21474836380"},
                                                 {INT_MIN, "S -2147483648"}};
    for (const auto& [units, text] : texts) {
        rig.Ui([&, units = units] { panel->ShowSMeter(units); });
        EXPECT_EQ(s.m_strSMeterText, text);
        // The stored value and the bar take the units unchanged; only the text is converted to
        // decibels.
        EXPECT_EQ(s.m_nSMeter, units);
        EXPECT_EQ(s.m_nSMeterBar, units);
        EXPECT_EQ(integration.log.calls.back(), std::string("SMeterValue ") + text);
    }
    // The TX button follows only when the PTT window keys the transmitter itself.
    EXPECT_TRUE(ptt.shown.empty());
    // A negative reading stands for transmitting: -1 shows it and 4 ends it. Either a PTT port or
    // the driver's PTT is enough, so the port is set back to 0 before the driver is tried alone.
    s.m_nPttPort = 3;
    rig.Ui([&] {
        panel->ShowSMeter(-1);
        panel->ShowSMeter(4);
    });
    s.m_nPttPort = 0;
    s.m_bDriverPtt = 1;
    rig.Ui([&] { panel->ShowSMeter(-2); });
    EXPECT_EQ(ptt.shown, (std::vector<bool>{true, false, true}));
}

// The S-meter has a setting, a display and a group of function controls, and the ways of switching
// off touch different ones. SMeterOff(2) disables the function controls alone, while the button
// ends the reading and clears the display but keeps those controls.
TEST_F(FrontPanelTest, TheSMeterSwitchAndItsThreeWaysOff)
{
    CPanelState& s = rig.state;
    rig.Ui([&] { panel->OnSMeterButton(); });
    EXPECT_TRUE(Lit(PanelButton::SMeter));
    EXPECT_EQ(s.m_bSMeterOn, 1);
    EXPECT_EQ(rig.ini.GetInt("CurrentSet", "SMeterON", -1), 1);
    EXPECT_TRUE(View(IDC_SMETER_TEXT).visible && View(IDC_SMETER_TEXT).enabled);
    // Leaves a 7 on the bar, so the checks can tell a bar that was kept from one that was cleared.
    rig.Ui([&] { panel->ShowSMeter(7); });

    // 2: only the function controls.
    rig.Ui([&] { panel->SMeterOff(2); });
    EXPECT_FALSE(View(IDC_ATT).enabled);
    EXPECT_FALSE(View(IDC_OFFSET).enabled);
    EXPECT_TRUE(View(IDC_SMETER_TEXT).visible);
    EXPECT_TRUE(Lit(PanelButton::SMeter));
    EXPECT_EQ(s.m_nSMeterBar, 7);
    rig.Ui([&] { panel->EnableFunctionControls(); });
    EXPECT_TRUE(View(IDC_ATT).enabled);

    // The button: reading off, the display cleared, the function controls kept.
    s.ShowControl(IDC_SQL_LAMP, true);
    rig.Ui([&] { panel->OnSMeterButton(); });
    EXPECT_FALSE(Lit(PanelButton::SMeter));
    EXPECT_EQ(s.m_bSMeterOn, 0);
    EXPECT_EQ(rig.ini.GetInt("CurrentSet", "SMeterON", -1), 0);
    EXPECT_FALSE(View(IDC_SMETER_TEXT).visible);
    EXPECT_FALSE(View(IDC_SMETER_BAR).visible || View(IDC_SMETER_BAR).enabled);
    EXPECT_FALSE(View(IDC_SQL_LAMP).visible);
    EXPECT_EQ(s.m_nSMeterBar, 0);
    EXPECT_TRUE(View(IDC_ATT).enabled);

    // The status line turns the reading on or off again on every mode answer;
    // the settings file is rewritten only when the switch changes.
    for (int on : {0, 1}) {
        s.m_bSMeterOn = on;
        // This call may write the file, since the setting has just been changed. The file is
        // examined after it, so that only the second call is judged.
        rig.Ui([&] { panel->UpdateStatusLine(); });
        struct stat before {};
        ASSERT_EQ(stat(rig.ini.GetPathName().c_str(), &before), 0);
        rig.Ui([&] { panel->UpdateStatusLine(); });
        struct stat after {};
        ASSERT_EQ(stat(rig.ini.GetPathName().c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << on;   // a write renames a new file over it
        EXPECT_EQ(rig.ini.GetInt("CurrentSet", "SMeterON", -1), on);
    }
}

// The commands through the real serial back-ends to the simulated radio on a
// raw pseudo-terminal: the radio's own state must follow.
class FrontPanelOnPtyTest : public ::testing::TestWithParam<int> {
protected:
    // The simulated radio must be running first, because the path written into the configuration
    // exists only then. The test parameter chooses the back-end, 0 for SerialEx and 1 for
    // SerialPort.
    void SetUp() override
    {
        sim = std::make_unique<SimPtyServer>();
        std::string error;
        ASSERT_TRUE(sim->Start(&error)) << error;
        rig.WriteSerialConfig(7, sim->SlavePath(), GetParam());
        // Panel and tuning work on the rig's own context and link, so their commands take the same
        // way as those of the running panel.
        panel = std::make_unique<CFrontPanel>(rig.context, *rig.link);
        tuning = std::make_unique<CTuning>(rig.context, *rig.link);
        ASSERT_TRUE(rig.StartLikeTheWindow());
    }
    void TearDown() override
    {
        // The panel side closes its port while the pseudo-terminal still exists; the simulated
        // radio stops after that.
        rig.Ui([&] { rig.lifecycle->Shutdown(); });
        sim->Stop();
    }
    // Declared first and so destroyed last: the panel and the tuning object refer to its context
    // and link.
    PanelRig rig;
    std::unique_ptr<SimPtyServer> sim;
    std::unique_ptr<CFrontPanel> panel;
    std::unique_ptr<CTuning> tuning;
};

// The state of a command-16 switch on the radio; -1 when never set or read.
int Function(const SimRadioState& r, std::uint8_t sub)
{
    const auto it = r.functions.find(sub);
    return it == r.functions.end() ? -1 : it->second;
}

// Walks through the commands as one user session and asks the simulated radio for its state after
// each step, not for the frames. Steps cannot be reordered or left out freely, since many start
// from the buttons, mode and frequency that earlier ones left.
TEST_P(FrontPanelOnPtyTest, TheCommandsReachTheRadio)
{
    using B = PanelButton;
    CPanelState& s = rig.state;
    // One session: each step starts where the one before left the panel and
    // the radio (VFO B, FM from step "DUP+" on).
    struct Step {
        const char* name;
        std::function<void()> act;                          // on the UI thread
        std::function<bool(const SimRadioState&)> radio;    // what the radio then holds
        std::function<bool()> panel = {};                   // and the panel, where later steps rely on it
    };
    const Step steps[] = {
        {"VFO B", [&] { panel->SelectVfoB(); }, [](const auto& r) { return r.vfo == 1; },
         [&] { return s.GetFrequency() == 7050000; }},
        {"Split", [&] { panel->ToggleSplit(); }, [](const auto& r) { return r.split && r.vfo == 1; }},
        {"Att, NB and AGC",
         [&] {
             // All three start unlit, so each press switches on: the attenuator, 1622 with 1 and
             // 1612 with 1. The preamplifier, 1602, must read 0 at the same time.
             panel->OnAttenuator();
             panel->OnNoiseBlanker();
             panel->OnAgc();
         },
         [](const auto& r) {
             return r.attenuator && Function(r, 0x22) == 1 && Function(r, 0x12) == 1 && Function(r, 0x02) == 0;
         }},
        {"a new frequency",
         [&] {
             s.ShowFrequency(7060000);
             panel->ApplyFrequency();
         },
         [](const auto& r) { return r.vfoB.frequency == 7060000; }},
        {"Pre switches Att off", [&] { panel->OnPreamp(); },
         [](const auto& r) { return !r.attenuator && Function(r, 0x02) == 1; }},
        {"Tone", [&] { panel->OnTone(); }, [](const auto& r) { return Function(r, 0x42) == 1; }},
        {"TSQL", [&] { panel->OnToneSquelch(); }, [](const auto& r) { return Function(r, 0x43) == 1; }},
        {"Vox", [&] { panel->OnVox(); }, [](const auto& r) { return Function(r, 0x46) == 1; }},
        {"BKin", [&] { panel->OnBreakIn(); }, [](const auto& r) { return Function(r, 0x47) == 1; }},
        {"Comp", [&] { panel->OnCompressor(); }, [](const auto& r) { return Function(r, 0x44) == 1; }},
        {"NR and ANF on the IC718",
         [&] {
             // The two steps for Tone and TSQL left these buttons lit, and a further press would
             // switch off. Darkening them changes the panel alone, so the radio still has 0x42 at
             // 1 while 0x40 and 0x41 come on.
             s.SetState(B::Tone, false);
             s.SetState(B::Tsql, false);
             s.m_nModel = 3;
             panel->OnTone();
             panel->OnToneSquelch();
             // Back to the model of the other steps, so later ones do not run as the IC718.
             s.m_nModel = 2;
         },
         [](const auto& r) { return Function(r, 0x40) == 1 && Function(r, 0x41) == 1 && Function(r, 0x42) == 1; }},
        {"FM, then DUP+",
         [&] {
             // FM has to come first, because outside it DUP+ is refused and nothing is sent.
             tuning->SetMode(5);
             panel->OnDuplexPlus();
         },
         [](const auto& r) { return r.vfoB.mode == 5 && r.duplex == 2; }},
        {"DUP-", [&] { panel->OnDuplexMinus(); }, [](const auto& r) { return r.duplex == 1; },
         [&] { return s.GetState(B::DupMinus) && !s.GetState(B::DupPlus); }},
        {"DUP Set",
         [&] {
             // The Reverse step after this one relies on the offset: from 7060000 with DUP- it
             // goes to 7060000 - 1600000 = 5460000 and DUP+.
             s.ShowOffset(1600);
             rig.prompter.answers = {IDYES};
             panel->OnDuplexSet();
         },
         [](const auto& r) { return r.offset == 1'600'000; }},
        {"Reverse", [&] { panel->OnReverse(); },
         [](const auto& r) { return r.vfoB.frequency == 5460000 && r.duplex == 2; },
         [&] { return s.GetFrequency() == 5460000 && s.GetState(B::DupPlus); }},
        {"band stack saved, then a step and USB",
         [&] {
             tuning->UpdateBandDisplay();
             // Saves 5460000 in FM. The step and the mode change then move the radio to 6460000 in
             // USB, so the recall in the next step has both values to bring back.
             tuning->SaveBandStack(2);
             tuning->StepFrequency(1000000);
             tuning->SetMode(1);
         },
         [](const auto& r) { return r.vfoB.frequency == 6460000 && r.vfoB.mode == 1; }},
        {"band stack recalled", [&] { tuning->RecallBandStack(2); },
         [](const auto& r) { return r.vfoB.frequency == 5460000 && r.vfoB.mode == 5; },
         [&] { return s.GetFrequency() == 5460000 && s.m_nMode == 5; }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        rig.Ui(step.act);
        // An ASSERT, because the steps after a failed one would start from the wrong state and
        // their failures would say nothing.
        ASSERT_TRUE(WaitFor([&] { return step.radio(sim->Radio().State()); }));
        // The radio can have taken a command before its answers are shown, so a step that later
        // ones rely on waits for the panel separately. Steps without a panel check leave the
        // function empty and skip this.
        if (step.panel) {
            ASSERT_TRUE(WaitFor([&] {
                bool shown = false;
                rig.Ui([&] { shown = step.panel(); });
                return shown;
            }));
        }
    }
}

// Runs the whole session once for each back-end and puts its name into the test name, so a failure
// shows which one it was.
INSTANTIATE_TEST_SUITE_P(BothBackEnds, FrontPanelOnPtyTest, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "SerialEx" : "SerialPort"; });

} // namespace
} // namespace talvoro::test
