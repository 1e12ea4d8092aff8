/*
 * Feeds code and value pairs to CRemoteCommand and checks the reply together with what the code
 * did to the panel. The fake window writes its calls into the panel's own list, so one comparison
 * covers the order of calls across both. Two tables cover the codes that act and those that query;
 * the later tests deal with lamp states, the recorder, raw frames, custom keys from the ini file,
 * and a link that refuses or cannot take frames. Each test gets a fresh fixture, so panel state
 * and ini file do not carry over from one test to the next.
 */
#include "panel/RemoteCommand.h"

#include "common/TempFolder.h"
#include "core/Ini.h"
#include "panel/CustomKeys.h"
#include "panel/FakePanelCommands.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace talvoro {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Gives the button names used in the expected "press" lines. A button without a case comes out as
// "other", so a table row for a new button needs a case here first.
const char* Name(PanelButton button)
{
    switch (button) {
    case PanelButton::Filter:
        return "Filter";
    case PanelButton::Att:
        return "Att";
    case PanelButton::Pre:
        return "Pre";
    case PanelButton::Agc:
        return "AGC";
    case PanelButton::Nb:
        return "NB";
    case PanelButton::Tone:
        return "Tone";
    case PanelButton::Tsql:
        return "TSQL";
    case PanelButton::Vox:
        return "VOX";
    case PanelButton::BkIn:
        return "BKin";
    case PanelButton::Comp:
        return "Comp";
    case PanelButton::DupPlus:
        return "DUP+";
    case PanelButton::DupMinus:
        return "DUP-";
    default:
        return "other";
    }
}

// The window, the memory window, the recorder, the keyer and the PTT
// window, each call written into the panel's list.
class FakeRemoteWindow : public RemoteWindow, public MemoryServices, public AudioServices, public PttServices {
public:
    explicit FakeRemoteWindow(test::FakePanelCommands& panel) : m_panel(panel) {}
    // The lamp is read at the moment of the press and is not switched over here. The entry
    // therefore shows which state the remote code had set before it called the handler.
    void PressButton(PanelButton b) override
    {
        Log(std::string("press ") + Name(b) + (m_panel.state.GetState(b) ? " lit" : " dark"));
    }
    void Shutdown() override { Log("Shutdown"); }
    // The reply comes from auxReply, so a test can see whether the port's own answer is passed on
    // to the caller. CloseAuxPort has no such choice and answers 0.
    int OpenAuxPort(int port) override { Log("OpenAux " + std::to_string(port)); return auxReply; }
    int CloseAuxPort() override { Log("CloseAux"); return 0; }
    int SetAuxDtr(int value) override { Log("Dtr " + std::to_string(value)); return auxReply; }
    int SetAuxRts(int value) override { Log("Rts " + std::to_string(value)); return auxReply; }
    std::string VersionString() const override { return version; }
    bool FramesRefused() const override { return refused; }
    bool FramesQueued() const override { return queued; }
    bool FramesCanGo() const override { return canGo; }

    bool IsMemoryModeDown() const override { return memoryMode; }
    void PressMemoryMode() override { Log("PressMemoryMode"); }
    int SelectedChannel() const override { return channel; }
    void SelectChannelFromList(int c) override { Log("SelectChannel " + std::to_string(c)); }

    void PressRecorderButton(RecorderButton b, bool down) override
    {
        // Indexed by the enum's value without a check, so the names must stay in the order of
        // RecorderButton and cover each of its values.
        const char* names[] = {"Record", "Pause", "Play"};
        Log(std::string(names[static_cast<int>(b)]) + (down ? " down" : " up"));
    }
    void TransmitPhrase(int phrase) override { Log("Phrase " + std::to_string(phrase)); }
    void SetPtt(bool on) override { Log(on ? "SetPtt on" : "SetPtt off"); }

    // The three services are this one object, so the window has to outlive the Satellites that
    // point to it.
    Satellites AsSatellites()
    {
        Satellites s;
        s.memory = this;
        s.audio = this;
        s.ptt = this;
        return s;
    }

