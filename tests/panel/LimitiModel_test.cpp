/*
 * Drives the band-limit dialog model the way its window would: numbers go into edits, a row is
 * picked, a button method is called, and then the model, the ini file, the band plan and the
 * prompter's log are examined. Edits reach the working rows only after passing a check, and a
 * confirmed save carries those rows on to the band plan and the file. A question takes its reply
 * from prompter.answers, so a test fills that before the call. Most tests use a fake radio on the
 * fixture's ini; the last one runs the model over a real link on a test rig.
 */
#include "panel/LimitiModel.h"

#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "common/TempFolder.h"
#include "link/CivFrame.h"
#include "panel/BandPlan.h"
#include "panel/PanelState.h"
#include "panel/PanelTestSupport.h"
#include "platform/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace talvoro {
namespace {

// Answers through the same ini file that the model reads afterwards, and counts the calls so that
// a test can tell whether the model turned to the radio.
class FakeRadio : public LimitiRadio {
public:
    explicit FakeRadio(CIni& ini) : m_ini(ini) {}
    void ReadBandEdges() override
    {
        ++edgeReads;
        // A negative value leaves the key as it was, while 0 is really written. A test can thus
        // tell a key that was not touched from one holding zero.
        if (lower >= 0)
            m_ini.WriteInt("Setup", "LimiteInferiore", lower);
        if (upper >= 0)
            m_ini.WriteInt("Setup", "LimiteSuperiore", upper);
    }
    void ReadRadioState() override { ++stateReads; }

    int lower = -1, upper = -1;   // what the radio answers; -1: no answer
    int edgeReads = 0, stateReads = 0;

private:
    // Not owned. The fixture declares its ini before the radio, so the reference stays valid for
    // the radio's whole life.
    CIni& m_ini;
};

// The keys of a section in file order, with their values.
std::vector<std::pair<std::string, std::string>> SectionKeys(const std::string& path, const std::string& section)
{
    // Reads the raw file instead of asking CIni, so that the order and exact text of the keys can
    // be compared. A file that cannot be opened gives an empty list.
    std::vector<std::pair<std::string, std::string>> keys;
    std::ifstream in(path);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        // With CRLF line ends the carriage return can survive getline; left in place it would
        // spoil both the header comparison and the values.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line.front() == '[') {
            // Each header decides anew, so the next section ends the collecting. The name must
            // match exactly, case included.
            inside = line == "[" + section + "]";
            continue;
        }
        // The first equals sign splits the line; later ones stay in the value, and a line without
        // one is skipped.
        const auto eq = line.find('=');
        if (inside && eq != std::string::npos)
            keys.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
    return keys;
}

// Gives each test its own folder, ini file and opened model. The band plan is used as constructed,
// without Load, so a test starts from the limits it has then.
class LimitiTest : public ::testing::Test {
protected:
    LimitiTest() : ini(folder.file("Talvoro.ini").c_str()), radio(ini), model(bands, state, ini, language, prompter, radio)
    {
        model.OnInitDialog();
    }

    // Texts alone, in the order shown, for tests where the sequence of questions and errors
    // matters.
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> texts;
        for (const auto& s : prompter.shown)
            texts.push_back(s.text);
        return texts;
    }

    // Members are built in this order: the ini needs a path from the folder, the radio needs the
    // ini, and the model takes the rest. Keep the model last, which also makes it the first to be
    // destroyed.
    test::TempFolder folder;
    CIni ini;
    CBandPlan bands;
    CPanelState state;
    CLanguageTable language;
    ScriptedPrompter prompter;
    FakeRadio radio;
    CLimitiModel model;
};

