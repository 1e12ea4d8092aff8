/*
 * Runs the configuration dialog modally on settings files in a temporary folder and checks what it
 * shows and what it stores. Run builds the dialog, lets the test prepare it, hands the test's
 * action to OnModal and only then enters DoModal. The action must end by closing the dialog, with
 * button 1 for OK, 2 for Cancel, or Restore, or DoModal would not return. It copies what it reads
 * into locals, because the dialog is gone when the checks run. These then compare the locals, the
 * stored settings, the scripted prompts and the change flag in the panel state.
 */
#include "panel/ui/TalvoroSetup.h"

#include "controls/ui/ButtonST.h"
#include "controls/ui/ControlId.h"
#include "controls/ui/GCColorEdit.h"
#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/Profile.h"
#include "core/ui/UiTestSupport.h"
#include "link/ui/ComSet.h"
#include "panel/PanelState.h"
#include "platform/ScriptedPrompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

namespace talvoro {
namespace {

using test::OnModal;
using test::TempFolder;

// A driver that never loads and supports neither PTT nor audio, so the dialog runs as it would
// with none installed. Only the number of Unload calls is kept.
class NoDriver : public SetupDriver {
public:
    bool Load(const std::string&) override { return false; }
    void Unload() override { ++unloads; }
    void Stop() override {}
    bool IsSupportPtt() override { return false; }
    bool IsSupportAudio() override { return false; }
    void Setup() override {}
    int unloads = 0;
};

// Message boxes scripted, colour choices from a queue.
class Prompts : public ScriptedPrompter {
public:
    // The offered colour is recorded before the queue is looked at, so a cancelled choice leaves
    // its entry too. An empty queue stands for Cancel.
    std::optional<std::uint32_t> chooseColour(std::uint32_t initial) override
    {
        initials.push_back(initial);
        if (colours.empty())
            return std::nullopt;
        const auto c = colours.front();
        colours.pop_front();
        return c;
    }
    std::deque<std::uint32_t> colours;
    std::vector<std::uint32_t> initials;
};

class TalvoroSetupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ini.SetPathName(folder.file("Talvoro.ini"));
        profile.SetPath(folder.file("profile.ini"));
        main.m_strDataFolder = folder.path();
        // Only dev is created, and it starts empty. With the roots pointing here the port list
        // depends on the test's files and not on the devices of the machine.
        std::filesystem::create_directories(folder.file("dev"));
        roots.dev = folder.file("dev");
        roots.sys = folder.file("sys");
        roots.isUart = [](const std::string&) { return false; };
    }
    // Stores a model and its address. Without them the address is 0, which OK refuses, so tests
    // that need OK to go through start here.
    void Valid()
    {
        ini.WriteInt("Setup", "Indirizzo", 0x58);
        ini.WriteInt("Setup", "RTX", 2);
    }
    // Returns the result of DoModal. prepare acts on the dialog before it opens, which is the
    // place to replace its hooks; act runs while it is open.
    int Run(const std::function<void(CTalvoroSetup*)>& act, const std::function<void(CTalvoroSetup&)>& prepare = {})
    {
        CTalvoroSetup dlg(SetupServices{ini, profile, language, prompter, main, driver});
        dlg.m_portRoots = roots;
        if (prepare)
            prepare(dlg);
        OnModal<CTalvoroSetup>([&](CTalvoroSetup* d) { act(d); });
        return dlg.DoModal();
    }
    // W must be the control's real class or a base of it: qobject_cast gives null otherwise, and
    // the callers use the pointer unchecked.
    template <class W>
    static W* Get(CTalvoroSetup* d, int id) { return qobject_cast<W*>(d->Control(id)); }
    static QString Text(CTalvoroSetup* d, int id) { return Get<QLineEdit>(d, id)->text(); }
    static void Click(CTalvoroSetup* d, int id) { Get<QPushButton>(d, id)->click(); }
    // The port button's dialog answered with the port list's line at index.
    static void ChoosePortLine(CTalvoroSetup* d, int index)
    {
        // Set up before the click on the port button, since that click opens the second modal
        // dialog inside the first. Lines count from 0, so index 2 is COM3.
        OnModal<CComSet>([index](CComSet* c) {
            QComboBox* port = c->Combo(CComSet::IDC_PORT);
            port->setCurrentIndex(index);
            // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the
            // user, so the test emits it itself.
            emit port->activated(index);
            FindControl<QPushButton>(c, IDOK)->click();
        });
        Click(d, CTalvoroSetup::IDC_PORT);
    }
    static void ChooseModel(CTalvoroSetup* d, int index)
    {
        auto* box = Get<QComboBox>(d, CTalvoroSetup::IDC_MODEL);
        box->setCurrentIndex(index);
        // As with the port list, the dialog reacts to activated and not to the index being set.
        emit box->activated(index);
    }

