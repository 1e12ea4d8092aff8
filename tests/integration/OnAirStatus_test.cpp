/*
 * Exercises the on-air status feature from its text helpers up to a real process start. The
 * fixture joins a COnAirModel to a temporary ini file, an in-memory view, a scripted prompter and
 * a radio snapshot that the model fetches through a callback. A test prepares the ini, calls
 * Initialise, then drives the model by clicks, focus changes or timer ticks and reads the outcome
 * from the recorded starts, the prompter, the view and the ini. Enable flags and stored intervals
 * must be written before Initialise, while edits, boxes and the radio may change afterwards. The
 * last test installs no recorder, so there the model starts a stub program.
 */
#include "integration/OnAirStatus.h"

#include "common/StubProgram.h"
#include "common/TempFolder.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "platform/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <map>

namespace talvoro {
namespace {

using test::TempFolder;

TEST(StoredCode, EveryCodeComesBackWholeAndTheIniLineStaysWhole)
{
    TempFolder folder;
    CIni ini(folder.file("t.ini"));
    // The list mixes plain codes with codes whose scrambled bytes would damage a line of text. The
    // last entry needs its explicit length of 3, because a plain literal would end at the zero and
    // test only "a".
    const std::string codes[] = {
        "abc123",   // stored raw
        "P", "W",   // LF and CR at the first place
        "S", "z",   // TAB and blank: trimmed on read
        "Z",        // 0 at the first place: the code was lost
        "1234567e", "1234567b", "1234567o",   // LF, CR and 0 at the eighth place
        "$k",       // scrambles to the mark of the other form
        "Citt\xe0", std::string("a\0b", 3),
    };
    for (const auto& code : codes) {
        const std::string stored = EncodeStoredCode(code);
        // No stored byte may be CR, LF or zero. The first two would split the ini line, and a zero
        // would end the text early.
        for (const char c : stored)
            EXPECT_TRUE(c != '\r' && c != '\n' && c != '\0') << code;
        ASSERT_TRUE(ini.WriteString("OnAir", "HrdCode", stored));
        // A second key written after the code shows whether the code disturbed its neighbour: a
        // line break inside the stored value would leave the rest of it on a line of its own.
        ini.WriteString("OnAir", "Next", "kept");
        EXPECT_EQ(DecodeStoredCode(ini.GetString("OnAir", "HrdCode", "")), code) << code;
        EXPECT_EQ(ini.GetString("OnAir", "Next", ""), "kept") << code;
    }
    // A safe code is stored as the scrambled text itself, and such values read back.
    EXPECT_EQ(EncodeStoredCode("abc123"), ScrambleText("abc123"));
    EXPECT_EQ(DecodeStoredCode(ScrambleText("Secret9")), "Secret9");
    EXPECT_EQ(EncodeStoredCode(""), "");
    EXPECT_EQ(DecodeStoredCode(""), "");
}

TEST(BuildStatusLine, SevenFieldsThatTheSeparatorCannotShift)
{
    EXPECT_EQ(BuildStatusLine("HrdLog", 14250000, "USB", "Icom IC706MKII", "K1ABC", "abc"),
              "HrdLog;14250000;USB;Icom IC706MKII;K1ABC;abc;Talvoro");
    // The separator and line breaks are dropped from the fields, not replaced: "K1;ABC" becomes
    // "K1ABC" and "p;w" with its line end becomes "pw". The blank at the end of "Icom " stays, so
    // fields are not trimmed.
    EXPECT_EQ(BuildStatusLine("RavikLog", 0, "FM", "Icom ", "K1;ABC", "p;w\r\n"),
              "RavikLog;0;FM;Icom ;K1ABC;pw;Talvoro");
}

class FakeView : public OnAirView {
public:
    // The const method cannot use operator[], which would insert a missing entry. An edit that no
    // test has set therefore reads as empty, and below it an unset box reads as clear.
    std::string EditText(int id) const override { return edits.count(id) ? edits.at(id) : ""; }
    bool GetCheck(int id) const override { return checks.count(id) && checks.at(id); }
    void SetCheck(int id, bool checked) override { checks[id] = checked; }
    void FocusControl(int id) override { focused = id; }