TEST_F(LimitiTest, OpeningShowsTheGeneralCoverageAndRowZero)
{
    EXPECT_EQ(model.GetEdit(IDC_LIMITI_GENERAL_LOWER), 30000);
    EXPECT_EQ(model.GetEdit(IDC_LIMITI_GENERAL_UPPER), 469999999);
    // A mode without a range in this band has 0 for both limits. Such a pair passes the checks
    // because lower may equal upper.
    const std::map<int, std::int64_t> row0 = {
        {IDC_LIMITI_BAND_LOWER, 1800000}, {IDC_LIMITI_BAND_UPPER, 2000000}, {IDC_LIMITI_CW_LOWER, 1800000},
        {IDC_LIMITI_CW_UPPER, 1838000},   {IDC_LIMITI_RTTY_LOWER, 1830000}, {IDC_LIMITI_RTTY_UPPER, 1834000},
        {IDC_LIMITI_LSB_LOWER, 1838001},  {IDC_LIMITI_LSB_UPPER, 2000000},  {IDC_LIMITI_USB_LOWER, 0},
        {IDC_LIMITI_USB_UPPER, 0},        {IDC_LIMITI_FM_LOWER, 0},         {IDC_LIMITI_FM_UPPER, 0},
    };
    for (const auto& [id, value] : row0)
        EXPECT_EQ(model.GetEdit(id), value) << id;
    EXPECT_TRUE(model.BandEditsEnabled());
    // The general row is shown but its edits are locked. Its upper limit is 470000000, one hertz
    // above the general coverage edit.
    model.OnBandSelected(kGeneralBand);
    EXPECT_FALSE(model.BandEditsEnabled());
    EXPECT_EQ(model.GetEdit(IDC_LIMITI_BAND_UPPER), 470000000);
}

// StoreBand returns the edit to correct, or 0 once the row is stored. A lower limit above its
// upper names the upper edit: CW lower 1838001 against 1838000 gives the CW upper edit.
TEST_F(LimitiTest, TheFirstFailingCheckInOrderNamesTheEdit)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::int64_t>> edits;
        // Cases with two faults fix the order of the checks: the band pair comes before FM, and
        // LSB before RTTY. The top of the range is inclusive, so 470000000 is stored and 470000001
        // refused, even though the general upper is 469999999. A sub-range may lie outside its
        // band.
        int expected;
    } cases[] = {
        {"band lower below the general lower", {{IDC_LIMITI_BAND_LOWER, 29999}}, IDC_LIMITI_BAND_LOWER},
        {"band lower equal to the general lower", {{IDC_LIMITI_BAND_LOWER, 30000}}, 0},
        {"band lower above band upper", {{IDC_LIMITI_BAND_LOWER, 2000001}}, IDC_LIMITI_BAND_UPPER},
        {"band lower equal to band upper", {{IDC_LIMITI_BAND_LOWER, 2000000}}, 0},
        {"band upper above the general upper", {{IDC_LIMITI_BAND_UPPER, 470000000}}, 0},
        {"band upper above the band plan's range", {{IDC_LIMITI_BAND_UPPER, 470000001}}, IDC_LIMITI_BAND_UPPER},
        {"sub-range above the band plan's range", {{IDC_LIMITI_CW_UPPER, 480000000}}, IDC_LIMITI_CW_UPPER},
        {"both FM limits above it", {{IDC_LIMITI_FM_LOWER, 999999999}, {IDC_LIMITI_FM_UPPER, 999999999}},
         IDC_LIMITI_FM_LOWER},
        {"CW", {{IDC_LIMITI_CW_LOWER, 1838001}}, IDC_LIMITI_CW_UPPER},
        {"LSB", {{IDC_LIMITI_LSB_LOWER, 2000001}}, IDC_LIMITI_LSB_UPPER},
        {"USB", {{IDC_LIMITI_USB_LOWER, 1}}, IDC_LIMITI_USB_UPPER},
        {"RTTY", {{IDC_LIMITI_RTTY_LOWER, 1834001}}, IDC_LIMITI_RTTY_UPPER},
        {"FM", {{IDC_LIMITI_FM_LOWER, 1}}, IDC_LIMITI_FM_UPPER},
        {"band and FM both fail", {{IDC_LIMITI_FM_LOWER, 1}, {IDC_LIMITI_BAND_LOWER, 2000001}}, IDC_LIMITI_BAND_UPPER},
        {"RTTY and LSB both fail", {{IDC_LIMITI_RTTY_LOWER, 1834001}, {IDC_LIMITI_LSB_LOWER, 2000001}},
         IDC_LIMITI_LSB_UPPER},
        {"sub-range outside the band", {{IDC_LIMITI_CW_LOWER, 100}, {IDC_LIMITI_CW_UPPER, 470000000}}, 0},
    };
    for (const Case& c : cases) {
        // Reopening takes the rows from the band plan again, so limits stored by the previous case
        // cannot influence this one.
        model.OnInitDialog();
        for (const auto& [id, value] : c.edits)
            model.SetEdit(id, value);
        // A copy, not a reference, or the comparison below would look at the same row twice.
        const LimitRow before = model.m_working[0];
        EXPECT_EQ(model.StoreBand(), c.expected) << c.what;
        // A refusal must leave the whole row as it was, including limits whose own check had
        // passed.
        if (c.expected != 0)
            EXPECT_EQ(model.m_working[0], before) << c.what;
        else
            EXPECT_EQ(model.m_working[0][kBandLower], model.GetEdit(IDC_LIMITI_BAND_LOWER)) << c.what;
    }
}