    int auxReply = 0;
    // Stands for a frame that found no way out. With queued false it turns the reply of an acting
    // code into -1; with queued true the reply stays 0.
    bool refused = false;
    bool queued = false;   // a frame of the code went on its way
    // Whether a frame could be sent at all. When false, a sending code must stop before it touches
    // the panel, which differs from refused, where the attempt is made.
    bool canGo = true;
    std::string version = "2.5.12";
    bool memoryMode = false;
    int channel = 0;

private:
    // Writing into the panel's list rather than one of its own keeps window calls and panel calls
    // in their true order.
    void Log(std::string call) { m_panel.calls.push_back(std::move(call)); }
    test::FakePanelCommands& m_panel;
};

// The window keeps a reference to panel, so panel is declared before it and destroyed after it.
// The same order keeps the temporary folder in place until ini is gone.
class RemoteCommandTest : public ::testing::Test {
protected:
    RemoteCommandTest()
    {
        ini.SetPathName(folder.file("Talvoro.ini"));
        satellites = window.AsSatellites();
    }

    // A new CRemoteCommand is built for each code. Whatever must last from one code to the next
    // has to live in the panel, the ini file or the window, not in the command object.
    int Send(int code, int value)
    {
        CRemoteCommand remote(panel, ini, satellites, window);
        return remote.OnRemoteCommand(code, value);
    }

    test::TempFolder folder;
    CIni ini;
    test::FakePanelCommands panel;
    FakeRemoteWindow window{panel};
    Satellites satellites;
};

// One row of the acting codes: what is sent, whether the extensions are on, and the exact reply
// and list of calls expected. An empty list means that nothing may be called, even where the reply
// is 0.
struct CodeCase {
    int code;
    int value;
    bool extensions;
    int reply;
    std::vector<std::string> calls;
};