    TempFolder folder;
    CIni ini;
    CProfile profile;
    CLanguageTable language;
    Prompts prompter;
    CPanelState main;
    NoDriver driver;
    PortEnumerationRoots roots;
};

TEST_F(TalvoroSetupTest, OpensWithDefaultsAndRefusesAddressZero)
{
    QString port, ptt, audio, address, refresh, decimal, utc, model, title;
    bool open = false;
    Run([&](CTalvoroSetup* d) {
        title = d->windowTitle();
        port = Get<QPushButton>(d, CTalvoroSetup::IDC_PORT)->text();
        ptt = Get<QPushButton>(d, CTalvoroSetup::IDC_PTT)->text();
        audio = Get<QPushButton>(d, CTalvoroSetup::IDC_AUDIO)->text();
        address = Text(d, CTalvoroSetup::IDC_ADDRESS);
        refresh = Text(d, CTalvoroSetup::IDC_REFRESH);
        decimal = Text(d, CTalvoroSetup::IDC_DECIMAL);
        utc = Get<QComboBox>(d, CTalvoroSetup::IDC_UTC)->currentText();
        model = Get<QComboBox>(d, CTalvoroSetup::IDC_MODEL)->currentText();
        // OK with address 0 must be refused: the dialog stays open and puts the focus on the
        // address. The click on 2 below then ends the run.
        Click(d, 1);
        open = d->isVisible() && d->focusWidget() == d->Control(CTalvoroSetup::IDC_ADDRESS);
        Click(d, 2);
    });
    EXPECT_EQ(title, "Talvoro - Configuration");
    EXPECT_EQ(port, "COM1:19200,8,1,N,RTS ON,DTR ON");
    EXPECT_EQ(ptt, "PTT disabled");
    EXPECT_EQ(audio, "Audio support disabled");
    EXPECT_EQ(address, "0");
    EXPECT_EQ(refresh, "300");
    EXPECT_EQ(decimal, ".");
    EXPECT_EQ(utc, "AUTO");
    EXPECT_EQ(model, "");
    EXPECT_TRUE(open);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "Not valid communication address");
    EXPECT_EQ(main.m_bConfigChanged, 0);
}

TEST_F(TalvoroSetupTest, ModelChoiceSetsAddressAndExtensions)
{
    QString a1, a2;
    // Each flag starts as the opposite of what is expected, so an action that never ran would fail
    // the checks.
    bool g1 = false, g2 = true, e2 = true;
    Run([&](CTalvoroSetup* d) {
        ChooseModel(d, 2);
        a1 = Text(d, CTalvoroSetup::IDC_ADDRESS);
        g1 = Get<QCheckBox>(d, CTalvoroSetup::IDC_EXTENSIONS)->isChecked();
        // The second choice has to undo the first: model 2 ticks the extensions, model 0 clears
        // the tick and disables the box.
        ChooseModel(d, 0);
        a2 = Text(d, CTalvoroSetup::IDC_ADDRESS);
        g2 = Get<QCheckBox>(d, CTalvoroSetup::IDC_EXTENSIONS)->isChecked();
        e2 = Get<QCheckBox>(d, CTalvoroSetup::IDC_EXTENSIONS)->isEnabled();
        Click(d, 1);
    });
    EXPECT_EQ(a1, "58");
    EXPECT_TRUE(g1);
    EXPECT_EQ(a2, "48");
    EXPECT_FALSE(g2);
    EXPECT_FALSE(e2);
    EXPECT_EQ(ini.GetString("Setup", "RTX"), "0");
    // The field shows the address in hexadecimal and the file holds it in decimal: 48 is 4 * 16 +
    // 8 = 72.
    EXPECT_EQ(ini.GetString("Setup", "Indirizzo"), "72");
    EXPECT_EQ(main.m_bConfigChanged, 1);
    EXPECT_EQ(driver.unloads, 1);
}