TEST_F(LimitiTest, AFailingRowKeepsTheListOnItAndFocusesTheEdit)
{
    // Above the row's CW upper limit of 1838000, so leaving the row has to fail.
    model.SetEdit(IDC_LIMITI_CW_LOWER, 1900000);
    // Choosing another row first stores the current one; when that fails, the selection does not
    // move.
    model.OnBandSelected(3);
    EXPECT_EQ(model.m_nCurrentRow, 0);
    EXPECT_EQ(model.TakeFocus(), IDC_LIMITI_CW_UPPER);
    // The focus request is handed out once; asking again gives 0.
    EXPECT_EQ(model.TakeFocus(), 0);
    EXPECT_EQ(model.GetEdit(IDC_LIMITI_CW_LOWER), 1900000);   // the input stays
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "The new value is not valid");
    EXPECT_EQ(prompter.shown[0].flags, MB_ICONSTOP);

    // 1810000 is below 1838000, so the same selection now stores row 0 and loads the edits from
    // row 3.
    model.SetEdit(IDC_LIMITI_CW_LOWER, 1810000);
    model.OnBandSelected(3);
    EXPECT_EQ(model.m_nCurrentRow, 3);
    EXPECT_EQ(model.m_working[0][kCwLower], 1810000);
    EXPECT_EQ(model.GetEdit(IDC_LIMITI_BAND_LOWER), 10100000);
    EXPECT_EQ(model.GetEdit(IDC_LIMITI_RTTY_UPPER), 10150000);
}

TEST_F(LimitiTest, SaveWritesEveryBandKeyAndTheCoverage)
{
    model.OnBandSelected(4);
    // No other row is selected after this edit, so OnOK itself has to store the current row.
    model.SetEdit(IDC_LIMITI_CW_UPPER, 14070000);
    model.SetEdit(IDC_LIMITI_GENERAL_LOWER, 100000);
    prompter.answers = {IDYES};
    EXPECT_TRUE(model.OnOK());
    EXPECT_EQ(prompter.shown[0].flags, MB_YESNO | MB_ICONQUESTION);

    const auto keys = SectionKeys(ini.GetPathName(), "Banda");
    // Thirteen rows of twelve limits each make 156 keys. Index 11 therefore ends the first row and
    // index 155 ends the general one.
    ASSERT_EQ(keys.size(), 156u);
    EXPECT_EQ(keys[0], (std::pair<std::string, std::string>{"160_limite_down", "1800000"}));
    EXPECT_EQ(keys[1].first, "160_limite_up");
    EXPECT_EQ(keys[4].first, "160_limite_downRTTY");
    EXPECT_EQ(keys[11].first, "160_limite_upFM");
    EXPECT_EQ(keys[155].first, "General_limite_upFM");
    EXPECT_EQ(ini.GetInt("Banda", "20_limite_upCW", 0), 14070000);
    // The save updates the band plan in memory as well as the file.
    EXPECT_EQ(bands.m_bandPlan[4].cwUpper, 14070000);
    EXPECT_EQ(ini.GetInt("Setup", "LimiteInferiore", 0), 100000);
    // The upper edge was not edited, yet it is written along with the lower one.
    EXPECT_EQ(ini.GetInt("Setup", "LimiteSuperiore", 0), 469999999);
    EXPECT_EQ(state.m_nLowerLimit, 30000);   // takes effect at the next model set-up
    EXPECT_EQ(radio.stateReads, 1);
}