TEST_F(RemoteCommandTest, CodesRunTheirOperationsAndReply)
{
    // Rows sit on both sides of each limit. Code 3 takes 1 to 7 and passes on 0 to 6; code 99
    // takes 1 to 99 and code 111 takes 1 to 4. A value outside still gets reply 0 but makes no
    // call, while an unknown code or one lacking its extensions gets -1. INT_MIN for code 1 gives
    // 2147483648, which does not fit an int, so the sign must be dropped in a wider type. For code
    // 106, 50 gives 65536 + 50 = 65586, and -1 gives 65536 + 65535 = 131071, its low 16 bits being
    // kept.
    const std::vector<CodeCase> cases = {
        {1, 7050000, false, 0, {"ApplyFrequency 7050000"}},
        {1, 0, false, 0, {"ApplyFrequency 0"}},
        {1, -7050000, false, 0, {"ApplyFrequency 7050000"}},   // the sign is dropped
        {1, INT_MIN, false, 0, {"ApplyFrequency 2147483648"}},
        {3, 1, false, 0, {"SetMode 0"}},
        {3, 7, false, 0, {"SetMode 6"}},
        {3, 0, false, 0, {}},
        {3, 8, false, 0, {}},
        {3, -1, false, 0, {}},
        // The filter as code 4 reports it; the handler switches it over.
        {5, 0, false, 0, {"press Filter dark"}},
        {5, 1, false, 0, {"press Filter dark"}},
        {5, 2, false, 0, {"press Filter lit"}},
        {5, 99, false, 0, {"press Filter lit"}},
        {5, -3, false, 0, {"press Filter dark"}},
        {9, 1, false, 0, {"SelectVfoA"}},
        {9, 0, false, 0, {"SelectVfoA"}},
        {10, 1, false, 0, {"SelectVfoB"}},
        // The caller's current state; the handler switches it over.
        {23, 0, true, 0, {"press Att dark"}},
        {23, 1, true, 0, {"press Att lit"}},
        {23, 5, true, 0, {"press Att lit"}},
        {23, 1, false, -1, {}},
        {25, 0, true, 0, {"press Pre dark"}},
        {25, 1, true, 0, {"press Pre lit"}},
        {25, 0, false, -1, {}},
        {27, 0, true, 0, {"press AGC dark"}},
        {29, 1, true, 0, {"press NB lit"}},
        {40, 0, true, 0, {"press Tone dark"}},
        {45, 0, true, 0, {"press TSQL dark"}},
        {47, 0, true, 0, {"press VOX dark"}},
        {49, 0, true, 0, {"press BKin dark"}},
        {51, 0, true, 0, {"press Comp dark"}},
        {53, 0, true, 0, {"press DUP+ dark"}},
        {55, 1, true, 0, {"press DUP- lit"}},
        {55, 1, false, -1, {}},
        {11, 0, false, 0, {"EqualizeVfos"}},
        {12, 0, false, 0, {"Shutdown"}},
        {15, 1, false, 0, {"SetPtt on"}},
        {15, 0, false, 0, {"SetPtt off"}},
        {57, 600, true, 0, {"SetDuplexOffset 600"}},
        {57, 600, false, -1, {}},
        // An offset the radio cannot take, and an S-meter no reading gives: nothing.
        {57, 0, true, 0, {}},
        {57, 10000, true, 0, {}},
        {57, INT_MAX, true, 0, {}},
        {57, INT_MIN, true, 0, {}},
        {91, 9, false, 0, {"ShowSMeter 9"}},
        {91, -1, false, 0, {"ShowSMeter -1"}},
        {91, 405, false, 0, {"ShowSMeter 405"}},   // a floor of -200
        {91, INT_MAX, false, 0, {"ShowSMeter 2147483647"}},
        {91, -INT_MAX, false, 0, {"ShowSMeter -2147483647"}},
        {91, INT_MIN, false, 0, {}},
        {60, 7, false, 0, {"OpenAux 7"}},
        {61, 0, false, 0, {"CloseAux"}},
        {62, 0x10000, false, 0, {"Dtr 65536"}},
        {63, 0x10001, false, 0, {"Rts 65537"}},
        {97, 0, false, 0, {"PressMemoryMode"}},
        {99, 1, false, 0, {"SelectChannel 1"}},
        {99, 99, false, 0, {"SelectChannel 99"}},
        {99, 0, false, 0, {}},
        {99, 100, false, 0, {}},
        {111, 1, false, 0, {"Phrase 1"}},
        {111, 4, false, 0, {"Phrase 4"}},
        {111, 0, false, 0, {}},
        {111, 5, false, 0, {}},
        {66, 12345, false, 0, {}},
        {93, 0, false, 99, {}},
        {94, 0, false, 1, {}},
        {95, 0, false, 99, {}},
        {96, 0, false, 0, {}},
        {100, 0, false, 0, {}},
        {101, 0, false, 0, {}},
        {106, 72, false, 72, {}},
        {106, 50, false, 65586, {}},
        {106, 102, false, 102, {}},
        {106, -1, false, 131071, {}},
        {108, 1, false, 0, {}},
        // Codes not handled.
        {-1, 0, true, -1, {}},
        {8, 0, true, -1, {}},
        {65, 0, true, -1, {}},
        {8, 0, false, -1, {}},
        {30, 0, true, -1, {}},
        {72, 0, true, -1, {}},
        {102, 0, true, -1, {}},
        {109, 0, true, -1, {}},
        {113, 0, true, -1, {}},
        {INT_MIN, 0, true, -1, {}},
    };
    for (const CodeCase& c : cases) {
        // All rows fail on the same source lines, so the trace is what tells which row it was.
        SCOPED_TRACE("code " + std::to_string(c.code) + " value " + std::to_string(c.value));
        panel.calls.clear();
        panel.state.m_bExtensions = c.extensions ? 1 : 0;
        // Start from the opposite of what the value asks, so a press without setting shows.
        panel.state.SetState(PanelButton::Filter, c.value < 2);
        // With value 1 the button starts dark, so "press Att lit" can come about only if the code
        // lit it before the press. With value 0 it is the other way round.
        panel.state.SetState(PanelButton::Att, c.value == 0);
        panel.state.SetState(PanelButton::Pre, c.value == 0);
        EXPECT_EQ(Send(c.code, c.value), c.reply);
        EXPECT_EQ(panel.calls, c.calls);
        // The list of frames is not cleared between rows, so a stray frame fails its own row and
        // those after it. Codes 110 and 112, which do build frames, have tests of their own.
        EXPECT_TRUE(panel.frames.empty());
    }
}

// One query: setup puts the panel and window in a state, then the code is sent with value 0 and
// its reply compared.
struct QueryCase {
    const char* what;
    std::function<void(CPanelState&, FakeRemoteWindow&)> setup;
    int code;
    int reply;
};

