/*
 * Tests the DDE server that shows the radio's panel to other programs. Data runs both ways: the
 * Update methods set items that a client reads with Request and hears of through the advise sink,
 * and a client's execute strings become calls on the panel. One server and one fake radio serve
 * the whole suite, so state kept in the server passes from test to test, and SetUp resets the
 * parts that matter. The fake writes panel calls and transmit switching to one list, which lets a
 * test compare both the actions and their order.
 */
#include "integration/RadioDdeService.h"

#include "panel/FakePanelCommands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace talvoro {
namespace {

class FakeRadio : public DdeRadio {
public:
    PanelCommands& Panel() override { return panel; }
    void SetPtt(bool on) override { panel.calls.push_back(on ? "SetPtt on" : "SetPtt off"); }
    // Only the Filter button has an effect here, and it is a switch-over: the same press gives
    // narrow or normal depending on the state before it. A command that asks for one of the two
    // must therefore take care of the starting state.
    void PressButton(PanelButton b) override
    {
        // The Filter button's handler switches it over.
        if (b == PanelButton::Filter) {
            panel.state.SetState(b, !panel.state.GetState(b));
            panel.calls.push_back(panel.state.GetState(b) ? "Filter narrow" : "Filter normal");
        }
    }

    test::FakePanelCommands panel;
};

using Advise = std::tuple<std::string, std::string, std::string>;

// One server per process, as the service allows.
class RadioDdeServiceTest : public ::testing::Test {
protected:
    // The server is made once, because a second one in the same process cannot start. The pointers
    // are static so that every test reaches the same pair.
    static void SetUpTestSuite()
    {
        radio = new FakeRadio;
        server = new CMyServer(*radio);
        server->SetAdviseSink([](const std::string& t, const std::string& i, const std::string& v) {
            advises.emplace_back(t, i, v);
        });
        ASSERT_TRUE(server->Start());
    }
    void SetUp() override
    {
        // The panel is assigned over and not replaced by a new object, so a reference to it stays
        // valid.
        radio->panel = test::FakePanelCommands();
        radio->panel.state.m_bInitialising = 0;
        // A test that ended while transmitting would otherwise make the next one's frequencies go
        // to the transmit item. The list of advises is emptied after this call, since the call may
        // add to it.
        server->UpdateTransmitState(false);
        advises.clear();
    }

    static std::string Get(const std::string& topic, const std::string& item)
    {
        // Request leaves the value alone when the topic or item is unknown, so this marker tells a
        // refusal from an item that is empty.
        std::string value = "<none>";
        server->Request(CF_TEXT, topic, item, value);
        return value;
    }