// What Save writes, the next start reads back: a limit above the band
// plan's range, which the reader would take as its default, is refused.
TEST_F(LimitiTest, ASavedBandLimitReadsBack)
{
    constexpr int k70cm = 11;
    model.OnBandSelected(k70cm);
    model.SetEdit(IDC_LIMITI_BAND_UPPER, 480000000);
    // The question comes before the check, so a reply is used up even though this save fails.
    prompter.answers = {IDYES};
    EXPECT_FALSE(model.OnOK());
    EXPECT_EQ(model.TakeFocus(), IDC_LIMITI_BAND_UPPER);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Save these settings?", "The new value is not valid"}));
    // Nothing has written to the ini yet, so a missing file proves that the valid rows were not
    // saved either.
    EXPECT_FALSE(folder.exists("Talvoro.ini"));

    // The highest value allowed, for both the band and a sub-range, checks that writer and reader
    // agree on the inclusive end.
    model.SetEdit(IDC_LIMITI_BAND_UPPER, kBandPlanHighestHz);
    model.SetEdit(IDC_LIMITI_FM_UPPER, kBandPlanHighestHz);
    prompter.answers = {IDYES};
    EXPECT_TRUE(model.OnOK());
    // A fresh plan loaded from the same file plays the part of the next start.
    CBandPlan next;
    next.Load(ini);
    EXPECT_EQ(next.m_bandPlan[k70cm], bands.m_bandPlan[k70cm]);
    EXPECT_EQ(next.m_bandPlan[k70cm].upper, kBandPlanHighestHz);
    EXPECT_EQ(next.m_bandPlan[k70cm].fmUpper, kBandPlanHighestHz);
}

TEST_F(LimitiTest, SaveRefusedWritesNothing)
{
    prompter.answers = {IDNO};
    EXPECT_FALSE(model.OnOK());

    // Above the general upper of 469999999. Here the lower edit gets the focus, unlike a band
    // pair, which names the upper.
    model.SetEdit(IDC_LIMITI_GENERAL_LOWER, 500000000);
    prompter.answers = {IDYES};
    EXPECT_FALSE(model.OnOK());
    EXPECT_EQ(model.TakeFocus(), IDC_LIMITI_GENERAL_LOWER);

    // The coverage is made valid again so that only the FM pair, 5 against 0, can stop the save.
    model.SetEdit(IDC_LIMITI_GENERAL_LOWER, 30000);
    model.SetEdit(IDC_LIMITI_FM_LOWER, 5);
    prompter.answers = {IDYES};
    EXPECT_FALSE(model.OnOK());
    EXPECT_EQ(model.TakeFocus(), IDC_LIMITI_FM_UPPER);

    // Three questions but two errors: answering No ends the save without a message.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Save these settings?", "Save these settings?",
                                                 "The new value is not valid", "Save these settings?",
                                                 "The new value is not valid"}));
    EXPECT_FALSE(folder.exists("Talvoro.ini"));
    EXPECT_EQ(radio.stateReads, 0);
}