    std::map<int, std::string> edits;
    std::map<int, bool> checks;
    int focused = 0;
};

class OnAir : public ::testing::Test {
protected:
    // The radio callback reads the fixture's member at each call. That is why the body can fill
    // the radio after the model is built, and why a test can change the model name between two
    // sends.
    OnAir() : ini(folder.file("Talvoro.ini")), model(ini, language, view, [this] { return radio; })
    {
        language.SetPrompter(&prompter);
        radio = {14250000, "USB", "IC706MKII", "K1ABC", folder.path()};
        // Recording replaces the process start. The entries pile up in order until a test clears
        // them, so an index into starts depends on every send before it.
        model.SetStarter([this](const std::string& path, const std::vector<std::string>& argv) {
            starts.push_back({path, argv});
        });
        model.SetRuntimeCheck([this] { return runtime; });
    }

    // Both services enabled with their fields in the edits.
    void EnableBoth()
    {
        // The flags go to the ini and the texts straight to the view. Call this before Initialise,
        // which picks up the flags; a test that wants one service alone overwrites its flag in
        // between.
        ini.WriteBool("HrdLog", true);
        ini.WriteBool("RavikLog", true);
        view.edits = {{IDC_ONAIR_HRD_CALL, "K1ABC"}, {IDC_ONAIR_HRD_CODE, "abc"},
                      {IDC_ONAIR_RAVIK_CALL, "K1ABC"}, {IDC_ONAIR_RAVIK_CODE, "pw"}};
    }

    // The seconds at which each service sent, over the first ticks.
    std::vector<std::pair<int, std::string>> SendTimes(int seconds)
    {
        std::vector<std::pair<int, std::string>> sent;
        for (int t = kOnAirTickSeconds; t <= seconds; t += kOnAirTickSeconds) {
            // Clearing before each tick ties a start to its own second. After the call, starts
            // holds only what the final tick sent, so a caller that counts later sends must clear
            // it first.
            starts.clear();
            model.OnTimer();
            for (const auto& s : starts)
                sent.push_back({t, s.argv.at(1).substr(0, s.argv.at(1).find(';'))});
        }
        return sent;
    }