TEST_F(TalvoroSetupTest, ColourChoicesRecolourTheSamplesAndAreStored)
{
    Valid();
    // Two colours for three choices, so the third one finds the queue empty.
    prompter.colours = {ColorRgb(10, 20, 30), ColorRgb(90, 230, 90)};
    COLORREF back = 0, text = 0, keyBack = 0, keyText = 0;
    bool lit = false;
    Run([&](CTalvoroSetup* d) {
        Click(d, CTalvoroSetup::IDC_BACKGROUND);
        Click(d, CTalvoroSetup::IDC_TEXT);
        Click(d, CTalvoroSetup::IDC_CHECKON);   // cancelled: nothing changes
        auto* sample = Get<CGCColorEdit>(d, CTalvoroSetup::IDC_SAMPLE);
        back = sample->GetBackColor();
        text = sample->GetTextColor();
        auto* key = Get<CMyBtnST>(d, CTalvoroSetup::IDC_KEY_SAMPLE);
        keyBack = key->GetColor(ButtonLook::BTNST_COLOR_BK_OUT);
        keyText = key->GetColor(ButtonLook::BTNST_COLOR_FG_OUT);
        lit = key->GetState();
        Click(d, 1);
    });
    // Each choice starts from the colour in force: the default background, text and check-on
    // colours. The cancelled third choice is here as well.
    EXPECT_EQ(prompter.initials, (std::vector<std::uint32_t>{ColorRgb(0, 0, 0), ColorRgb(90, 230, 90),
                                                             ColorRgb(255, 0, 0)}));
    EXPECT_EQ(back, ColorRgb(10, 20, 30));
    EXPECT_EQ(text, ColorRgb(90, 230, 90));
    // The key's face is the new background with 80 added to each channel: (10, 20, 30) becomes
    // (90, 100, 110).
    EXPECT_EQ(keyBack, ColorRgb(90, 100, 110));
    EXPECT_EQ(keyText, ColorRgb(255, 0, 0));   // lit: the check-on colour
    EXPECT_TRUE(lit);
    EXPECT_EQ(ini.GetString("Setup", "BkgB"), "30");
    // The cancelled colour keeps its default, and OK writes that.
    EXPECT_EQ(ini.GetString("Setup", "CheckOnR"), "255");
}

TEST_F(TalvoroSetupTest, LanguageChoiceMarksARestartEvenOnCancel)
{
    for (bool chosen : {false, true}) {
        // The panel state outlives each dialog, so a mark left by one pass would spoil the next.
        main.m_bConfigChanged = 0;
        Run([&](CTalvoroSetup* d) {
            Click(d, CTalvoroSetup::IDC_LANGUAGE);
            Click(d, 2);
        }, [&](CTalvoroSetup& d) { d.m_runLanguage = [chosen] { return chosen; }; });
        // The mark comes from the language dialog's answer alone, as both passes end with Cancel.
        EXPECT_EQ(main.m_bConfigChanged, chosen ? 1 : 0);
    }
}

TEST_F(TalvoroSetupTest, RestoreDefaultsClosesWithoutWriting)
{
    // A value that must disappear: reading back "none" below shows that the key was removed and
    // not written again.
    ini.WriteInt("Setup", "Latency", 250);
    // Answers the confirmation; the dialog then closes by itself and returns IDOK.
    prompter.answers = {IDYES};
    EXPECT_EQ(Run([&](CTalvoroSetup* d) { Click(d, CTalvoroSetup::IDC_RESTORE); }), IDOK);
    EXPECT_EQ(ini.GetString("Setup", "Latency", "none"), "none");
    EXPECT_EQ(ini.GetString("Setup", "Baud", "none"), "none");
    EXPECT_EQ(main.m_bConfigChanged, 1);
}

TEST_F(TalvoroSetupTest, PortAndPttChoicesUpdateTheSummaries)
{
    Valid();
    QString before, after, ptt;
    Run(
        [&](CTalvoroSetup* d) {
            ChoosePortLine(d, 2);
            before = Get<QPushButton>(d, CTalvoroSetup::IDC_PORT)->text();
            Click(d, CTalvoroSetup::IDC_PTT);
            after = Get<QPushButton>(d, CTalvoroSetup::IDC_PORT)->text();
            ptt = Get<QPushButton>(d, CTalvoroSetup::IDC_PTT)->text();
            Click(d, 1);
        },
        [](CTalvoroSetup& d) {
            d.m_runPttSettings = [](CSetupModel& m, bool driver) {
                EXPECT_FALSE(driver);
                m.m_strPttPort = "COM3";
                m.m_nPttPin = 0;
            };
        });
    EXPECT_EQ(before, "COM3:19200,8,1,N,RTS ON,DTR ON");
    // PTT has taken the RTS pin of the same port, so the port's own RTS goes from ON to OFF. DTR
    // is not affected.
    EXPECT_EQ(after, "COM3:19200,8,1,N,RTS OFF,DTR ON");
    EXPECT_EQ(ptt, "PTT enabled on COM3: RTS");
    // Ports are stored by number: COM3 becomes 3.
    EXPECT_EQ(ini.GetString("Setup", "Porta"), "3");
    EXPECT_EQ(ini.GetString("Setup", "RTS"), "0");
    EXPECT_EQ(ini.GetString("Setup", "PTTPorta"), "3");
}