    static FakeRadio* radio;
    static CMyServer* server;
    static std::vector<Advise> advises;
};

FakeRadio* RadioDdeServiceTest::radio = nullptr;
CMyServer* RadioDdeServiceTest::server = nullptr;
std::vector<Advise> RadioDdeServiceTest::advises;

TEST_F(RadioDdeServiceTest, TheSystemTopicDescribesTheService)
{
    EXPECT_EQ(server->ServiceName(), "VO-D Uravezave");
    EXPECT_EQ(Get("System", "Topics"), "System\tDDEServer\tVOD_UravezaveUI");
    EXPECT_EQ(Get("sYsTeM", "topics"), "System\tDDEServer\tVOD_UravezaveUI");
    EXPECT_EQ(Get("System", "SysItems"), "TopicItemList\tFormats\tTopics\tSysItems");
    EXPECT_EQ(Get("DDEServer", "TopicItemList"),
              "TopicItemList\tFormats\tMode\tDDECommand\tRadioModel\tRadioName\tRadioSplit\tRadioState\tRadioVFO"
              "\tRadioMode\tRcvFreq\tXmitFreq");
    EXPECT_EQ(Get("VOD_UravezaveUI", "TopicItemList"), "TopicItemList\tFormats\tAltFreqDisplay\tFreqDisplay\tSMeterValue");
    EXPECT_EQ(Get("VOD_UravezaveUI", "Formats"), "TEXT");
    EXPECT_EQ(Get("Nowhere", "Topics"), "<none>");
    EXPECT_EQ(Get("DDEServer", "Nothing"), "<none>");
    // The system topic only describes the service: the same command is accepted on the two radio
    // topics.
    EXPECT_FALSE(server->Exec("System", "000transmit"));
    EXPECT_FALSE(server->Exec("Nowhere", "000transmit"));
    EXPECT_FALSE(server->CanAdvise(CF_TEXT, "DDEServer", "Nothing"));
    EXPECT_TRUE(server->CanAdvise(CF_TEXT, "ddeserver", "rcvfreq"));
    // One service per process, also after it shut down.
    FakeRadio other;
    // The second server has a radio of its own, so the refusal comes from the process already
    // having a service and not from a shared radio.
    CMyServer second(other);
    EXPECT_FALSE(second.Start());
    EXPECT_EQ(DdeFormatName(1), "TEXT");
    EXPECT_EQ(DdeFormatName(7), "OEMTEXT");
    EXPECT_EQ(DdeFormatName(12), "WAVE");
    // The numbers are the standard clipboard formats. Names exist for 1 to 12 at the ends tested
    // here, and 13 gives an empty name.
    EXPECT_EQ(DdeFormatName(13), "");
}

TEST_F(RadioDdeServiceTest, ItemsFollowThePanelAndEachSetIsAdvised)
{
    EXPECT_EQ(Get("DDEServer", "DDECommand"), "DDECommand");
    EXPECT_EQ(Get("DDEServer", "RadioModel"), "IC-706");
    EXPECT_EQ(Get("DDEServer", "RadioName"), "Icom");
    server->UpdateMode("USB");
    // One UpdateMode sets two items: RadioMode keeps the exact mode and Mode its group, so USB and
    // LSB both read SSB, and WFM reads FM.
    EXPECT_EQ(Get("DDEServer", "Mode"), "SSB");
    EXPECT_EQ(Get("DDEServer", "RadioMode"), "USB");
    for (const auto& [mode, group] : std::vector<std::pair<std::string, std::string>>{
             {"LSB", "SSB"}, {"CW", "CW"}, {"RTTY", "RTTY"}, {"FM", "FM"}, {"WFM", "FM"}, {"AM", "AM"}}) {
        server->UpdateMode(mode);
        EXPECT_EQ(Get("DDEServer", "Mode"), group) << mode;
    }
    server->UpdateSplit(true);
    EXPECT_EQ(Get("DDEServer", "RadioSplit"), "1");
    server->UpdateVfo(false);
    // The argument false shows as "1" here, whereas for the split it is true that shows as "1".
    EXPECT_EQ(Get("DDEServer", "RadioVFO"), "1");
    server->UpdateTransmitState(true);
    EXPECT_EQ(Get("DDEServer", "RadioState"), "trasmit");
    server->UpdateTransmitState(false);
    EXPECT_EQ(Get("DDEServer", "RadioState"), "receive");
    server->UpdateSMeter("S 9+20");
    EXPECT_EQ(Get("VOD_UravezaveUI", "SMeterValue"), "S 9+20");

    // Frequencies within the limits, both included.
    const CPanelState& s = radio->panel.state;
    server->UpdateFrequency(500000);
    // Items give kilohertz with a comma before three decimals and no grouping: 500000 becomes
    // "500,000" and 469999999 becomes "469999,999".
    EXPECT_EQ(Get("VOD_UravezaveUI", "FreqDisplay"), "500,000");
    EXPECT_EQ(Get("DDEServer", "RcvFreq"), "500,000");
    server->UpdateFrequency(s.m_nLowerLimit);
    EXPECT_EQ(Get("VOD_UravezaveUI", "FreqDisplay"), "30,000");
    server->UpdateFrequency(s.m_nUpperLimit);
    EXPECT_EQ(Get("VOD_UravezaveUI", "FreqDisplay"), "469999,999");
    server->UpdateFrequency(s.m_nUpperLimit + 1.0);
    server->UpdateFrequency(s.m_nLowerLimit - 1.0);
    // Both values just outside the limits were dropped without a trace, so the display still shows
    // the upper limit set before them.
    EXPECT_EQ(Get("VOD_UravezaveUI", "FreqDisplay"), "469999,999");
    server->UpdateOtherVfoFrequency(7050000);
    EXPECT_EQ(Get("VOD_UravezaveUI", "AltFreqDisplay"), "7050,000");
    // While transmitting the transmit frequency moves, the receive one stays.
    server->UpdateTransmitState(true);
    server->UpdateFrequency(14250500);
    EXPECT_EQ(Get("VOD_UravezaveUI", "FreqDisplay"), "14250,500");
    EXPECT_EQ(Get("DDEServer", "XmitFreq"), "14250,500");
    // FreqDisplay follows every accepted frequency, but only one of the other two items moves with
    // it: XmitFreq while transmitting, RcvFreq while receiving. The receive value is still the
    // upper limit from above.
    EXPECT_EQ(Get("DDEServer", "RcvFreq"), "469999,999");
    server->UpdateTransmitState(false);
    server->UpdateFrequency(7050000);
    EXPECT_EQ(Get("DDEServer", "RcvFreq"), "7050,000");
    EXPECT_EQ(Get("DDEServer", "XmitFreq"), "14250,500");

    // Every set is advised, also when the value did not change.
    advises.clear();
    server->UpdateSplit(true);
    server->UpdateSplit(true);
    EXPECT_EQ(advises, (std::vector<Advise>{{"DDEServer", "RadioSplit", "1"}, {"DDEServer", "RadioSplit", "1"}}));
    // A poke stays until the program sets the item again.
    EXPECT_TRUE(server->Poke(CF_TEXT, "DDEServer", "radiosplit", std::string("x\0y", 3)));
    EXPECT_EQ(Get("DDEServer", "RadioSplit"), "x");
    EXPECT_FALSE(server->Poke(CF_TEXT, "DDEServer", "Nothing", "x"));
    server->UpdateSplit(false);
    EXPECT_EQ(Get("DDEServer", "RadioSplit"), "0");
}

struct ExecCase {
    std::string command;
    bool splitLit;
    bool filterLit;
    std::vector<std::string> calls;
};

TEST_F(RadioDdeServiceTest, ExecuteStringsRunThePanel)
{
    // A split command acts only when it would change the lamp, so "setsplitON" with the lamp lit
    // does nothing. A filter command must end in the state it names from either start: as a press
    // switches over, "setfilterNarrow" with the lamp already lit can give "Filter narrow" only if
    // the state is turned off before the press. Blanks matter as well: "setvfo B" is accepted,
    // "setsplit on" is not.
    const std::vector<ExecCase> cases = {
        {"000TRANSMIT", false, false, {"SetPtt on"}},
        {"000transmit ", false, false, {}},
        {"000receive", false, false, {"SetPtt off"}},
        {"000SetVboEqual", false, false, {"EqualizeVfos"}},
        {"abc", false, false, {}},
        {"00transmit", false, false, {}},
        {"", false, false, {}},
        {"000setsplit", false, false, {}},
        {"000setsplitON", false, false, {"ToggleSplit"}},
        {"000setsplitON", true, false, {}},
        {"000setsplitoff", true, false, {"ToggleSplit"}},
        {"000setsplitoff", false, false, {}},
        {"000setsplit on", false, false, {}},
        {"000setvfo", false, false, {}},
        {"000setvfo B", false, false, {"SelectVfoB"}},
        {"000setvfob", false, false, {"SelectVfoB"}},
        {"000SETVFOA", false, false, {"SelectVfoA"}},
        {"000setvfo c", false, false, {}},
        {"000setfilterNarrow", true, true, {"Filter narrow"}},
        {"000setfilterwide", false, true, {"Filter normal"}},
        {"000setfilterNORMAL", false, false, {"Filter normal"}},
        {"000setfilter", false, true, {}},
        {"000setfilterx", false, true, {}},
        {"000transmit<x", false, false, {}},   // takes the tagged road, so nothing
        {std::string("000transmit\0junk", 16), false, false, {"SetPtt on"}},
    };
    for (const ExecCase& c : cases) {
        SCOPED_TRACE("'" + c.command + "'");
        radio->panel.calls.clear();
        radio->panel.state.SetState(PanelButton::Split, c.splitLit);
        radio->panel.state.SetState(PanelButton::Filter, c.filterLit);
        // Every execute on the radio's topics is acknowledged.
        EXPECT_TRUE(server->Exec("DDEServer", c.command));
        EXPECT_TRUE(server->Exec("VOD_UravezaveUI", c.command));
        // The command runs once per topic with no reset between, so each expected call appears
        // twice. The split lamp stays as the test set it, and that is why the second run asks for
        // the toggle again.
        std::vector<std::string> twice = c.calls;
        twice.insert(twice.end(), c.calls.begin(), c.calls.end());
        EXPECT_EQ(radio->panel.calls, twice);
    }
}

struct TagCase {
    std::string command;
    std::vector<std::string> calls;
};

TEST_F(RadioDdeServiceTest, TheTaggedFormSetsFrequencyAndMode)
{
    // The number in a tag is the length of its value. In "<f:8>14.250,5" the dot is dropped and
    // the comma starts the decimals, so 14250,5 kilohertz becomes 14250500. A frequency count
    // beyond the end takes what is there, but a mode shorter than announced is ignored. A count of
    // 0 stops the whole command, mode included, while letters in place of digits give frequency 0
    // and still let the mode through.
    const std::vector<TagCase> cases = {
        {"000xcvrfreqmode<xcvrfreq:9>14.250,5<xcvrmode:3>USB", {"ApplyFrequency 14250500", "SetMode 1"}},
        {"000XCVRFREQMODE<f:8>14.250,5<m:3>usb", {"ApplyFrequency 14250500", "SetMode 1"}},
        {"000xcvrfreqmode<f:9>16773,995<m:4>CW-R", {"ApplyFrequency 16773995", "SetMode 3"}},
        {"000xcvrfreqmode<f:99>7050", {"ApplyFrequency 7050000"}},        // the count runs past the end
        {"000xcvrfreqmode<f:4>7050<m:9>LSB", {"ApplyFrequency 7050000"}}, // the mode is short: kept
        {"000xcvrfreqmode<f:4>7050<m:x>LSB", {"ApplyFrequency 7050000"}},
        {"000xcvrfreqmode<f:4>7050<m>LSB", {"ApplyFrequency 7050000"}},
        {"000xcvrfreqmode<f:4>7050<m:3>XYZ", {"ApplyFrequency 7050000"}},
        {"000xcvrfreqmode<f:0>7050<m:3>LSB", {}},
        {"000xcvrfreqmode<f:99999999999999999999999>7050", {"ApplyFrequency 7050000"}},
        {"000xcvrfreqmode<f:4>", {}},
        {"000xcvrfreqmode>f:4<7050", {}},
        {"000xcvrfreq<f:4>7050", {}},
        {"000xcvrfreqmode<f:4>abcd<m:2>FM", {"ApplyFrequency 0", "SetMode 5"}},
        // Nine announced for eight: the '<' is read with the value, the second tag loses its name.
        {"000xcvrfreqmode<f:9>14.250,5<m:3>USB", {"ApplyFrequency 14250500"}},
    };
    for (const TagCase& c : cases) {
        SCOPED_TRACE(c.command);
        radio->panel.calls.clear();
        // This calls the parser directly, without a topic, so the calls appear once. The frequency
        // must be applied before the mode, as the comparison is in order.
        server->ExecuteCommand(c.command);
        EXPECT_EQ(radio->panel.calls, c.calls);
    }
}

} // namespace
} // namespace talvoro