TEST_F(RemoteCommandTest, QueriesReadThePanelAndTheWindowsAndChangeNothing)
{
    using S = CPanelState;
    using W = FakeRemoteWindow;
    // The defaults themselves are under test here: no lamp lit, no extensions, no port, no
    // channel.
    const auto none = [](S&, W&) {};
    const auto ext = [](S& s, W&) { s.m_bExtensions = 1; };
    const std::vector<QueryCase> cases = {
        {"frequency", [](S& s, W&) { s.ShowFrequency(14250500); }, 0, 14250500},
        {"no frequency shown off line", [](S& s, W&) { s.ShowFrequency(7050000); s.ShowFrequencyText(kOffLineText); },
         0, 0},
        {"ten digits typed", [](S& s, W&) { s.ShowFrequency(9999999999); }, 0, -1},
        {"a reply's largest", [](S& s, W&) { s.ShowFrequency(INT_MAX); }, 0, INT_MAX},
        {"mode USB", [](S& s, W&) { s.m_nMode = 1; }, 2, 2},
        {"no mode", [](S& s, W&) { s.m_nMode = 0xFF; }, 2, -1},
        {"narrow", [](S& s, W&) { s.SetState(PanelButton::Filter, true); }, 4, 2},
        {"normal", none, 4, 1},
        {"split on", [](S& s, W&) { s.SetState(PanelButton::Split, true); }, 6, 1},
        {"split off", none, 6, 0},
        {"PTT port", [](S& s, W&) { s.m_nPttPort = 3; }, 13, 1},
        {"driver PTT", [](S& s, W&) { s.m_bDriverPtt = 1; }, 13, 1},
        {"no PTT", none, 13, 0},
        {"recorder", [](S& s, W&) { s.m_nAudioRecorder = 1; }, 14, 1},
        {"no extensions", none, 19, 0},
        {"extensions", ext, 19, 1},
        {"S-meter", [](S& s, W&) { s.m_bExtensions = 1; s.m_bSMeterOn = 1; s.m_nSMeter = 7; }, 20, 7},
        {"S-meter polling off", [](S& s, W&) { s.m_bExtensions = 1; s.m_nSMeter = 7; }, 20, -1},
        {"S-meter no extensions", [](S& s, W&) { s.m_bSMeterOn = 1; }, 20, -1},
        {"squelch closed", [](S& s, W&) { s.m_bExtensions = 1; s.m_bSMeterOn = 1; s.m_bSquelchClosed = 1; }, 21, 1},
        {"squelch open", [](S& s, W&) { s.m_bExtensions = 1; s.m_bSMeterOn = 1; }, 21, 0},
        {"squelch polling off", ext, 21, -1},
        {"att", [](S& s, W&) { s.m_bExtensions = 1; s.SetState(PanelButton::Att, true); }, 22, 1},
        {"att no extensions", [](S& s, W&) { s.SetState(PanelButton::Att, true); }, 22, -1},
        {"comp", [](S& s, W&) { s.m_bExtensions = 1; s.SetState(PanelButton::Comp, true); }, 50, 1},
        {"tsql off", ext, 41, 0},
        {"offset", [](S& s, W&) { s.m_bExtensions = 1; s.ShowOffset(600); }, 56, 600},
        {"offset no extensions", [](S& s, W&) { s.ShowOffset(600); }, 56, -1},
        {"CAT port", [](S& s, W&) { s.m_nPort = 4; }, 58, 4},
        {"PTT port number", [](S& s, W&) { s.m_nPttPort = 6; }, 59, 6},
        {"version", none, 64, 2512},
        {"version 3.0.0", [](S&, W& w) { w.version = "3.0.0"; }, 64, 3000},
        {"version 1.2.3.4", [](S&, W& w) { w.version = "1.2.3.4"; }, 64, 1234},
        {"version without digits", [](S&, W& w) { w.version = "Beta.1"; }, 64, 0},
        {"version too long", [](S&, W& w) { w.version = "99999999999999999999"; }, 64, INT_MAX},
        {"VFO A", [](S& s, W&) { s.SetState(PanelButton::VfoA, true); }, 75, 1},
        {"VFO B", [](S& s, W&) { s.SetState(PanelButton::VfoB, true); }, 75, 2},
        {"memory mode", [](S&, W& w) { w.memoryMode = true; }, 75, 4},
        {"A before memory mode", [](S& s, W& w) { w.memoryMode = true; s.SetState(PanelButton::VfoA, true); }, 75, 1},
        {"no VFO", none, 75, 0},
        {"channel", [](S&, W& w) { w.channel = 42; }, 98, 42},
        {"no channel", none, 98, 0},
        {"channel beyond 99", [](S&, W& w) { w.channel = 100; }, 98, 0},
        {"polling", [](S& s, W&) { s.SetState(PanelButton::Polling, true); }, 107, 1},
        {"polling off", none, 107, 0},
    };
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Panel and window go back to their defaults before each row, or a lamp or version set by
        // one row would change the reply of the next. A setup that alters another window field
        // needs that field reset here as well.
        panel.state = CPanelState();
        window.version = "2.5.12";
        window.memoryMode = false;
        window.channel = 0;
        c.setup(panel.state, window);
        // Cleared after setup, so that what remains in the list comes from the query alone.
        panel.calls.clear();
        EXPECT_EQ(Send(c.code, 0), c.reply);
        EXPECT_TRUE(panel.calls.empty());
        EXPECT_TRUE(panel.frames.empty());
    }
}

