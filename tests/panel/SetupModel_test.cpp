/*
 * Drives the setup dialog's model over an ini file and a profile file in a temporary folder, with
 * a fake driver, a fake audio engine and scripted answers for the message boxes. A test seeds
 * keys, has the fixture build and load a model, changes its fields as the user would, then presses
 * OK and reads the keys back. The ini, the profile, the main panel state and the fakes outlive
 * each model, so a second model in the same test starts from what the first one stored. The fakes
 * log or count calls, which lets the tests check order as well as results.
 */
#include "common/TempFolder.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/Profile.h"
#include "panel/PanelState.h"
#include "panel/SetupModel.h"
#include "platform/ScriptedPrompter.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace talvoro {
namespace {

namespace fs = std::filesystem;

// Stands in for the driver library and logs what is asked of it. The fixture's pause callback
// appends to the same list, so one comparison covers calls and waits in their true order.
class FakeDriver : public SetupDriver {
public:
    bool Load(const std::string& path) override
    {
        calls.push_back("load " + path);
        // A refused load must leave the library unloaded, or the two support queries below would
        // answer for a driver that is not there.
        loaded = loads;
        return loads;
    }
    void Unload() override { calls.push_back("unload"); loaded = false; }
    void Stop() override { calls.push_back("stop"); }
    // The capability counts only while the library is loaded, so a test can set ptt beforehand and
    // still see "PTT disabled" until the load.
    bool IsSupportPtt() override { return loaded && ptt; }
    bool IsSupportAudio() override { return loaded && audio; }
    void Setup() override { calls.push_back("setup"); }

    std::vector<std::string> calls;
    bool loads = true;
    bool loaded = false;
    bool ptt = false;
    bool audio = false;
};

// Audio engine whose start-up result is set by the test; a status other than 0 is the error number
// shown to the user.
class FakeAudio : public SetupAudio {
public:
    int Init() override { return status; }
    void SetFormat(const std::vector<std::uint8_t>& f) override { format = f; }
    std::string FormatTag() const override { return "PCM"; }
    // Tells whether stored format bytes reached SetFormat: with none the summary reads "default",
    // otherwise "stored".
    std::string FormatDetails() const override { return format.empty() ? "default" : "stored"; }
    void Release() override { ++released; }
    int status = 0;
    std::vector<std::uint8_t> format;
    int released = 0;
};

// Holds everything the model works on. A test seeds ini, profile, driver or audio first and opens
// the model afterwards, because loading already builds the summaries from them.
class SetupModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ini.SetPathName((root / "Talvoro.ini").string());
        profile.SetPath((root / "profile.ini").string());
        // The data folder ends in a slash; the driver path is expected as this folder followed by
        // "Drivers/" and the file name.
        main.m_strDataFolder = root.string() + "/";
    }

    // Builds a fresh model and loads it, as reopening the dialog would. The previous model is
    // destroyed, so a reference from an earlier call dangles; tests that open twice go through the
    // model member instead.
    CSetupModel& Open()
    {
        // The pause callback only records its length, so the tests see the waits without spending
        // the time.
        model = std::make_unique<CSetupModel>(SetupServices{ini, profile, language, prompter, main, driver, audio,
                                                            [this](int ms) { driver.calls.push_back(fmt::format("pause {}", ms)); }});
        model->Load();
        return *model;
    }
    std::string Key(const char* section, const char* key) { return ini.GetString(section, key, "<none>"); }
    // The dialog's state before OK after a valid choice.
    CSetupModel& OpenValid()
    {
        // OK refuses a zero address and a missing model, so these two keys are the least it needs
        // to go through. Model 2 is the IC706MKII/G, whose address is 58 hexadecimal.
        ini.WriteInt("Setup", "Indirizzo", 0x58);
        ini.WriteInt("Setup", "RTX", 2);
        return Open();
    }

    // Must stay ahead of root, which refers into it. Members are destroyed in reverse order, so
    // the folder object also outlives the objects that use its files.
    test::TempFolder temp;
    const fs::path& root = temp.root();
    CIni ini;
    CProfile profile;
    CLanguageTable language;
    ScriptedPrompter prompter;
    CPanelState main;
    FakeDriver driver;
    // Null means no audio engine, and the summary then reads "Audio support disabled". A test that
    // wants one sets this before Open.
    FakeAudio* audio = nullptr;
    // Declared last so that it is destroyed first, while the services handed to it still exist.
    std::unique_ptr<CSetupModel> model;
};

