// The PTT settings dialog, offscreen: what it shows from the ini file, what
// it enables, and what OK writes (and fills in the configuration dialog).

#include "link/ui/PTTSet.h"

#include "core/Ini.h"
#include "core/LanguageTable.h"
#include "core/Profile.h"
#include "core/ui/UiTestSupport.h"
#include "platform/ScriptedPrompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>

namespace talvoro {
namespace {

using test::OnModal;
using test::TempFolder;

// Each test stores settings in an ini file of its own temporary folder, runs the dialog over it
// with a callback that works the controls, and then reads the same keys back. The callback must
// end the dialog, since Run returns only when DoModal does.
class PTTSetTest : public ::testing::Test {
protected:
    void SetUp() override { ini.SetPathName(folder.file("Talvoro.ini")); }

    // Writes all seven keys, so a test that runs the dialog in a loop starts each pass from the
    // same state, whatever the pass before stored.
    void Store(int port, int pin, int key, bool front, int tune, const std::string& on = "@[on]@",
               const std::string& off = "@[off]@")
    {
        ini.WriteInt("Setup", "PTTPorta", port);
        ini.WriteInt("Setup", "PTTPin", pin);
        ini.WriteString("Setup", "PTTCopyON", on);
        ini.WriteString("Setup", "PTTCopyOFF", off);
        ini.WriteInt("Setup", "PTTFront", front ? 1 : 0);
        ini.WriteInt("Setup", "PTTKey", key);
        ini.WriteInt("TxRx", "TuneSec", tune);
    }
    // Runs the dialog; act works on it while it is up.
    int Run(CPTTSet& dlg, std::function<void(CPTTSet*)> act)
    {
        dlg.SetServices(&ini, &language, &prompter);
        // Registered before DoModal, which blocks until the dialog ends; act then runs from within
        // its modal loop.
        OnModal<CPTTSet>(std::move(act));
        return dlg.DoModal();
    }
    static void Click(CPTTSet* d, int id)
    {
        // Buttons are found by object name, "id" plus the control number, so IDOK (1) is "id1". An
        // id without a button gives a null pointer here, so pass only ids the dialog has.
        d->findChild<QPushButton*>(QString("id%1").arg(id))->click();
    }
    // Enabled state of pin, key, on, off, tune.
    static std::vector<bool> FiveEnabled(CPTTSet* d)
    {
        // The port combo is left out because it is the control whose value decides about these
        // five.
        return {d->PinCombo()->isEnabled(), d->KeyCombo()->isEnabled(), d->OnEdit()->isEnabled(),
                d->OffEdit()->isEnabled(), d->TuneEdit()->isEnabled()};
    }
    // The default -99 is no value the tests store, so a missing key cannot pass for a stored 0.
    int Int(const char* section, const char* key) const { return ini.GetInt(section, key, -99); }