TEST_F(RemoteCommandTest, ButtonCodesLeaveTheStateTheValueAsks)
{
    // Split takes the wanted state: the button is set to the opposite and switched over.
    for (int wanted : {0, 1, 7}) {
        panel.calls.clear();
        Send(7, wanted);
        // The expected state is the reverse of the wanted one, because ToggleSplit is merely
        // recorded here and does not switch the lamp over. For wanted 7, which counts as on, the
        // lamp must be dark when the handler is called.
        EXPECT_EQ(panel.state.GetState(PanelButton::Split), wanted == 0);
        EXPECT_EQ(panel.calls, std::vector<std::string>{"ToggleSplit"});
    }
    // Polling (108) and the SQL lamp (92) are set without running a handler.
    Send(108, 1);
    EXPECT_TRUE(panel.state.GetState(PanelButton::Polling));
    Send(108, 0);
    EXPECT_FALSE(panel.state.GetState(PanelButton::Polling));
    panel.state.m_bSquelchClosed = 1;
    Send(92, 0);
    EXPECT_FALSE(panel.state.View(IDC_SQL_LAMP).visible);
    Send(92, 1);
    EXPECT_TRUE(panel.state.View(IDC_SQL_LAMP).visible);
    // Code 92 moves the lamp and leaves this field alone. Code 21 answers from the field, so what
    // a caller shows on the lamp does not alter that reply.
    EXPECT_EQ(panel.state.m_bSquelchClosed, 1);
    // The offset is shown before it is sent.
    panel.state.m_bExtensions = 1;
    Send(57, 1200);
    // The panel's field holds the offset even though the call itself is only recorded, so the
    // remote code must have filled it in.
    EXPECT_EQ(panel.state.m_editOffset.GetValue(), 1200);
}

TEST_F(RemoteCommandTest, RecorderCodesNeedTheRecorder)
{
    // m_nAudioRecorder is still at its default of none, so even valid values are turned down and
    // no button moves.
    for (int code : {16, 17, 18})
        EXPECT_EQ(Send(code, 1), -1) << code;
    EXPECT_TRUE(panel.calls.empty());
    panel.state.m_nAudioRecorder = 1;
    EXPECT_EQ(Send(16, 1), 0);
    EXPECT_EQ(Send(17, 1), 0);
    EXPECT_EQ(Send(17, 0), 0);
    // Any nonzero value means down, so 5 acts like 1.
    EXPECT_EQ(Send(18, 5), 0);
    EXPECT_EQ(Send(16, 0), 0);
    // The calls of the five codes have piled up in one list, which checks their order as well.
    EXPECT_EQ(panel.calls,
              (std::vector<std::string>{"Record down", "Pause down", "Pause up", "Play down", "Record up"}));
}