TEST_F(SetupModelTest, WithNoIniTheDialogOpensWithItsDefaults)
{
    CSetupModel& m = Open();
    EXPECT_EQ(m.m_strBaud, "19200");
    EXPECT_EQ(m.m_nDataBits, 8);
    EXPECT_EQ(m.m_nStopBits, 1);
    EXPECT_EQ(m.m_strParity, "N");
    EXPECT_EQ(m.m_nRts, 1);
    EXPECT_EQ(m.m_nDtr, 1);
    EXPECT_EQ(m.m_strPort, "COM1");
    EXPECT_FALSE(m.m_bDriver);
    EXPECT_EQ(m.m_nModel, -1);
    EXPECT_EQ(m.m_strAddress, "0");
    EXPECT_EQ(m.m_strPttPort, "OFF");
    EXPECT_EQ(m.m_nSMeterLow, 38);
    EXPECT_EQ(m.m_nSMeterDivisor, 10);
    EXPECT_EQ(m.m_nRefresh, 300);
    EXPECT_EQ(m.m_nMultiplier, 1000);
    EXPECT_EQ(m.m_strDecimal, ".");
    EXPECT_EQ(m.m_bAutoMode, 1);
    EXPECT_EQ(m.m_strUtcOffset, "AUTO");
    EXPECT_EQ(m.Background(), ColorRgb(0, 0, 0));
    EXPECT_EQ(m.Text(), ColorRgb(90, 230, 90));
    EXPECT_EQ(m.CheckOn(), ColorRgb(255, 0, 0));
    EXPECT_EQ(m.m_strFontMain, "Arial");
    EXPECT_EQ(m.m_nFontSizeOther, 9);
    EXPECT_EQ(m.m_bToolTips, 1);
    EXPECT_EQ(m.m_nLatency, 0);
    // The summary lists the data bits, then the stop bits, then the parity: 8, 1, N.
    EXPECT_EQ(m.m_strPortSummary, "COM1:19200,8,1,N,RTS ON,DTR ON");
    EXPECT_EQ(m.m_strPttSummary, "PTT disabled");
    EXPECT_EQ(m.m_strAudioSummary, "Audio support disabled");

    // OK refuses the address 0; the keys before the check stay written.
    EXPECT_FALSE(m.OnOK().ok);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "Not valid communication address");
    // The mask keeps just the icon bits, so the check does not depend on which buttons the box
    // has.
    EXPECT_EQ(prompter.shown[0].flags & MB_ICONMASK, MB_ICONSTOP);
    EXPECT_EQ(Key("Setup", "Baud"), "19200");
    EXPECT_EQ(Key("Setup", "PortaModo"), "0");
    // RTX is written after the address check, so a refused address leaves no trace of it.
    EXPECT_EQ(Key("Setup", "RTX"), "<none>");
    EXPECT_EQ(main.m_bConfigChanged, 0);
}

// Port 0 means the driver link only if a driver is named; with no name it falls back to COM1. A
// port number above 0, here 7, wins over a driver name that is still stored.
TEST_F(SetupModelTest, PortRule)
{
    ini.WriteInt("Setup", "Porta", 0);
    CSetupModel& m = Open();
    EXPECT_EQ(m.m_strPort, "COM1");
    EXPECT_FALSE(m.m_bDriver);

    ini.WriteString("Setup", "Driver", "Sim.so - Sim - Ver. 1.0.1");
    Open();
    EXPECT_TRUE(model->m_bDriver);
    EXPECT_EQ(model->m_strPort, "COM0");
    EXPECT_EQ(model->m_strPortSummary, "Sim.so - Sim - Ver. 1.0.1");

    ini.WriteInt("Setup", "Porta", 7);
    Open();
    EXPECT_FALSE(model->m_bDriver);
    EXPECT_EQ(model->m_strPort, "COM7");
}