    struct Start {
        std::string path;
        std::vector<std::string> argv;
    };
    // Members are built in this order, so the ini, the language table and the view exist before
    // the model that is given them, and they are destroyed after it.
    TempFolder folder;
    CIni ini;
    CLanguageTable language;
    ScriptedPrompter prompter;
    FakeView view;
    OnAirRadio radio;
    COnAirModel model;
    std::vector<Start> starts;
    bool runtime = true;
};

TEST_F(OnAir, WithDefaultIntervalsTheFirstStatusGoesAfterThirtySecondsAndTheInterval)
{
    EnableBoth();
    model.Initialise();
    EXPECT_EQ(model.m_nHrdRefresh, 30);
    EXPECT_EQ(model.m_nRavikRefresh, 35);
    // Thirty seconds pass before the interval starts to count: 30 + 30 = 60 for the first service
    // and 30 + 35 = 65 for the second. From then on only the interval applies, giving 90 and 120
    // against 100 and 135.
    EXPECT_EQ(SendTimes(135), (std::vector<std::pair<int, std::string>>{
                                  {60, "HrdLog"}, {65, "RavikLog"}, {90, "HrdLog"}, {100, "RavikLog"},
                                  {120, "HrdLog"}, {135, "RavikLog"}}));
}

TEST_F(OnAir, AStoredIndexOutsideTheListSendsOnEveryTickAfterThirtySeconds)
{
    EnableBoth();
    ini.WriteBool("RavikLog", false);
    ini.WriteInt("OnAir", "HrdRefresh", 7);
    model.Initialise();
    EXPECT_EQ(model.m_nHrdRefresh, 0);
    // An interval of 0 is already reached when the opening thirty seconds are over, so each
    // five-second tick from 30 on sends. The second service is off to keep its lines out of the
    // list.
    EXPECT_EQ(SendTimes(45), (std::vector<std::pair<int, std::string>>{{30, "HrdLog"}, {35, "HrdLog"},
                                                                       {40, "HrdLog"}, {45, "HrdLog"}}));
}

TEST_F(OnAir, TheStatusLineGoesToTheCompanionWithAutomaticRadioAndMode)
{
    EnableBoth();
    model.Initialise();
    ASSERT_TRUE(model.SendHrdStatus());
    ASSERT_EQ(starts.size(), 1u);
    const std::string companion = folder.file("OnAir");
    // The companion is looked for in the radio snapshot's folder. Its path appears twice, as the
    // program to start and as the first argument, with the status line second.
    EXPECT_EQ(starts[0].path, companion);
    EXPECT_EQ(starts[0].argv, (std::vector<std::string>{companion, "HrdLog;14250000;USB;Icom IC706MKII;K1ABC;abc;Talvoro"}));

    // Typed radio and mode win; the "OTHER" model gives "Icom " alone; the off line has frequency 0.
    view.edits[IDC_ONAIR_RAVIK_MODE] = "FT8";
    ASSERT_TRUE(model.SendRavikStatus(true));
    radio.modelName = "";
    view.edits[IDC_ONAIR_HRD_RADIO] = "My rig";
    ASSERT_TRUE(model.SendHrdStatus());
    view.edits.erase(IDC_ONAIR_HRD_RADIO);
    ASSERT_TRUE(model.SendHrdStatus());
    // The second service was sent before the model name was emptied, so its line still has the
    // full radio name. The two sends after it show a typed radio winning, then the automatic text
    // returning once the edit is erased.
    EXPECT_EQ(starts[1].argv.at(1), "RavikLog;0;FT8;Icom IC706MKII;K1ABC;pw;Talvoro");
    EXPECT_EQ(starts[2].argv.at(1), "HrdLog;14250000;USB;My rig;K1ABC;abc;Talvoro");
    EXPECT_EQ(starts[3].argv.at(1), "HrdLog;14250000;USB;Icom ;K1ABC;abc;Talvoro");
    // The members keep their empty texts.
    EXPECT_EQ(model.m_strHrdRadio, "");
}

TEST_F(OnAir, TickingABoxChecksSendsAndStoresIt)
{
    model.Initialise();
    // An empty call sign: message, box cleared, nothing stored or started.
    view.checks[IDC_ONAIR_HRD_ENABLE] = true;
    // The check reads the edit and not the member: Initialise has already given the member the
    // station's call sign, yet the empty edit is refused. The refusal clears the box, so the later
    // steps must tick it again.
    model.OnHrdEnable();
    EXPECT_FALSE(view.checks[IDC_ONAIR_HRD_ENABLE]);
    EXPECT_FALSE(model.m_bHrdLog);
    EXPECT_EQ(view.focused, IDC_ONAIR_HRD_CALL);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "The callsign can not be empty");
    EXPECT_FALSE(ini.GetBool("HrdLog"));
    // An empty code.
    view.edits[IDC_ONAIR_HRD_CALL] = "K1ABC";
    view.checks[IDC_ONAIR_HRD_ENABLE] = true;
    model.OnHrdEnable();
    EXPECT_EQ(prompter.shown.back().text, "The upload code or password can not be empty");
    EXPECT_EQ(view.focused, IDC_ONAIR_HRD_CODE);
    EXPECT_TRUE(starts.empty());
    // Both present: sent at the click and stored.
    view.edits[IDC_ONAIR_HRD_CODE] = "abc";
    view.checks[IDC_ONAIR_HRD_ENABLE] = true;
    model.OnHrdEnable();
    EXPECT_EQ(starts.size(), 1u);
    EXPECT_TRUE(ini.GetBool("HrdLog"));
    EXPECT_EQ(ini.GetString("OnAir", "HrdLog", ""), "1");
    // Its counter had passed the interval: the next tick sends again.
    for (int i = 0; i < 20; ++i)
        model.OnTimer();
    // Twenty ticks of five seconds are 100 seconds, more than the 60 that a freshly initialised
    // model needs at the default interval.
    EXPECT_GT(starts.size(), 1u);
}

TEST_F(OnAir, ClearingTheSecondServiceSendsItsOffLineOnlyWithBothFields)
{
    EnableBoth();
    model.Initialise();
    view.edits.erase(IDC_ONAIR_RAVIK_CODE);
    view.checks[IDC_ONAIR_RAVIK_ENABLE] = false;
    model.OnRavikEnable();
    EXPECT_TRUE(starts.empty());
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_FALSE(ini.GetBool("RavikLog"));
    // The first service keeps its timed updates.
    EXPECT_TRUE(model.m_bCounting);
    EXPECT_EQ(SendTimes(60).size(), 1u);

    // The tick at second 60 left its own start in the list, which would spoil the count below.
    starts.clear();
    view.edits[IDC_ONAIR_RAVIK_CODE] = "pw";
    // The first click turned the service off. Setting the member back makes this clearing start
    // from an enabled service, now with both fields filled.
    model.m_bRavikLog = true;
    model.OnRavikEnable();
    ASSERT_EQ(starts.size(), 1u);
    // Frequency 0 marks the off line, although the radio still stands at 14250000.
    EXPECT_EQ(starts[0].argv.at(1), "RavikLog;0;USB;Icom IC706MKII;K1ABC;pw;Talvoro");

    // With the first service off too, counting stops.
    view.checks[IDC_ONAIR_HRD_ENABLE] = false;
    model.OnHrdEnable();
    EXPECT_FALSE(model.m_bCounting);
}

TEST_F(OnAir, SendNowSaysSentWithoutTheServiceEnabled)
{
    model.Initialise();
    view.edits = {{IDC_ONAIR_RAVIK_CALL, "K1ABC"}, {IDC_ONAIR_RAVIK_CODE, "pw"}};
    model.OnRavikSendNow();
    ASSERT_EQ(starts.size(), 1u);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "Data sent to on-line log");
    // No tick has run, and the counter stands at -30, which matches the thirty seconds that pass
    // before an interval begins.
    EXPECT_EQ(model.m_nRavikCounter, -30);
}