    // Declared before ini, so it is destroyed after it and the file's folder outlives the object
    // that uses it.
    TempFolder folder;
    CIni ini;
    CLanguageTable language;
    ScriptedPrompter prompter;
};

TEST_F(PTTSetTest, ShowsTheStoredValuesAndOkWritesThemBackAndFillsTheSetup)
{
    // Numbers and shown texts differ on purpose: port 12 appears as COM12, pin 1 as DTR and key
    // 123 as F12, and OK has to turn each text back into its number.
    Store(12, 1, 123, false, 9, "ON!", "OFF!");
    CPTTSet dlg;
    PttSetFields fields;
    // OK also copies the values through this pointer, so fields has to stay alive while the dialog
    // runs.
    dlg.m_pSetup = &fields;
    QString title, port, pin, key, tune, on;
    bool front = true;
    EXPECT_EQ(Run(dlg, [&](CPTTSet* d) {
                  title = d->windowTitle();
                  port = d->PortCombo()->currentText();
                  pin = d->PinCombo()->currentText();
                  key = d->KeyCombo()->currentText();
                  tune = d->TuneEdit()->text();
                  on = d->OnEdit()->text();
                  front = d->FrontCheck()->isChecked();
                  Click(d, IDOK);
              }),
              IDOK);
    EXPECT_EQ(title, "Talvoro - PTT Configuration");
    EXPECT_EQ(port, "COM12");
    EXPECT_EQ(pin, "DTR");
    EXPECT_EQ(key, "F12");
    EXPECT_EQ(tune, "9");
    EXPECT_EQ(on, "ON!");
    EXPECT_FALSE(front);
    EXPECT_EQ(Int("Setup", "PTTPorta"), 12);
    EXPECT_EQ(Int("Setup", "PTTPin"), 1);
    EXPECT_EQ(Int("Setup", "PTTKey"), 123);
    EXPECT_EQ(Int("Setup", "PTTFront"), 0);
    EXPECT_EQ(Int("TxRx", "TuneSec"), 9);
    EXPECT_EQ(fields.m_strPttPort, "COM12");
    EXPECT_EQ(fields.m_nPttPin, 1);
    EXPECT_EQ(fields.m_nPttKey, 123);
    EXPECT_EQ(fields.m_strPttOn, "ON!");
    EXPECT_EQ(fields.m_strPttOff, "OFF!");
    EXPECT_FALSE(fields.m_bPttFront);
    EXPECT_EQ(fields.m_nTuneSec, 9);
}

TEST_F(PTTSetTest, OffDisablesFiveControlsAndStoresPortZero)
{
    Store(3, 0, 17, true, 5);
    CPTTSet dlg;
    std::vector<bool> before, after;
    Run(dlg, [&](CPTTSet* d) {
        before = FiveEnabled(d);
        d->PortCombo()->setCurrentIndex(0);
        after = FiveEnabled(d);
        Click(d, IDOK);
    });
    EXPECT_EQ(before, std::vector<bool>(5, true));
    EXPECT_EQ(after, std::vector<bool>(5, false));
    EXPECT_EQ(Int("Setup", "PTTPorta"), 0);
}

TEST_F(PTTSetTest, ChosenPortIsStoredAndEmptyTextsStayEmpty)
{
    // With port 0 stored, the five controls are already disabled when the dialog opens. Choosing a
    // port has to enable them again.
    Store(0, 0, 0, true, 5);
    CPTTSet dlg;
    std::vector<bool> atOpen;
    Run(dlg, [&](CPTTSet* d) {
        atOpen = FiveEnabled(d);
        d->PortCombo()->setCurrentText("COM12");
        d->OnEdit()->clear();
        d->OffEdit()->clear();
        Click(d, IDOK);
    });
    EXPECT_EQ(atOpen, std::vector<bool>(5, false));
    EXPECT_EQ(Int("Setup", "PTTPorta"), 12);
    // The default "x" tells a key stored with an empty text from a key that is missing.
    EXPECT_EQ(ini.GetString("Setup", "PTTCopyON", "x"), "");
    EXPECT_EQ(ini.GetString("Setup", "PTTCopyOFF", "x"), "");
}

TEST_F(PTTSetTest, DriverLinkDisablesPortAndPinAndKeepsThePort)
{
    Store(7, 1, 0, true, 5);
    CPTTSet dlg;
    // With a driver link, port and pin cannot be chosen here, but the stored port 7 still counts
    // as a port: the key combo stays enabled and OK writes 7 and 1 back.
    dlg.m_bDriverLink = true;
    bool portEnabled = true, pinEnabled = true, keyEnabled = false;
    Run(dlg, [&](CPTTSet* d) {
        portEnabled = d->PortCombo()->isEnabled();
        pinEnabled = d->PinCombo()->isEnabled();
        keyEnabled = d->KeyCombo()->isEnabled();
        Click(d, IDOK);
    });
    EXPECT_FALSE(portEnabled);
    EXPECT_FALSE(pinEnabled);
    EXPECT_TRUE(keyEnabled);
    EXPECT_EQ(Int("Setup", "PTTPorta"), 7);
    EXPECT_EQ(Int("Setup", "PTTPin"), 1);
}

TEST_F(PTTSetTest, FromThePttWindowTheFrontBoxIsGreyedAndKept)
{
    // Both values are tried, because a greyed box that was stored as a fixed value would still
    // pass for one of them.
    for (bool stored : {false, true}) {
        Store(4, 0, 0, stored, 5);
        CPTTSet dlg;
        dlg.m_bFromPttWindow = true;
        bool enabled = true;
        Run(dlg, [&](CPTTSet* d) {
            enabled = d->FrontCheck()->isEnabled();
            Click(d, IDOK);
        });
        EXPECT_FALSE(enabled);
        EXPECT_EQ(Int("Setup", "PTTFront"), stored ? 1 : 0);
    }
}

TEST_F(PTTSetTest, PortBeyondTheListIsKept)
{
    // Port 41 has no line in the combo, so the index is -1. OK must keep the stored number in that
    // case and not work one out from the index.
    Store(41, 0, 0, true, 5);
    CPTTSet dlg;
    int index = 0;
    Run(dlg, [&](CPTTSet* d) {
        index = d->PortCombo()->currentIndex();
        Click(d, IDOK);
    });
    EXPECT_EQ(index, -1);
    EXPECT_EQ(Int("Setup", "PTTPorta"), 41);
}

// Each COM line shows its device; OK stores the chosen line's own number,
// whatever digits its device name holds, and a stored port whose device is
// away stays shown, marked, and stored as it was.
TEST_F(PTTSetTest, EachPortShowsItsDeviceAndStoresItsNumber)
{
    namespace fs = std::filesystem;
    fs::create_directories(folder.file("dev/serial/by-id"));
    test::WriteFile(folder.file("dev/ttyUSB0"), "");
    // The link's target is relative to the folder holding the link, so from dev/serial/by-id it
    // leads up two levels to dev/ttyUSB0.
    fs::create_symlink("../../ttyUSB0", folder.file("dev/serial/by-id/usb-FTDI_FT232R_A50285BI-if00-port0"));
    CProfile profile(folder.file("profile.ini"));
    // COM3 is bound to a device for which no file is made, which gives the "(not present)" mark.
    // The device that does exist has no binding and is expected on COM1.
    ASSERT_TRUE(profile.WriteProfileString("Ports", "COM3", folder.file("dev/serial/by-id/usb-Radio_B-if00")));
    PortEnumerationRoots roots;
    // Both roots point into the temporary folder, so the ports of the machine running the test do
    // not show up in the list.
    roots.dev = folder.file("dev");
    roots.sys = folder.file("sys");
    roots.isUart = [](const std::string&) { return false; };

    struct Case {
        int choose;   // line to choose; -1 keeps the one shown
        int stored;
    };
    for (const Case c : {Case{-1, 3}, Case{1, 1}}) {
        Store(3, 0, 0, true, 5);
        CPTTSet dlg;
        dlg.SetPortSource(&profile, roots);
        PttSetFields fields;
        dlg.m_pSetup = &fields;
        QString shown, first;
        Run(dlg, [&](CPTTSet* d) {
            shown = d->PortCombo()->currentText();
            first = d->PortCombo()->itemText(1);
            if (c.choose >= 0)
                d->PortCombo()->setCurrentIndex(c.choose);
            Click(d, IDOK);
        });
        // The blank at the end is part of the line's text.
        EXPECT_EQ(shown, "COM3 - usb-Radio_B-if00 (not present) ");
        EXPECT_EQ(first, "COM1 - usb-FTDI_FT232R_A50285BI-if00-port0 ");
        EXPECT_EQ(Int("Setup", "PTTPorta"), c.stored) << c.choose;
        EXPECT_EQ(fields.m_strPttPort, "COM" + std::to_string(c.stored));
    }
}

TEST_F(PTTSetTest, TuneTimeThatIsNoNumberKeepsTheDialogOpen)
{
    Store(2, 0, 0, true, 5);
    CPTTSet dlg;
    bool stillOpen = false;
    int written = 0;
    Run(dlg, [&](CPTTSet* d) {
        d->TuneEdit()->setText("abc");
        Click(d, IDOK);
        stillOpen = d->isVisible();
        // Read before the second OK, which overwrites the key. The 5 from Store shows that the
        // refused OK wrote nothing.
        written = Int("TxRx", "TuneSec");
        d->TuneEdit()->setText("12");
        Click(d, IDOK);
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(written, 5);
    // One message for two presses of OK: "12" is accepted without a question.
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "Enter an integer.");
    EXPECT_EQ(Int("TxRx", "TuneSec"), 12);
}

TEST_F(PTTSetTest, CancelWritesNothing)
{
    Store(2, 0, 0, true, 5);
    CPTTSet dlg;
    PttSetFields fields;
    // A marker text that no port line has, so any copy into fields would show.
    fields.m_strPttPort = "unchanged";
    dlg.m_pSetup = &fields;
    EXPECT_EQ(Run(dlg, [&](CPTTSet* d) {
                  d->PortCombo()->setCurrentText("COM9");
                  Click(d, IDCANCEL);
              }),
              IDCANCEL);
    EXPECT_EQ(Int("Setup", "PTTPorta"), 2);
    EXPECT_EQ(fields.m_strPttPort, "unchanged");
}

} // namespace
} // namespace talvoro