TEST_F(SetupModelTest, WithoutAPortKeyTheNamedDriverIsTheLinkAndOkKeepsIt)
{
    // As the run command seeds a program folder: a driver, no "Porta".
    ini.WriteString("Setup", "Driver", "Sim.so - Sim");
    CSetupModel& m = OpenValid();
    EXPECT_TRUE(m.m_bDriver);
    EXPECT_EQ(m.m_strPort, "COM0");
    EXPECT_EQ(m.m_strPortSummary, "Sim.so - Sim");
    ASSERT_TRUE(m.OnOK().ok);
    // OK writes the 0 that was missing, so the next load reaches the same driver through an
    // explicit port.
    EXPECT_EQ(Key("Setup", "Porta"), "0");
    EXPECT_EQ(Key("Setup", "Driver"), "Sim.so - Sim");
}

// The rows run out of index order, so the extensions flag goes on, off and on again and a value
// left from the previous row would show. Selection -1, nothing chosen, gives an empty name but
// still enables the extensions.
TEST_F(SetupModelTest, ModelTable)
{
    CSetupModel& m = Open();
    struct Case {
        int selection;
        const char* name;
        const char* address;
        int extensions;
    } cases[] = {
        {2, "IC706MKII/G", "58", 1}, {0, "IC706", "48", 0}, {1, "IC706MKII", "4e", 0},
        {3, "IC718", "5e", 1},       {4, "OTHER", "00", 1}, {-1, "", "00", 1},
    };
    for (const Case& c : cases) {
        m.OnModelChange(c.selection);
        EXPECT_EQ(m.m_strModel, c.name);
        EXPECT_EQ(m.m_strAddress, c.address);
        EXPECT_EQ(m.m_bExtensions, c.extensions);
        EXPECT_EQ(m.m_bExtensionsEnabled, c.extensions == 1);
    }
    // Model 1 is the IC706MKII, which has no extensions: loading applies the rule too, without a
    // selection change from the test.
    ini.WriteInt("Setup", "RTX", 1);
    EXPECT_FALSE(Open().m_bExtensionsEnabled);
}

// The same addresses as in the model table; OTHER has no default of its own and is left out.
TEST(SetupModelHint, TheAddressHintGivesEachNamedModelsDefaultAddress)
{
    EXPECT_EQ(CSetupModel::AddressHint(), "IC706 = 48 - IC706MKII = 4e\nIC706MKII/G = 58 - IC718 = 5e");
}

// An address is one or two hexadecimal digits in either case; anything else, a leading space or a
// sign included, gives -1. "00" parses to 0, and it is OK that turns it down.
TEST_F(SetupModelTest, Addresses)
{
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"4e", 78}, {"4E", 78}, {"8", 8}, {"ff", 255}, {"00", 0}, {"", -1},
                 {"4g", -1}, {"100", -1}, {" 4", -1}, {"-1", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(CSetupModel::ParseAddress(c.text), c.value) << c.text;

    ini.WriteInt("Setup", "Indirizzo", 8);
    // Model 4 is OTHER, so the model check passes and the address alone decides the outcomes
    // below.
    ini.WriteInt("Setup", "RTX", 4);
    CSetupModel& m = Open();
    // Shown in hexadecimal without padding: a stored 8 comes up as "8", not "08".
    EXPECT_EQ(m.m_strAddress, "8");
    ASSERT_TRUE(m.OnOK().ok);
    EXPECT_EQ(Key("Setup", "Indirizzo"), "8");

    for (const char* bad : {"00", "xz", "", "1ff"}) {
        Open().m_strAddress = bad;
        const auto result = model->OnOK();
        EXPECT_FALSE(result.ok) << bad;
        EXPECT_EQ(result.focusId, CSetupModel::IDC_ADDRESS);
    }
    Open().m_strAddress = "4E";
    ASSERT_TRUE(model->OnOK().ok);
    // The file holds the decimal value: 4E is 4 * 16 + 14 = 78.
    EXPECT_EQ(Key("Setup", "Indirizzo"), "78");
}