TEST_F(LimitiTest, RestoreDefaultPutsTheBuiltInLimitsBackAndDeletesTheKeys)
{
    // Shares the section with the limits but is not one, so it has to survive the restore.
    ini.WriteInt("Banda", "160_freq", 1850000);
    ini.WriteInt("Banda", "160_limite_down", 1810000);
    ini.WriteInt("Banda", "70_limite_upFM", 439000000);
    ini.WriteInt("Setup", "LimiteInferiore", 100000);
    ini.WriteInt("Setup", "LimiteSuperiore", 200000000);
    bands.Load(ini);
    bands.m_bandPlan[0].freq = 1850000;
    // The fixture opened the dialog before these keys were loaded, so it is opened again to show
    // them.
    model.OnInitDialog();
    // Starting away from row 0 makes the return to it visible below.
    model.OnBandSelected(11);

    prompter.answers = {IDNO};
    model.OnRestoreDefault();
    EXPECT_EQ(bands.m_bandPlan[11].fmUpper, 439000000);

    prompter.answers = {IDYES};
    model.OnRestoreDefault();
    EXPECT_EQ(prompter.shown[1].flags, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
    // Compares the limits alone, since other values of a row, such as its frequency, may differ
    // from the defaults.
    for (int row = 0; row < kBandCount; ++row)
        EXPECT_EQ(CLimitiModel::LimitsOf(bands.m_bandPlan[row]),
                  CLimitiModel::LimitsOf(bands.m_bandDefaults[row].values)) << row;
    EXPECT_EQ(bands.m_bandPlan[0].freq, 1850000);   // not a limit
    EXPECT_EQ(SectionKeys(ini.GetPathName(), "Banda"),
              (std::vector<std::pair<std::string, std::string>>{{"160_freq", "1850000"}}));
    EXPECT_TRUE(SectionKeys(ini.GetPathName(), "Setup").empty());
    EXPECT_EQ(radio.stateReads, 1);
    EXPECT_EQ(model.m_nCurrentRow, 0);
    EXPECT_EQ(model.GetEdit(IDC_LIMITI_BAND_LOWER), 1800000);

    // The defaults are in force: Cancel asks nothing.
    prompter.shown.clear();
    EXPECT_TRUE(model.OnCancel());
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(LimitiTest, CancelAsksOnlyWhenSomethingChanged)
{
    EXPECT_TRUE(model.OnCancel());
    EXPECT_TRUE(prompter.shown.empty());

    // A value that fails its check is not stored, so it is no change.
    model.SetEdit(IDC_LIMITI_FM_LOWER, 7);
    // FM lower 7 against upper 0 fails the check, and the dialog closes without a question.
    EXPECT_TRUE(model.OnCancel());
    EXPECT_TRUE(prompter.shown.empty());
    model.SetEdit(IDC_LIMITI_FM_LOWER, 0);

    struct Case {
        const char* what;
        int edit;
        std::int64_t value;
    } cases[] = {
        {"band limit of the current row", IDC_LIMITI_USB_UPPER, 5},
        {"general lower", IDC_LIMITI_GENERAL_LOWER, 40000},
        {"general upper", IDC_LIMITI_GENERAL_UPPER, 450000000},
    };
    for (const Case& c : cases) {
        model.OnInitDialog();
        model.SetEdit(c.edit, c.value);
        prompter.shown.clear();
        prompter.answers = {IDNO};
        // No keeps the window open and the change pending, so the second Cancel has to ask again.
        EXPECT_FALSE(model.OnCancel()) << c.what;
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(prompter.shown[0].text, "Close the window loosing the changes?");
        EXPECT_EQ(prompter.shown[0].flags, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
        prompter.answers = {IDYES};
        EXPECT_TRUE(model.OnCancel()) << c.what;
    }
    EXPECT_FALSE(folder.exists("Talvoro.ini"));
}

TEST_F(LimitiTest, ReadFromRtxShowsTheStoredEdgesOnlyWhenBothAreSet)
{
    // The upper edge stays unanswered, so the lower edit must keep 30000 and not take the stored
    // 0.
    radio.lower = 0;   // no answer stored
    model.OnReadFromRtx();
    EXPECT_EQ(radio.edgeReads, 1);
    EXPECT_EQ(model.GetEdit(IDC_LIMITI_GENERAL_LOWER), 30000);

    radio.lower = 30000;
    radio.upper = 199999999;
    model.OnReadFromRtx();
    EXPECT_EQ(model.GetEdit(IDC_LIMITI_GENERAL_LOWER), 30000);
    // The lower edge equals the value already shown, so this line is the one that proves the
    // answer arrived.
    EXPECT_EQ(model.GetEdit(IDC_LIMITI_GENERAL_UPPER), 199999999);
}

TEST(LimitiRadioLink, ReadFromRtxSendsTheBandEdgeReadAndShowsTheAnswer)
{
    test::PanelRig rig;
    rig.PrepareDriverEngine();
    rig.Ui([&] { rig.link->StartEngine(); });

    RadioLinkLimits radio(*rig.link);
    CLimitiModel model(rig.bands, rig.state, rig.ini, rig.language, rig.prompter, radio);
    rig.Ui([&] {
        model.OnInitDialog();
        model.OnReadFromRtx();
    });

    std::vector<test::Bytes> sent = rig.driver.Sent();
    // Stops the test here when nothing was sent, as the next line indexes the first entry.
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0], (test::Bytes{0xFE, 0xFE, 0x58, 0xE0, 0x02, 0xFD}));
    // No fixed edges are expected: whatever the link stored must be non-zero, the default for a
    // missing key, and must match the edits.
    const int lower = rig.ini.GetInt("Setup", "LimiteInferiore", 0);
    const int upper = rig.ini.GetInt("Setup", "LimiteSuperiore", 0);
    EXPECT_NE(lower, 0);
    EXPECT_NE(upper, 0);
    EXPECT_EQ(model.GetEdit(IDC_LIMITI_GENERAL_LOWER), lower);
    EXPECT_EQ(model.GetEdit(IDC_LIMITI_GENERAL_UPPER), upper);
    // The engine stops while the model and the radio still exist; both are destroyed before the
    // rig.
    rig.Ui([&] { rig.link->StopEngine(true); });
}

} // namespace
} // namespace talvoro