// Below the port and PTT summaries: the port line of the device behind each
// COM number, marked when the device is away; nothing for a number without one.
TEST_F(TalvoroSetupTest, TheSummariesShowTheDevicesBehindTheirPorts)
{
    Valid();
    test::WriteFile(folder.file("dev/ttyUSB0"), "");
    // COM2 is tied to a path that is never created, which makes it a device that is away. The file
    // ttyUSB0 above becomes COM1.
    ASSERT_TRUE(profile.WriteProfileString("Ports", "COM2", folder.file("gone")));
    ini.WriteInt("Setup", "PTTPorta", 2);
    struct Shown {
        std::string port, ptt;
        bool portHidden = false, pttHidden = false;
    };
    auto shown = [](CTalvoroSetup* d) {
        // isHidden tells whether the label itself was hidden, whatever the state of its parent.
        return Shown{d->PortDevice()->text().toStdString(), d->PttDevice()->text().toStdString(),
                     d->PortDevice()->isHidden(), d->PttDevice()->isHidden()};
    };
    Shown atOpen, changed;
    Run(
        [&](CTalvoroSetup* d) {
            atOpen = shown(d);
            ChoosePortLine(d, 2);
            Click(d, CTalvoroSetup::IDC_PTT);
            changed = shown(d);
            Click(d, 2);
        },
        [](CTalvoroSetup& d) { d.m_runPttSettings = [](CSetupModel& m, bool) { m.m_strPttPort = "OFF"; }; });
    EXPECT_EQ(atOpen.port, "COM1 - " + folder.file("dev/ttyUSB0") + " ");
    EXPECT_EQ(atOpen.ptt, "COM2 - " + folder.file("gone") + " (not present) ");
    EXPECT_FALSE(atOpen.portHidden);
    EXPECT_FALSE(atOpen.pttHidden);
    EXPECT_EQ(changed.port, "");           // COM3 has no device
    EXPECT_TRUE(changed.portHidden);
    EXPECT_TRUE(changed.pttHidden);        // PTT off
}

TEST_F(TalvoroSetupTest, ANonIntegerKeepsTheDialogOpenAndWritesNothing)
{
    Valid();
    bool open = false;
    Run([&](CTalvoroSetup* d) {
        Get<QLineEdit>(d, CTalvoroSetup::IDC_REFRESH)->setText("fast");
        Click(d, 1);
        open = d->isVisible();
        Click(d, 2);
    });
    EXPECT_TRUE(open);
    EXPECT_EQ(prompter.shown.at(0).text, "Enter an integer.");
    // No Baud key shows that the refused OK stored nothing, not even the fields that were valid.
    EXPECT_EQ(ini.GetString("Setup", "Baud", "none"), "none");
}

TEST_F(TalvoroSetupTest, FieldsAndFontsAreWrittenOnOk)
{
    Valid();
    profile.WriteProfileString("CurrentSet", "FontMain", "No Such Face");
    Run([&](CTalvoroSetup* d) {
        Get<QLineEdit>(d, CTalvoroSetup::IDC_REFRESH)->setText("0");
        Get<QLineEdit>(d, CTalvoroSetup::IDC_DECIMAL)->setText(",");
        Get<QLineEdit>(d, CTalvoroSetup::IDC_LOG)->setText("log.txt");
        Get<QComboBox>(d, CTalvoroSetup::IDC_UTC)->setEditText("2");
        Get<QLineEdit>(d, CTalvoroSetup::IDC_SIZE_OTHER)->setText("12");
        Get<QCheckBox>(d, CTalvoroSetup::IDC_TOOLTIPS)->setChecked(false);
        Click(d, 1);
    });
    // The 0 typed above is raised to 1.
    EXPECT_EQ(ini.GetString("S-Meter", "Refresh"), "1");
    // The decimal sign is stored as its character code, and a comma is 44.
    EXPECT_EQ(ini.GetString("Cluster", "Decimale"), "44");
    EXPECT_EQ(ini.GetString("Setup", "Log"), "log.txt");
    EXPECT_EQ(ini.GetString("Setup", "UTCOffset"), "2");
    EXPECT_EQ(ini.GetString("Setup", "ToolTips"), "0");
    // A face that is not installed keeps its name and is not replaced by a substitute.
    EXPECT_EQ(profile.GetProfileString("CurrentSet", "FontMain"), "No Such Face");
    EXPECT_EQ(profile.GetProfileInt("CurrentSet", "FontSizeOther", 0), 12);
}

} // namespace
} // namespace talvoro