TEST_F(SetupModelTest, NoModelIsRefusedAfterRtxIsWritten)
{
    ini.WriteInt("Setup", "Indirizzo", 0x58);
    CSetupModel& m = Open();
    const auto result = m.OnOK();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.focusId, CSetupModel::IDC_MODEL);
    EXPECT_EQ(prompter.shown.back().text, "Select the RTX");
    // The choice is stored before it is checked, so a refused OK leaves -1 in the file, while
    // Parita, which comes later, is not reached.
    EXPECT_EQ(Key("Setup", "RTX"), "-1");
    EXPECT_EQ(Key("Setup", "Parita"), "<none>");
}

// OK writes key by key: in a file that held none of them, each key lands at
// the end of its section, so the file shows the order of the writes. A failed
// check leaves exactly the keys before it.
TEST_F(SetupModelTest, OkWritesItsKeysInOrderAndAFailedCheckStopsThere)
{
    const std::vector<std::string> allKeys = {
        "Setup/Baud", "Setup/Bit", "Setup/RTS", "Setup/DTR", "Setup/PortaModo", "Setup/RTX", "Setup/Indirizzo",
        "Setup/VersioneG", "Setup/Parita", "Setup/Driver", "Setup/Porta", "Setup/Stop", "Setup/Log",
        "Setup/UTCOffset", "Setup/DelayCommand", "Setup/Timeout", "Setup/BkgR", "Setup/BkgG", "Setup/BkgB",
        "Setup/TextR", "Setup/TextG", "Setup/TextB", "Setup/CheckOnR", "Setup/CheckOnG", "Setup/CheckOnB",
        "Setup/PTTPorta", "Setup/PTTPin", "Setup/PTTCopyON", "Setup/PTTCopyOFF", "Setup/PTTFront", "Setup/PTTKey",
        "Setup/ToolTips", "Setup/Latency", "Cluster/AutoMode", "Cluster/Decimale", "Cluster/Moltiplicatore",
        "S-Meter/Inferiore", "S-Meter/Divisore", "S-Meter/Refresh", "TxRx/TuneSec"};
    // The fonts go to the profile instead of the ini, so they are compared separately.
    const std::vector<std::string> fonts = {"FontSizeMain", "FontSizeOther", "FontMain", "FontOther"};
    // "Section/Key" of each key line, in file order.
    const auto keysInFile = [](const fs::path& path) {
        // Reads the raw file, since looking keys up one at a time would not reveal their order.
        std::vector<std::string> keys;
        std::ifstream in(path);
        std::string line, section;
        while (std::getline(in, line)) {
            // With CR LF line ends the CR would stay on the line, and a section header would no
            // longer end in "]".
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // "[S-Meter]" has 9 characters, so 7 are taken from position 1, giving "S-Meter". The
            // size test passes over an empty "[]".
            if (line.size() > 2 && line.front() == '[' && line.back() == ']')
                section = line.substr(1, line.size() - 2);
            else if (const auto eq = line.find('='); eq != std::string::npos)
                keys.push_back(section + "/" + line.substr(0, eq));
        }
        return keys;
    };
    // The address check comes after the fifth key, PortaModo, and the model check after the sixth,
    // RTX. So "4g" leaves Baud to PortaModo, and a missing model leaves RTX as well.
    struct Case {
        const char* name;
        const char* address;
        int model;
        std::size_t keysWritten;   // leading keys of allKeys
        const char* message;       // "" when OK goes through
    } cases[] = {
        {"address not hexadecimal", "4g", 2, 5, "Not valid communication address"},
        {"address 00", "00", 2, 5, "Not valid communication address"},
        {"no model chosen", "58", -1, 6, "Select the RTX"},
        {"everything valid", "58", 2, allKeys.size(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files go before each case: a key left from the previous one would keep its place
        // and spoil the comparison with the leading keys.
        fs::remove(root / "Talvoro.ini");
        fs::remove(root / "profile.ini");
        prompter.shown.clear();
        main.m_bConfigChanged = 0;
        CSetupModel& m = Open();
        m.m_strAddress = c.address;
        m.m_nModel = c.model;
        const bool valid = *c.message == '\0';
        EXPECT_EQ(m.OnOK().ok, valid);
        EXPECT_EQ(keysInFile(root / "Talvoro.ini"),
                  std::vector<std::string>(allKeys.begin(), allKeys.begin() + static_cast<long>(c.keysWritten)));
        std::vector<std::string> fontsWritten;
        for (const auto& [key, value] : profile.GetSection("CurrentSet"))
            fontsWritten.push_back(key);
        // A refused OK must leave the fonts alone too, not just the later ini keys.
        EXPECT_EQ(fontsWritten, valid ? fonts : std::vector<std::string>{});
        EXPECT_EQ(main.m_bConfigChanged, valid ? 1 : 0);
        if (valid) {
            EXPECT_TRUE(prompter.shown.empty());
        } else {
            ASSERT_EQ(prompter.shown.size(), 1u);
            EXPECT_EQ(prompter.shown[0].text, c.message);
            EXPECT_EQ(prompter.shown[0].flags & MB_ICONMASK, MB_ICONSTOP);
        }
    }
}

TEST_F(SetupModelTest, OkWritesEveryKeyAndSetsTheRestartMark)
{
    CSetupModel& m = OpenValid();
    // Loading with model 2 does not switch the extensions on by itself; the selection change below
    // does, and VersioneG is then stored as 1.
    EXPECT_EQ(m.m_bExtensions, 0);
    m.OnModelChange(2);
    m.m_strPort = "COM123";
    // Lower case on purpose: the number is taken from the port name whatever its case, and 12 is
    // stored.
    m.m_strPttPort = "com12";
    m.m_nPttPin = 1;
    // Out of range: OK raises a refresh of 0 to 1, and further down cuts 40000 to 30000. A timeout
    // of 0 is stored as 200.
    m.m_nRefresh = 0;
    m.m_nTimeout = 0;
    m.m_strDecimal = ",";
    m.m_strLog = "traffic.log";
    m.m_strUtcOffset = "-2";
    m.m_strPttOn = "";
    m.m_nPttKey = 122;
    m.m_nTuneSec = 9;
    m.SetText(ColorRgb(1, 2, 3));
    m.m_strFontMain = "DejaVu Sans";
    m.m_nFontSizeMain = 11;
    ASSERT_TRUE(m.OnOK().ok);

    EXPECT_EQ(Key("Setup", "Porta"), "123");
    // Choosing a COM port clears the driver name, which is written as an empty value rather than
    // left out.
    EXPECT_EQ(Key("Setup", "Driver"), "");
    EXPECT_EQ(Key("Setup", "PTTPorta"), "12");
    EXPECT_EQ(Key("Setup", "PTTPin"), "1");
    // An emptied text stays empty, while the untouched PTTCopyOFF is written with its default.
    EXPECT_EQ(Key("Setup", "PTTCopyON"), "");
    EXPECT_EQ(Key("Setup", "PTTCopyOFF"), "@[off]@");
    EXPECT_EQ(Key("Setup", "PTTKey"), "122");
    EXPECT_EQ(Key("TxRx", "TuneSec"), "9");
    EXPECT_EQ(Key("S-Meter", "Refresh"), "1");
    EXPECT_EQ(Key("Setup", "Timeout"), "200");
    // The decimal character is stored as its character code; a comma is 44.
    EXPECT_EQ(Key("Cluster", "Decimale"), "44");
    EXPECT_EQ(Key("Setup", "Log"), "traffic.log");
    EXPECT_EQ(Key("Setup", "UTCOffset"), "-2");
    EXPECT_EQ(Key("Setup", "VersioneG"), "1");
    EXPECT_EQ(Key("Setup", "TextG"), "2");
    EXPECT_EQ(Key("Setup", "Latency"), "0");
    EXPECT_EQ(profile.GetProfileString("CurrentSet", "FontMain"), "DejaVu Sans");
    EXPECT_EQ(profile.GetProfileInt("CurrentSet", "FontSizeMain", 0), 11);
    EXPECT_EQ(main.m_bConfigChanged, 1);
    // The dialog ends by unloading the driver library even when a COM port was chosen.
    EXPECT_EQ(driver.calls.back(), "unload");

    Open().m_nRefresh = 40000;
    ASSERT_TRUE(model->OnOK().ok);
    EXPECT_EQ(Key("S-Meter", "Refresh"), "30000");
}

// Nothing, a space and a character of three bytes all fall back to the point, code 46, so a usable
// separator is stored in each case.
TEST_F(SetupModelTest, AnEmptyOrUnusableDecimalCharacterKeepsThePoint)
{
    for (const char* text : {"", " ", "\xE2\x82\xAC"}) {
        OpenValid().m_strDecimal = text;
        ASSERT_TRUE(model->OnOK().ok);
        EXPECT_EQ(Key("Cluster", "Decimale"), "46") << text;
    }
    // Loading does not apply that fallback: a stored 0 shows as an empty field.
    ini.WriteInt("Cluster", "Decimale", 0);
    EXPECT_EQ(Open().m_strDecimal, "");
}

// When PTT shares the CI-V port, the line that keys it is forced off in the port settings: pin 0
// takes RTS, pin 1 DTR. Here no pin is stored, so RTS goes off and DTR stays on, and OK stores it
// that way.
TEST_F(SetupModelTest, ThePttLineIsTakenAwayFromTheCivPort)
{
    ini.WriteInt("Setup", "Porta", 3);
    ini.WriteInt("Setup", "PTTPorta", 3);
    ini.WriteInt("Setup", "Indirizzo", 0x58);
    ini.WriteInt("Setup", "RTX", 2);
    CSetupModel& m = Open();
    EXPECT_EQ(m.m_strPortSummary, "COM3:19200,8,1,N,RTS OFF,DTR ON");
    EXPECT_EQ(m.m_strPttSummary, "PTT enabled on COM3: RTS");
    ASSERT_TRUE(m.OnOK().ok);
    EXPECT_EQ(Key("Setup", "RTS"), "0");
    EXPECT_EQ(Key("Setup", "DTR"), "1");

    ini.WriteInt("Setup", "PTTPorta", 4);
    ini.WriteInt("Setup", "PTTPin", 1);
    // The OK above stored RTS as 0, so it is set again; with PTT moved to COM4 both lines of COM3
    // keep their settings.
    ini.WriteInt("Setup", "RTS", 1);
    Open();
    EXPECT_EQ(model->m_strPttSummary, "PTT enabled on COM4: DTR");
    EXPECT_EQ(model->m_strPortSummary, "COM3:19200,8,1,N,RTS ON,DTR ON");
}

TEST_F(SetupModelTest, DriverSummariesAskOnlyALoadedLibrary)
{
    ini.WriteInt("Setup", "Porta", 0);
    ini.WriteString("Setup", "Driver", "Sim.so - Sim - Ver. 1.0.1");
    // The driver could do both, but opening the dialog does not load it, so both summaries must
    // still say disabled.
    driver.ptt = driver.audio = true;
    CSetupModel& m = Open();
    EXPECT_EQ(m.m_strPttSummary, "PTT disabled");
    EXPECT_EQ(m.m_strAudioSummary, "Audio support disabled");

    ASSERT_TRUE(m.LoadDriver(m.m_strDriver));
    m.UpdateSummary();
    EXPECT_EQ(m.m_strPortSummary, "Sim.so - Sim - Ver. 1.0.1");
    // Only the file name, the part before the first dash, appears here; the port summary shows the
    // whole driver text.
    EXPECT_EQ(m.m_strPttSummary, "PTT: Sim.so");
    EXPECT_EQ(m.m_strAudioSummary, "Audio: Sim.so");
}

TEST_F(SetupModelTest, AudioSummary)
{
    FakeAudio engine;
    audio = &engine;
    EXPECT_EQ(Open().m_strAudioSummary, "Audio : PCM default");
    // The engine is held only while the summary is built, and released again before the dialog is
    // used.
    EXPECT_EQ(engine.released, 1);

    profile.WriteProfileBinary("AudioRecorder", "Format", {1, 0, 2, 0});
    EXPECT_EQ(Open().m_strAudioSummary, "Audio : PCM stored");

    // A failed start shows its number to the user and leaves the audio marked as disabled.
    engine.status = 3;
    EXPECT_EQ(Open().m_strAudioSummary, "Audio support disabled");
    EXPECT_EQ(prompter.shown.back().text, "Error 3 in the initialization of the audio support.");

    ini.WriteInt("AudioRecorder", "Abilitato", 0);
    engine.status = 0;
    // With audio switched off in the ini the engine is not released again, so the count must stand
    // still although status is back to 0.
    const int before = engine.released;
    EXPECT_EQ(Open().m_strAudioSummary, "Audio support disabled");
    EXPECT_EQ(engine.released, before);
}

TEST_F(SetupModelTest, LoadDriver)
{
    CSetupModel& m = Open();
    // A driver text needs a file name followed by a dash: the first two have no dash and the third
    // has no name. Each attempt still makes the one pause but never reaches the load.
    EXPECT_FALSE(m.LoadDriver("COM3"));
    EXPECT_FALSE(m.LoadDriver("Sim.so"));
    EXPECT_FALSE(m.LoadDriver("- Sim"));
    EXPECT_EQ(driver.calls, (std::vector<std::string>{"pause 100", "pause 100", "pause 100"}));

    driver.calls.clear();
    // With a driver link running, the old library is stopped and unloaded first, each step
    // followed by a pause, before the new one is loaded.
    main.m_bDriverLink = 1;
    EXPECT_TRUE(m.LoadDriver("Sim.so - Sim - Ver. 1.0.1"));
    EXPECT_EQ(driver.calls, (std::vector<std::string>{"stop", "pause 100", "unload", "pause 100",
                                                      "load " + root.string() + "/Drivers/Sim.so"}));
}

TEST_F(SetupModelTest, OkWithADriverLoadsItStoresItAndUnloads)
{
    CSetupModel& m = OpenValid();
    m.m_bDriver = true;
    m.m_strPort = "COM0";
    m.m_strDriver = "Sim.so - Sim - Ver. 1.0.1";
    ASSERT_TRUE(m.OnOK().ok);
    EXPECT_EQ(Key("Setup", "Porta"), "0");
    EXPECT_EQ(Key("Setup", "Driver"), "Sim.so - Sim - Ver. 1.0.1");
    // No driver link is running, so there is no stop or unload ahead of the load, just the pause.
    EXPECT_EQ(driver.calls.front(), "pause 100");
    EXPECT_EQ(driver.calls[1], "load " + root.string() + "/Drivers/Sim.so");
    EXPECT_EQ(driver.calls.back(), "unload");
}

TEST_F(SetupModelTest, DriverSetupSetsTheRestartMark)
{
    CSetupModel& m = Open();
    m.RunDriverSetup();
    // Only the driver's own setup is called; nothing is loaded or unloaded around it.
    EXPECT_EQ(driver.calls, (std::vector<std::string>{"setup"}));
    EXPECT_EQ(main.m_bConfigChanged, 1);
}

// Restoring deletes the keys rather than writing default values, so the next load falls back to
// its built-in ones. The link settings, such as Baud, are not among them and survive.
TEST_F(SetupModelTest, RestoreDefaults)
{
    const char* const keys[][2] = {
        {"Setup", "DelayCommand"}, {"Setup", "Log"}, {"Cluster", "AutoMode"}, {"Cluster", "Moltiplicatore"},
        {"Cluster", "Decimale"}, {"S-Meter", "Inferiore"}, {"S-Meter", "Divisore"}, {"S-Meter", "Refresh"},
        {"Setup", "Timeout"}, {"Setup", "BkgR"}, {"Setup", "BkgG"}, {"Setup", "BkgB"}, {"Setup", "TextR"},
        {"Setup", "TextG"}, {"Setup", "TextB"}, {"Setup", "CheckOnR"}, {"Setup", "CheckOnG"},
        {"Setup", "CheckOnB"}, {"Setup", "ToolTips"}, {"Setup", "Latency"}, {"Setup", "Language"}};
    for (const auto& k : keys)
        ini.WriteString(k[0], k[1], "7");
    ini.WriteString("Setup", "Baud", "9600");
    CSetupModel& m = Open();

    // Answering No must leave both the keys and the restart mark untouched.
    prompter.answers = {IDNO};
    EXPECT_FALSE(m.OnRestoreDefaults());
    EXPECT_EQ(Key("Setup", "Latency"), "7");
    EXPECT_EQ(main.m_bConfigChanged, 0);

    prompter.answers = {IDYES};
    EXPECT_TRUE(m.OnRestoreDefaults());
    EXPECT_EQ(prompter.shown.back().text, "ATTENTION !!!\nRestore the default settings of the program ?");
    EXPECT_EQ(prompter.shown.back().flags, MB_YESNO | MB_ICONQUESTION);
    for (const auto& k : keys)
        EXPECT_EQ(Key(k[0], k[1]), "<none>") << k[1];
    EXPECT_EQ(Key("Setup", "Baud"), "9600");
    EXPECT_EQ(profile.GetProfileInt("CurrentSet", "ResetPosition", 0), 1);
    EXPECT_EQ(main.m_bConfigChanged, 1);
}

TEST_F(SetupModelTest, LanguageChoiceSetsTheRestartMark)
{
    Open().OnLanguageChosen();
    EXPECT_EQ(main.m_bConfigChanged, 1);
}

// Text is lightened by 40 per channel and the background by 80, with a limit of 255: 215 + 40 just
// reaches it, 216 + 40 = 256 is cut, and 176 + 80 = 256 likewise.
TEST(SetupModel, LightColours)
{
    EXPECT_EQ(CSetupModel::LightText(ColorRgb(90, 230, 90)), ColorRgb(130, 255, 130));
    EXPECT_EQ(CSetupModel::LightText(ColorRgb(215, 216, 0)), ColorRgb(255, 255, 40));
    EXPECT_EQ(CSetupModel::LightBackground(ColorRgb(0, 0, 0)), ColorRgb(80, 80, 80));
    EXPECT_EQ(CSetupModel::LightBackground(ColorRgb(175, 176, 255)), ColorRgb(255, 255, 255));
}

// Surrounding spaces and a sign are accepted, but the text must be a whole number within the
// 32-bit range. The lowest value is spelled -2147483647 - 1 because 2147483648 does not fit an int
// before the minus applies.
TEST(SetupModel, Integers)
{
    struct Case {
        const char* text;
        bool ok;
        int value;
    } cases[] = {{"12", true, 12}, {" -3 ", true, -3}, {"+4", true, 4}, {"", false, 0}, {"1.5", false, 0},
                 {"x", false, 0}, {"-", false, 0}, {"2147483647", true, 2147483647},
                 {"-2147483648", true, -2147483647 - 1}, {"2147483648", false, 0}, {"99999999999", false, 0}};
    for (const Case& c : cases) {
        int v = 0;
        EXPECT_EQ(CSetupModel::ParseInteger(c.text, v), c.ok) << c.text;
        // The output is compared only on success; what a refused text leaves in v is not laid down
        // here.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

} // namespace
} // namespace talvoro