TEST_F(OnAir, TheCatalogueProgramStartsOnceOnTheFirstTick)
{
    ini.WriteBool("HrdLogCat", true);
    model.Initialise();
    view.checks[IDC_ONAIR_CAT_ENABLE] = true;
    model.OnTimer();
    ASSERT_EQ(starts.size(), 1u);
    // Neither log service is enabled, so the single start can only be the catalogue program. It
    // gets "706" as its argument for the model name IC706MKII.
    EXPECT_EQ(starts[0].argv, (std::vector<std::string>{folder.file("HrdLogCat"), "706"}));
    // Cleared and ticked again: not started a second time in this run.
    view.checks[IDC_ONAIR_CAT_ENABLE] = false;
    model.OnCatEnable();
    EXPECT_EQ(prompter.shown.back().text, "HrdLogCat will be disabled at next run");
    EXPECT_FALSE(ini.GetBool("HrdLogCat"));
    view.checks[IDC_ONAIR_CAT_ENABLE] = true;
    model.OnCatEnable();
    model.OnTimer();
    EXPECT_EQ(starts.size(), 1u);
    EXPECT_TRUE(ini.GetBool("HrdLogCat"));
}

TEST_F(OnAir, WithoutTheRuntimeTheCatalogueOptionIsCleared)
{
    runtime = false;
    model.Initialise();
    view.checks[IDC_ONAIR_CAT_ENABLE] = true;
    model.OnCatEnable();
    EXPECT_TRUE(starts.empty());
    EXPECT_FALSE(view.checks[IDC_ONAIR_CAT_ENABLE]);
    EXPECT_FALSE(ini.GetBool("HrdLogCat"));
    // The empty default tells a stored "0" from a missing key: the refusal is written to the ini,
    // not just shown in the box.
    EXPECT_EQ(ini.GetString("OnAir", "HrdLogCat", ""), "0");
    EXPECT_EQ(prompter.shown.back().text, "HrdLogCat requires the Microsoft .NET Framework 4");
}

TEST_F(OnAir, EditsAndListsAreStoredAsTheyChange)
{
    model.Initialise();
    EXPECT_EQ(model.m_strHrdCall, "K1ABC");   // the station call sign by default
    view.edits[IDC_ONAIR_HRD_CODE] = "P";
    model.OnKillFocus(IDC_ONAIR_HRD_CODE);
    view.edits[IDC_ONAIR_RAVIK_MODE] = "FT8";
    model.OnKillFocus(IDC_ONAIR_RAVIK_MODE);
    model.OnSelChangeRefresh(IDC_ONAIR_RAVIK_REFRESH, 5);
    EXPECT_EQ(model.m_nRavikRefresh, 65);
    EXPECT_EQ(ini.GetInt("OnAir", "RavikRefresh", 0), 5);
    EXPECT_EQ(ini.GetString("OnAir", "RavikModo", ""), "FT8");
    view.edits[IDC_ONAIR_HRD_CODE] = "";
    model.OnKillFocus(IDC_ONAIR_HRD_CODE);
    // The default "x" would come back if the key were missing, so this proves that an emptied edit
    // is stored as an empty value.
    EXPECT_EQ(ini.GetString("OnAir", "HrdCode", "x"), "");

    view.edits[IDC_ONAIR_HRD_CODE] = "P";
    model.OnKillFocus(IDC_ONAIR_HRD_CODE);
    // A second model on the same ini can know the code only from the file. "P" is the code that
    // scrambles to a line feed, so it also tests the escaped form.
    COnAirModel again(ini, language, view, [this] { return radio; });
    again.Initialise();
    EXPECT_EQ(again.m_strHrdCode, "P");
    EXPECT_EQ(again.m_strRavikMode, "FT8");
}