TEST_F(RemoteCommandTest, TuneAndModeSendsTheFrequencyAndTheBandPlanMode)
{
    panel.state.m_bInitialising = 0;
    EXPECT_EQ(Send(112, 14070000), 0);
    // An assertion that stops the test, since the next lines index into the list.
    ASSERT_EQ(panel.frames.size(), 2u);
    // After the two FE bytes and the two addresses comes command 05 with the frequency, two
    // decimal digits to a byte and the lowest pair first. 14070000 as ten digits is 00 14 07 00
    // 00, sent as 00 00 07 14 00, and FD ends the frame.
    EXPECT_EQ(panel.frames[0], (Bytes{0xFE, 0xFE, 0x58, 0xE0, 0x05, 0x00, 0x00, 0x07, 0x14, 0x00, 0xFD}));
    // Index 4 is the command byte, behind two FE bytes and two addresses. The frequency must go
    // first and the mode second.
    EXPECT_EQ(panel.frames[1][4], 0x06);
    // Outside the radio's limits no frequency goes, and the mode is LSB.
    panel.frames.clear();
    // The reply is 0 although the frequency was dropped, so a caller cannot tell from it that the
    // radio was not tuned.
    EXPECT_EQ(Send(112, 1000), 0);
    ASSERT_EQ(panel.frames.size(), 1u);
    EXPECT_EQ(panel.frames[0], (Bytes{0xFE, 0xFE, 0x58, 0xE0, 0x06, 0x00, 0x01, 0xFD}));
    // AutoMode other than 1 leaves the mode alone.
    panel.frames.clear();
    panel.state.m_bAutoMode = 2;
    Send(112, 7050000);
    ASSERT_EQ(panel.frames.size(), 1u);
    // The one frame left is the frequency, which shows that it was the mode that was held back.
    EXPECT_EQ(panel.frames[0][4], 0x05);
}

TEST_F(RemoteCommandTest, CustomKeyValuesZeroToFivePressKeysOneToSix)
{
    // Each key gets a different last byte, 1C01 for the first and 1C02 for the second, so a frame
    // tells which key was pressed.
    for (int n = 1; n <= kCustomKeyCount; ++n)
        CCustomKeys::Write(ini, n, {"Key", "1C0" + std::to_string(n)});
    for (int value = 0; value < kCustomKeyCount; ++value) {
        SCOPED_TRACE("value " + std::to_string(value));
        panel.frames.clear();
        EXPECT_EQ(Send(110, value), 0);
        ASSERT_EQ(panel.frames.size(), 1u);
        // Values count from 0 and keys from 1: value 0 sends key 1 with the byte 01, and value 5
        // sends key 6 with 06.
        EXPECT_EQ(panel.frames[0], (Bytes{0xFE, 0xFE, 0x58, 0xE0, 0x1C, static_cast<std::uint8_t>(value + 1), 0xFD}));
    }
    panel.frames.clear();
    // 6 is the first value past the last key. The extremes would show a range check that overflows
    // when 1 is added.
    for (int value : {6, 7, -1, INT_MAX, INT_MIN})
        EXPECT_EQ(Send(110, value), -1) << value;
    EXPECT_TRUE(panel.frames.empty());
}

TEST_F(RemoteCommandTest, ACustomKeyRepliesZeroWhenItsFrameGoesOutAndMinusOneWhenRefused)
{
    // Three digits do not make whole bytes, so this key is refused, as is the next one for its Z.
    // Key 3 is left out on purpose, to be pressed undefined below.
    CCustomKeys::Write(ini, 1, {"Odd", "07B"});
    CCustomKeys::Write(ini, 2, {"Not hex", "07Z0"});
    CCustomKeys::Write(ini, 4, {"Good", "07B0"});
    EXPECT_EQ(Send(110, 0), -1);
    EXPECT_EQ(Send(110, 1), -1);
    EXPECT_TRUE(panel.frames.empty());
    // Never defined: the bare frame, addresses only.
    EXPECT_EQ(Send(110, 2), 0);
    ASSERT_EQ(panel.frames.size(), 1u);
    EXPECT_EQ(panel.frames[0], (Bytes{0xFE, 0xFE, 0x58, 0xE0, 0xFD}));
    // The ini file is read at each press: a key written since is sent.
    EXPECT_EQ(Send(110, 3), 0);
    // The list was not cleared, so the new frame stands second, behind the bare one.
    ASSERT_EQ(panel.frames.size(), 2u);
    EXPECT_EQ(panel.frames[1], (Bytes{0xFE, 0xFE, 0x58, 0xE0, 0x07, 0xB0, 0xFD}));
}