// Each edit is kept under its own key (the codes scrambled) and read back
// into the member its edit shows; an empty call sign falls back to the station's.
TEST_F(OnAir, EveryEditIsStoredUnderItsKeyAndReadBack)
{
    struct Case {
        int id;
        const char* key;
        std::string COnAirModel::*member;
    };
    const Case cases[] = {
        {IDC_ONAIR_HRD_CALL, "HrdCall", &COnAirModel::m_strHrdCall},
        {IDC_ONAIR_HRD_CODE, "HrdCode", &COnAirModel::m_strHrdCode},
        {IDC_ONAIR_HRD_RADIO, "HrdRadio", &COnAirModel::m_strHrdRadio},
        {IDC_ONAIR_HRD_MODE, "HrdModo", &COnAirModel::m_strHrdMode},
        {IDC_ONAIR_RAVIK_CALL, "RavikCall", &COnAirModel::m_strRavikCall},
        {IDC_ONAIR_RAVIK_CODE, "RavikCode", &COnAirModel::m_strRavikCode},
        {IDC_ONAIR_RAVIK_RADIO, "RavikRadio", &COnAirModel::m_strRavikRadio},
        {IDC_ONAIR_RAVIK_MODE, "RavikModo", &COnAirModel::m_strRavikMode},
    };
    model.Initialise();
    EXPECT_EQ(model.m_strRavikCall, "K1ABC");
    EXPECT_EQ(model.EditValue(IDC_ONAIR_HRD_REFRESH), nullptr);
    for (const auto& c : cases) {
        // Each value carries its key's name, as in "vHrdCall", so two edits stored under each
        // other's keys could not pass unnoticed.
        view.edits[c.id] = std::string("v") + c.key;
        model.OnKillFocus(c.id);
        const bool code = std::string(c.key).ends_with("Code");
        EXPECT_EQ(ini.GetString("OnAir", c.key, ""), code ? EncodeStoredCode(view.edits[c.id]) : view.edits[c.id]);
    }
    COnAirModel again(ini, language, view, [this] { return radio; });
    again.Initialise();
    for (const auto& c : cases) {
        EXPECT_EQ(again.*c.member, std::string("v") + c.key) << c.key;
        // Comparing addresses shows that EditValue hands out the member itself, which a caller can
        // write through. An id that is no edit gave null above.
        EXPECT_EQ(again.EditValue(c.id), &(again.*c.member)) << c.key;
    }
}

// The real start: the companion stub of the program folder gets the quoted
// status as one argument after its path.
TEST(OnAirCompanion, TheCompanionOfTheProgramFolderGetsTheStatusLine)
{
    TempFolder folder;
    test::InstallStub(folder.root() / "OnAir");
    CIni ini(folder.file("Talvoro.ini"));
    CLanguageTable language;
    FakeView view;
    view.edits = {{IDC_ONAIR_HRD_CALL, "K1ABC"}, {IDC_ONAIR_HRD_CODE, "abc"}};
    const OnAirRadio radio{7050000, "LSB", "IC706", "K1ABC", folder.path()};
    // Without SetStarter the model uses its own way of starting a program. The blank in "Icom
    // IC706" would split the line into two arguments if it were passed unquoted.
    COnAirModel model(ini, language, view, [&] { return radio; });
    model.Initialise();
    ASSERT_TRUE(model.SendHrdStatus());
    const auto run = test::WaitForStub(folder.root() / "OnAir");
    ASSERT_TRUE(run);
    EXPECT_EQ(run->argv, (std::vector<std::string>{folder.file("OnAir"), "HrdLog;7050000;LSB;Icom IC706;K1ABC;abc;Talvoro"}));
}

} // namespace
} // namespace talvoro