TEST_F(RemoteCommandTest, ACodeWhoseFramesFoundNoWayToTheRadioRepliesMinusOne)
{
    // Codes that act reply 0 only when what they sent was queued.
    panel.state.m_bExtensions = 1;
    panel.state.m_nAudioRecorder = 1;
    CCustomKeys::Write(ini, 1, {"Key", "1C01"});
    // queued is still false here, so nothing of any code has got out.
    window.refused = true;
    // Each value is one its code accepts. A value out of range would make no attempt to send, and
    // its reply would say nothing about the link.
    const std::pair<int, int> acting[] = {{1, 7070000}, {3, 2},   {5, 1},   {7, 1},   {9, 0},   {10, 0},
                                          {11, 0},      {23, 0},  {53, 0},  {57, 600}, {97, 0}, {99, 45},
                                          {110, 0},     {111, 1}, {112, 7070000}};
    for (const auto& [code, value] : acting)
        EXPECT_EQ(Send(code, value), -1) << code;
    // Queries, replies of their own, and the close keep theirs.
    panel.state.ShowFrequency(7050000);
    EXPECT_EQ(Send(0, 0), 7050000);
    EXPECT_EQ(Send(93, 0), 99);
    EXPECT_EQ(Send(106, 50), 65586);
    // A reply other than 0 and -1, to show that the port's own answer gets through while frames
    // are refused.
    window.auxReply = 4;
    EXPECT_EQ(Send(60, 3), 4);
    EXPECT_EQ(Send(12, 0), 0);
    EXPECT_EQ(Send(113, 0), -1);
    // Queued: 0 as before; also when a later frame of the code was refused
    // (the radio lost during its reads): the radio may have carried out the first.
    window.refused = false;
    for (const auto& [code, value] : acting)
        EXPECT_EQ(Send(code, value), 0) << code;
    // The rule over the three passes: an acting code replies -1 when a frame was refused and none
    // was queued, and 0 in the other cases. A caller that sees -1 can therefore take it that
    // nothing was sent.
    window.refused = window.queued = true;
    for (const auto& [code, value] : acting)
        EXPECT_EQ(Send(code, value), 0) << code;
}

// No link, or a full queue: a code that sends does nothing at all, so no
// panel shows what the radio never got; the codes that only read or show
// still do.
TEST_F(RemoteCommandTest, ACodeThatSendsDoesNothingWhenNoFrameCanGo)
{
    panel.state.m_bExtensions = 1;
    panel.state.m_bInitialising = 0;
    // A frequency different from the 7070000 that codes 1 and 112 ask for below, so a display
    // changed too early would be noticed.
    panel.state.ShowFrequency(14250000);
    CCustomKeys::Write(ini, 1, {"Key", "1C01"});
    window.canGo = false;
    // Codes 99 and 111, listed in the test before, are not in this list, so nothing is checked for
    // them here.
    const std::pair<int, int> sending[] = {{1, 7070000}, {3, 2},  {5, 2},   {7, 1},  {9, 0},  {10, 0},
                                           {11, 0},      {23, 0}, {51, 0},  {53, 0}, {55, 1}, {57, 600},
                                           {97, 0},      {110, 0}, {112, 7070000}};
    for (const auto& [code, value] : sending)
        EXPECT_EQ(Send(code, value), -1) << code;
    // Checked once after the loop: a single call from any of the codes would be left in the list.
    EXPECT_TRUE(panel.calls.empty());
    EXPECT_TRUE(panel.frames.empty());
    EXPECT_EQ(panel.state.m_editFrequency.GetValue(), 14250000);
    // Code 57 shows the offset before it sends it, so the field stays empty only if the link is
    // checked before both.
    EXPECT_TRUE(panel.state.m_editOffset.empty);
    // Filter is the telling one: code 5 with value 2 would have lit it before the press.
    for (PanelButton b : {PanelButton::Filter, PanelButton::Split, PanelButton::Att, PanelButton::DupPlus})
        EXPECT_FALSE(panel.state.GetState(b));

    EXPECT_EQ(Send(0, 0), 14250000);
    EXPECT_EQ(Send(91, 5), 0);
    EXPECT_EQ(Send(108, 1), 0);
    // The list was empty before, so this one entry shows that code 91 still ran and that the query
    // and code 108 made no call.
    EXPECT_EQ(panel.calls, std::vector<std::string>{"ShowSMeter 5"});
    EXPECT_TRUE(panel.state.GetState(PanelButton::Polling));
}

} // namespace
} // namespace talvoro
